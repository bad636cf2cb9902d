/*
 * Keeps a tree of groups and scans under one fixed root and turns user actions into signals that
 * carry scan ids or group paths. Check boxes, renames and indicator text all arrive through
 * slotItemChanged, which spreads check states down and up the tree, reports changed scans and
 * detects renames by comparing the shown text with m_name. Moving, adding and removing groups is
 * done by the slots through createGroup and regroupItems. Selection changes pass through
 * slotCorrectItemSelection, which keeps a selected group and its contents from being selected
 * together. The slots rely on mp_rootItem, which resetTree replaces.
 */
#include "QtWidgets/GroupTreeWidget.h"

#include "Utils/LogStream.h"

#include <QHeaderView>
#include <QPalette>

#include <cstdio>
#include <functional>
#include <utility>

namespace Xol {

GroupTreeWidget::GroupTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    // Unchecked boxes: empty, with a thin border in the placeholder colour.
    const QColor border = palette().color(QPalette::PlaceholderText);
    setStyleSheet(QStringLiteral("QTreeWidget::item:selected {}QTreeWidget::indicator:unchecked ") +
                  QStringLiteral("{ border: 1px solid rgb(%1,%2,%3); background: none; }")
                      .arg(border.red())
                      .arg(border.green())
                      .arg(border.blue()) +
                  QStringLiteral("QTreeWidget::indicator:checked ") + QStringLiteral("{}"));

    // With dragging off, the view cannot move items by itself; regroupItems moves them and reports
    // the new group paths.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setDragEnabled(false);
    setAcceptDrops(false);
    setDropIndicatorShown(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view takes the first row's height for all rows, and that row is the root group with its
    // larger bold font.
    setUniformRowHeights(true);
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("<Main>")});
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Without clickable sections the header sends no sectionClicked, and slotToggledColumn would
    // not run.
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);

    // These three connections last as long as the widget; the ones that depend on the root are
    // renewed by resetTree.
    connect(header(), &QHeaderView::sectionClicked, this, &GroupTreeWidget::slotToggledColumn);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &GroupTreeWidget::slotItemDoubleClicked);
    connect(this, &QTreeWidget::itemClicked, this, &GroupTreeWidget::slotItemClicked);
    resetTree();
}

// Deletes every item and starts again with an empty root, so item pointers kept from before become
// invalid. The columns and their titles stay.
void GroupTreeWidget::resetTree()
{
    // Disconnected before clear(), so that no slot runs while mp_rootItem points to a deleted
    // item. On the first call the handles are empty and disconnect does nothing.
    disconnect(m_selectionConnection);
    disconnect(m_changedConnection);
    disconnect(m_collapsedConnection);
    clear();
    mp_rootItem = new GroupItem(tr("Scene"));
    mp_rootItem->m_name = mp_rootItem->text(0);
    mp_rootItem->setFlags(mp_rootItem->flags() & ~Qt::ItemIsEditable);
    addTopLevelItem(mp_rootItem);
    mp_rootItem->setExpanded(true);
    connectSelectionCorrection();
    // Connected only now, so that building the root is not handled as a user change.
    m_changedConnection = connect(this, &QTreeWidget::itemChanged, this, &GroupTreeWidget::slotItemChanged);
    m_collapsedConnection = connect(this, &QTreeWidget::itemCollapsed, this, &GroupTreeWidget::slotItemCollapsed);
}

// Keeps the handle, because slotCorrectItemSelection cuts this connection while it changes the
// selection and then calls here again.
void GroupTreeWidget::connectSelectionCorrection()
{
    m_selectionConnection = connect(this, &QTreeWidget::itemSelectionChanged, this,
                                    &GroupTreeWidget::slotCorrectItemSelection, Qt::DirectConnection);
}

void GroupTreeWidget::trace(const QString& line)
{
    LOG_DEBUG_STREAM(line.toStdString() << "\n");
}

