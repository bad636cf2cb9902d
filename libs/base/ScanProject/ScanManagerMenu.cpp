// The scan tree's context menu and ungrouping of the scan manager.

#include "Data/DataUi.h"
#include "QtWidgets/ScanExplorerTreeWidget.h"
#include "ScanProject/ScanManager.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "Utils/LogStream.h"

#include <QCursor>
#include <QMenu>

#include <algorithm>
#include <iostream>

namespace Xol {

namespace SPA = ScanProjectAccessor;

std::unique_ptr<QMenu> ScanPtrVec::createPopupMenu(const QPoint& pos)
{
    // Without a tree the result is an empty menu, not null, so slotPopup can run it unchecked.
    auto menu = std::make_unique<QMenu>();
    if (!m_tree)
        return menu;
    ScanExplorerTreeWidget* tree = m_tree;
    GroupTreeItemBase* root = tree->rootItem();

    LOG_DEBUG_STREAM("ScanPtrVec::slotPopup" << std::endl);
    const QList<QTreeWidgetItem*> S = tree->selectedItems();
    QList<QTreeWidgetItem*> selectedScans;
    tree->selectedScanItems(selectedScans);
    std::vector<int> I;
    for (QTreeWidgetItem* item : selectedScans)
        I.push_back(itemScanId(item));
    QList<QTreeWidgetItem*> G;
    // A group without a parent is left out, so a top-level item can't be offered for ungrouping.
    for (QTreeWidgetItem* item : S)
        if (GroupTreeWidget::isGroupItem(item) && item->parent())
            G.append(item);
    QTreeWidgetItem* c = tree->itemAt(pos);
    const bool cGroup = c && GroupTreeWidget::isGroupItem(c);
    const bool cScan = c && GroupTreeWidget::isScanItem(c);

    std::vector<int> groupScans;
    if (c)
        LOG_DEBUG_STREAM(c->text(0).toStdString() << std::endl);
    if (cGroup) {
        QList<QTreeWidgetItem*> leaves;
        tree->scanItemsOf(c, leaves);
        for (QTreeWidgetItem* leaf : leaves)
            groupScans.push_back(itemScanId(leaf));
        // Sorting makes the ids in the log and in the group's save and delete signals ascending,
        // whatever the order of the leaves in the tree.
        std::sort(groupScans.begin(), groupScans.end());
        std::string names, hashes;
        // An id without a scan adds an empty string but keeps its separator, so names and hashes
        // stay aligned: three scans with the second unknown give "a;;c".
        for (std::size_t k = 0; k < groupScans.size(); ++k) {
            const Scan* scan = scan_at(groupScans[k]);
            names += (k ? ";" : "") + (scan ? scan->m_name.toStdString() : std::string());
            hashes += (k ? ";" : "") + (scan ? scan->m_hash.toStdString() : std::string());
        }
        LOG_DEBUG_STREAM("Scanposnames of group: " << names << std::endl);
        LOG_DEBUG_STREAM("Scanposhashes of group: " << hashes << std::endl);
    }

    QMenu* m = menu.get();
    // 1: rename a group other than the root.
    if (cGroup && c != root)
        connect(m->addAction(tr("Rename")), &QAction::triggered, tree, [tree, c] { tree->editItem(c, 0); });
    // 2/3: a new group, or the selected scans of one parent into a new group.
    bool regroup = S.size() >= 2;
    // Regrouping needs two or more selected items, all scans under the same parent. One selected
    // group, or one scan from elsewhere, turns the entry into "New group".
    QTreeWidgetItem* sharedParent = regroup ? S.front()->parent() : nullptr;
    for (QTreeWidgetItem* item : S)
        regroup = regroup && GroupTreeWidget::isScanItem(item) && item->parent() == sharedParent;
    if (!regroup) {
        // The new group goes into the group under the cursor, beside the scan under the cursor, or
        // under the root on empty space.
        QTreeWidgetItem* parent = cGroup ? c : cScan ? c->parent() : root;
        connect(m->addAction(tr("New group")), &QAction::triggered, tree, [tree, parent] { tree->slotNewGroup(parent); });
    } else {
        connect(m->addAction(tr("Add %n scan(s) to new group", nullptr, static_cast<int>(S.size()))), &QAction::triggered,
                tree, [tree, sharedParent, S] { tree->slotRegroupScans(sharedParent, S); });
    }
    // 4: ungroup.
    if (c && !G.isEmpty())
        connect(m->addAction(tr("Ungroup")), &QAction::triggered, this, [this, G] { slotUngroupGroups(G); });
    // 5/6: one group under the cursor.
    if (S.size() == 1 && cGroup) {
        if (columnVisible(2))
            connect(m->addAction(tr("Auto align group")), &QAction::triggered, this,
                    [this, c] { emit signalAutoAlignGroupClicked(c); });
        // One scan in the group whose position header has this entry is enough to offer the
        // evaluation.
        bool visDelta = false;
        for (int id : groupScans) {
            const auto position = SPA::scan_position(m_project, static_cast<unsigned>(id));
            visDelta = visDelta || (position && position->header.contains("KyxTG2VisDeltaPose"));
        }
        if (visDelta)
            connect(m->addAction(tr("Evaluate KyxT Vis-Result")), &QAction::triggered, this,
                    [this, c] { emit signalKyxTG2PreStationClicked(c); });
    }
    // 7: one trajectory scan under the cursor.
    if (S.size() == 1 && cScan) {
        const int id = itemScanId(c);
        const Scan* scan = scan_at(id);
        if (scan && scan->m_hasTrajectory) {
            m->addSeparator();
            connect(m->addAction(tr("Split trajectory")), &QAction::triggered, this,
                    [this, id] { emit signalEditTrajectory(id); });
        }
    }
    // 8: a click on empty space clears the selection.
    if (!c)
        tree->clearSelection();
    // Sections add their separators without knowing whether the next one stays empty; QMenu
    // collapses neighbouring separators by default.
    m->addSeparator();
    // 10-12: cut and paste.
    if (!S.isEmpty())
        connect(m->addAction(tr("Cut")), &QAction::triggered, tree, [tree] { tree->slotCutSelection(); });
    if (!tree->cutItems().isEmpty())
        connect(m->addAction(tr("Paste")), &QAction::triggered, tree, [tree] { tree->slotPasteSelection(); });
    if (!S.isEmpty() || !tree->cutItems().isEmpty())
        m->addSeparator();
    // 13: check or uncheck the selection per visible check column.
    auto shared = std::make_shared<QList<QTreeWidgetItem*>>(S);
    // Starts at 1 because column 0 holds the item's text. The handlers share a single copy of the
    // selection taken when the menu was built.
    for (int j = 1; j < tree->columnCount(); ++j) {
        if (tree->isColumnHidden(j))
            continue;
        if (j != 1)
            m->addSeparator();
        const QString title = tree->headerItem()->text(j);
        connect(m->addAction(tr("Select %1").arg(title)), &QAction::triggered, tree,
                [tree, j, shared] { tree->slotSetSelection(j, shared, true); });
        connect(m->addAction(tr("Unselect %1").arg(title)), &QAction::triggered, tree,
                [tree, j, shared] { tree->slotSetSelection(j, shared, false); });
    }
    m->addSeparator();
    // 15: unload.
    if (!I.empty())
        connect(m->addAction(tr("Unload")), &QAction::triggered, this, [this, I] { slotUnloadSelected(I); });
    // 16: the scans of the group under the cursor.
    if (cGroup && !groupScans.empty()) {
        m->addSeparator();
        connect(m->addAction(tr("Save Group to new project")), &QAction::triggered, this,
                [this, groupScans] { emit signalSaveSelectedToNewProject(groupScans); });
        connect(m->addAction(tr("Delete %n Scan(s)", nullptr, static_cast<int>(groupScans.size()))),
                &QAction::triggered, this, [this, groupScans] { emit signalDeleteScans(groupScans); });
    }
    // 17: the selected scans.
    if (cScan && !S.isEmpty()) {
        m->addSeparator();
        // Counts scans only, unlike S.size(): three scans and one group selected give 3 here and 4
        // there.
        const int n = static_cast<int>(I.size());
        connect(m->addAction(tr("Save %n Scan(s) to new project", nullptr, n)), &QAction::triggered, this,
                [this, I] { emit signalSaveSelectedToNewProject(I); });
        connect(m->addAction(tr("Delete %n Scan(s)", nullptr, n)), &QAction::triggered, this,
                [this, I] { emit signalDeleteScans(I); });
    }
    // 18: panorama masks of the selected scans.
    int panoramas = 0;
    // Sums the panoramas for the texts below; scans with 2, 0 and 1 panoramas give 3. With a sum
    // of 0 the whole mask section is left out.
    for (int id : I)
        if (id >= 0)
            panoramas += static_cast<int>(SPA::num_panoramic_images(m_project, static_cast<unsigned>(id)));
    if (!I.empty() && m_panoramaMaskingActive && panoramas > 0) {
        m->addSeparator();
        const auto add = [this, m, I](const QString& text, bool fromClipboard, BinaryStencil::StatusBit channel) {
            connect(m->addAction(text), &QAction::triggered, this,
                    [this, I, fromClipboard, channel] { emit signalApplyPanoramaMask(I, fromClipboard, channel); });
        };
        // Pasting needs a copied mask, while clearing works without one and is told apart by
        // fromClipboard being false.
        if (m_copiedMask) {
            add(tr("Paste deletion mask into %n panorama(s)", nullptr, panoramas), true, BinaryStencil::Deletion);
            add(tr("Paste blur mask into %n panorama(s)", nullptr, panoramas), true, BinaryStencil::Blur);
        }
        add(tr("Clear deletion mask(s) of %n panorama(s)", nullptr, panoramas), false, BinaryStencil::Deletion);
        add(tr("Clear blur mask(s) of %n panorama(s)", nullptr, panoramas), false, BinaryStencil::Blur);
    }
    // The actions are children of the menu, so their connections end when the caller destroys it.
    return menu;
}

// _pos only finds the item under the cursor; the menu itself opens at the global cursor position.
// exec blocks until the menu closes, and the menu is destroyed on return.
void ScanPtrVec::slotPopup(QPoint _pos)
{
    std::unique_ptr<QMenu> menu = createPopupMenu(_pos);
    menu->exec(QCursor::pos());
}

// Asks first when geo tags hang on the groups, then leaves the removal to the tree. The context
// menu passes its selected groups here.
void ScanPtrVec::slotUngroupGroups(QList<QTreeWidgetItem*> _groups)
{
    if (!m_tree)
        return;
    if (!_groups.isEmpty()) {
        int n = 0;
        for (QTreeWidgetItem* group : _groups) {
            std::vector<std::string> hierarchy;
            m_tree->groupHierarchy(group, hierarchy);
            // Only groups with at most one name in their hierarchy are counted. With two tags on
            // "A" and one on "A" / "B", ungrouping both adds 2 for the first and 0 for the second.
            if (hierarchy.size() <= 1 && m_project)
                n += static_cast<int>(SPA::group_hierarchies(m_project, hierarchy).size());
        }
        // Without affected tags there is no question. The default answer is no, and a refusal
        // leaves every passed group in place, including those without tags.
        if (n > 0) {
            YesNoQuestion question;
            question.title = tr("Delete Group Geo Tags");
            question.text = tr("This will permanently delete %n group geo tag(s).", nullptr, n) + "\n\n" +
                            tr("Do you really want to proceed?");
            question.warning = true;
            question.default_yes = false;
            if (!user_prompt().ask_yes_no(question))
                return;
        }
    }
    m_tree->slotRemoveGroups(_groups);
}

}  // namespace Xol
