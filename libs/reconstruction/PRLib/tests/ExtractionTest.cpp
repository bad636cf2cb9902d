/*
 * Reconstructs surfaces from point clouds, synthetic ones and one scanned fragment, and checks the
 * resulting meshes, printed lines and temporary files. Points gather in the fixture's vectors,
 * publish() points the PoissonInput singleton at them, parameters go in through prtest::params(),
 * and PoissonRecon::run() leaves its mesh in PoissonOutput. Two tests call the pipeline stages
 * directly instead, because they need the density value at the vertices. Input, output, parameters
 * and thread pool are shared global state, so a test clears the parameters before a new
 * configuration and sets its own afterwards.
 */
#include "PRLib/PRExtraction.h"
#include "PRLib/PRInterface.h"
#include "PRLib/PRPipeline.h"
#include "PRLib/PRPipelineSetup.h"
#include "PRLib/tests/PRTestParameters.h"
#include "PRLib/tests/PRTestRun.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/tests/MeshTopology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

using namespace Xol;
namespace fs = std::filesystem;

namespace {

using ExtVec = prtest::MeshVec;
using ExtMesh = prtest::OutputMesh;

// A fresh folder for temporary files, removed with everything in it.
struct ExtTempFolder
{
    fs::path path;
    // The process id in the name keeps test processes running at the same time apart. A leftover
    // folder of the same name is removed first, so the file counts start from zero.
    explicit ExtTempFolder(const std::string& name)
        : path(fs::temp_directory_path() / ("prext_" + std::to_string(::getpid()) + "_" + name))
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ExtTempFolder()
    {
        // The overload with an error code reports a failed removal through it, so a clean-up
        // problem does not throw out of the destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    // Counts the direct entries without descending: a nested folder counts as one entry, whatever
    // it holds.
    std::size_t files() const { return std::size_t(std::distance(fs::directory_iterator(path), fs::directory_iterator())); }
};

}  // namespace

// Holds the cloud as flat arrays that grow in step: three floats per point in positions and
// normals, one byte in mask. A test that builds a second cloud has to clear all three together, or
// the normals and mask bytes no longer match their points.
class PoissonExtractionTest : public prtest::RunFixture
{
public:
    void add(const ExtVec& p, const ExtVec& n, std::uint8_t use = 1)
    {
        positions.insert(positions.end(), {float(p.x), float(p.y), float(p.z)});
        normals.insert(normals.end(), {float(n.x), float(n.y), float(n.z)});
        mask.push_back(use);
    }
    // n points of a sphere; `keep` selects the points that are added.
    void add_sphere(int n, const ExtVec& centre, double radius, double normalSign = 1.0,
                    const std::function<bool(const ExtVec&)>& keep = nullptr, std::uint8_t use = 1, unsigned seed = 1)
    {
        // The fixed seed gives the same cloud in every run with the same library. Clouds that are
        // to differ need different seeds.
        std::mt19937 rng(seed);
        std::normal_distribution<double> g;
        for (int i = 0; i < n; ++i)
        {
            // Three independent Gaussian values scaled to length one give directions spread evenly
            // over the sphere. The braces fix the order of the three draws from left to right.
            ExtVec d{g(rng), g(rng), g(rng)};
            d = d * (1.0 / d.norm());
            // A rejected direction still uses up one of the n draws. With n = 12000 and a filter
            // on d.z > 0, about 6000 points are added.
            if (keep && !keep(d))
                continue;
            add(centre + d * radius, d * normalSign, use);
        }
    }
    // Hands over raw pointers into the fixture's vectors. Adding or clearing points afterwards can
    // invalidate them, so publish again after changing the cloud and keep the vectors alive until
    // the reconstruction has ended. 9000 floats in positions make numPoints 3000.
    void publish(bool withMask = false)
    {
        PoissonInput& input = PoissonInput::instance();
        input.numPoints = positions.size() / 3;
        input.positions = positions.data();
        input.normals = normals.data();
        input.useMask = withMask ? mask.data() : nullptr;
    }
    // The caller's form: width, degree 1, Neumann; returns the output mesh.
    ExtMesh run(float width, int threads = 0)
    {
        // The mask is passed only when it contains a zero; a cloud whose points are all in use
        // runs with a null mask pointer.
        publish(!mask.empty() && std::find(mask.begin(), mask.end(), 0) != mask.end());
        // Overwrites the width parameter but leaves the others as the caller set them, so
        // clear_parameters() belongs before the caller's own settings, not between them and this
        // call.
        prtest::set_param(prtest::params().width, width);
        if (threads > 0)
            prtest::set_param(prtest::params().threads, threads);
        prtest::params().verbose.set = true;
        // Emptied first, so that the mesh read back below cannot be left over from an earlier run.
        PoissonOutput::instance().reset();
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed run is
        // recorded here and the caller goes on with whatever the output holds.
        EXPECT_TRUE(PoissonRecon::run());
        return ExtMesh::from_output();
    }

