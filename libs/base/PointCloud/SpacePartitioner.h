#pragma once
// Level-of-detail partition of a cloud: points sorted into a regular grid of cubic cells, in
// every cell sparser and sparser representatives per level (one per voxel and surface
// orientation, so that both faces of a thin wall survive), and a point order in which every
// cell's points are contiguous and grouped by the set of levels they belong to.

#include <cstddef>
#include <vector>

namespace Xol {

class PointData;
class SpacePartition;

struct SpacePartitionParams
{
    enum FilterMode : int {
        PREVIOUS = 0,  // level 1 from all points, every further level from the level before
        BASE = 1,      // every level from all points of the cell
    };

    float base_voxel_size = 0.015f;  // requested voxel edge of the finest level
    int levels = 1;                  // 1 to 8
    float cell_size = 2.0f;
    int filter_mode = BASE;
};

// Fills the partition and the order (new point i is old point order[i]); the cloud keeps its
// point order and its properties. Reads "Points" and, for two or more levels, "Normals".
// Refuses (false, logged, cloud and outputs untouched) a cloud without "Points", missing
// "Normals" where needed, non-finite positions, invalid parameters and grids too large.
bool compute_space_partition(const SpacePartitionParams& params, PointData& cloud, SpacePartition& partition,
                             std::vector<size_t>& order, bool verbose = false);

// One level's selection inside one cell: from the points of `input`, appends the voxel
// representatives to `output` and sets bit `level` of their "SpacePartitionerBitmask".
// False when the cloud lacks that property, "Points" or "Normals".
bool select_voxel_representatives(PointData& cloud, const std::vector<size_t>& input,
                                  std::vector<size_t>& output, float voxel_size, int level);

}  // namespace Xol
