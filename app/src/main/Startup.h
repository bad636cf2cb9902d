#pragma once
// Start-up rules of the desktop program that do not need a running window: the window size
// for a screen, the OpenGL version check, the project file name rule, the start-file rule and
// the kinds of project entries the program loads.

#include <QSize>
#include <QString>

#include <optional>

namespace Xol {

// The size for a window that is not maximized on a primary screen of `screen` pixels: 3/4 of
// the screen below 2560 x 1440 (either side), else 1920 x 1080.
QSize startWindowSize(QSize screen);

// True when the driver's OpenGL version is below 3.3 (the warning box is due).
bool openGLVersionTooLow(int major, int minor);

// The text of that warning for a version.
QString openGLVersionWarningText(int major, int minor);

// A project file name: absolute folder + "/" + complete base name + ".tmf", whatever suffix
// (or none) the name had.
QString normalizeProjectFileName(const QString& path);

// The start file the window keeps: the absolute path of an existing file whose suffix is
// exactly "tmf" or "trf" (letter case included); any other suffix is refused without looking
// at the disk; refused gives "".
QString verifiedStartFile(const QString& path);

// The width of the side panel's data tree for a modelling group box of that width:
// 3/5 of it plus 4, in integer arithmetic.
int dataTreeWidth(int modellingGroupWidth);

// "Tessarel - Modeler v4.2.0".
QString applicationTitle();

// Registers every kind of project entry the program creates and loads: point clouds, 2-D
// sketches, floor plans and the data library's own kinds with its model-file exporters. The
// program's entry calls it before the first window, the real-window tests do the same.
// Registering again replaces each creator by the same one.
void registerObjectKinds();

}  // namespace Xol
