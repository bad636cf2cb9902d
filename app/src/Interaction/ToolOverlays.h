#pragma once
// The overlays of the corner-picking modelling tools (polygon drawing, scene points, edge
// splitting, vertex moving) and the dispatch of the active tool to its overlay builder.
//
// buildToolOverlay fills an OverlayBuild from the tool's current state without OpenGL (the
// edge and vertex tools also switch the enabled flag and highlight bit 1 of the surface
// elements they work on); createPickerRenderObjects builds and uploads into the record.

#include "Interaction/PickerRenderObjects.h"

namespace Xol {

class InteractionBase;
class ModelingNodeCorrect;
class ModelingPolygonDefine;
class ModelingScenePointDefine;
class ModelingSplitEdge;

void buildToolOverlay(OverlayBuild& build, const ModelingPolygonDefine& tool);
void buildToolOverlay(OverlayBuild& build, const ModelingScenePointDefine& tool);
void buildToolOverlay(OverlayBuild& build, const ModelingSplitEdge& tool);
void buildToolOverlay(OverlayBuild& build, const ModelingNodeCorrect& tool);

void createPickerRenderObjects(PickerRenderObjects& record, const ModelingPolygonDefine& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const ModelingScenePointDefine& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const ModelingSplitEdge& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const ModelingNodeCorrect& tool);

// Tests the tool's class in the viewer's order and runs the first matching builder into an
// OverlayBuild; false (build untouched) for no tool or a class without a builder.
bool buildOverlayForTool(OverlayBuild& build, const InteractionBase* tool);
// The same, uploaded into the record; false leaves the record as it was. The caller has made
// the viewer's context current and repaints on true.
bool updatePickerRenderObjects(PickerRenderObjects& record, const InteractionBase* tool);

}  // namespace Xol
