#pragma once
// The rectifier tests' floor: one room 0..4 x 0..3 (more rooms on request) and its merged model.

#include "FloorPlans/FloorModel2DBuilder.h"

#include <initializer_list>
#include <memory>

namespace Xol {

struct RectifierTestRoom
{
    double x0, y0, x1, y1;
};

inline std::shared_ptr<FloorModel2D> rectifier_test_model(FPMergedModel& merged,
                                                          std::initializer_list<RectifierTestRoom> rooms = {{0, 0, 4, 3}}) {
    FloorModel2DBuilder builder;
    for (const auto& r : rooms) builder.add_room(r.x0, r.y0, r.x1, r.y1);
    auto model = builder.build();
    model->build_merged_model(merged);
    return model;
}

}  // namespace Xol
