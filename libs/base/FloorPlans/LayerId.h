#pragma once
// The layer of a face of the floor model: 0 the ground layout (areas and the doors and wall
// windows cut into them), 1 faces of their own above it (stairs steps, roof windows). In the
// mesh data it travels as a 4-byte integer, byte-swapped with the stream.

#include <OpenMesh/Core/IO/SR_binary.hh>
#include <OpenMesh/Core/IO/SR_binary_spec.hh>

#include <cstdint>
#include <string>

namespace Xol {

struct LayerId {
    int32_t value = 0;
    bool operator==(const LayerId&) const = default;
};

}  // namespace Xol

namespace OpenMesh::IO {

template <>
struct binary<Xol::LayerId> {
    typedef Xol::LayerId value_type;
    static const bool is_streamable = true;
    static size_t size_of() { return sizeof(int32_t); }
    static size_t size_of(const value_type&) { return size_of(); }
    static std::string type_identifier() { return "LayerId"; }
    static size_t store(std::ostream& os, const value_type& v, bool swap = false, bool = true)
    {
        return binary<int32_t>::store(os, v.value, swap);
    }
    static size_t restore(std::istream& is, value_type& v, bool swap = false, bool = true)
    {
        return binary<int32_t>::restore(is, v.value, swap);
    }
};

}  // namespace OpenMesh::IO
