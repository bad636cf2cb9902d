/*
 * Drives the dialog for one georeferenced target through its child widgets, found by object name,
 * and checks both the widgets and the target afterwards. The first test examines a freshly built
 * form; the others follow one round trip: showTarget copies a target into the widgets, a test
 * changes some of them, and applyToTarget writes the result back. What counts after that last step
 * is often whether a key exists in target.properties, since values equal to the defaults are left
 * out. A new dialog is built for each scenario, so no widget state passes between them.
 */
#include "QtWidgets/LengthSpinBox.h"
#include "Utils/tests/TestApp.h"
#include "ScanProject/GeoreferencedTarget.h"
#include "ScanProjectWidgets/GeoTargetInputDialog.h"
#include "Utils/tests/StreamCapture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Xol;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Looks a child up by type and object name, so a widget of another class under the right name also
// counts as missing. EXPECT is used because ASSERT can't leave a function that returns a value. A
// null result is therefore recorded as a failure but still returned, and callers that dereference
// it straight away will crash after the message.
template <class T>
T* geoInputChild(QDialog& dialog, const char* name)
{
    T* child = dialog.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

QLineEdit* geoInputField(QDialog& dialog, const char* name) { return geoInputChild<QLineEdit>(dialog, name); }

}  // namespace

// Pins the object names as well as the look: the other tests here find their widgets by these
// names, so renaming one in the form breaks them too.
TEST(GeoTargetInputDialog, BuildsTheForm)
{
    Xol::Testing::widget_app();
    GeoTargetInputDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Georeferenced Target");
    EXPECT_EQ(dialog.size(), QSize(205, 411));

    // Object names, kinds and places of the form.
    struct Placed
    {
        const char* name;
        const char* grid;
        int row, column;
    };
    // Each entry gives a widget, the grid that must hold it and its cell. Labels sit in column 0
    // with their editor in column 1 of the same row, for example "label_3" at (1, 0) beside
    // "mp_l_y" at (1, 1).
    for (const Placed& p : {Placed{"label", "gridLayout", 0, 0}, Placed{"mp_l_x", "gridLayout", 0, 1},
                            Placed{"label_3", "gridLayout", 1, 0}, Placed{"mp_l_y", "gridLayout", 1, 1},
                            Placed{"label_4", "gridLayout", 2, 0}, Placed{"mp_l_z", "gridLayout", 2, 1},
                            Placed{"label_6", "gridLayout_2", 0, 0}, Placed{"mp_sb_weight", "gridLayout_2", 0, 1},
                            Placed{"label_5", "gridLayout_2", 1, 0}, Placed{"mp_cb_type", "gridLayout_2", 1, 1},
                            Placed{"mp_l_sphere_diameter", "gridLayout_2", 2, 0},
                            Placed{"mp_sb_sphere_diameter", "gridLayout_2", 2, 1}}) {
        QWidget* widget = dialog.findChild<QWidget*>(p.name);
        auto* grid = dialog.findChild<QGridLayout*>(p.grid);
        // Must be fatal, because the next steps call into the grid.
        ASSERT_TRUE(widget && grid) << p.name;
        int row = -1, column = -1, rs = 0, cs = 0;
        // indexOf gives -1 when the widget isn't in this layout, which catches a widget that
        // exists but was put into the other grid.
        ASSERT_GE(grid->indexOf(widget), 0) << p.name;
        grid->getItemPosition(grid->indexOf(widget), &row, &column, &rs, &cs);
        EXPECT_EQ(row, p.row) << p.name;
        EXPECT_EQ(column, p.column) << p.name;
    }
    EXPECT_EQ(geoInputChild<QGroupBox>(dialog, "groupBox_2")->title(), "Name");
    EXPECT_EQ(geoInputChild<QGroupBox>(dialog, "groupBox")->title(), "UTM - Coordinates");
    EXPECT_EQ(geoInputChild<QGroupBox>(dialog, "groupBox_3")->title(), "Properties");
    EXPECT_EQ(geoInputChild<QLabel>(dialog, "label")->text(), "Easting");
    EXPECT_EQ(geoInputChild<QLabel>(dialog, "label_3")->text(), "Northing");
    EXPECT_EQ(geoInputChild<QLabel>(dialog, "label_4")->text(), "Height");
    EXPECT_EQ(geoInputChild<QLabel>(dialog, "label_6")->text(), "Weight");
    EXPECT_EQ(geoInputChild<QLabel>(dialog, "label_5")->text(), "Type");
    EXPECT_EQ(geoInputChild<QLabel>(dialog, "mp_l_sphere_diameter")->text(), "Diameter");
    ASSERT_NE(dialog.findChild<QLineEdit*>("mp_l_name"), nullptr);

    // One C-locale validator with 3 decimals shared by the coordinate fields.
    const QValidator* shared = geoInputField(dialog, "mp_l_x")->validator();
    // The cast gives null both for a missing validator and for one of another class, so the
    // assertion below covers both before its properties are read.
    auto* validator = qobject_cast<const QDoubleValidator*>(shared);
    ASSERT_NE(validator, nullptr);
    // Compares pointers, not settings: two equal but separate validators would fail here.
    EXPECT_EQ(geoInputField(dialog, "mp_l_y")->validator(), shared);
    EXPECT_EQ(geoInputField(dialog, "mp_l_z")->validator(), shared);
    EXPECT_EQ(validator->decimals(), 3);
    EXPECT_EQ(validator->locale(), QLocale::c());
    EXPECT_EQ(validator->notation(), QDoubleValidator::StandardNotation);

    auto* weight = geoInputChild<QDoubleSpinBox>(dialog, "mp_sb_weight");
    EXPECT_EQ(weight->locale(), QLocale::c());
    EXPECT_EQ(weight->maximum(), 100.0);
    EXPECT_EQ(weight->minimum(), 0.0);
    EXPECT_EQ(weight->singleStep(), 0.1);
    EXPECT_EQ(weight->decimals(), 2);
    EXPECT_EQ(weight->value(), 1.0);

    auto* diameter = geoInputChild<LengthSpinBox>(dialog, "mp_sb_sphere_diameter");
    EXPECT_EQ(diameter->minimum(), 0.0);
    EXPECT_EQ(diameter->maximum(), 1.5);
    EXPECT_DOUBLE_EQ(diameter->singleStep(), 0.005);
    EXPECT_DOUBLE_EQ(diameter->value(), 0.145);

    auto* type = geoInputChild<QComboBox>(dialog, "mp_cb_type");
    ASSERT_EQ(type->count(), 2);
    EXPECT_EQ(type->itemText(0), "Manual");
    EXPECT_EQ(type->itemText(1), "Sphere");
    EXPECT_FALSE(type->itemData(0).isValid());
    EXPECT_TRUE(type->itemIcon(1).isNull());
    EXPECT_EQ(type->currentIndex(), 0);

    auto* buttons = geoInputChild<QDialogButtonBox>(dialog, "mp_button_box");
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "Cancel");

    // A new dialog starts at "Manual" with the diameter row hidden; the type box shows it.
    EXPECT_TRUE(diameter->isHidden());
    EXPECT_TRUE(geoInputChild<QLabel>(dialog, "mp_l_sphere_diameter")->isHidden());
    // Changing the index from code emits the combo box's index signal just as a user's choice
    // does, so the diameter row must follow without any click.
    type->setCurrentIndex(1);
    EXPECT_FALSE(diameter->isHidden());
    EXPECT_FALSE(geoInputChild<QLabel>(dialog, "mp_l_sphere_diameter")->isHidden());
    type->setCurrentIndex(0);
    EXPECT_TRUE(diameter->isHidden());
    EXPECT_TRUE(geoInputChild<QLabel>(dialog, "mp_l_sphere_diameter")->isHidden());
}

