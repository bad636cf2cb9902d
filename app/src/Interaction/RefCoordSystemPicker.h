#pragma once
// Defines the project's reference frame: first the origin, picked as a corner (planes under
// the cursor, a snapped vertex or, with Control, a picked point); then planes whose normals
// give the z axis; then planes for the x or the y axis. The record goes out with
// signalCoordinateSystemDefined; the identity button sends the identity frame.
//
// An axis from planes (computeAxes): two planes more than 22.5 degrees apart give the
// direction of their common line, otherwise the oriented sum of the normals (nothing when it
// is not longer than 0.001); the sign (negate-axis button) multiplies it.

#include "Interaction/CornerPicker.h"
#include "Utils/VectorTypes.h"

#include <QMetaType>

namespace Xol {

class ToolPanel;

class RefCoordSystemPicker : public CornerPicker
{
    Q_OBJECT
public:
    struct CoordSystem
    {
        Vec3d origin{0.0, 0.0, 0.0};
        Vec3d xAxis{1.0, 0.0, 0.0};
        Vec3d yAxis{0.0, 1.0, 0.0};
        Vec3d zAxis{0.0, 0.0, 1.0};
    };

    // Every pointer is optional and not owned.
    explicit RefCoordSystemPicker(const ViewState* view = nullptr, const PointData* data = nullptr,
                                  const RegionGraphView* graph = nullptr,
                                  ObjectPrimitiveColorPicking* picking = nullptr, ToolPanel* panel = nullptr);

    void reset() override;
    void mouseMove(float x, float y) override;
    void mousePress() override;
    void mouseRelease() override {}
    void modifiersChanged() override;
    void updateHelpText() override;

    // The axis from the planes, times sign; point = the mean of the planes' positions (for
    // the overlay). False, outputs untouched, without a direction.
    static bool computeAxes(const ConstraintList& planes, double sign, Vec3d& point, Vec3d& direction);

    bool originSet() const { return m_originSet; }
    const Vec3d& origin() const { return m_origin; }
    bool zDefined() const { return m_zDefined; }
    const Vec3d& zAxis() const { return m_zAxis; }
    double sign() const { return m_sign; }
    // The last x or y direction refused because it ran along the z axis.
    bool axisAlongZ() const { return m_axisAlongZ; }

signals:
    void signalPolygonExtruded();
    void signalCoordinateSystemDefined(Xol::RefCoordSystemPicker::CoordSystem system);

public slots:
    void slotReset();
    void slotNegateAxis();
    void slotOriginSet(Xol::ConstraintVertex vertex);
    void slotSetAsXAxis();
    void slotSetAsYAxis();
    void slotSetAsZAxis();
    void slotSetIdentity();

private:
    // Emits the record for x (or y) from d; false when d runs along z.
    bool defineFrom(const Vec3d& d, bool asX);

    Vec3d m_origin{0.0, 0.0, 0.0};
    bool m_originSet = false;
    Vec3d m_xAxis{1.0, 0.0, 0.0};
    Vec3d m_yAxis{0.0, 1.0, 0.0};
    Vec3d m_zAxis{0.0, 0.0, 1.0};
    bool m_zDefined = false;
    double m_sign = 1.0;
    bool m_axisAlongZ = false;
    ToolPanel* mp_hud = nullptr;
};

}  // namespace Xol

Q_DECLARE_METATYPE(Xol::RefCoordSystemPicker::CoordSystem)
