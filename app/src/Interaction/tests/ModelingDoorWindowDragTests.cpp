// Dragging the faces of a door onto the planar regions of a scanned door frame: the front drag
// that re-centres the box and snaps its sides and back, the fixed width and depth, moving a
// side or the back onto a region or freely along its normal, the second wall, and the backup
// that a failed step leaves in place.
#include "Interaction/ModelingDoorWindow.h"

#include "Interaction/testing/RegionGraphFixture.h"
#include "PointCloud/PointData.h"
#include "PointCloud/ReferenceFrame.h"

#include <Eigen/Eigenvalues>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// Appends a labelled patch of points origin + i step u + j step v (i < nu, j < nv) with the
// normal, as a new region of the graph; returns its label.
int drag_test_patch(PointData& cloud, RegionGraphFixture& graph, const Vec3d& origin, const Vec3d& u, const Vec3d& v,
                    int nu, int nv, const Vec3d& normal, double step = 0.02, double stepV = -1.0)
{
    if (stepV < 0.0) stepV = step;
    const int label = graph.add_region(origin, normal);
    if (!cloud.points()) cloud.request_points();
    if (!cloud.normals()) cloud.request_normals();
    if (!cloud.labels()) cloud.request_labels();
    const size_t first = cloud.size();
    cloud.resize(first + size_t(nu) * size_t(nv));
    size_t k = first;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j, ++k) {
            const Vec3d p = origin + u * (i * step) + v * (j * stepV);
            (*cloud.points())[k] = Vec3f(float(p[0]), float(p[1]), float(p[2]));
            (*cloud.normals())[k] = Vec3f(float(normal[0]), float(normal[1]), float(normal[2]));
            (*cloud.labels())[k] = label;
            graph.members[size_t(label)].push_back(k);
        }
    }
    return label;
}

// A planar region of rows of points: row k at origin + depths[k] depth, its nAlong points
// 0.02 apart along `along`.
int drag_test_rows(PointData& cloud, RegionGraphFixture& graph, const Vec3d& origin, const Vec3d& depth,
                   const Vec3d& along, const std::vector<double>& depths, int nAlong, const Vec3d& normal)
{
    const int label = graph.add_region(origin, normal);
    size_t k = cloud.size();
    cloud.resize(k + depths.size() * size_t(nAlong));
    for (const double d : depths)
        for (int j = 0; j < nAlong; ++j, ++k) {
            const Vec3d p = origin + depth * d + along * (j * 0.02);
            (*cloud.points())[k] = Vec3f(float(p[0]), float(p[1]), float(p[2]));
            (*cloud.normals())[k] = Vec3f(float(normal[0]), float(normal[1]), float(normal[2]));
            (*cloud.labels())[k] = label;
            graph.members[size_t(label)].push_back(k);
        }
    return label;
}

// A scanned door frame in a 0.25 m wall whose outer face is the plane y = 0 (facing -y): the
// reveals at x = -0.45 and x = 0.45, 0.2 deep, the lintel at z = 2, the floor at z = 0 and a
// door leaf at y = 0.2. Options: no leaf (nothing scanned behind the opening), and a left
// reveal seen at a grazing angle: its planar region holds only its two edges' rows of points,
// 0.15 apart.
struct DragTestFrameOptions
{
    bool leaf = true;
    bool grazingLeft = false;
    // The scan's rows on the reveals as a scanner leaves them: deeper rows on the reveals and
    // the lintel closer together (twice as many from 0.12 on), or the left reveal's last row
    // short of its end and the floor running on 0.4 beyond the wall.
    // Or both reveals' regions only their rows near the front (0.04 and 0.02 deep).
    enum Rows { kEven, kDenserDeep, kShortLeftRunningFloor, kShortReveals } rows = kEven;
};

struct DragTestFrame
{
    PointData cloud;
    RegionGraphFixture graph;
    ReferenceFrame frame;
    int left, right, lintel, floor, leaf = -1;

