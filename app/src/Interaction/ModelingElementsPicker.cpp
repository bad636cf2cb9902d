/*
 * Turns mouse, key and panel events into calls on one door or window element, while keeping the
 * surfaces' visibility and the HUD in step with it. Until the element has its walls, mouseMove
 * stores the surface under the cursor in m_hoveredSurfaceId and mousePress adds that wall;
 * afterwards the same events hover and drag faces of the box. Every change of settings runs
 * through slotElementConfigChanged, which applies the panel, shows all surfaces and hides the
 * chosen walls again. The element may be null, so the handlers test it before use.
 */
#include "Interaction/ModelingElementsPicker.h"

#include "Data/SurfaceElementMap.h"
#include "Geometry/Polygon3D.h"
#include "Interaction/ModelingDoorWindow.h"
#include "Interaction/SurfaceElementPicking.h"
#include "Interaction/ToolPanel.h"
#include "Interaction/ToolServices.h"

#include <QWidget>

#include <string>

namespace Xol {

ModelingElementsPicker::ElementFactory ModelingElementsPicker::defaultElementFactory()
{
    return [](int mode, PointData* data, RegionGraphView* graph,
              const ReferenceFrame* frame) -> std::shared_ptr<ModelingElementBase> {
        if (mode == 0) return std::make_shared<DoorElement>(data, graph, frame, 2);
        if (mode == 1) return std::make_shared<WindowElement>(data, graph, frame);
        return nullptr;
    };
}

// The panel's signals are connected before its tab is set, because the tab signal is what creates
// the first element, through slotTabChanged and setElementMode. That can happen inside this
// constructor, so every member those two use must already be initialised.
ModelingElementsPicker::ModelingElementsPicker(const ViewState* view, SurfaceElementPicking* surfacePicking,
                                               SurfaceElementMap* elements, PointData* data,
                                               const RegionGraphView* graph, ObjectPrimitiveColorPicking* regionPicking,
                                               const ReferenceFrame* frameSource, ToolPanel* hud,
                                               ElementFactory factory)
    : RegionPicker(view, data, graph, regionPicking, kElementPlacementLimits.minAngleDeg,
                   kElementPlacementLimits.maxConstraints, kElementPlacementLimits.maxSnapCandidates),
      mp_surfacePicking(surfacePicking),
      mp_surfaceElements(elements),
      mp_elementData(data),
      mp_frameSource(frameSource),
      m_factory(factory ? std::move(factory) : defaultElementFactory()),
      mp_hud(hud)
{
    if (mp_hud) {
        mp_hud->resetHud();
        mp_hud->addButton("button_reset", this, [this] { slotReset(); });
        mp_hud->addButton("button_accept", this, [this] { slotAccept(); });
        mp_configPanel = mp_hud->addPanel(kConfigPanel);
        mp_hud->showHud();
    }
    if (mp_configPanel) {
        // String-based connections, since the panel is known here only as a QObject; a changed
        // signal or slot signature shows up at run time, not when compiling.
        connect(mp_configPanel, SIGNAL(signalConfigChanged()), this, SLOT(slotElementConfigChanged()));
        connect(mp_configPanel, SIGNAL(signalTabChanged(int)), this, SLOT(slotTabChanged(int)));
    }
    if (mp_hud) {
        mp_hud->removeHints();
        mp_hud->setPanelVisible(kConfigPanel, true);
        mp_hud->setButtonVisible("button_reset", false);
        mp_hud->setButtonVisible("button_accept", false);
    }
    // The panel announces tab 0 even when it is current already, so the tool starts with a
    // door; without a panel the door is made directly.
    if (mp_configPanel)
        mp_hud->setPanelTab(kConfigPanel, 0);
    if (!m_element) setElementMode(0);
}

ModelingElementsPicker::~ModelingElementsPicker()
{
    // Chosen walls were hidden and taken out of the pick buffer; a tool switch must not leave
    // them so.
    if (mp_surfaceElements) {
        mp_surfaceElements->set_all_enabled(true);
        mp_surfaceElements->set_all_unpickable(false);
    }
}

// A snapshot of the base's pick state. Point and ray are copied even when their flags are false,
// so the element must look at picked and rayValid first.
ElementPick ModelingElementsPicker::elementPick() const
{
    ElementPick pick;
    pick.picked = m_picked;
    pick.rayValid = m_rayValid;
    pick.point = m_pickedPoint;
    pick.rayOrigin = m_rayOrigin;
    pick.rayDirection = m_rayDirection;
    return pick;
}

// Works on the whole map, not just the chosen walls, so a caller that still has chosen walls must
// call hideChosenWalls afterwards.
void ModelingElementsPicker::releaseSurfaces()
{
    m_hoveredSurfaceId = -1;
    if (mp_surfaceElements) {
        mp_surfaceElements->set_all_enabled(true);
        mp_surfaceElements->set_all_unpickable(false);
    }
}

// Needs a non-null element; both callers check. The chosen walls are copied first because
// resetElement works on the list that interfaces() only refers to.
void ModelingElementsPicker::applyPanelConfig()
{
    diag().out("slotElementConfigChanged");
    bool changed = false;
    const std::vector<ElementInterface> chosen = m_element->interfaces();
    m_element->applyConfig(qobject_cast<QWidget*>(mp_configPanel), changed);
    if (!changed) return;
    // A new wall count rebuilds the element; the walls already chosen stay chosen, as many
    // as the new count takes, in the order of choice.
    m_element->resetElement();
    // The wall's stored point serves as the picked point. With two walls chosen and a new count of
    // 1, the first is added, is_complete() turns true and the loop ends before the second; going
    // from 1 to 2 leaves the element waiting for another wall.
    for (const ElementInterface& wall : chosen)
        if (m_element->is_complete() || !m_element->addInterface(wall, wall.point)) break;
    if (!m_element->interfaces().empty()) m_element->updateGeometry();
}

void ModelingElementsPicker::hideChosenWalls()
{
    if (!m_element || !mp_surfaceElements) return;
    for (const ElementInterface& wall : m_element->interfaces())
        if (const std::shared_ptr<SurfaceElement> element = mp_surfaceElements->get_element(wall.surfaceId)) {
            element->set_enabled(false);
            element->set_unpickable(true);
        }
    // Only visibility changes for the remaining surfaces; the pick flag is switched for the chosen
    // walls alone.
    if (m_element->is_complete()) mp_surfaceElements->set_all_enabled(false);
}

void ModelingElementsPicker::setElementMode(int mode)
{
    diag().out("setElementMode: " + std::to_string(mode));
    // Runs while the old element is still held; on the first call there is none, which reset()
    // tolerates.
    reset();
    m_elementMode = mode;
    if (mode == 0 || mode == 1) {
        // The element only reads the cloud and its regions.
        std::shared_ptr<ModelingElementBase> made =
            m_factory(mode, mp_elementData, const_cast<RegionGraphView*>(mp_regionGraph), mp_frameSource);
        // A null result from the factory keeps the previous element, already reset above.
        if (made) m_element = std::move(made);
    }
    if (m_element) applyPanelConfig();
    releaseSurfaces();
    emit signalChanged();
    emit signalSelectionChanged();
    updateHud();
}

void ModelingElementsPicker::updateHud()
{
    if (!mp_hud) return;
    mp_hud->setPanelVisible(kConfigPanel, true);
    mp_hud->setButtonVisible("button_reset", false);
    mp_hud->setButtonVisible("button_accept", false);
    mp_hud->removeHints();
    if (!m_element) return;
    mp_hud->setButtonVisible("button_accept", m_element->is_complete());
    m_element->updateHelpText(mp_hud);
}

void ModelingElementsPicker::reset()
{
    RegionPicker::reset();
    if (m_element) m_element->resetElement();
    slotElementConfigChanged();
    updateHud();
    emit signalChanged();
}

void ModelingElementsPicker::slotReset() { reset(); }

void ModelingElementsPicker::slotAccept()
{
    // Does not test for completeness itself; updateHud shows the button only for a complete
    // element.
    if (m_element) emit signalAcceptElement();
}

void ModelingElementsPicker::slotElementConfigChanged()
{
    if (m_element) applyPanelConfig();
    // The order matters: showing everything first brings back walls the element no longer holds,
    // and hiding afterwards covers those it still has. The other way round, the chosen walls would
    // reappear.
    releaseSurfaces();
    hideChosenWalls();
    emit signalChanged();
    emit signalSelectionChanged();
    updateHud();
}

// Tab 0 gives the door and any other index the window, so both 1 and -1 give mode 1.
void ModelingElementsPicker::slotTabChanged(int index) { setElementMode(index != 0 ? 1 : 0); }

// Picks at a position outside the view and clears the hover state. m_dragging is left alone, so a
// drag continues with the next move.
void ModelingElementsPicker::slotInvalidateMousePosition()
{
    if (mp_colorPicking) mp_colorPicking->pick(-1.0f, -1.0f);
    if (mp_surfacePicking) mp_surfacePicking->pick(-1.0f, -1.0f);
    m_picked = false;
    m_rayValid = false;
    m_candidates.clear();
    m_hoveredSurfaceId = -1;
    emit signalChanged();
}

void ModelingElementsPicker::slotSetConstructionConstraintCandidate(const Vec3d&, const Vec3d&)
{
    slotInvalidateMousePosition();
}

void ModelingElementsPicker::slotAddConstructionConstraint(const Vec3d&, const Vec3d&) {}

void ModelingElementsPicker::mouseMove(float x, float y)
{
    // Cleared before each pick, so a miss leaves no old wall for mousePress to add.
    m_picked = false;
    m_rayValid = false;
    m_candidates.clear();
    m_hoveredSurfaceId = -1;
    if (!m_element) return;

    if (mp_colorPicking) mp_colorPicking->pick(x, y);
    if (mp_surfacePicking) mp_surfacePicking->pick(x, y);

    if (!m_element->is_complete()) {
        // Choosing walls: the surface element under the cursor, with the point on its plane.
        if (mp_surfacePicking && mp_surfaceElements) {
            const PickedBoundary picked = mp_surfacePicking->get_picked_boundary(x, y, mp_viewState, false);
            Vec3f p;
            if (picked.found() && mp_surfaceElements->get_element(picked.element_id) &&
                mp_surfacePicking->get_picked_point(x, y, mp_viewState, p)) {
                m_hoveredSurfaceId = picked.element_id;
                setPickedPoint(x, y, p);
            }
        }
    } else {
        pickPointWithFirstCandidate(x, y);
        if (!m_dragging) {
            // Reset only between drags: during a drag the active region must stay the one gripped
            // at the press, even when the cursor leaves that face.
            m_element->mesh().m_activeRegion = -1;
            m_element->updateHover(elementPick(), m_modifiers);
        } else {
            m_element->drag(elementPick(), m_modifiers);
        }
    }
    emit signalChanged();
    updateHud();
}

void ModelingElementsPicker::mousePress()
{
    // Set before the early returns, so a press that adds the last wall also counts as a drag until
    // the release, and moves in between go to drag() instead of updateHover().
    m_dragging = true;
    if (!m_element || m_element->is_complete()) return;
    if (m_hoveredSurfaceId == -1 || !mp_surfaceElements) return;
    const std::shared_ptr<SurfaceElement> wall = mp_surfaceElements->get_element(m_hoveredSurfaceId);
    if (!wall || wall->boundaries.empty()) return;
    ElementInterface interface;
    interface.surfaceId = m_hoveredSurfaceId;
    // Only the surface id and the first boundary's polygon are filled in; point, normal and axes
    // go to addInterface with their zero defaults.
    wall->boundaries.front().to_polygon3d(interface.polygon);
    const Vec3d picked{double(m_pickedPoint[0]), double(m_pickedPoint[1]), double(m_pickedPoint[2])};
    if (!m_element->addInterface(interface, picked)) return;
    // The chosen wall is hidden and leaves the pick buffer, so that the cloud behind it and
    // the second wall can be picked; with all walls chosen every element is hidden.
    hideChosenWalls();
    m_hoveredSurfaceId = -1;
    updateHud();
    emit signalSelectionChanged();
    emit signalChanged();
}

void ModelingElementsPicker::mouseRelease()
{
    m_dragging = false;
    // Stores the backup on every release, so it holds the box as the drag left it.
    if (m_element) m_element->storeBackup();
}

bool ModelingElementsPicker::keyPress(int key)
{
    if (key != Qt::Key_Return || !m_element || !m_element->is_complete()) return false;
    emit signalAcceptElement();
    return true;
}

// Must keep the same condition as keyPress, so that Return is claimed exactly when it would accept
// the element.
bool ModelingElementsPicker::consumesKey(int key) const
{
    return key == Qt::Key_Return && m_element && m_element->is_complete();
}

}  // namespace Xol
