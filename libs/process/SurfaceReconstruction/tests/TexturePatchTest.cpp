/*
 * Checks which pixels a single triangle owns, and the raster that a whole patch builds from its
 * faces. The triangle tests call rasterize_triangle directly with corners in pixel coordinates.
 * The patch tests start from a small mesh and set the plane, then call setup_raster, rasterize
 * with a margin width and concat_raster_points, in that order; the placement test needs only the
 * first two steps. Two rules run through the tests: neighbouring faces never claim the same pixel,
 * and the world position of a sample projects back onto its own pixel.
 */
#include "SurfaceReconstruction/TexturePatch.h"

#include "Data/PlanarRegionMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

using namespace Xol;

namespace {

using PatchPixelSet = std::set<std::pair<int, int>>;

// Duplicates vanish in the set, so tests that care about them compare its size with the list or
// check the result of insert.
PatchPixelSet patch_pixel_set(const std::vector<Vec2i>& pixels)
{
    PatchPixelSet s;
    for (const Vec2i& p : pixels)
        s.insert({p[0], p[1]});
    return s;
}

// A w x h rectangle on z = 0 made of two triangles (0, 1, 2) and (0, 2, 3), one region.
void patch_make_rect(PlanarRegionMesh& mesh, double w, double h)
{
    // The vertices get the indices 0 to 3 in this order, which the expected vertex and corner
    // lists of the raster test rely on.
    const auto v0 = mesh.add_vertex(TriMeshf::Point(0, 0, 0));
    const auto v1 = mesh.add_vertex(TriMeshf::Point(float(w), 0, 0));
    const auto v2 = mesh.add_vertex(TriMeshf::Point(float(w), float(h), 0));
    const auto v3 = mesh.add_vertex(TriMeshf::Point(0, float(h), 0));
    mesh.set_region_id(mesh.add_face(v0, v1, v2), 0);
    mesh.set_region_id(mesh.add_face(v0, v2, v3), 0);
    mesh.regions.resize(1);
    mesh.regions[0].plane.set(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    mesh.update_associated_faces();
}

TexturePatch patch_of_rect(const PlanarRegionMesh& mesh, double pixel)
{
    TexturePatch patch(&mesh, {0, 1});
    patch.frame().m_plane.set(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    EXPECT_TRUE(patch.setup_raster(pixel));
    return patch;
}

} // namespace

TEST(TexturePatchTriangle, RowsAreTopExclusiveBottomInclusive)
{
    std::vector<Vec2i> px;
    std::vector<Vec3d> w;
    // Horizontal top edge on row 1: row 1 is not owned.
    rasterize_triangle(10, 10, {{1, 1}, {5, 1}, {1, 5}}, px, w);
    ASSERT_FALSE(px.empty());
    for (const Vec2i& p : px)
        EXPECT_GT(p[1], 1);
    // Horizontal bottom edge on row 5: row 5 is owned, columns 1 .. 4 (right end exclusive).
    rasterize_triangle(10, 10, {{1, 1}, {1, 5}, {5, 5}}, px, w);
    const PatchPixelSet s = patch_pixel_set(px);
    for (int x = 1; x <= 4; ++x)
        EXPECT_EQ(s.count({x, 5}), 1u) << x;
    // Row 5 spans x = 1 to 5 and its right end is exclusive, so the corner (5, 5) is left to a
    // neighbour.
    EXPECT_EQ(s.count({5, 5}), 0u);
    // The apex lies on the top row of the triangle, which is exclusive, although column 1 as a
    // left end would count.
    EXPECT_EQ(s.count({1, 1}), 0u);
}

TEST(TexturePatchTriangle, SharedVerticalEdgeGoesToTheRightTriangle)
{
    std::vector<Vec2i> left, right;
    std::vector<Vec3d> wl, wr;
    // Both triangles share the edge x = 2. On row 2 the left one spans 0 to 2 and owns columns 0
    // and 1, the right one spans 2 to 4 and owns 2 and 3, so no pixel is drawn twice or left out.
    rasterize_triangle(10, 10, {{0, 2}, {2, 0}, {2, 4}}, left, wl);
    rasterize_triangle(10, 10, {{2, 0}, {4, 2}, {2, 4}}, right, wr);
    const PatchPixelSet l = patch_pixel_set(left), r = patch_pixel_set(right);
    EXPECT_EQ(l.count({2, 2}), 0u);
    EXPECT_EQ(r.count({2, 2}), 1u);
    for (const auto& p : l)
        EXPECT_EQ(r.count(p), 0u) << p.first << "," << p.second;
    // Equal sizes mean the left triangle did not list a pixel twice.
    EXPECT_EQ(l.size(), left.size());
}

TEST(TexturePatchTriangle, WeightsFollowTheGivenCornerOrderAndClipping)
{
    const std::vector<Vec2d> c{{7.5, 1.2}, {0.3, 3.1}, {4.2, 9.6}};
    std::vector<Vec2i> px;
    std::vector<Vec3d> w;
    // The corners at x = 7.5 and y = 9.6 lie outside the 6 x 8 raster, so pixels get clipped while
    // the weights still refer to the full triangle.
    rasterize_triangle(6, 8, c, px, w);
    ASSERT_FALSE(px.empty());
    ASSERT_EQ(px.size(), w.size());
    for (size_t i = 0; i < px.size(); ++i) {
        EXPECT_LT(px[i][0], 6);
        EXPECT_LT(px[i][1], 8);
        // Weighting the corners in the order given must reproduce the pixel. Weights returned in
        // some internally sorted order would land elsewhere.
        const Vec2d q = c[0] * w[i][0] + c[1] * w[i][1] + c[2] * w[i][2];
        EXPECT_NEAR(q[0], px[i][0], 1e-9);
        EXPECT_NEAR(q[1], px[i][1], 1e-9);
        EXPECT_NEAR(w[i][0] + w[i][1] + w[i][2], 1.0, 1e-12);
    }
    // Wrong corner counts and flat or collinear triangles give no pixel.
    for (const std::vector<Vec2d>& bad : {std::vector<Vec2d>{{0, 0}, {4, 4}}, std::vector<Vec2d>{{0, 2}, {5, 2}, {9, 2}},
                                          std::vector<Vec2d>{{0, 0}, {2, 2}, {4, 4}}}) {
        // px still holds pixels from the valid triangle on the first pass, so this also requires
        // rejected input to clear both outputs.
        rasterize_triangle(10, 10, bad, px, w);
        EXPECT_TRUE(px.empty());
        EXPECT_TRUE(w.empty());
    }
}

TEST(TexturePatchRaster, SquareCoversEveryGridPixelOnceAndSamplesThePlane)
{
    PlanarRegionMesh mesh;
    patch_make_rect(mesh, 1.0, 1.0);
    TexturePatch patch = patch_of_rect(mesh, 0.05);
    // The extent is widened by 1e-4 on both sides: 1.0002 / 0.05 gives 20 steps, hence 21 pixels,
    // and the pixel size becomes 1.0002 / 20 = 0.05001.
    ASSERT_EQ(patch.columns(), 21);
    ASSERT_EQ(patch.rows(), 21);
    // The two faces have six corners but share the diagonal 0-2, so each vertex must be listed
    // once.
    EXPECT_EQ(patch.vertices(), (std::vector<int>{0, 1, 2, 3}));
    // Corners keep the face's orientation: a rotation of (0, 1, 2).
    const auto c = patch.faces()[0].corners;
    EXPECT_TRUE(c == (std::array<int, 3>{0, 1, 2}) || c == (std::array<int, 3>{1, 2, 0}) ||
                c == (std::array<int, 3>{2, 0, 1}));
    // 1 m^2 in pixels of 1.0002 / 20 m.
    EXPECT_NEAR(patch.pixel_area(), std::pow(20.0 / 1.0002, 2), 1e-6);

    patch.rasterize(0);
    for (const FaceRaster& f : patch.faces())
        EXPECT_TRUE(f.margin_pixels.empty());
    patch.concat_raster_points();
    const auto& pts = patch.raster_points();
    // The total alone could hide a repeated pixel making up for a missing one, for instance along
    // the diagonal; the insert check below rules that out.
    EXPECT_EQ(pts.size(), 21u * 21u);
    PatchPixelSet seen;
    for (const RasterPoint& p : pts) {
        EXPECT_TRUE(seen.insert({p.pixel[0], p.pixel[1]}).second);
        const Vec2d back = patch.world_to_pixel(p.position);
        EXPECT_NEAR(back[0], p.pixel[0], 1e-6);
        EXPECT_NEAR(back[1], p.pixel[1], 1e-6);
        EXPECT_NEAR(p.position[2], 0.0, 1e-9);
    }
}

TEST(TexturePatchRaster, MarginRingsBelongToTheEarlierFaceAndExtendThePlane)
{
    PlanarRegionMesh mesh;
    patch_make_rect(mesh, 1.0, 0.5);
    TexturePatch patch = patch_of_rect(mesh, 0.05);
    const int W = patch.columns(), H = patch.rows();
    const int n = 3;
    patch.rasterize(n);
    // For this rectangle the grid is 21 by 11 pixels, so a margin of 3 gives 27 * 17 = 459 points,
    // whichever axis is the longer one.
    patch.concat_raster_points();
    // Inner plus margin: the grid grown by n on every side, each pixel once.
    EXPECT_EQ(patch.raster_points().size(), size_t((W + 2 * n) * (H + 2 * n)));
    for (const RasterPoint& p : patch.raster_points()) {
        const Vec2d back = patch.world_to_pixel(p.position);
        EXPECT_NEAR(back[0], p.pixel[0], 1e-6);
        EXPECT_NEAR(back[1], p.pixel[1], 1e-6);
    }
    // The first face takes every free pixel next to its own pixels before the second face grows.
    const FaceRaster& f0 = patch.faces()[0];
    const FaceRaster& f1 = patch.faces()[1];
    ASSERT_FALSE(f0.margin_pixels.empty());
    ASSERT_FALSE(f1.margin_pixels.empty());
    // The larger of the two coordinate differences is 1 for diagonal neighbours as well, so a
    // margin pixel of the second face may not even touch an inner pixel of the first at a corner.
    for (const Vec2i& m : f1.margin_pixels)
        for (const Vec2i& p : f0.inner_pixels)
            ASSERT_GT(std::max(std::abs(m[0] - p[0]), std::abs(m[1] - p[1])), 1);
    // The packing list holds inner then margin pixels of each face.
    EXPECT_EQ(patch.pixels().size(), f0.inner_pixels.size() + f0.margin_pixels.size() + f1.inner_pixels.size() +
                                         f1.margin_pixels.size());
}

TEST(TexturePatchRaster, PlacementShiftsTheAtlasMatrix)
{
    PlanarRegionMesh mesh;
    patch_make_rect(mesh, 1.0, 1.0);
    TexturePatch patch = patch_of_rect(mesh, 0.05);
    EXPECT_EQ(patch.x_offset(), -1);
    // An offset of -1 marks a patch that has not been placed. It is not applied as a shift, so
    // both matrices are still equal.
    EXPECT_EQ(patch.world_to_atlas(), patch.world_to_pixel_matrix());
    patch.set_placement(17, 40);
    EXPECT_EQ(patch.x_offset(), 17);
    EXPECT_EQ(patch.y_offset(), 40);
    const Vec3d p(0.3, 0.7, 0.0);
    const Vec2d px = patch.world_to_pixel(p);
    const Vec3d a = patch.world_to_atlas().transform_point(p);
    EXPECT_NEAR(a[0], px[0] + 17, 1e-9);
    EXPECT_NEAR(a[1], px[1] + 40, 1e-9);
}

TEST(TexturePatchRaster, FlatPatchHasNoRaster)
{
    PlanarRegionMesh mesh;
    const auto v0 = mesh.add_vertex(TriMeshf::Point(0, 0, 0));
    const auto v1 = mesh.add_vertex(TriMeshf::Point(1, 0, 0));
    const auto v2 = mesh.add_vertex(TriMeshf::Point(2, 0, 0));
    // The three points lie on one line, so the face has no area. No region is set up, as the patch
    // takes the face index directly.
    mesh.add_face(v0, v1, v2);
    TexturePatch patch(&mesh, {0});
    patch.frame().m_plane.set(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    EXPECT_FALSE(patch.setup_raster(0.05));
    EXPECT_LT(patch.columns(), 1);
    // Both calls must tolerate a patch whose setup was refused and leave it without pixels.
    patch.rasterize(2);
    patch.concat_raster_points();
    EXPECT_FALSE(patch.has_pixels());
    EXPECT_TRUE(patch.raster_points().empty());
}
