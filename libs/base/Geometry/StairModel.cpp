/*
 * Finds the bottom edge, top edge and two sides of an inclined surface and rebuilds the stairs
 * between them. Calls go in order: set_reference_frame, extract, extrapolate. extract keeps a copy
 * of the mesh, the halfedges of both sides and the two edge heights; extrapolate picks a step
 * count from the heights, places step corners on the sides and joins them into treads and risers.
 * It can be repeated with other planes without a new extract.
 */
#include "Geometry/StairModel.h"

#include "Geometry/MeshBoundaryLoops.h"
#include "Geometry/VectorGeometry.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

namespace Xol {

// `up` must have unit length, because height is a plain dot product. Set the frame before extract:
// the stored edge heights are not recomputed here.
void StairModel::set_reference_frame(const Vec3d& origin, const Vec3d& up) {
    m_origin = origin;
    m_up = up;
}

double StairModel::height(const Vec3d& p) const {
    return OpenMesh::dot(p - m_origin, m_up);
}

void StairModel::clear_polygons() {
    m_horizontalPolygons.clear();
    m_verticalPolygons.clear();
}

bool StairModel::extract(const TriMeshd& surface) {
    // The loops are taken from the copy, so the stored handles refer to m_mesh and stay usable
    // after the caller's mesh is gone.
    m_mesh = surface;
    std::vector<std::vector<OpenMesh::HalfedgeHandle>> loops;
    get_boundary_loops(m_mesh, loops);
    // A hole in the surface adds a second loop and is refused.
    if (loops.size() != 1) {
        LOG_WARNING("Expect single loop");
        return false;
    }
    const std::vector<OpenMesh::HalfedgeHandle>& loop = loops[0];
    const size_t n = loop.size();
    // With at least 4 vertices the two lowest and the two highest are different ones, so bottom
    // and top cannot be the same halfedge and the walks below end.
    if (n < 4) {
        LOG_WARNING("Invalid loop size: {}", n);
        return false;
    }

    std::vector<std::pair<double, size_t>> heights;
    heights.reserve(n);
    // Each halfedge stands for the vertex it points to. Equal heights are ordered by loop
    // position.
    for (size_t i = 0; i < n; ++i) heights.emplace_back(height(m_mesh.point(m_mesh.to_vertex_handle(loop[i]))), i);
    std::sort(heights.begin(), heights.end());
    const auto l0 = loop[heights[0].second];
    const auto l1 = loop[heights[1].second];
    const auto t0 = loop[heights[n - 1].second];
    const auto t1 = loop[heights[n - 2].second];

    // The edge joining the two lowest (highest) vertices is the halfedge that runs from one of
    // them to the other.
    for (auto& side : m_sideHalfedges) side.clear();
    // In a loop A, B, C, D with A and B lowest, the halfedge into B starts at A and is the bottom
    // edge. If the two lowest vertices are not neighbours, neither test holds and the side stays
    // empty.
    if (m_mesh.from_vertex_handle(l0) == m_mesh.to_vertex_handle(l1)) m_sideHalfedges[0].push_back(l0);
    if (m_mesh.from_vertex_handle(l1) == m_mesh.to_vertex_handle(l0)) m_sideHalfedges[0].push_back(l1);
    if (m_mesh.from_vertex_handle(t0) == m_mesh.to_vertex_handle(t1)) m_sideHalfedges[1].push_back(t0);
    if (m_mesh.from_vertex_handle(t1) == m_mesh.to_vertex_handle(t0)) m_sideHalfedges[1].push_back(t1);
    if (m_sideHalfedges[0].size() != 1) {
        LOG_WARNING("Bottom not found");
        return false;
    }
    if (m_sideHalfedges[1].size() != 1) {
        LOG_WARNING("Top not found");
        return false;
    }

    const auto bottom = m_sideHalfedges[0][0];
    const auto top = m_sideHalfedges[1][0];
    const size_t bottomPos = static_cast<size_t>(std::find(loop.begin(), loop.end(), bottom) - loop.begin());
    const size_t topPos = static_cast<size_t>(std::find(loop.begin(), loop.end(), top) - loop.begin());
    // Both walks follow the loop direction and wrap at its end. With n = 6, bottom at 4 and top at
    // 1, side 0 gets 5 and 0, side 1 gets 2 and 3. Side 0 thus runs upwards from the bottom edge
    // and side 1 downwards from the top edge.
    for (size_t p = (bottomPos + 1) % n; loop[p] != top; p = (p + 1) % n) m_sideHalfedges[0].push_back(loop[p]);
    for (size_t p = (topPos + 1) % n; loop[p] != bottom; p = (p + 1) % n) m_sideHalfedges[1].push_back(loop[p]);

    auto midHeight = [&](OpenMesh::HalfedgeHandle h) {
        return height((m_mesh.point(m_mesh.from_vertex_handle(h)) + m_mesh.point(m_mesh.to_vertex_handle(h))) * 0.5);
    };
    m_edgeHeights = {midHeight(bottom), midHeight(top)};
    if (std::abs(m_edgeHeights[1] - m_edgeHeights[0]) < 1e-4) {
        LOG_DEBUG_STREAM("Zero height difference" << std::endl);
        return false;
    }
    LOG_DEBUG_STREAM("Found edges: " << m_sideHalfedges[0].size() << ", " << m_sideHalfedges[1].size() << ", "
              << loops.size() << std::endl);
    return true;
}

void StairModel::step_count_range(double rise, int& nmin, int& nmax) {
    // The limits keep a step between roughly 0.1 and 0.25 high. A rise of 2.7 allows 12 to 27
    // steps; a rise of 0.13 gives nmin 2 and nmax 1, an empty range.
    nmin = static_cast<int>(std::ceil(4.0 * rise + 0.5));
    nmax = static_cast<int>(std::floor(rise / 0.1 + 0.5));
}

int StairModel::best_step_count(double rise, const std::vector<double>& heights, bool verbose) {
    int nmin = 0, nmax = 0;
    step_count_range(rise, nmin, nmax);
    int best = -1;
    double bestError = 0.0;
    for (int n = nmin; n <= nmax; ++n) {
        const double step = rise / n;
        double error = 0.0;
        // Distance to the nearest multiple of the step. For rise 2.0 and height 0.55, 10 steps of
        // 0.2 miss by 0.05, while 11 steps of 0.1818 miss by about 0.005 and fit better.
        for (double h : heights) error += std::abs(h - step * std::floor(h / step + 0.5));
        // Strictly smaller only: the smallest n wins a tie.
        if (best < 0 || error < bestError) {
            best = n;
            bestError = error;
            if (verbose) LOG_DEBUG_STREAM("Found better model: " << n << " (error: " << error << ")" << std::endl);
        }
    }
    return best;
}

bool StairModel::is_horizontal(const Vec3d& normal) const {
    // The limit keeps rounding just above 1 from turning acos into NaN. The normal must have unit
    // length.
    const double c = std::min(std::abs(OpenMesh::dot(normal, m_up)), 1.0);
    return std::acos(c) * 180.0 / 3.141592653589793 <= 7.0;
}

// A crossing lies on the level itself and so beats the end points, which serve when the side does
// not reach the level. Needs a side of at least two halfedges, which extrapolate checks; otherwise
// the zero vector comes back.
Vec3d StairModel::level_point(const std::vector<OpenMesh::HalfedgeHandle>& side, const Vec3d& planePoint) const {
    Vec3d best(0.0, 0.0, 0.0);
    double bestDistance = 0.0;
    bool found = false;
    auto consider = [&](const Vec3d& p) {
        const double d = std::abs(OpenMesh::dot(p - planePoint, m_up));
        if (!found || d < bestDistance) {
            best = p;
            bestDistance = d;
            found = true;
        }
    };
    // The first entry is the bottom or top edge itself.
    for (size_t i = 1; i < side.size(); ++i) {
        const Vec3d a = m_mesh.point(m_mesh.from_vertex_handle(side[i]));
        const Vec3d b = m_mesh.point(m_mesh.to_vertex_handle(side[i]));
        consider(a);
        consider(b);
        Vec3d crossing;
        if (intersect_segment_plane(a, b, planePoint, m_up, crossing)) consider(crossing);
    }
    return best;
}

bool StairModel::extrapolate(const std::vector<Vec3d>& planePositions) {
    clear_polygons();
    const double b = m_edgeHeights[0];
    const double t = m_edgeHeights[1];
    const double rise = t - b;
    if (std::abs(rise) < 1e-4) {
        LOG_DEBUG_STREAM("extrapolate_stair_polygons: zero height difference" << std::endl);
        return false;
    }

    // 0 and the full rise are multiples of every candidate step, so apart from rounding the picked
    // planes decide the count.
    std::vector<double> heights{0.0, rise};
    LOG_DEBUG_STREAM("bottom / top: " << b << ", " << t << std::endl);
    for (const Vec3d& p : planePositions) {
        // Plane heights are taken relative to the bottom edge, matching the step levels that start
        // at 0.
        const double h = height(p) - b;
        if (h > 0.0 && h < rise) heights.push_back(h);
    }
    LOG_DEBUG_STREAM("heights: " << heights.size() << std::endl);

    int nmin = 0, nmax = 0;
    step_count_range(rise, nmin, nmax);
    LOG_DEBUG_STREAM("MinMax steps: " << nmin << ", " << nmax << std::endl);
    const int n = nmax < nmin ? -1 : best_step_count(rise, heights, true);
    // A side made of the bottom or top edge alone has no points to put the step corners on.
    if (n < 1 || m_sideHalfedges[0].size() < 2 || m_sideHalfedges[1].size() < 2) {
        LOG_WARNING_STREAM("Unable to find stairs model" << std::endl);
        return false;
    }
    const double step = rise / n;
    LOG_DEBUG_STREAM("StepDiff: " << step << std::endl);

    const auto bottom = m_sideHalfedges[0][0];
    const auto top = m_sideHalfedges[1][0];
    for (auto& side : m_sidePoints) side.clear();
    // Side 0 leaves the bottom edge at its end vertex and reaches the top edge at its start
    // vertex; side 1 does the opposite. Equal indices in the two lists therefore form a left and
    // right pair at the same step.
    m_sidePoints[0].push_back(m_mesh.point(m_mesh.to_vertex_handle(bottom)));
    m_sidePoints[1].push_back(m_mesh.point(m_mesh.from_vertex_handle(bottom)));
    for (int j = 1; j < n; ++j) {
        const Vec3d planePoint = m_origin + (b + j * step) * m_up;
        for (int k = 0; k < 2; ++k) m_sidePoints[k].push_back(level_point(m_sideHalfedges[k], planePoint));
    }
    m_sidePoints[0].push_back(m_mesh.point(m_mesh.from_vertex_handle(top)));
    m_sidePoints[1].push_back(m_mesh.point(m_mesh.to_vertex_handle(top)));
    LOG_DEBUG_STREAM("Reconstructed steps: " << m_sidePoints[0].size() << ", " << m_sidePoints[1].size() << std::endl);

    const Vec3d& z = m_up;
    const Vec3d down = step * z;
    // The extra riser one step below the bottom edge, which makes n + 1 risers for n treads.
    m_verticalPolygons.push_back(
        {m_sidePoints[0][0] - down, m_sidePoints[1][0] - down, m_sidePoints[1][0], m_sidePoints[0][0]});
    for (int u = 0; u < n; ++u) {
        const Vec3d& L0 = m_sidePoints[0][u];
        const Vec3d& L1 = m_sidePoints[0][u + 1];
        const Vec3d& R0 = m_sidePoints[1][u];
        const Vec3d& R1 = m_sidePoints[1][u + 1];
        // Drops the next corner along the up axis to the height of the current one, so the tread
        // runs level and the riser stands upright. L0 = (0, 0, 0) and L1 = (0, 0.3, 0.18) give CL
        // = (0, 0.3, 0). Left and right are levelled separately, so a sideways slope of the bottom
        // edge is kept.
        const Vec3d CL = L1 - OpenMesh::dot(L1 - L0, z) * z;
        const Vec3d CR = R1 - OpenMesh::dot(R1 - R0, z) * z;
        m_horizontalPolygons.push_back({L0, R0, CR, CL});
        m_verticalPolygons.push_back({CL, CR, R1, L1});
    }
    return true;
}

}  // namespace Xol
