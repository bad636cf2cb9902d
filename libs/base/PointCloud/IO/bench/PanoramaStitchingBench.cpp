// A spherical 8192 x 4096 JPEG turned into the six 2048 x 2048 cube sides on 6 threads
// (goal: at most 1.5 s): the fill alone, and decode + conversion + fill.

#include "Image/ColorImage.h"
#include "Image/PanoramaImage.h"
#include "PointCloud/IO/PanoramaStitching.h"

#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>

namespace {

using namespace Xol;

// The static is filled on the first call and reused by both benchmarks. Each of them calls this
// before its timed loop, so painting and encoding the picture never enter a measurement.
const QByteArray& spherical_jpeg()
{
    static const QByteArray bytes = [] {
        QImage q(8192, 4096, QImage::Format_RGB888);
        for (int y = 0; y < q.height(); ++y) {
            uchar* line = q.scanLine(y);
            for (int x = 0; x < q.width(); ++x) {
                // The channels wrap every 256 pixels, so x = 300 gives red 44, and the XOR in blue
                // adds fine detail for the codec to work on. Writing through scanLine row by row
                // keeps this correct whatever padding the rows have.
                line[3 * x] = uchar(x & 255);
                line[3 * x + 1] = uchar(y & 255);
                line[3 * x + 2] = uchar((x ^ y) & 255);
            }
        }
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        q.save(&buffer, "JPG", 90);
        return data;
    }();
    return bytes;
}

SphericalImageMapping mapping()
{
    SphericalImageMapping m;
    m.set_defaults(8192, 4096);
    m.azimuth_offset = -M_PI / 2;
    return m;
}

// Decoding and conversion happen once, ahead of the loop. The timed part is the allocation of a
// fresh set of sides plus the fill.
void BM_SphericalFill(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    QImage decoded;
    decoded.loadFromData(spherical_jpeg(), "JPG");
    ColorImage source(8, 0);
    source.from_qimage(decoded);
    for (auto _ : state) {
        PanoramaImage p;
        p.set_tile_size(spherical_cube_resolution(8192), 0);
        fill_cube_from_spherical(p, source, mapping());
        benchmark::DoNotOptimize(p.tile(0)->color.get());
    }
}
BENCHMARK(BM_SphericalFill)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Unlike BM_SphericalFill, the decode and the conversion to ColorImage are repeated in every
// iteration. The side length follows from the decoded width, which is again 8192, so both
// benchmarks fill sides of the same size and their difference is the cost of decoding and
// converting.
void BM_SphericalJpegToCube(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    const QByteArray& jpeg = spherical_jpeg();
    for (auto _ : state) {
        QImage decoded;
        decoded.loadFromData(jpeg, "JPG");
        ColorImage source(8, 0);
        source.from_qimage(decoded);
        PanoramaImage p;
        p.set_tile_size(spherical_cube_resolution(decoded.width()), 0);
        fill_cube_from_spherical(p, source, mapping());
        benchmark::DoNotOptimize(p.tile(0)->color.get());
    }
}
BENCHMARK(BM_SphericalJpegToCube)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
