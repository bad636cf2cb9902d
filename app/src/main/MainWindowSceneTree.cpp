// The main window's side panel: the nine categories of the data tree, the rebuild of its rows
// from the project (one row per asset and per data object, with their buttons and
// connections), and the slots the rows reach: activation of clip-plane sets, cleanups,
// surface models, scene points and measurements, scene views, adding a category's object,
// renaming and removing assets.
#include "main/MainWindow.h"
#include "Control/State.h"

#include "Data/AppData.h"
#include "Data/ClipPlanesAsset.h"
#include "Data/CleanupAssets.h"
#include "Data/ConstructionAssets.h"
#include "Data/MeshObjects.h"
#include "Data/SceneViewAsset.h"
#include "Data/Sketch2D.h"
#include "Geometry/GLCamera.h"
#include "Interaction/CameraController.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/Cleanup.h"
#include "Interaction/ModelingTools.h"
#include "Interaction/SceneObserver.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/MeshRenderObject.h"
#include "RenderObjects/ModelRenderObjects.h"
#include "RenderObjects/SketchRenderObjects.h"
#include "Sketch/Sketch2DObject.h"
#include "Utils/ColorPalette.h"
#include "Utils/Logger.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/FloorPlanEditor.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/QIdControls.h"
#include "main/Startup.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QEvent>

#include <iostream>

namespace Xol {

namespace {

// The data-object types shown in the tree and their category (null: no row).
int MainWindow::CategoryIndex::* category_of_type(int type)
{
    switch (type) {
    case SurfaceElementObjectType: return &MainWindow::CategoryIndex::surfaces;
    case TexturedMeshObjectType: return &MainWindow::CategoryIndex::meshes;
    case Sketch2DObjectType: return &MainWindow::CategoryIndex::sketches;
    case ScenePointObjectType: return &MainWindow::CategoryIndex::points;
    case FloorPlanObjectType: return &MainWindow::CategoryIndex::sketches;
    case MeasurementsObjectType: return &MainWindow::CategoryIndex::measurements;
    case MeshObjectType: return &MainWindow::CategoryIndex::meshes;
    default: return nullptr;
    }
}

// Keeps the side panel's width rule when the modelling group gets its final width: the
// window's own resize handling runs before its children are laid out when it is first shown.
class DataTreeWidthFollower : public QObject
{
public:
    DataTreeWidthFollower(QWidget* group, QWidget* tree) : QObject(group), mp_group(group), mp_tree(tree) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == mp_group && event->type() == QEvent::Resize) {
            const int w = dataTreeWidth(mp_group->width());
            mp_tree->setMinimumWidth(w);
            mp_tree->setMaximumWidth(w);
        }
        return false;
    }

private:
    QWidget* mp_group;
    QWidget* mp_tree;
};

}  // namespace

void MainWindow::setupDataTree()
{
    struct CategoryRow
    {
        const char* title;
        int CategoryIndex::* member;
        bool add_button;
        bool duplicate;
        bool merge;
    };
    static const CategoryRow rows[] = {
        {QT_TR_NOOP("Constructions"), &CategoryIndex::constructions, true, false, false},
        {QT_TR_NOOP("Views"), &CategoryIndex::views, true, false, false},
        {QT_TR_NOOP("Clipping"), &CategoryIndex::clipping, true, false, false},
        {QT_TR_NOOP("Cleanups"), &CategoryIndex::cleanups, true, true, false},
        {QT_TR_NOOP("Surface Models"), &CategoryIndex::surfaces, true, true, true},
        {QT_TR_NOOP("Points"), &CategoryIndex::points, true, true, true},
        {QT_TR_NOOP("Measurements"), &CategoryIndex::measurements, true, true, true},
        {QT_TR_NOOP("Meshes"), &CategoryIndex::meshes, false, false, false},
        {QT_TR_NOOP("Sketches"), &CategoryIndex::sketches, false, true, false},
    };
    for (const CategoryRow& row : rows) {
        const int index = mp_app_data_tree->add_category(tr(row.title));
        m_categoryIndex.*row.member = index;
        AppDataTreeCategoryItem* category = mp_app_data_tree->category(index);
        if (row.add_button) {
            category->mp_add_button = category->add_button(0, false, ":IconAddCategory", QString());
            if (category->mp_add_button)
                connect(category->mp_add_button, &QIdPushButton::signalClicked, this, &MainWindow::slotAddDataObject);
        }
        category->mp_action_rename = category->add_action(tr("Rename"));
        if (row.duplicate) category->mp_action_duplicate = category->add_action(tr("Duplicate"));
        if (row.merge) category->mp_action_merge = category->add_action(tr("Merge"));
    }
    m_surfaceBoundaryTree = std::make_shared<SurfaceBoundaryTree>();
    mp_gb_modelling->installEventFilter(new DataTreeWidthFollower(mp_gb_modelling, mp_app_data_tree));
}

