#pragma once
// Small triangle meshes built in code: the viewer's marker sphere (a subdivided octahedron)
// and the pieces of the view cube (the chamfered cube whose every triangle knows the view
// direction it stands for, the home icon, two turn arrows and four octagonal side buttons).
// Every builder returns a new double-precision mesh with face and vertex normals updated.
// The view cube's pieces live in its model space: the cube spans -1..1, the flat pieces lie
// in the plane z = 0.

#include "Geometry/MeshTypes.h"

#include <memory>

namespace Xol {

// Name of the view cube's face property: the direction (Vec3i) a triangle stands for.
inline constexpr const char* kViewCubeDirectionsProperty = "FPropDirections";

// Regular octahedron of the given radius, equator turned 45 degrees about z: 6 vertices,
// 8 outward triangles.
std::shared_ptr<TriMeshd> make_octahedron(float radius);

// Octahedron with n steps of Loop subdivision, vertices pushed onto the sphere of the given
// radius: 8 * 4^n triangles. n is clamped to 0..10 (8 million triangles).
std::shared_ptr<TriMeshd> make_sphere(int subdivisions, float radius);

// A sphere of the radius about the origin: an icosahedron whose faces are split into four
// `subdivisions` times, the new vertices pushed onto the sphere; face and vertex normals set.
std::shared_ptr<TriMeshd> make_icosphere(int subdivisions, double radius);

// Chamfered cube: 48 vertices, 92 triangles, each with its direction in "FPropDirections"
// (a unit axis for a face, the sum of two for an edge, of three for a corner).
std::shared_ptr<TriMeshd> make_view_cube_mesh();

// House icon: 18 vertices, 19 triangles with face colours (white house, door and roof band
// in the given colour).
std::shared_ptr<TriMeshd> make_view_cube_home_icon(double size, const Vec3uc& bandColor);
// The same with the band in the palette's fourth fixed colour.
std::shared_ptr<TriMeshd> make_view_cube_home_icon(double size);

// Curved arrow (a quarter ring ending in a head): 25 vertices, 23 triangles. a arrow width,
// b arc radius, d offset of the arc centre from the cube centre, s turn sign (<= 0: upper
// right, > 0: upper left).
std::shared_ptr<TriMeshd> make_view_cube_turn_mesh(double a, double b, double d, double s);

// Regular octagon of apothem a at distance d to the right (k = 0), top (1), left (2) or
// bottom (3) of the cube: 8 vertices, 6 triangles.
std::shared_ptr<TriMeshd> make_view_cube_side_mesh(double a, double d, int k);

}  // namespace Xol
