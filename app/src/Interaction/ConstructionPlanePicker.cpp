#include "Interaction/ConstructionPlanePicker.h"

#include "Geometry/NormalGeometry.h"
#include "Geometry/VectorGeometry.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/PlaneAxis.h"
#include "Interaction/RegionGraphView.h"
#include "Interaction/ToolPanel.h"
#include "Interaction/ToolServices.h"
#include "PointCloud/PointData.h"
#include "PointCloud/SplatDataKDTree.h"

#include <Eigen/Core>

#include <algorithm>
#include <cmath>

namespace Xol {

namespace {

// Adds n to the sum with the orientation that agrees with it.
void plane_picker_add_oriented(Vec3d& sum, const Vec3d& n)
{
    if (OpenMesh::dot(sum, n) < 0.0)
        sum -= n;
    else
        sum += n;
}

// Mean and sample covariance of many points in one cheap pass: plain sums of the offsets from
// the first point (which keeps them small, so the sums stay exact enough), no division per
// point as in the running update.
struct PlanePickerSums
{
    std::uint64_t count = 0;
    Vec3d origin{0.0, 0.0, 0.0};
    double s[3] = {0.0, 0.0, 0.0};
    double xx = 0.0, xy = 0.0, xz = 0.0, yy = 0.0, yz = 0.0, zz = 0.0;

