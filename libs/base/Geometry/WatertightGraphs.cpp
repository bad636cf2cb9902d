// Link graphs, vertex clusters, edge clusters and the possible pairings of every edge cluster.

#include "Geometry/KDPoint.h"
#include "Geometry/KDTree.h"
#include "Geometry/WatertightConvert.h"
#include "Geometry/WatertightDetail.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iostream>
#include <string>

namespace Xol {

using namespace watertight_detail;

namespace {


// Number of ways to split m members into pairs (one member left single when m is odd),
// saturated at limit + 1.
uint64_t pairing_count(size_t m, uint64_t limit) {
    // For even m this is (m - 1)!!: with m = 6 the factors 5, 3 and 1 give 15. For m = 5 the count
    // starts at 5 and the remaining four members contribute 3 and 1, which again gives 15. An m of
    // 0 or 1 leaves the loop unentered.
    uint64_t count = 1;
    // Odd m: m choices of the single member, then (m - 2)!! pairings of the rest.
    if (m % 2 == 1) {
        count = m;
        --m;
    }
    for (size_t k = m; k >= 2; k -= 2) {
        const uint64_t f = k - 1;
        // Dividing first keeps the product at or below limit + 1, so the multiplication cannot
        // overflow however large m is. The second test below catches a product of exactly limit +
        // 1.
        if (count > (limit + 1) / f) return limit + 1;
        count *= f;
        if (count > limit) return limit + 1;
    }
    return count;
}

}  // namespace

// Builds both link graphs in two passes. Every close pair of vertices from different elements
// first becomes an inactive vertex link. Boundary edges are then matched through those links, and
// a vertex link that helped no edge pair is removed. This reads only vertices and edges that
// already exist, so edge splitting has to be finished before it runs.
void WatertightConvert::compute_graphs(double tolerance) {
    if (m_verbose) LOG_DEBUG_STREAM("Compute Graphs" << std::endl);

    m_vertexLinks.clear();
    const size_t nv = m_mesh.n_vertices();
    std::vector<KDPointT<Vec3d>> points;
    points.reserve(nv);
    // Nodes are added by plain index without skipping any, because later code uses a vertex index
    // directly as a node id. Leaving one out would shift all following ids.
    for (size_t i = 0; i < nv; ++i) {
        const OpenMesh::VertexHandle v(static_cast<int>(i));
        m_vertexLinks.add_node(std::make_shared<VertexNode>(static_cast<int32_t>(i)));
        points.emplace_back(static_cast<int32_t>(i), m_mesh.point(v), 0.0);
    }
    KDTreeT<KDPointT<Vec3d>> tree(10);
    tree.set_items(std::move(points));
    tree.build();

    std::vector<const KDPointT<Vec3d>*> near;
    for (size_t j = 0; j < nv; ++j) {
        const OpenMesh::VertexHandle vj(static_cast<int>(j));
        near.clear();
        kd_collect_within_distance(tree, m_mesh.point(vj), tolerance, near);
        for (const KDPointT<Vec3d>* item : near) {
            const OpenMesh::VertexHandle vi(item->id);
            // The search also returns the query vertex itself. Vertices of one element are not
            // linked directly, but they can still end up in one cluster through a vertex of
            // another element.
            if (vi == vj || element_of_vertex(vi) == element_of_vertex(vj)) continue;
            const Link link(j, static_cast<uint64_t>(vi.idx()));
            // A result equal to edges.size() means not found. Each close pair turns up twice, once
            // from either end, so the lookup comes before the insertion.
            if (m_vertexLinks.find_edge(link) == m_vertexLinks.edges.size()) m_vertexLinks.add_edge(link);
        }
    }

    auto print_vertex_link = [this](const char* prefix, const Link& link) {
        const OpenMesh::VertexHandle a(static_cast<int>(link[0])), b(static_cast<int>(link[1]));
        LOG_DEBUG_STREAM(prefix << ids(m_mesh.property(m_vpBoundaryIds, a)) << " (" << pos(m_mesh.point(a)) << ") -> "
                  << ids(m_mesh.property(m_vpBoundaryIds, b)) << " (" << pos(m_mesh.point(b)) << ")" << std::endl);
    };
    if (m_verbose) {
        LOG_DEBUG_STREAM("Created " << m_vertexLinks.edges.size() << " vertex links" << std::endl);
        for (const Link& link : m_vertexLinks.edges) print_vertex_link("Vertex link ", link);
    }

    m_edgeLinks.clear();
    const size_t ne = m_mesh.n_edges();
    for (size_t i = 0; i < ne; ++i) m_edgeLinks.add_node(std::make_shared<EdgeNode>(static_cast<int32_t>(i)));

    for (size_t li = 0; li < ne; ++li) {
        const OpenMesh::EdgeHandle l(static_cast<int>(li));
        if (!m_mesh.is_boundary(l)) continue;
        const auto hl = boundary_halfedge(l);
        const auto c = m_mesh.from_vertex_handle(hl);
        const auto b = m_mesh.to_vertex_handle(hl);
        const Vec3d dl = m_mesh.point(b) - m_mesh.point(c);
        const uint64_t bId = static_cast<uint64_t>(b.idx());
        const uint64_t cId = static_cast<uint64_t>(c.idx());
        // Edge l runs from c to b. A partner edge must join a vertex linked to b with a vertex
        // linked to c, so trying the link pairs of both ends finds the candidates without another
        // spatial search.
        for (const uint64_t linkB : m_vertexLinks.nodes[bId]->edges) {
            const OpenMesh::VertexHandle b2(static_cast<int>(m_vertexLinks.edges[linkB].other_node(bId)));
            for (const uint64_t linkC : m_vertexLinks.nodes[cId]->edges) {
                const OpenMesh::VertexHandle c2(static_cast<int>(m_vertexLinks.edges[linkC].other_node(cId)));
                const auto m = m_mesh.find_halfedge(b2, c2);
                if (!m.is_valid()) continue;
                const auto em = m_mesh.edge_handle(m);
                // Only partners with a higher index are accepted, so a pair is handled from its
                // lower edge and an edge is not matched with itself.
                if (!m_mesh.is_boundary(em) || em.idx() <= l.idx()) continue;
                const auto hm = boundary_halfedge(em);
                const Vec3d dm = m_mesh.point(m_mesh.to_vertex_handle(hm)) - m_mesh.point(m_mesh.from_vertex_handle(hm));
                // Both directions come from boundary_halfedge, so they are comparable. If l runs
                // along (1,0,0) and the partner along (-1,0,0), the product is -1 and they are
                // linked. If both run along (1,0,0), it is 1 and the pair is skipped. A product of
                // exactly 0 still passes.
                if (OpenMesh::dot(dl, dm) > 0.0) {
                    if (m_verbose) {
                        const double nl = dl.norm(), nm = dm.norm();
                        const double cosine = nl > 0.0 && nm > 0.0 ? OpenMesh::dot(dl, dm) / (nl * nm) : 0.0;
                        LOG_DEBUG_STREAM("Skip complex: " << ids(m_mesh.property(m_vpBoundaryIds, c)) << " - "
                                  << ids(m_mesh.property(m_vpBoundaryIds, b)) << " -> "
                                  << ids(m_mesh.property(m_vpBoundaryIds, m_mesh.from_vertex_handle(hm))) << " - "
                                  << ids(m_mesh.property(m_vpBoundaryIds, m_mesh.to_vertex_handle(hm)))
                                  << " sp: " << cosine << std::endl);
                    }
                    continue;
                }
                // Edge links start out active. The two vertex links that led here are marked as
                // well, which is what saves them from the removal below.
                m_edgeLinks.add_edge(Link(li, static_cast<uint64_t>(em.idx()), true));
                m_vertexLinks.edges[linkB].active = true;
                m_vertexLinks.edges[linkC].active = true;
            }
        }
    }

    // Vertices that are merely close, without a matching boundary edge, must not pull their
    // clusters together. Two elements touching only at one corner therefore lose that link.
    for (Link& link : m_vertexLinks.edges) {
        if (link.active) continue;
        link.deleted = true;
        if (m_verbose) print_vertex_link("Remove vertex link ", link);
    }
    // The deleted links have to be gone before compute_cluster_nodes runs, because its walk over
    // the node links does not look at the deleted flag.
    m_vertexLinks.garbage_collection();
    if (m_verbose) {
        LOG_DEBUG_STREAM("Remaining " << m_vertexLinks.edges.size() << " vertex links" << std::endl);
        for (const Link& link : m_vertexLinks.edges) print_vertex_link("Vertex link ", link);
        LOG_DEBUG_STREAM("Created " << m_edgeLinks.edges.size() << " edge links" << std::endl);
        for (const Link& link : m_edgeLinks.edges) {
            const OpenMesh::EdgeHandle e0(static_cast<int>(link[0])), e1(static_cast<int>(link[1]));
            auto ends = [this](OpenMesh::EdgeHandle e) {
                return std::make_pair(m_mesh.to_vertex_handle(m_mesh.halfedge_handle(e, 0)),
                                      m_mesh.to_vertex_handle(m_mesh.halfedge_handle(e, 1)));
            };
            const auto [p, q] = ends(e0);
            const auto [r, s] = ends(e1);
            LOG_DEBUG_STREAM("Edge link " << ids(m_mesh.property(m_vpBoundaryIds, p)) << " "
                      << ids(m_mesh.property(m_vpBoundaryIds, q)) << " -> " << ids(m_mesh.property(m_vpBoundaryIds, r))
                      << " " << ids(m_mesh.property(m_vpBoundaryIds, s)) << std::endl);
        }
    }
}

// Finds the connected components of the vertex link graph by breadth-first search. Closeness is
// transitive here: links 0-5 and 5-9 put 0, 5 and 9 into one cluster even if 0 and 9 are further
// apart than the tolerance. A vertex without links forms a cluster of its own.
void WatertightConvert::compute_cluster_nodes() {
    if (m_verbose) LOG_DEBUG_STREAM("Compute Cluster Nodes" << std::endl);

    m_clusters.clear();
    // The loops below treat a cluster id other than -1 as done, so ids left from an earlier run
    // would make them skip vertices.
    for (const auto v : m_mesh.all_vertices()) m_mesh.property(m_vpClusterIds, v) = Vec2i(-1, -1);

    const size_t nv = m_mesh.n_vertices();
    std::vector<char> handled(nv, 0);
    std::deque<uint64_t> queue;
    for (size_t i = 0; i < nv; ++i) {
        if (cluster_of(OpenMesh::VertexHandle(static_cast<int>(i))) != -1) continue;
        const int32_t c = static_cast<int32_t>(m_clusters.nodes.size());
        auto node = std::make_shared<VertexClusterNode>();
        m_clusters.add_node(node);
        queue.assign(1, i);
        while (!queue.empty()) {
            const uint64_t v = queue.front();
            queue.pop_front();
            const OpenMesh::VertexHandle vh(static_cast<int>(v));
            // A vertex can be queued by several neighbours before its turn comes; the later copies
            // are dropped here.
            if (handled[v] || cluster_of(vh) != -1) continue;
            handled[v] = 1;
            // The second component is the vertex's position in members, so it must be taken before
            // the push_back, and members must keep its order afterwards.
            m_mesh.property(m_vpClusterIds, vh) = Vec2i(c, static_cast<int>(node->members.size()));
            node->members.push_back(static_cast<int32_t>(v));
            for (const uint64_t link : m_vertexLinks.nodes[v]->edges) {
                const uint64_t w = m_vertexLinks.edges[link].other_node(v);
                if (!handled[w] && cluster_of(OpenMesh::VertexHandle(static_cast<int>(w))) == -1) queue.push_back(w);
            }
        }
    }

    if (m_verbose) {
        LOG_DEBUG_STREAM("Got " << m_clusters.nodes.size() << " vertex clusters" << std::endl);
        for (uint64_t a = 0; a < m_clusters.nodes.size(); ++a) print_vertex_cluster(a);
    }
}

// Groups boundary edges by the two vertex clusters they join and lists the pairings of each group.
// It needs the cluster ids from compute_cluster_nodes and the edge links from compute_graphs. It
// returns false at the first group with too many pairings, after recording the corners at both
// ends as failed.
bool WatertightConvert::compute_cluster_edges() {
    if (m_verbose) LOG_DEBUG_STREAM("Compute Cluster Edges" << std::endl);

    // Only the graph's edges are dropped; the vertex cluster nodes stay in use.
    for (EdgeClusterEdge& k : m_clusters.edges) k.deleted = true;
    m_clusters.garbage_collection();
    for (const auto e : m_mesh.all_edges()) m_mesh.property(m_epClusterIds, e) = Vec2i(-1, -1);

    const size_t ne = m_mesh.n_edges();
    std::vector<char> handled(ne, 0);
    std::deque<uint64_t> queue;
    for (size_t i = 0; i < ne; ++i) {
        const OpenMesh::EdgeHandle eh(static_cast<int>(i));
        if (m_mesh.property(m_epClusterIds, eh)[0] != -1 || !m_mesh.is_boundary(eh)) continue;
        const int32_t c1 = cluster_of(m_mesh.to_vertex_handle(m_mesh.halfedge_handle(eh, 0)));
        const int32_t c2 = cluster_of(m_mesh.to_vertex_handle(m_mesh.halfedge_handle(eh, 1)));
        if (c1 < 0 || c2 < 0) continue;
        const EdgeClusterEdge probe(static_cast<uint64_t>(c1), static_cast<uint64_t>(c2));
        // Boundary edges between the same two vertex clusters share one edge cluster even when no
        // edge link connects them, because the lookup finds the cluster made for the earlier edge.
        uint64_t k = m_clusters.find_edge(probe);
        if (k == m_clusters.edges.size()) k = m_clusters.add_edge(probe);
        // When add_edge yields no valid id, the edge keeps (-1, -1) and belongs to no edge
        // cluster.
        if (k == ClusterGraph::kInvalidId) continue;

        queue.assign(1, i);
        while (!queue.empty()) {
            const uint64_t e = queue.front();
            queue.pop_front();
            const OpenMesh::EdgeHandle ceh(static_cast<int>(e));
            if (handled[e] || m_mesh.property(m_epClusterIds, ceh)[0] != -1) continue;
            handled[e] = 1;
            std::vector<int32_t>& members = m_clusters.edges[k].members;
            m_mesh.property(m_epClusterIds, ceh) = Vec2i(static_cast<int>(k), static_cast<int>(members.size()));
            members.push_back(static_cast<int32_t>(e));
            // Linked edges join cluster k without a check of their own ends. An edge link exists
            // only where both ends are joined by surviving vertex links, so the partner runs
            // between the same two vertex clusters.
            for (const uint64_t link : m_edgeLinks.nodes[e]->edges) {
                const uint64_t f = m_edgeLinks.edges[link].other_node(e);
                if (!handled[f] && m_mesh.property(m_epClusterIds, OpenMesh::EdgeHandle(static_cast<int>(f)))[0] == -1)
                    queue.push_back(f);
            }
        }
    }

    for (uint64_t k = 0; k < m_clusters.edges.size(); ++k) {
        if (compute_possibilities(k)) continue;
        // Too many coincident boundary edges to list their pairings: report both corners.
        const EdgeClusterEdge& cluster = m_clusters.edges[k];
        LOG_WARNING("WatertightConvert: edge cluster {} joins {} coincident boundary edges, more than can be paired within {} configurations", k, cluster.members.size(), kMaxConfigurations);
        for (const uint64_t a : {cluster[0], cluster[1]})
            for (const int32_t v : m_clusters.nodes[a]->members)
                failed_boundary_vertex_ids.insert(m_mesh.property(m_vpBoundaryIds, OpenMesh::VertexHandle(v)));
        LOG_ERROR("WatertightConvert: unable to resolve modeled configuration. #closed disks: 0 #stars: 0");
        return false;
    }

    if (m_verbose) {
        LOG_DEBUG_STREAM("Got " << m_clusters.edges.size() << " edge clusters" << std::endl);
        for (uint64_t k = 0; k < m_clusters.edges.size(); ++k) print_edge_cluster(k);
    }
    return true;
}

// Fills possibilities for edge cluster k. It returns false only when the number of pairings is
// above the bound, and then the list is left empty.
bool WatertightConvert::compute_possibilities(uint64_t k) {
    EdgeClusterEdge& cluster = m_clusters.edges[k];
    cluster.possibilities.clear();
    const size_t m = cluster.members.size();
    // A single edge has nothing to be glued to. That is a normal open boundary, so an empty list
    // counts as success.
    if (m < 2) return true;
    // The count is checked before anything is enumerated. With the bound at 1000000, 14 members
    // pass with 135135 pairings, while 15 or 16 members would have 2027025 and are refused.
    if (pairing_count(m, kMaxConfigurations) > kMaxConfigurations) return false;

    // Which member pairs are joined by an edge link.
    std::vector<char> linked(m * m, 0);
    for (size_t x = 0; x < m; ++x)
        for (size_t y = x + 1; y < m; ++y) {
            const Link probe(static_cast<uint64_t>(cluster.members[x]), static_cast<uint64_t>(cluster.members[y]));
            // The table is symmetric, so a pair can be looked up in either order. With m = 3, the
            // pair (0, 2) sets entries 2 and 6.
            linked[x * m + y] = linked[y * m + x] = m_edgeLinks.find_edge(probe) < m_edgeLinks.edges.size();
        }

    // Every pairing of the members is visited once, in the order in which its first
    // ordering appears when pairs are chosen from the remaining members by ascending
    // (first index, second index): at each step the smallest remaining member is paired
    // with each later member in turn, or, for an odd count, left single for good (then
    // the next one is paired). Each pairing contributes its edge-linked pairs; equal sets
    // are listed once, in the order first found.
    std::set<Pairing> seen;
    std::vector<size_t> remaining(m);
    for (size_t i = 0; i < m; ++i) remaining[i] = i;
    // Used as a stack of the pairs picked on the current path, given as positions into members.
    Pairing chosen;
    const bool odd = m % 2 == 1;

    // Reduces a full pairing to its linked pairs. With four members and a link only between 0 and
    // 1, {01, 23} becomes {01}, while {02, 13} and {03, 12} become empty and are dropped, leaving
    // one possibility.
    auto keep_pairing = [&]() {
        Pairing kept;
        for (const auto& pair : chosen)
            if (linked[pair.first * m + pair.second]) kept.push_back(pair);
        if (kept.empty()) return;
        // Sorting makes equal sets compare equal whatever order their pairs were picked in; the
        // seen lookup relies on it.
        std::sort(kept.begin(), kept.end());
        if (seen.insert(kept).second) cluster.possibilities.push_back(std::move(kept));
    };
    // `single`: the first remaining member stays single.
    auto walk = [&](auto&& self, std::vector<size_t>& rest, bool single) -> void {
        // Even counts end with nobody left, odd counts with the one single member.
        if (rest.size() <= 1) {
            keep_pairing();
            return;
        }
        auto pair_with = [&](size_t t) {
            for (size_t j = t + 1; j < rest.size(); ++j) {
                std::vector<size_t> next;
                next.reserve(rest.size() - 2);
                for (size_t r = 0; r < rest.size(); ++r)
                    if (r != t && r != j) next.push_back(rest[r]);
                chosen.emplace_back(rest[t], rest[j]);
                // Starting at position 1 means rest[0] is the single member. It stays in front in
                // all deeper calls, so passing the flag on keeps it unpaired to the end.
                self(self, next, single || t == 1);
                // Removing the pair restores the path before the next partner is tried.
                chosen.pop_back();
            }
        };
        if (!single) pair_with(0);
        // For three members, pair_with(0) yields (0,1) and (0,2), then pair_with(1) yields (1,2)
        // with 0 left single. These are the three pairings that pairing_count reports.
        if (single || (odd && rest.size() >= 3)) pair_with(1);
    };
    walk(walk, remaining, false);
    return true;
}

}  // namespace Xol
