/*
 * Counts the constraints that the rectifier's generators derive from small floor plans. Each case
 * builds a model, merges it into a mesh that also holds section outlines, runs the generators and
 * compares counts, often restricted to the layout vertices or to one corner. Mesh edits have to
 * come before the merge, because the generators take their geometry from the merged model. The
 * generators also print a summary line, so stdout is captured around them and in places checked.
 */
#include "RectifierTestModel.h"
#include "FloorPlans/RectifierConstraints.h"
#include "FloorPlans/RectifierGenerators.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;
using Rect = FloorPlanRectifier;

namespace {

struct GeneratorCounts
{
    int directional = 0, orthogonal = 0, parallel = 0;
};

// Runs the three generators on the model mesh's part of the merged model only (vertices with
// area -1); constraints touching section vertices are dropped, as the editor does.
GeneratorCounts generator_counts(const FloorModel2D& model, const FPMergedModel& merged, double tolerance,
                                 Rect::ConstraintList* kept = nullptr, int at_vertex = -1) {
    Rect::ConstraintList list;
    // One capture spans the three generators, and its text is dropped to keep their summary lines
    // out of the test log.
    testing::internal::CaptureStdout();
    add_directional_constraints(list, merged, model, tolerance, 0.02, 1000);
    add_orthogonal_constraints(list, merged, model, tolerance, 1000);
    add_parallel_constraints(list, merged, model, tolerance, 1000);
    testing::internal::GetCapturedStdout();
    GeneratorCounts counts;
    for (const auto& c : list) {
        // A single section vertex is enough to drop the constraint.
        bool layout = true;
        for (const int v : c->vertex_indices())
            layout = layout && merged.vertex_link(OpenMesh::VertexHandle(v)).area == -1;
        if (!layout) continue;
        // Looks at the first index alone, so a constraint that names the vertex in a later
        // position is not counted for it.
        if (at_vertex >= 0 && c->vertex_indices()[0] != at_vertex) continue;
        if (kept) kept->push_back(c);
        // Each comparison adds 0 or 1.
        counts.directional += c->kind == Rect::ConstraintBase::Direction;
        counts.orthogonal += c->kind == Rect::ConstraintBase::Orthogonal;
        counts.parallel += c->kind == Rect::ConstraintBase::Parallel;
    }
    return counts;
}

int generator_vertex(const FPMergedModel& merged, double x, double y) {
    // Exact comparison works because the callers ask for small whole coordinates that the models
    // contain as given. Section vertices can share the position, hence the area check.
    for (auto vh : merged.vertices())
        if (merged.vertex_link(vh).area == -1 && merged.point(vh)[0] == x && merged.point(vh)[1] == y)
            return vh.idx();
    return -1;
}

}  // namespace

TEST(RectifierGenerators, RectangleGetsDirectionsAndTwoOrthogonalsPerCorner) {
    FPMergedModel merged;
    auto model = rectifier_test_model(merged);
    Rect::ConstraintList list;
    const GeneratorCounts counts = generator_counts(*model, merged, 5.0, &list);
    // Four sides give four directions. Four corners with two constraints each give eight, and no
    // side continues straight into another, so there is no parallel one.
    EXPECT_EQ(counts.directional, 4);
    EXPECT_EQ(counts.orthogonal, 8);
    EXPECT_EQ(counts.parallel, 0);
    // Every direction points its vertices along the axis.
    for (const auto& c : list) {
        auto d = std::dynamic_pointer_cast<Rect::DirectionConstraint>(c);
        if (!d) continue;
        const Vec3d e = merged.point(OpenMesh::VertexHandle(d->vh[1])) - merged.point(OpenMesh::VertexHandle(d->vh[0]));
        // A positive dot product means the target agrees with the present sense of the edge. With
        // the opposite sign the constraint would try to turn the wall around.
        EXPECT_GT(e[0] * d->dirx + e[1] * d->diry, 0.0);
    }
    // The whole merged model: four rectangles (model mesh and three sections).
    Rect::ConstraintList all;
    testing::internal::CaptureStdout();
    add_orthogonal_constraints(all, merged, *model, 5.0, 1000);
    // Four rectangles with four corners and two constraints each: 4 * 4 * 2 = 32.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Added 32 orthogonal constraints\n");
    // Running twice appends twice.
    testing::internal::CaptureStdout();
    add_orthogonal_constraints(all, merged, *model, 5.0, 1000);
    testing::internal::GetCapturedStdout();
    // The generators append without looking for equal entries, so a caller that wants a fresh set
    // has to clear the old one.
    EXPECT_EQ(all.size(), 64u);
}

