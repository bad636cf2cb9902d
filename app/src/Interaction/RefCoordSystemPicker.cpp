/*
 * Builds a coordinate frame in two phases: the corner picker it derives from supplies the origin,
 * then picked planes supply the axis directions. slotOriginSet switches phase, after which presses
 * gather planes without the corner limits. computeAxes turns the gathered planes into one signed
 * direction; the first is stored as z, and defineFrom combines a later one with z and emits the
 * finished frame. reset() returns to the origin phase.
 */
#include "Interaction/RefCoordSystemPicker.h"

#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/PlaneAxis.h"
#include "Interaction/ToolPanel.h"

#include <algorithm>
#include <cmath>

namespace Xol {

namespace {

// Below this the cross product with z counts as zero: the direction runs along z.
constexpr double kRefFrameParallelToZ = 1e-9;

}  // namespace

RefCoordSystemPicker::RefCoordSystemPicker(const ViewState* view, const PointData* data, const RegionGraphView* graph,
                                           ObjectPrimitiveColorPicking* picking, ToolPanel* panel)
    : CornerPicker(view, data, graph, picking, kCornerToolLimits.minAngleDeg, kCornerToolLimits.maxConstraints),
      mp_hud(panel)
{
    // Registering the type by name lets Qt carry it as a signal argument through queued
    // connections.
    qRegisterMetaType<Xol::RefCoordSystemPicker::CoordSystem>("RefCoordSystemPicker::CoordSystem");
    if (mp_hud) {
        mp_hud->resetHud();
        // updateHelpText addresses the buttons by these same strings, so an id must be spelled
        // identically in both places.
        mp_hud->addButton("button_reset", this, [this] { slotReset(); });
        mp_hud->addButton("button_set_identiy", this, [this] { slotSetIdentity(); });
        mp_hud->addButton("button_set_as_x_axis", this, [this] { slotSetAsXAxis(); });
        mp_hud->addButton("button_set_as_y_axis", this, [this] { slotSetAsYAxis(); });
        mp_hud->addButton("button_set_as_z_axis", this, [this] { slotSetAsZAxis(); });
        mp_hud->addButton("button_negate_axis", this, [this] { slotNegateAxis(); });
        mp_hud->addButton("button_remove_plane_constraint", this, [this] { slotRemoveLastConstraint(); });
        mp_hud->addButton("button_remove_line_constraint", this, [this] { slotRemoveLastConstraint(); });
    }
    setSnappingEnabled(false);
    m_minAngle = kCornerToolLimits.minAngleDeg;
    m_maxConstraints = kCornerToolLimits.maxConstraints;
    RegionPicker::reset();
    m_originSet = false;
    m_zDefined = false;
    m_sign = 1.0;
    updateHelpText();
    emit signalChanged();
    if (mp_hud) mp_hud->showHud();
    // A corner finished by the base class arrives through this signal and moves the tool on to the
    // axis phase.
    connect(this, &CornerPicker::signalCornerSet, this, &RefCoordSystemPicker::slotOriginSet);
    if (mp_hud) mp_hud->removeHints();
    updateHelpText();
}

void RefCoordSystemPicker::reset()
{
    // slotOriginSet replaced these limits for the axis phase, so they must be restored for picking
    // a new origin.
    m_maxConstraints = kCornerToolLimits.maxConstraints;
    m_minAngle = kCornerToolLimits.minAngleDeg;
    RegionPicker::reset();
    m_originSet = false;
    m_sign = 1.0;
    m_zDefined = false;
    m_axisAlongZ = false;
    updateHelpText();
    emit signalChanged();
}

void RefCoordSystemPicker::slotReset()
{
    reset();
}

void RefCoordSystemPicker::mouseMove(float x, float y)
{
    if (!m_originSet) {
        CornerPicker::mouseMove(x, y);
    } else {
        if (mp_colorPicking) mp_colorPicking->pick(x, y);
        // Cleared before the new pick, so a move that hits nothing leaves no candidates from the
        // previous position for mousePress to merge.
        m_picked = false;
        m_rayValid = false;
        m_candidates.clear();
        Vec3f p;
        if (mp_colorPicking && mp_colorPicking->get_picked_point(x, y, mp_viewState, p))
            setPickedPoint(x, y, p);
        else
            updateViewRay(x, y);
    }
    updateHelpText();
}

void RefCoordSystemPicker::mousePress()
{
    if (!m_originSet) {
        CornerPicker::mousePress();
    } else if (!m_freeMode && !m_candidates.empty()) {
        // unique removes only neighbouring duplicates, hence the sort first: planes A, B merged
        // with candidates B, C give A, B, C. computeAxes therefore sees the sorted order, not the
        // order of the clicks.
        ConstraintList merged = m_constraints;
        merged.insert(merged.end(), m_candidates.begin(), m_candidates.end());
        std::sort(merged.begin(), merged.end());
        merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
        m_constraints = std::move(merged);
        m_candidates.clear();
        // The notice about a direction along z belonged to the previous set of planes.
        m_axisAlongZ = false;
    }
    updateHelpText();
    emit signalChanged();
}

void RefCoordSystemPicker::modifiersChanged()
{
    if (!m_originSet) CornerPicker::modifiersChanged();
}

// The constraints that fixed the corner are dropped so that they do not count as axis planes. A
// zero minimum angle and no maximum then let nearly parallel planes be gathered, which
// axis_from_plane_normals sums into one direction.
void RefCoordSystemPicker::slotOriginSet(Xol::ConstraintVertex vertex)
{
    m_origin = vertex.position;
    m_originSet = true;
    m_freeMode = false;
    RegionPicker::reset();
    m_minAngle = 0.0;
    m_maxConstraints = RegionPicker::kUnbounded;
}

void RefCoordSystemPicker::slotNegateAxis()
{
    m_sign = -m_sign;
    emit signalChanged();
}

// Entries must not be null. An empty list returns false before the division, and the outputs are
// written only on success. Normals (1,0,0) and (0,1,0) with sign -1 give direction (0,0,-1); the
// point is the mean of the plane positions and need not lie on their common line.
bool RefCoordSystemPicker::computeAxes(const ConstraintList& planes, double sign, Vec3d& point, Vec3d& direction)
{
    std::vector<Vec3d> normals;
    Vec3d mean(0.0, 0.0, 0.0);
    for (const ConstraintPtr& c : planes) {
        normals.push_back(c->normal());
        mean += c->position();
    }
    Vec3d d;
    if (axis_from_plane_normals(normals, d) == PlaneAxisRule::None) return false;
    point = mean / double(planes.size());
    direction = d * sign;
    return true;
}

void RefCoordSystemPicker::slotSetAsZAxis()
{
    Vec3d point, d;
    if (computeAxes(m_constraints, m_sign, point, d)) {
        m_zAxis = d;
        m_zDefined = true;
    }
    // The planes are dropped whether or not they gave a direction, and the sign returns to 1 so
    // that a negated z does not flip the next axis.
    RegionPicker::reset();
    m_sign = 1.0;
    m_axisAlongZ = false;
    updateHelpText();
    emit signalChanged();
}

// The picked direction d only fixes the rotation about z; the named axis becomes z cross d,
// perpendicular to both. With z (0,0,1) and d (1,0,0) that is (0,1,0): taken as y it gives x
// (1,0,0), taken as x it gives y (-1,0,0). Both frames are right-handed.
bool RefCoordSystemPicker::defineFrom(const Vec3d& d, bool asX)
{
    const Vec3d zd = OpenMesh::cross(m_zAxis, d);
    if (!(zd.norm() > kRefFrameParallelToZ)) {
        // A direction along z gives no axes: show why instead of a record with undefined axes.
        m_axisAlongZ = true;
        updateHelpText();
        emit signalChanged();
        return false;
    }
    m_axisAlongZ = false;
    if (asX) {
        m_xAxis = zd.normalized();
        m_yAxis = OpenMesh::cross(m_zAxis, m_xAxis).normalized();
    } else {
        m_yAxis = zd.normalized();
        m_xAxis = OpenMesh::cross(m_yAxis, m_zAxis).normalized();
    }
    // The receiver may end the tool: nothing follows the emission.
    emit signalCoordinateSystemDefined(CoordSystem{m_origin, m_xAxis, m_yAxis, m_zAxis});
    return true;
}

// Relies on z being defined already; updateHelpText enables the x and y buttons only then. Without
// a usable direction nothing happens.
void RefCoordSystemPicker::slotSetAsXAxis()
{
    Vec3d point, d;
    if (computeAxes(m_constraints, m_sign, point, d)) defineFrom(d, true);
}

void RefCoordSystemPicker::slotSetAsYAxis()
{
    Vec3d point, d;
    if (computeAxes(m_constraints, m_sign, point, d)) defineFrom(d, false);
}

// Sends a default-constructed frame, ignoring any origin, z axis or planes picked so far.
void RefCoordSystemPicker::slotSetIdentity()
{
    emit signalCoordinateSystemDefined(CoordSystem{});
}

void RefCoordSystemPicker::updateHelpText()
{
    if (!mp_hud) return;
    mp_hud->removeHints();
    const std::size_t n = m_constraints.size();
    mp_hud->setButtonEnabled("button_reset", m_originSet || n > 0);
    mp_hud->setButtonEnabled("button_set_identiy", true);
    // All of these go off first, so each phase below only has to switch on what it allows.
    for (const char* name : {"button_remove_plane_constraint", "button_remove_line_constraint", "button_negate_axis",
                             "button_set_as_x_axis", "button_set_as_y_axis", "button_set_as_z_axis"})
        mp_hud->setButtonEnabled(name, false);
    mp_hud->addHint({tr("Use mousewheel to change selection radius"), 4});
    if (!m_originSet) {
        // While the origin is sought, one constraint stands for a plane and two for a line, so at
        // most one of the two remove buttons is enabled; both run the same slot.
        mp_hud->setButtonEnabled("button_remove_plane_constraint", n == 1);
        mp_hud->setButtonEnabled("button_remove_line_constraint", n == 2);
        mp_hud->addHint({tr("Define origin of coordinate system")});
        mp_hud->addHint({tr("Enable direct point picking"), 2});
        return;
    }
    if (n >= 1) {
        mp_hud->setButtonEnabled("button_remove_plane_constraint", true);
        mp_hud->setButtonEnabled("button_negate_axis", true);
    }
    if (m_zDefined) {
        mp_hud->addHint({tr("Select planes to define x or y-axis. Currently %n planes selected", nullptr, int(n))});
        if (n >= 1) {
            mp_hud->setButtonEnabled("button_set_as_x_axis", true);
            mp_hud->setButtonEnabled("button_set_as_y_axis", true);
        }
        if (m_axisAlongZ)
            mp_hud->addHint({tr("The selected planes give a direction along the z-axis: select other planes")});
    } else {
        mp_hud->addHint({tr("Select planes to define z-axis. Currently %n plane(s) selected", nullptr, int(n))});
        if (n >= 1) mp_hud->setButtonEnabled("button_set_as_z_axis", true);
    }
}

}  // namespace Xol
