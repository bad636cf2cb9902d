// The older SplatData (".bin") and range-data (".rbin") files, made by the test-only writer.

#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/IO/SpacePartitionIO.h"
#include "Utils/Logger.h"

#include "LegacyFileWriter.h"
#include "Utils/tests/StreamCapture.h"

#include <QString>

#include <fstream>

namespace {

using namespace Xol;
using namespace pftest;

// Copies the elements exactly as they lie in memory, so T must be a plain type without pointers,
// and the bytes follow the machine's own byte order. An empty vector gives an empty result.
template <typename T>
std::vector<std::uint8_t> as_bytes(const std::vector<T>& values)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(values.data());
    return std::vector<std::uint8_t>(p, p + values.size() * sizeof(T));
}

// The same three-point cloud serves as input to the writer and as the expected result. Each array
// has exactly three elements, which must match the point count of 3 that the tests pass to the
// writer separately.
struct SplatArrays
{
    std::vector<Vec3f> points = {Vec3f(1, 2, 3), Vec3f(4, 5, 6), Vec3f(7, 8, 9)};
    std::vector<Vec3f> normals = {Vec3f(0, 0, 1), Vec3f(0, 1, 0), Vec3f(1, 0, 0)};
    std::vector<float> radii = {0.1f, 0.2f, 0.3f};
    // Bytes from the lowest: 64, 128, 255, 0 -> red 255, green 128, blue 64.
    std::vector<unsigned int> colors = {0x00FF8040u, 0x00000000u, 0x00123456u};
    std::vector<int> indices = {7, 8, 9};
    std::vector<Vec3f> cliplines = {Vec3f(1, 1, 1), Vec3f(2, 2, 2), Vec3f(3, 3, 3)};

    // Types 1 and 2 store neither names nor codes, so an array is known only by its place. The
    // optional ones therefore add up: clip lines can't be present without the indices before them.
    // With optional = 2 the result has six arrays.
    std::vector<std::vector<std::uint8_t>> fixed(int optional) const
    {
        std::vector<std::vector<std::uint8_t>> a = {as_bytes(points), as_bytes(normals), as_bytes(radii),
                                                    as_bytes(colors)};
        if (optional >= 1)
            a.push_back(as_bytes(indices));
        if (optional >= 2)
            a.push_back(as_bytes(cliplines));
        return a;
    }
};

// Gives the names in sorted order, so that a comparison doesn't depend on the order in which the
// loader adds properties. Null entries are skipped.
std::vector<std::string> property_names(const PointData& c)
{
    std::vector<std::string> names;
    for (const auto* p : c.properties().entries)
        if (p)
            names.push_back(p->name());
    std::sort(names.begin(), names.end());
    return names;
}

// --- SplatData types 1 and 2 ---------------------------------------------------------------------

struct FixedCase
{
    std::uint32_t type;
    int optional;  // 0: ends after the colours, 1: after the indices, 2: with clip lines
};

class SplatDataFixed : public testing::TestWithParam<FixedCase>
{
};

// Loads a file that holds four, five or six arrays and expects exactly the matching properties, so
// an absent optional array must not show up as an empty property.
TEST_P(SplatDataFixed, ReadsTheArraysPresent)
{
    const FixedCase tc = GetParam();
    TempFolder folder;
    const SplatArrays arrays;
    const std::string path = folder.file("cloud.bin");
    write_file(path, splat_data_fixed(tc.type, 3, arrays.fixed(tc.optional)));

    PointData cloud;
    ASSERT_TRUE(PointDataIO::load_point_data(cloud, path));
    ASSERT_EQ(cloud.size(), 3u);
    // The file holds no names, so these are the ones the loader assigns. The packed colours are
    // expected as "RGB8" with three bytes per point, not as 32-bit values.
    std::vector<std::string> expected = {"Normals", "Points", "RGB8", "Radii"};
    if (tc.optional >= 1)
        expected.push_back("Indices32");
    if (tc.optional >= 2)
        expected.push_back("Cliplines");
    // Sorted like the result of property_names(). Upper case comes before lower case, so "RGB8"
    // stands before "Radii".
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(property_names(cloud), expected);
    EXPECT_EQ(*cloud.points(), arrays.points);
    EXPECT_EQ(*cloud.normals(), arrays.normals);
    int h = -1;
    // Sets h to the handle of the property with this name and element type. The assertion ends the
    // test on failure, so the lookup below never runs with -1.
    ASSERT_TRUE(cloud.find_property<float>(h, "Radii"));
    EXPECT_EQ(cloud.property<float>(h), arrays.radii);
    ASSERT_NE(cloud.rgb8(), nullptr);
    EXPECT_EQ((*cloud.rgb8())[0], Vec3uc(255, 128, 64));
    EXPECT_EQ((*cloud.rgb8())[1], Vec3uc(0, 0, 0));
    // 0x00123456 read from the top byte down: the unused 0x00, then red 0x12, green 0x34 and blue
    // 0x56.
    EXPECT_EQ((*cloud.rgb8())[2], Vec3uc(0x12, 0x34, 0x56));
    if (tc.optional >= 1)
        EXPECT_EQ(*cloud.indices32(), arrays.indices);
    if (tc.optional >= 2)
        EXPECT_EQ(*cloud.cliplines(), arrays.cliplines);
    // The temporary folder holds no side files, so the cloud must come back with the identity pose
    // and without a partition.
    EXPECT_TRUE(cloud.has_only_identity_pose());
    EXPECT_FALSE(cloud.has_space_partition());
}

