/*
 * Calls made by a tool through the panel interface end up in public members that a test can read,
 * and click sends control back by running the callback stored with a button. The button's name is
 * the key that ties the entries in hud, clicks and checked together.
 */
#pragma once
// A ToolPanel that records into the harness's FakeHud and FakeStatusBar and clicks buttons on
// request.

#include "Interaction/ToolPanel.h"
#include "Interaction/testing/ToolFakes.h"

#include <QObject>
#include <QPointer>

#include <map>

namespace Xol::InteractionTest {

class ToolPanelRecorder : public ToolPanel
{
public:
    void resetHud() override
    {
        // Buttons and their callbacks go together, so no old callback can be clicked after a
        // reset. Hints, info text and hudShown stay as they are.
        hud.buttons.clear();
        clicks.clear();
        checked.clear();
        ++hudResets;
    }
    void addButton(const std::string& name, QObject* receiver, std::function<void()> onClick) override
    {
        // A name added twice keeps its first receiver and callback; only a reset makes room for
        // new ones.
        if (hud.button(name)) return;
        hud.addButton(name);
        clicks[name] = {QPointer<QObject>(receiver), std::move(onClick)};
    }
    void setButtonVisible(const std::string& name, bool visible) override { hud.setVisible(name, visible); }
    void setButtonEnabled(const std::string& name, bool enabled) override { hud.setEnabled(name, enabled); }
    void setButtonChecked(const std::string& name, bool on) override { checked[name] = on; }
    void addInfoBox() override
    {
        if (!hud.button("info_widget")) hud.addButton("info_widget");
        // The box starts hidden, and is hidden again if added twice, until setInfoText brings a
        // non-empty text. It has no entry in clicks, so click refuses it.
        hud.setVisible("info_widget", false);
    }
    void setInfoText(const QString& richText) override
    {
        info = richText;
        hud.setVisible("info_widget", !richText.isEmpty());
    }
    void showHud() override { hudShown = true; }
    void removeHints() override { bar.clearHints(); }
    void addHint(const Hint& h) override
    {
        // The values are passed by position, so their order has to follow FakeStatusBar::Hint.
        bar.addHint({h.text, h.modifier, h.mouseButton, h.keyText, h.placement, h.minimumWidth});
    }

    // Clicks a visible, enabled button; false when it is missing, hidden, disabled or its tool
    // is gone.
    bool click(const std::string& name)
    {
        const FakeHud::Button* b = hud.button(name);
        auto it = clicks.find(name);
        if (!b || !b->visible || !b->enabled || it == clicks.end() || !it->second.receiver) return false;
        it->second.onClick();
        return true;
    }
    bool visible(const std::string& name) const
    {
        const FakeHud::Button* b = hud.button(name);
        return b && b->visible;
    }
    bool enabled(const std::string& name) const
    {
        const FakeHud::Button* b = hud.button(name);
        return b && b->enabled;
    }
    std::vector<QString> hintTexts() const
    {
        std::vector<QString> out;
        for (const FakeStatusBar::Hint& h : bar.hints) out.push_back(h.text);
        return out;
    }
    // Gives the first match or null. The pointer refers into bar.hints, so use it before the hints
    // change.
    const FakeStatusBar::Hint* hintWithKey(const QString& key) const
    {
        for (const FakeStatusBar::Hint& h : bar.hints)
            if (h.keyText == key) return &h;
        return nullptr;
    }

    struct Click
    {
        // Becomes null when the receiver is destroyed, which lets click refuse instead of calling
        // into a dead tool.
        QPointer<QObject> receiver;
        std::function<void()> onClick;
    };
    FakeHud hud;
    FakeStatusBar bar;
    std::map<std::string, Click> clicks;
    std::map<std::string, bool> checked;
    QString info;
    int hudResets = 0;
    bool hudShown = false;
};

}  // namespace Xol::InteractionTest
