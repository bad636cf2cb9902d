// The view cube: its snapping and quarter-turn rules and click table without OpenGL, then the
// real panel on a GL context: the pick images give the front face and the side buttons of a
// front view, a click on them asks for the expected flights, hovering the home button
// colours it, a plan view shows the turn buttons, and the composited picture sits in the
// lower right corner.
#include "Widgets/ViewCubePanel.h"

#include "Interaction/SceneObserver.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "ViewerTestScene.h"
#include "Utils/ColorPalette.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#ifndef XOL_TEST_OUTPUT_DIR
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;

namespace {

// The cube's model matrix of a view along -d with screen right r (rows right, up, back).
Matrix4x4 viewCubeModel(const Vec3d& d, const Vec3d& r)
{
    const Vec3d back = d.normalized(), right = r.normalized();
    const Vec3d up = OpenMesh::cross(back, right);
    Matrix4x4 m;
    for (int c = 0; c < 3; ++c) {
        m(0, c) = right[c];
        m(1, c) = up[c];
        m(2, c) = back[c];
    }
    return m;
}

void expectFly(const ViewCubeRequest& request, const Vec3d& d, const Vec3d& r)
{
    ASSERT_EQ(request.kind, ViewCubeRequest::FlyToPose);
    EXPECT_LT((request.direction - d).norm(), 1e-12) << request.direction;
    EXPECT_LT((request.right - r).norm(), 1e-12) << request.right;
}

}  // namespace

