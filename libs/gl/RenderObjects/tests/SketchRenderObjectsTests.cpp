// The sketch set: its ruler, vertex lists and labels computed without OpenGL, and the upload of
// its tiles (DXT1 levels) on a GL context.
#include "RenderObjects/SketchRenderObjects.h"

#include "Data/RenderObjectFactory.h"
#include "Data/ScenePoint.h"
#include "Data/Sketch2D.h"
#include "OpenGL/GLTexture.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "OpenGL/MeshRenderObject.h"
#include "Utils/UnitConverter.h"
#include "Utils/Units.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Entries without GL: the sketch and scene points get no set.
class SketchNoSets
{
public:
    // Saves the factory table before changing it. The Sketch2D entry then holds an empty factory,
    // and the scene point entry a stub whose upload reports success without touching GL. Tests
    // declare this object before their sketch: locals are destroyed in reverse order, so the
    // sketch and its points are gone before the earlier factories return.
    SketchNoSets()
    {
        auto& table = RenderObjectFactoryTable::instance();
        // Saved in index order before the first set, so m_saved[e] is the earlier factory of entry
        // e.
        for (int e = 0; e < RenderObjectFactoryTable::kEntryCount; ++e) m_saved.push_back(table.get(e));
        table.set(Sketch2DEntry, {});
        table.set(ScenePointEntry, [](void* item) -> std::shared_ptr<RenderObjectBase> {
            struct Stub : RenderObjectBase
            {
                using RenderObjectBase::RenderObjectBase;
                bool uploadGL(const VariantEntryMap*) override { return true; }
            };
            return std::make_shared<Stub>(static_cast<DrawableData*>(item));
        });
    }
    // Runs after a failed ASSERT too, since that returns from the test body and destroys its
    // locals; later tests in the process then find the earlier table.
    ~SketchNoSets()
    {
        auto& table = RenderObjectFactoryTable::instance();
        for (int e = 0; e < RenderObjectFactoryTable::kEntryCount; ++e) table.set(e, m_saved[std::size_t(e)]);
    }

private:
    std::vector<RenderObjectFactoryTable::Factory> m_saved;
};

Polygon2D sketchTestPolygon(std::initializer_list<Vec2f> points, bool closed)
{
    Polygon2D p(closed);
    for (const Vec2f& q : points) p.add_point(q);
    return p;
}

// Compares per axis with an absolute tolerance of 1e-5, which absorbs float rounding in sums such
// as -3 + 0.2. EXPECT lets the remaining axes report after one has failed.
void sketchTestNear(const Vec3f& a, const Vec3f& b, const char* what)
{
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-5) << what << " axis " << k;
}

}  // namespace

TEST(SketchRuler, FrameAndMarkedLines)
{
    struct Case
    {
        double lo, hi, step;
        int subdivisions;
        float min, max;
        std::vector<int> marked;
    };
    const double foot = 0.3048;
    // The expected frames fit a margin of 2 at both ends, then rounding outward to whole steps.
    // From 0.3 to 11.7 that gives -1.7 to 13.7, hence -2 to 14; in feet, -2 / 0.3048 = -6.56 and 3
    // / 0.3048 = 9.84 give steps -7 and 10. Marked entries are step indices, not positions, and
    // multiples of the subdivision. In the fourth case -10 is such a multiple but lies on the
    // frame's edge, and it is not marked.
    const std::vector<Case> cases = {
        {0.3, 11.7, 1.0, 5, -2.0f, 14.0f, {0, 5, 10}},
        {-1.0, 1.0, 1.0, 5, -3.0f, 3.0f, {0}},
        {0.0, 0.0, 1.0, 5, -2.0f, 2.0f, {0}},
        {-7.2, -3.1, 1.0, 5, -10.0f, -1.0f, {-5}},
        {0.0, 1.0, foot, 3, float(-7 * foot), float(10 * foot), {-6, -3, 0, 3, 6, 9}},
    };
    for (const Case& c : cases) {
        const SketchRuler r = sketchRuler(c.lo, c.hi, c.step, c.subdivisions);
        EXPECT_NEAR(r.min, c.min, 1e-5) << c.lo;
        EXPECT_NEAR(r.max, c.max, 1e-5) << c.hi;
        EXPECT_EQ(r.marked, c.marked) << c.lo << " " << c.hi;
    }
}

