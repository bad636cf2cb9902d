// Building-physics ("wps") export of 500 elements: a row of 100 box rooms (5 faces each, the
// floors left open), flattened and written. Goal: at most 1 s.

#include "Data/SurfaceElementGeometryExport.h"
#include "Data/SurfaceElementMap.h"
#include "Geometry/Matrix4x4.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>

namespace {

// Corners run o, o + du, o + du + dv, o + dv, so the face normal points along du x dv; swapping
// the two edge vectors turns the face round.
std::vector<Xol::ConstraintVertex> wpsbench_ring(const Xol::Vec3d& o, const Xol::Vec3d& du, const Xol::Vec3d& dv)
{
    return {Xol::ConstraintVertex(o), Xol::ConstraintVertex(o + du), Xol::ConstraintVertex(o + du + dv),
            Xol::ConstraintVertex(o + dv)};
}

void wpsbench_rooms(Xol::SurfaceElementMap& map, int rooms)
{
    const Xol::Vec3d X(4, 0, 0), Y(0, 3, 0), Z(0, 0, 2.5);
    for (int r = 0; r < rooms; ++r) {
        // Rooms are 3 deep and start 5 apart, which leaves a gap of 2, so no two rooms share a
        // wall.
        const Xol::Vec3d o(0, 5.0 * r, 0);
        // Ceiling first, then four walls. The edge order makes each normal point out of the room:
        // the wall at y = 0 uses X x Z, which is -y, and the opposite one Z x X, which is +y.
        for (const auto& ring : {wpsbench_ring(o + Z, X, Y), wpsbench_ring(o, X, Z), wpsbench_ring(o + Y, Z, X),
                                 wpsbench_ring(o, Z, Y), wpsbench_ring(o + X, Y, Z)}) {
            std::shared_ptr<Xol::SurfaceElement> e;
            map.create_element(e);
            Xol::merge_boundaries(*e, ring, nullptr, nullptr);
        }
    }
}

void BM_WpsExport500Elements(benchmark::State& state)
{
    Xol::SurfaceElementMap map;
    wpsbench_rooms(map, 100);
    QTemporaryDir dir;
    std::ostringstream sink;
    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    for (auto _ : state) {
        // A new exporter per pass repeats the flattening as well as the writing.
        Xol::SurfaceElementGeometryExport geometry(map.elements());
        geometry.export_surface_elements_geometry();
        if (!geometry.write_wufi_geometry(Xol::Matrix4x4(), dir.filePath("rooms.wps"), false))
            state.SkipWithError("export failed");
        sink.str(std::string());
    }
    std::cout.rdbuf(old);
    state.counters["elements"] = double(map.size());
}
BENCHMARK(BM_WpsExport500Elements)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
