/*
 * Pins the exact texts and numbers that the length, area and volume units produce. Values go in as
 * metres, square metres or cubic metres; a unit scales them, splits them into whole and minor
 * parts where it has two scales, and writes them with a limited number of decimals. The tests
 * follow these layers: plain number formatting first, then the unit texts, the stored factors, the
 * conversions and splits, the grid and finally the rule for decimals. Many comparisons of doubles
 * are exact on purpose, so changing the order of a multiplication can make them fail.
 */
#include "Utils/FormatNumber.h"
#include "Utils/Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

using namespace Xol;
using namespace Xol::Units;

namespace {

// Ending of an area symbol when superscripts are asked for, as in "ft" + kSq; kCu does the same
// for volumes.
const std::string kSq = "\xC2\xB2";
const std::string kCu = "\xC2\xB3";

// Builds the unit for a type code. The metric units take no standard, so the argument has no
// effect on them, and every code without a case of its own ends up as feet and inches.
std::unique_ptr<UnitBase> make(int type, int standard = 0)
{
    switch (type)
    {
    case METER: return std::make_unique<UnitMeter>();
    case CENTIMETER: return std::make_unique<UnitCentiMeter>();
    case MILLIMETER: return std::make_unique<UnitMilliMeter>();
    case FOOT: return std::make_unique<UnitFeet>(standard);
    case INCH: return std::make_unique<UnitInch>(standard);
    default: return std::make_unique<UnitFeetInch>(standard);
    }
}

}  // namespace

