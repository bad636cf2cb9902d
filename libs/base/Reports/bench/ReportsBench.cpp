// The area report of a large surface model: building it from 5,000 labelled elements and
// writing it as an xlsx workbook.
#include "Reports/AreaReport.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Data/UserLabels.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <iostream>
#include <sstream>
#include <string>

using namespace Xol;

namespace {

// 10 type labels and 40 area labels; element i carries type i % 10 and area i % 40.
void reports_bench_model(SurfaceElementMap& elements, UserLabelMap& labels, std::set<QString>& types,
                         std::set<QString>& areas)
{
    auto add_label = [&](const std::string& hash, const std::string& text) {
        auto label = std::make_shared<UserLabel>();
        label->set_label(text);
        labels.insert(hash, label);
    };
    for (int t = 0; t < 10; ++t) {
        // The hash texts here must match those put into label_hashes below, or the elements would
        // carry unknown labels.
        const std::string hash = "type" + std::to_string(100000 + t);
        add_label(hash, "Type " + std::to_string(t));
        types.insert(QString::fromStdString(hash));
    }
    for (int a = 0; a < 40; ++a) {
        const std::string hash = "area" + std::to_string(100000 + a);
        add_label(hash, "Room " + std::to_string(a));
        areas.insert(QString::fromStdString(hash));
    }
    // As 40 is a multiple of 10, an area meets only one type: area 13 goes with type 3. That makes
    // 40 filled pairs of 125 elements each.
    for (int i = 0; i < 5000; ++i) {
        std::shared_ptr<SurfaceElement> element;
        elements.create_element(element);
        element->area = 1.0 + 0.001 * i;
        // One type and one area per element, because two selected labels of a kind would block the
        // report.
        element->label_hashes = {"type" + std::to_string(100000 + i % 10), "area" + std::to_string(100000 + i % 40)};
    }
}

void BM_AreaReportXlsx5000Elements(benchmark::State& state)
{
    SurfaceElementMap elements;
    UserLabelMap labels;
    std::set<QString> types, areas;
    reports_bench_model(elements, labels, types, areas);
    // Model and folder are made outside the loop, so their cost is not measured; each pass writes
    // the same file again.
    QTemporaryDir dir;
    std::ostringstream sink;
    // The export prints its path on every pass; the sink keeps these lines out of the benchmark's
    // output.
    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    for (auto _ : state) {
        AreaReport report;
        QString conflict;
        build_area_report(elements, labels, types, areas, true, report, &conflict);
        QString error;
        benchmark::DoNotOptimize(write_area_report_xlsx(report, dir.filePath("report.xlsx"), &error));
    }
    // Must happen before sink is destroyed, otherwise std::cout would keep a dangling buffer.
    std::cout.rdbuf(old);
}
BENCHMARK(BM_AreaReportXlsx5000Elements)->Unit(benchmark::kMillisecond);

}  // namespace
