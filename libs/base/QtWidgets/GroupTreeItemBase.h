#pragma once
// Items of the group tree: groups (kind 0) and the leaves that stand for scans (kind 1). A
// leaf can show a loading indicator: its name followed by a turning Braille frame. The item
// only keeps the indicator's state; whoever runs the animation calls stepLoadingIndicator.

#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

#include <map>

namespace Xol {

class GroupTreeWidget;

class GroupTreeItemBase : public QTreeWidgetItem
{
public:
    enum Kind : int { GroupKind = 0, ScanKind = 1 };

    // A leaf with its id, or a group (id -1). Column 0 shows the name.
    GroupTreeItemBase(int kind, const QString& name, int id = -1);
    ~GroupTreeItemBase() override = default;

    int id() const { return m_id; }
    bool isNameChanged() const { return text(0) != m_name; }
    // True when the state differs from the last one reported for the column (Unchecked when
    // never reported).
    bool isColumnStateChanged(int column, Qt::CheckState state) const;
    void setColumnState(int column, Qt::CheckState state) { m_columnStates[column] = state; }
    virtual void refresh(GroupTreeWidget*) {}

    // Loading indicator: start puts up the frames with the first step due; step shows
    // "name   frame" and advances (false, with the bare name, once stopped); stop brings the
    // name back.
    void startLoadingIndicator();
    bool stepLoadingIndicator();
    void stopLoadingIndicator();
    bool isLoadingIndicatorRunning() const { return m_running; }

    // First step after this many milliseconds, then one step every kStepMs.
    static constexpr int kFirstStepMs = 500;
    static constexpr int kStepMs = 750;
    static const QStringList& loadingFrames();

    int m_itemType;
    QString m_name;
    int m_lastSelected = 0;
    QStringList m_frames;
    int m_frameIndex = 0;
    bool m_running = false;

private:
    int m_id;
    std::map<int, Qt::CheckState> m_columnStates;
};

// A group: editable name, checkable with the user tri-state flag, unchecked in columns 1 to 3.
class GroupItem : public GroupTreeItemBase
{
public:
    explicit GroupItem(const QString& name);

    // Sorting order: groups before leaves, groups by lower-cased name; items of another
    // kind by their plain column-0 text.
    bool operator<(const QTreeWidgetItem& other) const override;
};

// A leaf for a scan: checkable in the check columns.
class ScanTreeItem : public GroupTreeItemBase
{
public:
    ScanTreeItem(const QString& name, int id);

    // Leaves come after groups; among themselves by column-0 text.
    bool operator<(const QTreeWidgetItem& other) const override;
};

}  // namespace Xol
