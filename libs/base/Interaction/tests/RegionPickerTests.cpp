// Region search, compatibility and the limits of the region picker on small labelled clouds.
#include "Interaction/InteractionSettings.h"
#include "Interaction/RegionPicker.h"
#include "Interaction/testing/RegionGraphFixture.h"
#include "Interaction/testing/SyntheticScene.h"
#include "PointCloud/VSARegionGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// Builds a unit normal in the y-z plane, tilted by the given angle from +z, or from -z when down
// is set. With 4 degrees and down it gives about (0, 0.070, -0.998), which is 176 degrees from the
// floor normal but only 4 degrees from it as an unoriented plane.
Vec3d region_picker_tilted(double degrees, bool down)
{
    const double a = degrees * M_PI / 180.0;
    return down ? Vec3d(0.0, std::sin(a), -std::cos(a)) : Vec3d(0.0, std::sin(a), std::cos(a));
}

struct RegionPickerCluster
{
    // Indexes a region of the graph. The table also uses -1 for unlabelled points and 7 for a
    // label that a one-region graph does not hold.
    int label;
    int count;
};

struct RegionPickerCase
{
    std::string name;
    std::vector<Vec3d> regionNormals;  // region i has normal i
    std::vector<RegionPickerCluster> clusters;
    // Smallest angle in degrees to the accepted planes. At 0 a plane 4 degrees off the floor is
    // kept, yet nearly facing planes are still dropped.
    double minAngle;
    // Limits accepted constraints and candidates together, so 3 with two accepted leaves room for
    // one candidate.
    unsigned long long maxConstraints;
    std::vector<int> accepted;
    std::vector<int> expected;  // candidate labels in order
};

// Turns a constraint list into labels, keeping the order so that the ranking can be compared too.
// A constraint of another kind becomes -100, a value no case expects, so it shows up as a mismatch
// instead of a null access.
std::vector<int> region_picker_labels(const RegionPicker::ConstraintList& list)
{
    std::vector<int> labels;
    for (const auto& c : list) {
        const auto* r = dynamic_cast<const RegionPicker::RegionConstraint*>(c.get());
        labels.push_back(r ? r->label : -100);
    }
    return labels;
}

}  // namespace

