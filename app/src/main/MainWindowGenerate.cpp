// The main window's job panels and the jobs they start: dense surface meshes, the error and
// coloured meshes, and height fields over the selected surface elements (sample points on
// this thread; surface and volume meshes in a job whose result joins a new surface model).
#include "main/MainWindow.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Control/State.h"
#include "Data/AppData.h"
#include "Data/HeightField.h"
#include "Data/SurfaceElementObject.h"
#include "OpenGL/GLContextMap.h"
#include "Processing/Worker.h"
#include "Processing/WorkerJob.h"
#include "Utils/Logger.h"
#include "Widgets/QGLViewerWidget.h"
#include "Utils/LogStream.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

#include <iostream>

namespace Xol {

namespace {

// Built-in prompt behind the hook below. The output text is overwritten even on cancel, where
// QInputDialog::getText returns a null string, so callers must test the returned flag first.
bool generateAskText(QWidget* parent, const QString& title, const QString& label, const QString& proposed,
                     QString& text)
{
    bool ok = false;
    text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, proposed, &ok);
    return ok;
}

// The static is built on first use and starts as generateAskText. Returning a reference lets
// setTextInputDialogHook replace it for later prompts, both those of askText and the height
// field's name.
MainWindow::TextInputDialog& generateTextInput()
{
    static MainWindow::TextInputDialog hook = generateAskText;
    return hook;
}

void generateRunWorkerHeightFields(Worker& worker, const HeightFieldConfig& config,
                                   const HeightFieldSurfaceList& surfaces,
                                   const std::shared_ptr<HeightFieldMeshList>& meshes)
{
    worker.computeHeightFieldSurfaces(config, surfaces, meshes);
}

// Same pattern as generateTextInput, for the call that does the height field work.
// slotComputeHeightField copies the runner at launch, so exchanging it does not touch a job
// already started.
HeightFieldJobRunner& generateHeightFieldJob()
{
    static HeightFieldJobRunner runner = generateRunWorkerHeightFields;
    return runner;
}

// The job's own copy of an element: boundaries, properties, labels and triangulation, without
// render data, so that nothing the window edits meanwhile reaches the job.
std::shared_ptr<SurfaceElement> generateJobCopy(const SurfaceElement& element)
{
    std::shared_ptr<SurfaceElement> copy = element.record_copy();
    // Triangulated here on the calling thread, so the job and computeHeightFieldPoints both
    // receive elements that have been through this step.
    copy->triangulate();
    return copy;
}

// Carries the panel's settings over by value into the job's own type, so the job keeps no
// reference to the panel.
HeightFieldConfig generateJobConfig(const DialogHeightField::HeightFieldConfig& config)
{
    HeightFieldConfig job;
    job.mode = config.m_mode;
    job.tracing_direction = config.m_tracing_direction;
    job.sampling_size = config.m_sampling_size;
    return job;
}

}  // namespace

bool MainWindow::askText(const QString& title, const QString& label, const QString& proposed, QString& text)
{
    return generateTextInput()(nullptr, title, label, proposed, text);
}

// An empty hook brings the built-in prompt back; storing it as it is would make the next prompt
// throw std::bad_function_call.
void MainWindow::setTextInputDialogHook(TextInputDialog hook)
{
    generateTextInput() = hook ? std::move(hook) : TextInputDialog(generateAskText);
}

void MainWindow::setHeightFieldJobHook(HeightFieldJobRunner runner)
{
    generateHeightFieldJob() = runner ? std::move(runner) : HeightFieldJobRunner(generateRunWorkerHeightFields);
}

