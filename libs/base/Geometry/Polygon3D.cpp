/*
 * Turns a ring of 3-D points into a triangle mesh and derives its plane and facing from that mesh.
 * Triangulation builds the faces, sums their area-weighted normals and rejects the result if a
 * face that is not flat opposes the sum. The plane query builds a temporary mesh the same way, and
 * the orientation step uses the resulting normal to decide whether to reverse the ring.
 */
#include "Geometry/Polygon3D.h"

#include "Geometry/MeshBoundaryLoops.h"
#include "Geometry/Triangulator.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace Xol {

namespace {

// Sum over the faces of face area times unit face normal (half the cross product).
Vec3d area_weighted_normal(const TriMeshd& mesh) {
    // Faces wound alike add up and opposed ones cancel, so for a planar patch without folds the
    // length of the sum is its area.
    Vec3d n(0.0, 0.0, 0.0);
    for (const auto fh : mesh.faces()) {
        auto fv = mesh.cfv_iter(fh);
        const Vec3d p0 = mesh.point(*fv);
        ++fv;
        const Vec3d p1 = mesh.point(*fv);
        ++fv;
        const Vec3d p2 = mesh.point(*fv);
        n += 0.5 * OpenMesh::cross(p1 - p0, p2 - p0);
    }
    return n;
}

// Height below which a triangle of the polygon's points counts as flat: three points meant to
// lie on one line miss it by the rounding of single-precision coordinates, so a flat ear of
// them has a normal of rounding noise that may point anywhere.
double degenerate_height(const std::vector<Vec3f>& points) {
    float largest = 0.0f;
    for (const Vec3f& p : points)
        for (int k = 0; k < 3; ++k) largest = std::max(largest, std::fabs(p[k]));
    // The tolerance grows with the largest coordinate, as float spacing does: for coordinates up
    // to 100 it is about 1.9e-4.
    return 16.0 * std::numeric_limits<float>::epsilon() * largest;
}

// Whether the face's height over its longest edge is at most `height`.
bool is_flat_face(const TriMeshd& mesh, OpenMesh::FaceHandle fh, double height) {
    auto fv = mesh.cfv_iter(fh);
    const Vec3d p0 = mesh.point(*fv);
    const Vec3d p1 = mesh.point(*++fv);
    const Vec3d p2 = mesh.point(*++fv);
    const double longest = std::max({(p1 - p0).norm(), (p2 - p1).norm(), (p0 - p2).norm()});
    // The cross product's length is the longest edge times the height over it, so comparing
    // products avoids a division. A face whose points coincide gives 0 <= 0 and counts as flat.
    return OpenMesh::cross(p1 - p0, p2 - p0).norm() <= height * longest;
}

}  // namespace

void Polygon3D::grow_bbox(const Vec3f& p) {
    for (int k = 0; k < 3; ++k) {
        if (bb_min[k] > p[k]) bb_min[k] = p[k];
        if (p[k] > bb_max[k]) bb_max[k] = p[k];
    }
}

void Polygon3D::add_point(const Vec3f& p) {
    points.push_back(p);
    grow_bbox(p);
}

void Polygon3D::set_point(size_t index, const Vec3f& p) {
    if (index >= points.size()) return;
    points[index] = p;
    // Recomputed from all points, since the old position may have defined a side of the box.
    update_bbox();
}

void Polygon3D::clear() {
    points.clear();
    reset_bbox();
}

void Polygon3D::reset_bbox() {
    bb_min = Vec3f(kResetMin, kResetMin, kResetMin);
    bb_max = Vec3f(kResetMax, kResetMax, kResetMax);
}

void Polygon3D::update_bbox() {
    reset_bbox();
    for (const Vec3f& p : points) grow_bbox(p);
}

bool Polygon3D::triangulate(TriMeshd& mesh) const {
    const Triangulator triangulator(points);
    // Checked before the mesh is cleared, which is what keeps the caller's mesh intact on this
    // failure.
    if (triangulator.status() != 0) {
        LOG_ERROR("Failed to triangulate polygon");
        return false;
    }
    mesh.clear();
    std::vector<OpenMesh::VertexHandle> vertices;
    vertices.reserve(points.size());
    // One vertex per point in the same order, so the triangulator's indices apply directly to this
    // list.
    for (const Vec3f& p : points) vertices.push_back(mesh.add_vertex(Vec3d(p[0], p[1], p[2])));
    const std::vector<int>& idx = triangulator.indices();
    for (size_t t = 0; t + 2 < idx.size(); t += 3)
        mesh.add_face(vertices[idx[t]], vertices[idx[t + 1]], vertices[idx[t + 2]]);
    // Has to follow the last add_face, because the flip test below reads the stored face normals.
    mesh.update_normals();

    if (mesh.n_faces() == 0) {
        LOG_ERROR("Failed to triangulate polygon");
        return false;
    }
    Vec3d n = area_weighted_normal(mesh);
    const double len = n.norm();
    // The length is an area here, so a patch smaller than 1e-8 in square units has no usable
    // normal.
    if (len < 1e-8) {
        LOG_DEBUG_STREAM("triangulate(): degenerated normal (1)" << std::endl);
        return false;
    }
    n /= len;
    if (std::isnan(n[0])) {
        LOG_DEBUG_STREAM("triangulate(): degenerated normal (2)" << std::endl);
        return false;
    }
    const double flat = degenerate_height(points);
    for (const auto fh : mesh.faces()) {
        const Vec3d& fn = mesh.normal(fh);
        // A negative product means the face is folded over against the rest. Flat faces are exempt
        // because the direction of their normal is mostly rounding noise.
        if (OpenMesh::dot(n, fn) < 0.0 && !is_flat_face(mesh, fh, flat)) {
            LOG_WARNING("Detected face flip. not a valid triangualtion. {} {} {} vs {} {} {}",
                        n[0], n[1], n[2], fn[0], fn[1], fn[2]);
            return false;
        }
    }
    return true;
}

bool Polygon3D::get_plane(Vec3d& point, Vec3d& normal) const {
    if (points.size() < 3) return false;
    TriMeshd mesh;
    triangulate(mesh);
    Vec3d sum(0.0, 0.0, 0.0);
    for (const auto vh : mesh.vertices()) sum += mesh.point(vh);
    // Equals the mean of the ring's points, as triangulate() adds one vertex for each. It is
    // written before the checks below, so a false result can still leave point, and later normal,
    // changed.
    point = sum / static_cast<double>(mesh.n_vertices());

    std::vector<std::vector<OpenMesh::HalfedgeHandle>> loops;
    get_boundary_loops(mesh, loops);
    if (loops.size() != 1) {
        LOG_WARNING("Mesh should only have one boundary");
        return false;
    }
    normal = area_weighted_normal(mesh);
    const double len = normal.norm();
    // Again an area, with a stricter limit than the 1e-8 in triangulate(), so a small polygon can
    // triangulate and still have no plane.
    if (len < 1e-6) return false;
    normal /= len;
    return !std::isnan(normal[0]);
}

// Reversing the order turns the ring's normal round and leaves the box valid, since that does not
// depend on order. The normal passed in still describes the old order, and flipped is only ever
// set to true here, so the caller clears it first.
void Polygon3D::orient_by_sight_point(const Vec3d& point, const Vec3f& q, const Vec3d& normal, bool* flipped) {
    const Vec3d toPoint = point - Vec3d(q[0], q[1], q[2]);
    if (OpenMesh::dot(toPoint, normal) < 0.0) {
        std::reverse(points.begin(), points.end());
        if (flipped) *flipped = true;
    }
}

}  // namespace Xol
