// The tracer object, its raster, the density splat and the Hessian eigen-analysis.

#include "SurfaceReconstruction/FootprintTracer.h"

#include "PointCloud/PointData.h"
#include "Utils/LogStream.h"

#include <Eigen/Eigenvalues>

#include <QColor>
#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Xol {

namespace {

// The largest finite float. It starts the bounding box inside out, so that the first point
// replaces both corners.
constexpr float kLargestFloat = 3.4028234663852886e38f;

// Sobel derivative along x scaled by 1/8: columns dx = -1, 0, +1, entries dy = -1, 0, +1.
const Image::Kernel kSobelX = {{-0.125f, -0.25f, -0.125f}, {0.0f, 0.0f, 0.0f}, {0.125f, 0.25f, 0.125f}};
// The same along y.
const Image::Kernel kSobelY = {{-0.125f, 0.0f, 0.125f}, {-0.25f, 0.0f, 0.25f}, {-0.125f, 0.0f, 0.125f}};

// One axis of a bilinear lookup in a square kernel of n pixels: the two pixel indices and the
// fraction, as Image::kernel_value_2d and Image::interpolate find them. False when the
// position lies outside (-1, n), where the kernel reads 0.
struct KernelTap
{
    int i0 = 0, i1 = 0;
    // Weight of i1; i0 gets 1 - f.
    float f = 0.0f;
};

bool kernel_tap(float x, int n, KernelTap& tap)
{
    // Written as a negated range test so that NaN is rejected too.
    if (!(x > -1.0f && x < static_cast<float>(n)))
        return false;
    const double v = x;
    // floor, not a plain cast, which would turn -0.5 into 0. With n = 9, x = 2.25 gives pixels 2
    // and 3 with f = 0.25; x = -0.5 gives -1 and 0, both clamped to 0, so the border value
    // repeats.
    const int x0 = static_cast<int>(std::floor(v));
    tap.f = static_cast<float>(v - x0);
    tap.i0 = std::clamp(x0, 0, n - 1);
    tap.i1 = std::clamp(x0 + 1, 0, n - 1);
    return true;
}

}  // namespace

// --- raster record ------------------------------------------------------------------------------

void FootprintRaster::resize(int columns, int rows)
{
    for (Image* image : {&density, &direction_x, &direction_y}) {
        // project_to_raster adds into the density, so pixels of an earlier use must not survive in
        // a raster used again.
        image->resize(0, 0);
        image->resize(columns, rows);
    }
    // Eigenvalues of an earlier density would be stale. While the list is empty, build_graph finds
    // a size mismatch and adds nothing to the graph of a raster that has pixels.
    eigen.clear();
}

// Takes second derivatives by applying the Sobel kernels twice and stores, for each pixel, the
// eigenvalues and directions of the scaled Hessian. It must run after the density is complete;
// build_graph reads the major values.
void FootprintRaster::compute_hessian()
{
    Image dx, dy, dxx, dxy, dyy;
    density.convolve(dx, kSobelX);
    density.convolve(dy, kSobelY);
    dx.convolve(dxx, kSobelX);
    dx.convolve(dxy, kSobelY);
    dy.convolve(dyy, kSobelY);

    const size_t n = density.data().size();
    eigen.assign(n, HessianEigen{});
    for (size_t i = 0; i < n; ++i) {
        const double gx = dx.data()[i], gy = dy.data()[i];
        // Scales the second derivatives as in the curvature of the surface z = density, damping
        // them on steep slopes: gx = gy = 2 gives s = 3. s is at least 1, so the division is
        // defined, and a common factor leaves the eigenvectors unchanged.
        const double s = std::sqrt(1.0 + gx * gx + gy * gy);
        Eigen::Matrix2d m;
        m << dxx.data()[i] / s, dxy.data()[i] / s, dxy.data()[i] / s, dyy.data()[i] / s;
        const Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> solver(m);
        const Eigen::Vector2d values = solver.eigenvalues();  // ascending
        const Eigen::Matrix2d vectors = solver.eigenvectors();
        // The first is minor unless its absolute value exceeds the second's.
        const int minor = std::fabs(values[0]) > std::fabs(values[1]) ? 1 : 0;
        const int major = 1 - minor;
        HessianEigen& e = eigen[i];
        // Eigen returns the eigenvectors as columns, hence the second index.
        e.minor_vector = Vec2d(vectors(0, minor), vectors(1, minor));
        e.major_vector = Vec2d(vectors(0, major), vectors(1, major));
        e.minor_value = values[minor];
        e.major_value = values[major];
    }
}

