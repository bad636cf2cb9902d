/*
 * Keeps a list of sensor poses and moves it between memory, a byte image and disk. Loading reads
 * the whole file before parse decodes it, and saving has serialize build the whole image before
 * anything is written. A matrix reaches the stored rotations as a quaternion, which transform
 * multiplies onto each of them. Time queries rest on locate, a binary search whose segment and
 * fraction nearest_pose rounds to one index, so the poses must be in time order before either is
 * called.
 */
#include "Geometry/Trajectory.h"

#include "Utils/LittleEndian.h"
#include "Utils/LogStream.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

namespace Xol {

namespace {

// A 4-byte version and an 8-byte count. The count therefore starts at offset 4, which is not a
// multiple of its own size.
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kRecordBytesV0 = 64;
constexpr std::size_t kRecordBytesV1 = 68;

// Appends the little-endian bytes of value.
template <class T>
void put_le(std::vector<uint8_t>& bytes, T value)
{
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    store_le(bytes.data() + at, value);
}

// Hamilton product a b of quaternions (w, x, y, z).
Vec4d quaternion_multiply(const Vec4d& a, const Vec4d& b)
{
    // The order of the factors matters: for unit quaternions the product turns a vector by b first
    // and then by a.
    return Vec4d(a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3],
                 a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2],
                 a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1],
                 a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0]);
}

}  // namespace

bool Pose::is_identity() const
{
    // Measured against w = 1, so that all four differences must vanish. A NaN in either part fails
    // its comparison and the pose counts as not identity.
    const double dw = rotation[0] - 1.0;
    const double rotation_norm =
        std::sqrt(dw * dw + rotation[1] * rotation[1] + rotation[2] * rotation[2] + rotation[3] * rotation[3]);
    return position.norm() < 1e-10 && rotation_norm < 1e-10;
}

Matrix4x4 Pose::to_matrix() const
{
    const double w = rotation[0], x = rotation[1], y = rotation[2], z = rotation[3];
    // Zero-filled, which leaves the bottom row entries v[3], v[7] and v[11] at 0 without setting
    // them below.
    std::array<double, 16> v{};  // column-major: element (r, c) at 4c + r
    // The squared form of the diagonal keeps the scale of a quaternion that is not of unit length:
    // (2, 0, 0, 0) gives 4 on the whole diagonal, where the shorter 1 - 2(y * y + z * z) would
    // give 1.
    v[0] = w * w + x * x - y * y - z * z;  // m00
    v[1] = 2.0 * (x * y + w * z);          // m10
    v[2] = 2.0 * (x * z - w * y);          // m20
    v[4] = 2.0 * (x * y - w * z);          // m01
    v[5] = w * w - x * x + y * y - z * z;  // m11
    v[6] = 2.0 * (y * z + w * x);          // m21
    v[8] = 2.0 * (x * z + w * y);          // m02
    v[9] = 2.0 * (y * z - w * x);          // m12
    v[10] = w * w - x * x - y * y + z * z; // m22
    v[12] = position[0];
    v[13] = position[1];
    v[14] = position[2];
    v[15] = 1.0;
    return Matrix4x4(v);
}

void Pose::from_matrix(const Matrix4x4& m)
{
    rotation = quaternion_from_matrix(m);
    position = Vec3d(m(0, 3), m(1, 3), m(2, 3));
}

