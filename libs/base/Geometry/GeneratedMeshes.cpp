// GCC 12 at -O2 reports a false "may be used uninitialized" inside the mesh library's colour
// property storage.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "Geometry/GeneratedMeshes.h"

#include "Geometry/Matrix4x4.h"
#include "Geometry/MeshBoundaryLoops.h"
#include "Utils/ColorPalette.h"

#include <OpenMesh/Tools/Subdivider/Uniform/LoopT.hh>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <vector>

namespace Xol {

namespace {

using VH = TriMeshd::VertexHandle;
using FH = TriMeshd::FaceHandle;

// The eight corners of an octagon whose straight sides lie at distance `apothem` from the
// centre and whose cut corners reach `cut` to either side: for j = 0..3, with dj = (1, 0)
// turned by j * 90 degrees and pj = dj turned by a further 90 degrees, apothem dj - cut pj
// and apothem dj + cut pj.
std::array<Vec2d, 8> octagon(double apothem, double cut) {
    static const int dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    std::array<Vec2d, 8> pts;
    for (int j = 0; j < 4; ++j) {
        const Vec2d d(dirs[j][0], dirs[j][1]);
        const Vec2d p(-d[1], d[0]);
        // Points come out counterclockwise. The pair 2j, 2j+1 is a straight side and 2j+1, 2j+2 is
        // a cut corner. The bevel step in make_view_cube_mesh and the kOctagonTriangles table both
        // rely on this numbering. With apothem 0.7 and cut 0.36, j = 0 gives (0.7, -0.36) and
        // (0.7, 0.36), and j = 1 gives (0.36, 0.7) and (-0.36, 0.7).
        pts[2 * j] = d * apothem - p * cut;
        pts[2 * j + 1] = d * apothem + p * cut;
    }
    return pts;
}

// Triangles of an octagon h0..h7: four corners and two inner triangles.
constexpr int kOctagonTriangles[6][3] = {{0, 1, 2}, {2, 3, 4}, {4, 5, 6}, {6, 7, 0}, {0, 2, 6}, {2, 4, 6}};

// Has to be the last step of a builder: normals are computed from the current points and faces, so
// a later set_point or add_face would leave them stale.
std::shared_ptr<TriMeshd> finish(std::shared_ptr<TriMeshd> mesh) {
    mesh->update_normals();
    return mesh;
}

}  // namespace

std::shared_ptr<TriMeshd> make_octahedron(float radius) {
    auto mesh = std::make_shared<TriMeshd>();
    const double r = radius;
    // The equator corners sit on the diagonals, so e = r / sqrt(2) puts them at distance r from
    // the centre like the two poles; for r = 1, e is about 0.707.
    const double e = r / std::sqrt(2.0);
    VH v[6] = {mesh->add_vertex(Vec3d(-e, -e, 0)), mesh->add_vertex(Vec3d(e, -e, 0)),
               mesh->add_vertex(Vec3d(e, e, 0)),   mesh->add_vertex(Vec3d(-e, e, 0)),
               mesh->add_vertex(Vec3d(0, 0, r)),   mesh->add_vertex(Vec3d(0, 0, -r))};
    // The lower four faces run along the equator edges in the opposite direction to the upper
    // four. Two neighbouring faces must use opposite halfedges of their common edge, otherwise
    // add_face refuses the second one.
    static const int faces[8][3] = {{1, 2, 4}, {2, 3, 4}, {3, 0, 4}, {0, 1, 4},
                                    {3, 2, 5}, {0, 3, 5}, {1, 0, 5}, {2, 1, 5}};
    for (const auto& f : faces) mesh->add_face(v[f[0]], v[f[1]], v[f[2]]);
    return finish(mesh);
}

std::shared_ptr<TriMeshd> make_sphere(int subdivisions, float radius) {
    // Built at unit size because the radius is applied only after subdivision, when every vertex
    // is rescaled anyway.
    auto mesh = make_octahedron(1.0f);
    const int n = std::clamp(subdivisions, 0, 10);
    if (n > 0) {
        OpenMesh::Subdivider::Uniform::LoopT<TriMeshd, double> loop;
        loop.attach(*mesh);
        // The flag true lets Loop smoothing move the existing vertices as well as place new ones,
        // which pulls the surface inside the unit sphere. The rescaling below is therefore needed
        // for old and new vertices alike.
        loop(static_cast<size_t>(n), true);
        loop.detach();
    }
    const double r = radius;
    for (auto vh : mesh->vertices()) {
        const Vec3d p = mesh->point(vh);
        const double l = p.norm();
        // Scales along the ray from the origin: a point at distance 0.8 with radius 2 is
        // multiplied by 2.5. The test keeps a point at the origin from causing a division by zero.
        if (l > 0.0) mesh->set_point(vh, p * (r / l));
    }
    return finish(mesh);
}

std::shared_ptr<TriMeshd> make_view_cube_mesh() {
    auto mesh = std::make_shared<TriMeshd>();
    OpenMesh::FPropHandleT<Vec3i> dirProp;
    mesh->add_property(dirProp, kViewCubeDirectionsProperty);

    auto add_face = [&](VH a, VH b, VH c, const Vec3i& dir) {
        const FH f = mesh->add_face(a, b, c);
        // add_face returns an invalid handle when the triangle does not fit the mesh topology, and
        // the property may only be written for a face that exists.
        if (f.is_valid()) mesh->property(dirProp, f) = dir;
    };

    // 1. Face plates: six octagons, 8 vertices each.
    const double c = 0.75 * std::sqrt(2.0) - 0.7;
    const std::array<Vec2d, 8> oct = octagon(0.7, c);
    std::vector<Vec3i> plateDir;
    std::vector<std::array<VH, 8>> plates;
    for (int C = 0; C < 3; ++C) {
        for (int D = -1; D <= 1; D += 2) {
            std::array<VH, 8> h;
            for (int i = 0; i < 8; ++i) {
                Vec3d p(0, 0, 0);
                // In-plane axes C and C+1 with normal axis C+2 form a right-handed cyclic order,
                // so the octagon is counterclockwise seen from the positive normal side. Plates at
                // D = -1 therefore swap two corners of each triangle below to face outwards. The
                // plate order that results is z = -1, z = 1, x = -1, x = 1, y = -1, y = 1.
                p[C] = oct[i][0];
                p[(C + 1) % 3] = oct[i][1];
                p[(C + 2) % 3] = D;
                h[i] = mesh->add_vertex(p);
            }
            Vec3i dir(0, 0, 0);
            dir[(C + 2) % 3] = D;
            for (const auto& t : kOctagonTriangles) {
                if (D > 0)
                    add_face(h[t[0]], h[t[1]], h[t[2]], dir);
                else
                    add_face(h[t[0]], h[t[2]], h[t[1]], dir);
            }
            plates.push_back(h);
            plateDir.push_back(dir);
        }
    }

    // The nearest vertex of any plate other than `plate` (strictly smaller wins).
    auto nearest_other = [&](VH v, int plate) {
        const Vec3d p = mesh->point(v);
        double best = std::numeric_limits<double>::max();
        VH found;
        for (auto w : mesh->vertices()) {
            // Vertices were added eight at a time, so index / 8 is the plate number; this holds
            // only while no other vertices are inserted into this mesh. The own plate must be left
            // out, since v itself would win with distance 0.
            if (w.idx() / 8 == plate) continue;
            const double d2 = (mesh->point(w) - p).sqrnorm();
            if (d2 < best) {
                best = d2;
                found = w;
            }
        }
        return found;
    };

    // 2. Edge bevels between the straight sides of neighbouring plates.
    for (int plate = 0; plate < 4; ++plate) {
        for (int side = 0; side < 4; ++side) {
            const VH ha = plates[plate][2 * side];
            const VH hb = plates[plate][2 * side + 1];
            const auto heab = mesh->find_halfedge(ha, hb);
            const auto heba = mesh->find_halfedge(hb, ha);
            if (!heab.is_valid() || !heba.is_valid()) continue;
            // An edge between a z and an x plate is met from both sides. Once the first visit has
            // attached its bevel, the side is no longer a boundary and the second visit stops
            // here.
            if (!mesh->is_boundary(mesh->edge_handle(heab))) continue;
            const VH qa = nearest_other(ha, plate);
            const VH qb = nearest_other(hb, plate);
            if (!qa.is_valid() || !qb.is_valid()) continue;
            // The sum of two perpendicular unit axes: the bevel between the plates z = 1 and x = 1
            // gets (1, 0, 1).
            const Vec3i dir = plateDir[plate] + plateDir[qa.idx() / 8];
            // The new faces run along the plate side's free halfedge.
            if (mesh->is_boundary(heab)) {
                add_face(ha, hb, qb, dir);
                add_face(ha, qb, qa, dir);
            } else {
                add_face(hb, ha, qa, dir);
                add_face(hb, qa, qb, dir);
            }
        }
    }

    // 3. Corners: the eight hexagonal holes left.
    std::vector<std::vector<OpenMesh::HalfedgeHandle>> loops;
    // Has to run after all bevels are in, because only then are the open borders reduced to the
    // corner holes. Each hole is bordered alternately by three cut plate corners and three bevel
    // ends.
    get_boundary_loops(*mesh, loops);
    for (const auto& loop : loops) {
        if (loop.size() != 6) continue;
        VH w[6];
        Vec3i dir(0, 0, 0);
        std::vector<Vec3i> seen;
        for (int i = 0; i < 6; ++i) {
            w[i] = mesh->to_vertex_handle(loop[i]);
            // The loop's own halfedge has no face, so the neighbouring triangle is found across
            // the edge.
            const FH f = mesh->face_handle(mesh->opposite_halfedge_handle(loop[i]));
            if (!f.is_valid()) continue;
            const Vec3i d = mesh->property(dirProp, f);
            // Keeps only plate neighbours, whose direction is a single unit axis; bevels have two
            // nonzero components and would count axes twice. The three plates around a corner add
            // up to, for example, (1, 1, -1).
            if (std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]) != 1) continue;
            if (std::find(seen.begin(), seen.end(), d) != seen.end()) continue;
            seen.push_back(d);
            dir += d;
        }
        add_face(w[0], w[1], w[2], dir);
        add_face(w[0], w[2], w[3], dir);
        add_face(w[0], w[3], w[5], dir);
        add_face(w[5], w[3], w[4], dir);
    }
    return finish(mesh);
}

