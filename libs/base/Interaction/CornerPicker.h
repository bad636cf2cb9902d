#pragma once
// The base of the tools that place a 3-D point by hand. A click turns what lies under the
// cursor into one ConstraintVertex, emitted with signalCornerSet:
// - plane intersection: the candidates under the cursor are accepted click by click, and
//   three or more accepted planes give their intersection (least squares beyond three);
// - fine adjustment (free mode, Control held): the picked surface point, the point of the
//   view ray on the one accepted plane, or the point of the two accepted planes' line nearest
//   to the view ray;
// - point snapping: with no accepted plane and Shift not held, a click near an existing
//   vertex takes that vertex with its own constraint data.

#include "Data/ConstraintVertex.h"
#include "Interaction/RegionPicker.h"

namespace Xol {

class CornerPicker : public RegionPicker
{
    Q_OBJECT
public:
    CornerPicker(const ViewState* view, const PointData* data, const RegionGraphView* graph,
                 ObjectPrimitiveColorPicking* picking, double minAngleDeg, unsigned long long maxConstraints);

    void reset() override;
    // Picks, searches the snapping points along the view ray and the regions around the
    // picked point. Emits nothing.
    void mouseMove(float x, float y) override;
    // Snaps, or accepts the candidates, and emits the corner when there is one.
    void mousePress() override;
    void mouseRelease() override;
    // Control: free mode; Shift: no snapping. Emits nothing.
    void modifiersChanged() override;
    // The tools set their instructions here; nothing by default.
    virtual void updateHelpText();

    void setFreeMode(bool on) { m_freeMode = on; }
    bool freeMode() const { return m_freeMode; }
    void setSnappingEnabled(bool on) { m_snapping.set_enabled(on); }
    // Keeps a copy of the list's elements, indexes the list and resets the tool.
    void setSnappingPoints(SnappingPoints::PointListPtr list);
    const SnappingPointList& snappingPointCopy() const { return m_snappingPoints; }

    // The corner a click would give now (single precision).
    bool computeCorner(Vec3f& out) const;
    // cv = the corner from the accepted constraints with their planes; false when there is none.
    bool acceptPoint(ConstraintVertex& cv) const;
    // No accepted constraint, not in free mode and snapping on: the overlays show the
    // snapping candidate.
    bool isSnappingActive() const;

signals:
    void signalCornerSet(Xol::ConstraintVertex vertex);

public slots:
    // Forgets the pick and the candidates (the snapping candidates stay); emits signalChanged.
    virtual void slotInvalidateMousePosition();
    // Offers the construction plane as the only candidate when it is compatible.
    virtual void slotSetConstructionConstraintCandidate(Xol::Vec3d position, Xol::Vec3d normal);
    // Accepts the construction plane and emits the corner when there is one.
    virtual void slotAddConstructionConstraint(Xol::Vec3d position, Xol::Vec3d normal);
    // Drops the last accepted constraint; with one or none left it forgets the pick and the
    // candidates as well. Emits signalChanged and refreshes the instructions.
    void slotRemoveLastConstraint();

protected:
    bool m_freeMode = false;
    SnappingPointList m_snappingPoints;
};

}  // namespace Xol
