#include "Data/SurfaceElementGeometryExport.h"

#include "File/FileTools.h"
#include "Data/SurfaceElement.h"
#include "Geometry/CornerGeometry.h"
#include "Geometry/Matrix4x4.h"
#include "Geometry/MeshBoundaryLoops.h"
#include "Geometry/PlaneIntersection.h"
#include "Geometry/WatertightConvert.h"
#include "Utils/LogStream.h"

#include <QFile>
#include <QSaveFile>

#include <array>
#include <charconv>
#include <cmath>
#include <iostream>
#include <set>
#include <sstream>

namespace Xol {

namespace {

constexpr const char* kWufiBoundaryIds = "HPropObjectBoundaryVertexIds";

// Inverse transpose of the upper-left 3 x 3 part (cofactors over the determinant); the
// plain 3 x 3 part when it is singular.
std::array<std::array<double, 3>, 3> wufi_normal_matrix(const Matrix4x4& m)
{
    std::array<std::array<double, 3>, 3> a{}, c{};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            a[r][k] = m(r, k);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, k1 = (k + 1) % 3, k2 = (k + 2) % 3;
            c[r][k] = a[r1][k1] * a[r2][k2] - a[r1][k2] * a[r2][k1];
        }
    const double det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
    if (det == 0.0 || !std::isfinite(det))
        return a;
    for (auto& row : c)
        for (double& v : row)
            v /= det;
    return c;
}

}  // namespace

SurfaceElementGeometryExport::SurfaceElementGeometryExport(const ElementMap& elements) : m_elements(&elements)
{
    for (const auto& [id, element] : elements) {
        Vec3d centroid(0, 0, 0), normal(0, 0, 0);
        Plane plane;
        if (!element || !element->fit_plane(&centroid, &normal) || !plane.set(centroid, normal)) {
            LOG_ERROR("Could not estimate plane");
            continue;
        }
        m_planeIndex[id] = m_planes.size();
        m_planes.push_back(plane);
    }
}

bool SurfaceElementGeometryExport::export_surface_elements_geometry()
{
    WatertightConvert convert(*m_elements, m_mesh, false);
    convert.watertight_convert(false, 0.005);
    OpenMesh::HPropHandleT<Vec3i> ids;
    if (!m_mesh.get_property_handle(ids, kWufiBoundaryIds))
        return false;
    for (const auto v : m_mesh.vertices())
        if (!flatten_vertex(v, ids))
            return false;
    return true;
}

bool SurfaceElementGeometryExport::flatten_vertex(OpenMesh::VertexHandle v, const OpenMesh::HPropHandleT<Vec3i>& ids)
{
    std::set<size_t> around;
    for (const auto h : m_mesh.vih_range(v)) {
        if (m_mesh.is_boundary(h))
            continue;
        const int32_t id = m_mesh.property(ids, h)[0];
        const auto found = m_planeIndex.find(id);
        if (found == m_planeIndex.end()) {
            LOG_DEBUG_STREAM("Could not find local plane for surface " << id << std::endl);
            continue;
        }
        around.insert(found->second);
    }
    const Vec3d p = m_mesh.point(v);
    const std::vector<size_t> index(around.begin(), around.end());
    switch (index.size()) {
    case 0:
        LOG_WARNING("Isolated vertex");
        return false;
    case 1: {
        const Plane& plane = m_planes[index[0]];
        m_mesh.set_point(v, p - ((p - plane.point()) | plane.normal()) * plane.normal());
        return true;
    }
    case 2: {
        const Plane& a = m_planes[index[0]];
        const Plane& b = m_planes[index[1]];
        Vec3d origin, direction;
        if (!plane_plane_intersection(a.point(), a.normal(), b.point(), b.normal(), origin, direction)) {
            LOG_ERROR("Unable to compute plane-plane intersection");
            return false;
        }
        m_mesh.set_point(v, origin + ((p - origin) | direction) * direction);
        return true;
    }
    case 3: {
        std::vector<Vec3d> normals, points;
        for (size_t i : index) {
            normals.push_back(m_planes[i].normal());
            points.push_back(m_planes[i].point());
        }
        Vec3d corner;
        if (!planes_intersection_point(normals, points, corner)) {
            LOG_ERROR("Unable to compute plane-plane-plane intersection");
            return false;
        }
        m_mesh.set_point(v, corner);
        return true;
    }
    default:
        LOG_ERROR("Multiple adjacent regions. Unable to flatten vertex: {}", v.idx());
        return true;
    }
}

