#pragma once
// Surface elements: planar faces of the building model (walls, floors, ceilings, roof
// faces). An element is a primary boundary polygon with optional hole boundaries, all made
// of ConstraintVertex points, plus the triangulation of the area in between, its area, the
// hash ids of its user labels, a property map and an architectural-element record.
//
// The element lives in the plane of its primary boundary. Triangulation works in that plane
// on coordinates snapped to thousandths of the model unit and then puts the exact 3-D
// boundary positions back, so every mesh vertex is a boundary vertex. The mesh vertex
// property "VPropBoundaryVertexIds" (OpenMesh::Vec2i: boundary index, vertex index in that
// boundary; (-1, -1) for none) maps mesh vertices back to boundary vertices.
//
// Every element and every boundary owns its own render-object set (entries 5 and 6 of the
// render-object factory table; none while the entry is empty): state-bit changes refresh the
// boundary's set, a new triangulation re-uploads the element's set.

#include "Data/ArchitecturalElementProperties.h"
#include "Data/ConstraintVertex.h"
#include "Data/DrawableData.h"
#include "Geometry/VariantEntryMap.h"
#include "Geometry/EdgeKDTree.h"
#include "Geometry/MeshTypes.h"
#include "Geometry/WatertightElements.h"
#include "Utils/VectorTypes.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QJsonObject;
class QString;

namespace Xol {

class PlaneFrame;
class Polygon2D;
class Polygon3D;
class SurfaceBoundary;
class SurfaceElement;

// One closed polygon of an element: edge i runs from vertex i to vertex (i + 1) mod n. Each
// vertex and each edge has a state byte (bit value 1 highlighted, 2 selected); the boundary
// keeps, per list, how many bytes carry each of the two bits (entry 0 stays 0). The state
// lists always have one byte per vertex.
class SurfaceBoundary : public DrawableData
{
public:
    std::vector<ConstraintVertex> vertices;

    SurfaceBoundary();
    explicit SurfaceBoundary(const std::vector<ConstraintVertex>& v);
    // The copy gets its own render-object set.
    SurfaceBoundary(const SurfaceBoundary& other);
    // Copies vertices, both state lists, `hovered` and the texts flag; the render-object set stays.
    SurfaceBoundary& operator=(const SurfaceBoundary& other);
    virtual ~SurfaceBoundary();

    // Replaces the vertices (the own list may be passed); all state bytes become 0. No
    // notification.
    void set_vertices(const std::vector<ConstraintVertex>& v);

    // ORs `bits` into (on) or clears them from (off) every vertex and edge byte; when any
    // byte changed both lists are recounted and the set refreshed.
    void set_state_bits(uint8_t bits, bool on);
    void set_all_state_bit1(bool on) { set_state_bits(1, on); }
    void set_all_state_bit2(bool on) { set_state_bits(2, on); }
    // The same on one list only.
    void set_vertex_state_bits(uint8_t bits, bool on);
    void set_edge_state_bits(uint8_t bits, bool on);
    // The same on one vertex byte (an index past the end changes nothing).
    void set_vertex_flag(size_t index, uint8_t bits, bool on);

    bool has_state_bits(size_t index, uint8_t bits) const;
    bool has_edge_state_bits(size_t index, uint8_t bits) const;
    // Counter `bit` (1 or 2) of the vertex or edge list; 0 for other values.
    uint64_t vertex_state_count(int bit) const;
    uint64_t edge_state_count(int bit) const;
    // Same as vertex_state_count (the name the geometry kernel's element views ask for).
    uint64_t vertex_value(int bit) const { return vertex_state_count(bit); }

    const std::vector<uint8_t>& vertex_state() const { return m_vertexState; }
    const std::vector<uint8_t>& edge_state() const { return m_edgeState; }
    const std::array<uint64_t, 3>& vertex_state_counts() const { return m_vertexStateCounts; }
    const std::array<uint64_t, 3>& edge_state_counts() const { return m_edgeStateCounts; }

    // Stores the flag; true when it changed. No notification.
    bool set_hovered(bool value);
    bool is_hovered() const { return m_hovered; }
    // Whether the render objects draw texts (edge lengths) along the edges of the hovered
    // boundary; on by default. Stores the flag; true when it changed. No notification.
    bool set_texts_visible(bool value);
    bool texts_visible() const { return m_textsVisible; }

    // The positions as a single-precision polygon.
    void to_polygon3d(Polygon3D& out) const;

private:
    static void recount(const std::vector<uint8_t>& state, std::array<uint64_t, 3>& counts);
    static bool apply_bits(std::vector<uint8_t>& state, uint8_t bits, bool on);

    std::vector<uint8_t> m_vertexState;
    std::vector<uint8_t> m_edgeState;
    std::array<uint64_t, 3> m_vertexStateCounts{0, 0, 0};
    std::array<uint64_t, 3> m_edgeStateCounts{0, 0, 0};
    bool m_hovered = false;
    bool m_textsVisible = true;
};

class SurfaceElement : public DrawableData
{
public:
    // Hash ids of the user labels attached to the whole element.
    std::set<std::string> label_hashes;
    ArchitecturalElementProperties architectural_info;
    // Entry 0 is the primary (outer) boundary, the others are holes.
    std::vector<SurfaceBoundary> boundaries;
    VariantEntryMap properties;
    // The triangulation, rebuilt by update_triangulation.
    TriMeshd mesh;
    // 0x10000 and above inside a map; scratch elements use 0 or -1.
    const int32_t id;
    // Sum of the triangle areas of the mesh, set by update_triangulation.
    double area = 0.0;

