#pragma once
// Debug output of the shape approximation: the algorithm hands its state to a writer once
// after seeding and then after every interval-th iteration. The base does nothing;
// VSADebugWriterCloud saves coloured copies of the cloud as point files (".bin") and the
// region adjacency as an OFF mesh into its folder.
//
// Files of writeDebugCloud(i, S), in the folder: "%03d_vsa_err%s.bin" (plane distances),
// "%03d_vsa_op2%s.bin" and "%03d_vsa_op21%s.bin" (outlier portions), each only when switched
// on; always "%03d_vsa_labeling%s.bin" (one random hue per region, every seed darkened and
// shown as a needle of 50 points along its region's normal); "%03d_vsa_labeling_projn%s.bin"
// (the same with every region point carrying its region's normal) when switched on; always
// "%03d_vsa_connect%s.off" (one triangle per edge: centroid a, centroid a, centroid b).

#include "SurfaceReconstruction/ProcessingParameters.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Xol {

class PointData;
class VSARegionGraph;
class VSASplatDataInterface;

class VSADebugWriterBase
{
public:
    VSADebugWriterBase(const std::string& folder, int interval) : folder(folder), interval(interval) {}
    virtual ~VSADebugWriterBase() = default;

    virtual bool writeSeedCloud() { return false; }
    virtual bool writeDebugCloud(std::uint32_t iteration, const std::string& suffix) { return false; }

    // Whether iteration i is due (an interval below 1 counts as 1).
    bool is_due(std::uint32_t iteration) const { return interval <= 1 || iteration % std::uint32_t(interval) == 0; }

    std::string folder;
    int interval = 1;
};

class VSADebugWriterCloud : public VSADebugWriterBase
{
public:
    // Writes copies of `cloud` (not owned; the writer keeps its own data interface over it)
    // labelled by `graph` (not owned).
    VSADebugWriterCloud(const std::string& folder, int interval, PointData* cloud, VSARegionGraph* graph,
                        const SurfaceReconstructionParameters& parameters);
    ~VSADebugWriterCloud() override;

    // "vsa_seeds.bin": the cloud in grey with the seeds marked. The point writer's result.
    bool writeSeedCloud() override;
    // The iteration's files (see above); false as soon as a point file fails.
    bool writeDebugCloud(std::uint32_t iteration, const std::string& suffix) override;

    bool error_cloud = false;
    bool outlier_cloud = false;
    bool second_outlier_cloud = false;
    SurfaceReconstructionParameters parameters;
    bool projected_normals_cloud = false;
    std::unique_ptr<VSASplatDataInterface> data;
    VSARegionGraph* graph = nullptr;
};

// The colourings of the debug clouds, over a copy of the data interface's cloud.
namespace VSADebugColoring {
// "RGB8", "Points" and "Normals" sized to the source's point count: positions and normals
// copied, every colour white.
void copy_for_debug(PointData& debug, const VSASplatDataInterface& source);
// "Jet" over [0, 2 tolerance] of each region point's distance to its region's plane.
void color_by_plane_distance(PointData& debug, const VSARegionGraph& graph, double tolerance);
// "Jet" over [0, 1] of each region's share of points off its plane.
void color_by_outlier_portion(PointData& debug, const VSARegionGraph& graph,
                              const SurfaceReconstructionParameters& parameters);
// One hue per region from rand() % 255 (255 for a single region), HSV (hue, 150, 200).
void color_regions_random(PointData& debug, const VSARegionGraph& graph);
// Darkens each seed (HSV value x 3 / 4), gives it its region's normal and appends the needle.
void mark_seeds(PointData& debug, const VSARegionGraph& graph);
}  // namespace VSADebugColoring

}  // namespace Xol
