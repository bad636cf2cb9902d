#pragma once
// Capture poses of a cloud: one pose for a static scan, many timed poses for a mobile scan.
// Every point refers to its pose by index, which gives its capture origin.
//
// ".traj" file (little-endian, packed, IEEE 754):
//   offset 0   u32  version 0 or 1 (always written as 1)
//   offset 4   u64  pose count n, at least 1
//   offset 12  n records of 64 bytes (version 0) or 68 bytes (version 1):
//              position x, y, z, rotation w, x, y, z, timestamp (8 doubles),
//              then weight (float, version 1 only; version 0 reads as 1.0)
// Bytes after the last record are ignored.

#include "Geometry/Matrix4x4.h"
#include "Utils/VectorTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class QString;

namespace Xol {

// Sensor pose. The default pose is the identity without a time.
struct Pose
{
    Vec3d position = Vec3d(0.0, 0.0, 0.0);
    // Quaternion in the order w, x, y, z.
    Vec4d rotation = Vec4d(1.0, 0.0, 0.0, 0.0);
    // Capture time; -1.0 means none.
    double timestamp = -1.0;
    float weight = 1.0f;

    // Position and (w - 1, x, y, z) both shorter than 1e-10. (-1, 0, 0, 0) is not identity.
    bool is_identity() const;
    // Homogeneous rotation from the quaternion (not normalised, so a quaternion that is not
    // of unit length scales the block) with the position as translation.
    Matrix4x4 to_matrix() const;
    // Rotation and position from the matrix; timestamp and weight stay.
    void from_matrix(const Matrix4x4& m);
};

// Quaternion (w, x, y, z) of the matrix's upper-left 3 x 3 block; not normalised.
Vec4d quaternion_from_matrix(const Matrix4x4& m);

// Ordered poses of a cloud. The time lookups expect non-decreasing timestamps.
class Trajectory
{
public:
    void add_pose(const Pose& pose) { poses_.push_back(pose); }
    // Appends all poses of another trajectory in their order.
    void append(const Trajectory& other);

    std::size_t size() const { return poses_.size(); }
    bool empty() const { return poses_.empty(); }
    void clear() { poses_.clear(); }
    // New slots are default (identity) poses.
    void resize(std::size_t count) { poses_.resize(count); }
    const Pose& operator[](std::size_t i) const { return poses_[i]; }
    Pose& operator[](std::size_t i) { return poses_[i]; }
    const std::vector<Pose>& poses() const { return poses_; }

    // Replaces the poses by those of a ".traj" byte image. On failure prints the reason in
    // the log and leaves the trajectory empty.
    bool parse(const std::vector<uint8_t>& bytes);
    // Clears `bytes` and writes the ".traj" image, version 1.
    void serialize(std::vector<uint8_t>& bytes) const;
    // Reads and parses a ".traj" file; an unreadable file gives false without a message.
    bool load(const QString& path);
    bool save(const QString& path) const;

    // Positions as points (divided by w unless it is 0), rotations by the matrix's rotation
    // as a quaternion multiplied from the left (not renormalised).
    void transform(const Matrix4x4& m);

    // Segment of time t: index k and fraction f with t = t_k + f (t_k+1 - t_k). Times before
    // the first pose give (0, 0), after the last (n - 1, 0). False for no pose (or for
    // timestamps out of order).
    bool locate(double t, std::size_t& index, double& fraction) const;
    // Index of the pose nearest in time (ties keep the earlier pose); `pose` receives its
    // position and rotation. False when the trajectory is empty or the time cannot be placed.
    bool nearest_pose(double t, Pose& pose, std::size_t& index) const;
    // Indices of poses about `distance` apart along the path, always starting with 0.
    void subsample_by_distance(double distance, std::vector<std::size_t>& indices) const;

private:
    std::vector<Pose> poses_;
};

}  // namespace Xol
