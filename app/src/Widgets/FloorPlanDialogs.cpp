// The area-stamp and legend dialogs of the floor-plan editor and how an accepted dialog is
// written back.
#include "Widgets/FloorPlanDialogs.h"

#include "Data/DialogPrompt.h"
#include "Data/UserLabelObject.h"
#include "FloorPlans/FloorAreaProperties.h"
#include "FloorPlans/FloorPlan.h"
#include "Utils/ColorPalette.h"
#include "Widgets/LengthSpinBox.h"
#include "Utils/LogStream.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

namespace Xol {

namespace {

// Builds the two dialogs from the current data, keeps the user's choices in the widgets and a few
// remembered start values, and writes them back in a separate apply step. Accepting a dialog just
// closes it; areas and plan stay as they were until apply runs. The stamp dialog compares its
// final state with its start state, so values the user left alone remain different from area to
// area. The legend dialog puts line colours into the shared ColorPalette as soon as they are
// chosen, and its reject puts back the copy taken at construction.
QString dialogsTr(const char* text) { return QCoreApplication::translate("FloorPlan", text); }

// A colour's #rrggbb name (lower-case digits, alpha dropped).
QString dialogsColorName(const QColor& color) { return color.name(QColor::HexRgb); }

// The Cancel button of a dialog's OK/Cancel box, with its text.
QDialogButtonBox* dialogsButtonBox(QDialog* dialog)
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Cancel)->setText(dialogsTr(QT_TRANSLATE_NOOP("FloorPlan", "Cancel")));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    // QDialog::reject is virtual, so Cancel in the legend dialog runs LegendConfigDialog::reject
    // and with it the palette restore.
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

// A box keeps its third state only while it shows it.
void dialogsKeepTristateOnlyWhenPartial(QCheckBox* box)
{
    // With the third state on, clicks also pass through partial. Leaving it on for boxes that
    // start partial lets the user return to undecided there, while a box that starts decided can
    // end only checked or unchecked. AreaStampDialog::apply relies on this.
    box->setTristate(box->checkState() == Qt::PartiallyChecked);
}

// The area's custom font size; a stored value that is no number counts as -1.
double dialogsCustomFontSize(const FloorAreaProperties& area)
{
    double size = 0.0;
    return area.m_stamp.get_double("CustomFontSizeInMM", size) ? size : -1.0;
}

}  // namespace

QString floor_plan_color_button_style(const QString& color)
{
    return QStringLiteral("QPushButton {background-color: ") + color +
           QStringLiteral("; border: 1px solid black; border-radius: 5px; }");
}

// ---------------------------------------------------------------------------------------------
// Area stamp

