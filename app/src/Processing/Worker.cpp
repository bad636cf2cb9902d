#include "Processing/Worker.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Image/ProgressBase.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointDataOOC.h"
#include "PointCloud/VSARegionGraph.h"
#include "Processing/CellProcessing.h"
#include "Processing/JobBoundary.h"
#include "Processing/ImportPanoramaRenderer.h"
#include "Processing/ImportPanoramas.h"
#include "Processing/PointCloudImport.h"
#include "Processing/RegionExtraction.h"
#include "Processing/ScanImport.h"
#include "Processing/SharedCellSamples.h"
#include "File/FileTools.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Xol {

namespace {

// Hands the free pages of the heap (every thread's arena) back to the system; elsewhere the
// allocator keeps what it keeps.
void releaseFreedHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Caps the heap's arenas at four. glibc gives every new thread an arena of its own (up to
// eight per CPU), and each arena keeps its own freed pages: the import's readers, processors
// and estimator threads take and free large blocks cell after cell, and with an arena per
// thread each of them holds on to pages the others cannot use. In a few shared arenas a freed
// block serves the next cell of any thread. An arena limit the environment sets
// (MALLOC_ARENA_MAX) is left as it is.
void limitHeapArenas()
{
#if defined(__GLIBC__)
    static const bool limited = [] {
        if (std::getenv("MALLOC_ARENA_MAX")) return false;
        return mallopt(M_ARENA_MAX, 4) == 1;
    }();
    (void)limited;
#endif
}

}  // namespace

void registerWorkerError()
{
    static const int id = qRegisterMetaType<WorkerError>("Xol::WorkerError");
    (void)id;
}

Worker::Worker(ProgressBase* progress, QObject* renderWorker) : mp_progress(progress), mp_renderWorker(renderWorker)
{
    registerWorkerError();
    limitHeapArenas();
    connect(this, &Worker::finished, this, &Worker::slotCleanup);
    LOG_INFO("Worker: created");
}

namespace {

std::mutex& jobStepHookMutex()
{
    static std::mutex mutex;
    return mutex;
}

JobStepHook& jobStepHookSlot()
{
    static JobStepHook hook;
    return hook;
}

}  // namespace

void setJobStepHook(JobStepHook hook)
{
    std::lock_guard<std::mutex> lock(jobStepHookMutex());
    jobStepHookSlot() = std::move(hook);
}

bool Worker::stopRequested() const
{
    JobStepHook hook;
    {
        std::lock_guard<std::mutex> lock(jobStepHookMutex());
        hook = jobStepHookSlot();
    }
    if (hook) hook(*m_cancel);
    return m_cancel->requested();
}

void clearJobProgress(ProgressBase* progress)
{
    if (!progress) return;
    progress->set_caption("", false);
    progress->start(0, 1, "");
}

void JobReturn::post(std::function<void()> call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (mp_worker) QMetaObject::invokeMethod(mp_worker, std::move(call), Qt::QueuedConnection);
}

void JobReturn::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    mp_worker = nullptr;
}

bool JobReturn::open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return mp_worker != nullptr;
}

// A render worker still held here is not deleted: it belongs to a context of the job thread.
Worker::~Worker()
{
    // Calls queued before this are dropped with the Worker's posted events.
    m_return->close();
    stopReaders();
    stopProcessors();
    LOG_INFO("Worker: quit   (active GL workers: {})", mp_renderWorker ? 1 : 0);
}

