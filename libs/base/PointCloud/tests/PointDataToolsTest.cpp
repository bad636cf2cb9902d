/*
 * Checks the whole-cloud operations of PointData on small clouds with hand-computed results:
 * bounds, colour coding, white balance, coordinate conversion, filter bits, transforms and the
 * scan grid's angular step. Each test builds its cloud with cloud_of or resize, attaches the
 * optional arrays an operation needs, calls it and compares the arrays afterwards. Many tests
 * first call the operation without its input array, to pin down that it returns false. Random
 * clouds use fixed seeds, so their values repeat from run to run. Log and stream captures must
 * exist before the call whose output they check.
 */
#include "PointCloud/PointDataTools.h"

#include "Geometry/NormalGeometry.h"
#include "PointCloud/NormalCompression.h"
#include "Image/ColorGrading.h"
#include "PointCloud/PointFilterMask.h"
#include "Utils/ColorConversion.h"
#include "ToolsTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <random>

using namespace Xol;
using namespace Xol::ToolsTest;

namespace {

// Compares by Euclidean distance, so tol bounds the whole offset and not each axis. EXPECT_NEAR
// accepts a difference equal to its bound, so a tol of 0.0 demands exactly equal coordinates.
void expect_vec(const Vec3d& a, const Vec3d& b, double tol)
{
    EXPECT_NEAR((a - b).norm(), 0.0, tol) << a << " vs " << b;
}

// Writes a ".pcfm" file with the given flag words and loads it.
PointFilterMask make_mask(const QTemporaryDir& dir, const std::vector<uint16_t>& words)
{
    const std::string path = dir.filePath("m.pcfm").toStdString();
    std::ofstream out(path, std::ios::binary);
    // The layout is 4 header bytes, an 8-byte count and 2 bytes per flag word, written straight
    // from memory. Two words thus give a file of 4 + 8 + 4 = 16 bytes.
    const uint32_t header = 1;
    const uint64_t n = words.size();
    out.write(reinterpret_cast<const char*>(&header), 4);
    out.write(reinterpret_cast<const char*>(&n), 8);
    out.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(2 * words.size()));
    // Closing flushes the buffered bytes; without it the load below could see a file that is still
    // empty or cut short.
    out.close();
    PointFilterMask mask;
    EXPECT_TRUE(mask.load(path));
    return mask;
}

}  // namespace

TEST(PointDataTools, BoundingBoxMarginAndSkipMask)
{
    PointData cloud = cloud_of({Vec3f(0, 0, 0), Vec3f(2, 2, 2)});
    Vec3d mn, mx;
    // The margin is measured along the box diagonal, not per axis. The diagonal runs along
    // (1,1,1), so a margin of 1.0 moves each coordinate by 1/√3 = 0.57735, and the corners land at
    // -0.57735 and 2.57735.
    ASSERT_TRUE(cloud.compute_bbox(mn, mx, 1.0, 0));
    expect_vec(mn, Vec3d(-0.57735, -0.57735, -0.57735), 1e-5);
    expect_vec(mx, Vec3d(2.57735, 2.57735, 2.57735), 1e-5);
    ASSERT_TRUE(cloud.compute_bbox(mn, mx, 0.0, 0));
    expect_vec(mx, Vec3d(2, 2, 2), 0.0);

    // Skip mask: only with "StatusBits" and a non-zero mask.
    ASSERT_TRUE(cloud.compute_bbox(mn, mx, 0.0, 1));
    expect_vec(mn, Vec3d(0, 0, 0), 0.0);
    cloud.request_status_bits();
    (*cloud.status_bits())[0] = 1;
    // Point 0 now carries bit 1 and the mask is 1, so it is left out and only (2,2,2) spans the
    // box. With mask 0 the same bit has no effect.
    ASSERT_TRUE(cloud.compute_bbox(mn, mx, 0.0, 1));
    expect_vec(mn, Vec3d(2, 2, 2), 0.0);
    ASSERT_TRUE(cloud.compute_bbox(mn, mx, 0.0, 0));
    expect_vec(mn, Vec3d(0, 0, 0), 0.0);
    (*cloud.status_bits())[1] = 1;
    // Both points are masked out, which counts as an empty cloud: the call fails, and the output
    // is zero rather than a zero box widened by the margin.
    EXPECT_FALSE(cloud.compute_bbox(mn, mx, 1.0, 1));
    expect_vec(mx, Vec3d(0, 0, 0), 0.0);

    PointData single = cloud_of({Vec3f(1, 2, 3)});
    // A single point has a diagonal of length zero and so no direction to widen along; the margin
    // of 5.0 is ignored and both corners stay on the point.
    ASSERT_TRUE(single.compute_bbox(mn, mx, 5.0, 0));
    expect_vec(mn, Vec3d(1, 2, 3), 0.0);
    expect_vec(mx, Vec3d(1, 2, 3), 0.0);

    PointData empty;
    EXPECT_FALSE(empty.compute_bbox(mn, mx, 0.0, 0));

    Matrix4x4 frame = Matrix4x4::translation(Vec3d(10, 0, 0));
    // The box is taken after the points have been moved by the frame: (0,0,0) goes to (10,0,0) and
    // (2,2,2) to (12,2,2).
    ASSERT_TRUE(cloud_of({Vec3f(0, 0, 0), Vec3f(2, 2, 2)}).compute_bbox_in_frame(frame, mn, mx, 0.0, 0));
    expect_vec(mn, Vec3d(10, 0, 0), 0.0);
    expect_vec(mx, Vec3d(12, 2, 2), 0.0);
}

