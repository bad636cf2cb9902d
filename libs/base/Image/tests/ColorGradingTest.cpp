/*
 * Checks how a ColorGrading object turns its settings into a graded colour, and how those settings
 * are copied, searched for and read from JSON. Most tests start from a fresh object, change it
 * through a setter, the exposure search or from_json, and then inspect its fields or the result of
 * apply. The operators sit in a table whose order the tests rely on, and an index selects the
 * active one, with -1 meaning none. Failures of from_json are matched against stderr, and its
 * warnings about defaulted operators against stdout.
 */
#include "Image/ColorGrading.h"

#include "Utils/ColorConversion.h"
#include "Utils/tests/StreamCapture.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Xol;

TEST(ColorGrading, DefaultsAndOperators)
{
    ColorGrading g;
    EXPECT_EQ(g.lift, Vec3f(0, 0, 0));
    EXPECT_EQ(g.gain, Vec3f(1, 1, 1));
    EXPECT_NEAR((g.gamma - Vec3f(1, 1, 1)).norm(), 0.0f, 1e-6f);
    EXPECT_EQ(g.apply(Vec3f(0, 0, 0)), Vec3f(0, 0, 0));
    // The position in this array is the expected table index. Other tests address operators[0] and
    // operators[4] directly, so a new order would break them too.
    const char* names[] = {"Reinhard", "ReinhardJodie", "ReinhardExtended", "Uncharted", "Gamma", "TOFilmic"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g.operator_index(names[i]), i);
    // The lookup is case-sensitive, and an unknown name gives -1.
    EXPECT_EQ(g.operator_index("reinhard"), -1);
    EXPECT_EQ(g.active_operator_index, 1);
    // Index 6 is one past the last operator and must give null, not an out-of-range read.
    EXPECT_EQ(g.operator_at(6), nullptr);

    // With the defaults the grade is the active operator's output.
    const Vec3f c(0.4f, 0.2f, 1.7f);
    EXPECT_NEAR((g.apply(c) - g.active_operator()->apply(c)).norm(), 0.0f, 1e-5f);

    // Negative matrix results become 0 before the pre-gamma.
    EXPECT_EQ(g.apply(Vec3f(-1.0f, -2.0f, -3.0f)), Vec3f(0, 0, 0));
    // No active operator passes the colour through the tone-mapping step.
    g.active_operator_index = -1;
    EXPECT_NEAR(g.apply(Vec3f(0.25f, 0.25f, 0.25f))[0], 0.25f, 1e-4f);
}

TEST(ColorGrading, MidtoneOffsetAndExposure)
{
    ColorGrading g;
    g.set_midtone_offset(0.1f);
    // An offset of 0.1 lowers the gamma from its default of 1 to about 0.737, equally in the three
    // channels.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(g.gamma[c], 0.7369655941662062, 1e-6);
    g.set_exposure_bias(1.0f);
    // Read directly after the setter, so set_exposure_bias itself has to refresh the matrix.
    EXPECT_NEAR(g.color_matrix[0], 2.0, 1e-12);
}

// The operators are held through pointers, so a plain member-wise copy could leave two grades
// editing the same one. Setting the gamma to 1 in b must leave 2.2 in a.
TEST(ColorGrading, CopyClonesOperators)
{
    ColorGrading a;
    a.set_saturation(0.5f);
    ColorGrading b(a);
    EXPECT_EQ(b.saturation, 0.5f);
    ASSERT_NE(a.operators[4], b.operators[4]);
    b.operators[4]->parameters[0].value = 1.0f;
    EXPECT_EQ(a.operators[4]->parameters[0].value, 2.2f);
}