// Type 1 runs with each of the three array sets, type 2 with the shortest and the longest.
INSTANTIATE_TEST_SUITE_P(LegacyFile, SplatDataFixed,
                         testing::Values(FixedCase{1, 0}, FixedCase{1, 1}, FixedCase{1, 2}, FixedCase{2, 0},
                                         FixedCase{2, 2}),
                         [](const testing::TestParamInfo<FixedCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and each must be unique. FixedCase{1, 2} gives
                             // "type1_optional2".
                             return "type" + std::to_string(info.param.type) + "_optional" +
                                    std::to_string(info.param.optional);
                         });

// --- SplatData types 3 and 4 ---------------------------------------------------------------------

class SplatDataNamed : public testing::TestWithParam<std::uint32_t>
{
};

// Runs the same arrays through both compressed forms. Each number passed to legacy_array must
// belong to the element type of the vector beside it, because the reader has only that code to
// tell how the bytes are to be read.
TEST_P(SplatDataNamed, ReadsNamedArraysAndConvertsThem)
{
    TempFolder folder;
    const std::string path = folder.file("named.bin");
    const SplatArrays a;
    const std::vector<double> times = {1.5, 2.5, 3.5};
    // 1ll << 40 doesn't fit in 32 bits and -1 needs the sign, so a reader that narrows the values
    // or drops the sign fails the comparison below.
    const std::vector<std::int64_t> ids = {-1, 1ll << 40, 5};
    const std::vector<signed char> small = {-3, 0, 3};
    write_file(path, splat_data_named(GetParam(), 3,
                                      {legacy_array("Points", 2, a.points), legacy_array("Indices", 6, a.indices),
                                       legacy_array("Colors", 15, a.colors), legacy_array("TimeStamps", 3, times),
                                       legacy_array("Ids", 27, ids), legacy_array("Small", 12, small)}));
    PointData cloud;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(PointDataIO::load_point_data(cloud, path, PointFileOptions::verbose));
    const std::string out = testing::internal::GetCapturedStdout();
    // "Indices" and "Colors" come back converted as "Indices32" and "RGB8"; the other four keep
    // the names they have in the file.
    EXPECT_EQ(property_names(cloud),
              (std::vector<std::string>{"Ids", "Indices32", "Points", "RGB8", "Small", "TimeStamps"}));
    EXPECT_EQ(*cloud.points(), a.points);
    EXPECT_EQ(*cloud.indices32(), a.indices);
    EXPECT_EQ((*cloud.rgb8())[0], Vec3uc(255, 128, 64));
    EXPECT_EQ(*cloud.time_stamps(), times);
    int h = -1;
    ASSERT_TRUE(cloud.find_property<std::int64_t>(h, "Ids"));
    EXPECT_EQ(cloud.property<std::int64_t>(h), ids);
    ASSERT_TRUE(cloud.find_property<signed char>(h, "Small"));
    EXPECT_EQ(cloud.property<signed char>(h), small);

    // This file is never written, yet the log names its path and still counts one capture origin.
    // The expected text stops before the time's value, which differs from run to run.
    const std::string side = folder.file("named.capOrigins");
    // The capture-origins line has no line end of its own.
    EXPECT_NE(out.find("\tcapture origins: " + side + " ... Loaded SplatData\n\tFile           : " + path +
                       "\n\tFile type      : " + std::to_string(GetParam()) + "\n\tProperties     : 6\n\tPoints         : 3\n"
                       "\tSpace partition:  NA \n\tCaptureOrigins : 1\n\tTime           : "),
              std::string::npos)
        << out;
}

