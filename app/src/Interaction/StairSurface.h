#pragma once
// The stair model's link to the surface elements: the stair surface is the one selected
// element, and the model's polygons become surface-element vertex lists.

#include "Data/ConstraintVertex.h"
#include "Geometry/StairModel.h"

#include <memory>
#include <vector>

namespace Xol {

class SurfaceElement;
class SurfaceElementMap;

// Takes the stair surface from the map's selection and runs the model's extraction on its
// mesh. Exactly one element may have selected boundaries, and of it only the outer boundary
// (fully selected): otherwise "Invalid selection" on standard error. An element that is
// missing or has holes gives "Invalid surface element". `surface` receives the element.
bool extract_stair_polygon(StairModel& model, const SurfaceElementMap& map, std::shared_ptr<SurfaceElement>& surface);

// Position-only records, one per corner.
std::vector<ConstraintVertex> stair_polygon_vertices(const StairModel::Polygon& polygon);

}  // namespace Xol
