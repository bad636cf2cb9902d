/*
 * The tests build a small map of two surface elements, set a selection bit on their outer
 * boundaries and check which element extract_stair_polygon hands out. The map is filled first, the
 * bits decide the outcome, and refusals are recognised by the return value together with the
 * logged warning.
 */
#include "Interaction/StairSurface.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Utils/tests/LogLines.h"

#include <gtest/gtest.h>

#include <string>

using namespace Xol;

namespace {

std::vector<ConstraintVertex> records(const std::vector<Vec3d>& points) {
    std::vector<ConstraintVertex> out;
    for (const Vec3d& p : points) out.emplace_back(p);
    return out;
}

// A ramp rising by 1 over 2 along y, and a flat square beside it.
void fill_map(SurfaceElementMap& map, std::shared_ptr<SurfaceElement>& ramp, std::shared_ptr<SurfaceElement>& flat) {
    map.create_element(ramp);
    // A fatal assertion needs a function returning void, so the elements go out through the
    // reference parameters.
    ASSERT_TRUE(merge_boundaries(*ramp, records({{0, 0, 0}, {1, 0, 0}, {1, 2, 1}, {0, 2, 1}}), nullptr, nullptr));
    map.create_element(flat);
    ASSERT_TRUE(merge_boundaries(*flat, records({{5, 0, 0}, {8, 0, 0}, {8, 3, 0}, {5, 3, 0}}), nullptr, nullptr));
}

}  // namespace

TEST(StairSurface, TakesTheOneSelectedOuterBoundary) {
    SurfaceElementMap map;
    std::shared_ptr<SurfaceElement> ramp, flat;
    fill_map(map, ramp, flat);
    StairModel model;

    std::shared_ptr<SurfaceElement> surface;
    {
        LogLines warnings(-1);
        EXPECT_FALSE(extract_stair_polygon(model, map, surface));
        EXPECT_TRUE(warnings.has("Invalid selection"));
    }

    // Two selected boundaries are refused like none at all: exactly one must carry the bit.
    ramp->boundaries[0].set_all_state_bit2(true);
    flat->boundaries[0].set_all_state_bit2(true);
    {
        LogLines warnings(-1);
        EXPECT_FALSE(extract_stair_polygon(model, map, surface));
        EXPECT_TRUE(warnings.has("Invalid selection"));
    }

    flat->boundaries[0].set_all_state_bit2(false);
    ASSERT_TRUE(extract_stair_polygon(model, map, surface));
    EXPECT_EQ(surface, ramp);
    // The horizontal polygons are read only after extrapolate has succeeded.
    ASSERT_TRUE(model.extrapolate({}));
    const auto tread = stair_polygon_vertices(model.horizontal_polygons().front());
    ASSERT_EQ(tread.size(), 4u);
    EXPECT_TRUE(tread[0].constraint_normals.empty());
    EXPECT_EQ(tread[0].position, model.horizontal_polygons().front()[0]);
}

TEST(StairSurface, RefusesElementsWithHoles) {
    SurfaceElementMap map;
    std::shared_ptr<SurfaceElement> ramp, flat;
    fill_map(map, ramp, flat);
    // The hole runs clockwise seen from above, against the counterclockwise outer square, and lies
    // inside it: 6 to 7 within 5 to 8 in x, 1 to 2 within 0 to 3 in y.
    ASSERT_TRUE(merge_boundaries(*flat, records({{6, 1, 0}, {6, 2, 0}, {7, 2, 0}, {7, 1, 0}}), nullptr, nullptr));
    ASSERT_EQ(flat->boundaries.size(), 2u);
    // With only the outer boundary selected, the selection itself is valid, so the refusal comes
    // from the second boundary.
    flat->boundaries[0].set_all_state_bit2(true);
    StairModel model;
    std::shared_ptr<SurfaceElement> surface;
    LogLines warnings(-1);
    EXPECT_FALSE(extract_stair_polygon(model, map, surface));
    EXPECT_TRUE(warnings.has("Invalid surface element"));
}
