// Room values of the 3-D floor model on box-room fixtures: floor height, sections, window area
// and ceiling height, and the ray-triangle test they use.

#include "FloorModel3DFixture.h"
#include "FloorPlans/AreaSection.h"
#include "FloorPlans/RoomSection.h"
#include "Geometry/Plane.h"
#include "Utils/Logger.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <string>
#include <vector>

namespace Xol {
namespace {

using FloorModel3DTest::Builder;
using FloorModel3DTest::Options;

PlaneFrame fm3v_plane(double z)
{
    PlaneFrame frame;
    frame.set_frame_from_axes(Vec3d(0, 0, z), Vec3d(1, 0, 0), Vec3d(0, 1, 0), false);
    return frame;
}

// Collects the log's warnings while alive.
struct Fm3vWarnings {
    std::vector<std::string> lines;
    int id = 0;
    Fm3vWarnings()
    {
        id = Logging::add_callback([this](const Logging::Message& m) {
            if (m.level <= -1)
                lines.push_back(m.text);
        },
                                   0);
    }
    ~Fm3vWarnings() { Logging::remove_callback(id); }
};

std::shared_ptr<SurfaceElement> fm3v_element(const std::vector<Vec3d>& points)
{
    auto e = std::make_shared<SurfaceElement>(0x20000);
    std::vector<ConstraintVertex> vs;
    for (const auto& p : points) vs.push_back(ConstraintVertex(p));
    e->boundaries.push_back(SurfaceBoundary(vs));
    return e;
}

TEST(FloorModel3DRoomValues, FloorHeightMeanAndTiltWarning)
{
    FloorModel3D model(nullptr);
    const PlaneFrame base = fm3v_plane(0.0);
    struct Case {
        const char* name;
        double tiltDegrees;
        bool warns;
    };
    const Case cases[] = {{"flat", 0.0, false}, {"6 degrees", 6.0, false}, {"8 degrees", 8.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A 2 x 2 square at height 0.3 tilted about the x axis through its centre.
        const double s = std::sin(c.tiltDegrees * M_PI / 180.0), co = std::cos(c.tiltDegrees * M_PI / 180.0);
        FPAreaRoom area;
        area.element = fm3v_element({{-1, -co, 0.3 - s}, {1, -co, 0.3 - s}, {1, co, 0.3 + s}, {-1, co, 0.3 + s}});
        Fm3vWarnings warnings;
        ::testing::internal::CaptureStdout();
        const double h = model.floor_height(base, area);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NEAR(h, 0.3, 1e-12);
        EXPECT_EQ(out.rfind("Floor height: 0.3 (stdandard deviation: ", 0), 0u) << out;
        EXPECT_EQ(warnings.lines.size(), c.warns ? 1u : 0u);
        if (c.warns)
            EXPECT_EQ(warnings.lines[0].rfind("Tilted base polygon detected: 8", 0), 0u) << warnings.lines[0];
    }
    // One point: its height, deviation 0; no element: 0.
    FPAreaRoom single;
    single.element = fm3v_element({{5, 5, 1.25}});
    ::testing::internal::CaptureStdout();
    Fm3vWarnings quiet;
    EXPECT_DOUBLE_EQ(model.floor_height(fm3v_plane(0.25), single), 1.0);
    FPAreaRoom none;
    EXPECT_EQ(model.floor_height(base, none), 0.0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Floor height: 1 (stdandard deviation: 0)\n"), std::string::npos) << out;
}

struct Fm3vSection {
    bool ok = false;
    AreaSection section;
    std::string out;
    std::string err;
};

Fm3vSection fm3v_cut(FPAreaRoom& room, const SurfaceElement& floor, double z)
{
    Fm3vSection r;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    r.ok = room.intersection_area_room_mesh(fm3v_plane(z), floor, r.section);
    r.err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    r.out = ::testing::internal::GetCapturedStdout();
    return r;
}

// Boundary halfedges of the section's area mesh with their edge information; edges on the line
// x = skipX are not checked for a normal across them.
void fm3v_check_boundary(const AreaSection& s, int& outer, int& holes, double skipX = 1e9)
{
    outer = holes = 0;
    const TriMeshd& m = s.areaMesh;
    for (auto h : m.halfedges()) {
        if (!m.is_boundary(h))
            continue;
        const auto& info = m.property(s.boundaryInfo, h);
        const Vec3d a = m.point(m.from_vertex_handle(h)), b = m.point(m.to_vertex_handle(h));
        // The normal is the horizontal unit normal of the wall the edge lies on: across the edge.
        EXPECT_NEAR(info.normal.norm(), 1.0, 1e-9);
        EXPECT_NEAR(info.normal[2], 0.0, 1e-9);
        if (std::abs(a[0] - skipX) > 1e-3 || std::abs(b[0] - skipX) > 1e-3)
            EXPECT_NEAR(OpenMesh::dot(info.normal, (b - a).normalized()), 0.0, 1e-6);
        if (info.kind == SectionBoundaryInfo::Outer)
            ++outer;
        else if (info.kind == SectionBoundaryInfo::Hole)
            ++holes;
        else
            ADD_FAILURE() << "edge without information";
    }
}

TEST(FloorModel3DRoomValues, SectionsOfTheBoxRoom)
{
    Builder b;
    auto r = fm3v_cut(*b.room, *b.floor, 1.0);
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_NEAR(r.section.area, 12.0, 1e-9);
    EXPECT_NE(r.out.find("intersection_area_room_mesh: \n0 (1) "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nintersect_area ok: 12\n"), std::string::npos) << r.out;
    int outer = 0, holes = 0;
    fm3v_check_boundary(r.section, outer, holes);
    EXPECT_EQ(holes, 0);
    // The simplified loop keeps the four corners.
    EXPECT_EQ(outer, 4);
    for (auto v : r.section.areaMesh.vertices()) EXPECT_NEAR(r.section.areaMesh.point(v)[2], 1.0, 1e-12);
    for (auto h : r.section.areaMesh.halfedges())
        if (r.section.areaMesh.is_boundary(h)) {
            const auto& m = r.section.areaMesh;
            const Vec3d mid = 0.5 * (m.point(m.from_vertex_handle(h)) + m.point(m.to_vertex_handle(h)));
            // The walls of the room's volume face outward.
            const Vec3d inward = -m.property(r.section.boundaryInfo, h).normal;
            EXPECT_LT(std::abs(mid[0] + 0.5 * inward[0] * 4 - 2) + std::abs(mid[1] + 0.5 * inward[1] * 3 - 1.5), 1e-9);
        }
    // The projected mesh lies in the plane's 2-D frame.
    EXPECT_EQ(r.section.projectedMesh.n_vertices(), r.section.areaMesh.n_vertices());
    for (auto v : r.section.projectedMesh.vertices()) EXPECT_EQ(r.section.projectedMesh.point(v)[2], 0.0);

    // Above the room: no loop in the plane.
    r = fm3v_cut(*b.room, *b.floor, 3.0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "intersection_area_room_mesh: no polygons\n");
    EXPECT_EQ(r.section.area, 0.0);
}

TEST(FloorModel3DRoomValues, SectionWithAPillarHasAHole)
{
    Builder b(Options{true, false, false, 0.0});
    const auto r = fm3v_cut(*b.room, *b.floor, 1.0);
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_NEAR(r.section.area, 11.0, 1e-9);
    EXPECT_NE(r.out.find("0 (2) "), std::string::npos) << r.out;
    int outer = 0, holes = 0;
    fm3v_check_boundary(r.section, outer, holes);
    EXPECT_EQ(outer, 4);
    EXPECT_EQ(holes, 4);
}

TEST(FloorModel3DRoomValues, SectionClippedToTheFloorOutline)
{
    // A floor element 3 m long inside the 4 m room: the cut is clipped at x = 3.02.
    Builder b;
    const auto floor = fm3v_element({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}});
    const auto r = fm3v_cut(*b.room, *floor, 1.0);
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_NEAR(r.section.area, 3.02 * 3.0, 1e-3);
    EXPECT_NE(r.out.find("Removed outside points: "), std::string::npos) << r.out;
    // The crossings of the outline with the walls were inserted, the two corners beyond it
    // removed.
    EXPECT_NE(r.out.find("Removed outside points: 6 -> 4\n"), std::string::npos) << r.out;
    int outer = 0, holes = 0;
    fm3v_check_boundary(r.section, outer, holes, 3.02);
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(outer, 4);
    // The edge along the clip starts at a crossing point, which keeps the normal of the wall it
    // was inserted on.
    const auto& m = r.section.areaMesh;
    int clipEdges = 0;
    for (auto h : m.halfedges())
        if (m.is_boundary(h) && std::abs(m.point(m.from_vertex_handle(h))[0] - 3.02) < 1e-3 &&
            std::abs(m.point(m.to_vertex_handle(h))[0] - 3.02) < 1e-3) {
            ++clipEdges;
            EXPECT_NEAR(std::abs(m.property(r.section.boundaryInfo, h).normal[1]), 1.0, 1e-9);
        }
    EXPECT_EQ(clipEdges, 1);
}

TEST(FloorModel3DRoomValues, SimplifyRemovesNearAndCollinearPoints)
{
    struct Case {
        const char* name;
        std::vector<Vec2f> points;
        size_t left;
    };
    const Case cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 4},
        {"collinear middle", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}, 4},
        {"nearly collinear", {{0, 0}, {0.5f, 0.00004f}, {1, 0}, {1, 1}, {0, 1}}, 4},
        {"bend kept", {{0, 0}, {0.5f, 0.001f}, {1, 0}, {1, 1}, {0, 1}}, 5},
        {"near duplicate", {{0, 0}, {1, 0}, {1.0005f, 0.0005f}, {1, 1}, {0, 1}}, 4},
        {"single point", {{2, 2}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SectionPolygon polygon;
        for (size_t i = 0; i < c.points.size(); ++i) polygon.append(c.points[i], Vec3d(double(i), 0, 0));
        polygon.simplify(1e-6, 2.0 * std::atan(0.0001));
        EXPECT_EQ(polygon.size(), c.left);
        EXPECT_EQ(polygon.polygon.size(), polygon.normals.size());
    }
    // Normals stay with their points.
    SectionPolygon polygon;
    const std::vector<Vec2f> pts{{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (size_t i = 0; i < pts.size(); ++i) polygon.append(pts[i], Vec3d(double(i), 0, 0));
    polygon.simplify(1e-6, 2.0 * std::atan(0.0001));
    ASSERT_EQ(polygon.size(), 4u);
    EXPECT_EQ(polygon.normals[1][0], 2.0);
    EXPECT_EQ(polygon.polygon.points[1], Vec2f(1, 0));
}

TEST(FloorModel3DRoomValues, WindowAreaCountsEachBackFaceOnce)
{
    Builder b(Options{false, true, true, 0.0});
    ::testing::internal::CaptureStdout();
    EXPECT_NEAR(b.model->window_area(*b.room), 0.25, 1e-12);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "compute window area: 0.25 #faces: 2\n");
}

struct Fm3vSingleThread {
    int before = omp_get_max_threads();
    Fm3vSingleThread() { omp_set_num_threads(1); }
    ~Fm3vSingleThread() { omp_set_num_threads(before); }
};

struct Fm3vCeiling {
    bool ok = false;
    double height = -1;
    std::string out;
    std::string err;
};

Fm3vCeiling fm3v_ceiling(const FloorModel3D& model, const FPAreaRoom& room)
{
    Fm3vCeiling r;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    r.ok = model.ceiling_height(fm3v_plane(0.0), room, r.height);
    r.err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    r.out = ::testing::internal::GetCapturedStdout();
    return r;
}

TEST(FloorModel3DRoomValues, CeilingHeight)
{
    // The floor samples come from remeshing 12 m2 at 0.05: about 6,000 vertices, whose cheap
    // per-vertex passes gain nothing from a thread team (and wait long for one on a busy
    // machine). The result does not depend on the number of threads.
    Fm3vSingleThread oneThread;
    {
        // The door's top at 2.0 is a downward face over the floor's edge: door and window faces
        // never count as ceiling. A downward face below the floor (a negative ray parameter, 0.3
        // below) is no ceiling either. Either mistake would give a lower height.
        Builder b(Options{false, true, true, 0.0});
        auto& sub = b.room->sub_model.mesh();
        const auto p = sub.add_vertex({1, 1, -0.3}), q = sub.add_vertex({2, 1, -0.3}), s = sub.add_vertex({1, 2, -0.3});
        sub.add_face(p, s, q);
        const auto r = fm3v_ceiling(*b.model, *b.room);
        ASSERT_TRUE(r.ok) << r.err;
        EXPECT_NEAR(r.height, 2.5, 1e-9);
        EXPECT_NE(r.out.find("Ceiling slope: 0\n"), std::string::npos);
        EXPECT_EQ(r.out.find("Detected sloping roof"), std::string::npos);
    }
    {
        Builder b(Options{false, false, false, 10.0});
        const auto r = fm3v_ceiling(*b.model, *b.room);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.height, -1);
        EXPECT_NE(r.out.find("Detected sloping roof: 170"), std::string::npos) << r.out;
    }
    {
        Builder b;
        auto& sub = b.room->sub_model.mesh();
        OpenMesh::FPropHandleT<unsigned char> flags;
        ASSERT_TRUE(sub.get_property_handle(flags, FloorModel3D::kFaceFlagsProperty));
        sub.remove_property(flags);
        const auto r = fm3v_ceiling(*b.model, *b.room);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.err, "ceiling_height: expecting FaceHandleFlags property\n");
    }
    {
        // No ceiling above the floor: no height.
        Builder b;
        b.room->element = fm3v_element({{10, 10, 0}, {11, 10, 0}, {11, 11, 0}});
        b.room->element->triangulate();
        const auto r = fm3v_ceiling(*b.model, *b.room);
        EXPECT_FALSE(r.ok);
    }
}

TEST(FloorModel3DRoomValues, RayTriangleTolerances)
{
    const Vec3d a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), up(0, 0, 1);
    const double e21 = std::ldexp(1.0, -21), e20 = std::ldexp(1.0, -20);
    struct Case {
        const char* name;
        Vec3d origin;
        Vec3d direction;
        bool hit;
        double t;
    };
    const Case cases[] = {
        {"inside", {0.25, 0.25, -2}, up, true, 2.0},
        {"behind the origin", {0.25, 0.25, 3}, up, true, -3.0},
        {"on a corner", {0, 0, -1}, up, true, 1.0},
        {"just outside u within tolerance", {-0.5 * e21, 0.5, -1}, up, true, 1.0},
        {"outside u", {-2 * e21, 0.5, -1}, up, false, 0},
        {"diagonal within tolerance", {0.5 + 0.4 * e20, 0.5 + 0.4 * e20, -1}, up, true, 1.0},
        {"beyond the diagonal", {0.5 + e20, 0.5 + e20, -1}, up, false, 0},
        {"parallel", {0.25, 0.25, 1}, {1, 0, 0}, false, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        double t = 99, u = 99, v = 99;
        EXPECT_EQ(intersect_ray_triangle(k.origin, k.direction, a, b, c, t, u, v), k.hit);
        if (k.hit)
            EXPECT_NEAR(t, k.t, 1e-12);
    }
}

}  // namespace
}  // namespace Xol
