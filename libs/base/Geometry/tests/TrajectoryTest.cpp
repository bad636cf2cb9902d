/*
 * Checks poses and trajectories: conversion between matrices and quaternions, transforms, the
 * binary format, lookup by time and thinning by distance. Helpers build matrices from rows and
 * byte images field by field, so expected results do not come from the trajectory code itself. A
 * byte image is a 12-byte header followed by records of 64 bytes in version 0 or 68 in version 1,
 * read through parse or load and written through serialize or save. Many cases start with filled
 * trajectories or preset outputs, so that a cleared or untouched result can be told from a default
 * one.
 */
#include "Geometry/Trajectory.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Xol;

namespace {

// Matrix from its rows (Matrix4x4 keeps columns).
Matrix4x4 from_rows(const std::array<double, 16>& rows)
{
    // Value (r, c) goes to index 4 * c + r: the x translation, written as the fourth entry of the
    // first row, lands at index 12.
    std::array<double, 16> columns{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            columns[4 * c + r] = rows[4 * r + c];
    return Matrix4x4(columns);
}

Matrix4x4 product(const Matrix4x4& a, const Matrix4x4& b)
{
    // Must start at zero, because the innermost loop adds the four terms a(r, k) * b(k, c) into
    // each slot. Applied to a point, b acts first, then a.
    std::array<double, 16> columns{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                columns[4 * c + r] += a(r, k) * b(k, c);
    return Matrix4x4(columns);
}

// Compares all 16 values, bottom row included; tol is an absolute bound, so large translations get
// no extra slack.
void expect_pose_near(const Matrix4x4& a, const Matrix4x4& b, double tol = 1e-12)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], tol) << "value " << i;
}

// Rotation by `degrees` about a unit axis with a translation.
Matrix4x4 rigid(double degrees, const Vec3d& axis, const Vec3d& t)
{
    // Rodrigues' formula. The axis must have unit length, since its components are used without
    // normalising; otherwise the block would not be a rotation.
    const double a = degrees * M_PI / 180.0, s = std::sin(a), c = std::cos(a);
    const double x = axis[0], y = axis[1], z = axis[2];
    return from_rows({x * x * (1 - c) + c,     x * y * (1 - c) - z * s, x * z * (1 - c) + y * s, t[0],
                      x * y * (1 - c) + z * s, y * y * (1 - c) + c,     y * z * (1 - c) - x * s, t[1],
                      x * z * (1 - c) - y * s, y * z * (1 - c) + x * s, z * z * (1 - c) + c,     t[2],
                      0, 0, 0, 1});
}

// The type of the argument fixes the width: a double adds 8 bytes, a float or uint32_t adds 4.
// Pass an exactly typed value, since a plain int would add 4 bytes where the format wants 8.
template <class T>
void put(std::vector<uint8_t>& bytes, T value)
{
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));  // the build host is little-endian
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// Layout: a 4-byte version, then an 8-byte record count, with no padding between them. The count
// is written as given and need not match the records that follow, which the broken images rely on.
std::vector<uint8_t> header(uint32_t version, uint64_t count)
{
    std::vector<uint8_t> bytes;
    put(bytes, version);
    put(bytes, count);
    return bytes;
}

// The eight doubles are the position, the quaternion with its real part first, and the timestamp:
// 64 bytes. The float weight makes it 68 and belongs to version 1 only.
void put_record(std::vector<uint8_t>& bytes, const std::array<double, 8>& values, bool with_weight, float weight = 1.0f)
{
    for (double v : values)
        put(bytes, v);
    if (with_weight)
        put(bytes, weight);
}

// The x coordinate equals the index, so a test can tell from a position which pose was returned.
// Times are added in the given order, without sorting.
Trajectory timed(const std::vector<double>& times)
{
    Trajectory trajectory;
    for (std::size_t i = 0; i < times.size(); ++i) {
        Pose pose;
        pose.position = Vec3d(double(i), 0, 0);
        pose.timestamp = times[i];
        trajectory.add_pose(pose);
    }
    return trajectory;
}

}  // namespace

