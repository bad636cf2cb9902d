/*
 * Cuts the active project cloud into planar regions and keeps the cloud and its region graph in
 * step. The extraction rebuilds the space partition, attaches an empty graph to the splat data,
 * lets the multi-level approximation fill it and then drops the points that got no region. The
 * other routine works in the opposite direction, from labels already stored in the cloud to the
 * point lists of the graph.
 */
#include "Processing/RegionExtraction.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/CallStatistics.h"
#include "Image/ProgressBase.h"
#include "PointCloud/PointData.h"
#include "PointProcessing/VSAMultires.h"
#include "PointCloud/VSARegionGraph.h"
#include "Processing/CellProcessing.h"
#include "Processing/Worker.h"
#include "Processing/PointCloudImport.h"
#include "Processing/ScanImport.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>

#include <iostream>
#include <memory>
#include <vector>

namespace Xol {

bool countRegionPoints(VSARegionGraph& graph, const PointData& cloud)
{
    std::vector<std::uint64_t> counts;
    // Counting comes first because it can refuse the labels; nothing is collected after a refusal.
    // The counts themselves are not used further.
    if (!graph.count_region_points(cloud, counts)) return false;
    graph.collect_points_from_labels(cloud);
    return true;
}

bool computeRegionsInternal(ProgressBase* progress)
{
    clearJobProgress(progress);
    CallStatistics timers;
    const size_t timer = timers.add("Extracting Planes");
    timers.start(timer);
    const QString planes = QCoreApplication::translate("Progress", "Extracting planes");
    if (progress) progress->set_caption((progressStepCaption(2, 2) + planes).toUtf8().toStdString(), true);

    CloudObject* cloud = activeProjectCloud(AppData::instance());
    DrawableSplatData* splat = cloud ? cloud->get_splat_data() : nullptr;
    if (!splat) {
        LOG_ERROR("No project point cloud to extract planes from");
        return false;
    }
    const ImportParameters& parameters = importParameters();
    PointData& points = splat->points;
    // This test stands before the graph is replaced, so an empty cloud keeps whatever region graph
    // it had.
    if (points.size() == 0) {
        LOG_ERROR("The project point cloud holds no point to extract planes from");
        return false;
    }
    points.print_property_stats("Merged cloud properties");
    points.build_space_partition(parameters.spacePartition, false);

    splat->set_region_graph(std::make_unique<VSARegionGraph>());
    // The splat data owns the graph; this pointer is borrowed and holds only while that graph
    // stays attached.
    VSARegionGraph* graph = splat->region_graph();
    VSAMultires multires(&points, graph, &parameters.surfaceReconstruction, progress);
    // Counted with the same argument as the run below, so that the progress range fits the work.
    const std::uint64_t total = multires.count_iterations(2);
    LOG_DEBUG_STREAM("Total iterations: " << total << std::endl);
    if (progress) progress->start(total, 1, planes.toUtf8().toStdString());
    multires.run(2);
    LOG_INFO("Extracted {} planes", graph->nodes.size());
    points.print_property_stats("Properties after vsa multires");
    // Points without a region leave the cloud; a cloud without any plane (a few points spread
    // over kilometres, say) keeps all of them and goes on without regions.
    if (graph->nodes.empty())
        LOG_INFO("No planes found: the cloud keeps its {} points without regions", points.size());
    else
        LOG_INFO("Removed points without label: {}", points.valid_point_mask());

    timers.stop(timer);
    LOG_DEBUG_STREAM("Timings: " << std::endl);
    timers.print_all();
    return graph != nullptr;
}

}  // namespace Xol
