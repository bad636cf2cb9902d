#pragma once
// The job object of one long computation. The main window makes a thread and a Worker per
// job (bindWorkerJob), calls one job slot when the thread starts and hears back through the
// three signals. Every job emits finished() exactly once; on failure it emits error() and no
// result. A Worker serves one job and is deleted with its thread.
//
// Result codes sent with result(int) on success:
//   0 import stage 1 done (all scans read)      3 the project's point cloud is complete
//   4 regions computed                         5 Poisson mesh computed
//   6 coloured or colour-coded error mesh      7 sketch (projections, polylines, ortho photo)
//   8 floor-plan contour lines                 9 height-field surfaces
// The two import stages (codes 0 and 3) emit result() directly after finished(); every
// other job emits it directly before finished() (finishWithResult keeps that order).
//
// Job slots are declared in this order; new jobs take their place in it:
//   readPointClouds, processChunks, computeRegions, computeColorCodedErrorMesh,
//   computeColoredMesh, computePoissonMesh, computePointProjections,
//   computePointProjectionsConvertPolylines, computeOrthoPhoto,
//   computePointProjectionsFloorPlan, computeHeightFieldSurfaces, testProcess;
// then the private slots slotImportReadThreadFinished, slotImportProcessThreadFinished,
// slotSubTaskDone, slotCleanup.

#include "Data/HeightField.h"
#include "Processing/JobCancel.h"
#include "Processing/WorkerError.h"
#include "SurfaceReconstruction/SplatCloudIntersection.h"
#include "Utils/StopWatch.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class QThread;

namespace Xol {

class FloorPlan;
class ImportTaskProcess;
class ImportTaskReader;
class ProgressBase;
class SurfaceElement;

// The height-field job's arguments: the chosen surface elements and, shared with the caller,
// one mesh per element.
using SurfaceElementPtr = std::shared_ptr<SurfaceElement>;
using MeshdPtr = std::shared_ptr<TriMeshd>;

// The way back to a job's thread from another thread (the window's): calls reach the Worker on
// its thread while it lives and are dropped once it is gone. Shared, so a call queued
// elsewhere may outlive the Worker.
class JobReturn
{
public:
    explicit JobReturn(QObject* worker) : mp_worker(worker) {}
    // Any thread. Queues `call` to the Worker's thread; nothing once the Worker is gone.
    void post(std::function<void()> call);
    // The Worker's destructor, before the Worker goes.
    void close();
    // False once the Worker is gone.
    bool open();

private:
    std::mutex m_mutex;  // guards mp_worker against the Worker's end
    QObject* mp_worker;
};

// State shared by the reader threads of import stage 1.
struct ImportReadQueue
{
    std::mutex ioMutex;        // reading a file, appending cells to the store, panorama files
    std::mutex panoramaMutex;  // one reader at a time renders a panorama
    std::mutex queueMutex;     // guards taskIndices
    std::deque<std::int64_t> taskIndices;  // indices into the import task list; front is next
    QString failure;           // guarded by queueMutex: text of the first reader that failed
    // Set when the stage is being stopped: a reader waiting for a panorama stops waiting (the
    // Worker's thread, which would answer, is busy joining the readers).
    std::atomic<bool> stopping{false};
    // Nanoseconds the readers spent waiting for ioMutex before reading a file, adding points
    // to the store (binning, the store's own wait for ioMutex and its writes) and on their
    // tasks in all.
    std::atomic<std::int64_t> ioWaitNs{0};
    std::atomic<std::int64_t> storeNs{0};
    std::atomic<std::int64_t> taskNs{0};
};

// Integer grid coordinates (x, y, z) of a cell of the import's out-of-core store.
using ImportCellKey = std::array<std::int32_t, 3>;

class SharedCellSamples;

// State shared by the processor threads of import stage 2. A thread never holds two of the
// locks at once.
struct ImportCellQueue
{
    std::mutex ioMutex;       // every access to the store files
    std::mutex cloudMutex;    // appending to the project cloud
    QMutex spareMutex;
    std::mutex queueMutex;    // guards cellKeys and stopped
    std::deque<ImportCellKey> cellKeys;
    bool stopped = false;     // set when the stage ends early; processors take no further cell
    // Test seam for fault injection: when set, called at the start of every cell by the
    // processor thread; false fails the cell, an exception is handled as one of the cell's own.
    std::function<bool(const ImportCellKey&)> cellFault;
    // Samples of the normal cells on the borders between store cells, set for each stage run
    // (null: every processor estimates its border cells itself).
    std::shared_ptr<SharedCellSamples> borderSamples;
    // The normal cells of a chunk's margin farther than this many normal cell sizes beyond the
    // border are put off, and estimated only when a point may take its normal from them
    // (negative: none is put off; the results are the same). Tests change it.
    double marginReach = 1.0;
    // When set, counts the put-off margin cells estimated after all (for tests).
    std::shared_ptr<std::atomic<size_t>> lateMarginCells;
};

// Test seam: called on a job's thread each time the job asks whether it was asked to stop
// (Worker::stopRequested), with the job's stop request; a test holds the job there. An empty
// function removes it.
using JobStepHook = std::function<void(const JobCancel&)>;
void setJobStepHook(JobStepHook hook);

// The user's text for the exception being handled (only inside a catch block):
// std::bad_alloc "The application does not have enough memory available", another
// std::exception "Caught exception: " and its text, anything else "Caught exception: unknown".
QString currentExceptionText();

// A job's first step: the progress display (when there is one) loses its caption and range.
void clearJobProgress(ProgressBase* progress);

class Worker : public QObject
{
    Q_OBJECT
public:
    // The progress sink is not owned and may be null. The render worker (a QObject living in
    // the job thread, may be null) is owned from here on and deleted when the job finishes.
    explicit Worker(ProgressBase* progress, QObject* renderWorker = nullptr);
    ~Worker() override;

