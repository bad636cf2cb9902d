#pragma once
// The fixed-size vector types used across every interface that passes points, normals and
// colours: those of the mesh library.

#include <OpenMesh/Core/Geometry/VectorT.hh>

namespace Xol {

using Vec2f = OpenMesh::Vec2f;
using Vec2d = OpenMesh::Vec2d;
using Vec2i = OpenMesh::Vec2i;
using Vec3f = OpenMesh::Vec3f;
using Vec3d = OpenMesh::Vec3d;
using Vec3i = OpenMesh::Vec3i;
using Vec3uc = OpenMesh::Vec3uc;
using Vec3us = OpenMesh::Vec3us;
using Vec4f = OpenMesh::Vec4f;
using Vec4d = OpenMesh::Vec4d;
using Vec4uc = OpenMesh::Vec4uc;

}  // namespace Xol
