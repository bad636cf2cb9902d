#include "Processing/ImportPanoramas.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/PanoramaLocationList.h"
#include "CloudObject/ScanPanoramaEntry.h"
#include "Data/AppData.h"
#include "File/FileTools.h"
#include "Image/PanoramaImage.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointDataTools.h"
#include "Processing/ImportPanoramaRenderer.h"
#include "Processing/PointCloudImport.h"
#include "Processing/ScanImport.h"
#include "Processing/Worker.h"
#include "ProcessingGL/PanoramaDevelop.h"
#include "Image/ColorGrading.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "ScanProject/ScanProjectData.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <iostream>

namespace Xol {

namespace {

// Locks `mutex` when there is one.
std::unique_lock<std::mutex> importPanoramaLock(std::mutex* mutex)
{
    return mutex ? std::unique_lock<std::mutex>(*mutex) : std::unique_lock<std::mutex>();
}

void importPanoramaRemoveLocation(PanoramaLocationList& list, const QString& id)
{
    auto& entries = list.locations;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&id](const PanoramaLocation& location) { return location.hash_id == id; }),
                  entries.end());
}

}  // namespace

PanoramaCopyResult copyPreparedPanorama(PanoramaLocationList& list, const QString& source, const Matrix4x4& pose,
                                        const QString& dataDirectory, QString& target)
{
    PanoramaLocation location;
    location.hash_id = list.unique_hash_id();
    target = PanoramaLocationList::panorama_filename(location, dataDirectory);
    PanoramaImage image;
    if (target.isEmpty())
        return PanoramaCopyResult::NotCopied;
    if (!PanoramaImage::copy_files(source, target, true) || !image.load_header(target)) {
        PanoramaImage::remove_files(target);
        return PanoramaCopyResult::NotCopied;
    }
    LOG_DEBUG_STREAM("Copied panorama image: " << target.toStdString() << std::endl);
    location.pose = pose;
    image.set_view_matrix(pose.inverted());
    if (!image.save_header(target)) {
        PanoramaImage::remove_files(target);
        return PanoramaCopyResult::HeaderNotSaved;
    }
    list.add(location);
    return PanoramaCopyResult::Copied;
}

bool storePanoramaImage(PanoramaLocationList& list, PanoramaImage& image, const Matrix4x4& pose,
                        const QString& dataDirectory, std::mutex* ioMutex)
{
    PanoramaLocation location;
    location.pose = pose;
    {
        // The id is reserved in the list while the panorama is compressed and written.
        auto lock = importPanoramaLock(ioMutex);
        location.hash_id = list.unique_hash_id();
        list.add(location);
    }
    image.set_view_matrix(pose.inverted());
    if (!image.has_compressed_dxt1() && !image.compress_dxt1(1))
        LOG_ERROR("Could not compress panoramic image");

    auto lock = importPanoramaLock(ioMutex);
    const QString target = PanoramaLocationList::panorama_filename(location, dataDirectory);
    if (target.isEmpty() || !create_path(target) || !image.save(target, QStringLiteral("jpg"))) {
        LOG_ERROR("Could not save file: {}", target.toStdString());
        PanoramaImage::remove_files(target);
        importPanoramaRemoveLocation(list, location.hash_id);
        return false;
    }
    if (!image.save_gl_data(target))
        LOG_ERROR("Could not save gl data: {}", target.toStdString());
    return true;
}

namespace {

// Asks the renderer for the panorama of task t and waits for its answer in a local event
// loop, so the reader's own thread keeps handling events. One reader at a time.
std::shared_ptr<PanoramaImage> importPanoramaRequest(ImportTaskReader& reader, std::int64_t t, ImportReadQueue& queue,
                                                     ImportPanoramaRenderer& renderer, const QString& name)
{
    std::lock_guard<std::mutex> lock(queue.panoramaMutex);
    LOG_DEBUG_STREAM("Starting local event queue" << std::endl);
    std::shared_ptr<PanoramaImage> image;
    {
        QEventLoop loop;
        QObject::connect(&renderer, &ImportPanoramaRenderer::finishedPanorama, &loop, &QEventLoop::quit);
        // The loop is the timer's context: a request not sent before the loop ends is dropped.
        QTimer::singleShot(0, &loop, [&reader, t] { emit reader.signalProcessPanorama(int(t)); });
        QTimer stopWatch;
        QObject::connect(&stopWatch, &QTimer::timeout, &loop, [&queue, &loop] {
            if (queue.stopping)
                loop.quit();
        });
        stopWatch.start(20);
        loop.exec();
        LOG_DEBUG_STREAM("Finished local event queue" << std::endl);
        if (!queue.stopping && renderer.success()) {
            image = renderer.image();
            if (image)
                LOG_INFO("Panorama image rendered for: {}", name.toStdString());
        }
    }
    return image;
}

}  // namespace

