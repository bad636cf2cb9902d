// Outlines of elements and areas of the 2-D floor model, new faces over a boundary, and the
// runs of a room section's contour that the plan draws.
//
// The element outlines are traced on the model mesh itself: the region of an element's faces
// is bounded by the halfedges whose own face lies outside the element while the opposite face
// lies inside, and the next halfedge of such a loop is found by turning around the loop's
// vertex through the element's faces. This gives the loops a copy of the mesh reduced to the
// element's faces would give, without copying the mesh on every call.

#include "FloorPlans/FloorModel2D.h"

#include "Geometry/ConstrainedDelaunay.h"
#include "Geometry/MeshBoundaryLoops.h"
#include "Geometry/Polygon2D.h"
#include "Geometry/PolygonAreaOperations.h"
#include "Utils/Logger.h"

#include <OpenMesh/Core/System/omstream.hh>

#include <algorithm>
#include <cmath>
#include <deque>
#include <iostream>
#include <utility>

namespace Xol {

namespace {

using OpenMesh::FaceHandle;
using OpenMesh::HalfedgeHandle;
using OpenMesh::VertexHandle;

// The faces of one element of a mesh with "ArchitecturalInfoId".
class AreaMeshesElementRegion
{
public:
    // Marks the element's faces first and collects the boundary in a second pass, since an edge
    // can be judged only against the complete set. Without the property the region stays empty and
    // has no loops.
    AreaMeshesElementRegion(const TriMeshd& mesh, int element) : m_mesh(mesh)
    {
        OpenMesh::FPropHandleT<int> hInfo;
        m_inside.assign(mesh.n_faces(), 0);
        if (!mesh.get_property_handle(hInfo, "ArchitecturalInfoId"))
            return;
        const bool status = mesh.has_face_status();
        const int* ids = mesh.property(hInfo).data();
        for (std::size_t f = 0; f < mesh.n_faces(); ++f) {
            // A deleted face keeps its slot until garbage collection, so it has to be skipped
            // here; its status may be read only when the mesh carries one.
            if (ids[f] != element || (status && mesh.status(FaceHandle(int(f))).deleted()))
                continue;
            m_inside[f] = 1;
            ++m_faceCount;
        }
        // The boundary halfedges lie opposite the halfedges of the region's faces.
        for (std::size_t f = 0; f < mesh.n_faces(); ++f) {
            if (!m_inside[f])
                continue;
            for (auto hh = mesh.cfh_begin(FaceHandle(int(f))); hh.is_valid(); ++hh) {
                const HalfedgeHandle outside = mesh.opposite_halfedge_handle(*hh);
                // At the rim of the mesh the opposite halfedge has no face; contains() counts that
                // as outside, so rims and borders to other elements are treated alike.
                if (!contains(mesh.face_handle(outside)))
                    m_boundary.push_back(outside);
            }
        }
        // loops() looks halfedges up by binary search, which needs this order.
        std::sort(m_boundary.begin(), m_boundary.end());
    }

    std::size_t face_count() const { return m_faceCount; }

    bool contains(FaceHandle fh) const { return fh.is_valid() && m_inside[std::size_t(fh.idx())] != 0; }