// Draws the density relative to its peak, in grey or with the direction images as hue. Pixels
// below the threshold stay transparent.
void FootprintRaster::to_qimage(QImage& out, double gain, double threshold, bool colour) const
{
    const int w = columns(), h = rows();
    float c = 0.0f;
    for (const float v : density.data())
        c = std::max(c, v);
    out = QImage(w, h, QImage::Format_ARGB32);
    out.fill(0);
    // An empty or all-zero density has no peak to divide by; the picture stays fully transparent.
    if (c <= 0.0f)
        return;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const size_t i = size_t(col) + size_t(row) * size_t(w);
            // With a peak of 200 and a gain of 50, a density of 2 gives 0.5, and 4 or more
            // saturates. The threshold applies to this scaled value: 0.01 then means a density of
            // 0.04.
            const float f = static_cast<float>(density.data()[i] * gain / c);
            if (!(f >= threshold))
                continue;
            const float v = std::min(f, 1.0f);
            if (!colour) {
                const int g = static_cast<int>(v * 255.0f + 0.5f);
                out.setPixel(col, row, qRgba(g, g, g, 255));
                continue;
            }
            const double a = direction_x.data()[i], b = direction_y.data()[i];
            const double r = std::sqrt(a * a + b * b);
            double hue = 0.0;
            // Without a direction the angle is undefined, and the hue stays 0.
            if (r >= 1e-12) {
                // acos covers 0 to 180 degrees, and the sign of b selects the other half: a = 0, b
                // = -1 gives 90, then 270, then a hue of 0.75. The clamp keeps rounding from
                // pushing the ratio outside the domain of acos.
                hue = std::acos(std::clamp(a / r, -1.0, 1.0)) * 180.0 / M_PI;
                if (b < 0.0)
                    hue = 360.0 - hue;
                hue /= 360.0;
            }
            out.setPixel(col, row, QColor::fromHsvF(static_cast<float>(std::min(hue, 1.0)), 1.0f, v).rgba());
        }
    }
}

// --- tracer -------------------------------------------------------------------------------------

FootprintTracer::FootprintTracer(const PointData& cloud, const Parameters& parameters, const PlaneFrame& sketch_frame,
                                 ProgressBase* progress, const QString& debug_folder)
    : m_cloud(cloud), m_parameters(parameters), m_progress(progress ? progress : &m_own_progress),
      m_debug_folder(debug_folder)
{
    // The optimisation's schedule divides by iterations - 1.
    if (m_parameters.iterations < 2) {
        LOG_WARNING_STREAM("FootprintTracer: " << m_parameters.iterations << " iterations raised to 2" << std::endl);
        m_parameters.iterations = 2;
    }
    const std::vector<Vec3f>* points = cloud.points();
    if (!points || points->empty()) {
        LOG_ERROR_STREAM("FootprintTracer: no points to trace" << std::endl);
        return;
    }
    Vec3f lo(kLargestFloat, kLargestFloat, kLargestFloat), hi(-kLargestFloat, -kLargestFloat, -kLargestFloat);
    for (const Vec3f& p : *points) {
        double height = 0.0;
        // The box is measured along the sketch axes, not the world axes, so the raster lines up
        // with the sketch.
        const Vec2d local = sketch_frame.to_local(Vec3d(p), &height);
        const Vec3f q(static_cast<float>(local[0]), static_cast<float>(local[1]), static_cast<float>(height));
        lo.minimize(q);
        hi.maximize(q);
    }
    const Vec3f centre = (lo + hi) * 0.5f;
    // Grows the box by a quarter about its centre: 0 to 10 becomes -1.25 to 11.25. The margin
    // gives the kernel room around points at the edge.
    const Vec3f half = (hi - lo) * 1.25f * 0.5f;
    const Vec3f new_lo = centre - half, new_hi = centre + half;
    const Vec3d origin = sketch_frame.to_world(Vec2d(new_lo[0], new_lo[1]), 0.0);
    const Vec3f size = new_hi - new_lo;
    // The axes carry the raster's extent as their length, which set_raster reads back with norm().
    set_raster(m_parameters.pixel_size, origin, sketch_frame.x_axis() * double(size[0]),
               sketch_frame.y_axis() * double(size[1]));
}

