#include "QtWidgets/GroupTreeWidget.h"

#include <QHeaderView>

#include <functional>

namespace Xol {

GroupTreeWidget::GroupTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("<Main>")});
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);

    mp_rootItem = new GroupItem(tr("Scene"));
    mp_rootItem->m_name = mp_rootItem->text(0);
    mp_rootItem->setFlags(mp_rootItem->flags() & ~Qt::ItemIsEditable);
    addTopLevelItem(mp_rootItem);
    mp_rootItem->setExpanded(true);

    connect(this, &QTreeWidget::itemChanged, this, &GroupTreeWidget::slotItemChanged);
    connect(this, &QTreeWidget::itemCollapsed, this, &GroupTreeWidget::slotItemCollapsed);
}

void GroupTreeWidget::addColumn(const QString& title)
{
    const int n = columnCount();
    setColumnCount(n + 1);
    headerItem()->setText(n, title);
    setColumnWidth(n, fontMetrics().boundingRect(title).width() + 6);
    header()->setSectionResizeMode(n, QHeaderView::Fixed);
    for (int column = 1; column <= n; ++column)
        mp_rootItem->setCheckState(column, Qt::Unchecked);
}

void GroupTreeWidget::setTitle(const QString& title)
{
    headerItem()->setText(0, title);
}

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

void GroupTreeWidget::selectedScanItems(QList<QTreeWidgetItem*>& items) const
{
    items.clear();
    QList<QTreeWidgetItem*> start;
    for (int i = 0; i < mp_rootItem->childCount(); ++i)
        start.append(mp_rootItem->child(i));
    walk(start, [&](QTreeWidgetItem* item) {
        if (isScanItem(item) && item->isSelected())
            items.append(item);
    });
}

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

void GroupTreeWidget::groupHierarchy(QTreeWidgetItem* item, std::vector<std::string>& hierarchy) const
{
    hierarchy.clear();
    for (QTreeWidgetItem* i = item; i && i != mp_rootItem; i = i->parent())
        if (isGroupItem(i))
            hierarchy.insert(hierarchy.begin(), i->text(0).toStdString());
}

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
    parent->addChild(group);
    return group;
}

void GroupTreeWidget::regroupItems(const QList<QTreeWidgetItem*>& items, QTreeWidgetItem* target)
{
    if (!isGroupItem(target))
        return;
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> moved;
    for (QTreeWidgetItem* item : items) {
        if (item == target || !item->parent())
            continue;
        std::vector<std::string> before;
        if (isGroupItem(item))
            groupHierarchy(item, before);
        item->parent()->removeChild(item);
        target->addChild(item);
        if (isGroupItem(item)) {
            std::vector<std::string> after;
            groupHierarchy(item, after);
            moved.emplace_back(before, after);
        }
    }
    for (const auto& [before, after] : moved)
        emit signalGroupMoved(before, after);
    sortItems(0, Qt::AscendingOrder);
}

void GroupTreeWidget::slotNewGroup(QTreeWidgetItem* _group_item)
{
    GroupTreeItemBase* group = createGroup(_group_item, tr("New Group"));
    scrollToItem(group);
    editItem(group, 0);
}

void GroupTreeWidget::slotRegroupScans(QTreeWidgetItem* _group_item, QList<QTreeWidgetItem*> _children)
{
    GroupTreeItemBase* group = createGroup(_group_item, tr("New Group"));
    regroupItems(_children, group);
    scrollToItem(group);
    group->setExpanded(true);
    editItem(group, 0);
}

void GroupTreeWidget::slotRemoveGroups(QList<QTreeWidgetItem*> _group_items)
{
    for (QTreeWidgetItem* item : _group_items) {
        if (!isGroupItem(item))
            continue;
        QTreeWidgetItem* parent = item->parent();
        if (!parent)
            break;
        std::vector<std::string> hierarchy;
        groupHierarchy(item, hierarchy);
        const QList<QTreeWidgetItem*> children = item->takeChildren();
        parent->addChildren(children);
        parent->removeChild(item);
        delete item;
        emit signalGroupDeleted(hierarchy);
    }
    sortItems(0, Qt::AscendingOrder);
}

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
    if (!m_updating && _column != 0) {
        m_updating = true;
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
            base->setColumnState(_column, state);
            emit signalColumnChanged(_column, base->id(), state == Qt::Checked);
        }
    }
}

void GroupTreeWidget::updateChildrenCheckStates(QTreeWidgetItem* item, int column)
{
    const Qt::CheckState state = item->checkState(column);
    for (int i = 0; i < item->childCount(); ++i) {
        item->child(i)->setCheckState(column, state);
        updateChildrenCheckStates(item->child(i), column);
    }
}

void GroupTreeWidget::updateParentCheckStates(QTreeWidgetItem* item, int column)
{
    for (QTreeWidgetItem* i = item; i; i = i->parent()) {
        const int n = i->childCount();
        if (n == 0)
            continue;
        int unchecked = 0, checked = 0;
        for (int c = 0; c < n; ++c) {
            const Qt::CheckState s = i->child(c)->checkState(column);
            unchecked += s == Qt::Unchecked ? 1 : 0;
            checked += s == Qt::Checked ? 1 : 0;
        }
        i->setCheckState(column, checked == n ? Qt::Checked : unchecked == n ? Qt::Unchecked : Qt::PartiallyChecked);
    }
}

void GroupTreeWidget::slotItemCollapsed(QTreeWidgetItem* _item)
{
    if (isGroupItem(_item))
        emit signalGroupCollapsed(_item);
}

}  // namespace Xol
