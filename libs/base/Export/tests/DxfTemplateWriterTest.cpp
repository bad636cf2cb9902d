/*
 * Checks DxfTemplateWriter from its small helpers up to whole drawings. Helper tests use literal
 * input, template tests read the embedded resources line by line, and drawing tests write a file
 * into a temporary folder, parse it into groups of code and value, and compare sections or the
 * record with a given handle. A drawing needs the calls open, add_image, write and finish in that
 * order. Handles are hexadecimal and link the tests: each image takes three from 75 on, and the
 * handles behind that block move up by three per image.
 */
#include "DxfTestSupport.h"
#include "Export/DxfTemplateWriter.h"
#include "Utils/FormatNumber.h"
#include "Utils/tests/StreamCapture.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace Xol {
namespace {

using DxfTest::Group;
using DxfTest::read_bytes;
using DxfTest::read_groups;
using DxfTest::record_with_handle;
using DxfTest::section;
using DxfTest::values;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const char* const kTemplates[] = {"DXFTemplateHEADER", "DXFTemplateCLASSES", "DXFTemplateTABLES",
                                  "DXFTemplateBLOCKS", "DXFTemplateOBJECTS_MID", "DXFTemplateOBJECTS_END"};

// Both OBJECTS templates hold these placeholders, so the placeholder test starts its two expected
// lists from this one.
std::vector<std::string> header_record_names() {
    return {"XRECORD_CEPSNID",       "XRECORD_CEPSNTYPE",     "XRECORD_DIMSTYLEDATA",  "XRECORD_FINGERPRINTGUID",
            "XRECORD_HYPERLINKBASE", "XRECORD_INSUNITS",      "XRECORD_LAYOUTDICT",    "XRECORD_LWETCUNION",
            "XRECORD_PLOTSETDICT",   "XRECORD_PSVPSCALE",     "XRECORD_PUCSBASE",      "XRECORD_PUCSORGBACK",
            "XRECORD_PUCSORGBOTTOM", "XRECORD_PUCSORGFRONT",  "XRECORD_PUCSORGLEFT",   "XRECORD_PUCSORGRIGHT",
            "XRECORD_PUCSORGTOP",    "XRECORD_PUCSORTHOREF",  "XRECORD_PUCSORTHOVIEW", "XRECORD_STYLESHEET",
            "XRECORD_TSTACKALIGN",   "XRECORD_TSTACKSIZE",    "XRECORD_UCSBASE",       "XRECORD_UCSORGBACK",
            "XRECORD_UCSORGBOTTOM",  "XRECORD_UCSORGFRONT",   "XRECORD_UCSORGLEFT",    "XRECORD_UCSORGRIGHT",
            "XRECORD_UCSORGTOP",     "XRECORD_UCSORTHOREF",   "XRECORD_UCSORTHOVIEW",  "XRECORD_VERSIONGUID"};
}

class DxfTemplateWriterTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // Writes a drawing with n images of 640 x 480 pixels.
    QString write_drawing(const QString& name, int n, const DxfExtents& extents = DxfExtents()) {
        const QString file = path(name);
        DxfTemplateWriter writer;
        writer.open(file, extents);
        for (int i = 0; i < n; ++i) {
            writer.add_image(DxfImage(QString("/data/section%1.png").arg(i), QString("section%1").arg(i),
                                      Vec3d(i * 7.0, 0, 0), Vec3d(0.01, 0, 0), Vec3d(0, 0, 0.01), 640, 480));
        }
        // These are EXPECT and not ASSERT because a fatal assertion needs a function that returns
        // void; after a failure the name is still returned and the caller's own checks go on.
        EXPECT_TRUE(writer.write());
        EXPECT_TRUE(writer.finish());
        return file;
    }

    // A folder holding copies of the six templates, for tests that break one of them.
    QString template_copies() {
        DxfTemplateWriter init;  // registers the resources
        // The trailing slash is needed: template names are appended to the root as plain text,
        // here and in the path that the broken template test expects in the error message.
        const QString root = path("templates/");
        QDir().mkpath(root);
        for (const char* name : kTemplates) {
            QFile in(QString(":") + name);
            EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << name;
            // out is closed at the end of each round, which flushes the copy before a test changes
            // it or the writer reads it.
            QFile out(root + name);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(in.readAll());
        }
        return root;
    }

    // path() resolves against this folder at the time of the call, so swapping it, as the broken
    // template test does, sends later files to the new folder.
    QTemporaryDir dir;
};

