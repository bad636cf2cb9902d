// The footprint graph over the raster pixels and the polylines traced from it.

#include "SurfaceReconstruction/FootprintTracer.h"

#include "PointCloud/GridFilter.h"
#include "PointCloud/PointData.h"

#include <nanoflann.hpp>

#include <QCoreApplication>

#include <algorithm>
#include <deque>
#include <iostream>
#include <utility>

namespace Xol {

namespace {

// The kd-tree's view of a list of 2-D points, coordinates read as double.
struct NanoPoint2DCloud
{
    // Borrowed, not owned: the list must outlive the tree and keep its order, since the tree
    // stores indices into it.
    const std::vector<Vec2f>* points = nullptr;

    size_t kdtree_get_point_count() const { return points->size(); }
    double kdtree_get_pt(size_t idx, size_t dim) const { return (*points)[idx][dim]; }
    template <class BBox>
    bool kdtree_get_bbox(BBox&) const
    {
        // Returning false tells nanoflann to compute the bounding box itself from the points.
        return false;
    }
};
using PointTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, NanoPoint2DCloud, double>,
                                                      NanoPoint2DCloud, 2, size_t>;

// (weight, edge index) pairs of the chosen edges, ascending by weight, then index.
template <class Pick>
std::vector<std::pair<float, std::uint64_t>> sorted_edges(const FootprintGraph& graph, Pick&& pick)
{
    std::vector<std::pair<float, std::uint64_t>> pairs;
    // The flags are read once, here. Later changes to keep or junction do not alter a list already
    // made, so callers test the flags again where it matters.
    for (std::uint64_t e = 0; e < graph.edges.size(); ++e)
        if (pick(graph.edges[e]))
            pairs.emplace_back(graph.edges[e].weight, e);
    // Edge weights are negative and a strong ridge has the lowest, so ascending order puts the
    // strongest edges first. The index breaks ties and makes the order repeatable.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

std::string progress_caption(const char* text)
{
    return QCoreApplication::translate("Progress", text).toStdString();
}

}  // namespace

// --- graph --------------------------------------------------------------------------------------

size_t FootprintGraph::degree(std::uint64_t node, bool kept) const
{
    // Counts the edges whose flag equals the argument: with three incident edges, one of them
    // kept, the result is 1 for true and 2 for false.
    size_t n = 0;
    for (const std::uint64_t e : nodes[node]->edges)
        if (edges[e].keep == kept)
            ++n;
    return n;
}

// The closing step of init_graph, label_graph and prune_branches. Each of them gathers its edge
// indices afresh, so no index list is carried across the collection.
void FootprintGraph::remove_unkept_edges()
{
    for (auto& e : edges)
        if (!e.keep)
            e.deleted = true;
    garbage_collection();
}

// --- graph steps --------------------------------------------------------------------------------

void FootprintTracer::build_graph(const FootprintRaster& raster, FootprintGraph& graph)
{
    // Expects an empty graph, because the edges below name their nodes by pixel index, row *
    // columns + col, counted from 0.
    const int columns = raster.columns(), rows = raster.rows();
    const size_t pixels = size_t(columns) * size_t(rows);
    if (raster.eigen.size() != pixels)
        return;  // no Hessian computed: no ridge to follow
    graph.nodes.reserve(graph.nodes.size() + pixels);
    for (size_t i = 0; i < pixels; ++i)
        graph.add_node(std::make_shared<FootprintGraphNode>());
    // The eigenvalue of larger magnitude. On a crest of the density the surface bends down steeply
    // across the ridge, so the value is strongly negative there.
    auto major = [&](std::uint64_t i) { return static_cast<float>(raster.eigen[i].major_value); };
    auto consider = [&](std::uint64_t a, std::uint64_t b) {
        const float sum = major(a) + major(b);
        const float weight = static_cast<float>(static_cast<double>(sum) * 0.5);
        // The weight is the mean of both pixels' values: -0.4 and -0.2 give -0.3. Flat ground,
        // near 0, and hollows, above 0, get no edge, which keeps the graph to the ridges.
        if (weight < -1e-6f)
            graph.add_edge(FootprintGraphEdge(a, b, weight));
    };
    // Both loops stop one short so that r, d and dr exist. With 4 columns, row 1 and col 1 give p
    // = 5, r = 6, d = 9 and dr = 10.
    for (int row = 0; row + 1 < rows; ++row) {
        for (int col = 0; col + 1 < columns; ++col) {
            const std::uint64_t p = std::uint64_t(row) * columns + col;
            const std::uint64_t r = p + 1, d = p + columns, dr = d + 1;
            consider(p, r);
            consider(p, dr);
            consider(p, d);
            consider(d, r);
        }
    }
}

// Grows trees from the strongest edges, as Kruskal's algorithm does, but without merging two trees
// that meet: the edge between them becomes a junction for label_graph to judge. It relies on
// labels of -1 and unset keep flags on entry. For edges AB -5, CD -4 and BC -3, AB gets label 0,
// CD gets label 1 and BC becomes a junction.
void FootprintTracer::init_graph(FootprintGraph& graph)
{
    const size_t count = graph.edges.size();
    m_progress->start(count, 1000, QT_TRANSLATE_NOOP("Progress", "Init graph"));
    const auto pairs = sorted_edges(graph, [](const FootprintGraphEdge&) { return true; });
    std::int32_t next_label = 0;
    for (size_t k = 0; k < pairs.size(); ++k) {
        m_progress->set_value(k);
        FootprintGraphEdge& e = graph.edges[pairs[k].second];
        // References into the nodes, so the assignments below label the nodes themselves.
        std::int32_t& a = graph.nodes[e[0]]->label;
        std::int32_t& b = graph.nodes[e[1]]->label;
        if (a == -1 && b == -1) {
            a = b = next_label++;
            e.tree = e.keep = true;
        } else if (a == -1 || b == -1) {
            // The unlabelled end joins the tree of the other. Each such edge brings in one new
            // node, so the edges of one label cannot form a cycle.
            if (a == -1)
                a = b;
            else
                b = a;
            e.tree = e.keep = true;
        } else if (a != b) {
            // Two ends with the same label fall through all the cases: the edge would close a
            // loop, stays unkept and is removed below.
            e.keep = e.junction = true;
        }
    }
    m_progress->set_value(count);
    graph.remove_unkept_edges();
}

// Kruskal's algorithm one level up: each label counts as one node, and a junction survives if its
// two labels are not yet linked. With two junctions between labels 0 and 1, at -3 and -2, the
// first links them and the second is dropped. The graph is then free of cycles.
void FootprintTracer::label_graph(FootprintGraph& graph)
{
    const auto pairs = sorted_edges(graph, [](const FootprintGraphEdge& e) { return e.junction; });
    m_progress->start(pairs.size(), 10, QT_TRANSLATE_NOOP("Progress", "Labeling"));
    std::int32_t max_label = -1;
    // Labels were handed out without gaps from 0, so label l is node l of the label graph. With no
    // labelled node the maximum stays -1, no label node is made and there are no junctions to
    // visit.
    for (const auto& node : graph.nodes)
        max_label = std::max(max_label, node->label);
    GraphT<GraphNodeBase, GraphEdge> labels;
    for (std::int32_t l = 0; l <= max_label; ++l)
        labels.add_node(std::make_shared<GraphNodeBase>());

    // Breadth-first search in the label graph; visit marks by run number.
    std::vector<std::uint64_t> mark(labels.nodes.size(), 0);
    std::uint64_t run = 0;
    std::deque<std::uint64_t> queue;
    auto connected = [&](std::uint64_t from, std::uint64_t to) {
        // A new run number makes all old marks stale without clearing the vector. Counting starts
        // at 1, so the initial 0 never reads as visited.
        ++run;
        // A search that succeeded returned early and may have left entries behind.
        queue.clear();
        queue.push_back(from);
        mark[from] = run;
        while (!queue.empty()) {
            const std::uint64_t n = queue.front();
            queue.pop_front();
            if (n == to)
                return true;
            for (const std::uint64_t e : labels.nodes[n]->edges) {
                const std::uint64_t m = labels.edges[e].other_node(n);
                if (mark[m] != run) {
                    mark[m] = run;
                    queue.push_back(m);
                }
            }
        }
        return false;
    };

    for (size_t k = 0; k < pairs.size(); ++k) {
        m_progress->set_value(k);
        FootprintGraphEdge& e = graph.edges[pairs[k].second];
        if (e.keep) {
            // The casts hold because init_graph marks a junction only when both ends carry a
            // label.
            const auto a = static_cast<std::uint64_t>(graph.nodes[e[0]]->label);
            const auto b = static_cast<std::uint64_t>(graph.nodes[e[1]]->label);
            if (connected(a, b)) {
                e.keep = false;
            } else {
                // Added after the test, so that later, weaker junctions between the two groups are
                // found connected.
                labels.add_edge(GraphEdge(a, b));
                e.tree = true;
            }
        }
        e.junction = false;
    }
    m_progress->set_value(pairs.size());
    graph.remove_unkept_edges();
}

// Removes side branches of up to n edges while restoring the length of longer lines. With n = 3, a
// spur of 2 edges on a long line vanishes; a lone path of 10 edges erodes to 4 and regrows 3 at
// each end. A lone path of up to 2n edges disappears, since it shrinks from both ends and leaves
// no seed.
void FootprintTracer::prune_branches(FootprintGraph& graph, int n)
{
    const size_t count = graph.nodes.size();
    // The first kept incident edge of a node with exactly one kept edge, else the edge count.
    auto single_kept = [&](std::uint64_t node) {
        // The edge count is no valid index and stands for "none", here and in the regrowth.
        std::uint64_t found = graph.edges.size();
        int kept = 0;
        for (const std::uint64_t e : graph.nodes[node]->edges) {
            if (graph.edges[e].keep && kept++ == 0)
                found = e;
        }
        return kept == 1 ? found : graph.edges.size();
    };

    // Erosion: every open end loses its last edge per pass.
    std::vector<std::uint64_t> ends;
    for (int pass = 0; pass < n; ++pass) {
        // Ends are collected before any edge is dropped, so a pass takes one edge per end;
        // dropping them at once would let the loop eat along a branch. A lone edge is listed from
        // both its ends, which does no harm.
        ends.clear();
        for (std::uint64_t i = 0; i < count; ++i) {
            if (graph.nodes[i]->edges.empty())
                continue;
            const std::uint64_t e = single_kept(i);
            if (e < graph.edges.size())
                ends.push_back(e);
        }
        for (const std::uint64_t e : ends)
            graph.edges[e].keep = false;
    }

    // Regrowth from the ends that remain, along the smallest weights.
    std::vector<std::uint64_t> seeds;
    // A seed still has one kept edge and has lost at least one. Where a spur has gone from the
    // middle of a line, the node keeps two edges and is no seed, so the spur does not come back.
    for (std::uint64_t i = 0; i < count; ++i)
        if (!graph.nodes[i]->edges.empty() && graph.degree(i, true) == 1 && graph.degree(i, false) >= 1)
            seeds.push_back(i);
    for (const std::uint64_t seed : seeds) {
        std::uint64_t node = seed;
        for (int step = 0; step < n; ++step) {
            std::uint64_t best = graph.edges.size();
            for (const std::uint64_t e : graph.nodes[node]->edges) {
                // Restored edges are kept again, so the walk cannot turn back along them. At equal
                // weights the edge listed first wins.
                if (!graph.edges[e].keep && (best == graph.edges.size() || graph.edges[e].weight < graph.edges[best].weight))
                    best = e;
            }
            if (best == graph.edges.size())
                break;
            graph.edges[best].keep = true;
            node = graph.edges[best].other_node(node);
        }
    }
    graph.remove_unkept_edges();
}

// Walks from each unvisited node to the first unvisited neighbour until none is left. A node
// belongs to one walk at most, so at a fork one arm continues the chain and another starts its own
// without the fork node. Chains are appended to the given list; walks of a single node, such as
// pixels off the ridges, are dropped.
void FootprintTracer::extract_chains(const FootprintGraph& graph, std::vector<Chain>& chains) const
{
    const size_t count = graph.nodes.size();
    std::vector<char> visited(count, 0);
    Chain chain;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (visited[i])
            continue;
        chain.assign(1, i);
        while (true) {
            const std::uint64_t last = chain.back();
            visited[last] = 1;
            // The node count stands for "no unvisited neighbour".
            std::uint64_t next = count;
            for (const std::uint64_t e : graph.nodes[last]->edges) {
                const std::uint64_t other = graph.edges[e].other_node(last);
                if (!visited[other]) {
                    next = other;
                    break;
                }
            }
            if (next == count)
                break;
            chain.push_back(next);
        }
        if (chain.size() >= 2)
            chains.push_back(chain);
    }
}

// --- polylines ----------------------------------------------------------------------------------

void FootprintTracer::project_to_plane(std::vector<Vec2f>& points, double cell_size, ProgressBase* progress) const
{
    const std::vector<Vec3f>* cloud_points = m_cloud.points();
    const size_t count = cloud_points ? cloud_points->size() : 0;
    if (progress)
        progress->start(count, 10000, progress_caption(QT_TRANSLATE_NOOP("Progress", "Project to plane")));
    points.resize(count);
    for (size_t j = 0; j < count; ++j) {
        // The raster's own frame, so the points share coordinates with the polyline vertices that
        // transform_2d yields in optimize_polylines.
        const Vec2d local = m_raster.frame().to_local(Vec3d((*cloud_points)[j]));
        points[j] = Vec2f(static_cast<float>(local[0]), static_cast<float>(local[1]));
        if (progress && progress->would_update(j))
            progress->set_value(j);
    }
    if (progress)
        progress->set_value(count);

    // Thinning works on a copy with z = 0, so points at different heights over the same spot fall
    // together.
    if (cell_size > 0.0 && count > 0) {
        PointData flat;
        flat.request_points();
        flat.request_indices32();
        flat.resize(count);
        std::vector<Vec3f>& xyz = *flat.points();
        for (size_t j = 0; j < count; ++j)
            xyz[j] = Vec3f(points[j][0], points[j][1], 0.0f);
        GridFilter filter(flat, nullptr, flat.indices32() != nullptr, true);
        std::vector<std::uint8_t> mask;
        filter.compute(cell_size, GridFilter::MinDistanceToCenter, mask);
        size_t kept = 0;
        for (size_t j = 0; j < count; ++j)
            if (mask[j])
                points[kept++] = points[j];
        // The loop above compacts in place: kept never passes j, so no unread point is
        // overwritten.
        points.resize(kept);
    }
}

// Pulls the pixel chains onto the cloud's points, giving one polyline per chain in the same order
// and with as many vertices. Each round blends a pull towards the local mean of the points with a
// smoothing term.
void FootprintTracer::optimize_polylines(const std::vector<Chain>& chains, std::vector<Polyline>& polylines)
{
    polylines.clear();
    if (!m_valid)
        return;
    std::vector<Vec2f> pts;
    project_to_plane(pts, m_parameters.pixel_size / 10.0, m_progress);
    // The tree refers to the adaptor, and the adaptor to pts, so both must stay alive and
    // unchanged until the last search.
    NanoPoint2DCloud adaptor{&pts};
    const PointTree tree(2, adaptor, nanoflann::KDTreeSingleIndexAdaptorParams(10));  // built here

    m_progress->start(chains.size(), 1, QT_TRANSLATE_NOOP("Progress", "Optimizing polylines"));
    const int columns = m_raster.columns();
    const int iterations = m_parameters.iterations;
    // nanoflann's L2 metric compares squared distances, so this is a radius of one pixel diagonal:
    // a pixel size of 0.1 gives 0.02, a radius of about 0.141.
    const double radius2 = 2.0 * m_parameters.pixel_size * m_parameters.pixel_size;
    std::vector<std::pair<size_t, double>> matches;
    for (size_t c = 0; c < chains.size(); ++c) {
        m_progress->set_value(c);
        const Chain& chain = chains[c];
        Polyline v(chain.size());
        for (size_t j = 0; j < chain.size(); ++j) {
            // Inverts the node numbering of build_graph: with 10 columns, node 23 is column 3, row
            // 2.
            const Vec2d pixel(double(chain[j] % std::uint64_t(columns)), double(chain[j] / std::uint64_t(columns)));
            const Vec2d local = m_raster.transform_2d(pixel);
            v[j] = Vec2f(static_cast<float>(local[0]), static_cast<float>(local[1]));
        }
        // An empty tree has no nearest point to index, so the vertices then stay at their pixel
        // positions.
        for (int t = 0; t < iterations && !pts.empty(); ++t) {
            // Rises from 0.5 to 1, for 5 iterations 0.5, 0.625, 0.75, 0.875, 1: smoothing fades
            // out and the last round follows the points alone. The constructor's minimum of 2
            // iterations prevents a division by zero.
            const double R = t * 0.5 / (iterations - 1) + 0.5;
            for (size_t j = 0; j < v.size(); ++j) {
                const Vec2d b(v[j][0], v[j][1]);
                size_t nearest = 0;
                double nearest_d2 = 0.0;
                tree.knnSearch(b.data(), 1, &nearest, &nearest_d2);
                const Vec2d q(pts[nearest][0], pts[nearest][1]);
                // Searches around the nearest point, not the vertex, so a vertex lying far from
                // the cloud still finds a neighbourhood. The mean needs no sorted matches.
                tree.radiusSearch(q.data(), radius2, matches, nanoflann::SearchParams(32, 0.0f, false));
                Vec2d mean(0.0, 0.0);
                for (const auto& m : matches)
                    mean += Vec2d(pts[m.first][0], pts[m.first][1]);
                const Vec2d centre = matches.empty() ? q : mean / double(matches.size());
                Vec2d smooth(0.0, 0.0);
                // The end vertices lack a neighbour and get no smoothing. Updates are in place:
                // v[j - 1] has already moved in this round, v[j + 1] has not.
                if (j > 0 && j + 1 < v.size())
                    smooth = Vec2d(v[j - 1][0], v[j - 1][1]) - 2.0 * b + Vec2d(v[j + 1][0], v[j + 1][1]);
                // In one coordinate, b = 0, centre = 1, smooth = 0.2 and R = 0.5 give 0 + 0.5 +
                // 0.1 = 0.6.
                const Vec2d moved = b + R * (centre - b) + (1.0 - R) * smooth;
                v[j] = Vec2f(static_cast<float>(moved[0]), static_cast<float>(moved[1]));
            }
        }
        polylines.push_back(std::move(v));
    }
    m_progress->set_value(chains.size());
}

// The order is fixed: the Hessian reads the density, the graph reads the eigenvalues, and each
// graph step works on the flags left by the one before. False means there is no valid raster; true
// may still come with no polylines.
bool FootprintTracer::trace(FootprintRaster& raster, std::vector<Polyline>& polylines, int prune_length)
{
    polylines.clear();
    if (!compute_density(raster))
        return false;
    raster.compute_hessian();
    FootprintGraph graph;
    build_graph(raster, graph);
    init_graph(graph);
    label_graph(graph);
    prune_branches(graph, prune_length);
    std::vector<Chain> chains;
    extract_chains(graph, chains);
    optimize_polylines(chains, polylines);
    return true;
}

}  // namespace Xol
