/*
 * Builds icon pixmaps in stages: the source becomes straight ARGB, is scaled to the width left
 * between the side margins, and is copied row by row into a transparent frame. pixmap_from_file
 * only loads the image and hands it on. darken_pixmap works separately on a finished pixmap and
 * returns a new one.
 */
#include "Data/IconPixmaps.h"

#include <algorithm>
#include <cmath>

namespace Xol {

QPixmap pixmap_from_file(const QString& path, int margin_x, int margin_y, int width)
{
    return pixmap_from_image(QImage(path), margin_x, margin_y, width);
}

QPixmap pixmap_from_image(const QImage& image, int margin_x, int margin_y, int width)
{
    // Straight colours: a premultiplied source is divided by its alpha (rounded), a straight
    // one keeps its colours (dividing those again would brighten every translucent pixel).
    QImage straight;
    if (image.pixelFormat().premultiplied() == QPixelFormat::Premultiplied) {
        straight = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Relabels the pixels without touching their bits, so the loop below still reads the
        // premultiplied values and can divide them itself.
        straight.reinterpretAsFormat(QImage::Format_ARGB32);
        for (int y = 0; y < straight.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(straight.scanLine(y));
            for (int x = 0; x < straight.width(); ++x) {
                const QRgb c = line[x];
                const int a = qAlpha(c);
                // A fully transparent pixel has no colour to recover, and the division below would
                // be by zero.
                if (a == 0)
                    continue;
                // Stored 17 at alpha 51 gives 17/51 * 255 = 85; the cap at 1.0 keeps a channel
                // larger than its alpha within 255.
                const auto channel = [a](int v) {
                    return static_cast<int>(std::lround(std::min(1.0, (v / 255.0) / (a / 255.0)) * 255.0));
                };
                line[x] = qRgba(channel(qRed(c)), channel(qGreen(c)), channel(qBlue(c)), a);
            }
        }
    } else {
        straight = image.convertToFormat(QImage::Format_ARGB32);
    }

    // Width 32 with margin_x 4 leaves 24, so a 48 x 24 image becomes 24 x 12. Margins that use up
    // the width give 0 and no scaling.
    const int inner = std::max(0, width - 2 * margin_x);
    QImage scaled;
    if (!straight.isNull() && inner > 0)
        scaled = straight.scaledToWidth(inner, Qt::SmoothTransformation);

    // Without a scaled image only the margins count, so the result is a transparent pixmap of 2
    // margin_x by 2 margin_y, or a null one when either is 0.
    const int w = (scaled.isNull() ? 0 : scaled.width()) + 2 * margin_x;
    const int h = (scaled.isNull() ? 0 : scaled.height()) + 2 * margin_y;
    if (w <= 0 || h <= 0)
        return QPixmap();
    QImage framed(w, h, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, and the copy below does not write the margins.
    framed.fill(Qt::transparent);
    if (!scaled.isNull()) {
        for (int y = 0; y < scaled.height(); ++y) {
            const QRgb* src = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
            QRgb* dst = reinterpret_cast<QRgb*>(framed.scanLine(y + margin_y)) + margin_x;
            std::copy(src, src + scaled.width(), dst);
        }
    }
    return QPixmap::fromImage(framed);
}

QPixmap darken_pixmap(const QPixmap& pixmap)
{
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            // The shift rounds down, so 255 becomes 127.
            line[x] = qRgba(qRed(c) >> 1, qGreen(c) >> 1, qBlue(c) >> 1, qAlpha(c));
        }
    }
    return QPixmap::fromImage(image);
}

}  // namespace Xol