void processScanPanoramas(ImportTaskReader& reader, std::int64_t t, ImportReadQueue& queue,
                          ImportPanoramaRenderer* renderer)
{
    ScanImportData* data = importData(AppData::instance());
    if (!data || t < 0 || size_t(t) >= data->scans.size())
        return;
    ImportedScan& record = data->scans[size_t(t)];
    const Matrix4x4 P = record.pose;
    const ImportTaskList& list = importTasks();

    if (renderer && record.renderPanorama && record.panoramas.empty()) {
        std::shared_ptr<PanoramaImage> image = importPanoramaRequest(reader, t, queue, *renderer, record.name);
        if (image) {
            const unsigned p = size_t(t) < list.tasks.size() ? unsigned(list.tasks[size_t(t)].scanIndex) : 0u;
            const bool hdr = list.scanProject && record.points && ScanProjectAccessor::has_hdr_images(list.scanProject, p);
            const PanoramaDevelopOptions options(0, hdr);
            ColorGrading grading;
            if (!stitchAndDevelop(*image, grading, options, QString()))
                image.reset();
        }
        if (!image && record.points && !queue.stopping) {
            auto converted = std::make_shared<PanoramaImage>();
            converted->set_tile_size(renderer->tileSize(), 0);
            if (convert_to_panorama_image(*record.points, *converted))
                image = std::move(converted);
        }
        if (image)
            record.panoramas.push_back(ImportedPanorama{std::string(), image, Matrix4x4()});
    }

    CloudObject* cloud = activeProjectCloud(AppData::instance());
    if (!cloud) {
        LOG_WARNING("No point cloud for the panoramas of {}", record.name.toStdString());
        return;
    }
    PanoramaLocationList& locations = cloud->locations;
    const QString dataDirectory = AppData::instance().dataDirectory();

    if (record.renderPanorama && record.panoramas.empty()) {
        std::lock_guard<std::mutex> lock(queue.ioMutex);
        PanoramaLocation location;
        location.pose = P;
        locations.add(location);
    }

    const size_t count = record.panoramas.size();
    for (size_t i = 0; i < count; ++i) {
        const ImportedPanorama& entry = record.panoramas[i];
        if (panorama_gl_data_exists(entry)) {
            std::lock_guard<std::mutex> lock(queue.ioMutex);
            QString target;
            const PanoramaCopyResult copied =
                copyPreparedPanorama(locations, QString::fromStdString(entry.panorama_file),
                                     P * entry.view_matrix.inverted(), dataDirectory, target);
            if (copied == PanoramaCopyResult::NotCopied)
                LOG_WARNING("Expected panorama image {} of {} not copied", i, record.name.toStdString());
            else if (copied == PanoramaCopyResult::HeaderNotSaved)
                LOG_WARNING("Could not save header: {}", target.toStdString());
            continue;
        }
        const std::shared_ptr<PanoramaImage> image = getPanoramaImage(entry, queue.ioMutex, true);
        if (!image) {
            LOG_WARNING("Expected panorama image {} of {} not found", i, record.name.toStdString());
            continue;
        }
        if (!storePanoramaImage(locations, *image, P * image->view_matrix().inverted(), dataDirectory, &queue.ioMutex))
            throw JobWriteFailure(writeFailureText(dataDirectory));
    }
    LOG_INFO("Number of panoramic images of scanpos {}: {}", record.name.toStdString(), count);
}

}  // namespace Xol
