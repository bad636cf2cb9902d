/*
 * Drives the targets list with simulated mouse clicks and direct slot calls, then compares the
 * table, the target vector and the emitted signals. The harness owns the targets and hands the
 * widget a pointer to them, so an edit or reset made in a dialog can be read back from h.targets.
 * Spies are built after the harness and therefore count only what a test itself triggers. Dialogs
 * run modally inside the click that opens them, so geoCoordAnswerNextDialog must be armed before
 * that click; afterwards it would be too late, because the click returns only once the dialog has
 * closed.
 */
#include "QtWidgets/GeoCoordStatisticWidget.h"
#include "ScanProjectWidgets/GeoTargetInputDialog.h"
#include "ScanProjectWidgets/tests/GeoCoordTestHarness.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace Xol;

namespace {

// Spies on every signal of the widget.
struct GeoCoordSpies
{
    // Each spy records from its construction on and keeps accumulating, so later expectations in a
    // test state running totals, not the count since the previous step.
    QSignalSpy flyTo, changed, exportStats, add, import, detect, emphasize;
    explicit GeoCoordSpies(GeoCoordWidget* w)
        : flyTo(w, &GeoCoordWidget::signalFlyToClicked), changed(w, &GeoCoordWidget::signalTargetChanged),
          exportStats(w, &GeoCoordWidget::signalExportStatisticsClicked), add(w, &GeoCoordWidget::signalAddClicked),
          import(w, &GeoCoordWidget::signalImportClicked), detect(w, &GeoCoordWidget::signalDetectClicked),
          emphasize(w, &GeoCoordWidget::signalEmpasizeClicked)
    {
    }
    // Compared with 0 this shows that the widget stayed silent; compared with an expected sum it
    // shows that no signal other than the ones checked singly was emitted.
    int total() const
    {
        return int(flyTo.count() + changed.count() + exportStats.count() + add.count() + import.count() +
                   detect.count() + emphasize.count());
    }
};

// Row 0 is a type 1 target with two detections, one of them used (label "A(A: 1)"); row 1 has a
// manual correspondence and no detections; row 2 is type 0 with neither. The tests rely on this
// order when they address rows by number.
std::vector<GeoreferencedTarget> geoCoordThree()
{
    return {geoCoordTarget("A", 1, false, 2, 1), geoCoordTarget("B", 1, true, 0, 0), geoCoordTarget("C", 0, false, 0, 0)};
}

}  // namespace

