// The sketch cut-plane tools and the plane intersection of meshes: a unit box and an open
// wall cut as preview segments and as sketch polylines, planes that miss (with the lines for
// loops that never touch the plane), the mesh tool's signal at every plane and its answer
// before a plane exists, and the slab tool's Reset stepping back with its "%1" hint.
#include "Interaction/SketchCutPlanePickers.h"

#include "Interaction/ToolServices.h"
#include "Interaction/testing/ToolFakes.h"
#include "ToolPanelRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// The closed unit box [0, 1]^3 as 12 triangles.
TriMeshd sketchcut_box()
{
    TriMeshd m;
    std::vector<TriMeshd::VertexHandle> v;
    for (int k = 0; k < 8; ++k) v.push_back(m.add_vertex(Vec3d(k & 1, (k >> 1) & 1, (k >> 2) & 1)));
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        m.add_face(v[q[0]], v[q[1]], v[q[2]]);
        m.add_face(v[q[0]], v[q[2]], v[q[3]]);
    }
    return m;
}

// An open 2 x 2 wall in the plane y = 0 as two triangles.
TriMeshd sketchcut_wall()
{
    TriMeshd m;
    const auto a = m.add_vertex(Vec3d(0, 0, 0)), b = m.add_vertex(Vec3d(2, 0, 0));
    const auto c = m.add_vertex(Vec3d(2, 0, 2)), d = m.add_vertex(Vec3d(0, 0, 2));
    m.add_face(a, b, c);
    m.add_face(a, c, d);
    return m;
}

class SketchCutPlaneTest : public ::testing::Test
{
protected:
    void SetUp() override { previousDiag = set_diag(sink); }
    void TearDown() override { set_diag(previousDiag); }
    std::shared_ptr<RecordingDiag> sink = std::make_shared<RecordingDiag>();
    std::shared_ptr<Diag> previousDiag;
    ToolPanelRecorder panel;
    std::vector<std::shared_ptr<PolyLine3f>> out;
};

TEST_F(SketchCutPlaneTest, BoxGivesOneClosedPolyline)
{
    const TriMeshd box = sketchcut_box();
    ASSERT_TRUE(intersect_mesh_with_plane(box, out, Vec3d(0, 0, 0.5), Vec3d(0, 0, 1), false));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0]->closed);
    // Four vertical edges and four side diagonals.
    EXPECT_EQ(out[0]->size(), 8u);
    for (const Vec3f& p : out[0]->points) EXPECT_NEAR(p[2], 0.5f, 1e-6f);
    EXPECT_NEAR(out[0]->bb_min[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out[0]->bb_max[1], 1.0f, 1e-6f);

    // The preview: one open segment per crossed side triangle.
    ASSERT_TRUE(intersect_mesh_with_plane(box, out, Vec3d(0, 0, 0.5), Vec3d(0, 0, 1), true));
    EXPECT_EQ(out.size(), 8u);
    for (const auto& s : out) {
        EXPECT_FALSE(s->closed);
        EXPECT_EQ(s->size(), 2u);
    }
    EXPECT_TRUE(sink->errLines.empty());
}

TEST_F(SketchCutPlaneTest, OpenWallGivesOneOpenPolyline)
{
    const TriMeshd wall = sketchcut_wall();
    ASSERT_TRUE(intersect_mesh_with_plane(wall, out, Vec3d(0, 0, 1), Vec3d(0, 0, 1), false));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0]->closed);
    ASSERT_EQ(out[0]->size(), 3u);  // left edge, diagonal, right edge
    const float x0 = out[0]->points.front()[0], x1 = out[0]->points.back()[0];
    EXPECT_NEAR(std::min(x0, x1), 0.0f, 1e-6f);
    EXPECT_NEAR(std::max(x0, x1), 2.0f, 1e-6f);

    ASSERT_TRUE(intersect_mesh_with_plane(wall, out, Vec3d(0, 0, 1), Vec3d(0, 0, 1), true));
    EXPECT_EQ(out.size(), 2u);
}

TEST_F(SketchCutPlaneTest, PlanesThatMissTheMesh)
{
    struct Case
    {
        const char* name;
        bool wall;
        double z;
        size_t messages;  // "Could not find first polyline segment" lines
    };
    // Mesh below the plane: every boundary loop of the mesh reports once (the box has none);
    // mesh above it: the lower part is empty and nothing is written.
    for (const Case& k : {Case{"wall below", true, 5.0, 1}, Case{"wall above", true, -1.0, 0},
                          Case{"box below", false, 5.0, 0}, Case{"box above", false, -1.0, 0}}) {
        sink->errLines.clear();
        const TriMeshd mesh = k.wall ? sketchcut_wall() : sketchcut_box();
        out.push_back(std::make_shared<PolyLine3f>());
        EXPECT_FALSE(intersect_mesh_with_plane(mesh, out, Vec3d(0, 0, k.z), Vec3d(0, 0, 1), false)) << k.name;
        EXPECT_TRUE(out.empty()) << k.name;
        EXPECT_EQ(sink->errLines.size(), k.messages) << k.name;
        for (const std::string& line : sink->errLines) EXPECT_EQ(line, "Could not find first polyline segment");
        EXPECT_FALSE(intersect_mesh_with_plane(mesh, out, Vec3d(0, 0, k.z), Vec3d(0, 0, 1), true)) << k.name;
    }
}

