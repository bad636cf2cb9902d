#pragma once
// The tool that draws the outline of a new planar surface vertex by vertex. Every vertex is a
// corner of the picker base (three planes, a fine-adjusted point or a snapped vertex). Three
// aids help: a fixed plane put back into the accepted constraints after every vertex, a
// rolling plane that carries the last picked plane over to the next vertex, and a plane
// through the last vertex perpendicular to the last edge. Closing (Return, the close button
// or a click on the snapped first vertex) orients the polygon, emits signalPolygonFinished
// and starts over; the receiver turns the list into a surface element.

#include "Interaction/ModelingTools.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Xol {

class ToolPanel;

class ModelingPolygonDefine : public CornerPickingTool
{
    Q_OBJECT
public:
    // Every pointer is optional and not owned.
    explicit ModelingPolygonDefine(const ViewState* view = nullptr, const PointData* data = nullptr,
                                   const RegionGraphView* graph = nullptr,
                                   ObjectPrimitiveColorPicking* picking = nullptr, ToolPanel* panel = nullptr);
    ~ModelingPolygonDefine() override;

    // Constraints dropped, the fixed plane released and the flip switched off; the vertices
    // stay.
    void reset() override;
    // A click on the snapped first vertex closes the polygon; otherwise the corner picking.
    void mousePress() override;
    // Return closes (true), F toggles the flip (false), Backspace takes back a constraint or
    // the last vertex (true).
    bool keyPress(int key) override;
    bool consumesKey(int key) const override;
    void updateHelpText() override;

    // The best snapping candidate is the first vertex of the polygon being drawn.
    bool isFirstVertexSnapped() const;
    // 1 keep the order, 2 reverse it, 0 undetermined: the vote of the corners made from three
    // planes, or on a tie which side of the fitted plane the viewer is on.
    int computePolygonOrientation() const;

    const std::vector<ConstraintVertex>& vertices() const { return m_vertices; }
    bool flipOrientation() const { return m_flipOrientation; }
    const std::shared_ptr<RegionPicker::Constraint>& fixedConstraint() const { return m_fixedConstraint; }
    std::int64_t firstVertexSnapIndex() const { return m_firstVertexSnapIndex; }
    // The toggle buttons' checked states.
    bool grabPlaneChecked() const { return m_grabChecked; }
    bool rollingPlaneChecked() const { return m_rollingChecked; }
    bool flipChecked() const { return m_flipChecked; }

signals:
    void signalPolygonFinished(const Xol::ConstraintVertexVec& vertices);

public slots:
    void slotAddPolygonVertex(const Xol::ConstraintVertex& vertex);
    void slotEndPolygon();
    void slotRemoveLastVertex();
    void slotFixPlaneConstraint(bool checked);
    void slotRollingPlaneConstraintClicked(bool checked);
    void slotFlipPolygonOrientation(bool checked);
    void slotPerpendicularConstraintHover();
    void slotPerpendicularConstraintClicked();

protected:
    // The tool's snapping list plus, from the second vertex on, the first vertex.
    void updateSnappingPoints();
    // The buttons' toggles: the new state, then the button's slot.
    void toggleGrabPlane();
    void toggleRollingPlane();
    void toggleFlip();
    // The plane through the last vertex along the last edge; false with fewer than two
    // vertices or an edge of length 1e-6 or less.
    bool perpendicularPlane(Vec3d& position, Vec3d& normal) const;

    ToolPanel* mp_hud = nullptr;
    std::vector<ConstraintVertex> m_vertices;
    std::int64_t m_firstVertexSnapIndex = -1;
    std::shared_ptr<RegionPicker::Constraint> m_fixedConstraint;
    bool m_flipOrientation = false;
    bool m_grabChecked = false;
    bool m_rollingChecked = false;
    bool m_rollingVisible = false;
    // The rolling button reaches its slot only while the fixed plane is held.
    bool m_rollingConnected = false;
    bool m_flipChecked = false;
};

}  // namespace Xol
