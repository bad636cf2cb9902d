// The polygon tool's overlay in the real viewer: four placed vertices and the cursor seen
// from above. The three drawn edges show the tool's green, the open side and the inside of
// the square the background, the cursor sphere its green; the frame is saved under the build
// tree's test-output folder.
#include "Interaction/InteractionSettings.h"
#include "Data/SurfaceElementMap.h"
#include "Interaction/BoundaryKey.h"
#include "Interaction/ModelingExtrude.h"
#include "Interaction/ModelingPolygonDefine.h"
#include "Interaction/OverlayBuild.h"
#include "Interaction/PickerRenderObjects.h"
#include "OpenGL/MeshRenderObject.h"
#include "ViewerImageChecks.h"
#include "ViewerTestScene.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace Xol;
using namespace Xol::Testing;

namespace {

class ToolOverlayView : public ViewerSuite
{
};

// Some pixel within 3 pixels of (x, y) near the colour (sum of channel differences).
bool tool_view_colour_near(const QImage& image, int x, int y, const QColor& c, int tolerance)
{
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
            const QColor p = image.pixelColor(px, py);
            if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) <=
                tolerance)
                return true;
        }
    return false;
}

}  // namespace

TEST_F(ToolOverlayView, PolygonWithCursor)
{
    ViewerScene scene(320, 240);
    ASSERT_TRUE(scene.show());
    scene.lookAt(Vec3d(0, 0, 6), Vec3d(0, 0, 0));
    scene.grab();  // the view state follows the camera

    {
        ModelingPolygonDefine tool(&scene.observer->m_viewState);
        for (const Vec3d& p : {Vec3d(-1, -1, 0), Vec3d(1, -1, 0), Vec3d(1, 1, 0), Vec3d(-1, 1, 0)})
            emit tool.signalCornerSet(ConstraintVertex(p));
        ASSERT_EQ(tool.vertices().size(), 4u);
        tool.setRadius(0.2);
        tool.setMousePosition3D(Vec3f(2.0f, 0.0f, 0.0f), true);
        scene.tool = &tool;
        scene.viewer->slotUpdatePickerRenderObjects();
        ASSERT_TRUE(scene.objects.mp_pickerObjects->cursorSphere->m_visible);

        scene.observer->invalidatePose();
        const QImage image = scene.grab();
        QDir().mkpath(XOL_TEST_OUTPUT_DIR);
        EXPECT_TRUE(image.save(QString(XOL_TEST_OUTPUT_DIR) + "/tool_overlay_polygon.png"));

        const ViewState& vs = scene.observer->m_viewState;
        const auto at = [&](const Vec3f& p) {
            const Vec3f ndc = vs.m_viewProjection.transform_point(p);
            return QPoint(int((ndc[0] + 1.0f) * 0.5f * float(image.width())),
                          int((1.0f - ndc[1]) * 0.5f * float(image.height())));
        };
        const QColor background = viewerBackground();
        const Vec3f line = rgb8_to_float(ColorPalette::instance().m_fixedColors[9]);
        const QColor lineColour(int(line[0] * 255.0f + 0.5f), int(line[1] * 255.0f + 0.5f),
                                int(line[2] * 255.0f + 0.5f));
        for (const Vec3f& mid : {Vec3f(0, -1, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0)}) {
            const QPoint p = at(mid);
            EXPECT_TRUE(tool_view_colour_near(image, p.x(), p.y(), lineColour, 30))
                << "edge at " << mid << " shows " << image.pixelColor(p).name().toStdString();
        }
        // The open side, the inside of the square and the corners show the background.
        for (const Vec3f& empty : {Vec3f(-1, 0, 0), Vec3f(-0.5f, 0.5f, 0), Vec3f(0.5f, -0.5f, 0)}) {
            const QPoint p = at(empty);
            EXPECT_TRUE(isBackground(image.pixelColor(p), background)) << "at " << empty;
        }
        for (const QPoint& corner : cornerPoints(image)) EXPECT_TRUE(isBackground(image.pixelColor(corner), background));
        // The sphere: green dominates where it is drawn.
        const QColor sphere = image.pixelColor(at(Vec3f(2.0f, 0.0f, 0.0f)));
        EXPECT_FALSE(isBackground(sphere, background));
        EXPECT_GT(sphere.green(), sphere.red());
        EXPECT_GT(sphere.green(), sphere.blue());
        scene.tool = nullptr;
    }
    interactionSettings().remove("RegionPicker.radius");
}