INSTANTIATE_TEST_SUITE_P(LegacyFile, SplatDataNamed, testing::Values(3u, 4u));

// The side files share the base name "scan" with the cloud and are found through it. The same
// PointData is loaded again and again, so each load must also replace what the one before left
// behind.
TEST(LegacyFile, SplatDataSideFiles)
{
    TempFolder folder;
    const std::string path = folder.file("scan.bin");
    // One index per point, with 2 as the highest, so three poses are needed before the indices
    // refer only to existing ones.
    const std::vector<unsigned int> pose_indices = {0, 1, 2, 2};
    const std::vector<Vec3f> points(4, Vec3f(1, 1, 1));
    write_file(path, splat_data_named(3, 4, {legacy_array("Points", 2, points),
                                             legacy_array("PoseIndices", 15, pose_indices)}));

    // One pose: "PoseIndices" goes; several poses: it stays and the poses are taken.
    Trajectory one;
    Pose pose;
    pose.position = Vec3d(1, 2, 3);
    one.add_pose(pose);
    ASSERT_TRUE(one.save(QString::fromStdString(folder.file("scan.capOrigins"))));
    PointData cloud;
    ASSERT_TRUE(PointDataIO::load_point_data(cloud, path));
    // A handle of -1 means that the cloud has no such property, although the file does contain the
    // array.
    EXPECT_EQ(cloud.pose_indices_handle(), -1);
    ASSERT_EQ(cloud.trajectory().size(), 1u);
    EXPECT_EQ(cloud.trajectory()[0].position, Vec3d(1, 2, 3));

    // Starts from the single pose and adds two more, which makes the three that pose_indices
    // refers to. Saving overwrites the earlier side file.
    Trajectory three = one;
    three.add_pose(pose);
    three.add_pose(pose);
    ASSERT_TRUE(three.save(QString::fromStdString(folder.file("scan.capOrigins"))));
    ASSERT_TRUE(PointDataIO::load_point_data(cloud, path));
    ASSERT_GE(cloud.pose_indices_handle(), 0);
    EXPECT_EQ(*cloud.pose_indices(), pose_indices);
    EXPECT_EQ(cloud.trajectory().size(), 3u);

    // A partition is taken only when its level-0 ranges cover exactly the file's points.
    auto write_partition = [&](std::uint64_t end) {
        // Two cells with one range each: 0 to 1 and 1 to end, where the end is exclusive. With end
        // = 4 they hold 1 + 3 = 4 points, as many as the file.
        SpacePartition p;
        p.init(Vec3d(0, 0, 0), 2, 1, 1, 1.0, 1, 0.015);
        p.add_cell(0, 0, 0)->add_range(0, 1, 1);
        p.add_cell(1, 0, 0)->add_range(1, end, 1);
        // The stream is local to the lambda, so it is flushed and closed on return, before the
        // next load opens the file.
        std::ofstream out(folder.file("scan.spt"), std::ios::binary | std::ios::trunc);
        ASSERT_TRUE(SpacePartitionIO::write(p, out));
    };
    write_partition(4);
    ASSERT_TRUE(PointDataIO::load_point_data(cloud, path));
    ASSERT_TRUE(cloud.has_space_partition());
    EXPECT_EQ(cloud.space_partition()->num_cells(), 2);
    // One point too few and one too many. The load still succeeds and only the partition is left
    // out; as the load before had taken one, this also shows that the old partition is dropped.
    for (std::uint64_t end : {3u, 5u})
    {
        write_partition(end);
        ASSERT_TRUE(PointDataIO::load_point_data(cloud, path));
        EXPECT_FALSE(cloud.has_space_partition()) << end;
    }
}

