// Group tree: check spreading, selection correction, groups created, renamed, moved and
// dissolved, clicks on rows, boxes and headers.

#include "QtWidgets/GroupTreeWidget.h"

#include "Utils/tests/TestApp.h"
#include "QtWidgets/tests/SampleGroupTree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Xol;

namespace {

using Hierarchy = std::vector<std::string>;

// Scene / A {B {s2}, s0, s1}, C {}, s3, s4 with one check column "Show".
class GroupTreeFixture : public ::testing::Test
{
protected:
    // Each test gets a new tree. The application has to exist before the first widget, and the
    // sample object is a local whose pointers are copied out; the items themselves belong to the
    // tree.
    void SetUp() override
    {
        Xol::Testing::widget_app();
        tree_ = std::make_unique<GroupTreeWidget>();
        const SampleGroupTree sample(*tree_);
        std::copy(std::begin(sample.leaves), std::end(sample.leaves), leaves_);
        a_ = sample.a;
        b_ = sample.b;
        c_ = sample.c;
    }

    // The index is the scan id, so leaf(2) is s2 inside B.
    QTreeWidgetItem* leaf(int id) const { return leaves_[id]; }

    // The point of the check box of `item` in `column`, in viewport coordinates.
    QPoint checkBoxPoint(QTreeWidgetItem* item, int column) const
    {
        QStyleOptionViewItem opt;
        opt.initFrom(tree_.get());
        opt.rect = tree_->visualItemRect(item);
        // The model index is needed because visualItemRect describes an item, while the check box
        // lies in the cell of one column. Row and parent come from the item, the column from the
        // caller.
        const QModelIndex index = tree_->model()->index(tree_->indexFromItem(item).row(), column,
                                                        tree_->indexFromItem(item).parent());
        opt.rect = tree_->visualRect(index);
        // Without this feature the style reserves no room for a check box and gives no usable
        // rectangle for it.
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        opt.viewItemPosition = QStyleOptionViewItem::Middle;
        return tree_->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, tree_.get()).center();
    }

    void clickBox(QTreeWidgetItem* item, int column)
    {
        // Sends a real click through the viewport, so the view's own mouse handling is tested as
        // well. The tests that use it call showTree() first.
        QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, checkBoxPoint(item, column));
    }

    void showTree()
    {
        tree_->show();
        // A failed assertion leaves just this helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tree_.get()));
    }

    std::unique_ptr<GroupTreeWidget> tree_;
    QTreeWidgetItem* leaves_[5] = {};
    GroupTreeItemBase* a_ = nullptr;
    GroupTreeItemBase* b_ = nullptr;
    GroupTreeItemBase* c_ = nullptr;
};

// (id, checked) of every signalColumnChanged in the spy, in order.
std::vector<std::pair<int, bool>> column_reports(const QSignalSpy& spy)
{
    // Argument 1 is the leaf id and argument 2 the new state. Argument 0 is not looked at, so
    // callers learn nothing about it from this list.
    std::vector<std::pair<int, bool>> out;
    for (const QList<QVariant>& args : spy)
        out.emplace_back(args.at(1).toInt(), args.at(2).toBool());
    return out;
}

TEST_F(GroupTreeFixture, ClickOnAGroupBoxSetsEverythingInsideAndReportsEachChangedLeafOnce)
{
    showTree();
    struct Case
    {
        const char* what;
        Qt::CheckState before;
        Qt::CheckState after;
    };
    const Case cases[] = {
        {"unchecked group", Qt::Unchecked, Qt::Checked},
        {"checked group", Qt::Checked, Qt::Unchecked},
        {"partially checked group", Qt::PartiallyChecked, Qt::Checked},
    };
    // The cases share one tree, so each starts by clearing A and then builds its own state.
    // Partially checked counts as not checked: a click on it checks the group.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Bring A into the state: all unchecked, all checked, or only s0 checked.
        a_->setCheckState(1, Qt::Unchecked);
        if (c.before == Qt::Checked)
            a_->setCheckState(1, Qt::Checked);
        if (c.before == Qt::PartiallyChecked)
            leaf(0)->setCheckState(1, Qt::Checked);
        ASSERT_EQ(a_->checkState(1), c.before);

        // Created after the preparation, so the changes made to reach the starting state are not
        // counted.
        QSignalSpy spy(tree_.get(), &GroupTreeWidget::signalColumnChanged);
        clickBox(a_, 1);
        EXPECT_EQ(a_->checkState(1), c.after);
        EXPECT_EQ(b_->checkState(1), c.after);
        for (int id : {0, 1, 2})
            EXPECT_EQ(leaf(id)->checkState(1), c.after) << id;
        // The root holds A (now all one state), C (empty, unchecked) and two unchecked leaves.
        EXPECT_EQ(tree_->rootItem()->checkState(1), c.after == Qt::Checked ? Qt::PartiallyChecked : Qt::Unchecked);
        // Exactly the leaves whose state really changed are reported, once each.
        std::vector<std::pair<int, bool>> expected;
        const bool on = c.after == Qt::Checked;
        // In the partial case s0 is checked already and does not change, so the expected reports
        // are (1, true) and (2, true); the other two cases report all three leaves.
        for (int id : {0, 1, 2})
            if (!(c.before == Qt::PartiallyChecked && id == 0))
                expected.emplace_back(id, on);
        auto got = column_reports(spy);
        // The order of the reports is left open, so they are sorted by id before the comparison.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
    }
}

