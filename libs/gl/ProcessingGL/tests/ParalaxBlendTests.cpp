// The blend on the processor against a plain pixel-by-pixel form of the same arithmetic (every
// source tried for every pixel, in source order): the block-wise blend has to give exactly its
// colours and marks.
#include "Geometry/BinaryStencil.h"
#include "Geometry/GLCamera.h"
#include "Image/ColorImage.h"
#include "ParalaxBlendScene.h"
#include "ProcessingGL/ImageParalaxBlender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace Xol;
using namespace Xol::Testing;

namespace {

int floorToInt(float value)
{
    const int i = int(value);
    return float(i) > value ? i - 1 : i;
}

// Texel centres lie at half-integer positions: with w = 4, u = 0.5 gives tx = 1.5, so columns 1
// and 2 count half each. Row 0 of the image data lies at v = 0.
Vec3f bilinear(const ColorImage& image, float u, float v)
{
    const int w = image.width(), h = image.height();
    const float tx = u * float(w) - 0.5f, ty = v * float(h) - 0.5f;
    const int ix = floorToInt(tx), iy = floorToInt(ty);
    const float ax = tx - float(ix), ay = ty - float(iy);
    // The remainder takes the sign of i in C++, hence the added n: i = -1 with n = 4 gives 3.
    // Samples beyond an edge therefore come from the opposite edge.
    auto wrap = [](int i, int n) { return ((i % n) + n) % n; };
    auto at = [&](int x, int y, int c) {
        const std::size_t i = std::size_t(wrap(x, w)) + std::size_t(wrap(y, h)) * std::size_t(w);
        // The 8-bit value is divided in double and rounded to float once. The test compares
        // colours for equality, so even a change of rounding here can make it fail.
        return image.bits_per_sample() == 8 ? float(image.data8()[i][c] / 255.0) : image.data32()[i][c];
    };
    Vec3f result;
    for (int c = 0; c < 3; ++c) {
        const float top = at(ix, iy, c) * (1.0f - ax) + at(ix + 1, iy, c) * ax;
        const float bottom = at(ix, iy + 1, c) * (1.0f - ax) + at(ix + 1, iy + 1, c) * ax;
        result[c] = top * (1.0f - ay) + bottom * ay;
    }
    return result;
}

// Colour and mask bits (32: not coloured, 128 in addition on a valid surface) of every pixel.
void blendPixelByPixel(const std::vector<const ParalaxBlendScene::Photo*>& photos, int border, int margin,
                       const GLCamera& camera, const std::vector<float>& depth, const BinaryStencil& valid,
                       ColorImage& color, BinaryStencil& mask)
{
    const int w = camera.viewport_size()[0], h = camera.viewport_size()[1];
    color.resize(w, h);
    mask.resize(w, h);
    const float nearPlane = camera.near_plane(), farPlane = camera.far_plane(), range = farPlane - nearPlane;
    const Matrix4x4 unproject = camera.projection_matrix().inverted();
    const Matrix4x4 toWorld = camera.view_matrix().inverted();
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            // Depth becomes a fraction of the near-far range: near 1, far 11 and depth 6 give 0.5.
            // The index r counts rows from the bottom of the view, as ndcY below rises with r.
            const float linear = std::clamp((depth[std::size_t(r * w + x)] - nearPlane) / range, 0.0f, 1.0f);
            Vec3f sum(0.0f, 0.0f, 0.0f);
            float weights = 0.0f;
            // A pixel at the far plane has no surface to colour. It skips the photographs and
            // keeps a weight of zero, which counts as not covered below.
            if (linear < 1.0f - 1e-6f) {
                // The camera looks along negative z, so near 1, far 11 and linear 0.5 give eyeZ =
                // -6.
                const float eyeZ = -(nearPlane + linear * range);
                const float ndcX = (float(x) + 0.5f) / float(w) * 2.0f - 1.0f;
                const float ndcY = (float(r) + 0.5f) / float(h) * 2.0f - 1.0f;
                // Unprojects the pixel's point on the near plane (z = -1, w = 1), which is why the
                // third column is subtracted. Scaling the ray to reach eyeZ cancels any common
                // factor, so no division by its fourth component is needed.
                float ray[4];
                for (int i = 0; i < 4; ++i)
                    ray[i] = float(unproject(i, 0)) * ndcX + float(unproject(i, 1)) * ndcY - float(unproject(i, 2)) +
                             float(unproject(i, 3));
                const float scale = eyeZ / ray[2];
                const float eye[3] = {ray[0] * scale, ray[1] * scale, ray[2] * scale};
                float world[3];
                for (int i = 0; i < 3; ++i)
                    world[i] = float(toWorld(i, 0)) * eye[0] + float(toWorld(i, 1)) * eye[1] +
                               float(toWorld(i, 2)) * eye[2] + float(toWorld(i, 3));
                for (const ParalaxBlendScene::Photo* photo : photos) {
                    const Matrix4x4 toImage = paralaxSourceProjection(photo->k, photo->pose, photo->width, photo->height);
                    float m[12], z[4];
                    for (int i = 0; i < 12; ++i)
                        m[i] = float(toImage(i / 4, i % 4));
                    // The third row of the pose gives the point's distance along the photograph's
                    // viewing axis, not the straight-line distance to its centre.
                    for (int i = 0; i < 4; ++i)
                        z[i] = float(photo->pose[std::size_t(8 + i)]);
                    const float pz = m[8] * world[0] + m[9] * world[1] + m[10] * world[2] + m[11];
                    // Points at or behind the photograph's centre have no image there, and the
                    // test also keeps the divisions by pz away from zero.
                    if (pz <= 1e-6f)
                        continue;
                    const float u = (m[0] * world[0] + m[1] * world[1] + m[2] * world[2] + m[3]) / pz;
                    const float v = (m[4] * world[0] + m[5] * world[1] + m[6] * world[2] + m[7]) / pz;
                    const float sw = float(photo->width), sh = float(photo->height);
                    // Border and margin are given in pixels and become fractions of the image: a
                    // border of 10 on a width of 400 is 0.025, so u must lie strictly between
                    // 0.025 and 0.975. The lower limit on mx and my avoids a division by zero when
                    // the margin is 0.
                    const float bx = float(border) / sw, by = float(border) / sh;
                    const float mx = std::max(float(margin) / sw, 1e-6f), my = std::max(float(margin) / sh, 1e-6f);
                    const float insideX = std::min(u - bx, (1.0f - bx) - u);
                    const float insideY = std::min(v - by, (1.0f - by) - v);
                    if (insideX <= 0.0f || insideY <= 0.0f)
                        continue;
                    const float pointDistance = z[0] * world[0] + z[1] * world[1] + z[2] * world[2] + z[3];
                    // The depth map's rows run against v, hence 1 - v below, while bilinear takes
                    // v as it is.
                    const int dw = photo->depthWidth, dh = photo->depthHeight;
                    // The farthest of the four depth texels around the point.
                    const int dx = floorToInt(u * float(dw) - 0.5f), dy = floorToInt((1.0f - v) * float(dh) - 0.5f);
                    // Texel indices are clamped at the edges here, whereas colour samples wrap
                    // around. Taking the farthest texel keeps a point beside a depth edge if one
                    // of the four reaches far enough.
                    float sourceDistance = 0.0f;
                    for (int ty = dy; ty <= dy + 1; ++ty)
                        for (int tx = dx; tx <= dx + 1; ++tx)
                            sourceDistance = std::max(
                                sourceDistance, photo->depth[std::size_t(std::clamp(ty, 0, dh - 1) * dw + std::clamp(tx, 0, dw - 1))]);
                    // The point is hidden when the photograph saw something clearly nearer. The
                    // tolerance is 0.03 up to a distance of 1.5 and 2 % beyond it: at distance 5
                    // it is 0.1, so a source distance below 4.9 rejects the photograph.
                    if (sourceDistance < pointDistance - std::max(0.03f, 0.02f * pointDistance))
                        continue;
                    // The weight rises from the border to full strength one margin further in;
                    // halfway in both directions gives 0.25. The minimum of 1e-4 keeps a pixel
                    // covered when a single photograph sees it just inside its border, and
                    // dividing by the weight sum still gives it full colour.
                    const float weight = std::max(std::clamp(insideX / mx, 0.0f, 1.0f) * std::clamp(insideY / my, 0.0f, 1.0f),
                                                  1e-4f);
                    sum += bilinear(photo->image, u, v) * weight;
                    weights += weight;
                }
            }
            // Colour and mask are stored from the top row down, the depth from the bottom up: with
            // h = 160, r = 0 writes row 159.
            const int y = h - 1 - r;
            const bool covered = weights > 0.0f, surface = valid.test(x, y, 1u);
            // A covered surface gives 0, an uncovered surface 32 + 128 = 160, and a pixel without
            // the surface bit 32, even if photographs coloured it.
            mask.cells()[std::size_t(x + y * w)] =
                std::uint8_t((!surface || !covered ? 32u : 0u) | (surface && !covered ? 128u : 0u));
            color.set_color(x, y, covered ? sum / weights : Vec3f(0.0f, 0.0f, 0.0f));
        }
}