TEST(SketchGeometryTest, EmptySketchHasFrameBackgroundAndRulerOnly)
{
    SketchNoSets sets;
    Sketch2D sketch;
    const Units::UnitMeter metre;
    SketchGeometry g;
    sketchGeometry(sketch, metre, g);
    // Box (-1, -1)-(1, 1): frame -3..3; only line 0 is marked on each axis: 4 frame edges and
    // 2 ticks per axis.
    EXPECT_EQ(g.lines.size(), 2u * (4u + 4u));
    EXPECT_TRUE(g.markers.empty());
    EXPECT_TRUE(g.points.empty());
    EXPECT_TRUE(g.valuePoints.empty());
    ASSERT_EQ(g.planes.size(), 1u);
    EXPECT_NEAR(g.planes[0].color[3], 0.6f, 1e-6);
    ASSERT_EQ(g.labels.size(), 4u);
    EXPECT_EQ(g.labels[0].text, "0 m");
    EXPECT_TRUE(g.labels[0].flipToRead);
    EXPECT_FALSE(g.labels[2].flipToRead);
    // Two vertices make a line, so the four frame edges fill indices 0 to 7 and the first tick
    // starts at index 8. These checks depend on the frame being appended before the ticks.
    sketchTestNear(g.lines[0].position, Vec3f(-3, -3, 0), "frame corner");
    EXPECT_EQ(g.lines[0].size, 3.0f);
    // x-axis tick at u = 0: from the near edge into the frame.
    sketchTestNear(g.lines[8].position, Vec3f(0, -3, 0), "tick start");
    sketchTestNear(g.lines[9].position, Vec3f(0, -2.8f, 0), "tick end");
    // The label's baseline is 5 long, centred on the tick at u = 0, and runs towards negative x
    // along the near edge.
    sketchTestNear(g.labels[0].start, Vec3f(2.5f, -3, 0), "label start");
    sketchTestNear(g.labels[0].end, Vec3f(-2.5f, -3, 0), "label end");
}

TEST(SketchGeometryTest, FeetUseTheirStepEveryThirdLine)
{
    SketchNoSets sets;
    Sketch2D sketch;
    // A lone point has no edges to measure, so the labels checked below are the ruler's.
    sketch.points = {Vec2f(0, 0)};
    UnitConverter::UnitPtr feet;
    UnitConverter::create_unit(feet, Units::FOOT, 0);
    SketchGeometry g;
    sketchGeometry(sketch, *feet, g);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(g.labels.empty());
    for (const SketchLabel& l : g.labels) {
        EXPECT_EQ(l.text.substr(l.text.size() - 3), " ft") << l.text;
        // stoi reads the leading integer and stops at the blank before the unit, so "-6 ft" gives
        // -6. The remainder is 0 for negative multiples of 3 as well.
        EXPECT_EQ(std::stoi(l.text) % 3, 0) << l.text;
    }
}

TEST(SketchGeometryTest, OutlinesPolylinesSegmentsAndPoints)
{
    SketchNoSets sets;
    const Units::UnitMeter metre;
    struct Case
    {
        const char* name;
        std::function<void(Sketch2D&)> fill;
        // Expected counts per shape. The open polyline has two segments and expects two markers;
        // closing it adds one of both. Segments take their points in pairs, so the fifth point (9,
        // 9) has no partner and adds neither marker nor line. Edge labels are expected for the
        // polygon alone.
        std::size_t markers, geometryLines, edgeLabels;
    };
    const std::vector<Case> cases = {
        {"open polyline", [](Sketch2D& s) { s.polylines = {sketchTestPolygon({{0, 0}, {1, 0}, {1, 1}}, false)}; }, 2, 2, 0},
        {"closed polyline", [](Sketch2D& s) { s.polylines = {sketchTestPolygon({{0, 0}, {1, 0}, {1, 1}}, true)}; }, 3, 3, 0},
        {"five segment points", [](Sketch2D& s) { s.segments = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {9, 9}}; }, 4, 2, 0},
        {"square", [](Sketch2D& s) { s.polygons = {sketchTestPolygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true)}; }, 4, 4, 4},
    };
    for (const Case& c : cases) {
        Sketch2D sketch;
        c.fill(sketch);
        SketchGeometry g;
        sketchGeometry(sketch, metre, g);
        const std::size_t rulerLabels = g.labels.size() - c.edgeLabels;
        std::size_t widthTwo = 0;
        // Size 2 picks the shape's own lines out of a list shared with the ruler, whose frame has
        // size 3. This counts vertices, hence the factor 2 in the check below.
        for (const RenderVertex& v : g.lines) widthTwo += v.size == 2.0f;
        EXPECT_EQ(g.markers.size(), c.markers) << c.name;
        EXPECT_EQ(widthTwo, 2 * c.geometryLines) << c.name;
        EXPECT_GT(rulerLabels, 0u) << c.name;
    }

    // Edge labels run along the outline: start to end counter-clockwise, reversed clockwise.
    for (bool clockwise : {false, true}) {
        Sketch2D sketch;
        sketch.polygons = {clockwise ? sketchTestPolygon({{0, 0}, {0, 2}, {2, 2}, {2, 0}}, true)
                                     : sketchTestPolygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true)};
        SketchGeometry g;
        sketchGeometry(sketch, metre, g);
        // The square's four edge labels come after the ruler's, so the first edge is fourth from
        // the end. Clockwise, that edge goes from (0, 0) to (0, 2) and its label from (0, 2) to
        // (0, 0). The reversal keeps the square's interior on the left of the label's direction in
        // both windings, so one offset of 1.25 serves both.
        const SketchLabel& first = g.labels[g.labels.size() - 4];
        EXPECT_EQ(first.text, metre.format_length(2.0, 3));
        EXPECT_FLOAT_EQ(first.offset, 1.25f);
        sketchTestNear(first.start, clockwise ? Vec3f(0, 2, 0) : Vec3f(0, 0, 0), "edge label start");
        sketchTestNear(first.end, clockwise ? Vec3f(0, 0, 0) : Vec3f(2, 0, 0), "edge label end");
    }

    // Value points carry their density in red; area labels only for type 1.
    Sketch2D sketch;
    sketch.points = {Vec2f(1, 1)};
    sketch.density_points = {Vec3f(2, 2, 0.75f)};
    // Of the three label entries the second has type 2 and the third has no type, so neither may
    // add a label. That leaves the area text last in the list, where back() finds it. Its start is
    // the position less the radius on x: 1 - 0.5 = 0.5.
    VariantEntryMap area, other;
    set_position(area, 1, 1);
    set_radius(area, 0.5);
    set_type(area, 1);
    set_numeric_value(area, 12.5);
    set_type(other, 2);
    sketch.labels = {area, other, VariantEntryMap()};
    SketchGeometry g;
    sketchGeometry(sketch, metre, g);
    // The third component of a density point is its density, not a height: 0.75 lands in red. Such
    // points go to their own list, which is why the plain points still count one.
    ASSERT_EQ(g.valuePoints.size(), 1u);
    EXPECT_EQ(g.valuePoints[0].color, Vec4f(0.75f, 1, 1, 1));
    EXPECT_EQ(g.points.size(), 1u);
    EXPECT_EQ(g.labels.back().text, metre.format_area(12.5, 4, true));
    sketchTestNear(g.labels.back().start, Vec3f(0.5f, 1, 0), "area label");
}