    std::vector<float> positions, normals;
    std::vector<std::uint8_t> mask;
};

// --- the temporary files ---------------------------------------------------------------------

TEST_F(PoissonExtractionTest, TempFilePrefixJoinsThePathWithoutLengthLimit)
{
    struct Case
    {
        bool set;
        std::string folder, prefix;
    };
    const std::string longFolder = "/x" + std::string(1500, 'a');
    // An existing trailing slash is not doubled, an empty folder becomes the current one, a
    // relative path stays relative, and the 1502-character folder comes through uncut. The unset
    // parameter is checked after the loop and falls back to the system's temporary folder.
    for (const Case& c : {Case{true, "/tmp", "/tmp/PR_"}, Case{true, "/tmp/", "/tmp/PR_"}, Case{true, "", "./PR_"},
                          Case{true, "rel/dir", "rel/dir/PR_"}, Case{true, longFolder, longFolder + "/PR_"}})
    {
        prtest::clear_parameters();
        prtest::params().tempDir.value = c.folder;
        prtest::params().tempDir.set = c.set;
        EXPECT_EQ(temp_file_prefix(prtest::params()), c.prefix) << c.folder;
    }
    prtest::clear_parameters();
    EXPECT_EQ(temp_file_prefix(prtest::params()), (fs::temp_directory_path() / "PR_").string());
}

TEST_F(PoissonExtractionTest, FileBackedAndInCoreRunsGiveTheSameMeshAndLeaveNoFile)
{
    add_sphere(3000, {0, 0, 0}, 1.0);
    ExtTempFolder folder("files");
    // A folder path of more than 1024 characters.
    fs::path deep = folder.path;
    // Six names of 200 characters add at least 1200 to the path, while each single name stays
    // below the 255 that file systems commonly allow.
    for (int i = 0; i < 6; ++i)
        deep /= std::string(200, char('a' + i));
    fs::create_directories(deep);
    ASSERT_GT(deep.string().size(), 1024u);

    std::vector<float> vertices[3];
    std::vector<std::vector<std::uint32_t>> polygons[3];
    // Pass 0 writes its files to the plain folder, pass 1 works in core, and pass 2 writes to the
    // deep folder. Pass 0 is the reference for the other two.
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        prtest::clear_parameters();
        prtest::set_param(prtest::params().tempDir, (k == 2 ? deep : folder.path).string());
        prtest::params().inCore.set = k == 1;
        // With one thread the order of vertices and polygons does not depend on scheduling, which
        // the exact comparison of the buffers below needs.
        run(0.1f, 1);
        vertices[k] = PoissonOutput::instance().vertices;
        polygons[k] = PoissonOutput::instance().polygons;
        EXPECT_GT(polygons[k].size(), 100u);
        EXPECT_EQ(folder.files(), 1u);  // only the deep folder's first element
        EXPECT_TRUE(fs::is_empty(deep));
        EXPECT_TRUE(err.empty()) << err;
    }
    EXPECT_EQ(vertices[0], vertices[1]);
    EXPECT_EQ(polygons[0], polygons[1]);
    EXPECT_EQ(vertices[0], vertices[2]);
    EXPECT_EQ(polygons[0], polygons[2]);
}

TEST_F(PoissonExtractionTest, FailuresLeaveNoTempFileAndAnEmptyOutput)
{
    add_sphere(2000, {0, 0, 0}, 1.0);
    ExtTempFolder folder("failures");

    // A folder that does not exist: the first file cannot be created.
    prtest::set_param(prtest::params().tempDir, (folder.path / "missing").string());
    // Stale content is put in beforehand, so the empty buffer after the failure shows that the run
    // itself cleared it.
    PoissonOutput::instance().vertices = {1.f, 2.f, 3.f};
    publish();
    prtest::set_param(prtest::params().width, 0.1f);
    try
    {
        PoissonRecon::run();
        ADD_FAILURE() << "no error";
    }
    catch (const PoissonError& e)
    {
        // The prefix ends in PR_ and the name part begins with its own underscore, hence the
        // double underscore. The search looks for a substring, so text after the name does not
        // matter.
        EXPECT_NE(std::string(e.what()).find("Failed to open file: " + (folder.path / "missing" / "PR__points_").string()),
                  std::string::npos)
            << e.what();
    }
    EXPECT_NE(err.find("Failed to open file: "), std::string::npos) << err;
    EXPECT_TRUE(PoissonOutput::instance().vertices.empty());
    // In core, the folder does not matter.
    prtest::params().inCore.set = true;
    EXPECT_TRUE(PoissonRecon::run());
    EXPECT_FALSE(PoissonOutput::instance().vertices.empty());

    // A failure after the files were written: every file goes, the output stays empty.
    prtest::clear_parameters();
    prtest::set_param(prtest::params().tempDir, folder.path.string());
    prtest::set_param(prtest::params().width, 0.1f);
    prtest::set_param(prtest::params().threads, 3);
    prtest::params().verbose.set = true;
    std::size_t filesAtFailure = 0;
    // The sink throws at the line with the counts, when the files are on disk. It counts them
    // before throwing, because unwinding removes them and a later count could not tell whether
    // they had ever existed.
    prkit::Messages::set_output_sink([&](std::string_view t) {
        if (t.find("Vertices / Polygons:") != std::string_view::npos)
        {
            filesAtFailure = folder.files();
            throw std::runtime_error("injected");
        }
    });
    PoissonOutput::instance().reset();
    EXPECT_THROW(PoissonRecon::run(), std::runtime_error);
    EXPECT_EQ(filesAtFailure, 4u);  // the vertex file and one polygon file per thread
    EXPECT_EQ(folder.files(), 0u);
    EXPECT_TRUE(PoissonOutput::instance().vertices.empty());
    EXPECT_TRUE(PoissonOutput::instance().polygons.empty());
    // The pool has to be shut down on the exception path too: no worker thread may outlive the
    // failed run.
    EXPECT_EQ(prkit::ThreadPool::worker_count(), 0u);
}

