// Resolution of the pairing of every edge cluster, decided corner by corner.

#include "Geometry/WatertightConvert.h"
#include "Geometry/WatertightDetail.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace Xol {

using namespace watertight_detail;

namespace {

// a * b, saturated at the largest value.
uint64_t saturating_product(uint64_t a, uint64_t b) {
    // The division holds exactly when a * b would wrap, and testing a first avoids dividing by
    // zero. With a = 2^63 and b = 2 the quotient is 1, so the result saturates; a product wrapped
    // to 0 would drop the corner from the search order in resolve_configuration.
    if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
    return a * b;
}

}  // namespace

// Rewrites the active flags that compute_stars and build_patch_graph read. All links at the member
// edges are switched off first, so a new option replaces the earlier one completely. An option of
// -1, or one past the end, leaves the cluster without active links.
void WatertightConvert::select_possibility(uint64_t k, int32_t option) {
    EdgeClusterEdge& cluster = m_clusters.edges[k];
    for (const int32_t e : cluster.members)
        for (const uint64_t link : m_edgeLinks.nodes[static_cast<uint64_t>(e)]->edges) m_edgeLinks.edges[link].active = false;
    cluster.selected = option;
    if (option < 0 || static_cast<size_t>(option) >= cluster.possibilities.size()) return;
    // The pairs hold positions in cluster.members, not mesh edge indices: with members {12, 40,
    // 57}, the pair (0, 2) activates the link between edges 12 and 57.
    for (const auto& [x, y] : cluster.possibilities[static_cast<size_t>(option)]) {
        const Link probe(static_cast<uint64_t>(cluster.members[x]), static_cast<uint64_t>(cluster.members[y]));
        const uint64_t id = m_edgeLinks.find_edge(probe);
        if (id < m_edgeLinks.edges.size()) m_edgeLinks.edges[id].active = true;
    }
}

// Splits the boundary edges at vertex cluster a into connected groups by a breadth-first flood.
// Edges are connected by an active link or by leaving the same mesh vertex, so the result depends
// on the options selected at the time of the call. Stars come in order of their lowest edge index.
std::vector<std::vector<int32_t>> WatertightConvert::compute_stars(uint64_t a) const {
    // The boundary edges of every edge cluster at a, ascending, each with its star.
    std::vector<int32_t> numbered;
    for (const uint64_t k : m_clusters.nodes[a]->edges)
        for (const int32_t e : m_clusters.edges[k].members) numbered.push_back(e);
    std::sort(numbered.begin(), numbered.end());
    // A second copy of an edge would never get its own starOf entry, since index_of finds the
    // first one. It would seed an empty star, which classify rates 0, making the corner invalid.
    numbered.erase(std::unique(numbered.begin(), numbered.end()), numbered.end());
    std::vector<int32_t> starOf(numbered.size(), -1);
    auto index_of = [&](int32_t e) -> ptrdiff_t {
        const auto it = std::lower_bound(numbered.begin(), numbered.end(), e);
        return it != numbered.end() && *it == e ? it - numbered.begin() : -1;
    };

    std::vector<std::vector<int32_t>> stars;
    std::deque<int32_t> queue;
    for (size_t i = 0; i < numbered.size(); ++i) {
        if (starOf[i] != -1) continue;
        const int32_t s = static_cast<int32_t>(stars.size());
        stars.emplace_back();
        queue.assign(1, numbered[i]);
        while (!queue.empty()) {
            const int32_t e = queue.front();
            queue.pop_front();
            const ptrdiff_t ie = index_of(e);
            // Several neighbours can queue an edge before it is reached; without this second check
            // it would be listed twice in the star.
            if (ie < 0 || starOf[static_cast<size_t>(ie)] != -1) continue;
            starOf[static_cast<size_t>(ie)] = s;
            stars.back().push_back(e);
            auto enqueue = [&](int32_t f) {
                const ptrdiff_t idx = index_of(f);
                if (idx >= 0 && starOf[static_cast<size_t>(idx)] == -1) queue.push_back(f);
            };
            for (const uint64_t link : m_edgeLinks.nodes[static_cast<uint64_t>(e)]->edges)
                if (m_edgeLinks.edges[link].active)
                    enqueue(static_cast<int32_t>(m_edgeLinks.edges[link].other_node(static_cast<uint64_t>(e))));
            const auto v = end_in_cluster(e, a);
            for (const auto h : m_mesh.voh_range(v)) {
                if (m_mesh.status(h).deleted()) continue;
                const int32_t f = m_mesh.edge_handle(h).idx();
                if (f != e) enqueue(f);
            }
        }
    }
    return stars;
}

