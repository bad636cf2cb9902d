#pragma once
// The one current unit of measure of the running program and the operations around it:
// creating a unit from a type code and a feet standard, the user's choice in the settings
// store ("Metric/Unit", "Metric/Standard") and the number of decimals a resolution needs. The
// pair of combo boxes in which the user chooses a unit is QtWidgets/UnitComboBoxes.h.
//
// The choice is read once at start-up (load_from_settings on instance()); a new choice is
// stored and takes effect after a restart.

#include "Utils/Units.h"

#include <memory>

namespace Xol {

class UnitConverter
{
public:
    using UnitPtr = std::unique_ptr<Units::UnitBase>;

    // The holder of the current unit; the first call creates the metre unit (thread-safe).
    static UnitPtr& instance();

    static UnitPtr create_default_unit();

    // Replaces the unit in `unit` by one of `type` (a Units::UnitType) and `standard`. An
    // unknown type writes "Unimplemented unit type" to the log and leaves the metre
    // unit, so the holder is never empty.
    static void create_unit(UnitPtr& unit, int type, int standard);

    // Reads "Metric/Unit" and "Metric/Standard" from the settings store; when both exist the
    // unit is replaced by the stored choice, otherwise nothing changes.
    static void load_from_settings(UnitPtr& unit);

    // Stores a new choice. Returns false (and writes nothing) when the stored choice already
    // equals it (missing keys read as 0), true when the keys were written. The current unit
    // is not touched.
    static bool store_to_settings(int type, int standard);

    // A new unit of `type` and `standard`; null (with "Unimplemented unit type") for an
    // unknown type.
    static UnitPtr unit_of_type(int type, int standard);

    // Decimals that resolve 10^-p SI units when one SI unit is `unitsPerSiUnit` display units:
    // max(0, ceil(log10(1 / (2 * unitsPerSiUnit / 10^p)))).
    static int decimals_for_resolution(int p, double unitsPerSiUnit);
};

}  // namespace Xol
