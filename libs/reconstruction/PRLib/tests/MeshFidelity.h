#pragma once
// How faithfully a reconstructed mesh follows its input: the distance from every input point to
// the nearest polygon (its components and open edges: MeshTopology.h). Shared by the end-to-end
// tests and the end-to-end benchmark.
#include <nanoflann.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

namespace Xol::prtest {

struct Vec3d
{
    double x = 0, y = 0, z = 0;
};

// The point of the triangle (a, b, c) nearest to p.
inline Vec3d point_triangle_closest(const Vec3d& p, const Vec3d& a, const Vec3d& b, const Vec3d& c)
{
    const auto sub = [](const Vec3d& u, const Vec3d& v) { return Vec3d{u.x - v.x, u.y - v.y, u.z - v.z}; };
    const auto dot = [](const Vec3d& u, const Vec3d& v) { return u.x * v.x + u.y * v.y + u.z * v.z; };
    const auto at = [](const Vec3d& o, const Vec3d& u, double s, const Vec3d& v, double t) {
        return Vec3d{o.x + s * u.x + t * v.x, o.y + s * u.y + t * v.y, o.z + s * u.z + t * v.z};
    };
    // Closest point by the regions of the triangle's plane (Ericson, Real-Time Collision Detection).
    const Vec3d ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
    Vec3d q;
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    const Vec3d bp = sub(p, b);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    const Vec3d cp = sub(p, c);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    const double vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
    if (d1 <= 0 && d2 <= 0)
        q = a;
    else if (d3 >= 0 && d4 <= d3)
        q = b;
    else if (d6 >= 0 && d5 <= d6)
        q = c;
    else if (vc <= 0 && d1 >= 0 && d3 <= 0)
        q = at(a, ab, d1 / (d1 - d3), ac, 0.0);
    else if (vb <= 0 && d2 >= 0 && d6 <= 0)
        q = at(a, ab, 0.0, ac, d2 / (d2 - d6));
    else if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    {
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        q = at(b, sub(c, b), w, ac, 0.0);
    }
    else
    {
        const double s = 1.0 / (va + vb + vc);
        q = at(a, ab, vb * s, ac, vc * s);
    }
    return q;
}

// Distance from p to the triangle (a, b, c).
inline double point_triangle_distance(const Vec3d& p, const Vec3d& a, const Vec3d& b, const Vec3d& c)
{
    const Vec3d q = point_triangle_closest(p, a, b, c);
    return std::hypot(p.x - q.x, p.y - q.y, p.z - q.z);
}

// Triangles of one size class with their centroids, for a k-d tree.
struct TriangleGroup
{
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<std::array<double, 3>> centroids;
    double radius = 0.0;  // the largest size in the group
    std::size_t kdtree_get_point_count() const { return centroids.size(); }
    double kdtree_get_pt(std::size_t i, std::size_t d) const { return centroids[i][d]; }
    template <class B>
    bool kdtree_get_bbox(B&) const
    {
        return false;
    }
};

// The distance from every point to the nearest triangle of the polygons (fans), exact. Triangles
// are grouped by size (their centroid's largest distance to a corner, in powers of two), each
// group in a k-d tree of centroids: a triangle within distance r of p has its centroid within
// r + its size of p. With `normals` (one per point) the distance is signed: positive when the
// surface lies on the point's normal's side (in front of it), negative when it lies behind.
inline std::vector<double> point_to_mesh_distances(const std::vector<Vec3d>& points, const std::vector<Vec3d>& vertices,
                                                   const std::vector<std::vector<std::uint32_t>>& polygons,
                                                   const std::vector<Vec3d>* normals = nullptr)
{
    using Tree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, TriangleGroup>, TriangleGroup, 3, std::uint32_t>;
    std::map<int, TriangleGroup> groups;
    for (const auto& poly : polygons)
        for (std::size_t i = 1; i + 1 < poly.size(); ++i)
        {
            const Vec3d& a = vertices[poly[0]];
            const Vec3d& b = vertices[poly[i]];
            const Vec3d& c = vertices[poly[i + 1]];
            const std::array<double, 3> m{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
            double r = 0.0;
            for (const Vec3d* v : {&a, &b, &c})
                r = std::max(r, std::hypot(v->x - m[0], v->y - m[1], v->z - m[2]));
            TriangleGroup& g = groups[r > 0.0 ? std::ilogb(r) : -1000];
            g.triangles.push_back({poly[0], poly[i], poly[i + 1]});
            g.centroids.push_back(m);
            g.radius = std::max(g.radius, r);
        }
    std::vector<std::pair<TriangleGroup*, std::unique_ptr<Tree>>> trees;
    for (auto& [k, g] : groups)
    {
        trees.emplace_back(&g, std::make_unique<Tree>(3, g, nanoflann::KDTreeSingleIndexAdaptorParams(16)));
        trees.back().second->buildIndex();
    }
    std::vector<double> distances(points.size(), 0.0);
    if (trees.empty())
        return std::vector<double>(points.size(), INFINITY);
#pragma omp parallel for schedule(dynamic, 4096)
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const Vec3d& p = points[i];
        const double q[3] = {p.x, p.y, p.z};
        double best = INFINITY;
        Vec3d nearest;
        const auto consider = [&](const TriangleGroup& g, std::size_t t) {
            const auto& tri = g.triangles[t];
            const Vec3d c = point_triangle_closest(p, vertices[tri[0]], vertices[tri[1]], vertices[tri[2]]);
            const double d = std::hypot(p.x - c.x, p.y - c.y, p.z - c.z);
            if (d < best)
            {
                best = d;
                nearest = c;
            }
        };
        for (auto& [g, tree] : trees)
        {
            std::uint32_t index = 0;
            double squared = 0.0;
            tree->knnSearch(q, 1, &index, &squared);
            consider(*g, index);
        }
        for (auto& [g, tree] : trees)
        {
            const double r = best + g->radius;
            std::vector<std::pair<std::uint32_t, double>> found;
            nanoflann::SearchParams params;
            params.sorted = false;
            tree->radiusSearch(q, r * r, found, params);
            for (const auto& f : found)
                consider(*g, f.first);
        }
        if (normals)
        {
            const Vec3d& n = (*normals)[i];
            if ((nearest.x - p.x) * n.x + (nearest.y - p.y) * n.y + (nearest.z - p.z) * n.z < 0.0)
                best = -best;
        }
        distances[i] = best;
    }
    return distances;
}

struct DistanceFigures
{
    double mean = 0, p95 = 0, p99 = 0, max = 0;
    // From signed distances only: their mean (the surface's offset from the points, + when it
    // lies in front of them) and the share of points with the surface on their normal's side.
    double signedMean = 0, normalSide = 0;
};

// Mean, 95th and 99th percentile and largest of the distances (their magnitudes); signed
// distances also give the signed mean and the share on the normal's side.
inline DistanceFigures distance_figures(std::vector<double> d)
{
    DistanceFigures f;
    if (d.empty())
        return f;
    f.signedMean = std::accumulate(d.begin(), d.end(), 0.0) / double(d.size());
    f.normalSide = double(std::count_if(d.begin(), d.end(), [](double v) { return v > 0.0; })) / double(d.size());
    for (double& v : d)
        v = std::fabs(v);
    f.mean = std::accumulate(d.begin(), d.end(), 0.0) / double(d.size());
    const auto quantile = [&](double q) {
        const std::size_t k = std::min(d.size() - 1, std::size_t(q * double(d.size())));
        std::nth_element(d.begin(), d.begin() + std::ptrdiff_t(k), d.end());
        return d[k];
    };
    f.p95 = quantile(0.95);
    f.p99 = quantile(0.99);
    f.max = *std::max_element(d.begin(), d.end());
    return f;
}

// The figures of the distances from the points (x, y, z floats) to the mesh (vertex floats and
// polygons), in the points' units; signed with the points' normals when given.
inline DistanceFigures input_to_mesh_figures(const std::vector<float>& points, const std::vector<float>& vertices,
                                             const std::vector<std::vector<std::uint32_t>>& polygons,
                                             const std::vector<float>* normals = nullptr)
{
    const auto vectors = [](const std::vector<float>& xyz) {
        std::vector<Vec3d> v(xyz.size() / 3);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
        return v;
    };
    if (!normals)
        return distance_figures(point_to_mesh_distances(vectors(points), vectors(vertices), polygons));
    const std::vector<Vec3d> n = vectors(*normals);
    return distance_figures(point_to_mesh_distances(vectors(points), vectors(vertices), polygons, &n));
}

}  // namespace Xol::prtest