TEST(ColorGrading, ExposureSearch)
{
    ColorGrading g;
    // Without samples the search reports failure and leaves the bias at 0.
    EXPECT_FALSE(adapt_exposure_bias_histogram_based({}, 65536, 0.01f, 0.95f, 0.47f, g, false, -15, 15, 0.1));
    EXPECT_EQ(g.exposure_bias, 0.0f);

    // The fixed seed makes the samples repeatable from run to run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(0.001f, 0.05f);
    std::vector<float> lum(20000);
    for (float& l : lum)
        l = dist(rng);
    // An empty range keeps the initial best of 1.
    ASSERT_TRUE(adapt_exposure_bias_histogram_based(lum, 65536, 0.01f, 0.95f, 0.47f, g, false, 2.0, 2.0, 0.1));
    EXPECT_EQ(g.exposure_bias, 1.0f);

    // Searches again on the same object, whose bias is now 1, this time over -15 to 15.
    ASSERT_TRUE(adapt_exposure_bias_histogram_based(lum, 65536, 0.01f, 0.95f, 0.47f, g, false, -15, 15, 0.1));
    // Dark samples need a positive bias; the bias found brings the mean near the target.
    EXPECT_GT(g.exposure_bias, 1.0f);
    // Recomputes the mean independently of the search by grading each sample as a grey. With a
    // target of 0.47 it must land between 0.42 and 0.52.
    double mean = 0.0;
    for (float l : lum)
        mean += luminance(g.apply(Vec3f(l, l, l)));
    mean /= static_cast<double>(lum.size());
    EXPECT_NEAR(mean, 0.47, 0.05);
}

namespace {

QJsonObject grading_json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

}  // namespace

