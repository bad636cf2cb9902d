// The splat renderer on llvmpipe: programs and draw modes, deferred blending, picking, the
// level-of-detail selection, occlusion culling and a real scan drawn to a PNG.
#include "OpenGL/FBOLayers.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/MeshRenderer.h"
#include "OpenGL/SplatLOD.h"
#include "OpenGL/SplatRenderer.h"
#include "Geometry/ClipPlaneList.h"
#include "Geometry/Plane.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "PointCloud/IO/E57Reader.h"
#include "SplatTestScene.h"
#include "Utils/ColorConversion.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Draws small made-up clouds, and one real scan, into off-screen targets and checks chosen pixels,
// depths and point counts. One renderer serves the whole suite because loading its programs is
// shared work; SetUp puts its radius, highlight, clipping and size back before each test. Clouds
// reach it as plain vertex arrays or as level-of-detail data built from a space partition. Tests
// that blend splats clear the renderer's own splat framebuffer first, as well as the target. In
// the expected pixel positions, a length s at distance d covers s / d * 32.5 pixels.
constexpr int kSize = 65;  // odd, so that the centre pixel's centre lies on the view axis
const QColor kBackground(10, 20, 30, 255);

class SplatRendererTest : public GLTest {
protected:
    // Runs once, before any SetUp of the suite, so it has to make the context current and find the
    // shader folder itself.
    static void SetUpTestSuite()
    {
        Testing::mainContext().registerAndMakeCurrent();
        locateShaderDirectory();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        s_renderer = std::make_unique<SplatRenderer>();
        // Must come before Initialize, which loads the programs that are switched on at that
        // moment.
        s_renderer->SetShaderLoad("billboard_one_color_intersect", true);
        s_renderer->Initialize();
        s_loadOutput = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    }
    // Releases the renderer at the end of the suite; left to the static pointer, that would wait
    // until the program exits.
    static void TearDownTestSuite() { s_renderer.reset(); }

    // Undoes what an earlier test may have changed in the shared renderer. Clip planes are not in
    // this list, so a test that sets them has to remove them itself.
    void SetUp() override
    {
        GLTest::SetUp();
        renderer().SetRadiusBaseFactor(0.5f);
        renderer().SetHighlightStatus(0);
        renderer().SetSplatClipping(false);
        renderer().Resize(kSize, kSize);
    }

    static SplatRenderer& renderer() { return *s_renderer; }

    // Binds the target first and passes its framebuffer along as well, since the blended modes
    // draw by way of another one.
    void draw(const std::string& mode, const std::vector<SplatRenderObject*>& objects, GLTestTarget& target,
              const ViewState& camera)
    {
        target.bind();
        renderer().DrawSplats(mode, objects, target.fbo(), camera);
    }

    // Rows count from the bottom here but from the top in the images of readColor(): image row y
    // is depth row height - 1 - y. In the centre row, 32 of 65, the two agree.
    static float depthAt(GLTestTarget& target, int x, int y)
    {
        const auto depth = target.readDepth();
        return depth[std::size_t(y) * std::size_t(target.width()) + std::size_t(x)];
    }

    // Static, since gtest makes a new fixture object for each test while the loaded programs have
    // to live on.
    static std::unique_ptr<SplatRenderer> s_renderer;
    static std::string s_loadOutput;
};

std::unique_ptr<SplatRenderer> SplatRendererTest::s_renderer;
std::string SplatRendererTest::s_loadOutput;

}  // namespace

TEST_F(SplatRendererTest, LoadsEveryProgramWithItsBindings)
{
    // Walks through all slots, so a program added to the table is covered without a change here.
    for (int slot = 0; slot < SplatRenderer::ProgramCount; ++slot)
        EXPECT_TRUE(renderer().program(slot)) << SplatRenderer::programName(slot);
    EXPECT_EQ(s_loadOutput.find("Error"), std::string::npos) << s_loadOutput;
    EXPECT_EQ(s_loadOutput.find("ERROR"), std::string::npos) << s_loadOutput;
    EXPECT_NE(s_loadOutput.find("Shader Loaded..."), std::string::npos);
    // The one program a caller must ask for is not in the default load map.
    SplatRenderer fresh;
    EXPECT_FALSE(fresh.ShaderLoadMap().count("billboard_one_color_intersect"));
    EXPECT_TRUE(fresh.ShaderLoadMap().at("normalize"));
}

