#include "SurfaceReconstruction/TextureAtlas.h"

#include "Data/PlanarRegionMesh.h"
#include "Geometry/TriangleMeshHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

using namespace Xol;

namespace {

// Adds an axis-aligned rectangle on z = 0 as two triangles of the given region (vertices are not
// shared with earlier rectangles unless given).
void atlas_add_rect(PlanarRegionMesh& mesh, double x0, double y0, double x1, double y1, int region)
{
    const auto a = mesh.add_vertex(TriMeshf::Point(float(x0), float(y0), 0));
    const auto b = mesh.add_vertex(TriMeshf::Point(float(x1), float(y0), 0));
    const auto c = mesh.add_vertex(TriMeshf::Point(float(x1), float(y1), 0));
    const auto d = mesh.add_vertex(TriMeshf::Point(float(x0), float(y1), 0));
    mesh.set_region_id(mesh.add_face(a, b, c), region);
    mesh.set_region_id(mesh.add_face(a, c, d), region);
}

void atlas_set_regions(PlanarRegionMesh& mesh, int count)
{
    mesh.regions.resize(size_t(count));
    for (auto& r : mesh.regions)
        r.plane.set(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    mesh.update_associated_faces();
}

// Small layers: 64 pixels with margin 2 and pixel 0.01, so the largest patch extent A is 60.
SurfaceReconstructionParameters atlas_small_parameters()
{
    SurfaceReconstructionParameters p;
    p.tex_pixel_width = 0.01;
    p.tex_anti_aliasing = 1;
    p.tex_patch_margin = 2;
    p.tex_atlas_width = 64;
    return p;
}

double atlas_region_area(const PlanarRegionMesh& mesh, int region)
{
    double a = 0.0;
    for (int f : mesh.regions[size_t(region)].faces)
        a += mesh_triangle_area(mesh, OpenMesh::FaceHandle(f));
    return a;
}

} // namespace

TEST(TextureAtlasBuild, PatchesArePackedWithoutSharingAPixel)
{
    PlanarRegionMesh mesh;
    atlas_add_rect(mesh, 0.0, 0.0, 0.3, 0.2, 0);
    atlas_add_rect(mesh, 1.0, 0.0, 1.25, 0.4, 1);
    atlas_add_rect(mesh, 2.0, 0.0, 2.1, 0.1, 2);
    atlas_add_rect(mesh, 3.0, 0.0, 3.45, 0.3, 3);
    atlas_set_regions(mesh, 4);
    TextureAtlas atlas(&mesh);
    ASSERT_TRUE(atlas.build_patches(atlas_small_parameters()));
    EXPECT_EQ(atlas.cut_count(), 0);
    ASSERT_EQ(atlas.patches().size(), 4u);
    ASSERT_GE(atlas.layers().size(), 1u);

    size_t listed = 0;
    for (const TextureLayerPtr& layer : atlas.layers()) {
        EXPECT_EQ(layer->width, 64);
        std::set<std::pair<int, int>> used;
        for (size_t i : layer->patches) {
            const TexturePatch& p = *atlas.patches()[i];
            ASSERT_FALSE(p.raster_points().empty());
            for (const RasterPoint& rp : p.raster_points()) {
                const int x = rp.pixel[0] + p.x_offset(), y = rp.pixel[1] + p.y_offset();
                ASSERT_TRUE(x >= 0 && y >= 0 && x < 63 && y < 63) << x << "," << y;
                ASSERT_TRUE(used.insert({x, y}).second) << "pixel used twice: " << x << "," << y;
                // The atlas matrix maps the sample back onto its layer pixel.
                const Vec3d a = p.world_to_atlas().transform_point(rp.position);
                ASSERT_NEAR(a[0], x, 1e-5);
                ASSERT_NEAR(a[1], y, 1e-5);
            }
        }
        listed += layer->patches.size();
    }
    EXPECT_EQ(listed, 4u);
}

TEST(TextureAtlasBuild, RegionOfTheLargestExtentIsCutAndOneLessIsNot)
{
    // Long axis 0.59 m (with the 1e-4 widening on both sides): 60 = A pixels; 0.58 m: 59.
    for (const auto& [length, cut] : {std::tuple{0.5898, true}, std::tuple{0.5798, false}}) {
        PlanarRegionMesh mesh;
        atlas_add_rect(mesh, 0.0, 0.0, 0.2, length, 0);
        atlas_set_regions(mesh, 1);
        TextureAtlas atlas(&mesh);
        EXPECT_TRUE(atlas.build_patches(atlas_small_parameters())) << length;
        EXPECT_EQ(atlas.cut_count(), cut ? 1 : 0) << length;
        ASSERT_EQ(mesh.regions.size(), cut ? 2u : 1u);
        EXPECT_EQ(atlas.patches().size(), mesh.regions.size());
        double total = 0.0;
        for (int r = 0; r < int(mesh.regions.size()); ++r) {
            EXPECT_FALSE(mesh.regions[size_t(r)].faces.empty());
            total += atlas_region_area(mesh, r);
        }
        EXPECT_NEAR(total, 0.2 * length, 1e-6);
        for (const auto& p : atlas.patches())
            EXPECT_LT(std::max(p->columns(), p->rows()), 60);
    }
}

TEST(TextureAtlasCut, SplitsSharedEdgesAndKeepsOtherRegions)
{
    // Region 0 (long along y) shares the edge x = 0.2 with region 1, whose triangles the cut
    // line crosses as well.
    PlanarRegionMesh mesh;
    const auto a = mesh.add_vertex(TriMeshf::Point(0, 0, 0));
    const auto b = mesh.add_vertex(TriMeshf::Point(0.2f, 0, 0));
    const auto c = mesh.add_vertex(TriMeshf::Point(0.2f, 1.0f, 0));
    const auto d = mesh.add_vertex(TriMeshf::Point(0, 1.0f, 0));
    const auto e = mesh.add_vertex(TriMeshf::Point(0.3f, 0.5f, 0));
    mesh.set_region_id(mesh.add_face(a, b, c), 0);
    mesh.set_region_id(mesh.add_face(a, c, d), 0);
    mesh.set_region_id(mesh.add_face(b, e, c), 1);
    atlas_set_regions(mesh, 2);
    const double area0 = atlas_region_area(mesh, 0), area1 = atlas_region_area(mesh, 1);

    TexturePatch patch(&mesh, {0, 1});
    patch.frame().m_plane.set(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    ASSERT_TRUE(patch.setup_raster(0.01));
    TextureAtlas atlas(&mesh);
    EXPECT_TRUE(atlas.cut_region_at_plane(0, patch));

    ASSERT_EQ(mesh.regions.size(), 3u);
    EXPECT_EQ(mesh.regions[2].plane.normal(), mesh.regions[0].plane.normal());
    // Region 1's triangle is split at the shared edge but keeps its id and its area.
    EXPECT_EQ(mesh.regions[1].faces.size(), 2u);
    EXPECT_NEAR(atlas_region_area(mesh, 1), area1, 1e-6);
    EXPECT_NEAR(atlas_region_area(mesh, 0) + atlas_region_area(mesh, 2), area0, 1e-6);
    // The line runs through raster row H / 2 of the measured patch (101 rows here).
    ASSERT_EQ(patch.rows(), 101);
    const Vec3d on_line = patch.pixel_to_world_matrix().transform_point(Vec3d(0.0, 50.5, 0.0));
    const double below = patch.world_to_pixel(Vec3d(0.1, 0.0, 0.0))[1] < 50.5 ? on_line[1] : 1.0 - on_line[1];
    EXPECT_NEAR(atlas_region_area(mesh, 0), 0.2 * below, 1e-5);
    // Every face lies on one side of the line according to its region.
    for (int r : {0, 2})
        for (int f : mesh.regions[size_t(r)].faces)
            for (const auto v : mesh.fv_range(OpenMesh::FaceHandle(f))) {
                const double row = patch.world_to_pixel(to_vec3d(mesh.point(v)))[1];
                if (r == 0)
                    EXPECT_LE(row, 50.5 + 1e-3);
                else
                    EXPECT_GE(row, 50.5 - 1e-3);
            }
    // Three crossing edges (both long sides and the diagonal), each split into two faces per side.
    EXPECT_EQ(mesh.n_faces(), 8u);
    for (const auto fh : mesh.faces())
        EXPECT_GE(mesh.region_id(fh), 0);
}

TEST(TextureAtlasBuild, LayerWithoutRoomInsideTheMarginsFails)
{
    PlanarRegionMesh mesh;
    atlas_add_rect(mesh, 0.0, 0.0, 0.3, 0.2, 0);
    atlas_set_regions(mesh, 1);
    SurfaceReconstructionParameters p = atlas_small_parameters();
    p.tex_atlas_width = 4; // A = 0
    TextureAtlas atlas(&mesh);
    EXPECT_FALSE(atlas.build_patches(p));
    EXPECT_EQ(atlas.cut_count(), 0);
    EXPECT_TRUE(atlas.patches().empty());
}

TEST(TextureAtlasBuild, NoRegionsPacksNothing)
{
    PlanarRegionMesh mesh;
    TextureAtlas atlas(&mesh);
    EXPECT_TRUE(atlas.build_patches(atlas_small_parameters()));
    EXPECT_TRUE(atlas.patches().empty());
    EXPECT_TRUE(atlas.layers().empty());
}

TEST(TextureAtlasBuild, DefaultLayersCutARegionOf4072PixelsButNotOf4071)
{
    // Defaults: pixel 0.007, layers of 4096 with margin 12, so A = 4072. The long side plus the
    // 2e-4 widening spans 4071 (4072 columns) or 4070 pixel steps (4071 columns).
    for (const auto& [steps, cut] : {std::tuple{4071, true}, std::tuple{4070, false}}) {
        const double length = steps * 0.007 - 2e-4;
        PlanarRegionMesh mesh;
        atlas_add_rect(mesh, 0.0, 0.0, 0.035, length, 0);
        atlas_set_regions(mesh, 1);
        SurfaceReconstructionParameters p;
        p.set_defaults(0.01);
        ASSERT_EQ(p.tex_atlas_width, 4096);
        ASSERT_EQ(p.tex_patch_margin, 12);
        TextureAtlas atlas(&mesh);
        ASSERT_EQ(atlas.max_extent(), 0); // before build_patches the parameters are zero
        EXPECT_TRUE(atlas.build_patches(p)) << steps;
        EXPECT_EQ(atlas.max_extent(), 4072);
        EXPECT_EQ(atlas.cut_count(), cut ? 1 : 0) << steps;
        EXPECT_EQ(mesh.regions.size(), cut ? 2u : 1u);
        ASSERT_EQ(atlas.layers().size(), 1u);
    }
}
