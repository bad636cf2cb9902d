/*
 * Implements the tree's items: their names, the last reported check states, the loading indicator
 * and the sorting order. m_name holds the accepted name while column 0 holds the shown text, and
 * GroupTreeWidget takes a difference between the two as a rename unless the indicator is running.
 */
#include "QtWidgets/GroupTreeItemBase.h"

#include <QFont>

namespace Xol {

GroupTreeItemBase::GroupTreeItemBase(int kind, const QString& name, int id)
    : QTreeWidgetItem(QTreeWidgetItem::Type), m_itemType(kind), m_name(name), m_id(kind == ScanKind ? id : -1)
{
    setText(0, name);
}

bool GroupTreeItemBase::isColumnStateChanged(int column, Qt::CheckState state) const
{
    // A column never reported counts as Unchecked, so a first change to Unchecked is no change,
    // while a first Checked is one.
    const auto it = m_columnStates.find(column);
    return (it == m_columnStates.end() ? Qt::Unchecked : it->second) != state;
}

const QStringList& GroupTreeItemBase::loadingFrames()
{
    static const QStringList frames = {
        QString::fromUtf16(u"\u288E\u2870"), QString::fromUtf16(u"\u288E\u2861"),
        QString::fromUtf16(u"\u288E\u2851"), QString::fromUtf16(u"\u288E\u2831"),
        QString::fromUtf16(u"\u280E\u2871"), QString::fromUtf16(u"\u288A\u2871"),
        QString::fromUtf16(u"\u288C\u2871"), QString::fromUtf16(u"\u2886\u2871"),
    };
    return frames;
}

void GroupTreeItemBase::startLoadingIndicator()
{
    m_frames = loadingFrames();
    m_frameIndex = 0;
    m_running = true;
}

bool GroupTreeItemBase::stepLoadingIndicator()
{
    if (!m_running || m_frames.isEmpty()) {
        setText(0, m_name);
        return false;
    }
    setText(0, m_name + QStringLiteral("   ") + m_frames[m_frameIndex]);
    // Wraps around after the last frame: with eight frames, index 7 is followed by 0.
    m_frameIndex = (m_frameIndex + 1) % static_cast<int>(m_frames.size());
    return true;
}

void GroupTreeItemBase::stopLoadingIndicator()
{
    m_running = false;
    setText(0, m_name);
}

GroupItem::GroupItem(const QString& name) : GroupTreeItemBase(GroupKind, name)
{
    QFont f = font(0);
    f.setBold(true);
    f.setPointSize(12);
    setFont(0, f);
    // The user tri-state flag only lets clicks step through three states; it does not derive a
    // group's state from its children, which GroupTreeWidget does itself.
    setFlags(flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate);
    for (int column = 1; column <= 3; ++column)
        setCheckState(column, Qt::Unchecked);
}

bool GroupItem::operator<(const QTreeWidgetItem& other) const
{
    const auto* base = dynamic_cast<const GroupTreeItemBase*>(&other);
    if (!base)
        return text(0) < other.text(0);
    if (base->m_itemType == ScanKind)
        return true;
    // Case is ignored between groups, so "alpha" comes before "Beta".
    return text(0).toLower() < other.text(0).toLower();
}

ScanTreeItem::ScanTreeItem(const QString& name, int id) : GroupTreeItemBase(ScanKind, name, id)
{
    setFlags((flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
}

bool ScanTreeItem::operator<(const QTreeWidgetItem& other) const
{
    const auto* base = dynamic_cast<const GroupTreeItemBase*>(&other);
    if (base && base->m_itemType == GroupKind)
        return false;
    // Leaves compare with case and character by character, so "Scan10" comes before "Scan2".
    return text(0) < other.text(0);
}

}  // namespace Xol
