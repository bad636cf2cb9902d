/*
 * Pins down what DxfWriter puts on disk, as exact bytes, lines or groups. A typical test calls
 * begin, some write functions and finish, then reads the file back through the DxfTest helpers;
 * the closing groups are written by finish or by the destructor, so a complete file exists only
 * after one of them. Version 0 gives release 12 drawings with lines, points, arcs and texts,
 * version 1 gives release 13 drawings with images, tables and handles. Number, handle and text
 * formatting are tested without a file. The last tests let ezdxf read the results and are skipped
 * when it is missing.
 */
#include "DxfTestSupport.h"
#include "Export/DxfWriter.h"
#include "Utils/tests/StreamCapture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace Xol {
namespace {

using DxfTest::Group;
using DxfTest::read_bytes;
using DxfTest::read_groups;
using DxfTest::record_with_handle;
using DxfTest::section;
using DxfTest::split_crlf;
using DxfTest::values;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// gtest builds a new fixture for each test, so each has its own folder, which QTemporaryDir
// deletes at the end. Writers are locals of the test body and are destroyed before the folder goes
// away, so a destructor that finishes a file still finds it.
class DxfWriterTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

// The lines of the ENTITIES section between "ENTITIES" and its ENDSEC.
std::vector<std::string> entity_lines(const QString& file) {
    // Lines come in pairs of code and value, so the loop steps by two and a value that happens to
    // read ENTITIES is not taken for a code. The codes are compared with their single leading
    // blank, as the writer pads them. A missing or empty file gives an empty result.
    const std::vector<std::string> lines = split_crlf(read_bytes(file));
    std::vector<std::string> out;
    bool inside = false;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i] == " 2" && lines[i + 1] == "ENTITIES") {
            inside = true;
            continue;
        }
        if (inside && lines[i] == " 0" && lines[i + 1] == "ENDSEC") break;
        if (inside) {
            out.push_back(lines[i]);
            out.push_back(lines[i + 1]);
        }
    }
    return out;
}

// The cases sit on the borders of general notation. 1e15 has 16 digits and stays plain, while 1e16
// would need 17 and switches to an exponent; 0.0001 stays plain and 1e-7 does not. Sixteen digits
// also keep 0.1 short, where 17 would show 0.10000000000000001.
TEST(DxfFormat, RealsInGeneralNotationWithSixteenDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0 / 3.0, "0.3333333333333333"}, {1e-7, "1e-07"}, {0.0001, "0.0001"}, {1e16, "1e+16"},
        {1e15, "1000000000000000"},        {2.0, "2"},      {0.1, "0.1"},       {1e20, "1e+20"},
        {-1e20, "-1e+20"},                 {0.0, "0"},      {-2.5, "-2.5"},     {123456.789, "123456.789"},
    };
    for (const auto& c : cases) EXPECT_EQ(dxf_real(c.value, 16), c.text) << c.value;
    // The second argument is the number of significant digits, here twelve threes.
    EXPECT_EQ(dxf_real(1.0 / 3.0, 12), "0.333333333333");
}

// The last case has the top bit of 32 set, so a conversion through a signed number would show up
// as a wrong text.
TEST(DxfFormat, HandlesAreUpperCaseHexadecimalWithoutLeadingZeros) {
    EXPECT_EQ(dxf_handle(0x101), "101");
    EXPECT_EQ(dxf_handle(0xABCDEF), "ABCDEF");
    EXPECT_EQ(dxf_handle(0xA), "A");
    EXPECT_EQ(dxf_handle(0xFFFFFFFFu), "FFFFFFFF");
}

TEST_F(DxfWriterTest, EmptyRelease12DrawingByteForByte) {
    const QString file = path("empty.dxf");
    {
        DxfWriter writer(0);
        // The six numbers are the lower and the upper corner: 0, 0, 0 goes to $EXTMIN and 10, 4, 3
        // to $EXTMAX. The unit "m" becomes $INSUNITS 6.
        writer.begin(file, 0, 0, 0, 10, 4, 3, "m");
        EXPECT_TRUE(writer.finish());
    }
    // Codes carry one leading blank whatever their length, and EOF has no line end after it. This
    // release has neither tables nor handles, so ENTITIES follows the header directly.
    const std::string expected =
        " 0\r\nSECTION\r\n 2\r\nHEADER\r\n 9\r\n$ACADVER\r\n 1\r\nAC1009\r\n"
        " 9\r\n$DWGCODEPAGE\r\n 3\r\nANSI_1252\r\n"
        " 9\r\n$INSBASE\r\n 10\r\n0\r\n 20\r\n0\r\n 30\r\n0\r\n"
        " 9\r\n$EXTMIN\r\n 10\r\n0\r\n 20\r\n0\r\n 30\r\n0\r\n"
        " 9\r\n$EXTMAX\r\n 10\r\n10\r\n 20\r\n4\r\n 30\r\n3\r\n"
        " 9\r\n$INSUNITS\r\n 70\r\n6\r\n 0\r\nENDSEC\r\n"
        " 0\r\nSECTION\r\n 2\r\nENTITIES\r\n 0\r\nENDSEC\r\n 0\r\nEOF";
    EXPECT_EQ(read_bytes(file), expected);
}

