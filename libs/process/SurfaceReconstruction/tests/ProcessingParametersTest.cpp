/*
 * Checks the values that four parameter records derive from a point spacing and the exact text
 * their print functions write. The tests build a record, call set_defaults with a spacing in
 * metres, and compare fields or the captured output. Printing goes to std::cout, so the dump
 * helper redirects that stream for one call and hands back the text. Records are local to each
 * test; where one is changed after its first check, the order of the steps matters. One test looks
 * at member offsets instead of values, because the record is also used as a block of memory.
 */
#include "SurfaceReconstruction/ProcessingParameters.h"

#include "PointCloud/tests/ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Xol;
using Xol::ToolsTest::StreamCapture;

namespace {

// Works for any record with a const print function. The text is compared character by character
// later, so uneven padding before a colon and trailing blank lines in the expected strings belong
// to the format.
template <class Record>
std::string dump(const Record& record)
{
    // The capture has to exist before print runs. It is a local object, so the text must be taken
    // from it before the function returns.
    StreamCapture out(std::cout);
    record.print();
    return out.text();
}

}  // namespace

// The expected rows fit one rule: the grid is a whole multiple of the spacing, above 12 mm and as
// near to 15 mm as possible. For 5 mm, 3 x 5 = 15. For 10 mm, one step gives 10, which is too
// small, so two steps give 20.
TEST(ProcessingParametersTest, ComputationGridFromTheSpacing)
{
    struct Case
    {
        double spacing;
        int subdivisions;
        float grid;
        // Stays at 0.075 up to a spacing of 0.015. It is 0.1 at 0.02, five times the spacing, and
        // 0.175 at 0.05, which is 3.5 times, so the factor is not constant.
        float neighborhood;
    };
    // The rows cover both sides of the limits: 12 mm still needs two steps and gives 24, while
    // 12.5 mm already passes with one. For 2 mm, 7 steps give 14 and 8 give 16, both 1 mm away
    // from 15.
    const Case cases[] = {
        {0.005, 3, 0.015f, 0.075f},
        {0.004, 4, 0.016f, 0.075f},   // 3 x 0.004 = 0.012 is not above 0.012
        {0.002, 7, 0.014f, 0.075f},   // 8 x 0.002 is no nearer: the smaller count stays
        {0.001, 15, 0.015f, 0.075f},
        {0.01, 2, 0.02f, 0.075f},
        {0.012, 2, 0.024f, 0.075f},
        {0.0125, 1, 0.0125f, 0.075f}, // rounds to 13 mm: one sub-cell of the unrounded spacing
        {0.015, 1, 0.015f, 0.075f},
        {0.05, 1, 0.05f, 0.175f},
        {0.02, 1, 0.02f, 0.1f},
        {0.0003, 1, 0.0003f, 0.075f}, // rounds to 0 mm: never a zero grid
    };
    for (const Case& c : cases) {
        NormalAndClipline p;
        // A value no row expects, so a set_defaults that left the count alone would fail in every
        // row.
        p.grid_subdivisions = 99;
        p.set_defaults(c.spacing);
        EXPECT_EQ(p.grid_subdivisions, c.subdivisions) << c.spacing;
        // The spacing is a double and the grid a float, so the comparison allows a few units in
        // the last place.
        EXPECT_FLOAT_EQ(p.computation_grid_size, c.grid) << c.spacing;
        EXPECT_FLOAT_EQ(p.neighborhood_size, c.neighborhood) << c.spacing;
    }
}

