#include "Widgets/HudElements.h"

#include "Data/IconPixmaps.h"
#include "Utils/ColorPalette.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace Xol {

namespace {

QString hud_rgb_text(const Vec3uc& c) { return QString::asprintf("%d,%d,%d", int(c[0]), int(c[1]), int(c[2])); }

// hovered() to the HUD's slotButtonHover(), left() to its slotFocusParent(); nothing when the
// parent is no HUD.
template <class Element>
void hud_connect_element(Element* element, QObject* parent)
{
    auto* hud = qobject_cast<CustomizableHud*>(parent);
    if (!hud) return;
    QObject::connect(element, &Element::hovered, hud, &CustomizableHud::slotButtonHover);
    QObject::connect(element, &Element::left, hud, &CustomizableHud::slotFocusParent);
}

QPixmap* hud_icon(const QString& path) { return new QPixmap(pixmap_from_file(path, 8, 8, 72)); }

}  // namespace

HudStyleColors HudStyleColors::fromPalette()
{
    const auto& fixed = ColorPalette::instance().m_fixedColors;
    return {hud_rgb_text(fixed[2]), hud_rgb_text(fixed[3]), hud_rgb_text(fixed[8])};
}

QString hud_multi_select_style_sheet(const HudStyleColors& colors)
{
    const QString& g = colors.grey;
    return "QWidget#mCentralWidget{ background-color: rgba(" + g + ",128);}QLabel#mTitle { background-color: rgba(" +
           g + ",0);}" + "QLabel#mHeader { background-color: rgba(" + g + ",0);}" +
           "QListWidget#mListWidget { background-color: rgba(" + g + ",0); color: white;}" +
           "QLineEdit#mSearchBar { background-color: rgba(" + g + ",0); border-color: white; color: white;}" +
           "QPushButton#mExpandButton { background-color: rgba(" + g + ",0);border-width: 0px;}" +
           "QLineEdit#mNewBar { background-color: rgba(" + g + ",0); border-color: white; color: white;}";
}

QString hud_panel_style_sheet(const HudStyleColors& colors)
{
    return "QWidget#mCentralWidget{ background-color: rgba(" + colors.grey + ",128);}" +
           "QTabWidget::pane { background-color: rgba(" + colors.grey + ",0); border: 0px; }" +
           "QTabWidget::tab-bar { background-color: rgba(" + colors.grey + ",0);}" +
           "QTabBar::tab { background-color: rgba(" + colors.dark + ",0);}" +
           "QTabBar::tab:selected { background-color: rgba(" + colors.highlight + ",255);}";
}

// --- HudPushButton ----------------------------------------------------------------------------

HudPushButton::HudPushButton(CustomizableHud* parent, const QString& iconPath, const QString& toolTip, bool checkable,
                             const QString& checkedIconPath)
    : HudElementWidget(parent)
{
    mp_pixmap = hud_icon(iconPath);
    setIcon(QIcon(*mp_pixmap));
    setIconSize(QSize(72, 72));
    setContentsMargins(0, 0, 0, 0);
    setMinimumSize(72, 72);
    setMaximumSize(72, 72);
    setCheckable(checkable);
    setToolTip(toolTip);
    if (!checkedIconPath.isEmpty() && checkable) {
        mp_pixmapChecked = hud_icon(checkedIconPath);
        connect(this, &QPushButton::toggled, this, &HudPushButton::slotToggled);
    }
    hud_connect_element(this, parent);
}

HudPushButton::~HudPushButton()
{
    delete mp_pixmapChecked;
    delete mp_pixmap;
}

void HudPushButton::reset()
{
    if (isCheckable()) setChecked(false);
    set_visible(false);
}

void HudPushButton::slotToggled(bool checked)
{
    if (!mp_pixmap || !mp_pixmapChecked) return;
    setIcon(QIcon(checked ? *mp_pixmapChecked : *mp_pixmap));
}

// --- HudFilterWidget --------------------------------------------------------------------------

