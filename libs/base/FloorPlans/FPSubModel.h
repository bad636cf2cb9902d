#pragma once
// A mesh of the floor model together with its links into the full model it was taken from:
// every vertex, face and halfedge may name the element of the full model it came from. The
// links are not persistent; an unset link is the invalid handle.

#include "FloorPlans/RectifyableMesh.h"

namespace Xol {

class FPSubModel
{
public:
    FPSubModel() = default;
    FPSubModel(const FPSubModel&) = default;
    FPSubModel& operator=(const FPSubModel&) = default;
    virtual ~FPSubModel() = default;

    // Replaces the mesh by a copy of source (connectivity, points and every property with its
    // name and persistence), then links each element to the element of the same index.
    virtual void set_mesh(const TriMeshd& source);

    // Gets or adds "FullMeshVHandles", "FullMeshFHandles" and "FullMeshHHandles"; new storage
    // holds invalid handles.
    void init_full_mesh_links();

    RectifyableMesh& mesh() { return m_mesh; }
    const RectifyableMesh& mesh() const { return m_mesh; }

    std::vector<int> m_fullToSubVertex;
    std::vector<int> m_fullToSubFace;

protected:
    RectifyableMesh m_mesh;
    OpenMesh::VPropHandleT<OpenMesh::VertexHandle> m_hFullVertex;
    OpenMesh::FPropHandleT<OpenMesh::FaceHandle> m_hFullFace;
    OpenMesh::HPropHandleT<OpenMesh::HalfedgeHandle> m_hFullHalfedge;
};

}  // namespace Xol
