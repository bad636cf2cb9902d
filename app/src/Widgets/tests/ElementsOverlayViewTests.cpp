// The door and window tool's overlay in the real viewer, seen from 6 above the origin: a wall
// tilted 45 degrees about the x axis through the origin, outlined in white while a candidate
// plane is offered, and a one-wall door hinged on the front left, placed at the origin, whose
// box outlines are blue and whose leaf swings are green. The frame is checked at known pixels and saved under the build
// tree's test-output folder.
#include "Data/SurfaceElementMap.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/ModelingDoorWindow.h"
#include "Interaction/ModelingElementsPicker.h"
#include "Interaction/PickerRenderObjects.h"
#include "ViewerImageChecks.h"
#include "ViewerTestScene.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;
using namespace Xol::Testing;

namespace {

class ElementsOverlayView : public ViewerSuite
{
};

QPoint elements_view_at(const ViewerScene& scene, const QImage& image, const Vec3f& p)
{
    const Vec3f ndc = scene.observer->m_viewState.m_viewProjection.transform_point(p);
    return QPoint(int((ndc[0] + 1.0f) * 0.5f * float(image.width())),
                  int((1.0f - ndc[1]) * 0.5f * float(image.height())));
}

// Pixels within 3 pixels of p that the test accepts.
template <class Test>
int elements_view_count(const QImage& image, const QPoint& p, Test test)
{
    int n = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const QPoint q(p.x() + dx, p.y() + dy);
            if (image.rect().contains(q) && test(image.pixelColor(q))) ++n;
        }
    return n;
}

}  // namespace

TEST_F(ElementsOverlayView, PlacedDoorShowsItsBoxAndTheChosenWall)
{
    ViewerScene scene{320, 240};
    ASSERT_TRUE(scene.show());
    scene.lookAt(Vec3d(0, 0, 6), Vec3d(0, 0, 0));
    scene.grab();

    // The wall: 3 wide along x, 3 along the tilted direction, normal 45 degrees from the up axis.
    const Vec3d e1(1, 0, 0), e2(0, std::sqrt(0.5), -std::sqrt(0.5));
    SurfaceElementMap walls;
    std::shared_ptr<SurfaceElement> wall;
    const int wallId = walls.create_element(wall);
    std::vector<ConstraintVertex> boundary;
    std::vector<Vec3d> corners;
    for (const auto& [a, b] : {std::pair{-1.5, -1.5}, {1.5, -1.5}, {1.5, 1.5}, {-1.5, 1.5}}) {
        corners.push_back(e1 * a + e2 * b);
        boundary.emplace_back(corners.back());
    }
    wall->boundaries.emplace_back(boundary);
    wall->update_triangulation();

    auto oneWallDoor = [](int mode, PointData* data, RegionGraphView* graph,
                          const ReferenceFrame* frame) -> std::shared_ptr<ModelingElementBase> {
        if (mode != 0) return nullptr;
        return std::make_shared<DoorElement>(data, graph, frame, 1);
    };
    ModelingElementsPicker tool(&scene.observer->m_viewState, nullptr, &walls, nullptr, nullptr, nullptr, nullptr,
                                nullptr, oneWallDoor);
    auto& door = dynamic_cast<DoorElement&>(*tool.element());
    // A hinged leaf on the front left: its swings are the door's plan symbols.
    ElementConfigValues config;
    config.frontLeft = true;
    config.doorWalls = 1;
    bool changed = false;
    door.applyConfigValues(config, changed);
    EXPECT_FALSE(changed);
    ElementInterface chosen;
    chosen.surfaceId = wallId;
    wall->boundaries.front().to_polygon3d(chosen.polygon);
    ASSERT_TRUE(door.addInterface(chosen, Vec3d(0, 0, 0)));
    door.updateGeometry();
    ASSERT_TRUE(door.is_complete());
    const Vec3d n = (e1 % e2).normalized();
    tool.setCandidateConstraint(std::make_shared<RegionPicker::ConstructionConstraint>(Vec3d(0, 0, 0), n));
    ASSERT_EQ(tool.candidates().size(), 1u);

    scene.tool = &tool;
    scene.viewer->slotUpdatePickerRenderObjects();
    scene.observer->invalidatePose();
    const QImage image = scene.grab();
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(image.save(QString(XOL_TEST_OUTPUT_DIR) + "/elements_overlay_door.png"));
    scene.tool = nullptr;

    const auto white = [](const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
    const auto blue = [](const QColor& c) { return c.blue() > c.red() + 60 && c.blue() > 120; };
    const auto green = [](const QColor& c) { return c.green() > c.red() + 25 && c.green() > c.blue() + 40; };
    // The wall's outline, white, at the middle of each edge.
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec3d m = 0.5 * (corners[i] + corners[(i + 1) % 4]);
        const QPoint at = elements_view_at(scene, image, Vec3f(float(m[0]), float(m[1]), float(m[2])));
        EXPECT_GT(elements_view_count(image, at, white), 3) << "wall edge " << i << " at " << at.x() << "," << at.y();
    }
    // No side is placed yet: the sides are outlined whole in the arrows' colour, the front's
    // edges too, which each side shares.
    const auto marked = [](const QColor& c) { return c.red() > c.blue() + 60 && c.red() > 150; };
    std::vector<OpenMesh::VertexHandle> front;
    ASSERT_TRUE(door.get_region_boundary(ModelingElementBase::kFront, front));
    Polygon3D outline;
    door.get_region_polygon(front, outline);
    ASSERT_EQ(outline.size(), 4u);
    const auto frontEdge = [&](std::size_t i) {
        return elements_view_at(scene, image, 0.5f * (outline.points[i] + outline.points[(i + 1) % 4]));
    };
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_GT(elements_view_count(image, frontEdge(i), marked), 3) << "front edge " << i;
    // Every side placed: the box's outline is blue.
    for (int r : {0, 1, 2, 3, 5}) door.mesh().m_regionStates[std::size_t(r)].kind = ElementRegionState::kAttached;
    scene.tool = &tool;
    scene.viewer->slotUpdatePickerRenderObjects();
    scene.observer->invalidatePose();
    const QImage placed = scene.grab();
    EXPECT_TRUE(placed.save(QString(XOL_TEST_OUTPUT_DIR) + "/elements_overlay_door_placed.png"));
    scene.tool = nullptr;
    for (std::size_t i = 0; i < 4; ++i) {
        const QPoint at = elements_view_at(scene, placed, 0.5f * (outline.points[i] + outline.points[(i + 1) % 4]));
        EXPECT_GT(elements_view_count(placed, at, blue), 3) << "front edge " << i << " at " << at.x() << "," << at.y();
        EXPECT_EQ(elements_view_count(placed, at, marked), 0) << "front edge " << i;
    }
    // The leaf swings, green, somewhere along the first symbol polygon.
    std::vector<Polygon3D> symbols;
    door.getSymbolPolygons(symbols);
    ASSERT_FALSE(symbols.empty());
    int greenPixels = 0;
    for (const Vec3f& p : symbols.front().points)
        greenPixels += elements_view_count(image, elements_view_at(scene, image, p), green);
    EXPECT_GT(greenPixels, 3);
    interactionSettings().remove("RegionPicker.radius");
}