TEST_F(GroupTreeFixture, CheckingTheLastLeafRecomputesEveryAncestor)
{
    showTree();
    // C has no leaves that could set its state. It must be checked by hand here, or the root could
    // not become fully checked at the end.
    c_->setCheckState(1, Qt::Checked);  // an empty group keeps what it is given
    for (int id : {0, 1, 3, 4})
        leaf(id)->setCheckState(1, Qt::Checked);
    // s2 is the one leaf still unchecked. B holds nothing else and is unchecked, A mixes checked
    // scans with B and is partial, and so is the root.
    EXPECT_EQ(b_->checkState(1), Qt::Unchecked);
    EXPECT_EQ(a_->checkState(1), Qt::PartiallyChecked);
    EXPECT_EQ(tree_->rootItem()->checkState(1), Qt::PartiallyChecked);

    QSignalSpy spy(tree_.get(), &GroupTreeWidget::signalColumnChanged);
    // One click has to travel up three levels: s2 completes B, B completes A, A completes the
    // root.
    clickBox(leaf(2), 1);
    EXPECT_EQ(leaf(2)->checkState(1), Qt::Checked);
    EXPECT_EQ(b_->checkState(1), Qt::Checked);
    EXPECT_EQ(a_->checkState(1), Qt::Checked);
    EXPECT_EQ(tree_->rootItem()->checkState(1), Qt::Checked);
    // The three groups change too, but the report names the leaf alone.
    EXPECT_EQ(column_reports(spy), (std::vector<std::pair<int, bool>>{{2, true}}));
}

TEST_F(GroupTreeFixture, HeaderClickInvertsEveryLeafOfACheckColumnOnly)
{
    showTree();
    leaf(0)->setCheckState(1, Qt::Checked);
    leaf(3)->setCheckState(1, Qt::Checked);
    QSignalSpy spy(tree_.get(), &GroupTreeWidget::signalColumnChanged);
    QHeaderView* header = tree_->header();
    const auto clickSection = [&](int section) {
        // The middle of the section, away from its edges, where a press could grab the resize
        // handle.
        const QPoint p(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, p);
    };
    // Column 0 holds the names and has no check boxes, so a click there must leave the states
    // alone.
    clickSection(0);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(leaf(0)->checkState(1), Qt::Checked);

    // Each leaf is inverted on its own, not set to a common value: s0 and s3 go off, s1, s2 and s4
    // go on. A then holds s0 off beside s1 and B on, hence partial.
    clickSection(1);
    for (int id = 0; id < 5; ++id)
        EXPECT_EQ(leaf(id)->checkState(1), id == 0 || id == 3 ? Qt::Unchecked : Qt::Checked) << id;
    EXPECT_EQ(a_->checkState(1), Qt::PartiallyChecked);
    EXPECT_EQ(b_->checkState(1), Qt::Checked);
    auto got = column_reports(spy);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {2, true}, {3, false}, {4, true}}));
}

