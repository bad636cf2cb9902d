#pragma once
// The program's triangle mesh types of the mesh library: float and double points, each with
// vertex and face normals and status flags (so elements can be deleted and collected).

// The I/O header must come before the mesh kernel headers for the readers and writers to
// know the mesh types.
#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>

#include "Utils/VectorTypes.h"

namespace Xol {

struct MeshTraitsf : public OpenMesh::DefaultTraits {
    typedef OpenMesh::Vec3f Point;
    typedef OpenMesh::Vec3f Normal;
    VertexAttributes(OpenMesh::Attributes::Normal | OpenMesh::Attributes::Status);
    FaceAttributes(OpenMesh::Attributes::Normal | OpenMesh::Attributes::Status);
    EdgeAttributes(OpenMesh::Attributes::Status);
    HalfedgeAttributes(OpenMesh::Attributes::PrevHalfedge | OpenMesh::Attributes::Status);
};

struct MeshTraitsd : public OpenMesh::DefaultTraits {
    typedef OpenMesh::Vec3d Point;
    typedef OpenMesh::Vec3d Normal;
    VertexAttributes(OpenMesh::Attributes::Normal | OpenMesh::Attributes::Status);
    FaceAttributes(OpenMesh::Attributes::Normal | OpenMesh::Attributes::Status);
    EdgeAttributes(OpenMesh::Attributes::Status);
    HalfedgeAttributes(OpenMesh::Attributes::PrevHalfedge | OpenMesh::Attributes::Status);
};

template <class Traits>
using TriMeshT = OpenMesh::TriMesh_ArrayKernelT<Traits>;

// Single-precision triangle mesh.
using TriMeshf = TriMeshT<MeshTraitsf>;
// Double-precision triangle mesh.
using TriMeshd = TriMeshT<MeshTraitsd>;

}  // namespace Xol
