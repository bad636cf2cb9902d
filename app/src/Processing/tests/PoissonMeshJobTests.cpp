#include "Data/MeshObjects.h"
#include "Geometry/GeneratedMeshes.h"
#include "Image/ProgressBase.h"
#include "PRLib/PRInterface.h"
#include "PointCloud/PointData.h"
#include "PoissonKit/Timing.h"
#include "Processing/JobCancel.h"
#include "Processing/PoissonMeshJob.h"
#include "Processing/Worker.h"
#include "Processing/ScanImport.h"
#include "Processing/tests/ImportTestSupport.h"
#include "Processing/tests/SphereCloudProject.h"
#include "Processing/WorkerJob.h"
#include "Utils/tests/SmallDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Xol {
namespace {

constexpr double kPoissonJobRadius = 2.5;
constexpr double kPoissonJobLength = 0.25;  // 16 L^2 = 1, 4 L = 1

// The scripted reconstruction's output: vertex coordinates and polygons.
struct PoissonJobScript
{
    std::vector<float> vertices;
    std::vector<std::vector<std::uint32_t>> polygons;

    std::uint32_t vertex(double x, double y, double z)
    {
        vertices.push_back(float(x));
        vertices.push_back(float(y));
        vertices.push_back(float(z));
        return std::uint32_t(vertices.size() / 3 - 1);
    }
    // A grid of n x n squares of size s in the plane spanned by u and v from origin o.
    void grid(const Vec3d& o, const Vec3d& u, const Vec3d& v, int n, double s)
    {
        std::vector<std::uint32_t> ids;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const Vec3d p = o + u * (i * s) + v * (j * s);
                ids.push_back(vertex(p[0], p[1], p[2]));
            }
        auto at = [&](int i, int j) { return ids[size_t(j * (n + 1) + i)]; };
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                polygons.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                polygons.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            }
    }
    void install() const
    {
        PoissonOutput& out = PoissonOutput::instance();
        out.vertices = vertices;
        out.polygons = polygons;
    }
};

// An icosphere of the radius (its faces outward) with the extras the job must drop or keep:
// a quad, a face already present, a polygon with a repeated vertex, a triangle whose longest
// edge is exactly 4 L, a slightly shorter one (an island below 16 L^2), a plate of exactly
// 16 L^2 near the sphere, a plate a little smaller, and a large plate far from the cloud.
PoissonJobScript poissonJobSphereScript()
{
    PoissonJobScript s;
    const auto sphere = make_icosphere(3, kPoissonJobRadius);
    for (auto v : sphere->vertices()) {
        const auto& p = sphere->point(v);
        s.vertex(p[0], p[1], p[2]);
    }
    for (auto f : sphere->faces()) {
        std::vector<std::uint32_t> poly;
        for (auto v : sphere->fv_range(f)) poly.push_back(std::uint32_t(v.idx()));
        s.polygons.push_back(poly);
    }
    s.polygons.push_back({0, 1, 2, 3});           // quad: ignored, not counted
    s.polygons.push_back(s.polygons.front());     // present already: refused
    s.polygons.push_back({5, 5, 6});              // repeated vertex: refused
    {
        const auto a = s.vertex(10, 0, 0), b = s.vertex(11, 0, 0), c = s.vertex(10.5, 0.3, 0);
        s.polygons.push_back({a, b, c});  // longest edge exactly 4 L: dropped
        const auto d = s.vertex(20, 0, 0), e = s.vertex(20.99, 0, 0), f = s.vertex(20.5, 0.3, 0);
        s.polygons.push_back({d, e, f});  // kept, then removed as a small island
    }
    const double top = kPoissonJobRadius + 0.05;
    s.grid(Vec3d(-0.5, -0.5, top), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 2, 0.5);   // area exactly 1
    s.grid(Vec3d(top, -0.49, -0.49), Vec3d(0, 1, 0), Vec3d(0, 0, 1), 2, 0.49);  // area 0.9604
    s.grid(Vec3d(-1, -1, 10), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 4, 0.5);         // far, area 4
    return s;
}

struct PoissonJobSeen
{
    std::uint64_t numPoints = 0;
    std::vector<std::uint8_t> mask;
    bool hadNormals = false;
    float width = 0;
    bool widthSet = false;
    bool verbose = false;
};

class PoissonMeshJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Testing::startImportProject(dir.filePath("site.tmf")));
        MeshObject::register_kind();
    }
    void TearDown() override
    {
        setPoissonReconRunner({});
        PoissonOutput::instance().reset();
        Testing::dropImportProject();
    }

    PointData& addSphereCloud(std::size_t n, bool normals = true, bool deletedMarks = false,
                              double radius = kPoissonJobRadius)
    {
        return Testing::addSphereCloud(n, radius, normals, deletedMarks);
    }

    // Installs a scripted reconstruction that records what it was given.
    void script(const PoissonJobScript& s, bool success = true)
    {
        setPoissonReconRunner([this, s, success] {
            const PoissonInput& in = PoissonInput::instance();
            seen.numPoints = in.numPoints;
            seen.mask.assign(in.useMask, in.useMask + in.numPoints);
            seen.hadNormals = in.normals != nullptr;
            const PoissonParameters& p = PoissonParameters::instance();
            seen.width = p.width.value;
            seen.widthSet = p.width.set;
            seen.verbose = p.verbose.set;
            s.install();
            return success;
        });
    }

    Testing::JobRun run(ProgressBase* progress = nullptr)
    {
        Testing::QuietStdout quiet;
        Testing::JobRun r([](Worker& w) { w.computePoissonMesh(kPoissonJobLength); }, progress, nullptr, 120000);
        output = quiet.text();
        return r;
    }

    MeshObject* resultMesh() const
    {
        const DataObjects& objects = AppData::instance().data_objects;
        for (int i = objects.size() - 1; i >= 0; --i)
            if (auto* m = dynamic_cast<MeshObject*>(objects.at(i))) return m;
        return nullptr;
    }

    QTemporaryDir dir;
    PoissonJobSeen seen;
    std::string output;
};

TEST_F(PoissonMeshJobTest, ScriptedReconstructionIsFilteredRemeshedAndCleaned)
{
    addSphereCloud(4000, true, true);
    script(poissonJobSphereScript());
    ProgressBase progress;
    const auto r = run(&progress);
    ASSERT_TRUE(r.threadGone);
    EXPECT_EQ(r.order, (std::vector<std::string>{"result", "finished"}));
    EXPECT_EQ(r.results, (std::vector<int>{5}));

    // Input: all points, the deleted marks masked out; parameters width = L and verbose.
    EXPECT_EQ(seen.numPoints, 4000u);
    ASSERT_EQ(seen.mask.size(), 4000u);
    for (std::size_t i = 0; i < seen.mask.size(); ++i) EXPECT_EQ(seen.mask[i], i % 10 == 0 ? 0 : 1) << i;
    EXPECT_TRUE(seen.hadNormals);
    EXPECT_EQ(seen.width, 0.25f);
    EXPECT_TRUE(seen.widthSet);
    EXPECT_TRUE(seen.verbose);
    EXPECT_TRUE(PoissonOutput::instance().vertices.empty());
    EXPECT_EQ(PoissonInput::instance().positions, nullptr);

    // Sphere, both small plates, the kept thin triangle and the far plate made five
    // components; the duplicate face and the repeated vertex were refused.
    EXPECT_NE(output.find("Connected components: 5\n"), std::string::npos) << output.substr(0, 2000);
    EXPECT_NE(output.find("Complex faces: 2\n"), std::string::npos);
    EXPECT_EQ(progress.total(), 9u);
    EXPECT_EQ(progress.current(), 9u);

    MeshObject* object = resultMesh();
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->drawable(), nullptr);
    const TriMeshf& mesh = object->drawable()->mesh;
    std::vector<std::vector<int>> parts;
    face_connected_components(mesh, parts);
    ASSERT_EQ(parts.size(), 2u);  // the sphere and the plate of exactly 16 L^2
    std::size_t onSphere = 0, onPlate = 0;
    for (auto v : mesh.vertices()) {
        const auto& p = mesh.point(v);
        if (std::fabs(p.norm() - kPoissonJobRadius) < 0.05)
            ++onSphere;
        else if (std::fabs(p[2] - (kPoissonJobRadius + 0.05)) < 1e-4 && std::fabs(p[0]) <= 0.5f + 1e-5f &&
                 std::fabs(p[1]) <= 0.5f + 1e-5f)
            ++onPlate;
        else
            ADD_FAILURE() << "vertex off the surfaces: " << p;
    }
    EXPECT_GT(onSphere, 1000u);
    EXPECT_GT(onPlate, 5u);
    // Remeshed towards L: most edges inside the band after the final smoothing.
    std::size_t inside = 0;
    for (auto e : mesh.edges()) {
        const double l = mesh.calc_edge_length(e);
        if (l >= 0.6 * kPoissonJobLength && l <= 1.5 * kPoissonJobLength) ++inside;
    }
    EXPECT_GT(double(inside) / double(mesh.n_edges()), 0.95);
    for (auto f : mesh.faces()) EXPECT_FALSE(mesh.status(f).tagged());
}