// Condenses a star to one node per face object id, with a link where active edge links join two of
// them. Edges 4 and 7 of object 2 and edge 9 of object 5 give nodes 0 {4, 7} and 1 {9}; an active
// link 4-9 then adds patch link 0-1 with edges {4, 9}. Edges without a face share the id -1.
void WatertightConvert::build_patch_graph(const std::vector<int32_t>& star, Star::PatchGraph& graph) const {
    graph.clear();
    std::map<int32_t, uint64_t> patchOf;
    auto element_of_edge = [this](int32_t e) {
        const auto h = face_halfedge(OpenMesh::EdgeHandle(e));
        return m_mesh.is_boundary(h) ? -1 : m_mesh.property(m_fpObjectIds, m_mesh.face_handle(h));
    };
    for (const int32_t e : star) {
        const int32_t element = element_of_edge(e);
        const auto it = patchOf.find(element);
        if (it == patchOf.end()) {
            auto patch = std::make_shared<Star::Patch>();
            patch->element = element;
            patch->member_edges.push_back(e);
            patchOf[element] = graph.nodes.size();
            graph.add_node(patch);
        } else {
            graph.nodes[it->second]->member_edges.push_back(e);
        }
    }
    for (const int32_t e : star) {
        for (const uint64_t link : m_edgeLinks.nodes[static_cast<uint64_t>(e)]->edges) {
            if (!m_edgeLinks.edges[link].active) continue;
            const int32_t f = static_cast<int32_t>(m_edgeLinks.edges[link].other_node(static_cast<uint64_t>(e)));
            const auto p = patchOf.find(element_of_edge(e));
            const auto q = patchOf.find(element_of_edge(f));
            if (p == patchOf.end() || q == patchOf.end()) continue;
            Star::PatchLink patchLink(p->second, q->second);
            // The same link is met from both of its edges, and several edge pairs can join the
            // same two patches. Merging them keeps a patch's link count a count of distinct
            // neighbours, which test_manifold compares with 2.
            const uint64_t id = graph.find_edge(patchLink);
            if (id < graph.edges.size()) {
                graph.edges[id].edges.insert(e);
                graph.edges[id].edges.insert(f);
            } else {
                patchLink.edges = {e, f};
                graph.add_edge(patchLink);
            }
        }
    }
}

// Returns 0 for an empty or disconnected graph or a search tree with more than two leaves, 1 for
// an open chain and 2 for a closed ring. Searching from patch 0, the ring 0-1-2 has leaves 1 and
// 2, which are linked, so 2; without that link the same leaves give 1.
int WatertightConvert::Star::classify(const PatchGraph& graph) {
    const size_t n = graph.nodes.size();
    if (n == 0) return 0;
    std::vector<int64_t> parent(n, -1);
    std::vector<char> reached(n, 0);
    std::deque<uint64_t> queue{0};
    reached[0] = 1;
    while (!queue.empty()) {
        const uint64_t p = queue.front();
        queue.pop_front();
        for (const uint64_t link : graph.nodes[p]->edges) {
            const uint64_t q = graph.edges[link].other_node(p);
            if (reached[q]) continue;
            reached[q] = 1;
            parent[q] = static_cast<int64_t>(p);
            queue.push_back(q);
        }
    }
    if (std::find(reached.begin(), reached.end(), 0) != reached.end()) return 0;

    std::vector<int> children(n, 0);
    for (size_t p = 0; p < n; ++p)
        if (parent[p] >= 0) ++children[static_cast<size_t>(parent[p])];
    std::vector<uint64_t> leaves;
    for (size_t p = 0; p < n; ++p)
        if (children[p] == 0) leaves.push_back(p);
    // A single leaf means patch 0 is itself an end of the chain. In the chain 0-1-2 only patch 2
    // has no children, and the pair tested is (2, 0).
    if (leaves.size() == 1) leaves.push_back(0);
    if (leaves.size() > 2) return 0;
    return graph.find_edge(PatchLink(leaves.front(), leaves.back())) < graph.edges.size() ? 2 : 1;
}

