#pragma once
// The orientation cube of the 3-D viewer: a translucent cube turning with the camera, four
// side buttons, two turn buttons shown in plan views and a home button, drawn at twice their
// size into an offscreen target and composited into the viewer's lower right corner. Clicks
// (on the pick images rendered with the viewer's pick buffer) ask for camera flights to
// axis-aligned poses or for a view of everything; the panel itself moves no camera.
//
// The GL-free rules (snapping, quarter turns, side-button colours, the click table) are free
// functions, testable without a context.

#include "Geometry/Matrix4x4.h"
#include "Geometry/MeshTypes.h"
#include "Geometry/GLCamera.h"
#include "OpenGL/FBOLayers.h"
#include "OpenGL/GLFramebuffer.h"
#include "Geometry/ViewState.h"
#include "Utils/VectorTypes.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>

namespace Xol {

class LineRenderObject;
class LineRenderer;
class MeshRenderObject;
class MeshRenderer;
class ObjectPrimitiveColorPicking;
class ScreenQuad;
namespace GLSL {
class Program;
}

// Unit vectors along a face normal, an edge diagonal or a corner diagonal of the cube snap to
// their integer direction; anything else gives false and (0, 0, 0).
bool snapToCubeDirection(const Vec3d& v, Vec3i& out);
// Column-major 4 x 4 integer rotation by sign x 90 degrees about the axis of the last non-zero
// component of `axis` (z before y before x).
using ViewCubeIntMatrix = std::array<int, 16>;
ViewCubeIntMatrix quarterTurnMatrix(const Vec3i& axis, int sign);
Vec3i viewCubeTurn(const ViewCubeIntMatrix& q, const Vec3i& v);
// The one of +x, -x, +y, -y (first on a tie) at the smallest angle to r.
Vec3i nearestHorizontalAxis(const Vec3d& r);

// The panel's view read back from the cube's model matrix: D the snapped third row (towards
// the camera), R the snapped first row (screen right), first the unsnapped first row.
struct ViewCubeView
{
    Vec3i d{0, 0, 0}, r{0, 0, 0};
    bool dSnaps = false, rSnaps = false;
    Vec3d first{1, 0, 0};

    explicit ViewCubeView(const Matrix4x4& model);
    bool topOrBottom() const;
    // Whether the side buttons are shown; their colours (buttons 1 to 4) when they are.
    bool sideButtons(std::array<Vec4f, 4>* colors) const;
};

// What a click on an object (and, on the cube, the face direction of its triangle) asks for.
struct ViewCubeRequest
{
    enum Kind { None, FlyToPose, ViewAll } kind = None;
    Vec3d direction{0, 0, 0};
    Vec3d right{0, 0, 0};
};
ViewCubeRequest viewCubeClick(int objectId, const Vec3i& faceDirection, const ViewCubeView& view);

class ViewCubePanel : public QObject
{
    Q_OBJECT
public:
    ViewCubePanel();
    ~ViewCubePanel() override;

    // Builds meshes, render objects, programs and targets (the viewer's context current);
    // enabled and initialised afterwards, without a pixel size until setFromSetting.
    void initializeGL();
    // "Small" 100, "Normal" 160, "Large" 220 pixels high, "Deactivated" hides; other texts are
    // reported and change nothing but enabling.
    void setFromSetting(const QString& setting);
    void setPanelHeight(int height);
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool isInitialized() const { return m_initialized; }
    int panelWidth() const { return m_width; }
    int panelHeight() const { return m_height; }

    // Draws the panel into the lower right corner of the target (viewport of the viewer record).
    void draw(FBO& target, const std::shared_ptr<MeshRenderer>& meshes, const std::shared_ptr<LineRenderer>& lines,
              const ViewState& viewer);
    // Renders the pick images and stores the viewer-to-panel mapping.
    void renderPickIds(const std::shared_ptr<MeshRenderer>& meshes, const ViewState& viewer);
    // Picks under the viewer position (fractions, y downwards), updates the hover colours;
    // whether the position lies inside the panel.
    bool containsPoint(float x, float y);
    // Acts on the last pick: at most one signal.
    void handleClick();

    // For tests: the ids of the last pick, the cube's model matrix, the home button's colour.
    int pickedObject() const;
    int pickedPrimitive() const;
    const Matrix4x4& cubeModel() const;
    Vec4f homeColor() const;
    Vec4f turnColor(int index) const;
    // The panel's own rotation, as the viewer's view rotation sets it.
    void applyViewRotation(const ViewState& viewer);

signals:
    void flyToPose(Xol::Vec3d _direction, Xol::Vec3d _right);
    void viewAll();

private:
    struct Button
    {
        std::shared_ptr<TriMeshd> mesh;
        std::shared_ptr<MeshRenderObject> object;
        std::shared_ptr<LineRenderObject> outline;
    };
    void buildCubeMesh();
    void buildAxisTriad();
    void addBoundaryOutline(Button& button);
    bool updateSideButtons();

    bool m_enabled = false;
    bool m_initialized = false;
    int m_supersampling = 2;
    int m_width = 0;
    int m_height = 0;
    float m_aspect = 1.0f;
    std::shared_ptr<TriMeshd> mp_cube;
    std::shared_ptr<MeshRenderObject> mp_cubeFaces;
    std::shared_ptr<LineRenderObject> mp_cubeEdges;
    std::shared_ptr<LineRenderObject> mp_axes;
    std::array<Button, 4> m_sideButtons;
    std::array<Button, 2> m_turnButtons;
    Button m_homeButton;
    std::unique_ptr<ScreenQuad> mp_quad;
    std::shared_ptr<GLSL::Program> mp_quadProgram;
    FBO m_renderFBO;
    FBOLayers m_renderLayers;
    int m_renderDepth = -1, m_renderColor = -1;
    PickFBO m_pickFBO;
    FBOLayers m_pickLayers;
    int m_pickDepth = -1, m_pickPrimitives = -1, m_pickObjects = -1;
    std::unique_ptr<ObjectPrimitiveColorPicking> mp_picking;
    GLCamera m_camera;
    ViewState m_viewState;
    // Viewer position (x, y in 0..1, y downwards) to panel pixel, column-major 3 x 3.
    std::array<double, 9> m_viewerToPanel{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

}  // namespace Xol
