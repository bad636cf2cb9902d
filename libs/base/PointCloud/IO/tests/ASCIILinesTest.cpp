// Number fields of the text point readers: they must be read exactly as QString::toDouble and
// QString::toInt (base 10) read them.

#include "PointCloud/IO/ASCIILines.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Xol;

TEST(ASCIILinesTest, NumberFieldsFollowQt)
{
    const char* fields[] = {
        "0",   "-0",       "12",        "+12",     "-12",    "1.5",      "1.",        ".5",       "-.5",   "+.5",
        "1e5", "1E-5",     "1e+5",      "00012",   "1e",     "1e+",      "e5",        "+",        "-",     "+-1",
        "--1", "1d",       "0x10",      "1,5",     "1e400",  "-1e400",   "1e-400",    "5e-324",   "nan",   "NaN",
        "-nan", "+nan",    "nan(1)",    "inf",     "Inf",    "-inf",     "+inf",      "infinity", "-Infinity",
        "2147483647",      "2147483648", "-2147483648", "-2147483649", "255.0",
        // Plain decimals around the limits of the short path: 15 and 16 digits, leading
        // zeros, nine and ten digit integers.
        "123456789012345", "1234567890123456", "-0.00000000000001", "0.000000000000001", "12.3456789012345",
        "-9007199254740993", "999999999", "1000000000", "-999999999", "-0.0", "0.1", "-30.000000",
    };
    // Decimals as the scanners write them, with 1 to 17 digits.
    std::vector<std::string> written;
    std::uint64_t seed = 7;
    for (int i = 0; i < 4000; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const double x = (static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5) * std::pow(10.0, i % 9 - 3);
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", i % 12, x);
        written.push_back(text);
    }
    std::vector<const char*> all(std::begin(fields), std::end(fields));
    for (const std::string& w : written) all.push_back(w.c_str());
    for (const char* f : all) {
        SCOPED_TRACE(f);
        bool qt_ok = false;
        const double qt = QString::fromLatin1(f).toDouble(&qt_ok);
        double v = -1.0;
        EXPECT_EQ(AsciiLines::to_double(f, v), qt_ok);
        if (!qt_ok) EXPECT_EQ(v, 0.0);
        else if (std::isnan(qt)) EXPECT_TRUE(std::isnan(v));
        else EXPECT_EQ(v, qt);

        bool qt_int_ok = false;
        const int qt_int = QString::fromLatin1(f).toInt(&qt_int_ok);
        int i = -1;
        EXPECT_EQ(AsciiLines::to_int(f, i), qt_int_ok);
        EXPECT_EQ(i, qt_int_ok ? qt_int : 0);
    }
}

}  // namespace

namespace {

// The whole file in one buffer of exactly its size, lines indexed across the pieces the index
// is built in (here a file of several pieces, with and without a final line feed).
TEST(ASCIILinesTest, ReadAllHoldsExactlyTheFileAndIndexFindsEveryLine)
{
    const std::string path = ::testing::TempDir() + "/ascii-lines-read-all.txt";
    for (const bool finalFeed : {true, false}) {
        SCOPED_TRACE(finalFeed ? "final line feed" : "no final line feed");
        std::string text;
        std::vector<std::string> lines;
        for (int i = 0; text.size() < (20u << 20); ++i) {
            lines.push_back(std::to_string(i) + " " + std::to_string(i * 0.25) + std::string(size_t(i % 7), ' '));
            text += lines.back() + "\n";
        }
        if (!finalFeed) text.pop_back();
        {
            QFile out(QString::fromStdString(path));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_EQ(out.write(text.data(), qint64(text.size())), qint64(text.size()));
        }
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        AsciiLines::TextBuffer bytes;
        ASSERT_TRUE(AsciiLines::read_all(file, bytes));
        EXPECT_EQ(bytes.size(), text.size());
        EXPECT_EQ(bytes.capacity(), text.size());
        ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), text.begin()));

        AsciiLines::LineIndex index;
        index.build(bytes, 0);
        ASSERT_EQ(index.count(), lines.size());
        // One kept start per kStride lines, no more.
        EXPECT_EQ(index.memory_bytes(),
                  (lines.size() + AsciiLines::LineIndex::kStride - 1) / AsciiLines::LineIndex::kStride * 8);
        for (size_t i = 0; i < lines.size(); i += 997) ASSERT_EQ(index.line(i), lines[i]) << i;
        EXPECT_EQ(index.line(lines.size() - 1), lines.back());

        // Every line in order, spread over the threads, from a first line inside a run.
        const std::uint64_t first = AsciiLines::LineIndex::kStride + 5;
        std::vector<unsigned char> right(lines.size(), 0);
        AsciiLines::for_each_line(index, first, lines.size(),
                                  [&](std::uint64_t i, std::string_view line, AsciiLines::Fields&) {
                                      right[i] = line == lines[i] ? 1 : 2;
                                  });
        EXPECT_EQ(std::count(right.begin(), right.begin() + first, 0), std::ptrdiff_t(first));
        EXPECT_EQ(std::count(right.begin() + first, right.end(), 1), std::ptrdiff_t(lines.size() - first));
    }
    QFile::remove(QString::fromStdString(path));
}

}  // namespace

namespace {

// Small texts: empty lines, a final line without a line feed, no lines at all, and an index
// that starts after a header.
TEST(ASCIILinesTest, LineIndexCountsEveryLine)
{
    struct Case { const char* name; std::string text; std::uint64_t from; std::vector<std::string> lines; };
    const Case cases[] = {
        {"empty", "", 0, {}},
        {"one feed", "\n", 0, {""}},
        {"no final feed", "a\nbb", 0, {"a", "bb"}},
        {"final feed", "a\nbb\n", 0, {"a", "bb"}},
        {"empty lines", "\n\nc\n\n", 0, {"", "", "c", ""}},
        {"from inside", "head\nx y\nz", 5, {"x y", "z"}},
        {"from the end", "head\n", 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AsciiLines::TextBuffer bytes(c.text.begin(), c.text.end());
        AsciiLines::LineIndex index;
        index.build(bytes, c.from);
        ASSERT_EQ(index.count(), c.lines.size());
        for (std::uint64_t i = 0; i < index.count(); ++i) EXPECT_EQ(index.line(i), c.lines[i]) << i;
    }
}

}  // namespace
