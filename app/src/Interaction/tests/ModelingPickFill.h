#pragma once
// Pick images for the modelling-tool tests: the whole image showing one object, and a view
// straight down onto one cloud point with that point painted where it is seen.

#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/testing/PickImageFixture.h"
#include "PointCloud/PointData.h"
#include "Utils/ColorConversion.h"

namespace Xol::InteractionTest {

// Every pixel shows object `id` with primitive 0; -1 clears the images (nothing under the
// cursor anywhere).
inline void fill_pick_images(ObjectPrimitiveColorPicking& picking, int id)
{
    const Vec4uc object = id_to_pick_color(id);
    const Vec4uc primitive = id_to_pick_color(id == -1 ? -1 : 0);
    for (std::size_t i = 0; i < picking.object_id_image().size(); i += 4)
        for (std::size_t k = 0; k < 4; ++k) {
            picking.object_id_image()[i + k] = id == -1 ? 0 : object[k];
            picking.primitive_id_image()[i + k] = id == -1 ? 0 : primitive[k];
        }
}

// Points `view` straight down at cloud point `index` (object 0 of the fixture's picking),
// clears the fixture's images, paints the point and returns where it is seen.
inline Vec2f look_down_at_cloud_point(ViewState& view, PickImageFixture& fixture, const PointData& cloud, int index)
{
    const Vec3f& p = (*cloud.points())[std::size_t(index)];
    view = camera_view_state(Vec3d(p[0], p[1], p[2] + 4.0), Vec3d(p[0], p[1], p[2]), Vec3d(0, 1, 0), 40.0,
                             fixture.width(), fixture.height());
    fill_pick_images(fixture.picking(), -1);
    return fixture.paint_at(view, p, 0, index);
}

}  // namespace Xol::InteractionTest
