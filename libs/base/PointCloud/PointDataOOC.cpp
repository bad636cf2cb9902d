/*
 * Stores a point cloud on disk in a sparse grid of cubic cells, so that single cells can be
 * loaded. While collecting, add_point_cloud bins transformed points and appends them as blocks to
 * one chunk file per cell; read_chunk reads such a file back and cell_region_mask crops its points
 * to the cell without margin. The container is written by serialize_begin, write_chunk for the
 * cells and serialize_end, in that order; load_index or serialize_end then enables load_cell,
 * which goes through the cache. Both modes share the grid: it holds point counts for chunk files,
 * and counts with byte offsets for container records.
 */
#include "PointCloud/PointDataOOC.h"

#include "File/ByteArray.h"
#include "File/FileTools.h"
#include "Geometry/Matrix4x4.h"
#include "PointCloud/StreamIO.h"
#include "Utils/FormatNumber.h"
#include "Utils/Logger.h"
#include "Utils/StringTools.h"
#include "Utils/LogStream.h"

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <system_error>

namespace Xol {

namespace {

// Bytes before the first record: a 4-byte type (0) and the 8-byte position of the index.
constexpr std::uint64_t kContainerHeaderSize = 12;
// Written as the index position until serialize_end replaces it. As 4 is smaller than the header
// size, no real index can start there and load_index refuses the container.
constexpr std::uint64_t kUnfinishedIndexPosition = 4;

// Cells further out than this get chunk names of more than eight hex digits per axis, which
// could collide; no real scan reaches them.
constexpr int kMaxCellCoordinate = 0x2FFFFFFF;

using Clock = std::chrono::steady_clock;

double elapsed_ms(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QString qpath(const std::string& path)
{
    return QString::fromStdString(path);
}

// Paths are UTF-8 strings throughout, as in qpath; building the path from the plain string would
// use the system code page on Windows and miss files with non-ASCII names.
std::filesystem::path fspath(const std::string& path)
{
    return std::filesystem::u8path(path);
}

using StreamIO::get;
using StreamIO::put;

// A point near a face of its cell is also stored in the neighbour's margin, and each copy is
// quantised in its own cell's box. Cropping a cell keeps the points whose decoded position d
// (relative to the box origin) satisfies margin <= d <= extent - margin on every axis; with
// independent rounding a point within a code step of the face could be kept by both cells or
// by neither. Steps the stored code of point e, by whole codes, until the crop keeps the
// point in its own cell `own` and drops the copy in a neighbour `c`.
void settle_margin_code(CompactPointData& cell, size_t e, const Vec3i& c, const Vec3i& own, float margin)
{
    if (!cell.points())
        return;
    Vec3us& q = (*cell.points())[e];
    const float high = cell.extent - margin;
    // The axes are settled independently, and the limits 0 and 65535 end each loop even if the
    // wanted side cannot be reached. Example with voxel size 10 and margin 1: the box is 12 wide
    // and the crop keeps 1 to 11, so a copy in the upper neighbour is stepped down until it
    // decodes below 1.
    for (int a = 0; a < 3; ++a) {
        const float o = cell.origin[a];
        auto d = [&](unsigned short code) { return CompactPointData::decode_coordinate(code, o, cell.extent) - o; };
        // Each code's decoded offset is computed once.
        float v = d(q[a]);
        if (c[a] == own[a]) {
            while (margin > v && q[a] < 65535)
                v = d(++q[a]);
            while (v > high && q[a] > 0)
                v = d(--q[a]);
        } else if (c[a] > own[a]) {  // the point lies below this cell's own box
            while (!(margin > v) && q[a] > 0)
                v = d(--q[a]);
        } else {  // above it
            while (!(v > high) && q[a] < 65535)
                v = d(++q[a]);
        }
    }
}

}  // namespace

// A negative capacity counts as 0. Only the last suffix is cut for the chunk folder:
// "/data/scan.v2.oocbin" gives "/data/scan.v2".
PointDataOOC::PointDataOOC(const std::string& path, int cache_capacity)
    : file_path(path), cache(static_cast<std::uint64_t>(std::max(cache_capacity, 0)))
{
    const QFileInfo info(qpath(path));
    chunk_folder = (info.absolutePath() + "/" + info.completeBaseName()).toStdString();
}

PointDataOOC::~PointDataOOC() = default;

// --- collecting mode ---------------------------------------------------------------------

bool PointDataOOC::clear_storage(double voxel_size, double margin, int properties)
{
    requested_properties = properties;
    grid.init(static_cast<float>(voxel_size), static_cast<float>(margin));
    return remove_directory();
}

std::string PointDataOOC::chunk_base_name(const Vec3i& c)
{
    std::ostringstream name;
    name << std::hex;
    // The offset 0x3FFFFFFF makes negative coordinates positive. Within kMaxCellCoordinate the
    // sums run from 0x10000000 to 0x6FFFFFFE, eight digits each, so the three numbers need no
    // separator. Cell (0, 0, 1) becomes "3fffffff3fffffff40000000.chunk".
    for (int a = 0; a < 3; ++a)
        name << static_cast<std::uint64_t>(static_cast<std::int64_t>(c[a]) + 1073741823);
    name << ".chunk";
    return name.str();
}

std::string PointDataOOC::chunk_file_name(const Vec3i& c) const
{
    return chunk_folder + "/" + chunk_base_name(c);
}

// Bins the cloud in memory first, without the lock, then appends one block per touched cell to the
// chunk files. Threads that add clouds to the same object must pass the same mutex, because the
// files and the shared grid are changed in the second part. Fails when no properties were
// requested. After a failed write, cells appended earlier in the call stay in their files and in
// the grid's counts.
bool PointDataOOC::add_point_cloud(const PointData& cloud, int cloud_id, const Matrix4x4& M, std::mutex* io_mutex,
                                   bool verbose)
{
    if (verbose)
        LOG_DEBUG_STREAM("add_point_cloud: cloud Id " << cloud_id << std::endl);
    auto timer = Clock::now();

    if (!create_directory_path(qpath(chunk_folder)) || requested_properties == 0)
        return false;

    using LocalGrid = InfSparseGridT<CompactPointDataPtr, 3>;
    // A private grid with the same geometry as the shared one, so binning needs no lock and its
    // coordinates can be used directly for the chunk names and the shared grid.
    LocalGrid local;
    local.init(grid.voxel_size, grid.voxel_margin);
    const std::vector<Vec3f>* points = cloud.points();
    if (!points) {
        LOG_ERROR("add_point_cloud: the cloud has no \"Points\"");
        return false;
    }
    const std::vector<Vec3f>* normals = cloud.normals();
    const std::vector<Vec3uc>* colors = cloud.rgb8();
    const std::vector<unsigned char>* intensities = cloud.intensities8();
    const std::vector<unsigned int>* poses = cloud.pose_indices();
    const int mask = requested_properties;
    const float extent =
        static_cast<float>(static_cast<double>(grid.voxel_size) + 2.0 * static_cast<double>(grid.voxel_margin));
    // Only the length of "Points" is checked here; the other arrays are indexed up to n as well,
    // so they must be aligned with the points.
    const size_t n = std::min<size_t>(static_cast<size_t>(cloud.size()), points->size());

    // Two passes over the points: the first counts the points of every local cell, so that
    // each cell is sized once; the second fills the cells, every point in its cells in the
    // order of the points, as appending one point after the other would.
    struct Fill
    {
        CompactPointData* cell = nullptr;
        size_t count = 0;  // first pass: points of the cell; second pass: points written
    };
    std::vector<Fill> fills;
    // Entries are found by index and not by pointer, since fills may move its elements when it
    // grows.
    CellMap3<std::uint32_t> fill_of;  // local cell -> its entry in fills
    // The last cells asked for: a point's cells are mostly those of the point before.
    constexpr int kRecent = 4;
    Vec3i recent_coord[kRecent];
    std::uint32_t recent_fill[kRecent];
    int recent_count = 0, recent_next = 0;
    // Looks through a small ring of recent cells before the map. Four entries are enough for the
    // largest set of cells one point can have: its own and one neighbour per axis.
    auto fill_index = [&](const Vec3i& c) -> std::uint32_t {
        for (int k = 0; k < recent_count; ++k)
            if (recent_coord[k] == c)
                return recent_fill[k];
        const auto [at, fresh] = fill_of.try_emplace(c, static_cast<std::uint32_t>(fills.size()));
        if (fresh) {
            LocalGrid::Cell& record = local.insert(c, nullptr);
            record.data = std::make_shared<CompactPointData>(local.cell_origin(c, 1), extent, mask);
            // The raw pointer is owned by the record in local, so it holds until the write loop
            // below resets that record.
            fills.push_back(Fill{record.data.get(), 0});
        }
        recent_coord[recent_next] = c;
        recent_fill[recent_next] = at->second;
        recent_next = (recent_next + 1) % kRecent;
        recent_count = std::min(recent_count + 1, kRecent);
        return at->second;
    };
    // The transformed point i and its cells (its own first, as cells_of_point lists them);
    // false for a point that cannot be binned.
    const float half_inner =
        static_cast<float>(static_cast<double>(grid.voxel_size) * 0.5 - static_cast<double>(grid.voxel_margin));
    // Both passes call this with the same input and must get the same cells in the same order, or
    // the counts of the first pass would not fit the writes of the second.
    auto place = [&](size_t i, Vec3f& p, Vec3i* targets, int& count) {
        const Vec3f& src = (*points)[i];
        const Vec3d t = M.transform_point(Vec3d(src[0], src[1], src[2]));
        p = Vec3f(static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2]));
        Vec3i c;
        for (int a = 0; a < 3; ++a) {
            // Not finite, or beyond the supported cell range: the point cannot be binned.
            if (!std::isfinite(p[a]))
                return false;
            bool ok = true;
            c[a] = grid_detail::round_to_cell(p[a] / grid.voxel_size, &ok);
            if (!ok || c[a] > kMaxCellCoordinate || c[a] < -kMaxCellCoordinate)
                return false;
        }
        // At most four targets: only neighbours across a face get a copy, so a point near an edge
        // or corner is not stored in the diagonal cells.
        targets[0] = c;
        count = 1;
        for (int a = 0; a < 3; ++a) {
            const float d = p[a] - grid.voxel_size * static_cast<float>(c[a]);
            if (d > half_inner) {
                targets[count] = c;
                targets[count++][a] += 1;
            } else if (d < -half_inner) {
                targets[count] = c;
                targets[count++][a] -= 1;
            }
        }
        return true;
    };

