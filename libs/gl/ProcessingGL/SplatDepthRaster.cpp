#include "ProcessingGL/SplatDepthRaster.h"

#include "Geometry/Matrix4x4.h"
#include "Geometry/NormalGeometry.h"
#include "PointCloud/NormalCompression.h"
#include "PointCloud/PointData.h"
#include "Utils/MemoryInfo.h"

#include <emmintrin.h>
#include <immintrin.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace Xol {

void SplatDepthCloud::assign(const PointData& cloud)
{
    const std::vector<Vec3f>* points = cloud.points();
    const std::vector<Vec3f>* normalValues = cloud.normals();
    const std::size_t n = points ? points->size() : 0;
    if (points)
        positions.assign(points->begin(), points->end());
    else
        positions.clear();
    normals.assign(n, 0);
    if (!normalValues || normalValues->size() != n)
        return;
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < std::int64_t(n); ++i) {
        unsigned char code[2];
        compress_normal_to_bytes((*normalValues)[std::size_t(i)], code);
        normals[std::size_t(i)] = std::uint16_t(code[0] | (code[1] << 8));
    }
}

void SplatDepthCloud::clear()
{
    positions = {};
    normals = {};
    threadDepth = {};
}

namespace {

// The splat of one point in the view: the disc coordinates of a window position p are
// M (p - c), inside where their squared length is at most 1; the linear depth there is
// d0 + g . (p - c). x0..x1, y0..y1 bound the pixels whose centres it may cover.
struct SplatFootprint
{
    float cx, cy;
    float m00, m01, m10, m11;
    float d0, gx, gy;
    std::int32_t x0, x1, y0, y1;
};

// The normal of every code, as the programs decode it.
const std::vector<Vec3f>& normalTable()
{
    static const std::vector<Vec3f> table = [] {
        std::vector<Vec3f> t(65536);
        for (int polar = 0; polar < 256; ++polar)
            for (int azimuth = 0; azimuth < 256; ++azimuth)
                t[std::size_t(azimuth | (polar << 8))] =
                    decompress_normal_from_bytes((unsigned char)azimuth, (unsigned char)polar);
        return t;
    }();
    return table;
}

struct ViewSetup
{
    float mv[16];   // column-major, as the programs' matrices
    float p[16];
    float width, height;
    float nearPlane, range;
    bool perspective;
    // A centre beyond outsideX (in units of w) lies more pixels outside the view than the
    // largest footprint's half width. A disc of radius r centred at eye point e reaches the
    // view only where |x_clip(e)| <= w(e) + r reachX (|y_clip(e)| likewise): the footprint's
    // half width in clip units is at most r (|x row| + |x_clip / w| |w row|) with the lengths
    // of the projection's rows over the eye axes, and |x_clip / w| at most outsideX.
    float reachX, reachY;
    float outsideX, outsideY;

