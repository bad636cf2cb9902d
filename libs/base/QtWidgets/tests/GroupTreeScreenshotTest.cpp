// Screenshot of a scan tree: three groups and ten scans, one group partially checked and two
// cut rows, saved as test-output/group-tree.png.

#include "QtWidgets/ScanExplorerTreeWidget.h"

#include "Utils/tests/TestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <cmath>

using namespace Xol;

namespace {

TEST(GroupTreeScreenshot, PartialGroupAndGreyCutRows)
{
    Xol::Testing::widget_app();
    ScanExplorerTreeWidget tree;
    tree.addColumn("Show");
    tree.resize(360, 420);
    QTreeWidgetItem* groups[3];
    QTreeWidgetItem* scans[10];
    for (int g = 0; g < 3; ++g)
        groups[g] = tree.createGroup(nullptr, QString("Floor %1").arg(g));
    for (int id = 0; id < 10; ++id) {
        scans[id] = new ScanTreeItem(QString("Scan %1").arg(id, 2, 10, QChar('0')), id);
        scans[id]->setCheckState(1, Qt::Unchecked);
        (id < 9 ? groups[id / 3] : tree.rootItem())->addChild(scans[id]);
    }
    tree.expandAll();
    groups[0]->setCheckState(1, Qt::Checked);
    scans[3]->setCheckState(1, Qt::Checked);  // Floor 1 partially checked
    scans[7]->setSelected(true);
    scans[9]->setSelected(true);
    tree.slotCutSelection();

    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QApplication::processEvents();
    const QImage image = tree.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = QStringLiteral(XOL_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + "/group-tree.png"));

    EXPECT_EQ(groups[0]->checkState(1), Qt::Checked);
    EXPECT_EQ(groups[1]->checkState(1), Qt::PartiallyChecked);
    EXPECT_EQ(groups[2]->checkState(1), Qt::Unchecked);
    EXPECT_EQ(tree.rootItem()->checkState(1), Qt::PartiallyChecked);

    // A point of a row's name cell right of its text, in the grabbed picture.
    const auto cellColour = [&](QTreeWidgetItem* item) {
        const QRect r = tree.visualItemRect(item).translated(tree.viewport()->pos());
        const int x = tree.viewport()->pos().x() + tree.columnWidth(0) - 6;
        return QColor(image.pixel(x, r.center().y()));
    };
    // The cut rows show the grey mark blended over the view's background.
    const QColor base = cellColour(scans[8]);
    const double alpha = 100.0 / 255.0;
    const auto blend = [&](int channel) { return channel * (1.0 - alpha) + 100.0 * alpha; };
    for (QTreeWidgetItem* cut : {scans[7], scans[9]}) {
        const QColor c = cellColour(cut);
        SCOPED_TRACE(cut->text(0).toStdString());
        EXPECT_NEAR(c.red(), blend(base.red()), 3.0);
        EXPECT_NEAR(c.green(), blend(base.green()), 3.0);
        EXPECT_NEAR(c.blue(), blend(base.blue()), 3.0);
    }
    EXPECT_GT(std::abs(cellColour(scans[7]).red() - base.red()), 20);
}

}  // namespace