    size_t skipped = 0;
    Vec3i targets[4];
    int target_count = 0;
    Vec3f p;
    for (size_t i = 0; i < n; ++i) {
        if (!place(i, p, targets, target_count)) {
            ++skipped;
            continue;
        }
        for (int k = 0; k < target_count; ++k)
            ++fills[fill_index(targets[k])].count;
    }
    for (Fill& fill : fills) {
        // New points get the defaults of a grown cell; every point is then written below.
        fill.cell->resize(fill.count);
        // From here on the count is the write position in the cell, running up to the counted size
        // again.
        fill.count = 0;
    }
    const bool with_normals = normals && (mask & CompactNormals);
    const bool with_colors = colors && (mask & CompactColors);
    const bool with_intensities = intensities && (mask & CompactIntensities);
    const bool with_cloud = cloud_id != -1 && (mask & CompactCloudIndices);
    const bool with_poses = (mask & CompactPoseIndices) != 0;
    for (size_t i = 0; i < n; ++i) {
        // Skips the same points as the first pass, which has already counted them for the warning.
        if (!place(i, p, targets, target_count))
            continue;
        Vec3f normal;
        if (with_normals) {
            const Vec3f& nv = (*normals)[i];
            const Vec3d tn = M.transform_vector(Vec3d(nv[0], nv[1], nv[2]));
            normal = Vec3f(static_cast<float>(tn[0]), static_cast<float>(tn[1]), static_cast<float>(tn[2]));
            const float len = normal.norm();
            normal /= len;
        }
        for (int k = 0; k < target_count; ++k) {
            const Vec3i& c = targets[k];
            Fill& fill = fills[fill_index(c)];
            CompactPointData* cell = fill.cell;
            const size_t e = fill.count++;
            // The position must be stored first, because settling changes the code that set_point
            // wrote.
            cell->set_point(e, p);
            if (grid.voxel_margin > 0.0f)
                settle_margin_code(*cell, e, c, targets[0], grid.voxel_margin);
            // The remaining arrays are filled only when both the cloud has them and the mask asks
            // for them; otherwise the elements keep the defaults from the resize.
            if (with_normals)
                cell->set_normal(e, normal);
            if (with_colors)
                (*cell->colors())[e] = (*colors)[i];
            if (with_intensities)
                (*cell->intensities())[e] = (*intensities)[i];
            if (with_cloud)
                (*cell->cloud_indices())[e] = static_cast<unsigned short>(cloud_id);
            // Indices are stored as they are in the source cloud, without an offset per cloud; a
            // cloud without "PoseIndices" refers to pose 0 throughout.
            if (with_poses)
                (*cell->pose_indices())[e] = poses ? (*poses)[i] : 0u;
        }
    }
    if (skipped > 0)
        LOG_WARNING("add_point_cloud: skipped {} points that are not finite or lie far outside the grid", skipped);