TEST(Trajectory, DefaultPoseIsIdentityWithoutTime)
{
    const Pose pose;
    EXPECT_TRUE(pose.is_identity());
    EXPECT_EQ(pose.timestamp, -1.0);
    EXPECT_EQ(pose.weight, 1.0f);

    Trajectory trajectory;
    // Entries made by resize must equal a default pose, with a real part of 1 rather than an
    // all-zero quaternion.
    trajectory.resize(2);
    EXPECT_TRUE(trajectory[1].is_identity());
    EXPECT_EQ(trajectory[1].timestamp, -1.0);
}

TEST(Trajectory, IsIdentityTolerance)
{
    struct Case {
        Vec3d position;
        Vec4d rotation;
        bool identity;
    };
    // Offsets of 1e-11 and 5e-11 pass and 2e-10 fails. The quaternion (-1, 0, 0, 0) describes the
    // same rotation as the identity, but the components are compared as they stand, so it does not
    // count as one.
    const Case cases[] = {
        {Vec3d(1e-11, 0, 0), Vec4d(1, 0, 0, 0), true},
        {Vec3d(0, 0, 0), Vec4d(-1, 0, 0, 0), false},
        {Vec3d(0, 2e-10, 0), Vec4d(1, 0, 0, 0), false},
        {Vec3d(0, 0, 0), Vec4d(1, 0, 0, 2e-10), false},
        {Vec3d(0, 0, 0), Vec4d(1 + 5e-11, 5e-11, 0, 0), true},
    };
    for (const Case& c : cases) {
        Pose pose;
        pose.position = c.position;
        pose.rotation = c.rotation;
        pose.timestamp = 12.0;  // not looked at
        EXPECT_EQ(pose.is_identity(), c.identity) << c.position << " " << c.rotation;
    }
}

