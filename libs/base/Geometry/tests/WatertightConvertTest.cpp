#include "Geometry/MeshBoundaryLoops.h"
#include "Geometry/VectorGeometry.h"
#include "Geometry/WatertightConvert.h"
#include "Utils/tests/StreamCapture.h"
#include "WatertightFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

using namespace Xol;
using namespace Xol::watertight_test;

static_assert(WatertightElementMap<ElementMap>);

namespace {

const Vec3d X(1.0, 0.0, 0.0), Y(0.0, 1.0, 0.0), Z(0.0, 0.0, 1.0);

struct Outcome {
    bool ok = false;
    TriMeshd out;
    std::set<Vec3i, WatertightConvert::Vec3iLess> failed;
    std::string cout, cerr;
};

void run(const ElementMap& map, Outcome& r, double tolerance = 0.005, bool verbose = false, bool selectedOnly = false) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    WatertightConvert wc(map, r.out, verbose);
    r.ok = wc.watertight_convert(selectedOnly, tolerance);
    r.failed = wc.failed_boundary_vertex_ids;
    r.cerr = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    r.cout = testing::internal::GetCapturedStdout();
}

size_t boundary_loops(const TriMeshd& mesh) {
    std::vector<std::vector<OpenMesh::HalfedgeHandle>> loops;
    get_boundary_loops(mesh, loops);
    return loops.size();
}

Vec3i halfedge_ids(const TriMeshd& mesh, OpenMesh::HalfedgeHandle h) {
    OpenMesh::HPropHandleT<Vec3i> prop;
    EXPECT_TRUE(mesh.get_property_handle(prop, "HPropObjectBoundaryVertexIds"));
    return mesh.property(prop, h);
}

// The position of the element boundary vertex named by (element, boundary, vertex).
Vec3d corner_position(const ElementMap& map, const Vec3i& ids) {
    return map.at(ids[0])->boundaries.at(static_cast<size_t>(ids[1])).vertices.at(static_cast<size_t>(ids[2]));
}

// Two rectangles in the plane z = 0 sharing the edge x = 1; the second one optionally with
// its ring reversed.
ElementMap two_rectangles(bool flipSecond) {
    ElementMap map;
    add(map, rect(Vec3d(0, 0, 0), X, Y));
    const auto second = rect(Vec3d(1, 0, 0), X, Y);
    add(map, flipSecond ? reversed(second) : second);
    return map;
}

// Closed boxes [0,1]^3 and [1,2] x [1,2] x [0,1], touching along the edge x = y = 1.
ElementMap boxes_touching_on_edge() {
    ElementMap map;
    add_box(map, Vec3d(0, 0, 0), Vec3d(1, 1, 1));
    add_box(map, Vec3d(1, 1, 0), Vec3d(2, 2, 1));
    return map;
}

// `copies` copies of one ring, every second one reversed.
ElementMap coincident(const std::vector<Vec3d>& ring, int copies) {
    ElementMap map;
    for (int i = 0; i < copies; ++i) add(map, i % 2 == 0 ? ring : reversed(ring));
    return map;
}

// A page: a unit rectangle along the x axis (the spine) leaning in direction (0, cos a, sin a).
std::vector<Vec3d> page(double degrees) {
    const double a = degrees * M_PI / 180.0;
    return rect(Vec3d(0, 0, 0), X, Vec3d(0.0, std::cos(a), std::sin(a)));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Whole conversions: what comes out for typical and awkward models.

struct ConvertCase {
    const char* name;
    std::function<ElementMap()> build;
    bool ok;
    size_t vertices;
    size_t faces;
    size_t loops;
};

void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.name; }

class WatertightConvertCases : public testing::TestWithParam<ConvertCase> {};

