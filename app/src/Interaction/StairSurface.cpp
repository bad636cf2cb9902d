/*
 * Hands the mesh of the one selected surface element to the stair model for extraction and turns
 * the model's polygons into vertex records.
 */
#include "Interaction/StairSurface.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <iostream>

namespace Xol {

bool extract_stair_polygon(StairModel& model, const SurfaceElementMap& map, std::shared_ptr<SurfaceElement>& surface) {
    std::vector<SurfaceElementSelection> selection;
    map.selected_elements(selection);
    // One element, and of it exactly one selected boundary: the outer one.
    const auto selectedCount = [](const SurfaceElementSelection& s) {
        return std::count(s.boundaries.begin(), s.boundaries.end(), true);
    };
    // boundaries[0] is read only after a count of 1 has shown that the list is not empty. Flags of
    // false, true also count 1 but fail that last test.
    if (selection.size() != 1 || selectedCount(selection[0]) != 1 || !selection[0].boundaries[0]) {
        LOG_WARNING_STREAM("Invalid selection" << std::endl);
        return false;
    }
    // Assigned before the check, so surface can be null or an element with holes when false is
    // returned.
    surface = map.get_element(selection[0].id);
    if (!surface || surface->boundaries.size() > 1) {
        LOG_WARNING_STREAM("Invalid surface element" << std::endl);
        return false;
    }
    return model.extract(surface->mesh);
}

std::vector<ConstraintVertex> stair_polygon_vertices(const StairModel::Polygon& polygon) {
    std::vector<ConstraintVertex> out;
    out.reserve(polygon.size());
    for (const Vec3d& p : polygon) out.emplace_back(p);
    return out;
}

}  // namespace Xol
