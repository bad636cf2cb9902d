// The area-stamp and legend dialogs: what they show for one or several areas and for a plan,
// and what an accepted dialog writes back.
#include "FloorPlanEditorHarness.h"

#include "Data/DataUiScripted.h"
#include "Data/DialogPrompt.h"
#include "Utils/ColorPalette.h"
#include "Widgets/FloorPlanDialogs.h"
#include "Widgets/LengthSpinBox.h"
#include "Utils/tests/LogLines.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

#include <optional>
#include <string>

namespace Xol {
namespace {

// Two rooms of the drawing plan, named by user labels.
struct DialogsAreas
{
    // Called for its effect: the comma operator drops the result of widget_app() and leaves true.
    // Members initialise in declaration order, so this one has to stay first for the application
    // to exist before the members below and before a test builds a dialog.
    bool appReady = (Xol::Testing::widget_app(), true);
    std::shared_ptr<FloorModel2D> model = floor_drawing_two_rooms();
    UserLabelObject labels{QStringLiteral("dialoglabels")};
    // References into the entries of model, which is declared above so that it is initialised
    // first and destroyed last. They stay valid only while the model keeps these two entries.
    FloorAreaProperties& a = *model->m_areaProperties[0];
    FloorAreaProperties& b = *model->m_areaProperties[1];

    // Links only the first area to a label, through the hash l0. The second area gets no hash, and
    // the name test relies on that for its empty name field.
    DialogsAreas()
    {
        auto label = std::make_shared<UserLabel>();
        label->set_label("Living");
        labels.labels.insert("l0", label);
        a.set_label_hash("l0");
    }
    std::vector<FloorAreaProperties*> both() { return {&a, &b}; }
};

// Reads the raw stamp key instead of an effective size, so an area without a size of its own gives
// nullopt and can't be confused with one that stores a default.
std::optional<double> dialogsFontSize(const FloorAreaProperties& area)
{
    double size = 0;
    if (!area.m_stamp.get_double("CustomFontSizeInMM", size)) return std::nullopt;
    return size;
}

TEST(AreaStampDialog, NameRowOnlyForOneAreaAndUndecidedItemsPartiallyChecked)
{
    DialogsAreas d;
    {
        AreaStampDialog one(nullptr, {&d.a}, &d.labels);
        ASSERT_TRUE(one.mp_name);
        EXPECT_EQ(one.mp_name->text(), QStringLiteral("Living"));
        EXPECT_EQ(one.mp_name->placeholderText(), QStringLiteral("Name"));
        auto* grid = static_cast<QGridLayout*>(one.layout());
        EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), one.mp_name);
        EXPECT_EQ(one.windowTitle(), QStringLiteral("Area stamp configuration"));
    }
    // Without labels the name starts empty.
    AreaStampDialog unnamed(nullptr, {&d.b}, &d.labels);
    EXPECT_TRUE(unnamed.mp_name->text().isEmpty());

    const FloorAreaReportItem& first = *d.b.report_items().front();
    // Sets the item in b to the opposite of its state in a, so the two areas disagree whatever the
    // defaults are.
    d.b.set_report_item_shown(first, !d.a.is_report_item_shown(first));
    AreaStampDialog two(nullptr, d.both(), &d.labels);
    EXPECT_FALSE(two.mp_name);
    auto* grid = static_cast<QGridLayout*>(two.layout());
    // With two areas there is no name row, so the first report item's box moves up to the grid
    // cell the name field takes in the one-area dialog.
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), two.m_reportItemBoxes.at(first.name));
    for (const auto& [name, box] : two.m_reportItemBoxes) {
        if (name == first.name) {
            EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
            EXPECT_TRUE(box->isTristate());
        } else {
            EXPECT_FALSE(box->isTristate()) << name;
        }
    }
    const FloorAreaReportItem* living = nullptr;
    // The item is found by its key, while the dialog's boxes are indexed by the item's name, hence
    // the lookup in two steps.
    for (const FloorAreaReportItem* item : d.a.report_items())
        if (item->key == "Living area") living = item;
    ASSERT_TRUE(living);
    // Nothing above changed this item, so both areas still agree on it and the box is plainly
    // checked.
    EXPECT_EQ(two.m_reportItemBoxes.at(living->name)->checkState(), Qt::Checked);
}

