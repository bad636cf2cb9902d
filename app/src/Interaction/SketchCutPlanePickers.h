#pragma once
// The two tools that give the main window the planes for 2-D sketches of the project. Both
// pick a base plane (a planar region of the cloud or a construction plane) and add parallel
// planes by dragging or typing an offset.
//
// CutPlanePickerMeshIntersection: one cut plane through the watertight model of the surface
// elements; every added plane emits signalPlaneSelected and the receiver asks for the
// intersection polylines of the first plane (getIntersectionPolylines).
// CutPlanePickerPointProjection: two planes bounding a slab of points; the second added plane
// emits signalPlanesSelected and the receiver reads the planes from the tool. Reset steps back
// one plane at a time.

#include "Geometry/MeshTypes.h"
#include "Geometry/PolyLine.h"
#include "Interaction/CutPlanePicker.h"

#include <memory>
#include <vector>

namespace Xol {

class ToolPanel;

class CutPlanePickerMeshIntersection : public CutPlaneRegionPicker
{
    Q_OBJECT
public:
    // No limit on the planes; the mesh starts empty (setMesh fills it).
    CutPlanePickerMeshIntersection(const ViewState* view, const PointData* data, const RegionGraphView* graph,
                                   ObjectPrimitiveColorPicking* picking, const ReferenceFrame* frame, ToolPanel* hud);

    void updateHelpText() override;

    void setMesh(const TriMeshd& mesh) { m_mesh = mesh; }
    const TriMeshd& mesh() const { return m_mesh; }
    // The sketch polylines of plane 0; false (out untouched) while no plane has been added,
    // false also when the plane misses the mesh.
    bool getIntersectionPolylines(std::vector<std::shared_ptr<PolyLine3f>>& out) const;

signals:
    void signalPlaneSelected();

private slots:
    void slotNewPlaneAdded();
    void slotReset();
    void slotFlipOrientation();

private:
    TriMeshd m_mesh;
    ToolPanel* mp_hud = nullptr;
};

class CutPlanePickerPointProjection : public CutPlaneRegionPicker
{
    Q_OBJECT
public:
    // At most two planes.
    CutPlanePickerPointProjection(const ViewState* view, const PointData* data, const RegionGraphView* graph,
                                  ObjectPrimitiveColorPicking* picking, const ReferenceFrame* frame, ToolPanel* hud);

    void reset() override;
    void updateHelpText() override;

signals:
    void signalPlanesSelected();

private slots:
    void slotNewPlaneAdded();
    void slotReset();
    void slotFlipOrientation();

private:
    ToolPanel* mp_hud = nullptr;
};

// The crossing of the tool's mesh with the plane (point o, normal n) into out (cleared
// first); true when out is not empty. perFaceSegments: one open two-point segment per crossed
// face (the quick preview, no copy of the mesh). Otherwise the sketch polylines: the mesh is
// split by the plane and the boundary runs of the lower part that lie on the plane become
// polylines, closed where a whole loop lies on it; a loop that never touches the plane writes
// "Could not find first polyline segment" to standard error.
bool intersect_meshes_with_plane(const CutPlanePickerMeshIntersection& tool,
                                 std::vector<std::shared_ptr<PolyLine3f>>& out, const Vec3d& o, const Vec3d& n,
                                 bool perFaceSegments);
// The same on a plain mesh.
bool intersect_mesh_with_plane(const TriMeshd& mesh, std::vector<std::shared_ptr<PolyLine3f>>& out, const Vec3d& o,
                               const Vec3d& n, bool perFaceSegments);

}  // namespace Xol
