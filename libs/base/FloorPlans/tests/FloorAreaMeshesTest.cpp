/*
 * Builds small plans with FloorModel2DBuilder and checks how FloorModel2D fills gaps with faces,
 * walks element outlines and orders door corners, and how area records turn their sections and
 * properties into contours and sizes. Faces belong to an element through the int face property
 * "ArchitecturalInfoId", so several tests rewrite that property and then ask the model for
 * outlines of the new grouping. The helpers find vertices by position and compare outlines by area
 * and point set, which keeps the checks independent of where a loop starts. Expected failures are
 * read from captured stderr or from a logging callback, together with the state left in the output
 * argument.
 */
#include "FloorPlans/FloorModel2DBuilder.h"

#include "Geometry/Polygon2D.h"
#include "Utils/Logger.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace Xol {
namespace {

using OpenMesh::FaceHandle;
using OpenMesh::HalfedgeHandle;
using OpenMesh::VertexHandle;

// Shoelace sum, so the sign follows the direction of the outline: counter-clockwise is positive.
// The rectangle (0,0), (4,0), (4,3), (0,3) adds 0 + 12 + 12 + 0 = 24 and returns 12. An empty
// polygon returns 0. Callers take the absolute value when direction does not matter to them.
double area_meshes_polygon_area(const Polygon2D& polygon)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2f& a = polygon.points[i];
        // The modulo joins the last point back to the first, so the outline need not repeat its
        // first point.
        const Vec2f& b = polygon.points[(i + 1) % polygon.size()];
        // The casts make both products run in double; the Vec2f coordinates would otherwise
        // multiply in float and lose digits before the subtraction.
        twice += double(a[0]) * b[1] - double(b[0]) * a[1];
    }
    return 0.5 * twice;
}

// Linear search on x and y alone, z being ignored. It returns the first match, or -1 when no
// vertex lies within 1e-9 on both axes, so a mistyped coordinate shows up as an invalid index in
// the caller.
int area_meshes_vertex_at(const TriMeshd& mesh, double x, double y)
{
    for (auto vh : mesh.vertices())
        if (std::abs(mesh.point(vh)[0] - x) < 1e-9 && std::abs(mesh.point(vh)[1] - y) < 1e-9)
            return vh.idx();
    return -1;
}

// Moves the faces of one element to another by rewriting their face property; the geometry stays
// as it is. The function has to return void because ASSERT_TRUE expands to a plain return, which
// leaves this helper but not the test that called it.
void area_meshes_set_element(FloorModel2D& model, int from, int to)
{
    OpenMesh::FPropHandleT<int> h;
    ASSERT_TRUE(model.mesh().get_property_handle(h, "ArchitecturalInfoId"));
    for (auto fh : model.mesh().faces())
        if (model.mesh().property(h, fh) == from)
            model.mesh().property(h, fh) = to;
}

// A 3 x 3 grid of unit cells; the eight outer cells form element 0 (a ring), the centre
// element 4.
std::shared_ptr<FloorModel2D> area_meshes_ring_model()
{
    // Elements are numbered in the order they are added, so cell (x, y) gets 3 * y + x: the centre
    // (1, 1) is 4 and the last cell (2, 2) is 8. Swapping the two loops would keep 4 in the
    // middle, but adding anything before them would not.
    FloorModel2DBuilder builder;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            builder.add_stairs(x, y, x + 1, y + 1);
    auto model = builder.build();
    // Element 0 already has its number, so relabelling starts at 1; skipping 4 is what leaves the
    // hole in the ring.
    for (int e = 1; e < 9; ++e)
        if (e != 4)
            area_meshes_set_element(*model, e, 0);
    return model;
}

// Reduces an outline to its corners in tenths of a unit, so (2, 1) becomes (20, 10). Rounding
// hides float noise, and the set drops order, starting point and repeats; use it together with the
// area check, which does notice a wrong order.
std::set<std::pair<int, int>> area_meshes_polygon_points(const Polygon2D& polygon)
{
    std::set<std::pair<int, int>> points;
    for (const Vec2f& p : polygon.points)
        points.emplace(int(std::lround(p[0] * 10)), int(std::lround(p[1] * 10)));
    return points;
}

