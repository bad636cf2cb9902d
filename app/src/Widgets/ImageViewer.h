#pragma once
// The 2-D viewer: one image with semi-transparent mask layers over it and an optional layer of
// image points. In View mode the mouse pans, zooms, turns by quarter turns and resets the
// view; in Pick mode the pick-mode type chooses "Paint" (a round brush into the current mask
// layer; Shift paints 1, otherwise 0), "Lasso Selection" (a polygon clicked on the screen,
// closed by a double click and filled into the current mask layer) or "Point Pick" (reports
// the image pixel under a click). The lasso outline is kept by ScreenLasso.
//
// Coordinates: widget pixels (y up) map to view coordinates through W, view coordinates to
// image pixels (x right, y down from the top left) through H; V zooms, pans and turns the
// image in view coordinates, P projects the view. R maps image pixels to the view of the
// reset view. Mask layers hold image row y (from the top) in framebuffer row y.

#include "Geometry/Matrix4x4.h"
#include "Geometry/Polygon3D.h"
#include "OpenGL/GLBuffers.h"
#include "OpenGL/GLFramebuffer.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/GLTexture.h"
#include "Utils/VectorTypes.h"
#include "Widgets/ViewerBase.h"

#include <QImage>
#include <QMetaType>
#include <QPoint>

#include <array>
#include <memory>
#include <vector>

namespace Xol {

// A 3 x 3 homogeneous mapping of the plane, row-major.
struct ImageMapping
{
    std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};

    static ImageMapping scale(double sx, double sy);
    static ImageMapping translation(double tx, double ty);
    // Counter-clockwise by `degrees` about the origin.
    static ImageMapping rotation(double degrees);
    ImageMapping operator*(const ImageMapping& b) const;
    ImageMapping inverted() const;
    // The mapped point, divided by its third component.
    Vec2d apply(double x, double y) const;
    Vec2d apply(const Vec2d& p) const { return apply(p[0], p[1]); }
};

class ScreenLasso : public QObject
{
    Q_OBJECT
public:
    ScreenLasso();
    ~ScreenLasso() override;

    // Appends (x, y, 0) and grows the bounding box.
    void addPoint(const QPoint& point);
    // Replace one point (z 0 for the first form) and recompute the bounding box.
    void setPoint(size_t index, const QPoint& point);
    void setPoint(size_t index, const Vec3f& point);
    // Stores the size; the projection becomes the orthographic one of (0, width, 0, height).
    void setViewport(int width, int height);
    // The closed outline as a line strip (the first point again at the end).
    void draw();
    bool loadProgram();
    void clear();

    const Polygon3D& polygon() const { return m_polygon; }
    Polygon3D& polygon() { return m_polygon; }

private:
    std::shared_ptr<GLSL::Program> m_program;
    ArrayBuffer m_buffer;
    VertexArrayObject m_vertexArray;
    Polygon3D m_polygon;
    GLMatrix4f m_projection;
    int m_width = 0;
    int m_height = 0;
};

class ImageViewer : public ViewerBase
{
    Q_OBJECT
public:
    // One overlay: a texture at image size with its framebuffer, drawn in `color`.
    struct MaskLayer
    {
        Texture2D texture{GL_TEXTURE1};
        FBO fbo;
        bool visible = true;
        Vec3f color{1.0f, 0.0f, 0.0f};
    };

    explicit ImageViewer(QOpenGLWidget* widget = nullptr, int imageId = -1);
    ~ImageViewer() override;

    void setMouseMode(const MouseMode& mode) override;
    void initialize() override;
    void resize(int width, int height) override;
    void paint() override;
    void mousePress(QMouseEvent* event) override;
    void mouseMove(QMouseEvent* event) override;
    void mouseRelease(QMouseEvent* event) override;
    void wheel(QWheelEvent* event) override;
    void mouseDoubleClick(QMouseEvent* event) override;
    bool keyPress(QKeyEvent* event) override;

    // Shows an image (converted to RGBA bytes, rows flipped for OpenGL); a new size resets the
    // view. A null image only resets the size.
    void setImage(const QImage& image);