    if (verbose)
        LOG_DEBUG_STREAM("add_point_cloud: Grid filled after " << elapsed_ms(timer) << std::endl);
    timer = Clock::now();

    // Stays empty without a mutex; otherwise the lock is held until the function returns,
    // including the early error returns.
    std::unique_lock<std::mutex> lock;
    if (io_mutex)
        lock = std::unique_lock<std::mutex>(*io_mutex);

    if (verbose)
        LOG_DEBUG_STREAM("add_point_cloud: io exclusive locked. attempt to write " << local.size()
                  << " cells. Time: " << elapsed_ms(timer) << std::endl);
    timer = Clock::now();
    const size_t cell_count = local.size();

    for (auto& [coord, record] : local) {
        const std::string path = chunk_file_name(coord);
        std::error_code ec;
        const bool exists = std::filesystem::exists(fspath(path), ec);
        if (ec) {
            LOG_ERROR("add_point_cloud: unable to query {}: {}", path, ec.message());
            return false;
        }
        std::ofstream out;
        std::uint64_t old_size = 0;
        bool restorable = false;
        if (!exists) {
            out.open(fspath(path), std::ios::binary | std::ios::trunc);
            if (!out) {
                LOG_ERROR("Could not open file: {}", path);
                return false;
            }
            // A new file starts with the chunk type, which read_chunk checks. An existing file
            // already has it and only gets a further block.
            put(out, std::uint32_t(0));
        } else {
            // The size must be taken before the append, as it is where the file is cut if the
            // write fails. If it cannot be read, the file is left uncut.
            old_size = std::filesystem::file_size(fspath(path), ec);
            restorable = !ec;
            out.open(fspath(path), std::ios::binary | std::ios::app);
            if (!out) {
                LOG_ERROR("Could not append file: {}", path);
                return false;
            }
        }
        CompactPointData& cell = *record.data;
        const std::uint64_t count = cell.size();
        // Each block is its point count followed by the arrays, so read_chunk can tell where one
        // call's points end and the next begin.
        put(out, count);
        bool ok = static_cast<bool>(out) && cell.write_arrays(out);
        // Buffered data may reach the disk only on closing, so the failure state is read once more
        // afterwards.
        out.close();
        ok = ok && !out.fail();
        if (!ok) {
            LOG_ERROR("Unable to write data of voxel: {} {} {}", coord[0], coord[1], coord[2]);
            // Cut a partial block off again, so the cell's earlier blocks stay readable.
            std::error_code rc;
            if (!exists)
                std::filesystem::remove(fspath(path), rc);
            else if (restorable)
                std::filesystem::resize_file(fspath(path), old_size, rc);
            return false;
        }
        // Frees the cell as soon as it is on disk, so memory falls while the loop runs.
        record.data.reset();
        // Counted only after a complete write, and added up over the clouds: read_chunk later
        // requires the file to hold exactly this many points.
        Cell& target = grid.insert(coord, IndexData{});
        target.data.np += count;
    }

