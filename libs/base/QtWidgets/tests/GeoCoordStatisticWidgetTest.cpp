/*
 * Builds the statistics panel once and inspects the finished widget tree from the outside in:
 * outer layout, background widget, text field, buttons and finally the grid cells. Nothing is
 * shown or clicked; the test reads the panel's public members and compares them with fixed values,
 * so a change to a label, colour or position in the panel has to be repeated here.
 */
#include "QtWidgets/GeoCoordStatisticWidget.h"
#include "Utils/tests/TestApp.h"

#include <QGridLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Xol;

TEST(GeoCoordStatisticWidget, BuildsTheReportPanel)
{
    Xol::Testing::widget_app();
    // Declared before the panel, so the panel is destroyed first and detaches itself; the other
    // way round the parent would delete an object on the stack.
    QWidget parent;
    GeoCoordStatisticWidget panel(&parent);

    // Outer layout without margins holding the background widget.
    auto* outer = qobject_cast<QVBoxLayout*>(panel.layout());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->contentsMargins(), QMargins(0, 0, 0, 0));
    ASSERT_EQ(outer->count(), 1);
    EXPECT_EQ(outer->itemAt(0)->widget(), panel.mp_backgroundWidget);
    EXPECT_EQ(panel.mp_backgroundWidget->styleSheet(), "QWidget{background-color: rgba(45,45,45,128);}");

    QTextEdit* text = panel.mp_t_statistics;
    EXPECT_EQ(text->parentWidget(), panel.mp_backgroundWidget);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->objectName(), "mp_t_statistics");
    // family() returns the name that was asked for, so this holds on machines without such a font
    // too.
    EXPECT_EQ(text->font().family(), "Monospace");
    EXPECT_EQ(text->font().styleHint(), QFont::TypeWriter);
    EXPECT_EQ(text->font().styleStrategy(), QFont::PreferDefault);
    EXPECT_EQ(text->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(text->styleSheet(), "QTextEdit{background-color: rgba(45,45,45,0); border-width: 0px;}");

    EXPECT_EQ(panel.mp_pb_saveReport->text(), "Save Report");
    EXPECT_EQ(panel.mp_pb_close->text(), "Close");
    EXPECT_EQ(panel.mp_pb_saveReport->parentWidget(), panel.mp_backgroundWidget);
    EXPECT_EQ(panel.mp_backgroundWidget->layout(), panel.mp_gridLayout);

    struct Cell
    {
        QWidget* widget;
        int row, column, rowSpan, columnSpan;
    };
    // The text spans both columns of row 0, and the two buttons share row 1.
    for (const Cell& cell : {Cell{text, 0, 0, 1, 2}, Cell{panel.mp_pb_saveReport, 1, 0, 1, 1},
                             Cell{panel.mp_pb_close, 1, 1, 1, 1}}) {
        // indexOf gives -1 for a widget that is not in the grid, and the assertion stops the test
        // before a position is read for it.
        const int index = panel.mp_gridLayout->indexOf(cell.widget);
        ASSERT_GE(index, 0);
        int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
        panel.mp_gridLayout->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, cell.row);
        EXPECT_EQ(column, cell.column);
        EXPECT_EQ(rowSpan, cell.rowSpan);
        EXPECT_EQ(columnSpan, cell.columnSpan);
    }
}
