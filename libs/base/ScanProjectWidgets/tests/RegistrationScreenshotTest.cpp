// The registration statistics panel beside an empty window area, with rows in each rating
// colour and one scan selected, saved as registration.png; the cell colours are checked as
// the rating colours at alpha 128 over the half-transparent panel background.

#include "Utils/tests/TestApp.h"
#include "ScanProjectWidgets/RegistrationStatisticsWidget.h"
#include "ScanProjectWidgets/tests/RegistrationPanelHarness.h"

#include <QDir>
#include <QImage>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Xol;

namespace {

bool regShotNear(QColor a, QColor b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// `top` at alpha 128 over the opaque `below`.
QColor regShotBlend(QColor top, QColor below)
{
    auto channel = [](int t, int b) { return (t * 128 + b * (255 - 128) + 127) / 255; };
    return QColor(channel(top.red(), below.red()), channel(top.green(), below.green()),
                  channel(top.blue(), below.blue()));
}

}  // namespace

TEST(RegistrationScreenshot, RowsInEachRatingColourWithOneScanSelected)
{
    ASSERT_NE(Xol::Testing::widget_app(), nullptr);
    auto scans = registrationPanelScans({"Entrance", "Hall", "Stairs", "Office 1", "Office 2", "Roof"});
    RegistrationStatisticsWidget::StatisticsMap m;
    m[0] = registrationPanelRecord(0, 0.004, 0.002, 0.012, 8200, 10000);   // good, good
    m[1] = registrationPanelRecord(1, 0.011, 0.006, 0.031, 5100, 10000);   // good, good
    m[2] = registrationPanelRecord(2, 0.085, 0.031, 0.290, 2500, 10000);   // medium, medium
    m[3] = registrationPanelRecord(3, 0.350, 0.120, 0.910, 1500, 10000);   // medium, medium
    m[4] = registrationPanelRecord(4, 0.720, 0.240, 1.800, 600, 10000);    // bad, bad
    m[5] = registrationPanelRecord(5, 1.400, 0.500, 3.100, 0, 0);          // bad, bad (no points)
    m[1]->pairs[0] = registrationPanelPair(0.009, 0.005, 0.027, 3900);
    m[1]->pairs[2] = registrationPanelPair(0.014, 0.007, 0.031, 1200);
    m[1]->large_errors.resize(2);

    QWidget window;
    window.resize(900, 520);
    auto* panel = new RegistrationStatisticsWidget(&window);
    panel->setScanPtrVec(scans.get());
    panel->setStatistics(std::move(m));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTableWidget* table = panel->findChild<QTableWidget*>("mp_scans_table_widget");
    ASSERT_EQ(table->rowCount(), 6);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 0)).center());
    ASSERT_EQ(panel->currentScan(), 1);
    QTest::qWait(50);

    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = QStringLiteral(XOL_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + "/registration.png"));
    const qreal ratio = image.devicePixelRatio();
    auto pixel = [&](QWidget* w, QPoint p) {
        const QPoint q = w->mapTo(&window, p);
        return QColor(image.pixel(int(q.x() * ratio), int(q.y() * ratio)));
    };

    // Both panels: the fixed colour 3 (#2D2D2D) at alpha 128 over the window.
    const QColor windowColour = window.palette().color(QPalette::Window);
    const QColor background = regShotBlend(QColor(0x2D, 0x2D, 0x2D), windowColour);
    QWidget* list = panel->findChild<QWidget*>("m_scan_list_widget");
    QWidget* detail = panel->findChild<QWidget*>("mp_scan_detail_widget");
    ASSERT_FALSE(detail->isHidden());
    for (QWidget* w : {list, detail})
        EXPECT_TRUE(regShotNear(pixel(w, QPoint(2, w->height() - 3)), background))
            << w->objectName().toStdString() << " " << pixel(w, QPoint(2, w->height() - 3)).name().toStdString() << " vs "
            << background.name().toStdString();
    // Right of the panel the window shows.
    EXPECT_TRUE(regShotNear(pixel(&window, QPoint(panel->width() + 5, 10)), windowColour));

    // Cells: the rating colours at alpha 128 over the panel background.
    const QColor ratings[3] = {QColor(0x97, 0xD1, 0x51), QColor(0xFF, 0xEB, 0x48), QColor(0xF9, 0x36, 0x44)};
    const int expected[6] = {0, 0, 1, 1, 2, 2};
    for (int row = 0; row < 6; ++row)
        for (int column = 1; column < 3; ++column) {
            const QRect cell = table->visualItemRect(table->item(row, column));
            const QColor got = pixel(table->viewport(), cell.topLeft() + QPoint(2, 2));
            const QColor want = regShotBlend(ratings[expected[row]], background);
            EXPECT_TRUE(regShotNear(got, want))
                << row << "," << column << " " << got.name().toStdString() << " vs " << want.name().toStdString();
        }
    // The selected scan's name cell in the highlight colour, the others see the panel.
    const QColor highlight = panel->palette().color(QPalette::Highlight);
    auto nameCell = [&](int row) {
        return pixel(table->viewport(), table->visualItemRect(table->item(row, 0)).topLeft() + QPoint(2, 2));
    };
    EXPECT_TRUE(regShotNear(nameCell(1), highlight)) << nameCell(1).name().toStdString();
    EXPECT_TRUE(regShotNear(nameCell(0), background)) << nameCell(0).name().toStdString();

    // The whole detail text is visible: no horizontal cut.
    QTextEdit* text = panel->findChild<QTextEdit*>("mp_te_scan_statistics");
    EXPECT_GE(text->viewport()->width() + 1, text->document()->size().width());
}
