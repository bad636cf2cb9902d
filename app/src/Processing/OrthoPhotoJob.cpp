#include "Processing/OrthoPhotoJob.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/Sketch2D.h"
#include "Geometry/Plane.h"
#include "Image/OrthoTileStore.h"
#include "Image/ProgressBase.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointDataOOC.h"
#include "Processing/JobBoundary.h"
#include "Processing/OrthoPhotoRenderer.h"
#include "Processing/ScanImport.h"
#include "Processing/SketchJobs.h"
#include "Processing/Worker.h"
#include "Image/ColorGrading.h"
#include "Sketch/Sketch2DObject.h"
#include "Utils/ColorConversion.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Xol {

bool ortho_photo_grey_from_intensities(PointData& points)
{
    ColorGrading grading;
    grading.active_operator_index = grading.operator_index("ReinhardJodie");
    const std::vector<unsigned char>* intensities = points.intensities8();
    const std::size_t n = points.size();
    bool ok = false;
    if (intensities && intensities->size() == n && n > 0) {
        std::vector<float> samples(n);
        for (std::size_t i = 0; i < n; ++i)
            samples[i] = float((*intensities)[i]) / 255.0f;
        if (samples.size() > kOrthoPhotoExposureSamples) {
            LOG_DEBUG_STREAM("Restrict samples: " << kOrthoPhotoExposureSamples << std::endl);
            std::random_device source;
            std::mt19937 generator(source());
            std::shuffle(samples.begin(), samples.end(), generator);
            samples.resize(kOrthoPhotoExposureSamples);
        }
        ok = adapt_exposure_bias_histogram_based(samples, 65536, 0.01f, 0.95f, 0.47f, grading, true, 0.0, 10.0, 0.2);
    }
    if (!points.rgb8())
        points.request_colors();
    std::vector<Vec3uc>& colors = *points.rgb8();
    if (!ok) {
        std::fill(colors.begin(), colors.end(), Vec3uc(255, 255, 255));
        return false;
    }
    // Only 256 intensities exist: grade each once.
    Vec3uc table[256];
    for (int k = 0; k < 256; ++k) {
        const float v = float(k) / 255.0f;
        const float L = std::clamp(luminance(grading.apply(Vec3f(v, v, v))), 0.0f, 1.0f);
        const auto g = static_cast<unsigned char>(int(L * 255.0f + 0.5f));
        table[k] = Vec3uc(g, g, g);
    }
    for (std::size_t i = 0; i < n; ++i)
        colors[i] = table[(*intensities)[i]];
    return true;
}

void Worker::computeOrthoPhoto(SplatCloudIntersection::Intersection _intersect_parameter,
                               SplatCloudIntersection::ColorMode _color_mode, double _tile_pixel_size,
                               int _tile_dimension)
{
    auto* renderer = qobject_cast<OrthoPhotoRenderer*>(mp_renderWorker);
    QString sketchId;
    runJobWithObject(*this, 5, sketchId, [&] {
        if (renderer)
            renderer->makeCurrent();
        LOG_INFO("Computing sketch: orthophoto");
        clearJobProgress(mp_progress);
        AppData& project = AppData::instance();
        CloudObject* cloud = activeProjectCloud(project);
        if (!cloud) {
            if (renderer)
                renderer->finish();
            emit finished();
            return;
        }
        // The renderer is set up before anything enters the document, so that a job that
        // cannot draw leaves nothing behind.
        const double tileSize = double(_tile_dimension) * _tile_pixel_size;
        if (!renderer || !renderer->initialize(_tile_pixel_size, _tile_dimension, 2.0 * _tile_pixel_size)) {
            LOG_ERROR("Ortho photo: unable to set up the renderer");
            if (renderer)
                renderer->finish();
            emit finished();
            return;
        }

        Sketch2DObject* sketchObject = addJobEntry<Sketch2DObject>(Sketch2DObjectType, sketchId);
        // Stopped between the steps or the tiles, the job's sketch goes with its error (its
        // tile pictures with it).
        const auto stopped = [&] {
            if (!stopRequested()) return false;
            renderer->finish();
            finishCancelled(5, sketchId);
            return true;
        };
        if (stopped()) return;

        SplatCloudIntersection intersection(_intersect_parameter, mp_progress);
        Sketch2D& sketch = *sketchObject->create_sketch();
        intersection.init_sketch2d(sketch);
        const QString basePath = project.dataDirectory() + "/" + sketchId;

        // Points removed by the cleanup of the first cloud stay out.
        const FirstCloudCleanup cleanup;
        auto points = std::make_unique<PointData>();
        if (PointDataOOC* store = cloud->ooc_store()) {
            intersection.clip_cloud_from_ooc_data(*store, *points, _color_mode, cleanup.test());
        } else if (DrawableSplatData* splat = cloud->get_splat_data()) {
            intersection.clip_cloud_from_splat_data(splat->points, *points, cleanup.test());
        }
        if (_color_mode == SplatCloudIntersection::ColorIntensities8)
            ortho_photo_grey_from_intensities(*points);

        if (mp_progress) {
            const std::string caption = QCoreApplication::translate("Progress", "Prepare rendering").toStdString();
            mp_progress->start(1, 1, caption);
        }
        PlaneFrame frame;
        frame.set_frame_from_axes(Vec3d(sketch.origin), Vec3d(sketch.x_axis), Vec3d(sketch.y_axis), false);
        const Vec3f normal(frame.normal());
        if (!points->normals())
            points->request_normals();
        std::fill(points->normals()->begin(), points->normals()->end(), normal);

        OrthoTileStore& store = sketch.ortho_tiles;
        store.set_tile_dimension(_tile_dimension);
        intersection.collect_tiles(*points, store, tileSize);
        if (stopped()) return;
        renderer->uploadPoints(*points);
        if (mp_progress)
            mp_progress->advance(1);

        if (mp_progress) {
            const std::string caption = QCoreApplication::translate("Progress", "Rendering").toStdString();
            mp_progress->start(store.tiles().size(), 1, caption);
        }
        const float s = store.tile_size();
        for (auto& [index, tile] : store.tiles()) {
            if (stopped()) return;
            const Vec2f lower(float(index[0]) * s - s / 2.0f, float(index[1]) * s - s / 2.0f);
            const Vec2f upper(float(index[0]) * s + s / 2.0f, float(index[1]) * s + s / 2.0f);
            tile.image = std::make_shared<QImage>();
            renderer->renderTile(lower, upper, frame, *tile.image);
            if (mp_progress)
                mp_progress->advance(1);
        }
        renderer->finish();
        points.reset();

        if (stopped()) return;
        store.save_original_images(basePath, mp_progress);
        store.compress_tile_images(5, mp_progress);
        if (stopped()) return;
        finishWithResult(7);
    });
}

}  // namespace Xol
