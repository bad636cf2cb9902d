#pragma once
// The reconstruction pipeline: one state and the stage functions that work on it.
//
// Execute<BType, Degree, Aux> builds a PipelineState and runs the stages in order; each stage
// is a function over the state, callable on its own (tests set up the state the way the
// earlier stages leave it). The state owns every object of the run and releases it when the
// stage that needs it last is done, or when the state goes out of scope on a failure.
//
// Stages so far:
//   SetUpPipeline      banner, thread line, flags, model transform, parameter echo, pipeline
//                      start, the tree, the depth/width conflict, empty sample lists;
//   ReadInputIntoTree  the input streams, the unit-cube transform (and the depth from `width`
//                      with its checks), sample intake, modelFromCube, counts and timing line.
// Both read PoissonParameters::instance() and PoissonInput::instance() and write the table's
// `width`, `depth`, `solveDepth`, `fullDepth` and `baseDepth` values as the stage requires.
// They run on the thread that called PoissonRecon::run. Then BuildDensityFieldAndConstraints,
// SolveAndWriteOutputs and, inside FinishPipeline, the extraction (PRExtraction.h).

#include "PRLib/ArrayInputDataStream.h"
#include "PRLib/PRExtraction.h"
#include "PRLib/PRInterface.h"
#include "PRLib/PRKitServices.h"
#include "PRLib/PRPipelineSetup.h"
#include "PRLib/PRVertexTypes.h"
#include "PoissonKit/DensityEstimator.h"
#include "PoissonKit/FEMConstraints.h"
#include "PoissonKit/FEMEvaluator.h"
#include "PoissonKit/FEMSolver.h"
#include "PoissonKit/FEMTreeIO.h"
#include "PoissonKit/FEMTree.h"
#include "PoissonKit/FEMTreeInitializer.h"
#include "PoissonKit/HugePages.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/MultigridFinalizer.h"
#include "PoissonKit/NodeData.h"
#include "PoissonKit/PointInterpolation.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/Timing.h"
#include "PoissonKit/TransformedInputDataStream.h"
#include "PoissonKit/XForm.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>


namespace Xol {

// The extraction step that a run's `normals` value and `density` flag choose (none for a
// `normals` value other than 0, 1 and 2).
enum class ExtractionVariant
{
    None,
    Positions,
    PositionsAndDensity,
    SampleNormals,
    SampleNormalsAndDensity,
    GradientNormals,
    GradientNormalsAndDensity,
};

// Tested in this order: normals non-zero, then the density flag, then normals 1 or 2.
inline ExtractionVariant extraction_variant(int normals, bool density)
{
    if (normals != 0)
    {
        if (density)
            return normals == 1 ? ExtractionVariant::SampleNormalsAndDensity
                                : normals == 2 ? ExtractionVariant::GradientNormalsAndDensity : ExtractionVariant::None;
        return normals == 1 ? ExtractionVariant::SampleNormals
                            : normals == 2 ? ExtractionVariant::GradientNormals : ExtractionVariant::None;
    }
    return density ? ExtractionVariant::PositionsAndDensity : ExtractionVariant::Positions;
}

template <class Aux>
struct PipelineState
{
    using AuxFactory = Aux;
    using DataFactory = PRVertex::SampleDataFactory<Aux>;
    using InputFactory = PRVertex::InputSampleFactory<Aux>;
    using Data = typename DataFactory::VertexType;    // normal, aux
    using Sample = typename InputFactory::VertexType;  // position, data
    using PointSample = prkit::NodeAndPointSample<float>;

    PipelineState(const Aux& aux, int bType, int fem_degree)
        : auxFactory(aux), inputSampleFactory(PRVertex::make_input_sample_factory(aux)),
          dataFactory(inputSampleFactory.template get<1>()), boundaryType(bType), degree(fem_degree),
          signature(fem_signature(fem_degree, bType))
    {
    }
    PipelineState(const PipelineState&) = delete;
    PipelineState& operator=(const PipelineState&) = delete;

    const Aux& auxFactory;
    InputFactory inputSampleFactory;
    DataFactory dataFactory;
    int boundaryType;
    int degree;
    int signature;  // the finite-element signature 3 * degree + bType - 1

