/*
 * Turns the planar faces of a patch into pixels with barycentric weights, then into one world
 * sample position per pixel. setup_raster fits the plane frame and the grid, rasterize fills the
 * per-face pixel lists on that grid, and concat_raster_points merges those lists into
 * raster_points_, so the three run in that order. A face index that the mesh does not have keeps a
 * record whose corners stay -1, and the passes skip it. set_placement only changes the mapping to
 * the atlas; pixel lists stay in the patch's own coordinates.
 */
#include "SurfaceReconstruction/TexturePatch.h"

#include "Data/PlanarRegionMesh.h"
#include "Geometry/BinaryStencil.h"
#include "Geometry/TriangleMeshHelpers.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <utility>

namespace Xol {

namespace {

// Bit used in two separate stencils: the occupancy mask of rasterize and the seen mask of
// concat_raster_points. Each stencil is local to its function, so the meanings cannot mix.
constexpr unsigned int kPatchMarkBit = 1u;

// One edge of a triangle span: the x of the edge at row y.
struct PatchSpanEdge
{
    Vec2d a;
    Vec2d b;
    // Divides by the height of the edge, so a and b must differ in y; rasterize_triangle builds
    // spans only from such edges. For a = (0, 0), b = (4, 8) and y = 2 the result is 1.
    double x_at(double y) const { return a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1]); }
};

// Barycentric weights of raster point (x, y) in a raster-space triangle; the triangle's centroid
// weights when it has no area.
Vec3d patch_pixel_weights(const Vec2i& px, const std::array<Vec2d, 3>& c)
{
    const Vec3d p(px[0], px[1], 0.0);
    Vec3d w(1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0);
    barycentric_coordinates(p, Vec3d(c[0][0], c[0][1], 0.0), Vec3d(c[1][0], c[1][1], 0.0),
                            Vec3d(c[2][0], c[2][1], 0.0), w);
    return w;
}

// Integer range lo..hi of a double interval clipped to 0..limit - 1; empty (lo > hi) when the
// interval misses it.
std::pair<int, int> patch_clip_range(double lo, double hi, int limit)
{
    // Clipping happens in double, before the conversion, because converting a value outside the
    // range of int is undefined. With limit 10, the interval -3..12 becomes 0..9. The negated
    // comparison below also sends NaN to the empty result, and a limit of 0 gives an upper end of
    // -1, which is empty too.
    lo = std::max(lo, 0.0);
    hi = std::min(hi, double(limit) - 1.0);
    if (!(lo <= hi))
        return {1, 0};
    return {int(lo), int(hi)};
}

} // namespace

