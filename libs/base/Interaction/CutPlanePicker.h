#pragma once
// A family of parallel planes defined by hand: the user fixes a plane (a region under the
// cursor or a construction plane), then adds parallel planes at offsets along its normal by
// dragging along the normal, by pointing at a surface with Control held, or by typing the
// offset and pressing Return. CutPlanePickerBase holds the plane, the offsets and the drag
// state; CutPlaneRegionPicker adds the region picking and the input handling. Subclasses
// react to signalNewPlaneAdded and signalCandidateValueChanged.
//
// States: 0 the plane is being chosen, 2 the plane is fixed and offsets are being added.

#include "Geometry/Plane.h"
#include "Interaction/LengthInput.h"
#include "Interaction/RegionPicker.h"
#include "PointCloud/ReferenceFrame.h"
#include "Utils/VectorTypes.h"

#include <vector>

namespace Xol {

class CutPlanePickerBase
{
public:
    // A copy of *frame (the identity frame without one); at most maxPlanes offsets
    // (RegionPicker::kUnbounded: no limit).
    CutPlanePickerBase(const ReferenceFrame* frame, unsigned long long maxPlanes);
    virtual ~CutPlanePickerBase() = default;

    // State 0, no offsets, zero normal, origin at the frame's origin, orientation 1.
    void reset();
    std::size_t planeCount() const { return m_offsets.size(); }
    // Plane i: through origin + offset_i normal; false when i is not below planeCount().
    bool getPlane(std::size_t i, Plane& out) const;
    // The in-plane axes of the plane, oriented by the reference frame.
    void getFrame(Vec3d& u, Vec3d& v) const;

    int state() const { return m_state; }
    const Vec3d& planeNormal() const { return m_normal; }
    const Vec3d& planeOrigin() const { return m_origin; }
    const std::vector<double>& offsets() const { return m_offsets; }
    double currentOffset() const { return m_currentOffset; }
    bool cursorOnPlane() const { return m_cursorOnPlane; }
    const Vec3d& cursorPoint() const { return m_cursorPoint; }
    bool dragArmed() const { return m_dragArmed; }
    const Vec3d& dragAnchor() const { return m_dragAnchor; }
    bool buttonDown() const { return m_buttonDown; }
    bool controlMode() const { return m_controlMode; }
    // Length and sense of the overlay's arrows along the normal (1 after reset).
    double orientation() const { return m_orientation; }
    unsigned long long maxPlanes() const { return m_maxPlanes; }

protected:
    // Fixes the plane through p with normal n, turned by the reference frame; the origin is the
    // frame's origin dropped onto the plane. False, nothing changed, for a zero normal.
    bool fixPlane(const Vec3d& n, const Vec3d& p);

    int m_state = 0;
    Vec3d m_normal{0.0, 0.0, 0.0};
    Vec3d m_origin{0.0, 0.0, 0.0};
    std::vector<double> m_offsets;
    double m_currentOffset = 0.0;
    double m_orientation = 1.0;
    bool m_cursorOnPlane = false;
    Vec3d m_cursorPoint{0.0, 0.0, 0.0};
    bool m_dragArmed = false;
    Vec3d m_dragAnchor{0.0, 0.0, 0.0};
    ReferenceFrame m_referenceFrame;
    bool m_controlMode = false;
    bool m_buttonDown = false;
    unsigned long long m_maxPlanes;
};

class CutPlaneRegionPicker : public RegionPicker, public CutPlanePickerBase
{
    Q_OBJECT
public:
    // Minimum angle 0, one constraint, one snapping candidate; typed lengths to 1 mm.
    CutPlaneRegionPicker(const ViewState* view, const PointData* data, const RegionGraphView* graph,
                         ObjectPrimitiveColorPicking* picking, const ReferenceFrame* frame,
                         unsigned long long maxPlanes);

    void reset() override;
    void mouseMove(float x, float y) override;
    void mousePress() override;
    void mouseRelease() override;
    // Control: the offset follows the picked surface point.
    void modifiersChanged() override;
    // In state 2: Return or Enter adds the current offset (while below the maximum; consumed
    // either way), other keys go to the length input.
    bool keyPress(int key) override;
    // The subclasses set their instructions and show the typed value.
    virtual void updateHelpText();

    LengthInput& lengthInput() { return m_lengthInput; }

signals:
    void signalNewPlaneAdded();
    void signalCandidateValueChanged();

public slots:
    // The construction plane becomes the only candidate (when compatible).
    void slotSetConstructionConstraintCandidate(Xol::Vec3d position, Xol::Vec3d normal);
    // Fixes the plane from the construction plane in any state; offsets and drag stay.
    void slotAddConstructionConstraint(Xol::Vec3d position, Xol::Vec3d normal);

protected slots:
    void slotOffsetValueEntered(double value);
    // Adds the offset while below the maximum (the subclasses call it; no state test).
    void slotOffsetValueAccepted(double value);
    void slotInvalidateMousePosition();

protected:
    LengthInput m_lengthInput;
};

}  // namespace Xol
