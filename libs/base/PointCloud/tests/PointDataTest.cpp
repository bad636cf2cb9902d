/*
 * Exercises PointData, a point cloud made of parallel per-point arrays that are looked up by name
 * and element type. Many tests start from make_cloud, where a point's x and its label both equal
 * its original index, so after a removal, copy or reorder the labels tell which points survived
 * and in what order. labels_of and aligned read that state back, while write_and_load_mask passes
 * filter words through a temporary file to obtain a PointFilterMask. A recurring check is on
 * derived state: operations that change the count or the order of points must drop the k-d tree,
 * and refused or no-op calls must leave it in place.
 */
#include "PointCloud/PointData.h"
#include "PointCloud/SplatDataKDTree.h"
#include "PointCloud/PointFilterMask.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace Xol;

namespace {

// A cloud with positions x = 0..n-1 and labels equal to the point index.
PointData make_cloud(size_t n)
{
    PointData c;
    c.request_points();
    int h = -1;
    // add_property returns the new handle through h. It is not needed afterwards, because labels()
    // finds the array by its name and int type.
    c.add_property<int>(h, "Labels");
    c.resize(n);
    for (size_t i = 0; i < n; ++i) {
        (*c.points())[i] = Vec3f(float(i), 0, 0);
        (*c.labels())[i] = int(i);
    }
    return c;
}

// Returns a copy, so a result taken before an operation can be compared with the cloud afterwards.
std::vector<int> labels_of(const PointData& c)
{
    return *c.labels();
}

// Both arrays start out equal to the original index, so an operation that moves one array
// differently from the other breaks the equality. The float comparison is exact, since the small
// whole numbers used here have exact float representations.
bool aligned(const PointData& c)
{
    for (size_t i = 0; i < c.size(); ++i)
        if ((*c.points())[i][0] != float((*c.labels())[i]))
            return false;
    return true;
}

// Builds the binary layout that PointFilterMask::load accepts: a 4-byte zero header, an 8-byte
// word count, then 2 bytes per word, all in native byte order. Five words therefore give 4 + 8 +
// 10 = 22 bytes. The word count is also part of the file name, and the file is removed once it has
// been loaded.
PointFilterMask write_and_load_mask(const std::vector<std::uint16_t>& words)
{
    const std::string path =
        (std::filesystem::path(testing::TempDir()) / ("mask_" + std::to_string(words.size()) + ".pcfm")).string();
    {
        // The stream lives in its own scope so that its destructor flushes and closes the file
        // before load opens it. Without that, load could see a truncated file.
        std::ofstream out(path, std::ios::binary);
        const std::uint32_t header = 0;
        const std::uint64_t n = words.size();
        out.write(reinterpret_cast<const char*>(&header), 4);
        out.write(reinterpret_cast<const char*>(&n), 8);
        out.write(reinterpret_cast<const char*>(words.data()), std::streamsize(2 * words.size()));
    }
    PointFilterMask mask;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
    // be used in a function that returns one.
    EXPECT_TRUE(mask.load(path));
    std::remove(path.c_str());
    return mask;
}

}  // namespace

TEST(PointDataTest, NewCloudIsEmpty)
{
    PointData c;
    EXPECT_EQ(c.size(), 0u);
    // Handle -1 means the property is absent, and a new cloud has none of the standard ones.
    for (int k = 0; k < PointData::NumStandardProperties; ++k)
        EXPECT_EQ(c.standard_handle(k), -1) << PointData::standard_property_name(k);
    EXPECT_TRUE(c.has_only_identity_pose());
    EXPECT_FALSE(c.has_kdtree());
    EXPECT_FALSE(c.has_space_partition());
    EXPECT_FALSE(c.has_colors());
    EXPECT_EQ(c.kdtree(), nullptr);
    EXPECT_EQ(c.space_partition(), nullptr);
}

