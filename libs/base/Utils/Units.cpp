/*
 * Converts lengths, areas and volumes between SI and the display units and writes them as text.
 * UnitBase does the arithmetic for units with one scale, using the minor factors that each
 * constructor sets through set_minor; the feet-and-inches unit overrides the conversions to work
 * with a major and a minor factor. Splitting yields a sign, a whole count and a remainder, all
 * magnitudes apart from the sign, and the parts functions put them together again. Formatting
 * starts from the SI value, converts or splits it, picks the number of decimals and appends a
 * symbol.
 */
#include "Utils/Units.h"

#include "Utils/FormatNumber.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

namespace Xol::Units {

namespace {

// Both are spelled out as UTF-8 bytes because they are appended to the UTF-8 text that tr_unit
// returns.
const char* const kSquared = "\xC2\xB2";  // U+00B2 SUPERSCRIPT TWO
const char* const kCubed = "\xC2\xB3";    // U+00B3 SUPERSCRIPT THREE

// Translates at the moment of the call. Symbols set in a constructor therefore keep the language
// that was active when the unit was built, while the plain-text area and volume symbols are looked
// up at each formatting. The text arrives as a variable, so the callers mark their literals with
// QT_TRANSLATE_NOOP for the translation tools to find.
std::string tr_unit(const char* text)
{
    return QCoreApplication::translate("UnitConverter", text).toStdString();
}

// Whole counts are int32; values beyond that range (or not a number) must not reach an
// undefined float-to-int conversion.
int64_t to_whole(double v)
{
    // Not-a-number fails both range tests below and would reach the cast, so it has to be caught
    // first.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int64_t>(v);
}

// Narrows a count that was worked out in 64 bits: the extra foot in split_feet can raise a
// saturated 2147483647 by one, which would overflow an int32.
int32_t clamp_whole(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// A single scale has no major unit, so whole is 0 and minor carries the full magnitude: -2.5 m at
// a factor of 0.01 gives negative = true, whole = 0, minor = 250.
void split_single(double si, double factor, bool& negative, int32_t& whole, double& minor)
{
    negative = si < 0;
    whole = 0;
    minor = std::abs(si) / factor;
}

// Reverses split_single. The sign comes from the flag alone, since the magnitude is taken first:
// (true, 250, 0.01) gives -2.5, and so does a minor of -250.
double parts_single(bool negative, double minor, double factor)
{
    const double v = std::abs(minor * factor);
    return negative ? -v : v;
}

// Feet-and-inches split: whole feet (or square or cubic feet) and the remainder in the
// minor unit, `multiplier` minor units per major unit. A remainder within 1e-12 of a whole
// foot counts as one more foot.
void split_feet(double si, double footFactor, double multiplier, bool& negative, int32_t& whole, double& minor)
{
    negative = si < 0;
    const double f = std::abs(si) / footFactor;
    int64_t w = to_whole(std::floor(f));
    double r = f - static_cast<double>(w);
    // Division can leave a whole number of feet slightly short, which would otherwise show as
    // almost 12 inches. A quotient of 2.9999999999995 has w = 2 and r = 0.9999999999995, and
    // becomes 3 feet with remainder 0; max keeps the small negative difference from getting
    // through.
    if (r >= 0.999999999999)
    {
        r = std::max(r - 1.0, 0.0);
        ++w;
    }
    whole = clamp_whole(w);
    minor = r * multiplier;
}

// Adds the magnitudes first and applies the sign to the sum, so that feet and inches cannot pull
// in opposite directions. 5 feet and 6 inches give 5 * 0.3048 + 6 * 0.0254 = 1.6764 m.
double parts_feet(bool negative, int32_t whole, double minor, double footFactor, double inchFactor)
{
    const double v = std::abs(static_cast<double>(whole) * footFactor) + std::abs(minor * inchFactor);
    return negative ? -v : v;
}

// The step is in metres and comes from the unit itself, so the grid follows the chosen foot
// standard.
GridScale foot_grid(double footInMeter)
{
    return GridScale{footInMeter, 3, "ft"};
}

// Shared by metres, centimetres and millimetres: switching among them leaves the grid at one
// metre.
GridScale metric_grid()
{
    return GridScale{1.0, 5, "m"};
}

// The values fill FootFactors by position: foot, its square and cube, then the same for the inch.
// The inch factors must stay 1/12, 1/144 and 1/1728 of the foot factors, because the
// feet-and-inches splits multiply their remainders by 12, 144 and 1728.
const FootFactors kInternational{0.3048, 0.09290304, 0.028316846592000004,
                                 0.0254, 0.00064516, 1.6387064e-05};
// The US survey foot is 1200/3937 m and its inch 100/3937 m.
const FootFactors kUsSurvey{0.3048006096012192, 0.09290341161327482, 0.028317016493759152,
                            0.0254000508001016, 0.0006451625806477418, 1.6387162322777287e-05};

}  // namespace

// The result refers to a constant that lives as long as the program, so callers may hold on to the
// reference.
const FootFactors& foot_factors(int32_t feetStandard)
{
    return feetStandard == INTERNATIONAL ? kInternational : kUsSurvey;
}

int decimals_for_factor(int p, double factor)
{
    // Reduces to log10(factor * 10^p / 2), rounded up. For the foot at p = 3 this is log10(152.4)
    // = 2.18, hence 3 decimals; for the cubic centimetre at p = 3 it is log10(0.0005), which is
    // negative, hence 0.
    const double d = std::ceil(std::log10(1.0 / ((1.0 / factor) / std::pow(10.0, p) * 2.0)));
    if (!(d > 0))  // also not a number
        return 0;
    // An infinite result, as when 10^p overflows a double from p = 309 on, ends here instead of in
    // the cast.
    return d >= 1000.0 ? 1000 : static_cast<int>(d);
}

// ---------------------------------------------------------------------------------------
// UnitBase: the single-scale behaviour, shared by every unit but feet-and-inches.

UnitBase::~UnitBase() = default;

// Single-scale units keep their scale in the minor fields, so these conversions read only those. A
// unit with a major scale has to override them, as UnitFeetInch does.
double UnitBase::to_meter(double value) const { return value * m_minorLengthFactor; }
double UnitBase::to_square_meter(double value) const { return value * m_minorAreaFactor; }
double UnitBase::to_cubic_meter(double value) const { return value * m_minorVolumeFactor; }

// The whole count is ignored because split_meter reports 0 for it in a single-scale unit; the same
// holds for area and volume.
double UnitBase::to_meter_parts(bool negative, int32_t, double minor) const
{
    return parts_single(negative, minor, m_minorLengthFactor);
}
double UnitBase::to_square_meter_parts(bool negative, int32_t, double minor) const
{
    return parts_single(negative, minor, m_minorAreaFactor);
}
double UnitBase::to_cubic_meter_parts(bool negative, int32_t, double minor) const
{
    return parts_single(negative, minor, m_minorVolumeFactor);
}

double UnitBase::from_meter(double meter) const { return meter / m_minorLengthFactor; }
double UnitBase::from_square_meter(double squareMeter) const { return squareMeter / m_minorAreaFactor; }
double UnitBase::from_cubic_meter(double cubicMeter) const { return cubicMeter / m_minorVolumeFactor; }

void UnitBase::split_meter(double meter, bool& negative, int32_t& whole, double& minor) const
{
    split_single(meter, m_minorLengthFactor, negative, whole, minor);
}
void UnitBase::split_square_meter(double squareMeter, bool& negative, int32_t& whole, double& minor) const
{
    split_single(squareMeter, m_minorAreaFactor, negative, whole, minor);
}
void UnitBase::split_cubic_meter(double cubicMeter, bool& negative, int32_t& whole, double& minor) const
{
    split_single(cubicMeter, m_minorVolumeFactor, negative, whole, minor);
}

// Meant for constructors: until it runs, the factors are 1.0 and the symbols empty. The area and
// volume symbols are built from the length symbol, so only that one needs a translation.
void UnitBase::set_minor(double length, double area, double volume, const std::string& symbol)
{
    m_minorLengthFactor = length;
    m_minorAreaFactor = area;
    m_minorVolumeFactor = volume;
    m_minorLengthSymbol = symbol;
    m_minorAreaSymbol = symbol + kSquared;
    m_minorVolumeSymbol = symbol + kCubed;
}

std::string UnitBase::format_single(double value, int decimals, const std::string& symbol)
{
    return format_number(value, decimals) + " " + symbol;
}

// ---------------------------------------------------------------------------------------
// Metric units.

UnitMeter::UnitMeter()
{
    // The factors of 1.0 still matter although the class overrides the plain conversions with
    // identities: the inherited split and parts functions divide and multiply by them.
    m_unitType = METER;
    set_minor(1.0, 1.0, 1.0, tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "m")));
}