TEST_F(DxfWriterTest, Release12EntitiesInGroupOrder) {
    const QString file = path("entities.dxf");
    DxfWriter writer(0);
    writer.begin(file, 0, 0, 0, 1, 1, 1, "");
    // Two corner points, then the thickness, then the layer. In the file the layer (8) and the
    // thickness (39) come before the coordinates, so 0.25 is expected ahead of 10, 20 and 30.
    EXPECT_TRUE(writer.write_line(0, 0.5, 1, 2, 3, 1.0 / 3.0, 0.25, "walls"));
    EXPECT_TRUE(writer.write_point(1e-7, 1e16, -4, "pts"));
    // Centre 1, 2, 3, radius 4, from 0 to 90 degrees. The thickness of 0 is still written as group
    // 39, whereas a point has no such group at all.
    EXPECT_TRUE(writer.write_arc(1, 2, 3, 4, 0, 90, 0, "arcs"));
    EXPECT_TRUE(writer.finish());
    EXPECT_THAT(entity_lines(file),
                ElementsAre(" 0", "LINE", " 8", "walls", " 39", "0.25", " 10", "0", " 20", "0.5", " 30", "1",
                            " 11", "2", " 21", "3", " 31", "0.3333333333333333",  //
                            " 0", "POINT", " 8", "pts", " 10", "1e-07", " 20", "1e+16", " 30", "-4",  //
                            " 0", "ARC", " 8", "arcs", " 39", "0", " 10", "1", " 20", "2", " 30", "3", " 40",
                            "4", " 50", "0", " 51", "90"));
    // An empty unit writes no $INSUNITS.
    EXPECT_EQ(read_bytes(file).find("$INSUNITS"), std::string::npos);
}

// Group 72 is the horizontal and 73 the vertical alignment; a zero is left out. As soon as one of
// them is set, DXF places the text by the second point, so 11, 21 and 31 repeat the insertion
// point. Alignment 0/2 therefore adds the point and 73, but no 72.
TEST_F(DxfWriterTest, TextAlignmentGroupsOnlyWhenSet) {
    const std::vector<std::string> head = {" 0", "TEXT", " 1", "Room 1", " 8", "labels", " 10", "1", " 20", "2",
                                           " 30", "3", " 39", "0", " 40", "0.5", " 50", "45"};
    const std::vector<std::string> point = {" 11", "1", " 21", "2", " 31", "3"};
    const struct {
        int horizontal, vertical;
        std::vector<std::string> tail;
    } cases[] = {
        {0, 0, {}},
        {0, 2, {" 73", "2"}},
        {1, 0, {" 72", "1"}},
        {4, 3, {" 72", "4", " 73", "3"}},
    };
    for (const auto& c : cases) {
        const QString file = path("text.dxf");
        DxfWriter writer(0);
        writer.begin(file, 0, 0, 0, 1, 1, 1, "m");
        EXPECT_TRUE(writer.write_text(1, 2, 3, "Room 1", 0.5, 0, "labels", 45, c.horizontal, c.vertical));
        EXPECT_TRUE(writer.finish());
        std::vector<std::string> expected = head;
        // The point is expected just for a non-empty tail, which keeps the 0/0 case free of groups
        // 11, 21 and 31.
        if (!c.tail.empty()) {
            expected.insert(expected.end(), point.begin(), point.end());
            expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        }
        EXPECT_EQ(entity_lines(file), expected) << c.horizontal << "/" << c.vertical;
    }
}