    // The boundary loops as outside halfedges in next order, each starting at its lowest index.
    void loops(std::vector<std::vector<HalfedgeHandle>>& out) const
    {
        out.clear();
        std::vector<char> visited(m_boundary.size(), 0);
        const auto position = [this](HalfedgeHandle hh) {
            return std::size_t(std::lower_bound(m_boundary.begin(), m_boundary.end(), hh) - m_boundary.begin());
        };
        for (std::size_t i = 0; i < m_boundary.size(); ++i) {
            if (visited[i])
                continue;
            const HalfedgeHandle first = m_boundary[i];
            std::vector<HalfedgeHandle> loop;
            HalfedgeHandle hh = first;
            bool closed = false;
            for (std::size_t steps = 0; steps < m_boundary.size(); ++steps) {
                const std::size_t at = position(hh);
                // Meeting a missing or already used halfedge ends the walk unclosed, and the
                // partial chain is dropped.
                if (at >= m_boundary.size() || m_boundary[at] != hh || visited[at])
                    break;
                visited[at] = 1;
                loop.push_back(hh);
                hh = next(hh);
                if (!hh.is_valid())
                    break;
                if (hh == first) {
                    closed = true;
                    break;
                }
            }
            if (closed)
                out.push_back(std::move(loop));
        }
    }

private:
    // The boundary halfedge leaving the to-vertex of hh: turn from the inside halfedge
    // opposite to hh through the region's faces until the face on the left is outside.
    HalfedgeHandle next(HalfedgeHandle hh) const
    {
        // For a lone counter-clockwise triangle A, B, C and the outside halfedge B-A, the turn
        // starts at A-B, which is inside. The halfedge before it is C-A, whose opposite A-C is
        // outside and is returned. The loop thus runs clockwise: B-A, A-C, C-B.
        HalfedgeHandle out = m_mesh.opposite_halfedge_handle(hh);
        for (std::size_t guard = 0; guard < m_mesh.n_halfedges(); ++guard) {
            if (!contains(m_mesh.face_handle(out)))
                return out;
            // The turn stays within one fan of the region's faces, so two triangles that meet only
            // in a vertex are traced as two loops.
            out = m_mesh.opposite_halfedge_handle(m_mesh.prev_halfedge_handle(out));
        }
        return HalfedgeHandle();
    }

    // Held by reference, while the flags and the boundary are computed once: the region is valid
    // only as long as the mesh lives and its faces stay unchanged.
    const TriMeshd& m_mesh;
    std::vector<char> m_inside;
    std::vector<HalfedgeHandle> m_boundary;  // ascending
    std::size_t m_faceCount = 0;
};

Polygon2D area_meshes_loop_polygon(const TriMeshd& mesh, const std::vector<HalfedgeHandle>& loop)
{
    Polygon2D polygon(true);
    for (const HalfedgeHandle hh : loop) {
        const Vec3d& p = mesh.point(mesh.to_vertex_handle(hh));
        polygon.add_point(Vec2f(float(p[0]), float(p[1])));
    }
    return polygon;
}

}  // namespace

// Triangulates the outline in the plane and adds the triangles to the model mesh on its existing
// vertices. A failed check or triangulation leaves faces empty; a single rejected triangle is only
// left out, and the others stay in the mesh.
void FloorModel2D::triangulate_boundary(const std::vector<int>& boundary, std::vector<int>& faces)
{
    faces.clear();
    std::vector<Vec2d> points;
    points.reserve(boundary.size());
    for (const int v : boundary) {
        // A bad index ends the call instead of being skipped, because a point's position in points
        // must equal its position in boundary for the mapping below.
        if (v < 0 || std::size_t(v) >= m_mesh.n_vertices()) {
            LOG_ERROR("triangulate_boundary: consistency check failed");
            return;
        }
        const Vec3d& p = m_mesh.point(VertexHandle(v));
        points.emplace_back(p[0], p[1]);
    }
    ConstrainedDelaunay triangulator;
    triangulator.set_boundary(points);
    if (!triangulator.prepare()) {
        LOG_ERROR("triangulate_boundary: consistency check failed");
        return;
    }
    TriMeshd triangles;
    if (!triangulator.triangulate(triangles, 0.001)) {
        LOG_ERROR("triangulate_boundary: unable to get mesh");
        return;
    }
    // The position in the boundary list of the point each triangle vertex came from.
    std::vector<int32_t> ids;
    triangulator.vertex_ids(ids);
    // The inverse of ids, which names a triangle vertex for each boundary point: ids {2, 0, 1}
    // becomes {1, 2, 0}. A vertex without a boundary point keeps -1, and triangles using it are
    // skipped.
    std::vector<int> boundaryIds(triangles.n_vertices(), -1);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] >= 0 && std::size_t(ids[i]) < boundaryIds.size())
            boundaryIds[std::size_t(ids[i])] = int(i);

    OpenMesh::FPropHandleT<int> hInfo;
    OpenMesh::FPropHandleT<LayerId> hLayer;
    OpenMesh::HPropHandleT<int> hCorner;
    const bool hasInfo = m_mesh.get_property_handle(hInfo, "ArchitecturalInfoId");
    const bool hasLayer = m_mesh.get_property_handle(hLayer, "LayerId");
    const bool hasCorner = m_mesh.get_property_handle(hCorner, "ToElementVertexId");
    for (const FaceHandle fh : triangles.faces()) {
        std::vector<VertexHandle> corners;
        for (auto hh = triangles.cfh_begin(fh); hh.is_valid(); ++hh) {
            const int id = boundaryIds[std::size_t(triangles.to_vertex_handle(*hh).idx())];
            if (id >= 0)
                corners.emplace_back(boundary[std::size_t(id)]);
        }
        if (corners.size() != 3)
            continue;
        // add_face appends halfedges only for edges that do not exist yet. The old count lets the
        // loop below reset just those, while reused halfedges keep their corner numbers.
        const std::size_t oldHalfedges = m_mesh.n_halfedges();
        // OpenMesh prints its own message when it refuses a face; it is silenced because the
        // invalid handle is logged below.
        omerr().disable();
        const FaceHandle added = m_mesh.add_face(corners[0], corners[1], corners[2]);
        omerr().enable();
        if (!added.is_valid()) {
            LOG_ERROR("FloorModel2D::triangulate_boundary failded");
            continue;
        }
        // New storage is not initialised with the properties' defaults.
        if (hasInfo)
            m_mesh.property(hInfo, added) = -1;
        if (hasLayer)
            m_mesh.property(hLayer, added) = LayerId{};
        // element_rectangle takes any number from 0 up as a corner, so new halfedges have to start
        // at -1.
        if (hasCorner)
            for (std::size_t h = oldHalfedges; h < m_mesh.n_halfedges(); ++h)
                m_mesh.property(hCorner, HalfedgeHandle(int(h))) = -1;
        faces.push_back(added.idx());
    }
}

