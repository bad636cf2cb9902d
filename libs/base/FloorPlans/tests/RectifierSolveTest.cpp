/*
 * Runs the rectifier's solve on the merged model of a small floor, from choosing the vertices and
 * constraints that take part to writing the positions back. Each test builds the merged model,
 * gives a rectifier its constraints and, where needed, vertex states, then solves. Results are
 * read from the merged points, from the meshes they came from, or from counts in the console
 * report, which is why standard output is captured around the calls. Vertices 0..3 belong to the
 * model mesh and the sections follow from 4.
 */
#include "RectifierTestModel.h"
#include "FloorPlans/RectifierConstraints.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;
using Rect = FloorPlanRectifier;

TEST(RectifierSolve, OnePositionalConstraintMovesOneVertex) {
    FPMergedModel merged;
    auto model = rectifier_test_model(merged);
    const int vertexCount = static_cast<int>(merged.n_vertices());
    ASSERT_EQ(vertexCount, 16);
    // The corner is found by its coordinates, so the test does not depend on the vertex order
    // within the model mesh. Without a match target stays -1 and the assertion below stops the
    // test.
    int target = -1;
    for (int v = 0; v < 4; ++v)
        if (merged.point(OpenMesh::VertexHandle(v)) == Vec3d(4, 3, 0)) target = v;
    ASSERT_GE(target, 0);

    Rect rectifier(merged);
    rectifier.add_constraints({std::make_shared<Rect::PositionalConstraint>(1.0, 4.5, 3.25, target)});
    testing::internal::CaptureStdout();
    ASSERT_TRUE(rectifier.solve(*model, 50));
    const std::string out = testing::internal::GetCapturedStdout();
    // Each free vertex brings two variables, its x and y, so 16 free vertices give 32.
    EXPECT_NE(out.find("Systemsize\n\tvertices     : 16\n\tlocked       : 0\n\tdeactivated  : 0\n"
                       "\tfree vertices: 16\n\tvariables    : 32\n"),
              std::string::npos);
    // One positional constraint counts as two functions, one for x and one for y.
    EXPECT_NE(out.find("Active constraints: 1 / 1 (0 partially locked)\nFunctions: 2\n"), std::string::npos);

    EXPECT_TRUE(model->use_rectified_positions());
    for (int v = 0; v < vertexCount; ++v) {
        const OpenMesh::VertexHandle vh(v);
        const Vec3d measured = merged.property(merged.unrectified_handle(), vh);
        // Only the target may move. The others must come back at their measured x and y with z set
        // to 0.
        const Vec3d expected = v == target ? Vec3d(4.5, 3.25, 0) : Vec3d(measured[0], measured[1], 0);
        EXPECT_NEAR((merged.point(vh) - expected).norm(), 0.0, 1e-6) << v;
        const auto& link = merged.vertex_link(vh);
        // The link names the mesh a merged vertex came from and its index there, so the same
        // result is also checked in that mesh's rectified property.
        const RectifyableMesh* source = model->getMesh(link);
        ASSERT_TRUE(source);
        const Vec3d written = source->property(source->rectified_handle(), OpenMesh::VertexHandle(link.index));
        EXPECT_NEAR((written - expected).norm(), 0.0, 1e-6) << v;
    }
}