// Judges the links active at vertex cluster a and selects nothing itself, so the options must be
// set beforehand. One patch with more than two links, or one star rated 0 by classify, makes the
// whole result invalid, and its counts keep their initial values.
WatertightConvert::Evaluation WatertightConvert::test_manifold(uint64_t a, bool verbose) const {
    Evaluation result;
    double c = -1.0;
    if (verbose) {
        print_vertex_cluster(a);
        LOG_DEBUG_STREAM("\tTest manifold" << std::endl);
    }
    const auto stars = compute_stars(a);
    if (verbose) {
        for (size_t i = 0; i < stars.size(); ++i) {
            LOG_DEBUG_STREAM("\t\tCluster: " << i << std::endl);
            for (const int32_t e : stars[i]) {
                const OpenMesh::EdgeHandle eh(e);
                const auto p = m_mesh.to_vertex_handle(m_mesh.halfedge_handle(eh, 0));
                const auto q = m_mesh.to_vertex_handle(m_mesh.halfedge_handle(eh, 1));
                LOG_DEBUG_STREAM("\t\t\t" << ids(m_mesh.property(m_vpBoundaryIds, p)) << "(" << pos(m_mesh.point(p))
                          << ")" << " | " << ids(m_mesh.property(m_vpBoundaryIds, q)) << "(" << pos(m_mesh.point(q))
                          << ")" << std::endl);
            }
        }
    }

    Star::PatchGraph graph;
    int32_t closed = 0;
    for (size_t i = 0; i < stars.size(); ++i) {
        build_patch_graph(stars[i], graph);
        for (const auto& patch : graph.nodes) {
            if (patch->edges.size() > 2) {
                if (verbose) LOG_DEBUG_STREAM("\t\tCluster " << i << " not edge manifold" << std::endl);
                result.valid = false;
                return result;
            }
        }
        const int cls = Star::classify(graph);
        if (cls == 0) {
            if (verbose) LOG_DEBUG_STREAM("\t\tCluster " << i << " not edge-connected" << std::endl);
            result.valid = false;
            return result;
        }
        result.valid = true;
        // The face at the first member edge stands for the whole patch. A patch without a face
        // yields the zero vector, so it counts like one at a right angle to its neighbour.
        auto normal_of = [&](const Star::Patch& patch) {
            const auto h = face_halfedge(OpenMesh::EdgeHandle(patch.member_edges.front()));
            return m_mesh.is_boundary(h) ? Vec3d(0.0, 0.0, 0.0) : m_mesh.normal(m_mesh.face_handle(h));
        };
        for (const Star::PatchLink& link : graph.edges) {
            const Vec3d np = normal_of(*graph.nodes[link[0]]);
            const Vec3d nq = normal_of(*graph.nodes[link[1]]);
            c = std::max(c, std::fabs(OpenMesh::dot(np, nq)));
        }
        if (cls == 2) ++closed;
    }
    result.stars = static_cast<int32_t>(stars.size());
    result.closed_disks = closed;
    // The most nearly parallel pair of linked patches over all stars decides: right angles give 1
    // - 0 = 1, parallel patches 1 - 1 = 0. The clamp absorbs a dot product rounded above 1.
    // Without any link c stays -1 and the factor is 2.
    result.shape_factor = std::max(0.0, 1.0 - c);
    if (verbose) {
        LOG_DEBUG_STREAM("\t\t" << closed << " closed disks" << std::endl);
        LOG_DEBUG_STREAM("\t\t" << result.score() << " score" << std::endl);
    }
    return result;
}

void WatertightConvert::fail_vertex_cluster(uint64_t a, int32_t closedDisks, int32_t stars) {
    for (const int32_t v : m_clusters.nodes[a]->members)
        failed_boundary_vertex_ids.insert(m_mesh.property(m_vpBoundaryIds, OpenMesh::VertexHandle(v)));
    LOG_ERROR("WatertightConvert: unable to resolve modeled configuration. #closed disks: {} #stars: {}",
              closedDisks, stars);
}

