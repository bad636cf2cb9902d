/*
 * Compiles the HoleFillerT<TriMeshd> members here once, because HoleFiller.h declares them extern.
 */
#include "Geometry/HoleFillerT_impl.h"

namespace Xol {

template class HoleFillerT<TriMeshd>;

}  // namespace Xol
