/*
 * Keeps one set of surface element ids per mode (rooms, balcony, stairs) and turns them into a
 * floor model plus a projection plane. setSelectionMode decides which elements can be picked and
 * loads that mode's set into the inherited m_selection. mousePress lets the base class handle the
 * click, writes m_selection back to the set and calls buildModel once there are rooms. A Ctrl
 * click instead opens one floor's labels and area weight, which the slotUpdate methods write
 * straight into the element. slotAccept builds the model again and emits the plane. Hole loops
 * left by a failed build block hovering and clicking.
 */
#include "Interaction/FloorPlanSelection.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Data/UserLabels.h"
#include "FloorPlans/FPAreas.h"
#include "FloorPlans/FloorModel3D.h"
#include "FloorPlans/FloorPlanGenerator.h"
#include "Geometry/MeshPlaneCut.h"
#include "Geometry/WatertightConvert.h"
#include "Interaction/ToolPanel.h"
#include "Interaction/ToolServices.h"
#include "PointCloud/ReferenceFrame.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>

namespace Xol {

namespace {

// Rooms and balconies are floors: surfaces facing up within this angle of the up axis.
constexpr double kFloorPlanSelectionMaxTiltDegrees = 5.0;
// Elements of this type can become rooms or balconies, and only after the tilt test; stair
// elements are matched by type alone, whatever their slope.
constexpr int kFloorPlanSelectionPlainType = 0;
// The status bar's code of the left mouse button.
constexpr int kFloorPlanSelectionLeftMouse = 1;
constexpr int kFloorPlanSelectionStairsType = 3;
// Indexed by the SelectionMode value, so the order must stay rooms, balcony, stairs as in the enum
// (0, 1, 2).
constexpr const char* kFloorPlanSelectionModeButtons[3] = {
    "button_floor_plan_select_room", "button_floor_plan_select_balcony", "button_floor_plan_select_stairs"};

// A std::set iterates in ascending order, so ids picked as 7, 2, 5 are passed on as 2, 5, 7.
std::vector<int> fps_ids(const std::set<int>& s)
{
    return std::vector<int>(s.begin(), s.end());
}

}  // namespace

FloorPlanSelection::FloorPlanSelection(const ViewState* viewState, SurfaceElementPicking* surfacePicker,
                                       ObjectPrimitiveColorPicking* scenePicker, SurfaceElementMap* elements,
                                       const ReferenceFrame* frame, ToolPanel* hud,
                                       FloorPlanSelectionWidgets* widgets)
    : PolygonProject(viewState, surfacePicker, scenePicker, elements, frame, hud, false), mp_widgets(widgets)
{
    if (mp_hud) {
        // The base's buttons go with the HUD reset; this tool has no average-plane button.
        mp_hud->resetHud();
        mp_hud->addButton("button_reset", this, [this] { slotReset(); });
        mp_hud->addButton("button_accept", this, [this] { slotAccept(); });
        for (int m = Rooms; m <= Stairs; ++m)
            mp_hud->addButton(kFloorPlanSelectionModeButtons[m], this,
                              [this, m] { setSelectionMode(SelectionMode(m)); });
        mp_hud->showHud();
    }
    // Filters the elements before the first mouse event and sets the checked state of the mode
    // buttons added above. It also reaches updateHelpText, which reads mp_widgets, so that member
    // is set in the initialiser list.
    setSelectionMode(Rooms);
    slotReset();
    if (mp_widgets) mp_widgets->setOnLabelsChanged(nullptr);
    updateHelpText();
}

FloorPlanSelection::~FloorPlanSelection()
{
    // The callbacks installed by mousePress capture this, and the widgets are not owned here, so
    // they must be disconnected before the tool is gone.
    if (mp_widgets) {
        mp_widgets->setOnLabelsChanged(nullptr);
        mp_widgets->setOnAreaWeightChanged(nullptr);
    }
    if (!mp_elements) return;
    // The mode filter has disabled the elements that did not fit; without this they would stay
    // disabled after the tool has ended.
    mp_elements->set_all_enabled(true);
    mp_elements->set_all_unpickable(false);
    mp_elements->set_all_state_bit1(false);
}

// Returns a reference because mousePress stores the new selection through it; with a copy the
// click would be lost.
std::set<int>& FloorPlanSelection::selected_surfaces_current_mode()
{
    switch (m_mode) {
    case Rooms:
        diag().out("selected_surfaces_current_mode: rooms " + std::to_string(m_rooms.size()));
        return m_rooms;
    case Balcony:
        diag().out("selected_surfaces_current_mode: balcony " + std::to_string(m_balcony.size()));
        return m_balcony;
    case Stairs:
        diag().out("selected_surfaces_current_mode: stairs " + std::to_string(m_stairs.size()));
        return m_stairs;
    }
    diag().err("ERROR: selected_surfaces_current_mode: undefined mode " + std::to_string(int(m_mode)));
    return m_rooms;
}

void FloorPlanSelection::setSelectionMode(SelectionMode mode)
{
    // Must be set before the lookup below, which goes by m_mode. The sets of the other modes are
    // left alone, so going from Rooms to Stairs and back shows the rooms again.
    m_mode = mode;
    diag().out("SelectionMode: " + std::to_string(int(mode)) +
               ". Sel surfaces: " + std::to_string(selected_surfaces_current_mode().size()));

    m_selectable.clear();
    if (mp_elements) {
        const Vec3d up = mp_frame ? mp_frame->axis(2) : Vec3d(0.0, 0.0, 1.0);
        for (const auto& [id, element] : mp_elements->elements()) {
            if (!element) continue;
            const int type = element->architectural_info.m_elementType;
            // Stays false for a type that does not fit the mode and for a floor whose plane fit
            // fails.
            bool selectable = false;
            if (mode == Stairs) {
                selectable = type == kFloorPlanSelectionStairsType;
            } else if (type == kFloorPlanSelectionPlainType) {
                Vec3d centroid, n;
                if (element->fit_plane(&centroid, &n)) {
                    // The dot product of two unit vectors can exceed 1 by rounding; acos would
                    // then give NaN, NaN < 5 is false, and a perfectly level floor would be
                    // refused. A product of 0.999 gives about 2.6 degrees and passes, 0.99 gives
                    // about 8.1 and fails, and a ceiling facing down gives 180 and fails.
                    const double angle = std::acos(std::clamp(n | up, -1.0, 1.0)) * 180.0 / M_PI;
                    selectable = angle < kFloorPlanSelectionMaxTiltDegrees;
                }
            }
            if (selectable) m_selectable.insert(id);
            element->set_enabled(selectable);
            element->set_unpickable(!selectable);
        }
    }

    if (mp_hud) {
        for (int m = Rooms; m <= Stairs; ++m) {
            mp_hud->setButtonVisible(kFloorPlanSelectionModeButtons[m], true);
            mp_hud->setButtonChecked(kFloorPlanSelectionModeButtons[m], m == int(mode));
        }
    }

    // Replaces the visible selection by the stored set of the new mode, so the highlight and the
    // hints below already describe that mode.
    m_selection = selected_surfaces_current_mode();
    applySelectionHighlight();
    emit signalChanged();
    emit signalSelectableChanged();
    updateHelpText();
}

int FloorPlanSelection::defaultAreaWeight(int id) const
{
    // Goes by membership in m_balcony, not by the current mode; an id that is in both the rooms
    // and the balcony set gets 50.
    return m_balcony.count(id) ? 50 : 100;
}

void FloorPlanSelection::reset()
{
    diag().out("FloorPlanSelection::reset");
    PolygonProject::reset();
    m_labelElement = -1;
    m_floorModel.reset();
    m_holeLoops.clear();
    m_acceptRefusal.clear();
    // Only the current mode's set is emptied: a reset in Stairs mode keeps the chosen rooms and
    // balconies.
    switch (m_mode) {
    case Rooms: m_rooms.clear(); break;
    case Balcony: m_balcony.clear(); break;
    case Stairs: m_stairs.clear(); break;
    }
    hideLabelWidgets();
}

void FloorPlanSelection::hideLabelWidgets()
{
    if (!mp_widgets) return;
    mp_widgets->setLabelsVisible(false);
    mp_widgets->setBaseConfigVisible(false);
}

void FloorPlanSelection::mouseMove(float x, float y)
{
    m_labelHover = -1;
    if (!m_holeLoops.empty()) {
        // Nothing is hovered while the holes are shown.
        if (m_hoveredElement != -1 && mp_elements) mp_elements->set_all_state_bit1(false);
        m_hoveredElement = -1;
        return;
    }
    // Runs before the label hover is taken, since that is a copy of m_hoveredElement as this move
    // leaves it.
    PolygonProject::mouseMove(x, y);
    if ((m_modifiers & ModControl) && m_mode != Stairs) m_labelHover = m_hoveredElement;
}

void FloorPlanSelection::modifiersChanged()
{
    // A user who points at the floor first and then holds Control means that floor.
    const int before = m_labelHover;
    m_labelHover = ((m_modifiers & ModControl) && m_mode != Stairs && m_holeLoops.empty()) ? m_hoveredElement : -1;
    if (m_labelHover != before) emit signalChanged();
}

std::vector<int> FloorPlanSelection::unnamedFloors() const
{
    std::vector<int> out;
    if (!mp_elements) return out;
    // A floor with no label counts as unnamed, and so does one with two. An id in both sets is
    // listed twice, which does not matter to the callers in this class, as they only ask whether
    // the list is empty.
    for (const std::set<int>* floors : {&m_rooms, &m_balcony})
        for (int id : *floors)
            if (const std::shared_ptr<SurfaceElement> element = mp_elements->get_element(id);
                element && element->label_hashes.size() != 1)
                out.push_back(id);
    return out;
}

void FloorPlanSelection::mousePress()
{
    // While outlines of holes are shown a click changes nothing; reset() empties the list and lets
    // clicks through again.
    if (!m_holeLoops.empty()) return;

    if ((m_modifiers & ModControl) && m_mode != Stairs) {
        if (m_labelHover == -1) return;
        // A second Ctrl click on the same floor closes its label widgets.
        if (m_labelHover == m_labelElement) {
            m_labelElement = -1;
            hideLabelWidgets();
            emit signalChanged();
            return;
        }
        m_labelElement = m_labelHover;
        if (mp_widgets) {
            const std::shared_ptr<SurfaceElement> element =
                mp_elements ? mp_elements->get_element(m_labelElement) : nullptr;
            mp_widgets->setLabelsVisible(true);
            // Disconnected while the values are loaded: m_labelElement already names the new
            // floor, so a notification now would make slotUpdateLabelSelection overwrite its
            // labels with a half-loaded list. The area weight below follows the same pattern.
            mp_widgets->setOnLabelsChanged(nullptr);
            if (element) mp_widgets->setCheckedLabels(element->label_hashes);
            mp_widgets->setOnLabelsChanged([this] { slotUpdateLabelSelection(); });
            mp_widgets->setBaseConfigVisible(true);
            mp_widgets->setOnAreaWeightChanged(nullptr);
            // The default comes first and stands unless the element has a weight of its own; -1
            // means it has none.
            mp_widgets->setAreaWeight(defaultAreaWeight(m_labelElement));
            if (element && element->architectural_info.custom_area_weight() != -1)
                mp_widgets->setAreaWeight(element->architectural_info.custom_area_weight());
            mp_widgets->setOnAreaWeightChanged([this] { slotUpdateFloorPlanBaseConfig(); });
        }
        updateHelpText();
        emit signalChanged();
        return;
    }

    // Copied before the base call changes m_selection; Stairs mode compares the two to find out
    // what the click did.
    const std::set<int> old = m_selection;
    const QPointer<FloorPlanSelection> alive(this);
    PolygonProject::mousePress();
    // A press with a defined plane accepts; the receiver may have ended the tool.
    if (!alive) return;
    m_labelElement = -1;
    hideLabelWidgets();
    // With a defined plane the press was an accept, and the reason slotAccept has just stored must
    // stay visible.
    if (m_planeState != Defined) m_acceptRefusal.clear();

    // A stair flight is selected or dropped as a whole. With 7 and 8 connected and {4} selected,
    // clicking 7 gives added {7}, grown to {7, 8}, and the selection {4, 7, 8}; clicking 8 then
    // gives removed {8}, grown to {7, 8}, and leaves {4}.
    if (m_mode == Stairs) {
        std::set<int> added, removed;
        std::set_difference(m_selection.begin(), m_selection.end(), old.begin(), old.end(),
                            std::inserter(added, added.end()));
        std::set_difference(old.begin(), old.end(), m_selection.begin(), m_selection.end(),
                            std::inserter(removed, removed.end()));
        diag().out("New selected: " + std::to_string(added.size()));
        diag().out("Un selected: " + std::to_string(removed.size()));
        if (!added.empty()) {
            expandStairGroups(added);
            m_selection.insert(added.begin(), added.end());
        } else {
            expandStairGroups(removed);
            for (int id : removed) m_selection.erase(id);
        }
        applySelectionHighlight();
    }

    std::set<int>& modeSet = selected_surfaces_current_mode();
    const std::set<int> snapshot = modeSet;
    modeSet = m_selection;

    // Balconies and stairs picked before there is a room are stored without a model check.
    if (!m_rooms.empty()) {
        if (buildModel(true)) {
            m_holeLoops.clear();
        } else if (m_holeLoops.empty() && !unnamedFloors().empty()) {
            // Only the names are missing: the click stands.
        } else {
            // The visible selection returns to the state before the click.
            m_selection = snapshot;
            applySelectionHighlight();
        }
    }
    updateHelpText();
    emit signalChanged();
}

std::shared_ptr<FloorModel3D> FloorPlanSelection::buildModel(bool withHoles)
{
    auto model = std::make_shared<FloorModel3D>(mp_elements);
    int code = 0;
    std::list<std::vector<int>> holes;
    // A null hole list means that the outlines already shown are left as they are, apart from the
    // unnamed-floor case below.
    if (init_full_model(*model, fps_ids(m_rooms), fps_ids(m_balcony), fps_ids(m_stairs), code,
                        withHoles ? &holes : nullptr))
        return model;
    // Floors without their room label are a step still to come, not an error: the
    // selection stands and the hints ask for the names.
    if (code == kFPOneNamePerFloorElement) {
        // mousePress takes an empty list together with unnamed floors as the sign that the click
        // may stand, so old outlines must go.
        m_holeLoops.clear();
        return nullptr;
    }
    if (withHoles) {
        m_holeLoops.clear();
        for (const std::vector<int>& hole : holes) {
            HoleLoop loop;
            loop.closed = true;
            // Holes come as half-edge indices of this model. Each valid one contributes the vertex
            // it points to, and indices outside the mesh are skipped.
            for (int h : hole) {
                const OpenMesh::HalfedgeHandle heh(h);
                if (h < 0 || size_t(h) >= model->n_halfedges()) continue;
                loop.add_point(Vec3f(model->point(model->to_vertex_handle(heh))));
            }
            const size_t n = loop.points.size();
            // The modulo adds the closing edge from the last point to the first: a 4 by 3
            // rectangle gives 4 + 3 + 4 + 3 = 14. A loop without points keeps 0.
            for (size_t k = 0; k < n; ++k) loop.perimeter += double((loop.points[(k + 1) % n] - loop.points[k]).norm());
            m_holeLoops.push_back(std::move(loop));
        }
        // Longest outline first; loops of equal length keep the order in which they were reported.
        std::stable_sort(m_holeLoops.begin(), m_holeLoops.end(),
                         [](const HoleLoop& a, const HoleLoop& b) { return a.perimeter > b.perimeter; });
    }
    showError(code);
    return nullptr;
}

// The texts are copied into the lambda and the application object is the context, so the queued
// dialog does not need this tool to exist any more. Without an application object it is shown at
// once.
void FloorPlanSelection::showError(int code)
{
    // Shown after the current event returns: never a modal loop inside the viewer's mouse
    // handler.
    const QString title = tr("Floorplan initialization error");
    const QString text = fp_integration_error_text(code);
    const auto show = [title, text] { dialog_provider().information(nullptr, title, text); };
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
    else
        show();
}

void FloorPlanSelection::slotAccept()
{
    // What is still missing, the first step first; the hints show it until it is done.
    m_acceptRefusal.clear();
    if (m_rooms.empty())
        m_acceptRefusal = tr("Nothing to accept yet: select the floors of the rooms first");
    else if (!unnamedFloors().empty())
        m_acceptRefusal = tr("Every selected floor needs one room label: hold Ctrl and click the floor to name it");
    else if (m_planeState != Defined)
        m_acceptRefusal = tr("Define the projection plane by selecting a construction plane (its \"Use\" button in the side panel)");
    if (m_acceptRefusal.isEmpty()) {
        // Stored before the signal, because the receiver fetches it through floorModel(). On
        // failure it becomes null, and the code falls through to refresh the hints.
        m_floorModel = buildModel(false);
        if (m_floorModel) {
            updateHelpText();
            // The receiver may end the tool.
            emit signalAcceptProjection(m_planePosition, m_planeNormal);
            return;
        }
    }
    updateHelpText();
    emit signalChanged();
}

// Works on the mesh of all stair elements, not just those in ids, since the neighbours to be added
// are not in ids yet. The early returns leave ids unchanged.
void FloorPlanSelection::expandStairGroups(std::set<int>& ids) const
{
    if (!mp_elements) return;
    std::set<int32_t> stairIds;
    for (const auto& [id, element] : mp_elements->elements())
        if (element && element->architectural_info.m_elementType == kFloorPlanSelectionStairsType)
            stairIds.insert(id);
    TriMeshd mesh;
    {
        WatertightConvert convert(mp_elements->elements(), mesh, false);
        if (!convert.convert(stairIds, 0.005)) {
            diag().err("Unable to update watertight mesh");
            return;
        }
    }
    OpenMesh::HPropHandleT<Vec3i> boundaryIds;
    if (!mesh.get_property_handle(boundaryIds, "HPropObjectBoundaryVertexIds")) return;
    std::vector<std::vector<int>> parts;
    get_connected_parts(mesh, parts);
    // The element a face came from is the first number stored on the face's half-edge.
    const auto faceElement = [&](int f) {
        return mesh.property(boundaryIds, mesh.halfedge_handle(OpenMesh::FaceHandle(f)))[0];
    };
    // Grown in a copy so that the test below sees only the ids passed in. With ids {7}, one part
    // made of 7 and 8 and another of 8 and 9, the result is {7, 8}; growing ids directly would add
    // 9 or not depending on the order of the parts.
    std::set<int> grown = ids;
    for (const std::vector<int>& part : parts) {
        const bool touched =
            std::any_of(part.begin(), part.end(), [&](int f) { return ids.count(faceElement(f)) > 0; });
        if (!touched) continue;
        for (int f : part) grown.insert(faceElement(f));
    }
    ids = std::move(grown);
}

void FloorPlanSelection::getLabelElementPolygons(std::vector<std::shared_ptr<Polygon3D>>& out) const
{
    out.clear();
    if (m_labelElement != -1) appendElementPolygons(m_labelElement, out);
}

FloorPlanComputeGuideline FloorPlanSelection::currentGuidelineConfig() const
{
    return mp_widgets ? mp_widgets->currentGuideline() : FloorPlanComputeGuideline();
}

void FloorPlanSelection::slotUpdateLabelSelection()
{
    const std::shared_ptr<SurfaceElement> element =
        (mp_elements && m_labelElement != -1) ? mp_elements->get_element(m_labelElement) : nullptr;
    if (!element || !mp_widgets) return;
    // Rebuilt from the check list, so an unchecked label disappears. The model is not rebuilt
    // here; the next selection click or accept does that.
    element->label_hashes.clear();
    for (const std::string& key : mp_widgets->checkedLabels()) update_tags(element->label_hashes, key, true);
    // A refusal for missing names stands only while names are missing.
    if (!m_acceptRefusal.isEmpty() && unnamedFloors().empty()) m_acceptRefusal.clear();
    updateHelpText();
    emit signalSurfaceElementsEdited();
}

void FloorPlanSelection::slotUpdateFloorPlanBaseConfig()
{
    const std::shared_ptr<SurfaceElement> element =
        (mp_elements && m_labelElement != -1) ? mp_elements->get_element(m_labelElement) : nullptr;
    if (!element || !mp_widgets) return;
    const int v = mp_widgets->areaWeight();
    // A weight equal to the default is stored as -1, so the element keeps following the default if
    // it later changes between room and balcony. For a balcony 50 becomes -1 and 80 stays 80; for
    // a room 50 is a custom weight.
    element->architectural_info.set_custom_area_weight(v == defaultAreaWeight(m_labelElement) ? -1 : v);
    emit signalSurfaceElementsEdited();
}

void FloorPlanSelection::updateHelpText()
{
    if (!mp_hud) return;
    std::vector<int> selected;
    getSelection(selected);
    mp_hud->removeHints();
    mp_hud->setButtonVisible("button_reset", !selected.empty() || m_planeState != NoPlane);
    for (const char* name : kFloorPlanSelectionModeButtons) mp_hud->setButtonVisible(name, true);
    if (mp_widgets) mp_widgets->setGuidelinesVisible(true);

    constexpr int left = kFloorPlanSelectionLeftMouse;
    // The order of the cases matters: holes hide the other steps because clicks are ignored while
    // they are shown, and an empty selection comes before the plane.
    if (!m_holeLoops.empty()) {
        mp_hud->addHint({tr("Locate holes and fix them using e.g. move and split operations")});
    } else if (selected.empty()) {
        mp_hud->addHint({.text = tr("Select one or multiple surface boundaries (pick again for un-select)"),
                         .mouseButton = left});
        mp_hud->addHint({.text = tr("Define the room label"), .modifier = 2, .mouseButton = left});
    } else if (m_planeState == Defined) {
        mp_hud->addHint({tr("Move the view behind the projection plane to re-define the top view (green arrow)")});
        mp_hud->addHint({.text = tr("Accept"), .mouseButton = left});
    } else {
        mp_hud->addHint({tr("Define the projection plane by selecting a construction plane")});
        mp_hud->addHint({.text = tr("Define the room label"), .modifier = 2, .mouseButton = left});
    }
    // Why Accept did nothing: in place of the step's own line without a key.
    if (m_holeLoops.empty() && !m_acceptRefusal.isEmpty()) mp_hud->addHint({QStringLiteral("(!) ") + m_acceptRefusal});
}

}  // namespace Xol
