#pragma once
// The about box: product name and version, build time, source revision and the legal notice.

#include <QString>

class QMessageBox;
class QWidget;

namespace Xol {

// "Tessarel v4.2.0" as level-2 heading markup.
QString aboutHeading();
// The build time as "yyyy-MM-dd hh:mm:ss" whatever the locale.
QString aboutBuildTime();
QString aboutInformativeText();

// The box ready to run (not shown): title, heading, 196 px icon, informative text and the
// label adjustments. The caller owns it.
QMessageBox* createAboutBox(QWidget* parent);

}  // namespace Xol
