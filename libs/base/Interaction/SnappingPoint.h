#pragma once
// Snapping points: the positions the corner-picking tools snap to, each with the type code of
// the entry kind it comes from and the id of its element. The kinds made here are the
// vertices of surface elements (2), scene points (5) and the two ends of distance
// measurements (9); the collectors append them in element order.

#include "Data/ConstraintVertex.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Xol {

class MeasurementMap;
class ScenePointPtrMap;
class SurfaceElementMap;

class SnappingPoint
{
public:
    SnappingPoint(const Vec3f& position, int kind, int id) : position(position), kind(kind), id(id) {}
    virtual ~SnappingPoint() = default;
    // The vertex a tool snaps to: by default one at the position with nothing else.
    virtual ConstraintVertex toConstraintVertex() const;
    ConstraintVertex to_vertex() const { return toConstraintVertex(); }

    Vec3f position;
    int kind = 0;
    int id = 0;
};

using SnappingPointPtr = std::shared_ptr<SnappingPoint>;
using SnappingPointList = std::vector<SnappingPointPtr>;

class SurfaceElementSnappingPoint : public SnappingPoint
{
public:
    SurfaceElementSnappingPoint(const Vec3f& position, int id, int boundary, int vertex, const SurfaceElementMap* map)
        : SnappingPoint(position, 2, id), boundary(boundary), vertex(vertex), elements(map)
    {
    }
    // The boundary vertex record itself (constraints, labels and properties included) while
    // the element, the boundary and the vertex exist; a vertex at the stored position otherwise.
    ConstraintVertex toConstraintVertex() const override;
    int boundary = 0;
    int vertex = 0;
    const SurfaceElementMap* elements = nullptr;
};

class ScenePointSnappingPoint : public SnappingPoint
{
public:
    ScenePointSnappingPoint(const Vec3f& position, int id, const ScenePointPtrMap* map)
        : SnappingPoint(position, 5, id), points(map)
    {
    }
    // A copy of the point's current vertex without labels and properties; a vertex at the
    // stored position when the point is gone.
    ConstraintVertex toConstraintVertex() const override;
    const ScenePointPtrMap* points = nullptr;
};

class MeasurementSnappingPoint : public SnappingPoint
{
public:
    MeasurementSnappingPoint(const Vec3f& position, int id, int end, const MeasurementMap* map)
        : SnappingPoint(position, 9, id), end(end), measurements(map)
    {
    }
    int end = 0;  // 0 or 1
    const MeasurementMap* measurements = nullptr;
};

// Every boundary vertex of every element (ascending ids, boundaries and vertices in order).
void collect_surface_element_snapping_points(SnappingPointList& out, const SurfaceElementMap& elements);
// Every scene point, whatever its flags.
void collect_scene_point_snapping_points(SnappingPointList& out, const ScenePointPtrMap& points);
// Ends 0 and 1 of the distance measurements (point-plane: point and foot; point-line: point
// and foot; point-point: both points); angles give none.
void collect_measurement_snapping_points(SnappingPointList& out, const MeasurementMap& measurements);

}  // namespace Xol
