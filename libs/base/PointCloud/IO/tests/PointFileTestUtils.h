/*
 * Builds repeatable test clouds, compares what a save and a load gave back, and edits point files
 * as raw bytes. A round-trip test fills a cloud with make_cloud(), optionally adds a trajectory
 * and a partition, and passes both clouds to the expect_same functions. A test of damaged input
 * builds bytes with LeBytes or reads a saved file, locates a block through parse_table(), changes
 * it with poke() and hands the result to refused_load_error(). The comparisons report through
 * gtest, and a failed ASSERT leaves just the helper it stands in, so the calling test runs on.
 */
#pragma once
// Helpers shared by the point-file tests: test clouds, cloud comparison, byte builders and
// file access.

#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/IO/PropertyTypeDispatch.h"
#include "PointCloud/PointData.h"
#include "PointCloud/SpacePartition.h"
#include "PointCloud/SpacePartitioner.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace pftest {

using namespace Xol;

// A cloud of n points with the standard arrays Points, Normals, RGB8, Intensities8 and
// FilterBits, plus a double and a 64-bit array, and two cloud properties.
inline PointData make_cloud(std::size_t n, unsigned seed = 1)
{
    // The arrays are added before resize(), so that one call gives all of them n elements for the
    // loop below to index.
    PointData c;
    c.request_points();
    c.request_normals();
    c.request_colors();
    c.add_intensities8();
    int h = -1;
    c.add_property<unsigned char>(h, "FilterBits");
    c.add_property<double>(h, "TimeStamps");
    c.add_property<std::int64_t>(h, "Indices64");
    c.resize(n);
    // Equal n and seed give an equal cloud within one build. The standard does not fix the output
    // of the distributions, so the values must not be hard-coded in a test.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(0.0f, 6.0f);
    std::uniform_int_distribution<int> byte(0, 255);
    // Point 4 gets FilterBits 1 (4 % 3), time stamp 1.0 and index -4000012. From point 2148 on,
    // the index no longer fits in 32 bits.
    for (std::size_t i = 0; i < n; ++i)
    {
        (*c.points())[i] = Vec3f(pos(rng), pos(rng), pos(rng));
        // The z part of 1 keeps the vector from having zero length before it is normalized.
        Vec3f normal(pos(rng) - 3.0f, pos(rng) - 3.0f, 1.0f);
        (*c.normals())[i] = normal.normalize();
        (*c.rgb8())[i] = Vec3uc(byte(rng), byte(rng), byte(rng));
        (*c.intensities8())[i] = static_cast<unsigned char>(byte(rng));
        (*c.filter_bits())[i] = static_cast<unsigned char>(i % 3);
        (*c.time_stamps())[i] = 0.25 * double(i);
        (*c.indices64())[i] = -std::int64_t(i) * 1000003;
    }
    c.cloud_properties().set_name("scan 7");
    // The value needs more than 32 bits, so a narrower store would change it.
    c.cloud_properties().set_int("numRows", 1234567890123ll);
    return c;
}

inline void set_trajectory(PointData& c)
{
    // Replaces the whole trajectory of the cloud. The values are exact in binary and the rotation
    // has unit length (4 * 0.25 = 1), so they can be compared with ==. Pose 2 has position (2, 4,
    // -1) and time stamp 12.
    Trajectory t;
    for (int i = 0; i < 3; ++i)
    {
        Pose p;
        p.position = Vec3d(i, 2.0 * i, -1.0);
        p.rotation = Vec4d(0.5, 0.5, 0.5, 0.5);
        p.timestamp = 10.0 + i;
        p.weight = 0.5f;
        t.add_pose(p);
    }
    c.trajectory() = t;
}

// The result of the build is passed on, so the caller has to check it. Points from make_cloud()
// lie within 6 units per axis, which is three cell widths at the default size.
inline bool partition(PointData& c, int levels = 2, float cell_size = 2.0f)
{
    SpacePartitionParams params;
    params.levels = levels;
    params.cell_size = cell_size;
    params.base_voxel_size = 0.5f;
    return c.build_space_partition(params);
}

