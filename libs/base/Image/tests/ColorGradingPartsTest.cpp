// White balance (JSON, balance sliders, homogeneous form) and the tone-mapping operators'
// parameter tables, JSON reading and Filmic edge cases.

#include "Image/TonemapOperators.h"
#include "Image/WhiteBalance.h"
#include "StreamCapture.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <iostream>

using namespace Xol;
using ImageTest::Capture;

namespace {

// Text that does not parse becomes an empty object, which the readers then see as missing keys.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

}  // namespace

// Covers the adaptation types 0 to 7 in both working spaces. The matrix is fetched before
// set_white to test the initial gains, and again afterwards to test gains derived from a neutral
// grey.
TEST(WhiteBalanceParts, IdentityForUnitGainsAndD65Grey)
{
    for (int type = 0; type <= 7; ++type)
        for (int space : {0, 1}) {
            WhiteBalance wb(type, space);
            const Matrix4x4 t = wb.transform4();
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_NEAR(t(r, c), r == c ? 1.0 : 0.0, 1e-12) << type << " " << space;
            // A colour with the D65 chromaticity (the working space's white) needs no balance.
            wb.set_white(Vec3f(0.4f, 0.4f, 0.4f));
            const WhiteBalance::Matrix3 m = wb.transform();
            // The nine entries are stored flat, so i % 4 == 0 picks 0, 4 and 8, the diagonal.
            for (int i = 0; i < 9; ++i)
                EXPECT_NEAR(m[i], i % 4 == 0 ? 1.0 : 0.0, 1e-4) << type << " " << space;
        }
    // Without adaptation the gains act on R, G and B directly.
    WhiteBalance plain(6, 0);
    plain.color_filter = Vec3d(2, 3, 4);
    // The homogeneous form keeps 1 in the last corner and 0 in the translation column, so the
    // gains scale a colour without shifting it.
    const Matrix4x4 t = plain.transform4();
    EXPECT_DOUBLE_EQ(t(0, 0), 2.0);
    EXPECT_DOUBLE_EQ(t(1, 1), 3.0);
    EXPECT_DOUBLE_EQ(t(2, 2), 4.0);
    EXPECT_DOUBLE_EQ(t(3, 3), 1.0);
    EXPECT_DOUBLE_EQ(t(0, 3), 0.0);
}

// Sets the sliders, reads them back and sets them again from what was read. The gains must survive
// this apart from a common scale.
TEST(WhiteBalanceParts, BalanceSlidersRoundTrip)
{
    WhiteBalance wb(2, 1);
    wb.set_balance(0, 0);
    // Both sliders at 0 must give the cone response of RGB (1, 1, 1), which is generally not (1,
    // 1, 1) itself.
    const Vec3d neutral = matrix3_apply(wb.rgb_to_cone, Vec3d(1, 1, 1));
    EXPECT_NEAR((wb.color_filter - neutral).norm(), 0.0, 1e-12);
    auto [a, b] = wb.balance();
    EXPECT_NEAR(a, 0.0, 1e-12);
    EXPECT_NEAR(b, 0.0, 1e-12);
    for (const auto& [sa, sb] : {std::pair{0.3, -0.2}, std::pair{-0.5, 0.4}, std::pair{0.1, 0.1}}) {
        wb.set_balance(sa, sb);
        // A copy, because the second set_balance below overwrites color_filter.
        const Vec3d gains = wb.color_filter;
        const auto [ra, rb] = wb.balance();
        // (R - B) / (G + B) and (R - G) / (G + B) of the RGB colour 2w.
        const double r = 0.5 + 0.5 * sa + 0.5 * sb, g = 0.5 + 0.5 * sa - 0.5 * sb, bl = 0.5 - 0.5 * sa + 0.5 * sb;
        // For sliders 0.3 and -0.2, r, g and bl are 0.55, 0.75 and 0.25. Since g + bl is 1 for any
        // slider pair, the expected ratios come out as 0.3 and -0.2, the slider values themselves.
        EXPECT_NEAR(ra, (r - bl) / (g + bl), 1e-9);
        EXPECT_NEAR(rb, (r - g) / (g + bl), 1e-9);
        wb.set_balance(ra, rb);
        // The same gains up to a common factor.
        const double k = wb.color_filter[0] / gains[0];
        // k comes from the first gain, so a uniform scaling passes while a changed ratio between
        // the gains fails.
        EXPECT_NEAR((wb.color_filter - gains * k).norm(), 0.0, 1e-9);
    }
    Capture out(std::cout);
    WhiteBalance().print_gains();
    EXPECT_EQ(out.text(), "Scaling cone responses to: 1 1 1\n");
}

