// The registration statistics panel driven through real clicks on its rows, header sections
// and buttons: ratings at their boundaries, sort orders, the detail text and its separators,
// selection and fly-to requests, stepping through large errors, the compact view, the update
// button and records the panel must not show.

#include "Utils/tests/TestApp.h"
#include "ScanProjectWidgets/RegistrationStatisticsWidget.h"
#include "ScanProjectWidgets/tests/RegistrationPanelHarness.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Xol;

namespace {

// The character that separator lines in the detail text are built from; the expected texts repeat
// it to the length of the longest line.
const QChar kRegTestDash(0x2014);

// Gives each test a new panel inside a visible host window, with five named scans but no
// statistics yet. Tests call fill() for the standard records or set their own, then act through
// clickRow and clickHeader and read the outcome from the widgets, the signals or the captured
// output.
class RegistrationPanelTest : public ::testing::Test
{
protected:
    // The host must be on screen before a test starts, since clicks are aimed at positions that
    // depend on the finished layout. A fatal failure here makes the test framework skip the test
    // body.
    void SetUp() override
    {
        ASSERT_NE(Xol::Testing::widget_app(), nullptr);
        scans_ = registrationPanelScans({"Alpha", "Bravo", "Charlie", "Delta", "Echo"});
        host_ = std::make_unique<QWidget>();
        host_->resize(1000, 700);
        panel_ = new RegistrationStatisticsWidget(host_.get());
        host_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    }

    QTableWidget* table() const { return panel_->findChild<QTableWidget*>("mp_scans_table_widget"); }
    QTextEdit* text() const { return panel_->findChild<QTextEdit*>("mp_te_scan_statistics"); }
    QWidget* detail() const { return panel_->findChild<QWidget*>("mp_scan_detail_widget"); }
    QWidget* largeErrors() const { return panel_->findChild<QWidget*>("mp_large_errors_widget"); }
    // Reports a missing widget by name without stopping, so the returned pointer may be null.
    template <class T>
    T* child(const char* name) const
    {
        T* w = panel_->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Five scans: Alpha good, Bravo with two pairs, Charlie bad, Delta medium with no points,
    // Echo good with three large errors.
    void fill()
    {
        RegistrationStatisticsWidget::StatisticsMap m;
        // The last two numbers are overlapping points and total points, which give 80 % for Alpha,
        // 60 % for Bravo, 5 % for Charlie, 0 % for Delta and 20 % for Echo. The sort tests rely on
        // these being distinct, as are the average errors.
        m[0] = registrationPanelRecord(0, 0.005, 0.001, 0.01, 800, 1000);
        m[0]->pairs[1] = registrationPanelPair(0.005, 0.001, 0.01, 800);
        m[1] = registrationPanelRecord(1, 0.012, 0.004, 0.05, 600, 1000);
        m[1]->pairs[0] = registrationPanelPair(0.01, 0.003, 0.04, 400);
        // 1500 overlapping points exceed the scan's own 1000, which exercises the cap at 100 % in
        // the detail text.
        m[1]->pairs[2] = registrationPanelPair(0.015, 0.005, 0.05, 1500);
        m[2] = registrationPanelRecord(2, 0.9, 0.2, 2.5, 50, 1000);
        m[3] = registrationPanelRecord(3, 0.3, 0.1, 0.7, 0, 0);
        m[4] = registrationPanelRecord(4, 0.001, 0.0005, 0.002, 200, 1000);
        for (int k = 0; k < 3; ++k) {
            RegistrationLargeError e;
            // The errors are 0.1, 0.2 and 0.3 at x = 0, 1 and 2, so the x of a fly-to target tells
            // which entry was reached.
            e.error = 0.1 * (k + 1);
            e.position[0] = float(k);
            e.position[1] = 2.5f;
            e.position[2] = -1.0f;
            m[4]->large_errors.push_back(e);
        }
        panel_->setScanPtrVec(scans_.get());
        // The map holds its records by unique_ptr, so it can only be moved in; the panel owns them
        // from here on.
        panel_->setStatistics(std::move(m));
    }

    // Finds a row by the scan index kept in the name cell under Qt::UserRole + 1. Row numbers
    // change with each sort and can't identify a scan. Gives -1 when the scan has no row.
    int rowOf(int scan) const
    {
        for (int row = 0; row < table()->rowCount(); ++row)
            if (table()->item(row, 0)->data(Qt::UserRole + 1).toInt() == scan)
                return row;
        return -1;
    }
    // The scan indices from top to bottom, which is what the sort checks compare.
    std::vector<int> order() const
    {
        std::vector<int> ids;
        for (int row = 0; row < table()->rowCount(); ++row)
            ids.push_back(table()->item(row, 0)->data(Qt::UserRole + 1).toInt());
        return ids;
    }
    // Clicks the middle of a cell as a user would. Clicking the scan that is already selected
    // deselects it, so calling this twice for one scan is a toggle. If the row is missing, the
    // assertion leaves only this helper and the calling test goes on.
    void clickRow(int scan, int column = 0)
    {
        const int row = rowOf(scan);
        ASSERT_GE(row, 0) << scan;
        // The cell's rectangle is measured in the viewport, so a row scrolled out of sight would
        // put the click outside it.
        table()->scrollToItem(table()->item(row, column));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {},
                          table()->visualItemRect(table()->item(row, column)).center());
    }
    // Aims at the middle of the section, away from its edges, where a press could start resizing
    // the column instead of sorting.
    void clickHeader(int column)
    {
        QHeaderView* h = table()->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    }
    // Needs a scan that has a row: for a missing one rowOf gives -1, item() returns null and the
    // call crashes.
    QString cellText(int scan, int column) const { return table()->item(rowOf(scan), column)->text(); }
    QColor cellColor(int scan, int column) const { return table()->item(rowOf(scan), column)->background().color(); }

