// Sketch file and export speed:
//   ./XolSketchBench
// Goals: save + load of a sketch with 2 M density points and 400 tiles of 64 KB (about 50 MB)
// with a peak memory of at most 3 times the file; a geometry DXF of 1 M points in <= 3 s.
#include "Data/Sketch2D.h"
#include "Sketch/Sketch2DObject.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

using namespace Xol;

namespace {

// A size line of /proc/self/status in bytes: "VmHWM" (the high-water mark, reset by writing 5
// to clear_refs) or "VmRSS".
long long sketch_bench_status_bytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0) {
            std::istringstream in(line.substr(key.size() + 1));
            long long kb = 0;
            in >> kb;
            return kb * 1024;
        }
    return 0;
}
void sketch_bench_reset_peak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_SketchSaveLoad2MPoints400Tiles(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.json");
    {
        Sketch2D sketch;
        sketch.density_points.resize(2000000);
        for (std::size_t i = 0; i < sketch.density_points.size(); ++i)
            sketch.density_points[i] = Vec3f(float(i % 2000) * 0.01f, float(i / 2000) * 0.01f, float(i % 13));
        sketch.ortho_tiles.set_tile_size(1.0f, 0.0f);
        sketch.ortho_tiles.set_tile_dimension(256);
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 20; ++j) {
                OrthoTile& tile = sketch.ortho_tiles.insert_tile(Vec2i(i, j));
                tile.channels = 4;
                tile.compression = 1;
                tile.levels = {std::vector<std::uint8_t>(65536, std::uint8_t(i * 20 + j))};
            }
        sketch.save(path);
    }
    const double file_bytes = double(QFileInfo(path).size());
    double peak_ratio = 0.0;
    for (auto _ : state) {
        const long long base = sketch_bench_status_bytes("VmRSS");
        sketch_bench_reset_peak();
        {
            Sketch2D sketch;
            benchmark::DoNotOptimize(sketch.load(path));
            benchmark::DoNotOptimize(sketch.save(path));
        }
        peak_ratio = double(sketch_bench_status_bytes("VmHWM") - base) / file_bytes;
    }
    state.counters["file_MB"] = file_bytes / 1048576.0;
    state.counters["peak_over_file"] = peak_ratio;
}
BENCHMARK(BM_SketchSaveLoad2MPoints400Tiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SketchGeometryDxf1MPoints(benchmark::State& state)
{
    QTemporaryDir dir;
    Sketch2DObject entry("BENCH");
    entry.base_directory = dir.path();
    Sketch2D* sketch = entry.create_sketch();
    sketch->points.resize(1000000);
    for (std::size_t i = 0; i < sketch->points.size(); ++i)
        sketch->points[i] = Vec2f(float(i % 1000) * 0.01f, float(i / 1000) * 0.01f);
    ExportTransform options;
    options.file_name = dir.filePath("points.dxf");
    options.file_type.id = Sketch2DObject::kGeometryDxfId;
    for (auto _ : state)
        benchmark::DoNotOptimize(entry.export_to_file(options));
    state.counters["MB"] = double(QFileInfo(options.file_name).size()) / 1048576.0;
}
BENCHMARK(BM_SketchGeometryDxf1MPoints)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
