#pragma once
// Defines a construction plane in the viewer, by one of two methods chosen with the HUD:
// - N_POINTS: the user selects cloud points (whole regions, or with Control all points within
//   the tool radius around the picked point); the plane is fitted through every selected point
//   and oriented along their mean normal;
// - REGIONS_AND_BASE: the user picks a base point (a corner of up to three planes, a snapped
//   vertex or, with Control, a picked point), then regions or construction planes whose
//   normals give the plane's normal (two planes more than 22.5 degrees apart: the plane
//   perpendicular to both; otherwise parallel to their oriented mean).
// With a valid plane the user may type an offset along the normal, negate the normal and
// accept: signalPlaneDefined(position, normal). The points in use carry the cloud's
// "selected" status bit (4); signalSplatSelectionChanged tells the viewer to refresh them.

#include "Interaction/CornerPicker.h"
#include "Interaction/LengthInput.h"
#include "Utils/VectorTypes.h"

namespace Xol {

class PointData;
class ToolPanel;

class ConstructionPlanePicker : public CornerPicker
{
    Q_OBJECT
public:
    enum Mode : int
    {
        NONE = 0,
        N_POINTS = 1,
        REGIONS_AND_BASE = 2
    };
    Q_ENUM(Mode)

    static constexpr unsigned char kSelectedBit = 4;

    // The cloud's points get the selected bit (a status-bit array is added when missing); every
    // pointer is optional and not owned.
    explicit ConstructionPlanePicker(const ViewState* view = nullptr, PointData* data = nullptr,
                                     const RegionGraphView* graph = nullptr,
                                     ObjectPrimitiveColorPicking* picking = nullptr, ToolPanel* panel = nullptr);
    // Clears the point selection.
    ~ConstructionPlanePicker() override;

    void reset() override;
    void mouseMove(float x, float y) override;
    void mousePress() override;
    void mouseRelease() override {}
    void modifiersChanged() override;
    // Only with a valid plane: keys go to the offset input.
    bool keyPress(int key) override;
    void updateHelpText() override;

    // Recomputes the plane from the selected points (N_POINTS) or from the accepted
    // constraints through the base point (REGIONS_AND_BASE).
    void update_plane();

    Mode mode() const { return m_mode; }
    const Vec3d& basePoint() const { return m_basePoint; }
    bool basePointSet() const { return m_basePointSet; }
    const Vec3d& normal() const { return m_normal; }
    bool planeValid() const { return m_planeValid; }
    double offset() const { return m_offset; }
    double axisSign() const { return m_axisSign; }
    LengthInput& offsetInput() { return m_offsetInput; }

signals:
    void signalSplatSelectionChanged();
    void signalPlaneDefined(Xol::Vec3d _position, Xol::Vec3d _normal);

public slots:
    void slotSetConstructionConstraintCandidate(Xol::Vec3d position, Xol::Vec3d normal) override;
    void slotAddConstructionConstraint(Xol::Vec3d position, Xol::Vec3d normal) override;
    void slotSetMode(Xol::ConstructionPlanePicker::Mode _mode);
    void slotAcceptPlane();
    void slotNegateAxis();
    void slotReset();

private slots:
    void slotOffsetValueChanged(double _value);
    void slotOffsetValueAccepted(double _value);
    void slotOriginDefined(Xol::ConstraintVertex v);

private:
    bool selectRegionPoints();
    bool selectRadiusPoints();
    void updatePointsPlane();
    void updateRegionsPlane();

    LengthInput m_offsetInput;
    Vec3d m_basePoint{0.0, 0.0, 0.0};
    bool m_basePointSet = false;
    Vec3d m_normal{1.0, 0.0, 0.0};
    bool m_planeValid = false;
    double m_offset = 0.0;
    PointData* mp_cloud = nullptr;
    double m_axisSign = 1.0;
    Mode m_mode = NONE;
    ToolPanel* mp_hud = nullptr;
};

}  // namespace Xol
