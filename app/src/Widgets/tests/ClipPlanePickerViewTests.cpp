// The clip-plane picker cutting the real viewer's frame: the plane x = 0.5 accepted on the
// synthetic room corner removes the floor beyond it (background pixels) and keeps the floor
// before it. The frame is saved under the build tree's test-output folder.
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/ClipPlanesAsset.h"
#include "Interaction/ClipPlanePicker.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/ToolPanel.h"
#include "Interaction/testing/PickerScene.h"
#include "Interaction/testing/ToolDriver.h"
#include "ViewerTestScene.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

using namespace Xol;
using namespace Xol::Testing;

namespace {

class ClipPlanePickerView : public ViewerSuite
{
};

// Keeps the clicks of the tool's buttons; shows nothing.
class ClipViewPanel : public ToolPanel
{
public:
    void resetHud() override {}
    void addButton(const std::string& name, QObject*, std::function<void()> onClick) override
    {
        clicks[name] = std::move(onClick);
    }
    void setButtonVisible(const std::string&, bool) override {}
    void setButtonEnabled(const std::string&, bool) override {}
    void addInfoBox() override {}
    void setInfoText(const QString&) override {}
    void showHud() override {}
    void removeHints() override {}
    void addHint(const Hint&) override {}
    std::map<std::string, std::function<void()>> clicks;
};

bool clip_view_same_colour(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 6;
}

}  // namespace

TEST_F(ClipPlanePickerView, AcceptedPlaneCutsTheFloor)
{
    // The tool works on the CPU copy of the room corner; the viewer draws the same points.
    InteractionTest::PickerScene room(320, 240);
    ViewerScene scene(320, 240);
    const PointData& source = room.scene.cloud();
    DrawableSplatData* data = scene.addCloudCopy(source);
    ASSERT_NE(data, nullptr);
    auto asset = std::make_shared<ClipPlanesAsset>();
    scene.project.clip_planes.set_active(scene.project.clip_planes.add(asset));

    ASSERT_TRUE(scene.showCloud(*data, room.scene.eye(), room.scene.target()));

    const ViewState& vs = scene.observer->m_viewState;
    const auto pixel = [&](const QImage& image, const Vec3f& p) {
        const Vec3f ndc = vs.m_viewProjection.transform_point(p);
        const int x = int((ndc[0] + 1.0f) * 0.5f * float(image.width()));
        const int y = int((1.0f - ndc[1]) * 0.5f * float(image.height()));
        return image.pixel(x, y);
    };
    const Vec3f kept(0.2f, 0.6f, 0.0f), cut(0.8f, 0.6f, 0.0f);
    const QImage before = scene.grab();
    const QRgb background = before.pixel(2, before.height() - 3);
    ASSERT_FALSE(clip_view_same_colour(pixel(before, kept), background));
    ASSERT_FALSE(clip_view_same_colour(pixel(before, cut), background));

    {
        ClipViewPanel panel;
        ClipPlanePicker tool(&room.view, &source, &room.graph, &room.fixture.picking(), nullptr, asset.get(), &panel);
        InteractionTest::ToolDriver driver(&tool, 320, 240);
        const Vec2f p = room.at(InteractionTest::PickerScene::kWallXFar);
        driver.move(p[0], p[1]);
        driver.click(p[0], p[1]);
        ASSERT_EQ(tool.state(), 2);
        // The normal towards +x, so that x > 0.5 is cut away.
        if (tool.planeNormal()[0] < 0.0) panel.clicks.at("button_negate_axis")();
        for (int key : {Qt::Key_0, Qt::Key_Period, Qt::Key_5}) driver.key(key);
        ASSERT_TRUE(driver.key(Qt::Key_Return));
        ASSERT_EQ(tool.committedCount(), 1u);
    }
    interactionSettings().remove("RegionPicker.radius");
    ASSERT_EQ(asset->planes().size(), 1u);
    const Plane& plane = asset->planes()[0];
    ASSERT_NEAR(plane.signed_distance(Vec3d(0.5, 0.3, 0.2)), 0.0, 1e-9) << "the plane x = 0.5";
    ASSERT_GT(plane.signed_distance(Vec3d(0.8, 0.6, 0.0)), 0.0) << "x > 0.5 is the removed side";

    // What the main window does when the set changed: the cached frame is drawn again.
    scene.observer->invalidatePose();
    const QImage after = scene.grab();
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(after.save(QString(XOL_TEST_OUTPUT_DIR) + "/clip_plane_picker_x05.png"));
    EXPECT_TRUE(clip_view_same_colour(pixel(after, cut), background)) << "the floor beyond x = 0.5 is gone";
    EXPECT_TRUE(clip_view_same_colour(pixel(after, kept), pixel(before, kept))) << "the floor before it stays";
}