TEST(SketchGeometryTest, ScenePointsShowHeightAndTags)
{
    SketchNoSets sets;
    const Units::UnitMeter metre;
    Sketch2D sketch;
    auto above = std::make_shared<ScenePoint>(1);
    above->vertex.position = Vec3d(1, 1, 1.5);
    auto below = std::make_shared<ScenePoint>(2);
    below->vertex.position = Vec3d(2, 1, -0.2);
    sketch.associated_scene_points = {{above, {"Floor", "Wall"}}, {below, {}}};
    SketchGeometry g;
    sketchGeometry(sketch, metre, g);
    // The labels are read from the end because the ruler's come first. The first point adds a
    // height and a tag label, the second has no tags and adds a height alone: three in all. The
    // assertion also keeps the unsigned subtraction below from wrapping.
    ASSERT_GE(g.labels.size(), 3u);
    const SketchLabel& h1 = g.labels[g.labels.size() - 3];
    const SketchLabel& tags = g.labels[g.labels.size() - 2];
    const SketchLabel& h2 = g.labels.back();
    EXPECT_EQ(h1.text, "+" + metre.format_length(1.5, 3));
    EXPECT_FLOAT_EQ(h1.offset, -1.25f);
    EXPECT_TRUE(h1.fixedSide);
    EXPECT_EQ(tags.text, "[Floor] [Wall]");
    // Height and tags have offsets of opposite sign, which keeps the two texts of one point apart.
    EXPECT_FLOAT_EQ(tags.offset, 1.25f);
    EXPECT_EQ(h2.text.substr(0, 1), "-");
    ASSERT_EQ(g.markers.size(), 2u);
    // The height of 1.5 survives only in the label; the marker itself lies in the sketch plane at
    // z = 0.
    sketchTestNear(g.markers[0].position, Vec3f(1, 1, 0), "projected marker");
    EXPECT_EQ(g.markers[0].size, 6.0f);
    EXPECT_FLOAT_EQ(g.markers[0].color[3], 0.8f);
}

namespace {

// Runs the registered sketch factory on a GL context. The table is saved before registration
// changes it, and TearDown restores it before the base fixture ends, in the reverse order of
// SetUp.
class SketchSetTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        auto& table = RenderObjectFactoryTable::instance();
        for (int e = 0; e < RenderObjectFactoryTable::kEntryCount; ++e) m_saved.push_back(table.get(e));
        registerSketchRenderObjectFactory();
    }
    void TearDown() override
    {
        auto& table = RenderObjectFactoryTable::instance();
        for (int e = 0; e < RenderObjectFactoryTable::kEntryCount; ++e) table.set(e, m_saved[std::size_t(e)]);
        GLTest::TearDown();
    }
    GLint textureParameter(Texture2D& texture, GLenum name)
    {
        // The query reads whichever texture is bound to the target, so the texture has to be bound
        // around it.
        texture.bind();
        GLint value = 0;
        gl->glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        texture.release();
        return value;
    }
    std::vector<RenderObjectFactoryTable::Factory> m_saved;
};

}  // namespace

