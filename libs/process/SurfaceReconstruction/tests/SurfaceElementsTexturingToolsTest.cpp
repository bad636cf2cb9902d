/*
 * Tests two ways of turning a point cloud into textures on surface elements: colour coded by
 * distance to the cloud, or taken from the colours of its points. Flat squares on z = 0 under an
 * evenly coloured, parallel cloud give one known texel colour, so pixels can be counted exactly.
 * The tests also check texture coordinates, vertices along a shared edge, and what becomes of
 * layers already in the drawable when there is nothing to texture or no patch fits.
 */
#include "SurfaceReconstruction/SurfaceElementsTexturingTools.h"

#include "Data/MeshObjects.h"
#include "Data/PlanarRegionMesh.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Image/ProgressBase.h"
#include "PointCloud/PointData.h"
#include "SurfaceReconstruction/ColorCoderHeatmap.h"
#include "SurfaceReconstruction/ProcessingParameters.h"
#include "TexturingTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

using namespace Xol;

namespace {

// One element per square (x0, y0, edge) on z = 0, counter-clockwise seen from +z.
void texturing_make_elements(SurfaceElementMap& map, const std::vector<std::array<double, 3>>& squares)
{
    for (const auto& [x0, y0, e] : squares) {
        std::shared_ptr<SurfaceElement> element;
        map.create_element(element);
        std::vector<ConstraintVertex> polygon{ConstraintVertex(Vec3d(x0, y0, 0)), ConstraintVertex(Vec3d(x0 + e, y0, 0)),
                                              ConstraintVertex(Vec3d(x0 + e, y0 + e, 0)),
                                              ConstraintVertex(Vec3d(x0, y0 + e, 0))};
        // The null arguments leave out the optional outputs; each square ends up as its own
        // element with two triangles and four vertices.
        ASSERT_TRUE(merge_boundaries(*element, polygon, nullptr, nullptr));
    }
}

// Points every 0.02 over -0.2 .. 2.2 at height z, normals +z, one colour.
void texturing_make_cloud(PointData& cloud, double z, const Vec3uc& color)
{
    // The span of 2.4 at a step of 0.02 makes 120 steps, hence 121 points per side. The cloud
    // reaches 0.2 beyond squares placed between 0 and 2, so texels at their edges still have
    // points all around.
    TexturingTest::make_grid_cloud(cloud, -0.2, 121, 0.02, z, Vec3f(0, 0, 1), [&](const Vec3f&) { return color; });
}

SurfaceReconstructionParameters texturing_parameters()
{
    SurfaceReconstructionParameters p;
    p.set_defaults(0.01);
    // A unit square is 1 / 0.05 = 20 texel widths across, which gives 21 texels from edge to edge.
    // With a margin of 2 on both sides a patch takes 25 of the 128 atlas pixels.
    p.tex_pixel_width = 0.05;
    p.tex_atlas_width = 128;
    p.tex_patch_margin = 2;
    p.tex_anti_aliasing = 1;
    return p;
}

// Counts image pixels of each kind: the background and the expected texel colour.
void texturing_count_pixels(const QImage& image, QRgb background, QRgb texel, size_t& bg, size_t& tx, size_t& other)
{
    bg = tx = other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The comparison includes alpha. An RGB32 image reports 0xff there and qRgb sets the
            // same, so a background passed in must also be opaque.
            const QRgb c = image.pixel(x, y);
            if (c == background)
                ++bg;
            else if (c == texel)
                ++tx;
            else
                ++other;
        }
}

} // namespace