void GroupTreeWidget::addColumn(const QString& title)
{
    // The old count is the index of the new column: with only the name column present, n is 1 and
    // the title goes to column 1.
    const int n = columnCount();
    setColumnCount(n + 1);
    headerItem()->setText(n, title);
    setColumnWidth(n, fontMetrics().boundingRect(title).width() + 6);
    header()->setSectionResizeMode(n, QHeaderView::Fixed);
    // Covers the earlier check columns too: if the root was checked in one of them, it goes back
    // to unchecked and slotItemChanged carries that down to its children.
    for (int column = 1; column <= n; ++column)
        mp_rootItem->setCheckState(column, Qt::Unchecked);
}

void GroupTreeWidget::setTitle(const QString& title)
{
    headerItem()->setText(0, title);
}

// Visits each start item and everything below it without recursion. Taking from the end means
// later siblings come first: children A and B are visited as B, then A. The visitor runs before
// the item's children are read, so it must not delete the item.
void GroupTreeWidget::walk(const QList<QTreeWidgetItem*>& start,
                           const std::function<void(QTreeWidgetItem*)>& visit) const
{
    QList<QTreeWidgetItem*> stack = start;
    while (!stack.isEmpty()) {
        QTreeWidgetItem* item = stack.takeLast();
        visit(item);
        for (int i = 0; i < item->childCount(); ++i)
            stack.append(item->child(i));
    }
}

QList<QTreeWidgetItem*> GroupTreeWidget::topGroupChildren() const
{
    QList<QTreeWidgetItem*> children;
    for (int i = 0; i < mp_rootItem->childCount(); ++i)
        children.append(mp_rootItem->child(i));
    return children;
}

// Collects only scans that are selected themselves; a selected group does not add its contents.
// The result comes in the order of walk, not from top to bottom.
void GroupTreeWidget::selectedScanItems(QList<QTreeWidgetItem*>& items) const
{
    items.clear();
    walk(topGroupChildren(), [&](QTreeWidgetItem* item) {
        if (isScanItem(item) && item->isSelected())
            items.append(item);
    });
}

// A scan passed in yields itself, and null yields an empty list.
void GroupTreeWidget::scanItemsOf(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& items) const
{
    items.clear();
    if (!item)
        return;
    walk({item}, [&](QTreeWidgetItem* i) {
        if (isScanItem(i))
            items.append(i);
    });
}

// Climbs to the root and puts each group name in front, leaving the root out. A scan in group B
// inside group A gives {"A", "B"}; the root itself gives an empty path.
void GroupTreeWidget::groupHierarchy(QTreeWidgetItem* item, std::vector<std::string>& hierarchy) const
{
    hierarchy.clear();
    for (QTreeWidgetItem* i = item; i && i != mp_rootItem; i = i->parent())
        if (isGroupItem(i))
            hierarchy.insert(hierarchy.begin(), i->text(0).toStdString());
}

// False for null as well as for foreign items, since the dynamic_cast then gives null.
bool GroupTreeWidget::isGroupItem(const QTreeWidgetItem* item)
{
    const auto* base = dynamic_cast<const GroupTreeItemBase*>(item);
    return base && base->m_itemType == GroupTreeItemBase::GroupKind;
}

bool GroupTreeWidget::isScanItem(const QTreeWidgetItem* item)
{
    const auto* base = dynamic_cast<const GroupTreeItemBase*>(item);
    return base && base->m_itemType == GroupTreeItemBase::ScanKind;
}

// Adds a group under the parent, or under the root for null, with a name no sibling group shows.
// If "New Group" is taken, it tries "New Group 1", then "New Group 2"; scans of the same name do
// not count. The tree is not sorted here.
GroupTreeItemBase* GroupTreeWidget::createGroup(QTreeWidgetItem* parent, const QString& baseName)
{
    if (!parent)
        parent = mp_rootItem;
    QString candidate = baseName;
    for (int k = 0;;) {
        bool taken = false;
        for (int i = 0; i < parent->childCount() && !taken; ++i)
            taken = isGroupItem(parent->child(i)) && parent->child(i)->text(0) == candidate;
        if (!taken)
            break;
        candidate = baseName + QLatin1Char(' ') + QString::number(++k);
    }
    auto* group = new GroupItem(candidate);
    group->m_name = candidate;
    parent->addChild(group);
    slotCorrectItemSelection();
    return group;
}

