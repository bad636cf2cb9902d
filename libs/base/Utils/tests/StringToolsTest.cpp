/*
 * Checks the string helpers with tables of inputs and expected results: trimming, searching,
 * splitting, random text and number parsing. For the number parsers the "whole text used" flag is
 * preset to a wrong value wherever it is asked for, so a parser that forgets to write it fails.
 * The integer parsers also report problems on standard output, which is captured around a call and
 * compared. One test switches the numeric locale of the process and has to set it back for the
 * tests that run after it.
 */
#include "Utils/StringTools.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <set>

using namespace Xol;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(StringTools, TrimRemovesCWhiteSpaceOnly)
{
    // The fields after the input give the result of each helper on the same text. Vertical tab and
    // form feed count as white space, while the blank inside "ab c" has to survive all three
    // helpers.
    struct Case { std::string in, left, right, both; };
    const Case cases[] = {
        {" \t\n\v\f\rab c \r\n", "ab c \r\n", " \t\n\v\f\rab c", "ab c"},
        {" \t \t", "", "", ""},
        {"", "", "", ""},
        {"x", "x", "x", "x"},
    };
    for (const auto& c : cases)
    {
        // The helpers change their argument in place, so each one gets its own copy of the input.
        std::string l = c.in, r = c.in, b = c.in;
        trim_left(l);
        trim_right(r);
        trim(b);
        EXPECT_EQ(l, c.left);
        EXPECT_EQ(r, c.right);
        EXPECT_EQ(b, c.both);
    }
}

TEST(StringTools, Contains)
{
    // The empty text counts as contained in every text, even in another empty one.
    EXPECT_TRUE(contains("abc", ""));
    EXPECT_TRUE(contains("", ""));
    EXPECT_TRUE(contains("abcINIFILE_KEY_COMMENT_3", "INIFILE_KEY_COMMENT_"));
    EXPECT_FALSE(contains("ab", "abc"));
    EXPECT_FALSE(contains("abc", "abd"));
}

TEST(StringTools, SplitKeepsOrSkipsEmptyPieces)
{
    using V = std::vector<std::string>;
    struct Case { std::string text; char delimiter; bool skip; V pieces; };
    const Case cases[] = {
        {"a;b;", ';', false, {"a", "b", ""}},
        {"a;b;", ';', true, {"a", "b"}},
        {"a  b", ' ', false, {"a", "", "b"}},
        {"a  b", ' ', true, {"a", "b"}},
        {"a,b,", ',', false, {"a", "b"}},      // a trailing delimiter gives no piece itself
        {";a", ';', false, {"", "a"}},
        {"", ';', false, {}},
        {"abc", ';', false, {"abc"}},
        {"#include \"x y\"", ' ', false, {"#include", "\"x", "y\""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split(c.text, c.delimiter, c.skip), c.pieces) << c.text;
}

// There are 62 characters in the table and so 62^9 possible strings, which makes a repeat among
// 200 draws practically impossible. A repeat therefore points to a generator that restarts or is
// seeded anew on each call.
TEST(StringTools, RandomStringUsesTheTable)
{
    const std::string table = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::set<std::string> seen;
    std::set<char> characters;
    for (int i = 0; i < 200; ++i)
    {
        const std::string s = random_string(9);
        ASSERT_EQ(s.size(), 9u);
        for (char c : s)
        {
            // The assertion ends the test at the first foreign character, so a broken generator
            // does not print up to 1800 failures.
            ASSERT_NE(table.find(c), std::string::npos) << s;
            characters.insert(c);
        }
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_GT(characters.size(), 55u);   // 1800 draws cover practically the whole table
    EXPECT_TRUE(random_string(0).empty());
}

TEST(StringTools, ToDoubleTellsWhetherTheWholeTextWasANumber)
{
    struct Case { const char* text; double value; bool whole; };
    // A partly numeric text yields its leading number with the flag false: "1e" gives 1 because an
    // exponent without digits is not consumed, and " 0X1.8p1x" gives 1.5 * 2 = 3. Out of range
    // input gives 0 instead of infinity or a tiny value. The smallest normal double is listed to
    // pin the border just above the subnormal numbers.
    const Case cases[] = {
        {"1.5", 1.5, true},      {"  -2.25", -2.25, true}, {"+3", 3.0, true},
        {"1e3", 1000.0, true},   {"1.5x", 1.5, false},     {"x", 0.0, false},
        {"", 0.0, false},        {"1e999", 0.0, false},    {"1,5", 1.0, false},
        {"+-1", 0.0, false},
        // Read as the C library reads numbers: hexadecimal forms, and subnormal results
        // reported as out of range.
        {"0x1A", 26.0, true},    {"-0x10", -16.0, true},   {" 0X1.8p1x", 3.0, false},
        {"0xg", 0.0, false},     {"1e-310", 0.0, false},   {"-4.9e-324", 0.0, false},
        {"2.2250738585072014e-308", 2.2250738585072014e-308, true},
        {"1e", 1.0, false},      {"inf", HUGE_VAL, true},  {".5", 0.5, true},
    };
    for (const auto& c : cases)
    {
        bool whole = !c.whole;
        EXPECT_DOUBLE_EQ(to_double(c.text, &whole), c.value) << c.text;
        EXPECT_EQ(whole, c.whole) << c.text;
    }
    // The flag argument can be left out.
    EXPECT_DOUBLE_EQ(to_double("7.25"), 7.25);
}

namespace {

// Switches LC_NUMERIC to a locale that writes numbers with a decimal comma: an installed
// German locale, or else a minimal one built into a temporary folder. Empty when neither works.
std::string use_decimal_comma_locale(const QTemporaryDir& dir)
{
    // setlocale returns null for a locale that is not installed and then changes nothing, so the
    // loop can simply try the next name.
    for (const char* name : {"de_DE.UTF-8", "de_DE"})
        if (const char* set = std::setlocale(LC_NUMERIC, name))
            return set;
    const QString source = dir.filePath("comma.src");
    {
        // The inner scope closes the file before localedef runs; otherwise the text could still
        // sit in the buffer of QFile.
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
                   "grouping 3;3\nEND LC_NUMERIC\n");
    }
    // localedef warns about the categories left out (and exits with 1) but writes the locale.
    const std::string command = "localedef -c -i '" + source.toStdString() + "' -f UTF-8 '" +
                                dir.filePath("comma.UTF-8").toStdString() + "' >/dev/null 2>&1";
    (void)std::system(command.c_str());
    ::setenv("LOCPATH", dir.path().toUtf8().constData(), 1);
    // The C library looks in LOCPATH for locale folders, so the variable must be set during this
    // call. It is removed right after, so that later lookups do not search the temporary folder.
    const char* set = std::setlocale(LC_NUMERIC, "comma.UTF-8");
    ::unsetenv("LOCPATH");
    return set ? set : std::string();
}

}  // namespace

TEST(StringTools, ToDoubleIgnoresADecimalCommaLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string locale = use_decimal_comma_locale(dir);
    if (locale.empty())
        GTEST_SKIP() << "no locale with a decimal comma could be made";
    // Proves that the switch took effect. Without it the checks below would also pass under a
    // locale with a decimal point and show nothing.
    ASSERT_EQ(std::strtod("1,5", nullptr), 1.5) << "the C library now reads a decimal comma";

    bool whole = false;
    EXPECT_DOUBLE_EQ(to_double("1.5", &whole), 1.5);
    EXPECT_TRUE(whole);
    EXPECT_DOUBLE_EQ(to_double("1,5", &whole), 1.0);
    EXPECT_FALSE(whole);
    // With a null name setlocale only reports the current locale. This catches a to_double that
    // switches the locale for its own use and leaves it switched.
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), locale) << "the process locale is left alone";
    std::setlocale(LC_NUMERIC, "C");
}

