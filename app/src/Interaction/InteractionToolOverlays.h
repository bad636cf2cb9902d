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

#include "Interaction/PickerRenderObjects.h"

#include <string>

namespace Xol {

class Cleanup;
class ClipPlanePicker;
class ConstructionPlanePicker;
class CutPlaneRegionPicker;
class DataCrop;
class MeasurementsRuler;
class ObjectSelection;
class RefCoordSystemPicker;

// The part every cut-plane tool shares. State 0: with a candidate constraint, a quad on the
// first candidate (a solid plane for a construction plane, else a see-through one) and, when
// a point is picked, the cursor sphere at it with the tool radius. State 2: a solid quad on
// the plane at the current offset and the cut-plane arrows. Other states draw nothing.
// Returns the state drawn (0 or 2), -1 for nothing.
int addCutPlaneToolOverlay(OverlayBuild& build, const CutPlaneRegionPicker& tool);

// A measured length as the labels show it: the current unit with a resolution of 10^-3 m.
std::string measurementLengthText(double metres);

void buildToolOverlay(OverlayBuild& build, const ClipPlanePicker& tool);
void buildToolOverlay(OverlayBuild& build, const ObjectSelection& tool);
void buildToolOverlay(OverlayBuild& build, const MeasurementsRuler& tool);
void buildToolOverlay(OverlayBuild& build, const ConstructionPlanePicker& tool);
void buildToolOverlay(OverlayBuild& build, const RefCoordSystemPicker& tool);
void buildToolOverlay(OverlayBuild& build, const DataCrop& tool);
void buildToolOverlay(OverlayBuild& build, const Cleanup& tool);

void createPickerRenderObjects(PickerRenderObjects& record, const ClipPlanePicker& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const ObjectSelection& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const MeasurementsRuler& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const ConstructionPlanePicker& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const RefCoordSystemPicker& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const DataCrop& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const Cleanup& tool);

}  // namespace Xol