TEST(RegionPicker, RegionSearchTable)
{
    const Vec3d z(0, 0, 1), x(1, 0, 0), y(0, 1, 0), mx(-1, 0, 0);
    const auto all = RegionPicker::kUnbounded;
    // Regions are walked from most to fewest points until the share covered exceeds 0.9. With 95
    // and 5 points the first region covers 0.95 and ends the walk; with 90 and 10 it covers
    // exactly 0.9, so the second is offered as well. In the angle case region 1 has the most
    // points but lies 4 degrees from the accepted floor and is refused, which leaves 3 (30 points)
    // before 2 (20 points). The facing cases use radians: 0.06 is about 3.4 degrees and 0.105
    // about 6.0.
    const std::vector<RegionPickerCase> cases = {
        {"share strictly above 0.9 stops the walk", {z, x}, {{0, 95}, {1, 5}}, 0.0, all, {}, {0}},
        {"a share of exactly 0.9 goes on", {z, x}, {{0, 90}, {1, 10}}, 0.0, all, {}, {0, 1}},
        {"most points first", {z, x, y}, {{0, 10}, {1, 50}, {2, 40}}, 0.0, all, {}, {1, 2, 0}},
        {"unlabelled majority: every region offered", {z, x, y}, {{-1, 140}, {0, 30}, {1, 20}, {2, 10}}, 5.0, 3, {},
         {0, 1, 2}},
        {"unlabelled majority within at most two", {z, x, y}, {{-1, 140}, {0, 30}, {1, 20}, {2, 10}}, 5.0, 2, {},
         {0, 1}},
        {"labels beyond the graph skipped but counted", {z}, {{7, 200}, {0, 10}}, 0.0, all, {}, {0}},
        {"accepted label never offered again", {z, x, y}, {{0, 60}, {1, 30}, {2, 10}}, 5.0, 3, {0}, {1, 2}},
        // The smaller face of a thin wall is dropped and does not count towards the share:
        // with it, 60 + 35 of 100 points would stop the walk before the floor.
        {"facing planes within 5 degrees", {x, Vec3d(-std::cos(0.06), std::sin(0.06), 0.0), z},
         {{0, 60}, {1, 35}, {2, 5}}, 0.0, all, {}, {0, 2}},
        {"planes 6 degrees from facing are both kept", {x, Vec3d(-std::cos(0.105), std::sin(0.105), 0.0)},
         {{0, 60}, {1, 40}}, 0.0, all, {}, {0, 1}},
        {"exactly facing planes", {x, mx}, {{0, 40}, {1, 60}}, 0.0, all, {}, {1}},
        {"minimum angle 5 against an accepted floor (either orientation)",
         {z, region_picker_tilted(4.0, true), x, region_picker_tilted(6.0, false)},
         {{0, 10}, {1, 50}, {3, 30}, {2, 20}}, 5.0, 3, {0}, {3, 2}},
        {"minimum angle 0 keeps the tilted plane", {z, region_picker_tilted(4.0, true), x},
         {{0, 10}, {1, 50}, {2, 20}}, 0.0, 3, {0}, {1, 2}},
        {"three at most with two accepted: one candidate", {z, x, y, Vec3d(M_SQRT1_2, M_SQRT1_2, 0.0)},
         {{2, 40}, {3, 30}}, 5.0, 3, {0, 1}, {2}},
        {"one at most with one accepted: none", {z, x}, {{1, 40}}, 0.0, 1, {0}, {}},
    };
    const SyntheticScene scene;
    const ViewState view = scene.view(320, 240);
    for (const RegionPickerCase& c : cases) {
        SCOPED_TRACE(c.name);
        PointData cloud;
        // Labels refer to regions by the order in which they were added, so each case needs a
        // fresh graph.
        RegionGraphFixture graph;
        for (const Vec3d& n : c.regionNormals) graph.add_region(Vec3d(0, 0, 0), n);
        // All clusters are placed at the later pick point, so the point counts decide the ranking
        // and not the distances.
        for (const RegionPickerCluster& cl : c.clusters)
            add_labelled_cluster(cloud, &graph, cl.label, Vec3f(0.02f, 0.02f, 0.02f), Vec3f(0, 0, 1), cl.count);
        // Built once the cloud is complete, because the search finds its points through this tree.
        cloud.build_kdtree(10);
        RegionPicker picker(&view, &cloud, &graph, nullptr, c.minAngle, c.maxConstraints, 1);
        // Set explicitly because a picker starts with the radius left by an earlier one, as
        // RadiusCarriesOverToTheNextTool shows.
        picker.setRadius(0.15);
        // Accepted before the pick, since the pick computes the candidates against the constraints
        // already held.
        for (int label : c.accepted)
            picker.acceptConstraint(std::make_shared<RegionPicker::RegionConstraint>(label, &cloud, &graph));
        picker.setPickedPoint(0.5f, 0.5f, Vec3f(0.02f, 0.02f, 0.02f));
        EXPECT_EQ(region_picker_labels(picker.candidates()), c.expected);
        // The pick must leave the accepted constraints and their order as they were.
        EXPECT_EQ(region_picker_labels(picker.constraints()), c.accepted);
        for (const auto& cand : picker.candidates()) {
            EXPECT_TRUE(cand->hasAnchor);
            EXPECT_LT((cand->anchor - Vec3f(0.02f, 0.02f, 0.02f)).norm(), 0.02f);
        }
    }
}