// --- the lines --------------------------------------------------------------------------------

TEST_F(PoissonExtractionTest, CountStatisticsAndTimingLinesMatchTheOutput)
{
    add_sphere(3000, {0, 0, 0}, 1.0);
    for (const bool polygonMesh : {false, true})
    {
        prtest::clear_parameters();
        // The search below stops at the first match, so lines from the previous pass would be
        // compared with the mesh of this one.
        out.clear();
        prtest::params().polygonMesh.set = polygonMesh;
        prtest::params().inCore.set = true;
        const ExtMesh mesh = run(0.1f);
        // The match results refer into `out`, which must therefore stay unchanged until both
        // counts have been read.
        std::smatch m;
        ASSERT_TRUE(std::regex_search(
            out, m,
            std::regex(std::string(R"(Vertices / Polygons: ([0-9]+) / ([0-9]+)\n)"
                                   R"(Corners / Vertices / Edges / Surface / Set Table / Copy Finer: [0-9. /]+\(s\)\n)") +
                       (polygonMesh ? "#         Got polygons:" : "#        Got triangles:") +
                       R"( +[0-9.]+ \(s\), +[0-9.]+ \(MB\) / +[0-9.]+ \(MB\) / [0-9]+ \(MB\)\n)")))
            << out;
        EXPECT_EQ(std::stoull(m[1]), mesh.vertices.size());
        EXPECT_EQ(std::stoull(m[2]), mesh.polygons.size());
        // Without the polygon option every face is a triangle; with it, at least one face must
        // have more than three corners, or the option had no effect.
        const bool anyLarger = std::any_of(mesh.polygons.begin(), mesh.polygons.end(),
                                           [](const auto& p) { return p.size() > 3; });
        EXPECT_EQ(anyLarger, polygonMesh);
        EXPECT_TRUE(mesh.topology.closed_oriented_manifold());
        // The total line stays last.
        EXPECT_TRUE(std::regex_search(out, std::regex(R"(\n#          Total Solve: +[0-9.]+ \(s\), +[0-9.]+ \(MB\)\n$)")))
            << out;
    }
    // A `normals` value that chooses no extraction: nothing is extracted, the run says so.
    prtest::clear_parameters();
    prtest::set_param(prtest::params().normals, 3);
    publish();
    prtest::set_param(prtest::params().width, 0.1f);
    PoissonOutput::instance().reset();
    EXPECT_FALSE(PoissonRecon::run());
    EXPECT_TRUE(PoissonOutput::instance().vertices.empty());
}

// --- known answers ----------------------------------------------------------------------------

TEST_F(PoissonExtractionTest, SphereIsOneClosedOutwardSurfaceOnTheSphere)
{
    // Kept small for the test's run time (the solve dominates): 20 k points, w = 0.03.
    add_sphere(20000, {0, 0, 0}, 1.0);
    const float w = 0.03f;
    const ExtMesh mesh = run(w);
    const auto& t = mesh.topology;
    EXPECT_TRUE(t.closed_oriented_manifold()) << t.boundaryEdges << " " << t.nonManifoldEdges << " "
                                              << t.misorientedEdges << " " << t.degenerateFaces;
    // The Euler number of a closed surface is 2 - 2 * genus for one component, so 2 together with
    // a single component means a sphere without handles.
    EXPECT_EQ(t.euler(), 2);
    EXPECT_EQ(t.components, 1);
    // Every vertex in the output belongs to some polygon; stray points would make the two counts
    // differ.
    EXPECT_EQ(t.usedVertices, mesh.vertices.size());
    double worst = 0.0;
    for (const ExtVec& v : mesh.vertices)
        worst = std::max(worst, std::fabs(v.norm() - 1.0));
    // The bound is half the requested width, 0.015 here, and holds for the worst vertex, not for
    // an average.
    EXPECT_LT(worst, 0.5 * w);
    // For a shape about the origin the position itself serves as the outward direction.
    EXPECT_GT(mesh.outward_share([](const ExtVec& c) { return c; }), 0.999);
    EXPECT_TRUE(err.empty()) << err;
}

