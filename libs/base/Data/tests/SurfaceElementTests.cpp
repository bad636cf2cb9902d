/*
 * Exercises surface elements and their boundaries: per-vertex and per-edge state bits, render
 * notifications, copying, editing of the boundary list, and the edge tree and watertight view
 * built on top. Elements are mostly filled through merge_boundaries, where the first polygon
 * becomes the outline and later ones inside it become holes. Each edit is then judged by vertex
 * positions, state counters and the area, which is the outline minus its holes. Tests of failing
 * edits also check what is left behind, since some calls refuse before touching anything and
 * others restore the old polygons without their state. Notification tests need the recording
 * factories alive before the object they watch is created.
 */
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Geometry/WatertightElements.h"
#include "SurfaceElementTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Xol;
using namespace surface_test;

// The real surface elements fit the watertight conversion's element view.
static_assert(WatertightElementMap<std::map<int32_t, std::shared_ptr<SurfaceElement>>>);

namespace {

// Unit square spanning y from 0 to 1, with its lower left corner at x0. The vertex order is that
// of rect, so edge 2 is the top edge, running from (x0 + 1, 1) to (x0, 1).
SurfaceBoundary square(double x0, double z)
{
    return SurfaceBoundary(rect(x0, 0, x0 + 1, 1, z));
}

// Slot i of the result belongs to state value i, so a single comparison checks all three vertex
// counters. Slot 0 does not count vertices without state: it stays 0 for a fresh square.
std::array<uint64_t, 3> counts(const SurfaceBoundary& b)
{
    return b.vertex_state_counts();
}

}  // namespace

TEST(SurfaceBoundary, StateBytesAndCounters)
{
    SurfaceBoundary empty;
    EXPECT_TRUE(empty.vertex_state().empty());
    EXPECT_TRUE(empty.edge_state().empty());
    EXPECT_EQ(counts(empty), (std::array<uint64_t, 3>{0, 0, 0}));

    SurfaceBoundary b = square(0, 0);
    ASSERT_EQ(b.vertex_state().size(), 4u);
    ASSERT_EQ(b.edge_state().size(), 4u);
    // The second argument is a bit mask, not a bit number. Vertex 0 gets bit value 2 and vertex 3
    // gets 3, that is 1 and 2 together, so the counter for 1 ends at one vertex and the counter
    // for 2 at two.
    b.set_vertex_flag(0, 2, true);
    b.set_vertex_flag(3, 3, true);
    b.set_vertex_flag(9, 3, true);  // past the end: nothing
    EXPECT_EQ(counts(b), (std::array<uint64_t, 3>{0, 1, 2}));
    EXPECT_EQ(b.vertex_state_count(0), 0u);
    // Vertex 2 was never flagged, so the expected 2 agrees with the counter for bit value 2, not
    // with a state byte of vertex 2.
    EXPECT_EQ(b.vertex_value(2), 2u);
    EXPECT_TRUE(b.has_state_bits(3, 1));
    EXPECT_FALSE(b.has_state_bits(0, 1));
    EXPECT_EQ(b.edge_state_count(2), 0u);

    // Acts on all four edges at once. Vertices and edges have separate state lists, which is why
    // the vertex counters must not move here.
    b.set_edge_state_bits(2, true);
    EXPECT_EQ(b.edge_state_count(2), 4u);
    EXPECT_TRUE(b.has_edge_state_bits(1, 2));
    EXPECT_EQ(b.vertex_state_count(2), 2u);  // only the edge list changed

    b.set_vertex_state_bits(1, true);
    EXPECT_EQ(b.vertex_state_count(1), 4u);
    EXPECT_EQ(b.edge_state_count(1), 0u);

    // Unlike the two calls above, this one reaches both the vertex and the edge list. Only the
    // bits of the mask are cleared, so bit value 1 stays set on all four vertices.
    b.set_state_bits(2, false);
    EXPECT_EQ(b.vertex_state_count(2), 0u);
    EXPECT_EQ(b.edge_state_count(2), 0u);
    EXPECT_EQ(b.vertex_state_count(1), 4u);

    // Copy assignment copies state bytes and the hover flag; set_vertices with the own list
    // keeps the vertices and clears every byte.
    b.set_hovered(true);
    SurfaceBoundary copy;
    copy = b;
    EXPECT_EQ(copy.vertex_state_count(1), 4u);
    EXPECT_TRUE(copy.is_hovered());
    // Self-assignment must not empty the state lists while copying them.
    copy = copy;
    EXPECT_EQ(copy.vertex_state_count(1), 4u);
    // The argument aliases the member being replaced, so an implementation that clears its list
    // before reading the argument would end with 0 vertices.
    b.set_vertices(b.vertices);
    EXPECT_EQ(b.vertices.size(), 4u);
    EXPECT_EQ(counts(b), (std::array<uint64_t, 3>{0, 0, 0}));
    EXPECT_EQ(b.edge_state_count(1), 0u);

    // The return value tells whether the flag changed. False here also shows that set_vertices
    // left the hover flag on although it cleared the state bytes.
    EXPECT_FALSE(b.set_hovered(true));
    EXPECT_TRUE(b.set_hovered(false));
}