// Gives the loops as indices of the halfedges just outside the element, the outer loop at position
// 0. False means that no closed loop or no outer one was found; in the second case loops still
// holds what was traced.
bool FloorModel2D::area_boundary_halfedges(int element, std::vector<std::vector<int>>& loops) const
{
    loops.clear();
    const AreaMeshesElementRegion region(m_mesh, element);
    std::vector<std::vector<HalfedgeHandle>> traced;
    region.loops(traced);
    const bool tags = m_mesh.has_halfedge_status();
    std::vector<Polygon2D> polygons;
    polygons.reserve(traced.size());
    for (auto& loop : traced) {
        // If an inside halfedge of the loop is tagged, the loop is rotated to start opposite the
        // first such one. Rotating before the copies are made keeps the ids and the polygon in
        // step.
        if (tags) {
            const auto tagged = std::find_if(loop.begin(), loop.end(), [this](HalfedgeHandle hh) {
                return m_mesh.status(m_mesh.opposite_halfedge_handle(hh)).tagged();
            });
            if (tagged != loop.end())
                std::rotate(loop.begin(), tagged, loop.end());
        }
        std::vector<int> ids;
        ids.reserve(loop.size());
        for (const HalfedgeHandle hh : loop)
            ids.push_back(hh.idx());
        loops.push_back(std::move(ids));
        polygons.push_back(area_meshes_loop_polygon(m_mesh, loop));
    }
    if (loops.empty()) {
        LOG_ERROR("Unable to get polygon(s)");
        return false;
    }
    const int outer = outer_polygon_id(polygons);
    if (outer < 0) {
        LOG_WARNING("Outer polygon id == -1 ");
        return false;
    }
    // This swaps and does not shift: with the outer loop last of three, the order becomes 2, 1, 0.
    if (outer != 0)
        std::swap(loops[0], loops[std::size_t(outer)]);
    return true;
}