TEST_F(PoissonExtractionTest, CubeIsClosedWithFlatFacesAndItsVolume)
{
    // A unit cube sampled on its faces with face normals.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-0.5, 0.5);
    for (int face = 0; face < 6; ++face)
        for (int i = 0; i < 2500; ++i)
        {
            double p[3] = {u(rng), u(rng), u(rng)};
            double n[3] = {0, 0, 0};
            // face / 2 selects the axis and face % 2 the side: face 3 fixes y at 0.5 with normal
            // (0, 1, 0). The random value drawn for that axis is overwritten.
            p[face / 2] = face % 2 ? 0.5 : -0.5;
            n[face / 2] = face % 2 ? 1.0 : -1.0;
            add({p[0], p[1], p[2]}, {n[0], n[1], n[2]});
        }
    const float w = 0.03f;
    const ExtMesh mesh = run(w);
    EXPECT_TRUE(mesh.topology.closed_oriented_manifold());
    EXPECT_EQ(mesh.topology.euler(), 2);
    std::size_t checked = 0;
    for (const ExtVec& v : mesh.vertices)
    {
        const double a[3] = {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
        // Distance to the nearest edge line: from the two largest coordinates.
        double sorted[3] = {a[0], a[1], a[2]};
        std::sort(sorted, sorted + 3);
        // After sorting, sorted[2] belongs to the face the vertex lies on and sorted[1] tells how
        // close the next face is. For (0.5, 0.48, 0) the result is 0.02, below the limit of 0.06,
        // so the vertex is skipped: the reconstruction rounds the edges. The clamp to 0.5 makes a
        // vertex slightly outside the cube count as zero away instead of gaining distance.
        const double toEdge = std::hypot(0.5 - std::min(sorted[1], 0.5), 0.5 - std::min(sorted[2], 0.5));
        if (toEdge <= 2.0 * w)
            continue;
        ++checked;
        ASSERT_LT(std::fabs(sorted[2] - 0.5), 0.5 * w) << v.x << " " << v.y << " " << v.z;
    }
    // Guards the flatness check against passing because too few vertices were left to test.
    EXPECT_GT(checked, mesh.vertices.size() / 2);
    EXPECT_NEAR(mesh.volume(), 1.0, 0.02);
    EXPECT_GT(mesh.outward_share([](const ExtVec& c) { return c; }), 0.99);
}

TEST_F(PoissonExtractionTest, TorusFlippedNormalsAndAMaskedSphere)
{
    // A torus about z: genus one.
    {
        std::mt19937 rng(9);
        std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
        // The hole has radius 0.35 and the tube 0.25, both many times the width of 0.03, so the
        // solve can resolve the handle. Uniform angles place the points more densely on the inner
        // side than on the outer.
        const double R = 0.6, r = 0.25;
        for (int i = 0; i < 12000; ++i)
        {
            const double a = angle(rng), b = angle(rng);
            // The normal points away from the circle in the middle of the tube, not from the
            // origin: a = b = 0 gives the point (0.85, 0, 0) with normal (1, 0, 0), while b = pi
            // gives (0.35, 0, 0) with normal (-1, 0, 0).
            const ExtVec n{std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)};
            add({std::cos(a) * (R + r * std::cos(b)), std::sin(a) * (R + r * std::cos(b)), r * std::sin(b)}, n);
        }
        const ExtMesh mesh = run(0.03f);
        EXPECT_TRUE(mesh.topology.closed_oriented_manifold());
        // Genus one gives 2 - 2 * 1 = 0.
        EXPECT_EQ(mesh.topology.euler(), 0);
        EXPECT_EQ(mesh.topology.components, 1);
    }
    // Inward normals: the same sphere, every polygon turned inwards.
    {
        positions.clear();
        normals.clear();
        mask.clear();
        prtest::clear_parameters();
        add_sphere(8000, {0, 0, 0}, 1.0, -1.0);
        const ExtMesh mesh = run(0.05f);
        EXPECT_TRUE(mesh.topology.closed_oriented_manifold());
        EXPECT_EQ(mesh.topology.euler(), 2);
        EXPECT_LT(mesh.outward_share([](const ExtVec& c) { return c; }), 0.001);
    }
    // Two spheres, the second one masked out entirely: one component, about the first.
    {
        positions.clear();
        normals.clear();
        mask.clear();
        prtest::clear_parameters();
        add_sphere(8000, {-1.5, 0, 0}, 1.0, 1.0, nullptr, 1, 2);
        // The zero mask bytes of this sphere make run() pass the mask on. The spheres are 1.0
        // apart at their closest, twenty widths, so points used by mistake would show up as a
        // second component or as vertices far from the first sphere.
        add_sphere(8000, {1.5, 0, 0}, 1.0, 1.0, nullptr, 0, 3);
        const ExtMesh mesh = run(0.05f);
        EXPECT_TRUE(mesh.topology.closed_oriented_manifold());
        EXPECT_EQ(mesh.topology.components, 1);
        EXPECT_EQ(mesh.topology.euler(), 2);
        for (const ExtVec& v : mesh.vertices)
            ASSERT_LT(std::fabs((v - ExtVec{-1.5, 0, 0}).norm() - 1.0), 0.05);
    }
}