TEST_F(PoissonMeshJobTest, WithoutActiveCloudOnlyFinishes)
{
    const int before = AppData::instance().data_objects.size();
    const auto r = run();
    ASSERT_TRUE(r.threadGone);
    EXPECT_EQ(r.order, (std::vector<std::string>{"finished"}));
    EXPECT_EQ(AppData::instance().data_objects.size(), before);
}

TEST_F(PoissonMeshJobTest, CloudWithoutNormalsIsAMeshError)
{
    addSphereCloud(100, false);
    bool ran = false;
    setPoissonReconRunner([&ran] { return ran = true; });
    const auto r = run();
    ASSERT_TRUE(r.threadGone);
    EXPECT_FALSE(ran);
    EXPECT_EQ(r.order, (std::vector<std::string>{"error", "finished"}));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].type, 4);
    ASSERT_NE(resultMesh(), nullptr);
    EXPECT_EQ(r.errors[0].objectId, resultMesh()->hash_id());
}

TEST_F(PoissonMeshJobTest, ExceptionInThePipelineIsOneErrorWithTheMeshId)
{
    addSphereCloud(100);
    setPoissonReconRunner([]() -> bool { throw std::runtime_error("scripted failure"); });
    const auto r = run();
    ASSERT_TRUE(r.threadGone);
    EXPECT_EQ(r.order, (std::vector<std::string>{"error", "finished"}));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].type, 4);
    EXPECT_EQ(r.errors[0].message, QStringLiteral("Caught exception: scripted failure"));
    ASSERT_NE(resultMesh(), nullptr);
    EXPECT_EQ(r.errors[0].objectId, resultMesh()->hash_id());
    EXPECT_EQ(PoissonInput::instance().useMask, nullptr);
}

// The job thread never writes the project's collection, which the window reads at any time:
// the job's mesh entry joins the project on the window's thread, before the result arrives.
TEST_F(PoissonMeshJobTest, TheMeshEntryJoinsTheProjectOnTheWindowThread)
{
    addSphereCloud(400);
    script(poissonJobSphereScript());
    Testing::ensureCoreApp();
    DataObjects& objects = AppData::instance().data_objects;
    const int before = objects.size();
    std::vector<std::string> order;
    int sizeAtResult = -1;
    bool resultOnMainThread = false;
    WorkerJob job = bindWorkerJob(nullptr, [](Worker& w) { w.computePoissonMesh(kPoissonJobLength); }, nullptr, nullptr);
    QPointer<QThread> thread = job.thread;
    QObject receiver;
    QObject::connect(job.worker, &Worker::result, &receiver, [&](int) {
        order.push_back("result");
        sizeAtResult = objects.size();
        resultOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    std::atomic<bool> done{false};
    QObject::connect(job.worker, &Worker::finished, job.worker, [&done] { done = true; }, Qt::DirectConnection);
    {
        Testing::QuietStdout quiet;
        job.thread->start();
        // The job runs to its end while this thread handles no events.
        for (int i = 0; i < 1200 && !done; ++i)
            QThread::msleep(100);
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(objects.size(), before);  // nothing was added from the job's thread
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 10000));
    EXPECT_EQ(order, (std::vector<std::string>{"result"}));
    EXPECT_TRUE(resultOnMainThread);
    EXPECT_EQ(sizeAtResult, before + 1);
    MeshObject* object = resultMesh();
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->drawable(), nullptr);
    EXPECT_GT(object->drawable()->mesh.n_faces(), 0u);
    EXPECT_TRUE(object->modified);
    EXPECT_LT(object->bbox_min[0], object->bbox_max[0]);
}