// Moves the items into the target group and reports each moved group by its old and new path;
// moved scans are not reported. Items must not be null.
void GroupTreeWidget::regroupItems(const QList<QTreeWidgetItem*>& items, QTreeWidgetItem* target)
{
    if (!isGroupItem(target))
        return;
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> moved;
    for (QTreeWidgetItem* item : items) {
        trace(QStringLiteral("Regroup: ") + item->text(0));
        // The root has no parent and so is never moved.
        if (item == target || !item->parent() || item->treeWidget() != this)
            continue;
        // A group never goes inside itself: skip the target's ancestors.
        bool ancestor = false;
        for (QTreeWidgetItem* t = target->parent(); t && !ancestor; t = t->parent())
            ancestor = t == item;
        if (ancestor)
            continue;
        // The old path has to be read before the item is detached, as it is built from the parent
        // links.
        std::vector<std::string> before;
        if (isGroupItem(item))
            groupHierarchy(item, before);
        item->parent()->removeChild(item);
        target->addChild(item);
        if (isGroupItem(item)) {
            std::vector<std::string> after;
            groupHierarchy(item, after);
            moved.emplace_back(std::move(before), std::move(after));
        }
    }
    // Sent after the last move, so listeners see all items in their new groups. The order matters:
    // if A and its subgroup C both move into T, the pairs are {A} to {T, A}, then {T, A, C} to {T,
    // C}.
    for (const auto& [before, after] : moved)
        emit signalGroupMoved(before, after);
    sortItems(0, Qt::AscendingOrder);
    refreshItems(items);
}

// Refreshes each item before its children. A foreign item is skipped together with everything
// below it, and an item listed along with its ancestor is refreshed twice.
void GroupTreeWidget::refreshItems(QList<QTreeWidgetItem*> items)
{
    QList<QTreeWidgetItem*> stack = std::move(items);
    while (!stack.isEmpty()) {
        QTreeWidgetItem* item = stack.takeLast();
        auto* base = dynamic_cast<GroupTreeItemBase*>(item);
        if (!base)
            continue;
        base->refresh(this);
        if (isGroupItem(item) || isScanItem(item))
            for (int i = 0; i < item->childCount(); ++i)
                stack.append(item->child(i));
    }
}

void GroupTreeWidget::slotNewGroup(QTreeWidgetItem* _group_item)
{
    GroupTreeItemBase* group = createGroup(_group_item, tr("New Group"));
    scrollToItem(group);
    // The name typed in the editor comes back through slotItemChanged, which reports it as a move
    // from the provisional name.
    editItem(group, 0);
}

void GroupTreeWidget::slotRegroupScans(QTreeWidgetItem* _group_item, QList<QTreeWidgetItem*> _children)
{
    GroupTreeItemBase* group = createGroup(_group_item, tr("New Group"));
    regroupItems(_children, group);
    // Scrolling follows regroupItems because its sorting can move the new group.
    scrollToItem(group);
    group->setExpanded(true);
    editItem(group, 0);
}

// Dissolves groups without losing their contents: the children move up to the parent. Each group
// may be listed only once, as it is deleted on its turn. Listing A and then its subgroup B works,
// but B is then reported as {"B"}, since A is already gone.
void GroupTreeWidget::slotRemoveGroups(QList<QTreeWidgetItem*> _group_items)
{
    for (QTreeWidgetItem* item : _group_items) {
        if (!isGroupItem(item))
            continue;
        QTreeWidgetItem* parent = item->parent();
        if (!parent)
            return;  // the root stays, and so does everything after it
        std::vector<std::string> hierarchy;
        groupHierarchy(item, hierarchy);
        // Deleting an item deletes its children, so they have to be taken out first.
        const QList<QTreeWidgetItem*> children = item->takeChildren();
        parent->addChildren(children);
        refreshItems({parent});
        parent->removeChild(item);
        // The last point at which the item's pointer is still valid; the signal below carries only
        // the path.
        itemAboutToBeDestroyed(item);
        delete item;
        emit signalGroupDeleted(hierarchy);
    }
    sortItems(0, Qt::AscendingOrder);
}