// Needs the viewer, the error button and the actions to exist already, since it connects to them.
// Call it once: a second call would make a second set of panels and connect the actions again, so
// one trigger of the colouring action would start two jobs.
void MainWindow::setupProcessingPanels()
{
    mp_dialogErrorMesh = new DialogErrorMeshComputation(this);
    connect(mp_dialogErrorMesh->computeButton(), &QPushButton::clicked, this, &MainWindow::slotComputeErrorMesh);
    connect(mp_b_color_code_error, &QAbstractButton::clicked, mp_dialogErrorMesh, &AppDialogBase::slotShow);
    mp_dialogOrthoPhoto = new DialogOrthoPhoto(this);
    connect(mp_dialogOrthoPhoto, &DialogOrthoPhoto::signalCancel, this, &MainWindow::slotSetIdle);
    mp_dialogModelIntersection = new DialogModelIntersection(this);
    connect(mp_dialogModelIntersection, &DialogModelIntersection::signalCancel, this, &MainWindow::slotSetIdle);
    mp_dialogHeightField = new DialogHeightField(this);
    connect(mp_dialogHeightField, &DialogHeightField::signalCancel, this, &MainWindow::slotSetIdle);
    connect(mp_dialogHeightField, &DialogHeightField::signalConfigSelected, this, &MainWindow::slotComputeHeightField);
    mp_dialogMeshGeneration = new DialogMeshGeneration(this);
    connect(mp_dialogMeshGeneration, &DialogMeshGeneration::signalCancel, this, &MainWindow::slotSetIdle);
    connect(mp_dialogMeshGeneration, &DialogMeshGeneration::signalConfigSelected, this,
            &MainWindow::slotGenerateDenseReconstruction);
    // The list type is spelled out because the pointers have different classes, from which a plain
    // braced list could not deduce a common type.
    for (AppDialogBase* panel : std::initializer_list<AppDialogBase*>{
             mp_dialogErrorMesh, mp_dialogOrthoPhoto, mp_dialogModelIntersection, mp_dialogHeightField,
             mp_dialogMeshGeneration})
        connect(mp_appViewer, &ViewerBase::signalResized, panel, &AppDialogBase::slotParentResized);

    connect(mp_actionGenerateSurfaceMesh, &QAction::triggered, this, &MainWindow::slotConfigureDenseReconstruction);
    connect(mp_actionGenerateColoredSurfaces, &QAction::triggered, this, &MainWindow::slotColorizeMesh);
}

// ---------------------------------------------------------------------------------------
// Meshes

void MainWindow::slotConfigureDenseReconstruction()
{
    // A cloud whose sampling size is unknown (not positive) leaves the last value: the box would
    // clamp it to the smallest edge, the most expensive job.
    auto* cloud = dynamic_cast<CloudObject*>(AppData::instance().data_objects.active_cloud);
    // With a sampling size of 0.02 the panel proposes an edge length of 0.03.
    if (cloud && cloud->sampling_size > 0.0) mp_dialogMeshGeneration->setTargetEdgeLength(1.5 * cloud->sampling_size);
    mp_dialogMeshGeneration->slotShow();
}

void MainWindow::slotGenerateDenseReconstruction(const DialogMeshGeneration::MeshGenerationConfig& _config)
{
    mp_dialogMeshGeneration->slotHide();
    const double edge = _config.m_target_edge_length;
    // The edge length is captured by value: the job runs on its own thread after this slot has
    // returned, when the config reference may no longer be valid.
    launchJob([edge](Worker& worker) { worker.computePoissonMesh(edge); }, JobLaunch::Plain);
    // Must follow the launch, because prepareJob sets the cancel request that this call checks
    // for; without one no cancel button is offered.
    offerJobCancel();
}

void MainWindow::slotComputeErrorMesh()
{
    mp_dialogErrorMesh->slotHide();
    // The distance is taken now: later changes in the panel do not reach the running job.
    const double distance = mp_dialogErrorMesh->maximumDistance();
    launchJob([distance](Worker& worker) { worker.computeColorCodedErrorMesh(distance); }, JobLaunch::Plain);
}

void MainWindow::slotColorizeMesh()
{
    launchJob([](Worker& worker) { worker.computeColoredMesh(); }, JobLaunch::Plain);
}

// ---------------------------------------------------------------------------------------
// Height fields

void MainWindow::slotConfigureHeightField() { mp_dialogHeightField->slotShow(); }

