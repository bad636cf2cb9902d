#include "PRLib/PRInterface.h"
#include "PRLib/PRPipeline.h"
#include "PRLib/PRPipelineSetup.h"
#include "PRLib/tests/PRTestParameters.h"
#include "PRLib/tests/PRTestRun.h"
#include "PoissonKit/FEMEvaluator.h"
#include "PoissonKit/HugePages.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/ThreadPool.h"
#include "PointCloud/IO/PLYIO.h"
#include "PointCloud/PointData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace Xol;

namespace {

const std::string kStars = "*************************************************************\n";
const std::string kBanner =
    kStars + kStars + "** Running Screened Poisson Reconstruction (Version 13.8) **\n" + kStars + kStars;

using prtest::clear_parameters;
using prtest::params;
using prtest::set_param;

// Captures the kit's output and reports; owns the point arrays that PoissonInput points at.
class PoissonPipelineTest : public prtest::RunFixture
{
public:
    void add_point(float x, float y, float z, float nx = 0.f, float ny = 0.f, float nz = 1.f)
    {
        positions.insert(positions.end(), {x, y, z});
        normals.insert(normals.end(), {nx, ny, nz});
    }
    // n points on a sphere with their outward normals.
    void add_sphere(int n, float radius, unsigned seed = 1)
    {
        std::mt19937 rng(seed);
        std::normal_distribution<float> g;
        for (int i = 0; i < n; ++i)
        {
            float v[3] = {g(rng), g(rng), g(rng)};
            const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            add_point(radius * v[0] / l, radius * v[1] / l, radius * v[2] / l, v[0] / l, v[1] / l, v[2] / l);
        }
    }
    void publish()
    {
        PoissonInput& input = PoissonInput::instance();
        input.numPoints = positions.size() / 3;
        input.positions = positions.data();
        input.normals = normals.data();
        input.useMask = mask.empty() ? nullptr : mask.data();
    }
    // The points moved into the unit cube (no box pass) and the depths of a small system.
    void set_cube_run(int depth, int kernelDepth, int fullDepth, int baseDepth)
    {
        for (float& c : positions)
            c += 0.5f;
        set_param(params().scale, 0.f);
        set_param(params().depth, depth);
        set_param(params().kernelDepth, kernelDepth);
        set_param(params().fullDepth, fullDepth);
        set_param(params().baseDepth, baseDepth);
    }
    void set_width(float w)
    {
        params().width.value = w;
        params().width.set = true;
    }
    // The first stage alone on a plain state, with the kit's echo on.
    template <class F>
    void run_stage(F&& check)
    {
        publish();
        prkit::Messages::set_echo(true);
        const PRVertex::PlainAuxFactory aux;
        PipelineState<PRVertex::PlainAuxFactory> state(aux, 3, 1);
        SetUpAndReadInput(state);
        check(state);
    }

    std::vector<float> positions, normals;
    std::vector<std::uint8_t> mask;
};

std::string temp_file(const std::string& name, const std::string& text)
{
    const auto path = std::filesystem::temp_directory_path() / ("prlib_test_" + std::to_string(::getpid()) + name);
    std::ofstream(path) << text;
    return path.string();
}

}  // namespace

// --- entry: derivations and dispatch --------------------------------------------------------------

TEST_F(PoissonPipelineTest, DerivationTable)
{
    struct Row
    {
        const char* name;
        std::function<void(PoissonParameters&)> setup;
        int base, solve, kernel, envelope;
        float pointWeight;
        std::vector<std::string> warnings;  // in order
    };
    const std::vector<Row> rows = {
        {"defaults", [](PoissonParameters&) {}, 5, 8, 6, 5, 2.f, {}},
        {"degree 2", [](PoissonParameters& p) { p.degree.value = 2; }, 5, 8, 6, 5, 4.f, {}},
        {"pointWeight 0 set",
         [](PoissonParameters& p) {
             p.pointWeight.value = 0.f;
             p.pointWeight.set = true;
         },
         5, 8, 6, 5, 0.f, {}},
        {"baseDepth 7",
         [](PoissonParameters& p) {
             p.baseDepth.value = 7;
             p.baseDepth.set = true;
         },
         5, 8, 6, 5, 2.f, {"Base depth must be smaller than full depth: 7 <= 5\n"}},
        {"solveDepth 9",
         [](PoissonParameters& p) {
             p.solveDepth.value = 9;
             p.solveDepth.set = true;
         },
         5, 8, 6, 5, 2.f, {"Solution depth cannot exceed system depth: 9 <= 8\n"}},
        {"kernelDepth 10",
         [](PoissonParameters& p) {
             p.kernelDepth.value = 10;
             p.kernelDepth.set = true;
         },
         5, 8, 8, 5, 2.f, {"Kernel depth should not exceed depth: kernelDepth <= 10\n"}},
        {"depth 4",
         [](PoissonParameters& p) {
             p.depth.value = 4;
             p.depth.set = true;
         },
         5, 4, 2, 5, 2.f,
         {"envelopeDepth can't be greater than depth: 5 <= 4\n", "envelopeDepth can't be less than baseDepth: 4 >= 5\n"}},
    };
    for (const Row& row : rows)
    {
        clear_parameters();
        err.clear();
        row.setup(params());
        derive_parameters(params());
        EXPECT_EQ(params().baseDepth.value, row.base) << row.name;
        EXPECT_EQ(params().solveDepth.value, row.solve) << row.name;
        EXPECT_EQ(params().kernelDepth.value, row.kernel) << row.name;
        EXPECT_EQ(params().envelopeDepth.value, row.envelope) << row.name;
        EXPECT_EQ(params().pointWeight.value, row.pointWeight) << row.name;
        std::size_t at = 0;
        for (const std::string& w : row.warnings)
        {
            const std::size_t found = err.find(w, at);
            EXPECT_NE(found, std::string::npos) << row.name << ": " << w << "\n" << err;
            at = found == std::string::npos ? at : found;
        }
        if (row.warnings.empty())
            EXPECT_TRUE(err.empty()) << row.name << ": " << err;
        else
            EXPECT_NE(err.find("\n          PoissonRecon::run\n"), std::string::npos) << row.name;
    }
}

