// Picking on the floor-plan editor's merged model.

#include "FloorPlans/FloorModel2DSelection.h"

#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FloorAreaProperties.h"
#include "FloorPlans/FloorModel2D.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace Xol {

namespace {

// Sections 0, 1 and 2 answer to the flags 2, 4 and 8. Another index, such as 3 or -1, is refused
// whatever the flags, so a room's fourth section is never offered for picking.
bool selection_section_wanted(int section, int layerFlags)
{
    return (section == 0 && (layerFlags & FloorModel2DSelection::Section0)) ||
           (section == 1 && (layerFlags & FloorModel2DSelection::Section1)) ||
           (section == 2 && (layerFlags & FloorModel2DSelection::Section2));
}

// The rooms of the model by area id (null for other areas), looked up once per selection.
std::vector<const FloorRoomProperties*> selection_rooms(const FloorModel2D& model)
{
    std::vector<const FloorRoomProperties*> rooms;
    rooms.reserve(model.m_areaProperties.size());
    // A null is pushed for an area that is not a room, so that the position in the list stays
    // equal to the area id. The pointers are borrowed from the model and serve only during one
    // select call.
    for (const auto& area : model.m_areaProperties)
        rooms.push_back(dynamic_cast<const FloorRoomProperties*>(area.get()));
    return rooms;
}

// The 3-D mesh of a room's section; null when the link names none.
const TriMeshd* selection_section_mesh(const std::vector<const FloorRoomProperties*>& rooms,
                                       const FPMergedModel::Link& link)
{
    // Links come from the merged model and are checked against this model's areas and sections, so
    // an id out of range or one that names a balcony yields null instead of a bad access.
    if (link.area < 0 || link.area >= static_cast<int>(rooms.size()))
        return nullptr;
    const FloorRoomProperties* room = rooms[std::size_t(link.area)];
    if (!room || link.section < 0 || link.section >= static_cast<int>(room->m_sections.size()))
        return nullptr;
    return &room->m_sections[std::size_t(link.section)].areaMesh;
}

// Items made from the point array read once (the mesh's per-element property access is slow).
FloorModel2DSelection::VertexItem selection_vertex_item(const Vec3d* points, int id)
{
    FloorModel2DSelection::VertexItem item;
    item.id = id;
    item.position = points[id];
    return item;
}

FloorModel2DSelection::EdgeItem selection_edge_item(const FPMergedModel& mesh, const Vec3d* points, int id)
{
    FloorModel2DSelection::EdgeItem item;
    item.id = id;
    // OpenMesh numbers the two halfedges of edge id as 2 * id and 2 * id + 1. They run in opposite
    // directions, so their target vertices are the two ends of the edge.
    item.a = points[mesh.to_vertex_handle(OpenMesh::HalfedgeHandle(2 * id)).idx()];
    item.b = points[mesh.to_vertex_handle(OpenMesh::HalfedgeHandle(2 * id + 1)).idx()];
    return item;
}

// The hidden flags of the mesh's vertices or edges, read once; empty without status.
template <class PropHandle>
std::vector<char> selection_hidden(const FPMergedModel& mesh, bool hasStatus, std::size_t count, const char* name)
{
    // An empty result means that nothing is hidden, so callers test for emptiness before they
    // index it.
    std::vector<char> hidden;
    PropHandle status;
    if (!hasStatus || !mesh.get_property_handle(status, name))
        return hidden;
    const auto& values = mesh.property(status);
    hidden.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        hidden[i] = values[i].hidden();
    return hidden;
}

// The old tree goes first, and an empty item list leaves the pointer null. That null carries on to
// the mirror, which is then not created, and so to the -1 of the nearest queries.
template <class Tree, class Item>
void selection_rebuild(std::unique_ptr<Tree>& tree, std::vector<Item>&& items)
{
    tree.reset();
    if (items.empty())
        return;
    tree = std::make_unique<Tree>(FloorModel2DSelection::kTreeDepth);
    tree->set_items(std::move(items));
    tree->build();
}

// A copy of an item tree's splits whose leaves get a bounding-box hierarchy of their items when
// a query first reaches them (a query touches few leaves, so selecting stays cheap). closest()
// gives the item and distance the tree's closest_item gives: the same descent and the same
// choice between the two sides of a split, and in a leaf the item of least distance that comes
// first in the leaf's list. Queries build hierarchies: one thread at a time.
template <class Item>
class SelectionMirror
{
public:
    using Tree = KDTreeT<Item>;
    using Node = typename Tree::Node;

