#pragma once
// Reading of ReCap scans through the SDK layer of ReCapSdk.h: whether a scan is structured,
// its pose, its points (unstructured: a flat point list relative to the scan origin;
// structured: a row-major grid with "RowColIndex") and the colour panorama of a structured
// scan. Each function takes its own reference to the SDK object and drops it on return.
// Failures are logged and reported by a false result.

#include "ReCapSdk.h"

namespace Xol {

class Matrix4x4;
class PointData;
class PanoramaImage;

namespace ReCapUtils {

// Text of the "provider" cloud property of every cloud read from ReCap.
inline constexpr const char* kProvider = "Autodesk ReCap";

// The SDK's answer; false (logged) without a scan.
bool isStructured(ReCapSdk::RCSharedPtr<ReCapSdk::RCScan> scan);

// Identity, then the scan's full transform when it has one (true). False without a transform
// (the pose stays the identity) or without a scan.
bool read_scan_pose(ReCapSdk::RCSharedPtr<ReCapSdk::RCScan> scan, Matrix4x4& pose);

// All points of the scan through a read-only point iterator: "Points" relative to the scan
// origin (both rounded to single precision before the subtraction), "RGB8" and
// "Intensities8" when the scan has them, "FilterBits" 1 for bad points, "RowColIndex" zero.
// The cloud is sized to the scan's point count; an iterator that yields more points is cut
// off at that count.
bool read_unstructured(ReCapSdk::RCSharedPtr<ReCapSdk::RCScan> scan, PointData& cloud);

// The loaded grid of C columns and R rows as C x R points row by row (point r * C + c is row
// r, column c); pixels without a position give (0, 0, 0). Sets "numRows" and "numColumns".
bool read_structured(ReCapSdk::RCSharedPtr<ReCapSdk::RCStructuredScan> scan, PointData& cloud, bool colors,
                     bool intensities);

// The grid colours as an equirectangular sphere map (full elevation range, the grid's rows
// placed by their elevation angles), resampled into the panorama's cube tiles. False for an
// empty grid, an elevation range that does not fall from the first row to the last, or a
// sphere map too large to hold.
bool read_structured_colors(ReCapSdk::RCSharedPtr<ReCapSdk::RCStructuredScan> scan, PanoramaImage& target);

// Geometry of the sphere map of a grid of `rows` rows between the elevation angles e0 (first
// row) and e1 (last row): height in rows and the sphere-map row of grid row 0 (negative when
// e0 lies above the pole). False when e0 - e1 is not a positive finite number or the height
// does not fit a 32-bit image.
bool sphere_map_rows(std::uint64_t rows, double e0, double e1, std::int64_t& height, std::int64_t& offset);

// The orientation of the sphere map: Rx(-90 degrees) * Rz(180 degrees).
Matrix4x4 sphere_map_orientation();

}  // namespace ReCapUtils
}  // namespace Xol