void onWindowThread(std::function<void()> call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

void joinActiveJobEntry(Worker* job, std::unique_ptr<DataObject> entry, std::function<void(bool saved)> then)
{
    auto held = std::make_shared<std::unique_ptr<DataObject>>(std::move(entry));
    QCoreApplication* app = QCoreApplication::instance();
    const bool onWindow = !app || QThread::currentThread() == app->thread();
    // Without a job, or for a job on the window's thread, `then` follows the hand-over at once.
    std::shared_ptr<JobReturn> back = job && !(onWindow && job->thread() == QThread::currentThread())
                                          ? job->jobReturn()
                                          : nullptr;
    onWindowThread([held, back, then = std::move(then)] {
        // A job that the window stopped meanwhile hands nothing over: the project stays as the
        // window left it.
        if (back && !back->open()) return;
        AppData& project = AppData::instance();
        const int type = (*held)->type();
        const QString id = (*held)->hash_id();
        project.data_objects.add(std::move(*held));
        project.data_objects.setActiveDataObject(type, id, false);
        const bool saved = project.saveProject();
        if (back) back->post([then, saved] { then(saved); });
        else then(saved);
    });
}

QString writeFailureText(const QString& folder)
{
    if (folder.isEmpty()) return Worker::tr("The project's data could not be written.");
    const QString where = QDir::toNativeSeparators(folder);
    // A write that failed with this little room left ran out of it.
    if (disk_nearly_full(folder))
        return Worker::tr("The disk is full: the project's data could not be written to %1. Free some space on "
                          "the disk and import again.")
            .arg(where);
    return Worker::tr("The project's data could not be written to %1.").arg(where);
}

QString currentExceptionText()
{
    try {
        throw;
    } catch (const JobWriteFailure& e) {
        return QString::fromStdString(e.what());
    } catch (const std::bad_alloc&) {
        return Worker::tr("The application does not have enough memory available");
    } catch (const std::exception& e) {
        return Worker::tr("Caught exception: ") + QString::fromUtf8(e.what());
    } catch (...) {
        return Worker::tr("Caught exception: ") + QStringLiteral("unknown");
    }
}

namespace {

// The log line of the exception being handled (only inside a catch block).
void logCurrentException()
{
    try {
        throw;
    } catch (const std::bad_alloc& e) {
        LOG_ERROR("Memory exception: {}", e.what());
    } catch (const std::exception& e) {
        LOG_ERROR("Caught exception: {}", e.what());
    } catch (...) {
        LOG_ERROR("Caught exception: unknown");
    }
}

}  // namespace

bool Worker::runGuarded(int errorType, const std::function<void()>& body)
{
    QString message;
    try {
        body();
        return true;
    } catch (...) {
        logCurrentException();
        message = currentExceptionText();
    }
    finishWithError(errorType, message);
    return false;
}

void Worker::finishWithResult(int code)
{
    if (code == 0 || code == 3) {
        emit finished();
        emit result(code);
    } else {
        emit result(code);
        emit finished();
    }
}

void Worker::finishWithError(int type, const QString& message, const QString& objectId)
{
    emit error(WorkerError{type, message, objectId});
    emit finished();
}

void Worker::finishCancelled(int type, const QString& objectId)
{
    emit error(WorkerError{type, tr("Cancelled"), objectId, true});
    emit finished();
}

void Worker::readPointClouds()
{
    m_readStageDone = false;
    runGuarded(0, [this] {
        // The job's context comes up here (the main window shows its overlay then).
        if (auto* renderWorker = qobject_cast<RenderWorkerBase*>(mp_renderWorker)) renderWorker->makeCurrent();
        clearJobProgress(mp_progress);
        AppData& project = AppData::instance();
        if (!project.data_objects.activeHashId(CloudObjectType).isEmpty()) {
            // A job that only finished would look like a finished import.
            LOG_ERROR_STREAM("Active point cloud detected. This should not happen" << std::endl);
            finishWithError(0, tr("Active point cloud detected. This should not happen"));
            return;
        }
        const ImportParameters& parameters = importParameters();
        if (parameters.existingObjects && !parameters.pointCloudHash.isEmpty()) {
            std::unique_ptr<DataObject> copy = existingCloudCopyEntry();
            if (!copy) {
                failExistingCloudCopy();
                return;
            }
            auto* cloud = static_cast<CloudObject*>(copy.get());
            joinActiveJobEntry(this, std::move(copy), [this, cloud](bool saved) {
                runGuarded(0, [this, cloud, saved] {
                    if (!saved) LOG_ERROR("Could not save project");
                    if (saved && copyExistingPointCloud(*cloud)) {
                        finishWithResult(3);
                        return;
                    }
                    failExistingCloudCopy();
                });
            });
            return;
        }
        std::unique_ptr<DataObject> created = project.data_objects.createObject(CloudObjectType);
        if (!dynamic_cast<CloudObject*>(created.get())) throw std::runtime_error("point-cloud entries are not registered");
        // The window reads the active cloud at any time: the entry gets its splat data while it
        // is still the job's own, and the window's thread makes it the project's.
        static_cast<CloudObject*>(created.get())->create_splat_data();
        joinActiveJobEntry(this, std::move(created), [this](bool saved) {
            runGuarded(0, [this, saved] { startImportReaders(saved); });
        });
    });
}

void Worker::failExistingCloudCopy()
{
    LOG_ERROR("Could not copy data from existing point cloud");
    finishWithError(0, tr("Failed to transfer point cloud to project"));
}

template <class Runner>
void Worker::startStageThread(std::pair<QThread*, Runner*>& entry, Runner* runner, void (Worker::*finished)(int, int))
{
    auto* thread = new QThread();
    runner->moveToThread(thread);
    connect(thread, &QThread::started, runner, [runner] { runner->run(); });
    connect(runner, &Runner::exitWithCode, this, finished);
    connect(runner, &Runner::signalSubTaskDone, this, &Worker::slotSubTaskDone);
    connect(runner, &Runner::finished, thread, &QThread::quit);
    // The thread and its runner are deleted here once the thread is joined.
    entry = {thread, runner};
    thread->start(QThread::InheritPriority);
}

void Worker::startImportReaders(bool projectSaved)
{
    AppData& project = AppData::instance();
    if (!projectSaved) {
        LOG_ERROR("Could not save minimal project");
        finishWithError(0, tr("Failed to initialize project") + QStringLiteral("\n") +
                               writeFailureText(project.dataDirectory()));
        return;
    }
    LOG_INFO("Minimal project written");

    const std::int64_t taskCount = std::int64_t(importTasks().tasks.size());
    if (mp_progress) {
        mp_progress->set_caption(QCoreApplication::translate("Progress", "Reading data").toStdString(), true);
        mp_progress->start(std::uint64_t(4 * taskCount), 1, "");
    }
    if (!initProjectFromFirstScan()) {
        LOG_ERROR("Error reading first import task");
        // The reader's reason for the first file, or a write that failed.
        const std::vector<ImportTask>& tasks = importTasks().tasks;
        finishWithError(0, tasks.empty() ? QString() : tasks.front().problem);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_readQueue.queueMutex);
        m_readQueue.taskIndices.clear();
        for (std::int64_t t = 0; t < taskCount; ++t) m_readQueue.taskIndices.push_back(t);
        m_readQueue.failure.clear();
    }
    m_readQueue.stopping = false;
    m_readQueue.ioWaitNs = 0;
    m_readQueue.storeNs = 0;
    m_readQueue.taskNs = 0;
    ImportPanoramaRenderer* panoramaRenderer = qobject_cast<ImportPanoramaRenderer*>(mp_renderWorker);
    const int n = std::min({QThread::idealThreadCount(), m_readerLimit, int(taskCount)});
    LOG_DEBUG_STREAM("Using " << n << " threads" << std::endl);
    m_exitCodes.assign(size_t(n), -1);
    m_readerThreads.assign(size_t(n), {nullptr, nullptr});
    for (int i = 0; i < n; ++i) {
        auto* reader = new ImportTaskReader(i, &m_readQueue, panoramaRenderer);
        if (panoramaRenderer)
            connect(reader, SIGNAL(signalProcessPanorama(int)), panoramaRenderer, SLOT(slotProcess(int)));
        startStageThread(m_readerThreads[size_t(i)], reader, &Worker::slotImportReadThreadFinished);
    }
}