TEST_F(SplatRendererTest, BillboardsWriteColourAndLinearDepth)
{
    const ViewState camera = makeCamera(kSize, kSize);
    // The near splat comes first in the cloud. Without a working depth test the green one, drawn
    // later, would cover it.
    auto cloud = makeCloud({{Vec3f(0, 0, -5), Vec3uc(200, 40, 10)}, {Vec3f(0, 0, -8), Vec3uc(0, 255, 0)}});
    auto object = makeArrayObject(*cloud);
    GLTestTarget target(kSize, kSize);
    target.clear(kBackground);
    draw("Billboards", {object.get()}, target, camera);
    const QImage image = target.readColor();
    EXPECT_TRUE(pixelNear(image, 32, 32, QColor(200, 40, 10), 1));
    EXPECT_TRUE(pixelNear(image, 0, 0, kBackground, 0));
    // The disc of radius 0.5 at distance 5 covers 3.25 pixels each way; the far green splat
    // (2 pixels) hides behind it.
    EXPECT_TRUE(pixelNear(image, 34, 32, QColor(200, 40, 10), 1));
    EXPECT_TRUE(pixelNear(image, 37, 32, kBackground, 0));
    // The target holds linear depth, not the hyperbolic depth of a perspective projection, hence
    // the comparison with linearDepth().
    EXPECT_NEAR(depthAt(target, 32, 32), linearDepth(camera, 5.0f), 1e-4f);
    EXPECT_FLOAT_EQ(depthAt(target, 0, 0), 1.0f);
}

TEST_F(SplatRendererTest, BlendAveragesOverlappingSplatsAndRestoresState)
{
    const ViewState camera = makeCamera(kSize, kSize);
    // At distance 5 the centres lie 0.65 pixels left and right of the middle and each disc reaches
    // 3.25 pixels. Red covers about -3.9 to 2.6 and blue -2.6 to 3.9, so they overlap in the
    // middle and stand alone at offsets of 3.
    auto cloud = makeCloud({{Vec3f(-0.1f, 0, -5), Vec3uc(255, 0, 0)}, {Vec3f(0.1f, 0, -5), Vec3uc(0, 0, 255)}});
    auto object = makeArrayObject(*cloud);
    GLTestTarget target(kSize, kSize);
    target.clear(kBackground);
    renderer().ClearSplatFramebuffer();
    draw("Billboards Blend", {object.get()}, target, camera);
    const QImage image = target.readColor();
    // The mean of 255 and 0 is 127.5. Where a single splat contributes, the colour must keep its
    // full strength, which shows that the sum is divided by its weight.
    EXPECT_TRUE(pixelNear(image, 32, 32, QColor(128, 0, 128), 3));
    EXPECT_TRUE(pixelNear(image, 29, 32, QColor(255, 0, 0), 2));
    EXPECT_TRUE(pixelNear(image, 35, 32, QColor(0, 0, 255), 2));
    EXPECT_TRUE(pixelNear(image, 0, 0, kBackground, 0));
    EXPECT_NEAR(depthAt(target, 32, 32), linearDepth(camera, 5.0f), 2e-4f);
    EXPECT_FLOAT_EQ(depthAt(target, 0, 0), 1.0f);
    EXPECT_FALSE(gl->glIsEnabled(GL_BLEND));
    // Starts as false, so a query that wrote nothing could not pass the check.
    GLboolean depthMask = GL_FALSE;
    gl->glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_TRUE(depthMask);
    EXPECT_EQ(renderer().Fading(), 1);
    // Fading follows the mode of the latest draw, even when the list is empty.
    draw("Points", {}, target, camera);
    EXPECT_EQ(renderer().Fading(), 0);
}

TEST_F(SplatRendererTest, BillboardDepthWritesEyeDistanceOverFarBackground)
{
    const ViewState camera = makeCamera(kSize, kSize);
    auto cloud = makeCloud({{Vec3f(0, 0, -5)}});
    auto object = makeArrayObject(*cloud);
    // A float colour target: the mode writes eye distances, not colours.
    FBOLayers layers;
    const int depth = layers.addLayer(GL_TEXTURE0, FBOLayers::Depth32);
    const int color = layers.addLayer(GL_TEXTURE1, FBOLayers::RGBA32F);
    layers.resize(kSize, kSize);
    FBO fbo;
    fbo.create();
    fbo.attachDepthTexture(layers.textureName(depth));
    fbo.attachColorTexture(GL_COLOR_ATTACHMENT0, layers.textureName(color));
    fbo.bind();
    gl->glViewport(0, 0, kSize, kSize);
    renderer().DrawSplats("Billboard Depth", {object.get()}, fbo, camera);
    std::vector<float> texels;
    ASSERT_TRUE(layers.get_layer_data(color, texels));
    // Index of the centre texel, row 32 and column 32, with four floats per texel.
    const std::size_t centre = (32 * std::size_t(kSize) + 32) * 4;
    EXPECT_NEAR(texels[centre], 5.0f, 1e-3f);
    // The test never clears this framebuffer, so the far distance in the corner must have been
    // written by the draw itself.
    EXPECT_FLOAT_EQ(texels[0], camera.m_far);
}

