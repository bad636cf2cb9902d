#pragma once
// The footprint tracer: turns a thin slab of points (for example a horizontal cut through the
// walls of a building) into polylines in a sketch plane that follow the lines along which
// the points, seen along the plane normal, are densest.
//
// Steps, in this order (the sketch job's order):
//   1. construct over the slab cloud (raster = the points' box in the sketch frame, grown by
//      25 %, at the pixel size);
//   2. compute_density: every point adds a 9 x 9 Gaussian (sigma 4/3 pixels) centred on its
//      sub-pixel position;
//   3. FootprintRaster::compute_hessian: per pixel the eigen-analysis of the density's
//      Hessian (Sobel / 8 derivatives) scaled by 1 / sqrt(1 + Dx^2 + Dy^2); density ridges
//      have a strongly negative major eigenvalue;
//   4. build_graph: one node per pixel, edges between neighbouring pixels whose mean major
//      eigenvalue is below -1e-6;
//   5. init_graph, label_graph, prune_branches(6): a forest of strong ridges without short
//      side branches;
//   6. extract_chains, optimize_polylines: pixel chains, pulled onto the points as active
//      contours;
//   7. to_world.
// Raster coordinates: pixel (0, 0) lies at the raster frame's local origin and pixel
// (columns - 1, rows - 1) at (width, height); node i is pixel (i mod columns, i / columns).
//
// Bad input: a slab whose extent is zero along an axis of the sketch frame, a pixel size
// that is not positive, and a raster above kMaxRasterPixels leave the tracer without raster
// (a message on standard error, is_valid false): every step then yields empty results.
// Iteration counts below 2 are raised to 2.
//
// Everything runs on the calling thread except the convolutions of compute_hessian (OpenMP).

#include "Geometry/Graph.h"
#include "Geometry/Plane.h"
#include "Geometry/PlaneRaster.h"
#include "Image/Image.h"
#include "Image/ProgressBase.h"

#include <QString>

#include <cstdint>
#include <vector>

class QImage;

namespace Xol {

class PointData;

// Per pixel: minor and major eigenvector (unit), minor and major eigenvalue. Major is the
// eigenvalue of larger absolute value (the smaller signed one on equal absolute values).
struct HessianEigen
{
    Vec2d minor_vector{1.0, 0.0};
    Vec2d major_vector{0.0, 1.0};
    double minor_value = 0.0;
    double major_value = 0.0;
};

// The raster stage's record, owned by the caller.
class FootprintRaster
{
public:
    Image density;
    // A per-pixel direction field read only by the colour mode of to_qimage (zero here).
    Image direction_x;
    Image direction_y;
    // One record per pixel, index row * columns + column.
    std::vector<HessianEigen> eigen;

    // The three images become columns x rows, all zero; the eigen records are dropped.
    void resize(int columns, int rows);
    int columns() const { return density.width(); }
    int rows() const { return density.height(); }
    // Fills the eigen records from the density.
    void compute_hessian();
    // ARGB32 picture of the density: f = density * gain / max density; pixels with f below
    // the threshold stay transparent, others show v = min(f, 1) as grey or, in colour, as the
    // HSV colour (hue from the direction field, saturation 1, value v). Pixel (col, row) is
    // image pixel (col, row). A density that is 0 everywhere gives a transparent picture.
    void to_qimage(QImage& out, double gain, double threshold, bool colour) const;
};

class FootprintGraphNode : public GraphNodeBase
{
public:
    std::int32_t label = -1;
};

class FootprintGraphEdge : public GraphEdge
{
public:
    FootprintGraphEdge() = default;
    FootprintGraphEdge(std::uint64_t a, std::uint64_t b, float w) : GraphEdge(a, b), weight(w) {}

    float weight = 0.0f;    // mean major eigenvalue of the two pixels (negative on ridges)
    bool tree = false;      // grew a labelled region or joined two region trees
    bool junction = false;  // joins two differently labelled regions, waits for label_graph
    bool keep = false;      // survives the next remove_unkept_edges
};

class FootprintGraph : public GraphT<FootprintGraphNode, FootprintGraphEdge>
{
public:
    ~FootprintGraph() override = default;