std::shared_ptr<TriMeshd> make_view_cube_home_icon(double size, const Vec3uc& bandColor) {
    auto mesh = std::make_shared<TriMeshd>();
    mesh->request_face_colors();

    // Design grid 100 x 100 with y downwards, centred and flipped into the model plane.
    const double s = size / 70.0;
    // The rightmost factor acts first: the grid is centred, then scaled with y negated. For size
    // 70 the scale is 1 and the roof tip (50, 6) lands at (0, 44). The house walls, x from 15 to
    // 85, end up exactly `size` apart, while the roof band reaches beyond them.
    const Matrix4x4 m = Matrix4x4::scaling(Vec3d(s, -s, s)) * Matrix4x4::translation(Vec3d(-50, -50, 0));
    static const double design[18][2] = {{15, 95}, {15, 52}, {50, 16}, {85, 52}, {85, 95}, {62, 95},
                                         {62, 60}, {38, 60}, {38, 95}, {4, 52},  {18, 38}, {18, 9},
                                         {33, 9},  {33, 23}, {50, 6},  {96, 52}, {91, 57}, {9, 57}};
    VH v[18];
    for (int i = 0; i < 18; ++i) v[i] = mesh->add_vertex(m.transform_point(Vec3d(design[i][0], design[i][1], 0)));

    // The corner order looks clockwise on the y-down grid; the flip in y reverses it, so both
    // tables give triangles facing +z. The last two band triangles fill the door opening that the
    // white ones leave free.
    static const int white[7][3] = {{0, 8, 7}, {5, 4, 6}, {0, 7, 1}, {6, 4, 3}, {6, 3, 2}, {1, 7, 2}, {7, 6, 2}};
    static const int band[12][3] = {{10, 13, 11}, {13, 12, 11}, {9, 17, 10}, {10, 17, 1},  {10, 1, 13}, {13, 1, 2},
                                    {13, 2, 14},  {14, 2, 15},  {2, 3, 15},  {3, 16, 15}, {8, 5, 6},   {8, 6, 7}};
    const TriMeshd::Color whiteColor(255, 255, 255);
    const TriMeshd::Color bandC(bandColor[0], bandColor[1], bandColor[2]);
    for (const auto& t : white) {
        const FH f = mesh->add_face(v[t[0]], v[t[1]], v[t[2]]);
        if (f.is_valid()) mesh->set_color(f, whiteColor);
    }
    for (const auto& t : band) {
        const FH f = mesh->add_face(v[t[0]], v[t[1]], v[t[2]]);
        if (f.is_valid()) mesh->set_color(f, bandC);
    }
    return finish(mesh);
}

