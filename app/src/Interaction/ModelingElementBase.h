#pragma once
// The base of the parametric wall openings (doors and windows). An element is a box, the
// opening, held as a small triangle mesh in the element's own frame: x along the width, y
// along the height, z along the wall normal, the front face in z = 0 on the first wall and
// the back face at z = -depth. Every face carries one of six regions (0 left, 1 bottom,
// 2 right, 3 top, 4 front, 5 back), and all face normals point into the box. The region
// operations here (boundaries, planes, vertex rays, projection onto a plane, the search for
// planar regions of the cloud and the hover test) are what the concrete elements drag and
// integrate with. No GL, not a QObject.

#include "Geometry/Matrix4x4.h"
#include "Geometry/MeshTypes.h"
#include "Geometry/Polygon3D.h"
#include "Utils/VectorTypes.h"

#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace Xol {

class PointData;
class ReferenceFrame;
class RegionGraphView;
class SurfaceElementMap;
class ToolPanel;

// What the face of one region was put on: kind 0 undefined, 1 interface (on a chosen wall),
// 2 attached (on a plane of the cloud; regionIndex is the planar region or -1 for a derived
// plane), 8 free (placed by a constrained drag). position and normal (world) give the plane.
struct ElementRegionState
{
    static constexpr int kUndefined = 0;
    static constexpr int kInterface = 1;
    static constexpr int kAttached = 2;
    static constexpr int kFree = 8;

    int kind = kUndefined;
    int regionIndex = -1;
    Vec3d position{0.0, 0.0, 0.0};
    Vec3d normal{0.0, 0.0, 0.0};
};

// One chosen wall, in the order of choice.
struct ElementInterface
{
    int surfaceId = -1;
    Polygon3D polygon;
    Vec3d point{0.0, 0.0, 0.0};
    Vec3d normal{0.0, 0.0, 0.0};
    Vec3d xAxis{0.0, 0.0, 0.0};
    Vec3d yAxis{0.0, 0.0, 0.0};
};

// The cursor state a tool hands to its element: whether a cloud point was hit, whether the
// view ray is valid, the picked point and the ray (world).
struct ElementPick
{
    bool picked = false;
    bool rayValid = false;
    Vec3f point{0.0f, 0.0f, 0.0f};
    Vec3f rayOrigin{0.0f, 0.0f, 0.0f};
    Vec3f rayDirection{0.0f, 0.0f, -1.0f};
};

class ModelingElementBase
{
public:
    static constexpr int kRegionCount = 6;
    static constexpr int kLeft = 0, kBottom = 1, kRight = 2, kTop = 3, kFront = 4, kBack = 5;
    // Keyboard modifier bits of drag and updateHover.
    static constexpr int kShift = 2, kControl = 4, kAlt = 8;
    // Walls whose normal lies closer than this to the up axis cannot host an opening.
    static constexpr double kMinWallTiltDeg = 5.0;
    static constexpr double kWallTiltToleranceDeg = 1e-4;

    // The opening box: the mesh with its region ids, backup points, the active region and
    // the per-region states.
    class TemplateMesh : public TriMeshd
    {
    public:
        TemplateMesh();
        TemplateMesh(const TemplateMesh&) = default;
        TemplateMesh& operator=(const TemplateMesh&) = default;
        virtual ~TemplateMesh() = default;

        int region(FaceHandle fh) const { return property(m_regionIdProperty, fh); }

        int m_activeRegion = -1;
        Vec3d m_activePoint{0.0, 0.0, 0.0};
        OpenMesh::FPropHandleT<int> m_regionIdProperty;
        OpenMesh::VPropHandleT<Vec3d> m_backupPointsProperty;
        std::vector<ElementRegionState> m_regionStates;
    };

    ModelingElementBase(PointData* pointData, RegionGraphView* regionGraph, const ReferenceFrame* frameSource,
                        int requiredInterfaces);
    virtual ~ModelingElementBase() = default;

    ModelingElementBase(const ModelingElementBase&) = delete;
    ModelingElementBase& operator=(const ModelingElementBase&) = delete;

    // Rebuilds topology and geometry from the dimensions, marks the interface regions and
    // stores the backup.
    virtual void initializeGeometry() = 0;
    // Re-places the vertices from the dimensions (topology kept), marks the interface regions
    // and stores the backup.
    virtual void updateGeometry() = 0;
    virtual void updateHover(const ElementPick& pick, int modifiers) = 0;
    virtual void drag(const ElementPick& pick, int modifiers) = 0;
    virtual bool integrate(SurfaceElementMap& map) = 0;
    // Why the last integrate failed and what the user can do about it; empty when it did not
    // fail or gave no reason.
    const QString& integrationProblem() const { return m_integrationProblem; }
    virtual void updateHelpText(ToolPanel* hud) = 0;
    // Takes the settings of the configuration widget; the base changes nothing.
    virtual void applyConfig(QWidget* configWidget, bool& changed);
    // Symbol polygons of the opening, appended; the base adds none.
    virtual void getSymbolPolygons(std::vector<Polygon3D>& polygons) const;