// The two rooms leave a free unit square between x = 1 and x = 2. Filling it has to reuse the four
// existing corner vertices, so that the new faces share edges with the rooms.
TEST(FloorAreaMeshes, TriangulateBoundaryFillsAQuadrilateralWithTwoFacesOfNoElement)
{
    FloorModel2DBuilder builder;
    builder.add_room(0, 0, 1, 1);
    builder.add_room(2, 0, 3, 1);
    auto model = builder.build();
    TriMeshd& mesh = model->mesh();
    // Counter-clockwise around the gap, matching the orientation that the normal check below
    // expects of the new faces.
    const std::vector<int> boundary{area_meshes_vertex_at(mesh, 1, 0), area_meshes_vertex_at(mesh, 2, 0),
                                    area_meshes_vertex_at(mesh, 2, 1), area_meshes_vertex_at(mesh, 1, 1)};
    const std::size_t facesBefore = mesh.n_faces(), verticesBefore = mesh.n_vertices();
    // The leftover 99 shows that the output list is replaced, not appended to: with appending, the
    // size would be 3.
    std::vector<int> faces{99};
    model->triangulate_boundary(boundary, faces);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(mesh.n_faces(), facesBefore + 2);
    EXPECT_EQ(mesh.n_vertices(), verticesBefore);

    OpenMesh::FPropHandleT<int> hInfo;
    OpenMesh::FPropHandleT<LayerId> hLayer;
    ASSERT_TRUE(mesh.get_property_handle(hInfo, "ArchitecturalInfoId"));
    ASSERT_TRUE(mesh.get_property_handle(hLayer, "LayerId"));
    for (int f : faces) {
        EXPECT_EQ(mesh.property(hInfo, FaceHandle(f)), -1);
        EXPECT_EQ(mesh.property(hLayer, FaceHandle(f)), LayerId{});
        // The new faces keep the model's orientation.
        EXPECT_GT(mesh.calc_face_normal(FaceHandle(f))[2], 0.0);
        // Until here the new faces belong to no element. Giving both the otherwise unused number 7
        // lets area_polygons gather them as one outline, in which their shared diagonal must not
        // appear.
        mesh.property(hInfo, FaceHandle(f)) = 7;
    }
    // Compared by area and outline: the new element covers the gap exactly.
    std::vector<Polygon2D> polygons;
    ASSERT_TRUE(model->area_polygons(7, polygons));
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_NEAR(std::abs(area_meshes_polygon_area(polygons[0])), 1.0, 1e-6);
    EXPECT_EQ(area_meshes_polygon_points(polygons[0]),
              (std::set<std::pair<int, int>>{{10, 0}, {20, 0}, {20, 10}, {10, 10}}));
}

// Two different failures: a self-crossing outline stops the call before any face is added, while a
// face the mesh cannot take is dropped and the remaining ones are kept.
TEST(FloorAreaMeshes, TriangulateBoundaryRefusesCrossingEdgesAndSkipsRefusedFaces)
{
    FloorModel2DBuilder builder;
    builder.add_room(0, 0, 1, 1);
    auto model = builder.build();
    TriMeshd& mesh = model->mesh();
    const int a = area_meshes_vertex_at(mesh, 0, 0), b = area_meshes_vertex_at(mesh, 1, 0);
    const int c = area_meshes_vertex_at(mesh, 1, 1), d = area_meshes_vertex_at(mesh, 0, 1);
    // These two vertices start without faces; with b and c they span the free square to the right
    // of the room.
    const int e = mesh.add_vertex(Vec3d(2, 0, 0)).idx();
    const int f = mesh.add_vertex(Vec3d(2, 1, 0)).idx();
    const std::size_t facesBefore = mesh.n_faces();

    // A bow tie fails the preparation.
    std::vector<int> faces;
    ::testing::internal::CaptureStderr();
    // In this order the edges (1,0)-(2,1) and (2,0)-(1,1) cross at (1.5, 0.5).
    model->triangulate_boundary({b, f, e, c}, faces);
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("triangulate_boundary: consistency check failed"),
              std::string::npos);
    EXPECT_TRUE(faces.empty());
    EXPECT_EQ(mesh.n_faces(), facesBefore);

    // Over the room's triangle a, b, c and the free square b, e, f, c: faces on the room's
    // existing halfedges are refused and reported, the others are added.
    ::testing::internal::CaptureStderr();
    model->triangulate_boundary({b, e, f, c, a}, faces);
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_NE(err.find("FloorModel2D::triangulate_boundary failded"), std::string::npos);
    EXPECT_EQ(err.find("complex"), std::string::npos) << "the mesh library's own messages are muted";
    ASSERT_FALSE(faces.empty());
    // Five corners triangulate into 5 - 2 = 3 triangles, so fewer than three means that at least
    // one was refused.
    EXPECT_LT(faces.size(), 3u);
    EXPECT_EQ(mesh.n_faces(), facesBefore + faces.size());
    (void)d;
}