    ProgressBase* progress() const { return mp_progress; }
    // The state shared with the processor threads of import stage 2 (tests set its cellFault).
    ImportCellQueue& cellQueue() { return m_cellQueue; }
    // At most this many processor threads in stage 2 (1 to 4; 4 unless set).
    void setProcessorLimit(int limit) { m_processorLimit = limit < 1 ? 1 : (limit > 4 ? 4 : limit); }
    // At most this many reader threads in stage 1 (1 to 4; 4 unless set).
    void setReaderLimit(int limit) { m_readerLimit = limit < 1 ? 1 : (limit > 4 ? 4 : limit); }
    // The state shared with the reader threads of import stage 1 (its wait counters).
    const ImportReadQueue& readQueue() const { return m_readQueue; }
    QObject* renderWorker() const { return mp_renderWorker; }
    // The stop request of this Worker's job; shared, so a holder may request the stop from any
    // thread while the job runs and keep it after the Worker is gone. Jobs that can be stopped
    // say so in their comment.
    const std::shared_ptr<JobCancel>& cancelRequest() const { return m_cancel; }
    // The way back to this Worker's thread (JobReturn).
    const std::shared_ptr<JobReturn>& jobReturn() const { return m_return; }
    // Whether this Worker's job was asked to stop. Jobs that can be stopped ask between their
    // steps (the job step hook is called first) and then end with finishCancelled.
    bool stopRequested() const;