    // Order matters on teardown. Members are destroyed in reverse, so the host goes first and
    // deletes the panel as its child, and only then the scan list, to which the panel was given a
    // bare pointer. Don't move this below host_.
    std::unique_ptr<ScanPtrVec> scans_;
    std::unique_ptr<QWidget> host_;
    RegistrationStatisticsWidget* panel_ = nullptr;
};

}  // namespace

TEST_F(RegistrationPanelTest, ConstructionBuildsTheFormEmptyAndExpanded)
{
    const QString panel = "rgba(45,45,45,128)";
    EXPECT_EQ(panel_->styleSheet(),
              "QWidget#mp_energy_decay_widget{ background: transparent } QWidget#mp_background_widget{ background: "
              "transparent } QWidget#mp_scans_table_widget{ background: transparent } "
              "QWidget#mp_te_scan_statistics{ background: transparent } QWidget#mp_scan_detail_widget{ "
              "background-color: " + panel + ";}QWidget#m_scan_list_widget{ background-color: " + panel + ";}");
    // A temporary without a parent, unlike panel_, which is embedded in the host.
    EXPECT_DOUBLE_EQ(RegistrationStatisticsWidget().windowOpacity(), 0.8);  // as a window of its own
    EXPECT_EQ(panel_->currentScan(), -1);
    EXPECT_FALSE(panel_->isCompact());

    QTableWidget* t = table();
    ASSERT_EQ(t->columnCount(), 3);
    EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "  Scan  ");
    EXPECT_EQ(t->horizontalHeaderItem(1)->text(), "  Error (Deviation)  ");
    EXPECT_EQ(t->horizontalHeaderItem(2)->text(), "  Overlap  ");
    EXPECT_FALSE(t->showGrid());
    EXPECT_FALSE(t->verticalHeader()->isVisible());
    // The table's own selection is off; the panel marks the selected scan by the background of its
    // name cell, which later tests read.
    EXPECT_EQ(t->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(t->rowCount(), 0);

    auto* chartView = child<QChartView>("mp_energy_decay_widget");
    ASSERT_NE(chartView->chart(), nullptr);
    EXPECT_EQ(chartView->chart()->title(), "Error decay");
    EXPECT_TRUE(chartView->chart()->series().isEmpty());
    EXPECT_FALSE(chartView->chart()->legend()->isVisible());
    // The host is visible here, but isHidden still asks the precise question: was this widget
    // itself hidden, whatever its parents do?
    EXPECT_TRUE(chartView->isHidden());
    EXPECT_EQ(chartView->height(), 150);
    EXPECT_TRUE(child<QPushButton>("mp_b_create_report")->isHidden());
    EXPECT_TRUE(detail()->isHidden());
    EXPECT_TRUE(largeErrors()->isHidden());

    auto* compact = child<QToolButton>("mp_b_toggle_compact");
    EXPECT_EQ(compact->arrowType(), Qt::LeftArrow);
    EXPECT_EQ(compact->toolTip(), "Collapse View");
    EXPECT_EQ(child<QToolButton>("mp_b_fly_to_previous_error")->toolTip(), "Fly to previous large error");
    EXPECT_EQ(child<QToolButton>("mp_b_fly_to_next_error")->toolTip(), "Fly to next large error");
    EXPECT_EQ(text()->font().family(), "Monospace");
    EXPECT_EQ(text()->font().styleHint(), QFont::TypeWriter);
    EXPECT_TRUE(text()->isReadOnly());

    // Statistics without a scan list: still no rows, clicks have nothing to hit.
    RegistrationStatisticsWidget::StatisticsMap m;
    m[0] = registrationPanelRecord(0, 0.01, 0.0, 0.0, 1, 2);
    panel_->setStatistics(std::move(m));
    EXPECT_EQ(t->rowCount(), 0);
}

