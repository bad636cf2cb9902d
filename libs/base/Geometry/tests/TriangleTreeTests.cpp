/*
 * Checks nearest-face searches of a BSP tree and a KD tree over triangle meshes, mostly by
 * comparing them with a linear scan over the faces. Small fixture meshes cover flat, straddling,
 * coincident and degenerate faces, while seeded random meshes add volume. A BSP tree needs its
 * faces registered and then built before a query; the KD tree is ready after construction. Further
 * tests fix the split rules, the winner of equal distances, the replies of empty trees and
 * unsupported queries, and the barycentric and area helpers.
 */
#include "Geometry/MeshTypes.h"
#include "Geometry/TriangleBSPTree.h"
#include "Geometry/TriangleKDTree.h"
#include "Geometry/TriangleMeshHelpers.h"
#include "Geometry/VectorGeometry.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Xol;

namespace {

using FH = OpenMesh::FaceHandle;

// Adds one triangle with its own three vertices.
template <class Mesh>
int add_triangle(Mesh& m, const Vec3d& a, const Vec3d& b, const Vec3d& c) {
    using P = typename Mesh::Point;
    using S = typename Mesh::Scalar;
    // Coordinates are converted to the mesh's scalar type here, so a float mesh rounds the double
    // input at this point.
    auto v = [&](const Vec3d& p) { return m.add_vertex(P(S(p[0]), S(p[1]), S(p[2]))); };
    const auto va = v(a), vb = v(b), vc = v(c);
    return m.add_face(va, vb, vc).idx();
}

// Nearest face by testing every face in index order (first strictly smaller wins).
template <class Mesh>
int brute_force(const Mesh& m, const Vec3d& q, double& bestDistance, Vec3d& point) {
    // With no faces the result stays -1, the distance stays infinite and the point is left
    // unwritten. The strict comparison below makes the lowest index win a tie, which the tests
    // also expect of the trees.
    int best = -1;
    bestDistance = std::numeric_limits<double>::infinity();
    for (int f = 0; f < static_cast<int>(m.n_faces()); ++f) {
        typename Mesh::Point p[3];
        face_corners(m, FH(f), p);
        Vec3d nearest;
        const double d = distPointTriangleSquared(q, to_vec3d(p[0]), to_vec3d(p[1]), to_vec3d(p[2]), nearest, true);
        if (d < bestDistance) {
            bestDistance = d;
            best = f;
            point = nearest;
        }
    }
    return best;
}

// Registers the faces before building, since build works on the registered list. The tree is given
// the mesh by address, so the mesh has to outlive the returned tree.
std::unique_ptr<TriangleBSPTreed> make_bsp(const TriMeshd& m, unsigned maxFaces = 10, unsigned maxDepth = 100) {
    auto tree = std::make_unique<TriangleBSPTreed>(&m);
    tree->register_all_faces();
    tree->build(maxFaces, maxDepth);
    return tree;
}

// Counts splits on the longest path from the node: a lone leaf has depth 0, and a root with two
// leaves has depth 1. A null node also counts as 0.
template <class NodeT>
int bsp_depth(const NodeT* node) {
    if (!node || node->is_leaf()) return 0;
    return 1 + std::max(bsp_depth(node->left.get()), bsp_depth(node->right.get()));
}

// Null children count as -1, so a single node comes out as 0 and the result is again the number of
// steps down to the deepest node.
template <class NodeT>
int kd_depth(const NodeT* node) {
    if (!node) return -1;
    return 1 + std::max(kd_depth(node->lower.get()), kd_depth(node->upper.get()));
}

// Two faces mirrored about x = 0 (face 0 at x > 0, face 1 at x < 0) and a small face on the
// plane x = 0: both trees split the root at x = 0.
TriMeshd mirrored_pair() {
    // Sorted by x, the nine corners are -1.5, -0.5, -0.5, 0, 0, 0, 0.5, 0.5, 1.5, so the median,
    // element 4, is 0. The box is also longest along x: 3 against 2.5 in y and 0.5 in z.
    TriMeshd m;
    add_triangle(m, Vec3d(0.5, 0, 0), Vec3d(1.5, 0, 0), Vec3d(0.5, 1, 0));
    add_triangle(m, Vec3d(-0.5, 0, 0), Vec3d(-1.5, 0, 0), Vec3d(-0.5, 1, 0));
    add_triangle(m, Vec3d(0, 2, 0), Vec3d(0, 2.5, 0), Vec3d(0, 2, 0.5));
    return m;
}

// One named mesh with its query points. The mesh is stored as a function, so each test builds its
// own copy; maxFaces is the leaf size handed to the BSP build.
struct TreeFixture {
    const char* name;
    std::function<TriMeshd()> mesh;
    std::vector<Vec3d> queries;
    unsigned maxFaces;
};

// Other tests pick fixtures by position: 2 is the straddling mesh, 4 the coincident one and 5 the
// degenerate one. Add new entries at the end, or those tests would run on another mesh.
std::vector<TreeFixture> tree_fixtures() {
    auto grid = [] {
        // 4 x 2 quads in the plane z = 0, one of them lifted: 16 faces.
        TriMeshd m;
        std::vector<TriMeshd::VertexHandle> v;
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 4; ++i) v.push_back(m.add_vertex(Vec3d(i, j, (i == 2 && j == 1) ? 0.5 : 0.0)));
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 4; ++i) {
                // Vertices lie in rows of five, so a + 1 is the right neighbour, a + 5 the one
                // above and a + 6 the diagonal one. For i = 1, j = 1 the faces are 6, 7, 12 and 6,
                // 12, 11.
                const int a = j * 5 + i;
                m.add_face(v[a], v[a + 1], v[a + 6]);
                m.add_face(v[a], v[a + 6], v[a + 5]);
            }
        return m;
    };
    // Eight separate faces stay below the leaf size of 10 given to this fixture, so the BSP root
    // is not split.
    auto small = [] {
        TriMeshd m;
        for (int i = 0; i < 8; ++i)
            add_triangle(m, Vec3d(i, 0, 0.1 * i), Vec3d(i + 0.8, 0, 0), Vec3d(i, 0.9, 0.2));
        return m;
    };
    auto straddling = [] {
        // Every face spans the whole box on every axis.
        TriMeshd m;
        // The first two corners are opposite corners of the box and common to all six faces. The
        // third stays inside the box, so it never changes a face's extent.
        for (int i = 0; i < 6; ++i)
            add_triangle(m, Vec3d(-1, -1, -1), Vec3d(1, 1, 1), Vec3d(-1 + 0.3 * i, 1 - 0.3 * i, 0.1 * i));
        return m;
    };
    auto coincident = [] {
        // Faces 1 and 3 are copies of each other: equal distances everywhere.
        TriMeshd m;
        // The faces at 0 and 2 lie far from the origin and keep the two copies apart in index
        // order, so a test can tell index 1 from index 3.
        add_triangle(m, Vec3d(5, 5, 5), Vec3d(6, 5, 5), Vec3d(5, 6, 5));
        add_triangle(m, Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0));
        add_triangle(m, Vec3d(-5, 5, 5), Vec3d(-6, 5, 5), Vec3d(-5, 6, 5));
        add_triangle(m, Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0));
        return m;
    };
    auto degenerate = [] {
        TriMeshd m;
        add_triangle(m, Vec3d(0, 0, 1), Vec3d(1, 0, 1), Vec3d(3, 0, 1));  // collinear
        add_triangle(m, Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0));
        add_triangle(m, Vec3d(4, 4, 4), Vec3d(4, 4, 4), Vec3d(4, 4, 4));  // a point
        return m;
    };
    // The points lie off the surfaces, outside the boxes and on a grid vertex, (2, 0, 0). The last
    // two are near the degenerate faces: (4, 4, 3.9) is 0.1 from the collapsed one and (1.5, 0,
    // 1.2) is 0.2 above the collinear one.
    const std::vector<Vec3d> qs = {Vec3d(0.3, 0.2, 1), Vec3d(2, 1, -1),      Vec3d(-3, 0.5, 0.5), Vec3d(8, 8, 8),
                                   Vec3d(2, 0, 0),     Vec3d(0.5, 0.5, 0.5), Vec3d(4, 4, 3.9),   Vec3d(1.5, 0, 1.2)};
    return {
        {"grid", grid, qs, 2},
        {"single leaf", small, qs, 10},
        {"all straddling", straddling, qs, 2},
        {"mirrored pair", mirrored_pair, qs, 1},
        {"coincident faces", coincident, qs, 1},
        {"degenerate faces", degenerate, qs, 1},
    };
}

