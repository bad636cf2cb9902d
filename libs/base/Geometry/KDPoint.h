#pragma once
// Point items of the item kd-tree: a position with an id and an optional radius (a ball).

#include "Geometry/KDTree.h"
#include "Utils/VectorTypes.h"

#include <cstdint>

namespace Xol {

template <class Point = Vec3d>
class KDPointT : public KDItemT<3> {
public:
    int32_t id = -1;
    Point position{0.0, 0.0, 0.0};
    double radius = 0.0;

    KDPointT() = default;
    KDPointT(int32_t id, const Point& position, double radius = 0.0) : id(id), position(position), radius(radius) {}

    double distance(const Vec3d& q) const override { return (q - as_vec3d()).norm(); }
    bool left_of_split(double v, int axis) const override { return v >= position[axis]; }
    bool right_of_split(double v, int axis) const override { return position[axis] >= v; }
    Vec3d bbox_min() const override { return as_vec3d() - Vec3d(radius, radius, radius); }
    Vec3d bbox_max() const override { return as_vec3d() + Vec3d(radius, radius, radius); }
    // Foot of the point on the line o + s d (d of unit length); true when the ball reaches
    // the line.
    bool intersection(const Vec3d& o, const Vec3d& d, Vec3d& foot) const override {
        const Vec3d p = as_vec3d();
        foot = o + (OpenMesh::dot(d, p) - OpenMesh::dot(d, o)) * d;
        return radius > (foot - p).norm();
    }

private:
    Vec3d as_vec3d() const { return Vec3d(position[0], position[1], position[2]); }
};

// A vertex of a triangle mesh of the mesh library: the id is the mesh vertex index, the
// position that of the vertex at the time the item was made.
template <class Mesh>
class KDMeshVertexT : public KDPointT<Vec3d> {
public:
    KDMeshVertexT() = default;
    KDMeshVertexT(const Mesh& mesh, int vertexIndex) {
        const auto p = mesh.point(mesh.vertex_handle(vertexIndex));
        id = vertexIndex;
        position = Vec3d(p[0], p[1], p[2]);
    }
};

}  // namespace Xol
