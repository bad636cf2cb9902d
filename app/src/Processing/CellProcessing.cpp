#include "Processing/CellProcessing.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Geometry/Polygon2D.h"
#include "Interaction/SelectionBase.h"
#include "Interaction/SplatDataSelection.h"
#include "PointCloud/GridFilter.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointTrajectoryTools.h"
#include "Processing/MarginNormalCells.h"
#include "Processing/PointCloudImport.h"
#include "Processing/ScanImport.h"
#include "Processing/SharedCellSamples.h"
#include "Processing/WorkerError.h"
#include "SurfaceReconstruction/GridNormals.h"
#include "Utils/Logger.h"
#include "Utils/ThreadParts.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

namespace Xol {

QString progressStepCaption(int step, int steps)
{
    return QCoreApplication::translate("Progress", "Step %1 / %2: ").arg(step).arg(steps);
}

PointDataOOC::FootprintTest cropFootprintTest(const ExtrudedPolygonSelection& crop)
{
    const Polygon2D outline = crop.polygon();
    const Vec3f origin = crop.origin();
    const Vec3f x = crop.x_axis();
    const Vec3f y = crop.y_axis();
    return [outline, origin, x, y](const Vec2f& lo, const Vec2f& hi) {
        Polygon2D square;
        const Vec2f corners[4] = {lo, Vec2f(hi[0], lo[1]), hi, Vec2f(lo[0], hi[1])};
        for (const Vec2f& c : corners) {
            const Vec3f d(c[0] - origin[0], c[1] - origin[1], 0.0f);
            square.add_point(Vec2f(d | x, d | y));
        }
        return outline.intersects(square);
    };
}

bool concatPosesAndTrajectories()
{
    AppData& project = AppData::instance();
    ScanImportData* data = importData(project);
    if (!data || !data->ooc) {
        LOG_ERROR("No import data to process");
        return false;
    }
    CloudObject* cloud = activeProjectCloud(project);
    DrawableSplatData* splat = cloud ? cloud->get_splat_data() : nullptr;
    if (!splat || !cloud->ooc_store()) {
        LOG_ERROR("No project point cloud to process into");
        return false;
    }
    CloudPoseRegistry& registry = data->poseRegistry;
    registry.clear();
    for (const ImportedScan& scan : data->scans) {
        const auto id = std::uint32_t(scan.cloudIndex);
        if (scan.trajectory) TrajectoryTools::merge_poses(registry, id, *scan.trajectory);
        else TrajectoryTools::add_poses(registry, id, scan.pose);
    }
    PointData& points = splat->points;
    points.trajectory() = registry.trajectory;
    LOG_INFO("Concatenated pose and trajectories: {}", registry.trajectory.size());

    const ImportParameters& parameters = importParameters();
    if (parameters.cropSelection && !data->ooc->remove_empty_cells(cropFootprintTest(*parameters.cropSelection)))
        return false;

    cloud->modified = true;
    points.request_points();
    points.request_colors();
    if (!points.intensities8()) points.add_intensities8();
    points.request_normals();
    points.request_cliplines();

    PointDataOOC& target = *cloud->ooc_store();
    target.clear_storage(parameters.projectVoxelSize, 0.0,
                         PointDataOOC::CompactPoints | PointDataOOC::CompactNormals | PointDataOOC::CompactColors |
                             PointDataOOC::CompactIntensities | PointDataOOC::CompactPoseIndices);
    return target.serialize_begin();
}

void preFilterMask(const Vec3f* positions, size_t count, const std::vector<size_t>& blocks,
                   const std::vector<unsigned char>& keep, double cellSize, std::vector<unsigned char>& survive)
{
    survive.assign(count, 0);
    if (!positions) return;
    const size_t n = std::min(count, keep.size());
    const size_t blockCount = blocks.size() > 1 ? blocks.size() - 1 : 0;
    // The blocks of a large chunk side by side: ascending block starts give ranges that do not
    // overlap.
    constexpr size_t kPointsPerThread = 65536;
    const bool apart = std::is_sorted(blocks.begin(), blocks.end());
    const size_t threads = apart ? std::clamp<size_t>(thread_parts_for(n, kPointsPerThread), 1, std::max<size_t>(blockCount, 1)) : 1;
    std::vector<std::vector<std::uint8_t>> reps(threads);
    run_thread_items(threads, blockCount, [&](size_t t, size_t b) {
        const size_t first = blocks[b];
        const size_t last = std::min(blocks[b + 1], n);
        if (last <= first) return;
        selectRepresentativesPerCell(positions + first, last - first, cellSize, reps[t]);
        const size_t marked = std::min(reps[t].size(), last - first);
        for (size_t j = 0; j < marked; ++j)
            survive[first + j] |= static_cast<unsigned char>(reps[t][j] && keep[first + j] ? 1 : 0);
    });
}

void preFilterBlocks(PointData& cloud, const std::vector<size_t>& blocks, const std::vector<unsigned char>& keep,
                     double cellSize)
{
    const std::vector<Vec3f>* positions = cloud.points();
    std::vector<unsigned char>* status = cloud.status_bits();
    if (!positions || !status) return;
    std::vector<unsigned char> survive;
    preFilterMask(positions->data(), positions->size(), blocks, keep, cellSize, survive);
    // A representative inside the crop loses its deleted bit; the others keep theirs.
    const auto clear = static_cast<unsigned char>(~static_cast<unsigned char>(PointStatusDeleted));
    const size_t marked = std::min(survive.size(), status->size());
    unsigned char* bits = status->data();
    for (size_t i = 0; i < marked; ++i)
        if (survive[i]) bits[i] &= clear;
}

namespace {

// Estimates only the given normal cells of the chunk's cloud, which then holds their samples.
void estimateMarginCells(PointData& cloud, const std::vector<Vec3i>& cells)
{
    CellMap3<char> wanted;
    for (const Vec3i& c : cells) wanted.emplace(c, 1);
    GridNormals normals(&cloud, importParameters().normalEstimation, nullptr, false);
    normals.build_cells();
    normals.set_cell_filter([&wanted](const Vec3i& c) { return wanted.contains(c); });
    normals.process_cells(GridNormals::ThreadMode::EstimatorThreads);
    normals.write_normals_and_cliplines();
}

}  // namespace

// --- the processor -----------------------------------------------------------------------

ImportTaskProcess::ImportTaskProcess(int id, ImportCellQueue* queue) : m_id(id), mp_queue(queue), mp_store(nullptr)
{
    if (ScanImportData* data = importData(AppData::instance())) mp_store = data->ooc.get();
    mp_crop = importParameters().cropSelection;
}

ImportTaskProcess::~ImportTaskProcess()
{
    mp_crop.reset();
    exception = nullptr;
}

void ImportTaskProcess::run()
{
    // The store's cells come fullest first: the first one's storage serves the later ones.
    const GridNormals::ReusedStorage storage;
    for (;;) {
        ImportCellKey key;
        {
            std::lock_guard<std::mutex> lock(mp_queue->queueMutex);
            if (mp_queue->stopped || mp_queue->cellKeys.empty()) break;
            key = mp_queue->cellKeys.front();
            mp_queue->cellKeys.pop_front();
        }
        if (!processCell(key)) {
            // Cells this processor claimed on a border will never be left for the others.
            if (mp_queue->borderSamples) mp_queue->borderSamples->abandon();
            emit exitWithCode(m_id, 1);
            return;
        }
    }
    emit exitWithCode(m_id, 0);
}

bool ImportTaskProcess::processCell(const ImportCellKey& key)
{
    try {
        return processCellSteps(key);
    } catch (...) {
        // Every lock of the cell is a scoped guard: none is held any more.
        exception = std::current_exception();
        return false;
    }
}

bool ImportTaskProcess::readCellCloud(const Vec3i& key, PointDataOOC::CompactPointDataPtr& compact, PointData& cloud)
{
    ScanImportData* data = importData(AppData::instance());
    if (!mp_store || !data) return false;
    const PointDataOOC::Cell* cell = mp_store->grid.find(key);
    if (!cell) return false;
    std::vector<size_t> blocks;
    {
        std::lock_guard<std::mutex> lock(mp_queue->ioMutex);
        compact = mp_store->read_chunk(*cell, blocks);
    }
    if (!compact) return false;
    if (!TrajectoryTools::remap_pose_indices(data->poseRegistry, *compact)) return false;

    // The cloud is made of the pre-filter's survivors only, from the positions decoded once.
    const size_t count = compact->size();
    std::vector<Vec3f> positions;
    compact->decode_points(positions);
    std::vector<unsigned char> keep(count, 1);
    bool outside = false;
    if (mp_crop) {
        for (size_t i = 0; i < count; ++i) {
            const Vec3f p = positions[i];
            if (!mp_crop->isInside(SelectionDataInterfaceSimple(&p))) {
                keep[i] = 0;
                outside = true;
            }
        }
    }
    std::vector<unsigned char> survive;
    preFilterMask(positions.data(), count, blocks, keep, importParameters().pointFilter.cell_size_pre_filter,
                  survive);
    compact->to_point_data(cloud, survive);
    cloud.request_status_bits();
    if (outside) compact->keep_points(keep);
    cloud.trajectory() = data->poseRegistry.trajectory;
    return true;
}

bool ImportTaskProcess::processCellSteps(const ImportCellKey& k)
{
    if (mp_queue->cellFault && !mp_queue->cellFault(k)) return false;
    AppData& project = AppData::instance();
    ScanImportData* data = importData(project);
    CloudObject* projectCloud = activeProjectCloud(project);
    DrawableSplatData* splat = projectCloud ? projectCloud->splat_data() : nullptr;
    PointDataOOC* target = projectCloud ? projectCloud->ooc_store() : nullptr;
    if (!mp_store || !data || !splat || !target) return false;
    const ImportParameters& parameters = importParameters();

    const Vec3i key(k[0], k[1], k[2]);
    PointDataOOC::CompactPointDataPtr compact;
    PointData cloud;
    if (!readCellCloud(key, compact, cloud)) return false;
    emit signalSubTaskDone();

    // The normal cells of the margin beyond the reach are put off; the estimator runs again for
    // those that could still hold a point's nearest sample, on the chunk read anew.
    const float storeSize = mp_store->grid.voxel_size;
    const Vec3f low = mp_store->grid.cell_origin(key, 0);
    const Vec3f high = low + Vec3f(storeSize, storeSize, storeSize);
    std::unique_ptr<MarginNormalCells> margin;
    if (parameters.reuseNormals) {
        std::vector<std::uint8_t> mask;
        selectRepresentativesPerCell(cloud, parameters.pointFilter.cell_size_post_filter, mask, true);
        cloud.keep_points(mask);
        cloud.request_normals();
        cloud.request_cliplines();
    } else if (cloud.size() > 0) {
        auto normals = std::make_shared<GridNormals>(&cloud, parameters.normalEstimation, nullptr, false);
        normals->build_cells();
        // Normal cells on the border of this cell that another processor has estimated
        // already are taken from it; the others are estimated here and left for the rest.
        SharedCellSamples::Plan border;
        const std::shared_ptr<SharedCellSamples> shared = mp_queue->borderSamples;
        if (shared) border = shared->plan(*normals, low, high);
        if (mp_queue->marginReach >= 0.0) {
            margin = std::make_unique<MarginNormalCells>(low, high, normals->cell_size(), mp_queue->marginReach);
            for (const auto& entry : normals->cells()) margin->sort(entry.first);
            if (margin->deferred().empty()) margin.reset();
        }
        // Every cell of the estimator went through the margin's sort, so the ones put off are
        // those beyond the reach: no look-up needed.
        if (margin || !border.elsewhere.empty())
            normals->set_cell_filter([&border, &margin](const Vec3i& c) {
                return !border.fromElsewhere(c) && !(margin && margin->beyondReach(c));
            });
        // The processors estimate side by side on the estimator's shared threads (one per
        // usable CPU): a cell's cells are independent of every other cell's, so no estimation
        // waits for another, and the oldest estimation gets all CPUs until its last cells are
        // handed out. A fixed share taken at the start would leave CPUs idle once the other
        // processors are done with their last cells.
        normals->process_cells(GridNormals::ThreadMode::EstimatorThreads);
        normals->write_normals_and_cliplines();
        if (shared) {
            shared->publish(cloud, border);
            // A processor that failed before leaving its samples ends the stage.
            if (!shared->wait_for_pending(border)) return false;
            shared->append_taken(border, cloud);
        }
    }
    emit signalSubTaskDone();

    if (cloud.size() > 0 || margin) {
        compact->add_requested_properties(compact->property_mask() | PointDataOOC::CompactNormals);
        compact->crop_margin(mp_store->grid.voxel_margin);
        compact->grid_subsample(float(parameters.thinningCellSize));
        std::vector<float> nearest;
        if (cloud.size() > 0) compact->set_normals(cloud, margin ? &nearest : nullptr);
        if (margin) {
            std::vector<Vec3f> positions;
            compact->decode_points(positions);
            const std::vector<Vec3i> needed = margin->needed(margin->overshoot(positions, nearest));
            if (!needed.empty()) {
                if (mp_queue->lateMarginCells) *mp_queue->lateMarginCells += needed.size();
                PointDataOOC::CompactPointDataPtr chunk;
                PointData late;
                if (!readCellCloud(key, chunk, late)) return false;
                estimateMarginCells(late, needed);
                cloud.append(late, false);
                compact->set_normals(cloud);
            }
        }
        std::vector<unsigned char> inside;
        mp_store->cell_region_mask(key, cloud, inside, 1);
        cloud.keep_points(inside);
    }
    emit signalSubTaskDone();

    if (cloud.size() > 0) {
        {
            std::lock_guard<std::mutex> lock(mp_queue->cloudMutex);
            splat->points.append(cloud, false);
        }
        std::vector<PointDataOOC::CompactPointDataPtr> subcells;
        compact->append_cells(subcells);
        std::lock_guard<std::mutex> lock(mp_queue->ioMutex);
        const std::string& path = target->path();
        std::ofstream out(std::filesystem::path(path), std::ios::out | std::ios::app | std::ios::binary);
        // A cell whose points cannot be stored stops the stage with the reason.
        const QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
        if (!out) {
            LOG_ERROR("Cannot open file: {}", path);
            throw JobWriteFailure(writeFailureText(folder));
        }
        for (const auto& subcell : subcells)
            if (subcell && !target->write_chunk(*subcell, out)) {
                LOG_ERROR("Unable to write chunk data: {}", path);
                throw JobWriteFailure(writeFailureText(folder));
            }
        out.close();
        if (out.fail()) {
            LOG_ERROR("Unable to write chunk data: {}", path);
            throw JobWriteFailure(writeFailureText(folder));
        }
    }
    {
        std::lock_guard<std::mutex> lock(mp_queue->ioMutex);
        if (const PointDataOOC::Cell* cell = mp_store->grid.find(key)) mp_store->remove_chunk_file(*cell);
    }
    emit signalSubTaskDone();
    return true;
}

}  // namespace Xol
