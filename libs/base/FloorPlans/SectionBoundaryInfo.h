#pragma once
// What a boundary edge of a room section was cut from: the normal of the wall face and whether
// the edge belongs to the outer polygon or to a hole of its section component. Lives on the
// boundary halfedge (the one without a face) of each boundary edge, as the halfedge property
// "BoundaryInfo".
//
// In the mesh data a value takes 25 bytes: the three normal components as doubles in the
// stream's byte order (each swapped whole when that differs from the machine's), then the kind
// byte, which is never swapped.

#include "Utils/VectorTypes.h"

#include <OpenMesh/Core/IO/SR_binary.hh>
#include <OpenMesh/Core/IO/SR_binary_spec.hh>

#include <cstdint>
#include <string>

namespace Xol {

struct SectionBoundaryInfo {
    enum Kind : uint8_t { NoInfo = 0, Outer = 1, Hole = 2 };

    Vec3d normal{0.0, 0.0, 0.0};
    uint8_t kind = NoInfo;

    // Whether the wall normal is more than 7 degrees away from horizontal.
    bool is_tilted() const;
    bool operator==(const SectionBoundaryInfo&) const = default;
};

}  // namespace Xol

namespace OpenMesh::IO {

template <>
struct binary<Xol::SectionBoundaryInfo> {
    typedef Xol::SectionBoundaryInfo value_type;
    static const bool is_streamable = true;
    static size_t size_of() { return 3 * sizeof(double) + 1; }
    static size_t size_of(const value_type&) { return size_of(); }
    static std::string type_identifier() { return "SectionBoundaryInfo"; }
    // 25 when the stream is good afterwards, else 0.
    static size_t store(std::ostream& os, const value_type& v, bool swap = false, bool = true);
    static size_t restore(std::istream& is, value_type& v, bool swap = false, bool = true);
};

}  // namespace OpenMesh::IO
