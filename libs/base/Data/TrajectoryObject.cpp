#include "Data/TrajectoryObject.h"

#include "Data/DataObjects.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>
#include <iostream>

namespace Xol {

namespace {

const QString kTrajectoryParameterKey = QStringLiteral("PanoramaTrajectoryParameter");

const EntryFileKind kTrajectoryFile{TrajectoryObjectType, ".traj", false, false, {}};

double trajectoryJsonNumber(const QJsonValue& value)
{
    return value.isDouble() ? value.toDouble() : 0.0;
}

}  // namespace

PanoramaTrajectoryParameter::PanoramaTrajectoryParameter()
{
    mounting.set_identity();
    mounting(0, 0) = 0.0;
    mounting(0, 1) = 1.0;
    mounting(1, 0) = 1.0;
    mounting(1, 1) = 0.0;
    mounting(2, 2) = -1.0;
    mounting(2, 3) = -0.4;
}

bool PanoramaTrajectoryParameter::from_json(const QJsonObject& object)
{
    for (const char* key : {"Mounting", "TimeOffset", "AngleStart", "AngleVelocity"})
        if (!object.contains(QLatin1String(key)))
            return false;
    const QJsonArray values = object.value(QStringLiteral("Mounting")).toArray();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const int i = 4 * r + c;
            mounting(r, c) = i < values.size() ? trajectoryJsonNumber(values.at(i)) : 0.0;
        }
    time_offset = trajectoryJsonNumber(object.value(QStringLiteral("TimeOffset")));
    angle_start = trajectoryJsonNumber(object.value(QStringLiteral("AngleStart")));
    angle_velocity = trajectoryJsonNumber(object.value(QStringLiteral("AngleVelocity")));
    num_poses_used_by_optimization = 0;
    const QJsonValue used = object.value(QStringLiteral("NumPosesUsedByOptimization"));
    if (!used.isUndefined()) {
        const double v = std::trunc(trajectoryJsonNumber(used));
        // Out-of-range counts are clamped instead of overflowing the conversion.
        num_poses_used_by_optimization =
            v >= 2147483647.0 ? 2147483647 : (v <= -2147483648.0 ? -2147483647 - 1 : std::int32_t(v));
    }
    return true;
}

void PanoramaTrajectoryParameter::to_json(QJsonObject& object) const
{
    QJsonArray values;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            values.append(mounting(r, c));
    object.insert(QStringLiteral("Mounting"), values);
    object.insert(QStringLiteral("TimeOffset"), time_offset);
    object.insert(QStringLiteral("AngleStart"), angle_start);
    object.insert(QStringLiteral("AngleVelocity"), angle_velocity);
    object.insert(QStringLiteral("NumPosesUsedByOptimization"), num_poses_used_by_optimization);
}

TrajectoryObject::TrajectoryObject(const QString& hash_id) : FileEntry(hash_id, kTrajectoryFile) {}

TrajectoryObject::~TrajectoryObject() = default;

bool TrajectoryObject::from_json(const QJsonObject& entry, const QString& base_directory_)
{
    DataObject::from_json(entry, base_directory_);
    if (entry.contains(kTrajectoryParameterKey) &&
        !panorama_parameters.from_json(entry.value(kTrajectoryParameterKey).toObject()))
        return false;
    modified = false;
    return true;
}

bool TrajectoryObject::to_json(QJsonObject& entry, const QString& base_directory_)
{
    QJsonObject parameters;
    panorama_parameters.to_json(parameters);
    entry.insert(kTrajectoryParameterKey, parameters);
    return FileEntry::to_json(entry, base_directory_);
}

void TrajectoryObject::register_kind()
{
    DataObjects::register_creator(TrajectoryObjectType, [](const QString& hash_id) -> std::unique_ptr<DataObject> {
        return std::make_unique<TrajectoryObject>(hash_id);
    });
}

}  // namespace Xol
