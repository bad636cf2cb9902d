// The configuration panels: area weight steps and signals, guideline sets from encoded text
// (also undecodable text and a stored index out of range), the import request, and the door and
// window panel's visibility rules, Ctrl multi-selection, defaults and record.
#include "Widgets/FloorPlanConfigWidgets.h"
#include "Widgets/LengthSpinBox.h"
#include "Widgets/ModelingElementsConfigWidget.h"
#include "Utils/tests/TestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Xol;

namespace {

// Only the third set gets values of its own, so the description text shows which set is selected.
// current is stored as given, without a range check, which lets a test encode an index that fits
// no set.
FloorPlanComputeGuidelines three_guideline_sets(int current)
{
    FloorPlanComputeGuidelines sets;
    // A default-constructed object already holds a set, so it is emptied first. Otherwise the list
    // would not have exactly three entries and the indices would shift.
    sets.guidelines.clear();
    for (const char* name : {"NRW", "Bayern", "Hessen"}) {
        FloorPlanComputeGuideline set;
        set.name = name;
        sets.guidelines.push_back(set);
    }
    sets.guidelines[2].properties.set_double("MinRoomHeight", 2.4);
    sets.guidelines[2].properties.set_double("MinWindowFloorRatio", 0.15);
    sets.current = current;
    return sets;
}

struct ElementsPanelFixture : public ::testing::Test
{
    // Members are initialised in the order of declaration: the application must come before the
    // first widget, and ui refers into panel, so it must come last.
    QApplication* app = Xol::Testing::widget_app();  // before the panel
    ModelingElementsConfigWidget panel;
    const ModelingElementsConfigForm& ui = panel.form();
};

}  // namespace

TEST(FloorPlanPanels, AreaWeightStepsBy25AndReportsRealChanges)
{
    Xol::Testing::widget_app();
    FloorPlanBaseConfigWidget panel;
    // area_weight writes its result through the reference, and -1 shows that it really did.
    int weight = -1;
    panel.area_weight(weight);
    EXPECT_EQ(weight, 100);
    QSpinBox* box = panel.form().mp_sb_area_weight;
    EXPECT_EQ(box->singleStep(), 25);
    EXPECT_EQ(panel.form().label_2->text(), "Properties");
    EXPECT_EQ(panel.form().mp_l_window_parts->text(), "Influence");
    QSignalSpy changed(&panel, &FloorPlanBaseConfigWidget::signalConfigChanged);
    // 100 is already the value, so nothing is reported.
    panel.set_area_weight(100);
    EXPECT_EQ(changed.count(), 0);
    panel.set_area_weight(40);
    EXPECT_EQ(changed.count(), 1);
    // One step takes 40 to 15 and counts as the second change.
    box->stepDown();
    panel.area_weight(weight);
    EXPECT_EQ(weight, 15);
    // 250 is cut to the maximum of 100. As the value was 15 this is still a change, the third.
    panel.set_area_weight(250);
    panel.area_weight(weight);
    EXPECT_EQ(weight, 100);
    EXPECT_EQ(changed.count(), 3);
}

TEST(FloorPlanPanels, GuidelineSetsComeFromEncodedText)
{
    Xol::Testing::widget_app();
    FloorPlanComputeGuidlinesWidget panel;
    QComboBox* names = panel.form().mp_cb_guideline_name;
    ASSERT_EQ(names->count(), 1);
    EXPECT_EQ(names->itemText(0), "Default");
    EXPECT_EQ(panel.guidelines_text(), FloorPlanComputeGuidelines().encode());
    // The names are padded so that the equals signs line up, and values are printed with two
    // decimals: 2.4 becomes 2.40 further down.
    EXPECT_EQ(panel.form().mp_l_guideline_infotext->text(), "MinWindowFloorRatio = 0.10<br>MinRoomHeight       = 2.20");
    EXPECT_TRUE(panel.form().mp_b_guidelines_import->toolTip().contains("[Bayern]<br>"));

    // Refilling does not go through the selection slot, yet the description follows.
    QSignalSpy indexChanged(names, &QComboBox::currentIndexChanged);
    // The list is replaced and the index goes from 0 to 2 without a signal from the combo box, so
    // set_guidelines itself has to refresh the description.
    panel.set_guidelines(three_guideline_sets(2).encode());
    EXPECT_EQ(indexChanged.count(), 0);
    ASSERT_EQ(names->count(), 3);
    EXPECT_EQ(names->itemText(1), "Bayern");
    EXPECT_EQ(names->currentIndex(), 2);
    EXPECT_EQ(panel.current_guideline().name, "Hessen");
    EXPECT_EQ(panel.form().mp_l_guideline_infotext->text(), "MinWindowFloorRatio = 0.15<br>MinRoomHeight       = 2.40");

    // The user's choice is part of the encoded text.
    names->setCurrentIndex(1);
    FloorPlanComputeGuidelines back;
    ASSERT_TRUE(back.decode(panel.guidelines_text()));
    EXPECT_EQ(back.current, 1);
    EXPECT_EQ(panel.form().mp_l_guideline_infotext->text(), "MinWindowFloorRatio = 0.10<br>MinRoomHeight       = 2.20");
}

