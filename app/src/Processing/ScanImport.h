#pragma once
// Import stage 1: the record of the scans being imported (ScanImportData, owned by the open
// project as AppData::working_cloud), reading and converting one task into a scan, the
// project's start from the first scan and the reader that works through the task queue in
// its own thread.
//
// Every function takes a task index t into importTasks() and works on the project's
// ScanImportData (its scans[t] is "the record"); a reader thread touches only its own task's
// valid flag and its own record.

#include "Geometry/Matrix4x4.h"
#include "CloudObject/ScanPanoramaEntry.h"
#include "Geometry/TrajectoryTools.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Xol {

class AppData;
class CloudObject;
class ColorGrading;
class PanoramaImage;
class PointData;
class PointDataOOC;
class Trajectory;
class VariantEntryMap;
struct ImportReadQueue;

// A panorama of a scan: a registration project's ".pano" file (panorama_file, with the
// image's mounting as view_matrix) or an image in memory (panorama_file empty). Loaded with
// getPanoramaImage(entry, mutex, true) when it is to be written anew.
using ImportedPanorama = ScanPanoramaEntry;

struct ImportedScan
{
    QString name;
    std::shared_ptr<PointData> points;         // while the scan is processed
    std::shared_ptr<Trajectory> trajectory;
    std::vector<ImportedPanorama> panoramas;
    Matrix4x4 pose;                            // scan points into the project frame
    std::shared_ptr<ColorGrading> colorGrading;  // precomputed tone mapping, may be null
    std::shared_ptr<PointData> preview;        // reduced copy for the thumbnail cloud
    bool hasCartesianOffset = false;
    std::array<double, 3> cartesianOffset{0.0, 0.0, 0.0};
    bool renderPanorama = true;
    int cloudIndex = -1;                       // index in the store; the task index once read
};

class ScanImportData
{
public:
    // An empty thumbnail and a store whose chunk files go into `folder`.
    explicit ScanImportData(const QString& folder);
    ~ScanImportData();
    ScanImportData(const ScanImportData&) = delete;
    ScanImportData& operator=(const ScanImportData&) = delete;

    std::vector<ImportedScan> scans;
    std::shared_ptr<PointData> thumbnail;
    std::shared_ptr<PointDataOOC> ooc;
    // Every kept scan's poses in one trajectory; filled when import stage 2 starts.
    CloudPoseRegistry poseRegistry;
};

// The import record of a project (null before the first import).
ScanImportData* importData(AppData& project);
// The project's active point-cloud entry (null when there is none).
CloudObject* activeProjectCloud(AppData& project);

// Removes "sop" for the exact identity, otherwise stores the pose under it.
void set_scan_pose_property(VariantEntryMap& properties, const Matrix4x4& pose);

// Fills the record of task t from its input. False only when an E57 file (or a project's
// point file) could not be opened or read; otherwise task.valid tells whether a scan is there.
// An E57 file holds diskLock (when given) for each of its reads from the disk.
bool readImportTask(std::int64_t t, std::mutex* diskLock = nullptr);
// Converts a read scan into the stored form (cartesian, 8-bit colours, status bits, pose);
// true when the task is valid afterwards.
bool convertImportedScan(std::int64_t t);
// Prepares the active point-cloud object's store and the import record of the project,
// reads and converts task 0 and chooses the scene translation. False for no tasks or an
// unreadable first task.
bool initProjectFromFirstScan();
// Drops the records of invalid tasks; the others keep their cloudIndex.
void mergeImportedClouds();
// The thumbnail cloud: every kept scan's preview appended into ScanImportData::thumbnail,
// then a flat grey top view of them (addThumbnailTopView).
void buildThumbnailCloud();
// Appends one point per occupied cell of the cloud's top view, 1 mm above its highest point,
// shaded by its column's weight: per point 1 - |n . z|, summed and divided by three times the
// cloud's height, white at 0 to black at 30 and above. Needs "Points", "RGB8" and "Normals"; an empty cloud
// gains nothing.
void addThumbnailTopView(PointData& thumbnail, double cellSize);

// One reader thread of import stage 1: takes task indices from the queue until it is empty.
class ImportTaskReader : public QObject
{
    Q_OBJECT
public:
    ImportTaskReader(int index, ImportReadQueue* queue, QObject* panoramaRenderer);

    // The reader loop. An exception leaving a task stops this reader with code 1; its text
    // is kept in the queue's failure for the Worker to report.
    void run();
    // The work of one task: four signalSubTaskDone() for a valid task, one for an invalid.
    void processTask(std::int64_t t);

signals:
    void exitWithCode(int index, int code);
    void signalSubTaskDone();
    void finished();
    void signalProcessPanorama(int task);

private:
    int m_index;
    ImportReadQueue* mp_queue;
    QObject* mp_panoramaRenderer;
};

}  // namespace Xol