TEST_F(SplatRendererTest, UnsupportedModesAndEmptyCloudsDrawNothing)
{
    const ViewState camera = makeCamera(kSize, kSize);
    auto cloud = makeCloud({{Vec3f(0, 0, -5), Vec3uc(200, 40, 10)}});
    auto object = makeArrayObject(*cloud);
    GLTestTarget target(kSize, kSize);
    target.clear(kBackground);
    LogCapture log;
    // Mode names are case-sensitive: this one differs from a valid name in its first letter alone.
    // It must be logged and leave the target untouched.
    draw("billboards", {object.get()}, target, camera);
    EXPECT_TRUE(log.contains("Unsupported draw mode"));
    EXPECT_TRUE(allPixelsNear(target.readColor(), kBackground, 0));

    // An empty cloud (array and level-of-detail data) and an empty list draw nothing.
    PointData empty;
    auto emptyObject = makeArrayObject(empty);
    // Even with no points the data must accept an upload and a draw, and return 0 as the number
    // drawn.
    emptyObject->createLODData(LODSettings());
    emptyObject->m_lodData->uploadPointData(empty);
    EXPECT_EQ(emptyObject->m_lodData->pointCount(), 0);
    EXPECT_EQ(emptyObject->m_lodData->draw(126, camera, *emptyObject, renderer().program(SplatRenderer::Billboard),
                                           false, false),
              0);
    for (const char* mode : {"Billboards", "Billboards Blend", "Points"}) {
        draw(mode, {emptyObject.get()}, target, camera);
        draw(mode, {}, target, camera);
    }
    EXPECT_TRUE(allPixelsNear(target.readColor(), kBackground, 0));
}

TEST_F(SplatRendererTest, EveryDrawModeDrawsTheSplat)
{
    const ViewState camera = makeCamera(kSize, kSize);
    auto cloud = makeCloud({{Vec3f(0, 0, -5), Vec3uc(200, 40, 10)}});
    auto object = makeArrayObject(*cloud);
    // Prepares, once for all modes, what some of them need beyond the points: a base colour, a
    // colour table with one entry, and below it a plane through the splat that faces the camera.
    object->m_baseColor = Vec4f(0.0f, 1.0f, 0.0f, 1.0f);
    object->createColorTable();
    object->m_colorTable->upload({Vec3uc(255, 255, 0)});
    renderer().SetIntersectingPlane(Vec3f(0, 0, -5), Vec3f(0, 0, 1));
    for (const char* mode : {"Points", "Points Simple Shaded", "Points One Color", "Billboards", "Billboards Instancing",
                             "Billboards Intersect", "Billboards One Color Intersect", "Billboards Spheremap",
                             "Billboards Simple Shaded", "Billboards Color Table Simple Shaded",
                             "Billboards One Color", "Billboards Textured", "Billboards Blend",
                             "Billboards Textured Blend"}) {
        // A new target per mode keeps a mode that draws nothing from passing on the pixels of the
        // one before.
        GLTestTarget target(kSize, kSize);
        target.clear(kBackground);
        renderer().ClearSplatFramebuffer();
        draw(mode, {object.get()}, target, camera);
        const QImage image = target.readColor();
        // The modes colour the splat differently, so all that is asked is that the centre changes
        // and the corner does not.
        EXPECT_FALSE(pixelNear(image, 32, 32, kBackground, 0)) << mode;
        EXPECT_TRUE(pixelNear(image, 1, 1, kBackground, 0)) << mode;
        EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR)) << mode;
    }
}

