#pragma once
// Height fields: the scanned surface next to a planar surface element, as heights over the
// element's plane. compute_height_field lifts a regular grid of plane positions inside the
// element's outline onto the scan; compute_height_field_surface remeshes the element's
// triangulation uniformly, lifts its vertices, smooths the mesh and fits it to the nearby
// scan points by Laplacian mesh editing.
//
// Lifting a plane position q: among the kept scan points within the search radius of q in
// the plane, each point p with normal n gives the intersection X of the line through q
// along the plane normal N with the plane through p normal to n (none when |n.N| < 0.001),
// kept only when |X - p| < radius; the kept X with the smallest absolute height over the
// element's plane wins (the first found on a tie).
//
// Both operations are stateless; all messages go to the log.

#include "Geometry/MeshTypes.h"
#include "Geometry/Plane.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Xol {

class PointData;
class PointPlaneDistances;
class Polygon2D;
class SurfaceElement;

// The height-field dialog's choices. mode: 0 points on the surface, 1 a mesh approximating
// the surface, 2 a volumetric mesh closed by the element's polygon; tracing_direction (mode
// 2 only): 0 both sides, 1 only above the plane, 2 only below; sampling_size: grid spacing
// or target edge length in scene units.
struct HeightFieldConfig {
    int mode = 0;
    int tracing_direction = 0;
    double sampling_size = 0.1;
};

// The scan points selected for an element's plane (normal within the angle, height within
// [min, max], not deleted, inside the outer boundary), indexed in the plane, and the lift.
class HeightFieldProjection
{
public:
    HeightFieldProjection();
    ~HeightFieldProjection();
    HeightFieldProjection(const HeightFieldProjection&) = delete;
    HeightFieldProjection& operator=(const HeightFieldProjection&) = delete;

    // Projects the cloud over the frame (copied) and keeps the points inside the polygon.
    void build(const PlaneFrame& frame, const Polygon2D& outer, const PointData& cloud, double min_height,
               double max_height, double angle_degrees, bool signed_test, double radius);
    // Lifts q (plane coordinates); false when no scan point gives a candidate.
    bool lift(const Vec2d& q, Vec3d& out, double* height = nullptr) const;

    const PlaneFrame& frame() const { return m_frame; }
    // Cloud indices of the kept points, in the order of the projected set.
    void ids(std::vector<std::uint64_t>& out) const;
    size_t size() const;

private:
    PlaneFrame m_frame;
    std::unique_ptr<PointPlaneDistances> m_points;
    const PointData* m_cloud = nullptr;
    double m_radius = 0.0;
    mutable std::vector<std::uint64_t> m_found;
};

// Grid positions lifted onto the scan (cleared first). False for an element without
// boundary or primary plane, an empty grid or no 2-D outer polygon.
bool compute_height_field(const SurfaceElement& element, const PointData& cloud, std::vector<Vec3d>& points,
                          double spacing, double min_height, double max_height, double angle_degrees,
                          bool signed_test, double radius);

// How the mesh operation ended when it returned true.
struct HeightFieldSurfaceResult {
    // The mesh was fitted to the scan by the editing step. False: the editing failed (no
    // scan point near the mesh, a face area not a number, a failed factorisation) and the
    // mesh keeps its smoothed positions; the failure is logged.
    bool fitted = false;
    int lifted_vertices = 0;
    int matched_points = 0;
};

// The element's triangulation remeshed to the edge length (band 0.7 - 1.4), lifted,
// smoothed and fitted. Volumetric: the boundary vertices stay on the element's outline.
// False, the mesh untouched, for an element without boundary, primary plane, 2-D outer
// polygon or triangulated faces. `progress` (may be empty) advances with the remeshing.
bool compute_height_field_surface(const SurfaceElement& element, const PointData& cloud, TriMeshd& mesh,
                                  double edge_length, double min_height, double max_height, double angle_degrees,
                                  bool signed_test, bool volumetric, double radius,
                                  HeightFieldSurfaceResult* result = nullptr,
                                  const std::function<void(std::uint64_t)>& progress = {});

}  // namespace Xol
