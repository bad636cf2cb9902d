#pragma once
// The export of a project cloud to a point-cloud exchange file: the points that the cleanup
// steps removed are left out, every position is mapped by the export transform T (normals by
// its rotation part) and the copy is written by the file's suffix.
//
//   "e57" E57 (one scan, normals declared), "pts" text points, "ply" binary PLY,
//   "rcp" Autodesk ReCap project (no SDK here: the writer refuses to open).
// Suffixes are compared exactly (lower case); any other suffix fails with "Unknown suffix".
//
// Positions are stored as doubles ("Pointsd") when T puts the cloud's centre of mass more
// than 1000 from the origin, else as floats ("Points"). The source cloud is never changed.

#include "Geometry/Matrix4x4.h"

#include <QString>

#include <string>

namespace Xol {

class PointData;
struct SelectionOpsList;

// The length of T applied to the cloud's centre of mass exceeds 1000.
bool point_cloud_export_is_far(const PointData& source, const Matrix4x4& transform);

// A new cloud named `name` with the source points in order, skipping every point that the
// finished steps select (null: none); positions T p (doubles when `far`), normals rotated,
// "Intensities8" and "RGB8" copied when the source has them. The filter runs in parallel.
PointData copy_point_cloud_for_export(const PointData& source, const SelectionOpsList* removed,
                                      const Matrix4x4& transform, bool far, const std::string& name);

// Writes the cloud without a further transform by the suffix of path (see above).
bool write_point_cloud_by_suffix(PointData& cloud, const QString& path);

// point_cloud_export_is_far, copy_point_cloud_for_export named after the file's complete base
// name and write_point_cloud_by_suffix.
bool export_point_cloud(const PointData& source, const SelectionOpsList* removed, const Matrix4x4& transform,
                        const QString& path);

}  // namespace Xol