bool FloorModel2D::area_polygons(int element, std::vector<Polygon2D>& polygons) const
{
    polygons.clear();
    std::vector<std::vector<int>> loops;
    if (!area_boundary_halfedges(element, loops))
        return false;
    for (const auto& loop : loops) {
        Polygon2D polygon(true);
        for (const int hh : loop) {
            const Vec3d& p = m_mesh.point(m_mesh.to_vertex_handle(HalfedgeHandle(hh)));
            polygon.add_point(Vec2f(float(p[0]), float(p[1])));
        }
        polygons.push_back(std::move(polygon));
    }
    return true;
}

// Reads the corner numbers from the element's inside halfedges, opposite to those in the loop, and
// needs exactly one loop, so an element with a hole is refused. Use corners only when true is
// returned: a wrong count leaves the found ones in it.
bool FloorModel2D::element_rectangle(int element, std::vector<int>& corners) const
{
    corners.clear();
    OpenMesh::HPropHandleT<int> hCorner;
    if (!m_mesh.get_property_handle(hCorner, "ToElementVertexId"))
        return false;
    const AreaMeshesElementRegion region(m_mesh, element);
    if (region.face_count() == 0)
        LOG_ERROR("Unable to get element rectangle: deleted all faces");
    std::vector<std::vector<HalfedgeHandle>> loops;
    region.loops(loops);
    if (loops.size() != 1)
        return false;
    std::vector<std::pair<int, int>> marked;  // (corner number, inside halfedge)
    for (const HalfedgeHandle hh : loops.front()) {
        const HalfedgeHandle inside = m_mesh.opposite_halfedge_handle(hh);
        const int corner = m_mesh.property(hCorner, inside);
        if (corner >= 0)
            marked.emplace_back(corner, inside.idx());
    }
    // Pairs sort by corner number first, so numbers met along the loop as 2, 1, 0, 3 give the
    // vertices of corners 0, 1, 2, 3.
    std::sort(marked.begin(), marked.end());
    for (const auto& [corner, hh] : marked)
        corners.push_back(m_mesh.to_vertex_handle(HalfedgeHandle(hh)).idx());
    if (corners.size() != 4) {
        LOG_ERROR("Unable to get element rectangle. Expect 4 corners. Got: {}corners (loop: {})", corners.size(),
                  loops.front().size());
        return false;
    }
    return true;
}

void FloorAreaProperties::base_polygons(std::vector<Polygon2D>& polygons) const
{
    polygons.clear();
    std::vector<std::vector<HalfedgeHandle>> loops;
    get_boundary_loops(m_baseMesh, loops);
    for (const auto& loop : loops)
        polygons.push_back(area_meshes_loop_polygon(m_baseMesh, loop));
    if (!polygons.empty())
        move_outer_polygon_first(polygons);
}

double FloorAreaProperties::usable_area(const FloorAreaProperties& area)
{
    // living_area is virtual, so the rule of the actual kind of area applies. The clamp matters
    // for weights above 100: a balcony of 20 at weight 150 has a living area of 30 and gives 0,
    // not -10.
    return std::max(0.0, area.base_area() - area.living_area());
}

double FloorAreaProperties::volume(const FloorAreaProperties& area)
{
    double value = 0.0;
    area.m_properties.get_double("Volume", value);
    return value;
}

