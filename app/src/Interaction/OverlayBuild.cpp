/*
 * Fills an OverlayBuild with the lines, points, quads and shade square that picture a tool's
 * state, using CPU data only. The two picker overlays read a picker through its getters, reduce
 * planes to segments and projected points with the geometry helpers, and append through
 * addSegment, addArrow and overlayPlaneQuad. Output lists are passed by reference and only
 * appended to, so several builders can share one build. Sizes follow planeSize, which has to be
 * set before a builder runs.
 */
#include "Interaction/OverlayBuild.h"

#include "Data/ConstraintVertex.h"
#include "Geometry/NormalGeometry.h"
#include "Geometry/PlaneIntersection.h"
#include "Geometry/VectorGeometry.h"
#include "Interaction/CornerPicker.h"
#include "Interaction/CutPlanePicker.h"
#include "RenderObjects/ModelRenderObjects.h"
#include "Utils/ColorConversion.h"
#include "Utils/ColorPalette.h"

#include <cmath>

namespace Xol {

namespace {

constexpr double kOverlayRadPerDegree = 0.017453292519943295;

Vec3f overlay_f(const Vec3d& v)
{
    return Vec3f(float(v[0]), float(v[1]), float(v[2]));
}

Vec3d overlay_d(const Vec3f& v)
{
    return Vec3d(v[0], v[1], v[2]);
}

}  // namespace

// The entry is used directly as an index, so it must be a valid position in the fixed palette; a
// negative one would wrap to a huge index in the cast.
Vec4f overlayColor(int paletteEntry, float alpha)
{
    const Vec3f c = rgb8_to_float(ColorPalette::instance().m_fixedColors[std::size_t(paletteEntry)]);
    return Vec4f(c[0], c[1], c[2], alpha);
}

// Each segment is a pair of consecutive vertices, so a list must keep an even length. Unequal
// sizes at the two ends give a taper, which addArrow uses for its head.
void OverlayBuild::addSegment(std::vector<RenderVertex>& list, const Vec3f& a, const Vec3f& b, const Vec4f& color,
                              float sizeA, float sizeB)
{
    list.emplace_back(a, color, sizeA);
    list.emplace_back(b, color, sizeB);
}

// With show false only the position changes: a sphere that an earlier call on the same build made
// visible stays visible at its earlier scale.
void OverlayBuild::placeSphere(const Vec3f& p, bool show, float scale)
{
    cursorSphere.moved = true;
    cursorSphere.position = p;
    if (!show) return;
    cursorSphere.scaled = true;
    cursorSphere.scale = scale;
    cursorSphere.visible = true;
}

// With origin (0,0,0), a = (10,0,0) and fraction 0.7, the shaft runs from x = 0 to 7 and the head
// from 7 to 10. The tip is at origin + a, so the length of a is the length of the arrow.
void OverlayBuild::addArrow(std::vector<RenderVertex>& list, const Vec3f& origin, const Vec3f& a, const Vec4f& color,
                            float shaftFraction)
{
    const Vec3f shaft = origin + a * shaftFraction;
    addSegment(list, origin, shaft, color, 8.0f, 8.0f);
    addSegment(list, shaft, origin + a, color, 20.0f, 1.0f);
}

void OverlayBuild::addLoop(const std::vector<ConstraintVertex>& loop, const Vec4f& markerColor, float markerSize,
                           const Vec4f& lineColor, float lineSize)
{
    const auto f = [](const Vec3d& v) { return Vec3f(float(v[0]), float(v[1]), float(v[2])); };
    const std::size_t n = loop.size();
    // The modulo closes the loop: three vertices give the segments 0-1, 1-2 and 2-0. A single
    // vertex gives a segment of zero length, and an empty loop adds nothing.
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3f a = f(loop[i].position);
        addPoint(a, markerColor, markerSize);
        addSegment(lines, a, f(loop[(i + 1) % n].position), lineColor, lineSize);
    }
}

