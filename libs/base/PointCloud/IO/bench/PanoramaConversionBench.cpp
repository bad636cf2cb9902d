// The panorama a scan without pictures gets from its own colours (convert_to_panorama_image),
// on the pump scan of the test data: 155 k points over part of the sphere, so most pixels lie
// far from any point; and on the far-apart terrain scan (1,065 points over 3.4 x 4.6 km, 850 km
// from its scanner's origin, all seen in a narrow cone). Six sides of 2048 x 2048, with the
// block search (1) and per pixel (0).
//   XolPointCloudIOBench --benchmark_filter=BM_Convert
#include "Image/PanoramaImage.h"
#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/IO/PTXIO.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointDataTools.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <sstream>

namespace {

using namespace Xol;

const int kTile = 2048;

const PointData* pumpScan()
{
    static const std::unique_ptr<PointData> cloud = [] {
        auto c = std::make_unique<PointData>();
        std::ostringstream sink;
        std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
        E57Reader reader;
        const bool ok = reader.open(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57") &&
                        reader.get_range_data(0, c.get()) && !c->empty();
        std::cout.rdbuf(old);
        return ok ? std::move(c) : nullptr;
    }();
    return cloud.get();
}

const PointData* farApartScan()
{
    static const std::unique_ptr<PointData> cloud = [] {
        auto c = std::make_unique<PointData>();
        std::ostringstream sink;
        std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
        const bool ok = PTXReader::read_scan(XOL_TESTDATA_DIR "/ptx/pdal_1.2-with-color.ptx", c.get(), nullptr) &&
                        !c->empty();
        std::cout.rdbuf(old);
        return ok ? std::move(c) : nullptr;
    }();
    return cloud.get();
}

void convert(benchmark::State& state, const PointData* cloud)
{
    if (!cloud) {
        state.SkipWithError("the scan could not be read");
        return;
    }
    std::ostringstream sink;
    for (auto _ : state) {
        PanoramaImage pano;
        pano.set_tile_size(kTile, 0);
        std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
        const bool ok = convert_to_panorama_image(*cloud, pano, state.range(0) != 0);
        std::cout.rdbuf(old);
        sink.str({});
        if (!ok)
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(pano.tile(0));
    }
    state.SetItemsProcessed(state.iterations() * 6 * kTile * kTile);
}

void BM_ConvertPumpScanToPanorama(benchmark::State& state) { convert(state, pumpScan()); }
void BM_ConvertFarApartScanToPanorama(benchmark::State& state) { convert(state, farApartScan()); }

}  // namespace

BENCHMARK(BM_ConvertPumpScanToPanorama)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ConvertFarApartScanToPanorama)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
