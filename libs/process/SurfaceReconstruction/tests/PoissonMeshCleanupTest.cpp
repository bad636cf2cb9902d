/*
 * Exercises the removal of mesh triangles that lie too far from a point cloud, and the triangle
 * sampler on its own. The small builders at the top make grids, clouds and parameters with lengths
 * tied to one spacing x, so expected face counts can be worked out by hand. The cleanup steps hand
 * their results on through the tagged bit in the mesh's face status, which lets a test set tags
 * itself and start at a later step. Checks read those tags, the face and vertex counts after
 * deletion, and the captured log text.
 */
#include "PointCloud/PointData.h"
#include "SurfaceReconstruction/PoissonMeshCleanup.h"
#include "SurfaceReconstruction/TriangleSampler.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace Xol {
namespace {

using VH = OpenMesh::VertexHandle;
using FH = OpenMesh::FaceHandle;

using Testing::StreamCapture;

// (nx + 1) x (ny + 1) vertices at origin + i u + j v, each quad split into two triangles.
void add_grid(TriMeshf& mesh, const Vec3f& origin, const Vec3f& u, const Vec3f& v, int nx, int ny)
{
    // Fresh vertices are made on every call, so a second grid laid along the border of the first
    // touches it in space but shares no vertex or edge with it.
    std::vector<VH> vs;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) vs.push_back(mesh.add_vertex(origin + u * float(i) + v * float(j)));
    auto at = [&](int i, int j) { return vs[j * (nx + 1) + i]; };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // Quad (i, j) gets face 2 * (j * nx + i) and the one after it, counted from the first
            // face this call adds; tests pick faces by that number. Both triangles wind the same
            // way and both have a corner in row j.
            mesh.add_face(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            mesh.add_face(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
}

void cloud_from_points(PointData& cloud, const std::vector<Vec3f>& points)
{
    cloud.request_points();
    cloud.resize(points.size());
    *cloud.points() = points;
}

std::vector<Vec3f> mesh_points(const TriMeshf& mesh)
{
    std::vector<Vec3f> out;
    for (const auto v : mesh.vertices()) out.push_back(mesh.point(v));
    return out;
}

size_t tagged_count(const TriMeshf& mesh)
{
    size_t n = 0;
    for (const auto f : mesh.faces()) n += mesh.status(f).tagged() ? 1 : 0;
    return n;
}

// The limits scale with x: for x = 0.25 the far distance is 0.5 and the minimum region area is 16
// * 0.0625 = 1. Fields not set here, such as consider_normal_orientation, keep their defaults.
PoissonMeshCleanup::Parameters params_for(double x)
{
    PoissonMeshCleanup::Parameters p;
    p.base_length = x;
    p.far_distance = 2.0 * x;
    p.min_region_area = 16.0 * x * x;
    return p;
}

// The Poisson job's order of steps.
void run_all(PoissonMeshCleanup& c)
{
    // The component rule has to follow erosion and dilation, since both change the regions whose
    // area and face count it judges. Deletion comes last because it acts on whatever is still
    // tagged.
    c.tag_far_triangles();
    c.erode_tags();
    c.dilate_tags();
    c.tag_small_connected_components();
    c.delete_tagged_triangles();
}

TEST(TriangleSampler, BisectsLongestEdgesUntilNoneExceedsTheSpacing)
{
    std::vector<Vec3f> samples;
    // A call replaces the contents of the vector, which is why one vector can serve the whole
    // test. At spacing 1.5 even the hypotenuse, about 1.414, is short enough, so just the corners
    // come back.
    TriangleSamplerT<Vec3f>::sample(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), 1.5, samples);
    EXPECT_EQ(samples.size(), 3u);
    // Hypotenuse sqrt(2) > 1 first, then the two legs of length 1 are not split at spacing 1.
    TriangleSamplerT<Vec3f>::sample(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), 1.0, samples);
    ASSERT_EQ(samples.size(), 4u);
    EXPECT_EQ(samples[3], Vec3f(0.5f, 0.5f, 0));
    TriangleSamplerT<Vec3f>::sample(Vec3f(0, 0, 0), Vec3f(4, 0, 0), Vec3f(0, 4, 0), 1.0, samples);
    // Every point of the triangle lies within the spacing of a sample.
    for (float a = 0; a <= 4; a += 0.25f)
        for (float b = 0; a + b <= 4; b += 0.25f) {
            float best = 1e9f;
            for (const Vec3f& s : samples) best = std::min(best, (s - Vec3f(a, b, 0)).norm());
            EXPECT_LE(best, 1.0f);
        }
    // Without a positive finite spacing just the three corners may come back. For 0 or -1 a halved
    // edge would still be longer than the limit, so plain bisection would have no end.
    for (const double bad : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
        TriangleSamplerT<Vec3f>::sample(Vec3f(0, 0, 0), Vec3f(4, 0, 0), Vec3f(0, 4, 0), bad, samples);
        EXPECT_EQ(samples.size(), 3u) << bad;
    }
}

