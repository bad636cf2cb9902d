/*
 * Holds a cloud's panorama positions, moves them to and from JSON and finds the file behind an
 * entry. Both JSON forms are parsed into temporary entries that pass through add, where ids are
 * checked before an entry joins the list. File links are stored unchecked and tested only when a
 * path is asked for.
 */
#include "CloudObject/PanoramaLocationList.h"

#include "Geometry/ClipPlaneList.h"
#include "File/FileTools.h"
#include "Utils/Logger.h"
#include "Utils/StringTools.h"

#include <QDir>
#include <QJsonArray>

#include <iostream>
#include <limits>

namespace Xol {

namespace {

constexpr qsizetype kHashIdLength = 9;

// An identity pose whose upper three rows come from up to 12 numbers, row by row.
Matrix4x4 pose_from_json(const QJsonArray& values)
{
    Matrix4x4 pose;
    // Index k runs along the rows: k = 7 is row 1, column 3, the y translation. Missing or
    // non-numeric values become 0, so a short array does not keep the identity's ones in these
    // rows.
    for (int k = 0; k < 12; ++k)
        pose(k / 4, k % 4) = k < values.size() ? values.at(k).toDouble(0.0) : 0.0;
    return pose;
}

QJsonArray pose_to_json(const Matrix4x4& pose)
{
    QJsonArray values;
    for (int k = 0; k < 12; ++k)
        values.append(pose(k / 4, k % 4));
    return values;
}

}  // namespace

void PanoramaLocationList::add(const PanoramaLocation& location)
{
    PanoramaLocation copy = location;
    // The id names the panorama's file in the data folder: one the program would not have
    // written (a folder separator, "..") gets a fresh id, as a missing one does.
    if (copy.hash_id.size() != kHashIdLength || !is_file_name_id(copy.hash_id.toStdString())) {
        // An empty id is normal for "ScanPoses" entries, so only a non-empty one that gets
        // replaced is logged.
        if (!copy.hash_id.isEmpty())
            LOG_WARNING("Panorama location with an unusable id {}: given a fresh one", copy.hash_id.toStdString());
        copy.hash_id = unique_hash_id();
    }
    locations.push_back(std::move(copy));
}

// Compares only with entries already in the list. The id is not reserved until its entry is
// appended, so add each entry before asking for the next id.
QString PanoramaLocationList::unique_hash_id() const
{
    for (;;) {
        const QString id = QString::fromStdString(random_string(kHashIdLength));
        bool taken = false;
        for (const PanoramaLocation& location : locations)
            taken = taken || location.hash_id == id;
        if (!taken)
            return id;
    }
}

int PanoramaLocationList::closest_location(const Vec3d& point, const ClipPlaneList* clip_planes) const
{
    int best = -1;
    double best_distance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < size(); ++i) {
        const Vec3d position = locations[i].position();
        // Only the clip test uses single precision; the distance below is computed in double.
        if (clip_planes && clip_planes->clips_point(Vec3f(float(position[0]), float(position[1]), float(position[2]))))
            continue;
        const double distance = (position - point).norm();
        // The best < 0 test accepts the first unclipped entry whatever its distance. The strict
        // comparison then keeps the earlier of equals: distances 5, 2, 2 give index 1.
        if (best < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

bool PanoramaLocationList::from_json(const QJsonObject& object)
{
    // Cleared before anything is parsed, so a failed read also drops the previous entries.
    clear();
    if (object.contains(QLatin1String("ScanPoses"))) {
        for (const QJsonValue& value : object.value(QLatin1String("ScanPoses")).toArray()) {
            PanoramaLocation location;
            location.pose = pose_from_json(value.toArray());
            add(location);
        }
        // Returns even when "ScanPoses" is empty or not an array; "Locations" is then not looked
        // at.
        return true;
    }
    if (!object.contains(QLatin1String("Locations")))
        return false;
    for (const QJsonValue& value : object.value(QLatin1String("Locations")).toArray()) {
        const QJsonObject entry = value.toObject();
        // A skipped entry leaves no gap: if the second of three lacks "Pose", the third gets index
        // 1.
        if (!entry.contains(QLatin1String("HashId")) || !entry.contains(QLatin1String("Pose")))
            continue;
        PanoramaLocation location;
        location.hash_id = entry.value(QLatin1String("HashId")).toString();
        location.pose = pose_from_json(entry.value(QLatin1String("Pose")).toArray());
        const QJsonArray floor = entry.value(QLatin1String("FloorPosition")).toArray();
        // A missing or non-array value arrives here as an empty array, so the flag stays false
        // unless there are exactly three elements.
        if (floor.size() == 3) {
            location.floor_position = Vec3d(floor.at(0).toDouble(), floor.at(1).toDouble(), floor.at(2).toDouble());
            location.has_floor_position = true;
        }
        if (entry.contains(QLatin1String("FileLink"))) {
            location.file_link = entry.value(QLatin1String("FileLink")).toString();
            location.has_file_link = true;
        }
        add(location);
    }
    return true;
}

// The optional keys follow the has_ flags, so a reload can tell an absent floor point from one at
// the origin. Ids generated for "ScanPoses" entries are written too and so survive the next load.
bool PanoramaLocationList::to_json(QJsonObject& object) const
{
    QJsonArray array;
    for (const PanoramaLocation& location : locations) {
        QJsonObject entry;
        entry.insert(QLatin1String("HashId"), location.hash_id);
        entry.insert(QLatin1String("Pose"), pose_to_json(location.pose));
        if (location.has_floor_position) {
            const Vec3d& f = location.floor_position;
            entry.insert(QLatin1String("FloorPosition"), QJsonArray{f[0], f[1], f[2]});
        }
        if (location.has_file_link)
            entry.insert(QLatin1String("FileLink"), location.file_link);
        array.append(entry);
    }
    // Replaces only this key. A "ScanPoses" key already in the object would win over it on the
    // next read, so pass an object without one.
    object.insert(QLatin1String("Locations"), array);
    return true;
}

QString PanoramaLocationList::panorama_filename(const PanoramaLocation& location, const QString& data_folder)
{
    // Only followed inside the data folder, also where a folder on the way is a symbolic link:
    // reading and removing a cloud's panoramas never reach files of other folders.
    const QString root = QDir(data_folder).absolutePath();
    if (location.has_file_link) {
        const QString candidate = data_folder + QLatin1Char('/') + location.file_link;
        // A link that fails any of these tests is logged and not fatal: control falls through to
        // the path built from the id.
        if (!QDir::isAbsolutePath(location.file_link) && path_exists(candidate) && path_inside(candidate, root))
            return candidate;
        LOG_WARNING("Clould not find panorama: {}", candidate.toStdString());
    }
    if (location.hash_id.isEmpty())
        return QString();
    // Unlike the link, this path is returned without an existence test, so a caller must expect
    // that the file may not be there.
    const QString own = data_folder + QStringLiteral("/Panorama/") + location.hash_id + QStringLiteral(".pano");
    if (path_inside(own, root))
        return own;
    LOG_WARNING("Panorama folder outside the data folder: {}", own.toStdString());
    return QString();
}

}  // namespace Xol
