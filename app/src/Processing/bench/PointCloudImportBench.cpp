// Making the import tasks of 100 E57 files with 10 scans each (headers only; goal 0.5 s).
#include "PointCloud/IO/E57Writer.h"
#include "PointCloud/PointData.h"
#include "Processing/PointCloudImport.h"
#include "Utils/Logger.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>

namespace Xol {
namespace {

// A file of `scans` scans of a few points each.
bool writeE57(const QString& path, int scans)
{
    E57Writer writer;
    if (!writer.open(path.toStdString(), false)) return false;
    for (int s = 0; s < scans; ++s) {
        PointData cloud;
        cloud.resize(8);
        cloud.request_points();
        for (size_t i = 0; i < 8; ++i) (*cloud.points())[i] = Vec3f(float(i), float(s), 0.5f * float(i % 3));
        if (!writer.add_cloud(cloud)) return false;
    }
    return writer.close();
}

void BM_CreateImportTasksE57Headers(benchmark::State& state)
{
    const int files = int(state.range(0));
    QTemporaryDir dir;
    const QString first = dir.path() + "/scan000.e57";
    if (!dir.isValid() || !writeE57(first, 10)) {
        state.SkipWithError("cannot write the E57 file");
        return;
    }
    QStringList inputs{first};
    for (int f = 1; f < files; ++f) {
        const QString path = dir.path() + QString("/scan%1.e57").arg(f, 3, 10, QChar('0'));
        QFile::copy(first, path);
        inputs << path;
    }
    ImportParameters& parameters = importParameters();
    parameters.resetPageChoices();
    parameters.inputFiles = inputs;
    const int verbosity = Logging::verbosity();
    Logging::set_verbosity(-3);
    std::ostringstream sink;
    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    std::size_t tasks = 0;
    for (auto _ : state) {
        ImportTaskList list;
        createImportTasks(list);
        tasks = list.tasks.size();
        benchmark::DoNotOptimize(list.tasks.data());
    }
    std::cout.rdbuf(old);
    Logging::set_verbosity(verbosity);
    state.counters["tasks"] = double(tasks);
}
BENCHMARK(BM_CreateImportTasksE57Headers)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Xol