// The header writes extents and centres with 10 decimals through format_number.
TEST(DxfTemplateHelpers, FormatFixed) {
    // Trailing zeros and a bare decimal point are dropped, so 2 with 10 decimals gives 2. Large
    // values must come without an exponent, because the default extents put 1e20 into the header.
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {{1.5, 10, "1.5"},   {2, 10, "2"},       {-0.25, 10, "-0.25"}, {1e20, 10, "100000000000000000000"},
                 {187.1, 3, "187.1"}, {-1e20, 10, "-100000000000000000000"}, {0.0, 10, "0"}, {1.0 / 3.0, 10, "0.3333333333"}};
    for (const auto& c : cases) EXPECT_EQ(format_number(c.value, c.decimals), c.text) << c.value;
}

// The whole part is the day number of the UTC date and the fraction counts from midnight, so 06:00
// gives .25 and noon .5. 23:59:59 is 86399 / 86400 = 0.9999884259, expected with the digits after
// the eighth cut off, not rounded. 01:00 on 2 January at two hours east is 23:00 on 1 January in
// UTC, hence 23 / 24 = .95833333.
TEST(DxfTemplateHelpers, JulianDate) {
    const struct {
        QDateTime time;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2000, 1, 1), QTime(12, 0), Qt::UTC), "2451545.50000000"},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC), "2451545.00000000"},
        {QDateTime(QDate(1970, 1, 1), QTime(6, 0), Qt::UTC), "2440588.25000000"},
        {QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC), "2460370.99998842"},
        // Other time zones count in UTC.
        {QDateTime(QDate(2000, 1, 2), QTime(1, 0), QTimeZone(2 * 3600)), "2451545.95833333"},
    };
    for (const auto& c : cases) EXPECT_EQ(DxfTemplateWriter::julian_date(c.time), c.text) << c.time.toString(Qt::ISODate).toStdString();
}

TEST(DxfTemplateHelpers, GuidsAreRandomLowerCaseInBraces) {
    const std::regex form("\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string guid = DxfTemplateWriter::new_guid();
        EXPECT_TRUE(std::regex_match(guid, form)) << guid;
        // Index 15 is the first digit of the third block: the brace is 0, eight digits end at 8,
        // and dashes stand at 9 and 14.
        EXPECT_EQ(guid[15], '4') << "random GUIDs carry version 4: " << guid;
        seen.insert(guid);
    }
    // A set keeps equal strings once, so any repeated GUID would make the size fall below 100.
    EXPECT_EQ(seen.size(), 100u);
}

TEST(DxfTemplateHelpers, PlaceholdersAreFoundAnywhereAndReplacedOnlyWhenExact) {
    DxfTemplateWriter::Lines lines = {"  0", "%%CONFVAL_A", " 10", "x%%CONFVAL_A", " 20", "%%CONFVAL_A", " 30", "%%CONFVAL_AB"};
    const std::vector<std::size_t> indices = DxfTemplateWriter::find_placeholders(lines);
    // Indices 3 and 7 are listed too, as the search accepts the marker within a longer text;
    // sorting out the exact matches is left to replace_placeholder.
    EXPECT_THAT(indices, ElementsAre(1u, 3u, 5u, 7u));
    EXPECT_EQ(DxfTemplateWriter::replace_placeholder(lines, indices, "A", "1.5"), 2);
    EXPECT_THAT(lines, ElementsAre("  0", "1.5", " 10", "x%%CONFVAL_A", " 20", "1.5", " 30", "%%CONFVAL_AB"));
    // Replacing changes texts but not the number of lines, so the same indices serve for one name
    // after another; a name that is not there gives 0 and no error.
    EXPECT_EQ(DxfTemplateWriter::replace_placeholder(lines, indices, "MISSING", "x"), 0);
}

TEST(DxfTemplateHelpers, HandlesOfImagesAndReferences) {
    DxfTemplateWriter writer;
    // A handle is 75 hex plus 3 per image plus the part: 0 is the definition, 1 the image entity,
    // 2 its reactor. Image 1, part 2 gives 75 + 3 + 2 = 7A.
    EXPECT_EQ(writer.image_handle(0, 0), "75");
    EXPECT_EQ(writer.image_handle(1, 2), "7A");
    // With no images the first reference behind the image block falls on 75 itself, the handle
    // that the first image would take.
    EXPECT_EQ(writer.reference_handle("DICTIONARY_REF2"), "75");
    EXPECT_EQ(writer.reference_handle("XRECORD_REF0"), "9F");
    EXPECT_EQ(writer.reference_handle("HAND_SEED"), "A9");
    writer.add_image(DxfImage("a.png", "a", Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 2, 2));
    writer.add_image(DxfImage("b.png", "b", Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 2, 2));
    // Two images move the references behind them by 6: A9 becomes AF and 75 becomes 7B. References
    // are therefore final only once all images have been added.
    EXPECT_EQ(writer.reference_handle("HAND_SEED"), "AF");
    EXPECT_EQ(writer.reference_handle("DICTIONARY_REF2"), "7B");
    testing::internal::CaptureStderr();
    writer.reference_handle("NO_SUCH_REF");
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Unhandled reference id: NO_SUCH_REF\n");
}

