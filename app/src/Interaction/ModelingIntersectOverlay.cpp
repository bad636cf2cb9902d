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
    for (const ModelingIntersect::SurfaceBoundary& chosen : {tool.primary(), tool.candidate()}) {
        if (chosen.surfaceId == -1 || chosen.boundaryIndex == -1) continue;
        const std::shared_ptr<SurfaceElement> element = elements->get_element(chosen.surfaceId);
        if (!element || chosen.boundaryIndex < 0 || std::size_t(chosen.boundaryIndex) >= element->boundaries.size())
            continue;
        const auto& vertices = element->boundaries[std::size_t(chosen.boundaryIndex)].vertices;
        const std::size_t n = vertices.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3d& a = vertices[i].position;
            const Vec3d& b = vertices[(i + 1) % n].position;
            const Vec3f fa{float(a[0]), float(a[1]), float(a[2])};
            build.addPoint(fa, marker, 20.0f);
            build.addSegment(build.lines, fa, Vec3f{float(b[0]), float(b[1]), float(b[2])}, line, 8.0f);
        }
    }
}

void createPickerRenderObjects(PickerRenderObjects& record, const ModelingIntersect& tool)
{
    OverlayBuild build = overlayBuildFor(record);
    buildToolOverlay(build, tool);
    upload(record, build);
}

}  // namespace Xol