    bool withNormalData = false;
    bool withAuxData = false;
    double pipelineStart = 0.0;
    std::unique_ptr<prkit::FEMTree> tree;
    // The model transform read from `xForm` (identity without it); the start of cubeFromModel.
    prkit::XForm4f modelXForm = prkit::XForm4f::identity();
    prkit::XForm4f cubeFromModel = prkit::XForm4f::identity();
    prkit::XForm4f modelFromCube = prkit::XForm4f::identity();
    std::unique_ptr<std::vector<PointSample>> pointSamples;
    std::unique_ptr<std::vector<Data>> sampleAttributes;
    std::uint64_t inputPointCount = 0;
    // Node types from a geometry; nothing fills them, so finalisation never uses them.
    prkit::DenseNodeData<prkit::GeometryNodeType> geometryNodeTypes;

    // The system stage.
    std::unique_ptr<prkit::DensityEstimator> densityEstimator;
    std::unique_ptr<prkit::SparseNodeData<Point3f>> normalField;
    float measurePerPoint = 0.f;
    float screeningWeight = 0.f;
    prkit::DenseNodeData<float> constraintVector;
    prkit::DenseNodeData<float> solutionVector;
    // The point (screening) constraints; none when pointWeight <= 0.
    std::unique_ptr<prkit::PointInterpolationInfo> interpolationInfo;

    // The solve stage.
    float isoValue = 0.f;
    ExtractionVariant extraction = ExtractionVariant::None;
    bool extracted = false;  // an extraction ran and filled PoissonOutput

    // The degree-2 normal-field basis: the derivative's boundary (free stays free, Dirichlet
    // becomes Neumann, Neumann becomes Dirichlet).
    int normal_field_signature() const
    {
        const int boundary = boundaryType == 2 ? 2 : boundaryType == 3 ? 1 : 0;
        return 3 * 2 + boundary;
    }