TEST_P(WatertightConvertCases, Converts) {
    const ConvertCase& c = GetParam();
    const ElementMap map = c.build();
    Outcome r;
    run(map, r);
    EXPECT_EQ(r.ok, c.ok) << r.cerr;
    EXPECT_EQ(r.out.n_vertices(), c.vertices);
    EXPECT_EQ(r.out.n_faces(), c.faces);
    EXPECT_EQ(boundary_loops(r.out), c.loops);
    if (c.ok) {
        EXPECT_TRUE(r.failed.empty());
        EXPECT_EQ(r.cerr, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, WatertightConvertCases,
    testing::Values(
        ConvertCase{"SingleRectangle",
                    [] {
                        ElementMap m;
                        add(m, rect(Vec3d(0, 0, 0), X, Y));
                        return m;
                    },
                    true, 4, 2, 1},
        ConvertCase{"ClosedBox",
                    [] {
                        ElementMap m;
                        add_box(m, Vec3d(0, 0, 0), Vec3d(1, 2, 3));
                        return m;
                    },
                    true, 8, 12, 0},
        // Corners only within the tolerance of each other still close the box.
        ConvertCase{"ClosedBoxWithSlightlyDisplacedFace",
                    [] {
                        ElementMap m;
                        auto faces = box(Vec3d(0, 0, 0), Vec3d(1, 1, 1));
                        for (auto& p : faces[1]) p += Vec3d(0.002, -0.001, 0.002);
                        for (const auto& f : faces) add(m, f);
                        return m;
                    },
                    true, 8, 12, 0},
        // The shared edge is output twice, once per box.
        ConvertCase{"BoxesTouchingOnAnEdge", boxes_touching_on_edge, true, 16, 24, 0},
        ConvertCase{"ConsistentNeighbours", [] { return two_rectangles(false); }, true, 6, 4, 1},
        // Boundaries running the same way along the shared edge are not glued.
        ConvertCase{"FlippedNeighbour", [] { return two_rectangles(true); }, true, 8, 4, 2},
        // Elements touching only at a corner keep their own corners.
        ConvertCase{"CornerOnlyTouch",
                    [] {
                        ElementMap m;
                        add(m, rect(Vec3d(0, 0, 0), X, Y));
                        add(m, rect(Vec3d(1, 1, 0), X, Y));
                        return m;
                    },
                    true, 8, 4, 2},
        // A rectangle with a hole: the hole is a second boundary loop.
        ConvertCase{"RectangleWithHole",
                    [] {
                        ElementMap m;
                        add(m, rect(Vec3d(0, 0, 0), 3.0 * X, 3.0 * Y), {reversed(rect(Vec3d(1, 1, 0), X, Y))});
                        return m;
                    },
                    true, 8, 8, 2},
        // T-junction: a corner of the small rectangle lies in the middle of the large one's
        // edge, which is split there; the two then share the lower half.
        ConvertCase{"TJunction",
                    [] {
                        ElementMap m;
                        add(m, rect(Vec3d(0, 0, 0), X, Y));
                        add(m, rect(Vec3d(1, 0, 0), X, 2.0 * Y));
                        return m;
                    },
                    true, 7, 5, 1}),
    [](const testing::TestParamInfo<ConvertCase>& info) { return std::string(info.param.name); });

TEST(WatertightConvert, BoxHalfedgesNameTheElementCornerTheyPointTo) {
    ElementMap map;
    add_box(map, Vec3d(0, 0, 0), Vec3d(1, 2, 3));
    Outcome r;
    run(map, r);
    ASSERT_TRUE(r.ok);
    for (const auto v : r.out.vertices()) {
        std::set<int32_t> elements;
        for (const auto h : r.out.vih_range(v)) {
            const Vec3i ids = halfedge_ids(r.out, h);
            elements.insert(ids[0]);
            EXPECT_LT((corner_position(map, ids) - r.out.point(v)).norm(), 1e-12);
        }
        EXPECT_EQ(elements.size(), 3u);
    }
}

TEST(WatertightConvert, RectangleBoundaryHalfedgesCarryMinusOnes) {
    ElementMap map;
    add(map, rect(Vec3d(0, 0, 0), X, Y));
    Outcome r;
    run(map, r);
    ASSERT_TRUE(r.ok);
    size_t boundary = 0;
    for (const auto h : r.out.halfedges()) {
        if (!r.out.is_boundary(h)) continue;
        ++boundary;
        EXPECT_EQ(halfedge_ids(r.out, h), Vec3i(-1, -1, -1));
    }
    EXPECT_EQ(boundary, 4u);
}

TEST(WatertightConvert, OutputVertexSitsAtTheMeanOfItsStar) {
    ElementMap map;
    auto faces = box(Vec3d(0, 0, 0), Vec3d(1, 1, 1));
    for (auto& p : faces[1]) p += Vec3d(0.003, 0.0, 0.0);  // top face shifted along x
    for (const auto& f : faces) add(map, f);
    Outcome r;
    run(map, r);
    ASSERT_TRUE(r.ok);
    // Each top corner: two side corners at x and the top corner at x + 0.003.
    size_t found = 0;
    for (const auto v : r.out.vertices()) {
        const Vec3d p = r.out.point(v);
        if (p[2] < 0.5) continue;
        const double x0 = p[0] < 0.5 ? 0.0 : 1.0;
        EXPECT_NEAR(p[0], x0 + 0.001, 1e-12);
        ++found;
    }
    EXPECT_EQ(found, 4u);
}

TEST(WatertightConvert, BoxesTouchingOnAnEdgeKeepEachBoxClosed) {
    const ElementMap map = boxes_touching_on_edge();
    TriMeshd out;
    WatertightConvert wc(map, out);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(wc.watertight_convert(false));
    testing::internal::GetCapturedStdout();

    // The shared edge's cluster: four members, two ways of pairing them.
    size_t fourWay = 0;
    for (const auto& k : wc.cluster_graph().edges) {
        if (k.members.size() != 4) continue;
        ++fourWay;
        EXPECT_EQ(k.possibilities.size(), 2u);
        EXPECT_TRUE(k.resolved);
        ASSERT_GE(k.selected, 0);
        // The chosen pairing glues faces of the same box.
        for (const auto& [x, y] : k.possibilities[static_cast<size_t>(k.selected)]) {
            const auto ex = OpenMesh::EdgeHandle(k.members[x]);
            const auto ey = OpenMesh::EdgeHandle(k.members[y]);
            const auto& mesh = wc.internal_mesh();
            auto box_of = [&](OpenMesh::EdgeHandle e) {
                auto h = mesh.halfedge_handle(e, 0);
                if (mesh.is_boundary(h)) h = mesh.halfedge_handle(e, 1);
                return (wc.face_element(mesh.face_handle(h)) - kFirstId) / 6;
            };
            EXPECT_EQ(box_of(ex), box_of(ey));
        }
    }
    EXPECT_EQ(fourWay, 1u);

    // Two output vertices at each end of the shared edge, each at its own box's corner.
    for (const double z : {0.0, 1.0}) {
        size_t atCorner = 0;
        for (const auto v : out.vertices())
            if ((out.point(v) - Vec3d(1, 1, z)).norm() < 1e-12) ++atCorner;
        EXPECT_EQ(atCorner, 2u);
    }
}

TEST(WatertightConvert, ConsistentNeighboursShareOneEdgeCluster) {
    const ElementMap map = two_rectangles(false);
    TriMeshd out;
    WatertightConvert wc(map, out);
    ASSERT_TRUE(wc.watertight_convert(false));
    EXPECT_EQ(wc.edge_link_graph().edges.size(), 1u);
    EXPECT_EQ(wc.vertex_link_graph().edges.size(), 2u);
    // Two clusters of two at the ends of the shared edge, four single ones.
    std::multiset<size_t> sizes;
    for (const auto& node : wc.cluster_graph().nodes) sizes.insert(node->members.size());
    EXPECT_EQ(sizes, (std::multiset<size_t>{1, 1, 1, 1, 2, 2}));
    size_t shared = 0;
    for (const auto& k : wc.cluster_graph().edges) {
        if (k.members.size() == 1) {
            EXPECT_TRUE(k.possibilities.empty());
            continue;
        }
        ++shared;
        ASSERT_EQ(k.possibilities.size(), 1u);
        EXPECT_EQ(k.possibilities[0], (WatertightConvert::Pairing{{0, 1}}));
    }
    EXPECT_EQ(shared, 1u);
}

TEST(WatertightConvert, FlippedNeighbourAndCornerTouchLeaveNoLinks) {
    ElementMap corner;
    add(corner, rect(Vec3d(0, 0, 0), X, Y));
    add(corner, rect(Vec3d(1, 1, 0), X, Y));
    for (const ElementMap& map : {two_rectangles(true), corner}) {
        TriMeshd out;
        WatertightConvert wc(map, out);
        ASSERT_TRUE(wc.watertight_convert(false));
        EXPECT_EQ(wc.edge_link_graph().edges.size(), 0u);
        EXPECT_EQ(wc.vertex_link_graph().edges.size(), 0u);
        EXPECT_EQ(wc.cluster_graph().nodes.size(), 8u);
        for (const auto& k : wc.cluster_graph().edges) {
            EXPECT_EQ(k.members.size(), 1u);
            EXPECT_TRUE(k.possibilities.empty());
        }
    }
}

// ---------------------------------------------------------------------------------------
// Pairings of coincident boundary edges.

TEST(WatertightConvert, PairingsOfCoincidentEdgesAreDistinctSetsOfOppositePairs) {
    struct Case {
        int copies;
        size_t possibilities;
        size_t pairsEach;
    };
    // 4 edges, two each way: every edge pairs with one of the other direction, 2 ways.
    // 3 edges (two one way): one pair, the third edge single, 2 ways.
    // 6 edges, three each way: 3! = 6 perfect pairings across, plus 9 with one pair across
    // (the two left on each side pair with each other and are not linked).
    for (const Case c : {Case{4, 2, 2}, Case{3, 2, 1}, Case{6, 15, 0}}) {
        SCOPED_TRACE(c.copies);
        const ElementMap map = coincident(rect(Vec3d(0, 0, 0), X, Y), c.copies);
        TriMeshd out;
        WatertightConvert wc(map, out);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        wc.watertight_convert(false);
        testing::internal::GetCapturedStdout();
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        const auto& mesh = wc.internal_mesh();
        for (const auto& k : wc.cluster_graph().edges) {
            ASSERT_EQ(k.members.size(), static_cast<size_t>(c.copies));
            EXPECT_EQ(k.possibilities.size(), c.possibilities);
            std::set<WatertightConvert::Pairing> distinct(k.possibilities.begin(), k.possibilities.end());
            EXPECT_EQ(distinct.size(), k.possibilities.size());
            for (const auto& p : k.possibilities) {
                if (c.pairsEach != 0) EXPECT_EQ(p.size(), c.pairsEach);
                EXPECT_TRUE(std::is_sorted(p.begin(), p.end()));
                std::set<uint64_t> used;
                for (const auto& [x, y] : p) {
                    EXPECT_LT(x, y);
                    EXPECT_TRUE(used.insert(x).second && used.insert(y).second);
                    // Linked pairs only: the copies alternate direction, so x + y is odd
                    // for members taken in the order of the copies.
                    auto elem = [&](uint64_t m) {
                        auto h = mesh.halfedge_handle(OpenMesh::EdgeHandle(k.members[m]), 0);
                        if (mesh.is_boundary(h)) h = mesh.opposite_halfedge_handle(h);
                        return wc.face_element(mesh.face_handle(h)) - kFirstId;
                    };
                    EXPECT_EQ((elem(x) + elem(y)) % 2, 1);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Integration of points lying on close edges.

TEST(WatertightConvert, TJunctionSplitsTheLongEdgeAtTheFootPoint) {
    ElementMap map;
    const int32_t a = add(map, rect(Vec3d(0, 0, 0), X, Y));
    const int32_t b = add(map, rect(Vec3d(1, 0, 0), X, 2.0 * Y));
    TriMeshd out;
    WatertightConvert wc(map, out);
    ASSERT_TRUE(wc.watertight_convert(false));
    const auto& mesh = wc.internal_mesh();
    ASSERT_EQ(mesh.n_vertices(), 9u);
    const OpenMesh::VertexHandle w(8);
    EXPECT_EQ(wc.boundary_vertex_ids(w), Vec3i(b, 0, -1));
    EXPECT_LT((mesh.point(w) - Vec3d(1, 1, 0)).norm(), 1e-12);
    size_t facesOfB = 0;
    for (const auto f : mesh.faces()) {
        const int32_t e = wc.face_element(f);
        EXPECT_TRUE(e == a || e == b);
        if (e != b) continue;
        ++facesOfB;
        EXPECT_GT(mesh.normal(f)[2], 0.99);
    }
    EXPECT_EQ(facesOfB, 3u);
}

TEST(WatertightConvert, CandidatesOnOneEdgeFollowTheSplitHalves) {
    struct Case {
        double second;    // y of the second small rectangle's lower corner
        size_t inserted;  // vertices inserted on the long edge
    };
    // The four small corners lie on the long edge at y = 0.5, 1, c, c + 0.5. Far apart,
    // each one splits the half it lies on in turn. With c = 1.003 the third foot point
    // lies within the tolerance of the second, inserted before it, and is dropped.
    for (const Case c : {Case{2.0, 4}, Case{1.003, 3}}) {
        SCOPED_TRACE(c.second);
        ElementMap map;
        add(map, rect(Vec3d(1, 0, 0), X, 4.0 * Y));              // the long edge runs along x = 1
        add(map, rect(Vec3d(0, 0.5, 0), X, 0.5 * Y));            // corners at y = 0.5 and 1
        add(map, rect(Vec3d(0, c.second, 0), X, 0.5 * Y));
        TriMeshd out;
        WatertightConvert wc(map, out);
        testing::internal::CaptureStdout();
        const bool ok = wc.watertight_convert(false);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ok);
        size_t inserted = 0;
        for (const auto v : wc.internal_mesh().vertices())
            if (wc.boundary_vertex_ids(v)[2] == -1) ++inserted;
        EXPECT_EQ(inserted, c.inserted);
    }
}

TEST(WatertightConvert, MovedCandidatesKeepTheirFootPointOnTheOriginalEdge) {
    // Two corners of a small element lie on a slanted long edge. The first splits the edge;
    // the second is moved to the half its foot point lies on and splits that half at the very
    // foot point found on the original edge (not a foot recomputed on the half).
    const std::vector<Vec3d> slopes = {Vec3d(0.37, 4.13, 0.29), Vec3d(-0.731, 3.317, 1.113), Vec3d(0.1, 2.9, -0.7),
                                       Vec3d(1.31, 2.77, 0.53), Vec3d(0.013, 3.71, 2.11)};
    for (const Vec3d& du : slopes) {
        SCOPED_TRACE(du);
        const Vec3d o(1, 0, 0);
        const Vec3d dv = OpenMesh::cross(Vec3d(0, 0, 1), du).normalized();  // away from the edge
        ElementMap map;
        const std::vector<Vec3d> small = {o + 0.6 * du, o + 0.3 * du, o + 0.3 * du - dv, o + 0.6 * du - dv};
        add(map, small);
        add(map, rect(o, du, dv));  // its first boundary edge runs from o to o + du
        // The foot points on the original edge, in the order the candidates are found.
        std::vector<Vec3d> feet;
        for (const Vec3d& p : {small[0], small[1]}) {
            Vec3d foot;
            distPointLineSquared(p, o, o + du, &foot);
            feet.push_back(foot);
        }
        TriMeshd out;
        WatertightConvert wc(map, out);
        ASSERT_TRUE(wc.watertight_convert(false));
        std::vector<Vec3d> inserted;
        for (const auto v : wc.internal_mesh().vertices())
            if (wc.boundary_vertex_ids(v)[2] == -1) inserted.push_back(wc.internal_mesh().point(v));
        ASSERT_EQ(inserted.size(), 2u);
        for (size_t i = 0; i < 2; ++i)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(inserted[i][k], feet[i][k]) << i << " " << k;
    }
}

TEST(WatertightConvert, VertexNearAnEndOrOfTheSameElementIsNoCandidate) {
    ElementMap map;
    add(map, rect(Vec3d(0, 0, 0), X, Y));
    // Corner 0.004 below the other's corner (1, 1): within the tolerance of the end.
    add(map, rect(Vec3d(1, -1, 0), X, Vec3d(0, 0.996, 0)));
    TriMeshd out;
    WatertightConvert wc(map, out);
    ASSERT_TRUE(wc.watertight_convert(false));
    EXPECT_EQ(wc.internal_mesh().n_vertices(), 8u);

    // A slot narrower than the tolerance inside one element: nothing is split.
    ElementMap slot;
    // Its vertex (1.498, 1.5) lies 0.004 from the middle of the slot's other wall.
    add(slot, {Vec3d(0, 0, 0), Vec3d(3, 0, 0), Vec3d(3, 2, 0), Vec3d(1.502, 2, 0), Vec3d(1.502, 1, 0),
               Vec3d(1.5, 0.5, 0), Vec3d(1.498, 1, 0), Vec3d(1.498, 1.5, 0), Vec3d(1.498, 2, 0), Vec3d(0, 2, 0)});
    TriMeshd out2;
    WatertightConvert wc2(slot, out2);
    ASSERT_TRUE(wc2.watertight_convert(false));
    EXPECT_EQ(wc2.internal_mesh().n_vertices(), 10u);
    EXPECT_EQ(out2.n_vertices(), 10u);
}

// ---------------------------------------------------------------------------------------
// Ties between configurations of equal score.

TEST(WatertightConvert, EqualScoresAreDecidedByTheShapeFactor) {
    // Three pages on one spine: one running the other way, which glues to either of the
    // two others; both choices score the same. The page at 60 degrees to it wins over
    // the one at 150 degrees (the less flat fold).
    ElementMap map;
    const int32_t down = add(map, reversed(page(0)));
    const int32_t steep = add(map, page(60));
    const int32_t flat = add(map, page(150));
    Outcome r;
    run(map, r);
    ASSERT_TRUE(r.ok) << r.cerr;
    EXPECT_NE(r.cout.find("Score is same: 0 using shape factor: "), std::string::npos) << r.cout;
    EXPECT_EQ(r.cout.find("WARNING: handle this case: "), std::string::npos);
    // Glued pages share their spine vertices in the output.
    std::map<int32_t, std::set<int>> spineVertices;
    for (const auto h : r.out.halfedges()) {
        if (r.out.is_boundary(h)) continue;
        const auto v = r.out.to_vertex_handle(h);
        if (std::fabs(r.out.point(v)[1]) + std::fabs(r.out.point(v)[2]) < 1e-9)
            spineVertices[halfedge_ids(r.out, h)[0]].insert(v.idx());
    }
    EXPECT_EQ(spineVertices[down], spineVertices[steep]);
    EXPECT_NE(spineVertices[down], spineVertices[flat]);
    EXPECT_EQ(r.out.n_vertices(), 10u);
}

TEST(WatertightConvert, EqualShapeFactorsKeepTheFirstAndWarn) {
    ElementMap map;
    add(map, reversed(page(0)));
    add(map, page(60));
    add(map, page(-60));
    TriMeshd out;
    WatertightConvert wc(map, out);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(wc.watertight_convert(false));
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("Score is same: 0 using shape factor: 0.5 vs 0.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("WARNING: handle this case: 1 / 2 / 0.5\n"), std::string::npos) << text;
    // The spine's cluster keeps the first pairing enumerated.
    size_t spines = 0;
    for (const auto& k : wc.cluster_graph().edges) {
        if (k.members.size() != 3) continue;
        ++spines;
        EXPECT_EQ(k.possibilities.size(), 2u);
        EXPECT_EQ(k.selected, 0);
    }
    EXPECT_EQ(spines, 1u);
}

// ---------------------------------------------------------------------------------------
// Failures.

TEST(WatertightConvert, NothingToConvert) {
    ElementMap empty;
    Outcome r;
    run(empty, r);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.cerr, "WatertightConvert:: nothing to convert\n");
    EXPECT_EQ(r.out.n_vertices(), 0u);

    // Selected only, with no fully selected element.
    ElementMap map;
    add(map, rect(Vec3d(0, 0, 0), X, Y));
    map.begin()->second->boundaries[0].vertex_state_counts[2] = 3;
    Outcome s;
    run(map, s, 0.005, false, true);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.cerr, "WatertightConvert:: nothing to convert\n");
}

TEST(WatertightConvert, SelectedOnlyTakesFullySelectedElements) {
    ElementMap map;
    add_box(map, Vec3d(0, 0, 0), Vec3d(1, 1, 1));
    for (auto& [id, e] : map) e->boundaries[0].vertex_state_counts[2] = 4;
    map.begin()->second->boundaries[0].vertex_state_counts[2] = 3;  // bottom: one vertex unselected
    Outcome r;
    run(map, r, 0.005, false, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.out.n_faces(), 10u);
    EXPECT_EQ(boundary_loops(r.out), 1u);
}

TEST(WatertightConvert, ElementWithoutBoundaryIdsIsSkipped) {
    ElementMap map;
    add_box(map, Vec3d(0, 0, 0), Vec3d(1, 1, 1));
    OpenMesh::VPropHandleT<Vec2i> ids;
    TriMeshd& top = map.at(kFirstId + 1)->mesh;
    ASSERT_TRUE(top.get_property_handle(ids, "VPropBoundaryVertexIds"));
    top.remove_property(ids);
    Outcome r;
    run(map, r);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.cerr, "Unable to get property: VPropBoundaryVertexIds\n");
    EXPECT_EQ(r.out.n_faces(), 10u);
    EXPECT_EQ(boundary_loops(r.out), 1u);
}

TEST(WatertightConvert, NonManifoldCornerFailsWithTheCornersIds) {
    // Element P: two triangles sharing only the vertex c = origin (a pinched element), so
    // four of its boundary edges meet at c. Each of them is glued to another element, one
    // of them to either of two; at c every choice links P to four patches.
    ElementMap map;
    auto p = std::make_shared<Element>();
    p->id = kFirstId;
    const std::vector<Vec3d> pts = {Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(1, 1, 0), Vec3d(-1, 0, 0), Vec3d(-1, -1, 0)};
    p->boundaries.push_back({pts});
    OpenMesh::VPropHandleT<Vec2i> ids;
    p->mesh.add_property(ids, "VPropBoundaryVertexIds");
    std::vector<OpenMesh::VertexHandle> vh;
    for (size_t i = 0; i < pts.size(); ++i) {
        vh.push_back(p->mesh.add_vertex(pts[i]));
        p->mesh.property(ids, vh.back()) = Vec2i(0, static_cast<int>(i));
    }
    ASSERT_TRUE(p->mesh.add_face(vh[0], vh[1], vh[2]).is_valid());
    ASSERT_TRUE(p->mesh.add_face(vh[0], vh[3], vh[4]).is_valid());
    map[p->id] = p;
    const Vec3d c = pts[0], a1 = pts[1], a2 = pts[2], b1 = pts[3], b2 = pts[4];
    add(map, {a1, c, Vec3d(0.5, -0.5, 0)});
    add(map, {a1, c, Vec3d(0.5, -0.5, 0.5)});
    add(map, {c, a2, Vec3d(0, 1, 0)});
    add(map, {b1, c, Vec3d(-0.5, 0.5, 0)});
    add(map, {c, b2, Vec3d(0, -1, 0)});

    Outcome r;
    run(map, r);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.cerr.find("WatertightConvert: unable to resolve modeled configuration. #closed disks: 0 #stars: 0"),
              std::string::npos)
        << r.cerr;
    // Every element's corner at c.
    std::set<int32_t> elements;
    for (const Vec3i& f : r.failed) {
        EXPECT_LT(corner_position(map, f).norm(), 1e-12);
        elements.insert(f[0]);
    }
    EXPECT_EQ(r.failed.size(), 6u);
    EXPECT_EQ(elements.size(), 6u);
}

TEST(WatertightConvert, PathologicalClustersAreCappedAndReported) {
    struct Case {
        const char* name;
        ElementMap map;
        size_t failed;
    };
    // 16 coincident rectangles: 15!! = 2,027,025 pairings of each edge's 16 copies; both
    // corners of the first edge are reported.
    // 12 coincident triangles: 6,570 pairings per edge, 6,570^2 combinations at every
    // corner; the first corner is reported.
    const std::vector<Vec3d> triangle = {Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0)};
    const Case cases[] = {{"rectangles", coincident(rect(Vec3d(0, 0, 0), X, Y), 16), 32},
                          {"triangles", coincident(triangle, 12), 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r;
        run(c.map, r);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.cerr.find("WatertightConvert: unable to resolve modeled configuration. #closed disks: 0 #stars: 0"),
                  std::string::npos)
            << r.cerr;
        EXPECT_EQ(r.failed.size(), c.failed);
        std::set<int32_t> elements;
        for (const Vec3i& f : r.failed) elements.insert(f[0]);
        EXPECT_EQ(elements.size(), c.map.size());
    }
}

TEST(WatertightConvert, SecondConversionAppendsToTheOutput) {
    ElementMap map;
    add(map, rect(Vec3d(0, 0, 0), X, Y));
    TriMeshd out;
    WatertightConvert wc(map, out);
    ASSERT_TRUE(wc.watertight_convert(false));
    ASSERT_TRUE(wc.watertight_convert(false));
    EXPECT_EQ(out.n_vertices(), 8u);
    EXPECT_EQ(out.n_faces(), 4u);
}

TEST(WatertightConvert, OutputMeshMayAlreadyCarryTheHalfedgeIds) {
    ElementMap map;
    add(map, rect(Vec3d(0, 0, 0), X, Y));
    TriMeshd out;
    OpenMesh::HPropHandleT<Vec3i> existing;
    out.add_property(existing, "HPropObjectBoundaryVertexIds");
    WatertightConvert wc(map, out);
    ASSERT_TRUE(wc.watertight_convert(false));
    size_t named = 0;
    for (const auto h : out.halfedges())
        if (out.property(existing, h)[0] == kFirstId) ++named;
    EXPECT_EQ(named, 6u);
}

// ---------------------------------------------------------------------------------------
// Verbose mode: the diagnostic output and mesh do not change the result.

TEST(WatertightConvert, VerboseModePrintsTheStagesAndKeepsTheResult) {
    const ElementMap map = boxes_touching_on_edge();
    Outcome quiet, loud;
    run(map, quiet);
    run(map, loud, 0.005, true);
    ASSERT_TRUE(loud.ok);
    EXPECT_EQ(loud.out.n_vertices(), quiet.out.n_vertices());
    EXPECT_EQ(loud.out.n_faces(), quiet.out.n_faces());
    for (const char* text : {"watertight_convert for 12 surface elements", "Compute Graphs\n",
                             "Compute Cluster Nodes", "Compute Cluster Edges", "\tKombinatorial connections (2) locked",
                             "\t-> Non trivial edges: 1 / ", "Best configuration for cluster ",
                             "Skip star with all edges locked", "Added: 16 vertices"})
        EXPECT_NE(loud.cout.find(text), std::string::npos) << text;
}

TEST(WatertightConvert, DiagnosticMeshPushesShortEdgesApart) {
    // A boundary edge of length 0.005 between two straight boundary chains.
    ElementMap map;
    add(map, {Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(1.005, 0, 0), Vec3d(2, 0, 0), Vec3d(2, 1, 0), Vec3d(0, 1, 0)});
    TriMeshd out;
    WatertightConvert wc(map, out, true);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(wc.watertight_convert(false));
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("Pushing points apart"), std::string::npos);
    const TriMeshd& diag = wc.diagnostic_mesh();
    ASSERT_EQ(diag.n_vertices(), wc.internal_mesh().n_vertices());
    const OpenMesh::VertexHandle f(1), g(2);
    EXPECT_NEAR((diag.point(f) - diag.point(g)).norm(), 0.025, 1e-9);
    EXPECT_NEAR((wc.internal_mesh().point(f) - wc.internal_mesh().point(g)).norm(), 0.005, 1e-12);
    EXPECT_TRUE(diag.has_face_colors());
}

// ---------------------------------------------------------------------------------------
// Classification of a star's patch graph.

TEST(WatertightStar, Classify) {
    using Graph = WatertightConvert::Star::PatchGraph;
    using Link = WatertightConvert::Star::PatchLink;
    auto graph = [](size_t patches, std::vector<std::pair<uint64_t, uint64_t>> links) {
        Graph g;
        for (size_t i = 0; i < patches; ++i) g.add_node(std::make_shared<WatertightConvert::Star::Patch>());
        for (const auto& [a, b] : links) g.add_edge(Link(a, b));
        return g;
    };
    struct Case {
        const char* name;
        Graph g;
        int cls;
    };
    const Case cases[] = {
        {"empty", graph(0, {}), 0},
        {"single patch", graph(1, {}), 1},
        {"patch glued to itself", graph(1, {{0, 0}}), 2},
        {"two linked patches", graph(2, {{0, 1}}), 2},
        {"open chain", graph(3, {{0, 1}, {1, 2}}), 1},
        {"ring of three", graph(3, {{0, 1}, {1, 2}, {2, 0}}), 2},
        {"ring of four", graph(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}), 2},
        {"not connected", graph(2, {}), 0},
        {"three branches", graph(4, {{0, 1}, {0, 2}, {0, 3}}), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(WatertightConvert::Star::classify(c.g), c.cls) << c.name;
}
