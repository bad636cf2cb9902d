// The only translation unit that includes CGAL.
#include "Geometry/CDT/CgalConstrainedTriangulation.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cmath>
#include <exception>
#include <list>
#include <utility>

namespace Xol {

namespace {

// Attached to each face of the triangulation. Crossing a constraint edge adds one level, so odd
// levels are filled and even ones empty: an island inside a hole has level 3 and is filled again.
struct FaceInfo {
    // Number of constraint edges crossed from the outside; -1 while unknown.
    int nesting = -1;
    // In C++ -1 % 2 is -1, so a face of unknown level does not count as inside.
    bool in_domain() const { return nesting % 2 == 1; }
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
using FaceBaseInfo = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceBaseInfo>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Constraints must not intersect: the library throws instead of adding intersection points.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::No_constraint_intersection_tag>;
using Point = Cdt::Point;
using FaceHandle = Cdt::Face_handle;

// Floods outward from start across unconstrained edges and gives each face it reaches the same
// level. Constrained edges that lead to unmarked faces are collected in border, where mark_domains
// picks them up to begin the next level.
void mark_region(Cdt& cdt, FaceHandle start, int nesting, std::list<Cdt::Edge>& border) {
    if (start->info().nesting != -1) return;
    std::list<FaceHandle> queue{start};
    while (!queue.empty()) {
        FaceHandle fh = queue.front();
        queue.pop_front();
        // Several neighbours can queue the same face before its turn comes, so it is checked again
        // here.
        if (fh->info().nesting != -1) continue;
        fh->info().nesting = nesting;
        for (int i = 0; i < 3; ++i) {
            const Cdt::Edge e(fh, i);
            FaceHandle n = fh->neighbor(i);
            if (n->info().nesting != -1) continue;
            if (cdt.is_constrained(e))
                border.push_back(e);
            else
                queue.push_back(n);
        }
    }
}

// Nesting level of every face: 0 outside, 1 inside the boundary, 2 inside a hole, ...
void mark_domains(Cdt& cdt) {
    for (auto fh : cdt.all_face_handles()) fh->info().nesting = -1;
    std::list<Cdt::Edge> border;
    // The infinite face lies outside every ring, which makes it the sure starting point for level
    // 0.
    mark_region(cdt, cdt.infinite_face(), 0, border);
    while (!border.empty()) {
        const Cdt::Edge e = border.front();
        border.pop_front();
        // The edge is stored with the face on its already marked side, so the neighbour across it
        // lies one level deeper. A region is usually reached through several border edges, and
        // only the first one floods it.
        FaceHandle n = e.first->neighbor(e.second);
        if (n->info().nesting == -1) mark_region(cdt, n, e.first->info().nesting + 1, border);
    }
}

}  // namespace

// Triangulates the area enclosed by rings whose points follow one another in xy as x, y pairs.
// Triangles refer to points by their index in that order. Filling goes by nesting depth, so
// neither the direction of a ring nor the order of the rings matters. On failure it returns false
// with a message in error and no triangles.
bool cdt_triangulate_polygon(const std::vector<double>& xy, const std::vector<size_t>& ringSizes,
                             std::vector<std::array<int, 3>>& triangles, std::string& error) {
    triangles.clear();
    error.clear();
    size_t total = 0;
    for (size_t s : ringSizes) total += s;
    // Two rings of four points each need 16 numbers.
    if (total * 2 != xy.size()) {
        error = "Ring sizes do not match the point count.";
        return false;
    }
    for (double v : xy) {
        if (!std::isfinite(v)) {
            error = "Point coordinates must be finite.";
            return false;
        }
    }
    try {
        std::vector<std::pair<Point, int>> points;
        points.reserve(total);
        // The index travels with its point, because range insertion may take the points in another
        // order.
        for (size_t i = 0; i < total; ++i) points.emplace_back(Point(xy[2 * i], xy[2 * i + 1]), static_cast<int>(i));

        Cdt cdt;
        cdt.insert(points.begin(), points.end());
        // Coinciding points collapse into one vertex; every point must keep its own.
        if (cdt.number_of_vertices() != total) {
            error = "Coinciding input points.";
            return false;
        }
        std::vector<Cdt::Vertex_handle> handles(total);
        for (auto vh : cdt.finite_vertex_handles()) {
            const int info = vh->info();
            if (info < 0 || static_cast<size_t>(info) >= total) {
                error = "Unexpected vertex in the triangulation.";
                return false;
            }
            // Maps an input index back to its vertex, which the ring edges below need.
            handles[static_cast<size_t>(info)] = vh;
        }
        size_t first = 0;
        for (size_t size : ringSizes) {
            for (size_t k = 0; k < size; ++k) {
                const auto a = handles[first + k];
                // The modulo closes the ring: with size 4, k = 3 joins the last point to the
                // first. A ring of one point would join it to itself and is skipped.
                const auto b = handles[first + (k + 1) % size];
                if (a != b) cdt.insert_constraint(a, b);
            }
            first += size;
        }
        // A vertex added by the library would have no input index to report in a triangle.
        if (cdt.number_of_vertices() != total) {
            error = "Constraints required new points.";
            return false;
        }
        // With no points, or with all of them on one line, there are no finite faces, so the
        // result is an empty list and still a success.
        if (cdt.dimension() < 2) return true;
        mark_domains(cdt);
        triangles.reserve(cdt.number_of_faces());
        for (auto fh : cdt.finite_face_handles()) {
            if (!fh->info().in_domain()) continue;
            triangles.push_back({fh->vertex(0)->info(), fh->vertex(1)->info(), fh->vertex(2)->info()});
        }
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "Unknown failure of the constrained triangulation.";
    }
    // Reached only after an exception; triangles gathered before it are dropped so that the caller
    // gets no partial result.
    triangles.clear();
    return false;
}

}  // namespace Xol
