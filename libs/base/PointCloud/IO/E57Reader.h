#pragma once
// Reading E57 files (ASTM E2807) through the project's own E57 library: the scans ("/data3D"
// entries) of a file, the header of each scan, the names of its point fields, and the points
// of one scan into a PointData; the 2-D images ("/images2D") of the file and the cube-map
// panoramas made from the images of a scan.
//
// One reader holds one file; it is used by one thread. Progress, trace lines and failures
// go to the log; every operation tells success by its result.

#include "Geometry/Matrix4x4.h"
#include "PointCloud/IO/E57Image.h"
#include "e57/E57Format.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Xol {

class PanoramaImage;
class PointData;

// The header of one scan.
struct E57ScanHeader
{
    QString name;
    QString guid;
    QString description;
    QString sensorVendor;
    // Scan-local to file coordinates (column-major); identity when the scan has no pose.
    Matrix4x4 pose;
    // (minimum, maximum) in radians; present only when the scan has "sphericalBounds".
    std::optional<std::pair<double, double>> azimuthRange;
    std::optional<std::pair<double, double>> elevationRange;
};

class E57Reader
{
public:
    E57Reader();
    ~E57Reader();
    E57Reader(const E57Reader&) = delete;
    E57Reader& operator=(const E57Reader&) = delete;

    // Opens the file read-only (every page's checksum is verified as it is read). With a
    // read lock, opening and every later read from the disk hold it, while decoding does not:
    // readers of several files take turns at the disk and decode side by side.
    bool open(const std::string& path, std::mutex* readLock = nullptr);

    // Number of scans; 0 on every failure.
    uint64_t n_scans();
    // Fills the header of scan `index` (reset to defaults first, also on failure).
    bool get_scan_metadata(int index, E57ScanHeader& header);
    // The names of the point fields of scan `index`, in prototype order.
    bool get_range_data_properties(int index, QStringList& names);
    // Reads the points of scan `index` into the cloud (cleared first).
    bool get_range_data(int index, PointData* cloud);

    // --- 2-D images --------------------------------------------------------------------
    // Number of entries of "/images2D"; 0 on every failure.
    uint64_t n_images();
    // The scan guid of image `index`; true also when it has none (guid unchanged then).
    bool get_image_associatedData3DGuid(int index, QString& guid);
    // Every image index under its scan guid (the map is cleared first).
    void get_image_scan_guids(ImageScanGuidMap& map);
    // Name, strings, camera and pose of image `index`, without its pixels.
    bool get_image_properties(int index, E57Image& image);
    // The same with the picture decoded into image.image.
    bool get_image(int index, E57Image& image);

    // --- panoramas -------------------------------------------------------------------
    // The cube-map panoramas of scan `scanIndex`: one per spherical image, one per group of
    // pinhole images taken from one place. `resolution` is the cube-side edge of stitched
    // pinhole panoramas. False when the scan's header cannot be read, the map has no entry
    // for its guid or one of its images cannot be read.
    bool get_panorama_images(int scanIndex, const ImageScanGuidMap& map,
                             std::vector<std::shared_ptr<PanoramaImage>>& panoramas, int resolution);

    // Reads one scan structure of the file.
    static void read_scan_header(const e57::StructureNode& scan, E57ScanHeader& header);

    const std::string& file_name() const { return m_fileName; }
    // Why the last failed open or query failed, in the library's words; empty when none did.
    const std::string& last_error() const { return m_lastError; }

private:
    enum class Query { Count, Metadata, Properties, RangeData };
    // The checks every query starts with; the scan of `index` on success.
    std::optional<e57::StructureNode> scan_node(int index, Query query, PointData* cloudToClear = nullptr);
    // The "/data3D" vector, or none after logging why.
    std::optional<e57::VectorNode> data3d(Query query);
    void report_exception(const e57::E57Exception& e, const char* function, int line, bool toStdout) const;
    // The checks the per-image queries start with; the entry of `index` on success.
    std::optional<e57::StructureNode> image_node(int index);
    bool read_image(int index, E57Image& image, bool withPixels, const char* function);

    std::unique_ptr<e57::ImageFile> mp_imageFile;
    std::string m_fileName;
    mutable std::string m_lastError;
};

}  // namespace Xol