// Only a dot after the last slash starts an extension, so "b.data" stays whole. Of several dots in
// the file name only the last counts, and a name without any gets the new extension appended.
TEST(LegacyFile, SideFilesOfAPathWithADotInAFolderName)
{
    EXPECT_EQ(PointDataIO::side_file_path("/a/b.data/cloud", ".spt"), "/a/b.data/cloud.spt");
    EXPECT_EQ(PointDataIO::side_file_path("/a/b.data/cloud.bin", ".spt"), "/a/b.data/cloud.spt");
    EXPECT_EQ(PointDataIO::side_file_path("cloud.x.bin", ".capOrigins"), "cloud.x.capOrigins");
    EXPECT_EQ(PointDataIO::side_file_path("cloud", ".spt"), "cloud.spt");
}

struct BadSplatCase
{
    const char* name;
    std::vector<std::uint8_t> bytes;
    // Text that must occur somewhere in the error output; an empty string matches any output.
    const char* message;
};

TEST(LegacyFile, DamagedSplatDataFiles)
{
    const SplatArrays a;
    // Takes the bytes by value, so the caller's vector keeps its length. n must not exceed the
    // size, or the unsigned subtraction wraps around.
    auto truncated = [](std::vector<std::uint8_t> b, std::size_t n) {
        b.resize(b.size() - n);
        return b;
    };
    std::vector<std::uint8_t> huge_count = splat_data_fixed(2, 3, a.fixed(0));
    // Offset 4 is the point count, right after the type. The arrays stay as they were, so the file
    // is far too small for the count it states.
    poke<std::uint32_t>(huge_count, 4, 0xFFFFFFFFu);
    std::vector<std::uint8_t> wrong_chunk = splat_data_named(4, 3, {legacy_array("Radii", 0, a.radii)});
    // Skips type, point count, array count and name length (4 each), "Radii" (5), the code (4) and
    // the 8 bytes before the block: offset 33. The length stated there, 12 bytes for three floats,
    // becomes 13.
    wrong_chunk[4 + 4 + 4 + 4 + 5 + 4 + 8] += 1;  // the Snappy block's stated length
    // "header_short" has the whole type but one byte of the point count. "type1_indices_short"
    // ends inside the indices, which must be an error, unlike a file that ends cleanly after the
    // colours. In "name_length_beyond_file" nothing follows the huge name length.
    const std::vector<BadSplatCase> cases = {
        {"header_short", {1, 0, 0, 0, 3}, "open_binary_file() ifs is bad after reading header"},
        {"type1_body_short", truncated(splat_data_fixed(1, 3, a.fixed(0)), 1), "open_binary_file() error reading binary file"},
        {"type2_body_short", truncated(splat_data_fixed(2, 3, a.fixed(0)), 3), "open_binary_file() error reading binary file"},
        {"type1_indices_short", truncated(splat_data_fixed(1, 3, a.fixed(1)), 2), "open_binary_file() error reading binary file"},
        {"count_beyond_file", huge_count, "open_binary_file() error reading binary file"},
        {"unknown_type", splat_data_fixed(7, 3, {}), "open_binary_file() unknown file type: 7"},
        {"unknown_code", splat_data_named(3, 3, {legacy_array("P", 5, std::vector<Vec3d>(3))}),
         "open_binary_file() unknown Property type"},
        {"named_array_short", truncated(splat_data_named(3, 3, {legacy_array("Radii", 0, a.radii)}), 1),
         "read_byte_array(): bad stream"},
        {"chunk_of_wrong_length", wrong_chunk, "This should not happen. Property: 0"},
        {"name_length_beyond_file", LeBytes().u32(3).u32(3).u32(1).u32(0x7FFFFFFF).data,
         "open_binary_file() error reading binary file"},
    };
    TempFolder folder;
    for (const auto& tc : cases)
    {
        const std::string err = refused_load_error(folder.file(std::string(tc.name) + ".bin"), tc.bytes);
        EXPECT_NE(err.find(tc.message), std::string::npos) << tc.name << ": " << err;
    }
    PointData cloud;
    testing::internal::CaptureStderr();
    // Calls the reader directly with a path that was never written. Here the whole message is
    // compared, line end included, not just a part of it.
    EXPECT_FALSE(open_binary_file(cloud, folder.file("missing.bin")));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
              "open_binary_file() unable to open: " + folder.file("missing.bin") + "\n");
}

// --- range data ------------------------------------------------------------------------------------

class RangeData : public testing::TestWithParam<std::uint32_t>
{
};

