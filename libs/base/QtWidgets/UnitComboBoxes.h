#pragma once
// The pair of combo boxes in which the user chooses the unit of measure (Utils/UnitConverter.h).

#include "Utils/UnitConverter.h"

class QComboBox;
class QWidget;

namespace Xol {

class UnitComboBoxes
{
public:
    // Fills the unit box ("Meter" .. "Foot and Inch", type code as item data) and the
    // standard box ("International", "US Survey"), selects the first items and keeps the
    // standard box and the optional companion widget enabled exactly while a foot-based unit
    // is chosen.
    static void fill_combo_boxes(QComboBox* unitBox, QComboBox* standardBox, QWidget* companion = nullptr);
    static void read_combo_boxes(QComboBox* unitBox, QComboBox* standardBox, int& type, int& standard);
    // A new unit as the boxes show it; null (with "Unimplemented unit type") for an unknown type.
    static UnitConverter::UnitPtr create_unit_from_combo_boxes(QComboBox* unitBox, QComboBox* standardBox);
};

}  // namespace Xol