    // The clock and memory peak of the running stage.
    prkit::StageTimer stageTimer;
};

// Steps of the first stage up to the empty sample lists.
template <class Aux>
void SetUpPipeline(PipelineState<Aux>& state)
{
    PoissonParameters& params = PoissonParameters::instance();
    prkit::RunControl::span(prkit::Stage::Intake, 0.0, 0.3);
    write_banner();
    if (!params.threads.set)
        prkit::Messages::write("Running with %d threads\n", int(params.threads.value));
    state.withNormalData = params.data.value > 0.f && params.normals.value != 0;
    state.withAuxData = params.data.value > 0.f && state.auxFactory.buffer_size() != 0;

    state.modelXForm = params.xForm.set ? read_xform(params.xForm.value) : prkit::XForm4f::identity();
    echo_parameters(params);
    state.pipelineStart = prkit::wall_time();
    // Padded: the functions centred on the upper faces of the unit cube get nodes.
    state.tree = std::make_unique<prkit::FEMTree>(prkit::FEMTree::kDefaultBlockSize, true);
    if (params.depth.set && params.width.value > 0.f)
    {
        PRKIT_WARN(kPRInterfaceModule, "Execute", "Both --", params.depth.name, " and --", params.width.name,
                   " set, ignoring --", params.width.name);
        params.width.value = 0.f;
    }
    state.pointSamples = std::make_unique<std::vector<typename PipelineState<Aux>::PointSample>>();
    state.stageTimer.reset();
    state.sampleAttributes = std::make_unique<std::vector<typename PipelineState<Aux>::Data>>();
}

// Reads the input through the unit-cube transform into the tree, then reports. Refuses (error,
// PoissonError) an input of which no point is admitted or accepted.
template <class Aux>
void ReadInputIntoTree(PipelineState<Aux>& state)
{
    using Sample = typename PipelineState<Aux>::Sample;
    PoissonParameters& params = PoissonParameters::instance();
    const PoissonInput& input = PoissonInput::instance();

    auto arrayStream = std::make_unique<ArrayInputDataStream<typename PipelineState<Aux>::InputFactory>>(
        state.inputSampleFactory, input.positions, input.normals, input.colors, input.useMask, input.numPoints);

    const prkit::VertexTransform<float> modelTransform(state.modelXForm);
    auto toModelFrame = [&](Sample& s) { state.inputSampleFactory.transform(s, modelTransform); };
    prkit::TransformedInputDataStream<Sample, decltype(toModelFrame)> streamA(toModelFrame, *arrayStream);

    prkit::XForm4f m = state.modelXForm;
    const bool boxPass = params.width.value > 0.f || params.scale.value > 0.f;
    if (boxPass)
    {
        Point3f min, max;
        if (prkit::bounding_box(streamA, min, max) == 0)
            PRKIT_ERROR(kPRInterfaceModule, "Execute", "No input points");
        if (params.width.value > 0.f)
        {
            const float s = params.scale.value > 0.f ? params.scale.value : 1.f;
            m = BoundingBoxTransform(min, max, params.width.value, s, params.depth.value) * m;
            check_width_depths(params);
        }
        else
            m = BoundingBoxTransform(min, max, params.scale.value) * m;
        prkit::RunControl::span(prkit::Stage::Intake, 0.3, 1.0);
    }
    state.cubeFromModel = m;

    {
        const prkit::VertexTransform<float> cubeTransform(state.cubeFromModel);
        auto applyCubeTransform = [&](Sample& s) { state.inputSampleFactory.transform(s, cubeTransform); };
        prkit::TransformedInputDataStream<Sample, decltype(applyCubeTransform)> streamB(applyCubeTransform,
                                                                                         *arrayStream);
        const float confidence = params.confidence.value;
        auto weight = [confidence](const Point3f& p, typename PipelineState<Aux>::Data& data) {
            return confidence > 0.f ? confidenceSampleWeight(p, data, confidence) : normalizedSampleWeight(p, data);
        };
        const double start = boxPass ? 0.3 : 0.0;
        const double total = double(std::max<std::uint64_t>(input.numPoints, 1));
        auto progress = [&](std::uint64_t read) {
            prkit::RunControl::progress(prkit::Stage::Intake, start + (1.0 - start) * double(read) / total);
        };
        state.inputPointCount = prkit::FEMTreeInitializer::Initialize(
            state.tree->spaceRoot(), streamB, params.depth.value, *state.pointSamples, *state.sampleAttributes, true,
            state.tree->nodeAllocator(), state.tree->initializer(), weight, progress);
    }
    // The lists grew by doubling; they live until the iso-value, through the run's peak.
    state.pointSamples->shrink_to_fit();
    state.sampleAttributes->shrink_to_fit();
    if (!state.cubeFromModel.inverse(state.modelFromCube))
        PRKIT_ERROR(kPRInterfaceModule, "Execute", "The unit-cube transform is not invertible");
    arrayStream.reset();

    prkit::Messages::write("Input Points / Samples: %llu / %llu\n", (unsigned long long)state.inputPointCount,
                           (unsigned long long)state.pointSamples->size());
    state.stageTimer.write("# Read input into tree:");
    if (state.inputPointCount == 0)
        PRKIT_ERROR(kPRInterfaceModule, "Execute", "No input point was read into the tree");
    prkit::RunControl::progress(prkit::Stage::Intake, 1.0);
}

// The first stage: set-up and sample intake.
template <class Aux>
void SetUpAndReadInput(PipelineState<Aux>& state)
{
    SetUpPipeline(state);
    prkit::RunControl::throw_if_cancelled();
    ReadInputIntoTree(state);
    prkit::RunControl::throw_if_cancelled();
}

// The second stage: kernel density, normal field, point-interpolation data, finalised tree,
// FEM and point constraints, node statistics and memory. Every object it makes is owned
// by the state, so an error releases them as the state goes.
template <class Aux>
void BuildDensityFieldAndConstraints(PipelineState<Aux>& state)
{
    const PoissonParameters& params = PoissonParameters::instance();
    prkit::FEMTree& tree = *state.tree;
    state.solutionVector.clear();
    state.constraintVector.clear();
    const int constraintDepth = params.depth.value;
    // Each step reports where it starts and where the next one starts.
    const auto step = [](double fraction, double next) {
        prkit::RunControl::throw_if_cancelled();
        prkit::RunControl::span(prkit::Stage::System, fraction, next);
    };
    // The renumbering checks for cancellation on the pool, so it runs inside the first step.
    step(0.0, 0.1);
    tree.reset_indices();

    state.stageTimer.reset();
    state.densityEstimator =
        prkit::SetDensityEstimator(tree, *state.pointSamples, params.kernelDepth.value, params.samplesPerNode.value);
    state.stageTimer.write("#   Got kernel density:");
    step(0.1, 0.3);

    state.stageTimer.reset();
    state.measurePerPoint = 0.f;
    using Data = typename PipelineState<Aux>::Data;
    const auto unitNormal = [](const Data& d, Point3f& out, float& length) {
        const Point3f& n = d.template get<0>();
        length = std::sqrt(n[0] * n[0] + 0.f + n[1] * n[1] + n[2] * n[2]);
        if (length == 0.f)
            return false;
        out = Point3f{{n[0] / length, n[1] / length, n[2] / length}};
        return true;
    };
    auto field = std::make_unique<prkit::SparseNodeData<Point3f>>();
    if (params.confidenceBias.value > 0.f)
        *field = prkit::SetInterpolatedDataField(
            tree, *state.pointSamples, *state.sampleAttributes, *state.densityEstimator, params.baseDepth.value,
            params.depth.value, params.lowDepthCutOff.value, state.measurePerPoint,
            [&](const Data& d, Point3f& out, float& bias) {
                float length = 0.f;
                if (!unitNormal(d, out, length))
                    return false;
                const float lnBias = std::log(length) * PoissonParameters::instance().confidenceBias.value;
                bias = float(double(lnBias) / std::log(double(1 << (3 - 1))));
                return true;
            });
    else
        *field = prkit::SetInterpolatedDataField(
            tree, *state.pointSamples, *state.sampleAttributes, *state.densityEstimator, params.baseDepth.value,
            params.depth.value, params.lowDepthCutOff.value, state.measurePerPoint,
            [&](const Data& d, Point3f& out, float& bias) {
                float length = 0.f;
                bias = 0.f;
                return unitNormal(d, out, length);
            });
    state.normalField = std::move(field);
    prkit::SparseNodeData<Point3f>& normals = *state.normalField;
    prkit::ThreadPool::Parallel_for(0, normals.size(), [&normals](unsigned, std::size_t i) { normals[i] *= -1.f; });
    state.stageTimer.write("#     Got normal field:");
    prkit::Messages::write("Point weight / Estimated Measure: %g / %g\n", double(state.measurePerPoint),
                           double(float(state.inputPointCount) * state.measurePerPoint));

    if (!params.density.set)
        state.densityEstimator.reset();
    if (!state.withNormalData && !state.withAuxData)
        state.sampleAttributes.reset();
    step(0.3, 0.5);

    state.interpolationInfo.reset();
    if (params.pointWeight.value > 0.f)
    {
        state.stageTimer.reset();
        state.screeningWeight = state.measurePerPoint * params.pointWeight.value;
        const prkit::ConstraintDual constraintDual(0.5f, state.screeningWeight);
        const prkit::SystemDual systemDual(state.screeningWeight);
        if (params.exact.set)
            state.interpolationInfo =
                prkit::PointInterpolationInfo::exact(tree, *state.pointSamples, constraintDual, systemDual, true, false);
        else
            state.interpolationInfo =
                prkit::PointInterpolationInfo::approximate(tree, *state.pointSamples, constraintDual, systemDual, true, 1);
        state.stageTimer.write("#Initialized point interpolation constraints:");
    }

    state.stageTimer.reset();
    // The renumbering table goes once the node data is carried across; only the count is kept.
    std::size_t nodeCount = 0;
    {
        const prkit::MultigridFinalization f = prkit::FinalizeForMultigrid(
            tree, params.baseDepth.value, params.fullDepth.value, [&normals](const prkit::FEMTreeNode& n) {
                const Point3f* v = normals(n);
                // NaN compares unequal to 0, so it counts as data.
                return v && !((*v)[0] == 0.f && (*v)[1] == 0.f && (*v)[2] == 0.f);
            });
        nodeCount = std::size_t(f.nodeCount);
        normals.remap(f.newIndex, nodeCount);
        if (state.densityEstimator)
            state.densityEstimator->values().remap(f.newIndex, nodeCount);
    }
    state.stageTimer.write("#       Finalized tree:");
    step(0.5, 0.85);

    state.stageTimer.reset();
    state.constraintVector.resize(nodeCount);
    state.constraintVector.zero();
    // The area one unit of sample weight stands for: the measure per point over samplesPerNode.
    prkit::ScaleFieldToUnitFlux(tree, normals, double(state.measurePerPoint) / double(params.samplesPerNode.value));
    prkit::AddFEMConstraints(tree, state.signature, state.normal_field_signature(), normals, state.constraintVector,
                             constraintDepth);
    state.stageTimer.write("#  Set FEM constraints:");
    state.normalField.reset();
    step(0.85, 1.0);

    if (state.interpolationInfo)
    {
        state.stageTimer.reset();
        prkit::AddInterpolationConstraints(tree, state.signature, *state.interpolationInfo, state.constraintVector,
                                           constraintDepth);
        state.stageTimer.write("#Set point constraints:");
    }

    prkit::Messages::write("%s", prkit::node_statistics_line(prkit::node_statistics(tree)).c_str());
    prkit::Messages::write("%s", prkit::memory_usage_line().c_str());
    step(1.0, 1.0);
}

// The solver's settings of a run.
inline prkit::SolverSettings pipeline_solver_settings(const PoissonParameters& params)
{
    prkit::SolverSettings settings;
    settings.wCycle = false;
    settings.cgDepth = 0;
    settings.cascadic = true;
    settings.sliceBlockSize = 1;
    settings.useRelaxationWeightsDown = false;
    settings.useRelaxationWeightsUp = false;
    settings.relaxationWeightDown = prkit::unit_relaxation_weight;
    settings.relaxationWeightUp = prkit::unit_relaxation_weight;
    settings.set_iterations(params.iters.value);
    settings.cycles = 1;
    settings.cgAccuracy = double(params.cgAccuracy.value);
    settings.startFromZero = true;
    settings.baseVCycles = params.baseVCycles.value;
    settings.verbose = params.verbose.set;
    settings.showResidual = params.showResidual.set;
    settings.showGlobalResidual = 0;
    settings.baseDepth = params.baseDepth.value;
    return settings;
}

// Writes the tree file of a run to `path`: parameters, signatures, cubeFromModel, the nodes, the
// solution, then the scaled sample-data field (with sample attributes) and the density
// estimator (when held). A path that cannot be opened is an error; a failed write removes the
// file before the error goes on.
template <class Aux>
void WriteTreeFile(PipelineState<Aux>& state, const std::string& path)
{
    const PoissonParameters& params = PoissonParameters::instance();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        PRKIT_ERROR(kPRInterfaceModule, "Execute", "Failed to open file for writing: ", path);
    try
    {
        prkit::WriteParameter(file);
        prkit::WriteSignatures(file, {state.signature, state.signature, state.signature});
        prkit::WriteXForm(file, state.cubeFromModel);
        prkit::WriteTreeNodes(file, *state.tree);
        state.solutionVector.write(file);
        if (state.sampleAttributes && state.pointSamples)
        {
            auto field = prkit::SetExtrapolatedDataField(*state.tree, *state.pointSamples, *state.sampleAttributes);
            const prkit::FEMTree& tree = *state.tree;
            tree.for_each_node([&](const prkit::FEMTreeNode& n) {
                if (auto* e = field(n))
                    *e *= float(std::pow(double(params.data.value), double(tree.depth(n))));
            });
            prkit::WriteExtrapolatedDataField(file, field);
        }
        if (state.densityEstimator)
            prkit::WriteDensityEstimator(file, *state.densityEstimator);
        file.close();
        if (!file)
            PRKIT_ERROR(kPRInterfaceModule, "Execute", "Failed to write file: ", path);
    }
    catch (...)
    {
        file.close();
        // Only a regular file of our own making is removed (never a device such as /dev/full).
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored))
            std::filesystem::remove(path, ignored);
        throw;
    }
}

