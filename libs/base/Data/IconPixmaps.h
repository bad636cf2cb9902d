#pragma once
// Icon preparation for the user interface: icons scaled to a fixed width inside a
// transparent margin, and the darkened look of a pressed image button. GUI thread only.

#include <QImage>
#include <QPixmap>
#include <QString>

namespace Xol {

// pixmap_from_image of the image file (a file that cannot be read gives an empty image).
QPixmap pixmap_from_file(const QString& path, int margin_x, int margin_y, int width);

// A pixmap exactly `width` wide: the image with straight (non-premultiplied) colours, scaled
// smoothly to width - 2 margin_x keeping its aspect ratio, centred in a transparent margin of
// margin_x left and right and margin_y top and bottom.
QPixmap pixmap_from_image(const QImage& image, int margin_x, int margin_y, int width);

// A copy with red, green and blue halved in every pixel; alpha is kept.
QPixmap darken_pixmap(const QPixmap& pixmap);

}  // namespace Xol
