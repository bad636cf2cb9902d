// Line, marker and plane objects: pick colours per primitive, in-place updates through the
// mapped buffer, the grid texture and the triangulated, unit-scaled plane records.
#include "OpenGL/tests/BufferReadback.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "RenderObjects/PrimitiveRenderObjects.h"
#include "Utils/ColorConversion.h"
#include "Utils/UnitConverter.h"
#include "Utils/Units.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Reads back the GL buffers of line, marker and plane objects and compares the bytes with the
// input. The helpers build small vertex lists and quads, an add or update call uploads them, and
// the tests look up floats and pick bytes at fixed offsets. Those offsets assume a 36-byte vertex
// record (position at 0, colour at 12, size at 28, pick colour at 32) and a 48-byte plane record,
// so a change to either layout must be followed here. The plane test also depends on the unit
// setting shared by the whole process.
class PrimitiveRenderObjectTest : public GLTest {};

// Position and size both grow with the index, so a vertex can be told from its neighbours in raw
// bytes: vertex 3 has x 3 and size 5.
std::vector<RenderVertex> polyline(int count)
{
    std::vector<RenderVertex> v;
    for (int i = 0; i < count; ++i)
        v.emplace_back(Vec3f(float(i), 0.0f, 0.0f), Vec4f(1, 0, 0, 1), 2.0f + float(i));
    return v;
}

// A frame in the z = 0 plane over the local box (0, 0)..(w, h).
PlaneQuad quad(double w, double h, const Vec4f& color)
{
    PlaneQuad q;
    q.frame.set_frame(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), w, h, false);
    q.color = color;
    return q;
}

}  // namespace