TEST(AreaStampDialog, FontSizeColourAndTextShowWhatTheAreasShare)
{
    struct Case
    {
        std::optional<double> a, b;
        double shown;
        bool enabled;
        Qt::CheckState state;
    };
    // The box tells how many areas have a size: both give checked, one partially checked, none
    // unchecked. The field shows a size only when it is unambiguous: 0.3 and 0.5 differ, so it
    // shows 0.25, the same as with no size at all, while 0.3 alone shows 0.3. A stored 2.0 shows
    // as 1.0.
    const Case cases[] = {
        {0.3, 0.5, 0.25, true, Qt::Checked},
        {0.3, std::nullopt, 0.3, true, Qt::PartiallyChecked},
        {std::nullopt, std::nullopt, 0.25, false, Qt::Unchecked},
        {2.0, std::nullopt, 1.0, true, Qt::PartiallyChecked},
    };
    for (const Case& c : cases) {
        DialogsAreas d;
        if (c.a) d.a.set_custom_font_size(*c.a);
        if (c.b) d.b.set_custom_font_size(*c.b);
        AreaStampDialog dialog(nullptr, d.both(), nullptr);
        EXPECT_NEAR(dialog.mp_fontSize->value(), c.shown, 1e-9);
        // The remembered start value is the one shown, not the one stored: for the area with 2.0
        // it is 1.0.
        EXPECT_NEAR(dialog.m_startFontSize, c.shown, 1e-9);
        EXPECT_EQ(dialog.mp_fontSize->isEnabled(), c.enabled);
        EXPECT_EQ(dialog.mp_fontSizeBox->checkState(), c.state);
        EXPECT_EQ(dialog.mp_fontSizeBox->isTristate(), c.state == Qt::PartiallyChecked);
        EXPECT_EQ(dialog.m_startFontSizeState, c.state);
    }

    DialogsAreas d;
    {
        // Both white (one by default): a white button without text.
        d.a.m_properties.set_string("GroundColor", "#FFFFFF");
        AreaStampDialog dialog(nullptr, d.both(), nullptr);
        EXPECT_TRUE(dialog.mp_colorButton->text().isEmpty());
        EXPECT_EQ(dialog.mp_colorButton->styleSheet(),
                  QStringLiteral("QPushButton {background-color: #FFFFFF; border: 1px solid black; border-radius: 5px; }"));
        EXPECT_EQ(dialog.m_colorName, QStringLiteral("#FFFFFF"));
    }
    // Only a turns red and b keeps its default white, so there is no shared colour: the button
    // asks for a choice, has no style and the colour name is empty. The differing texts leave the
    // text field blank in the same way.
    d.a.m_properties.set_string("GroundColor", "#ff0000");
    d.a.m_stamp.set_string("CustomText", "one");
    d.b.m_stamp.set_string("CustomText", "two");
    AreaStampDialog dialog(nullptr, d.both(), nullptr);
    EXPECT_EQ(dialog.mp_colorButton->text(), QStringLiteral("Choose"));
    EXPECT_TRUE(dialog.mp_colorButton->styleSheet().isEmpty());
    EXPECT_TRUE(dialog.m_colorName.isEmpty());
    EXPECT_TRUE(dialog.mp_customText->toPlainText().isEmpty());
    EXPECT_TRUE(dialog.m_startText.isEmpty());
    AreaStampDialog single(nullptr, {&d.a}, nullptr);
    EXPECT_EQ(single.mp_customText->toPlainText(), QStringLiteral("one"));

    // The box's state enables the field.
    single.mp_fontSizeBox->setCheckState(Qt::Checked);
    EXPECT_TRUE(single.mp_fontSize->isEnabled());
    single.mp_fontSizeBox->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(single.mp_fontSize->isEnabled());
}