TEST(PointDataTools, BoundingSphereAndCentre)
{
    PointData cloud = cloud_of({Vec3f(0, 0, 0), Vec3f(4, 0, 0), Vec3f(0, 1, 0)});
    Vec3d c;
    double r = 0;
    // The expected sphere is a grown one, not the smallest. The pair (0,0,0), (4,0,0) gives centre
    // (2,0,0) and radius 2; (0,1,0) lies √5 = 2.236 away, so the radius becomes (2 + 2.236) / 2 =
    // 2.118 and the centre shifts 0.118 towards that point. The smallest sphere would have radius
    // √17 / 2 = 2.062, so an exact algorithm would fail here.
    ASSERT_TRUE(cloud.compute_bounding_sphere(c, r, 0));
    expect_vec(c, Vec3d(1.8944272, 0.0527864, 0), 1e-6);
    EXPECT_NEAR(r, 2.1180340, 1e-6);
    // The plain mean of the three points, which differs from the sphere's centre.
    expect_vec(cloud.center_of_mass(), Vec3d(4.0 / 3.0, 1.0 / 3.0, 0), 1e-12);

    ASSERT_TRUE(cloud_of({Vec3f(1, 2, 3)}).compute_bounding_sphere(c, r, 0));
    expect_vec(c, Vec3d(1, 2, 3), 0.0);
    EXPECT_EQ(r, 0.0);
    PointData empty;
    EXPECT_FALSE(empty.compute_bounding_sphere(c, r, 0));
    EXPECT_EQ(r, 0.0);

    // Every point of a random cloud lies in the sphere.
    std::mt19937 rng(3);
    std::normal_distribution<float> d(0.0f, 3.0f);
    std::vector<Vec3f> pts(2000);
    for (auto& p : pts)
        p = Vec3f(d(rng), d(rng), 0.2f * d(rng));
    PointData random = cloud_of(pts);
    ASSERT_TRUE(random.compute_bounding_sphere(c, r, 0));
    for (const auto& p : pts)
        EXPECT_LE((Vec3d(p[0], p[1], p[2]) - c).norm(), r + 1e-9);
}

