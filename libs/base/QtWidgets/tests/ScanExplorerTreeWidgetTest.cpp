// Scan explorer tree: cut and paste with their grey marks, drops through synthetic events.

#include "QtWidgets/ScanExplorerTreeWidget.h"

#include "Utils/tests/TestApp.h"
#include "QtWidgets/tests/SampleGroupTree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <memory>

using namespace Xol;

namespace {

// Hands synthetic drag and drop events straight to the view (the application routes a drop
// only after a drag that started in this process).
class DropProbeExplorer : public ScanExplorerTreeWidget
{
public:
    using ScanExplorerTreeWidget::dragEnterEvent;
    using ScanExplorerTreeWidget::dropEvent;
};

using ExplorerHierarchy = std::vector<std::string>;
using ExplorerSelection = std::map<int, bool>;

// Scene / A {B {s2}, s0, s1}, C {}, s3, s4.
class ScanExplorerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Xol::Testing::widget_app();
        tree_ = std::make_unique<DropProbeExplorer>();
        const SampleGroupTree sample(*tree_);
        std::copy(std::begin(sample.leaves), std::end(sample.leaves), leaves_);
        a_ = sample.a;
        b_ = sample.b;
        c_ = sample.c;
    }

    void select(const QList<QTreeWidgetItem*>& items)
    {
        tree_->clearSelection();
        for (QTreeWidgetItem* item : items)
            item->setSelected(true);
    }

    static bool isMarked(const QTreeWidgetItem* item)
    {
        return item->background(0).style() == Qt::SolidPattern &&
               item->background(0).color() == ScanExplorerTreeWidget::cutMarkColor();
    }

    // Drags the current selection into the view and drops it at `pos` (viewport coordinates).
    void dragAndDrop(const QPoint& pos)
    {
        std::unique_ptr<QMimeData> mime(new QMimeData);
        QDragEnterEvent enter(pos, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        tree_->dragEnterEvent(&enter);
        QDropEvent drop(QPointF(pos), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        tree_->dropEvent(&drop);
        EXPECT_FALSE(drop.isAccepted());  // the drag source must not remove anything
    }

    std::unique_ptr<DropProbeExplorer> tree_;
    QTreeWidgetItem* leaves_[5] = {};
    GroupTreeItemBase* a_ = nullptr;
    GroupTreeItemBase* b_ = nullptr;
    GroupTreeItemBase* c_ = nullptr;
};

TEST_F(ScanExplorerFixture, CutMarksAndDeselectsThenPasteMovesIntoTheSelectedGroup)
{
    select({leaves_[0], leaves_[3], leaves_[4]});
    QSignalSpy selection(tree_.get(), &GroupTreeWidget::signalLeafSelectionChanged);
    testing::internal::CaptureStdout();
    tree_->slotCutSelection();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Cut 3 items.\n"), std::string::npos) << out;
    EXPECT_EQ(tree_->cutItems().size(), 3);
    EXPECT_TRUE(tree_->selectedItems().isEmpty());
    ASSERT_GE(selection.count(), 1);
    EXPECT_EQ(selection.last()[0].value<ExplorerSelection>().count(4), 1u);  // the last deselection reports s4
    for (int id : {0, 3, 4})
        EXPECT_TRUE(isMarked(leaves_[id])) << id;
    for (QTreeWidgetItem* item : {leaves_[1], leaves_[2], static_cast<QTreeWidgetItem*>(a_), static_cast<QTreeWidgetItem*>(tree_->rootItem())})
        EXPECT_FALSE(isMarked(item)) << item->text(0).toStdString();

    // Two selected items: refused, the cut stays.
    select({b_, c_});
    EXPECT_FALSE(tree_->slotPasteSelection());
    EXPECT_EQ(tree_->cutItems().size(), 3);
    EXPECT_TRUE(isMarked(leaves_[3]));
    // A selected scan: refused.
    select({leaves_[1]});
    EXPECT_FALSE(tree_->slotPasteSelection());
    EXPECT_EQ(leaves_[3]->parent(), tree_->rootItem());

    select({b_});
    testing::internal::CaptureStdout();
    EXPECT_TRUE(tree_->slotPasteSelection());
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Paste 3 under B\n"), std::string::npos) << out;
    ASSERT_EQ(b_->childCount(), 4);
    const int sortedIds[] = {0, 2, 3, 4};  // sorted by name
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b_->child(i), leaves_[sortedIds[i]]);
    EXPECT_TRUE(tree_->cutItems().isEmpty());
    for (int id = 0; id < 5; ++id)
        EXPECT_FALSE(isMarked(leaves_[id])) << id;
    // Nothing cut: refused.
    EXPECT_FALSE(tree_->slotPasteSelection());
}