TEST(PointDataTest, ResizeWritesStandardDefaults)
{
    PointData c;
    int h = -1;
// The macro list expands to one add_property call per standard property, with its own type and
// name. h is overwritten by each call, since the loop below checks the handles through
// standard_handle instead.
#define ADD(id, name, type, def, acc) c.add_property<type>(h, name);
    XOL_STANDARD_POINT_PROPERTIES(ADD)
#undef ADD
    for (int k = 0; k < PointData::NumStandardProperties; ++k)
        ASSERT_GE(c.standard_handle(k), 0) << PointData::standard_property_name(k);
    // Growing in two steps separates kept elements from new ones: points 0 and 1 get distinct
    // values here, so the second resize must preserve them and write defaults only to points 2 and
    // 3.
    c.resize(2);
    (*c.rgb16())[0] = Vec3us(1, 2, 3);
    (*c.rgb16())[1] = Vec3us(4, 5, 6);
    c.resize(4);
    EXPECT_EQ((*c.rgb16())[0], Vec3us(1, 2, 3));
    EXPECT_EQ((*c.rgb16())[1], Vec3us(4, 5, 6));
    EXPECT_EQ((*c.rgb16())[2], Vec3us(255, 255, 255));
    EXPECT_EQ((*c.rgb16())[3], Vec3us(255, 255, 255));

    // Point 3 exists only since the second resize and was never written by the test, so the values
    // read below are the defaults.
    const size_t i = 3;
    EXPECT_EQ((*c.points())[i], Vec3f(0, 0, 0));
    EXPECT_EQ((*c.normals())[i], Vec3f(0, 0, -1));
    EXPECT_EQ((*c.indices32())[i], -1);
    EXPECT_EQ((*c.indices64())[i], -1);
    EXPECT_EQ((*c.uindices32())[i], 0xFFFFFFFFu);
    EXPECT_EQ((*c.uindices64())[i], ~std::uint64_t(0));
    EXPECT_EQ((*c.color_table_indices())[i], 255);
    EXPECT_EQ((*c.rgb8())[i], Vec3uc(255, 255, 255));
    EXPECT_EQ((*c.rgb32())[i], Vec3f(1, 1, 1));
    EXPECT_EQ((*c.y16uv8())[i], 0u);
    EXPECT_EQ((*c.intensities8())[i], 255);
    EXPECT_EQ((*c.intensities32())[i], 0.0f);
    // The last component is the lowest finite float.
    EXPECT_EQ((*c.cliplines())[i], Vec3f(1, 0, -3.4028235e38f));
    EXPECT_EQ((*c.status_bits())[i], 0);
    EXPECT_EQ((*c.filter_bits())[i], 0);
    EXPECT_EQ((*c.labels())[i], -1);
    EXPECT_EQ((*c.pose_indices())[i], 0xFFFFFFFFu);
    EXPECT_EQ((*c.cloud_indices())[i], 0xFFFF);
    EXPECT_EQ((*c.time_stamps())[i], 0.0);
    EXPECT_EQ((*c.row_col_index())[i], OpenMesh::Vec2ui(0, 0));
    EXPECT_EQ((*c.mixed_pixel_probability_bits())[i], 0);
    EXPECT_EQ((*c.sphericals())[i], Vec3f(0, 0, 0));
    EXPECT_EQ((*c.spherical_compressed_angles())[i], 0u);
    EXPECT_EQ((*c.spherical_distances())[i], 0.0f);
    EXPECT_EQ((*c.points_d())[i], Vec3d(0, 0, 0));
    EXPECT_TRUE(c.has_colors());
    EXPECT_TRUE(c.has_hdr_colors());
    EXPECT_TRUE(c.has_intensities());
    EXPECT_TRUE(c.has_sphericals());
}

TEST(PointDataTest, ResizeForOverwriteFillsOnlyTheOtherArrays)
{
    PointData cloud;
    cloud.request_points();
    cloud.request_colors();
    cloud.resize(2);
    (*cloud.points())[1] = Vec3f(1, 2, 3);
    // The list names arrays whose new elements the caller intends to write itself. Points already
    // exists, while normals and intensities do not and must be created. The colors exist but are
    // not listed, so their new elements still need the default. For new elements of listed arrays
    // only the size is checked, not the content.
    cloud.resize_for_overwrite(5, {PointData::StdPoints, PointData::StdNormals, PointData::StdIntensities32});
    ASSERT_EQ(cloud.size(), 5u);
    // Kept elements stay, arrays not listed get their defaults, listed ones are added and sized.
    EXPECT_EQ((*cloud.points())[1], Vec3f(1, 2, 3));
    ASSERT_EQ(cloud.points()->size(), 5u);
    ASSERT_NE(cloud.rgb8(), nullptr);
    for (const Vec3uc& c : *cloud.rgb8()) EXPECT_EQ(c, Vec3uc(255, 255, 255));
    ASSERT_NE(cloud.normals(), nullptr);
    EXPECT_EQ(cloud.normals()->size(), 5u);
    ASSERT_NE(cloud.intensities32(), nullptr);
    EXPECT_EQ(cloud.intensities32()->size(), 5u);
    // Large arrays too (these take the huge-page advice).
    cloud.resize_for_overwrite(3000000, {PointData::StdPoints});
    EXPECT_EQ(cloud.points()->size(), 3000000u);
    EXPECT_EQ((*cloud.points())[1], Vec3f(1, 2, 3));
    EXPECT_EQ((*cloud.rgb8())[2999999], Vec3uc(255, 255, 255));
    // Normals were listed in the first call but not in this one, so the elements added now do get
    // the default.
    EXPECT_EQ((*cloud.normals())[2999999], Vec3f(0, 0, -1));
}

