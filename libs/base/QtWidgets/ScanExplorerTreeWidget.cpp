#include "QtWidgets/ScanExplorerTreeWidget.h"

namespace Xol {

ScanExplorerTreeWidget::ScanExplorerTreeWidget(QWidget* parent) : GroupTreeWidget(parent)
{
    // Cut items must not outlive their place in the tree.
    connect(this, &GroupTreeWidget::signalGroupDeleted, this, [this](const std::vector<std::string>&) {
        m_cutItems.clear();
    });
}

void ScanExplorerTreeWidget::slotCutSelection()
{
    m_cutItems.clear();
    for (QTreeWidgetItem* item : selectedItems())
        if (item != rootItem())
            m_cutItems.append(item);
}

void ScanExplorerTreeWidget::slotPasteSelection()
{
    QTreeWidgetItem* target = currentItem();
    if (!target)
        target = rootItem();
    if (isScanItem(target))
        target = target->parent();
    // A group never goes into itself or below itself.
    QList<QTreeWidgetItem*> items;
    for (QTreeWidgetItem* item : m_cutItems) {
        bool inside = false;
        for (QTreeWidgetItem* t = target; t && !inside; t = t->parent())
            inside = t == item;
        if (!inside)
            items.append(item);
    }
    regroupItems(items, target);
    m_cutItems.clear();
}

}  // namespace Xol
