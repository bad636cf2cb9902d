/*
 * Fills the parameter sets of visibility, normal estimation, point filtering and surface
 * reconstruction with defaults, and writes them to the debug log. The argument s is a length in
 * metres from which some sizes are scaled, while the other values are fixed. Each set_defaults
 * overwrites what the caller had put in the fields it assigns, so individual changes belong after
 * it. Each print first asks whether the log level is enabled, then collects its text in a string
 * stream through header and field, and finally passes it to log_lines.
 */
#include "SurfaceReconstruction/ProcessingParameters.h"

#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace Xol {

namespace {

// Used in both directions, to turn degrees into radians for a stored cosine and back again for
// printing.
constexpr double kPi = 3.14159265358979323846;

// The rule's length is given by the caller and not measured from the title, so a changed title may
// need a new count.
void header(std::ostream& out, size_t dashes, const char* title)
{
    const std::string line(dashes, '-');
    out << line << std::endl << title << std::endl << line << std::endl;
}

// The dump goes to the log at debug level, one message a line.
void log_lines(const std::ostringstream& out)
{
    // getline drops the line ends and the log call adds them again. An empty line in the text
    // becomes an empty message, but the final line end does not produce an extra one.
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        LOG_DEBUG_STREAM(line << std::endl);
}

// Writes with the stream's default format, so bool values appear as 1 or 0. The label brings its
// own tab, padding and colon.
template <typename T>
void field(std::ostream& out, const char* label, const T& value)
{
    out << label << value << std::endl;
}

// The switch has no default branch, which lets a compiler warn about an enumerator without a name
// here. A value outside the enumeration falls through to UNKNOWN.
const char* dist_type_name(SurfaceReconstructionParameters::DistType t)
{
    switch (t) {
    case SurfaceReconstructionParameters::L2:
        return "L2";
    case SurfaceReconstructionParameters::L21:
        return "L21";
    }
    return "UNKNOWN";
}

const char* split_type_name(SurfaceReconstructionParameters::SplitType t)
{
    switch (t) {
    case SurfaceReconstructionParameters::NoSplit:
        return "NoSplit";
    case SurfaceReconstructionParameters::ByNormalClusters:
        return "ByNormalClusters";
    case SurfaceReconstructionParameters::ByMaxDistance:
        return "ByMaxDistance";
    }
    return "UNKNOWN";
}

}  // namespace

// --- visibility -----------------------------------------------------------------------------

void VisibilityParameters::set_defaults(double s)
{
    // Of the values below, only splat_size depends on s; the others are the same for every cloud.
    margin = 1;
    // The limit is stored as a cosine, about 0.342 for 70 degrees, so it can be compared with a
    // dot product of unit vectors directly. A larger permitted angle means a smaller number here.
    min_viewdir_sp = static_cast<float>(std::abs(std::cos(70.0 * kPi / 180.0)));
    depth_offset = 0.1f;
    depth_image_miplevel = 2;
    // Twice the spacing: s = 0.01 gives 0.02.
    splat_size = static_cast<float>(2.0 * s);
}

void VisibilityParameters::print() const
{
    // Tested before any text is built, so a disabled debug log costs no formatting.
    if (!Logging::enabled(1))
        return;
    std::ostringstream out;
    header(out, 23, "Visibility - Parameters");
    // The angle is recovered from the stored cosine and therefore shows the value in effect, apart
    // from float rounding. A cosine outside -1 to 1 would print as NaN.
    out << "\tmax_angle_viewdir_normal: " << std::acos(static_cast<double>(min_viewdir_sp)) * 180.0 / kPi
        << " (min_viewdir_sp: " << min_viewdir_sp << ")" << std::endl;
    field(out, "\tdepth_offset            : ", depth_offset);
    field(out, "\tmargin                  : ", margin);
    field(out, "\tdepth_image_miplevel    : ", depth_image_miplevel);
    field(out, "\tsplat_size              : ", splat_size);
    // This extra line end becomes one empty log message after the block.
    out << std::endl;
    log_lines(out);
}

// --- normal estimation ----------------------------------------------------------------------

