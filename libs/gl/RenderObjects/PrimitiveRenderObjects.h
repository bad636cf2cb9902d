#pragma once
// Line segments, point markers and grid-textured rectangles on the GPU. Each object keeps a
// CPU copy of its elements and rebuilds its vertex buffer from it when elements are added;
// line and marker objects give each primitive its own pick colour, and their colours and
// positions can be rewritten in place in the GPU buffer. The line, vertex and plane renderers
// set the uniforms and bind the programs; draw() uses whatever program is bound.

#include "Geometry/Plane.h"
#include "OpenGL/GLBuffers.h"
#include "OpenGL/GLMatrix.h"
#include "OpenGL/GLTexture.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Xol {

// The 36-byte vertex of line and marker objects.
struct RenderVertex
{
    Vec3f position{0.0f, 0.0f, 0.0f};          // location 0 "Vertex"
    Vec4f color{1.0f, 1.0f, 1.0f, 1.0f};       // location 1 "Color" of the drawing programs
    float size = 1.0f;                         // location 2: "LineWidth" or "VertexSize" (pixels)
    std::array<std::uint8_t, 4> pickColor{};   // location 3 "Color" of the pick programs; set on upload

    RenderVertex() = default;
    RenderVertex(const Vec3f& p, const Vec4f& c, float s) : position(p), color(c), size(s) {}
};
static_assert(sizeof(RenderVertex) == 36, "RenderVertex is a tightly packed 36-byte record");

// The part line and marker objects share: the vertex list and its buffer.
class PrimitiveRenderObject : public RenderObjectProperties {
public:
    PrimitiveRenderObject(const PrimitiveRenderObject&) = delete;
    PrimitiveRenderObject& operator=(const PrimitiveRenderObject&) = delete;

    // Empties the vertex list only; nothing is drawn until vertices are added again.
    void clear() { m_vertices.clear(); }
    // Writes the pick colours (primitive index of each vertex) and rebuilds buffer and vertex
    // array; nothing for an empty list.
    void upload();
    // Rewrite every vertex's colour or position in place in the GPU buffer (same buffer name).
    // A list of another length writes "Size mismatch: <count> vs <given>" to standard output
    // and changes nothing.
    void updateColors(const std::vector<Vec4f>& colors);
    void updatePositions(const std::vector<Vec3f>& positions);

    // When the list is not empty: GL_LINES (lines) or GL_POINTS (markers) over every vertex
    // with the bound program.
    void draw();

    const std::vector<RenderVertex>& vertices() const { return m_vertices; }
    const ArrayBuffer& vertexBuffer() const { return m_vertexBuffer; }
    const VertexArrayObject& vertexArray() const { return m_vertexArray; }

protected:
    PrimitiveRenderObject(int verticesPerPrimitive, GLenum primitive)
        : m_verticesPerPrimitive(verticesPerPrimitive), m_primitive(primitive)
    {
    }

    std::vector<RenderVertex> m_vertices;
    ArrayBuffer m_vertexBuffer;
    VertexArrayObject m_vertexArray;

private:
    // Maps the buffer and lets write(i, mapped record) change vertex i in both copies.
    template <class Write>
    void updateInPlace(std::size_t count, Write write);

    int m_verticesPerPrimitive;
    GLenum m_primitive;
};

// Segments: vertices 2k and 2k + 1 form segment k, whose pick colour is that of id k.
class LineRenderObject : public PrimitiveRenderObject {
public:
    LineRenderObject() : PrimitiveRenderObject(2, GL_LINES) {}
    void addLines(const std::vector<RenderVertex>& vertices);

    float m_scaling = 1.0f;          // uniform "Scaling": multiplies the widths
    float m_dashDistance = -1.0f;    // uniform "DashDistance": dash period in scene units, < 0 solid
};

// Point markers, one per vertex, each with its own pick colour.
class VertexRenderObject : public PrimitiveRenderObject {
public:
    VertexRenderObject() : PrimitiveRenderObject(1, GL_POINTS) {}
    void addVertex(const RenderVertex& vertex);
    void addVertices(const std::vector<RenderVertex>& vertices);

    float m_scaling = 1.0f;                               // uniform "Scaling"
    Vec4f m_thresholds{0.0f, 0.0f, 0.0f, 0.0f};           // uniform "Thresholds"
    std::int32_t m_shadingMode = 1;                       // uniform "VertexShadingMode"
};

// One coloured rectangle: the local box of a plane frame.
struct PlaneQuad
{
    PlaneFrame frame;
    Vec4f color{1.0f, 1.0f, 1.0f, 1.0f};

    // World corners (min x, min y), (max x, min y), (max x, max y), (min x, max y) of the box.
    std::array<Vec3d, 4> corners() const;
};

// The plane vertex record: position, colour, texture coordinate, normal (48 bytes).
struct PlaneVertex
{
    Vec3f position;
    Vec4f color;
    Vec2f texCoord;
    Vec3f normal;
};
static_assert(sizeof(PlaneVertex) == 48, "PlaneVertex is a tightly packed 48-byte record");

// Rectangles textured with the grid of the current length unit (one texture repeat per grid
// step, texture on unit 1).
class PlaneRenderObject : public RenderObjectProperties {
public:
    PlaneRenderObject() = default;
    PlaneRenderObject(const PlaneRenderObject&) = delete;
    PlaneRenderObject& operator=(const PlaneRenderObject&) = delete;

    void addPolygon(const PlaneQuad& quad);
    void addPolygons(const std::vector<PlaneQuad>& quads);
    // Empties the quads and the triangle count (GL objects stay).
    void clear();
    // Re-triangulates and re-uploads every quad; makes the grid texture on first use.
    void rebuild();
    void draw();

    const std::vector<PlaneQuad>& quads() const { return m_quads; }
    int triangleCount() const { return m_triangleCount; }
    const Texture2D& gridTexture() const { return m_gridTexture; }
    const ArrayBuffer& vertexBuffer() const { return m_vertexBuffer; }

private:
    std::vector<PlaneQuad> m_quads;
    ArrayBuffer m_vertexBuffer;
    VertexArrayObject m_vertexArray;
    int m_triangleCount = 0;
    Texture2D m_gridTexture{GL_TEXTURE1};
};

// The grid texels, N x N with N = 75 subdivisions + 1: 0 background, 128 on the 3-texel minor
// lines at 75 j (j = 1 .. subdivisions - 1), 255 on the 7-texel border.
std::vector<std::uint8_t> gridTexels(int subdivisions);

}  // namespace Xol
