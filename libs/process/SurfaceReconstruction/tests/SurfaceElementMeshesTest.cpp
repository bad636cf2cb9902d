/*
 * Tests how the element meshes of a map are joined into one triangle mesh with a record on each
 * face halfedge, and into a region mesh with one region per element. The tests share one small
 * map, a floor with a hole and a wall, and compare the result with the source meshes. The
 * expectations rest on the map being walked floor first, and on the joined faces keeping that
 * order.
 */
#include "Data/SurfaceElementMeshes.h"

#include "Data/PlanarRegionMesh.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Geometry/WatertightElements.h"
#include "PointCloud/tests/ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Xol;

namespace {

// A polygon on the plane z = 0 (wall = false) or x = 0 (wall = true) from 2-D corners.
std::vector<ConstraintVertex> elmesh_polygon(const std::vector<Vec2d>& corners, bool wall)
{
    std::vector<ConstraintVertex> out;
    // For a wall the pair becomes (y, z), so a rectangle from (0, 0) to (3, 2) is 3 long in y and
    // 2 high.
    for (const Vec2d& c : corners)
        out.emplace_back(wall ? Vec3d(0, c[0], c[1]) : Vec3d(c[0], c[1], 0));
    return out;
}

std::vector<Vec2d> elmesh_rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A floor with a hole (id 0x10000) and a wall (id 0x10001).
void elmesh_make_map(SurfaceElementMap& map)
{
    std::shared_ptr<SurfaceElement> floor, wall;
    map.create_element(floor);
    ASSERT_TRUE(merge_boundaries(*floor, elmesh_polygon(elmesh_rect(0, 0, 4, 4), false), nullptr, nullptr));
    // The second polygon lies inside the first and becomes boundary index 1, the value by which
    // the label test recognises hole edges.
    ASSERT_TRUE(merge_boundaries(*floor, elmesh_polygon(elmesh_rect(1, 1, 2, 2), false), nullptr, nullptr));
    ASSERT_EQ(floor->boundaries.size(), 2u);
    map.create_element(wall);
    ASSERT_TRUE(merge_boundaries(*wall, elmesh_polygon(elmesh_rect(0, 0, 3, 2), true), nullptr, nullptr));
    ASSERT_GT(floor->mesh.n_faces(), 0u);
    ASSERT_EQ(wall->mesh.n_faces(), 2u);
}

} // namespace

TEST(SurfaceElementMeshes, JoinedMeshLabelsEveryFaceHalfedge)
{
    SurfaceElementMap map;
    elmesh_make_map(map);
    TriMeshd joined;
    collect_boundary_vertex_values(map, joined, false);

    size_t vertices = 0, faces = 0;
    for (const auto& [id, e] : map) {
        vertices += e->mesh.n_vertices();
        faces += e->mesh.n_faces();
    }
    EXPECT_EQ(joined.n_vertices(), vertices); // never merged
    EXPECT_EQ(joined.n_faces(), faces);
    // A record holds the element id, a boundary index and a boundary vertex value, with -1 where a
    // part does not apply. A floor halfedge on the hole edge starts with 0x10000 and 1.
    OpenMesh::HPropHandleT<Vec3i> records;
    ASSERT_TRUE(joined.get_property_handle(records, kObjectBoundaryIdsProperty));

    int hole = 0, interior = 0;
    for (const auto f : joined.faces()) {
        // The floor comes first: its faces precede the wall's.
        const int expected_id = f.idx() < int(map.begin()->second->mesh.n_faces()) ? 0x10000 : 0x10001;
        for (const auto h : joined.fh_range(f)) {
            const Vec3i r = joined.property(records, h);
            EXPECT_EQ(r[0], expected_id);
            // Every vertex of these elements is a boundary vertex.
            EXPECT_GE(r[2], 0);
            // Walking the halfedges of faces meets a boundary edge once, from its only face, and
            // an inner edge twice. The four sides of the hole therefore count exactly 4.
            if (joined.is_boundary(joined.edge_handle(h))) {
                EXPECT_GE(r[1], 0);
                hole += r[1] == 1;
            } else {
                EXPECT_EQ(r[1], -1);
                ++interior;
            }
        }
    }
    EXPECT_EQ(hole, 4);
    EXPECT_GT(interior, 0);
    // Normals were recomputed: the wall faces point along +-x.
    const auto last = OpenMesh::FaceHandle(int(joined.n_faces()) - 1);
    EXPECT_NEAR(std::fabs(joined.normal(last)[0]), 1.0, 1e-9);
}

TEST(SurfaceElementMeshes, OnlySelectedElementsAndMissingIds)
{
    SurfaceElementMap map;
    elmesh_make_map(map);
    // No boundary is selected yet, so asking for selected elements only must give empty results,
    // not the whole map.
    TriMeshd none;
    collect_boundary_vertex_values(map, none, true);
    EXPECT_EQ(none.n_faces(), 0u);
    PlanarRegionMesh empty;
    build_region_mesh(map, empty, true);
    EXPECT_EQ(empty.n_faces(), 0u);
    EXPECT_TRUE(empty.regions.empty());

    // Setting the bits on one boundary is enough to pick the wall; the untouched floor stays out.
    auto wall = map.get_element(0x10001);
    wall->boundaries[0].set_state_bits(2, true);
    OpenMesh::VPropHandleT<BoundaryVertexId> ids;
    ASSERT_TRUE(wall->mesh.get_property_handle(ids, kBoundaryVertexIdsProperty));
    // Without this property the boundary labels have no source. The wall must still be joined with
    // its id and both faces, while the other two parts of each record fall back to -1.
    wall->mesh.remove_property(ids);
    TriMeshd joined;
    {
        ToolsTest::LogLines log;
        collect_boundary_vertex_values(map, joined, true);
        EXPECT_TRUE(log.contains_part("no boundary vertex ids"));
    }
    ASSERT_EQ(joined.n_faces(), 2u);
    OpenMesh::HPropHandleT<Vec3i> records;
    ASSERT_TRUE(joined.get_property_handle(records, kObjectBoundaryIdsProperty));
    for (const auto f : joined.faces())
        for (const auto h : joined.fh_range(f))
            EXPECT_EQ(joined.property(records, h), Vec3i(0x10001, -1, -1));
}

TEST(SurfaceElementMeshes, RegionMeshHasOneRegionPerElement)
{
    SurfaceElementMap map;
    elmesh_make_map(map);
    PlanarRegionMesh mesh;
    build_region_mesh(map, mesh, false);
    ASSERT_EQ(mesh.regions.size(), 2u);
    // The counter runs on across regions, so face numbers must be consecutive: if the floor has F
    // faces, the wall region holds F and F + 1.
    size_t n = 0;
    int r = 0;
    for (const auto& [id, e] : map) {
        const PlanarRegion& region = mesh.regions[size_t(r)];
        ASSERT_EQ(region.faces.size(), e->mesh.n_faces());
        for (int f : region.faces) {
            EXPECT_EQ(f, int(n++));
            EXPECT_EQ(mesh.region_id(OpenMesh::FaceHandle(f)), r);
        }
        ++r;
    }
    EXPECT_NEAR(std::fabs(mesh.regions[0].plane.normal()[2]), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(mesh.regions[1].plane.normal()[0]), 1.0, 1e-9);
    // Floor and wall both have a corner at the origin, yet the wall adds all 4 of its vertices
    // because coinciding points stay separate.
    EXPECT_EQ(mesh.n_vertices(), map.begin()->second->mesh.n_vertices() + 4u);
}
