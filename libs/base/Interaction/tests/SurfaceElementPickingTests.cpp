// Boundary picking over surface elements lying side by side in the plane z = 0, seen from
// straight above.

#include "Data/SurfaceElement.h"
#include "Interaction/SurfaceElementPicking.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/PlanePickingObject.h"
#include "Utils/ColorConversion.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Xol {
namespace {

std::vector<ConstraintVertex> boundary_pick_polygon(const std::vector<Vec2d>& corners)
{
    std::vector<ConstraintVertex> out;
    for (const Vec2d& c : corners) out.emplace_back(Vec3d(c[0], c[1], 0.0));
    return out;
}

std::vector<ConstraintVertex> boundary_pick_rect(double x0, double y0, double x1, double y1)
{
    return boundary_pick_polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

constexpr int32_t kPickA = 0x10000;  // [0, 1] x [0, 1]
constexpr int32_t kPickB = 0x10001;  // [0.999, 2] x [0, 1]: its left edge lies just inside A
constexpr int32_t kPickC = 0x10002;  // [5, 9] x [0, 4] with the hole [6, 7] x [1, 2]

class BoundaryPickScene
{
public:
    BoundaryPickScene()
    {
        add(kPickA, {boundary_pick_rect(0, 0, 1, 1)});
        add(kPickB, {boundary_pick_rect(0.999, 0, 2, 1)});
        add(kPickC, {boundary_pick_rect(5, 0, 9, 4), boundary_pick_rect(6, 1, 7, 2)});
        tree.build_edge_kd_tree(&elements);
        picking.set_boundary_tree(&tree);
        picking.resize(kSize, kSize);
        for (const auto& [id, element] : elements)
            picking.add_object(std::make_shared<InteractionTest::PlanePickingObject>(Vec3f(0, 0, 0), Vec3f(0, 0, 1)), id);
    }

    void add(int32_t id, const std::vector<std::vector<ConstraintVertex>>& polygons)
    {
        auto element = std::make_shared<SurfaceElement>(id);
        for (const auto& polygon : polygons) element->boundaries.emplace_back(polygon);
        EXPECT_TRUE(element->triangulate());
        elements[id] = element;
    }

    int32_t slot(int32_t id) const
    {
        const auto& list = tree.elements();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] && list[i]->id == id) return static_cast<int32_t>(i);
        return -1;
    }

    // Looks straight down at (x, y); the whole pick image shows `under` (-1: nothing).
    PickedBoundary pick_at(double x, double y, int32_t under, std::string* log = nullptr)
    {
        return pick_from(Vec3d(x, y, 5), Vec3d(x, y, 0), Vec3d(0, 1, 0), under, log);
    }

    // Looks from eye at target, which is under the cursor in the middle of the viewport.
    PickedBoundary pick_from(const Vec3d& eye, const Vec3d& target, const Vec3d& up, int32_t under,
                             std::string* log = nullptr)
    {
        view = InteractionTest::camera_view_state(eye, target, up, 40.0, kSize, kSize);
        const Vec4uc object = id_to_pick_color(under);
        const Vec4uc primitive = id_to_pick_color(under == -1 ? -1 : 0);
        for (size_t i = 0; i < picking.object_id_image().size(); i += 4)
            for (size_t k = 0; k < 4; ++k) {
                picking.object_id_image()[i + k] = under == -1 ? 0 : object[k];
                picking.primitive_id_image()[i + k] = under == -1 ? 0 : primitive[k];
            }
        picking.pick(0.5f, 0.5f);
        if (log) testing::internal::CaptureStdout();
        const PickedBoundary result = picking.get_picked_boundary(0.5f, 0.5f, &view, log != nullptr);
        if (log) *log = testing::internal::GetCapturedStdout();
        return result;
    }

    static constexpr int kSize = 64;
    std::map<int32_t, std::shared_ptr<SurfaceElement>> elements;
    SurfaceBoundaryTree tree;
    SurfaceElementPicking picking;
    ViewState view;
};