// Calls the search directly first, then goes through pick, accept and reset on the same picker, so
// the later steps depend on the state left by the earlier ones.
TEST(RegionPicker, RoomCornerAnchorsAndPlanes)
{
    const SyntheticScene scene;
    RegionGraphFixture graph;
    add_room_corner_regions(scene, graph);
    PointData cloud = scene.cloud();
    cloud.build_kdtree(10);
    const ViewState view = scene.view(320, 240);
    RegionPicker picker(&view, &cloud, &graph, nullptr, 5.0, 3, 1);
    picker.setRadius(0.15);
    // Equally many points of each plane around the point on the diagonal.
    RegionPicker::ConstraintList found;
    picker.findRegionConstraints(Vec3f(0.1f, 0.1f, 0.1f), found, 0.9);
    // Equal counts give shares of 1/3, 2/3 and 1, so 0.9 is not passed before the third region,
    // and the tie comes out in label order. The assertion stops the test here because the next
    // lines index into the list.
    ASSERT_EQ(region_picker_labels(found), (std::vector<int>{0, 1, 2}));
    // The floor's anchor is the mean of its points in the radius: on the floor, below p.
    EXPECT_NEAR(found[0]->anchor[2], 0.0f, 1e-6f);
    // The floor points in the radius lie evenly around the pick, so their mean falls back on 0.1
    // up to float rounding.
    EXPECT_NEAR(found[0]->anchor[0], 0.1f, 1e-5f);
    EXPECT_NEAR(found[0]->anchor[1], 0.1f, 1e-5f);
    EXPECT_EQ(found[1]->normal(), Vec3d(1, 0, 0));

    // Far from every point: nothing offered, but the pick and the ray are kept.
    picker.setPickedPoint(0.25f, 0.75f, Vec3f(5, 5, 5));
    EXPECT_TRUE(picker.candidates().empty());
    // Tells that a point was set, not that a region was found there.
    EXPECT_TRUE(picker.picked());
    EXPECT_TRUE(picker.rayValid());
    EXPECT_EQ(picker.pickedPoint(), Vec3f(5, 5, 5));
    EXPECT_NEAR(picker.rayDirection().norm(), 1.0f, 1e-5f);

    // Both getters append to these vectors. If the second one cleared them first, the floor normal
    // would be missing from the comparison below.
    std::vector<Vec3d> positions, normals;
    picker.setPickedPoint(0.5f, 0.5f, Vec3f(0.1f, 0.1f, 0.1f));
    // Accepting the first candidate, the floor, also empties the candidate list; the two walls are
    // not offered again until another pick.
    picker.acceptConstraint(picker.candidates()[0]);
    EXPECT_TRUE(picker.candidates().empty());
    picker.getConstraintPlanes(positions, normals);
    picker.getCandidatePlanes(positions, normals);  // appends nothing
    EXPECT_EQ(normals, (std::vector<Vec3d>{Vec3d(0, 0, 1)}));

    picker.reset();
    EXPECT_TRUE(picker.constraints().empty());
    EXPECT_FALSE(picker.picked());
    EXPECT_FALSE(picker.rayValid());
}

// Each picker lacks one input of the search and has the others, so an empty result can be put down
// to that input. The list is shared, which works because each search has to leave it empty.
TEST(RegionPicker, NoTreeNoGraphNoLabelsNoCandidates)
{
    const SyntheticScene scene;
    RegionGraphFixture graph;
    add_room_corner_regions(scene, graph);
    PointData withoutTree = scene.cloud();
    PointData withTree = scene.cloud();
    withTree.build_kdtree(10);
    PointData withoutLabels = scene.cloud();
    // The tree is still built after the labels are removed, so the missing labels are the only
    // difference from a cloud that gives candidates.
    withoutLabels.remove_property(withoutLabels.labels_handle());
    withoutLabels.build_kdtree(10);
    const Vec3f p(0.1f, 0.1f, 0.1f);
    RegionPicker::ConstraintList found;
    RegionPicker noTree(nullptr, &withoutTree, &graph, nullptr, 5.0, 3, 1);
    noTree.findRegionConstraints(p, found, 0.9);
    EXPECT_TRUE(found.empty());
    RegionPicker noGraph(nullptr, &withTree, nullptr, nullptr, 5.0, 3, 1);
    noGraph.findRegionConstraints(p, found, 0.9);
    EXPECT_TRUE(found.empty());
    RegionPicker noLabels(nullptr, &withoutLabels, &graph, nullptr, 5.0, 3, 1);
    noLabels.findRegionConstraints(p, found, 0.9);
    EXPECT_TRUE(found.empty());
    // Without a view state there is no ray, but the pick is kept.
    noGraph.setPickedPoint(0.5f, 0.5f, p);
    EXPECT_TRUE(noGraph.picked());
    EXPECT_FALSE(noGraph.rayValid());
}