TEST_F(SplatRendererTest, StatusIndexAndClipLineRules)
{
    const ViewState camera = makeCamera(kSize, kSize);
    auto cloud = makeCloud({{Vec3f(-1.5f, 0, -5), Vec3uc(255, 0, 0)},
                            {Vec3f(0, 0, -5), Vec3uc(255, 0, 0)},
                            {Vec3f(1.5f, 0, -5), Vec3uc(255, 0, 0)}});
    (*cloud->status_bits())[0] = 1;  // hidden
    (*cloud->status_bits())[1] = 4;  // highlighted below
    int tiles = -1;
    cloud->add_property<std::uint16_t>(tiles, "TileIndices");
    // One value per point; the 9 belongs to the right-hand one.
    cloud->property<std::uint16_t>(tiles) = {0, 0, 9};
    auto object = makeArrayObject(*cloud);
    object->m_indexMaximum = 5;  // point 2 lies outside the index range
    GLTestTarget target(kSize, kSize);
    target.clear(kBackground);
    // The value is compared with the status bits: the middle point carries 4 and is tinted, but
    // still drawn.
    renderer().SetHighlightStatus(4);
    draw("Billboards", {object.get()}, target, camera);
    QImage image = target.readColor();
    const int left = 32 - 10, right = 32 + 10;  // 1.5 / 5 * 32.5 pixels off the centre
    EXPECT_TRUE(pixelNear(image, left, 32, kBackground, 0));
    EXPECT_TRUE(pixelNear(image, right, 32, kBackground, 0));
    EXPECT_FALSE(pixelNear(image, 32, 32, QColor(255, 0, 0), 10));  // tinted
    EXPECT_FALSE(pixelNear(image, 32, 32, kBackground, 0));

    // A clip line through the splat's centre cuts one half of it when clipping is on.
    auto clipped = makeCloud({{Vec3f(0, 0, -5), Vec3uc(255, 0, 0)}});
    clipped->request_cliplines();
    (*clipped->cliplines())[0] = Vec3f(0, 1, 0);  // beyond: positive tangent y
    auto clippedObject = makeArrayObject(*clipped);
    // Turns the tint off again, so that the clip line alone decides what is drawn.
    renderer().SetHighlightStatus(0);
    // Off comes first: the cloud carries its clip line in both rounds, but the line may act in the
    // second one only.
    for (bool clipping : {false, true}) {
        renderer().SetSplatClipping(clipping);
        target.clear(kBackground);
        draw("Billboards", {clippedObject.get()}, target, camera);
        image = target.readColor();
        // A radius of 3.25 pixels gives an area of about 33, and half of it about 17, which fits
        // the limits 30 and 10 to 30. The window of 13 x 13 pixels contains the whole disc.
        int covered = 0;
        for (int y = 26; y < 39; ++y)
            for (int x = 26; x < 39; ++x)
                covered += pixelNear(image, x, y, kBackground, 0) ? 0 : 1;
        if (clipping) {
            EXPECT_GT(covered, 10);
            EXPECT_LT(covered, 30);
        } else {
            EXPECT_GT(covered, 30);
        }
    }
}

// Clip planes cut the discs per fragment: one plane through the disc, planes keeping or removing
// all of it, and three planes meeting inside it, in the plain and the blended modes.
TEST_F(SplatRendererTest, ClipPlanesCutDiscsPerFragment)
{
    // The plane a x + b y + c z + d = 0 (unit normal), removing where it is positive.
    auto plane = [](double a, double b, double c, double d) {
        // With a unit normal n the point -d * n lies on the plane, because n * (-d * n) + d = 0.
        // The normal points to the side that is removed. A normal of another length would shift
        // the plane.
        return Plane(Vec3d(-d * a, -d * b, -d * c), Vec3d(a, b, c));
    };
    const double diagonal = std::sqrt(0.5);
    struct Case
    {
        const char* name;
        std::vector<Plane> planes;
        // Pixel offsets from the centre (x right, y up) and whether the splat covers them.
        std::vector<std::pair<Vec2i, bool>> pixels;
    };
    // An offset of 6 pixels is 6 * 5 / 32.5 = 0.92 units. In the corner case (-6, -6) gives 0.707
    // * -1.85 + 0.5 = -0.81 for the diagonal plane and stays. (-2, -2) gives 0.707 * -0.62 + 0.5 =
    // 0.06 and goes, although the other two planes would keep it. A fragment survives only if no
    // plane removes it.
    const std::vector<Case> cases = {
        {"none", {}, {{Vec2i(6, 0), true}, {Vec2i(-6, 0), true}, {Vec2i(0, 6), true}}},
        {"half", {plane(1, 0, 0, 0)}, {{Vec2i(-6, 0), true}, {Vec2i(-6, 6), true}, {Vec2i(6, 0), false}}},
        {"beyond", {plane(1, 0, 0, 3)}, {{Vec2i(0, 0), false}, {Vec2i(-6, 0), false}}},
        {"aside", {plane(1, 0, 0, -3)}, {{Vec2i(6, 0), true}, {Vec2i(-6, -6), true}}},
        {"corner",
         {plane(1, 0, 0, 0), plane(0, 1, 0, 0), plane(diagonal, diagonal, 0, 0.5)},
         {{Vec2i(-6, -6), true}, {Vec2i(-2, -2), false}, {Vec2i(6, -6), false}, {Vec2i(-6, 6), false}}},
    };
    const ViewState camera = makeCamera(kSize, kSize);
    // A disc of radius 2 at distance 5: 13 pixels, a pixel is 5 / 32.5 wide there.
    auto cloud = makeCloud({{Vec3f(0, 0, -5), Vec3uc(255, 0, 0)}});
    auto object = makeArrayObject(*cloud);
    renderer().SetRadiusBaseFactor(2.0f);
    GLTestTarget target(kSize, kSize);
    for (const Case& c : cases)
        for (const char* mode : {"Billboards", "Billboards Blend"}) {
            SCOPED_TRACE(std::string(c.name) + " " + mode);
            ClipPlaneList clip;
            for (const Plane& p : c.planes)
                clip.add_plane(p);
            clip.set_enabled(true);
            // The renderer gets the address of a local list and outlives it, so the pointer is set
            // back to null below before the list goes out of scope.
            renderer().SetClipPlaneState(&clip);
            target.clear(kBackground);
            renderer().ClearSplatFramebuffer();
            draw(mode, {object.get()}, target, camera);
            renderer().SetClipPlaneState(nullptr);
            const QImage image = target.readColor();
            for (const auto& [offset, covered] : c.pixels) {
                // Offsets count upwards and image rows downwards, hence the minus sign.
                const int x = 32 + offset[0], y = 32 - offset[1];
                EXPECT_EQ(!pixelNear(image, x, y, kBackground, 0), covered) << offset[0] << ", " << offset[1];
                // A removed fragment must leave no depth either: the cleared value 1 has to
                // remain, or the cut-off part would hide what lies behind it.
                if (covered)
                    EXPECT_NEAR(depthAt(target, x, 64 - y), linearDepth(camera, 5.0f), 2e-4f);
                else
                    EXPECT_FLOAT_EQ(depthAt(target, x, 64 - y), 1.0f);
            }
        }
}