    if (verbose)
        LOG_DEBUG_STREAM("add_point_cloud: appended " << cell_count << " cells. Time: " << elapsed_ms(timer) << std::endl);
    return true;
}

// Drops the cells whose footprint the selection rejects, together with their chunk files. Without
// a selection everything stays. Only x and y are tested, so the cells of a column share one
// result, and the footprint includes the margin on both sides.
bool PointDataOOC::remove_empty_cells(const FootprintTest& selection)
{
    if (!selection)
        return true;
    const float side =
        static_cast<float>(static_cast<double>(grid.voxel_size) + 2.0 * static_cast<double>(grid.voxel_margin));
    // Coordinates are collected and erased after the loop, because erasing from the grid while
    // iterating over it could invalidate the iteration.
    std::vector<Vec3i> removed;
    for (const auto& [coord, cell] : grid) {
        const Vec3f o = grid.cell_origin(coord, 1);
        const Vec2f lo(o[0], o[1]);
        const Vec2f hi(o[0] + side, o[1] + side);
        if (selection(lo, hi))
            continue;
        const std::string path = chunk_file_name(coord);
        std::error_code ec;
        const bool gone = std::filesystem::remove(fspath(path), ec);
        if (ec) {
            LOG_ERROR("Unable to remove path: \"{}\" ({})", path, ec.message());
            return false;
        }
        // A missing file sets no error code but returns false. It is still a failure, since a cell
        // in the grid is expected to have its chunk file.
        if (!gone) {
            LOG_ERROR("Unable to remove path: \"{}\"", path);
            return false;
        }
        removed.push_back(coord);
    }
    LOG_INFO("Removing {} empty cells", removed.size());
    for (const Vec3i& c : removed)
        grid.erase(c);
    return true;
}