TEST(SurfaceBoundary, NotifiesItsSetOnlyWhenAByteChanges)
{
    // Must precede the boundary: without a factory entry render_object() is null, and of()
    // dereferences it unchecked.
    SurfaceRecordingFactories factories;
    SurfaceBoundary b = square(0, 0);
    RecordingSet& set = SurfaceRecordingFactories::of(b);
    b.set_all_state_bit2(false);  // all clear already
    EXPECT_EQ(set.updates, 0);
    b.set_all_state_bit2(true);
    EXPECT_EQ(set.updates, 1);
    b.set_all_state_bit2(true);  // all set already
    EXPECT_EQ(set.updates, 1);
    // Bit value 2 is already set on vertex 1 by the call for all vertices, so no byte changes and
    // the count stays at 1. Clearing it next is a real change and gives the second update.
    b.set_vertex_flag(1, 2, true);
    EXPECT_EQ(set.updates, 1);
    b.set_vertex_flag(1, 2, false);
    EXPECT_EQ(set.updates, 2);
    b.set_hovered(true);
    // Three vertices still carry bit value 2 and lose it here, yet no update follows: neither
    // replacing the vertex list nor hovering notifies the set.
    b.set_vertices(b.vertices);
    EXPECT_EQ(set.updates, 2);
    EXPECT_EQ(set.uploads, 0);

    // A copy has its own set; destroying the copy leaves the original's set in place.
    {
        SurfaceBoundary copy(b);
        ASSERT_NE(copy.render_object(), nullptr);
        EXPECT_NE(copy.render_object(), b.render_object());
        // The copy's set must point at the copy. If it kept the original's address, it would refer
        // to the wrong boundary once the two differ.
        EXPECT_EQ(SurfaceRecordingFactories::of(copy).element(), &copy);
    }
    EXPECT_EQ(b.render_object(), &set);
    EXPECT_EQ(set.element(), &b);
}

TEST(SurfaceElement, LivesWithoutRenderSets)
{
    SurfaceElement e(0x10000);
    EXPECT_EQ(e.render_object(), nullptr);
    EXPECT_TRUE(merge_boundaries(e, rect(0, 0, 1, 1), nullptr, nullptr));
    EXPECT_EQ(e.boundaries.front().render_object(), nullptr);
    EXPECT_DOUBLE_EQ(e.area, 1.0);
}

TEST(SurfaceElement, UploadsAfterEverySuccessfulTriangulation)
{
    SurfaceRecordingFactories factories;
    SurfaceElement e(0x10000);
    RecordingSet& set = SurfaceRecordingFactories::of(e);
    ASSERT_TRUE(merge_boundaries(e, rect(0, 0, 4, 4), nullptr, nullptr));
    EXPECT_EQ(set.uploads, 1);
    EXPECT_FALSE(e.replace_boundary({vtx(0, 0), vtx(1, 0)}, 0));  // restored: one upload
    // One upload from the merge and one from triangulating the restored outline; the failed
    // attempt adds none.
    EXPECT_EQ(set.uploads, 2);
    EXPECT_EQ(set.updates, 0);

    e.boundaries[0].set_vertex_flag(0, 2, true);
    // The element passes the call down to its boundaries, which gives the second update on
    // boundary 0 after the one from set_vertex_flag.
    e.set_all_state_bit2(false);
    EXPECT_EQ(SurfaceRecordingFactories::of(e.boundaries[0]).updates, 2);
}