TEST_F(SplatRendererTest, PickPixelsDecodeToPointIndexAndCloudId)
{
    const ViewState camera = makeCamera(kSize, kSize);
    auto cloud = makeCloud({{Vec3f(-1.5f, 0, -5)}, {Vec3f(0, 0, -5)}, {Vec3f(1.5f, 0, -5)}});
    auto arrayObject = makeArrayObject(*cloud, true);
    arrayObject->m_pickId = 7;
    PickTarget pick(kSize, kSize);
    pick.clear();
    renderer().RenderPickIds(*arrayObject, pick.fbo(), camera);
    pick.read();
    // Pairs the point index within its cloud with the pick id of the object; a pixel without a
    // splat gives -1 for both.
    auto ids = [&pick](int x, int y) { return std::make_pair(pick.primitiveAt(x, y), pick.objectAt(x, y)); };
    EXPECT_EQ(ids(32, 32), std::make_pair(1, 7));
    EXPECT_EQ(ids(42, 32), std::make_pair(2, 7));
    EXPECT_EQ(ids(22, 32), std::make_pair(0, 7));
    EXPECT_EQ(ids(0, 0), std::make_pair(-1, -1));

    // Level-of-detail data: a second cloud drawn nearer into the same buffer wins there.
    SyntheticPartition p{Vec3d(-0.5, -0.5, -3.5), Vec3i(1, 1, 1), {Vec3i(0, 0, 0)}, 1, 10, 0};
    auto near = makePartitionedCloud(p);
    LODSettings settings;
    auto lodObject = makeLODObject(*near, settings);
    // An id above 255 would come back wrong if it were kept in a single byte.
    lodObject->m_pickId = 300;
    // At distance 3 a radius of 0.08 is 0.87 pixels, while neighbouring points are about 1.9
    // pixels apart, so the discs do not cover each other's centres.
    renderer().SetRadiusBaseFactor(0.08f);
    // The buffer is not cleared in between, so the pixels of the first cloud must still decode
    // where the second one draws nothing.
    renderer().RenderPickIds(*lodObject, pick.fbo(), camera);
    pick.read();
    // Point k lies at angle 0.6 k on a circle of radius 0.3 around (0, 0, -3); point 0 at +x.
    const int x0 = 32 + int(std::lround(0.3 / 3.0 * 32.5));
    EXPECT_EQ(ids(x0, 32), std::make_pair(0, 300));
    EXPECT_EQ(ids(42, 32), std::make_pair(2, 7));
}

TEST_F(SplatRendererTest, LevelBuffersFollowThePartition)
{
    // Three of twelve cells along z hold points, ten each on level 0 and four each on level 1,
    // which makes 30 and 12 vertices. Empty cells get no entry, so the entry with index 1 is cell
    // 5.
    SyntheticPartition p{Vec3d(-0.5, -0.5, -10.5), Vec3i(1, 1, 12), {Vec3i(0, 0, 0), Vec3i(0, 0, 5), Vec3i(0, 0, 11)}};
    auto cloud = makePartitionedCloud(p);
    (*cloud->status_bits())[10] = 1;
    (*cloud->status_bits())[11] = 1;
    LODSettings settings;
    auto object = makeLODObject(*cloud, settings);
    SplatLODData& lod = *object->m_lodData;
    ASSERT_EQ(lod.levelBuffers().size(), 2u);
    EXPECT_EQ(lod.levelBuffers()[0]->m_vertexCount, 30);
    EXPECT_EQ(lod.levelBuffers()[1]->m_vertexCount, 12);
    EXPECT_EQ(lod.settings().m_stops.m_maxLevel, 1);
    ASSERT_EQ(lod.cells().size(), 3u);
    const auto& cell = *lod.cells()[1];
    EXPECT_EQ(cell.m_cellId, 5);
    // Its points follow the ten of the cell before, so it starts at 10 on level 0 and at 4 on
    // level 1.
    EXPECT_EQ(cell.m_levels[0].first, 10);
    EXPECT_EQ(cell.m_levels[0].count, 10);
    // Points 10 and 11 were hidden above. Both also appear on level 1, so each level counts them
    // for itself.
    EXPECT_EQ(cell.m_levels[0].hidden, 2);
    EXPECT_EQ(cell.m_levels[1].first, 4);
    EXPECT_EQ(cell.m_levels[1].count, 4);
    EXPECT_EQ(cell.m_levels[1].hidden, 2);
    // Fresh until the first draw has chosen levels; LevelSelection checks the other side.
    EXPECT_TRUE(lod.isFresh());
    EXPECT_TRUE(lod.levelBuffers()[0]->m_pickColors.isCreated());
}