TEST(PointDataTest, HandlesNeedNameAndExactType)
{
    PointData c;
    int h = -1;
    c.add_property<float>(h, "Intensities32");
    // Starting from a value that is neither -1 nor likely to be the handle shows that
    // find_property writes its output. It does so on failure too, where it resets the handle to
    // -1.
    int found = 7;
    EXPECT_TRUE(c.find_property<float>(found, "Intensities32"));
    EXPECT_EQ(found, h);
    EXPECT_FALSE(c.find_property<unsigned char>(found, "Intensities32"));
    EXPECT_EQ(found, -1);

    // "Normals" with the wrong element type is not the standard property.
    c.add_property<Vec3d>(h, "Normals");
    EXPECT_EQ(c.normals_handle(), -1);
    // A property of another type does not satisfy the request, so a second array named "Normals"
    // is added under its own handle. Name and type together identify a property, and one name can
    // occur twice.
    c.request_normals();
    EXPECT_GE(c.normals_handle(), 0);
    EXPECT_NE(c.normals_handle(), h);

    c.rename_property("Intensities32", "Other");
    EXPECT_EQ(c.intensities32_handle(), -1);

    // Removed slots are reused.
    const int slot = c.normals_handle();
    // Removal frees the slot without shifting the others, so handles held for other properties
    // stay valid. The next add_property takes the freed slot, which means an old handle to a
    // removed property may later refer to a new one.
    c.remove_property(slot);
    EXPECT_EQ(c.normals_handle(), -1);
    c.add_property<Vec3f>(h, "Normals");
    EXPECT_EQ(h, slot);
    EXPECT_EQ(c.normals_handle(), slot);
}

TEST(PointDataTest, ResizeToSameCountKeepsKdTree)
{
    PointData c = make_cloud(50);
    c.build_kdtree();
    ASSERT_TRUE(c.has_kdtree());
    // Resizing to the current count leaves the points as they are, so the tree still describes
    // them. A real change of count, as with 49 below, has to drop it.
    c.resize(50);
    EXPECT_TRUE(c.has_kdtree());
    c.resize(49);
    EXPECT_FALSE(c.has_kdtree());
}

TEST(PointDataTest, RequestNormalsFillsOnlyOnce)
{
    PointData c;
    c.resize(3);
    c.request_normals();
    for (const auto& n : *c.normals())
        EXPECT_EQ(n, Vec3f(0, 0, -1));
    (*c.normals())[1] = Vec3f(1, 0, 0);
    // A second request must find the existing array and leave it alone. Filling it again would
    // overwrite the normal set just above.
    c.request_normals();
    EXPECT_EQ((*c.normals())[1], Vec3f(1, 0, 0));

    c.request_cliplines();
    c.add_intensities8();
    c.ensure_pose_indices();
    c.request_colors();
    EXPECT_EQ((*c.cliplines())[2], Vec3f(1, 0, -3.4028235e38f));
    EXPECT_EQ((*c.intensities8())[2], 255);
    EXPECT_EQ((*c.pose_indices())[2], 0xFFFFFFFFu);
    EXPECT_EQ((*c.rgb8())[2], Vec3uc(255, 255, 255));
}

TEST(PointDataTest, RemoveDeletedPointsKeepsOrder)
{
    PointData c = make_cloud(4);
    c.request_status_bits();
    *c.status_bits() = {1, 0, 5, 0};
    c.build_kdtree();
    // The deleted flag is bit value 1, so status 1 and status 5 (4 + 1) both mark a point as
    // deleted. Points 0 and 2 go, and labels 1 and 3 remain in their old order.
    EXPECT_EQ(c.remove_deleted_points(), 2u);
    EXPECT_EQ(c.size(), 2u);
    EXPECT_EQ(labels_of(c), (std::vector<int>{1, 3}));
    EXPECT_TRUE(aligned(c));
    EXPECT_FALSE(c.has_kdtree());

    PointData none = make_cloud(3);
    EXPECT_EQ(none.remove_deleted_points(), 0u);  // no "StatusBits"
}