// The solve: the solution replaces the empty solutionVector; the interpolation data and the
// constraints are released.
template <class Aux>
void SolvePipelineSystem(PipelineState<Aux>& state)
{
    const PoissonParameters& params = PoissonParameters::instance();
    prkit::FEMTree& tree = *state.tree;
    // The solver reports from 0.05 on, per depth.
    prkit::RunControl::span(prkit::Stage::Solve, 0.0, 0.05);
    state.stageTimer.reset();
    {
        const prkit::SolverSettings settings = pipeline_solver_settings(params);
        const prkit::SystemOperator op(0.0, 1.0);
        state.solutionVector = prkit::SolveSystem(tree, state.signature, op, state.constraintVector,
                                                  params.solveDepth.value, settings, state.interpolationInfo.get());
        state.stageTimer.write("# Linear system solved:");
        state.interpolationInfo.reset();
    }
    state.constraintVector.clear();
}

// The iso-value: the weight-averaged solution at the samples (per-thread sums added in
// thread-index order). Releases the samples unless vertex data needs them.
template <class Aux>
void AverageIsoValue(PipelineState<Aux>& state)
{
    prkit::FEMTree& tree = *state.tree;
    state.stageTimer.reset();
    prkit::RunControl::span(prkit::Stage::Solve, 0.8, 0.9);
    {
        // One evaluation state per pool thread: every index the loop hands out is covered,
        // whatever the hardware has. The sums are taken per fixed block of samples and the
        // blocks added in order, so the iso-value does not depend on the threads or on which
        // thread took which block: the same input always gives the same surface.
        const unsigned threads = prkit::ThreadPool::num_threads();
        prkit::MultiThreadedEvaluator evaluator(tree, state.solutionVector, state.signature, threads);
        const auto& samples = *state.pointSamples;
        // The values first, in small chunks (a few blocks would leave threads idle at the end),
        // then the sums of each block in sample order.
        std::vector<float> sampleValues(samples.size(), 0.f);
        prkit::ThreadPool::Parallel_for(0, samples.size(), [&](unsigned t, std::size_t j) {
            const float w = samples[j].sample.weight;
            if (!(w > 0.f))
                return;
            const Point3f p = samples[j].sample.data / w;
            const prkit::FEMTreeNode* node = samples[j].node ? samples[j].node : tree.leaf(p);
            sampleValues[j] = float(evaluator.value(p, t, node));
        }, prkit::ThreadPool::Schedule::Dynamic, 256);
        constexpr std::size_t kIsoBlock = 4096;
        const std::size_t blocks = (samples.size() + kIsoBlock - 1) / kIsoBlock;
        std::vector<double> valueSums(blocks, 0.0);
        std::vector<double> weightSums(blocks, 0.0);
        prkit::ThreadPool::Parallel_for(0, blocks, [&](unsigned, std::size_t b) {
            double values = 0.0, weights = 0.0;
            const std::size_t end = std::min(samples.size(), (b + 1) * kIsoBlock);
            for (std::size_t j = b * kIsoBlock; j < end; ++j)
            {
                const float w = samples[j].sample.weight;
                if (!(w > 0.f))
                    continue;
                weights += double(w);
                values += double(sampleValues[j] * w);
            }
            valueSums[b] = values;
            weightSums[b] = weights;
        }, prkit::ThreadPool::Schedule::Dynamic, 16);
        double valueSum = 0.0, weightSum = 0.0;
        for (std::size_t b = 0; b < blocks; ++b)
        {
            valueSum += valueSums[b];
            weightSum += weightSums[b];
        }
        state.isoValue = float(valueSum / weightSum);
        prkit::RunControl::span(prkit::Stage::Solve, 0.9, 1.0);
        if (!state.withNormalData && !state.withAuxData)
            state.pointSamples.reset();
        state.stageTimer.write("Got average:");
        prkit::Messages::write("Iso-Value: %e = %g / %g\n", double(state.isoValue), valueSum, weightSum);
    }
}

