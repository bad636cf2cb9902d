/*
 * Fits a box template to a door or window opening in a scanned wall and passes the result to the
 * surface element map. updateHover marks the face under the cursor, and drag acts on it: dropping
 * the front looks for planar regions for the four sides and then settles the back, while dragging
 * a side or the back moves that face. project_region moves a face, and m_regionStates then records
 * what it lies on. In element coordinates the front is z = 0 and the wall lies at negative z; the
 * face normals point into the box.
 */
#include "Interaction/ModelingDoorWindow.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Geometry/PlaneIntersection.h"
#include "Geometry/VectorGeometry.h"
#include "Interaction/ModelingDoorWindowIntegration.h"
#include "Interaction/RegionGraphView.h"
#include "Interaction/ToolPanel.h"
#include "PointCloud/PointData.h"
#include "PointCloud/ReferenceFrame.h"
#include "QtWidgets/LengthSpinBox.h"
#include "Utils/LogStream.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QStringList>

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>

namespace Xol {

namespace {

// The status bar's code of the left mouse button.
constexpr int kLeftMouse = 1;

// The context must be the one given in the QT_TRANSLATE_NOOP marks, or the lookup finds nothing
// and the text stays untranslated. The default n of -1 means a text without a number.
QString door_window_tr(const char* text, int n = -1)
{
    return QCoreApplication::translate("ModelingElements", text, nullptr, n);
}

// Finds a control by object name and class, also below nested widgets. A renamed control or one of
// another class gives null.
template <class W>
const W* door_window_control(const QWidget* parent, const char* name)
{
    return parent->findChild<const W*>(QString::fromLatin1(name));
}

// The point moved onto the element's front plane (element z = 0), in world.
Vec3d door_window_on_front(const ModelingElementBase& element, const Vec3d& world)
{
    // Works in element coordinates, where dropping onto the front means setting z to 0: (1.2, 0.4,
    // -0.3) becomes (1.2, 0.4, 0).
    Vec3d local = element.worldToElement().transform_point(world);
    local[2] = 0.0;
    return element.elementToWorld().transform_point(local);
}

Vec3d door_window_vec(const Vec3f& v) { return Vec3d(v[0], v[1], v[2]); }

// The point of the drag line nearest to the cursor ray. False only for a ray parallel to the
// line: a ray that passes through the line (distance 0) is the ordinary case of pointing
// straight at the face being dragged.
bool door_window_line_to_ray(const Vec3d& linePoint, const Vec3d& lineDirection, const ElementPick& pick, Vec3d& p)
{
    const Vec3d rayDirection = door_window_vec(pick.rayDirection);
    const double lengths = lineDirection.norm() * rayDirection.norm();
    // The cross product's length is the product of the lengths times the sine of the angle.
    // Comparing it with that product makes the test independent of scale, and the first condition
    // turns away zero-length directions.
    if (!(lengths > 0.0) || (lineDirection % rayDirection).norm() <= 1e-12 * lengths) return false;
    closest_points_between_lines(linePoint, lineDirection, door_window_vec(pick.rayOrigin), rayDirection, &p);
    return true;
}

}  // namespace

// Reads all the controls or none: they are looked up first, and a single missing one returns false
// before values is touched.
bool read_element_config(const QWidget* w, ElementConfigValues& values)
{
    if (!w) return false;
    const auto* doorType = door_window_control<QComboBox>(w, "mp_cb_door_type");
    const auto* frontLeft = door_window_control<QAbstractButton>(w, "mp_pb_front_left");
    const auto* frontRight = door_window_control<QAbstractButton>(w, "mp_pb_front_right");
    const auto* backLeft = door_window_control<QAbstractButton>(w, "mp_pb_back_left");
    const auto* backRight = door_window_control<QAbstractButton>(w, "mp_pb_back_right");
    const auto* left = door_window_control<QAbstractButton>(w, "mp_pb_left");
    const auto* right = door_window_control<QAbstractButton>(w, "mp_pb_right");
    const auto* inwards = door_window_control<QAbstractButton>(w, "mp_cb_door_inwards");
    const auto* angle = door_window_control<QDoubleSpinBox>(w, "mp_sb_door_opening_angle");
    const auto* doorWalls = door_window_control<QSpinBox>(w, "mp_sb_door_walls");
    const auto* doorFixDepth = door_window_control<QAbstractButton>(w, "mp_cb_door_fix_depth");
    const auto* doorDepth = door_window_control<LengthSpinBox>(w, "mp_sb_door_depth");
    const auto* doorFixWidth = door_window_control<QAbstractButton>(w, "mp_cb_door_fix_width");
    const auto* doorWidth = door_window_control<LengthSpinBox>(w, "mp_sb_door_width");
    const auto* windowType = door_window_control<QComboBox>(w, "mp_cb_window_type");
    const auto* windowWalls = door_window_control<QSpinBox>(w, "mp_sb_window_walls");
    const auto* windowParts = door_window_control<QSpinBox>(w, "mp_sb_window_parts");
    const auto* windowFixDepth = door_window_control<QAbstractButton>(w, "mp_cb_window_fix_depth");
    const auto* windowDepth = door_window_control<LengthSpinBox>(w, "mp_sb_window_depth");
    const auto* windowFixWidth = door_window_control<QAbstractButton>(w, "mp_cb_window_fix_width");
    const auto* windowWidth = door_window_control<LengthSpinBox>(w, "mp_sb_window_width");
    if (!doorType || !frontLeft || !frontRight || !backLeft || !backRight || !left || !right || !inwards || !angle ||
        !doorWalls || !doorFixDepth || !doorDepth || !doorFixWidth || !doorWidth || !windowType || !windowWalls ||
        !windowParts || !windowFixDepth || !windowDepth || !windowFixWidth || !windowWidth)
        return false;
    // The index is interpreted by DoorElement::applyConfigValues, so the order of the entries in
    // the combo box matters: 0 hinged, 1 sliding, 2 lifting sliding, 3 garage.
    values.doorType = doorType->currentIndex();
    values.frontLeft = frontLeft->isChecked();
    values.frontRight = frontRight->isChecked();
    values.backLeft = backLeft->isChecked();
    values.backRight = backRight->isChecked();
    values.left = left->isChecked();
    values.right = right->isChecked();
    values.inwards = inwards->isChecked();
    values.openingAngle = angle->value();
    values.doorWalls = doorWalls->value();
    values.doorFixDepth = doorFixDepth->isChecked();
    values.doorDepth = doorDepth->value();
    values.doorFixWidth = doorFixWidth->isChecked();
    values.doorWidth = doorWidth->value();
    values.windowType = windowType->currentIndex();
    values.windowWalls = windowWalls->value();
    values.windowParts = windowParts->value();
    values.windowFixDepth = windowFixDepth->isChecked();
    values.windowDepth = windowDepth->value();
    values.windowFixWidth = windowFixWidth->isChecked();
    values.windowWidth = windowWidth->value();
    return true;
}

// ---------------------------------------------------------------------------------------
// OpeningElement

OpeningElement::OpeningElement(PointData* pointData, RegionGraphView* regionGraph, const ReferenceFrame* frameSource,
                               int requiredInterfaces, double width, double height, double depth)
    : ModelingElementBase(pointData, regionGraph, frameSource, requiredInterfaces),
      m_width(width),
      m_height(height),
      m_depth(depth)
{
}

// Called from the constructors of the derived classes. A virtual call made while OpeningElement is
// still being constructed would not reach their overrides.
void OpeningElement::initializeGeometry()
{
    build_template_topology(m_mesh);
    updateGeometry();
}

void OpeningElement::place_box() { set_box_geometry(m_mesh, m_width, m_height, m_depth); }

// Puts the box back to its plain position and size, with the front, and the back if there are two
// walls, marked as lying on a wall. The backup is stored last, so restoreBackup returns to this
// finished state.
void OpeningElement::updateGeometry()
{
    place_box();
    m_mesh.update_face_normals();
    // The front lies on the first wall, the back on the second when there is one.
    const int interfaceRegions = m_requiredInterfaces == 2 ? 2 : 1;
    for (int k = 0; k < interfaceRegions; ++k) {
        // Relies on kBack coming right after kFront, so that k = 1 is the back.
        ElementRegionState& state = m_mesh.m_regionStates[kFront + k];
        state.kind = ElementRegionState::kInterface;
        state.regionIndex = -1;
        // Until the wall has been picked, the face is marked as an interface but keeps its former
        // point and normal.
        if (k < static_cast<int>(m_interfaces.size())) {
            state.position = m_interfaces[k].point;
            state.normal = m_interfaces[k].normal;
        }
    }
    storeBackup();
}

void OpeningElement::updateHover(const ElementPick& pick, int)
{
    m_mesh.m_activeRegion = -1;
    if (m_interfaces.empty() || !pick.rayValid) return;
    // The mesh is stored in element coordinates, so the ray is brought there instead of moving the
    // mesh to the world.
    const Vec3d origin = m_worldToElement.transform_point(door_window_vec(pick.rayOrigin));
    const Vec3d direction = m_worldToElement.transform_vector(door_window_vec(pick.rayDirection));
    find_hover_region(m_mesh, origin, direction);
    // With one wall and a fixed depth the back follows from the depth, so it is not offered for
    // dragging.
    if (m_interfaces.size() == 1 && m_fixDepth && m_mesh.m_activeRegion == kBack) m_mesh.m_activeRegion = -1;
    if (m_mesh.m_activeRegion == 6) m_mesh.m_activeRegion = -1;
}

// Records what a face lies on without moving it. Call it after project_region has succeeded, so
// that mesh and state agree. A regionIndex of -1 means that no region of the graph is involved.
void OpeningElement::set_region_state(int region, int kind, int regionIndex, const Vec3d& point, const Vec3d& normal)
{
    ElementRegionState& state = m_mesh.m_regionStates[region];
    state.kind = kind;
    state.regionIndex = regionIndex;
    state.position = point;
    state.normal = normal;
}

// Gives the wall's x axis, turned to point from the left side into the opening. place_side_pair
// relies on that sense when it adds or subtracts the width. Without a wall there is no axis, and
// drag stops.
bool OpeningElement::drag_x_axis(Vec3d& x) const
{
    if (m_interfaces.empty()) return false;
    x = m_interfaces.front().xAxis;
    Vec3d p, n;
    if (get_region_plane(kLeft, p, n) && (x | n) < 0.0) x = -x;
    return true;
}

// Places the left and right sides exactly m_width apart, starting from whichever is given. For a
// width of 1, a left side at 2 puts the right one at 3, and a right side at 3 puts the left one at
// 2.
bool OpeningElement::place_side_pair(const Vec3d& point, bool leftSide, const Vec3d& x)
{
    const Vec3d onFront = door_window_on_front(*this, point);
    const Vec3d leftPoint = leftSide ? onFront : onFront - x * m_width;
    const Vec3d rightPoint = leftSide ? onFront + x * m_width : onFront;
    // If one of the two projections fails, the copy undoes the other, so the sides move together
    // or not at all.
    const TemplateMesh before = m_mesh;
    if (!project_region(kLeft, leftPoint, x) || !project_region(kRight, rightPoint, -x)) {
        m_mesh = before;
        return false;
    }
    // Both count as free even if one was placed by a scanned face, since the fixed width decides
    // where the other ends up.
    set_region_state(kLeft, ElementRegionState::kFree, -1, leftPoint, x);
    set_region_state(kRight, ElementRegionState::kFree, -1, rightPoint, -x);
    return true;
}

// Moves a fresh box to the place where the cursor ray meets the front plane, looks outwards from
// there for a face for each side, and projects the sides onto what it finds. Returns true if at
// least one side was placed; sides without a find stay where the fresh box has them.
bool OpeningElement::snap_sides_to_regions(const ElementPick& pick, const Vec3d& x, bool fixWidth)
{
    if (!pick.rayValid) return false;
    const Vec3d origin = m_worldToElement.transform_point(door_window_vec(pick.rayOrigin));
    const Vec3d direction = m_worldToElement.transform_vector(door_window_vec(pick.rayDirection));
    Vec3d hit;
    if (!intersect_line_plane(origin, direction, Vec3d(0.0, 0.0, 0.0), Vec3d(0.0, 0.0, 1.0), hit)) return false;

    // Starting from the plain box keeps the sides of an earlier drop from influencing this one.
    updateGeometry();
    // Shifts the box in x and y only, so the front stays in the wall plane at z = 0.
    for (auto vh : m_mesh.vertices()) m_mesh.set_point(vh, m_mesh.point(vh) + Vec3d(hit[0], hit[1], 0.0));
    m_mesh.update_face_normals();

    Vec3d sidePoint[4], sideNormal[4];
    for (int k = 0; k < 4; ++k)
        if (!get_region_plane(k, sidePoint[k], sideNormal[k])) return false;

    struct SideHit
    {
        bool found = false;
        int region = -1;
        Vec3d point, normal, hit;
    };
    SideHit hits[4];
    // Each side's face is looked for from where the front was dropped outwards: the nearest
    // face on that side of the drop point bounds the opening. Searched from the box's side
    // instead, the result depended on where in the opening the drop landed (from a steep view
    // it lands anywhere in the opening's height): a box reaching past the head found the
    // ceiling or nothing, and its opening then cut the wall in two.
    const Vec3d middle = m_elementToWorld.transform_point(Vec3d(hit[0], hit[1], -0.5 * m_depth));
    for (int k = 0; k < 4; ++k) {
        // Even indices are the left and right sides, searched over the width; odd ones are bottom
        // and top, searched over the height.
        const double size = (k % 2 == 0) ? m_width : m_height;
        // The start lies on the line through the side's point along its normal, level with the
        // drop point, so the search approaches the side from inside the opening.
        const Vec3d from = sidePoint[k] + sideNormal[k] * ((middle - sidePoint[k]) | sideNormal[k]);
        // The first planar region outwards that faces into the opening (its normal along the
        // side's, as a face scanned from the room or the opening has it): the head seen from a
        // drop just below it is not the bottom.
        int r = -1;
        // Steps of a quarter of the depth against a search size of half the depth make
        // neighbouring searches overlap. For a width of 1 and a depth of 0.2 that is a step of
        // 0.05 out to a distance of 2. Starting at 0 and stopping at the first match finds the
        // nearest face.
        for (double t = 0.0; t < 2.0 * size && r == -1; t += 0.25 * m_depth) {
            const int found = find_dominant_region(from - sideNormal[k] * t, 0.5 * m_depth, 0.6, 70.0, sideNormal[k]);
            if (found != -1 && (mp_regionGraph->plane_normal(found) | sideNormal[k]) > 0.0) r = found;
        }
        // A reveal seen at a grazing angle is a planar region with few points: too few in the
        // search spheres for the density search, and still the face the side belongs on.
        if (r == -1)
            r = find_region_plane_along_line(from, sideNormal[k], 2.0 * size, 0.0,
                                             0.5 * ((k % 2 == 0) ? m_height : m_width));
        if (r == -1 || !mp_regionGraph) continue;
        // rp and rn begin as the region's own plane and keep those values if fit_side_plane finds
        // nothing better.
        Vec3d rp = mp_regionGraph->plane_point(r);
        Vec3d rn = mp_regionGraph->plane_normal(r);
        fit_side_plane(k, r, sidePoint[k], rp, rn);
        // A plane nearly parallel to the search line would meet it far away or nowhere.
        if (std::abs(rn | sideNormal[k]) < 0.001) continue;
        Vec3d h;
        // Takes the place where the side's normal line meets the face, since rp may lie anywhere
        // along the region.
        if (!intersect_line_plane(sidePoint[k], sideNormal[k], rp, rn, h)) continue;
        hits[k] = {true, r, rp, rn, h};
    }

    bool result = false;
    if (fixWidth && (hits[kLeft].found || hits[kRight].found)) {
        bool placed;
        if (hits[kLeft].found && hits[kRight].found) {
            // With both faces found, the fixed width is centred between them. Faces at 0 and 1.1
            // with a width of 1 put the sides at 0.05 and 1.05.
            const Vec3d centre = (door_window_on_front(*this, hits[kLeft].hit) +
                                  door_window_on_front(*this, hits[kRight].hit)) * 0.5;
            placed = place_side_pair(centre - x * (0.5 * m_width), true, x);
        } else if (hits[kLeft].found) {
            // With one face found, that side stays on it and the other follows at the fixed width.
            placed = place_side_pair(hits[kLeft].hit, true, x);
        } else {
            placed = place_side_pair(hits[kRight].hit, false, x);
        }
        // With a fixed width the two sides only ever move as a pair.
        hits[kLeft].found = hits[kRight].found = false;
        result = placed;
    }
    // Places the remaining sides one by one. A side that can't be projected does not hold back the
    // others.
    for (int k = 0; k < 4; ++k) {
        if (!hits[k].found) continue;
        if (project_region(k, hits[k].point, hits[k].normal)) {
            set_region_state(k, ElementRegionState::kAttached, hits[k].region, hits[k].point, hits[k].normal);
            result = true;
        }
    }
    return result;
}

// Shift or Control slides the side freely along a normal, following the cursor ray. With neither,
// the side jumps to the planar region around the picked scan point. False means that the side was
// not placed.
bool OpeningElement::move_side(const ElementPick& pick, int modifiers, const Vec3d& x, bool fixWidth)
{
    const int region = m_mesh.m_activeRegion;
    if (region < 0 || region > 3) return false;
    // A fixed width ties the left and right sides together; bottom and top still move alone.
    const bool pairSide = fixWidth && (region == kLeft || region == kRight);
    if (modifiers & (kShift | kControl)) {
        Vec3d planePoint, planeNormal;
        // Shift wins when both keys are held.
        if (!get_region_plane(region, planePoint, planeNormal, (modifiers & kShift) ? 0 : -1)) return false;
        if (!pick.rayValid) return false;
        Vec3d p;
        // The point of the line nearest to the cursor ray turns the mouse position into a movement
        // along one direction.
        if (!door_window_line_to_ray(planePoint, planeNormal, pick, p)) return false;
        if (pairSide) return place_side_pair(p, region == kLeft, x);
        if (!project_region(region, p, planeNormal)) return false;
        set_region_state(region, ElementRegionState::kFree, -1, p, planeNormal);
        return true;
    }
    if (!pick.picked || !mp_regionGraph) return false;
    // The side may go to a region facing any way, as no direction is given here, unlike in
    // snap_sides_to_regions.
    const int r = find_dominant_region(door_window_vec(pick.point), 0.25 * m_depth, 0.6, 0.0, std::nullopt);
    if (r == -1) return false;
    Vec3d rp = mp_regionGraph->plane_point(r);
    Vec3d rn = mp_regionGraph->plane_normal(r);
    Vec3d sidePoint, sideNormal;
    // If the fit fails, rp and rn remain the region's own plane.
    if (get_region_plane(region, sidePoint, sideNormal)) fit_side_plane(region, r, sidePoint, rp, rn);
    // For a pair the region gives the position alone. Its tilt is dropped, because both sides are
    // set square to x.
    if (pairSide) return place_side_pair(rp, region == kLeft, x);
    if (!project_region(region, rp, rn)) return false;
    set_region_state(region, ElementRegionState::kAttached, r, rp, rn);
    return true;
}

// Moves the back in depth and keeps backNormal in both modes, so dragging doesn't tilt it.
bool OpeningElement::move_back(const ElementPick& pick, int modifiers, const Vec3d& backPoint,
                               const Vec3d& backNormal)
{
    // Control alone means a free drag here; with Shift the back still goes to a region.
    if (modifiers & kControl) {
        if (!pick.rayValid) return false;
        Vec3d p;
        if (!door_window_line_to_ray(backPoint, backNormal, pick, p)) return false;
        if (!project_region(kBack, p, backNormal)) return false;
        set_region_state(kBack, ElementRegionState::kFree, -1, p, backNormal);
        return true;
    }
    if (!pick.picked || !mp_regionGraph) return false;
    const int r = find_dominant_region(door_window_vec(pick.point), 0.25 * m_depth, 0.6, 0.0, std::nullopt);
    if (r == -1) return false;
    const Vec3d rp = mp_regionGraph->plane_point(r);
    // Takes the point from the region but the normal from the back plane, so a slightly tilted
    // region still gives a back with the intended direction.
    if (!project_region(kBack, rp, backNormal)) return false;
    set_region_state(kBack, ElementRegionState::kAttached, r, rp, backNormal);
    return true;
}

// Settles the back after a drop when the depth is free; v is the normal the back is to have,
// facing the front. It first tries planar regions found along the sides, then the depth to which
// the sides' own faces reach. On false the back has not been moved here.
bool OpeningElement::snap_back_to_region(const Vec3d& v)
{
    if (!mp_regionGraph) return false;
    std::vector<std::uint64_t> keys;
    for (int k = 0; k < 4; ++k) {
        Vec3d P, N;
        if (!get_region_plane(k, P, N)) continue;
        const Vec3d across = v % N;
        // A side whose normal is parallel to v gives no search direction.
        if (across.norm() < 1e-12) continue;
        // This is v without its part along N, so it runs within the side plane. For v = (0, 0, 1)
        // and N = (1, 0, 0), across is (0, 1, 0) and d is (0, 0, 1).
        const Vec3d d = (N % across.normalized()).normalized();
        // The line starts 0.02 inside the side, so that it runs next to the side's face and not
        // within it.
        const int r = search_region_along_line(P + N * 0.02, d, 15.0, 4.0 * m_depth, 0.0, m_depth / 8.0, 0.05, 0.6);
        // The region has to face the same way as the back; one turned away from the front is
        // ignored.
        if (r == -1 || !((d | mp_regionGraph->plane_normal(r)) > 0.0)) continue;
        const std::uint64_t members = mp_regionGraph->points(r).size();
        // Packs the point count above the region index, so plain sorting orders by count and then
        // by index. Region 7 with 500 points becomes 500 in the upper half and 7 in the lower. A
        // region found from several sides appears several times, which merely repeats the attempt.
        keys.push_back((members << 32) | static_cast<std::uint32_t>(r));
    }
    std::sort(keys.begin(), keys.end());
    // The region with the fewest points comes first, and the first one the back can be projected
    // onto wins.
    for (std::uint64_t key : keys) {
        const int r = static_cast<int>(key & 0xffffffffu);
        const Vec3d rp = mp_regionGraph->plane_point(r);
        if (project_region(kBack, rp, v)) {
            set_region_state(kBack, ElementRegionState::kAttached, r, rp, v);
            return true;
        }
    }

    // Nothing behind the opening (no leaf, no pane scanned): the opening ends where the reveals
    // the sides lie on end. Every reveal ends at the wall's far face, and the cloud
    // may stop short of it on any of them (a reveal seen at a grazing angle holds a few
    // rows of points, or only its front part forms the planar region), so the deepest point of
    // the reveals that agree is the far face, however many stop short. A side whose region
    // runs on well beyond the others (a floor going on past the threshold) does not agree: its
    // depth lies more than kRunOnDepth beyond the next deeper one's.
    Vec3d f, n;
    if (!get_region_plane(kFront, f, n)) return false;
    std::vector<double> depths;
    for (int k = 0; k < 4; ++k) {
        const ElementRegionState& state = m_mesh.m_regionStates[k];
        Vec3d P, N;
        // Only sides lying on a region have a face to measure. Sides placed by place_side_pair are
        // free, so with a fixed width just bottom and top can contribute.
        if (state.kind != ElementRegionState::kAttached || state.regionIndex < 0 || !get_region_plane(k, P, N)) continue;
        const double reach = 0.5 * ((k % 2 == 0) ? m_height : m_width);
        const double d = region_depth_behind_front(state.regionIndex, P, reach);
        // Also drops the -1 returned for a region without suitable points.
        if (d > 0.0) depths.push_back(d);
    }
    if (depths.empty()) return false;
    std::sort(depths.begin(), depths.end(), std::greater<double>());
    // Example for a kRunOnDepth between 0.02 and 0.6: of the depths 0.9, 0.3 and 0.28 the first is
    // passed over as running on, and 0.3 is kept because 0.28 is close to it. A single depth is
    // taken as it is.
    std::size_t deepest = 0;
    while (deepest + 1 < depths.size() && depths[deepest] > depths[deepest + 1] + kRunOnDepth) ++deepest;
    const double depth = depths[deepest];
    // A face reaching less than 0.01 behind the front says nothing about where the opening ends.
    if (depth < 0.01) return false;
    // The front's normal points into the wall, so adding it leads to the far side.
    const Vec3d point = f + n * depth;
    if (!project_region(kBack, point, v)) return false;
    // Counts as attached, but with index -1, because the plane was derived from depths and belongs
    // to no region.
    set_region_state(kBack, ElementRegionState::kAttached, -1, point, v);
    return true;
}

// Looks through the region planes for the one that crosses the line nearest to the origin, between
// `before` behind it and `after` ahead of it, and has points close to the crossing. The caller
// passes a side's normal with after = 0, so it searches outwards from the opening. Returns -1 if
// none fits.
int OpeningElement::find_region_plane_along_line(const Vec3d& origin, const Vec3d& direction, double before,
                                                 double after, double reach) const
{
    if (!mp_regionGraph || !mp_pointData || !mp_pointData->points()) return -1;
    // The region has to face along the direction within 30 degrees. This also keeps `along` at
    // about 0.87 or more, so the division below can't come near zero.
    const double minCos = std::cos(30.0 * M_PI / 180.0);
    const Vec3d d = direction.normalized();
    const std::vector<Vec3f>& points = *mp_pointData->points();
    int best = -1;
    double bestT = 0.0;
    for (std::uint64_t r = 0; r < mp_regionGraph->node_count(); ++r) {
        const Vec3d rn = mp_regionGraph->plane_normal(r);
        const double along = rn | d;
        if (along < minCos) continue;
        const double t = ((mp_regionGraph->plane_point(r) - origin) | rn) / along;
        // A plane no nearer than the best so far is skipped before its points are read, which
        // spares the costly loop.
        if (t < -before || t > after || (best != -1 && std::abs(t) >= std::abs(bestT))) continue;
        const Vec3d hit = origin + d * t;
        int near = 0;
        for (std::uint64_t i : mp_regionGraph->points(r)) {
            if (i >= points.size()) continue;
            const Vec3f& q = points[i];
            const Vec3d p(q[0], q[1], q[2]);
            const double z = m_worldToElement.transform_point(p)[2];
            // Counts points that lie behind the front and not too deep, within reach of the
            // crossing. Points on the wall face itself are thus left out, and a large plane
            // crossing the line far from its own points is rejected.
            if (z > -0.01 || z < -kMaxRevealDepth || (p - hit).norm() > reach) continue;
            // Three points are enough, so the rest of the region need not be read.
            if (++near >= 3) break;
        }
        if (near < 3) continue;
        best = static_cast<int>(r);
        bestT = t;
    }
    return best;
}

// Replaces a region's plane by one fitted to those of its points that belong to the opening's face
// near this side, since a region may run on far beyond it. point and normal are written on success
// only, so callers can preset them with the region's plane and ignore the result.
bool OpeningElement::fit_side_plane(int side, int region, const Vec3d& near, Vec3d& point, Vec3d& normal) const
{
    if (side < kLeft || side > kTop || !mp_regionGraph || !mp_pointData || !mp_pointData->points() || region < 0 ||
        std::uint64_t(region) >= mp_regionGraph->node_count())
        return false;
    const std::vector<Vec3f>& points = *mp_pointData->points();
    const Vec3d rp = mp_regionGraph->plane_point(region);
    Vec3d rn = mp_regionGraph->plane_normal(region);
    if (!(rn.norm() > 0.0)) return false;
    rn.normalize();
    // The element axis the side runs along (y for the left and right sides, x for the others)
    // and how far from its middle the face may reach.
    const int along = (side == kLeft || side == kRight) ? 1 : 0;
    const double reach = 1.5 * (along == 1 ? m_height : m_width) + kMaxRevealDepth;
    const double middle = m_worldToElement.transform_point(near)[along];
    // p is in world coordinates, where the fit is made; a (along the side) and z (depth) are in
    // element coordinates, where the zone and its margins are measured.
    struct Sample
    {
        Vec3d p;
        double a, z;
    };
    std::vector<Sample> zone;
    double aMin = 1e300, aMax = -1e300, zMin = 1e300, zMax = -1e300;
    for (std::uint64_t i : mp_regionGraph->points(std::uint64_t(region))) {
        if (i >= points.size()) continue;
        const Vec3d p = door_window_vec(points[i]);
        // Leaves out members too far from the region's plane, before the more expensive
        // transformation.
        if (std::abs((p - rp) | rn) > kRevealBand) continue;
        const Vec3d e = m_worldToElement.transform_point(p);
        // Keeps points from just in front of the wall face to the greatest reveal depth, and not
        // too far from the side's middle along it.
        if (e[2] > 0.02 || e[2] < -kMaxRevealDepth || std::abs(e[along] - middle) > reach) continue;
        zone.push_back({p, e[along], e[2]});
        aMin = std::min(aMin, e[along]), aMax = std::max(aMax, e[along]);
        zMin = std::min(zMin, e[2]), zMax = std::max(zMax, e[2]);
    }
    if (zone.size() < std::size_t(kMinRevealPoints)) return false;
    // The face's ends: at most kCornerMargin, and never more than a fifth of its extent.
    const double marginA = std::min(kCornerMargin, 0.2 * (aMax - aMin));
    // A face 0.1 deep loses at most 0.02 at either end, so at least three fifths of it remain.
    const double marginZ = std::min(kCornerMargin, 0.2 * (zMax - zMin));
    // Fitted, then refitted without the points the fit leaves farther off than the scan's
    // noise explains, until none is left out. A fit whose points lie along a line (a sparse
    // reveal keeps one scan column once its ends are left out) gives no plane.
    Vec3d lineCentre(0.0, 0.0, 0.0), lineDirection(0.0, 0.0, 0.0);
    bool line = false;
    // Takes the points by value because the passes erase from them. centroid and n may have been
    // written even when the result is false, so they count only after true.
    const auto fit = [&](std::vector<Vec3d> kept, Vec3d& centroid, Vec3d& n) {
        for (int pass = 0; pass < 6; ++pass) {
            if (kept.size() < std::size_t(kMinRevealPoints)) return false;
            Eigen::Vector3d mean = Eigen::Vector3d::Zero();
            for (const Vec3d& p : kept) mean += Eigen::Vector3d(p[0], p[1], p[2]);
            mean /= double(kept.size());
            Eigen::Matrix3d cov = Eigen::Matrix3d::Zero();
            for (const Vec3d& p : kept) {
                const Eigen::Vector3d q = Eigen::Vector3d(p[0], p[1], p[2]) - mean;
                cov += q * q.transpose();
            }
            // The solver sorts its eigenvalues in ascending order: column 0 is the direction of
            // least spread and hence the plane's normal, column 2 that of the greatest spread.
            const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(cov);
            if (solver.info() != Eigen::Success) return false;
            centroid = Vec3d(mean[0], mean[1], mean[2]);
            // The middle eigenvalue measures the width of the points across their longest
            // direction. If that is tiny they form a line, around which a plane could turn freely,
            // so the line is kept for the fallback. Rounding can make the eigenvalue slightly
            // negative, hence the max before the root.
            if (std::sqrt(std::max(0.0, solver.eigenvalues()[1]) / double(kept.size())) < kMinRevealSpread) {
                const Eigen::Vector3d u = solver.eigenvectors().col(2);
                lineCentre = centroid;
                lineDirection = Vec3d(u[0], u[1], u[2]).normalized();
                line = true;
                return false;
            }
            const Eigen::Vector3d v = solver.eigenvectors().col(0);
            n = Vec3d(v[0], v[1], v[2]).normalized();
            double squares = 0.0;
            for (const Vec3d& p : kept) squares += std::pow((p - centroid) | n, 2);
            // The limit is 2.5 times the root mean square distance, but at least 0.002. A value of
            // 0.004 gives 0.01, while 0.0005 would give 0.00125 and is raised to 0.002, so clean
            // data isn't trimmed away.
            const double limit = std::max(0.002, 2.5 * std::sqrt(squares / double(kept.size())));
            const std::size_t before = kept.size();
            kept.erase(std::remove_if(kept.begin(), kept.end(),
                                      [&](const Vec3d& p) { return std::abs((p - centroid) | n) > limit; }),
                       kept.end());
            if (kept.size() == before) return true;
        }
        // After six passes the last fit stands, even if its trimming still removed points.
        return true;
    };
    // The face's ends left out along it and across the wall; where that leaves too few
    // points or a line, only along it (the fit then leaves the front's and back's points out).
    std::vector<Vec3d> inside, alongOnly;
    for (const Sample& s : zone) {
        if (s.a < aMin + marginA || s.a > aMax - marginA) continue;
        alongOnly.push_back(s.p);
        // inside is a subset of alongOnly, so the second fit has at least as many points to work
        // with.
        if (s.z >= zMin + marginZ && s.z <= zMax - marginZ) inside.push_back(s.p);
    }
    Vec3d centroid(0.0, 0.0, 0.0), n = rn;
    // The second fit runs only if the first has failed.
    const bool fitted = fit(inside, centroid, n) || fit(alongOnly, centroid, n);
    if (!fitted) {
        // The face's points lie along one line (a reveal seen at a grazing angle keeps a
        // single scan column): the scan fixes the line only, and the face is taken through it
        // square to the wall, as reveals are built; a line running across the wall gives the
        // plane through it nearest to the region's.
        if (!line) return false;
        // The element's z axis in world, which is the direction through the wall.
        const Vec3d across = m_elementToWorld.transform_vector(Vec3d(0.0, 0.0, 1.0)).normalized();
        // A line more than 60 degrees off that direction runs along the wall, and the face is
        // spanned by the line and the direction through the wall: a line (0, 1, 0) and across (0,
        // 0, 1) give the normal (1, 0, 0). Otherwise the region's normal is used without its part
        // along the line.
        n = std::abs(lineDirection | across) < 0.5 ? (lineDirection % across) : rn - lineDirection * (rn | lineDirection);
        // The region's normal can be parallel to the line, and then nothing is left to make a
        // normal from.
        if (!(n.norm() > 1e-9)) return false;
        n.normalize();
        centroid = lineCentre;
    }
    // The sign of an eigenvector or cross product is arbitrary. Callers go by the region's normal
    // facing into the opening, so n is turned the same way.
    if ((n | rn) < 0.0) n = -n;
    // A plane fitted far off the region's is a fit of something else; through a single line,
    // the region's plane is no guide to compare with.
    if (fitted && (n | rn) < std::cos(kMaxRefitAngleDeg * M_PI / 180.0)) return false;
    point = centroid;
    normal = n;
    return true;
}

// Tells how far behind the front the region's points reach near the given place, or -1 if no point
// qualifies.
double OpeningElement::region_depth_behind_front(int region, const Vec3d& near, double reach) const
{
    if (!mp_regionGraph || !mp_pointData || !mp_pointData->points() || region < 0 ||
        std::uint64_t(region) >= mp_regionGraph->node_count())
        return -1.0;
    const std::vector<Vec3f>& points = *mp_pointData->points();
    double deepest = -1.0;
    for (std::uint64_t i : mp_regionGraph->points(std::uint64_t(region))) {
        if (i >= points.size()) continue;
        const Vec3f& q = points[i];
        const Vec3d p(q[0], q[1], q[2]);
        if ((p - near).norm() > reach + kMaxRevealDepth) continue;
        // Element z is negative behind the front, so z = -0.25 is a depth of 0.25.
        const double depth = -m_worldToElement.transform_point(p)[2];
        // Points beyond the limit are skipped, not cut back to it, so a region running on doesn't
        // report the limit itself unless a point lies there.
        if (depth < 0.0 || depth > kMaxRevealDepth) continue;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

// Front, sides and back are handled in separate steps. Moving the front or a side can shift where
// the back belongs, so the back is settled after them.
void OpeningElement::drag(const ElementPick& pick, int modifiers)
{
    Vec3d x;
    if (!drag_x_axis(x)) return;
    const int region = m_mesh.m_activeRegion;

    bool frontMoved = false;
    if (region == kFront && pick.rayValid && snap_sides_to_regions(pick, x, m_fixWidth)) {
        frontMoved = true;
        // With two walls the back lies on the second one. Clearing frontMoved then skips the
        // search for a back at the end.
        if (m_interfaces.size() == 2) {
            const bool fitted = fit_back_to_second_interface();
            LOG_DEBUG_STREAM("Front moved / side projected. project back to interface: " << fitted << std::endl);
            frontMoved = false;
        }
    }

    if (region < kFront) {
        LOG_DEBUG_STREAM("Single picked region: " << region << std::endl);
        // Each call starts again from the backup, so successive movements of one drag don't add
        // up.
        restoreBackup();
        if (move_side(pick, modifiers, x, m_fixWidth)) {
            if (m_fixDepth) {
                LOG_DEBUG_STREAM("Project fix depth: " << m_depth << std::flush);
                Vec3d p(0.0, 0.0, 0.0), n(0.0, 0.0, 0.0);
                // Puts the back at the fixed depth again. For a dormer window this plane depends
                // on the bottom side, which may just have moved.
                if (back_plane(p, n) && project_region(kBack, p, n))
                    set_region_state(kBack, ElementRegionState::kAttached, -1, p, n);
            } else if (m_interfaces.size() == 2) {
                const bool fitted = fit_back_to_second_interface();
                LOG_DEBUG_STREAM("Side moved. project back to interface: " << fitted << std::endl);
            }
        }
    }

    // A fixed depth leaves nothing to drag here. Otherwise back_plane supplies the normal the back
    // keeps and the line for a free drag.
    if (region == kBack && !m_fixDepth) {
        restoreBackup();
        Vec3d p(0.0, 0.0, 0.0), n(0.0, 0.0, 0.0);
        if (back_plane(p, n)) move_back(pick, modifiers, p, n);
    }

    Vec3d f, n;
    if (frontMoved && get_region_plane(kFront, f, n)) {
        if (!m_fixDepth) {
            LOG_DEBUG_STREAM("Adapt back region: free depth" << std::endl);
            // The front's normal points into the wall, so the back gets the opposite one. The
            // result may be ignored: if nothing is found, the back keeps the place it had after
            // the drop.
            snap_back_to_region(-n);
        } else {
            LOG_DEBUG_STREAM("Adapt back region: fix depth" << std::endl);
            Vec3d p(0.0, 0.0, 0.0), bn(0.0, 0.0, 0.0);
            if (back_plane(p, bn) && project_region(kBack, p, bn))
                set_region_state(kBack, ElementRegionState::kAttached, -1, p, bn);
        }
    }
}

void OpeningElement::applyConfig(QWidget* configWidget, bool& changed)
{
    // Set first, so a panel that can't be read reports no change and leaves the settings alone.
    changed = false;
    ElementConfigValues values;
    if (!read_element_config(configWidget, values)) return;
    applyConfigValues(values, changed);
}

void OpeningElement::add_drag_hints(ToolPanel* hud, const QString& frameText) const
{
    // Indexed by region, so the order must follow the region constants. The front has no name
    // because it is never listed as undefined.
    static const char* const kSideNames[6] = {QT_TRANSLATE_NOOP("ModelingElements", "Left"),
                                              QT_TRANSLATE_NOOP("ModelingElements", "Bottom"),
                                              QT_TRANSLATE_NOOP("ModelingElements", "Right"),
                                              QT_TRANSLATE_NOOP("ModelingElements", "Top"),
                                              nullptr,
                                              QT_TRANSLATE_NOOP("ModelingElements", "Back")};
    int defined = 0;
    QStringList undefined;
    for (int r = 0; r < kRegionCount; ++r) {
        if (m_mesh.m_regionStates[r].kind != ElementRegionState::kUndefined) {
            ++defined;
        } else if (kSideNames[r]) {
            undefined << door_window_tr(kSideNames[r]);
        }
    }
    // With one wall the front is the only defined face until a drop has placed something, so a
    // count of 1 still calls for frameText.
    if (defined > 1) {
        hud->addHint({.text = door_window_tr(QT_TRANSLATE_NOOP("ModelingElements", "Drag a side and move it to a planar region")),
                      .mouseButton = kLeftMouse});
        hud->addHint({.text = door_window_tr(QT_TRANSLATE_NOOP("ModelingElements", "Drag free in polygon direction")),
                      .modifier = 2,
                      .mouseButton = kLeftMouse});
        hud->addHint({.text = door_window_tr(QT_TRANSLATE_NOOP("ModelingElements", "Drag free in direction orthogonal to interface")),
                      .modifier = 1,
                      .mouseButton = kLeftMouse});
        if (!undefined.isEmpty())
            hud->addHint({QStringLiteral("(!) ") + door_window_tr(QT_TRANSLATE_NOOP("ModelingElements", "Undefined sides")) + QStringLiteral(": ") +
                          undefined.join(QStringLiteral(", "))});
    } else {
        hud->addHint({.text = frameText, .mouseButton = kLeftMouse});
    }
}

// ---------------------------------------------------------------------------------------
// DoorElement

DoorElement::DoorElement(PointData* pointData, RegionGraphView* regionGraph, const ReferenceFrame* frameSource,
                         int requiredInterfaces)
    : OpeningElement(pointData, regionGraph, frameSource, requiredInterfaces, kDefaultWidth, kDefaultHeight,
                     kDefaultDepth)
{
    initializeGeometry();
}

// The back lies m_depth behind the front and faces it. For a front at z = 0 with the normal (0, 0,
// -1) and a depth of 0.2, the point is at z = -0.2 and the normal is (0, 0, 1).
bool DoorElement::back_plane(Vec3d& point, Vec3d& normal) const
{
    Vec3d f, n;
    if (!get_region_plane(kFront, f, n)) return false;
    const Vec3d outward = -n;
    point = f - outward * m_depth;
    normal = outward;
    return true;
}

// Stores the settings without touching the mesh; new sizes take effect when updateGeometry next
// runs. `changed` reports a different number of walls and nothing else.
void DoorElement::applyConfigValues(const ElementConfigValues& values, bool& changed)
{
    m_elementDirection = values.inwards ? kInwards : kOutwards;
    // The flags are rebuilt from zero, so leaves of a former door type don't linger. An unknown
    // type keeps the old subtype but has no leaves.
    m_attachedFlags = 0;
    switch (values.doorType) {
    case 0:
        if (values.frontLeft) m_attachedFlags |= kFrontLeft;
        if (values.frontRight) m_attachedFlags |= kFrontRight;
        if (values.backLeft) m_attachedFlags |= kBackLeft;
        if (values.backRight) m_attachedFlags |= kBackRight;
        m_subType = kHinged;
        break;
    case 1:
    case 2:
        if (values.left) m_attachedFlags |= kLeftLeaf;
        if (values.right) m_attachedFlags |= kRightLeaf;
        m_subType = values.doorType == 1 ? kSliding : kLiftingSliding;
        break;
    case 3:
        m_subType = kGarage;
        break;
    default:
        break;
    }
    m_fixDepth = values.doorFixDepth;
    // Without a fixed depth the default returns, not the value last typed in. The width below
    // works the same way.
    m_depth = m_fixDepth ? values.doorDepth : kDefaultDepth;
    m_fixWidth = values.doorFixWidth;
    m_width = m_fixWidth ? values.doorWidth : kDefaultWidth;
    m_openingAngle = values.openingAngle;
    // Must be compared before the next line overwrites the old number.
    changed = values.doorWalls != m_requiredInterfaces;
    m_requiredInterfaces = values.doorWalls;
}

bool DoorElement::integrate(SurfaceElementMap& map)
{
    std::vector<std::shared_ptr<SurfaceElement>> created;
    const bool ok = integrate_element_sides(*this, map, created, &m_integrationProblem);
    if (!ok) return false;
    // The door's properties go onto each created element, and not before integrate_element_sides
    // has succeeded. Type 2 marks a door here, as type 1 marks a window in
    // WindowElement::integrate.
    for (const auto& element : created) {
        ArchitecturalElementProperties& info = element->architectural_info;
        info.m_elementType = 2;
        info.set_sub_type(m_subType);
        info.set_attached_flags(static_cast<int>(m_attachedFlags));
        info.set_element_direction(m_elementDirection);
        info.set_door_opening_angle(m_openingAngle);
    }
    return true;
}

void DoorElement::updateHelpText(ToolPanel* hud)
{
    if (!hud) return;
    // The cast keeps the subtraction signed. Without it, more walls than required would wrap round
    // to a huge number and ask for yet another wall.
    const int missing = m_requiredInterfaces - static_cast<int>(m_interfaces.size());
    if (missing >= 1) {
        hud->addHint({.text = door_window_tr(QT_TRANSLATE_N_NOOP("ModelingElements", "Select %n wall(s) adjacent to the door"), missing),
                      .mouseButton = kLeftMouse});
        return;
    }
    add_drag_hints(hud, door_window_tr(QT_TRANSLATE_NOOP("ModelingElements", "Drag the front-facing side close to a door-frame and drop it")));
}

void DoorElement::door_swing_polygon(const std::vector<OpenMesh::VertexHandle>& corners, const Vec3d& hingePoint,
                                     const Vec3d& hingeAxis, bool positive, Polygon3D& polygon) const
{
    // Built so that the rightmost factor acts first: move the hinge to the origin, turn, move
    // back, then go from element to world. Without the two translations the leaf would turn about
    // the element's origin. The angle is a fixed 45 degrees for the symbol, not m_openingAngle.
    Matrix4x4 m = m_elementToWorld * Matrix4x4::translation(hingePoint);
    m.rotate(positive ? 45.0 : -45.0, hingeAxis);
    m = m * Matrix4x4::translation(-hingePoint);
    polygon.clear();
    polygon.closed = true;
    for (auto vh : corners) {
        const Vec3d p = m.transform_point(m_mesh.point(vh));
        polygon.add_point(Vec3f(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])));
    }
}

void DoorElement::getSymbolPolygons(std::vector<Polygon3D>& polygons) const
{
    // The code below addresses the corners by number from 0 to 7, so a mesh with another vertex
    // count gets no symbol.
    if (m_mesh.n_vertices() != 8) return;
    auto vertex = [this](int i) { return m_mesh.point(OpenMesh::VertexHandle(i)); };
    if (m_subType == kHinged) {
        // The low three bits being zero counts as outward; this flips the turning sense of the
        // leaves below.
        const bool outward = (m_elementDirection & 7) == 0;
        struct Leaf
        {
            std::uint64_t bit;
            int region, hingeFrom, hingeTo;
            bool positive;
        };
        // Each hinge is an upright edge of the box: 0-1 and 3-2 at the front, 4-5 and 7-6 at the
        // back. The turning sense is mirrored between left and right and between front and back,
        // so with outward true the back left leaf turns by +45 and the back right one by -45.
        const Leaf leaves[4] = {{kBackLeft, kBack, 4, 5, outward},
                                {kBackRight, kBack, 7, 6, !outward},
                                {kFrontLeft, kFront, 0, 1, !outward},
                                {kFrontRight, kFront, 3, 2, outward}};
        for (const Leaf& leaf : leaves) {
            if (!(m_attachedFlags & leaf.bit)) continue;
            std::vector<OpenMesh::VertexHandle> corners;
            if (!get_region_boundary(leaf.region, corners)) continue;
            Polygon3D polygon;
            door_swing_polygon(corners, vertex(leaf.hingeFrom), vertex(leaf.hingeTo) - vertex(leaf.hingeFrom),
                               leaf.positive, polygon);
            polygons.push_back(std::move(polygon));
        }
        return;
    }
    if (m_subType != kSliding && m_subType != kLiftingSliding) return;
    // Vertex i + 4 lies behind vertex i, so the means give a panel halfway through the wall, with
    // A and B on its left edge and D and C on its right.
    const Vec3d A = (vertex(0) + vertex(4)) * 0.5, B = (vertex(1) + vertex(5)) * 0.5;
    const Vec3d C = (vertex(2) + vertex(6)) * 0.5, D = (vertex(3) + vertex(7)) * 0.5;
    auto toPolygon = [this](std::initializer_list<Vec3d> points) {
        Polygon3D polygon;
        polygon.closed = true;
        for (const Vec3d& p : points) {
            const Vec3d w = m_elementToWorld.transform_point(p);
            polygon.add_point(Vec3f(static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2])));
        }
        return polygon;
    };
    // The left leaf covers the first 40 % of the width and the right one the last 40 %. For a
    // width of 1 they run from 0 to 0.4 and from 0.6 to 1, with a gap between them.
    if (m_attachedFlags & kLeftLeaf) polygons.push_back(toPolygon({A, B, B * 0.6 + C * 0.4, A * 0.6 + D * 0.4}));
    if (m_attachedFlags & kRightLeaf) polygons.push_back(toPolygon({A * 0.4 + D * 0.6, B * 0.4 + C * 0.6, C, D}));
}