    // The mirror keeps raw pointers to the tree's leaves and items, so the tree must stay alive
    // and unchanged for as long as the mirror is queried.
    void build(const Tree& tree)
    {
        m_nodes.clear();
        m_boxes.clear();
        m_entries.clear();
        m_nodes.reserve(std::size_t(tree.node_count()));
        // Room for the leaves' entries and boxes up front (items reaching across a split are
        // listed in several leaves): growing these lists as leaves come in copies them.
        const std::size_t entries = tree.items().size() + tree.items().size() / 4;
        m_entries.reserve(entries);
        // For 1000 items in 4 leaves this gives 1250 entries and 4 * 1250 / 8 + 2 * 4 + 16 = 649
        // boxes. It is only a reservation: the lists still grow if more are needed.
        m_boxes.reserve(4 * entries / kBoxItems + 2 * std::size_t(tree.leaf_count()) + 16);
        mirror(tree.root());
    }

    const Item* closest(const Vec3d& query, double& distance) const
    {
        const Item* item = nullptr;
        // The root is node 0 because mirror() adds it first. Without nodes the index -1 makes
        // search return DBL_MAX, and the item stays null.
        distance = search(m_nodes.empty() ? -1 : 0, query, item);
        return item;
    }

private:
    struct MirrorNode {
        int axis = 0;
        double split = 0.0;
        int lower = -1;
        int upper = -1;
        const Node* leaf = nullptr;  // the tree's leaf
        // Mutable, as are the box and entry lists, because the const query fills them in on first
        // use; this is why two threads must not query together.
        mutable int box = -1;        // its hierarchy's root, once built
    };
    struct Box {
        Vec3d lo, hi;
        int begin = 0, end = 0;  // entries of a box without children
        int first = -1;          // children first and first + 1
    };
    struct Entry {
        const Item* item;
        int position;  // in the leaf's list
        Vec3d lo, hi;
        double centre(int axis) const { return lo[axis] + hi[axis]; }  // twice the centre
    };

    static constexpr int kBoxItems = 8;

    int mirror(const Node* node)
    {
        if (!node)
            return -1;
        // The slot is taken before the children are added, which puts a parent ahead of its
        // subtree. The reference n is formed only after both recursive calls, since emplace_back
        // may move the nodes.
        const int index = static_cast<int>(m_nodes.size());
        m_nodes.emplace_back();
        // Only a node that holds items is treated as a leaf. One without items is copied as a
        // split, with -1 for a missing child, and search answers -1 with DBL_MAX.
        if (!node->items.empty()) {
            m_nodes[std::size_t(index)].leaf = node;
            return index;
        }
        const int lower = mirror(node->lower.get());
        const int upper = mirror(node->upper.get());
        MirrorNode& n = m_nodes[std::size_t(index)];
        n.axis = node->axis;
        n.split = node->split;
        n.lower = lower;
        n.upper = upper;
        return index;
    }

    // The hierarchy of a leaf's items.
    int leaf_box(const MirrorNode& node) const
    {
        if (node.box >= 0)
            return node.box;
        const int begin = static_cast<int>(m_entries.size());
        const auto& items = node.leaf->items;
        // The position in the leaf's list is recorded because build_box reorders the entries,
        // while ties must still go to the item that came first in that list.
        for (std::size_t i = 0; i < items.size(); ++i)
            m_entries.push_back({items[i], static_cast<int>(i), items[i]->bbox_min(), items[i]->bbox_max()});
        node.box = build_box(begin, static_cast<int>(m_entries.size()));
        return node.box;
    }