TEST_F(PoissonExtractionTest, AdaptiveSamplingDensityStillClosesWithoutCracks)
{
    // One half sampled sixteen times as densely as the other.
    add_sphere(32000, {0, 0, 0}, 1.0, 1.0, [](const ExtVec& d) { return d.x > 0.0; }, 1, 4);
    // The filters pass about half of the draws, leaving roughly 16000 points on one side and 1000
    // on the other. The change at x = 0 is where cells of different sizes meet and cracks would
    // appear.
    add_sphere(2000, {0, 0, 0}, 1.0, 1.0, [](const ExtVec& d) { return d.x <= 0.0; }, 1, 5);
    for (const bool nonManifold : {false, true})
    {
        prtest::clear_parameters();
        prtest::params().nonManifold.set = nonManifold;
        prtest::params().inCore.set = true;
        const ExtMesh mesh = run(0.04f);
        const auto& t = mesh.topology;
        EXPECT_EQ(t.boundaryEdges, 0u);
        EXPECT_EQ(t.misorientedEdges, 0u);
        // The non-manifold option gives up the promise that an edge has at most two faces, so the
        // manifold and Euler checks apply to the default alone. A closed, consistently oriented
        // surface is required of both.
        if (!nonManifold)
        {
            EXPECT_TRUE(t.closed_oriented_manifold());
            EXPECT_EQ(t.euler(), 2);
        }
        EXPECT_EQ(t.components, 1);
    }
}

// The pipeline's stages up to the iso-value, then an in-core extraction of positions and density
// values (the output buffers keep positions only).
namespace {

// values[i] belongs to vertices[i], and the polygon indices address both arrays.
struct ExtValueMesh
{
    std::vector<ExtVec> vertices;
    std::vector<float> values;
    std::vector<std::vector<std::uint32_t>> polygons;
};

// Expects published input, a set density parameter, an initialised thread pool and derived
// parameters, which run() would otherwise take care of. The stages build on one shared state and
// have to be called in this order: the solve needs the constraints, and the iso-value needs the
// solution.
ExtValueMesh ext_extract_with_density()
{
    using Aux = PRVertex::PlainAuxFactory;
    const Aux aux;
    PipelineState<Aux> state(aux, 3, 1);
    SetUpAndReadInput(state);
    BuildDensityFieldAndConstraints(state);
    SolvePipelineSystem(state);
    AverageIsoValue(state);
    EXPECT_TRUE(state.densityEstimator);
    using Factory = PRVertex::PositionValueVertexFactory<Aux>;
    using Vertex = Factory::VertexType;
    prkit::CoredVectorMeshData<Vertex, PRMeshIndex> mesh(prkit::ThreadPool::num_threads());
    prkit::ExtractIsoSurface<Vertex, PRMeshIndex, PipelineState<Aux>::Data>(
        *state.tree, state.signature, state.solutionVector, state.isoValue, state.densityEstimator.get(), nullptr,
        state.dataFactory(), mesh, FillPositionValue(), extraction_options(prtest::params()));
    ExtValueMesh result;
    const prkit::VertexTransform<float> toModel(state.modelFromCube);
    Factory factory;
    // Extracted positions are in the coordinates of the reconstruction's cube and are moved back
    // to those of the input. The vertex is taken by value, so the transform changes a copy and not
    // the stored point.
    auto take = [&](Vertex v) {
        factory.transform(v, toModel);
        const auto& p = v.get<0>();
        result.vertices.push_back({p[0], p[1], p[2]});
        result.values.push_back(v.get<1>());
    };
    // In-core points are taken first and the others appended, an order on which the index shift
    // for the polygons below relies.
    for (const Vertex& v : mesh.in_core_points)
        take(v);
    const std::size_t inCore = mesh.in_core_points.size();
    mesh.reset_iterator();
    Vertex v;
    while (mesh.next_out_of_core_point(v))
        take(v);
    prkit::CoredMeshData<Vertex, PRMeshIndex>::Polygon polygon;
    while (mesh.next_polygon(polygon))
    {
        std::vector<std::uint32_t> p;
        for (const auto& e : polygon)
            p.push_back(std::uint32_t(e.inCore ? e.idx : PRMeshIndex(inCore) + e.idx));
        result.polygons.push_back(p);
    }
    return result;
}

}  // namespace

