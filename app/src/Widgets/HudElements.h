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

#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>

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

// The HudElement side of a HUD control over its widget class Base: shown and hidden as that
// widget, reset by hiding it, and Derived's hovered() emitted on entering and left() on leaving,
// each before Base handles the event. With SwallowWheel the wheel event is taken once Base has
// handled it, so it never reaches the HUD or the viewer.
template <class Derived, class Base, bool SwallowWheel = false>
class HudElementWidget : public Base, public HudElement
{
public:
    using Base::Base;

    void reset() override { set_visible(false); }
    void set_visible(bool visible) override { this->setVisible(visible); }
    QWidget* widget() override { return this; }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        emit static_cast<Derived*>(this)->hovered();
        Base::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        emit static_cast<Derived*>(this)->left();
        Base::leaveEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        Base::wheelEvent(event);
        if constexpr (SwallowWheel) event->accept();
    }
};

// The signals of every HUD control, for HudElementWidget.
#define XOL_HUD_ELEMENT_SIGNALS                                                                                        \
Q_SIGNALS:                                                                                                             \
    void hovered();                                                                                                    \
    void left();

class HudPushButton : public HudElementWidget<HudPushButton, QPushButton>
{
    Q_OBJECT
    XOL_HUD_ELEMENT_SIGNALS
public:
    // The icons are loaded 56 pixels wide inside an 8-pixel transparent margin; an icon that
    // cannot be loaded leaves the button without icon (a transparent pixmap). The checked-state
    // icon is used only by a checkable button.
    HudPushButton(CustomizableHud* parent, const QString& iconPath, const QString& toolTip, bool checkable,
                  const QString& checkedIconPath = QString());
    ~HudPushButton() override;

    // Unchecks a checkable button, then hides it.
    void reset() override;

    const QPixmap* normalPixmap() const { return mp_pixmap; }
    const QPixmap* checkedPixmap() const { return mp_pixmapChecked; }

private:
    QPixmap* mp_pixmap = nullptr;
    QPixmap* mp_pixmapChecked = nullptr;

public slots:
    void slotToggled(bool checked);
};

// The point-density filter: its icon and a slider 0..100. sliderChanged fires on every value
// change, sliderReleased when the user lets go of the handle. reset keeps the value.
class HudFilterWidget : public HudElementWidget<HudFilterWidget, QWidget>
{
    Q_OBJECT
    XOL_HUD_ELEMENT_SIGNALS
public:
    explicit HudFilterWidget(CustomizableHud* parent);

    QSlider* slider() const { return mp_slider; }
    int value() const;
    void set_value(int value);

signals:
    void sliderChanged();
    void sliderReleased();

public slots:
    void slotSliderChanged();
    void slotSliderReleased();

private:
    QVBoxLayout* mp_layout = nullptr;
    QFrame* mp_frame = nullptr;
    QGridLayout* mp_frameLayout = nullptr;
    QLabel* mp_icon = nullptr;
    QSlider* mp_slider = nullptr;
};

// A rich-text panel on a translucent dark background; reset hides it and clears the text.
class HudTextWidget : public HudElementWidget<HudTextWidget, QLabel>
{
    Q_OBJECT
    XOL_HUD_ELEMENT_SIGNALS
public:
    explicit HudTextWidget(CustomizableHud* parent);
    void reset() override;
};

// The multi-select box titled "Labels", 300 pixels wide.
class HudMultiSelectWidget : public HudElementWidget<HudMultiSelectWidget, MultiSelectBox, true>
{
    Q_OBJECT
    XOL_HUD_ELEMENT_SIGNALS
public:
    explicit HudMultiSelectWidget(CustomizableHud* parent);
};

// The configuration panels over their widget classes, 300 pixels wide.
#define XOL_HUD_PANEL(Class, Base)                                                                                     \
    class Class : public HudElementWidget<Class, Base, true>                                                           \
    {                                                                                                                  \
        Q_OBJECT                                                                                                       \
        XOL_HUD_ELEMENT_SIGNALS                                                                                        \
    public:                                                                                                            \
        explicit Class(QWidget* parent);                                                                               \
    };

XOL_HUD_PANEL(HudModelingElementsConfigWidget, ModelingElementsConfigWidget)
XOL_HUD_PANEL(HudFloorPlanBaseConfigWidget, FloorPlanBaseConfigWidget)
XOL_HUD_PANEL(HudFloorPlanComputeGuidelinesWidget, FloorPlanComputeGuidlinesWidget)

#undef XOL_HUD_PANEL

}  // namespace Xol