TEST(SurfaceElement, CopyConstructorTakesDataButNotStateOrFlags)
{
    SurfaceElement a(0x10003);
    ASSERT_TRUE(merge_boundaries(a, rect(0, 0, 4, 4), nullptr, nullptr));
    ASSERT_TRUE(merge_boundaries(a, rect(1, 1, 3, 3), nullptr, nullptr));
    a.label_hashes = {"AAAAAAAAA"};
    a.properties.set_int("k", 7);
    a.architectural_info.m_elementType = 2;
    a.set_enabled(false);
    a.set_unpickable(true);
    a.set_all_state_bit2(true);
    a.boundaries[1].set_hovered(true);

    // The new id comes from the first argument, not from the source. The flags set on the source
    // above are chosen to differ from the defaults, so a copied flag would show.
    SurfaceElement b(0x10009, a);
    EXPECT_EQ(b.id, 0x10009);
    EXPECT_TRUE(b.is_enabled());
    EXPECT_FALSE(b.is_unpickable());
    ASSERT_EQ(b.boundaries.size(), 2u);
    EXPECT_EQ(positions(b.boundaries[1]), positions(a.boundaries[1]));
    EXPECT_EQ(b.boundaries[0].vertex_state_count(2), 0u);
    EXPECT_FALSE(b.boundaries[1].is_hovered());
    EXPECT_EQ(b.label_hashes, a.label_hashes);
    EXPECT_TRUE(b.properties.contains("k"));
    EXPECT_EQ(b.architectural_info.m_elementType, 2);
    // 4 x 4 outline minus the 2 x 2 hole: 16 - 4 = 12.
    EXPECT_DOUBLE_EQ(b.area, 12.0);
    EXPECT_EQ(b.mesh.n_faces(), a.mesh.n_faces());
}

TEST(SurfaceElement, CopyConstructorOfAnEmptyElementLogsAndGoesOn)
{
    ErrorLogCapture log;
    SurfaceElement empty(0);
    SurfaceElement copy(1, empty);
    EXPECT_TRUE(copy.boundaries.empty());
    EXPECT_TRUE(log.has("SurfaceElement could not be constructed from other instance"));
}

TEST(SurfaceElement, SetBoundaries)
{
    SurfaceElement e(0x10000);
    ASSERT_TRUE(merge_boundaries(e, rect(0, 0, 10, 10), nullptr, nullptr));
    ASSERT_TRUE(merge_boundaries(e, rect(1, 1, 2, 2), nullptr, nullptr));
    ASSERT_TRUE(merge_boundaries(e, rect(5, 5, 6, 6), nullptr, nullptr));
    ASSERT_EQ(e.boundaries.size(), 3u);
    const auto before = positions(e.boundaries[1]);

    struct Case {
        const char* name;
        std::vector<std::vector<ConstraintVertex>> polygons;
        const char* stderrText;
    };
    const std::vector<Case> refused = {
        {"one polygon fewer", {rect(0, 0, 10, 10), rect(1, 1, 2, 2)}, "set_boundaries: size mismatch\n"},
        {"one polygon more", {rect(0, 0, 10, 10), rect(1, 1, 2, 2), rect(5, 5, 6, 6), rect(7, 7, 8, 8)},
         "set_boundaries: size mismatch\n"},
        {"primary of 2 vertices", {{vtx(0, 0), vtx(1, 0)}, rect(1, 1, 2, 2), rect(5, 5, 6, 6)},
         "set_boundaries: primary boundary < 3\n"},
    };
    for (const auto& c : refused) {
        // Sets the bit anew for each case, so a count of 4 afterwards proves that the refusal came
        // before any vertex list was replaced.
        e.set_all_state_bit2(true);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(e.set_boundaries(c.polygons)) << c.name;
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), c.stderrText) << c.name;
        ASSERT_EQ(e.boundaries.size(), 3u) << c.name;
        EXPECT_EQ(positions(e.boundaries[1]), before) << c.name;
        EXPECT_EQ(e.boundaries[1].vertex_state_count(2), 4u) << c.name;  // untouched
    }

    // A hole polygon of 2 vertices is dropped.
    EXPECT_TRUE(e.set_boundaries({rect(0, 0, 12, 10), {vtx(1, 1), vtx(2, 1)}, rect(5, 5, 6, 6)}));
    ASSERT_EQ(e.boundaries.size(), 2u);
    // The outline is now 12 x 10 and only the 1 x 1 hole at (5, 5) is left, so 120 - 1 = 119. That
    // hole has moved from index 2 to index 1.
    EXPECT_DOUBLE_EQ(e.area, 119.0);
    EXPECT_EQ(e.boundaries[0].vertex_state_count(2), 0u);
}