    explicit DragTestFrame(const DragTestFrameOptions& options = {})
    {
        const Vec3d X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
        if (options.rows != DragTestFrameOptions::kEven) {
            cloud.request_points();
            cloud.request_normals();
            cloud.request_labels();
            std::vector<double> even, dense;
            for (int k = 0; k <= 10; ++k) even.push_back(0.02 * k);
            dense = even;
            for (int k = 6; k <= 10; ++k) dense.push_back(0.02 * k);
            const bool denser = options.rows == DragTestFrameOptions::kDenserDeep;
            const bool shortBoth = options.rows == DragTestFrameOptions::kShortReveals;
            const std::vector<double> shortLeft =
                shortBoth ? std::vector<double>{0.0, 0.02, 0.04} : std::vector<double>{0.013, 0.052, 0.091, 0.130, 0.171};
            left = drag_test_rows(cloud, graph, Vec3d(-0.45, 0.0, 0.0), Y, Z, denser ? dense : shortLeft, 101, X);
            right = drag_test_rows(cloud, graph, Vec3d(0.45, 0.0, 0.0), Y, Z,
                                   denser ? dense : shortBoth ? std::vector<double>{0.0, 0.02} : even, 101, -X);
            lintel = drag_test_rows(cloud, graph, Vec3d(-0.45, 0.0, 2.0), Y, X, denser ? dense : even, 46, -Z);
            floor = drag_test_patch(cloud, graph, Vec3d(-1.0, -0.5, 0.0), X, Y, 101, denser || shortBoth ? 36 : 56, Z);
        } else {
            left = options.grazingLeft ? drag_test_patch(cloud, graph, Vec3d(-0.45, 0.0, 0.0), Y, Z, 2, 14, X, 0.2, 0.15)
                                       : drag_test_patch(cloud, graph, Vec3d(-0.45, 0.0, 0.0), Y, Z, 11, 101, X);
            right = drag_test_patch(cloud, graph, Vec3d(0.45, 0.0, 0.0), Y, Z, 11, 101, -X);
            lintel = drag_test_patch(cloud, graph, Vec3d(-0.45, 0.0, 2.0), X, Y, 46, 11, -Z);
            floor = drag_test_patch(cloud, graph, Vec3d(-1.0, -0.5, 0.0), X, Y, 101, 36, Z);
        }
        if (options.leaf) leaf = drag_test_patch(cloud, graph, Vec3d(-1.0, 0.2, 0.0), X, Z, 101, 111, -Y);
        cloud.build_kdtree();
    }

    // The outer wall face (and, with two walls, the inner one at y = 0.25) as interfaces.
    std::unique_ptr<DoorElement> door(int walls, bool fixWidth = false, bool fixDepth = false)
    {
        auto door = std::make_unique<DoorElement>(&cloud, &graph, &frame);
        ElementConfigValues values;
        values.doorWalls = walls;
        values.doorFixWidth = fixWidth;
        values.doorWidth = 0.8;
        values.doorFixDepth = fixDepth;
        values.doorDepth = 0.15;
        place(*door, values, walls);
        return door;
    }
    std::unique_ptr<WindowElement> window(bool fixDepth)
    {
        auto window = std::make_unique<WindowElement>(&cloud, &graph, &frame);
        ElementConfigValues values;
        values.windowFixDepth = fixDepth;
        values.windowDepth = 0.12;
        place(*window, values, 1);
        return window;
    }
    void place(OpeningElement& element, const ElementConfigValues& values, int walls)
    {
        bool changed;
        element.applyConfigValues(values, changed);
        element.resetElement();
        for (int k = 0; k < walls; ++k) {
            const double y = k == 0 ? 0.0 : 0.25;
            ElementInterface wall;
            wall.surfaceId = 0x10000 + k;
            for (const auto& [x, z] : {std::pair{-2.0, 0.0}, {2.0, 0.0}, {2.0, 3.0}, {-2.0, 3.0}})
                wall.polygon.add_point(Vec3f(float(x), float(y), float(z)));
            EXPECT_TRUE(element.addInterface(wall, Vec3d(0.0, y, 1.0)));
        }
        element.updateGeometry();
    }
};

