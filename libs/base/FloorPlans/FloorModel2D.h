#pragma once
// The two-dimensional model of one floor from which the floor plan is drawn, measured,
// rectified and exported: one planar triangle mesh of the whole floor in the 2-D frame of the
// base plane (z = 0), grouped into architectural elements (rooms, balconies, doors, windows,
// stairs, plain regions), the areas (rooms and balconies) with their own meshes and sections,
// the base plane, the guideline the plan was computed with, and whether the vertices currently
// hold their rectified or unrectified positions.
//
// Mesh properties, registered persistent so that they travel with the mesh data:
//   faces     "ArchitecturalInfoId" (int, -1): index of the face's element record
//   faces     "LayerId" (LayerId, 0)
//   halfedges "ToElementVertexId" (int, -1): on the halfedge inside an element that ends at
//             one of the element's corners, the corner number
//   halfedges "BoundaryInfo" (SectionBoundaryInfo): carried with the mesh data only
//
// Distances and tolerances are in metres in the base plane's frame. Operations report
// failure by return value (null, -1, false) and, where stated, one line in the log; none
// throws. No lock: one thread at a time.

#include "Data/ArchitecturalElementProperties.h"
#include "Data/FloorPlanComputeGuidelines.h"
#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FPSubModel.h"
#include "FloorPlans/FloorAreaProperties.h"
#include "FloorPlans/LayerId.h"
#include "FloorPlans/SectionBoundaryInfo.h"
#include "Geometry/Plane.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Xol {

class Polygon2D;

class FloorModel2D : public FPSubModel
{
public:
    using AreaProperties = FloorAreaProperties;
    using RoomProperties = FloorRoomProperties;
    using BalconyProperties = FloorBalconyProperties;

    // Empty element and area lists, the base plane, an empty guideline; the mesh properties
    // are not registered yet and the positions count as unrectified.
    explicit FloorModel2D(const PlaneFrame& basePlane);
    FloorModel2D(const FloorModel2D&) = default;
    FloorModel2D& operator=(const FloorModel2D&) = default;
    FloorModel2D(FloorModel2D&&) = default;
    FloorModel2D& operator=(FloorModel2D&&) = default;
    ~FloorModel2D() override;

    // Reads the model object: "Restoring floor model..." in the log, then "Settings"
    // (an empty guideline when absent), "MeshData", "BasePlane" (required), the element records
    // "ArchitecturalInfos", the areas "AreaProperties" ("Type" 0 room, 1 balcony, others
    // skipped, none fails; an absent key keeps the areas), and "UseRectifiedPositions" (an
    // integer, 1 when absent), applied to every mesh; then "ok". Element indices of faces,
    // corner numbers of halfedges and area ids of elements must name something that exists.
    // On failure the model is unchanged and the reason is one line in the log.
    bool from_json(const QJsonObject& object) override;
    // from_json with the reason of a failure in why (when given) instead of in the log.
    bool read_json(const QJsonObject& object, QString* why);
    // Writes "Version", "MeshData", "ArchitecturalInfos", "AreaProperties", "BasePlane",
    // "UseRectifiedPositions" (0 or 1) and "Settings".
    void to_json(QJsonObject& object) const override;

    // Registers the mesh properties that are missing (sized to the mesh, filled with their
    // defaults, persistent) and the position properties; present ones keep their values.
    void init_properties();
    void set_settings(const FloorPlanComputeGuideline& settings);
    const FloorPlanComputeGuideline& settings() const { return m_settings; }
    const PlaneFrame& base_plane() const { return m_basePlane; }

    // Copies the rectified (true) or unrectified positions into the points of the mesh and of
    // the projected mesh of every section of every room, then stores the flag.
    void set_use_rectified_positions(bool rectified);
    bool use_rectified_positions() const { return m_useRectifiedPositions; }

    // The area id of the element of a face; -1 for a face of no element or of a non-area one.
    int face_area_id(int face) const;
    // Whether a halfedge separates two different elements (or lies on the mesh boundary).
    bool is_element_boundary(int halfedge) const;
    // The layer of a face at the vertex; meant for vertices with at least one face.
    LayerId& vertex_layer_id(int vertex);
    std::pair<double, double> vertex_position(int vertex) const;
    // The areas of the faces around the vertex (or vertices), -1 skipped.
    void incident_areas(int vertex, std::set<int>& areas) const;
    void incident_areas(const std::vector<int>& vertices, std::set<int>& areas) const;

    // The projected mesh that an (area, section) pair addresses: area -1 is the model's own
    // mesh. Null, with one line in the log, when the pair addresses nothing.
    RectifyableMesh* getMesh(int areaId, int sectionId);
    // The mesh a link of the merged model addresses, as getMesh(area, section).
    RectifyableMesh* getMesh(const FPMergedModel::Link& link);

