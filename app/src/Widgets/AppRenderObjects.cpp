#include "Widgets/AppRenderObjects.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Interaction/PickerRenderObjects.h"
#include "OpenGL/MeshRenderer.h"
#include "RenderObjects/PanoramaImageRenderer.h"
#include "RenderObjects/PrimitiveRenderers.h"
#include "OpenGL/ScreenSpaceRenderer.h"
#include "OpenGL/SplatRenderObject.h"
#include "OpenGL/SplatRenderer.h"
#include "OpenGL/TextRenderObject.h"
#include "OpenGL/MeshRenderObject.h"
#include "RenderObjects/PanoramaRenderObjects.h"
#include "RenderObjects/PrimitiveRenderObjects.h"
#include "RenderObjects/RenderObjectCollections.h"
#include "Utils/LogStream.h"

#include <iostream>

namespace Xol {

RendererSet RendererSet::create()
{
    RendererSet set;
    set.m_splatRenderer = std::make_shared<SplatRenderer>();
    set.m_meshRenderer = std::make_shared<MeshRenderer>();
    set.m_lineRenderer = std::make_shared<LineRenderer>();
    set.m_vertexRenderer = std::make_shared<VertexRenderer>();
    set.m_planeRenderer = std::make_shared<PlaneRenderer>();
    set.m_screenSpaceRenderer = std::make_shared<ScreenSpaceRenderer>();
    set.m_textRenderer = std::make_shared<TextRenderer>();
    set.m_panoramaRenderer = std::make_shared<PanoramaImageRenderer>();
    return set;
}

AppRenderObjects::AppRenderObjects()
    : mp_scanPosIcons(std::make_shared<MeshRenderObject>()),
      mp_targetMarker(std::make_shared<VertexRenderObject>()),
      mp_cursorSphere(std::make_shared<SelectionSphere>()),
      mp_coordVertices(std::make_shared<VertexRenderObject>()),
      mp_coordLines(std::make_shared<LineRenderObject>()),
      mp_coordPlane(std::make_shared<PlaneRenderObject>()),
      mp_openBoundaryLines(std::make_shared<LineRenderObject>()),
      mp_openBoundaryPoints(std::make_shared<VertexRenderObject>()),
      mp_panoramaCache(std::make_shared<PanoramaRenderObjectCache>(5))
{
    mp_pickerObjects = std::make_shared<PickerRenderObjects>(mp_cursorSphere);
}

AppRenderObjects::~AppRenderObjects() = default;

AppData& AppRenderObjects::app_data() const { return mp_appData ? *mp_appData : AppData::instance(); }

void AppRenderObjects::set_show_active_object(int kind, bool show)
{
    switch (kind) {
    case 1: m_showCloud = show; break;
    case 2: m_showSurfaceElements = show; break;
    case 5: m_showScenePoints = show; break;
    case 9: m_showMeasurements = show; break;
    default: LOG_ERROR_STREAM("unhandled case set_show_active_object" << std::endl); break;
    }
}

DrawableSplatData* AppRenderObjects::active_cloud_data() const
{
    if (!m_showCloud) return nullptr;
    auto* cloud = dynamic_cast<CloudObject*>(app_data().data_objects.active_cloud);
    if (!cloud) return nullptr;
    DrawableSplatData* data = cloud->get_splat_data();
    if (!data) return nullptr;
    auto* set = dynamic_cast<DrawableSplatDataROS*>(data->render_object());
    if (!set || !set->mp_splats) return nullptr;
    return data;
}

SplatRenderObject* AppRenderObjects::active_cloud_splats() const
{
    DrawableSplatData* data = active_cloud_data();
    if (!data) return nullptr;
    return static_cast<DrawableSplatDataROS*>(data->render_object())->mp_splats.get();
}

void AppRenderObjects::clear()
{
    m_showCursorSphere = false;
    mp_pickerObjects->clear();
    mp_openBoundaryLines->clear();
    mp_openBoundaryPoints->clear();
    mp_scanPosIcons->releaseBuffers();
    mp_scanPosIconPicking.reset();
    mp_currentPanorama.reset();
    mp_panoramaCache->clear();
    m_showCloud = true;
    m_showSurfaceElements = false;
    m_showScenePoints = false;
    m_showMeasurements = false;
    mp_shownSketch = nullptr;
    mp_highlightedSketch = nullptr;
    mp_shownTexturedMesh = nullptr;
    mp_shownMesh = nullptr;
}

}  // namespace Xol

namespace Xol {

bool AppRenderObjects::update_current_panorama(int index)
{
    AppData& project = app_data();
    auto* cloud = dynamic_cast<CloudObject*>(project.data_objects.active_cloud);
    if (!cloud)
        return bool(mp_currentPanorama);
    mp_currentPanorama = mp_panoramaCache->getForPanorama(
        cloud->locations, project.dataDirectory(), index);
    return bool(mp_currentPanorama);
}

void AppRenderObjects::show_panorama_invalid_pixels(bool show)
{
    if (mp_currentPanorama)
        mp_currentPanorama->setBrushColor(show ? Vec4f(0.8f, 0.0f, 0.0f, 0.7f) : Vec4f(0.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace Xol
