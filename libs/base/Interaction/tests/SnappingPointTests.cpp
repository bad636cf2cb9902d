// Snapping points collected from surface elements, scene points and measurements.
#include "Interaction/SnappingPoint.h"

#include "Data/Measurements.h"
#include "Data/ScenePoint.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Interaction/testing/NoDrawableSets.h"

#include <gtest/gtest.h>

using namespace Xol;

namespace {

// Scene points, elements and measurements without a viewer.
class SnappingPointCollect : public testing::Test
{
protected:
    // Lives as long as the fixture, so it is in place before a test body creates its maps and goes
    // only after the body's locals are destroyed.
    InteractionTest::NoDrawableSets m_noSets;
};

// Three collectors append to one list, and the checks address entries by index: 0 is preset, 1 to
// 3 are the boundary vertices, 4 is the scene point and 5 to 10 are measurement ends. Changing the
// order of the collector calls shifts these indices.
TEST_F(SnappingPointCollect, CollectorsAppendInOrderWithKindsAndEnds)
{
    SurfaceElementMap elements;
    std::shared_ptr<SurfaceElement> e;
    elements.create_element(e);
    e->boundaries.emplace_back(std::vector<ConstraintVertex>{ConstraintVertex(Vec3d(0, 0, 0)),
                                                             ConstraintVertex(Vec3d(1, 0, 0)),
                                                             ConstraintVertex(Vec3d(1, 1, 0))});
    ScenePointPtrMap points;
    ScenePointPtr p;
    points.create_point(p);
    p->vertex.position = Vec3d(5, 5, 5);
    // Set so that the empty label list checked on the snapped vertex shows that the label was
    // dropped, not that it was missing.
    p->vertex.label_hashes = {"h"};
    p->set_selected(true);

    MeasurementMap measurements;
    std::shared_ptr<MeasurementAngle> angle;
    // The angle stays as created and adds no snapping point: the six measurement entries are two
    // each from the plane, line and point pair below.
    measurements.create_angle(angle);
    std::shared_ptr<MeasurementPointPlane> plane;
    measurements.create_point_plane(plane);
    // This is the plane z = 1. The point (2, 3, 4) lies 3 above it, so its foot is (2, 3, 1).
    plane->plane = Plane(Vec3d(0, 0, 1), Vec3d(0, 0, 1));
    plane->point = Vec3d(2, 3, 4);
    std::shared_ptr<MeasurementPointLine> line;
    measurements.create_point_line(line);
    // The direction has length 2 on purpose of the arithmetic: the foot of (3, 4, 0) is 6 / 4 =
    // 1.5 times (2, 0, 0), which is (3, 0, 0). Without dividing by the squared length the foot
    // would be wrong.
    line->line_direction = Vec3d(2, 0, 0);
    line->point = Vec3d(3, 4, 0);
    std::shared_ptr<MeasurementPointPoint> pp;
    measurements.create_point_point(pp);
    pp->point_1 = Vec3d(1, 1, 1);
    pp->point_2 = Vec3d(2, 2, 2);

    SnappingPointList list;
    list.push_back(std::make_shared<SnappingPoint>(Vec3f(9, 9, 9), 0, 0));  // never cleared
    collect_surface_element_snapping_points(list, elements);
    collect_scene_point_snapping_points(list, points);
    collect_measurement_snapping_points(list, measurements);
    // Must be an ASSERT, because the code below indexes the list up to entry 10.
    ASSERT_EQ(list.size(), 1u + 3u + 1u + 6u);
    auto* v2 = dynamic_cast<SurfaceElementSnappingPoint*>(list[3].get());
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2->kind, 2);
    // Written as a number instead of e->id, so the test also pins the id that a new map gives its
    // first element.
    EXPECT_EQ(v2->id, 0x10000);
    EXPECT_EQ(v2->vertex, 2);
    EXPECT_EQ(v2->position, Vec3f(1, 1, 0));
    EXPECT_EQ(list[4]->kind, 5);
    // In the order plane, line, point pair. End 0 is the measured point or first point, end 1 its
    // foot or the second point.
    const std::vector<std::pair<Vec3f, int>> ends = {{Vec3f(2, 3, 4), 0}, {Vec3f(2, 3, 1), 1}, {Vec3f(3, 4, 0), 0},
                                                     {Vec3f(3, 0, 0), 1}, {Vec3f(1, 1, 1), 0}, {Vec3f(2, 2, 2), 1}};
    for (size_t i = 0; i < ends.size(); ++i) {
        auto* m = dynamic_cast<MeasurementSnappingPoint*>(list[5 + i].get());
        ASSERT_NE(m, nullptr) << i;
        EXPECT_EQ(m->kind, 9);
        EXPECT_EQ(m->position, ends[i].first) << i;
        EXPECT_EQ(m->end, ends[i].second) << i;
    }

