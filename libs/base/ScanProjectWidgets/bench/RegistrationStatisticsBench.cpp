// The registration statistics panel with 2,000 scans, shown and with one scan selected:
// sorting by another column (goal: at most 150 ms per sort and refill) and taking new
// statistics (the same goal).

#include "ScanProjectWidgets/RegistrationStatisticsWidget.h"
#include "ScanProjectWidgets/tests/RegistrationPanelHarness.h"
#include "Utils/tests/TestApp.h"

#include <QTableWidget>

#include <benchmark/benchmark.h>

using namespace Xol;

namespace {

// Measures the statistics panel under the load of a large project, through the same entry points
// the application uses. A helper struct builds the scans, the window and the filled panel and
// selects one scan; each benchmark creates it before its loop, so that setup is not timed. The
// loops then either sort by changing columns or hand over new statistics, and process events so
// that the resulting repaint is included.
constexpr int kRegBenchScans = 2000;

std::unique_ptr<ScanPtrVec> registration_bench_scans()
{
    std::vector<std::string> names;
    for (int i = 0; i < kRegBenchScans; ++i)
        names.push_back("Scan position " + std::to_string(i));
    return registrationPanelScans(names);
}

// Errors and overlaps spread over all three ratings, four pairs per scan.
RegistrationStatisticsWidget::StatisticsMap registration_bench_statistics()
{
    RegistrationStatisticsWidget::StatisticsMap m;
    for (int i = 0; i < kRegBenchScans; ++i) {
        // Scan 0 gets error 0 (good), scan 1 gets 0.919 (bad), scan 5 gets 0.595 (medium).
        const double error = 0.001 * double((i * 7919) % 1000);
        auto r = registrationPanelRecord(std::uint64_t(i), error, error / 3, error * 3,
                                         std::uint64_t((i * 104729) % 100000), 100000);
        // The modulo wraps at the end: scan 1999 is paired with scans 0 to 3.
        for (int k = 1; k <= 4; ++k)
            r->pairs[(i + k) % kRegBenchScans] = registrationPanelPair(error, error / 3, error * 3, 1000 * k);
        r->large_errors.resize(5);
        m[std::uint64_t(i)] = std::move(r);
    }
    return m;
}

// The scans are declared before the window, so they outlive the panel that points to them.
struct RegistrationBenchPanel
{
    RegistrationBenchPanel()
    {
        Testing::widget_app();
        scans = registration_bench_scans();
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        // The window owns the panel as its parent; the plain pointer must not be deleted.
        panel = new RegistrationStatisticsWidget(window.get());
        panel->setScanPtrVec(scans.get());
        panel->setStatistics(registration_bench_statistics());
        window->show();
        QCoreApplication::processEvents();
        // Select one scan through the table, as a click would.
        QTableWidget* table = panel->findChild<QTableWidget*>("mp_scans_table_widget");
        // The slot is protected, so it is called by name through the meta-object. Row 17 exists
        // only because the statistics were set before.
        QMetaObject::invokeMethod(panel, "slotItemClicked", Q_ARG(QTableWidgetItem*, table->item(17, 0)));
    }
    std::unique_ptr<ScanPtrVec> scans;
    std::unique_ptr<QWidget> window;
    RegistrationStatisticsWidget* panel = nullptr;
};

void BM_RegistrationSortAndRefill(benchmark::State& state)
{
    RegistrationBenchPanel b;
    int column = 0;
    for (auto _ : state) {
        // Runs through 1, 2, 0, so each pass sorts by another column than the one before.
        column = (column + 1) % 3;
        QMetaObject::invokeMethod(b.panel, "slotSortBy", Q_ARG(int, column));
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = kRegBenchScans;
}
BENCHMARK(BM_RegistrationSortAndRefill)->Unit(benchmark::kMillisecond);

void BM_RegistrationNewStatistics(benchmark::State& state)
{
    RegistrationBenchPanel b;
    for (auto _ : state) {
        // The panel takes the map over, so each pass needs a new one; building it is kept out of
        // the time.
        state.PauseTiming();
        auto m = registration_bench_statistics();
        state.ResumeTiming();
        b.panel->setStatistics(std::move(m));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_RegistrationNewStatistics)->Unit(benchmark::kMillisecond);

}  // namespace
