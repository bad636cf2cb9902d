// The main window's bounding-box surfaces and the side panel's item slots: duplicating,
// merging and copying entries, highlighting and offering construction planes, a new project
// coordinate system, and the changed clip-plane set.
#include "main/MainWindow.h"

#include "CloudObject/CloudObject.h"
#include "Control/State.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/CleanupAssets.h"
#include "Data/ConstructionAssets.h"
#include "Data/Sketch2D.h"
#include "Data/MeasurementsObject.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElementObject.h"
#include "Geometry/Plane.h"
#include "Interaction/CameraController.h"
#include "Interaction/SceneObserver.h"
#include "RenderObjects/PrimitiveRenderObjects.h"
#include "RenderObjects/SketchRenderObjects.h"
#include "Sketch/Sketch2DObject.h"
#include "Utils/Logger.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/QIdControls.h"
#include "main/ModelChecks.h"
#include "Utils/LogStream.h"

#include <QDateTime>
#include <QFile>

#include <iostream>
#include <limits>

namespace Xol {

// ---------------------------------------------------------------------------------------------
// Bounding-box surfaces

void MainWindow::slotGenerateAABB() { generateBoundingBox(true); }

void MainWindow::slotGenerateOOBB() { generateBoundingBox(false); }

void MainWindow::generateBoundingBox(bool axisAligned)
{
    AppData& project = AppData::instance();
    if (!project.data_objects.active_surfaces) slotAddDataObject(m_categoryIndex.surfaces);
    auto* surfaces = dynamic_cast<SurfaceElementObject*>(project.data_objects.active_surfaces);
    if (!surfaces) return;

    // Deleted points (status bit 1) are left out.
    const double big = double(std::numeric_limits<float>::max());
    Vec3d min(big, big, big), max(-big, -big, -big);
    auto* cloud = dynamic_cast<CloudObject*>(project.data_objects.active_cloud);
    DrawableSplatData* data = cloud ? cloud->get_splat_data() : nullptr;
    bool found = false;
    if (data) {
        found = axisAligned ? data->points.compute_bbox_in_frame(project.reference_frame.inverse(), min, max, 0.0, 1)
                            : data->points.compute_bbox(min, max, 0.0, 1);
    }
    const Vec3d h = (max - min) * 0.5;
    if (!found || !(h.norm() >= 0.001)) {
        showWarningBox(tr("Bounding box can not be added"), tr("Unable to add bounding box of zero extent."));
        return;
    }
    const Matrix4x4 frame = project.reference_frame.transform();
    const auto faces = bounding_box_faces(min, max, axisAligned ? &frame : nullptr);
    for (const auto& face : faces) {
        std::shared_ptr<SurfaceElement> element;
        const int32_t id = surfaces->elements.create_element(element);
        std::vector<ConstraintVertex> boundary;
        for (const Vec3d& p : face) boundary.emplace_back(p);
        // A face of a flat box has no area: it is not kept as an element without boundary.
        if (!merge_boundaries(*element, boundary, nullptr, nullptr)) surfaces->elements.remove_element(id);
    }
    surfaces->modified = true;
    slotSaveProject();
    project.pushState();
    slotUpdateSnapVertices();
    slotUpdateSurfaceBoundaryTree();
    refreshViewerPicking();
    mp_glWidget->update();
}

// ---------------------------------------------------------------------------------------------
// Side-panel items

void MainWindow::slotDuplicateItem(int _category, int _index)
{
    LOG_DEBUG_STREAM("slotDuplicateItem: " << _category << ", " << _index << std::endl);
    slotSaveProject();
    AppData& project = AppData::instance();
    if (_category == m_categoryIndex.cleanups) {
        LOG_DEBUG_STREAM("Duplicate cleanup" << std::endl);
        const HashedMiniAssetPtr source = project.cleanups.at(_index);
        if (source) {
            auto copy = std::make_shared<AppDataCleanupAsset>();
            copy->touch();
            const int index = project.cleanups.add(copy);
            const QString folder = project.cleanups.folder();
            const QString from = cleanup_file_path(*source, folder);
            const QString to = cleanup_file_path(*copy, folder);
            if (QFile::exists(to)) QFile::remove(to);
            if (QFile::copy(from, to)) {
                // The copy is loaded and edited at once.
                activateCleanup(index);
                slotUpdateSceneWidget();
                if (m_stateHost) State::instance().slotEnableCleanup();
            } else {
                LOG_ERROR("Unable to copy file: {}", from.toStdString());
                project.cleanups.remove(index);
            }
        }
    } else if (project.data_objects.at(_index)) {
        std::unique_ptr<DataObject> copy = project.data_objects.duplicateObject(_index);
        if (copy) {
            const int type = copy->type();
            const QString hash = copy->hash_id();
            project.data_objects.add(std::move(copy));
            project.data_objects.setActiveDataObject(type, hash, false);
            if (type == SurfaceElementObjectType && project.data_objects.active_surfaces) {
                slotUpdateSnapVertices();
                slotUpdateSurfaceBoundaryTree();
            }
            project.pushState();
            slotUpdateSceneWidget();
        }
    } else {
        LOG_ERROR_STREAM("Data Object not found. Case not handled" << std::endl);
    }
    mp_appViewer->slotRedrawAll();
}

void MainWindow::slotMergeItems(int _category, std::vector<int> _ids)
{
    AppData& project = AppData::instance();
    DataObjects& objects = project.data_objects;
    const bool surfaces = _category == m_categoryIndex.surfaces;
    if (surfaces || _category == m_categoryIndex.points || _category == m_categoryIndex.measurements) {
        slotAddDataObject(_category);
        DataObject* target = objects.last();
        for (int index : _ids) {
            LOG_DEBUG_STREAM("Merging object: " << index << std::endl);
            const DataObject* source = objects.at(index);
            if (!source || source == target) continue;
            if (auto* s = dynamic_cast<SurfaceElementObject*>(target)) {
                if (auto* from = dynamic_cast<const SurfaceElementObject*>(source)) s->merge(*from);
            } else if (auto* p = dynamic_cast<ScenePointObject*>(target)) {
                if (auto* from = dynamic_cast<const ScenePointObject*>(source)) p->merge(*from);
            } else if (auto* m = dynamic_cast<MeasurementsObject*>(target)) {
                if (auto* from = dynamic_cast<const MeasurementsObject*>(source)) m->merge(*from);
            }
        }
        if (surfaces && dynamic_cast<SurfaceElementObject*>(target)) {
            slotUpdateSnapVertices();
            slotUpdateSurfaceBoundaryTree();
        }
    }
    project.pushState();
    slotUpdateSceneWidget();
}

void MainWindow::slotCopyItems(int _category, std::vector<int> _ids)
{
    (void)_category;
    (void)_ids;
    LOG_DEBUG_STREAM("Not implemented" << std::endl);
}

// ---------------------------------------------------------------------------------------------
// Construction planes

void MainWindow::slotHighlightConstruction(int _cIter)
{
    m_renderObjects.mp_highlightedConstruction.reset();
    if (mp_cameraController->orbitAttached()) {
        const ConstructionAssetMap& constructions = AppData::instance().constructions;
        std::vector<PlaneQuad> quads;
        for (int i = 0; i < constructions.size(); ++i) {
            const HashedMiniAssetPtr asset = constructions.at(i);
            auto* row = asset ? dynamic_cast<AppDataTreeIdItem*>(asset->tree_item) : nullptr;
            if (!row) continue;
            // The row's check state: asking for the button would make the widgets of rows out of view.
            if (i != _cIter && !row->is_checked()) continue;
            Vec3d position, normal;
            if (!constructionPlane(i, position, normal)) continue;
            const bool userPlane = dynamic_cast<const ConstructionPlane*>(asset.get()) != nullptr;
            PlaneQuad quad;
            quad.frame.set_frame_from_normal(position, normal, m_sceneRegionSize, m_sceneRegionSize, true);
            quad.color = Vec4f(0.0f, 0.0f, 0.0f, userPlane ? 0.6f : 0.4f);
            LOG_DEBUG_STREAM((userPlane ? "Highlight ConstructionPlane: " : "Highlight ConstructionDefaultPlane: ")
                      << position << " " << normal << std::endl);
            quads.push_back(quad);
        }
        if (!quads.empty()) {
            mp_glWidget->makeCurrent();
            auto highlight = std::make_shared<PlaneRenderObject>();
            highlight->m_depthOffset = 0.05f;
            highlight->addPolygons(quads);
            m_renderObjects.mp_highlightedConstruction = highlight;
        }
    }
    mp_glWidget->update();
}

void MainWindow::slotHighlightSketch2D(int _dIter)
{
    if (!mp_cameraController->orbitAttached()) return;
    m_renderObjects.mp_highlightedSketch = nullptr;
    if (_dIter != -1) {
        if (auto* entry = dynamic_cast<Sketch2DObject*>(AppData::instance().data_objects.at(_dIter))) {
            // A sketch not yet in memory is read now; its render data need the GL context.
            mp_glWidget->makeCurrent();
            if (Sketch2D* sketch = entry->get_sketch())
                m_renderObjects.mp_highlightedSketch = dynamic_cast<Sketch2DROS*>(sketch->render_object());
        }
    }
    mp_glWidget->update();
}

void MainWindow::slotUseConstructionAsCandidate(int _id)
{
    Vec3d position, normal;
    if (constructionPlane(_id, position, normal)) emit signalConstructionPlaneCandidateSelected(position, normal);
}

// ---------------------------------------------------------------------------------------------
// Coordinate system and clip planes

void MainWindow::slotDefineCoordinateSystem(Vec3d _origin, Vec3d _xAxis, Vec3d _yAxis, Vec3d _zAxis)
{
    AppData& project = AppData::instance();
    project.reference_frame.set_from_axes(_origin, _xAxis, _yAxis, _zAxis);
    auto* cloud = dynamic_cast<CloudObject*>(project.data_objects.active_cloud);
    DrawableSplatData* data = cloud ? cloud->get_splat_data() : nullptr;
    Vec3d min, max;
    if (data && data->points.compute_bbox(min, max)) updateSceneRegionSize(Vec3f(min), Vec3f(max));
    mp_appViewer->slotRedrawAll();
    setToolIdle(false);
    if (!mp_actionViewShowCoordSystem->isChecked()) mp_actionViewShowCoordSystem->setChecked(true);
    slotSaveProject();
}

void MainWindow::slotClipplanesChanged()
{
    slotSaveProject();
    m_sceneObserver->invalidatePose();
    mp_glWidget->update();
}

}  // namespace Xol