// ---------------------------------------------------------------------------------------
// WindowElement

WindowElement::WindowElement(PointData* pointData, RegionGraphView* regionGraph, const ReferenceFrame* frameSource)
    : OpeningElement(pointData, regionGraph, frameSource, 1, kDefaultWidth, kDefaultHeight, kDefaultDepth)
{
    initializeGeometry();
}

void WindowElement::place_box()
{
    // The plain box has to exist first, because back_plane reads the front and bottom planes from
    // it.
    OpeningElement::place_box();
    if (m_subType != kDormer) return;
    Vec3d p(0.0, 0.0, 0.0), n(0.0, 0.0, 0.0);
    if (back_plane(p, n)) project_region(kBack, p, n);
}

// For a plain window the back is parallel to the front at m_depth. For a dormer it faces
// horizontally, whatever the slope of the front, and its depth is measured from the front's lower
// edge.
bool WindowElement::back_plane(Vec3d& point, Vec3d& normal) const
{
    Vec3d f, n, bottomPoint, bottomNormal;
    if (!get_region_plane(kFront, f, n) || !get_region_plane(kBottom, bottomPoint, bottomNormal)) return false;
    switch (m_subType) {
    case kPlain:
        normal = -n;
        point = f + n * m_depth;
        return true;
    case kDormer: {
        const Vec3d up = up_direction();
        // Crossing twice with up removes the upright part of n and reverses the rest: n = (0, 0,
        // -1) with up = (0, 1, 0) gives (0, 0, 1), which faces the front.
        const Vec3d horizontal = (n % up) % up;
        Vec3d linePoint, lineDirection;
        // The front and bottom planes meet in the lower edge. If they are parallel there is no
        // edge and no back plane.
        if (!intersect_two_planes(f, n, bottomPoint, bottomNormal, linePoint, lineDirection)) return false;
        Vec3d nearest;
        // Takes the point of that edge nearest to the front's own point, so the back is set off
        // from there.
        distPointInfiniteLine(f, linePoint, lineDirection, &nearest);
        normal = horizontal;
        point = nearest - horizontal * m_depth;
        return true;
    }
    default:
        LOG_ERROR_STREAM("Not handled case: " << m_subType << std::endl);
        return true;
    }
}