TEST_F(SplatRendererTest, LevelSelection)
{
    SyntheticPartition p{Vec3d(-0.5, -0.5, -10.5), Vec3i(1, 1, 12), {Vec3i(0, 0, 0), Vec3i(0, 0, 5), Vec3i(0, 0, 11)}};
    auto cloud = makePartitionedCloud(p);
    LODSettings settings;
    // With culling on, the cell behind the camera would be dropped and its level could not be
    // checked.
    settings.m_frustumCulling = false;
    settings.m_basePointSpacing = 0.5;
    auto object = makeLODObject(*cloud, settings);
    SplatLODData& lod = *object->m_lodData;
    const ViewState camera = makeCamera(kSize, kSize);
    const auto& program = renderer().program(SplatRenderer::Billboard);
    GLTestTarget target(kSize, kSize);
    target.bind();
    auto levelsOf = [&lod] {
        std::vector<int> levels;
        for (const auto& cell : lod.cells())
            levels.push_back(cell->m_level);
        return levels;
    };
    // Cell 0 (depth 10): 0.5 m projects to 1.8 px, one doubling reaches 3.6 px; cell 5 (depth
    // 5) is at level 0; cell 11 lies behind the camera, beyond the near plane: the max level.
    EXPECT_EQ(lod.draw(126, camera, *object, program, false, false), 4 + 10 + 4);
    EXPECT_EQ(levelsOf(), (std::vector<int>{1, 0, 1}));
    EXPECT_FALSE(lod.isFresh());
    // The selection lists the cells by level, here cells 0 and 11 under level 1.
    EXPECT_EQ(lod.selection()[1].size(), 2u);

    // Reusing the selection keeps the levels even for another camera.
    const ViewState far = makeCamera(kSize, kSize, lookAtMatrix(Vec3d(0, 0, 40), Vec3d(0, 0, 0), Vec3d(0, 1, 0)));
    // The fifth argument asks for the former selection. A fresh choice from this distant camera
    // could come out differently, so the unchanged count of 18 shows that none was made.
    EXPECT_EQ(lod.draw(126, far, *object, program, true, false), 18);
    EXPECT_EQ(levelsOf(), (std::vector<int>{1, 0, 1}));

    // Level of detail off: level override 0 for every cell.
    lod.settings().m_lodEnabled = false;
    EXPECT_EQ(lod.draw(126, camera, *object, program, false, false), 30);
    EXPECT_EQ(levelsOf(), (std::vector<int>{0, 0, 0}));

    // Frustum culling drops the cell behind the camera.
    lod.settings().m_frustumCulling = true;
    // Two cells of ten points remain.
    EXPECT_EQ(lod.draw(126, camera, *object, program, false, false), 20);

    // Points with status bit 0 cost nothing; a cell of only such points skips its draw.
    for (int i = 10; i < 20; ++i)
        (*cloud->status_bits())[std::size_t(i)] = 1;
    testing::internal::CaptureStdout();
    // The bits were changed in the cloud after the upload. Until this call the vertices and the
    // hidden counts still reflect the old ones.
    EXPECT_TRUE(lod.updateStatusBits(*cloud, true));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Status bits updated"), std::string::npos);
    EXPECT_EQ(lod.cells()[1]->m_levels[0].hidden, 10);
    // Of the two cells in view, cell 5 is now hidden completely, which leaves the ten points of
    // cell 0.
    EXPECT_EQ(lod.draw(126, camera, *object, program, false, false), 10);

    // A single-level partition draws everything at level 0.
    SyntheticPartition single = p;
    // With one level there is nothing coarser to choose, not even for the far cell or the one
    // behind the camera.
    single.levels = 1;
    auto flat = makePartitionedCloud(single);
    LODSettings lodOn;
    lodOn.m_frustumCulling = false;
    auto flatObject = makeLODObject(*flat, lodOn);
    EXPECT_EQ(flatObject->m_lodData->draw(126, camera, *flatObject, program, false, false), 30);
    for (const auto& cell : flatObject->m_lodData->cells())
        EXPECT_EQ(cell->m_level, 0);
}