TEST_F(PoissonExtractionTest, OpenHemisphereClosesAndItsDensityTrimsBackToTheEquator)
{
    add_sphere(12000, {0, 0, 0}, 1.0, 1.0, [](const ExtVec& d) { return d.z > 0.0; });
    const float w = 0.05f;
    {
        const ExtMesh mesh = run(w);
        EXPECT_TRUE(mesh.topology.closed_oriented_manifold());
        EXPECT_EQ(mesh.topology.euler(), 2);
    }

    prtest::clear_parameters();
    prtest::set_param(prtest::params().width, w);
    prtest::params().density.set = true;
    publish();
    // Both steps come before the extraction helper, which sizes its mesh buffers by the number of
    // threads and reads the derived parameters.
    prkit::ThreadPool::init(prkit::ThreadPool::ParallelType::ThreadPool, 4);
    derive_parameters(prtest::params());
    const ExtValueMesh mesh = ext_extract_with_density();
    std::vector<float> cap, sampled;
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
    {
        // Vertices within 0.1 of the equator go into neither group, since the density falls off
        // gradually there.
        if (mesh.vertices[i].z < -2.0 * w)
            cap.push_back(mesh.values[i]);
        else if (mesh.vertices[i].z > 2.0 * w)
            sampled.push_back(mesh.values[i]);
    }
    ASSERT_FALSE(cap.empty());
    ASSERT_FALSE(sampled.empty());
    // The densest vertex of the invented cap must still lie below the sparsest one over the
    // samples; otherwise no single threshold could separate the two.
    EXPECT_LT(*std::max_element(cap.begin(), cap.end()), *std::min_element(sampled.begin(), sampled.end()));

    // Trimming below the middle of the two: an open surface whose boundary is the equator.
    const float threshold = 0.5f * (*std::max_element(cap.begin(), cap.end()) + *std::min_element(sampled.begin(), sampled.end()));
    std::vector<std::vector<std::uint32_t>> kept;
    for (const auto& p : mesh.polygons)
        if (std::all_of(p.begin(), p.end(), [&](std::uint32_t v) { return mesh.values[v] >= threshold; }))
            kept.push_back(p);
    const auto t = prkit::kittest::mesh_topology(kept, mesh.vertices.size());
    EXPECT_GT(t.boundaryEdges, 0u);
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    for (const auto& p : kept)
        for (std::size_t i = 0; i < p.size(); ++i)
            ++uses[{std::min(p[i], p[(i + 1) % p.size()]), std::max(p[i], p[(i + 1) % p.size()])}];
    for (const auto& [edge, count] : uses)
        if (count == 1)
        {
            ASSERT_LT(std::fabs(mesh.vertices[edge.first].z), 4.0 * w);
            ASSERT_LT(std::fabs(mesh.vertices[edge.second].z), 4.0 * w);
        }
}

// --- real data ----------------------------------------------------------------------------------
namespace {

// The vertices, normals and triangles of a binary PLY with x y z nx ny nz red green blue and
// uchar/int faces.
struct ExtPlyMesh
{
    std::vector<float> positions, normals;
    std::vector<std::array<std::uint32_t, 3>> triangles;
};

// Returns false when the data ends early or a face is not a triangle. The header's format and
// property list are not checked, and a file that cannot be opened gives zero counts and an empty
// mesh, so the caller has to compare the size with what it expects.
bool ext_read_ply(const std::string& path, ExtPlyMesh& mesh)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::size_t vertices = 0, faces = 0;
    while (std::getline(in, line) && line != "end_header")
    {
        // rfind with position 0 tests whether the line starts with the text. The offsets 15 and 13
        // are the lengths of the two prefixes, so the number begins right there.
        if (line.rfind("element vertex ", 0) == 0)
            vertices = std::stoul(line.substr(15));
        if (line.rfind("element face ", 0) == 0)
            faces = std::stoul(line.substr(13));
    }
    for (std::size_t i = 0; i < vertices; ++i)
    {
        // Six 4-byte floats and three colour bytes make 27. Copying the first 24 with memcpy
        // avoids alignment trouble and leaves the colours out.
        char record[27];
        if (!in.read(record, sizeof(record)))
            return false;
        float f[6];
        std::memcpy(f, record, sizeof(f));
        mesh.positions.insert(mesh.positions.end(), f, f + 3);
        mesh.normals.insert(mesh.normals.end(), f + 3, f + 6);
    }
    for (std::size_t i = 0; i < faces; ++i)
    {
        unsigned char n = 0;
        std::int32_t idx[3];
        if (!in.read(reinterpret_cast<char*>(&n), 1) || n != 3 || !in.read(reinterpret_cast<char*>(idx), sizeof(idx)))
            return false;
        mesh.triangles.push_back({std::uint32_t(idx[0]), std::uint32_t(idx[1]), std::uint32_t(idx[2])});
    }
    return true;
}

struct ExtCellHash
{
    std::size_t operator()(const std::array<long, 3>& c) const
    {
        // Cell indices can be negative, since neighbours below the box are looked up too.
        // Converting to an unsigned type before multiplying makes the wrap-around well defined.
        // Colliding cells are still told apart by the map's comparison of the keys.
        return std::size_t(c[0]) * 73856093u ^ std::size_t(c[1]) * 19349663u ^ std::size_t(c[2]) * 83492791u;
    }
};