TEST(Trajectory, MatrixAndQuaternionRoundTripInEveryBranch)
{
    // Identity-like (trace > 0) and half turns whose largest diagonal entry is m00, m11, m22.
    const Matrix4x4 matrices[] = {
        rigid(30, Vec3d(0, 0, 1), Vec3d(1, 2, 3)),
        rigid(180, Vec3d(1, 0, 0), Vec3d(0, 0, 0)),
        rigid(180, Vec3d(0, 1, 0), Vec3d(-1, 0, 0)),
        rigid(180, Vec3d(0, 0, 1), Vec3d(0, 5, 0)),
        rigid(170, Vec3d(0.6, 0.0, 0.8), Vec3d(4, 4, 4)),
    };
    for (const Matrix4x4& m : matrices) {
        Pose pose;
        // Time and weight are set first to show that from_matrix writes only position and
        // rotation.
        pose.timestamp = 3.5;
        pose.weight = 0.25f;
        pose.from_matrix(m);
        // Matrices are compared rather than quaternions because q and -q give the same matrix, and
        // at a half turn either sign is a valid answer.
        expect_pose_near(pose.to_matrix(), m);
        EXPECT_NEAR(pose.rotation.norm(), 1.0, 1e-12);
        EXPECT_EQ(pose.timestamp, 3.5);
        EXPECT_EQ(pose.weight, 0.25f);
    }

    // 90 degrees about z: w = x... = cos 45, z = sin 45.
    const Vec4d q = quaternion_from_matrix(rigid(90, Vec3d(0, 0, 1), Vec3d(0, 0, 0)));
    EXPECT_NEAR(q[0], std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(q[3], std::sqrt(0.5), 1e-15);

    // A quaternion that is not of unit length scales the block.
    Pose scaled;
    scaled.rotation = Vec4d(2, 0, 0, 0);
    // The first diagonal entry is w^2 + x^2 - y^2 - z^2, here 2 * 2 = 4, with no division by the
    // squared norm. The bottom right entry stays 1.
    EXPECT_EQ(scaled.to_matrix()(0, 0), 4.0);
    EXPECT_EQ(scaled.to_matrix()(3, 3), 1.0);
}

TEST(Trajectory, TransformComposesWithEveryPose)
{
    const Matrix4x4 m = rigid(90, Vec3d(0, 0, 1), Vec3d(10, 0, 0));
    Trajectory trajectory;
    Pose a;
    a.position = Vec3d(1, 0, 0);
    a.timestamp = 4.0;
    a.weight = 0.5f;
    Pose b;
    b.from_matrix(rigid(45, Vec3d(1, 0, 0), Vec3d(0, 2, 0)));
    trajectory.add_pose(a);
    trajectory.add_pose(b);

    trajectory.transform(m);
    // A quarter turn takes (1, 0, 0) to (0, 1, 0); the shift by 10 along x then gives (10, 1, 0).
    EXPECT_NEAR(trajectory[0].position[0], 10.0, 1e-12);
    EXPECT_NEAR(trajectory[0].position[1], 1.0, 1e-12);
    EXPECT_EQ(trajectory[0].timestamp, 4.0);
    EXPECT_EQ(trajectory[0].weight, 0.5f);
    // The matrix acts from the left, as m * pose. The reverse order would move within the pose's
    // own frame and put this one at (11, 0, 0).
    expect_pose_near(trajectory[0].to_matrix(), product(m, a.to_matrix()));
    expect_pose_near(trajectory[1].to_matrix(), product(m, b.to_matrix()));

    // A projective bottom row divides the positions (a true division: 5 / 3 and 5 * (1 / 3)
    // differ in the last bit); w = 0 leaves them undivided.
    struct Case {
        double w;
        Vec3d position;
        Vec3d expected;
    };
    const Case cases[] = {
        {2.0, Vec3d(2, 4, 6), Vec3d(1, 2, 3)},
        {3.0, Vec3d(5, 10, 3.3), Vec3d(5.0 / 3.0, 10.0 / 3.0, 3.3 / 3.0)},
        {7.0, Vec3d(5, 10, 3.3), Vec3d(5.0 / 7.0, 10.0 / 7.0, 3.3 / 7.0)},
        {0.0, Vec3d(2, 4, 6), Vec3d(2, 4, 6)},
    };
    for (const Case& c : cases) {
        Trajectory projective;
        Pose p;
        p.position = c.position;
        projective.add_pose(p);
        // Only the bottom right entry differs from the identity, so the homogeneous w of the
        // position is c.w itself.
        projective.transform(from_rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, c.w}));
        EXPECT_EQ(projective[0].position, c.expected) << c.w;
    }
}