    Vec3f linear(const Vec3f& v) const
    {
        return Vec3f(mv[0] * v[0] + mv[4] * v[1] + mv[8] * v[2], mv[1] * v[0] + mv[5] * v[1] + mv[9] * v[2],
                     mv[2] * v[0] + mv[6] * v[1] + mv[10] * v[2]);
    }
    std::array<float, 4> project(const Vec3f& v, float w) const
    {
        std::array<float, 4> out;
        for (int r = 0; r < 4; ++r)
            out[std::size_t(r)] = p[r] * v[0] + p[4 + r] * v[1] + p[8 + r] * v[2] + p[12 + r] * w;
        return out;
    }
    // The pixel offset of centre + axis from the centre under the projection linearised at the
    // centre.
    std::array<float, 2> projectedAxis(const std::array<float, 4>& clip, const Vec3f& axis) const
    {
        const std::array<float, 4> d = project(axis, 0.0f);
        const float w2 = clip[3] * clip[3];
        return {(d[0] * clip[3] - clip[0] * d[3]) / w2 * 0.5f * width,
                (d[1] * clip[3] - clip[1] * d[3]) / w2 * 0.5f * height};
    }
};

// The widest footprint in pixels, as the point size of the programs is bounded.
constexpr float kLargestSplat = 2048.0f;
// The farthest a drawn disc's centre lies from the view's middle, in halves of the view.
constexpr float kSplatCentreOutside = 1.25f;

// std::floor as an int, without the library call the baseline instruction set makes of it.
inline int floorOfSplatCoordinate(float value)
{
    const int i = int(value);
    return float(i) > value ? i - 1 : i;
}

// The footprint of point i; false when the splat draws nothing.
bool splatFootprint(const SplatDepthCloud& cloud, const ViewSetup& view, std::size_t i, SplatFootprint& out)
{
    const Vec3f& position = cloud.positions[i];
    const Vec3f eye = view.linear(position) + Vec3f(view.mv[12], view.mv[13], view.mv[14]);
    const std::array<float, 4> clip = view.project(eye, 1.0f);
    // A point is drawn when its centre lies in front of the camera between the near and far
    // planes and its disc reaches into the view: the discs just outside a view's edge cover
    // its edge pixels as they cover those of the view beside it.
    if (!(clip[3] > 0.0f) || std::abs(clip[2]) > clip[3])
        return false;
    float radius = cloud.radiusBaseFactor;
    if (cloud.radiusDistanceScaling > 0.0f)
        radius *= cloud.radiusDistanceScaling * eye.norm();
    if (std::abs(clip[0]) > std::min(clip[3] + radius * view.reachX, clip[3] * view.outsideX) ||
        std::abs(clip[1]) > std::min(clip[3] + radius * view.reachY, clip[3] * view.outsideY))
        return false;
    const Vec3f normal = normalTable()[cloud.normals[i]];
    const Vec3f t1 = any_orthogonal(normal);
    const Vec3f t2 = normal % t1;
    Vec3f axis1 = radius * view.linear(t1);
    Vec3f axis2 = radius * view.linear(t2);
    if (cloud.backfaceCulling) {
        const Vec3f toEye = view.perspective ? -eye : Vec3f(0.0f, 0.0f, 1.0f);
        if ((view.linear(normal) | toEye) < 0.0f)
            return false;
    }
    std::array<float, 2> s1 = view.projectedAxis(clip, axis1);
    std::array<float, 2> s2 = view.projectedAxis(clip, axis2);
    float det = s1[0] * s2[1] - s2[0] * s1[1];
    if (std::abs(det) <= 1e-3f * (s1[0] * s1[0] + s1[1] * s1[1] + s2[0] * s2[0] + s2[1] * s2[1])) {
        // Seen edge-on: the disc turns to face the viewer.
        axis1 = Vec3f(radius, 0.0f, 0.0f);
        axis2 = Vec3f(0.0f, radius, 0.0f);
        s1 = view.projectedAxis(clip, axis1);
        s2 = view.projectedAxis(clip, axis2);
        det = s1[0] * s2[1] - s2[0] * s1[1];
    }
    if (std::abs(det) < 1e-12f)
        return false;
    const float extentX = std::sqrt(s1[0] * s1[0] + s2[0] * s2[0]);
    const float extentY = std::sqrt(s1[1] * s1[1] + s2[1] * s2[1]);
    const float size = std::clamp(2.0f * std::max(extentX, extentY) + 1.0f, 1.0f, kLargestSplat);
    out.cx = (clip[0] / clip[3] * 0.5f + 0.5f) * view.width;
    out.cy = (clip[1] / clip[3] * 0.5f + 0.5f) * view.height;
    // The inverse of the axes' pixel matrix (columns s1, s2).
    out.m00 = s2[1] / det;
    out.m01 = -s2[0] / det;
    out.m10 = -s1[1] / det;
    out.m11 = s1[0] / det;
    // Linear depth of the eye z centre + u axis1 + v axis2, shifted by the offset.
    const float toDepth = -1.0f / view.range;
    out.d0 = (eye[2] + cloud.depthOffset + view.nearPlane) * toDepth;
    out.gx = (axis1[2] * out.m00 + axis2[2] * out.m10) * toDepth;
    out.gy = (axis1[2] * out.m01 + axis2[2] * out.m11) * toDepth;
    // Pixel centres inside both the point's square and the disc's bounding box.
    const float halfX = std::min(0.5f * size, extentX), halfY = std::min(0.5f * size, extentY);
    // The centre lies at most outsideX (outsideY) view halves from the middle, so these stay
    // well inside the int range.
    out.x0 = std::max(0, -floorOfSplatCoordinate(-(out.cx - halfX - 0.5f)));
    out.x1 = std::min(int(view.width) - 1, floorOfSplatCoordinate(out.cx + halfX - 0.5f));
    out.y0 = std::max(0, -floorOfSplatCoordinate(-(out.cy - halfY - 0.5f)));
    out.y1 = std::min(int(view.height) - 1, floorOfSplatCoordinate(out.cy + halfY - 0.5f));
    return out.x0 <= out.x1 && out.y0 <= out.y1;
}

constexpr int kBandRows = 16;
// Discs whose bounds hold at most this many pixel centres are drawn as their points are met.
constexpr int kDirectPixels = 64;
// Discs at most this many pixels wide test every pixel of their bounds.
constexpr int kNarrowPixels = 8;

// What the pixels of one row of a disc need: the centre's column, the disc coordinates
// and the depth's steps per pixel, and their values at the row's dx = 0.
struct DiscRow
{
    float cx, m00, m10, gx, u0, v0, e0;
};

// The pixels x..x1 of a row of a disc one at a time.
void drawDiscRowPixels(const DiscRow& r, float* row, int x, int x1)
{
    for (; x <= x1; ++x) {
        const float dx = float(x) + 0.5f - r.cx;
        const float u = r.m00 * dx + r.u0, v = r.m10 * dx + r.v0;
        const float d = std::clamp(r.e0 + r.gx * dx, 0.0f, 1.0f);
        const float candidate = u * u + v * v <= 1.0f ? d : 1.0f;
        row[x] = std::min(row[x], candidate);
    }
}

// The pixels x.. of a row of a wide disc, four at a time with the same arithmetic as one at a
// time, while four remain up to x1; returns the first pixel not drawn.
int drawDiscRowQuads(const DiscRow& r, float* row, int x, int x1)
{
    const __m128 cx4 = _mm_set1_ps(r.cx), half4 = _mm_set1_ps(0.5f);
    const __m128 m00 = _mm_set1_ps(r.m00), m10 = _mm_set1_ps(r.m10), gx = _mm_set1_ps(r.gx);
    const __m128 u04 = _mm_set1_ps(r.u0), v04 = _mm_set1_ps(r.v0), e04 = _mm_set1_ps(r.e0);
    const __m128 zero4 = _mm_setzero_ps(), one4 = _mm_set1_ps(1.0f);
    for (; x + 3 <= x1; x += 4) {
        const __m128 px = _mm_cvtepi32_ps(_mm_setr_epi32(x, x + 1, x + 2, x + 3));
        const __m128 dx = _mm_sub_ps(_mm_add_ps(px, half4), cx4);
        const __m128 u = _mm_add_ps(_mm_mul_ps(m00, dx), u04);
        const __m128 v = _mm_add_ps(_mm_mul_ps(m10, dx), v04);
        const __m128 d = _mm_min_ps(_mm_max_ps(_mm_add_ps(e04, _mm_mul_ps(gx, dx)), zero4), one4);
        const __m128 inside = _mm_cmple_ps(_mm_add_ps(_mm_mul_ps(u, u), _mm_mul_ps(v, v)), one4);
        const __m128 candidate = _mm_or_ps(_mm_and_ps(inside, d), _mm_andnot_ps(inside, one4));
        _mm_storeu_ps(row + x, _mm_min_ps(_mm_loadu_ps(row + x), candidate));
    }
    return x;
}

// As drawDiscRowQuads, eight at a time where the processor has AVX: the same operations in
// every lane (no fused multiply-add), so the depths are those of four or one at a time.
__attribute__((target("avx"))) int drawDiscRowOctets(const DiscRow& r, float* row, int x, int x1)
{
    const __m256 cx8 = _mm256_set1_ps(r.cx), half8 = _mm256_set1_ps(0.5f);
    const __m256 m00 = _mm256_set1_ps(r.m00), m10 = _mm256_set1_ps(r.m10), gx = _mm256_set1_ps(r.gx);
    const __m256 u08 = _mm256_set1_ps(r.u0), v08 = _mm256_set1_ps(r.v0), e08 = _mm256_set1_ps(r.e0);
    const __m256 zero8 = _mm256_setzero_ps(), one8 = _mm256_set1_ps(1.0f);
    for (; x + 7 <= x1; x += 8) {
        const __m256 px = _mm256_cvtepi32_ps(_mm256_setr_epi32(x, x + 1, x + 2, x + 3, x + 4, x + 5, x + 6, x + 7));
        const __m256 dx = _mm256_sub_ps(_mm256_add_ps(px, half8), cx8);
        const __m256 u = _mm256_add_ps(_mm256_mul_ps(m00, dx), u08);
        const __m256 v = _mm256_add_ps(_mm256_mul_ps(m10, dx), v08);
        const __m256 d = _mm256_min_ps(_mm256_max_ps(_mm256_add_ps(e08, _mm256_mul_ps(gx, dx)), zero8), one8);
        const __m256 inside =
            _mm256_cmp_ps(_mm256_add_ps(_mm256_mul_ps(u, u), _mm256_mul_ps(v, v)), one8, _CMP_LE_OS);
        const __m256 candidate = _mm256_or_ps(_mm256_and_ps(inside, d), _mm256_andnot_ps(inside, one8));
        _mm256_storeu_ps(row + x, _mm256_min_ps(_mm256_loadu_ps(row + x), candidate));
    }
    return x;
}

const bool kEightWide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();

// Draws the rows rowFirst..rowLast of the disc of f into the linear depth `linear` (width
// pixels a row), the nearest surface winning per pixel.
void drawFootprint(const SplatFootprint& f, float* linear, int width, int rowFirst, int rowLast)
{
    if (f.x0 == f.x1 && f.y0 == f.y1) {
        // At most one pixel centre inside the bounds: its disc test alone.
        const float dx = float(f.x0) + 0.5f - f.cx, dy = float(f.y0) + 0.5f - f.cy;
        const float u0 = f.m01 * dy, v0 = f.m11 * dy;
        const float u = f.m00 * dx + u0, v = f.m10 * dx + v0;
        if (u * u + v * v <= 1.0f) {
            float& pixel = linear[std::size_t(f.y0) * std::size_t(width) + std::size_t(f.x0)];
            const float e0 = f.d0 + f.gy * dy;
            pixel = std::min(pixel, std::clamp(e0 + f.gx * dx, 0.0f, 1.0f));
        }
        return;
    }
    if (f.x1 - f.x0 < kNarrowPixels) {
        // A narrow disc: every pixel centre of its bounds takes the disc test, four at a time
        // with the same arithmetic as one at a time.
        const __m128 cx4 = _mm_set1_ps(f.cx), half4 = _mm_set1_ps(0.5f);
        const __m128 m00 = _mm_set1_ps(f.m00), m10 = _mm_set1_ps(f.m10), gx = _mm_set1_ps(f.gx);
        const __m128 zero4 = _mm_setzero_ps(), one4 = _mm_set1_ps(1.0f);
        const int quads = (f.x1 - f.x0 + 1) / 4;
        __m128 mu4[2], mv4[2], md4[2];
        for (int q = 0; q < quads; ++q) {
            const int x = f.x0 + 4 * q;
            const __m128 dx4 =
                _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(_mm_setr_epi32(x, x + 1, x + 2, x + 3)), half4), cx4);
            mu4[q] = _mm_mul_ps(m00, dx4);
            mv4[q] = _mm_mul_ps(m10, dx4);
            md4[q] = _mm_mul_ps(gx, dx4);
        }
        for (int y = std::max(f.y0, rowFirst); y <= std::min(f.y1, rowLast); ++y) {
            const float dy = float(y) + 0.5f - f.cy;
            float* row = linear + std::size_t(y) * std::size_t(width);
            const float u0 = f.m01 * dy, v0 = f.m11 * dy, e0 = f.d0 + f.gy * dy;
            int x = f.x0;
            const __m128 u04 = _mm_set1_ps(u0), v04 = _mm_set1_ps(v0), e04 = _mm_set1_ps(e0);
            for (int q = 0; q < quads; ++q) {
                const __m128 u = _mm_add_ps(mu4[q], u04);
                const __m128 v = _mm_add_ps(mv4[q], v04);
                const __m128 d = _mm_min_ps(_mm_max_ps(_mm_add_ps(e04, md4[q]), zero4), one4);
                const __m128 inside = _mm_cmple_ps(_mm_add_ps(_mm_mul_ps(u, u), _mm_mul_ps(v, v)), one4);
                const __m128 candidate = _mm_or_ps(_mm_and_ps(inside, d), _mm_andnot_ps(inside, one4));
                _mm_storeu_ps(row + x, _mm_min_ps(_mm_loadu_ps(row + x), candidate));
                x += 4;
            }
            drawDiscRowPixels(DiscRow{f.cx, f.m00, f.m10, f.gx, u0, v0, e0}, row, x, f.x1);
        }
        return;
    }
    // u^2 + v^2 along a row is a quadratic a dx^2 + 2 b dx + c in dx.
    const float a = f.m00 * f.m00 + f.m10 * f.m10;
    if (!(a > 0.0f))
        return;
    const float inverseA = 1.0f / a;
    for (int y = std::max(f.y0, rowFirst); y <= std::min(f.y1, rowLast); ++y) {
        const float dy = float(y) + 0.5f - f.cy;
        float* row = linear + std::size_t(y) * std::size_t(width);
        const float u0 = f.m01 * dy, v0 = f.m11 * dy, e0 = f.d0 + f.gy * dy;
        // The row's span of the disc, a pixel wider on each side; the disc test below
        // decides every pixel.
        const float b = f.m00 * u0 + f.m10 * v0, c = u0 * u0 + v0 * v0 - 1.0f;
        const float discriminant = b * b - a * c;
        if (discriminant < 0.0f)
            continue;
        const float root = std::sqrt(discriminant);
        const float left = (-b - root) * inverseA + f.cx - 0.5f;
        const float right = (-b + root) * inverseA + f.cx - 0.5f;
        const int x0 = std::max(f.x0, floorOfSplatCoordinate(std::max(left, -1.0f)) - 1);
        const int x1 = std::min(f.x1, -floorOfSplatCoordinate(-std::min(right, float(width))) + 1);
        const DiscRow disc{f.cx, f.m00, f.m10, f.gx, u0, v0, e0};
        int x = x0;
        if (kEightWide)
            x = drawDiscRowOctets(disc, row, x, x1);
        x = drawDiscRowQuads(disc, row, x, x1);
        drawDiscRowPixels(disc, row, x, x1);
    }
}

