// Showing data objects from the data tree (a flight to a mesh, the image-plane view onto a
// sketch, the floor-plan editor) and enabling the window's actions as the project allows.
#include "Control/State.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/MeasurementsObject.h"
#include "Data/MeshObjects.h"
#include "Data/ScenePointObject.h"
#include "Data/Sketch2D.h"
#include "Data/SurfaceElementObject.h"
#include "Data/UserLabelObject.h"
#include "Interaction/CameraController.h"
#include "Interaction/CameraModifierImagePlane.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/SceneObserver.h"
#include "Interaction/ToolServices.h"
#include "OpenGL/MeshRenderObject.h"
#include "RenderObjects/ModelRenderObjects.h"
#include "RenderObjects/SketchRenderObjects.h"
#include "Sketch/Sketch2DObject.h"
#include "Utils/ColorPalette.h"
#include "Utils/Logger.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/AppRenderObjects.h"
#include "Widgets/HudElements.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QIdControls.h"
#include "Widgets/StatusBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

#include <cmath>

namespace Xol {

namespace {

// Every action of the menu and its sub-menus, separators skipped.
void stateEnableMenuActions(QMenu* menu, bool enabled)
{
    // The callers pass the result of a menu lookup straight in, so a menu that was not found is
    // skipped here.
    if (!menu) return;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        // Only the leaf actions are switched. The action that opens a sub-menu keeps its own
        // state, so the sub-menu can still be opened while its entries are greyed out.
        if (QMenu* sub = action->menu())
            stateEnableMenuActions(sub, enabled);
        else
            action->setEnabled(enabled);
    }
}

}  // namespace

