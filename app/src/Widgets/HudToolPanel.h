#pragma once
// The ToolPanel of the running program: tool buttons and the text box from the HudWidget's
// factories, hints in the HUD's status bar.

#include "Interaction/ToolPanel.h"

namespace Xol {

class HudWidget;
class HudElement;

class HudToolPanel : public ToolPanel
{
public:
    // Neither is owned; both must outlive the tools that use this panel.
    explicit HudToolPanel(HudWidget* hud);

    void resetHud() override;
    void addButton(const std::string& name, QObject* receiver, std::function<void()> onClick) override;
    void setButtonVisible(const std::string& name, bool visible) override;
    void setButtonEnabled(const std::string& name, bool enabled) override;
    void setButtonChecked(const std::string& name, bool checked) override;
    void addInfoBox() override;
    void setInfoText(const QString& richText) override;
    void showHud() override;
    // The panels: "elements_config_widget".
    QObject* addPanel(const std::string& name) override;
    void setPanelVisible(const std::string& name, bool visible) override;
    void setPanelTab(const std::string& name, int index) override;
    void removeHints() override;
    void addHint(const Hint& hint) override;

private:
    HudWidget* mp_hud;
};

}  // namespace Xol
