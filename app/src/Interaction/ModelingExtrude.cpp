/*
 * Drives the extrusion of one picked boundary of a surface element. Input moves through three
 * states: hovering a boundary, selecting it, then collecting planes, where a candidate follows the
 * cursor, the drag or the typed height until a click or an accepted value adds it to the
 * constraints. No handler builds the solid directly: preview and getExtrusionResult ask
 * cachedSolid for it, which builds only when the planes, the two switches or the polygon differ
 * from what it holds. A selection disables all surface elements, so reset or the destructor has to
 * run to enable them again.
 */
#include "Interaction/ModelingExtrude.h"

#include "Data/SurfaceElementMap.h"
#include "Geometry/Plane.h"
#include "Geometry/Polygon3D.h"
#include "Geometry/VectorGeometry.h"
#include "Interaction/BoundaryKey.h"
#include "Interaction/SurfaceElementPicking.h"
#include "Interaction/ToolPanel.h"
#include "Interaction/ToolServices.h"
#include "Interaction/ViewStateProjection.h"
#include "Utils/Logger.h"

#include <QPointer>

#include <algorithm>
#include <sstream>

namespace Xol {

namespace {

Vec3d extrude_d(const Vec3f& v)
{
    return Vec3d(double(v[0]), double(v[1]), double(v[2]));
}

}  // namespace

ModelingExtrude::ModelingExtrude(const ViewState* view, SurfaceElementPicking* surfacePicking,
                                 SurfaceElementMap* elements, const PointData* data, const RegionGraphView* graph,
                                 ObjectPrimitiveColorPicking* cloudPicking, ToolPanel* panel)
    : RegionPicker(view, data, graph, cloudPicking, kElementPlacementLimits.minAngleDeg,
                   kElementPlacementLimits.maxConstraints, kElementPlacementLimits.maxSnapCandidates),
      mp_surfacePicking(surfacePicking),
      mp_surfaceElements(elements),
      mp_hud(panel)
{
    if (mp_hud) {
        mp_hud->resetHud();
        mp_hud->addButton("button_reset", this, [this] { reset(); });
        mp_hud->addButton("button_accept", this, [this] { slotAccept(); });
        // The button only reports clicks, so each click inverts the stored state and the setter
        // writes the new state back to the button.
        mp_hud->addButton("button_extrude_perpendicular", this,
                          [this] { setPerpendicularChecked(!m_extrusion.m_perpendicular); });
        mp_hud->addButton("button_flip_orientation", this, [this] { setFlipChecked(!m_flipChecked); });
        mp_hud->showHud();
    }
    // Typed digits come back through these two signals: a changed value moves the candidate plane,
    // an accepted one adds the plane to the constraints.
    connect(&m_lengthInput, &LengthInput::signalValueChanged, this, &ModelingExtrude::slotOffsetValueChanged);
    connect(&m_lengthInput, &LengthInput::signalValueAccepted, this, &ModelingExtrude::slotOffsetValueAccepted);
    if (mp_hud) mp_hud->removeHints();
    updateHelpText();
}

ModelingExtrude::~ModelingExtrude()
{
    // The selection disabled every element; a tool switch must not leave them so.
    if (m_selectedBoundary != kNoBoundaryKey && mp_surfaceElements) mp_surfaceElements->set_all_enabled(true);
}

// --- the solid -------------------------------------------------------------------------------

std::shared_ptr<ExtrusionSolid> ModelingExtrude::cachedSolid(bool withCandidates) const
{
    // Null is returned only here. A failed build gives a solid with built false, so callers test
    // both.
    if (m_selectedBoundary == kNoBoundaryKey) return nullptr;
    SolidKey key;
    key.perpendicular = m_extrusion.m_perpendicular;
    key.flip = m_extrusion.m_flipOrientation;
    // The generation stands in for comparing the vertices. Code that changes the polygon or its
    // plane must raise it, or an outdated solid is returned.
    key.polygonGeneration = m_polygonGeneration;
    std::vector<Plane> planes;
    const auto add = [&](const ConstraintList& list) {
        for (const ConstraintPtr& c : list) {
            const Vec3d p = c->position(), n = c->normal();
            key.planes.insert(key.planes.end(), {p[0], p[1], p[2], n[0], n[1], n[2]});
            planes.emplace_back(p, n);
        }
    };
    // Accepted planes come first because the key compares planes in order. With A accepted and B
    // as the single candidate, the key holds 12 numbers, A then B; once a click accepts B, the
    // accepted list gives the same key and the preview's solid is reused.
    add(m_constraints);
    if (withCandidates) add(m_candidates);

    // Both slots are searched whichever reader asks, so without candidates the status display and
    // the overlay share one solid. The comparison is exact: the smallest change in a coordinate is
    // a miss.
    for (const SolidSlot& slot : m_solids)
        if (slot.key && *slot.key == key) return slot.solid;

    auto solid = std::make_shared<ExtrusionSolid>();
    ++m_solidBuilds;
    // A failed build is stored as well, so the same impossible set of planes is not tried again on
    // the next call.
    solid->built = m_extrusion.build_extrusion_mesh(planes, solid->mesh, solid->polygonCount, solid->basePolygon);
    // One slot per reader: a moving candidate never pushes out the accepted planes' solid.
    SolidSlot& slot = m_solids[withCandidates ? 1 : 0];
    slot.key = std::move(key);
    slot.solid = solid;
    return solid;
}

// Extracts the corner lists on first use only, since the status display and the accept do not need
// them. The solid is shared with its cache slot, so later readers of that slot find them filled.
void ModelingExtrude::fillCorners(ExtrusionSolid& s) const
{
    if (s.cornersDone) return;
    s.cornersDone = true;
    s.corners.assign(std::size_t(s.polygonCount), {});
    // Success is kept per polygon, so one that cannot be extracted keeps its index and does not
    // shift those after it.
    s.cornersFound.assign(std::size_t(s.polygonCount), 0);
    for (int p = 0; p < s.polygonCount; ++p)
        s.cornersFound[std::size_t(p)] = m_extrusion.get_extruded_polygons(s.mesh, s.corners[std::size_t(p)], p);
}

// The returned pointer is owned by m_lastPreview, which keeps the solid alive after its cache slot
// is overwritten. It must not be held across a later preview, selectBoundary or reset, which can
// release it.
const ExtrusionSolid* ModelingExtrude::preview() const
{
    if (m_constraints.empty() && m_candidates.empty()) return nullptr;
    const std::shared_ptr<ExtrusionSolid> s = cachedSolid(true);
    if (s && s->built) {
        // The corners are filled before the solid becomes the last preview, so a solid handed out
        // has its lists ready.
        fillCorners(*s);
        m_lastPreview = s;
    }
    return m_lastPreview.get();
}

bool ModelingExtrude::getExtrusionResult(std::vector<Polygon>& polygons, std::int64_t& key) const
{
    // A result handed in is passed on unchanged: its polygons are not reordered, and the key is
    // set even when success is false.
    if (m_result) {
        polygons = m_result->polygons;
        key = boundary_key(m_result->element_id, m_result->boundary_index);
        return m_result->success;
    }
    polygons.clear();
    const std::shared_ptr<ExtrusionSolid> s = cachedSolid(false);
    // This exit leaves polygons empty and key as the caller set it. The later failure exit also
    // leaves key alone but has already filled polygons, so the return value must be checked first.
    if (!s || !s->built) return false;
    if (!s->collectDone) {
        s->collectDone = true;
        s->collected = m_extrusion.collect_extruded_polygons(s->mesh, s->polygonCount, s->polygons);
    }
    // Work continues on the caller's copy. basePolygon is an index into the stored order, so
    // reordering the cached list itself would make the index wrong on the next call.
    polygons = s->polygons;
    if (!s->collected) return false;
    // The receiver replaces the selected boundary by polygon 0.
    key = ExtrusionMesh::put_base_first(polygons, s->basePolygon) == 0 ? m_selectedBoundary : kNoBoundaryKey;
    return true;
}

bool ModelingExtrude::getExtrusionResult(std::vector<Polygon>& polygons, int& elementId, int& boundaryIndex) const
{
    // Starts as "no boundary" because a failed call may not write the key; the split then still
    // has a defined input.
    std::int64_t key = kNoBoundaryKey;
    const bool ok = getExtrusionResult(polygons, key);
    const ToolRecords::SurfaceBoundary b = boundary_from_key(key);
    elementId = b.surfaceId;
    boundaryIndex = b.boundaryIndex;
    return ok;
}

// --- state -----------------------------------------------------------------------------------

void ModelingExtrude::reset()
{
    RegionPicker::reset();
    m_offsetTyped = false;
    setPerpendicularChecked(false);
    m_selectedBoundary = kNoBoundaryKey;
    m_hoveredBoundary = kNoBoundaryKey;
    m_extrusion.m_polygon.clear();
    ++m_polygonGeneration;
    m_lastPreview.reset();
    m_result.reset();
    if (mp_surfaceElements) mp_surfaceElements->set_all_enabled(true);
    // Unchecking the flip button while the flip is still allowed clears the flip.
    setFlipChecked(false);
    m_lengthInput.clear();
    m_flipAllowed = false;
    updateHelpText();
}

void ModelingExtrude::slotReset() { reset(); }

// Only announces the accept. Selection and planes stay in place, so the receiver can still fetch
// the polygons with getExtrusionResult.
void ModelingExtrude::slotAccept() { emit signalExtrusionAccept(); }

// The early return stops an unchanged state from touching the panel. The flag is part of the
// solid's key, so the next reader gets a solid built for the new setting.
void ModelingExtrude::setPerpendicularChecked(bool checked)
{
    if (m_extrusion.m_perpendicular == checked) return;
    m_extrusion.m_perpendicular = checked;
    if (mp_hud) mp_hud->setButtonChecked("button_extrude_perpendicular", checked);
    slotEnableExtrudePerpendicular(checked);
}

void ModelingExtrude::setFlipChecked(bool checked)
{
    if (m_flipChecked == checked) return;
    m_flipChecked = checked;
    if (mp_hud) mp_hud->setButtonChecked("button_flip_orientation", checked);
    slotFlip(checked);
}

// m_flipChecked is the button's state and m_flipOrientation the input of the build. While flipping
// is not allowed only the first one changes.
void ModelingExtrude::slotFlip(bool value)
{
    if (!m_flipAllowed) return;
    m_extrusion.m_flipOrientation = value;
    emit signalChanged();
}

void ModelingExtrude::slotEnableExtrudePerpendicular(bool) { updateHelpText(); }

// Drops what belongs to the last cursor position or typed height. Accepted constraints, the
// selection and the hovered boundary are left alone; callers clear the hover themselves.
void ModelingExtrude::clearPicks()
{
    m_offsetTyped = false;
    m_picked = false;
    m_rayValid = false;
    m_candidates.clear();
}

RegionPicker::ConstraintPtr ModelingExtrude::offsetPlane(double offset) const
{
    return std::make_shared<ConstructionConstraint>(m_extrusion.m_planePoint + offset * m_extrusion.m_planeNormal,
                                                    m_extrusion.m_planeNormal);
}

void ModelingExtrude::mouseMove(float x, float y)
{
    if (mp_surfacePicking) mp_surfacePicking->pick(x, y);
    if (mp_colorPicking) mp_colorPicking->pick(x, y);
    // Every move starts from nothing, so a typed height that was not accepted is lost as soon as
    // the mouse moves.
    clearPicks();
    m_hoveredBoundary = kNoBoundaryKey;
    m_lengthInput.clear();

    if (m_selectedBoundary == kNoBoundaryKey) {
        if (mp_surfacePicking && mp_surfaceElements) {
            // For an element with boundaries 0, 1 and 2 only 1 and 2 can become hovered; boundary
            // 0 qualifies when it is the only one. The id is looked up again because the pick may
            // name an element the map does not return.
            const PickedBoundary picked = mp_surfacePicking->get_picked_boundary(x, y, mp_viewState, false);
            const std::shared_ptr<SurfaceElement> element =
                picked.found() ? mp_surfaceElements->get_element(picked.element_id) : nullptr;
            // The outer boundary of an element with holes is never offered.
            if (element && picked.boundary_index >= 0 &&
                std::size_t(picked.boundary_index) < element->boundaries.size() &&
                (picked.boundary_index != 0 || element->boundaries.size() == 1))
                m_hoveredBoundary = boundary_key(picked.element_id, picked.boundary_index);
        }
    } else {
        // Must precede the drag test: clearPicks has just marked the view ray invalid, and
        // offsetFromViewRay fails until a pick makes it valid again.
        pickPointWithFirstCandidate(x, y);
        double h = 0.0;
        if (m_offsetDrag && offsetFromViewRay(h)) {
            setCandidateConstraint(offsetPlane(h));
            emit signalChanged();
        }
    }
    updateHelpText();
}

bool ModelingExtrude::selectBoundary(std::int64_t key)
{
    if (!mp_surfaceElements || m_selectedBoundary != kNoBoundaryKey) return false;
    const ToolRecords::SurfaceBoundary chosen = boundary_from_key(key);
    const std::shared_ptr<SurfaceElement> element = mp_surfaceElements->get_element(chosen.surfaceId);
    // The cast turns a negative index into a huge number, so this one comparison rejects -1 as
    // well as indices past the end.
    if (!element || std::size_t(chosen.boundaryIndex) >= element->boundaries.size()) return false;
    const std::vector<ConstraintVertex>& vertices = element->boundaries[std::size_t(chosen.boundaryIndex)].vertices;
    Polygon3D outline;
    for (const ConstraintVertex& v : vertices)
        outline.add_point(Vec3f(float(v.position[0]), float(v.position[1]), float(v.position[2])));
    Vec3d point, normal;
    // The last check that can fail. No member is written before it, so a refused key leaves the
    // tool as it was.
    if (!outline.get_plane(point, normal)) return false;

    m_flipAllowed = element->boundaries.size() == 1 && chosen.boundaryIndex == 0;
    m_selectedBoundary = key;
    m_extrusion.m_polygon = vertices;
    m_extrusion.m_planePoint = point;
    m_extrusion.m_planeNormal = normal;
    // The new generation keeps solids of an earlier polygon from matching, and dropping the last
    // preview keeps one from being shown while the new planes give no solid.
    ++m_polygonGeneration;
    m_lastPreview.reset();
    mp_surfaceElements->set_all_enabled(false);
    // Reads the plane point and normal set above, so it has to follow them.
    setCandidateConstraint(offsetPlane(0.2));
    return true;
}

// The first click selects the hovered boundary, later ones accept planes. Selecting already sets a
// candidate at 0.2, so a second click without a move in between accepts that plane. A click with
// nothing to select or accept emits no signal.
void ModelingExtrude::mousePress()
{
    if (m_selectedBoundary == kNoBoundaryKey) {
        if (m_hoveredBoundary == kNoBoundaryKey || !selectBoundary(m_hoveredBoundary)) return;
    } else if (!m_candidates.empty()) {
        diag().out("Accept constraint");
        // Only the first candidate is accepted; the others are discarded with the list.
        m_constraints.push_back(m_candidates.front());
        m_candidates.clear();
    } else {
        return;
    }
    updateHelpText();
    emit signalChanged();
}

void ModelingExtrude::modifiersChanged()
{
    if (m_selectedBoundary != kNoBoundaryKey) setOffsetDrag((m_modifiers & ModControl) != 0);
}

bool ModelingExtrude::keyPress(int key)
{
    if (m_selectedBoundary == kNoBoundaryKey) return false;
    // A key can accept a value and so emit signalChanged, whose receivers may destroy this tool.
    // The guarded pointer prevents touching members afterwards.
    const QPointer<ModelingExtrude> alive(this);
    if (m_lengthInput.inputKey(key)) {
        if (alive) updateHelpText();
        return true;
    }
    if (key == Qt::Key_F && m_flipAllowed) {
        setFlipChecked(!m_flipChecked);
        return true;
    }
    return false;
}

// Answers without changing anything. F is claimed under the same condition as in keyPress, so it
// stays free for others while flipping is not allowed.
bool ModelingExtrude::consumesKey(int key) const
{
    if (m_selectedBoundary == kNoBoundaryKey) return false;
    const bool lengthKey = (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Comma || key == Qt::Key_Period ||
                           key == Qt::Key_Minus || key == Qt::Key_Backspace || key == Qt::Key_Return ||
                           key == Qt::Key_Enter;
    return lengthKey || (key == Qt::Key_F && m_flipAllowed);
}

// --- offset drag -----------------------------------------------------------------------------

void ModelingExtrude::setOffsetDrag(bool on)
{
    // The handle is chosen only when the drag goes from off to on. Choosing it again during a drag
    // would make the offset jump.
    if (m_offsetDrag || !on) {
        m_offsetDrag = on;
        return;
    }
    m_offsetDrag = true;
    // The fallback when there is no view state or no edge qualifies.
    m_handle = m_extrusion.m_planePoint;
    double best = 0.0;
    const std::vector<ConstraintVertex>& polygon = m_extrusion.m_polygon;
    const std::size_t n = polygon.size();
    const Vec3d origin = extrude_d(m_rayOrigin), direction = extrude_d(m_rayDirection);
    // The modulo closes the polygon: with four vertices, edge 3 runs from vertex 3 back to vertex
    // 0.
    for (std::size_t i = 0; i < n && mp_viewState; ++i) {
        const Vec3d& p = polygon[i].position;
        const Vec3d& q = polygon[(i + 1) % n].position;
        const double length = (q - p).norm();
        // Skips repeated or nearly equal vertices, which would otherwise lead to a division by
        // almost zero.
        if (length < 1e-5) continue;
        const Vec3d d = (q - p) / length;
        Vec3d x, onEdge;
        closest_points_between_lines(origin, direction, p, d, &x, &onEdge);
        const double along = (x - p).norm() / length;
        const double distance = (x - origin).norm();
        if (along > 0.0 && along < 1.0 && is_in_view(*mp_viewState, Vec3f(float(x[0]), float(x[1]), float(x[2]))) &&
            distance > best) {
            std::ostringstream line;
            line << "Found better handle: " << x[0] << " " << x[1] << " " << x[2];
            diag().out(line.str());
            m_handle = x;
            best = distance;
        }
    }
}

bool ModelingExtrude::offsetFromViewRay(double& h) const
{
    if (!m_rayValid) return false;
    Vec3d onNormal, onRay;
    // Finds the point nearest the view ray on the line through the handle along the plane normal,
    // which turns cursor movement into movement along the normal.
    closest_points_between_lines(m_handle, m_extrusion.m_planeNormal, extrude_d(m_rayOrigin),
                                 extrude_d(m_rayDirection), &onNormal, &onRay);
    // Measured from the plane point, not the handle; the sideways part drops out. With plane point
    // (0, 0, 1), normal (0, 0, 1) and a nearest point (3, 2, 3.5), h is 2.5. It is negative on the
    // other side of the plane.
    h = OpenMesh::dot(onNormal - m_extrusion.m_planePoint, m_extrusion.m_planeNormal);
    return true;
}

// --- slots -----------------------------------------------------------------------------------

void ModelingExtrude::slotSetConstructionConstraintCandidate(const Vec3d& position, const Vec3d& normal)
{
    if (mp_surfacePicking) mp_surfacePicking->pick(-1.0f, -1.0f);
    if (mp_colorPicking) mp_colorPicking->pick(-1.0f, -1.0f);
    clearPicks();
    m_hoveredBoundary = kNoBoundaryKey;
    // Emitted before the selection test, since the hover and the old candidates are gone even when
    // no new candidate follows.
    emit signalChanged();
    if (m_selectedBoundary == kNoBoundaryKey) return;
    setCandidateConstraint(std::make_shared<ConstructionConstraint>(position, normal));
    emit signalChanged();
}

void ModelingExtrude::slotAddConstructionConstraint(const Vec3d& position, const Vec3d& normal)
{
    // A plane from outside is ignored while a drag or a cursor pick is in charge of the candidate.
    if (m_selectedBoundary == kNoBoundaryKey || m_offsetDrag || m_picked) return;
    acceptConstraint(std::make_shared<ConstructionConstraint>(position, normal));
    emit signalChanged();
    LOG_INFO("Polygon perpendicular extruded (plane intersection).");
}

void ModelingExtrude::slotOffsetValueChanged(double value)
{
    clearPicks();
    if (m_selectedBoundary == kNoBoundaryKey) return;
    setCandidateConstraint(offsetPlane(value));
    // Set after clearPicks, which resets it; the flag keeps the typed value on display in
    // updateHelpText.
    m_offsetTyped = true;
    updateHelpText();
    emit signalChanged();
}

void ModelingExtrude::slotOffsetValueAccepted(double value)
{
    if (m_selectedBoundary == kNoBoundaryKey) return;
    acceptConstraint(offsetPlane(value));
    m_lengthInput.clear();
    updateHelpText();
    emit signalChanged();
}

// Forgets the cursor only: the selected boundary and the accepted planes survive.
void ModelingExtrude::slotInvalidateMousePosition()
{
    if (mp_surfacePicking) mp_surfacePicking->pick(-1.0f, -1.0f);
    if (mp_colorPicking) mp_colorPicking->pick(-1.0f, -1.0f);
    clearPicks();
    m_hoveredBoundary = kNoBoundaryKey;
    emit signalChanged();
}

// --- status ----------------------------------------------------------------------------------

void ModelingExtrude::updateHelpText()
{
    if (!mp_hud) return;
    const bool selected = m_selectedBoundary != kNoBoundaryKey;
    mp_hud->setButtonVisible("button_reset", selected);
    mp_hud->setButtonVisible("button_extrude_perpendicular", selected);
    mp_hud->setButtonVisible("button_flip_orientation", selected);
    mp_hud->setButtonVisible("button_accept", false);
    mp_hud->removeHints();
    if (!selected) {
        mp_hud->addHint({tr("Select polygon to extrude")});
        return;
    }
    mp_hud->addHint({tr("Select next plane for convex cut")});
    mp_hud->addHint({tr("Cut by offsetting polygon's regression plane"), 2});

    std::vector<Polygon> polygons;
    std::int64_t key = kNoBoundaryKey;
    // Accept is offered only when the accepted planes alone give a valid result, so a candidate
    // does not count. This runs on every mouse move and relies on the cache to avoid a rebuild
    // each time.
    if (!m_result && getExtrusionResult(polygons, key)) mp_hud->setButtonVisible("button_accept", true);

    double h = 0.0;
    if (m_offsetDrag && offsetFromViewRay(h)) {
        // During a drag the input field follows the measured offset, so the hint shows the current
        // height.
        m_lengthInput.setValue(h);
        mp_hud->addHint({m_lengthInput.displayText(), 0, tr("Type extrusion height"), 1, 36});
    } else if (m_offsetTyped) {
        mp_hud->addHint({m_lengthInput.displayText(), 0, tr("Type extrusion height"), 1, 36});
    }
}

}  // namespace Xol