    // A scene point snaps to its vertex without labels; a removed one to the stored position.
    const ConstraintVertex snapped = list[4]->to_vertex();
    EXPECT_EQ(snapped.position, Vec3d(5, 5, 5));
    EXPECT_TRUE(snapped.label_hashes.empty());
    // The snapping point looks its vertex up at the time of the call, so the move shows without
    // collecting again.
    p->vertex.position = Vec3d(6, 6, 6);
    EXPECT_EQ(list[4]->to_vertex().position, Vec3d(6, 6, 6));
    // With the id gone the lookup fails and the position from collection time, (5, 5, 5), comes
    // back, not the later (6, 6, 6).
    points.remove_point(p->id);
    EXPECT_EQ(list[4]->to_vertex().position, Vec3d(5, 5, 5));
}

TEST_F(SnappingPointCollect, ConstraintVertexPerKind)
{
    SurfaceElementMap elements;
    std::shared_ptr<SurfaceElement> e;
    elements.create_element(e);
    // 0.1 has no exact float value, so the equality check on the position holds only if the stored
    // double is returned.
    ConstraintVertex corner(Vec3d(1.25, 2.5, 0.1));
    // Normals and points pair up by index as the planes z = 0.1, x = 1.25 and y = 2.5, which meet
    // in the corner.
    corner.constraint_normals = {Vec3d(0, 0, 1), Vec3d(1, 0, 0), Vec3d(0, 1, 0)};
    corner.constraint_points = {Vec3d(0, 0, 0.1), Vec3d(1.25, 0, 0), Vec3d(0, 2.5, 0)};
    corner.label_hashes = {"h"};
    corner.properties.set_double("w", 2.0);
    // The corner is vertex 1 of boundary 0, the indices used by the successful lookup.
    e->boundaries.emplace_back(std::vector<ConstraintVertex>{ConstraintVertex(Vec3d(0, 0, 0)), corner});

    // The boundary vertex record replaces everything.
    const ConstraintVertex snapped = SurfaceElementSnappingPoint(Vec3f(9, 9, 9), e->id, 0, 1, &elements).toConstraintVertex();
    // The (9, 9, 9) passed to the constructor must not appear when the lookup succeeds.
    EXPECT_EQ(snapped.position, corner.position);
    EXPECT_EQ(snapped.constraint_normals, corner.constraint_normals);
    EXPECT_EQ(snapped.constraint_points, corner.constraint_points);
    EXPECT_EQ(snapped.label_hashes, corner.label_hashes);
    double w = 0.0;
    EXPECT_TRUE(snapped.properties.get_double("w", w));
    // Failed lookups give the plain position.
    for (const SurfaceElementSnappingPoint& missing :
         {SurfaceElementSnappingPoint(Vec3f(9, 9, 9), e->id, 0, -1, &elements),
          SurfaceElementSnappingPoint(Vec3f(9, 9, 9), e->id, 0, 2, &elements),
          SurfaceElementSnappingPoint(Vec3f(9, 9, 9), e->id, 1, 0, &elements),
          SurfaceElementSnappingPoint(Vec3f(9, 9, 9), e->id + 1, 0, 0, &elements),
          SurfaceElementSnappingPoint(Vec3f(9, 9, 9), e->id, 0, 1, nullptr)}) {
        // The five cases fail in turn on a negative vertex, a vertex past the two present, a
        // boundary past the only one, an unknown element id and a null map.
        const ConstraintVertex plain = missing.toConstraintVertex();
        EXPECT_EQ(plain.position, Vec3d(9, 9, 9));
        EXPECT_TRUE(plain.constraint_points.empty());
        EXPECT_TRUE(plain.label_hashes.empty());
    }

    // A scene point gives its stored double position and constraints, without labels.
    ScenePointPtrMap points;
    ScenePointPtr p;
    points.create_point(p);
    p->vertex = corner;
    // None of these three values is exact in float, which lets the checks tell the stored double
    // position from the float one given to the snapping point.
    p->vertex.position = Vec3d(0.1, 0.2, 0.3);
    const ScenePointSnappingPoint withMap(Vec3f(0.1f, 0.2f, 0.3f), p->id, &points);
    const ConstraintVertex scene = withMap.toConstraintVertex();
    EXPECT_EQ(scene.position, Vec3d(0.1, 0.2, 0.3));
    EXPECT_EQ(scene.constraint_normals.size(), 3u);
    EXPECT_TRUE(scene.label_hashes.empty());
    // Constraints are carried over from a scene point, but its properties are not, unlike for a
    // boundary vertex.
    EXPECT_FALSE(scene.properties.contains("w"));
    const ConstraintVertex without = ScenePointSnappingPoint(Vec3f(0.1f, 0.2f, 0.3f), p->id, nullptr).toConstraintVertex();
    // Widening a float to double is exact, so the fallback position can be compared for equality.
    EXPECT_EQ(without.position, Vec3d(double(0.1f), double(0.2f), double(0.3f)));
    // Guards the test itself: if both positions were equal, the check with the map would prove
    // nothing.
    EXPECT_NE(without.position, Vec3d(0.1, 0.2, 0.3));
    EXPECT_TRUE(without.constraint_normals.empty());
    EXPECT_EQ(MeasurementSnappingPoint(Vec3f(1, 2, 3), 0, 1, nullptr).toConstraintVertex().position, Vec3d(1, 2, 3));
}

}  // namespace