TEST(GeoCoordWidget, FormAndTableSettings)
{
    GeoCoordHarness h(geoCoordThree());
    GeoCoordWidget* w = h.widget;
    EXPECT_EQ(w->objectName(), "GeoCoordWidgetUI");
    // The harness only moves the widget and puts no layout on the window, so this is the size the
    // widget gives itself.
    EXPECT_EQ(w->size(), QSize(337, 422));
    EXPECT_EQ(w->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(w->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    // The opacity applies to the widget as a window of its own.
    GeoCoordWidget alone(nullptr);
    EXPECT_DOUBLE_EQ(alone.windowOpacity(), 0.8);
    EXPECT_FALSE(w->autoFillBackground());
    EXPECT_EQ(w->layout()->contentsMargins(), QMargins(1, 1, 1, 1));
    ASSERT_NE(w->findChild<QWidget*>("mCentralWidget"), nullptr);

    struct Button
    {
        const char* name;
        const char* text;
        int row, column;
    };
    auto* grid = w->findChild<QGridLayout*>("gridLayout");
    ASSERT_NE(grid, nullptr);
    for (const Button& b : {Button{"mp_b_add", "Add", 0, 0}, Button{"mp_b_import", "Import", 0, 1},
                            Button{"mp_b_detect", "Detect", 1, 0}, Button{"mp_b_emphasize", "Emphasize", 1, 1}}) {
        QPushButton* button = h.formButton(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.text);
        // getItemPosition leaves these values untouched for an invalid index. A button that is
        // missing from the grid thus keeps row and column -1 and fails the comparison below.
        int row = -1, column = -1, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(button), &row, &column, &rs, &cs);
        EXPECT_EQ(row, b.row) << b.name;
        EXPECT_EQ(column, b.column) << b.name;
    }
    // The text is compared as a whole, markup included, so a change to the import format has to be
    // repeated here. In the SphereB example the two empty fields after z leave weight and type at
    // their defaults, and 0.1 is the size.
    EXPECT_EQ(h.formButton("mp_b_import")->toolTip(),
              "<code><p style='white-space:pre'>Import files with georeferenced targets.<br>Targets can be 'Manual' or "
              "'Sphere'.<br>Each line must be formatted according to:<br><br>[name];[E];[N];[z];[OPT: weight "
              "(def=1)];[OPT: type (def=Sphere)];[OPT: size (def=0.145)]<br><br>Example with a standard sphere "
              "(0.145m), a sphere with diameter=0.1m and a manual position with weight 0.5:<br>"
              "SphereA;31158.7006;506373.8993;187.146<br>SphereB;31160.5117;506371.1209;187.169;;;0.1<br>"
              "ManualC;31171.0633;506377.2745;187.098;0.5;Manual</p></code>");

    QTableWidget* table = h.table();
    EXPECT_FALSE(table->showGrid());
    EXPECT_TRUE(table->horizontalHeader()->isHidden());
    EXPECT_TRUE(table->verticalHeader()->isHidden());
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
    // Row and column counts are asserted, not just expected, because the loops below dereference
    // the items and cell widgets at these positions.
    ASSERT_EQ(table->rowCount(), 3);
    ASSERT_EQ(table->columnCount(), 4);
    // The name column takes whatever width the three button columns leave over.
    EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column)
        EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(column), QHeaderView::ResizeToContents);
    for (int row = 0; row < 3; ++row) {
        QTableWidgetItem* item = table->item(row, 0);
        // The row number stored in the item ties it to its target, so it has to equal the index in
        // the target vector.
        EXPECT_EQ(item->data(Qt::UserRole).toInt(), row);
        EXPECT_FALSE(item->flags() & Qt::ItemIsSelectable);
        // Without the editable flag a double click opens no inline editor in the cell. The item
        // must stay enabled all the same, since the view reports no double click for a disabled
        // one.
        EXPECT_FALSE(item->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(item->flags() & Qt::ItemIsEnabled);
        for (int column = 1; column < 4; ++column) {
            QPushButton* button = h.cellButton(row, column);
            ASSERT_NE(button, nullptr);
            // Column 1 holds the trash button, column 2 the show button and column 3 the pick
            // button, which is the only one that keeps a pressed state.
            EXPECT_EQ(button->isCheckable(), column == 3);
            auto* layout = qobject_cast<QHBoxLayout*>(table->cellWidget(row, column)->layout());
            ASSERT_NE(layout, nullptr);
            EXPECT_EQ(layout->contentsMargins(), QMargins(6, 2, 6, 2));
            EXPECT_EQ(layout->alignment(), Qt::AlignCenter);
        }
    }

    // The panel lies in the same parent and starts hidden.
    EXPECT_EQ(w->statisticsPanel()->parentWidget(), &h.window);
    EXPECT_TRUE(w->statisticsPanel()->isHidden());
}

TEST(GeoCoordWidget, RowLabels)
{
    struct Case
    {
        bool manual;
        int detections, used;
        const char* label;
    };
    // A manual correspondence wins over detections, so {true, 3, 2} gives "T7 (M)". Otherwise the
    // number counts the used detections, not all of them: 3 detected with 2 used gives "(A: 2)",
    // and 2 detected with none used still gives "(A: 0)". Only a target without detections shows
    // its bare name. "(M)" follows a space, "(A: n)" does not.
    const Case cases[] = {{true, 3, 2, "T7 (M)"},  {false, 3, 2, "T7(A: 2)"}, {false, 2, 0, "T7(A: 0)"},
                          {false, 0, 0, "T7"},     {true, 0, 0, "T7 (M)"}};
    std::vector<GeoreferencedTarget> list;
    for (const Case& c : cases)
        list.push_back(geoCoordTarget("T7", 1, c.manual, c.detections, c.used));
    GeoCoordHarness h(list);
    for (int row = 0; row < int(std::size(cases)); ++row)
        EXPECT_EQ(h.label(row), cases[row].label) << row;
}