TEST_F(PoissonPipelineTest, DispatchTestsBoundaryTypeBeforeDegree)
{
    std::vector<int> signatures;
    for (int b = 1; b <= 3; ++b)
        for (int d = 1; d <= 2; ++d)
            signatures.push_back(
                dispatch_instance(b, d, [](auto bType, auto degree) { return fem_signature(degree(), bType()); }));
    EXPECT_EQ(signatures, (std::vector<int>{3, 6, 4, 7, 5, 8}));

    struct Case
    {
        int bType, degree;
        std::string message;
    };
    for (const Case& c : {Case{0, 3, "Not a valid boundary type: 0"}, Case{4, 1, "Not a valid boundary type: 4"},
                          Case{2, 3, "Only B-Splines of degree 1 - 2 are supported"}})
    {
        clear_parameters();
        err.clear();
        params().bType.value = c.bType;
        params().bType.set = true;
        params().degree.value = c.degree;
        params().degree.set = true;
        params().solveDepth.value = 9;  // a step-4 warning comes first
        params().solveDepth.set = true;
        PoissonOutput::instance().vertices = {1.f, 2.f, 3.f};
        try
        {
            PoissonRecon::run();
            ADD_FAILURE() << "no error for " << c.bType << "/" << c.degree;
        }
        catch (const PoissonError& e)
        {
            EXPECT_EQ(e.what(), c.message);
        }
        const std::size_t warning = err.find("Solution depth cannot exceed system depth: 9 <= 8");
        const std::size_t error = err.find("[ERROR]");
        EXPECT_NE(warning, std::string::npos);
        EXPECT_LT(warning, error);
        EXPECT_NE(err.find("\n        Execute\n        " + c.message + "\n"), std::string::npos) << err;
        EXPECT_EQ(err.find("Only B-Splines"), c.bType == 2 ? err.find("Only B-Splines") : std::string::npos);
        EXPECT_TRUE(PoissonOutput::instance().vertices.empty());
        EXPECT_EQ(prkit::ThreadPool::worker_count(), 0u);
    }
}

// --- entry: a whole run as the system's caller makes it --------------------------------------------

TEST_F(PoissonPipelineTest, RunWithOnlyWidthAndVerbose)
{
    add_sphere(2000, 1.f);
    publish();
    set_width(0.011f);  // r = 2 * 1.1 / 0.011 = 200 -> depth 8
    params().verbose.set = true;
    EXPECT_TRUE(PoissonRecon::run());

    EXPECT_EQ(params().depth.value, 8);
    EXPECT_EQ(params().baseDepth.value, 5);
    EXPECT_EQ(params().solveDepth.value, 8);
    EXPECT_EQ(params().kernelDepth.value, 6);
    EXPECT_EQ(params().envelopeDepth.value, 5);
    EXPECT_EQ(params().pointWeight.value, 2.f);
    EXPECT_EQ(fem_signature(params().degree.value, params().bType.value), 5);
    EXPECT_TRUE(err.empty()) << err;

    const std::string head = kBanner + "Running with " + std::to_string(params().threads.value) +
                             " threads\n\t--width 0.011000\n\t--verbose\nInput Points / Samples: 2000 / ";
    EXPECT_EQ(out.substr(0, head.size()), head) << out;
    EXPECT_TRUE(std::regex_search(
        out, std::regex(R"(\n# Read input into tree: +[0-9.]+ \(s\), +[0-9.]+ \(MB\) / +[0-9.]+ \(MB\) / [0-9]+ \(MB\)\n)")))
        << out;
    EXPECT_EQ(prkit::ThreadPool::worker_count(), 0u);
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(\nIso-Value: [-+0-9.e]+ = [-+0-9.e]+ / 2000\n)"))) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(\n#          Total Solve: +[0-9.]+ \(s\), +[0-9.]+ \(MB\)\n$)"))) << out;
}