TEST_F(DxfTemplateWriterTest, ReadTemplateRejectsMissingAndOddTemplates) {
    DxfTemplateWriter::Lines lines;
    const QString odd = path("odd");
    QFile f(odd);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("  0\r\nSECTION\r\n  2");
    f.close();
    testing::internal::CaptureStderr();
    // A template is a sequence of code and value lines, so three lines cannot be paired. The call
    // fails, yet the vector holds the lines that were read, so callers must go by the result and
    // not by its size.
    EXPECT_FALSE(DxfTemplateWriter::read_template(odd, lines));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Expecting equal number of lines: 3\n");
    EXPECT_EQ(lines.size(), 3u);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DxfTemplateWriter::read_template(path("none"), lines));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Could not open: " + path("none").toStdString() + "\n");
    // A final line end is allowed; lines come without CR LF.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Opening with WriteOnly empties the file, so nothing of the odd content remains. The last CR
    // LF must not count as an empty third line, or this even template would be refused.
    f.write("  0\r\nEOF\r\n");
    f.close();
    EXPECT_TRUE(DxfTemplateWriter::read_template(odd, lines));
    EXPECT_THAT(lines, ElementsAre("  0", "EOF"));
}

// The templates: even line counts, CR LF, right-aligned group codes and exactly the
// placeholders that the writer fills.
TEST_F(DxfTemplateWriterTest, TemplatesHoldExactlyTheFilledPlaceholders) {
    std::vector<std::string> mid = header_record_names();
    for (const char* n : {"XRECORD_REF4", "XRECORD_REF0", "DICTIONARY_REF0", "DICTIONARY_REF2", "DICTIONARY_REF3",
                          "DICTIONARYVAR_REF0", "DICTIONARYVAR_REF1", "DICTIONARYVAR_REF2", "DICTIONARYVAR_REF3",
                          "DICTIONARYVAR_REF4", "DICTIONARYVAR_REF5"})
        mid.push_back(n);
    std::vector<std::string> end = header_record_names();
    for (const char* n : {"UUID_NUMBERS_AND_SMALL0", "DICTIONARY_REF2", "DICTIONARY_REF3", "DICTIONARY_REF4",
                          "DICTIONARY_REF5", "DICTIONARY_REF6", "DICTIONARYVAR_REF0", "DICTIONARYVAR_REF1",
                          "DICTIONARYVAR_REF2", "DICTIONARYVAR_REF3", "DICTIONARYVAR_REF4", "DICTIONARYVAR_REF5",
                          "XRECORD_REF1", "XRECORD_REF2", "XRECORD_REF3"})
        end.push_back(n);
    // The comparison below is between sets, so a placeholder missing from a template fails just
    // like an additional one, while repeated use of a name within a template counts once. A new
    // placeholder has to be entered here.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"DXFTemplateHEADER", {"EXTMINX", "EXTMINY", "EXTMINZ", "EXTMAXX", "EXTMAXY", "EXTMAXZ", "TDCREATE", "TDUPDATE", "HAND_SEED"}},
        {"DXFTemplateCLASSES", {}},
        {"DXFTemplateTABLES",
         {"BBMINX", "BBMINY", "BBMAXX", "BBMAXY", "VIEW_CENTERX", "VIEW_CENTERY", "SNAP_BASEX", "SNAP_BASEY",
          "SNAP_SPACINGX", "SNAP_SPACINGY", "GRID_SPACINGX", "GRID_SPACINGY", "VIEW_DIRECTION_FROM_TARGETX",
          "VIEW_DIRECTION_FROM_TARGETY", "VIEW_DIRECTION_FROM_TARGETZ", "VIEW_TARGETX", "VIEW_TARGETY", "VIEW_TARGETZ",
          "VIEW_HEIGHT", "VIEW_WIDTH", "LENSE_LENGTH", "DICTIONARY_REF0", "APPID_REF"}},
        {"DXFTemplateBLOCKS", {}},
        {"DXFTemplateOBJECTS_MID", mid},
        {"DXFTemplateOBJECTS_END", end},
    };
    // Never used by name: constructing a writer registers the resources that the loop reads.
    DxfTemplateWriter init;
    for (const char* name : kTemplates) {
        SCOPED_TRACE(name);
        const std::string bytes = read_bytes(QString(":") + name);
        ASSERT_FALSE(bytes.empty());
        const std::vector<std::string> lines = DxfTest::split_crlf(bytes);
        ASSERT_EQ(lines.size() % 2, 0u);
        std::set<std::string> found;
        for (std::size_t i = 0; i < lines.size(); i += 2) {
            const std::string& code = lines[i];
            EXPECT_TRUE(std::regex_match(code, std::regex(" *[0-9]+"))) << code;
            // Codes below 1000 are padded to three characters, as in two blanks and 0; codes from
            // 1000 on are longer and exempt.
            if (std::stoi(code) < 1000) EXPECT_EQ(code.size(), 3u) << code;
            const std::string& value = lines[i + 1];
            // The marker %%CONFVAL_ has 10 characters, so substr(10) leaves the bare name. One in
            // the middle of a value is an error, because replacement compares whole lines and
            // would leave it standing in the drawing.
            if (value.rfind("%%CONFVAL_", 0) == 0) found.insert(value.substr(10));
            else EXPECT_EQ(value.find("%%CONFVAL_"), std::string::npos) << value;
        }
        const std::vector<std::string>& want = expected.at(name);
        EXPECT_EQ(found, std::set<std::string>(want.begin(), want.end()));
    }
}

