#pragma once
// The out-of-core point store: a point cloud kept on disk in the cubic cells of an unbounded
// sparse grid, handed out one cell at a time in compact form.
//
// Two modes, with different files:
//  - collecting: whole scans are added (add_point_cloud); each cell's points are appended
//    as one block per scan to the cell's own ".chunk" file in the chunk folder, cells
//    overlapping by the margin; read back whole (read_chunk) and deleted after use;
//  - container: finished cells are appended to one container file that ends with a CBOR
//    index (serialize_begin, write_chunk, serialize_end); later the index is loaded
//    (load_index) and cells are read on demand (load_cell) through an LFU cache.
//
// File layouts (all integers little-endian, no padding):
//   chunk file:  u32 type 0 | blocks: u64 n, cell arrays of n points | ... up to the end
//   container:   u32 type 0 | u64 index position (4 while being written) | cell records |
//                u64 index length L | L bytes CBOR index
// Cell arrays: the arrays of the present compact properties, each for all points, in the
// order Points, Normals, Colors, Intensities, CloudIndices, PoseIndices.

#include "PointCloud/CellCache.h"
#include "Utils/InfSparseGrid.h"
#include "PointCloud/PointData.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Xol {

class Matrix4x4;

class PointDataOOC
{
public:
    class CompactPointData;
    using CompactPointDataPtr = std::shared_ptr<CompactPointData>;

    // Bits of a requested-properties mask.
    enum CompactProperty : int {
        CompactPoints = 1,
        CompactNormals = 2,
        CompactColors = 4,
        CompactIntensities = 8,
        CompactCloudIndices = 16,
        CompactPoseIndices = 32,
    };

    struct IndexData
    {
        std::uint64_t np = 0;   // points of the cell
        std::int64_t seek = -1;  // byte position of its container record; -1: only a chunk file
    };

    using Grid = InfSparseGridT<IndexData, 3>;
    using Cell = Grid::Cell;
    // Tells whether the x-y footprint [min, max] of a cell touches the selection.
    using FootprintTest = std::function<bool(const Vec2f& min, const Vec2f& max)>;

    // Capacity 0: an unbounded cell cache.
    PointDataOOC(const std::string& path, int cache_capacity);
    ~PointDataOOC();
    PointDataOOC(const PointDataOOC&) = delete;
    PointDataOOC& operator=(const PointDataOOC&) = delete;

    // Bytes per point of a requested-properties mask.
    static std::uint64_t bytes_per_point(int mask);

    // --- collecting mode ------------------------------------------------------------------
    // Sets the properties and the grid (every cell dropped), then deletes the chunk folder.
    bool clear_storage(double voxel_size, double margin, int properties);
    // Spreads the cloud (transformed by M) over the cells and appends one block per touched
    // cell to its chunk file. The mutex (when given) is held from the first file operation
    // to the end of the call. Points that are not finite after the transform are skipped.
    // A point's copies in its neighbours' margins are quantised so that cropping every cell by
    // the store's margin (crop_margin, cell_region_mask) keeps the point in its own cell only.
    bool add_point_cloud(const PointData& cloud, int cloud_id, const Matrix4x4& transform, std::mutex* io_mutex,
                         bool verbose);
    // Deletes the chunk files (and grid cells) of cells whose footprint misses the selection.
    // An empty test means no selection: nothing happens.
    bool remove_empty_cells(const FootprintTest& selection);
    // The whole chunk file of the cell; block_starts gets the first point of every block and,
    // last, the total. Null on failure or when the blocks do not add up to the cell's np.
    CompactPointDataPtr read_chunk(const Cell& cell, std::vector<size_t>& block_starts) const;
    // One byte per point: 1 when the point lies in the cell's own box (bounds included).
    void cell_region_mask(const Vec3i& coord, const PointData& cloud, std::vector<unsigned char>& mask,
                          unsigned char margin_factor) const;
    bool remove_chunk_file(const Cell& cell) const;
    bool remove_directory() const;
    std::string chunk_file_name(const Vec3i& coord) const;
    // The bare file name of a cell's chunk file.
    static std::string chunk_base_name(const Vec3i& coord);

    // --- container mode -------------------------------------------------------------------
    bool serialize_begin();
    // Appends one cell record to `out`, the container opened by the caller for appending.
    bool write_chunk(const CompactPointData& cell, std::ostream& out);
    bool serialize_end();
    // Writes the index block; returns its length including the 8-byte length field.
    std::uint64_t write_index(std::ostream& out) const;
    bool load_index();
    // The cell's points from the container, through the cache. Safe from several threads
    // while the grid does not change.
    CompactPointDataPtr load_cell(const Cell* cell);

    const std::string& path() const { return file_path; }
    const std::string& chunk_directory() const { return chunk_folder; }
    std::uint64_t index_position() const { return m_index_position; }

    std::string file_path;
    std::string chunk_folder;
    int requested_properties = 0;
    Grid grid;
    caches::Cache<Vec3i, CompactPointDataPtr> cache;
    std::uint64_t write_offset = 0;

private:
    // The position of the loaded index block (bounds every record); 0 before load_index.
    std::uint64_t m_index_position = 0;
};

// The points of one cell: 16-bit positions in the cell's cubic box, 2-byte normals, 8-bit
// colours and intensities, 16-bit cloud and 32-bit pose indices.
class PointDataOOC::CompactPointData : public PointBaseKernel
{
public:
    using Vec2uc = OpenMesh::Vec2uc;

