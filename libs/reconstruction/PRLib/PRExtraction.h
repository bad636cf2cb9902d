#pragma once
// The extraction stage: the iso-surface of the solved function becomes the mesh in PoissonOutput.
//
// ExtractIsoMesh holds the growing mesh in memory (`inCore`) or in temporary files named from
// temp_file_prefix() (one vertex file and one polygon file per pool thread, created with mkstemp
// and removed with the mesh data, also when anything fails), builds the sample-data field when
// sample attributes are given (each node's entry scaled by `data` to the power of its depth,
// freed as soon as the extractor returns), runs the kit's extractor with the options taken from
// the parameters, writes the count, statistics and timing lines, and copies the mesh through the
// vertex transform of modelFromCube into PoissonOutput.
//
// The six vertex-filling forms follow from `normals` and `density`: the position always; the
// sample normal (normals 1) or the negated gradient divided by 2^depth (normals 2, `depth` read
// when the vertex is filled; neither normal is normalised); the density value with `density`.
// Runs on the thread that called PoissonRecon::run; failures are PoissonError.

#include "PRLib/PRInterface.h"
#include "PRLib/PRMeshCopy.h"
#include "PRLib/PRPipelineSetup.h"
#include "PRLib/PRVertexTypes.h"
#include "PoissonKit/CoredMeshData.h"
#include "PoissonKit/DensityEstimator.h"
#include "PoissonKit/FEMTree.h"
#include "PoissonKit/FEMTreeIO.h"
#include "PoissonKit/IsoSurfaceExtractor.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/NodeData.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/Timing.h"
#include "PoissonKit/XForm.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Xol {

// The mesh data's vertex index: 32-bit signed, as the kit's.
using PRMeshIndex = std::int32_t;

// The extractor's options from the parameters: cubic fit unless `linearFit`, gradients with
// `normals` 2, barycentres unless `nonManifold`, polygons with `polygonMesh`, never flipped.
inline prkit::IsoExtractionOptions extraction_options(const PoissonParameters& params)
{
    prkit::IsoExtractionOptions options;
    options.nonLinearFit = !params.linearFit.set;
    options.gradients = params.normals.value == 2;
    options.addBarycenter = !params.nonManifold.set;
    options.polygonMesh = params.polygonMesh.set;
    options.flipOrientation = false;
    return options;
}

template <class Factory, class Data, class Fill>
void ExtractIsoMesh(const prkit::FEMTree& tree, int signature, const prkit::DenseNodeData<float>& solution,
                    float isoValue, const std::vector<prkit::NodeAndPointSample<float>>* pointSamples,
                    const std::vector<Data>* sampleAttributes, const prkit::DensityEstimator* density,
                    const Factory& factory, const Data& zeroData, Fill fillIsoVertex, const prkit::XForm4f& modelFromCube)
{
    using Vertex = typename Factory::VertexType;
    const PoissonParameters& params = PoissonParameters::instance();
    const std::string prefix = temp_file_prefix(params);
    const unsigned threads = std::max(1u, prkit::ThreadPool::num_threads());

    std::unique_ptr<prkit::CoredMeshData<Vertex, PRMeshIndex>> mesh;
    if (params.inCore.set)
        mesh = std::make_unique<prkit::CoredVectorMeshData<Vertex, PRMeshIndex>>(threads);
    else
        mesh = std::make_unique<prkit::CoredFileMeshData<Factory, PRMeshIndex>>(factory, prefix, threads);

    prkit::StageTimer timer;
    prkit::IsoStatistics statistics;
    {
        std::unique_ptr<prkit::ExtrapolatedDataField<Data>> sampleDataField;
        if (sampleAttributes && pointSamples)
        {
            sampleDataField = std::make_unique<prkit::ExtrapolatedDataField<Data>>(
                prkit::SetExtrapolatedDataField(tree, *pointSamples, *sampleAttributes));
            const float data = params.data.value;
            tree.for_each_node([&](const prkit::FEMTreeNode& n) {
                if (auto* entry = (*sampleDataField)(n))
                    *entry *= float(std::pow(double(data), double(tree.depth(n))));
            });
        }
        statistics = prkit::ExtractIsoSurface<Vertex, PRMeshIndex, Data>(
            tree, signature, solution, isoValue, density, sampleDataField.get(), zeroData, *mesh, fillIsoVertex,
            extraction_options(params));
    }

    prkit::RunControl::span(prkit::Stage::Extraction, 0.7, 1.0);
    prkit::RunControl::throw_if_cancelled();
    prkit::Messages::write("Vertices / Polygons: %llu / %llu\n",
                           (unsigned long long)(mesh->in_core_points.size() + mesh->out_of_core_point_count()),
                           (unsigned long long)mesh->polygon_count());
    prkit::Messages::write("%s\n", statistics.toString().c_str());
    timer.write(params.polygonMesh.set ? "#         Got polygons:" : "#        Got triangles:");

    const prkit::VertexTransform<float> transform(modelFromCube);
    CopyPolygons(factory, mesh.get(), [&factory, transform](Vertex v) {
        factory.transform(v, transform);
        return v;
    });
    mesh.reset();
}

// The sample data's auxiliary part (its colour in the colour instances) into the vertex's last
// part, copied as it is: no rounding, no clamping. Nothing for vertices without that part.
template <class V, class D>
void fill_sample_aux(V& v, const D& s)
{
    if constexpr (V::part_count >= 2 && D::part_count >= 2)
    {
        using Last = std::remove_cvref_t<decltype(v.template get<V::part_count - 1>())>;
        using Aux = std::remove_cvref_t<decltype(s.template get<1>())>;
        if constexpr (std::is_same_v<Last, Aux>)
            v.template get<V::part_count - 1>() = s.template get<1>();
    }
}

// The vertex-filling forms. Output vertices: position, [normal], [value], aux (the colour of the
// sample data in the colour instances).
struct FillPosition
{
    template <class V, class D>
    void operator()(V& v, const Point3f& p, const Point3f&, float, const D& s) const
    {
        v.template get<0>() = p;
        fill_sample_aux(v, s);
    }
};
struct FillPositionValue
{
    template <class V, class D>
    void operator()(V& v, const Point3f& p, const Point3f&, float w, const D& s) const
    {
        v.template get<0>() = p;
        v.template get<1>() = w;
        fill_sample_aux(v, s);
    }
};
template <bool WithValue>
struct FillSampleNormal
{
    template <class V, class D>
    void operator()(V& v, const Point3f& p, const Point3f&, float w, const D& s) const
    {
        v.template get<0>() = p;
        v.template get<1>() = s.template get<0>();
        if constexpr (WithValue)
            v.template get<2>() = w;
        fill_sample_aux(v, s);
    }
};
template <bool WithValue>
struct FillGradientNormal
{
    template <class V, class D>
    void operator()(V& v, const Point3f& p, const Point3f& g, float w, const D& s) const
    {
        const float cells = float(1 << PoissonParameters::instance().depth.value);
        v.template get<0>() = p;
        v.template get<1>() = Point3f{{-g[0] / cells, -g[1] / cells, -g[2] / cells}};
        if constexpr (WithValue)
            v.template get<2>() = w;
        fill_sample_aux(v, s);
    }
};

}  // namespace Xol