// Replaces whatever squares the shade mesh held, while appendShadeSquare adds to them. The normals
// are computed last because they need the finished faces.
void OverlayBuild::setShadeSquare(const Vec3d& c, const Vec3d& n, const Vec4f& color)
{
    shadeMesh.set = true;
    shadeMesh.baseColor = shadeMesh.secondaryBaseColor = color;
    shadeMesh.depthOffset = 0.0f;
    shadeMesh.mesh.clear();
    appendShadeSquare(c, n);
    shadeMesh.mesh.request_face_normals();
    shadeMesh.mesh.update_face_normals();
}

void OverlayBuild::appendShadeSquare(const Vec3d& c, const Vec3d& n)
{
    const Vec3d u = any_orthogonal(n);
    const Vec3d v = (n % u).normalized();
    // Half the side, as the corners are measured from the centre: planeSize 20 puts them 10 along
    // u and 10 along v from c.
    const double s = planeSize / 2.0;
    TriMeshd& mesh = shadeMesh.mesh;
    const TriMeshd::VertexHandle v1 = mesh.add_vertex(c - u * s - v * s);
    const TriMeshd::VertexHandle v2 = mesh.add_vertex(c + u * s - v * s);
    const TriMeshd::VertexHandle v3 = mesh.add_vertex(c + u * s + v * s);
    const TriMeshd::VertexHandle v4 = mesh.add_vertex(c - u * s + v * s);
    // Both triangles run counter-clockwise seen from the tip of n, because v = n x u makes u x v
    // point along n. Their face normals therefore agree with n; swapping two corners would flip
    // one.
    mesh.add_face(v1, v2, v3);
    mesh.add_face(v1, v3, v4);
}

void initOverlayPlane(PlaneQuad& plane)
{
    plane.frame = PlaneFrame();
    plane.color = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
}

PlaneQuad overlayPlaneQuad(const OverlayBuild& build, const Vec3d& p, const Vec3d& n, float alpha)
{
    PlaneQuad quad;
    initOverlayPlane(quad);
    quad.frame.set_frame_from_normal(p, n, build.planeSize, build.planeSize, true);
    quad.color = overlayColor(1, alpha);
    return quad;
}

void addConstraintPlaneQuads(const OverlayBuild& build, const RegionPicker& picker, std::vector<PlaneQuad>& planes,
                             std::vector<PlaneQuad>& constructionPlanes)
{
    auto add = [&](const RegionPicker::ConstraintList& list) {
        for (const RegionPicker::ConstraintPtr& c : list) {
            // Null entries are skipped, so the number of quads can be smaller than the two lists
            // together.
            if (!c) continue;
            const PlaneQuad quad = overlayPlaneQuad(build, c->position(), c->normal());
            if (dynamic_cast<const RegionPicker::ConstructionConstraint*>(c.get()))
                constructionPlanes.push_back(quad);
            else
                planes.push_back(quad);
        }
    };
    add(picker.constraints());
    add(picker.candidates());
}