TEST(SurfaceElement, SetBoundariesRestoresWhenTheResultCannotBeTriangulated)
{
    SurfaceElement e(0x10000);
    ASSERT_TRUE(merge_boundaries(e, rect(0, 0, 4, 4), nullptr, nullptr));
    ASSERT_TRUE(merge_boundaries(e, rect(1, 1, 2, 2), nullptr, nullptr));
    e.set_all_state_bit2(true);
    ErrorLogCapture log;
    // The hole now crosses the outline.
    EXPECT_FALSE(e.set_boundaries({rect(0, 0, 4, 4), rect(3, 1, 5, 2)}));
    EXPECT_TRUE(log.has("triangulate: Holes intersecting with boundary"));
    ASSERT_EQ(e.boundaries.size(), 2u);
    EXPECT_EQ(positions(e.boundaries[1]), positions(SurfaceBoundary(rect(1, 1, 2, 2))));
    EXPECT_EQ(e.boundaries[1].vertex_state_count(2), 0u);  // restored as vertex lists
    // Back to the old polygons: 16 - 1 = 15.
    EXPECT_DOUBLE_EQ(e.area, 15.0);
}

TEST(SurfaceElement, ReplaceBoundary)
{
    SurfaceElement e(0x10000);
    ASSERT_TRUE(merge_boundaries(e, rect(0, 0, 4, 4), nullptr, nullptr));
    ASSERT_TRUE(merge_boundaries(e, rect(1, 1, 2, 2), nullptr, nullptr));
    e.set_all_state_bit2(true);

    // With two boundaries the valid indices are 0 and 1, so these are the nearest values outside
    // on either side. Both are refused silently and leave the state bits alone.
    for (const int index : {-1, 2}) {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(e.replace_boundary(rect(0, 0, 1, 1), index));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");
        EXPECT_EQ(e.boundaries[0].vertex_state_count(2), 4u);
    }

    // A collinear primary boundary has no plane: every boundary comes back, without state.
    ErrorLogCapture log;
    // Three vertices are enough in number, so the failure comes from the missing plane and only
    // after the replacement has begun. That is why even boundary 1, which was not addressed, loses
    // its state.
    EXPECT_FALSE(e.replace_boundary({vtx(0, 0), vtx(1, 0), vtx(2, 0)}, 0));
    EXPECT_TRUE(log.has("Could not get primary polygon plane."));
    EXPECT_EQ(positions(e.boundaries[0]), positions(SurfaceBoundary(rect(0, 0, 4, 4))));
    EXPECT_EQ(e.boundaries[0].vertex_state_count(2), 0u);
    EXPECT_EQ(e.boundaries[1].vertex_state_count(2), 0u);
    // Four outline and four hole vertices: the mesh is rebuilt along with the polygons.
    EXPECT_EQ(e.mesh.n_vertices(), 8u);

    EXPECT_TRUE(e.replace_boundary(rect(1, 1, 3, 3), 1));
    EXPECT_DOUBLE_EQ(e.area, 12.0);
}

