#include "QtWidgets/GeoCoordStatisticWidget.h"
#include "ScanProjectWidgets/tests/GeoCoordTestHarness.h"

#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Xol;

namespace {

bool geoShotNear(QColor a, QColor b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string geoShotText(QColor c)
{
    return c.name().toStdString();
}

// The width the text layout gives line `k` of the report.
qreal geoShotLineWidth(QTextDocument* document, int k)
{
    QTextLayout* layout = document->findBlockByNumber(k).layout();
    return layout && layout->lineCount() > 0 ? layout->lineAt(0).naturalTextWidth() : -1.0;
}

}  // namespace

// The list with a manual, a detected, an undetected target and one of a type without a name,
// the report of the detected one open beside it.
TEST(GeoCoordScreenshot, ListWithReportPanel)
{
    std::vector<GeoreferencedTarget> list;
    list.push_back(geoCoordTarget("Manual A", 0, true, 0, 0));
    list.back().location = std::make_shared<VariantEntryMap>();
    list.push_back(geoCoordTarget("Sphere B", 1, false, 3, 2));
    list.back().location = std::make_shared<VariantEntryMap>();
    list.back().location->set_int("numInliers", 2);
    list.back().location->set_double("aveError", 0.0031);
    list.back().location->set_double("maxError", 0.0047);
    const double position[3] = {31158.702, 506373.9, 187.15};
    list.back().location->set_double_vector("position", position, 3);
    list.back().setGeoLocation(Vec3d(31158.7006, 506373.8993, 187.146));
    list.push_back(geoCoordTarget("Sphere C", 1, false, 0, 0));
    list.push_back(geoCoordTarget("Target D", 7, false, 0, 0));

    GeoCoordHarness h(list);
    h.transformation.valid = true;
    h.widget->slotShowStatistics(1);
    GeoCoordStatisticWidget* panel = h.widget->statisticsPanel();
    h.window.resize(std::max(900, panel->geometry().right() + 13), h.window.height());
    QTest::qWait(50);

    const QImage image = h.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = QStringLiteral(XOL_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + "/georef.png"));
    const qreal ratio = image.devicePixelRatio();
    auto pixel = [&](int x, int y) { return QColor(image.pixel(int(x * ratio), int(y * ratio))); };

    // The panel's left edge lies 9 px right of the widget; the gap shows the window.
    const QRect list_ = h.widget->geometry();
    ASSERT_EQ(panel->x(), list_.right() + 1 + 9);
    EXPECT_EQ(panel->y(), list_.y());
    const QColor window = h.window.palette().color(QPalette::Window);
    const int midY = list_.y() + 5;
    for (int x = list_.right() + 2; x < panel->x(); ++x)
        EXPECT_TRUE(geoShotNear(pixel(x, midY), window)) << x << " " << geoShotText(pixel(x, midY));

    // The panel's background: rgba(45,45,45,128) over the window.
    auto blend = [&window](int channel) { return (45 * 128 + channel * (255 - 128) + 127) / 255; };
    const QColor expected(blend(window.red()), blend(window.green()), blend(window.blue()));
    for (const QPoint& p : {QPoint(panel->x() + 1, panel->y() + 2), QPoint(panel->geometry().right() - 1, panel->y() + 2)})
        EXPECT_TRUE(geoShotNear(pixel(p.x(), p.y()), expected))
            << geoShotText(pixel(p.x(), p.y())) << " vs " << geoShotText(expected);

    // The highlighted row's name cell in the palette's Highlight colour, the others not.
    QTableWidget* table = h.table();
    const QColor highlight = panel->palette().color(QPalette::Highlight);
    auto cellPixel = [&](int row) {
        const QRect cell = table->visualItemRect(table->item(row, 0));
        const QPoint p = table->viewport()->mapTo(&h.window, QPoint(cell.right() - 3, cell.center().y()));
        return pixel(p.x(), p.y());
    };
    EXPECT_TRUE(geoShotNear(cellPixel(1), highlight)) << geoShotText(cellPixel(1)) << " vs " << geoShotText(highlight);
    EXPECT_FALSE(geoShotNear(cellPixel(2), highlight));

    // Row labels of the four kinds.
    EXPECT_EQ(h.label(0), "Manual A (M)");
    EXPECT_EQ(h.label(1), "Sphere B(A: 2)");
    EXPECT_EQ(h.label(2), "Sphere C");
    EXPECT_EQ(h.label(3), "Target D");

    // The em-dash lines are as wide as the widest line of text.
    QTextDocument* document = panel->mp_t_statistics->document();
    const QStringList lines = panel->mp_t_statistics->toPlainText().split('\n');
    int longest = 0;
    for (int k = 0; k < lines.size(); ++k)
        if (lines[k].size() > lines[longest].size() && !lines[k].startsWith(QChar(0x2014)))
            longest = k;
    ASSERT_TRUE(lines[0].startsWith(QChar(0x2014)));
    EXPECT_EQ(lines[0].size(), lines[longest].size());
    EXPECT_NEAR(geoShotLineWidth(document, 0), geoShotLineWidth(document, longest), 1.0)
        << lines[longest].toStdString();
    EXPECT_TRUE(lines.contains("Deviation"));
    // The panel is wide enough for the whole text: no horizontal scroll bar.
    EXPECT_GE(panel->mp_t_statistics->viewport()->width(), document->idealWidth());
    EXPECT_FALSE(panel->mp_t_statistics->horizontalScrollBar()->isVisible());
}
