#pragma once
// The render worker of an import: develops a scan position's panorama from the registration
// project's calibrated images on the GPU of the job thread. Reader threads ask for one
// panorama at a time (signalProcessPanorama -> slotProcess, queued into the job thread) and
// wait for finishedPanorama(); afterwards success() tells whether image() holds a new
// panorama. The stitcher is made on the first request and reused until finish().

#include "ProcessingGL/GLWorker.h"

#include <memory>

namespace Xol {

class PanoramaImage;
class PanoramaStitcherGL;

class ImportPanoramaRenderer : public RenderWorkerBase
{
    Q_OBJECT
public:
    // Moves to the context's thread; no image and no stitcher yet.
    explicit ImportPanoramaRenderer(std::shared_ptr<OffscreenContext> context);
    // Drops the stitcher (with the context current) and the image.
    ~ImportPanoramaRenderer() override;

    // Releases the GPU state (the stitcher); nothing without one.
    void finish() override;

    // The panorama of the latest request; null before the first one.
    const std::shared_ptr<PanoramaImage>& image() const { return m_image; }
    bool hasStitcher() const { return m_stitcher != nullptr; }
    // Edge of the cube sides of the import's rendered and converted panoramas in pixels
    // (the default of renderers made from now on, 2048 unless set; tests of whole imports
    // keep it small).
    void setTileSize(int size) { m_tileSize = size; }
    int tileSize() const { return m_tileSize; }
    static void setDefaultTileSize(int size);

signals:
    void finishedPanorama();

public slots:
    // Renders the panorama of import task _taskId; always ends with finishedPanorama().
    virtual void slotProcess(int _taskId);

private:
    std::shared_ptr<PanoramaImage> m_image;
    std::shared_ptr<PanoramaStitcherGL> m_stitcher;
    int m_tileSize;
};

}  // namespace Xol