TEST_F(SketchSetTest, TilesUploadTheirDxtLevelsAndTheCountIsPrinted)
{
    Sketch2D sketch;
    auto* set = dynamic_cast<Sketch2DROS*>(sketch.render_object());
    ASSERT_NE(set, nullptr);
    sketch.ortho_tiles.set_tile_size(2.0f, 0.0f);
    sketch.ortho_tiles.set_tile_dimension(16);
    // A tile is filled completely before the next insert, so no reference is used after the
    // container has changed.
    OrthoTile& three = sketch.ortho_tiles.insert_tile(Vec2i(0, 0));
    three.channels = 4;
    three.compression = 1;
    // DXT1 packs 4 x 4 texels into 8 bytes. A 16 x 16 tile has 4 x 4 blocks, 128 bytes; the 8 x 8
    // level has 32 bytes and the 4 x 4 level 8.
    three.levels = {std::vector<std::uint8_t>(128, 0x55), std::vector<std::uint8_t>(32, 0x55),
                    std::vector<std::uint8_t>(8, 0x55)};
    OrthoTile& one = sketch.ortho_tiles.insert_tile(Vec2i(1, 0));
    one.channels = 3;
    one.compression = 1;
    one.levels = {std::vector<std::uint8_t>(128, 0xAA)};
    OrthoTile& plain = sketch.ortho_tiles.insert_tile(Vec2i(2, 0));
    plain.channels = 4;
    // Uncompressed and without level data, yet this tile counts among the three uploaded.
    plain.compression = 0;
    sketch.density_points = {Vec3f(0, 0, 1)};
    sketch.density_threshold = 0.5f;

    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(set->uploadGL(nullptr));
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("3 tiles uploaded"), std::string::npos) << out;
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
    ASSERT_EQ(set->m_tiles.size(), 3u);
    for (Sketch2DROS::Tile& tile : set->m_tiles) {
        // The tile matrix maps the origin to the tile's centre and (1, 1) to a corner, so the
        // corner is half the tile size of 2 away.
        const Vec3d centre = tile.matrix.transform_point(Vec3d(0, 0, 0));
        const Vec3d corner = tile.matrix.transform_point(Vec3d(1, 1, 0));
        EXPECT_NEAR(corner[0] - centre[0], 1.0, 1e-6);
        // Finds the source by position rather than by list order: a centre at x = 2.0 gives index
        // 1.
        const OrthoTile* source = sketch.ortho_tiles.tile(Vec2i(int(std::lround(centre[0] / 2.0)), 0));
        ASSERT_NE(source, nullptr);
        const GLint maxLevel = textureParameter(*tile.texture, GL_TEXTURE_MAX_LEVEL);
        const GLint minFilter = textureParameter(*tile.texture, GL_TEXTURE_MIN_FILTER);
        if (source->levels.size() == 3) {
            // Three levels are numbered 0 to 2, and having them turns mipmap filtering on.
            EXPECT_EQ(maxLevel, 2);
            EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
        } else {
            // The tiles with one level and with none end up here. GL_LINEAR samples the base level
            // alone, so a maximum of 1 needs no data at level 1.
            EXPECT_EQ(maxLevel, 1);
            EXPECT_EQ(minFilter, GL_LINEAR);
        }
        if (source->compression == 1) {
            tile.texture->bind();
            GLint compressed = 0;
            gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
            tile.texture->release();
            EXPECT_EQ(compressed, 1);
        }
    }
    EXPECT_EQ(set->mp_valuePoints->m_thresholds, Vec4f(0.5f, 0, 0, 0));
    // A changed threshold has to reach the value points through updateGL alone, without a new
    // upload.
    sketch.density_threshold = 2.0f;
    set->updateGL();
    EXPECT_EQ(set->mp_valuePoints->m_thresholds, Vec4f(2.0f, 0, 0, 0));
    EXPECT_FALSE(set->m_labels.empty());
    EXPECT_EQ(set->mp_planes->quads().size(), 1u);
    // A second upload replaces everything.
    sketch.ortho_tiles.clear();
    ASSERT_TRUE(set->uploadGL(nullptr));
    EXPECT_TRUE(set->m_tiles.empty());
    // Still one quad: appending the background instead of replacing it would give two.
    EXPECT_EQ(set->mp_planes->quads().size(), 1u);
    EXPECT_TRUE(set->mp_markers->vertices().empty());
}