// Joins the blocks of a chunk file into one cell. On success block_starts holds the first point of
// each block and finally the total, so block b covers [starts[b], starts[b + 1]). Blocks of 100
// and 40 points give 0, 100, 140. Any mismatch with the grid's count returns null.
PointDataOOC::CompactPointDataPtr PointDataOOC::read_chunk(const Cell& record, std::vector<size_t>& block_starts) const
{
    block_starts.clear();
    const float extent =
        static_cast<float>(static_cast<double>(grid.voxel_size) + 2.0 * static_cast<double>(grid.voxel_margin));
    auto cell = std::make_shared<CompactPointData>(grid.cell_origin(record.coord, 1), extent, requested_properties);
    const std::string path = chunk_file_name(record.coord);
    std::ifstream in(fspath(path), std::ios::binary);
    if (!in) {
        LOG_ERROR("Unable to open chunk file: {} (base name: {})\n", path, file_path);
        return nullptr;
    }
    std::uint32_t type = 0;
    if (!get(in, type)) {
        LOG_ERROR("Unable to read chunk data");
        return nullptr;
    }
    if (type != 0) {
        LOG_ERROR("Unknown chunk type: {}", type);
        return nullptr;
    }
    // The blocks add up to the grid's count: the arrays are sized once, not grown per block.
    cell->reserve(static_cast<size_t>(record.data.np));
    // The file stores no number of blocks, so they are read until its end.
    while (!stream_at_end(in)) {
        std::uint64_t n = 0;
        if (!get(in, n)) {
            LOG_ERROR("Unable to read chunk data");
            return nullptr;
        }
        // More points than the grid counts: the file does not belong to this record.
        if (n > record.data.np - std::min<std::uint64_t>(record.data.np, cell->size())) {
            block_starts.clear();
            return nullptr;
        }
        // Recorded before the append, while the cell's size is still the index of the block's
        // first point.
        block_starts.push_back(static_cast<size_t>(cell->size()));
        if (!cell->append_arrays(in, n)) {
            LOG_ERROR("Unable to read chunk data");
            block_starts.clear();
            return nullptr;
        }
    }
    in.close();
    // Fewer points than counted means that blocks are missing, so the cell is refused as a whole.
    if (cell->size() != record.data.np) {
        block_starts.clear();
        return nullptr;
    }
    block_starts.push_back(static_cast<size_t>(cell->size()));
    return cell;
}

// Sets the mask to 1 for points within the cell proper, faces included, and to 0 for those in its
// margin. k is the number of margins around the box of the cloud. With voxel size 10 and margin 1,
// k = 1 keeps offsets 1 to 11 from the box origin and k = 2 keeps 2 to 12. Without "Points" all
// points stay marked.
void PointDataOOC::cell_region_mask(const Vec3i& coord, const PointData& cloud, std::vector<unsigned char>& mask,
                                    unsigned char k) const
{
    const size_t n = static_cast<size_t>(cloud.size());
    mask.assign(n, 1);
    const std::vector<Vec3f>* points = cloud.points();
    if (!points)
        return;
    const Vec3f o = grid.cell_origin(coord, k);
    const float kf = static_cast<float>(k);
    const float low = kf * grid.voxel_margin;
    // For k = 1 this is rounded exactly like the extent in add_point_cloud less one margin, the
    // limit settle_margin_code worked against. Another order of float and double steps could put
    // points on a face into both cells or neither.
    const float high = static_cast<float>(static_cast<double>(kf) * 2.0 * static_cast<double>(grid.voxel_margin) +
                                          static_cast<double>(grid.voxel_size)) -
                       kf * grid.voxel_margin;
    for (size_t i = 0; i < n && i < points->size(); ++i) {
        const Vec3f d = (*points)[i] - o;
        for (int a = 0; a < 3; ++a)
            if (low > d[a] || d[a] > high) {
                mask[i] = 0;
                break;
            }
    }
}

// A file that does not exist counts as success. The grid record is not touched.
bool PointDataOOC::remove_chunk_file(const Cell& cell) const
{
    const std::string path = chunk_file_name(cell.coord);
    if (path_exists(qpath(path)) && !remove_file(qpath(path))) {
        LOG_ERROR("Unable to remove existing file: {} (not supposed to exist)", path);
        return false;
    }
    return true;
}