TEST(Trajectory, Version0FileLoadsAndSavesAsVersion1)
{
    QTemporaryDir dir;
    std::vector<uint8_t> bytes = header(0, 1);
    put_record(bytes, {1, 2, 3, 0.5, 0.5, 0.5, 0.5, 7.25}, false);
    const QString v0 = dir.filePath("v0.traj");
    {
        // The enclosing block closes the file before load opens it; bytes still buffered in QFile
        // could otherwise be missing.
        QFile file(v0);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }

    Trajectory trajectory;
    ASSERT_TRUE(trajectory.load(v0));
    ASSERT_EQ(trajectory.size(), 1u);
    EXPECT_EQ(trajectory[0].position, Vec3d(1, 2, 3));
    EXPECT_EQ(trajectory[0].rotation, Vec4d(0.5, 0.5, 0.5, 0.5));
    EXPECT_EQ(trajectory[0].timestamp, 7.25);
    // Version 0 records carry no weight, so the default of 1 must remain.
    EXPECT_EQ(trajectory[0].weight, 1.0f);

    // A weight other than the default shows that version 1 really stores it.
    trajectory[0].weight = 0.75f;
    Pose second;
    second.timestamp = 8.0;
    trajectory.add_pose(second);
    const QString v1 = dir.filePath("v1.traj");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(trajectory.save(v1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wrote trajectory data with 2 poses\n");

    QFile file(v1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // 12 header bytes and two records of 68 make 148.
    ASSERT_EQ(written.size(), 12 + 2 * 68);
    // These are the low bytes of version and count, at offsets 0 and 4, since the values are
    // stored little-endian.
    EXPECT_EQ(written[0], 1);
    EXPECT_EQ(written[4], 2);

    Trajectory back;
    ASSERT_TRUE(back.load(v1));
    ASSERT_EQ(back.size(), 2u);
    // The numbers are stored bit for bit, so the round trip is compared exactly, without a
    // tolerance.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].position, trajectory[i].position);
        EXPECT_EQ(back[i].rotation, trajectory[i].rotation);
        EXPECT_EQ(back[i].timestamp, trajectory[i].timestamp);
        EXPECT_EQ(back[i].weight, trajectory[i].weight);
    }
}

TEST(Trajectory, BrokenImagesLeaveTheTrajectoryEmpty)
{
    // The header promises three records but only two follow. The empty initialiser gives eight
    // zeros, which will do because reading fails on length, not on content.
    std::vector<uint8_t> two_of_three = header(1, 3);
    put_record(two_of_three, {}, true);
    put_record(two_of_three, {}, true);
    std::vector<uint8_t> v0_short = header(0, 2);
    put_record(v0_short, {}, false);
    // 63 bytes are one short of a second 64-byte record.
    v0_short.resize(v0_short.size() + 63);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // The messages show the order of the checks: an unsupported version is reported although its
    // records are absent too, and eleven zero bytes hold a valid version 0 but lack the last byte
    // of the count. The huge count is 2^58; times 68 bytes it passes 2^64 and would wrap to 2^60,
    // so the plain 64-bit product is not the size needed.
    const Case cases[] = {
        {"version 2", header(2, 1), "Unsupported file format: 2\n"},
        {"version 0xffffffff", header(0xffffffffu, 1), "Unsupported file format: 4294967295\n"},
        {"no bytes", {}, "Error reading number of poses or no poses present\n"},
        {"11 bytes", std::vector<uint8_t>(11, 0), "Error reading number of poses or no poses present\n"},
        {"count 0", header(1, 0), "Error reading number of poses or no poses present\n"},
        {"records cut short", two_of_three, "Error reading trajectory data\n"},
        {"version 0 records cut short", v0_short, "Error reading trajectory data\n"},
        {"huge count", header(1, 0x0400000000000000ull), "Error reading trajectory data\n"},
    };
    for (const Case& c : cases) {
        Trajectory trajectory;
        // Three poses beforehand, so that empty() proves a failed parse discards the old content.
        trajectory.resize(3);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(trajectory.parse(c.bytes)) << c.name;
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), c.message) << c.name;
        EXPECT_TRUE(trajectory.empty()) << c.name;
    }
}

TEST(Trajectory, BytesAfterTheRecordsAreIgnored)
{
    std::vector<uint8_t> bytes = header(1, 1);
    put_record(bytes, {0, 0, 0, 1, 0, 0, 0, 2.0}, true, 0.5f);
    // 67 bytes are one short of another version 1 record; the count in the header decides how much
    // is read, not the length of the image.
    bytes.insert(bytes.end(), 67, 0xAB);
    Trajectory trajectory;
    ASSERT_TRUE(trajectory.parse(bytes));
    ASSERT_EQ(trajectory.size(), 1u);
    EXPECT_EQ(trajectory[0].weight, 0.5f);

    std::vector<uint8_t> again;
    trajectory.serialize(again);
    // Serialising gives back the 80 bytes of header and record, without the tail.
    EXPECT_EQ(again, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12 + 68));
}

