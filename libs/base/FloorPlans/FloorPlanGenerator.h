#pragma once
// Stage one of generating a floor plan from modelled surface elements: the full 3-D model of
// the floor with its selected rooms, balconies and stairs cut out of it.

#include "Geometry/MeshTypes.h"

#include <list>
#include <vector>

namespace Xol {

class FloorModel3D;

// Rebuilds the model's mesh, areas and stairs from the element map it was constructed on:
// the stairs elements converted first (their connected face components become the stairs
// pieces of the selected ones), then every other element but the balconies; every face is
// labelled with the area it bounds by growing from the selected floors across all faces but
// door and window separators. Each room gets its closed volume (the sub-model, envelope holes
// filled) and its living-space volume (room_mesh: the volume without the niches of doors and
// of windows that do not reach down to the floor or are too shallow there); each balcony its
// floor faces. `rooms`, `balconies` and `stairs` hold element ids in ascending order.
//
// False when the model cannot be used, with `code` set to the integration error
// (FPIntegrationError; 3 also for a selected id that names no element, 0 when the mesh
// lacks its element records) and a "FloorPlanGenerator: " error logged; on
// error 2 the hole loops (full-model halfedge indices) go to `holes` when given. The model is
// left as far as it got.
bool init_full_model(FloorModel3D& model, const std::vector<int>& rooms, const std::vector<int>& balconies,
                     const std::vector<int>& stairs, int& code, std::list<std::vector<int>>* holes = nullptr);

}  // namespace Xol