// Covers names that change on loading ("StatusBits" to "FilterBits", "CartesianCoords" to
// "Points", "SphericalCoords" to "Sphericals", "Intensities" to "Intensities32") next to
// "RowColIndex" and "RGB16", which stay.
TEST_P(RangeData, ReadsRenamesAndConvertsKeys)
{
    TempFolder folder;
    const std::string path = folder.file("scan.rbin");
    const std::vector<unsigned char> status = {1, 0, 1};
    const std::vector<Vec3f> cartesian = {Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 0, 1)};
    const std::vector<Vec3f> spherical = {Vec3f(2, 0, 0), Vec3f(0, 2, 0), Vec3f(0, 0, 2)};
    const std::vector<float> intensities = {0.5f, 0.25f, 1.0f};
    const std::vector<OpenMesh::Vec2ui> row_col = {OpenMesh::Vec2ui(0, 0), OpenMesh::Vec2ui(0, 1), OpenMesh::Vec2ui(1, 0)};
    const std::vector<Vec3us> rgb16 = {Vec3us(1, 2, 3), Vec3us(4, 5, 6), Vec3us(7, 8, 9)};
    // The integers are written as JSON strings, so the loader has to parse "17" before get_int()
    // can return 17.
    const std::string header =
        R"({"GroupedBy": {"type": "int", "value": "0"}, "KyxT_ScanId": {"type": "int", "value": "17"},)"
        R"( "name": {"type": "string", "value": "Scan 1"}})";
    write_file(path, range_data(GetParam(), header, 3,
                                {legacy_array("StatusBits", 21, status), legacy_array("CartesianCoords", 2, cartesian),
                                 legacy_array("SphericalCoords", 2, spherical),
                                 legacy_array("Intensities", 0, intensities), legacy_array("RowColIndex", 16, row_col),
                                 legacy_array("RGB16", 20, rgb16)}));
    PointData cloud;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(PointDataIO::load_point_data(cloud, path, PointFileOptions::verbose));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Loading RangeData\n\tFile           : " + path + "\n\tFile type      : " +
                       std::to_string(GetParam()) + "\n\tProperties     : 6\n\tPoints         : 3\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Property stats\n"), std::string::npos);
    EXPECT_EQ(property_names(cloud), (std::vector<std::string>{"FilterBits", "Intensities32", "Points", "RGB16",
                                                               "RowColIndex", "Sphericals"}));
    EXPECT_EQ(*cloud.filter_bits(), status);
    EXPECT_EQ(*cloud.points(), cartesian);
    EXPECT_EQ(*cloud.sphericals(), spherical);
    EXPECT_EQ(*cloud.intensities32(), intensities);
    EXPECT_EQ(*cloud.row_col_index(), row_col);
    EXPECT_EQ(*cloud.rgb16(), rgb16);
    std::int64_t value = 0;
    // A "GroupedBy" of 0 disappears under both spellings; RangeDataKeysAndNamesThatStay shows that
    // a 2 is kept as "groupedBy".
    EXPECT_FALSE(cloud.cloud_properties().contains("groupedBy"));
    EXPECT_FALSE(cloud.cloud_properties().contains("GroupedBy"));
    EXPECT_FALSE(cloud.cloud_properties().contains("KyxT_ScanId"));
    ASSERT_TRUE(cloud.cloud_properties().get_int("deviceScanId", value));
    EXPECT_EQ(value, 17);
    std::string name;
    EXPECT_TRUE(cloud.cloud_properties().get_string("name", name));
    EXPECT_EQ(name, "Scan 1");
}

INSTANTIATE_TEST_SUITE_P(LegacyFile, RangeData, testing::Values(0u, 1u));

// The counterpart to the renaming test: "Intensities" of unsigned char keeps its name, while the
// float array of that name becomes "Intensities32".
TEST(LegacyFile, RangeDataKeysAndNamesThatStay)
{
    TempFolder folder;
    const std::string path = folder.file("scan.rbin");
    const std::vector<unsigned char> intensities = {1, 2};
    write_file(path, range_data(0,
                                R"({"GroupedBy": {"type": "int", "value": "2"},)"
                                R"( "KyxT_ScanId": {"type": "int", "value": "-1"},)"
                                R"( "deviceScanId": {"type": "int", "value": "5"}})",
                                2, {legacy_array("Intensities", 21, intensities)}));
    PointData cloud;
    ASSERT_TRUE(PointDataIO::load_point_data(cloud, path));
    int h = -1;
    EXPECT_TRUE(cloud.find_property<unsigned char>(h, "Intensities"));
    std::int64_t value = 0;
    ASSERT_TRUE(cloud.cloud_properties().get_int("groupedBy", value));
    EXPECT_EQ(value, 2);
    // With a "KyxT_ScanId" of -1 the key is absent altogether: neither the -1 nor the 5 that the
    // header itself gives for "deviceScanId" remains.
    EXPECT_FALSE(cloud.cloud_properties().contains("deviceScanId"));

    // A header that is no JSON object gives an empty map.
    write_file(path, range_data(1, "[1, 2]", 2, {legacy_array("Intensities", 21, intensities)}));
    // The load succeeds with both points, and the "groupedBy" taken by the previous load must be
    // gone.
    ASSERT_TRUE(PointDataIO::load_point_data(cloud, path));
    EXPECT_FALSE(cloud.cloud_properties().contains("groupedBy"));
    EXPECT_EQ(cloud.size(), 2u);
}