TEST_F(DxfTemplateWriterTest, TemplateRecordCounts) {
    DxfTemplateWriter init;
    auto groups_of = [](const char* name) {
        const std::vector<std::string> lines = DxfTest::split_crlf(read_bytes(QString(":") + name));
        std::vector<Group> groups;
        for (std::size_t i = 0; i + 1 < lines.size(); i += 2) groups.push_back({lines[i], std::stoi(lines[i]), lines[i + 1]});
        return groups;
    };
    // An empty value counts the groups with this code whatever their value.
    auto count = [](const std::vector<Group>& groups, int code, const std::string& value = {}) {
        return std::count_if(groups.begin(), groups.end(),
                             [&](const Group& g) { return g.code == code && (value.empty() || g.value == value); });
    };
    const auto header = groups_of("DXFTemplateHEADER");
    // Code 9 introduces a header variable, so this is the number of variables; the indices 2 and 3
    // below hold the first one's name and value.
    EXPECT_EQ(count(header, 9), 163);
    EXPECT_EQ(header[2].value, "$ACADVER");
    EXPECT_EQ(header[3].value, "AC1014");
    EXPECT_EQ(header[header.size() - 3].value, "$MEASUREMENT");
    EXPECT_EQ(count(header, 9, "$INSUNITS"), 0);
    EXPECT_EQ(count(groups_of("DXFTemplateCLASSES"), 0, "CLASS"), 17);
    // Code 0 begins a record, so any record added to or removed from these templates changes the
    // numbers here.
    EXPECT_EQ(count(groups_of("DXFTemplateOBJECTS_MID"), 0), 12);
    EXPECT_EQ(count(groups_of("DXFTemplateOBJECTS_END"), 0), 107);
    const auto blocks = groups_of("DXFTemplateBLOCKS");
    EXPECT_EQ(count(blocks, 0), 6);
    EXPECT_EQ(blocks.back().value, "ENDSEC");
}

TEST_F(DxfTemplateWriterTest, NoImages) {
    const QString file = write_drawing("none.dxf", 0);
    const std::vector<Group> groups = read_groups(file);
    const std::vector<Group> entities = section(groups, "ENTITIES");
    // The section is written even without images: all that follows its first group is the end
    // mark.
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[1].value, "ENDSEC");
    EXPECT_EQ(DxfTest::header_value(groups, "$HANDSEED"), "A9");
    EXPECT_EQ(DxfTest::header_value(groups, "$ACADVER"), "AC1014");
    const std::vector<Group> root = record_with_handle(groups, "C");
    // With no images the block from 75 on is empty, so the entries behind it move down to 75, 96
    // and 9D; with one image the same entries are 78, 99 and A0.
    EXPECT_THAT(values(root, 350), ElementsAre("D", "74", "6E", "1A", "43", "6B", "17", "19", "47", "2A", "75", "96", "9D"));
    // The VPORT table's extension dictionary and the record it points to.
    EXPECT_EQ(values(record_with_handle(groups, "8"), 360), std::vector<std::string>{"9E"});
    EXPECT_EQ(values(record_with_handle(groups, "9E"), 360), std::vector<std::string>{"9F"});
    EXPECT_EQ(record_with_handle(groups, "9F")[0].value, "XRECORD");
    // The last handle before the seed A9; the seed has to lie above every handle in use, as a
    // program that edits the drawing numbers new objects from there.
    EXPECT_EQ(record_with_handle(groups, "A8")[0].value, "APPID");
    DxfTest::expect_consistent_handles(file);
    const std::string bytes = read_bytes(file);
    // ENDSEC comes from the last template with its code padded to three characters, EOF from the
    // writer with a single blank.
    const std::string end = "  0\r\nENDSEC\r\n 0\r\nEOF\r\n";
    EXPECT_EQ(bytes.substr(bytes.size() - end.size()), end);
}

