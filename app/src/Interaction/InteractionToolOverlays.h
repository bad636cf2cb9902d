#pragma once
// The overlays of the interaction tools that are not modelling tools: the clip-plane picker
// (the base plane while it is chosen, the offset plane and its arrows while planes are
// placed), the object selection (the dragged rectangle in front of the scene), the measuring
// tool (picks, construction lines, arcs and value labels), the construction-plane and
// reference-frame pickers (arrows, origin marker, shaded square), the crop (the polygon as a
// prism of walls) and the cleanup (lasso, spheres, planes and polygons per mode).
//
// buildToolOverlay fills an OverlayBuild from the tool's state without OpenGL;
// createPickerRenderObjects builds and uploads into the record.

#include "Geometry/PolyLine.h"
#include "Interaction/PickerRenderObjects.h"

#include <memory>
#include <string>
#include <vector>

namespace Xol {

class Cleanup;
class ClipPlanePicker;
class ConstructionPlanePicker;
class CutPlanePickerMeshIntersection;
class CutPlanePickerPointProjection;
class CutPlaneRegionPicker;
class DataCrop;
class FloorPlanSelection;
class MeasurementsRuler;
class ObjectSelection;
class Polygon3D;
class PolygonProject;
class RefCoordSystemPicker;

// The part every cut-plane tool shares. State 0: with a candidate constraint, a quad on the
// first candidate (a solid plane for a construction plane, else a see-through one) and, when
// a point is picked, the cursor sphere at it with the tool radius. State 2: a solid quad on
// the plane at the current offset and the cut-plane arrows. Other states draw nothing.
// Returns the state drawn (0 or 2), -1 for nothing.
int addCutPlaneToolOverlay(OverlayBuild& build, const CutPlaneRegionPicker& tool);

// The pieces of the plane-based sketch and projection tools' overlays, for their builders:
//
// Where the offset plane cuts the meshes: per cut triangle its two crossing points joined,
// palette entry 9 at alpha 0.7, size 4.
void addPlaneCutSegments(OverlayBuild& build, const std::vector<std::shared_ptr<PolyLine3f>>& cuts);
// The slab between stacked planes: a faint quad (palette entry 1, alpha 0.2) on the base plane
// and, in the shade mesh (grey 0.8, depth offset 0), one planeSize square per plane point,
// each centred on the foot of the eye on its plane (all planes share the normal).
void addSlabShades(OverlayBuild& build, const Vec3d& origin, const Vec3d& normal,
                   const std::vector<Vec3d>& planePoints, const Vec3f& eye);
// The projection preview: a quad on the plane; every boundary blue (alpha 0.7, markers 8,
// lines 4) and its orthogonal projection onto the plane green; the cursor point (where the
// valid view ray meets the plane, else the plane position; red, size 6) and the green normal
// arrow of length 0.5 there. True when some boundary point was drawn.
bool addProjectionPreview(OverlayBuild& build, const Vec3d& position, const Vec3d& normal, bool rayValid,
                          const Vec3f& rayOrigin, const Vec3f& rayDirection,
                          const std::vector<std::shared_ptr<Polygon3D>>& boundaries);
// A closed outline: markers of size 12 and lines of size 8 in the colour.
void addOutlinePolygon(OverlayBuild& build, const Polygon3D& polygon, const Vec4f& color);

// A measured length as the labels show it: the current unit with a resolution of 10^-3 m.
std::string measurementLengthText(double metres);

void buildToolOverlay(OverlayBuild& build, const ClipPlanePicker& tool);
void buildToolOverlay(OverlayBuild& build, const ObjectSelection& tool);
void buildToolOverlay(OverlayBuild& build, const MeasurementsRuler& tool);
void buildToolOverlay(OverlayBuild& build, const ConstructionPlanePicker& tool);
void buildToolOverlay(OverlayBuild& build, const RefCoordSystemPicker& tool);
void buildToolOverlay(OverlayBuild& build, const DataCrop& tool);
void buildToolOverlay(OverlayBuild& build, const Cleanup& tool);
// State 2 adds where the offset plane cuts the tool's mesh (per cut triangle) between the
// offset quad and the arrows; other states as the clip-plane picker.
void buildToolOverlay(OverlayBuild& build, const CutPlanePickerMeshIntersection& tool);
// State 2 draws the faint base quad and the shaded slab of the placed planes and the current
// one instead of the offset quad, then the arrows; other states as the clip-plane picker.
void buildToolOverlay(OverlayBuild& build, const CutPlanePickerPointProjection& tool);
// Shows every surface element, then with a plane the projection preview; while boundaries are
// previewed the elements are hidden ("hide surface elements" written when that starts).
void buildToolOverlay(OverlayBuild& build, const PolygonProject& tool);
// Exactly one of: the red outlines of a failed initialisation; without a plane the green
// boundaries of the element chosen for labelling; the projection preview. Element flags stay.
void buildToolOverlay(OverlayBuild& build, const FloorPlanSelection& tool);

void createPickerRenderObjects(PickerRenderObjects& record, const ClipPlanePicker& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const ObjectSelection& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const MeasurementsRuler& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const ConstructionPlanePicker& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const RefCoordSystemPicker& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const DataCrop& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const Cleanup& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const CutPlanePickerMeshIntersection& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const CutPlanePickerPointProjection& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const PolygonProject& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const FloorPlanSelection& tool);

}  // namespace Xol