bool PointDataOOC::remove_directory() const
{
    // A container named ".oocbin" or "..oocbin" would make the chunk folder its own folder
    // or the parent: never delete those.
    const QString base = QFileInfo(qpath(file_path)).completeBaseName();
    if (base.isEmpty() || base == "." || base == "..") {
        LOG_ERROR("Unable to remove existing directory: {} (not a chunk folder)", chunk_folder);
        return false;
    }
    // The qualifier is needed: inside the class the plain name would find this member and not the
    // free function. A folder that does not exist counts as removed.
    if (path_exists(qpath(chunk_folder)) && !Xol::remove_directory(qpath(chunk_folder))) {
        LOG_ERROR("Unable to remove existing directory: {} (not supposed to exist)", chunk_folder);
        return false;
    }
    LOG_DEBUG_STREAM("Deleted directory: " << chunk_folder << std::endl);
    return true;
}

// --- container mode ----------------------------------------------------------------------

bool PointDataOOC::serialize_begin()
{
    write_offset = 0;
    std::ofstream out(fspath(file_path), std::ios::binary | std::ios::trunc);
    if (!out) {
        LOG_ERROR("Cannot open file: {}", file_path);
        return false;
    }
    LOG_DEBUG_STREAM("serialize_begin: " << file_path << std::endl);
    put(out, std::uint32_t(0));
    put(out, kUnfinishedIndexPosition);
    out.close();
    if (out.fail()) {
        LOG_ERROR("Cannot open file: {}", file_path);
        return false;
    }
    write_offset = kContainerHeaderSize;
    // The records of the collecting mode are dropped too; a caller that still wants to read chunks
    // of this object must have copied their records before.
    grid.clear();
    // Cached cells belong to the container's old contents.
    cache.clear();
    // Position 0 makes load_cell refuse every record until serialize_end or load_index sets the
    // real one.
    m_index_position = 0;
    return true;
}

// Appends one cell as a bare record and enters it in the grid. The stream must stand at the end of
// the container, at write_offset, since the seek value is taken from there and not from the
// stream. An empty cell writes nothing and gets no entry.
bool PointDataOOC::write_chunk(const CompactPointData& cell, std::ostream& out)
{
    const std::uint64_t b = bytes_per_point(requested_properties);
    if (b != cell.bytes_per_point()) {
        LOG_ERROR("Bytes per point mismatch");
        return false;
    }
    const std::uint64_t count = cell.size();
    if (count == 0)
        return true;
    // The coordinate comes from the box centre, which is the same with and without margin. For
    // voxel size 10, origin 4 and extent 12 give 10 / 10 = 1, as do origin 5 and extent 10.
    Vec3i coord;
    for (int a = 0; a < 3; ++a)
        coord[a] = grid_detail::round_to_cell((cell.origin[a] + cell.extent * 0.5f) / grid.voxel_size);
    Cell& target = grid.insert(coord, IndexData{});
    // Assigned and not added as in add_point_cloud: a cell has a single record in the container,
    // so it must be written once and complete.
    target.data.np = count;
    target.data.seek = static_cast<std::int64_t>(write_offset);
    // Advanced before the write; if the write falls short, the file length no longer matches and
    // serialize_end refuses to finish the container.
    write_offset += b * count;
    if (!cell.write_arrays(out)) {
        LOG_ERROR("Unable to write chunk data");
        return false;
    }
    return true;
}

// Writes the index at the stream's position as an 8-byte length and the CBOR data, and returns the
// bytes of both.
std::uint64_t PointDataOOC::write_index(std::ostream& out) const
{
    // Built as CBOR directly (keys in ascending order, as a JSON object keeps them): going
    // through a JSON value would turn whole floating-point numbers into integers.
    QCborArray indices;
    for (const auto& [coord, cell] : grid) {
        QCborMap entry;
        entry.insert(QStringLiteral("coord"), QCborArray{coord[0], coord[1], coord[2]});
        // Count and offset are stored as text, which load_index converts with to_int64, so these
        // 64-bit values do not pass through a JSON number.
        entry.insert(QStringLiteral("np"), QString::fromStdString(to_string_precise(cell.data.np, 12)));
        entry.insert(QStringLiteral("seek"), QString::fromStdString(to_string_precise(cell.data.seek, 12)));
        indices.append(entry);
    }
    QCborMap root;
    root.insert(QStringLiteral("indices"), indices);
    root.insert(QStringLiteral("requested_properties"), requested_properties);
    root.insert(QStringLiteral("version"), 0);
    root.insert(QStringLiteral("voxel_margin"), static_cast<double>(grid.voxel_margin));
    root.insert(QStringLiteral("voxel_size"), static_cast<double>(grid.voxel_size + 0.0f * grid.voxel_margin));
    const QByteArray cbor = QCborValue(root).toCbor();
    const std::uint64_t length = static_cast<std::uint64_t>(cbor.size());
    put(out, length);
    out.write(cbor.constData(), cbor.size());
    return length + 8;
}