// Copies the selected elements, then splits by mode: 1 and 2 start a job that fills a new surface
// model, while other modes sample points before this slot returns and ask for no name.
void MainWindow::slotComputeHeightField(const DialogHeightField::HeightFieldConfig& _config)
{
    mp_dialogHeightField->slotHide();
    AppData& project = AppData::instance();
    auto* source = dynamic_cast<SurfaceElementObject*>(project.data_objects.active_surfaces);
    std::vector<SurfaceElementSelection> selection;
    if (source) source->elements.selected_elements(selection);
    std::vector<int32_t> ids;
    for (const SurfaceElementSelection& s : selection) ids.push_back(s.id);
    // Sorting comes first because std::unique drops only neighbouring duplicates: 7, 3, 7 becomes
    // 3, 7, 7 and then 3, 7. An element listed twice would otherwise be processed twice.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // Also covers a missing surface model, which leaves the selection empty; past this point
    // source is not null.
    if (ids.empty()) return;

    // The chosen elements, unmarked; the job and the result work on copies of them.
    HeightFieldSurfaceList surfaces;
    for (const int32_t id : ids) {
        std::shared_ptr<SurfaceElement> element = source->elements.get_element(id);
        if (!element) continue;
        // Clears the mark on the project's own element, not on the copy made next.
        element->set_all_state_bit2(false);
        surfaces.push_back(generateJobCopy(*element));
    }

    if (_config.m_mode != 1 && _config.m_mode != 2) {
        computeHeightFieldPoints(_config.m_sampling_size, surfaces);
        return;
    }

    DataObjects& objects = project.data_objects;
    // Created before the name is asked for, so a failure is logged without prompting the user. The
    // unique_ptr owns the object until it is added to the project.
    std::unique_ptr<DataObject> created = objects.createObject(SurfaceElementObjectType);
    if (!created) {
        LOG_ERROR("Height field: surface models cannot be created");
        return;
    }
    QString name;
    const bool accepted = generateTextInput()(this, tr("Store surface model"), tr("Name") + ":", tr("HeightField"), name);
    // A cancelled or empty name drops the new object unsaved; nothing else changes.
    if (!accepted || name.isEmpty()) return;
    created->name = name;
    auto context = std::make_shared<HeightFieldJobContext>();
    // Read before the move below empties the pointer. The context keeps the id, not the object's
    // address, because the object may be deleted while the job runs; applyHeightFieldResult looks
    // it up again.
    context->target = created->hash_id();
    objects.add(std::move(created));
    context->surfaces = std::move(surfaces);
    // Shared by both sides: the job receives this list to fill, and applyHeightFieldResult reads
    // it when the result arrives.
    context->meshes = std::make_shared<HeightFieldMeshList>();
    context->mode = _config.m_mode;
    context->config = generateJobConfig(_config);

    registerWorkerError();
    showProgressOverlayNow();
    const HeightFieldJobRunner runner = generateHeightFieldJob();
    // prepareJob is used instead of launchJob because launchJob starts the thread itself. Here the
    // result must be connected before the start, or a quick job could report before anyone
    // listens.
    WorkerJob job = prepareJob(
        [runner, config = context->config, surfaces = context->surfaces, meshes = context->meshes](Worker& worker) {
            runner(worker, config, surfaces, meshes);
        },
        nullptr, JobLaunch::Plain);
    // With the window as context object the handler runs on the window's thread, and the captured
    // pointer keeps the context alive until then.
    connect(job.worker, &Worker::result, this, [this, context](int code) { applyHeightFieldResult(*context, code); });
    job.thread->start(QThread::InheritPriority);
}

// Runs on the calling thread and blocks it until the sampling is done. The steps after the branch
// are shared, so the tool state and views are refreshed whether or not points were found.
void MainWindow::computeHeightFieldPoints(double samplingSize, const HeightFieldSurfaceList& surfaces)
{
    auto* cloud = dynamic_cast<CloudObject*>(AppData::instance().data_objects.active_cloud);
    DrawableSplatData* splats = cloud ? cloud->get_splat_data() : nullptr;
    if (!splats || cloud->load_failed() || splats->points.size() == 0) {
        // Without the cloud's points there is nothing to sample; the window still goes idle.
        LOG_WARNING("Height field: no point cloud to sample");
    } else {
        const bool signedTest = cloud->point_cloud_type == 0;
        // A sampling size of 0.02 gives a radius of 0.03.
        const double radius = 1.5 * cloud->sampling_size;
        for (const std::shared_ptr<SurfaceElement>& element : surfaces) {
            std::vector<Vec3d> points;
            // A surface that fails is passed over without a message, and the remaining ones are
            // still sampled.
            if (!compute_height_field(*element, splats->points, points, samplingSize, -500.0, 500.0, 85.0, signedTest,
                                      radius))
                continue;
            std::vector<ConstraintVertex> vertices;
            vertices.reserve(points.size());
            for (const Vec3d& p : points) vertices.emplace_back(p);
            // Called once per surface, so the points of each surface are handed over as a separate
            // batch.
            slotAddNewScenePoints(vertices);
        }
    }
    setToolIdle(false);
    slotUpdateSnapVertices();
    slotUpdateSurfaceBoundaryTree();
    slotUpdateSceneWidget();
    refreshViewerPicking();
    State::instance().slotUpdateButtonEnable();
    mp_glWidget->update();
}