HudFilterWidget::HudFilterWidget(CustomizableHud* parent) : HudElementWidget(parent)
{
    mp_layout = new QVBoxLayout(this);
    mp_layout->setContentsMargins(0, 0, 0, 0);
    mp_frame = new QFrame(this);
    mp_frame->setObjectName("mp_frame");
    mp_layout->addWidget(mp_frame);
    const QPixmap icon = pixmap_from_file(":IconPointFilter", 8, 8, 72);
    mp_frameLayout = new QGridLayout(mp_frame);
    mp_frameLayout->setContentsMargins(0, 0, 0, 0);
    mp_frameLayout->setSpacing(0);
    mp_icon = new QLabel(mp_frame);
    mp_icon->setPixmap(icon);
    mp_icon->setContentsMargins(0, 0, 0, 0);
    mp_icon->setLineWidth(1);
    mp_frameLayout->addWidget(mp_icon, 0, 0);
    mp_slider = new QSlider(Qt::Horizontal, mp_frame);
    mp_slider->setRange(0, 100);
    mp_slider->setValue(0);
    mp_frameLayout->addWidget(mp_slider, 0, 1);
    connect(mp_slider, &QSlider::valueChanged, this, &HudFilterWidget::slotSliderChanged);
    connect(mp_slider, &QSlider::sliderReleased, this, &HudFilterWidget::slotSliderReleased);
    hud_connect_element(this, parent);
    setMinimumWidth(300);
    setMaximumWidth(300);
}

int HudFilterWidget::value() const { return mp_slider->value(); }

void HudFilterWidget::set_value(int value) { mp_slider->setValue(value); }

void HudFilterWidget::slotSliderChanged() { emit sliderChanged(); }

void HudFilterWidget::slotSliderReleased() { emit sliderReleased(); }

// --- HudTextWidget ----------------------------------------------------------------------------

HudTextWidget::HudTextWidget(CustomizableHud* parent) : HudElementWidget(parent)
{
    setStyleSheet("background-color: rgba(" + HudStyleColors::fromPalette().grey + ",128)");
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextFormat(Qt::RichText);
    setContentsMargins(12, 12, 12, 12);
    QFont font;
    font.setFamily("Monospace");
    font.setItalic(false);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    hud_connect_element(this, parent);
}

void HudTextWidget::reset()
{
    set_visible(false);
    setText(QString());
}

// --- HudMultiSelectWidget ---------------------------------------------------------------------

HudMultiSelectWidget::HudMultiSelectWidget(CustomizableHud* parent) : HudElementWidget(parent)
{
    set_title(QCoreApplication::translate("HudMultiSelectWidget", "Labels"));
    setStyleSheet(hud_multi_select_style_sheet(HudStyleColors::fromPalette()));
    setMinimumWidth(300);
    setMaximumWidth(300);
    hud_connect_element(this, parent);
}

// --- Configuration panels ---------------------------------------------------------------------

namespace {

// Keeps a panel 300 pixels wide, or as wide as its content needs to show every text whole
// (the longer texts of some languages).
class HudPanelWidthFollower : public QObject
{
public:
    explicit HudPanelWidthFollower(QWidget* panel) : QObject(panel) { fit(panel); }

    static void fit(QWidget* panel)
    {
        const int need = panel->layout() ? panel->layout()->minimumSize().width() : 0;
        const int width = std::max(300, need);
        if (panel->minimumWidth() == width && panel->maximumWidth() == width) return;
        panel->setMinimumWidth(width);
        panel->setMaximumWidth(width);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show ||
            event->type() == QEvent::LanguageChange)
            if (auto* panel = qobject_cast<QWidget*>(watched)) fit(panel);
        return false;
    }
};

template <class Panel>
void hud_setup_panel(Panel* panel, QObject* parent)
{
    panel->setStyleSheet(hud_panel_style_sheet(HudStyleColors::fromPalette()));
    panel->installEventFilter(new HudPanelWidthFollower(panel));
    hud_connect_element(panel, parent);
}

}  // namespace

HudModelingElementsConfigWidget::HudModelingElementsConfigWidget(QWidget* parent) : HudElementWidget(parent)
{
    hud_setup_panel(this, parent);
}

HudFloorPlanBaseConfigWidget::HudFloorPlanBaseConfigWidget(QWidget* parent) : HudElementWidget(parent)
{
    hud_setup_panel(this, parent);
}

HudFloorPlanComputeGuidelinesWidget::HudFloorPlanComputeGuidelinesWidget(QWidget* parent)
    : HudElementWidget(parent)
{
    hud_setup_panel(this, parent);
}

}  // namespace Xol