// Appends the index and then enters its position in the header. The stream used for write_chunk
// must be closed or flushed before, or the length check fails.
bool PointDataOOC::serialize_end()
{
    std::fstream file(fspath(file_path), std::ios::binary | std::ios::in | std::ios::out | std::ios::ate);
    if (!file) {
        LOG_ERROR("Cannot open file: {}", file_path);
        return false;
    }
    // The index must start where the records end; a container with lost or extra bytes
    // would get an index that points at the wrong records.
    const auto length = file.tellp();
    if (length < 0 || static_cast<std::uint64_t>(length) != write_offset) {
        LOG_ERROR("serialize_end: container length {} differs from the written length {}: {}",
                  static_cast<long long>(length), write_offset, file_path);
        return false;
    }
    LOG_DEBUG_STREAM("serialize_end: " << file_path << std::endl);
    write_index(file);
    // Byte 4 follows the type. The position is replaced after the index is written, so until then
    // the header still marks the container as unfinished.
    file.seekp(4);
    put(file, write_offset);
    file.close();
    if (file.fail()) {
        LOG_ERROR("Cannot open file: {}", file_path);
        return false;
    }
    // Lets load_cell read from this object at once, without a load_index.
    m_index_position = write_offset;
    LOG_DEBUG_STREAM("serialize_end. index_seek: " << write_offset << std::endl);
    return true;
}

