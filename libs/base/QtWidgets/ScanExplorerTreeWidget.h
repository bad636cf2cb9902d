#pragma once
// The scan list's tree: a group tree whose scans and groups move into another group by
// dragging them inside the view or by cut and paste. A cut takes nothing out of the tree; it
// marks the cut items with a grey name cell until a paste moves them.

#include "QtWidgets/GroupTreeWidget.h"

#include <QColor>

class QDragEnterEvent;
class QDropEvent;

namespace Xol {

class ScanExplorerTreeWidget : public GroupTreeWidget
{
    Q_OBJECT
public:
    explicit ScanExplorerTreeWidget(QWidget* parent = nullptr);

    // The items of the last cut, in selection order (empty after a successful paste).
    const QList<QTreeWidgetItem*>& cutItems() const { return m_cutItems; }
    // Background of a cut item's name cell.
    static QColor cutMarkColor() { return QColor(100, 100, 100, 100); }

    // Greys the name cells of the cut items and clears every other item's background.
    void updateCutMarks();

public slots:
    // Remembers the selected items for the next paste (replacing an earlier cut), deselects
    // and marks them.
    void slotCutSelection();
    // Moves the cut items into the one selected group. False, with nothing changed, unless
    // exactly one group is selected and something is cut.
    bool slotPasteSelection();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void itemAboutToBeDestroyed(QTreeWidgetItem* item) override;

private:
    QList<QTreeWidgetItem*> m_dragItems;
    QList<QTreeWidgetItem*> m_cutItems;
};

}  // namespace Xol