    // Runs a job body at the job's boundary. An exception leaving it ends the job with
    // error{errorType, text} and finished(): std::bad_alloc gives "The application does not
    // have enough memory available", another std::exception "Caught exception: " and its
    // text, anything else "Caught exception: unknown". The body must not have emitted
    // finished() when it throws. False when the body threw.
    bool runGuarded(int errorType, const std::function<void()>& body);
    // Success: finished() then result(code) for the import stages (0 and 3), result(code)
    // then finished() for every other code.
    void finishWithResult(int code);
    // Failure: error{type, message, objectId} then finished(); no result.
    void finishWithError(int type, const QString& message, const QString& objectId = QString());
    // Stopped on request: error{type, "Cancelled", objectId, cancelled} then finished(); no result.
    void finishCancelled(int type, const QString& objectId = QString());

signals:
    void finished();
    void result(int);
    void error(Xol::WorkerError _error);

public slots:
    // Import stage 1: a new project cloud, which joins the project, becomes its active cloud and
    // is saved with it on the window's thread (joinActiveJobEntry), then the first scan read
    // here, the other tasks on up to four reader threads; ends with finished() and result(0)
    // once every reader reported 0, or with error{0, ...} and finished(). Stage 2
    // (processChunks) still reports a failure of its stage (type 1) and finishes. When the
    // page chose an existing cloud of a registration project, that cloud is copied instead
    // (its entry joins the project the same way, then copyExistingPointCloud): finished() and
    // result(3), or error{0, "Failed to transfer point cloud to project"} and finished().
    // A held import panorama renderer answers the readers' panorama requests on this thread.
    void readPointClouds();
    // Import stage 2: the import store's cells, on up to four processor threads, become the
    // project cloud (filtered, with normals) and the project's out-of-core store; ends with
    // finished() and result(3), or with one error{1, ...} and finished() once every processor
    // thread has been joined. A store without cells ends at once with "No points to process".
    void processChunks();
    // Planar regions of the project cloud; saves the project. result(4) then finished(), or
    // error{2, ...} and finished().
    void computeRegions();
    // Textured mesh of the active surface elements coloured by their signed distance to the
    // active cloud's in-memory points (colour scale -distance .. +distance): a new textured
    // mesh object ("Distance Mesh", render_as 0) at a texel size from the elements' area.
    // result(6) then finished(), also when the texturing itself fails (logged there); only
    // finished() without an active cloud, its points or active surface elements;
    // error{4, text, object id} then finished() when an exception ends the job. It can be
    // stopped (cancelRequest) before and after the texturing; it then ends with
    // finishCancelled(4) and the new object's id.
    void computeColorCodedErrorMesh(double _error_mesh_max_distance);
    // The same coloured from the cloud's full point file "<data folder>/<hash id>.bin" (a new
    // "Colored Mesh", render_as 1); only finished() when that file cannot be loaded.
    void computeColoredMesh();
    // Dense surface of the active cloud: the Poisson reconstruction with width L, cleaned,
    // smoothed and remeshed uniformly (0.7 L to 1.4 L) into a new mesh object of the project.
    // result(5) then finished(); error{4, text, mesh object id} then finished() on failure
    // (also for a cloud that cannot be loaded or has no normals, and while another Poisson
    // job runs); only finished() without an active cloud. Progress: 9 steps, the first moving
    // through the reconstruction's stages. It can be stopped (cancelRequest): within the
    // reconstruction at once, afterwards between its steps; it then ends with finishCancelled
    // and the new mesh object's id, and no temporary file of the reconstruction stays.
    void computePoissonMesh(double _target_edge_length);
    // Ortho photo of the slab: a new sketch object whose tiles (tile dimension squared pixels
    // of the given size in metres) show the clipped points seen along the slab's normal, in
    // true colours (colour mode 1), as grey from the intensities (2) or white (0). Renders on
    // the held OrthoPhotoRenderer's offscreen context; the tile pictures are saved as
    // "<data folder>/<hash id>_opt_<i>_<j>.png" and compressed into 5 levels. result(7) then
    // finished() (also for an empty slab: a sketch without tiles); only finished() without
    // an active cloud or when the renderer cannot be set up (nothing is created then). An
    // exception ends the job with error{5, text, sketch object id} and finished(). It can be
    // stopped (cancelRequest) between its steps and its tiles; it then ends with
    // finishCancelled(5) and the sketch object's id.
    void computeOrthoPhoto(Xol::SplatCloudIntersection::Intersection _intersect_parameter,
                           Xol::SplatCloudIntersection::ColorMode _color_mode, double _tile_pixel_size,
                           int _tile_dimension);
    // Projected points of the slab (one per cell of the sampling size) in a new sketch object,
    // made and added before projecting. result(7) then finished(); error{5, "No points have
    // been projected", object id} then finished() for an empty slab; only finished() without
    // an active cloud; error{5, text, object id} when an exception ends the job. This job and
    // the next can be stopped (cancelRequest) before and after their projection; they then end
    // with finishCancelled(5) and the sketch object's id.
    void computePointProjections(Xol::SplatCloudIntersection::Intersection _intersect_parameter,
                                 double _point_project_sampling_size);
    // Polylines traced through the slab's points (thinned to a quarter of the sampling size,
    // raster of the sampling size) as open polylines of a new sketch object. result(7) then
    // finished(); error{5, "No points to trace polylines" or "No polylines have been
    // computed", object id} then finished(); only finished() without an active cloud.
    void computePointProjectionsConvertPolylines(Xol::SplatCloudIntersection::Intersection _intersect_parameter,
                                                 double _point_project_sampling_size);
    // Contour points of the plan's rooms: for each of the three sections (in parallel) the
    // points within 1 cm of every room's section plane that lie inside the room's outline or
    // less than 10 cm outside it. The lists are made here and handed to the thread of the
    // application object, where they replace the plan's contour points (set_contour_points)
    // before result(8) arrives there; then finished(). The plan must stay alive until the job
    // has reported. Only finished() for a null plan or without an active cloud;
    // error{5, text} then finished() when an exception ends the job.
    void computePointProjectionsFloorPlan(Xol::FloorPlan* _floor_plan, double _point_project_sampling_size);
    // One height-field mesh per surface element (a null entry where none can be made) into
    // the caller's vector, resized to the elements first. result(9) then finished(); only
    // finished() without an active cloud or its points; error{4, text} then finished() when
    // an exception ends the job.
    void computeHeightFieldSurfaces(Xol::HeightFieldConfig _config, std::vector<Xol::SurfaceElementPtr> _surfaces,
                                    std::shared_ptr<std::vector<Xol::MeshdPtr>> _meshes);
    // Emits finished() and nothing else.
    void testProcess();

private slots:
    // A reader's exit code. Completes the stage exactly once: with the merge, the thumbnail
    // and result(0) when every reader reported 0, or with error{0} when one failed.
    void slotImportReadThreadFinished(int index, int code);
    // A processor's exit code. The first failure clears the cell queue, joins every processor
    // and ends the stage with one error; when every processor reported 0 the project store is
    // finished, the import store removed and the stage ends with result(3).
    void slotImportProcessThreadFinished(int index, int code);
    // One step of progress for a finished sub-task of a stage.
    void slotSubTaskDone();
    // Prints "slotCleanup"; deletes a held render worker (in the Worker's thread).
    void slotCleanup();

private:
    // Empties the task queue, lets running readers finish their task and joins and deletes
    // every reader thread.
    void stopReaders();
    // Quits, joins and deletes reader thread i and its reader (nothing when already gone).
    void joinReader(size_t i);
    // Empties the cell queue, stops the processors after their current cell and joins and
    // deletes every processor thread.
    void stopProcessors();
    // Quits, joins and deletes processor thread i and its processor (nothing when already gone).
    void joinProcessor(size_t i);
    // Moves the runner (a reader or processor) onto a new thread, reports its exit code to
    // `finished` and its steps to slotSubTaskDone, records both in `entry` and starts the thread.
    template <class Runner>
    void startStageThread(std::pair<QThread*, Runner*>& entry, Runner* runner, void (Worker::*finished)(int, int));
    // Import stage 1 once the window's thread made the new cloud the project's active one and
    // saved the project: the first scan, then the reader threads.
    void startImportReaders(bool projectSaved);
    // The error of a copy of an existing cloud that failed.
    void failExistingCloudCopy();
    // The end of a successful stage 2 (every processor reported 0).
    void finishProcessStage();

    ProgressBase* mp_progress = nullptr;
    bool m_readStageDone = false;
    bool m_processStageDone = false;
    int m_processorLimit = 4;
    int m_readerLimit = 4;
    // One entry per reader or processor thread of the running stage; -1 until it reports.
    std::vector<int> m_exitCodes;
    ImportReadQueue m_readQueue;
    ImportCellQueue m_cellQueue;
    // Timing of import stage 2.
    StopWatch m_stageTimer;
    std::vector<std::pair<QThread*, ImportTaskReader*>> m_readerThreads;
    std::vector<std::pair<QThread*, ImportTaskProcess*>> m_processorThreads;
    QObject* mp_renderWorker = nullptr;
    std::shared_ptr<JobCancel> m_cancel = std::make_shared<JobCancel>();
    std::shared_ptr<JobReturn> m_return = std::make_shared<JobReturn>(this);
};

}  // namespace Xol

Q_DECLARE_OPAQUE_POINTER(Xol::FloorPlan*)