TEST(Trajectory, LoadAndSaveFailures)
{
    QTemporaryDir dir;
    Trajectory trajectory;
    trajectory.resize(1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(trajectory.load(dir.filePath("missing.traj")));
    // A missing file logs nothing and yet clears the poses, whereas the failed save below names
    // the path.
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");
    EXPECT_TRUE(trajectory.empty());

    trajectory.resize(1);
    const QString bad = dir.filePath("no/such/folder/t.traj");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(trajectory.save(bad));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Cannot open file: " + bad.toStdString() + "\n");
}

TEST(Trajectory, LocateAndNearestPose)
{
    const Trajectory trajectory = timed({0.0, 1.0, 2.0});
    struct Case {
        double t;
        std::size_t nearest;
    };
    // The tie at 0.5 goes to the earlier pose, and 0.51 already goes to the later one. Times
    // outside the range take the first or last pose.
    const Case cases[] = {{0.5, 0}, {0.51, 1}, {-5, 0}, {7, 2}, {1.0, 1}, {1.6, 2}, {2.0, 2}};
    for (const Case& c : cases) {
        Pose pose;
        pose.timestamp = 99.0;
        std::size_t index = 42;
        ASSERT_TRUE(trajectory.nearest_pose(c.t, pose, index)) << c.t;
        EXPECT_EQ(index, c.nearest) << c.t;
        EXPECT_EQ(pose.position, trajectory[c.nearest].position) << c.t;
        EXPECT_EQ(pose.timestamp, 99.0) << c.t;  // only position and rotation are copied
    }

    std::size_t index = 0;
    double fraction = -1;
    ASSERT_TRUE(trajectory.locate(1.25, index, fraction));
    EXPECT_EQ(index, 1u);
    // (1.25 - 1) / (2 - 1) = 0.25 is exact in binary, hence the plain equality.
    EXPECT_EQ(fraction, 0.25);
    ASSERT_TRUE(trajectory.locate(7, index, fraction));
    // Past the end the answer is the last index with fraction 0, so a caller that interpolates
    // must not read index + 1 here.
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(fraction, 0.0);

    const Trajectory empty;
    Pose pose;
    EXPECT_FALSE(empty.locate(1.0, index, fraction));
    EXPECT_FALSE(empty.nearest_pose(1.0, pose, index));
    // NaN compares false with every time, so it has to be refused rather than fall into one of the
    // ranges.
    EXPECT_FALSE(trajectory.nearest_pose(std::nan(""), pose, index));

    // A single pose answers every time.
    ASSERT_TRUE(timed({5.0}).nearest_pose(1e9, pose, index));
    EXPECT_EQ(index, 0u);
}

TEST(Trajectory, SubsampleByDistance)
{
    auto along_x = [](const std::vector<double>& xs) {
        Trajectory trajectory;
        for (double x : xs) {
            Pose pose;
            pose.position = Vec3d(x, 0, 0);
            trajectory.add_pose(pose);
        }
        return trajectory;
    };
    struct Case {
        std::vector<double> xs;
        double distance;
        std::vector<std::size_t> expected;
    };
    // A pose is kept once it lies more than the distance from the last kept one. In the first case
    // 1 is too near to 0, 2 is kept, and 3 is only 1 further on; as that exceeds half of 1.5, the
    // final pose is added to close the list.
    const Case cases[] = {
        {{0, 1, 2, 3}, 1.5, {0, 2, 3}},
        {{}, 1.0, {}},
        {{4}, 1.0, {0}},
        {{0, 1, 2, 3}, 1.0, {0, 2, 3}},      // exactly d is not more than d
        {{0, 1.5, 2.1}, 1.0, {0, 1, 2}},     // tail longer than d / 2 ends the list
        {{0, 0.2, 0.4}, 1.0, {0}},           // tail not longer than d / 2
        {{0, 0.25, 0.5}, 1.0, {0}},          // tail of exactly d / 2 is dropped as well
    };
    for (const Case& c : cases) {
        // The stale 77 must vanish: the output is replaced, not appended to, even for an empty
        // trajectory.
        std::vector<std::size_t> indices{77};
        along_x(c.xs).subsample_by_distance(c.distance, indices);
        EXPECT_EQ(indices, c.expected) << c.xs.size() << " poses, distance " << c.distance;
    }
}

TEST(Trajectory, AppendKeepsOrder)
{
    Trajectory a = timed({0, 1});
    const Trajectory b = timed({2, 3, 4});
    a.append(b);
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[2].timestamp, 2.0);
    // Appending a trajectory to itself reads from the storage that is growing, so the source range
    // has to be settled before the growth. Five poses become ten, and index 9 repeats index 4.
    a.append(a);
    ASSERT_EQ(a.size(), 10u);
    EXPECT_EQ(a[9].timestamp, 4.0);
}