TEST(PointDataTest, RemovalsOnLargerCloudStayAligned)
{
    PointData c = make_cloud(1000);
    c.request_status_bits();
    c.request_normals();
    for (size_t i = 0; i < 1000; ++i) {
        (*c.status_bits())[i] = (i % 3 == 0) ? 1 : 0;
        (*c.normals())[i] = Vec3f(float(i), 1, 1);
    }
    // The multiples of 3 from 0 to 999 number 334, which leaves 666 points.
    EXPECT_EQ(c.remove_deleted_points(), 334u);
    ASSERT_EQ(c.size(), 666u);
    EXPECT_TRUE(aligned(c));
    for (size_t i = 0; i < c.size(); ++i) {
        ASSERT_NE((*c.labels())[i] % 3, 0);
        ASSERT_EQ((*c.normals())[i][0], float((*c.labels())[i]));
        ASSERT_EQ((*c.status_bits())[i], 0);
        if (i > 0)
            ASSERT_LT((*c.labels())[i - 1], (*c.labels())[i]);
    }
    // Looks at the stored array itself through its handle, so the array must really have shrunk
    // and not just the point count.
    EXPECT_EQ(c.properties().entries[c.labels_handle()]->size(), 666u);
}

TEST(PointDataTest, KeepPointsChecksMaskSize)
{
    PointData c = make_cloud(4);
    c.build_kdtree();
    // A mask whose length differs from the point count is refused as a whole: nothing is removed
    // and the tree survives. The return value 0 therefore does not tell a refusal from a mask that
    // keeps everything.
    EXPECT_EQ(c.keep_points({1, 1, 0}), 0u);
    EXPECT_EQ(c.size(), 4u);
    EXPECT_TRUE(c.has_kdtree());
    EXPECT_EQ(c.keep_points({1, 1, 1, 1}), 0u);
    EXPECT_TRUE(c.has_kdtree());  // nothing removed, nothing dropped
    // Any non-zero byte keeps its point, so 2 counts the same as 1.
    EXPECT_EQ(c.keep_points({0, 2, 0, 1}), 2u);
    EXPECT_EQ(labels_of(c), (std::vector<int>{1, 3}));
    EXPECT_FALSE(c.has_kdtree());
}

// Every array keeps exactly the masked elements in order, whatever the pattern of the mask.
TEST(PointDataTest, KeepPointsPacksEveryArrayForAnyMask)
{
    // A named mask pattern. keep maps an original point index to its mask byte, and name is
    // printed when a check fails.
    struct Case
    {
        const char* name;
        std::function<unsigned char(size_t)> keep;
    };
    // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, give the same mask in every
    // run. The loop uses the top byte of the state, reduced to 0, 1 or 2. The 257 elements are 32
    // groups of eight plus one left over.
    std::uint32_t state = 12345;
    std::vector<unsigned char> random(257);
    for (unsigned char& b : random) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<unsigned char>((state >> 24) % 3);  // 0, 1 or 2: non-zero keeps
    }
    const Case cases[] = {
        {"none", [](size_t) { return static_cast<unsigned char>(0); }},
        {"all but the first", [](size_t i) { return static_cast<unsigned char>(i > 0); }},
        {"only the last", [](size_t i) { return static_cast<unsigned char>(i == 256); }},
        {"every eighth", [](size_t i) { return static_cast<unsigned char>(i % 8 == 3); }},
        {"random", [&random](size_t i) { return random[i]; }},
    };
    for (const Case& c : cases) {
        PointData cloud = make_cloud(257);
        cloud.request_status_bits();
        // Adds an array of one-byte elements beside the wider points and labels. The product is
        // cut to 8 bits, for example 40 * 7 = 280 is stored as 24, and the check further down
        // applies the same cast.
        for (size_t i = 0; i < cloud.size(); ++i)
            (*cloud.status_bits())[i] = static_cast<unsigned char>(i * 7);
        std::vector<unsigned char> mask(cloud.size());
        std::vector<int> expected;
        for (size_t i = 0; i < mask.size(); ++i) {
            mask[i] = c.keep(i);
            if (mask[i])
                expected.push_back(int(i));
        }
        // In the "none" case the mask is all zeros, so 257 points are removed and the cloud ends
        // up empty.
        const size_t removed = cloud.keep_points(mask);
        EXPECT_EQ(removed, expected.size() == mask.size() ? 0u : mask.size() - expected.size()) << c.name;
        ASSERT_EQ(cloud.size(), expected.size()) << c.name;
        EXPECT_EQ(labels_of(cloud), expected) << c.name;
        for (size_t k = 0; k < expected.size(); ++k) {
            ASSERT_EQ((*cloud.points())[k], Vec3f(float(expected[k]), 0, 0)) << c.name;
            ASSERT_EQ((*cloud.status_bits())[k], static_cast<unsigned char>(expected[k] * 7)) << c.name;
        }
    }
}

