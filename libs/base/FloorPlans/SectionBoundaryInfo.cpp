/*
 * Tests whether a wall face leans and streams its record in binary; store and restore handle the
 * fields in the same order and must change together.
 */
#include "FloorPlans/SectionBoundaryInfo.h"

#include <cmath>
#include <istream>
#include <ostream>

namespace Xol {

bool SectionBoundaryInfo::is_tilted() const
{
    const double length = normal.norm();
    // The default zero normal counts as not tilted and must not reach the division.
    if (length <= 0.0)
        return false;
    // Away from horizontal: the angle between the normal and the horizontal plane.
    const double sine = std::abs(normal[2]) / length;
    // The limit is about 0.122: normal (1, 0, 0.1) gives 0.0995, not tilted.
    return sine > std::sin(7.0 * M_PI / 180.0);
}

}  // namespace Xol

namespace OpenMesh::IO {

size_t binary<Xol::SectionBoundaryInfo>::store(std::ostream& os, const value_type& v, bool swap, bool)
{
    for (int i = 0; i < 3; ++i)
        binary<double>::store(os, v.normal[i], swap);
    os.put(char(v.kind));
    return os.good() ? size_of() : 0;
}

size_t binary<Xol::SectionBoundaryInfo>::restore(std::istream& is, value_type& v, bool swap, bool)
{
    for (int i = 0; i < 3; ++i)
        binary<double>::restore(is, v.normal[i], swap);
    char kind = 0;
    is.get(kind);
    v.kind = uint8_t(kind);
    return is.good() ? size_of() : 0;
}

}  // namespace OpenMesh::IO
