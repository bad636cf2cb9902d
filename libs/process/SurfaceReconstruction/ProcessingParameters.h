#pragma once
// The tunable numbers of the point and mesh processing, as plain records filled from the
// point spacing by set_defaults and dumped to the log (debug level) by print. Lengths are metres,
// angles degrees unless a field says cosine.

#include <cstdint>

namespace Xol {

// Visibility tests when panoramas are rendered from splats.
struct VisibilityParameters
{
    std::int32_t margin = 1;
    float min_viewdir_sp = 0.0f;  // smallest accepted dot product of view direction and normal
    float depth_offset = 0.0f;
    std::int32_t depth_image_miplevel = 0;
    float splat_size = 0.0f;

    void set_defaults(double spacing);
    void print() const;
};

// The grid normal estimation with its plane search and clip lines.
struct NormalAndClipline
{
    float neighborhood_size = 0.0f;
    std::int32_t neighborhood_kmin = 0;
    float computation_grid_size = 0.0f;
    std::int32_t grid_subdivisions = 1;
    float rel_smallest_ev_threshold = 0.0f;
    float inlier_threshold = 0.0f;
    std::int32_t msac_iterations = 0;
    std::int32_t msac_max_plane_number = 0;
    float msac_max_rel_inlier_count = 0.0f;
    float clipping_angle_threshold = 0.0f;
    bool orient_normals = true;
    float plane_config_threshold = 0.0f;
    std::int32_t mode = 0;

    // The computation grid is made of whole sub-cells of the spacing rounded to millimetres,
    // as near 0.015 as possible (the smaller count on ties); spacings above 0.012 after
    // rounding, and spacings that round to 0, use one sub-cell of the spacing itself.
    void set_defaults(double spacing);
    void print() const;
};

// The filters of the import.
struct PointFilterParameter
{
    float outlier_pre_depth_discontinuity_radius = 0.0f;
    float outlier_pre_depth_discontinuity_max_distance = 0.0f;
    bool outlier_pre_depth_discontinuity = false;
    std::int32_t outlier_pre_filter_iterations = 0;
    float outlier_pre_filter_radius = 0.0f;
    float outlier_pre_filter_threshold = 0.0f;
    bool outlier_pre_filter = false;
    float intensity_filter_min = 0.0f;
    float intensity_filter_max = 0.0f;
    bool intensity_filter = false;
    float outlier_filter_radius = 0.0f;
    std::int32_t outlier_filter_threshold = 0;
    bool outlier_filter = false;
    std::int32_t outlier_filter_iterations = 0;
    bool outlier_normals_filter = false;
    std::int32_t outlier_normals_filter_iterations = 0;
    float outlier_normals_filter_radius = 0.0f;
    std::int32_t outlier_normals_filter_min_neighbors = 0;
    float outlier_normals_filter_ratio = 0.0f;
    bool grid_pre_filter = false;
    float cell_size_pre_filter = 0.0f;
    bool grid_post_filter = false;
    float cell_size_post_filter = 0.0f;
    bool cache_enabled = false;
    bool read_cached_data = false;
    float min_range = 0.0f;
    float max_range = 0.0f;
    float ocp_depth_offset = 0.0f;
    float ocp_polygon_offset = 0.0f;

    void set_defaults(double spacing);
    // Each filter's values are listed only when the filter is switched on.
    void print() const;
};

// Shape approximation (the leading vsa_ block, which the region extraction copies as a
// whole, so it stays first and together), remeshing, Poisson reconstruction, texturing and
// the building-volume steps.
struct SurfaceReconstructionParameters
{
    enum DistType : std::int32_t { L2 = 0, L21 = 1 };
    enum SplitType : std::int32_t { NoSplit = 0, ByNormalClusters = 1, ByMaxDistance = 2 };

    DistType vsa_dist_type = L2;
    std::uint32_t vsa_k_neighbors = 0;
    double vsa_max_neighbor_radius = 0.0;
    std::uint32_t vsa_num_regions = 0;
    double vsa_initial_seed_distance = 0.0;
    std::uint32_t vsa_teleport_intervals = 0;
    std::uint32_t vsa_max_iter = 0;
    std::uint32_t vsa_msac_iterations = 0;
    bool vsa_use_outlier_portion_as_split_criterion = false;
    bool vsa_assume_unoriented_normals = false;
    SplitType vsa_split_type = ByNormalClusters;
    double vsa_max_plane_error = 0.0;
    double vsa_msac_threshold = 0.0;
    double vsa_max_boundary_error = 0.0;
    double vsa_min_region_area = 0.0;
    double vsa_min_edge_length = 0.0;
    double vsa_min_triangle_area = 0.0;
    double vsa_max_allowed_outlier_portion_l2 = 0.0;
    double vsa_max_allowed_outlier_portion_l21 = 0.0;
    double vsa_feature_angle = 0.0;      // degrees
    double vsa_feature_angle_cos = 0.0;  // cosine of vsa_feature_angle
    double vsa_max_normal_error = 0.0;   // degrees
    double vsa_max_normal_error_cos = 0.0;
    // end of the vsa_ block
    double rm_alpha = 0.0;
    double rm_hole_filling_max_boundary = 0.0;
    double rm_max_reachability_distance = 0.0;
    double rm_patch_border_offset = 0.0;
    bool rm_detect_thin_walls = false;
    double psr_target_edge_length = 0.0;
    double psr_prune_distance = 0.0;
    double psr_point_weight = 0.0;
    double psr_min_area = 0.0;
    double tex_pixel_smoothing_factor = 0.0;
    bool tex_use_mesh_for_visibility = false;
    std::int32_t tex_patch_margin = 0;
    double tex_pixel_width = 0.0;
    std::int32_t tex_atlas_width = 0;
    bool tex_directed_weighting = false;
    std::int32_t tex_associated_images = 0;
    std::int32_t tex_anti_aliasing = 0;
    std::int32_t meshing_mode = 0;
    double bv_raster_size = 0.0;
    double bv_point_filter_normal_deviation = 0.0;
    double bv_threshold_density_image = 0.0;
    double bv_crust_alpha_ball = 0.0;
    double bv_crust_outer_offset = 0.0;
    double bv_crust_inner_offset = 0.0;
    double bv_polygon_dec_max_error = 0.0;
    bool bv_floor_ceiling_from_density_array = false;

    void set_defaults(double spacing);
    // The two cosines are not listed.
    void print() const;
};

}  // namespace Xol
