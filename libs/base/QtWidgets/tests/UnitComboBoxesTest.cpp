/*
 * Exercises the unit combo-box helpers on real Qt widgets. One test fills a unit box and a
 * standard box, walks the unit index to see when the standard box and a companion widget are
 * enabled, then reads the choice back as indices and as a unit object. The blocks share the same
 * widgets, so their order matters.
 */
#include "QtWidgets/UnitComboBoxes.h"

#include "Utils/tests/TestApp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>

using namespace Xol;
using namespace Xol::Units;

TEST(UnitConverterWidgets, ComboBoxesAndEnablingRule)
{
    // Constructing a QWidget without a QApplication aborts the process, so the test skips before
    // the first widget is made.
    if (!Xol::Testing::widget_app())
        GTEST_SKIP() << "no GUI application in this process";

    QWidget parent;
    auto* unitBox = new QComboBox(&parent);
    auto* standardBox = new QComboBox(&parent);
    auto* companion = new QWidget(&parent);
    // Proves that filling clears the box first: if this entry survived, the count below would be
    // 7.
    unitBox->addItem("stale");

    UnitComboBoxes::fill_combo_boxes(unitBox, standardBox, companion);

    const char* names[] = {"Meter", "Centimeter", "Millimeter", "Foot", "Inch", "Foot and Inch"};
    ASSERT_EQ(unitBox->count(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(unitBox->itemText(i), names[i]);
        EXPECT_EQ(unitBox->itemData(i, Qt::UserRole).toInt(), i);
        EXPECT_TRUE(unitBox->itemIcon(i).isNull());
    }
    ASSERT_EQ(standardBox->count(), 2);
    EXPECT_EQ(standardBox->itemText(0), "International");
    EXPECT_EQ(standardBox->itemText(1), "US Survey");
    EXPECT_FALSE(standardBox->itemData(0).isValid());
    EXPECT_EQ(unitBox->currentIndex(), 0);
    EXPECT_EQ(standardBox->currentIndex(), 0);
    EXPECT_FALSE(standardBox->isEnabled());
    EXPECT_FALSE(companion->isEnabled());

    struct Step { int index; bool enabled; };
    // The order covers flips as well as repeats: 4 to 5 must stay enabled and 2 to 0 must stay
    // disabled.
    for (const Step s : {Step{3, true}, Step{1, false}, Step{4, true}, Step{5, true}, Step{2, false}, Step{0, false}})
    {
        unitBox->setCurrentIndex(s.index);
        EXPECT_EQ(standardBox->isEnabled(), s.enabled) << s.index;
        EXPECT_EQ(companion->isEnabled(), s.enabled) << s.index;
    }

    unitBox->setCurrentIndex(5);
    standardBox->setCurrentIndex(1);
    int type = -1, standard = -1;
    UnitComboBoxes::read_combo_boxes(unitBox, standardBox, type, standard);
    EXPECT_EQ(type, 5);
    EXPECT_EQ(standard, 1);
    UnitConverter::UnitPtr unit = UnitComboBoxes::create_unit_from_combo_boxes(unitBox, standardBox);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->m_unitType, FOOT_AND_INCH);
    EXPECT_EQ(unit->m_feetStandard, US_SURVEY);

    // The companion is optional, and the boxes may go in any order.
    QComboBox unitOnly, standardOnly;
    UnitComboBoxes::fill_combo_boxes(&unitOnly, &standardOnly, nullptr);
    unitOnly.setCurrentIndex(3);
    EXPECT_TRUE(standardOnly.isEnabled());
    // With both dependents destroyed, a unit change must still go through without touching them.
    delete standardBox;
    delete companion;
    unitBox->setCurrentIndex(1);
    EXPECT_EQ(unitBox->currentIndex(), 1);
}