TEST_F(DxfTemplateWriterTest, TwoImages) {
    const QString file = write_drawing("two.dxf", 2);
    const std::vector<Group> groups = read_groups(file);
    // A9 plus three handles for each of the two images gives AF.
    EXPECT_EQ(DxfTest::header_value(groups, "$HANDSEED"), "AF");
    const std::vector<Group> entities = section(groups, "ENTITIES");
    // The images use 75 to 77 and 78 to 7A. Code 5 is the entity's own handle, 340 points to its
    // definition and 360 to its reactor, so the three lists interleave without a gap.
    EXPECT_THAT(values(entities, 5), ElementsAre("76", "79"));
    EXPECT_THAT(values(entities, 340), ElementsAre("75", "78"));
    EXPECT_THAT(values(entities, 360), ElementsAre("77", "7A"));
    EXPECT_THAT(values(entities, 8), ElementsAre("TESSARELSECTION", "TESSARELSECTION"));
    EXPECT_THAT(values(record_with_handle(groups, "74"), 350), ElementsAre("75", "78"));
    EXPECT_THAT(values(record_with_handle(groups, "74"), 3), ElementsAre("section0", "section1"));
    // The second image is inserted at x = 1 * 7.0, written without decimals; this ties handle 79
    // to the image added second.
    EXPECT_EQ(values(record_with_handle(groups, "79"), 10), std::vector<std::string>{"7"});
    DxfTest::expect_consistent_handles(file);
}

TEST_F(DxfTemplateWriterTest, OneImageRecords) {
    const QString file = path("one.dxf");
    {
        DxfTemplateWriter writer;
        writer.open(file, DxfExtents());
        writer.add_image(DxfImage("a.png", "img", Vec3d(1, 2, 3), Vec3d(0.5, 0, 0), Vec3d(0, 0, 0.25), 640, 480));
        ASSERT_TRUE(writer.write());
        ASSERT_TRUE(writer.finish());
    }
    const std::vector<Group> groups = read_groups(file);
    EXPECT_THAT(values(record_with_handle(groups, "74"), 3), ElementsAre("img"));
    EXPECT_THAT(values(record_with_handle(groups, "74"), 350), ElementsAre("75"));
    const std::vector<Group> reactor = record_with_handle(groups, "77");
    EXPECT_EQ(reactor[0].value, "IMAGEDEF_REACTOR");
    // The image's handle appears twice: once as the owner of the record and once as the object the
    // reactor is attached to.
    EXPECT_THAT(values(reactor, 330), ElementsAre("76", "76"));
    const std::vector<Group> def = record_with_handle(groups, "75");
    EXPECT_EQ(def[0].value, "IMAGEDEF");
    // The first two are the list of reactors, the image dictionary and the image's reactor; the
    // last is the owner, again the dictionary.
    EXPECT_THAT(values(def, 330), ElementsAre("74", "77", "74"));
    EXPECT_THAT(values(def, 1), ElementsAre("a.png"));
    // The definition holds the pixel size as two lengths, so the vectors (0.5, 0, 0) and (0, 0,
    // 0.25) shrink to 0.5 and 0.25; the image entity keeps the full vectors, with 0.25 as the z
    // part in code 32.
    EXPECT_THAT(values(def, 11), ElementsAre("0.5"));
    EXPECT_THAT(values(def, 21), ElementsAre("0.25"));
    const std::vector<Group> image = record_with_handle(groups, "76");
    // The clipping corners count from pixel centres, so 640 columns reach from -0.5 to 640 - 0.5 =
    // 639.5, and 480 rows to 479.5.
    EXPECT_THAT(values(image, 14), ElementsAre("-0.5", "639.5"));
    EXPECT_THAT(values(image, 24), ElementsAre("-0.5", "479.5"));
    EXPECT_THAT(values(image, 10), ElementsAre("1"));
    EXPECT_THAT(values(image, 32), ElementsAre("0.25"));
    EXPECT_THAT(values(image, 13), ElementsAre("640"));
    // Template lines keep their right-aligned codes, the writer's own have one blank.
    const std::string bytes = read_bytes(file);
    EXPECT_THAT(bytes, HasSubstr("  0\r\nSECTION\r\n  2\r\nHEADER\r\n"));
    EXPECT_THAT(bytes, HasSubstr(" 0\r\nSECTION\r\n 2\r\nENTITIES\r\n 0\r\nIMAGE\r\n 5\r\n76\r\n 330\r\n1F\r\n"));
}

