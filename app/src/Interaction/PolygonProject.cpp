/*
 * Collects surface elements by clicking, gives them a projection plane and sends that plane out by
 * signal. A mouse move sets the hovered element; a press toggles it in the selection while there
 * is no plane, and accepts once the plane is defined. A candidate plane is a preview that the next
 * mouse move drops, while a defined one stays until it is reset or replaced. The selection holds
 * ids that are looked up in the element map at each use, so an id without an element is skipped.
 */
#include "Interaction/PolygonProject.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Geometry/Polygon3D.h"
#include "Geometry/ViewState.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/SurfaceElementPicking.h"
#include "Interaction/ToolPanel.h"
#include "Interaction/ToolServices.h"
#include "Interaction/ViewStateProjection.h"
#include "Utils/Logger.h"

#include <cmath>

namespace Xol {

namespace {

// An element counts as hidden when it lies this much farther from the eye than the scene.
constexpr float kPolygonProjectOcclusionDepth = 0.2f;

}  // namespace

PolygonProject::PolygonProject(const ViewState* viewState, SurfaceElementPicking* surfacePicker,
                               ObjectPrimitiveColorPicking* scenePicker, SurfaceElementMap* elements,
                               const ReferenceFrame* frame, ToolPanel* hud, bool waitForAccept)
    : InteractionBase(viewState), mp_surfacePicker(surfacePicker), mp_scenePicker(scenePicker), mp_elements(elements),
      mp_hud(hud), mp_frame(frame), m_waitForAccept(waitForAccept)
{
    if (mp_hud) {
        mp_hud->resetHud();
        mp_hud->addButton("button_reset", this, [this] { slotReset(); });
        mp_hud->addButton("button_project_in_average_polygon_direction", this, [this] { slotAveragePlanePressed(); });
        mp_hud->showHud();
        mp_hud->removeHints();
    }
    // The edge lengths would cover the outlines being chosen; they come back with the tool's end.
    if (mp_elements) mp_elements->set_all_boundary_texts_visible(false);
    // The selection is read before reset(), which clears state bit 2 on all elements, and is put
    // back afterwards as the tool's starting selection. Several entries with the same id become
    // one in the set.
    std::vector<SurfaceElementSelection> selected;
    if (mp_elements) mp_elements->selected_elements(selected);
    // Virtual calls made during construction reach this class's versions even when a derived tool
    // overrides them; the qualified names spell that out.
    PolygonProject::reset();
    PolygonProject::updateHelpText();
    emit signalChanged();
    for (const SurfaceElementSelection& s : selected) m_selection.insert(s.id);
    applySelectionHighlight();
    PolygonProject::updateHelpText();
}

// The element map is used once more here, so a map that was passed in must outlive the tool.
PolygonProject::~PolygonProject()
{
    if (mp_elements) mp_elements->set_all_boundary_texts_visible(true);
}

// The stored plane position and normal keep their old values; NoPlane is what marks them as
// meaningless. Buttons, hints and listeners are not refreshed here, which is why slotReset does so
// afterwards.
void PolygonProject::reset()
{
    m_selection.clear();
    // With the set already empty, this pass only removes the marks.
    applySelectionHighlight();
    m_planeState = NoPlane;
    m_rayValid = false;
    m_hoveredElement = -1;
}

void PolygonProject::slotReset()
{
    reset();
    updateHelpText();
    emit signalChanged();
}

void PolygonProject::clearHover()
{
    if (mp_surfacePicker) mp_surfacePicker->pick(-1.0f, -1.0f);
    if (mp_scenePicker) mp_scenePicker->pick(-1.0f, -1.0f);
    if (mp_elements) mp_elements->set_all_state_bit1(false);
    m_hoveredElement = -1;
    m_rayValid = false;
}

void PolygonProject::mouseMove(float x, float y)
{
    if (mp_surfacePicker) mp_surfacePicker->pick(x, y);
    if (mp_scenePicker) mp_scenePicker->pick(x, y);
    if (mp_elements) mp_elements->set_all_state_bit1(false);
    m_hoveredElement = -1;
    if (m_planeState == Candidate) m_planeState = NoPlane;
    m_rayValid = mp_viewState && screen_ray(*mp_viewState, x, y, m_rayOrigin, m_rayDirection);
    // The view may have changed since the last event, so a defined plane's normal is turned again
    // on each move.
    orientNormal();

    if (!mp_surfacePicker || !mp_elements) {
        emit signalChanged();
        return;
    }
    const PickedBoundary picked = mp_surfacePicker->get_picked_boundary(x, y, mp_viewState, false);
    if (picked.element_id != -1 && picked.boundary_index != -1) {
        // Occlusion: the element must not lie well behind the scene under the cursor.
        Vec3f surface;
        // When either the surface point or the scene point is unavailable, the depth comparison is
        // skipped and the element can still become the hovered one.
        if (!mp_surfacePicker->get_picked_point(x, y, mp_viewState, surface)) {
            LOG_ERROR("Could not get refined position");
        } else {
            Vec3f scene;
            if (mp_scenePicker && mp_viewState && mp_scenePicker->get_picked_point(x, y, mp_viewState, scene)) {
                // Negating the view-space z gives a depth that grows away from the eye. A surface
                // at 5.5 behind a scene point at 5.0 differs by 0.5 and is rejected; at 5.1 the
                // difference of 0.1 is within the tolerance.
                const float surfaceDepth = -mp_viewState->m_view.transform_point(surface)[2];
                const float sceneDepth = -mp_viewState->m_view.transform_point(scene)[2];
                if (surfaceDepth - sceneDepth > kPolygonProjectOcclusionDepth) {
                    emit signalChanged();
                    return;
                }
            }
        }
        if (const std::shared_ptr<SurfaceElement> element = mp_elements->get_element(picked.element_id)) {
            // A selected element gets no hover mark but still becomes the hovered element, so that
            // a click can unselect it.
            if (!m_selection.count(picked.element_id)) element->set_all_state_bit1(true);
            m_hoveredElement = picked.element_id;
        }
    }
    emit signalChanged();
}

// A press while the plane is only a candidate does nothing: the selection changes only without a
// plane, and accepting needs a defined one.
void PolygonProject::mousePress()
{
    if (m_planeState == NoPlane) {
        if (mp_elements && m_hoveredElement != -1 && mp_elements->get_element(m_hoveredElement)) {
            // erase returns the number of ids removed, so zero means the element was not selected
            // and has to be inserted.
            if (!m_selection.erase(m_hoveredElement)) m_selection.insert(m_hoveredElement);
            applySelectionHighlight();
        }
        emit signalChanged();
        updateHelpText();
    } else if (m_planeState == Defined) {
        slotAccept();
    }
}

void PolygonProject::slotAccept()
{
    if (!m_selection.empty() && m_planeState == Defined) emit signalAcceptProjection(m_planePosition, m_planeNormal);
}

void PolygonProject::getSelection(std::vector<int>& out) const
{
    out.assign(m_selection.begin(), m_selection.end());
}

void PolygonProject::getBoundaryPolygons(std::vector<std::shared_ptr<Polygon3D>>& out) const
{
    out.clear();
    for (int id : m_selection) appendElementPolygons(id, out);
}

void PolygonProject::appendElementPolygons(int id, std::vector<std::shared_ptr<Polygon3D>>& out) const
{
    const std::shared_ptr<SurfaceElement> element = mp_elements ? mp_elements->get_element(id) : nullptr;
    if (!element) return;
    for (const SurfaceBoundary& boundary : element->boundaries) {
        auto polygon = std::make_shared<Polygon3D>();
        boundary.to_polygon3d(*polygon);
        out.push_back(std::move(polygon));
    }
}

void PolygonProject::applySelectionHighlight()
{
    if (!mp_elements) return;
    mp_elements->set_all_state_bit2(false);
    for (int id : m_selection)
        if (const std::shared_ptr<SurfaceElement> element = mp_elements->get_element(id))
            element->set_all_state_bit2(true);
}

// The outputs are written only on success. The position weights each vertex equally, so an element
// with 40 vertices pulls it ten times as much as one with 4, whereas each element adds its normal
// once.
bool PolygonProject::averagePlane(Vec3d& position, Vec3d& normal) const
{
    Vec3d sumP(0.0, 0.0, 0.0), sumN(0.0, 0.0, 0.0);
    size_t count = 0;
    bool first = true;
    if (mp_elements) {
        for (int id : m_selection) {
            const std::shared_ptr<SurfaceElement> element = mp_elements->get_element(id);
            if (!element) continue;
            Vec3d centroid, n;
            if (!element->fit_plane(&centroid, &n)) {
                diag().out("Could not get plane");
                return false;
            }
            // All normals summed on the side of the first one.
            if (first)
                sumN = n;
            else if ((sumN | n) < 0.0)
                sumN -= n;
            else
                sumN += n;
            first = false;
            for (const SurfaceBoundary& boundary : element->boundaries)
                for (const ConstraintVertex& v : boundary.vertices) {
                    sumP += v.position;
                    ++count;
                }
        }
    }
    // An empty selection ends here too, before the division by count.
    if (sumN.norm() < 0.001 || count == 0) {
        diag().out("Invalid normal");
        return false;
    }
    position = sumP / double(count);
    normal = sumN / sumN.norm();
    return true;
}

void PolygonProject::orientNormal()
{
    if (m_planeState == NoPlane || !m_waitForAccept || !mp_viewState) return;
    Vec3f nearPoint;
    if (!reproject_to_depth(*mp_viewState, Vec3f(m_planePosition), 0.0f, nearPoint)) return;
    // A negative dot product means nearPoint lies behind the plane: with the plane at the origin,
    // normal (0,0,1) and nearPoint (0,0,-3) it is -3, and the normal becomes (0,0,-1).
    if (((Vec3d(nearPoint) - m_planePosition) | m_planeNormal) < 0.0) m_planeNormal = -m_planeNormal;
}

void PolygonProject::slotSetProjectionPlaneCandidate(Xol::Vec3d position, Xol::Vec3d normal)
{
    m_planePosition = position;
    m_planeNormal = normal;
    // The state has to be set before orientNormal(), which returns at once under NoPlane.
    m_planeState = Candidate;
    orientNormal();
    diag().out("slotSetProjectionPlaneCandidate");
    clearHover();
    emit signalChanged();
    updateHelpText();
    emit signalChanged();
}

void PolygonProject::slotSetProjectionPlane(Xol::Vec3d position, Xol::Vec3d normal)
{
    slotSetProjectionPlaneCandidate(position, normal);
    // The call above emits signalChanged, and a directly connected listener may have reset the
    // tool by now; only a candidate that still stands is promoted.
    if (m_planeState == Candidate) m_planeState = Defined;
    updateHelpText();
    emit signalChanged();
    // With an empty selection slotAccept sends nothing and the plane simply stays defined.
    if (!m_waitForAccept) slotAccept();
}

// Only previews the average plane; slotAveragePlanePressed is the variant that defines it. A
// failed average leaves the current plane state alone.
void PolygonProject::slotSetAveragePlaneAsCandidate()
{
    Vec3d p, n;
    if (averagePlane(p, n)) slotSetProjectionPlaneCandidate(p, n);
}

void PolygonProject::slotAveragePlanePressed()
{
    Vec3d p, n;
    if (averagePlane(p, n)) slotSetProjectionPlane(p, n);
}

void PolygonProject::slotInvalidateMousePosition()
{
    clearHover();
    emit signalChanged();
}

void PolygonProject::updateButtons()
{
    if (!mp_hud) return;
    mp_hud->setButtonVisible("button_reset", !m_selection.empty() || m_planeState != NoPlane);
    mp_hud->setButtonVisible("button_project_in_average_polygon_direction", !m_selection.empty());
}

void PolygonProject::updateHelpText()
{
    if (!mp_hud) return;
    updateButtons();
    mp_hud->removeHints();
    if (m_selection.empty()) {
        mp_hud->addHint({tr("Select one or multiple surface boundaries (pick again for un-select)")});
    } else if (m_planeState == Defined) {
        mp_hud->addHint({tr("Move the view behind the projection plane to re-define the top view (green arrow)")});
        mp_hud->addHint({tr("Accept")});
    } else {
        mp_hud->addHint({tr("Define the projection plane by selecting a construction or the polygons average plane")});
    }
}

}  // namespace Xol