// A random triangle soup of n faces in the unit cube.
TriMeshd random_mesh(int n, unsigned seed) {
    // The seed makes runs repeatable, but the order in which the constructor arguments draw
    // numbers is up to the compiler. Tests should compare against a scan of the same mesh, not
    // against stored coordinates.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0), e(-0.05, 0.05);
    TriMeshd m;
    for (int i = 0; i < n; ++i) {
        const Vec3d c(u(rng), u(rng), u(rng));
        // Each corner is at most 0.05 per axis from its centre, so faces are small and may reach
        // slightly outside the unit cube.
        add_triangle(m, c + Vec3d(e(rng), e(rng), e(rng)), c + Vec3d(e(rng), e(rng), e(rng)),
                     c + Vec3d(e(rng), e(rng), e(rng)));
    }
    return m;
}

}  // namespace

TEST(TriangleBSPTree, MatchesBruteForceOnFixtures) {
    for (const auto& fx : tree_fixtures()) {
        SCOPED_TRACE(fx.name);
        const TriMeshd m = fx.mesh();
        auto tree = make_bsp(m, fx.maxFaces);
        for (const Vec3d& q : fx.queries) {
            double bd;
            Vec3d bp;
            brute_force(m, q, bd, bp);
            // Measuring a degenerate face writes to stderr; the text is captured and dropped here
            // because another test checks it.
            testing::internal::CaptureStderr();
            FH f;
            const Vec3d p = tree->closest_point(q, f);
            ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
            ASSERT_TRUE(f.is_valid());
            // Distances are compared instead of face indices, since several fixtures have queries
            // that are equally near to more than one face.
            EXPECT_NEAR((p - q).sqrnorm(), bd, 1e-12);
        }
    }
}

TEST(TriangleBSPTree, BuildRules) {
    // 10 faces or fewer: one leaf holding all faces.
    TriMeshd few;
    for (int i = 0; i < 10; ++i) add_triangle(few, Vec3d(i, 0, 0), Vec3d(i + 1, 0, 0), Vec3d(i, 1, 0));
    auto t1 = make_bsp(few);
    ASSERT_TRUE(t1->index().root()->is_leaf());
    EXPECT_EQ(t1->index().root()->faces.size(), 10u);
    EXPECT_EQ(t1->index().node_count(), 1u);
    EXPECT_EQ(t1->index().face_count(), 10u);
    // Building uses up the list of registered faces.
    EXPECT_TRUE(t1->index().pending_faces().empty());
    // Root cell box is the tight box of the corners.
    EXPECT_EQ(t1->index().root()->box_min, Vec3d(0, 0, 0));
    EXPECT_EQ(t1->index().root()->box_max, Vec3d(10, 1, 0));

    // All faces straddling every candidate plane: the root stays a leaf.
    const auto fx = tree_fixtures();
    const TriMeshd straddle = fx[2].mesh();
    // Six faces exceed the limit of two, yet no split is made because it would separate nothing.
    // The leaf size is therefore a goal and not a guarantee.
    auto t2 = make_bsp(straddle, 2);
    EXPECT_TRUE(t2->index().root()->is_leaf());
    EXPECT_EQ(t2->index().node_count(), 1u);

    // Mirrored pair: x axis, median corner at x = 0, plane (1, 0, 0, 0); the face at x > 0
    // goes left, the others right; the cell box is cut at the split.
    const TriMeshd mp = mirrored_pair();
    auto t3 = make_bsp(mp, 1);
    const auto* root = t3->index().root();
    ASSERT_FALSE(root->is_leaf());
    EXPECT_EQ(root->plane[0], 1.0);
    EXPECT_EQ(root->plane[1], 0.0);
    EXPECT_EQ(root->plane[2], 0.0);
    EXPECT_EQ(root->plane[3], 0.0);
    // The left child is the side with positive plane distance. The small face lying in the plane
    // goes right with face 1, so the left list holds face 0 alone.
    EXPECT_EQ(root->left->faces, std::vector<int32_t>{0});
    EXPECT_EQ(root->left->parent, root);
    EXPECT_EQ(root->left->box_min[0], 0.0);
    EXPECT_EQ(root->right->box_max[0], 0.0);
    // After a split the faces belong to the children and the inner node's own list is empty.
    EXPECT_TRUE(root->faces.empty());
    // A split adds two nodes to a tree that starts with one, so the count is odd however the right
    // child is divided further.
    EXPECT_EQ(t3->index().node_count() % 2, 1u);

    // Depth limit: build(1, 1) splits the root only.
    TriMeshd r = random_mesh(200, 7);
    auto t4 = make_bsp(r, 1, 1);
    EXPECT_EQ(bsp_depth(t4->index().root()), 1);
    EXPECT_EQ(t4->index().node_count(), 3u);
    // Depth limit 0 forbids even the root split, although 200 faces are far above the leaf size of
    // 1.
    auto t5 = make_bsp(r, 1, 0);
    EXPECT_TRUE(t5->index().root()->is_leaf());
}

