#pragma once
// Fitting an accepted door or window into the walls: the opening is cut out of each chosen
// wall, the element's faces on the walls take the exact hole boundary the walls now have in
// the watertight model, and every other face of the box becomes a new surface element (the
// reveals, lintel, sill and, with one wall, the back). Either all of it succeeds or the
// surface elements are put back as they were.

#include "Utils/VectorTypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace Xol {

class ModelingElementBase;
class SurfaceElement;
class SurfaceElementMap;

// Cuts the element into its walls and appends the new side elements in region order, each
// with its box side set. False, with the map restored to its state before (and the output
// empty), when the element lacks walls, a wall cannot take the opening or a side cannot be
// made; problem then says which and what the user can do next (translated).
bool integrate_element_sides(const ModelingElementBase& element, SurfaceElementMap& map,
                             std::vector<std::shared_ptr<SurfaceElement>>& created, QString* problem = nullptr);
// Cuts one interface region out of the wall with the given id and gives the positions the
// region's corners must take to meet the wall's hole exactly (possibly none, when the hole is
// not found in the watertight model). False when the wall is missing or refuses the cut; the
// wall may then already carry part of the change (the caller restores), and problem says why
// (a side of the box past the wall's edge is named) and what the user can do next.
bool integrate_element_boundary(const ModelingElementBase& element, SurfaceElementMap& map, int32_t wallId,
                                int region, std::vector<Vec3d>& points, QString* problem = nullptr);

}  // namespace Xol
