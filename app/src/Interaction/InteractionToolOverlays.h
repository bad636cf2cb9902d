#pragma once
// The overlays of the interaction tools that are not modelling tools: the clip-plane picker
// (the base plane while it is chosen, the offset plane and its arrows while planes are
// placed) and the object selection (the dragged rectangle in front of the scene).
//
// buildToolOverlay fills an OverlayBuild from the tool's state without OpenGL;
// createPickerRenderObjects builds and uploads into the record.

#include "Interaction/PickerRenderObjects.h"

namespace Xol {

class ClipPlanePicker;
class CutPlaneRegionPicker;
class ObjectSelection;

// The part every cut-plane tool shares. State 0: with a candidate constraint, a quad on the
// first candidate (a solid plane for a construction plane, else a see-through one) and, when
// a point is picked, the cursor sphere at it with the tool radius. State 2: a solid quad on
// the plane at the current offset and the cut-plane arrows. Other states draw nothing.
// Returns the state drawn (0 or 2), -1 for nothing.
int addCutPlaneToolOverlay(OverlayBuild& build, const CutPlaneRegionPicker& tool);

void buildToolOverlay(OverlayBuild& build, const ClipPlanePicker& tool);
void buildToolOverlay(OverlayBuild& build, const ObjectSelection& tool);

void createPickerRenderObjects(PickerRenderObjects& record, const ClipPlanePicker& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const ObjectSelection& tool);

}  // namespace Xol