// The reconstruction's temporary files on a disk without room: the job's error says the disk
// is full and names the file.
TEST_F(PoissonMeshJobTest, AFullDiskForTheTemporaryFilesSaysTheDiskIsFull)
{
    Testing::SmallDisk disk(1u << 20);
    if (!disk.mounted())
        GTEST_SKIP() << "no permission to mount a small file system";
    addSphereCloud(2000);
    PoissonParameters& parameters = PoissonParameters::instance();
    const std::string previous = parameters.tempDir.value;
    const bool previousSet = parameters.tempDir.set;
    parameters.tempDir.value = disk.path().toStdString();
    parameters.tempDir.set = true;
    disk.fill_up();
    const auto r = run();
    parameters.tempDir.value = previous;
    parameters.tempDir.set = previousSet;
    ASSERT_TRUE(r.threadGone);
    ASSERT_EQ(r.errors.size(), 1u) << output.substr(0, 2000);
    EXPECT_EQ(r.errors[0].type, 4);
    EXPECT_TRUE(r.errors[0].message.startsWith("The disk is full: ")) << r.errors[0].message.toStdString();
    EXPECT_TRUE(r.errors[0].message.contains(disk.path() + "/PR_")) << r.errors[0].message.toStdString();
}

TEST_F(PoissonMeshJobTest, FailedReconstructionGivesAnEmptyMesh)
{
    addSphereCloud(100);
    script(PoissonJobScript{}, false);
    const auto r = run();
    ASSERT_TRUE(r.threadGone);
    EXPECT_EQ(r.order, (std::vector<std::string>{"result", "finished"}));
    ASSERT_NE(resultMesh(), nullptr);
    EXPECT_EQ(resultMesh()->drawable()->mesh.n_faces(), 0u);
}

TEST_F(PoissonMeshJobTest, SecondJobWhileOneRunsIsRefused)
{
    addSphereCloud(100);
    std::vector<WorkerError> nestedErrors;
    int nestedFinished = 0;
    setPoissonReconRunner([&] {
        Worker other(nullptr);
        QObject::connect(&other, &Worker::error, [&](WorkerError e) { nestedErrors.push_back(e); });
        QObject::connect(&other, &Worker::finished, [&] { ++nestedFinished; });
        other.computePoissonMesh(kPoissonJobLength);
        return false;
    });
    const int before = AppData::instance().data_objects.size();
    const auto r = run();
    ASSERT_TRUE(r.threadGone);
    EXPECT_EQ(r.order, (std::vector<std::string>{"result", "finished"}));
    ASSERT_EQ(nestedErrors.size(), 1u);
    EXPECT_EQ(nestedErrors[0].type, 4);
    EXPECT_EQ(nestedFinished, 1);
    // Only the running job added a mesh object.
    EXPECT_EQ(AppData::instance().data_objects.size(), before + 1);
}

TEST(PoissonMeshRoutines, EpsilonEdgesCollapseStrictlyBelowTheLengthKeepingTheBoundary)
{
    // A fan of four triangles around an interior vertex m lifted just above the boundary
    // corner a: the edge a-m has exactly the given length (powers of two, exact in float).
    struct Row
    {
        float dx;      // length of the short edge
        float length;  // collapse threshold
        bool collapsed;
    };
    for (const Row& row : {Row{0.0625f, 0.0625f, false}, Row{0.03125f, 0.0625f, true}}) {
        TriMeshf mesh;
        const auto a = mesh.add_vertex({0, 0, 0});
        const auto b = mesh.add_vertex({1, 0, 0});
        const auto c = mesh.add_vertex({1, 1, 0});
        const auto d = mesh.add_vertex({0, 1, 0});
        const auto m = mesh.add_vertex({0, 0, row.dx});
        mesh.add_face(a, b, m);
        mesh.add_face(b, c, m);
        mesh.add_face(c, d, m);
        mesh.add_face(d, a, m);
        Testing::QuietStdout quiet;
        collapse_epsilon_edges(mesh, row.length);
        if (row.collapsed) {
            EXPECT_EQ(mesh.n_vertices(), 4u);
            EXPECT_EQ(mesh.n_faces(), 2u);
            // The boundary vertex stayed where it was.
            EXPECT_EQ(mesh.point(OpenMesh::VertexHandle(0)), TriMeshf::Point(0, 0, 0));
            EXPECT_NE(quiet.text().find("collapse epsilon edges: 1 collapsed. Short edges: 1 (0)\n"),
                      std::string::npos)
                << quiet.text();
        } else {
            EXPECT_EQ(mesh.n_vertices(), 5u);
            EXPECT_NE(quiet.text().find("collapse epsilon edges: 0 collapsed. Short edges: 0 (0)\n"),
                      std::string::npos);
        }
    }
}

