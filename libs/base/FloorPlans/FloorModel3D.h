#pragma once
// The 3-D model of one floor that a floor-plan generation run builds from the modelled surface
// elements: one watertight double-precision triangle mesh in which every halfedge knows the
// surface element (and the place on its boundaries) it came from and every face its area and
// flags, plus the areas (rooms, balconies) and stairs cut out of it.
//
// Mesh properties (looked up or added by name; the handles are invalid until then):
//   "AreaId"                        face, int: index of the area in `areas`, -1 for none;
//   "HPropObjectBoundaryVertexIds"  halfedge, three ints: element id, boundary index in that
//                                   element, boundary vertex index (or -1);
//   "FaceHandleFlags"               face, unsigned byte: FPFaceFlag bits.
// The element of a face is the element of its first halfedge. Element ids are resolved through
// the surface element map; an id that names no element counts as no element.
//
// Besides the model, the room values that the generation derives from it (floor height, window
// area, ceiling height; the room sections are an operation of FPAreaRoom) and the topology
// queries it places doors, windows and stairs with. Diagnostics go to the log as
// plain lines, as the generation's other steps do.

#include "FloorPlans/FPAreas.h"
#include "Geometry/MeshTypes.h"
#include "Utils/VectorTypes.h"

#include <memory>
#include <set>
#include <vector>

namespace Xol {

class PlaneFrame;
class SurfaceElement;
class SurfaceElementMap;

class FloorModel3D : public TriMeshd
{
public:
    static constexpr const char* kAreaIdProperty = "AreaId";
    static constexpr const char* kBoundaryIdsProperty = "HPropObjectBoundaryVertexIds";
    static constexpr const char* kFaceFlagsProperty = "FaceHandleFlags";

    // An empty model over the element map (not owned; may be null: no element resolves then).
    explicit FloorModel3D(const SurfaceElementMap* elements = nullptr);

    // Rooms first, then balconies; the position is the area id.
    std::vector<std::shared_ptr<FPAreaBase>> areas;
    std::vector<std::shared_ptr<FPStairs>> stairs;
    const SurfaceElementMap* element_map = nullptr;
    OpenMesh::FPropHandleT<int> area_id_property;
    OpenMesh::HPropHandleT<Vec3i> boundary_ids_property;
    OpenMesh::FPropHandleT<unsigned char> face_flags_property;

    // Looks up each of the three properties by name and adds the missing ones (new faces of
    // "AreaId" -1, new halfedges (-1, -1, -1), flags 0).
    void init_properties();

    // --- elements ---------------------------------------------------------------------------
    // The element id of the halfedge; -1 without the property or for an invalid halfedge.
    int halfedge_element_id(int halfedge) const;
    // The element of an element id; null when the map has none.
    const SurfaceElement* element_of_id(int elementId) const;
    const SurfaceElement* halfedge_element(int halfedge) const { return element_of_id(halfedge_element_id(halfedge)); }
    // Kind (0 for anything but 1, 2, 3) and box side of an element; 0 and 6 for no element.
    static int element_type(const SurfaceElement* element);
    static int element_box_side(const SurfaceElement* element);

    // --- direct reads -----------------------------------------------------------------------
    // Index of the area whose element is this very element; -1 when none.
    int area_index(const std::shared_ptr<SurfaceElement>& element) const;
    // Element id of the face's first halfedge; -1 for a negative face.
    int face_element_id(int face) const;
    bool face_has_flags(int face, unsigned char mask) const;
    void set_face_flags(int face, unsigned char mask, bool on);
    // Some outgoing halfedge of the vertex belongs to an element of that kind and box side.
    bool vertex_touches_element(int vertex, int type, int boxSide) const;
    // The box sides (6 left out) of the elements of the vertex's outgoing halfedges.
    void vertex_box_sides(int vertex, std::set<int>& sides) const;

    // --- topology queries -------------------------------------------------------------------
    // Every face reachable from the start face across edges through faces whose element has
    // the start face's kind; false (empty output) when the start face has no element or a
    // plain one. The order of the output is not fixed.
    bool element_type_region(int face, std::vector<int>& faces) const;
    // The end vertices of the loop of get_surface_boundary_full_mesh, in loop order.
    bool surface_boundary_vertices(int elementId, int boundary, std::vector<int>& vertices) const;
    // The one area id among the faces around the vertex; false (with a line on standard
    // error) for a negative vertex, no area or more than one.
    bool incident_area(int vertex, int& area) const;
    // The neighbour of the vertex across a border edge of an element of that kind with box
    // side b that itself touches box sides b and c of that kind; -1 (with a line on standard
    // error) unless exactly one such neighbour exists.
    int to_vertex_incident_to_architectural_elements(int vertex, int type, int b, int c) const;
    // A window whose bottom-left corner `from` rises to `to` along a line more than 7 degrees off
    // the vertical lies in a sloped roof ("Detected window at slop" in the log). False
    // for an edge shorter than 1e-6.
    bool is_window_at_slope(int from, int to) const;

    // --- room values ------------------------------------------------------------------------
    // Mean height above the base plane of the boundary points of the area's element; warns
    // about an element tilted more than 7 degrees against the base plane. 0 without points.
    double floor_height(const PlaneFrame& base, const FPAreaBase& area) const;
    // Area of the area's faces that belong to the back side (5) of a window box.
    double window_area(const FPAreaBase& area) const;
    // Smallest distance along the base normal from samples of the room's floor (remeshed at
    // 0.05) to the room's ceiling faces (facing down within 7 degrees). False for a sloped
    // ceiling, a sub-model without "FaceHandleFlags" and when no sample hits the ceiling.
    bool ceiling_height(const PlaneFrame& base, const FPAreaRoom& room, double& height) const;
};

// The closed loop of halfedges along boundary `boundary` of element `elementId`, on the
// element's own side, from the halfedge of boundary vertex 0. False with a line on standard
// error when there is no such halfedge or the loop breaks off.
bool get_surface_boundary_full_mesh(const FloorModel3D& model, int elementId, int boundary,
                                    std::vector<int>& halfedges);

// Follows the plane through the start vertex (of the area's sub-model mesh) with the given
// normal, through the vertices on that plane by shortest path length, to the first vertex on
// the border of a room floor face; its position goes to `point`. A single wall parallel to the
// plane at the start vertex (within 5 degrees, not of the excluded kind) is first moved away
// by its unit normal. False when the start is not a vertex of the sub-model, the sub-model has
// no "FaceHandleFlags" or no foot is reached.
bool trace_to_base_point(const FPAreaBase& area, int vertex, const Vec3d& normal, Vec3d& point,
                         const FloorModel3D& model, int excludedType);

// Ray against triangle (a, b, c): true with the ray parameter t and the barycentric u, v of the
// hit; no sign test on t. Edges are widened by 2^-21 (u, v) and 2^-20 (u + v). t, u and v are
// written as far as they were computed.
bool intersect_ray_triangle(const Vec3d& origin, const Vec3d& direction, const Vec3d& a, const Vec3d& b,
                            const Vec3d& c, double& t, double& u, double& v);

}  // namespace Xol