TEST_F(PoissonPipelineTest, ProgressRisesToOneAndACancelAtAnyReportStopsTheRun)
{
    add_sphere(70000, 1.f);  // more than one intake progress interval
    publish();
    set_width(0.02f);
    std::vector<double> fractions;
    PoissonRecon::set_progress_callback([&](PoissonStage stage, double f) {
        if (stage == PoissonStage::Intake)
            fractions.push_back(f);
    });
    PoissonRecon::run();
    ASSERT_GE(fractions.size(), 4u);  // start, box pass, intake, end
    EXPECT_EQ(fractions.front(), 0.0);
    EXPECT_EQ(fractions.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    const std::size_t reports = fractions.size();
    const std::uint64_t samples = [&] {
        std::smatch m;
        params().verbose.set = true;
        out.clear();
        PoissonRecon::run();
        params().verbose.set = false;
        EXPECT_TRUE(std::regex_search(out, m, std::regex("Input Points / Samples: 70000 / ([0-9]+)")));
        return std::stoull(m[1]);
    }();

    for (std::size_t cancelAt = 0; cancelAt < reports; ++cancelAt)
    {
        std::size_t seen = 0;
        PoissonRecon::set_progress_callback([&](PoissonStage stage, double) {
            if (stage == PoissonStage::Intake && seen++ == cancelAt)
                PoissonRecon::request_cancel();
        });
        EXPECT_THROW(PoissonRecon::run(), PoissonCancelled) << cancelAt;
        EXPECT_EQ(prkit::ThreadPool::worker_count(), 0u);
        EXPECT_TRUE(PoissonOutput::instance().vertices.empty());
    }
    // The cancel token is cleared by the next run, which reads everything again.
    PoissonRecon::set_progress_callback(nullptr);
    params().verbose.set = true;
    out.clear();
    PoissonRecon::run();
    EXPECT_NE(out.find("Input Points / Samples: 70000 / " + std::to_string(samples) + "\n"), std::string::npos) << out;
}

TEST_F(PoissonPipelineTest, TwoIdenticalRunsDeriveIdenticalValues)
{
    // A small object: the width gives depth 3, which lowers fullDepth; nothing of that may
    // reach the second run.
    add_sphere(500, 1.f);
    publish();
    set_width(0.3f);  // r = 2.2 / 0.3 = 7.33 -> depth 3
    params().verbose.set = true;
    auto table = [] {
        const PoissonParameters& p = params();
        return std::vector<float>{float(p.depth.value),       float(p.solveDepth.value), float(p.kernelDepth.value),
                                  float(p.envelopeDepth.value), float(p.fullDepth.value),  float(p.baseDepth.value),
                                  p.pointWeight.value,        p.width.value};
    };
    auto strip_timing = [](std::string s) {
        return std::regex_replace(
            s, std::regex(R"re((#[^\n]*\(s\),[^\n]*|Got average:[^\n]*|Memory Usage: [^\n]*|Cycle\[[^\n]*|Corners / [^\n]*)\n)re"),
            "");
    };

    PoissonRecon::run();
    const auto first = table();
    const std::string firstOut = strip_timing(out);
    const std::string firstErr = err;
    out.clear();
    err.clear();
    PoissonRecon::run();
    EXPECT_EQ(table(), first);
    EXPECT_EQ(strip_timing(out), firstOut);
    EXPECT_EQ(err, firstErr);
    EXPECT_EQ(first[0], 3.f);
    EXPECT_EQ(first[2], 6.f);  // kernelDepth from the default depth 8, not from 3
    EXPECT_EQ(first[4], 3.f);
    EXPECT_NE(firstErr.find("Full depth cannot exceed system depth: 5 <= 3"), std::string::npos) << firstErr;
}

TEST_F(PoissonPipelineTest, KitSettingsMemoryLimitPerformanceAndThreads)
{
    add_sphere(300, 1.f);
    publish();
    set_width(0.05f);
    params().performance.set = true;  // verbose off: only the performance lines
    params().maxMemory.value = 3000000;  // beyond a 32-bit product
    params().maxMemory.set = true;
    params().threads.value = -3;
    params().threads.set = true;
    unsigned threadsSeen = 0;
    std::uint64_t limitSeen = 0;
    PoissonRecon::set_progress_callback([&](PoissonStage, double) {
        threadsSeen = prkit::ThreadPool::num_threads();
        limitSeen = prkit::block_budget();
    });
    PoissonRecon::run();
    EXPECT_EQ(threadsSeen, 1u);
    // maxMemory GB of 2^30 bytes, formed without overflow, for this run only.
    EXPECT_EQ(limitSeen, std::uint64_t(3000000) << 30);
    EXPECT_EQ(prkit::block_budget(), 0u);
    EXPECT_TRUE(std::regex_match(out, std::regex("Time \\(Wall/CPU\\): [0-9]+\\.[0-9]{2} / [0-9]+\\.[0-9]{2}\nPeak "
                                                 "Memory \\(MB\\): [0-9]+\n")))
        << out;
    EXPECT_TRUE(err.empty()) << err;  // the limit is set, nothing to warn about

    // Pool workers (type 1) live only during the run; chunk and schedule become the kit's defaults.
    clear_parameters();
    out.clear();
    err.clear();
    set_width(0.05f);
    params().parallel.value = 1;
    params().parallel.set = true;
    params().threads.value = 3;
    params().threads.set = true;
    params().schedule.value = 0;
    params().schedule.set = true;
    params().chunkSize.value = 64;
    params().chunkSize.set = true;
    unsigned workers = 0;
    PoissonRecon::set_progress_callback([&](PoissonStage, double) { workers = prkit::ThreadPool::worker_count(); });
    PoissonRecon::run();
    EXPECT_EQ(workers, 2u);
    EXPECT_EQ(prkit::ThreadPool::worker_count(), 0u);
    EXPECT_EQ(prkit::ThreadPool::default_chunk_size(), 64u);
    EXPECT_EQ(prkit::ThreadPool::default_schedule(), prkit::ThreadPool::Schedule::Static);
    EXPECT_TRUE(out.empty()) << out;
    EXPECT_TRUE(err.empty()) << err;  // maxMemory back at 0: no limit asked for
    clear_parameters();
    prkit::ThreadPool::set_default_chunk_size(128);
    prkit::ThreadPool::set_default_schedule(prkit::ThreadPool::Schedule::Dynamic);
}

TEST_F(PoissonPipelineTest, MoreThreadsThanTheHardwareAverageSafely)
{
    // The evaluator of the iso-value has one state per pool thread, not per hardware thread.
    add_sphere(500, 1.f);
    publish();
    set_width(0.3f);
    set_param(params().threads, int(std::thread::hardware_concurrency()) + 5);
    set_param(params().parallel, 1);  // own workers: every thread index is used
    set_param(params().schedule, 1);
    set_param(params().chunkSize, 1);
    params().verbose.set = true;
    EXPECT_TRUE(PoissonRecon::run());
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(\nIso-Value: [-+0-9.e]+ = [-+0-9.e]+ / 500\n)"))) << out;
}

TEST_F(PoissonPipelineTest, ASecondConcurrentRunIsRefused)
{
    add_sphere(200, 1.f);
    publish();
    set_width(0.05f);
    std::string refused;
    PoissonRecon::set_progress_callback([&](PoissonStage, double) {
        if (!refused.empty())
            return;
        std::thread other([&] {
            try
            {
                PoissonRecon::run();
                refused = "ran";
            }
            catch (const PoissonError& e)
            {
                refused = e.what();
            }
        });
        other.join();
    });
    PoissonRecon::run();
    EXPECT_EQ(refused, "Another reconstruction is running");
}

TEST_F(PoissonPipelineTest, InputWithoutUsablePointsIsRefused)
{
    struct Case
    {
        const char* name;
        std::function<void(PoissonPipelineTest&)> setup;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"masked",
         [](PoissonPipelineTest& t) {
             t.add_sphere(10, 1.f);
             t.mask.assign(10, 0);
             t.set_width(0.1f);
         },
         "No input points"},
        {"one position, scale form",
         [](PoissonPipelineTest& t) {
             t.add_point(1.f, 2.f, 3.f);
             t.add_point(1.f, 2.f, 3.f, 1.f, 0.f, 0.f);
         },
         "Input points have no extent: 0"},
        {"width far too small",
         [](PoissonPipelineTest& t) {
             t.add_point(0.f, 0.f, 0.f);
             t.add_point(1000.f, 0.f, 0.f);
             t.set_width(1e-7f);
         },
         "Finest cell width too small for the input: ratio "},
        {"all out of the cube",
         [](PoissonPipelineTest& t) {
             t.add_point(2.f, 0.5f, 0.5f);
             params().scale.value = 0.f;
             params().scale.set = true;
         },
         "No input point was read into the tree"},
        {"only bad normals",
         [](PoissonPipelineTest& t) {
             t.add_point(0.f, 0.f, 0.f, 0.f, 0.f, 0.f);
             t.add_point(1.f, 1.f, 1.f, std::nanf(""), 0.f, 1.f);
         },
         "No input point was read into the tree"},
    };
    for (const Case& c : cases)
    {
        clear_parameters();
        positions.clear();
        normals.clear();
        mask.clear();
        err.clear();
        c.setup(*this);
        publish();
        try
        {
            PoissonRecon::run();
            ADD_FAILURE() << c.name;
        }
        catch (const PoissonError& e)
        {
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << c.name;
        }
        EXPECT_NE(err.find("[ERROR]"), std::string::npos) << c.name;
    }
}