TEST(TriangleBSPTree, MedianOfDeduplicatedCorners) {
    // A strip of quads along x, each quad two triangles: shared corners repeat in the corner
    // list, and only repeats that follow each other after the stable sort are dropped.
    TriMeshd m;
    std::vector<TriMeshd::VertexHandle> bottom, top;
    for (int i = 0; i <= 5; ++i) {
        // The bottom points are spaced unevenly, at 0, 0.25, 1, 2.25, 4 and 6.25, and the top
        // points evenly. This skew moves the median when repeats are removed.
        bottom.push_back(m.add_vertex(Vec3d(i * i * 0.25, 0, 0)));
        top.push_back(m.add_vertex(Vec3d(i * 0.5, 1, 0)));
    }
    for (int i = 0; i < 5; ++i) {
        m.add_face(bottom[i], bottom[i + 1], top[i + 1]);
        m.add_face(bottom[i], top[i + 1], top[i]);
    }
    // The same choice written out: corners in face and halfedge order, stable sort by x,
    // consecutive exact repeats removed, element floor(size / 2).
    std::vector<Vec3d> corners;
    for (int f = 0; f < static_cast<int>(m.n_faces()); ++f) {
        Vec3d p[3];
        face_corners(m, FH(f), p);
        for (auto& x : p) corners.push_back(x);
    }
    // The sort must be stable: the order among corners with equal x decides which copies end up
    // next to each other and are removed below.
    std::stable_sort(corners.begin(), corners.end(), [](const Vec3d& l, const Vec3d& r) { return l[0] < r[0]; });
    // Of the 30 corners, three lie at x = 0, three at 0.25, three at 0.5 and six at 1. Those fill
    // elements 0 to 14, so element 15 is at 1.5. After the removal the median falls on x = 1.
    const double withRepeats = corners[corners.size() / 2][0];
    // The whole point is compared, so corners with the same x but another y remain, as do copies
    // with a different corner between them.
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    const double expected = corners[corners.size() / 2][0];
    EXPECT_NE(withRepeats, expected);  // the fixture tells the two rules apart
    auto t = make_bsp(m, 1);
    ASSERT_FALSE(t->index().root()->is_leaf());
    // The plane's fourth entry is the negated split coordinate, hence the sign.
    EXPECT_EQ(-t->index().root()->plane[3], expected);
}

TEST(TriangleBSPTree, MedianOfManySharedCoordinates) {
    // A large grid on integer coordinates, some points doubled: many corners share their
    // coordinates and are exact repeats. Large nodes choose the split by selection; the
    // choice equals the sorted rule written out.
    TriMeshd m;
    const int n = 40;
    std::vector<TriMeshd::VertexHandle> v;
    // Columns whose index is a multiple of 7 move one unit left: column 7 lands on x = 6 beside
    // column 6. Where z agrees too, the points coincide. The x range of -1 to 40 is slightly
    // longer than the 40 in y, so x is the longest side.
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) v.push_back(m.add_vertex(Vec3d(i % 7 == 0 ? i - 1 : i, j, (i * j) % 3)));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // A row holds n + 1 = 41 vertices, so the cell at a = 0 gives the faces 0, 1, 42 and
            // 0, 42, 41.
            const int a = j * (n + 1) + i;
            m.add_face(v[a], v[a + 1], v[a + n + 2]);
            m.add_face(v[a], v[a + n + 2], v[a + n + 1]);
        }
    std::vector<Vec3d> corners;
    for (int f = 0; f < static_cast<int>(m.n_faces()); ++f) {
        Vec3d p[3];
        face_corners(m, FH(f), p);
        for (auto& x : p) corners.push_back(x);
    }
    // The 3200 faces give 9600 corners. The check guards the purpose of the test if someone makes
    // the grid smaller.
    ASSERT_GT(corners.size(), 3000u);
    std::stable_sort(corners.begin(), corners.end(), [](const Vec3d& l, const Vec3d& r) { return l[0] < r[0]; });
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    const double expected = corners[corners.size() / 2][0];
    auto t = make_bsp(m, 10);
    ASSERT_FALSE(t->index().root()->is_leaf());
    EXPECT_EQ(t->index().root()->plane[0], 1.0);
    EXPECT_EQ(-t->index().root()->plane[3], expected);
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> u(-1.0, n + 1.0);
    for (int i = 0; i < 200; ++i) {
        // Scaling z by 0.1 keeps the queries between -0.1 and 4.1, close to a surface whose
        // heights are 0 to 2. Neighbouring faces share edges, so just the distance is compared.
        const Vec3d q(u(rng), u(rng), u(rng) * 0.1);
        double bd;
        Vec3d bp;
        brute_force(m, q, bd, bp);
        FH f;
        EXPECT_NEAR((t->closest_point(q, f) - q).sqrnorm(), bd, 1e-12);
    }
}