TEST(GeoTargetInputDialog, ShowsATarget)
{
    Xol::Testing::widget_app();
    GeoreferencedTarget target;
    target.type = 1;
    target.setName("SphereA");
    // The three numbers cover rounding and trailing zeros: 31158.7006 is cut to three decimals as
    // 31158.701, 187.1 isn't padded to 187.100, and 5 appears without a decimal point.
    target.setGeoLocation(Vec3d(31158.7006, 187.1, 5));
    target.setWeight(0.5);
    target.setSize(0.1);

    GeoTargetInputDialog dialog(nullptr);
    dialog.showTarget(target);
    EXPECT_EQ(geoInputField(dialog, "mp_l_name")->text(), "SphereA");
    EXPECT_EQ(geoInputField(dialog, "mp_l_x")->text(), "31158.701");
    EXPECT_EQ(geoInputField(dialog, "mp_l_y")->text(), "187.1");
    EXPECT_EQ(geoInputField(dialog, "mp_l_z")->text(), "5");
    EXPECT_EQ(geoInputChild<QDoubleSpinBox>(dialog, "mp_sb_weight")->value(), 0.5);
    EXPECT_DOUBLE_EQ(geoInputChild<LengthSpinBox>(dialog, "mp_sb_sphere_diameter")->value(), 0.1);
    EXPECT_EQ(geoInputChild<QComboBox>(dialog, "mp_cb_type")->currentIndex(), 1);
    EXPECT_FALSE(geoInputChild<LengthSpinBox>(dialog, "mp_sb_sphere_diameter")->isHidden());

    // A manual target leaves the diameter box as it was.
    GeoreferencedTarget manual;
    // The size 0.3 differs from the 0.1 already in the box, so a showTarget that copied the size
    // for manual targets too would be noticed. The same dialog is reused on purpose, since the old
    // box value has to survive.
    manual.setSize(0.3);
    dialog.showTarget(manual);
    EXPECT_DOUBLE_EQ(geoInputChild<LengthSpinBox>(dialog, "mp_sb_sphere_diameter")->value(), 0.1);
    EXPECT_EQ(geoInputChild<QComboBox>(dialog, "mp_cb_type")->currentIndex(), 0);
    EXPECT_TRUE(geoInputChild<LengthSpinBox>(dialog, "mp_sb_sphere_diameter")->isHidden());
}