TEST_F(GroupTreeFixture, AddingAColumnLeavesEverythingUnchecked)
{
    // Checks the whole tree first, so that the reset of the old column 1 by addColumn can be seen,
    // not just the initial state of the new column 2.
    tree_->rootItem()->setCheckState(1, Qt::Checked);
    ASSERT_EQ(leaf(2)->checkState(1), Qt::Checked);
    tree_->addColumn("Move");
    EXPECT_EQ(tree_->columnCount(), 3);
    EXPECT_EQ(tree_->headerItem()->text(2), "Move");
    EXPECT_EQ(tree_->header()->sectionResizeMode(2), QHeaderView::Fixed);
    // The casts give the list one element type; without them the group and leaf pointers could not
    // stand in the same braces.
    for (QTreeWidgetItem* item : {static_cast<QTreeWidgetItem*>(tree_->rootItem()), static_cast<QTreeWidgetItem*>(a_),
                                  static_cast<QTreeWidgetItem*>(b_), leaf(0), leaf(2), leaf(4)})
        for (int column : {1, 2})
            EXPECT_EQ(item->checkState(column), Qt::Unchecked) << item->text(0).toStdString() << " " << column;
}

TEST_F(GroupTreeFixture, SelectionCorrectionKeepsOnlyOutermostItemsAndReportsLeaves)
{
    QSignalSpy spy(tree_.get(), &GroupTreeWidget::signalLeafSelectionChanged);
    // Reads the map of leaf id to selected state from the latest signal. At least one signal must
    // have arrived before it is called.
    const auto last = [&] { return spy.last().at(0).value<std::map<int, bool>>(); };

    leaf(0)->setSelected(true);
    leaf(3)->setSelected(true);
    EXPECT_EQ(last(), (std::map<int, bool>{{3, true}}));  // each selection change is corrected on its own
    // Selecting A deselects s0 inside it and reports it; s3 stays.
    a_->setSelected(true);
    EXPECT_FALSE(leaf(0)->isSelected());
    EXPECT_TRUE(leaf(3)->isSelected());
    EXPECT_TRUE(a_->isSelected());
    // The map lists changed leaves: s0 went off. A was selected in the same step but is a group
    // and does not appear, nor does s3, which kept its state.
    EXPECT_EQ(last(), (std::map<int, bool>{{0, false}}));

    // Selecting the root deselects everything else.
    tree_->rootItem()->setSelected(true);
    EXPECT_EQ(tree_->selectedItems(), QList<QTreeWidgetItem*>{tree_->rootItem()});
    // A and s3 both lose their selection here, and again the leaf alone is reported.
    EXPECT_EQ(last(), (std::map<int, bool>{{3, false}}));

    // A change that touches no leaf and a new group still report, with an empty map.
    const qsizetype before = spy.count();
    tree_->createGroup(nullptr, "D");
    ASSERT_EQ(spy.count(), before + 1);
    EXPECT_TRUE(last().empty());
}

TEST_F(GroupTreeFixture, SelectedScanItemsAreInReverseScreenOrder)
{
    tree_->clearSelection();
    // Selected in the order s3, s4, s0, which differs from the expected result, so the list cannot
    // simply repeat the order of selection.
    for (int id : {3, 4})
        leaf(id)->setSelected(true);
    leaf(0)->setSelected(true);
    QList<QTreeWidgetItem*> items;
    tree_->selectedScanItems(items);
    EXPECT_EQ(items, (QList<QTreeWidgetItem*>{leaf(4), leaf(3), leaf(0)}));
    // The list still holds the earlier result and must be replaced, not extended. On screen A
    // shows s2 (inside B), s0, s1; reversed, that is s1, s0, s2.
    tree_->scanItemsOf(a_, items);
    EXPECT_EQ(items, (QList<QTreeWidgetItem*>{leaf(1), leaf(0), leaf(2)}));
}