TEST(PoissonMeshRoutines, ComponentsAreEdgeConnectedInVisitingOrder)
{
    // Two triangles sharing only a vertex are two components; a strip of three is one.
    TriMeshf mesh;
    std::vector<OpenMesh::VertexHandle> v;
    for (int i = 0; i < 8; ++i) v.push_back(mesh.add_vertex({float(i), float(i % 2), 0}));
    mesh.add_face(v[0], v[1], v[2]);
    mesh.add_face(v[2], v[3], v[4]);  // touches the first at v2 only
    mesh.add_face(v[4], v[3], v[5]);
    mesh.add_face(v[5], v[6], v[7]);  // touches the strip at v5 only
    std::vector<std::vector<int>> parts;
    face_connected_components(mesh, parts);
    EXPECT_EQ(parts, (std::vector<std::vector<int>>{{0}, {1, 2}, {3}}));
}

}  // namespace
}  // namespace Xol

namespace Xol {
namespace {

// The whole job through the real reconstruction kit: 50,000 points on the unit sphere with
// L = 0.05 give one closed surface on the sphere, remeshed towards L.
TEST_F(PoissonMeshJobTest, RealReconstructionOfASampledSphere)
{
    addSphereCloud(50000, true, false, 1.0);
    Testing::QuietStdout quiet;
    Testing::JobRun r([](Worker& w) { w.computePoissonMesh(0.05); }, nullptr, nullptr, 300000);
    ASSERT_TRUE(r.threadGone);
    EXPECT_EQ(r.order, (std::vector<std::string>{"result", "finished"}));
    MeshObject* object = resultMesh();
    ASSERT_NE(object, nullptr);
    const TriMeshf& mesh = object->drawable()->mesh;
    EXPECT_GT(mesh.n_faces(), 5000u);
    std::vector<std::vector<int>> parts;
    face_connected_components(mesh, parts);
    EXPECT_EQ(parts.size(), 1u);
    double worst = 0;
    for (auto v : mesh.vertices()) {
        worst = std::max(worst, std::fabs(double(mesh.point(v).norm()) - 1.0));
        EXPECT_FALSE(mesh.is_boundary(v));
    }
    EXPECT_LT(worst, 0.02);
    std::size_t inside = 0;
    for (auto e : mesh.edges()) {
        const double l = mesh.calc_edge_length(e);
        if (l >= 0.6 * 0.05 && l <= 1.5 * 0.05) ++inside;
    }
    EXPECT_GT(double(inside) / double(mesh.n_edges()), 0.95);
    // Outward faces.
    for (auto f : mesh.faces()) EXPECT_GT(mesh.calc_face_normal(f) | mesh.calc_face_centroid(f), 0.0f);
}


// A progress sink that asks the job to stop at a chosen point: when the reconstruction's part of
// the first step reaches `atPart`, or when the job's value reaches `atValue`.
struct PoissonStoppingProgress : ProgressBase
{
    std::shared_ptr<JobCancel> cancel;
    double atPart = 2.0;
    std::uint64_t atValue = 100;
    std::vector<double> parts;
    std::chrono::steady_clock::time_point requestedAt{};
    bool requested = false;

