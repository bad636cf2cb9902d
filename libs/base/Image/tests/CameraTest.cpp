/*
 * Builds Camera objects from JSON text and runs the distortion models on a fixed point, comparing
 * both with values worked out in the tests. The JSON tests go through parse and then from_json or
 * read_intrinsics, and afterwards look at the camera's public fields, the type of its distortion
 * object and the logged text. The formula test skips JSON: it fills the coefficient vectors
 * directly and calls apply with an input and an output array of two doubles. No state is shared
 * between tests apart from the constant intrinsics text.
 */
#include "Image/Camera.h"
#include "Utils/tests/StreamCapture.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Xol;

namespace {

// Malformed text gives an empty object, not an error, so a typo in a test's JSON shows up as a
// camera that fails to read because its keys are missing.
QJsonObject parse(const std::string& text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

// Key/value pairs without the surrounding braces, so that a case can append distortion keys before
// closing the block. The six values of nx to cy all differ, which exposes swapped fields, and
// 2000.5, 2001.5 and 0.25 are exact in binary, so EXPECT_EQ can compare them without a tolerance.
const char* kIntrinsics = R"("nx": 4000, "ny": 3000, "fx": 2000.5, "fy": 2001.5, "cx": 1999, "cy": 1498, "skew": 0.25)";

}  // namespace

TEST(Camera, DefaultsAndReset)
{
    Camera camera;
    EXPECT_EQ(camera.fx, 0.0);
    EXPECT_EQ(camera.fy, 0.0);
    EXPECT_EQ(camera.cx, 1.0);
    EXPECT_EQ(camera.cy, 1.0);
    camera.fx = 5;
    camera.cx = 7;
    // Gives reset something to drop; on a fresh camera the null check below would prove nothing.
    camera.distortion = std::make_unique<DistortionModelPelikPinholeT<double>>();
    camera.reset();
    EXPECT_EQ(camera.fx, 0.0);
    EXPECT_EQ(camera.cx, 1.0);
    EXPECT_EQ(camera.distortion, nullptr);
}

// Each row is one JSON object with the expected outcome of reading it. An absent version or name
// fails without a message, while version 1 and a missing model block also log a line.
TEST(Camera, JsonTable)
{
    struct Case
    {
        std::string json;
        bool ok;
        int type;
        double fx;  // 0 = reset values expected
        const char* distortion;  // "" = none
        // Has to equal the complete text from log_messages, so an extra message fails the row just
        // as a missing one does.
        const char* err;
    };
    // A std::string rather than the raw pointer, because the rows join it to string literals with
    // + and two char pointers cannot be added.
    const std::string in = kIntrinsics;
    // The PelikPinhole row has a tangential array and no radial one, and the RadiusATAN row the
    // reverse: one filled array is enough to get a model.
    const Case cases[] = {
        {R"({"version": 0, "name": "c", "hash": "h", "PinholeModel": {)" + in + "}}", true, 0, 2000.5, "", ""},
        {R"({"version": 0, "name": "c", "EquidistantFisheyeModel": {)" + in + "}}", true, 1, 2000.5, "", ""},
        // Both blocks: the pinhole one is taken.
        {R"({"version": 0, "name": "c", "PinholeModel": {)" + in + R"(}, "EquidistantFisheyeModel": {"nx": 1, "ny": 1, "fx": 9, "fy": 9, "cx": 0, "cy": 0}})",
         true, 0, 2000.5, "", ""},
        {R"({"name": "c", "PinholeModel": {)" + in + "}}", false, 0, 0, "", ""},
        {R"({"version": 0, "PinholeModel": {)" + in + "}}", false, 0, 0, "", ""},
        {R"({"version": 1, "name": "c", "PinholeModel": {)" + in + "}}", false, 0, 0, "", "Unsupported version.\n"},
        {R"({"version": 0, "name": "c"})", false, 0, 0, "", "Unspecified camera model.\n"},
        // An incomplete intrinsic block does not fail the read; the reset values stay.
        {R"({"version": 0, "name": "c", "PinholeModel": {"nx": 10, "ny": 10, "fx": 5, "fy": 5, "cx": 2}})", true, 0, 0, "", ""},
        {R"({"version": 0, "name": "c", "PinholeModel": {)" + in + R"(, "distortionModel": "RadiusSquared", "radialParameter": [0.1], "tangentialParameter": [0.01, 0.02]}})",
         true, 0, 2000.5, "RadiusSquared", ""},
        {R"({"version": 0, "name": "c", "PinholeModel": {)" + in + R"(, "distortionModel": "RadiusATAN", "radialParameter": [0.1]}})",
         true, 0, 2000.5, "RadiusATAN", ""},
        {R"({"version": 0, "name": "c", "EquidistantFisheyeModel": {)" + in + R"(, "distortionModel": "FisheyeATAN", "radialParameter": [0.1, 0.2, 0.3, 0.4]}})",
         true, 1, 2000.5, "FisheyeATAN", ""},
        {R"({"version": 0, "name": "c", "PinholeModel": {)" + in + R"(, "distortionModel": "PelikPinhole", "tangentialParameter": [0.1, 0.2]}})",
         true, 0, 2000.5, "PelikPinhole", ""},
        // Letter case matters; unknown names give no model.
        {R"({"version": 0, "name": "c", "PinholeModel": {)" + in + R"(, "distortionModel": "radiussquared", "radialParameter": [0.1]}})",
         true, 0, 2000.5, "", ""},
        // One array empty, the other absent: no model.
        {R"({"version": 0, "name": "c", "PinholeModel": {)" + in + R"(, "distortionModel": "RadiusSquared", "radialParameter": []}})",
         true, 0, 2000.5, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Camera camera;
        // The row with the incomplete block depends on this: cx is there but cy is not, so fx must
        // read 0, neither the 5 of the JSON nor a leftover 42.
        camera.fx = 42;  // from_json starts from reset values
        // Must start before from_json and be fetched before the next row, since googletest allows
        // one stderr capture at a time.
        testing::internal::CaptureStderr();
        const bool ok = camera.from_json(parse(c.json));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), c.err);
        EXPECT_EQ(ok, c.ok);
        // For a failed read the table fixes the return value and the message, not what the fields
        // hold.
        if (!c.ok)
            continue;
        EXPECT_EQ(camera.name, "c");
        EXPECT_EQ(camera.type, c.type);
        if (c.fx == 0) {
            EXPECT_EQ(camera.fx, 0.0);
            EXPECT_EQ(camera.cx, 1.0);
            EXPECT_EQ(camera.nx, 0);
        } else {
            EXPECT_EQ(camera.fx, c.fx);
            EXPECT_EQ(camera.fy, 2001.5);
            EXPECT_EQ(camera.cx, 1999.0);
            EXPECT_EQ(camera.cy, 1498.0);
            EXPECT_EQ(camera.skew, 0.25);
            EXPECT_EQ(camera.nx, 4000);
            EXPECT_EQ(camera.ny, 3000);
        }
        const std::string want = c.distortion;
        if (want.empty()) {
            EXPECT_EQ(camera.distortion, nullptr);
        } else {
            // ASSERT leaves the whole test, so a missing model also skips the rows after this one.
            ASSERT_NE(camera.distortion, nullptr);
            const auto* d = camera.distortion.get();
            // Ties the JSON name to the concrete class. A name without a term here yields false,
            // so a row for a new model needs its own term.
            const bool right = (want == "RadiusSquared" && dynamic_cast<const DistortionModelRadiusSquaredT<double>*>(d)) ||
                               (want == "RadiusATAN" && dynamic_cast<const DistortionModelRadiusAtanT<double>*>(d)) ||
                               (want == "FisheyeATAN" && dynamic_cast<const DistortionModelFisheyeAtanT<double>*>(d)) ||
                               (want == "PelikPinhole" && dynamic_cast<const DistortionModelPelikPinholeT<double>*>(d));
            EXPECT_TRUE(right);
        }
    }
    Camera camera;
    ASSERT_TRUE(camera.from_json(parse(R"({"version": 0, "name": "c", "hash": "abc", "PinholeModel": {)" + in + "}}")));
    EXPECT_EQ(camera.hash, "abc");
}

