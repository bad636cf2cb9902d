#include "Interaction/ModelingDoorWindowIntegration.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Data/SurfaceElementObject.h"
#include "Geometry/MeshBoundaryLoops.h"
#include "Geometry/VectorGeometry.h"
#include "Geometry/WatertightConvert.h"
#include "Interaction/ModelingElementBase.h"
#include "OpenGL/MeshRenderObject.h"
#include "Utils/LogStream.h"

#include <QString>

#include <iostream>

namespace Xol {

namespace {

constexpr double kDoorCutFloatMax = 3.4028234663852886e38;

std::vector<ConstraintVertex> door_cut_polygon(const std::vector<Vec3d>& points)
{
    std::vector<ConstraintVertex> polygon;
    polygon.reserve(points.size());
    for (const Vec3d& p : points) polygon.emplace_back(p);
    return polygon;
}

// The closest point to q on the triangles of the mesh; false for a mesh without faces.
bool door_cut_closest_on_mesh(const TriMeshd& mesh, const Vec3d& q, Vec3d& closest)
{
    double best = kDoorCutFloatMax;
    bool found = false;
    for (auto fh : mesh.faces()) {
        Vec3d corners[3];
        int i = 0;
        for (auto vh : mesh.fv_range(fh)) {
            if (i < 3) corners[i] = mesh.point(vh);
            ++i;
        }
        if (i != 3) continue;
        Vec3d nearest;
        const double d = distPointTriangleSquared(q, corners[0], corners[1], corners[2], nearest);
        if (d >= 0.0 && d < best) {
            best = d;
            closest = nearest;
            found = true;
        }
    }
    return found;
}

}  // namespace

bool integrate_element_boundary(const ModelingElementBase& element, SurfaceElementMap& map, int32_t wallId,
                                int region, std::vector<Vec3d>& points)
{
    points.clear();
    const std::shared_ptr<SurfaceElement> wall = map.get_element(wallId);
    if (!wall) return false;
    SurfaceElement work(-1, *wall);
    const TriMeshd wallMesh = wall->mesh;

    std::vector<OpenMesh::VertexHandle> corners;
    if (!element.get_region_boundary(region, corners)) return false;
    std::vector<Vec3d> f;
    for (auto vh : corners) f.push_back(element.elementToWorld().transform_point(element.mesh().point(vh)));

    QString error;
    std::vector<uint64_t> ids;
    if (!merge_boundaries(work, door_cut_polygon(f), &error, &ids)) {
        LOG_DEBUG_STREAM("Unable to add boundary: " << region << ". rolling back" << std::endl);
        return false;
    }
    // Put the polygon onto the wall surface, starting from the vertex the merge made of it.
    for (size_t i = 0; i < f.size(); ++i) {
        Vec3d q = f[i];
        if (i < ids.size() && ids[i] != kUnmappedVertex) {
            const size_t boundary = ids[i] & 0xffffffffu;
            const size_t vertex = ids[i] >> 32;
            if (boundary < work.boundaries.size() && vertex < work.boundaries[boundary].vertices.size())
                q = work.boundaries[boundary].vertices[vertex].position;
        }
        Vec3d closest;
        if (door_cut_closest_on_mesh(wallMesh, q, closest)) f[i] = closest;
    }
    if (!merge_boundaries(*wall, door_cut_polygon(f), &error, &ids)) {
        LOG_DEBUG_STREAM("Unable to add boundary: " << region << ". rolling back" << std::endl);
        return false;
    }

    // Find the wall's new hole in the watertight model of all elements.
    TriMeshd model;
    WatertightConvert convert(map.elements(), model);
    convert.watertight_convert(false, 0.005);
    OpenMesh::HPropHandleT<Vec3i> boundaryIds;
    const bool hasIds = model.get_property_handle(boundaryIds, "HPropObjectBoundaryVertexIds");
    if (!hasIds) LOG_ERROR_STREAM("Could not get halfedge map" << std::endl);
    std::vector<std::vector<OpenMesh::HalfedgeHandle>> loops;
    get_boundary_loops(model, loops);
    const size_t count = f.size();

    const std::vector<OpenMesh::HalfedgeHandle>* candidate = nullptr;
    int candidates = 0;
    bool found = false;
    for (const auto& loop : loops) {
        if (loop.size() != count || !hasIds) continue;
        bool counted = false;
        for (size_t i = 0; i < loop.size() && !found; ++i) {
            const Vec3i& id = model.property(boundaryIds, model.opposite_halfedge_handle(loop[i]));
            if (id[0] != wallId) continue;
            if (!counted) {
                candidate = &loop;
                ++candidates;
                counted = true;
            }
            const uint64_t key = (uint64_t(uint32_t(id[2])) << 32) | uint32_t(id[1]);
            for (size_t j = 0; j < count && !found; ++j) {
                if (j >= ids.size() || ids[j] == kUnmappedVertex || ids[j] != key) continue;
                points.assign(count, Vec3d(0.0, 0.0, 0.0));
                for (size_t k = 0; k < count; ++k)
                    points[(j + count - k) % count] = model.point(model.from_vertex_handle(loop[(i + k) % count]));
                LOG_DEBUG_STREAM("Found corresponding boundary loop: " << id[1] << " " << id[2] << std::endl);
                found = true;
            }
        }
        if (found) break;
    }
    if (!found && candidates == 1) {
        LOG_DEBUG_STREAM("Try matching boundaries" << std::endl);
        const auto& loop = *candidate;
        double best = kDoorCutFloatMax;
        size_t bestOffset = 0;
        for (size_t o = 0; o < count; ++o) {
            double sum = 0.0;
            for (size_t j = 0; j < count; ++j)
                sum += (f[count - 1 - j] - model.point(model.from_vertex_handle(loop[(o + j) % count]))).norm();
            if (sum < best) {
                best = sum;
                bestOffset = o;
                LOG_DEBUG_STREAM("Fount better offset: " << sum << std::endl);
            }
        }
        points.assign(count, Vec3d(0.0, 0.0, 0.0));
        for (size_t j = 0; j < count; ++j)
            points[count - 1 - j] = model.point(model.from_vertex_handle(loop[(bestOffset + j) % count]));
    }
    return true;
}

bool integrate_element_sides(const ModelingElementBase& element, SurfaceElementMap& map,
                             std::vector<std::shared_ptr<SurfaceElement>>& created)
{
    created.clear();
    const auto& interfaces = element.interfaces();
    if (static_cast<int>(interfaces.size()) != element.requiredInterfaces()) {
        LOG_ERROR_STREAM("Unable to integrate. Interfaces defined: " << interfaces.size() << std::endl);
        return false;
    }

    SurfaceElementObject::DataSnapshot snapshot;
    SurfaceElementObject::copy_elements_to_snapshot(map, snapshot);
    auto rollBack = [&]() {
        SurfaceElementObject::restore_elements_from_snapshot(snapshot, map);
        created.clear();
        return false;
    };

    TemplateMesh world = element.mesh();
    transform_mesh_points(world, element.elementToWorld().data());

    const int interfaceRegions = static_cast<int>(interfaces.size());
    for (int k = 0; k < interfaceRegions; ++k) {
        const int region = ModelingElementBase::kFront + k;
        std::vector<Vec3d> points;
        if (!integrate_element_boundary(element, map, interfaces[k].surfaceId, region, points)) return rollBack();
        if (points.empty()) continue;
        std::vector<OpenMesh::VertexHandle> corners;
        if (!element.get_region_boundary(region, corners) || corners.size() != points.size()) continue;
        LOG_DEBUG_STREAM("Adapt boundary at interface" << std::endl);
        for (size_t c = 0; c < corners.size(); ++c) {
            const Vec3d before = world.point(corners[c]);
            world.set_point(corners[c], points[c]);
            LOG_DEBUG_STREAM("\t" << before[0] << " " << before[1] << " " << before[2] << " --> " << points[c][0] << " "
                      << points[c][1] << " " << points[c][2] << std::endl);
        }
    }

    for (int region = 0; region < ModelingElementBase::kRegionCount; ++region) {
        if (region >= ModelingElementBase::kFront && region < ModelingElementBase::kFront + interfaceRegions) continue;
        std::vector<OpenMesh::VertexHandle> corners;
        if (!element.get_region_boundary(region, corners)) return rollBack();
        std::vector<Vec3d> polygon;
        for (auto vh : corners) polygon.push_back(world.point(vh));

        std::shared_ptr<SurfaceElement> side;
        map.create_element(side);
        side->architectural_info.set_box_side(region);
        QString error;
        if (!merge_boundaries(*side, door_cut_polygon(polygon), &error, nullptr)) {
            LOG_DEBUG_STREAM("Unable to add side " << region << ". rolling back." << std::endl);
            return rollBack();
        }
        created.push_back(side);
    }
    return true;
}

}  // namespace Xol