// Unit names are case-sensitive: "m" gives 6 but "M" is unknown. An unknown unit is logged and
// written as code 0, and the drawing is still finished. That differs from an empty unit, which
// leaves $INSUNITS out.
TEST_F(DxfWriterTest, UnitCodes) {
    const struct {
        const char* unit;
        const char* code;
        bool error;
    } cases[] = {{"m", "6", false}, {"mm", "4", false}, {"in", "1", false}, {"ft", "2", false},
                 {"cm", "0", true}, {"M", "0", true},   {"metre", "0", true}};
    for (const auto& c : cases) {
        const QString file = path("unit.dxf");
        // Capturing starts before the writer exists and ends after its destructor, so a message
        // from any stage is seen. Known units must log nothing.
        testing::internal::CaptureStderr();
        {
            DxfWriter writer(0);
            writer.begin(file, 0, 0, 0, 1, 1, 1, c.unit);
            EXPECT_TRUE(writer.finish());
        }
        const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        EXPECT_EQ(DxfTest::header_value(read_groups(file), "$INSUNITS"), c.code) << c.unit;
        if (c.error) {
            EXPECT_EQ(err, std::string("unknown unit: ") + c.unit + "\n");
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

// Version 0 refuses images, and version 1 refuses lines, points, arcs and texts. A refusal returns
// false, logs a message and leaves the file unchanged, and the writer can still be finished
// normally.
TEST_F(DxfWriterTest, EntityOfTheOtherVersionIsRefused) {
    for (int version : {0, 1}) {
        const QString file = path("wrong.dxf");
        DxfWriter writer(version);
        writer.begin(file, 0, 0, 0, 1, 1, 1, "m");
        // The comma operator flushes first and reads afterwards. Without the flush the head could
        // still sit in the stream buffer, and the later comparison would see a difference that no
        // entity caused.
        const std::string before = (writer.stream().flush(), read_bytes(file));
        testing::internal::CaptureStderr();
        bool written;
        if (version == 1) {
            // Each refusal returns false, so the chain goes on through all four calls. A single
            // true would end it and fail the check below.
            written = writer.write_line(0, 0, 0, 1, 1, 1, 0, "0") || writer.write_point(0, 0, 0, "0") ||
                      writer.write_arc(0, 0, 0, 1, 0, 1, 0, "0") ||
                      writer.write_text(0, 0, 0, "t", 1, 0, "0", 0, 0, 0);
        } else {
            written = writer.write_image("a.png", "a", Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 2, 2, false, "0");
        }
        const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        EXPECT_FALSE(written);
        // A substring match, because the four calls of version 1 repeat the message.
        EXPECT_THAT(err, HasSubstr("Unsupported version for this entity\n"));
        // Brings a wrongly written entity to disk, so that the comparison can see it.
        writer.stream().flush();
        EXPECT_EQ(read_bytes(file), before);
        EXPECT_TRUE(writer.finish());
        EXPECT_TRUE(entity_lines(file).empty());
    }
}

// Code outside the writer may use plain line feeds and plain double output. The stream itself has
// to turn each line feed into CR LF and print doubles with 16 digits, so 1.0 / 3.0 arrives as
// 0.3333333333333333 and 1e-7 as 1e-07.
TEST_F(DxfWriterTest, EveryLineEndsWithCrLfAlsoForRecordsOfOtherModules) {
    const QString file = path("stream.dxf");
    DxfWriter writer(0);
    // The large extents check that the header uses the same exponent form, -1e+20 and 1e+20.
    writer.begin(file, -1e20, 0, 0, 1e20, 1, 1, "m");
    ASSERT_EQ(writer.version(), 0);
    // A polyline written by another module straight into the stream.
    std::ostream& out = writer.stream();
    out << " 0\nPOLYLINE\n 8\nplan\n 66\n1\n 10\n0\n 20\n0\n 30\n0\n";
    out << " 0\nVERTEX\n 8\nplan\n 10\n" << 1.0 / 3.0 << "\n 20\n" << 1e-7 << "\n 30\n" << 2.0 << "\n";
    out << " 0\nSEQEND\n";
    EXPECT_TRUE(writer.finish());
    const std::string bytes = read_bytes(file);
    EXPECT_THAT(bytes, HasSubstr("\r\n 10\r\n0.3333333333333333\r\n 20\r\n1e-07\r\n 30\r\n2\r\n"));
    EXPECT_THAT(bytes, HasSubstr(" 10\r\n-1e+20\r\n"));
    EXPECT_THAT(bytes, HasSubstr(" 10\r\n1e+20\r\n"));
    // split_crlf fails on any bare CR or LF.
    const std::vector<std::string> lines = split_crlf(bytes);
    EXPECT_EQ(lines.back(), "EOF");
    // The last nine bytes are CR LF, blank and 0, CR LF, and EOF, so nothing follows the end mark.
    EXPECT_EQ(bytes.substr(bytes.size() - 9), "\r\n 0\r\nEOF");
}

// A second begin on an open writer is ignored as a whole: its path, its extents and its unit.
// $INSUNITS stays 6 from "m" and does not become 4 from "mm", and the second file is not created.
TEST_F(DxfWriterTest, BeginTwiceWritesTheHeadOnce) {
    const QString file = path("twice.dxf");
    DxfWriter writer(0);
    writer.begin(file, 0, 0, 0, 1, 1, 1, "m");
    writer.begin(path("other.dxf"), 5, 5, 5, 6, 6, 6, "mm");
    EXPECT_TRUE(writer.finish());
    const std::vector<Group> groups = read_groups(file);
    EXPECT_EQ(std::count_if(groups.begin(), groups.end(), [](const Group& g) { return g.value == "HEADER"; }), 1);
    EXPECT_EQ(DxfTest::header_value(groups, "$INSUNITS"), "6");
    EXPECT_FALSE(QFile::exists(path("other.dxf")));
}

// The folder does not exist, so opening fails, but begin returns nothing and the writes still say
// true. Their result tells whether the version accepts the entity; whether the file could be
// written is known from finish alone.
TEST_F(DxfWriterTest, FinishReportsAFileThatCannotBeCreated) {
    DxfWriter writer(0);
    testing::internal::CaptureStdout();
    writer.begin(path("missing-folder/x.dxf"), 0, 0, 0, 1, 1, 1, "m");
    EXPECT_TRUE(writer.write_line(0, 0, 0, 1, 1, 1, 0, "0"));
    EXPECT_FALSE(writer.finish());
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Wrote dxf after "));
    // Finished now: a further finish has nothing to report.
    EXPECT_TRUE(writer.finish());

    // The same rule for version 1, which also has tables and objects to complete at the end.
    DxfWriter images(1);
    images.begin(path("missing-folder/y.dxf"), 0, 0, 0, 1, 1, 1, "m");
    EXPECT_TRUE(images.write_image("a.png", "a", Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 2, 2, false, "0"));
    EXPECT_FALSE(images.finish());
}

// The first finish has no open file, returns true and logs nothing. The second writing step ends
// with the scope, where the destructor closes the sections and logs the time.
TEST_F(DxfWriterTest, FinishLogsTimingAndDestructorFinishes) {
    const QString file = path("destructed.dxf");
    testing::internal::CaptureStdout();
    {
        DxfWriter writer(0);
        EXPECT_TRUE(writer.finish());  // nothing open: nothing logged
        writer.begin(file, 0, 0, 0, 1, 1, 1, "m");
        writer.write_point(1, 2, 3, "0");
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // MatchesRegex compares the whole text, so exactly one timing line is allowed. A message from
    // the early finish would break the match.
    EXPECT_THAT(out, ::testing::MatchesRegex("Wrote dxf after [0-9.e+-]+ seconds\n"));
    const std::string bytes = read_bytes(file);
    const std::string end = "\r\n 0\r\nENDSEC\r\n 0\r\nEOF";
    // Guards the subtraction below, which would wrap round for a file shorter than the expected
    // end.
    ASSERT_GE(bytes.size(), end.size());
    EXPECT_EQ(bytes.substr(bytes.size() - end.size()), end);
}

// Without images there is no OBJECTS section, but the tables and blocks are still complete. The
// test also fixes the handles: numbers are given out in one sequence, though they do not stand in
// that order in the file.
TEST_F(DxfWriterTest, Release13WithoutImagesHasTablesBlocksAndNoObjects) {
    const QString file = path("r13.dxf");
    {
        DxfWriter writer(1);
        writer.begin(file, 0, 0, 0, 1, 1, 1, "m");
        EXPECT_TRUE(writer.finish());
    }
    const std::vector<Group> groups = read_groups(file);
    EXPECT_EQ(DxfTest::header_value(groups, "$ACADVER"), "AC1012");
    EXPECT_FALSE(section(groups, "TABLES").empty());
    EXPECT_FALSE(section(groups, "BLOCKS").empty());
    EXPECT_TRUE(section(groups, "OBJECTS").empty());
    EXPECT_TRUE(entity_lines(file).empty());
    // Handles 101 to 113 are the tables and blocks; CONTINUOUS takes 114; the seed is next.
    std::vector<std::string> handles = values(groups, 5);
    // Code 5 of the header comes first in file order. It is removed below, because it is the next
    // free number and not the handle of a record.
    EXPECT_EQ(handles.front(), "115");  // $HANDSEED
    handles.erase(handles.begin());
    std::vector<std::string> expected;
    // The loops count in hexadecimal, so 109 is followed by 10A. CONTINUOUS is numbered last but
    // stands in the line type table after 104, which is why 114 interrupts the row.
    for (int h = 0x101; h <= 0x104; ++h) expected.push_back(dxf_handle(h));
    expected.push_back("114");
    for (int h = 0x105; h <= 0x113; ++h) expected.push_back(dxf_handle(h));
    EXPECT_EQ(handles, expected);
    DxfTest::expect_consistent_handles(file);
}

TEST_F(DxfWriterTest, LineTypeTableCountsItsRecordsAndDefinesContinuous) {
    const QString file = path("ltype.dxf");
    {
        DxfWriter writer(1);
        writer.begin(file, 0, 0, 0, 1, 1, 1, "m");
    }
    const std::vector<Group> groups = read_groups(file);
    const std::vector<Group> table = record_with_handle(groups, "102");
    // Group 70 in the table head has to agree with the number of records that follow, here
    // ByBlock, ByLayer and CONTINUOUS.
    EXPECT_EQ(values(table, 70), std::vector<std::string>{"3"});
    std::vector<std::string> names;
    for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
        // Looks for records of type LTYPE. The table head also holds the word LTYPE, but as group
        // 2 of a TABLE record, so it adds no name.
        if (groups[i].code == 0 && groups[i].value == "LTYPE") {
            for (std::size_t j = i + 1; j < groups.size() && groups[j].code != 0; ++j) {
                if (groups[j].code == 2) names.push_back(groups[j].value);
            }
        }
    }
    EXPECT_THAT(names, ElementsAre("ByBlock", "ByLayer", "CONTINUOUS"));
    // 106 is layer 0. It refers to its line type by name and not by handle, so the handle check
    // would not notice a missing CONTINUOUS record.
    EXPECT_EQ(values(record_with_handle(groups, "106"), 6), std::vector<std::string>{"CONTINUOUS"});
}

// Follows the links between the records of one image. It takes three handles when written: 114 for
// the entity, 115 for its definition and 116 for the reactor. The dictionaries follow with 117 to
// 119.
TEST_F(DxfWriterTest, Release13ImageHandlesAndObjects) {
    const QString file = path("image.dxf");
    {
        DxfWriter writer(1);
        // The extents fit the picture: 640 pixels of 0.01 are 6.4 wide, and 480 pixels are 4.8
        // high along z.
        writer.begin(file, 0, 0, 0, 6.4, 0, 4.8, "m");
        EXPECT_TRUE(writer.write_image("/data/plan.png", "plan", Vec3d(0, 0, 0), Vec3d(0.01, 0, 0),
                                       Vec3d(0, 0, 0.01), 640, 480, true, "images"));
        EXPECT_TRUE(writer.finish());
    }
    const std::vector<Group> groups = read_groups(file);
    const std::vector<Group> image = record_with_handle(groups, "114");
    // Has to stop the test on failure, because image[0] is read next.
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(image[0].value, "IMAGE");
    EXPECT_EQ(values(image, 8), std::vector<std::string>{"images"});
    EXPECT_EQ(values(image, 340), std::vector<std::string>{"115"});
    EXPECT_EQ(values(image, 360), std::vector<std::string>{"116"});
    // The true flag adds 8 to the display bits: 9 here, against 1 in the group order test, which
    // passes false.
    EXPECT_EQ(values(image, 70), std::vector<std::string>{"9"});
    EXPECT_EQ(values(image, 13), std::vector<std::string>{"640"});
    EXPECT_EQ(values(image, 11), std::vector<std::string>{"0.01"});

    const std::vector<Group> root = record_with_handle(groups, "117");
    // Names (3) and handles (350) alternate in a dictionary, so equal positions in the two lists
    // belong together: ACAD_IMAGE_DICT is 119.
    EXPECT_THAT(values(root, 3), ElementsAre("ACAD_GROUP", "ACAD_IMAGE_DICT"));
    EXPECT_THAT(values(root, 350), ElementsAre("118", "119"));
    const std::vector<Group> dict = record_with_handle(groups, "119");
    EXPECT_THAT(values(dict, 3), ElementsAre("plan"));
    EXPECT_THAT(values(dict, 350), ElementsAre("115"));
    const std::vector<Group> reactor = record_with_handle(groups, "116");
    EXPECT_EQ(reactor[0].value, "IMAGEDEF_REACTOR");
    // The reactor names the image twice, and the definition points back to the reactor and to its
    // dictionary. A changed handle therefore has to be changed in several records.
    EXPECT_THAT(values(reactor, 330), ElementsAre("114", "114"));
    const std::vector<Group> def = record_with_handle(groups, "115");
    EXPECT_EQ(def[0].value, "IMAGEDEF");
    EXPECT_THAT(values(def, 330), ElementsAre("116", "119"));
    EXPECT_THAT(values(def, 1), ElementsAre("/data/plan.png"));
    EXPECT_THAT(values(def, 10), ElementsAre("640"));
    // Groups 10 and 20 hold the pixel counts here, 11 and 21 the size of one pixel. The second
    // vector points along z with y = 0, so 0.01 is its length and not its y value.
    EXPECT_THAT(values(def, 21), ElementsAre("0.01"));
    // CONTINUOUS takes the handle after the OBJECTS dictionaries; the seed is the next one.
    EXPECT_EQ(record_with_handle(groups, "11A")[0].value, "LTYPE");
    EXPECT_EQ(DxfTest::header_value(groups, "$HANDSEED"), "11B");
    DxfTest::expect_consistent_handles(file);
}

// The groups of a release-13 image drawing after its HEADER, in file order. Readers accept
// many orders, so the order is pinned here. "|" separates groups; a group is "code value".
TEST_F(DxfWriterTest, Release13TablesBlocksAndObjectsInGroupOrder) {
    const QString file = path("order.dxf");
    {
        DxfWriter writer(1);
        writer.begin(file, 0, 0, 0, 1, 1, 1, "m");
        // Different sizes, 2 by 3, and a layer name of its own make swapped values visible in the
        // expected text.
        EXPECT_TRUE(writer.write_image("a.png", "a", Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 2, 3, false, "L"));
        EXPECT_TRUE(writer.finish());
    }
    // An empty value leaves the blank after its code, as in "3 |". The handles show the numbering
    // order: CONTINUOUS has 11A although it stands near the top, and the definition 115 comes
    // after dictionary 119.
    const std::string expected =
        "0 SECTION|2 TABLES|"
        "0 TABLE|2 VPORT|5 101|100 AcDbSymbolTable|70 0|0 ENDTAB|"
        "0 TABLE|2 LTYPE|5 102|100 AcDbSymbolTable|70 3|"
        "0 LTYPE|5 103|100 AcDbSymbolTableRecord|100 AcDbLinetypeTableRecord|2 ByBlock|70 0|3 |72 65|73 0|40 0|"
        "0 LTYPE|5 104|100 AcDbSymbolTableRecord|100 AcDbLinetypeTableRecord|2 ByLayer|70 0|3 |72 65|73 0|40 0|"
        "0 LTYPE|5 11A|100 AcDbSymbolTableRecord|100 AcDbLinetypeTableRecord|2 CONTINUOUS|70 0|3 Solid line|72 65|"
        "73 0|40 0|0 ENDTAB|"
        "0 TABLE|2 LAYER|5 105|100 AcDbSymbolTable|70 1|"
        "0 LAYER|5 106|330 105|100 AcDbSymbolTableRecord|100 AcDbLayerTableRecord|2 0|70 0|62 7|6 CONTINUOUS|0 ENDTAB|"
        "0 TABLE|2 STYLE|5 107|100 AcDbSymbolTable|70 0|0 ENDTAB|"
        "0 TABLE|2 VIEW|5 108|100 AcDbSymbolTable|70 0|0 ENDTAB|"
        "0 TABLE|2 UCS|5 109|100 AcDbSymbolTable|70 0|0 ENDTAB|"
        "0 TABLE|2 APPID|5 10A|100 AcDbSymbolTable|70 1|"
        "0 APPID|5 10B|100 AcDbSymbolTableRecord|100 AcDbRegAppTableRecord|2 ACAD|70 0|0 ENDTAB|"
        "0 TABLE|2 DIMSTYLE|5 10C|100 AcDbSymbolTable|70 0|0 ENDTAB|"
        "0 TABLE|2 BLOCK_RECORD|5 10D|100 AcDbSymbolTable|70 2|"
        "0 BLOCK_RECORD|5 10E|100 AcDbSymbolTableRecord|100 AcDbBlockTableRecord|2 *Model_Space|"
        "0 BLOCK_RECORD|5 10F|100 AcDbSymbolTableRecord|100 AcDbBlockTableRecord|2 *Paper_Space|0 ENDTAB|0 ENDSEC|"
        "0 SECTION|2 BLOCKS|"
        "0 BLOCK|5 110|100 AcDbEntity|8 0|100 AcDbBlockBegin|2 *Model_Space|70 0|10 0|20 0|30 0|3 *Model_Space|1 |"
        "0 ENDBLK|5 111|100 AcDbEntity|8 0|100 AcDbBlockEnd|"
        "0 BLOCK|5 112|100 AcDbEntity|8 0|100 AcDbBlockBegin|2 *Paper_Space|70 0|10 0|20 0|30 0|3 *Paper_Space|1 |"
        "0 ENDBLK|5 113|100 AcDbEntity|8 0|100 AcDbBlockEnd|0 ENDSEC|"
        "0 SECTION|2 ENTITIES|"
        "0 IMAGE|5 114|100 AcDbEntity|8 L|100 AcDbRasterImage|10 0|20 0|30 0|11 1|21 0|31 0|12 0|22 1|32 0|13 2|23 3|"
        "340 115|70 1|280 0|360 116|0 ENDSEC|"
        "0 SECTION|2 OBJECTS|"
        "0 DICTIONARY|5 117|100 AcDbDictionary|281 1|3 ACAD_GROUP|350 118|3 ACAD_IMAGE_DICT|350 119|"
        "0 DICTIONARY|5 118|330 117|100 AcDbDictionary|281 1|"
        "0 IMAGEDEF_REACTOR|5 116|330 114|100 AcDbRasterImageDefReactor|90 2|330 114|"
        "0 DICTIONARY|5 119|330 117|100 AcDbDictionary|281 1|3 a|350 115|"
        "0 IMAGEDEF|5 115|102 {ACAD_REACTORS|330 116|102 }|330 119|100 AcDbRasterImageDef|90 0|1 a.png|10 2|20 3|"
        "11 1|21 1|280 1|281 0|0 ENDSEC|0 EOF";
    const std::vector<Group> groups = read_groups(file);
    std::string actual;
    bool afterHeader = false;
    for (const Group& g : groups) {
        // Checked for the header groups too, before they are skipped: one blank stands in front of
        // the code, even for three digits such as 100.
        EXPECT_EQ(g.code_line, " " + std::to_string(g.code));
        if (!afterHeader) {
            // Drops everything up to and including the first ENDSEC, which closes the header.
            // Collecting starts with the 0 SECTION of TABLES.
            afterHeader = g.code == 0 && g.value == "ENDSEC";
            continue;
        }
        if (!actual.empty()) actual += '|';
        actual += std::to_string(g.code) + ' ' + g.value;
    }
    EXPECT_EQ(actual, expected);
}

// The counter starts at hexadecimal 101 and works before begin. Records written straight into the
// stream can take numbers from it without meeting those of the writer.
TEST_F(DxfWriterTest, NextHandleCountsFrom101) {
    DxfWriter writer(0);
    EXPECT_EQ(writer.next_handle(), "101");
    EXPECT_EQ(writer.next_handle(), "102");
}

TEST_F(DxfWriterTest, ImageRecordLengths) {
    // The lengths come from the vectors and not from the pixel counts: (3, 4, 0) gives 5 and (0,
    // 0, 2) gives 2.
    const DxfImage image("a.png", "a", Vec3d(1, 2, 3), Vec3d(3, 4, 0), Vec3d(0, 0, 2), 10, 20);
    EXPECT_DOUBLE_EQ(image.u_length, 5.0);
    EXPECT_DOUBLE_EQ(image.v_length, 2.0);
    const DxfImage copy = image;
    EXPECT_EQ(copy.name, "a");
    EXPECT_EQ(copy.height, 20);
    // The default box is inside out, with its minimum at 1e20 and its maximum at -1e20. The first
    // point added by minimum and maximum then sets both corners.
    const DxfExtents extents;
    EXPECT_EQ(extents.min[0], 1e20);
    EXPECT_EQ(extents.max[2], -1e20);
    EXPECT_EQ(extents.unit, "m");
}

// Every kind of file the entity writer produces opens in ezdxf and passes its audit.
// Texts and layer names go into the drawing's code page: its characters as their bytes, other
// characters of the basic plane as escapes, line breaks as blanks.
TEST(DxfFormat, TextValuesInTheDrawingsCodePage) {
    // The euro sign, the dash and the S with caron lie at 80, 96 and 8A in this code page. U+0081
    // has no character there and is escaped; the emoji lies beyond four hex digits and becomes one
    // question mark. A line break would end the value, so each becomes a blank. The literal "\xfc"
    // "che" is split because c is a hex digit and would join the escape.
    const struct {
        const char* utf8;
        std::string bytes;
    } cases[] = {
        {"Kitchen 2", "Kitchen 2"},
        {"Caf\u00e9", "Caf\xe9"},
        {"K\u00fcche \u00df", "K\xfc" "che \xdf"},
        {"\u20ac 5 \u2013 \u0160", "\x80 5 \x96 \x8a"},
        {"\u03a9 \u4e2d", "\\U+03A9 \\U+4E2D"},
        {"\u0081", "\\U+0081"},
        {"a\U0001F600b", "a?b"},
        {"two\nlines\r", "two lines "},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(dxf_text_bytes(QString::fromUtf8(c.utf8)), c.bytes) << c.utf8;
}

// ezdxf reads the code page from the header and every character back (escapes decoded).
TEST_F(DxfWriterTest, EzdxfReadsTextsBackExactly) {
    const QString file = path("texts.dxf");
    // The first three texts fit the code page, with the euro sign in its upper control range. The
    // last one has no characters there and can come back only through the escapes.
    const QStringList texts = {QString::fromUtf8("Caf\u00e9"), QString::fromUtf8("\u20ac 12,50"),
                               QString::fromUtf8("Stra\u00dfe \u00d6l"), QString::fromUtf8("\u03a9 \u4e2d\u6587")};
    {
        DxfWriter writer(0);
        writer.begin(file, 0, 0, 0, 1, 1, 1, "m");
        // The layer name has an umlaut as well, so that names and texts are both checked for their
        // encoding.
        for (const QString& t : texts) writer.write_text(0, 0, 0, t, 0.2, 0, QString::fromUtf8("R\u00e4ume"), 0, 0, 0);
        ASSERT_TRUE(writer.finish());
    }
    const QString python = QStringLiteral(XOL_PYTHON);
    QProcess read;
    // The script prints one JSON list: the encoding, the number of audit errors, then a pair of
    // layer and text per entity. json.dumps escapes characters beyond ASCII, so the console
    // encoding of Python cannot change the result.
    read.start(python, {QStringLiteral("-c"),
                        QStringLiteral("import sys, json, ezdxf\n"
                                       "doc = ezdxf.readfile(sys.argv[1])\n"
                                       "print(json.dumps([doc.encoding, len(doc.audit().errors)] + "
                                       "[[e.dxf.layer, ezdxf.decode_dxf_unicode(e.dxf.text)] for e in doc.modelspace()]))"),
                        file});
    ASSERT_TRUE(read.waitForFinished(120000));
    if (read.exitCode() != 0) GTEST_SKIP() << "ezdxf is not available: " << read.readAllStandardError().toStdString();
    const QJsonArray out = QJsonDocument::fromJson(read.readAllStandardOutput()).array();
    // Two leading entries plus one per text. Output that is not valid JSON gives an empty array
    // and stops here, before the indexing below.
    ASSERT_EQ(out.size(), 2 + texts.size());
    EXPECT_EQ(out[0].toString(), "cp1252");
    EXPECT_EQ(out[1].toInt(), 0);
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(out[2 + i].toArray()[0].toString(), QString::fromUtf8("R\u00e4ume"));
        EXPECT_EQ(out[2 + i].toArray()[1].toString(), texts[i]);
    }
}

// Builds three files: a release 12 drawing with all its entity kinds, a release 13 drawing without
// images and one with three. Each writer lives in its own block and is finished before the checks
// open the file.
TEST_F(DxfWriterTest, EzdxfReadsAndAuditsEveryKindOfFile) {
    const QString vector = path("vector.dxf");
    {
        DxfWriter writer(0);
        writer.begin(vector, 0, 0, 0, 10, 10, 3, "m");
        writer.write_line(0, 0, 0, 10, 0, 0, 0, "walls");
        writer.write_line(10, 0, 0, 10, 10, 0, 0.5, "walls");
        writer.write_point(5, 5, 0, "points");
        writer.write_text(5, 5, 1, "Kitchen", 0.3, 0, "labels", 30, 1, 2);
        writer.write_text(1, 1, 1, "plain", 0.3, 0, "labels", 0, 0, 0);
        writer.write_arc(5, 5, 0, 2, 0, 180, 0, "arcs");
        std::ostream& out = writer.stream();
        // A polyline through the raw stream. Group 66 announces the vertices that follow, 70 with
        // 1 closes the line, and SEQEND ends the list.
        out << " 0\nPOLYLINE\n 8\nplan\n 66\n1\n 70\n1\n 10\n0\n 20\n0\n 30\n0\n";
        // The points lie on y = x * x, so 1.0 / 3.0 brings long fractions into both coordinates.
        for (double x : {0.0, 1.0 / 3.0, 2.0}) out << " 0\nVERTEX\n 8\nplan\n 10\n" << x << "\n 20\n" << x * x << "\n 30\n0\n";
        out << " 0\nSEQEND\n 8\nplan\n";
        ASSERT_TRUE(writer.finish());
    }
    const QString noImages = path("r13-empty.dxf");
    const QString images = path("r13-images.dxf");
    {
        DxfWriter writer(1);
        writer.begin(noImages, 0, 0, 0, 1, 1, 1, "mm");
        ASSERT_TRUE(writer.finish());
    }
    {
        DxfWriter writer(1);
        writer.begin(images, 0, 0, 0, 10, 0, 5, "m");
        for (int i = 0; i < 3; ++i) {
            // Each image is 300 pixels of 0.01 wide, which is 3, and starts 3 further along x, so
            // they stand side by side. Names and paths differ, and the flag is set for the first
            // and the third, so both settings reach the audit.
            writer.write_image(QString("/tmp/section%1.png").arg(i), QString("section%1").arg(i),
                               Vec3d(i * 3.0, 0, 0), Vec3d(0.01, 0, 0), Vec3d(0, 0, 0.01), 300, 500, i % 2 == 0, "0");
        }
        ASSERT_TRUE(writer.finish());
    }
    // Runs first because it needs no Python and still gives a result when the audit is skipped.
    // The release 12 file has no handles, so for it this checks line ends and leftover
    // placeholders.
    for (const QString& f : {vector, noImages, images}) DxfTest::expect_consistent_handles(f);
    // The counts mirror the calls above, for example LINE=2 for the two write_line calls and
    // IMAGE=3 for the loop. They have to be adapted when an entity is added.
    DxfTest::expect_ezdxf_accepts({vector.toStdString(), "LINE=2", "POINT=1", "TEXT=2", "ARC=1", "POLYLINE=1",
                                   noImages.toStdString(), images.toStdString(), "IMAGE=3"});
}

}  // namespace
}  // namespace Xol