TEST_F(ScanExplorerFixture, SecondCutReplacesTheFirst)
{
    select({leaves_[0], leaves_[1]});
    tree_->slotCutSelection();
    select({leaves_[3]});
    tree_->slotCutSelection();
    EXPECT_EQ(tree_->cutItems(), QList<QTreeWidgetItem*>{leaves_[3]});
    EXPECT_FALSE(isMarked(leaves_[0]));
    EXPECT_FALSE(isMarked(leaves_[1]));
    EXPECT_TRUE(isMarked(leaves_[3]));
}

TEST_F(ScanExplorerFixture, PasteNeverMovesAGroupIntoItselfTheRootOrADissolvedGroup)
{
    // The target among the cut items: the others move into it, the target stays.
    select({c_, leaves_[3]});
    tree_->slotCutSelection();
    select({c_});
    EXPECT_TRUE(tree_->slotPasteSelection());
    EXPECT_EQ(c_->parent(), tree_->rootItem());
    EXPECT_EQ(leaves_[3]->parent(), c_);

    // A group pasted into its own descendant stays; the root in the cut list stays.
    select({a_, tree_->rootItem()});
    tree_->rootItem()->setSelected(true);  // selecting the root drops A from the selection
    tree_->rootItem()->setSelected(false);
    select({a_});
    tree_->slotCutSelection();
    select({b_});
    QSignalSpy moved(tree_.get(), &GroupTreeWidget::signalGroupMoved);
    EXPECT_TRUE(tree_->slotPasteSelection());
    EXPECT_EQ(a_->parent(), tree_->rootItem());
    EXPECT_EQ(b_->parent(), a_);
    EXPECT_EQ(moved.count(), 0);

    // A cut group that is dissolved afterwards leaves the cut list; the rest still pastes.
    select({b_, leaves_[4]});
    tree_->slotCutSelection();
    tree_->slotRemoveGroups({b_});
    EXPECT_EQ(tree_->cutItems(), QList<QTreeWidgetItem*>{leaves_[4]});
    select({c_});
    EXPECT_TRUE(tree_->slotPasteSelection());
    EXPECT_EQ(leaves_[4]->parent(), c_);
}

TEST_F(ScanExplorerFixture, DropsRegroupIntoTheGroupUnderThePointerOrTheRoot)
{
    tree_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree_.get()));
    QSignalSpy moved(tree_.get(), &GroupTreeWidget::signalGroupMoved);

    // Below the last row: the root.
    select({leaves_[0], leaves_[2]});
    dragAndDrop(QPoint(50, tree_->viewport()->height() - 5));
    EXPECT_EQ(leaves_[0]->parent(), tree_->rootItem());
    EXPECT_EQ(leaves_[2]->parent(), tree_->rootItem());
    EXPECT_EQ(moved.count(), 0);

    // A group onto a collapsed group: moved, reported, the target expanded.
    c_->setExpanded(false);
    select({b_});
    dragAndDrop(tree_->visualItemRect(c_).center());
    EXPECT_EQ(b_->parent(), c_);
    EXPECT_TRUE(c_->isExpanded());
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].value<ExplorerHierarchy>(), (ExplorerHierarchy{"A", "B"}));
    EXPECT_EQ(moved[0][1].value<ExplorerHierarchy>(), (ExplorerHierarchy{"C", "B"}));

    // Onto a scan: nothing happens.
    select({leaves_[1]});
    dragAndDrop(tree_->visualItemRect(leaves_[3]).center());
    EXPECT_EQ(leaves_[1]->parent(), a_);
}

}  // namespace