bool SurfaceElementGeometryExport::collect_boundary_vertices(LoopList& loops, int32_t elementId) const
{
    loops.clear();
    OpenMesh::HPropHandleT<Vec3i> ids;
    if (!m_mesh.get_property_handle(ids, kWufiBoundaryIds))
        return false;

    // The element's faces as a mesh of their own (vertices and faces in the order of the
    // whole mesh); each of its face halfedges remembers the halfedge of the whole mesh.
    std::vector<OpenMesh::FaceHandle> faces;
    std::vector<int> patchVertex(m_mesh.n_vertices(), -1);
    for (const auto f : m_mesh.faces()) {
        if (m_mesh.property(ids, m_mesh.halfedge_handle(f))[0] != elementId)
            continue;
        faces.push_back(f);
        for (const auto v : m_mesh.fv_range(f))
            patchVertex[v.idx()] = 0;
    }
    if (faces.empty())
        return false;
    TriMeshd patch;
    std::vector<int32_t> originalVertex;
    for (size_t i = 0; i < patchVertex.size(); ++i)
        if (patchVertex[i] == 0) {
            patchVertex[i] = patch.add_vertex(m_mesh.point(OpenMesh::VertexHandle(int(i)))).idx();
            originalVertex.push_back(int32_t(i));
        }
    std::vector<int> originalHalfedge;
    for (const auto f : faces) {
        OpenMesh::HalfedgeHandle h[3];
        h[0] = m_mesh.halfedge_handle(f);
        h[1] = m_mesh.next_halfedge_handle(h[0]);
        h[2] = m_mesh.next_halfedge_handle(h[1]);
        const auto pf = patch.add_face(OpenMesh::VertexHandle(patchVertex[m_mesh.to_vertex_handle(h[0]).idx()]),
                                       OpenMesh::VertexHandle(patchVertex[m_mesh.to_vertex_handle(h[1]).idx()]),
                                       OpenMesh::VertexHandle(patchVertex[m_mesh.to_vertex_handle(h[2]).idx()]));
        if (!pf.is_valid())
            continue;
        originalHalfedge.resize(patch.n_halfedges(), -1);
        for (const auto ph : patch.fh_range(pf))
            for (const auto& oh : h)
                if (patchVertex[m_mesh.to_vertex_handle(oh).idx()] == patch.to_vertex_handle(ph).idx())
                    originalHalfedge[ph.idx()] = oh.idx();
    }
    originalHalfedge.resize(patch.n_halfedges(), -1);

    std::vector<std::vector<int>> traced;
    get_boundary_loops(patch, traced);
    for (const auto& loop : traced) {
        std::vector<int32_t> vertices;
        bool outer = false;
        for (int h : loop) {
            const OpenMesh::HalfedgeHandle hh(h);
            vertices.push_back(originalVertex[patch.to_vertex_handle(hh).idx()]);
            const int inside = originalHalfedge[patch.opposite_halfedge_handle(hh).idx()];
            if (inside >= 0 && m_mesh.property(ids, OpenMesh::HalfedgeHandle(inside))[1] == 0)
                outer = true;
        }
        if (outer)
            loops.insert(loops.begin(), std::move(vertices));
        else
            loops.push_back(std::move(vertices));
    }
    return !loops.empty();
}

std::string SurfaceElementGeometryExport::format_number(double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 14);
    std::string text(buffer, result.ptr);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

bool SurfaceElementGeometryExport::write_wufi_geometry(const Matrix4x4& matrix, const QString& path,
                                                       bool onlySelected) const
{
    // Written beside the target, which it replaces only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;

    // The exported elements with their loops, each computed once.
    struct Exported
    {
        int32_t id;
        const Plane* plane;
        LoopList loops;
    };
    std::vector<Exported> exported;
    size_t surfaces = 0;
    for (const auto& [id, element] : *m_elements) {
        if (!element || element->boundaries.empty())
            continue;
        const SurfaceBoundary& primary = element->boundaries[0];
        if (onlySelected && primary.vertex_state_count(2) < primary.vertices.size())
            continue;
        const auto planeAt = m_planeIndex.find(id);
        if (planeAt == m_planeIndex.end())
            continue;
        Exported entry{id, &m_planes[planeAt->second], {}};
        collect_boundary_vertices(entry.loops, id);
        surfaces += entry.loops.size();
        exported.push_back(std::move(entry));
    }

    const auto normalMatrix = wufi_normal_matrix(matrix);
    std::string text = "WUFIplus geometric data exported from SketchUp\n1\n" + std::to_string(surfaces) + "\n";
    bool complete = true;
    int surface = 1;
    for (const Exported& entry : exported) {
        if (entry.loops.empty())
            continue;
        const int first = surface;
        const Vec3d n = -entry.plane->normal();
        Vec3d normal(0, 0, 0);
        for (int r = 0; r < 3; ++r)
            normal[r] = normalMatrix[r][0] * n[0] + normalMatrix[r][1] * n[1] + normalMatrix[r][2] * n[2];
        const double length = normal.norm();
        if (length > 0.0)
            normal /= length;
        for (const auto& loop : entry.loops) {
            text += surface == first ? "Opaque" : "Transparent";
            text += ";Zone 1;Outer air;" + std::to_string(first) + ";" + format_number(normal[0]) + ";" +
                    format_number(normal[1]) + ";" + format_number(normal[2]) + "\n1\n" +
                    std::to_string(loop.size()) + "\n";
            std::vector<Vec3d> written;
            written.reserve(loop.size());
            for (int32_t index : loop) {
                const Vec3d p = m_mesh.point(OpenMesh::VertexHandle(index));
                Vec3d q(0, 0, 0);
                for (int r = 0; r < 3; ++r)
                    q[r] = matrix(r, 0) * p[0] + matrix(r, 1) * p[1] + matrix(r, 2) * p[2] + matrix(r, 3);
                const double w = matrix(3, 0) * p[0] + matrix(3, 1) * p[1] + matrix(3, 2) * p[2] + matrix(3, 3);
                if (w != 0.0)
                    q /= w;
                written.push_back(q);
                text += format_number(q[0]) + ";" + format_number(q[1]) + ";" + format_number(q[2]) + "\n";
            }
            std::ostringstream distances;
            for (const Vec3d& q : written)
                distances << std::abs((q - written.front()) | normal) << ' ';
            LOG_DEBUG_STREAM(distances.str() << std::endl);
            ++surface;
        }
        if (text.size() > (1u << 20)) {
            complete = complete && file.write(text.data(), qint64(text.size())) == qint64(text.size());
            text.clear();
        }
    }
    complete = complete && file.write(text.data(), qint64(text.size())) == qint64(text.size());
    return commit_save_file(file, complete);
}

}  // namespace Xol