TEST(WhiteBalanceParts, ReadsItsJsonObject)
{
    struct Case
    {
        const char* text;
        bool ok;
        int type, space;
        Vec3d gains;
    };
    // Numbers pass through float on their way in: 0.1 arrives as double(0.1f), which differs from
    // 0.1 and would fail the exact comparison. The failing rows still expect the type and space
    // that were given, with the gains at 1.
    const Case cases[] = {
        {R"({"ChromaticAdaptation": 5, "RgbWorkingSpace": 1, "ColorFilter": [0.1, 2, 3]})", true, 5, 1,
         Vec3d(double(0.1f), 2, 3)},
        {R"({"ColorFilter": [1.5, 1, 0.5]})", true, 0, 0, Vec3d(1.5, 1, 0.5)},
        {R"({"ChromaticAdaptation": 2, "ColorFilter": {"r": 1}})", false, 2, 0, Vec3d(1, 1, 1)},
        {R"({"ChromaticAdaptation": 2, "ColorFilter": 3})", false, 2, 0, Vec3d(1, 1, 1)},
        {R"({"RgbWorkingSpace": 1})", false, 0, 1, Vec3d(1, 1, 1)},
        {R"({"ColorFilter": [2, 2]})", false, 0, 0, Vec3d(1, 1, 1)},
    };
    for (const Case& c : cases) {
        // Starts from values that differ from the defaults, so a key absent from the JSON must
        // fall back to 0 or to unit gains and not keep 3, 1 or 7.
        WhiteBalance wb(3, 1);
        wb.color_filter = Vec3d(7, 7, 7);
        // Created inside the loop so that the text of one row does not run into the next.
        Xol::Testing::WarningCapture err;
        EXPECT_EQ(wb.from_json(json(c.text)), c.ok) << c.text;
        EXPECT_EQ(err.text(), c.ok ? "" : "Error parsing color filter\n") << c.text;
        EXPECT_EQ(wb.chromatic_adaptation, c.type) << c.text;
        EXPECT_EQ(wb.rgb_working_space, c.space) << c.text;
        EXPECT_EQ(wb.color_filter, c.gains) << c.text;
    }
}

TEST(TonemapParts, NamesDefaultsAndMaxima)
{
    struct Row
    {
        std::shared_ptr<TonemapOperatorBase> op;
        const char* name;
        // Name, default value and maximum, in the order in which the operator stores them. The
        // minimum has no column because the loop expects 0 throughout.
        std::vector<std::tuple<const char*, float, float>> parameters;
    };
    const Row rows[] = {
        {std::make_shared<TOGamma>(), "Gamma", {{"Gamma", 2.2f, 5}}},
        {std::make_shared<TOReinhard>(), "Reinhard", {{"Gamma", 2.2f, 5}}},
        {std::make_shared<TOReinhardExtended>(), "ReinhardExtended", {{"Gamma", 2.2f, 5}, {"Lwhite", 1, 30}}},
        {std::make_shared<TOReinhardJodie>(), "ReinhardJodie", {{"Gamma", 2.2f, 5}}},
        {std::make_shared<TOUncharted>(),
         "Uncharted",
         {{"Gamma", 2.2f, 5}, {"A", 0.22f, 1}, {"B", 0.3f, 1}, {"C", 0.1f, 1}, {"D", 0.2f, 1}, {"E", 0.01f, 1},
          {"F", 0.3f, 1}, {"W", 11.2f, 20}}},
        {std::make_shared<TOFilmic>(),
         "TOFilmic",
         {{"ToeStrength", 0, 1}, {"ToeLength", 0.5f, 1}, {"ShoulderStrength", 0, 10}, {"ShoulderLength", 0.5f, 1},
          {"ShoulderAngle", 0, 1}, {"Gamma", 1, 4}}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.op->name, row.name);
        // Stops here on a size mismatch, since the loop below would otherwise index past the end
        // of a shorter parameter list.
        ASSERT_EQ(row.op->parameters.size(), row.parameters.size()) << row.name;
        for (size_t i = 0; i < row.parameters.size(); ++i) {
            const auto& [name, value, max] = row.parameters[i];
            EXPECT_EQ(row.op->parameters[i].name, name) << row.name;
            EXPECT_EQ(row.op->parameters[i].value, value) << row.name << " " << name;
            EXPECT_EQ(row.op->parameters[i].max, max) << row.name << " " << name;
            EXPECT_EQ(row.op->parameters[i].min, 0.0f) << row.name << " " << name;
        }
        const auto copy = row.op->clone();
        EXPECT_EQ(copy->name, row.op->name);
        EXPECT_EQ(copy->apply(Vec3f(0.2f, 0.5f, 0.9f)), row.op->apply(Vec3f(0.2f, 0.5f, 0.9f))) << row.name;
    }
    std::string label;
    // Filled beforehand to show that get_parameter replaces the contents: the result must be the
    // single value 1, with nothing left over or appended.
    std::vector<float> values{1, 2};
    TOReinhardExtended extended;
    extended.get_parameter(1, label, values);
    EXPECT_EQ(label, "ReinhardExtendedLwhite");
    EXPECT_EQ(values, std::vector<float>{1.0f});
    // The gamma step: 1 / gamma in double, the power in float; values above 1 pass.
    TOGamma gamma;
    EXPECT_EQ(gamma.apply(Vec3f(0.5f, 2.0f, 0.0f))[0], std::pow(0.5f, static_cast<float>(1.0 / double(2.2f))));
    EXPECT_GT(gamma.apply(Vec3f(0.5f, 2.0f, 0.0f))[1], 1.0f);
}

