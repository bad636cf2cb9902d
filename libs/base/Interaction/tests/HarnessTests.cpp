// The tools' test harness: the driver replays the viewer's calls, the synthetic scene is the
// room corner it promises, picked points on it are exact, and the fakes record what they saw.
#include "Data/MeasurementGeometry.h"
#include "Data/Measurements.h"
#include "Data/ScenePoint.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/SplatCloudPickingObject.h"
#include "Interaction/ViewStateProjection.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/SyntheticScene.h"
#include "Interaction/testing/ToolDriver.h"
#include "Interaction/testing/ToolFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// Checks the helpers the tool tests rest on: the event driver, the synthetic scene, the painted
// pick images and the fakes. The tool defined here appends a word to a log for each callback it
// overrides, so the order of the driver's calls can be compared as one string, and it accepts
// Escape alone so that both key answers occur. The scene tests then hold the point cloud, region
// graph, surface elements, scene points and measurements against the same three labelled planes.
// The last test swaps global services for fakes and puts the previous ones back.
class CallTool : public InteractionBase
{
public:
    void mouseMove(float, float) override { log += "move "; }
    void mousePress() override { log += "press "; }
    void mouseRelease() override { log += "release "; }
    void modifiersChanged() override { log += "m "; }
    bool keyPress(int key) override { return key == Qt::Key_Escape; }
    std::string log;
};

}  // namespace

TEST(ToolDriver, ReplaysTheViewerContract)
{
    CallTool tool;
    int changed = 0;
    QObject::connect(&tool, &InteractionBase::signalChanged, [&] { ++changed; });
    ToolDriver driver(&tool);
    driver.click(0.5f, 0.5f, Qt::ShiftModifier);
    // The modifiers are passed on before the move, the press and the release alike, so a tool
    // already knows them when it handles the event.
    EXPECT_EQ(tool.log, "m move m press m release ");
    // Shift remains set after the click has ended; it is not cleared by the release.
    EXPECT_EQ(tool.modifiers(), int(InteractionBase::ModShift));
    tool.log.clear();
    driver.doubleClick(0.2f, 0.2f);
    // Two releases arrive for one logged press, so a tool has to cope with a release that had no
    // mousePress before it.
    EXPECT_EQ(tool.log, "m move m press m release m release ");
    tool.log.clear();
    EXPECT_TRUE(driver.key(Qt::Key_Escape, Qt::AltModifier));
    EXPECT_FALSE(driver.key(Qt::Key_Q));
    EXPECT_EQ(tool.log, "m m ");
    // Counts from the connect above, over both clicks and both keys.
    EXPECT_EQ(changed, 2);
    driver.observer().m_sceneRadius = 500.0f;
    driver.altWheel(120);
    EXPECT_NEAR(tool.radius(), 0.45, 1e-6);
    EXPECT_NEAR(driver.cursorRadius, 0.45, 1e-6);
    // With no tool set, the driver has to swallow events. The unchanged radius below shows that
    // the wheel no longer reaches the old tool either.
    driver.setTool(nullptr);
    driver.click(0.5f, 0.5f);  // dropped
    driver.altWheel(120);
    EXPECT_NEAR(tool.radius(), 0.45, 1e-6);
}

TEST(SyntheticScene, RoomCornerOfThreeLabelledPlanes)
{
    const SyntheticScene scene;
    const PointData& cloud = scene.cloud();
    // That is 400 points for each of the three planes, stored plane by plane; the picking test
    // below computes its indices from this.
    ASSERT_EQ(cloud.size(), 1200u);
    std::set<int> labels;
    for (std::size_t i = 0; i < cloud.size(); ++i) {
        const int label = (*cloud.labels())[i];
        labels.insert(label);
        // Compared with exact zero, so the points have to lie on their plane without any rounding
        // error.
        EXPECT_EQ(scene.distance(label, (*cloud.points())[i]), 0.0f);
        EXPECT_EQ((*cloud.normals())[i], scene.plane(label).normal);
        EXPECT_EQ((*cloud.pose_indices())[i], 0u);
    }
    // Comparing whole sets shows both that each label occurs and that no other one does.
    EXPECT_EQ(labels, (std::set<int>{0, 1, 2}));
    const ViewState vs = scene.view(320, 240);
    EXPECT_TRUE(is_in_view(vs, Vec3f(0.3f, 0.3f, 0.3f)));
}

