#include "Processing/MeshJobs.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/MeshObjects.h"
#include "Data/SurfaceElementMeshes.h"
#include "Data/SurfaceElementObject.h"
#include "Geometry/TriangleMeshHelpers.h"
#include "Image/ProgressBase.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/PointData.h"
#include "Processing/JobBoundary.h"
#include "Processing/ScanImport.h"
#include "Processing/Worker.h"
#include "SurfaceReconstruction/ProcessingParameters.h"
#include "SurfaceReconstruction/SurfaceElementsTexturingTools.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace Xol {

double texturedMeshTexelSize(double area, double factor, int atlasWidth)
{
    const double w = double(atlasWidth);
    return std::max(std::sqrt(area * factor / (6.0 * w * w)), kMinTexelSize);
}

namespace {

enum class MeshJobKind { Colored, ErrorMesh };

// The active surface-element object of the project, or null.
SurfaceElementObject* meshJobActiveSurfaces(AppData& project)
{
    return dynamic_cast<SurfaceElementObject*>(project.data_objects.active_surfaces);
}

// The total area of the elements' triangulations, all of them joined into one mesh.
double meshJobSurfaceArea(const SurfaceElementMap& elements)
{
    TriMeshd merged;
    merge_surface_element_meshes(elements, merged, 0);
    return mesh_surface_area(merged);
}

}  // namespace

// Both jobs share one body: the kind chooses the points, the object's form, the texel factor
// and the texturing routine.
static void runTexturedMeshJob(Worker& worker, MeshJobKind kind, double maxDistance)
{
    ProgressBase* progress = worker.progress();
    const bool colored = kind == MeshJobKind::Colored;
    LOG_INFO("{}", colored ? "Computing colored mesh" : "Computing color coded error mesh");
    clearJobProgress(progress);
    QString objectId;
    runJobWithObject(worker, 4, objectId, [&] {
        AppData& project = AppData::instance();
        CloudObject* cloud = activeProjectCloud(project);
        SurfaceElementObject* surfaces = meshJobActiveSurfaces(project);
        if (!cloud || !surfaces) {
            emit worker.finished();
            return;
        }
        // The coloured mesh reads the cloud's full point file; the error mesh works on the
        // points in memory.
        std::unique_ptr<PointData> loaded;
        PointData* points = nullptr;
        if (colored) {
            const QString path = project.dataDirectory() + "/" + cloud->bin_file_name();
            loaded = std::make_unique<PointData>();
            if (!PointDataIO::load_point_data(*loaded, path.toStdString(), PointFileOptions::none)) {
                LOG_ERROR("could not open file: {}", path.toStdString());
                emit worker.finished();
                return;
            }
            loaded->build_kdtree(10, false);
            points = loaded.get();
        } else {
            DrawableSplatData* splat = cloud->get_splat_data();
            if (!splat) {
                LOG_ERROR("Unable to load the point cloud for the error mesh");
                emit worker.finished();
                return;
            }
            points = &splat->points;
            // The texel sampling searches the cloud through its kd-tree.
            if (!points->has_kdtree()) points->build_kdtree(10, false);
        }

        TexturedMeshObject* meshObject = addJobEntry<TexturedMeshObject>(TexturedMeshObjectType, objectId);
        TexturedMeshDrawable& drawable = *meshObject->create_textured_mesh_drawable();
        meshObject->render_as = colored ? 1 : 0;
        // Stopped before or after the texturing, the job's entry goes with its error.
        const auto stopped = [&] {
            if (!worker.stopRequested()) return false;
            worker.finishCancelled(4, objectId);
            return true;
        };
        if (stopped()) return;

        SurfaceReconstructionParameters parameters;
        parameters.set_defaults(0.01);
        const double area = meshJobSurfaceArea(surfaces->elements);
        parameters.tex_pixel_width = texturedMeshTexelSize(
            area, colored ? kColoredMeshAreaFactor : kErrorMeshAreaFactor, parameters.tex_atlas_width);
        if (colored) {
            LOG_INFO("Compute colored mesh with texel size {}", parameters.tex_pixel_width);
            compute_colored_mesh(progress, surfaces->elements, *points, 2.0 * cloud->sampling_size, parameters,
                                 drawable);
        } else {
            LOG_INFO("Color code error using texel size {}", parameters.tex_pixel_width);
            compute_color_coded_error_mesh(progress, surfaces->elements, *points, maxDistance, parameters, drawable);
        }
        if (stopped()) return;
        finishJobEntry(meshObject);
        worker.finishWithResult(6);
    });
}

void Worker::computeColoredMesh() { runTexturedMeshJob(*this, MeshJobKind::Colored, 0.0); }

void Worker::computeColorCodedErrorMesh(double _error_mesh_max_distance)
{
    runTexturedMeshJob(*this, MeshJobKind::ErrorMesh, _error_mesh_max_distance);
}

}  // namespace Xol
