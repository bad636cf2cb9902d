/*
 * Turns a string into a mipmapped RGBA texture and draws it as a quad whose size and pose are
 * worked out from the camera. setText runs rasterize, textureBytes and the upload in turn, and the
 * image size recorded on the way feeds aspect() and screenScale. DrawText first lets the label
 * rewrite its model matrix through updatePlacement, then hands that matrix to the shader and
 * draws. The uniforms go to the program in use, so DrawText belongs between Bind and Release.
 */
#include "OpenGL/TextRenderObject.h"

#include "OpenGL/GLContextMap.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/GLTexture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

#ifndef GL_TEXTURE_MAX_ANISOTROPY
#define GL_TEXTURE_MAX_ANISOTROPY 0x84FE
#endif

namespace Xol {

namespace {

// A zero vector comes back unchanged instead of as NaNs, so a line with equal end points gives
// zero axes and a quad without area.
Vec3f normalized(const Vec3f& v)
{
    const float n = v.norm();
    return n > 0.0f ? v / n : v;
}

}  // namespace

void TextRenderObject::createTexture()
{
    m_textureHandle = m_layers.addLayer(GL_TEXTURE0, 0);
}

QImage TextRenderObject::rasterize(const QString& text, const QString& family, int pointSize, int weight,
                                   const QColor& color)
{
    const QFont font(family, pointSize, weight, false);
    // The margin gives even a zero-sized bounding rectangle a 16 x 16 image. The text origin is
    // moved 4 pixels further: a box with left 1 and width 100 gives rect.left() = -7, a 116-pixel
    // image and the origin at 11, so the box covers columns 12 to 111 and the 2-pixel outline
    // still fits on the right.
    const QRect rect = QFontMetrics(font).boundingRect(text).adjusted(-8, -8, 8, 8);
    QImage image(rect.size(), QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 0, 0));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(QColor(0, 0, 0, color.alpha()));
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            if (dx != 0 || dy != 0) painter.drawText(dx - rect.left() + 4, dy - rect.top() + 4, text);
    // The coloured text goes last, as the 24 shifted black copies would otherwise cover it.
    painter.setPen(color);
    painter.drawText(4 - rect.left(), 4 - rect.top(), text);
    painter.end();
    return image;
}

std::vector<std::uint8_t> TextRenderObject::textureBytes(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<std::uint8_t> bytes(std::size_t(w) * std::size_t(h) * 4);
    for (int row = 0; row < h; ++row) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(h - 1 - row));
        std::uint8_t* out = bytes.data() + std::size_t(row) * std::size_t(w) * 4;
        for (int x = 0; x < w; ++x) {
            out[4 * x + 0] = std::uint8_t(qRed(line[x]));
            out[4 * x + 1] = std::uint8_t(qGreen(line[x]));
            out[4 * x + 2] = std::uint8_t(qBlue(line[x]));
            out[4 * x + 3] = std::uint8_t(qAlpha(line[x]));
        }
    }
    return bytes;
}

void TextRenderObject::setText(const QString& text, const QColor& color, const QString& family, int, int pointSize,
                               int weight)
{
    m_text = text;
    renderText(text, family, pointSize, weight, color);
}