ElementPick drag_test_ray(const Vec3d& origin, const Vec3d& direction)
{
    ElementPick pick;
    pick.rayValid = true;
    pick.rayOrigin = Vec3f(float(origin[0]), float(origin[1]), float(origin[2]));
    pick.rayDirection = Vec3f(float(direction[0]), float(direction[1]), float(direction[2]));
    return pick;
}

// The ray from outside onto the point of the wall plane y = 0.
ElementPick drag_test_front_ray(double x, double z) { return drag_test_ray(Vec3d(x, -5.0, z), Vec3d(0, 1, 0)); }

// The box corners in world coordinates.
std::vector<Vec3d> drag_test_corners(const OpeningElement& door)
{
    std::vector<Vec3d> out;
    for (auto vh : door.mesh().vertices()) out.push_back(door.elementToWorld().transform_point(door.mesh().point(vh)));
    return out;
}

// Runs one drag with standard output captured (the drags log their steps).
std::string drag_test_drag(OpeningElement& door, const ElementPick& pick, int modifiers)
{
    testing::internal::CaptureStdout();
    door.drag(pick, modifiers);
    return testing::internal::GetCapturedStdout();
}

// Hovers the front at the wall point (x, z) from outside and drags it there.
std::string drag_test_front_drag(OpeningElement& door, double x, double z)
{
    const ElementPick pick = drag_test_front_ray(x, z);
    door.updateHover(pick, 0);
    EXPECT_EQ(door.activeRegion(), ModelingElementBase::kFront);
    return drag_test_drag(door, pick, 0);
}

void drag_test_expect_box(const OpeningElement& door, double x0, double x1, double z0, double z1, double y1)
{
    const auto c = drag_test_corners(door);
    const double xs[8] = {x0, x0, x1, x1, x0, x0, x1, x1};
    const double zs[8] = {z0, z1, z1, z0, z0, z1, z1, z0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(c[i][0], xs[i], 1e-5) << "vertex " << i;
        EXPECT_NEAR(c[i][1], i < 4 ? 0.0 : y1, 1e-5) << "vertex " << i;
        EXPECT_NEAR(c[i][2], zs[i], 1e-5) << "vertex " << i;
    }
}

// Adds the points to the region and sets its plane to the least-squares plane of all its
// members, as the processing fits it.
void drag_test_add_to_region(PointData& cloud, RegionGraphFixture& graph, int label, const std::vector<Vec3d>& extra)
{
    size_t k = cloud.size();
    cloud.resize(k + extra.size());
    const Vec3d normal = graph.planeNormals[size_t(label)];
    for (const Vec3d& p : extra) {
        (*cloud.points())[k] = Vec3f(float(p[0]), float(p[1]), float(p[2]));
        (*cloud.normals())[k] = Vec3f(float(normal[0]), float(normal[1]), float(normal[2]));
        (*cloud.labels())[k] = label;
        graph.members[size_t(label)].push_back(k++);
    }
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    const auto& members = graph.members[size_t(label)];
    for (auto i : members) mean += Eigen::Vector3d((*cloud.points())[i][0], (*cloud.points())[i][1], (*cloud.points())[i][2]);
    mean /= double(members.size());
    Eigen::Matrix3d cov = Eigen::Matrix3d::Zero();
    for (auto i : members) {
        const Eigen::Vector3d q = Eigen::Vector3d((*cloud.points())[i][0], (*cloud.points())[i][1], (*cloud.points())[i][2]) - mean;
        cov += q * q.transpose();
    }
    const Eigen::Vector3d v = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(cov).eigenvectors().col(0);
    Vec3d n(v[0], v[1], v[2]);
    if ((n | normal) < 0.0) n = -n;
    graph.planePoints[size_t(label)] = Vec3d(mean[0], mean[1], mean[2]);
    graph.planeNormals[size_t(label)] = n;
    cloud.build_kdtree();
}

}  // namespace

