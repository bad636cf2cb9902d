/*
 * Brings scan files into the project: each file is decoded, turned into coloured Cartesian points
 * with a pose in the project frame, and written to the out-of-core store. A task and its scan
 * record share one index, and task.valid carries the outcome from step to step. The first scan is
 * read up front, because the scene translation may be derived from it and is subtracted from the
 * pose of each scan. Reader objects then take task indices from a shared queue and do the
 * remaining work. Merging the records and building the thumbnail need the readers' results, so
 * they belong after the last reader has finished.
 */
#include "Processing/ScanImport.h"

#include "CloudObject/CloudObject.h"
#include "Data/AppData.h"
#include "Data/Sketch2D.h"
#include "Data/VariantEntryMap.h"
#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/IO/PTXIO.h"
#include "PointCloud/IO/XYZIO.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointDataOOC.h"
#include "PointCloud/PointTrajectoryTools.h"
#include "Image/PanoramaImage.h"
#include "Interaction/SelectionOps.h"
#include "Interaction/SplatDataSelection.h"
#include "Processing/ImportPanoramaRenderer.h"
#include "Processing/ImportPanoramas.h"
#include "Processing/PointCloudImport.h"
#include "Processing/Worker.h"
#include "PointCloud/IO/ReCap/ReCapScan.h"
#include "ScanProject/ColorGrading.h"
#include "ScanProject/PointFilterMask.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "ScanProject/ScanProjectData.h"
#include "SurfaceReconstruction/ColorCoderHeatmap.h"
#include "SurfaceReconstruction/SplatCloudIntersection.h"
#include "Utils/Logger.h"
#include "Utils/Trajectory.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>