// Parameters are read in table order. With W missing the read returns false, yet Gamma to F keep
// their new values and W stays at 11.2. The second read supplies W, and its unknown key X does no
// harm.
TEST(TonemapParts, JsonReadingStopsAtTheFirstMissingParameter)
{
    TOUncharted uncharted;
    EXPECT_FALSE(uncharted.from_json(json(R"({"Gamma": 1.8, "A": 0.5, "B": 0.4, "C": 0.3, "D": 0.2, "E": 0.02, "F": 0.25})")));
    EXPECT_EQ(uncharted.parameters[0].value, 1.8f);
    EXPECT_EQ(uncharted.parameters[6].value, 0.25f);
    EXPECT_EQ(uncharted.parameters[7].value, 11.2f);
    EXPECT_TRUE(uncharted.from_json(json(R"({"Gamma": 2, "A": 0.5, "B": 0.4, "C": 0.3, "D": 0.2, "E": 0.02, "F": 0.25, "W": 4, "X": 1})")));
    EXPECT_EQ(uncharted.parameters[7].value, 4.0f);

    // Filmic rebuilds its curve from what it read.
    TOFilmic filmic;
    std::string label;
    std::vector<float> before, after;
    // Taken before the read, so that it holds the values for the default parameters.
    filmic.get_parameter(0, label, before);
    ASSERT_TRUE(filmic.from_json(json(R"({"ToeStrength": 0.5, "ToeLength": 0.5, "ShoulderStrength": 2, "ShoulderLength": 0.5, "ShoulderAngle": 0.5, "Gamma": 2.2})")));
    filmic.get_parameter(0, label, after);
    EXPECT_NE(before, after);
    // The expected sum is 4.0544. The next check requires the curve to reach 1 at exactly this
    // input.
    EXPECT_NEAR(filmic.W, 0.1088f + 1.0f - 0.0544f + 3.0f, 1e-3f);
    EXPECT_NEAR(filmic.curve(filmic.W), 1.0f, 1e-4f);
    // This index does not count the entries of parameters, where Gamma is number 5: get_parameter
    // delivers curve values at 0 and the gamma at 1.
    filmic.get_parameter(1, label, after);
    EXPECT_EQ(label, "TOFilmicGamma");
    EXPECT_EQ(after, std::vector<float>{2.2f});
    EXPECT_FALSE(filmic.from_json(json(R"({"ToeStrength": 0.1})")));
}

// Tries the toe settings at the ends of their ranges, where a zero length or full strength could
// lead to a division by zero or a logarithm of zero.
TEST(TonemapParts, FilmicToeAtItsLimitsStaysFinite)
{
    for (const auto& [strength, length] : {std::pair{1.0f, 0.5f}, std::pair{0.0f, 0.0f}, std::pair{1.0f, 0.0f}}) {
        TOFilmic filmic;
        filmic.parameters[0].value = strength;
        filmic.parameters[1].value = length;
        // The values were written straight into parameters, bypassing from_json, so the curve has
        // to be rebuilt by hand, after both writes.
        filmic.parameters_changed();
        // Runs from black to well above 1 to reach the toe as well as the upper end of the curve.
        for (float l : {0.0f, 0.001f, 0.05f, 0.3f, 0.9f, 5.0f}) {
            const Vec3f c = filmic.apply(Vec3f(l, l, l));
            EXPECT_TRUE(std::isfinite(c[0])) << strength << " " << length << " " << l;
            EXPECT_GE(c[0], 0.0f);
            // Leaves a little room above 1 for float rounding.
            EXPECT_LE(c[0], 1.0001f);
        }
        EXPECT_EQ(filmic.apply(Vec3f(0, 0, 0)), Vec3f(0, 0, 0));
    }
}