TEST(PointDataTools, IntensityCodingAndIntensities8)
{
    PointData cloud = cloud_of(std::vector<Vec3f>(5, Vec3f(0, 0, 0)));
    EXPECT_FALSE(cloud.color_code_intensities(nullptr));
    EXPECT_FALSE(cloud.ensure_intensities8());
    int h = -1;
    cloud.add_property<float>(h, "Intensities32");
    // The values cover rounding and the clamps: 0.5 gives 0.5 * 255 + 0.5 = 128, 1.7 is cut to
    // 255, -0.3 and NaN become 0, and 0.999 gives 255.245, cut to 255.
    cloud.property<float>(h) = {0.5f, 1.7f, -0.3f, std::nanf(""), 0.999f};
    LogLines log;
    ASSERT_TRUE(cloud.color_code_intensities(nullptr));
    EXPECT_TRUE(log.contains(0, "Intensities color coded"));
    const std::vector<unsigned char> grey = {128, 255, 0, 0, 255};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ((*cloud.rgb8())[i], Vec3uc(grey[i], grey[i], grey[i])) << i;

    cloud.property<float>(cloud.intensities32_handle())[2] = -0.2f;
    ASSERT_TRUE(cloud.ensure_intensities8());
    EXPECT_EQ((*cloud.intensities8())[4], 255);
    EXPECT_EQ((*cloud.intensities8())[2], 0);
    EXPECT_EQ((*cloud.intensities8())[0], 128);

    // A grading maps through its luminance.
    ColorGrading grading;
    ASSERT_TRUE(cloud.color_code_intensities(&grading));
    const float v = luminance(grading.apply(Vec3f(0.5f, 0.5f, 0.5f)));
    // Repeats the byte conversion by hand: limit the graded luminance to 1, scale by 255 and round
    // by adding 0.5 before the cast.
    EXPECT_EQ((*cloud.rgb8())[0][0], static_cast<unsigned char>(std::min(v, 1.0f) * 255.0f + 0.5f));
}

TEST(PointDataTools, ColorsFromHdr)
{
    PointData cloud = cloud_of(std::vector<Vec3f>(2, Vec3f(1, 0, 0)));
    ColorGrading grading;
    EXPECT_FALSE(cloud.colors_from_hdr(grading, false));
    int h = -1;
    cloud.add_property<Vec3f>(h, "RGB32");
    cloud.property<Vec3f>(h) = {Vec3f(0.2f, 0.4f, 0.8f), Vec3f(3.0f, 2.0f, 1.0f)};
    // With true as second argument the graded colours also replace the HDR ones. The loop
    // therefore reads rgb32 after the call and expects rgb8 to be its byte form, while the last
    // check grades the original first colour again.
    ASSERT_TRUE(cloud.colors_from_hdr(grading, true));
    for (size_t i = 0; i < 2; ++i) {
        const Vec3f g = (*cloud.rgb32())[i];
        EXPECT_EQ((*cloud.rgb8())[i], float_to_rgb8(g));
    }
    EXPECT_EQ((*cloud.rgb32())[0], grading.apply(Vec3f(0.2f, 0.4f, 0.8f)));
}