// Finds which part of the triangle is nearest, testing corners and edges before the interior; the
// later tests rely on the earlier regions having been ruled out. The d values are projections of
// p, seen from each corner, onto ab and ac.
ExtVec ext_closest_on_triangle(const ExtVec& p, const ExtVec& a, const ExtVec& b, const ExtVec& c)
{
    const ExtVec ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    const ExtVec bp = p - b;
    const double d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    const double vc = d1 * d4 - d3 * d2;
    // Nearest to edge ab. With a = (0,0,0), b = (1,0,0), c = (0,1,0) and p = (0.5,-1,0), d1 = 0.5,
    // d3 = -0.5 and vc = -1, so the result is a + ab * 0.5 = (0.5,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    const ExtVec cp = p - c;
    const double d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Inside, the three values are barycentric weights before scaling. For the same triangle and p
    // = (0.25,0.25,1) they are va = 0.5, vb = 0.25 and vc = 0.25, which gives (0.25,0.25,0), the
    // foot of the perpendicular.
    const double denom = 1.0 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

TEST_F(PoissonExtractionTest, RealFragmentLiesOnItsOwnTriangles)
{
    ExtPlyMesh ply;
    ASSERT_TRUE(ext_read_ply(std::string(XOL_TESTDATA_DIR) + "/ply/o3d_frag_115.ply", ply));
    ASSERT_EQ(ply.triangles.size(), 127229u);
    positions = ply.positions;
    normals = ply.normals;
    // Comes after the assignments, which may move the vectors' storage. The mask stays empty here,
    // so every point is used.
    publish();
    // Depth 8 (not 9) keeps the test quick; the bounds are in cells of that depth.
    prtest::set_param(prtest::params().depth, 8);
    prtest::params().density.set = true;
    prkit::ThreadPool::init(prkit::ThreadPool::ParallelType::ThreadPool, 4);
    derive_parameters(prtest::params());
    const ExtValueMesh mesh = ext_extract_with_density();
    ASSERT_GT(mesh.vertices.size(), 1000u);

    // The box starts inside out, so the first point sets both of its corners.
    ExtVec lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
    std::vector<ExtVec> points;
    for (std::size_t i = 0; i + 2 < ply.positions.size(); i += 3)
    {
        const ExtVec p{ply.positions[i], ply.positions[i + 1], ply.positions[i + 2]};
        points.push_back(p);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Closed and oriented, except where the surface closing the open scan reaches the faces of
    // the reconstruction's cube and ends there.
    const auto t = prkit::kittest::mesh_topology(mesh.polygons, mesh.vertices.size());
    EXPECT_EQ(t.nonManifoldEdges + t.misorientedEdges + t.degenerateFaces, 0u);
    EXPECT_EQ(prtest::boundary_edges_off_cube(mesh.vertices, mesh.polygons, lo, hi), 0u);

    // The finest cell: the box's largest extent times the scale 1.1 over 2^8.
    const double cell = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) * 1.1 / 256.0;

    // Triangles bucketed by the grid of the cell size.
    const auto bucket = [&](double x, double y, double z) {
        // floor keeps the cells equally wide below the box: half a cell under lo gives -1, where
        // plain truncation would give 0 and merge two cells.
        return std::array<long, 3>{long(std::floor((x - lo.x) / cell)), long(std::floor((y - lo.y) / cell)),
                                   long(std::floor((z - lo.z) / cell))};
    };
    std::unordered_map<std::array<long, 3>, std::vector<std::uint32_t>, ExtCellHash> grid;
    for (std::uint32_t t = 0; t < ply.triangles.size(); ++t)
    {
        const ExtVec& a = points[ply.triangles[t][0]];
        const ExtVec& b = points[ply.triangles[t][1]];
        const ExtVec& c = points[ply.triangles[t][2]];
        // A triangle is entered in every cell its bounding box touches, so a large one is found
        // from all sides. Meeting it several times in a search does not change the minimum.
        const auto l = bucket(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z}));
        const auto h = bucket(std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z}));
        for (long i = l[0]; i <= h[0]; ++i)
            for (long j = l[1]; j <= h[1]; ++j)
                for (long k = l[2]; k <= h[2]; ++k)
                    grid[{i, j, k}].push_back(t);
    }

    // A copy is partially sorted, because mesh.values has to stay in step with the vertices.
    std::vector<float> sortedValues = mesh.values;
    std::nth_element(sortedValues.begin(), sortedValues.begin() + std::ptrdiff_t(sortedValues.size() / 4),
                     sortedValues.end());
    const float quartile = sortedValues[sortedValues.size() / 4];
    std::vector<double> distances;
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v)
    {
        // The quarter of the vertices with the lowest density is left out: there the surface fills
        // gaps far from the scan and has no triangles to lie on.
        if (!(mesh.values[v] > quartile))
            continue;
        const ExtVec& p = mesh.vertices[v];
        const auto b = bucket(p.x, p.y, p.z);
        // Two cells to each side are enough to find every triangle within 2 * cell of the vertex,
        // which is the larger of the bounds checked below. A vertex with nothing nearby keeps 1e30
        // and counts as far away instead of being dropped.
        double best = 1e30;
        for (long i = -2; i <= 2; ++i)
            for (long j = -2; j <= 2; ++j)
                for (long k = -2; k <= 2; ++k)
                {
                    const auto it = grid.find({b[0] + i, b[1] + j, b[2] + k});
                    if (it == grid.end())
                        continue;
                    for (std::uint32_t t : it->second)
                        best = std::min(best, (p - ext_closest_on_triangle(p, points[ply.triangles[t][0]],
                                                                            points[ply.triangles[t][1]],
                                                                            points[ply.triangles[t][2]]))
                                                  .norm());
                }
        distances.push_back(best);
    }
    ASSERT_GT(distances.size(), 500u);
    std::sort(distances.begin(), distances.end());
    EXPECT_LT(distances[distances.size() / 2], cell);
    // The median and the ninetieth percentile are bounded rather than the maximum, so a few
    // distant vertices are tolerated.
    EXPECT_LT(distances[distances.size() * 9 / 10], 2.0 * cell);
}

