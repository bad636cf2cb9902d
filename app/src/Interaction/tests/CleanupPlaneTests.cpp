// The cleanup tool's plane and polygon modes: the sphere plane fit and its orientation, the
// plane cut, the extruded polygon and the occlusion polygon.
#include "Interaction/tests/CleanupTestData.h"

#include "Interaction/ViewStateProjection.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace Xol::CleanupTest {
namespace {

// Passed to count() and has() to ask which points the plane and polygon operations have selected.
constexpr unsigned char kPlaneSelected = 4;

// The normals alternate in sign, starting with the one given, so an even count cancels out and an
// odd count leaves one vote over. The count is independent of the number of points, and 0 leaves
// the list empty for a test to fill itself.
PickedSphere plane_sphere(std::initializer_list<Vec3f> points, const Vec3f& normal, size_t normals)
{
    PickedSphere s;
    s.positions = points;
    for (size_t i = 0; i < normals; ++i)
        s.normals.push_back(i % 2 == 0 ? normal : -normal);
    return s;
}

TEST(CleanupPlanes, UpdatePlaneFitsVotesAndKeepsTies)
{
    SpherePlane plane;
    // Two points lie on a line and fix no single plane, so the fit must fail. The centroid is
    // still computed: (0 + 1) / 2 = 0.5 in x.
    plane.spheres.push_back(plane_sphere({Vec3f(0, 0, 0), Vec3f(1, 0, 0)}, Vec3f(0, 0, 1), 0));
    EXPECT_FALSE(plane.update_plane());
    EXPECT_FALSE(plane.valid);
    EXPECT_NEAR(plane.centroid[0], 0.5, 1e-12);

    // Normals up win the vote, normals down win it the other way.
    for (const float sign : {1.0f, -1.0f}) {
        SpherePlane p;
        PickedSphere s = plane_sphere({Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(1, 1, 0)}, Vec3f(0, 0, 1), 0);
        // All four votes agree, so the fitted normal must take their sign rather than whichever
        // one the eigenvector happens to have.
        s.normals.assign(4, Vec3f(0, 0, sign));
        p.spheres.push_back(s);
        ASSERT_TRUE(p.update_plane());
        EXPECT_NEAR(p.normal[2], sign, 1e-9);
        EXPECT_NEAR(p.centroid[0], 0.5, 1e-12);
    }
    // A tie keeps the eigenvector's orientation: the same as with no normals at all.
    SpherePlane none, tie;
    none.spheres.push_back(plane_sphere({Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(1, 1, 0)}, Vec3f(0, 0, 1), 0));
    // Four normals alternate as +z, -z, +z, -z and sum to zero, which makes the vote a tie.
    tie.spheres.push_back(plane_sphere({Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(1, 1, 0)}, Vec3f(0, 0, 1), 4));
    ASSERT_TRUE(none.update_plane());
    ASSERT_TRUE(tie.update_plane());
    // For unit normals the dot product is 1 only when they point the same way. A flipped one would
    // give -1, so this checks the sign as well as the plane.
    EXPECT_NEAR(OpenMesh::dot(none.normal, tie.normal), 1.0, 1e-9);
}

TEST(CleanupPlanes, NormalAwayFromViewerIgnoresTheFittedSign)
{
    const ViewState view = InteractionTest::camera_view_state(Vec3d(0.3, -1.0, 3.0), Vec3d(0.0, 0.0, 0.0),
                                                              Vec3d(0.0, 1.0, 0.0), 60.0, kWidth, kHeight);
    for (const double sign : {1.0, -1.0}) {
        SpherePlane plane;
        // The plane is filled in by hand, so both signs can be tried without a fit deciding
        // between them. The viewer sits at z = 3, hence away is -z in both cases.
        plane.valid = true;
        plane.centroid = Vec3d(0.0, 0.0, 0.0);
        plane.normal = Vec3d(0.0, 0.0, sign);
        const Vec3d away = plane.normalAwayFromViewer(view);
        EXPECT_NEAR(away[2], -1.0, 1e-12) << sign;
    }
}

// Mode 2 on the oblique rig with cloud 1 tilted, so that the cut separates its points.
struct PlaneCut
{
    // One entry per point of cloud 1, in index order, so that two runs can be compared directly.
    std::vector<bool> selected;
    Vec3d point;
    Vec3d away;
    // Measured along the fitted normal, so its sign depends on that normal's direction, unlike
    // away.
    double offset;
};

// Runs the whole gesture: two spheres, a Control move, then a Control press to cut. The flag
// changes only the normals of cloud 0, which the plane is fitted to. The checks are EXPECT ones
// because ASSERT macros need a function returning void.
PlaneCut plane_cut(bool normalsUp)
{
    Rig rig(true);
    rig.data->clouds[0] = make_grid_cloud(21, 0.05f, normalsUp);
    Matrix4x4 tilt = Matrix4x4::translation(Vec3d(1.5, 0.0, -0.25));
    tilt.rotate(30.0, Vec3d(1.0, 0.0, 0.0));
    rig.data->transforms[1] = tilt;
    rig.data->sync();
    // The picking object is given a bare pointer to cloud 0, so it has to be made after that cloud
    // was replaced above.
    rig.fixture.picking().add_object(
        std::make_shared<SplatCloudPickingObject>(rig.data->clouds[0].get(), rig.data->transforms[0]), 1);
    Cleanup& tool = rig.make();
    tool.slotSetSelectionMode(Cleanup::PlaneMode);
    tool.setRadius(0.15);
    rig.click(rig.at(Vec3f(0.3f, 0.3f, 0.0f)));
    rig.click(rig.at(Vec3f(0.7f, 0.4f, 0.0f)));
    EXPECT_TRUE(tool.cuttingPlane().valid);
    EXPECT_FALSE(tool.cuttingPlane().moved);
    // A Control press on a plane never moved does nothing.
    rig.driver.press(Qt::ControlModifier);
    rig.driver.release(Qt::ControlModifier);
    EXPECT_TRUE(tool.cuttingPlane().valid);
    EXPECT_EQ(rig.data->count(1, kPlaneSelected), 0u);

    const Vec2f where = rig.at(Vec3f(0.5f, 0.5f, 0.1f));
    // This move is what sets moved; the same press that did nothing before now performs the cut.
    rig.driver.move(where[0], where[1], Qt::ControlModifier);
    EXPECT_TRUE(tool.cuttingPlane().moved);
    PlaneCut cut;
    // The plane is read before the press, because the cut leaves it invalid.
    cut.point = tool.cuttingPlane().plane_point();
    cut.away = tool.cuttingPlane().normalAwayFromViewer(rig.view);
    cut.offset = tool.cuttingPlane().offset;
    rig.driver.press(Qt::ControlModifier);
    rig.driver.release(Qt::ControlModifier);
    EXPECT_FALSE(tool.cuttingPlane().valid);
    EXPECT_TRUE(rig.logged("plane_selection"));
    for (size_t k = 0; k < rig.data->clouds[1]->size(); ++k) {
        const Vec3f w = rig.data->world(1, k);
        const double side = OpenMesh::dot(Vec3d(w[0], w[1], w[2]) - cut.point, cut.away);
        // Points within 1e-4 of the plane are not checked, since rounding could put them on either
        // side. Beyond that, a side of 0.2 must be selected and one of -0.2 must not.
        if (std::abs(side) > 1e-4)
            EXPECT_EQ(rig.data->has(1, k, kPlaneSelected), side >= 0.0) << k;
        cut.selected.push_back(rig.data->has(1, k, kPlaneSelected));
    }
    return cut;
}

TEST(CleanupPlanes, PlaneModeSelectsTheSideAwayFromTheViewerWhateverTheNormalsSign)
{
    const PlaneCut up = plane_cut(true);
    const PlaneCut down = plane_cut(false);
    EXPECT_NEAR((up.point - down.point).norm(), 0.0, 1e-4);
    // Opposite normals need opposite offsets to reach the same place: 0.1 along +z and -0.1 along
    // -z both end at 0.1 above the start.
    EXPECT_NEAR(up.offset, -down.offset, 1e-4);
    EXPECT_EQ(up.selected, down.selected);
    size_t selected = 0;
    for (bool s : up.selected)
        selected += s ? 1 : 0;
    // Two empty or two full selections would also compare equal, so the cut must be shown to split
    // the cloud.
    EXPECT_GT(selected, 0u);
    EXPECT_LT(selected, up.selected.size());
}

TEST(CleanupPlanes, ExtrudedPolygonSpansItsOffsetsInEitherDirection)
{
    int negative = 0;
    // The two cursor heights pull the extrusion in opposite directions, one run for each sign of
    // the depth.
    for (const float cursorY : {0.25f, 0.75f}) {
        Rig rig(true);
        Cleanup& tool = rig.make();
        tool.slotSetSelectionMode(Cleanup::ExtrudedPolygonMode);
        rig.click(rig.at(Vec3f(0.1f, 0.1f, 0.0f)));
        rig.click(rig.at(Vec3f(0.9f, 0.1f, 0.0f)));
        // The double click adds the third corner and closes the polygon.
        rig.doubleClick(rig.at(Vec3f(0.5f, 0.9f, 0.0f)));
        ASSERT_TRUE(tool.polygon_closed());
        EXPECT_TRUE(rig.logged("Surface Polygon: 3"));
        EXPECT_NEAR(std::abs(tool.baseNormal()[2]), 1.0, 1e-6);

        const Vec2f c = rig.at(Vec3f(0.5f, 0.4f, 0.0f));
        rig.driver.move(c[0], c[1] - 0.02f, Qt::ControlModifier);
        ASSERT_TRUE(tool.firstOffsetSet());
        const double first = tool.firstOffset();
        // Return ends the setting of the first offset. Control moves after it change the depth
        // instead, so first was read beforehand.
        EXPECT_TRUE(rig.driver.key(Qt::Key_Return));
        ASSERT_TRUE(tool.extruding());
        rig.driver.move(c[0], cursorY, Qt::ControlModifier);
        ASSERT_TRUE(tool.depthSet());
        const double depth = tool.extrusionDepth();
        negative += depth < 0.0 ? 1 : 0;
        rig.driver.press(Qt::ControlModifier);
        rig.driver.release(Qt::ControlModifier);
        EXPECT_FALSE(tool.polygon_closed());

        const auto* prism =
            dynamic_cast<const ExtrudedPolygonSelection*>(rig.data->current_ops(0).operations.back().get());
        ASSERT_NE(prism, nullptr);
        // The operation stores the length of the extrusion without its sign: a depth of -0.3 is
        // kept as 0.3.
        EXPECT_NEAR(prism->offset(), std::abs(depth), 1e-5);
        // The floor (at 0 along the base normal) lies between first and first + depth.
        const bool floorInside = std::min(first, first + depth) <= 0.0 && 0.0 <= std::max(first, first + depth);
        EXPECT_EQ(rig.data->count(0, kPlaneSelected) > 0, floorInside) << first << " " << depth;
    }
    // Exactly one run must have gone the negative way, otherwise the loop would have tested a
    // single direction twice.
    EXPECT_EQ(negative, 1);
}

TEST(CleanupPlanes, OcclusionPolygonsRepeatOnTheAcceptedPlane)
{
    Rig rig(true);
    Cleanup& tool = rig.make();
    tool.slotSetSelectionMode(Cleanup::OcclusionPolygonMode);
    tool.setRadius(0.15);

    // Control over a point before any plane: the line of sight to its scanner (the cloud origin).
    const Vec2f p = rig.at(Vec3f(0.4f, 0.4f, 0.0f));
    rig.driver.move(p[0], p[1], Qt::ControlModifier);
    EXPECT_TRUE(tool.lineOfSightPreview());
    EXPECT_NEAR(tool.previewTip().norm(), 0.0f, 1e-5f);

    rig.click(rig.at(Vec3f(0.3f, 0.3f, 0.0f)));
    ASSERT_TRUE(tool.occlusionPlane().valid);
    // Once a plane is valid, the same Control move no longer shows the line of sight. The press
    // that follows accepts the plane.
    rig.driver.move(p[0], p[1] - 0.03f, Qt::ControlModifier);
    EXPECT_FALSE(tool.lineOfSightPreview());
    rig.driver.press(Qt::ControlModifier);
    rig.driver.release(Qt::ControlModifier);
    ASSERT_TRUE(tool.occlusionPlaneAccepted());

    for (int round = 0; round < 2; ++round) {
        rig.click(rig.at(Vec3f(0.2f, 0.2f, 0.0f)));
        rig.click(rig.at(Vec3f(0.8f, 0.2f, 0.0f)));
        rig.doubleClick(rig.at(Vec3f(0.5f, 0.8f, 0.0f)));
        // A finished polygon is cleared but the plane stays accepted, so the second round can draw
        // at once without picking a plane again.
        EXPECT_TRUE(tool.occlusionPlaneAccepted());
        EXPECT_TRUE(tool.occlusionPolygon().empty());
        // The count is 2 after the first round and 3 after the second, so a repeated polygon
        // appends exactly one operation. The count is taken from cloud 0 and the operation below
        // from cloud 1, as both must receive it.
        ASSERT_EQ(rig.data->current_ops(0).operations.size(), size_t(2 + round));
        const auto* op =
            dynamic_cast<const OcclusionPolygonSelection*>(rig.data->current_ops(1).operations.back().get());
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->polygon().size(), 3u);
        EXPECT_TRUE(op->two_sided());
    }
    EXPECT_TRUE(rig.logged("occlusion_polygon_selection"));
    tool.slotOcclusionTwoSidedToggled(false);
    EXPECT_TRUE(rig.logged("Occlusion Polygon two-sided: 0"));
    // Reset drops the accepted plane but keeps the two-sided choice, which stays off.
    tool.reset();
    EXPECT_FALSE(tool.occlusionPlaneAccepted());
    EXPECT_FALSE(tool.twoSided());
}

