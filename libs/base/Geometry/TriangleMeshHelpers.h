#pragma once
// Small helpers on the triangles of a mesh of the mesh library: the corners of a face in
// their fixed order, barycentric coordinates of a point in a triangle, and face and surface
// areas (always in double precision).

#include "Utils/VectorTypes.h"

#include <OpenMesh/Core/Mesh/Handles.hh>

#include <cmath>

namespace Xol {

// The three corners of a face: the to-vertices of its halfedge, of the next one and of the
// one after (v0, v1, v2).
template <class Mesh>
inline void face_corner_vertices(const Mesh& mesh, OpenMesh::FaceHandle face, OpenMesh::VertexHandle (&v)[3]) {
    const auto h0 = mesh.halfedge_handle(face);
    const auto h1 = mesh.next_halfedge_handle(h0);
    const auto h2 = mesh.next_halfedge_handle(h1);
    v[0] = mesh.to_vertex_handle(h0);
    v[1] = mesh.to_vertex_handle(h1);
    v[2] = mesh.to_vertex_handle(h2);
}

// The positions of the three corners of a face, in the order of face_corner_vertices.
template <class Mesh>
inline void face_corners(const Mesh& mesh, OpenMesh::FaceHandle face, typename Mesh::Point (&p)[3]) {
    OpenMesh::VertexHandle v[3];
    face_corner_vertices(mesh, face, v);
    p[0] = mesh.point(v[0]);
    p[1] = mesh.point(v[1]);
    p[2] = mesh.point(v[2]);
}

template <class S>
inline Vec3d to_vec3d(const OpenMesh::VectorT<S, 3>& p) {
    return Vec3d(static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2]));
}

// Barycentric coordinates of p in triangle abc: r = (weight of a, weight of b, weight of c).
// The 2-D problem is solved in the coordinate plane of the largest normal component (ties
// go to the later axis), in the scalar of the input; each of the weights of b and c is passed
// through (x + 1) - 1 in double precision, which snaps values below the double epsilon
// relative to 1, and the weight of a is 1 minus the other two in double. False, with r
// unchanged, when the triangle is degenerate (1 + |normal component| == 1 in double) or a
// weight is not a number.
template <class S, class R>
bool barycentric_coordinates(const OpenMesh::VectorT<S, 3>& p, const OpenMesh::VectorT<S, 3>& a,
                             const OpenMesh::VectorT<S, 3>& b, const OpenMesh::VectorT<S, 3>& c,
                             OpenMesh::VectorT<R, 3>& r) {
    using V = OpenMesh::VectorT<S, 3>;
    const V u = b - a;
    const V v = c - a;
    const V w = p - a;
    const V n = u % v;
    const S ax = std::fabs(n[0]);
    const S ay = std::fabs(n[1]);
    const S az = std::fabs(n[2]);
    // k: the dropped axis; (i, j) the remaining two in cyclic order, so that the 2-D cross
    // product of u and v equals n[k].
    int k;
    if (ax > ay && ax > az)
        k = 0;
    else if (ax <= ay && ay > az)
        k = 1;
    else
        k = 2;
    const int i = (k + 1) % 3;
    const int j = (k + 2) % 3;
    const S nk = n[k];
    if (std::isnan(nk)) return false;
    volatile double onePlus = 1.0 + std::fabs(static_cast<double>(nk));
    if (onePlus == 1.0) return false;
    const S q1 = (w[i] * v[j] - w[j] * v[i]) / nk;
    const S q2 = (u[i] * w[j] - u[j] * w[i]) / nk;
    // The snapping must survive optimisation, hence the volatile intermediates.
    volatile double s1 = static_cast<double>(q1) + 1.0;
    volatile double s2 = static_cast<double>(q2) + 1.0;
    const double r1 = s1 - 1.0;
    const double r2 = s2 - 1.0;
    if (std::isnan(r1) || std::isnan(r2)) return false;
    const double r0 = 1.0 - r1 - r2;
    r = OpenMesh::VectorT<R, 3>(static_cast<R>(r0), static_cast<R>(r1), static_cast<R>(r2));
    return true;
}

// Area of one face, 0.5 |(v1 - v0) x (v2 - v0)|, computed in double precision.
template <class Mesh>
double mesh_triangle_area(const Mesh& mesh, OpenMesh::FaceHandle face) {
    typename Mesh::Point p[3];
    face_corners(mesh, face, p);
    const Vec3d p0 = to_vec3d(p[0]);
    return 0.5 * ((to_vec3d(p[1]) - p0) % (to_vec3d(p[2]) - p0)).norm();
}

// Sum of the areas of the faces 0 .. n_faces - 1 (deleted faces included).
template <class Mesh>
double mesh_surface_area(const Mesh& mesh) {
    double sum = 0.0;
    const int n = static_cast<int>(mesh.n_faces());
    for (int f = 0; f < n; ++f) sum += mesh_triangle_area(mesh, OpenMesh::FaceHandle(f));
    return sum;
}

}  // namespace Xol
