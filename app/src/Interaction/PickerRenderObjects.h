#pragma once
// The viewer's overlay record of the active tool: constraint planes, lines, point markers,
// texts, the cursor sphere and two meshes, all GPU objects made once with the record and
// living as long as the viewer. The record is rebuilt from scratch whenever the tool reports
// a change: a builder fills an OverlayBuild from the tool's state and upload() hands the
// non-empty lists to the GPU objects. Only upload() and clear() touch OpenGL; the caller has
// made the viewer's context current.

#include "Interaction/OverlayBuild.h"

#include <memory>
#include <optional>
#include <vector>

namespace Xol {

class LineAlignedTextRenderObject;
class LineRenderObject;
class MeshRenderObject;
class PlaneRenderObject;
class SelectionSphere;
class TextRenderObject;
class VertexRenderObject;

struct PickerRenderObjects
{
    // Every GPU object made; the cursor sphere is the given one when passed (the viewer's).
    explicit PickerRenderObjects(std::shared_ptr<SelectionSphere> sphere = nullptr);
    ~PickerRenderObjects();
    PickerRenderObjects(const PickerRenderObjects&) = delete;
    PickerRenderObjects& operator=(const PickerRenderObjects&) = delete;

    std::shared_ptr<PlaneRenderObject> planes;
    std::shared_ptr<PlaneRenderObject> solidPlanes;
    std::shared_ptr<VertexRenderObject> points;
    std::shared_ptr<LineRenderObject> lines;
    std::shared_ptr<LineRenderObject> plainLines;
    std::vector<std::shared_ptr<TextRenderObject>> texts;
    std::shared_ptr<SelectionSphere> cursorSphere;
    std::shared_ptr<MeshRenderObject> shadeMesh;
    std::shared_ptr<MeshRenderObject> mesh;
    double planeSize = 20.0;
    // The label objects made so far, reused by later uploads (their textures stay allocated):
    // a rebuild per mouse move renders changed texts into the same textures instead of
    // allocating new ones. `texts` holds the first ones the current overlay shows.
    std::vector<std::shared_ptr<LineAlignedTextRenderObject>> labelPool;
    // The cursor sphere's own colour while a tool's overlay shows it in another one; put back
    // by the first upload whose build leaves the colour alone.
    std::optional<Vec4f> sphereOwnColor;

    // Empties the plane and vertex lists (line and point scaling back to 1), the texts,
    // releases both meshes' buffers and hides the cursor sphere. Colours, dash distances and
    // depth offsets stay as they are; the label pool stays for the next upload.
    void clear();
};

// clear(), then every non-empty list of the build into its object with the build's depth
// offset, the shade mesh when set, the labels (pooled objects, a text rendered only when it
// changed) and the cursor sphere's position, scale, colour (its own colour again when the
// build sets none) and visibility.
void upload(PickerRenderObjects& record, const OverlayBuild& build);

// An empty build with the record's plane size, for a builder to fill.
OverlayBuild overlayBuildFor(const PickerRenderObjects& record);

// The builder skeleton: a build for the record, the tool's buildToolOverlay, the upload.
template <class Tool>
void buildAndUploadToolOverlay(PickerRenderObjects& record, const Tool& tool)
{
    OverlayBuild build = overlayBuildFor(record);
    buildToolOverlay(build, tool);
    upload(record, build);
}

}  // namespace Xol
