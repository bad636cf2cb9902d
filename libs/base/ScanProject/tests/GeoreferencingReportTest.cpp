/*
 * Checks the text report of a target line by line, in metres and in feet. Each case sets up a
 * target and a transformation, builds the report, expands its separators and compares it with a
 * list composed here: a common head with title and coordinates, then the case's own tail. Lengths
 * depend on a process-wide unit converter, so expected lines are formatted while the unit under
 * test is current, and metres are restored afterwards. Standard output is captured too, because
 * skipped detections leave a notice there.
 */
#include "ScanProject/GeoreferencedTarget.h"
#include "ScanProject/GeoreferencingReport.h"
#include "Utils/UnitConverter.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Xol;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// A single QChar, so repeated(n) gives a line of exactly n characters.
const QString kGeoReportDash = QString(QChar(0x2014));

// A length in the unit current at the call.
QString geoReportLen(double metres, int decimals)
{
    // Depends on the converter's state, so text made before the unit is chosen would not match the
    // report.
    return QString::fromStdString(UnitConverter::instance()->format_length(metres, decimals));
}

// `used` is stored as an int, the kind that usedDetectionCount() counts; 0 marks a detection that
// is present but not used.
TargetDetection geoReportDetection(int used, int inliers, double aveError)
{
    TargetDetection detection;
    detection.properties.set_int("usedForTargetLocation", used);
    detection.properties.set_int("numInliers", inliers);
    detection.properties.set_double("aveError", aveError);
    return detection;
}

// Without `errors` the two keys are left out, not set to zero, so their readers fall back to the
// largest double. `n` is the number the report shows as scans.
std::shared_ptr<VariantEntryMap> geoReportLocation(int n, bool errors, const Vec3d& position = Vec3d(0, 0, 0))
{
    auto location = std::make_shared<VariantEntryMap>();
    location->set_int("numInliers", n);
    if (errors) {
        location->set_double("aveError", 0.0021);
        location->set_double("maxError", 0.0042);
    }
    const double p[3] = {position[0], position[1], position[2]};
    location->set_double_vector("position", p, 3);
    return location;
}

// The report as lines, separators expanded with em dashes.
QStringList geoReportOf(const GeoreferencedTransformation* transformation, const GeoreferencedTarget& target)
{
    QStringList lines;
    // Building comes first: the dash length depends on the longest line, which is known only when
    // the list is complete.
    buildTargetReport(transformation, target, lines);
    expandSeparatorLines(lines, kGeoReportDash);
    return lines;
}

// The expected lines: "=" marks a dash line as long as the longest line of the list.
QStringList geoReportExpected(QStringList lines)
{
    // Lines are measured with the placeholder still in them, and it is 17 characters long. A
    // separator is therefore at least 17 dashes, however short the text lines are.
    qsizetype longest = 17;
    for (const QString& line : lines)
        longest = std::max(longest, line.size());
    for (QString& line : lines)
        if (line == "=")
            line = kGeoReportDash.repeated(longest);
    return lines;
}

// Seven lines: separator, title, separator, x, y, z and a blank one. The coordinates are thus at
// indices 3 to 5, which other tests rely on.
QStringList geoReportHead(const QString& title, const Vec3d& g)
{
    return {"=", title, "=", "    x: " + geoReportLen(g[0], 3), "    y: " + geoReportLen(g[1], 3),
            "    z: " + geoReportLen(g[2], 3), ""};
}

struct GeoReportCase
{
    const char* name;
    // Gets a target that already has type 1, the name "T1" and the location (100, 200, 3), and a
    // transformation that is not yet valid.
    std::function<void(GeoreferencedTarget&, GeoreferencedTransformation&)> setup;
    std::function<QStringList()> tail;  // the lines after the coordinates
    int notImplemented;                 // "Not implemented" lines on standard output
    // False hands the report a null pointer in place of the transformation.
    bool passTransformation = true;
};