void addCornerPickerOverlay(OverlayBuild& build, const CornerPicker& picker, std::vector<RenderVertex>& lines,
                            std::vector<RenderVertex>& points, std::vector<PlaneQuad>& planes,
                            std::vector<PlaneQuad>& constructionPlanes)
{
    addConstraintPlaneQuads(build, picker, planes, constructionPlanes);

    std::vector<Vec3d> positions, normals;
    picker.getConstraintPlanes(positions, normals);
    // Read before the candidate planes join the same lists, since this count is what later
    // separates accepted planes from candidates by index.
    const std::size_t accepted = positions.size();
    const bool freeMode = picker.freeMode();
    if (!freeMode) picker.getCandidatePlanes(positions, normals);
    // Three planes at most keep the result to three pairs: 0-1, 0-2 and 1-2. Accepted planes come
    // first, so candidates only fill the places left.
    const std::size_t m = std::min<std::size_t>(positions.size(), 3);

    struct Line
    {
        Vec3d centre, direction;
    };
    std::vector<Line> found;
    const Vec4f lineColor = overlayColor(0, 0.9f);
    const double half = build.planeSize / 2.0;
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = i + 1; j < m; ++j) {
            Vec3d point, direction;
            // A pair without an intersection line, such as parallel planes, is left out, so found
            // may hold fewer lines than there are pairs.
            if (!intersect_two_planes(positions[i], normals[i], positions[j], normals[j], point, direction)) continue;
            // The segment's centre comes from the first two plane positions, whatever the pair.
            Vec3d centre = point;
            // Index 1 is valid here because the inner loop is entered only when m is at least 2.
            const Vec3d across = positions[1] - positions[0];
            // Two planes at nearly the same position give no usable direction between them, so the
            // midpoint of the positions is related to the line instead.
            if (across.norm() > 1e-6)
                closest_points_between_lines(point, direction, positions[0], across, &centre, nullptr);
            else
                distPointInfiniteLine((positions[0] + positions[1]) * 0.5, point, direction, &centre);
            found.push_back({centre, direction});
            // As i < j, testing j alone proves that both planes are accepted. With two accepted
            // planes and one candidate, pair 0-1 gets size 4 and pairs 0-2 and 1-2 get size 2.
            const float size = (j < accepted && !freeMode) ? 4.0f : 2.0f;
            build.addSegment(lines, overlay_f(centre - direction * half), overlay_f(centre + direction * half),
                             lineColor, size);
        }
    }

    Vec3f corner;
    // The quads and lines added so far stay in the build even when there is no corner yet.
    if (!picker.computeCorner(corner)) return;
    points.emplace_back(corner, overlayColor(5, 0.8f), freeMode ? 6.0f : 8.0f);
    // The square needs one unambiguous direction to lie across. Two crossing planes give one line;
    // three that cross each other give three lines and no square.
    if (found.size() != 1) return;

    build.setShadeSquare(overlay_d(corner), found.front().direction, Vec4f(0.8f, 0.8f, 0.8f, 1.0f));
}

void addCornerPickerOverlay(OverlayBuild& build, const CornerPicker& picker)
{
    addCornerPickerOverlay(build, picker, build.lines, build.points, build.planes, build.solidPlanes);
}

void addCutPlaneOverlay(OverlayBuild& build, const CutPlanePickerBase& picker, const InteractionBase& tool,
                        std::vector<RenderVertex>& lines, std::vector<RenderVertex>& points,
                        std::vector<RenderVertex>& plainLines)
{
    const Vec3d normal = picker.planeNormal();
    const Vec3f n = overlay_f(normal);
    // The plane is drawn where the current offset has moved it: a point of the picker's plane
    // shifted along the normal. Points are projected onto this shifted plane below.
    const Vec3f origin = overlay_f(picker.planeOrigin() + normal * picker.currentOffset());

    if (picker.controlMode()) {
        if (tool.mousePosition3DValid()) points.emplace_back(tool.mousePosition3D(), overlayColor(11, 1.0f), 4.0f);
        return;
    }
    if (!picker.buttonDown()) {
        // The orientation scales the normal, so a negative value turns the arrow to the other side
        // of the plane.
        const Vec3f arrow = overlay_f(normal * picker.orientation());
        auto addArrow = [&](const Vec3f& at, const Vec4f& color) {
            Vec3f p;
            // The line direction is the plane normal itself, so this drops the point
            // perpendicularly onto the shifted plane.
            if (!intersectLinePlane(at, n, origin, n, p)) return;
            build.addArrow(plainLines, p, arrow, color, 0.75f);
            points.emplace_back(p, color, 20.0f);
        };
        if (picker.dragArmed()) addArrow(overlay_f(picker.dragAnchor()), overlayColor(9, 1.0f));
        if (picker.cursorOnPlane()) addArrow(overlay_f(picker.cursorPoint()), overlayColor(0, 1.0f));
        return;
    }
    if (!picker.cursorOnPlane()) return;
    Vec3f p;
    if (!intersectLinePlane(overlay_f(picker.cursorPoint()), n, origin, n, p)) return;
    const float size = float(build.planeSize);
    // Extends planeSize to each side of p, so with a unit normal and planeSize 20 the line is 40
    // long.
    build.addSegment(lines, p + n * size, p - n * size, overlayColor(0, 1.0f), 2.0f);
    points.emplace_back(p, overlayColor(0, 1.0f), 8.0f);
}

