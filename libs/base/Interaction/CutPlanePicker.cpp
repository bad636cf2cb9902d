#include "Interaction/CutPlanePicker.h"

#include "Geometry/VectorGeometry.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/ToolServices.h"
#include "Interaction/ViewStateProjection.h"

#include <Qt>

#include <string>

namespace Xol {

namespace {

Vec3d cut_plane_d(const Vec3f& v)
{
    return Vec3d(v[0], v[1], v[2]);
}

Vec3f cut_plane_f(const Vec3d& v)
{
    return Vec3f(float(v[0]), float(v[1]), float(v[2]));
}

}  // namespace

CutPlanePickerBase::CutPlanePickerBase(const ReferenceFrame* frame, unsigned long long maxPlanes)
    : m_maxPlanes(maxPlanes)
{
    if (frame) m_referenceFrame = *frame;
    reset();
}

void CutPlanePickerBase::reset()
{
    m_state = 0;
    m_normal = Vec3d(0.0, 0.0, 0.0);
    m_origin = m_referenceFrame.origin();
    m_offsets.clear();
    m_currentOffset = 0.0;
    m_orientation = 1.0;
    m_cursorOnPlane = false;
    m_dragArmed = false;
    m_controlMode = false;
    m_buttonDown = false;
}

bool CutPlanePickerBase::getPlane(std::size_t i, Plane& out) const
{
    if (i >= m_offsets.size()) return false;
    out.set(m_origin + m_offsets[i] * m_normal, m_normal);
    return true;
}

void CutPlanePickerBase::getFrame(Vec3d& u, Vec3d& v) const
{
    Vec3d oriented;
    orient_plane_normal(m_referenceFrame.transform(), m_normal, m_orientation, u, v, oriented);
}

bool CutPlanePickerBase::fixPlane(const Vec3d& n, const Vec3d& p)
{
    Vec3d u, v, oriented;
    if (!orient_plane_normal(m_referenceFrame.transform(), n, 1.0, u, v, oriented)) return false;
    m_normal = oriented;
    const Vec3d o = m_referenceFrame.origin();
    m_origin = o - OpenMesh::dot(o - p, m_normal) * m_normal;
    m_state = 2;
    return true;
}

CutPlaneRegionPicker::CutPlaneRegionPicker(const ViewState* view, const PointData* data, const RegionGraphView* graph,
                                           ObjectPrimitiveColorPicking* picking, const ReferenceFrame* frame,
                                           unsigned long long maxPlanes)
    : RegionPicker(view, data, graph, picking, kCutPlaneToolLimits.minAngleDeg, kCutPlaneToolLimits.maxConstraints,
                   kCutPlaneToolLimits.maxSnapCandidates),
      CutPlanePickerBase(frame, maxPlanes), m_lengthInput(3)
{
    RegionPicker::reset();
    CutPlanePickerBase::reset();
    // Return reaches keyPress; the accepted value of the length input stays unconnected.
    connect(&m_lengthInput, &LengthInput::signalValueChanged, this, &CutPlaneRegionPicker::slotOffsetValueEntered);
}

void CutPlaneRegionPicker::reset()
{
    RegionPicker::reset();
    CutPlanePickerBase::reset();
    updateHelpText();
}

void CutPlaneRegionPicker::mouseMove(float x, float y)
{
    if (mp_colorPicking) mp_colorPicking->pick(x, y);
    if (planeCount() >= m_maxPlanes) return;
    m_picked = false;
    m_rayValid = false;
    Vec3f p;
    if (m_state == 0) {
        m_candidates.clear();
        if (mp_colorPicking && mp_colorPicking->get_picked_point(x, y, mp_viewState, p)) setPickedPoint(x, y, p);
    } else if (m_state == 2) {
        if (m_controlMode) {
            if (mp_colorPicking && mp_colorPicking->get_picked_point(x, y, mp_viewState, p)) {
                m_pickedPoint = p;
                m_picked = true;
                m_currentOffset = OpenMesh::dot(cut_plane_d(p - cut_plane_f(m_origin)), m_normal);
                m_dragArmed = true;
                m_dragAnchor = cut_plane_d(p);
                emit signalCandidateValueChanged();
            }
        } else {
            updateViewRay(x, y);
            if (!m_buttonDown) {
                m_cursorOnPlane = false;
                Vec3d hit;
                if (m_rayValid && intersect_line_plane(cut_plane_d(m_rayOrigin), cut_plane_d(m_rayDirection),
                                                       m_origin + m_currentOffset * m_normal, m_normal, hit)) {
                    m_cursorPoint = hit;
                    m_cursorOnPlane = mp_viewState && is_in_view(*mp_viewState, cut_plane_f(hit));
                }
                emit signalChanged();
            } else if (m_dragArmed && m_rayValid) {
                Vec3d onRay, onNormal;
                closest_points_between_lines(cut_plane_d(m_rayOrigin), cut_plane_d(m_rayDirection), m_dragAnchor,
                                             m_normal, &onRay, &onNormal);
                m_currentOffset = OpenMesh::dot(onNormal - m_origin, m_normal);
                emit signalCandidateValueChanged();
            }
        }
    } else {
        diag().out("Undefined state: " + std::to_string(m_state));
    }
    updateHelpText();
}

void CutPlaneRegionPicker::mousePress()
{
    m_buttonDown = true;
    if (m_state == 0) {
        if (!m_candidates.empty() && m_picked &&
            fixPlane(m_candidates[0]->normal(), m_candidates[0]->position())) {
            m_currentOffset = 0.0;
            m_dragAnchor = m_origin;
            m_dragArmed = true;
            updateHelpText();
            emit signalCandidateValueChanged();
        }
    } else if (m_state == 2) {
        if (m_cursorOnPlane) {
            m_dragAnchor = m_cursorPoint;
            m_dragArmed = true;
        }
    } else {
        diag().out("Unknown state");
    }
}

void CutPlaneRegionPicker::mouseRelease()
{
    m_buttonDown = false;
    if (m_state != 0 && m_state != 2) diag().out("Unknown state");
}

void CutPlaneRegionPicker::modifiersChanged()
{
    m_controlMode = (m_modifiers & ModControl) != 0;
    emit signalChanged();
}

bool CutPlaneRegionPicker::keyPress(int key)
{
    if (m_state != 2) return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (planeCount() < m_maxPlanes) {
            m_offsets.push_back(m_currentOffset);
            m_lengthInput.clear();
            updateHelpText();
            emit signalNewPlaneAdded();
        }
        return true;
    }
    if (!m_lengthInput.inputKey(key)) return false;
    updateHelpText();
    return true;
}