TEST(RectifierGenerators, TJunctionAndStraightWall) {
    FPMergedModel merged;
    auto model = rectifier_test_model(merged, {{0, 0, 4, 3}, {4, 0, 8, 3}});
    const int t = generator_vertex(merged, 4, 0);
    ASSERT_GE(t, 0);
    const GeneratorCounts atT = generator_counts(*model, merged, 5.0, nullptr, t);
    // Three walls meet at (4, 0): left, right and up. Each pair counts twice, so the one straight
    // pair gives 2 and the two right angles give 4.
    EXPECT_EQ(atT.parallel, 2);
    EXPECT_EQ(atT.orthogonal, 4);

    // A vertex splitting a straight wall: two parallel constraints and no orthogonal one.
    FloorModel2DBuilder single;
    single.add_room(0, 0, 4, 3);
    auto split = single.build();
    RectifyableMesh& mesh = split->mesh();
    OpenMesh::EdgeHandle bottom;
    for (auto eh : mesh.edges()) {
        // Either halfedge will do, as both ends are tested. In a single room just one edge has
        // both ends at y = 0.
        const auto hh = mesh.halfedge_handle(eh, 0);
        if (mesh.point(mesh.from_vertex_handle(hh))[1] == 0 && mesh.point(mesh.to_vertex_handle(hh))[1] == 0)
            bottom = eh;
    }
    ASSERT_TRUE(bottom.is_valid());
    const auto middle = mesh.add_vertex(Vec3d(2, 0, 0));
    // Turns the bottom edge into two that meet at the new vertex, the new one taking over the
    // properties of the old.
    mesh.split_copy(bottom, middle);
    mesh.store_point_positions();
    FPMergedModel splitMerged;
    split->build_merged_model(splitMerged);
    const int m = generator_vertex(splitMerged, 2, 0);
    ASSERT_GE(m, 0);
    const GeneratorCounts atMiddle = generator_counts(*split, splitMerged, 5.0, nullptr, m);
    EXPECT_EQ(atMiddle.parallel, 2);
    EXPECT_EQ(atMiddle.orthogonal, 0);
    // The split bottom wall counts as two edges: 2 + 3 = 5.
    EXPECT_EQ(generator_counts(*split, splitMerged, 5.0).directional, 5);
}

TEST(RectifierGenerators, ToleranceLimitsAreStrict) {
    // A quadrilateral whose bottom edge leans just beyond and just within the 5 degrees, and one
    // at 45 degrees.
    struct Case {
        double angle;
        int directional;
    };
    // Only the bottom edge changes its count, as the raised corner stays at x = 4. At 45 degrees
    // it moves to (4, 4), above the corner (4, 3), and the right side is still vertical with
    // length 1.
    for (const Case c : {Case{5.0001, 3}, Case{4.9999, 4}, Case{45.0, 3}}) {
        SCOPED_TRACE(c.angle);
        FloorModel2DBuilder builder;
        builder.add_room(0, 0, 4, 3);
        auto model = builder.build();
        RectifyableMesh& mesh = model->mesh();
        // Raise the corner (4, 0) so that the bottom edge rises by the angle.
        for (auto vh : mesh.vertices())
            if (mesh.point(vh) == Vec3d(4, 0, 0)) mesh.set_point(vh, Vec3d(4, 4 * std::tan(c.angle * M_PI / 180), 0));
        mesh.store_point_positions();
        FPMergedModel merged;
        model->build_merged_model(merged);
        EXPECT_EQ(generator_counts(*model, merged, 5.0).directional, c.directional);
    }
    // An edge whose squared length equals the minimum is skipped.
    FPMergedModel merged;
    // The sides are powers of two, so 0.5 * 0.5 equals the limit without rounding. The short
    // sides, 0.0625 squared, lie below it anyway, so the count is 0 for the whole merged model.
    auto model = rectifier_test_model(merged, {{0, 0, 0.5, 0.25}});
    Rect::ConstraintList list;
    testing::internal::CaptureStdout();
    add_directional_constraints(list, merged, *model, 5.0, 0.25, 1);  // 0.5 * 0.5 exactly
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Added 0 directional constraints\n");
}
