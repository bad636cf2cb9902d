// The main window's long jobs: the launch of a job on a thread of its own, the return path
// of its errors and results, and the busy state while the progress overlay is up.
#include "main/MainWindow.h"

#include "CloudObject/CloudObject.h"
#include "Control/State.h"
#include "Data/AppData.h"
#include "Data/MeasurementsObject.h"
#include "Data/MeshObjects.h"
#include "FloorPlans/FloorPlanObject.h"
#include "Sketch/Sketch2DObject.h"
#include "Data/Sketch2D.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElementObject.h"
#include "Geometry/GLCamera.h"
#include "Interaction/DataCrop.h"
#include "Interaction/DataCropPreview.h"
#include "Interaction/InteractionBase.h"
#include "Interaction/SelectionBase.h"
#include "Interaction/SceneObserver.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/SplatRenderObject.h"
#include "Processing/ImportPanoramaRenderer.h"
#include "Processing/JobCancel.h"
#include "Processing/PointCloudImport.h"
#include "Processing/ScanImport.h"
#include "Processing/Worker.h"
#include "Processing/WorkerJob.h"
#include "ProcessingGL/GLWorker.h"
#include "OpenGL/MeshRenderObject.h"
#include "Utils/Logger.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/GetStartedWidget.h"
#include "Widgets/HudToolPanel.h"
#include "Widgets/ImportWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/QIdControls.h"

#include "main/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace Xol {

namespace {

MainWindow::ErrorBox& errorBox()
{
    static MainWindow::ErrorBox hook = [](const QString& text, const QString& informative) {
        QMessageBox box(QMessageBox::Critical, MainWindow::tr("Error"), text, QMessageBox::Ok);
        box.setStyleSheet("QLabel#qt_msgbox_informativelabel{ min-width: 300px;} "
                          "QLabel#qt_msgbox_label{ min-width: 300px;}");
        box.setInformativeText(informative);
        box.exec();
    };
    return hook;
}

MainWindow::SaveFileDialog& saveFileDialog()
{
    static MainWindow::SaveFileDialog hook = [](QWidget* parent, const QString& caption, const QString& proposed,
                                                const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
    };
    return hook;
}

// The cloud that is cropped before processing: the thumbnail of the scans just read, or the
// active cloud's points when there is no thumbnail. Null when neither holds a point.
PointData* jobsCropCloud(AppData& project)
{
    if (ScanImportData* data = importData(project); data && data->thumbnail && data->thumbnail->size() > 0)
        return data->thumbnail.get();
    auto* cloud = dynamic_cast<CloudObject*>(project.data_objects.active_cloud);
    DrawableSplatData* splats = cloud ? cloud->get_splat_data() : nullptr;
    return splats && splats->points.size() > 0 ? &splats->points : nullptr;
}

// Prepares the object a job of result 5 to 8 appended: a mesh (5) or textured mesh (6) with
// its box reset and its render data uploaded, a sketch (7) with its render data refreshed, a
// floor plan (8); each marked modified. False when the object is not of the result's kind.
bool jobsTakeNewObject(DataObject* object, int result)
{
    DrawableData* drawable = nullptr;
    if (result == 5) {
        auto* mesh = dynamic_cast<MeshObject*>(object);
        if (!mesh) return false;
        mesh->reset_bounding_box();
        drawable = mesh->drawable();
    } else if (result == 6) {
        auto* mesh = dynamic_cast<TexturedMeshObject*>(object);
        if (!mesh) return false;
        mesh->reset_bounding_box();
        drawable = mesh->drawable();
    } else if (result == 7) {
        auto* sketch = dynamic_cast<Sketch2DObject*>(object);
        if (!sketch) return false;
        drawable = sketch->sketch();
    } else if (!dynamic_cast<FloorPlanObject*>(object)) {
        return false;
    }
    object->modified = true;
    // The job made the object on its own thread: the GUI thread draws it from now on.
    if (drawable && drawable->render_object()) drawable->render_object()->take_over_thread();
    if (drawable) drawable->upload_render_object();
    return true;
}

}  // namespace

void MainWindow::setRegionJob(std::function<void(Worker&)> job) { m_regionJob = std::move(job); }

