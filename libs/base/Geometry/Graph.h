#pragma once
// Undirected graph bases shared by the watertight conversion, the region graph and the
// footprint graph. Node and edge ids are positions in the graph's two lists; a node keeps
// the ids of the edges touching it, an edge the ids of its two nodes (larger first).

#include "Utils/Logger.h"
#include "Utils/VectorTypes.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Xol {

class GraphNodeBase {
public:
    // Ids of the incident edges, ascending, each once.
    std::set<uint64_t> edges;
    // Marks the node for removal by the next garbage collection.
    bool deleted = false;

    GraphNodeBase() = default;
    virtual ~GraphNodeBase() = default;

    // The base part carries no bytes of its own.
    virtual bool write(std::ostream&) const { return true; }
    virtual bool read(std::istream&) { return true; }
    // A new plain node with copies of this node's incident edges and deleted flag.
    virtual std::shared_ptr<GraphNodeBase> create() const {
        auto node = std::make_shared<GraphNodeBase>();
        node->edges = edges;
        node->deleted = deleted;
        return node;
    }
};

// An edge: component 0 is the larger node id, component 1 the smaller one.
class GraphEdge : public OpenMesh::VectorT<uint64_t, 2> {
public:
    bool deleted = false;

    GraphEdge() : OpenMesh::VectorT<uint64_t, 2>(0, 0) {}
    GraphEdge(uint64_t a, uint64_t b) { set_nodes(a, b); }
    virtual ~GraphEdge() = default;
    GraphEdge(const GraphEdge&) = default;
    GraphEdge& operator=(const GraphEdge&) = default;

    void set_nodes(uint64_t a, uint64_t b) {
        (*this)[0] = std::max(a, b);
        (*this)[1] = std::min(a, b);
    }
    uint64_t first() const { return (*this)[0]; }
    uint64_t second() const { return (*this)[1]; }
    // The node at the other end from the given one (the first node when it is neither).
    uint64_t other_node(uint64_t node) const { return (*this)[0] == node ? (*this)[1] : (*this)[0]; }
    bool same_nodes(const GraphEdge& o) const { return (*this)[0] == o[0] && (*this)[1] == o[1]; }

    // 16 bytes in native byte order: first id, second id. Both return true whatever the
    // stream state; callers that need to detect a short read check the stream.
    virtual bool write(std::ostream& out) const {
        const uint64_t ids[2] = {(*this)[0], (*this)[1]};
        out.write(reinterpret_cast<const char*>(ids), sizeof(ids));
        return true;
    }
    virtual bool read(std::istream& in) {
        uint64_t ids[2] = {0, 0};
        in.read(reinterpret_cast<char*>(ids), sizeof(ids));
        (*this)[0] = ids[0];
        (*this)[1] = ids[1];
        return true;
    }
};

template <class Node, class Edge>
class GraphT {
public:
    // Returned by add_edge when the edge was not added.
    static constexpr uint64_t kInvalidId = std::numeric_limits<uint64_t>::max();

    std::vector<std::shared_ptr<Node>> nodes;
    std::vector<Edge> edges;

    GraphT() = default;
    virtual ~GraphT() = default;

    // Appends the node; its id is the previous node count.
    void add_node(std::shared_ptr<Node> node) { nodes.push_back(std::move(node)); }

    // Id of the stored edge with the same two node ids, or the edge count when there is none
    // (also when an id does not name a node). Only the first node's incident set is searched.
    uint64_t find_edge(const Edge& e) const {
        const uint64_t ne = edges.size();
        const uint64_t nn = nodes.size();
        if (e[0] >= nn || e[1] >= nn) return ne;
        for (const uint64_t id : nodes[e[0]]->edges)
            if (id < ne && edges[id][0] == e[0] && edges[id][1] == e[1]) return id;
        return ne;
    }

    // Adds the edge and returns its id. An existing edge is reported in the log and
    // not added; an edge naming a missing node is refused as well. Both give kInvalidId.
    uint64_t add_edge(const Edge& e) {
        const uint64_t nn = nodes.size();
        if (e[0] >= nn || e[1] >= nn) {
            LOG_WARNING("Edge {} {} refers to a missing node. Not added.", e[0], e[1]);
            return kInvalidId;
        }
        if (find_edge(e) < edges.size()) {
            LOG_WARNING("Edge {} {} existing. Not added.", e[0], e[1]);
            return kInvalidId;
        }
        const uint64_t id = edges.size();
        nodes[e[0]]->edges.insert(id);
        nodes[e[1]]->edges.insert(id);
        edges.push_back(e);
        return id;
    }

    // Removes the nodes and edges marked deleted, keeping the order of the rest, and
    // renumbers everything. Edges that touch a removed node are removed with it. Returns
    // (removed nodes, removed edges).
    std::pair<int, int> garbage_collection() {
        const uint64_t oldNodeCount = nodes.size();
        const uint64_t oldEdgeCount = edges.size();
        std::vector<uint64_t> nodeMap(oldNodeCount, kInvalidId);
        uint64_t kept = 0;
        for (uint64_t i = 0; i < oldNodeCount; ++i) {
            if (nodes[i] && !nodes[i]->deleted) {
                nodeMap[i] = kept;
                if (kept != i) std::swap(nodes[kept], nodes[i]);
                ++kept;
            }
        }
        nodes.resize(kept);
        nodes.shrink_to_fit();

        std::vector<uint64_t> edgeMap(oldEdgeCount, kInvalidId);
        uint64_t keptEdges = 0;
        for (uint64_t i = 0; i < oldEdgeCount; ++i) {
            Edge& e = edges[i];
            const uint64_t a = e[0] < oldNodeCount ? nodeMap[e[0]] : kInvalidId;
            const uint64_t b = e[1] < oldNodeCount ? nodeMap[e[1]] : kInvalidId;
            if (a != kInvalidId && b != kInvalidId) e.set_nodes(a, b);
            if (e.deleted || a == kInvalidId || b == kInvalidId) continue;
            edgeMap[i] = keptEdges;
            if (keptEdges != i) edges[keptEdges] = edges[i];
            ++keptEdges;
        }
        edges.resize(keptEdges);
        edges.shrink_to_fit();

        for (auto& node : nodes) {
            std::set<uint64_t> renumbered;
            for (const uint64_t id : node->edges) {
                const uint64_t mapped = id < oldEdgeCount ? edgeMap[id] : kInvalidId;
                if (mapped < keptEdges) renumbered.insert(renumbered.end(), mapped);
            }
            node->edges.swap(renumbered);
        }
        return {static_cast<int>(oldNodeCount - kept), static_cast<int>(oldEdgeCount - keptEdges)};
    }

    // Empties the node list, marks every edge deleted and collects.
    void clear() {
        nodes.clear();
        for (auto& e : edges) e.deleted = true;
        garbage_collection();
    }
};

}  // namespace Xol
