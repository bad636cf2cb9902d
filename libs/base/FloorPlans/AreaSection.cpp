#include "FloorPlans/AreaSection.h"

namespace Xol {

AreaSection::AreaSection() { projectedMesh.init_point_positions(); }

}  // namespace Xol