std::string UnitMeter::format_length(double meter, int32_t p) const
{
    // In metres p can serve directly as the number of decimals: for p of 0 or more,
    // decimals_for_factor(p, 1.0) gives the same number, for example log10(500) = 2.7, rounded up
    // to 3, at p = 3.
    return format_single(from_meter(meter), p, m_minorLengthSymbol);
}
std::string UnitMeter::format_area(double squareMeter, int32_t p, bool superscript) const
{
    return format_single(from_square_meter(squareMeter), p,
                         superscript ? m_minorAreaSymbol : tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "sqm")));
}
std::string UnitMeter::format_volume(double cubicMeter, int32_t p, bool superscript) const
{
    return format_single(from_cubic_meter(cubicMeter), p,
                         superscript ? m_minorVolumeSymbol : tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "cqm")));
}
GridScale UnitMeter::grid_scale() const { return metric_grid(); }

UnitCentiMeter::UnitCentiMeter()
{
    m_unitType = CENTIMETER;
    set_minor(0.01, 0.0001, 1e-6, tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "cm")));
}

std::string UnitCentiMeter::format_length(double meter, int32_t p) const
{
    return format_single(from_meter(meter), p, m_minorLengthSymbol);
}
std::string UnitCentiMeter::format_area(double squareMeter, int32_t p, bool superscript) const
{
    return format_single(from_square_meter(squareMeter), p,
                         superscript ? m_minorAreaSymbol : tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "sq. cm.")));
}
std::string UnitCentiMeter::format_volume(double cubicMeter, int32_t p, bool superscript) const
{
    // A cubic centimetre is so small in SI units that decimals appear late: p = 6 gives log10(0.5)
    // and thus 0 decimals, p = 7 gives log10(5) and thus 1.
    return format_single(from_cubic_meter(cubicMeter), decimals_for_factor(p, m_minorVolumeFactor),
                         superscript ? m_minorVolumeSymbol : tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "cu. cm.")));
}
GridScale UnitCentiMeter::grid_scale() const { return metric_grid(); }

