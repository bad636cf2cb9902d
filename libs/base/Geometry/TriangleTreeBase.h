#pragma once
// Closest-point interface over the faces of a triangle mesh of the mesh library, shared by
// the triangle BSP tree and the triangle kd-tree. Queries take and return Vec3d whatever the
// mesh's scalar; handles are the mesh library's index handles (-1 when unset). Operations a
// tree does not implement print a note to the log, set their handle to -1 and return
// the zero vector.

#include "Utils/LogStream.h"
#include "Utils/VectorTypes.h"

#include <OpenMesh/Core/Mesh/Handles.hh>


namespace Xol {

template <class Mesh>
class TriangleTreeBaseT {
public:
    using FaceHandle = OpenMesh::FaceHandle;
    using HalfedgeHandle = OpenMesh::HalfedgeHandle;
    using VertexHandle = OpenMesh::VertexHandle;

    virtual ~TriangleTreeBaseT() = default;

    // Closest point, its face and its barycentric coordinates in that face (weights of the
    // face's first, second and third corner).
    virtual Vec3d closest_point(const Vec3d& query, FaceHandle& face, Vec3d& barycentric) const {
        (void)query;
        (void)barycentric;
        not_implemented();
        face = FaceHandle(-1);
        return Vec3d(0.0, 0.0, 0.0);
    }
    // Closest point and its face.
    virtual Vec3d closest_point(const Vec3d& query, FaceHandle& face) const {
        (void)query;
        not_implemented();
        face = FaceHandle(-1);
        return Vec3d(0.0, 0.0, 0.0);
    }
    // Closest point and the halfedge of its face nearest to it.
    virtual Vec3d closest_point(const Vec3d& query, HalfedgeHandle& halfedge) const {
        (void)query;
        not_implemented();
        halfedge = HalfedgeHandle(-1);
        return Vec3d(0.0, 0.0, 0.0);
    }
    // Closest point and the vertex of its face nearest to it.
    virtual Vec3d closest_point(const Vec3d& query, VertexHandle& vertex) const {
        (void)query;
        not_implemented();
        vertex = VertexHandle(-1);
        return Vec3d(0.0, 0.0, 0.0);
    }
    // Closest point only.
    virtual Vec3d closest_point(const Vec3d& query) const {
        (void)query;
        not_implemented();
        return Vec3d(0.0, 0.0, 0.0);
    }

protected:
    // The point query of a tree that implements the face query: that query with a scratch
    // face handle.
    Vec3d closest_point_through_face(const Vec3d& query) const {
        FaceHandle scratch(-1);
        return closest_point(query, scratch);
    }
    static void not_implemented() {
        LOG_WARNING_STREAM(" **closest_point(): not yet implemented. \n");
    }
};

}  // namespace Xol
