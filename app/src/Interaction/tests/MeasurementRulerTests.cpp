// The measurement ruler on the synthetic room corner (floor z = 0, walls x = 0 and y = 0):
// the table of pick sets and what they measure, the pick budget, the corner of three planes,
// the position text and Backspace.
#include "Interaction/MeasurementRuler.h"

#include "Interaction/InteractionSettings.h"
#include "Interaction/testing/PickerScene.h"
#include "Interaction/testing/ToolDriver.h"
#include "PointCloud/ReferenceFrame.h"
#include "ToolPanelRecorder.h"
#include "Utils/UnitConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// Drives MeasurementsRuler with simulated mouse and key input over a small rendered room and
// compares what it reports with values worked out from the room's geometry. The fixture owns the
// scene, the reference frame, a recording panel and the input driver, and make() puts a new tool
// on top of them. Tests then add picks by pressing on cloud points or by calling
// slotAddConstructionPlane(), and read the result from the tool and from the panel. Since the
// panel, the frame and the signal counter outlive a single tool, tests that loop over rows call
// make() again for each row.
constexpr int kRulerW = 320, kRulerH = 240;
// One cloud point on each plane, placed so that a press there picks a single region.
// PickerScene::kFloorCorner is the opposite case, where one press picks three.
constexpr int kRulerFloor = PickerScene::kFloorFar, kRulerWallX = PickerScene::kWallXFar,
              kRulerWallY = PickerScene::kWallYFar;

// Expected lengths go through the same converter as the tool's texts, so the tests compare strings
// without hard-coding a unit.
QString ruler_test_length(double m)
{
    return QString::fromStdString(UnitConverter::instance()->format_length(m, 3));
}

// Every test has to call make() before it touches tool or driver, because both start without a
// ruler.
class MeasurementRulerTest : public ::testing::Test
{
protected:
    // Keeps the diagnostics object that was active before, so that TearDown can put it back and
    // later tests don't write into this sink.
    void SetUp() override { previousDiag = set_diag(sink); }
    void TearDown() override
    {
        set_diag(previousDiag);
        // The radius lives in the shared interaction settings, so a leftover value could change
        // which regions a press reaches in another test.
        interactionSettings().remove("RegionPicker.radius");
    }
    void make()
    {
        // On a repeated call the new ruler is built before the old one is destroyed, and the
        // driver holds the old pointer until setTool() below.
        tool = std::make_unique<MeasurementsRuler>(&room.view, &room.scene.cloud(), &room.graph,
                                                   &room.fixture.picking(), &frame, &panel);
        // The connection ends with the tool that sends the signal, but the count carries over to
        // the next tool, so a loop must zero it itself.
        QObject::connect(tool.get(), &MeasurementsRuler::signalNewMeasurement, [this] { ++measured; });
        driver.setTool(tool.get());
    }
    // A press on a cloud point: its regions within the radius become plane picks.
    void pressOn(int index, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const Vec2f p = room.at(index);
        driver.move(p[0], p[1], mods);
        driver.click(p[0], p[1], mods);
    }
    // A point picked directly (Control).
    void pointOn(int index) { pressOn(index, Qt::ControlModifier); }
    // The scan point itself, widened to double. A direct pick gives the surface point under the
    // cursor, so compare the two with a tolerance.
    Vec3d cloudPoint(int index) const
    {
        const Vec3f& p = room.point(index);
        return Vec3d(p[0], p[1], p[2]);
    }

    // Members are destroyed in reverse order, so the tool, declared after the scene, frame and
    // panel it points to, goes before them.
    PickerScene room{kRulerW, kRulerH};
    ReferenceFrame frame;
    ToolPanelRecorder panel;
    std::shared_ptr<RecordingDiag> sink = std::make_shared<RecordingDiag>();
    std::shared_ptr<Diag> previousDiag;
    ToolDriver driver{nullptr, kRulerW, kRulerH};
    std::unique_ptr<MeasurementsRuler> tool;
    int measured = 0;
};

}  // namespace