TEST(SurfaceElement, RemoveBoundariesAndFlip)
{
    SurfaceElement e(0x10000);
    ASSERT_TRUE(merge_boundaries(e, rect(0, 0, 10, 10), nullptr, nullptr));
    ASSERT_TRUE(merge_boundaries(e, rect(1, 1, 2, 2), nullptr, nullptr));
    ASSERT_TRUE(merge_boundaries(e, rect(5, 5, 7, 7), nullptr, nullptr));
    e.boundaries[2].set_vertex_flag(1, 2, true);
    e.boundaries[2].set_hovered(true);

    // Removing the first hole moves the second one down with its state.
    EXPECT_TRUE(e.remove_boundaries({false, true, false}));
    ASSERT_EQ(e.boundaries.size(), 2u);
    EXPECT_EQ(positions(e.boundaries[1]), positions(SurfaceBoundary(rect(5, 5, 7, 7))));
    EXPECT_EQ(e.boundaries[1].vertex_state_count(2), 1u);
    EXPECT_TRUE(e.boundaries[1].is_hovered());
    EXPECT_DOUBLE_EQ(e.area, 96.0);

    // Flipping reverses every boundary and clears the selection bits.
    e.set_all_state_bit2(true);
    EXPECT_TRUE(e.flip_orientation());
    // The old last vertex (0, 10) becomes the first and the old first becomes the last. The area
    // stays positive although the orientation is reversed.
    EXPECT_EQ(e.boundaries[0].vertices[0].position, Vec3d(0, 10, 0));
    EXPECT_EQ(e.boundaries[0].vertices[3].position, Vec3d(0, 0, 0));
    EXPECT_EQ(e.boundaries[0].vertex_state_count(2), 0u);
    EXPECT_EQ(e.boundaries[1].vertex_state_count(2), 0u);
    EXPECT_DOUBLE_EQ(e.area, 96.0);

    // Removing the primary boundary makes the remaining hole the primary one.
    EXPECT_TRUE(e.remove_boundaries({true, false}));
    ASSERT_EQ(e.boundaries.size(), 1u);
    EXPECT_DOUBLE_EQ(e.area, 4.0);

    // Removing everything leaves nothing to triangulate.
    EXPECT_FALSE(e.remove_boundaries({true}));
    EXPECT_TRUE(e.boundaries.empty());
}

TEST(SurfaceBoundaryTree, BuildsFromSurfaceElements)
{
    SurfaceElementMap map;
    // Boundaries are pushed directly, without a merge or triangulation, because the tree needs
    // only their vertex lists. The larger id is inserted first to show that the tree orders
    // elements by id, not by insertion.
    auto a = std::make_shared<SurfaceElement>(0x10007);
    a->boundaries.push_back(square(10, 0));
    a->boundaries.push_back(square(10.25, 0));
    auto b = std::make_shared<SurfaceElement>(0x10003);
    b->boundaries.push_back(square(0, 0));
    ASSERT_TRUE(map.insert_element(a));
    ASSERT_TRUE(map.insert_element(b));

    SurfaceBoundaryTree tree;
    tree.build_edge_kd_tree(&map.elements());
    ASSERT_EQ(tree.edges().size(), 12u);
    // Edges 0 to 3 belong to the single square of 0x10003 and 4 to 11 to the two squares of
    // 0x10007. Edge 11 is therefore the last edge of boundary 1, starting at vertex 3 and closing
    // the loop.
    EXPECT_EQ(tree.edge_segment(0).element_id, 0x10003);
    EXPECT_EQ(tree.edge_segment(11).element_id, 0x10007);
    EXPECT_EQ(tree.edge_segment(11).element_index, 1);
    EXPECT_EQ(tree.edge_segment(11).boundary_index, 1);
    EXPECT_EQ(tree.edge_segment(11).vertex_index, 3);
    ASSERT_EQ(tree.elements().size(), 2u);
    EXPECT_EQ(tree.elements()[0], b);

    double d = 0.0;
    // The point lies 0.2 above the top edge, y = 1, of the square at the origin.
    const auto* edge = tree.tree()->closest_item(Vec3d(0.5, 1.2, 0), &d);
    ASSERT_NE(edge, nullptr);
    const auto desc = tree.edge_segment(edge->id);
    EXPECT_EQ(desc.element_id, 0x10003);
    EXPECT_EQ(desc.vertex_index, 2);  // the edge from vertex 2 to vertex 3
    EXPECT_NEAR(d, 0.2, 1e-12);
}

TEST(SurfaceElementMap, SatisfiesTheWatertightElementView)
{
    SurfaceElementMap map;
    std::shared_ptr<SurfaceElement> e;
    map.create_element(e);
    ASSERT_TRUE(merge_boundaries(*e, rect(0, 0, 4, 4), nullptr, nullptr));
    ASSERT_TRUE(merge_boundaries(*e, rect(1, 1, 2, 2), nullptr, nullptr));
    // Only the outline gets the bit, which is enough for primary_selected below.
    e->boundaries[0].set_all_state_bit2(true);

    const WatertightElementMapSource<SurfaceElementMap> source(map);
    const auto views = source.elements();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].id, 0x10000);
    // The view refers to the element's own mesh rather than a copy, so the element has to outlive
    // it.
    EXPECT_EQ(views[0].mesh, &e->mesh);
    EXPECT_EQ(views[0].boundary_sizes, (std::vector<size_t>{4, 4}));
    EXPECT_TRUE(views[0].primary_selected);
}
