#include "RenderObjects/PrimitiveRenderObjects.h"

#include "Geometry/Triangulator.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/GLFunctions.h"
#include "Utils/ColorConversion.h"
#include "Utils/UnitConverter.h"
#include "Utils/Units.h"
#include "Utils/LogStream.h"

#include <QOpenGLFunctions_4_3_Core>

#include <cstddef>
#include <cstring>
#include <iostream>

namespace Xol {

// ---------------------------------------------------------------------------------------------
// Lines and markers

void PrimitiveRenderObject::upload()
{
    if (m_vertices.empty())
        return;
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        const Vec4uc c = id_to_pick_color(int(i / std::size_t(m_verticesPerPrimitive)));
        m_vertices[i].pickColor = {c[0], c[1], c[2], c[3]};
    }
    GLContextMap::instance().makeCurrent();
    auto* f = glFunctions("PrimitiveRenderObject::upload");
    if (!f)
        return;
    m_vertexBuffer.destroy();
    m_vertexBuffer.bind();
    f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(RenderVertex) * m_vertices.size()), m_vertices.data(),
                    GL_STATIC_DRAW);
    m_vertexBuffer.release();

    m_vertexArray.destroy();
    m_vertexArray.bind();
    m_vertexBuffer.bind();
    const GLsizei stride = sizeof(RenderVertex);
    for (GLuint i = 0; i < 4; ++i)
        f->glEnableVertexAttribArray(i);
    f->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(RenderVertex, position)));
    f->glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(RenderVertex, color)));
    f->glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(RenderVertex, size)));
    f->glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                             reinterpret_cast<const void*>(offsetof(RenderVertex, pickColor)));
    m_vertexBuffer.release();
    m_vertexArray.release();
}

void PrimitiveRenderObject::draw()
{
    if (m_vertices.empty() || !m_vertexArray.isCreated())
        return;
    auto* f = glFunctions("PrimitiveRenderObject::draw");
    if (!f)
        return;
    m_vertexArray.bind();
    f->glDrawArrays(m_primitive, 0, GLsizei(m_vertices.size()));
    m_vertexArray.release();
}

template <class Write>
void PrimitiveRenderObject::updateInPlace(std::size_t count, Write write)
{
    if (m_vertices.empty())
        return;
    if (count != m_vertices.size()) {
        LOG_DEBUG_STREAM("Size mismatch: " << m_vertices.size() << " vs " << count << std::endl);
        return;
    }
    GLContextMap::instance().makeCurrent();
    if (!m_vertexBuffer.isCreated())
        return;
    auto* f = glFunctions("PrimitiveRenderObject in-place update");
    if (!f)
        return;
    m_vertexBuffer.bind();
    auto* mapped = static_cast<std::uint8_t*>(f->glMapBuffer(GL_ARRAY_BUFFER, GL_READ_WRITE));
    if (!mapped) {
        LOG_ERROR_STREAM("ERROR: Unable to map buffer" << std::endl);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            write(i, mapped + sizeof(RenderVertex) * i);
        if (f->glUnmapBuffer(GL_ARRAY_BUFFER) == GL_FALSE)
            LOG_WARNING_STREAM("WARNING: Unable to unmap buffer" << std::endl);
    }
    m_vertexBuffer.release();
}

void PrimitiveRenderObject::updateColors(const std::vector<Vec4f>& colors)
{
    updateInPlace(colors.size(), [&](std::size_t i, std::uint8_t* record) {
        m_vertices[i].color = colors[i];
        std::memcpy(record + offsetof(RenderVertex, color), colors[i].data(), sizeof(Vec4f));
    });
}

void PrimitiveRenderObject::updatePositions(const std::vector<Vec3f>& positions)
{
    updateInPlace(positions.size(), [&](std::size_t i, std::uint8_t* record) {
        m_vertices[i].position = positions[i];
        std::memcpy(record + offsetof(RenderVertex, position), positions[i].data(), sizeof(Vec3f));
    });
}

void LineRenderObject::addLines(const std::vector<RenderVertex>& vertices)
{
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    upload();
}

void VertexRenderObject::addVertex(const RenderVertex& vertex)
{
    m_vertices.push_back(vertex);
    upload();
}

void VertexRenderObject::addVertices(const std::vector<RenderVertex>& vertices)
{
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    upload();
}

// ---------------------------------------------------------------------------------------------
// Planes

std::array<Vec3d, 4> PlaneQuad::corners() const
{
    const Vec2d& lo = frame.local_bb_min();
    const Vec2d& hi = frame.local_bb_max();
    const Vec2d uv[4] = {Vec2d(lo[0], lo[1]), Vec2d(hi[0], lo[1]), Vec2d(hi[0], hi[1]), Vec2d(lo[0], hi[1])};
    std::array<Vec3d, 4> result;
    for (int k = 0; k < 4; ++k)
        result[std::size_t(k)] = frame.origin() + frame.x_axis() * uv[k][0] + frame.y_axis() * uv[k][1];
    return result;
}

