#pragma once
// One loaded point cloud as the viewer, the tools and the jobs see it: the points, the
// planar-region graph, the selection state, the cleanup steps applied to the cloud and the
// small colour table that the points' "ColorTableIndices" refer to. Its render-object set
// comes from entry 8 of the render-object factory table (none while the entry is empty).

#include "Data/DrawableData.h"
#include "Interaction/SelectionOps.h"
#include "PointCloud/PointData.h"
#include "Utils/VectorTypes.h"

#include <memory>
#include <vector>

namespace Xol {

class SplatDataSelection;
class VSARegionGraph;

class DrawableSplatData : public DrawableData
{
public:
    // Empty points with a zeroed "StatusBits", no region graph, no steps, no colours.
    DrawableSplatData();
    ~DrawableSplatData() override;
    DrawableSplatData(const DrawableSplatData&) = delete;
    DrawableSplatData& operator=(const DrawableSplatData&) = delete;

    // The colour table becomes the eight pastel colours; with a region graph every colour
    // class of the graph's greedy colouring owns the entries c, c + k, c + 2k, ... (k classes)
    // and each node takes one of its class's entries at random (fresh seed per call; class c
    // takes entry c mod 8 when there are more classes than entries). The points of a node get
    // its entry in "ColorTableIndices" (added with 255 when missing).
    void update_color_table();

    // The region graph (owned; null when the cloud has none). A graph set aside stands in for
    // a graph file that does not belong to the points: it is not written over that file.
    VSARegionGraph* region_graph() const { return m_region_graph.get(); }
    void set_region_graph(std::unique_ptr<VSARegionGraph> graph, bool set_aside = false);
    bool region_graph_set_aside() const { return m_region_graph_set_aside; }

    PointData points;
    std::shared_ptr<SplatDataSelection> selection;
    SelectionOpsList cleanups;
    std::vector<Vec3uc> color_table;

private:
    std::unique_ptr<VSARegionGraph> m_region_graph;
    bool m_region_graph_set_aside = false;
};

// The table index a node of colour class c gets among `entries` table entries shared by
// `classes` classes; `draw` picks uniformly from 0 .. n-1.
template <class Draw>
int color_table_entry(int c, int classes, int entries, Draw&& draw)
{
    if (classes <= 0 || entries <= 0) return 0;
    const int q = entries / classes;
    const int r = entries % classes;
    const int f = c < r ? q + 1 : q;
    if (f > 0) return c + draw(f) * classes;
    return c % entries;
}

}  // namespace Xol
