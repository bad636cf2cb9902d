#pragma once
// Tools that work on a whole point cloud: besides the PointData members declared with the
// class (bounding volumes, colours, white balance, derived properties, transforms, scan-grid
// parameters), the free functions below.

#include "PointCloud/PointData.h"

#include <cstdint>

namespace Xol {

class PanoramaImage;

// (distance r, azimuth a, elevation e from +z), degrees, to (r sin e cos a, r sin e sin a,
// r cos e). The radians are formed in double, sines and cosines taken in single precision.
Vec3f spherical_to_cartesian(const Vec3f& spherical);

// Chunk of points handed to one thread of the normal estimation: consecutive in the kd-tree's
// order of points, so that neighbouring searches share the nodes and points in cache.
constexpr size_t kNormalEstimationChunk = 32768;

// Writes "Normals" of every point: the direction of least spread of its neighbourhood. The
// neighbourhood is the radius search (radius > 0) unless k is not -1 and that finds fewer than
// k points, then the k nearest points. A point with fewer than two neighbours, or whose
// covariance gives no plane, gets the default normal (0, 0, -1). Builds the kd-tree when the
// cloud has none.
void estimate_normals(PointData& cloud, float radius, int k, bool verbose = false);

// The work of a panorama conversion: searches of the direction tree, tree boxes and points
// weighed for a block of pixels, and candidate distances ranked by pixels.
struct PanoramaSearchCounts
{
    std::uint64_t tree_searches = 0;
    std::uint64_t boxes = 0;
    std::uint64_t tested = 0;
    std::uint64_t ranked = 0;
};

// Fills the colour image and the mask of all six tiles of the panorama from the cloud seen
// from its own origin: every pixel takes the inverse-distance weighted colour of its 8 nearest
// point directions (only those within twice the pixel size when there are any; otherwise all
// 8, marking the pixel with mask bit 32). Needs HDR colours or "RGB8" and a tile size; the
// tiles are untouched when it fails. The block search gives the same neighbours as a search per
// pixel (false), sharing the work among the pixels of a block where the points are sparse
// (also where they are all seen from far away, in a narrow cone). `counts`, when given, adds
// up the work done.
bool convert_to_panorama_image(const PointData& cloud, PanoramaImage& panorama, bool block_search = true,
                               PanoramaSearchCounts* counts = nullptr);

// Mask bit of panorama pixels whose colour came from the fallback average.
constexpr unsigned int kPanoramaFallbackMaskBit = 32;

}  // namespace Xol