void MainWindow::slotUpdateSceneWidget()
{
    AppDataTree* tree = mp_app_data_tree;
    AppData& project = AppData::instance();
    // The rows are made anew (an entry may be gone; a reused row is as a new one): a
    // highlight comes back with the pointer.
    m_renderObjects.mp_highlightedSketch = nullptr;
    tree->begin_rebuild();
    const QSignalBlocker blocker(tree);
    // The data categories show only with a row. Hidden or shown, a category's rows are laid
    // out again: only the categories that change.
    DataObjects& objects = project.data_objects;
    std::vector<bool> dataCategoryShown(std::size_t(tree->category_count()), false);
    for (int i = 0; i < objects.size(); ++i)
        if (const auto member = category_of_type(objects.at(i)->type())) {
            const int index = m_categoryIndex.*member;
            if (index >= 0 && index < tree->category_count()) dataCategoryShown[std::size_t(index)] = true;
        }
    for (int index : {m_categoryIndex.meshes, m_categoryIndex.sketches, m_categoryIndex.surfaces,
                      m_categoryIndex.points, m_categoryIndex.measurements})
        if (auto* category = tree->category(index); category && category->isHidden() == dataCategoryShown[std::size_t(index)])
            category->setHidden(!dataCategoryShown[std::size_t(index)]);

    const auto newRow = [tree](int categoryIndex, int id) { return tree->next_row(categoryIndex, id); };
    // The row buttons make their widgets only when their row comes into view or the button is
    // asked for (AppDataTreeIdItem::add_lazy_button); the wiring runs then.
    using Button = QIdPushButton;
    const QString tipShow = tr("Show"), tipUse = tr("Use"), tipDelete = tr("Delete"), tipActivate = tr("Activate"),
                  tipEdit = tr("Edit"), tipFlyTo = tr("Fly to"), tipSet = tr("Set"), tipSaveAs = tr("Save as");
    const QString iconVisibility = QStringLiteral(":IconVisibility"), iconUse = QStringLiteral(":IconConstructionPlaneUse"),
                  iconTrash = QStringLiteral(":IconTrash"), iconSave = QStringLiteral(":IconSave");

    // Constructions.
    ConstructionAssetMap& constructions = project.constructions;
    for (int m = 0; m < constructions.size(); ++m) {
        const HashedMiniAssetPtr asset = constructions.at(m);
        AppDataTreeIdItem* row = newRow(m_categoryIndex.constructions, m);
        asset->tree_item = row;
        // "Show" clicked or hovered highlights the plane, leaving the button the checked ones.
        row->add_lazy_button(1, true, iconVisibility, tipShow, [this, m](Button* show) {
            connect(show, &QIdPushButton::signalToggled, this, [this, m] { slotHighlightConstruction(m); });
            connect(show, &QIdPushButton::hovered, this, [this, m] { slotHighlightConstruction(m); });
            connect(show, &QIdPushButton::left, this, [this] { slotHighlightConstruction(-1); });
        });
        row->add_lazy_button(4, false, iconUse, tipUse, [this, m](Button* use) {
            connect(use, &QIdPushButton::signalClicked, this, &MainWindow::slotUseConstruction);
            connect(use, &QIdPushButton::hovered, this, [this, m] {
                Vec3d position, normal;
                if (constructionPlane(m, position, normal)) emit signalConstructionPlaneCandidateSelected(position, normal);
            });
        });
        const bool userPlane = dynamic_cast<ConstructionPlane*>(asset.get()) != nullptr;
        if (userPlane) {
            row->add_lazy_button(2, false, iconTrash, tipDelete, [this, &constructions, m](Button* remove) {
                connect(remove, &QIdPushButton::signalClicked, this,
                        [this, &constructions](int id) { slotRemoveMiniAsset(constructions, id); });
                connect(remove, &QIdPushButton::hovered, this, [this, m] { slotHighlightConstruction(m); });
                connect(remove, &QIdPushButton::left, this, [this] { slotHighlightConstruction(-1); });
            });
            row->set_editable(true);
        }
        row->set_text(userPlane ? asset->name : QCoreApplication::translate("ConstructionAssets", asset->name.toUtf8().constData()));
        if (userPlane)
            connect(row, &AppDataTreeItemBase::signalTextChanged, this,
                    [this, &constructions, m](QString text) { slotTextChangedMiniAsset(constructions, m, text); });
    }

    // Clip-plane sets and cleanups: activation, editing, deletion, renaming.
    const auto activatableAssets = [&](HashedMiniAssetMap& map, int categoryIndex, const char* format,
                                       void (MainWindow::*activate)(bool, int), void (MainWindow::*edit)(int)) {
        for (int k = 0; k < map.size(); ++k) {
            const HashedMiniAssetPtr asset = map.at(k);
            AppDataTreeIdItem* row = newRow(categoryIndex, k);
            asset->tree_item = row;
            row->add_lazy_button(1, true, iconVisibility, tipActivate, [this, activate](Button* activateButton) {
                connect(activateButton, &QIdPushButton::signalToggled, this, activate);
            });
            row->add_lazy_button(4, false, iconUse, tipEdit, [this, edit](Button* editButton) {
                connect(editButton, &QIdPushButton::signalClicked, this, edit);
            });
            row->add_lazy_button(2, false, iconTrash, tipDelete, [this, &map](Button* remove) {
                connect(remove, &QIdPushButton::signalClicked, this, [this, &map](int id) { slotRemoveMiniAsset(map, id); });
            });
            row->set_editable(true);
            row->set_text(asset->name.isEmpty() ? QString::asprintf(format, k) : asset->name);
            connect(row, &AppDataTreeItemBase::signalTextChanged, this,
                    [this, &map, k](QString text) { slotTextChangedMiniAsset(map, k, text); });
            // Last: the toggle connection exists, so the active set is activated again (a new
            // button is unchecked: only the active set's button changes).
            if (map.active_index() == k) row->button(1)->setChecked(true);
        }
    };
    activatableAssets(project.clip_planes, m_categoryIndex.clipping, "Clipplanes-%02d",
                      &MainWindow::slotActivateClipplanes, &MainWindow::slotEditClipplanes);
    activatableAssets(project.cleanups, m_categoryIndex.cleanups, "Cleanup-%02d", &MainWindow::slotActivateCleanup,
                      &MainWindow::slotEditCleanup);

    // Scene views.
    SceneViewAssetMap& views = project.scene_views;
    for (int j = 0; j < views.size(); ++j) {
        const HashedMiniAssetPtr asset = views.at(j);
        AppDataTreeIdItem* row = newRow(m_categoryIndex.views, j);
        asset->tree_item = row;
        row->add_lazy_button(1, false, iconVisibility, tipFlyTo, [this](Button* fly) {
            connect(fly, &QIdPushButton::signalClicked, this, &MainWindow::slotActivateSceneView);
        });
        row->add_lazy_button(4, false, iconUse, tipSet, [this](Button* set) {
            connect(set, &QIdPushButton::signalClicked, this, &MainWindow::slotSetSceneView);
        });
        row->add_lazy_button(2, false, iconTrash, tipDelete, [this, &views](Button* remove) {
            connect(remove, &QIdPushButton::signalClicked, this, [this, &views](int id) { slotRemoveMiniAsset(views, id); });
        });
        row->set_editable(true);
        row->set_text(asset->name.isEmpty() ? QString::asprintf("View-%02d", j) : asset->name);
        connect(row, &AppDataTreeItemBase::signalTextChanged, this,
                [this, &views, j](QString text) { slotTextChangedMiniAsset(views, j, text); });
    }

    // Data objects.
    for (int i = 0; i < objects.size(); ++i) {
        DataObject* object = objects.at(i);
        object->tree_item = nullptr;
        const auto member = category_of_type(object->type());
        if (!member) {
            LOG_DEBUG_STREAM("Unhandled data_object type: " << object->type() << std::endl);
            continue;
        }
        const int categoryIndex = m_categoryIndex.*member;
        AppDataTreeIdItem* row = newRow(categoryIndex, i);
        object->tree_item = row;
        // "Show" first, unchecked; its wiring and check state by type below.
        void (MainWindow::*showSlot)(bool, int) = nullptr;
        bool shown = false;
        bool sketchRow = false;
        // Renaming stores the name; the object is looked up by its hash id, so a row that
        // outlives its object changes nothing.
        const QString hash = object->hash_id();
        const auto rename = [hash](QString text) {
            DataObject* renamed = AppData::instance().data_objects.find(hash);
            if (!renamed) return;
            renamed->name = text;
            renamed->update_tree_item();
        };
        const int type = object->type();
        if (type == SurfaceElementObjectType || type == ScenePointObjectType || type == MeasurementsObjectType) {
            row->set_selectable(true);
            row->set_editable(true);
            connect(row, &AppDataTreeItemBase::signalTextChanged, this, rename);
            shown = hash == objects.activeHashId(type);
            showSlot = type == SurfaceElementObjectType ? &MainWindow::slotActiveSurfaceSelected
                       : type == ScenePointObjectType   ? &MainWindow::slotActiveScenePointsSelected
                                                        : &MainWindow::slotActiveMeasurementsSelected;
        } else {
            row->set_editable(true);
            connect(row, &AppDataTreeItemBase::signalTextChanged, this, rename);
            if (auto* sketch = dynamic_cast<Sketch2DObject*>(object)) {
                const Sketch2D* sketchShown = sketch->sketch();
                shown = sketchShown && m_renderObjects.mp_shownSketch &&
                        sketchShown->render_object() == static_cast<RenderObjectBase*>(m_renderObjects.mp_shownSketch);
                showSlot = &MainWindow::slotShowSketch;
                sketchRow = true;
            } else if (type == MeshObjectType || type == TexturedMeshObjectType) {
                const DrawableData* drawable = nullptr;
                if (auto* mesh = dynamic_cast<MeshObject*>(object))
                    drawable = mesh->drawable();
                else if (auto* textured = dynamic_cast<TexturedMeshObject*>(object))
                    drawable = textured->drawable();
                shown = drawable && (drawable == m_renderObjects.mp_shownMesh ||
                                     drawable == m_renderObjects.mp_shownTexturedMesh);
                showSlot = &MainWindow::slotShowMesh;
            } else if (type == FloorPlanObjectType) {
                // "Show" raises the floor-plan editor with the plan; unchecking it goes back to
                // the 3-D viewer.
                shown = floorPlanEditorRaised() && mp_floorPlanEditor->dataObject() == object;
                showSlot = &MainWindow::slotShowFloorPlan;
            }
        }
        row->add_lazy_button(1, true, iconVisibility, tipShow, [this, showSlot, sketchRow, i](Button* show) {
            if (showSlot) connect(show, &QIdPushButton::signalToggled, this, showSlot);
            if (sketchRow) {
                connect(show, &QIdPushButton::hovered, this, [this, i] { slotHighlightSketch2D(i); });
                connect(show, &QIdPushButton::left, this, [this] { slotHighlightSketch2D(-1); });
            }
        });
        // The check state is set before the toggle connection exists: it announces nothing.
        row->set_checked(shown);
        row->add_lazy_button(2, false, iconTrash, tipDelete, [this](Button* remove) {
            connect(remove, &QIdPushButton::signalClicked, this, &MainWindow::slotRemoveGenerated);
        });
        row->add_lazy_button(3, false, iconSave, tipSaveAs, [this](Button* save) {
            connect(save, &QIdPushButton::signalClicked, this, &MainWindow::slotSaveGenerated);
        });
        object->update_tree_item();
    }
    tree->end_rebuild();
}

