/*
 * Runs the two-step choice of a primary surface and a surface to intersect with it. Each mouse
 * move recomputes the candidate, and a press acts on that candidate alone, so the rules about what
 * may be chosen live in mouseMove. The first press turns the candidate into the primary; later
 * ones emit the pair and leave both in place.
 */
#include "Interaction/ModelingIntersect.h"

#include "Data/SurfaceElementMap.h"
#include "Interaction/SurfaceElementPicking.h"
#include "Interaction/ToolPanel.h"

#include <QPointer>

namespace Xol {

ModelingIntersect::ModelingIntersect(const ViewState* view, SurfaceElementPicking* elementPicking,
                                     SurfaceElementMap* elements, ToolPanel* panel)
    : InteractionBase(view), mp_elementPicking(elementPicking), mp_surfaceElements(elements), mp_hud(panel)
{
    if (mp_hud) {
        mp_hud->resetHud();
        mp_hud->addButton("button_reset", this, [this] { slotReset(); });
    }
    if (mp_surfaceElements) mp_surfaceElements->set_all_unpickable(false);
    emit signalSelectionChanged();
    emit signalChanged();
    if (mp_hud) {
        mp_hud->showHud();
        mp_hud->removeHints();
    }
    updateHelpText();
}

void ModelingIntersect::reset()
{
    m_pickedValid = false;
    m_primary = SurfaceBoundary{};
    m_candidate = SurfaceBoundary{};
    if (mp_surfaceElements) mp_surfaceElements->set_all_unpickable(false);
    // A receiver may delete the tool during an emit. The QPointer then turns null, and without the
    // checks the next emit or the help update would use a destroyed object.
    const QPointer<ModelingIntersect> alive(this);
    emit signalSelectionChanged();
    if (!alive) return;
    emit signalChanged();
    if (!alive) return;
    updateHelpText();
}

void ModelingIntersect::slotReset() { reset(); }

void ModelingIntersect::mouseMove(float x, float y)
{
    if (mp_elementPicking) mp_elementPicking->pick(x, y);
    // Cleared before the tests, so every path that does not qualify leaves nothing to click on.
    m_pickedValid = false;
    m_candidate = SurfaceBoundary{};
    if (mp_elementPicking && mp_elementPicking->get_picked_point(x, y, mp_viewState, m_pickedPoint)) {
        m_pickedValid = true;
        const PickedBoundary picked = mp_elementPicking->get_picked_boundary(x, y, mp_viewState, false);
        // Only outer boundaries qualify; a hole under the cursor offers nothing.
        if (picked.element_id != -1 && picked.boundary_index == 0) {
            if (m_primary.is_none()) {
                m_candidate = SurfaceBoundary{picked.element_id, 0};
            } else if (picked.element_id != m_primary.surfaceId && mp_surfaceElements) {
                const std::shared_ptr<SurfaceElement> element = mp_surfaceElements->get_element(picked.element_id);
                // Exactly one boundary means an outline without holes: an element with an outline
                // and one hole has size 2 and is not offered.
                if (element && element->boundaries.size() == 1) m_candidate = SurfaceBoundary{picked.element_id, 0};
            }
        }
    }
    updateHelpText();
}

void ModelingIntersect::mousePress()
{
    if (m_candidate.is_none()) {
        updateHelpText();
        return;
    }
    const QPointer<ModelingIntersect> alive(this);
    if (m_primary.is_none()) {
        m_primary = m_candidate;
        // Without this a second press at the same spot would emit the primary paired with itself,
        // since only mouseMove compares the two ids.
        m_candidate = SurfaceBoundary{};
        emit signalSelectionChanged();
        if (!alive) return;
        emit signalChanged();
        if (!alive) return;
        updateHelpText();
        return;
    }
    // The receiver may reset or delete the tool.
    emit signalIntersectSurfaces(m_primary, m_candidate);
    if (alive) updateHelpText();
}

void ModelingIntersect::slotInvalidateMousePosition()
{
    if (mp_elementPicking) mp_elementPicking->pick(-1.0f, -1.0f);
    m_pickedValid = false;
    // Dropping the candidate keeps a later press from choosing a surface the cursor has left. The
    // primary stays chosen.
    m_candidate = SurfaceBoundary{};
    emit signalChanged();
}

void ModelingIntersect::updateHelpText()
{
    if (!mp_hud) return;
    mp_hud->removeHints();
    const bool chosen = !m_primary.is_none();
    mp_hud->setButtonVisible("button_reset", chosen);
    mp_hud->addHint({chosen ? tr("Select intersecting surface") : tr("Select primary surface"), 0, QString(), 0, -1});
}

}  // namespace Xol
