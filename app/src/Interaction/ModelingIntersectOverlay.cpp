/*
 * Outlines the chosen and the offered surface of the intersect tool by looking up their ids in the
 * element map on each build, so the tool state needs no geometry of its own.
 */
#include "Data/SurfaceElementMap.h"
#include "Interaction/ModelingIntersect.h"
#include "Interaction/OverlayBuild.h"
#include "Interaction/PickerRenderObjects.h"

namespace Xol {

void buildToolOverlay(OverlayBuild& build, const ModelingIntersect& tool)
{
    build.depthOffsets.lines = 0.1f;
    build.depthOffsets.points = 0.06f;
    build.cursorSphere.visible = false;
    const SurfaceElementMap* elements = tool.surfaceElements();
    if (!elements) return;
    const Vec4f marker = overlayColor(9, 0.8f), line = overlayColor(9, 1.0f);
    // The list holds copies of both records with the primary first; an unset one has -1 in its
    // fields and is passed over, so before the first click only the candidate is drawn.
    for (const ModelingIntersect::SurfaceBoundary& chosen : {tool.primary(), tool.candidate()}) {
        if (chosen.surfaceId == -1 || chosen.boundaryIndex == -1) continue;
        const std::shared_ptr<SurfaceElement> element = elements->get_element(chosen.surfaceId);
        if (!element || chosen.boundaryIndex < 0 || std::size_t(chosen.boundaryIndex) >= element->boundaries.size())
            continue;
        build.addLoop(element->boundaries[std::size_t(chosen.boundaryIndex)].vertices, marker, 20.0f, line, 8.0f);
    }
}

void createPickerRenderObjects(PickerRenderObjects& record, const ModelingIntersect& tool)
{
    OverlayBuild build = overlayBuildFor(record);
    buildToolOverlay(build, tool);
    upload(record, build);
}

}  // namespace Xol
