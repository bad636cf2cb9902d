/*
 * Turns the planar regions of a mesh into texture patches and lays them out on square atlas
 * layers. build_patches drives the work: a measuring pass cuts oversized regions through
 * cut_region_at_plane, a parallel pass rasterises what is left, and pack hands the patches to
 * pack_texture_layers, which reports placements back through callbacks. The two mesh exporters
 * read those results and give an empty mesh for a layer that does not exist. Layers refer to
 * patches by position in patches_, so that vector must keep its order once packing has run.
 */
#include "SurfaceReconstruction/TextureAtlas.h"

#include "Data/PlanarRegionMesh.h"
#include "Geometry/TriangleMeshHelpers.h"
#include "Image/ProgressBase.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <iostream>
#include <set>

namespace Xol {

namespace {

double atlas_seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

TextureAtlas::TextureAtlas(PlanarRegionMesh* mesh, size_t /*count*/, ProgressBase* progress)
    : mesh_(mesh), progress_(progress)
{
}

double TextureAtlas::pixel_size() const
{
    // Anti-aliasing works by rasterising finer than the final texture: a texture pixel of 2.0 with
    // factor 4 gives raster pixels of 0.5.
    return parameters_.tex_pixel_width / double(parameters_.tex_anti_aliasing);
}

long long TextureAtlas::max_extent() const
{
    // With width 1024, margin 2 and factor 4 this is (1024 - 4) * 4 = 4080; adding margin() = 8 on
    // both sides gives layer_size() = 4096 again. The result is zero or negative when the margins
    // use up the width, which build_patches checks for.
    return (static_cast<long long>(parameters_.tex_atlas_width) - 2LL * parameters_.tex_patch_margin) *
           parameters_.tex_anti_aliasing;
}

int TextureAtlas::margin() const
{
    return parameters_.tex_anti_aliasing * parameters_.tex_patch_margin;
}

int TextureAtlas::layer_size() const
{
    return parameters_.tex_anti_aliasing * parameters_.tex_atlas_width;
}

TexturePatchPtr TextureAtlas::make_patch(int region) const
{
    // Reads the region's face list as it stands, so the list must be current. Setting up the
    // raster is enough to know columns() and rows(); the measuring pass uses that and skips the
    // rasterising.
    const PlanarRegion& r = mesh_->regions[size_t(region)];
    auto patch = std::make_shared<TexturePatch>(mesh_, std::vector<int>(r.faces.begin(), r.faces.end()));
    patch->frame().m_plane.set(r.plane.point(), r.plane.normal());
    patch->setup_raster(pixel_size());
    return patch;
}

bool TextureAtlas::build_patches(const SurfaceReconstructionParameters& parameters)
{
    // Stored first because max_extent(), pixel_size() and margin() all read parameters_.
    parameters_ = parameters;
    patches_.clear();
    layers_.clear();
    cuts_ = 0;
    if (!mesh_)
        return false;
    // Without room for a patch inside the margins no cut can ever make a region fit.
    const long long A = max_extent();
    // Written as a negated comparison so that a NaN pixel width is refused as well.
    if (parameters_.tex_anti_aliasing < 1 || !(parameters_.tex_pixel_width > 0.0) || A < 1 ||
        parameters_.tex_patch_margin < 0) {
        LOG_ERROR_STREAM("Texture layer of " << parameters_.tex_atlas_width << " pixels leaves no room for patches with margin "
                  << parameters_.tex_patch_margin << std::endl);
        return false;
    }
    // Both passes below go by the face lists of the regions.
    mesh_->update_associated_faces();

    // Measuring pass: a region too large for a layer is cut, and only its two halves are
    // measured again.
    std::deque<int> todo;
    for (size_t r = 0; r < mesh_->regions.size(); ++r)
        todo.push_back(int(r));
    while (!todo.empty()) {
        const int r = todo.front();
        todo.pop_front();
        // A cut can move every face into the new region; the emptied one keeps its number and is
        // skipped here and in the patch pass.
        if (mesh_->regions[size_t(r)].faces.empty())
            continue;
        const TexturePatchPtr patch = make_patch(r);
        // The comparison is strict, as in PackingGrid::place, which refuses a shape as wide or as
        // high as the layer.
        if (patch->columns() < A && patch->rows() < A)
            continue;
        if (cuts_ >= kMaxCuts)
            continue; // fails in the patch pass
        LOG_DEBUG_STREAM("Large region of dimension: " << patch->columns() << " " << patch->rows() << " (" << A << ", "
                  << A << ")" << std::endl);
        // Number the new region will get, since a cut appends it at the end.
        const size_t b = mesh_->regions.size();
        cut_region_at_plane(r, *patch);
        ++cuts_;
        // A cut that moved no face cannot make the region fit; it fails in the patch pass.
        if (mesh_->regions.size() > b && !mesh_->regions[b].faces.empty()) {
            // One cut may not be enough: with A = 4080, a region 10000 pixels long becomes two of
            // about 5000, and each of these is cut again to about 2500.
            todo.push_back(r);
            todo.push_back(int(b));
        }
    }

    // Patch pass.
    const int R = int(mesh_->regions.size());
    ProgressBase console;
    console.start(uint64_t(R), 10, "Init regions");
    std::atomic<bool> failed{false};
    const int n = margin();
#pragma omp parallel for schedule(dynamic, 1)
    // Patches differ much in size, so iterations are handed out one at a time. The mesh is no
    // longer cut at this point; patches_ and the progress counter are shared between threads and
    // changed under the critical section.
    for (int r = 0; r < R; ++r) {
#pragma omp critical
        console.advance(1);
        // An OpenMP loop cannot be left with break, so after a failure the remaining iterations
        // just fall through. Relaxed order is enough because the flag guards no other data and its
        // final value is read after the loop has joined.
        if (mesh_->regions[size_t(r)].faces.empty() || failed.load(std::memory_order_relaxed))
            continue;
        const TexturePatchPtr patch = make_patch(r);
        if (patch->columns() >= A || patch->rows() >= A) {
            LOG_ERROR_STREAM("This should not happen. All patches should be split." << std::endl);
            failed.store(true, std::memory_order_relaxed);
        }
        if (patch->columns() < 1 || patch->rows() < 1) {
            LOG_DEBUG_STREAM("Skipping patch of zero dimension" << std::endl);
            continue;
        }
        patch->rasterize(n);
        if (patch->has_pixels()) {
#pragma omp critical
            // Patches arrive in order of completion, so a patch's position here is not its region
            // number.
            patches_.push_back(patch);
        }
    }
    // Leaves before packing, so layers_ stays empty.
    if (failed.load())
        return false;

    const auto t_pack = std::chrono::steady_clock::now();
    const bool packed = pack(layer_size());
    LOG_DEBUG_STREAM("Time for packing: " << atlas_seconds_since(t_pack) << " sec " << std::endl);

    // Raster points are built whatever the packing result.
    const auto t_concat = std::chrono::steady_clock::now();
    const int P = int(patches_.size());
    console.start(uint64_t(P), 10, "Concat raster points");
#pragma omp parallel for schedule(static)
    for (int i = 0; i < P; ++i) {
        patches_[size_t(i)]->concat_raster_points();
#pragma omp critical
        console.advance(1);
    }
    LOG_DEBUG_STREAM("Time for concatenate raster points: " << atlas_seconds_since(t_concat) << " sec. Patches: " << P
              << std::endl);
    return packed;
}

bool TextureAtlas::cut_region_at_plane(int a, const TexturePatch& patch)
{
    PlanarRegionMesh& m = *mesh_;
    // OpenMesh needs the status flags to mark elements as deleted and to collect them later. Until
    // garbage_collection runs, deleted faces keep their slots, so the face numbers held in S stay
    // valid during the scan.
    m.request_vertex_status();
    m.request_edge_status();
    m.request_halfedge_status();
    m.request_face_status();

    const int W = patch.columns(), H = patch.rows();
    // The line stands across the longer axis; equal sides are cut across the rows. A patch of 6000
    // x 2000 gives normal (1, 0) and d = -3000, so line_value is x - 3000: negative on the near
    // side, positive on the far side.
    const Vec2d normal = H < W ? Vec2d(1.0, 0.0) : Vec2d(0.0, 1.0);
    const double d = -0.5 * double(std::max(W, H));
    const auto line_value = [&](const Vec3d& p) { return (normal | patch.world_to_pixel(p)) + d; };
    const auto position = [&](OpenMesh::VertexHandle v) { return to_vec3d(m.point(v)); };
    LOG_DEBUG_STREAM("Cuttinig region " << a << " at plane: " << normal[0] << " " << normal[1] << " " << d << std::endl);

    const auto& list = m.regions[size_t(a)].faces;
    std::set<int> S(list.begin(), list.end());

    // Splitting only removes the current face (and perhaps a neighbour) and appends new faces at
    // the end, so the faces before the current one stay checked: the scan resumes after it.
    auto it = S.begin();
    while (it != S.end()) {
        const int F = *it;
        bool split = false;
        auto h = m.halfedge_handle(OpenMesh::FaceHandle(F));
        for (int k = 0; k < 3 && !split; ++k, h = m.next_halfedge_handle(h)) {
            const auto e = m.edge_handle(h);
            const auto h0 = m.halfedge_handle(e, 0);
            const auto h1 = m.halfedge_handle(e, 1);
            const auto u = m.from_vertex_handle(h0);
            const auto g = m.to_vertex_handle(h0);
            const double t = line_value(position(u));
            const double o = line_value(position(g));
            // Splits only edges whose ends lie on opposite sides and more than 0.001 pixels off
            // the line. This avoids sliver triangles beside a vertex that is nearly on the line,
            // and keeps edges that end in a newly inserted vertex from being split over and over.
            if (!(o * t < 0.0 && std::fabs(t) > 0.001 && std::fabs(o) > 0.001))
                continue;
            split = true;
            // Fraction of the way from u to g where the line value is zero: t = -2 and o = 6 give
            // s = 2 / 8 = 0.25, and -2 * 0.75 + 6 * 0.25 = 0.
            const double s = -t / (o - t);
            const Vec3d Q = position(u) * (1.0 - s) + position(g) * s;
            // Faces and opposite corners are gathered before anything is deleted, because replace
            // takes away the connectivity they are read from. On a boundary edge one of the two
            // faces is invalid and is left out.
            const auto w = m.face_handle(h0);
            const auto v = m.face_handle(h1);
            const auto kw = w.is_valid() ? m.to_vertex_handle(m.next_halfedge_handle(h0)) : OpenMesh::VertexHandle();
            const auto kv = v.is_valid() ? m.to_vertex_handle(m.next_halfedge_handle(h1)) : OpenMesh::VertexHandle();
            const auto O = m.add_vertex(TriMeshf::Point(float(Q[0]), float(Q[1]), float(Q[2])));
            // Replaces triangle (x, y, k) by (x, O, k) and (k, O, y), which keeps its winding.
            // Both new faces inherit the region id, so a neighbour from another region is split
            // too, leaving no gap along the edge, but does not enter S.
            const auto replace = [&](OpenMesh::FaceHandle face, OpenMesh::VertexHandle x, OpenMesh::VertexHandle y,
                                     OpenMesh::VertexHandle k) {
                const int32_t id = m.region_id(face);
                m.set_region_id(face, -1);
                // Passing false keeps vertices that lose their last face; the add_face calls below
                // still need them.
                m.delete_face(face, false);
                const auto f1 = m.add_face(x, O, k);
                const auto f2 = m.add_face(k, O, y);
                for (const auto nf : {f1, f2})
                    if (nf.is_valid())
                        m.set_region_id(nf, id);
                if (id == a) {
                    S.erase(face.idx());
                    for (const auto nf : {f1, f2})
                        if (nf.is_valid())
                            S.insert(nf.idx());
                }
            };
            if (w.is_valid())
                replace(w, u, g, kw);
            // The corners are swapped because h1 runs from g to u.
            if (v.is_valid())
                replace(v, g, u, kv);
        }
        // After a split the iterator points at an erased element, so the position is found again
        // by face number.
        it = split ? S.upper_bound(F) : std::next(it);
    }

    // Renumbers the faces, so S and earlier handles are stale from here on; the loop below goes by
    // region ids instead.
    m.garbage_collection(true, true, true);

    const int32_t b = int32_t(m.regions.size());
    for (const auto fh : m.faces()) {
        if (m.region_id(fh) != a)
            continue;
        Vec2d c(0.0, 0.0);
        for (const auto vh : m.fv_range(fh))
            c += patch.world_to_pixel(position(vh));
        c /= 3.0;
        // The centroid decides for the whole triangle, which also settles those left uncut by the
        // tolerance; one exactly on the line goes to the new region.
        if ((normal | c) + d >= 0.0)
            m.set_region_id(fh, b);
    }
    const PlanarRegion copy = m.regions[size_t(a)];
    // The faces already carry id b, so the region must exist before the face lists are rebuilt.
    m.regions.push_back(copy);
    m.update_associated_faces();
    return true;
}

void TextureAtlas::build_layer_mesh(TriMeshf& mesh, size_t layer) const
{
    mesh.clear();
    mesh.request_vertex_texcoords2D();
    if (layer >= layers_.size())
        return;
    const TextureLayer& L = *layers_[layer];
    std::vector<OpenMesh::VertexHandle> added;
    for (size_t index : L.patches) {
        const TexturePatch& patch = *patches_[index];
        const std::vector<int>& vertices = patch.vertices();
        added.resize(vertices.size());
        for (size_t k = 0; k < vertices.size(); ++k) {
            const auto& p = mesh_->point(OpenMesh::VertexHandle(vertices[k]));
            const auto v = mesh.add_vertex(p);
            const Vec3d a = patch.world_to_atlas().transform_point(to_vec3d(p));
            // The v axis is flipped, since atlas rows count downwards: atlas pixel (1024, 1024) in
            // a layer of 4096 gives u = 0.25 and v = 0.75.
            mesh.set_texcoord2D(v, TriMeshf::TexCoord2D(float(a[0]) / float(L.width),
                                                        1.0f - float(a[1]) / float(L.height)));
            added[k] = v;
        }
        const auto new_vertex = [&](int v) {
            // Maps a source mesh vertex to its copy in this patch. The binary search needs
            // patch.vertices() in ascending order and containing v.
            return added[size_t(std::lower_bound(vertices.begin(), vertices.end(), v) - vertices.begin())];
        };
        for (const FaceRaster& f : patch.faces())
            if (f.corners[0] >= 0)
                mesh.add_face(new_vertex(f.corners[0]), new_vertex(f.corners[1]), new_vertex(f.corners[2]));
    }
    mesh.update_normals();
}

void TextureAtlas::export_layer_mesh(TriMeshd& part_mesh, size_t layer) const
{
    part_mesh.clear();
    part_mesh.request_vertex_texcoords2D();
    TriMeshf work;
    build_layer_mesh(work, layer);
    for (const auto v : work.vertices()) {
        const auto nv = part_mesh.add_vertex(to_vec3d(work.point(v)));
        const auto& t = work.texcoord2D(v);
        part_mesh.set_texcoord2D(nv, TriMeshd::TexCoord2D(t[0], t[1]));
    }
    for (const auto f : work.faces()) {
        OpenMesh::VertexHandle c[3];
        face_corner_vertices(work, f, c);
        // The freshly built work mesh has no deleted elements and its vertices were added in
        // order, so its indices hold in part_mesh too.
        part_mesh.add_face(OpenMesh::VertexHandle(c[0].idx()), OpenMesh::VertexHandle(c[1].idx()),
                           OpenMesh::VertexHandle(c[2].idx()));
    }
    part_mesh.update_normals();
}

bool TextureAtlas::pack(int S)
{
    std::vector<double> areas(patches_.size());
    for (size_t i = 0; i < patches_.size(); ++i)
        areas[i] = patches_[i]->pixel_area();
    // The callback drops the layer number; a patch's layer is found through the patches list of
    // each layer. Packing again replaces the layers and overwrites the placements.
    return pack_texture_layers(
        S, areas, [this](size_t i) { return patches_[i]->pixels(); },
        [this](size_t i, size_t, int dx, int dy) { patches_[i]->set_placement(dx, dy); }, layers_, progress_);
}

} // namespace Xol
