#pragma once
// A tree of scans sorted into nested, user-named groups below one root group ("Scene"), with
// any number of check columns. A check on a group applies to everything inside it and a
// group shows whether all, none or some of its contents are checked; each leaf whose check
// really changes is reported once through signalColumnChanged. Groups are named by their
// hierarchy (group names from the top down, the root left out), scans by their id.
//
// Walks use a last-in-first-out stack from the starting items: an item comes before what is
// below it, children last to first.

#include "QtWidgets/GroupTreeItemBase.h"

#include <QList>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Xol {

class GroupTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit GroupTreeWidget(QWidget* parent = nullptr);

    GroupTreeItemBase* rootItem() const { return mp_rootItem; }

    // Appends a check column; every item starts unchecked in it.
    void addColumn(const QString& title);
    void setTitle(const QString& title);

    // Selected leaves of the whole tree in walk order.
    void selectedScanItems(QList<QTreeWidgetItem*>& items) const;
    // Leaves of the subtree of `item` (itself when it is a leaf), selected or not.
    void scanItemsOf(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& items) const;
    void groupHierarchy(QTreeWidgetItem* item, std::vector<std::string>& hierarchy) const;
    static bool isGroupItem(const QTreeWidgetItem* item);
    static bool isScanItem(const QTreeWidgetItem* item);

    // A new group below `parent` (the root when null) named baseName, baseName 1, ... .
    GroupTreeItemBase* createGroup(QTreeWidgetItem* parent, const QString& baseName);
    // Moves the items into the group `target` (nothing unless it is a group), then sorts the
    // tree. The target itself, the root, the target's ancestors (a group never goes inside
    // itself) and items of another tree stay where they are.
    void regroupItems(const QList<QTreeWidgetItem*>& items, QTreeWidgetItem* target);
    // Calls refresh on the items and everything below them.
    void refreshItems(QList<QTreeWidgetItem*> items);

signals:
    void signalColumnChanged(int _column, int _id, bool _val);
    void signalGroupCollapsed(QTreeWidgetItem* _group_item);
    // Leaf id -> new selection for the leaves whose selection changed since the last
    // correction; emitted after every correction, even when empty.
    void signalLeafSelectionChanged(std::map<int, bool> _newSelection);
    void signalLeafItemDoubleClicked(int _id);
    void signalLeafItemClicked(int _id);
    void signalGroupItemClicked(std::vector<std::string> _hierarchy);
    void signalGroupMoved(std::vector<std::string> _oldHierarchy, std::vector<std::string> _newHierarchy);
    void signalGroupDeleted(std::vector<std::string> _oldHierarchy);

public slots:
    void slotNewGroup(QTreeWidgetItem* _group_item);
    void slotRegroupScans(QTreeWidgetItem* _group_item, QList<QTreeWidgetItem*> _children);
    // Dissolves the groups: their contents move to their parents. Stops at the root.
    void slotRemoveGroups(QList<QTreeWidgetItem*> _group_items);
    void slotSetSelection(int _column, std::shared_ptr<QList<QTreeWidgetItem*>> _selectedItems, bool _check);

private slots:
    void slotItemChanged(QTreeWidgetItem* _item, int _column);
    void slotItemClicked(QTreeWidgetItem* _item, int _column);
    void slotItemDoubleClicked(QTreeWidgetItem* _item, int _column);
    // Deselects everything inside a selected item and reports the leaves whose selection
    // changed.
    void slotCorrectItemSelection();
    // A header click on a check column inverts every leaf's check.
    void slotToggledColumn(int column);
    void slotItemCollapsed(QTreeWidgetItem* _item);

protected:
    // Visits the items and everything below them in walk order.
    void walk(const QList<QTreeWidgetItem*>& start, const std::function<void(QTreeWidgetItem*)>& visit) const;
    // The root's children, the start of walks over the tree without the root.
    QList<QTreeWidgetItem*> topGroupChildren() const;
    // One trace line, logged at debug level.
    static void trace(const QString& line);
    // Called for a dissolved group just before it is destroyed, so that subclasses can forget it.
    virtual void itemAboutToBeDestroyed(QTreeWidgetItem* /*item*/) {}

private:
    void resetTree();
    void connectSelectionCorrection();
    void updateChildrenCheckStates(QTreeWidgetItem* item, int column);
    void updateParentCheckStates(QTreeWidgetItem* item, int column);

    GroupTreeItemBase* mp_rootItem = nullptr;
    bool m_updating = false;
    QMetaObject::Connection m_selectionConnection;
    QMetaObject::Connection m_changedConnection;
    QMetaObject::Connection m_collapsedConnection;
};

}  // namespace Xol