TEST(RegionPicker, CompatibilityAndConstructionCandidates)
{
    RegionGraphFixture graph;
    graph.add_region(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    PointData cloud;
    RegionPicker picker(nullptr, &cloud, &graph, nullptr, 5.0, 3, 1);
    using CC = RegionPicker::ConstructionConstraint;
    const RegionPicker::ConstraintList floor = {std::make_shared<CC>(Vec3d(0, 0, 0), Vec3d(0, 0, 1))};
    // Just over 5 degrees is compatible, just under is not, in either orientation.
    const auto tilted = [](double degrees, double sign) {
        // A sign of -1 turns the normal over: 4.999 degrees becomes 175.001 degrees from the floor
        // normal, which still counts as nearly the same plane.
        const double a = degrees * M_PI / 180.0;
        return std::make_shared<CC>(Vec3d(), Vec3d(0, std::sin(a), sign * std::cos(a)));
    };
    EXPECT_TRUE(picker.isCompatibleConstraint(tilted(5.001, 1.0).get(), floor));
    EXPECT_FALSE(picker.isCompatibleConstraint(tilted(4.999, 1.0).get(), floor));
    EXPECT_FALSE(picker.isCompatibleConstraint(tilted(4.999, -1.0).get(), floor));
    // With no constraint to compare against, anything is compatible.
    EXPECT_TRUE(picker.isCompatibleConstraint(std::make_shared<CC>(Vec3d(), Vec3d(0, 0, 1)).get(), {}));
    // Two region constraints of one label never combine, whatever the angle limit.
    RegionPicker lenient(nullptr, &cloud, &graph, nullptr, 0.0, 3, 1);
    const RegionPicker::ConstraintList region = {std::make_shared<RegionPicker::RegionConstraint>(0, &cloud, &graph)};
    // The angle limit is 0 here, so the shared label alone causes the refusal. The next check has
    // the same normal as region 0 but no label and passes.
    EXPECT_FALSE(lenient.isCompatibleConstraint(region[0].get(), region));
    EXPECT_TRUE(lenient.isCompatibleConstraint(floor[0].get(), region));

    picker.acceptConstraint(floor[0]);
    // The opposite normal describes the floor plane again, so it is refused and the list stays
    // empty.
    picker.setCandidateConstraint(std::make_shared<CC>(Vec3d(), Vec3d(0, 0, -1)));
    EXPECT_TRUE(picker.candidates().empty());
    picker.setCandidateConstraint(std::make_shared<CC>(Vec3d(1, 0, 0), Vec3d(1, 0, 0)));
    ASSERT_EQ(picker.candidates().size(), 1u);
    EXPECT_EQ(picker.candidates()[0]->position(), Vec3d(1, 0, 0));
    EXPECT_FALSE(picker.candidates()[0]->hasAnchor);
}

TEST(RegionPicker, RadiusCarriesOverToTheNextTool)
{
    // Earlier tests also set a radius, so the stored value is removed first to see the default of
    // 0.15.
    interactionSettings().remove("RegionPicker.radius");
    {
        RegionPicker first(nullptr, nullptr, nullptr, nullptr, 5.0, 3, 1);
        EXPECT_EQ(first.radius(), 0.15);
        first.setRadius(0.42);
    }
    // The first picker is gone by now, so 0.42 can only come from the settings. The different
    // angle and limit show that the radius does not depend on them.
    RegionPicker second(nullptr, nullptr, nullptr, nullptr, 0.0, 1, 1);
    EXPECT_EQ(second.radius(), 0.42);
    // Keeps 0.42 from reaching pickers that are created after this test.
    interactionSettings().remove("RegionPicker.radius");
}

TEST(RegionPicker, ReadsTheSegmentationGraph)
{
    const SyntheticScene scene;
    PointData cloud = scene.cloud();
    cloud.build_kdtree(10);
    VSARegionGraph graph;
    for (const SyntheticPlane& plane : scene.planes()) {
        auto region = std::make_shared<VSASplatRegion>(&cloud);
        region->normal = Vec3d(plane.normal[0], plane.normal[1], plane.normal[2]);
        // Moves from the middle of the unit cube to the middle of the face: the normal (1, 0, 0)
        // gives (0, 0.5, 0.5), the position expected at the end.
        region->centroid = Vec3d(0.5, 0.5, 0.5) - 0.5 * region->normal;
        graph.add_node(region);
    }
    // The label is used directly as a node index, so the nodes must be added in label order and
    // each point must carry a label from 0 to 2.
    for (std::size_t i = 0; i < cloud.size(); ++i) graph.nodes[std::size_t((*cloud.labels())[i])]->points.push_back(i);
    const RegionGraphViewT<VSARegionGraph> view(&graph);
    EXPECT_EQ(view.node_count(), 3u);
    EXPECT_EQ(view.points(2).size(), 400u);
    RegionPicker picker(nullptr, &cloud, &view, nullptr, 5.0, 3, 1);
    picker.setRadius(0.15);
    RegionPicker::ConstraintList found;
    picker.findRegionConstraints(Vec3f(0.1f, 0.1f, 0.1f), found, 0.9);
    ASSERT_EQ(region_picker_labels(found), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(found[1]->normal(), Vec3d(1, 0, 0));
    EXPECT_EQ(found[1]->position(), Vec3d(0, 0.5, 0.5));
    // A view without a graph reports no nodes instead of reading through a null pointer.
    const RegionGraphViewT<VSARegionGraph> empty;
    EXPECT_EQ(empty.node_count(), 0u);
}