void MainWindow::setErrorBoxHook(ErrorBox hook) { errorBox() = std::move(hook); }

void MainWindow::setSaveFileDialogHook(SaveFileDialog hook) { saveFileDialog() = std::move(hook); }

void MainWindow::slotFileCreateProjectInternal()
{
    slotSaveProject();
    mp_importWidget->hide();
    const QStringList files = mp_importWidget->getInputFilenames();
    if (files.isEmpty()) return;
    const QFileInfo first(files.front());
    m_importDirectory = first.absolutePath();
    const QString chosen = saveFileDialog()(centralWidget(), tr("Save project as"),
                                            first.absolutePath() + "/" + first.completeBaseName() + ".tmf", "*.tmf");
    if (chosen.isEmpty()) return;
    const QString projectFile = normalizeProjectFileName(chosen);

    // The page's options become the import's parameters; the tasks follow from the files.
    // Both are checked before the project is made: input that cannot be imported leaves
    // nothing behind, on disk or in the recent files.
    ImportParameters& parameters = importParameters();
    parameters.resetPageChoices();
    ImportOptions options;
    mp_importWidget->getImportOptions(options);
    parameters.pointSpacing = options.pointSpacing;
    parameters.accuracyLevel = options.accuracyLevel;
    parameters.customDeviation = options.customDeviation;
    parameters.scannerLocations = options.scannerLocations;
    parameters.cleanupFile = options.cleanupFile;
    parameters.existingObjects = options.existingObjects;
    parameters.pointCloudHash = options.pointCloudHash;
    parameters.reuseNormals = options.normalsIndex == 0;
    parameters.inputUnit = std::move(options.inputUnit);
    parameters.inputFiles = files;
    parameters.updateProcessingParameters();
    const QString problem = importInputProblem(files);
    if (!problem.isEmpty()) {
        errorBox()(problem, QString());
        return;
    }
    createImportTasks(importTasks());
    if (importTasks().tasks.empty()) {
        errorBox()(tr("Could not open input file(s). Please avoid special characters."),
                   importTasks().problems.join(QLatin1Char('\n')));
        return;
    }
    clear();
    // What the project's path held before: a failed import removes only what it made.
    m_importProject = ImportProjectFiles{projectFile, QFileInfo::exists(projectFile),
                                         QFileInfo::exists(AppData::project_data_directory(projectFile))};
    if (!AppData::instance().createProject(projectFile)) {
        errorBox()(tr("Could not create the project"), projectFile);
        m_importProject.reset();
        return;
    }
    m_recentFiles.add_file(projectFile);
    mp_getStartedWidget->slotHide();
    // The reading job renders registration projects' panoramas on an OpenGL context of its
    // own; the overlay is up from the start.
    showProgressOverlayNow();
    launchRenderingJob([](Worker& worker) { worker.readPointClouds(); },
                       [](std::shared_ptr<OffscreenContext> context) -> RenderWorkerBase* {
                           return new ImportPanoramaRenderer(std::move(context));
                       },
                       JobLaunch::ChainedStage);
}

QThread* MainWindow::launchJob(std::function<void(Worker&)> call, JobLaunch launch)
{
    registerWorkerError();
    if (launch != JobLaunch::PlainOverlayShown) showProgressOverlayNow();
    WorkerJob job = prepareJob(std::move(call), nullptr, launch);
    job.thread->start(QThread::InheritPriority);
    return job.thread;
}

