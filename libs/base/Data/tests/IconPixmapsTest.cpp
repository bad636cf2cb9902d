/*
 * Checks how images become icon pixmaps: an image is scaled to a requested total width, surrounded
 * by a transparent margin and returned with correct colours, and a pixmap can be darkened. The
 * tests build tiny images in memory or in a temporary folder, convert the result back to straight
 * ARGB and read single pixels. They share a fixture that brings up the GUI application first,
 * because QPixmap needs one.
 */
#include "Data/IconPixmaps.h"
#include "Utils/tests/TestApp.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

using namespace Xol;

namespace {

class IconPixmaps : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Testing::gui_app();
    }
};

// True when the margin of mx columns and my rows on each side is fully transparent and each pixel
// inside it is fully opaque. Partly transparent pixels fail in both areas.
bool transparent_frame(const QImage& image, int mx, int my)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool frame = x < mx || x >= image.width() - mx || y < my || y >= image.height() - my;
            if (frame && qAlpha(image.pixel(x, y)) != 0)
                return false;
            if (!frame && qAlpha(image.pixel(x, y)) != 255)
                return false;
        }
    return true;
}

}  // namespace

TEST_F(IconPixmaps, ScalesIntoTransparentMargin)
{
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    // The width 36 includes the margins: 36 - 2 * 2 = 32 columns are left for the image, half of
    // 64. The height follows as 16 rows plus 2 * 3, giving 22.
    const QPixmap pixmap = pixmap_from_image(image, 2, 3, 36);
    ASSERT_EQ(pixmap.width(), 36);
    ASSERT_EQ(pixmap.height(), 22);
    const QImage out = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(transparent_frame(out, 2, 3));
    // The centre of the result, away from any edge blending.
    EXPECT_EQ(QColor(out.pixel(18, 11)), QColor(10, 200, 30));
}

TEST_F(IconPixmaps, ColoursBecomeStraight)
{
    // A premultiplied pixel of alpha 128 and red 64 is red 128 in straight colours.
    QImage premultiplied(1, 1, QImage::Format_ARGB32_Premultiplied);
    premultiplied.setPixel(0, 0, qRgba(64, 0, 0, 128));
    // An already straight pixel keeps its colour.
    QImage straight(1, 1, QImage::Format_ARGB32);
    straight.setPixel(0, 0, qRgba(64, 0, 0, 128));

    const QImage a = pixmap_from_image(premultiplied, 0, 0, 1).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage b = pixmap_from_image(straight, 0, 0, 1).toImage().convertToFormat(QImage::Format_ARGB32);
    // The pixmap keeps premultiplied colours, so reading it back may lose one step.
    EXPECT_NEAR(qRed(a.pixel(0, 0)), 128, 1);
    EXPECT_EQ(qAlpha(a.pixel(0, 0)), 128);
    EXPECT_NEAR(qRed(b.pixel(0, 0)), 64, 1);
    EXPECT_EQ(qAlpha(b.pixel(0, 0)), 128);
}

TEST_F(IconPixmaps, FromFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("icon.png");
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(path));
    const QPixmap pixmap = pixmap_from_file(path, 1, 1, 12);
    // 12 - 2 = 10 columns for an image 20 wide, so its 10 rows become 5 and the margins make 7.
    EXPECT_EQ(pixmap.width(), 12);
    EXPECT_EQ(pixmap.height(), 7);
    // An unreadable file gives an empty image: only the margin remains.
    const QPixmap missing = pixmap_from_file(dir.filePath("missing.png"), 1, 1, 12);
    EXPECT_EQ(missing.width(), 2);
    EXPECT_EQ(missing.height(), 2);
}

TEST_F(IconPixmaps, DarkenHalvesColoursKeepsAlpha)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 255, 255, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 0));
    const QImage out = darken_pixmap(QPixmap::fromImage(image)).toImage().convertToFormat(QImage::Format_ARGB32);
    // Integer halving rounds down: 255 / 2 = 127.
    EXPECT_EQ(out.pixel(0, 0), qRgba(127, 127, 127, 255));
    EXPECT_EQ(qAlpha(out.pixel(1, 0)), 0);
}
