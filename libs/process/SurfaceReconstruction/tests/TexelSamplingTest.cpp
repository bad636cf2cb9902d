/*
 * Checks how a rasterised patch reads distances and colours from a point cloud. The tests build a
 * flat square mesh, turn it into a patch with raster points, lay a regular grid of points over it
 * and compare one result per texel. Results match raster points by index, so the patch has its
 * points joined before it is sampled. The normals of the cloud decide whether a texel is valid,
 * and the colour tests also pin down what invalid texels receive.
 */
#include "SurfaceReconstruction/TexturePatch.h"

#include "Data/PlanarRegionMesh.h"
#include "PointCloud/PointData.h"
#include "TexturingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;

namespace {

// A 1 m square on z = 0 as one region of two triangles.
void texel_make_square(PlanarRegionMesh& mesh)
{
    const auto v0 = mesh.add_vertex(TriMeshf::Point(0, 0, 0));
    const auto v1 = mesh.add_vertex(TriMeshf::Point(1, 0, 0));
    const auto v2 = mesh.add_vertex(TriMeshf::Point(1, 1, 0));
    const auto v3 = mesh.add_vertex(TriMeshf::Point(0, 1, 0));
    // Both triangles run counter-clockwise seen from +z, which agrees with the plane normal (0, 0,
    // 1) used for the patch.
    mesh.set_region_id(mesh.add_face(v0, v1, v2), 0);
    mesh.set_region_id(mesh.add_face(v0, v2, v3), 0);
    mesh.regions.resize(1);
    mesh.update_associated_faces();
}

// A rasterised patch of the square with texel 0.05 and margin 2.
TexturePatch texel_square_patch(const PlanarRegionMesh& mesh)
{
    TexturePatch patch(&mesh, {0, 1});
    patch.frame().m_plane.set(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    // A non-fatal check is needed here because the fatal ASSERT macros only compile in functions
    // returning void.
    EXPECT_TRUE(patch.setup_raster(0.05));
    patch.rasterize(2);
    patch.concat_raster_points();
    return patch;
}

// A grid of points at height z over -0.3 .. 1.3 with spacing 0.02, all with the given normal.
template <class ColorOf>
void texel_make_cloud(PointData& cloud, double z, const Vec3f& normal, ColorOf color_of)
{
    // The last point lies at -0.3 + 80 * 0.02 = 1.3. The margin of 2 texels reaches only about 0.1
    // beyond the square, so margin texels have points around them too.
    TexturingTest::make_grid_cloud(cloud, -0.3, 81, 0.02, z, normal, color_of);
}

// The channels differ from each other and from the grey 128 fallback, so a swapped channel or a
// wrong fill shows up.
Vec3uc texel_orange(const Vec3f&) { return Vec3uc(250, 120, 10); }

} // namespace

TEST(TexelSampling, DistancesAreSignedAlongThePatchNormal)
{
    PlanarRegionMesh mesh;
    texel_make_square(mesh);
    const TexturePatch patch = texel_square_patch(mesh);
    ASSERT_FALSE(patch.raster_points().empty());
    // Covers a cloud in the plane, one in front of it and one behind it: z = -0.03 must come back
    // as -0.03, not as 0.03.
    for (const double z : {0.0, 0.01, -0.03}) {
        PointData cloud;
        texel_make_cloud(cloud, z, Vec3f(0, 0, 1), texel_orange);
        std::vector<TexelDistance> d;
        patch.compute_distances(cloud, 0.05f, d);
        ASSERT_EQ(d.size(), patch.raster_points().size());
        for (const TexelDistance& t : d) {
            ASSERT_TRUE(t.valid);
            ASSERT_NEAR(t.value, z, 1e-6);
        }
    }
}

TEST(TexelSampling, OppositeOrParallelNormalsGiveNoProjection)
{
    PlanarRegionMesh mesh;
    texel_make_square(mesh);
    const TexturePatch patch = texel_square_patch(mesh);
    // The dot products with the patch normal are -1 and 0. Neither counts as facing the patch,
    // even though the points lie exactly in its plane.
    for (const Vec3f& normal : {Vec3f(0, 0, -1), Vec3f(1, 0, 0)}) {
        PointData cloud;
        texel_make_cloud(cloud, 0.0, normal, texel_orange);
        std::vector<TexelDistance> d;
        patch.compute_distances(cloud, 0.05f, d);
        for (const TexelDistance& t : d) {
            ASSERT_FALSE(t.valid);
            // Invalid entries hold one huge value rather than 0, which would read as a perfect
            // fit.
            ASSERT_EQ(t.value, 3.4028234663852886e+38);
        }
        std::vector<Vec3uc> c;
        // The return value counts the valid texels. With none there is no mean colour to fill
        // from, so the texels become mid grey.
        EXPECT_EQ(patch.compute_colors(cloud, 0.05f, c), 0u);
        for (const Vec3uc& col : c)
            ASSERT_EQ(col, Vec3uc(128, 128, 128));
    }
    // A cloud without normals or kd-tree leaves every texel invalid.
    PointData bare;
    bare.request_points();
    bare.resize(3);
    std::vector<TexelDistance> d;
    patch.compute_distances(bare, 0.05f, d);
    for (const TexelDistance& t : d)
        EXPECT_FALSE(t.valid);
}

TEST(TexelSampling, ColoursAverageTheNeighboursAndFillInvalidTexels)
{
    PlanarRegionMesh mesh;
    texel_make_square(mesh);
    const TexturePatch patch = texel_square_patch(mesh);
    {
        PointData cloud;
        texel_make_cloud(cloud, 0.01, Vec3f(0, 0, 1), texel_orange);
        std::vector<Vec3uc> c;
        EXPECT_EQ(patch.compute_colors(cloud, 0.05f, c), patch.raster_points().size());
        for (const Vec3uc& col : c)
            ASSERT_EQ(col, Vec3uc(250, 120, 10));
    }
    {
        // Left half black, right half white: texels follow the side they lie on.
        PointData cloud;
        texel_make_cloud(cloud, 0.0, Vec3f(0, 0, 1),
                         [](const Vec3f& p) { return p[0] < 0.5f ? Vec3uc(0, 0, 0) : Vec3uc(255, 255, 255); });
        std::vector<Vec3uc> c;
        patch.compute_colors(cloud, 0.05f, c);
        for (size_t k = 0; k < c.size(); ++k) {
            const double x = patch.raster_points()[k].position[0];
            // Texels between 0.4 and 0.6 are not checked, since their average may mix black and
            // white points.
            if (x < 0.4)
                ASSERT_LT(c[k][0], 20) << x;
            else if (x > 0.6)
                ASSERT_GT(c[k][0], 235) << x;
        }
    }
    {
        // Only some points face the patch: the others' texels take the mean colour.
        PointData cloud;
        texel_make_cloud(cloud, 0.0, Vec3f(0, 0, 1), texel_orange);
        for (size_t k = 0; k < cloud.points()->size(); ++k)
            if ((*cloud.points())[k][0] > 0.5f)
                (*cloud.normals())[k] = Vec3f(0, 0, -1);
        std::vector<Vec3uc> c;
        const size_t valid = patch.compute_colors(cloud, 0.05f, c);
        // Both bounds matter: some texel must be valid to supply a mean, and some must be invalid
        // to receive it. As every point is orange, the mean is orange too, and a grey fill would
        // fail below.
        EXPECT_GT(valid, 0u);
        EXPECT_LT(valid, c.size());
        for (const Vec3uc& col : c)
            ASSERT_EQ(col, Vec3uc(250, 120, 10));
    }
}
