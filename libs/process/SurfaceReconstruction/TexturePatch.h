// The texture-space image of one planar region of a region mesh: the region's triangles laid flat
// on the region's plane and rasterised onto a pixel grid, with the owning triangle and barycentric
// weights of every covered pixel, a ring of margin pixels around the patch and one world sample
// position per pixel.
#pragma once

#include "Geometry/Matrix4x4.h"
#include "Geometry/PlaneRaster.h"
#include "Utils/VectorTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Xol {

class PlanarRegionMesh;
class PointData;

// The pixels of one triangle of a patch. Margin pixels may lie outside the raster (from -margin
// to columns - 1 + margin) and their weights outside 0..1.
struct FaceRaster
{
    int face = -1;
    // Vertex indices in the face's corner order (the to-vertices of its half-edges, starting at
    // the face's first half-edge).
    std::array<int, 3> corners{{-1, -1, -1}};
    std::vector<Vec2i> inner_pixels;
    std::vector<Vec3d> inner_weights;
    std::vector<Vec2i> margin_pixels;
    std::vector<Vec3d> margin_weights;
};

// One covered pixel of a patch and the world point it samples.
struct RasterPoint
{
    Vec2i pixel;
    Vec3d position;
};

// The signed distance sampled for one raster point; invalid entries keep the largest float.
struct TexelDistance
{
    double value = 3.4028234663852886e+38;
    bool valid = false;
};

// Calling order: construct, set the frame's plane (frame().m_plane.set), setup_raster, read the
// grid size, rasterize, (packing: set_placement), concat_raster_points, then the texel passes.
// A patch is built by one thread; afterwards it is only read.
class TexturePatch : public PlaneRaster
{
public:
    // One face record per face index, in the given order; the vertex list is the set of their
    // corners, ascending. The mesh is not owned and must outlive the patch.
    TexturePatch(const PlanarRegionMesh* mesh, const std::vector<int>& faces);

    // Fits the frame to the patch's vertices (principal axes, box widened by 1e-4) and sets the
    // pixel grid. False (grid left without columns and rows) when the vertices span no area.
    bool setup_raster(double pixel_size);
    // Fills the inner and margin pixels of every face with their weights; margin in pixels.
    void rasterize(int margin);
    // One raster point per distinct inner or margin pixel; the first face listing a pixel
    // supplies its position.
    void concat_raster_points();
    // Sum of the triangle areas in pixel units.
    double pixel_area() const;
    // World to atlas = placement x world to pixel.
    void update_atlas_matrices();
    // Places the patch's raster origin at (dx, dy) of its atlas layer.
    void set_placement(int dx, int dy);

    // The inner and then the margin pixels of each face, in face order (duplicates possible
    // only where a boundary pixel of one face is an inner pixel of another).
    std::vector<Vec2i> pixels() const;
    // True when some face holds an inner or margin pixel.
    bool has_pixels() const;

    // Texel passes (they read the cloud, its kd-tree and the patch and write only the list passed
    // in, so different patches may be sampled at once). The cloud needs "Points", "Normals" and a
    // built kd-tree; without them every texel stays invalid.
    //
    // Where the line through position along N meets the cloud's local plane: the plane through the
    // mean of the cloud points within radius of the cloud point nearest to position, with their
    // summed normal; neighbours whose normal is max_angle degrees or more off N are left out.
    // False when no neighbour is kept, the summed normal is shorter than 0.001 or the plane is
    // within 0.001 (|m . N|) of parallel to N. The kept indices go to neighbours when given.
    static bool project_to_cloud(const PointData& cloud, const Vec3d& position, const Vec3d& N, float radius,
                                 float max_angle, Vec3d& projected, std::vector<size_t>* neighbours);
    // Signed distance along the patch normal from each raster point to the cloud's local plane.
    void compute_distances(const PointData& cloud, float radius, std::vector<TexelDistance>& out) const;
    // Colour of each raster point: the "RGB8" colours of the projection's neighbours weighted by
    // a Gaussian of their distance to the projected point (standard deviation radius / 3). Texels
    // without a projection take the mean colour of the valid ones, grey 128 when none is valid
    // (also for a cloud without colours). Returns the number of valid texels.
    size_t compute_colors(const PointData& cloud, float radius, std::vector<Vec3uc>& out) const;

    const PlanarRegionMesh* mesh() const { return mesh_; }
    const std::vector<FaceRaster>& faces() const { return faces_; }
    const std::vector<int>& vertices() const { return vertices_; }
    const std::vector<RasterPoint>& raster_points() const { return raster_points_; }
    const Matrix4x4& placement() const { return placement_; }
    const Matrix4x4& world_to_atlas() const { return world_to_atlas_; }
    std::int32_t x_offset() const { return x_offset_; }
    std::int32_t y_offset() const { return y_offset_; }

private:
    const PlanarRegionMesh* mesh_ = nullptr;
    std::vector<FaceRaster> faces_;
    std::vector<int> vertices_;
    std::vector<RasterPoint> raster_points_;
    Matrix4x4 placement_;
    Matrix4x4 world_to_atlas_;
    std::int32_t x_offset_ = -1;
    std::int32_t y_offset_ = -1;

    Vec3d vertex_position(int v) const;
    Vec2d corner_pixel(int v) const;
};

using TexturePatchPtr = std::shared_ptr<TexturePatch>;

// The pixels whose centres a triangle covers in a columns x rows grid (corners in raster space):
// rows yTop < y <= yBottom, columns xl <= x < xr, and their weights relative to the corners in
// the given order. Other than three corners give no pixel. A triangle without area writes one
// "degen tri: (...)" line to standard error and gives its pixels the weights (1/3, 1/3, 1/3).
void rasterize_triangle(int columns, int rows, const std::vector<Vec2d>& corners, std::vector<Vec2i>& pixels,
                        std::vector<Vec3d>& weights);

} // namespace Xol