    enum Slot : int { SlotPoints, SlotNormals, SlotColors, SlotIntensities, SlotCloudIndices, SlotPoseIndices, NumSlots };

    CompactPointData(const Vec3f& origin, float extent, int mask);
    ~CompactPointData() override;
    CompactPointData(const CompactPointData&) = delete;
    CompactPointData& operator=(const CompactPointData&) = delete;

    static const char* property_name(int slot);

    int property_mask() const;
    // Adds the requested properties that are missing (existing points get the "added"
    // defaults) and deletes the present ones that are not requested.
    void add_requested_properties(int mask);

    // New points get the defaults of a grown cell: white colours, intensity 255, cloud index
    // 0xFFFF and pose index 0xFFFFFFFF.
    void resize(size_t n) override;
    void update_property_handles() override;
    // As PointBaseKernel::keep_points; the compact arrays are packed directly.
    size_t keep_points(const std::vector<unsigned char>& mask) override;
    // resize(size() + 1) for the hot loop of collecting; returns the new point's index.
    size_t append_default_point();

    void set_point(size_t i, const Vec3f& p);
    Vec3f point(size_t i) const;
    void set_normal(size_t i, const Vec3f& n);
    Vec3f normal(size_t i) const;

    // Position code of one coordinate in a box, and its decoded value.
    static unsigned short encode_coordinate(float p, float origin, float extent)
    {
        const float f = ((p - origin) / extent) * 65535.0f + 0.5f;
        // Truncation toward zero, clamped to the code range; NaN gives 0.
        if (!(f >= 1.0f))
            return 0;
        if (f >= 65535.0f)
            return 65535;
        return static_cast<unsigned short>(static_cast<int>(f));
    }
    static float decode_coordinate(unsigned short q, float origin, float extent)
    {
        return origin + extent * (static_cast<float>(q) / 65535.0f);
    }
    static Vec3f decode_point(const Vec3us& q, const Vec3f& origin, float extent)
    {
        return Vec3f(decode_coordinate(q[0], origin[0], extent), decode_coordinate(q[1], origin[1], extent),
                     decode_coordinate(q[2], origin[2], extent));
    }

    bool write_arrays(std::ostream& out) const;
    // Appends n points read from the stream. Fails without growing the cell when the stream
    // is known to hold fewer bytes than n points need.
    bool append_arrays(std::istream& in, std::uint64_t n);
    // The cell holds exactly the n points read from the stream.
    bool read_arrays(std::istream& in, std::uint64_t n);

    void to_point_data(PointData& out) const;
    // As to_point_data, with only the points whose `keep` entry is set (in order).
    void to_point_data(PointData& out, const std::vector<unsigned char>& keep) const;
    // point(i) of every point.
    void decode_points(std::vector<Vec3f>& out) const;
    // Normals from the nearest point of the source (which needs "Normals"). Its kd-tree, when
    // it has one, settles the rare points with two equally near source points; otherwise one
    // is built for them as PointData::build_kdtree(10) builds it. With `nearest_squared`, the
    // squared distance of every point to the source point it took the normal of (-1 where none).
    void set_normals(const PointData& source, std::vector<float>* nearest_squared = nullptr);
    // Removes the points within m of the faces and shrinks the box by m on every side.
    void crop_margin(float m);
    // Keeps the point nearest to the centre of every occupied cell of size s.
    void grid_subsample(float s);
    // Cuts the cell into its 3 x 3 x 3 sub-cells (index ix + 3 iy + 9 iz).
    void append_cells(std::vector<std::shared_ptr<CompactPointData>>& out) const;

    std::uint64_t bytes_per_point() const { return PointDataOOC::bytes_per_point(property_mask()); }

    // Arrays of the present properties (null when absent).
    std::vector<Vec3us>* points() const { return static_cast<std::vector<Vec3us>*>(m_data[SlotPoints]); }
    std::vector<Vec2uc>* normals() const { return static_cast<std::vector<Vec2uc>*>(m_data[SlotNormals]); }
    std::vector<Vec3uc>* colors() const { return static_cast<std::vector<Vec3uc>*>(m_data[SlotColors]); }
    std::vector<unsigned char>* intensities() const
    {
        return static_cast<std::vector<unsigned char>*>(m_data[SlotIntensities]);
    }
    std::vector<unsigned short>* cloud_indices() const
    {
        return static_cast<std::vector<unsigned short>*>(m_data[SlotCloudIndices]);
    }
    std::vector<unsigned int>* pose_indices() const
    {
        return static_cast<std::vector<unsigned int>*>(m_data[SlotPoseIndices]);
    }
    int handle(int slot) const { return m_handles[slot]; }

    Vec3f origin;
    float extent = 0.0f;

private:
    template <typename T>
    void add_compact_property(int slot, const T& fill);
    void remove_slot(int slot);
    bool copy_in(const std::vector<std::uint8_t>& bytes, size_t first, size_t n);
    // resize for a caller that writes every new element of every array itself: when growing,
    // the new elements are left as they come.
    void resize_for_overwrite(size_t n);
    // The properties of to_point_data on `out`, emptied first, for n points.
    void prepare_point_data(PointData& out, size_t n) const;
    // to_point_data of the m points row(0), ..., row(m - 1).
    template <class Row>
    void fill_point_data(PointData& out, size_t m, Row row) const;

    int m_handles[NumSlots];
    void* m_data[NumSlots];
    bool m_only_compact = true;  // no slot holds anything but the compact arrays
};

using CompactPointData = PointDataOOC::CompactPointData;

}  // namespace Xol