// The extraction variant chosen in the state, over the state's objects (the samples and the
// density estimator where still held).
template <class Aux>
void ExtractStateMesh(PipelineState<Aux>& state)
{
    using namespace PRVertex;
    const Aux& aux = state.auxFactory;
    const auto data = state.dataFactory();
    const auto run = [&](const auto& factory, auto fill) {
        ExtractIsoMesh(*state.tree, state.signature, state.solutionVector, state.isoValue, state.pointSamples.get(),
                       state.sampleAttributes.get(), state.densityEstimator.get(), factory, data, fill,
                       state.modelFromCube);
        state.extracted = true;
    };
    switch (state.extraction)
    {
    case ExtractionVariant::None:
        break;
    case ExtractionVariant::Positions:
        run(PositionVertexFactory<Aux>(PositionFactory(), aux), FillPosition());
        break;
    case ExtractionVariant::PositionsAndDensity:
        run(PositionValueVertexFactory<Aux>(PositionFactory(), ValueFactory(), aux), FillPositionValue());
        break;
    case ExtractionVariant::SampleNormals:
        run(PositionNormalVertexFactory<Aux>(PositionFactory(), NormalFactory(), aux), FillSampleNormal<false>());
        break;
    case ExtractionVariant::SampleNormalsAndDensity:
        run(PositionNormalValueVertexFactory<Aux>(PositionFactory(), NormalFactory(), ValueFactory(), aux),
            FillSampleNormal<true>());
        break;
    case ExtractionVariant::GradientNormals:
        run(PositionNormalVertexFactory<Aux>(PositionFactory(), NormalFactory(), aux), FillGradientNormal<false>());
        break;
    case ExtractionVariant::GradientNormalsAndDensity:
        run(PositionNormalValueVertexFactory<Aux>(PositionFactory(), NormalFactory(), ValueFactory(), aux),
            FillGradientNormal<true>());
        break;
    }
}

