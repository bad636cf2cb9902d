/*
 * Turns mouse gestures and key presses into point selections on the project's clouds, and finished
 * selections into time-stamped cleanup steps. A mouse move fills m_currentClick with the cursor
 * and whatever was picked; presses and releases read it and advance the gesture of the current
 * mode. A finished gesture adds one operation to the current_ops of each selectable cloud, in that
 * cloud's own coordinates, and applies it to the cloud's points. Deleting moves those operations
 * into the cloud's selection_ops, from which the deleted state can be replayed. Step removal works
 * on copies in m_stepEdit, so they must be accepted before the mode is left; otherwise the stored
 * steps are replayed unchanged.
 */
#include "Interaction/Cleanup.h"

#include "Geometry/ClipPlaneList.h"
#include "Geometry/VectorGeometry.h"
#include "Geometry/ViewState.h"
#include "Interaction/CleanupDataInterface.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/RegionGraphView.h"
#include "Interaction/SplatCloudPickingObject.h"
#include "Interaction/SplatDataSelection.h"
#include "Interaction/ToolServices.h"
#include "Interaction/ViewStateProjection.h"
#include "PointCloud/PointData.h"
#include "PointCloud/SplatDataKDTree.h"
#include "PointCloud/VSARegionGraph.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <string>

namespace Xol {

namespace {

// Both values are bit masks for a point's status byte and may be combined: 1 | 4 = 5 addresses the
// two flags at once.
constexpr unsigned char kCleanupDeleted = 1;
constexpr unsigned char kCleanupSelected = 4;
// Read in the constructor and written back in the destructor, so the brush radius outlives the
// tool.
constexpr const char* kCleanupRadiusKey = "Cleanup.radius";

// Widening to double is exact while cleanup_to_f rounds, so the plane and ray arithmetic below
// runs in double and is narrowed at the end.
Vec3d cleanup_to_d(const Vec3f& p) { return Vec3d(p[0], p[1], p[2]); }
Vec3f cleanup_to_f(const Vec3d& p)
{
    return Vec3f(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
}

// The largest stamp handed out in this process, so that stamps stay increasing even when the
// clouds' steps were replaced in between.
std::int64_t& cleanup_last_stamp()
{
    // Starting at -1 makes last + 1 equal 0 when no step exists yet. The reference lets
    // nextStepTimestamp store the new maximum.
    static std::int64_t last = -1;
    return last;
}

}  // namespace

// The HUD is set up before the first mode is chosen, because slotSetSelectionMode ends in reset(),
// which already calls the HUD update callback.
Cleanup::Cleanup(const ViewState* viewState, Callback hudSetup, Callback hudUpdate,
                 ObjectPrimitiveColorPicking* picking, std::shared_ptr<CleanupDataInterface> data,
                 std::shared_ptr<Clipboard> clipboard, HudWidget* hud, std::shared_ptr<ClipPlaneList> clipPlanes,
                 const Vec3d& sceneTranslation)
    : InteractionBase(viewState, hudSetup, hudUpdate),
      mp_picking(picking),
      m_data(std::move(data)),
      m_clipboard(std::move(clipboard)),
      mp_hud(hud),
      m_clipPlanes(std::move(clipPlanes)),
      m_sceneTranslation(sceneTranslation)
{
    m_lastClick.clear();
    m_currentClick.clear();
    if (m_hudSetup)
        m_hudSetup(this);
    slotSetSelectionMode(ScreenLassoMode);
    double radius = 0.5;
    // The default is assigned again on failure, so the radius does not depend on what a failed
    // read leaves in the variable.
    if (!interactionSettings().get_double(kCleanupRadiusKey, radius))
        radius = 0.5;
    setRadius(radius);
}

// In step removal the points are flagged to show the steps as a selection, so the stored steps are
// replayed first to mark them deleted again. Edits that were not accepted are lost.
Cleanup::~Cleanup()
{
    if (m_mode == RemoveStepsMode)
        reapplySelections();
    slotSelectionClear();
    interactionSettings().set_double(kCleanupRadiusKey, m_radius);
}

// --- small helpers -------------------------------------------------------------------------

void Cleanup::hudUpdate()
{
    if (m_hudUpdate)
        m_hudUpdate(this);
}

// Forgets both clicks, so the next click cannot pair with this one as a double click or add an old
// corner to a new polygon.
void Cleanup::finishClick()
{
    m_lastClick.clear();
    m_currentClick.clear();
}

void Cleanup::emitSelectionSignals()
{
    emit signalChanged();
    emit signalStatusChanged();
}

// Doubles as the null and range check: after a true result m_data may be dereferenced and i is a
// valid index.
bool Cleanup::enabled(size_t i) const { return m_data && i < m_data->size() && m_data->is_selectable(i); }

// Shift subtracts. The gestures also pass !shiftHeld() as the inside flag, so with Shift the
// selection is intersected with the outside of the shape. With points 1, 2, 3 selected and a shape
// over 3 and 4, a plain gesture gives 1, 2, 3, 4 and a Shift gesture gives 1, 2.
int Cleanup::gestureOperator() const { return shiftHeld() ? SelectionBase::Intersection : SelectionBase::Union; }

// The operation is recorded even if it changes no point or the cloud has no selection object, so
// the recorded list stays complete for a replay. The result tells the caller whether a redraw is
// needed.
bool Cleanup::appendSelection(size_t i, const std::shared_ptr<SelectionBase>& op)
{
    m_data->current_ops(i).operations.push_back(op);
    bool changed = false;
    if (auto selection = m_data->selection_data(i))
        selection->apply_selection(*op, &changed);
    return changed;
}

// Clouds that are not selectable get a frame too, so that a position in the result equals the
// cloud's index in m_data.
std::vector<CleanupCloudFrame> Cleanup::cloudFrames() const
{
    std::vector<CleanupCloudFrame> frames;
    const size_t n = m_data ? m_data->size() : 0;
    frames.reserve(n);
    for (size_t i = 0; i < n; ++i)
        frames.emplace_back(m_data->transform(i));
    return frames;
}

// A cloud counts from its second operation on: lists of length 1 and 1 give false, 1 and 2 give
// true. It looks at operations, not points, so it can be true when no point is selected.
bool Cleanup::has_selection() const
{
    if (!m_data)
        return false;
    for (size_t i = 0; i < m_data->size(); ++i)
        if (m_data->current_ops(i).operations.size() > 1)
            return true;
    return false;
}

bool Cleanup::clipboard_has_content() const
{
    return m_data && m_clipboard && m_data->canPasteSelectionOps(m_clipboard.get());
}

// Gives -1 when nothing is picked, when the object is no splat cloud or when its points are not in
// the project's list. A result of 0 or more also proves that m_data is set, which mouseMove relies
// on.
int Cleanup::pickedCloud() const
{
    if (!mp_picking || !m_data)
        return -1;
    std::shared_ptr<PickingObjectBase> object;
    if (!mp_picking->get_picked_object(object))
        return -1;
    const auto* splat = dynamic_cast<const SplatCloudPickingObject*>(object.get());
    if (!splat)
        return -1;
    // The pick buffer names the cloud's render object; the cloud's index in the project's
    // list is the index of the data's cloud with the same points.
    for (size_t i = 0; i < m_data->size(); ++i)
        if (m_data->point_data(i) == splat->cloud())
            return static_cast<int>(i);
    return -1;
}

// --- reset, modes ----------------------------------------------------------------------------

void Cleanup::reset()
{
    // Abandons the unfinished gesture of whichever mode was active. The mode, the radius and the
    // recorded operations are left alone, so switching between selection tools keeps the current
    // selection.
    diag().out("reset");
    finishClick();
    m_lineOfSightPreview = false;
    m_lasso.clear();
    m_polygonClosed = m_firstOffsetSet = m_depthSet = m_extruding = false;
    m_extrusionPolygon.clear();
    m_cuttingPlane.clear();
    m_occlusionPlane.clear();
    m_occlusionPlaneAccepted = false;
    m_occlusionBusy = false;
    m_occlusionPolygon.clear();
    m_hoveredLabel = -1;
    emit signalChanged();
    hudUpdate();
}

// The replay must come while m_mode still names the old mode, and the edit copies are cleared
// before enterStepRemoval fills them anew. Choosing step removal while already in it skips the
// replay and starts over from the stored steps, dropping pending edits.
void Cleanup::slotSetSelectionMode(int mode)
{
    diag().out("CleanupMode: " + std::to_string(mode));
    if (m_mode == RemoveStepsMode && mode != RemoveStepsMode)
        reapplySelections();
    m_stepEdit.clear();
    m_mode = mode;
    if (mode == RemoveStepsMode)
        enterStepRemoval();
    reset();
}

void Cleanup::slotInvalidateMousePosition()
{
    diag().out("slotInvalidateMousePosition");
    // Cursor positions are fractions of the view, so -1 lies outside it and the pick can hit
    // nothing under the old position.
    if (mp_picking)
        mp_picking->pick(-1.0f, -1.0f);
    m_currentClick.clear();
    emit signalChanged();
}

void Cleanup::slotResetForNewCameraPose()
{
    // Evaluated before the clearing below, which would make it false. Lasso corners are screen
    // positions and lose their meaning when the camera moves, whereas the two polygon modes hold
    // 3D points and can go on with their last click.
    const bool stale = m_lastClick.valid2D || !m_lasso.empty();
    if (m_mode != ExtrudedPolygonMode && m_mode != OcclusionPolygonMode) {
        m_lastClick.clear();
        m_currentClick.clear();
    }
    m_lasso.clear();
    if (stale)
        emit signalChanged();
}

void Cleanup::slotOcclusionTwoSidedToggled(bool twoSided)
{
    // Takes effect with the next polygon, since selectByOcclusionPolygon reads the flag when it
    // builds its operations.
    m_twoSided = twoSided;
    diag().out(std::string("Occlusion Polygon two-sided: ") + (twoSided ? "1" : "0"));
}

// --- mouse -----------------------------------------------------------------------------------

void Cleanup::mouseMove(float x, float y)
{
    m_lastX = x;
    m_lastY = y;
    if (mp_picking)
        mp_picking->pick(x, y);
    m_hoveredLabel = -1;

    // Starting afresh also discards the press time written by mousePress, which is how
    // isDoubleClick can tell a drag from a click.
    m_currentClick.clear();
    m_currentClick.x = x;
    m_currentClick.y = y;
    m_currentClick.valid2D = true;
    Vec3f picked;
    // Without a hit the click stays valid in 2D alone. That is enough for lasso corners, while
    // spheres and polygon corners need the 3D point.
    if (mp_picking && mp_viewState && mp_picking->get_picked_point(x, y, mp_viewState, picked)) {
        m_currentClick.point = picked;
        m_currentClick.valid3D = true;
    }

    const int cloud = pickedCloud();
    const int primitive = mp_picking ? mp_picking->primitive_id() : -1;
    if (cloud >= 0) {
        const PointData* points = m_data->point_data(static_cast<size_t>(cloud));
        const std::vector<int>* labels = points ? points->labels() : nullptr;
        if (primitive >= 0 && labels && static_cast<size_t>(primitive) < labels->size())
            m_hoveredLabel = (*labels)[static_cast<size_t>(primitive)];
        // The label serves as the node index in the region graph, so it is checked against the
        // node count before the plane is read.
        if (const VSARegionGraph* graph = m_data->region_graph(static_cast<size_t>(cloud)); graph && m_hoveredLabel >= 0) {
            RegionGraphViewT<VSARegionGraph> view(graph);
            if (static_cast<std::uint64_t>(m_hoveredLabel) < view.node_count()) {
                m_hoveredRegionPoint = view.plane_point(static_cast<std::uint64_t>(m_hoveredLabel));
                m_hoveredRegionNormal = view.plane_normal(static_cast<std::uint64_t>(m_hoveredLabel));
            }
        }
    }

    switch (m_mode) {
    case SphereMode:
        // Dragging paints a stroke; selectBySphere itself drops positions that lie too close to
        // earlier ones.
        if (m_buttonDown && m_currentClick.valid3D)
            selectBySphere();
        break;
    case PlaneMode:
        if (controlHeld() && m_cuttingPlane.valid && mp_viewState) {
            m_cuttingPlane.move_to_ray(*mp_viewState, x, y, m_mousePosition3DValid ? &m_mousePosition3D : nullptr);
            emit signalChanged();
        }
        break;
    case ExtrudedPolygonMode:
        // The same Control move sets two values in turn: first the offset of the polygon's plane
        // and, once acceptExtrusionStep has set m_extruding, the depth. Both are measured from
        // m_basePoint along m_baseNormal.
        if (controlHeld() && m_polygonClosed && mp_viewState) {
            if (!m_extruding)
                setOffsetFromRay(x, y, m_basePoint, m_firstOffset, m_firstOffsetSet);
            else
                setOffsetFromRay(x, y, m_basePoint, m_extrusionDepth, m_depthSet);
            emit signalChanged();
        }
        break;
    case OcclusionPolygonMode:
        // Three phases share this mode. Without a plane, Control over a point previews its line of
        // sight; with a plane, Control moves it; after acceptance the cursor is projected onto the
        // plane to draw the polygon.
        if (!m_occlusionPlaneAccepted) {
            if (m_occlusionPlane.valid) {
                m_lineOfSightPreview = false;
                if (controlHeld() && mp_viewState) {
                    m_occlusionPlane.move_to_ray(*mp_viewState, x, y,
                                                 m_mousePosition3DValid ? &m_mousePosition3D : nullptr);
                    emit signalChanged();
                }
            } else if (controlHeld() && cloud >= 0 && primitive >= 0) {
                moveLineOfSightPreview(cloud, primitive);
                emit signalChanged();
            }
        } else if (mp_viewState) {
            // The point picked on the cloud is replaced by the hit of the view ray on the accepted
            // plane, so that the polygon's corners lie in that plane. If there is no hit the click
            // stays invalid in 3D and releaseIntoPolygon adds no corner.
            m_currentClick.valid3D = false;
            Vec3f origin, direction;
            if (screen_ray(*mp_viewState, x, y, origin, direction)) {
                const Vec3d n = m_occlusionPlane.normalAwayFromViewer(*mp_viewState);
                const Vec3d d = cleanup_to_d(direction);
                const double denom = OpenMesh::dot(n, d);
                // A ray nearly parallel to the plane would divide by almost zero and throw the
                // corner far away.
                if (std::abs(denom) >= 0.001) {
                    const Vec3d o = cleanup_to_d(origin);
                    // Solves (o + t d - p) . n = 0 for t. With n = (0,0,1), the plane at z = 2,
                    // the origin at z = 10 and d = (0,0,-1), t = (2 - 10) / -1 = 8, which lands at
                    // z = 2.
                    const double t = OpenMesh::dot(m_occlusionPlane.plane_point() - o, n) / denom;
                    m_currentClick.point = cleanup_to_f(o + t * d);
                    m_currentClick.valid3D = true;
                }
            }
        }
        break;
    default:
        break;
    }
    hudUpdate();
}

void Cleanup::mousePress()
{
    m_buttonDown = true;
    if (!m_currentClick.valid2D)
        return;
    // The press time belongs to the click under the cursor; -1 as release time marks it as
    // unfinished until mouseRelease.
    m_currentClick.pressTime = tool_clock().now_ms();
    m_currentClick.releaseTime = -1;

    switch (m_mode) {
    case SphereMode:
        // Spacing is checked within one stroke. Keeping the old centres would make a new press
        // near an earlier one do nothing.
        m_strokeCentres.clear();
        if (m_currentClick.valid3D)
            selectBySphere();
        break;
    case PlaneMode:
        // A plain click adds a sphere of points to the plane fit, a Control click accepts the
        // plane. Acceptance fails until the plane has been moved, and the click is then kept.
        if (controlHeld()) {
            if (acceptCuttingPlane())
                finishClick();
        } else if (m_currentClick.valid3D) {
            addSphereToPlane(m_cuttingPlane);
        }
        break;
    case ExtrudedPolygonMode:
        if (controlHeld() && acceptExtrusionStep())
            finishClick();
        break;
    case OcclusionPolygonMode:
        if (m_occlusionPlaneAccepted)
            break;
        if (controlHeld()) {
            // Accepting this plane selects nothing yet; it only switches the mode to drawing the
            // polygon on it.
            if (m_occlusionPlane.valid && m_occlusionPlane.moved) {
                m_occlusionPlaneAccepted = true;
                finishClick();
                emit signalChanged();
                hudUpdate();
            }
        } else if (m_currentClick.valid3D) {
            addSphereToPlane(m_occlusionPlane);
        }
        break;
    case RemoveStepsMode:
        if (m_currentClick.valid3D)
            removeStepsUnderCursor();
        break;
    case FlatRegionMode:
        if (m_hoveredLabel != -1) {
            selectByLabel();
            // Until the next mouse move finds a label again, a second press at the same spot does
            // not record the same operation twice.
            m_hoveredLabel = -1;
            finishClick();
        }
        break;
    default:
        break;
    }
}

void Cleanup::mouseRelease()
{
    m_buttonDown = false;
    if (!m_currentClick.valid2D)
        return;
    m_currentClick.releaseTime = tool_clock().now_ms();

    switch (m_mode) {
    case ScreenLassoMode:
        // releaseIntoPolygon has to run first, because it also stores the single clicks. It
        // returns true on a double click, and three corners are needed for an area.
        if (releaseIntoPolygon(&m_lasso, nullptr) && m_lasso.size() >= 3) {
            selectByScreenLasso();
            m_lasso.clear();
            finishClick();
        }
        break;
    case ExtrudedPolygonMode:
        if (!m_polygonClosed && releaseIntoPolygon(nullptr, &m_extrusionPolygon) && m_extrusionPolygon.size() >= 3)
            closeExtrusionPolygon();
        break;
    case OcclusionPolygonMode:
        if (m_occlusionPlaneAccepted && !m_occlusionBusy && releaseIntoPolygon(nullptr, &m_occlusionPolygon) &&
            m_occlusionPolygon.size() >= 3) {
            // selectByOcclusionPolygon returns at once unless this flag is set, and while it is
            // set a further release cannot start a second polygon selection.
            m_occlusionBusy = true;
            selectByOcclusionPolygon();
            m_occlusionBusy = false;
            m_occlusionPolygon.clear();
            finishClick();
        }
        break;
    default:
        break;
    }
    hudUpdate();
}

// A corner is added one click late, because a click can only be told from the start of a double
// click when the next one ends. Clicking A, B, C and C again adds nothing, then A, then B, and the
// double click adds C and returns true. The second half of the double click is not added, so C
// appears once.
bool Cleanup::releaseIntoPolygon(Polygon2D* lasso, Polygon3D* polygon)
{
    if (!isDoubleClick()) {
        if (lasso && m_lastClick.valid2D)
            lasso->add_point(Vec2f(m_lastClick.x, m_lastClick.y));
        if (polygon && m_lastClick.valid3D)
            polygon->add_point(m_lastClick.point);
        m_lastClick = m_currentClick;
        emit signalChanged();
        return false;
    }
    if (lasso)
        lasso->add_point(Vec2f(m_lastClick.x, m_lastClick.y));
    if (polygon && m_lastClick.valid3D)
        polygon->add_point(m_lastClick.point);
    emit signalChanged();
    return true;
}

// The interval runs from the press of the first click to the release of the second and must be
// under 500 ms: a press at 1000 and a release at 1499 count as a double click, a release at 1500
// does not.
bool Cleanup::isDoubleClick()
{
    if (!m_lastClick.valid2D || !m_currentClick.valid2D) {
        diag().out("double click false: last and candidate pixel not ok");
        return false;
    }
    // A press time of -1 (the cursor moved while the button was held) never starts a double
    // click.
    if (m_lastClick.pressTime < 0 || m_currentClick.releaseTime < 0 ||
        m_currentClick.releaseTime - m_lastClick.pressTime >= 500) {
        diag().out("double click false: long interval");
        return false;
    }
    // Positions are fractions, so they are scaled to pixels before the limit of 10 applies: with a
    // width of 1000, a step of 0.008 is 8 pixels and passes, 0.012 is 12 and fails. Without a view
    // state the scale is 1 and the limit has no effect on positions inside the view.
    const double width = mp_viewState ? mp_viewState->m_width : 1.0;
    const double height = mp_viewState ? mp_viewState->m_height : 1.0;
    const double dx = (double(m_currentClick.x) - double(m_lastClick.x)) * width;
    const double dy = (double(m_currentClick.y) - double(m_lastClick.y)) * height;
    if (std::sqrt(dx * dx + dy * dy) > 10.0) {
        diag().out("double click false: pixels far");
        return false;
    }
    diag().out("double click true");
    return true;
}

// --- keys ------------------------------------------------------------------------------------

bool Cleanup::consumesKey(int key) const
{
    // Must list the same keys for which keyPress returns true; a key added to one switch has to be
    // added to the other.
    switch (key) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_C:
    case Qt::Key_I:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

bool Cleanup::keyPress(int key)
{
    switch (key) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // In step removal the highlighted points stand for existing steps, so Delete accepts the
        // edited steps instead of recording a new one.
        if (m_mode == RemoveStepsMode)
            slotAcceptCleanupDeletion();
        else
            slotSelectionDelete();
        return true;
    case Qt::Key_C:
        slotSelectionClear();
        return true;
    case Qt::Key_I:
        invertSelection(true);
        emitSelectionSignals();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        bool accepted = false;
        if (m_mode == PlaneMode)
            accepted = acceptCuttingPlane();
        else if (m_mode == ExtrudedPolygonMode)
            accepted = acceptExtrusionStep();
        else if (m_mode == RemoveStepsMode) {
            // Accepting already resets the tool and sends the signals, so the common ending below
            // is skipped.
            slotAcceptCleanupDeletion();
            return true;
        }
        // When there is nothing to accept, Return clears the selection. This also holds in the
        // modes without an accept step, such as the lasso.
        if (accepted) {
            finishClick();
            hudUpdate();
            emit signalChanged();
        } else {
            slotSelectionClear();
        }
        return true;
    }
    default:
        return false;
    }
}

// --- selections ------------------------------------------------------------------------------

void Cleanup::selectByScreenLasso()
{
    const int width = mp_viewState ? mp_viewState->m_width : 1;
    const int height = mp_viewState ? mp_viewState->m_height : 1;
    Polygon2D pixels;
    // Fractions become pixels with y flipped. In a view of 200 by 100, (0.5, 0) becomes (100, 99)
    // and (0.5, 0.99) becomes (100, 0).
    for (const Vec2f& p : m_lasso.points)
        pixels.add_point(Vec2f(p[0] * float(width), float(height) - p[1] * float(height) - 1.0f));
    diag().out("screen_lasso_selection with: " + std::to_string(pixels.size()));
    const size_t n = m_data ? m_data->size() : 0;
    for (size_t i = 0; i < n; ++i) {
        if (!enabled(i) || !mp_viewState)
            continue;
        // The cloud's transform is applied before the view projection, so the operation can take
        // the cloud's local points straight to the lasso's pixels. Each cloud therefore needs its
        // own matrix.
        const GLMatrix4f projection =
            multiply_float(mp_viewState->m_viewProjection, GLMatrix4f(m_data->transform(i)));
        auto op = std::make_shared<ScreenLassoSelection>(pixels, projection.data(), width, height, !shiftHeld(),
                                                         gestureOperator());
        if (appendSelection(i, op))
            m_data->update(i);
    }
    emitSelectionSignals();
}

// Thins out a stroke: a centre closer than half the radius to an earlier one is skipped, so with
// radius 0.5 the spacing is at least 0.25. Otherwise slow dragging would pile up nearly identical
// operations, which are all replayed later.
void Cleanup::selectBySphere()
{
    if (!m_currentClick.valid3D)
        return;
    const Vec3f centre = m_currentClick.point;
    for (const Vec3f& s : m_strokeCentres)
        if ((centre - s).norm() < 0.5 * m_radius)
            return;
    m_strokeCentres.push_back(centre);
    const float radius = static_cast<float>(m_radius);
    const size_t n = m_data ? m_data->size() : 0;
    for (size_t i = 0; i < n; ++i) {
        if (!enabled(i))
            continue;
        // The centre is taken into the cloud's frame but the radius is passed as it is, so it
        // counts as a length in the cloud's own units.
        const CleanupCloudFrame frame(m_data->transform(i));
        const Vec3f local = frame.point_to_cloud_f(centre);
        auto op = std::make_shared<SphereSelection>(local, radius, !shiftHeld(),
                                                    gestureOperator());
        m_data->current_ops(i).operations.push_back(op);
        // The sphere is applied directly here rather than through appendSelection. Centre, radius
        // and inside flag must match the operation just recorded, or a replay would select other
        // points than those shown now.
        bool changed = false;
        if (auto selection = m_data->selection_data(i))
            selection->select_sphere(local, radius, !shiftHeld(), &changed);
        if (changed)
            m_data->update(i);
    }
    emitSelectionSignals();
}

// The hovered label is applied to the selectable clouds alike, not just to the one under the
// cursor.
void Cleanup::selectByLabel()
{
    if (m_hoveredLabel == -1)
        return;
    diag().out("label_selection");
    const size_t n = m_data ? m_data->size() : 0;
    for (size_t i = 0; i < n; ++i) {
        if (!enabled(i))
            continue;
        auto op = std::make_shared<LabelSelection>(m_hoveredLabel, !shiftHeld(),
                                                   gestureOperator());
        if (appendSelection(i, op))
            m_data->update(i);
    }
    emitSelectionSignals();
}

// The point and the normal take different conversions, since a direction must not pick up the
// cloud's translation. Serves both the plane tool and the clip planes in deleteSelection; a cloud
// that is not selectable gets no operation and yields false.
bool Cleanup::addClipPlaneSelection(size_t i, const Vec3d& point, const Vec3d& normal, bool inside, bool intersection)
{
    if (!enabled(i))
        return false;
    const CleanupCloudFrame frame(m_data->transform(i));
    const Vec3f p = frame.point_to_cloud_f(cleanup_to_f(point));
    const Vec3f n = frame.vector_to_cloud_f(cleanup_to_f(normal));
    auto op = std::make_shared<ClipPlaneSelection>(p, n, inside,
                                                   intersection ? SelectionBase::Intersection : SelectionBase::Union);
    return appendSelection(i, op);
}

void Cleanup::selectBehindPlane()
{
    if (!m_cuttingPlane.valid || !m_cuttingPlane.moved)
        return;
    diag().out("plane_selection");
    const Vec3d point = m_cuttingPlane.plane_point();
    // Turning the normal away from the viewer makes the chosen side independent of which way the
    // fitted normal happened to point. Without a view state the fitted direction is used as it is.
    const Vec3d normal = mp_viewState ? m_cuttingPlane.normalAwayFromViewer(*mp_viewState) : m_cuttingPlane.normal;
    const size_t n = m_data ? m_data->size() : 0;
    for (size_t i = 0; i < n; ++i)
        if (addClipPlaneSelection(i, point, normal, !shiftHeld(), shiftHeld()))
            m_data->update(i);
    emitSelectionSignals();
}

void Cleanup::selectByExtrudedPolygon()
{
    // Needs the closed polygon, the accepted first offset and a depth; acceptExtrusionStep calls
    // it before clearing these flags.
    if (!m_polygonClosed || !m_extruding || !m_depthSet)
        return;
    diag().out("plane_selection");
    const size_t n = m_data ? m_data->size() : 0;
    for (size_t i = 0; i < n; ++i) {
        if (!enabled(i))
            continue;
        const CleanupCloudFrame frame(m_data->transform(i));
        const Vec3d origin = frame.point_to_cloud(m_basePoint);
        Vec3d normal = frame.vector_to_cloud(m_baseNormal);
        double height = m_extrusionDepth;
        // A negative depth becomes a positive height along the opposite normal: -2 along (0,0,1)
        // is 2 along (0,0,-1). The flip must precede cleanup_plane_axes, because the operation
        // receives the two axes but no normal.
        if (height < 0.0) {
            normal = -normal;
            height = -height;
        }
        if (normal.norm() > 0.0)
            normal.normalize();
        Vec3d u, v;
        cleanup_plane_axes(normal, u, v);
        Polygon2D local;
        for (const Vec3f& p : m_extrusionPolygon.points) {
            // Corners are taken relative to the base point and reduced to their components along u
            // and v. With u = (1,0,0) and v = (0,1,0), an offset of (3,4,0) becomes (3,4).
            const Vec3d q = frame.point_to_cloud(cleanup_to_d(p)) - origin;
            local.add_point(Vec2f(static_cast<float>(OpenMesh::dot(q, u)), static_cast<float>(OpenMesh::dot(q, v))));
        }
        auto op = std::make_shared<ExtrudedPolygonSelection>(
            cleanup_to_f(origin), cleanup_to_f(u), cleanup_to_f(v), local, static_cast<float>(height), !shiftHeld(),
            gestureOperator());
        if (appendSelection(i, op))
            m_data->update(i);
    }
    emitSelectionSignals();
}

void Cleanup::selectByOcclusionPolygon()
{
    if (!m_occlusionBusy)
        return;
    diag().out("occlusion_polygon_selection");
    // Done once, before the corners go into the clouds' frames, because the viewer is compared
    // with the polygon in world coordinates. The clouds then share one orientation.
    if (mp_viewState)
        m_occlusionPolygon.orient_away_from_viewer(*mp_viewState);
    const size_t n = m_data ? m_data->size() : 0;
    for (size_t i = 0; i < n; ++i) {
        if (!enabled(i))
            continue;
        const CleanupCloudFrame frame(m_data->transform(i));
        Polygon3D local;
        for (const Vec3f& p : m_occlusionPolygon.points)
            local.add_point(frame.point_to_cloud_f(p));
        auto op = std::make_shared<OcclusionPolygonSelection>(
            local, m_twoSided, !shiftHeld(), gestureOperator(), 0.0);
        if (appendSelection(i, op))
            m_data->update(i);
    }
    emitSelectionSignals();
}

// --- planes and polygons ---------------------------------------------------------------------

void Cleanup::addSphereToPlane(SpherePlane& plane)
{
    // Collects the points around the click from the selectable clouds into one sphere in world
    // coordinates, so a plane can be fitted across several clouds.
    PickedSphere sphere;
    // The tree search compares squared distances, so radius 0.5 is passed as 0.25.
    const float squaredRadius = static_cast<float>(m_radius * m_radius);
    const size_t n = m_data ? m_data->size() : 0;
    std::vector<SplatDataKDTree::Match> matches;
    for (size_t i = 0; i < n; ++i) {
        if (!enabled(i))
            continue;
        PointData* cloud = m_data->point_data(i);
        if (!cloud || cloud->size() == 0)
            continue;
        const CleanupCloudFrame frame(m_data->transform(i));
        const Vec3f local = frame.point_to_cloud_f(m_currentClick.point);
        // The tree is built on the first click that needs it, which can make that click slower
        // than later ones.
        if (!cloud->has_kdtree())
            cloud->build_kdtree(10);
        const SplatDataKDTree* tree = cloud->kdtree();
        const std::vector<Vec3f>* points = cloud->points();
        if (!tree || !tree->is_built() || !points)
            continue;
        const std::vector<Vec3f>* normals = cloud->normals();
        matches.clear();
        tree->radius_search(local, squaredRadius, matches);
        for (const auto& match : matches) {
            if (match.first >= points->size())
                continue;
            sphere.positions.push_back(cleanup_to_f(frame.toWorld.transform_point(cleanup_to_d((*points)[match.first]))));
            // A point may lack a normal, so the two lists can differ in length and must not be
            // paired by index.
            if (normals && match.first < normals->size()) {
                // Normalised again because the transform may change the length; a zero vector is
                // kept to avoid a division by zero.
                Vec3d nw = frame.toWorld.transform_vector(cleanup_to_d((*normals)[match.first]));
                if (nw.norm() > 0.0)
                    nw.normalize();
                sphere.normals.push_back(cleanup_to_f(nw));
            }
        }
    }
    // The sphere is stored even if it caught no points, and the plane is refitted from the spheres
    // gathered so far.
    plane.spheres.push_back(std::move(sphere));
    if (plane.update_plane())
        emit signalChanged();
}

void Cleanup::moveLineOfSightPreview(int cloud, int point)
{
    // Cleared first, so that each early return below leaves no stale line on display.
    m_lineOfSightPreview = false;
    auto selection = m_data->selection_data(static_cast<size_t>(cloud));
    const PointData* points = m_data->point_data(static_cast<size_t>(cloud));
    if (!selection || !points || !points->points() || static_cast<size_t>(point) >= points->points()->size())
        return;
    SelectionDataInterfaceSplatData& at = selection->data_interface();
    // The data interface acts as a cursor: the index must be set before the vector and the
    // position are read, as both refer to that point.
    at.index = point;
    Vec3f toOrigin;
    if (!at.get_vector_to_capture_origin(toOrigin))
        return;
    const Vec3f position = at.get_position();
    const Matrix4x4& toWorld = m_data->transform(static_cast<size_t>(cloud));
    m_previewPoint = cleanup_to_f(toWorld.transform_point(cleanup_to_d(position)));
    // The tip is built in the cloud's frame and then transformed as a point, so both ends of the
    // line go through the same transform.
    m_previewTip = cleanup_to_f(toWorld.transform_point(cleanup_to_d(position + toOrigin)));
    m_lineOfSightPreview = true;
}

// The selection must come before the clear, since it reads the plane. False means the plane is
// missing or was not moved yet, and nothing has changed.
bool Cleanup::acceptCuttingPlane()
{
    if (!m_cuttingPlane.valid || !m_cuttingPlane.moved)
        return false;
    selectBehindPlane();
    m_cuttingPlane.clear();
    return true;
}

// Runs twice per extrusion. The first call fixes the offset of the polygon, the second makes the
// selection and starts over. False means the value for the current step has not been set.
bool Cleanup::acceptExtrusionStep()
{
    if (m_firstOffsetSet && !m_extruding) {
        // Polygon and base point move together, so the depth is measured from the shifted polygon.
        // An offset of 1.5 along (0,0,1) raises them all by 1.5 in z.
        const Vec3d shift = m_firstOffset * m_baseNormal;
        for (Vec3f& p : m_extrusionPolygon.points)
            p = cleanup_to_f(cleanup_to_d(p) + shift);
        m_extrusionPolygon.update_bbox();
        m_basePoint += shift;
        m_extruding = true;
        return true;
    }
    if (m_extruding && m_depthSet) {
        selectByExtrudedPolygon();
        m_polygonClosed = m_firstOffsetSet = m_depthSet = m_extruding = false;
        m_extrusionPolygon.clear();
        return true;
    }
    return false;
}

void Cleanup::closeExtrusionPolygon()
{
    Vec3d point, normal;
    // If no plane can be found the polygon stays open and keeps its corners.
    if (!m_extrusionPolygon.get_plane(point, normal))
        return;
    m_polygonClosed = true;
    m_basePoint = point;
    m_baseNormal = normal;
    for (Vec3f& p : m_extrusionPolygon.points) {
        const Vec3d q = cleanup_to_d(p);
        // Drops the part of the corner that sticks out of the plane, which needs a normal of unit
        // length. For a plane at z = 2 with normal (0,0,1), a corner at z = 2.3 is 0.3 off and
        // moves to z = 2.
        p = cleanup_to_f(q - OpenMesh::dot(q - point, normal) * normal);
    }
    // The points were written directly, past add_point, so the bounding box has to be brought up
    // to date by hand.
    m_extrusionPolygon.update_bbox();
    diag().out("Surface Polygon: " + std::to_string(m_extrusionPolygon.size()));
    finishClick();
}

// Finds the point on the normal line through base that comes closest to the view ray, and stores
// its signed distance from base. With base at z = 2 and normal (0,0,1), a closest point at z = 5
// gives 3 and one at z = 1 gives -1. Without a ray, value and flag keep their state.
void Cleanup::setOffsetFromRay(float x, float y, const Vec3d& base, double& value, bool& flag)
{
    Vec3f origin, direction;
    if (!mp_viewState || !screen_ray(*mp_viewState, x, y, origin, direction))
        return;
    Vec3d onRay, onNormal;
    closest_points_between_lines(cleanup_to_d(origin), cleanup_to_d(direction), base, m_baseNormal, &onRay, &onNormal);
    value = OpenMesh::dot(onNormal - base, m_baseNormal);
    flag = true;
}

// --- steps -----------------------------------------------------------------------------------

std::int64_t Cleanup::nextStepTimestamp()
{
    std::int64_t last = cleanup_last_stamp();
    const size_t n = m_data ? m_data->size() : 0;
    for (size_t i = 0; i < n; ++i)
        for (const SelectionOps& step : m_data->selection_ops(i).lists)
            last = std::max(last, step.timestamp);
    // Takes the clock unless it does not exceed the largest known stamp: clock 1000 with last 1000
    // gives 1001, clock 5000 with last 1001 gives 5000. Separate deletions must differ here,
    // because removeStepsUnderCursor erases steps by their stamp.
    const std::int64_t stamp = std::max<std::int64_t>(QDateTime::currentMSecsSinceEpoch(), last + 1);
    cleanup_last_stamp() = stamp;
    return stamp;
}

bool Cleanup::deleteSelection(bool updateDisplay, bool markDeleted)
{
    // One stamp covers all the clouds of this deletion, which lets step removal undo it as a
    // whole.
    const std::int64_t stamp = nextStepTimestamp();
    bool result = false;
    const size_t n = m_data ? m_data->size() : 0;
    for (size_t i = 0; i < n; ++i) {
        if (!enabled(i))
            continue;
        bool clipChanged = false;
        // Enabled clip planes are added to the current operations as intersections, so they limit
        // this deletion and are stored with the step for replay. The call stands left of the || so
        // that an earlier true does not skip the remaining planes.
        if (m_clipPlanes && m_clipPlanes->enabled())
            for (const Plane& plane : m_clipPlanes->planes())
                clipChanged = addClipPlaneSelection(i, plane.point(), plane.normal(), false, true) || clipChanged;
        auto selection = m_data->selection_data(i);
        bool changed = false;
        if (selection) {
            // With markDeleted false the step is recorded but the points are not marked deleted,
            // which separateSelection needs for its temporary step.
            if (markDeleted)
                selection->delete_selected(&changed);
            else
                changed = selection->has_selection();
        }
        SelectionOps& current = m_data->current_ops(i);
        if (changed) {
            result = true;
            diag().out("Adding SelectionOps: ");
            printSelectionOps(current);
            SelectionOpsList& steps = m_data->selection_ops(i);
            steps.append(current);
            // Stamped in the list, after the append, because the current operations are reset
            // below. A true changed also implies that selection is not null.
            steps.back().timestamp = stamp;
            selection->clear_selection();
            if (updateDisplay)
                m_data->update(i);
        } else if (clipChanged && updateDisplay) {
            // The clip planes altered the selection without leaving anything to delete, so the
            // display still needs a refresh.
            m_data->update(i);
        }
        // Also drops the clip plane operations added above when no step was made; they would
        // otherwise remain in the next selection.
        current.reset();
    }
    return result;
}

void Cleanup::slotSelectionDelete()
{
    const bool performed = deleteSelection(true, true);
    emitSelectionSignals();
    if (performed)
        emit signalCleanupPerformed();
}

void Cleanup::slotSelectionClear()
{
    const size_t n = m_data ? m_data->size() : 0;
    for (size_t i = 0; i < n; ++i) {
        if (!enabled(i))
            continue;
        // Operations and selected points are cleared together, since a later step is built from
        // the operations but shown by the points. Clouds that are not selectable keep theirs.
        m_data->current_ops(i).reset();
        bool changed = false;
        if (auto selection = m_data->selection_data(i))
            selection->clear_selection(&changed);
        if (changed)
            m_data->update(i);
    }
    emitSelectionSignals();
}

void Cleanup::invertSelection(bool updateDisplay)
{
    const size_t n = m_data ? m_data->size() : 0;
    for (size_t i = 0; i < n; ++i) {
        if (!enabled(i))
            continue;
        SelectionOps& ops = m_data->current_ops(i);
        // A cloud with no recorded operations is passed over, so its points are not inverted. For
        // the others the list and the points are inverted together to keep them in agreement.
        if (ops.operations.empty())
            continue;
        ops.invert();
        if (auto selection = m_data->selection_data(i))
            selection->invert_selection();
        if (updateDisplay)
            m_data->update(i);
    }
}

void Cleanup::slotSelectionInvert()
{
    invertSelection(true);
    emitSelectionSignals();
}

void Cleanup::slotSelectionCopySelection()
{
    if (!m_clipboard || !m_data)
        return;
    m_data->copySelectionOps(m_clipboard.get());
    hudUpdate();
}

bool Cleanup::pasteSelection(const Clipboard* clipboard, bool updateDisplay)
{
    if (!m_data || !m_data->pasteSelectionOps(clipboard))
        return false;
    for (size_t i = 0; i < m_data->size(); ++i) {
        if (!enabled(i))
            continue;
        const SelectionOps& ops = m_data->current_ops(i);
        if (ops.operations.empty())
            continue;
        if (auto selection = m_data->selection_data(i)) {
            // The points are cleared and then rebuilt by replaying the pasted operations, so that
            // nothing of the former selection remains.
            selection->clear_selection();
            selection->apply_selection_ops_list(ops, kCleanupSelected);
        }
        if (updateDisplay)
            m_data->update(i);
    }
    return true;
}

void Cleanup::slotSelectionPasteSelection()
{
    if (!m_clipboard || !pasteSelection(m_clipboard.get(), true))
        return;
    emitSelectionSignals();
    hudUpdate();
}

// Writes a cleanup whose additional step deletes everything but the selection, then puts the
// current cleanup back and deletes the selection there. The two results complement each other.
// Operations and steps are saved first because the temporary inversion and deletion overwrite
// both.
bool Cleanup::separateSelection(const QString& path)
{
    const size_t n = m_data ? m_data->size() : 0;
    Clipboard savedOps;
    if (m_data)
        m_data->copySelectionOps(&savedOps);
    std::vector<SelectionOpsList> savedSteps(n);
    for (size_t i = 0; i < n; ++i) {
        savedSteps[i] = m_data->selection_ops(i);
        // The modified flag is carried over by its own assignment, here and when restoring, so the
        // temporary step does not show in it.
        savedSteps[i].modified = m_data->selection_ops(i).modified;
    }

    invertSelection(false);
    // Neither redraws nor marks points as deleted, so restoring the step lists and the selection
    // is enough to undo it.
    deleteSelection(false, false);
    const bool saved = m_data && m_data->steps_to_json(path, false);
    if (!saved)
        diag().err("Could not save file: " + path.toStdString());

    // Restored whether or not the file was written, so a failed save leaves no temporary step
    // behind.
    for (size_t i = 0; i < n; ++i) {
        SelectionOpsList& steps = m_data->selection_ops(i);
        steps = savedSteps[i];
        steps.modified = savedSteps[i].modified;
    }
    // deleteSelection emptied the current operations and cleared the selected points; pasting
    // brings both back, and the final deletion depends on them.
    if (n > 0 && !pasteSelection(&savedOps, false))
        diag().err("Error pasting selection");

    // The separated points go to the new cleanup only when it was written; otherwise the
    // current cleanup keeps them as they were.
    const bool performed = saved && deleteSelection(true, true);
    emitSelectionSignals();
    if (performed)
        emit signalCleanupPerformed();
    hudUpdate();
    return saved;
}

// Rebuilds the point flags from the stored steps: both bits are cleared, then the steps are
// replayed with the deleted bit. It goes by is_replayable instead of enabled(), and so may cover
// other clouds than the gestures do.
void Cleanup::reapplySelections()
{
    const size_t n = m_data ? m_data->size() : 0;
    for (size_t i = 0; i < n; ++i) {
        if (!m_data->is_replayable(i))
            continue;
        auto selection = m_data->selection_data(i);
        if (!selection || !selection->point_data())
            continue;
        PointData* cloud = selection->point_data();
        cloud->request_status_bits();
        cloud->set_status_all(kCleanupDeleted | kCleanupSelected, false);
        applySelectionOpsLists(*selection, m_data->selection_ops(i), kCleanupDeleted, 0.0, true);
    }
    for (size_t i = 0; i < n; ++i)
        if (m_data->is_replayable(i))
            m_data->update(i);
    emitSelectionSignals();
}

void Cleanup::enterStepRemoval()
{
    const size_t n = m_data ? m_data->size() : 0;
    // One slot per cloud, by index; a null slot marks a cloud whose steps are not being edited.
    m_stepEdit.assign(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
        if (!enabled(i))
            continue;
        m_data->current_ops(i).reset();
        // A copy, so that the stored steps stay untouched until slotAcceptCleanupDeletion writes
        // the edited ones back.
        m_stepEdit[i] = std::make_shared<SelectionOpsList>(m_data->selection_ops(i));
        auto selection = m_data->selection_data(i);
        if (!selection || !selection->point_data())
            continue;
        PointData* cloud = selection->point_data();
        cloud->request_status_bits();
        cloud->set_status_all(kCleanupDeleted | kCleanupSelected, false);
        // The steps are replayed with the selected bit instead of the deleted one, so the points
        // they removed show up as a selection that can be clicked.
        applySelectionOpsLists(*selection, *m_stepEdit[i], kCleanupSelected, 0.0, true);
    }
    for (size_t i = 0; i < n; ++i)
        if (m_stepEdit[i])
            m_data->update(i);
    emitSelectionSignals();
}

void Cleanup::removeStepsUnderCursor()
{
    if (!m_currentClick.valid3D || !m_data)
        return;
    // What one parallel iteration needs for its cloud. The steps pointer is borrowed from
    // m_stepEdit, which must not be changed while the loop runs.
    struct Work
    {
        size_t cloud;
        std::shared_ptr<SplatDataSelection> selection;
        SelectionOpsList* steps;
        Vec3f centre;
    };
    // Everything that goes through the data interface is gathered here, on the calling
    // thread; the parallel part touches only each cloud's own points and steps.
    std::vector<Work> work;
    // m_stepEdit was sized on entering the mode, so the smaller count keeps both indices valid.
    const size_t n = std::min(m_data->size(), m_stepEdit.size());
    for (size_t i = 0; i < n; ++i) {
        if (!m_stepEdit[i] || !enabled(i))
            continue;
        auto selection = m_data->selection_data(i);
        PointData* cloud = selection ? selection->point_data() : nullptr;
        if (!cloud)
            continue;
        cloud->request_status_bits();
        if (!cloud->has_kdtree() && cloud->size() > 0)
            cloud->build_kdtree(10);
        const CleanupCloudFrame frame(m_data->transform(i));
        work.push_back(Work{i, selection, m_stepEdit[i].get(), frame.point_to_cloud_f(m_currentClick.point)});
    }

    const float radius = static_cast<float>(m_radius);
    std::set<std::int64_t> affected;
    std::mutex affectedMutex;
    const int count = static_cast<int>(work.size());
#pragma omp parallel for schedule(dynamic, 1)
    // Each iteration writes to the points of its own cloud; the shared set and the log are used
    // under the mutex.
    for (int w = 0; w < count; ++w) {
        const Work& job = work[static_cast<size_t>(w)];
        PointData* cloud = job.selection->point_data();
        std::vector<unsigned char>* status = cloud->status_bits();
        if (!status || status->size() < cloud->size())
            continue;
        // The replay below uses the status bytes as scratch space, and this copy puts the display
        // state back afterwards.
        const std::vector<unsigned char> saved = *status;
        for (unsigned char& b : *status)
            b = static_cast<unsigned char>(b & ~kCleanupDeleted);
        std::int64_t k = 0;
        for (const SelectionOps& step : job.steps->lists) {
            for (unsigned char& b : *status)
                b = static_cast<unsigned char>(b & ~kCleanupSelected);
            // Selects what this step took away itself: the points it covers, less those already
            // deleted by earlier steps.
            job.selection->apply_selection_ops_list(step, kCleanupSelected);
            job.selection->deselect_deleted();
            bool hit = false;
            // Deselecting inside the sphere reports a change exactly when a point of this step
            // lies there, which serves as the hit test. If step 1 removed points 1 and 2 and step
            // 2 covers 2 and 3, a sphere on 2 finds step 1 and a sphere on 3 finds step 2.
            job.selection->select_sphere(job.centre, radius, false, &hit);
            if (hit) {
                std::lock_guard<std::mutex> lock(affectedMutex);
                diag().out("Affected timestamp: " + std::to_string(step.timestamp) + " - " +
                           std::to_string(job.cloud) + " - " + std::to_string(k));
                affected.insert(step.timestamp);
                // One press takes the earliest hit step of a cloud; later steps at the same spot
                // need another press.
                break;
            }
            // Marks the points of a missed step as deleted, so that the following steps do not
            // claim them.
            job.selection->delete_selected();
            ++k;
        }
        *status = saved;
    }

    for (size_t i = 0; i < n; ++i) {
        if (!m_stepEdit[i] || !enabled(i))
            continue;
        SelectionOpsList& steps = *m_stepEdit[i];
        bool erased = false;
        for (auto it = steps.lists.begin(); it != steps.lists.end();) {
            // Matching by stamp removes the whole deletion, including its steps in clouds where
            // the sphere hit nothing.
            if (affected.count(it->timestamp)) {
                it = steps.erase(it);
                erased = true;
            } else {
                ++it;
            }
        }
        if (!erased)
            continue;
        // The remaining steps are replayed as a selection, so points of the removed ones lose
        // their highlight.
        if (auto selection = m_data->selection_data(i))
            applySelectionOpsLists(*selection, steps, kCleanupSelected, 0.0, true);
        m_data->update(i);
    }
    emitSelectionSignals();
}

void Cleanup::slotAcceptCleanupDeletion()
{
    bool replaced = false;
    const size_t n = m_data ? std::min(m_data->size(), m_stepEdit.size()) : 0;
    for (size_t i = 0; i < n; ++i) {
        if (!enabled(i) || !m_stepEdit[i])
            continue;
        m_data->selection_ops(i) = *m_stepEdit[i];
        // Set for each cloud with a copy, even if no step was removed from it, so accepting
        // unchanged steps is reported as a cleanup too.
        replaced = true;
    }
    emitSelectionSignals();
    if (replaced)
        emit signalCleanupPerformed();
    diag().out("CleanupMode: 0");
    // Runs after the edited steps were stored, so the replay turns exactly those into deletions.
    // The mode is then set directly, because slotSetSelectionMode would replay them a second time.
    if (m_mode == RemoveStepsMode)
        reapplySelections();
    m_stepEdit.clear();
    m_mode = ScreenLassoMode;
    reset();
}

}  // namespace Xol
