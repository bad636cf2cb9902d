#include "SurfaceReconstruction/TriangleSampler.h"

#include <OpenMesh/Core/Geometry/VectorT.hh>

#include <cmath>
#include <functional>
#include <set>
#include <utility>

namespace Xol {

template <class Point>
void TriangleSamplerT<Point>::sample(const Point& p0, const Point& p1, const Point& p2, double spacing,
                                     std::vector<Point>& samples)
{
    samples.clear();
    samples.push_back(p0);
    samples.push_back(p1);
    samples.push_back(p2);
    // Zero, negative or non-finite spacing would bisect forever.
    if (!(spacing > 0.0) || !std::isfinite(spacing)) return;
    const double limit = spacing * spacing;

    // Common case without building the working mesh: at most one edge is too long, and after
    // splitting it at its midpoint none of the three edges at the midpoint is. The result is
    // the same as the general path's (no ties can arise).
    const Point* corner[3] = {&p0, &p1, &p2};
    int too_long = 0, longest = -1;
    for (int e = 0; e < 3; ++e) {
        const Point d = *corner[(e + 1) % 3] - *corner[e];
        if (double(d.sqrnorm()) > limit) {
            ++too_long;
            longest = e;
        }
    }
    if (too_long == 0) return;
    if (too_long == 1) {
        const Point& a = *corner[longest];
        const Point& b = *corner[(longest + 1) % 3];
        const Point& c = *corner[(longest + 2) % 3];
        const Point mid = (a + b) * 0.5f;
        if (double((mid - a).sqrnorm()) <= limit && double((b - mid).sqrnorm()) <= limit &&
            double((c - mid).sqrnorm()) <= limit) {
            samples.push_back(mid);
            return;
        }
    }

    TSMesh mesh;
    const auto v0 = mesh.add_vertex(p0);
    const auto v1 = mesh.add_vertex(p1);
    const auto v2 = mesh.add_vertex(p2);
    if (!mesh.add_face(v0, v1, v2).is_valid()) return;

    using Entry = std::pair<double, int>;
    std::set<Entry, std::greater<Entry>> queue;  // longest first, larger index first on ties
    auto squared_length = [&mesh](typename TSMesh::EdgeHandle e) {
        const auto h = mesh.halfedge_handle(e, 0);
        const Point d = mesh.point(mesh.to_vertex_handle(h)) - mesh.point(mesh.from_vertex_handle(h));
        return double(d.sqrnorm());
    };
    for (const auto e : mesh.edges()) {
        const double l = squared_length(e);
        if (l > limit) queue.insert(Entry(l, e.idx()));
    }
    while (!queue.empty()) {
        const Entry top = *queue.begin();
        queue.erase(queue.begin());
        const typename TSMesh::EdgeHandle e(top.second);
        const auto h = mesh.halfedge_handle(e, 0);
        const Point mid = (mesh.point(mesh.from_vertex_handle(h)) + mesh.point(mesh.to_vertex_handle(h))) * 0.5f;
        samples.push_back(mid);
        const auto v = mesh.add_vertex(mid);
        mesh.split(e, v);
        for (auto voh = mesh.voh_iter(v); voh.is_valid(); ++voh) {
            const auto edge = mesh.edge_handle(*voh);
            const double l = squared_length(edge);
            if (l > limit) queue.insert(Entry(l, edge.idx()));
        }
    }
}

template class TriangleSamplerT<OpenMesh::Vec3f>;

}  // namespace Xol
