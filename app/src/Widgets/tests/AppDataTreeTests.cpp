// The side panel's data tree: categories, object rows with buttons, selection reports, the
// category context menu, rebuilds reusing rows and the disabled-icon colours.
#include "Widgets/AppDataTree.h"
#include "Widgets/QIdControls.h"
#include "Utils/tests/TestApp.h"
#include "Utils/tests/LogLines.h"

#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace Xol;


namespace {

// A tree with the categories "A" (rename, duplicate, merge, copy), "B" (rename, merge) and
// "C" (no actions), and object rows ids 10.. under A and 20.. under B.
struct AdtFixture
{
    AdtFixture()
    {
        Xol::Testing::widget_app();
        qRegisterMetaType<std::vector<int>>("std::vector<int>");
        tree = std::make_unique<AppDataTree>();
        a = tree->add_category("A");
        b = tree->add_category("B");
        c = tree->add_category("C");
        AppDataTreeCategoryItem* ca = tree->category(a);
        ca->mp_action_rename = ca->add_action("Rename");
        ca->mp_action_duplicate = ca->add_action("Duplicate");
        ca->mp_action_merge = ca->add_action("Merge");
        ca->mp_action_copy = ca->add_action("Copy");
        AppDataTreeCategoryItem* cb = tree->category(b);
        cb->mp_action_rename = cb->add_action("Rename");
        cb->mp_action_merge = cb->add_action("Merge");
        for (int i = 0; i < 4; ++i) rowsA.push_back(addRow(a, 10 + i));
        for (int i = 0; i < 2; ++i) rowsB.push_back(addRow(b, 20 + i));
        rowC = addRow(c, 30);
    }

    AppDataTreeIdItem* addRow(int category, int id)
    {
        auto* row = new AppDataTreeIdItem(category, id, tree.get(), tree->category(category));
        row->set_selectable(true);
        row->set_editable(true);
        row->set_text(QString("row %1").arg(id));
        return row;
    }

