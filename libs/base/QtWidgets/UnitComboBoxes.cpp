/*
 * Fills a pair of combo boxes for the unit of length and the foot standard, and turns their
 * selection back into a unit. The unit travels as item data and the standard as the plain row
 * number, so filling and reading must agree on both. A handler connected while filling keeps the
 * standard box and an optional companion widget enabled only for units based on the foot.
 */
#include "QtWidgets/UnitComboBoxes.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QPointer>
#include <QWidget>

namespace Xol {

void UnitComboBoxes::fill_combo_boxes(QComboBox* unitBox, QComboBox* standardBox, QWidget* companion)
{
    if (!unitBox || !standardBox)
        return;
    unitBox->clear();
    // The enum value stored with each entry is what gets read back, so the rows may change order
    // without changing the meaning.
    unitBox->addItem(QIcon(), QCoreApplication::translate("UnitConverter", "Meter"), int(Units::METER));
    unitBox->addItem(QIcon(), QCoreApplication::translate("UnitConverter", "Centimeter"), int(Units::CENTIMETER));
    unitBox->addItem(QIcon(), QCoreApplication::translate("UnitConverter", "Millimeter"), int(Units::MILLIMETER));
    unitBox->addItem(QIcon(), QCoreApplication::translate("UnitConverter", "Foot"), int(Units::FOOT));
    unitBox->addItem(QIcon(), QCoreApplication::translate("UnitConverter", "Inch"), int(Units::INCH));
    unitBox->addItem(QIcon(), QCoreApplication::translate("UnitConverter", "Foot and Inch"), int(Units::FOOT_AND_INCH));
    unitBox->setCurrentIndex(0);

    standardBox->clear();
    // These entries carry no data: read_combo_boxes returns the row, so International must stay 0
    // and US Survey 1.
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
        // With nothing selected the data is invalid, ok stays false and the dependent widgets are
        // disabled.
        const int type = unit->currentData().toInt(&ok);
        const bool footBased = ok && (type == Units::FOOT || type == Units::INCH || type == Units::FOOT_AND_INCH);
        if (standard)
            standard->setEnabled(footBased);
        if (hasCompanion && other)
            other->setEnabled(footBased);
    };
    // With unitBox as context the connection ends together with it. The first row was selected
    // before connecting, so apply runs once by hand to set the initial state.
    QObject::connect(unitBox, &QComboBox::currentIndexChanged, unitBox, apply);
    apply();
}

void UnitComboBoxes::read_combo_boxes(QComboBox* unitBox, QComboBox* standardBox, int& type, int& standard)
{
    // A null box reads as 0, and so does a unit box without a selection; a standard box without
    // one gives -1.
    type = unitBox ? unitBox->currentData().toInt() : 0;
    standard = standardBox ? standardBox->currentIndex() : 0;
}

UnitConverter::UnitPtr UnitComboBoxes::create_unit_from_combo_boxes(QComboBox* unitBox, QComboBox* standardBox)
{
    int type = 0;
    int standard = 0;
    // The standard is passed on even while its box is disabled.
    read_combo_boxes(unitBox, standardBox, type, standard);
    return UnitConverter::unit_of_type(type, standard);
}

}  // namespace Xol