void addArcLines(const OverlayBuild&, const Vec3f& centre, const Vec3f& axis, const Vec3f& start, const Vec4f& color,
                 float size, float maxAngle, float step, std::vector<RenderVertex>& lines)
{
    // Remembers where this call's vertices begin, so that the zero-axis case below rewrites only
    // those and not segments already in the list.
    const std::size_t first = lines.size();
    const double length = overlay_d(axis).norm();
    // The substitute axis avoids a division by zero and lets the arc produce its usual number of
    // vertices, whose positions are then overwritten.
    const Vec3d unitAxis = length > 0.0 ? overlay_d(axis) / length : Vec3d(0.0, 0.0, 1.0);
    addArcLines(lines, overlay_d(centre), overlay_d(start), unitAxis, maxAngle, step, size, color);
    // Without an axis there is no rotation: every segment stays at the start point.
    if (length == 0.0)
        for (std::size_t i = first; i < lines.size(); ++i) lines[i].position = centre + start;
}

bool intersectLinePlane(const Vec3f& p, const Vec3f& d, const Vec3f& q, const Vec3f& n, Vec3f& out)
{
    const float nd = n | d;
    // The limit applies to the raw dot product, so it depends on the lengths of n and d as well as
    // on the angle; a very short d is rejected even along n. On failure out is left untouched.
    if (std::abs(double(nd)) < 0.001) return false;
    // With p = (0,0,5), d = (0,0,-1), q = (0,0,2) and n = (0,0,1), nd is -1 and t = (2 - 5) / -1 =
    // 3, which gives (0,0,2). A negative t is accepted, so the plane may lie behind p.
    const float t = ((n | q) - (n | p)) / nd;
    out = p + d * t;
    return true;
}

void addRotationToMatrix(float* matrix, float degrees, const Vec3f& axis, bool left)
{
    const double length = overlay_d(axis).norm();
    if (length == 0.0) return;
    const Vec3d a = overlay_d(axis) / length;
    const double angle = double(degrees) * kOverlayRadPerDegree;
    const double c = std::cos(angle), s = std::sin(angle);
    float r[16] = {};
    // Column-major: r[col * 4 + row].
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) r[col * 4 + row] = float((row == col ? c : 0.0) + (1.0 - c) * a[row] * a[col]);
    // These six terms are the sine part of the axis-angle formula. For 90 degrees about (0,0,1),
    // column 0 becomes (0,1,0), so x turns onto y: positive angles are counter-clockwise seen from
    // the axis tip.
    r[1 * 4 + 0] += float(-s * a[2]);
    r[2 * 4 + 0] += float(s * a[1]);
    r[0 * 4 + 1] += float(s * a[2]);
    r[2 * 4 + 1] += float(-s * a[0]);
    r[0 * 4 + 2] += float(-s * a[1]);
    r[1 * 4 + 2] += float(s * a[0]);
    r[15] = 1.0f;
    // The product goes into a separate array because one factor is the matrix itself, whose
    // entries are still being read until the last sum.
    float out[16];
    const float* lhs = left ? r : matrix;
    const float* rhs = left ? matrix : r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += lhs[k * 4 + row] * rhs[col * 4 + k];
            out[col * 4 + row] = sum;
        }
    for (int i = 0; i < 16; ++i) matrix[i] = out[i];
}

}  // namespace Xol