void Worker::slotImportReadThreadFinished(int index, int code)
{
    LOG_DEBUG_STREAM("Thread " << index << " finished" << std::endl);
    if (index < 0 || size_t(index) >= m_readerThreads.size()) return;
    joinReader(size_t(index));
    m_exitCodes[size_t(index)] = code;
    if (m_readStageDone) return;
    if (code != 0) {
        // One failed reader ends the stage: the others finish their task and are joined.
        m_readStageDone = true;
        QString failure;
        {
            std::lock_guard<std::mutex> lock(m_readQueue.queueMutex);
            failure = m_readQueue.failure;
        }
        stopReaders();
        finishWithError(0, failure);
        return;
    }
    if (std::any_of(m_exitCodes.begin(), m_exitCodes.end(), [](int c) { return c != 0; })) return;
    m_readStageDone = true;
    runGuarded(0, [this] {
        QThread::msleep(1000);
        if (auto* renderWorker = qobject_cast<RenderWorkerBase*>(mp_renderWorker)) renderWorker->finish();
        mergeImportedClouds();
        buildThumbnailCloud();
        LOG_DEBUG_STREAM("All threads finished" << std::endl);
        finishWithResult(0);
    });
}

void Worker::stopReaders()
{
    {
        std::lock_guard<std::mutex> lock(m_readQueue.queueMutex);
        m_readQueue.taskIndices.clear();
    }
    m_readQueue.stopping = true;
    for (size_t i = 0; i < m_readerThreads.size(); ++i) joinReader(i);
}