TEST_F(SplatRendererTest, UploadWithoutPartitionOrNormalsBuildsOne)
{
    PointData cloud;
    cloud.resize(3);
    cloud.request_points();
    (*cloud.points())[0] = Vec3f(0, 0, -5);
    (*cloud.points())[1] = Vec3f(0.01f, 0, -5);
    (*cloud.points())[2] = Vec3f(0, 0.01f, -5);
    // The test means something only if the cloud starts without a partition.
    ASSERT_FALSE(cloud.has_space_partition());
    SplatRenderObject object;
    object.createLODData(LODSettings());
    // Builds the missing partition in the caller's cloud, so the upload may change its argument.
    object.m_lodData->uploadPointData(cloud);
    EXPECT_TRUE(cloud.has_space_partition());
    EXPECT_EQ(object.m_lodData->pointCount(), 3);
    const ViewState camera = makeCamera(kSize, kSize);
    GLTestTarget target(kSize, kSize);
    target.clear(kBackground);
    draw("Billboards", {&object}, target, camera);
    EXPECT_FALSE(pixelNear(target.readColor(), 32, 32, kBackground, 0));
    // Without a partition the status and colour updates refuse.
    SplatLODData unloaded;
    testing::internal::CaptureStderr();
    // The cloud has a partition by now, but this object was never given one by an upload, and that
    // is what counts. Both calls return false and log the reason.
    EXPECT_FALSE(unloaded.updateStatusBits(cloud));
    EXPECT_FALSE(unloaded.setColorSource(cloud, 1));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Spacepartition not present"), std::string::npos);
}

TEST_F(SplatRendererTest, ColorSourceRewritesVertexColours)
{
    SyntheticPartition p{Vec3d(-0.5, -0.5, -5.5), Vec3i(1, 1, 1), {Vec3i(0, 0, 0)}, 1, 10, 0};
    auto cloud = makePartitionedCloud(p);
    cloud->add_intensities8();
    std::fill(cloud->intensities8()->begin(), cloud->intensities8()->end(), static_cast<unsigned char>(90));
    LODSettings settings;
    // Without linearisation the bytes reach the target as they are stored and can be compared
    // directly.
    settings.m_linearizeColors = false;
    auto object = makeLODObject(*cloud, settings);
    const ViewState camera = makeCamera(kSize, kSize);
    GLTestTarget target(kSize, kSize);
    // Draws afresh on each call. The points lie on a circle of radius 0.3 and the splats have
    // radius 0.5, so the centre pixel is covered.
    auto centre = [&] {
        target.clear(kBackground);
        draw("Billboards", {object.get()}, target, camera);
        return target.readColor().pixelColor(32, 32);
    };
    EXPECT_EQ(centre(), QColor(200, 100, 50));
    // Source 0 is the colour, source 1 the 8-bit intensity, shown as grey. Choosing the current
    // source again returns false and rewrites nothing.
    EXPECT_FALSE(object->m_lodData->setColorSource(*cloud, 0));  // already the source
    EXPECT_TRUE(object->m_lodData->setColorSource(*cloud, 1));
    EXPECT_EQ(centre(), QColor(90, 90, 90));
    // Going back must restore the original colours, so they are read from the cloud again and not
    // from the overwritten vertices.
    EXPECT_TRUE(object->m_lodData->setColorSource(*cloud, 0));
    EXPECT_EQ(centre(), QColor(200, 100, 50));
}

