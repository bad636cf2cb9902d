#pragma once
// A pixel grid over the local rectangle of a plane frame, with the matrices between world,
// plane-local and pixel coordinates, and Bresenham rasterisation of a line in a grid.

#include "Geometry/Matrix4x4.h"
#include "Geometry/Plane.h"
#include "Utils/VectorTypes.h"

#include <vector>

namespace Xol {

class PlaneRaster {
public:
    // An invalid default frame, identity pixel matrices and -1 columns and rows.
    PlaneRaster();

    // Columns and rows from the frame's rectangle; the grid spans the rectangle exactly, so
    // the effective pixel size is width / (columns - 1). False (raster unchanged) when the
    // rectangle has no extent or the size is not positive.
    bool set_pixel_size(double size);
    // worldToPixel = localToPixel worldToLocal; pixelToWorld = localToWorld pixelToLocal.
    void update_pixel_matrices();

    // Pixel position of a world point.
    Vec2d world_to_pixel(const Vec3d& p) const;
    // Plane-local position of a pixel position.
    Vec2d transform_2d(const Vec2d& pixel) const;
    // World direction of a pixel-space direction (no translation).
    Vec3d pixel_to_world(const Vec2d& direction) const;

    PlaneFrame& frame() { return m_frame; }
    const PlaneFrame& frame() const { return m_frame; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    const Matrix4x4& local_to_pixel() const { return m_localToPixel; }
    const Matrix4x4& pixel_to_local() const { return m_pixelToLocal; }
    const Matrix4x4& world_to_pixel_matrix() const { return m_worldToPixel; }
    const Matrix4x4& pixel_to_world_matrix() const { return m_pixelToWorld; }

    PlaneFrame m_frame;
    Matrix4x4 m_localToPixel;
    Matrix4x4 m_pixelToLocal;
    int m_columns = -1;
    int m_rows = -1;
    Matrix4x4 m_worldToPixel;
    Matrix4x4 m_pixelToWorld;
};

// The integer pixels of the segment p0-p1 (Bresenham) that lie inside a columns x rows grid,
// both end pixels included; the list is emptied first.
void rasterize_line(int columns, int rows, const Vec2d& p0, const Vec2d& p1, std::vector<Vec2i>& pixels);

}  // namespace Xol