namespace {

// Quits and joins a stage thread, then deletes it and the object that ran on it.
template <class Runner>
void joinStageThread(std::pair<QThread*, Runner*>& entry)
{
    auto& [thread, runner] = entry;
    if (!thread) return;
    thread->quit();
    thread->wait();
    delete runner;
    delete thread;
    thread = nullptr;
    runner = nullptr;
}

}  // namespace

void Worker::joinReader(size_t i) { joinStageThread(m_readerThreads[i]); }

void Worker::processChunks()
{
    m_processStageDone = false;
    runGuarded(1, [this] {
        clearJobProgress(mp_progress);
        m_stageTimer.restart();
        bool prepared = false;
        {
            std::lock_guard<std::mutex> lock(m_cellQueue.ioMutex);
            prepared = concatPosesAndTrajectories();
        }
        if (!prepared) {
            m_processStageDone = true;
            finishWithError(1, QString());
            return;
        }
        const PointDataOOC& store = *importData(AppData::instance())->ooc;
        size_t cellCount = 0;
        {
            std::lock_guard<std::mutex> lock(m_cellQueue.queueMutex);
            m_cellQueue.cellKeys.clear();
            m_cellQueue.stopped = false;
            m_cellQueue.borderSamples = std::make_shared<SharedCellSamples>();
            // The fullest cells first: a cell's estimation runs on one processor only, so a
            // large cell taken last would leave the other processors idle until it ends.
            std::vector<std::pair<std::uint64_t, ImportCellKey>> cells;
            cells.reserve(store.grid.size());
            for (const auto& [coord, cell] : store.grid)
                cells.push_back({cell.data.np, {coord[0], coord[1], coord[2]}});
            std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
                return a.first != b.first ? a.first > b.first : a.second < b.second;
            });
            for (const auto& entry : cells) m_cellQueue.cellKeys.push_back(entry.second);
            cellCount = m_cellQueue.cellKeys.size();
        }
        LOG_DEBUG_STREAM("Chunks to process: " << std::endl);
        LOG_DEBUG_STREAM("\tnum cells: " << cellCount << std::endl);
        LOG_DEBUG_STREAM("\tcell size: " << store.grid.voxel_size << " (margin: " << store.grid.voxel_margin << ")"
                  << std::endl);
        if (cellCount == 0) {
            // No processor would ever report back.
            LOG_ERROR("No points to process");
            m_processStageDone = true;
            finishWithError(1, tr("No points to process"));
            return;
        }
        if (mp_progress) {
            const QString caption = progressStepCaption(1, 2) + QCoreApplication::translate("Progress", "Merging data");
            mp_progress->set_caption(caption.toUtf8().toStdString(), true);
            mp_progress->start(std::uint64_t(4 * cellCount), 1, "");
        }
        const int n = std::min({QThread::idealThreadCount(), m_processorLimit, int(cellCount)});
        LOG_DEBUG_STREAM("Using " << n << " threads" << std::endl);
        m_exitCodes.assign(size_t(n), -1);
        m_processorThreads.assign(size_t(n), {nullptr, nullptr});
        for (int i = 0; i < n; ++i)
            startStageThread(m_processorThreads[size_t(i)], new ImportTaskProcess(i, &m_cellQueue),
                             &Worker::slotImportProcessThreadFinished);
    });
    if (!m_processStageDone && m_processorThreads.empty()) m_processStageDone = true;
}

