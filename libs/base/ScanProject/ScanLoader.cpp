/*
 * Produces the small cloud that stands for one scan position and hands it over by signal. On a
 * worker thread, run calls load, which takes the cloud from the position's cache file or else
 * reads the main scan, adds trajectory and filter mask, and sends it through
 * compute_reduced_cloud. That function changes the one cloud in place, stage by stage, and its
 * stages depend on their order. The cache is written before the cleanups are applied, so the
 * cleanups run anew on each load.
 */
#include "ScanProject/ScanLoader.h"

#include "File/FileTools.h"
#include "Interaction/SplatDataSelection.h"
#include "PointCloud/GridFilter.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointDataTools.h"
#include "PointCloud/PointTrajectoryTools.h"
#include "PointCloud/SpacePartitioner.h"
#include "Image/ColorGrading.h"
#include "PointCloud/PointFilterMask.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "Utils/LogStream.h"
#include "Utils/StopWatch.h"

#include <QFileInfo>
#include <QMetaType>
#include <QString>

#include <iostream>

namespace Xol {

namespace {

constexpr const char* kNumPointsOriginalCloud = "numPointsOriginalCloud";
constexpr float kFarPointDistance = 400.0f;

// The accessor reads through a non-const handle but changes nothing.
ScanProjectAccessor::Project accessor_handle(const std::shared_ptr<const ScanProjectData>& project)
{
    return std::const_pointer_cast<ScanProjectData>(project);
}

// Counts points that have at least one bit of mask set; a cloud without filter bits gives 0. For
// the bytes 0, 5 and 64 and mask 63 the result is 1, since 64 & 63 is zero.
std::uint64_t count_filtered(const PointData& cloud, unsigned char mask)
{
    const std::vector<unsigned char>* bits = cloud.filter_bits();
    if (!bits)
        return 0;
    std::uint64_t n = 0;
    for (unsigned char b : *bits)
        n += (b & mask) != 0 ? 1 : 0;
    return n;
}

}  // namespace

int register_splat_cloud_loader_result()
{
    // The local static is initialised once, even if several threads arrive together; later calls
    // just return the kept id.
    static const int id = qRegisterMetaType<SplatCloudLoaderResult>("SplatCloudLoaderResult");
    return id;
}

void set_num_points_original_cloud(PointData& cloud, std::uint64_t n)
{
    // Zero is kept as a missing key, so a count set to 0 reads back as -1.
    if (n == 0)
        cloud.cloud_properties().remove(kNumPointsOriginalCloud);
    else
        cloud.cloud_properties().set_int(kNumPointsOriginalCloud, static_cast<std::int64_t>(n));
}

std::int64_t num_points_original_cloud(const PointData& cloud)
{
    std::int64_t n = -1;
    if (!cloud.cloud_properties().get_int(kNumPointsOriginalCloud, n))
        return -1;
    return n;
}

std::size_t FarPointFilter::remove_far_points(const Vec3f& centre, float maxDistance)
{
    if (verbose)
        LOG_DEBUG_STREAM("Removing far points > " << maxDistance << "m." << std::endl);
    const std::vector<Vec3f>* points = cloud ? cloud->points() : nullptr;
    if (!points)
        return 0;
    // Comparing squares saves a root per point. A distance of 400 gives the limit 160000, and a
    // point exactly on it stays. The loop only flags points; they are dropped in one call
    // afterwards, so index i keeps matching its point.
    const float r2 = maxDistance * maxDistance;
    std::vector<unsigned char> keep(points->size(), 1);
    for (std::size_t i = 0; i < points->size(); ++i)
        if (((*points)[i] - centre).sqrnorm() > r2)
            keep[i] = 0;
    const std::size_t removed = cloud->keep_points(keep);
    if (verbose) {
        const std::uint64_t remaining = cloud->size();
        LOG_DEBUG_STREAM(std::endl
                  << "\tRemaining Points: " << remaining << " / " << (remaining + removed) << std::endl);
    }
    return removed;
}

void ReductionSteps::grid_filter(PointData& cloud, float spacing)
{
    GridFilter filter(cloud, nullptr, cloud.indices32() != nullptr, false);
    filter.apply(spacing, GridFilter::MinDistanceToCenter);
}

void ReductionSteps::remove_far_points(PointData& cloud)
{
    FarPointFilter filter(&cloud);
    filter.verbose = false;
    filter.remove_far_points(Vec3f(0.0f, 0.0f, 0.0f), kFarPointDistance);
}

void ReductionSteps::capture_origins(PointData& cloud)
{
    TrajectoryTools::capture_origins(cloud.trajectory(), cloud);
}

// The second argument of the estimate grows with the grid spacing: 0.05 gives 0.2. Orientation has
// to come second, because it turns the normals just estimated.
void ReductionSteps::normals(PointData& cloud, float spacing)
{
    estimate_normals(cloud, 4.0f * spacing, 30, false);
    cloud.orient_normals_towards_scanner();
}

void ReductionSteps::space_partition(PointData& cloud, float spacing, float lodCellSize)
{
    SpacePartitionParams params;
    params.base_voxel_size = spacing;
    params.levels = 3;
    params.cell_size = lodCellSize;
    params.filter_mode = SpacePartitionParams::BASE;
    cloud.build_space_partition(params, false);
}

void ReductionSteps::kdtree(PointData& cloud)
{
    cloud.build_kdtree(10, false);
}

// Rewrites the cloud in place, so a caller that still needs the full scan must hold its own copy.
// Only the six heavy stages go through steps; mask removal, colours, intensities and coordinates
// run directly.
void compute_reduced_cloud(PointData& cloud, const std::shared_ptr<const ScanProjectData>& project, int scanId,
                           float spacing, float lodCellSize, ReductionSteps* steps)
{
    ReductionSteps realSteps;
    if (!steps)
        steps = &realSteps;
    const ScanProjectAccessor::Project p = accessor_handle(project);
    const unsigned position = static_cast<unsigned>(scanId);

    StopWatch watch;
    watch.print("Compute reduce point cloud");

    // The points the scan had, not counting those its filter bits 1 to 32 already dropped.
    set_num_points_original_cloud(cloud, cloud.size() - count_filtered(cloud, 63));

    // The count above has to be taken first, as it reads the bits and the full size that are lost
    // here. Mask 127 includes bit 64, which the count with 63 ignores: of 100 points, 10 with bit
    // 4 and 5 with only bit 64, the property records 90.
    cloud.remove_filtered_points(127);
    if (cloud.filter_bits())
        cloud.remove_property(cloud.filter_bits_handle());

    if (cloud.rgb32() || cloud.y16uv8()) {
        // A grading stored for panorama 0 wins; without one, a white balance is derived from the
        // cloud itself. Either way the HDR properties may go only after colors_from_hdr has read
        // them.
        std::shared_ptr<ColorGrading> grading = ScanProjectAccessor::color_grading(p, position, 0);
        if (!grading) {
            grading = std::make_shared<ColorGrading>();
            cloud.white_balance(*grading, 0.005);
            LOG_DEBUG_STREAM("Using standard hdr color mapping" << std::endl);
        } else {
            LOG_DEBUG_STREAM("Using precomputed panorama development from panorama 0" << std::endl);
        }
        cloud.colors_from_hdr(*grading, false);
        if (cloud.rgb32())
            cloud.remove_property(cloud.rgb32_handle());
        if (cloud.y16uv8())
            cloud.remove_property(cloud.y16uv8_handle());
    }
    watch.print("Compute reduce point cloud: colors");

    // True only for a cloud that came with no colours at all, whose intensities then serve as
    // colours. This runs while the 32-bit intensities are still present; the next step drops them.
    if (!cloud.rgb8() && !cloud.rgb16() && !cloud.rgb32() && !cloud.y16uv8()) {
        ColorGrading grading;
        PointData::white_balance_default(grading);
        cloud.color_code_intensities(&grading);
        if (!cloud.has_intensities())
            LOG_WARNING("Loading point-cloud without colors");
    }
    if (cloud.intensities32()) {
        cloud.ensure_intensities8();
        cloud.remove_property(cloud.intensities32_handle());
    }
    // The Cartesian points must exist before their spherical source is removed. A negative handle
    // marks a property the cloud does not have.
    if (cloud.has_sphericals()) {
        cloud.compute_cartesian_from_sphericals();
        for (int handle : {cloud.sphericals_handle(), cloud.spherical_compressed_angles_handle(),
                           cloud.spherical_distances_handle()})
            if (handle >= 0)
                cloud.remove_property(handle);
    }
    watch.print("Compute reduce point cloud: coordinates");

    // Thinning comes first, so the distance test, the normals, the partition and the tree all work
    // on the reduced set.
    steps->grid_filter(cloud, spacing);
    watch.print("Compute reduce point cloud: grid filter");

    steps->remove_far_points(cloud);
    watch.print("Compute reduce point cloud: outlier removal");

    if (!cloud.has_only_identity_pose() && cloud.pose_indices()) {
        LOG_DEBUG_STREAM("Range data with trajectory" << std::endl);
        steps->capture_origins(cloud);
    }
    watch.print("Compute reduce point cloud: capture origins");

    steps->normals(cloud, spacing);
    watch.print("Compute reduce point cloud: normals");

    steps->space_partition(cloud, spacing, lodCellSize);
    watch.print("Compute reduce point cloud: lod");

    // Built last, when no later stage drops or changes points.
    steps->kdtree(cloud);
    watch.print("Compute reduce point cloud: kd-tree");

    const double seconds = watch.elapsedMs() / 1000.0;
    LOG_INFO("New reduced cloud ({} points) computed for {} ({}s)", cloud.size(),
             ScanProjectAccessor::scan_position_name(p, position), seconds);
}

ScanLoader::ScanLoader(std::shared_ptr<const ScanProjectData> project, float spacing, float lodCellSize,
                       std::vector<SelectionOpsList> cleanups, int scanId)
    : QObject(nullptr)
    , m_project(std::move(project))
    , m_spacing(spacing)
    , m_lodCellSize(lodCellSize)
    , m_cleanups(std::move(cleanups))
    , m_scanId(scanId)
{
    register_splat_cloud_loader_result();
    // The thread pool deletes the job once run returns, so the pointer must not be used after it
    // is handed to the pool. The result outlives the job inside the signal's QVariant.
    setAutoDelete(true);
}

SplatCloudLoaderResult ScanLoader::load()
{
    const ScanProjectAccessor::Project p = accessor_handle(m_project);
    const unsigned position = static_cast<unsigned>(m_scanId);
    auto cloud = std::make_shared<PointData>();

    const std::string cacheFile = ScanProjectAccessor::thumbnail_file(p, position);
    // Only a file can be the cache: anything else in its place is no cache to read (and to warn about).
    const bool cached = !cacheFile.empty() && QFileInfo(QString::fromStdString(cacheFile)).isFile() &&
                        PointDataIO::load_point_data(*cloud, cacheFile) && cloud->has_space_partition();
    if (!cached) {
        // The failed cache read may have left data in the first cloud, so the fallback starts from
        // a new one.
        cloud = std::make_shared<PointData>();
        const int scan = ScanProjectAccessor::main_scan_id(p, position);
        const unsigned j = static_cast<unsigned>(scan);
        const int kind = ScanProjectFolder::PointCloudsInput;
        const std::string pointFile = scan >= 0 ? ScanProjectAccessor::point_cloud_file(p, position, j, kind) : "";
        if (pointFile.empty() || !PointDataIO::load_point_data(*cloud, pointFile)) {
            cloud.reset();
        } else {
            // A trajectory file is looked for only if the cloud brings no poses of its own. If
            // there is none, or it fails to load, the trajectory is reset so that no partial poses
            // remain.
            if (cloud->has_only_identity_pose()) {
                const QString trajectoryFile =
                    QString::fromStdString(ScanProjectAccessor::trajectory_file(p, position, j, kind));
                if (!trajectoryFile.isEmpty() && cloud->trajectory().load(trajectoryFile))
                    LOG_DEBUG_STREAM("Found trajectory file: " << trajectoryFile.toStdString() << " "
                              << cloud->trajectory().size() << " poses" << std::endl);
                else
                    cloud->reset_trajectory();
            }
            PointFilterMask mask;
            const std::string maskFile = ScanProjectAccessor::point_filter_file(p, position, j, kind);
            if (!maskFile.empty() && path_exists(QString::fromStdString(maskFile)) && mask.load(maskFile))
                cloud->set_filter_from_mask(mask);

            compute_reduced_cloud(*cloud, m_project, m_scanId, m_spacing, m_lodCellSize);

            const QString cachePath = QString::fromStdString(cacheFile);
            // The tests run left to right: without a file name no directory is made and no save is
            // tried. A failure costs only the cache; the cloud is still delivered.
            if (cacheFile.empty() || !create_path(cachePath) ||
                !PointDataIO::save_point_data(*cloud, cacheFile, PointFileOptions::store_kdtree))
                LOG_WARNING("Could not save abstract point cloud: {}", cacheFile);
        }
    }

    SplatCloudLoaderResult result;
    result.scanId = m_scanId;
    // Stays in force unless a bounding sphere is found, so a failed load reports centre 0, 0, 0
    // and radius 1.
    result.radius = 1.0;
    if (cloud) {
        // Status bits may come with the file. Old deleted and selected marks are cleared so that
        // the cleanups start from the whole cloud.
        if (!cloud->status_bits())
            cloud->request_status_bits();
        else
            cloud->set_status_all(PointStatusDeleted | PointStatusSelected, false);
        if (!m_cleanups.empty()) {
            LOG_DEBUG_STREAM("Apply " << m_cleanups.size() << " cleanups." << std::endl);
            SplatDataSelection selection(cloud.get());
            selection.clear_selection();
            for (const SelectionOpsList& list : m_cleanups)
                applySelectionOpsLists(selection, list, PointStatusDeleted, -1.0, true);
        }
        result.cloud = cloud;
        Vec3d centre;
        double radius = 0.0;
        // Comes after the cleanups, so the points they marked as deleted are known when the sphere
        // is computed.
        if (cloud->compute_bounding_sphere(centre, radius, PointStatusDeleted)) {
            for (int a = 0; a < 3; ++a)
                result.center[a] = centre[a];
            result.radius = radius;
        }
    }
    return result;
}

// Executes on a pool thread. A receiver living in another thread gets the signal queued and
// handles it in its own thread.
void ScanLoader::run()
{
    const SplatCloudLoaderResult result = load();
    emit signalFinished(QVariant::fromValue(result));
}

}  // namespace Xol