// Sets check boxes, not the selection highlight. Each change runs through slotItemChanged, so
// parents and signals follow.
void GroupTreeWidget::slotSetSelection(int _column, std::shared_ptr<QList<QTreeWidgetItem*>> _selectedItems,
                                       bool _check)
{
    if (!_selectedItems)
        return;
    for (QTreeWidgetItem* item : *_selectedItems)
        item->setCheckState(_column, _check ? Qt::Checked : Qt::Unchecked);
}

void GroupTreeWidget::slotItemChanged(QTreeWidgetItem* _item, int _column)
{
    // setCheckState below calls this slot again for each item it changes. The flag stops those
    // nested calls from spreading the state further, yet they still reach the scan part below and
    // report their own leaf.
    if (!m_updating && _column != 0) {
        m_updating = true;
        trace(QStringLiteral("slotItemChanged: check state %1 changed to %2 update tree")
                  .arg(_column)
                  .arg(static_cast<int>(_item->checkState(_column))));
        // A click moves an unchecked group to partially checked first; this turns it into Checked,
        // so one click checks the whole group.
        if (_item->checkState(_column) == Qt::PartiallyChecked)
            _item->setCheckState(_column, Qt::Checked);
        updateChildrenCheckStates(_item, _column);
        updateParentCheckStates(_item, _column);
        m_updating = false;
    }
    auto* base = dynamic_cast<GroupTreeItemBase*>(_item);
    if (!base)
        return;
    if (_column != 0 && isScanItem(_item)) {
        const Qt::CheckState state = _item->checkState(_column);
        if (base->isColumnStateChanged(_column, state)) {
            trace(QStringLiteral("slotItemChanged: check state %1 changed, emit signal").arg(_column));
            // Stored before the signal, so a listener that sets the same state again causes no
            // second report.
            base->setColumnState(_column, state);
            emit signalColumnChanged(_column, base->id(), state == Qt::Checked);
        }
    }
    // A running loading indicator changes the shown text; that is no rename.
    if (base->isNameChanged() && !base->isLoadingIndicatorRunning()) {
        const QString name = _item->text(0);
        trace(QStringLiteral("slotItemChanged: text changed to: ") + name);
        const bool group = isGroupItem(_item);
        if (group && !base->m_name.isEmpty()) {
            std::vector<std::string> after;
            groupHierarchy(_item, after);
            if (!after.empty()) {
                std::vector<std::string> before = after;
                // The path is built from the shown text and already ends in the new name; only its
                // last part goes back to the old one. Renaming "New Group" to "Walls" in A reports
                // {"A", "New Group"} to {"A", "Walls"}. The root's empty path is not reported.
                before.back() = base->m_name.toStdString();
                emit signalGroupMoved(before, after);
            }
        }
        base->m_name = name;
        sortItems(0, Qt::AscendingOrder);
        if (group) {
            trace(QStringLiteral("slotItemChanged: scroll "));
            scrollToItem(_item);
        }
    }
}

// Gives the whole subtree the item's state. It has to run with m_updating set, or each child would
// start its own update of the tree.
void GroupTreeWidget::updateChildrenCheckStates(QTreeWidgetItem* item, int column)
{
    const Qt::CheckState state = item->checkState(column);
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        trace(QStringLiteral("updateChildrenCheckStates: set child %1 to %2").arg(child->text(0)).arg(static_cast<int>(state)));
        child->setCheckState(column, state);
        updateChildrenCheckStates(child, column);
    }
}

