// Number fields of the text point readers: they must be read exactly as QString::toDouble and
// QString::toInt (base 10) read them.

#include "PointCloud/IO/ASCIILines.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    };
    for (const char* f : fields) {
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
        std::vector<char> bytes;
        ASSERT_TRUE(AsciiLines::read_all(file, bytes));
        EXPECT_EQ(bytes.size(), text.size());
        EXPECT_EQ(bytes.capacity(), text.size());
        ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), text.begin()));

        std::vector<std::uint64_t> starts;
        AsciiLines::index_lines(bytes, 0, starts);
        ASSERT_EQ(AsciiLines::line_count(starts), lines.size());
        EXPECT_EQ(starts.capacity(), starts.size());
        for (size_t i = 0; i < lines.size(); i += 997) ASSERT_EQ(AsciiLines::line_at(bytes, starts, i), lines[i]) << i;
        EXPECT_EQ(AsciiLines::line_at(bytes, starts, lines.size() - 1), lines.back());
    }
    QFile::remove(QString::fromStdString(path));
}

}  // namespace
