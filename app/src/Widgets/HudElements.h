#pragma once
// The controls the HUD shows over the viewer: 72 x 72 icon buttons, the point-density filter
// slider, a text panel, the multi-select list of user labels and three configuration panels.
// Each is its Qt widget first and a HudElement second; entering an element emits hovered(),
// leaving it left(), and an element whose parent is a HUD connects both to that HUD. Wheel
// events over the list and the panels stop there; over buttons, the filter and the text they
// travel on to the HUD and the viewer. GUI thread only.

#include "Widgets/CustomizableHud.h"
#include "Widgets/FloorPlanConfigWidgets.h"
#include "Widgets/ModelingElementsConfigWidget.h"
#include "Widgets/MultiSelectBox.h"

#include <QLabel>
#include <QPushButton>

class QEnterEvent;
class QEvent;
class QFrame;
class QGridLayout;
class QPixmap;
class QSlider;
class QVBoxLayout;

namespace Xol {

// The style-sheet colours of the HUD, from the application palette as "r,g,b".
struct HudStyleColors
{
    QString dark;       // fixed colour 2 (#121212)
    QString grey;       // fixed colour 3 (#2D2D2D)
    QString highlight;  // fixed colour 8 (#2A82DA)
    static HudStyleColors fromPalette();
};
// The style sheet of the multi-select list and of the configuration panels.
QString hud_multi_select_style_sheet(const HudStyleColors& colors);
QString hud_panel_style_sheet(const HudStyleColors& colors);

class HudPushButton : public QPushButton, public HudElement
{
    Q_OBJECT
public:
    // The icons are loaded 56 pixels wide inside an 8-pixel transparent margin; an icon that
    // cannot be loaded leaves the button without icon (a transparent pixmap). The checked-state
    // icon is used only by a checkable button.
    HudPushButton(CustomizableHud* parent, const QString& iconPath, const QString& toolTip, bool checkable,
                  const QString& checkedIconPath = QString());
    ~HudPushButton() override;

    // Unchecks a checkable button, then hides it.
    void reset() override;
    void set_visible(bool visible) override { setVisible(visible); }
    QWidget* widget() override { return this; }

    const QPixmap* normalPixmap() const { return mp_pixmap; }
    const QPixmap* checkedPixmap() const { return mp_pixmapChecked; }

signals:
    void hovered();
    void left();

public slots:
    void slotToggled(bool checked);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap* mp_pixmap = nullptr;
    QPixmap* mp_pixmapChecked = nullptr;
};

// The point-density filter: its icon and a slider 0..100. sliderChanged fires on every value
// change, sliderReleased when the user lets go of the handle. reset keeps the value.
class HudFilterWidget : public QWidget, public HudElement
{
    Q_OBJECT
public:
    explicit HudFilterWidget(CustomizableHud* parent);

    int value() const;
    void set_value(int value);
    QSlider* slider() const { return mp_slider; }

    void reset() override { set_visible(false); }
    void set_visible(bool visible) override { setVisible(visible); }
    QWidget* widget() override { return this; }

signals:
    void hovered();
    void left();
    void sliderChanged();
    void sliderReleased();

public slots:
    void slotSliderChanged();
    void slotSliderReleased();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QVBoxLayout* mp_layout = nullptr;
    QFrame* mp_frame = nullptr;
    QGridLayout* mp_frameLayout = nullptr;
    QLabel* mp_icon = nullptr;
    QSlider* mp_slider = nullptr;
};

// A rich-text panel on a translucent dark background; reset hides it and clears the text.
class HudTextWidget : public QLabel, public HudElement
{
    Q_OBJECT
public:
    explicit HudTextWidget(CustomizableHud* parent);

    void reset() override;
    void set_visible(bool visible) override { setVisible(visible); }
    QWidget* widget() override { return this; }

signals:
    void hovered();
    void left();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// The multi-select box titled "Labels", 300 pixels wide.
class HudMultiSelectWidget : public MultiSelectBox, public HudElement
{
    Q_OBJECT
public:
    explicit HudMultiSelectWidget(CustomizableHud* parent);

    void reset() override { set_visible(false); }
    void set_visible(bool visible) override { setVisible(visible); }
    QWidget* widget() override { return this; }

signals:
    void hovered();
    void left();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

class HudModelingElementsConfigWidget : public ModelingElementsConfigWidget, public HudElement
{
    Q_OBJECT
public:
    explicit HudModelingElementsConfigWidget(QWidget* parent);

    void reset() override { set_visible(false); }
    void set_visible(bool visible) override { setVisible(visible); }
    QWidget* widget() override { return this; }

signals:
    void hovered();
    void left();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

class HudFloorPlanBaseConfigWidget : public FloorPlanBaseConfigWidget, public HudElement
{
    Q_OBJECT
public:
    explicit HudFloorPlanBaseConfigWidget(QWidget* parent);

    void reset() override { set_visible(false); }
    void set_visible(bool visible) override { setVisible(visible); }
    QWidget* widget() override { return this; }

signals:
    void hovered();
    void left();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

class HudFloorPlanComputeGuidelinesWidget : public FloorPlanComputeGuidlinesWidget, public HudElement
{
    Q_OBJECT
public:
    explicit HudFloorPlanComputeGuidelinesWidget(QWidget* parent);

    void reset() override { set_visible(false); }
    void set_visible(bool visible) override { setVisible(visible); }
    QWidget* widget() override { return this; }

signals:
    void hovered();
    void left();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace Xol
