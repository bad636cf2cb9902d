#pragma once
// Import stage 2: the cells of the import's out-of-core store become the project cloud and
// the project's out-of-core store. The Worker prepares the project on its own thread
// (concatPosesAndTrajectories), queues every cell and runs up to four ImportTaskProcess
// objects on their own threads; each takes cells from the queue until it is empty.

#include "PointCloud/PointDataOOC.h"
#include "Processing/Worker.h"

#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <vector>

namespace Xol {

class ExtrudedPolygonSelection;
class PointData;

// "Step %1 / %2: " (translated in context "Progress") with both numbers filled in.
QString progressStepCaption(int step, int steps);

// Prepares stage 2 on the Worker's thread, under the cell queue's ioMutex: the pose registry of
// the import record (scans in order), the project cloud's trajectory and properties (Points,
// RGB8, Intensities8 at 255 when new, Normals, ClipLines), the import store cut to the crop,
// and the project store emptied and opened for writing. False without an import record or a
// project cloud, when a crop cell's chunk file cannot be removed or the project store cannot
// be opened.
bool concatPosesAndTrajectories();

// The footprint test of a crop for PointDataOOC::remove_empty_cells: an x-y cell square, taken
// into the crop's plane coordinates, overlaps the crop polygon.
PointDataOOC::FootprintTest cropFootprintTest(const ExtrudedPolygonSelection& crop);

// The pre-filter of a cell's cloud: per block [blocks[b], blocks[b + 1]) the point nearest to
// the centre of each occupied cell of `cellSize` loses its deleted status bit when `keep`
// (one byte per point) keeps it. Blocks come from different scans, so coincident scans keep a
// point each.
void preFilterBlocks(PointData& cloud, const std::vector<size_t>& blocks, const std::vector<unsigned char>& keep,
                     double cellSize);
// The same selection as a mask over `count` positions: 1 for the points that preFilterBlocks
// would leave undeleted.
void preFilterMask(const Vec3f* positions, size_t count, const std::vector<size_t>& blocks,
                   const std::vector<unsigned char>& keep, double cellSize, std::vector<unsigned char>& survive);

// One processor thread of stage 2.
class ImportTaskProcess : public QObject
{
    Q_OBJECT
public:
    // Takes the import store and the crop of importParameters() at construction.
    ImportTaskProcess(int id, ImportCellQueue* queue);
    ~ImportTaskProcess() override;

    // The processor loop: takes cells from the queue until it is empty (or stopped), then
    // emits exitWithCode(id, 0); a failed cell ends the loop with exitWithCode(id, 1).
    void run();
    // One cell: filtered points with normals appended to the project cloud, the cell's thinned
    // points with normals written as 27 sub-cells to the project store, the chunk file
    // removed. Four signalSubTaskDone() on success. False on failure; an exception is caught
    // and kept in `exception`.
    bool processCell(const ImportCellKey& key);

    // The exception that failed a cell (empty otherwise); read by the Worker after the
    // processor's thread was joined.
    std::exception_ptr exception;

signals:
    void exitWithCode(int index, int code);
    void signalSubTaskDone();
    void finished();

private:
    bool processCellSteps(const ImportCellKey& key);
    // The chunk of the store cell `key` (its points inside the crop) and its cloud for the normal
    // estimation: pre-filtered, with the registry's poses. Normals and clip lines are left to
    // the estimation, which adds them when it writes its samples (the estimation's working set
    // is the stage's largest, and every point but the samples goes then). False when the chunk
    // cannot be read.
    bool readCellCloud(const Vec3i& key, PointDataOOC::CompactPointDataPtr& compact, PointData& cloud);

    int m_id;
    ImportCellQueue* mp_queue;           // not owned
    PointDataOOC* mp_store;              // the import store, not owned
    std::shared_ptr<ExtrudedPolygonSelection> mp_crop;
};

}  // namespace Xol