TEST(PointDataTools, WhiteBalance)
{
    ColorGrading grading;
    // A saturation other than 1 makes changes visible: it must survive both failing calls and be
    // reset to 1 by the successful one.
    grading.set_saturation(0.3f);
    PointData no_hdr = cloud_of({Vec3f(1, 0, 0)});
    LogLines log;
    EXPECT_FALSE(no_hdr.white_balance(grading, 0.05));
    EXPECT_TRUE(log.contains(-1, "White balance needs hdr colors... skip"));
    PointData no_coordinates;
    no_coordinates.resize(1);
    int h = -1;
    no_coordinates.add_property<Vec3f>(h, "RGB32");
    EXPECT_FALSE(no_coordinates.white_balance(grading, 0.05));
    EXPECT_TRUE(log.contains(-1, "White balance needs point coordinates... skip"));
    EXPECT_EQ(grading.saturation, 0.3f);

    // A sphere of points whose colours carry a warm tint: the balance removes it.
    std::mt19937 rng(5);
    std::normal_distribution<float> d(0.0f, 1.0f);
    std::uniform_real_distribution<float> u(0.02f, 0.3f);
    const size_t n = 20000;
    std::vector<Vec3f> pts(n);
    for (auto& p : pts)
        p = Vec3f(d(rng), d(rng), d(rng)).normalized() * 5.0f;
    PointData cloud = cloud_of(pts);
    cloud.add_property<Vec3f>(h, "RGB32");
    // Each colour is a random brightness times the fixed tint (1.2, 1, 0.85), so the ratios
    // between channels are the same at every point.
    for (auto& c : cloud.property<Vec3f>(h)) {
        const float v = u(rng);
        c = Vec3f(v * 1.2f, v, v * 0.85f);
    }
    cloud.ensure_filter_bits();
    ASSERT_TRUE(cloud.white_balance(grading, 0.05));
    EXPECT_EQ(grading.saturation, 1.0f);
    EXPECT_EQ(grading.chromatic_adaptation, 5);
    EXPECT_EQ(grading.active_operator_index, grading.operator_index("ReinhardJodie"));
    // Applying the resulting matrix to the tint itself should give grey. Only channel ratios are
    // compared, each within 2 %, so a change in overall brightness does not matter.
    const Vec3d balanced = matrix3_apply(grading.transform(), Vec3d(1.2, 1.0, 0.85));
    EXPECT_NEAR(balanced[0] / balanced[1], 1.0, 0.02);
    EXPECT_NEAR(balanced[2] / balanced[1], 1.0, 0.02);

    ColorGrading def;
    def.set_saturation(0.1f);
    PointData::white_balance_default(def);
    EXPECT_EQ(def.saturation, 1.0f);
    EXPECT_EQ(def.exposure_bias, 1.25f);
}

TEST(PointDataTools, SphericalToCartesian)
{
    // The components are radius, azimuth and angle from the +z axis, both angles in degrees. At a
    // polar angle of 0 the azimuth drops out, so (3, 45, 0) is exactly (0, 0, 3).
    const Vec3f a = spherical_to_cartesian(Vec3f(1, 90, 90));
    EXPECT_NEAR((a - Vec3f(0, 1, 0)).norm(), 0.0f, 1e-6f);
    EXPECT_EQ(spherical_to_cartesian(Vec3f(3, 45, 0)), Vec3f(0, 0, 3));

    PointData cloud;
    EXPECT_FALSE(cloud.compute_cartesian_from_sphericals());
    cloud.resize(2);
    int h = -1;
    cloud.add_property<Vec3f>(h, "Sphericals");
    // x = r sin(polar) cos(azimuth) and z = r cos(polar): the second point has x = sin 45° * cos
    // 180° = -0.7071 and z = 0.7071.
    cloud.property<Vec3f>(h) = {Vec3f(2, 0, 90), Vec3f(1, 180, 45)};
    ASSERT_TRUE(cloud.compute_cartesian_from_sphericals());
    EXPECT_NEAR(((*cloud.points())[0] - Vec3f(2, 0, 0)).norm(), 0.0f, 1e-6f);
    EXPECT_NEAR(((*cloud.points())[1] - Vec3f(-0.7071068f, 0, 0.7071068f)).norm(), 0.0f, 1e-6f);
}

TEST(PointDataTools, FilterMaskAndEnsureHelpers)
{
    QTemporaryDir dir;
    PointData cloud = cloud_of(std::vector<Vec3f>(3, Vec3f(0, 0, 0)));
    LogLines log;
    // Two mask words against three points: the message names the mask size first, and no filter
    // array may be created on failure.
    EXPECT_FALSE(cloud.set_filter_from_mask(make_mask(dir, {1, 0})));
    EXPECT_TRUE(log.contains(-1, "Filter mask size mismatch: 2, 3"));
    EXPECT_EQ(cloud.filter_bits(), nullptr);

    cloud.ensure_filter_bits();
    *cloud.filter_bits() = {64 | 1, 0, 2};
    // Only bit 64 follows the mask: it is cleared where the word is 0 and set where the word has a
    // bit, here 0x8000. Thus 65 becomes 1, 0 becomes 64, and 2 keeps its unrelated bit.
    ASSERT_TRUE(cloud.set_filter_from_mask(make_mask(dir, {0, 0x8000, 0})));
    EXPECT_EQ(*cloud.filter_bits(), (std::vector<unsigned char>{1, 64, 2}));
    cloud.ensure_filter_bits();  // exists: unchanged
    EXPECT_EQ(*cloud.filter_bits(), (std::vector<unsigned char>{1, 64, 2}));

    cloud.ensure_row_col_index();
    cloud.ensure_timestamps();
    ASSERT_NE(cloud.row_col_index(), nullptr);
    ASSERT_NE(cloud.time_stamps(), nullptr);
    EXPECT_EQ((*cloud.row_col_index())[2], OpenMesh::Vec2ui(0u, 0u));
    EXPECT_EQ((*cloud.time_stamps())[1], 0.0);
    (*cloud.time_stamps())[1] = 5.0;
    // Calling the helper again must not zero an existing array, so the 5.0 stays.
    cloud.ensure_timestamps();
    EXPECT_EQ((*cloud.time_stamps())[1], 5.0);
}