// Cuts the triangle at its middle corner into at most two spans, each bounded by two edges, and
// walks the rows of each span. Both output lists are cleared first, so a rejected triangle leaves
// them empty.
void rasterize_triangle(int columns, int rows, const std::vector<Vec2d>& corners, std::vector<Vec2i>& pixels,
                        std::vector<Vec3d>& weights)
{
    pixels.clear();
    weights.clear();
    if (corners.size() != 3)
        return;
    for (const Vec2d& c : corners)
        if (!std::isfinite(c[0]) || !std::isfinite(c[1]))
            return;

    // Only the spans use the sorted copy; the weights further down need the corners in the
    // caller's order. Sorting by y also makes an edge shared by two triangles run from the same
    // start to the same end in both, so both work out its x from the same values.
    std::array<Vec2d, 3> s{{corners[0], corners[1], corners[2]}};
    std::sort(s.begin(), s.end(), [](const Vec2d& a, const Vec2d& b) { return a[1] < b[1]; });
    const Vec2d &A = s[0], &B = s[1], &C = s[2];

    struct Span
    {
        PatchSpanEdge e0, e1;
        double top, bottom;
    };
    std::vector<Span> spans;
    if (A[1] == B[1] && B[1] == C[1]) {
        return;
    } else if (A[1] == B[1]) {
        spans.push_back({{A, C}, {B, C}, A[1], C[1]});
    } else if (B[1] == C[1]) {
        spans.push_back({{A, B}, {A, C}, A[1], B[1]});
    } else {
        // The row at the middle corner belongs to the upper span alone, because a span starts at
        // floor(top + 1). With corner rows 0.5, 3 and 5.5 the first span covers rows 1 to 3 and
        // the second rows 4 to 5.
        spans.push_back({{A, C}, {A, B}, A[1], B[1]});
        spans.push_back({{A, C}, {B, C}, B[1], C[1]});
    }

    const double x0 = corners[0][0], y0 = corners[0][1];
    const double x1 = corners[1][0], y1 = corners[1][1];
    const double x2 = corners[2][0], y2 = corners[2][1];
    const double D = (y2 - y0) * (x1 - x0) - (x2 - x0) * (y1 - y0);
    // D is twice the signed area. Adding it to 1.0 treats anything up to about 1.1e-16 as zero,
    // and volatile makes the sum a stored double, so the comparison cannot be folded away or done
    // in higher precision.
    volatile double onePlus = std::fabs(D) + 1.0;
    const bool degenerate = onePlus == 1.0;

    for (const Span& sp : spans) {
        const auto [ry0, ry1] = patch_clip_range(std::floor(sp.top + 1.0), std::floor(sp.bottom), rows);
        for (int y = ry0; y <= ry1; ++y) {
            const double xa = sp.e0.x_at(y), xb = sp.e1.x_at(y);
            const double xl = std::min(xa, xb), xr = std::max(xa, xb);
            // The left edge is included and the right edge is not: xl = 2 and xr = 5 give columns
            // 2 to 4. A pixel exactly on an edge between two neighbours therefore goes to the
            // right-hand one only.
            const auto [cx0, cx1] = patch_clip_range(std::ceil(xl), std::ceil(xr - 1.0), columns);
            for (int x = cx0; x <= cx1; ++x) {
                Vec3d w(1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0);
                if (!degenerate) {
                    // Dividing by the signed D makes the weights independent of the winding. For
                    // corners (0, 0), (4, 0), (0, 4), D is 16 and pixel (1, 1) gets w1 = w2 = 4 /
                    // 16 = 0.25, leaving 0.5 for the first corner.
                    const double w1 = ((x - x0) * (y2 - y0) - (y - y0) * (x2 - x0)) / D;
                    const double w2 = ((y - y0) * (x1 - x0) - (x - x0) * (y1 - y0)) / D;
                    w = Vec3d(1.0 - w1 - w2, w1, w2);
                }
                pixels.emplace_back(x, y);
                weights.push_back(w);
            }
        }
    }
    // One line per triangle rather than per pixel keeps the error stream readable.
    if (degenerate && !pixels.empty())
        LOG_DEBUG_STREAM("degen tri: (" << x0 << " " << y0 << "), (" << x1 << " " << y1 << "), (" << x2 << " " << y2
                  << ")" << std::endl);
}

// ---------------------------------------------------------------------------------------------

TexturePatch::TexturePatch(const PlanarRegionMesh* mesh, const std::vector<int>& faces) : mesh_(mesh)
{
    faces_.reserve(faces.size());
    for (int f : faces) {
        FaceRaster r;
        r.face = f;
        // A record is appended even when this test fails, which keeps faces_ parallel to the given
        // index list.
        if (mesh_ && f >= 0 && size_t(f) < mesh_->n_faces()) {
            OpenMesh::VertexHandle v[3];
            face_corner_vertices(*mesh_, OpenMesh::FaceHandle(f), v);
            for (int i = 0; i < 3; ++i)
                r.corners[size_t(i)] = v[i].idx();
            vertices_.insert(vertices_.end(), r.corners.begin(), r.corners.end());
        }
        faces_.push_back(std::move(r));
    }
    // std::unique removes only adjacent repeats, so the sort has to come first. Neighbouring faces
    // share corners, and each vertex should enter the frame fit once.
    std::sort(vertices_.begin(), vertices_.end());
    vertices_.erase(std::unique(vertices_.begin(), vertices_.end()), vertices_.end());
}