TEST(PointDataTest, RemoveFilteredByMaskAndBits)
{
    PointData c = make_cloud(5);
    EXPECT_EQ(c.remove_filtered(write_and_load_mask({0, 1})), 0u);  // size mismatch
    EXPECT_EQ(c.size(), 5u);
    // The meaning is the reverse of keep_points: here a non-zero word removes its point. The set
    // bits lie above the low byte, so the full 16-bit word has to be tested. Points 1 and 3 go,
    // leaving labels 0, 2 and 4.
    EXPECT_EQ(c.remove_filtered(write_and_load_mask({0, 0x100, 0, 0x8000, 0})), 2u);
    EXPECT_EQ(labels_of(c), (std::vector<int>{0, 2, 4}));

    EXPECT_EQ(c.remove_filtered_points(PointFilterMasked), 0u);  // no "FilterBits"
    int h = -1;
    c.add_property<unsigned char>(h, "FilterBits");
    // Indices refer to the cloud as it is now, so index 2 is the point labelled 4. Point 0 carries
    // only the Invalid bit and survives, because remove_filtered_points tests just the bits it is
    // given.
    c.set_filter(0, PointFilterInvalid, true);
    c.set_filter(2, PointFilterMasked, true);
    EXPECT_TRUE(c.test_filter(0, PointFilterInvalid));
    EXPECT_EQ(c.remove_filtered_points(PointFilterMasked), 1u);
    EXPECT_EQ(labels_of(c), (std::vector<int>{0, 2}));
    // Two points are left, so index 2 is past the end. test_filter throws there, whereas
    // test_status returns false for a bad index.
    EXPECT_THROW(c.test_filter(2, 1), std::out_of_range);
}

TEST(PointDataTest, StatusAccessorsAreSafeWithoutStatusBits)
{
    PointData c = make_cloud(3);
    EXPECT_FALSE(c.test_status(0, 1));
    c.set_status(0, 1, true);  // no array: nothing happens
    c.set_status_all(1, true);
    c.request_status_bits();
    c.set_status(1, PointStatusSelected, true);
    EXPECT_TRUE(c.test_status(1, PointStatusSelected));
    EXPECT_FALSE(c.test_status(99, PointStatusSelected));
    c.set_status_all(PointStatusDeleted, true);
    // Selected is bit value 4 and deleted is 1. set_status_all changes only the given bit, so the
    // middle point goes from 4 to 5 here and back to 4 when the deleted bit is cleared below.
    EXPECT_EQ(*c.status_bits(), (std::vector<unsigned char>{1, 5, 1}));
    c.set_status_all(PointStatusDeleted, false);
    EXPECT_EQ(*c.status_bits(), (std::vector<unsigned char>{0, 4, 0}));
}

TEST(PointDataTest, PackedSphericalAngles)
{
    float az = 0, el = 0;
    // The azimuth occupies the bits from 15 upward and the elevation the low 15 bits. An azimuth
    // field of 32768 decodes to 90 degrees and 65536 to 180, while an elevation field of 16384
    // decodes to 90. The shift binds tighter than the bitwise or, so the two fields are combined
    // last.
    PointData::decode_spherical_angles((1u << 15) << 15 | (1u << 14), az, el);
    EXPECT_FLOAT_EQ(az, 90.0f);
    EXPECT_FLOAT_EQ(el, 90.0f);
    PointData::decode_spherical_angles((1u << 16) << 15, az, el);
    EXPECT_FLOAT_EQ(az, 180.0f);
    EXPECT_FLOAT_EQ(el, 0.0f);

    PointData c;
    int h = -1;
    c.add_property<unsigned int>(h, "SphericalCompressedAngles");
    // Packed angles alone are not enough: without the distances no spherical coordinate can be
    // formed, so both arrays must be present.
    EXPECT_FALSE(c.has_sphericals());
    c.add_property<float>(h, "SphericalDistances");
    EXPECT_TRUE(c.has_sphericals());
    c.resize(1);
    (*c.spherical_compressed_angles())[0] = ((1u << 15) << 15) | (1u << 14);
    (*c.spherical_distances())[0] = 2.5f;
    // The distance comes first in the result, followed by the two decoded angles.
    EXPECT_EQ(c.spherical(0), Vec3f(2.5f, 90.0f, 90.0f));
    EXPECT_THROW(c.spherical(1), std::out_of_range);
}

