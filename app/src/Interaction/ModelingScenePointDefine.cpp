/*
 * Gathers finished corners into a pending list and hands the whole list over on acceptance. The
 * base picker raises signalCornerSet, which the constructor ties to the slot that stores the point
 * and clears the constraints for the next one. Accepting tags the pending points in place and
 * emits them without emptying the list, so they stay until reset. Buttons and keys lead to the
 * same slots.
 */
#include "Interaction/ModelingScenePointDefine.h"

#include "Data/UserLabels.h"

#include "Interaction/ToolPanel.h"

#include <QPointer>
#include <Qt>

#include <cmath>

namespace Xol {

ModelingScenePointDefine::ModelingScenePointDefine(const ViewState* view, const PointData* data,
                                                   const RegionGraphView* graph, ObjectPrimitiveColorPicking* picking,
                                                   ToolPanel* panel)
    : CornerPickingTool(view, data, graph, picking, kCornerToolLimits.minAngleDeg, kCornerToolLimits.maxConstraints),
      mp_hud(panel)
{
    if (mp_hud) {
        mp_hud->resetHud();
        mp_hud->addButton("button_reset", this, [this] { slotReset(); });
        mp_hud->addButton("button_scene_point_accept", this, [this] { slotScenePointsAccept(); });
    }
    addConstraintButtons(mp_hud, [this] { slotRemoveLastConstraint(); });
    if (mp_hud) mp_hud->addButton("user_labels_widget", this, [] {});
    connect(this, &CornerPicker::signalCornerSet, this, &ModelingScenePointDefine::slotScenePointPositionSet);
    showToolPanel(mp_hud);
}

ModelingScenePointDefine::~ModelingScenePointDefine() = default;

void ModelingScenePointDefine::slotScenePointPositionSet(const Xol::ConstraintVertex& point)
{
    const Vec3d& p = point.position;
    // A corner with a NaN or infinite coordinate is not stored, yet the constraints are cleared
    // below, so picking starts afresh either way.
    if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) m_points.push_back(point);
    // The base version is named on purpose: this class's reset would also empty m_points and lose
    // the points gathered so far.
    RegionPicker::reset();
    updateHelpText();
    emit signalChanged();
}

void ModelingScenePointDefine::slotScenePointsAccept()
{
    if (m_checkedLabels) {
        for (const std::string& key : m_checkedLabels())
            for (ConstraintVertex& p : m_points) update_tags(p.label_hashes, key, true);
    }
    emit signalScenePointsAccepted(m_points);
}

void ModelingScenePointDefine::slotReset() { reset(); }

void ModelingScenePointDefine::mousePress()
{
    // A receiver of a signal raised during the press may delete this tool; the QPointer is null
    // then and the member call is skipped.
    const QPointer<ModelingScenePointDefine> alive(this);
    CornerPicker::mousePress();
    if (alive) updateHelpText();
}

void ModelingScenePointDefine::reset()
{
    RegionPicker::reset();
    m_points.clear();
    updateHelpText();
    emit signalChanged();
}

bool ModelingScenePointDefine::keyPress(int key)
{
    if (key == Qt::Key_Backspace) {
        // Backspace counts as handled even with no constraint left, and it does not touch the
        // pending points.
        if (!m_constraints.empty()) slotRemoveLastConstraint();
        return true;
    }
    if (key == Qt::Key_Return) slotScenePointsAccept();
    return false;
}

bool ModelingScenePointDefine::consumesKey(int key) const
{
    return key == Qt::Key_Backspace || key == Qt::Key_Return;
}

void ModelingScenePointDefine::updateHelpText()
{
    if (!mp_hud) return;
    mp_hud->removeHints();
    mp_hud->setButtonVisible("button_remove_plane_constraint", false);
    mp_hud->setButtonVisible("button_remove_line_constraint", false);
    mp_hud->setButtonVisible("user_labels_widget", true);
    mp_hud->setButtonVisible("button_reset", !m_constraints.empty() || !m_points.empty());
    mp_hud->setButtonVisible("button_scene_point_accept", !m_points.empty());
    // Exactly one button fits each count; with none or three constraints both stay hidden from the
    // calls above.
    if (m_constraints.size() == 1) mp_hud->setButtonVisible("button_remove_plane_constraint", true);
    if (m_constraints.size() == 2) mp_hud->setButtonVisible("button_remove_line_constraint", true);
    mp_hud->addHint({tr("Use mousewheel to change selection radius"), 4});
    mp_hud->addHint({tr("Add scene points with specified label(s)")});
    mp_hud->addHint({tr("Enable direct point picking"), 2});
}

}  // namespace Xol