TEST(PointDataTools, TransformAndScale)
{
    PointData cloud = cloud_of({Vec3f(1, 2, 3), Vec3f(-1, 0, 2)});
    cloud.request_normals();
    *cloud.normals() = {Vec3f(0, 0, 1), Vec3f(0.6f, 0.8f, 0.0f)};
    cloud.request_cliplines();
    *cloud.cliplines() = {Vec3f(1, 0, 7), Vec3f(0.3f, -0.4f, 9)};
    Pose pose;
    pose.position = Vec3d(1, 1, 1);
    cloud.trajectory().clear();
    cloud.trajectory().add_pose(pose);
    cloud.build_kdtree(10, false);
    ASSERT_TRUE(cloud.has_kdtree());

    PointData scaled = cloud;
    scaled.scale(2.0);
    // A tree over the unscaled positions would answer searches wrongly, so the scaled cloud must
    // report none.
    EXPECT_FALSE(scaled.has_kdtree());
    EXPECT_EQ((*scaled.points())[0], Vec3f(2, 4, 6));
    EXPECT_NEAR(((*scaled.normals())[1] - Vec3f(0.6f, 0.8f, 0.0f)).norm(), 0.0f, 1e-6f);
    expect_vec(scaled.trajectory()[0].position, Vec3d(2, 2, 2), 1e-12);
    // The first two components of a clip line are lengths and grow with the scale; the third is
    // carried over unchanged. Normals keep unit length.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR((*scaled.cliplines())[i][0], 2.0f * (*cloud.cliplines())[i][0], 1e-5f);
        EXPECT_NEAR((*scaled.cliplines())[i][1], 2.0f * (*cloud.cliplines())[i][1], 1e-5f);
        EXPECT_EQ((*scaled.cliplines())[i][2], (*cloud.cliplines())[i][2]);
    }

    // A rotation carries the clip line's world direction along with the normal.
    Matrix4x4 m;
    m.rotate(37.0, Vec3d(0.3, -0.5, 0.8));
    m.multiply_left(Matrix4x4::translation(Vec3d(5, -2, 1)));
    PointData rotated = cloud;
    rotated.transform(m);
    // Turns a clip line into a 3D vector. Its first two components are coordinates along two
    // tangents of the normal, and the tangents are derived from the normal after a round trip
    // through its two-byte code. Using the exact normal instead could give other tangents and so
    // another direction.
    auto world_direction = [](const Vec3f& normal, const Vec3f& line) {
        unsigned char code[2];
        compress_normal_to_bytes(normal, code);
        const Vec3f q = decompress_normal_from_bytes(code[0], code[1]);
        const Vec3f t0 = any_orthogonal(q);
        const Vec3f t1 = (q % t0).normalized();
        return line[0] * t0 + line[1] * t1;
    };
    for (size_t i = 0; i < 2; ++i) {
        const Vec3d p = m.transform_point(Vec3d((*cloud.points())[i][0], (*cloud.points())[i][1], (*cloud.points())[i][2]));
        expect_vec(Vec3d((*rotated.points())[i][0], (*rotated.points())[i][1], (*rotated.points())[i][2]), p, 1e-5);
        const Vec3f before = world_direction((*cloud.normals())[i], (*cloud.cliplines())[i]);
        // Directions go through transform_vector, which leaves out the translation; points above
        // go through transform_point, which includes it.
        const Vec3d moved = m.transform_vector(Vec3d(before[0], before[1], before[2]));
        const Vec3f after = world_direction((*rotated.normals())[i], (*rotated.cliplines())[i]);
        // Equal up to the part along the quantised normal, which the tangent basis drops.
        const Vec3f n = (*rotated.normals())[i];
        const Vec3f moved_f(static_cast<float>(moved[0]), static_cast<float>(moved[1]), static_cast<float>(moved[2]));
        const Vec3f tangential = moved_f - (moved_f | n) * n;
        EXPECT_NEAR((after - tangential).norm(), 0.0f, 0.05f) << i;
    }

    // Clip lines without normals stay as they are.
    PointData bare = cloud_of({Vec3f(1, 0, 0)});
    bare.request_cliplines();
    (*bare.cliplines())[0] = Vec3f(0.5f, 0.5f, 1.0f);
    bare.scale(3.0);
    EXPECT_EQ((*bare.cliplines())[0], Vec3f(0.5f, 0.5f, 1.0f));
    EXPECT_EQ((*bare.points())[0], Vec3f(3, 0, 0));
}

