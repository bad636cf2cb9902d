#pragma once
// The floor plan's own drawn objects: distance measurements (point to point and point to
// line) with their geometry and their JSON record, and the editor's pickers, which hold the
// vertices and edges the user hovers and picks and draw them.
//
// Positions are plan coordinates (metres, the x and y of the floor model's mesh points); the
// plan's SceneToSvgTransform maps them into the scene.

#include "FloorPlans/FloorPlan.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Xol {

struct FloorPlan::MeasurementGeometry {
    Vec3d start{0, 0, 0};        // first measured point
    Vec3d offsetStart{0, 0, 0};  // start + offset * normal
    Vec3d offsetEnd{0, 0, 0};    // end + offset * normal
    Vec3d end{0, 0, 0};          // second measured point
    Vec3d direction{0, 0, 0};    // unit vector from start to end
    Vec3d normal{0, 0, 0};       // (-direction.y, direction.x, 0)
    double length = 0.0;         // shown in the label, measured on the unrectified positions
};

// A distance measurement drawn as a dimension line; its items are its group's.
class FloorPlan::MeasurementBase : public FloorPlanGraphicsScene::TrackedGraphicsItems
{
public:
    enum Type { PointPoint = 0, PointLine = 1 };

    MeasurementBase(QGraphicsScene* scene, int type) : TrackedGraphicsItems(scene), m_type(type) {}

    // The geometry from the model's mesh points (the displayed positions) and the length from
    // its "UnRectifiedPointPosition"; false when degenerate (below 1e-4) or when an index is
    // outside the mesh.
    virtual bool compute_geometry(const FloorModel2D& model, MeasurementGeometry& geometry) const = 0;
    // Needs "Offset" (a value that is not a number reads as 0); the kinds then need both of
    // their index keys, read as integers, before either is stored. False when a key is missing.
    virtual bool from_json(const QJsonObject& object);
    // "Offset" and "Type", then the kind's two indices.
    virtual void to_json(QJsonObject& object) const;
    // Whether the indices name existing elements of the model's mesh.
    virtual bool indices_fit(const FloorModel2D& model) const = 0;

    int type() const { return m_type; }

    double m_offset = 0.0;
    int m_type = PointPoint;
};

class FloorPlan::PointPointMeasurement : public FloorPlan::MeasurementBase
{
public:
    explicit PointPointMeasurement(QGraphicsScene* scene, int vh0 = -1, int vh1 = -1)
        : MeasurementBase(scene, PointPoint), m_vh0(vh0), m_vh1(vh1) {}
    bool compute_geometry(const FloorModel2D& model, MeasurementGeometry& geometry) const override;
    bool from_json(const QJsonObject& object) override;
    void to_json(QJsonObject& object) const override;
    bool indices_fit(const FloorModel2D& model) const override;

    int m_vh0 = -1;
    int m_vh1 = -1;
};

class FloorPlan::PointLineMeasurement : public FloorPlan::MeasurementBase
{
public:
    explicit PointLineMeasurement(QGraphicsScene* scene, int vh0 = -1, int he = -1)
        : MeasurementBase(scene, PointLine), m_vh0(vh0), m_he(he) {}
    bool compute_geometry(const FloorModel2D& model, MeasurementGeometry& geometry) const override;
    bool from_json(const QJsonObject& object) override;
    void to_json(QJsonObject& object) const override;
    bool indices_fit(const FloorModel2D& model) const override;

    int m_vh0 = -1;
    int m_he = -1;  // the line through this halfedge of the model's mesh
};

// The vertices and edges of a mesh (the editor's merged model) the user hovers and picks.
class FloorPlan::PickItems
{
public:
    // Limits -1: no limit.
    PickItems(const RectifyableMesh* mesh, std::int64_t maxVertices, std::int64_t maxEdges)
        : mp_mesh(mesh), m_maxVertices(maxVertices), m_maxEdges(maxEdges) {}
    virtual ~PickItems() = default;

    // A hovered vertex or edge already picked is unpicked, else picked while below the limit;
    // prints "commitCandiates: vhs: <n> ehs: <m>"; both candidates become -1.
    virtual void commitCandiates();
    // Redraws into the plan's scene: picked edges and vertices (when showing the selection),
    // then the hovered edge and vertex (when showing candidates), each in a group of its own.
    // Sizes in plan metres.
    virtual void draw(FloorPlan& plan, double pointSize, double lineWidth);
    void set_display(bool showCandidates, bool showSelection)
    {
        m_showCandidates = showCandidates;
        m_showSelection = showSelection;
    }

    int m_candidateVertex = -1;
    int m_candidateEdge = -1;
    std::vector<int> m_vertices;
    std::vector<int> m_edges;
    std::vector<std::shared_ptr<FloorPlanGraphicsScene::TrackedGraphicsItems>> m_drawnItems;
    const RectifyableMesh* mp_mesh = nullptr;
    std::int64_t m_maxVertices = -1;
    std::int64_t m_maxEdges = -1;
    bool m_showCandidates = false;
    bool m_showSelection = false;

protected:
    // The (x, y) of a vertex of the picked mesh; false for an index outside it.
    bool vertex_point(int vertex, Vec2f& point) const;
    bool edge_points(int edge, Vec2f& a, Vec2f& b) const;
};

// Picks of the measurement mode: two vertices and one edge at most, and the measurement they
// form.
class FloorPlan::MeasurementPickItems : public FloorPlan::PickItems
{
public:
    explicit MeasurementPickItems(const RectifyableMesh* mesh) : PickItems(mesh, 2, 1) {}

    std::shared_ptr<MeasurementBase> m_preview;
};

// Picks of the rectification modes, with a free point.
class FloorPlan::RectifyPickItems : public FloorPlan::PickItems
{
public:
    using PickItems::PickItems;

    // The base's commit; then a valid candidate point becomes the pick point ("PickPoint valid").
    void commitCandiates() override;
    // The base's drawing; then, with candidates shown and a candidate point, a hovered dot
    // there and picked lines from each picked vertex to it.
    void draw(FloorPlan& plan, double pointSize, double lineWidth) override;

    Vec2f m_candidatePoint{0.0f, 0.0f};
    bool m_candidatePointValid = false;
    Vec2f m_pickPoint{0.0f, 0.0f};
    bool m_pickPointValid = false;
};

}  // namespace Xol