// Every property of `a` exists in `b` with the same name, element type and data.
inline void expect_same_properties(const PointData& a, const PointData& b)
{
    ASSERT_EQ(a.size(), b.size());
    std::size_t count_a = 0;
    std::size_t count_b = 0;
    // A null entry is an empty slot left by a removed property. Such slots are not counted, so
    // clouds with different gaps can still be equal.
    for (const auto* p : b.properties().entries)
        count_b += p != nullptr;
    for (const auto* p : a.properties().entries)
    {
        if (!p)
            continue;
        ++count_a;
        int code = -1;
        ASSERT_TRUE(p->type_code(code));
        // The run-time type code is turned into a compile-time T here. An ASSERT inside the lambda
        // leaves just the lambda, so the remaining properties are still compared. The result is
        // false for a code without a stored type.
        const bool known = detail::with_stored_type(code, [&](auto tag) {
            using T = typename decltype(tag)::type;
            int ha = -1, hb = -1;
            ASSERT_TRUE(a.find_property<T>(ha, p->name())) << p->name();
            ASSERT_TRUE(b.find_property<T>(hb, p->name())) << "missing " << p->name();
            const auto& va = a.property<T>(ha);
            const auto& vb = b.property<T>(hb);
            ASSERT_EQ(va.size(), vb.size()) << p->name();
            // The comparison is bitwise: equal NaN patterns match, while 0.0 and -0.0 differ.
            // Empty arrays are accepted first because their data() may be null, which memcmp does
            // not allow.
            EXPECT_TRUE(va.empty() || std::memcmp(va.data(), vb.data(), va.size() * sizeof(T)) == 0) << p->name();
        });
        EXPECT_TRUE(known) << p->name();
    }
    // The loop finds what b lacks; the equal counts rule out extra properties in b.
    EXPECT_EQ(count_a, count_b);
}

inline void expect_same_trajectory(const Trajectory& a, const Trajectory& b)
{
    // The sizes must agree before b is indexed with positions of a.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].rotation, b[i].rotation);
        EXPECT_EQ(a[i].timestamp, b[i].timestamp);
        EXPECT_EQ(a[i].weight, b[i].weight);
    }
}

inline void expect_same_partition(const SpacePartition& a, const SpacePartition& b)
{
    EXPECT_EQ(a.origin, b.origin);
    EXPECT_EQ(a.nx, b.nx);
    EXPECT_EQ(a.ny, b.ny);
    EXPECT_EQ(a.nz, b.nz);
    EXPECT_EQ(a.cell_size, b.cell_size);
    EXPECT_EQ(a.levels, b.levels);
    EXPECT_EQ(a.base_voxel_size, b.base_voxel_size);
    ASSERT_EQ(a.cells.size(), b.cells.size());
    // Cells and their ranges are matched by position, so the same cells in another order count as
    // a difference.
    for (std::size_t i = 0; i < a.cells.size(); ++i)
    {
        EXPECT_EQ(a.cells[i]->grid_index, b.cells[i]->grid_index);
        ASSERT_EQ(a.cells[i]->ranges.size(), b.cells[i]->ranges.size());
        for (std::size_t j = 0; j < a.cells[i]->ranges.size(); ++j)
        {
            EXPECT_EQ(a.cells[i]->ranges[j].first, b.cells[i]->ranges[j].first);
            EXPECT_EQ(a.cells[i]->ranges[j].last, b.cells[i]->ranges[j].last);
            EXPECT_EQ(a.cells[i]->ranges[j].mask, b.cells[i]->ranges[j].mask);
        }
        EXPECT_EQ(a.cells[i]->level_lists, b.cells[i]->level_lists);
    }
    EXPECT_EQ(a.grid, b.grid);
}

// Little-endian byte builder.
struct LeBytes
{
    std::vector<std::uint8_t> data;

