// Whole reconstructions through PoissonRecon::run: the shape table over every pipeline instance
// (three boundary types, degrees 1 and 2, with and without colours), progress over the four
// stages, cancellation in each stage, a closed sphere through its samples, and a 200 k-point run
// of a real scan fragment at depth 9 (where a step of the implicit function far below its point
// target once left closed pockets beside the open scan).
#include "PRLib/PRInterface.h"
#include "PRLib/tests/MeshFidelity.h"
#include "PRLib/tests/PRTestParameters.h"
#include "PRLib/tests/PRTestRun.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/tests/MeshTopology.h"

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <time.h>
#include <unistd.h>

using namespace Xol;
namespace fs = std::filesystem;

namespace {

using E2eVec = prtest::MeshVec;
using E2eMesh = prtest::OutputMesh;

// An input cloud: positions, normals, colours, use mask.
struct E2eCloud
{
    std::vector<float> positions, normals;
    std::vector<std::uint8_t> colors, mask;

    void add(const E2eVec& p, const E2eVec& n, std::uint8_t use = 1)
    {
        positions.insert(positions.end(), {float(p.x), float(p.y), float(p.z)});
        normals.insert(normals.end(), {float(n.x), float(n.y), float(n.z)});
        // A colour that follows the position, so colour runs have something to interpolate.
        colors.insert(colors.end(), {std::uint8_t(128 + 100 * std::tanh(p.x)), std::uint8_t(128 + 100 * std::tanh(p.y)),
                                     std::uint8_t(128 + 100 * std::tanh(p.z))});
        mask.push_back(use);
    }
    void add_sphere(int n, const E2eVec& centre, double radius, double normalSign = 1.0,
                    const std::function<bool(const E2eVec&)>& keep = nullptr, std::uint8_t use = 1, unsigned seed = 1)
    {
        std::mt19937 rng(seed);
        std::normal_distribution<double> g;
        for (int i = 0; i < n; ++i)
        {
            E2eVec d{g(rng), g(rng), g(rng)};
            d = d * (1.0 / d.norm());
            if (keep && !keep(d))
                continue;
            add(centre + d * radius, d * normalSign, use);
        }
    }
    // n points spread uniformly over the faces of the box [lo, hi], normals outwards.
    void add_box(int n, const E2eVec& lo, const E2eVec& hi, unsigned seed = 1)
    {
        const double e[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
        const double faces[3] = {e[1] * e[2], e[0] * e[2], e[0] * e[1]};  // across x, y, z
        const double area = 2.0 * (faces[0] + faces[1] + faces[2]);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        for (int i = 0; i < n; ++i)
        {
            double pick = u(rng) * area;
            int axis = 0;
            while (axis < 2 && pick >= 2.0 * faces[axis])
                pick -= 2.0 * faces[axis++];
            const bool upper = pick >= faces[axis];
            double p[3] = {lo.x + u(rng) * e[0], lo.y + u(rng) * e[1], lo.z + u(rng) * e[2]};
            double nv[3] = {0.0, 0.0, 0.0};
            p[axis] = upper ? (axis == 0 ? hi.x : axis == 1 ? hi.y : hi.z) : (axis == 0 ? lo.x : axis == 1 ? lo.y : lo.z);
            nv[axis] = upper ? 1.0 : -1.0;
            add({p[0], p[1], p[2]}, {nv[0], nv[1], nv[2]});
        }
    }
    void publish(bool withColors) const
    {
        PoissonInput& input = PoissonInput::instance();
        input.numPoints = positions.size() / 3;
        input.positions = positions.data();
        input.normals = normals.data();
        input.colors = withColors ? colors.data() : nullptr;
        const bool anyMasked = std::find(mask.begin(), mask.end(), 0) != mask.end();
        input.useMask = anyMasked ? mask.data() : nullptr;
    }
};

// What a shape must give.
struct E2eShape
{
    const char* name;
    std::function<void(E2eCloud&)> make;
    int euler;                                        // of the closed output
    int components;                                   // of the output
    std::function<E2eVec(const E2eVec&)> outward;     // the direction a polygon must face
    double volume;                                    // expected signed volume (0: not checked)
    bool flipped = false;                             // normals point inwards
    std::function<bool(const E2eVec&)> sampled;       // polygon centres on the sampled surface
    // For an open scan: the surface either closes across the rim (euler 2) or runs on from the
    // rim to the faces of the reconstruction's cube and ends there (euler then counts that
    // surface), which of the two depends on the instance.
    bool mayReachCube = false;
};

// Within 0.15 of the unit sphere about c.
std::function<bool(const E2eVec&)> e2e_on_sphere(const E2eVec& c)
{
    return [c](const E2eVec& p) { return std::fabs((p - c).norm() - 1.0) < 0.15; };
}

std::vector<E2eShape> e2e_shapes()
{
    const auto fromCentre = [](const E2eVec& c) { return c; };
    std::vector<E2eShape> shapes;
    const auto anywhere = [](const E2eVec&) { return true; };
    shapes.push_back({"sphere", [](E2eCloud& c) { c.add_sphere(2500, {0, 0, 0}, 1.0); }, 2, 1, fromCentre,
                      4.0 / 3.0 * M_PI, false, anywhere});
    shapes.push_back({"cube",
                      [](E2eCloud& c) {
                          std::mt19937 rng(5);
                          std::uniform_real_distribution<double> u(-0.5, 0.5);
                          for (int face = 0; face < 6; ++face)
                              for (int i = 0; i < 500; ++i)
                              {
                                  double p[3] = {u(rng), u(rng), u(rng)}, n[3] = {0, 0, 0};
                                  p[face / 2] = face % 2 ? 0.5 : -0.5;
                                  n[face / 2] = face % 2 ? 1.0 : -1.0;
                                  c.add({p[0], p[1], p[2]}, {n[0], n[1], n[2]});
                              }
                      },
                      2, 1, fromCentre, 1.0, false, anywhere});
    shapes.push_back({"torus",
                      [](E2eCloud& c) {
                          std::mt19937 rng(9);
                          std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
                          const double R = 0.6, r = 0.25;
                          for (int i = 0; i < 6000; ++i)
                          {
                              const double a = angle(rng), b = angle(rng);
                              const E2eVec n{std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)};
                              c.add({std::cos(a) * (R + r * std::cos(b)), std::sin(a) * (R + r * std::cos(b)),
                                     r * std::sin(b)},
                                    n);
                          }
                      },
                      0, 1,
                      [](const E2eVec& p) {
                          const double l = std::hypot(p.x, p.y);
                          return p - E2eVec{0.6 * p.x / l, 0.6 * p.y / l, 0.0};
                      },
                      2.0 * M_PI * M_PI * 0.6 * 0.25 * 0.25, false, anywhere});
    shapes.push_back({"flipped sphere", [](E2eCloud& c) { c.add_sphere(2500, {0, 0, 0}, 1.0, -1.0); }, 2, 1,
                      [](const E2eVec& p) { return p * -1.0; }, -4.0 / 3.0 * M_PI, true, e2e_on_sphere({0, 0, 0})});
    shapes.push_back({"masked sphere",
                      [](E2eCloud& c) {
                          c.add_sphere(2500, {-1.2, 0, 0}, 1.0);
                          c.add_sphere(2500, {1.2, 0, 0}, 1.0, 1.0, nullptr, 0, 2);
                      },
                      2, 1, [](const E2eVec& p) { return p - E2eVec{-1.2, 0, 0}; }, 4.0 / 3.0 * M_PI, false,
                      anywhere});
    shapes.push_back({"open hemisphere",
                      [](E2eCloud& c) { c.add_sphere(3000, {0, 0, 0}, 1.0, 1.0, [](const E2eVec& d) { return d.z > 0.0; }); },
                      // Closed across the rim, or a disk that leaves the rim for the cube's faces.
                      1, 1, [](const E2eVec& p) { return p; }, 0.0, false,
                      [](const E2eVec& p) { return p.z > 0.2 && std::fabs(p.norm() - 1.0) < 0.15; }, true});
    shapes.push_back({"adaptive sphere",
                      [](E2eCloud& c) {
                          // Dense on one side, sparse on the other: the tree is deeper there.
                          c.add_sphere(6000, {0, 0, 0}, 1.0, 1.0, [](const E2eVec& d) { return d.x > 0.0; }, 1, 3);
                          c.add_sphere(800, {0, 0, 0}, 1.0, 1.0, [](const E2eVec& d) { return d.x <= 0.0; }, 1, 4);
                      },
                      // The sparse side is smoothed inwards: closure, genus and orientation only.
                      2, 1, fromCentre, 0.0, false, anywhere});
    return shapes;
}

class PoissonEndToEndTest : public prtest::RunFixture
{
};

// A fresh folder for temporary files.
struct E2eFolder
{
    fs::path path;
    explicit E2eFolder(const std::string& name)
        : path(fs::temp_directory_path() / ("pre2e_" + std::to_string(::getpid()) + "_" + name))
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~E2eFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    bool empty() const { return fs::is_empty(path); }
};

}  // namespace