// Works on segments, where segment s joins loop vertices s and s + 1 and the last one wraps
// around. Seed segments are marked, the marks spread both ways along the loop, and each connected
// stretch of marked segments becomes one run.
void FloorRoomProperties::section_contours(bool slopedOnly, int section, std::vector<std::vector<int>>& runs,
                                           double minLength) const
{
    runs.clear();
    if (section < 0 || std::size_t(section) >= m_sections.size())
        return;
    const AreaSection& cut = m_sections[std::size_t(section)];
    std::vector<std::vector<int>> loops;
    std::vector<std::vector<std::shared_ptr<SectionBoundaryInfo>>> infos;
    cut.boundary_loops(loops, infos);
    std::vector<Polygon2D> outline;
    base_polygons(outline);
    const Polygon2D room = outline.empty() ? Polygon2D(true) : outline.front();

    const RectifyableMesh& projected = cut.projectedMesh;
    const std::size_t nv = projected.n_vertices();
    const auto unrectified = projected.unrectified_handle();
    const auto position = [&](int v) -> Vec2f {
        if (v < 0 || std::size_t(v) >= nv)
            return Vec2f(0.0f, 0.0f);
        const VertexHandle vh(v);
        const Vec3d& p = unrectified.is_valid() ? projected.property(unrectified, vh) : projected.point(vh);
        return Vec2f(float(p[0]), float(p[1]));
    };

    for (std::size_t l = 0; l < loops.size(); ++l) {
        const std::vector<int>& loop = loops[l];
        const int n = int(loop.size());
        if (n == 0)
            continue;
        std::vector<char> marked(std::size_t(n), 0);
        std::deque<std::pair<int, bool>> queue;  // (segment, forward)
        for (int s = 0; s < n; ++s) {
            const auto& info = infos[l][std::size_t(s)];
            if (!slopedOnly || (info && info->is_tilted())) {
                queue.emplace_back(s, false);
                queue.emplace_back(s, true);
            }
        }
        while (!queue.empty()) {
            const auto [s, forward] = queue.front();
            queue.pop_front();
            // Marking happens on removal, so a segment may be queued twice without harm. Each
            // entry adds at most one more and stops at a marked neighbour, which ends the
            // spreading around a closed loop.
            marked[std::size_t(s)] = 1;
            const int t = forward ? (s + 1) % n : (s + n - 1) % n;
            if (marked[std::size_t(t)])
                continue;
            // v is the vertex shared by s and t, w the far end of t. From s = 2, going forward
            // gives t = 3 with v = loop[3] and w = loop[4]; going backward gives t = 1 with v =
            // loop[2] and w = loop[1].
            const int v = loop[std::size_t(forward ? (s + 1) % n : s)];
            const int w = loop[std::size_t(forward ? (t + 1) % n : t)];
            const Vec2f pv = position(v), pw = position(w);
            const double g = room.signed_distance(pv);
            const double k = room.signed_distance(pw);
            const float u = (pw - pv).norm();
            // Spreads to t when it is short, when the distance to the outline falls by more than
            // 0.2 per unit of length, or when the shared vertex lies deep inside. With minLength
            // 0.6, u = 1 and g = 0.5, k = 0.2 gives -0.3 and spreads, while k = 0.4 gives -0.1 and
            // stops. For a positive minLength, testing the length first keeps a zero length out of
            // the division.
            if (u < minLength || (std::abs(k) - std::abs(g)) / u < -0.2 || g > minLength)
                queue.emplace_back(t, forward);
        }
        const auto vertex = [&](int index) { return std::size_t(loop[std::size_t(index)]) < nv ? loop[std::size_t(index)] : -1; };
        for (int s = 0; s < n; ++s) {
            if (!marked[std::size_t(s)])
                continue;
            std::deque<int> run{vertex(s)};
            // Clearing marks on the way keeps a segment out of later runs and ends the walk after
            // a full turn: a fully marked loop of four gives positions 0, 1, 2, 3, 0.
            for (int t = s; marked[std::size_t(t)]; t = (t + 1) % n) {
                run.push_back(vertex((t + 1) % n));
                marked[std::size_t(t)] = 0;
            }
            // Needed when a run passes the loop's start: with segments 5, 0 and 1 of six marked,
            // the forward walk gives positions 0, 1, 2 and this one puts 5 in front.
            for (int t = (s + n - 1) % n; marked[std::size_t(t)]; t = (t + n - 1) % n) {
                run.push_front(vertex(t));
                marked[std::size_t(t)] = 0;
            }
            runs.emplace_back(run.begin(), run.end());
        }
    }
}

}  // namespace Xol
