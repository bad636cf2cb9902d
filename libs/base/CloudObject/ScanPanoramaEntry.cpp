#include "CloudObject/ScanPanoramaEntry.h"

#include "Image/PanoramaImage.h"
#include "Utils/Logger.h"

#include <QFileInfo>
#include <QString>

#include <iostream>

namespace Xol {

namespace {

std::shared_ptr<PanoramaImage> scanPanoramaLoad(const ScanPanoramaEntry& entry, bool with_layers)
{
    const QString path = QString::fromStdString(entry.panorama_file);
    auto image = std::make_shared<PanoramaImage>();
    if (with_layers) {
        if (!image->load(path))
            return nullptr;
        image->set_view_matrix(entry.view_matrix);
        if (image->load_compressed_dxt1(path))
            return image;
        if (!image->compress_dxt1(1)) {
            LOG_ERROR("Could not build the DXT1 data of {}", entry.panorama_file);
            return nullptr;
        }
        return image;
    }
    if (!image->load_header(path))
        return nullptr;
    image->set_view_matrix(entry.view_matrix);
    if (image->load_compressed_dxt1(path))
        return image;
    // No usable GPU data beside the header: compress the colour layers here. A header-only
    // panorama has no colour, so the colour files are read first.
    image->init_tiles();
    if (!image->load_color(path) || !image->compress_dxt1(1)) {
        LOG_ERROR("Could not build the DXT1 data of {}", entry.panorama_file);
        return nullptr;
    }
    return image;
}

}  // namespace

bool panorama_gl_data_exists(const ScanPanoramaEntry& entry)
{
    if (entry.image)
        return false;
    const QString path = QString::fromStdString(entry.panorama_file);
    const QFileInfo info(path);
    return info.suffix() == QLatin1String("pano") && info.exists() &&
           QFileInfo::exists(PanoramaImage::gl_data_filename(path));
}

std::shared_ptr<PanoramaImage> getPanoramaImage(const ScanPanoramaEntry& entry, bool with_layers)
{
    if (entry.image)
        return entry.image;
    return scanPanoramaLoad(entry, with_layers);
}

std::shared_ptr<PanoramaImage> getPanoramaImage(const ScanPanoramaEntry& entry, std::mutex& mutex, bool with_layers)
{
    if (entry.image)
        return entry.image;
    std::lock_guard<std::mutex> lock(mutex);
    return scanPanoramaLoad(entry, with_layers);
}

}  // namespace Xol
