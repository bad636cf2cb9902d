#pragma once
// The measuring tool. The user picks planes (regions of the cloud, or construction planes the
// main window hands in) and points (snapped vertices, corners of three planes, points picked
// with Control held); from the picks the tool derives one measurement and shows its value in
// the status bar:
//   2 points                        point-point distance     POINT_POINT
//   1 point, 1 plane                point-plane distance     POINT_PLANE
//   1 point, 2 planes               point-line distance      POINT_LINE
//   2 planes, one with a pick point angle and supplement     ANGLE_ONE_POINT
//   2 planes, both with pick points angle and explement      ANGLE_TWO_POINTS
//   1 point alone                   its global (and local) position in the HUD text box
// Accept emits signalNewMeasurement; the receiver reads measurementKind(), planes() and
// points() while the tool is current, stores the measurement and resets the tool.

#include "Geometry/Plane.h"
#include "Interaction/CornerPicker.h"
#include "Utils/VectorTypes.h"

#include <optional>
#include <variant>
#include <vector>

namespace Xol {

class ReferenceFrame;
class ToolPanel;

class MeasurementsRuler : public CornerPicker
{
    Q_OBJECT
public:
    struct PlanePick
    {
        std::optional<Vec3d> pickPoint;
        Vec3d position{0.0, 0.0, 0.0};
        Vec3d normal{0.0, 0.0, 1.0};
    };
    // Alternative 0 a plane, alternative 1 a point.
    using Pick = std::variant<PlanePick, Vec3d>;

    enum MeasurementKind : int
    {
        NONE = 0,
        ANGLE_ONE_POINT = 1,
        ANGLE_TWO_POINTS = 2,
        POINT_PLANE = 4,
        POINT_LINE = 5,
        POINT_POINT = 6
    };

    // Every pointer is optional and not owned.
    explicit MeasurementsRuler(const ViewState* view = nullptr, const PointData* data = nullptr,
                               const RegionGraphView* graph = nullptr, ObjectPrimitiveColorPicking* picking = nullptr,
                               const ReferenceFrame* frame = nullptr, ToolPanel* panel = nullptr);
    ~MeasurementsRuler() override;

    void reset() override;
    void mousePress() override;
    void mouseRelease() override {}
    // Backspace clears the picks; no other key is taken.
    bool keyPress(int key) override;
    bool consumesKey(int key) const override;
    // Derives the measurement from the picks and shows it.
    void updateHelpText() override;

    const std::vector<Pick>& picks() const { return m_picks; }
    std::vector<const PlanePick*> collectPlanePicks() const;
    std::vector<const Vec3d*> collectPointPicks() const;
    std::size_t countPlanePicks() const;
    std::size_t countPointPicks() const;
    // The three plane picks' common point, rounded to single precision.
    bool intersectPlanePicks(Vec3d& out) const;

    MeasurementKind measurementKind() const { return m_kind; }
    // One plane for POINT_PLANE, otherwise none.
    const std::vector<Plane>& planes() const { return m_planes; }
    // POINT_POINT: the two points; POINT_PLANE: the point; POINT_LINE: the point, the line's
    // origin and its unit direction; angles: the vertex on the line and the two arm ends.
    const std::vector<Vec3d>& points() const { return m_points; }

    // What the derived measurement was shown as (empty without one).
    const QString& valueTitle() const { return m_valueTitle; }
    const QString& valueText() const { return m_valueText; }

    // The main window's measurement collector names.
    std::vector<const PlanePick*> collectMeasurementPlanes() const { return collectPlanePicks(); }
    std::vector<const Vec3d*> collectMeasurementPoints() const { return collectPointPicks(); }

signals:
    void signalNewMeasurement();

public slots:
    // A construction plane chosen in the main window: a plane pick without pick point.
    void slotAddConstructionPlane(Xol::Vec3d position, Xol::Vec3d normal);

private slots:
    void slotReset();
    void slotAccept();

protected:
    void resolveThreePlanes();
    void removePlanePicks();
    void deriveAngle(const PlanePick& a, const PlanePick& b);
    void showValue(const QString& title, const QString& value, MeasurementKind kind);
    void showPosition(const Vec3d& p);

    const ReferenceFrame* mp_referenceFrame = nullptr;
    ToolPanel* mp_hud = nullptr;
    std::vector<Pick> m_picks;
    MeasurementKind m_kind = NONE;
    std::vector<Plane> m_planes;
    std::vector<Vec3d> m_points;
    QString m_valueTitle, m_valueText;
};

// The name the tool lists use.
using MeasurementRuler = MeasurementsRuler;

}  // namespace Xol