bool MainWindow::constructionPlane(int id, Vec3d& position, Vec3d& normal) const
{
    const AppData& project = AppData::instance();
    const HashedMiniAssetPtr asset = project.constructions.at(id);
    if (auto* plane = dynamic_cast<const ConstructionPlane*>(asset.get())) {
        LOG_DEBUG_STREAM("ConstructionPlane" << std::endl);
        position = plane->origin;
        normal = plane->normal;
        return true;
    }
    if (auto* plane = dynamic_cast<const ConstructionDefaultPlane*>(asset.get())) {
        LOG_DEBUG_STREAM("ConstructionDefaultPlane" << std::endl);
        // Through the origin of the project's frame, along its axis turned by the frame.
        position = Vec3d(0, 0, 0);
        normal = plane->normal();
        if (project.reference_frame.is_transformed()) {
            const Matrix4x4& frame = project.reference_frame.transform();
            position = frame.transform_point(position);
            normal = frame.transform_vector(normal);
        }
        return true;
    }
    return false;
}

void MainWindow::slotUseConstruction(int id)
{
    Vec3d position, normal;
    if (constructionPlane(id, position, normal)) emit signalConstructionPlaneSelected(position, normal);
}

void MainWindow::slotRemoveMiniAsset(HashedMiniAssetMap& map, int id)
{
    const HashedMiniAssetPtr asset = map.at(id);
    if (!asset || !map.is_deletable(mp_glWidget)) return;
    if (map.active_index() == id && asset->tree_item && asset->tree_item->is_checked()) {
        // Not blocked: the button's own handlers deactivate the asset.
        if (auto* row = dynamic_cast<AppDataTreeIdItem*>(asset->tree_item))
            if (QIdPushButton* button = row->button(1)) button->setChecked(false);
    }
    // The clip-plane and cleanup tools edit the active asset in place: they go first.
    AppData& project = AppData::instance();
    if (&map == &project.clip_planes || &map == &project.cleanups) setToolIdle(false);
    asset->tree_item = nullptr;
    map.remove(id);
    slotUpdateSceneWidget();
    mp_appViewer->slotRedrawAll();
}

