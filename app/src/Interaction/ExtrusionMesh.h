#pragma once
// The extruded solid of the extrude tool and its planar polygons.
//
// The selected polygon of a surface element is extruded up to the first accepted plane; every
// further plane cuts the solid, keeping the part on the side of the polygon, and each cut is
// capped with the hole filler. Every triangle carries the number of the planar polygon it
// belongs to; the polygons come out as loops of ConstraintVertex records whose corners are
// the vertices where more than two polygons meet.
//
// GUI-thread code without GL; the solid is a double-precision triangle mesh owned by the
// caller. Messages go to the standard streams only (see each operation).

#include "Data/ConstraintVertex.h"
#include "Geometry/MeshTypes.h"
#include "Geometry/Plane.h"
#include "Utils/VectorTypes.h"

#include <vector>

namespace Xol {

class ExtrusionMesh {
public:
    // Inputs, set by the tool.
    // The selected boundary's vertex records, in boundary order.
    std::vector<ConstraintVertex> m_polygon;
    // A point of the polygon's plane and its unit normal.
    Vec3d m_planePoint{0.0, 0.0, 0.0};
    Vec3d m_planeNormal{0.0, 0.0, 1.0};
    // The extrude-perpendicular button: extrude along the normal even where a vertex has "ln".
    bool m_perpendicular = false;
    // Output loops run the other way round.
    bool m_flipOrientation = false;

    // Builds the solid into `mesh` (emptied first) from the accepted planes: the first is the
    // cap plane, each further one a cut. On success `polygonCount` is the number of polygons
    // and `basePolygon` the number of the base polygon, -1 when a cut removed all of it.
    // The mesh then carries the face property "PolygonId" (int) and the vertex properties
    // "ConstraintVertex" and "PerpendicularExtruded" (bool).
    // False for: no plane; a polygon that cannot be triangulated; an extrusion line parallel
    // to the first plane; a cap that cannot be triangulated ("Could not triangulate loop " on
    // standard output); a base split by a cut ("Base region is split to several loops. This
    // is not handled." on standard error); no face left.
    bool build_extrusion_mesh(const std::vector<Plane>& constraints, TriMeshd& mesh, int& polygonCount,
                              int& basePolygon) const;

    // The corner vertices (indices into the solid) of one polygon, in loop order: reversed
    // against the polygon's border unless m_flipOrientation is set, i.e. in the order of the
    // polygon's faces. The loop starts at the border edge of lowest index.
    // False for a mesh without the build's properties ("Could not get complex properties"),
    // a polygon without faces ("Empty boundary: <n>") or with more than one border loop
    // ("Multiple loops for polygon <n>").
    bool get_extruded_polygons(const TriMeshd& mesh, std::vector<int>& vertices, int polygon) const;

    // One list of ConstraintVertex records per polygon 0 ... count - 1, each checked by
    // merging it into an empty surface element. False (lists so far kept) when a polygon
    // cannot be extracted or cannot form a surface element (its positions and
    // "\nCould not create surface element from boundary: <reason>" on standard output).
    bool collect_extruded_polygons(const TriMeshd& mesh, int polygonCount,
                                   std::vector<std::vector<ConstraintVertex>>& polygons) const;

    // Build and collect in one, with the base polygon moved to the front (the receiver
    // replaces the selected boundary by polygon 0 whenever a base is left): `basePolygon` is
    // then 0, or -1 when no base is left. False when either step fails.
    bool extrusion_result(const std::vector<Plane>& constraints, std::vector<std::vector<ConstraintVertex>>& polygons,
                          int& basePolygon) const;
    // Moves polygon basePolygon to the front (the others keep their order); returns the base's
    // new number: 0, or -1 when there is no base.
    static int put_base_first(std::vector<std::vector<ConstraintVertex>>& polygons, int basePolygon);
};

}  // namespace Xol