// Reads mesh_ without a null check. That holds because vertex indices are recorded only when there
// is a mesh, and callers skip faces whose corners are -1.
Vec3d TexturePatch::vertex_position(int v) const
{
    return to_vec3d(mesh_->point(OpenMesh::VertexHandle(v)));
}

Vec2d TexturePatch::corner_pixel(int v) const
{
    return world_to_pixel(vertex_position(v));
}

bool TexturePatch::setup_raster(double pixel_size)
{
    std::vector<Vec3d> positions;
    positions.reserve(vertices_.size());
    for (int v : vertices_)
        positions.push_back(vertex_position(v));
    bool ok = m_frame.fit_to_points(positions, 1e-4);
    ok = ok && set_pixel_size(pixel_size);
    if (!ok) {
        // A grid of -1 by -1 makes rasterize stop early with empty pixel lists.
        m_columns = -1;
        m_rows = -1;
    }
    update_pixel_matrices();
    // Has to follow the pixel matrices, since the atlas matrix is a product with m_worldToPixel.
    update_atlas_matrices();
    return ok;
}

// Works in three steps: collect the outline pixels of the patch, fill the triangles and add the
// outline, then grow the margin. One occupancy mask is shared by all faces and links the last two
// steps. A negative margin counts as 0, and a repeated call starts from empty lists.
void TexturePatch::rasterize(int n)
{
    const int W = m_columns, H = m_rows;
    n = std::max(n, 0);
    for (FaceRaster& fr : faces_) {
        fr.inner_pixels.clear();
        fr.inner_weights.clear();
        fr.margin_pixels.clear();
        fr.margin_weights.clear();
    }
    if (W < 1 || H < 1 || !mesh_)
        return;

    // Boundary lines: the edges of the patch's faces whose other side is not in the patch.
    std::vector<int> own;
    own.reserve(faces_.size());
    for (const FaceRaster& fr : faces_)
        own.push_back(fr.face);
    // Sorted for the binary search that decides whether the face across an edge belongs to the
    // patch.
    std::sort(own.begin(), own.end());
    std::vector<std::vector<Vec2i>> boundary(faces_.size());
    std::vector<Vec2i> line;
    for (size_t i = 0; i < faces_.size(); ++i) {
        if (faces_[i].corners[0] < 0)
            continue;
        auto h = mesh_->halfedge_handle(OpenMesh::FaceHandle(faces_[i].face));
        for (int k = 0; k < 3; ++k, h = mesh_->next_halfedge_handle(h)) {
            const auto other = mesh_->opposite_face_handle(h);
            // An invalid handle means the edge lies on the border of the mesh, which also counts
            // as outline.
            if (other.is_valid() && std::binary_search(own.begin(), own.end(), other.idx()))
                continue;
            rasterize_line(W, H, corner_pixel(mesh_->from_vertex_handle(h).idx()),
                           corner_pixel(mesh_->to_vertex_handle(h).idx()), line);
            boundary[i].insert(boundary[i].end(), line.begin(), line.end());
        }
    }

    // The mask is n pixels wider than the grid on every side, because margin pixels can have
    // negative coordinates. With W = 10 and n = 2, x = -2 maps to 0 and x = 11 maps to 13, the
    // last of 14 columns. Ring r looks at most r + 1 pixels past the grid, so it stays inside.
    BinaryStencil mask(W + 2 * n, H + 2 * n);
    const auto marked = [&](int x, int y) { return mask.test(x + n, y + n, kPatchMarkBit); };
    const auto mark = [&](int x, int y) { mask.set_bits(x + n, y + n, true, kPatchMarkBit); };

    // Inner pass.
    std::vector<std::array<Vec2d, 3>> raster_corners(faces_.size());
    std::vector<Vec2d> tri(3);
    for (size_t i = 0; i < faces_.size(); ++i) {
        FaceRaster& fr = faces_[i];
        if (fr.corners[0] < 0)
            continue;
        for (int k = 0; k < 3; ++k)
            tri[size_t(k)] = raster_corners[i][size_t(k)] = corner_pixel(fr.corners[size_t(k)]);
        rasterize_triangle(W, H, tri, fr.inner_pixels, fr.inner_weights);
        for (const Vec2i& p : fr.inner_pixels)
            mark(p[0], p[1]);
        // The fill rule leaves out pixels on top and right edges, so outline pixels still unmarked
        // are added here. Faces filled later do not test the mask, so they can list such a pixel
        // again; concat_raster_points resolves that.
        for (const Vec2i& p : boundary[i]) {
            if (marked(p[0], p[1]))
                continue;
            fr.inner_pixels.push_back(p);
            fr.inner_weights.push_back(patch_pixel_weights(p, raster_corners[i]));
            mark(p[0], p[1]);
        }
    }

    // Margin pass: every face grows all its rings before the next face starts.
    std::vector<Vec2i> front, ring;
    // Starts only after all inner pixels are marked, so a margin never covers the inside of
    // another face. Where two margins compete for a pixel, the earlier face gets it.
    for (size_t i = 0; i < faces_.size() && n > 0; ++i) {
        FaceRaster& fr = faces_[i];
        if (fr.corners[0] < 0)
            continue;
        front.clear();
        // Only inner pixels with at least one unmarked neighbour among the eight can grow, so the
        // rest are left out of the front.
        for (const Vec2i& p : fr.inner_pixels) {
            bool open = false;
            for (int dy = -1; dy <= 1 && !open; ++dy)
                for (int dx = -1; dx <= 1 && !open; ++dx)
                    open = (dx != 0 || dy != 0) && !marked(p[0] + dx, p[1] + dy);
            if (open)
                front.push_back(p);
        }
        for (int r = 0; r < n && !front.empty(); ++r) {
            ring.clear();
            for (const Vec2i& p : front)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if ((dx != 0 || dy != 0) && !marked(p[0] + dx, p[1] + dy))
                            ring.emplace_back(p[0] + dx, p[1] + dy);
            // Candidates are not marked while they are collected, so several front pixels can
            // propose the same one. Sorting brings the repeats together for std::unique and fixes
            // the pixel order. A lone pixel with n = 2 gains rings of 8 and 16 pixels.
            std::sort(ring.begin(), ring.end(), [](const Vec2i& a, const Vec2i& b) {
                return a[0] != b[0] ? a[0] < b[0] : a[1] < b[1];
            });
            ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
            front.clear();
            for (const Vec2i& p : ring) {
                fr.margin_pixels.push_back(p);
                mark(p[0], p[1]);
                front.push_back(p);
            }
        }
        // These pixels lie outside their triangle, so their weights extrapolate and the resulting
        // positions continue the face's plane.
        fr.margin_weights.reserve(fr.margin_pixels.size());
        for (const Vec2i& p : fr.margin_pixels)
            fr.margin_weights.push_back(patch_pixel_weights(p, raster_corners[i]));
    }
}

