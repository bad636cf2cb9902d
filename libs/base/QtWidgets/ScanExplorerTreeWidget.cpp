#include "QtWidgets/ScanExplorerTreeWidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QSet>

namespace Xol {

ScanExplorerTreeWidget::ScanExplorerTreeWidget(QWidget* parent) : GroupTreeWidget(parent)
{
    setDragDropMode(QAbstractItemView::InternalMove);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
}

void ScanExplorerTreeWidget::itemAboutToBeDestroyed(QTreeWidgetItem* item)
{
    // A dissolved group leaves the tree: neither list may keep pointing at it.
    m_cutItems.removeAll(item);
    m_dragItems.removeAll(item);
}

void ScanExplorerTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    m_dragItems = selectedItems();
    GroupTreeWidget::dragEnterEvent(event);
}

void ScanExplorerTreeWidget::dropEvent(QDropEvent* event)
{
    // The only move is the regroup below: the view's own drop handling is not run and the
    // event is not accepted, so the drag source removes nothing.
    const QModelIndex index = indexAt(event->position().toPoint());
    QTreeWidgetItem* target = index.isValid() ? itemFromIndex(index) : rootItem();
    if (!isGroupItem(target))
        return;
    regroupItems(m_dragItems, target);
    target->setExpanded(true);
}

void ScanExplorerTreeWidget::slotCutSelection()
{
    m_cutItems = selectedItems();
    for (QTreeWidgetItem* item : m_cutItems)
        item->setSelected(false);
    updateCutMarks();
    trace(QStringLiteral("Cut %1 items.").arg(m_cutItems.size()));
}

bool ScanExplorerTreeWidget::slotPasteSelection()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.size() != 1 || !isGroupItem(selected.front()) || m_cutItems.isEmpty())
        return false;
    QTreeWidgetItem* group = selected.front();
    regroupItems(m_cutItems, group);
    trace(QStringLiteral("Paste %1 under ").arg(m_cutItems.size()) + group->text(0));
    m_cutItems.clear();
    updateCutMarks();
    return true;
}

void ScanExplorerTreeWidget::updateCutMarks()
{
    const QBrush cut(cutMarkColor());
    const QSet<QTreeWidgetItem*> marked(m_cutItems.cbegin(), m_cutItems.cend());
    walk(topGroupChildren(), [&](QTreeWidgetItem* item) { item->setBackground(0, marked.contains(item) ? cut : QBrush()); });
}

}  // namespace Xol
