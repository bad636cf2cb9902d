#pragma once
// The project entry that carries a scan's capture poses (type 7) with the parameters of the
// panorama camera riding along that trajectory. The poses are kept in
// "<data folder>/<hash id>.traj" (the trajectory format of Utils/Trajectory.h); the
// parameters are stored in the entry's own project JSON under "PanoramaTrajectoryParameter".
// The entry has no export and cannot be deleted through the collection.

#include "Data/DataObject.h"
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

class TrajectoryObject : public DataObject
{
public:
    explicit TrajectoryObject(const QString& hash_id);
    ~TrajectoryObject() override;

    // The base keys, then the parameters when the entry has them. False, with `modified` left
    // as it was, when the parameter object lacks a required key; otherwise `modified` is
    // cleared (also without the key: the parameters keep their values).
    bool from_json(const QJsonObject& entry, const QString& base_directory) override;
    // Reads the trajectory file; on failure prints "Could not load existing file: <path>".
    bool load_data() override;
    // The base keys and the parameters on every save; the trajectory file only while
    // modified (written beside the old one and renamed). A failed write prints
    // "Could not save file: <path>" and keeps `modified` set for the next save.
    bool to_json(QJsonObject& entry, const QString& base_directory) override;
    // The trajectory is never removed this way: false, nothing removed.
    bool delete_data(const QString& base_directory) override;
    // No export: the dialog pointer is emptied and export_to_file fails.
    void show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent, const QString& directory,
                            bool offer_user_coordinates) override;
    bool export_to_file(const ExportTransform& options) override;

    // "<directory>/<hash id>.traj".
    QString file_path(const QString& directory) const;

    // Registers the kind with the entry collection.
    static void register_kind();

    Trajectory trajectory;
    PanoramaTrajectoryParameter panorama_parameters;
};

}  // namespace Xol