TEST(PoissonMeshCleanup, FlatGridWithAFarFlap)
{
    // A 1 m grid (spacing x = 0.125) and, attached along its y = 0 border, a vertical flap of
    // 8 rows rising to 1 m. Rows 0 to 2 have a corner within 2x of the grid's points (row 2 at
    // exactly 2x); rows 3 to 7 are far and form one region of 5 x 8 quads = 40 x^2 >= 32 x^2.
    const float x = 0.125f;
    // With x = 0.125 the coordinates and the limit 2x = 0.25 are exact in float, so row 2 really
    // lies on the limit and not a rounding error beside it.
    TriMeshf mesh;
    add_grid(mesh, Vec3f(0, 0, 0), Vec3f(x, 0, 0), Vec3f(0, x, 0), 8, 8);
    PointData cloud;
    // The cloud must be filled before the flap is added; otherwise the flap's own vertices would
    // be cloud points at distance 0 and none of it would be far.
    cloud_from_points(cloud, mesh_points(mesh));
    add_grid(mesh, Vec3f(0, 0, 0), Vec3f(x, 0, 0), Vec3f(0, 0, x), 8, 8);
    const size_t grid_faces = 128;
    mesh.update_normals();

    PoissonMeshCleanup cleanup(&cloud, &mesh, params_for(x));
    StreamCapture c;
    cleanup.tag_far_triangles();
    EXPECT_EQ(tagged_count(mesh), 80u);
    for (const auto f : mesh.faces()) {
        if (!mesh.status(f).tagged()) continue;
        float low = 1e9f;
        for (const auto v : mesh.fv_range(f)) low = std::min(low, mesh.point(v)[2]);
        EXPECT_GE(low, 3 * x);  // row 2 (lowest corner exactly 2x away) is not far
    }
    cleanup.erode_tags();
    cleanup.dilate_tags();
    // Checked after both steps: dilation gives back what erosion took at the region's lower
    // border, so the count is 5 * 8 * 2 = 80 again.
    EXPECT_EQ(tagged_count(mesh), 80u);
    cleanup.tag_small_connected_components();
    cleanup.delete_tagged_triangles();
    // The flap keeps 3 rows * 8 quads * 2 = 48 faces. OpenMesh's n_faces() also counts faces
    // merely marked deleted, so this holds once the mesh is compacted; face handles taken earlier
    // can't be relied on afterwards.
    EXPECT_EQ(mesh.n_faces(), grid_faces + 48);
    EXPECT_EQ(tagged_count(mesh), 0u);
    const std::string log = c.text();
    EXPECT_NE(log.find("tag_far_triangles: 0.25\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tSplatDataKDTreeT: building kd-tree with 81 points... done\n"), std::string::npos);
    EXPECT_NE(log.find("Detecting far triangles: preserve small connected regions: 0, consider normal orientation: 0\n"),
              std::string::npos);
    EXPECT_NE(log.find("Found 1 candidate far-regions to be deleted.\n"), std::string::npos);
    EXPECT_NE(log.find("Deleting 80 triangles / 256\n"), std::string::npos);
    // The flap's far rows took their now isolated vertices with them: vertex rows 0 to 3 stay.
    EXPECT_EQ(mesh.n_vertices(), 81u + 9 * 4);
}

