#include "Processing/PoissonMeshJob.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/MeshObjects.h"
#include "Geometry/MeshPlaneCut.h"
#include "Geometry/TriangleMeshHelpers.h"
#include "Geometry/UniformRemesher.h"
#include "Image/ProgressBase.h"
#include "File/FileTools.h"
#include "PRLib/PRInterface.h"
#include "PRLib/PRPipelineSetup.h"
#include "PointCloud/PointData.h"
#include "Processing/JobBoundary.h"
#include "Processing/JobCancel.h"
#include "Processing/ScanImport.h"
#include "Processing/Worker.h"
#include "SurfaceReconstruction/PoissonMeshCleanup.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <OpenMesh/Tools/Smoother/JacobiLaplaceSmootherT.hh>

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iostream>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

namespace Xol {

namespace {

std::mutex& poissonRunnerMutex()
{
    static std::mutex mutex;
    return mutex;
}

PoissonReconRunner& poissonRunnerSlot()
{
    static PoissonReconRunner runner;
    return runner;
}

bool runPoissonReconstruction()
{
    PoissonReconRunner runner;
    {
        std::lock_guard<std::mutex> lock(poissonRunnerMutex());
        runner = poissonRunnerSlot();
    }
    return runner ? runner() : PoissonRecon::run();
}

// The reconstruction's input, output and parameter records are process-wide: one Poisson job
// at a time.
std::atomic<bool>& poissonJobRunning()
{
    static std::atomic<bool> running{false};
    return running;
}

struct PoissonJobSlot
{
    bool owned = false;
    PoissonJobSlot() : owned(!poissonJobRunning().exchange(true)) {}
    ~PoissonJobSlot()
    {
        if (owned) poissonJobRunning().store(false);
    }
};

// While it lives, the reconstruction reports its stages as the part of the job's first progress
// step, and a stop request of the job stops the reconstruction. A request that came before the
// reconstruction began (the kit forgets requests made outside a run) is passed on at its first
// progress report.
class PoissonRunLink
{
public:
    PoissonRunLink(ProgressBase* progress, std::shared_ptr<JobCancel> cancel) : m_cancel(std::move(cancel))
    {
        PoissonRecon::set_progress_callback([progress, cancel = m_cancel](PoissonStage stage, double fraction) {
            if (cancel->requested()) PoissonRecon::request_cancel();
            if (progress) progress->set_step_part((double(int(stage)) + fraction) / kPoissonStages);
        });
        m_cancel->setHandler([] { PoissonRecon::request_cancel(); });
    }
    ~PoissonRunLink()
    {
        m_cancel->setHandler(nullptr);
        PoissonRecon::set_progress_callback(nullptr);
    }
    PoissonRunLink(const PoissonRunLink&) = delete;
    PoissonRunLink& operator=(const PoissonRunLink&) = delete;

private:
    static constexpr double kPoissonStages = 4.0;  // intake, system, solve, extraction
    std::shared_ptr<JobCancel> m_cancel;
};

// Tangential Laplacian smoothing with C1 continuity, `iterations` steps.
void poissonSmoothTangential(TriMeshf& mesh, unsigned iterations)
{
    OpenMesh::Smoother::JacobiLaplaceSmootherT<TriMeshf> smoother(mesh);
    smoother.initialize(OpenMesh::Smoother::JacobiLaplaceSmootherT<TriMeshf>::Tangential,
                        OpenMesh::Smoother::JacobiLaplaceSmootherT<TriMeshf>::C1);
    smoother.smooth(iterations);
}

// Fills the mesh from the reconstruction's output: vertices in order, triangles whose
// longest squared edge is below 16 L^2. Returns the number of refused triangles (faces the
// mesh library refuses, and triangles with a repeated or missing vertex).
std::size_t poissonImportOutput(TriMeshf& mesh, double targetLength)
{
    PoissonOutput& output = PoissonOutput::instance();
    mesh.clear();
    const std::size_t nv = output.vertices.size() / 3;
    mesh.reserve(nv, 3 * nv, 2 * nv);
    for (std::size_t i = 0; i < nv; ++i)
        mesh.add_vertex(TriMeshf::Point(output.vertices[3 * i], output.vertices[3 * i + 1], output.vertices[3 * i + 2]));
    const double limit = 16.0 * targetLength * targetLength;
    std::size_t complex = 0;
    for (const auto& polygon : output.polygons) {
        if (polygon.size() != 3) continue;
        const std::uint32_t i = polygon[0], j = polygon[1], k = polygon[2];
        if (i >= nv || j >= nv || k >= nv || i == j || j == k || i == k) {
            ++complex;
            continue;
        }
        const OpenMesh::VertexHandle vi(static_cast<int>(i)), vj(static_cast<int>(j)), vk(static_cast<int>(k));
        const TriMeshf::Point& pi = mesh.point(vi);
        const TriMeshf::Point& pj = mesh.point(vj);
        const TriMeshf::Point& pk = mesh.point(vk);
        const float a = (pi - pk).sqrnorm();
        const float b = (pj - pk).sqrnorm();
        const float c = (pi - pj).sqrnorm();
        if (!(limit > double(std::max(a, std::max(b, c))))) continue;
        if (!mesh.add_face(vi, vj, vk).is_valid()) ++complex;
    }
    output.reset();
    return complex;
}

// The error text of a failed job. The reconstruction writes its triangles into temporary files
// (a write that fails names the file): when that disk has no room left, the text says so.
QString poissonFailureText(const std::exception& e)
{
    const QString what = QString::fromStdString(e.what());
    const QString folder = QFileInfo(QString::fromStdString(temp_file_prefix(PoissonParameters::instance()))).absolutePath();
    if (dynamic_cast<const PoissonError*>(&e) && disk_nearly_full(folder))
        return Worker::tr("The disk is full: %1. Free some space on the disk and compute the mesh again.").arg(what);
    return Worker::tr("Caught exception: ") + what;
}

// The records of a stopped job are emptied; its mesh object goes with its error.
void stopPoissonJob(const QString& objectId)
{
    PoissonInput::instance().reset();
    PoissonOutput::instance().reset();
    LOG_INFO("Dense surface reconstruction cancelled (mesh {} dropped)", objectId.toStdString());
}

}  // namespace

void setPoissonReconRunner(PoissonReconRunner runner)
{
    std::lock_guard<std::mutex> lock(poissonRunnerMutex());
    poissonRunnerSlot() = std::move(runner);
}

void face_connected_components(const TriMeshf& mesh, std::vector<std::vector<int>>& components)
{
    get_connected_parts(mesh, components);
}

void collapse_epsilon_edges(TriMeshf& mesh, float length)
{
    const float length2 = length * length;
    for (int pass = 0; pass < 100; ++pass) {
        std::size_t shortEdges = 0;
        std::size_t collapses = 0;
        const int ne = int(mesh.n_edges());
        for (int i = 0; i < ne; ++i) {
            const OpenMesh::EdgeHandle e(i);
            if (mesh.status(e).deleted()) continue;
            const auto h0 = mesh.halfedge_handle(e, 0);  // B -> A
            const auto h1 = mesh.halfedge_handle(e, 1);  // A -> B
            const auto a = mesh.to_vertex_handle(h0);
            const auto b = mesh.to_vertex_handle(h1);
            if (!((mesh.point(a) - mesh.point(b)).sqrnorm() < length2)) continue;
            ++shortEdges;
            if (mesh.status(e).locked()) continue;
            // Keep the boundary end when only A is on the boundary (collapse B into A).
            const bool keepA = mesh.is_boundary(a) && !mesh.is_boundary(b);
            const auto first = keepA ? h0 : h1;
            const auto second = keepA ? h1 : h0;
            if (mesh.is_collapse_ok(first)) {
                mesh.collapse(first);
                ++collapses;
            } else if (mesh.is_collapse_ok(second)) {
                mesh.collapse(second);
                ++collapses;
            } else if (mesh.is_collapse_ok(h1) || mesh.is_collapse_ok(h0)) {
                LOG_DEBUG_STREAM("This should not happen" << std::endl);
            }
        }
        LOG_DEBUG_STREAM("collapse epsilon edges: " << collapses << " collapsed. Short edges: " << shortEdges << " ("
                  << pass << ")" << std::endl);
        if (collapses == 0) break;
    }
    mesh.garbage_collection(true, true, true);
}

void Worker::computePoissonMesh(double _target_edge_length)
{
    LOG_INFO("Computing dense surface reconstruction");
    clearJobProgress(mp_progress);
    // A refused job leaves the project alone: the running one may be handing its entry to the
    // window's thread, which changes the project's collection meanwhile.
    PoissonJobSlot slot;
    if (!slot.owned) {
        LOG_ERROR("A surface reconstruction is already running");
        finishWithError(4, tr("A surface reconstruction is already running"));
        return;
    }
    AppData& project = AppData::instance();
    CloudObject* cloud = activeProjectCloud(project);
    if (!cloud) {
        emit finished();
        return;
    }
    const double L = _target_edge_length;
    const float Lf = float(L);
    const double minArea = 16.0 * L * L;

    PoissonOutput::instance().reset();
    PoissonInput::instance().reset();

    // Created here, added to the project on the window's thread.
    QString objectId;
    MeshObject* meshObject = nullptr;
    try {
        meshObject = addJobEntry<MeshObject>(MeshObjectType, objectId);
    } catch (const std::exception&) {
        finishWithError(4, tr("Caught exception: ") + QStringLiteral("no mesh entry"));
        return;
    }
    TriMeshf& mesh = meshObject->create_mesh_drawable()->mesh;

    const std::string caption = QCoreApplication::translate("Progress", "Compute surface mesh").toStdString();
    if (mp_progress) {
        mp_progress->set_caption(caption, true);
        mp_progress->start(9, 1, caption);
    }
    auto advance = [this] {
        if (mp_progress) mp_progress->advance(1);
    };
    const std::shared_ptr<JobCancel> cancel = m_cancel;
    auto stopIfRequested = [this] {
        if (stopRequested()) throw PoissonCancelled();  // stopped between the job's steps
    };

    std::vector<std::uint8_t> useMask;
    std::vector<std::vector<int>> components;
    try {
        // Reconstruction.
        DrawableSplatData* splat = cloud->get_splat_data();
        const PointData* points = splat ? &splat->points : nullptr;
        if (!points || !points->points() || points->points()->size() != points->size()) {
            LOG_ERROR("Unable to load the point cloud for the surface reconstruction");
            finishWithError(4, tr("Unable to load the point cloud"), objectId);
            return;
        }
        if (!points->normals() || points->normals()->size() != points->size()) {
            LOG_ERROR("The point cloud has no normals: no surface reconstruction");
            finishWithError(4, tr("The point cloud has no normals"), objectId);
            return;
        }
        const std::uint64_t n = points->size();
        useMask.assign(n, 1);
        if (const auto* status = points->status_bits(); status && status->size() == n)
            for (std::uint64_t i = 0; i < n; ++i)
                if ((*status)[i] & PointStatusDeleted) useMask[i] = 0;
        PoissonInput& input = PoissonInput::instance();
        input.numPoints = n;
        input.positions = n ? &(*points->points())[0][0] : nullptr;
        input.normals = n ? &(*points->normals())[0][0] : nullptr;
        input.colors = nullptr;
        input.useMask = n ? useMask.data() : nullptr;
        PoissonParameters& parameters = PoissonParameters::instance();
        parameters.width.value = Lf;
        parameters.width.set = true;
        parameters.verbose.set = true;
        {
            const PoissonRunLink link(mp_progress, cancel);
            runPoissonReconstruction();
        }
        PoissonInput::instance().reset();
        stopIfRequested();
        advance();

        // Import of the reconstructed triangles.
        const std::size_t complexFaces = poissonImportOutput(mesh, L);
        stopIfRequested();

        // Small components.
        face_connected_components(mesh, components);
        LOG_DEBUG_STREAM("Connected components: " << components.size() << std::endl);
        for (const auto& component : components) {
            double area = 0.0;
            for (int f : component) area += mesh_triangle_area(mesh, OpenMesh::FaceHandle(f));
            if (area < minArea)
                for (int f : component) mesh.delete_face(OpenMesh::FaceHandle(f), true);
        }
        mesh.garbage_collection(true, true, true);
        stopIfRequested();

        // Tiny edges and first smoothing.
        collapse_epsilon_edges(mesh, float(L * 0.0625));
        poissonSmoothTangential(mesh, 2);
        mesh.update_normals();
        LOG_DEBUG_STREAM("Initial reconstruction with " << mesh.n_faces() << " faces computed" << std::endl);
        LOG_DEBUG_STREAM("Complex faces: " << complexFaces << std::endl);
        stopIfRequested();

        // Uniform remeshing, then smoothing again.
        {
            Remeshing::UniformRemesherT<TriMeshf> remesher(mesh, mp_progress);
            remesher.set_edge_lengths(float(0.7 * double(Lf)), float(1.4 * double(Lf)));
            remesher.remesh(5, 0, true, 0);
        }
        stopIfRequested();
        advance();
        poissonSmoothTangential(mesh, 2);
        stopIfRequested();

        // Regions far from the cloud.
        PoissonMeshCleanup cleanup(points, &mesh, PoissonMeshCleanup::Parameters{L, 2.0 * L, minArea, false, false});
        cleanup.tag_far_triangles();
        stopIfRequested();
        advance();
        cleanup.erode_tags();
        cleanup.dilate_tags();
        cleanup.tag_small_connected_components();
        cleanup.delete_tagged_triangles();
        advance();
        stopIfRequested();

        finishJobEntry(meshObject);
        LOG_INFO("Dense surface with {} faces computed", mesh.n_faces());
    } catch (const PoissonCancelled&) {
        stopPoissonJob(objectId);
        finishCancelled(4, objectId);
        return;
    } catch (const std::bad_alloc& e) {
        PoissonInput::instance().reset();
        LOG_ERROR("Memory exception: {}", e.what());
        finishWithError(4, tr("The application does not have enough memory available"), objectId);
        return;
    } catch (const std::exception& e) {
        PoissonInput::instance().reset();
        LOG_ERROR("Caught exception: {}", e.what());
        finishWithError(4, poissonFailureText(e), objectId);
        return;
    }
    finishWithResult(5);
}

}  // namespace Xol