UnitMilliMeter::UnitMilliMeter()
{
    m_unitType = MILLIMETER;
    set_minor(0.001, 1e-6, 1e-9, tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "mm")));
}

std::string UnitMilliMeter::format_length(double meter, int32_t p) const
{
    return format_single(from_meter(meter), p, m_minorLengthSymbol);
}
std::string UnitMilliMeter::format_area(double squareMeter, int32_t p, bool superscript) const
{
    return format_single(from_square_meter(squareMeter), p,
                         superscript ? m_minorAreaSymbol : tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "sq. mm.")));
}
std::string UnitMilliMeter::format_volume(double cubicMeter, int32_t p, bool superscript) const
{
    // With a factor of 1e-9 the first decimal appears only at p = 10.
    return format_single(from_cubic_meter(cubicMeter), decimals_for_factor(p, m_minorVolumeFactor),
                         superscript ? m_minorVolumeSymbol : tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "cu. mm.")));
}
GridScale UnitMilliMeter::grid_scale() const { return metric_grid(); }

// ---------------------------------------------------------------------------------------
// Foot and inch as single scales.

UnitFeet::UnitFeet(int32_t feetStandard)
{
    m_unitType = FOOT;
    // Keeps the number as given, even one that is neither of the two named standards, while
    // foot_factors treats every non-zero number as US survey.
    m_feetStandard = feetStandard;
    const FootFactors& f = foot_factors(feetStandard);
    set_minor(f.foot, f.foot2, f.foot3, tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "ft")));
}

