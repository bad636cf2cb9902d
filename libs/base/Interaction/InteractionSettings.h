#pragma once
// Values the interaction tools keep from one tool instance to the next while the program
// runs (tool radii, the last occluder mesh file). Held in memory only: every value returns
// to its default after a restart.
//
// Keys: "ObjectSelection.radius" (double, default 0.5), "Cleanup.radius" (double, 0.5),
// "RegionPicker.radius" (double; missing keeps the tool base's 0.15),
// "Cleanup.occlusion_filename" (string, empty).

#include "Geometry/VariantEntryMap.h"

namespace Xol {

// The one process-wide map, created empty on first use (GUI thread only).
VariantEntryMap& interactionSettings();

}  // namespace Xol