TEST(FloorPlanPanels, BadGuidelineTextLeavesAValidSelection)
{
    Xol::Testing::widget_app();
    FloorPlanComputeGuidelinesWidget panel;  // the alias names the same class
    QComboBox* names = panel.form().mp_cb_guideline_name;
    // The captured output is dropped unchecked; this only keeps messages about the bad input out
    // of the test log.
    testing::internal::CaptureStdout();
    // Text that cannot be decoded still leaves one entry, so there is a set to select.
    panel.set_guidelines("not base64 cbor at all");
    EXPECT_EQ(names->count(), 1);
    EXPECT_EQ(names->itemText(0), "Default");
    // Three sets allow the indices 0 to 2. The stored 7 becomes 0 both in the combo box and in the
    // panel's own data, so the two agree.
    panel.set_guidelines(three_guideline_sets(7).encode());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(names->count(), 3);
    EXPECT_EQ(names->currentIndex(), 0);
    EXPECT_EQ(panel.guidelines().current, 0);

    QSignalSpy import(&panel, &FloorPlanComputeGuidlinesWidget::signalImportGuidelinesRequested);
    // The button only asks for an import through the signal. The three sets stay until someone
    // passes new text to set_guidelines.
    QTest::mouseClick(panel.form().mp_b_guidelines_import, Qt::LeftButton);
    EXPECT_EQ(import.count(), 1);
    EXPECT_EQ(names->count(), 3);
}

TEST_F(ElementsPanelFixture, DefaultsAfterConstruction)
{
    EXPECT_EQ(ui.mTabWidget->currentIndex(), 0);
    EXPECT_EQ(ui.mTabWidget->tabText(0), "Doors");
    EXPECT_EQ(ui.mTabWidget->tabText(1), "Windows");
    EXPECT_EQ(ui.mp_cb_door_type->count(), 4);
    EXPECT_EQ(ui.mp_cb_door_type->itemText(3), "Garage door");
    EXPECT_EQ(ui.mp_cb_window_type->itemText(1), "Dormer");
    EXPECT_EQ(ui.mp_sb_window_parts->maximum(), 99);
    EXPECT_EQ(ui.mp_sb_door_opening_angle->prefix(), "Angle: ");
    EXPECT_EQ(ui.mp_pb_left->iconSize(), QSize(36, 36));
    EXPECT_EQ(ui.mp_pb_right->toolTip(), "Hold down Ctrl to place the element at multiple sides");

    ModelingElementsConfig c;
    panel.read_config(c);
    EXPECT_EQ(c.door_type, 0);
    // One button is preset in each group: front left among the corners and left among the sides.
    EXPECT_TRUE(c.attached_front_left);
    EXPECT_TRUE(c.attached_left);
    EXPECT_FALSE(c.attached_front_right || c.attached_back_left || c.attached_back_right || c.attached_right);
    EXPECT_FALSE(c.door_inwards);
    EXPECT_DOUBLE_EQ(c.door_depth, 0.15);
    EXPECT_DOUBLE_EQ(c.door_width, 0.8);
    EXPECT_DOUBLE_EQ(c.door_opening_angle, 90.0);
    EXPECT_EQ(c.door_walls, 2);
    EXPECT_DOUBLE_EQ(c.window_depth, 0.15);
    EXPECT_DOUBLE_EQ(c.window_width, 0.5);
    EXPECT_EQ(c.window_walls, 1);
    EXPECT_EQ(c.window_parts, 1);
    // Walls 2: the door's depth cannot be fixed.
    EXPECT_FALSE(ui.mp_cb_door_fix_depth->isEnabled());
    // Reading disables the length boxes whose value is not fixed; the value is still read.
    EXPECT_FALSE(ui.mp_sb_door_width->isEnabled());
    // With the width marked as fixed, the next read_config leaves its box enabled. Reading the
    // configuration thus also updates the panel.
    ui.mp_cb_door_fix_width->setChecked(true);
    panel.read_config(c);
    EXPECT_TRUE(ui.mp_sb_door_width->isEnabled());
    EXPECT_TRUE(c.door_width_fixed);
}

TEST_F(ElementsPanelFixture, DoorTypeDecidesTheVisibleGroups)
{
    struct Row
    {
        int type;
        bool line2, opening, edges, sides;
    };
    // The last row repeats type 0 after type 3 has hidden everything, which shows that the groups
    // come back.
    const Row rows[] = {{0, true, true, true, false},
                        {1, true, false, false, true},
                        {2, true, false, false, true},
                        {3, false, false, false, false},
                        {0, true, true, true, false}};
    for (const Row& row : rows) {
        ui.mp_cb_door_type->setCurrentIndex(row.type);
        // The panel is never shown in this test, so isVisible would be false throughout. isHidden
        // tells whether the widget itself was hidden.
        EXPECT_EQ(!ui.mp_doors_line2->isHidden(), row.line2) << row.type;
        EXPECT_EQ(!ui.mp_g_opening_direction->isHidden(), row.opening) << row.type;
        EXPECT_EQ(!ui.mp_g_attached_edges->isHidden(), row.edges) << row.type;
        // The corner button has to be hidden itself; hiding only a widget around it would leave
        // its isHidden false.
        EXPECT_EQ(!ui.mp_pb_front_left->isHidden(), row.edges) << row.type;
        EXPECT_EQ(!ui.mp_g_attached_sides->isHidden(), row.sides) << row.type;
    }
}