    // Selects the rows one after the other, as Ctrl+clicks do.
    void select(const std::vector<AppDataTreeIdItem*>& rows)
    {
        tree->clearSelection();
        for (AppDataTreeIdItem* row : rows)
            tree->selectionModel()->select(tree->indexFromItem(row),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::unique_ptr<AppDataTree> tree;
    int a = -1, b = -1, c = -1;
    std::vector<AppDataTreeIdItem*> rowsA, rowsB;
    AppDataTreeIdItem* rowC = nullptr;
};

}  // namespace

TEST(AppDataTree, CategoriesAreBoldExpandedTopLevelRowsWithTheirIndex)
{
    Xol::Testing::widget_app();
    AppDataTree tree;
    EXPECT_EQ(tree.add_category("Constructions"), 0);
    EXPECT_EQ(tree.add_category("Views"), 1);
    EXPECT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.category(-1), nullptr);
    EXPECT_EQ(tree.category(2), nullptr);
    AppDataTreeCategoryItem* views = tree.category(1);
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->QTreeWidgetItem::text(0), "Views");
    EXPECT_TRUE(views->isExpanded());
    EXPECT_TRUE(views->font(0).bold());
    EXPECT_EQ(views->data(0, Qt::UserRole).toInt(), 1);
    EXPECT_EQ(views->data(0, Qt::UserRole + 1).toInt(), -1);
    EXPECT_FALSE(views->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(views->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(tree.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(tree.isHeaderHidden());
    EXPECT_EQ(tree.contextMenuPolicy(), Qt::CustomContextMenu);

    // A new object row: placeholder text, light grey, neither selectable nor editable.
    AppDataTreeIdItem row(1, 7, &tree, views);
    EXPECT_EQ(row.text(), "<PlaceHolder>");
    EXPECT_EQ(row.foreground(0).color(), QColor(220, 220, 220));
    EXPECT_FALSE(row.flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(row.id(), 7);
    EXPECT_EQ(row.category_index(), 1);
}

TEST(AppDataTree, ButtonsWidenTheTreeAndCarryTheRowsId)
{
    AdtFixture f;
    EXPECT_EQ(f.tree->columnCount(), 1);
    QIdPushButton* use = f.rowsA[1]->add_button(3, false, ":IconSave", "Save as");
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(f.tree->columnCount(), 4);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(f.tree->header()->sectionResizeMode(c), QHeaderView::ResizeToContents);
    EXPECT_EQ(f.tree->header()->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_EQ(use->id(), 11);
    EXPECT_EQ(use->toolTip(), "Save as");
    EXPECT_FALSE(use->isCheckable());
    EXPECT_EQ(f.rowsA[1]->button(3), use);
    EXPECT_EQ(f.tree->itemWidget(f.rowsA[1], 3), use->parentWidget());

    QIdPushButton* show = f.rowsA[1]->add_button(1, true, ":IconVisibility", "Show");
    EXPECT_TRUE(show->isCheckable());
    EXPECT_FALSE(show->isChecked());
    QIdPushButton* add = f.tree->category(f.a)->add_button(0, false, ":IconAddCategory", QString());
    EXPECT_EQ(add->id(), f.a);

    // A row outside any tree gets no button.
    AppDataTreeIdItem loose(0, 1, nullptr, nullptr);
    LogLines errors(-2);
    EXPECT_EQ(loose.add_button(1, true, ":IconVisibility", "Show"), nullptr);
    EXPECT_EQ(errors.lines, std::vector<std::string>{"Configuration of item not added to tree not possible"});
}

TEST(AppDataTree, RowIsTheDataLayersViewOfItsButtons)
{
    AdtFixture f;
    AppDataTreeIdItem* row = f.rowsA[0];
    DataTreeRow& view = *row;
    EXPECT_FALSE(view.has_check_button());
    EXPECT_FALSE(view.has_exported_button());
    QIdPushButton* show = row->add_button(1, true, ":IconVisibility", "Show");
    row->add_button(3, false, ":IconSave", "Save as");
    QSignalSpy toggled(show, &QIdPushButton::signalToggled);
    QSignalSpy renamed(row, &AppDataTreeItemBase::signalTextChanged);
    view.set_checked(true);
    view.set_text("Walls");
    EXPECT_TRUE(view.is_checked());
    EXPECT_EQ(view.text(), "Walls");
    EXPECT_EQ(toggled.count(), 0);  // the data layer's updates announce nothing
    EXPECT_EQ(renamed.count(), 0);
    view.set_exported_tool_tip("Exported to: \"a.obj\"");
    EXPECT_EQ(row->button(3)->toolTip(), "Exported to: \"a.obj\"");
}

TEST(AppDataTree, ItemPickedOnlyForASingleSelection)
{
    AdtFixture f;
    QSignalSpy picked(f.tree.get(), &AppDataTree::signalItemPicked);
    f.select({f.rowsA[0]});
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).value<QTreeWidgetItem*>(), f.rowsA[0]);
    f.select({f.rowsA[0], f.rowsA[2]});
    // clearSelection then two selections: one pick for the first row, none for two rows.
    EXPECT_EQ(picked.count(), 2);
    f.tree->selectionModel()->select(f.tree->indexFromItem(f.rowsA[0]),
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    EXPECT_EQ(picked.count(), 3);
    EXPECT_EQ(picked.last().at(0).value<QTreeWidgetItem*>(), f.rowsA[2]);
}

TEST(AppDataTree, TextEditsOfObjectRowsAreAnnounced)
{
    AdtFixture f;
    QSignalSpy renamed(f.rowsA[0], &AppDataTreeItemBase::signalTextChanged);
    QSignalSpy categoryRenamed(f.tree->category(f.a), &AppDataTreeItemBase::signalTextChanged);
    f.rowsA[0]->QTreeWidgetItem::setText(0, "Roof");
    f.tree->category(f.a)->QTreeWidgetItem::setText(0, "Other");
    f.rowsA[0]->QTreeWidgetItem::setText(1, "column one");
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.at(0).at(0).toString(), "Roof");
    EXPECT_EQ(categoryRenamed.count(), 0);
}

TEST(AppDataTree, ContextMenuMergesAndCopiesTheSelectedIdsOfTheClickedCategory)
{
    AdtFixture f;
    AppDataTreeCategoryItem* ca = f.tree->category(f.a);
    QSignalSpy merged(f.tree.get(), &AppDataTree::signalItemsMerge);
    QSignalSpy copied(f.tree.get(), &AppDataTree::signalItemsCopy);
    QSignalSpy duplicated(f.tree.get(), &AppDataTree::signalItemDuplicate);

    struct Case
    {
        std::vector<AppDataTreeIdItem*> selection;
        AppDataTreeIdItem* clicked;
        std::vector<int> ids;  // merged / copied ids
        bool merge_visible;
        bool copy_visible;
        int usable;
    };
    const std::vector<Case> cases = {
        // selection order, not row order; rows of B are not part of A's ids
        {{f.rowsA[2], f.rowsA[0], f.rowsB[0], f.rowsA[3]}, f.rowsA[0], {12, 10, 13}, true, true, 4},
        {{f.rowsA[1]}, f.rowsA[1], {11}, false, true, 3},
        {{}, f.rowsA[1], {}, false, false, 2},
    };
    for (const Case& c : cases) {
        f.select(c.selection);
        EXPECT_EQ(f.tree->prepare_context_menu(c.clicked), c.usable);
        EXPECT_EQ(ca->mp_action_merge->isVisible(), c.merge_visible);
        EXPECT_EQ(ca->mp_action_copy->isVisible(), c.copy_visible);
        merged.clear();
        copied.clear();
        if (c.merge_visible) {
            ca->mp_action_merge->trigger();
            ASSERT_EQ(merged.count(), 1);
            EXPECT_EQ(merged.at(0).at(0).toInt(), f.a);
            EXPECT_EQ(merged.at(0).at(1).value<std::vector<int>>(), c.ids);
        }
        if (c.copy_visible) {
            ca->mp_action_copy->trigger();
            ASSERT_EQ(copied.count(), 1);
            EXPECT_EQ(copied.at(0).at(1).value<std::vector<int>>(), c.ids);
        }
    }
    // The duplicate refers to the row clicked last, once per trigger; the action's own id
    // signal still works (only the tree's connection is replaced).
    QSignalSpy own(static_cast<QIdAction*>(ca->mp_action_duplicate), &QIdAction::signalTriggered);
    f.tree->prepare_context_menu(f.rowsA[3]);
    f.tree->prepare_context_menu(f.rowsA[2]);
    ca->mp_action_duplicate->trigger();
    ASSERT_EQ(duplicated.count(), 1);
    EXPECT_EQ(duplicated.at(0).at(0).toInt(), f.a);
    EXPECT_EQ(duplicated.at(0).at(1).toInt(), 12);
    EXPECT_EQ(own.count(), 1);
}

TEST(AppDataTree, NoMenuWithoutUsableEntries)
{
    AdtFixture f;
    // Category without actions.
    EXPECT_EQ(f.tree->prepare_context_menu(f.rowC), 0);
    // Rename only counts on an editable row; merge needs two ids of the category.
    f.rowsB[0]->set_editable(false);
    f.select({f.rowsB[0]});
    EXPECT_EQ(f.tree->prepare_context_menu(f.rowsB[0]), 0);
    f.select({f.rowsB[0], f.rowsB[1]});
    EXPECT_EQ(f.tree->prepare_context_menu(f.rowsB[0]), 1);
    // A right click on empty space or a category row does nothing (and does not block).
    testing::internal::CaptureStdout();
    f.tree->resize(300, 400);
    f.tree->slotPopup(QPoint(5, 395));
    f.tree->slotPopup(f.tree->visualItemRect(f.tree->category(f.a)).center());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "slotPopup\nslotPopup\n");
}

TEST(AppDataTree, ClearingRemovesObjectRowsQuietlyAndKeepsCategories)
{
    AdtFixture f;
    f.select({f.rowsA[0]});
    QSignalSpy picked(f.tree.get(), &AppDataTree::signalItemPicked);
    QPointer<AppDataTreeIdItem> row = f.rowsA[0];
    f.tree->clear_items();
    EXPECT_EQ(picked.count(), 0);
    EXPECT_EQ(f.tree->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.tree->category(i)->childCount(), 0);
    // Rows go once control returns to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(row.isNull());
    // The tree still reports after clearing.
    AppDataTreeIdItem* again = f.addRow(f.a, 40);
    f.select({again});
    EXPECT_EQ(picked.count(), 1);
}

TEST(AppDataTree, BatchPlacesTheButtonsOfRowsStillInTheTreeAndRestoresTheView)
{
    AdtFixture f;
    f.tree->resize(300, 400);
    f.tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.tree.get()));
    f.tree->category(f.b)->setExpanded(false);