// Goes over the lists twice: first for the bounding box and an upper bound on the count, then to
// keep the first occurrence of each pixel. Weights are matched to pixels by index, as rasterize
// leaves them.
void TexturePatch::concat_raster_points()
{
    raster_points_.clear();
    int x0 = std::numeric_limits<int>::max(), y0 = x0;
    int x1 = std::numeric_limits<int>::min(), y1 = x1;
    size_t total = 0;
    for (const FaceRaster& fr : faces_) {
        for (const auto* list : {&fr.inner_pixels, &fr.margin_pixels})
            for (const Vec2i& p : *list) {
                x0 = std::min(x0, p[0]);
                y0 = std::min(y0, p[1]);
                x1 = std::max(x1, p[0]);
                y1 = std::max(y1, p[1]);
            }
        total += fr.inner_pixels.size() + fr.margin_pixels.size();
    }
    // Without pixels the box still holds its start values, and the size computed from them would
    // overflow int.
    if (total == 0) {
        raster_points_.shrink_to_fit();
        return;
    }
    // Offsetting by the box minimum keeps negative margin coordinates valid: columns -2 to 11 need
    // a width of 14.
    BinaryStencil seen(x1 - x0 + 1, y1 - y0 + 1);
    raster_points_.reserve(total);
    for (const FaceRaster& fr : faces_) {
        if (fr.corners[0] < 0)
            continue;
        const Vec3d P0 = vertex_position(fr.corners[0]);
        const Vec3d P1 = vertex_position(fr.corners[1]);
        const Vec3d P2 = vertex_position(fr.corners[2]);
        const auto add = [&](const std::vector<Vec2i>& pixels, const std::vector<Vec3d>& weights) {
            for (size_t k = 0; k < pixels.size(); ++k) {
                const Vec2i& p = pixels[k];
                if (seen.test(p[0] - x0, p[1] - y0, kPatchMarkBit))
                    continue;
                seen.set_bits(p[0] - x0, p[1] - y0, true, kPatchMarkBit);
                const Vec3d& w = weights[k];
                raster_points_.push_back({p, P0 * w[0] + P1 * w[1] + P2 * w[2]});
            }
        };
        add(fr.inner_pixels, fr.inner_weights);
        add(fr.margin_pixels, fr.margin_weights);
    }
    raster_points_.shrink_to_fit();
}