TEST(SyntheticScene, RegionGraphElementsScenePointsAndMeasurements)
{
    const SyntheticScene scene;
    const PointData& cloud = scene.cloud();

    // One region per plane, holding exactly that plane's points.
    const RegionGraphFixture& graph = scene.regionGraph();
    ASSERT_EQ(graph.node_count(), 3u);
    for (int label = 0; label < 3; ++label) {
        SCOPED_TRACE(label);
        const Vec3f& n = scene.plane(label).normal;
        EXPECT_EQ(graph.plane_normal(std::uint64_t(label)), Vec3d(n[0], n[1], n[2]));
        // Members are indices into the cloud, so they can be looked up directly in its label
        // array.
        const auto& members = graph.points(std::uint64_t(label));
        EXPECT_EQ(members.size(), std::size_t(SyntheticScene::kSide * SyntheticScene::kSide));
        for (std::uint64_t i : members) EXPECT_EQ((*cloud.labels())[std::size_t(i)], label);
    }

    // One triangulated square per plane, facing into the room.
    const SurfaceElementMap& elements = scene.elements();
    ASSERT_EQ(elements.size(), 3u);
    // Counts along with the iteration. The id check below therefore also requires the elements to
    // come in ascending, gapless id order, label 0 first.
    int label = 0;
    for (const auto& [id, element] : elements) {
        SCOPED_TRACE(label);
        EXPECT_EQ(id, SyntheticScene::kFirstElementId + label);
        // Has to stop the test on failure, because the loop below reads boundary 0.
        ASSERT_EQ(element->boundaries.size(), 1u);
        for (const ConstraintVertex& v : element->boundaries[0].vertices) {
            const Vec3f p(float(v.position[0]), float(v.position[1]), float(v.position[2]));
            EXPECT_EQ(scene.distance(label, p), 0.0f);
        }
        // The squares have sides of 0.5, and 0.5 * 0.5 = 0.25.
        EXPECT_NEAR(element->area, 0.25, 1e-6);
        Vec3d centroid, normal;
        ASSERT_TRUE(element->fit_plane(&centroid, &normal));
        const Vec3f& n = scene.plane(label).normal;
        // The sign matters here: a normal pointing out of the room would give a difference of
        // length 2, not 0.
        EXPECT_NEAR((normal - Vec3d(n[0], n[1], n[2])).norm(), 0.0, 1e-9);
        ++label;
    }

    const ScenePointPtrMap& points = scene.scenePoints();
    ASSERT_EQ(points.size(), std::size_t(SyntheticScene::kScenePointCount));
    const std::vector<Vec3d> expectedPoints = {Vec3d(0, 0, 0), Vec3d(0.35, 0.35, 0), Vec3d(0, 0.35, 0.35)};
    for (int i = 0; i < SyntheticScene::kScenePointCount; ++i) {
        const ScenePointPtr p = points.get_point(ScenePoint::kFirstId + i);
        ASSERT_TRUE(p) << i;
        EXPECT_EQ(p->vertex.position, expectedPoints[std::size_t(i)]);
    }

    // The measurements in id order, one of each kind, with the values their comments give.
    const MeasurementMap& measurements = scene.measurements();
    ASSERT_EQ(measurements.size(), 4u);
    const int first = MeasurementBase::kFirstId;
    // The cast yields null when the entry is of another kind, so the check that all four are set
    // proves the order of kinds and guards the dereferences after it.
    auto angle = std::dynamic_pointer_cast<MeasurementAngle>(measurements.at(first));
    auto pointPlane = std::dynamic_pointer_cast<MeasurementPointPlane>(measurements.at(first + 1));
    auto pointLine = std::dynamic_pointer_cast<MeasurementPointLine>(measurements.at(first + 2));
    auto pointPoint = std::dynamic_pointer_cast<MeasurementPointPoint>(measurements.at(first + 3));
    ASSERT_TRUE(angle && pointPlane && pointLine && pointPoint);
    const Vec3d a = angle->point_1 - angle->vertex, b = angle->point_2 - angle->vertex;
    // The operator | is the dot product. Divided by both lengths it is the cosine of the angle at
    // the vertex, here 0 for a right angle.
    EXPECT_NEAR(std::acos((a | b) / (a.norm() * b.norm())), M_PI / 2.0, 1e-12);
    // The distance to the foot of the perpendicular is the distance to the plane.
    EXPECT_NEAR((pointPlane->point - plane_foot(pointPlane->point, pointPlane->plane)).norm(), 0.5, 1e-12);
    EXPECT_NEAR((pointLine->point - line_foot(pointLine->point, pointLine->line_origin, pointLine->line_direction)).norm(),
                std::sqrt(0.5), 1e-12);
    EXPECT_NEAR((pointPoint->point_1 - pointPoint->point_2).norm(), std::sqrt(0.5), 1e-12);
}

