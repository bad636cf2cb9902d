#pragma once
// A kd-tree data set over a subset of a cloud: the cloud's point array, a list of point
// indices and (optionally) the cloud's normal array. Entry i of the set is the point with
// index list[i]; searches on a tree over it return entries, which cloud_index maps back.

#include "PointCloud/SplatDataKDTree.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <vector>

namespace Xol {

template <class Point>
struct NanoCloudPartialT
{
    const std::vector<Point>* points = nullptr;
    const std::vector<std::uint64_t>* indices = nullptr;
    const std::vector<Point>* normals = nullptr;  // null when the cloud has none

    size_t kdtree_get_point_count() const { return indices ? indices->size() : 0; }
    float kdtree_get_pt(size_t entry, size_t dim) const { return (*points)[(*indices)[entry]][dim]; }
    template <class BBox>
    bool kdtree_get_bbox(BBox&) const
    {
        return false;
    }
    std::uint64_t cloud_index(size_t entry) const { return (*indices)[entry]; }
};

extern template class SplatDataKDTreeT<NanoCloudPartialT<Vec3f>>;

}  // namespace Xol