// Builds the raster in a local object and stores it after all checks have passed. A refused call
// leaves m_raster as it was but the tracer invalid, and compute_density then returns false.
bool FootprintTracer::set_raster(double pixel_size, const Vec3d& origin, const Vec3d& x_axis, const Vec3d& y_axis)
{
    m_valid = false;
    PlaneRaster raster;
    if (!raster.frame().set_frame_from_axes(origin, x_axis, y_axis, false)) {
        LOG_ERROR_STREAM("FootprintTracer: the points span no area in the sketch plane" << std::endl);
        return false;
    }
    // Rounds to whole pixels and adds one: a length of 12.5 at pixel size 0.1 gives 126. Working
    // in double keeps a huge count from overflowing an int before the limit is tested.
    const double columns = std::floor(x_axis.norm() / pixel_size + 0.5) + 1.0;
    const double rows = std::floor(y_axis.norm() / pixel_size + 0.5) + 1.0;
    if (!(pixel_size > 0.0) || !std::isfinite(pixel_size)) {
        LOG_ERROR_STREAM("FootprintTracer: invalid pixel size " << pixel_size << std::endl);
        return false;
    }
    // The negated comparison also refuses a NaN product. Testing before set_pixel_size refuses an
    // oversized raster before its dimensions are used.
    if (!(columns * rows <= double(kMaxRasterPixels))) {
        LOG_ERROR_STREAM("FootprintTracer: raster of " << columns << " x " << rows << " pixels refused (limit "
                  << kMaxRasterPixels << " pixels)" << std::endl);
        return false;
    }
    if (!raster.set_pixel_size(pixel_size)) {
        LOG_ERROR_STREAM("FootprintTracer: invalid pixel size " << pixel_size << std::endl);
        return false;
    }
    m_raster = raster;
    m_valid = true;
    const PlaneFrame& f = m_raster.frame();
    LOG_DEBUG_STREAM("Raster dimension: " << m_raster.columns() << " " << m_raster.rows() << " - "
              << f.local_bb_min()[0] << " " << f.local_bb_min()[1] << " - " << f.local_bb_max()[0] << " "
              << f.local_bb_max()[1] << std::endl);
    return true;
}

// Fills the density and, if a debug folder is set, saves a picture of it. The result depends on
// the raster being valid; a picture that cannot be saved does not change it.
bool FootprintTracer::compute_density(FootprintRaster& raster)
{
    if (!m_valid) {
        raster.resize(0, 0);
        return false;
    }
    project_to_raster(8, raster);
    QImage picture;
    raster.to_qimage(picture, 50.0, 0.01, true);
    if (!m_debug_folder.isEmpty()) {
        const QString path = m_debug_folder + "/density.png";
        if (picture.save(path, "PNG"))
            LOG_DEBUG_STREAM("Density image saved: " << path.toStdString() << std::endl);
    }
    return true;
}