// --- the shape table ------------------------------------------------------------------------------

TEST_F(PoissonEndToEndTest, ShapeTableHoldsForEveryInstance)
{
    const float w = 0.1f;
    for (const E2eShape& shape : e2e_shapes())
    {
        E2eCloud cloud;
        shape.make(cloud);
        for (const int degree : {1, 2})
            for (const int bType : {1, 2, 3})
            {
                SCOPED_TRACE(std::string(shape.name) + " degree " + std::to_string(degree) + " bType " +
                             std::to_string(bType));
                std::vector<float> plainVertices;
                std::vector<std::vector<std::uint32_t>> plainPolygons;
                for (const bool colours : {false, true})
                {
                    prtest::clear_parameters();
                    prtest::set_param(prtest::params().width, w);
                    prtest::set_param(prtest::params().degree, degree);
                    prtest::set_param(prtest::params().bType, bType);
                    // One thread: runs on several threads may differ in the last bits of a few
                    // vertices, and the colour run must give the plain run's surface exactly.
                    prtest::set_param(prtest::params().threads, 1);
                    // A shallow complete grid keeps the base solve small.
                    prtest::set_param(prtest::params().fullDepth, 3);
                    prtest::params().inCore.set = true;
                    cloud.publish(colours);
                    PoissonOutput::instance().reset();
                    ASSERT_TRUE(PoissonRecon::run());
                    if (colours)
                    {
                        // The colour instance: the plain instance's surface, every vertex coloured.
                        auto polygons = PoissonOutput::instance().polygons;
                        std::sort(polygons.begin(), polygons.end());
                        EXPECT_EQ(PoissonOutput::instance().vertices, plainVertices);
                        EXPECT_EQ(polygons, plainPolygons);
                        EXPECT_EQ(PoissonOutput::instance().colors.size(), plainVertices.size());
                        continue;
                    }
                    plainVertices = PoissonOutput::instance().vertices;
                    plainPolygons = PoissonOutput::instance().polygons;
                    std::sort(plainPolygons.begin(), plainPolygons.end());

                    const E2eMesh mesh = E2eMesh::from_output();
                    const auto& t = mesh.topology;
                    // Inward normals make the outside the solid. The Dirichlet boundary (0 on the
                    // box) and the free degree-2 functions (0 far away; the function below the
                    // cube's low faces has no node) then leave the function on the solid's side
                    // of the iso-value at the box, so the surface also runs along the box and may
                    // end there: these instances promise only a surface through the samples, facing
                    // inwards for the free basis (the Dirichlet one gives a thin shell, both ways).
                    if (shape.flipped && (bType == 2 || (bType == 1 && degree == 2)))
                    {
                        const std::size_t onSphere = std::size_t(std::count_if(
                            mesh.vertices.begin(), mesh.vertices.end(), [](const E2eVec& v) { return std::fabs(v.norm() - 1.0) < 0.15; }));
                        EXPECT_GT(onSphere, mesh.vertices.size() / 3);
                        if (bType == 1)
                            EXPECT_GT(mesh.outward_share(shape.outward, shape.sampled), 0.75);
                        continue;
                    }
                    const bool reachesCube = shape.mayReachCube && t.boundaryEdges > 0;
                    if (reachesCube)
                    {
                        // Open only where it meets the cube (side w·2^depth about the input's box).
                        E2eVec lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
                        for (std::size_t i = 0; i + 2 < cloud.positions.size(); i += 3)
                        {
                            lo = {std::min(lo.x, double(cloud.positions[i])), std::min(lo.y, double(cloud.positions[i + 1])),
                                  std::min(lo.z, double(cloud.positions[i + 2]))};
                            hi = {std::max(hi.x, double(cloud.positions[i])), std::max(hi.y, double(cloud.positions[i + 1])),
                                  std::max(hi.z, double(cloud.positions[i + 2]))};
                        }
                        const double extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
                        const double side = double(w) * std::exp2(std::ceil(std::log2(1.1 * extent / double(w))));
                        EXPECT_EQ(t.nonManifoldEdges + t.misorientedEdges + t.degenerateFaces, 0u);
                        EXPECT_EQ(prtest::boundary_edges_off_cube(mesh.vertices, mesh.polygons, lo, hi, side / extent), 0u);
                    }
                    else
                        EXPECT_TRUE(t.closed_oriented_manifold())
                            << t.boundaryEdges << " " << t.nonManifoldEdges << " " << t.misorientedEdges;
                    // Every polygon on the sampled surface faces the way its normals say.
                    EXPECT_GT(mesh.outward_share(shape.outward, shape.sampled), 0.97);
                    EXPECT_EQ(t.euler(), shape.mayReachCube && !reachesCube ? 2 : shape.euler);
                    EXPECT_EQ(t.components, shape.components);
                    if (shape.volume != 0.0)
                        EXPECT_NEAR(mesh.volume(), shape.volume, 0.15 * std::fabs(shape.volume));
                }
            }
    }
}

