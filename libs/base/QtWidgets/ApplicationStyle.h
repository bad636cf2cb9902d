#pragma once
// The dark look of the application, built from the fixed colours of Utils/ColorPalette.h.

namespace Xol {

// Applies the Fusion style, the dark application palette and the style sheet (whose group
// box margin follows the application font's line height). Needs the QApplication.
void setApplicationStyle();

}  // namespace Xol