// Clusters with at most one possibility are settled at once; the others are decided corner by
// corner, trying each combination still open there and keeping the best valid one. Decided
// clusters stay locked for later corners and there is no backtracking, so one corner with no valid
// combination, or too many to try, ends the run with false.
bool WatertightConvert::resolve_configuration() {
    const uint64_t nk = m_clusters.edges.size();
    for (uint64_t k = 0; k < nk; ++k) select_possibility(k, -1);

    size_t nonTrivial = 0;
    for (uint64_t k = 0; k < nk; ++k) {
        EdgeClusterEdge& cluster = m_clusters.edges[k];
        const size_t n = cluster.possibilities.size();
        if (n == 0) {
            cluster.resolved = true;
        } else if (n == 1) {
            select_possibility(k, 0);
            cluster.resolved = true;
        } else {
            ++nonTrivial;
        }
        if (m_verbose) LOG_DEBUG_STREAM("Edge " << k << ": possibilities " << n << std::endl);
    }
    if (m_verbose) LOG_DEBUG_STREAM("\t-> Non trivial edges: " << nonTrivial << " / " << nk << std::endl);

    auto open = [this](uint64_t k) {
        const EdgeClusterEdge& cluster = m_clusters.edges[k];
        return cluster.possibilities.size() >= 2 && !cluster.resolved;
    };

    // Corners in ascending order of their number of open combinations.
    std::vector<std::pair<uint64_t, uint64_t>> order;
    // Open clusters with 2 and 3 options give d = 6. Corners with d = 1 have nothing to choose and
    // are not tested. Deciding small corners first can lock clusters shared with larger ones and
    // so shrink their search.
    for (uint64_t j = 0; j < m_clusters.nodes.size(); ++j) {
        uint64_t d = 1;
        for (const uint64_t k : m_clusters.nodes[j]->edges)
            if (open(k)) d = saturating_product(d, m_clusters.edges[k].possibilities.size());
        if (d >= 2) order.emplace_back(j, d);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.second < y.second; });

    struct Record {
        uint64_t count = 0;
        uint64_t cluster = 0;
        int32_t option = 0;
        int32_t best = 0;
    };
    for (const auto& [j, d] : order) {
        std::vector<Record> records;
        uint64_t product = 1;
        // Gathered afresh because earlier corners may have locked some clusters since d was
        // computed: a corner sorted with d = 6 has 3 combinations left once its two-option cluster
        // is resolved.
        for (const uint64_t k : m_clusters.nodes[j]->edges) {
            if (!open(k)) continue;
            records.push_back({m_clusters.edges[k].possibilities.size(), k, 0, 0});
            product = saturating_product(product, records.back().count);
        }
        if (records.empty()) {
            if (m_verbose) LOG_DEBUG_STREAM("Vertex Cluster " << j << ": Skip star with all edges locked" << std::endl);
            continue;
        }
        if (product > kMaxConfigurations) {
            LOG_WARNING("WatertightConvert: vertex cluster {} has {} possible configurations, more than the limit of {}", j, product, kMaxConfigurations);
            fail_vertex_cluster(j, 0, 0);
            return false;
        }

        bool haveBest = false;
        Evaluation best;
        size_t changed = records.size();  // records[0 .. changed) need selecting
        while (true) {
            // With counts 2 and 3, the step from (0, 0) to (1, 0) reselects one cluster, and the
            // carry from (1, 0) to (0, 1) reselects two.
            for (size_t r = 0; r < changed; ++r) select_possibility(records[r].cluster, records[r].option);
            const Evaluation eval = test_manifold(j, false);
            if (eval.valid) {
                bool wins = false;
                if (!haveBest) {
                    wins = true;
                } else if (eval.score() == best.score()) {
                    LOG_DEBUG_STREAM("Score is same: " << eval.score() << " using shape factor: " << eval.shape_factor
                              << " vs " << best.shape_factor << std::endl);
                    if (eval.shape_factor == best.shape_factor)
                        LOG_WARNING_STREAM("WARNING: handle this case: " << eval.closed_disks << " / " << eval.stars << " / "
                                  << eval.shape_factor << std::endl);
                    // If the shape factors tie as well, the strict comparison keeps the
                    // combination found earlier.
                    wins = eval.shape_factor > best.shape_factor;
                } else {
                    wins = eval.score() > best.score();
                }
                if (wins) {
                    haveBest = true;
                    best = eval;
                    for (Record& r : records) r.best = r.option;
                }
            }
            // Odometer: the first record varies fastest.
            size_t r = 0;
            while (r < records.size()) {
                if (static_cast<uint64_t>(++records[r].option) < records[r].count) break;
                records[r].option = 0;
                ++r;
            }
            if (r == records.size()) break;
            changed = r + 1;
        }

        if (!haveBest) {
            fail_vertex_cluster(j, best.closed_disks, best.stars);
            return false;
        }
        for (const Record& r : records) {
            // The search leaves the links of the last combination tried and all options wrapped to
            // 0, so the winner must be selected again before its clusters are locked.
            select_possibility(r.cluster, r.best);
            m_clusters.edges[r.cluster].resolved = true;
        }

        if (m_verbose) {
            std::ostringstream text;
            text << "Best configuration for cluster " << j << " with score: " << best.score() << " computed from "
                 << product << " / " << d << " possible connections";
            LOG_DEBUG_STREAM(text.str() << std::endl);
            test_manifold(j, true);
            for (const uint64_t k : m_clusters.nodes[j]->edges) print_edge_cluster(k);
        }
    }
    return true;
}

}  // namespace Xol