TEST(RectifierSolve, StatesDecideWhatMovesAndWhatCounts) {
    FPMergedModel merged;
    auto model = rectifier_test_model(merged);
    // Section 0's vertices are 4..7; lock 4 and 5, deactivate 6, everything else free.
    std::vector<uint8_t> states(merged.n_vertices(), Rect::Free);
    states[4] = states[5] = Rect::Locked;
    states[6] = Rect::Deactivated;
    // Taken before the solve, which overwrites the merged points.
    const Vec3d p4 = merged.point(OpenMesh::VertexHandle(4));
    const Vec3d p7 = merged.point(OpenMesh::VertexHandle(7));

    Rect rectifier(merged);
    // Three outcomes are covered: with both ends locked nothing can move, so the constraint is
    // inactive; with one locked end it stays active and counts as partially locked; a deactivated
    // end makes it inactive.
    auto allLocked = std::make_shared<Rect::CoincidentConstraint>(1.0, 4, 5);
    auto halfLocked = std::make_shared<Rect::CoincidentConstraint>(1.0, 4, 7);
    auto touchesDeactivated = std::make_shared<Rect::CoincidentConstraint>(1.0, 6, 0);
    testing::internal::CaptureStdout();
    rectifier.add_constraints({allLocked, halfLocked, touchesDeactivated,
                               std::make_shared<Rect::CoincidentConstraint>(1.0, 0, 16)});  // outside: rejected
    rectifier.set_vertex_states(states);
    ASSERT_TRUE(rectifier.solve(*model, 100));
    const std::string out = testing::internal::GetCapturedStdout();
    // The printed count covers all four constraints handed in, while constraints() keeps the three
    // whose vertex indices lie in 0..15.
    EXPECT_NE(out.find("Added constraints: 4\n"), std::string::npos);
    EXPECT_EQ(rectifier.constraints().size(), 3u);
    // 16 vertices less 2 locked and 1 deactivated leave 13 free, hence 26 variables.
    EXPECT_NE(out.find("\tlocked       : 2\n\tdeactivated  : 1\n\tfree vertices: 13\n\tvariables    : 26\n"),
              std::string::npos);
    EXPECT_NE(out.find("Active constraints: 1 / 3 (1 partially locked)\n"), std::string::npos);
    ASSERT_EQ(rectifier.active_constraints().size(), 1u);
    EXPECT_EQ(rectifier.active_constraints()[0], halfLocked);

    // The free vertex 7 went onto locked vertex 4, which stayed; 0 ignored vertex 6.
    EXPECT_NEAR((merged.point(OpenMesh::VertexHandle(7)) - p4).norm(), 0.0, 1e-6);
    EXPECT_EQ(merged.point(OpenMesh::VertexHandle(4)), p4);
    // Had the two vertices coincided from the start, the distance check on vertex 7 would prove
    // nothing.
    EXPECT_NE(p7, p4);
    EXPECT_EQ(merged.point(OpenMesh::VertexHandle(0)), merged.property(merged.unrectified_handle(), OpenMesh::VertexHandle(0)));
}

TEST(RectifierSolve, NothingActiveOrEmptyMeshLeavesTheModelAlone) {
    FPMergedModel merged;
    auto model = rectifier_test_model(merged);
    // Switched off first, so the check after the solve can show that a solve returning false does
    // not switch it on.
    model->set_use_rectified_positions(false);
    std::vector<uint8_t> states(merged.n_vertices(), Rect::Free);
    // The only constraint acts on vertex 0, so deactivating that vertex leaves nothing active and
    // solve returns false.
    states[0] = Rect::Deactivated;

    Rect rectifier(merged);
    testing::internal::CaptureStdout();
    rectifier.set_laplace_weight(0.01);
    rectifier.add_constraints({std::make_shared<Rect::PositionalConstraint>(1.0, 9, 9, 0)});
    rectifier.set_vertex_states(states);
    EXPECT_FALSE(rectifier.solve(*model, 10));
    const std::string out = testing::internal::GetCapturedStdout();
    // The Laplace matrix covers all 16 vertices, not just the 15 free ones.
    EXPECT_NE(out.find("Laplace: 16 x 16\n"), std::string::npos);
    EXPECT_NE(out.find("Active constraints: 0 / 1 (0 partially locked)\n"), std::string::npos);
    EXPECT_FALSE(model->use_rectified_positions());

    // With no vertices, index 0 is already out of range, so the constraint is rejected when added.
    FPMergedModel empty;
    Rect nothing(empty);
    testing::internal::CaptureStdout();
    nothing.add_constraints({std::make_shared<Rect::PositionalConstraint>(1.0, 9, 9, 0)});
    EXPECT_FALSE(nothing.solve(*model, 10));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("\tvertices     : 0\n"), std::string::npos);
    EXPECT_TRUE(nothing.constraints().empty());
}

TEST(RectifierSolve, ZeroIterationsAndDegenerateEdgesWriteTheMeasuredPositions) {
    // The first pass gives a valid constraint no iterations. The second allows 20 iterations, but
    // its direction constraint names vertex 0 at both ends, so the edge has no length.
    for (const bool degenerate : {false, true}) {
        SCOPED_TRACE(degenerate);
        FPMergedModel merged;
        auto model = rectifier_test_model(merged);
        // Spoil the stored rectified positions of the model mesh first.
        RectifyableMesh* mesh = model->getMesh(-1, -1);
        // No corner of the room lies at (7, 7, 7), so a solve that wrote nothing back would fail
        // the comparison below.
        for (auto vh : mesh->vertices()) mesh->property(mesh->rectified_handle(), vh) = Vec3d(7, 7, 7);

        Rect rectifier(merged);
        testing::internal::CaptureStdout();
        if (degenerate)
            rectifier.add_constraints({std::make_shared<Rect::DirectionConstraint>(1.0, 1, 0, 0, 0)});
        else
            rectifier.add_constraints({std::make_shared<Rect::PositionalConstraint>(1.0, 9, 9, 0)});
        EXPECT_TRUE(rectifier.solve(*model, degenerate ? 20 : 0));
        testing::internal::GetCapturedStdout();
        for (auto vh : mesh->vertices()) {
            const Vec3d measured = mesh->property(mesh->unrectified_handle(), vh);
            EXPECT_EQ(mesh->property(mesh->rectified_handle(), vh), Vec3d(measured[0], measured[1], 0));
        }
    }
}