    void request()
    {
        if (requested || !cancel) return;
        requested = true;
        requestedAt = std::chrono::steady_clock::now();
        cancel->request();
    }
    void set_step_part(double part) override
    {
        parts.push_back(part);
        if (part >= atPart) request();
    }
    bool set_value(std::uint64_t value) override
    {
        const bool shown = ProgressBase::set_value(value);
        if (value >= atValue) request();
        return shown;
    }
};

// The job stopped on request at every kind of point: before it starts (the request waits for the
// reconstruction), at the reconstruction's first report, inside its solve, and between the job's
// own steps after it. Each ends with one cancelled error that carries the new mesh's id, the
// reconstruction's records empty and no temporary file; the stages reported before the stop rise.
TEST_F(PoissonMeshJobTest, StopRequestEndsTheJobAtEveryPoint)
{
    addSphereCloud(20000, true, false, 1.0);
    QTemporaryDir temp;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toUtf8());
    struct Case
    {
        const char* name;
        bool beforeStart;
        double atPart;
        std::uint64_t atValue;
    };
    for (const Case& c : {Case{"before the job starts", true, 2.0, 100}, Case{"first report", false, 0.0, 100},
                          Case{"inside the solve", false, 0.5, 100}, Case{"after the reconstruction", false, 2.0, 1}}) {
        SCOPED_TRACE(c.name);
        PoissonStoppingProgress progress;
        progress.atPart = c.atPart;
        progress.atValue = c.atValue;
        const int before = AppData::instance().data_objects.size();
        Testing::QuietStdout quiet;
        Testing::JobRun r(
            [&progress, &c](Worker& w) {
                progress.cancel = w.cancelRequest();
                if (c.beforeStart) progress.request();
                w.computePoissonMesh(0.02);
            },
            &progress, nullptr, 120000);
        const auto stoppedAfter = std::chrono::steady_clock::now() - progress.requestedAt;
        ASSERT_TRUE(r.threadGone);
        ASSERT_TRUE(progress.requested);
        EXPECT_EQ(r.order, (std::vector<std::string>{"error", "finished"}));
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_TRUE(r.errors[0].cancelled);
        EXPECT_EQ(r.errors[0].type, 4);
        ASSERT_EQ(AppData::instance().data_objects.size(), before + 1);
        ASSERT_NE(resultMesh(), nullptr);
        EXPECT_EQ(r.errors[0].objectId, resultMesh()->hash_id());
        EXPECT_EQ(PoissonInput::instance().positions, nullptr);
        EXPECT_TRUE(PoissonOutput::instance().vertices.empty());
        EXPECT_TRUE(QDir(temp.path()).isEmpty(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot));
        for (std::size_t i = 1; i < progress.parts.size(); ++i) EXPECT_GE(progress.parts[i], progress.parts[i - 1]);
        if (c.atValue == 1) EXPECT_EQ(progress.parts.back(), 1.0) << "the whole reconstruction was reported";
        std::cerr << "Poisson job stopped " << c.name << " after "
                  << std::chrono::duration<double, std::milli>(stoppedAfter).count() << " ms" << std::endl;
        // The main window drops the half-made mesh with the error; here it is dropped by hand.
        DataObjects& objects = AppData::instance().data_objects;
        const int index = objects.indexOf(r.errors[0].objectId);
        objects.at(index)->persistent = false;
        EXPECT_TRUE(objects.deleteObject(index));
    }
    if (oldTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
}

// A memory limit the reconstruction passes ends the job as running out of memory does.
TEST_F(PoissonMeshJobTest, ReconstructionOverTheMemoryLimitIsAMemoryError)
{
    addSphereCloud(20000, true, false, 1.0);
    prkit::SetPeakMemoryMB(1);
    Testing::QuietStdout quiet;
    Testing::JobRun r([](Worker& w) { w.computePoissonMesh(0.02); }, nullptr, nullptr, 120000);
    prkit::SetPeakMemoryMB(0);
    ASSERT_TRUE(r.threadGone);
    EXPECT_EQ(r.order, (std::vector<std::string>{"error", "finished"}));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_FALSE(r.errors[0].cancelled);
    EXPECT_EQ(r.errors[0].message, QStringLiteral("The application does not have enough memory available"));
    ASSERT_NE(resultMesh(), nullptr);
    EXPECT_EQ(r.errors[0].objectId, resultMesh()->hash_id());
    EXPECT_TRUE(PoissonOutput::instance().vertices.empty());
}

}  // namespace
}  // namespace Xol