TEST(ColorGrading, FromJsonRulesAndMessages)
{
    // Lists all six operators with complete parameters, so rows built on it fail for the reason
    // under test and not for a missing operator. It has no outer braces, hence the comma at the
    // end of the prefixes.
    const char* ops = R"("TonemapOperators": {"Active": "Gamma", "Reinhard": {"Gamma": 2.0}, "ReinhardJodie": {"Gamma": 2.0},
        "ReinhardExtended": {"Gamma": 2.0, "Lwhite": 4.0}, "Uncharted": {"Gamma": 2.2, "A": 0.22, "B": 0.3, "C": 0.1,
        "D": 0.2, "E": 0.01, "F": 0.3, "W": 11.2}, "Gamma": {"Gamma": 1.8}, "TOFilmic": {"ToeStrength": 0, "ToeLength": 0.5,
        "ShoulderStrength": 0, "ShoulderLength": 0.5, "ShoulderAngle": 0, "Gamma": 1}})";
    struct Case
    {
        std::string json;
        bool ok;
        const char* err;
    };
    // A missing ColorFilter is an error, while missing shadow, midtone or highlight colours are
    // accepted; those fail when present with the wrong type. Likewise an operator entry that lacks
    // its parameter fails the read, as in the last row.
    const Case cases[] = {
        {std::string(R"({"ColorFilter": [1, 1, 1], )") + ops + "}", true, ""},
        {std::string(R"({"WhiteBalance": {"ColorFilter": [1, 1, 1]}, "ColorFilter": "ignored", )") + ops + "}", true, ""},
        {std::string(R"({"WhiteBalance": {"ColorFilter": [1]}, )") + ops + "}", false, "Error parsing color filter\n"},
        {std::string("{") + ops + "}", false, "Error parsing color filter\n"},
        {R"({"ColorFilter": [1, 1, 1]})", false, "Error parsing tonemap operators\n"},
        {std::string(R"({"ColorFilter": [1, 1, 1], "ShadowColor": 3, )") + ops + "}", false, "Error parsing shadow color\n"},
        {std::string(R"({"ColorFilter": [1, 1, 1], "MidtoneColor": {}, )") + ops + "}", false, "Error parsing midtone color\n"},
        {std::string(R"({"ColorFilter": [1, 1, 1], "HighlightColor": "x", )") + ops + "}", false,
         "Error parsing hightlight color\n"},
        {R"({"ColorFilter": [1, 1, 1], "TonemapOperators": {"Gamma": {"Gama": 2}}})", false,
         "Could not read tonemap parameter: Gamma\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ColorGrading g;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(g.from_json(grading_json(c.json.c_str())), c.ok);
        // Ends the stdout capture and discards its text; left open, it would clash with the
        // capture of the next row.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), c.err);
    }

    // Values, the white balance that wins, short arrays, the active operator.
    ColorGrading g;
    // The two filters differ clearly, so a first gain of 1.25 proves that the nested WhiteBalance
    // object was used and not the 9s beside it.
    const std::string full = std::string(R"({"WhiteBalance": {"ChromaticAdaptation": 2, "RgbWorkingSpace": 1,
        "ColorFilter": [1.25, 1.0, 0.75]}, "ColorFilter": [9, 9, 9], "PreGamma": 1.1, "ExposureBias": 0.5, "Saturation": 0.9,
        "ContrastStrength": "text", "MidtoneColor": [0.5], "MidtoneOffset": 0.1, )") + ops + "}";
    ASSERT_TRUE(g.from_json(grading_json(full.c_str())));
    EXPECT_EQ(g.chromatic_adaptation, 2);
    EXPECT_EQ(g.color_filter[0], 1.25);
    EXPECT_FLOAT_EQ(g.pre_gamma, 1.1f);
    EXPECT_FLOAT_EQ(g.exposure_bias, 0.5f);
    EXPECT_EQ(g.contrast_strength, 0.0f);  // not a number reads as 0
    // The one-element array sets the first channel and leaves the other two at 1.
    EXPECT_EQ(g.midtone_color, Vec3f(0.5f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(g.midtone_offset, 0.1f);
    EXPECT_EQ(g.active_operator_index, g.operator_index("Gamma"));
    EXPECT_FLOAT_EQ(g.active_operator()->parameters[0].value, 1.8f);

    // A failed read keeps what came before the failure, defaults elsewhere.
    ColorGrading partial;
    // A value that the JSON does not mention. It must be back at 1 afterwards, which shows that
    // the defaults are restored before reading. ExposureBias is read ahead of the faulty
    // ShadowColor and so stays at 2.
    partial.saturation = 3.0f;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(partial.from_json(grading_json(R"({"ColorFilter": [1, 1, 1], "ExposureBias": 2, "ShadowColor": 1})")));
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_EQ(partial.exposure_bias, 2.0f);
    EXPECT_EQ(partial.saturation, 1.0f);
}

// An operator absent from the JSON is no error: it gets its default parameters and a warning on
// stdout, and the read succeeds.
TEST(ColorGrading, FromJsonMissingOperatorsAndUnknownActive)
{
    ColorGrading g;
    g.operators[0]->parameters[0].value = 4.0f;  // reset to its default by the read
    testing::internal::CaptureStdout();
    ASSERT_TRUE(g.from_json(grading_json(R"({"ColorFilter": [1, 1, 1], "TonemapOperators": {"Active": "NoSuchOperator"}})")));
    const std::string out = testing::internal::GetCapturedStdout();
    // Looks for each warning separately, so their order and any other output do not matter.
    for (const char* name : {"Reinhard", "ReinhardJodie", "ReinhardExtended", "Uncharted", "Gamma", "TOFilmic"})
        EXPECT_NE(out.find(std::string("WARNING: set default parameter for operator: ") + name + "\n"), std::string::npos);
    EXPECT_EQ(g.operators[0]->parameters[0].value, 2.2f);
    // An unknown active name clears the selection; it does not fall back to index 1, the default
    // of a fresh object.
    EXPECT_EQ(g.active_operator_index, -1);
    EXPECT_EQ(g.active_operator(), nullptr);
    // No operator: the tone-mapping step passes the colour on, nothing is read out of range.
    const Vec3f c = g.apply(Vec3f(0.25f, 0.5f, 0.125f));
    EXPECT_TRUE(std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]));
    EXPECT_NEAR(c[1], 0.5f, 1e-4f);
}
