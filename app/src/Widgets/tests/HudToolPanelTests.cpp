// The tools' panel over the real HUD and status bar: buttons by factory name in request order
// with their clicks, visibility and enabled state, the text box, and hints with key text and
// placement.
#include "Widgets/HudToolPanel.h"

#include "Widgets/HudElements.h"
#include "Widgets/HudWidget.h"
#include "Widgets/StatusBar.h"
#include "HudPanelScene.h"


#include <gtest/gtest.h>

#include <memory>

using namespace Xol;

// One scene runs through the whole life of a panel: buttons requested, clicked, disabled and
// hidden, the text box filled and emptied, hints added and removed, and a button whose receiver
// has died. The steps build on each other, so the counters and the element list carry over from
// one block to the next.
TEST(HudToolPanel, ButtonsTextBoxAndHints)
{
    // Creating HUD elements prints to stdout, so noisy stretches are captured. Google Test allows
    // one stdout capture at a time, so each capture must be fetched before the next begins.
    testing::internal::CaptureStdout();
    Testing::HudPanelScene scene;
    QWidget& window = scene.window;
    StatusBar& bar = *scene.bar;
    HudWidget* hud = scene.hud;
    HudToolPanel& panel = *scene.panel;
    QObject receiver;
    int resets = 0, accepts = 0;
    panel.resetHud();
    panel.addButton("button_reset", &receiver, [&] { ++resets; });
    panel.addButton("button_accept", &receiver, [&] { ++accepts; });
    panel.addButton("button_no_such_button", &receiver, [] {});
    panel.addInfoBox();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(hud->elements().size(), 3u) << "two buttons and the text box; unknown names make nothing";
    EXPECT_EQ(hud->elements()[0], static_cast<HudElement*>(hud->button_reset()));
    EXPECT_EQ(hud->elements()[1], static_cast<HudElement*>(hud->button_accept()));

    hud->button_accept()->click();
    EXPECT_EQ(accepts, 1);
    EXPECT_EQ(resets, 0);
    panel.setButtonEnabled("button_reset", false);
    EXPECT_FALSE(hud->button_reset()->isEnabled());

    // isVisible() is true only when all ancestors are shown too, so the window has to be up before
    // the visibility checks mean anything.
    window.show();
    panel.showHud();
    EXPECT_TRUE(hud->button_accept()->isVisible());
    panel.setButtonVisible("button_accept", false);
    EXPECT_FALSE(hud->button_accept()->isVisible());
    panel.setInfoText("Global Position<hr>x = 1 m");
    EXPECT_EQ(hud->info_widget()->text(), "Global Position<hr>x = 1 m");
    EXPECT_TRUE(hud->info_widget()->isVisible());
    panel.setInfoText(QString());
    EXPECT_FALSE(hud->info_widget()->isVisible());

    panel.removeHints();
    panel.addHint({"Select a base plane"});
    panel.addHint({"0.5", 0, "Plane offset", 1, 42});
    // The hint's third, fourth and fifth values come back as key_text, placement and
    // minimum_width.
    ASSERT_EQ(bar.infos().size(), 2u);
    EXPECT_EQ(bar.infos()[1].key_text, "Plane offset");
    EXPECT_EQ(bar.infos()[1].placement, 1);
    EXPECT_EQ(bar.infos()[1].minimum_width, 42);
    panel.removeHints();
    EXPECT_TRUE(bar.infos().empty());

    // The receiver gone: clicks reach nobody.
    {
        // The connection is tied to the receiver's lifetime, while resets outlives it. A callback
        // that still ran would raise resets to 1.
        QObject shortLived;
        panel.addButton("button_negate_axis", &shortLived, [&] { ++resets; });
    }
    testing::internal::CaptureStdout();
    hud->button_negate_axis()->click();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(resets, 0);
    testing::internal::CaptureStdout();
    window.close();
    testing::internal::GetCapturedStdout();
}

TEST(HudToolPanel, CheckedLookSetWithoutAClick)
{
    testing::internal::CaptureStdout();
    Testing::HudPanelScene scene;
    HudWidget* hud = scene.hud;
    HudToolPanel& panel = *scene.panel;
    QObject receiver;
    int flips = 0;
    panel.resetHud();
    panel.addButton("button_extrude_perpendicular", &receiver, [] {});
    panel.addButton("button_flip_orientation", &receiver, [&] { ++flips; });
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(hud->button_flip_orientation()->isCheckable());

    panel.setButtonChecked("button_flip_orientation", true);
    EXPECT_TRUE(hud->button_flip_orientation()->isChecked());
    EXPECT_EQ(flips, 0) << "no click reaches the tool";
    // The button was checked by code, so this click turns it to unchecked and runs the callback
    // once.
    hud->button_flip_orientation()->click();
    EXPECT_EQ(flips, 1);
    EXPECT_FALSE(hud->button_flip_orientation()->isChecked()) << "a click toggles the look as the tool toggles";
    panel.setButtonChecked("button_extrude_perpendicular", true);
    EXPECT_TRUE(hud->button_extrude_perpendicular()->isChecked());
    // An unknown name must be tolerated here as it is in addButton; getting past the call is the
    // check.
    panel.setButtonChecked("button_no_such_button", true);
}