    void add(const Vec3f& p)
    {
        if (count == 0) origin = Vec3d(p[0], p[1], p[2]);
        ++count;
        const double x = double(p[0]) - origin[0], y = double(p[1]) - origin[1], z = double(p[2]) - origin[2];
        s[0] += x;
        s[1] += y;
        s[2] += z;
        xx += x * x;
        xy += x * y;
        xz += x * z;
        yy += y * y;
        yz += y * z;
        zz += z * z;
    }
    Vec3d mean() const { return origin + Vec3d(s[0], s[1], s[2]) / double(count); }
    // Divisor count - 1; needs count >= 2.
    Eigen::Matrix3d covariance() const
    {
        const double n = double(count);
        Eigen::Matrix3d c;
        c(0, 0) = xx - s[0] * s[0] / n;
        c(0, 1) = c(1, 0) = xy - s[0] * s[1] / n;
        c(0, 2) = c(2, 0) = xz - s[0] * s[2] / n;
        c(1, 1) = yy - s[1] * s[1] / n;
        c(1, 2) = c(2, 1) = yz - s[1] * s[2] / n;
        c(2, 2) = zz - s[2] * s[2] / n;
        return c / (n - 1.0);
    }
};

}  // namespace

ConstructionPlanePicker::ConstructionPlanePicker(const ViewState* view, PointData* data, const RegionGraphView* graph,
                                                 ObjectPrimitiveColorPicking* picking, ToolPanel* panel)
    : CornerPicker(view, data, graph, picking, kCornerToolLimits.minAngleDeg, kCornerToolLimits.maxConstraints),
      m_offsetInput(3), mp_cloud(data), mp_hud(panel)
{
    if (mp_cloud && !mp_cloud->status_bits()) mp_cloud->request_status_bits();
    if (mp_hud) {
        mp_hud->resetHud();
        mp_hud->addButton("button_reset", this, [this] { slotReset(); });
        mp_hud->addButton("button_accept", this, [this] { slotAcceptPlane(); });
        mp_hud->addButton("button_construction_by_points", this, [this] { slotSetMode(N_POINTS); });
        mp_hud->addButton("button_construction_by_region_and_base", this, [this] { slotSetMode(REGIONS_AND_BASE); });
        mp_hud->addButton("button_remove_plane_constraint", this, [this] { slotRemoveLastConstraint(); });
        mp_hud->addButton("button_remove_line_constraint", this, [this] { slotRemoveLastConstraint(); });
        mp_hud->addButton("button_negate_axis", this, [this] { slotNegateAxis(); });
    }
    reset();
    if (mp_hud) mp_hud->showHud();
    connect(&m_offsetInput, &LengthInput::signalValueChanged, this, &ConstructionPlanePicker::slotOffsetValueChanged);
    connect(&m_offsetInput, &LengthInput::signalValueAccepted, this,
            &ConstructionPlanePicker::slotOffsetValueAccepted);
    // The base point: slotOriginDefined acts only while REGIONS_AND_BASE waits for it.
    connect(this, &CornerPicker::signalCornerSet, this, &ConstructionPlanePicker::slotOriginDefined);
    if (mp_hud) mp_hud->removeHints();
    slotSetMode(NONE);
}

ConstructionPlanePicker::~ConstructionPlanePicker()
{
    reset();
}

void ConstructionPlanePicker::reset()
{
    if (mp_cloud) mp_cloud->set_status_all(kSelectedBit, false);
    m_basePoint = Vec3d(0.0, 0.0, 0.0);
    m_basePointSet = false;
    m_normal = Vec3d(1.0, 0.0, 0.0);
    m_planeValid = false;
    m_offset = 0.0;
    m_offsetInput.clear();
    m_minAngle = 0.0;
    setSnappingEnabled(false);
    setFreeMode(false);
    RegionPicker::reset();
    m_axisSign = 1.0;
    slotSetMode(NONE);
    emit signalSplatSelectionChanged();
}

void ConstructionPlanePicker::slotReset()
{
    reset();
}

void ConstructionPlanePicker::slotSetMode(Xol::ConstructionPlanePicker::Mode _mode)
{
    m_mode = _mode;
    RegionPicker::reset();
    setSnappingEnabled(false);
    if (m_mode == N_POINTS) {
        m_maxConstraints = RegionPicker::kUnbounded;
        m_minAngle = 0.0;
    } else if (m_mode == REGIONS_AND_BASE) {
        m_minAngle = kCornerToolLimits.minAngleDeg;
        m_maxConstraints = kCornerToolLimits.maxConstraints;
        setSnappingEnabled(true);
    }
    updateHelpText();
    emit signalChanged();
}

void ConstructionPlanePicker::mouseMove(float x, float y)
{
    CornerPicker::mouseMove(x, y);
    updateHelpText();
}

bool ConstructionPlanePicker::selectRegionPoints()
{
    bool changed = false;
    if (!mp_cloud || !mp_regionGraph) return false;
    for (const ConstraintPtr& c : m_constraints) {
        const auto* region = dynamic_cast<const RegionConstraint*>(c.get());
        if (!region || region->label < 0 || std::uint64_t(region->label) >= mp_regionGraph->node_count()) continue;
        const std::vector<std::uint64_t>& members = mp_regionGraph->points(std::uint64_t(region->label));
        for (std::uint64_t i : members) mp_cloud->set_status(std::size_t(i), kSelectedBit, true);
        changed = changed || !members.empty();
    }
    return changed;
}

bool ConstructionPlanePicker::selectRadiusPoints()
{
    if (!mp_cloud || !mp_cloud->kdtree()) return false;
    const float r = float(m_radius);
    std::vector<SplatDataKDTree::Match> found;
    mp_cloud->kdtree()->radius_search(m_pickedPoint, r * r, found);
    for (const SplatDataKDTree::Match& m : found) mp_cloud->set_status(m.first, kSelectedBit, true);
    return !found.empty();
}

void ConstructionPlanePicker::mousePress()
{
    bool changed = false;
    if (m_mode == N_POINTS) {
        CornerPicker::mousePress();
        Vec3f pickedNormal;
        if (m_freeMode) {
            if (m_picked && mp_colorPicking && mp_colorPicking->get_picked_normal(pickedNormal))
                changed = selectRadiusPoints();
        } else {
            changed = selectRegionPoints();
        }
    } else if (m_mode == REGIONS_AND_BASE) {
        CornerPicker::mousePress();
        if (m_basePointSet) changed = selectRegionPoints();
    }
    if (changed) {
        update_plane();
        emit signalSplatSelectionChanged();
    }
    updateHelpText();
    emit signalChanged();
}

void ConstructionPlanePicker::modifiersChanged()
{
    if (m_mode == N_POINTS) {
        CornerPicker::modifiersChanged();
    } else if (m_mode == REGIONS_AND_BASE) {
        if (!m_planeValid) CornerPicker::modifiersChanged();
        if (m_basePointSet) m_snapping.set_enabled(false);
    }
}

bool ConstructionPlanePicker::keyPress(int key)
{
    if (!m_basePointSet || !m_planeValid) return false;
    if (!m_offsetInput.inputKey(key)) return false;
    updateHelpText();
    return true;
}

void ConstructionPlanePicker::slotSetConstructionConstraintCandidate(Xol::Vec3d position, Xol::Vec3d normal)
{
    if (m_mode == REGIONS_AND_BASE) CornerPicker::slotSetConstructionConstraintCandidate(position, normal);
}

void ConstructionPlanePicker::slotAddConstructionConstraint(Xol::Vec3d position, Xol::Vec3d normal)
{
    if (m_mode != REGIONS_AND_BASE) return;
    CornerPicker::slotAddConstructionConstraint(position, normal);
    update_plane();
    emit signalSplatSelectionChanged();
    // The Accept button and the offset hint follow the new plane at once.
    updateHelpText();
    emit signalChanged();
}

void ConstructionPlanePicker::slotOriginDefined(Xol::ConstraintVertex v)
{
    if (m_mode != REGIONS_AND_BASE || m_basePointSet) return;
    m_basePoint = v.position;
    m_basePointSet = true;
    m_maxConstraints = RegionPicker::kUnbounded;
    m_minAngle = 0.0;
    RegionPicker::reset();
    setSnappingEnabled(false);
}

void ConstructionPlanePicker::slotAcceptPlane()
{
    if (!m_basePointSet || !m_planeValid) return;
    const Vec3d n = m_axisSign * m_normal;
    // The receiver may reset or replace the tool: nothing follows the emission.
    emit signalPlaneDefined(m_basePoint + m_offset * n, n);
}

void ConstructionPlanePicker::slotNegateAxis()
{
    m_axisSign = -m_axisSign;
    emit signalChanged();
}

void ConstructionPlanePicker::slotOffsetValueChanged(double _value)
{
    if (!m_basePointSet || !m_planeValid) return;
    m_offset = _value;
    updateHelpText();
    emit signalChanged();
}

void ConstructionPlanePicker::slotOffsetValueAccepted(double _value)
{
    slotOffsetValueChanged(_value);
    slotAcceptPlane();
}

void ConstructionPlanePicker::update_plane()
{
    diag().out("update_plane");
    if (m_mode == N_POINTS)
        updatePointsPlane();
    else if (m_mode == REGIONS_AND_BASE && m_basePointSet)
        updateRegionsPlane();
}

void ConstructionPlanePicker::updatePointsPlane()
{
    m_basePoint = Vec3d(0.0, 0.0, 0.0);
    m_basePointSet = false;
    m_normal = Vec3d(1.0, 0.0, 0.0);
    m_planeValid = false;
    m_offset = 0.0;
    if (!mp_cloud || !mp_cloud->points() || !mp_cloud->status_bits()) return;
    const auto& positions = *mp_cloud->points();
    const auto& status = *mp_cloud->status_bits();
    const auto* normals = mp_cloud->normals();
    const bool withNormals = normals && normals->size() >= positions.size();
    // One pass: running mean and scatter of the selected points (no copy of the points).
    PlanePickerSums fit;
    Vec3d acc(0.0, 0.0, 0.0);
    const std::size_t count = std::min(positions.size(), status.size());
    for (std::size_t i = 0; i < count; ++i) {
        if ((status[i] & kSelectedBit) == 0) continue;
        fit.add(positions[i]);
        if (withNormals) {
            const Vec3f& nf = (*normals)[i];
            const Vec3d nd(nf[0], nf[1], nf[2]);
            if (fit.count == 1)
                acc = nd;
            else
                plane_picker_add_oriented(acc, nd);
        }
    }
    if (fit.count == 0) return;
    m_basePoint = fit.mean();
    if (fit.count < 3) return;
    const Eigen::Matrix3d cov = fit.covariance();
    Vec3d n;
    if (!plane_from_point_covariance_matrix(cov, n, 1.0, 0.0)) return;
    if (!std::isfinite(n.norm()) || std::abs(n.norm() - 1.0) > 1e-6) return;
    // A cloud without normals keeps the fitted orientation.
    acc /= double(fit.count);
    if (OpenMesh::dot(acc, n) < 0.0) n = -n;
    m_normal = n;
    m_basePointSet = true;
    m_planeValid = true;
    diag().out("N_POINTS update plane");
}

void ConstructionPlanePicker::updateRegionsPlane()
{
    m_planeValid = false;
    std::vector<Vec3d> positions, normals;
    getConstraintPlanes(positions, normals);
    const PlaneAxisRule rule = axis_from_plane_normals(normals, m_normal);
    m_planeValid = rule != PlaneAxisRule::None;
    if (rule == PlaneAxisRule::CommonLine)
        diag().out("REGIONS_AND_BASE update plane perpendicular");
    else if (rule == PlaneAxisRule::OrientedSum)
        diag().out("REGIONS_AND_BASE update plane parallel");
}

void ConstructionPlanePicker::updateHelpText()
{
    if (!mp_hud) return;
    mp_hud->removeHints();
    mp_hud->setButtonVisible("button_construction_by_points", m_mode == NONE);
    mp_hud->setButtonVisible("button_construction_by_region_and_base", m_mode == NONE);
    mp_hud->setButtonVisible("button_reset", m_mode != NONE);
    mp_hud->setButtonVisible("button_negate_axis", m_planeValid);
    mp_hud->setButtonVisible("button_accept", m_basePointSet && m_planeValid);
    mp_hud->setButtonVisible("button_remove_plane_constraint", false);
    mp_hud->setButtonVisible("button_remove_line_constraint", false);
    if (m_mode == NONE) {
        mp_hud->addHint({tr("Select a method to define a plane")});
    } else if (m_mode == N_POINTS) {
        mp_hud->addHint({tr("Select n points to define a plane")});
        mp_hud->addHint({tr("Restrict radius of point-selection"), 2});
        mp_hud->addHint({tr("Use mousewheel to change selection radius"), 4});
    } else if (!m_basePointSet) {
        mp_hud->addHint({tr("Pick a point to define a base point")});
        mp_hud->addHint({tr("Enable direct point picking"), 2});
        mp_hud->addHint({tr("Disable vertex snapping"), 1});
        mp_hud->setButtonVisible("button_remove_plane_constraint", m_constraints.size() == 1);
        mp_hud->setButtonVisible("button_remove_line_constraint", m_constraints.size() == 2);
    } else {
        mp_hud->addHint({tr("Pick regions to define the plane normal")});
    }
    if (m_basePointSet && m_planeValid)
        mp_hud->addHint({m_offsetInput.displayText(), 0, tr("Type plane offset"), 1, 36});
}

}  // namespace Xol