std::string UnitFeet::format_length(double meter, int32_t p) const
{
    return format_single(from_meter(meter), decimals_for_factor(p, m_minorLengthFactor), m_minorLengthSymbol);
}
std::string UnitFeet::format_area(double squareMeter, int32_t p, bool superscript) const
{
    // Each quantity uses its own factor, so the same p gives different decimals: at p = 3 a length
    // in feet gets 3, an area 2 and a volume 2.
    return format_single(from_square_meter(squareMeter), decimals_for_factor(p, m_minorAreaFactor),
                         superscript ? m_minorAreaSymbol : tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "sq. ft.")));
}
std::string UnitFeet::format_volume(double cubicMeter, int32_t p, bool superscript) const
{
    return format_single(from_cubic_meter(cubicMeter), decimals_for_factor(p, m_minorVolumeFactor),
                         superscript ? m_minorVolumeSymbol : tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "cu. ft.")));
}
GridScale UnitFeet::grid_scale() const { return foot_grid(to_meter(1.0)); }

UnitInch::UnitInch(int32_t feetStandard)
{
    m_unitType = INCH;
    m_feetStandard = feetStandard;
    const FootFactors& f = foot_factors(feetStandard);
    set_minor(f.inch, f.inch2, f.inch3, tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "in")));
}

std::string UnitInch::format_length(double meter, int32_t p) const
{
    // An inch is finer than a foot and needs fewer decimals for the same resolution: p = 3 gives
    // log10(12.7) = 1.1, so 2 decimals.
    return format_single(from_meter(meter), decimals_for_factor(p, m_minorLengthFactor), m_minorLengthSymbol);
}
std::string UnitInch::format_area(double squareMeter, int32_t p, bool superscript) const
{
    return format_single(from_square_meter(squareMeter), decimals_for_factor(p, m_minorAreaFactor),
                         superscript ? m_minorAreaSymbol : tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "sq. in.")));
}
std::string UnitInch::format_volume(double cubicMeter, int32_t p, bool superscript) const
{
    return format_single(from_cubic_meter(cubicMeter), decimals_for_factor(p, m_minorVolumeFactor),
                         superscript ? m_minorVolumeSymbol : tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "cu. in.")));
}
// The grid of the inch unit steps in whole feet.
GridScale UnitInch::grid_scale() const { return foot_grid(to_meter(1.0) * 12.0); }

// ---------------------------------------------------------------------------------------
// Feet and inches: the foot is the major, the inch the minor unit.

UnitFeetInch::UnitFeetInch(int32_t feetStandard)
{
    m_unitType = FOOT_AND_INCH;
    m_feetStandard = feetStandard;
    const FootFactors& f = foot_factors(feetStandard);
    // The inch takes the minor fields through set_minor; the foot then fills the major fields,
    // which single-scale units leave at 1.0 and empty.
    set_minor(f.inch, f.inch2, f.inch3, tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "in")));
    m_majorLengthFactor = f.foot;
    m_majorAreaFactor = f.foot2;
    m_majorVolumeFactor = f.foot3;
    m_majorLengthSymbol = tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "ft"));
    m_majorAreaSymbol = m_majorLengthSymbol + kSquared;
    m_majorVolumeSymbol = m_majorLengthSymbol + kCubed;
}

// A plain value is in decimal feet, not inches: 5.5 gives 1.6764 m, the same as to_meter_parts
// with 5 feet and 6 inches.
double UnitFeetInch::to_meter(double value) const { return value * m_majorLengthFactor; }
double UnitFeetInch::to_square_meter(double value) const { return value * m_majorAreaFactor; }
double UnitFeetInch::to_cubic_meter(double value) const { return value * m_majorVolumeFactor; }

