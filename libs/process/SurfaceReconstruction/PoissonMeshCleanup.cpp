/*
 * Finds the faces of a mesh that have no cloud point within reach, reshapes that selection and
 * deletes it. The selection lives in the faces' tagged bit alone, so each step starts from what
 * the one before left there, and other code using the bit in between would change the result. The
 * distance test asks a k-d tree of usable points about samples on each face, while the growing
 * passes and the component flood look at mesh connectivity. Regions that are small by area lose
 * their tags and therefore stay in the mesh.
 */
#include "SurfaceReconstruction/PoissonMeshCleanup.h"

#include "Geometry/TriangleMeshHelpers.h"
#include "PointCloud/NanoCloudPartial.h"
#include "PointCloud/PointData.h"
#include "SurfaceReconstruction/TriangleSampler.h"
#include "Utils/LogStream.h"

#include <cmath>
#include <deque>
#include <iostream>
#include <limits>

namespace Xol {

// The mesh is dereferenced from here on and must not be null, whereas tag_far_triangles treats a
// null cloud as one without points. Both pointers are borrowed and have to outlive this object.
PoissonMeshCleanup::PoissonMeshCleanup(const PointData* cloud, TriMeshf* mesh, const Parameters& parameters)
    : cloud(cloud), mesh(mesh), parameters(parameters)
{
    clear_tags();
}

void PoissonMeshCleanup::clear_tags()
{
    for (const auto f : mesh->faces()) mesh->status(f).set_tagged(false);
}

void PoissonMeshCleanup::tag_far_triangles()
{
    LOG_DEBUG_STREAM("tag_far_triangles: " << parameters.far_distance << std::endl);
    // Clearing comes before the checks, so an early return leaves no tags from a previous run for
    // the later steps to act on.
    clear_tags();
    const double spacing = parameters.base_length;
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with zero and negative spacings.
    if (!(spacing > 0.0) || !std::isfinite(spacing)) {
        LOG_WARNING_STREAM("tag_far_triangles: base length " << spacing << " is not a positive number, nothing tagged"
                  << std::endl);
        return;
    }

    const std::vector<Vec3f>* points = cloud ? cloud->points() : nullptr;
    const std::vector<unsigned char>* status = cloud ? cloud->status_bits() : nullptr;
    std::vector<std::uint64_t> usable;
    if (points) {
        usable.reserve(points->size());
        // A point counts as usable when there is no status array, when the array is too short to
        // cover it, or when its bit 0 is clear.
        for (std::uint64_t i = 0; i < points->size(); ++i)
            if (!status || i >= status->size() || ((*status)[i] & 1) == 0) usable.push_back(i);
    }
    if (usable.empty()) {
        LOG_WARNING_STREAM("tag_far_triangles: the cloud has no usable point, nothing tagged" << std::endl);
        return;
    }
    // No null check is needed for the cloud here: usable has entries only if the cloud supplied
    // points.
    const std::vector<Vec3f>* normals = cloud->normals();
    bool use_orientation = parameters.consider_normal_orientation;
    if (use_orientation && !normals) {
        LOG_WARNING_STREAM("tag_far_triangles: the cloud has no normals, normal orientation ignored" << std::endl);
        use_orientation = false;
    }

    NanoCloudPartialT<Vec3f> data;
    data.points = points;
    data.indices = &usable;
    data.normals = normals;
    SplatDataKDTreeT<NanoCloudPartialT<Vec3f>> tree(data);
    tree.build(true, 10);

    // The tree's distances are squared, so the limit is squared too: a far_distance of 0.04
    // becomes 0.0016.
    const double t = parameters.far_distance * parameters.far_distance;
    LOG_DEBUG_STREAM("Detecting far triangles: preserve small connected regions: " << int(parameters.preserve_small_regions)
              << ", consider normal orientation: " << int(parameters.consider_normal_orientation) << std::endl);

    const std::int64_t face_count = std::int64_t(mesh->n_faces());
    TriMeshf& m = *mesh;
#pragma omp parallel
    {
        // These buffers are declared inside the parallel region, which gives each thread its own
        // set and lets samples keep its capacity from face to face.
        std::vector<Vec3f> samples;
        size_t found_index[3];
        float found_distance[3];
#pragma omp for schedule(dynamic, 1)
        // The work per face varies widely, from one query for a face near the cloud to a full
        // sampling of a large far one, hence the dynamic schedule.
        for (std::int64_t fi = 0; fi < face_count; ++fi) {
            const OpenMesh::FaceHandle f{int(fi)};
            const auto h0 = m.halfedge_handle(f);
            const auto h1 = m.next_halfedge_handle(h0);
            const auto h2 = m.next_halfedge_handle(h1);
            const Vec3f nf = m.normal(f);
            // Squared distance of a sample to its nearest counting point.
            auto sample_distance = [&](const Vec3f& s) {
                // Three neighbours are fetched so that a point facing away can be passed over for
                // the next one. If all three are rejected, best keeps its huge start value and the
                // sample counts as far.
                const size_t n = tree.knn_search(s.data(), 3, found_index, found_distance);
                double best = std::numeric_limits<double>::max();
                for (size_t k = 0; k < n; ++k) {
                    // Found indices are positions in the usable list, so cloud_index translates
                    // them before the normals are read. A normal at exactly 90 degrees to the face
                    // still counts.
                    if (use_orientation && ((*normals)[data.cloud_index(found_index[k])] | nf) < 0.0f) continue;
                    best = std::min(best, double(found_distance[k]));
                }
                return best;
            };
            const Vec3f& p0 = m.point(m.to_vertex_handle(h0));
            const Vec3f& p1 = m.point(m.to_vertex_handle(h1));
            const Vec3f& p2 = m.point(m.to_vertex_handle(h2));
            // The smallest sample distance decides, so the first sample within reach settles the
            // face; the corners, which every sampling starts with, are tried before the rest.
            bool far = sample_distance(p0) > t && sample_distance(p1) > t && sample_distance(p2) > t;
            if (far) {
                TriangleSamplerT<Vec3f>::sample(p0, p1, p2, spacing, samples);
                // The first three samples are the corners already tested above, so the loop starts
                // at index 3.
                for (size_t i = 3; i < samples.size() && far; ++i) far = sample_distance(samples[i]) > t;
            }
            if (far) m.status(f).set_tagged(true);
        }
    }
    m.update_normals();
}

// Visits the faces around each corner. A neighbour across an edge shares two corners and is met
// twice; the set keeps it once.
void PoissonMeshCleanup::vertex_adjacent_faces(int face, std::set<int>& faces) const
{
    const OpenMesh::FaceHandle f(face);
    for (auto fv = mesh->cfv_iter(f); fv.is_valid(); ++fv)
        for (auto vf = mesh->cvf_iter(*fv); vf.is_valid(); ++vf)
            if (vf->idx() != face) faces.insert(vf->idx());
}

void PoissonMeshCleanup::grow_tags(bool value)
{
    // Same decisions as collecting vertex_adjacent_faces of every candidate into one set: a face
    // is collected exactly when it shares a vertex with a different face that triggers. Both
    // passes only read the tags, so they run in parallel; the tags change afterwards.
    const TriMeshf& m = *mesh;
    const std::int64_t n = std::int64_t(m.n_faces());
    // One char per face rather than vector<bool>, whose packed bits would make threads working on
    // neighbouring faces write to the same word.
    std::vector<char> trigger(size_t(n), 0), collect(size_t(n), 0);
#pragma omp parallel for schedule(dynamic, 4096)
    for (std::int64_t i = 0; i < n; ++i) {
        const OpenMesh::FaceHandle f{int(i)};
        // A face that already has the value cannot trigger; only those on the other side of the
        // border do.
        if (m.status(f).tagged() == value) continue;
        bool hit = false;
        for (auto fv = m.cfv_iter(f); fv.is_valid() && !hit; ++fv)
            for (auto vf = m.cvf_iter(*fv); vf.is_valid(); ++vf)
                if (*vf != f && m.status(*vf).tagged() == value) {
                    hit = true;
                    break;
                }
        trigger[size_t(i)] = hit ? 1 : 0;
    }
#pragma omp parallel for schedule(dynamic, 4096)
    // The second pass hands the value to the neighbours of triggers, so it can reach faces that
    // touch no face with the value themselves. A trigger is collected only when another trigger
    // shares a vertex with it.
    for (std::int64_t i = 0; i < n; ++i) {
        const OpenMesh::FaceHandle g{int(i)};
        bool hit = false;
        for (auto fv = m.cfv_iter(g); fv.is_valid() && !hit; ++fv)
            for (auto vf = m.cvf_iter(*fv); vf.is_valid(); ++vf)
                if (*vf != g && trigger[size_t(vf->idx())]) {
                    hit = true;
                    break;
                }
        collect[size_t(i)] = hit ? 1 : 0;
    }
    for (std::int64_t i = 0; i < n; ++i)
        if (collect[size_t(i)]) mesh->status(OpenMesh::FaceHandle(int(i))).set_tagged(value);
}

void PoissonMeshCleanup::erode_tags()
{
    LOG_DEBUG_STREAM("erode_tags" << std::endl);
    grow_tags(false);
}

void PoissonMeshCleanup::dilate_tags()
{
    LOG_DEBUG_STREAM("dilate_tags" << std::endl);
    grow_tags(true);
}

void mesh_connected_components(const TriMeshf& mesh, std::vector<std::vector<int>>& components)
{
    components.clear();
    const size_t n = mesh.n_faces();
    // A face is marked as queued when it enters the queue, not when it leaves, so a face reached
    // from several neighbours is listed once.
    std::vector<char> taken(n, 0), queued(n, 0);
    std::deque<int> queue;
    for (size_t start = 0; start < n; ++start) {
        const OpenMesh::FaceHandle sf{int(start)};
        if (taken[start] || queued[start] || !mesh.status(sf).tagged()) continue;
        components.emplace_back();
        std::vector<int>& component = components.back();
        queue.push_back(int(start));
        queued[start] = 1;
        while (!queue.empty()) {
            const int fi = queue.front();
            queue.pop_front();
            taken[fi] = 1;
            component.push_back(fi);
            for (auto fh = mesh.cfh_iter(OpenMesh::FaceHandle(fi)); fh.is_valid(); ++fh) {
                const auto g = mesh.face_handle(mesh.opposite_halfedge_handle(*fh));
                // At the mesh border the opposite halfedge belongs to no face and yields an
                // invalid handle, which must be tested before its index is used.
                if (!g.is_valid() || !mesh.status(g).tagged() || taken[g.idx()] || queued[g.idx()]) continue;
                queued[g.idx()] = 1;
                queue.push_back(g.idx());
            }
        }
    }
}

void PoissonMeshCleanup::tag_small_connected_components()
{
    LOG_DEBUG_STREAM("tag_small_connected_components" << std::endl);
    std::vector<std::vector<int>> components;
    mesh_connected_components(*mesh, components);
    LOG_DEBUG_STREAM("Found " << components.size() << " candidate far-regions to be deleted." << std::endl);
    const double a = parameters.min_region_area;
    for (const auto& component : components) {
        double area = 0.0;
        for (const int f : component) area += mesh_triangle_area(*mesh, OpenMesh::FaceHandle(f));
        // With a = 0.01, a region of 0.008 is small whatever its face count, one of 0.015 only
        // with at most three faces, and one of 0.02 or more is not.
        const bool small = area < a || (area < 2.0 * a && component.size() < 4);
        if (!small) continue;
        for (const int f : component) mesh->status(OpenMesh::FaceHandle(f)).set_tagged(false);
    }
}

void PoissonMeshCleanup::delete_tagged_triangles()
{
    const size_t before = mesh->n_faces();
    size_t count = 0;
    // delete_face only marks elements as deleted, so the face handles stay valid during this loop;
    // the storage shrinks in garbage_collection.
    for (const auto f : mesh->faces()) {
        if (!mesh->status(f).tagged()) continue;
        mesh->delete_face(f, true);
        ++count;
    }
    LOG_DEBUG_STREAM("Deleting " << count << " triangles / " << before << std::endl);
    // Compaction renumbers the faces, so face indices gathered earlier, such as those from
    // mesh_connected_components, no longer apply.
    mesh->garbage_collection(true, true, true);
    clear_tags();
}

}  // namespace Xol
