/*
 * Feeds INIFile small files in a temporary folder and compares the values looked up, the exact
 * messages printed and the bytes written back. Content mostly goes through load(), which writes
 * it, opens it and returns what the parse printed, so silence is checked as strictly as warnings.
 * The constructor argument sets the mode: 1 reads and refuses to save, 0 also writes. A writable
 * object saves on close, on destruction and before it opens another file, so its file is compared
 * only after one of these or an explicit save().
 */
#include "File/INIFile.h"

#include "FileTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace Xol;
using namespace Xol::FileTest;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

class INIFileTest : public TempFolderTest
{
protected:
    // Opens content in the given mode and returns the standard output of the parse.
    std::string load(INIFile& ini, const QByteArray& content, const QString& name = "test.ini")
    {
        // Written before capturing starts, so the returned text holds only what open() prints. The
        // check on open() is an EXPECT because a fatal ASSERT cannot be used in a function that
        // returns a value.
        write_all(path(name), content);
        CaptureStdout();
        EXPECT_TRUE(ini.open(path(name)));
        return GetCapturedStdout();
    }
};

}  // namespace

TEST_F(INIFileTest, EmptyValueDeletesAnEarlierValue)
{
    INIFile ini(1);
    // The last line has nothing after the equals sign, so x is removed rather than set to an empty
    // string, and the value it had is printed. A later get_string then fails.
    const std::string out = load(ini, "[A]\nx = 1\ny=2\nx =\n");
    EXPECT_EQ(out, "INIFile: Deleting entry: [A] x=1\n");
    std::string value;
    EXPECT_FALSE(ini.get_string(value, "A", "x"));
    EXPECT_TRUE(ini.get_string(value, "A", "y"));
    EXPECT_EQ(value, "2");
}

TEST_F(INIFileTest, ParsingTrimsAndIgnoresLinesOutsideSections)
{
    INIFile ini(1);
    // Only two entries survive: the line splits at its first equals sign and both sides are
    // trimmed, so "  a = b = c \r" gives a and "b = c". The key ahead of the first header, the
    // line without a key and the line without an equals sign are dropped silently.
    const std::string out = load(ini, "key=outside\r\n  [Sec One]  \r\n  a = b = c \r\n=novalue\nnoequals\n[Empty]\n[Z]\nk=v");
    EXPECT_EQ(out, "");
    EXPECT_EQ(ini.section_names(), (std::vector<std::string>{"Sec One", "Z"}));   // headers without keys are not stored
    std::string value;
    ASSERT_TRUE(ini.get_string(value, "Sec One", "a"));
    EXPECT_EQ(value, "b = c");
    ASSERT_TRUE(ini.get_string(value, "Z", "k"));   // last line without a line end
    EXPECT_EQ(value, "v");
    INIFile::Section section;
    EXPECT_TRUE(ini.get_section("Sec One", section));
    EXPECT_EQ(section.size(), 1u);
    EXPECT_FALSE(ini.get_section("Empty", section));
    EXPECT_FALSE(ini.has_section("Empty"));
}

TEST_F(INIFileTest, CommentsSurviveALoadAndSave)
{
    {
        INIFile ini(0);
        // The first comment has no section to belong to, so it is lost with a warning. The other
        // three are stored as entries of [A].
        const std::string out = load(ini, "# before any section\n[A]\n# word\nk=v\n## two\n# word\n");
        EXPECT_EQ(out, "INIFile WARNING: Comment out of section might be discarded\n");
        INIFile::Section section;
        ASSERT_TRUE(ini.get_section("A", section));
        EXPECT_EQ(section.size(), 4u);   // equal comments are both kept
        // A comment's key is its text, a marker and a running number, which keeps two equal
        // comments from colliding in the map. The comment between them accounts for the gap from 0
        // to 2.
        EXPECT_EQ(section.count(" wordINIFILE_KEY_COMMENT_0"), 1u);
        EXPECT_EQ(section.count(" wordINIFILE_KEY_COMMENT_2"), 1u);
    }   // destruction saves
    // Entries are written in key order, so the comments move above k=v: their keys start with a
    // space, which sorts before letters. "## two" comes back with a single sign.
    EXPECT_EQ(read_all(path("test.ini")), "[A]\n# two\n# word\n# word\nk=v\n\n\n");
}