// Shows the entry at index _id, or goes back to idle when _val is false. Whatever was active is
// ended first. Meshes and sketches are shown in two steps: this slot prepares the render object
// and starts the camera switch, and completeShowMesh or completeShowSketch finishes when
// signalCameraSwitchComplete arrives. Floor plans need no flight and are handled here entirely.
void State::slotShowDataObject(bool _val, int _id)
{
    if (!mp_mainWindow) return;
    StateHost& host = *mp_mainWindow;
    CameraController* camera = host.cameraController();
    // While a camera flight runs the request is dropped, whether it asks to show or to hide, and
    // nothing has been changed yet.
    if (camera && camera->animator().inProgress()) return;
    diag().out("slotShowDataObject: " + std::to_string(_id) + ", " + (_val ? "1" : "0"));
    if (!_val) {
        setIdle(true);
        return;
    }
    DataObjects& objects = AppData::instance().data_objects;
    DataObject* o = objects.at(_id);
    setIdleInternal();
    if (!o) {
        // Only a row of the tree asks, with its own index; anything else stays idle.
        LOG_WARNING("slotShowDataObject: no data object at {}", _id);
        return;
    }
    LOG_INFO("State: Show Data Object {}", _id);
    HudWidget* hud = host.hud();
    // Start from an empty HUD; the branches below bring back only the widgets their kind of entry
    // needs.
    if (hud) hud->disable_all();
    const int type = o->type();
    objects.setActiveDataObject(type, o->hash_id(), type == MeshObjectType);
    // The mesh upload below needs a current GL context, so this has to come before it.
    host.makeContextCurrent();
    AppRenderObjects* shown = host.renderObjects();

    // A mesh or textured mesh: uploaded, shown, and the camera back in the orbit view.
    const auto showMesh = [&](auto* drawable, auto slot, bool textured) {
        // Without a drawable no flight starts and m_idle is not cleared, although the entry has
        // already been made the active one.
        if (!drawable) {
            LOG_ERROR("The mesh of entry {} could not be loaded", _id);
            return;
        }
        drawable->upload_render_object();
        // slot is a pointer to member, so the one lambda fills either mp_shownTexturedMesh or
        // mp_shownMesh.
        if (shown) shown->*slot = drawable;
        // Disconnects every receiver of this signal, so a completion step bound to an earlier
        // entry's id cannot run at the end of this flight.
        disconnect(this, &State::signalCameraSwitchComplete, nullptr, nullptr);
        // Connected before switchCamera is called, so the completion is caught even if the switch
        // ends at once.
        connect(this, &State::signalCameraSwitchComplete, this, [this, _id, textured] { completeShowMesh(_id, textured); });
        if (camera) switchCamera(camera->orbitPointer());
        m_idle = false;
    };
    if (auto* textured = dynamic_cast<TexturedMeshObject*>(o))
        showMesh(textured->get_drawable(), &AppRenderObjects::mp_shownTexturedMesh, true);
    if (auto* mesh = dynamic_cast<MeshObject*>(o)) showMesh(mesh->get_drawable(), &AppRenderObjects::mp_shownMesh, false);
    if (auto* entry = dynamic_cast<Sketch2DObject*>(o)) {
        Sketch2D* sketch = entry->get_sketch();
        if (sketch) {
            QObject* window = host.hostObject();
            if (StatusBar* bar = host.statusBar()) {
                bar->remove_infos(false);
                // The two numbers are the modifier and the mouse code, in the same order as in the
                // orbit hints of slotUpdateButtonEnable. Both hints use mouse code 4 and differ
                // only in the modifier, 0 or 1.
                bar->add_info(StatusBar::Info(tr("Move sideways"), 0, 4), -1);
                bar->add_info(StatusBar::Info(tr("Move forward"), 1, 4), -1);
            }
            // The cast gives null when the sketch has no render object of this type, and then the
            // slot is emptied rather than left on the previous sketch.
            if (shown) shown->mp_shownSketch = dynamic_cast<Sketch2DROS*>(sketch->render_object());
            auto plane = std::make_shared<CameraModifierImagePlane>(camera ? camera->observer().viewState() : nullptr);
            double minU = 0.0, minV = 0.0, maxU = 0.0, maxV = 0.0;
            sketch->compute_bounding_box(minU, minV, maxU, maxV);
            const Vec3d origin(sketch->origin), xAxis(sketch->x_axis), yAxis(sketch->y_axis);
            // Turns the sketch's 2-D bounds into a corner and two edge vectors in space. With U
            // from -2 to 6 and V from 1 to 4, the corner is origin - 2 * xAxis + 1 * yAxis and the
            // edges are 8 * xAxis and 3 * yAxis.
            plane->fitImage(origin + xAxis * minU + yAxis * minV, xAxis * (maxU - minU), yAxis * (maxV - minV), origin);
            if (auto* labels = dynamic_cast<UserLabelObject*>(objects.active_user_labels); labels && hud) {
                HudMultiSelectWidget* list = hud->user_labels_widget();
                hud->update_user_labels(labels->labels);
                list->set_visible(true);
                list->set_checked(sketch->height_level_hashes);
                list->set_new_item_bar_visible(false);
                // The slot needs the entry's id, which the lambda carries along. With window as
                // the context object, the connection ends when the window is destroyed.
                connect(list, &MultiSelectBox::signalItemStateChanged, window,
                        [window, _id] { QMetaObject::invokeMethod(window, "slotUpdateHeightLevels", Q_ARG(int, _id)); });
                // Called once by hand, so the height levels match the ticks just set without
                // waiting for the user to change one.
                QMetaObject::invokeMethod(window, "slotUpdateHeightLevels", Q_ARG(int, _id));
            }
            if (!sketch->density_points.empty() && hud) {
                HudFilterWidget* filter = hud->density_point_filter_widget();
                filter->set_visible(true);
                // The slider is logarithmic, which gives low thresholds finer steps: a threshold
                // of 0 gives 0, 10 gives 48 (20 * ln 11 = 47.96) and 100 gives 92.
                filter->set_value(int(std::lround(20.0 * std::log(1.0 + double(sketch->density_threshold)))));
                connect(filter, &HudFilterWidget::sliderChanged, window, [window, _id] {
                    QMetaObject::invokeMethod(window, "slotDensityPointsThresholdChanged", Q_ARG(int, _id));
                });
                // The threshold is applied on each slider change, but the project is saved only on
                // release, so a drag does not save at every step.
                link(filter, SIGNAL(sliderReleased()), window, SLOT(slotSaveProject()));
                QMetaObject::invokeMethod(window, "slotDensityPointsThresholdChanged", Q_ARG(int, _id));
            }
            disconnect(this, &State::signalCameraSwitchComplete, nullptr, nullptr);
            connect(this, &State::signalCameraSwitchComplete, this, [this, _id] { completeShowSketch(_id); });
            switchCamera(plane);
            if (hud) hud->show_over_parent();
            m_idle = false;
        } else {
            LOG_ERROR("The sketch of entry {} could not be loaded", _id);
        }
    }
    if (type == FloorPlanObjectType) {
        auto* labels = dynamic_cast<UserLabelObject*>(objects.active_user_labels);
        // The editor is asked for only when a label set is active. If there is none, or the host
        // returns false as its default does, m_idle is not cleared.
        if (labels && host.showFloorPlanEditor(o)) {
            if (hud) {
                hud->update_user_labels(labels->labels);
                hud->user_labels_widget()->set_new_item_bar_visible(false);
            }
            m_idle = false;
        }
        // Runs after m_idle has been settled: with the editor open, the update below leaves the
        // status bar hints and the HUD buttons alone.
        slotUpdateButtonEnable();
    }
}