// Takes the root for one component and derives the other three from sums or differences of
// mirrored elements divided by it. The branches choose a component that is not near zero for a
// rotation matrix, which keeps those divisions well conditioned.
Vec4d quaternion_from_matrix(const Matrix4x4& m)
{
    const double m00 = m(0, 0), m01 = m(0, 1), m02 = m(0, 2);
    const double m10 = m(1, 0), m11 = m(1, 1), m12 = m(1, 2);
    const double m20 = m(2, 0), m21 = m(2, 1), m22 = m(2, 2);
    const double trace = m00 + m11 + m22;
    if (trace > 0.0) {
        // For a rotation s is 2w. The identity has trace 3, so s = 2 and w = 1. A matrix that also
        // scales by 2 has trace 6 and gives w of about 1.32, so scale leaks into the quaternion.
        const double s = std::sqrt(trace + 1.0);
        return Vec4d(s / 2.0, (m21 - m12) / (2.0 * s), (m02 - m20) / (2.0 * s), (m10 - m01) / (2.0 * s));
    }
    // From here on s is four times the chosen component. A half turn about x has the diagonal (1,
    // -1, -1) and trace -1, so s = 2 * sqrt(4) = 4 and x = 1. Ties fall through to a later branch.
    if (m00 > m11 && m00 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
        return Vec4d((m21 - m12) / s, s / 4.0, (m01 + m10) / s, (m02 + m20) / s);
    }
    if (m11 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
        return Vec4d((m02 - m20) / s, (m01 + m10) / s, s / 4.0, (m12 + m21) / s);
    }
    const double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
    return Vec4d((m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, s / 4.0);
}

void Trajectory::append(const Trajectory& other)
{
    if (&other == this) {
        // A vector may not insert a range of its own elements, since growing it would invalidate
        // the source iterators; hence the copy.
        const std::vector<Pose> copy = other.poses_;
        poses_.insert(poses_.end(), copy.begin(), copy.end());
        return;
    }
    poses_.insert(poses_.end(), other.poses_.begin(), other.poses_.end());
}

bool Trajectory::parse(const std::vector<uint8_t>& bytes)
{
    // Cleared before any check, so that each early return leaves the trajectory empty.
    poses_.clear();

    if (bytes.size() >= 4) {
        // Tested ahead of the full header length, so an image of only 4 bytes with an unknown
        // version is still reported as unsupported.
        const uint32_t version = load_le<uint32_t>(bytes.data());
        if (version >= 2) {
            LOG_WARNING("Unsupported file format: {}", version);
            return false;
        }
    }
    // The length test must stay on the left: it guards the read of the count, and it keeps the
    // subtraction of the header size below from wrapping.
    if (bytes.size() < kHeaderBytes || load_le<uint64_t>(bytes.data() + 4) == 0) {
        LOG_ERROR("Error reading number of poses or no poses present");
        return false;
    }
    const uint32_t version = load_le<uint32_t>(bytes.data());
    const uint64_t count = load_le<uint64_t>(bytes.data() + 4);
    const std::size_t record_bytes = version == 0 ? kRecordBytesV0 : kRecordBytesV1;

    // The records must all be present before any room is made for them.
    if (count > (bytes.size() - kHeaderBytes) / record_bytes) {
        // Dividing the available bytes avoids the overflow that count * record_bytes could have
        // with a huge count. A version 1 image of 148 bytes has room for (148 - 12) / 68 = 2
        // records, so a count of 3 ends here.
        LOG_ERROR("Error reading trajectory data");
        return false;
    }

    poses_.resize(static_cast<std::size_t>(count));
    const uint8_t* record = bytes.data() + kHeaderBytes;
    for (Pose& pose : poses_) {
        double v[8];
        for (int i = 0; i < 8; ++i)
            v[i] = load_le<double>(record + 8 * i);
        pose.position = Vec3d(v[0], v[1], v[2]);
        pose.rotation = Vec4d(v[3], v[4], v[5], v[6]);
        pose.timestamp = v[7];
        // The weight follows the eight doubles at offset 64. In version 0 that offset already
        // belongs to the next record or the end of the data, so it must not be read.
        pose.weight = version == 0 ? 1.0f : load_le<float>(record + 64);
        record += record_bytes;
    }
    return true;
}

void Trajectory::serialize(std::vector<uint8_t>& bytes) const
{
    bytes.clear();
    // The exact final size, for example 12 + 2 * 68 = 148 bytes for two poses, so the appends do
    // not reallocate.
    bytes.reserve(kHeaderBytes + poses_.size() * kRecordBytesV1);
    put_le<uint32_t>(bytes, 1);
    // An empty trajectory writes a count of 0, an image that parse refuses.
    put_le<uint64_t>(bytes, poses_.size());
    // The field order and widths must match what parse reads, because records carry no tags.
    for (const Pose& pose : poses_) {
        for (int i = 0; i < 3; ++i)
            put_le<double>(bytes, pose.position[i]);
        for (int i = 0; i < 4; ++i)
            put_le<double>(bytes, pose.rotation[i]);
        put_le<double>(bytes, pose.timestamp);
        put_le<float>(bytes, pose.weight);
    }
}

bool Trajectory::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        poses_.clear();
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<std::size_t>(file.size()));
    // An empty file skips the read and goes on to parse, which logs the missing header; a short
    // read fails here instead.
    if (!bytes.empty() && file.read(reinterpret_cast<char*>(bytes.data()), file.size()) != file.size()) {
        poses_.clear();
        return false;
    }
    return parse(bytes);
}