TEST(StringTools, ToInt64MessagesAndResults)
{
    struct Case { const char* text; bool ask_whole; std::int64_t value; bool whole; const char* output; };
    // Leftover text is reported only when the caller asks for the flag: "12x" gives 12 both times,
    // but prints a message only in the row with ask_whole set.
    const Case cases[] = {
        {"12", true, 12, true, ""},
        {" -7", true, -7, true, ""},
        {"+8", true, 8, true, ""},
        {"12x", true, 12, false, "Not fully processed input: 12x\n"},
        {"12x", false, 12, false, ""},
        {"x", true, 0, false, "invalid_argument: invalid stoll argument input: x\n"},
        {"", true, 0, false, "invalid_argument: invalid stoll argument input: \n"},
        {"99999999999999999999", true, 0, false,
         "exception: stoll argument out of range input: 99999999999999999999\n"},
    };
    for (const auto& c : cases)
    {
        bool whole = !c.whole;
        // The capture ends before the comparisons of value and flag, so their failure messages
        // reach the real output.
        CaptureStdout();
        const std::int64_t value = to_int64(c.text, c.ask_whole ? &whole : nullptr);
        EXPECT_EQ(GetCapturedStdout(), c.output) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        if (c.ask_whole)
            EXPECT_EQ(whole, c.whole) << c.text;
    }
}

TEST(StringTools, ToIntRefusesValuesOutside32Bits)
{
    bool whole = true;
    CaptureStdout();
    // 3000000000 fits in 64 bits but exceeds 2147483647, so to_int has to add its own range check;
    // it answers with the same message as a 64-bit overflow.
    EXPECT_EQ(to_int("3000000000", &whole), 0);
    EXPECT_EQ(GetCapturedStdout(), "exception: stoll argument out of range input: 3000000000\n");
    EXPECT_FALSE(whole);
    // The lowest int is written as a difference because 2147483648 does not fit in an int before
    // the minus sign is applied.
    EXPECT_EQ(to_int("-2147483648", &whole), -2147483647 - 1);
    EXPECT_TRUE(whole);
}