    // Fills the box slot over entries [begin, end), splitting at the median centre along the
    // widest axis of the centres while more than kBoxItems entries remain.
    int build_box(int begin, int end) const
    {
        const int index = static_cast<int>(m_boxes.size());
        m_boxes.emplace_back();
        fill_box(index, begin, end);
        return index;
    }

    void fill_box(int slot, int begin, int end) const
    {
        // The bounds start inverted so that the first entry replaces them. lo and hi enclose the
        // items themselves; clo and chi enclose only their doubled centres, which decide the
        // split.
        Vec3d lo(DBL_MAX, DBL_MAX, DBL_MAX), hi(-DBL_MAX, -DBL_MAX, -DBL_MAX);
        Vec3d clo = lo, chi = hi;
        for (int i = begin; i < end; ++i) {
            const Entry& e = m_entries[std::size_t(i)];
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], e.lo[k]);
                hi[k] = std::max(hi[k], e.hi[k]);
                clo[k] = std::min(clo[k], e.centre(k));
                chi[k] = std::max(chi[k], e.centre(k));
            }
        }
        int axis = 0;
        // The strict comparison keeps the lower axis on a tie: spreads of 10, 10 and 0 select x. A
        // flat plan has no spread in z, so z is not chosen.
        for (int k = 1; k < 3; ++k)
            if (chi[k] - clo[k] > chi[axis] - clo[axis])
                axis = k;
        int first = -1;
        // Entries whose centres all coincide cannot be divided usefully and stay in one box,
        // however many there are. Otherwise 20 entries become 10 and 10, then 5 and 5, and 9
        // become 4 and 5, so both halves are non-empty and the recursion ends.
        if (end - begin > kBoxItems && chi[axis] > clo[axis]) {
            const int middle = begin + (end - begin) / 2;
            // A partial ordering is enough: the lower half ends up with centres no greater than
            // the middle one, without the cost of a full sort.
            std::nth_element(m_entries.begin() + begin, m_entries.begin() + middle, m_entries.begin() + end,
                             [axis](const Entry& l, const Entry& r) { return l.centre(axis) < r.centre(axis); });
            // Both children are added before either is filled, because filling the first may
            // append boxes of its own and the second must sit at first + 1.
            first = static_cast<int>(m_boxes.size());
            m_boxes.emplace_back();
            m_boxes.emplace_back();
            fill_box(first, begin, middle);
            fill_box(first + 1, middle, end);
        }
        // Looked up only now: the recursive calls append to m_boxes, and a reference taken earlier
        // could dangle.
        Box& box = m_boxes[std::size_t(slot)];
        box.lo = lo;
        box.hi = hi;
        box.begin = begin;
        box.end = end;
        box.first = first;
    }

    // No item in the box is nearer to the query than this (distances computed as the items
    // compute theirs; a relative margin covers the rounding of a segment's foot point).
    static double lower_bound(const Box& box, const Vec3d& q)
    {
        // Per axis, the gap between the query and the box, 0 when the query lies within its range.
        // For a box from (0, 0, 0) to (2, 2, 0) and the query (5, 6, 0) the gaps are 3, 4 and 0,
        // so the bound is 5 less a margin of 6e-9. Inside the box the result is slightly negative,
        // so the box is entered even when the best distance is already 0.
        Vec3d d(0, 0, 0);
        for (int k = 0; k < 3; ++k) {
            if (q[k] < box.lo[k])
                d[k] = box.lo[k] - q[k];
            else if (q[k] > box.hi[k])
                d[k] = q[k] - box.hi[k];
        }
        const double bound = d.norm();
        return bound - 1e-9 * (1.0 + bound);
    }

    void search_box(int index, const Vec3d& q, double& best, int& bestPosition, const Item*& bestItem) const
    {
        const Box& box = m_boxes[std::size_t(index)];
        if (box.first < 0) {
            for (int i = box.begin; i < box.end; ++i) {
                const Entry& e = m_entries[std::size_t(i)];
                const double d = e.item->distance(q);
                // Boxes are not visited in list order, so an equal distance is settled by
                // position: of two items 0.5 away at positions 7 and 3, the one at 3 wins
                // whichever is met first. This matches a plain scan of the list that replaces its
                // best only on a smaller distance.
                if (d < best || (bestItem && d == best && e.position < bestPosition)) {
                    best = d;
                    bestPosition = e.position;
                    bestItem = e.item;
                }
            }
            return;
        }
        const double b0 = lower_bound(m_boxes[std::size_t(box.first)], q);
        const double b1 = lower_bound(m_boxes[std::size_t(box.first + 1)], q);
        const int nearChild = b0 <= b1 ? box.first : box.first + 1;
        const int farChild = b0 <= b1 ? box.first + 1 : box.first;
        // The nearer child goes first to shrink best early, and the second test below uses that
        // smaller value. Both tests admit equality, because a box exactly at the best distance may
        // hold a tied item from earlier in the list.
        if (std::min(b0, b1) <= best)
            search_box(nearChild, q, best, bestPosition, bestItem);
        if (std::max(b0, b1) <= best)
            search_box(farChild, q, best, bestPosition, bestItem);
    }

    double search(int index, const Vec3d& query, const Item*& item) const
    {
        if (index < 0)
            return DBL_MAX;
        const MirrorNode& node = m_nodes[std::size_t(index)];
        if (node.leaf) {
            double best = DBL_MAX;
            int position = INT_MAX;
            const Item* found = nullptr;
            // The leaf's hierarchy is complete before search_box starts, so the references
            // search_box holds into the box and entry lists stay valid during the descent.
            search_box(leaf_box(node), query, best, position, found);
            if (found)
                item = found;
            return best;
        }
        const double q = query[node.axis];
        // A query exactly on the split descends into the lower side first. The side matters for
        // ties, since the first side's item is kept when both are equally far.
        const bool upperFirst = q > node.split;
        const int nearChild = upperFirst ? node.upper : node.lower;
        const int farChild = upperFirst ? node.lower : node.upper;
        const Item* best = item;
        double bestDistance = search(nearChild, query, best);
        // The far side can only do better if the splitting plane is nearer than the best item so
        // far. With the split at 4 and the query at 5, a hit 0.6 away ends the search here, while
        // one 1.5 away makes the lower side be searched too.
        if (bestDistance > std::fabs(node.split - q)) {
            const Item* other = best;
            const double d = search(farChild, query, other);
            if (d < bestDistance) {
                bestDistance = d;
                best = other;
            }
        }
        item = best;
        return bestDistance;
    }

    std::vector<MirrorNode> m_nodes;
    mutable std::vector<Box> m_boxes;
    mutable std::vector<Entry> m_entries;
};

}  // namespace