    // Appends the bytes of the value as they lie in memory, so the type of the argument sets the
    // width. u32(1) appends 01 00 00 00 and u64(1) appends eight bytes.
    template <typename T>
    LeBytes& put(T value)
    {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
        data.insert(data.end(), p, p + sizeof(T));
        return *this;
    }
    LeBytes& u32(std::uint32_t v) { return put(v); }
    LeBytes& u64(std::uint64_t v) { return put(v); }
    LeBytes& raw(std::initializer_list<std::uint8_t> bytes)
    {
        data.insert(data.end(), bytes);
        return *this;
    }
    LeBytes& raw(const std::vector<std::uint8_t>& bytes)
    {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Appends the characters alone, with neither a length nor a terminating zero.
    LeBytes& text(const std::string& s)
    {
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    std::size_t size() const { return data.size(); }
};

// Overwrites bytes in place and never grows the buffer. T is deduced from the value, so the caller
// must pass exactly the width of the field.
template <typename T>
void poke(std::vector<std::uint8_t>& bytes, std::size_t offset, T value)
{
    ASSERT_LE(offset + sizeof(T), bytes.size());
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// The caller must keep offset + sizeof(T) within the buffer. The copy goes through memcpy because
// fields may be unaligned, such as the 64-bit offset 4 bytes into a table entry.
template <typename T>
T peek(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// A file that cannot be opened gives an empty vector.
inline std::vector<std::uint8_t> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // The stream is closed when the function returns, so the file can be loaded right after the
    // call.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Writes the bytes to `path`, expects loading that file to fail and returns what the load
// printed on standard error.
inline std::string refused_load_error(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    write_file(path, bytes);
    PointData cloud;
    testing::internal::CaptureStderr();
    // EXPECT rather than ASSERT lets the function go on to end the capture; gtest allows one
    // stderr capture at a time.
    EXPECT_FALSE(PointDataIO::load_point_data(cloud, path)) << path;
    return ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
}

// A fresh folder per test below the test temporary folder.
class TempFolder
{
public:
    TempFolder()
    {
        // There is a current test just while one runs, so the object must be created inside a
        // test. Two objects in one test share a path, and the second empties the folder of the
        // first.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::path(testing::TempDir()) / "pointfile" /
                 (std::string(info->test_suite_name()) + "_" + info->name());
        // Removes what an earlier, aborted run may have left behind.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    // Forms the path without creating the file.
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// One entry of a stored block table: where it lies in the file and what it says.
struct TableEntry
{
    // Index of the entry's first byte, the base for poke(): type at +0, offset at +4, size at +12
    // and, for type 4, cell at +20 and range at +28.
    std::size_t position = 0;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    // cell and range are read for type 4 entries and stay 0 for others.
    std::uint64_t cell = 0;
    std::uint32_t range = 0;
};

inline std::vector<TableEntry> parse_table(const std::vector<std::uint8_t>& bytes)
{
    std::vector<TableEntry> entries;
    // The entry count is a 64-bit value at byte 16, and the entries follow from byte 24.
    const std::uint64_t n = peek<std::uint64_t>(bytes, 16);
    std::size_t p = 24;
    for (std::uint64_t i = 0; i < n; ++i)
    {
        TableEntry e;
        e.position = p;
        e.type = peek<std::uint32_t>(bytes, p);
        e.offset = peek<std::uint64_t>(bytes, p + 4);
        e.size = peek<std::uint64_t>(bytes, p + 12);
        p += 20;
        // Entries have no fixed size: 20 bytes, or 32 for type 4. After a type 4 entry at 24 the
        // next one starts at 56, after another type at 44.
        if (e.type == 4)
        {
            e.cell = peek<std::uint64_t>(bytes, p);
            e.range = peek<std::uint32_t>(bytes, p + 8);
            p += 12;
        }
        entries.push_back(e);
    }
    return entries;
}

// Gives the first entry of the type, or null if there is none. The pointer refers into the vector,
// which must outlive it and stay unchanged.
inline const TableEntry* entry_of(const std::vector<TableEntry>& entries, std::uint32_t type)
{
    for (const auto& e : entries)
        if (e.type == type)
            return &e;
    return nullptr;
}

}  // namespace pftest