TEST(TriangleBSPTree, QueryOnSplitPlaneSearchesRightFirst) {
    // The query lies on the root plane x = 0, equally near face 0 (left, x > 0) and face 1
    // (right): the right side is searched first and its face kept.
    const TriMeshd m = mirrored_pair();
    auto tree = make_bsp(m, 1);
    FH f;
    const Vec3d p = tree->closest_point(Vec3d(0, 0.5, 0), f);
    EXPECT_EQ(f.idx(), 1);
    // The nearest point lies on the edge of face 1 at x = -0.5, at distance 0.5. Face 0 is equally
    // far away and must not replace it.
    EXPECT_EQ(p, Vec3d(-0.5, 0.5, 0));
    // Off the plane the nearer side wins.
    tree->closest_point(Vec3d(0.01, 0.5, 0), f);
    EXPECT_EQ(f.idx(), 0);
}

TEST(TriangleBSPTree, EqualDistancesKeepFirstFace) {
    const TriMeshd m = tree_fixtures()[4].mesh();
    // A leaf size of 10 puts the four faces into one leaf, so the order inside the leaf settles
    // the tie and not the order of visiting children.
    auto tree = make_bsp(m, 10);
    FH f;
    tree->closest_point(Vec3d(0.2, 0.2, 1), f);
    EXPECT_EQ(f.idx(), 1);
}

TEST(TriangleBSPTree, DegenerateNearestFace) {
    const TriMeshd m = tree_fixtures()[5].mesh();
    auto tree = make_bsp(m, 10);
    // A recognisable start value shows whether the weights were written. For a degenerate nearest
    // face the BSP query returns the point and face but leaves the weights alone.
    const Vec3d untouched(7, 8, 9);
    Vec3d bary = untouched;
    FH f;
    testing::internal::CaptureStderr();
    const Vec3d p = tree->closest_point(Vec3d(2, 0.1, 1.2), f, bary);
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_EQ(f.idx(), 0);
    // The point on the longest edge (0,0,1)-(3,0,1), never an unwritten value.
    EXPECT_NEAR((p - Vec3d(2, 0, 1)).norm(), 0.0, 1e-12);
    EXPECT_EQ(bary, untouched);
    EXPECT_EQ(err, "distPointTriangleSquared: Degenerated triangle: 0 0 1 - 1 0 1 - 3 0 1\n");

    // A face collapsed to a point is found as that point.
    testing::internal::CaptureStderr();
    // The collapsed face is 0.1 away from this query and gets no special treatment in the search:
    // it wins by distance.
    const Vec3d p2 = tree->closest_point(Vec3d(4, 4, 3.9), f);
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_EQ(f.idx(), 2);
    EXPECT_EQ(p2, Vec3d(4, 4, 4));
}

TEST(TriangleBSPTree, BarycentricOfNearestPoint) {
    TriMeshd m;
    add_triangle(m, Vec3d(0, 0, 0), Vec3d(2, 0, 0), Vec3d(0, 2, 0));
    auto tree = make_bsp(m);
    FH f;
    Vec3d bary;
    // The foot of the query is (0.5, 1, 0). Its weight for the second corner is 0.5 / 2 = 0.25,
    // for the third 1 / 2 = 0.5, and the first gets the remaining 0.25.
    const Vec3d p = tree->closest_point(Vec3d(0.5, 1, 3), f, bary);
    EXPECT_EQ(p, Vec3d(0.5, 1, 0));
    EXPECT_NEAR(bary[0], 0.25, 1e-15);
    EXPECT_NEAR(bary[1], 0.25, 1e-15);
    EXPECT_NEAR(bary[2], 0.5, 1e-15);
}

TEST(TriangleBSPTree, EmptyAndUnbuilt) {
    TriMeshd empty;
    // A tree without a build and a built tree over an empty mesh behave differently: the first
    // throws on a query, the second returns the origin with an invalid face.
    TriangleBSPTreed unbuilt(&empty);
    FH f(5);
    try {
        unbuilt.closest_point(Vec3d(0, 0, 0), f);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "It seems like the BSP hasn't been built, yet. Did you call build(...)?");
    }
    EXPECT_THROW(unbuilt.closest_point(Vec3d(0, 0, 0)), std::runtime_error);

    // A registered index that is not a face is refused before anything changes.
    TriMeshd one;
    add_triangle(one, Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0));
    TriangleBSPTreed bad(&one);
    // Pushing into the index directly allows a wrong entry: the mesh has one face, so 0 is valid
    // and 1 is not. After the exception there is no root and both entries are still pending.
    bad.index().push_back(0);
    bad.index().push_back(1);
    EXPECT_THROW(bad.build(10, 100), std::out_of_range);
    EXPECT_EQ(bad.index().root(), nullptr);
    EXPECT_EQ(bad.index().pending_faces().size(), 2u);

    auto built = make_bsp(empty);
    Vec3d bary(1, 2, 3);
    EXPECT_EQ(built->closest_point(Vec3d(1, 2, 3), f, bary), Vec3d(0, 0, 0));
    EXPECT_EQ(f.idx(), -1);
    // With no nearest face there are no weights to compute, so the caller's vector keeps its
    // value.
    EXPECT_EQ(bary, Vec3d(1, 2, 3));
    // The raw search leaves face -1 for the caller to handle.
    auto q = built->index().make_query(Vec3d(0, 0, 0));
    built->index().nearest_recursive(built->index().root(), q);
    EXPECT_EQ(q.best_face, -1);
}