TEST(GeoCoordWidget, WithoutTargetsNothingHappens)
{
    // With false the harness sets neither targets nor transformation but still calls fillTable(),
    // which has to cope with that and leave the table empty.
    GeoCoordHarness h(geoCoordThree(), false);
    GeoCoordSpies spies(h.widget);
    EXPECT_EQ(h.table()->rowCount(), 0);
    QTableWidgetItem foreign("X");
    // Row 0 would be a valid index into the harness's three targets, so only the absence of a
    // target list can keep the slots from acting.
    foreign.setData(Qt::UserRole, 0);
    h.widget->slotItemDoubleClicked(&foreign);
    h.widget->slotTrashClicked(&foreign);
    h.widget->slotShowStatistics(0);
    // Runs the event loop briefly so that anything the slots may have queued shows up before the
    // checks.
    QTest::qWait(30);
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
    EXPECT_TRUE(h.widget->statisticsPanel()->isHidden());
    EXPECT_EQ(spies.total(), 0);
    EXPECT_EQ(h.targets.targets.size(), 3u);
}

TEST(GeoCoordWidget, RowsOutsideTheTableChangeNothing)
{
    GeoCoordHarness h(geoCoordThree());
    GeoCoordSpies spies(h.widget);
    // 3 is the first index past the three targets, 100 lies far beyond them and -1 lies below the
    // range.
    for (int row : {3, -1, 100}) {
        QTableWidgetItem foreign("X");
        foreign.setData(Qt::UserRole, row);
        h.widget->slotItemDoubleClicked(&foreign);
        h.widget->slotTrashClicked(&foreign);
        // slotShowStatistics gets 99 in place of -1, so this loop makes no statement about passing
        // it -1.
        h.widget->slotShowStatistics(row == -1 ? 99 : row);
    }
    // Both slots also have to accept a null item without opening a dialog.
    h.widget->slotTrashClicked(nullptr);
    h.widget->slotItemDoubleClicked(nullptr);
    QTest::qWait(30);
    EXPECT_EQ(spies.total(), 0);
    EXPECT_EQ(h.table()->rowCount(), 3);
    EXPECT_TRUE(h.widget->statisticsPanel()->isHidden());
}

TEST(GeoCoordWidget, DoubleClickEditsThroughTheDialog)
{
    GeoCoordHarness h(geoCoordThree());
    GeoCoordSpies spies(h.widget);

    // Cancel: nothing changes.
    auto answered = geoCoordAnswerNextDialog([](QDialog* dialog) {
        // The name is changed before cancelling, so the checks below show that the typed text is
        // discarded and not merely that nothing was entered.
        dialog->findChild<QLineEdit*>("mp_l_name")->setText("Renamed");
        geoCoordPress(dialog, QDialogButtonBox::Cancel);
    });
    h.doubleClickRow(2);
    EXPECT_TRUE(*answered);
    EXPECT_EQ(h.targets.targets[2].name(), "C");
    EXPECT_EQ(h.label(2), "C");

    // OK: the dialog's values reach the target and the table; the report is hidden first.
    h.widget->slotShowStatistics(0);
    // The report has to be open at this point, otherwise the later check that editing hides it
    // would pass without proving anything.
    EXPECT_FALSE(h.widget->statisticsPanel()->isHidden());
    bool shownType = false;
    answered = geoCoordAnswerNextDialog([&shownType](QDialog* dialog) {
        EXPECT_NE(qobject_cast<GeoTargetInputDialog*>(dialog), nullptr);
        EXPECT_EQ(dialog->findChild<QLineEdit*>("mp_l_name")->text(), "C");
        // Target C has type 0, which the combo box shows as index 0. Selecting index 1 below comes
        // back as type 1, so index and type number coincide for these two.
        shownType = dialog->findChild<QComboBox*>("mp_cb_type")->currentIndex() == 0;
        dialog->findChild<QLineEdit*>("mp_l_name")->setText("Renamed");
        dialog->findChild<QLineEdit*>("mp_l_x")->setText("31158.7006");
        dialog->findChild<QComboBox*>("mp_cb_type")->setCurrentIndex(1);
        geoCoordPress(dialog, QDialogButtonBox::Ok);
    });
    h.doubleClickRow(2);
    EXPECT_TRUE(*answered);
    EXPECT_TRUE(shownType);
    EXPECT_TRUE(h.widget->statisticsPanel()->isHidden());
    EXPECT_EQ(h.targets.targets[2].name(), "Renamed");
    EXPECT_EQ(h.targets.targets[2].type, 1);
    // Only x was typed; y and z come back as 0. The exact comparison works because the typed text
    // and the literal denote the same double.
    EXPECT_EQ(h.targets.targets[2].geoLocation(), Vec3d(31158.7006, 0, 0));
    EXPECT_EQ(h.label(2), "Renamed");
    // The target is edited in place; accepting the dialog must not append a second entry.
    EXPECT_EQ(h.targets.targets.size(), 3u);
    // Editing emits nothing.
    EXPECT_EQ(spies.total(), 0);
}