TEST(PointDataTools, ScanGridParameters)
{
    VariantEntryMap map;
    EXPECT_EQ(PointData::num_rows(map), -1);
    PointData::set_num_rows(map, 5000);
    PointData::set_num_columns(map, 10000);
    EXPECT_EQ(PointData::num_rows(map), 5000);
    // -1 stands for "not set": storing it removes the entry, and reading a missing entry returns
    // -1 again.
    PointData::set_num_rows(map, -1);
    EXPECT_FALSE(map.contains("numRows"));
    EXPECT_EQ(PointData::num_rows(map), -1);

    PointData cloud;
    PointData::set_num_rows(cloud.cloud_properties(), 5000);
    PointData::set_num_columns(cloud.cloud_properties(), 10000);
    // 0.036 is 360 / 10000 and also 180 / 5000, so the steps are in degrees; converted, 0.036 * π
    // / 180 = 0.000628319 radians.
    cloud.cloud_properties().set_double("dAzimuth", 0.036);
    cloud.cloud_properties().set_double("dElevation", 0.036);
    double angle = 0;
    {
        Xol::Testing::WarningCapture err;
        StreamCapture out(std::cout);
        ASSERT_TRUE(cloud.panorama_grid_parameters(angle));
        EXPECT_EQ(err.text(), "dAzimuth, dElevation seem given in degree. rescale to radiance\n");
        // rfind with start position 0 can only match at the beginning, so this tests the prefix
        // and leaves the printed number open.
        EXPECT_EQ(out.text().rfind("dAngle = ", 0), 0u);
    }
    EXPECT_NEAR(angle, 0.000628319, 1e-9);
    cloud.cloud_properties().set_double("dElevation", 0.000628319);
    {
        Xol::Testing::WarningCapture err;
        StreamCapture out(std::cout);
        // With a dElevation already in radians no warning appears, and the angle equals the stored
        // value exactly.
        ASSERT_TRUE(cloud.panorama_grid_parameters(angle));
        EXPECT_TRUE(err.text().empty());
    }
    EXPECT_EQ(angle, 0.000628319);

    PointData big;
    big.resize(3000000);
    StreamCapture out(std::cout);
    ASSERT_TRUE(big.panorama_grid_parameters(angle));
    // Without grid properties the step comes from the point count. 2π / 3000 is a full circle in
    // 3000 columns, and 1000 such rows make up the 3,000,000 points.
    EXPECT_NEAR(angle, 2.0 * 3.141592653589793 / 3000.0, 1e-12);
    EXPECT_NE(out.text().find("( estimated from number of points )"), std::string::npos);
}