// The records the writer writes itself, in file order with their one-blank code lines:
// ENTITIES, the OBJECTS records before OBJECTS_MID, and the image definition after it.
TEST_F(DxfTemplateWriterTest, OwnRecordsInGroupOrder) {
    const QString file = path("order.dxf");
    {
        DxfTemplateWriter writer;
        writer.open(file, DxfExtents());
        // 1.0 / 3.0 shows the precision of the insertion point: 12 decimals in the entity, against
        // 10 for the extents in the header.
        writer.add_image(DxfImage("a.png", "img", Vec3d(1.0 / 3.0, 2, 3), Vec3d(0.01, 0, 0), Vec3d(0, 0, 0.02), 640, 480));
        ASSERT_TRUE(writer.write());
        ASSERT_TRUE(writer.finish());
    }
    const std::string bytes = read_bytes(file);
    // Turns the compact notation into file lines: 0 SECTION|2 ENTITIES becomes a code line of
    // blank and 0, then SECTION, then blank and 2, then ENTITIES, each with CR LF. Only the first
    // blank splits a group, so values may contain blanks but no vertical bar.
    auto joined = [](const std::string& groups) {
        std::string out;
        std::size_t begin = 0;
        // After the last group begin becomes size + 1, which ends the loop. A text with a bar at
        // its end would pass once more and add an empty group, so the notation must not end with
        // one.
        while (begin <= groups.size()) {
            std::size_t end = groups.find('|', begin);
            if (end == std::string::npos) end = groups.size();
            const std::string group = groups.substr(begin, end - begin);
            const std::size_t blank = group.find(' ');
            out += " " + group.substr(0, blank) + "\r\n" + group.substr(blank + 1) + "\r\n";
            begin = end + 1;
        }
        return out;
    };
    // Compared as one run of bytes, so a record that is moved, added or left out anywhere between
    // ENTITIES and the first template record fails. One image shifts the later handles by 3: the
    // dictionary 9E and record 9F of an empty drawing are A1 and A2 here.
    const std::string entities = joined(
        "0 SECTION|2 ENTITIES|0 IMAGE|5 76|330 1F|100 AcDbEntity|8 TESSARELSECTION|92 8|310 0800000000000000|"
        "100 AcDbRasterImage|90 0|10 0.333333333333|20 2|30 3|11 0.01|21 0|31 0|12 0|22 0|32 0.02|13 640|23 480|"
        "340 75|70 15|280 0|281 50|282 50|283 0|360 77|71 1|91 2|14 -0.5|24 -0.5|14 639.5|24 479.5|0 ENDSEC|"
        "0 SECTION|2 OBJECTS|"
        "0 DICTIONARY|5 C|330 0|100 AcDbDictionary|3 ACAD_GROUP|350 D|3 ACAD_IMAGE_DICT|350 74|3 ACAD_IMAGE_VARS|350 6E|"
        "3 ACAD_LAYOUT|350 1A|3 ACAD_MATERIAL|350 43|3 ACAD_MLEADERSTYLE|350 6B|3 ACAD_MLINESTYLE|350 17|"
        "3 ACAD_PLOTSETTINGS|350 19|3 ACAD_SCALELIST|350 47|3 ACAD_VISUALSTYLE|350 2A|"
        "3 ACDBHEADERROUNDTRIPXREC|350 78|3 ACDBVARIABLEDICTIONARY|350 99|3 DWGPROPS|350 A0|"
        "0 DICTIONARY|5 A1|330 8|100 AcDbDictionary|280 1|3 ACAD_XREC_ROUNDTRIP|360 A2|"
        "0 IMAGEDEF_REACTOR|5 77|330 76|100 AcDbRasterImageDefReactor|90 2|330 76|"
        "0 DICTIONARY|5 D|102 {ACAD_REACTORS|330 C|102 }|330 C|100 AcDbDictionary|"
        "0 DICTIONARY|5 74|102 {ACAD_REACTORS|330 C|102 }|330 C|100 AcDbDictionary|3 img|350 75");
    // The two blanks before 0 mark a template line: RASTERVARIABLES has to follow the image
    // dictionary directly.
    EXPECT_THAT(bytes, HasSubstr(entities + "  0\r\nRASTERVARIABLES\r\n"));
    const std::string definition = joined(
        "0 IMAGEDEF|5 75|102 {ACAD_REACTORS|330 74|330 77|102 }|330 74|100 AcDbRasterImageDef|90 0|1 a.png|"
        "10 640|20 480|11 0.01|21 0.02|280 1|281 0");
    // MATERIAL opens the next template, which fixes the definition's place between the two OBJECTS
    // templates.
    EXPECT_THAT(bytes, HasSubstr(definition + "  0\r\nMATERIAL\r\n"));
}