TEST(GroupTreeNames, NewGroupsTakeTheFirstFreeNumberedName)
{
    Xol::Testing::widget_app();
    struct Case
    {
        const char* what;
        QStringList groups;
        QStringList leaves;
        QString expected;
    };
    const Case cases[] = {
        {"empty parent", {}, {}, "New Group"},
        {"one taken", {"New Group"}, {}, "New Group 1"},
        {"two taken", {"New Group", "New Group 1"}, {}, "New Group 2"},
        {"only the numbered one", {"New Group 1"}, {}, "New Group"},
        {"lower case does not block", {"new group"}, {}, "New Group"},
        {"a scan does not block", {}, {"New Group"}, "New Group"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GroupTreeWidget tree;
        // Added directly and not through createGroup, so the names stay exactly as the case gives
        // them.
        for (const QString& g : c.groups)
            tree.rootItem()->addChild(new GroupItem(g));
        for (const QString& l : c.leaves)
            tree.rootItem()->addChild(new ScanTreeItem(l, 7));
        // The plain name is tried first, then the numbers from 1 on. Taken names are those of
        // sibling groups, compared with case: "New Group" and "New Group 1" lead to "New Group 2",
        // while "New Group 1" alone leaves the plain name free.
        GroupTreeItemBase* group = tree.createGroup(nullptr, "New Group");
        EXPECT_EQ(group->text(0), c.expected);
        // The group keeps its name in m_name beside the visible text, and both must carry the
        // number.
        EXPECT_EQ(group->m_name, c.expected);
        EXPECT_EQ(group->parent(), tree.rootItem());
        // A new group is appended at the end; creating it does not sort the parent.
        EXPECT_EQ(tree.rootItem()->indexOfChild(group), tree.rootItem()->childCount() - 1);
    }
}

TEST_F(GroupTreeFixture, RenamingAGroupReportsTheMoveSortsAndTraces)
{
    QSignalSpy moved(tree_.get(), &GroupTreeWidget::signalGroupMoved);
    // Created while the spy is already listening: the single report expected below shows that
    // creating a group does not count as a move.
    GroupTreeItemBase* z = tree_->createGroup(a_, "Z");
    testing::internal::CaptureStdout();
    b_->setText(0, "C");
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(moved.count(), 1);
    // A rename is reported as a move from the old path to the new one. The paths start below the
    // root, so "Scene" is not part of them.
    EXPECT_EQ(moved[0][0].value<Hierarchy>(), (Hierarchy{"A", "B"}));
    EXPECT_EQ(moved[0][1].value<Hierarchy>(), (Hierarchy{"A", "C"}));
    EXPECT_EQ(b_->m_name, "C");
    // Searches for single lines, so further trace output between them does no harm.
    EXPECT_NE(out.find("slotItemChanged: text changed to: C\n"), std::string::npos) << out;
    EXPECT_NE(out.find("slotItemChanged: scroll \n"), std::string::npos) << out;
    // Sorted: groups first by lower-cased name, then leaves.
    EXPECT_EQ(a_->child(0), b_);
    EXPECT_EQ(a_->child(1), z);
    EXPECT_EQ(a_->child(2), leaf(0));

    // Renaming a group to "a" sorts it before "C" although "C" < "a" in code units.
    z->setText(0, "a");
    EXPECT_EQ(a_->child(0), z);
}

TEST_F(GroupTreeFixture, RegroupMovesItemsAndReportsGroupsOnly)
{
    QSignalSpy moved(tree_.get(), &GroupTreeWidget::signalGroupMoved);
    // Scans only: moved, nothing reported.
    tree_->regroupItems({leaf(3), leaf(4)}, c_);
    EXPECT_EQ(leaf(3)->parent(), c_);
    EXPECT_EQ(moved.count(), 0);

    // A group from A into C, with the target itself in the list.
    tree_->regroupItems({b_, c_}, c_);
    EXPECT_EQ(b_->parent(), c_);
    EXPECT_EQ(c_->parent(), tree_->rootItem());
    ASSERT_EQ(moved.count(), 1);
    // Old path first, new path second; the group keeps its name and changes its parent.
    EXPECT_EQ(moved[0][0].value<Hierarchy>(), (Hierarchy{"A", "B"}));
    EXPECT_EQ(moved[0][1].value<Hierarchy>(), (Hierarchy{"C", "B"}));
    EXPECT_EQ(c_->child(0), b_);  // sorted: the group before the scans

    // Refused: a leaf as target, the root, and a group into its own descendant.
    moved.clear();
    tree_->regroupItems({leaf(0)}, leaf(1));
    tree_->regroupItems({tree_->rootItem()}, c_);
    // Refused because B was moved into C above, so C would end up inside itself. This check
    // depends on that earlier move.
    tree_->regroupItems({c_}, b_);
    EXPECT_EQ(leaf(0)->parent(), a_);
    EXPECT_EQ(tree_->rootItem()->parent(), nullptr);
    EXPECT_EQ(c_->parent(), tree_->rootItem());
    EXPECT_EQ(b_->parent(), c_);
    EXPECT_EQ(moved.count(), 0);
}

TEST_F(GroupTreeFixture, DissolvingGroupsMovesTheirContentsUpAndStopsAtTheRoot)
{
    QSignalSpy deleted(tree_.get(), &GroupTreeWidget::signalGroupDeleted);
    // The leaf in the list is passed over and the group after it is still dissolved, which gives
    // one report. s2 moves up from B, so A now holds s0, s1 and s2.
    tree_->slotRemoveGroups({leaf(0), b_});
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted[0][0].value<Hierarchy>(), (Hierarchy{"A", "B"}));
    EXPECT_EQ(leaf(2)->parent(), a_);
    EXPECT_EQ(a_->childCount(), 3);

    // The root stops the list: C after it stays.
    tree_->slotRemoveGroups({tree_->rootItem(), c_});
    // Still the one report from B: neither the root nor C was dissolved.
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(c_->parent(), tree_->rootItem());

    tree_->slotRemoveGroups({a_});
    QTreeWidgetItem* root = tree_->rootItem();
    // C, s3 and s4 were there before, and dissolving A adds s0, s1 and s2, which makes six.
    ASSERT_EQ(root->childCount(), 6);
    EXPECT_EQ(root->child(0), c_);  // groups first, then leaves by name
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(root->child(1 + i), leaf(i));
}