TEST_F(ElementsPanelFixture, WallsAndDormerRules)
{
    QSignalSpy changed(&panel, &ModelingElementsConfigWidget::signalConfigChanged);
    // The door starts with 2 walls, so this is a real change and the first signal.
    ui.mp_sb_door_walls->setValue(1);
    EXPECT_TRUE(ui.mp_cb_door_fix_depth->isEnabled());
    ui.mp_cb_door_fix_depth->setChecked(true);
    // Going to 2 walls also clears the fixed depth, yet the two effects give one signal. The four
    // counted below are walls 1, the check, walls 2 and walls 1 again.
    ui.mp_sb_door_walls->setValue(2);
    EXPECT_FALSE(ui.mp_cb_door_fix_depth->isChecked());
    EXPECT_FALSE(ui.mp_cb_door_fix_depth->isEnabled());
    // The box can be used again, but its earlier check is not restored.
    ui.mp_sb_door_walls->setValue(1);
    EXPECT_TRUE(ui.mp_cb_door_fix_depth->isEnabled());
    EXPECT_FALSE(ui.mp_cb_door_fix_depth->isChecked());
    EXPECT_EQ(changed.count(), 4);

    ui.mp_sb_window_walls->setValue(2);
    EXPECT_FALSE(ui.mp_cb_window_fix_depth->isEnabled());
    // A dormer has one wall: the maximum drops to 1, which pulls the value down from 2, and the
    // single wall in turn allows a fixed depth again.
    ui.mp_cb_window_type->setCurrentIndex(1);
    EXPECT_EQ(ui.mp_sb_window_walls->value(), 1);
    EXPECT_EQ(ui.mp_sb_window_walls->maximum(), 1);
    EXPECT_FALSE(ui.mp_sb_window_walls->isEnabled());
    EXPECT_TRUE(ui.mp_cb_window_fix_depth->isEnabled());
    // Going back restores the maximum of 2 but not the earlier value, which stays at 1.
    ui.mp_cb_window_type->setCurrentIndex(0);
    EXPECT_TRUE(ui.mp_sb_window_walls->isEnabled());
    EXPECT_EQ(ui.mp_sb_window_walls->maximum(), 2);
    EXPECT_EQ(ui.mp_sb_window_walls->value(), 1);
}

TEST_F(ElementsPanelFixture, CtrlKeepsSeveralAttachedButtonsChecked)
{
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy changed(&panel, &ModelingElementsConfigWidget::signalConfigChanged);
    // Front left was preset and is released by this click. Two buttons change, but one signal is
    // sent.
    QTest::mouseClick(ui.mp_pb_back_left, Qt::LeftButton);
    EXPECT_TRUE(ui.mp_pb_back_left->isChecked());
    EXPECT_FALSE(ui.mp_pb_front_left->isChecked());
    EXPECT_EQ(changed.count(), 1);
    QTest::mouseClick(ui.mp_pb_front_left, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(ui.mp_pb_back_left->isChecked());
    EXPECT_TRUE(ui.mp_pb_front_left->isChecked());
    // A click on the only checked one without Ctrl leaves none of the group.
    QTest::mouseClick(ui.mp_pb_front_left, Qt::LeftButton);
    QTest::mouseClick(ui.mp_pb_back_left, Qt::LeftButton);
    QTest::mouseClick(ui.mp_pb_back_left, Qt::LeftButton);
    for (QPushButton* b : {ui.mp_pb_back_left, ui.mp_pb_back_right, ui.mp_pb_front_left, ui.mp_pb_front_right})
        EXPECT_FALSE(b->isChecked());
    // The side buttons are left alone by the corner group.
    EXPECT_TRUE(ui.mp_pb_left->isChecked());
}

TEST_F(ElementsPanelFixture, CurrentTabIsAlwaysReported)
{
    QSignalSpy tabs(&panel, &ModelingElementsConfigWidget::signalTabChanged);
    // Tab 0 is already current, and a QTabWidget reports only changes, so the panel has to send
    // this signal itself.
    panel.setCurrentTab(0);
    ASSERT_EQ(tabs.count(), 1);
    EXPECT_EQ(tabs.at(0).at(0).toInt(), 0);
    // A real change is still reported once, not a second time through the tab widget.
    panel.setCurrentTab(1);
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.at(1).at(0).toInt(), 1);
}
