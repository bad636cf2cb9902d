// Panorama objects and their renderer: the cache's eviction order, DXT1 and uncompressed cube
// maps on the driver, the direction each pixel looks up, the loader's paths and the matte.
#include "CloudObject/PanoramaLocationList.h"
#include "Image/PanoramaImage.h"
#include "RenderObjects/PanoramaImageRenderer.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "RenderObjects/PanoramaRenderObjects.h"
#include "ShaderFolderGLTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>

using namespace Xol;
using namespace Xol::Testing;

namespace {

class PanoramaRenderTest : public ShaderFolderGLTest {};

// One colour per cube side, in side order PX, NX, PY, NY, PZ, NZ.
const QColor kPanoramaSideColors[6] = {QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(0, 0, 255),
                                       QColor(255, 255, 0), QColor(255, 0, 255), QColor(0, 255, 255)};

int panoramaMajorSide(const Vec3d& d)
{
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (std::abs(d[k]) > std::abs(d[axis]))
            axis = k;
    return 2 * axis + (d[axis] < 0.0 ? 1 : 0);
}

// A panorama whose sides are filled with their side colour; optionally every pixel of side
// `maskedSide` carries mask bit 32.
void panoramaSixColours(PanoramaImage& pano, int tile, int maskedSide = -1)
{
    pano.set_tile_size(tile, 0);
    pano.fill_color_from_directions(8, 0, [](const Vec3d& d) {
        const QColor c = kPanoramaSideColors[panoramaMajorSide(d)];
        return Vec3f(float(c.redF()), float(c.greenF()), float(c.blueF()));
    });
    if (maskedSide >= 0)
        for (int i = 0; i < 6; ++i) {
            pano.tile(i)->mask = std::make_shared<BinaryStencil>(tile, tile);
            if (i == maskedSide)
                pano.tile(i)->mask->set_bits_all(true, 32);
        }
}

// The six DXT1 sides of a tile x tile panorama, each one colour (RGB565 colour 0, all indices 0).
void panoramaSyntheticDXT1(PanoramaImage& pano, int tile)
{
    const std::uint16_t colors[6] = {0xF800, 0x07E0, 0x001F, 0xFFE0, 0xF81F, 0x07FF};
    pano.set_tile_size(tile, 0);
    const int blocks = ((tile + 3) / 4) * ((tile + 3) / 4);
    for (int i = 0; i < 6; ++i) {
        auto data = std::make_shared<PanoramaImage::CompressedDXT1Data>();
        std::vector<std::uint8_t> level;
        for (int b = 0; b < blocks; ++b)
            level.insert(level.end(), {std::uint8_t(colors[i] & 0xFF), std::uint8_t(colors[i] >> 8), 0, 0, 0, 0, 0, 0});
        data->levels.push_back(level);
        pano.tile(i)->compressed = data;
    }
}

// A camera at `eye` looking along `forward` with a 90 degree field of view.
ViewState panoramaCamera(const Vec3d& eye, const Vec3d& forward, const Vec3d& up, int size)
{
    const Vec3d back = -forward;
    const Vec3d right = forward.cross(up).normalized();
    const Vec3d trueUp = back.cross(right);
    Matrix4x4 pose;
    for (int r = 0; r < 3; ++r) {
        pose(r, 0) = right[r];
        pose(r, 1) = trueUp[r];
        pose(r, 2) = back[r];
        pose(r, 3) = eye[r];
    }
    const double n = 0.1, f = 100.0;
    Matrix4x4 projection;
    projection.set_identity();
    projection(0, 0) = 1.0;
    projection(1, 1) = 1.0;
    projection(2, 2) = -(f + n) / (f - n);
    projection(2, 3) = -2.0 * f * n / (f - n);
    projection(3, 2) = -1.0;
    projection(3, 3) = 0.0;
    ViewState vs;
    setRenderCamera(vs, pose.inverted(), projection, size, size, float(n), float(f), 90.0f, 90.0f, 0);
    return vs;
}

struct PanoramaDirection
{
    Vec3d forward;
    Vec3d up;
};
const PanoramaDirection kPanoramaSideDirections[6] = {
    {{1, 0, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}},
    {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}}, {{0, 0, -1}, {1, 0, 0}},
};

QImage panoramaDraw(PanoramaImageRenderer& renderer, const std::shared_ptr<PanoramaImageRenderObject>& object,
                    const ViewState& vs, const std::string& mode = "Panorama")
{
    GLTestTarget target(vs.m_width, vs.m_height);
    target.bind();
    target.clear(QColor(0, 0, 0, 0));
    renderer.BindPanoramaProgram(mode, object, vs, nullptr);
    target.release();
    return target.readColor();
}

