/*
 * Keeps the corner picker's snapping targets, constraint list and tool panel in step. An accepted
 * constraint can be taken back, after which listeners and the help text are brought up to date,
 * and the number left decides which removal button shows.
 */
#include "Interaction/ModelingTools.h"

#include "Data/SurfaceElement.h"
#include "Interaction/ToolPanel.h"

namespace Xol {

CornerPickingTool::CornerPickingTool(const ViewState* view, const PointData* data, const RegionGraphView* graph,
                                     ObjectPrimitiveColorPicking* picking, double minAngleDeg,
                                     unsigned long long maxConstraints)
    : CornerPicker(view, data, graph, picking, minAngleDeg, maxConstraints)
{
}

void CornerPickingTool::setSnappingPoints(std::shared_ptr<const SnappingPointList> points)
{
    m_snappingPointsShared = points;
    // The picker gets a copy of its own, so the shared list stays read-only; null clears the
    // targets through an empty list.
    CornerPicker::setSnappingPoints(points ? std::make_shared<SnappingPointList>(*points)
                                           : std::make_shared<SnappingPointList>());
}

bool CornerPickingTool::dropLastConstraint()
{
    if (m_constraints.empty()) return false;
    m_constraints.pop_back();
    // Emitted after the pop, so that a listener reading the constraints finds the shortened list.
    emit signalChanged();
    updateHelpText();
    return true;
}

void CornerPickingTool::showConstraintButtons(ToolPanel* panel) const
{
    const std::size_t k = m_constraints.size();
    if (!panel || k >= 3) return;
    panel->setButtonVisible("button_remove_plane_constraint", k == 1);
    panel->setButtonVisible("button_remove_line_constraint", k == 2);
}

void CornerPickingTool::addConstraintButtons(ToolPanel* panel, const std::function<void()>& onClick)
{
    if (!panel) return;
    panel->addButton("button_remove_plane_constraint", this, onClick);
    panel->addButton("button_remove_line_constraint", this, onClick);
}

void CornerPickingTool::showToolPanel(ToolPanel* panel)
{
    if (panel) {
        panel->showHud();
        panel->removeHints();
    }
    updateHelpText();
}

void restoreElementDisplay(SurfaceElement& element)
{
    element.set_enabled(true);
    // Bit 1 is the hover mark; the selection in bit 2 is left alone.
    element.set_all_state_bit1(false);
}

}  // namespace Xol