TEST(ModelingDoorWindowDrag, FrontDragSnapsSidesAndBackToTheFrame)
{
    DragTestFrame scene;
    auto door = scene.door(1);
    const std::string log = drag_test_front_drag(*door, 0.05, 1.0);
    EXPECT_NE(log.find("Adapt back region: free depth"), std::string::npos) << log;
    drag_test_expect_box(*door, -0.45, 0.45, 0.0, 2.0, 0.2);
    const auto& states = door->mesh().m_regionStates;
    const int expected[6] = {scene.left, scene.floor, scene.right, scene.lintel, -1, scene.leaf};
    for (int r : {0, 1, 2, 3, 5}) {
        EXPECT_EQ(states[r].kind, ElementRegionState::kAttached) << r;
        EXPECT_EQ(states[r].regionIndex, expected[r]) << r;
    }
    EXPECT_EQ(states[4].kind, ElementRegionState::kInterface);
}

// The reveals are planar regions, but the left one has few points and nothing lies behind the
// opening: the sides still snap to both reveals, and the back ends where the reveals end (the
// wall's depth), so the opening is neither narrower nor shallower nor deeper than the scan
// shows, however the scan's rows lie on the reveals.
TEST(ModelingDoorWindowDrag, SparseRevealsAndNoLeafStillGiveTheOpening)
{
    struct Case
    {
        const char* name;
        DragTestFrameOptions options;
    };
    const Case cases[] = {{"grazing left reveal", {true, true}},
                          {"no leaf", {false, false}},
                          {"both", {false, true}},
                          {"deeper rows closer together", {false, false, DragTestFrameOptions::kDenserDeep}},
                          {"a short reveal and a floor running on",
                           {false, false, DragTestFrameOptions::kShortLeftRunningFloor}},
                          {"both reveals short, the lintel and the threshold whole",
                           {false, false, DragTestFrameOptions::kShortReveals}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragTestFrame scene(c.options);
        auto door = scene.door(1);
        drag_test_front_drag(*door, 0.05, 1.0);
        drag_test_expect_box(*door, -0.45, 0.45, 0.0, 2.0, 0.2);
        const auto& states = door->mesh().m_regionStates;
        EXPECT_EQ(states[0].kind, ElementRegionState::kAttached);
        EXPECT_EQ(states[0].regionIndex, scene.left);
        EXPECT_EQ(states[2].regionIndex, scene.right);
        EXPECT_EQ(states[5].kind, ElementRegionState::kAttached);
        EXPECT_EQ(states[5].regionIndex, c.options.leaf ? scene.leaf : -1);
    }
}

TEST(ModelingDoorWindowDrag, FixedWidthCentresThePairAndFixedDepthKeepsTheBack)
{
    DragTestFrame scene;
    auto door = scene.door(1, true, true);
    const std::string log = drag_test_front_drag(*door, 0.05, 1.0);
    EXPECT_NE(log.find("Adapt back region: fix depth"), std::string::npos) << log;
    // Width 0.8 centred between the reveals; the back at the fixed depth.
    drag_test_expect_box(*door, -0.4, 0.4, 0.0, 2.0, 0.15);
    const auto& states = door->mesh().m_regionStates;
    EXPECT_EQ(states[0].kind, ElementRegionState::kFree);
    EXPECT_EQ(states[2].kind, ElementRegionState::kFree);
    EXPECT_EQ(states[5].kind, ElementRegionState::kAttached);
    EXPECT_EQ(states[5].regionIndex, -1);

    // Grabbing the left side onto the left reveal takes the right side along.
    door->storeBackup();
    const ElementPick side = drag_test_front_ray(-0.38, 1.0);
    door->updateHover(side, 0);
    ASSERT_EQ(door->activeRegion(), ModelingElementBase::kLeft);
    ElementPick onReveal = side;
    onReveal.picked = true;
    onReveal.point = Vec3f(-0.45f, 0.1f, 1.0f);
    drag_test_drag(*door, onReveal, 0);
    drag_test_expect_box(*door, -0.45, 0.35, 0.0, 2.0, 0.15);
}

TEST(ModelingDoorWindowDrag, SidesMoveOntoARegionOrAlongTheirNormal)
{
    DragTestFrame scene;
    auto door = scene.door(1);
    // The fresh box: x from -0.4 to 0.4, z from -0.05 to 2.05.
    const ElementPick side = drag_test_front_ray(-0.38, 1.0);
    door->updateHover(side, 0);
    ASSERT_EQ(door->activeRegion(), ModelingElementBase::kLeft);

    ElementPick onReveal = side;
    onReveal.picked = true;
    onReveal.point = Vec3f(-0.45f, 0.1f, 1.0f);
    const std::string log = drag_test_drag(*door, onReveal, 0);
    EXPECT_NE(log.find("Single picked region: 0"), std::string::npos);
    EXPECT_NEAR(drag_test_corners(*door)[0][0], -0.45, 1e-5);
    EXPECT_EQ(door->mesh().m_regionStates[0].kind, ElementRegionState::kAttached);
    EXPECT_EQ(door->mesh().m_regionStates[0].regionIndex, scene.left);

    // With Control the side follows the cursor ray along its normal, from the drag start.
    const ElementPick free = drag_test_front_ray(-0.6, 1.0);
    drag_test_drag(*door, free, ModelingElementBase::kControl);
    EXPECT_NEAR(drag_test_corners(*door)[0][0], -0.6, 1e-5);
    EXPECT_NEAR(drag_test_corners(*door)[4][0], -0.6, 1e-5);
    EXPECT_EQ(door->mesh().m_regionStates[0].kind, ElementRegionState::kFree);
    // Shift moves it along its normal within the wall: the same here.
    drag_test_drag(*door, drag_test_front_ray(-0.55, 1.0), ModelingElementBase::kShift);
    EXPECT_NEAR(drag_test_corners(*door)[1][0], -0.55, 1e-5);

    // A ray parallel to the side's normal gives no point: the drag start stays.
    door->storeBackup();
    const auto start = drag_test_corners(*door);
    drag_test_drag(*door, drag_test_ray(Vec3d(-5.0, 0.05, 1.0), Vec3d(1, 0, 0)), ModelingElementBase::kControl);
    EXPECT_EQ(drag_test_corners(*door), start);

    // A step without a picked point fails and leaves the drag start.
    door->storeBackup();
    const auto before = drag_test_corners(*door);
    door->mesh().set_point(OpenMesh::VertexHandle(0), Vec3d(9, 9, 9));
    drag_test_drag(*door, side, 0);
    EXPECT_EQ(drag_test_corners(*door), before);
}

TEST(ModelingDoorWindowDrag, BackMovesOntoTheLeafOrToTheCursor)
{
    DragTestFrame scene;
    auto door = scene.door(1);
    // From inside the room the middle of the box is its back.
    const ElementPick inside = drag_test_ray(Vec3d(0.0, 5.0, 1.0), Vec3d(0, -1, 0));
    door->updateHover(inside, 0);
    ASSERT_EQ(door->activeRegion(), ModelingElementBase::kBack);

    ElementPick onLeaf = inside;
    onLeaf.picked = true;
    onLeaf.point = Vec3f(0.0f, 0.2f, 1.0f);
    drag_test_drag(*door, onLeaf, 0);
    for (int i : {4, 5, 6, 7}) EXPECT_NEAR(drag_test_corners(*door)[i][1], 0.2, 1e-5) << i;
    EXPECT_EQ(door->mesh().m_regionStates[5].kind, ElementRegionState::kAttached);
    EXPECT_EQ(door->mesh().m_regionStates[5].regionIndex, scene.leaf);

    // With Control the back goes to the point of its normal line nearest to the cursor ray.
    const ElementPick slanted = drag_test_ray(Vec3d(0.1, 0.3, 5.0), Vec3d(0, 0, -1));
    drag_test_drag(*door, slanted, ModelingElementBase::kControl);
    for (int i : {4, 5, 6, 7}) EXPECT_NEAR(drag_test_corners(*door)[i][1], 0.3, 1e-5) << i;
    EXPECT_EQ(door->mesh().m_regionStates[5].kind, ElementRegionState::kFree);
}

TEST(ModelingDoorWindowDrag, TwoWallDoorRefitsTheBackOntoTheSecondWall)
{
    DragTestFrame scene;
    auto door = scene.door(2);
    const std::string log = drag_test_front_drag(*door, 0.05, 1.0);
    EXPECT_NE(log.find("Front moved / side projected. project back to interface: 1"), std::string::npos) << log;
    drag_test_expect_box(*door, -0.45, 0.45, 0.0, 2.0, 0.25);
    EXPECT_EQ(door->mesh().m_regionStates[5].kind, ElementRegionState::kInterface);

    // A side moved later takes the back along on the second wall. The cursor ray passes
    // exactly through the side's drag line here.
    door->storeBackup();
    const ElementPick side = drag_test_front_ray(-0.43, 1.0);
    door->updateHover(side, 0);
    ASSERT_EQ(door->activeRegion(), ModelingElementBase::kLeft);
    const std::string sideLog = drag_test_drag(*door, drag_test_front_ray(-0.7, 1.0), ModelingElementBase::kControl);
    EXPECT_NE(sideLog.find("Side moved. project back to interface: 1"), std::string::npos) << sideLog;
    drag_test_expect_box(*door, -0.7, 0.45, 0.0, 2.0, 0.25);
}

TEST(ModelingDoorWindowDrag, WindowFillsTheFrameAndKeepsItsFixedDepth)
{
    DragTestFrame scene;
    auto window = scene.window(true);
    // The fresh window: 0.5 x 1 around the wall point (0, 0, 1).
    const std::string log = drag_test_front_drag(*window, 0.0, 1.0);
    EXPECT_NE(log.find("Adapt back region: fix depth"), std::string::npos) << log;
    drag_test_expect_box(*window, -0.45, 0.45, 0.0, 2.0, 0.12);
    EXPECT_EQ(window->mesh().m_regionStates[5].kind, ElementRegionState::kAttached);

    // With the depth fixed the back is neither hovered nor dragged.
    window->storeBackup();
    const ElementPick inside = drag_test_ray(Vec3d(0.0, 5.0, 1.0), Vec3d(0, -1, 0));
    window->updateHover(inside, 0);
    EXPECT_EQ(window->activeRegion(), -1);
    window->mesh().m_activeRegion = ModelingElementBase::kBack;
    ElementPick onLeaf = inside;
    onLeaf.picked = true;
    onLeaf.point = Vec3f(0.0f, 0.2f, 1.0f);
    drag_test_drag(*window, onLeaf, 0);
    drag_test_expect_box(*window, -0.45, 0.45, 0.0, 2.0, 0.12);

    // With a free depth the back snaps onto the leaf after a front drag.
    auto free = scene.window(false);
    drag_test_front_drag(*free, 0.0, 1.0);
    drag_test_expect_box(*free, -0.45, 0.45, 0.0, 2.0, 0.2);
    EXPECT_EQ(free->mesh().m_regionStates[5].regionIndex, scene.leaf);
}

// A reveal's planar region also holds a few points of the faces it meets at its corners (the
// wall's face beside the opening, the lintel, the threshold), and its plane, fitted from all
// of them, is tilted and shifted off the reveal. The sides still lie on the reveals, the top
// on the lintel: each is fitted from the points that belong to its own face.
TEST(ModelingDoorWindowDrag, CornerPointsOfTheNeighboursDoNotTiltTheSides)
{
    struct Case
    {
        const char* name;
        int side;
        std::vector<Vec3d> extra;
    };
    std::vector<Vec3d> wallBesideRight, lintelAtRight, wallBesideLeft, floorAtLeft, revealsAtLintel;
    for (int j = 0; j <= 20; ++j)
        for (const double x : {0.46, 0.47, 0.48}) wallBesideRight.push_back(Vec3d(x, 0.0, 0.1 * j));
    for (int i = 0; i <= 10; ++i)
        for (const double x : {0.42, 0.435}) lintelAtRight.push_back(Vec3d(x, 0.02 * i, 2.0));
    for (int j = 0; j <= 20; ++j)
        for (const double x : {-0.465, -0.48, -0.495}) wallBesideLeft.push_back(Vec3d(x, 0.0, 0.1 * j));
    for (int i = 0; i <= 5; ++i)
        for (const double x : {-0.43, -0.41}) floorAtLeft.push_back(Vec3d(x, 0.03 * i, 0.0));
    for (int i = 0; i <= 4; ++i)
        for (const double z : {1.96, 1.97, 1.98, 1.99})
            for (const double x : {-0.45, -0.44, 0.44, 0.45}) revealsAtLintel.push_back(Vec3d(x, 0.01 * i, z));
    std::vector<Vec3d> bothRight = wallBesideRight;
    bothRight.insert(bothRight.end(), lintelAtRight.begin(), lintelAtRight.end());
    std::vector<Vec3d> bothLeft = wallBesideLeft;
    bothLeft.insert(bothLeft.end(), floorAtLeft.begin(), floorAtLeft.end());
    const Case cases[] = {{"right reveal: the wall beside it and the lintel", ModelingElementBase::kRight, bothRight},
                          {"left reveal: the wall beside it and the threshold", ModelingElementBase::kLeft, bothLeft},
                          {"lintel: both reveals near the front", ModelingElementBase::kTop, revealsAtLintel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragTestFrame scene({false, false});
        const int label = c.side == ModelingElementBase::kRight ? scene.right
                          : c.side == ModelingElementBase::kLeft ? scene.left
                                                                  : scene.lintel;
        drag_test_add_to_region(scene.cloud, scene.graph, label, c.extra);
        // The fault this guards: the region's own plane lies well off the face's corners.
        double off = 0.0;
        for (const double a : {0.0, 1.0})
            for (const double y : {0.0, 0.2}) {
                const Vec3d corner = c.side == ModelingElementBase::kTop ? Vec3d(a == 0.0 ? -0.45 : 0.45, y, 2.0)
                                                                         : Vec3d(c.side == ModelingElementBase::kLeft ? -0.45 : 0.45, y, 2.0 * a);
                off = std::max(off, std::abs((corner - scene.graph.planePoints[size_t(label)]) | scene.graph.planeNormals[size_t(label)]));
            }
        ASSERT_GT(off, 0.004);
        auto door = scene.door(1);
        drag_test_front_drag(*door, 0.05, 1.0);
        const auto corners = drag_test_corners(*door);
        const double xs[8] = {-0.45, -0.45, 0.45, 0.45, -0.45, -0.45, 0.45, 0.45};
        const double zs[8] = {0.0, 2.0, 2.0, 0.0, 0.0, 2.0, 2.0, 0.0};
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(corners[size_t(i)][0], xs[i], 0.001) << "vertex " << i;
            EXPECT_NEAR(corners[size_t(i)][1], i < 4 ? 0.0 : 0.2, 0.001) << "vertex " << i;
            EXPECT_NEAR(corners[size_t(i)][2], zs[i], 0.001) << "vertex " << i;
        }
        EXPECT_EQ(door->mesh().m_regionStates[size_t(c.side)].regionIndex, label);
    }
}

// Wherever in the opening the front is dropped (from a steep view the drop lands anywhere in
// the opening's height), the sides find the same frame: each is looked for from the drop point
// outwards, not from where the box's default size puts it (a box reaching past the lintel
// missed it and cut the wall apart).
TEST(ModelingDoorWindowDrag, TheDropPointInTheOpeningDoesNotChangeTheBox)
{
    const std::pair<double, double> drops[] = {{0.05, 1.0}, {-0.35, 0.15}, {0.35, 1.9}, {0.0, 1.97}, {-0.4, 1.6}};
    for (const auto& [x, z] : drops) {
        SCOPED_TRACE(testing::Message() << "dropped at " << x << " " << z);
        DragTestFrame scene({false, false});
        auto door = scene.door(1);
        // Grabbed in the fresh box's middle, dropped at the point.
        door->updateHover(drag_test_front_ray(0.0, 1.0), 0);
        ASSERT_EQ(door->activeRegion(), ModelingElementBase::kFront);
        drag_test_drag(*door, drag_test_front_ray(x, z), 0);
        drag_test_expect_box(*door, -0.45, 0.45, 0.0, 2.0, 0.2);
        for (int r : {0, 1, 2, 3, 5})
            EXPECT_EQ(door->mesh().m_regionStates[size_t(r)].kind, ElementRegionState::kAttached) << r;
    }
}

// A reveal seen at a grazing angle can keep a single scan column: its points fix a line only,
// and the plane its region was given (here turned about the column, by a little or by more
// than a fitted plane may differ from its region's) is no guide. The side goes through the
// column square to the wall.
TEST(ModelingDoorWindowDrag, ARevealOfOneScanColumnIsSquareToTheWall)
{
    for (const double degrees : {15.0, 30.0}) {
        SCOPED_TRACE(degrees);
        DragTestFrame scene({false, false});
        // The right reveal's patch: 11 columns across the depth (0.02 apart), 101 points each.
        std::vector<std::uint64_t>& members = scene.graph.members[size_t(scene.right)];
        const std::vector<std::uint64_t> all = members;
        members.assign(all.begin() + 5 * 101, all.begin() + 6 * 101);
        const double a = degrees * M_PI / 180.0;
        scene.graph.planePoints[size_t(scene.right)] = Vec3d(0.45, 0.1, 1.0);
        scene.graph.planeNormals[size_t(scene.right)] = Vec3d(-std::cos(a), std::sin(a), 0.0);
        auto door = scene.door(1);
        drag_test_front_drag(*door, 0.05, 1.0);
        drag_test_expect_box(*door, -0.45, 0.45, 0.0, 2.0, 0.2);
    }
}

// A window whose sill the scan does not show, over a floor that ends at the wall in the room:
// the floor is no side of the opening (none of it lies behind the front), so the bottom stays
// undefined for the hints to name instead of snapping down to the floor.
TEST(ModelingDoorWindowDrag, AFloorInTheRoomIsNoSillOfAWindow)
{
    PointData cloud;
    RegionGraphFixture graph;
    ReferenceFrame frame;
    const Vec3d X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    drag_test_patch(cloud, graph, Vec3d(-0.45, 0.0, 1.0), Y, Z, 11, 51, X);
    drag_test_patch(cloud, graph, Vec3d(0.45, 0.0, 1.0), Y, Z, 11, 51, -X);
    drag_test_patch(cloud, graph, Vec3d(-0.45, 0.0, 2.0), X, Y, 46, 11, -Z);
    drag_test_patch(cloud, graph, Vec3d(-1.0, -1.005, 0.0), X, Y, 101, 51, Z);
    cloud.build_kdtree();
    WindowElement window(&cloud, &graph, &frame);
    ElementConfigValues values;
    bool changed;
    window.applyConfigValues(values, changed);
    window.resetElement();
    ElementInterface wall;
    wall.surfaceId = 0x10000;
    for (const auto& [x, z] : {std::pair{-2.0, 0.0}, {2.0, 0.0}, {2.0, 3.0}, {-2.0, 3.0}})
        wall.polygon.add_point(Vec3f(float(x), 0.0f, float(z)));
    ASSERT_TRUE(window.addInterface(wall, Vec3d(0.0, 0.0, 1.5)));
    window.updateGeometry();
    drag_test_front_drag(window, 0.05, 1.5);
    const auto& states = window.mesh().m_regionStates;
    EXPECT_EQ(states[size_t(ModelingElementBase::kBottom)].kind, ElementRegionState::kUndefined);
    for (int r : {ModelingElementBase::kLeft, ModelingElementBase::kRight, ModelingElementBase::kTop})
        EXPECT_EQ(states[size_t(r)].kind, ElementRegionState::kAttached) << r;
    const auto c = drag_test_corners(window);
    EXPECT_NEAR(c[0][0], -0.45, 1e-5);
    EXPECT_NEAR(c[2][0], 0.45, 1e-5);
    EXPECT_NEAR(c[1][2], 2.0, 1e-5);
    EXPECT_GT(c[0][2], 0.5);
}
