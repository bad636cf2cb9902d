#include "main/SketchFromPolylines.h"

#include "Data/Sketch2D.h"
#include "Geometry/MeshMeasures.h"
#include "Geometry/Plane.h"
#include "Geometry/Polygon3D.h"

#include <cfloat>
#include <cmath>

namespace Xol {

VariantEntryMap sketch_faces_label(const TriMeshd& flat, double minRadius)
{
    double area = 0.0;
    double bestRadius = minRadius;
    bool found = false;
    Vec3d centroid(0.0, 0.0, 0.0);
    for (const auto face : flat.faces()) {
        Vec3d corner[3];
        int k = 0;
        for (const auto v : flat.fv_range(face)) {
            if (k < 3) corner[k] = flat.point(v);
            ++k;
        }
        if (k != 3) continue;
        area += triangle_area(corner[0], corner[1], corner[2]);
        const double radius = triangle_inradius(corner[0], corner[1], corner[2]);
        // Coincident corners give the largest double: such a sliver is never the label's place.
        if (radius == DBL_MAX) continue;
        if (radius > bestRadius) {
            bestRadius = radius;
            centroid = (corner[0] + corner[1] + corner[2]) / 3.0;
            found = true;
        }
    }
    VariantEntryMap label;
    if (found) {
        set_position(label, centroid[0], centroid[1]);
        set_radius(label, std::sqrt(bestRadius));
    }
    set_type(label, 1);
    set_numeric_value(label, area);
    return label;
}

VariantEntryMap sketch_outline_label(const Polygon2D& outline)
{
    Polygon3D planar;
    for (const Vec2f& p : outline.points) planar.add_point(Vec3f(p[0], p[1], 0.0f));
    TriMeshd mesh;
    if (planar.size() >= 3 && planar.triangulate(mesh)) return sketch_faces_label(mesh, -1.0);
    VariantEntryMap label;
    set_type(label, 1);
    return label;
}

int append_sketch_polylines(Sketch2D& sketch, const PlaneFrame& frame,
                            const std::vector<std::shared_ptr<PolyLine3f>>& polylines)
{
    int closed = 0;
    for (const std::shared_ptr<PolyLine3f>& line : polylines) {
        if (!line) continue;
        Polygon2D mapped(line->closed);
        for (const Vec3f& p : line->points) {
            const Vec2d q = frame.to_local(Vec3d(p));
            mapped.add_point(Vec2f(float(q[0]), float(q[1])));
        }
        if (line->closed) {
            sketch.labels.push_back(sketch_outline_label(mapped));
            sketch.polygons.push_back(std::move(mapped));
            ++closed;
        } else {
            sketch.polylines.push_back(std::move(mapped));
        }
    }
    return closed;
}

}  // namespace Xol