TEST(ViewCubeRules, SnapTable)
{
    const double s2 = 1.0 / std::sqrt(2.0), s3 = 1.0 / std::sqrt(3.0);
    struct Row
    {
        Vec3d v;
        bool snaps;
        Vec3i out;
    };
    const Row rows[] = {
        {{0, 0, 1}, true, {0, 0, 1}},          {{-1, 0, 0}, true, {-1, 0, 0}},
        {{s2, -s2, 0}, true, {1, -1, 0}},      {{s3, s3, -s3}, true, {1, 1, -1}},
        {{0, 0, 1 - 5e-7}, true, {0, 0, 1}},   {{0.6, 0.8, 0}, false, {0, 0, 0}},
        {{0, 0, 0.5}, false, {0, 0, 0}},       {{1, 1, 0}, false, {0, 0, 0}},
        {{0, 1e-5, 1}, false, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        Vec3i out(7, 7, 7);
        EXPECT_EQ(snapToCubeDirection(row.v, out), row.snaps) << row.v;
        EXPECT_EQ(out, row.out) << row.v;
    }
}

TEST(ViewCubeRules, QuarterTurnsAndNearestAxis)
{
    // About z by +90 degrees: x goes to y, y to -x.
    const ViewCubeIntMatrix z = quarterTurnMatrix(Vec3i(0, 0, 1), 1);
    EXPECT_EQ(viewCubeTurn(z, Vec3i(1, 0, 0)), Vec3i(0, 1, 0));
    EXPECT_EQ(viewCubeTurn(z, Vec3i(0, 1, 0)), Vec3i(-1, 0, 0));
    EXPECT_EQ(z[15], 1);
    // The last non-zero component names the axis: (1, 1, 0) turns about y; the sign flips it.
    const ViewCubeIntMatrix y = quarterTurnMatrix(Vec3i(1, -1, 0), 1);
    EXPECT_EQ(viewCubeTurn(y, Vec3i(0, 0, 1)), Vec3i(-1, 0, 0));
    // A zero axis keeps x and drops the other two (it never arises from a snapped view).
    EXPECT_EQ(viewCubeTurn(quarterTurnMatrix(Vec3i(0, 0, 0), 1), Vec3i(1, 1, 0)), Vec3i(1, 0, 0));

    EXPECT_EQ(nearestHorizontalAxis(Vec3d(0.9, 0.1, 0.3)), Vec3i(1, 0, 0));
    EXPECT_EQ(nearestHorizontalAxis(Vec3d(-0.2, -0.9, 0)), Vec3i(0, -1, 0));
    EXPECT_EQ(nearestHorizontalAxis(Vec3d(1, 1, 0)), Vec3i(1, 0, 0)) << "a tie goes to the first";
}

TEST(ViewCubeRules, ClickTable)
{
    const ViewCubeView front(viewCubeModel(Vec3d(0, -1, 0), Vec3d(1, 0, 0)));
    EXPECT_FALSE(front.topOrBottom());
    // The face on the right comes to the front; button 2 looks from above.
    expectFly(viewCubeClick(1, Vec3i(), front), Vec3d(1, 0, 0), Vec3d(0, 1, 0));
    expectFly(viewCubeClick(3, Vec3i(), front), Vec3d(-1, 0, 0), Vec3d(0, -1, 0));
    expectFly(viewCubeClick(2, Vec3i(), front), Vec3d(0, 0, 1), Vec3d(1, 0, 0));
    expectFly(viewCubeClick(4, Vec3i(), front), Vec3d(0, 0, -1), Vec3d(1, 0, 0));
    // Turn buttons do nothing outside a plan view.
    EXPECT_EQ(viewCubeClick(5, Vec3i(), front).kind, ViewCubeRequest::None);
    EXPECT_EQ(viewCubeClick(7, Vec3i(), front).kind, ViewCubeRequest::ViewAll);
    EXPECT_EQ(viewCubeClick(-1, Vec3i(), front).kind, ViewCubeRequest::None);

    // A corner and the top face.
    const double s2 = 1.0 / std::sqrt(2.0), s3 = 1.0 / std::sqrt(3.0);
    expectFly(viewCubeClick(0, Vec3i(1, 1, 1), front), Vec3d(s3, s3, s3), Vec3d(-s2, s2, 0));
    const ViewCubeView turned(viewCubeModel(Vec3d(0.3, -1, 0.4), Vec3d(0.1, 0.9, 0.2)));
    expectFly(viewCubeClick(0, Vec3i(0, 0, 1), turned), Vec3d(0, 0, 1), Vec3d(0, 1, 0));

    // Plan view: the turn buttons turn right by a quarter; an unsnapped right is taken to its
    // nearest axis first. Side buttons need a snapped right there.
    const ViewCubeView top(viewCubeModel(Vec3d(0, 0, 1), Vec3d(1, 0, 0)));
    EXPECT_TRUE(top.topOrBottom());
    expectFly(viewCubeClick(5, Vec3i(), top), Vec3d(0, 0, 1), Vec3d(0, 1, 0));
    expectFly(viewCubeClick(6, Vec3i(), top), Vec3d(0, 0, 1), Vec3d(0, -1, 0));
    const ViewCubeView skewTop(viewCubeModel(Vec3d(0, 0, 1), Vec3d(0.9, 0.2, 0)));
    EXPECT_FALSE(skewTop.rSnaps);
    expectFly(viewCubeClick(5, Vec3i(), skewTop), Vec3d(0, 0, 1), Vec3d(0, 1, 0));
    EXPECT_EQ(viewCubeClick(1, Vec3i(), skewTop).kind, ViewCubeRequest::None);
    // A diagonal view does not snap for the buttons' rules.
    const ViewCubeView oblique(viewCubeModel(Vec3d(0.3, -1, 0.4), Vec3d(1, 0.3, 0)));
    for (int id = 1; id <= 6; ++id) EXPECT_EQ(viewCubeClick(id, Vec3i(), oblique).kind, ViewCubeRequest::None);
}

TEST(ViewCubeRules, SideButtonsShowTheColourOfTheFaceTheyTurnTo)
{
    std::array<Vec4f, 4> colors;
    const float dim = 50.0f / 255.0f;
    ASSERT_TRUE(ViewCubeView(viewCubeModel(Vec3d(0, -1, 0), Vec3d(1, 0, 0))).sideButtons(&colors));
    EXPECT_EQ(colors[0], Vec4f(1, dim, dim, 1)) << "button 1 turns to the x face";
    EXPECT_EQ(colors[1], Vec4f(dim, dim, 1, 1)) << "button 2 turns to the z face";
    EXPECT_EQ(colors[2], Vec4f(1, dim, dim, 1));
    EXPECT_EQ(colors[3], Vec4f(dim, dim, 1, 1));
    // Edge and corner views hide them; a plan view with a skew right as well.
    EXPECT_FALSE(ViewCubeView(viewCubeModel(Vec3d(1, -1, 0), Vec3d(1, 1, 0))).sideButtons(nullptr));
    EXPECT_FALSE(ViewCubeView(viewCubeModel(Vec3d(0, 0, 1), Vec3d(0.9, 0.2, 0))).sideButtons(nullptr));
    EXPECT_TRUE(ViewCubeView(viewCubeModel(Vec3d(0, 0, -1), Vec3d(0, 1, 0))).sideButtons(nullptr));
}

TEST(ViewCubeRules, SettingsBeforeInitialisationAndUnknownTexts)
{
    ViewCubePanel panel;
    EXPECT_FALSE(panel.isEnabled());
    panel.setFromSetting("Large");
    EXPECT_EQ(panel.panelHeight(), 0) << "no size before the GL objects exist";
    ::testing::internal::CaptureStdout();
    panel.setFromSetting("normal");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ViewCubePanel::setFromSetting(): Unknown setting normal"), std::string::npos) << out;
    EXPECT_TRUE(panel.isEnabled());
    panel.setFromSetting("Deactivated");
    EXPECT_FALSE(panel.isEnabled());
    EXPECT_FALSE(panel.containsPoint(0.99f, 0.99f));
}

// The panel of a real viewer (640 x 480) looking along -d from 5 away.
class ViewCubeGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scene.show());
        panel = scene.viewer->viewCube();
        ASSERT_NE(panel, nullptr);
        panel->setEnabled(true);
        ::testing::internal::CaptureStdout();
        scene.widget->makeCurrent();
        panel->setFromSetting("Normal");
        ::testing::internal::GetCapturedStdout();
    }

    void look(const Vec3d& d)
    {
        scene.lookAt(d * 5.0, Vec3d(0, 0, 0));
        ::testing::internal::CaptureStdout();
        scene.viewer->slotUpdatePickBuffer();
        ::testing::internal::GetCapturedStdout();
    }

    // The viewer position of a panel pixel.
    std::pair<float, float> at(int px, int py) const
    {
        return {float(W - panel->panelWidth() + px) / float(W), float(H - panel->panelHeight() + py) / float(H)};
    }

    // The first panel pixel (row by row) whose pick is the object.
    std::optional<std::pair<float, float>> find(int object)
    {
        for (int y = 0; y < panel->panelHeight(); ++y)
            for (int x = 0; x < panel->panelWidth(); ++x) {
                const auto p = at(x, y);
                panel->containsPoint(p.first, p.second);
                if (panel->pickedObject() == object) return p;
            }
        return std::nullopt;
    }

    static constexpr int W = 640, H = 480;
    Xol::Testing::ViewerScene scene{W, H};
    ViewCubePanel* panel = nullptr;
};

