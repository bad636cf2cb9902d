/*
 * Hands the cropped points to the splat object that the viewer draws; without such an object, or
 * when the context cannot be made current, it returns early and leaves the object's previous data
 * in place.
 */
#include "Interaction/DataCropPreview.h"

#include "OpenGL/GLContextMap.h"
#include "OpenGL/SplatLOD.h"
#include "OpenGL/SplatRenderObject.h"
#include "Utils/Logger.h"

namespace Xol {

SplatCropPreview::SplatCropPreview(std::shared_ptr<SplatRenderObject> splats) : m_splats(std::move(splats)) {}

SplatCropPreview::~SplatCropPreview() = default;

void SplatCropPreview::uploadPreview(PointData& points)
{
    if (!m_splats) return;
    if (!GLContextMap::instance().makeCurrent()) {
        LOG_ERROR("Could not makeCurrent default context");
        return;
    }
    LODSettings settings;
    settings.reset(1);
    m_splats->createLODData(settings);
    m_splats->m_lodData->uploadPointData(points);
}

}  // namespace Xol