TEST(PoissonMeshCleanup, FarDistanceIsStrict)
{
    // One triangle whose nearest corner lies exactly at (or just beyond) the far distance.
    for (const auto& [gap, far] : {std::pair{0.5f, false}, std::pair{0.5001f, true}}) {
        TriMeshf mesh;
        // This corner is straight above the cloud's point, so its distance is exactly the gap,
        // against a far distance of 2 * 0.25 = 0.5.
        const VH a = mesh.add_vertex(Vec3f(0, 0, gap));
        const VH b = mesh.add_vertex(Vec3f(0.25f, 0, gap));
        const VH d = mesh.add_vertex(Vec3f(0, 0.25f, gap));
        mesh.add_face(a, b, d);
        mesh.update_normals();
        PointData cloud;
        cloud_from_points(cloud, {Vec3f(0, 0, 0)});
        PoissonMeshCleanup cleanup(&cloud, &mesh, params_for(0.25));
        StreamCapture c;
        cleanup.tag_far_triangles();
        EXPECT_EQ(mesh.status(FH(0)).tagged(), far) << gap;
    }
}

TEST(PoissonMeshCleanup, UsablePointsAndOrientation)
{
    struct Case
    {
        const char* name;
        bool deleted_bit;          // the near point is marked deleted
        bool orientation;          // consider normal orientation
        Vec3f near_normal;         // normal of the near point (face normal is +z)
        bool with_normals;
        bool tagged;
    };
    const Case cases[] = {
        {"near point counts", false, false, Vec3f(0, 0, 1), true, false},
        {"deleted near point is never used", true, false, Vec3f(0, 0, 1), true, true},
        {"facing away does not count", false, true, Vec3f(0, 0, -1), true, true},
        {"perpendicular normal counts", false, true, Vec3f(1, 0, 0), true, false},
        {"facing away ignored with the flag clear", false, false, Vec3f(0, 0, -1), true, false},
        {"flag without normals is ignored", false, true, Vec3f(0, 0, -1), false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TriMeshf mesh;
        // The order in which the three add_vertex arguments run is unspecified, so vertex indices
        // may differ between compilers. The winding follows argument position and gives +z either
        // way.
        mesh.add_face(mesh.add_vertex(Vec3f(0, 0, 0)), mesh.add_vertex(Vec3f(1, 0, 0)), mesh.add_vertex(Vec3f(0, 1, 0)));
        mesh.update_normals();
        PointData cloud;
        // The near point is 0.1 from the triangle, well inside the limit of 2, so the face is
        // tagged just when that point is left out. The second point keeps one usable point in the
        // cloud when the first is deleted; without it the run would be refused and tag nothing.
        cloud_from_points(cloud, {Vec3f(0, 0, 0.1f), Vec3f(50, 50, 50)});
        if (k.with_normals) {
            cloud.request_normals();
            (*cloud.normals())[0] = k.near_normal;
            (*cloud.normals())[1] = Vec3f(0, 0, 1);
        }
        if (k.deleted_bit) {
            cloud.request_status_bits();
            (*cloud.status_bits())[0] = 1;
        }
        auto p = params_for(1.0);
        p.consider_normal_orientation = k.orientation;
        PoissonMeshCleanup cleanup(&cloud, &mesh, p);
        StreamCapture c;
        cleanup.tag_far_triangles();
        EXPECT_EQ(mesh.status(FH(0)).tagged(), k.tagged);
        if (k.orientation && !k.with_normals)
            EXPECT_NE(c.text().find("normal orientation ignored"), std::string::npos);
    }
}

TEST(PoissonMeshCleanup, RefusedInputsTagNothing)
{
    TriMeshf mesh;
    mesh.add_face(mesh.add_vertex(Vec3f(0, 0, 0)), mesh.add_vertex(Vec3f(1, 0, 0)), mesh.add_vertex(Vec3f(0, 1, 0)));
    mesh.update_normals();
    PointData cloud;
    // About 86 away against a limit of 2: an accepted run would tag the face, so zero tags show
    // that the run was refused.
    cloud_from_points(cloud, {Vec3f(50, 50, 50)});
    for (const double spacing : {0.0, -1.0, std::nan("")}) {
        auto p = params_for(1.0);
        p.base_length = spacing;
        PoissonMeshCleanup cleanup(&cloud, &mesh, p);
        StreamCapture c;
        cleanup.tag_far_triangles();
        EXPECT_EQ(tagged_count(mesh), 0u);
        EXPECT_NE(c.text().find("is not a positive number"), std::string::npos);
    }
    cloud.request_status_bits();
    (*cloud.status_bits())[0] = 1;
    PoissonMeshCleanup cleanup(&cloud, &mesh, params_for(1.0));
    StreamCapture c;
    cleanup.tag_far_triangles();
    EXPECT_EQ(tagged_count(mesh), 0u);
    EXPECT_NE(c.text().find("no usable point"), std::string::npos);

    TriMeshf empty;
    PoissonMeshCleanup none(&cloud, &empty, params_for(1.0));
    run_all(none);
    EXPECT_NE(c.text().find("Found 0 candidate far-regions to be deleted.\n"), std::string::npos);
    EXPECT_NE(c.text().find("Deleting 0 triangles / 0\n"), std::string::npos);
}

TEST(PoissonMeshCleanup, IsolatedFaceSurvivesErosionAndGrowsUnderDilation)
{
    TriMeshf mesh;
    add_grid(mesh, Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), 8, 8);
    PointData cloud;
    cloud_from_points(cloud, {Vec3f(0, 0, 0)});
    PoissonMeshCleanup cleanup(&cloud, &mesh, params_for(1.0));
    // First triangle of quad (4, 4), face 72, far enough inside the 8 x 8 grid for two full rings
    // around it.
    const int centre = 2 * (4 * 8 + 4);
    mesh.status(FH(centre)).set_tagged(true);
    StreamCapture c;
    cleanup.erode_tags();
    EXPECT_EQ(tagged_count(mesh), 1u);
    cleanup.dilate_tags();
    std::set<int> ring;
    cleanup.vertex_adjacent_faces(centre, ring);
    // Each of the three corners has 6 faces, 18 in total. The centre is counted 3 times and is
    // left out, and its 3 edge neighbours are counted twice: 18 - 3 - 3 = 12.
    EXPECT_EQ(ring.size(), 12u);
    // Every face next to a neighbour of the face is tagged now: two rings around it.
    std::set<int> expected = {centre};
    // vertex_adjacent_faces adds to the set it is given, so the neighbourhoods pile up in
    // expected.
    for (const int g : ring) cleanup.vertex_adjacent_faces(g, expected);
    EXPECT_EQ(tagged_count(mesh), expected.size());
    for (const int f : expected) EXPECT_TRUE(mesh.status(FH(f)).tagged()) << f;
    // Erosion decides on the tags as they were: the border faces clear their whole
    // neighbourhoods, which cover both rings but not the centre.
    cleanup.erode_tags();
    EXPECT_EQ(tagged_count(mesh), 1u);
    EXPECT_TRUE(mesh.status(FH(centre)).tagged());
    EXPECT_EQ(c.text(), "erode_tags\ndilate_tags\nerode_tags\n");
}