std::vector<GeoReportCase> geoReportCases()
{
    // The first case has a valid transformation but no location, so there is nothing to compare
    // and no deviation is reported.
    return {
        {"not located",
         [](GeoreferencedTarget&, GeoreferencedTransformation& t) { t.valid = true; },
         [] { return QStringList{"Target: Not detected", ""}; }, 0},
        {"no transformation given",
         [](GeoreferencedTarget& g, GeoreferencedTransformation&) { g.location = geoReportLocation(0, false); },
         [] { return QStringList{"Target: Detected in 0 scan(s)", ""}; }, 0, false},
        {"manually picked keeps detections quiet",
         [](GeoreferencedTarget& g, GeoreferencedTransformation&) {
             // Two scans with errors and two used detections would normally give error lines and
             // results; the manual correspondence suppresses them all.
             g.location = geoReportLocation(2, true);
             // The pointer being set is what counts; the 0 it points to does not make the target
             // "not picked".
             g.manualCorrespondence = std::make_shared<int>(0);
             g.detections = {geoReportDetection(1, 10, 0.001), geoReportDetection(1, 11, 0.002)};
         },
         [] { return QStringList{"Target: Manually picked", ""}; }, 0},
        {"one scan: no error lines",
         [](GeoreferencedTarget& g, GeoreferencedTransformation&) {
             // The location does carry errors, but with a single scan they are not printed.
             g.location = geoReportLocation(1, true);
             // At four decimals 0.00123 keeps 0.0012; at the three used for the location errors it
             // would shrink to 0.001.
             g.detections = {geoReportDetection(1, 40, 0.00123)};
         },
         [] {
             return QStringList{"Target: Detected in 1 scan(s)", "=", "    Result 0", "        Inliers: 40",
                                "        Average error: " + geoReportLen(0.00123, 4)};
         },
         0},
        {"two scans: error lines and a blank line",
         [](GeoreferencedTarget& g, GeoreferencedTransformation&) { g.location = geoReportLocation(2, true); },
         [] {
             return QStringList{"Target: Detected in 2 scan(s)", "=", "    Average error: " + geoReportLen(0.0021, 3),
                                "    Maximum error: " + geoReportLen(0.0042, 3), ""};
         },
         0},
        {"missing errors read as the largest double",
         [](GeoreferencedTarget& g, GeoreferencedTransformation&) { g.location = geoReportLocation(3, false); },
         [] {
             // Missing errors do not remove the lines: the fallback value is formatted like an
             // ordinary length.
             const double big = std::numeric_limits<double>::max();
             return QStringList{"Target: Detected in 3 scan(s)", "=", "    Average error: " + geoReportLen(big, 3),
                                "    Maximum error: " + geoReportLen(big, 3), ""};
         },
         0},
        {"checkerboard detection is not reported",
         [](GeoreferencedTarget& g, GeoreferencedTransformation&) {
             // For type 2, the checkerboard, a used detection gives no separator and no result
             // block, but one notice on standard output.
             g.type = 2;
             g.location = geoReportLocation(1, true);
             g.detections = {geoReportDetection(1, 40, 0.001)};
         },
         [] { return QStringList{"Target: Detected in 1 scan(s)", ""}; }, 1},
        {"only the last of three detections used",
         [](GeoreferencedTarget& g, GeoreferencedTransformation&) {
             g.location = geoReportLocation(1, true);
             // The first detection is marked unused and the second has no entries, so each prints
             // a notice, two in all. The third keeps its own index and appears as "Result 2", not
             // "Result 0".
             g.detections = {geoReportDetection(0, 5, 0.1), TargetDetection(), geoReportDetection(1, 33, 0.00255)};
         },
         [] {
             return QStringList{"Target: Detected in 1 scan(s)", "=", "", "    Result 2", "        Inliers: 33",
                                "        Average error: " + geoReportLen(0.00255, 4)};
         },
         2},
        {"valid transformation adds the deviation",
         [](GeoreferencedTarget& g, GeoreferencedTransformation& t) {
             // The matrix moves the geo location (100, 200, 3) to (101, 200, 3), which is 0.5 from
             // this position. Applying it to the position instead would give (102, 200, 3.5) and
             // an error of about 2.06.
             g.location = geoReportLocation(0, false, Vec3d(101, 200, 3.5));
             t.matrix = Matrix4x4::translation(Vec3d(1, 0, 0));
             t.valid = true;
         },
         [] {
             return QStringList{"Target: Detected in 0 scan(s)", "=", "", "Deviation", "=",
                                "    Error: " + geoReportLen(0.5, 3), ""};
         },
         0},
        {"invalid transformation adds nothing",
         [](GeoreferencedTarget& g, GeoreferencedTransformation& t) {
             // Same numbers as in the case above, so the unset `valid` flag alone decides that no
             // deviation appears.
             g.location = geoReportLocation(0, false, Vec3d(101, 200, 3.5));
             t.matrix = Matrix4x4::translation(Vec3d(1, 0, 0));
         },
         [] { return QStringList{"Target: Detected in 0 scan(s)", ""}; }, 0},
    };
}

// Runs the cases once per unit; the parameter is the unit as an int.
class GeoReportUnits : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { UnitConverter::create_unit(UnitConverter::instance(), GetParam(), Units::INTERNATIONAL); }
    // Runs after a failed test as well, so the tests that follow find metres again.
    void TearDown() override { UnitConverter::create_unit(UnitConverter::instance(), Units::METER, Units::INTERNATIONAL); }
};

}  // namespace