std::shared_ptr<TriMeshd> make_view_cube_home_icon(double size) {
    // The colour is copied into the faces here, so an icon already built does not follow later
    // palette changes.
    return make_view_cube_home_icon(size, ColorPalette::instance().m_fixedColors[3]);
}

std::shared_ptr<TriMeshd> make_view_cube_turn_mesh(double a, double b, double d, double s) {
    auto mesh = std::make_shared<TriMeshd>();
    const bool pos = s > 0.0;

    // Arrow head and the start of the shaft.
    const Vec3d h0(b, pos ? 2.0 * a / 3.0 : -2.0 * a / 3.0, 0);
    Vec3d h1(b + a / 2.0, 0, 0), h2(b - a / 2.0, 0, 0);
    Vec3d p0(b + a / 6.0, 0, 0), p1(b - a / 6.0, 0, 0);
    // For s > 0 the tip points to +y instead of -y. Swapping the left and right points along with
    // it keeps the triangles counterclockwise, so both arrows face +z.
    if (pos) {
        std::swap(h1, h2);
        std::swap(p0, p1);
    }
    const VH vh0 = mesh->add_vertex(h0);
    const VH vh1 = mesh->add_vertex(h1);
    const VH vh2 = mesh->add_vertex(h2);
    VH t0 = mesh->add_vertex(p0);
    VH t1 = mesh->add_vertex(p1);
    mesh->add_face(vh0, vh1, t0);
    // The base of the head is split at the shaft's two corners, so head and shaft share those
    // vertices and the edge between them. The shaft is a / 3 wide, the head a.
    mesh->add_face(t0, t1, vh0);
    mesh->add_face(t1, vh2, vh0);

    // The shaft: a quarter ring in ten steps.
    Matrix4x4 R;
    // The sign of s sends the shaft away from the tip, and its size scales the sweep: ten steps of
    // 9 degrees make the quarter ring only for s = 1 or s = -1.
    R.rotate(-9.0 * s, Vec3d(0, 0, 1));
    for (int i = 0; i < 10; ++i) {
        p0 = R.transform_point(p0);
        p1 = R.transform_point(p1);
        const VH n0 = mesh->add_vertex(p0);
        const VH n1 = mesh->add_vertex(p1);
        mesh->add_face(t1, t0, n0);
        mesh->add_face(t1, n0, n1);
        t0 = n0;
        t1 = n1;
    }

    // Placement at the upper right (s <= 0) or, turned half round, the upper left.
    Matrix4x4 place;
    if (pos) {
        place.rotate(180.0, Vec3d(0, 0, 1));
        // Multiplying from the left applies the shift after the half turn; the other way round the
        // shift would be turned too and the arrow would land at the lower right. Dividing by
        // sqrt(2) makes the offset exactly d long on the diagonal.
        place.multiply_left(Matrix4x4::translation(Vec3d(-1, 1, 0) * (d / std::sqrt(2.0))));
    } else {
        place = Matrix4x4::translation(Vec3d(1, 1, 0) * (d / std::sqrt(2.0)));
    }
    for (auto vh : mesh->vertices()) mesh->set_point(vh, place.transform_point(mesh->point(vh)));
    return finish(mesh);
}