TEST(PoissonMeshCleanup, ComponentAreaRuleTable)
{
    // Separate strips of n equal triangles with a total area of `area` (in units of the minimum
    // region area A = 16 x^2 with x = 0.25, so A = 1).
    struct Case
    {
        int faces;
        double area;
        bool stays;  // untagged by the rule
    };
    // Below A a region stays and from 2A it goes, whatever its face count here. In between the
    // face count decides: at 1.5 A three faces stay, four go.
    const Case cases[] = {{1, 0.9, true},  {1, 1.0, true},   {3, 1.5, true},  {4, 1.5, false},
                          {3, 2.0, false}, {2, 1.99, true},  {5, 0.99, true}, {8, 3.0, false}};
    TriMeshf mesh;
    std::vector<std::pair<int, int>> ranges;
    for (size_t k = 0; k < std::size(cases); ++k) {
        const int n = cases[k].faces;
        const float h = 1.0f;
        // Each triangle has area w * h / 2. For 4 faces and area 1.5, w = 0.75 and the strip sums
        // to 4 * 0.375 = 1.5.
        const float w = float(2.0 * cases[k].area / n / h);
        const Vec3f base(0, 10.0f * float(k), 0);
        std::vector<VH> bottom, top;
        for (int i = 0; i <= (n + 1) / 2 + 1; ++i) {
            bottom.push_back(mesh.add_vertex(base + Vec3f(w * float(i), 0, 0)));
            top.push_back(mesh.add_vertex(base + Vec3f(w * float(i), h, 0)));
        }
        const int first = int(mesh.n_faces());
        for (int t = 0; t < n; ++t) {
            const int i = t / 2;
            // Consecutive triangles share an edge, a diagonal or an upright in turn, so each strip
            // is one component.
            if (t % 2 == 0)
                mesh.add_face(bottom[i], bottom[i + 1], top[i]);
            else
                mesh.add_face(bottom[i + 1], top[i + 1], top[i]);
        }
        ranges.emplace_back(first, int(mesh.n_faces()));
    }
    for (const auto f : mesh.faces()) mesh.status(f).set_tagged(true);
    PointData cloud;
    cloud_from_points(cloud, {Vec3f(0, 0, 0)});
    PoissonMeshCleanup cleanup(&cloud, &mesh, params_for(0.25));
    for (const auto f : mesh.faces()) mesh.status(f).set_tagged(true);

    std::vector<std::vector<int>> components;
    mesh_connected_components(mesh, components);
    ASSERT_EQ(components.size(), std::size(cases));
    StreamCapture c;
    // This step clears the tags of regions that are to be kept; those it leaves tagged are the
    // ones deletion would remove.
    cleanup.tag_small_connected_components();
    EXPECT_NE(c.text().find("Found 8 candidate far-regions to be deleted.\n"), std::string::npos);
    for (size_t k = 0; k < std::size(cases); ++k) {
        ASSERT_EQ(ranges[k].second - ranges[k].first, cases[k].faces);
        for (int f = ranges[k].first; f < ranges[k].second; ++f)
            EXPECT_EQ(mesh.status(FH(f)).tagged(), !cases[k].stays) << "case " << k;
    }
}

