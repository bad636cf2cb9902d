/*
 * Works in two phases, told apart by whether m_selectedEdges is empty. While it is empty, mouse
 * moves query the boundary edge tree around the picked surface point and refill the hover list and
 * insertion point, and a press copies the hover list into the selection. From then on mouse,
 * modifier and invalidation events go to the CornerPicker base, until a finished corner or the
 * Return key reaches emitInsertion, which emits and resets.
 */
#include "Interaction/ModelingSplitEdge.h"

#include "Data/SurfaceElementMap.h"
#include "Geometry/KDTree.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/ToolPanel.h"

#include <QPointer>
#include <Qt>

#include <algorithm>
#include <set>

namespace Xol {

namespace {

// The closest point of p on segment a-b.
Vec3d split_edge_closest_point(const Vec3d& p, const Vec3d& a, const Vec3d& b)
{
    // t is the projection of p - a on ab, still scaled by the squared length l, so comparing t
    // with 0 and l finds the end cases without dividing. With a = (0,0,0), b = (4,0,0) and p =
    // (1,2,0), t is 4, l is 16 and the result is (1,0,0).
    const Vec3d ab = b - a;
    const double t = (p - a) | ab;
    const double l = ab.sqrnorm();
    if (l < t) return b;
    // An edge of zero length gives t = l = 0 and falls through to a; the bound on l also keeps the
    // division away from vanishing lengths.
    if (t > 0.0 && l > 1.1754943508222875e-38) return a + ab * (t / l);
    return a;
}

}  // namespace

ModelingSplitEdge::ModelingSplitEdge(const ViewState* view, const PointData* data, const RegionGraphView* graph,
                                     ObjectPrimitiveColorPicking* cloudPicking,
                                     ObjectPrimitiveColorPicking* elementPicking, ToolPanel* panel)
    : CornerPickingTool(view, data, graph, cloudPicking, kCornerToolLimits.minAngleDeg,
                        kCornerToolLimits.maxConstraints),
      mp_elementPicking(elementPicking), mp_hud(panel)
{
    if (mp_hud) {
        mp_hud->resetHud();
        mp_hud->addButton("button_reset", this, [this] { slotReset(); });
    }
    addConstraintButtons(mp_hud, [this] { slotRemoveLastConstraint(); });
    // A virtual call in a constructor runs this class's own version, so the buttons and hints are
    // in the choosing state before the panel is shown.
    reset();
    m_snapping.set_max_candidates(1);
    connect(this, &CornerPicker::signalCornerSet, this, &ModelingSplitEdge::slotCornerPicked);
    showToolPanel(mp_hud);
}

ModelingSplitEdge::~ModelingSplitEdge()
{
    // The overlay disables and highlights the elements; they are shown plainly again.
    for (const std::shared_ptr<SurfaceElement>& element : m_boundaryTree.elements())
        if (element) restoreElementDisplay(*element);
}

void ModelingSplitEdge::updateSurfaceBoundaryTree(const SurfaceElementMap* elements)
{
    mp_elements = elements;
    m_boundaryTree.build_edge_kd_tree(elements ? &elements->elements() : nullptr);
    // Hovered and chosen edges are stored as ids of the previous tree; without this reset they
    // would be looked up in the new one.
    reset();
}

void ModelingSplitEdge::reset()
{
    RegionPicker::reset();
    m_hoverPointValid = false;
    m_hoverEdges.clear();
    m_selectedEdges.clear();
    setFreeMode(false);
    m_multiSurface = true;
    m_snapping.set_points(nullptr);
    updateHelpText();
    emit signalChanged();
}

void ModelingSplitEdge::slotReset() { reset(); }

void ModelingSplitEdge::mouseMove(float x, float y)
{
    if (!m_selectedEdges.empty()) {
        CornerPicker::mouseMove(x, y);
        return;
    }
    if (mp_elementPicking) mp_elementPicking->pick(x, y);
    m_hoverPointValid = false;
    m_hoverEdges.clear();
    Vec3f hit;
    if (mp_elementPicking && mp_elementPicking->get_picked_point(x, y, mp_viewState, hit) && m_boundaryTree.tree()) {
        m_hoverPoint = hit;
        m_hoverPointValid = true;
        std::vector<const KDEdgeT<Vec3d>*> found;
        kd_collect_within_distance(*m_boundaryTree.tree(), Vec3d(hit[0], hit[1], hit[2]), m_radius, found);
        const int pickedId = mp_elementPicking->object_id();
        std::set<int32_t> taken;
        Vec3d sum(0.0, 0.0, 0.0);
        // The first edge found for an element wins and taken blocks its later ones, so each
        // element adds one edge and one closest point to the sum.
        for (const KDEdgeT<Vec3d>* edge : found) {
            const SurfaceBoundaryTree::EdgeDescription d = m_boundaryTree.edge_segment(edge->id);
            if (d.element_id < 0 || taken.count(d.element_id)) continue;
            if (!m_multiSurface && d.element_id != pickedId) continue;
            taken.insert(d.element_id);
            m_hoverEdges.push_back(std::size_t(edge->id));
            sum += split_edge_closest_point(Vec3d(hit[0], hit[1], hit[2]), edge->a, edge->b);
        }
        // Guards the division by the number of edges. Closest points (1,0,0) and (1,0,0.5) on two
        // edges give (1,0,0.25). With no edge the former insertion point stays, but a press then
        // chooses nothing, so the Return key cannot insert it.
        if (!m_hoverEdges.empty()) {
            const Vec3d mean = sum / double(m_hoverEdges.size());
            m_insertPoint = Vec3f(float(mean[0]), float(mean[1]), float(mean[2]));
        }
    }
    updateHelpText();
}

void ModelingSplitEdge::mousePress()
{
    if (!m_selectedEdges.empty()) {
        // The press may complete the corner, which runs emitInsertion and its receivers before
        // returning; one of them may delete the tool.
        const QPointer<ModelingSplitEdge> alive(this);
        CornerPicker::mousePress();
        if (alive) updateHelpText();
        return;
    }
    if (!m_hoverEdges.empty()) {
        // With a selection in place mouseMove returns early, so m_insertPoint keeps the value that
        // belongs to these edges.
        m_selectedEdges = m_hoverEdges;
        std::set<int> owners;
        for (std::size_t e : m_selectedEdges) owners.insert(m_boundaryTree.edge_segment(int32_t(e)).element_id);
        // A separate list is filled so that m_snappingPoints stays whole for the next choice,
        // which may have other owners.
        auto list = std::make_shared<SnappingPointList>();
        for (const SnappingPointPtr& p : m_snappingPoints)
            if (p && !owners.count(p->id)) list->push_back(p);
        m_snapping.set_points(std::move(list));
    }
    updateHelpText();
}

void ModelingSplitEdge::emitInsertion(const ConstraintVertex& vertex)
{
    std::vector<InsertionEdge> edges;
    // The ids are turned into full descriptions in a local list before the signal, because a
    // receiver may rebuild the boundary tree, which clears m_selectedEdges and makes the old ids
    // meaningless.
    for (std::size_t e : m_selectedEdges) edges.push_back(m_boundaryTree.edge_segment(int32_t(e)));
    const QPointer<ModelingSplitEdge> alive(this);
    emit signalPointInserted(edges, vertex);
    if (!alive) return;
    reset();
    updateHelpText();
}

void ModelingSplitEdge::slotCornerPicked(const Xol::ConstraintVertex& vertex) { emitInsertion(vertex); }

void ModelingSplitEdge::modifiersChanged()
{
    // While choosing, Shift only sets the mode here; the hover list follows at the next mouse
    // move.
    if (!m_selectedEdges.empty())
        CornerPicker::modifiersChanged();
    else
        m_multiSurface = (m_modifiers & ModShift) == 0;
}

void ModelingSplitEdge::slotInvalidateMousePosition()
{
    // While choosing, only the hover state is dropped; once edges are chosen they survive the loss
    // of the mouse position.
    if (m_selectedEdges.empty()) {
        if (mp_elementPicking) mp_elementPicking->pick(-1.0f, -1.0f);
        m_hoverPointValid = false;
        m_hoverEdges.clear();
        emit signalChanged();
    } else {
        CornerPicker::slotInvalidateMousePosition();
    }
}

void ModelingSplitEdge::slotRemoveLastConstraint() { dropLastConstraint(); }

bool ModelingSplitEdge::keyPress(int key)
{
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_selectedEdges.empty()) {
        // This path skips the corner picking: the stored mean is used as it is, and constraints
        // accepted so far are dropped by the reset after the signal.
        emitInsertion(ConstraintVertex(Vec3d(m_insertPoint[0], m_insertPoint[1], m_insertPoint[2])));
        return true;
    }
    return false;
}

bool ModelingSplitEdge::consumesKey(int key) const
{
    // Must stay the same condition as in keyPress, so that Return is claimed only when it will
    // insert.
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && !m_selectedEdges.empty();
}

void ModelingSplitEdge::updateHelpText()
{
    if (!mp_hud) return;
    mp_hud->removeHints();
    const bool chosen = !m_selectedEdges.empty();
    mp_hud->setButtonVisible("button_reset", chosen);
    if (!chosen) {
        mp_hud->setButtonVisible("button_remove_plane_constraint", false);
        mp_hud->setButtonVisible("button_remove_line_constraint", false);
        mp_hud->addHint({tr("Use mousewheel to change selection radius"), 4});
        mp_hud->addHint({tr("Select edge or edges to split")});
        mp_hud->addHint({tr("Enable single edge selection"), 1});
        return;
    }
    showConstraintButtons(mp_hud);
    mp_hud->addHint({tr("Use mousewheel to change selection radius"), 4});
    mp_hud->addHint({tr("Select new position or press enter to directly insert on edge(s)")});
    mp_hud->addHint({tr("Enable direct point picking"), 2});
    mp_hud->addHint({tr("Disable vertex snapping"), 1});
}

}  // namespace Xol
