#pragma once
// A mesh of the floor model together with its links into the full model it was taken from:
// every vertex, face and halfedge may name the element of the full model it came from. The
// links are not persistent; an unset link is the invalid handle.

#include "FloorPlans/RectifyableMesh.h"

#include <cstddef>
#include <vector>

class QJsonObject;
class QString;

namespace Xol {

class FPSubModel
{
public:
    FPSubModel() = default;
    FPSubModel(const FPSubModel&) = default;
    FPSubModel& operator=(const FPSubModel&) = default;
    FPSubModel(FPSubModel&&) = default;
    FPSubModel& operator=(FPSubModel&&) = default;
    virtual ~FPSubModel() = default;

    // Replaces the mesh by a copy of source (connectivity, points and every property with its
    // name and persistence), then links each element to the element of the same index.
    virtual void set_mesh(const TriMeshd& source);

    // Reads "MeshData" (base64 OM stream) into the mesh, whose persistent properties of the
    // same names are restored; every link is unset afterwards and both full-to-sub maps are
    // empty. False, mesh unchanged, without "MeshData" or for data that cannot be read.
    virtual bool from_json(const QJsonObject& object);
    // from_json with the reason of a failure in why (when given) instead of in the log.
    bool read_mesh_json(const QJsonObject& object, QString* why);
    // Adds "Version" 1 and "MeshData".
    virtual void to_json(QJsonObject& object) const;

    // Sizes the full-to-sub maps to the full model's vertex and face counts, all -1, then
    // inverts the vertex and face links (halfedge links are not inverted). A link outside the
    // full model is ignored.
    void build_full_mesh_maps(std::size_t fullVertexCount, std::size_t fullFaceCount);
    // The same for a full model given whole (the 3-D floor model): only its vertex and face
    // counts are read.
    template <class FullModel>
    void build_full_mesh_maps(const FullModel& full)
    {
        build_full_mesh_maps(std::size_t(full.n_vertices()), std::size_t(full.n_faces()));
    }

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