void NormalAndClipline::set_defaults(double s)
{
    // The spacing is clamped to 0.015 to 0.035 before scaling, so the size stays between 0.075 and
    // 0.175: s = 0.005 gives 0.075, s = 0.02 gives 0.1 and s = 0.05 gives 0.175.
    neighborhood_size = static_cast<float>(5.0 * std::min(std::max(s, 0.015), 0.035));
    neighborhood_kmin = 30;

    // Adding 0.5 before floor rounds to the nearest millimetre: 0.0054 becomes 0.005 and 0.0125
    // becomes 0.013. The rounded value selects the branch, but the coarse branch stores s itself.
    const double r = std::floor(s * 1000.0 + 0.5) / 1000.0;  // whole millimetres
    // Above 12 mm the spacing serves directly as the grid size with one sub-cell: s = 0.02 gives a
    // grid of 0.02. A spacing that rounds to 12 mm or less goes to the search below.
    if (r > 0.012) {
        grid_subdivisions = 1;
        computation_grid_size = static_cast<float>(s);
    } else {
        // Looks for the whole multiple of the rounded spacing that is nearest to 15 mm yet larger
        // than 12 mm. For r = 0.004 the multiple 0.016 is 1 mm away and wins with i = 4; for r =
        // 0.007 it is 0.014 with i = 2.
        double best = std::numeric_limits<double>::max();
        int chosen = 0;
        // Fifteen steps are enough for the smallest non-zero spacing: at 1 mm, the fifteenth
        // multiple is the 15 mm aimed at.
        for (int i = 1; i <= 15; ++i) {
            const double c = i * r;
            const double d = std::abs(c - 0.015);
            // The strict comparison keeps the smaller multiple when two distances are exactly
            // equal.
            if (d < best && c > 0.012) {
                chosen = i;
                best = d;
            }
        }
        if (chosen > 0) {
            grid_subdivisions = chosen;
            // Built from the rounded spacing, so that dividing the grid by its subdivisions gives
            // r again: 0.016 over 4 is 0.004.
            computation_grid_size = static_cast<float>(chosen * r);
        } else {
            // A spacing that rounds to 0 mm: one sub-cell of the spacing, never a zero grid.
            grid_subdivisions = 1;
            computation_grid_size = static_cast<float>(s);
        }
    }

    // From here on nothing depends on s.
    rel_smallest_ev_threshold = 0.0075f;
    // A distance in the units of the points, which does not grow with a coarser cloud. The plane
    // search and merge_similar_planes both work with it, so a change affects both.
    inlier_threshold = 0.015f;
    msac_iterations = 50;
    msac_max_plane_number = 3;
    msac_max_rel_inlier_count = 0.95f;
    clipping_angle_threshold = 20.0f;
    orient_normals = true;
    plane_config_threshold = 0.1f;
    mode = 7;
}

void NormalAndClipline::print() const
{
    if (!Logging::enabled(1))
        return;
    std::ostringstream out;
    header(out, 30, "NormalAndClipline - Parameters");
    field(out, "\tMode                      : ", mode);
    field(out, "\tneighborhood size         : ", neighborhood_size);
    field(out, "\tcomputation_grid_size     : ", computation_grid_size);
    field(out, "\tgrid_subdivisions         : ", grid_subdivisions);
    // Derived for the log and not stored. The division is done in double, and set_defaults keeps
    // the number of subdivisions at 1 or more.
    field(out, "\tsub_grid_size             : ",
          static_cast<double>(computation_grid_size) / static_cast<double>(grid_subdivisions));
    field(out, "\tneighborhood kmin         : ", neighborhood_kmin);
    field(out, "\trel_smallest_ev_threshold : ", rel_smallest_ev_threshold);
    field(out, "\tinlier_threshold          : ", inlier_threshold);
    field(out, "\tmsac_iterations           : ", msac_iterations);
    field(out, "\tmsac_max_plane_number     : ", msac_max_plane_number);
    field(out, "\tmsac_max_rel_inlier_count : ", msac_max_rel_inlier_count);
    field(out, "\tclipping_angle_threshold  : ", clipping_angle_threshold);
    field(out, "\torient_normals            : ", orient_normals);
    field(out, "\tplane_config_threshold    : ", plane_config_threshold);
    log_lines(out);
}

// --- import filters -------------------------------------------------------------------------

