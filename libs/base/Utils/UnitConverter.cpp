/*
 * Holds the program's current unit in one static holder and rebuilds it from a stored type and
 * feet standard. Loading reads both numbers, builds the unit through make_unit and falls back to
 * metres when the type is unknown. Storing writes the settings only and leaves the held unit as it
 * was.
 */
#include "Utils/UnitConverter.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QSettings>

#include <cmath>
#include <iostream>

namespace Xol {

namespace {

const char* const kUnitKey = "Metric/Unit";
const char* const kStandardKey = "Metric/Standard";

// A value that cannot be read as a number counts as 0, which is metres as a type and international
// as a standard.
int variant_to_int(const QVariant& v)
{
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok ? i : 0;
}

UnitConverter::UnitPtr make_unit(int type, int standard)
{
    switch (type)
    {
    case Units::METER: return std::make_unique<Units::UnitMeter>();
    case Units::CENTIMETER: return std::make_unique<Units::UnitCentiMeter>();
    case Units::MILLIMETER: return std::make_unique<Units::UnitMilliMeter>();
    case Units::FOOT: return std::make_unique<Units::UnitFeet>(standard);
    case Units::INCH: return std::make_unique<Units::UnitInch>(standard);
    case Units::FOOT_AND_INCH: return std::make_unique<Units::UnitFeetInch>(standard);
    default: break;
    }
    LOG_WARNING("Unimplemented unit type");
    return nullptr;
}

}  // namespace

UnitConverter::UnitPtr& UnitConverter::instance()
{
    static UnitPtr unit = create_default_unit();
    return unit;
}

UnitConverter::UnitPtr UnitConverter::create_default_unit()
{
    return std::make_unique<Units::UnitMeter>();
}

void UnitConverter::create_unit(UnitPtr& unit, int type, int standard)
{
    // The old unit is destroyed before the new one is built, so no pointer to it may be kept
    // across this call.
    unit.reset();
    unit = make_unit(type, standard);
    if (!unit)
        unit = create_default_unit();  // every user of the current unit expects one
}

void UnitConverter::load_from_settings(UnitPtr& unit)
{
    QSettings settings;
    if (!settings.contains(kUnitKey) || !settings.contains(kStandardKey))
        return;
    const int type = variant_to_int(settings.value(kUnitKey));
    const int standard = variant_to_int(settings.value(kStandardKey));
    LOG_DEBUG_STREAM("UnitConverter: from settings: " << type << ", " << standard << std::endl);
    create_unit(unit, type, standard);
}

bool UnitConverter::store_to_settings(int type, int standard)
{
    QSettings settings;
    const int storedType = variant_to_int(settings.value(kUnitKey, 0));
    const int storedStandard = variant_to_int(settings.value(kStandardKey, 0));
    // With no keys stored, the choice (0, 0) compares equal and nothing is written; a later load
    // finds no keys and keeps the unit it was given.
    if (storedType == type && storedStandard == standard)
    {
        LOG_DEBUG_STREAM("No metric switch needed. Metric is: " << type << ", " << standard << std::endl);
        return false;
    }
    settings.setValue(kUnitKey, type);
    settings.setValue(kStandardKey, standard);
    LOG_DEBUG_STREAM("Switch to new metric: " << type << ", " << standard << std::endl);
    return true;
}

UnitConverter::UnitPtr UnitConverter::unit_of_type(int type, int standard)
{
    return make_unit(type, standard);
}

int UnitConverter::decimals_for_resolution(int p, double unitsPerSiUnit)
{
    // Equals log10(10^p / (2 * unitsPerSiUnit)) rounded up: p = 3 at 3.28084 feet per metre gives
    // log10(152.4) = 2.18, so 3 decimals; at 1000 millimetres per metre the logarithm is negative,
    // so 0.
    const double d = std::ceil(std::log10(1.0 / (2.0 * unitsPerSiUnit / std::pow(10.0, p))));
    if (!(d > 0))
        return 0;
    return d >= 1000.0 ? 1000 : static_cast<int>(d);
}

}  // namespace Xol