AreaStampDialog::AreaStampDialog(QWidget* parent, const std::vector<FloorAreaProperties*>& areas,
                                 UserLabelObject* userLabels)
    : QDialog(parent), m_areas(areas), mp_userLabels(userLabels)
{
    auto* layout = new QGridLayout(this);
    int row = 0;
    // With several areas no name field is made and mp_name stays null, which apply tests before
    // renaming.
    if (m_areas.size() == 1) {
        mp_name = new QLineEdit(this);
        mp_name->setPlaceholderText(dialogsTr(QT_TRANSLATE_NOOP("FloorPlan", "Name")));
        if (mp_userLabels && m_areas.front())
            if (const UserLabel* label = mp_userLabels->labels.find(m_areas.front()->label_hash()))
                mp_name->setText(QString::fromStdString(label->get_label()));
        layout->addWidget(mp_name, 0, 0, 1, 2);
        row = 1;
    }

    // Boxes are keyed by item name, so areas that have an item of the same name share one box. The
    // first area to bring the name creates the box with its own state, and later areas are
    // compared against it.
    for (FloorAreaProperties* area : m_areas) {
        if (!area) continue;
        for (const FloorAreaReportItem* item : area->report_items()) {
            const bool shown = area->is_report_item_shown(*item);
            auto found = m_reportItemBoxes.find(item->name);
            if (found == m_reportItemBoxes.end()) {
                auto* box = new QCheckBox(QString::fromStdString(item->name), this);
                box->setTristate(true);
                box->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
                layout->addWidget(box, row++, 0, 1, 2);
                m_reportItemBoxes.emplace(item->name, box);
            } else if (found->second->checkState() != Qt::PartiallyChecked &&
                       shown != (found->second->checkState() == Qt::Checked)) {
                // Two areas, one showing the item and one hiding it, end here. Once partial, the
                // box stays partial whatever further areas say.
                found->second->setCheckState(Qt::PartiallyChecked);
            }
        }
    }
    // This waits until every area has been compared, since a later area can still turn a decided
    // box partial.
    for (auto& [name, box] : m_reportItemBoxes) dialogsKeepTristateOnlyWhenPartial(box);

    // Sets keep the distinct values, so a size of 1 means there is one value to show. Areas
    // without a custom text or size add nothing: if one area has a text and another has none, that
    // text is shown.
    std::set<std::string> texts, colors;
    std::set<double> sizes;
    for (FloorAreaProperties* area : m_areas) {
        if (!area) continue;
        if (area->has_custom_text()) texts.insert(area->custom_text());
        if (area->has_custom_font_size()) sizes.insert(dialogsCustomFontSize(*area));
        colors.insert(area->ground_color());
    }

    const int b = row;
    mp_fontSizeBox = new QCheckBox(dialogsTr(QT_TRANSLATE_NOOP("FloorPlan", "Custom font size")), this);
    mp_fontSizeBox->setTristate(true);
    layout->addWidget(mp_fontSizeBox, b, 0);
    mp_fontSize = new LengthSpinBox(this);
    mp_fontSize->setDecimals(3);
    mp_fontSize->setMinimum(0.04);
    mp_fontSize->setMaximum(1.0);
    mp_fontSize->setSingleStep(0.02);
    mp_fontSize->setValue(0.25);
    layout->addWidget(mp_fontSize, b, 1);
    if (sizes.size() == 1) mp_fontSize->setValue(*sizes.begin());
    const bool firstHasSize = !m_areas.empty() && m_areas.front() && m_areas.front()->has_custom_font_size();
    // The first area gives the starting state, and the loop below turns the box partial at the
    // first area that disagrees. A first area with a custom size and a second without one gives
    // partial.
    mp_fontSizeBox->setCheckState(firstHasSize ? Qt::Checked : Qt::Unchecked);
    mp_fontSize->setEnabled(false);
    for (FloorAreaProperties* area : m_areas) {
        if (!area) continue;
        // One area with a custom size is enough to make the size editable, which matches the
        // checked and partial cases of updateFontSizeEnabled.
        if (area->has_custom_font_size()) mp_fontSize->setEnabled(true);
        if (area->has_custom_font_size() != (mp_fontSizeBox->checkState() == Qt::Checked) &&
            mp_fontSizeBox->checkState() != Qt::PartiallyChecked)
            mp_fontSizeBox->setCheckState(Qt::PartiallyChecked);
    }
    dialogsKeepTristateOnlyWhenPartial(mp_fontSizeBox);
    // The start size is read back from the spin box, not taken from the area, so an adjustment
    // made by the box itself does not look like an edit by the user in apply.
    m_startFontSize = mp_fontSize->value();
    m_startFontSizeState = mp_fontSizeBox->checkState();
    // Connected after the state is set up, so the slot reacts to later changes only; the enabled
    // state at the start comes from the loop above.
    connect(mp_fontSizeBox, &QCheckBox::stateChanged, this, &AreaStampDialog::updateFontSizeEnabled);

    layout->addWidget(new QLabel(dialogsTr(QT_TRANSLATE_NOOP("FloorPlan", "Color")), this), b + 1, 0);
    mp_colorButton = new QPushButton(tr("Choose"), this);
    layout->addWidget(mp_colorButton, b + 1, 1);
    // Differing colours leave the name empty and the button labelled. apply reads an empty button
    // text together with a non-empty name as a colour to write.
    m_colorName.clear();
    if (colors.size() == 1) {
        m_colorName = QString::fromStdString(*colors.begin());
        mp_colorButton->setText(QString());
        mp_colorButton->setStyleSheet(floor_plan_color_button_style(m_colorName));
    }
    connect(mp_colorButton, &QPushButton::clicked, this, &AreaStampDialog::chooseColor);

    mp_customText = new QTextEdit(this);
    mp_customText->setPlaceholderText(dialogsTr(QT_TRANSLATE_NOOP("FloorPlan", "Custom text")));
    layout->addWidget(mp_customText, b + 2, 0, 1, 2);
    // With differing texts both the field and m_startText stay empty, so an untouched field
    // compares equal in apply and no area loses its text.
    if (texts.size() == 1) {
        m_startText = QString::fromStdString(*texts.begin());
        mp_customText->setPlainText(m_startText);
    }

    mp_buttons = dialogsButtonBox(this);
    layout->addWidget(mp_buttons, b + 3, 0, 1, 2);
    setWindowTitle(dialogsTr(QT_TRANSLATE_NOOP("FloorPlan", "Area stamp configuration")));
}

