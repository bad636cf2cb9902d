// The details page with large contents: a scan listing 2,000 geo tags (goal: 200 ms per
// show) and one geo tag with 500 categories and fields to sort and show (goal: 50 ms).

#include "QtWidgets/ScanExplorerTreeWidget.h"
#include "ScanProject/GeoTag.h"
#include "ScanProject/ScanManager.h"
#include "ScanProject/ScanProjectData.h"
#include "ScanProjectWidgets/DetailsViewWidget.h"
#include "Utils/tests/TestApp.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace Xol;

namespace {

// Times how fast the details page fills itself from a project built in memory with a single scan
// position. Each benchmark first makes sure the application exists, then passes the project
// through a ScanPtrVec to the view and repeats one show call. Building the project and the widgets
// stays outside the timed loop, so only the show calls count.
void ensure_details_bench_app()
{
    Xol::Testing::widget_app();
}

// One position named "S0" whose geo tags carry the requested contents.
std::shared_ptr<ScanProjectData> details_bench_project(int tags, int categories, int fields)
{
    auto project = std::make_shared<ScanProjectData>();
    auto pos = std::make_shared<ScanProjectData::ScanPos>();
    pos->header.set_string("name", "S0");
    for (int k = 0; k < tags; ++k) {
        auto tag = std::make_shared<GeoTag>();
        tag->header.set_name("Geo tag " + std::to_string(k));
        // Odd tags get a "pose" entry, so 1,000 of 2,000 tags carry one and the list mixes both
        // kinds.
        if (k % 2)
            tag->header.set_int("pose", 1);
        pos->geoTags.push_back(tag);
    }
    // Needs at least one tag, since front() of an empty vector is undefined; the callers ask for
    // 2,000 and 1.
    GeoTag& first = *pos->geoTags.front();
    for (int k = 0; k < categories; ++k) {
        auto c = std::make_shared<GeoTagCategoryManager::Category>();
        c->header.set_name("Category " + std::to_string(k));
        // Scatters the priorities over 0 to 96: k = 1 gives 62, k = 2 gives 27. They repeat after
        // 97 categories, so sorting 250 also meets ties.
        c->header.set_int("priority", (k * 7919) % 97);
        auto v = std::make_shared<GeoTagCategoryManager::CategoryValue>();
        v->header.set_string("value", "Value " + std::to_string(k));
        v->header.set_string("color", "0x3366cc");
        project->geoTagCategories.categories.push_back(c);
        first.categories[c] = v;
    }
    for (int k = 0; k < fields; ++k) {
        auto f = std::make_shared<GeoTagCategoryManager::FieldLabel>();
        f->header.set_name("Field " + std::to_string(k));
        // Every third field, starting with field 0, stays without a priority, so the sort sees
        // missing values too.
        if (k % 3)
            f->header.set_int("priority", (k * 104729) % 89);
        project->geoTagCategories.fieldLabels.push_back(f);
        first.fields[f] = "text " + std::to_string(k);
    }
    project->scanPositions.push_back(pos);
    return project;
}

void BM_ScanViewListing2000GeoTags(benchmark::State& state)
{
    ensure_details_bench_app();
    // Destruction runs backwards: the view goes before the scans it points to, and those before
    // the tree.
    ScanExplorerTreeWidget tree;
    ScanPtrVec scans;
    scans.set_project(details_bench_project(static_cast<int>(state.range(0)), 0, 0), &tree);
    DetailsViewWidget view;
    view.setScanPtrVec(&scans);
    view.resize(400, 800);
    for (auto _ : state)
        view.showScanDetails(0);
}
BENCHMARK(BM_ScanViewListing2000GeoTags)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_GeoTagWith500CategoriesAndFields(benchmark::State& state)
{
    ensure_details_bench_app();
    const int n = static_cast<int>(state.range(0));
    ScanExplorerTreeWidget tree;
    ScanPtrVec scans;
    // Subtracting keeps the total at n for odd counts too: 501 gives 250 categories and 251
    // fields.
    scans.set_project(details_bench_project(1, n / 2, n - n / 2), &tree);
    DetailsViewWidget view;
    view.setScanPtrVec(&scans);
    view.resize(400, 800);
    for (auto _ : state)
        view.showGeoTagDetails(0, 0, false, {});
}
BENCHMARK(BM_GeoTagWith500CategoriesAndFields)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