TEST(GeoCoordWidget, TrashRemovesOrResets)
{
    GeoCoordHarness h(geoCoordThree());
    GeoCoordSpies spies(h.widget);

    // The question, with Reset checked; Cancel changes nothing.
    QString text, title;
    bool resetChecked = false;
    auto answered = geoCoordAnswerNextDialog([&](QDialog* dialog) {
        text = dialog->findChild<QLabel*>()->text();
        title = dialog->windowTitle();
        // An unnamed findChild returns the first radio button it finds, so its text is checked
        // along with its state to be sure that it is Reset.
        auto* reset = dialog->findChild<QRadioButton*>();
        resetChecked = reset && reset->text() == "Reset" && reset->isChecked();
        geoCoordPress(dialog, QDialogButtonBox::Cancel);
    });
    QTest::mouseClick(h.cellButton(0, 1), Qt::LeftButton);
    EXPECT_TRUE(*answered);
    EXPECT_EQ(text, "Do you want to remove or reset target 'A'?");
    EXPECT_EQ(title, "Remove or reset target");
    EXPECT_TRUE(resetChecked);
    EXPECT_EQ(spies.changed.count(), 0);
    EXPECT_EQ(h.targets.targets[0].detections.size(), 2u);
    EXPECT_EQ(h.label(0), "A(A: 1)");

    // OK with Reset: the row stays and loses its ending.
    answered = geoCoordAnswerNextDialog([](QDialog* dialog) { geoCoordPress(dialog, QDialogButtonBox::Ok); });
    // Row 0 had a detected correspondence: resetting it empties the detections and turns "A(A: 1)"
    // into "A". Row 1 then covers the manual case, where the manual correspondence is dropped
    // instead.
    QTest::mouseClick(h.cellButton(0, 1), Qt::LeftButton);
    EXPECT_TRUE(*answered);
    EXPECT_EQ(spies.changed.count(), 1);
    EXPECT_TRUE(h.targets.targets[0].detections.empty());
    EXPECT_EQ(h.label(0), "A");
    answered = geoCoordAnswerNextDialog([](QDialog* dialog) { geoCoordPress(dialog, QDialogButtonBox::Ok); });
    QTest::mouseClick(h.cellButton(1, 1), Qt::LeftButton);
    EXPECT_EQ(h.label(1), "B");
    EXPECT_FALSE(h.targets.targets[1].manualCorrespondence);
    EXPECT_EQ(spies.changed.count(), 2);

    // OK with Remove on row 1: the former row 2 moves up and carries row data 1.
    answered = geoCoordAnswerNextDialog([](QDialog* dialog) {
        QRadioButton* remove = nullptr;
        for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
            if (radio->text() == "Remove")
                remove = radio;
        ASSERT_NE(remove, nullptr);
        EXPECT_EQ(remove->toolTip(), "Deletes the target from the list.");
        // The default click position is the centre of the widget, which can miss the button's
        // clickable area when the layout stretches it wider than its text.
        QTest::mouseClick(remove, Qt::LeftButton, {}, QPoint(6, remove->height() / 2));  // on the indicator
        geoCoordPress(dialog, QDialogButtonBox::Ok);
    });
    QTest::mouseClick(h.cellButton(1, 1), Qt::LeftButton);
    EXPECT_TRUE(*answered);
    EXPECT_EQ(spies.changed.count(), 3);
    ASSERT_EQ(h.targets.targets.size(), 2u);
    EXPECT_EQ(h.targets.targets[1].name(), "C");
    ASSERT_EQ(h.table()->rowCount(), 2);
    EXPECT_EQ(h.label(1), "C");
    // C carried row data 2 before the removal. If that value were kept, it would point past the
    // end of the two remaining targets.
    EXPECT_EQ(h.table()->item(1, 0)->data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(spies.total(), 3);
}

TEST(GeoCoordWidget, DeleteDialogLayout)
{
    // No harness is used here, so the application object has to be created explicitly before the
    // first widget.
    Xol::Testing::widget_app();
    GeoCoordTargetDeleteDialog dialog(nullptr, "T1");
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    ASSERT_NE(grid, nullptr);
    // Returns row, column, row span and column span; a widget that is not in the grid gives row
    // and column -1.
    auto positionOf = [grid](QWidget* w) {
        int row = -1, column = -1, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(w), &row, &column, &rs, &cs);
        return std::array<int, 4>{row, column, rs, cs};
    };
    EXPECT_EQ(positionOf(dialog.findChild<QLabel*>()), (std::array<int, 4>{0, 0, 1, 1}));
    EXPECT_EQ(positionOf(dialog.mp_rb_reset), (std::array<int, 4>{2, 0, 1, 1}));
    EXPECT_EQ(positionOf(dialog.mp_rb_remove), (std::array<int, 4>{3, 0, 1, 1}));
    auto* box = dialog.findChild<QDialogButtonBox*>();
    // The button box spans both columns, while the label and the radio buttons occupy one cell
    // each. None of the widgets checked here starts in row 1 or 4.
    EXPECT_EQ(positionOf(box), (std::array<int, 4>{5, 0, 1, 2}));
    EXPECT_EQ(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), "Cancel");
    EXPECT_EQ(dialog.mp_rb_reset->toolTip(),
              "Removes the detected or manual picked correspondence. Target will not be used.");
    // With Reset preselected, pressing OK straight away keeps the target in the list.
    EXPECT_TRUE(dialog.mp_rb_reset->isChecked());
    EXPECT_FALSE(dialog.mp_rb_remove->isChecked());
}