// Second step of showing a mesh, run when the camera switch is complete. The entry is looked up
// again by id instead of keeping a pointer across the flight; if it or its drawable is gone, the
// method returns without touching the view.
void State::completeShowMesh(int id, bool textured)
{
    if (!mp_mainWindow) return;
    AppRenderObjects* shown = mp_mainWindow->renderObjects();
    DataObject* o = AppData::instance().data_objects.at(id);
    if (textured) {
        auto* entry = dynamic_cast<TexturedMeshObject*>(o);
        TexturedMeshDrawable* drawable = entry ? entry->drawable() : nullptr;
        if (!drawable) return;
        if (shown) shown->mp_shownTexturedMesh = drawable;
        mp_mainWindow->setViewModeCode(1);
        showActiveModel(false);
        // A coloured mesh is opaque, a distance mesh lets the scene show through a little.
        if (auto* set = dynamic_cast<TexturedMeshROS*>(drawable->render_object());
            set && (entry->render_as == 0 || entry->render_as == 1)) {
            const float alpha = entry->render_as == 1 ? 1.0f : 0.87f;
            for (const auto& part : set->m_parts)
                if (part) part->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, alpha);
        }
    } else {
        auto* entry = dynamic_cast<MeshObject*>(o);
        MeshDrawable* drawable = entry ? entry->drawable() : nullptr;
        if (!drawable) return;
        if (shown) shown->mp_shownMesh = drawable;
        showActiveModel(false);
        if (auto* set = dynamic_cast<MeshROS*>(drawable->render_object()); set && set->mp_mesh) {
            // Palette channels are bytes and the base colour takes floats from 0 to 1, so 51
            // becomes 0.2 and 255 becomes 1.0. The alpha of 0.7 keeps the mesh translucent.
            const Vec3uc c = ColorPalette::instance().m_fixedColors[8];
            set->mp_mesh->m_baseColor = Vec4f(float(c[0]) / 255.0f, float(c[1]) / 255.0f, float(c[2]) / 255.0f, 0.7f);
        }
    }
    if (mp_viewer) QMetaObject::invokeMethod(mp_viewer, "slotRedrawAll");
    repaint();
}

// Second step of showing a sketch. The sketch presentation is set only now, so the flight itself
// still runs in the previous view mode.
void State::completeShowSketch(int id)
{
    if (!mp_mainWindow) return;
    auto* entry = dynamic_cast<Sketch2DObject*>(AppData::instance().data_objects.at(id));
    Sketch2D* sketch = entry ? entry->sketch() : nullptr;
    if (!sketch) return;
    if (AppRenderObjects* shown = mp_mainWindow->renderObjects())
        shown->mp_shownSketch = dynamic_cast<Sketch2DROS*>(sketch->render_object());
    showActiveModel(false);
    mp_mainWindow->setSketchViewMode();
    // The view cube and the coordinate system stay off until other code turns them on again.
    mp_mainWindow->setViewCubeEnabled(false);
    mp_mainWindow->setShowCoordinateSystem(false);
    if (mp_viewer) QMetaObject::invokeMethod(mp_viewer, "slotRedrawAll");
    repaint();
}