std::string panoramaCaptured(const std::function<void()>& call)
{
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

size_t panoramaCount(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(PanoramaRenderObjectCacheTest, EvictionSequences)
{
    // Operations: "+k" inserts key k, "?k" looks it up (counts a use). After the sequence the
    // cache of capacity 3 holds exactly `kept`.
    struct Case
    {
        const char* name;
        std::vector<std::string> ops;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"newest never-used goes first", {"+a", "+b", "+c", "+d"}, {"a", "b", "d"}},
        {"used keys survive", {"+a", "+b", "+c", "?c", "?b", "+d"}, {"b", "c", "d"}},
        {"lowest count goes", {"+a", "+b", "+c", "?a", "?a", "?b", "?c", "?c", "+d"}, {"a", "c", "d"}},
        {"equal counts: the one that reached the count first goes first",
         {"+a", "+b", "+c", "?a", "?b", "?c", "+d", "?d", "+e"}, {"c", "d", "e"}},
        {"evicted key comes back as new", {"+a", "+b", "+c", "+d", "+c", "?c"}, {"a", "b", "c"}},
        {"re-insert counts a use", {"+a", "+b", "+c", "+a", "+d"}, {"a", "b", "d"}},
        {"miss counts nothing", {"+a", "+b", "?x", "+c", "+d"}, {"a", "b", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanoramaRenderObjectCache cache(3);
        for (const std::string& op : c.ops) {
            const std::string key = op.substr(1);
            if (op[0] == '+')
                cache.put(key, std::make_shared<PanoramaImageRenderObject>());
            else
                cache.find(key);
        }
        EXPECT_EQ(cache.size(), c.kept.size());
        for (const std::string& key : c.kept)
            EXPECT_TRUE(cache.contains(key)) << key;
    }
    // The viewer's cache: a sixth panorama evicts one of five.
    PanoramaRenderObjectCache viewer;
    for (const char* key : {"1", "2", "3", "4", "5", "6"})
        viewer.put(key, std::make_shared<PanoramaImageRenderObject>());
    EXPECT_EQ(viewer.size(), 5u);
    EXPECT_FALSE(viewer.contains("5"));
    EXPECT_FALSE(viewer.find("5").has_value());
}

TEST_F(PanoramaRenderTest, SyntheticDXT1CubeUploads)
{
    PanoramaImage pano;
    panoramaSyntheticDXT1(pano, 8);
    PanoramaImageRenderObject object;
    while (gl->glGetError() != GL_NO_ERROR) {
    }
    ASSERT_TRUE(object.uploadDXT1(pano));
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
    ASSERT_TRUE(object.hasTexture());
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_CUBE_MAP, object.m_cubeMap.name());
    for (int i = 0; i < 6; ++i) {
        GLint compressed = 0, format = 0;
        gl->glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_TEXTURE_COMPRESSED, &compressed);
        gl->glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(compressed, GL_TRUE) << i;
        EXPECT_EQ(format, 0x8C4C) << i;  // sRGB DXT1
        std::vector<std::uint8_t> rgba(8 * 8 * 4);
        gl->glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const QColor expected = kPanoramaSideColors[i];
        EXPECT_NEAR(rgba[0], expected.red(), 8) << i;
        EXPECT_NEAR(rgba[1], expected.green(), 8) << i;
        EXPECT_NEAR(rgba[2], expected.blue(), 8) << i;
    }
    gl->glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    gl->glActiveTexture(GL_TEXTURE0);

    // A side without DXT1 data stops the upload with false.
    pano.tile(3)->compressed.reset();
    EXPECT_FALSE(object.uploadDXT1(pano));
}

TEST_F(PanoramaRenderTest, EachViewingDirectionShowsItsSide)
{
    PanoramaImageRenderer renderer;
    renderer.Initialize();
    for (const char* name : {"panorama", "panorama_paralax", "panorama_no_paralax", "image_points_panorama",
                             "panorama_brush"})
        ASSERT_NE(renderer.program(name), nullptr) << name;

    PanoramaImage pano;
    panoramaSixColours(pano, 16);
    for (bool dxt1 : {false, true}) {
        SCOPED_TRACE(dxt1 ? "DXT1" : "RGB");
        auto object = std::make_shared<PanoramaImageRenderObject>();
        if (dxt1) {
            ASSERT_TRUE(pano.compress_dxt1(1));
            ASSERT_TRUE(object->uploadDXT1(pano));
        } else {
            ASSERT_TRUE(object->upload(pano, GL_RGB));
        }
        for (int side = 0; side < 6; ++side) {
            const ViewState vs = panoramaCamera(Vec3d(0, 0, 0), kPanoramaSideDirections[side].forward,
                                                kPanoramaSideDirections[side].up, 32);
            const QImage image = panoramaDraw(renderer, object, vs);
            EXPECT_TRUE(pixelNear(image, 16, 16, kPanoramaSideColors[side], 12)) << side;
        }
    }

    // The pose turns the panorama: a quarter turn about z brings side NY (-y) to +x.
    auto turned = std::make_shared<PanoramaImageRenderObject>();
    ASSERT_TRUE(turned->upload(pano, GL_RGB));
    turned->m_pose.set_identity();
    turned->m_pose(0, 0) = 0.0;
    turned->m_pose(0, 1) = -1.0;
    turned->m_pose(1, 0) = 1.0;
    turned->m_pose(1, 1) = 0.0;
    const ViewState alongX = panoramaCamera(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 0, 1), 32);
    EXPECT_TRUE(pixelNear(panoramaDraw(renderer, turned, alongX), 16, 16, kPanoramaSideColors[3], 12));

    // Fading: the base colour's alpha is the output alpha. An unknown mode draws nothing.
    turned->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 0.5f);
    EXPECT_NEAR(qAlpha(panoramaDraw(renderer, turned, alongX).pixel(16, 16)), 128, 2);
    EXPECT_TRUE(allPixelsNear(panoramaDraw(renderer, turned, alongX, "panorama"), QColor(0, 0, 0, 0), 0));
}

