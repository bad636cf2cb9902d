// The height-field job (Worker::computeHeightFieldSurfaces): one mesh per chosen surface
// element that follows the scanned points near the element's plane.

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/HeightField.h"
#include "Data/SurfaceElement.h"
#include "Image/ProgressBase.h"
#include "PointCloud/PointData.h"
#include "Processing/ScanImport.h"
#include "Processing/Worker.h"
#include "Utils/Logger.h"

#include <QCoreApplication>

namespace Xol {

namespace {

// Heights in metres along the element's normal that the search window spans.
constexpr double kHeightFieldWindow = 500.0;
// Largest angle in degrees between a point's normal and the element's normal.
constexpr double kHeightFieldNormalAngle = 85.0;
// Search radius in units of the cloud's sampling size.
constexpr double kHeightFieldRadiusFactor = 1.5;

}  // namespace

void Worker::computeHeightFieldSurfaces(HeightFieldConfig _config, std::vector<SurfaceElementPtr> _surfaces,
                                        std::shared_ptr<std::vector<MeshdPtr>> _meshes)
{
    LOG_INFO("Computing height field");
    const bool volume = _config.mode == 2;
    // The caller pairs element i with entry i: the vector has one entry per element whatever
    // happens below.
    if (_meshes) {
        _meshes->clear();
        _meshes->resize(_surfaces.size());
    }
    runGuarded(4, [&] {
        CloudObject* cloud = activeProjectCloud(AppData::instance());
        DrawableSplatData* splat = cloud ? cloud->get_splat_data() : nullptr;
        if (!splat || !_meshes) {
            if (cloud && !splat) LOG_ERROR("Unable to load the point cloud for the height field");
            emit finished();
            return;
        }
        const bool signedNormals = cloud->point_cloud_type == 0;
        if (mp_progress) {
            mp_progress->set_caption("", false);
            mp_progress->start(_surfaces.size(), 1,
                               QCoreApplication::translate("Progress", "Computing height fields").toStdString());
        }
        double lower = -kHeightFieldWindow;
        double upper = kHeightFieldWindow;
        if (volume) {
            if (_config.tracing_direction == 1) lower = 0.0;
            if (_config.tracing_direction == 2) upper = 0.0;
        }
        const double radius = kHeightFieldRadiusFactor * cloud->sampling_size;
        for (size_t i = 0; i < _surfaces.size(); ++i) {
            auto mesh = std::make_shared<TriMeshd>();
            if (_surfaces[i] &&
                compute_height_field_surface(*_surfaces[i], splat->points, *mesh, _config.sampling_size, lower, upper,
                                             kHeightFieldNormalAngle, signedNormals, volume, radius))
                (*_meshes)[i] = std::move(mesh);
            if (mp_progress) mp_progress->advance(1);
        }
        finishWithResult(9);
    });
}

}  // namespace Xol
