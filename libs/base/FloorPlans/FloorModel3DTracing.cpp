// Base points of window and door corners: from a vertex of an area, down a plane cut of the
// area's sub-model to the border of a room floor face.

#include "FloorPlans/FloorModel3D.h"
#include "Utils/LogStream.h"

#include "Data/SurfaceElement.h"
#include "Geometry/MeshPlaneCut.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iostream>
#include <map>
#include <set>
#include <utility>

namespace Xol {

namespace {

// Walls whose fitted normal lies within this angle of the tracing plane's normal are parallel.
constexpr double kTraceParallelDegrees = 5.0;
constexpr double kTraceCutTolerance = 0.0001;
// A traced point this close to a vertex of the uncut sub-model takes that vertex's position.
constexpr double kTraceSnapDistance = 0.01;

}  // namespace

// Moving walls and cutting happen on a copy, so the area's sub-model stays as it is. The point is
// written only when a foot is found.
bool trace_to_base_point(const FPAreaBase& area, int vertex, const Vec3d& normal, Vec3d& point,
                         const FloorModel3D& model, int excludedType)
{
    const RectifyableMesh& original = area.sub_model.mesh();
    TriMeshd copy(original);
    // The negative test must come first, as the cast would turn a negative index into a huge one.
    if (vertex < 0 || size_t(vertex) >= copy.n_vertices())
        return false;
    const OpenMesh::VertexHandle start(vertex);
    const Vec3d s = copy.point(start);
    OpenMesh::FPropHandleT<unsigned char> flags;
    if (!copy.get_property_handle(flags, FloorModel3D::kFaceFlagsProperty)) {
        LOG_WARNING("trace_to_base_point: expecting FaceHandleFlags property");
        return false;
    }
    copy.update_face_normals();

    // Walls at the start vertex that are parallel to the tracing plane.
    std::map<int, Vec3d> parallelWalls;
    OpenMesh::FPropHandleT<OpenMesh::FaceHandle> links;
    // Without links no wall is collected, so the shifting code below, which reads the same
    // property, is not reached.
    const bool linked = original.get_property_handle(links, "FullMeshFHandles");
    if (linked)
        for (auto f : original.vf_range(start)) {
            const auto full = original.property(links, f);
            if (!full.is_valid())
                continue;
            const int id = model.face_element_id(full.idx());
            const SurfaceElement* element = model.element_of_id(id);
            Vec3d wallNormal;
            if (!element || !element->fit_plane(nullptr, &wallNormal))
                continue;
            // The direction counts: a wall normal opposite to the plane's gives about 180 degrees
            // and is not parallel here. A dot product of 0.999 is about 2.6 degrees and passes,
            // 0.99 is about 8.1 and does not.
            const double angle = std::acos(std::clamp(OpenMesh::dot(wallNormal, normal), -1.0, 1.0)) * 180.0 / M_PI;
            if (angle < kTraceParallelDegrees && FloorModel3D::element_type(element) != excludedType)
                parallelWalls[id] = wallNormal;
        }
    bool moved = false;
    if (parallelWalls.size() == 1) {
        LOG_DEBUG_STREAM("Found incident wall orthogonal to window element. Compute wall offset to avoid topological error."
                  << std::endl);
        const int wall = parallelWalls.begin()->first;
        const Vec3d shift = -parallelWalls.begin()->second;
        // A set, because neighbouring faces share vertices and each vertex may be shifted only
        // once. The start vertex is left out and so stays on the cutting plane.
        std::set<int> wallVertices;
        for (auto f : original.faces()) {
            const auto full = original.property(links, f);
            if (!full.is_valid() || model.face_element_id(full.idx()) != wall)
                continue;
            for (auto v : original.fv_range(f))
                if (v != start)
                    wallVertices.insert(v.idx());
        }
        // Indices from the original fit the copy only while it is uncut, so the shift has to come
        // before the cut.
        for (int v : wallVertices)
            copy.point(OpenMesh::VertexHandle(v)) += shift;
        moved = true;
    }

    cut_mesh_along_plane(copy, s, normal, kTraceCutTolerance);
    OpenMesh::VPropHandleT<bool> cut;
    copy.get_property_handle(cut, kCutVertexProperty);
    OpenMesh::VPropHandleT<double> distances;
    if (!copy.get_property_handle(distances, "Distances"))
        copy.add_property(distances, "Distances");
    // DBL_MAX marks a vertex whose shortest distance is not settled yet.
    for (auto v : copy.vertices())
        copy.property(distances, v) = DBL_MAX;

    // Shortest paths through the cut vertices until a vertex on the border of a floor face.
    std::set<std::pair<double, int>> open{{0.0, vertex}};
    int foot = -1;
    while (!open.empty()) {
        const auto [d, u] = *open.begin();
        open.erase(open.begin());
        const OpenMesh::VertexHandle uh(u);
        bool floorFace = false, otherFace = false;
        for (auto f : copy.vf_range(uh)) {
            if (copy.property(flags, f) & kFPRoomFloorFace)
                floorFace = true;
            else
                otherFace = true;
        }
        // Touching both a floor face and another face puts the vertex on the floor's border. The
        // start vertex is tested as well and can be its own foot at distance 0.
        if (floorFace && otherFace) {
            LOG_DEBUG_STREAM("Found foot at distance: " << d << std::endl);
            foot = u;
            break;
        }
        // Drops a later entry of a settled vertex: once settled at 0.5, an entry at 0.7 is
        // ignored.
        if (d >= copy.property(distances, uh))
            continue;
        copy.property(distances, uh) = d;
        for (auto w : copy.vv_range(uh))
            if (copy.property(cut, w) && copy.property(distances, w) == DBL_MAX)
                open.insert({d + (copy.point(uh) - copy.point(w)).norm(), w.idx()});
    }
    if (foot < 0) {
        LOG_WARNING("trace_to_base_point: foot_vh invalid");
        return false;
    }
    point = copy.point(OpenMesh::VertexHandle(foot));
    if (moved)
        for (auto v : original.vertices())
            if ((original.point(v) - point).norm() < kTraceSnapDistance) {
                LOG_DEBUG_STREAM("Found base point in original mesh" << std::endl);
                point = original.point(v);
                break;
            }
    return true;
}

}  // namespace Xol