void CutPlaneRegionPicker::updateHelpText() {}

void CutPlaneRegionPicker::slotSetConstructionConstraintCandidate(Xol::Vec3d position, Xol::Vec3d normal)
{
    slotInvalidateMousePosition();
    setCandidateConstraint(std::make_shared<ConstructionConstraint>(position, normal));
    emit signalChanged();
}

void CutPlaneRegionPicker::slotAddConstructionConstraint(Xol::Vec3d position, Xol::Vec3d normal)
{
    fixPlane(normal, position);
    updateHelpText();
    emit signalChanged();
}

void CutPlaneRegionPicker::slotOffsetValueEntered(double value)
{
    if (m_state == 2) {
        m_currentOffset = value;
        if (m_offsets.empty()) emit signalCandidateValueChanged();
    }
    updateHelpText();
    emit signalChanged();
}

void CutPlaneRegionPicker::slotOffsetValueAccepted(double value)
{
    if (planeCount() >= m_maxPlanes) return;
    m_offsets.push_back(value);
    m_currentOffset = value;
    m_lengthInput.clear();
    updateHelpText();
    emit signalNewPlaneAdded();
}

void CutPlaneRegionPicker::slotInvalidateMousePosition()
{
    if (mp_colorPicking) mp_colorPicking->pick(-1.0f, -1.0f);
    m_picked = false;
    m_rayValid = false;
    m_candidates.clear();
    m_cursorOnPlane = false;
    emit signalChanged();
}

}  // namespace Xol
