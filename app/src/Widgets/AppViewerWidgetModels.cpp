// The modelled elements in the application viewer: shaded surfaces in the cached scene pass,
// flat surfaces with their boundaries, scene points, measurements and the surface labels in
// the overlay pass, and the pick stages of scene points, measurements, surface elements and
// scan-position icons.
#include "Widgets/AppViewerWidget.h"

#include "Data/AppData.h"
#include "Data/MeshObjects.h"
#include "Data/MeasurementsObject.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElementObject.h"
#include "Interaction/MeshPickingObject.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/SceneObserver.h"
#include "Geometry/ClipPlaneList.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/MeshRenderer.h"
#include "OpenGL/ObjectManager.h"
#include "RenderObjects/PrimitiveRenderers.h"
#include "OpenGL/TextRenderObject.h"
#include "OpenGL/MeshRenderObject.h"
#include "RenderObjects/ModelRenderObjects.h"
#include "Utils/Logger.h"
#include "Widgets/AppRenderObjects.h"

#include <cstdio>
#include <set>

namespace Xol {

namespace {

QOpenGLFunctions_4_3_Core* modelsGl() { return glFunctions("AppViewerWidget"); }

const Vec4f kWhite(1.0f, 1.0f, 1.0f, 1.0f);

}  // namespace

AppViewerWidget::ModelElements AppViewerWidget::collectModelElements(bool enabledOnly) const
{
    ModelElements out;
    AppData& project = mp_objects->app_data();
    if (auto* surfaces = dynamic_cast<SurfaceElementObject*>(project.data_objects.active_surfaces))
        for (const auto& [id, element] : surfaces->elements) {
            (void)id;
            if (!enabledOnly || element->is_enabled()) out.surfaces.push_back(element.get());
        }
    if (auto* points = dynamic_cast<ScenePointObject*>(project.data_objects.active_scene_points))
        for (const auto& [id, point] : points->points) {
            (void)id;
            if (!enabledOnly || point->is_enabled()) out.scene_points.push_back(point.get());
        }
    if (auto* measurements = dynamic_cast<MeasurementsObject*>(project.data_objects.active_measurements))
        for (const auto& [id, m] : measurements->measurements) {
            (void)id;
            if (!enabledOnly || m->is_enabled()) out.measurements.push_back(m.get());
        }
    return out;
}

void AppViewerWidget::drawShownMeshes()
{
    const ViewState& vs = mp_observer->m_viewState;
    RendererSet& r = *mp_renderers;
    // Generated meshes are open surfaces: both sides are drawn, whatever culling the surface
    // passes left behind.
    r.m_meshRenderer->SetCullFaces(0);
    if (TexturedMeshDrawable* shown = mp_objects->mp_shownTexturedMesh)
        if (auto* set = dynamic_cast<TexturedMeshROS*>(shown->render_object())) {
            m_meshFBO.bind();
            r.m_meshRenderer->Bind("textured", vs);
            for (const auto& part : set->m_parts)
                if (part) r.m_meshRenderer->DrawMeshObject(part, vs);
            r.m_meshRenderer->Release();
            modelsGl()->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
    if (MeshDrawable* shown = mp_objects->mp_shownMesh)
        if (auto* set = dynamic_cast<MeshROS*>(shown->render_object()); set && set->mp_mesh) {
            m_meshFBO.bind();
            r.m_meshRenderer->Bind("smooth", vs);
            r.m_meshRenderer->DrawMeshObject(set->mp_mesh, vs);
            r.m_meshRenderer->Release();
            modelsGl()->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
}

void AppViewerWidget::drawShadedSurfaces(const ModelElements& elements)
{
    if (!mp_objects->m_showSurfaceElements || m_surfaceDisplay != DisplayMode(4, 0)) return;
    const ViewState& vs = mp_observer->m_viewState;
    RendererSet& r = *mp_renderers;
    auto* f = modelsGl();
    m_sceneFBO.bind();
    r.m_meshRenderer->Bind("smooth", vs);
    for (SurfaceElement* e : elements.surfaces) {
        auto* set = dynamic_cast<SurfaceElementROS*>(e->render_object());
        if (!set || !set->mp_surface) continue;
        r.m_meshRenderer->SetCullFaces(1);
        const float offset = set->mp_surface->m_depthOffset;
        set->mp_surface->m_depthOffset = 0.0f;
        set->mp_surface->m_baseColor = kWhite;
        r.m_meshRenderer->DrawMeshObject(set->mp_surface, vs);
        set->mp_surface->m_depthOffset = offset;
    }
    r.m_meshRenderer->Release();
    r.m_lineRenderer->Bind("lines", vs);
    f->glEnable(GL_DEPTH_TEST);
    f->glEnable(GL_BLEND);
    f->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (SurfaceElement* e : elements.surfaces)
        for (SurfaceBoundary& b : e->boundaries) {
            auto* set = dynamic_cast<SurfaceBoundaryROS*>(b.render_object());
            if (!set || !set->mp_lines) continue;
            const Vec4f color = set->mp_lines->m_baseColor;
            const float scaling = set->mp_lines->m_scaling, offset = set->mp_lines->m_depthOffset;
            set->mp_lines->m_baseColor = Vec4f(0.0f, 0.0f, 0.0f, 1.0f);
            set->mp_lines->m_scaling = 0.3f;
            set->mp_lines->m_depthOffset = 0.035f;
            r.m_lineRenderer->DrawLines(set->mp_lines, vs);
            set->mp_lines->m_baseColor = color;
            set->mp_lines->m_scaling = scaling;
            set->mp_lines->m_depthOffset = offset;
        }
    r.m_lineRenderer->Release();
    m_sceneFBO.release();
}

void AppViewerWidget::drawModelOverlays(const ModelElements& elements)
{
    const ViewState& vs = mp_observer->m_viewState;
    RendererSet& r = *mp_renderers;
    auto* f = modelsGl();
    const bool surfaces = mp_objects->m_showSurfaceElements && m_surfaceDisplay == DisplayMode(3, 2);

    if (surfaces) {
        f->glEnable(GL_DEPTH_TEST);
        r.m_meshRenderer->SetForwardRendering(1);
        r.m_meshRenderer->SetCullFaces(1);
        r.m_meshRenderer->Bind("flat", vs);
        for (SurfaceElement* e : elements.surfaces) {
            auto* set = dynamic_cast<SurfaceElementROS*>(e->render_object());
            if (!set || !set->mp_surface) continue;
            set->mp_surface->m_baseColor = Vec4f(0.0f, 0.0f, 0.0f, 0.55f);
            r.m_meshRenderer->DrawMeshObject(set->mp_surface, vs);
        }
        r.m_meshRenderer->Release();

        std::vector<SurfaceBoundaryROS*> boundaries;
        std::vector<const SurfaceBoundary*> owners;
        for (SurfaceElement* e : elements.surfaces)
            for (SurfaceBoundary& b : e->boundaries)
                if (auto* set = dynamic_cast<SurfaceBoundaryROS*>(b.render_object()); set && set->mp_lines && set->mp_markers) {
                    boundaries.push_back(set);
                    owners.push_back(&b);
                }
        r.m_lineRenderer->Bind("lines", vs);
        for (size_t i = 0; i < boundaries.size(); ++i) {
            if (owners[i]->edge_state_count(1) || owners[i]->edge_state_count(2)) continue;
            auto& lines = boundaries[i]->mp_lines;
            f->glDisable(GL_DEPTH_TEST);
            lines->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 0.05f);
            lines->m_scaling = 0.2f;
            r.m_lineRenderer->DrawLines(lines, vs);
            f->glEnable(GL_DEPTH_TEST);
            lines->m_baseColor = kWhite;
            lines->m_scaling = 1.0f;
            r.m_lineRenderer->DrawLines(lines, vs);
        }
        for (int bit : {1, 2})
            for (size_t i = 0; i < boundaries.size(); ++i)
                if (owners[i]->edge_state_count(bit)) r.m_lineRenderer->DrawLines(boundaries[i]->mp_lines, vs);
        r.m_lineRenderer->Release();

        r.m_vertexRenderer->Bind("vertex", vs);
        std::vector<size_t> plain;
        for (size_t i = 0; i < boundaries.size(); ++i)
            if (!owners[i]->vertex_state_count(1) && !owners[i]->vertex_state_count(2)) plain.push_back(i);
        f->glDisable(GL_DEPTH_TEST);
        for (size_t i : plain) {
            boundaries[i]->mp_markers->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 0.025f);
            boundaries[i]->mp_markers->m_scaling = 0.2f;
            r.m_vertexRenderer->DrawVertices(boundaries[i]->mp_markers, vs);
        }
        f->glEnable(GL_DEPTH_TEST);
        for (size_t i : plain) {
            boundaries[i]->mp_markers->m_baseColor = kWhite;
            boundaries[i]->mp_markers->m_scaling = 1.0f;
            r.m_vertexRenderer->DrawVertices(boundaries[i]->mp_markers, vs);
        }
        for (size_t i = 0; i < boundaries.size(); ++i) {
            if (owners[i]->vertex_state_count(1)) r.m_vertexRenderer->DrawVertices(boundaries[i]->mp_markers, vs);
            if (owners[i]->vertex_state_count(2)) r.m_vertexRenderer->DrawVertices(boundaries[i]->mp_markers, vs);
        }
        r.m_vertexRenderer->Release();
    }

    if (mp_objects->m_showScenePoints && m_scenePointDisplay == DisplayMode(3, 2)) {
        r.m_vertexRenderer->Bind("vertex", vs);
        std::vector<ScenePointROS*> plain, marked;
        std::vector<const ScenePoint*> markedPoints;
        for (ScenePoint* p : elements.scene_points) {
            auto* set = dynamic_cast<ScenePointROS*>(p->render_object());
            if (!set || !set->mp_marker) continue;
            if (!p->is_highlighted() && !p->is_selected()) plain.push_back(set);
            else {
                marked.push_back(set);
                markedPoints.push_back(p);
            }
        }
        f->glDisable(GL_DEPTH_TEST);
        for (auto* set : plain) {
            set->mp_marker->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 0.025f);
            set->mp_marker->m_scaling = 0.2f;
            r.m_vertexRenderer->DrawVertices(set->mp_marker, vs);
        }
        f->glEnable(GL_DEPTH_TEST);
        for (auto* set : plain) {
            set->mp_marker->m_baseColor = kWhite;
            set->mp_marker->m_scaling = 1.0f;
            r.m_vertexRenderer->DrawVertices(set->mp_marker, vs);
        }
        f->glDisable(GL_DEPTH_TEST);
        for (size_t i = 0; i < marked.size(); ++i) {
            if (markedPoints[i]->is_highlighted()) r.m_vertexRenderer->DrawVertices(marked[i]->mp_marker, vs);
            if (markedPoints[i]->is_selected()) r.m_vertexRenderer->DrawVertices(marked[i]->mp_marker, vs);
        }
        r.m_vertexRenderer->Release();
    }

