#pragma once
// The region job's work: the project cloud is cut into planar regions (coarse-to-fine shape
// approximation over two partition levels), the region graph is attached to the cloud and the
// points without a region are removed (all are kept when there is no region at all).

#include <cstdint>

namespace Xol {

class PointData;
class ProgressBase;
class VSARegionGraph;

// Runs the extraction on the active project cloud with the parameters of importParameters().
// True when the extraction ran, also where it found no region; false without a project cloud
// or without points. The progress sink
// may be null.
bool computeRegionsInternal(ProgressBase* progress);

// Fills every region's point list from the cloud's "Labels", each in ascending point order.
// False, lists untouched, when a label is not below the number of regions.
bool countRegionPoints(VSARegionGraph& graph, const PointData& cloud);

}  // namespace Xol