// --- first stage: banner, echo, transforms --------------------------------------------------------

TEST_F(PoissonPipelineTest, EchoShowsValuesAtEntryAndTheConflictZeroesWidth)
{
    add_sphere(50, 1.f);
    set_width(0.05f);
    params().depth.value = 6;
    params().depth.set = true;
    params().threads.value = 2;
    params().threads.set = true;
    params().tempDir.set = true;  // an empty string echoes like a flag
    run_stage([&](auto&) {});
    const std::string head = kBanner + "\t--depth 6\n\t--width 0.050000\n\t--threads 2\n\t--tempDir\nInput Points";
    EXPECT_EQ(out.substr(0, head.size()), head) << out;
    EXPECT_NE(err.find("\n          Execute\n          Both --depth and --width set, ignoring --width\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(params().width.value, 0.f);
    EXPECT_TRUE(params().width.set);
    EXPECT_EQ(params().depth.value, 6);
}

TEST_F(PoissonPipelineTest, BoundingBoxTransformForms)
{
    struct WidthRow
    {
        Point3f max;
        float width, scale;
        int depth;
    };
    const Point3f origin{{0.f, 0.f, 0.f}};
    for (const WidthRow& row : {WidthRow{{{10.f, 4.f, 2.f}}, 0.1f, 1.1f, 7}, WidthRow{{{6.f, 1.f, 1.f}}, 0.1f, 1.1f, 7},
                                WidthRow{{{6.f, 1.f, 1.f}}, 0.1f, 1.f, 6}, WidthRow{{{1.f, 64.f, 1.f}}, 1.f, 1.f, 6},
                                WidthRow{{{1.f, 1.f, 64.5f}}, 1.f, 1.f, 7}, WidthRow{{{0.5f, 0.f, 0.f}}, 1.f, 1.f, 0},
                                WidthRow{{{1.f, 1.f, 1.f}}, 1.f, 1.f, 0}, WidthRow{{{0.f, 0.f, 0.f}}, 1.f, 1.f, 0}})
    {
        int depth = -5;
        const prkit::XForm4f m = BoundingBoxTransform(origin, row.max, row.width, row.scale, depth);
        EXPECT_EQ(depth, row.depth) << row.max[0] << " " << row.width;
        const float side = float(1 << row.depth) * row.width;
        EXPECT_EQ(m(0, 0), float(1.0 / double(side)));
        EXPECT_EQ(m(1, 1), m(0, 0));
        EXPECT_EQ(m(3, 3), 1.f);
        // The box centre goes to the cube centre.
        const prkit::VertexTransform<float> t(m);
        const Point3f c = t.position({{row.max[0] * 0.5f, row.max[1] * 0.5f, row.max[2] * 0.5f}});
        for (int d = 0; d < 3; ++d)
            EXPECT_NEAR(c[d], 0.5f, 1e-6f);
    }
    int depth = 0;
    const prkit::XForm4f m = BoundingBoxTransform(origin, {{10.f, 4.f, 2.f}}, 0.1f, 1.1f, depth);
    EXPECT_FLOAT_EQ(1.f / m(0, 0), 12.8f);

    // Scale form: the largest extent times 1.1 becomes the cube; every point strictly inside.
    const Point3f lo{{-1.f, 2.f, 0.f}}, hi{{3.f, 3.f, 0.5f}};
    const prkit::VertexTransform<float> scale(BoundingBoxTransform(lo, hi, 1.1f));
    EXPECT_EQ(scale.matrix()(0, 0), float(1.0 / double(4.f * 1.1f)));
    for (const Point3f& corner : {lo, hi})
    {
        const Point3f q = scale.position(corner);
        for (int d = 0; d < 3; ++d)
        {
            EXPECT_GT(q[d], 0.f);
            EXPECT_LT(q[d], 1.f);
        }
    }
    EXPECT_THROW(BoundingBoxTransform(lo, lo, 1.1f), PoissonError);
    EXPECT_THROW(BoundingBoxTransform(origin, {{2000.f, 0.f, 0.f}}, 1e-6f, 1.f, depth), PoissonError);
    EXPECT_NO_THROW(BoundingBoxTransform(origin, {{float(1 << 30), 0.f, 0.f}}, 1.f, 1.f, depth));
    EXPECT_EQ(depth, 30);
}

TEST_F(PoissonPipelineTest, WidthDepthChecksInTheirOrder)
{
    params().depth.value = 3;  // as derived from width
    params().baseDepth.value = 5;
    check_width_depths(params());
    EXPECT_EQ(params().solveDepth.value, 3);
    EXPECT_EQ(params().fullDepth.value, 3);
    EXPECT_EQ(params().baseDepth.value, 3);
    EXPECT_EQ(err.find("Solution depth"), std::string::npos);
    EXPECT_NE(err.find("Full depth cannot exceed system depth: 5 <= 3\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("Base depth"), std::string::npos);  // not set: lowered silently

    clear_parameters();
    err.clear();
    params().depth.value = 3;
    params().solveDepth.value = 7;
    params().solveDepth.set = true;
    params().baseDepth.value = 4;
    params().baseDepth.set = true;
    check_width_depths(params());
    const std::size_t solve = err.find("Solution depth cannot exceed system depth: 7 <= 3\n");
    const std::size_t full = err.find("Full depth cannot exceed system depth: 5 <= 3\n");
    const std::size_t base = err.find("Base depth must be smaller than full depth: 4 <= 3\n");
    ASSERT_NE(base, std::string::npos) << err;
    EXPECT_LT(solve, full);
    EXPECT_LT(full, base);
    EXPECT_EQ(params().solveDepth.value, 3);
    EXPECT_EQ(params().baseDepth.value, 3);
}

TEST_F(PoissonPipelineTest, ModelTransformFile)
{
    const std::string path = temp_file("xform", "2 0 0 0\n0 2 0 0\n0 0 2 0\n1 2 3 1\nignored text");
    const prkit::XForm4f m = read_xform(path);
    const prkit::VertexTransform<float> t(m);
    EXPECT_EQ(t.position({{1.f, -1.f, 0.5f}}), (Point3f{{3.f, 0.f, 4.f}}));
    // Signs and exponents as "%f" reads them: a negative scale and translation turn the point.
    const std::string signed_path = temp_file("signed", "-2 0 0 0\n0 +0.5 0 0\n0 0 -1e1 0\n-1 2 -3 1");
    const prkit::VertexTransform<float> turned(read_xform(signed_path));
    EXPECT_EQ(turned.position({{1.f, 1.f, 1.f}}), (Point3f{{-3.f, 2.5f, -13.f}}));
    std::filesystem::remove(signed_path);

    // Through the stage: the box is measured on the transformed points (1, 2, 3) - (3, 4, 5).
    add_point(0.f, 0.f, 0.f);
    add_point(1.f, 1.f, 1.f);
    params().xForm.value = path;
    params().xForm.set = true;
    set_width(0.25f);
    params().scale.value = 1.f;
    params().scale.set = true;
    run_stage([&](auto& state) {
        EXPECT_EQ(params().depth.value, 3);  // r = 2 / 0.25 = 8
        const prkit::VertexTransform<float> cube(state.cubeFromModel);
        EXPECT_EQ(cube.position({{0.f, 0.f, 0.f}}), (Point3f{{0.f, 0.f, 0.f}}));
        EXPECT_EQ(cube.position({{1.f, 1.f, 1.f}}), (Point3f{{1.f, 1.f, 1.f}}));
        const prkit::XForm4f back = state.modelFromCube * state.cubeFromModel;
        for (unsigned r = 0; r < 4; ++r)
            for (unsigned c = 0; c < 4; ++c)
                EXPECT_NEAR(back(r, c), r == c ? 1.f : 0.f, 1e-6f);
        EXPECT_EQ(state.inputPointCount, 2u);
    });

    err.clear();
    EXPECT_EQ(read_xform(path + ".missing"), prkit::XForm4f::identity());
    EXPECT_NE(err.find("Could not read x-form from: " + path + ".missing\n"), std::string::npos) << err;
    const std::string shortFile = temp_file("short", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 x");
    EXPECT_THROW(read_xform(shortFile), PoissonError);
    EXPECT_NE(err.find("Failed to read xform\n"), std::string::npos) << err;
    const std::string singular = temp_file("singular", "1 0 0 0 0 1 0 0 0 0 0 0 0 0 0 1");
    EXPECT_THROW(read_xform(singular), PoissonError);
    for (const std::string& p : {path, shortFile, singular})
        std::filesystem::remove(p);
}

// --- first stage: intake -----------------------------------------------------------------------------

TEST_F(PoissonPipelineTest, IntakeMergesPerFinestNodeAndCountsRejects)
{
    // No box pass (width 0, scale 0): the points must already lie in the unit cube.
    for (int i = 0; i < 1000; ++i)
        add_point(0.51f + 0.00002f * float(i), 0.52f, 0.53f, 0.f, 0.f, 2.f);  // one depth-4 cell
    params().scale.value = 0.f;
    params().scale.set = true;
    params().depth.value = 4;
    params().depth.set = true;
    run_stage([&](auto& state) {
        EXPECT_EQ(state.inputPointCount, 1000u);
        ASSERT_EQ(state.pointSamples->size(), 1u);
        const auto& merged = (*state.pointSamples)[0];
        EXPECT_EQ(merged.sample.weight, 1000.f);
        EXPECT_EQ(state.tree->depth(*merged.node), 4);
        // The sum of the unit normals.
        EXPECT_EQ((*state.sampleAttributes)[0].template get<0>(), (Point3f{{0.f, 0.f, 1000.f}}));
        EXPECT_EQ(state.cubeFromModel, prkit::XForm4f::identity());
    });
    EXPECT_NE(out.find("Input Points / Samples: 1000 / 1\n"), std::string::npos) << out;
    EXPECT_TRUE(err.empty()) << err;

    positions.clear();
    normals.clear();
    out.clear();
    add_point(0.2f, 0.2f, 0.2f, 0.f, 0.f, 0.f);   // zero normal
    add_point(0.2f, std::nanf(""), 0.2f);          // not a position
    add_point(0.2f, 0.2f, 0.2f, INFINITY, 0.f, 0.f);
    add_point(1.f, 1.f, 0.f);                      // on the faces: in
    add_point(1.0001f, 0.5f, 0.5f);                // out
    add_point(0.5f, -0.0001f, 0.5f);               // out
    run_stage([&](auto& state) { EXPECT_EQ(state.inputPointCount, 1u); });
    EXPECT_NE(out.find("Input Points / Samples: 1 / 1\n"), std::string::npos) << out;
    EXPECT_NE(err.find("Found bad data: 3\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Found out-of-bound points: 2\n"), std::string::npos) << err;
}

TEST_F(PoissonPipelineTest, ConfidenceWeightsByNormalLength)
{
    add_point(0.3f, 0.3f, 0.3f, 0.f, 2.f, 0.f);
    add_point(0.7f, 0.7f, 0.7f, 0.f, 0.f, 0.5f);
    params().scale.value = 0.f;
    params().scale.set = true;
    params().confidence.value = 2.f;
    params().confidence.set = true;
    run_stage([&](auto& state) {
        ASSERT_EQ(state.pointSamples->size(), 2u);
        EXPECT_EQ((*state.pointSamples)[0].sample.weight, 4.f);
        EXPECT_EQ((*state.sampleAttributes)[0].template get<0>(), (Point3f{{0.f, 8.f, 0.f}}));
        EXPECT_EQ((*state.pointSamples)[1].sample.weight, 0.25f);
    });
}

// Real scans: every vertex of the file has a unit normal and lies in the box; the caller's
// width form reads all of them.
TEST_F(PoissonPipelineTest, RealScansThroughSetUpAndIntake)
{
    for (const char* file : {"/ply/o3d_frag_115.ply", "/ply/o3d_livingroom_fragment_000_slac.ply"})
    {
        PointData cloud;
        ASSERT_TRUE(PLYReader::read((std::string(XOL_TESTDATA_DIR) + file).c_str(), &cloud)) << file;
        ASSERT_TRUE(cloud.points() && cloud.normals());
        const std::size_t n = cloud.size();
        positions.assign(reinterpret_cast<const float*>(cloud.points()->data()),
                         reinterpret_cast<const float*>(cloud.points()->data()) + 3 * n);
        normals.assign(reinterpret_cast<const float*>(cloud.normals()->data()),
                       reinterpret_cast<const float*>(cloud.normals()->data()) + 3 * n);
        clear_parameters();
        out.clear();
        err.clear();
        set_width(0.01f);
        params().verbose.set = true;
        run_stage([&](auto& state) {
            EXPECT_EQ(state.inputPointCount, n) << file;
            double weights = 0.0;
            for (const auto& s : *state.pointSamples)
            {
                weights += s.sample.weight;
                EXPECT_EQ(state.tree->depth(*s.node), params().depth.value);
            }
            EXPECT_EQ(weights, double(n)) << file;
            EXPECT_GT(state.pointSamples->size(), n / 20) << file;
        });
        EXPECT_TRUE(err.empty()) << file << "\n" << err;  // nothing out of bounds, no bad data
        EXPECT_GE(params().depth.value, 8) << file;
        EXPECT_NE(out.find("Input Points / Samples: " + std::to_string(n) + " / "), std::string::npos) << out;

        // And the whole entry on the same input.
        out.clear();
        EXPECT_TRUE(PoissonRecon::run());
        // Only the extraction's warning about vertices clamped into their edge may come.
        EXPECT_EQ(std::regex_replace(err, std::regex(R"(\[WARNING\][^\n]*\n +Extract\n +bad average roots: [0-9]+\n)"), ""),
                  "");
    }
}

// --- density, normal field and constraints ---------------------------------------------------
TEST_F(PoissonPipelineTest, SystemStageBuildsConstraintsAndReports)
{
    add_sphere(500, 0.3f, 3);
    set_cube_run(4, 3, 3, 2);
    publish();
    const PRVertex::PlainAuxFactory aux;
    // The bases whose functions all have nodes in the padded tree: free and Neumann degree 1,
    // Neumann degree 2.
    const int instances[3][3] = {{1, 1, 6}, {3, 1, 7}, {3, 2, 7}};  // bType, degree, field signature
    for (const auto& instance : instances)
    {
        PipelineState<PRVertex::PlainAuxFactory> state(aux, instance[0], instance[1]);
        out.clear();
        prkit::Messages::set_echo(true);
        SetUpAndReadInput(state);
        BuildDensityFieldAndConstraints(state);

        EXPECT_EQ(state.normal_field_signature(), instance[2]);
        EXPECT_FALSE(state.densityEstimator);  // "density" not set
        EXPECT_FALSE(state.normalField);
        EXPECT_FALSE(state.sampleAttributes);
        EXPECT_TRUE(state.solutionVector.empty());
        ASSERT_EQ(state.constraintVector.size(), std::size_t(state.tree->node_count()));
        EXPECT_GT(state.measurePerPoint, 0.f);
        // Over the complete depth 3 the FEM constraints sum to the gradient of the constant: zero.
        double sum = 0.0, magnitude = 0.0;
        state.tree->for_each_node([&](const prkit::FEMTreeNode& n) {
            if (state.tree->depth(n) == 3)
            {
                sum += state.constraintVector[std::size_t(n.nodeIndex)];
                magnitude += std::fabs(state.constraintVector[std::size_t(n.nodeIndex)]);
            }
        });
        EXPECT_GT(magnitude, 0.0);
        EXPECT_LT(std::fabs(sum), 1e-5 * magnitude) << instance[0] << " " << instance[1];
        for (const char* line : {"Point weight / Estimated Measure: ", "Leaf Nodes / Active Nodes / Ghost Nodes / Dirichlet Supported Nodes: ",
                                 "Memory Usage: "})
            EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    }
}

TEST_F(PoissonPipelineTest, SystemStagePointConstraintsFollowThePointWeight)
{
    add_sphere(400, 0.3f, 4);
    set_cube_run(4, 3, 3, 2);
    publish();
    const PRVertex::PlainAuxFactory aux;
    const auto depth3Sum = [](const PipelineState<PRVertex::PlainAuxFactory>& state) {
        double sum = 0.0;
        state.tree->for_each_node([&](const prkit::FEMTreeNode& n) {
            if (state.tree->depth(n) == 3)
                sum += state.constraintVector[std::size_t(n.nodeIndex)];
        });
        return sum;
    };
    struct Case
    {
        float pointWeight;
        bool exact;
    };
    for (const Case c : {Case{0.f, false}, Case{-1.f, false}, Case{4.f, false}, Case{4.f, true}})
    {
        set_param(params().pointWeight, c.pointWeight);
        params().exact.set = c.exact;
        out.clear();
        prkit::Messages::set_echo(true);
        PipelineState<PRVertex::PlainAuxFactory> state(aux, 3, 2);  // Neumann, degree 2: every function has a node
        SetUpAndReadInput(state);
        BuildDensityFieldAndConstraints(state);
        const bool points = c.pointWeight > 0.f;
        EXPECT_EQ(bool(state.interpolationInfo), points) << c.pointWeight;
        EXPECT_EQ(out.find("#Initialized point interpolation constraints:") != std::string::npos, points) << out;
        EXPECT_EQ(out.find("#Set point constraints:") != std::string::npos, points) << out;
        EXPECT_NE(out.find("Point weight / Estimated Measure: "), std::string::npos);
        if (!points)
        {
            // FEM constraints alone sum to zero over a complete depth.
            EXPECT_NEAR(depth3Sum(state), 0.0, 1e-3);
            continue;
        }
        EXPECT_EQ(state.interpolationInfo->is_exact(), c.exact);
        EXPECT_EQ(state.screeningWeight, state.measurePerPoint * 4.f);
        // The point constraints add target x screening weight x total sample weight x 2^4 (the
        // screening of depth 3, level 4 of the padded tree).
        EXPECT_NEAR(depth3Sum(state), 16.0 * 0.5 * state.screeningWeight * 400.0, 16e-3 * 0.5 * state.screeningWeight * 400.0);
    }
}

TEST_F(PoissonPipelineTest, SystemStageRefusesABaseDepthAboveTheFullDepth)
{
    add_point(0.5f, 0.5f, 0.5f);
    params().scale.value = 0.f;
    params().scale.set = true;
    params().depth.value = 4;
    params().depth.set = true;
    params().fullDepth.value = 2;
    params().baseDepth.value = 3;
    params().kernelDepth.value = 2;
    publish();
    const PRVertex::PlainAuxFactory aux;
    PipelineState<PRVertex::PlainAuxFactory> state(aux, 3, 1);
    SetUpAndReadInput(state);
    EXPECT_THROW(BuildDensityFieldAndConstraints(state), PoissonError);
    EXPECT_NE(err.find("Base depth cannot exceed full depth: "), std::string::npos) << err;
}

// --- solve, iso-value and outputs -------------------------------------------------------------
namespace {

using PlainState = PipelineState<PRVertex::PlainAuxFactory>;

// The stages up to the iso-value.
void run_to_iso_value(PlainState& state)
{
    SetUpAndReadInput(state);
    BuildDensityFieldAndConstraints(state);
    SolvePipelineSystem(state);
    AverageIsoValue(state);
}

// A sphere of radius 0.3 about the cube's centre, moved into the unit cube (no box pass).
void set_sphere_run(PoissonPipelineTest& test, int depth)
{
    test.set_cube_run(depth, depth - 2, 4, 3);
    set_param(params().solveDepth, depth);
    set_param(params().pointWeight, 4.f);
    set_param(params().samplesPerNode, 1.f);
}

}  // namespace

TEST_F(PoissonPipelineTest, SphereSamplesSolveToAFieldWhoseIsoSurfaceIsTheSphere)
{
    add_sphere(6000, 0.3f, 7);
    set_sphere_run(*this, 6);
    params().verbose.set = true;
    params().showResidual.set = true;
    publish();
    const PRVertex::PlainAuxFactory aux;
    std::vector<float> solutions[2];
    float isoValues[2];
    const unsigned threadCounts[2] = {1, 4};
    for (int run = 0; run < 2; ++run)
    {
        prkit::ThreadPool::init(prkit::ThreadPool::ParallelType::ThreadPool, threadCounts[run]);
        PlainState state(aux, 3, 1);  // the caller's instance: Neumann, degree 1
        out.clear();
        prkit::Messages::set_echo(true);
        SetUpAndReadInput(state);
        BuildDensityFieldAndConstraints(state);
        SolvePipelineSystem(state);
        EXPECT_FALSE(state.interpolationInfo);
        EXPECT_TRUE(state.constraintVector.empty());
        ASSERT_EQ(state.solutionVector.size(), std::size_t(state.tree->node_count()));
        AverageIsoValue(state);
        EXPECT_FALSE(state.pointSamples);  // no vertex data wants them
        EXPECT_NE(out.find("# Linear system solved:"), std::string::npos) << out;
        EXPECT_NE(out.find("Got average:"), std::string::npos) << out;
        // One line per depth from the base depth 3, each followed by its residuals.
        for (int depth = 3; depth <= 6; ++depth)
            EXPECT_TRUE(std::regex_search(out, std::regex("\\nCycle\\[0\\] Depth\\[ " + std::to_string(depth) +
                                                          "/6\\]:[^\\n]*Nodes: [0-9]+\\n\\t\\tResidual: [-+0-9.e]+ -> [-+0-9.e]+\\n")))
                << out;
        isoValues[run] = state.isoValue;
        solutions[run].assign(state.solutionVector.data(), state.solutionVector.data() + state.solutionVector.size());

        // Along rays from the centre the field crosses the iso-value once, at the sphere.
        prkit::MultiThreadedEvaluator field(*state.tree, state.solutionVector, state.signature, 1);
        const auto at = [&](const double d[3], double r) {
            Point3f p;
            for (int k = 0; k < 3; ++k)
                p[k] = float(0.5 + r * d[k]);
            return field.value(p, 0) - double(state.isoValue);
        };
        std::mt19937 rng(3);
        std::normal_distribution<double> g;
        double worst = 0.0;
        for (int ray = 0; ray < 100; ++ray)
        {
            double d[3] = {g(rng), g(rng), g(rng)};
            const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (double& c : d)
                c /= l;
            double lo = 0.15, hi = 0.45;
            ASSERT_LT(at(d, lo) * at(d, hi), 0.0) << "ray " << ray;
            for (int i = 0; i < 40; ++i)
            {
                const double mid = 0.5 * (lo + hi);
                (at(d, lo) * at(d, mid) <= 0.0 ? hi : lo) = mid;
            }
            worst = std::max(worst, std::fabs(0.5 * (lo + hi) - 0.3));
        }
        // Within a third of a finest cell (1/64).
        EXPECT_LT(worst, 0.33 / 64.0) << "threads " << threadCounts[run];
        prkit::ThreadPool::terminate();
    }
    // The same field whatever the thread count.
    ASSERT_EQ(solutions[0].size(), solutions[1].size());
    float magnitude = 0.f;
    for (float v : solutions[0])
        magnitude = std::max(magnitude, std::fabs(v));
    for (std::size_t i = 0; i < solutions[0].size(); ++i)
        ASSERT_LE(std::fabs(solutions[0][i] - solutions[1][i]), 1e-6f * magnitude) << i;
    EXPECT_NEAR(isoValues[0], isoValues[1], 1e-6f * std::fabs(isoValues[0]));
}

TEST_F(PoissonPipelineTest, IsoValueIsTheWeightedMeanOverPositiveWeights)
{
    // Degree 2 Neumann on the root alone: its one function is the constant 1, so the solution
    // is 0.25 everywhere.
    const PRVertex::PlainAuxFactory aux;
    PlainState state(aux, 3, 2);
    state.tree = std::make_unique<prkit::FEMTree>();
    state.tree->reset_indices();
    state.solutionVector.resize(1);
    state.solutionVector[0] = 0.25f;
    state.pointSamples = std::make_unique<std::vector<PlainState::PointSample>>();
    for (float w : {2.f, 0.f, -1.f, std::nanf("")})
    {
        PlainState::PointSample s;
        s.node = &state.tree->spaceRoot();
        s.sample.data = Point3f{{0.3f, 0.6f, 0.5f}} * w;
        s.sample.weight = w;
        state.pointSamples->push_back(s);
    }
    prkit::Messages::set_echo(true);
    AverageIsoValue(state);
    EXPECT_EQ(state.isoValue, 0.25f);
    EXPECT_NE(out.find("\nIso-Value: 2.500000e-01 = 0.5 / 2\n"), std::string::npos) << out;
}

TEST_F(PoissonPipelineTest, ExtractionChoiceFollowsNormalsThenDensity)
{
    struct Case
    {
        int normals;
        bool density;
        ExtractionVariant expected;
    };
    const Case cases[] = {
        {0, false, ExtractionVariant::Positions},
        {0, true, ExtractionVariant::PositionsAndDensity},
        {1, false, ExtractionVariant::SampleNormals},
        {1, true, ExtractionVariant::SampleNormalsAndDensity},
        {2, false, ExtractionVariant::GradientNormals},
        {2, true, ExtractionVariant::GradientNormalsAndDensity},
        {3, false, ExtractionVariant::None},
        {-1, true, ExtractionVariant::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extraction_variant(c.normals, c.density), c.expected) << c.normals << " " << c.density;
}

TEST_F(PoissonPipelineTest, TreeFileHoldsHeaderNodesAndSolution)
{
    add_sphere(800, 0.3f, 9);
    set_sphere_run(*this, 5);
    const std::string path = temp_file(".tree", "");
    set_param(params().tree, path);
    publish();
    const PRVertex::PlainAuxFactory aux;
    PlainState state(aux, 3, 1);
    prkit::Messages::set_echo(true);
    run_to_iso_value(state);
    const std::size_t nodes = std::size_t(state.tree->node_count());
    const std::vector<float> solution(state.solutionVector.data(), state.solutionVector.data() + nodes);
    FinishPipeline(state);
    EXPECT_EQ(state.extraction, ExtractionVariant::Positions);
    EXPECT_FALSE(state.tree);
    EXPECT_TRUE(state.solutionVector.empty());
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(\n#          Total Solve: +[0-9.]+ \(s\), +[0-9.]+ \(MB\)\n$)"))) << out;

    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 92 + nodes + 8 + 4 * nodes);
    std::int32_t head[6];
    std::memcpy(head, bytes.data(), sizeof(head));
    EXPECT_EQ(std::vector<std::int32_t>(head, head + 6), (std::vector<std::int32_t>{0, 3, 3, 5, 5, 5}));
    float xform[16];
    std::memcpy(xform, bytes.data() + 24, sizeof(xform));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(xform[i], state.cubeFromModel.m[i]) << i;
    std::int32_t depthOffset = -1;
    std::memcpy(&depthOffset, bytes.data() + 88, 4);
    EXPECT_EQ(depthOffset, 1);  // the padded tree
    EXPECT_EQ(std::uint8_t(bytes[92]) & 1, 1);  // the root has children
    std::uint64_t count = 0;
    std::memcpy(&count, bytes.data() + 92 + nodes, 8);
    EXPECT_EQ(count, nodes);
    std::vector<float> stored(nodes);
    std::memcpy(stored.data(), bytes.data() + 92 + nodes + 8, 4 * nodes);
    EXPECT_EQ(stored, solution);
    std::filesystem::remove(path);
}

TEST_F(PoissonPipelineTest, TreeFileFailuresReportAndLeaveNoFile)
{
    add_sphere(300, 0.3f, 2);
    set_sphere_run(*this, 4);
    publish();
    const PRVertex::PlainAuxFactory aux;
    struct Case
    {
        std::string path;
        std::string report;
        bool fromExecute;  // the report names the pipeline (a failed write may surface in the kit)
    };
    const std::string missing = (std::filesystem::temp_directory_path() / "prlib-no-such-dir" / "x.tree").string();
    std::vector<Case> cases = {{missing, "Failed to open file for writing: " + missing, true}};
    if (std::filesystem::exists("/dev/full"))  // opens, then every write fails
        cases.push_back({"/dev/full", "Failed to write", false});
    for (const Case& c : cases)
    {
        err.clear();
        set_param(params().tree, c.path);
        PlainState state(aux, 3, 1);
        run_to_iso_value(state);
        EXPECT_THROW(FinishPipeline(state), PoissonError);
        EXPECT_NE(err.find(c.report), std::string::npos) << err;
        if (c.fromExecute)
            EXPECT_NE(err.find("Execute"), std::string::npos) << err;
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    if (cases.size() > 1)
        EXPECT_TRUE(std::filesystem::exists("/dev/full"));  // a device is never removed
}