    if (mp_objects->m_showMeasurements && m_measurementDisplay == DisplayMode(3, 2)) {
        std::vector<MeasurementROS*> plain, highlighted, selected;
        for (MeasurementBase* m : elements.measurements) {
            auto* set = dynamic_cast<MeasurementROS*>(m->render_object());
            if (!set || !set->mp_lines || !set->mp_markers) continue;
            if (m->is_selected()) selected.push_back(set);
            else if (m->is_highlighted()) highlighted.push_back(set);
            else plain.push_back(set);
        }
        r.m_lineRenderer->Bind("lines", vs);
        for (auto* set : plain) {
            f->glDisable(GL_DEPTH_TEST);
            set->mp_lines->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 0.5f);
            set->mp_lines->m_scaling = 0.5f;
            set->mp_lines->m_dashDistance = 0.1f;
            r.m_lineRenderer->DrawLines(set->mp_lines, vs);
            f->glEnable(GL_DEPTH_TEST);
            set->mp_lines->m_baseColor = kWhite;
            set->mp_lines->m_scaling = 1.0f;
            set->mp_lines->m_dashDistance = -1.0f;
            r.m_lineRenderer->DrawLines(set->mp_lines, vs);
        }
        for (auto* list : {&highlighted, &selected})
            for (auto* set : *list) r.m_lineRenderer->DrawLines(set->mp_lines, vs);
        r.m_lineRenderer->Release();
        r.m_vertexRenderer->Bind("vertex", vs);
        for (auto* set : plain) {
            f->glDisable(GL_DEPTH_TEST);
            set->mp_markers->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 0.025f);
            set->mp_markers->m_scaling = 0.2f;
            r.m_vertexRenderer->DrawVertices(set->mp_markers, vs);
            f->glEnable(GL_DEPTH_TEST);
            set->mp_markers->m_baseColor = kWhite;
            set->mp_markers->m_scaling = 1.0f;
            r.m_vertexRenderer->DrawVertices(set->mp_markers, vs);
        }
        f->glEnable(GL_DEPTH_TEST);
        for (auto* list : {&highlighted, &selected})
            for (auto* set : *list) r.m_vertexRenderer->DrawVertices(set->mp_markers, vs);
        r.m_vertexRenderer->Release();
        if (r.m_textRenderer) {
            r.m_textRenderer->Bind();
            f->glDisable(GL_DEPTH_TEST);
            for (auto* list : {&plain, &highlighted, &selected})
                for (auto* set : *list)
                    for (auto& label : set->m_labels) {
                        if (list == &plain) label->m_properties.m_baseColor = kWhite;
                        r.m_textRenderer->DrawText(label, vs);
                    }
            r.m_textRenderer->Release();
        }
    }

    if (surfaces && r.m_textRenderer) {
        ClipPlaneList& clip = r.m_clipPlanes;
        const bool clipping = clip.enabled();
        clip.set_enabled(false);
        r.m_textRenderer->Bind();
        f->glDisable(GL_DEPTH_TEST);
        for (SurfaceElement* e : elements.surfaces) {
            auto* element = dynamic_cast<SurfaceElementROS*>(e->render_object());
            for (size_t j = 0; j < e->boundaries.size(); ++j) {
                const SurfaceBoundary& b = e->boundaries[j];
                auto* set = dynamic_cast<SurfaceBoundaryROS*>(b.render_object());
                if (!set || !b.is_hovered()) continue;
                for (auto& label : set->m_labels) r.m_textRenderer->DrawText(label, vs);
                if (j == 0 && element && element->mp_areaLabel) r.m_textRenderer->DrawText(element->mp_areaLabel, vs);
            }
        }
        r.m_textRenderer->Release();
        clip.set_enabled(clipping);
    }
}