TEST_F(RegistrationPanelTest, RatingsFollowTheBoundaries)
{
    // One record at the edge of a rating, with the expected ratings as indices into the colours
    // below: 0 good, 1 medium, 2 bad.
    struct Case
    {
        double error;
        std::uint64_t overlap, points;
        int errorRating, overlapRating;
        const char* overlapText;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0.0199, 301, 1000, 0, 0, "30 %"},  // 30.1 % is above 30
        {0.02, 300, 1000, 1, 1, "30 %"},    // exactly 0.02 and exactly 30 %: medium
        {0.5999, 101, 1000, 1, 1, "10 %"},  // 10.1 % is above 10
        {0.6, 100, 1000, 2, 2, "10 %"},     // exactly 0.6 and exactly 10 %: bad
        {nan, 0, 0, 2, 2, "0 %"},           // no points: 0 %, never NaN
    };
    RegistrationStatisticsWidget::StatisticsMap m;
    // Case k becomes the record of scan k, so the loop below can use one index for both.
    for (int k = 0; k < 5; ++k)
        m[std::uint64_t(k)] = registrationPanelRecord(std::uint64_t(k), cases[k].error, 0.001, 1.0, cases[k].overlap,
                                                      cases[k].points);
    panel_->setScanPtrVec(scans_.get());
    panel_->setStatistics(std::move(m));
    ASSERT_EQ(table()->rowCount(), 5);
    // Half-transparent, because the item backgrounds carry the alpha themselves. QColor compares
    // it too, so an opaque green would fail.
    const QColor colours[3] = {QColor(0x97, 0xD1, 0x51, 128), QColor(0xFF, 0xEB, 0x48, 128), QColor(0xF9, 0x36, 0x44, 128)};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        // For the last case this requires an average error of NaN to be rated bad, not to slip
        // through as good.
        EXPECT_EQ(cellColor(k, 1), colours[cases[k].errorRating]);
        EXPECT_EQ(cellColor(k, 2), colours[cases[k].overlapRating]);
        EXPECT_EQ(cellText(k, 2), cases[k].overlapText);
        EXPECT_EQ(table()->item(rowOf(k), 0)->flags(), Qt::ItemIsEnabled);
    }
    EXPECT_EQ(cellText(0, 0), "Alpha");
    EXPECT_EQ(table()->item(rowOf(0), 0)->data(Qt::UserRole).toString(), "Alpha");
    // Average error first, deviation in brackets, both without padding zeros.
    EXPECT_EQ(cellText(1, 1), "0.02 m (0.001 m)");
}

TEST_F(RegistrationPanelTest, HeaderClicksSortByScanErrorAndOverlap)
{
    fill();
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3, 4}));
    // The panel prints a line for each sort. All three clicks fall within one capture, so the text
    // also proves that each click sorted exactly once.
    testing::internal::CaptureStdout();
    clickHeader(1);
    // The averages run 0.9, 0.3, 0.012, 0.005, 0.001, putting the worst scan on top.
    EXPECT_EQ(order(), (std::vector<int>{2, 3, 1, 0, 4}));  // descending average error
    clickHeader(2);
    EXPECT_EQ(order(), (std::vector<int>{3, 2, 4, 1, 0}));  // ascending overlap: 0, 5, 20, 60, 80 %
    clickHeader(0);
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SortBy: 1\nSortBy: 2\nSortBy: 0\n");

    // A resort keeps the selection and its highlight.
    clickRow(2);
    clickHeader(1);
    EXPECT_EQ(panel_->currentScan(), 2);
    // Charlie moved from row 2 to row 0, so the highlight has to follow the scan and not stay with
    // the row number.
    EXPECT_EQ(table()->item(rowOf(2), 0)->background().color(), panel_->palette().color(QPalette::Highlight));
    // Alpha 0 marks the name cell of a scan that isn't selected. Bravo now stands in row 2, where
    // Charlie was highlighted before.
    EXPECT_EQ(table()->item(rowOf(1), 0)->background().color().alpha(), 0);
}

