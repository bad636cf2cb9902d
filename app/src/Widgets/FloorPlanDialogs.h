#pragma once
// The two modal dialogs of the floor-plan editor.
//
// AreaStampDialog edits the stamp of one or more areas: the name (one area only), the report
// items the label shows, a custom text height, the ground colour and a custom text. For
// several areas it shows what they share and marks differences as undecided (partially
// checked boxes, empty fields), so that OK changes only what the user touched. apply writes
// an accepted dialog back into the areas.
//
// LegendConfigDialog sets the paper format, the drawing scale and the colours of the three
// section lines. A chosen colour shows in the application palette at once; Cancel puts the
// palette's colours back as they were when the dialog opened. apply writes an accepted dialog
// into the plan.
//
// Colour choices go through the floor-plan prompt (dialog_prompt()). GUI thread only.

#include "Utils/VectorTypes.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextEdit;

namespace Xol {

class FloorAreaProperties;
class FloorPlan;
class LengthSpinBox;
class UserLabelObject;

// "QPushButton {background-color: <color>; border: 1px solid black; border-radius: 5px; }"
QString floor_plan_color_button_style(const QString& color);

class AreaStampDialog : public QDialog
{
    Q_OBJECT
public:
    AreaStampDialog(QWidget* parent, const std::vector<FloorAreaProperties*>& areas, UserLabelObject* userLabels);

    // Writes the accepted dialog's values into its areas (and renames one area's user label).
    void apply();

    std::vector<FloorAreaProperties*> m_areas;
    UserLabelObject* mp_userLabels = nullptr;
    QLineEdit* mp_name = nullptr;
    std::map<std::string, QCheckBox*> m_reportItemBoxes;
    QCheckBox* mp_fontSizeBox = nullptr;
    LengthSpinBox* mp_fontSize = nullptr;
    QPushButton* mp_colorButton = nullptr;
    QTextEdit* mp_customText = nullptr;
    QString m_colorName;
    QString m_startText;
    double m_startFontSize = 0.0;
    Qt::CheckState m_startFontSizeState = Qt::Unchecked;
    QDialogButtonBox* mp_buttons = nullptr;

public slots:
    void chooseColor();
    void updateFontSizeEnabled(int state);
};

class LegendConfigDialog : public QDialog
{
    Q_OBJECT
public:
    LegendConfigDialog(QWidget* parent, FloorPlan* plan);

    // Stores the format, the scale and the three line colours in the plan.
    void apply();

    // The default colours of lines 0, 1 and 2.
    static QColor defaultLineColor(int line);

    FloorPlan* mp_plan = nullptr;
    QDialogButtonBox* mp_buttons = nullptr;
    QComboBox* mp_format = nullptr;
    QSpinBox* mp_scale = nullptr;
    std::array<QPushButton*, 3> m_colorButtons{};
    QPushButton* mp_restoreDefaults = nullptr;
    std::array<QString, 3> m_colorNames;

public slots:
    void chooseLineColor(int line);
    void restoreDefaults();
    // Puts back the palette colours previewed since the dialog opened, then closes it.
    void reject() override;

private:
    void setLineColor(int line, const QColor& color);

    std::map<int32_t, Vec3uc> m_paletteAtStart;
};

}  // namespace Xol