TEST(SurfaceElementsTexturing, ErrorMeshShowsTheJetColourOfTheOffset)
{
    SurfaceElementMap map;
    texturing_make_elements(map, {{0.0, 0.0, 1.0}});
    PointData cloud;
    texturing_make_cloud(cloud, 0.01, Vec3uc(0, 0, 0));
    TexturedMeshDrawable drawable;
    ProgressBase progress;
    // The cloud lies 0.01 off the square on its front side, and 0.05 is the limit of the colour
    // scale in both directions.
    compute_color_coded_error_mesh(&progress, map, cloud, 0.05, texturing_parameters(), drawable);

    ASSERT_EQ(drawable.layers.size(), 1u);
    EXPECT_EQ(progress.total(), 1u);
    EXPECT_EQ(progress.caption(), "Computing Mesh to Cloud Distances");
    const TexturedMeshLayer& part = drawable.layers[0];
    ASSERT_EQ(part.texture.width(), 128);
    EXPECT_EQ(part.texture.format(), QImage::Format_RGB32);
    ColorCoderHeatmap heat("Jet", -0.05f, 0.05f);
    // On a scale from -0.05 to 0.05 the offset 0.01 sits at 60 percent. An offset with the wrong
    // sign would land at 40 percent and show another colour.
    const Vec3uc jet = heat.color_rgb8(0.01f);
    const QRgb texel = qRgb(jet[0], jet[1], jet[2]);
    size_t bg = 0, tx = 0, other = 0;
    texturing_count_pixels(part.texture, 0xff00ffffu, texel, bg, tx, other);
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(tx, 25u * 25u); // 21 x 21 texels plus two margin rings
    // The layer mesh: the element's two triangles with texture coordinates inside the image.
    ASSERT_EQ(part.mesh.n_faces(), 2u);
    ASSERT_TRUE(part.mesh.has_vertex_texcoords2D());
    for (const auto v : part.mesh.vertices()) {
        const auto t = part.mesh.texcoord2D(v);
        EXPECT_GE(t[0], 0.0f);
        EXPECT_LE(t[0], 1.0f);
        // Texture coordinates count upwards from the bottom while image rows count down from the
        // top, hence 1 - t: a value of 0.25 is looked up in row 96 of 128. The margin has the
        // patch colour too, so rounding to a neighbouring pixel does no harm.
        const QRgb under = part.texture.pixel(int(std::lround(t[0] * 128)), int(std::lround((1.0f - t[1]) * 128)));
        EXPECT_EQ(under, texel);
    }
}

TEST(SurfaceElementsTexturing, ColouredMeshDuplicatesSharedVerticesPerPatch)
{
    SurfaceElementMap map;
    // The squares touch along x = 1. Merged they would have 6 vertices, but each patch needs its
    // own texture coordinates there.
    texturing_make_elements(map, {{0.0, 0.0, 1.0}, {1.0, 0.0, 1.0}});
    PointData cloud;
    texturing_make_cloud(cloud, 0.0, Vec3uc(30, 160, 90));
    TexturedMeshDrawable drawable;
    compute_colored_mesh(nullptr, map, cloud, 0.04, texturing_parameters(), drawable);
    size_t faces = 0, vertices = 0;
    // Summing over the layers keeps the test independent of how the patches are spread across
    // them.
    for (const TexturedMeshLayer& part : drawable.layers) {
        size_t bg = 0, tx = 0, other = 0;
        texturing_count_pixels(part.texture, 0xff0000ffu, qRgb(30, 160, 90), bg, tx, other);
        EXPECT_EQ(other, 0u);
        EXPECT_GT(tx, 0u);
        faces += part.mesh.n_faces();
        vertices += part.mesh.n_vertices();
    }
    EXPECT_EQ(faces, 4u);
    EXPECT_EQ(vertices, 8u); // the two vertices on the shared edge appear once per patch
}

TEST(SurfaceElementsTexturing, NothingToTextureOrNothingPackable)
{
    PointData cloud;
    texturing_make_cloud(cloud, 0.0, Vec3uc(1, 2, 3));
    {
        SurfaceElementMap empty;
        TexturedMeshDrawable drawable;
        // The layers put in beforehand show that an empty map clears the drawable instead of
        // leaving old content.
        drawable.layers.resize(3);
        ProgressBase progress;
        compute_color_coded_error_mesh(&progress, empty, cloud, 0.05, texturing_parameters(), drawable);
        EXPECT_TRUE(drawable.layers.empty());
        EXPECT_EQ(progress.total(), 0u);
    }
    {
        SurfaceElementMap map;
        texturing_make_elements(map, {{0.0, 0.0, 1.0}});
        TexturedMeshDrawable drawable;
        drawable.layers.resize(2);
        SurfaceReconstructionParameters p = texturing_parameters();
        // Margins of 2 on both sides use up the whole width: 4 - 2 * 2 = 0. Unlike the empty map,
        // this failure must not touch the existing layers.
        p.tex_atlas_width = 4; // no room inside the margins
        compute_colored_mesh(nullptr, map, cloud, 0.04, p, drawable);
        EXPECT_EQ(drawable.layers.size(), 2u); // left as it was
    }
}