void PointFilterParameter::set_defaults(double s)
{
    // The depth discontinuity limits are fixed lengths, unlike the outlier radii further down,
    // which follow the spacing.
    outlier_pre_depth_discontinuity_radius = 0.004f;
    outlier_pre_depth_discontinuity_max_distance = 0.2f;
    outlier_pre_depth_discontinuity = true;
    outlier_pre_filter_iterations = 1;
    // The three outlier radii are 3, 2 and 1.5 times the spacing: s = 0.01 gives 0.03 here, 0.02
    // for outlier_filter_radius and 0.015 for outlier_normals_filter_radius. None of them is
    // clamped, in contrast to neighborhood_size.
    outlier_pre_filter_radius = static_cast<float>(3.0 * s);
    outlier_pre_filter_threshold = 6.0f;
    outlier_pre_filter = true;
    intensity_filter_min = 0.0f;
    intensity_filter_max = 1.0f;
    // The filter is off by default, but its bounds are set all the same, so switching it on alone
    // gives the range 0 to 1.
    intensity_filter = false;
    outlier_filter_radius = static_cast<float>(2.0 * s);
    outlier_filter_threshold = 6;
    outlier_filter = true;
    outlier_filter_iterations = 1;
    outlier_normals_filter = true;
    outlier_normals_filter_iterations = 2;
    outlier_normals_filter_radius = static_cast<float>(1.5 * s);
    outlier_normals_filter_min_neighbors = 20;
    outlier_normals_filter_ratio = 0.1f;
    grid_pre_filter = true;
    // Half the spacing before and the full spacing after: s = 0.01 gives cells of 0.005 and 0.01.
    // The first grid thus keeps more detail than the second.
    cell_size_pre_filter = static_cast<float>(0.5 * s);
    grid_post_filter = true;
    cell_size_post_filter = static_cast<float>(s);
    cache_enabled = false;
    read_cached_data = false;
    min_range = 0.6f;
    max_range = 5000.0f;
    ocp_depth_offset = 0.15f;
    ocp_polygon_offset = 0.2f;
}

void PointFilterParameter::print() const
{
    if (!Logging::enabled(1))
        return;
    std::ostringstream out;
    header(out, 33, "PointFilterParameter - Parameters");
    field(out, "\toutlier_filter            : ", outlier_filter);
    // The settings of a filter are listed only while it is switched on. A value absent from the
    // log is therefore still set, just not in use by that filter.
    if (outlier_filter) {
        field(out, "\toutlier_filter_radius    : ", outlier_filter_radius);
        field(out, "\toutlier_filter_threshold : ", outlier_filter_threshold);
        field(out, "\toutlier_filter_iterations: ", outlier_filter_iterations);
    }
    field(out, "\toutlier_pre_filter         : ", outlier_pre_filter);
    if (outlier_pre_filter) {
        field(out, "\toutlier_pre_filter_radius    : ", outlier_pre_filter_radius);
        field(out, "\toutlier_pre_filter_threshold : ", outlier_pre_filter_threshold);
        field(out, "\toutlier_pre_filter_iterations: ", outlier_pre_filter_iterations);
    }
    field(out, "\toutlier_normals_filter        : ", outlier_normals_filter);
    if (outlier_normals_filter) {
        field(out, "\toutlier_normals_filter_iterations   : ", outlier_normals_filter_iterations);
        field(out, "\toutlier_normals_filter_radius       : ", outlier_normals_filter_radius);
        field(out, "\toutlier_normals_filter_min_neighbors: ", outlier_normals_filter_min_neighbors);
        field(out, "\toutlier_normals_filter_ratio        : ", outlier_normals_filter_ratio);
    }
    field(out, "\toutlier_pre_depth_discontinuity        : ", outlier_pre_depth_discontinuity);
    if (outlier_pre_depth_discontinuity) {
        field(out, "\toutlier_pre_depth_discontinuity_radius      : ", outlier_pre_depth_discontinuity_radius);
        field(out, "\toutlier_pre_depth_discontinuity_max_distance: ", outlier_pre_depth_discontinuity_max_distance);
    }
    field(out, "\tintensity_filter                       : ", intensity_filter);
    if (intensity_filter) {
        field(out, "\tintensity filter min                        : ", intensity_filter_min);
        field(out, "\tintensity filter max                        : ", intensity_filter_max);
    }
    field(out, "\tgrid_pre_filter        : ", grid_pre_filter);
    if (grid_pre_filter)
        field(out, "\tcell_size_pre_filter : ", cell_size_pre_filter);
    field(out, "\tgrid_post_filter        : ", grid_post_filter);
    if (grid_post_filter)
        field(out, "\tcell_size_post_filter: ", cell_size_post_filter);
    // These last values have no switch of their own that hides them, so they are always listed.
    field(out, "\tmin_range            : ", min_range);
    field(out, "\tmax_range            : ", max_range);
    field(out, "\tcache_enabled        : ", cache_enabled);
    field(out, "\tread_cached_data     : ", read_cached_data);
    field(out, "\tocp_depth_offset     : ", ocp_depth_offset);
    field(out, "\tocp_polygon_offset   : ", ocp_polygon_offset);
    log_lines(out);
}