struct BlendCase
{
    const char* name;
    int bitsPerSample;   // of the photographs
    int skippedPhoto;    // -1: all six
    bool stencilFits;    // else an empty valid-depth stencil
};

}  // namespace

TEST(ParalaxBlendOnProcessor, GivesExactlyThePixelByPixelBlend)
{
    const ParalaxBlendScene scene(400, 160);
    const BlendCase cases[] = {
        {"8-bit photographs", 8, -1, true},
        {"32-bit photographs", 32, -1, true},
        {"a photograph missing", 8, 2, true},
        {"no valid-depth stencil", 8, -1, false},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ParalaxBlendScene::Photo> photos;
        std::vector<const ParalaxBlendScene::Photo*> used;
        for (std::size_t p = 0; p < scene.photos.size(); ++p)
            if (int(p) != c.skippedPhoto) {
                // The photograph is copied because the sample depth is changed per case, while the
                // scene is shared by all cases.
                photos.push_back(scene.photos[p]);
                photos.back().image.set_bits_per_sample(c.bitsPerSample);
            }
        ImageParalaxBlender blender;
        for (const ParalaxBlendScene::Photo& photo : photos) {
            ASSERT_TRUE(blender.addProcessorSource(photo.image, photo.depth, photo.depthWidth, photo.depthHeight,
                                                   photo.k, photo.pose, photo.width, photo.height));
            // The addresses stay valid because photos is already complete: a later push_back could
            // move its elements. Both blends get the photographs in the same order, which matters
            // as float sums depend on it.
            used.push_back(&photo);
        }
        int covered = 0, uncovered = 0, sky = 0;
        for (int side = 0; side < 6; ++side) {
            GLCamera camera;
            std::vector<float> depth;
            BinaryStencil valid;
            scene.sideView(side, camera, depth, valid);
            if (!c.stencilFits)
                valid = BinaryStencil();
            ColorImage expected(32, 1), got(32, 1);
            BinaryStencil expectedMask, gotMask;
            blendPixelByPixel(used, blender.border(), blender.blendMargin(), camera, depth, valid, expected,
                              expectedMask);
            blender.blendOnProcessor(camera, depth, got, gotMask, valid);
            // The size is asserted before the loop below, which indexes the result by the expected
            // image's length.
            ASSERT_EQ(got.width(), scene.side);
            ASSERT_EQ(got.height(), scene.side);
            int colourDiffers = 0, maskDiffers = 0;
            for (std::size_t i = 0; i < expected.data32().size(); ++i) {
                // Equality without tolerance is intended. Differences are counted, so a failure
                // reports one number for the side instead of one message per pixel.
                colourDiffers += got.data32()[i] == expected.data32()[i] ? 0 : 1;
                maskDiffers += gotMask.cells()[i] == expectedMask.cells()[i] ? 0 : 1;
            }
            EXPECT_EQ(colourDiffers, 0) << side;
            EXPECT_EQ(maskDiffers, 0) << side;
            // The counts come from the expected mask, so they show what the scene exercises
            // regardless of the blender's result.
            for (std::uint8_t bits : expectedMask.cells()) {
                covered += bits == 0 ? 1 : 0;
                uncovered += bits == (32u | 128u) ? 1 : 0;
                sky += bits == 32u ? 1 : 0;
            }
        }
        // The scene reaches every path: coloured pixels, surfaces that no photograph colours
        // (behind the pillar, the cube's corners, where the missing one looked) and the skylight.
        // Without a valid-depth stencil every pixel is marked as not coloured.
        if (c.stencilFits) {
            EXPECT_GT(covered, 6 * scene.side * scene.side / 2);
            EXPECT_GT(uncovered, 0);
            EXPECT_GT(sky, 0);
        } else {
            EXPECT_EQ(sky, 6 * scene.side * scene.side);
        }
    }
}