TEST_F(RegistrationPanelTest, DetailTextListsPairsWithSeparatorsToTheLongestLine)
{
    fill();
    clickRow(1);
    const QStringList lines = text()->toPlainText().split('\n');
    // Percentages refer to Bravo's own 1000 points, so 400 gives 40 %. The longest line has 40
    // characters, so full separators have 40 dashes and those indented by four have 36, ending at
    // the same column. The pair section closes with a newline, which split turns into the empty
    // last entry.
    const QStringList expected = {
        QString(40, kRegTestDash),
        "Bravo",
        QString(40, kRegTestDash),
        "    Average error      : 0.012 m",
        "    Standard deviation : 0.004 m",
        "    Maximum error      : 0.05 m",
        "    Overlap to 2 clouds: 600 (60 %)",
        "    " + QString(36, kRegTestDash),
        "    To Alpha",
        "        Overlap           : 400 (40 %)",
        "        Average error     : 0.01 m",
        "        Standard deviation: 0.003 m",
        "        Maximum error     : 0.04 m",
        "    " + QString(36, kRegTestDash),
        "    To Charlie",
        "        Overlap           : 1500 (100 %)",  // the longest line (40), capped at 100 %
        "        Average error     : 0.015 m",
        "        Standard deviation: 0.005 m",
        "        Maximum error     : 0.05 m",
        "",
    };
    EXPECT_EQ(lines, expected) << text()->toPlainText().toStdString();

    // One overlapping scan: no per-pair section, the overlap line comes last.
    clickRow(0);
    // The separators shrink to 35, the length of the overlap line, which is now the longest. There
    // is no empty last entry, as the text ends without a newline.
    EXPECT_EQ(text()->toPlainText().split('\n'),
              (QStringList{QString(35, kRegTestDash), "Alpha", QString(35, kRegTestDash),
                           "    Average error      : 0.005 m", "    Standard deviation : 0.001 m",
                           "    Maximum error      : 0.01 m", "    Overlap to 1 clouds: 800 (80 %)"}));

    // Overlap 0 of 0 points: 0 % in the table, 100 % in the text.
    clickRow(3);
    EXPECT_EQ(cellText(3, 2), "0 %");
    EXPECT_TRUE(text()->toPlainText().endsWith("    Overlap to 0 clouds: 0 (100 %)"));

    // The text fits its panel: no column of it is cut off.
    QTest::qWait(20);
    // Allows one pixel of rounding. The short wait before it lets pending layout work finish, as
    // the widths are only meaningful after that.
    EXPECT_GE(text()->viewport()->width() + 1, text()->document()->size().width());
    const QMargins background = panel_->findChild<QHBoxLayout*>("mp_background_layout")->contentsMargins();
    // The detail panel's right edge, in the panel's coordinates, must end exactly at the layout
    // margin, so the panel is neither wider nor narrower than its content.
    EXPECT_EQ(detail()->mapTo(panel_, QPoint(detail()->width(), 0)).x(), panel_->width() - background.right());
}

TEST_F(RegistrationPanelTest, ClicksSelectFlyToTheScanAndDeselect)
{
    fill();
    // The spies are attached after fill(), so they count only what the clicks cause.
    QSignalSpy selected(panel_, &RegistrationStatisticsWidget::signalScanSelected);
    QSignalSpy fly(panel_, &RegistrationStatisticsWidget::signalFylToRequested);
    testing::internal::CaptureStdout();
    clickRow(2, 1);  // any cell of the row selects
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 2);
    ASSERT_EQ(fly.count(), 1);
    EXPECT_EQ(fly.at(0).at(0).value<Vec3d>(), registrationPanelOrigin(2));
    // The second argument is 10 when flying to a scan; large errors use 0.5 instead.
    EXPECT_DOUBLE_EQ(fly.at(0).at(1).toDouble(), 10.0);
    EXPECT_EQ(panel_->currentScan(), 2);
    EXPECT_FALSE(detail()->isHidden());
    EXPECT_FALSE(largeErrors()->isHidden());
    EXPECT_EQ(table()->item(rowOf(2), 0)->background().color(), panel_->palette().color(QPalette::Highlight));
    // The click makes a cell current in the table, and the panel has to clear that again; which
    // scan is selected is known through currentScan alone.
    EXPECT_EQ(table()->currentItem(), nullptr);

    clickRow(4);
    EXPECT_EQ(table()->item(rowOf(2), 0)->background().color().alpha(), 0);
    clickRow(4);
    // Each line names the scan that was active before the click: none, then 2, then 4. The last
    // one matches the clicked scan, which is what turns that click into a deselection.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Active scan != -1\nActive scan != 2\nActive scan == 4\n");
    // One signal for each click, with 2, 4 and finally -1 for no scan.
    ASSERT_EQ(selected.count(), 3);
    EXPECT_EQ(selected.at(2).at(0).toInt(), -1);
    EXPECT_EQ(fly.count(), 2);  // deselecting flies nowhere
    EXPECT_EQ(panel_->currentScan(), -1);
    EXPECT_TRUE(detail()->isHidden());
    EXPECT_TRUE(largeErrors()->isHidden());
    EXPECT_EQ(table()->item(rowOf(4), 0)->background().color().alpha(), 0);
}