TEST(TriangleBSPTree, UnimplementedSlotsReport) {
    TriMeshd m;
    add_triangle(m, Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0));
    auto tree = make_bsp(m);
    // Calling through the base reference shows which overloads the BSP tree overrides. The
    // halfedge and vertex queries fall through to the base, which prints a notice, returns the
    // origin and resets the handle to -1.
    const TriangleTreeBaseT<TriMeshd>& base = *tree;
    OpenMesh::HalfedgeHandle h(3);
    OpenMesh::VertexHandle v(3);
    testing::internal::CaptureStdout();
    EXPECT_EQ(base.closest_point(Vec3d(0.1, 0.1, 1), h), Vec3d(0, 0, 0));
    EXPECT_EQ(base.closest_point(Vec3d(0.1, 0.1, 1), v), Vec3d(0, 0, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " **closest_point(): not yet implemented. \n **closest_point(): not yet implemented. \n");
    EXPECT_EQ(h.idx(), -1);
    EXPECT_EQ(v.idx(), -1);
    // The point query is implemented.
    EXPECT_EQ(base.closest_point(Vec3d(0.1, 0.1, 1)), Vec3d(0.1, 0.1, 0));
}

TEST(TriangleTreeBase, EverySlotReportsNotImplemented) {
    const TriangleTreeBaseT<TriMeshd> base;
    // The handles start out as 1, so the check for -1 proves that the base resets them.
    FH f(1);
    OpenMesh::HalfedgeHandle h(1);
    OpenMesh::VertexHandle v(1);
    Vec3d bary(1, 1, 1);
    testing::internal::CaptureStdout();
    const Vec3d results[5] = {base.closest_point(Vec3d(1, 1, 1), f, bary), base.closest_point(Vec3d(1, 1, 1), f),
                              base.closest_point(Vec3d(1, 1, 1), h), base.closest_point(Vec3d(1, 1, 1), v),
                              base.closest_point(Vec3d(1, 1, 1))};
    std::string expected;
    for (int i = 0; i < 5; ++i) expected += " **closest_point(): not yet implemented. \n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    for (const Vec3d& r : results) EXPECT_EQ(r, Vec3d(0, 0, 0));
    EXPECT_EQ(f.idx(), -1);
    EXPECT_EQ(h.idx(), -1);
    EXPECT_EQ(v.idx(), -1);
}

TEST(TriangleTrees, RandomMeshAgainstBruteForce) {
    const TriMeshd m = random_mesh(2000, 42);
    auto bsp = make_bsp(m);
    const TriangleKDTreed kd(&m, 11);
    EXPECT_LE(kd_depth(kd.tree().root()), 11);
    std::mt19937 rng(3);
    // The range reaches 0.2 beyond the cube on each side, so queries from outside the root box are
    // covered as well.
    std::uniform_real_distribution<double> u(-0.2, 1.2);
    for (int i = 0; i < 400; ++i) {
        const Vec3d q(u(rng), u(rng), u(rng));
        double bd;
        Vec3d bp;
        const int bf = brute_force(m, q, bd, bp);
        FH f1, f2;
        const Vec3d p1 = bsp->closest_point(q, f1);
        const Vec3d p2 = kd.closest_point(q, f2);
        // Face indices can be compared here because equal distances are not expected among
        // separate random triangles.
        EXPECT_EQ(f1.idx(), bf);
        EXPECT_EQ(f2.idx(), bf);
        EXPECT_NEAR((p1 - q).sqrnorm(), bd, 1e-12);
        EXPECT_NEAR((p2 - q).sqrnorm(), bd, 1e-12);
    }
}

TEST(TriangleTrees, FloatMeshBSP) {
    // The float instance over the same soup finds the faces that a float brute force finds.
    const TriMeshd md = random_mesh(500, 11);
    TriMeshf mf;
    for (int f = 0; f < static_cast<int>(md.n_faces()); ++f) {
        Vec3d p[3];
        face_corners(md, FH(f), p);
        add_triangle(mf, p[0], p[1], p[2]);
    }
    TriangleBSPTreef tree(&mf);
    tree.register_all_faces();
    tree.build(10, 100);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 100; ++i) {
        // The query is rounded to float first, so it is exactly representable in the precision of
        // the mesh. Float corners explain the wider tolerance of 1e-6 for the squared distance.
        const Vec3d q(float(u(rng)), float(u(rng)), float(u(rng)));
        double bd;
        Vec3d bp;
        brute_force(mf, q, bd, bp);
        FH f;
        Vec3d bary;
        const Vec3d p = tree.closest_point(q, f, bary);
        EXPECT_NEAR((p - q).sqrnorm(), bd, 1e-6);
        EXPECT_NEAR(bary[0] + bary[1] + bary[2], 1.0, 1e-12);
    }
    EXPECT_NEAR(mesh_surface_area(mf), mesh_surface_area(md), 1e-5);
}

TEST(TriangleKDTree, FixturesAgainstBruteForceDistance) {
    for (const auto& fx : tree_fixtures()) {
        SCOPED_TRACE(fx.name);
        const TriMeshd m = fx.mesh();
        // The second argument limits the tree depth. The fixture's maxFaces has no counterpart
        // here and is not used.
        const TriangleKDTreed kd(&m, 11);
        for (const Vec3d& q : fx.queries) {
            double bd;
            Vec3d bp;
            brute_force(m, q, bd, bp);
            FH f;
            const Vec3d p = kd.closest_point(q, f);
            ASSERT_TRUE(f.is_valid());
            EXPECT_NEAR((p - q).sqrnorm(), bd, 1e-12);
        }
    }
}

TEST(TriangleKDTree, TiesAndPlaneQueries) {
    // On the root plane x = 0 the lower side (x <= 0, face 1) is searched first.
    const TriMeshd m = mirrored_pair();
    const TriangleKDTreed kd(&m, 11);
    // As in the BSP tree, an inner node holds no items of its own.
    ASSERT_TRUE(kd.tree().root()->items.empty());
    EXPECT_EQ(kd.tree().root()->axis, 0);
    EXPECT_EQ(kd.tree().root()->split, 0.0);
    FH f;
    kd.closest_point(Vec3d(0, 0.5, 0), f);
    EXPECT_EQ(f.idx(), 1);
    // Coincident faces: the first in the leaf stays.
    const TriMeshd c = tree_fixtures()[4].mesh();
    const TriangleKDTreed kc(&c, 11);
    kc.closest_point(Vec3d(0.2, 0.2, 1), f);
    EXPECT_EQ(f.idx(), 1);
    // One or two faces: a single leaf.
    TriMeshd two;
    add_triangle(two, Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0));
    add_triangle(two, Vec3d(5, 0, 0), Vec3d(6, 0, 0), Vec3d(5, 1, 0));
    const TriangleKDTreed kt(&two, 11);
    // Two faces are not split, even though these two are clearly separated along x.
    EXPECT_EQ(kt.tree().root()->items.size(), 2u);
    EXPECT_EQ(kt.tree().node_count(), 1);
}