TEST_F(GroupTreeFixture, ClicksOnRowsReportLeavesByIdAndGroupsByHierarchy)
{
    showTree();
    QSignalSpy leafClicked(tree_.get(), &GroupTreeWidget::signalLeafItemClicked);
    QSignalSpy leafDouble(tree_.get(), &GroupTreeWidget::signalLeafItemDoubleClicked);
    QSignalSpy groupClicked(tree_.get(), &GroupTreeWidget::signalGroupItemClicked);
    const auto rowPoint = [&](QTreeWidgetItem* item) { return tree_->visualItemRect(item).center(); };

    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, rowPoint(leaf(2)));
    ASSERT_EQ(leafClicked.count(), 1);
    EXPECT_EQ(leafClicked[0][0].toInt(), 2);
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, rowPoint(tree_->rootItem()));
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, rowPoint(b_));
    ASSERT_EQ(groupClicked.count(), 2);
    // Paths start below the root, so the root itself is reported with an empty one.
    EXPECT_TRUE(groupClicked[0][0].value<Hierarchy>().empty());
    EXPECT_EQ(groupClicked[1][0].value<Hierarchy>(), (Hierarchy{"A", "B"}));

    // A double click as the window system delivers it: press, release, double click, release.
    const QPoint p = rowPoint(leaf(4));
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, p);
    // The event is built by hand and sent straight to the viewport, between the full click before
    // it and the release after it, so the global position has to be worked out here too.
    QMouseEvent dclick(QEvent::MouseButtonDblClick, p, tree_->viewport()->mapToGlobal(p), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree_->viewport(), &dclick);
    QTest::mouseRelease(tree_->viewport(), Qt::LeftButton, {}, p);
    ASSERT_EQ(leafDouble.count(), 1);
    EXPECT_EQ(leafDouble.last()[0].toInt(), 4);

    QSignalSpy collapsed(tree_.get(), &GroupTreeWidget::signalGroupCollapsed);
    a_->setExpanded(false);
    ASSERT_EQ(collapsed.count(), 1);
}

TEST_F(GroupTreeFixture, CheckSpreadingWritesTraceLines)
{
    testing::internal::CaptureStdout();
    // In the trace lines below, the 1 is the column and the 2 is the numeric value of Qt::Checked.
    // s2 is B's one child, so a single "set child" line is enough.
    b_->setCheckState(1, Qt::Checked);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("slotItemChanged: check state 1 changed to 2 update tree\n"), std::string::npos) << out;
    EXPECT_NE(out.find("updateChildrenCheckStates: set child s2 to 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("slotItemChanged: check state 1 changed, emit signal\n"), std::string::npos) << out;
}

}  // namespace

TEST_F(GroupTreeFixture, RegroupTracesEveryListedItemInListOrder)
{
    testing::internal::CaptureStdout();
    tree_->regroupItems({leaf(3), c_, leaf(4)}, c_);  // the target itself is traced, not moved
    tree_->regroupItems({leaf(0)}, leaf(1));          // no group as target: nothing at all
    // The whole output is compared, so a line from the second, refused call would fail the test.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Regroup: s3\nRegroup: C\nRegroup: s4\n");
    EXPECT_EQ(leaf(3)->parent(), c_);
    EXPECT_EQ(leaf(4)->parent(), c_);
    EXPECT_EQ(leaf(0)->parent(), a_);
}