// The extrude tool's preview in the real viewer: the square [-1, 1]^2 at z = 0 extruded up to
// the plane z = 1, seen obliquely. The front side face darkens the background (the preview
// mesh multiplies what lies behind it by a dark grey), its vertical edges (a base vertex
// extruded along the normal to its top vertex) show palette entry 11, its top edge entry 9.
TEST_F(ToolOverlayView, ExtrusionPreviewOfASquare)
{
    ViewerScene scene(320, 240);
    ASSERT_TRUE(scene.show());
    scene.lookAt(Vec3d(2.0, -5.0, 3.5), Vec3d(0.0, 0.0, 0.5));
    scene.grab();

    SurfaceElementMap elements;
    std::shared_ptr<SurfaceElement> square;
    elements.create_element(square);
    square->boundaries.emplace_back(std::vector<ConstraintVertex>{
        ConstraintVertex(Vec3d(-1, -1, 0)), ConstraintVertex(Vec3d(1, -1, 0)), ConstraintVertex(Vec3d(1, 1, 0)),
        ConstraintVertex(Vec3d(-1, 1, 0))});
    {
        ModelingExtrude tool(&scene.observer->m_viewState, nullptr, &elements);
        ASSERT_TRUE(tool.selectBoundary(boundary_key(square->id, 0)));
        tool.slotAddConstructionConstraint(Vec3d(0, 0, 1), Vec3d(0, 0, 1));
        ASSERT_EQ(tool.constraints().size(), 1u);
        scene.tool = &tool;
        scene.viewer->slotUpdatePickerRenderObjects();
        ASSERT_GT(scene.objects.mp_pickerObjects->shadeMesh->faceCount(), 0u);

        scene.observer->invalidatePose();
        const QImage image = scene.grab();
        QDir().mkpath(XOL_TEST_OUTPUT_DIR);
        EXPECT_TRUE(image.save(QString(XOL_TEST_OUTPUT_DIR) + "/tool_overlay_extrusion.png"));

        const ViewState& vs = scene.observer->m_viewState;
        const auto at = [&](const Vec3f& p) {
            const Vec3f ndc = vs.m_viewProjection.transform_point(p);
            return QPoint(int((ndc[0] + 1.0f) * 0.5f * float(image.width())),
                          int((1.0f - ndc[1]) * 0.5f * float(image.height())));
        };
        const auto palette = [](int entry) {
            const Vec3f c = rgb8_to_float(ColorPalette::instance().m_fixedColors[std::size_t(entry)]);
            return QColor(int(c[0] * 255.0f + 0.5f), int(c[1] * 255.0f + 0.5f), int(c[2] * 255.0f + 0.5f));
        };
        const QColor background = viewerBackground();
        // The front face between its edges: darker than the background in every channel.
        for (const Vec3f& inside : {Vec3f(-0.4f, -1.0f, 0.4f), Vec3f(0.4f, -1.0f, 0.6f)}) {
            const QColor c = image.pixelColor(at(inside));
            EXPECT_LT(c.red(), background.red() * 0.6) << "at " << inside << ": " << c.name().toStdString();
            EXPECT_LT(c.green(), background.green() * 0.6) << "at " << inside;
            EXPECT_LT(c.blue(), background.blue() * 0.6) << "at " << inside;
        }
        for (const Vec3f& edge : {Vec3f(-1.0f, -1.0f, 0.5f), Vec3f(1.0f, -1.0f, 0.5f)}) {
            const QPoint p = at(edge);
            EXPECT_TRUE(tool_view_colour_near(image, p.x(), p.y(), palette(11), 40))
                << "vertical edge at " << edge << " shows " << image.pixelColor(p).name().toStdString();
        }
        const QPoint top = at(Vec3f(0.0f, -1.0f, 1.0f));
        EXPECT_TRUE(tool_view_colour_near(image, top.x(), top.y(), palette(9), 40))
            << "top edge shows " << image.pixelColor(top).name().toStdString();
        // Beside the solid: the background.
        EXPECT_TRUE(isBackground(image.pixelColor(at(Vec3f(-2.5f, -1.0f, 0.5f))), background));
        for (const QPoint& corner : cornerPoints(image)) EXPECT_TRUE(isBackground(image.pixelColor(corner), background));
        scene.tool = nullptr;
        scene.viewer->slotUpdatePickerRenderObjects();
    }
    interactionSettings().remove("RegionPicker.radius");
}
