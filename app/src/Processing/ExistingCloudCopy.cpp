// Starting a project from a registration project's existing point cloud.
#include "Processing/ImportPanoramas.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "CloudObject/ScanPanoramaEntry.h"
#include "Data/AppData.h"
#include "Data/DataObjects.h"
#include "File/FileTools.h"
#include "Image/PanoramaImage.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointDataOOC.h"
#include "Processing/PointCloudImport.h"
#include "Processing/ScanImport.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "ScanProject/ScanProjectData.h"
#include "PointCloud/GridFilter.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <QFileInfo>

#include <fstream>
#include <iostream>

namespace Xol {

namespace {

// After a failed rebuild: the working folders of both stores, the temporary store's file and
// a partly written new store go.
void existingCopyDropStores(CloudObject& cloud, PointDataOOC& temporary)
{
    temporary.remove_directory();
    remove_file(QString::fromStdString(temporary.path()));
    if (PointDataOOC* store = cloud.ooc_store()) {
        store->remove_directory();
        remove_file(QString::fromStdString(store->path()));
    }
}

// The full-resolution store of the new cloud, rebuilt cell by cell through a temporary store
// from the loaded (not yet thinned) points; the loaded points are thinned to the new spacing.
bool existingCopyRebuildStore(CloudObject& cloud, PointData& points, const QString& dataDirectory)
{
    const ImportParameters& parameters = importParameters();
    const double voxel = parameters.projectVoxelSize;
    cloud.create_ooc_store();
    PointDataOOC& store = *cloud.ooc_store();
    store.clear_storage(voxel, 0.0, 47);
    const QString temporaryPath = dataDirectory + "/_tmp" + cloud.hash_id() + ".oocbin";
    PointDataOOC temporary(temporaryPath.toStdString(), 5);
    temporary.clear_storage(voxel, 0.0, 47);
    if (!temporary.add_point_cloud(points, -1, Matrix4x4::identity(), nullptr, false)) {
        LOG_ERROR("Unable to write the points into {}", temporaryPath.toStdString());
        existingCopyDropStores(cloud, temporary);
        return false;
    }

    GridFilter filter(points, nullptr, false, true);
    filter.apply(cloud.sampling_size, GridFilter::MinDistanceToCenterTwoPlanes);

    if (!store.serialize_begin()) {
        existingCopyDropStores(cloud, temporary);
        return false;
    }
    std::ofstream out(store.path(), std::ios::binary | std::ios::app);
    if (!out) {
        LOG_ERROR("Cannot open file: {}", store.path());
        existingCopyDropStores(cloud, temporary);
        return false;
    }
    for (const auto& [coord, entry] : temporary.grid) {
        (void)entry;
        const PointDataOOC::Cell* cell = temporary.grid.find(coord);
        const char* failure = nullptr;
        if (!cell) {
            failure = "Could not get cell";
        } else {
            std::vector<size_t> blocks;
            PointDataOOC::CompactPointDataPtr chunk = temporary.read_chunk(*cell, blocks);
            if (!chunk)
                failure = "Could not get chunk data";
            else if (!store.write_chunk(*chunk, out))
                failure = "Could not store chunk data";
        }
        if (failure) {
            LOG_ERROR_STREAM(failure << std::endl);
            out.close();
            existingCopyDropStores(cloud, temporary);
            return false;
        }
    }
    out.close();
    if (out.fail() || !store.serialize_end()) {
        LOG_ERROR("Cannot open file: {}", store.path());
        existingCopyDropStores(cloud, temporary);
        return false;
    }
    store.remove_directory();
    temporary.remove_directory();
    return true;
}

// The registration project's panoramas within the copy radius become locations of the cloud.
void existingCopyPanoramas(CloudObject& cloud, const PointData& points, const QString& dataDirectory)
{
    const auto& project = importTasks().scanProject;
    Vec3d centre(0.0, 0.0, 0.0);
    double radius = 0.0;
    if (!project || !points.compute_bounding_sphere(centre, radius))
        return;
    const double limit = radius + 2.0;
    namespace A = ScanProjectAccessor;
    for (unsigned i = 0; i < unsigned(project->num_scan_positions()); ++i) {
        const Matrix4x4 P = A::scan_position_pose(project, i, false);
        for (unsigned j = 0; j < unsigned(A::num_panoramic_images(project, i)); ++j) {
            const ImportedPanorama entry{A::panoramic_image_file(project, i, j, ScanProjectFolder::PanoramicImagesInput),
                                         nullptr, A::panoramic_image_mounting(project, i, j)};
            const QString file = QString::fromStdString(entry.panorama_file);
            const Matrix4x4 R = P * entry.view_matrix.inverted();
            const double distance = (Vec3d(R(0, 3), R(1, 3), R(2, 3)) - centre).norm();
            if (distance > limit) {
                LOG_DEBUG_STREAM("Skip far pano: " << entry.panorama_file << std::endl);
                continue;
            }
            if (panorama_gl_data_exists(entry)) {
                QString target;
                const PanoramaCopyResult copied = copyPreparedPanorama(cloud.locations, file, R, dataDirectory, target);
                if (copied == PanoramaCopyResult::NotCopied)
                    LOG_WARNING("Expected panorama image {} not copied", entry.panorama_file);
                else if (copied == PanoramaCopyResult::HeaderNotSaved)
                    LOG_WARNING("Could not save header: {}", target.toStdString());
                continue;
            }
            const std::shared_ptr<PanoramaImage> image = getPanoramaImage(entry, true);
            if (!image) {
                LOG_WARNING("Expected panorama image {} not found", entry.panorama_file);
                continue;
            }
            storePanoramaImage(cloud.locations, *image, R, dataDirectory, nullptr);
        }
    }
}

}  // namespace

namespace {

CloudObject* existingCloud()
{
    const ImportParameters& parameters = importParameters();
    const QString& hash = parameters.pointCloudHash;
    auto* existing = parameters.existingObjects ? dynamic_cast<CloudObject*>(parameters.existingObjects->find(hash))
                                                : nullptr;
    if (!existing) LOG_ERROR("Could not find point cloud with hash: {}", hash.toStdString());
    return existing;
}

}  // namespace

std::unique_ptr<DataObject> existingCloudCopyEntry()
{
    if (!existingCloud()) return nullptr;
    std::unique_ptr<DataObject> created = AppData::instance().data_objects.createObject(CloudObjectType);
    auto* cloud = dynamic_cast<CloudObject*>(created.get());
    if (!cloud) {
        LOG_ERROR("Point-cloud entries are not registered");
        return nullptr;
    }
    cloud->create_splat_data();
    cloud->point_cloud_type = 0;
    cloud->sampling_size = importParameters().pointSpacing;
    return created;
}

bool copyExistingPointCloud(CloudObject& cloud)
{
    CloudObject* existing = existingCloud();
    if (!existing) return false;
    const QString source =
        importParameters().existingObjects->baseDirectory() + "/" + existing->bin_file_name();
    cloud.modified = true;
    DrawableSplatData* splat = cloud.get_splat_data();
    if (!splat || !PointDataIO::load_point_data(splat->points, source.toStdString())) {
        LOG_ERROR("Unable to load cloud: {}", source.toStdString());
        return false;
    }
    const QString dataDirectory = AppData::instance().dataDirectory();
    if (cloud.sampling_size > existing->sampling_size && !existingCopyRebuildStore(cloud, splat->points, dataDirectory))
        return false;
    existingCopyPanoramas(cloud, splat->points, dataDirectory);
    return true;
}

}  // namespace Xol