// Asks for a colour and stores its name; a dismissed question or an invalid colour changes
// nothing. Nothing reaches the areas before apply.
void AreaStampDialog::chooseColor()
{
    ColorQuestion question;
    question.parent = this;
    question.title = dialogsTr(QT_TRANSLATE_NOOP("FloorPlan", "Area ground color"));
    question.initial = QColor(m_colorName);
    const std::optional<QColor> color = dialog_prompt().ask_color(question);
    if (!color || !color->isValid()) return;
    m_colorName = dialogsColorName(*color);
    mp_colorButton->setStyleSheet(floor_plan_color_button_style(m_colorName));
    // Clearing the text is more than looks: apply writes the colour only when the button has no
    // text.
    mp_colorButton->setText(QString());
}

// Partial counts as enabled because apply can then give a new size to just those areas that
// already have a custom one.
void AreaStampDialog::updateFontSizeEnabled(int state)
{
    mp_fontSize->setEnabled(state == Qt::PartiallyChecked || state == Qt::Checked);
}

// Writes only what differs from the dialog's start state. The text and font size tests compare
// with the remembered start values, the colour test compares with each area, and partially checked
// boxes are passed over. Null areas are skipped.
void AreaStampDialog::apply()
{
    const Qt::CheckState fontState = mp_fontSizeBox->checkState();
    const double size = mp_fontSize->value();
    const bool stateChanged = fontState != m_startFontSizeState;
    const bool sizeChanged = size != m_startFontSize || std::isnan(size) || std::isnan(m_startFontSize);
    const QString text = mp_customText->toPlainText();

    for (FloorAreaProperties* area : m_areas) {
        if (!area) continue;
        for (const FloorAreaReportItem* item : area->report_items()) {
            const auto box = m_reportItemBoxes.find(item->name);
            if (box == m_reportItemBoxes.end() || box->second->checkState() == Qt::PartiallyChecked) continue;
            area->set_report_item_shown(*item, box->second->checkState() == Qt::Checked);
        }

        // Emptying a text that was shown removes the key from the stamp instead of storing an
        // empty string.
        if (text != m_startText) {
            if (text.isEmpty())
                area->m_stamp.remove("CustomText");
            else
                area->m_stamp.set_string("CustomText", text.toStdString());
        }

        // A shared colour the user did not change equals the area's own, so the property is not
        // written again.
        if (mp_colorButton->text().isEmpty() && !m_colorName.isEmpty() &&
            m_colorName.toStdString() != area->ground_color())
            area->m_properties.set_string("GroundColor", m_colorName.toStdString());

        // The font size has two inputs, the box and the number, and each combination is handled
        // apart. A change to partial is not expected: a box that starts decided has lost its third
        // state, and one that starts and ends partial counts as unchanged.
        if (stateChanged && sizeChanged) {
            if (fontState == Qt::Checked)
                area->set_custom_font_size(size < 0 ? -1.0 : size);
            else if (fontState == Qt::PartiallyChecked)
                LOG_DEBUG_STREAM("This case should not occur" << std::endl);
            else
                area->set_custom_font_size(-1.0);
        } else if (stateChanged) {
            if (fontState == Qt::Checked) {
                // Only areas without a custom size receive the number. With stored sizes 0.2 and
                // 0.3 and a third area without one, the spin box starts at 0.25; checking the box
                // gives the third area 0.25 and leaves the other two alone.
                if (!area->has_custom_font_size()) area->set_custom_font_size(size);
            } else if (fontState == Qt::PartiallyChecked) {
                LOG_DEBUG_STREAM("This case should not occur" << std::endl);
            } else if (area->has_custom_font_size()) {
                area->set_custom_font_size(-1.0);
            }
        } else if (sizeChanged) {
            // The box was left as it was, so a new number replaces existing custom sizes and does
            // not introduce one where there was none.
            if (area->has_custom_font_size()) area->set_custom_font_size(size < 0 ? -1.0 : size);
        }
    }

    // The name goes to the area and to its user label together, and only if the label is found and
    // its text differs. That keeps the label object from being marked modified without a change.
    if (m_areas.size() == 1 && m_areas.front() && mp_userLabels && mp_name) {
        if (UserLabel* label = mp_userLabels->labels.find(m_areas.front()->label_hash())) {
            const std::string name = mp_name->text().toStdString();
            if (label->get_label() != name) {
                m_areas.front()->m_name = name;
                label->set_label(name);
                mp_userLabels->modified = true;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Legend

namespace {

// The text is what the list shows; data is the short key that is compared with the plan's
// paper_format and written back by apply.
struct LegendPaperFormat
{
    const char* text;
    const char* data;
};
// The order matters: index 4 has to remain A4, because the constructor's fallback and
// restoreDefaults select it by number.
constexpr LegendPaperFormat kLegendPaperFormats[] = {
    {"A0 (841 x 1189 mm)", "A0"}, {"A1 (594 x 841 mm)", "A1"}, {"A2 (420 x 594 mm)", "A2"},
    {"A3 (297 x 420 mm)", "A3"},  {"A4 (210 x 297 mm)", "A4"}, {"A5 (148 x 210 mm)", "A5"},
};
// Entry i names line i, the same index that contour_color, the palette's user colours and
// m_colorNames use.
constexpr const char* kLegendLineLabels[] = {QT_TRANSLATE_NOOP("FloorPlan", "1m Line"),
                                             QT_TRANSLATE_NOOP("FloorPlan", "2m Line"),
                                             QT_TRANSLATE_NOOP("FloorPlan", "Ceiling Line")};

}  // namespace

QColor LegendConfigDialog::defaultLineColor(int line)
{
    // The palette's fixed colours #97D151, #2A82DA and #F93644.
    const ColorPalette& palette = ColorPalette::instance();
    const Vec3uc c = line == 0 ? palette.m_fixedColors[9] : line == 1 ? palette.m_fixedColors[8] : palette.m_fixedColors[11];
    return QColor(c[0], c[1], c[2], 255);
}

// The palette's user colours are copied in the initializer list, before a colour can be chosen, so
// reject has the state from before the dialog.
LegendConfigDialog::LegendConfigDialog(QWidget* parent, FloorPlan* plan)
    : QDialog(parent), mp_plan(plan), m_paletteAtStart(ColorPalette::instance().m_userColors)
{
    auto* layout = new QGridLayout(this);
    mp_buttons = dialogsButtonBox(this);

    layout->addWidget(new QLabel(dialogsTr(QT_TRANSLATE_NOOP("FloorPlan", "Format")), this), 0, 0);
    mp_format = new QComboBox(this);
    for (const LegendPaperFormat& format : kLegendPaperFormats)
        mp_format->addItem(QString::fromLatin1(format.text), QString::fromLatin1(format.data));
    layout->addWidget(mp_format, 0, 1);
    const std::string current = mp_plan ? mp_plan->m_planSettings.paper_format() : std::string("A4");
    const int index = mp_format->findData(QString::fromStdString(current));
    if (index < 0) {
        LOG_WARNING_STREAM("WARNING: this case is not handled" << std::endl);
        mp_format->setCurrentIndex(4);
    } else {
        mp_format->setCurrentIndex(index);
    }

    layout->addWidget(new QLabel(dialogsTr(QT_TRANSLATE_NOOP("FloorPlan", "Scale")), this), 1, 0);
    mp_scale = new QSpinBox(this);
    mp_scale->setPrefix(QStringLiteral("1 : "));
    mp_scale->setMinimum(1);
    mp_scale->setMaximum(1000);
    // Adding 0.5 makes the later cast round to the nearest whole number: 99.6 becomes 100.1 and
    // then 100. Without a plan the scale starts at 1 : 100.
    double denominator = mp_plan ? mp_plan->m_sceneToSvg.scale_denominator() + 0.5 : 100.0;
    // Clamped before the cast, so a far-off denominator cannot overflow the integer.
    if (!std::isfinite(denominator)) denominator = 1.0;
    mp_scale->setValue(int(std::clamp(denominator, 1.0, 1000.0)));
    layout->addWidget(mp_scale, 1, 1);

    for (int i = 0; i < 3; ++i) {
        layout->addWidget(new QLabel(dialogsTr(kLegendLineLabels[i]), this), 2 + i, 0);
        QColor color;
        if (mp_plan) {
            color = mp_plan->m_planSettings.contour_color(i);
        } else {
            const Vec3uc c = ColorPalette::instance().userColor(i);
            color = QColor(c[0], c[1], c[2]);
        }
        m_colorNames[std::size_t(i)] = dialogsColorName(color);
        auto* button = new QPushButton(this);
        button->setStyleSheet(floor_plan_color_button_style(m_colorNames[std::size_t(i)]));
        m_colorButtons[std::size_t(i)] = button;
        layout->addWidget(button, 2 + i, 1);
        connect(button, &QPushButton::clicked, this, [this, i] { chooseLineColor(i); });
    }

    mp_restoreDefaults = new QPushButton(dialogsTr(QT_TRANSLATE_NOOP("FloorPlan", "Restore Default")), this);
    layout->addWidget(mp_restoreDefaults, 5, 0, 1, 2);
    connect(mp_restoreDefaults, &QPushButton::clicked, this, &LegendConfigDialog::restoreDefaults);
    layout->addWidget(mp_buttons, 6, 0, 1, 2);
    setWindowTitle(dialogsTr(QT_TRANSLATE_NOOP("FloorPlan", "Floorplan configuration")));
}

// Keeps the stored name, the button and the shared palette in step. The line must be 0, 1 or 2,
// since it indexes the arrays unchecked.
void LegendConfigDialog::setLineColor(int line, const QColor& color)
{
    m_colorNames[std::size_t(line)] = dialogsColorName(color);
    m_colorButtons[std::size_t(line)]->setStyleSheet(floor_plan_color_button_style(m_colorNames[std::size_t(line)]));
    ColorPalette::instance().setUserColor(
        line, Vec3uc(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue())));
}

void LegendConfigDialog::chooseLineColor(int line)
{
    if (line < 0 || line > 2) return;
    ColorQuestion question;
    question.parent = this;
    question.title = dialogsTr(QT_TRANSLATE_NOOP("FloorPlan", "Area ground color"));
    question.initial = QColor(m_colorNames[std::size_t(line)]);
    const std::optional<QColor> color = dialog_prompt().ask_color(question);
    if (!color || !color->isValid()) return;
    setLineColor(line, *color);
}

// Sets A4, 1 : 100 and the default colours in the dialog. The colours reach the palette at once,
// the plan only through apply, and Cancel still brings the earlier palette back.
void LegendConfigDialog::restoreDefaults()
{
    mp_format->setCurrentIndex(4);
    mp_scale->setValue(100);
    for (int i = 0; i < 3; ++i) setLineColor(i, defaultLineColor(i));
}

// QDialog also calls this for the Escape key, so that way out restores the palette too.
void LegendConfigDialog::reject()
{
    ColorPalette::instance().m_userColors = m_paletteAtStart;
    QDialog::reject();
}

// Takes the colours from m_colorNames, not from the palette. Without a plan nothing is stored, and
// the colours already in the palette stay there.
void LegendConfigDialog::apply()
{
    if (!mp_plan) return;
    mp_plan->m_planSettings.set_paper_format(mp_format->currentData().toString().toStdString(), -1, -1);
    mp_plan->m_sceneToSvg.set_scale(mp_scale->value());
    for (int i = 0; i < 3; ++i) mp_plan->m_planSettings.set_contour_color(i, QColor(m_colorNames[std::size_t(i)]));
}

}  // namespace Xol