TEST_F(SketchCutPlaneTest, TouchingAtOneVertex)
{
    // A triangle standing on one corner: the sketch gives a one-point polyline, the preview
    // nothing.
    TriMeshd m;
    m.add_face(m.add_vertex(Vec3d(0, 0, 0)), m.add_vertex(Vec3d(1, 0, 1)), m.add_vertex(Vec3d(-1, 0, 1)));
    ASSERT_TRUE(intersect_mesh_with_plane(m, out, Vec3d(0, 0, 0), Vec3d(0, 0, -1), false));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->size(), 1u);
    EXPECT_FALSE(intersect_mesh_with_plane(m, out, Vec3d(0, 0, 0), Vec3d(0, 0, -1), true));
}

TEST_F(SketchCutPlaneTest, MeshIntersectionEmitsAtEveryPlaneAndCutsWithTheFirst)
{
    CutPlanePickerMeshIntersection tool(nullptr, nullptr, nullptr, nullptr, nullptr, &panel);
    tool.setMesh(sketchcut_box());
    int selected = 0;
    QObject::connect(&tool, &CutPlanePickerMeshIntersection::signalPlaneSelected, [&] { ++selected; });
    EXPECT_EQ(panel.hintTexts(), (std::vector<QString>{"Select a base plane"}));
    EXPECT_FALSE(panel.visible("button_reset"));
    EXPECT_FALSE(panel.visible("button_accept"));

    // Before a plane exists: false, out untouched.
    out.push_back(nullptr);
    EXPECT_FALSE(tool.getIntersectionPolylines(out));
    EXPECT_EQ(out.size(), 1u);

    tool.slotAddConstructionConstraint(Vec3d(0, 0, 0.25), Vec3d(0, 0, 1));
    ASSERT_EQ(tool.state(), 2);
    EXPECT_FALSE(tool.getIntersectionPolylines(out));
    EXPECT_TRUE(panel.visible("button_accept"));
    EXPECT_TRUE(panel.visible("button_negate_axis"));
    EXPECT_EQ(panel.hintTexts().front(), "Offset the plane by dragging it or enter an offset value");
    ASSERT_NE(panel.hintWithKey("Plane offset"), nullptr);
    EXPECT_EQ(panel.hintWithKey("Plane offset")->width, 42);

    ASSERT_TRUE(panel.click("button_accept"));
    EXPECT_EQ(selected, 1);
    ASSERT_TRUE(tool.getIntersectionPolylines(out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0]->points[0][2], 0.25f, 1e-6f);
    ASSERT_TRUE(panel.click("button_accept"));
    EXPECT_EQ(selected, 2);

    ASSERT_TRUE(panel.click("button_negate_axis"));
    EXPECT_EQ(tool.orientation(), -1.0);
    ASSERT_TRUE(panel.click("button_reset"));
    EXPECT_EQ(tool.state(), 0);
    EXPECT_FALSE(tool.getIntersectionPolylines(out));
}

TEST_F(SketchCutPlaneTest, PointProjectionStepsBackOnePlaneAtATime)
{
    CutPlanePickerPointProjection tool(nullptr, nullptr, nullptr, nullptr, nullptr, &panel);
    int selected = 0;
    QObject::connect(&tool, &CutPlanePickerPointProjection::signalPlanesSelected, [&] { ++selected; });
    EXPECT_EQ(panel.hudResets, 1);
    tool.slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    const QString first = "Offset the first plane by dragging it or enter an offset value";
    const QString second = "Offset the second plane by dragging it or enter an offset value";
    EXPECT_EQ(panel.hintTexts().front(), first);
    ASSERT_TRUE(panel.click("button_accept"));
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(panel.hintTexts().front(), second);
    ASSERT_TRUE(panel.click("button_accept"));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(tool.planeCount(), 2u);
    EXPECT_EQ(panel.hintTexts().front(), first);

    ASSERT_TRUE(panel.click("button_reset"));
    EXPECT_EQ(tool.planeCount(), 1u);
    EXPECT_EQ(tool.state(), 2);
    EXPECT_EQ(panel.hintTexts().front(), second);
    ASSERT_TRUE(panel.click("button_reset"));
    EXPECT_EQ(tool.planeCount(), 0u);
    EXPECT_EQ(tool.state(), 2);
    ASSERT_TRUE(panel.click("button_reset"));
    EXPECT_EQ(tool.state(), 0);
    EXPECT_EQ(panel.hintTexts(), (std::vector<QString>{"Select a base plane"}));
}

}  // namespace
