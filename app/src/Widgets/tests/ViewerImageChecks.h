#pragma once
// Checks on images of the 3-D viewer: its background colour, the corners that must show it
// and the share of the centre region covered by the scene.

#include "Utils/ColorConversion.h"
#include "Utils/ColorPalette.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPoint>
#include <QString>

#include <array>
#include <cstdlib>

namespace Xol::Testing {

// The viewer's background as it reaches the widget's framebuffer.
inline QColor viewerBackground()
{
    const Vec3f bg = srgb_to_linear(rgb8_to_float(ColorPalette::instance().m_fixedColors[3]));
    return QColor(int(bg[0] * 255.0f + 0.5f), int(bg[1] * 255.0f + 0.5f), int(bg[2] * 255.0f + 0.5f));
}

inline bool isBackground(QColor c, QColor background)
{
    return std::abs(c.red() - background.red()) <= 3 && std::abs(c.green() - background.green()) <= 3 &&
           std::abs(c.blue() - background.blue()) <= 3;
}

// Points two pixels in from the image's corners.
inline std::array<QPoint, 4> cornerPoints(const QImage& image)
{
    const int w = image.width(), h = image.height();
    return {QPoint(2, 2), QPoint(w - 3, 2), QPoint(2, h - 3), QPoint(w - 3, h - 3)};
}

// Samples (every fourth pixel) of the middle fifth of the image that differ from background.
inline int coveredCentreSamples(const QImage& image, QColor background, int& total)
{
    const int w = image.width(), h = image.height();
    int covered = 0;
    total = 0;
    for (int y = h * 2 / 5; y < h * 3 / 5; y += 4)
        for (int x = w * 2 / 5; x < w * 3 / 5; x += 4, ++total)
            if (!isBackground(image.pixelColor(x, y), background)) ++covered;
    return covered;
}

// Saves a screenshot of the viewer as <folder>/<name> and checks that its corners show the
// background and that more than `min_share` of the centre samples show the scene.
inline void expectSceneScreenshot(const QImage& image, const QString& folder, const QString& name,
                                  double min_share)
{
    ASSERT_FALSE(image.isNull());
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + "/" + name));

    const QColor background = viewerBackground();
    for (QPoint p : cornerPoints(image))
        EXPECT_TRUE(isBackground(image.pixelColor(p), background)) << p.x() << "," << p.y();
    int total = 0;
    const int covered = coveredCentreSamples(image, background, total);
    EXPECT_GT(covered, int(total * min_share)) << covered << " of " << total;
}

}  // namespace Xol::Testing
