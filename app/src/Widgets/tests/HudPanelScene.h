#pragma once
// A window holding a viewer stand-in with the real HUD over it and a status bar below, and
// the tools' panel on that HUD: the scene of the HUD panel tests.
#include "Widgets/HudToolPanel.h"
#include "Widgets/HudWidget.h"
#include "Widgets/StatusBar.h"
#include "Utils/tests/TestApp.h"

#include <QStatusBar>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace Xol::Testing {

struct HudPanelScene
{
    HudPanelScene()
    {
        auto* layout = new QVBoxLayout(&window);
        auto* viewer = new QWidget();
        layout->addWidget(viewer);
        auto* qBar = new QStatusBar();
        layout->addWidget(qBar);
        bar = std::make_unique<StatusBar>(qBar);
        hud = new HudWidget(bar.get(), viewer);
        panel = std::make_unique<HudToolPanel>(hud);
    }

    // Destroyed in reverse: the panel, the status bar, then the window with the HUD.
    QApplication* app = Xol::Testing::widget_app();
    QWidget window;
    std::unique_ptr<StatusBar> bar;
    HudWidget* hud = nullptr;
    std::unique_ptr<HudToolPanel> panel;
};

}  // namespace Xol::Testing