    // Empties merged, then appends the model's mesh as (-1, -1) and the projected meshes of
    // sections 0, 1 and 2 of every room, in area order, as (area, section). Section 3 is never
    // merged.
    void build_merged_model(FPMergedModel& merged);
    // Copies each merged vertex's point and rectified position from the source vertex its link
    // names; vertices whose source no longer exists are left as they are.
    void pull_merged_positions(FPMergedModel& merged);
    // The source halfedge of a merged halfedge: of the two halfedges of the linked source edge,
    // the one ending at the linked source vertex; -1 when neither does or there is no source.
    int source_halfedge(const FPMergedModel& merged, int halfedge) const;
    // Whether a merged edge bounds something: for the model's mesh an element boundary, for a
    // section an edge on the section's mesh boundary. False without a source.
    bool is_boundary_edge(const FPMergedModel& merged, int edge) const;
    // The same test addressed by a merged halfedge.
    bool is_boundary_halfedge(const FPMergedModel& merged, int halfedge) const;
    // The merged halfedge of an edge that faces away from the area it bounds: a source
    // halfedge without a face, or (model mesh) the one whose face is in no area while the
    // other's is; -1 otherwise.
    int outer_halfedge(const FPMergedModel& merged, int edge) const;

    // A vertex closer than 1e-4 to the world point mapped into the base plane, or a new
    // vertex there splitting the nearest boundary edge. -1 when there is no boundary edge, and
    // -1 with a line in the log when the point lies farther than 0.01 from every
    // boundary edge (splitting there would fold faces).
    int find_or_insert_boundary_vertex(const Vec3d& worldPoint);
    // Marks "ToElementVertexId" = i on the halfedge inside the element ending at corner i.
    void set_element_vertex_ids(int element, const std::vector<int>& corners);
    // The boundary walk from start along the boundary halfedges, stopping after end; true when
    // end was reached.
    bool boundary_next_vertex(int start, int end, std::vector<int>& path) const;

    // Fills the polygon whose corners are the listed vertices (in order, closed implicitly)
    // with new faces of the mesh, triangulated by the constrained Delaunay triangulator; the
    // new faces, in the triangulator's order, in faces (emptied first). New faces belong to no
    // element ("ArchitecturalInfoId" -1, layer 0). A boundary with crossing edges adds nothing
    // ("triangulate_boundary: consistency check failed"); a face the mesh refuses is skipped
    // with "FloorModel2D::triangulate_boundary failded" in the log.
    void triangulate_boundary(const std::vector<int>& boundary, std::vector<int>& faces);
    // The boundary loops of the region of the element's faces as halfedges of the mesh, each the
    // halfedge outside the element (its own face is not in the element); the loop containing
    // all others first. A loop starts at its lowest halfedge index, or at the first halfedge
    // whose opposite carries the "tagged" status bit. False (with a line in the log)
    // when the element has no face or no loop contains the others. The mesh is not changed.
    bool area_boundary_halfedges(int element, std::vector<std::vector<int>>& loops) const;
    // The same loops as closed polygons of the (x, y) of each halfedge's to-vertex.
    bool area_polygons(int element, std::vector<Polygon2D>& polygons) const;
    // The corner vertices of an element with one boundary loop, ordered by the corner numbers
    // "ToElementVertexId" marks; true only for exactly four corners (the reason logged).
    bool element_rectangle(int element, std::vector<int>& corners) const;

    std::vector<ArchitecturalElementProperties> m_architecturalInfos;
    std::vector<std::shared_ptr<AreaProperties>> m_areaProperties;

    // The farthest a point may lie from the boundary for find_or_insert_boundary_vertex.
    static constexpr double kMaxBoundaryDistance = 0.01;

protected:
    // The source mesh of a link without the messages of getMesh; null when there is none.
    const RectifyableMesh* linked_mesh(const FPMergedModel::Link& link) const;
    // The source edge of a merged edge in its source mesh, or invalid.
    OpenMesh::EdgeHandle source_edge(const FPMergedModel& merged, int edge, const RectifyableMesh*& mesh,
                                     FPMergedModel::Link& link) const;

    // Whether every stored index names an existing element, corner or area.
    bool check_indices(QString* why) const;
    int element_area_id(int element) const;
    int face_element(OpenMesh::FaceHandle fh) const;

    PlaneFrame m_basePlane;
    FloorPlanComputeGuideline m_settings;
    OpenMesh::FPropHandleT<int> m_hArchitecturalInfoId;
    OpenMesh::FPropHandleT<LayerId> m_hLayerId;
    OpenMesh::HPropHandleT<int> m_hToElementVertexId;
    OpenMesh::HPropHandleT<SectionBoundaryInfo> m_hBoundaryInfo;
    bool m_useRectifiedPositions = false;
};

}  // namespace Xol
