/*
 * Builds a stair model from picked horizontal planes. A press adds constraints, and rebuildModel
 * hands their positions to the model and copies the resulting polygons and side points into this
 * tool's members. The model receives the origin and up axis again before each extrapolation or
 * extraction, so a changed reference frame takes effect there. Planes that fail the model's
 * horizontal test are filtered out before they can be accepted. Accepting emits just the id of the
 * surface held in m_surface.
 */
#include "Interaction/ModelingStairs.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/StairSurface.h"
#include "Interaction/ToolPanel.h"
#include "Interaction/ToolServices.h"
#include "PointCloud/ReferenceFrame.h"

#include <QPointer>

#include <algorithm>

namespace Xol {

ModelingStairs::ModelingStairs(const ViewState* view, const PointData* data, const RegionGraphView* graph,
                               ObjectPrimitiveColorPicking* cloudPicking, const ReferenceFrame* frame, ToolPanel* panel)
    : RegionPicker(view, data, graph, cloudPicking, kStairsToolLimits.minAngleDeg, kStairsToolLimits.maxConstraints,
                   kStairsToolLimits.maxSnapCandidates),
      mp_referenceFrame(frame),
      mp_hud(panel)
{
    // Gives the model its up axis before the first horizontal test, which a mouse move or a
    // constraint slot can reach before any press.
    updateFrame();
    if (mp_hud) {
        mp_hud->resetHud();
        mp_hud->addButton("button_reset", this, [this] { slotReset(); });
        mp_hud->addButton("button_accept", this, [this] { slotAccept(); });
        mp_hud->showHud();
        mp_hud->removeHints();
    }
    updateHelpText();
}

Vec3d ModelingStairs::upAxis() const
{
    if (!mp_referenceFrame) return Vec3d(0.0, 0.0, 1.0);
    const Vec3d z = mp_referenceFrame->axis(2);
    // Heights and the 7 degree test need a unit axis; the frame stores its axes as given.
    const double length = z.norm();
    // An axis of (0,0,2) becomes (0,0,1); one of nearly zero length cannot be normalised and is
    // replaced by the plain z axis.
    return length > 1e-12 ? z / length : Vec3d(0.0, 0.0, 1.0);
}

void ModelingStairs::updateFrame()
{
    m_model.set_reference_frame(mp_referenceFrame ? mp_referenceFrame->origin() : Vec3d(0.0, 0.0, 0.0), upAxis());
}

bool ModelingStairs::extractStairPolygon(const SurfaceElementMap& elements)
{
    updateFrame();
    return extract_stair_polygon(m_model, elements, m_surface);
}

bool ModelingStairs::isHorizontalConstraint(const Vec3d& normal) const
{
    return m_model.is_horizontal(normal);
}

void ModelingStairs::reset()
{
    RegionPicker::reset();
    updateHelpText();
    for (auto& side : m_sidePoints) side.clear();
    // Presses raise this limit as constraints pile up, so it has to return to its starting value.
    m_maxConstraints = kStairsToolLimits.maxConstraints;
    horizontal.clear();
    vertical.clear();
    m_model.clear_polygons();
    emit signalChanged();
}

void ModelingStairs::slotReset() { reset(); }

void ModelingStairs::mouseMove(float x, float y)
{
    if (mp_colorPicking) mp_colorPicking->pick(x, y);
    m_picked = false;
    m_rayValid = false;
    m_candidates.clear();
    updateViewRay(x, y);
    Vec3f p;
    if (mp_colorPicking && mp_colorPicking->get_picked_point(x, y, mp_viewState, p)) setPickedPoint(x, y, p);
    // Planes of other tilts are removed here because mousePress takes over the whole candidate
    // list without testing it again.
    m_candidates.erase(std::remove_if(m_candidates.begin(), m_candidates.end(),
                                      [this](const ConstraintPtr& c) { return !isHorizontalConstraint(c->normal()); }),
                       m_candidates.end());
}

void ModelingStairs::mousePress()
{
    bool appended = false;
    if (m_directPicking) {
        if (m_picked) {
            // The frame is refreshed first so that the model and the new constraint use the same
            // up axis. With that axis as its normal, a directly picked point stands for a
            // horizontal plane at its height.
            updateFrame();
            m_constraints.push_back(std::make_shared<ConstructionConstraint>(
                Vec3d(m_pickedPoint[0], m_pickedPoint[1], m_pickedPoint[2]), upAxis()));
            appended = true;
        }
    } else if (!m_candidates.empty()) {
        m_constraints.insert(m_constraints.end(), m_candidates.begin(), m_candidates.end());
        // Without this, a second press with no mouse move between would add the same planes again.
        m_candidates.clear();
        appended = true;
    }
    // One more candidate can always be offered.
    if (appended) m_maxConstraints = m_constraints.size() + 1;
    // Runs even when this press added nothing, as long as earlier constraints exist.
    if (!m_constraints.empty()) rebuildModel();
    emit signalChanged();
    updateHelpText();
}

void ModelingStairs::rebuildModel()
{
    updateFrame();
    std::vector<Vec3d> positions;
    // Only the positions go on to the model; the normals have done their work in the horizontal
    // test.
    for (const ConstraintPtr& c : m_constraints) positions.push_back(c->position());
    horizontal.clear();
    vertical.clear();
    // Both polygon lists are emptied before the attempt, so a failure leaves no steps of the
    // previous model behind. The constraints stay, and a further press tries again with them.
    if (!m_model.extrapolate(positions)) {
        m_model.clear_polygons();
        diag().out("Unable to find stairs model");
        return;
    }
    m_sidePoints = m_model.side_points();
    for (const StairModel::Polygon& p : m_model.horizontal_polygons()) horizontal.push_back(stair_polygon_vertices(p));
    for (const StairModel::Polygon& p : m_model.vertical_polygons()) vertical.push_back(stair_polygon_vertices(p));
}

void ModelingStairs::modifiersChanged() { m_directPicking = (m_modifiers & ModControl) != 0; }

bool ModelingStairs::keyPress(int key)
{
    // Return stays the window's too, even when it accepted the model here.
    if (key == Qt::Key_Return) slotAccept();
    return false;
}

void ModelingStairs::slotAccept()
{
    // Does nothing without a surface, so the Return key and the button may call it at any time.
    if (m_surface) emit signalAccept(m_surface->id);
}

void ModelingStairs::slotInvalidateMousePosition()
{
    if (mp_colorPicking) mp_colorPicking->pick(-1.0f, -1.0f);
    m_picked = false;
    m_rayValid = false;
    m_candidates.clear();
    emit signalChanged();
}

void ModelingStairs::slotSetConstructionConstraintCandidate(const Vec3d& position, const Vec3d& normal)
{
    // Clears the previous pick and candidates first, so a plane rejected below leaves no candidate
    // at all.
    slotInvalidateMousePosition();
    auto c = std::make_shared<ConstructionConstraint>(position, normal);
    if (!isHorizontalConstraint(c->normal())) return;
    setCandidateConstraint(c);
    emit signalChanged();
}

void ModelingStairs::slotAddConstructionConstraint(const Vec3d& position, const Vec3d& normal)
{
    auto c = std::make_shared<ConstructionConstraint>(position, normal);
    // The test must come before acceptance: rebuildModel reads only positions, so a tilted plane
    // would be taken for a step like any other.
    if (!isHorizontalConstraint(c->normal())) return;
    acceptConstraint(c);
    updateHelpText();
    emit signalChanged();
}

void ModelingStairs::updateHelpText()
{
    if (!mp_hud) return;
    mp_hud->removeHints();
    // The accept button depends on the constraints and not on m_surface, which is why slotAccept
    // checks the surface itself.
    const bool accepted = !m_constraints.empty();
    mp_hud->setButtonVisible("button_reset", accepted);
    mp_hud->setButtonVisible("button_accept", accepted);
    mp_hud->addHint({tr("Use mousewheel to change selection radius"), 4});
    mp_hud->addHint({tr("Enable direct point picking"), 2});
}

}  // namespace Xol
