// Typed lengths per unit with their refusals and messages, the trimmed number text, the
// covariance plane fit's shape tests, the interaction settings map and the clip-plane limit.
#include "Geometry/ClipPlaneList.h"
#include "Geometry/NormalGeometry.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/LengthInput.h"
#include "Utils/FormatNumber.h"
#include "Utils/UnitConverter.h"
#include "Utils/tests/StreamCapture.h"

#include <Eigen/Core>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Xol;

namespace {

// Covers typed lengths and the small numeric helpers around them. The length tests put a unit in
// force through this scope guard, feed keys to an input and compare the key answers, signals, text
// and log output; values are in metres whatever the unit. The guard has to be constructed before
// the input, since the number of decimals depends on the unit. The other tests are tables and
// short checks for number formatting, plane fitting from a covariance matrix, the shared settings
// map and the clip-plane limit.
class UnitScope
{
public:
    explicit UnitScope(int type) { UnitConverter::create_unit(UnitConverter::instance(), type, 0); }
    // Goes back to metres, not to the unit that was in force before, so nested scopes would not
    // restore the outer one.
    ~UnitScope() { UnitConverter::create_unit(UnitConverter::instance(), Units::METER, 0); }
};

// What one run of keys produced: an answer per key, the text written to both streams, and the
// values the two signals carried, in order.
struct Typed
{
    std::vector<bool> results;
    std::string out, err;
    std::vector<double> changed, accepted;
};

// The slots write into the local t by reference, so they must be disconnected before it goes out
// of scope. That call drops every connection of the input, including any a caller made. Streams
// are captured only around the keys, and GoogleTest allows one capture per stream at a time, so
// calls cannot be nested.
Typed typeKeys(LengthInput& input, const std::vector<int>& keys)
{
    Typed t;
    QObject::connect(&input, &LengthInput::signalValueChanged, [&](double v) { t.changed.push_back(v); });
    QObject::connect(&input, &LengthInput::signalValueAccepted, [&](double v) { t.accepted.push_back(v); });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int k : keys) t.results.push_back(input.inputKey(k));
    t.out = testing::internal::GetCapturedStdout();
    t.err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    QObject::disconnect(&input, nullptr, nullptr, nullptr);
    return t;
}

constexpr double kInch = 0.0254, kFoot = 0.3048;

}  // namespace

TEST(LengthInput, KeysPerUnit)
{
    struct Case
    {
        const char* name;
        int unit;
        std::vector<int> keys;
        const char* text;
        // Null skips the display check, used for feet and inches, whose symbols come from the unit
        // and are checked in a test of their own.
        const char* display;
        std::vector<bool> results;
        double lastValue;
        const char* err;
    };
    // The input is built for 3 decimals in metres, which leaves 1 in centimetres and 0 in
    // millimetres: 4.5 cm is 0.045 m. In feet and inches the first separator moves on to the
    // inches and the second is their decimal point, so "5 3.5" is 5 * 0.3048 + 3.5 * 0.0254 =
    // 1.6129 m, and a third is refused.
    const Case cases[] = {
        {"metres, decimals exceeded", Units::METER,
         {Qt::Key_1, Qt::Key_Period, Qt::Key_2, Qt::Key_5, Qt::Key_0, Qt::Key_7}, "1.250", "1.250 m",
         {true, true, true, true, true, false}, 1.25, "NumberInput: decimals exceeded: 3\n"},
        {"metres, separator first", Units::METER, {Qt::Key_Comma, Qt::Key_5}, "0.5", "0.5 m", {true, true}, 0.5, ""},
        {"metres, second separator", Units::METER, {Qt::Key_1, Qt::Key_Period, Qt::Key_Comma}, "1.", "1. m",
         {true, true, false}, 1.0, "LengthInput: unable to add additional decimal separator\n"},
        {"centimetres, one decimal", Units::CENTIMETER, {Qt::Key_4, Qt::Key_Period, Qt::Key_5, Qt::Key_5}, "4.5",
         "4.5 cm", {true, true, true, false}, 0.045, "NumberInput: decimals exceeded: 1\n"},
        {"millimetres, no decimals", Units::MILLIMETER, {Qt::Key_7, Qt::Key_Period, Qt::Key_1}, "7.", "7. mm",
         {true, true, false}, 0.007, "NumberInput: decimals exceeded: 0\n"},
        {"feet and inches", Units::FOOT_AND_INCH,
         {Qt::Key_5, Qt::Key_Period, Qt::Key_3, Qt::Key_Period, Qt::Key_5, Qt::Key_Period}, "5 3.5", nullptr,
         {true, true, true, true, true, false}, 5 * kFoot + 3.5 * kInch,
         "LengthInput: unable to add additional decimal separator\n"},
        {"feet and inches, separator first", Units::FOOT_AND_INCH, {Qt::Key_Comma, Qt::Key_2}, "0 2", nullptr,
         {true, true}, 2 * kInch, ""},
        {"minus and unknown key", Units::METER, {Qt::Key_2, Qt::Key_Minus, Qt::Key_A}, "2", "-2 m",
         {true, true, false}, -2.0, "NumberInput: unknown error\n"},
        {"backspace", Units::METER, {Qt::Key_2, Qt::Key_3, Qt::Key_Backspace}, "2", "2 m", {true, true, true}, 2.0, ""},
    };
    for (const Case& c : cases) {
        UnitScope scope(c.unit);
        LengthInput input(3);
        const Typed t = typeKeys(input, c.keys);
        EXPECT_EQ(input.text().toStdString(), c.text) << c.name;
        if (c.display) EXPECT_EQ(input.displayText().toStdString(), c.display) << c.name;
        EXPECT_EQ(t.results, c.results) << c.name;
        // Stops here when no value was reported, since back() on an empty vector is undefined.
        ASSERT_FALSE(t.changed.empty()) << c.name;
        EXPECT_NEAR(t.changed.back(), c.lastValue, 1e-12) << c.name;
        EXPECT_EQ(t.err, c.err) << c.name;
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(t.out.rfind("cur string: ", 0), 0u) << c.name;
    }
}