// --- the six vertex forms -----------------------------------------------------------------------

TEST_F(PoissonExtractionTest, VertexFormsFillTheirPartsAndEveryVariantGivesTheSameSurface)
{
    using Aux = PRVertex::PlainAuxFactory;
    using Data = PipelineState<Aux>::Data;
    Data s;
    s.get<0>() = Point3f{{0.5f, -1.f, 2.f}};
    const Point3f p{{0.1f, 0.2f, 0.3f}}, g{{8.f, -16.f, 4.f}};
    // Depth 3 makes the divisor 2^3 = 8, so the gradient (8, -16, 4) becomes the normal (-1, 2,
    // -0.5), values that floats hold exactly.
    prtest::set_param(prtest::params().depth, 3);

    PRVertex::PositionVertexFactory<Aux>::VertexType position;
    FillPosition()(position, p, g, 7.f, s);
    EXPECT_EQ(position.get<0>(), p);
    PRVertex::PositionValueVertexFactory<Aux>::VertexType positionValue;
    FillPositionValue()(positionValue, p, g, 7.f, s);
    EXPECT_EQ(positionValue.get<0>(), p);
    EXPECT_EQ(positionValue.get<1>(), 7.f);
    PRVertex::PositionNormalValueVertexFactory<Aux>::VertexType normalValue;
    // This form takes its normal from the sample data s and not from the gradient g; the two
    // differ here, so a mix-up would show.
    FillSampleNormal<true>()(normalValue, p, g, 7.f, s);
    EXPECT_EQ(normalValue.get<1>(), s.get<0>());
    EXPECT_EQ(normalValue.get<2>(), 7.f);
    // The gradient normal: -g / 2^depth, not normalised.
    FillGradientNormal<true>()(normalValue, p, g, 5.f, s);
    EXPECT_EQ(normalValue.get<1>(), (Point3f{{-1.f, 2.f, -0.5f}}));
    EXPECT_EQ(normalValue.get<2>(), 5.f);
    PRVertex::PositionNormalVertexFactory<Aux>::VertexType normal;
    FillGradientNormal<false>()(normal, p, g, 5.f, s);
    EXPECT_EQ(normal.get<1>(), (Point3f{{-1.f, 2.f, -0.5f}}));

    // The positions do not depend on the form: all six runs give one mesh, with the sample-data
    // field built for normals 1 (data 1) and gradients computed for normals 2.
    add_sphere(3000, {0, 0, 0}, 1.0);
    std::vector<float> vertices;
    std::vector<std::vector<std::uint32_t>> polygons;
    for (int normalsMode = 0; normalsMode <= 2; ++normalsMode)
        for (const bool density : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "normals " << normalsMode << " density " << density);
            // Also drops the depth set for the checks above, so that the width given to run()
            // decides the resolution.
            prtest::clear_parameters();
            prtest::set_param(prtest::params().normals, normalsMode);
            prtest::params().density.set = density;
            prtest::params().inCore.set = true;
            const ExtMesh mesh = run(0.1f, 1);
            EXPECT_TRUE(mesh.topology.closed_oriented_manifold());
            // The first pass supplies the reference for the other five. The assertion matters
            // because an empty result would make the next pass the reference again and leave
            // nothing compared.
            if (vertices.empty())
            {
                vertices = PoissonOutput::instance().vertices;
                polygons = PoissonOutput::instance().polygons;
                ASSERT_FALSE(vertices.empty());
                continue;
            }
            EXPECT_EQ(PoissonOutput::instance().vertices, vertices);
            EXPECT_EQ(PoissonOutput::instance().polygons, polygons);
        }
    EXPECT_TRUE(err.empty()) << err;
}
