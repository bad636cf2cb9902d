/*
 * Maps between world space, a plane's local rectangle and a pixel grid laid over it, and walks
 * line segments through such a grid. Setting the pixel size derives the local-to-pixel scale and
 * its inverse, then combines both with the frame's own matrices into the world matrices that the
 * point and direction conversions read. The line walk is a free function that shares no state with
 * the raster and takes the grid size as arguments.
 */
#include "Geometry/PlaneRaster.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Xol {

PlaneRaster::PlaneRaster() { update_pixel_matrices(); }

bool PlaneRaster::set_pixel_size(double s) {
    const double w = m_frame.m_localBBMax[0] - m_frame.m_localBBMin[0];
    const double h = m_frame.m_localBBMax[1] - m_frame.m_localBBMin[1];
    // A rectangle without extent would make the scale 0 / 0; a grid too large for 32-bit
    // pixel counts cannot be addressed.
    const double limit = static_cast<double>(std::numeric_limits<int>::max()) - 1.0;
    // The comparisons are negated so that a NaN size or extent fails too.
    if (!(s > 0.0) || !(w > 0.0) || !(h > 0.0)) return false;
    const double dd = w / s + 0.5;
    const double ed = h / s + 0.5;
    if (!(dd < limit) || !(ed < limit)) return false;
    const int d = static_cast<int>(dd);
    const int e = static_cast<int>(ed);
    if (d < 1 || e < 1) return false;
    // Pixel positions run from 0 to d inclusive, hence one more column than steps. A width of 10
    // with size 3 gives dd = 3.83, d = 3, 4 columns and a scale of 0.3, so the right edge lands on
    // pixel 3 exactly.
    m_columns = d + 1;
    m_rows = e + 1;

    const double sx = d / w;
    const double sy = e / h;
    m_localToPixel.set_identity();
    m_localToPixel(0, 0) = sx;
    m_localToPixel(1, 1) = sy;
    m_localToPixel(0, 3) = -m_frame.m_localBBMin[0] * sx;
    m_localToPixel(1, 3) = -m_frame.m_localBBMin[1] * sy;
    m_pixelToLocal = m_localToPixel;
    m_pixelToLocal.invert();
    update_pixel_matrices();
    return true;
}

// The products are stored, not computed on demand, so this has to run again after the frame is
// changed through frame() or m_frame.
void PlaneRaster::update_pixel_matrices() {
    m_worldToPixel = m_localToPixel * m_frame.m_worldToLocal;
    m_pixelToWorld = m_frame.m_localToWorld * m_pixelToLocal;
}

Vec2d PlaneRaster::world_to_pixel(const Vec3d& p) const {
    const Vec3d q = m_worldToPixel.transform_point(p);
    return Vec2d(q[0], q[1]);
}

Vec2d PlaneRaster::transform_2d(const Vec2d& pixel) const {
    const Vec3d q = m_pixelToLocal.transform_point(Vec3d(pixel[0], pixel[1], 0.0));
    return Vec2d(q[0], q[1]);
}

Vec3d PlaneRaster::pixel_to_world(const Vec2d& v) const {
    const Matrix4x4& m = m_pixelToWorld;
    // Column 3, the translation, is left out. The result is not normalised: its length follows the
    // pixel size.
    return Vec3d(m(0, 0) * v[0] + m(0, 1) * v[1], m(1, 0) * v[0] + m(1, 1) * v[1], m(2, 0) * v[0] + m(2, 1) * v[1]);
}

namespace {

// Integer part (toward zero) of v + 0.5, clamped to the 32-bit range so that far-away or
// non-finite end points cannot overflow the conversion.
int round_end(double v) {
    // Truncation after adding 0.5 sends everything between -1.5 and 0.5 to pixel 0.
    const double r = v + 0.5;
    constexpr double lo = -1073741824.0, hi = 1073741823.0;  // keeps differences within int
    // NaN fails this comparison and ends up at the lower bound.
    if (!(r > lo)) return static_cast<int>(lo);
    if (!(r < hi)) return static_cast<int>(hi);
    return static_cast<int>(r);
}

}  // namespace

void rasterize_line(int columns, int rows, const Vec2d& p0, const Vec2d& p1, std::vector<Vec2i>& pixels) {
    pixels.clear();
    const int x0 = round_end(p0[0]), y0 = round_end(p0[1]);
    const int x1 = round_end(p1[0]), y1 = round_end(p1[1]);
    const int dx = x1 - x0, dy = y1 - y0;
    // Both walks below go towards increasing values of the longer axis, swapping the ends if
    // needed, so the shorter axis rises exactly when dx and dy have the same sign.
    const int step = ((dx > 0 && dy > 0) || (dx < 0 && dy < 0)) ? 1 : -1;
    const int adx = std::abs(dx), ady = std::abs(dy);
    auto add = [&](int x, int y) {
        if (x >= 0 && x < columns && y >= 0 && y < rows) pixels.emplace_back(x, y);
    };
    if (ady <= adx) {
        int x = x0, y = y0, xe = x1;
        if (dx < 0) {
            x = x1;
            y = y1;
            xe = x0;
        }
        // Error term of the midpoint test, 64-bit because doubled differences can exceed int. For
        // (0,0)-(4,2) it starts at 0 and the walk gives (0,0), (1,1), (2,1), (3,2), (4,2).
        long long E = 2LL * ady - adx;
        add(x, y);
        for (++x; x <= xe; ++x) {
            if (E >= 0) {
                y += step;
                E += 2LL * (ady - adx);
            } else {
                E += 2LL * ady;
            }
            add(x, y);
        }
    } else {
        int x = x0, y = y0, ye = y1;
        if (dy < 0) {
            x = x1;
            y = y1;
            ye = y0;
        }
        long long E = 2LL * adx - ady;
        add(x, y);
        for (++y; y <= ye; ++y) {
            // A tie keeps x here, while the flatter case above steps on a tie: (0,0)-(2,4) gives
            // (0,0), (0,1), (1,2), (1,3), (2,4).
            if (E > 0) {
                x += step;
                E += 2LL * (adx - ady);
            } else {
                E += 2LL * adx;
            }
            add(x, y);
        }
    }
}

}  // namespace Xol