// The tree file, the choice and run of the extraction, the total line and the release of the run.
template <class Aux>
void FinishPipeline(PipelineState<Aux>& state)
{
    const PoissonParameters& params = PoissonParameters::instance();
    if (params.tree.set)
        WriteTreeFile(state, params.tree.value);
    prkit::RunControl::progress(prkit::Stage::Solve, 1.0);

    state.extraction = extraction_variant(params.normals.value, params.density.set);
    prkit::RunControl::span(prkit::Stage::Extraction, 0.0, 0.7);
    ExtractStateMesh(state);
    prkit::RunControl::progress(prkit::Stage::Extraction, 1.0);

    state.sampleAttributes.reset();
    state.pointSamples.reset();
    state.densityEstimator.reset();
    prkit::MemoryStats::sample();
    prkit::Messages::write("#          Total Solve: %9.1f (s), %9.1f (MB)\n", prkit::wall_time() - state.pipelineStart,
                           prkit::MemoryStats::process_peak_mb());
    state.solutionVector.clear();
    state.geometryNodeTypes.clear();
    state.tree.reset();
}

// The third stage: the solve, the iso-value, the tree file and the extraction.
template <class Aux>
void SolveAndWriteOutputs(PipelineState<Aux>& state)
{
    SolvePipelineSystem(state);
    prkit::release_freed_heap();
    prkit::RunControl::throw_if_cancelled();
    AverageIsoValue(state);
    prkit::release_freed_heap();
    prkit::RunControl::throw_if_cancelled();
    FinishPipeline(state);
}

// One pipeline instance. Returns true when an iso-surface extraction ran (false for a `normals`
// value that chooses none).
template <int BType, int Degree, class Aux>
bool Execute(const Aux& auxFactory)
{
    PipelineState<Aux> state(auxFactory, BType, Degree);
    SetUpAndReadInput(state);
    BuildDensityFieldAndConstraints(state);
    prkit::release_freed_heap();
    prkit::RunControl::throw_if_cancelled();
    SolveAndWriteOutputs(state);
    return state.extracted;
}

}  // namespace Xol
