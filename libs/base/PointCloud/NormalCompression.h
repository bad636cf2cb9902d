#pragma once
// The two-byte normal code shared by the compact cell points and the renderer: an azimuth
// byte (angle about +z from +x, 0..2 pi) and a polar byte (angle from +z, 0..pi).

#include "Utils/VectorTypes.h"

namespace Xol {

// Byte 0 the azimuth code, byte 1 the polar code. The normal may have any length; a zero or
// non-finite normal gives the code (0, 0), which stands for (0, 0, 1).
OpenMesh::Vec2uc compress_normal_to_bytes(const Vec3f& normal);
void compress_normal_to_bytes(const Vec3f& normal, unsigned char* bytes);

// The unit direction of a code: (cos a sin p, sin a sin p, cos p).
Vec3f decompress_normal_from_bytes(unsigned char azimuth_code, unsigned char polar_code);

}  // namespace Xol