// Turns the job's meshes into elements of the model added at launch. The overlay is hidden for any
// result code, but only code 9 goes on to the meshes.
void MainWindow::applyHeightFieldResult(const HeightFieldJobContext& context, int resultCode)
{
    QCoreApplication::processEvents();
    if (!GLContextMap::instance().makeCurrent()) LOG_ERROR("Could not makeCurrent default context");
    hideProgressOverlay();
    if (resultCode != 9) return;
    const size_t n = context.surfaces.size();
    const size_t m = context.meshes ? context.meshes->size() : 0;
    // Meshes belong to surfaces by index alone. A surface without a mesh must therefore hold a
    // null entry, which the loop skips; with 3 surfaces and 2 meshes the pairing is unknown and
    // nothing is added.
    if (n != m) {
        LOG_ERROR_STREAM("surface / mesh size mismatch: " << n << " vs " << m << std::endl);
        return;
    }
    AppData& project = AppData::instance();
    auto* target = dynamic_cast<SurfaceElementObject*>(project.data_objects.find(context.target));
    if (!target) {
        LOG_ERROR("Height field: the surface model of the result is gone");
        return;
    }
    SurfaceElementMap& map = target->elements;
    bool added = false;
    for (size_t i = 0; i < n; ++i) {
        const std::shared_ptr<SurfaceElement>& source = context.surfaces[i];
        const std::shared_ptr<TriMeshd>& mesh = (*context.meshes)[i];
        if (!source || !mesh) continue;
        if (context.mode == 2) {
            // The polygon side of the volume: the source element turned over.
            std::shared_ptr<SurfaceElement> base;
            // create_element puts the new element into the map at once and returns its id, so the
            // failure paths below have to remove it again.
            const int32_t id = map.create_element(base);
            base->properties = source->properties;
            bool merged = true;
            for (const SurfaceBoundary& boundary : source->boundaries)
                if (!merge_boundaries(*base, boundary.vertices, nullptr, nullptr)) {
                    merged = false;
                    break;
                }
            if (!merged) {
                LOG_DEBUG_STREAM("Unable to add projected boundary" << std::endl);
                // This continue belongs to the loop over surfaces: without its base, the surface's
                // mesh triangles are left out too, so no volume lacks its polygon side.
                map.remove_element(id);
                continue;
            }
            if (!base->flip_orientation()) {
                LOG_DEBUG_STREAM("Unable to flip orientation" << std::endl);
                map.remove_element(id);
                continue;
            }
            added = true;
        }
        size_t skipped = 0;
        // Each mesh face becomes an element of its own with the source's properties; a mesh of 200
        // faces adds up to 200 elements.
        for (const auto face : mesh->faces()) {
            std::vector<ConstraintVertex> corners;
            for (const auto v : face.vertices()) corners.emplace_back(Vec3d(mesh->point(v)));
            std::shared_ptr<SurfaceElement> triangle;
            const int32_t id = map.create_element(triangle);
            triangle->properties = source->properties;
            QString error;
            // A refused face costs only itself: its element is removed and counted, and the next
            // face is tried.
            if (!merge_boundaries(*triangle, corners, &error, nullptr)) {
                LOG_DEBUG_STREAM("Skip adding: " << error.toStdString() << std::endl);
                map.remove_element(id);
                ++skipped;
                continue;
            }
            added = true;
        }
        LOG_DEBUG_STREAM("Skipped: " << skipped << " / " << mesh->n_faces() << " elements" << std::endl);
    }
    // Every added element marks the object, so that the save below writes its elements.
    if (added) target->modified = true;
    // Saving and pushing the state happen once, after the whole loop, not for each element.
    slotSaveProject();
    project.pushState();
    slotUpdateSnapVertices();
    slotUpdateSurfaceBoundaryTree();
    slotUpdateSceneWidget();
    refreshViewerPicking();
    State::instance().slotUpdateButtonEnable();
    mp_glWidget->update();
}

}  // namespace Xol
