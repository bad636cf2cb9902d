#pragma once
// Labels in the 3-D view: a line of text rendered once with Qt's painter into an RGBA
// texture and drawn as a textured quad placed by its model matrix. Two kinds place the quad
// along a 3-D line every frame at a constant height on screen: LineAlignedTextRenderObject
// turns it towards the camera, LinePlaneAlignedTextRenderObject keeps it inside a plane.
// TextRenderer owns the program "text" and the quad all labels share.
//
// Order of use: construct, createTexture (with a current context), setText; then per frame
// TextRenderer::Bind, DrawText for every label, Release.

#include "Geometry/ViewState.h"
#include "OpenGL/FBOLayers.h"
#include "OpenGL/GLMatrix.h"
#include "OpenGL/ScreenSpaceRenderer.h"
#include "Utils/VectorTypes.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace Xol {

namespace GLSL {
class Program;
}

class RenderObject
{
public:
    virtual ~RenderObject() = default;
    virtual void createTexture() = 0;
    virtual void updatePlacement(const ViewState& viewState) = 0;
    virtual void draw(ScreenQuad& quad) = 0;
    virtual void finishDraw() = 0;
};

class TextRenderObject : public RenderObject
{
public:
    TextRenderObject() = default;

    // Adds the text layer (GL_TEXTURE0) to the layers.
    void createTexture() override;
    void updatePlacement(const ViewState&) override {}
    // Draws the quad with the text texture; nothing while hidden.
    void draw(ScreenQuad& quad) override;
    void finishDraw() override {}

    // Stores the text and rasterises it (the size hint has no effect: the texture takes the
    // size of the text image).
    void setText(const QString& text, const QColor& color, const QString& family, int sizeHint, int pointSize,
                 int weight);
    // Rasterises the text and uploads it into the text layer, making the calling thread's
    // registered context current first.
    void renderText(const QString& text, const QString& family, int pointSize, int weight, const QColor& color);
    // The world length covering half the quad's height when the quad is half the texture's
    // height in pixels on screen, at eye depth `depth`.
    float screenScale(float depth, const ViewState& viewState) const;

    // The text as an image: the text's bounding rectangle grown by 8 pixels on every side,
    // transparent, with a black 5 x 5 outline (the text colour's alpha) under the text.
    static QImage rasterize(const QString& text, const QString& family, int pointSize, int weight,
                            const QColor& color);
    // 4 bytes per pixel (red, green, blue, alpha), rows from the image's bottom up.
    static std::vector<std::uint8_t> textureBytes(const QImage& image);

    RenderObjectProperties m_properties;
    bool m_hidden = false;
    QString m_text;
    int m_textureHandle = -1;
    FBOLayers m_layers;
    int m_textureWidth = 512;
    int m_textureHeight = 512;

protected:
    // Model matrix with the columns (x, 0), (y, 0), (z, 0), (p, 1), the first two scaled by
    // aspect x l and l.
    void setPlacement(const Vec3f& x, const Vec3f& y, const Vec3f& z, const Vec3f& p, float l);
    float aspect() const { return m_textureHeight > 0 ? float(m_textureWidth) / float(m_textureHeight) : 1.0f; }
};

class LineAlignedTextRenderObject : public TextRenderObject
{
public:
    LineAlignedTextRenderObject(const Vec3f& start, const Vec3f& end, bool fixedSide, double offset);
    void updatePlacement(const ViewState& viewState) override;

    Vec3f m_start;
    Vec3f m_end;
    bool m_fixedSide = true;
    float m_offset = 0.0f;
};

class LinePlaneAlignedTextRenderObject : public TextRenderObject
{
public:
    LinePlaneAlignedTextRenderObject(const Vec3f& planePoint, const Vec3f& planeNormal, const Vec3f& start,
                                     const Vec3f& end, bool fixedSide, float offset, bool flipToRead);
    // Also hides the label while it is wider than 90 % of its line.
    void updatePlacement(const ViewState& viewState) override;

    Vec3f m_planePoint;
    Vec3f m_planeNormal;
    Vec3f m_start;
    Vec3f m_end;
    bool m_fixedSide = true;
    float m_offset = 0.0f;
    bool m_flipToRead = true;
};

class TextRenderer
{
public:
    void Initialize();
    void LoadShaders();
    void Bind();
    void DrawText(const std::shared_ptr<TextRenderObject>& object, const ViewState& viewState);
    void Release();

    std::shared_ptr<GLSL::Program> m_program;
    ScreenQuad m_quad;
};

}  // namespace Xol