std::shared_ptr<TriMeshd> make_view_cube_side_mesh(double a, double d, int k) {
    auto mesh = std::make_shared<TriMeshd>();
    // A cut of (sqrt(2) - 1) a makes all eight sides equal: for a = 1 the straight and the cut
    // sides are both about 0.828 long.
    const std::array<Vec2d, 8> oct = octagon(a, (std::sqrt(2.0) - 1.0) * a);
    Matrix4x4 m;
    m.rotate(k * 90.0, Vec3d(0, 0, 1));
    // Applied before the rotation, so the octagon is first moved out along x and then swung round
    // the centre; k = 1 takes its centre from (d, 0) to (0, d).
    m.multiply_right(Matrix4x4::translation(Vec3d(d, 0, 0)));
    VH h[8];
    for (int i = 0; i < 8; ++i) h[i] = mesh->add_vertex(m.transform_point(Vec3d(oct[i][0], oct[i][1], 0)));
    for (const auto& t : kOctagonTriangles) mesh->add_face(h[t[0]], h[t[1]], h[t[2]]);
    return finish(mesh);
}

std::shared_ptr<TriMeshd> make_icosphere(int subdivisions, double radius)
{
    auto mesh = std::make_shared<TriMeshd>();
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    const double base[12][3] = {{-1, t, 0}, {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8},   {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                              {3, 8, 9},   {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    std::vector<Vec3d> points;
    for (const auto& b : base)
        points.push_back(Vec3d(b[0], b[1], b[2]).normalized());
    std::vector<std::array<int, 3>> triangles;
    for (const auto& f : faces)
        triangles.push_back({f[0], f[1], f[2]});
    // Each round multiplies the triangles by four: 20, 80, 320, 1280 after three rounds, with 642
    // vertices. Zero or a negative count leaves the plain icosahedron.
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<int, int>, int> midpoints;
        auto midpoint = [&](int a, int b) {
            // The sorted pair gives both triangles at an edge the same key, so they share one
            // midpoint. Without that, neighbours would get separate vertices and the sphere would
            // fall apart along its edges. The map is new in each round, as split edges do not
            // occur again.
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto it = midpoints.find(key);
            if (it != midpoints.end())
                return it->second;
            points.push_back(((points[std::size_t(a)] + points[std::size_t(b)]) * 0.5).normalized());
            const int index = int(points.size()) - 1;
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<std::array<int, 3>> refined;
        refined.reserve(triangles.size() * 4);
        for (const auto& tri : triangles) {
            const int ab = midpoint(tri[0], tri[1]);
            const int bc = midpoint(tri[1], tri[2]);
            const int ca = midpoint(tri[2], tri[0]);
            // All four children keep the parent's turning direction, so outward faces stay
            // outward.
            refined.push_back({tri[0], ab, ca});
            refined.push_back({tri[1], bc, ab});
            refined.push_back({tri[2], ca, bc});
            refined.push_back({ab, bc, ca});
        }
        triangles.swap(refined);
    }
    std::vector<TriMeshd::VertexHandle> handles;
    handles.reserve(points.size());
    // The points stay on the unit sphere until here because the midpoints are normalised to length
    // 1; the radius is applied once at the end.
    for (const Vec3d& p : points)
        handles.push_back(mesh->add_vertex(p * radius));
    for (const auto& tri : triangles)
        mesh->add_face(handles[std::size_t(tri[0])], handles[std::size_t(tri[1])], handles[std::size_t(tri[2])]);
    mesh->update_normals();
    return mesh;
}

}  // namespace Xol