TEST_F(MeasurementRulerTest, HudAndHints)
{
    make();
    EXPECT_EQ(panel.hud.order(), (std::vector<std::string>{"button_reset", "button_accept", "info_widget"}));
    EXPECT_EQ(panel.hintTexts(),
              (std::vector<QString>{"Select planes and points to measure distances or angles",
                                    "Use mousewheel to change selection radius", "Enable direct point picking",
                                    "Disable vertex snapping"}));
    std::vector<int> mods;
    for (const auto& h : panel.bar.hints) mods.push_back(h.modifier);
    EXPECT_EQ(mods, (std::vector<int>{0, 4, 2, 1}));
    EXPECT_FALSE(panel.visible("button_reset"));
    EXPECT_FALSE(panel.visible("button_accept"));
    EXPECT_FALSE(panel.visible("info_widget"));
    EXPECT_EQ(tool->minAngle(), 0.001);
    EXPECT_EQ(tool->maxConstraints(), 3u);

    // Accept without a measurement does nothing but say so.
    panel.hud.setVisible("button_accept", true);
    // The button is hidden without a measurement, so the test shows it by hand to reach the accept
    // handler in that state.
    EXPECT_TRUE(panel.click("button_accept"));
    EXPECT_EQ(measured, 0);
    // Stops the test here if nothing was logged, since back() on an empty list is undefined.
    ASSERT_FALSE(sink->errLines.empty());
    EXPECT_EQ(sink->errLines.back(), "Unhandled case");
}