// These complete the types the header only declares, so the mirror template stays private to this
// source.
struct FloorModel2DSelection::VertexMirror : SelectionMirror<VertexItem> {};
struct FloorModel2DSelection::EdgeMirror : SelectionMirror<EdgeItem> {};

FloorModel2DSelection::FloorModel2DSelection(FPMergedModel* mesh) : mp_mesh(mesh) {}

// Defined here and not in the header because destroying the unique_ptr members needs the complete
// mirror types.
FloorModel2DSelection::~FloorModel2DSelection() = default;

// Runs in three stages: collect the ids of wanted elements in ascending order, copy their
// positions into items, then rebuild trees and mirrors. Items hold copied positions, so after
// vertices move the nearest queries keep answering for the old places until select runs again.
void FloorModel2DSelection::select(const FloorModel2D& model, int layerFlags, int kinds)
{
    const FPMergedModel& mesh = *mp_mesh;
    const Vec3d* points = mesh.points();
    const auto& vertexLinks = mesh.property(mesh.vertex_link_handle());
    m_vertexIds.clear();
    std::vector<VertexItem> vertexItems;
    if (kinds & Vertices) {
        const std::size_t count = mesh.n_vertices();
        const std::vector<char> hidden = selection_hidden<OpenMesh::VPropHandleT<OpenMesh::Attributes::StatusInfo>>(
            mesh, mesh.has_vertex_status(), count, "v:status");
        for (std::size_t v = 0; v < count; ++v) {
            if (!hidden.empty() && hidden[v])
                continue;
            const auto& link = vertexLinks[v];
            // Area -1 marks a vertex of the layout itself; otherwise the section index decides,
            // and the area is not looked up in the model.
            const bool wanted = link.area == -1 ? (layerFlags & Layout) != 0 : selection_section_wanted(link.section, layerFlags);
            if (wanted)
                m_vertexIds.push_back(static_cast<int>(v));
        }
        vertexItems.reserve(m_vertexIds.size());
        for (const int id : m_vertexIds)
            vertexItems.push_back(selection_vertex_item(points, id));
    }
    m_edgeIds.clear();
    std::vector<EdgeItem> edgeItems;
    if (kinds & Edges) {
        std::size_t count = mesh.n_edges();
        const std::vector<char> hidden = selection_hidden<OpenMesh::EPropHandleT<OpenMesh::Attributes::StatusInfo>>(
            mesh, mesh.has_edge_status(), count, "e:status");
        OpenMesh::EPropHandleT<FPMergedModel::EdgeLink> edgeLinkHandle;
        if (!mesh.get_property_handle(edgeLinkHandle, "EdgeLink"))
            count = 0;  // a merged model without links offers no edges
        const auto* edgeLinks = count ? &mesh.property(edgeLinkHandle) : nullptr;
        const std::vector<const FloorRoomProperties*> rooms = selection_rooms(model);
        // The element of each face of the model's mesh, read once.
        const RectifyableMesh& layout = model.mesh();
        // If the element property is absent, the entries stay at -1 and compare equal, so only
        // edges on the mesh boundary are offered for the layout.
        std::vector<int> faceElements(layout.n_faces(), -1);
        OpenMesh::FPropHandleT<int> elementOfFace;
        if (layout.get_property_handle(elementOfFace, "ArchitecturalInfoId")) {
            const auto& values = layout.property(elementOfFace);
            for (std::size_t f = 0; f < faceElements.size(); ++f)
                faceElements[f] = values[f];
        }
        // Whether a layout edge separates two elements (or lies on the mesh boundary).
        const auto elementBoundary = [&](int edge) {
            const auto f0 = layout.face_handle(OpenMesh::HalfedgeHandle(2 * edge));
            const auto f1 = layout.face_handle(OpenMesh::HalfedgeHandle(2 * edge + 1));
            if (!f0.is_valid() || !f1.is_valid())
                return true;
            // The diagonal between the two triangles of a rectangle has the same element on both
            // sides and is left out; an edge between two rooms is kept.
            return faceElements[std::size_t(f0.idx())] != faceElements[std::size_t(f1.idx())];
        };
        for (std::size_t e = 0; e < count; ++e) {
            if (!hidden.empty() && hidden[e])
                continue;
            const auto& link = (*edgeLinks)[e];
            bool wanted = false;
            if (link.area == -1) {
                // The index names an edge of the layout mesh here, and of the section's own mesh
                // in the branch below, so each is checked against the edge count of the mesh it
                // refers to.
                wanted = (layerFlags & Layout) && link.index >= 0 && link.index < static_cast<int>(layout.n_edges()) &&
                         elementBoundary(link.index);
            } else if (selection_section_wanted(link.section, layerFlags)) {
                const TriMeshd* section = selection_section_mesh(rooms, link);
                if (section && link.index >= 0 && link.index < static_cast<int>(section->n_edges())) {
                    const auto source = section->edge_handle(link.index);
                    // An edge is on the boundary when one of its halfedges has no face, and that
                    // may be either of them. Edges between two triangles of the section are
                    // dropped.
                    wanted = section->is_boundary(section->halfedge_handle(source, 0)) ||
                             section->is_boundary(section->halfedge_handle(source, 1));
                }
            }
            if (wanted)
                m_edgeIds.push_back(static_cast<int>(e));
        }
        edgeItems.reserve(m_edgeIds.size());
        for (const int id : m_edgeIds)
            edgeItems.push_back(selection_edge_item(mesh, points, id));
    }
    selection_rebuild(m_vertexTree, std::move(vertexItems));
    selection_rebuild(m_edgeTree, std::move(edgeItems));
    // The old mirrors point into trees that have just been replaced, so they are dropped before a
    // query can reach them. New ones are made only after their trees exist.
    m_vertexMirror.reset();
    m_edgeMirror.reset();
    if (m_vertexTree) {
        m_vertexMirror = std::make_unique<VertexMirror>();
        m_vertexMirror->build(*m_vertexTree);
    }
    if (m_edgeTree) {
        m_edgeMirror = std::make_unique<EdgeMirror>();
        m_edgeMirror->build(*m_edgeTree);
    }
}