TEST(PointDataTest, CheckedAccessors)
{
    PointData c;
    c.resize(2);
    // Index 0 is below the point count of 2, yet these calls throw, because the cloud has no array
    // to read the value from.
    EXPECT_THROW(c.position(0), std::out_of_range);
    EXPECT_THROW(c.intensity(0), std::out_of_range);
    EXPECT_THROW(c.hdr_color(0), std::out_of_range);
    // position() also works from the double-precision array alone; this cloud has no float points.
    c.ensure_points_double();
    (*c.points_d())[1] = Vec3d(1e7, 2, 3);
    EXPECT_EQ(c.position(1), Vec3d(1e7, 2, 3));
    EXPECT_THROW(c.position(2), std::out_of_range);

    int h = -1;
    c.add_property<unsigned char>(h, "Intensities8");
    (*c.intensities8())[0] = 51;
    // The byte is scaled by 255, so 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(c.intensity(0), 0.2f);

    c.add_property<unsigned int>(h, "Y16UV8");
    c.set_hdr_color(0, Vec3f(1, 1, 1));
    // The upper 16 bits hold the brightness, with 32768 standing for 1.0. Packing three floats
    // into 32 bits loses precision, which is why the value read back is compared with a tolerance.
    EXPECT_EQ((*c.y16uv8())[0] >> 16, 32768u);
    EXPECT_NEAR(c.hdr_color(0)[1], 1.0f, 0.02f);
    c.add_property<Vec3f>(h, "RGB32");
    // With a float array present the color comes back exactly, so reading prefers RGB32 to the
    // packed array.
    c.set_hdr_color(1, Vec3f(2, 3, 4));
    EXPECT_EQ(c.hdr_color(1), Vec3f(2, 3, 4));
    EXPECT_THROW(c.set_hdr_color(2, Vec3f(0, 0, 0)), std::out_of_range);
}

TEST(PointDataTest, AppendWithPoseMerge)
{
    PointData a = make_cloud(3);
    PointData b = make_cloud(2);
    // A cloud starts with one identity pose. Clearing it leaves b with just the two poses added
    // below.
    b.trajectory().clear();
    Pose p0, p1;
    p0.position = Vec3d(10, 0, 0);
    p1.position = Vec3d(20, 0, 0);
    b.trajectory().add_pose(p0);
    b.trajectory().add_pose(p1);
    a.append(b, true);
    EXPECT_EQ(a.size(), 5u);
    EXPECT_EQ(a.trajectory().size(), 3u);
    ASSERT_NE(a.pose_indices(), nullptr);
    // Poses of b go behind the single pose of a, so their indices shift by 1. Neither cloud had
    // pose indices: the points of a are assigned its pose 0, and those of b its first pose, which
    // is now 1.
    EXPECT_EQ(*a.pose_indices(), (std::vector<unsigned int>{0, 0, 0, 1, 1}));
    EXPECT_EQ(labels_of(a), (std::vector<int>{0, 1, 2, 0, 1}));
    // The result is pose position minus point position. Point 3 came from b with x = 0 and belongs
    // to the pose at x = 10, giving 10. Point 1 has x = 1 and the pose at the origin, giving -1.
    EXPECT_EQ(a.vector_to_capture_origin(3), Vec3d(10, 0, 0));
    EXPECT_EQ(a.vector_to_capture_origin(1), Vec3d(-1, 0, 0));

    // The other cloud's own pose indices are shifted by the poses already present.
    PointData c = make_cloud(1);
    c.trajectory().clear();
    c.trajectory().add_pose(p0);
    c.trajectory().add_pose(p1);
    c.ensure_pose_indices();
    (*c.pose_indices())[0] = 1;
    a.append(c, true);
    EXPECT_EQ(a.trajectory().size(), 5u);
    // a already held 3 poses, so index 1 of c becomes 3 + 1 = 4.
    EXPECT_EQ((*a.pose_indices())[5], 4u);
}

TEST(PointDataTest, AppendWithoutNewPoses)
{
    PointData a = make_cloud(2);
    PointData b = make_cloud(2);
    // b has nothing but the identity pose, so even with merging requested no pose is added and no
    // pose index array is created.
    a.append(b, true);
    EXPECT_EQ(a.trajectory().size(), 1u);
    EXPECT_EQ(a.pose_indices(), nullptr);

    // Arrays pair by name: the other's extra arrays are not added, own ones get defaults.
    PointData c = make_cloud(2);
    c.request_normals();
    PointData d = make_cloud(1);
    d.request_colors();
    c.append(d, false);
    EXPECT_EQ(c.size(), 3u);
    EXPECT_EQ(c.rgb8(), nullptr);
    EXPECT_EQ((*c.normals())[2], Vec3f(0, 0, -1));
    EXPECT_EQ(labels_of(c), (std::vector<int>{0, 1, 0}));

    // Appending a cloud to itself.
    c.append(c, false);
    EXPECT_EQ(labels_of(c), (std::vector<int>{0, 1, 0, 0, 1, 0}));
}