TEST(TriangleKDTree, HalfedgeAndVertexByWeights) {
    TriMeshd m;
    const int face = add_triangle(m, Vec3d(0, 0, 0), Vec3d(4, 0, 0), Vec3d(0, 4, 0));
    const TriangleKDTreed kd(&m, 11);
    OpenMesh::VertexHandle corner[3];
    face_corner_vertices(m, FH(face), corner);
    const auto h0 = m.halfedge_handle(FH(face));
    const auto h1 = m.next_halfedge_handle(h0);
    const auto h2 = m.next_halfedge_handle(h1);
    // Corners in halfedge order and the query's weights for them.
    Vec3d P[3];
    face_corners(m, FH(face), P);
    // Three different weights make the expected answers unique. The halfedge result is the edge
    // opposite the smallest weight, and the vertex result is the corner with the largest weight.
    const double w[3] = {0.5, 0.3, 0.2};
    const Vec3d q = w[0] * P[0] + w[1] * P[1] + w[2] * P[2];
    OpenMesh::HalfedgeHandle h;
    OpenMesh::VertexHandle v;
    FH f;
    EXPECT_NEAR((kd.closest_point(q, h) - q).norm(), 0.0, 1e-12);
    EXPECT_NEAR((kd.closest_point(q, v) - q).norm(), 0.0, 1e-12);
    EXPECT_NEAR((kd.closest_point(q, f) - q).norm(), 0.0, 1e-12);
    EXPECT_EQ(f.idx(), face);
    // Corner i is where halfedge i ends, so h1 runs from P0 to P1 and faces P2, while h2 runs from
    // P1 to P2 and faces P0.
    EXPECT_EQ(h, h1);         // opposite P2, the smallest weight
    EXPECT_EQ(v, corner[0]);  // the largest weight
    // On the edge P1-P2 (w0 = 0) the halfedge is h2 and a tie between P1 and P2 goes to the
    // larger vertex handle.
    const Vec3d e = 0.5 * P[1] + 0.5 * P[2];
    // The triangle lies in z = 0, so a query raised by 1 drops back onto the edge midpoint, with
    // weights 0, 0.5 and 0.5.
    kd.closest_point(e + Vec3d(0, 0, 1), h);
    kd.closest_point(e + Vec3d(0, 0, 1), v);
    EXPECT_EQ(h, h2);
    EXPECT_EQ(v.idx(), std::max(corner[1].idx(), corner[2].idx()));
    double w0, w1, w2;
    Vec3d p;
    kd.tree().items()[0].barycentric_coordinates(q, w0, w1, w2, &p);
    EXPECT_NEAR(w0, 0.5, 1e-12);
    EXPECT_NEAR(w1, 0.3, 1e-12);
    EXPECT_NEAR(w2, 0.2, 1e-12);
}

// The KD tree over an empty mesh has no root. Its queries then print a notice, return the origin
// and invalidate the handle; unlike an unbuilt BSP tree, it does not throw.
TEST(TriangleKDTree, EmptyMeshAndSlotTwo) {
    TriMeshd empty;
    const TriangleKDTreed kd(&empty, 11);
    EXPECT_EQ(kd.tree().root(), nullptr);
    FH f(2);
    OpenMesh::HalfedgeHandle h(2);
    OpenMesh::VertexHandle v(2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(kd.closest_point(Vec3d(1, 1, 1), f), Vec3d(0, 0, 0));
    EXPECT_EQ(kd.closest_point(Vec3d(1, 1, 1), h), Vec3d(0, 0, 0));
    EXPECT_EQ(kd.closest_point(Vec3d(1, 1, 1), v), Vec3d(0, 0, 0));
    EXPECT_EQ(kd.closest_point(Vec3d(1, 1, 1)), Vec3d(0, 0, 0));
    std::string expected;
    for (int i = 0; i < 4; ++i) expected += "closestItem: kdtree not available. \n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    EXPECT_EQ(f.idx(), -1);
    EXPECT_EQ(h.idx(), -1);
    EXPECT_EQ(v.idx(), -1);

    TriMeshd one;
    add_triangle(one, Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0));
    const TriangleKDTreed k1(&one, 11);
    Vec3d bary(4, 4, 4);
    testing::internal::CaptureStdout();
    // The overload that also returns weights falls through to the base even when the tree has
    // faces, so the origin comes back although the query lies on the face.
    EXPECT_EQ(k1.closest_point(Vec3d(0.1, 0.1, 0), f, bary), Vec3d(0, 0, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " **closest_point(): not yet implemented. \n");
    EXPECT_EQ(f.idx(), -1);
}

TEST(TriangleKDTree, DepthBoundedForIdenticalFaces) {
    // Many identical faces straddle every plane; the tree still ends at the depth limit.
    TriMeshd m;
    for (int i = 0; i < 50; ++i) add_triangle(m, Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0));
    // The first face of this second group also lies at z = 0. The query is therefore at distance 1
    // from 51 faces, and index 0 must win.
    for (int i = 0; i < 50; ++i) add_triangle(m, Vec3d(0, 0, i), Vec3d(2, 0, i), Vec3d(0, 2, i));
    const TriangleKDTreed kd(&m, 11);
    EXPECT_LE(kd_depth(kd.tree().root()), 11);
    FH f;
    kd.closest_point(Vec3d(0.1, 0.1, -1), f);
    EXPECT_EQ(f.idx(), 0);
}

