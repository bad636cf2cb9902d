// JSON round trip of the point records that every scene-point and surface-element file holds.
#include "Data/ConstraintVertex.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonObject>

#include <iostream>
#include <sstream>

using namespace Xol;

namespace {

constexpr int kVertices = 200000;

std::vector<ConstraintVertex> make_vertices()
{
    std::vector<ConstraintVertex> vertices;
    vertices.reserve(kVertices);
    for (int i = 0; i < kVertices; ++i) {
        ConstraintVertex v(Vec3d(i * 0.01, i * 0.02, 1.5));
        // Even indices carry three constraint points, three normals and a set_ln value, odd ones
        // little more than a position, so half of the records are long and half short.
        if (i % 2 == 0) {
            v.constraint_points = {Vec3d(0, 0, 0), Vec3d(i * 0.01, 0, 0), Vec3d(0, i * 0.02, 0)};
            v.constraint_normals = {Vec3d(0, 0, 1), Vec3d(1, 0, 0), Vec3d(0, 1, 0)};
            v.set_ln(Vec3d(0, 0, 1));
        }
        // Multiples of ten are even, so the labels land on long records: 20,000 of the 200,000
        // vertices.
        if (i % 10 == 0)
            v.label_hashes = {"Ab3dE5gH9", "zz00yy11x"};
        vertices.push_back(std::move(v));
    }
    return vertices;
}

QJsonArray to_array(const std::vector<ConstraintVertex>& vertices)
{
    QJsonArray array;
    for (const ConstraintVertex& v : vertices) {
        QJsonObject json;
        v.to_json(json);
        array.append(json);
    }
    return array;
}

void BM_ConstraintVertexToJson(benchmark::State& state)
{
    const std::vector<ConstraintVertex> vertices = make_vertices();
    for (auto _ : state) {
        QJsonArray array = to_array(vertices);
        benchmark::DoNotOptimize(array);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_ConstraintVertexToJson)->Unit(benchmark::kMillisecond);

void BM_ConstraintVertexFromJson(benchmark::State& state)
{
    // Built once ahead of the loop, so the timing covers reading and not writing.
    const QJsonArray array = to_array(make_vertices());
    // The label reader prints one line per label; keep it out of the terminal.
    std::ostringstream sink;
    // std::cout points into a local stream from here on, so the old buffer has to be put back
    // before the function returns.
    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    for (auto _ : state) {
        // New vertices in each pass keep from_json from meeting values of the pass before; their
        // allocation is timed too.
        std::vector<ConstraintVertex> vertices(static_cast<std::size_t>(array.size()));
        for (qsizetype i = 0; i < array.size(); ++i)
            vertices[static_cast<std::size_t>(i)].from_json(array.at(i).toObject());
        benchmark::DoNotOptimize(vertices);
        // Emptied per pass, otherwise the captured text would grow with the number of iterations.
        sink.str({});
    }
    std::cout.rdbuf(old);
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_ConstraintVertexFromJson)->Unit(benchmark::kMillisecond);

}  // namespace