TEST(FormatNumber, FixedNotationWithoutTrailingZeros)
{
    struct Case { double value; int decimals; const char* text; };
    // Zeros are removed only after the decimal point, and the sign is dropped when nothing but
    // zero is left. The row with 20 decimals shows that digits beyond the usual 17 are written as
    // the double really holds them, and the last row that a negative number of decimals is
    // accepted.
    const Case cases[] = {
        {2.50, 2, "2.5"},
        {3.0, 3, "3"},
        {1250.0, 0, "1250"},
        {1250.0, 2, "1250"},        // zeros before the point stay
        {1.2345, 3, "1.234"},       // the double nearest 1.2345 lies below it
        {-1.25, 1, "-1.2"},         // correctly rounded: -1.25 is exact, ties to even
        {-2.5, 3, "-2.5"},
        {0.1, 20, "0.10000000000000000555"},
        {-0.0001, 3, "0"},          // no "-0"
        {-0.0, 2, "0"},
        {0.0004, 3, "0"},
        {1e20, 1, "100000000000000000000"},
        {7.0, -2, "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_number(c.value, c.decimals), c.text) << c.value << " / " << c.decimals;
    // Infinity and NaN have no digits or point, so the removal of zeros must leave their texts
    // untouched.
    EXPECT_EQ(format_number(std::numeric_limits<double>::infinity(), 2), "inf");
    EXPECT_EQ(format_number(-std::numeric_limits<double>::infinity(), 2), "-inf");
    EXPECT_EQ(format_number(std::nan(""), 2), "nan");
    EXPECT_EQ(format_number(std::copysign(std::nan(""), -1.0), 2), "-nan");  // as the stream writes it
    // The largest double is about 1.8e308 and has 309 digits before the point. The length shows
    // that none is cut off and that the two zero decimals are gone along with the point.
    EXPECT_EQ(format_number(std::numeric_limits<double>::max(), 2).size(), 309u);
}

TEST(FormatNumber, ToStringPreciseWritesCountsWholeAndDoublesAsFormatNumber)
{
    // Integers must not pass through a double on the way: it holds 53 bits, so this value would
    // come out as 18446744073709551616. The 12 decimals have no effect on them.
    EXPECT_EQ(to_string_precise(std::numeric_limits<std::uint64_t>::max(), 12), "18446744073709551615");
    EXPECT_EQ(to_string_precise(std::numeric_limits<std::int64_t>::min(), 12), "-9223372036854775808");
    EXPECT_EQ(to_string_precise(2.50, 12), "2.5");
    EXPECT_EQ(to_string_precise(-0.0001, 3), "0");
}

TEST(Units, TextsOfEveryUnit)
{
    enum Kind { Length, Area, Volume };
    struct Case { int type; int standard; Kind kind; double value; int p; bool superscript; std::string text; };
    // For feet and inches, 1.7 m is 66.929 in, that is 5 ft and 6.929 in; 6.929 * 16 = 110.9
    // rounds to 111 sixteenths, giving 6 15/16 in. Rounding comes before the text is put together,
    // so 12 full inches can still become a foot. In the single scales p is the number of decimals
    // of the length itself (123.46 cm with p = 1 gives 123.5), whereas for areas and volumes it is
    // a resolution in SI units: 10.7639 sq. ft. with p = 4 keeps 3 decimals.
    const Case cases[] = {
        // Feet and inches, fractions of an inch (p <= 3).
        {FOOT_AND_INCH, 0, Length, 1.7, 3, false, "5 ft 6 15/16 in"},
        {FOOT_AND_INCH, 0, Length, 1.0, 3, false, "3 ft 3 3/8 in"},
        {FOOT_AND_INCH, 0, Length, 0.3048, 3, false, "1 ft"},
        {FOOT_AND_INCH, 0, Length, 0.3, 3, false, "11 13/16 in"},
        {FOOT_AND_INCH, 0, Length, 0.001, 3, false, "1/16 in"},
        {FOOT_AND_INCH, 0, Length, 0.0127, 3, false, "1/2 in"},
        {FOOT_AND_INCH, 0, Length, -0.5, 3, false, "-1 ft 7 11/16 in"},
        {FOOT_AND_INCH, 0, Length, 0.0, 3, false, "0 in"},
        {FOOT_AND_INCH, 0, Length, 1.8287, 3, false, "6 ft"},      // 11.996 in carries into the next foot
        {FOOT_AND_INCH, 0, Length, 0.3047, 3, false, "1 ft"},
        {FOOT_AND_INCH, 0, Length, 0.0254 * 2.999, 3, false, "3 in"},  // rounds up to a whole inch
        {FOOT_AND_INCH, 0, Length, -0.0001, 3, false, "0 in"},     // no minus sign
        {FOOT_AND_INCH, 0, Length, -0.0254, 2, false, "-1 in"},
        {FOOT_AND_INCH, 0, Length, 0.3048 + 0.0254 * 0.75, 3, false, "1 ft 3/4 in"},
        // Feet and inches, decimal inches (p >= 4).
        {FOOT_AND_INCH, 0, Length, 1.7, 4, false, "5 ft 6.929 in"},
        {FOOT_AND_INCH, 0, Length, 0.61, 4, false, "2 ft 0.016 in"},
        {FOOT_AND_INCH, 0, Length, 0.3047, 4, false, "11.996 in"},
        {FOOT_AND_INCH, 0, Length, 2.0, 5, false, "6 ft 6.7402 in"},
        {FOOT_AND_INCH, 0, Length, 0.60959, 4, false, "2 ft"},       // 11.9996 in writes "12": next foot
        {FOOT_AND_INCH, 0, Length, -0.60959, 4, false, "-2 ft"},
        {FOOT_AND_INCH, 0, Length, 0.6096, 4, false, "2 ft"},
        {FOOT_AND_INCH, 0, Length, -0.00001, 4, false, "0 in"},
        // Feet and inches, area and volume: no carry of the remainder.
        {FOOT_AND_INCH, 0, Area, 1.0, 4, false, "10 sq. ft. 110 sq. in."},
        {FOOT_AND_INCH, 0, Area, 1.0, 4, true, "10 ft" + kSq + " 110 in" + kSq},
        {FOOT_AND_INCH, 0, Area, 0.09290304 * (1.0 + 143.6 / 144.0), 2, false, "1 sq. ft. 144 sq. in."},
        {FOOT_AND_INCH, 0, Area, 0.09290304 * 3.0, 2, false, "3 sq. ft."},
        {FOOT_AND_INCH, 0, Area, 0.0, 2, true, "0 ft" + kSq},
        {FOOT_AND_INCH, 0, Area, -0.00064516 * 5, 4, false, "-5 sq. in."},
        {FOOT_AND_INCH, 0, Volume, 1.0, 4, false, "35 cu. ft. 544 cu. in."},
        {FOOT_AND_INCH, 0, Volume, 1.0, 4, true, "35 ft" + kCu + " 544 in" + kCu},
        // Single scales.
        {METER, 0, Length, 2.0, 3, false, "2 m"},
        {METER, 0, Length, 1.2345, 3, false, "1.234 m"},
        {METER, 0, Length, -0.0001, 3, false, "0 m"},
        {METER, 0, Area, 1.0, 2, false, "1 sqm"},
        {METER, 0, Area, 1.0, 2, true, "1 m" + kSq},
        {METER, 0, Volume, 2.5, 4, false, "2.5 cqm"},
        {METER, 0, Volume, 2.5, 4, true, "2.5 m" + kCu},
        {CENTIMETER, 0, Length, 1.2346, 1, false, "123.5 cm"},
        {CENTIMETER, 0, Area, 1.0, 2, false, "10000 sq. cm."},
        {CENTIMETER, 0, Volume, 0.0012345678, 9, false, "1234.568 cu. cm."},  // decimals(9, 1e-6) = 3
        {CENTIMETER, 0, Volume, 1.0, 4, true, "1000000 cm" + kCu},
        {MILLIMETER, 0, Length, 0.0123456, 4, false, "12.3456 mm"},
        {MILLIMETER, 0, Area, 1.0, 0, false, "1000000 sq. mm."},
        {MILLIMETER, 0, Volume, 1e-6, 4, false, "1000 cu. mm."},
        {FOOT, 0, Length, 1.5, 3, false, "4.921 ft"},
        {FOOT, 0, Length, 1.0, 6, false, "3.28084 ft"},
        {FOOT, 1, Length, 1.0, 6, false, "3.280833 ft"},  // US survey foot
        {FOOT, 0, Area, 1.0, 4, false, "10.764 sq. ft."},
        {FOOT, 0, Area, 1.0, 4, true, "10.764 ft" + kSq},
        {FOOT, 0, Volume, 1.0, 4, false, "35.315 cu. ft."},
        {INCH, 0, Length, 1.0, 3, false, "39.37 in"},
        {INCH, 0, Area, 1.0, 4, false, "1550 sq. in."},
        {INCH, 0, Volume, 1.0, 6, true, "61023.7 in" + kCu},
    };
    for (const auto& c : cases)
    {
        const auto unit = make(c.type, c.standard);
        std::string text;
        switch (c.kind)
        {
        // Lengths have no superscript form, so that column has no effect on these rows.
        case Length: text = unit->format_length(c.value, c.p); break;
        case Area: text = unit->format_area(c.value, c.p, c.superscript); break;
        case Volume: text = unit->format_volume(c.value, c.p, c.superscript); break;
        }
        EXPECT_EQ(text, c.text) << "type " << c.type << " kind " << c.kind << " value " << c.value << " p " << c.p;
    }
}

TEST(Units, FactorsAndSymbols)
{
    const FootFactors& intl = foot_factors(INTERNATIONAL);
    const FootFactors& us = foot_factors(US_SURVEY);
    // Comparing addresses shows that the factors are shared objects handed out by reference and
    // not built for each call.
    EXPECT_EQ(&foot_factors(7), &us);  // any non-zero standard is US survey
    // The stored squares and cubes must equal the products bit for bit, so that an area gives the
    // same double whether it is scaled by the stored factor or by the foot twice.
    EXPECT_EQ(intl.foot * intl.foot, intl.foot2);
    EXPECT_EQ(intl.foot * intl.foot * intl.foot, intl.foot3);
    EXPECT_EQ(intl.inch * intl.inch, intl.inch2);
    EXPECT_EQ(us.foot, 1200.0 / 3937.0);
    EXPECT_EQ(us.inch, 100.0 / 3937.0);
    EXPECT_EQ(us.foot * us.foot, us.foot2);
    EXPECT_EQ(us.foot * us.foot * us.foot, us.foot3);
    // The survey square inch is derived from the square foot by division (144 = 12 * 12, and 1728
    // = 12 * 12 * 12 for the cubic inch). Squaring us.inch instead could differ in the last bit.
    EXPECT_EQ(us.foot2 / 144.0, us.inch2);
    EXPECT_EQ(us.foot3 / 1728.0, us.inch3);

    UnitFeetInch fi(US_SURVEY);
    EXPECT_EQ(fi.m_unitType, FOOT_AND_INCH);
    EXPECT_EQ(fi.m_feetStandard, US_SURVEY);
    EXPECT_EQ(fi.m_majorLengthFactor, us.foot);
    EXPECT_EQ(fi.m_minorVolumeFactor, us.inch3);
    EXPECT_EQ(fi.m_majorAreaSymbol, "ft" + kSq);
    EXPECT_EQ(fi.m_minorVolumeSymbol, "in" + kCu);

    UnitFeet feet(5);
    EXPECT_EQ(feet.m_feetStandard, 5);  // the given value is kept
    // A unit with a single scale keeps its factor in the minor fields, here the survey foot
    // because 5 is not zero.
    EXPECT_EQ(feet.m_minorLengthFactor, us.foot);

    UnitCentiMeter cm;
    EXPECT_EQ(cm.m_unitType, CENTIMETER);
    EXPECT_EQ(cm.m_feetStandard, 0);
    // The major scale is unused in a single-scale unit, and its factor is a neutral 1.
    EXPECT_EQ(cm.m_majorLengthFactor, 1.0);
    EXPECT_EQ(cm.m_majorLengthSymbol, "");
    EXPECT_EQ(cm.m_minorAreaFactor, 0.0001);
    EXPECT_EQ(cm.m_minorAreaSymbol, "cm" + kSq);
}

TEST(Units, ConversionsSplitsAndParts)
{
    UnitFeetInch fi(INTERNATIONAL);
    // The first argument is the sign, which applies to both parts together: -(5 + 6/12) ft = -5.5
    // * 0.3048 = -1.6764 m. For areas the minor part counts in 144ths, so 2 and 72 make 2.5 sq.
    // ft.; for volumes in 1728ths, so 1 and 864 make 1.5 cu. ft.
    EXPECT_NEAR(fi.to_meter_parts(true, 5, 6), -1.6764, 1e-12);
    EXPECT_NEAR(fi.to_square_meter_parts(false, 2, 72), 2.5 * 0.09290304, 1e-12);
    EXPECT_NEAR(fi.to_cubic_meter_parts(false, 1, 864), 1.5 * 0.028316846592000004, 1e-12);
    EXPECT_DOUBLE_EQ(fi.to_meter(2.0), 0.6096);
    EXPECT_DOUBLE_EQ(fi.from_meter(0.6096), 2.0);

    UnitCentiMeter cm;
    EXPECT_NEAR(cm.to_meter_parts(true, 5, 6), -0.06, 1e-15);  // the whole count is ignored
    // The sign comes from the flag alone: the minus of -3 is dropped and the result is 3 * 0.0001
    // = 0.0003.
    EXPECT_NEAR(cm.to_square_meter_parts(false, 9, -3), 0.0003, 1e-15);
    EXPECT_DOUBLE_EQ(cm.to_meter(150.0), 1.5);
    EXPECT_DOUBLE_EQ(cm.from_cubic_meter(1.0), 1e6);

    bool negative = false;
    // Starts at a value that no split here returns, so a split that fails to write the whole count
    // is noticed.
    int32_t whole = -1;
    double minor = 0.0;
    // A split returns the sign separately and both parts without it. With a single scale the whole
    // count is 0 and the minor part carries everything, here 25 cm.
    cm.split_meter(-0.25, negative, whole, minor);
    EXPECT_TRUE(negative);
    EXPECT_EQ(whole, 0);
    EXPECT_DOUBLE_EQ(minor, 25.0);

    fi.split_meter(-1.6764, negative, whole, minor);
    // The reverse of the first conversion above: 1.6764 m is 5.5 ft, so 5 whole feet and 0.5 * 12
    // = 6 inches.
    EXPECT_TRUE(negative);
    EXPECT_EQ(whole, 5);
    EXPECT_NEAR(minor, 6.0, 1e-9);

    // A remainder within 1e-12 of a whole foot is one more foot.
    fi.split_meter(0.3048 * (2.0 - 1e-13), negative, whole, minor);
    EXPECT_FALSE(negative);
    EXPECT_EQ(whole, 2);
    // Exactly 0 and not a tiny rest: without the carry the result would be 1 ft and almost 12 in.
    EXPECT_EQ(minor, 0.0);
    fi.split_square_meter(0.09290304 * 3.5, negative, whole, minor);
    EXPECT_EQ(whole, 3);
    // The half square foot left over is 0.5 * 144 = 72 square inches.
    EXPECT_NEAR(minor, 72.0, 1e-9);
    fi.split_cubic_meter(0.028316846592000004 * 1.25, negative, whole, minor);
    EXPECT_EQ(whole, 1);
    // The quarter cubic foot left over is 0.25 * 1728 = 432 cubic inches.
    EXPECT_NEAR(minor, 432.0, 1e-9);

    // Whole counts beyond 32 bits saturate instead of overflowing.
    fi.split_meter(1e30, negative, whole, minor);
    // Converting a double beyond the range of int32_t is undefined in C++, so the count has to be
    // limited before the cast.
    EXPECT_EQ(whole, std::numeric_limits<int32_t>::max());

    UnitMeter m;
    // 0.1 + 0.2 is slightly more than 0.3 as a double, and its last bits would show any needless
    // arithmetic. Metres must pass through unchanged, hence the exact comparisons.
    const double odd = 0.1 + 0.2;
    EXPECT_EQ(m.to_meter(odd), odd);
    EXPECT_EQ(m.from_square_meter(odd), odd);
    EXPECT_EQ(m.to_cubic_meter(odd), odd);
}

TEST(Units, GridScales)
{
    struct Case { int type; int standard; double step; int subdivisions; const char* symbol; };
    // The grid follows the family of the unit and not the unit itself: centimetres and millimetres
    // use the metre grid, and inches use a grid of one foot, 12 * 0.0254 = 0.3048 m. The step is
    // in metres for every unit, while the symbol names the unit of the grid.
    const Case cases[] = {
        {METER, 0, 1.0, 5, "m"},
        {CENTIMETER, 0, 1.0, 5, "m"},
        {MILLIMETER, 0, 1.0, 5, "m"},
        {FOOT, 0, 0.3048, 3, "ft"},
        {FOOT, 1, 1200.0 / 3937.0, 3, "ft"},
        {INCH, 0, 12 * 0.0254, 3, "ft"},
        {FOOT_AND_INCH, 0, 0.3048, 3, "ft"},
    };
    for (const auto& c : cases)
    {
        // The unit is a temporary that is destroyed at the end of this line, so the returned grid
        // scale must not refer to anything inside it.
        const GridScale g = make(c.type, c.standard)->grid_scale();
        EXPECT_DOUBLE_EQ(g.step, c.step) << c.type;
        EXPECT_EQ(g.subdivisions, c.subdivisions) << c.type;
        EXPECT_EQ(g.symbol, c.symbol) << c.type;
    }
}

TEST(Units, DecimalsForAResolution)
{
    // decimals(p, f) for the international foot: p in feet, p - 1 in inches and square feet,
    // p - 3 in square inches; the cubic scales follow the same formula (p - 1, p - 5).
    const FootFactors& f = foot_factors(INTERNATIONAL);
    // Starting at 0 covers the lower limit as well: for cubic inches p - 5 is negative up to p =
    // 4, and the result must stay 0 there.
    for (int p = 0; p <= 8; ++p)
    {
        EXPECT_EQ(decimals_for_factor(p, f.foot), p);
        EXPECT_EQ(decimals_for_factor(p, f.inch), std::max(0, p - 1));
        EXPECT_EQ(decimals_for_factor(p, f.foot2), std::max(0, p - 1));
        EXPECT_EQ(decimals_for_factor(p, f.inch2), std::max(0, p - 3));
        EXPECT_EQ(decimals_for_factor(p, f.foot3), std::max(0, p - 1));
        EXPECT_EQ(decimals_for_factor(p, f.inch3), std::max(0, p - 5));
        // A factor of 1 leaves p unchanged, and 1e-6 takes off exactly six decimals, so p = 8
        // leaves 2.
        EXPECT_EQ(decimals_for_factor(p, 1.0), p);
        EXPECT_EQ(decimals_for_factor(p, 1e-6), std::max(0, p - 6));
    }
}