void Worker::slotImportProcessThreadFinished(int index, int code)
{
    LOG_DEBUG_STREAM("Thread " << index << " finished" << std::endl);
    if (index < 0 || size_t(index) >= m_processorThreads.size()) return;
    if (m_processStageDone) {
        joinProcessor(size_t(index));
        return;
    }
    if (code != 0) {
        // The first failure ends the stage: every processor stops after its cell and is
        // joined before the error goes out, so nothing runs once the Worker is gone.
        m_processStageDone = true;
        LOG_ERROR("Import process failed with code {}", code);
        {
            std::lock_guard<std::mutex> lock(m_cellQueue.queueMutex);
            m_cellQueue.cellKeys.clear();
            m_cellQueue.stopped = true;
        }
        QString message;
        if (ImportTaskProcess* processor = m_processorThreads[size_t(index)].second; processor && processor->exception) {
            // The reporting processor has returned from its loop: its exception is settled.
            try {
                std::rethrow_exception(processor->exception);
            } catch (...) {
                logCurrentException();
                message = currentExceptionText();
            }
        }
        stopProcessors();
        m_cellQueue.borderSamples.reset();
        finishWithError(1, message);
        return;
    }
    joinProcessor(size_t(index));
    m_exitCodes[size_t(index)] = 0;
    if (std::any_of(m_exitCodes.begin(), m_exitCodes.end(), [](int c) { return c != 0; })) return;
    m_processStageDone = true;
    runGuarded(1, [this] { finishProcessStage(); });
}

void Worker::finishProcessStage()
{
    m_cellQueue.borderSamples.reset();  // every processor is done with it
    // The chunks and estimations of the processors are freed: the jobs after the import do
    // not start on top of the pages their allocations leave in the heap.
    releaseFreedHeap();
    QThread::msleep(1000);
    CloudObject* cloud = activeProjectCloud(AppData::instance());
    ScanImportData* data = importData(AppData::instance());
    bool finished = false;
    {
        std::lock_guard<std::mutex> lock(m_cellQueue.ioMutex);
        if (cloud && cloud->ooc_store() && cloud->ooc_store()->serialize_end()) {
            finished = true;
            if (data && data->ooc) {
                data->ooc->remove_directory();
                const QString base = QString::fromStdString(data->ooc->path());
                if (path_exists(base)) remove_file(base);
            }
        }
    }
    if (!finished) {
        LOG_ERROR("Failed to serialize ooc cloud data");
        finishWithError(1, writeFailureText(AppData::instance().dataDirectory()));
        return;
    }
    m_stageTimer.stop();
    LOG_DEBUG_STREAM("All threads finished after: " << m_stageTimer.lastSeconds() << "s" << std::endl);
    const PointData& points = cloud->splat_data()->points;
    LOG_INFO("Processed {} normals", points.size());
    LOG_DEBUG_STREAM("Concatenated pose and trajectories: " << points.trajectory().size() << std::endl);
    finishWithResult(3);
}

void Worker::stopProcessors()
{
    {
        std::lock_guard<std::mutex> lock(m_cellQueue.queueMutex);
        m_cellQueue.cellKeys.clear();
        m_cellQueue.stopped = true;
    }
    for (size_t i = 0; i < m_processorThreads.size(); ++i) joinProcessor(i);
}

void Worker::joinProcessor(size_t i) { joinStageThread(m_processorThreads[i]); }

void Worker::computeRegions()
{
    runGuarded(2, [this] {
        if (!computeRegionsInternal(mp_progress)) {
            finishWithError(2, QString());
            return;
        }
        const ImportParameters& parameters = importParameters();
        CloudObject* cloud = activeProjectCloud(AppData::instance());
        DrawableSplatData* splat = cloud->splat_data();
        PointData& points = splat->points;
        const SpacePartitionParams partition{float(parameters.pointSpacing), 3, 2.0f, SpacePartitionParams::BASE};
        points.build_space_partition(partition, false);
        VSARegionGraph& graph = *splat->region_graph();
        countRegionPoints(graph, points);
        points.build_kdtree(10, false);
        LOG_DEBUG_STREAM("VSARegionGraph: " << graph.nodes.size() << " nodes, " << graph.edges.size() << " edges"
                  << std::endl);
        cloud->sampling_size = parameters.pointSpacing;
        if (!AppData::instance().saveProject()) {
            finishWithError(2, tr("Unable to save project") + QStringLiteral("\n") +
                                   writeFailureText(AppData::instance().dataDirectory()));
            return;
        }
        splat->update_color_table();
        finishWithResult(4);
    });
}

void Worker::testProcess() { emit finished(); }

void Worker::slotSubTaskDone()
{
    if (mp_progress) mp_progress->advance(1);
}

void Worker::slotCleanup()
{
    LOG_DEBUG_STREAM("slotCleanup" << std::endl);
    if (mp_renderWorker) {
        delete mp_renderWorker;
        mp_renderWorker = nullptr;
    }
}

}  // namespace Xol