TEST(SurfaceElementPicking, PickingTable)
{
    BoundaryPickScene scene;
    const int32_t a = scene.slot(kPickA), b = scene.slot(kPickB), c = scene.slot(kPickC);
    struct Case {
        const char* name;
        double x, y;
        int32_t under;
        PickedBoundary expected;
        const char* lastLine;
    };
    const Case cases[] = {
        // B's left edge (x = 0.999) is nearer than A's right edge (x = 1), but the cursor
        // lies on A's inner side: A's right edge (vertex 1) wins.
        {"shared edge from the inner side of A", 0.99, 0.5, kPickA, {a, kPickA, 0, 1}, "left of boundary"},
        // Inside B near the same pair of edges: B's left edge runs from vertex 3 to 0.
        {"shared edge from the inner side of B", 1.02, 0.5, kPickB, {b, kPickB, 0, 3}, "left of boundary"},
        // Near A's corner (0, 0): both of its edges are close, counted once with the nearer
        // (the bottom edge, vertex 0).
        {"corner counted once", 0.1, 0.05, kPickA, {a, kPickA, 0, 0}, "single closest in proximity"},
        {"corner counted once, left edge nearer", 0.05, 0.1, kPickA, {a, kPickA, 0, 3}, "single closest in proximity"},
        // Far from every edge: the element's nearest boundary, without slot and edge.
        {"inside, nothing near", 0.5, 0.5, kPickA, {-1, kPickA, 0, -1}, "single closest"},
        {"inside, the hole is nearest", 7.5, 1.5, kPickC, {-1, kPickC, 1, -1}, "single closest"},
        {"near a hole edge", 6.9, 1.5, kPickC, {c, kPickC, 1, 1}, "single closest in proximity"},
        // Below both elements at their common corner: no corner test passes, the nearest
        // close edge (B's bottom edge) is taken.
        {"outside at a shared corner", 1.02, -0.05, kPickB, {b, kPickB, 0, 0}, "screen space modulo"},
        // Nothing picked under the cursor.
        {"nothing under the cursor", 0.5, 0.5, -1, {}, "no redefined position"},
    };
    for (const Case& k : cases) {
        std::string log;
        const PickedBoundary got = scene.pick_at(k.x, k.y, k.under, &log);
        EXPECT_EQ(got.slot, k.expected.slot) << k.name;
        EXPECT_EQ(got.element_id, k.expected.element_id) << k.name;
        EXPECT_EQ(got.boundary_index, k.expected.boundary_index) << k.name;
        EXPECT_EQ(got.edge, k.expected.edge) << k.name;
        const std::string last = std::string("get_picked_boundary(): ") + k.lastLine + "\n";
        ASSERT_GE(log.size(), last.size()) << k.name << ": " << log;
        EXPECT_EQ(log.substr(log.size() - last.size()), last) << k.name << ": " << log;
        // The callers pass verbose = false: the same answer, nothing printed.
        testing::internal::CaptureStdout();
        EXPECT_EQ(scene.pick_at(k.x, k.y, k.under), k.expected) << k.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << k.name;
    }
}

TEST(SurfaceElementPicking, ExcludedElementsAndMissingIndex)
{
    BoundaryPickScene scene;
    // A excluded: near the shared edge only B's boundary remains.
    scene.elements[kPickA]->set_unpickable(true);
    EXPECT_EQ(scene.pick_at(0.99, 0.5, kPickA), (PickedBoundary{scene.slot(kPickB), kPickB, 0, 3}));
    // Near A's corner only A's edges are close: none is taken, the fallback asks the element
    // under the cursor for its nearest boundary.
    EXPECT_EQ(scene.pick_at(0.1, 0.05, kPickA), (PickedBoundary{-1, kPickA, 0, -1}));
    // An id under the cursor that names no element: nothing.
    scene.picking.add_object(std::make_shared<InteractionTest::PlanePickingObject>(Vec3f(0, 0, 0), Vec3f(0, 0, 1)),
                             77);
    EXPECT_EQ(scene.pick_at(3.5, 3.5, 77), PickedBoundary{});

    // An element removed from the map after the tree was built is skipped.
    scene.elements[kPickA]->set_unpickable(false);
    scene.elements.erase(kPickB);
    EXPECT_EQ(scene.pick_at(0.99, 0.5, kPickA), (PickedBoundary{scene.slot(kPickA), kPickA, 0, 1}));

    // Without a boundary tree, or one built from no collection: nothing.
    scene.picking.set_boundary_tree(nullptr);
    EXPECT_EQ(scene.pick_at(0.99, 0.5, kPickA), PickedBoundary{});
    SurfaceBoundaryTree empty;
    empty.build_edge_kd_tree(nullptr);
    scene.picking.set_boundary_tree(&empty);
    EXPECT_EQ(scene.pick_at(0.99, 0.5, kPickA), PickedBoundary{});
}

// A view along the elements' plane: the view ray is parallel to every corner plane, no
// corner test can pass and the nearest close edge is taken. The picked primitive here is a
// wall x = 0.99 standing on the elements.
TEST(SurfaceElementPicking, GrazingViewTakesNearestCloseEdge)
{
    BoundaryPickScene scene;
    scene.picking.add_object(std::make_shared<InteractionTest::PlanePickingObject>(Vec3f(0.99f, 0, 0), Vec3f(1, 0, 0)),
                             88);
    std::string log;
    const PickedBoundary got = scene.pick_from(Vec3d(5, 0.5, 0), Vec3d(0.99, 0.5, 0), Vec3d(0, 0, 1), 88, &log);
    // B's left edge (x = 0.999) is nearer than A's right edge (x = 1).
    EXPECT_EQ(got, (PickedBoundary{scene.slot(kPickB), kPickB, 0, 3}));
    EXPECT_NE(log.find("#close edges: 2\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("left of boundary"), std::string::npos) << log;
    EXPECT_NE(log.find("screen space modulo"), std::string::npos) << log;
}

}  // namespace
}  // namespace Xol