void AppViewerWidget::renderModelPickIds(ObjectPrimitiveColorPicking* picker1, std::string& report)
{
    const ViewState& vs = mp_observer->m_viewState;
    RendererSet& r = *mp_renderers;
    (void)picker1;  // scene points and measurements are drawn into the images without a picking object
    // Hidden (disabled) elements stay pickable unless excluded from picking.
    const ModelElements elements = collectModelElements(false);
    if (mp_objects->m_showScenePoints && mp_objects->app_data().data_objects.active_scene_points &&
        m_scenePointDisplay.first != 0) {
        for (ScenePoint* p : elements.scene_points) {
            auto* set = dynamic_cast<ScenePointROS*>(p->render_object());
            if (p->is_unpickable() || !set || !set->mp_marker) continue;
            set->mp_marker->m_scaling = 2.5f;
            r.m_vertexRenderer->RenderPickIds(set->mp_marker, m_pickFBO, vs);
            set->mp_marker->m_scaling = 1.0f;
        }
        report += "ScenePoints ";
    }
    if (mp_objects->m_showMeasurements && mp_objects->app_data().data_objects.active_measurements &&
        m_measurementDisplay.first != 0) {
        for (MeasurementBase* m : elements.measurements) {
            auto* set = dynamic_cast<MeasurementROS*>(m->render_object());
            if (m->is_unpickable() || !set || !set->mp_lines) continue;
            set->mp_lines->m_scaling = 2.5f;
            r.m_lineRenderer->RenderPickIds(set->mp_lines, m_pickFBO, vs);
            set->mp_lines->m_scaling = 1.0f;
        }
        report += "Measurements ";
    }
}

