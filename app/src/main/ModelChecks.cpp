#include "main/ModelChecks.h"

#include "Data/SurfaceElementMap.h"
#include "Data/SurfaceElement.h"
#include "Geometry/Matrix4x4.h"
#include "Geometry/MeshBoundaryLoops.h"
#include "Geometry/WatertightConvert.h"

namespace Xol {

const int kBoundingBoxFaceCorners[6][4] = {
    {3, 2, 1, 0}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {2, 3, 7, 6}, {0, 1, 5, 4},
};

std::array<Vec3d, 8> bounding_box_corners(const Vec3d& c, const Vec3d& h, const Matrix4x4* frame)
{
    std::array<Vec3d, 8> corners;
    for (int k = 0; k < 8; ++k) {
        const bool px = k == 1 || k == 2 || k == 5 || k == 6;
        const bool py = k == 2 || k == 3 || k == 6 || k == 7;
        const bool pz = k >= 4;
        const Vec3d p(c[0] + (px ? h[0] : -h[0]), c[1] + (py ? h[1] : -h[1]), c[2] + (pz ? h[2] : -h[2]));
        corners[std::size_t(k)] = frame ? frame->transform_point(p) : p;
    }
    return corners;
}

std::array<std::array<Vec3d, 4>, 6> bounding_box_faces(const Vec3d& min, const Vec3d& max, const Matrix4x4* frame)
{
    const std::array<Vec3d, 8> corners = bounding_box_corners((max + min) * 0.5, (max - min) * 0.5, frame);
    std::array<std::array<Vec3d, 4>, 6> faces;
    for (int f = 0; f < 6; ++f)
        for (int i = 0; i < 4; ++i) faces[std::size_t(f)][std::size_t(i)] = corners[std::size_t(kBoundingBoxFaceCorners[f][i])];
    return faces;
}

ClosureInspection inspect_closure(const SurfaceElementMap& elements, double tolerance)
{
    ClosureInspection result;
    TriMeshd mesh;
    WatertightConvert convert(elements.elements(), mesh, false);
    result.converted = convert.watertight_convert(false, tolerance);
    if (result.converted) {
        std::vector<std::vector<OpenMesh::HalfedgeHandle>> loops;
        get_boundary_loops(mesh, loops);
        result.loops = int(loops.size());
        for (const auto& loop : loops)
            for (OpenMesh::HalfedgeHandle h : loop)
                result.lines.emplace_back(mesh.point(mesh.from_vertex_handle(h)), mesh.point(mesh.to_vertex_handle(h)));
        return result;
    }
    // The problem places in the order the conversion lists them.
    for (const Vec3i& id : convert.failed_boundary_vertex_ids) {
        const std::shared_ptr<SurfaceElement> element = elements.get_element(id[0]);
        if (!element || id[1] < 0 || std::size_t(id[1]) >= element->boundaries.size()) continue;
        const std::vector<ConstraintVertex>& vertices = element->boundaries[std::size_t(id[1])].vertices;
        const std::size_t n = vertices.size();
        if (id[2] >= 0 && std::size_t(id[2]) < n) result.points.push_back(vertices[std::size_t(id[2])].position);
        for (std::size_t i = 0; i < n; ++i) result.lines.emplace_back(vertices[i].position, vertices[(i + 1) % n].position);
    }
    return result;
}

}  // namespace Xol
