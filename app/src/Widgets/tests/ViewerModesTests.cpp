// The viewer mode registry without GL: action data, separators, current-action rules and the
// change signal.
#include "Widgets/ViewerModes.h"
#include "Utils/tests/TestApp.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Xol;

namespace {

std::vector<QAction*> menuEntries(const ViewerModes& modes)
{
    // QMenu::actions() lists separators as actions too, so they count towards the sizes and
    // indexes that the tests check.
    const QList<QAction*> list = modes.menu()->actions();
    return std::vector<QAction*>(list.begin(), list.end());
}

}  // namespace

TEST(ViewerModes, TypesGetIdBasesAndActionsSitBeforeTheirSeparator)
{
    // A QMenu is a widget and needs the QApplication, so this call comes before the registry is
    // built.
    Xol::Testing::widget_app();
    ViewerModes modes(nullptr);
    testing::internal::CaptureStdout();
    modes.add_pick_mode("Paint", false, false);
    modes.add_mode_type("draw", "Brush", false, false);
    modes.add_mode_type("draw", "Eraser", false, false);
    // Added after the draw modes on purpose: appending would put it last, so its place right after
    // Paint shows that it goes in before the pick separator.
    modes.add_pick_mode("Lasso Selection", false, false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Added mode type: pick id: 0\n"), std::string::npos);
    EXPECT_NE(out.find("Added mode type: draw id: 1\n"), std::string::npos);
    EXPECT_EQ(modes.mode_type_id("pick"), 0);
    EXPECT_EQ(modes.mode_type_id("draw"), 1);
    EXPECT_EQ(modes.mode_type_id("none"), -1);

    const auto* draw = modes.mode_type(1);
    ASSERT_NE(draw, nullptr);
    ASSERT_EQ(draw->actions.size(), 2u);
    // The data is type id * 1000 + position within the type: Brush gives 1 * 1000 + 0, Eraser 1 *
    // 1000 + 1.
    EXPECT_EQ(draw->actions[0]->data().toInt(), 1000);
    EXPECT_EQ(draw->actions[1]->data().toInt(), 1001);
    EXPECT_EQ(draw->current, 0);  // the first action becomes current even unchecked

    // Menu: Paint, Lasso, separator 0, Brush, Eraser, separator 1.
    const auto entries = menuEntries(modes);
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0]->text(), "Paint");
    EXPECT_EQ(entries[1]->text(), "Lasso Selection");
    EXPECT_TRUE(entries[2]->isSeparator());
    EXPECT_EQ(entries[3]->text(), "Brush");
    EXPECT_EQ(entries[4]->text(), "Eraser");
    EXPECT_TRUE(entries[5]->isSeparator());
}

TEST(ViewerModes, CurrentActionRulesAndSignalOnlyOnChange)
{
    Xol::Testing::widget_app();
    ViewerModes modes(nullptr);
    testing::internal::CaptureStdout();
    modes.add_pick_mode("Paint", false, false);
    // Paint is current by default as the first action; the checked flag moves current to index 1.
    // The last flag, set on Point Pick below, hides the action.
    modes.add_pick_mode("Lasso Selection", true, false);
    modes.add_pick_mode("Point Pick", false, true);
    testing::internal::GetCapturedStdout();
    const auto* pick = modes.mode_type(0);
    EXPECT_EQ(pick->current, 1);
    EXPECT_FALSE(pick->actions[0]->isChecked());
    EXPECT_TRUE(pick->actions[1]->isChecked());
    EXPECT_FALSE(pick->actions[2]->isVisible());
    EXPECT_EQ(modes.current_pick_mode_text(), "Lasso Selection");

    std::vector<std::string> changes;
    // Connected after the modes are added, so only changes from here on are recorded.
    QObject::connect(&modes, &ViewerModes::signalModeChanged, [&](std::string name) { changes.push_back(name); });
    // Triggering a checkable action on its own would toggle it off, so the check mark is tested as
    // well as the silence.
    pick->actions[1]->trigger();  // the current one: nothing changes
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(pick->actions[1]->isChecked());

    // Emitting the signal directly bypasses the action's own toggling, so the check marks below
    // must come from the registry's handler.
    modes.menu()->triggered(pick->actions[0]);  // through the menu's signal
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], "pick");
    EXPECT_EQ(pick->current, 0);
    EXPECT_TRUE(pick->actions[0]->isChecked());
    EXPECT_FALSE(pick->actions[1]->isChecked());
    EXPECT_FALSE(pick->actions[2]->isChecked());
}

TEST(ViewerModes, ClearingKeepsTheTypeAndRestartsPositions)
{
    Xol::Testing::widget_app();
    ViewerModes modes(nullptr);
    testing::internal::CaptureStdout();
    modes.clear_draw_modes();  // no such type: nothing happens
    modes.add_pick_mode("Paint", false, false);
    modes.add_pick_mode("Lasso Selection", true, false);
    modes.clear_pick_modes();
    EXPECT_EQ(modes.current_pick_mode_text(), "");
    // Id 0 also shows that clearing the absent draw type did not register it.
    EXPECT_EQ(modes.mode_type_id("pick"), 0);
    modes.add_pick_mode("Point Pick", false, false);
    testing::internal::GetCapturedStdout();
    const auto* pick = modes.mode_type(0);
    ASSERT_EQ(pick->actions.size(), 1u);
    // Type 0 at position 0 gives 0; counting on from the two cleared actions would give 2.
    EXPECT_EQ(pick->actions[0]->data().toInt(), 0);
    EXPECT_EQ(pick->current, 0);
    EXPECT_EQ(modes.current_pick_mode_text(), "Point Pick");
    EXPECT_EQ(menuEntries(modes).size(), 2u);  // the action and the kept separator
}
