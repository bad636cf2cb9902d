#pragma once
// One horizontal section of a room: the cut of the room at a height above its floor, with the
// cut surface in world coordinates and the same surface mapped into the section plane's 2-D
// frame (z = 0), the latter rectifiable like the floor mesh.

#include "FloorPlans/RectifyableMesh.h"
#include "FloorPlans/SectionBoundaryInfo.h"
#include "Geometry/Plane.h"

#include <QString>

#include <memory>
#include <vector>

class QJsonObject;

namespace Xol {

class AreaSection
{
public:
    // Height 0, area 0, empty meshes (the area mesh with the persistent halfedge property
    // "BoundaryInfo", the projected one with its position properties) and the default, not
    // valid, section plane.
    AreaSection();

    // Adds "Version" 2, "Area", "Height", "AreaMeshData" and "ProjectedAreaMeshData" (base64
    // OM streams) and "SectionPlane".
    void to_json(QJsonObject& object) const;
    // Reads the record written by to_json. "Area", "AreaMeshData" and "SectionPlane" are
    // required; without "Height" the height is -1; without "ProjectedAreaMeshData" the
    // projected mesh is rebuilt from the area mesh. On failure the section is unchanged, why
    // (when given) says what was wrong and false is returned.
    bool from_json(const QJsonObject& object, QString* why = nullptr);

    // Makes the projected mesh a copy of the area mesh (its properties included) whose points,
    // and both stored positions, are the area points in the section plane's 2-D frame, z = 0.
    void update_projected_mesh();

    // The boundary loops of the area mesh as vertex loops (each vertex the start of a boundary
    // halfedge, in next-halfedge order) and, at the same positions, a copy of each boundary
    // halfedge's edge information; null entries when the area mesh has no "BoundaryInfo".
    void boundary_loops(std::vector<std::vector<int>>& loops,
                        std::vector<std::vector<std::shared_ptr<SectionBoundaryInfo>>>& infos) const;

    double height = 0.0;      // above the room's floor in metres; -1 = not set
    double area = 0.0;        // of the area mesh in square metres
    TriMeshd areaMesh;        // in world coordinates, lying in the section plane
    OpenMesh::HPropHandleT<SectionBoundaryInfo> boundaryInfo;  // of areaMesh
    RectifyableMesh projectedMesh;
    PlaneFrame sectionPlane;
};

}  // namespace Xol
