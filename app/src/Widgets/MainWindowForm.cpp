#include "Widgets/MainWindowForm.h"

#include <QAction>
#include <QCoreApplication>

namespace Xol {

void updateProjectionActionText(QAction* action, int mode)
{
    if (!action) return;
    if (mode == 1) {
        action->setText(QCoreApplication::translate("Xol::MainWindow", "Orthographic Projection"));
        action->setToolTip(QCoreApplication::translate("Xol::MainWindow", "Switch to orthographic projection"));
    } else if (mode == 0) {
        action->setText(QCoreApplication::translate("Xol::MainWindow", "Perspective Projection"));
        action->setToolTip(QCoreApplication::translate("Xol::MainWindow", "Switch to perspective projection"));
    }
}

}  // namespace Xol