TEST(GeoCoordWidget, PickButtonsAreExclusive)
{
    std::vector<GeoreferencedTarget> list = geoCoordThree();
    list.push_back(geoCoordTarget("D", 1, false, 0, 0));
    GeoCoordHarness h(list);
    GeoCoordSpies spies(h.widget);
    // Fetches the buttons from the table on each call, so no pointer to a cell widget is held
    // between clicks.
    auto checked = [&h] {
        std::vector<bool> states;
        for (int row = 0; row < 4; ++row)
            states.push_back(h.cellButton(row, 3)->isChecked());
        return states;
    };
    QTest::mouseClick(h.cellButton(0, 3), Qt::LeftButton);
    EXPECT_EQ(checked(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(h.widget->checkedPickRow(), 0);
    // The pick buttons sit in separate cell widgets, and Qt's auto-exclusive behaviour only covers
    // buttons with the same parent. Releasing row 0 when row 3 is armed therefore takes work by
    // the list itself.
    QTest::mouseClick(h.cellButton(3, 3), Qt::LeftButton);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(h.widget->checkedPickRow(), 3);
    // Unchecking the armed button leaves none armed.
    QTest::mouseClick(h.cellButton(3, 3), Qt::LeftButton);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(h.widget->checkedPickRow(), -1);

    // A refill unchecks every button; the targets never change.
    QTest::mouseClick(h.cellButton(1, 3), Qt::LeftButton);
    // Because a refill drops the armed row, code that refills the table while a pick is pending
    // cannot count on checkedPickRow() afterwards.
    h.widget->fillTable();
    EXPECT_EQ(h.widget->checkedPickRow(), -1);
    EXPECT_EQ(spies.total(), 0);
    EXPECT_EQ(h.targets.targets.size(), 4u);
}

TEST(GeoCoordWidget, ShowButtonOpensTheReportBesideTheWidget)
{
    GeoCoordHarness h(geoCoordThree());
    GeoCoordSpies spies(h.widget);
    GeoCoordStatisticWidget* panel = h.widget->statisticsPanel();

    QTest::mouseClick(h.cellButton(2, 2), Qt::LeftButton);
    ASSERT_EQ(spies.flyTo.count(), 1);
    // The signal's first argument is the row number of the clicked button.
    EXPECT_EQ(spies.flyTo.at(0).at(0).toInt(), 2);
    EXPECT_FALSE(panel->isHidden());
    // The panel starts 9 px past the widget's right edge: with the harness position x = 12 and a
    // width of 337 that is 12 + 337 + 9 = 358.
    EXPECT_EQ(panel->x(), h.widget->x() + h.widget->width() + 9);
    EXPECT_EQ(panel->y(), h.widget->y());
    EXPECT_EQ(panel->height(), h.widget->height());
    const QString report = panel->mp_t_statistics->toPlainText();
    // The word after the dash is the target's type, not its correspondence: C is of type 0 and has
    // no manual correspondence, yet reads "Manual".
    EXPECT_TRUE(report.contains("C - Manual")) << report.toStdString();
    EXPECT_TRUE(report.contains("Target: Not detected"));
    const QColor highlight = panel->palette().color(QPalette::Highlight);
    EXPECT_EQ(h.table()->item(2, 0)->background().color(), highlight);
    EXPECT_EQ(h.table()->item(0, 0)->background().color(), QColor(0, 0, 0, 0));

    // Another row moves the highlight.
    h.widget->slotShowStatistics(0);
    // Only one row is highlighted at a time, so the former row has to return to the transparent
    // colour when another report opens.
    EXPECT_EQ(h.table()->item(0, 0)->background().color(), highlight);
    EXPECT_EQ(h.table()->item(2, 0)->background().color(), QColor(0, 0, 0, 0));
    EXPECT_TRUE(panel->mp_t_statistics->toPlainText().contains("A - Sphere"));

    // "Close" hides the panel and removes the highlight; "Save Report" asks the owner.
    QTest::mouseClick(panel->mp_pb_saveReport, Qt::LeftButton);
    EXPECT_EQ(spies.exportStats.count(), 1);
    QTest::mouseClick(panel->mp_pb_close, Qt::LeftButton);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(h.table()->item(0, 0)->background().color(), QColor(0, 0, 0, 0));
    // The cleared cell carries a solid brush with a fully transparent colour. A
    // default-constructed QBrush would have the style NoBrush and fail here.
    EXPECT_EQ(h.table()->item(0, 0)->background().style(), Qt::SolidPattern);
    // Still 1 from the click on the show button: calling slotShowStatistics(0) directly opened a
    // report without emitting signalFlyToClicked.
    EXPECT_EQ(spies.flyTo.count(), 1);
    EXPECT_EQ(spies.changed.count(), 0);
}

TEST(GeoCoordWidget, OwnerButtonsEmitTheirSignals)
{
    GeoCoordHarness h(geoCoordThree());
    GeoCoordSpies spies(h.widget);
    QTest::mouseClick(h.formButton("mp_b_add"), Qt::LeftButton);
    // Import is clicked twice so that its count differs from the others, which would expose a
    // mix-up between import and another button.
    QTest::mouseClick(h.formButton("mp_b_import"), Qt::LeftButton);
    QTest::mouseClick(h.formButton("mp_b_import"), Qt::LeftButton);
    QTest::mouseClick(h.formButton("mp_b_detect"), Qt::LeftButton);
    QTest::mouseClick(h.formButton("mp_b_emphasize"), Qt::LeftButton);
    EXPECT_EQ(spies.add.count(), 1);
    EXPECT_EQ(spies.import.count(), 2);
    EXPECT_EQ(spies.detect.count(), 1);
    EXPECT_EQ(spies.emphasize.count(), 1);
    // 1 + 2 + 1 + 1 = 5, so the clicks caused no signal beyond the four checked above.
    EXPECT_EQ(spies.total(), 5);
}