TEST(TriangleKDTree, ItemSidesAndRays) {
    TriMeshd m;
    add_triangle(m, Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0));
    const KDMeshTriangleT<TriMeshd> item(&m, 0);
    // Both side tests include the plane itself, so a face that just touches the split counts for
    // that side. The face's x range is 0 to 1: it is right of 1.0 but not of 1.0001.
    EXPECT_TRUE(item.left_of_split(0.0, 0));
    EXPECT_TRUE(item.right_of_split(1.0, 0));
    EXPECT_FALSE(item.right_of_split(1.0001, 0));
    EXPECT_FALSE(item.left_of_split(-0.1, 1));
    EXPECT_EQ(item.bbox_min(), Vec3d(0, 0, 0));
    EXPECT_EQ(item.bbox_max(), Vec3d(1, 1, 0));
    // One ray with its expected result; the point is compared just for hits. The direction need
    // not have unit length, as the first case with -3 shows, and both sides of the face can be
    // hit.
    struct Ray {
        Vec3d o, d;
        bool hit;
        Vec3d at;
    };
    const Ray rays[] = {
        {Vec3d(0.2, 0.2, 1), Vec3d(0, 0, -3), true, Vec3d(0.2, 0.2, 0)},  // from above
        {Vec3d(0.2, 0.2, -1), Vec3d(0, 0, 1), true, Vec3d(0.2, 0.2, 0)},  // from the back
        {Vec3d(0.2, 0.2, 1), Vec3d(0, 0, 1), false, Vec3d()},             // behind the origin
        {Vec3d(0.2, 0.2, 1), Vec3d(1, 0, 0), false, Vec3d()},             // parallel
        {Vec3d(0, 0.5, 1), Vec3d(0, 0, -1), true, Vec3d(0, 0.5, 0)},      // on the edge u = 0
        {Vec3d(0.5, 0.5, 1), Vec3d(0, 0, -1), true, Vec3d(0.5, 0.5, 0)},  // on the edge u + v = 1
        {Vec3d(0.2, 0.2, 0), Vec3d(0, 0, 1), true, Vec3d(0.2, 0.2, 0)},   // t = 0
        {Vec3d(0.7, 0.7, 1), Vec3d(0, 0, -1), false, Vec3d()},            // outside
        {Vec3d(0.2, 0.2, 1), Vec3d(0, 0, 1e-7), false, Vec3d()},          // no direction
    };
    for (const Ray& r : rays) {
        Vec3d hit(9, 9, 9);
        EXPECT_EQ(item.intersection(r.o, r.d, hit), r.hit) << r.o << " " << r.d;
        if (r.hit) EXPECT_NEAR((hit - r.at).norm(), 0.0, 1e-12);
    }
}

TEST(TriangleKDTree, EberlyRegions) {
    // Every region of the closest-point method against the double routine.
    TriMeshd m;
    add_triangle(m, Vec3d(0, 0, 0), Vec3d(3, 0, 0), Vec3d(1, 2, 0.5));
    const KDMeshTriangleT<TriMeshd> item(&m, 0);
    Vec3d P[3];
    // Taking the corners from the item gives the reference routine the same points in the same
    // order as the method under test.
    item.corners(P);
    const Vec3d qs[] = {Vec3d(1, 0.5, 1),  Vec3d(-1, -1, 0), Vec3d(4, -1, 0),  Vec3d(1, 3, 2),   Vec3d(1.5, -2, 0),
                        Vec3d(-1, 1, 0),   Vec3d(3, 2, 0),   Vec3d(1, 2, 0.5), Vec3d(10, 0, 0),  Vec3d(-5, 5, 5),
                        Vec3d(2, 1.5, -1), Vec3d(0, 0, 0),   Vec3d(3.5, 0, 0), Vec3d(-0.5, 0, 0)};
    for (const Vec3d& q : qs) {
        Vec3d expected;
        // The reference returns a squared distance, whereas the item returns a plain one, hence
        // the square root below.
        const double d2 = distPointTriangleSquared(q, P[0], P[1], P[2], expected, true);
        EXPECT_NEAR((item.closest_point(q) - expected).norm(), 0.0, 1e-12) << q;
        EXPECT_NEAR(item.distance(q), std::sqrt(d2), 1e-12);
    }
}

TEST(TriangleMeshHelpers, BarycentricCoordinates) {
    struct Case {
        const char* name;
        Vec3d p, a, b, c;
        bool ok;
        Vec3d r;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The first three cases lay the triangle into each coordinate plane. A point outside still
    // succeeds with weights such as 2, -1 and 0, whose sum is 1; flat, tiny or NaN input returns
    // false.
    const Case cases[] = {
        {"xy plane", Vec3d(1, 1, 0), Vec3d(0, 0, 0), Vec3d(4, 0, 0), Vec3d(0, 4, 0), true, Vec3d(0.5, 0.25, 0.25)},
        {"yz plane", Vec3d(0, 1, 1), Vec3d(0, 0, 0), Vec3d(0, 4, 0), Vec3d(0, 0, 4), true, Vec3d(0.5, 0.25, 0.25)},
        {"xz plane", Vec3d(1, 0, 1), Vec3d(0, 0, 0), Vec3d(0, 0, 4), Vec3d(4, 0, 0), true, Vec3d(0.5, 0.25, 0.25)},
        // |nx| = |ny| = |nz|: the plane of z is used; the result is the same.
        {"tie", Vec3d(1, 0, 0) / 3 + Vec3d(0, 1, 0) / 3 + Vec3d(0, 0, 1) / 3, Vec3d(1, 0, 0), Vec3d(0, 1, 0),
         Vec3d(0, 0, 1), true, Vec3d(1, 1, 1) / 3},
        {"outside", Vec3d(-1, 0, 0), Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), true, Vec3d(2, -1, 0)},
        {"collinear", Vec3d(1, 0, 0), Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(2, 0, 0), false, Vec3d()},
        {"tiny normal", Vec3d(0, 0, 0), Vec3d(0, 0, 0), Vec3d(1e-9, 0, 0), Vec3d(0, 1e-9, 0), false, Vec3d()},
        {"nan corner", Vec3d(0, 0, 0), Vec3d(nan, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), false, Vec3d()},
        {"nan point", Vec3d(nan, 0, 0), Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), false, Vec3d()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3d r(7, 7, 7);
        EXPECT_EQ(barycentric_coordinates(c.p, c.a, c.b, c.c, r), c.ok);
        if (c.ok) {
            EXPECT_NEAR((r - c.r).norm(), 0.0, 1e-12);
        } else {
            // On failure the output keeps its old value, so callers must look at the return value
            // before using the weights.
            EXPECT_EQ(r, Vec3d(7, 7, 7));
        }
    }
    // (x + 1) - 1 snaps weights below the double epsilon to zero.
    Vec3d r;
    ASSERT_TRUE(barycentric_coordinates(Vec3d(1e-18, 0.5, 0), Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), r));
    EXPECT_EQ(r[1], 0.0);
    EXPECT_EQ(r[2], 0.5);
    EXPECT_EQ(r[0], 0.5);
    // Float input: weights of b and c in float, the weight of a in double.
    Vec3d rd;
    ASSERT_TRUE(
        barycentric_coordinates(Vec3f(0.1f, 0.2f, 0), Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), rd));
    EXPECT_EQ(rd[1], static_cast<double>(0.1f));
    EXPECT_EQ(rd[2], static_cast<double>(0.2f));
    EXPECT_EQ(rd[0], 1.0 - static_cast<double>(0.1f) - static_cast<double>(0.2f));
}