// --- progress and cancellation ----------------------------------------------------------------------

TEST_F(PoissonEndToEndTest, ProgressPassesTheFourStagesInOrderEachEndingAtOne)
{
    E2eCloud cloud;
    cloud.add_sphere(3000, {0, 0, 0}, 1.0);
    cloud.publish(false);
    prtest::set_param(prtest::params().width, 0.05f);
    std::vector<std::pair<PoissonStage, double>> reports;
    PoissonRecon::set_progress_callback([&](PoissonStage stage, double f) { reports.emplace_back(stage, f); });
    ASSERT_TRUE(PoissonRecon::run());
    ASSERT_FALSE(reports.empty());
    int stage = 0;
    double last = -1.0;
    std::array<double, 4> ends{-1, -1, -1, -1};
    std::array<int, 4> counts{0, 0, 0, 0};
    for (const auto& [s, f] : reports)
    {
        ASSERT_GE(int(s), stage);
        if (int(s) > stage)
        {
            EXPECT_EQ(ends[std::size_t(stage)], 1.0) << "stage " << stage << " left before 1";
            stage = int(s);
            last = -1.0;
        }
        EXPECT_GE(f, last);
        EXPECT_GE(f, 0.0);
        EXPECT_LE(f, 1.0);
        last = f;
        ends[std::size_t(stage)] = f;
        ++counts[std::size_t(stage)];
    }
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_GE(counts[std::size_t(s)], 2) << s;
        EXPECT_EQ(ends[std::size_t(s)], 1.0) << s;
    }
}

