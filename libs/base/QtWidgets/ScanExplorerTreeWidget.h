#pragma once
// The scan list's tree: a group tree with a check column to show scans and one to move
// them, and cut and paste of tree items between groups.

#include "QtWidgets/GroupTreeWidget.h"

namespace Xol {

class ScanExplorerTreeWidget : public GroupTreeWidget
{
    Q_OBJECT
public:
    explicit ScanExplorerTreeWidget(QWidget* parent = nullptr);

    const QList<QTreeWidgetItem*>& cutItems() const { return m_cutItems; }

public slots:
    // Remembers the selected items (the root never) for the next paste.
    void slotCutSelection();
    // Moves the cut items into the current item's group (its own group for a leaf, the root
    // without a current item) and forgets them.
    void slotPasteSelection();

private:
    QList<QTreeWidgetItem*> m_cutItems;
};

}  // namespace Xol
