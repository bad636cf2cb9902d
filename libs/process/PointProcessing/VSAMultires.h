#pragma once
// Planar regions of a whole cloud, coarse to fine: the shape approximation runs on the
// levels of the cloud's space partition from the coarsest (top) down to level 0, every
// `step` levels, each level on a small cloud of that level's points. The top level is seeded
// on a grid, every finer level starts from the regions of the level before (carried over by
// transfer_seeds_from_coarse_to_fine), and a short final pass on the whole cloud gives every
// point its region. The result is the graph's nodes and edges and the cloud's "Labels".
//
// Level parameters: neighbour radius 2^L x vsa_max_neighbor_radius x 1.33; iterations
// vsa_max_iter / 2^(top - L), at least 1, at level 0 raised so that the last iteration is a
// teleport step; the final pass runs vsa_teleport_intervals + 1 iterations at level 0's
// radius. Level 0 works on the flat points and the points away from them
// (seeds_from_flat_regions).

#include "SurfaceReconstruction/ProcessingParameters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Xol {

class PointData;
class ProgressBase;
class VSADebugWriterCloud;
class VSARegionGraph;
class VSASplatDataInterface;

class VSAMultires
{
public:
    // Stores the pointers (not owned) and copies the parameters; no debug writer.
    VSAMultires(PointData* cloud, VSARegionGraph* graph, const SurfaceReconstructionParameters* parameters,
                ProgressBase* progress);
    ~VSAMultires();
    VSAMultires(const VSAMultires&) = delete;
    VSAMultires& operator=(const VSAMultires&) = delete;

    // The progress total of run(step), with one line per level on standard output; 0 and
    // silent without a progress sink, 0 with a message without a usable partition.
    std::uint64_t count_iterations(int step);
    // The whole computation. False with a message on standard error, graph and labels
    // untouched, without a space partition of at least two levels, without "StatusBits" or
    // "Points", for a step below 1 or a teleport interval of 0.
    bool run(int step);

    // The levels run(step) processes: top, top - step, ..., 0. Empty for a step below 1.
    static std::vector<int> processed_levels(int top, int step);
    // The parameters of a level (see above).
    SurfaceReconstructionParameters level_parameters(int level, int top) const;
    // Level 0's points: every flat point (status bit 32) and every point no closer than
    // r / sqrt(8) to all flat points, ascending; the whole cloud when none or all are flat.
    void seeds_from_flat_regions(std::vector<std::uint64_t>& out);
    // The points the partition lists for the level, cell by cell.
    void level_representatives(int level, std::vector<std::uint64_t>& out) const;
    // Fills the level cloud with "Points", "Normals" and "Indices32" (the input index) of the
    // listed input points; map[points[i]] = i.
    void make_level_cloud(PointData& levelCloud, std::vector<std::int32_t>& map,
                          const std::vector<std::uint64_t>& points) const;
    // Replaces the debug writer: a new one over the cloud in debug_folder/"level%02d" when
    // debug_folder is set, none otherwise.
    void setup_debug_output(unsigned folderIndex, PointData* cloud);
    // Carries the graph's regions from the coarse cloud to the fine one: each fine point
    // takes the region of its nearest coarse point when its normal is within the feature
    // angle and it lies within tolerance of the region's plane; every region is then cut
    // into its connected pieces and pieces of more than 3 points become the new regions.
    // The graph ends without edges; fine labels name the node listing the point, or -1.
    // `nearest`, when given, holds the nearest coarse point of every fine point as the coarse
    // cloud's kd-tree (leaf size 10) finds it, or kNoNearest where it finds none.
    void transfer_seeds_from_coarse_to_fine(VSASplatDataInterface* coarse, VSASplatDataInterface* fine,
                                            const std::vector<std::uint32_t>* nearest = nullptr);
    static constexpr std::uint32_t kNoNearest = 0xFFFFFFFFu;
    // The nearest points as transfer_seeds_from_coarse_to_fine takes them; builds the coarse
    // cloud's kd-tree when it has none of leaf size 10.
    static void nearest_coarse_points(PointData& coarseCloud, const PointData& fineCloud,
                                      std::vector<std::uint32_t>& out);

    PointData* cloud = nullptr;       // not owned
    VSARegionGraph* graph = nullptr;  // not owned
    SurfaceReconstructionParameters parameters;
    ProgressBase* progress = nullptr;  // not owned
    std::unique_ptr<VSADebugWriterCloud> debug_writer;
    // Base folder of the debug output; empty (no debug output) unless a caller sets it.
    std::string debug_folder;

private:
    // Writes "_0_at" after a transfer when there is a debug writer.
    void write_transfer_debug();
    // False with the refusal message when run(step) cannot work on the cloud.
    bool check_inputs(int step) const;
};

}  // namespace Xol