// Points a thread takes at a time, at most: small clouds are cut finer, their discs being the
// larger ones.
constexpr std::int64_t kPointChunk = 8192;
// The most memory the threads' own depth buffers may take together.
constexpr std::size_t kBufferBudgetBytes = std::size_t(256) << 20;

}  // namespace

void rasterizeSplatDepth(const SplatDepthCloud& cloud, const Matrix4x4& view, const Matrix4x4& projection,
                         int width, int height, float nearPlane, float farPlane, std::vector<float>& depth)
{
    const std::size_t pixels = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0));
    if (width <= 0 || height <= 0 || cloud.positions.empty() || cloud.normals.size() != cloud.positions.size()) {
        depth.assign(pixels, farPlane);
        return;
    }
    ViewSetup setup;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            setup.mv[c * 4 + r] = float(view(r, c));
            setup.p[c * 4 + r] = float(projection(r, c));
        }
    setup.width = float(width);
    setup.height = float(height);
    setup.nearPlane = nearPlane;
    setup.range = farPlane - nearPlane;
    setup.perspective = setup.p[11] != 0.0f;
    auto rowLength = [&](int r) {
        return float(std::sqrt(projection(r, 0) * projection(r, 0) + projection(r, 1) * projection(r, 1) +
                               projection(r, 2) * projection(r, 2)));
    };
    // Half the widest footprint and a pixel beyond the view's edge, in units of w, and no
    // farther than a quarter of the view's half beyond it: the footprint is the disc through
    // the projection linearised at its centre, which holds near the view only.
    setup.outsideX = std::min(1.0f + (kLargestSplat + 2.0f) / setup.width, kSplatCentreOutside);
    setup.outsideY = std::min(1.0f + (kLargestSplat + 2.0f) / setup.height, kSplatCentreOutside);
    setup.reachX = rowLength(0) + setup.outsideX * rowLength(3);
    setup.reachY = rowLength(1) + setup.outsideY * rowLength(3);
    normalTable();
    const float range = farPlane - nearPlane;

    if (omp_in_parallel()) {
        // One view of several rasterised side by side: this thread draws every disc straight
        // into the output, the nearest winning as below.
        resize_with_huge_pages(depth, pixels);
        std::fill(depth.begin(), depth.end(), 1.0f);
        float* linear = depth.data();
        SplatFootprint footprint;
        for (std::size_t i = 0; i < cloud.positions.size(); ++i)
            if (splatFootprint(cloud, setup, i, footprint))
                drawFootprint(footprint, linear, width, 0, height - 1);
        for (std::size_t i = 0; i < pixels; ++i)
            linear[i] = nearPlane + linear[i] * range;
        return;
    }

    // Every thread takes chunks of points. Small discs, as dense clouds give them, it draws at
    // once into a depth buffer of its own, so that nothing is stored for them; larger discs it
    // files by the bands of rows they touch, and every band is then drawn into the output by one
    // thread. The output and the threads' buffers are merged, the nearest disc winning.
    const int threads = std::max(1, omp_get_max_threads());
    // Threads past the buffers the memory allows file all their discs.
    const std::size_t perBuffer = std::max<std::size_t>(1, pixels * sizeof(float));
    const int buffers = int(std::clamp<std::size_t>(kBufferBudgetBytes / perBuffer, 1, std::size_t(threads)));
    const int bands = (height + kBandRows - 1) / kBandRows;
    std::vector<std::vector<float>>& own = cloud.threadDepth;
    own.resize(std::size_t(buffers));
    std::vector<char> drawn(std::size_t(buffers), 0);
    std::vector<std::vector<SplatFootprint>> footprints(static_cast<std::size_t>(threads));
    std::vector<std::vector<std::vector<std::int32_t>>> filed(static_cast<std::size_t>(threads));
    const std::int64_t n = std::int64_t(cloud.positions.size());
    const std::int64_t chunk = std::clamp<std::int64_t>(n / (16 * threads), 16, kPointChunk);
    const std::int64_t chunks = (n + chunk - 1) / chunk;
