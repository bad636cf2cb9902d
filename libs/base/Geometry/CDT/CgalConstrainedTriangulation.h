#pragma once
// Constrained Delaunay triangulation of one polygon with holes. Plain types only, so no
// caller sees the triangulation library.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace Xol {

// xy holds the points as x0, y0, x1, y1, ...; ringSizes splits them into closed rings: the
// first ring is the outer boundary, the others are holes. The points are numbered in that
// order from 0 and every number is used as given: no point is added or merged.
//
// On success, triangles holds one entry per triangle of the polygon's area (inside the
// boundary and outside the holes, by even-odd nesting), its corners counter-clockwise.
// Returns false with a message in error when constraints intersect, two points coincide,
// or the library fails otherwise; nothing is thrown.
bool cdt_triangulate_polygon(const std::vector<double>& xy, const std::vector<size_t>& ringSizes,
                             std::vector<std::array<int, 3>>& triangles, std::string& error);

}  // namespace Xol