    // Layers and points are set up by the code that uses the viewer. A new layer has the
    // current image size and is cleared to 0; its index is returned.
    int addMaskLayer(const Vec3f& color, bool visible = true);
    void setCurrentLayer(unsigned int index) { m_currentLayer = index; }
    // The layer's red channel, rows from the top of the image (255 where painted with 1).
    QImage maskImage(int index);
    // Points in image pixels with their colours.
    void setImagePoints(const std::vector<Vec2f>& points, const std::vector<Vec3f>& colors);
    void setToneMapping(bool on, int showCurve = 0);

    // The image point under a widget pixel (y down from the top).
    Vec2d imagePointAt(const QPoint& widgetPixel) const;
    // The view mappings (see the header comment).
    const ImageMapping& viewToImage() const { return m_H; }
    const ImageMapping& widgetToView() const { return m_W; }
    const GLMatrix4f& viewMatrix() const { return m_V; }
    const GLMatrix4f& projection() const { return m_P; }
    int brushRadius() const { return m_brushRadius; }
    int quarterTurns() const { return m_quarterTurns; }
    int imageWidth() const { return m_imageWidth; }
    int imageHeight() const { return m_imageHeight; }
    double blendAlpha() const { return m_blendAlpha; }
    ScreenLasso& lasso() { return *mp_lasso; }
    int maskLayerCount() const { return int(m_layers.size()); }

    // Zoom about the widget centre, pan in view units, quarter turns; the view reset.
    void zoom(double factor);
    void pan(double a, double b);
    void quarterTurn(int k);
    void resetView();

public slots:
    void setBlendAlpha(int _alpha);
    void setBlendColor(Vec3f color);
    void enableBlending(bool _enable);
    void clearImage();

signals:
    void signalPointPicked(Vec2f _point, int _id);
    void signalPointMoved(Vec2f _point, int _id);
    void signalLassoClosed();

protected slots:
    void slotChangeLassoSelection();

private:
    void loadPrograms();
    void makeCurrent();
    void repaint();
    bool pickModeIs(const char* text) const;
    // Image point i to the position at which it is drawn into a mask layer with P V.
    Vec2d paintingPosition(const Vec2d& imagePoint) const;
    void brushStroke();
    void drawIntoCurrentLayer(const std::function<void()>& draw);
    GLMatrix4f projectionView() const;
    std::shared_ptr<GLSL::Program> program(const char* name) const;

    bool m_roundBrush = true;
    double m_blendAlpha = 0.4;
    bool m_blending = true;
    ImageMapping m_H;
    GLMatrix4f m_V;
    ImageMapping m_W;
    GLMatrix4f m_P;
    ImageMapping m_R;
    int m_brushRadius = 50;
    int m_imageWidth = -1;
    int m_imageHeight = -1;
    ArrayBuffer m_imageQuad;
    VertexArrayObject m_imageQuadArray;
    ArrayBuffer m_brushQuad;
    VertexArrayObject m_brushQuadArray;
    ArrayBuffer m_triangle;
    VertexArrayObject m_triangleArray;
    std::vector<std::pair<const char*, std::shared_ptr<GLSL::Program>>> m_programs;
    Texture2D m_imageTexture{GL_TEXTURE0};
    std::vector<std::unique_ptr<MaskLayer>> m_layers;
    QPoint m_lastPosition;
    Vec2f m_cursor{-1.0f, -1.0f};
    ArrayBuffer m_pointBuffer;
    VertexArrayObject m_pointArray;
    int m_pointCount = 0;
    int m_imageId = -1;
    unsigned int m_currentLayer = 0;
    int m_quarterTurns = 0;
    bool m_paintValue = false;
    bool m_toneMapping = false;
    int m_showCurve = 0;
    std::shared_ptr<ScreenLasso> mp_lasso;
    bool m_initialized = false;
};

}  // namespace Xol

Q_DECLARE_METATYPE(Xol::ImageViewer*)
