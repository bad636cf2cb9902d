#pragma once
// Two unit squares on the floor sharing the edge x = 1 (A: 0..1, B: 1..2 in x, 0..1 in y),
// seen from above, with a pick image of the surface elements in which the test paints the
// element under the cursor.

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/PlanePickingObject.h"

#include <memory>

namespace Xol::InteractionTest {

class ModelingEdgeScene
{
public:
    static constexpr int kWidth = 320, kHeight = 240;

    ModelingEdgeScene()
    {
        view = camera_view_state(Vec3d(1, 0.5, 4), Vec3d(1, 0.5, 0), Vec3d(0, 1, 0), 60.0, kWidth, kHeight);
        idA = addSquare(0.0);
        idB = addSquare(1.0);
        for (int id : {idA, idB})
            elementPicking.picking().add_object(
                std::make_shared<PlanePickingObject>(Vec3f(0, 0, 0), Vec3f(0, 0, 1)), id);
    }

    // Paints element `id` where p is seen; the cursor position as viewport fractions.
    Vec2f at(const Vec3f& p, int id) { return elementPicking.paint_at(view, p, id, 0, 2); }

    std::shared_ptr<SurfaceElement> element(int id) const { return elements.get_element(id); }

    SurfaceElementMap elements;
    ViewState view;
    PickImageFixture elementPicking{kWidth, kHeight};
    int idA = 0, idB = 0;

private:
    int addSquare(double x0)
    {
        std::shared_ptr<SurfaceElement> e;
        const int id = elements.create_element(e);
        e->boundaries.emplace_back(std::vector<ConstraintVertex>{
            ConstraintVertex(Vec3d(x0, 0, 0)), ConstraintVertex(Vec3d(x0 + 1, 0, 0)),
            ConstraintVertex(Vec3d(x0 + 1, 1, 0)), ConstraintVertex(Vec3d(x0, 1, 0))});
        e->update_triangulation();
        return id;
    }
};

}  // namespace Xol::InteractionTest
