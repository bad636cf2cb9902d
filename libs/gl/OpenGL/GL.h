#pragma once
// OpenGL start-up: the default surface format, the warm-up of an offscreen context and the
// OpenGL information log.
//
// Start-up order, before any window exists:
//   QSurfaceFormat format; setupDefaultSurfaceFormat(format);
//   QSurfaceFormat::setDefaultFormat(format);
//   warmUpOffscreenContext();

class QSurfaceFormat;

namespace Xol {

// Logs the operating system and the graphics adapters, then fills the format: Qt's current
// default with version 4.3, core profile, OpenGL, double buffering and a 24-bit depth buffer.
// Does not install it.
void setupDefaultSurfaceFormat(QSurfaceFormat& format);

// Creates, makes current, reports and releases one throw-away offscreen context with the
// default format. Not registered. False when no context could be created (a platform without
// OpenGL): the program's viewers cannot draw there.
bool warmUpOffscreenContext();

// Writes the OpenGL information of the calling thread's context to the log and to standard
// output; false when the thread has no function table.
bool logOpenGLInfo();

}  // namespace Xol
