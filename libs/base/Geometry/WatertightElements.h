#pragma once
// What the watertight conversion reads of surface elements: per element its id, the vertex
// counts of its boundaries, whether its primary boundary is fully selected, and its
// triangulated mesh (which carries the vertex property "VPropBoundaryVertexIds"). The
// conversion sees elements only through this narrow, read-only view, so it does not depend
// on the data-element library; any ordered map from id to a shared element can be adapted.

#include "Geometry/MeshTypes.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Xol {

// The name of the mesh vertex property that maps an element's mesh vertices to its boundary
// vertices (kept by the element's triangulation, read by the conversion).
inline constexpr const char* kBoundaryVertexIdsProperty = "VPropBoundaryVertexIds";
// Value type of that property: (boundary index, vertex index), (-1, -1) for no boundary vertex.
using BoundaryVertexId = OpenMesh::Vec2i;

// One surface element as the conversion sees it. The mesh is not owned: the element must
// stay alive and unchanged while the conversion runs.
struct WatertightElementView {
    int32_t id = -1;
    // The element's triangulation; its vertices are the boundary vertices, labelled by the
    // vertex property "VPropBoundaryVertexIds" (Vec2i: boundary index, vertex index).
    const TriMeshd* mesh = nullptr;
    // Vertex count of every boundary, the primary boundary first.
    std::vector<size_t> boundary_sizes;
    // Every vertex of the primary boundary carries the selection state bit (value 2).
    bool primary_selected = false;
};

// The element collection the conversion reads.
class WatertightElementSource {
public:
    virtual ~WatertightElementSource() = default;
    // Every element, in ascending id order.
    virtual std::vector<WatertightElementView> elements() const = 0;
};

namespace detail {

// The element id, whether the element offers it as a member function or as a field.
template <class Element>
int32_t watertight_element_id(const Element& e) {
    if constexpr (requires { e.id(); })
        return static_cast<int32_t>(e.id());
    else
        return static_cast<int32_t>(e.id);
}

// How many vertices of a boundary carry the selection bit (value 2): the boundary's count
// for state bit 2, through vertex_value(2) or its list of counters.
template <class Boundary>
uint64_t watertight_selected_count(const Boundary& b) {
    if constexpr (requires { b.vertex_value(2); })
        return static_cast<uint64_t>(b.vertex_value(2));
    else if constexpr (requires { b.vertex_state_counts()[2]; })
        return static_cast<uint64_t>(b.vertex_state_counts()[2]);
    else
        return static_cast<uint64_t>(b.vertex_state_counts[2]);
}

}  // namespace detail

// An ordered map from element id to a shared pointer of an element with an id, a list of
// boundaries (each a list of vertices with a selection count) and a triangle mesh.
template <class Map>
concept WatertightElementMap = requires(const Map& map) {
    { map.begin()->second->mesh } -> std::convertible_to<const TriMeshd&>;
    { map.begin()->second->boundaries.size() } -> std::convertible_to<size_t>;
    { map.begin()->second->boundaries[0].vertices.size() } -> std::convertible_to<size_t>;
    { detail::watertight_element_id(*map.begin()->second) } -> std::same_as<int32_t>;
    { detail::watertight_selected_count(map.begin()->second->boundaries[0]) } -> std::same_as<uint64_t>;
};

// The view over such a map. It keeps a reference to the map, which must outlive it.
template <WatertightElementMap Map>
class WatertightElementMapSource : public WatertightElementSource {
public:
    explicit WatertightElementMapSource(const Map& map) : m_map(map) {}

    std::vector<WatertightElementView> elements() const override {
        std::vector<WatertightElementView> out;
        out.reserve(m_map.size());
        for (const auto& entry : m_map) {
            const auto& element = entry.second;
            if (!element) continue;
            WatertightElementView view;
            view.id = detail::watertight_element_id(*element);
            view.mesh = &element->mesh;
            for (const auto& boundary : element->boundaries) view.boundary_sizes.push_back(boundary.vertices.size());
            view.primary_selected = !element->boundaries.empty() &&
                                    detail::watertight_selected_count(element->boundaries.front()) ==
                                        static_cast<uint64_t>(element->boundaries.front().vertices.size());
            out.push_back(std::move(view));
        }
        return out;
    }

private:
    const Map& m_map;
};

}  // namespace Xol