TEST(PointDataTest, AppendKeepsUnknownPoseIndex)
{
    PointData a = make_cloud(1);
    Pose p;
    p.position = Vec3d(1, 2, 3);
    a.trajectory().add_pose(p);
    PointData b = make_cloud(2);
    b.trajectory().add_pose(p);
    b.ensure_pose_indices();  // filled with "no pose"
    (*b.pose_indices())[1] = 1;
    a.append(b, true);
    // The shift is 2, the pose count of a, so index 1 becomes 3. The "no pose" value must be left
    // out of the shift: 0xFFFFFFFF + 2 would wrap around to 1 and name a real pose.
    EXPECT_EQ(*a.pose_indices(), (std::vector<unsigned int>{0, 0xFFFFFFFFu, 3}));
    // A point whose pose index names no pose measures from the first pose.
    EXPECT_EQ(a.vector_to_capture_origin(1), Vec3d(0, 0, 0));
}

TEST(PointDataTest, ClearKeepsEmptiedPropertiesButNotPoseIndices)
{
    PointData c = make_cloud(3);
    c.ensure_pose_indices();
    c.cloud_properties().set_int("numRows", 3);
    Pose p;
    p.position = Vec3d(1, 0, 0);
    c.trajectory().add_pose(p);
    // The property slots stay, with empty arrays, so handles to points and labels remain usable.
    // Pose indices are dropped altogether, as the trajectory they refer to goes back to the
    // identity pose.
    c.clear();
    EXPECT_EQ(c.size(), 0u);
    EXPECT_GE(c.points_handle(), 0);
    EXPECT_GE(c.labels_handle(), 0);
    EXPECT_TRUE(c.points()->empty());
    EXPECT_EQ(c.pose_indices_handle(), -1);
    EXPECT_TRUE(c.has_only_identity_pose());
    EXPECT_FALSE(c.cloud_properties().contains("numRows"));
}

TEST(PointDataTest, CopyIsDeepAndLeavesADebugTrace)
{
    PointData a = make_cloud(30);
    a.cloud_properties().set_int("numColumns", 7);
    a.build_kdtree();
    a.compute_cached_neighbors(3, 10.0);
    // Both streams are captured before the copy is made, because the copy constructor itself
    // writes the trace.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    PointData b(a);
    const std::string trace = testing::internal::GetCapturedStdout();
    // A debug line (off by default): nothing on standard error.
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");
    EXPECT_NE(trace.find("Copy operator called on point data\n"), std::string::npos);
    EXPECT_EQ(b.size(), 30u);
    EXPECT_TRUE(b.has_kdtree());
    // The cached neighbors are not carried over, unlike the tree.
    EXPECT_FALSE(b.has_cached_neighbors());
    std::int64_t cols = 0;
    EXPECT_TRUE(b.cloud_properties().get_int("numColumns", cols));
    EXPECT_EQ(cols, 7);
    (*b.labels())[0] = 99;
    EXPECT_EQ((*a.labels())[0], 0);
    // The restored tree searches b's own arrays.
    std::vector<size_t> idx;
    std::vector<float> d2;
    b.kdtree()->knn_search(Vec3f(4.2f, 0, 0), 1, idx, d2);
    ASSERT_EQ(idx.size(), 1u);
    EXPECT_EQ(idx[0], 4u);
    // The tree's adaptor points at the array it searches. If it still pointed at the points of a,
    // searches in b would follow changes to a and dangle once a is destroyed.
    EXPECT_EQ(b.kdtree()->adaptor().points, b.points());

    testing::internal::CaptureStderr();
    b = b;  // self assignment does nothing
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");
    EXPECT_EQ(b.size(), 30u);
}