TEST(GeoTargetInputDialog, TypesTheBoxCannotNameAreReportedAndKept)
{
    Xol::Testing::widget_app();
    // The box has entries 0 and 1 only. 2 and 7 lie past its end, and -1 is the index Qt uses for
    // no selection, so it must not be passed through as if it were a valid entry.
    for (int code : {2, 7, -1}) {
        GeoreferencedTarget target;
        target.type = code;
        GeoTargetInputDialog dialog(nullptr);
        // Capturing has to begin before showTarget, which writes the message, and it ends when the
        // text is fetched.
        CaptureStderr();
        dialog.showTarget(target);
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Checkbox not designed for this target type\n") << code;
        auto* type = geoInputChild<QComboBox>(dialog, "mp_cb_type");
        EXPECT_EQ(type->currentIndex(), 0) << code;
        EXPECT_EQ(type->count(), 2);

        // Confirmed untouched, the target keeps its type; a type picked by the user is stored.
        dialog.applyToTarget(target);
        // The box stands at 0 while the target still holds the odd code, so applying can't simply
        // store the current index; it has to tell an untouched box from one that was changed.
        EXPECT_EQ(target.type, code);
        type->setCurrentIndex(1);
        dialog.applyToTarget(target);
        EXPECT_EQ(target.type, 1);
    }
}

