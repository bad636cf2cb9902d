#pragma once
// Topology of a polygon mesh for the extraction tests: closure, orientation, Euler
// characteristic and connected components.
#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

namespace Xol::prkit::kittest {

struct MeshTopology
{
    std::size_t usedVertices = 0;   // vertices that some polygon names
    std::size_t edges = 0;          // undirected edges
    std::size_t faces = 0;
    std::size_t boundaryEdges = 0;  // in one polygon only
    std::size_t nonManifoldEdges = 0;  // in more than two polygons
    std::size_t misorientedEdges = 0;  // in two polygons that run it the same way
    std::size_t degenerateFaces = 0;   // a vertex named twice
    int components = 0;                // over the used vertices

    long long euler() const { return (long long)usedVertices - (long long)edges + (long long)faces; }
    // Every edge in exactly two polygons, which run it in opposite directions.
    bool closed_oriented_manifold() const
    {
        return boundaryEdges == 0 && nonManifoldEdges == 0 && misorientedEdges == 0 && degenerateFaces == 0;
    }
};

inline MeshTopology mesh_topology(const std::vector<std::vector<std::uint32_t>>& polygons, std::size_t vertexCount)
{
    MeshTopology t;
    t.faces = polygons.size();
    struct Use
    {
        int count = 0;
        int direction = 0;  // +1 per a->b with a < b, -1 per b->a
    };
    std::map<std::pair<std::uint32_t, std::uint32_t>, Use> edges;
    std::vector<std::uint32_t> parent(vertexCount);
    std::iota(parent.begin(), parent.end(), 0u);
    const auto root = [&](std::uint32_t v) {
        while (parent[v] != v)
            v = parent[v] = parent[parent[v]];
        return v;
    };
    std::vector<char> used(vertexCount, 0);
    for (const auto& poly : polygons)
    {
        std::vector<std::uint32_t> sorted = poly;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
            ++t.degenerateFaces;
        for (std::size_t i = 0; i < poly.size(); ++i)
        {
            const std::uint32_t a = poly[i], b = poly[(i + 1) % poly.size()];
            used[a] = 1;
            Use& u = edges[{std::min(a, b), std::max(a, b)}];
            ++u.count;
            u.direction += a < b ? 1 : -1;
            parent[root(a)] = root(b);
        }
    }
    t.edges = edges.size();
    for (const auto& [key, u] : edges)
    {
        if (u.count == 1)
            ++t.boundaryEdges;
        else if (u.count > 2)
            ++t.nonManifoldEdges;
        else if (u.direction != 0)
            ++t.misorientedEdges;
    }
    for (std::size_t v = 0; v < vertexCount; ++v)
        if (used[v])
        {
            ++t.usedVertices;
            if (root(std::uint32_t(v)) == v)
                ++t.components;
        }
    return t;
}

}  // namespace Xol::prkit::kittest