// The open name editor of the tree, null when none is open.
QLineEdit* groupTreeNameEditor(GroupTreeWidget& tree)
{
    // An item view places its editors in the viewport. A closed editor is hidden first and deleted
    // later, so it can still be among the children; the visibility test skips it.
    for (QLineEdit* e : tree.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

TEST_F(GroupTreeFixture, NewGroupSlotsCreateNumberedGroupsAndOpenTheirNameEditor)
{
    showTree();
    QSignalSpy moved(tree_.get(), &GroupTreeWidget::signalGroupMoved);

    // An empty group at the end of A, its name editor open.
    tree_->slotNewGroup(a_);
    // Taken from the end because the new group is appended and not yet sorted in.
    QTreeWidgetItem* first = a_->child(a_->childCount() - 1);
    ASSERT_TRUE(GroupTreeWidget::isGroupItem(first));
    EXPECT_EQ(first->text(0), "New Group");
    EXPECT_EQ(first->childCount(), 0);
    QLineEdit* editor = groupTreeNameEditor(*tree_);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "New Group");
    // The editor must lie over the row of the new group, not merely be open somewhere.
    EXPECT_EQ(tree_->itemAt(editor->geometry().center()), first);
    // Escape closes the editor and keeps the name, so the next search finds the editor of the next
    // group.
    QTest::keyClick(editor, Qt::Key_Escape);

    // Without a parent the group goes below the root.
    tree_->slotNewGroup(nullptr);
    // The plain name is free here although A already has a "New Group": names are numbered per
    // parent.
    EXPECT_EQ(tree_->rootItem()->child(tree_->rootItem()->childCount() - 1)->text(0), "New Group");
    editor = groupTreeNameEditor(*tree_);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);

    // Two scans of A into a new group "New Group 1" inside A: moved, sorted, expanded, editing.
    tree_->slotRegroupScans(a_, {leaf(0), leaf(1)});
    // Found through the moved scan, since the slot's new group is not handed back to the test.
    QTreeWidgetItem* group = leaf(0)->parent();
    ASSERT_NE(group, a_);
    EXPECT_EQ(group->text(0), "New Group 1");
    EXPECT_EQ(group->parent(), a_);
    EXPECT_EQ(leaf(1)->parent(), group);
    EXPECT_TRUE(group->isExpanded());
    editor = groupTreeNameEditor(*tree_);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "New Group 1");
    EXPECT_EQ(tree_->itemAt(editor->geometry().center()), group);
    // Groups of A in lower-cased name order, the scans moved out.
    ASSERT_EQ(a_->childCount(), 3);
    EXPECT_EQ(a_->child(0), b_);
    EXPECT_EQ(a_->child(1), first);
    EXPECT_EQ(a_->child(2), group);
    EXPECT_EQ(moved.count(), 0);  // only scans moved
}

TEST(GroupTreeItems, ItemsUseTheStandardItemTypeAndKeepTheirKind)
{
    Xol::Testing::widget_app();
    // Both items live on the stack and are not put into a tree, which would delete them.
    GroupItem group("G");
    ScanTreeItem scan("s", 4);
    EXPECT_EQ(group.type(), QTreeWidgetItem::Type);
    EXPECT_EQ(scan.type(), QTreeWidgetItem::Type);
    // type() is the same for both kinds, so m_itemType is what tells them apart.
    EXPECT_EQ(group.m_itemType, GroupTreeItemBase::GroupKind);
    EXPECT_EQ(scan.m_itemType, GroupTreeItemBase::ScanKind);
    EXPECT_TRUE(GroupTreeWidget::isGroupItem(&group));
    EXPECT_TRUE(GroupTreeWidget::isScanItem(&scan));
    // Groups have no scan id and answer -1.
    EXPECT_EQ(group.id(), -1);
    EXPECT_EQ(scan.id(), 4);
    // All bits of the mask must be set; further flags are allowed.
    EXPECT_EQ(int(group.flags() & 0x113), 0x113);
    // A plain item is neither group nor leaf.
    QTreeWidgetItem plain(QTreeWidgetItem::UserType + 1);
    EXPECT_FALSE(GroupTreeWidget::isGroupItem(&plain));
    EXPECT_FALSE(GroupTreeWidget::isScanItem(&plain));
}