TEST(ProcessingParametersTest, SpacingDependentDefaults)
{
    // Lengths scale with the spacing of 0.01: factors 2, 3 and 1.5 for the three radii, 0.5 and 1
    // for the cell sizes. The two thresholds are counts of 6.
    PointFilterParameter f;
    f.set_defaults(0.01);
    EXPECT_FLOAT_EQ(f.outlier_filter_radius, 0.02f);
    EXPECT_FLOAT_EQ(f.outlier_pre_filter_radius, 0.03f);
    EXPECT_FLOAT_EQ(f.outlier_normals_filter_radius, 0.015f);
    EXPECT_FLOAT_EQ(f.cell_size_pre_filter, 0.005f);
    EXPECT_FLOAT_EQ(f.cell_size_post_filter, 0.01f);
    EXPECT_EQ(f.outlier_filter_threshold, 6);
    EXPECT_EQ(f.outlier_pre_filter_threshold, 6.0f);

    SurfaceReconstructionParameters s;
    s.set_defaults(0.01);
    // Five times the spacing would be 0.05 here, but 0.075 is expected, so a lower bound applies.
    // With 0.03 below, 5 x 0.03 = 0.15 lies above that bound and is used.
    EXPECT_DOUBLE_EQ(s.vsa_max_neighbor_radius, 0.075);
    // The cosine of 30 degrees, the angle that the dump of this record prints for both the feature
    // angle and the normal error.
    EXPECT_DOUBLE_EQ(s.vsa_feature_angle_cos, 0.8660254037844387);
    EXPECT_DOUBLE_EQ(s.vsa_max_normal_error_cos, 0.8660254037844387);
    // Calling set_defaults again on a record that is already filled must replace the earlier
    // radius.
    s.set_defaults(0.03);
    EXPECT_DOUBLE_EQ(s.vsa_max_neighbor_radius, 0.15);

    VisibilityParameters v;
    v.set_defaults(0.01);
    // The cosine of 70 degrees is about 0.34202; the literal has five digits, hence the absolute
    // tolerance.
    EXPECT_NEAR(v.min_viewdir_sp, 0.34202f, 1e-5f);
    EXPECT_FLOAT_EQ(v.splat_size, 0.02f);
}

// Guards the order of members in the record. Moving or inserting a member can break a block copy
// without any compile error, so this test has to fail instead.
TEST(ProcessingParametersTest, VsaBlockLeadsTheRecord)
{
    // The region extraction copies everything up to the second cosine as one block.
    EXPECT_EQ(offsetof(SurfaceReconstructionParameters, vsa_dist_type), 0u);
    // If rm_alpha stood before the second cosine, it would become part of the copied block.
    EXPECT_LT(offsetof(SurfaceReconstructionParameters, vsa_max_normal_error_cos),
              offsetof(SurfaceReconstructionParameters, rm_alpha));
    // The split type has to stay in the front part of the block, ahead of the error limits.
    EXPECT_LT(offsetof(SurfaceReconstructionParameters, vsa_split_type),
              offsetof(SurfaceReconstructionParameters, vsa_max_plane_error));
}

TEST(ProcessingParametersTest, VisibilityAndNormalDumps)
{
    VisibilityParameters v;
    v.set_defaults(0.01);
    // The angle is printed in degrees with its cosine beside it, at the stream's default of six
    // significant digits. This dump ends with an empty line, the one for normals below does not.
    EXPECT_EQ(dump(v), "-----------------------\n"
                       "Visibility - Parameters\n"
                       "-----------------------\n"
                       "\tmax_angle_viewdir_normal: 70 (min_viewdir_sp: 0.34202)\n"
                       "\tdepth_offset            : 0.1\n"
                       "\tmargin                  : 1\n"
                       "\tdepth_image_miplevel    : 2\n"
                       "\tsplat_size              : 0.02\n"
                       "\n");
    NormalAndClipline n;
    // A spacing of 0.005 gives a grid of 0.015 in 3 parts, so the printed sub-cell is 0.015 / 3 =
    // 0.005, the spacing itself.
    n.set_defaults(0.005);
    EXPECT_EQ(dump(n), "------------------------------\n"
                       "NormalAndClipline - Parameters\n"
                       "------------------------------\n"
                       "\tMode                      : 7\n"
                       "\tneighborhood size         : 0.075\n"
                       "\tcomputation_grid_size     : 0.015\n"
                       "\tgrid_subdivisions         : 3\n"
                       "\tsub_grid_size             : 0.005\n"
                       "\tneighborhood kmin         : 30\n"
                       "\trel_smallest_ev_threshold : 0.0075\n"
                       "\tinlier_threshold          : 0.015\n"
                       "\tmsac_iterations           : 50\n"
                       "\tmsac_max_plane_number     : 3\n"
                       "\tmsac_max_rel_inlier_count : 0.95\n"
                       "\tclipping_angle_threshold  : 20\n"
                       "\torient_normals            : 1\n"
                       "\tplane_config_threshold    : 0.1\n");
}