#pragma omp parallel num_threads(threads)
    {
        const int t = omp_get_thread_num();
        std::vector<float>* buffer = t < buffers ? &own[std::size_t(t)] : nullptr;
        std::vector<SplatFootprint>& mine = footprints[std::size_t(t)];
        std::vector<std::vector<std::int32_t>>& lists = filed[std::size_t(t)];
        lists.assign(std::size_t(bands), {});
        SplatFootprint footprint;
#pragma omp for schedule(dynamic, 1) nowait
        for (std::int64_t c = 0; c < chunks; ++c) {
            const std::int64_t last = std::min(n, (c + 1) * chunk);
            for (std::int64_t i = c * chunk; i < last; ++i) {
                if (!splatFootprint(cloud, setup, std::size_t(i), footprint))
                    continue;
                if (buffer && (footprint.x1 - footprint.x0 + 1) * (footprint.y1 - footprint.y0 + 1) <= kDirectPixels) {
                    if (!drawn[std::size_t(t)]) {
                        resize_with_huge_pages(*buffer, pixels);
                        std::fill(buffer->begin(), buffer->end(), 1.0f);
                        drawn[std::size_t(t)] = 1;
                    }
                    drawFootprint(footprint, buffer->data(), width, 0, height - 1);
                    continue;
                }
                const std::int32_t index = std::int32_t(mine.size());
                mine.push_back(footprint);
                for (int band = footprint.y0 / kBandRows; band <= footprint.y1 / kBandRows; ++band)
                    lists[std::size_t(band)].push_back(index);
            }
        }
    }
    // The large discs are drawn into the output itself (its storage kept from the last view).
    resize_with_huge_pages(depth, pixels);
    float* linear = depth.data();