TEST(TriangleMeshHelpers, Areas) {
    TriMeshd m;
    add_triangle(m, Vec3d(0, 0, 0), Vec3d(2, 0, 0), Vec3d(0, 3, 0));
    add_triangle(m, Vec3d(0, 0, 1), Vec3d(1, 0, 1), Vec3d(0, 0, 2));
    add_triangle(m, Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(2, 0, 0));
    EXPECT_DOUBLE_EQ(mesh_triangle_area(m, FH(0)), 3.0);
    EXPECT_DOUBLE_EQ(mesh_triangle_area(m, FH(1)), 0.5);
    EXPECT_EQ(mesh_triangle_area(m, FH(2)), 0.0);
    EXPECT_DOUBLE_EQ(mesh_surface_area(m), 3.5);
    // Deleted faces still count.
    m.delete_face(FH(0), false);
    EXPECT_DOUBLE_EQ(mesh_surface_area(m), 3.5);
    EXPECT_EQ(mesh_surface_area(TriMeshd()), 0.0);
    // Float meshes are summed in double.
    TriMeshf f;
    add_triangle(f, Vec3d(0, 0, 0), Vec3d(0.1, 0, 0), Vec3d(0, 0.1, 0));
    // The exact comparison shows that corners are widened to double before the multiplication: a
    // product taken in float would be rounded.
    EXPECT_EQ(mesh_triangle_area(f, FH(0)), 0.5 * double(0.1f) * double(0.1f));
}

TEST(TriangleKDTree, DegenerateFaceMeasuredAlongLongestEdge) {
    // The collinear face is nearest; its point and weights come from its longest edge.
    const TriMeshd m = tree_fixtures()[5].mesh();
    const TriangleKDTreed kd(&m, 11);
    FH f;
    const Vec3d p = kd.closest_point(Vec3d(2, 0.1, 1.2), f);
    EXPECT_EQ(f.idx(), 0);
    EXPECT_NEAR((p - Vec3d(2, 0, 1)).norm(), 0.0, 1e-12);
    double w0, w1, w2;
    // The longest edge joins the first and third corners, from x = 0 to x = 3. The query's foot at
    // x = 2 gives them 1/3 and 2/3, and the middle corner gets exactly 0. The BSP query, by
    // contrast, leaves its weights unwritten for this face.
    kd.tree().items()[0].barycentric_coordinates(Vec3d(2, 0.1, 1.2), w0, w1, w2);
    EXPECT_NEAR(w0, 1.0 / 3.0, 1e-12);
    EXPECT_EQ(w1, 0.0);
    EXPECT_NEAR(w2, 2.0 / 3.0, 1e-12);
    // A face collapsed to a point.
    EXPECT_EQ(kd.closest_point(Vec3d(4, 4, 3.9), f), Vec3d(4, 4, 4));
    EXPECT_EQ(f.idx(), 2);
}

TEST(TriangleTrees, TreesOverDifferentMeshesQueriedFromTwoThreads) {
    // Each tree reads its own mesh: concurrent queries give the sequential answers.
    const TriMeshd a = random_mesh(300, 21), b = random_mesh(300, 22);
    const TriangleKDTreed ka(&a, 11), kb(&b, 11);
    auto bspA = make_bsp(a), bspB = make_bsp(b);
    std::vector<Vec3d> qs;
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 300; ++i) qs.emplace_back(u(rng), u(rng), u(rng));
    auto run = [&](const TriangleTreeBaseT<TriMeshd>& t1, const TriangleTreeBaseT<TriMeshd>& t2,
                   std::vector<int>& out) {
        for (const Vec3d& q : qs) {
            FH f1, f2;
            t1.closest_point(q, f1);
            t2.closest_point(q, f2);
            // Packs both face indices into one number, for example 12 and 45 into 12045. This
            // stays unique because the meshes have 300 faces, fewer than the factor of 1000.
            out.push_back(f1.idx() * 1000 + f2.idx());
        }
    };
    std::vector<int> seqA, seqB, parA, parB;
    run(ka, *bspA, seqA);
    run(kb, *bspB, seqB);
    // Each thread uses its own two trees and its own output vector; the query list is shared but
    // merely read. Both threads must be joined before the vectors are compared.
    std::thread ta([&] { run(ka, *bspA, parA); });
    std::thread tb([&] { run(kb, *bspB, parB); });
    ta.join();
    tb.join();
    EXPECT_EQ(parA, seqA);
    EXPECT_EQ(parB, seqB);
}