std::vector<std::uint8_t> gridTexels(int subdivisions)
{
    const int n = 75 * subdivisions + 1;
    std::vector<std::uint8_t> texels(std::size_t(n) * std::size_t(n), 0);
    auto set = [&](int x, int y, std::uint8_t v) {
        std::uint8_t& t = texels[std::size_t(y) * std::size_t(n) + std::size_t(x)];
        t = std::max(t, v);
    };
    for (int j = 1; j < subdivisions; ++j)
        for (int line = 75 * j - 1; line <= 75 * j + 1; ++line)
            for (int k = 0; k < n; ++k) {
                set(line, k, 128);
                set(k, line, 128);
            }
    for (int line = 0; line < 7; ++line)
        for (int k = 0; k < n; ++k) {
            set(line, k, 255);
            set(k, line, 255);
            set(n - 1 - line, k, 255);
            set(k, n - 1 - line, 255);
        }
    return texels;
}

void PlaneRenderObject::addPolygon(const PlaneQuad& quad)
{
    m_quads.push_back(quad);
    rebuild();
}

void PlaneRenderObject::addPolygons(const std::vector<PlaneQuad>& quads)
{
    m_quads.insert(m_quads.end(), quads.begin(), quads.end());
    rebuild();
}

void PlaneRenderObject::clear()
{
    m_quads.clear();
    m_triangleCount = 0;
}

void PlaneRenderObject::rebuild()
{
    GLContextMap::instance().makeCurrent();
    auto* f = glFunctions("PlaneRenderObject::rebuild");
    if (!f)
        return;
    const Units::GridScale grid = UnitConverter::instance()->grid_scale();
    const double step = grid.step > 0.0 ? grid.step : 1.0;

    if (m_gridTexture.name() == 0) {
        const int n = 75 * grid.subdivisions + 1;
        const std::vector<std::uint8_t> texels = gridTexels(grid.subdivisions);
        f->glGenTextures(1, &m_gridTexture.name());
        m_gridTexture.bind();
        m_gridTexture.setParameter(GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        m_gridTexture.setParameter(GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        m_gridTexture.setParameter(GL_TEXTURE_WRAP_S, GL_REPEAT);
        m_gridTexture.setParameter(GL_TEXTURE_WRAP_T, GL_REPEAT);
        m_gridTexture.setParameter(GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        m_gridTexture.setParameter(GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, n, n, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
        f->glGenerateMipmap(GL_TEXTURE_2D);
        m_gridTexture.release();
    }

    m_vertexArray.destroy();
    m_triangleCount = 0;
    std::vector<PlaneVertex> records;
    for (const PlaneQuad& quad : m_quads) {
        const std::array<Vec3d, 4> corners = quad.corners();
        std::vector<Vec3f> outline;
        for (const Vec3d& c : corners)
            outline.emplace_back(float(c[0]), float(c[1]), float(c[2]));
        const Triangulator triangulator(outline);
        if (triangulator.status() < 0)
            continue;
        m_triangleCount += triangulator.triangle_count();
        const Vec3d& n = quad.frame.normal();
        const Vec3f normal{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
        for (int index : triangulator.indices()) {
            const Vec3d& corner = corners[std::size_t(index)];
            const Vec2d local = quad.frame.to_local(corner);
            PlaneVertex record;
            record.position = Vec3f(float(corner[0]), float(corner[1]), float(corner[2]));
            record.color = quad.color;
            record.texCoord = Vec2f(float(local[0] / step), float(local[1] / step));
            record.normal = normal;
            records.push_back(record);
        }
    }
    if (records.empty())
        return;
    m_vertexBuffer.destroy();
    m_vertexBuffer.bind();
    f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(PlaneVertex) * records.size()), records.data(), GL_STATIC_DRAW);
    m_vertexBuffer.release();
    m_vertexArray.bind();
    m_vertexBuffer.bind();
    const GLsizei stride = sizeof(PlaneVertex);
    for (GLuint i = 0; i < 4; ++i)
        f->glEnableVertexAttribArray(i);
    f->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(PlaneVertex, position)));
    f->glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(PlaneVertex, color)));
    f->glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(PlaneVertex, texCoord)));
    f->glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(PlaneVertex, normal)));
    m_vertexBuffer.release();
    m_vertexArray.release();
}

void PlaneRenderObject::draw()
{
    if (!m_vertexArray.isCreated() || m_triangleCount <= 0)
        return;
    auto* f = glFunctions("PlaneRenderObject::draw");
    if (!f)
        return;
    m_vertexArray.bind();
    m_gridTexture.bind();
    f->glDrawArrays(GL_TRIANGLES, 0, 3 * m_triangleCount);
    m_vertexArray.release();
}

}  // namespace Xol
