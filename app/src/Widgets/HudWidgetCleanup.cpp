// The cleanup tool's HUD: its buttons, their wiring to the tool and the mode hints.
#include "Widgets/HudWidget.h"

#include "Interaction/InteractionBase.h"
#include "Widgets/StatusBar.h"

#include <QCoreApplication>

#include <vector>

namespace Xol {

namespace {

enum : int { kHintNoModifier = 0, kHintShift = 1, kHintCtrl = 2, kHintAlt = 4 };
enum : int { kHintNoButton = 0, kHintLeftMouse = 1, kHintMouseWheel = 8 };

struct CleanupHint
{
    int modifier;
    int mouse;
    const char* text;
};

const CleanupHint kLassoHints[] = {
    {kHintNoModifier, kHintLeftMouse, QT_TRANSLATE_NOOP("Cleanup", "Define a selection lasso. Double-Click to close")},
    {kHintShift, kHintLeftMouse, QT_TRANSLATE_NOOP("Cleanup", "Hold to unselect")}};
const CleanupHint kSphereHints[] = {
    {kHintNoModifier, kHintLeftMouse, QT_TRANSLATE_NOOP("Cleanup", "Select points within the sphere")},
    {kHintAlt, kHintMouseWheel, QT_TRANSLATE_NOOP("Cleanup", "Change radius of sphere")},
    {kHintShift, kHintLeftMouse, QT_TRANSLATE_NOOP("Cleanup", "Hold to unselect")}};
const CleanupHint kPlaneFittedHints[] = {{kHintCtrl, kHintNoButton, QT_TRANSLATE_NOOP("Cleanup", "Move plane back and forth")}};
const CleanupHint kPlaneMovedHints[] = {
    {kHintCtrl, kHintLeftMouse, QT_TRANSLATE_NOOP("Cleanup", "Select points behind plane (Enter)")},
    {kHintShift, kHintLeftMouse, QT_TRANSLATE_NOOP("Cleanup", "Hold to unselect")}};
const CleanupHint kPlaneNoneHints[] = {
    {kHintNoModifier, kHintLeftMouse, QT_TRANSLATE_NOOP("Cleanup", "Pick some points to define a plane")},
    {kHintAlt, kHintMouseWheel, QT_TRANSLATE_NOOP("Cleanup", "Change radius of sphere")}};
const CleanupHint kExtrudeHints[] = {
    {kHintCtrl, kHintNoButton, QT_TRANSLATE_NOOP("Cleanup", "Extrude the base polygon")},
    {kHintCtrl, kHintLeftMouse, QT_TRANSLATE_NOOP("Cleanup", "Accept selection (Enter)")},
    {kHintShift, kHintLeftMouse, QT_TRANSLATE_NOOP("Cleanup", "Hold to unselect")}};
const CleanupHint kOffsetHints[] = {
    {kHintCtrl, kHintNoButton, QT_TRANSLATE_NOOP("Cleanup", "Move base polygon back and forth")},
    {kHintCtrl, kHintLeftMouse, QT_TRANSLATE_NOOP("Cleanup", "Accept first offset (Enter)")}};
const CleanupHint kPolygonOpenHints[] = {
    {kHintNoModifier, kHintLeftMouse, QT_TRANSLATE_NOOP("Cleanup", "Pick some points to define a polygon. Double-Click to close")}};
const CleanupHint kRemoveStepsHints[] = {
    {kHintNoModifier, kHintLeftMouse,
     QT_TRANSLATE_NOOP("Cleanup", "Select red parts to identify cleanup operations to remove. Remove operations by "
                                  "hitting the accept button")},
    {kHintAlt, kHintMouseWheel, QT_TRANSLATE_NOOP("Cleanup", "Change radius of sphere")},
    {kHintShift, kHintLeftMouse, QT_TRANSLATE_NOOP("Cleanup", "Hold to unselect")}};
const CleanupHint kFlatRegionHints[] = {
    {kHintNoModifier, kHintLeftMouse, QT_TRANSLATE_NOOP("Cleanup", "Pick flat regions to select points")},
    {kHintShift, kHintLeftMouse, QT_TRANSLATE_NOOP("Cleanup", "Hold to unselect")}};

template <std::size_t N>
std::vector<CleanupHint> cleanup_hint_list(const CleanupHint (&table)[N])
{
    return std::vector<CleanupHint>(table, table + N);
}

// The hints of the tool's current mode, in the order they are added.
std::vector<CleanupHint> cleanup_hints(const CleanupHudTool& tool)
{
    switch (tool.selection_mode()) {
    case 0: return cleanup_hint_list(kLassoHints);
    case 1: return cleanup_hint_list(kSphereHints);
    case 2:
        if (tool.plane_fitted() && !tool.plane_moved()) return cleanup_hint_list(kPlaneFittedHints);
        if (tool.plane_moved()) return cleanup_hint_list(kPlaneMovedHints);
        return cleanup_hint_list(kPlaneNoneHints);
    case 3:
        if (!tool.polygon_closed()) return cleanup_hint_list(kPolygonOpenHints);
        return tool.first_offset_accepted() ? cleanup_hint_list(kExtrudeHints) : cleanup_hint_list(kOffsetHints);
    case 5: return cleanup_hint_list(kRemoveStepsHints);
    case 6: return cleanup_hint_list(kFlatRegionHints);
    default: return {};
    }
}

}  // namespace

void HudWidget::setup_cleanup_hud(InteractionBase* tool)
{
    if (auto* cleanup = dynamic_cast<CleanupHudTool*>(tool)) setup_cleanup_hud(cleanup);
}

void HudWidget::update_cleanup_hud(InteractionBase* tool)
{
    if (auto* cleanup = dynamic_cast<CleanupHudTool*>(tool)) update_cleanup_hud(cleanup);
}

void HudWidget::setup_cleanup_hud(CleanupHudTool* cleanup)
{
    HudWidget* hud = cleanup ? cleanup->hud() : nullptr;
    if (!hud) return;
    if (StatusBar* bar = hud->statusBar()) bar->remove_infos(false);
    hud->show_over_parent();
    QObject* receiver = cleanup->hud_receiver();
    QObject::connect(hud->button_accept(), &QPushButton::clicked, receiver, [cleanup] { cleanup->slotAcceptCleanupDeletion(); });
    QObject::connect(hud->button_cleanup_clear(), &QPushButton::clicked, receiver, [cleanup] { cleanup->slotSelectionClear(); });
    QObject::connect(hud->button_cleanup_invert(), &QPushButton::clicked, receiver, [cleanup] { cleanup->slotSelectionInvert(); });
    QObject::connect(hud->button_cleanup_delete(), &QPushButton::clicked, receiver, [cleanup] { cleanup->slotSelectionDelete(); });
    QObject::connect(hud->button_cleanup_copy(), &QPushButton::clicked, receiver,
                     [cleanup] { cleanup->slotSelectionCopySelection(); });
    QObject::connect(hud->button_cleanup_paste(), &QPushButton::clicked, receiver,
                     [cleanup] { cleanup->slotSelectionPasteSelection(); });
    QObject::connect(hud->button_cleanup_separate(), &QPushButton::clicked, receiver, [cleanup] { cleanup->emitCleanupSeparate(); });
    hud->button_cleanup_ops_delete();

    std::map<int, HudPushButton*>& modes = cleanup->mode_buttons();
    modes.clear();
    modes[0] = hud->button_cleanup_lasso();
    modes[1] = hud->button_cleanup_sphere();
    modes[2] = hud->button_cleanup_plane();
    modes[3] = hud->button_cleanup_extruded_polygon();
    modes[5] = hud->button_cleanup_ops_delete();
    modes[6] = hud->button_cleanup_label();
}

void HudWidget::update_cleanup_hud(CleanupHudTool* cleanup)
{
    HudWidget* hud = cleanup ? cleanup->hud() : nullptr;
    if (!hud) return;
    QObject* receiver = cleanup->hud_receiver();
    std::map<int, HudPushButton*>& modes = cleanup->mode_buttons();
    // Disconnected first, so that setting the check states does not feed back into the tool
    // and every button keeps exactly one connection.
    for (const auto& [mode, button] : modes) QObject::disconnect(button, &QPushButton::toggled, receiver, nullptr);
    const int current = cleanup->selection_mode();
    for (const auto& [mode, button] : modes) {
        button->setChecked(mode == current);
        QObject::connect(button, &QPushButton::toggled, receiver, [cleanup, m = mode] { cleanup->slotSetSelectionMode(m); });
    }

    HudPushButton* edits[] = {hud->button_cleanup_clear(), hud->button_cleanup_invert(), hud->button_cleanup_delete(),
                              hud->button_cleanup_copy(), hud->button_cleanup_separate()};
    if (current == 5) {
        hud->button_accept()->set_visible(true);
        for (HudPushButton* button : edits) button->set_visible(false);
        hud->button_cleanup_paste()->set_visible(false);
    } else {
        hud->button_accept()->set_visible(false);
        const bool selection = cleanup->has_selection();
        for (HudPushButton* button : edits) button->set_visible(selection);
        hud->button_cleanup_paste()->set_visible(cleanup->clipboard_has_content());
    }
    for (const auto& [mode, button] : modes) button->set_visible(true);

    StatusBar* bar = hud->statusBar();
    if (!bar) return;
    bar->remove_infos(false);
    for (const CleanupHint& hint : cleanup_hints(*cleanup))
        bar->add_info(StatusBar::Info(QCoreApplication::translate("Cleanup", hint.text), hint.modifier, hint.mouse,
                                      QString(), 0, -1),
                      -1);
}

}  // namespace Xol