TEST_F(RegistrationPanelTest, LargeErrorsAreSteppedFromTheFirstOneAndWrap)
{
    fill();
    clickRow(4);
    auto* next = child<QToolButton>("mp_b_fly_to_next_error");
    auto* previous = child<QToolButton>("mp_b_fly_to_previous_error");
    QSignalSpy fly(panel_, &RegistrationStatisticsWidget::signalFylToRequested);
    // Started after the row click, so the line printed by the selection stays out of the compared
    // text.
    testing::internal::CaptureStdout();
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(previous, Qt::LeftButton);
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "4: 0 2.5 -1 error: 0.1 inc: 1 cursor: 0\n"
              "4: 1 2.5 -1 error: 0.2 inc: 1 cursor: 1\n"
              "4: 0 2.5 -1 error: 0.1 inc: -1 cursor: 0\n"
              "4: 2 2.5 -1 error: 0.3 inc: -1 cursor: 2\n");
    // Selecting puts the cursor on the last of the three entries, so the first "next" wraps from 2
    // to 0 and the second reaches 1. "Previous" goes back to 0 and then wraps to 2.
    const double xs[] = {0, 1, 0, 2};
    ASSERT_EQ(fly.count(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(fly.at(k).at(0).value<Vec3d>(), Vec3d(xs[k], 2.5, -1.0)) << k;
        EXPECT_DOUBLE_EQ(fly.at(k).at(1).toDouble(), 0.5);
    }
    // Selecting again starts over at the last error, so "next" shows error 0 again.
    clickRow(0);
    clickRow(4);
    // Selecting the two scans also requested flights to them; these are dropped so that only the
    // button's request is counted.
    fly.clear();
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_EQ(fly.count(), 1);
    EXPECT_EQ(fly.at(0).at(0).value<Vec3d>(), Vec3d(0.0, 2.5, -1.0));

    // A scan without large errors: the buttons do nothing.
    clickRow(2);
    // Clears the flight to Charlie itself, which the row click has just requested.
    fly.clear();
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(fly.count(), 0);
}

TEST_F(RegistrationPanelTest, CompactToggleHidesDetailsAndColumns)
{
    fill();
    clickRow(1);
    // Taken while the details are open, to compare with both the compact width and the width after
    // expanding again.
    const int expandedWidth = panel_->width();
    auto* compact = child<QToolButton>("mp_b_toggle_compact");
    auto* label = child<QLabel>("mp_label_large_errors");
    // Created after the row was clicked, so the one signal counted below comes from the toggle.
    // Listeners must accept being told of a scan that was selected already.
    QSignalSpy selected(panel_, &RegistrationStatisticsWidget::signalScanSelected);

    QTest::mouseClick(compact, Qt::LeftButton);
    EXPECT_TRUE(panel_->isCompact());
    EXPECT_EQ(compact->arrowType(), Qt::RightArrow);
    EXPECT_EQ(compact->toolTip(), "Expand View");
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(detail()->isHidden());
    EXPECT_FALSE(largeErrors()->isHidden());  // the arrows stay
    EXPECT_TRUE(table()->isColumnHidden(1));
    EXPECT_TRUE(table()->isColumnHidden(2));
    EXPECT_FALSE(table()->isColumnHidden(0));
    EXPECT_EQ(panel_->currentScan(), 1);
    EXPECT_LT(panel_->width(), expandedWidth);
    ASSERT_EQ(selected.count(), 1);  // the refill reselects the scan
    EXPECT_EQ(selected.at(0).at(0).toInt(), 1);

    QTest::mouseClick(compact, Qt::LeftButton);
    EXPECT_FALSE(panel_->isCompact());
    EXPECT_EQ(compact->arrowType(), Qt::LeftArrow);
    EXPECT_EQ(compact->toolTip(), "Collapse View");
    EXPECT_FALSE(label->isHidden());
    EXPECT_FALSE(detail()->isHidden());
    EXPECT_FALSE(table()->isColumnHidden(1));
    // Expanding must restore the exact width, so repeated toggling doesn't make the panel creep
    // wider or narrower.
    EXPECT_EQ(panel_->width(), expandedWidth);
    EXPECT_EQ(panel_->height(), host_->height());

    // Expanded without a selection: the detail panel stays hidden.
    clickRow(1);
    // Bravo was still selected, so the click before this removed the selection. Two toggles then
    // lead back to the expanded view, where only the missing selection can keep the details
    // hidden.
    QTest::mouseClick(compact, Qt::LeftButton);
    QTest::mouseClick(compact, Qt::LeftButton);
    EXPECT_TRUE(detail()->isHidden());
}