// The ring has two boundary loops, one around the grid and one around the centre cell. The
// returned halfedges are those on the far side of the boundary, with the element's own faces on
// their opposites.
TEST(FloorAreaMeshes, BoundaryHalfedgesOfAnElementWithAHoleComeOuterFirst)
{
    auto model = area_meshes_ring_model();
    const TriMeshd& mesh = model->mesh();
    std::vector<std::vector<int>> loops;
    ASSERT_TRUE(model->area_boundary_halfedges(0, loops));
    ASSERT_EQ(loops.size(), 2u);
    OpenMesh::FPropHandleT<int> hInfo;
    ASSERT_TRUE(mesh.get_property_handle(hInfo, "ArchitecturalInfoId"));
    // A halfedge on the rim of the mesh has no face, and reading the property with an invalid
    // handle is not allowed, hence the -1. The outer loop therefore yields -1 and the hole loop
    // yields 4, both different from 0.
    const auto element_of = [&](HalfedgeHandle hh) {
        const FaceHandle fh = mesh.face_handle(hh);
        return fh.is_valid() ? mesh.property(hInfo, fh) : -1;
    };
    for (const auto& loop : loops)
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const HalfedgeHandle hh(loop[i]);
            EXPECT_NE(element_of(hh), 0);
            EXPECT_EQ(element_of(mesh.opposite_halfedge_handle(hh)), 0);
            // Consecutive halfedges join.
            EXPECT_EQ(mesh.to_vertex_handle(hh), mesh.from_vertex_handle(HalfedgeHandle(loop[(i + 1) % loop.size()])));
        }
    std::vector<Polygon2D> polygons;
    ASSERT_TRUE(model->area_polygons(0, polygons));
    ASSERT_EQ(polygons.size(), 2u);
    // The outer polygon measures the full 3 x 3 square, hole included; the hole is a polygon of
    // its own with area 1. The ring's net area of 8 would be the difference.
    EXPECT_NEAR(std::abs(area_meshes_polygon_area(polygons[0])), 9.0, 1e-6);
    EXPECT_NEAR(std::abs(area_meshes_polygon_area(polygons[1])), 1.0, 1e-6);
    EXPECT_EQ(polygons[0].size(), 12u);  // every grid vertex on the outline
    EXPECT_EQ(polygons[1].size(), 4u);

    // A loop starts at the first halfedge whose opposite is tagged.
    model->mesh().request_halfedge_status();
    // Index 5 lies in the middle of the 12 outer halfedges, so a loop that ignored the tag would
    // start elsewhere.
    const HalfedgeHandle pick(loops[0][5]);
    // The tag goes on the opposite halfedge, the one inside the element, because that is the side
    // the loop start is looked up on.
    model->mesh().status(model->mesh().opposite_halfedge_handle(pick)).set_tagged(true);
    std::vector<std::vector<int>> rotated;
    ASSERT_TRUE(model->area_boundary_halfedges(0, rotated));
    EXPECT_EQ(rotated[0].front(), pick.idx());
    // Sets are compared because the tag may change where the loop starts but not which halfedges
    // belong to it.
    EXPECT_EQ(std::set<int>(rotated[0].begin(), rotated[0].end()), std::set<int>(loops[0].begin(), loops[0].end()));
}