WorkerJob MainWindow::prepareJob(std::function<void(Worker&)> call, QObject* renderWorker, JobLaunch launch,
                                 QThread* thread)
{
    // The window's progress bar becomes every job's progress sink once the window has one.
    // One job at a time reports through the window's progress bar; a job started while another
    // holds it runs without progress display. The bar is free again when the job delivers its
    // result or error (before the next stage of a chain starts) or its thread ends.
    const bool ownsBar = m_progressBar.acquire();
    WorkerJob job = bindWorkerJob(ownsBar ? &m_progressBar : nullptr, std::move(call), renderWorker, thread);
    if (ownsBar) {
        auto held = std::make_shared<bool>(true);   // GUI thread only
        std::shared_ptr<JobCancel> cancel = job.worker->cancelRequest();
        auto release = [this, held, cancel] {
            if (*held) m_progressBar.release();
            *held = false;
            if (m_jobCancel == cancel) m_jobCancel.reset();
        };
        connect(job.worker, &Worker::result, this, release);
        connect(job.worker, &Worker::error, this, release);
        connect(job.thread, &QThread::finished, this, release);
        m_jobCancel = std::move(cancel);
    }
    if (launch == JobLaunch::ChainedStage)
        connect(job.worker, &Worker::error, this, &MainWindow::slotHideProgressBar);
    else
        connect(job.worker, &Worker::finished, this, &MainWindow::slotHideProgressBar);
    connect(job.worker, &Worker::error, this, &MainWindow::slotWorkerError);
    connect(job.worker, &Worker::result, this, &MainWindow::slotActionAfterResult);

    m_jobThreads.erase(std::remove_if(m_jobThreads.begin(), m_jobThreads.end(),
                                      [](const JobThread& t) { return t.thread.isNull(); }),
                       m_jobThreads.end());
    m_jobThreads.push_back({job.thread, job.worker->cancelRequest()});
    // A job launched while the window closes (by a result the close took in) does nothing.
    if (m_closing) job.worker->cancelRequest()->request();
    return job;
}

WorkerJob MainWindow::launchRenderingJob(std::function<void(Worker&)> call,
                                        const RenderWorkerFactory& makeRenderWorker, JobLaunch launch)
{
    registerWorkerError();
    auto* thread = new QThread();
    auto context = std::make_shared<OffscreenContext>(&m_offscreenSurface, thread);
    // The overlay comes up when the job thread has its context (queued to this thread).
    connect(context.get(), &OffscreenContext::readyCreateContext, this, [this] { showProgressOverlayNow(); });
    RenderWorkerBase* renderWorker = makeRenderWorker ? makeRenderWorker(context) : nullptr;
    // From here on the render worker holds the context; without one it goes now.
    context.reset();
    WorkerJob job = prepareJob(std::move(call), renderWorker, launch, thread);
    QPointer<QThread> started = job.thread;
    QTimer::singleShot(0, this, [started] {
        // The window's close may have run the thread already.
        if (started && !started->isRunning() && !started->isFinished()) started->start(QThread::InheritPriority);
    });
    return job;
}

void MainWindow::offerJobCancel()
{
    if (!mp_progressOverlay || !m_jobCancel) return;
    connect(mp_progressOverlay, &ProgressBarOverlayWidget::signalCancelRequested, this, &MainWindow::slotCancelJob,
            Qt::UniqueConnection);
    mp_progressOverlay->setCancelVisible(true);
}

void MainWindow::slotCancelJob()
{
    LOG_INFO("Job cancel requested");
    if (m_jobCancel) m_jobCancel->request();
}

int MainWindow::runningJobs() const
{
    return int(std::count_if(m_jobThreads.begin(), m_jobThreads.end(),
                             [](const JobThread& t) { return t.thread && !t.thread->isFinished(); }));
}

void MainWindow::stopJobs()
{
    // A job that can be stopped is asked to, so the wait below is short; one that cannot ends
    // its work first.
    for (const JobThread& job : m_jobThreads) {
        if (!job.thread) continue;
        if (job.cancel) job.cancel->request();
        job.thread->requestInterruption();
        // A job whose start is still due (a job that draws starts from a timer) starts now and,
        // asked to stop, ends at once.
        if (!job.thread->isRunning() && !job.thread->isFinished()) job.thread->start(QThread::InheritPriority);
        job.thread->quit();
        job.thread->wait();
    }
}