// Work between reports, measured two ways. On a clock that moves a quarter second at every
// reading (the run reads it when its thread polls for a cancel between the chunks of a loop, and
// at every report), no stretch of more than 2 s passes without a report, in any stage (a step
// without the end it reports towards sends none while it works). That clock cannot see a step that
// never polls, however long it runs: the processor time of the run's thread between two reports
// does, and no such stretch takes more than a small share of the whole run's.
TEST_F(PoissonEndToEndTest, ProgressReportsAtLeastEveryTwoSecondsOfWork)
{
    E2eCloud cloud;
    cloud.add_sphere(20000, {0, 0, 0}, 1.0, 1.0, nullptr, 1, 9);
    cloud.publish(false);
    prtest::set_param(prtest::params().depth, 8);
    prtest::set_param(prtest::params().threads, 3);
    prtest::params().inCore.set = true;
    clockid_t runThread;
    ASSERT_EQ(pthread_getcpuclockid(pthread_self(), &runThread), 0);
    const auto cpu_seconds = [runThread] {
        timespec t{};
        clock_gettime(runThread, &t);
        return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
    };
    double now = 0.0;
    prkit::RunControl::set_clock([&now] { return now += 0.25; });
    struct Report
    {
        double ticks, cpu;
        int stage;
        double fraction;
    };
    std::vector<Report> reports{{0.0, cpu_seconds(), -1, 0.0}};
    PoissonRecon::set_progress_callback(
        [&](PoissonStage s, double f) { reports.push_back({now, cpu_seconds(), int(s), f}); });
    ASSERT_TRUE(PoissonRecon::run());
    reports.push_back({now, cpu_seconds(), 4, 1.0});  // the run's end
    PoissonRecon::set_progress_callback(nullptr);
    prkit::RunControl::set_clock(nullptr);
    const double total = reports.back().cpu - reports.front().cpu;
    double longest = 0.0, longestCpu = 0.0;
    std::size_t atLongest = 0, atLongestCpu = 0;
    for (std::size_t i = 1; i < reports.size(); ++i)
    {
        if (reports[i].ticks - reports[i - 1].ticks > longest)
        {
            longest = reports[i].ticks - reports[i - 1].ticks;
            atLongest = i;
        }
        if (reports[i].cpu - reports[i - 1].cpu > longestCpu)
        {
            longestCpu = reports[i].cpu - reports[i - 1].cpu;
            atLongestCpu = i;
        }
    }
    const auto where = [&](std::size_t i) {
        return testing::Message() << "after stage " << reports[i - 1].stage << " at " << reports[i - 1].fraction
                                  << ", before stage " << reports[i].stage << " at " << reports[i].fraction;
    };
    std::printf("%zu reports over %.1f s on the clock, the longest gap %.2f s; %.3f s of the run thread's time, "
                "the longest gap %.4f s (%.1f %%)\n",
                reports.size() - 2, now, longest, total, longestCpu, 100.0 * longestCpu / total);
    EXPECT_LE(longest, 2.0) << where(atLongest);
    EXPECT_LE(longestCpu, 0.05 * total) << where(atLongestCpu);
    EXPECT_GT(reports.size(), 40u);
}