namespace Xol {

ScanImportData::ScanImportData(const QString& folder)
    : thumbnail(std::make_shared<PointData>()), ooc(std::make_shared<PointDataOOC>(folder.toStdString(), 0))
{
    ooc->chunk_folder = folder.toStdString();
}

ScanImportData::~ScanImportData() = default;

// Gives a borrowed pointer, null while the project has no working cloud. initProjectFromFirstScan
// replaces the object, so the pointer must not be kept from one import to the next.
ScanImportData* importData(AppData& project) { return project.working_cloud.get(); }

// An identity pose is stored as a missing "sop" entry, and convertImportedScan reads a missing
// entry back as identity. Removing the entry also clears a pose that was set earlier.
void set_scan_pose_property(VariantEntryMap& properties, const Matrix4x4& pose)
{
    if (pose == Matrix4x4::identity()) properties.remove("sop");
    else properties.set_matrix4d("sop", pose);
}

// The result is null both when nothing is active and when the active object is of another type
// than CloudObject, so callers have to test it.
CloudObject* activeProjectCloud(AppData& project)
{
    const QString id = project.data_objects.activeHashId(1);
    if (id.isEmpty()) return nullptr;
    return dynamic_cast<CloudObject*>(project.data_objects.find(id));
}

namespace {

// Matches the suffix in all lower or all upper case only: "ptx" and "PTX" pass, "Ptx" does not.
bool suffixIs(const QString& suffix, const char* lower)
{
    const QString l = QString::fromLatin1(lower);
    return suffix == l || suffix == l.toUpper();
}

std::ostream& operator<<(std::ostream& out, const Vec3d& v) { return out << v[0] << " " << v[1] << " " << v[2]; }

// A negative handle stands for a property the cloud does not have; it is passed over.
void removeIfPresent(PointData& points, int handle)
{
    if (handle >= 0) points.remove_property(handle);
}

// An E57 file outside a scan project is read by a reader of its own that shares nothing with
// the other readers: it takes ioMutex for each read from the disk only, so the files are still
// read one at a time while the readers decode side by side (decoding is most of an import's
// reading time). The other sources are read whole under ioMutex (their readers keep state that
// is shared between them).
bool readsOnItsOwn(const ImportTask& task)
{
    return !importTasks().scanProject && suffixIs(QFileInfo(task.path).suffix(), "e57");
}

}  // namespace

// Fills the record of task t from its source. The return value alone does not tell whether there
// are points: a ReCap, PTX or XYZ file that cannot be read, or an unknown suffix, returns true
// with task.valid left false, so callers must look at the flag as well. Only the E57 branch uses
// diskLock; for the other sources a caller that runs beside other readers has to hold the lock
// itself.
bool readImportTask(std::int64_t t, std::mutex* diskLock)
{
    ImportTask& task = importTasks().tasks[size_t(t)];
    ImportedScan& record = importData(AppData::instance())->scans[size_t(t)];
    record.cloudIndex = int(t);
    // Validity and points are cleared before anything can fail, so an early return leaves neither
    // an old flag nor an old cloud behind.
    task.valid = false;
    const QFileInfo info(task.path);
    // The scan index is padded to four digits: scan 3 of "hall.e57" is named "hall0003".
    record.name = info.completeBaseName() + QString::asprintf("%04d", int(task.scanIndex));
    record.hasCartesianOffset = false;
    record.cartesianOffset = {0.0, 0.0, 0.0};
    record.points.reset();

    if (const auto& project = importTasks().scanProject) {
        const unsigned p = unsigned(task.scanIndex);
        record.name = QString::fromStdString(ScanProjectAccessor::scan_position_name(project, p));
        record.pose = ScanProjectAccessor::scan_position_pose(project, p, false);
        record.colorGrading = ScanProjectAccessor::color_grading(project, p, 0);
        std::int64_t mainScan = 0;
        if (const auto position = ScanProjectAccessor::scan_position(project, p)) position->header.get_int("mainScan", mainScan);
        // A negative entry counts as scan 0; cast directly, -1 would become a huge unsigned index.
        const unsigned scan = mainScan < 0 ? 0u : unsigned(mainScan);
        const int kind = ScanProjectFolder::PointCloudsInput;
        const std::string pointFile = ScanProjectAccessor::main_scan_point_cloud(project, p, std::string(), kind);
        const std::string filterFile = ScanProjectAccessor::point_filter_file(project, p, scan, kind);
        const std::string trajectoryFile = ScanProjectAccessor::trajectory_file(project, p, scan, kind);
        auto points = std::make_shared<PointData>();
        if (pointFile.empty() || !PointDataIO::load_point_data(*points, pointFile)) {
            LOG_ERROR("Failed to open file: {}", pointFile);
            task.problem = importFileProblem(QString::fromStdString(pointFile), QString());
            return false;
        }
        PointFilterMask mask;
        const bool hasMask = !filterFile.empty() && mask.load(filterFile);
        // A cloud with identity poses only has no path of its own, so the separate trajectory file
        // is tried and the record goes without one if that fails. Otherwise the record gets its
        // own Trajectory object built from the cloud's, which processTask later transforms in
        // place.
        if (points->has_only_identity_pose()) {
            auto trajectory = std::make_shared<Trajectory>();
            if (!trajectoryFile.empty() && trajectory->load(QString::fromStdString(trajectoryFile)))
                record.trajectory = std::move(trajectory);
            else
                record.trajectory.reset();
        } else {
            record.trajectory = std::make_shared<Trajectory>(points->trajectory());
        }
        task.valid = true;
        // The filter is only set on the points here; convertImportedScan removes the filtered
        // ones.
        if (hasMask) points->set_filter_from_mask(mask);
        // The pose has to travel with the points, because convertImportedScan overwrites
        // record.pose with what it finds under "sop".
        set_scan_pose_property(points->cloud_properties(), record.pose);
        record.points = std::move(points);
        // Images of a scan project are recorded by file path and mounting, without pixels. E57 and
        // ReCap images go the other way round: a decoded image, an empty path and a default
        // matrix.
        for (unsigned j = 0; j < unsigned(ScanProjectAccessor::num_panoramic_images(project, p)); ++j)
            record.panoramas.push_back(ImportedPanorama{
                ScanProjectAccessor::panoramic_image_file(project, p, j, ScanProjectFolder::PanoramicImagesInput),
                nullptr, ScanProjectAccessor::panoramic_image_mounting(project, p, j)});
        return true;
    }

    const QString suffix = info.suffix();
    const std::string path = task.path.toUtf8().toStdString();
    if (suffixIs(suffix, "e57")) {
        E57Reader reader;
        if (!reader.open(path, diskLock)) {
            LOG_ERROR("Failed to open file: {}", task.path.toStdString());
            task.problem = importFileProblem(task.path, QString::fromStdString(reader.last_error()));
            return false;
        }
        ImageScanGuidMap guids;
        reader.get_image_scan_guids(guids);
        record.points = std::make_shared<PointData>();
        if (!reader.get_range_data(int(task.scanIndex), record.points.get())) {
            LOG_ERROR("Failed to open file: {}", task.path.toStdString());
            task.problem = importFileProblem(task.path, QString::fromStdString(reader.last_error()));
            // The cloud was allocated before the read, so it is dropped here; otherwise a failed
            // read would leave a partly filled one in the record.
            record.points.reset();
            return false;
        }
        record.panoramas.clear();
        std::vector<std::shared_ptr<PanoramaImage>> panoramas;
        reader.get_panorama_images(int(task.scanIndex), guids, panoramas, 2048);
        for (auto& image : panoramas)
            if (image) record.panoramas.push_back(ImportedPanorama{std::string(), image, Matrix4x4()});
        task.valid = true;
        return true;
    }
    const bool recapProject = suffixIs(suffix, "rcp");
    if (recapProject || suffixIs(suffix, "rcs")) {
        // A project file needs one of its scans selected, while an rcs file is opened as it is.
        // Both end up behind the same ReCapScan pointer, so points and panorama are read by the
        // same code below.
        std::unique_ptr<ReCapScan> scan;
        if (recapProject) {
            auto project = std::make_unique<ReCapProject>();
            if (!project->open(task.path) || !project->select_scan(std::int32_t(task.scanIndex))) {
                LOG_WARNING("Unable to get points from recap projct");
                project->close();
                return true;
            }
            scan = std::move(project);
        } else {
            scan = std::make_unique<ReCapScan>();
            if (!scan->open(task.path)) {
                LOG_WARNING("Unable to open rcs file");
                scan->close();
                return true;
            }
        }
        record.points = std::make_shared<PointData>();
        // The cloud stays in the record even when this read fails; processTask drops it when it
        // sees the flag.
        task.valid = scan->read(*record.points);
        record.panoramas.clear();
        auto image = std::make_shared<PanoramaImage>();
        image->set_tile_size(2048, 0);
        if (scan->read_panorama(*image)) record.panoramas.push_back(ImportedPanorama{std::string(), image, Matrix4x4()});
        scan->close();
        return true;
    }
    const bool ptx = suffixIs(suffix, "ptx");
    if (ptx || suffixIs(suffix, "xyz")) {
        auto points = std::make_shared<PointData>();
        const bool ok = ptx ? PTXReader::read_scan(path.c_str(), points.get(), nullptr)
                            : XYZReader::read(path.c_str(), points.get(), nullptr);
        if (!ok) {
            LOG_ERROR("Failed to open file: {}", task.path.toStdString());
            task.problem = importFileProblem(task.path, ptx ? QString::fromStdString(PTXReader::last_error()) : QString());
            return true;
        }
        // Errors and warnings belong to the reader class and not to a single read, so they are
        // fetched right after the read, before another PTX file is opened. A warning leaves the
        // task valid.
        if (ptx && !PTXReader::last_warning().empty()) {
            task.warning = importFileProblem(task.path, QString::fromStdString(PTXReader::last_warning()));
            LOG_WARNING("{}", task.warning.toStdString());
        }
        // Only PTX and XYZ points are scaled by the chosen input unit. The factor is the length of
        // one unit in metres: with millimetres it is 0.001, and a coordinate of 2500 becomes 2.5.
        // Without a chosen unit the coordinates stay as read.
        if (const auto* unit = importParameters().inputUnit.get()) points->scale(unit->to_meter(1.0));
        record.points = std::move(points);
        task.valid = true;
        return true;
    }
    return true;
}

// Brings the arrays a reader happened to deliver into the form that the preview and the store work
// with. task.valid is withdrawn at the start and given back only at the very end, so each early
// return leaves the task invalid. The cloud is changed in place.
bool convertImportedScan(std::int64_t t)
{
    ImportTask& task = importTasks().tasks[size_t(t)];
    ImportedScan& record = importData(AppData::instance())->scans[size_t(t)];
    if (!task.valid) return false;
    task.valid = false;
    if (!record.points) return false;
    PointData& points = *record.points;

    // Filtered points go first, so that the white balance and the conversions below neither count
    // nor process them. Their bits have no use afterwards.
    if (points.filter_bits()) {
        points.remove_filtered_points(127);
        points.remove_property(points.filter_bits_handle());
    }
    // A grading supplied by the scan project takes precedence; only without one is it estimated
    // from the points themselves.
    if (points.has_hdr_colors()) {
        ColorGrading grading;
        if (record.colorGrading) {
            LOG_INFO("Using precomputed tonemapping");
            grading = *record.colorGrading;
        } else {
            points.white_balance(grading, 0.005);
        }
        points.colors_from_hdr(grading, false);
        // The HDR arrays may go only now, after the 8-bit colours have been made from them.
        removeIfPresent(points, points.rgb32_handle());
        removeIfPresent(points, points.y16uv8_handle());
    }
    // Colours are made from the intensities if possible, otherwise each point becomes white.
    // Either way a colour array exists afterwards, which processTask reads for the preview.
    if (!points.has_colors()) {
        ColorGrading grading;
        PointData::white_balance_default(grading);
        if (!points.color_code_intensities(&grading)) {
            LOG_WARNING("Exporting point cloud without colors");
            points.request_colors();
            for (auto& c : *points.rgb8()) c = Vec3uc(255, 255, 255);
        }
    }
    // The store keeps 8-bit intensities only: the readers' float intensities (PTX, XYZ, E57)
    // would otherwise reach it as the default 255.
    if (points.ensure_intensities8()) points.remove_property(points.intensities32_handle());
    if (points.has_sphericals()) {
        // Cartesian coordinates are computed only if neither the float nor the double array
        // exists, and this must happen before the spherical arrays they come from are removed.
        if (!points.points() && !points.points_d() && !points.compute_cartesian_from_sphericals()) {
            LOG_ERROR("Failed to compute cartesian coordinates");
            return false;
        }
        removeIfPresent(points, points.sphericals_handle());
        removeIfPresent(points, points.spherical_compressed_angles_handle());
        removeIfPresent(points, points.spherical_distances_handle());
    }
    Matrix4x4 sop;
    // This pose describes what the source said; processTask later replaces it with the pose in the
    // project frame.
    record.pose = points.cloud_properties().get_matrix4d("sop", sop) ? sop : Matrix4x4::identity();
    if (points.cloud_properties().contains("cartesianOffset")) {
        record.hasCartesianOffset = true;
        double offset[3] = {0.0, 0.0, 0.0};
        // An entry that does not hold three readable numbers counts as a zero offset, including
        // any component already written by the failed read.
        if (!points.cloud_properties().get_fixed_array("cartesianOffset", offset, 3)) offset[0] = offset[1] = offset[2] = 0.0;
        record.cartesianOffset = {offset[0], offset[1], offset[2]};
        LOG_DEBUG_STREAM("cartesian offset detected: " << Vec3d(offset[0], offset[1], offset[2]) << std::endl);
    }
    if (!points.has_only_identity_pose() && !points.pose_indices()) TrajectoryTools::capture_origins(points.trajectory(), points);
    if (!points.status_bits()) points.request_status_bits();
    else points.set_status_all(5, false);

    LOG_DEBUG_STREAM(record.name.toStdString() << ": Allocated memory after conversion: " << (points.memory_bytes() >> 20)
              << " MB" << std::endl);
    LOG_INFO("Scan loaded scan {} with {} points", record.name.toStdString(), points.size());
    task.valid = true;
    return true;
}

// Prepares the store and one record per task, reads scan 0 on the calling thread and chooses the
// scene translation. It has to finish before a reader starts, since processTask takes scan 0 as
// already converted and subtracts the translation from each pose. When it returns false because
// the first scan failed, the working cloud has already been replaced.
bool initProjectFromFirstScan()
{
    AppData& project = AppData::instance();
    ImportTaskList& list = importTasks();
    const ImportParameters& parameters = importParameters();
    if (list.tasks.empty()) {
        LOG_WARNING("read tasks empty");
        return false;
    }
    CloudObject* cloud = activeProjectCloud(project);
    if (!cloud) return false;
    cloud->modified = true;
    cloud->point_cloud_type = parameters.scannerLocations;
    cloud->create_ooc_store();

    const QFileInfo store(QString::fromStdString(cloud->ooc_store()->path()));
    // The suffix is joined without its dot: a store at "/data/hall.abc" gives the folder
    // "/data/_hallabc".
    const QString folder = store.absolutePath() + "/_" + store.completeBaseName() + store.suffix();
    project.working_cloud = std::make_shared<ScanImportData>(folder);
    ScanImportData& data = *project.working_cloud;
    data.ooc->clear_storage(3.0 * parameters.projectVoxelSize,
                            1.01 * double(parameters.normalEstimation.neighborhood_size),
                            parameters.reuseNormals ? 63 : 61);

    // The vector gets its final size here. Readers hold references to its elements throughout a
    // task, so it must not be resized while they run.
    data.scans.assign(list.tasks.size(), ImportedScan());
    for (auto& scan : data.scans) scan.renderPanorama = parameters.scannerLocations == 0;

    // Both calls are needed: for an unreadable XYZ file the first returns true, and only the
    // second fails, on task.valid.
    if (!readImportTask(0) || !convertImportedScan(0)) {
        LOG_ERROR("Reading data of first scanposition failed");
        return false;
    }

    // Reset first, so that a translation from an earlier import cannot remain when none of the
    // cases below sets one.
    project.reference_frame.set_scene_translation(Vec3d(0.0, 0.0, 0.0));
    // A translation from the scan project is used whatever its size; the distance test at the end
    // applies only to one derived from the first scan.
    if (list.scanProject && list.scanProject->has_scene_translation()) {
        project.reference_frame.set_scene_translation(list.scanProject->scene_translation());
        return true;
    }
    const ImportedScan& first = data.scans[0];
    const ImportTask& task0 = list.tasks[0];
    // An empty first scan has no centre of mass; it leaves the translation at zero.
    Vec3d c = first.points && first.points->size() > 0 ? first.points->center_of_mass() : Vec3d(0.0, 0.0, 0.0);
    if (first.hasCartesianOffset) {
        const Vec3d offset(first.cartesianOffset[0], first.cartesianOffset[1], first.cartesianOffset[2]);
        LOG_DEBUG_STREAM("Cartesian offset from file: " << offset << std::endl);
        c += offset;
    }
    if (task0.hasPose) {
        LOG_DEBUG_STREAM("Pose from file:" << std::endl);
        for (int r = 0; r < 4; ++r)
            LOG_DEBUG_STREAM(task0.pose(r, 0) << " " << task0.pose(r, 1) << " " << task0.pose(r, 2) << " " << task0.pose(r, 3)
                      << std::endl);
        c = task0.pose.transform_point(c);
    }
    LOG_DEBUG_STREAM("ScanPos zero cofg (wcs): " << c << std::endl);
    const double distance = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    // Coordinates far from the origin lose precision as floats: near 500000 neighbouring values
    // lie about 0.03 apart. A centre at (600, 900, 0) is about 1082 away and becomes the
    // translation, while (600, 700, 0), at about 922, leaves it at zero. An infinite or NaN
    // distance leaves it at zero too.
    if (std::isfinite(distance) && distance > 1000.0) project.reference_frame.set_scene_translation(c);
    return true;
}

// Closes the gaps left by invalid tasks, which ends the shared numbering of tasks and records:
// with three tasks and task 1 invalid, scan 2 moves to position 1, though its cloudIndex is still
// 2. It must therefore run once, after the readers; a second call would test the wrong tasks.
void mergeImportedClouds()
{
    ScanImportData* data = importData(AppData::instance());
    if (!data) return;
    const auto& tasks = importTasks().tasks;
    std::vector<ImportedScan> kept;
    for (size_t i = 0; i < data->scans.size(); ++i)
        if (i < tasks.size() && tasks[i].valid) kept.push_back(std::move(data->scans[i]));
    data->scans = std::move(kept);
    LOG_INFO("Added data of {} point clouds", data->scans.size());
}

void buildThumbnailCloud()
{
    ScanImportData* data = importData(AppData::instance());
    if (!data) return;
    // The previews are counted first, so that the thumbnail is left untouched when there are none,
    // for instance because each task had cleanup lists.
    size_t sum = 0;
    for (const auto& scan : data->scans)
        if (scan.preview) sum += scan.preview->size();
    if (sum == 0) return;
    // Appending copies only the arrays the target has: the previews' three.
    PointData& thumbnail = *data->thumbnail;
    if (!thumbnail.points()) thumbnail.request_points();
    if (!thumbnail.rgb8()) thumbnail.request_colors();
    if (!thumbnail.normals()) thumbnail.request_normals();
    for (const auto& scan : data->scans)
        if (scan.preview) thumbnail.append(*scan.preview, false);
    // The top view comes last, because it is computed from the bounding box and the points of all
    // previews together.
    addThumbnailTopView(thumbnail, importParameters().pointFilter.cell_size_post_filter);
    LOG_INFO("Thumbnail cloud with {} points", thumbnail.size());
}

// Adds a flat picture of the cloud seen from above: the slab intersection yields density entries,
// and each becomes one coloured point at a common height. An empty bounding box, a refused slab or
// a failed intersection leaves out the picture.
void addThumbnailTopView(PointData& thumbnail, double cellSize)
{
    Vec3d low, high;
    if (!thumbnail.compute_bbox(low, high)) return;
    const double zmin = low[2], zmax = high[2], h = zmax - zmin;
    // The slab holds every point of the thumbnail: its offsets count from the base point at
    // zmin, from -h to 2h (thickness 3h). A slab of zero thickness (every point at one height)
    // would hold nothing, so it keeps at least a millimetre.
    const double reach = std::max(h, 0.001);
    // With heights from 2 to 12, h is 10 and the offsets run from -10 to 20, which is height -8 to
    // 22. For a flat cloud h is 0 and they run from -0.001 to 0.001.
    SplatCloudIntersection::Intersection slab;
    if (!slab.set(Vec3d(0.0, 0.0, zmin), Vec3d(1.0, 0.0, 0.0), Vec3d(0.0, 1.0, 0.0), Vec3d(0.0, 0.0, 1.0), -reach,
                  h + reach, 1))
        return;
    SplatCloudIntersection intersection(slab, nullptr);
    Sketch2D sketch;
    if (!intersection.remove_points_outside(thumbnail, cellSize, sketch)) return;

    // The cloud's points keep the indices below d; the picture is written behind them.
    const size_t d = thumbnail.size();
    thumbnail.resize(d + sketch.density_points.size());
    ColorCoderHeatmap coder(0.0f, 30.0f);
    coder.set_heatmap(coder.default_name());  // "white to black"
    std::vector<Vec3f>& points = *thumbnail.points();
    std::vector<Vec3uc>& colours = *thumbnail.rgb8();
    // The whole picture lies 0.001 above the highest point, at 12.001 for a zmax of 12.
    const float top = static_cast<float>(zmax + 0.001);
    for (size_t k = 0; k < sketch.density_points.size(); ++k) {
        // The first two values are the position in the plane; the third is the density that
        // selects the colour, not a height.
        const Vec3f& entry = sketch.density_points[k];
        points[d + k] = Vec3f(entry[0], entry[1], top);
        colours[d + k] = coder.color_rgb8(entry[2]);
    }
}

// --- the reader --------------------------------------------------------------------------

ImportTaskReader::ImportTaskReader(int index, ImportReadQueue* queue, QObject* panoramaRenderer)
    : m_index(index), mp_queue(queue), mp_panoramaRenderer(panoramaRenderer)
{
}

// Works through the shared queue until it is empty. The queue lock is held only while an index is
// taken, so other readers can fetch theirs during the long work. A failure ends this reader alone
// and leaves the remaining indices to the others. In both endings exitWithCode is emitted before
// finished, with 0 for an emptied queue and 1 for a failure.
void ImportTaskReader::run()
{
    for (;;) {
        std::int64_t t = -1;
        {
            std::lock_guard<std::mutex> lock(mp_queue->queueMutex);
            if (mp_queue->taskIndices.empty()) break;
            t = mp_queue->taskIndices.front();
            mp_queue->taskIndices.pop_front();
        }
        // An entry of -1 names no task; it is passed over without ending the loop.
        if (t == -1) continue;
        QString failure;
        // No exception may leave the loop, because finished() would then not be emitted.
        try {
            processTask(t);
        } catch (...) {
            failure = currentExceptionText();
        }
        if (!failure.isEmpty()) {
            {
                std::lock_guard<std::mutex> lock(mp_queue->queueMutex);
                // Several readers can fail; the first text is kept and later ones do not replace
                // it.
                if (mp_queue->failure.isEmpty()) mp_queue->failure = failure;
            }
            emit exitWithCode(m_index, 1);
            emit finished();
            return;
        }
    }
    emit exitWithCode(m_index, 0);
    emit finished();
}

// Takes one scan from its file to the store and then frees its points. A scan that cannot be read
// or converted is only skipped with a warning, whereas a missing record or a failed write to the
// store throws, which ends the reader in run(). A complete pass emits signalSubTaskDone four
// times.
void ImportTaskReader::processTask(std::int64_t t)
{
    ScanImportData* imported = importData(AppData::instance());
    if (!imported || t < 0 || size_t(t) >= importTasks().tasks.size() || size_t(t) >= imported->scans.size())
        throw std::out_of_range("import task " + std::to_string(t) + " has no record");
    ImportTask& task = importTasks().tasks[size_t(t)];
    ScanImportData& data = *imported;
    ImportedScan& record = data.scans[size_t(t)];
    QElapsedTimer timer;
    timer.start();
    // The task's time and its wait for ioMutex before reading go into the queue's counters.
    struct TaskClock
    {
        ImportReadQueue& queue;
        QElapsedTimer& timer;
        // Adding the time in the destructor counts skipped tasks and those ended by an exception
        // as well.
        ~TaskClock() { queue.taskNs += timer.nsecsElapsed(); }
    } taskClock{*mp_queue, timer};

    // Scan 0 was already read and converted by initProjectFromFirstScan.
    if (t > 0) {
        LOG_DEBUG_STREAM("Reading..." << std::endl);
        // The E57 reader locks ioMutex itself, so it must not be held here: a std::mutex cannot be
        // locked twice by the same thread. In the other branch the lock ends with the block, so
        // that conversions run side by side.
        if (readsOnItsOwn(task)) {
            readImportTask(t, &mp_queue->ioMutex);
            LOG_DEBUG_STREAM("Read after " << timer.elapsed() << std::endl);
        } else {
            QElapsedTimer wait;
            wait.start();
            std::lock_guard<std::mutex> lock(mp_queue->ioMutex);
            mp_queue->ioWaitNs += wait.nsecsElapsed();
            readImportTask(t);
            LOG_DEBUG_STREAM("Read after " << timer.elapsed() << std::endl);
        }
        LOG_DEBUG_STREAM("Converting..." << std::endl);
        if (task.valid) convertImportedScan(t);
    } else {
        LOG_DEBUG_STREAM("Converting..." << std::endl);
    }
    LOG_DEBUG_STREAM("Convert after " << timer.elapsed() << std::endl);
    emit signalSubTaskDone();

    if (!task.valid || !record.points) {
        // Clearing the flag also covers a valid task without points and keeps its record out of
        // mergeImportedClouds.
        task.valid = false;
        record.points.reset();
        LOG_WARNING("Skipping invalid read task: {}", t);
        return;
    }
    PointData& points = *record.points;

    if (!task.cleanup.lists.empty()) {
        LOG_DEBUG_STREAM("Performing predefined cleanup..." << std::endl);
        points.set_status_all(1, false);
        SplatDataSelection selection(&points);
        applySelectionOpsLists(selection, task.cleanup, 1, 0.0, false);
        const size_t removed = points.remove_deleted_points();
        LOG_DEBUG_STREAM(record.name.toStdString() << ": Allocated memory after cleanup: " << (points.memory_bytes() >> 20)
                  << " MB. (" << removed << " points removed)" << std::endl);
    }
    emit signalSubTaskDone();

    if (importParameters().scannerLocations == 0 && !task.hasPose)
        LOG_WARNING("Interpreting as single scans, but registration is missing");

    const Matrix4x4 K = task.hasPose ? task.pose : Matrix4x4::identity();
    Vec3d offset = record.hasCartesianOffset
                       ? Vec3d(record.cartesianOffset[0], record.cartesianOffset[1], record.cartesianOffset[2])
                       : Vec3d(0.0, 0.0, 0.0);
    // The scene translation is taken off the file's offset before the two are used: an offset of
    // 500000 with a translation of 499000 leaves 1000, a size that floats hold well.
    offset -= AppData::instance().reference_frame.scene_translation();
    LOG_DEBUG_STREAM("Translation modifyer for point cloud: " << offset << std::endl);
    // The product places a point by the task's pose first and shifts it afterwards. With an
    // identity pose and a shift of (1000, 0, 0), the point (1, 2, 3) lands at (1001, 2, 3).
    record.pose = Matrix4x4::translation(offset) * K;

    const size_t taskCount = importTasks().tasks.size();
    // All previews together stay within 500000 points; four tasks get 125000 each. The count
    // cannot be zero, since t was checked against the task list above.
    const size_t n = 500000 / taskCount;
    // A budget of 0 points per scan (more than 500000 tasks) makes no preview.
    if (task.cleanup.lists.empty() && n > 0) {
        auto preview = std::make_shared<PointData>();
        preview->request_points();
        preview->request_colors();
        preview->request_normals();
        preview->resize(n);
        const size_t count = points.size();
        // Points are taken at an even stride. With n at 125000, a scan of 340000 points gives
        // 2.72, rounded to 3, and 113334 samples. A scan of 50000 gives 0.4, rounded to 0; the
        // lower limit of 1 then keeps the loop from taking point 0 over and over.
        const size_t step = std::max<size_t>(1, size_t(std::llround(double(count) / double(n))));
        size_t written = 0;
        for (size_t i = 0; i < n && i * step < count; ++i) {
            const size_t s = i * step;
            (*preview->rgb8())[i] = points.rgb8_color(s);
            // The transform runs in double and the cast to float follows, so the scene translation
            // is already off when precision drops.
            const Vec3d p = record.pose.transform_point(points.position(s));
            (*preview->points())[i] = Vec3f(float(p[0]), float(p[1]), float(p[2]));
            (*preview->normals())[i] = Vec3f(1.0f, 0.0f, 0.0f);
            written = i + 1;
        }
        // Cuts off the entries that were not filled, which would otherwise reach the thumbnail as
        // stray points.
        preview->resize(written);
        record.preview = std::move(preview);
    }

    LOG_DEBUG_STREAM("Write chunks ooc..." << std::endl);
    // The trajectory is moved to the project frame in place, so this may happen only once per
    // record.
    if (record.trajectory) record.trajectory->transform(record.pose);
    QElapsedTimer storeTimer;
    storeTimer.start();
    // The points go in with their own coordinates and the pose beside them. ioMutex is not held at
    // this point and is handed over unlocked.
    const bool stored = data.ooc->add_point_cloud(points, record.cloudIndex, record.pose, &mp_queue->ioMutex, false);
    mp_queue->storeNs += storeTimer.nsecsElapsed();
    // A scan that is not in the store would be missing from the project without a word.
    if (!stored) throw JobWriteFailure(writeFailureText(AppData::instance().dataDirectory()));
    emit signalSubTaskDone();

    LOG_DEBUG_STREAM("Render panorama..." << std::endl);
    // Runs while the points and panoramas are still in the record, as both are released right
    // after. The cast gives null if no renderer of this type was passed in.
    processScanPanoramas(*this, t, *mp_queue, qobject_cast<ImportPanoramaRenderer*>(mp_panoramaRenderer));
    LOG_DEBUG_STREAM("Render panorama after " << timer.elapsed() << std::endl);

    // The heavy data is released as soon as the scan is done, so memory follows the scans in
    // progress and not the whole import. Name, pose, trajectory and preview stay in the record.
    record.panoramas.clear();
    record.points.reset();
    emit signalSubTaskDone();
}

}  // namespace Xol