void MainWindow::slotTextChangedMiniAsset(HashedMiniAssetMap& map, int id, QString text)
{
    const HashedMiniAssetPtr asset = map.at(id);
    if (!asset || asset->name == text) return;
    asset->name = text;
    slotSaveProject();
}

void MainWindow::slotActivateClipplanes(bool checked, int id)
{
    const int index = checked ? id : -1;
    LOG_DEBUG_STREAM("slotActivateClipplanes: " << (checked ? 1 : 0) << ", " << index << std::endl);
    AppData::instance().clip_planes.set_active(index);
    mp_appViewer->slotRedrawAll();
}

void MainWindow::slotActivateCleanup(bool checked, int id)
{
    const int index = checked ? id : -1;
    LOG_DEBUG_STREAM("slotActivateCleanup: " << (checked ? 1 : 0) << ", " << index << std::endl);
    // A running cleanup tool works on the cleanup that is about to change.
    if (qobject_cast<Cleanup*>(currentInteraction)) slotSetIdle();
    activateCleanup(index);
    mp_appViewer->slotRedrawAll();
}

namespace {

void print_activation(const char* slot, int index, bool show)
{
    LOG_DEBUG_STREAM(slot << ": " << index << "(" << (show ? 1 : 0) << ")" << std::endl);
}

}  // namespace

