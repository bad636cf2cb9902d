#include "PointCloud/SpacePartition.h"

namespace Xol {

void SpacePartition::Cell::add_range(std::uint64_t first, std::uint64_t last, std::uint8_t mask)
{
    ranges.push_back(Range{first, last, mask});
    rebuild_level_lists();
}

void SpacePartition::Cell::rebuild_level_lists()
{
    level_lists.assign(kMaxLevels, {});
    for (int k = 0; k < kMaxLevels; ++k)
        for (size_t r = 0; r < ranges.size(); ++r)
            if (ranges[r].mask & (1u << k))
                level_lists[k].push_back(r);
}

SpacePartition& SpacePartition::operator=(const SpacePartition& other)
{
    if (this == &other)
        return *this;
    origin = other.origin;
    nx = other.nx;
    ny = other.ny;
    nz = other.nz;
    cell_size = other.cell_size;
    levels = other.levels;
    base_voxel_size = other.base_voxel_size;
    cells.clear();
    cells.reserve(other.cells.size());
    for (const auto& c : other.cells)
        cells.push_back(std::make_unique<Cell>(*c));
    grid = other.grid;
    return *this;
}

void SpacePartition::init(const Vec3d& o, int x, int y, int z, double cs, int lv, double base)
{
    origin = o;
    nx = x;
    ny = y;
    nz = z;
    cell_size = cs;
    levels = lv;
    base_voxel_size = base;
    cells.clear();
    rebuild_cell_index();
}

SpacePartition::Cell* SpacePartition::add_cell(int x, int y, int z)
{
    cells.push_back(std::make_unique<Cell>(x, y, z));
    const std::int64_t l = grid_position(x, y, z);
    if (l >= 0 && l < static_cast<std::int64_t>(grid.size()))
        grid[l] = static_cast<std::int32_t>(cells.size() - 1);
    return cells.back().get();
}

SpacePartition::Cell* SpacePartition::cell(int x, int y, int z) const
{
    const std::int64_t l = grid_position(x, y, z);
    if (l < 0 || l >= static_cast<std::int64_t>(grid.size()))
        return nullptr;
    const std::int32_t c = grid[l];
    if (c < 0 || c >= static_cast<std::int64_t>(cells.size()))
        return nullptr;
    return cells[c].get();
}

Vec3d SpacePartition::cell_min(int x, int y, int z) const
{
    return Vec3d(origin[0] + x * cell_size, origin[1] + y * cell_size, origin[2] + z * cell_size);
}

Vec3d SpacePartition::cell_max(int x, int y, int z) const
{
    return Vec3d(origin[0] + (x + 1) * cell_size, origin[1] + (y + 1) * cell_size, origin[2] + (z + 1) * cell_size);
}

Vec3d SpacePartition::cell_center(int x, int y, int z) const
{
    const double h = cell_size / 2;
    return Vec3d(origin[0] + x * cell_size + h, origin[1] + y * cell_size + h, origin[2] + z * cell_size + h);
}

std::uint64_t SpacePartition::level_point_count(int level) const
{
    if (level < 0 || level >= kMaxLevels)
        return 0;
    std::uint64_t n = 0;
    for (const auto& c : cells)
        for (std::uint64_t pos : c->level_lists[level])
            n += c->ranges[pos].last - c->ranges[pos].first;
    return n;
}

SpacePartition::CellPointIterator SpacePartition::first_point_in_cell(const Cell* c, int level) const
{
    CellPointIterator it;
    it.level = static_cast<std::uint64_t>(level);
    it.cell = c;
    if (!c || level < 0 || level >= kMaxLevels || c->level_lists[level].empty())
        return it;
    it.valid = true;
    it.point = c->ranges[c->level_lists[level][0]].first;
    return it;
}

bool SpacePartition::next_point(CellPointIterator& it) const
{
    if (!it.valid || !it.cell)
        return false;
    const auto& list = it.cell->level_lists[it.level];
    ++it.point;
    if (it.point < it.cell->ranges[list[it.position]].last)
        return it.valid;
    ++it.position;
    it.valid = it.position < list.size();
    if (it.valid)
        it.point = it.cell->ranges[list[it.position]].first;
    return it.valid;
}

void SpacePartition::rebuild_cell_index()
{
    const std::int64_t n = static_cast<std::int64_t>(nx) * ny * nz;
    grid.assign(nx > 0 && ny > 0 && nz > 0 ? static_cast<size_t>(n) : 0, -1);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Vec3i& g = cells[i]->grid_index;
        const std::int64_t l = grid_position(g[0], g[1], g[2]);
        if (l >= 0 && l < static_cast<std::int64_t>(grid.size()))
            grid[l] = static_cast<std::int32_t>(i);
    }
}

}  // namespace Xol