TEST_P(GeoReportUnits, LinesOfEveryCase)
{
    for (const GeoReportCase& c : geoReportCases()) {
        // A new target and transformation for each case, so nothing one setup changes reaches the
        // next.
        GeoreferencedTarget target;
        target.type = 1;
        target.setName("T1");
        target.setGeoLocation(Vec3d(100, 200, 3));
        GeoreferencedTransformation transformation;
        c.setup(target, transformation);

        // gtest allows one capture of standard output at a time, so it is closed again before the
        // next case starts.
        CaptureStdout();
        const QStringList lines = geoReportOf(c.passTransformation ? &transformation : nullptr, target);
        const std::string out = GetCapturedStdout();

        // Reads the type after setup, so the checkerboard case gets "Checkerboard" in its expected
        // title.
        QStringList expected = geoReportHead("T1 - " + targetTypeName(target.type), Vec3d(100, 200, 3));
        expected << c.tail();
        EXPECT_EQ(lines, geoReportExpected(expected)) << c.name << "\n" << lines.join("\n").toStdString();

        std::string expectedOut;
        for (int i = 0; i < c.notImplemented; ++i)
            expectedOut += "Not implemented\n";
        EXPECT_EQ(out, expectedOut) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(GeoreferencingReport, GeoReportUnits, ::testing::Values(int(Units::METER), int(Units::FOOT)));

TEST(GeoreferencingReport, ExactTextInMetresAndFeet)
{
    // Expected text is written out literally here. The cases above format both sides with the same
    // converter and would not notice if it were wrong.
    GeoreferencedTarget target;
    target.type = 1;
    target.setName("T1");
    target.setGeoLocation(Vec3d(100, 200, 3));
    const QString dashes = kGeoReportDash.repeated(20);  // "Target: Not detected" is the longest line

    QStringList lines;
    buildTargetReport(nullptr, target, lines);
    expandSeparatorLines(lines, kGeoReportDash);
    // The report ends with an empty line, which join turns into the closing line break.
    EXPECT_EQ(lines.join("\n"), dashes + "\nT1 - Sphere\n" + dashes +
                                    "\n    x: 100 m\n    y: 200 m\n    z: 3 m\n\nTarget: Not detected\n");

    UnitConverter::create_unit(UnitConverter::instance(), Units::FOOT, Units::INTERNATIONAL);
    lines.clear();
    buildTargetReport(nullptr, target, lines);
    expandSeparatorLines(lines, kGeoReportDash);
    // Restored before the ASSERT, which leaves the function on failure and would otherwise keep
    // feet for later tests. The lines are already text and do not change.
    UnitConverter::create_unit(UnitConverter::instance(), Units::METER, Units::INTERNATIONAL);
    ASSERT_EQ(lines.size(), 9);
    // 100 / 0.3048 = 328.084, and for z 3 / 0.3048 = 9.8425, rounded to 9.843.
    EXPECT_EQ(lines[3], "    x: 328.084 ft");
    EXPECT_EQ(lines[4], "    y: 656.168 ft");
    EXPECT_EQ(lines[5], "    z: 9.843 ft");
}

TEST(GeoreferencingReport, SeparatorsFollowTheLongestLine)
{
    // A 40-character title line.
    GeoreferencedTarget target;
    target.type = 1;
    // 31 characters of name, 3 of " - " and 6 of "Sphere" make 40.
    target.setName(std::string(31, 'N'));
    QStringList lines;
    buildTargetReport(nullptr, target, lines);
    ASSERT_EQ(lines[1].size(), 40);
    expandSeparatorLines(lines, kGeoReportDash);
    EXPECT_EQ(lines[0], kGeoReportDash.repeated(40));
    EXPECT_EQ(lines[2], kGeoReportDash.repeated(40));

    // Placeholders count themselves: short lines still give 17 dashes, and a placeholder
    // inside a line is replaced too.
    QStringList shortLines{"ab", kSeparatorPlaceholder, "x" + kSeparatorPlaceholder, "<hline_separator>"};
    // "x" and the 17-character placeholder make the longest line, so each placeholder becomes 18
    // dashes. The last entry only resembles a placeholder and stays as it is.
    expandSeparatorLines(shortLines, "-");
    EXPECT_EQ(shortLines, (QStringList{"ab", QString(18, '-'), "x" + QString(18, '-'), "<hline_separator>"}));

    // Without a placeholder the list is unchanged, empty lines included.
    QStringList none{"abc", ""};
    expandSeparatorLines(none, kGeoReportDash);
    EXPECT_EQ(none, (QStringList{"abc", ""}));
}

TEST(GeoreferencingReport, UnnamedTypeLeavesTheTitleOpen)
{
    GeoreferencedTarget target;
    // Neither the type nor the target has a name, so only the " - " between them is left of the
    // title.
    target.type = 7;
    QStringList lines;
    buildTargetReport(nullptr, target, lines);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], " - ");
    EXPECT_EQ(lines[3], "    x: " + geoReportLen(0, 3));
}