// The ring model uses only elements 0 and 4, so 42 matches no face. Both output lists are filled
// beforehand to show that a failed call leaves them empty, not with old content.
TEST(FloorAreaMeshes, BoundaryOfAnElementWithoutFacesFails)
{
    auto model = area_meshes_ring_model();
    std::vector<std::vector<int>> loops{{1}};
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(model->area_boundary_halfedges(42, loops));
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("Unable to get polygon(s)"), std::string::npos);
    EXPECT_TRUE(loops.empty());
    std::vector<Polygon2D> polygons(2);
    EXPECT_FALSE(model->area_polygons(42, polygons));
    EXPECT_TRUE(polygons.empty());
}

TEST(FloorAreaMeshes, ElementRectangleOrdersTheMarkedCorners)
{
    FloorModel2DBuilder builder;
    builder.add_room(0, 0, 4, 3);
    const int door = builder.add_door(1, 3, 2, 3.2);
    auto model = builder.build();
    const TriMeshd& mesh = model->mesh();
    // Corners given in an order that differs from the mesh's.
    const std::vector<int> given{area_meshes_vertex_at(mesh, 2, 3.2), area_meshes_vertex_at(mesh, 1, 3.2),
                                 area_meshes_vertex_at(mesh, 1, 3), area_meshes_vertex_at(mesh, 2, 3)};
    // Stores each corner's position in the list on the halfedge that ends there, inside the door.
    // element_rectangle reads these numbers back, which is why the result follows the given order,
    // starting at (2, 3.2), and not the mesh's.
    model->set_element_vertex_ids(door, given);
    std::vector<int> corners;
    ASSERT_TRUE(model->element_rectangle(door, corners));
    EXPECT_EQ(corners, given);

    // Three marked corners: the count stands directly before "corners (loop: ".
    std::vector<std::string> errors;
    // The callback holds a reference to the local list, so it has to be removed before the list
    // goes out of scope. The level filter keeps other messages from disturbing the count of two
    // below.
    const int sink = Logging::add_callback([&](const Logging::Message& m) {
        if (m.level == -2)
            errors.push_back(m.text);
    });
    OpenMesh::HPropHandleT<int> hCorner;
    ASSERT_TRUE(model->mesh().get_property_handle(hCorner, "ToElementVertexId"));
    // Corner numbers run from 0 to 3. Resetting 3 to -1 unmarks one corner while the door keeps
    // its four outline edges, which gives "Got: 3" next to "loop: 4".
    for (auto hh : model->mesh().halfedges())
        if (model->mesh().property(hCorner, hh) == 3)
            model->mesh().property(hCorner, hh) = -1;
    EXPECT_FALSE(model->element_rectangle(door, corners));
    // After this failure the corners found so far stay in the output, unlike the outline queries,
    // which clear theirs.
    EXPECT_EQ(corners.size(), 3u);
    EXPECT_FALSE(model->element_rectangle(17, corners));  // no faces
    Logging::remove_callback(sink);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Unable to get element rectangle. Expect 4 corners. Got: 3corners (loop: 4)");
    EXPECT_EQ(errors[1], "Unable to get element rectangle: deleted all faces");
}