#pragma omp parallel for schedule(static) num_threads(threads)
    for (std::int64_t i = 0; i < std::int64_t(pixels); ++i)
        linear[i] = 1.0f;
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads)
    for (int band = 0; band < bands; ++band) {
        const int rowFirst = band * kBandRows, rowLast = std::min(height - 1, rowFirst + kBandRows - 1);
        for (std::size_t t = 0; t < filed.size(); ++t)
            if (!filed[t].empty())   // a thread the runtime did not start filed nothing
                for (const std::int32_t index : filed[t][std::size_t(band)])
                    drawFootprint(footprints[t][std::size_t(index)], linear, width, rowFirst, rowLast);
    }
    // The nearest of the output and the threads' buffers, turned into distances.
    constexpr std::int64_t kMergeBlock = 4096;
    const std::int64_t blocks = (std::int64_t(pixels) + kMergeBlock - 1) / kMergeBlock;
#pragma omp parallel for schedule(static) num_threads(threads)
    for (std::int64_t block = 0; block < blocks; ++block) {
        const std::int64_t first = block * kMergeBlock, last = std::min(std::int64_t(pixels), first + kMergeBlock);
        for (std::size_t t = 0; t < own.size(); ++t)
            if (drawn[t])
                for (std::int64_t i = first; i < last; ++i)
                    linear[i] = std::min(linear[i], own[t][std::size_t(i)]);
        for (std::int64_t i = first; i < last; ++i)
            linear[i] = nearPlane + linear[i] * range;
    }
}

}  // namespace Xol
