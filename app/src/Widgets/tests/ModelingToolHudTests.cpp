// The polygon drawing tool on the real HUD: its eight buttons in the tool's order, hidden and
// shown by the tool's state, and a click reaching the tool.
#include "Interaction/InteractionSettings.h"
#include "Interaction/ModelingPolygonDefine.h"
#include "Widgets/HudElements.h"
#include "Widgets/HudToolPanel.h"
#include "Widgets/HudWidget.h"
#include "Widgets/StatusBar.h"
#include "HudPanelScene.h"


#include <gtest/gtest.h>

using namespace Xol;

TEST(ModelingToolHud, PolygonToolButtons)
{
    // Catches what the scene and the tool print while they are built. The capture ends with
    // GetCapturedStdout() below, whose result is dropped; GoogleTest allows only one stdout
    // capture at a time.
    testing::internal::CaptureStdout();
    Testing::HudPanelScene scene;
    QWidget& window = scene.window;
    HudWidget* hud = scene.hud;
    HudToolPanel& panel = *scene.panel;
    window.show();
    {
        // The inner block ends the tool's life before that of the panel and HUD it works on. The
        // tool gets only the panel; its other four arguments are null here.
        ModelingPolygonDefine tool(nullptr, nullptr, nullptr, nullptr, &panel);
        testing::internal::GetCapturedStdout();
        const std::vector<HudElement*> expected = {
            hud->button_end_polygon(),          hud->button_grab_plane_constraint(),
            hud->button_rolling_plane_constraint(), hud->button_perpendicular_plane_constraint(),
            hud->button_remove_plane_constraint(), hud->button_remove_line_constraint(),
            hud->button_remove_last_vertex(),   hud->button_flip_orientation()};
        // Guards the indexing in the loop. The HUD may hold further elements, as long as these
        // eight come first and in this order.
        ASSERT_GE(hud->elements().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(hud->elements()[i], expected[i]) << i;
        EXPECT_FALSE(hud->button_end_polygon()->isVisible());
        EXPECT_FALSE(hud->button_flip_orientation()->isVisible());

        // Emits the tool's own signal three times, as if three corners had been set. Before that
        // both buttons were hidden; with three vertices they are shown.
        for (const Vec3d& p : {Vec3d(0, 0, 0), Vec3d(2, 0, 0), Vec3d(2, 2, 0)})
            emit tool.signalCornerSet(ConstraintVertex(p));
        EXPECT_TRUE(hud->button_end_polygon()->isVisible());
        EXPECT_TRUE(hud->button_flip_orientation()->isVisible());
        hud->button_flip_orientation()->click();
        EXPECT_TRUE(tool.flipOrientation());
        // One click takes the last of the three corners away again, which leaves two.
        hud->button_remove_last_vertex()->click();
        EXPECT_EQ(tool.vertices().size(), 2u);
    }
    // Removes this key from the shared settings once the tool is gone, so it is not left behind
    // for a later test.
    interactionSettings().remove("RegionPicker.radius");
}