double UnitFeetInch::to_meter_parts(bool negative, int32_t whole, double minor) const
{
    return parts_feet(negative, whole, minor, m_majorLengthFactor, m_minorLengthFactor);
}
double UnitFeetInch::to_square_meter_parts(bool negative, int32_t whole, double minor) const
{
    return parts_feet(negative, whole, minor, m_majorAreaFactor, m_minorAreaFactor);
}
double UnitFeetInch::to_cubic_meter_parts(bool negative, int32_t whole, double minor) const
{
    return parts_feet(negative, whole, minor, m_majorVolumeFactor, m_minorVolumeFactor);
}

double UnitFeetInch::from_meter(double meter) const { return meter / m_majorLengthFactor; }
double UnitFeetInch::from_square_meter(double squareMeter) const { return squareMeter / m_majorAreaFactor; }
double UnitFeetInch::from_cubic_meter(double cubicMeter) const { return cubicMeter / m_majorVolumeFactor; }

void UnitFeetInch::split_meter(double meter, bool& negative, int32_t& whole, double& minor) const
{
    // The multiplier must equal the ratio of the major to the minor factor, or to_meter_parts
    // would not restore the value. It is 12 for length, 144 for area and 1728 for volume.
    split_feet(meter, m_majorLengthFactor, 12.0, negative, whole, minor);
}
void UnitFeetInch::split_square_meter(double squareMeter, bool& negative, int32_t& whole, double& minor) const
{
    split_feet(squareMeter, m_majorAreaFactor, 144.0, negative, whole, minor);
}
void UnitFeetInch::split_cubic_meter(double cubicMeter, bool& negative, int32_t& whole, double& minor) const
{
    split_feet(cubicMeter, m_majorVolumeFactor, 1728.0, negative, whole, minor);
}

// Writes decimal inches for p of 4 and more, otherwise inches with a fraction down to sixteenths.
// Rounding may fill up a foot in both forms, and a zero part is left out, so 1.6891 m at p = 3
// reads "5 ft 6 1/2 in" and exactly 6 feet reads "6 ft".
std::string UnitFeetInch::format_length(double meter, int32_t p) const
{
    bool negative = false;
    int32_t whole = 0;
    double inches = 0.0;
    split_meter(meter, negative, whole, inches);

    const std::string sign = negative ? "-" : "";
    // Widened to 64 bits so that w + 1 below cannot overflow when the count of feet is at the
    // int32 limit.
    const int64_t w = whole;
    const std::string& ft = m_majorLengthSymbol;
    const std::string& in = m_minorLengthSymbol;
    // Empty below one foot, so that half a foot reads "6 in" without a leading "0 ft".
    const std::string feetPrefix = w != 0 ? std::to_string(w) + " " + ft + " " : std::string();
    const std::string nextFoot = sign + std::to_string(w + 1) + " " + ft;

    if (p >= 4)
    {
        // Decimal inches.
        const std::string t = format_number(inches, decimals_for_factor(p, m_minorLengthFactor));
        // Compares the text and not the number, so that the rounding to the chosen decimals
        // decides. This relies on format_number writing a rounded zero as a bare "0" without
        // padding. A length that rounds to nothing drops its sign.
        if (t == "0")
            return w != 0 ? sign + std::to_string(w) + " " + ft : "0 " + in;
        // Inches such as 11.9999 round to 12 at 3 decimals and have to carry, or 5 feet would read
        // "5 ft 12 in".
        if (t == "12")
            return nextFoot;
        return sign + feetPrefix + t + " " + in;
    }

    // Whole inches and the nearest fraction with denominator 2, 4, 8 or 16.
    const int64_t s = to_whole(std::floor(inches));
    if (s == 12)
        return nextFoot;
    const double phi = inches - static_cast<double>(s);
    double bestError = 1.0;
    // The starting fraction 0/1 remains when phi is not a number, since no comparison succeeds
    // then; such a length ends up as "0 in".
    int64_t num = 0;
    int64_t den = 1;
    for (int64_t d : {2, 4, 8, 16})
    {
        const int64_t n = to_whole(std::round(static_cast<double>(d) * phi));
        const double e = std::abs(phi - static_cast<double>(n) / static_cast<double>(d));
        // The strict comparison keeps the smaller denominator on a tie. For phi = 0.3 the
        // candidates are 1/2, 1/4, 2/8 and 5/16 with errors of about 0.2, 0.05, 0.05 and 0.0125,
        // so 5/16 wins.
        if (e < bestError)
        {
            bestError = e;
            num = n;
            den = d;
        }
    }
    // Brings 0/2 to 0/1 and 2/2 to 1/1, so that the tests below recognise an empty fraction and a
    // full inch.
    const int64_t g = std::gcd(num, den);
    if (g != 0)
    {
        num /= g;
        den /= g;
    }

    // For 5 ft 11.98 in the best fraction is 2/2, reduced to 1/1, so s + 1 reaches 12 and the
    // result is "6 ft".
    if (num == den)
    {
        // The fraction rounds up to a whole inch, which may carry into the next foot.
        if (s + 1 == 12)
            return nextFoot;
        return sign + feetPrefix + std::to_string(s + 1) + " " + in;
    }
    if (num == 0)
    {
        if (s != 0)
            return sign + feetPrefix + std::to_string(s) + " " + in;
        if (w != 0)
            return sign + std::to_string(w) + " " + ft;
        // Nothing is left after rounding, so the sign is dropped: -0.0001 m reads "0 in", not "-0
        // in".
        return "0 " + in;
    }
    return sign + feetPrefix + (s != 0 ? std::to_string(s) + " " : std::string()) + std::to_string(num) + "/" +
           std::to_string(den) + " " + in;
}