TEST_F(INIFileTest, SavingIsSortedAndReadOnlyNeverWrites)
{
    {
        INIFile ini(0);
        // The second argument lets open() succeed for a file that does not exist yet; without it a
        // missing file is an error.
        ASSERT_TRUE(ini.open(path("new.ini"), true));
        ini.set_string("B", "z", "last");
        ini.set_int("B", "a", -42);
        ini.set_double("A", "d", 2.0);
        ini.set_bool("A", "flag", true);
        EXPECT_TRUE(ini.save());
    }
    const QByteArray saved = "[A]\nd=2\nflag=true\n\n\n[B]\na=-42\nz=last\n\n\n";
    EXPECT_EQ(read_all(path("new.ini")), saved);

    {
        INIFile ini(1);
        load(ini, saved, "new.ini");
        // Setters still work in read-only mode, but the change stays in memory. The file is
        // compared after the scope ends, so a write by the destructor would show up too.
        ini.set_string("A", "d", "changed");
        EXPECT_FALSE(ini.save());
        CaptureStderr();
        EXPECT_FALSE(ini.open(path("other.ini"), true));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Unable to create File. INIFile in read only mode.\n");
    }
    EXPECT_EQ(read_all(path("new.ini")), saved);
    EXPECT_FALSE(QFile::exists(path("other.ini")));

    INIFile broken(0);
    CaptureStderr();
    EXPECT_FALSE(broken.open(path("no/such/folder.ini"), true));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Unable to create INIFile: " + path("no/such/folder.ini").toStdString() + "\n");
    EXPECT_FALSE(broken.save());
}

TEST_F(INIFileTest, TypedValues)
{
    INIFile ini(1);
    load(ini, "[T]\none=1\nzero=0\nyes=yes\nt=true\nf=false\nnum= 12\npart=12x\nd=1.5\nbadd=1,5\n");
    struct BoolCase { const char* key; bool ok; bool value; };
    for (const BoolCase c : {BoolCase{"one", true, true}, BoolCase{"zero", true, false}, BoolCase{"yes", false, false},
                             BoolCase{"t", true, true}, BoolCase{"f", true, false}, BoolCase{"missing", false, false}})
    {
        // Starts as the opposite of the expected result, so a getter that reports success without
        // setting the value is caught.
        bool value = !c.value;
        CaptureStdout();
        EXPECT_EQ(ini.get_bool(value, "T", c.key), c.ok) << c.key;
        GetCapturedStdout();
        if (c.ok)
            EXPECT_EQ(value, c.value) << c.key;
    }
    int i = 0;
    EXPECT_TRUE(ini.get_int(i, "T", "num"));
    EXPECT_EQ(i, 12);
    CaptureStdout();
    EXPECT_FALSE(ini.get_int(i, "T", "part"));
    EXPECT_EQ(GetCapturedStdout(), "Not fully processed input: 12x\n");
    EXPECT_EQ(i, 12);   // set even when not wholly a number
    double d = 0;
    EXPECT_TRUE(ini.get_double(d, "T", "d"));
    EXPECT_DOUBLE_EQ(d, 1.5);
    // Conversion stops at the comma: d drops from 1.5 to 1.0 although the call fails. Callers must
    // check the result before using the variable.
    EXPECT_FALSE(ini.get_double(d, "T", "badd"));
    EXPECT_DOUBLE_EQ(d, 1.0);
    EXPECT_FALSE(ini.get_double(d, "Nope", "d"));

    struct DoubleCase { double value; const char* text; };
    // Values are rounded to 12 decimals, then trailing zeros and a bare point go: 2.0 gives "2",
    // while 100 keeps its zeros. 1e-13 rounds away to "0".
    for (const DoubleCase c : {DoubleCase{0.1, "0.1"}, DoubleCase{100, "100"}, DoubleCase{1.5, "1.5"},
                               DoubleCase{2.0, "2"}, DoubleCase{-0.25, "-0.25"}, DoubleCase{0, "0"},
                               DoubleCase{123456.789012345, "123456.789012345005"}  /* 12 decimals, not 12 digits */,
                               DoubleCase{1e-13, "0"}, DoubleCase{1.0 / 3.0, "0.333333333333"}})
        EXPECT_EQ(INIFile::format_double(c.value), c.text) << c.value;
}

