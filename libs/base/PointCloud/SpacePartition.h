#pragma once
// A regular grid of cubic cells over a point cloud whose points are ordered cell by cell;
// inside a cell the points form index ranges, each with a mask of the levels of detail
// (bit k: level k) its points take part in.

#include "Utils/VectorTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Xol {

class SpacePartition
{
public:
    static constexpr int kMaxLevels = 8;
    // Largest index grid (int32 per grid position, 512 MiB) the partitioner builds and a stored
    // partition may ask for: a single far outlier would otherwise ask for billions of positions.
    static constexpr std::int64_t kMaxGridPositions = std::int64_t(1) << 27;

    struct Range
    {
        std::uint64_t first = 0;
        std::uint64_t last = 0;  // exclusive
        std::uint8_t mask = 0;
    };

    class Cell
    {
    public:
        Cell() = default;
        Cell(int x, int y, int z) : grid_index(x, y, z) {}

        // Appends [first, last) with the level mask and rebuilds the level lists.
        void add_range(std::uint64_t first, std::uint64_t last, std::uint8_t mask);
        void add_range(const Range& range) { add_range(range.first, range.last, range.mask); }
        // Exactly 8 lists; list k holds the positions of the ranges whose mask has bit k.
        void rebuild_level_lists();

        Vec3i grid_index{0, 0, 0};
        std::vector<Range> ranges;
        std::vector<std::vector<std::uint64_t>> level_lists = std::vector<std::vector<std::uint64_t>>(kMaxLevels);
    };

    struct CellPointIterator
    {
        std::uint64_t point = 0;
        std::uint64_t position = 0;  // position in the level list
        std::uint64_t level = 0;
        bool valid = false;
        const Cell* cell = nullptr;
    };

    SpacePartition() = default;
    SpacePartition(const SpacePartition& other) { *this = other; }
    SpacePartition& operator=(const SpacePartition& other);
    ~SpacePartition() = default;

    // Sets the fields, drops every cell and makes the index grid nx*ny*nz entries of -1.
    void init(const Vec3d& origin, int nx, int ny, int nz, double cell_size, int levels, double base_voxel_size);
    // Creates a cell at the grid index, enters it in the index grid and returns it (owned).
    Cell* add_cell(int x, int y, int z);

    static std::uint8_t level_bit(int level) { return static_cast<std::uint8_t>((1u << (level % 32)) & 0xFFu); }

    // The cell at a grid index, or null; only the linear index is checked against the grid.
    Cell* cell(int x, int y, int z) const;
    Vec3d cell_min(int x, int y, int z) const;
    Vec3d cell_max(int x, int y, int z) const;
    Vec3d cell_center(int x, int y, int z) const;

    std::uint64_t level_point_count(int level) const;
    CellPointIterator first_point_in_cell(const Cell* cell, int level) const;
    bool next_point(CellPointIterator& it) const;

    void rebuild_cell_index();

    int num_cells() const { return static_cast<int>(cells.size()); }
    // Position of a grid index in `grid` (not checked against the grid).
    std::int64_t grid_position(int x, int y, int z) const
    {
        return (static_cast<std::int64_t>(z) * ny + y) * nx + x;
    }

    Vec3d origin{0.0, 0.0, 0.0};
    int nx = 0, ny = 0, nz = 0;
    double cell_size = 0.0;
    int levels = 0;
    double base_voxel_size = 0.015;
    std::vector<std::unique_ptr<Cell>> cells;
    std::vector<std::int32_t> grid;  // per grid position: position in `cells`, or -1
};

}  // namespace Xol
