#pragma once
// The panorama of one scan as the import keeps it: the scan's ".pano" file, a panorama that
// may already be in memory and the scan's view matrix. The loaders read the panorama from its
// files with its DXT1 colour data, built on the spot when the ".glbin" file is missing.

#include "Geometry/Matrix4x4.h"

#include <memory>
#include <mutex>
#include <string>

namespace Xol {

class PanoramaImage;

struct ScanPanoramaEntry
{
    std::string panorama_file;             // path of the ".pano" header
    std::shared_ptr<PanoramaImage> image;  // a panorama already in memory, may be null
    Matrix4x4 view_matrix;                 // given to a loaded panorama
};

// True when nothing is in memory, the file has the suffix "pano" and both the header and the
// panorama's ".glbin" data file exist: the stored panorama can be used as it is.
bool panorama_gl_data_exists(const ScanPanoramaEntry& entry);

// The panorama of the entry: the one in memory, else a new one read from the header with the
// entry's view matrix and its DXT1 colour data (when the ".glbin" file cannot be read, the
// colour layers are read and compressed into one DXT1 level). Null when the header cannot be
// read, or the colour data can neither be read nor built. A loaded panorama is not kept in
// the entry: the next call reads the files again. With `with_layers` every layer of the set
// (colour, depth, normals, masks) is read as well, so that the panorama can be written anew;
// a missing or unreadable colour layer then gives null.
std::shared_ptr<PanoramaImage> getPanoramaImage(const ScanPanoramaEntry& entry, bool with_layers = false);
// The same, with the file reading done while holding `mutex` (the import's reader threads
// share one); the in-memory image is checked before the lock.
std::shared_ptr<PanoramaImage> getPanoramaImage(const ScanPanoramaEntry& entry, std::mutex& mutex,
                                                bool with_layers = false);

}  // namespace Xol