TEST_F(DxfTemplateWriterTest, ExtentsAndViewTarget) {
    const QString empty = write_drawing("default.dxf", 0);
    const std::vector<Group> g1 = read_groups(empty);
    const std::vector<Group> header = section(g1, "HEADER");
    // Collects what follows the named variable up to the next variable (code 9) or the next record
    // (code 0), so a point gives its three coordinates and an absent name an empty list.
    auto variable = [](const std::vector<Group>& h, const std::string& name) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < h.size(); ++i) {
            if (h[i].code == 9 && h[i].value == name) {
                for (std::size_t j = i + 1; j < h.size() && h[j].code != 9 && h[j].code != 0; ++j) out.push_back(h[j].value);
            }
        }
        return out;
    };
    // Default extents are inverted, with the minimum at 1e20 and the maximum at -1e20, and reach
    // the header unchanged.
    EXPECT_THAT(variable(header, "$EXTMIN"), ElementsAre("100000000000000000000", "100000000000000000000", "100000000000000000000"));
    EXPECT_THAT(variable(header, "$EXTMAX"), ElementsAre("-100000000000000000000", "-100000000000000000000", "-100000000000000000000"));
    const std::vector<Group> vport1 = record_with_handle(g1, "29");
    // The view target is the middle of the extents. For the inverted default the two limits cancel
    // out to 0, so even an empty drawing gets a usable target.
    EXPECT_THAT(values(vport1, 17), ElementsAre("0"));
    EXPECT_THAT(values(vport1, 37), ElementsAre("0"));
    EXPECT_THAT(values(vport1, 16), ElementsAre("0.5773502691896299"));
    EXPECT_THAT(values(vport1, 26), ElementsAre("-0.5773502691896299"));
    EXPECT_THAT(values(vport1, 12), ElementsAre("-22.5"));

    DxfExtents extents;
    extents.min = Vec3d(0, 0, 0);
    extents.max = Vec3d(10, 4, 3);
    const std::vector<Group> g2 = read_groups(write_drawing("box.dxf", 0, extents));
    const std::vector<Group> vport2 = record_with_handle(g2, "29");
    // The middle of the box from (0, 0, 0) to (10, 4, 3) is (5, 2, 1.5).
    EXPECT_THAT(values(vport2, 17), ElementsAre("5"));
    EXPECT_THAT(values(vport2, 27), ElementsAre("2"));
    EXPECT_THAT(values(vport2, 37), ElementsAre("1.5"));
    EXPECT_THAT(variable(section(g2, "HEADER"), "$EXTMAX"), ElementsAre("10", "4", "3"));
    // at(0) throws when the variable is missing, which fails the test instead of reading past an
    // empty list.
    const std::string created = variable(section(g2, "HEADER"), "$TDCREATE").at(0);
    EXPECT_TRUE(std::regex_match(created, std::regex("24[0-9]{5}\\.[0-9]{8}"))) << created;
}

TEST_F(DxfTemplateWriterTest, TwoExportsDifferOnlyInGuidAndDates) {
    const std::vector<Group> a = read_groups(write_drawing("a.dxf", 1));
    const std::vector<Group> b = read_groups(write_drawing("b.dxf", 1));
    // Fatal, because the loop below reads b at the positions of a.
    ASSERT_EQ(a.size(), b.size());
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].value != b[i].value) differing.push_back(i);
    }
    const std::regex guid("\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}");
    int guids = 0;
    for (std::size_t i : differing) {
        if (std::regex_match(a[i].value, guid)) {
            ++guids;
            EXPECT_TRUE(std::regex_match(b[i].value, guid));
        } else {
            // Only the two header dates may differ otherwise.
            ASSERT_GT(i, 0u);
            // A date's value comes right after its variable's name, so the group before tells
            // whether the difference is allowed.
            EXPECT_TRUE(a[i - 1].value == "$TDCREATE" || a[i - 1].value == "$TDUPDATE") << a[i].value;
        }
    }
    // The GUID must differ and occur once, whereas the dates may be equal if both drawings are
    // written within the same time step.
    EXPECT_EQ(guids, 1);
}

TEST_F(DxfTemplateWriterTest, FinishReportsAFileThatCannotBeCreated) {
    DxfTemplateWriter writer;
    EXPECT_TRUE(writer.finish());  // nothing open
    // The folder does not exist, so the file cannot be created. Neither open nor write reports
    // this: write still returns true, and the failure comes out only at finish.
    writer.open(path("missing/x.dxf"), DxfExtents());
    EXPECT_TRUE(writer.write());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(writer.finish());
    EXPECT_THAT(testing::internal::GetCapturedStdout(), ::testing::MatchesRegex("Wrote dxf after [0-9.e+-]+ seconds\n"));
    // The failure is reported once; after it nothing is open, and finish succeeds as it did on the
    // unused writer.
    EXPECT_TRUE(writer.finish());
}

