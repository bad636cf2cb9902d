#pragma once
// The synthetic room corner set up for picker tests: its three regions in the scene's graph, the
// cloud's kd-tree built, a view of the corner and a pick image whose object 0 is the cloud, painted
// point by point where the test moves the cursor.

#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/RegionGraphFixture.h"
#include "Interaction/testing/SyntheticScene.h"

namespace Xol::InteractionTest {

class PickerScene
{
public:
    // Cloud points: on the floor, the wall x = 0 and the wall y = 0 far (0.525) from the other
    // planes, and the floor point next to the corner.
    static constexpr int kFloorFar = 210, kWallXFar = 610, kWallYFar = 810, kFloorCorner = 0;

    explicit PickerScene(int width = 320, int height = 240);

    // Paints cloud point `index` where it is seen and returns that pixel as viewport fractions.
    Vec2f at(int index);
    const Vec3f& point(int index) const { return (*scene.cloud().points())[std::size_t(index)]; }

    SyntheticScene scene;
    RegionGraphFixture& graph = scene.regionGraph();
    ViewState view;
    PickImageFixture fixture;
};

}  // namespace Xol::InteractionTest