void MainWindow::endJobsForClose()
{
    m_closing = true;
    do {
        stopJobs();
        // What the jobs handed to this thread before they ended, in their order: the entries
        // they made, their errors and results. The error of a job stopped here takes its entry
        // out of the project again; a job that was done keeps its result; a job that a result
        // starts is stopped at once by the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    } while (runningJobs() > 0);
}

void MainWindow::showProgressOverlayNow()
{
    m_progressOverlayShown = true;
    if (mp_progressOverlay) mp_progressOverlay->showOverlay(-1);
}

void MainWindow::hideProgressOverlay()
{
    m_progressOverlayShown = false;
    if (mp_progressOverlay) mp_progressOverlay->hideOverlay();
}

void MainWindow::showGetStartedPage()
{
    if (mp_getStartedWidget) mp_getStartedWidget->slotShow();
}

void MainWindow::slotHideProgressBar()
{
    if (!GLContextMap::instance().makeCurrent()) LOG_ERROR("Could not makeCurrent default context");
    hideProgressOverlay();
}

void MainWindow::slotActionAfterResult(int result)
{
    // Queued end signals of the same job (finished, error) are handled before its result.
    QCoreApplication::processEvents();
    if (!GLContextMap::instance().makeCurrent()) LOG_ERROR("Could not makeCurrent default context");
    LOG_INFO("Job result: {}", result);
    AppData& project = AppData::instance();

    if (result == 0) {
        // The scans are read: the scan positions get their icons, then either processing
        // follows at once (a cleanup was chosen on the import page, the overlay stays) or the
        // new cloud is shown from above for cropping.
        auto* cloud = dynamic_cast<CloudObject*>(project.data_objects.active_cloud);
        if (cloud) {
            std::vector<Vec3d> floorPoints;
            for (const PanoramaLocation& location : cloud->locations.locations)
                floorPoints.push_back(location.floor_position);
            uploadScanPositionIcons(floorPoints);
        }
        reportImportReadProblems();
        const QString cleanup = importParameters().cleanupFile;
        if (!cleanup.isEmpty() && QFileInfo(cleanup).isFile()) {
            QTimer::singleShot(0, this, &MainWindow::slotStartProcessProject);
            return;
        }
        hideProgressOverlay();
        Vec3d lo, hi;
        const PointData* shown = jobsCropCloud(project);
        const bool framed = shown && shown->compute_bbox(lo, hi);
        if (framed) {
            frameScene(Vec3f(lo), Vec3f(hi), 0.0);
            mp_glWidget->update();
        } else {
            LOG_WARNING("The import left no point cloud to show");
        }
        setProjectionMode(0, false);
        const std::shared_ptr<GLCamera>& camera = m_sceneObserver->camera();
        if (framed && camera) {
            // The whole box fits the orthographic view, whatever the depth under the view was.
            const double d = (hi - lo).norm();
            camera->set_ortho_size(Vec2d(double(camera->aspect()) * d, d));
        }
        setWindowTitle(applicationTitle() + " - " + QFileInfo(m_recentFiles.most_recent()).completeBaseName());
        // The user outlines the region to process; Accept starts processing.
        startDataCrop();
    } else if (result == 3) {
        // The import's overlay stays up; the region job's end takes it down.
        if (m_regionJob)
            launchJob(m_regionJob, JobLaunch::PlainOverlayShown);
        else
            launchJob([](Worker& worker) { worker.computeRegions(); }, JobLaunch::PlainOverlayShown);
    } else if (result == 4) {
        // The regions are in the project cloud, the last data object.
        auto* cloud = dynamic_cast<CloudObject*>(project.data_objects.last());
        if (!cloud) {
            LOG_ERROR("Planar regions without a point cloud to show");
            setToolIdle(true);
            return;
        }
        // The import is complete and saved: a later failure no longer takes the project away.
        m_importProject.reset();
        setProjectionMode(1, false);
        cloud->reset_bounding_box();
        slotUploadPointCloud();
        project.reference_frame.reset_axes();
        uploadCoordinateSystem();
        setToolIdle(true);
        slotUpdateSceneWidget();
    } else if (result >= 5 && result <= 8) {
        // The mesh, textured-mesh, sketch and floor-plan jobs appended their object last.
        DataObject* object = project.data_objects.last();
        if (!jobsTakeNewObject(object, result)) {
            LOG_ERROR("The job of result {} left no object to show", result);
            setToolIdle(true);
            return;
        }
        slotSaveProject();
        slotUpdateSceneWidget();
        setToolIdle(true);
        checkShowButton(object);
    }
    // Other results (the height fields' 9 included) need nothing more here.
}

void MainWindow::slotWorkerError(WorkerError _error)
{
    if (_error.cancelled) {
        // Stopped on the user's request: nothing to report; a half-made object goes as after
        // a failure.
        LOG_INFO("Job cancelled");
    } else {
        QString text;
        switch (_error.type) {
        case 0: text = tr("Reading point clouds failed"); break;
        case 1: text = tr("Merging point clouds failed"); break;
        case 2: text = tr("Computing regions failed"); break;
        case 4: text = tr("Mesh generation failed"); break;
        case 5: text = tr("Sketch2D generation failed"); break;
        default: return;
        }
        errorBox()(text, _error.message);
        if (_error.type <= 2) {
            showGetStartedPage();
            clear();
            removeFailedImportProject();
            return;
        }
    }
    // The job's own half-made object goes with its data files (an entry is made persistent when
    // it is created; the job never handed this one over).
    DataObjects& objects = AppData::instance().data_objects;
    const int index = _error.objectId.isEmpty() ? -1 : objects.indexOf(_error.objectId);
    if (index >= 0) {
        objects.at(index)->persistent = false;
        objects.deleteObject(index);
    }
    setToolIdle(_error.type == 5);
    mp_glWidget->update();
}

void MainWindow::reportImportReadProblems()
{
    // The scans that were read go on; the files that were not, or only in part, are named.
    QStringList lines;
    for (const ImportTask& task : importTasks().tasks) {
        const QString line = !task.problem.isEmpty() ? task.problem : task.warning;
        if (!line.isEmpty() && !lines.contains(line)) lines.append(line);
    }
    if (lines.isEmpty()) return;
    showWarningBox(tr("Some input files were not read completely"), lines.join(QLatin1Char('\n')));
}

void MainWindow::removeFailedImportProject()
{
    if (!m_importProject) return;
    const ImportProjectFiles made = *m_importProject;
    m_importProject.reset();
    // The project file written by the import names a cloud that was never written. One that
    // was there before stays (it opens without its cloud and says so), as does its data folder.
    const QString data = AppData::project_data_directory(made.path);
    if (!made.hadProjectFile && QFileInfo(made.path).isFile() && !QFile::remove(made.path))
        LOG_ERROR("Could not remove the project of the failed import: {}", made.path.toStdString());
    if (!made.hadDataFolder && QFileInfo(data).isDir() && !QDir(data).removeRecursively())
        LOG_ERROR("Could not remove the data of the failed import: {}", data.toStdString());
    if (!made.hadProjectFile) m_recentFiles.remove_file(made.path);
    LOG_INFO("Removed the project of the failed import: {}", made.path.toStdString());
}

void MainWindow::slotSetIdle()
{
    // The crop tool of an import keeps the window: without it the import cannot go on.
    if (qobject_cast<DataCrop*>(currentInteraction)) return;
    setToolIdle(true);
    AppData& project = AppData::instance();
    if (auto* surfaces = dynamic_cast<SurfaceElementObject*>(project.data_objects.active_surfaces)) {
        surfaces->elements.set_all_enabled(true);
        surfaces->elements.set_all_state_bit1(false);
        surfaces->elements.set_all_state_bit2(false);
    }
    if (auto* points = dynamic_cast<ScenePointObject*>(project.data_objects.active_scene_points)) {
        points->points.set_all_enabled(true);
        points->points.set_all_highlighted(false);
        points->points.set_all_selected(false);
    }
    if (auto* measurements = dynamic_cast<MeasurementsObject*>(project.data_objects.active_measurements)) {
        measurements->measurements.set_all_enabled(true);
        measurements->measurements.set_all_highlighted(false);
        measurements->measurements.set_all_selected(false);
    }
    if (m_stateHost) State::instance().slotUpdateButtonEnable();
    mp_glWidget->update();
}

void MainWindow::slotStartProcessProject()
{
    // The crop outlined with the crop tool, when that is the current tool; without one the
    // stage processes everything.
    importParameters().cropSelection.reset();
    if (auto* crop = qobject_cast<DataCrop*>(currentInteraction))
        importParameters().cropSelection = std::dynamic_pointer_cast<ExtrudedPolygonSelection>(crop->getCropSelection());
    launchJob([](Worker& worker) { worker.processChunks(); }, JobLaunch::ChainedStage);
}

}  // namespace Xol
