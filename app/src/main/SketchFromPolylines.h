#pragma once
// Sketches from the crossing of the modelled surfaces with a plane: the 3-D polylines of the
// cut mapped into the sketch's plane frame, closed ones as outlines with an area label, open
// ones as plain polylines.

#include "Geometry/VariantEntryMap.h"
#include "Geometry/MeshTypes.h"
#include "Geometry/PolyLine.h"
#include "Geometry/Polygon2D.h"

#include <memory>
#include <vector>

namespace Xol {

class PlaneFrame;
class Sketch2D;

// The area label of a closed outline (its points in the sketch plane): the outline is
// triangulated; "numeric_value" is the summed area of the triangles, "position" the centroid
// of the triangle with the largest in-radius (the first of equal ones) and "radius" the square
// root of that in-radius; "type" is 1. Keys whose value would be zero are left out, "type"
// excepted, so an outline that yields no triangle gets a label with "type" only. Triangles
// whose corners coincide never count as the largest.
VariantEntryMap sketch_outline_label(const Polygon2D& outline);

// The area label of triangles laid flat into the sketch plane (their x and y): "numeric_value"
// is their summed area, "position" the centroid of the triangle with the largest in-radius
// above `minRadius` (the first of equal ones) and "radius" the square root of that in-radius;
// "type" is 1; keys whose value would be zero are left out, "type" excepted. Triangles whose
// corners coincide never count as the largest.
VariantEntryMap sketch_faces_label(const TriMeshd& flat, double minRadius);

// Appends the polylines to the sketch, each point mapped into the frame: a closed polyline
// becomes an outline with its area label (sketch_outline_label), an open one a polyline.
// Returns the number of closed polylines.
int append_sketch_polylines(Sketch2D& sketch, const PlaneFrame& frame,
                            const std::vector<std::shared_ptr<PolyLine3f>>& polylines);

}  // namespace Xol