TEST_F(PrimitiveRenderObjectTest, LinePickColoursFollowTheSegments)
{
    LineRenderObject lines;
    lines.addLines(polyline(6));
    const auto bytes = bufferBytes(GL_ARRAY_BUFFER, lines.vertexBuffer().id());
    ASSERT_EQ(bytes.size(), 36u * 6);
    for (std::size_t i = 0; i < 6; ++i) {
        // Both ends of a segment share its id: i / 2 gives 0, 0, 1, 1, 2, 2 for the six vertices.
        const Vec4uc c = id_to_pick_color(int(i / 2));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(bytes[36 * i + 32 + std::size_t(k)], c[k]) << i;
        EXPECT_EQ(floatAt(bytes, 36 * i), float(i));
        EXPECT_EQ(floatAt(bytes, 36 * i + 28), 2.0f + float(i));
    }
    // An odd vertex keeps the pick colour of the segment it would start.
    LineRenderObject odd;
    odd.addLines(polyline(3));
    EXPECT_EQ(odd.vertices()[2].pickColor[3], id_to_pick_color(1)[3]);

    VertexRenderObject markers;
    // Markers are numbered per vertex, and a later single add continues the count: after three
    // markers the next one gets id 3.
    markers.addVertices(polyline(3));
    markers.addVertex(RenderVertex(Vec3f(9, 9, 9), Vec4f(1, 1, 1, 1), 4.0f));
    EXPECT_EQ(markers.vertices()[3].pickColor[3], id_to_pick_color(3)[3]);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PrimitiveRenderObjectTest, InPlaceUpdatesKeepTheBufferName)
{
    LineRenderObject lines;
    lines.addLines(polyline(4));
    // Taken before the updates, so that an update which replaced the buffer instead of writing
    // into it would show up as a different name.
    const GLuint name = lines.vertexBuffer().id();
    std::vector<Vec4f> colors(4, Vec4f(0.0f, 0.5f, 1.0f, 0.25f));
    lines.updateColors(colors);
    std::vector<Vec3f> positions = {Vec3f(1, 2, 3), Vec3f(4, 5, 6), Vec3f(7, 8, 9), Vec3f(0, 0, 0)};
    lines.updatePositions(positions);
    EXPECT_EQ(lines.vertexBuffer().id(), name);
    const auto bytes = bufferBytes(GL_ARRAY_BUFFER, name);
    // Vertex 2 starts at byte 72, its colour at 84, and blue is the third float of the colour, at
    // 92.
    EXPECT_EQ(floatAt(bytes, 36 * 2 + 20), 1.0f);   // blue of vertex 2
    EXPECT_EQ(floatAt(bytes, 36 * 1 + 4), 5.0f);    // y of vertex 1
    EXPECT_EQ(floatAt(bytes, 36 * 1 + 28), 3.0f);   // size untouched
    EXPECT_EQ(lines.vertices()[2].color, colors[2]);
    EXPECT_EQ(lines.vertices()[1].position, positions[1]);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));

    // Wrong length: the message on standard output and nothing changes.
    testing::internal::CaptureStdout();
    // The message gives the held count first and the passed count second. The vertex list and the
    // GL buffer are both checked afterwards, since an update has to keep the two in step.
    lines.updatePositions(std::vector<Vec3f>(3, Vec3f(9, 9, 9)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Size mismatch: 4 vs 3\n");
    EXPECT_EQ(lines.vertices()[0].position, positions[0]);
    EXPECT_EQ(floatAt(bufferBytes(GL_ARRAY_BUFFER, name), 0), 1.0f);

    // After clear the update returns at once, though the buffer still exists.
    lines.clear();
    testing::internal::CaptureStdout();
    // Four colours against an empty list would also be a length mismatch, so the silence shows
    // that emptiness is tested before the lengths.
    lines.updateColors(colors);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(lines.vertexBuffer().isCreated());
    lines.draw();   // nothing while the list is empty
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PrimitiveRenderObjectTest, EmptyAdditionsMakeNoGLObjects)
{
    VertexRenderObject markers;
    markers.addVertices({});
    EXPECT_FALSE(markers.vertexBuffer().isCreated());
    EXPECT_FALSE(markers.vertexArray().isCreated());
    markers.draw();
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GridTexels, MetricAndFeetLayouts)
{
    struct Case
    {
        int subdivisions, size;
    };
    // A subdivision takes 75 texels and one more texel closes the grid: 5 * 75 + 1 = 376 and 3 *
    // 75 + 1 = 226.
    for (const Case& c : {Case{5, 376}, Case{3, 226}}) {
        const std::vector<std::uint8_t> t = gridTexels(c.subdivisions);
        ASSERT_EQ(t.size(), std::size_t(c.size) * std::size_t(c.size));
        auto at = [&](int x, int y) { return int(t[std::size_t(y) * std::size_t(c.size) + std::size_t(x)]); };
        // Row 100 lies clear of the 7-texel border and of the inner lines around 75 and 150, so it
        // crosses just the vertical lines.
        const int mid = 100;
        EXPECT_EQ(at(0, mid), 255);
        EXPECT_EQ(at(6, mid), 255);
        EXPECT_EQ(at(7, mid), 0);
        EXPECT_EQ(at(c.size - 7, mid), 255);
        EXPECT_EQ(at(c.size - 8, mid), 0);
        EXPECT_EQ(at(mid, 3), 255);
        for (int j = 1; j < c.subdivisions; ++j) {
            // Inner lines are three texels wide at half intensity: for j = 1, texels 74 to 76 hold
            // 128 while 73 and 77 are 0.
            EXPECT_EQ(at(75 * j - 2, 40), 0);
            EXPECT_EQ(at(75 * j - 1, 40), 128);
            EXPECT_EQ(at(75 * j + 1, 40), 128);
            EXPECT_EQ(at(40, 75 * j), 128);
            EXPECT_EQ(at(75 * j + 2, 40), 0);
            EXPECT_EQ(at(75 * j, 2), 255);   // the border wins where lines cross it
        }
    }
}

TEST_F(PrimitiveRenderObjectTest, PlaneRecordsAndGridTextureFollowTheUnit)
{
    auto& unit = UnitConverter::instance();
    // Feet must be current while addPolygon runs, because the scaling happens there. Metres are
    // restored before the first assertion, so a failed ASSERT that leaves the test early cannot
    // pass feet on to later tests.
    UnitConverter::create_unit(unit, Units::FOOT, Units::INTERNATIONAL);
    PlaneRenderObject plane;
    plane.addPolygon(quad(0.6096, 0.3048, Vec4f(1, 0, 0, 1)));   // 2 ft x 1 ft
    UnitConverter::create_unit(unit, Units::METER, Units::INTERNATIONAL);

    EXPECT_EQ(plane.triangleCount(), 2);
    ASSERT_NE(plane.gridTexture().name(), 0u);
    gl->glBindTexture(GL_TEXTURE_2D, plane.gridTexture().name());
    GLint width = 0, format = 0;
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    // 226 texels is the layout with three subdivisions, the one that goes with feet.
    EXPECT_EQ(width, 226);
    EXPECT_EQ(format, GL_R8);

    const auto bytes = bufferBytes(GL_ARRAY_BUFFER, plane.vertexBuffer().id());
    ASSERT_EQ(bytes.size(), 48u * 6);
    float maxU = 0.0f, maxV = 0.0f;
    // The order in which the triangulation emits the corners is not assumed; the largest
    // coordinates over the six records have to reach 2 and 1.
    for (std::size_t r = 0; r < 6; ++r) {
        maxU = std::max(maxU, floatAt(bytes, 48 * r + 28));
        maxV = std::max(maxV, floatAt(bytes, 48 * r + 32));
        EXPECT_EQ(floatAt(bytes, 48 * r + 12), 1.0f);    // red
        EXPECT_EQ(floatAt(bytes, 48 * r + 44), 1.0f);    // normal z
    }
    EXPECT_NEAR(maxU, 2.0f, 1e-5f);   // texture coordinates in grid steps
    EXPECT_NEAR(maxV, 1.0f, 1e-5f);

    // A later rebuild in metres keeps the texture but re-scales the coordinates.
    plane.clear();
    EXPECT_EQ(plane.triangleCount(), 0);
    plane.addPolygon(quad(2.0, 1.0, Vec4f(0, 1, 0, 1)));
    EXPECT_EQ(plane.triangleCount(), 2);
    const auto metric = bufferBytes(GL_ARRAY_BUFFER, plane.vertexBuffer().id());
    ASSERT_EQ(metric.size(), 48u * 6);
    // Byte 16 is the green of the first record. Six records instead of twelve show that clear
    // dropped the red quad.
    EXPECT_EQ(floatAt(metric, 16), 1.0f);   // only the new, green quad
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));

    const auto corners = quad(2.0, 1.0, Vec4f(1, 1, 1, 1)).corners();
    // Index 1 is the end of the frame's first axis and index 3 the end of its second, so the
    // corners run around the quad.
    EXPECT_EQ(corners[1], Vec3d(2, 0, 0));
    EXPECT_EQ(corners[3], Vec3d(0, 1, 0));
}