int FloorModel2DSelection::nearest_vertex(const Vec3d& point) const
{
    double distance = DBL_MAX;
    const VertexItem* item = m_vertexMirror ? m_vertexMirror->closest(point, distance) : nullptr;
    return item ? item->id : -1;
}

int FloorModel2DSelection::nearest_edge(const Vec3d& point) const
{
    double distance = DBL_MAX;
    const EdgeItem* item = m_edgeMirror ? m_edgeMirror->closest(point, distance) : nullptr;
    return item ? item->id : -1;
}

// The trees only propose one edge and one vertex; the distances compared here are measured anew on
// the mesh, whose points may have moved since select.
double FloorModel2DSelection::closestItem(const Vec2d& point, int& vertex, int& edge) const
{
    vertex = -1;
    edge = -1;
    const FPMergedModel& mesh = *mp_mesh;
    const Vec3d q(point[0], point[1], 0.0);

    const int foundEdge = nearest_edge(q);
    double dE = kNothing, dM = kNothing;
    if (foundEdge >= 0) {
        const auto eh = mesh.edge_handle(foundEdge);
        const Vec3d a = mesh.point(mesh.to_vertex_handle(mesh.halfedge_handle(eh, 0)));
        const Vec3d b = mesh.point(mesh.to_vertex_handle(mesh.halfedge_handle(eh, 1)));
        dM = (q - 0.5 * (a + b)).norm();
        const Vec3d d = b - a;
        // t is the projection of q on the edge scaled by its squared length L, so 0 to L spans the
        // edge. From (0, 0) to (4, 0) with q = (1.5, 0.2), t is 6 and L is 16, so the foot is
        // (1.5, 0) and dE is 0.2. The FLT_MIN test keeps the foot at a when the edge has
        // practically no length, which avoids the division.
        const double t = (q - a) | d;
        const double L = d | d;
        Vec3d foot = a;
        if (t > L)
            foot = b;
        else if (t > 0 && L > FLT_MIN)
            foot = a + d * (t / L);
        dE = (q - foot).norm();
    }
    const int foundVertex = nearest_vertex(q);
    double dV = kNothing;
    if (foundVertex >= 0)
        dV = (q - mesh.point(mesh.vertex_handle(foundVertex))).norm();

    // After a select for edges alone there is no vertex to weigh against the midpoint, so being
    // within the pick distance is enough for the edge.
    if (foundVertex < 0) {
        if (foundEdge >= 0 && dE < kPickDistance) {
            edge = foundEdge;
            return dE;
        }
        return kNothing;
    }
    // Continuing the edge from (0, 0) to (4, 0): at (1.5, 0.2) the midpoint is 0.54 away and the
    // end 1.51, so the edge wins. At (0.2, 0.1) the end is nearer, at 0.22, and the vertex is
    // picked. At (0.8, 0.1) the end is again nearer than the midpoint but 0.81 away, so nothing is
    // picked.
    if (foundEdge >= 0 && dE < kPickDistance && dM < dV) {
        edge = foundEdge;
        return dE;
    }
    if (dV < kPickDistance) {
        vertex = foundVertex;
        return dV;
    }
    return kNothing;
}

}  // namespace Xol
