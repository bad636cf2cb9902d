#pragma once
// The floor-plan report's source of rooms and balconies: the floor-plan entries of the open
// project, read without changing their models (an area's name is taken from its user label
// into the report only).

#include "Reports/FloorPlanReport.h"

namespace Xol {

class DataObjects;

// The report of the floor-plan entry at `index`: the entry's name (its type name when it has
// none) and per room (living, usable, section 0 to 2 and volume values) or balcony (living and
// usable) a row named after the area's user label; values of 1e-6 or less are not stored and
// rows without a value are dropped. False when the entry is no floor plan, the project has no
// user labels, the plan cannot be loaded or no row remains.
bool collect_floor_report(const DataObjects& objects, int index, FloorReport& report);

}  // namespace Xol