void MainWindow::slotActiveSurfaceSelected(bool show, int index)
{
    print_activation("slotActiveSurfaceSelected", index, show);
    DataObjects& objects = AppData::instance().data_objects;
    DataObject* object = objects.at(index);
    if (!object || object->type() != SurfaceElementObjectType) return;
    objects.setActiveDataObject(SurfaceElementObjectType, show ? object->hash_id() : QString(), false);
    m_renderObjects.set_show_active_object(SurfaceElementObjectType, true);
    if (objects.active_surfaces) {
        slotUpdateSnapVertices();
        slotUpdateSurfaceBoundaryTree();
    } else if (mp_actionViewInspect->isChecked()) {
        mp_actionViewInspect->setChecked(false);
    }
    mp_appViewer->slotUpdatePickBuffer();
    mp_appViewer->slotRedrawAll();
    mp_glWidget->update();
    AppData::instance().pushState();
    setToolIdle(true);
}

void MainWindow::slotActiveScenePointsSelected(bool show, int index)
{
    print_activation("slotActiveScenePointsSelected", index, show);
    DataObjects& objects = AppData::instance().data_objects;
    DataObject* object = objects.at(index);
    if (!object || object->type() != ScenePointObjectType) return;
    objects.setActiveDataObject(ScenePointObjectType, show ? object->hash_id() : QString(), false);
    m_renderObjects.set_show_active_object(ScenePointObjectType, true);
    mp_appViewer->slotUpdatePickBuffer();
    mp_appViewer->slotRedrawAll();
    mp_glWidget->update();
    AppData::instance().pushState();
    setToolIdle(true);
}

