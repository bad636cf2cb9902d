#pragma once
// The project entry that carries a scan's capture poses (TrajectoryObjectType) with the
// parameters of the panorama camera riding along that trajectory. The poses are kept in
// "<data folder>/<hash id>.traj" (the trajectory format of Geometry/Trajectory.h), saved and
// loaded by the FileEntry policy; the parameters are stored in the entry's own project JSON
// under "PanoramaTrajectoryParameter". The entry has no export and cannot be deleted through
// the collection.

#include "Data/FileEntry.h"
#include "Geometry/Matrix4x4.h"
#include "Geometry/Trajectory.h"

#include <QJsonObject>

#include <cstdint>

namespace Xol {

// Mounting and timing of a panorama camera on a trajectory.
struct PanoramaTrajectoryParameter
{
    PanoramaTrajectoryParameter();

    // Reads "Mounting" (16 numbers, row by row; missing or non-number elements read as 0),
    // "TimeOffset", "AngleStart", "AngleVelocity" and the optional
    // "NumPosesUsedByOptimization" (truncated toward zero, 0 when absent). False, changing
    // nothing, when any of the first four keys is missing.
    bool from_json(const QJsonObject& object);
    // Writes the five keys, the matrix row by row.
    void to_json(QJsonObject& object) const;

    // Camera to trajectory frame: x and y exchanged, z reversed, 0.4 down along z.
    Matrix4x4 mounting;
    double time_offset = 0.0;
    double angle_start = 0.0;
    double angle_velocity = 3.6215581978882336;  // 207.5 degrees per second in radians
    std::int32_t num_poses_used_by_optimization = 0;
};

class TrajectoryObject : public FileEntry
{
public:
    explicit TrajectoryObject(const QString& hash_id);
    ~TrajectoryObject() override;

    // The base keys, then the parameters when the entry has them. False, with `modified` left
    // as it was, when the parameter object lacks a required key; otherwise `modified` is
    // cleared (also without the key: the parameters keep their values).
    bool from_json(const QJsonObject& entry, const QString& base_directory) override;
    // The parameters on every save, then the base keys and (while modified) the trajectory
    // file.
    bool to_json(QJsonObject& entry, const QString& base_directory) override;

    // Registers the kind with the entry collection.
    static void register_kind();

    Trajectory trajectory;
    PanoramaTrajectoryParameter panorama_parameters;

protected:
    bool read_payload(const QString& path) override { return trajectory.load(path); }
    bool write_payload(const QString& path) const override { return trajectory.save(path); }
};

}  // namespace Xol
