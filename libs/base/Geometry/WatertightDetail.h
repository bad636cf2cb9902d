#pragma once
// Text helpers of the watertight conversion's diagnostic output (not a public interface).

#include "Utils/VectorTypes.h"

#include <ostream>

namespace Xol::watertight_detail {

// The three components of a vector separated by blanks.
template <class Vec>
struct Blanks {
    const Vec& v;
};
template <class Vec>
inline std::ostream& operator<<(std::ostream& out, const Blanks<Vec>& b) {
    return out << b.v[0] << " " << b.v[1] << " " << b.v[2];
}
inline Blanks<Vec3i> ids(const Vec3i& v) { return {v}; }
inline Blanks<Vec3d> pos(const Vec3d& v) { return {v}; }

}  // namespace Xol::watertight_detail
