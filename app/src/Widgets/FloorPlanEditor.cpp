// The floor-plan editor's plan, modes, HUD wiring, scene refresh, hints and undo list.
#include "Widgets/FloorPlanEditor.h"

#include "Data/DataObject.h"
#include "Data/UserLabelObject.h"
#include "FloorPlans/RectifierConstraints.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorModel2DSelection.h"
#include "FloorPlans/FloorPlanItems.h"
#include "FloorPlans/FloorPlanObject.h"
#include "Utils/ColorPalette.h"
#include "Widgets/HudWidget.h"
#include "Widgets/StatusBar.h"
#include "Utils/LogStream.h"
#include "Utils/Logger.h"

#include <QCoreApplication>
#include <QGraphicsScene>

#include <iostream>

namespace Xol {

namespace {

// The four model layers of the display flags: key, Rectification-mode item text and
// selection flag bit.
struct EditorModelLayer
{
    // The key serves twice: it finds the display flag in m_flagsByIndex, and it identifies the
    // layer's item in the HUD list.
    const char* key;
    const char* text;
    // Each layer has its own bit, so that updateSelectableModels can combine the checked layers in
    // one integer.
    int bit;
};
constexpr EditorModelLayer kEditorModelLayers[] = {
    {"0", QT_TRANSLATE_NOOP("FloorPlan", "Select layout"), 1},
    {"2", QT_TRANSLATE_NOOP("FloorPlan", "Select 1m area"), 2},
    {"3", QT_TRANSLATE_NOOP("FloorPlan", "Select 2m area"), 4},
    {"4", QT_TRANSLATE_NOOP("FloorPlan", "Select ceiling area"), 8},
};

// The hint texts of the rectify modes 1..5.
constexpr const char* kEditorRectifyHints[] = {
    QT_TRANSLATE_NOOP("Xol::FloorPlanEditor", "Constrain a point to a position or line"),
    QT_TRANSLATE_NOOP("Xol::FloorPlanEditor", "Select lines to make them follow one direction of a coordinate axis"),
    QT_TRANSLATE_NOOP("Xol::FloorPlanEditor", "Select lines to make them coincident to the first selected line"),
    QT_TRANSLATE_NOOP("Xol::FloorPlanEditor", "Select two lines to make them orthogonal to each other"),
    QT_TRANSLATE_NOOP("Xol::FloorPlanEditor", "Select lines of adjacent walls to make them parallel"),
};
// The context in these macros must equal the class name with its namespace, because showModeHint
// looks the texts up through tr().
constexpr const char* kEditorMeasurementHint =
    QT_TRANSLATE_NOOP("Xol::FloorPlanEditor", "Define line-to-point and point-to-point measurements");

// A missing item counts as unchecked. updateSelectableModels depends on this for layers that were
// not listed because their display flag is off.
bool editorItemChecked(const MultiSelectBoxItem* item)
{
    return item && item->mp_checkBox && item->mp_checkBox->checkState() == Qt::Checked;
}

}  // namespace

FloorPlanEditor::FloorPlanEditor(QWidget* parent) : GraphicsViewerWidget(parent)
{
    // Without a frame the view's viewport is the widget itself, so the positions the HUD over it
    // hands on are viewport positions.
    setFrameShape(QFrame::NoFrame);
}

// The body runs before the members are destroyed, so the merged model still exists while the
// pickers go. It reaches the plan through mp_dataObject, which must therefore still be alive here
// or have been released by clearDataObject.
FloorPlanEditor::~FloorPlanEditor()
{
    // The pickers of a shown plan point into the merged model, which goes with the editor.
    if (FloorPlan* plan = floorPlan()) {
        plan->m_measurementPicker.reset();
        plan->m_rectifyPicker.reset();
    }
}

// Null when nothing is shown or the shown object is not a FloorPlanObject; most methods here begin
// with this test.
FloorPlan* FloorPlanEditor::floorPlan() const
{
    auto* entry = dynamic_cast<FloorPlanObject*>(mp_dataObject);
    return entry ? entry->floor_plan() : nullptr;
}

const UserLabelMap* FloorPlanEditor::userLabelMap() const { return mp_userLabels ? &mp_userLabels->labels : nullptr; }

void FloorPlanEditor::markModified()
{
    if (mp_dataObject) mp_dataObject->modified = true;
}

// Gives the numbers of vertices and edges handed to the rectify picker. A point can be tied to a
// second point or to a line, hence 2 and 1; orthogonality takes exactly two lines, hence 0 and 2.
// Modes without an entry allow no picks.
void FloorPlanEditor::rectifyPickLimits(int mode, int& maxVertices, int& maxEdges)
{
    switch (mode) {
    case PointPosition: maxVertices = 2; maxEdges = 1; break;
    case Axes: maxVertices = 0; maxEdges = -1; break;
    case CoincidentLines: maxVertices = 0; maxEdges = -1; break;
    case Orthogonal: maxVertices = 0; maxEdges = 2; break;
    case Offset: maxVertices = 0; maxEdges = -1; break;
    default: maxVertices = 0; maxEdges = 0; break;
    }
}

// Returns null without a HUD or for a mode outside PointPosition to Offset. The loops that use the
// result unchecked have tested the HUD first and stay within that range, so a mode added to the
// range needs a button here.
HudPushButton* FloorPlanEditor::constraintButton(int mode) const
{
    if (!mp_hud) return nullptr;
    switch (mode) {
    case PointPosition: return mp_hud->button_constraint_point_position();
    case Axes: return mp_hud->button_constraint_axes();
    case CoincidentLines: return mp_hud->button_constraint_coincident_lines();
    case Orthogonal: return mp_hud->button_constraint_orthogonal();
    case Offset: return mp_hud->button_constraint_offset();
    default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Showing a plan

void FloorPlanEditor::setDataObject(HudWidget* hud, UserLabelObject* userLabels, DataObject* floorPlanObject)
{
    auto* entry = dynamic_cast<FloorPlanObject*>(floorPlanObject);
    FloorPlan* plan = entry ? entry->get_floor_plan() : nullptr;
    if (!plan || !plan->m_floorModel || !hud) return;
    // A previous plan lets go of the pickers on this editor's merged model.
    if (FloorPlan* previous = floorPlan(); previous && previous != plan) {
        previous->m_measurementPicker.reset();
        previous->m_rectifyPicker.reset();
        previous->clear_items();
    }
    // Snapshots hold vertex positions by index in the merged model of one plan, so they cannot
    // carry over to another. With the list empty there is also no rectification result waiting to
    // be stored.
    m_undoList.clear();
    m_newestStored = true;
    mp_dataObject = floorPlanObject;
    mp_userLabels = userLabels;
    mp_hud = hud;

    hud->reset();
    hud->button_reset();
    hud->button_accept();
    hud->button_configure();
    hud->button_measurements();
    hud->button_floor_plan_rectify();
    hud->multi_select_widget();
    hud->button_constraint_point_position();
    hud->button_constraint_axes();
    hud->button_constraint_coincident_lines();
    hud->button_constraint_orthogonal();
    hud->button_constraint_offset();
    hud->button_auto_rectification();
    hud->show_over_parent();

    // Just the three mode buttons are made visible here; setInteractionMode decides on the rest
    // for each mode.
    hud->button_configure()->set_visible(true);
    hud->button_measurements()->set_visible(true);
    hud->button_floor_plan_rectify()->set_visible(true);
    HudMultiSelectWidget* list = hud->multi_select_widget();
    list->set_header_visible(false);
    list->set_new_item_bar_visible(false);
    list->set_search_visible(false);

    // The scene is set before the mode, and mp_hud was set earlier because setInteractionMode
    // returns at once without it. That call refreshes without fitting, so the last one fits the
    // view to the sheet.
    set_scene(&plan->m_scene);
    setInteractionMode(Visualization);
    updateScene(true);
}

// Undoes setDataObject. The plan is released and the HUD signals are cut while both pointers are
// still set, because floorPlan() and the disconnects need them. Afterwards the null HUD pointer
// turns setInteractionMode and setRectifyMode into no-ops.
void FloorPlanEditor::clearDataObject()
{
    if (FloorPlan* plan = floorPlan()) {
        plan->m_measurementPicker.reset();
        plan->m_rectifyPicker.reset();
        plan->clear_items();
    }
    if (mp_hud) {
        disconnectModeButtons();
        for (const auto& c : m_rectifyConnections) disconnect(c);
        for (const auto& c : m_constraintConnections) disconnect(c);
        m_rectifyConnections.clear();
        m_constraintConnections.clear();
        // The null receiver removes every connection to this signal. That is needed because the
        // handler made for Visualization is not kept in a connection list.
        disconnect(mp_hud->multi_select_widget(), &MultiSelectBox::signalItemStateChanged, nullptr, nullptr);
    }
    m_selection.reset();
    mp_grabbedItem = nullptr;
    mp_grabbedMeasurement = nullptr;
    m_transformState.reset();
    mp_dataObject = nullptr;
    mp_userLabels = nullptr;
    mp_hud = nullptr;
    set_scene(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Modes

void FloorPlanEditor::connectModeButtons()
{
    // The checked value is ignored on purpose of the handler's effect: clicking the button of the
    // active mode unchecks it, and entering the same mode again checks it once more.
    m_modeConnections.push_back(
        connect(mp_hud->button_configure(), &QAbstractButton::toggled, this, [this] { setInteractionMode(Visualization); }));
    m_modeConnections.push_back(
        connect(mp_hud->button_measurements(), &QAbstractButton::toggled, this, [this] { setInteractionMode(Measurement); }));
    // The Rectify button toggles: checked it shows the rectification, unchecked the drawing of
    // the mode it was entered from.
    m_modeConnections.push_back(connect(mp_hud->button_floor_plan_rectify(), &QAbstractButton::toggled, this,
                                        [this](bool checked) {
                                            // An unchecking click while another mode is active
                                            // still enters Rectification; only unchecking within
                                            // Rectification leads back.
                                            if (checked || m_interactionMode != Rectification) {
                                                setInteractionMode(Rectification);
                                                return;
                                            }
                                            LOG_INFO("Floor-plan editor: rectification closed, back to mode {}",
                                                     m_modeBeforeRectification);
                                            setInteractionMode(m_modeBeforeRectification);
                                        }));
}

// Needed before setChecked is called on the mode buttons from code, as a changed state emits
// toggled and would start another mode switch.
void FloorPlanEditor::disconnectModeButtons()
{
    for (const auto& c : m_modeConnections) disconnect(c);
    m_modeConnections.clear();
}

// The reset button shows only while the plan has user constraints, so this is called after they
// change. The automatic button is shown without a test, which is why setInteractionMode hides it
// when a mode starts and only the rectification path comes here.
void FloorPlanEditor::updateRectifyButtons()
{
    if (!mp_hud) return;
    FloorPlan* plan = floorPlan();
    mp_hud->button_reset()->set_visible(plan && !plan->m_userConstraints.empty());
    mp_hud->button_auto_rectification()->set_visible(true);
}

// Switches in a fixed order: drop pickers and selection, hide the mode's controls, cut the
// signals, rebuild the merged model, fill in the new mode, then set the buttons and reconnect
// them. Calling it with the current mode is allowed and starts that mode afresh.
void FloorPlanEditor::setInteractionMode(int mode)
{
    if (!mp_hud) return;
    LOG_DEBUG_STREAM("setInteractionMode: " << mode << std::endl);
    // Recorded only on entry from another mode; entering Rectification again must not overwrite
    // it. Going from Measurement to Rectification and unchecking the button thus returns to
    // Measurement.
    if (mode == Rectification && m_interactionMode != Rectification)
        m_modeBeforeRectification = m_interactionMode == Measurement ? Measurement : Visualization;
    m_interactionMode = mode;

    m_selection.reset();
    FloorPlan* plan = floorPlan();
    if (plan) {
        // The pickers and the selection refer to m_mergedModel, so they are dropped before it is
        // rebuilt below.
        plan->m_measurementPicker.reset();
        plan->m_rectifyPicker.reset();
    }

    HudWidget& hud = *mp_hud;
    HudMultiSelectWidget* list = hud.multi_select_widget();
    list->set_visible(false);
    m_rectifyMode = None;
    for (int m = PointPosition; m <= Offset; ++m) constraintButton(m)->set_visible(false);
    hud.button_reset()->set_visible(false);
    hud.button_accept()->set_visible(false);
    hud.button_auto_rectification()->set_visible(false);

    disconnectModeButtons();
    for (const auto& c : m_rectifyConnections) disconnect(c);
    m_rectifyConnections.clear();
    // Cut before the list is cleared and refilled, so that the previous mode's handler cannot run
    // on a half-filled list.
    disconnect(list, &MultiSelectBox::signalItemStateChanged, nullptr, nullptr);

    if (plan) plan->m_floorModel->build_merged_model(m_mergedModel);

    list->set_shaded(false);
    list->clear_items();

    if (plan && mode == Measurement) {
        plan->m_measurementPicker = std::make_shared<FloorPlan::MeasurementPickItems>(&m_mergedModel);
        m_selection = std::make_shared<FloorModel2DSelection>(&m_mergedModel);
        m_selection->select(*plan->m_floorModel, FloorModel2DSelection::Layout,
                            FloorModel2DSelection::Vertices | FloorModel2DSelection::Edges);
    } else if (plan && mode == Rectification) {
        // Only layers whose display flag exists and is on are offered, and they start out checked.
        for (const EditorModelLayer& layer : kEditorModelLayers) {
            const auto flag = plan->m_planSettings.m_flagsByIndex.find(layer.key);
            if (flag == plan->m_planSettings.m_flagsByIndex.end() || !plan->m_planSettings.flag(*flag->second))
                continue;
            list->add_item({QCoreApplication::translate("FloorPlan", layer.text), QString::fromLatin1(layer.key)},
                           Qt::Checked);
        }
        list->set_title(QCoreApplication::translate("FloorPlan", "Selection"));
        list->set_visible(true);
        for (int m = PointPosition; m <= Offset; ++m) constraintButton(m)->set_visible(true);
        // Comes after the list is filled, because it ends up in updateSelectableModels, which
        // reads the checked items.
        setRectifyMode(PointPosition);
        m_rectifyConnections.push_back(
            connect(hud.button_accept(), &QAbstractButton::clicked, this, [this] { acceptSelection(); }));
        m_rectifyConnections.push_back(
            connect(hud.button_reset(), &QAbstractButton::clicked, this, [this] { resetRectification(); }));
        m_rectifyConnections.push_back(
            connect(hud.button_auto_rectification(), &QAbstractButton::clicked, this, [this] { autoRectify(); }));
        m_rectifyConnections.push_back(
            connect(list, &MultiSelectBox::signalItemStateChanged, this, [this] { updateSelectableModels(); }));
        updateRectifyButtons();
    } else if (plan && mode == Visualization) {
        // The item key is the flag's index as text. updateScene finds the item by that same key
        // and copies its state back into the flag, so both places must use one numbering.
        for (int i = 0; i < int(plan->m_planSettings.m_flags.size()); ++i) {
            const FloorPlanSettings::DisplayFlag& flag = plan->m_planSettings.m_flags[std::size_t(i)];
            // Shown in the current language; the key stays the untranslated text.
            list->add_item({QCoreApplication::translate("FloorPlan", flag.key.c_str()), QString::number(i)},
                           plan->m_planSettings.flag(flag) ? Qt::Checked : Qt::Unchecked);
        }
        list->set_title(QCoreApplication::translate("FloorPlan", "Visualization"));
        list->set_visible(true);
        connect(list, &MultiSelectBox::signalItemStateChanged, this, [this] { updateScene(false); });
    }

    // The buttons are set to match the mode while their handlers are disconnected, and
    // connectModeButtons follows only then. The other order would call this method again from
    // within itself.
    hud.button_measurements()->setChecked(mode == Measurement);
    hud.button_floor_plan_rectify()->setChecked(mode == Rectification);
    hud.button_configure()->setChecked(mode == Visualization);
    connectModeButtons();

    // In Visualization this reads the flags back from the list, so the list has to be complete by
    // now.
    updateScene(false);
    showModeHint();
    LOG_DEBUG_STREAM("Interaction Mode: " << mode << std::endl);
}

// Starts a constraint kind with a new picker and an empty pick. It is also called with the current
// mode after a rectification or an undo step, to discard the old pick. A mode outside
// PointPosition to Offset leaves no picker.
void FloorPlanEditor::setRectifyMode(int mode)
{
    if (!mp_hud) return;
    LOG_DEBUG_STREAM("setRectifyMode: " << mode << std::endl);
    m_rectifyMode = mode;

    for (const auto& c : m_constraintConnections) disconnect(c);
    m_constraintConnections.clear();

    FloorPlan* plan = floorPlan();
    if (plan) plan->m_rectifyPicker.reset();
    m_selection.reset();
    // Hidden again because the picks it would confirm have just been dropped.
    mp_hud->button_accept()->set_visible(false);

    if (plan && mode >= PointPosition && mode <= Offset) {
        int maxVertices = 0, maxEdges = 0;
        rectifyPickLimits(mode, maxVertices, maxEdges);
        plan->m_rectifyPicker = std::make_shared<FloorPlan::RectifyPickItems>(&m_mergedModel, maxVertices, maxEdges);
        plan->m_rectifyPicker->set_display(true, true);
    }

    updateSelectableModels();

    for (int m = PointPosition; m <= Offset; ++m) {
        HudPushButton* button = constraintButton(m);
        // All constraint handlers were disconnected above, so setting the state here does not call
        // back. Each button is connected after its own state is set, and its handler ignores the
        // checked value, so clicking the active one selects it again.
        button->setChecked(m == mode);
        m_constraintConnections.push_back(
            connect(button, &QAbstractButton::toggled, this, [this, m] { setRectifyMode(m); }));
    }
    updateRectifyButtons();
    showModeHint();
}

// Rebuilds the selection from the checked layers. With the 1m and ceiling areas checked the flags
// are 2 | 8 = 10. It does nothing outside Rectification, and with no rectify mode set it leaves
// the selection as it is.
void FloorPlanEditor::updateSelectableModels()
{
    if (!mp_hud || m_interactionMode != Rectification) return;
    FloorPlan* plan = floorPlan();
    if (!plan) return;
    HudMultiSelectWidget* list = mp_hud->multi_select_widget();
    int flags = 0;
    for (const EditorModelLayer& layer : kEditorModelLayers)
        if (editorItemChecked(list->find_item(QString::fromLatin1(layer.key)))) flags |= layer.bit;
    plan->hide_non_contour_elements(m_mergedModel);
    LOG_DEBUG_STREAM("Selectable models: " << flags << std::endl);
    if (m_rectifyMode == PointPosition) {
        m_selection = std::make_shared<FloorModel2DSelection>(&m_mergedModel);
        // Vertices are selectable only for a point constraint; the other kinds work on lines, in
        // line with the vertex limit of 0 from rectifyPickLimits.
        m_selection->select(*plan->m_floorModel, flags, FloorModel2DSelection::Vertices | FloorModel2DSelection::Edges);
    } else if (m_rectifyMode >= Axes && m_rectifyMode <= Offset) {
        m_selection = std::make_shared<FloorModel2DSelection>(&m_mergedModel);
        m_selection->select(*plan->m_floorModel, flags, FloorModel2DSelection::Edges);
    }
}

// ---------------------------------------------------------------------------------------------
// Scene

void FloorPlanEditor::updateScene(bool fit)
{
    LOG_DEBUG_STREAM("updateScene" << std::endl);
    FloorPlan* plan = floorPlan();
    if (!plan) return;
    ++m_sceneUpdates;
    if (m_interactionMode == Visualization) {
        if (mp_hud) {
            const HudMultiSelectWidget* list = mp_hud->multi_select_widget();
            for (int i = 0; i < int(plan->m_planSettings.m_flags.size()); ++i) {
                const MultiSelectBoxItem* item = list->find_item(QString::number(i));
                if (item) plan->m_planSettings.set_flag(plan->m_planSettings.m_flags[std::size_t(i)], editorItemChecked(item));
            }
        }
        plan->updateMeasurementItems(userLabelMap(), true);
    } else if (m_interactionMode == Measurement) {
        plan->updateMeasurementItems(userLabelMap(), true);
    } else if (m_interactionMode == Rectification) {
        plan->update_layout();
    }
    // The rectification drawing is white: it is shown on the palette's dark grey, the sheet on
    // white.
    const Vec3uc dark = ColorPalette::instance().m_fixedColors[3];
    setBackgroundBrush(m_interactionMode == Rectification ? QColor(dark[0], dark[1], dark[2]) : QColor(Qt::white));
    if (fit) {
        const QRectF r = plan->m_scene.sceneRect();
        // The margin is half the sheet's width on all four sides. A sheet 400 wide and 300 high
        // gets a scene rectangle of 800 by 700, which leaves room to scroll past its edges, while
        // the view is fitted to the sheet alone.
        const double m = float(r.width() / 2);
        setSceneRect(r.adjusted(-m, -m, m, m));
        centerOn(r.center());
        fitInView(r, Qt::KeepAspectRatio);
    }
    markModified();
}

void FloorPlanEditor::showModeHint()
{
    if (!mp_hud) return;
    StatusBar* bar = mp_hud->statusBar();
    if (!bar) return;
    // The old hint goes first, so Visualization, which has no text, ends with none.
    bar->remove_infos(false);
    QString text;
    if (m_interactionMode == Measurement)
        text = tr(kEditorMeasurementHint);
    else if (m_interactionMode == Rectification && m_rectifyMode >= PointPosition && m_rectifyMode <= Offset)
        text = tr(kEditorRectifyHints[m_rectifyMode - 1]);
    if (!text.isEmpty()) bar->add_info(StatusBar::Info(text, 0, 1, QString(), 1), 0);
}

// ---------------------------------------------------------------------------------------------
// Undo list

void FloorPlanEditor::push_state()
{
    LOG_DEBUG_STREAM("push_state" << std::endl);
    FloorPlan* plan = floorPlan();
    if (!plan) return;
    auto snapshot = std::make_shared<DataSnapshot>();
    plan->copy_user_constraints(snapshot->constraints);
    const auto rectified = m_mergedModel.rectified_handle();
    snapshot->rectifiedPositions.reserve(m_mergedModel.n_vertices());
    // By index over every vertex (a deleted one included), so index i is always vertex i.
    if (rectified.is_valid())
        for (int i = 0; i < int(m_mergedModel.n_vertices()); ++i)
            snapshot->rectifiedPositions.push_back(m_mergedModel.property(rectified, OpenMesh::VertexHandle(i)));
    m_undoList.push(snapshot);
}

// After one applyConstraints the list holds the state before it and m_newestStored is false. The
// first undo therefore pushes the state after it and then steps back to the one before. Further
// steps skip the push, as the flag is true again.
bool FloorPlanEditor::undo()
{
    // The newest rectification is stored before stepping back from it, so redo returns to it.
    if (!m_newestStored && floorPlan() && m_undoList.current_index() + 1 == int64_t(m_undoList.size())) {
        push_state();
        m_newestStored = true;
    }
    return restoreState(m_undoList.undo());
}

bool FloorPlanEditor::redo() { return restoreState(m_undoList.redo()); }

// Puts a snapshot into the plan, the merged model and the source meshes. Returns false and changes
// nothing without a snapshot or plan, or outside Rectification.
bool FloorPlanEditor::restoreState(const std::shared_ptr<DataSnapshot>& snapshot)
{
    FloorPlan* plan = floorPlan();
    if (!snapshot || !plan || m_interactionMode != Rectification) return false;
    LOG_DEBUG_STREAM("Restoring constraints: " << snapshot->constraints.size() << std::endl);
    plan->clear_user_constraints();
    for (const auto& constraint : snapshot->constraints)
        if (constraint) plan->add_user_constraint(constraint->clone());

    FloorModel2D& model = *plan->m_floorModel;
    const auto rectified = m_mergedModel.rectified_handle();
    // Positions belong to vertices by index alone, so they are used only if the vertex counts
    // agree; the merged model may have been rebuilt since the snapshot was taken.
    if (rectified.is_valid() && snapshot->rectifiedPositions.size() == m_mergedModel.n_vertices()) {
        for (int i = 0; i < int(m_mergedModel.n_vertices()); ++i) {
            const OpenMesh::VertexHandle vh(i);
            const Vec3d& p = snapshot->rectifiedPositions[std::size_t(i)];
            m_mergedModel.property(rectified, vh) = p;
            const FPMergedModel::Link& link = m_mergedModel.vertex_link(vh);
            RectifyableMesh* source = model.getMesh(link);
            // Merged vertices whose link does not lead to an existing vertex of a source mesh keep
            // the position in the merged model only.
            if (!source || link.index < 0 || link.index >= int(source->n_vertices())) continue;
            const auto sourceRectified = source->rectified_handle();
            if (sourceRectified.is_valid()) source->property(sourceRectified, OpenMesh::VertexHandle(link.index)) = p;
        }
    } else {
        LOG_WARNING_STREAM("Restoring positions skipped: " << snapshot->rectifiedPositions.size() << " stored for "
                  << m_mergedModel.n_vertices() << " vertices" << std::endl);
    }
    // A reset leaves the model showing its measured positions; a state with constraints is a
    // rectified one and shows as such.
    model.set_use_rectified_positions(model.use_rectified_positions() || !snapshot->constraints.empty());
    model.pull_merged_positions(m_mergedModel);
    markModified();
    updateScene(false);
    // Entering the same rectify mode again replaces picker and selection, so picks made before the
    // step are not carried into the restored state.
    setRectifyMode(m_rectifyMode);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Rectification

void FloorPlanEditor::rectify(int maxIterations)
{
    if (!floorPlan()) return;
    push_state();
    runRectification(maxIterations);
}

// Does the work without storing a state, so each caller must call push_state first, at the moment
// its undo should return to. Clearing m_newestStored tells undo that the result is not on the list
// yet.
void FloorPlanEditor::runRectification(int maxIterations)
{
    FloorPlan* plan = floorPlan();
    if (!plan) return;
    plan->rectify(m_mergedModel, maxIterations);
    m_newestStored = false;
    markModified();
    updateScene(false);
    updateRectifyButtons();
}

// Copies the unrectified position over the rectified one in the source meshes, vertex by vertex
// through the links, and then lets the merged model follow. Vertices without a usable link or
// without both properties are skipped.
void FloorPlanEditor::resetRectification()
{
    FloorPlan* plan = floorPlan();
    if (!plan || m_interactionMode != Rectification) return;
    // The state with its constraints is stored before they go, so undo brings them back.
    push_state();
    plan->clear_user_constraints();
    FloorModel2D& model = *plan->m_floorModel;
    for (auto vh : m_mergedModel.vertices()) {
        const FPMergedModel::Link& link = m_mergedModel.vertex_link(vh);
        RectifyableMesh* source = model.getMesh(link);
        if (!source || link.index < 0 || link.index >= int(source->n_vertices())) continue;
        const auto unrectified = source->unrectified_handle();
        const auto rectified = source->rectified_handle();
        if (!unrectified.is_valid() || !rectified.is_valid()) continue;
        const OpenMesh::VertexHandle v(link.index);
        source->property(rectified, v) = source->property(unrectified, v);
    }
    model.pull_merged_positions(m_mergedModel);
    // The limit of 0 iterations goes with the constraints having been cleared. The call also marks
    // the result as not stored, redraws, and updates the reset button, which shows only while
    // constraints exist.
    runRectification(0);
    setRectifyMode(m_rectifyMode);
}

// Adds the constraints to those already in the plan and rectifies. An empty list returns false
// before push_state, so it leaves no undo step that changes nothing. The constraints are handed
// over as they are, not cloned, so the caller's list and the plan may refer to the same objects.
bool FloorPlanEditor::applyConstraints(const FloorPlanRectifier::ConstraintList& constraints, int maxIterations)
{
    FloorPlan* plan = floorPlan();
    if (!plan || constraints.empty()) return false;
    // The state before the action, its constraints not yet added, is what undo returns to.
    push_state();
    for (const auto& constraint : constraints) plan->add_user_constraint(constraint);
    runRectification(maxIterations);
    setRectifyMode(m_rectifyMode);
    return true;
}

}  // namespace Xol
