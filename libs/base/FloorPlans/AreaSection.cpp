/*
 * Keeps a cut surface as two meshes, one in world coordinates and one flattened into the section
 * plane, and carries both through JSON. The flat mesh is derived from the area mesh and the plane,
 * so update_projected_mesh needs both set first and has to run again after either changes.
 * from_json takes a stored flat mesh as it is and derives one only for records that lack it.
 */
#include "FloorPlans/AreaSection.h"

#include "FloorPlans/JsonRecords.h"
#include "FloorPlans/MeshStreamText.h"
#include "Geometry/MeshBoundaryLoops.h"

#include <QJsonObject>

namespace Xol {

AreaSection::AreaSection()
{
    areaMesh.add_property(boundaryInfo, "BoundaryInfo");
    // The OM writer stores only properties marked persistent; without this the edge information
    // would be missing from "AreaMeshData".
    areaMesh.property(boundaryInfo).set_persistent(true);
    projectedMesh.init_point_positions();
}

void AreaSection::to_json(QJsonObject& object) const
{
    object.insert(QStringLiteral("Version"), 2);
    object.insert(QStringLiteral("Area"), area);
    object.insert(QStringLiteral("Height"), height);
    object.insert(QStringLiteral("AreaMeshData"), mesh_to_base64(areaMesh));
    object.insert(QStringLiteral("ProjectedAreaMeshData"), mesh_to_base64(projectedMesh));
    object.insert(QStringLiteral("SectionPlane"), json_record(sectionPlane));
}

bool AreaSection::from_json(const QJsonObject& object, QString* why)
{
    for (const char* key : {"Area", "AreaMeshData", "SectionPlane"})
        if (!object.contains(QLatin1String(key)))
            return report_failure(why, QStringLiteral("section without \"%1\"").arg(QLatin1String(key)));

    // Everything is read into a new section that replaces this one only once complete.
    AreaSection read;
    read.area = object.value(QStringLiteral("Area")).toDouble();
    if (!read.sectionPlane.from_json(object.value(QStringLiteral("SectionPlane")).toObject()))
        return report_failure(why, QStringLiteral("section with an unreadable \"SectionPlane\""));
    QString problem;
    if (!mesh_from_base64(object.value(QStringLiteral("AreaMeshData")), read.areaMesh, &problem))
        return report_failure(why, QStringLiteral("section \"AreaMeshData\": ") + problem);
    if (object.contains(QStringLiteral("ProjectedAreaMeshData"))) {
        if (!mesh_from_base64(object.value(QStringLiteral("ProjectedAreaMeshData")), read.projectedMesh, &problem))
            return report_failure(why, QStringLiteral("section \"ProjectedAreaMeshData\": ") + problem);
    } else {
        read.update_projected_mesh();
    }
    // A new section starts at height 0, which is a real height, so a record without the key needs
    // its own value here.
    read.height = -1.0;
    if (object.contains(QStringLiteral("Height")))
        read.height = object.value(QStringLiteral("Height")).toDouble();
    *this = std::move(read);
    return true;
}

void AreaSection::update_projected_mesh()
{
    // Assigning the base part brings over connectivity, properties and world points, which the
    // loop then flattens in place. The positions are stored last, or they would hold the world
    // points.
    static_cast<TriMeshd&>(projectedMesh) = areaMesh;
    for (auto vh : projectedMesh.vertices()) {
        const Vec2d uv = sectionPlane.to_local(projectedMesh.point(vh));
        projectedMesh.set_point(vh, Vec3d(uv[0], uv[1], 0.0));
    }
    projectedMesh.store_point_positions();
}

void AreaSection::boundary_loops(std::vector<std::vector<int>>& loops,
                                 std::vector<std::vector<std::shared_ptr<SectionBoundaryInfo>>>& infos) const
{
    loops.clear();
    std::vector<std::vector<OpenMesh::HalfedgeHandle>> halfedgeLoops;
    get_boundary_loops(areaMesh, halfedgeLoops);
    OpenMesh::HPropHandleT<SectionBoundaryInfo> info;
    const bool hasInfo = areaMesh.get_property_handle(info, "BoundaryInfo");
    infos.assign(halfedgeLoops.size(), {});
    for (std::size_t i = 0; i < halfedgeLoops.size(); ++i) {
        infos[i].resize(halfedgeLoops[i].size());
        std::vector<int> vertices;
        vertices.reserve(halfedgeLoops[i].size());
        for (std::size_t k = 0; k < halfedgeLoops[i].size(); ++k) {
            const auto hh = halfedgeLoops[i][k];
            // Entry k of both lists describes the edge from vertices[k] to the next vertex, the
            // last one leading back to vertices[0]: a loop of 4 halfedges gives 4 indices and 4
            // pointers.
            vertices.push_back(areaMesh.from_vertex_handle(hh).idx());
            if (hasInfo)
                infos[i][k] = std::make_shared<SectionBoundaryInfo>(areaMesh.property(info, hh));
        }
        loops.push_back(std::move(vertices));
    }
}

}  // namespace Xol
