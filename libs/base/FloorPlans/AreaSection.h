#pragma once
// One horizontal section of a room: the cut of the room at a height above its floor, with the
// cut surface in world coordinates and the same surface mapped into the section plane's 2-D
// frame (z = 0), the latter rectifiable like the floor mesh.

#include "FloorPlans/RectifyableMesh.h"
#include "FloorPlans/SectionBoundaryInfo.h"
#include "Geometry/Plane.h"

namespace Xol {

class AreaSection
{
public:
    // Height 0, area 0, empty meshes (the area mesh with the persistent halfedge property
    // "BoundaryInfo", the projected one with its position properties) and the default, not
    // valid, section plane.
    AreaSection();

    double height = 0.0;      // above the room's floor in metres; -1 = not set
    double area = 0.0;        // of the area mesh in square metres
    TriMeshd areaMesh;        // in world coordinates, lying in the section plane
    OpenMesh::HPropHandleT<SectionBoundaryInfo> boundaryInfo;  // of areaMesh
    RectifyableMesh projectedMesh;
    PlaneFrame sectionPlane;
};

}  // namespace Xol