void TextRenderObject::renderText(const QString& text, const QString& family, int pointSize, int weight,
                                  const QColor& color)
{
    GLContextMap::instance().makeCurrent();
    const QImage image = rasterize(text, family, pointSize, weight, color);
    // Stored before the early returns, so aspect() follows the newest text even when no layer
    // exists yet.
    m_textureWidth = image.width();
    m_textureHeight = image.height();
    const std::vector<std::uint8_t> bytes = textureBytes(image);
    if (m_textureHandle < 0 || m_textureHandle >= m_layers.layerCount()) return;
    auto* f = glFunctions("TextRenderObject::renderText");
    if (!f) return;
    const std::shared_ptr<Texture2D>& texture = m_layers.layer(m_textureHandle).texture;
    texture->setUnit(GL_TEXTURE0);
    f->glActiveTexture(GL_TEXTURE0);
    texture->bind();
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_textureWidth, m_textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    bytes.data());
    f->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, 8.0f);
    // The anisotropy parameter is an extension on some drivers; an unknown name is not an error
    // worth keeping.
    while (f->glGetError() != GL_NO_ERROR) {
    }
    texture->setParameter(GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    texture->setParameter(GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    texture->setParameter(GL_TEXTURE_WRAP_S, GL_REPEAT);
    texture->setParameter(GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The minification filter reads the mipmap levels, so they are rebuilt after each upload; the
    // smaller levels would otherwise not match the new text.
    f->glGenerateMipmap(GL_TEXTURE_2D);
    texture->release();
}

// Finds the NDC depth of the point at this depth on the view axis, un-projects a point at that
// depth and height y, and measures the distance between the two in eye space. A 40-pixel texture
// in a 1000-pixel view gives y = 0.02, which is 10 pixels, half of a quad 20 pixels tall. With a
// perspective half-angle tangent of 0.5 and depth 10 the result is 0.1.
float TextRenderObject::screenScale(float depth, const ViewState& vs) const
{
    const GLMatrix4f& p = vs.m_projection;  // column-major: (r, c) at 4c + r
    const float y = float(m_textureHeight) / (2.0f * float(std::max(vs.m_height, 1)));
    const float zEye = -depth;
    const float denominator = p[4 * 2 + 3] * zEye + p[4 * 3 + 3];
    const float z = denominator != 0.0f ? (p[4 * 2 + 2] * zEye + p[4 * 3 + 2]) / denominator : 0.0f;
    const Vec3f e = vs.m_invProjection.transform_point(Vec3f(0.0f, y, z));
    return (e - Vec3f(0.0f, 0.0f, zEye)).norm();
}

void TextRenderObject::draw(ScreenQuad& quad)
{
    if (m_hidden || m_textureHandle < 0 || m_textureHandle >= m_layers.layerCount()) return;
    const std::shared_ptr<Texture2D>& texture = m_layers.layer(m_textureHandle).texture;
    texture->bind();
    quad.draw();
    texture->release();
}

// The quad spans -1 to 1, so l is half the label's height: a 200 x 50 texture with l = 0.1 becomes
// 0.8 wide and 0.2 high.
void TextRenderObject::setPlacement(const Vec3f& x, const Vec3f& y, const Vec3f& z, const Vec3f& p, float l)
{
    const float a = aspect();
    Matrix4x4& m = m_properties.m_modelMatrix;
    for (int r = 0; r < 3; ++r) {
        m(r, 0) = double(x[r]) * double(a * l);
        m(r, 1) = double(y[r]) * double(l);
        m(r, 2) = double(z[r]);
        m(r, 3) = double(p[r]);
    }
    m(3, 0) = m(3, 1) = m(3, 2) = 0.0;
    m(3, 3) = 1.0;
}

LineAlignedTextRenderObject::LineAlignedTextRenderObject(const Vec3f& start, const Vec3f& end, bool fixedSide,
                                                         double offset)
    : m_start(start), m_end(end), m_fixedSide(fixedSide), m_offset(float(offset))
{
}

void LineAlignedTextRenderObject::updatePlacement(const ViewState& vs)
{
    const Vec3f c = (m_start + m_end) * 0.5f;
    const float depth = std::max((c - vs.m_eyePosition) | vs.m_viewDirection, vs.m_near);
    const float l = screenScale(depth, vs);
    Vec3f d = normalized(m_end - m_start);
    bool flipped = false;
    // A line running to the left on screen is reversed so that the text reads from left to right.
    if ((d | vs.m_rightAxis) < 0.0f) {
        d = -d;
        flipped = true;
    }
    const Vec3f v = normalized(vs.m_eyePosition - c);
    // The operand order matters: with d to the right and v towards the eye, v % d points up and d
    // % u back at the eye. Looking straight along the line makes the product zero and the quad
    // collapses.
    const Vec3f u = normalized(v % d);
    const Vec3f w = normalized(d % u);
    // Reversing d also reverses u. The sign undoes this, keeping the label on the same side of the
    // line itself, unless m_fixedSide asks for the side that is up for the reader.
    const float s = (!m_fixedSide && flipped) ? -1.0f : 1.0f;
    // The offset counts half label heights, so the gap stays constant on screen: 1.5 leaves half
    // of one between line and quad.
    const Vec3f p = c + u * (s * m_offset * l);
    setPlacement(d, u, w, p, l);
}

LinePlaneAlignedTextRenderObject::LinePlaneAlignedTextRenderObject(const Vec3f& planePoint, const Vec3f& planeNormal,
                                                                   const Vec3f& start, const Vec3f& end,
                                                                   bool fixedSide, float offset, bool flipToRead)
    : m_planePoint(planePoint),
      m_planeNormal(planeNormal),
      m_start(start),
      m_end(end),
      m_fixedSide(fixedSide),
      m_offset(offset),
      m_flipToRead(flipToRead)
{
}

void LinePlaneAlignedTextRenderObject::updatePlacement(const ViewState& vs)
{
    const Vec3f mid = (m_start + m_end) * 0.5f;
    // Drops the midpoint onto the plane, which needs a unit m_planeNormal unless the midpoint
    // already lies there.
    const Vec3f c = mid - m_planeNormal * ((mid - m_planePoint) | m_planeNormal);
    const float depth = std::max((c - vs.m_eyePosition) | vs.m_viewDirection, vs.m_near);
    const float l = screenScale(depth, vs);
    const float length = (m_end - m_start).norm();
    Vec3f d = normalized(m_end - m_start);
    bool flipped = false;
    if ((d | vs.m_rightAxis) < 0.0f && m_flipToRead) {
        d = -d;
        flipped = true;
    }
    Vec3f n = m_planeNormal;
    // The normal is turned to the viewer's side, so the text is not seen mirrored from behind the
    // plane.
    if (((c - vs.m_eyePosition) | n) > 0.0f) n = -n;
    n = normalized(n);
    const Vec3f u = normalized(n % d);
    // The part of d that lies in the plane, so a line tilted against the plane still gets a flat
    // label.
    const Vec3f w = normalized(u % n);
    const float s = (!m_fixedSide && flipped) ? -1.0f : 1.0f;
    const Vec3f p = c + u * (s * m_offset * l);
    setPlacement(w, u, n, p, l);
    // Decided anew on each call, so zooming in brings the label back. With aspect 4 and l = 0.1
    // the label is 0.8 wide: a line of length 1 shows it (0.9), one of 0.8 hides it (0.72).
    m_hidden = 0.9f * length < 2.0f * aspect() * l;
}

void TextRenderer::Initialize()
{
    LoadShaders();
    m_quad.create(true, Vec2f(-1.0f, -1.0f), Vec2f(1.0f, 1.0f));
}

void TextRenderer::LoadShaders()
{
    m_program = loadProgramFromFiles(QStringLiteral("PostProcess"), QStringLiteral("text"));
    if (!m_program) return;
    m_program->use();
    m_program->bindAttribLocation(0, "Vertex");
    m_program->bindFragDataLocation(0, "FragColor");
    m_program->release();
}

void TextRenderer::Bind()
{
    if (!m_program) return;
    m_program->use();
    m_program->set_uniform_int("Texture", 0);
}

void TextRenderer::DrawText(const std::shared_ptr<TextRenderObject>& object, const ViewState& vs)
{
    if (!object || !m_program) return;
    // Must come before the uniforms and draw, as it may change both the model matrix and m_hidden.
    object->updatePlacement(vs);
    // Receives only view and projection; the model matrix is passed separately below.
    m_program->set_uniform_mat4("ModelViewProjection", vs.m_viewProjection);
    m_program->set_uniform_mat4("ModelMatrix", GLMatrix4f(object->m_properties.m_modelMatrix));
    m_program->set_uniform_vec4("BaseColor", object->m_properties.m_baseColor);
    object->draw(m_quad);
    object->finishDraw();
}

void TextRenderer::Release()
{
    if (auto* f = glFunctions("TextRenderer::Release")) f->glUseProgram(0);
}

}  // namespace Xol