TEST(LengthInput, FeetAndInchesDisplayAndDecimals)
{
    UnitScope scope(Units::FOOT_AND_INCH);
    const Units::UnitBase& u = *UnitConverter::instance();
    const std::string ft = u.m_majorLengthSymbol, in = u.m_minorLengthSymbol;
    LengthInput input(3);
    // Two decimals, although three were asked for: the unit in force changes the number.
    EXPECT_EQ(input.decimals(), 2);
    input.setText("5 3.5");
    EXPECT_EQ(input.displayText().toStdString(), "5 " + ft + " 3.5 " + in);
    input.setText("5");
    EXPECT_EQ(input.displayText().toStdString(), "5 " + ft);
    // Three parts are no valid length, so the display falls back to zero feet.
    input.setText("1 2 3");
    EXPECT_EQ(input.displayText().toStdString(), "0 " + ft);
    // Starts at 7 to show that a failed read still overwrites the output with 0.
    double v = 7.0;
    EXPECT_FALSE(input.value(v));
    EXPECT_EQ(v, 0.0);
}

TEST(LengthInput, SignReturnAndBadText)
{
    UnitScope scope(Units::METER);
    LengthInput input(3);
    Typed t = typeKeys(input, {Qt::Key_Minus, Qt::Key_Backspace, Qt::Key_Return});
    EXPECT_FALSE(input.negative());  // Backspace on an empty text clears the sign
    ASSERT_EQ(t.accepted.size(), 1u);
    EXPECT_EQ(t.accepted[0], 0.0);  // an empty text is the value 0

    input.setText("1.5");
    t = typeKeys(input, {Qt::Key_Enter});
    ASSERT_EQ(t.accepted.size(), 1u);
    EXPECT_DOUBLE_EQ(t.accepted[0], 1.5);
    EXPECT_EQ(input.text().toStdString(), "1.5");  // kept

    // Three parts, a fraction that is no number and a whole part that is no integer.
    for (const char* bad : {"1 2 3", "1.2.3", "x", "1.5 2"}) {
        input.setText(bad);
        // Values other than zero, so that the zeros expected below prove both outputs were written
        // on failure.
        int whole = 9;
        double fraction = 9.0;
        EXPECT_FALSE(input.parseValue(whole, fraction)) << bad;
        EXPECT_EQ(whole, 0);
        EXPECT_EQ(fraction, 0.0);
        t = typeKeys(input, {Qt::Key_Return});
        // The key counts as handled even though the text is bad; only the accepted signal is
        // withheld.
        EXPECT_TRUE(t.results[0]) << bad;
        EXPECT_TRUE(t.accepted.empty()) << bad;
    }
}

TEST(LengthInput, SetValueInTheCurrentUnit)
{
    struct Case
    {
        int unit;
        double metres;
        const char* text;
        bool negative;
    };
    // The text holds the magnitude and the sign is kept apart, so -0.5 becomes "0.5" with negative
    // set.
    const Case cases[] = {{Units::CENTIMETER, 1.25, "125", false},
                          {Units::METER, 1.25, "1.25", false},
                          {Units::METER, -0.5, "0.5", true},
                          {Units::METER, 2.0, "2", false},
                          {Units::FOOT_AND_INCH, 5 * kFoot + 3.5 * kInch, "5 3.5", false}};
    for (const Case& c : cases) {
        UnitScope scope(c.unit);
        LengthInput input(3);
        QSignalSpy spy(&input, &LengthInput::signalValueChanged);
        input.setValue(c.metres);
        EXPECT_EQ(input.text().toStdString(), c.text) << c.metres;
        EXPECT_EQ(input.negative(), c.negative) << c.metres;
        // Setting a value from code is silent, unlike typing, so a slot that writes back into the
        // input does not trigger itself through this signal.
        EXPECT_EQ(spy.count(), 0);
        double back = 0.0;
        ASSERT_TRUE(input.value(back));
        EXPECT_NEAR(back, c.metres, 1e-9) << c.metres;
    }
}