TEST_F(PanoramaRenderTest, LoaderPathsCacheAndMatte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("Panorama"));
    PanoramaLocationList locations;
    const char* ids[3] = {"AAAAAAAAA", "BBBBBBBBB", "CCCCCCCCC"};
    for (int i = 0; i < 3; ++i) {
        PanoramaLocation location;
        location.hash_id = ids[i];
        location.pose = Matrix4x4::translation(Vec3d(double(i), 2.0, 3.0));
        locations.add(location);
    }
    const QString dxt1Path = dir.filePath("Panorama/AAAAAAAAA.pano");
    const QString rgbPath = dir.filePath("Panorama/BBBBBBBBB.pano");
    {
        PanoramaImage withGLData;
        panoramaSixColours(withGLData, 8, 2);
        ASSERT_TRUE(withGLData.save(dxt1Path, "png"));
        ASSERT_TRUE(withGLData.compress_dxt1(1));
        ASSERT_TRUE(withGLData.save_gl_data(dxt1Path));
        PanoramaImage plain;
        panoramaSixColours(plain, 8);
        ASSERT_TRUE(plain.save(rgbPath, "png"));
    }

    PanoramaRenderObjectCache cache;
    std::shared_ptr<PanoramaImageRenderObject> first;
    std::string log = panoramaCaptured([&] { first = cache.getForPanorama(locations, dir.path(), 0); });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(panoramaCount(log, "Loaded panorama image as dxt1: " + dxt1Path.toStdString() + " "), 1u);
    EXPECT_EQ(first->position(), Vec3d(0.0, 2.0, 3.0));
    EXPECT_TRUE(first->hasMatte());
    EXPECT_EQ(first->m_brushColor, Vec4f(0.0f, 0.0f, 0.0f, 0.0f));

    // Asked again: the same object, no file read, the location's pose copied in again.
    first->m_pose.set_identity();
    log = panoramaCaptured([&] { EXPECT_EQ(cache.getForPanorama(locations, dir.path(), 0), first); });
    EXPECT_EQ(log.find("Loaded panorama"), std::string::npos);
    EXPECT_EQ(first->position(), Vec3d(0.0, 2.0, 3.0));

    std::shared_ptr<PanoramaImageRenderObject> second;
    log = panoramaCaptured([&] { second = cache.getForPanorama(locations, dir.path(), 1); });
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(panoramaCount(log, "Loaded panorama image as cubemap: "), 1u);
    EXPECT_FALSE(second->hasMatte());  // no mask files
    EXPECT_EQ(cache.size(), 2u);

    // No files, a negative index, an index past the end.
    log = panoramaCaptured([&] { EXPECT_EQ(cache.getForPanorama(locations, dir.path(), 2), nullptr); });
    EXPECT_NE(log.find("Could not load image: "), std::string::npos);
    EXPECT_EQ(cache.getForPanorama(locations, dir.path(), -1), nullptr);
    EXPECT_EQ(cache.getForPanorama(locations, dir.path(), 3), nullptr);
    EXPECT_EQ(cache.size(), 2u);

    // The matte marks the masked side (PY) in the brush colour, the others keep their colour.
    PanoramaImageRenderer renderer;
    renderer.Initialize();
    first->m_pose.set_identity();
    first->setBrushColor(Vec4f(0.0f, 0.0f, 0.0f, 1.0f));
    const ViewState alongY = panoramaCamera(Vec3d(0, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1), 32);
    const ViewState alongX = panoramaCamera(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 0, 1), 32);
    EXPECT_TRUE(pixelNear(panoramaDraw(renderer, first, alongY), 16, 16, QColor(0, 0, 0), 12));
    EXPECT_TRUE(pixelNear(panoramaDraw(renderer, first, alongX), 16, 16, kPanoramaSideColors[0], 12));
    first->setBrushColor(Vec4f(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(pixelNear(panoramaDraw(renderer, first, alongY), 16, 16, kPanoramaSideColors[2], 12));
}

TEST_F(PanoramaRenderTest, MatteCoversTheInnerTileRowsBottomUp)
{
    // Tile 4 with margin 2: mask bit 32 on the margin ring and on the inner pixel at image
    // (x 0, y 0) of the inner area, i.e. mask cell (2, 2).
    PanoramaImage pano;
    pano.set_tile_size(4, 2);
    for (int i = 0; i < 6; ++i) {
        auto mask = std::make_shared<BinaryStencil>(8, 8);
        for (int k = 0; k < 8; ++k)
            for (int edge : {0, 1, 6, 7}) {
                mask->set_bits(k, edge, true, 32);
                mask->set_bits(edge, k, true, 32);
            }
        mask->set_bits(2, 2, true, 32);
        mask->set_bits(3, 3, true, 16);  // another bit: not part of the matte
        pano.tile(i)->mask = mask;
    }
    PanoramaImageRenderObject object;
    object.createMatte(pano.tile_image_size());
    object.loadMatte(pano, 32);
    ASSERT_TRUE(object.hasMatte());
    gl->glActiveTexture(GL_TEXTURE2);
    gl->glBindTexture(GL_TEXTURE_CUBE_MAP, object.mp_matte->name());
    GLint width = 0;
    gl->glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 4);
    std::vector<std::uint8_t> texels(16);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    gl->glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    gl->glActiveTexture(GL_TEXTURE0);
    // The image's top row is the texture's last row.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(texels[size_t(row * 4 + col)], (row == 3 && col == 0) ? 255 : 0) << row << "," << col;
}