// Adds a small Gaussian around each point, placed at its exact sub-pixel position, so the density
// is a smooth count of the points nearby. Kernel size 1 counts points per pixel instead.
void FootprintTracer::project_to_raster(int kernel_size, FootprintRaster& raster)
{
    if (!m_valid) {
        raster.resize(0, 0);
        return;
    }
    const int columns = m_raster.columns(), rows = m_raster.rows();
    raster.resize(columns, rows);
    // The integer half size spans three standard deviations: size 8 gives 4 / 3, about 1.33
    // pixels.
    const Image kernel = Image::gaussian_kernel_2d(kernel_size, static_cast<float>((kernel_size / 2) / 3.0));
    const int h = kernel.width() / 2;
    const int kernel_size_px = kernel.width();
    const float kernel_centre = static_cast<float>(kernel_size_px / 2);
    const float* kernel_data = kernel.data().data();
    // Sized for the widest block and reused for each point, which avoids allocations in the loop.
    std::vector<KernelTap> taps_x(size_t(2 * h + 1)), taps_y(size_t(2 * h + 1));
    std::vector<int> target_x(size_t(2 * h + 1)), target_y(size_t(2 * h + 1));
    const std::vector<Vec3f>& points = *m_cloud.points();
    const size_t count = points.size();
    m_progress->start(count, 10000, QCoreApplication::translate("Progress", "Project to raster").toStdString());
    std::vector<float>& density = raster.density.data();
    for (size_t i = 0; i < count; ++i) {
        if (m_progress->would_update(i))
            m_progress->set_value(i);
        const Vec2d px = m_raster.world_to_pixel(Vec3d(points[i]));
        // Whole numbers are pixel centres, so adding 0.5 and truncating picks the nearest pixel:
        // 3.7 becomes 4.2, then 4.
        const double fx = px[0] + 0.5, fy = px[1] + 0.5;
        // A point far outside the raster (not in this cloud's box) cannot be binned.
        if (!(fx > -1e9 && fx < 1e9 && fy > -1e9 && fy < 1e9))
            continue;
        const int col = static_cast<int>(fx), row = static_cast<int>(fy);
        if (kernel_size == 1) {
            if (raster.density.contains(col, row))
                density[size_t(col) + size_t(row) * size_t(columns)] += 1.0f;
            continue;
        }
        // kernel_value_2d(k - px, r - py) for the whole 9 x 9 block: the bilinear lookup
        // positions of one point share their fractions, so the taps of every column and row
        // are found once (the same float arithmetic, so the same values).
        int valid_columns = 0, valid_rows = 0;
        // Accepted columns are packed at the front, and the index advances on success alone, so
        // taps_x[a] always belongs to target_x[a]. For px = 3.7 and a kernel 9 wide, column 4
        // reads position 4 + 0.3, between kernel pixels 4 and 5 with f = 0.3.
        for (int c = -h; c <= h; ++c) {
            const int k = col + c;
            if (k >= 0 && k < columns &&
                kernel_tap(kernel_centre + static_cast<float>(k - px[0]), kernel_size_px, taps_x[valid_columns]))
                target_x[valid_columns++] = k;
        }
        for (int j = -h; j <= h; ++j) {
            const int r = row + j;
            if (r >= 0 && r < rows &&
                kernel_tap(kernel_centre + static_cast<float>(r - px[1]), kernel_size_px, taps_y[valid_rows]))
                target_y[valid_rows++] = r;
        }
        for (int b = 0; b < valid_rows; ++b) {
            const KernelTap& ty = taps_y[b];
            float* out = density.data() + size_t(target_y[b]) * size_t(columns);
            const float* k0 = kernel_data + size_t(ty.i0) * size_t(kernel_size_px);
            const float* k1 = kernel_data + size_t(ty.i1) * size_t(kernel_size_px);
            for (int a = 0; a < valid_columns; ++a) {
                const KernelTap& tx = taps_x[a];
                // The four weights sum to 1: fractions 0.3 and 0.5 give 0.35, 0.15, 0.35 and 0.15.
                // Adding rather than assigning lets neighbouring points build up the ridge.
                out[target_x[a]] += (1.0f - tx.f) * (1.0f - ty.f) * k0[tx.i0] + tx.f * (1.0f - ty.f) * k0[tx.i1] +
                                    (1.0f - tx.f) * ty.f * k1[tx.i0] + tx.f * ty.f * k1[tx.i1];
            }
        }
    }
    m_progress->set_value(count);
}

// Expects vertices in the raster frame's local coordinates, as optimize_polylines leaves them.
// Height 0 puts the results on the frame's plane, not at the heights of the cloud. Previous
// contents of points are replaced.
void FootprintTracer::to_world(const Polyline& polyline, std::vector<Vec3f>& points) const
{
    points.clear();
    points.reserve(polyline.size());
    for (const Vec2f& p : polyline)
        points.push_back(Vec3f(m_raster.frame().to_world(Vec2d(p[0], p[1]), 0.0)));
}

}  // namespace Xol