TEST(AreaStampDialog, ApplyWritesOnlyWhatChanged)
{
    // Font size: the four cases by start state and the user's change.
    struct Case
    {
        const char* what;
        std::optional<double> a, b;
        std::optional<Qt::CheckState> newState;
        std::optional<double> newSize;
        std::optional<double> wantA, wantB;
    };
    // The third row starts partially checked, since only a has a size; the new 0.4 goes to a, and
    // b still has no key. In the fourth, checking the box spreads the shown 0.3 to b. In the last,
    // the field shows 0.25 for 0.3 and 0.5, yet an untouched dialog must leave both sizes alone.
    const Case cases[] = {
        {"checked with a new size", std::nullopt, std::nullopt, Qt::Checked, 0.5, 0.5, 0.5},
        {"unchecked, size kept", 0.3, 0.3, Qt::Unchecked, std::nullopt, std::nullopt, std::nullopt},
        {"size only, where the key is", 0.3, std::nullopt, std::nullopt, 0.4, 0.4, std::nullopt},
        {"checked, size kept", 0.3, std::nullopt, Qt::Checked, std::nullopt, 0.3, 0.3},
        {"unchanged", 0.3, 0.5, std::nullopt, std::nullopt, 0.3, 0.5},
    };
    for (const Case& c : cases) {
        DialogsAreas d;
        if (c.a) d.a.set_custom_font_size(*c.a);
        if (c.b) d.b.set_custom_font_size(*c.b);
        AreaStampDialog dialog(nullptr, d.both(), nullptr);
        if (c.newState) dialog.mp_fontSizeBox->setCheckState(*c.newState);
        if (c.newSize) dialog.mp_fontSize->setValue(*c.newSize);
        dialog.apply();
        // Compared exactly and as optionals: a missing key must stay missing, and a size that went
        // through the field must come back as the same double.
        EXPECT_EQ(dialogsFontSize(d.a), c.wantA) << c.what;
        EXPECT_EQ(dialogsFontSize(d.b), c.wantB) << c.what;
    }

    // A box that ends partially checked after a change logs and changes nothing.
    {
        DialogsAreas d;
        AreaStampDialog dialog(nullptr, d.both(), nullptr);
        // Neither area has a size, so the box starts unchecked. Ending partially checked is then a
        // change of state that doesn't say which areas should get the 0.6.
        dialog.mp_fontSizeBox->setTristate(true);
        dialog.mp_fontSizeBox->setCheckState(Qt::PartiallyChecked);
        dialog.mp_fontSize->setValue(0.6);
        // The capture encloses apply() alone, so the message found in it can't come from building
        // the dialog.
        testing::internal::CaptureStdout();
        dialog.apply();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("This case should not occur"), std::string::npos);
        EXPECT_FALSE(d.a.has_custom_font_size());
        EXPECT_FALSE(d.b.has_custom_font_size());
    }

    // Report items, custom text and a chosen colour (alpha dropped).
    DialogsAreas d;
    const FloorAreaReportItem& first = *d.a.report_items().front();
    d.b.set_report_item_shown(first, !d.a.is_report_item_shown(first));
    // Recorded before the dialog opens, because the two values are opposite and each area must be
    // compared with its own.
    const bool aFirst = d.a.is_report_item_shown(first), bFirst = d.b.is_report_item_shown(first);
    const FloorAreaReportItem* volume = nullptr;
    for (const FloorAreaReportItem* item : d.a.report_items())
        if (item->key == "Volume") volume = item;
    ASSERT_TRUE(volume);
    // Only a turns green, so the dialog starts without a shared colour and the choice below has to
    // reach both areas.
    d.a.m_properties.set_string("GroundColor", "#00ff00");
    auto prompt = std::make_shared<ScriptedDialogPrompt>();
    prompt->colors.push_back(QColor(10, 20, 30, 128));
    // The prompt is replaced for the whole process. The previous one is kept and put back right
    // after the click, the only step here that asks for a colour.
    auto previous = set_dialog_prompt(prompt);
    AreaStampDialog dialog(nullptr, d.both(), nullptr);
    dialog.m_reportItemBoxes.at(volume->name)->setCheckState(Qt::Checked);
    dialog.mp_customText->setPlainText(QStringLiteral("North side"));
    QTest::mouseClick(dialog.mp_colorButton, Qt::LeftButton);
    set_dialog_prompt(previous);
    ASSERT_EQ(prompt->color_questions.size(), 1u);
    EXPECT_EQ(prompt->color_questions[0].title, QStringLiteral("Area ground color"));
    // 10, 20, 30 in hexadecimal are 0a, 14, 1e; the alpha of 128 leaves no trace in the name.
    EXPECT_EQ(dialog.m_colorName, QStringLiteral("#0a141e"));
    EXPECT_TRUE(dialog.mp_colorButton->text().isEmpty());
    dialog.apply();
    EXPECT_TRUE(d.a.is_report_item_shown(*volume));
    EXPECT_TRUE(d.b.is_report_item_shown(*volume));
    // The box of this item was left partially checked, so apply() must keep the differing values
    // instead of making them equal.
    EXPECT_EQ(d.a.is_report_item_shown(first), aFirst);
    EXPECT_EQ(d.b.is_report_item_shown(first), bFirst);
    EXPECT_EQ(d.a.custom_text(), "North side");
    EXPECT_EQ(d.b.custom_text(), "North side");
    EXPECT_EQ(d.a.ground_color(), "#0a141e");
    EXPECT_EQ(d.b.ground_color(), "#0a141e");

    // Emptying the text removes it; a cancelled colour choice keeps the colour.
    auto cancel = std::make_shared<ScriptedDialogPrompt>();
    // This prompt has no scripted colour, and the click on the colour button then counts as
    // cancelled. Both areas share #0a141e by now, so that is the name the dialog started with and
    // keeps.
    previous = set_dialog_prompt(cancel);
    AreaStampDialog again(nullptr, d.both(), nullptr);
    QTest::mouseClick(again.mp_colorButton, Qt::LeftButton);
    set_dialog_prompt(previous);
    EXPECT_EQ(again.m_colorName, QStringLiteral("#0a141e"));
    again.mp_customText->clear();
    again.apply();
    EXPECT_FALSE(d.a.has_custom_text());
    EXPECT_FALSE(d.b.has_custom_text());
}