TEST(GeoTargetInputDialog, AppliesOnlyWhatDiffersFromTheDefaults)
{
    Xol::Testing::widget_app();
    {
        // An unchanged dialog adds no key to a target with default properties.
        GeoreferencedTarget target;
        GeoTargetInputDialog dialog(nullptr);
        dialog.showTarget(target);
        dialog.applyToTarget(target);
        for (const char* key : {"name", "weight", "size", "geoLocation"})
            EXPECT_FALSE(target.properties.contains(key)) << key;
        EXPECT_EQ(target.type, 0);
    }
    {
        // Weight typed back to 1 removes the key.
        GeoreferencedTarget target;
        target.setWeight(2.5);
        GeoTargetInputDialog dialog(nullptr);
        dialog.showTarget(target);
        auto* weight = geoInputChild<QDoubleSpinBox>(dialog, "mp_sb_weight");
        // With the old text selected, the typed "1" replaces 2.5 instead of being inserted into
        // it.
        weight->selectAll();
        QTest::keyClicks(weight, "1");
        EXPECT_EQ(weight->value(), 1.0);
        dialog.applyToTarget(target);
        EXPECT_FALSE(target.properties.contains("weight"));
    }
    // A diameter to enter and whether the "size" key must exist after applying.
    struct SizeCase
    {
        double diameter;
        bool stored;
    };
    for (const SizeCase& c : {SizeCase{0.145, false}, SizeCase{0.1, true}}) {
        // Manual switched to Sphere: only a diameter other than 0.145 is stored.
        GeoreferencedTarget target;
        GeoTargetInputDialog dialog(nullptr);
        dialog.showTarget(target);
        geoInputChild<QComboBox>(dialog, "mp_cb_type")->setCurrentIndex(1);
        geoInputChild<LengthSpinBox>(dialog, "mp_sb_sphere_diameter")->setValue(c.diameter);
        dialog.applyToTarget(target);
        EXPECT_EQ(target.type, 1);
        EXPECT_EQ(target.properties.contains("size"), c.stored) << c.diameter;
        // Holds in both cases: without the key, size() still answers 0.145, so leaving the default
        // out loses nothing.
        EXPECT_DOUBLE_EQ(target.size(), c.diameter);
    }
    {
        // A manual target keeps its stored size whatever the diameter box holds.
        GeoreferencedTarget target;
        target.setSize(0.3);
        GeoTargetInputDialog dialog(nullptr);
        dialog.showTarget(target);
        // The box is hidden for a manual target but can still hold a value. Had 0.2 been written
        // back, the stored 0.3 would be lost.
        geoInputChild<LengthSpinBox>(dialog, "mp_sb_sphere_diameter")->setValue(0.2);
        dialog.applyToTarget(target);
        EXPECT_EQ(target.size(), 0.3);
    }
}

TEST(GeoTargetInputDialog, CoordinateFieldsReadInTheCLocale)
{
    Xol::Testing::widget_app();
    struct Case
    {
        const char* typed;
        const char* shown;  // what the validator lets stand
        double value;
    };
    // Text that isn't a complete number reads as 0: "-" and "1,5" may stand in the field yet give
    // 0, because the decimal sign is a point. Letters are refused key by key, so "abc" leaves
    // nothing. A fourth decimal is refused too, so "1.23456" stops at 1.234 and is not rounded to
    // 1.235.
    const Case cases[] = {{"-", "-", 0.0},           {"", "", 0.0},           {"12.5", "12.5", 12.5},
                          {"1,5", "1,5", 0.0},      {"abc", "", 0.0},        {"-3.25", "-3.25", -3.25},
                          {"1.23456", "1.234", 1.234}};
    for (const Case& c : cases) {
        GeoreferencedTarget target;
        // All three coordinates start at 9, so the check shows that the edited field changes x
        // alone, and that a failed read gives 0 and not the old 9.
        target.setGeoLocation(Vec3d(9, 9, 9));
        GeoTargetInputDialog dialog(nullptr);
        dialog.showTarget(target);
        QLineEdit* x = geoInputField(dialog, "mp_l_x");
        x->clear();
        // Keys are sent one at a time because a validator filters what is typed; text set from
        // code would bypass it.
        QTest::keyClicks(x, c.typed);
        EXPECT_EQ(x->text(), c.shown) << c.typed;
        dialog.applyToTarget(target);
        EXPECT_EQ(target.geoLocation(), Vec3d(c.value, 9, 9)) << c.typed;
    }

    // Three fields holding only a sign remove the location.
    GeoreferencedTarget target;
    target.setGeoLocation(Vec3d(1, 2, 3));
    GeoTargetInputDialog dialog(nullptr);
    dialog.showTarget(target);
    for (const char* name : {"mp_l_x", "mp_l_y", "mp_l_z"}) {
        geoInputField(dialog, name)->clear();
        QTest::keyClicks(geoInputField(dialog, name), "-");
    }
    geoInputField(dialog, "mp_l_name")->clear();
    dialog.applyToTarget(target);
    // Each lone sign reads as 0, so the location becomes (0, 0, 0) and its key goes. One zero
    // isn't enough: the cases above keep (0, 9, 9).
    EXPECT_FALSE(target.properties.contains("geoLocation"));
    EXPECT_FALSE(target.properties.contains("name"));
}