TEST_F(PoissonEndToEndTest, CancelInEachStageLeavesNothingAndTheNextRunIsUndisturbed)
{
    E2eCloud cloud;
    cloud.add_sphere(4000, {0, 0, 0}, 1.0);
    E2eFolder folder("cancel");
    // Cancelled runs use three pool threads; the undisturbed runs compared bit for bit use one.
    const auto setUp = [&](int threads) {
        prtest::clear_parameters();
        prtest::set_param(prtest::params().width, 0.05f);
        prtest::set_param(prtest::params().threads, threads);
        prtest::set_param(prtest::params().tempDir, folder.path.string());
        cloud.publish(true);
        PoissonOutput::instance().reset();
    };
    setUp(1);
    ASSERT_TRUE(PoissonRecon::run());
    const std::vector<float> referenceVertices = PoissonOutput::instance().vertices;
    const std::vector<std::uint8_t> referenceColors = PoissonOutput::instance().colors;
    auto referencePolygons = PoissonOutput::instance().polygons;
    std::sort(referencePolygons.begin(), referencePolygons.end());
    ASSERT_FALSE(referenceVertices.empty());
    const auto sameAsReference = [&] {
        auto polygons = PoissonOutput::instance().polygons;
        std::sort(polygons.begin(), polygons.end());
        return PoissonOutput::instance().vertices == referenceVertices &&
               PoissonOutput::instance().colors == referenceColors && polygons == referencePolygons;
    };

    for (const PoissonStage stage : {PoissonStage::Intake, PoissonStage::System, PoissonStage::Solve,
                                     PoissonStage::Extraction})
        for (const double at : {0.0, 0.5})
        {
            SCOPED_TRACE(int(stage) * 10 + int(at * 10));
            setUp(3);
            // The request comes from another thread, the first time the stage reaches `at`.
            std::atomic<bool> asked{false};
            std::thread canceller;
            PoissonRecon::set_progress_callback([&](PoissonStage s, double f) {
                if (s == stage && f >= at && !asked.exchange(true))
                {
                    canceller = std::thread([] { PoissonRecon::request_cancel(); });
                    canceller.join();
                }
            });
            PoissonOutput::instance().vertices = {1.f, 2.f, 3.f};
            EXPECT_THROW(PoissonRecon::run(), PoissonCancelled);
            EXPECT_TRUE(asked.load());
            EXPECT_TRUE(PoissonOutput::instance().vertices.empty());
            EXPECT_TRUE(PoissonOutput::instance().polygons.empty());
            EXPECT_TRUE(PoissonOutput::instance().colors.empty());
            EXPECT_TRUE(folder.empty());
            EXPECT_EQ(prkit::ThreadPool::worker_count(), 0u);
            PoissonRecon::set_progress_callback(nullptr);

            // The next run clears the request and gives the undisturbed result.
            setUp(1);
            ASSERT_TRUE(PoissonRecon::run());
            EXPECT_TRUE(sameAsReference());
        }

    // Requests before a run, twice, and after a run have no effect on later runs.
    PoissonRecon::request_cancel();
    PoissonRecon::request_cancel();
    setUp(1);
    ASSERT_TRUE(PoissonRecon::run());
    EXPECT_TRUE(sameAsReference());
    PoissonRecon::request_cancel();
    setUp(1);
    ASSERT_TRUE(PoissonRecon::run());
    EXPECT_TRUE(sameAsReference());
    EXPECT_TRUE(folder.empty());
}

// --- a real scan ---------------------------------------------------------------------------------