    f.tree->begin_batch();
    f.tree->begin_batch();  // nested: only the outer close places the buttons
    QIdPushButton* kept = f.rowsA[0]->add_button(1, true, ":IconVisibility", "Show");
    QPointer<QIdPushButton> dropped = f.rowsA[1]->add_button(2, false, ":IconTrash", "Delete");
    f.tree->end_batch();
    EXPECT_TRUE(f.tree->in_batch());
    // A row button works as the data layer's check button before it is placed.
    f.rowsA[0]->set_checked(true);
    EXPECT_TRUE(f.rowsA[0]->is_checked());
    // A row leaving the tree during the batch takes its buttons along.
    f.tree->category(f.a)->removeChild(f.rowsA[1]);
    // Rows made in the batch join their categories in order when it closes.
    AppDataTreeIdItem* late1 = f.addRow(f.c, 31);
    AppDataTreeIdItem* late2 = f.addRow(f.a, 14);
    AppDataTreeIdItem* late3 = f.addRow(f.c, 32);
    QIdPushButton* lateButton = late3->add_button(1, true, ":IconVisibility", "Show");
    ASSERT_NE(lateButton, nullptr);
    f.tree->end_batch();
    delete f.rowsA[1];
    ASSERT_EQ(f.tree->category(f.c)->childCount(), 3);
    EXPECT_EQ(f.tree->category(f.c)->child(1), late1);
    EXPECT_EQ(f.tree->category(f.c)->child(2), late3);
    EXPECT_EQ(f.tree->category(f.a)->child(3), late2);
    EXPECT_EQ(late3->text(), "row 32");
    EXPECT_TRUE(late3->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(f.tree->itemWidget(late3, 1), lateButton->parentWidget());

    EXPECT_FALSE(f.tree->in_batch());
    EXPECT_EQ(f.tree->itemWidget(f.rowsA[0], 1), kept->parentWidget());
    EXPECT_TRUE(kept->isChecked());
    EXPECT_TRUE(kept->isVisible());
    EXPECT_TRUE(f.tree->viewport()->isVisible());
    EXPECT_TRUE(f.tree->updatesEnabled());
    EXPECT_TRUE(f.tree->category(f.a)->isExpanded());
    EXPECT_FALSE(f.tree->category(f.b)->isExpanded());
    EXPECT_TRUE(f.tree->category(f.c)->isExpanded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dropped.isNull());

    // Clearing inside a batch also drops the rows made in it.
    f.tree->begin_batch();
    QPointer<AppDataTreeIdItem> cleared = f.addRow(f.b, 22);
    f.tree->clear_items();
    f.tree->end_batch();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(cleared.isNull());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.tree->category(i)->childCount(), 0);