void MainWindow::slotActiveMeasurementsSelected(bool show, int index)
{
    print_activation("slotActiveMeasurementsSelected", index, show);
    DataObjects& objects = AppData::instance().data_objects;
    DataObject* object = objects.at(index);
    if (!object || object->type() != MeasurementsObjectType) return;
    objects.setActiveDataObject(MeasurementsObjectType, show ? object->hash_id() : QString(), false);
    m_renderObjects.set_show_active_object(MeasurementsObjectType, true);
    mp_appViewer->slotUpdatePickBuffer();
    mp_appViewer->slotRedrawAll();
    mp_glWidget->update();
    AppData::instance().pushState();
    setToolIdle(true);
}

DataObject* MainWindow::addActiveDataObject(int type)
{
    DataObjects& objects = AppData::instance().data_objects;
    std::unique_ptr<DataObject> created = objects.createObject(type);
    if (!created) {
        LOG_ERROR("No data object of type {} can be created", type);
        return nullptr;
    }
    const QString hash = created->hash_id();
    DataObject* object = objects.add(std::move(created));
    objects.setActiveDataObject(type, hash, false);
    m_renderObjects.set_show_active_object(type, true);
    return object;
}

void MainWindow::slotAddDataObject(int category)
{
    LOG_DEBUG_STREAM("slotAddDataObject: " << category << std::endl);
    AppData& project = AppData::instance();
    const auto addObject = [&](int type, bool currentToolKeeps) {
        if (!addActiveDataObject(type)) return;
        if (type == SurfaceElementObjectType) {
            slotUpdateSnapVertices();
            slotUpdateSurfaceBoundaryTree();
        }
        project.pushState();
        slotUpdateSceneWidget();
        if (!currentToolKeeps) setToolIdle(true);
    };
    if (category == m_categoryIndex.constructions) {
        // The construction-plane picker delivers the plane through slotAddConstructionPlane.
        if (m_stateHost) State::instance().slotEnableConstructionPlanePicker();
    } else if (category == m_categoryIndex.clipping) {
        const int index = project.clip_planes.add(std::make_shared<ClipPlanesAsset>());
        project.clip_planes.set_active(index);
        slotUpdateSceneWidget();
        if (m_stateHost) State::instance().slotEnableAddClipplanes();
    } else if (category == m_categoryIndex.cleanups) {
        auto cleanup = std::make_shared<AppDataCleanupAsset>(QString(), QString());
        cleanup->touch();
        const int index = project.cleanups.add(cleanup);
        // A new cleanup starts from clean clouds (it has no file yet).
        activateCleanup(index);
        slotUpdateSceneWidget();
        if (m_stateHost) State::instance().slotEnableCleanup();
    } else if (category == m_categoryIndex.views) {
        const int index = project.scene_views.add(std::make_shared<SceneViewAsset>());
        slotUpdateSceneWidget();
        slotSetSceneView(index);
    } else if (category == m_categoryIndex.surfaces) {
        addObject(SurfaceElementObjectType, qobject_cast<ModelingPolygonDefine*>(currentInteraction) != nullptr);
    } else if (category == m_categoryIndex.points) {
        addObject(ScenePointObjectType, qobject_cast<ModelingScenePointDefine*>(currentInteraction) != nullptr);
    } else if (category == m_categoryIndex.measurements) {
        addObject(MeasurementsObjectType, qobject_cast<MeasurementsRuler*>(currentInteraction) != nullptr);
    }
    mp_appViewer->slotUpdatePickBuffer();
    mp_appViewer->slotRedrawAll();
    mp_glWidget->update();
}

