/*
 * Moves or deletes boundary vertices in two phases, told apart by whether m_selectedVertices is
 * empty. In the first, the snapping points are the boundary vertices of all elements, and a press
 * turns the candidates near the cursor into the selection. In the second, input goes to the
 * inherited corner picker, whose signalCornerSet arrives in slotCornerPicked. Results leave as
 * signals that carry element, boundary and vertex indices; the geometry itself is not changed
 * here. reset() leads back to the first phase and runs before a result is emitted.
 */
#include "Interaction/ModelingNodeCorrect.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/ToolPanel.h"

#include <QPointer>
#include <Qt>

#include <set>

namespace Xol {

ModelingNodeCorrect::ModelingNodeCorrect(const ViewState* view, const PointData* data, const RegionGraphView* graph,
                                         ObjectPrimitiveColorPicking* cloudPicking,
                                         ObjectPrimitiveColorPicking* elementPicking, ToolPanel* panel)
    : CornerPickingTool(view, data, graph, cloudPicking, kCornerToolLimits.minAngleDeg,
                        kCornerToolLimits.maxConstraints),
      mp_elementPicking(elementPicking), mp_hud(panel)
{
    if (mp_hud) {
        mp_hud->resetHud();
        mp_hud->addButton("button_reset", this, [this] { slotUnselectMoveVertex(); });
    }
    addConstraintButtons(mp_hud, [this] { slotRemoveLastConstraint(); });
    if (mp_hud) mp_hud->addButton("button_delete_objects", this, [this] { slotDeleteSelectedVertices(); });
    // No elements are known yet, so this installs an empty snapping list; setSurfaceElements fills
    // it later.
    reset();
    connect(this, &CornerPicker::signalCornerSet, this, &ModelingNodeCorrect::slotCornerPicked);
    showToolPanel(mp_hud);
}

ModelingNodeCorrect::~ModelingNodeCorrect()
{
    // The overlay disables and highlights the elements; they are shown plainly again.
    for (const auto& [id, element] : m_surfaceElements)
        if (element) restoreElementDisplay(*element);
}

void ModelingNodeCorrect::setSurfaceElements(const SurfaceElementMap* elements)
{
    mp_elements = elements;
    m_surfaceElements.clear();
    // The shared pointers keep the elements alive even if the map drops them. This is a snapshot:
    // elements added to the map afterwards become targets only when this method is called again.
    if (elements)
        for (const auto& [id, element] : elements->elements()) m_surfaceElements[id] = element;
    reset();
}

void ModelingNodeCorrect::reset()
{
    RegionPicker::reset();
    setSnappingEnabled(true);
    setFreeMode(false);
    m_selectedVertices.clear();
    m_multiSurface = true;
    auto list = std::make_shared<SnappingPointList>();
    for (const auto& [id, element] : m_surfaceElements) {
        if (!element) continue;
        for (std::size_t b = 0; b < element->boundaries.size(); ++b) {
            const auto& vertices = element->boundaries[b].vertices;
            for (std::size_t i = 0; i < vertices.size(); ++i) {
                const Vec3d& p = vertices[i].position;
                // Each point carries its element id, boundary index and vertex index, so a snapped
                // candidate can be traced back to its vertex. Vertex 3 of boundary 1 in element 7
                // is stored as 7, 1, 3.
                list->push_back(std::make_shared<SurfaceElementSnappingPoint>(
                    Vec3f(float(p[0]), float(p[1]), float(p[2])), id, int(b), int(i), mp_elements));
            }
        }
    }
    // Surfaces that share a corner each contribute a point at the same place, so many candidates
    // are needed to select them all. This also undoes the limit of 1 set by mousePress.
    m_snapping.set_max_candidates(1000);
    m_snapping.set_points(std::move(list));
    updateHelpText();
}

void ModelingNodeCorrect::mouseMove(float x, float y)
{
    CornerPicker::mouseMove(x, y);
    if (mp_elementPicking) mp_elementPicking->pick(x, y);
    if (!m_selectedVertices.empty()) return;
    // While nothing is selected, the point found by the corner picker is replaced by one on a
    // surface element. The flag is cleared first, so a miss leaves no picked point.
    m_picked = false;
    Vec3f p;
    if (mp_elementPicking && mp_elementPicking->get_picked_point(x, y, mp_viewState, p)) setPickedPoint(x, y, p);
}

std::vector<SurfaceElementSnappingPoint> ModelingNodeCorrect::collectSelectedVertices() const
{
    std::vector<SurfaceElementSnappingPoint> out;
    // One vertex per element: candidates from elements 4, 4 and 9 give the first of element 4 and
    // the one of element 9. The order of the candidates therefore decides which vertex of an
    // element is taken.
    std::set<int> taken;
    const int underCursor = mp_elementPicking ? mp_elementPicking->object_id() : -1;
    for (std::size_t i = 0; i < m_snapping.candidate_count(); ++i) {
        const auto* p = dynamic_cast<const SurfaceElementSnappingPoint*>(m_snapping.get_candidate(i));
        if (!p || p->kind != 2 || taken.count(p->id)) continue;
        if (!m_multiSurface && p->id != underCursor) continue;
        taken.insert(p->id);
        out.push_back(*p);
    }
    return out;
}

void ModelingNodeCorrect::mousePress()
{
    if (!m_selectedVertices.empty()) {
        // The press can complete a corner and so emit signalCornerSet, after which a receiver may
        // have deleted the tool.
        const QPointer<ModelingNodeCorrect> alive(this);
        CornerPicker::mousePress();
        if (alive) updateHelpText();
        return;
    }
    m_constraints.clear();
    m_candidates.clear();
    m_selectedVertices = collectSelectedVertices();
    // Every vertex of an element with a selected vertex is dropped as a target, not just the
    // selected ones, so the new position cannot snap to the surfaces being changed. With elements
    // 4 and 9 selected, only points with other ids remain.
    std::set<int> owners;
    for (const SurfaceElementSnappingPoint& p : m_selectedVertices) owners.insert(p.id);
    auto list = std::make_shared<SnappingPointList>();
    for (const SnappingPointPtr& p : m_snappingPoints)
        if (p && !owners.count(p->id)) list->push_back(p);
    m_snapping.set_max_candidates(1);
    m_snapping.set_points(std::move(list));
    updateHelpText();
}

std::vector<ModelingNodeCorrect::SurfacePoint> ModelingNodeCorrect::selectedPoints() const
{
    std::vector<SurfacePoint> points;
    for (const SurfaceElementSnappingPoint& p : m_selectedVertices) points.push_back({p.id, p.boundary, p.vertex});
    return points;
}

void ModelingNodeCorrect::slotCornerPicked(const Xol::ConstraintVertex& vertex)
{
    if (m_selectedVertices.empty()) return;
    // The indices are copied out because reset() empties the selection. The emit comes last, so no
    // member is touched after a receiver has run.
    const std::vector<SurfacePoint> points = selectedPoints();
    reset();
    updateHelpText();
    emit signalPointCorrected(points, vertex);
}

void ModelingNodeCorrect::slotDeleteSelectedVertices()
{
    if (m_selectedVertices.empty()) return;
    // Same order as in slotCornerPicked: copy, reset, then emit.
    const std::vector<SurfacePoint> points = selectedPoints();
    reset();
    updateHelpText();
    emit signalPointsDeleted(points);
}

void ModelingNodeCorrect::slotUnselectMoveVertex()
{
    if (m_selectedVertices.empty()) return;
    reset();
    updateHelpText();
}

void ModelingNodeCorrect::slotInvalidateMousePosition()
{
    CornerPicker::slotInvalidateMousePosition();
    if (mp_elementPicking) mp_elementPicking->pick(-1.0f, -1.0f);
    emit signalChanged();
}

void ModelingNodeCorrect::slotRemoveLastConstraint() { dropLastConstraint(); }

void ModelingNodeCorrect::modifiersChanged()
{
    // Shift has two meanings: with a selection the corner picker interprets the modifiers, without
    // one Shift limits the click to the element under the cursor.
    if (!m_selectedVertices.empty())
        CornerPicker::modifiersChanged();
    else
        m_multiSurface = (m_modifiers & ModShift) == 0;
}

bool ModelingNodeCorrect::keyPress(int key)
{
    if (key != Qt::Key_Backspace) return false;
    if (!m_selectedVertices.empty()) {
        reset();
        updateHelpText();
    } else {
        dropLastConstraint();
    }
    // Backspace counts as handled even when there was nothing to drop.
    return true;
}

bool ModelingNodeCorrect::consumesKey(int key) const { return key == Qt::Key_Backspace; }

void ModelingNodeCorrect::updateHelpText()
{
    if (!mp_hud) return;
    mp_hud->removeHints();
    const bool selected = !m_selectedVertices.empty();
    // Both buttons are hidden without a selection, where their slots would return at once.
    mp_hud->setButtonVisible("button_reset", selected);
    mp_hud->setButtonVisible("button_delete_objects", selected);
    showConstraintButtons(mp_hud);
    mp_hud->addHint({tr("Use mousewheel to change selection radius"), 4});
    if (!selected) {
        mp_hud->addHint({tr("Select vertex or vertices")});
        mp_hud->addHint({tr("Enable single vertex selection"), 1});
    } else {
        mp_hud->addHint({tr("Define new position")});
        mp_hud->addHint({tr("Enable direct point picking"), 2});
        mp_hud->addHint({tr("Disable vertex snapping"), 1});
    }
}

}  // namespace Xol