    // A tree going away inside a batch takes the buttons it has not placed yet.
    f.rowsA[2] = f.addRow(f.a, 12);
    f.tree->begin_batch();
    QPointer<QIdPushButton> unplaced = f.rowsA[2]->add_button(1, true, ":IconVisibility", "Show");
    f.tree.reset();
    EXPECT_TRUE(unplaced.isNull());
}

TEST(AppDataTree, RebuildReusesRowsAndButtonsAsNewOnes)
{
    AdtFixture f;
    f.tree->resize(300, 400);
    f.tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.tree.get()));
    // The first rebuild's rows: A's rows with Show, Delete and Save as, B's with Show only.
    const auto build = [&](int countA, int countB, bool saveButtons) {
        f.tree->begin_rebuild();
        for (int i = 0; i < countA; ++i) {
            AppDataTreeIdItem* row = f.tree->next_row(f.a, 100 + i);
            row->add_button(1, true, ":IconVisibility", "Show");
            row->add_button(2, false, ":IconTrash", "Delete");
            if (saveButtons) row->add_button(3, false, ":IconSave", "Save as");
            row->add_button(4, false, ":IconCheck", "Use");
            row->set_text(QString("a%1").arg(i));
        }
        for (int i = 0; i < countB; ++i) f.tree->next_row(f.b, 200 + i)->add_button(1, true, ":IconVisibility", "Show");
        f.tree->end_rebuild();
    };
    build(4, 2, true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(f.tree->category(f.a)->childCount(), 4);
    ASSERT_EQ(f.tree->category(f.c)->childCount(), 0) << "rows not handed out go";
    const auto rowA = [&](int i) { return dynamic_cast<AppDataTreeIdItem*>(f.tree->category(f.a)->child(i)); };
    QPointer<AppDataTreeIdItem> first = rowA(0);
    QPointer<AppDataTreeIdItem> last = rowA(3);
    QPointer<QIdPushButton> show = first->button(1);
    QPointer<QIdPushButton> save = first->button(3);
    QPointer<QIdPushButton> use = first->button(4);

    // The first row as the user left it: renamed, editable, selected, its Show on, its save
    // button marked exported, connections on its buttons and its own signal.
    first->set_selectable(true);
    first->set_editable(true);
    f.select({first});
    show->setChecked(true);
    first->set_exported_icon(":IconCheck");
    first->set_exported_tool_tip("Exported to: \"a.obj\"");
    QSignalSpy oldToggles(show, &QIdPushButton::signalToggled);
    QSignalSpy oldClicks(first->button(2), &QIdPushButton::signalClicked);
    QSignalSpy oldRenames(first, &AppDataTreeItemBase::signalTextChanged);
    QSignalSpy picked(f.tree.get(), &AppDataTree::signalItemPicked);

    // One row less in A, no save buttons: the same widgets come back as new ones.
    build(3, 2, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(f.tree->category(f.a)->childCount(), 3);
    EXPECT_EQ(rowA(0), first.data());
    EXPECT_TRUE(last.isNull()) << "the row not handed out again is deleted";
    EXPECT_EQ(first->id(), 100);
    EXPECT_EQ(first->text(), "a0");
    EXPECT_FALSE(first->flags() & (Qt::ItemIsSelectable | Qt::ItemIsEditable));
    EXPECT_FALSE(first->isSelected());
    EXPECT_EQ(picked.count(), 0);
    ASSERT_EQ(first->button(1), show.data());
    ASSERT_NE(use.data(), nullptr);
    EXPECT_EQ(first->button(4), use.data()) << "the last column's button comes back too";
    EXPECT_FALSE(show->isChecked());
    EXPECT_TRUE(show->isCheckable());
    EXPECT_EQ(show->id(), 100);
    EXPECT_EQ(first->button(3), nullptr) << "a button not asked for again goes";
    EXPECT_FALSE(first->has_exported_button());
    EXPECT_EQ(f.tree->itemWidget(first, 3), nullptr);
    EXPECT_TRUE(save.isNull());
    EXPECT_EQ(f.tree->itemWidget(first, 1), show->parentWidget());
    EXPECT_TRUE(show->isVisible());
    // What was connected to the old row goes with it.
    show->click();
    first->button(2)->click();
    f.tree->slotItemChanged(first, 0);
    EXPECT_EQ(oldToggles.count(), 0);
    EXPECT_EQ(oldClicks.count(), 0);
    EXPECT_EQ(oldRenames.count(), 0);

    // Rows and buttons are handed out by column, whatever the row showed before: a reused row
    // asked for other columns, other icons and check modes gets exactly those.
    f.tree->begin_rebuild();
    AppDataTreeIdItem* again = f.tree->next_row(f.a, 7);
    EXPECT_EQ(again, first.data());
    QIdPushButton* fly = again->add_button(1, false, ":IconVisibility", "Fly to");
    QIdPushButton* set = again->add_button(4, false, ":IconConstructionPlaneUse", "Set");
    AppDataTreeIdItem* added = f.tree->next_row(f.c, 30);
    added->add_button(1, true, ":IconVisibility", "Show");
    f.tree->end_rebuild();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fly, show.data());
    EXPECT_FALSE(fly->isCheckable());
    EXPECT_EQ(fly->toolTip(), "Fly to");
    EXPECT_EQ(fly->id(), 7);
    EXPECT_EQ(set->id(), 7);
    EXPECT_EQ(again->button(2), nullptr);
    EXPECT_EQ(f.tree->category(f.a)->childCount(), 1);
    EXPECT_EQ(f.tree->category(f.b)->childCount(), 0);
    ASSERT_EQ(f.tree->category(f.c)->childCount(), 1);
    EXPECT_EQ(f.tree->category(f.c)->child(0), added);
    EXPECT_EQ(f.tree->itemWidget(added, 1), added->button(1)->parentWidget());
    EXPECT_TRUE(added->button(1)->isVisible());
    EXPECT_TRUE(f.tree->updatesEnabled());
    EXPECT_TRUE(f.tree->viewport()->isVisible());

    // While a name is being edited the rows are made anew: the editor goes with its row.
    again->set_editable(true);
    f.tree->editItem(again, 0);
    QPointer<QLineEdit> editor = f.tree->viewport()->findChild<QLineEdit*>();
    ASSERT_FALSE(editor.isNull());
    QPointer<AppDataTreeIdItem> edited = again;
    f.tree->begin_rebuild();
    AppDataTreeIdItem* fresh = f.tree->next_row(f.a, 7);
    f.tree->end_rebuild();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(edited.isNull());
    EXPECT_TRUE(editor.isNull());
    ASSERT_EQ(f.tree->category(f.a)->childCount(), 1);
    EXPECT_EQ(f.tree->category(f.a)->child(0), fresh);
}

