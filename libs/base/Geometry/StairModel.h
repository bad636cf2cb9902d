#pragma once
// Stair model from one inclined surface spanning a flight of stairs.
//
// The surface's outline has a bottom edge (between its two lowest vertices), a top edge
// (between its two highest) and two sides between them. extract() finds these on the
// surface's triangle mesh; extrapolate() chooses the number of steps from the total rise and
// the heights of picked horizontal planes and builds n tread quads and n + 1 riser quads.
// Heights are measured along the up axis above the origin of the project's reference frame.
//
// Messages go to the log (failures as warnings and errors, progress at debug level). Every
// failure returns false and leaves the members changed so far as they are.

#include "Geometry/MeshTypes.h"
#include "Utils/VectorTypes.h"

#include <array>
#include <vector>

namespace Xol {

class StairModel {
public:
    using Polygon = std::vector<Vec3d>;

    // Reference frame: origin o and unit up axis z; height(p) = (p - o) . z.
    void set_reference_frame(const Vec3d& origin, const Vec3d& up);
    double height(const Vec3d& p) const;

    // Copies the surface mesh and finds bottom edge, top edge and the two sides:
    // "Expect single loop", "Invalid loop size: <n>" (fewer than 4 boundary halfedges),
    // "Bottom not found", "Top not found" in the log, "Zero height difference" in
    // the log (bottom and top less than 1e-4 apart). Prints
    // "Found edges: <side 0>, <side 1>, <loops>" on success.
    bool extract(const TriMeshd& surface);

    // Builds the treads and risers for the positions of the accepted horizontal planes (those
    // strictly between bottom and top count). Clears both polygon lists first. False with
    // "Unable to find stairs model" when no step count fits the rise, or when a side has no
    // side edge (its step corners would be undefined).
    bool extrapolate(const std::vector<Vec3d>& planePositions);

    // Step counts allowed for a rise H: nmin = ceil(4 H + 0.5), nmax = floor(H / 0.1 + 0.5).
    static void step_count_range(double rise, int& nmin, int& nmax);
    // The n in [nmin, nmax] whose step H / n fits the heights best (sum of the distances of
    // each height to its nearest step level); the smallest n wins ties. -1 for an empty range.
    static int best_step_count(double rise, const std::vector<double>& heights, bool verbose = false);

    // True when the plane normal is within 7 degrees of the up axis (either direction).
    bool is_horizontal(const Vec3d& normal) const;

    const TriMeshd& mesh() const { return m_mesh; }
    // [0]: the bottom edge, then the boundary halfedges that follow it up to the top edge;
    // [1]: the top edge, then those that follow it down to the bottom edge.
    const std::array<std::vector<OpenMesh::HalfedgeHandle>, 2>& side_halfedges() const { return m_sideHalfedges; }
    // Heights of the midpoints of the bottom and the top edge.
    const std::array<double, 2>& edge_heights() const { return m_edgeHeights; }
    // Treads (four corners each) and risers (four corners each).
    const std::vector<Polygon>& horizontal_polygons() const { return m_horizontalPolygons; }
    const std::vector<Polygon>& vertical_polygons() const { return m_verticalPolygons; }
    // Step corners along side 0 and side 1, bottom to top (n + 1 each).
    const std::array<std::vector<Vec3d>, 2>& side_points() const { return m_sidePoints; }
    void clear_polygons();

private:
    // The point on the side's halfedges (end points and crossings) nearest to the level.
    Vec3d level_point(const std::vector<OpenMesh::HalfedgeHandle>& side, const Vec3d& planePoint) const;

    Vec3d m_origin{0.0, 0.0, 0.0};
    Vec3d m_up{0.0, 0.0, 1.0};
    TriMeshd m_mesh;
    std::array<std::vector<OpenMesh::HalfedgeHandle>, 2> m_sideHalfedges;
    std::array<double, 2> m_edgeHeights{0.0, 0.0};
    std::vector<Polygon> m_horizontalPolygons;
    std::vector<Polygon> m_verticalPolygons;
    std::array<std::vector<Vec3d>, 2> m_sidePoints;
};

}  // namespace Xol