bool Trajectory::save(const QString& path) const
{
    // Written beside the old file, which it replaces only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        LOG_ERROR("Cannot open file: {}", path.toStdString());
        return false;
    }
    std::vector<uint8_t> bytes;
    serialize(bytes);
    const qint64 written = file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // The flush comes first: a commit does not tell a buffered rest that could not be written.
    if (written != static_cast<qint64>(bytes.size()) || !file.flush() || file.error() != QFileDevice::NoError ||
        !file.commit()) {
        LOG_ERROR("Cannot write file: {}", path.toStdString());
        return false;
    }
    LOG_DEBUG_STREAM("Wrote trajectory data with " << poses_.size() << " poses" << std::endl);
    return true;
}

void Trajectory::transform(const Matrix4x4& m)
{
    const Vec4d q = quaternion_from_matrix(m);
    for (Pose& pose : poses_) {
        // A reference into the pose, so both moved and w have to be computed before position is
        // overwritten.
        const Vec3d& p = pose.position;
        Vec3d moved = m.transform_affine(p);
        const double w = m(3, 0) * p[0] + m(3, 1) * p[1] + m(3, 2) * p[2] + m(3, 3);
        // Divided (not multiplied by 1 / w, which rounds differently); a NaN w divides too.
        if (w != 0.0)
            moved = Vec3d(moved[0] / w, moved[1] / w, moved[2] / w);
        pose.position = moved;
        pose.rotation = quaternion_multiply(q, pose.rotation);
    }
}

bool Trajectory::locate(double t, std::size_t& index, double& fraction) const
{
    const std::size_t n = poses_.size();
    if (n == 0)
        return false;
    // The two end tests also settle a single pose and poses that all share one time, such as the
    // untimed -1.0.
    if (t <= poses_[0].timestamp) {
        index = 0;
        fraction = 0.0;
        return true;
    }
    if (t >= poses_[n - 1].timestamp) {
        index = n - 1;
        fraction = 0.0;
        return true;
    }
    // Here n >= 2 and t lies strictly inside (t_0, t_n-1), so t_mid+1 exists for every mid the
    // search can reach while the timestamps are in order.
    int64_t lo = 0;
    int64_t hi = static_cast<int64_t>(n) - 1;
    while (lo <= hi) {
        const int64_t mid = (lo + hi) / 2;
        if (static_cast<std::size_t>(mid) + 1 >= n)
            break;  // only with timestamps out of order
        const double t0 = poses_[mid].timestamp;
        const double t1 = poses_[mid + 1].timestamp;
        // The half-open interval never selects a segment of zero length, so the division cannot be
        // by zero. With times 10, 20, 40 and t = 25 the first mid is 1 and the fraction is 5 / 20
        // = 0.25. Among equal timestamps the last one starts the segment.
        if (t >= t0 && t < t1) {
            index = static_cast<std::size_t>(mid);
            fraction = (t - t0) / (t1 - t0);
            return true;
        }
        if (t >= t0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return false;
}

bool Trajectory::nearest_pose(double t, Pose& pose, std::size_t& index) const
{
    const std::size_t n = poses_.size();
    if (n == 0)
        return false;
    std::size_t k = 0;
    double f = 0.0;
    if (locate(t, k, f)) {
        if (f > 0.5)
            k = std::min(k + 1, n - 1);
    } else if (t <= poses_[0].timestamp) {
        k = 0;
    } else if (t >= poses_[n - 1].timestamp) {
        k = n - 1;
    } else {
        // Reached when out-of-order timestamps defeat the search, or when t is NaN and fails each
        // comparison. The outputs are then untouched.
        return false;
    }
    index = k;
    // Only position and rotation are copied; the caller's timestamp and weight stay as they were.
    pose.position = poses_[k].position;
    pose.rotation = poses_[k].rotation;
    return true;
}

void Trajectory::subsample_by_distance(double distance, std::vector<std::size_t>& indices) const
{
    indices.clear();
    const std::size_t n = poses_.size();
    if (n == 0)
        return;
    indices.push_back(0);
    if (n == 1)
        return;
    double accumulated = 0.0;
    for (std::size_t i = 1; i < n; ++i) {
        accumulated += (poses_[i].position - poses_[i - 1].position).norm();
        if (accumulated > distance) {
            indices.push_back(i);
            // The excess is dropped, not carried over. Six poses one unit apart with distance 2
            // give 0 and 3, because a sum of exactly 2 is not enough.
            accumulated = 0.0;
        }
    }
    // The last pose joins when the remaining path exceeds half the distance: in that example 2 > 1
    // adds index 5.
    if (accumulated > distance / 2.0 && indices.back() != n - 1)
        indices.push_back(n - 1);
}

}  // namespace Xol
