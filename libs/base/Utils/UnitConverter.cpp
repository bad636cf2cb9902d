#include "Utils/UnitConverter.h"
#include "Utils/LogStream.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QPointer>
#include <QSettings>

#include <cmath>
#include <iostream>

namespace Xol {

namespace {

const char* const kUnitKey = "Metric/Unit";
const char* const kStandardKey = "Metric/Standard";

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

void UnitConverter::fill_combo_boxes(QComboBox* unitBox, QComboBox* standardBox, QWidget* companion)
{
    if (!unitBox || !standardBox)
        return;
    unitBox->clear();
    unitBox->addItem(QIcon(), QCoreApplication::translate("UnitConverter", "Meter"), int(Units::METER));
    unitBox->addItem(QIcon(), QCoreApplication::translate("UnitConverter", "Centimeter"), int(Units::CENTIMETER));
    unitBox->addItem(QIcon(), QCoreApplication::translate("UnitConverter", "Millimeter"), int(Units::MILLIMETER));
    unitBox->addItem(QIcon(), QCoreApplication::translate("UnitConverter", "Foot"), int(Units::FOOT));
    unitBox->addItem(QIcon(), QCoreApplication::translate("UnitConverter", "Inch"), int(Units::INCH));
    unitBox->addItem(QIcon(), QCoreApplication::translate("UnitConverter", "Foot and Inch"), int(Units::FOOT_AND_INCH));
    unitBox->setCurrentIndex(0);

    standardBox->clear();
    standardBox->addItem(QCoreApplication::translate("UnitConverter", "International"));
    standardBox->addItem(QCoreApplication::translate("UnitConverter", "US Survey"));
    standardBox->setCurrentIndex(0);

    // Guarded pointers: the boxes may be destroyed in any order.
    QPointer<QComboBox> unit(unitBox);
    QPointer<QComboBox> standard(standardBox);
    QPointer<QWidget> other(companion);
    const bool hasCompanion = companion != nullptr;
    auto apply = [unit, standard, other, hasCompanion]() {
        if (!unit)
            return;
        bool ok = false;
        const int type = unit->currentData().toInt(&ok);
        const bool footBased = ok && (type == Units::FOOT || type == Units::INCH || type == Units::FOOT_AND_INCH);
        if (standard)
            standard->setEnabled(footBased);
        if (hasCompanion && other)
            other->setEnabled(footBased);
    };
    QObject::connect(unitBox, &QComboBox::currentIndexChanged, unitBox, apply);
    apply();
}

void UnitConverter::read_combo_boxes(QComboBox* unitBox, QComboBox* standardBox, int& type, int& standard)
{
    type = unitBox ? unitBox->currentData().toInt() : 0;
    standard = standardBox ? standardBox->currentIndex() : 0;
}

UnitConverter::UnitPtr UnitConverter::create_unit_from_combo_boxes(QComboBox* unitBox, QComboBox* standardBox)
{
    int type = 0;
    int standard = 0;
    read_combo_boxes(unitBox, standardBox, type, standard);
    return make_unit(type, standard);
}

int UnitConverter::decimals_for_resolution(int p, double unitsPerSiUnit)
{
    const double d = std::ceil(std::log10(1.0 / (2.0 * unitsPerSiUnit / std::pow(10.0, p))));
    if (!(d > 0))
        return 0;
    return d >= 1000.0 ? 1000 : static_cast<int>(d);
}

}  // namespace Xol
