#pragma once
// Units of measure. Every quantity inside the program is SI (metres, square metres, cubic
// metres); a unit converts such values into the scale the user chose, splits them into a
// whole count of a major unit and a remainder in a minor unit (feet and inches), composes
// them back, writes them as text with a unit symbol and names the step of the ground grid.
//
// A unit with a single scale keeps that scale in the minor fields; its major factors are 1.0
// and its major symbols empty. The feet-and-inches unit has the foot as major and the inch as
// minor unit. Units are immutable after construction and may be used from any thread.

#include <cstdint>
#include <string>

namespace Xol::Units {

enum UnitType : int32_t
{
    METER = 0,
    CENTIMETER = 1,
    MILLIMETER = 2,
    FOOT = 3,
    INCH = 4,
    FOOT_AND_INCH = 5,
};

// Any non-zero standard selects the US survey factors (the given value is kept).
enum FeetStandard : int32_t
{
    INTERNATIONAL = 0,
    US_SURVEY = 1,
};

// The stored factors of the two foot standards (metres, square metres, cubic metres).
struct FootFactors
{
    double foot, foot2, foot3;
    double inch, inch2, inch3;
};
const FootFactors& foot_factors(int32_t feetStandard);

// The step of the viewer's ground grid.
struct GridScale
{
    double step = 1.0;       // metres
    int32_t subdivisions = 5;
    std::string symbol;      // not translated
};

// Decimals that resolve half a step of 10^-p SI units in a scale of `factor` SI units per
// unit: max(0, ceil(log10(1 / ((1 / factor) / 10^p * 2)))).
int decimals_for_factor(int p, double factor);

class UnitBase
{
public:
    virtual ~UnitBase() = 0;

    // Value in the unit (decimal feet for feet-and-inches) to SI.
    virtual double to_meter(double value) const;
    // Composes SI from a sign, a whole count of the major unit and a minor remainder.
    virtual double to_meter_parts(bool negative, int32_t whole, double minor) const;
    virtual double to_square_meter(double value) const;
    virtual double to_square_meter_parts(bool negative, int32_t whole, double minor) const;
    virtual double to_cubic_meter(double value) const;
    virtual double to_cubic_meter_parts(bool negative, int32_t whole, double minor) const;

    virtual double from_meter(double meter) const;
    virtual void split_meter(double meter, bool& negative, int32_t& whole, double& minor) const;
    virtual double from_square_meter(double squareMeter) const;
    virtual void split_square_meter(double squareMeter, bool& negative, int32_t& whole, double& minor) const;
    virtual double from_cubic_meter(double cubicMeter) const;
    virtual void split_cubic_meter(double cubicMeter, bool& negative, int32_t& whole, double& minor) const;

    // `precision` p names a resolution of 10^-p SI units (not a number of decimals).
    virtual std::string format_length(double meter, int32_t precision) const = 0;
    virtual std::string format_area(double squareMeter, int32_t precision, bool superscript) const = 0;
    virtual std::string format_volume(double cubicMeter, int32_t precision, bool superscript) const = 0;

    virtual GridScale grid_scale() const = 0;

    int32_t m_unitType = METER;
    int32_t m_feetStandard = INTERNATIONAL;
    double m_majorLengthFactor = 1.0;
    double m_majorAreaFactor = 1.0;
    double m_majorVolumeFactor = 1.0;
    double m_minorLengthFactor = 1.0;
    double m_minorAreaFactor = 1.0;
    double m_minorVolumeFactor = 1.0;
    std::string m_majorLengthSymbol;
    std::string m_majorAreaSymbol;
    std::string m_majorVolumeSymbol;
    std::string m_minorLengthSymbol;
    std::string m_minorAreaSymbol;
    std::string m_minorVolumeSymbol;

protected:
    UnitBase() = default;
    // Sets the minor factors and the symbols of a single-scale unit from its translated base
    // symbol ("m", "cm", ...).
    void set_minor(double length, double area, double volume, const std::string& symbol);
    // `format_number`(value, decimals) + " " + symbol.
    static std::string format_single(double value, int decimals, const std::string& symbol);
};

class UnitMeter : public UnitBase
{
public:
    UnitMeter();
    double to_meter(double value) const override { return value; }
    double to_square_meter(double value) const override { return value; }
    double to_cubic_meter(double value) const override { return value; }
    double from_meter(double meter) const override { return meter; }
    double from_square_meter(double squareMeter) const override { return squareMeter; }
    double from_cubic_meter(double cubicMeter) const override { return cubicMeter; }
    std::string format_length(double meter, int32_t precision) const override;
    std::string format_area(double squareMeter, int32_t precision, bool superscript) const override;
    std::string format_volume(double cubicMeter, int32_t precision, bool superscript) const override;
    GridScale grid_scale() const override;
};

class UnitCentiMeter : public UnitBase
{
public:
    UnitCentiMeter();
    std::string format_length(double meter, int32_t precision) const override;
    std::string format_area(double squareMeter, int32_t precision, bool superscript) const override;
    std::string format_volume(double cubicMeter, int32_t precision, bool superscript) const override;
    GridScale grid_scale() const override;
};

class UnitMilliMeter : public UnitBase
{
public:
    UnitMilliMeter();
    std::string format_length(double meter, int32_t precision) const override;
    std::string format_area(double squareMeter, int32_t precision, bool superscript) const override;
    std::string format_volume(double cubicMeter, int32_t precision, bool superscript) const override;
    GridScale grid_scale() const override;
};

class UnitFeet : public UnitBase
{
public:
    explicit UnitFeet(int32_t feetStandard);
    std::string format_length(double meter, int32_t precision) const override;
    std::string format_area(double squareMeter, int32_t precision, bool superscript) const override;
    std::string format_volume(double cubicMeter, int32_t precision, bool superscript) const override;
    GridScale grid_scale() const override;
};

class UnitInch : public UnitBase
{
public:
    explicit UnitInch(int32_t feetStandard);
    std::string format_length(double meter, int32_t precision) const override;
    std::string format_area(double squareMeter, int32_t precision, bool superscript) const override;
    std::string format_volume(double cubicMeter, int32_t precision, bool superscript) const override;
    GridScale grid_scale() const override;
};

class UnitFeetInch : public UnitBase
{
public:
    explicit UnitFeetInch(int32_t feetStandard);
    double to_meter(double value) const override;
    double to_meter_parts(bool negative, int32_t whole, double minor) const override;
    double to_square_meter(double value) const override;
    double to_square_meter_parts(bool negative, int32_t whole, double minor) const override;
    double to_cubic_meter(double value) const override;
    double to_cubic_meter_parts(bool negative, int32_t whole, double minor) const override;
    double from_meter(double meter) const override;
    void split_meter(double meter, bool& negative, int32_t& whole, double& minor) const override;
    double from_square_meter(double squareMeter) const override;
    void split_square_meter(double squareMeter, bool& negative, int32_t& whole, double& minor) const override;
    double from_cubic_meter(double cubicMeter) const override;
    void split_cubic_meter(double cubicMeter, bool& negative, int32_t& whole, double& minor) const override;
    std::string format_length(double meter, int32_t precision) const override;
    std::string format_area(double squareMeter, int32_t precision, bool superscript) const override;
    std::string format_volume(double cubicMeter, int32_t precision, bool superscript) const override;
    GridScale grid_scale() const override;
};

}  // namespace Xol::Units