namespace {

// Area and volume in feet and inches: whole major units and the decimal remainder; no carry.
std::string format_feet_parts(bool negative, int32_t whole, double remainder, int decimals,
                              const std::string& major, const std::string& minor)
{
    // The sign is put in front once, before whichever part comes first, because whole and
    // remainder are both magnitudes.
    const std::string sign = negative ? "-" : "";
    const std::string t = format_number(remainder, decimals);
    // Decided on the rounded text, as in format_length, but a complete zero is given in the major
    // unit.
    if (t == "0")
        return whole != 0 ? sign + std::to_string(whole) + " " + major : "0 " + major;
    if (whole != 0)
        return sign + std::to_string(whole) + " " + major + " " + t + " " + minor;
    return sign + t + " " + minor;
}

}  // namespace

std::string UnitFeetInch::format_area(double squareMeter, int32_t p, bool superscript) const
{
    bool negative = false;
    int32_t whole = 0;
    double remainder = 0.0;
    split_square_meter(squareMeter, negative, whole, remainder);
    // The decimals come from the minor factor because only the remainder has any. 0.1 square
    // metres at p = 3 split into 1 square foot and 11.0003 square inches; with 0 decimals this
    // reads "1 ft² 11 in²" when superscript is set.
    return format_feet_parts(negative, whole, remainder, decimals_for_factor(p, m_minorAreaFactor),
                             superscript ? m_majorAreaSymbol : tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "sq. ft.")),
                             superscript ? m_minorAreaSymbol : tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "sq. in.")));
}

std::string UnitFeetInch::format_volume(double cubicMeter, int32_t p, bool superscript) const
{
    bool negative = false;
    int32_t whole = 0;
    double remainder = 0.0;
    split_cubic_meter(cubicMeter, negative, whole, remainder);
    // 0.03 cubic metres split into 1 cubic foot and about 102.7 cubic inches, and p = 3 leaves 0
    // decimals for the latter.
    return format_feet_parts(negative, whole, remainder, decimals_for_factor(p, m_minorVolumeFactor),
                             superscript ? m_majorVolumeSymbol : tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "cu. ft.")),
                             superscript ? m_minorVolumeSymbol : tr_unit(QT_TRANSLATE_NOOP("UnitConverter", "cu. in.")));
}

// to_meter takes decimal feet here, so 1.0 is already a whole foot and needs no factor of 12 as in
// the inch unit.
GridScale UnitFeetInch::grid_scale() const { return foot_grid(to_meter(1.0)); }

}  // namespace Xol::Units
