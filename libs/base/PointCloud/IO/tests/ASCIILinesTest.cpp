// Number fields of the text point readers: they must be read exactly as QString::toDouble and
// QString::toInt (base 10) read them.

#include "PointCloud/IO/ASCIILines.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>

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