TEST(LegacyFile, DamagedRangeDataFiles)
{
    const std::vector<float> values = {1, 2, 3};
    std::vector<std::uint8_t> header_beyond = range_data(0, "{}", 3, {legacy_array("V", 0, values)});
    // Offset 4 is the header length, which now reaches far beyond the end of the file.
    poke<std::uint32_t>(header_beyond, 4, 0xFFFFFF00u);
    std::vector<std::uint8_t> count_beyond = range_data(0, "{}", 3, {legacy_array("V", 0, values)});
    // Type (4), header length (4) and the two characters of "{}" put the point count at offset 10.
    poke<std::uint32_t>(count_beyond, 10, 0xFFFFFFF0u);
    std::vector<std::uint8_t> wrong_chunk = range_data(1, "{}", 3, {legacy_array("V", 0, values)});
    // Up to the point count as above, then array count and name length (4 each), "V" (1), the code
    // (4) and the 8 bytes before the block: offset 35. The stated length of 12 becomes 13.
    wrong_chunk[4 + 4 + 2 + 4 + 4 + 4 + 1 + 4 + 8] += 1;
    // Code 27 is refused here, although SplatData files may carry it, as "Ids" shows.
    // "array_short" has no message of its own and is judged by the general error line with the
    // path.
    const std::vector<BadSplatCase> cases = {
        {"vec3d_rejected", range_data(0, "{}", 3, {legacy_array("P", 5, std::vector<Vec3d>(3))}), "Unknown Property type."},
        {"int64_rejected", range_data(0, "{}", 3, {legacy_array("P", 27, std::vector<std::int64_t>(3))}),
         "Unknown Property type."},
        {"bad_header", range_data(0, R"({"a": {"type": "bogus", "value": 1}})", 3, {}), "could not open header"},
        {"header_beyond_file", header_beyond, "could not open header"},
        {"count_beyond_file", count_beyond, "points cannot fit the file"},
        {"chunk_of_wrong_length", wrong_chunk, "This should not happen. Property: 0"},
        {"array_short", LeBytes().raw(range_data(0, "{}", 3, {legacy_array("V", 0, values)})).data, ""},
    };
    TempFolder folder;
    // Iterates by copy because the table is const and one case shortens its bytes.
    for (auto tc : cases)
    {
        if (std::string(tc.name) == "array_short")
            tc.bytes.resize(tc.bytes.size() - 2);
        const std::string path = folder.file(std::string(tc.name) + ".rbin");
        const std::string err = refused_load_error(path, tc.bytes);
        EXPECT_NE(err.find(tc.message), std::string::npos) << tc.name << ": " << err;
        EXPECT_NE(err.find("Error reading file: " + path), std::string::npos) << tc.name << ": " << err;
    }

    // A newer file type is logged as an error.
    std::vector<std::string> logged;
    // The callback writes to the local vector through a reference, so it has to be removed before
    // that vector goes away. The checks up to remove_callback() are EXPECT, not ASSERT, so that a
    // failure can't leave the test early.
    const int id = Logging::add_callback([&](const Logging::Message& m) { logged.push_back(m.text); }, 0);
    const std::string path = folder.file("newer.rbin");
    write_file(path, range_data(2, "{}", 3, {}));
    PointData cloud;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PointDataIO::load_point_data(cloud, path));
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    Logging::remove_callback(id);
    // Compares whole messages, so the logged text must match exactly, without a line end.
    EXPECT_NE(std::find(logged.begin(), logged.end(), "Newer file type detected in (type = 2)"), logged.end());
}

}  // namespace