TEST_F(RegistrationPanelTest, UpdateButtonDeselectsAndAsksForStatistics)
{
    fill();
    clickRow(4);
    // Attached after the row click, so the single signal expected is the -1 of the deselection.
    QSignalSpy selected(panel_, &RegistrationStatisticsWidget::signalScanSelected);
    QSignalSpy update(panel_, &RegistrationStatisticsWidget::signalUpdateStatisticsClicked);
    QTest::mouseClick(child<QPushButton>("mp_b_update"), Qt::LeftButton);
    EXPECT_EQ(update.count(), 1);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), -1);
    EXPECT_EQ(panel_->currentScan(), -1);
    EXPECT_TRUE(detail()->isHidden());
    EXPECT_TRUE(child<QChartView>("mp_energy_decay_widget")->isHidden());
    EXPECT_EQ(table()->rowCount(), 5);  // the rows stay until new statistics come
}

TEST_F(RegistrationPanelTest, RecordsWithoutScanOrScansWithoutRecordsChangeNothing)
{
    fill();
    clickRow(1);
    // Kept to compare later: the text must survive statistics that no longer contain this scan.
    const QString shown = text()->toPlainText();
    QSignalSpy selected(panel_, &RegistrationStatisticsWidget::signalScanSelected);
    QSignalSpy fly(panel_, &RegistrationStatisticsWidget::signalFylToRequested);

    // New statistics without the selected scan, one for an index outside the list and an
    // empty record: two rows, the selection and its text stay, no signal.
    RegistrationStatisticsWidget::StatisticsMap m;
    m[0] = registrationPanelRecord(0, 0.005, 0.001, 0.01, 800, 1000);
    m[2] = registrationPanelRecord(2, 0.9, 0.2, 2.5, 50, 1000);
    // The list has five scans, so index 99 would read past its end if the panel looked up its name
    // without a check.
    m[99] = registrationPanelRecord(99, 0.001, 0.001, 0.001, 1, 1);
    m[3] = nullptr;
    panel_->setStatistics(std::move(m));
    EXPECT_EQ(order(), (std::vector<int>{0, 2}));
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(panel_->currentScan(), 1);
    EXPECT_EQ(text()->toPlainText(), shown);
    // Scan 1 is selected without having a row, so code that looks up the selected row has to cope
    // with finding none.
    EXPECT_EQ(rowOf(1), -1);

    // Without a scan list the table empties and the selection ends.
    panel_->setScanPtrVec(nullptr);
    EXPECT_EQ(table()->rowCount(), 0);
    // Counted since before the new statistics, so this one signal belongs to the removal of the
    // scan list.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), -1);
    EXPECT_EQ(fly.count(), 0);
}

TEST_F(RegistrationPanelTest, LeavingGivesTheFocusToTheParent)
{
    fill();
    host_->setFocusPolicy(Qt::StrongFocus);
    host_->activateWindow();
    // Keyboard focus can only be held in the active window, so activation has to be complete
    // before the text field asks for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    text()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text()->hasFocus(); }));
    // The event is sent straight to the panel, so the result doesn't depend on where the real
    // mouse pointer is.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel_, &leave);
    EXPECT_TRUE(QTest::qWaitFor([&] { return host_->hasFocus(); }));
}
