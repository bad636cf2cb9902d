#pragma once
// Scenes of the modelling-tool tests: surface elements from rectangles, pick images showing one
// object everywhere, and a view straight down onto one cloud point painted where it is seen.

#include "Data/SurfaceElementMap.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/testing/PickImageFixture.h"
#include "PointCloud/PointData.h"
#include "Utils/ColorConversion.h"

#include <memory>
#include <vector>

namespace Xol::InteractionTest {

// The rectangle [x0, x1] x [y0, y1] in the plane z = 0, counter-clockwise.
inline std::vector<ConstraintVertex> rectangle_records(double x0, double y0, double x1, double y1)
{
    return {ConstraintVertex(Vec3d(x0, y0, 0)), ConstraintVertex(Vec3d(x1, y0, 0)), ConstraintVertex(Vec3d(x1, y1, 0)),
            ConstraintVertex(Vec3d(x0, y1, 0))};
}

// A new element with these boundaries (the first the outer one), triangulated; its id.
inline int add_surface_element(SurfaceElementMap& elements, const std::vector<std::vector<ConstraintVertex>>& boundaries)
{
    std::shared_ptr<SurfaceElement> e;
    const int id = elements.create_element(e);
    for (const auto& boundary : boundaries) e->boundaries.emplace_back(boundary);
    e->update_triangulation();
    return id;
}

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