TEST_F(ViewCubeGL, FrontViewPicksAndClicks)
{
    EXPECT_EQ(panel->panelHeight(), 160);
    EXPECT_GT(panel->panelWidth(), 0);
    qRegisterMetaType<Vec3d>("Xol::Vec3d");
    QSignalSpy fly(panel, &ViewCubePanel::flyToPose);
    QSignalSpy home(panel, &ViewCubePanel::viewAll);
    look(Vec3d(0, -1, 0));

    // The panel's centre is the cube's front face.
    const auto centre = at(panel->panelWidth() / 2, panel->panelHeight() / 2);
    EXPECT_TRUE(panel->containsPoint(centre.first, centre.second));
    ASSERT_EQ(panel->pickedObject(), 0);
    panel->handleClick();
    ASSERT_EQ(fly.count(), 1);
    EXPECT_LT((fly.at(0).at(0).value<Vec3d>() - Vec3d(0, -1, 0)).norm(), 1e-12);
    EXPECT_LT((fly.at(0).at(1).value<Vec3d>() - Vec3d(1, 0, 0)).norm(), 1e-12);

    // The side buttons right and up are in the pick image and fly as the table says.
    for (int button : {1, 2, 3, 4}) ASSERT_TRUE(find(button)) << button;
    EXPECT_FALSE(find(5)) << "no turn buttons outside a plan view";
    const auto right = *find(1);
    panel->containsPoint(right.first, right.second);
    panel->handleClick();
    ASSERT_EQ(fly.count(), 2);
    EXPECT_LT((fly.at(1).at(0).value<Vec3d>() - Vec3d(1, 0, 0)).norm(), 1e-12);
    EXPECT_LT((fly.at(1).at(1).value<Vec3d>() - Vec3d(0, 1, 0)).norm(), 1e-12);
    const auto up = *find(2);
    panel->containsPoint(up.first, up.second);
    panel->handleClick();
    ASSERT_EQ(fly.count(), 3);
    EXPECT_LT((fly.at(2).at(0).value<Vec3d>() - Vec3d(0, 0, 1)).norm(), 1e-12);

    // Hovering home colours it blue; leaving the panel makes it white again, and the pick is
    // -1 outside the panel.
    const auto house = find(7);
    ASSERT_TRUE(house);
    panel->containsPoint(house->first, house->second);
    const Vec3uc blue = ColorPalette::instance().m_fixedColors[8];
    EXPECT_NEAR(panel->homeColor()[2], float(blue[2]) / 255.0f, 1e-6);
    panel->handleClick();
    EXPECT_EQ(home.count(), 1);
    EXPECT_FALSE(panel->containsPoint(0.1f, 0.1f));
    EXPECT_EQ(panel->pickedObject(), -1);
    EXPECT_EQ(panel->homeColor(), Vec4f(1, 1, 1, 1));
    panel->handleClick();
    EXPECT_EQ(fly.count(), 3);
    EXPECT_EQ(home.count(), 1);
}

TEST_F(ViewCubeGL, PlanViewShowsTurnButtonsAndTheTopFaceIsBlue)
{
    look(Vec3d(0, 0, 1));
    ASSERT_TRUE(find(5));
    ASSERT_TRUE(find(6));
    const auto turn = *find(5);
    panel->containsPoint(turn.first, turn.second);
    EXPECT_NE(panel->turnColor(0), Vec4f(1, 1, 1, 1)) << "hover colour";

    scene.viewer->slotRedrawAll();
    const QImage image = scene.grab();
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    image.save(QString(XOL_TEST_OUTPUT_DIR) + "/view_cube_top.png");
    // The panel sits in the lower right corner, above it the empty scene.
    const QColor background = image.pixelColor(W / 2, H / 2);
    const QColor c = image.pixelColor(W - panel->panelWidth() / 2, H - panel->panelHeight() / 2);
    EXPECT_GT(c.blue(), c.red() + 30) << c.name().toStdString();
    EXPECT_GT(c.blue(), c.green() + 30) << c.name().toStdString();
    EXPECT_EQ(image.pixelColor(W - panel->panelWidth() / 2, H - panel->panelHeight() - 2), background);
}