// Each filter prints its switch, and its settings follow when the switch is on. Two dumps with
// opposite switches cover both branches of every filter.
TEST(ProcessingParametersTest, FilterDumpListsValuesOfSwitchedOnFilters)
{
    PointFilterParameter f;
    f.set_defaults(0.01);
    // With the defaults the intensity filter is the one switched off, so it shows a single line
    // with 0 and no minimum or maximum.
    EXPECT_EQ(dump(f), "---------------------------------\n"
                       "PointFilterParameter - Parameters\n"
                       "---------------------------------\n"
                       "\toutlier_filter            : 1\n"
                       "\toutlier_filter_radius    : 0.02\n"
                       "\toutlier_filter_threshold : 6\n"
                       "\toutlier_filter_iterations: 1\n"
                       "\toutlier_pre_filter         : 1\n"
                       "\toutlier_pre_filter_radius    : 0.03\n"
                       "\toutlier_pre_filter_threshold : 6\n"
                       "\toutlier_pre_filter_iterations: 1\n"
                       "\toutlier_normals_filter        : 1\n"
                       "\toutlier_normals_filter_iterations   : 2\n"
                       "\toutlier_normals_filter_radius       : 0.015\n"
                       "\toutlier_normals_filter_min_neighbors: 20\n"
                       "\toutlier_normals_filter_ratio        : 0.1\n"
                       "\toutlier_pre_depth_discontinuity        : 1\n"
                       "\toutlier_pre_depth_discontinuity_radius      : 0.004\n"
                       "\toutlier_pre_depth_discontinuity_max_distance: 0.2\n"
                       "\tintensity_filter                       : 0\n"
                       "\tgrid_pre_filter        : 1\n"
                       "\tcell_size_pre_filter : 0.005\n"
                       "\tgrid_post_filter        : 1\n"
                       "\tcell_size_post_filter: 0.01\n"
                       "\tmin_range            : 0.6\n"
                       "\tmax_range            : 5000\n"
                       "\tcache_enabled        : 0\n"
                       "\tread_cached_data     : 0\n"
                       "\tocp_depth_offset     : 0.15\n"
                       "\tocp_polygon_offset   : 0.2\n");
    // Turns off the six switches that were on. The values behind them stay in the record, so their
    // absence from the next dump comes from the switches alone.
    f.outlier_filter = f.outlier_pre_filter = f.outlier_normals_filter = false;
    f.outlier_pre_depth_discontinuity = f.grid_pre_filter = f.grid_post_filter = false;
    f.intensity_filter = true;
    // A minimum of 0.25 shows that the dump reads the field. The maximum is left alone and prints
    // as 1.
    f.intensity_filter_min = 0.25f;
    // Range, cache and ocp lines appear in both dumps, as they depend on no filter switch.
    EXPECT_EQ(dump(f), "---------------------------------\n"
                       "PointFilterParameter - Parameters\n"
                       "---------------------------------\n"
                       "\toutlier_filter            : 0\n"
                       "\toutlier_pre_filter         : 0\n"
                       "\toutlier_normals_filter        : 0\n"
                       "\toutlier_pre_depth_discontinuity        : 0\n"
                       "\tintensity_filter                       : 1\n"
                       "\tintensity filter min                        : 0.25\n"
                       "\tintensity filter max                        : 1\n"
                       "\tgrid_pre_filter        : 0\n"
                       "\tgrid_post_filter        : 0\n"
                       "\tmin_range            : 0.6\n"
                       "\tmax_range            : 5000\n"
                       "\tcache_enabled        : 0\n"
                       "\tread_cached_data     : 0\n"
                       "\tocp_depth_offset     : 0.15\n"
                       "\tocp_polygon_offset   : 0.2\n");
}

