#pragma once
// The scan positions of a cloud that have a panorama: pose, optional floor point and optional
// link to the panorama file, kept in the cloud's own JSON. An entry's index is how viewers
// address its panorama; its 9-character id names the panorama file.

#include "Geometry/Matrix4x4.h"
#include "Utils/VectorTypes.h"

#include <QJsonObject>
#include <QString>

#include <vector>

namespace Xol {

class ClipPlaneList;

struct PanoramaLocation
{
    QString hash_id;
    Matrix4x4 pose;  // scanner to world; the fourth row is (0, 0, 0, 1)
    Vec3d floor_position{0.0, 0.0, 0.0};
    bool has_floor_position = false;
    QString file_link;  // relative to the project's data folder
    bool has_file_link = false;

    // The scanner position in world coordinates (the translation column of the pose).
    Vec3d position() const { return Vec3d(pose(0, 3), pose(1, 3), pose(2, 3)); }
};

class PanoramaLocationList
{
public:
    // Appends a copy; an id that is not exactly 9 characters long is replaced by a new one.
    void add(const PanoramaLocation& location);
    // 9 random characters of 0-9, A-Z, a-z, drawn again while an entry has the same id.
    QString unique_hash_id() const;
    void clear() { locations.clear(); }
    int size() const { return int(locations.size()); }

    // The index of the entry nearest to the point (the earliest on a tie), skipping entries
    // whose position (in single precision) the clip planes remove; -1 when none is left.
    int closest_location(const Vec3d& point, const ClipPlaneList* clip_planes) const;

    // Reads "ScanPoses" (12 pose numbers per entry, fresh ids), which wins, or "Locations"
    // (entries without "HashId" or "Pose" are skipped); false, with an empty list, when the
    // object has neither.
    bool from_json(const QJsonObject& object);
    // Writes the entries as "Locations".
    bool to_json(QJsonObject& object) const;

    // The panorama header of an entry: the linked file when it exists inside the data folder,
    // else data_folder/Panorama/<id>.pano; empty without link and id, and where a symbolic
    // link takes that path out of the data folder.
    static QString panorama_filename(const PanoramaLocation& location, const QString& data_folder);

    std::vector<PanoramaLocation> locations;
};

}  // namespace Xol