// Works out the enabled state from scratch on each call: first everything it manages is switched
// off, then each group is switched on again if its data is there. The order matters, since a later
// step may only add to what an earlier one left, and the export menu at the end reads the result.
void State::slotUpdateButtonEnable()
{
    if (!mp_mainWindow) return;
    StateHost& host = *mp_mainWindow;
    DataObjects& objects = AppData::instance().data_objects;
    // Any active object may be missing. The casts then give null and the flags below become false,
    // so an empty project needs no special case.
    auto* cloud = dynamic_cast<CloudObject*>(objects.active_cloud);
    DrawableSplatData* splats = cloud ? cloud->splat_data() : nullptr;
    auto* surfaces = dynamic_cast<SurfaceElementObject*>(objects.active_surfaces);
    const bool C = splats && splats->points.size() > 0;
    const bool E = surfaces && !surfaces->elements.empty();
    const bool E2 = surfaces && surfaces->elements.size() > 1;
    const bool I = m_idle;
    StatusBar* bar = host.statusBar();

    // 1
    diag().out("slotUpdateButtonEnable");
    if (I && bar) bar->remove_infos(false);
    // Takes actions and widgets alike; a menu goes through the widget branch, as QMenu is a
    // QWidget. A name that is not found is skipped silently, so a misspelt one shows up only as a
    // control that never changes.
    const auto setEnabled = [this](const char* name, bool enabled) {
        if (QObject* object = formObject(name)) {
            if (auto* a = qobject_cast<QAction*>(object))
                a->setEnabled(enabled);
            else if (auto* w = qobject_cast<QWidget*>(object))
                w->setEnabled(enabled);
        }
    };
    // 2
    for (const char* name : {"mp_actionFileSaveAreaReport", "mp_actionFileSavePointCloud", "mp_actionFileSaveFloorPlanReport"})
        setEnabled(name, false);
    stateEnableMenuActions(menu("mp_menuEdit"), false);
    // Must follow the line that disables the whole Edit menu, so the settings can be reached even
    // without a point cloud.
    setEnabled("mp_actionEditSettings", true);
    for (const char* name :
         {"mp_menuView", "mp_menuGenerate", "mp_b_surface_add", "mp_b_point_add", "mp_b_move_vertex", "mp_b_edge_split",
          "mp_b_extrude_perpendicular", "mp_b_modeling_elements", "mp_b_intersect_surface", "mp_actionGenerateFloorplan",
          "mp_actionGenerateSurfaceMesh", "mp_actionGenerateColoredSurfaces", "mp_b_compute_sketch_from_selected_faces",
          "mp_b_compute_sketch_from_mesh", "mp_b_compute_sketch_from_pointcloud", "mp_b_color_code_error",
          "mp_b_measurements"})
        setEnabled(name, false);
    // 3
    HudWidget* hud = host.hud();
    if (I && hud)
        for (HudPushButton* b : {hud->button_flip_orientation(), hud->button_compute_height_field(),
                                 hud->button_modeling_stairs(), hud->button_delete_objects()})
            b->set_visible(false);
    // 4
    AppDataTree* tree = host.dataTree();
    // All add buttons go off here, and step 5 turns on only the categories it names. The others
    // stay disabled whatever data is loaded.
    if (tree)
        for (int i = 0; i < tree->category_count(); ++i)
            if (AppDataTreeCategoryItem* category = tree->category(i); category && category->mp_add_button)
                category->mp_add_button->setEnabled(false);
    // 5
    if (C) {
        if (tree)
            for (const char* name :
                 {"Constructions", "Clipping", "Cleanups", "Surface Models", "Points", "Measurements", "Views"}) {
                // categoryIndex gives -1 for a name the tree does not have, so the category is
                // checked for null before use.
                AppDataTreeCategoryItem* category = tree->category(host.categoryIndex(QString::fromLatin1(name)));
                if (category && category->mp_add_button) category->mp_add_button->setEnabled(true);
            }
        stateEnableMenuActions(menu("mp_menuEdit"), true);
        for (const char* name : {"mp_menuView", "mp_menuGenerate", "mp_b_surface_add", "mp_b_point_add", "mp_b_measurements",
                                 "mp_b_compute_sketch_from_pointcloud", "mp_actionFileSavePointCloud",
                                 "mp_actionGenerateSurfaceMesh"})
            setEnabled(name, true);
        // The hints were removed at the top of the method, so repeated calls do not pile them up.
        // Without points none are added.
        if (I && bar) {
            if (CameraController* camera = host.cameraController())
                for (const CameraModifierPositionTarget::Hint& hint : camera->orbit().helpHints())
                    bar->add_info(StatusBar::Info(hint.text, hint.modifier, hint.mouse), -1);
            bar->add_info(StatusBar::Info(tr("Multiple selection"), 2, 0), -1);
            bar->add_info(StatusBar::Info(tr("Semantic selection"), 4, 0), -1);
        }
    }
    // 6
    bool remove = false;
    if (auto* points = dynamic_cast<ScenePointObject*>(objects.active_scene_points); points && !points->points.empty()) {
        std::vector<int> selected;
        points->points.selected_ids(selected);
        remove = I && !selected.empty();
    }
    if (auto* measurements = dynamic_cast<MeasurementsObject*>(objects.active_measurements);
        measurements && !measurements->measurements.empty() && I) {
        std::vector<int> selected;
        measurements->measurements.selected_ids(selected);
        remove = remove || !selected.empty();
    }
    // 7
    if (E) {
        for (const char* name : {"mp_b_move_vertex", "mp_b_edge_split", "mp_b_extrude_perpendicular", "mp_b_modeling_elements",
                                 "mp_actionGenerateFloorplan", "mp_b_color_code_error", "mp_actionGenerateColoredSurfaces",
                                 "mp_b_compute_sketch_from_selected_faces", "mp_b_compute_sketch_from_mesh"})
            setEnabled(name, true);
        std::vector<SurfaceElementSelection> selection;
        surfaces->elements.selected_elements(selection);
        if (I) {
            remove = remove || surfaces->elements.count_selected_vertices() > 0;
            // Flip and height field need a first selected element with a valid first boundary.
            // Stairs also need exactly one element with exactly one boundary: with two elements
            // selected, or one with two boundaries, only the first two buttons appear.
            if (hud && !selection.empty() && !selection.front().boundaries.empty() && selection.front().boundaries.front()) {
                hud->button_flip_orientation()->set_visible(true);
                hud->button_compute_height_field()->set_visible(true);
                if (selection.size() == 1 && selection.front().boundaries.size() == 1)
                    hud->button_modeling_stairs()->set_visible(true);
            }
        }
        // Both reports need surface elements plus something more: a label set for the area report,
        // at least one floor plan for the floor plan report.
        if (objects.active_user_labels) setEnabled("mp_actionFileSaveAreaReport", true);
        if (objects.count(FloorPlanObjectType) > 0) setEnabled("mp_actionFileSaveFloorPlanReport", true);
    }
    // 8
    if (remove && hud) hud->button_delete_objects()->set_visible(true);
    // 9
    if (E2) setEnabled("mp_b_intersect_surface", true);
    // 10
    bool exportable = false;
    // Has to come last, as it reads the states set above. The export menu opens if at least one of
    // its three actions is enabled: a point cloud without surfaces enables it through
    // mp_actionFileSavePointCloud alone.
    for (const char* name : {"mp_actionFileSaveAreaReport", "mp_actionFileSavePointCloud", "mp_actionFileSaveFloorPlanReport"})
        if (QAction* a = action(name); a && a->isEnabled()) exportable = true;
    setEnabled("mp_menuFileExport", exportable);
}

}  // namespace Xol