TEST_F(MeasurementRulerTest, PickSetTable)
{
    // Direct points are the picked surface points, near the cloud points.
    const auto P = [this](int i) { return *tool->collectPointPicks()[std::size_t(i)]; };
    // Picks and expected value are stored as functions because both need the tool that make()
    // creates for the row. The value must be evaluated after the picks, as P reads them back from
    // the tool.
    struct Row
    {
        const char* name;
        std::function<void()> picks;
        MeasurementsRuler::MeasurementKind kind;
        QString title;
        std::function<QString()> value;  // null: not checked here
        std::size_t points;  // size of points()
        std::size_t planes;
    };
    // In the angle rows the second number depends on the pick points: with one on both planes the
    // pair adds up to 360 (90 and 270), with one on a single plane to 180 (45 and 135).
    const Row rows[] = {
        {"two direct points", [&] { pointOn(kRulerFloor); pointOn(kRulerWallX); }, MeasurementsRuler::POINT_POINT,
         "Point-point distance", [&] { return ruler_test_length((P(0) - P(1)).norm()); }, 2, 0},
        {"point and floor region",
         [&] { pointOn(kRulerWallX); pressOn(kRulerFloor); }, MeasurementsRuler::POINT_PLANE,
         "Point-plane distance", [&] { return ruler_test_length(std::abs(P(0)[2])); }, 1, 1},
        {"point and construction plane z = 2",
         [&] { pointOn(kRulerFloor); tool->slotAddConstructionPlane(Vec3d(5, 5, 2), Vec3d(0, 0, 1)); },
         MeasurementsRuler::POINT_PLANE, "Point-plane distance",
         [&] { return ruler_test_length(std::abs(2.0 - P(0)[2])); }, 1, 1},
        {"point and two walls: distance to the vertical corner line",
         [&] { pointOn(kRulerFloor); pressOn(kRulerWallX); pressOn(kRulerWallY); }, MeasurementsRuler::POINT_LINE,
         "Point-line distance", [&] { return ruler_test_length(std::hypot(P(0)[0], P(0)[1])); }, 3, 0},
        {"floor and wall with pick points: 90 and the explement",
         [&] { pressOn(kRulerFloor); pressOn(kRulerWallX); }, MeasurementsRuler::ANGLE_TWO_POINTS,
         "Angle between planes", [] { return QString("90 ° (270 ° )"); }, 3, 0},
        {"floor with a pick point and a construction wall: 90 and 90",
         [&] { pressOn(kRulerFloor); tool->slotAddConstructionPlane(Vec3d(0, 0, 0), Vec3d(1, 0, 0)); },
         MeasurementsRuler::ANGLE_ONE_POINT, "Angle between planes", [] { return QString("90 ° (90 ° )"); }, 3, 0},
        {"floor and a construction plane at 45 degrees",
         [&] {
             pressOn(kRulerFloor);
             // This normal's dot product with the floor's vertical normal has the size sqrt(0.5) =
             // 0.7071, and acos(0.7071) is 45 degrees.
             tool->slotAddConstructionPlane(Vec3d(0, 0, 0), Vec3d(-std::sqrt(0.5), 0, std::sqrt(0.5)));
         },
         MeasurementsRuler::ANGLE_ONE_POINT, "Angle between planes", [] { return QString("45 ° (135 ° )"); }, 3, 0},
        {"two parallel planes: no angle",
         [&] { pressOn(kRulerFloor); tool->slotAddConstructionPlane(Vec3d(0, 0, 1), Vec3d(0, 0, 1)); },
         MeasurementsRuler::NONE, "", nullptr, 0, 0},
        {"two construction planes without pick points: no angle",
         [&] {
             // The two planes are perpendicular, so it is the lack of pick points, not their
             // directions, that leaves this row without an angle.
             tool->slotAddConstructionPlane(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
             tool->slotAddConstructionPlane(Vec3d(0, 0, 0), Vec3d(1, 0, 0));
         },
         MeasurementsRuler::NONE, "", nullptr, 0, 0},
        {"one plane only", [&] { pressOn(kRulerFloor); }, MeasurementsRuler::NONE, "", nullptr, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        make();
        measured = 0;
        row.picks();
        EXPECT_EQ(tool->measurementKind(), row.kind);
        EXPECT_EQ(tool->valueTitle(), row.title);
        // Calling an empty std::function would throw, hence the test for null.
        if (row.value) EXPECT_EQ(tool->valueText().toStdString(), row.value().toStdString());
        EXPECT_EQ(tool->points().size(), row.points);
        EXPECT_EQ(tool->planes().size(), row.planes);
        EXPECT_EQ(panel.visible("button_accept"), row.kind != MeasurementsRuler::NONE);
        const FakeStatusBar::Hint* hint = panel.hintWithKey(row.title);
        if (row.kind != MeasurementsRuler::NONE) {
            // A missing hint ends the whole test, not just this row, because the lines below
            // dereference the pointer.
            ASSERT_NE(hint, nullptr);
            EXPECT_EQ(hint->text, tool->valueText());
            EXPECT_EQ(hint->width, 50);
            EXPECT_EQ(hint->placement, 1);
            EXPECT_TRUE(panel.click("button_accept"));
            EXPECT_EQ(measured, 1);
        }
    }
}

TEST_F(MeasurementRulerTest, MeasurementRecords)
{
    make();
    // Point-plane: the plane set from the pick and the point.
    pointOn(kRulerWallX);
    pressOn(kRulerFloor);
    ASSERT_EQ(tool->measurementKind(), MeasurementsRuler::POINT_PLANE);
    EXPECT_EQ(tool->points()[0], *tool->collectPointPicks()[0]);
    // Squaring the z component accepts a normal that points up or down.
    EXPECT_NEAR(tool->planes()[0].normal()[2] * tool->planes()[0].normal()[2], 1.0, 1e-9);

    // Point-line: point, line origin on both walls, unit vertical direction.
    tool->reset();
    pointOn(kRulerFloor);
    tool->slotAddConstructionPlane(Vec3d(0, 0, 0), Vec3d(1, 0, 0));
    tool->slotAddConstructionPlane(Vec3d(0, 0, 0), Vec3d(0, 1, 0));
    ASSERT_EQ(tool->measurementKind(), MeasurementsRuler::POINT_LINE);
    // Only x and y are checked, since a point at any height on the corner line can serve as the
    // line's origin.
    EXPECT_NEAR(tool->points()[1][0], 0.0, 1e-12);
    EXPECT_NEAR(tool->points()[1][1], 0.0, 1e-12);
    EXPECT_NEAR(std::abs(tool->points()[2][2]), 1.0, 1e-12);

    // Angle with pick points on both planes: vertex on the corner line, arms at least 0.75
    // long, one in each plane on its picked side.
    tool->reset();
    pressOn(kRulerFloor);
    pressOn(kRulerWallX);
    ASSERT_EQ(tool->measurementKind(), MeasurementsRuler::ANGLE_TWO_POINTS);
    const Vec3d F = tool->points()[0], onFloor = tool->points()[1], onWall = tool->points()[2];
    EXPECT_NEAR(F[0], 0.0, 1e-6);
    EXPECT_NEAR(F[2], 0.0, 1e-6);
    // A floor point 0.5 from the vertex would give an arm of 0.75, one at 1.2 an arm of 1.2. The
    // tolerance of 0.01 covers the gap between the scan point and the surface point actually
    // picked.
    EXPECT_NEAR((onFloor - F).norm(), std::max(0.75, (cloudPoint(kRulerFloor) - F).norm()), 0.01);
    EXPECT_GT(onFloor[0], 0.0);
    EXPECT_NEAR(onFloor[2], 0.0, 1e-6);
    EXPECT_GT(onWall[2], 0.0);
    EXPECT_NEAR(onWall[0], 0.0, 1e-6);
}

TEST_F(MeasurementRulerTest, CornerOfThreePlanesAndBudget)
{
    make();
    // Three planes picked one by one meet in the corner: one point pick in single precision.
    pressOn(kRulerFloor);
    pressOn(kRulerWallX);
    EXPECT_EQ(tool->countPlanePicks(), 2u);
    pressOn(kRulerWallY);
    ASSERT_EQ(tool->countPlanePicks(), 0u);
    ASSERT_EQ(tool->countPointPicks(), 1u);
    const Vec3d corner = *tool->collectPointPicks()[0];
    EXPECT_NEAR(corner.norm(), 0.0, 1e-5);
    // The round trip through float changes a double that single precision can't hold, such as 0.1,
    // so equality shows that the corner was rounded to float.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(corner[i], double(float(corner[i])));
    EXPECT_TRUE(tool->constraints().empty()) << "the region picker starts over";
    EXPECT_TRUE(panel.visible("info_widget")) << "one point alone shows its position";

    // Three regions under the cursor in one press: the corner at once.
    tool->reset();
    pressOn(PickerScene::kFloorCorner);
    EXPECT_EQ(tool->countPlanePicks(), 0u);
    EXPECT_EQ(tool->countPointPicks(), 1u);

    // Two slanted plane picks, then a press over the three regions of the corner: the search
    // offers one more plane only (three at most), and the three planes meet in a point.
    tool->reset();
    // These planes, x + y = 5 and x - y = 5, meet in the vertical line x = 5, y = 0. Of the
    // corner's three planes only the floor crosses it in one point, (5, 0, 0): the wall x = 0 is
    // parallel to it and the wall y = 0 contains it.
    tool->slotAddConstructionPlane(Vec3d(5, 0, 0), Vec3d(std::sqrt(0.5), std::sqrt(0.5), 0));
    tool->slotAddConstructionPlane(Vec3d(5, 0, 0), Vec3d(std::sqrt(0.5), -std::sqrt(0.5), 0));
    pressOn(PickerScene::kFloorCorner);
    EXPECT_EQ(tool->countPlanePicks(), 0u);
    EXPECT_EQ(tool->countPointPicks(), 1u);
    tool->reset();
    // Leaves one plane pick behind, so that the direct point below has something to remove.
    pressOn(kRulerFloor);

    // A direct point removes the plane picks; two points stop further picks.
    pointOn(kRulerWallY);
    EXPECT_EQ(tool->countPlanePicks(), 0u);
    pointOn(kRulerFloor);
    pointOn(kRulerWallX);
    // Three direct points have been pressed by now, so a count of 2 means that the last one added
    // nothing.
    EXPECT_EQ(tool->countPointPicks(), 2u);
    pressOn(kRulerFloor);
    // picks() holds points and planes together, so this also shows that the region press added no
    // plane.
    EXPECT_EQ(tool->picks().size(), 2u);

    // Backspace clears every pick; other keys are not taken.
    EXPECT_FALSE(driver.key(Qt::Key_A));
    EXPECT_TRUE(tool->consumesKey(Qt::Key_Backspace));
    EXPECT_TRUE(driver.key(Qt::Key_Backspace));
    EXPECT_TRUE(tool->picks().empty());
    EXPECT_FALSE(panel.visible("button_reset"));
}

TEST_F(MeasurementRulerTest, PositionText)
{
    struct Row
    {
        const char* name;
        bool transformed;
    };
    for (const Row row : {Row{"identity frame: global only", false}, Row{"moved frame: local too", true}}) {
        SCOPED_TRACE(row.name);
        // The frame belongs to the fixture, so the axes set for one row would otherwise carry over
        // to the next.
        frame = ReferenceFrame();
        frame.set_scene_translation(Vec3d(100, 200, 0));
        // Moves the origin to (1, 0, 0) and leaves the axes unrotated, so local coordinates differ
        // from the scene's only by 1 in x.
        if (row.transformed) frame.set_from_axes(Vec3d(1, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1));
        make();
        pointOn(kRulerFloor);
        const Vec3d P = *tool->collectPointPicks()[0];
        ASSERT_TRUE(panel.visible("info_widget"));
        EXPECT_EQ(tool->measurementKind(), MeasurementsRuler::NONE);
        // Global positions add the scene translation: a pick at (2, 3, 0) reads 102, 203, 0
        // globally and, in the moved frame, 1, 3, 0 locally.
        QString expected = "Global Position<hr>x = " + ruler_test_length(P[0] + 100) +
                           "<br>y = " + ruler_test_length(P[1] + 200) + "<br>z = " + ruler_test_length(P[2]);
        if (row.transformed)
            expected += "<br><br>Local Position<hr>x = " + ruler_test_length(P[0] - 1) +
                        "<br>y = " + ruler_test_length(P[1]) + "<br>z = " + ruler_test_length(P[2]);
        EXPECT_EQ(panel.info, expected);
    }
}
