#pragma once
// Calls a function template with the element type of a stored property type code.

#include "PointCloud/PointProperty.h"

#include <cstdint>
#include <type_traits>

namespace Xol::detail {

// Calls f(std::type_identity<T>{}) for the element type T of a storable code and returns
// true; false for every other code.
template <typename F>
bool with_stored_type(int code, F&& f)
{
    switch (code)
    {
    case 0: f(std::type_identity<float>{}); return true;
    case 2: f(std::type_identity<Vec3f>{}); return true;
    case 3: f(std::type_identity<double>{}); return true;
    case 5: f(std::type_identity<Vec3d>{}); return true;
    case 6: f(std::type_identity<int>{}); return true;
    case 12: f(std::type_identity<signed char>{}); return true;
    case 15: f(std::type_identity<unsigned int>{}); return true;
    case 16: f(std::type_identity<OpenMesh::Vec2ui>{}); return true;
    case 18: f(std::type_identity<unsigned short>{}); return true;
    case 20: f(std::type_identity<Vec3us>{}); return true;
    case 21: f(std::type_identity<unsigned char>{}); return true;
    case 23: f(std::type_identity<Vec3uc>{}); return true;
    case 27: f(std::type_identity<std::int64_t>{}); return true;
    default: return false;
    }
}

}  // namespace Xol::detail
