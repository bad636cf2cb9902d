#pragma once
// Surface elements: planar faces of the building model, each a primary boundary polygon
// with optional hole boundaries, and the triangulation of the area in between. This holds
// the element, boundary and vertex records as far as the geometry kernel reads them.

#include "Geometry/EdgeKDTree.h"
#include "Geometry/MeshTypes.h"
#include "Utils/VectorTypes.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Xol {

// A boundary vertex record.
struct AttributedPoint {
    Vec3d position{0.0, 0.0, 0.0};

    AttributedPoint() = default;
    explicit AttributedPoint(const Vec3d& p) : position(p) {}
};

// One closed polygon of an element: edge i runs from vertex i to vertex (i + 1) mod n. Each
// vertex has a state byte (bit value 1 highlighted, 2 selected), and the boundary keeps the
// number of vertices that carry each of the two bits.
class SurfaceBoundary {
public:
    std::vector<AttributedPoint> vertices;

    SurfaceBoundary() = default;
    explicit SurfaceBoundary(const std::vector<AttributedPoint>& v) { set_vertices(v); }

    // Replaces the vertices; all state bytes become 0.
    void set_vertices(const std::vector<AttributedPoint>& v);
    // Sets or clears bits on one vertex (an index past the end changes nothing).
    void set_vertex_flag(size_t index, uint8_t bits, bool on);
    bool has_state_bits(size_t index, uint8_t bits) const;
    // How many vertices carry state bit `index` (1: bit value 1, 2: bit value 2); 0 otherwise.
    uint64_t vertex_value(int index) const;
    const std::vector<uint8_t>& vertex_state() const { return m_vertexState; }

private:
    void recount();

    std::vector<uint8_t> m_vertexState;
    std::array<uint64_t, 3> m_vertexStateCounts{0, 0, 0};
};

class SurfaceElement {
public:
    // Entry 0 is the primary (outer) boundary, the others are holes.
    std::vector<SurfaceBoundary> boundaries;
    // The triangulation of the surface; its vertices are the boundary vertices.
    TriMeshd mesh;

    explicit SurfaceElement(int32_t id = 0) : m_id(id) {}

    int32_t id() const { return m_id; }

private:
    int32_t m_id = 0;
};

// The elements of a surface-element object, by ascending id.
using SurfaceElementMap = std::map<int32_t, std::shared_ptr<SurfaceElement>>;

// The edge kd-tree over all boundaries of a surface-element collection.
using SurfaceBoundaryTree = SurfaceBoundaryTreeT<SurfaceElement>;

}  // namespace Xol