TEST(PickImageFixture, PickedPointsOnTheSyntheticPlanesAreExact)
{
    // Each cloud point painted as its own pixel block: the decoded plane and the point under
    // the cursor on that plane.
    const SyntheticScene scene;
    const int w = 320, h = 240;
    const ViewState vs = scene.view(w, h);
    PickImageFixture fixture(w, h);
    // Registered under object id 0, the same id that is painted below; with another one the pick
    // would find no object.
    fixture.picking().add_object(std::make_shared<SplatCloudPickingObject>(&scene.cloud()), 0);
    struct Probe
    {
        int index;  // a point of the cloud
    };
    // One point on each plane, at 400 * label + offset: indices 210, 495 and 1133.
    for (const Probe& probe : {Probe{0 * 400 + 210}, Probe{1 * 400 + 95}, Probe{2 * 400 + 333}}) {
        const Vec3f p = (*scene.cloud().points())[std::size_t(probe.index)];
        const int label = (*scene.cloud().labels())[std::size_t(probe.index)];
        // The pixel where p is seen.
        Vec3f ndc = vs.m_viewProjection.transform_point(p);
        // Maps -1..1 to pixels and flips y, since rows count from the top: ndc (0, 0) becomes
        // (160, 120), and ndc y = 1 becomes row 0.
        const int px = int(std::lround((ndc[0] + 1.0f) * 0.5f * w)), py = int(std::lround((1.0f - ndc[1]) * 0.5f * h));
        // The block extends around the pixel, so a fraction that rounds to a direct neighbour
        // still reads the same id.
        fixture.paint(px - 1, py - 1, px + 2, py + 2, 0, probe.index);
        const float x = PickImageFixture::fraction(px, w), y = PickImageFixture::fraction(py, h);
        fixture.picking().pick(x, y);
        ASSERT_EQ(fixture.picking().primitive_id(), probe.index);
        Vec3f hit;
        ASSERT_TRUE(fixture.picking().get_picked_point(x, y, &vs, hit));
        // The hit is where the cursor's ray meets the plane, not the cloud point itself. It is
        // therefore exact in its distance to the plane but may lie a little beside p.
        EXPECT_NEAR(scene.distance(label, hit), 0.0f, 1e-5f) << probe.index;
        EXPECT_LT((hit - p).norm(), 0.05f) << probe.index;  // within the pixel's footprint
    }
}

TEST(ToolFakes, RecordAndAnswer)
{
    FakeHud hud;
    hud.addButton("Reset");
    hud.addButton("Apply");
    hud.setEnabled("Apply", false);
    EXPECT_EQ(hud.order(), (std::vector<std::string>{"Reset", "Apply"}));
    EXPECT_FALSE(hud.button("Apply")->enabled);
    EXPECT_EQ(hud.button("Missing"), nullptr);

    FakeStatusBar status;
    status.addHint({"Pick a plane", 0, Qt::LeftButton, "", 0, 120});
    EXPECT_EQ(status.hints.size(), 1u);

    auto dialogs = std::make_shared<ScriptedDialogs>();
    dialogs->files.push_back("/tmp/occluder.ply");
    dialogs->answers.push_back(true);
    // Each setter returns the service it replaces, which must be put back because it is global.
    // The checks in between are EXPECTs, which carry on after a failure; an ASSERT would return
    // early and leave the fake installed.
    auto previous = set_dialog_provider(dialogs);
    EXPECT_EQ(dialog_provider().getOpenFileName(nullptr, "Open occluder", "", ""), "/tmp/occluder.ply");
    EXPECT_TRUE(dialog_provider().askYesNo(nullptr, "Delete?", ""));
    double value = 3.0;
    // No number was scripted, so the fake answers as if cancelled: it returns false, leaves value
    // alone and counts the question as unanswered.
    EXPECT_FALSE(dialog_provider().getDouble(nullptr, "Offset", "", value, 0, 10, 2));
    EXPECT_EQ(value, 3.0);
    EXPECT_EQ(dialogs->unanswered, 1);
    set_dialog_provider(previous);

    auto clock = std::make_shared<ManualClock>();
    auto previousClock = set_tool_clock(clock);
    clock->advance(250);
    EXPECT_EQ(tool_clock().now_ms(), 250);
    set_tool_clock(previousClock);
    // Shows that the restore took effect and the manual clock is no longer the one in use.
    EXPECT_NE(&tool_clock(), clock.get());

    auto sink = std::make_shared<RecordingDiag>();
    auto previousDiag = set_diag(sink);
    diag().out("cur string: 1");
    diag().err("NumberInput: unknown error");
    EXPECT_EQ(sink->outLines, (std::vector<std::string>{"cur string: 1"}));
    EXPECT_EQ(sink->errLines, (std::vector<std::string>{"NumberInput: unknown error"}));
    set_diag(previousDiag);
}
