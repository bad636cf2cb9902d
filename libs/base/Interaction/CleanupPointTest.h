#pragma once
// A cloud's committed cleanup steps as a point predicate for processing code that must skip
// deleted points without knowing the selection types (the slab clipping and projection).

#include "Interaction/SelectionOps.h"
#include "Interaction/SplatDataSelection.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Xol {

// True when the steps select the point (position, label or -1), i.e. the point counts as
// deleted. The steps are borrowed and must outlive the predicate; the predicate may be called
// from several threads at once.
inline std::function<bool(const Vec3f&, int)> cleanup_point_test(const SelectionOpsList& steps)
{
    auto counts = std::make_shared<const std::vector<std::int64_t>>(steps.intersectionCounts());
    return [&steps, counts](const Vec3f& position, int label) {
        const SelectionDataInterfaceSimple point(&position, label);
        return steps.containsPoint(point, counts.get());
    };
}

}  // namespace Xol
