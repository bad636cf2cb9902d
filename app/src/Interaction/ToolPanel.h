#pragma once
// What an interactive tool shows around the viewer: its HUD buttons (named by the HUD's
// factory names, e.g. "button_reset", created on first use in the order asked for), the
// HUD's text box and the tool hints of the status bar. The application hands the tools an
// implementation over the real HUD and status bar; tests hand in a recording one.

#include <QString>

#include <functional>
#include <string>

class QObject;

namespace Xol {

class ToolPanel
{
public:
    // A status-bar hint: modifier 0 none, 1 Shift, 2 Ctrl, 4 Alt; placement 0 left, 1 right;
    // mouse button 0 none, 1 left, 2 middle, 4 right. The bar keeps one hint per modifier,
    // mouse button and key text: a hint with the same three replaces the one before.
    struct Hint
    {
        QString text;
        int modifier = 0;
        QString keyText;
        int placement = 0;
        int minimumWidth = -1;
        int mouseButton = 0;
    };

    virtual ~ToolPanel() = default;

    // Removes every element from the HUD.
    virtual void resetHud() = 0;
    // Creates the named button on first use; a click calls onClick while receiver lives.
    virtual void addButton(const std::string& name, QObject* receiver, std::function<void()> onClick) = 0;
    virtual void setButtonVisible(const std::string& name, bool visible) = 0;
    virtual void setButtonEnabled(const std::string& name, bool enabled) = 0;
    // Shows a checkable button checked or not without clicking it (panels without a checked
    // look ignore it).
    virtual void setButtonChecked(const std::string& /*name*/, bool /*checked*/) {}
    // Creates the HUD's text box on first use (hidden).
    virtual void addInfoBox() = 0;
    // Rich text into the text box; an empty text hides it.
    virtual void setInfoText(const QString& richText) = 0;
    virtual void showHud() = 0;
    // The HUD's named panels (e.g. "elements_config_widget"), created on first use; null
    // when the HUD has no such panel. Tools connect to the panel's signals by name.
    virtual QObject* addPanel(const std::string& /*name*/) { return nullptr; }
    virtual void setPanelVisible(const std::string& /*name*/, bool /*visible*/) {}
    // Makes a tabbed panel's tab current; the panel announces the tab also when it already was.
    virtual void setPanelTab(const std::string& /*name*/, int /*index*/) {}

    // Removes the tool hints (not the timed messages).
    virtual void removeHints() = 0;
    virtual void addHint(const Hint& hint) = 0;
};

}  // namespace Xol