    bool is_complete() const { return static_cast<int>(m_interfaces.size()) == m_requiredInterfaces; }
    // Adds a chosen wall. False (nothing changes) when the element is complete, the wall
    // polygon has no plane or the wall lies within 5 degrees of horizontal. The first wall
    // fixes the element frame.
    bool addInterface(const ElementInterface& interface, const Vec3d& pickedPoint);
    void resetElement();
    void storeBackup();
    void restoreBackup();

    // The corners of the region's outer boundary in walk order (the region on the left). False
    // when no face carries the region or the walk fails.
    bool get_region_boundary(int region, std::vector<OpenMesh::VertexHandle>& vertices) const;
    // The vertices in world coordinates.
    void get_region_polygon(const std::vector<OpenMesh::VertexHandle>& vertices, Polygon3D& polygon) const;
    // The region's plane (world); with a valid interface index the normal is reduced to its
    // part in that wall's plane.
    bool get_region_plane(int region, Vec3d& point, Vec3d& normal, int interfaceIndex = -1) const;
    // The direction (world) along which the corner moves when the region moves: the line
    // where the planes of the two other regions at the vertex meet, turned towards the
    // region's normal.
    bool get_region_vertex_ray(int region, OpenMesh::VertexHandle vertex, Vec3d& direction) const;
    // Moves the region's corners onto the plane (world) along their vertex rays. False, with
    // the template unchanged, for a plane parallel to a ray or a move that flips a face.
    bool project_region(int region, const Vec3d& planePoint, const Vec3d& planeNormal);
    // The planar region owning the largest share of the cloud points within radius of the
    // centre (lowest region on ties), or -1 when none reaches minShare. With a direction only
    // points and regions whose normals lie within maxAngleDeg of it (either sign) count.
    int find_dominant_region(const Vec3d& centre, double radius, double minShare, double maxAngleDeg,
                             std::optional<Vec3d> direction) const;
    // The dominant region nearest to the origin along the line, sampled from -before to after.
    int search_region_along_line(const Vec3d& origin, const Vec3d& direction, double maxAngleDeg, double before,
                                 double after, double step, double radius, double minShare) const;
    // Puts the back corners onto the second wall along the lines of their side planes. False,
    // with the template unchanged, without two walls or when a line misses the wall.
    bool fit_back_to_second_interface();

    const TemplateMesh& mesh() const { return m_mesh; }
    TemplateMesh& mesh() { return m_mesh; }
    const std::vector<ElementInterface>& interfaces() const { return m_interfaces; }
    int requiredInterfaces() const { return m_requiredInterfaces; }
    const Matrix4x4& elementToWorld() const { return m_elementToWorld; }
    const Matrix4x4& worldToElement() const { return m_worldToElement; }
    int activeRegion() const { return m_mesh.m_activeRegion; }

protected:
    Vec3d up_direction() const;

    int m_requiredInterfaces;
    QString m_integrationProblem;
    std::vector<ElementInterface> m_interfaces;
    TemplateMesh m_mesh;
    Matrix4x4 m_elementToWorld;
    Matrix4x4 m_worldToElement;
    PointData* mp_pointData;
    RegionGraphView* mp_regionGraph;
    const ReferenceFrame* mp_frameSource;
};

using TemplateMesh = ModelingElementBase::TemplateMesh;

// Empties the mesh (properties kept), adds the 8 box vertices at the origin and the 12
// triangles with their regions, and makes six region states.
void build_template_topology(TemplateMesh& mesh);
// Places the 8 vertices for the dimensions, recomputes face normals and resets every region
// state to undefined (position and normal kept).
void set_box_geometry(TemplateMesh& mesh, double width, double height, double depth);
// The corners of a region's outer boundary (see ModelingElementBase::get_region_boundary).
bool region_boundary_corners(const TemplateMesh& mesh, int region, std::vector<OpenMesh::VertexHandle>& vertices);
// For edge i (corner i to corner i + 1, cyclic) the one other region both corners touch.
bool front_edge_neighbours(const TemplateMesh& mesh, const std::vector<OpenMesh::VertexHandle>& corners, int region,
                           std::vector<int>& neighbours);
// Sets mesh.m_activeRegion (and m_activePoint on a hit) from a ray in element coordinates:
// the front's edge bands give the side regions, its middle half the front or the back. -1
// for any degenerate case (no front, ray parallel to the front, no real inverse).
void find_hover_region(TemplateMesh& mesh, const Vec3d& rayOrigin, const Vec3d& rayDirection);
// Per coordinate a0 = c0, a1 = c1 - c0, a2 = c3 - c0, a3 = c0 - c1 + c2 - c3, so that
// a0 + a1 u + a2 v + a3 u v maps the unit square's corners to c0..c3. Exactly four corners.
bool bilinear_coefficients(const std::vector<Vec2d>& corners2D, std::vector<Vec2d>& coefficients);
// (u, v) with P(u, v) = (x, y) for the coefficients above. False for a negative discriminant,
// a vanishing denominator or a non-finite result.
bool invert_bilinear(const std::vector<Vec2d>& coefficients, double x, double y, double& u, double& v);

}  // namespace Xol