// A plan with the two-room model at scale 1:s.
struct DialogsPlan
{
    bool appReady = (Xol::Testing::widget_app(), true);
    FloorPlan plan;
    // A copy of the colours in the palette singleton, taken before the test changes them. The
    // destructor writes it back, so that previewed colours don't carry over into later tests.
    std::map<int32_t, Vec3uc> palette = ColorPalette::instance().m_userColors;
    explicit DialogsPlan(double scale = 100)
    {
        plan.m_floorModel = floor_drawing_two_rooms();
        plan.m_sceneToSvg.set_scale(scale);
    }
    ~DialogsPlan() { ColorPalette::instance().m_userColors = palette; }
};

TEST(LegendConfigDialog, ShowsFormatScaleAndLineColoursOfThePlan)
{
    struct Case
    {
        double scale;
        int shown;
    };
    // The scale is shown as a whole number from 1 to 1000: 49.6 rounds up to 50 and 49.4 down to
    // 49, 5000 is cut to 1000, and 0.2 is raised to 1.
    for (const Case c : {Case{50, 50}, Case{49.6, 50}, Case{49.4, 49}, Case{5000, 1000}, Case{0.2, 1}}) {
        DialogsPlan p(c.scale);
        LegendConfigDialog dialog(nullptr, &p.plan);
        EXPECT_EQ(dialog.mp_scale->value(), c.shown) << c.scale;
        EXPECT_EQ(dialog.mp_scale->prefix(), QStringLiteral("1 : "));
    }

    DialogsPlan p;
    // Set in the palette, not in the plan's settings; the dialog's button and colour name must
    // still show it, as #010203.
    ColorPalette::instance().setUserColor(1, Vec3uc(1, 2, 3));
    p.plan.m_planSettings.set_paper_format("A2", -1, -1);
    LegendConfigDialog dialog(nullptr, &p.plan);
    // The formats run from A0 to A5, so an entry's index equals its number: A2 is index 2 and A4
    // is index 4.
    ASSERT_EQ(dialog.mp_format->count(), 6);
    EXPECT_EQ(dialog.mp_format->itemText(0), QStringLiteral("A0 (841 x 1189 mm)"));
    EXPECT_EQ(dialog.mp_format->itemData(5).toString(), QStringLiteral("A5"));
    EXPECT_EQ(dialog.mp_format->currentIndex(), 2);
    EXPECT_EQ(dialog.m_colorNames[1], QStringLiteral("#010203"));
    EXPECT_TRUE(dialog.m_colorButtons[1]->text().isEmpty());
    EXPECT_EQ(dialog.m_colorButtons[1]->styleSheet(),
              QStringLiteral("QPushButton {background-color: #010203; border: 1px solid black; border-radius: 5px; }"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Floorplan configuration"));

    // Any other format: a warning and A4, which OK then stores.
    p.plan.m_planSettings.set_paper_format("Custom", 0.5, 0.5);
    // Must exist before the dialog, because the warning is logged while the dialog is being built.
    LogLines warnings(-1);
    LegendConfigDialog custom(nullptr, &p.plan);
    EXPECT_TRUE(warnings.has("WARNING: this case is not handled"));
    EXPECT_EQ(custom.mp_format->currentIndex(), 4);
    custom.apply();
    EXPECT_EQ(p.plan.m_planSettings.paper_format(), "A4");
}

TEST(LegendConfigDialog, ColoursPreviewInThePaletteAndCancelPutsThemBack)
{
    DialogsPlan p(50);
    ColorPalette& palette = ColorPalette::instance();
    // Starts from an empty map so that userColor(0) gives the default colour, and so that the
    // entries the dialog adds can be counted and seen to vanish.
    palette.m_userColors.clear();
    const Vec3uc role0 = palette.userColor(0);

    auto prompt = std::make_shared<ScriptedDialogPrompt>();
    prompt->colors.push_back(QColor(200, 100, 50, 100));
    // A nullopt answer stands for a cancelled colour choice.
    prompt->colors.push_back(std::nullopt);
    auto previous = set_dialog_prompt(prompt);
    {
        LegendConfigDialog dialog(nullptr, &p.plan);
        QTest::mouseClick(dialog.m_colorButtons[0], Qt::LeftButton);
        EXPECT_EQ(dialog.m_colorNames[0], QStringLiteral("#c86432"));
        // The palette changes as soon as a colour is chosen, long before apply(); that is why
        // rejecting the dialog has something to undo.
        EXPECT_EQ(palette.userColor(0), Vec3uc(200, 100, 50));
        QTest::mouseClick(dialog.m_colorButtons[0], Qt::LeftButton);  // cancelled: unchanged
        EXPECT_EQ(dialog.m_colorNames[0], QStringLiteral("#c86432"));
        // The cancelled click put its question too, so there are two.
        ASSERT_EQ(prompt->color_questions.size(), 2u);
        EXPECT_EQ(prompt->color_questions[0].title, QStringLiteral("Area ground color"));
        // The first question offers the colour in force at that moment, the default, which is also
        // the #97d151 that restoring the defaults brings back below.
        EXPECT_EQ(prompt->color_questions[0].initial, QColor(0x97, 0xD1, 0x51));

        QTest::mouseClick(dialog.mp_restoreDefaults, Qt::LeftButton);
        EXPECT_EQ(dialog.mp_format->currentIndex(), 4);
        // The default scale is 100, not the 50 this plan was opened with.
        EXPECT_EQ(dialog.mp_scale->value(), 100);
        EXPECT_EQ(dialog.m_colorNames[0], QStringLiteral("#97d151"));
        EXPECT_EQ(dialog.m_colorNames[1], QStringLiteral("#2a82da"));
        EXPECT_EQ(dialog.m_colorNames[2], QStringLiteral("#f93644"));
        EXPECT_EQ(palette.userColor(2), Vec3uc(0xF9, 0x36, 0x44));
        // Restoring the defaults writes an entry for each of the three roles; it does not empty
        // the map.
        EXPECT_EQ(palette.m_userColors.size(), 3u);
        dialog.reject();
    }
    set_dialog_prompt(previous);
    // Cancel: the plan and the palette as before.
    EXPECT_TRUE(palette.m_userColors.empty());
    EXPECT_EQ(palette.userColor(0), role0);
    // The field stood at 100 when the dialog was rejected, so 50 shows that the scale reaches the
    // plan only through apply().
    EXPECT_NEAR(p.plan.m_sceneToSvg.scale_denominator(), 50.0, 1e-9);
    EXPECT_FALSE(p.plan.m_planSettings.m_values.contains(FloorPlanSettings::contour_color_key(0)));

    // OK: format, scale and colours stored in the plan.
    prompt = std::make_shared<ScriptedDialogPrompt>();
    prompt->colors.push_back(QColor(0x12, 0x34, 0x56));
    previous = set_dialog_prompt(prompt);
    LegendConfigDialog dialog(nullptr, &p.plan);
    dialog.mp_format->setCurrentIndex(3);
    dialog.mp_scale->setValue(75);
    QTest::mouseClick(dialog.m_colorButtons[2], Qt::LeftButton);
    set_dialog_prompt(previous);
    // The prompt is already back in place here, as apply() only stores what the dialog holds and
    // asks nothing.
    dialog.apply();
    EXPECT_EQ(p.plan.m_planSettings.paper_format(), "A3");
    EXPECT_NEAR(p.plan.m_sceneToSvg.scale_denominator(), 75.0, 1e-9);
    EXPECT_EQ(p.plan.m_planSettings.contour_color(2), QColor(0x12, 0x34, 0x56));
    // Role 0 was never clicked in this dialog, yet the plan must give the same colour for it as
    // the dialog showed.
    EXPECT_EQ(p.plan.m_planSettings.contour_color(0).name(), dialog.m_colorNames[0]);
}

}  // namespace
}  // namespace Xol