// Uses the exact projected corners rather than counted pixels, so it needs setup_raster but not
// rasterize. The length of the cross product ignores winding; legs of 4 and 3 pixels at a right
// angle give 6.
double TexturePatch::pixel_area() const
{
    double sum = 0.0;
    for (const FaceRaster& fr : faces_) {
        if (fr.corners[0] < 0)
            continue;
        Vec3d q[3];
        for (int k = 0; k < 3; ++k)
            q[k] = m_localToPixel.transform_point(
                m_frame.world_to_local().transform_point(vertex_position(fr.corners[size_t(k)])));
        const Vec3d a(q[1][0] - q[0][0], q[1][1] - q[0][1], 0.0);
        const Vec3d b(q[2][0] - q[0][0], q[2][1] - q[0][1], 0.0);
        sum += 0.5 * (a % b).norm();
    }
    return sum;
}

void TexturePatch::update_atlas_matrices()
{
    // The pixel transform applies first and the shift second, so with placement (100, 50) pixel
    // (3, 4) lands at (103, 54).
    world_to_atlas_ = placement_ * m_worldToPixel;
}

void TexturePatch::set_placement(int dx, int dy)
{
    placement_ = Matrix4x4::translation(Vec3d(dx, dy, 0.0));
    x_offset_ = dx;
    y_offset_ = dy;
    update_atlas_matrices();
}

std::vector<Vec2i> TexturePatch::pixels() const
{
    std::vector<Vec2i> out;
    size_t total = 0;
    for (const FaceRaster& fr : faces_)
        total += fr.inner_pixels.size() + fr.margin_pixels.size();
    out.reserve(total);
    for (const FaceRaster& fr : faces_) {
        out.insert(out.end(), fr.inner_pixels.begin(), fr.inner_pixels.end());
        out.insert(out.end(), fr.margin_pixels.begin(), fr.margin_pixels.end());
    }
    return out;
}

bool TexturePatch::has_pixels() const
{
    for (const FaceRaster& fr : faces_)
        if (!fr.inner_pixels.empty() || !fr.margin_pixels.empty())
            return true;
    return false;
}

} // namespace Xol
