#pragma once
// Adds clip planes to the active clip-plane set. The user picks a base plane (a region or a
// construction plane), offsets it along its normal by dragging or typing, may flip it, and
// accepts it; while offsetting, the plane under construction (the candidate) is the set's last
// plane, so the viewer clips live. Accepted planes stay; the candidate goes with a reset and
// with the tool. A full set (8 planes) shows no candidate and refuses the accept with a hint.

#include "Interaction/CutPlanePicker.h"

#include <cstddef>

namespace Xol {

class ClipPlaneList;
class ToolPanel;

class ClipPlanePicker : public CutPlaneRegionPicker
{
    Q_OBJECT
public:
    // planes: the active clip-plane asset's list, edited in place (not owned); its planes
    // are final. panel may be null.
    ClipPlanePicker(const ViewState* view, const PointData* data, const RegionGraphView* graph,
                    ObjectPrimitiveColorPicking* picking, const ReferenceFrame* frame, ClipPlaneList* planes,
                    ToolPanel* panel);
    // Drops the candidate; the final planes stay.
    ~ClipPlanePicker() override;

    void updateHelpText() override;

    // Planes of the set that are final; the set holds these, or these and the candidate.
    std::size_t committedCount() const { return m_committedCount; }
    bool candidateShown() const { return m_candidateShown; }

signals:
    // One more clip plane is final (the receiver reads the clip-plane asset).
    void signalPlaneSelected();

private slots:
    void slotNewPlaneAdded();
    void slotReset();
    void slotFlipOrientation();
    void slotCandidateChanged();

private:
    void dropCandidate();

    std::size_t m_committedCount = 0;
    bool m_candidateShown = false;
    ClipPlaneList* mp_clipPlanes = nullptr;
    ToolPanel* mp_hud = nullptr;
};

}  // namespace Xol
