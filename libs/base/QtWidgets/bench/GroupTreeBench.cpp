// Group tree over 5,000 scans in 50 groups: a check on the root spreading to every leaf, and
// the selection correction after selecting everything.

#include "QtWidgets/GroupTreeWidget.h"
#include "Utils/tests/TestApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <memory>

using namespace Xol;

namespace {

QApplication* bench_app()
{
    return Xol::Testing::widget_app();
}

// Ids run on across the groups, so big_tree(50, 100) gives ids 0 to 4999 with 100 in each group.
// The leaves of a group are collected first and attached in one addChildren call, after which the
// tree owns them.
std::unique_ptr<GroupTreeWidget> big_tree(int groups, int scansPerGroup)
{
    auto tree = std::make_unique<GroupTreeWidget>();
    tree->addColumn("Show");
    int id = 0;
    for (int g = 0; g < groups; ++g) {
        GroupTreeItemBase* group = tree->createGroup(nullptr, QString("Group %1").arg(g));
        QList<QTreeWidgetItem*> leaves;
        for (int s = 0; s < scansPerGroup; ++s, ++id) {
            auto* leaf = new ScanTreeItem(QString("Scan %1").arg(id), id);
            // Set while the leaf has no tree yet, so this builds the check box without any item
            // change reaching the tree.
            leaf->setCheckState(1, Qt::Unchecked);
            leaves.append(leaf);
        }
        group->addChildren(leaves);
    }
    tree->expandAll();
    return tree;
}

// The trace lines of 5,000 leaves go to a null stream while measuring.
struct QuietStdout
{
    QuietStdout()
    {
        // Text still buffered by stdio belongs to the real stream, so it is flushed before
        // descriptor 1 is redirected.
        std::fflush(stdout);
        saved = ::dup(1);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::close(null);
        }
    }
    ~QuietStdout()
    {
        // The flush comes before the restore, so that buffered trace lines still go to the null
        // stream and not to the console.
        std::fflush(stdout);
        if (saved >= 0) {
            ::dup2(saved, 1);
            ::close(saved);
        }
    }
    int saved = -1;
};

void BM_ToggleRootCheck(benchmark::State& state)
{
    bench_app();
    // Declared before the tree and therefore destroyed after it: building, measuring and tearing
    // down the tree all happen while output is silenced.
    QuietStdout quiet;
    auto tree = big_tree(50, 100);
    int reports = 0;
    QObject::connect(tree.get(), &GroupTreeWidget::signalColumnChanged, [&](int, int, bool) { ++reports; });
    bool on = false;
    for (auto _ : state) {
        // The state flips in each pass, because setting the same state again would change no leaf.
        // 50 groups of 100 leaves must give 5000 reports, counted by the lambda during
        // setCheckState.
        on = !on;
        reports = 0;
        tree->rootItem()->setCheckState(1, on ? Qt::Checked : Qt::Unchecked);
        if (reports != 5000)
            state.SkipWithError("not one report per changed leaf");
    }
}
BENCHMARK(BM_ToggleRootCheck)->Unit(benchmark::kMillisecond);

void BM_SelectAllCorrection(benchmark::State& state)
{
    bench_app();
    QuietStdout quiet;
    auto tree = big_tree(50, 100);
    for (auto _ : state) {
        // Each pass starts from an empty selection, so selectAll has the whole tree to select
        // again.
        tree->clearSelection();
        tree->selectAll();  // one selection change, then the correction deselects all but the root
        if (tree->selectedItems().size() != 1)
            state.SkipWithError("selection not corrected");
    }
}
BENCHMARK(BM_SelectAllCorrection)->Unit(benchmark::kMillisecond);

}  // namespace