// --- surface reconstruction -----------------------------------------------------------------

void SurfaceReconstructionParameters::set_defaults(double s)
{
    // In radians, and shared by the two cosines below, each of which has a partner field in
    // degrees.
    const double angle = 0.5235987755982988;  // 30 degrees
    vsa_dist_type = L2;
    vsa_k_neighbors = 7;
    // The one default in this set that depends on s. It has a lower limit but no upper one: s =
    // 0.005 gives 0.075 and s = 0.05 gives 0.25, where neighborhood_size would stop at 0.175.
    vsa_max_neighbor_radius = 5.0 * std::max(s, 0.015);
    vsa_num_regions = 1500;
    vsa_initial_seed_distance = 0.1;
    vsa_teleport_intervals = 2;
    vsa_max_iter = 40;
    // A separate setting from msac_iterations in NormalAndClipline; the two start with the same
    // number, but changing one leaves the other alone.
    vsa_msac_iterations = 50;
    vsa_use_outlier_portion_as_split_criterion = true;
    vsa_assume_unoriented_normals = false;
    vsa_split_type = ByNormalClusters;
    vsa_max_plane_error = 0.025;
    vsa_msac_threshold = 0.02;
    vsa_max_boundary_error = 0.015;
    vsa_min_region_area = 0.001;
    vsa_min_edge_length = 0.01;
    vsa_min_triangle_area = 0.0006;
    vsa_max_allowed_outlier_portion_l2 = 0.02;
    vsa_max_allowed_outlier_portion_l21 = 0.08;
    // Degrees and cosine are stored side by side and nothing keeps them in step, so code that
    // changes the angle has to set vsa_feature_angle_cos as well. At 30 degrees the cosine is
    // about 0.866.
    vsa_feature_angle = 30.0;
    vsa_feature_angle_cos = std::cos(angle);
    // The same pairing as for the feature angle: vsa_max_normal_error_cos must be updated together
    // with this value.
    vsa_max_normal_error = 30.0;
    vsa_max_normal_error_cos = std::cos(angle);
    rm_alpha = 0.04;
    rm_hole_filling_max_boundary = 1.5;
    rm_max_reachability_distance = 0.09;
    rm_patch_border_offset = 0.01;
    rm_detect_thin_walls = false;
    // Fixed lengths, so a denser or coarser cloud does not change the edge length or the prune
    // distance by itself. The prune distance is a literal too and does not follow a changed edge
    // length.
    psr_target_edge_length = 0.02;
    psr_prune_distance = 0.04;
    psr_point_weight = -1.0;
    psr_min_area = 0.0032;
    tex_pixel_smoothing_factor = 1.0;
    tex_use_mesh_for_visibility = false;
    tex_patch_margin = 12;
    tex_pixel_width = 0.007;
    tex_atlas_width = 4096;
    tex_directed_weighting = true;
    tex_associated_images = 4;
    tex_anti_aliasing = 1;
    meshing_mode = 1;
    bv_raster_size = 0.04;
    bv_point_filter_normal_deviation = 2.0;
    bv_threshold_density_image = 0.005;
    bv_crust_alpha_ball = 2.0;
    bv_crust_outer_offset = 0.4;
    bv_crust_inner_offset = 0.4;
    bv_polygon_dec_max_error = 0.05;
    bv_floor_ceiling_from_density_array = false;
}

