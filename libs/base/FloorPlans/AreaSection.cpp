#include "FloorPlans/AreaSection.h"

namespace Xol {

AreaSection::AreaSection()
{
    areaMesh.add_property(boundaryInfo, "BoundaryInfo");
    areaMesh.property(boundaryInfo).set_persistent(true);
    projectedMesh.init_point_positions();
}

}  // namespace Xol