TEST(AppDataTree, RowsOutOfViewGetTheirButtonsWhenTheyComeIntoView)
{
    AdtFixture f;
    f.tree->resize(300, 200);
    f.tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.tree.get()));
    const auto build = [&](int count) {
        f.tree->begin_rebuild();
        for (int i = 0; i < count; ++i) {
            AppDataTreeIdItem* row = f.tree->next_row(f.a, i);
            row->add_button(1, true, ":IconVisibility", "Show");
            row->add_button(3, false, ":IconSave", "Save as");
            row->set_text(QString("a%1").arg(i));
        }
        f.tree->end_rebuild();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto row = [&](int i) { return dynamic_cast<AppDataTreeIdItem*>(f.tree->category(f.a)->child(i)); };
    const auto placed = [&](AppDataTreeIdItem* r, int column) {
        QIdPushButton* button = r->button(column);
        return button && button->parentWidget() && f.tree->itemWidget(r, column) == button->parentWidget();
    };
    build(200);
    ASSERT_EQ(f.tree->category(f.a)->childCount(), 200);
    // The rows in view have their buttons in the view; the others hold them back, working.
    EXPECT_TRUE(placed(row(0), 1));
    EXPECT_TRUE(placed(row(0), 3));
    EXPECT_TRUE(row(0)->button(1)->isVisible());
    AppDataTreeIdItem* bottom = row(199);
    ASSERT_NE(bottom->button(1), nullptr);
    EXPECT_FALSE(placed(bottom, 1));
    EXPECT_EQ(f.tree->itemWidget(bottom, 1), nullptr);
    QSignalSpy toggles(bottom->button(1), &QIdPushButton::signalToggled);
    bottom->button(1)->setChecked(true);
    ASSERT_EQ(toggles.count(), 1);
    EXPECT_EQ(toggles.at(0).at(1).toInt(), 199);
    EXPECT_TRUE(bottom->is_checked());

    // Scrolling brings them in with their state.
    f.tree->scrollToItem(bottom);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(placed(bottom, 1));
    EXPECT_TRUE(placed(bottom, 3));
    EXPECT_TRUE(bottom->button(1)->isChecked());
    EXPECT_TRUE(bottom->button(1)->isVisible());
    f.tree->scrollToTop();
    QCoreApplication::sendPostedEvents();

    // A rebuild with fewer buttons drops held-back ones at once, and rows that go take theirs.
    QPointer<QIdPushButton> heldSave = row(100)->button(3);
    QPointer<QIdPushButton> heldOfLastRow = row(199)->button(1);
    ASSERT_FALSE(heldSave.isNull());
    ASSERT_FALSE(placed(row(100), 3));
    f.tree->begin_rebuild();
    for (int i = 0; i < 150; ++i) f.tree->next_row(f.a, i)->add_button(1, true, ":IconVisibility", "Show");
    f.tree->end_rebuild();
    EXPECT_TRUE(heldSave.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(heldOfLastRow.isNull());
    ASSERT_EQ(f.tree->category(f.a)->childCount(), 150);
    EXPECT_EQ(row(100)->button(3), nullptr);
    // Expanding a category that held rows brings the rows in view in.
    f.tree->clear_items();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.tree->category(f.a)->setExpanded(false);
    build(150);
    EXPECT_FALSE(placed(row(0), 1));
    f.tree->category(f.a)->setExpanded(true);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(placed(row(0), 1));
    EXPECT_FALSE(placed(row(149), 1));

    // A hidden tree places every new button, as before.
    f.tree->hide();
    f.tree->clear_items();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    build(120);
    EXPECT_TRUE(placed(row(119), 1));
    EXPECT_TRUE(placed(row(119), 3));
}

TEST(AppDataTree, LazyButtonsMakeTheirWidgetsInViewOrWhenAskedFor)
{
    AdtFixture f;
    f.tree->clear_items();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.tree->resize(300, 200);
    f.tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.tree.get()));
    // Rows of A with Show (wired to count and record toggles) and, from row 20 on, Save as.
    std::map<int, int> wired;  // widgets wired, by row id
    std::vector<std::pair<bool, int>> toggles;
    QObject receiver;
    const auto build = [&](int count) {
        f.tree->begin_rebuild();
        for (int i = 0; i < count; ++i) {
            AppDataTreeIdItem* row = f.tree->next_row(f.a, i);
            row->add_lazy_button(1, true, ":IconVisibility", "Show", [&, i](QIdPushButton* show) {
                ++wired[i];
                QObject::connect(show, &QIdPushButton::signalToggled, &receiver,
                                 [&](bool on, int id) { toggles.emplace_back(on, id); });
            });
            if (i >= 20) row->add_lazy_button(3, false, ":IconSave", "Save as");
            row->set_text(QString("a%1").arg(i));
        }
        f.tree->end_rebuild();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
    };
    const auto row = [&](int i) { return dynamic_cast<AppDataTreeIdItem*>(f.tree->category(f.a)->child(i)); };
    build(200);
    ASSERT_EQ(f.tree->category(f.a)->childCount(), 200);
    EXPECT_EQ(f.tree->columnCount(), 4);

    // In view: the widget is made, placed, shown and wired once.
    ASSERT_TRUE(row(0)->has_button_widget(1));
    EXPECT_EQ(wired[0], 1);
    EXPECT_EQ(f.tree->itemWidget(row(0), 1), row(0)->mp_buttons[0]->parentWidget());
    EXPECT_TRUE(row(0)->mp_buttons[0]->isVisible());
    // Out of view: the cell holds the state without a widget.
    AppDataTreeIdItem* bottom = row(199);
    EXPECT_TRUE(bottom->has_button(1));
    EXPECT_TRUE(bottom->has_button(3));
    EXPECT_FALSE(bottom->has_button(2));
    EXPECT_FALSE(bottom->has_button_widget(1));
    EXPECT_EQ(f.tree->itemWidget(bottom, 1), nullptr);
    DataTreeRow& view = *bottom;
    EXPECT_TRUE(view.has_check_button());
    EXPECT_TRUE(view.has_exported_button());
    view.set_checked(true);
    view.set_exported_icon(":IconCheck");
    view.set_exported_tool_tip("Exported to: \"b.obj\"");
    EXPECT_TRUE(view.is_checked());
    EXPECT_FALSE(bottom->has_button_widget(1));
    EXPECT_FALSE(bottom->has_button_widget(3));
    EXPECT_EQ(wired.count(199), 0u);
    EXPECT_TRUE(toggles.empty());
    // The button columns are as wide as a button cell before any row below shows one, and
    // scrolling changes no width.
    const int width1 = f.tree->header()->sectionSize(1), width3 = f.tree->header()->sectionSize(3);
    EXPECT_EQ(width1, f.tree->itemWidget(row(0), 1)->sizeHint().width());
    EXPECT_EQ(width3, width1) << "rows with a Save as button are all out of view";

    // Scrolling brings the widget in with the cell's state, wired once, unannounced.
    f.tree->scrollToItem(bottom);
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(bottom->has_button_widget(1));
    ASSERT_TRUE(bottom->has_button_widget(3));
    QIdPushButton* show = bottom->button(1);
    EXPECT_TRUE(show->isChecked());
    EXPECT_TRUE(show->isVisible());
    EXPECT_EQ(show->id(), 199);
    EXPECT_EQ(show->toolTip(), "Show");
    EXPECT_EQ(bottom->button(3)->toolTip(), "Exported to: \"b.obj\"");
    EXPECT_FALSE(bottom->button(3)->icon().isNull());
    EXPECT_EQ(f.tree->itemWidget(bottom, 3), bottom->button(3)->parentWidget());
    EXPECT_EQ(wired[199], 1);
    EXPECT_TRUE(toggles.empty());
    EXPECT_EQ(f.tree->header()->sectionSize(1), width1);
    EXPECT_EQ(f.tree->header()->sectionSize(3), width3);
    QTest::mouseClick(show, Qt::LeftButton);
    ASSERT_EQ(toggles.size(), 1u);
    EXPECT_EQ(toggles[0], std::make_pair(false, 199));
    f.tree->scrollToTop();
    QCoreApplication::sendPostedEvents();

    // Asking for the button of a row out of view makes it there and then, wired.
    AppDataTreeIdItem* middle = row(100);
    ASSERT_FALSE(middle->has_button_widget(1));
    QIdPushButton* asked = middle->button(1);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->id(), 100);
    EXPECT_EQ(wired[100], 1);
    asked->click();
    ASSERT_EQ(toggles.size(), 2u);
    EXPECT_EQ(toggles[1], std::make_pair(true, 100));
    EXPECT_EQ(middle->button(2), nullptr);

    // The next rebuild makes the existing widgets as new and wires them at once; the other
    // rows keep waiting.
    QPointer<QIdPushButton> kept = asked;
    toggles.clear();
    build(150);
    EXPECT_EQ(row(100)->button(1), kept.data());
    EXPECT_FALSE(kept->isChecked());
    EXPECT_EQ(wired[100], 2);
    EXPECT_EQ(wired[0], 2);
    EXPECT_EQ(wired.count(120), 0u);
    kept->click();
    ASSERT_EQ(toggles.size(), 1u) << "one connection: the old one went";
    EXPECT_EQ(toggles[0], std::make_pair(true, 100));

    // A hidden tree makes no widget; showing it makes those of the rows in view.
    f.tree->hide();
    f.tree->clear_items();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    wired.clear();
    build(50);
    EXPECT_TRUE(wired.empty());
    EXPECT_FALSE(row(0)->has_button_widget(1));
    f.tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.tree.get()));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(row(0)->has_button_widget(1));
    EXPECT_EQ(wired[0], 1);
    EXPECT_FALSE(row(49)->has_button_widget(1));

    // Outside a rebuild the button is made at once.
    AppDataTreeIdItem* loose = f.addRow(f.b, 60);
    bool wiredNow = false;
    loose->add_lazy_button(2, false, ":IconTrash", "Delete", [&](QIdPushButton*) { wiredNow = true; });
    EXPECT_TRUE(wiredNow);
    EXPECT_TRUE(loose->has_button_widget(2));
}

TEST(AppDataTree, DisabledIconKeepsBlackAndTransparentAndTintsTheRest)
{
    const QColor p(120, 130, 140);
    QImage icon(4, 1, QImage::Format_ARGB32);
    icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
    icon.setPixel(1, 0, qRgba(0, 0, 0, 255));
    icon.setPixel(2, 0, qRgba(255, 255, 255, 255));
    icon.setPixel(3, 0, qRgba(128, 0, 255, 200));
    const QImage out = AppDataTree::disabled_icon_image(icon, p);
    EXPECT_EQ(out.pixel(0, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(out.pixel(1, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(out.pixel(2, 0), qRgba(120, 130, 140, 255));
    // 120 * 128 / 255 + 0.5 = 60.7 -> 60; 0 stays 0; 140 * 255 / 255 = 140; alpha kept.
    EXPECT_EQ(out.pixel(3, 0), qRgba(60, 0, 140, 200));
}
