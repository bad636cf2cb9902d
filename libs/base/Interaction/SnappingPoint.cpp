/*
 * Fills snapping lists from the element, scene point and measurement maps, and turns a picked
 * snapping point back into a constraint vertex. The collectors store a single-precision position
 * for searching, together with the id and a raw pointer to the map. toConstraintVertex looks the
 * source up again through that pointer, so the map must outlive the snapping points made from it.
 * If the lookup fails, the stored position is used.
 */
#include "Interaction/SnappingPoint.h"

#include "Data/Measurements.h"
#include "Data/ScenePoint.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"

namespace Xol {

namespace {

// Rounds to float, which costs precision at large coordinates: near 100000 neighbouring floats are
// about 0.008 apart.
Vec3f to_f(const Vec3d& v)
{
    return Vec3f(float(v[0]), float(v[1]), float(v[2]));
}

}  // namespace

ConstraintVertex SnappingPoint::toConstraintVertex() const
{
    return ConstraintVertex(Vec3d(position[0], position[1], position[2]));
}

ConstraintVertex SurfaceElementSnappingPoint::toConstraintVertex() const
{
    // The indices date from the time of collection and the element may have changed since, so
    // every level is checked again. A hit returns the record itself and not the rounded position.
    if (elements && boundary >= 0 && vertex >= 0) {
        if (const std::shared_ptr<SurfaceElement> element = elements->get_element(id)) {
            if (std::size_t(boundary) < element->boundaries.size()) {
                const auto& vertices = element->boundaries[std::size_t(boundary)].vertices;
                if (std::size_t(vertex) < vertices.size()) return vertices[std::size_t(vertex)];
            }
        }
    }
    return SnappingPoint::toConstraintVertex();
}

ConstraintVertex ScenePointSnappingPoint::toConstraintVertex() const
{
    if (points) {
        if (const ScenePointPtr point = points->get_point(id)) {
            // Works on a copy, so clearing the labels and properties leaves the scene point as it
            // is.
            ConstraintVertex v = point->vertex;
            v.label_hashes.clear();
            v.properties.clear();
            return v;
        }
    }
    return SnappingPoint::toConstraintVertex();
}

void collect_surface_element_snapping_points(SnappingPointList& out, const SurfaceElementMap& elements)
{
    for (const auto& [id, element] : elements)
        for (size_t i = 0; i < element->boundaries.size(); ++i) {
            const auto& vertices = element->boundaries[i].vertices;
            for (size_t j = 0; j < vertices.size(); ++j)
                out.push_back(std::make_shared<SurfaceElementSnappingPoint>(to_f(vertices[j].position), id, int(i),
                                                                            int(j), &elements));
        }
}

void collect_scene_point_snapping_points(SnappingPointList& out, const ScenePointPtrMap& points)
{
    for (const auto& [id, point] : points)
        out.push_back(std::make_shared<ScenePointSnappingPoint>(to_f(point->vertex.position), id, &points));
}

void collect_measurement_snapping_points(SnappingPointList& out, const MeasurementMap& measurements)
{
    for (const auto& [id, m] : measurements) {
        Vec3d a, b;
        if (const auto* pl = dynamic_cast<const MeasurementPointPlane*>(m.get())) {
            const Vec3d& n = pl->plane.normal();
            a = pl->point;
            // Subtracts the signed distance along n, which gives the foot for a normal of unit
            // length. With the plane z = 0, n = (0, 0, 1) and the point (1, 2, 5), the distance is
            // 5 and the foot (1, 2, 0).
            b = pl->point - ((pl->point - pl->plane.point()) | n) * n;
        } else if (const auto* li = dynamic_cast<const MeasurementPointLine*>(m.get())) {
            const Vec3d& d = li->line_direction;
            const double l2 = d.sqrnorm();
            a = li->point;
            // Dividing by the squared length allows a direction of any length: origin 0, d = (2,
            // 0, 0) and point (3, 4, 0) give 6 / 4 = 1.5 and the foot (3, 0, 0). A zero direction
            // would divide by zero, so the origin stands in.
            b = l2 > 0.0 ? li->line_origin + (((li->point - li->line_origin) | d) / l2) * d : li->line_origin;
        } else if (const auto* pp = dynamic_cast<const MeasurementPointPoint*>(m.get())) {
            a = pp->point_1;
            b = pp->point_2;
        } else {
            continue;  // angles
        }
        out.push_back(std::make_shared<MeasurementSnappingPoint>(to_f(a), id, 0, &measurements));
        out.push_back(std::make_shared<MeasurementSnappingPoint>(to_f(b), id, 1, &measurements));
    }
}

}  // namespace Xol
