// The shown and the highlighted sketch in the application viewer's overlay pass: tiles with the "textured" mesh
// program, then the background, lines, markers, points, value points and labels, all without
// clipping and depth test.
#include "Widgets/AppViewerWidget.h"

#include "Geometry/Matrix4x4.h"
#include "Interaction/SceneObserver.h"
#include "Geometry/ClipPlaneList.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/MeshRenderer.h"
#include "OpenGL/ObjectManager.h"
#include "RenderObjects/PrimitiveRenderers.h"
#include "OpenGL/TextRenderObject.h"
#include "OpenGL/MeshRenderObject.h"
#include "RenderObjects/SketchRenderObjects.h"
#include "Widgets/AppRenderObjects.h"

namespace Xol {

void AppViewerWidget::drawShownSketch()
{
    if (!mp_objects)
        return;
    if (Sketch2DROS* shown = mp_objects->mp_shownSketch)
        drawSketch(*shown);
    if (Sketch2DROS* highlighted = mp_objects->mp_highlightedSketch; highlighted && highlighted != mp_objects->mp_shownSketch)
        drawSketch(*highlighted);
}

void AppViewerWidget::drawSketch(Sketch2DROS& sketch)
{
    Sketch2DROS* set = &sketch;
    const ViewState& vs = mp_observer->m_viewState;
    RendererSet& r = *mp_renderers;
    auto* f = glFunctions("AppViewerWidget");
    ClipPlaneList& clip = r.m_clipPlanes;
    const bool clipping = clip.enabled();
    clip.set_enabled(false);
    f->glDisable(GL_DEPTH_TEST);

    r.m_meshRenderer->SetForwardRendering(0);
    r.m_meshRenderer->SetCullFaces(0);
    r.m_meshRenderer->Bind("textured", vs);
    for (const Sketch2DROS::Tile& tile : set->m_tiles) {
        set->mp_tileMesh->setTexture(tile.texture);
        set->mp_tileMesh->m_modelMatrix = tile.matrix;
        set->mp_tileMesh->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
        r.m_meshRenderer->DrawMeshObject(set->mp_tileMesh, vs);
    }
    r.m_meshRenderer->Release();

    r.m_planeRenderer->Bind("plane", vs);
    r.m_planeRenderer->DrawPlane(set->mp_planes, vs);
    r.m_planeRenderer->Release();
    r.m_lineRenderer->Bind("lines", vs);
    r.m_lineRenderer->DrawLines(set->mp_lines, vs);
    r.m_lineRenderer->Release();
    r.m_vertexRenderer->Bind("vertex", vs);
    r.m_vertexRenderer->DrawVertices(set->mp_markers, vs);
    r.m_vertexRenderer->Release();
    r.m_vertexRenderer->Bind("vertex_simple", vs);
    r.m_vertexRenderer->DrawVertices(set->mp_points, vs);
    r.m_vertexRenderer->Release();
    r.m_vertexRenderer->Bind("vertex_threshold", vs);
    r.m_vertexRenderer->DrawVertices(set->mp_valuePoints, vs);
    r.m_vertexRenderer->Release();
    if (r.m_textRenderer) {
        r.m_textRenderer->Bind();
        for (auto& label : set->m_labels)
            r.m_textRenderer->DrawText(label, vs);
        r.m_textRenderer->Release();
    }
    clip.set_enabled(clipping);
}

}  // namespace Xol