// The same room is asked for its contours under changing conditions. The order matters: the
// boundary info set for the sloping cut stays in the section and is used again after the contour
// has been shrunk.
TEST(FloorAreaMeshes, SectionContoursRunsTable)
{
    FloorModel2DBuilder builder;
    builder.add_room(0, 0, 4, 3);
    auto model = builder.build();
    auto& room = static_cast<FloorRoomProperties&>(*model->m_areaProperties[0]);
    std::vector<Polygon2D> base;
    room.base_polygons(base);
    ASSERT_EQ(base.size(), 1u);
    EXPECT_NEAR(std::abs(area_meshes_polygon_area(base[0])), 12.0, 1e-6);

    std::vector<std::vector<int>> runs;
    // Every segment drawn: one run over the whole loop, closed on its first vertex.
    room.section_contours(false, 0, runs, 0.1);
    ASSERT_EQ(runs.size(), 1u);
    // Four corners plus the repeated first one; a closed run is recognised by its equal ends.
    ASSERT_EQ(runs[0].size(), 5u);
    EXPECT_EQ(runs[0].front(), runs[0].back());
    EXPECT_EQ(std::set<int>(runs[0].begin(), runs[0].end()), (std::set<int>{0, 1, 2, 3}));
    // No sloping cut: nothing.
    room.section_contours(true, 0, runs, 0.1);
    EXPECT_TRUE(runs.empty());
    // Unknown section: nothing.
    room.section_contours(false, 9, runs, 0.1);
    EXPECT_TRUE(runs.empty());

    // One sloping cut on the room outline: its segment alone (the neighbours lie on the outline).
    AreaSection& section = room.m_sections[1];
    std::vector<std::vector<int>> loops;
    std::vector<std::vector<std::shared_ptr<SectionBoundaryInfo>>> infos;
    section.boundary_loops(loops, infos);
    ASSERT_EQ(loops.size(), 1u);
    // Finds the halfedge that leaves v along the rim of the section mesh. On a simple outline each
    // vertex has one such halfedge; an invalid handle means that v is not on the rim.
    const auto boundary_halfedge_from = [&](int v) -> HalfedgeHandle {
        for (auto hh : section.areaMesh.voh_range(VertexHandle(v)))
            if (section.areaMesh.is_boundary(hh))
                return hh;
        return HalfedgeHandle();
    };
    // The info sits on a single halfedge, the one from the third loop vertex to the fourth, so the
    // expected run holds exactly these two vertices.
    section.areaMesh.property(section.boundaryInfo, boundary_halfedge_from(loops[0][2])) =
        SectionBoundaryInfo{Vec3d(0, 0, 1), SectionBoundaryInfo::Outer};
    room.section_contours(true, 1, runs, 0.1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<int>{loops[0][2], loops[0][3]}));

    // The same contour lying 0.5 inside the outline grows over the whole loop.
    const auto unrectified = section.projectedMesh.unrectified_handle();
    // Scales about the room's centre (2, 1.5): x = 0 moves to 2 - 2 * 0.75 = 0.5 and y = 0 to 1.5
    // - 1.5 * 0.6 = 0.6. Both distances exceed the 0.1 passed to section_contours, so no segment
    // counts as lying on the room outline any more.
    for (auto vh : section.projectedMesh.vertices()) {
        Vec3d& p = section.projectedMesh.property(unrectified, vh);
        p[0] = 2.0 + (p[0] - 2.0) * 0.75;
        p[1] = 1.5 + (p[1] - 1.5) * 0.6;
    }
    room.section_contours(true, 1, runs, 0.1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].size(), 5u);
    EXPECT_EQ(runs[0].front(), runs[0].back());
}

// Negative table entries stand for a property that is not stored, which must read as 0 in the
// result. The balcony row works out as 10 * 50 / 100 = 5.
TEST(FloorAreaMeshes, UsableAreaAndVolumeTable)
{
    struct Case {
        bool balcony;
        double baseArea;  // < 0: absent
        double volume;    // < 0: absent
        double usable, expectedVolume;
    };
    const Case cases[] = {
        {false, 12.0, 30.0, 0.0, 30.0},  // a room's living area is its base area at most
        {true, 10.0, -1.0, 5.0, 0.0},    // a balcony counts half
        {true, -1.0, -1.0, 0.0, 0.0},    // no base area
    };
    for (const Case& c : cases) {
        std::shared_ptr<FloorAreaProperties> area;
        if (c.balcony)
            area = std::make_shared<FloorBalconyProperties>();
        else {
            FloorModel2DBuilder builder;
            builder.add_room(0, 0, 4, 3);
            // The shared pointer keeps the area record alive after the temporary model is
            // destroyed at the end of this statement.
            area = builder.build()->m_areaProperties[0];
        }
        // Removed first so that a row without a base area really runs without the key, whatever
        // the record was created with.
        area->m_properties.remove("BaseArea");
        if (c.baseArea >= 0)
            area->m_properties.set_double("BaseArea", c.baseArea);
        if (c.volume >= 0)
            area->m_properties.set_double("Volume", c.volume);
        EXPECT_DOUBLE_EQ(FloorAreaProperties::usable_area(*area), c.usable);
        EXPECT_DOUBLE_EQ(FloorAreaProperties::volume(*area), c.expectedVolume);
    }
}

}  // namespace
}  // namespace Xol