    explicit SurfaceElement(int32_t id);
    // A copy of other's boundaries (state bits cleared), properties, labels and record under
    // a new id, triangulated; enabled, pickable and with its own render-object set.
    SurfaceElement(int32_t id, const SurfaceElement& other);
    SurfaceElement(const SurfaceElement&) = delete;
    SurfaceElement& operator=(const SurfaceElement&) = delete;
    virtual ~SurfaceElement();

    // --- editing; each ends with update_triangulation and returns its result ---
    // Takes other's boundary vertices (state bytes become 0).
    bool copy_boundaries_from(const SurfaceElement& other);
    // One polygon per boundary; hole polygons of fewer than 3 vertices are dropped. On a
    // failed triangulation the previous boundaries are put back and the result is false.
    bool set_boundaries(const std::vector<std::vector<ConstraintVertex>>& polygons);
    // Replaces one boundary; restores all boundaries when the result cannot be triangulated.
    bool replace_boundary(const std::vector<ConstraintVertex>& vertices, int index);
    // remove[i] set: boundary i (as numbered before the call) goes.
    bool remove_boundaries(const std::vector<bool>& remove);
    // Reverses every boundary (state bytes become 0).
    bool flip_orientation();

    void set_all_state_bit1(bool on);
    void set_all_state_bit2(bool on);
    void set_enabled(bool on) { m_enabled = on; }
    bool is_enabled() const { return m_enabled; }
    void set_unpickable(bool on) { m_unpickable = on; }
    bool is_unpickable() const { return m_unpickable; }

    // --- plane and triangulation ---
    // Frame of the primary boundary: origin at its plane point, x axis the world axis least
    // aligned with the normal projected into the plane, y = normal x x axis.
    bool get_primary_plane(PlaneFrame& frame) const;
    // Rebuilds the mesh; false (logged) when the boundaries cannot be triangulated.
    bool triangulate();
    // triangulate, then the area and the render-object upload.
    bool update_triangulation();
    // Least-squares plane of all boundary vertices, the normal on the primary plane's side.
    bool fit_plane(Vec3d* centroid, Vec3d* normal) const;
    // Boundary `index` (must be valid) in plane coordinates.
    bool boundary_polygon_2d(Polygon2D& out, size_t index) const;
    // Boundary holding the edge nearest to the point (-1 for none), with the distance.
    int closest_boundary(const Vec3d& point, double* distance) const;

    // --- undo records ---
    // A copy under the same id for undo records: boundaries (state bytes 0), labels,
    // properties, record and area; no render-object set, no mesh and no triangulation (the
    // full element made from it triangulates once).
    std::shared_ptr<SurfaceElement> record_copy() const;
    // A full element from such a copy: its own render-object set, triangulated once.
    static std::shared_ptr<SurfaceElement> from_record_copy(const SurfaceElement& record);

    // --- stored form ---
    void to_json(QJsonObject& json) const;
    // Replaces boundaries, properties, labels and record; the mesh is not touched.
    bool from_json(const QJsonObject& json);

private:
    friend bool merge_boundaries(SurfaceElement&, const std::vector<ConstraintVertex>&, QString*,
                                 std::vector<uint64_t>*);
    struct Scratch {};
    // A working copy without a render-object set.
    SurfaceElement(int32_t id, Scratch);
    // Backup for set_boundaries and replace_boundary.
    std::unique_ptr<SurfaceElement> backup() const;
    void restore(const SurfaceElement& backup);

    bool m_enabled = true;
    bool m_unpickable = false;
};

// Merges a polygon into an element, in the primary plane on a grid of thousandths: into an
// empty element it becomes the primary boundary; otherwise the difference primary minus
// polygon is taken, which either cuts a notch into the primary boundary or (polygon wholly
// inside) adds the polygon as a hole. `error` receives a user-readable text on failure.
// `vertex_map` receives per polygon vertex (vertex index << 32) | boundary index, or all
// bits set when the vertex is not part of the result.
bool merge_boundaries(SurfaceElement& element, const std::vector<ConstraintVertex>& secondary, QString* error,
                      std::vector<uint64_t>* vertex_map);
// Moves every secondary edge that runs along a primary edge (both ends closer than t) by 3 t
// to its left; a point moved by several edges takes the mean offset.
void offset_touching_edges(const std::vector<Vec2d>& primary, std::vector<Vec2d>& secondary, double t);
// A coordinate on the grid of the triangulation and the merge: in thousandths of the model
// unit, c * 1000 + 0.5 truncated toward zero. Positive values round to the nearest integer;
// negative ones do not round symmetrically (-1.2346 and -1.2354 both give -1234), which the
// stored models' triangulations and merges rely on.
double to_surface_grid(double c);

// The marker of vertex_map entries that are not part of the result.
inline constexpr uint64_t kUnmappedVertex = ~uint64_t(0);

// The 2-D frame coordinates of the vertex positions.
void project_to_plane_frame(const SurfaceElement& element, const std::vector<ConstraintVertex>& vertices,
                            const PlaneFrame& frame, std::vector<Vec2d>& out);
// Grid points (row by row, y then x ascending) inside the primary boundary and outside every
// hole, in plane coordinates; false when there are none, also for a spacing that is not
// positive or too small to move a coordinate.
bool sample_interior_grid(const SurfaceElement& element, std::vector<Vec2d>& out, double spacing);
// Plane point and unit normal of a vertex list (single-precision positions).
bool surface_plane_from_boundary(const std::vector<ConstraintVertex>& vertices, Vec3d* point, Vec3d* normal);
void boundary_to_polygon3d(const std::vector<ConstraintVertex>& vertices, Polygon3D& out);

// The edge kd-tree over all boundaries of a surface-element collection.
using SurfaceBoundaryTree = SurfaceBoundaryTreeT<SurfaceElement>;

}  // namespace Xol
