#pragma once
// Surface elements for the watertight conversion's tests and benchmarks: planar polygons
// triangulated with the constrained Delaunay triangulation, their mesh labelled with
// "VPropBoundaryVertexIds" as the data elements do it.

#include "Geometry/ConstrainedDelaunay.h"
#include "Geometry/MeshTypes.h"
#include "Utils/VectorTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Xol::watertight_test {

struct Boundary {
    std::vector<Vec3d> vertices;
    // Vertices carrying state bit 1 and bit 2 (selection); entry 0 unused.
    std::array<uint64_t, 3> vertex_state_counts{0, 0, 0};
};

struct Element {
    int32_t id = 0;
    std::vector<Boundary> boundaries;
    TriMeshd mesh;
};

using ElementMap = std::map<int32_t, std::shared_ptr<Element>>;

inline constexpr int32_t kFirstId = 0x10000;

// Right-hand (Newell) normal of a ring, not normalised.
inline Vec3d ring_normal(const std::vector<Vec3d>& ring) {
    Vec3d n(0.0, 0.0, 0.0);
    for (size_t i = 0; i < ring.size(); ++i) {
        const Vec3d& a = ring[i];
        const Vec3d& b = ring[(i + 1) % ring.size()];
        n += OpenMesh::cross(a, b);
    }
    return n;
}

// A planar polygon with holes, triangulated so that its faces follow the outer ring's
// right-hand normal. Throws when the triangulation fails (a broken fixture).
inline std::shared_ptr<Element> make_element(int32_t id, const std::vector<Vec3d>& outer,
                                             const std::vector<std::vector<Vec3d>>& holes = {}) {
    auto element = std::make_shared<Element>();
    element->id = id;
    element->boundaries.push_back({outer});
    for (const auto& hole : holes) element->boundaries.push_back({hole});

    const Vec3d n = ring_normal(outer).normalized();
    const Vec3d axis = std::fabs(n[0]) < 0.9 ? Vec3d(1.0, 0.0, 0.0) : Vec3d(0.0, 1.0, 0.0);
    const Vec3d u = OpenMesh::cross(axis, n).normalized();
    const Vec3d v = OpenMesh::cross(n, u);
    const Vec3d o = outer.front();
    auto flat = [&](const std::vector<Vec3d>& ring) {
        std::vector<Vec2d> out;
        for (const Vec3d& p : ring) out.emplace_back(OpenMesh::dot(p - o, u), OpenMesh::dot(p - o, v));
        return out;
    };
    ConstrainedDelaunay cdt;
    cdt.set_boundary(flat(outer));
    for (const auto& hole : holes) cdt.add_hole(flat(hole));
    if (!cdt.triangulate(element->mesh, 1e-9)) throw std::runtime_error("fixture: triangulation failed");

    TriMeshd& mesh = element->mesh;
    OpenMesh::VPropHandleT<Vec2i> ids;
    mesh.add_property(ids, "VPropBoundaryVertexIds");
    for (const auto vh : mesh.vertices()) mesh.property(ids, vh) = Vec2i(-1, -1);
    std::vector<int32_t> vertexIds;
    cdt.vertex_ids(vertexIds);
    for (size_t i = 0; i < vertexIds.size(); ++i) {
        if (vertexIds[i] < 0) continue;
        const OpenMesh::VertexHandle vh(vertexIds[i]);
        mesh.point(vh) = outer[i];
        mesh.property(ids, vh) = Vec2i(0, static_cast<int>(i));
    }
    for (size_t h = 0; h < holes.size(); ++h) {
        cdt.vertex_ids_of_hole(vertexIds, h);
        for (size_t i = 0; i < vertexIds.size(); ++i) {
            if (vertexIds[i] < 0) continue;
            const OpenMesh::VertexHandle vh(vertexIds[i]);
            mesh.point(vh) = holes[h][i];
            mesh.property(ids, vh) = Vec2i(static_cast<int>(h + 1), static_cast<int>(i));
        }
    }
    mesh.update_face_normals();
    for (const auto f : mesh.faces())
        if (OpenMesh::dot(mesh.normal(f), n) <= 0.0) throw std::runtime_error("fixture: face against the ring normal");
    return element;
}

// The ring o, o + du, o + du + dv, o + dv (right-hand normal du x dv).
inline std::vector<Vec3d> rect(const Vec3d& o, const Vec3d& du, const Vec3d& dv) {
    return {o, o + du, o + du + dv, o + dv};
}

inline std::vector<Vec3d> reversed(std::vector<Vec3d> ring) {
    std::reverse(ring.begin(), ring.end());
    return ring;
}

// The six outward-facing rectangles of the box [lo, hi].
inline std::vector<std::vector<Vec3d>> box(const Vec3d& lo, const Vec3d& hi) {
    const Vec3d X(hi[0] - lo[0], 0.0, 0.0), Y(0.0, hi[1] - lo[1], 0.0), Z(0.0, 0.0, hi[2] - lo[2]);
    return {
        rect(lo, Y, X),                                // bottom, -z
        rect(Vec3d(lo[0], lo[1], hi[2]), X, Y),        // top, +z
        rect(lo, X, Z),                                // front, -y
        rect(Vec3d(lo[0], hi[1], lo[2]), Z, X),        // back, +y
        rect(lo, Z, Y),                                // left, -x
        rect(Vec3d(hi[0], lo[1], lo[2]), Y, Z),        // right, +x
    };
}

// Adds an element made of the ring with the next free id; returns the id.
inline int32_t add(ElementMap& map, const std::vector<Vec3d>& outer, const std::vector<std::vector<Vec3d>>& holes = {}) {
    const int32_t id = map.empty() ? kFirstId : map.rbegin()->first + 1;
    map[id] = make_element(id, outer, holes);
    return id;
}

inline void add_box(ElementMap& map, const Vec3d& lo, const Vec3d& hi) {
    for (const auto& ring : box(lo, hi)) add(map, ring);
}

}  // namespace Xol::watertight_test