TEST_F(PoissonEndToEndTest, RealFragmentAt200kPointsAndDepth9)
{
    // 200,000 points sampled area-weighted from the fragment's triangles with face normals.
    OpenMesh::TriMesh_ArrayKernelT<> mesh;
    ASSERT_TRUE(OpenMesh::IO::read_mesh(mesh, XOL_TESTDATA_DIR "/ply/o3d_frag_115.ply"));
    std::vector<double> cumulative;
    std::vector<std::array<OpenMesh::Vec3f, 3>> triangles;
    double area = 0.0;
    for (const auto f : mesh.faces())
    {
        std::array<OpenMesh::Vec3f, 3> t;
        int k = 0;
        for (const auto v : mesh.fv_range(f))
            if (k < 3)
                t[std::size_t(k++)] = mesh.point(v);
        area += 0.5 * double(((t[1] - t[0]) % (t[2] - t[0])).norm());
        cumulative.push_back(area);
        triangles.push_back(t);
    }
    ASSERT_EQ(triangles.size(), 127229u);
    E2eCloud cloud;
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 200000; ++i)
    {
        const std::size_t t = std::min(
            std::size_t(std::lower_bound(cumulative.begin(), cumulative.end(), u(rng) * area) - cumulative.begin()),
            triangles.size() - 1);
        double r1 = u(rng), r2 = u(rng);
        if (r1 + r2 > 1.0)
        {
            r1 = 1.0 - r1;
            r2 = 1.0 - r2;
        }
        const auto& tri = triangles[t];
        const OpenMesh::Vec3f p = tri[0] * float(1.0 - r1 - r2) + tri[1] * float(r1) + tri[2] * float(r2);
        OpenMesh::Vec3f n = (tri[1] - tri[0]) % (tri[2] - tri[0]);
        n.normalize();
        cloud.add({p[0], p[1], p[2]}, {n[0], n[1], n[2]});
    }
    cloud.publish(false);
    prtest::set_param(prtest::params().depth, 9);
    prtest::set_param(prtest::params().pointWeight, 2.f);
    prtest::set_param(prtest::params().threads, 2);
    prtest::params().inCore.set = true;
    ASSERT_TRUE(PoissonRecon::run());
    const E2eMesh result = E2eMesh::from_output();
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
    for (std::size_t i = 0; i < cloud.positions.size(); ++i)
    {
        lo[i % 3] = std::min(lo[i % 3], double(cloud.positions[i]));
        hi[i % 3] = std::max(hi[i % 3], double(cloud.positions[i]));
    }
    // Closed and oriented, except where the surface closing the open scan reaches the faces of
    // the reconstruction's cube and ends there.
    const auto& t = result.topology;
    EXPECT_EQ(t.nonManifoldEdges + t.misorientedEdges + t.degenerateFaces, 0u);
    EXPECT_EQ(prtest::boundary_edges_off_cube(result.vertices, result.polygons, {lo[0], lo[1], lo[2]},
                                              {hi[0], hi[1], hi[2]}),
              0u);
    // The method's own tool gives about 250,000 vertices on this input.
    EXPECT_GT(result.vertices.size(), 250000u * 5 / 6);
    EXPECT_LT(result.vertices.size(), 250000u * 6 / 5);

    // The part of the surface near the input lies on it: most vertices within a finest cell of
    // some input point (the rest closes the open scan).
    const double cell = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) * 1.1 / 512.0;
    std::vector<std::int64_t> occupied;
    const auto key = [&](double x, double y, double z) {
        return (std::int64_t(std::floor((x - lo[0]) / cell)) + 4) * 1000000 +
               (std::int64_t(std::floor((y - lo[1]) / cell)) + 4) * 1000 + (std::int64_t(std::floor((z - lo[2]) / cell)) + 4);
    };
    for (std::size_t i = 0; i + 2 < cloud.positions.size(); i += 3)
        occupied.push_back(key(cloud.positions[i], cloud.positions[i + 1], cloud.positions[i + 2]));
    std::sort(occupied.begin(), occupied.end());
    occupied.erase(std::unique(occupied.begin(), occupied.end()), occupied.end());
    std::size_t near = 0;
    for (const E2eVec& v : result.vertices)
    {
        bool found = false;
        for (int i = -1; i <= 1 && !found; ++i)
            for (int j = -1; j <= 1 && !found; ++j)
                for (int k = -1; k <= 1 && !found; ++k)
                    found = std::binary_search(occupied.begin(), occupied.end(),
                                               key(v.x + i * cell, v.y + j * cell, v.z + k * cell));
        near += found;
    }
    EXPECT_GT(double(near), 0.5 * double(result.vertices.size()));

    // One open sheet through the samples: no closed pocket beside or behind it, and every input
    // point close to the surface (input to mesh, which a surface that bulges away from the scan
    // or wraps it fails, while mesh to input does not see it).
    EXPECT_EQ(t.components, 1);
    EXPECT_EQ(t.closedComponents, 0);
    // Within 1.2 times the tool's 99th percentile, 0.255 mm, and on neither side of the points
    // (the signed mean within a thousandth of a cell).
    const prtest::DistanceFigures d = prtest::input_to_mesh_figures(
        cloud.positions, PoissonOutput::instance().vertices, PoissonOutput::instance().polygons, &cloud.normals);
    std::printf("input to mesh: mean %.3f p95 %.3f p99 %.3f max %.3f mm, signed mean %.5f cells (finest cell %.3f mm), "
                "%zu vertices\n",
                1e3 * d.mean, 1e3 * d.p95, 1e3 * d.p99, 1e3 * d.max, d.signedMean / cell, 1e3 * cell,
                result.vertices.size());
    EXPECT_LT(d.p99, 1.2 * 0.255e-3);
    EXPECT_LT(std::fabs(d.signedMean), 1e-3 * cell);
    EXPECT_LT(d.max, 1.5 * cell);
}