// Works from the item up to the root, so each level is settled before its parent counts it.
// m_updating has to be set here, or slotItemChanged would turn a partial state into Checked and
// push it down.
void GroupTreeWidget::updateParentCheckStates(QTreeWidgetItem* item, int column)
{
    for (QTreeWidgetItem* i = item; i; i = i->parent()) {
        const int n = i->childCount();
        // A leaf or an empty group keeps its own state.
        if (n == 0)
            continue;
        int unchecked = 0, checked = 0;
        for (int c = 0; c < n; ++c) {
            const Qt::CheckState s = i->child(c)->checkState(column);
            unchecked += s == Qt::Unchecked ? 1 : 0;
            checked += s == Qt::Checked ? 1 : 0;
        }
        // A partially checked child counts in neither sum, so it makes the parent partial. Two
        // checked and one unchecked of three also give partial.
        i->setCheckState(column, checked == n ? Qt::Checked : unchecked == n ? Qt::Unchecked : Qt::PartiallyChecked);
    }
}

void GroupTreeWidget::slotItemClicked(QTreeWidgetItem* _item, int /*_column*/)
{
    if (isScanItem(_item)) {
        emit signalLeafItemClicked(static_cast<GroupTreeItemBase*>(_item)->id());
    } else if (isGroupItem(_item)) {
        std::vector<std::string> hierarchy;
        groupHierarchy(_item, hierarchy);
        emit signalGroupItemClicked(hierarchy);
    }
}

void GroupTreeWidget::slotItemDoubleClicked(QTreeWidgetItem* _item, int /*_column*/)
{
    if (isScanItem(_item))
        emit signalLeafItemDoubleClicked(static_cast<GroupTreeItemBase*>(_item)->id());
}

// Deselects whatever lies inside a selected item, then reports the scans whose selection differs
// from the last run. If scan 7 was selected and its group is now selected too, scan 7 is
// deselected and reported as {7, false}. The signal is sent even when nothing changed.
void GroupTreeWidget::slotCorrectItemSelection()
{
    trace(QStringLiteral("slotCorrectItemSelection"));
    // Without this, each setSelected below would enter this slot again.
    disconnect(m_selectionConnection);
    std::map<int, bool> changed;
    // Walk order, each item carrying whether one of its ancestors is selected.
    QList<std::pair<QTreeWidgetItem*, bool>> stack;
    const bool rootSelected = mp_rootItem->isSelected();
    for (int i = 0; i < mp_rootItem->childCount(); ++i)
        stack.append({mp_rootItem->child(i), rootSelected});
    while (!stack.isEmpty()) {
        const auto [item, insideSelected] = stack.takeLast();
        const bool selected = item->isSelected();
        if (insideSelected && selected)
            item->setSelected(false);
        if (isScanItem(item)) {
            auto* leaf = static_cast<GroupTreeItemBase*>(item);
            const int now = item->isSelected() ? 1 : 0;
            if (now != leaf->m_lastSelected)
                changed.emplace(leaf->id(), now != 0);
            leaf->m_lastSelected = now;
        }
        for (int i = 0; i < item->childCount(); ++i)
            stack.append({item->child(i), insideSelected || selected});
    }
    // Reconnected before the signal, so a selection change made by a listener is corrected as
    // well.
    connectSelectionCorrection();
    emit signalLeafSelectionChanged(changed);
}

// Flips each scan on its own rather than giving all one state: checked and unchecked become
// unchecked and checked. Groups are not flipped here, since that would overwrite their children;
// they follow through slotItemChanged.
void GroupTreeWidget::slotToggledColumn(int column)
{
    if (column == 0)
        return;
    walk({mp_rootItem}, [&](QTreeWidgetItem* item) {
        if (isScanItem(item))
            item->setCheckState(column, item->checkState(column) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

// Reports the root too, as it is a group.
void GroupTreeWidget::slotItemCollapsed(QTreeWidgetItem* _item)
{
    if (isGroupItem(_item))
        emit signalGroupCollapsed(_item);
}

}  // namespace Xol
