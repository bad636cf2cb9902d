#pragma once
// The crop preview as the viewer shows it: each preview is uploaded into a splat render
// object (level of detail off, 10-byte vertices) that the viewer draws in place of the cloud.

#include "Interaction/DataCrop.h"

#include <memory>

namespace Xol {

class SplatRenderObject;

class SplatCropPreview : public CropPreviewSink
{
public:
    explicit SplatCropPreview(std::shared_ptr<SplatRenderObject> splats);
    ~SplatCropPreview() override;

    // Makes the main context current (the preview is drawn by the viewer, which shares it),
    // builds new level-of-detail data with preset 1 and uploads the points.
    void uploadPreview(PointData& points) override;

    const std::shared_ptr<SplatRenderObject>& splats() const { return m_splats; }

private:
    std::shared_ptr<SplatRenderObject> m_splats;
};

}  // namespace Xol