TEST(ProcessingParametersTest, SurfaceReconstructionDump)
{
    SurfaceReconstructionParameters s;
    s.set_defaults(0.01);
    const std::string dashes(43, '-');
    // The two cosines of the record do not appear here; the dump gives the angles, 30 and 30, in
    // degrees. Both enum members print as names, not numbers.
    const std::string expected = dashes + "\n\nParameter used for Surface-Reconstruction\n" + dashes + "\n" +
                                 "\tvsa_dist_type                             : L2\n"
                                 "\tvsa_split_type                            : ByNormalClusters\n"
                                 "\tvsa_k_neighbors                           : 7\n"
                                 "\tvsa_max_neighbor_radius                   : 0.075\n"
                                 "\tvsa_num_regions                           : 1500\n"
                                 "\tvsa_initial_seed_distance                 : 0.1\n"
                                 "\tvsa_teleport_intervals                    : 2\n"
                                 "\tvsa_max_iter                              : 40\n"
                                 "\tvsa_max_plane_error                       : 0.025\n"
                                 "\tvsa_max_boundary_error                    : 0.015\n"
                                 "\tvsa_max_normal_error                      : 30\n"
                                 "\tvsa_max_allowed_outlier_portion_l2        : 0.02\n"
                                 "\tvsa_max_allowed_outlier_portion_l21       : 0.08\n"
                                 "\tvsa_msac_iterations                       : 50\n"
                                 "\tvsa_msac_threshold                        : 0.02\n"
                                 "\tvsa_feature_angle                         : 30\n"
                                 "\tvsa_min_region_area                       : 0.001\n"
                                 "\tvsa_min_edge_length                       : 0.01\n"
                                 "\tvsa_min_triangle_area                     : 0.0006\n"
                                 "\tvsa_use_outlier_portion_as_split_criterion: 1\n"
                                 "\tvsa_assume_unoriented_normals             : 0\n"
                                 "\tpsr_target_edge_length                    : 0.02\n"
                                 "\tpsr_prune_distance                        : 0.04\n"
                                 "\tpsr_point_weight                          : -1\n"
                                 "\tpsr_min_area                              : 0.0032\n"
                                 "\ttex_patch_margin                          : 12\n"
                                 "\ttex_pixel_width                           : 0.007\n"
                                 "\ttex_atlas_width                           : 4096\n"
                                 "\ttex_pixel_smoothing_factor                : 1\n"
                                 "\ttex_associated_images                     : 4\n"
                                 "\ttex_anti_aliasing                         : 1\n"
                                 "\ttex_use_mesh_for_visibility               : 0\n"
                                 "\ttex_directed_weighting                    : 1\n"
                                 "\trm_alpha                                  : 0.04\n"
                                 "\trm_hole_filling_max_boundary              : 1.5\n"
                                 "\trm_max_reachability_distance              : 0.09\n"
                                 "\trm_patch_border_offset                    : 0.01\n"
                                 "\trm_detect_thin_walls                      : 0\n"
                                 "\tmeshing_mode                              : 1\n"
                                 "\tbv_raster_size                            : 0.04\n"
                                 "\tbv_point_filter_normal_deviation          : 2\n"
                                 "\tbv_threshold_density_image                : 0.005\n"
                                 "\tbv_crust_alpha_ball                       : 2\n"
                                 "\tbv_crust_outer_offset                     : 0.4\n"
                                 "\tbv_crust_inner_offset                     : 0.4\n"
                                 "\tbv_polygon_dec_max_error                  : 0.05\n"
                                 "\tbv_floor_ceiling_from_density_array       : 0\n";
    // The complete text is compared before the loop below overwrites the two enum members of the
    // same record.
    EXPECT_EQ(dump(s), expected);

    // Plain integers are kept here, so that values without a name can be cast to the enum types.
    struct Names
    {
        int dist, split;
        const char* dist_text;
        const char* split_text;
    };
    // Covers the remaining names and the fallback: 2 is past the last distance type, -1 lies
    // before the first, and 3 is past the last split type. Each of them must print UNKNOWN.
    for (const Names& n : {Names{1, 0, "L21", "NoSplit"}, Names{2, 2, "UNKNOWN", "ByMaxDistance"},
                           Names{-1, 3, "UNKNOWN", "UNKNOWN"}}) {
        s.vsa_dist_type = static_cast<SurfaceReconstructionParameters::DistType>(n.dist);
        s.vsa_split_type = static_cast<SurfaceReconstructionParameters::SplitType>(n.split);
        const std::string text = dump(s);
        // The line break in the searched text closes the name, so a longer name that merely starts
        // with the expected one does not match.
        EXPECT_NE(text.find(std::string("vsa_dist_type                             : ") + n.dist_text + "\n"),
                  std::string::npos);
        EXPECT_NE(text.find(std::string("vsa_split_type                            : ") + n.split_text + "\n"),
                  std::string::npos);
    }
}