TEST(PoissonMeshCleanup, ComponentsJoinAcrossEdgesOnlyInFloodOrder)
{
    TriMeshf mesh;
    add_grid(mesh, Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), 3, 3);
    // Faces 0 and 1 share the quad's diagonal; face 8 (quad (1,1)) meets face 1 only at a vertex.
    for (const int f : {8, 1, 0}) mesh.status(FH(f)).set_tagged(true);
    // Grid vertex (1, 1) is a corner of all three tagged faces, so joining across vertices would
    // give a single component. Tagging in the order 8, 1, 0 shows that the result follows face
    // indices, not the order of tagging.
    std::vector<std::vector<int>> components;
    mesh_connected_components(mesh, components);
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0], (std::vector<int>{0, 1}));
    EXPECT_EQ(components[1], (std::vector<int>{8}));
}

TEST(PoissonMeshCleanup, ScannedFragmentLosesOnlyTheAddedFlap)
{
    TriMeshf mesh;
    const std::string path = std::string(XOL_TESTDATA_DIR) + "/ply/o3d_frag_115.ply";
    ASSERT_TRUE(OpenMesh::IO::read_mesh(mesh, path)) << path;
    const size_t faces = mesh.n_faces();
    const size_t vertices = mesh.n_vertices();
    ASSERT_EQ(vertices, 64365u);
    double length = 0.0;
    for (const auto e : mesh.edges()) length += mesh.calc_edge_length(e);
    const double x = length / double(mesh.n_edges());
    PointData cloud;
    // Taken before the patch is added, so the fragment's faces have corners at distance 0 and
    // can't be far.
    cloud_from_points(cloud, mesh_points(mesh));
    // An 8 x 8 patch of spacing x one metre above the fragment (which ends at z = 1.61).
    add_grid(mesh, Vec3f(1.5f, 1.5f, 2.7f), Vec3f(float(x), 0, 0), Vec3f(0, float(x), 0), 8, 8);
    mesh.update_normals();

    PoissonMeshCleanup cleanup(&cloud, &mesh, params_for(x));
    StreamCapture c;
    run_all(cleanup);
    // The patch covers 64 x^2, above twice the minimum area of 16 x^2, so it stays tagged. It
    // shares no vertex with the fragment, so erosion finds no untagged neighbour to start from.
    EXPECT_EQ(mesh.n_faces(), faces);
    EXPECT_EQ(mesh.n_vertices(), vertices);
    EXPECT_NE(c.text().find("Deleting 128 triangles / " + std::to_string(faces + 128) + "\n"), std::string::npos)
        << c.text();
    for (const auto v : mesh.vertices()) ASSERT_LT(mesh.point(v)[2], 2.0f);
}

}  // namespace
}  // namespace Xol
