// The selection state of a cloud, the data interfaces and the application of a cloud's
// cleanup steps in its three modes.

#include "Interaction/SplatDataSelection.h"

#include "SelectionTestSupport.h"

#include "PointCloud/PointData.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <stdexcept>
#include <vector>

namespace Xol {
namespace {

// D and S are separate bits joined with |, so an expected vector reads as one entry per point, for
// example S | D for a point both selected and deleted.
constexpr unsigned char D = PointStatusDeleted;
constexpr unsigned char S = PointStatusSelected;
// Set on some points so that an operation that overwrites the whole byte instead of its own bit
// fails the comparison.
constexpr unsigned char Other = 2;  // a bit of point processing, never touched here

// Points 0..n-1 on the x axis at x = index.
std::unique_ptr<PointData> line_cloud(size_t n)
{
    // Requests nothing but points, so the cloud starts without labels and status bits. Several
    // tests depend on that.
    auto cloud = std::make_unique<PointData>();
    cloud->request_points();
    cloud->resize(n);
    for (size_t i = 0; i < n; ++i)
        (*cloud->points())[i] = Vec3f(static_cast<float>(i), 0, 0);
    return cloud;
}

// Gives direct access for setting up and comparing. The property must exist, because the pointer
// is dereferenced unchecked: construct a SplatDataSelection or request the bits first.
std::vector<unsigned char>& bits(PointData& cloud)
{
    return *cloud.status_bits();
}

TEST(SplatDataSelection, ConstructionCreatesStatusBitsAndClearsSelected)
{
    auto fresh = line_cloud(4);
    ASSERT_EQ(fresh->status_bits(), nullptr);
    // The constructor adds the missing property with a zero entry for each of the four points.
    SplatDataSelection a(fresh.get());
    EXPECT_EQ(bits(*fresh), std::vector<unsigned char>(4, 0));

    auto used = line_cloud(4);
    used->request_status_bits();
    // Covers selected, selected and deleted, deleted, and foreign bits. Only S may disappear when
    // a selection is constructed over them.
    bits(*used) = {S, static_cast<unsigned char>(S | D), D, Other};
    SplatDataSelection b(used.get());
    EXPECT_EQ(bits(*used), (std::vector<unsigned char>{0, D, D, Other}));
}

TEST(SplatDataSelection, DeleteKeepsSelectedAndDeselectDeletedClearsIt)
{
    auto cloud = line_cloud(4);
    SplatDataSelection selection(cloud.get());
    // Starts as true so that the check proves the method writes false itself when nothing is
    // selected.
    bool changed = true;
    selection.delete_selected(&changed);
    EXPECT_FALSE(changed);

    bits(*cloud) = {S, 0, static_cast<unsigned char>(S | Other), D};
    selection.delete_selected(&changed);
    EXPECT_TRUE(changed);
    // Points 0 and 2 gain D and keep S, which is why a selection is still reported. Point 3 was
    // deleted without being selected and stays as it is.
    EXPECT_EQ(bits(*cloud), (std::vector<unsigned char>{S | D, 0, S | D | Other, D}));
    EXPECT_TRUE(selection.has_selection());

    // The second half of deleting: S is removed where D is set. Run before delete_selected, it
    // would find no freshly deleted points.
    selection.deselect_deleted(&changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(bits(*cloud), (std::vector<unsigned char>{D, 0, D | Other, D}));
    EXPECT_FALSE(selection.has_selection());
    selection.deselect_deleted(&changed);
    EXPECT_FALSE(changed);
}

TEST(SplatDataSelection, ClearAndInvert)
{
    auto cloud = line_cloud(3);
    SplatDataSelection selection(cloud.get());
    bits(*cloud) = {0, S, D};
    // Inversion ignores the deleted state: the deleted point 2 becomes selected as well.
    selection.invert_selection();
    EXPECT_EQ(bits(*cloud), (std::vector<unsigned char>{S, 0, S | D}));
    bool changed = false;
    // Clearing reaches deleted points too, so S | D goes back to D.
    selection.clear_selection(&changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(bits(*cloud), (std::vector<unsigned char>{0, 0, D}));
    selection.clear_selection(&changed);
    EXPECT_FALSE(changed);
}

TEST(SplatDataSelection, ApplySelectionSkipsDeletedPoints)
{
    auto cloud = line_cloud(5);
    SplatDataSelection selection(cloud.get());
    // Holds the four combinations of D and S, plus an unselected point outside the sphere.
    bits(*cloud) = {0, D, static_cast<unsigned char>(D | S), S, 0};
    const SphereSelection sphere(Vec3f(1, 0, 0), 1.0f, true, SelectionBase::Union);  // points 0..2
    bool changed = false;
    selection.apply_selection(sphere, &changed);
    EXPECT_TRUE(changed);
    // Point 0 at distance exactly 1 counts as inside and is selected. Deleted points 1 and 2 keep
    // their bits whether S was set or not, and point 3 keeps S because a union takes nothing away.
    EXPECT_EQ(bits(*cloud), (std::vector<unsigned char>{S, D, D | S, S, 0}));
    selection.apply_selection(sphere, &changed);
    EXPECT_FALSE(changed);

    // Unselecting (inside false, intersection) keeps the deleted point's bit as well.
    const SphereSelection keepFar(Vec3f(1, 0, 0), 1.5f, false, SelectionBase::Intersection);
    // Points 0 to 2 lie within 1.5 of the centre and fail the outside test, yet only point 0 loses
    // S, since point 2 is deleted. Point 3 at distance 2 passes, and point 4 stays unselected
    // because an intersection adds nothing.
    selection.apply_selection(keepFar, &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(bits(*cloud), (std::vector<unsigned char>{0, D, D | S, S, 0}));
}

TEST(SplatDataSelection, SelectSphereBuildsTheTreeAndSparesDeletedPoints)
{
    auto cloud = line_cloud(6);
    SplatDataSelection selection(cloud.get());
    bits(*cloud) = {0, 0, D, 0, 0, 0};
    // The tree is built on demand by the first sphere selection, not by the constructor.
    EXPECT_FALSE(cloud->has_kdtree());
    bool changed = false;
    // The ball covers x = 1, 2 and 3, and the deleted point 2 is left out.
    selection.select_sphere(Vec3f(2, 0, 0), 1.5f, true, &changed);
    EXPECT_TRUE(cloud->has_kdtree());
    EXPECT_TRUE(changed);
    EXPECT_EQ(bits(*cloud), (std::vector<unsigned char>{0, S, D, S, 0, 0}));
    selection.select_sphere(Vec3f(2, 0, 0), 1.5f, true, &changed);
    EXPECT_FALSE(changed);

    // With false the ball unselects. It spans 2.7 to 3.7, so point 3 alone loses S.
    selection.select_sphere(Vec3f(3.2f, 0, 0), 0.5f, false, &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(bits(*cloud), (std::vector<unsigned char>{0, S, D, 0, 0, 0}));

    // An empty cloud has no tree: nothing changes.
    PointData none;
    none.request_points();
    SplatDataSelection empty(&none);
    // This call on the filled cloud selects point 0 and so leaves `changed` true. The next call,
    // on the empty cloud, has to reset it to false.
    selection.select_sphere(Vec3f(0, 0, 0), 1.0f, true, &changed);
    empty.select_sphere(Vec3f(0, 0, 0), 1.0f, true, &changed);
    EXPECT_FALSE(changed);
}

TEST(SplatDataSelection, UnselectedMaskResizeRule)
{
    auto cloud = line_cloud(4);
    SplatDataSelection selection(cloud.get());
    bits(*cloud) = {S, 0, static_cast<unsigned char>(S | D), D};
    std::vector<unsigned char> mask;
    // An empty mask grows to the cloud's size with ones, then selected points are set to 0,
    // deleted or not.
    selection.get_unselected_mask(mask);
    EXPECT_EQ(mask, (std::vector<unsigned char>{0, 1, 0, 1}));

    // Longer than the cloud: the mask is cut to four entries. The zeros at 1 and 3 remain although
    // those points are unselected, so existing entries are never raised to 1.
    mask = {7, 0, 7, 0, 9, 9};
    selection.get_unselected_mask(mask);
    EXPECT_EQ(mask, (std::vector<unsigned char>{0, 0, 0, 0}));

    // Shorter than the cloud: entries 2 and 3 are added as 1. Entry 2 is then cleared because its
    // point is selected, while the old 0 at entry 1 stays.
    mask = {5, 0};
    selection.get_unselected_mask(mask);
    EXPECT_EQ(mask, (std::vector<unsigned char>{0, 0, 0, 1}));
}

TEST(SplatDataSelection, ApplyListSetsBitsAndReportsNewOnes)
{
    auto cloud = line_cloud(4);
    SplatDataSelection selection(cloud.get());
    bits(*cloud) = {D, 0, 0, Other};
    SelectionOps ops;
    // The ball spans -0.1 to 1.1 and so contains points 0 and 1.
    ops.operations.push_back(std::make_shared<SphereSelection>(Vec3f(0.5f, 0, 0), 0.6f, true, SelectionBase::Union));
    ops.normalize();
    bool changed = false;
    // Point 0 has D already, so the reported change comes from point 1 alone. A repeated call
    // finds no new bit and reports false.
    selection.apply_selection_ops_list(ops, D, &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(bits(*cloud), (std::vector<unsigned char>{D, D, 0, Other}));
    selection.apply_selection_ops_list(ops, D, &changed);
    EXPECT_FALSE(changed);
    // Every point the list selects gets the bits, deleted points included.
    selection.apply_selection_ops_list(ops, S, &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(bits(*cloud), (std::vector<unsigned char>{D | S, D | S, 0, Other}));
}

// --- data interfaces -------------------------------------------------------------------------

TEST(SelectionDataInterface, SplatDataPresentsOnePoint)
{
    auto cloud = SelectionTest::random_cloud(10, 3);
    SelectionDataInterfaceSplatData point(cloud.get());
    // A new interface points at no entry: callers have to set `index` before reading.
    EXPECT_EQ(point.index, -1);
    point.index = 7;
    EXPECT_EQ(point.get_position(), (*cloud->points())[7]);
    EXPECT_EQ(point.get_label(), (*cloud->labels())[7]);
    Vec3f v;
    ASSERT_TRUE(point.get_vector_to_capture_origin(v));
    // The vector runs from the point to the scanner, so it equals scanner minus point. The
    // tolerance covers the step from double to float.
    const Vec3d scanner = cloud->trajectory()[(*cloud->pose_indices())[7]].position;
    EXPECT_NEAR(v[0], scanner[0] - (*cloud->points())[7][0], 1e-5);
    EXPECT_NEAR(v[2], scanner[2] - (*cloud->points())[7][2], 1e-5);

    // One past the last of the ten points. Both getters check the index and throw.
    point.index = 10;
    EXPECT_THROW(point.get_position(), std::out_of_range);
    EXPECT_THROW(point.get_label(), std::out_of_range);

    auto plain = line_cloud(3);
    SelectionDataInterfaceSplatData unlabelled(plain.get());
    unlabelled.index = 1;
    // A cloud without the label property reports -1 for a valid index instead of throwing.
    EXPECT_EQ(unlabelled.get_label(), -1);
    // Without poses there is no capture position, and the call reports this by returning false.
    plain->trajectory().clear();
    EXPECT_FALSE(unlabelled.get_vector_to_capture_origin(v));
}

TEST(SelectionDataInterface, SimplePointWithoutOriginIsNeverOccluded)
{
    const Vec3f p(0, 0, 0), scanner(0, 0, 5);
    SelectionDataInterfaceSimple point(&p, 4, nullptr);
    EXPECT_EQ(point.get_label(), 4);
    // A marker value: a failed call must leave the output argument untouched.
    Vec3f v(9, 9, 9);
    EXPECT_FALSE(point.get_vector_to_capture_origin(v));
    EXPECT_EQ(v, Vec3f(9, 9, 9));
    Polygon3D square;
    for (const Vec3f& c : {Vec3f(-1, -1, 1), Vec3f(-1, 1, 1), Vec3f(1, 1, 1), Vec3f(1, -1, 1)})
        square.add_point(c);
    // The square lies in the plane z = 1 and spans -1 to 1, so the segment from (0, 0, 0) to the
    // scanner at (0, 0, 5) crosses it at (0, 0, 1).
    const OcclusionPolygonSelection occlusion(square, true, true, SelectionBase::Union, 0.0);
    EXPECT_FALSE(occlusion.isInside(point));
    // Only the origin changes between the two checks, so it alone turns the result from not
    // occluded to occluded.
    point.origin = &scanner;
    EXPECT_TRUE(occlusion.isInside(point));
    ASSERT_TRUE(point.get_vector_to_capture_origin(v));
    EXPECT_EQ(v, Vec3f(0, 0, 5));
}

// --- applying a cloud's steps ----------------------------------------------------------------

// Bits a brute-force pass gives: every finished list evaluated literally.
std::vector<unsigned char> brute_force(const PointData& cloud, const SelectionOpsList& steps, unsigned char bit,
                                       const std::vector<unsigned char>& before)
{
    // Starts from the earlier bits, so D and foreign bits survive as they must in the real
    // application.
    std::vector<unsigned char> out = before;
    // The interface takes a mutable cloud. The cast is acceptable here because the loop does
    // nothing but read through it.
    SelectionDataInterfaceSplatData point(const_cast<PointData*>(&cloud));
    for (size_t i = 0; i < cloud.size(); ++i) {
        // S goes from every point first, whether a list selects it or not, because applying the
        // steps clears the selection too.
        out[i] = static_cast<unsigned char>(out[i] & ~S);
        point.index = static_cast<std::int64_t>(i);
        // Each list is evaluated on its own and the results are joined: one finished list that
        // selects the point is enough, and a later list can't take the bit back.
        for (const SelectionOps& ops : steps.lists)
            if (ops.timestamp != -1 && SelectionTest::literal_evaluate(ops, point))
                out[i] = static_cast<unsigned char>(out[i] | bit);
    }
    return out;
}

TEST(ApplySelectionOpsLists, EveryModeEqualsBruteForceOnARandomCloud)
{
    auto cloud = SelectionTest::random_cloud(10000, 11);
    cloud->request_status_bits();
    // Some points start deleted or selected, and one bit of another owner is set.
    for (size_t i = 0; i < cloud->size(); i += 7)
        bits(*cloud)[i] = static_cast<unsigned char>((i % 3 == 0 ? D : S) | (i % 2 ? Other : 0));
    // The state each mode starts from. Every seventh point is marked: 0 has D, 7 has S | Other and
    // 21 has D | Other.
    const std::vector<unsigned char> before = bits(*cloud);

    for (bool unionOnly : {false, true}) {
        SelectionOpsList steps = SelectionTest::random_steps(unionOnly ? 2 : 4, 5, unionOnly ? 21u : 22u, unionOnly);
        // Leaves three finished lists in the mixed run and one in the union run.
        steps.lists.back().timestamp = -1;  // unfinished: never applied
        const std::vector<unsigned char> expected = brute_force(*cloud, steps, D, before);
        size_t deleted = 0;
        for (unsigned char b : expected)
            deleted += (b & D) ? 1 : 0;
        // The bounds keep the comparison meaningful: if almost no or almost all of the 10000
        // points were deleted, a wrong mode could still match.
        EXPECT_GT(deleted, 1000u);
        EXPECT_LT(deleted, 9800u) << (unionOnly ? " union only" : " mixed");

        struct Mode
        {
            const char* name;
            // Edge length of the cache cells. A negative value switches the cache off.
            double cell;
            bool parallel;
        };
        // The cache is exact only while no two points share a cell. Cells of 1e-4 in a cube of
        // edge 20 make sharing very unlikely for 10000 points.
        for (const Mode& mode : {Mode{"sequential", -1.0, false}, Mode{"parallel", -1.0, true},
                                 Mode{"grid cache with tiny cells", 1e-4, false}}) {
            bits(*cloud) = before;
            SplatDataSelection selection(cloud.get());
            // Written again because the constructor has just cleared S. The application must meet
            // selected points and clear them itself.
            bits(*cloud) = before;
            applySelectionOpsLists(selection, steps, D, mode.cell, mode.parallel);
            EXPECT_EQ(bits(*cloud), expected) << mode.name << (unionOnly ? " union only" : " mixed");
        }
    }
}

TEST(ApplySelectionOpsLists, GridCacheDecidesACellByItsFirstPoint)
{
    auto cloud = line_cloud(4);
    // Cells of size 1: x = 0.0 and 0.4 share cell 0; 0.6 and 1.2 share cell 1.
    *cloud->points() = {Vec3f(0.4f, 0, 0), Vec3f(0.0f, 0, 0), Vec3f(0.6f, 0, 0), Vec3f(1.2f, 0, 0)};
    SplatDataSelection selection(cloud.get());
    SelectionOpsList steps;
    SelectionOps ops;
    // The ball spans 0.35 to 0.65, so x = 0.4 and 0.6 are inside while 0.0 and 1.2 are not.
    ops.operations.push_back(std::make_shared<SphereSelection>(Vec3f(0.5f, 0, 0), 0.15f, true, SelectionBase::Union));
    ops.normalize();
    ops.timestamp = 1;
    steps.append(ops);
    // The first point of each cell, 0.4 and then 0.6, is inside, and its result is reused for the
    // second. Hence 0.0 and 1.2 get D as well, and swapping points within a cell would change the
    // outcome.
    applySelectionOpsLists(selection, steps, D, 1.0, false);
    EXPECT_EQ(bits(*cloud), (std::vector<unsigned char>{D, D, D, D}));
    // With the cache off each point is tested itself, so S reaches just the points at 0.4 and 0.6.
    applySelectionOpsLists(selection, steps, S, -1.0, false);
    EXPECT_EQ(bits(*cloud), (std::vector<unsigned char>{D | S, D, D | S, D}));
}

TEST(ApplySelectionOpsLists, KeepsDeletedAndClearsSelected)
{
    auto cloud = line_cloud(3);
    SplatDataSelection selection(cloud.get());
    bits(*cloud) = {D, S, static_cast<unsigned char>(S | Other)};
    // Even with no steps the call has an effect: S is cleared, while D and the foreign bit stay.
    applySelectionOpsLists(selection, SelectionOpsList(), D, -1.0, true);
    EXPECT_EQ(bits(*cloud), (std::vector<unsigned char>{D, 0, Other}));

    // Without "StatusBits" the property is created.
    auto bare = line_cloud(2);
    SplatDataSelection over(bare.get());
    // Has to follow the construction of the selection, which would otherwise create the property
    // again.
    bare->remove_property(bare->status_bits_handle());
    ASSERT_EQ(bare->status_bits(), nullptr);
    applySelectionOpsLists(over, SelectionOpsList(), D, -1.0, true);
    EXPECT_EQ(bits(*bare), std::vector<unsigned char>(2, 0));
}

TEST(ApplySelectionOpsLists, PropertiesShorterThanTheCloudApplyNothing)
{
    auto cloud = SelectionTest::random_cloud(100, 5);
    SplatDataSelection selection(cloud.get());
    // Half of the points still have a label, but the steps are applied to none of them, not even
    // to those 50.
    cloud->labels()->resize(50);
    SelectionOpsList steps = SelectionTest::random_steps(3, 5, 9);
    for (bool parallel : {false, true}) {
        applySelectionOpsLists(selection, steps, D, -1.0, parallel);
        EXPECT_EQ(bits(*cloud), std::vector<unsigned char>(100, 0));
    }
    SelectionOps everything;
    everything.invert();
    // Neither call below is given a LabelSelection, yet both must report no change. The flag
    // starts as true so that the first call has to write false.
    bool changed = true;
    selection.apply_selection_ops_list(everything, D, &changed);
    EXPECT_FALSE(changed);
    selection.apply_selection(EmptySelection(false), &changed);
    EXPECT_FALSE(changed);
}

TEST(ApplySelectionOpsLists, ParallelEqualsSequentialForAnyThreadCount)
{
    auto cloud = SelectionTest::random_cloud(200000, 17);
    SplatDataSelection selection(cloud.get());
    const SelectionOpsList steps = SelectionTest::random_steps(10, 5, 23);
    // The sequential result is the reference, so the parallel runs are compared with one fixed set
    // of bits.
    applySelectionOpsLists(selection, steps, D, -1.0, false);
    const std::vector<unsigned char> sequential = bits(*cloud);

    // The setting outlives the test, so it is saved here and restored at the end for the tests
    // that follow.
    const int saved = omp_get_max_threads();
    for (int threads : {1, 2, 8}) {
        omp_set_num_threads(threads);
        // The application never removes D, so bits left from the run before would hide points that
        // this run misses.
        cloud->set_status_all(D, false);
        applySelectionOpsLists(selection, steps, D, -1.0, true);
        EXPECT_TRUE(bits(*cloud) == sequential) << threads << " threads";
    }
    omp_set_num_threads(saved);
}

TEST(ApplySelectionOpsLists, InvertingEveryStepTwiceSelectsTheSamePoints)
{
    auto cloud = SelectionTest::random_cloud(10000, 31);
    SplatDataSelection selection(cloud.get());
    const SelectionOpsList steps = SelectionTest::random_steps(4, 5, 37);
    for (const SelectionOps& ops : steps.lists) {
        // Works on copies because `ops` is still needed unchanged for the reference run below.
        SelectionOps inverted = ops;
        inverted.invert();
        SelectionOps twice = inverted;
        twice.invert();
        // Applying a list only adds bits, so S must be cleared before each of the three runs to
        // keep them independent.
        selection.clear_selection();
        cloud->set_status_all(D, false);
        selection.apply_selection_ops_list(ops, S);
        const std::vector<unsigned char> once = bits(*cloud);
        selection.clear_selection();
        selection.apply_selection_ops_list(twice, S);
        EXPECT_EQ(bits(*cloud), once);
        // The single inversion selects exactly the other points.
        selection.clear_selection();
        selection.apply_selection_ops_list(inverted, S);
        // The S bits must differ at every point, which means that the list and its inversion split
        // the cloud with no overlap and no gap. ASSERT stops at the first mismatch and prints its
        // index.
        for (size_t i = 0; i < cloud->size(); ++i)
            ASSERT_NE(bits(*cloud)[i] & S, once[i] & S) << i;
    }
}

}  // namespace
}  // namespace Xol
