#pragma once
// What the cleanup tool's HUD (HudWidget::setup_cleanup_hud and update_cleanup_hud) reads and
// drives of the tool: its HUD, its selection mode with the map from mode to mode button, the
// plane and polygon flags of modes 2 and 3, the selection and clipboard state of its data, and
// the slots the buttons reach. The cleanup tool implements it next to InteractionBase; the
// interface is header-only, so implementing it links nothing. GUI thread only.
//
// Selection modes with a button: 0 screen lasso, 1 sphere, 2 plane, 3 extruded polygon,
// 5 remove cleanup steps, 6 flat regions; 4 (occlusion polygon) has none.

#include <map>

class QObject;

namespace Xol {

class HudPushButton;
class HudWidget;

class CleanupHudTool
{
public:
    virtual ~CleanupHudTool() = default;

    // The tool as the receiver (and lifetime guard) of the button connections.
    virtual QObject* hud_receiver() = 0;
    virtual HudWidget* hud() const = 0;
    virtual int selection_mode() const = 0;
    // Filled by the HUD set-up, read by the refresh.
    virtual std::map<int, HudPushButton*>& mode_buttons() = 0;
    virtual bool plane_fitted() const = 0;
    virtual bool plane_moved() const = 0;
    virtual bool polygon_closed() const = 0;
    virtual bool first_offset_accepted() const = 0;
    // Some cloud's current selection holds a selection operation.
    virtual bool has_selection() const = 0;
    // The clipboard holds one entry per cloud, there is a cloud, and some entry holds an
    // operation.
    virtual bool clipboard_has_content() const = 0;

    virtual void slotAcceptCleanupDeletion() = 0;
    virtual void slotSelectionClear() = 0;
    virtual void slotSelectionInvert() = 0;
    virtual void slotSelectionDelete() = 0;
    virtual void slotSelectionCopySelection() = 0;
    virtual void slotSelectionPasteSelection() = 0;
    // Emits the tool's signalCleanupSeparate.
    virtual void emitCleanupSeparate() = 0;
    virtual void slotSetSelectionMode(int mode) = 0;
};

}  // namespace Xol