void AppViewerWidget::renderSurfacePickIds(ObjectPrimitiveColorPicking* picker2, std::string& report)
{
    const ViewState& vs = mp_observer->m_viewState;
    RendererSet& r = *mp_renderers;
    auto collection = std::make_shared<MeshRenderer::ObjectManager>();
    if (!mp_objects->m_showSurfaceElements || !mp_objects->app_data().data_objects.active_surfaces ||
        m_surfaceDisplay.first == 0)
        return;
    std::set<int> seen;
    for (SurfaceElement* e : collectModelElements(false).surfaces) {
        if (!seen.insert(e->id).second) LOG_WARNING("adding suface element twice");
        auto* set = dynamic_cast<SurfaceElementROS*>(e->render_object());
        if (e->is_unpickable() || !set || !set->mp_surface) continue;
        char name[32];
        std::snprintf(name, sizeof name, "SE%10d", set->mp_surface->m_pickId);
        collection->add(QString::fromLatin1(name), set->mp_surface);
        if (picker2)
            picker2->add_object(std::make_shared<MeshPickingObject>(&e->mesh, set->mp_surface->m_modelMatrix),
                                set->mp_surface->m_pickId);
    }
    // Both the flat and the shaded drawing leave out back faces: a face that is not drawn
    // takes no hover or click either (the walls behind a culled ceiling stay pickable).
    r.m_meshRenderer->SetCullFaces(1);
    r.m_meshRenderer->RenderPickIds(collection, m_pickFBO, vs, "pick_triangles");
    report += "Surfaces ";
}

void AppViewerWidget::renderScanPositionPickIds(ObjectPrimitiveColorPicking* picker, std::string& report)
{
    if (m_scanPositionDisplay.first == 0 || !mp_objects->mp_scanPosIcons) return;
    if (picker && mp_objects->mp_scanPosIconPicking)
        picker->add_object(mp_objects->mp_scanPosIconPicking, mp_objects->mp_scanPosIcons->m_pickId);
    const ViewState& vs = mp_observer->m_viewState;
    auto collection = std::make_shared<MeshRenderer::ObjectManager>();
    collection->add(QStringLiteral("ScanPosIcons"), mp_objects->mp_scanPosIcons);
    report += "ScanPositions";
    mp_renderers->m_meshRenderer->RenderPickIds(collection, m_pickFBO, vs, "pick_icons");
    modelsGl()->glFinish();
}

}  // namespace Xol
