/*
 * Sets up a loaded cloud and turns its region graph's colouring into one palette index per point.
 * The graph and its set-aside flag are replaced together, but the indices already stored in the
 * points stay as they are until the colour table is updated again.
 */
#include "CloudObject/DrawableSplatData.h"

#include "Data/RenderObjectFactory.h"
#include "Interaction/SplatDataSelection.h"
#include "PointCloud/VSARegionGraph.h"
#include "Utils/ColorPalette.h"

#include <random>

namespace Xol {

DrawableSplatData::DrawableSplatData() : selection(std::make_shared<SplatDataSelection>(&points))
{
    // A process without render-object sets (tools, tests, the worker before the viewer
    // exists) keeps the cloud without one.
    create_render_object(DrawableSplatDataEntry, true);
}

// Defined here because the unique_ptr member needs the complete VSARegionGraph to delete it.
DrawableSplatData::~DrawableSplatData() = default;

void DrawableSplatData::set_region_graph(std::unique_ptr<VSARegionGraph> graph, bool set_aside)
{
    m_region_graph = std::move(graph);
    m_region_graph_set_aside = set_aside;
}

void DrawableSplatData::update_color_table()
{
    color_table = ColorPalette::instance().m_pastelColors;
    if (!m_region_graph) return;

    std::vector<int> classes;
    std::uint64_t classCount = 0;
    m_region_graph->get_node_colors(classes, classCount);

    std::random_device device;
    std::mt19937 generator(device());
    const int entries = int(color_table.size());
    const int k = int(classCount);
    // Drawn serially, since the generator is shared state. With 3 classes and 8 entries, class 0
    // draws from 0, 3, 6 and class 2 from 2, 5. The parallel loop reads this by node index, so
    // classes needs an element for null nodes too.
    std::vector<unsigned char> nodeEntry(classes.size(), 255);
    for (size_t n = 0; n < classes.size(); ++n)
        nodeEntry[n] = static_cast<unsigned char>(color_table_entry(classes[n], k, entries, [&](int f) {
            return std::uniform_int_distribution<int>(0, f - 1)(generator);
        }));

    if (!points.color_table_indices()) {
        int handle = -1;
        points.add_property<unsigned char>(handle, "ColorTableIndices");
        std::fill(points.color_table_indices()->begin(), points.color_table_indices()->end(), 255);
    }
    std::vector<unsigned char>& indices = *points.color_table_indices();
    const std::uint64_t count = indices.size();
    const auto& nodes = m_region_graph->nodes;
    const std::int64_t nodeCount = std::int64_t(nodes.size());
#pragma omp parallel for schedule(dynamic, 16)
    for (std::int64_t n = 0; n < nodeCount; ++n) {
        if (!nodes[n]) continue;
        const unsigned char value = nodeEntry[n];
        // Points outside every node keep their previous index, or 255 when the property was just
        // added.
        for (const std::uint64_t p : nodes[n]->points)
            if (p < count) indices[p] = value;
    }
}

}  // namespace Xol
