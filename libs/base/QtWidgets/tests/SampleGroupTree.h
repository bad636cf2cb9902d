#pragma once
// The small tree most tree tests start from.

#include "QtWidgets/GroupTreeWidget.h"

namespace Xol {

// Fills the tree as Scene / A {B {s2}, s0, s1}, C {}, s3, s4 with one check column "Show",
// every leaf unchecked; leaves[id] is scan s<id>.
struct SampleGroupTree
{
    QTreeWidgetItem* leaves[5] = {};
    GroupTreeItemBase* a = nullptr;
    GroupTreeItemBase* b = nullptr;
    GroupTreeItemBase* c = nullptr;

    explicit SampleGroupTree(GroupTreeWidget& tree)
    {
        tree.addColumn("Show");
        tree.resize(400, 400);
        for (int id = 0; id < 5; ++id) {
            leaves[id] = new ScanTreeItem(QString("s%1").arg(id), id);
            leaves[id]->setCheckState(1, Qt::Unchecked);
        }
        a = tree.createGroup(nullptr, "A");
        b = tree.createGroup(a, "B");
        c = tree.createGroup(nullptr, "C");
        a->addChildren({leaves[0], leaves[1]});
        b->addChild(leaves[2]);
        tree.rootItem()->addChildren({leaves[3], leaves[4]});
        tree.expandAll();
    }
};

}  // namespace Xol
