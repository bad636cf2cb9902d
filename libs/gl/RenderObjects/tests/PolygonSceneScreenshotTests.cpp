// A 640 x 480 scene through the polygon renderers: a shaded sphere on a grid plane, a tapered
// dashed line and markers. Pixels are checked and the frame is saved as a PNG.
#include "OpenGL/MeshRenderer.h"
#include "RenderObjects/PrimitiveRenderers.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "OpenGL/tests/PolygonTestScene.h"
#include "OpenGL/MeshRenderObject.h"
#include "RenderObjects/PrimitiveRenderObjects.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace Xol;
using namespace Xol::Testing;

class PolygonSceneScreenshot : public ShaderFolderTest {};

TEST_F(PolygonSceneScreenshot, SphereGridLinesAndMarkers)
{
    const int W = 640, H = 480;
    const ViewState vs = perspectiveCamera(W, H, Vec3d(0.0, 2.5, 6.0), 45.0, 0.5, 50.0);
    MeshRenderer meshes;
    LineRenderer lines;
    VertexRenderer markers;
    PlaneRenderer planes;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    meshes.Initialize();
    lines.Initialize();
    markers.Initialize();
    planes.Initialize();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // The scene: a unit sphere at the origin resting over a 6 x 6 m grid plane at y = -1.
    auto sphere = std::make_shared<MeshRenderObject>();
    ASSERT_TRUE(sphere->uploadMesh(*make_icosphere(3, 1.0), AttribInterpolation::Smooth,
                                   MeshAttrib::Vertex | MeshAttrib::Normal));
    sphere->m_baseColor = Vec4f(0.2f, 0.7f, 0.3f, 1.0f);

    PlaneQuad floor;
    floor.frame.set_frame(Vec3d(-3, -1, 3), Vec3d(1, 0, 0), Vec3d(0, 0, -1), 6.0, 6.0, false);
    floor.color = Vec4f(0.3f, 0.5f, 1.0f, 0.8f);
    auto plane = std::make_shared<PlaneRenderObject>();
    plane->addPolygon(floor);

    // A dashed line in front of the sphere, 14 pixels wide at its left end, 2 at its right.
    auto arrow = std::make_shared<LineRenderObject>();
    arrow->addLines({RenderVertex(Vec3f(-2.5f, 0.0f, 1.5f), Vec4f(1, 0.8f, 0, 1), 14.0f),
                     RenderVertex(Vec3f(2.5f, 0.0f, 1.5f), Vec4f(1, 0.2f, 0, 1), 2.0f)});
    arrow->m_dashDistance = 0.5f;

    auto points = std::make_shared<VertexRenderObject>();
    points->addVertices({RenderVertex(Vec3f(-2, 1.5f, 0), Vec4f(1, 0, 1, 1), 24.0f),
                         RenderVertex(Vec3f(2, 1.5f, 0), Vec4f(0, 1, 1, 1), 12.0f)});

    GLTestTarget target(W, H);
    target.clear(QColor(30, 30, 30, 255));
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthFunc(GL_LEQUAL);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    planes.Bind("plane", vs);
    planes.DrawPlane(plane, vs);
    planes.Release();
    gl->glActiveTexture(GL_TEXTURE0);
    meshes.SetForwardRendering(1);
    meshes.Bind("smooth", vs);
    meshes.DrawMeshObject(sphere, vs);
    meshes.Release();
    lines.Bind("lines", vs);
    lines.DrawLines(arrow, vs);
    lines.Release();
    markers.Bind("vertex", vs);
    markers.DrawVertices(points, vs);
    markers.Release();
    gl->glDisable(GL_BLEND);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));

    const QImage image = target.readColor();
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(image.save(QString(XOL_TEST_OUTPUT_DIR) + "/polygon_renderers_scene.png"));

    auto pixelOf = [&](const Vec3f& p) {
        const Vec3f ndc = vs.m_viewProjection.transform_point(p);
        return QPoint(int((ndc[0] * 0.5f + 0.5f) * W), H - 1 - int((ndc[1] * 0.5f + 0.5f) * H));
    };
    // The sphere's point that faces the camera shows its full colour; its rim is darker.
    const Vec3f facing = Vec3f(0.0f, 2.5f, 6.0f).normalized();
    const QPoint centre = pixelOf(facing);
    EXPECT_TRUE(pixelNear(image, centre.x(), centre.y(), QColor(51, 178, 76, 255), 4));
    const QPoint rim = pixelOf(Vec3f(0.97f, 0.0f, 0.2f));
    EXPECT_LT(image.pixelColor(rim).green(), 150);
    EXPECT_GT(image.pixelColor(rim).green(), 40);
    // Markers: magenta disc (shaded towards its rim), cyan centre.
    const QPoint magenta = pixelOf(Vec3f(-2, 1.5f, 0));
    EXPECT_TRUE(pixelNear(image, magenta.x(), magenta.y(), QColor(255, 0, 255, 255), 2));
    const QPoint cyan = pixelOf(Vec3f(2, 1.5f, 0));
    EXPECT_TRUE(pixelNear(image, cyan.x(), cyan.y(), QColor(0, 255, 255, 255), 2));
    // The line: a dash at its start (wide), a gap after it, the grid plane through the gap.
    const QPoint dash = pixelOf(Vec3f(-2.4f, 0.0f, 1.5f));
    EXPECT_GT(image.pixelColor(dash).red(), 200);
    EXPECT_GT(image.pixelColor(dash.x(), dash.y() - 5).red(), 200);   // 14 pixels wide there
    const QPoint gap = pixelOf(Vec3f(-2.125f, 0.0f, 1.5f));   // 0.375 along a 0.5 period
    EXPECT_LT(image.pixelColor(gap).red(), 150);
    // The plane covers the background below the sphere; the sky above stays clear.
    const QPoint floorPoint = pixelOf(Vec3f(2.5f, -1.0f, 2.5f));
    EXPECT_GT(image.pixelColor(floorPoint).blue(), image.pixelColor(floorPoint).red() + 20);
    EXPECT_TRUE(pixelNear(image, 10, 10, QColor(30, 30, 30, 255), 0));
}