TEST(RectifierSolve, LaplaceRowsFollowTheFreeVertices) {
    FPMergedModel merged;
    auto model = rectifier_test_model(merged);
    // Four free vertices give 8 variables, the size of x below.
    std::vector<uint8_t> states(merged.n_vertices(), Rect::Deactivated);
    for (int v = 0; v < 4; ++v) states[v] = Rect::Free;  // the model mesh only

    Rect rectifier(merged);
    testing::internal::CaptureStdout();
    rectifier.add_constraints({std::make_shared<Rect::PositionalConstraint>(1.0, 0.5, 0.5, 0)});
    rectifier.set_vertex_states(states);
    rectifier.classify_vertices();
    rectifier.collect_active_constraints();
    testing::internal::GetCapturedStdout();
    Eigen::VectorXd x(8), f;
    for (int v = 0; v < 4; ++v) {
        const Vec3d p = merged.point(OpenMesh::VertexHandle(v));
        // Variables are ordered by free index. Vertices 0..3 are the only free ones, so vertex v
        // owns entries 2v and 2v + 1.
        x[2 * v] = p[0];
        x[2 * v + 1] = p[1];
    }
    // Without the term: F rows. Positions must be set up as a solve does; a solve of 0
    // iterations does that and leaves them in place.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(rectifier.solve(*model, 0));
    testing::internal::GetCapturedStdout();
    rectifier.residuals(x, f);
    EXPECT_EQ(f.size(), 2);

    testing::internal::CaptureStdout();
    // The term adds two rows for each of the four free vertices to the two rows of the positional
    // constraint, 10 in all.
    rectifier.set_laplace_weight(0.5);
    ASSERT_TRUE(rectifier.solve(*model, 0));
    testing::internal::GetCapturedStdout();
    rectifier.residuals(x, f);
    ASSERT_EQ(f.size(), 2 + 8);
    // At the measured positions the Laplace rows vanish.
    EXPECT_NEAR(f.tail(8).norm(), 0.0, 1e-12);

    // The Jacobian of the Laplace rows against central differences, as a full check of the
    // assembly with the free-index map.
    Rect::Matrix J;
    Eigen::VectorXd y = x;
    // Entry 0 is the x of vertex 0 and entry 5 the y of vertex 2, so the Jacobian is tested away
    // from the measured shape.
    y[0] += 0.3;
    y[5] -= 0.2;
    rectifier.jacobian(y, J);
    ASSERT_EQ(J.rows(), 10);
    ASSERT_EQ(J.cols(), 8);
    const Eigen::MatrixXd dense(J);
    for (int c = 0; c < 8; ++c) {
        Eigen::VectorXd yp = y, ym = y, fp, fm;
        // Stepping 1e-6 to either side makes the span 2e-6, the divisor in the comparison.
        yp[c] += 1e-6;
        ym[c] -= 1e-6;
        rectifier.residuals(yp, fp);
        rectifier.residuals(ym, fm);
        EXPECT_NEAR((dense.col(c) - (fp - fm) / 2e-6).norm(), 0.0, 1e-6) << c;
    }

    // With the Laplace term, moving one corner by a positional constraint drags its neighbours.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(rectifier.solve(*model, 100));
    testing::internal::GetCapturedStdout();
    // The Laplace rows pull against the constraint, so vertex 0 need not reach (0.5, 0.5). It only
    // has to end nearer to it than its measured position.
    EXPECT_LT((merged.point(OpenMesh::VertexHandle(0)) - Vec3d(0.5, 0.5, 0)).norm(),
              (merged.property(merged.unrectified_handle(), OpenMesh::VertexHandle(0)) - Vec3d(0.5, 0.5, 0)).norm());
}
