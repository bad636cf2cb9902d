#pragma once
// Panoramas of a new project: every scan position becomes a panorama location of the
// project's point cloud, with its cube-map files under "<data folder>/Panorama/" when an
// image exists (stitched from the scan file's images, converted from the scan's grid,
// rendered on the GPU from a registration project's images, or copied from that project).
// And the other way to start a project: copying an existing cloud of a registration project
// with the panoramas near it.
//
// A location is added to the list only once its files are written, so a saved project never
// names a panorama whose files are missing.

#include "Geometry/Matrix4x4.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>

namespace Xol {

class CloudObject;
class DataObject;
class ImportPanoramaRenderer;
class ImportTaskReader;
class PanoramaImage;
class PanoramaLocationList;
struct ImportReadQueue;

// Outcome of copying a prepared panorama set (header, layers and GL data) to a new location.
enum class PanoramaCopyResult { Copied, NotCopied, HeaderNotSaved };

// Copies the prepared set at `source` to a new location with `pose` in `dataDirectory` and
// adds the location once the copy's header carries the view matrix inv(pose). `target`
// receives the new header path. Partial copies are removed again. The caller holds the lock
// that guards `list` and the data folder.
PanoramaCopyResult copyPreparedPanorama(PanoramaLocationList& list, const QString& source, const Matrix4x4& pose,
                                        const QString& dataDirectory, QString& target);

// Writes an in-memory panorama as a new location with `pose`: the image's view matrix becomes
// inv(pose), missing DXT1 data is compressed, the header and every layer (colour as "jpg")
// and the GL data are written. The location is taken (its id reserved in the list) while
// `ioMutex` is held and removed again when the panorama cannot be saved; a missing GL data
// file only logs (the viewer builds it from the colour). `ioMutex` may be null.
bool storePanoramaImage(PanoramaLocationList& list, PanoramaImage& image, const Matrix4x4& pose,
                        const QString& dataDirectory, std::mutex* ioMutex);

// The panorama step of a reader's task t (after its points went into the import store):
// asks the renderer (may be null) for a panorama when the scan brought none, converts the
// scan's grid when there is still none, adds a pose-only location when the scan has no
// panorama at all, and stores every panorama of the record as a location with files.
void processScanPanoramas(ImportTaskReader& reader, std::int64_t t, ImportReadQueue& queue,
                          ImportPanoramaRenderer* renderer);

// The new project's cloud from the registration project's existing cloud
// (ImportParameters::existingObjects, pointCloudHash), in two steps around the entry's joining
// the project (joinActiveJobEntry):
// - existingCloudCopyEntry: a new cloud entry with empty splat data, point cloud type 0 and the
//   import's point spacing, not yet in the project; null when the chosen cloud is unknown.
// - copyExistingPointCloud: once that entry is the project's active cloud and the project is
//   saved, its points are loaded from the existing ".bin", an out-of-core store is rebuilt when
//   the new spacing is coarser (the points are then thinned to it), and the scan positions'
//   panoramas within the cloud's bounding sphere radius + 2 m become its locations. False when
//   the cloud is unknown, the points cannot be loaded or the store cannot be rebuilt.
std::unique_ptr<DataObject> existingCloudCopyEntry();
bool copyExistingPointCloud(CloudObject& cloud);

}  // namespace Xol