// Rebuilds the grid from the container's index. Failures up to the check for required keys leave
// the object unchanged; a bad entry further down returns false with the earlier entries already in
// the grid.
bool PointDataOOC::load_index()
{
    const auto timer = Clock::now();
    std::ifstream in(fspath(file_path), std::ios::binary);
    if (!in) {
        LOG_ERROR("Cannot open file: {}", file_path);
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::uint64_t file_size = static_cast<std::uint64_t>(std::max<std::streamoff>(in.tellg(), 0));
    in.seekg(0);
    std::uint32_t type = 0;
    std::uint64_t position = 0;
    if (!get(in, type)) {
        LOG_ERROR("Unable to read the container header: {}", file_path);
        return false;
    }
    if (type != 0) {
        LOG_ERROR("Unknown file type: {}", type);
        return false;
    }
    if (!get(in, position)) {
        LOG_ERROR("Unable to read the container header: {}", file_path);
        return false;
    }
    // Position 4 marks a container whose writing never finished.
    if (position < kContainerHeaderSize || position > file_size || file_size - position < 8) {
        LOG_ERROR("Invalid index position {} in {} (unfinished or damaged container)", position, file_path);
        return false;
    }
    // The checks above make the subtractions here free of wrap-around. In a file of 1000 bytes
    // with the index at 900, the length can be at most 92.
    in.seekg(static_cast<std::streamoff>(position));
    std::uint64_t length = 0;
    if (!get(in, length) || length > file_size - position - 8 ||
        length > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        LOG_ERROR("Unable to read the index of {}", file_path);
        return false;
    }
    QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (!read_byte_array(in, bytes.data(), length, ByteArrayRaw)) {
        LOG_ERROR("Unable to read the index of {}", file_path);
        return false;
    }
    in.close();
    QCborParserError error;
    const QCborValue cbor = QCborValue::fromCbor(bytes, &error);
    if (error.error != QCborError::NoError || !cbor.isMap()) {
        LOG_ERROR("Unable to decode the index of {}", file_path);
        return false;
    }
    const QJsonObject root = cbor.toJsonValue().toObject();
    if (!root.contains("indices") || !root.contains("voxel_size")) {
        LOG_ERROR("Missing entry");
        return false;
    }
    // This mask decides the bytes per point and the arrays of a record, so it must equal the one
    // used for writing.
    requested_properties = root.contains("requested_properties") ? root.value("requested_properties").toInt() : 7;
    const double voxel_size = root.value("voxel_size").toDouble();
    const double margin = root.contains("voxel_margin") ? root.value("voxel_margin").toDouble() : 0.0;
    grid.init(static_cast<float>(voxel_size), static_cast<float>(margin));
    cache.clear();
    m_index_position = position;

    const QJsonArray indices = root.value("indices").toArray();
    for (const QJsonValue& value : indices) {
        const QJsonObject entry = value.toObject();
        if (!entry.contains("coord") || !entry.contains("np") || !entry.contains("seek")) {
            LOG_ERROR("Missing voxel entry");
            return false;
        }
        const QJsonArray c = entry.value("coord").toArray();
        Vec3i coord(0, 0, 0);
        bool coord_ok = c.size() == 3;
        // A value that is not a number becomes NaN and fails the test, as do fractions such as
        // 2.5. The range is tested before the conversion to int, which would be undefined for
        // larger values.
        for (int a = 0; coord_ok && a < 3; ++a) {
            const double v = c.at(a).toDouble(std::numeric_limits<double>::quiet_NaN());
            coord_ok = std::isfinite(v) && v == std::floor(v) && std::fabs(v) <= kMaxCellCoordinate;
            if (coord_ok)
                coord[a] = static_cast<int>(v);
        }
        if (!coord_ok) {
            LOG_ERROR("Missing voxel entry");
            return false;
        }
        if (grid.find(coord)) {
            LOG_ERROR("Adding exiting voxel. This should not happen");
            return false;
        }
        IndexData data;
        // Not checked against the file here; a negative count turns into a huge unsigned one, and
        // load_cell refuses it by its bounds test.
        data.np = static_cast<std::uint64_t>(to_int64(entry.value("np").toString().toStdString()));
        data.seek = to_int64(entry.value("seek").toString().toStdString());
        grid.insert(coord, data);
    }
    LOG_INFO("Loaded index with {} voxels. Time: {}", grid.size(), elapsed_ms(timer));
    return true;
}

// Returns the cell from the cache or reads its record from the container; null on failure. The
// returned object is also the one handed to the cache, so callers should not change it. Each read
// opens its own stream, so calls share no file position.
PointDataOOC::CompactPointDataPtr PointDataOOC::load_cell(const Cell* record)
{
    if (!record) {
        LOG_ERROR("Voxel not present");
        return nullptr;
    }
    const Vec3i key = record->coord;
    // The cell can vanish between the two calls, so a hit here is no promise that get succeeds.
    if (cache.cached(key)) {
        try {
            return cache.get(key);
        } catch (const std::range_error&) {
            // Evicted by another thread in between: read it again.
        }
    }
    std::ifstream in(fspath(file_path), std::ios::binary);
    if (!in) {
        LOG_ERROR("Cannot open file{}", file_path);
        return nullptr;
    }
    std::uint32_t type = 0;
    if (!get(in, type) || type != 0) {
        LOG_ERROR("Unknown chunk type:{}", type);
        return nullptr;
    }
    // The record must lie between the header and the index: a negative or too large seek or
    // count is refused before anything is allocated.
    const std::int64_t seek = record->data.seek;
    const std::uint64_t np = record->data.np;
    const std::uint64_t b = bytes_per_point(requested_properties);
    // Records end where the index starts. The test below checks the seek first, so the subtraction
    // cannot wrap: with 20 bytes per point, seek 12 and end 1012, up to 50 points fit.
    const std::uint64_t end = m_index_position;
    // Without a single known property a record holds no bytes, so its count cannot be
    // checked against the file: only an empty cell is accepted then.
    const bool inside = seek >= static_cast<std::int64_t>(kContainerHeaderSize) &&
                        static_cast<std::uint64_t>(seek) <= end && (b == 0 ? np == 0 : np <= (end - seek) / b);
    if (!inside) {
        LOG_ERROR("Unable to read from pos: {}", seek);
        return nullptr;
    }
    in.seekg(static_cast<std::streamoff>(seek));
    // The container stores neither origin nor extent, and the position codes decode correctly only
    // in the box they were quantised in. Cells given to write_chunk must therefore have had
    // exactly this origin and side.
    auto cell = std::make_shared<CompactPointData>(grid.cell_origin(key, 1), grid.voxel_size, requested_properties);
    if (!in || !cell->read_arrays(in, np)) {
        LOG_ERROR("Unable to read from pos: {}", seek);
        return nullptr;
    }
    in.close();
    // Only a completely read cell gets into the cache, so a failed read is tried again on the next
    // call.
    cache.put(key, cell);
    return cell;
}

}  // namespace Xol