TEST_F(PanoramaRenderTest, ParallaxLooksFromThePanoramaCentreAndImagePointsDraw)
{
    PanoramaImageRenderer renderer;
    renderer.Initialize();
    PanoramaImage pano;
    panoramaSixColours(pano, 16);
    auto object = std::make_shared<PanoramaImageRenderObject>();
    ASSERT_TRUE(object->upload(pano, GL_RGB));
    object->m_pose = Matrix4x4::translation(Vec3d(0.0, 0.0, 0.0));

    // The eye stands 2 units along -y from the panorama and looks along +x at a wall at x = 1
    // right in front of it: the scene point (1, -2, 0) lies towards -y from the panorama
    // centre, so the parallax pass shows side NY where the plain pass shows PX.
    const int size = 32;
    const ViewState vs = panoramaCamera(Vec3d(0, -2.0, 0), Vec3d(1, 0, 0), Vec3d(0, 0, 1), size);
    const float depth = (1.0f - vs.m_near) / (vs.m_far - vs.m_near);
    Texture2D depthTexture(GL_TEXTURE0);
    gl->glGenTextures(1, &depthTexture.name());
    depthTexture.bind();
    std::vector<float> depths(size_t(size * size), depth);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, size, size, 0, GL_RED, GL_FLOAT, depths.data());
    depthTexture.setParameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    depthTexture.setParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    depthTexture.release();

    GLTestTarget target(size, size);
    target.bind();
    target.clear(QColor(0, 0, 0, 0));
    renderer.BindPanoramaProgram("PanoramaParalax", object, vs, &depthTexture);
    target.release();
    EXPECT_TRUE(pixelNear(target.readColor(), 16, 16, kPanoramaSideColors[3], 12));
    EXPECT_TRUE(pixelNear(panoramaDraw(renderer, object, vs), 16, 16, kPanoramaSideColors[0], 12));

    // Image points: a white dot straight ahead over the panorama; a new upload empties them.
    object->setImagePoints({{Vec3f(1, 0, 0), Vec3f(1, 1, 1)}});
    EXPECT_EQ(object->imagePointCount(), 1);
    const ViewState centred = panoramaCamera(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 0, 1), size);
    EXPECT_TRUE(pixelNear(panoramaDraw(renderer, object, centred), 16, 16, QColor(255, 255, 255), 12));
    // Without a panorama pass (unknown mode) only the points are drawn.
    const QImage pointsOnly = panoramaDraw(renderer, object, centred, "none");
    EXPECT_TRUE(pixelNear(pointsOnly, 16, 16, QColor(255, 255, 255), 12));
    EXPECT_TRUE(pixelNear(pointsOnly, 2, 2, QColor(0, 0, 0, 0), 0));
    ASSERT_TRUE(object->upload(pano, GL_RGB));
    EXPECT_EQ(object->imagePointCount(), 0);
}
