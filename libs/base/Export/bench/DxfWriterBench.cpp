// Throughput of the DXF writers: 1,000,000 LINE entities through DxfWriter, and a
// release-14 drawing with 1,000 images through DxfTemplateWriter. Reports MB/s.

#include "Export/DxfTemplateWriter.h"
#include "Export/DxfWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>

namespace {

// The writers log one timing line per file; keep it out of the benchmark's report.
struct QuietStdout {
    // Members are set up in declaration order, so sink exists before old is initialised from the
    // swap; declaring old first would use an unconstructed stream.
    QuietStdout() : old(std::cout.rdbuf(sink.rdbuf())) {}
    // The old buffer goes back before sink is destroyed, since a destructor's body runs ahead of
    // its members' destruction.
    ~QuietStdout() { std::cout.rdbuf(old); }
    std::ostringstream sink;
    std::streambuf* old;
};

void BM_DxfWriterLines(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath("lines.dxf");
    const long long lines = state.range(0);
    QuietStdout quiet;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        Xol::DxfWriter writer(0);
        writer.begin(file, 0, 0, 0, 1000, 1000, 10, "m");
        for (long long i = 0; i < lines; ++i) {
            const double x = static_cast<double>(i) * 0.001;
            // For i = 1000, x is 1 and the second point starts at 1.1234567891234; such long
            // fractions make number formatting part of the measured work.
            writer.write_line(x, x * 0.5, 1.25, x + 0.1234567891234, x * 0.5 + 2.0 / 3.0, 1.25, 0.0, "walls");
        }
        if (!writer.finish()) state.SkipWithError("writing the file failed");
        // The size is taken after finish, when the file is complete, and summed over the rounds
        // because the rate covers the whole timed run.
        bytes += QFileInfo(file).size();
        quiet.sink.str({});
    }
    state.SetBytesProcessed(bytes);
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_DxfWriterLines)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DxfTemplateWriterImages(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath("images.dxf");
    const int images = static_cast<int>(state.range(0));
    QuietStdout quiet;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        Xol::DxfTemplateWriter writer;
        writer.open(file, Xol::DxfExtents());
        for (int i = 0; i < images; ++i) {
            // Images stand 7 units apart and are 640 * 0.01 = 6.4 wide, so neighbours leave a gap
            // of 0.6.
            writer.add_image(Xol::DxfImage(QString("/data/section%1.png").arg(i), QString("section%1").arg(i),
                                           Xol::Vec3d(i * 7.0, 0, 0), Xol::Vec3d(0.01, 0, 0),
                                           Xol::Vec3d(0, 0, 0.01), 640, 480));
        }
        if (!writer.write() || !writer.finish()) state.SkipWithError("writing the file failed");
        bytes += QFileInfo(file).size();
        quiet.sink.str({});
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DxfTemplateWriterImages)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