    // Number of incident edges whose keep flag equals kept.
    size_t degree(std::uint64_t node, bool kept) const;
    // Marks every edge without keep deleted and collects.
    void remove_unkept_edges();
};

class FootprintTracer
{
public:
    struct Parameters
    {
        double pixel_size = 0.05;
        std::int32_t iterations = 100;
    };
    using Chain = std::vector<std::uint64_t>;
    using Polyline = std::vector<Vec2f>;

    // Rasters above this many pixels are refused.
    static constexpr std::int64_t kMaxRasterPixels = std::int64_t(1) << 26;

    // The cloud (only "Points" is read) is borrowed and must outlive the tracer; so is the
    // progress sink (null: the tracer's own console progress). An empty debug folder writes
    // no picture.
    FootprintTracer(const PointData& cloud, const Parameters& parameters, const PlaneFrame& sketch_frame,
                    ProgressBase* progress, const QString& debug_folder = QString());

    // The raster frame from the origin and the two unnormalised axes (their lengths are width
    // and height), then the pixel size; prints "Raster dimension: ". False, raster unset,
    // with a message when the frame or the pixel grid cannot be made or is too large.
    bool set_raster(double pixel_size, const Vec3d& origin, const Vec3d& x_axis, const Vec3d& y_axis);
    bool is_valid() const { return m_valid; }
    const PlaneRaster& raster() const { return m_raster; }
    const Parameters& parameters() const { return m_parameters; }

    // Splats every point with kernel size 8 and writes "<folder>/density.png" when a debug
    // folder is set. False (raster empty) without a valid raster.
    bool compute_density(FootprintRaster& raster);
    // The splatting: kernel size 1 adds 1 to the point's pixel, otherwise the Gaussian
    // kernel of that size (sigma (k / 2) / 3) at the point's sub-pixel position.
    void project_to_raster(int kernel_size, FootprintRaster& raster);

    // One node per pixel (rows outer), ridge edges between neighbouring pixels.
    void build_graph(const FootprintRaster& raster, FootprintGraph& graph);
    // Labels regions by growing along edges in ascending weight; keeps one tree per region
    // and the junction edges between regions.
    void init_graph(FootprintGraph& graph);
    // Joins the regions through their junction edges (ascending weight) unless the label
    // graph already connects them (breadth-first search): the kept edges form a forest.
    void label_graph(FootprintGraph& graph);
    // Erodes every open end n times, then regrows the ends that remain n steps along the
    // smallest weights: side branches of up to n edges and isolated pieces of up to 2n edges
    // vanish, longer branches come back at full length.
    void prune_branches(FootprintGraph& graph, int n);
    // Walks the forest into chains of node indices (appended; chains of at least 2 nodes).
    void extract_chains(const FootprintGraph& graph, std::vector<Chain>& chains) const;
    // The cloud's points in raster-local 2-D coordinates, thinned on a grid of the cell size
    // (nearest to each cell centre) when it is positive.
    void project_to_plane(std::vector<Vec2f>& points, double cell_size, ProgressBase* progress) const;
    // Active-contour optimisation of every chain against the points; one polyline per chain
    // in raster-local coordinates. Without points the chains' pixel positions are returned.
    void optimize_polylines(const std::vector<Chain>& chains, std::vector<Polyline>& polylines);
    // Steps 2 to 6 in order (density, Hessian, graph, init, label, prune with the given
    // length, chains, optimisation): the polylines in raster-local coordinates, the raster
    // kept for the caller. False, with no polylines, without a valid raster.
    bool trace(FootprintRaster& raster, std::vector<Polyline>& polylines, int prune_length = 6);
    // Raster-local 2-D points to world points (height 0).
    void to_world(const Polyline& polyline, std::vector<Vec3f>& points) const;

private:
    const PointData& m_cloud;
    PlaneRaster m_raster;
    Parameters m_parameters;
    ProgressBase m_own_progress;
    ProgressBase* m_progress = nullptr;
    QString m_debug_folder;
    bool m_valid = false;
};

}  // namespace Xol