TEST(CleanupPlanes, ACloudWithoutATreeAddsNothingToTheSphere)
{
    Rig rig;
    rig.data->clouds[1] = std::make_shared<PointData>();  // no points: no kd-tree can be built
    rig.data->sync();
    rig.fixture.picking().add_object(
        std::make_shared<SplatCloudPickingObject>(rig.data->clouds[0].get(), rig.data->transforms[0]), 1);
    rig.fixture.paint(0, 0, kWidth, kHeight, 1, 0);  // only cloud 0 is seen
    Cleanup& tool = rig.make();
    tool.slotSetSelectionMode(Cleanup::PlaneMode);
    tool.setRadius(0.12);
    rig.click(rig.at(Vec3f(0.5f, 0.5f, 0.0f)));
    ASSERT_EQ(tool.cuttingPlane().spheres.size(), 1u);
    size_t expected = 0;
    // Counts the points of cloud 0 within the radius by brute force, border included, as a
    // reference for what the sphere collected. Equality also shows that the empty cloud
    // contributed nothing.
    for (size_t k = 0; k < rig.data->clouds[0]->size(); ++k)
        expected += (rig.data->world(0, k) - Vec3f(0.5f, 0.5f, 0.0f)).norm() <= 0.12f ? 1 : 0;
    EXPECT_EQ(tool.cuttingPlane().spheres[0].positions.size(), expected);
    EXPECT_TRUE(tool.cuttingPlane().valid);
}

}  // namespace
}  // namespace Xol::CleanupTest