TEST_F(INIFileTest, IncludesInReadOnlyModeBeforeAnyValue)
{
    ASSERT_TRUE(QDir().mkpath(path("sub")));
    write_all(path("sub/base.ini"), "[Base]\nx=1\ny=2\n[Other]\nz=3\n");
    // The name is resolved against the folder of the including file, so "base.ini" here means
    // sub/base.ini. The empty y then deletes the value that base.ini has just supplied.
    write_all(path("sub/middle.ini"), "#include \"base.ini\"\n[Base]\ny=\n");

    INIFile ini(1);
    const std::string out = load(ini, "#include \"sub/middle.ini\"\n[Base]\nw=4\n");
    // Messages come innermost first: base.ini is finished before middle.ini goes on to delete y,
    // and middle.ini reports its own total last.
    EXPECT_EQ(out, "INIFile: included 2 sections from " + path("sub/base.ini").toStdString() +
                       "\nINIFile: Deleting entry: [Base] y=2\nINIFile: included 2 sections from " +
                       path("sub/middle.ini").toStdString() + "\n");
    std::string value;
    EXPECT_TRUE(ini.get_string(value, "Base", "x"));
    EXPECT_FALSE(ini.get_string(value, "Base", "y"));
    EXPECT_TRUE(ini.get_string(value, "Base", "w"));
    EXPECT_TRUE(ini.get_string(value, "Other", "z"));

    // An absolute path is used unchanged; a missing file gives no sections.
    INIFile absolute(1);
    EXPECT_EQ(load(absolute, "#include \"" + path("sub/base.ini").toUtf8() + "\"\n"),
              "INIFile: included 2 sections from " + path("sub/base.ini").toStdString() + "\n");
    INIFile missing(1);
    EXPECT_EQ(load(missing, "#include \"nothing.ini\"\n"),
              "INIFile: included 0 sections from " + path("nothing.ini").toStdString() + "\n");
}

TEST_F(INIFileTest, RefusedIncludesBecomeComments)
{
    write_all(path("base.ini"), "[Base]\nx=1\n");
    struct Case { int mode; QByteArray content; std::string warning; };
    const Case cases[] = {
        {1, "[A]\nk=v\n#include \"base.ini\"\n",
         "INIFile WARNING: #include detected but not before adding variables. SKIPPING include!\n"},
        {0, "[A]\n#include \"base.ini\"\n",
         "INIFile WARNING: #include detected but module not in read-only mode. SKIPPING include!\n"},
        {1, "[A]\n#include \"my base.ini\"\n", "INIFile WARNING: #include detected but wrong arguments\n"},
        {1, "[A]\n#include base.ini extra\n", "INIFile WARNING: #include detected but wrong arguments\n"},
    };
    // base.ini exists, so an include wrongly carried out would show as a [Base] section. A refused
    // line is kept like a comment, its value being the text after the sign, hence the search for
    // one starting with "include ".
    for (const auto& c : cases)
    {
        INIFile ini(c.mode);
        EXPECT_EQ(load(ini, c.content), c.warning) << c.content.toStdString();
        EXPECT_FALSE(ini.has_section("Base"));
        INIFile::Section section;
        ASSERT_TRUE(ini.get_section("A", section));
        bool comment = false;
        for (const auto& [key, value] : section)
            comment |= key.find("INIFILE_KEY_COMMENT_") != std::string::npos && value.rfind("include ", 0) == 0;
        EXPECT_TRUE(comment) << c.content.toStdString();
    }
}

TEST_F(INIFileTest, SelfIncludeEnds)
{
    INIFile ini(1);
    // The file includes itself until the nesting limit stops it, and parsing then goes on to [A].
    // The warning is only searched for, which leaves the depth of the limit open.
    const std::string out = load(ini, "#include \"loop.ini\"\n[A]\nk=v\n", "loop.ini");
    EXPECT_NE(out.find("INIFile WARNING: #include nested too deeply. SKIPPING include!"), std::string::npos);
    std::string value;
    EXPECT_TRUE(ini.get_string(value, "A", "k"));
}

TEST_F(INIFileTest, ReopeningSavesTheWritableFileFirst)
{
    write_all(path("one.ini"), "[S]\na=1\n");
    write_all(path("two.ini"), "[T]\nb=2\n");
    INIFile ini(0);
    ASSERT_TRUE(ini.open(path("one.ini")));
    ini.set_int("S", "c", 3);
    ASSERT_TRUE(ini.open(path("two.ini")));   // one.ini is written first; sections are kept
    EXPECT_EQ(read_all(path("one.ini")), "[S]\na=1\nc=3\n\n\n");
    EXPECT_TRUE(ini.has_section("S"));
    EXPECT_TRUE(ini.has_section("T"));
    ini.close();
    EXPECT_FALSE(ini.is_open());
    // Sections gathered from one.ini are still in memory, so closing writes them into two.ini as
    // well.
    EXPECT_EQ(read_all(path("two.ini")), "[S]\na=1\nc=3\n\n\n[T]\nb=2\n\n\n");
    EXPECT_FALSE(ini.open(path("missing.ini")));
}