void WindowElement::applyConfigValues(const ElementConfigValues& values, bool& changed)
{
    m_subElements = values.windowParts;
    // The combo box index is used directly as the subtype, so its entries must match kPlain and
    // kDormer. Any other index keeps the former subtype.
    if (values.windowType == kPlain || values.windowType == kDormer) m_subType = values.windowType;
    m_fixDepth = values.windowFixDepth;
    m_depth = m_fixDepth ? values.windowDepth : kDefaultDepth;
    m_fixWidth = values.windowFixWidth;
    m_width = m_fixWidth ? values.windowWidth : kDefaultWidth;
    changed = values.windowWalls != m_requiredInterfaces;
    m_requiredInterfaces = values.windowWalls;
}

bool WindowElement::integrate(SurfaceElementMap& map)
{
    std::vector<std::shared_ptr<SurfaceElement>> created;
    const bool ok = integrate_element_sides(*this, map, created, &m_integrationProblem);
    // On failure no window properties are written to any element.
    if (!ok) return false;
    for (const auto& element : created) {
        ArchitecturalElementProperties& info = element->architectural_info;
        info.m_elementType = 1;
        info.set_sub_type(m_subType);
        info.set_subelement_count(m_subElements);
    }
    return true;
}

void WindowElement::updateHelpText(ToolPanel* hud)
{
    if (!hud) return;
    // Signed for the same reason as in DoorElement::updateHelpText.
    const int missing = m_requiredInterfaces - static_cast<int>(m_interfaces.size());
    if (missing >= 1) {
        hud->addHint({.text = door_window_tr(QT_TRANSLATE_NOOP("ModelingElements", "Select a wall adjacent to the window")),
                      .mouseButton = kLeftMouse});
        return;
    }
    add_drag_hints(hud, door_window_tr(QT_TRANSLATE_NOOP("ModelingElements", "Drag the front-facing side close to a window-frame and drop it")));
}

}  // namespace Xol
