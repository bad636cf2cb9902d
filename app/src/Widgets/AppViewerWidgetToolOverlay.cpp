// The active tool's overlay in the application viewer: the rebuild of the overlay record
// when the tool reports a change, and its drawing in the overlay pass (planes, shade mesh,
// lines, points, texts, then the cursor sphere and the mesh), without clipping.
#include "Widgets/AppViewerWidget.h"

#include "Interaction/InteractionBase.h"
#include "Interaction/PickerRenderObjects.h"
#include "Interaction/SceneObserver.h"
#include "Interaction/ToolOverlays.h"
#include "Geometry/ClipPlaneList.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/MeshRenderer.h"
#include "RenderObjects/PrimitiveRenderers.h"
#include "OpenGL/TextRenderObject.h"
#include "OpenGL/MeshRenderObject.h"
#include "RenderObjects/PrimitiveRenderObjects.h"
#include "Widgets/AppRenderObjects.h"

#include <QOpenGLWidget>

namespace Xol {

void AppViewerWidget::slotUpdatePickerRenderObjects()
{
    if (!currentTool() || !mp_objects || !mp_objects->mp_pickerObjects) return;
    if (mp_widget) mp_widget->makeCurrent();
    // A tool class without an overlay builder keeps the previous overlay and repaints nothing.
    if (updatePickerRenderObjects(*mp_objects->mp_pickerObjects, currentTool()) && mp_widget) mp_widget->update();
}

void AppViewerWidget::slotClearToolOverlay()
{
    if (!mp_objects || !mp_objects->mp_pickerObjects) return;
    if (mp_widget) mp_widget->makeCurrent();
    mp_objects->mp_pickerObjects->clear();
    if (mp_widget) mp_widget->update();
}

void AppViewerWidget::drawToolOverlay()
{
    AppRenderObjects& o = *mp_objects;
    if (!currentTool()) return;
    const ViewState& vs = mp_observer->m_viewState;
    RendererSet& r = *mp_renderers;
    auto* f = glFunctions("AppViewerWidget");
    ClipPlaneList& clip = r.m_clipPlanes;
    const bool clipping = clip.enabled();
    clip.set_enabled(false);
    f->glEnable(GL_BLEND);
    f->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    if (PickerRenderObjects* p = o.mp_pickerObjects.get()) {
        // Planes: faintly through everything, then clamped to the scene's depth; solid planes
        // see-through, then with the depth test.
        f->glDepthMask(GL_FALSE);
        f->glDisable(GL_DEPTH_TEST);
        r.m_planeRenderer->Bind("plane", vs);
        p->planes->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 0.1f);
        r.m_planeRenderer->DrawPlane(p->planes, vs);
        layerTexture(SceneDepth).bind();
        layerTexture(SceneNormals).bind();
        r.m_planeRenderer->Bind("plane_depth_clamped", vs);
        p->planes->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
        const float planeOffset = p->planes->m_depthOffset;
        p->planes->m_depthOffset = 0.0f;
        r.m_planeRenderer->DrawPlane(p->planes, vs);
        p->planes->m_depthOffset = planeOffset;
        layerTexture(SceneNormals).release();
        layerTexture(SceneDepth).release();
        f->glActiveTexture(GL_TEXTURE0);
        r.m_planeRenderer->Bind("plane", vs);
        p->solidPlanes->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 0.4f);
        r.m_planeRenderer->DrawPlane(p->solidPlanes, vs);
        f->glEnable(GL_DEPTH_TEST);
        p->solidPlanes->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
        r.m_planeRenderer->DrawPlane(p->solidPlanes, vs);
        r.m_planeRenderer->Release();

        // The shade mesh darkens what lies behind it (destination times source colour).
        if (p->shadeMesh->faceCount() > 0) {
            f->glDepthMask(GL_TRUE);
            f->glBlendFunc(GL_DST_COLOR, GL_ZERO);
            r.m_meshRenderer->SetForwardRendering(1);
            r.m_meshRenderer->Bind("flat", vs);
            r.m_meshRenderer->DrawMeshObject(p->shadeMesh, vs);
            r.m_meshRenderer->Release();
            f->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            f->glDepthMask(GL_FALSE);
        }

        // Lines: hidden parts of both objects, then their visible parts.
        r.m_lineRenderer->Bind("lines", vs);
        const float linesScaling = p->lines->m_scaling, linesDash = p->lines->m_dashDistance;
        f->glDepthFunc(GL_GEQUAL);
        p->lines->m_scaling = linesScaling * 2.0f / 3.0f;
        p->lines->m_dashDistance = 0.1f;
        p->lines->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 0.5f);
        r.m_lineRenderer->DrawLines(p->lines, vs);
        p->plainLines->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 0.5f);
        r.m_lineRenderer->DrawLines(p->plainLines, vs);
        f->glDepthFunc(GL_LEQUAL);
        p->lines->m_scaling = linesScaling;
        p->lines->m_dashDistance = -1.0f;
        p->lines->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
        r.m_lineRenderer->DrawLines(p->lines, vs);
        p->lines->m_dashDistance = linesDash;
        const float plainDash = p->plainLines->m_dashDistance;
        p->plainLines->m_dashDistance = -1.0f;
        p->plainLines->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
        r.m_lineRenderer->DrawLines(p->plainLines, vs);
        p->plainLines->m_dashDistance = plainDash;
        r.m_lineRenderer->Release();

        // Point markers are never hidden; texts after them.
        f->glDisable(GL_DEPTH_TEST);
        r.m_vertexRenderer->Bind("vertex", vs);
        r.m_vertexRenderer->DrawVertices(p->points, vs);
        r.m_vertexRenderer->Release();
        if (r.m_textRenderer && !p->texts.empty()) {
            r.m_textRenderer->Bind();
            for (const auto& text : p->texts)
                if (text) r.m_textRenderer->DrawText(text, vs);
            r.m_textRenderer->Release();
        }
        f->glEnable(GL_DEPTH_TEST);
    }

    // The cursor sphere, then the overlay mesh without depth test.
    const bool sphere = o.m_showCursorSphere || (o.mp_pickerObjects && o.mp_pickerObjects->cursorSphere->m_visible);
    if (sphere || (o.mp_pickerObjects && o.mp_pickerObjects->mesh->faceCount() > 0)) {
        r.m_meshRenderer->SetForwardRendering(1);
        r.m_meshRenderer->Bind("smooth", vs);
        if (sphere) r.m_meshRenderer->DrawMeshObject(o.mp_cursorSphere, vs);
        if (o.mp_pickerObjects && o.mp_pickerObjects->mesh->faceCount() > 0) {
            f->glDisable(GL_DEPTH_TEST);
            r.m_meshRenderer->DrawMeshObject(o.mp_pickerObjects->mesh, vs);
            f->glEnable(GL_DEPTH_TEST);
        }
        r.m_meshRenderer->Release();
    }
    clip.set_enabled(clipping);
}

}  // namespace Xol
