#include "Interaction/testing/PickerScene.h"

#include "Interaction/SplatCloudPickingObject.h"

namespace Xol::InteractionTest {

PickerScene::PickerScene(int width, int height) : view(scene.view(width, height)), fixture(width, height)
{
    scene.cloud().build_kdtree(10);
    fixture.picking().add_object(std::make_shared<SplatCloudPickingObject>(&scene.cloud()), 0);
}

Vec2f PickerScene::at(int index)
{
    return fixture.paint_at(view, point(index), 0, index);
}

}  // namespace Xol::InteractionTest
