#pragma once
// Shape approximation settings and neighbour lists shared by the shape approximation tests.
#include "SurfaceReconstruction/ProcessingParameters.h"
#include "SurfaceReconstruction/VSASplatDataInterface.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Xol::VSATest {

// The usual tolerances: plane error 0.025, feature and normal angles 30 degrees, outlier
// limits 0.02 (L2) and 0.08 (L21), neighbours within `radius`, at most `k`.
inline SurfaceReconstructionParameters params(std::uint32_t k, double radius)
{
    SurfaceReconstructionParameters p;
    p.vsa_k_neighbors = k;
    p.vsa_max_neighbor_radius = radius;
    p.vsa_max_plane_error = 0.025;
    p.vsa_feature_angle = 30.0;
    p.vsa_feature_angle_cos = std::cos(M_PI / 6);
    p.vsa_max_normal_error = 30.0;
    p.vsa_max_normal_error_cos = std::cos(M_PI / 6);
    p.vsa_max_allowed_outlier_portion_l2 = 0.02;
    p.vsa_max_allowed_outlier_portion_l21 = 0.08;
    return p;
}

// Cached neighbour lists, without the caching report.
inline void init_neighbours(VSASplatDataInterface& data, const SurfaceReconstructionParameters& p)
{
    data.free_memory_mb = [] { return std::uint64_t(1) << 20; };
    testing::internal::CaptureStdout();
    data.init_cached_neighbors(p);
    testing::internal::GetCapturedStdout();
}

}  // namespace Xol::VSATest
