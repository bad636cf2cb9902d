#pragma once
// What the region-picking tools read of a cloud's region graph: the number of regions (which
// bounds the valid point labels), each region's plane as a point and a unit normal, and the
// indices of its points. RegionGraphViewT presents any graph whose `nodes` hold shared
// pointers to regions with `centroid`, `normal` and `points` (the segmentation's region graph).

#include "Utils/VectorTypes.h"

#include <cstdint>
#include <vector>

namespace Xol {

class RegionGraphView
{
public:
    virtual ~RegionGraphView() = default;
    virtual std::uint64_t node_count() const = 0;
    // Region `label` must be below node_count().
    virtual Vec3d plane_point(std::uint64_t label) const = 0;
    virtual Vec3d plane_normal(std::uint64_t label) const = 0;
    virtual const std::vector<std::uint64_t>& points(std::uint64_t label) const = 0;
};

template <class Graph>
class RegionGraphViewT : public RegionGraphView
{
public:
    explicit RegionGraphViewT(const Graph* graph = nullptr) : mp_graph(graph) {}
    void set_graph(const Graph* graph) { mp_graph = graph; }
    const Graph* graph() const { return mp_graph; }

    std::uint64_t node_count() const override { return mp_graph ? mp_graph->nodes.size() : 0u; }
    Vec3d plane_point(std::uint64_t label) const override { return mp_graph->nodes[label]->centroid; }
    Vec3d plane_normal(std::uint64_t label) const override { return mp_graph->nodes[label]->normal; }
    const std::vector<std::uint64_t>& points(std::uint64_t label) const override
    {
        return mp_graph->nodes[label]->points;
    }

private:
    const Graph* mp_graph;
};

}  // namespace Xol