void MainWindow::slotSetSceneView(int id)
{
    auto view = std::dynamic_pointer_cast<SceneViewAsset>(AppData::instance().scene_views.at(id));
    auto* orbit = dynamic_cast<CameraModifierPositionTarget*>(m_sceneObserver->cameraModifier().get());
    if (!view || !orbit || !m_sceneObserver->camera()) return;
    view->setIntrinsics(*m_sceneObserver->camera());
    view->setExtrinsics(orbit->position(), orbit->target(), orbit->right());
    slotSaveProject();
}

void MainWindow::slotActivateSceneView(int id)
{
    auto view = std::dynamic_pointer_cast<SceneViewAsset>(AppData::instance().scene_views.at(id));
    auto* orbit = dynamic_cast<CameraModifierPositionTarget*>(m_sceneObserver->cameraModifier().get());
    const std::shared_ptr<GLCamera>& current = m_sceneObserver->camera();
    if (!view || !orbit || !current) return;
    Vec3d position, target, right;
    GLCamera goal;
    if (!view->getExtrinsics(position, target, right) || !view->getIntrinsics(goal)) return;
    const Vec2i viewport = current->viewport_size();
    goal.set_viewport(viewport[0], viewport[1]);
    const Vec3d direction = (target - position).normalized();
    const int mode = goal.projection_mode();
    // When the view brings the other projection, the projection action is relabelled once the
    // flight has ended.
    if (mode != current->projection_mode()) {
        if (auto* camera = findChild<CameraController*>())
            connect(
                &camera->animator(), &CameraAnimator::signalFinished, this,
                [this, mode] { updateProjectionActionText(mp_actionViewProjectionMode, mode); },
                Qt::SingleShotConnection);
        else
            updateProjectionActionText(mp_actionViewProjectionMode, mode);
    }
    orbit->flyToPose(position, target, direction, right, goal);
}

void MainWindow::setCurrentTool(InteractionBase* tool)
{
    if (currentInteraction == tool) return;
    delete currentInteraction;
    currentInteraction = tool;
}

}  // namespace Xol