void SurfaceReconstructionParameters::print() const
{
    if (!Logging::enabled(1))
        return;
    std::ostringstream out;
    // The line break at the start of the title leaves an empty line between the upper rule and the
    // text, which log_lines sends as a message of its own.
    header(out, 43, "\nParameter used for Surface-Reconstruction");
    // The two enumerations go through their name functions, since field would otherwise print them
    // as bare numbers.
    field(out, "\tvsa_dist_type                             : ", dist_type_name(vsa_dist_type));
    field(out, "\tvsa_split_type                            : ", split_type_name(vsa_split_type));
    field(out, "\tvsa_k_neighbors                           : ", vsa_k_neighbors);
    field(out, "\tvsa_max_neighbor_radius                   : ", vsa_max_neighbor_radius);
    field(out, "\tvsa_num_regions                           : ", vsa_num_regions);
    field(out, "\tvsa_initial_seed_distance                 : ", vsa_initial_seed_distance);
    field(out, "\tvsa_teleport_intervals                    : ", vsa_teleport_intervals);
    field(out, "\tvsa_max_iter                              : ", vsa_max_iter);
    field(out, "\tvsa_max_plane_error                       : ", vsa_max_plane_error);
    field(out, "\tvsa_max_boundary_error                    : ", vsa_max_boundary_error);
    // Shown in degrees; the stored cosines of this angle and of the feature angle are not printed,
    // so the log cannot reveal a pair that has drifted apart.
    field(out, "\tvsa_max_normal_error                      : ", vsa_max_normal_error);
    field(out, "\tvsa_max_allowed_outlier_portion_l2        : ", vsa_max_allowed_outlier_portion_l2);
    field(out, "\tvsa_max_allowed_outlier_portion_l21       : ", vsa_max_allowed_outlier_portion_l21);
    field(out, "\tvsa_msac_iterations                       : ", vsa_msac_iterations);
    field(out, "\tvsa_msac_threshold                        : ", vsa_msac_threshold);
    field(out, "\tvsa_feature_angle                         : ", vsa_feature_angle);
    field(out, "\tvsa_min_region_area                       : ", vsa_min_region_area);
    field(out, "\tvsa_min_edge_length                       : ", vsa_min_edge_length);
    field(out, "\tvsa_min_triangle_area                     : ", vsa_min_triangle_area);
    field(out, "\tvsa_use_outlier_portion_as_split_criterion: ", vsa_use_outlier_portion_as_split_criterion);
    field(out, "\tvsa_assume_unoriented_normals             : ", vsa_assume_unoriented_normals);
    field(out, "\tpsr_target_edge_length                    : ", psr_target_edge_length);
    field(out, "\tpsr_prune_distance                        : ", psr_prune_distance);
    field(out, "\tpsr_point_weight                          : ", psr_point_weight);
    field(out, "\tpsr_min_area                              : ", psr_min_area);
    field(out, "\ttex_patch_margin                          : ", tex_patch_margin);
    field(out, "\ttex_pixel_width                           : ", tex_pixel_width);
    field(out, "\ttex_atlas_width                           : ", tex_atlas_width);
    field(out, "\ttex_pixel_smoothing_factor                : ", tex_pixel_smoothing_factor);
    field(out, "\ttex_associated_images                     : ", tex_associated_images);
    field(out, "\ttex_anti_aliasing                         : ", tex_anti_aliasing);
    field(out, "\ttex_use_mesh_for_visibility               : ", tex_use_mesh_for_visibility);
    field(out, "\ttex_directed_weighting                    : ", tex_directed_weighting);
    field(out, "\trm_alpha                                  : ", rm_alpha);
    field(out, "\trm_hole_filling_max_boundary              : ", rm_hole_filling_max_boundary);
    field(out, "\trm_max_reachability_distance              : ", rm_max_reachability_distance);
    field(out, "\trm_patch_border_offset                    : ", rm_patch_border_offset);
    field(out, "\trm_detect_thin_walls                      : ", rm_detect_thin_walls);
    field(out, "\tmeshing_mode                              : ", meshing_mode);
    field(out, "\tbv_raster_size                            : ", bv_raster_size);
    field(out, "\tbv_point_filter_normal_deviation          : ", bv_point_filter_normal_deviation);
    field(out, "\tbv_threshold_density_image                : ", bv_threshold_density_image);
    field(out, "\tbv_crust_alpha_ball                       : ", bv_crust_alpha_ball);
    field(out, "\tbv_crust_outer_offset                     : ", bv_crust_outer_offset);
    field(out, "\tbv_crust_inner_offset                     : ", bv_crust_inner_offset);
    field(out, "\tbv_polygon_dec_max_error                  : ", bv_polygon_dec_max_error);
    field(out, "\tbv_floor_ceiling_from_density_array       : ", bv_floor_ceiling_from_density_array);
    // Nothing reaches the log before this call, so a field added to the dump has to be written to
    // the stream above it.
    log_lines(out);
}

}  // namespace Xol