TEST_F(PoissonEndToEndTest, ClosedSphereGivesOneClosedSurfaceThroughEverySample)
{
    // 4,000 oriented points on the unit sphere at depth 7 (finest cell 2.2 / 128).
    E2eCloud cloud;
    cloud.add_sphere(4000, {0, 0, 0}, 1.0, 1.0, nullptr, 1, 21);
    cloud.publish(false);
    prtest::set_param(prtest::params().depth, 7);
    prtest::set_param(prtest::params().threads, 2);
    prtest::params().inCore.set = true;
    ASSERT_TRUE(PoissonRecon::run());
    const E2eMesh result = E2eMesh::from_output();
    EXPECT_TRUE(result.topology.closed_oriented_manifold());
    EXPECT_EQ(result.topology.components, 1);
    EXPECT_EQ(result.topology.closedComponents, 1);
    const double cell = 2.2 / 128.0;
    const prtest::DistanceFigures d = prtest::input_to_mesh_figures(
        cloud.positions, PoissonOutput::instance().vertices, PoissonOutput::instance().polygons);
    std::printf("input to mesh: mean %.3f p99 %.3f max %.3f cells\n", d.mean / cell, d.p99 / cell, d.max / cell);
    EXPECT_LT(d.max, 0.35 * cell);
    // And the surface lies on the sphere (its chords a little inside).
    for (const E2eVec& v : result.vertices)
        ASSERT_LT(std::fabs(v.norm() - 1.0), 0.4 * cell);
}