TEST(FormatFixedTrimmed, Table)
{
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    };
    // Zeros are trimmed only behind the decimal point: 1250 with no decimals keeps its last zero,
    // while 0.0004 rounds to 0.000 at three decimals and shrinks to "0".
    for (const Case& c : {Case{90.0, 2, "90"}, Case{45.5, 2, "45.5"}, Case{1.25, 3, "1.25"}, Case{1250.0, 0, "1250"},
                          Case{0.0004, 3, "0"}, Case{-2.5, 1, "-2.5"}})
        EXPECT_EQ(format_fixed_trimmed(c.value, c.decimals), c.text) << c.value;
    EXPECT_EQ(format_fixed_trimmed(std::int64_t(1200), 3), "1200");
}

TEST(CovariancePlaneFit, PartCases)
{
    struct Case
    {
        const char* name;
        Eigen::Vector3d diagonal;
        double maxRatio, minSpread;
        bool plane;
    };
    // The first two rows differ only in the minimum spread, 0.1 against 2, so that alone rejects
    // the second. The line fails because its middle variance is as small as its smallest, which
    // leaves no second in-plane direction.
    const Case cases[] = {
        {"flat slab", {1.0, 1.0, 1e-6}, 0.01, 0.1, true},
        {"flat slab, spread 2", {1.0, 1.0, 1e-6}, 0.01, 2.0, false},
        {"line", {1.0, 1e-9, 1e-9}, 0.01, 0.0, false},
        {"zero matrix", {0.0, 0.0, 0.0}, 0.01, 0.0, false},
        {"negative in-plane variance", {-1.0, -1.0, 1e-9}, 0.01, 0.0, false},
        {"one negative in-plane variance", {1.0, -2.0, 1e-9}, 0.01, 0.0, false},
    };
    for (const Case& c : cases) {
        Vec3d normal(0, 0, 0);
        double anisotropy = -1.0;
        const Eigen::Matrix3d cov = c.diagonal.asDiagonal();
        EXPECT_EQ(plane_from_point_covariance_matrix(cov, normal, c.maxRatio, c.minSpread, &anisotropy), c.plane)
            << c.name;
        if (c.plane) {
            // An eigenvector is determined only up to its sign, so the normal may point up or
            // down.
            EXPECT_NEAR(std::fabs(normal[2]), 1.0, 1e-12) << c.name;
            EXPECT_GE(anisotropy, 0.0);
        }
    }
    EXPECT_NEAR(fractional_anisotropy(1, 1, 1), 0.0, 1e-12);
    EXPECT_NEAR(fractional_anisotropy(1, 0, 0), 1.0, 1e-12);
    // With all variances zero the ratio would be 0 / 0; the function defines the result as 1.
    EXPECT_EQ(fractional_anisotropy(0, 0, 0), 1.0);

    Vec3d values, axes[3];
    // Values come out ascending with their axes in step: from the diagonal (3, 1, 2), 1 belongs to
    // y, 2 to z and 3 to x.
    principal_axes_from_covariance(Eigen::Vector3d(3, 1, 2).asDiagonal().toDenseMatrix(), values, axes);
    EXPECT_EQ(values, Vec3d(1, 2, 3));
    EXPECT_NEAR(std::fabs(axes[0][1]), 1.0, 1e-12);  // y
    EXPECT_NEAR(std::fabs(axes[1][2]), 1.0, 1e-12);  // z
    EXPECT_NEAR(std::fabs(axes[2][0]), 1.0, 1e-12);  // x
}

TEST(InteractionSettings, OneMapWithTypedFallbacks)
{
    VariantEntryMap& settings = interactionSettings();
    EXPECT_EQ(&settings, &interactionSettings());
    double radius = 0.5;
    EXPECT_FALSE(settings.get_double("ObjectSelection.radius", radius));
    EXPECT_EQ(radius, 0.5);  // untouched: the tool keeps its default
    settings.set_double("RegionPicker.radius", 0.3);
    double shared = 0.15;
    EXPECT_TRUE(interactionSettings().get_double("RegionPicker.radius", shared));
    EXPECT_EQ(shared, 0.3);
    std::string file = "keep";
    // Stored as a number, so reading it as a string has to fail and leave the caller's default in
    // place, just like a missing key.
    settings.set_double("Cleanup.occlusion_filename", 1.0);
    EXPECT_FALSE(settings.get_string("Cleanup.occlusion_filename", file));  // another type
    EXPECT_EQ(file, "keep");
}

TEST(ClipPlaneList, ResizeNeverExceedsTheLimit)
{
    ClipPlaneList list;
    // Asking for more than the limit is cut down to it rather than refused, so callers must read
    // the size back instead of assuming 12.
    list.resize(12);
    EXPECT_EQ(list.planes().size(), ClipPlaneList::kMaxPlanes);
    list.resize(3);
    EXPECT_EQ(list.planes().size(), 3u);
}
