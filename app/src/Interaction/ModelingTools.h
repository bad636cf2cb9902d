#pragma once
// The tool classes the main window tells apart when a result or a key reaches it, with the
// part of each tool that the main window reads or feeds: the selection tool, the
// corner-picking tools with their snapping targets, the vertex and edge tools with the
// surface elements they work on, the extrusion and stairs tools with their accepted results
// (the measurement ruler and the construction-plane picker have their own headers). The interactive behaviour of each tool
// (picking, previews, HUD) grows on these classes.

#include "Data/ConstraintVertex.h"
#include "Interaction/ConstructionPlanePicker.h"
#include "Interaction/CornerPicker.h"
#include "Interaction/InteractionBase.h"
#include "Interaction/MeasurementRuler.h"
#include "Interaction/ObjectSelection.h"
#include "Interaction/SnappingPoint.h"
#include "Utils/VectorTypes.h"

#include <functional>
#include <memory>
#include <vector>

namespace Xol {

class SurfaceElement;
class SurfaceElementMap;
class ToolPanel;

using ConstraintPolygon = std::vector<ConstraintVertex>;

// The modelling tools' common base: the corner picker (Interaction/CornerPicker) that also
// takes the snapping targets the main window hands over as a shared, read-only list.
class CornerPickingTool : public CornerPicker
{
    Q_OBJECT
public:
    // Every pointer is optional and not owned; the limits default to the corner tools' ones.
    explicit CornerPickingTool(const ViewState* view = nullptr, const PointData* data = nullptr,
                               const RegionGraphView* graph = nullptr, ObjectPrimitiveColorPicking* picking = nullptr,
                               double minAngleDeg = kCornerToolLimits.minAngleDeg,
                               unsigned long long maxConstraints = kCornerToolLimits.maxConstraints);
    // Takes the new list of snapping targets (a copy is indexed) and starts over (reset).
    virtual void setSnappingPoints(std::shared_ptr<const SnappingPointList> points);
    const std::shared_ptr<const SnappingPointList>& snappingPoints() const { return m_snappingPointsShared; }

protected:
    // Drops the last accepted constraint, then signalChanged and updateHelpText; false (and
    // nothing else) without one.
    bool dropLastConstraint();
    // The remove-plane button with one accepted constraint, the remove-line button with two;
    // none without; three or more leave both as they are.
    void showConstraintButtons(ToolPanel* panel) const;
    // The remove-plane and remove-line buttons, both calling onClick.
    void addConstraintButtons(ToolPanel* panel, const std::function<void()>& onClick);
    // The end of a tool's construction: the HUD shown, the permanent hints replaced by the
    // tool's own.
    void showToolPanel(ToolPanel* panel);

    std::shared_ptr<const SnappingPointList> m_snappingPointsShared;
};

// Shows an element plainly again after a tool's overlay disabled or highlighted it.
void restoreElementDisplay(SurfaceElement& element);

}  // namespace Xol

#include "Interaction/ModelingExtrude.h"
#include "Interaction/ModelingIntersect.h"
#include "Interaction/ModelingNodeCorrect.h"
#include "Interaction/ModelingPolygonDefine.h"
#include "Interaction/ModelingScenePointDefine.h"
#include "Interaction/ModelingSplitEdge.h"
#include "Interaction/ModelingStairs.h"