TEST_F(SplatRendererTest, OccludedCellHidesOnTheNextFrameAndReturns)
{
    // Two cells at depth 5 left and right of the axis; an occluder splat in front of the left.
    SyntheticPartition p{Vec3d(-2, -0.5, -5.5), Vec3i(4, 1, 1), {Vec3i(0, 0, 0), Vec3i(3, 0, 0)}, 1, 10, 0};
    auto cloud = makePartitionedCloud(p);
    LODSettings settings;
    settings.m_occlusionCulling = true;
    auto object = makeLODObject(*cloud, settings);
    auto boxes = std::make_shared<MeshRenderer>();
    testing::internal::CaptureStdout();
    boxes->Initialize();
    testing::internal::GetCapturedStdout();
    // A hidden cell draws no splats that a query could count, so its bounding box is drawn in
    // their place to find out when it comes into view again.
    object->m_lodData->setQueryBoxRenderer(boxes);
    // At distance 3 the occluder is centred 10.8 pixels left of the middle and, with radius 0.8,
    // reaches 8.7 pixels. The left cell's box spans about 6 to 14.4 pixels on that side and is
    // covered completely; the right cell stays free.
    auto occluderCloud = makeCloud({{Vec3f(-1.0f, 0, -3), Vec3uc(0, 0, 0)}});
    auto occluder = makeArrayObject(*occluderCloud);
    const ViewState camera = makeCamera(kSize, kSize);
    GLTestTarget target(kSize, kSize);
    const LODCellHierarchy* left = object->m_lodData->cells()[0].get();
    // Draws one frame and returns whether the left cell was skipped in it. The occluder goes
    // first, so its depth is in place when the cells are tested.
    auto frame = [&](bool withOccluder) {
        target.clear(kBackground);
        if (withOccluder) {
            renderer().SetRadiusBaseFactor(0.8f);
            draw("Billboards", {occluder.get()}, target, camera);
        }
        // Set in each frame, since the occluder has just used a larger radius.
        renderer().SetRadiusBaseFactor(0.05f);
        draw("Billboards", {object.get()}, target, camera);
        // Waits until the queries are complete. Without it the next frame might find no result
        // yet, and the sequence below would depend on timing.
        gl->glFinish();
        const auto& hidden = object->m_lodData->hiddenCells();
        return std::find(hidden.begin(), hidden.end(), left) != hidden.end();
    };
    EXPECT_FALSE(frame(true));   // first frame: every cell counts as visible
    EXPECT_TRUE(frame(true));    // last frame's query saw no sample
    EXPECT_EQ(object->m_lodData->hiddenCells().size(), 1u);
    EXPECT_TRUE(frame(false));   // the box query of the occluded frame still counts
    EXPECT_FALSE(frame(false));  // the box was seen: back again
    EXPECT_FALSE(frame(false));
    // Boxes are created on demand, for cells that have been hidden at least once.
    EXPECT_TRUE(object->m_lodData->cells()[0]->m_queryBox);
    EXPECT_FALSE(object->m_lodData->cells()[1]->m_queryBox);  // never hidden, never needed a box
}

TEST_F(SplatRendererTest, ScanDrawnInBillboardsBlend)
{
    E57Reader reader;
    ASSERT_TRUE(reader.open(std::string(XOL_TESTDATA_DIR) + "/e57/pumpAVisualReferenceImage.e57"));
    PointData cloud;
    ASSERT_TRUE(reader.get_range_data(0, &cloud));
    // Makes sure that a real scan was read before any pixels are judged.
    ASSERT_GT(cloud.size(), 100000u);
    SplatRenderObject object;
    object.createLODData(LODSettings());
    object.m_lodData->uploadPointData(cloud);
    ASSERT_TRUE(cloud.has_space_partition());

    const int width = 800, height = 600;
    // The renderer's own buffers have to match the larger target; SetUp brings the small size back
    // for the next test.
    renderer().Resize(width, height);
    renderer().SetRadiusBaseFactor(0.012f);
    const Matrix4x4 view = lookAtMatrix(Vec3d(0.5, 2.0, 0.8), Vec3d(-0.6, -3.0, 0.0), Vec3d(0, 0, 1));
    const ViewState camera = makeCamera(width, height, view, 0.05f, 50.0f, 60.0);
    GLTestTarget target(width, height);
    target.clear(kBackground);
    renderer().ClearSplatFramebuffer();
    draw("Billboards Blend", {&object}, target, camera);
    const QImage image = target.readColor();
    // The folder may not exist yet, and saving does not create it. The picture is for looking at;
    // the checks below use the image in memory.
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    image.save(QString(XOL_TEST_OUTPUT_DIR) + "/splat_pump_billboards_blend.png");

    int cloudPixels = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            cloudPixels += pixelNear(image, x, y, kBackground, 0) ? 0 : 1;
    // At least a tenth of the picture, 48000 pixels, must show the cloud, but not all of it. This
    // rules out both an empty result and a flooded one.
    EXPECT_GT(cloudPixels, width * height / 10);
    EXPECT_LT(cloudPixels, width * height);
    EXPECT_TRUE(pixelNear(image, 2, 2, kBackground, 0));
    EXPECT_TRUE(pixelNear(image, width - 3, height - 3, kBackground, 0));
    // The two pumps: cloud pixels left and right of the middle.
    EXPECT_FALSE(pixelNear(image, 300, 400, kBackground, 0));
    EXPECT_FALSE(pixelNear(image, 460, 400, kBackground, 0));
}

TEST_F(SplatRendererTest, OversizedColourTableIsLoggedAndUploadedWhole)
{
    // The limit of 256 entries leads to a message and not to a cut: the 257th colour is kept.
    SplatColorTable table;
    std::vector<Vec3uc> colors(257, Vec3uc(1, 2, 3));
    {
        LogCapture log;
        table.upload(colors);
        EXPECT_TRUE(log.contains("Color table exceeds maximum entries (256)257"));
    }
    EXPECT_EQ(table.entryCount(), 257);
    // The level query below reads from the texture that is bound, so the table has to be bound
    // first. It confirms the size on the GL side, beyond the count the table keeps.
    table.bind();
    GLint width = 0;
    gl->glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH, &width);
    table.release();
    EXPECT_EQ(width, 257);
}
