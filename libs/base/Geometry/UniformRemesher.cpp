/*
 * Brings the edges of a triangle mesh, or of its selected region, into a band around a target
 * length while holding the surface close to its starting shape. A run turns the selection into
 * lock flags, then copies the affected faces into a reference mesh with a BSP tree, so that later
 * projections measure against the starting surface and not the changing one. An iteration splits,
 * collapses, flips and smooths in that order; area balancing and a sweep over very flat triangles
 * follow. The steps share the mesh's status flags and temporary vertex properties, so the set-up
 * must precede them and finish_run must follow. The derived class decides through too_long and
 * too_short which edges need work.
 */
#include "Geometry/UniformRemesher.h"

#include "Geometry/TriangleBSPTree.h"
#include "Geometry/TriangleMeshHelpers.h"
#include "Geometry/VectorGeometry.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>

namespace Xol {
namespace Remeshing {

namespace {

using RemeshClock = std::chrono::steady_clock;

// Below this many items a pass runs on the calling thread: starting and waking the thread team
// costs more than the work, and on a busy machine idle team threads spin for milliseconds.
constexpr int kRemeshParallelMin = 4096;

double remesh_seconds_since(RemeshClock::time_point start) {
    return std::chrono::duration<double>(RemeshClock::now() - start).count();
}

// Point arithmetic of the steps that the description fixes in double precision.
template <class Point>
Point remesh_midpoint(const Point& a, const Point& b) {
    using S = typename Point::value_type;
    // Both coordinates are widened before the addition, so a float mesh rounds once, when the
    // result is stored. Swapping a and b gives the same point.
    return Point(static_cast<S>((static_cast<double>(a[0]) + static_cast<double>(b[0])) * 0.5),
                 static_cast<S>((static_cast<double>(a[1]) + static_cast<double>(b[1])) * 0.5),
                 static_cast<S>((static_cast<double>(a[2]) + static_cast<double>(b[2])) * 0.5));
}

// Cross product of two face edges, left unnormalised: its length is twice the triangle's area and
// it is zero for a degenerate face. collapse_flips_normals needs only the sign of a dot product,
// so no division is spent here.
template <class Mesh>
Vec3d remesh_face_normal_d(const Mesh& mesh, OpenMesh::FaceHandle f) {
    typename Mesh::Point p[3];
    face_corners(mesh, f, p);
    const Vec3d p0 = to_vec3d(p[0]);
    return (to_vec3d(p[1]) - p0) % (to_vec3d(p[2]) - p0);
}

// One lookup is enough because OpenMesh keeps a boundary halfedge as the outgoing halfedge of a
// boundary vertex, and a boundary halfedge has no face. An isolated vertex has no halfedge at all
// and counts as boundary too, which keeps it out of the smoothing and balancing steps.
template <class Mesh>
bool remesh_is_boundary_vertex(const Mesh& mesh, OpenMesh::VertexHandle v) {
    const auto h = mesh.halfedge_handle(v);
    return !h.is_valid() || !mesh.face_handle(h).is_valid();
}

// Counts the feature edges that meet at v. The callers read the result as a class: 0 means no
// feature line, 2 means a line passes through and v may slide along it, and other counts mean an
// end or a junction that has to stay where it is.
template <class Mesh>
int remesh_feature_edge_count(const Mesh& mesh, OpenMesh::VertexHandle v) {
    int n = 0;
    for (auto h : mesh.voh_range(v))
        if (mesh.status(mesh.edge_handle(h)).feature()) ++n;
    return n;
}

template <class Normal>
bool remesh_has_nan(const Normal& n) {
    return std::isnan(n[0]) || std::isnan(n[1]) || std::isnan(n[2]);
}

template <class Normal>
bool remesh_has_inf(const Normal& n) {
    return std::isinf(n[0]) || std::isinf(n[1]) || std::isinf(n[2]);
}

}  // namespace

// ------------------------------------------------------------------------------------------
// Helpers

template <class Mesh>
void mesh_bounding_box(const Mesh& mesh, typename Mesh::Point& minimum, typename Mesh::Point& maximum) {
    using Point = typename Mesh::Point;
    const size_t n = mesh.n_vertices();
    if (n == 0) {
        // A mesh without vertices gets a box of zero size at the origin, since there is no vertex
        // 0 to start from.
        minimum = maximum = Point(0, 0, 0);
        return;
    }
    // Starting from a real vertex and not from zero keeps the origin out of the box when the mesh
    // lies away from it.
    minimum = maximum = mesh.point(OpenMesh::VertexHandle(0));
    for (size_t i = 1; i < n; ++i) {
        const Point& p = mesh.point(OpenMesh::VertexHandle(static_cast<int>(i)));
        for (int k = 0; k < 3; ++k) {
            minimum[k] = std::min(minimum[k], p[k]);
            maximum[k] = std::max(maximum[k], p[k]);
        }
    }
}

// Walks vertices, edges and faces once each and writes one value per line, which
// log_mesh_statistics relies on when it cuts the text into log lines. The walks go by index and do
// not test the deleted flag, so run_iterations calls this after a collapse step has collected its
// garbage.
template <class Mesh>
void print_mesh_statistics(const Mesh& mesh, const std::string& title, std::ostream& out) {
    using Point = typename Mesh::Point;
    const int nv = static_cast<int>(mesh.n_vertices());
    const int nf = static_cast<int>(mesh.n_faces());
    const int ne = static_cast<int>(mesh.n_edges());
    size_t nanV = 0, infV = 0, nanVN = 0, infVN = 0, zeroVN = 0;
    const bool vnormals = mesh.has_vertex_normals();
    // Counts, minima and maxima do not depend on the order: the walks run in parallel.
#pragma omp parallel for if(nv > kRemeshParallelMin) schedule(static) reduction(+ : nanV, infV, nanVN, infVN, zeroVN)
    for (int i = 0; i < nv; ++i) {
        const OpenMesh::VertexHandle v(i);
        const Point& p = mesh.point(v);
        if (remesh_has_nan(p)) ++nanV;
        if (remesh_has_inf(p)) ++infV;
        if (vnormals) {
            const auto& n = mesh.normal(v);
            if (remesh_has_nan(n)) ++nanVN;
            if (remesh_has_inf(n)) ++infVN;
            // The test is on the squared length, so normals shorter than 0.1 count as zero: a
            // length of 0.05 gives 0.0025. A NaN normal fails the comparison and appears only in
            // the NaN count.
            if (n.sqrnorm() < 0.01) ++zeroVN;
        }
    }
    Point lo, hi;
    mesh_bounding_box(mesh, lo, hi);
    // The extreme start values are replaced by the first finite edge. On a mesh without edges they
    // stay and are printed as they are.
    float minEdge = FLT_MAX, maxEdge = -FLT_MAX;
#pragma omp parallel for if(ne > kRemeshParallelMin) schedule(static) reduction(min : minEdge) reduction(max : maxEdge)
    for (int i = 0; i < ne; ++i) {
        const auto h = mesh.halfedge_handle(OpenMesh::EdgeHandle(i), 0);
        // Squared lengths are collected and printed, so edges of length 2 and 3 appear as 4 and 9
        // in the output.
        const auto l = static_cast<float>((mesh.point(mesh.to_vertex_handle(h)) -
                                           mesh.point(mesh.from_vertex_handle(h))).sqrnorm());
        minEdge = std::min(minEdge, l);
        maxEdge = std::max(maxEdge, l);
    }
    double minArea = DBL_MAX, maxArea = -DBL_MAX;
    size_t nanFN = 0, infFN = 0, zeroFN = 0;
    const bool fnormals = mesh.has_face_normals();
#pragma omp parallel for if(nf > kRemeshParallelMin) schedule(static) reduction(min : minArea) reduction(max : maxArea) \
    reduction(+ : nanFN, infFN, zeroFN)
    for (int i = 0; i < nf; ++i) {
        const OpenMesh::FaceHandle f(i);
        if (!mesh.halfedge_handle(f).is_valid()) continue;
        const double a = mesh_triangle_area(mesh, f);
        minArea = std::min(minArea, a);
        maxArea = std::max(maxArea, a);
        if (fnormals) {
            const auto& n = mesh.normal(f);
            if (remesh_has_nan(n)) ++nanFN;
            if (remesh_has_inf(n)) ++infFN;
            if (n.sqrnorm() < 0.01) ++zeroFN;
        }
    }
    out << (title.empty() ? std::string("Mesh") : title) << " (v,f,e) = " << nv << ", " << nf << ", " << ne
        << std::endl;
    out << "\tnan vertices : " << nanV << std::endl;
    out << "\tinf vertices : " << infV << std::endl;
    out << "\tnan vnormals : " << nanVN << std::endl;
    out << "\tinf vnormals : " << infVN << std::endl;
    out << "\tzero vnormals: " << zeroVN << std::endl;
    out << "\tbounding box : " << lo[0] << " " << lo[1] << " " << lo[2] << ", " << hi[0] << " " << hi[1] << " "
        << hi[2] << " (" << (hi - lo).norm() << ")" << std::endl;
    out << "\tmin/max edge : " << minEdge << ", " << maxEdge << std::endl;
    out << "\tmin/max area : " << minArea << ", " << maxArea << std::endl;
    out << "\tnan fnormals : " << nanFN << std::endl;
    out << "\tinf fnormals : " << infFN << std::endl;
    out << "\tzero fnormals: " << zeroFN << std::endl;
}

// The statistics as debug lines, one per value; nothing is computed when no one reads them.
template <class Mesh>
void log_mesh_statistics(const Mesh& mesh, const std::string& title) {
    if (!Logging::enabled(1)) return;
    std::ostringstream out;
    print_mesh_statistics(mesh, title, out);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) LOG_DEBUG_STREAM(line << std::endl);
}

// Area of the part of the surface that belongs to v, summed over its triangles. The three corner
// shares of a triangle add up to its whole area: 1/2 + 1/4 + 1/4 when it is obtuse, and the
// cotangent shares otherwise. An equilateral triangle with side 1 gives (0.577 + 0.577) / 8 =
// 0.144 per corner, a third of 0.433. An isolated vertex yields 0.
template <class Mesh>
typename Mesh::Scalar vertex_voronoi_area(const Mesh& mesh, OpenMesh::VertexHandle v) {
    using Scalar = typename Mesh::Scalar;
    // Limits the angles to about 2.6 to 177.4 degrees. This keeps the argument of acos in range
    // despite rounding and the tangents away from zero, so a needle triangle cannot produce a huge
    // cotangent weight.
    const double clampCos = 0.999;
    double area = 0.0;
    const Vec3d pv = to_vec3d(mesh.point(v));
    for (auto h : mesh.voh_range(v)) {
        // A boundary vertex has an outgoing halfedge without a face; there is no triangle to
        // measure on that side.
        if (!mesh.face_handle(h).is_valid()) continue;
        const auto x = mesh.to_vertex_handle(h);
        const auto y = mesh.to_vertex_handle(mesh.next_halfedge_handle(h));
        const Vec3d px = to_vec3d(mesh.point(x));
        const Vec3d py = to_vec3d(mesh.point(y));
        const Vec3d xv = px - pv, yx = py - px, yv = py - pv;
        const double lxv = xv.norm(), lyx = yx.norm(), lyv = yv.norm();
        // A triangle with a collapsed edge has no defined angles, and the division by the lengths
        // would fail. It adds nothing to the area.
        if (lxv <= 1e-12 || lyx <= 1e-12 || lyv <= 1e-12) continue;
        auto angle = [clampCos](const Vec3d& a, const Vec3d& b, double la, double lb) {
            const double c = std::clamp((a | b) / (la * lb), -clampCos, clampCos);
            return std::acos(c);
        };
        const double angV = angle(xv, yv, lxv, lyv);
        const double angX = angle(pv - px, py - px, lxv, lyx);
        const double angY = angle(pv - py, px - py, lyv, lyx);
        // Triangle area from a cross product in the mesh scalar.
        const auto cross = (mesh.point(x) - mesh.point(v)) % (mesh.point(y) - mesh.point(v));
        const double triArea = 0.5 * static_cast<double>(cross.norm());
        // With a right or obtuse angle the circumcentre no longer lies inside the triangle, so the
        // cotangent formula would give shares outside it. The fixed fractions take over: half for
        // the corner with the wide angle, a quarter for each of the others.
        if (angV >= M_PI / 2)
            area += 0.5 * triArea;
        else if (angX >= M_PI / 2 || angY >= M_PI / 2)
            area += 0.25 * triArea;
        else
            area += (lyv * lyv / std::tan(angX) + lxv * lxv / std::tan(angY)) / 8.0;
    }
    return static_cast<Scalar>(area);
}

// ------------------------------------------------------------------------------------------
// BaseRemesherT: set-up, reference, projection

template <class Mesh>
BaseRemesherT<Mesh>::BaseRemesherT(Mesh& mesh, ProgressStep progress)
    : m_mesh(mesh), m_progress(std::move(progress)) {}

template <class Mesh>
BaseRemesherT<Mesh>::~BaseRemesherT() {
    // The tree was built on a raw pointer to the reference mesh, so it is destroyed before the
    // mesh it points to.
    m_refTree.reset();
    m_refMesh.reset();
}

// Runs the whole sequence. The result is false only for an unknown selection mode, and then the
// mesh has not been touched. Standard exceptions from the set-up or the steps are logged here and
// do not reach the caller.
template <class Mesh>
bool BaseRemesherT<Mesh>::remesh(unsigned iterations, unsigned area_iterations, bool use_projection,
                                 int selection_mode) {
    if (selection_mode != 0 && selection_mode != 1) {
        LOG_ERROR("Remeshing: unsupported selection mode {} (0 vertices, 1 faces)", selection_mode);
        return false;
    }
    try {
        const auto start = RemeshClock::now();
        if (selection_mode == 0)
            lock_from_vertex_selection();
        else
            lock_from_face_selection();
        LOG_DEBUG_STREAM("init: " << remesh_seconds_since(start) << "s" << std::endl);
        run_iterations(iterations, area_iterations, use_projection);
    } catch (const std::bad_alloc&) {
        // The reference is given up first to get memory back. clean() then removes the elements of
        // the half-changed mesh, so after running out of memory the caller finds an empty mesh and
        // not a broken one.
        m_refTree.reset();
        m_refMesh.reset();
        m_mesh.clean();
        LOG_ERROR("Remeshig: Out of memory");
    } catch (const std::exception& e) {
        LOG_ERROR("Exception: {}", e.what());
    }
    // Stands after the try block so that it runs after a normal end and after either handler.
    // Otherwise the lock flags and the temporary properties would stay on the caller's mesh.
    finish_run();
    return true;
}

// Status requests are counted by OpenMesh: flags the caller already holds, such as selection and
// features, survive, and each request needs one release. m_prepared records that finish_run owes
// these releases. m_nothingSelected starts as true and is cleared by the caller's scan.
template <class Mesh>
void BaseRemesherT<Mesh>::begin_selection_step() {
    m_mesh.request_vertex_status();
    m_mesh.request_edge_status();
    m_mesh.request_face_status();
    m_prepared = true;
    m_nothingSelected = true;
}

// Common end of both selection modes. It has to run after the vertex and edge locks are assigned,
// because those assignments overwrite the flag, and before the steps, because build_reference
// picks its faces by the locks.
template <class Mesh>
void BaseRemesherT<Mesh>::finish_selection_step() {
    // Feature vertices where the number of feature edges is not two are corners or ends of lines
    // and must not move. The edge locks were set earlier, so the edges at such a corner stay free
    // and can still be split.
    for (auto v : m_mesh.vertices())
        if (m_mesh.status(v).feature() && remesh_feature_edge_count(m_mesh, v) != 2)
            m_mesh.status(v).set_locked(true);
    build_reference();
    m_mesh.add_property(m_valences, "Valences");
    m_mesh.add_property(m_update, "Update");
    m_mesh.add_property(m_area, "Area");
}

// Vertex mode: selected vertices may move, and an edge is free only when both of its ends are. The
// edge loop therefore needs the finished vertex locks.
template <class Mesh>
void BaseRemesherT<Mesh>::lock_from_vertex_selection() {
    begin_selection_step();
    for (auto v : m_mesh.vertices())
        if (m_mesh.status(v).selected()) {
            m_nothingSelected = false;
            break;
        }
    // An empty selection stands for the whole mesh. The selection made here is temporary;
    // finish_run removes it again because m_nothingSelected remains true.
    if (m_nothingSelected)
        for (auto v : m_mesh.vertices()) m_mesh.status(v).set_selected(true);
    for (auto v : m_mesh.vertices()) m_mesh.status(v).set_locked(!m_mesh.status(v).selected());
    for (auto e : m_mesh.edges()) {
        const auto h = m_mesh.halfedge_handle(e, 0);
        m_mesh.status(e).set_locked(m_mesh.status(m_mesh.to_vertex_handle(h)).locked() ||
                                    m_mesh.status(m_mesh.from_vertex_handle(h)).locked());
    }
    finish_selection_step();
}

// Face mode: a vertex is free only if all faces around it are selected, so the rim of the region
// stays in place and joins the untouched part without gaps. A vertex without faces passes the test
// and is left unlocked.
template <class Mesh>
void BaseRemesherT<Mesh>::lock_from_face_selection() {
    begin_selection_step();
    for (auto f : m_mesh.faces())
        if (m_mesh.status(f).selected()) {
            m_nothingSelected = false;
            break;
        }
    if (m_nothingSelected)
        for (auto f : m_mesh.faces()) m_mesh.status(f).set_selected(true);
    for (auto v : m_mesh.vertices()) {
        bool all = true;
        for (auto f : m_mesh.vf_range(v))
            if (!m_mesh.status(f).selected()) {
                all = false;
                break;
            }
        m_mesh.status(v).set_locked(!all);
    }
    for (auto e : m_mesh.edges()) {
        // Boundary edges are always locked in this mode. Testing this first also means that both
        // faces exist when their selection is read below.
        bool locked = m_mesh.is_boundary(e);
        if (!locked) {
            const auto f0 = m_mesh.face_handle(m_mesh.halfedge_handle(e, 0));
            const auto f1 = m_mesh.face_handle(m_mesh.halfedge_handle(e, 1));
            locked = !(m_mesh.status(f0).selected() && m_mesh.status(f1).selected());
        }
        m_mesh.status(e).set_locked(locked);
    }
    if (m_nothingSelected)
        for (auto f : m_mesh.faces()) m_mesh.status(f).set_selected(false);
    finish_selection_step();
}

// Copies the starting geometry of the region into m_refMesh and builds the search tree over it.
// Projections query this copy, so errors do not pile up from one iteration to the next. The tagged
// flag serves here as a mark for free vertices and is overwritten by later steps.
template <class Mesh>
void BaseRemesherT<Mesh>::build_reference() {
    if (m_refTree) release_reference();
    for (auto v : m_mesh.all_vertices())
        m_mesh.status(v).set_tagged(!m_mesh.status(v).locked() && !m_mesh.status(v).deleted());
    m_refMesh = std::make_unique<Mesh>();
    OpenMesh::VPropHandleT<VertexHandle> vhandles;
    m_mesh.add_property(vhandles, "vhandles");
    // The reference holds every face that the run may change: each face with at least one
    // unlocked (tagged) corner. Faces with a locked corner are kept as well: without them the
    // vertices next to the region's border would be pulled onto the border of a reduced
    // reference and squeezed together there.
    auto inReference = [this](FaceHandle f) {
        for (auto v : m_mesh.fv_range(f))
            if (m_mesh.status(v).tagged()) return true;
        return false;
    };
    // Marks the locked corners of reference faces. They are not tagged but must still be copied,
    // or add_face below would receive corners without a counterpart in the reference.
    std::vector<std::uint8_t> referenced(m_mesh.n_vertices(), 0);
    for (auto f : m_mesh.faces())
        if (inReference(f))
            for (auto v : m_mesh.fv_range(f)) referenced[static_cast<size_t>(v.idx())] = 1;
    const int nv = static_cast<int>(m_mesh.n_vertices());
    // vhandles maps a mesh vertex to its copy. It is filled completely before the faces are added
    // and dropped right after, since the two meshes are numbered differently.
    for (int i = 0; i < nv; ++i) {
        const VertexHandle v(i);
        if (m_mesh.status(v).tagged() || referenced[static_cast<size_t>(i)])
            m_mesh.property(vhandles, v) = m_refMesh->add_vertex(m_mesh.point(v));
    }
    for (auto f : m_mesh.faces()) {
        if (!inReference(f)) continue;
        // The corners are passed on in the order they are read, so the copy keeps the winding and
        // its normals point to the same side as those of the mesh.
        VertexHandle c[3];
        face_corner_vertices(m_mesh, f, c);
        m_refMesh->add_face(m_mesh.property(vhandles, c[0]), m_mesh.property(vhandles, c[1]),
                            m_mesh.property(vhandles, c[2]));
    }
    m_mesh.remove_property(vhandles);
    m_refMesh->request_face_normals();
    m_refMesh->request_vertex_normals();
    m_refMesh->update_face_normals();
    // A vertex normal is the plain sum of its unit face normals, without area weights, scaled to
    // length 1. When the normals cancel or there are no faces the sum stays zero;
    // project_to_reference has a fallback for that.
    for (auto v : m_refMesh->vertices()) {
        typename Mesh::Normal n(0, 0, 0);
        for (auto f : m_refMesh->vf_range(v)) n += m_refMesh->normal(f);
        const auto len = n.norm();
        if (len > 0) n /= len;
        m_refMesh->set_normal(v, n);
    }
    log_mesh_statistics(*m_refMesh, "RefMesh");
    // The tree refers to the reference mesh by pointer, so the mesh is finished first and must
    // live as long as the tree.
    m_refTree = std::make_unique<Tree>(m_refMesh.get());
    m_refTree->register_all_faces();
    m_refTree->build(10, 100);
}

template <class Mesh>
void BaseRemesherT<Mesh>::release_reference() {
    m_refTree.reset();
    m_refMesh.reset();
}

// Throws when no tree has been built or it has no root. Within a run the exception ends up in the
// handler of remesh, which logs it.
template <class Mesh>
void BaseRemesherT<Mesh>::require_reference_tree() const {
    if (!m_refTree || !m_refTree->index().root())
        throw std::runtime_error("It seems like the BSP hasn't been built, yet. Did you call build(...)?");
}

// Moves v to the closest point of the reference surface and gives it the normal interpolated there
// from the three corner normals. Only v is written, while the reference is just read, which is why
// project_vertices may call this for many vertices at once.
template <class Mesh>
void BaseRemesherT<Mesh>::project_to_reference(VertexHandle v) {
    require_reference_tree();
    const auto& index = m_refTree->index();
    auto query = index.make_query(to_vec3d(m_mesh.point(v)));
    index.nearest_recursive(index.root(), query);
    // Without a nearest face the vertex keeps both its position and its normal.
    if (query.best_face < 0) return;
    const FaceHandle f(query.best_face);
    VertexHandle c[3];
    face_corner_vertices(*m_refMesh, f, c);
    Vec3d p[3], n[3];
    for (int k = 0; k < 3; ++k) {
        p[k] = to_vec3d(m_refMesh->point(c[k]));
        n[k] = to_vec3d(m_refMesh->normal(c[k]));
    }
    const Vec3d pv = to_vec3d(m_mesh.point(v));
    Vec3d q = pv;
    distPointTriangleSquared(pv, p[0], p[1], p[2], q, true);
    using S = Scalar;
    m_mesh.set_point(v, Point(static_cast<S>(q[0]), static_cast<S>(q[1]), static_cast<S>(q[2])));
    Vec3d bc;
    // When the triangle yields no barycentric coordinates, the three corner normals are weighted
    // equally.
    if (!barycentric_coordinates(q, p[0], p[1], p[2], bc)) bc = Vec3d(1.0 / 3, 1.0 / 3, 1.0 / 3);
    Vec3d normal = bc[0] * n[0] + bc[1] * n[1] + bc[2] * n[2];
    // Corner normals can cancel: (0,0,1) and (0,0,-1) with weights 0.5 and 0.5 give zero, which
    // cannot be normalised. The limit applies to the squared length, so it catches normals shorter
    // than 0.001.
    if (normal.sqrnorm() < 1e-6) {
        // Projections run in parallel: one line at a time.
        static std::mutex zeroNormalMessage;
        const std::lock_guard<std::mutex> lock(zeroNormalMessage);
        LOG_WARNING_STREAM("project_to_reference. This should not happen. Zero normal (bc, n0, n1, n2 -> n): " << bc[0]
                  << " " << bc[1] << " " << bc[2] << ", " << n[0][0] << " " << n[0][1] << " " << n[0][2] << ", "
                  << n[1][0] << " " << n[1][1] << " " << n[1][2] << ", " << n[2][0] << " " << n[2][1] << " "
                  << n[2][2] << " -> " << normal[0] << " " << normal[1] << " " << normal[2] << std::endl);
        // The face normal is tried first, then the corner normals. If all four are too short,
        // (1,0,0) remains, so the division below has a usable length in every case.
        const Vec3d candidates[4] = {to_vec3d(m_refMesh->normal(f)), n[0], n[1], n[2]};
        normal = Vec3d(1, 0, 0);
        for (const Vec3d& c4 : candidates)
            if (c4.sqrnorm() > 1e-6) {
                normal = c4;
                break;
            }
    }
    normal /= normal.norm();
    m_mesh.set_normal(v, typename Mesh::Normal(static_cast<S>(normal[0]), static_cast<S>(normal[1]),
                                               static_cast<S>(normal[2])));
}

// Projects the free vertices. skipFeatures leaves feature vertices alone, and skip, when given,
// needs one entry per mesh vertex and excludes those with a nonzero entry.
template <class Mesh>
void BaseRemesherT<Mesh>::project_vertices(bool skipFeatures, const std::vector<std::uint8_t>* skip) {
    // Checked before the loop because an exception must not leave an OpenMP region. The tree does
    // not change meanwhile, so the same check inside project_to_reference passes.
    require_reference_tree();
    const int nv = static_cast<int>(m_mesh.n_vertices());
#pragma omp parallel for if(nv > kRemeshParallelMin) schedule(dynamic, 64)
    // Small chunks are handed out on demand, since a skipped vertex costs almost nothing and a
    // tree search much more. An iteration writes only its own vertex, so the order has no
    // influence on the result.
    for (int i = 0; i < nv; ++i) {
        const VertexHandle v(i);
        const auto& st = m_mesh.status(v);
        if (st.deleted() || st.locked() || (skipFeatures && st.feature())) continue;
        if (skip && (*skip)[static_cast<size_t>(i)]) continue;
        project_to_reference(v);
    }
}

// ------------------------------------------------------------------------------------------
// The iterations and the topological steps

template <class Mesh>
void BaseRemesherT<Mesh>::run_iterations(unsigned iterations, unsigned area_iterations, bool use_projection) {
    for (unsigned i = 0; i < iterations; ++i) {
        LOG_DEBUG_STREAM("Iter: " << i << std::endl);
        auto t = RemeshClock::now();
        size_t edges = m_mesh.n_edges();
        // Splitting comes first and may leave edges that are too short; collapsing removes those,
        // flipping then evens out the valences of the new connectivity, and smoothing moves the
        // vertices once the connectivity is settled.
        split_long_edges();
        log_mesh_statistics(m_mesh, "Mesh after split");
        LOG_DEBUG_STREAM("\tsplit       : " << remesh_seconds_since(t) << "s (" << (m_mesh.n_edges() - edges)
                  << " edges added)." << std::endl);

        t = RemeshClock::now();
        // The count drops only through the garbage collection at the end of collapse_short_edges,
        // so the difference logged below covers whole passes and not single collapses.
        edges = m_mesh.n_edges();
        collapse_short_edges();
        log_mesh_statistics(m_mesh, "Mesh after collapse");
        LOG_DEBUG_STREAM("\tcollapse    : " << remesh_seconds_since(t) << "s ("
                  << static_cast<long long>(edges) - static_cast<long long>(m_mesh.n_edges()) << " edges removed)."
                  << std::endl);

        t = RemeshClock::now();
        flip_edges();
        log_mesh_statistics(m_mesh, "Mesh after flip");
        LOG_DEBUG_STREAM("\tflip        : " << remesh_seconds_since(t) << "s" << std::endl);

        t = RemeshClock::now();
        smooth_tangential(use_projection);
        log_mesh_statistics(m_mesh, "Mesh after smooth");
        LOG_DEBUG_STREAM("\tsmooth      : " << remesh_seconds_since(t) << "s" << std::endl);
        advance_progress(1);
    }
    if (area_iterations > 0) {
        LOG_DEBUG_STREAM("\nArea iters: " << area_iterations << std::endl);
        const auto t = RemeshClock::now();
        balance_areas(area_iterations, use_projection);
        LOG_DEBUG_STREAM("\tarea balance: " << remesh_seconds_since(t) << "s" << std::endl);
        // Progress advances by one unit per iteration and by area_iterations units at once here,
        // so a full run reports iterations + area_iterations units.
        advance_progress(area_iterations);
    }
    // Runs once, even when both iteration counts are 0. No projection follows, so a vertex moved
    // by this sweep stays exactly where it is put.
    flip_caps();
}

// Halves edges that are too long until a pass finds none, at most 100 times. More than one pass is
// needed because a half can still be too long, because a split creates edges to the opposite
// vertices, and because the projection between passes changes lengths.
template <class Mesh>
void BaseRemesherT<Mesh>::split_long_edges() {
    const int startVertices = static_cast<int>(m_mesh.n_vertices());
    for (auto v : m_mesh.all_vertices()) {
        m_mesh.status(v).set_tagged(false);
        m_mesh.status(v).set_tagged2(false);
    }
    OpenMesh::FPropHandleT<NastranPid> pids;
    const bool hasPids = m_mesh.get_property_handle(pids, kNastranPidsProperty);
    // Vertices left out of the projection after a pass (the tagged2 mark of the step).
    std::vector<std::uint8_t> excluded;
    int pass = 0;
    for (; pass < 100; ++pass) {
        size_t splits = 0;
        // The count is fixed before the pass. Edges created by splits are appended behind it and
        // wait for the next pass, so a pass always ends.
        const int ne = static_cast<int>(m_mesh.n_edges());
        for (int i = 0; i < ne; ++i) {
            const EdgeHandle e(i);
            if (m_mesh.status(e).deleted() || m_mesh.status(e).locked()) continue;
            const HalfedgeHandle h0 = m_mesh.halfedge_handle(e, 0);
            const HalfedgeHandle h1 = m_mesh.halfedge_handle(e, 1);
            const VertexHandle a = m_mesh.to_vertex_handle(h0);
            const VertexHandle b = m_mesh.to_vertex_handle(h1);
            if (!too_long(a, b)) continue;
            // Feature flag, boundary state, faces and part ids are read before the split, which
            // rewires both triangles around the edge.
            const bool feature = m_mesh.status(e).feature();
            const bool boundary = m_mesh.is_boundary(e);
            const FaceHandle f0 = m_mesh.face_handle(h0);
            const FaceHandle f1 = m_mesh.face_handle(h1);
            NastranPid pid0 = 0, pid1 = 0;
            if (hasPids) {
                if (f0.is_valid()) pid0 = m_mesh.property(pids, f0);
                if (f1.is_valid()) pid1 = m_mesh.property(pids, f1);
            }
            const VertexHandle m = m_mesh.add_vertex(remesh_midpoint(m_mesh.point(a), m_mesh.point(b)));
            m_mesh.split(e, m);
            // The midpoint normal is the normalised sum of the end normals. Opposite normals
            // cancel to a length near zero, in which case the normal of a is used unchanged.
            auto n = m_mesh.normal(a) + m_mesh.normal(b);
            const auto len = n.norm();
            if (len > 1e-6)
                n /= len;
            else
                n = m_mesh.normal(a);
            m_mesh.set_normal(m, n);
            // Counts the new vertex as part of the selected region. If the caller had selected
            // nothing, finish_run clears this mark with the rest.
            m_mesh.status(m).set_selected(true);
            // The new edges to the opposite vertices keep the rule of the set-up: an edge at a
            // vertex outside the region is locked. Left unlocked, an edge to a locked vertex
            // would be split again after every pass (its midpoint lies on a face outside the
            // reference and is pulled back towards the region), up to the pass limit.
            for (auto h : m_mesh.voh_range(m)) {
                // A locked vertex that is also a feature may be a corner locked by
                // finish_selection_step inside the region. Edges to it stay free, so that lines
                // and faces at a corner are refined as well.
                const auto& st = m_mesh.status(m_mesh.to_vertex_handle(h));
                if (st.locked() && !st.feature()) m_mesh.status(m_mesh.edge_handle(h)).set_locked(true);
            }
            if (feature) {
                // split() keeps e as the half at A and appends the half at B before the edges to
                // the opposite vertices. An inner split adds 3 edges and a boundary split 2: with
                // 100 edges before an inner split there are 103 after it, and 103 - 3 = 100 is the
                // index of the continuation edge. It inherits the feature flag, so the line has no
                // gap.
                const int cont = static_cast<int>(m_mesh.n_edges()) - (boundary ? 2 : 3);
                m_mesh.status(EdgeHandle(cont)).set_feature(true);
            } else if (startVertices < static_cast<int>(m_mesh.n_vertices())) {
                m_mesh.status(VertexHandle(startVertices)).set_tagged2(true);
            }
            if (hasPids) {
                // The continuation edge runs from M to B; its halfedge from B to M lies on the
                // side of the first halfedge (B to A), the other on the side of the second.
                const HalfedgeHandle hb = m_mesh.find_halfedge(b, m);
                if (hb.is_valid()) {
                    const FaceHandle g0 = m_mesh.face_handle(hb);
                    const FaceHandle g1 = m_mesh.face_handle(m_mesh.opposite_halfedge_handle(hb));
                    if (f0.is_valid() && g0.is_valid()) m_mesh.property(pids, g0) = pid0;
                    if (f1.is_valid() && g1.is_valid()) m_mesh.property(pids, g1) = pid1;
                }
            }
            ++splits;
        }
        LOG_DEBUG_STREAM("split longe edges: " << splits << " (" << pass << ")" << std::endl);
        // Rebuilt after each pass, because project_vertices expects one entry per vertex and the
        // pass may have added some.
        excluded.assign(m_mesh.n_vertices(), 0);
        for (size_t v = 0; v < excluded.size(); ++v)
            excluded[v] = m_mesh.status(VertexHandle(static_cast<int>(v))).tagged2() ? 1 : 0;
        // Locked vertices are outside the region: they keep their positions bit for bit.
        project_vertices(false, &excluded);
        if (splits == 0) break;
    }
    if (pass >= 100) LOG_DEBUG_STREAM("split break" << std::endl);
}

// Tests whether moving the start vertex of h onto its end vertex would turn or flatten a remaining
// face. It tries the move on the mesh, compares the face normals and puts the vertex back, so it
// must not run in parallel with other users of the mesh. A collapse that the topology forbids also
// gives true.
template <class Mesh>
bool BaseRemesherT<Mesh>::collapse_flips_normals(HalfedgeHandle h) {
    if (!m_mesh.is_collapse_ok(h)) return true;
    const VertexHandle r = m_mesh.from_vertex_handle(h);
    const FaceHandle f1 = m_mesh.face_handle(h);
    const FaceHandle f2 = m_mesh.face_handle(m_mesh.opposite_halfedge_handle(h));
    std::vector<std::pair<FaceHandle, Vec3d>> before;
    for (auto f : m_mesh.vf_range(r)) before.emplace_back(f, remesh_face_normal_d(m_mesh, f));
    // Kept as a copy, because a reference would follow the trial move and the old position would
    // be lost.
    const Point saved = m_mesh.point(r);
    m_mesh.set_point(r, m_mesh.point(m_mesh.to_vertex_handle(h)));
    bool flips = false;
    for (const auto& [f, n] : before) {
        // The faces on both sides of the edge disappear in the collapse, so their normals do not
        // matter.
        if (f == f1 || f == f2) continue;
        // Zero counts as a flip. A normal going from (0,0,2) to (0,0,-1) gives -2 and is refused,
        // and one that shrinks to (0,0,0) gives 0 and is refused too, so a collapse leaves no face
        // without area.
        if ((remesh_face_normal_d(m_mesh, f) | n) <= 0.0) {
            flips = true;
            break;
        }
    }
    m_mesh.set_point(r, saved);
    return flips;
}

// Removes edges that are too short by merging one end into the other. Both ends start as
// candidates, and the rules on boundary, locks, features and topology strike them out one by one;
// what is left decides the direction. Passes repeat until one collapses nothing, at most 100
// times.
template <class Mesh>
void BaseRemesherT<Mesh>::collapse_short_edges() {
    int pass = 0;
    size_t totalCollapses = 0;
    for (; pass < 100; ++pass) {
        size_t collapses = 0;
        const int ne = static_cast<int>(m_mesh.n_edges());
        for (int i = 0; i < ne; ++i) {
            const EdgeHandle e(i);
            // Collapsed elements are only marked as deleted until the garbage collection after the
            // last pass. Indices therefore stay valid throughout the passes, and dead edges have
            // to be skipped here.
            if (m_mesh.status(e).deleted() || m_mesh.status(e).locked()) continue;
            const HalfedgeHandle h0 = m_mesh.halfedge_handle(e, 0);  // B -> A
            const HalfedgeHandle h1 = m_mesh.halfedge_handle(e, 1);  // A -> B
            const VertexHandle a = m_mesh.to_vertex_handle(h0);
            const VertexHandle b = m_mesh.to_vertex_handle(h1);
            if (!too_short(a, b)) continue;
            bool removeA = true, removeB = true;
            // Boundary.
            const bool ba = m_mesh.is_boundary(a), bb = m_mesh.is_boundary(b);
            // Merging two boundary vertices across an inner edge would pinch the surface together
            // at one point, so that is refused. If only one end is on the boundary, that end
            // survives and the outline keeps its shape.
            if (ba && bb) {
                if (!m_mesh.is_boundary(e)) continue;
            } else if (ba) {
                removeA = false;
            } else if (bb) {
                removeB = false;
            }
            // Locks.
            const bool la = m_mesh.status(a).locked(), lb = m_mesh.status(b).locked();
            // An unlocked edge can still have locked ends, for example between two feature
            // corners. If one end is locked, only the other may be removed.
            if (la && lb) continue;
            if (la) removeA = false;
            if (lb) removeB = false;
            // Feature vertices.
            const bool fa = m_mesh.status(a).feature(), fb = m_mesh.status(b).feature();
            if (fa && fb) continue;
            if (fa) removeA = false;
            if (fb) removeB = false;
            // Feature edges at the ends.
            const bool featureEdge = m_mesh.status(e).feature();
            const int ca = remesh_feature_edge_count(m_mesh, a);
            const int cb = remesh_feature_edge_count(m_mesh, b);
            // A vertex in the middle of a feature line may disappear only along the line, that is,
            // when e itself is a feature edge. With any other nonzero count it is an end or a
            // junction and has to stay.
            if (ca == 2) {
                if (!featureEdge) removeA = false;
            } else if (ca != 0) {
                removeA = false;
            }
            if (cb == 2) {
                if (!featureEdge) removeB = false;
            } else if (cb != 0) {
                removeB = false;
            }
            // Feature edges that the collapse would make vanish.
            auto featureOf = [this](HalfedgeHandle h) { return m_mesh.status(m_mesh.edge_handle(h)).feature(); };
            // In a collapse the two edges from the removed vertex to the opposite vertices merge
            // with those of the surviving vertex and are lost. If one of them is a feature edge,
            // its line would be interrupted, so that end must not go.
            if (featureOf(m_mesh.prev_halfedge_handle(h1)) || featureOf(m_mesh.next_halfedge_handle(h0)))
                removeA = false;
            if (featureOf(m_mesh.prev_halfedge_handle(h0)) || featureOf(m_mesh.next_halfedge_handle(h1)))
                removeB = false;
            // Topology.
            if (removeA && !m_mesh.is_collapse_ok(h1)) removeA = false;
            if (removeB && !m_mesh.is_collapse_ok(h0)) removeB = false;
            // Valences: the vertex with the smaller valence goes (ties remove B).
            if (removeA && removeB) {
                if (m_mesh.valence(a) < m_mesh.valence(b))
                    removeB = false;
                else
                    removeA = false;
            }
            // Geometry.
            if (removeA && collapse_flips_normals(h1)) removeA = false;
            if (removeB && collapse_flips_normals(h0)) removeB = false;
            if (removeB) {
                // After the collapse A is joined to the neighbours of B. An edge that becomes too
                // long would be split again in the next iteration, and the two steps could undo
                // each other without end. A is itself a neighbour of B, but its distance to itself
                // is 0 and does not interfere.
                bool longEdge = false;
                for (auto w : m_mesh.vv_range(b))
                    if (too_long(a, w)) {
                        longEdge = true;
                        break;
                    }
                if (longEdge) continue;
                m_mesh.collapse(h0);
                ++collapses;
            } else if (removeA) {
                bool longEdge = false;
                for (auto w : m_mesh.vv_range(a))
                    if (too_long(b, w)) {
                        longEdge = true;
                        break;
                    }
                if (longEdge) continue;
                m_mesh.collapse(h1);
                ++collapses;
            }
        }
        LOG_DEBUG_STREAM("collapse short edges: " << collapses << " (" << pass << ")" << std::endl);
        totalCollapses += collapses;
        if (collapses == 0) break;
    }
    // Without deleted elements the collection changes nothing.
    if (totalCollapses > 0) m_mesh.garbage_collection(true, true, true);
    if (pass >= 100) LOG_DEBUG_STREAM("collapse break" << std::endl);
}

// Compares the normals of the two present triangles, n1 and n2, with those after the flip, n3 and
// n4. With a=(0,0), b=(1,0), c=(3,-1) and d=(3,1) the z values are 1, 1, 6 and -4: the
// quadrilateral is not convex at b, n4 points the other way and the flip is refused. A boundary
// edge has no second triangle and is refused outright.
template <class Mesh>
bool BaseRemesherT<Mesh>::flip_folds_triangles(EdgeHandle e) const {
    if (m_mesh.is_boundary(e)) return true;
    const HalfedgeHandle h0 = m_mesh.halfedge_handle(e, 0);
    const HalfedgeHandle h1 = m_mesh.halfedge_handle(e, 1);
    const Point& a = m_mesh.point(m_mesh.to_vertex_handle(h0));
    const Point& b = m_mesh.point(m_mesh.to_vertex_handle(h1));
    const Point& c = m_mesh.point(m_mesh.to_vertex_handle(m_mesh.next_halfedge_handle(h0)));
    const Point& d = m_mesh.point(m_mesh.to_vertex_handle(m_mesh.next_halfedge_handle(h1)));
    const Point n1 = (c - a) % (b - a);
    const Point n2 = (b - a) % (d - a);
    const Point n3 = (c - a) % (d - a);
    const Point n4 = (d - b) % (c - b);
    return (n3 | n1) < 0 || (n4 | n2) < 0 || (n4 | n1) < 0 || (n3 | n2) < 0;
}

// Flips edges to bring valences towards 6 inside and 4 on the boundary. A flip takes one edge from
// a and b and gives one to c and d. It is accepted only if the sum of squared deviations falls, so
// flips cannot go round in circles.
template <class Mesh>
void BaseRemesherT<Mesh>::flip_edges() {
    for (auto v : m_mesh.vertices()) m_mesh.property(m_valences, v) = static_cast<int>(m_mesh.valence(v));
    // Flips do not change which vertices lie on the boundary: the targets are fixed per call.
    std::vector<std::uint8_t> target(m_mesh.n_vertices(), 6);
    for (auto v : m_mesh.vertices())
        if (remesh_is_boundary_vertex(m_mesh, v)) target[static_cast<size_t>(v.idx())] = 4;
    // The valences are kept up to date by hand after each flip, which saves counting them again.
    // The reference to the storage stays valid because no vertices are added during the call.
    auto& valences = m_mesh.property(m_valences).data_vector();
    int pass = 0;
    for (; pass < 100; ++pass) {
        size_t flips = 0;
        for (auto e : m_mesh.edges()) {
            // Feature edges are left in place, since a flip would take the line off its two end
            // vertices.
            if (m_mesh.status(e).locked() || m_mesh.status(e).feature()) continue;
            const HalfedgeHandle h0 = m_mesh.halfedge_handle(e, 0);
            const HalfedgeHandle h1 = m_mesh.halfedge_handle(e, 1);
            if (!m_mesh.next_halfedge_handle(h0).is_valid()) {
                LOG_ERROR("Error v2");
                continue;
            }
            if (!m_mesh.next_halfedge_handle(h1).is_valid()) {
                LOG_ERROR("Error v3");
                continue;
            }
            const VertexHandle a = m_mesh.to_vertex_handle(h0);
            const VertexHandle b = m_mesh.to_vertex_handle(h1);
            const VertexHandle c = m_mesh.to_vertex_handle(m_mesh.next_halfedge_handle(h0));
            const VertexHandle d = m_mesh.to_vertex_handle(m_mesh.next_halfedge_handle(h1));
            // A flip changes the valence of all four vertices and the triangles around them, so a
            // single locked one is enough to refuse it.
            if (m_mesh.status(a).locked() || m_mesh.status(b).locked() || m_mesh.status(c).locked() ||
                m_mesh.status(d).locked())
                continue;
            auto deviation = [&](VertexHandle v) {
                return valences[static_cast<size_t>(v.idx())] - int(target[static_cast<size_t>(v.idx())]);
            };
            const int da = deviation(a), db = deviation(b), dc = deviation(c), dd = deviation(d);
            const int before = da * da + db * db + dc * dc + dd * dd;
            // With a and b at valence 7 and c and d at 5, all with target 6, the sum is 4 before
            // and 0 after, so the edge is flipped. With all four at 6 it would rise from 0 to 4.
            const int after = (da - 1) * (da - 1) + (db - 1) * (db - 1) + (dc + 1) * (dc + 1) + (dd + 1) * (dd + 1);
            if (after >= before) continue;
            if (!m_mesh.is_flip_ok(e) || flip_folds_triangles(e)) continue;
            m_mesh.flip(e);
            --valences[static_cast<size_t>(a.idx())];
            --valences[static_cast<size_t>(b.idx())];
            ++valences[static_cast<size_t>(c.idx())];
            ++valences[static_cast<size_t>(d.idx())];
            ++flips;
        }
        if (flips == 0) break;
    }
    if (pass >= 100) LOG_DEBUG_STREAM("flip break" << std::endl);
}

// ------------------------------------------------------------------------------------------
// Smoothing, area balancing and cap flips

template <class Mesh>
void BaseRemesherT<Mesh>::smooth_tangential(bool use_projection) {
    const int nv = static_cast<int>(m_mesh.n_vertices());
    // The connectivity does not change during the call: the movable vertices, their
    // neighbours and their feature neighbours, and the corners of the faces to check are
    // gathered once.
    std::vector<int> movable;
    // Start offsets into the flat neighbour list: those of movable vertex k lie from entry k up
    // to, but not including, entry k + 1. Two vertices with 6 and 5 neighbours give 0, 6, 11.
    std::vector<int> firstNeighbour{0};
    std::vector<int> neighbours;
    // Per movable vertex: the two feature neighbours (-1 when not exactly two), or a fixed
    // vertex (-2) when the number of its feature edges is neither 0 nor 2.
    std::vector<std::array<int, 2>> featureNeighbours;
    for (int i = 0; i < nv; ++i) {
        const VertexHandle v(i);
        auto& st = m_mesh.status(v);
        const bool tag = !st.deleted() && !st.locked() && !st.feature() && !remesh_is_boundary_vertex(m_mesh, v);
        st.set_tagged(tag);
        if (!tag) continue;
        movable.push_back(i);
        std::array<int, 2> f{-1, -1};
        int features = 0;
        for (auto h : m_mesh.voh_range(v)) {
            const int w = m_mesh.to_vertex_handle(h).idx();
            neighbours.push_back(w);
            if (m_mesh.status(m_mesh.edge_handle(h)).feature()) {
                if (features < 2) f[static_cast<size_t>(features)] = w;
                ++features;
            }
        }
        // Overwrites whatever the loop stored, because after one or three feature edges f may
        // already hold valid indices. The check for -2 below then keeps the vertex still.
        if (features != 0 && features != 2) f = {-2, -2};
        featureNeighbours.push_back(f);
        firstNeighbour.push_back(static_cast<int>(neighbours.size()));
    }
    // These are the face normals before the first step. They are stored as a fixed yardstick for
    // all ten steps, so small turns cannot add up unnoticed until a face has tipped over.
    m_mesh.update_face_normals();
    const bool faceStatus = m_mesh.has_face_status();
    std::vector<std::array<int, 3>> corners;
    std::vector<Point> storedNormals;
    for (auto f : m_mesh.faces()) {
        // Hidden faces do not take part in the test for turned faces.
        if (faceStatus && m_mesh.status(f).hidden()) continue;
        VertexHandle c[3];
        face_corner_vertices(m_mesh, f, c);
        corners.push_back({c[0].idx(), c[1].idx(), c[2].idx()});
        storedNormals.push_back(Point(m_mesh.normal(f)));
    }
    const int nm = static_cast<int>(movable.size());
    const int nf = static_cast<int>(corners.size());
    auto& updates = m_mesh.property(m_update).data_vector();
    std::vector<Point> saved(movable.size());
    double damping = 1.0;
    for (int step = 0; step < 10; ++step) {
        const Point* pts = m_mesh.points();
#pragma omp parallel for if(nm > kRemeshParallelMin) schedule(dynamic, 64)
        // Updates are computed from unchanged positions and applied in a later loop, so neither
        // the vertex order nor the number of threads affects the result.
        for (int k = 0; k < nm; ++k) {
            const int v = movable[static_cast<size_t>(k)];
            const int begin = firstNeighbour[static_cast<size_t>(k)];
            const int end = firstNeighbour[static_cast<size_t>(k) + 1];
            Point sum(0, 0, 0);
            for (int j = begin; j < end; ++j) sum += pts[neighbours[static_cast<size_t>(j)]];
            Point u(0, 0, 0);
            const int count = end - begin;
            const auto& f = featureNeighbours[static_cast<size_t>(k)];
            if (count > 0 && f[0] != -2) {
                const Point& p = pts[v];
                Point centre;
                for (int c = 0; c < 3; ++c)
                    centre[c] = static_cast<Scalar>(static_cast<double>(sum[c]) / static_cast<double>(count));
                u = centre - p;
                const auto n = m_mesh.normal(VertexHandle(v));
                // Removes the part along the vertex normal, so smoothing spreads vertices over the
                // surface without shrinking it. This relies on normals of length 1, as the
                // projection sets them.
                u -= n * (u | n);
                if (f[0] >= 0) {
                    // Exactly two feature edges: slide along the feature line.
                    Point t(0, 0, 0);
                    // Adds the directions to both line neighbours with matching signs. For (1,0,0)
                    // and (-1,0,0), t is (-1,0,0) after the first and (-2,0,0) after the second; a
                    // plain sum would cancel. The sign of t has no effect, because t enters the
                    // result twice.
                    for (int w : f) {
                        const Point d = pts[w] - p;
                        if ((d | t) > 0)
                            t += d;
                        else
                            t -= d;
                    }
                    const auto l2 = t.sqrnorm();
                    if (l2 > 0) t /= std::sqrt(l2);
                    u = t * (u | t);
                }
            }
            updates[static_cast<size_t>(v)] = u;
        }
        for (int k = 0; k < nm; ++k) {
            const VertexHandle v(movable[static_cast<size_t>(k)]);
            Point& p = m_mesh.point(v);
            // Saved in every step, so an undo returns to the last accepted positions and not to
            // the start of the call.
            saved[static_cast<size_t>(k)] = p;
            const Point& u = updates[static_cast<size_t>(v.idx())];
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<Scalar>(static_cast<double>(p[c]) + damping * static_cast<double>(u[c]));
        }
        bool turned = false;
        pts = m_mesh.points();
#pragma omp parallel for if(nf > kRemeshParallelMin) schedule(static) reduction(|| : turned)
        for (int i = 0; i < nf; ++i) {
            const auto& c = corners[static_cast<size_t>(i)];
            const Point& p0 = pts[c[0]];
            const Point n = (pts[c[1]] - p0) % (pts[c[2]] - p0);
            // A negative product means the face has turned by more than 90 degrees from its stored
            // normal. A single such face is enough to reject the step.
            if ((n | storedNormals[static_cast<size_t>(i)]) < 0) turned = true;
        }
        if (turned) {
            // Undo the step exactly: the positions from before it come back.
            for (int k = 0; k < nm; ++k) m_mesh.set_point(VertexHandle(movable[static_cast<size_t>(k)]), saved[static_cast<size_t>(k)]);
            // After an undo the same update is computed again, so without a smaller factor the
            // next step would fail in the same way. Three rejections leave 0.125. A rejected step
            // still counts as one of the ten.
            damping *= 0.5;
            LOG_DEBUG_STREAM("Revert update. Damping = " << damping << std::endl);
        }
    }
    for (auto v : m_mesh.all_vertices()) m_mesh.status(v).set_tagged(false);
    // Feature vertices are passed over here. For the others the projection corrects the drift off
    // the surface caused by tangential moves and refreshes the normals.
    if (use_projection) project_vertices(true, nullptr);
}

// Evens out the areas around the vertices by drawing each movable vertex towards neighbours with
// large areas. Vertices on the boundary or next to it do not move, nor do locked and feature
// vertices.
template <class Mesh>
void BaseRemesherT<Mesh>::balance_areas(unsigned iterations, bool use_projection) {
    const int nv = static_cast<int>(m_mesh.n_vertices());
    // The two marks are computed into separate byte arrays (parallel loops read one mark of
    // other vertices while writing their own), then stored in the status flags.
    std::vector<std::uint8_t> tagged(static_cast<size_t>(nv), 0), tagged2(static_cast<size_t>(nv), 0);
#pragma omp parallel for if(nv > kRemeshParallelMin) schedule(dynamic, 64)
    for (int i = 0; i < nv; ++i) {
        const VertexHandle v(i);
        const auto& st = m_mesh.status(v);
        if (st.deleted() || st.locked() || st.feature() || remesh_is_boundary_vertex(m_mesh, v)) continue;
        bool boundaryNeighbour = false;
        for (auto w : m_mesh.vv_range(v))
            if (remesh_is_boundary_vertex(m_mesh, w)) {
                boundaryNeighbour = true;
                break;
            }
        tagged[static_cast<size_t>(i)] = boundaryNeighbour ? 0 : 1;
    }
#pragma omp parallel for if(nv > kRemeshParallelMin) schedule(dynamic, 64)
    // Marks the vertices with at least one movable neighbour. These are exactly the ones whose
    // m_area the steps below read, so no area is used before it has been computed.
    for (int i = 0; i < nv; ++i) {
        const VertexHandle v(i);
        if (m_mesh.status(v).deleted()) continue;
        for (auto w : m_mesh.vv_range(v))
            if (tagged[static_cast<size_t>(w.idx())]) {
                tagged2[static_cast<size_t>(i)] = 1;
                break;
            }
    }
    std::vector<VertexHandle> movable, weighted;
    for (int i = 0; i < nv; ++i) {
        const VertexHandle v(i);
        m_mesh.status(v).set_tagged(tagged[static_cast<size_t>(i)] != 0);
        m_mesh.status(v).set_tagged2(tagged2[static_cast<size_t>(i)] != 0);
        if (tagged[static_cast<size_t>(i)]) movable.push_back(v);
        if (tagged2[static_cast<size_t>(i)]) weighted.push_back(v);
    }
    const int nm = static_cast<int>(movable.size());
    const int nw = static_cast<int>(weighted.size());
    // The areas are computed once per iteration and kept for the ten small steps that follow. The
    // projection at the end brings the vertices back to the surface before the next round measures
    // again.
    for (unsigned it = 0; it < iterations; ++it) {
#pragma omp parallel for if(nw > kRemeshParallelMin) schedule(dynamic, 64)
        for (int k = 0; k < nw; ++k) {
            const VertexHandle v = weighted[static_cast<size_t>(k)];
            const Scalar a = vertex_voronoi_area(m_mesh, v);
            // Squaring strengthens the pull of large cells. Between two neighbours with areas 1
            // and 2 the weights are 1 and 4, so the target lies 4/5 of the way towards the larger
            // one.
            m_mesh.property(m_area, v) = a * a;
        }
        for (int step = 0; step < 10; ++step) {
#pragma omp parallel for if(nm > kRemeshParallelMin) schedule(dynamic, 64)
            for (int k = 0; k < nm; ++k) {
                const VertexHandle v = movable[static_cast<size_t>(k)];
                Point sum(0, 0, 0);
                Scalar weights = 0;
                for (auto w : m_mesh.vv_range(v)) {
                    const Scalar a = m_mesh.property(m_area, w);
                    sum += m_mesh.point(w) * a;
                    weights += a;
                }
                Point u(0, 0, 0);
                // If all neighbour areas are zero there is no weighted centre, and the vertex
                // stays in place for this step.
                if (weights != 0) {
                    u = sum / weights - m_mesh.point(v);
                    const auto n = m_mesh.normal(v);
                    u -= n * (u | n);
                    // Only a tenth of the way is taken per step, since there is no test for turned
                    // faces here as there is in smooth_tangential.
                    u *= Scalar(0.1);
                }
                m_mesh.property(m_update, v) = u;
            }
            // Positions change only after all updates are known, so the loop above never mixes old
            // and new neighbours.
            for (const VertexHandle v : movable) m_mesh.set_point(v, m_mesh.point(v) + m_mesh.property(m_update, v));
        }
        if (use_projection) project_vertices(true, nullptr);
    }
}

// Removes caps, triangles with an angle above 170 degrees, by flipping the edge opposite that
// angle. It makes a single sweep; flips keep the number of edges, so the count taken at the start
// stays right.
template <class Mesh>
void BaseRemesherT<Mesh>::flip_caps() {
    OpenMesh::FPropHandleT<NastranPid> pids;
    const bool hasPids = m_mesh.get_property_handle(pids, kNastranPidsProperty);
    // About -0.985. Cosines fall as angles grow, so a cap has the smaller value: 175 degrees gives
    // -0.996 and lies below the limit, 160 degrees gives -0.940 and does not.
    const float capCos = static_cast<float>(std::cos(170.0 * M_PI / 180.0));
    const int ne = static_cast<int>(m_mesh.n_edges());
    for (int i = 0; i < ne; ++i) {
        const EdgeHandle e(i);
        if (m_mesh.status(e).deleted() || m_mesh.status(e).locked()) continue;
        // Also refuses boundary edges, so from here on both faces and both opposite vertices
        // exist.
        if (!m_mesh.is_flip_ok(e)) continue;
        const HalfedgeHandle h0 = m_mesh.halfedge_handle(e, 0);
        const HalfedgeHandle h1 = m_mesh.halfedge_handle(e, 1);
        const VertexHandle a = m_mesh.to_vertex_handle(h0);
        const VertexHandle b = m_mesh.to_vertex_handle(h1);
        const VertexHandle c = m_mesh.to_vertex_handle(m_mesh.next_halfedge_handle(h0));
        const VertexHandle d = m_mesh.to_vertex_handle(m_mesh.next_halfedge_handle(h1));
        auto cosAt = [this, a, b](VertexHandle x) {
            Point u = m_mesh.point(a) - m_mesh.point(x);
            Point w = m_mesh.point(b) - m_mesh.point(x);
            // normalize_cond leaves a zero vector alone. If the apex coincides with an end of the
            // edge, the cosine is 0 and the triangle is not treated as a cap.
            u.normalize_cond();
            w.normalize_cond();
            return static_cast<float>(u | w);
        };
        const float cc = cosAt(c), cd = cosAt(d);
        if (std::min(cc, cd) >= capCos) continue;
        const bool atC = cc < cd;
        const VertexHandle apex = atC ? c : d;
        const bool featureEdge = m_mesh.status(e).feature();
        // On a feature edge the apex has to be moved onto the line. An apex that is a feature
        // itself must keep its position, so such a cap is left in place.
        if (featureEdge && m_mesh.status(apex).feature()) continue;
        if (hasPids) {
            // The cap covers almost no area, so after the flip both triangles lie in what was the
            // other triangle. The cap's face therefore takes over that triangle's part id.
            const FaceHandle fe = m_mesh.face_handle(atC ? h0 : h1);
            const FaceHandle other = m_mesh.face_handle(atC ? h1 : h0);
            m_mesh.property(pids, fe) = m_mesh.property(pids, other);
        }
        // With the apex at the middle of the edge, a, apex and b lie on one straight line, and the
        // course of the feature line survives the flip.
        if (featureEdge) m_mesh.set_point(apex, remesh_midpoint(m_mesh.point(a), m_mesh.point(b)));
        m_mesh.flip(e);
    }
}

// Takes back what the set-up added to the mesh. It copes with a set-up that stopped early:
// properties are removed only if their handles are valid, and flags are touched only if m_prepared
// is set.
template <class Mesh>
void BaseRemesherT<Mesh>::finish_run() {
    if (m_valences.is_valid()) m_mesh.remove_property(m_valences);
    if (m_update.is_valid()) m_mesh.remove_property(m_update);
    if (m_area.is_valid()) m_mesh.remove_property(m_area);
    // Emptied handles let the same object run again; the next set-up registers fresh properties.
    m_valences.reset();
    m_update.reset();
    m_area.reset();
    release_reference();
    if (!m_prepared) return;
    // The flags are cleared before the release, because the status stays alive when the caller
    // holds a request of its own and would then show the locks of this run. Feature flags are left
    // as they are.
    for (auto v : m_mesh.all_vertices()) {
        m_mesh.status(v).set_locked(false);
        if (m_nothingSelected) m_mesh.status(v).set_selected(false);
    }
    for (auto e : m_mesh.all_edges()) m_mesh.status(e).set_locked(false);
    m_mesh.release_vertex_status();
    m_mesh.release_edge_status();
    m_mesh.release_face_status();
    m_prepared = false;
}

// ------------------------------------------------------------------------------------------
// UniformRemesherT

template <class Mesh>
void UniformRemesherT<Mesh>::set_edge_lengths(Scalar minimum, Scalar maximum) {
    // The squares are stored as well, so that the length tests, which run for a great many edges,
    // need no square root.
    m_min = minimum;
    m_max = maximum;
    m_min2 = minimum * minimum;
    m_max2 = maximum * maximum;
}

// Sets the limits and starts the run. A target of 10 gives 7 and 14, with squares 49 and 196. The
// upper limit is twice the lower one, so halving an edge that is just too long leaves two halves
// that are not too short.
template <class Mesh>
bool UniformRemesherT<Mesh>::remesh(double target_length, unsigned iterations, unsigned area_iterations,
                                    bool use_projection, int selection_mode) {
    set_edge_lengths(static_cast<Scalar>(0.7 * target_length), static_cast<Scalar>(1.4 * target_length));
    return Base::remesh(iterations, area_iterations, use_projection, selection_mode);
}

template <class Mesh>
bool UniformRemesherT<Mesh>::too_long(VertexHandle a, VertexHandle b) const {
    // Strictly greater, so an edge exactly at the limit stays whole; too_short is strict in the
    // same way. The this-> is required because m_mesh belongs to a base class that depends on the
    // template parameter.
    return (this->m_mesh.point(a) - this->m_mesh.point(b)).sqrnorm() > m_max2;
}

template <class Mesh>
bool UniformRemesherT<Mesh>::too_short(VertexHandle a, VertexHandle b) const {
    return (this->m_mesh.point(a) - this->m_mesh.point(b)).sqrnorm() < m_min2;
}

// The member definitions live in this source file, so other sources can link only the mesh types
// instantiated here. A further mesh type needs its own lines in this list.
template class BaseRemesherT<TriMeshf>;
template class BaseRemesherT<TriMeshd>;
template class UniformRemesherT<TriMeshf>;
template class UniformRemesherT<TriMeshd>;

// The free helper templates need the same treatment to be callable from other sources.
template TriMeshf::Scalar vertex_voronoi_area(const TriMeshf&, OpenMesh::VertexHandle);
template TriMeshd::Scalar vertex_voronoi_area(const TriMeshd&, OpenMesh::VertexHandle);
template void mesh_bounding_box(const TriMeshf&, TriMeshf::Point&, TriMeshf::Point&);
template void mesh_bounding_box(const TriMeshd&, TriMeshd::Point&, TriMeshd::Point&);
template void print_mesh_statistics(const TriMeshf&, const std::string&, std::ostream&);
template void print_mesh_statistics(const TriMeshd&, const std::string&, std::ostream&);

}  // namespace Remeshing
}  // namespace Xol