TEST_F(DxfTemplateWriterTest, BrokenTemplateStopsTheWriteAndTheFileIsStillEnded) {
    // The rows follow the order of writing: HEADER, CLASSES, TABLES and BLOCKS from templates,
    // then the writer's ENTITIES and the start of OBJECTS, OBJECTS_MID, the image definitions and
    // OBJECTS_END. Each row lists the sections already complete when its template fails.
    const struct {
        const char* broken;
        bool odd;  // true: one line added; false: template removed
        std::vector<std::string> sections;
        bool objectsStarted;
        bool imageDefinitionWritten;
    } cases[] = {
        {"DXFTemplateHEADER", false, {}, false, false},
        {"DXFTemplateCLASSES", true, {"HEADER"}, false, false},
        {"DXFTemplateTABLES", false, {"HEADER", "CLASSES"}, false, false},
        {"DXFTemplateBLOCKS", true, {"HEADER", "CLASSES", "TABLES"}, false, false},
        {"DXFTemplateOBJECTS_MID", false, {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES"}, true, false},
        {"DXFTemplateOBJECTS_END", true, {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES"}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.broken);
        QTemporaryDir work;
        // Each case gets an empty folder; work takes over the previous one and deletes it at the
        // end of the round, so no broken copy reaches the next case.
        dir.swap(work);
        const QString root = template_copies();
        const QString target = root + c.broken;
        if (c.odd) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::Append));
            // The leading CR LF ends the template's last line, so EXTRA is one more line and the
            // even count turns odd. This relies on templates without a final line end; with one,
            // an empty line would be added as well and the count would stay even.
            f.write("\r\nEXTRA");
        } else {
            ASSERT_TRUE(QFile::remove(target));
        }
        const QString file = path("broken.dxf");
        testing::internal::CaptureStderr();
        {
            // finish is not called after the failed write: leaving this block destroys the writer,
            // and that alone has to end the file with EOF and put it in place. The capture spans
            // the block, so a message from the destructor would show up too.
            DxfTemplateWriter writer;
            writer.set_template_root(root);
            writer.open(file, DxfExtents());
            writer.add_image(DxfImage("a.png", "img", Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 4, 4));
            EXPECT_FALSE(writer.write());
        }
        const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        if (c.odd) {
            EXPECT_THAT(err, ::testing::MatchesRegex("Expecting equal number of lines: [0-9]*[13579]\n"));
        } else {
            EXPECT_EQ(err, "Could not open: " + target.toStdString() + "\n");
        }
        const std::string bytes = read_bytes(file);
        const std::string end = " 0\r\nEOF\r\n";
        ASSERT_GE(bytes.size(), end.size());
        EXPECT_EQ(bytes.substr(bytes.size() - end.size()), end);
        // With the first template missing, the file consists of the end mark alone.
        if (c.sections.empty()) EXPECT_EQ(bytes, end);
        const std::vector<Group> groups = read_groups(file);
        std::vector<std::string> complete;
        for (const char* name : {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}) {
            const std::vector<Group> s = section(groups, name);
            // Begun and complete are kept apart: OBJECTS can be present without ENDSEC, and then
            // it counts for objectsStarted but not for this list.
            if (!s.empty() && s.back().value == "ENDSEC") complete.push_back(name);
        }
        EXPECT_EQ(complete, c.sections);
        EXPECT_EQ(!section(groups, "OBJECTS").empty(), c.objectsStarted);
        // The record may be absent, so the check for empty has to come before the access to its
        // first group.
        EXPECT_EQ(!record_with_handle(groups, "75").empty() && record_with_handle(groups, "75")[0].value == "IMAGEDEF",
                  c.imageDefinitionWritten);
    }
}

// Every kind of file the template writer produces opens in ezdxf and passes its audit.
TEST_F(DxfTemplateWriterTest, EzdxfReadsAndAuditsTemplateDrawings) {
    DxfExtents extents;
    extents.min = Vec3d(0, 0, 0);
    // Three images at x = 0, 7 and 14, each 6.4 wide and 480 * 0.01 = 4.8 high, end at 20.4 and so
    // fit into this box.
    extents.max = Vec3d(21, 0, 4.8);
    const QString none = write_drawing("none.dxf", 0, extents);
    const QString three = write_drawing("three.dxf", 3, extents);
    for (const QString& f : {none, three}) DxfTest::expect_consistent_handles(f);
    // The list alternates between a file and the number of IMAGE entities expected in it.
    DxfTest::expect_ezdxf_accepts({none.toStdString(), "IMAGE=0", three.toStdString(), "IMAGE=3"});
}

}  // namespace
}  // namespace Xol