TEST(PointDataTest, SwapAndCopyPointsOnlyClearFlags)
{
    PointData c = make_cloud(5);
    c.build_kdtree();
    c.swap_points(0, 4);
    EXPECT_FALSE(c.has_kdtree());
    EXPECT_EQ(labels_of(c), (std::vector<int>{4, 1, 2, 3, 0}));

    PointData d = make_cloud(3);
    d.build_kdtree();
    // The source range is half-open: points 3 and 4 of c, labelled 3 and 0, overwrite points 0 and
    // 1 of d. The overload without an end index, used below, copies a single point.
    d.copy_points(0, c, 3, 5);
    EXPECT_FALSE(d.has_kdtree());
    EXPECT_EQ(labels_of(d), (std::vector<int>{3, 0, 2}));
    d.copy_points(2, c, 1);
    EXPECT_EQ(labels_of(d), (std::vector<int>{3, 0, 1}));
    // Out of range: refused, nothing copied (also where dest + count would wrap around).
    const struct
    {
        size_t dest, first, last;
    } refused[] = {
        {2, 3, 5},
        {3, 0, 1},
        {0, 4, 6},
        {0, 2, 1},
        {SIZE_MAX, 0, 2},
        {SIZE_MAX - 1, 3, 5},
    };
    // The first two rows run past the end of d, the third past the end of c, and the fourth has
    // its end before its start. In the last two, dest + count wraps to 1 and 0, so a plain check
    // of the sum against the size would let them through.
    for (const auto& r : refused) {
        d.copy_points(r.dest, c, r.first, r.last);
        EXPECT_EQ(labels_of(d), (std::vector<int>{3, 0, 1})) << r.dest << " " << r.first << " " << r.last;
    }
    d.copy_points(SIZE_MAX, c, 0);
    EXPECT_EQ(labels_of(d), (std::vector<int>{3, 0, 1}));
}

TEST(PointDataTest, ReorderKeepsAllArraysAligned)
{
    PointData c = make_cloud(100);
    c.request_normals();
    c.request_colors();
    for (size_t i = 0; i < 100; ++i) {
        (*c.normals())[i] = Vec3f(float(i), 0, 0);
        (*c.rgb8())[i] = Vec3uc(static_cast<unsigned char>(i), 0, 0);
    }
    // 37 and 100 share no factor, so i * 37 % 100 hits each index once and order is a permutation.
    // order[i] names the old index that moves to position i; for example, position 3 receives old
    // point 11.
    std::vector<size_t> order(100);
    for (size_t i = 0; i < 100; ++i)
        order[i] = (i * 37) % 100;
    c.build_kdtree();
    c.reorder(order, false);
    EXPECT_FALSE(c.has_kdtree());
    EXPECT_TRUE(aligned(c));
    for (size_t i = 0; i < 100; ++i) {
        EXPECT_EQ((*c.labels())[i], int(order[i]));
        EXPECT_EQ((*c.normals())[i][0], float(order[i]));
        EXPECT_EQ((*c.rgb8())[i][0], order[i]);
    }
    // A too short order is refused.
    const auto before = labels_of(c);
    c.reorder({1, 0}, false);
    EXPECT_EQ(labels_of(c), before);
}

TEST(PointDataTest, CopyPropertyLayoutAndRemoveAll)
{
    PointData a = make_cloud(2);
    a.request_normals();
    PointData b;
    b.resize(3);
    b.copy_property_layout(a);
    ASSERT_NE(b.normals(), nullptr);
    // The layout brings over names and types but not the source's count: the new arrays are sized
    // to the 3 points of b, not the 2 of a.
    EXPECT_EQ(b.normals()->size(), 3u);
    EXPECT_EQ(b.labels()->size(), 3u);
    EXPECT_EQ(b.properties().entries.size(), a.properties().entries.size());
    b.remove_all_properties();
    EXPECT_EQ(b.normals(), nullptr);
    // The point count is kept apart from the arrays, so it survives the removal of all properties.
    EXPECT_EQ(b.size(), 3u);
}

TEST(PointDataTest, PropertyStats)
{
    PointData c = make_cloud(2);
    int h = -1;
    c.add_property<float>(h, "Tmp");
    c.remove_property(h);
    testing::internal::CaptureStdout();
    c.print_property_stats("");
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the start, so the output must begin with this line.
    EXPECT_EQ(out.rfind("Property stats\n", 0), 0u) << out;
    EXPECT_NE(out.find("    Points    : 2\n"), std::string::npos);
    // The freed slot of "Tmp" is still counted beside Points and Labels, which makes 3.
    EXPECT_NE(out.find("    Properties: 3\n"), std::string::npos);
    EXPECT_NE(out.find("        Property 0: Points ("), std::string::npos);
    EXPECT_NE(out.find("        Memory    : 0 MB"), std::string::npos);
    // Only the two remaining arrays contribute; the removed property takes up no element memory.
    EXPECT_EQ(c.memory_bytes(), 2 * sizeof(Vec3f) + 2 * sizeof(int));
}