// Shapes whose surface is known, sampled evenly: the surface must pass through the samples, on
// neither side of them (signed distance + where the surface lies on the normals' side), in one
// piece of the expected form (a closed surface; a plane an open sheet that ends only on the cube's
// faces) with about the vertex count it has, and as close as the reconstruction brings it (its
// figures below times about 1.4: a doubled error fails). For reference, the method's own tool on
// the sphere of radius 1 and the 2 x 1.5 x 1 box at depth 8 from 20,000 points: input to mesh
// mean 0.116 and 0.608 mm, p99 0.64 and 3.9 mm, the box's area 12.87 m^2 of 13 (held here to
// within 1.5 %). The plane crosses the unit cube (no box pass) between two grid planes of the
// finest depth, at a quarter, at the middle, and on one. The degree-2 sphere is the library's
// other degree, whose edge roots come from the cubic through their ends' derivatives.
TEST_F(PoissonEndToEndTest, KnownSurfacesPassThroughTheirSamplesWithoutBias)
{
    struct Case
    {
        const char* name;
        int depth, degree;
        std::function<void(E2eCloud&)> make;
        bool unitCube;      // a plane through the unit cube; otherwise a closed surface
        double cell;        // the finest cell, in the points' units
        double signedMean;  // largest |signed mean|, in cells
        double mean, p99;   // largest input to mesh mean and 99th percentile, in the points' units
        double area;        // expected surface area (0: not checked), within 1.5 % (the tool: 1 %)
        std::size_t vertices;  // the vertex count it reaches, held to within 10 %
    };
    const auto plane = [](double offset) {
        return [offset](E2eCloud& c) {
            std::mt19937 rng(5);
            std::uniform_real_distribution<double> u(0.1, 0.9);
            const double z = 0.5 + offset / 128.0;
            for (int i = 0; i < 40000; ++i)
                c.add({u(rng), u(rng), z}, {0.0, 0.0, 1.0});
        };
    };
    const auto sphere = [](E2eCloud& c) { c.add_sphere(20000, {0, 0, 0}, 1.0, 1.0, nullptr, 1, 9); };
    const double planeCell = 1.0 / 128.0, cell8 = 2.2 / 256.0;
    // What the reconstruction reaches: signed mean (cells), mean, p99 and vertices per case, in order:
    //   6e-5, 4.12e-6, 4.14e-5, 24323; 5.5e-4, 4.15e-5, 2.43e-4, 14198; 6.5e-4, 5.07e-5, 3.70e-4, 14404;
    //   1.98e-3, 8.80e-5, 3.58e-4, 63557; 3.80e-3, 2.69e-4, 3.15e-3, 46020; 2.87e-3, 7.44e-5, 2.71e-4, 63482
    // (the degree-2 sphere with straight-line roots on the finest edges: 1.12e-4 and 3.72e-4).
    const std::vector<Case> cases = {
        {"plane on a grid plane", 7, 1, plane(0.0), true, planeCell, 1e-4, 6e-6, 6e-5, 0.0, 24323},
        {"plane at a quarter", 7, 1, plane(0.25), true, planeCell, 8e-4, 6e-5, 3.4e-4, 0.0, 14198},
        {"plane at the middle", 7, 1, plane(0.5), true, planeCell, 9e-4, 7e-5, 5.2e-4, 0.0, 14404},
        {"sphere", 8, 1, sphere, false, cell8, 2.8e-3, 1.25e-4, 5e-4, 4.0 * M_PI, 63557},
        {"box", 8, 1, [](E2eCloud& c) { c.add_box(20000, {-1.0, -0.75, -0.5}, {1.0, 0.75, 0.5}, 9); }, false, cell8,
         5.5e-3, 3.8e-4, 4.4e-3, 13.0, 46020},
        {"sphere, degree 2", 7, 2, sphere, false, 2.2 / 128.0, 4e-3, 9.7e-5, 3.5e-4, 4.0 * M_PI, 63482},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        E2eCloud cloud;
        c.make(cloud);
        cloud.publish(false);
        prtest::clear_parameters();
        prtest::set_param(prtest::params().depth, c.depth);
        prtest::set_param(prtest::params().degree, c.degree);
        prtest::set_param(prtest::params().threads, 4);
        if (c.unitCube)
            prtest::set_param(prtest::params().scale, 0.f);
        prtest::params().inCore.set = true;
        PoissonOutput::instance().reset();
        ASSERT_TRUE(PoissonRecon::run());
        const E2eMesh result = E2eMesh::from_output();
        const prtest::DistanceFigures d = prtest::input_to_mesh_figures(
            cloud.positions, PoissonOutput::instance().vertices, PoissonOutput::instance().polygons, &cloud.normals);
        double area = 0.0;
        for (const auto& poly : result.polygons)
            area += 0.5 * result.normal(poly).norm();
        std::printf("%s: signed mean %.3g cells (%.3f on the normals' side), mean %.3g p99 %.3g max %.3g, area %.4f, "
                    "%zu vertices\n",
                    c.name, d.signedMean / c.cell, d.normalSide, d.mean, d.p99, d.max, area, result.vertices.size());
        const auto& t = result.topology;
        EXPECT_EQ(t.components, 1);
        if (c.unitCube)
        {
            // One open sheet, ending on the unit cube's faces only.
            EXPECT_EQ(t.closedComponents, 0);
            EXPECT_EQ(t.nonManifoldEdges + t.misorientedEdges + t.degenerateFaces, 0u);
            EXPECT_EQ(prtest::boundary_edges_off_cube(result.vertices, result.polygons, {0, 0, 0}, {1, 1, 1}, 1.0), 0u);
        }
        else
        {
            EXPECT_TRUE(t.closed_oriented_manifold())
                << "boundary " << t.boundaryEdges << " non-manifold " << t.nonManifoldEdges << " misoriented "
                << t.misorientedEdges << " degenerate " << t.degenerateFaces;
            EXPECT_EQ(t.closedComponents, 1);
            EXPECT_EQ(t.euler(), 2);
        }
        EXPECT_GT(double(result.vertices.size()), 0.9 * double(c.vertices));
        EXPECT_LT(double(result.vertices.size()), 1.1 * double(c.vertices));
        EXPECT_LT(std::fabs(d.signedMean), c.signedMean * c.cell);
        EXPECT_LT(d.mean, c.mean);
        EXPECT_LT(d.p99, c.p99);
        if (c.area > 0.0)
            EXPECT_NEAR(area, c.area, 0.015 * c.area);
    }
}