// read_intrinsics has to find all its keys before it writes anything. Here cx is missing although
// fx is present, so an early write would turn fx from 3 into 1.
TEST(Camera, ReadIntrinsicsMissingKeyChangesNothing)
{
    Camera camera;
    camera.fx = 3;
    camera.distortion = std::make_unique<DistortionModelRadiusSquaredT<double>>();
    EXPECT_FALSE(camera.read_intrinsics(parse(R"({"nx": 1, "ny": 1, "fx": 1, "fy": 1, "cy": 1})")));
    EXPECT_EQ(camera.fx, 3.0);
    EXPECT_NE(camera.distortion, nullptr);
}

TEST(Camera, DistortionFormulas)
{
    // r2 is 0.09 + 0.04 = 0.13 and r about 0.3606. The coordinates differ in size and sign, so
    // mixing up x and y changes the results.
    const double x = 0.3, y = -0.2, r2 = x * x + y * y, r = std::sqrt(r2);
    const double in[2] = {x, y};
    double out[2];

    {  // RadiusSquared: (1 + k0 r^2) x + (1 + p1 r^2 + p2 r^4)(p2 (2x^2 + r^2) + 2 p1 x y)
        DistortionModelRadiusSquaredT<double> m;
        const double k0 = 0.1, p1 = 0.01, p2 = 0.02;
        m.radial = {k0};
        m.tangential = {p1, p2};
        m.apply(in, out);
        // With r2 = 0.13, tau is 1 + 0.0013 + 0.000338 = 1.001638. Then out[0] is 1.013 * 0.3 +
        // 1.001638 * (0.0062 - 0.0012), about 0.30891. In the y line p1 and p2 trade places.
        const double tau = 1 + p1 * r2 + p2 * r2 * r2;
        EXPECT_NEAR(out[0], (1 + k0 * r2) * x + tau * (p2 * (2 * x * x + r2) + 2 * p1 * x * y), 1e-15);
        EXPECT_NEAR(out[1], (1 + k0 * r2) * y + tau * (p1 * (2 * y * y + r2) + 2 * p2 * x * y), 1e-15);
    }
    {  // RadiusATAN, radial only: the message on every call.
        DistortionModelRadiusAtanT<double> m;
        m.radial = {0.1, 0.2};
        const double th = std::atan(r);
        // The second pass catches a message that is printed once and then suppressed. The radial
        // part must still be applied, which the checks after the loop verify on the second result.
        for (int i = 0; i < 2; ++i) {
            testing::internal::CaptureStdout();
            m.apply(in, out);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "Num tangential parameter < 2: not supported.\n");
        }
        EXPECT_NEAR(out[0], (1 + 0.1 * th + 0.2 * th * th) * x, 1e-15);
        EXPECT_NEAR(out[1], (1 + 0.1 * th + 0.2 * th * th) * y, 1e-15);
    }
    {  // FisheyeATAN; missing coefficients count as 0.
        DistortionModelFisheyeAtanT<double> full, shortm;
        full.radial = {0.1, 0.05, 0.0, 0.0};
        shortm.radial = {0.1, 0.05};
        const double th = std::atan(r);
        // The coefficients multiply even powers of the angle, th^2 and th^4, unlike RadiusATAN
        // above, where they multiply th and th^2.
        const double td = th * (1 + 0.1 * th * th + 0.05 * std::pow(th, 4));
        full.apply(in, out);
        EXPECT_NEAR(out[0], td * x / r, 1e-15);
        EXPECT_NEAR(out[1], td * y / r, 1e-15);
        double out2[2];
        shortm.apply(in, out2);
        // Exact equality is intended: zero coefficients and absent ones must lead to the same
        // number.
        EXPECT_EQ(out2[0], out[0]);
        // At the centre r is 0, and td * x / r would be 0 / 0. The resulting NaN would fail the
        // comparisons with 0.
        const double centre[2] = {0.0, 0.0};
        full.apply(centre, out);
        EXPECT_EQ(out[0], 0.0);
        EXPECT_EQ(out[1], 0.0);
    }
    {  // PelikPinhole: polynomial with three radial coefficients, rational with six.
        DistortionModelPelikPinholeT<double> m;
        m.radial = {0.1, 0.2, 0.3};
        m.apply(in, out);
        const double n = 1 + 0.1 * r2 + 0.2 * r2 * r2 + 0.3 * r2 * r2 * r2;
        EXPECT_NEAR(out[0], n * x, 1e-15);
        // The first three coefficients are unchanged, so n from above remains the numerator. The
        // seventh, 99, must have no influence.
        m.radial = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 99.0};
        m.tangential = {0.01, 0.02, 0.03, 0.04};
        m.apply(in, out);
        const double d = 1 + 0.4 * r2 + 0.5 * r2 * r2 + 0.6 * r2 * r2 * r2;
        const double tau = 1 + 0.03 * r2 + 0.04 * r2 * r2;
        EXPECT_NEAR(out[0], n / d * x + tau * (0.02 * (2 * x * x + r2) + 2 * 0.01 * x * y), 1e-15);
        EXPECT_NEAR(out[1], n / d * y + tau * (0.01 * (2 * y * y + r2) + 2 * 0.02 * x * y), 1e-15);
        // A vanishing denominator counts as 1.
        m.radial = {0.0, 0.0, 0.0, -1.0 / r2};
        // Without this the tangential offset of the previous step would still be added, and out[0]
        // could not equal x.
        m.tangential.clear();
        m.apply(in, out);
        EXPECT_NEAR(out[0], x, 1e-15);
    }
}
