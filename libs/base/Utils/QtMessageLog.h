#pragma once
// Qt's own messages ("QStandardPaths: XDG_RUNTIME_DIR not set", the platform plugin's lines,
// any code's messages through Qt) go through the logger instead of raw to standard error.

namespace Xol::Logging {

// Installs the handler: debug as verbose level 1, info as INFO, warnings as WARNING, critical
// and fatal as ERROR; a category other than the default one leads the text
// ("qt.qpa.xcb: ..."). The program installs it first, before the application object.
void install_qt_message_handler();

}  // namespace Xol::Logging
