#pragma once
// The background job that turns one scan position of a scan project into the reduced
// ("abstract") cloud the scan manager shows: the main scan with its trajectory and filter
// mask, HDR colours graded to 8 bits, grid-filtered, far points dropped, capture origins,
// normals, a level-of-detail space partition and a kd-tree. The reduced cloud is cached in
// the position's thumbnail file; a cache that loads with a space partition skips the
// reduction. After the scan's cleanups and its bounding sphere the result goes back through
// signalFinished, also after a failed load.

#include "Interaction/SelectionOps.h"
#include "ScanProject/ScanProjectData.h"
#include "Utils/VectorTypes.h"

#include <QObject>
#include <QRunnable>
#include <QVariant>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Xol {

class PointData;

struct SplatCloudLoaderResult
{
    std::shared_ptr<PointData> cloud;  // empty when loading failed
    double center[3] = {0.0, 0.0, 0.0};
    double radius = 0.0;
    int scanId = -1;
};

// Registers the result type under "SplatCloudLoaderResult" on first use; the id is kept.
int register_splat_cloud_loader_result();

// "numPointsOriginalCloud" of the cloud's property map; 0 removes the key.
void set_num_points_original_cloud(PointData& cloud, std::uint64_t n);
// -1 without the key.
std::int64_t num_points_original_cloud(const PointData& cloud);

// A grid of nx x ny x nz blocks over a box; every block maps its occupied cells (s^3 per
// block, s = subdivisions) to a value.
template <typename T>
class SparseGridT
{
public:
    virtual ~SparseGridT() = default;
    virtual std::uint32_t num_cubes() const { return static_cast<std::uint32_t>(cubeCount); }
    virtual std::uint32_t num_cells() const { return static_cast<std::uint32_t>(totalCells); }
    virtual void init(const Vec3f& minCorner, const Vec3f& maxCorner, float cellSize, int subdivisions)
    {
        origin = minCorner;
        extent = maxCorner - minCorner;
        this->cellSize = cellSize;
        this->subdivisions = subdivisions;
        blockSize = static_cast<float>(subdivisions) * cellSize;
        for (int a = 0; a < 3; ++a)
            blockCount[a] = static_cast<std::int64_t>(std::ceil(extent[a] / blockSize));
        for (auto& block : blocks)
            block.clear();
        blocks.resize(static_cast<std::size_t>(blockCount[0] * blockCount[1] * blockCount[2]));
        for (int a = 0; a < 3; ++a)
            cellCount[a] = static_cast<std::int64_t>(subdivisions) * blockCount[a];
        const std::int64_t cx = cellCount[0], cy = cellCount[1], cz = cellCount[2];
        totalCells = cx * cy * cz;
        cubeCount = (cx != 0 && cy != 0 && cz != 0) ? (cx - 1) * (cy - 1) * (cz - 1) : 0;
        const std::int64_t offsets[8] = {0, 1, cx + 1, cx, cx * cy, cx * cy + 1, cx * (cy + 1) + 1, cx * (cy + 1)};
        for (int i = 0; i < 8; ++i)
            cornerOffsets[i] = offsets[i];
    }

    Vec3f origin{0.0f, 0.0f, 0.0f};
    Vec3f extent{0.0f, 0.0f, 0.0f};
    float blockSize = 0.0f;
    float cellSize = 0.0f;
    int subdivisions = 0;
    std::int64_t blockCount[3] = {0, 0, 0};
    std::int64_t cellCount[3] = {0, 0, 0};
    std::int64_t totalCells = 0;
    std::int64_t cubeCount = 0;
    std::int64_t cornerOffsets[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<std::map<std::int64_t, T>> blocks;
};

// Drops the points farther than a distance from a centre.
class FarPointFilter
{
public:
    explicit FarPointFilter(PointData* cloud) : cloud(cloud) {}
    // Keeps the points whose squared distance (single precision) is at most r^2, in their
    // order; returns the number removed.
    std::size_t remove_far_points(const Vec3f& centre, float maxDistance);

    PointData* cloud = nullptr;
    SparseGridT<unsigned char> grid;
    bool verbose = false;
};

// The tool steps of the reduction, replaceable for tests that look at the order and the
// bookkeeping without running the heavy tools.
class ReductionSteps
{
public:
    virtual ~ReductionSteps() = default;
    virtual void grid_filter(PointData& cloud, float spacing);
    virtual void remove_far_points(PointData& cloud);
    virtual void capture_origins(PointData& cloud);
    virtual void normals(PointData& cloud, float spacing);
    virtual void space_partition(PointData& cloud, float spacing, float lodCellSize);
    virtual void kdtree(PointData& cloud);
};

// The reduction pipeline (prints a StopWatch line after each stage). `steps` null runs the
// real tools.
void compute_reduced_cloud(PointData& cloud, const std::shared_ptr<const ScanProjectData>& project, int scanId,
                           float spacing, float lodCellSize, ReductionSteps* steps = nullptr);

class ScanLoader : public QObject, public QRunnable
{
    Q_OBJECT
public:
    // The project is shared read-only and the cleanups are copied, so the job never reads
    // what the GUI thread may change meanwhile.
    ScanLoader(std::shared_ptr<const ScanProjectData> project, float spacing, float lodCellSize,
               std::vector<SelectionOpsList> cleanups, int scanId);

    void run() override;

    // The result run would deliver, computed on the calling thread.
    SplatCloudLoaderResult load();

signals:
    void signalFinished(QVariant result);

private:
    std::shared_ptr<const ScanProjectData> m_project;
    float m_spacing;
    float m_lodCellSize;
    std::vector<SelectionOpsList> m_cleanups;
    int m_scanId;
};

}  // namespace Xol

Q_DECLARE_METATYPE(Xol::SplatCloudLoaderResult)
