// The plan layout: walls computed by offsetting the area outlines and cutting the openings out,
// area fills reaching into their doors, door, window and stairs symbols, and the plainer
// rectification drawing of the editor.

#include "FloorPlans/FloorPlanLayout.h"

#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "Geometry/PolygonAreaOperations.h"
#include "Utils/LogStream.h"
#include "Utils/StopWatch.h"

#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <limits>
#include <set>

namespace Xol {

Vec2d plan_unit(const Vec2d& v)
{
    // A zero vector stays zero instead of becoming NaN, so callers that shift a point along the
    // result simply do not move it when two corners coincide.
    const double length = v.norm();
    return length > 0.0 ? Vec2d(v / length) : Vec2d(0.0, 0.0);
}

std::vector<DoorSwingSymbol> door_swing_symbols(const OpeningQuad& Q, int f, bool D)
{
    // Q[2]-Q[3] is the front side and Q[1]-Q[0] the back side; a leaf ends at the middle of its
    // side when the other leaf of that side is present too.
    const Vec2d m23 = 0.5 * (Q[2] + Q[3]), m10 = 0.5 * (Q[1] + Q[0]);
    std::vector<DoorSwingSymbol> swings;
    // The four bits are tested independently, so front and back symbols can occur together. For f
    // = 0xC0 the result is two half-width leaves, hinged at Q[2] and Q[3], both ending at the
    // middle of the front side, with opposite flips so that they mirror each other. Without any of
    // the bits the list is empty.
    if (f & 0x40) {
        LOG_DEBUG_STREAM("Left-Front" << std::endl);
        swings.push_back({Q[2], (f & 0x80) ? m23 : Q[3], D});
    }
    if (f & 0x400) {
        LOG_DEBUG_STREAM("Left-Back" << std::endl);
        swings.push_back({Q[1], (f & 0x800) ? m10 : Q[0], !D});
    }
    if (f & 0x80) {
        LOG_DEBUG_STREAM("Right-Front" << std::endl);
        swings.push_back({Q[3], (f & 0x40) ? m23 : Q[2], !D});
    }
    if (f & 0x800) {
        LOG_DEBUG_STREAM("Right-Back" << std::endl);
        swings.push_back({Q[0], (f & 0x400) ? m10 : Q[1], D});
    }
    return swings;
}

std::vector<DoorLeafSpan> door_leaf_spans(int f)
{
    // Bits 0x4 and 0x8 stand for one leaf each. 0xC gives the spans 0 to 0.5 and 0.5 to 1, the
    // second mirrored; 0x4 alone gives 0 to 1 unmirrored, and 0x8 alone 0 to 1 mirrored. With
    // neither bit the loop does not run, so n = 0 is never a divisor.
    const int leafBits = f & 0xC;
    const int n = ((leafBits & 0x4) ? 1 : 0) + ((leafBits & 0x8) ? 1 : 0);
    std::vector<DoorLeafSpan> leaves;
    for (int i = 0; i < n; ++i)
        leaves.push_back({double(i) / n, double(i + 1) / n, (i % 2 == 1) || (n == 1 && leafBits == 0x8)});
    return leaves;
}

FoldingLeafMarks folding_leaf_marks(const OpeningQuad& Q, const DoorLeafSpan& leaf)
{
    // Both functions run across the width in the same sense, from the Q[1]-Q[2] jamb at 0 to the
    // Q[0]-Q[3] jamb at 1, so equal t values face each other through the wall.
    const auto F01 = [&](double t) { return Vec2d(Q[1] * (1.0 - t) + Q[0] * t); };
    const auto F32 = [&](double t) { return Vec2d(Q[2] * (1.0 - t) + Q[3] * t); };
    // Mirroring swaps the two ends of the span; everything below follows from ta and tb and needs
    // no further case.
    const double ta = leaf.mirrored ? leaf.t0 : leaf.t1, tb = leaf.mirrored ? leaf.t1 : leaf.t0;
    const Vec2d f0 = F32(ta), f1 = F32(tb), f2 = F01(ta), f3 = F01(tb);
    const Vec2d r1 = plan_unit(f2 - f0), r2 = plan_unit(f3 - f1);
    const Vec2d M0 = 0.5 * (f0 + f1), M1 = 0.5 * (f2 + f3);
    FoldingLeafMarks m;
    m.r3 = plan_unit(M1 - M0);
    const Vec2d C = 0.5 * (M0 + M1);
    // The marks form two parallel strokes, 3.5 cm to either side of mid-depth: K1 to K0 from the
    // ta end to the centre, K3 to K2 from the centre to the tb end. For Q = (1, 0), (0, 0), (0,
    // 0.2), (1, 0.2) and an unmirrored full span, K1 = (1, 0.135), K0 = (0.5, 0.135), K3 = (0.5,
    // 0.065) and K2 = (0, 0.065).
    m.K0 = C - 0.035 * m.r3;
    m.K1 = 0.5 * (f0 + f2) - 0.035 * r1;
    m.K2 = 0.5 * (f1 + f3) + 0.035 * r2;
    m.K3 = C + 0.035 * m.r3;
    // Points from K1 through K0, so a caller can lengthen that stroke past the centre.
    m.r4 = plan_unit(m.K0 - m.K1);
    return m;
}

namespace {

using LayoutQuad = std::array<Vec2d, 4>;

double layout_cross(const Vec2d& a, const Vec2d& b)
{
    // Positive when b points to the left of a; the ray test and the wall fitting both depend on
    // this sign.
    return a[0] * b[1] - a[1] * b[0];
}

Vec2d layout_point(const Vec2f& p)
{
    return Vec2d(p[0], p[1]);
}

Vec2f layout_float(const Vec2d& p)
{
    return Vec2f(float(p[0]), float(p[1]));
}

// Distance of p from the infinite line through q along the unit direction h.
double layout_line_distance(const Vec2d& p, const Vec2d& q, const Vec2d& h)
{
    return std::abs(layout_cross(p - q, h));
}

QPen layout_pen(const QColor& color, double width, Qt::PenCapStyle cap = Qt::FlatCap)
{
    return QPen(QBrush(color), width, Qt::SolidLine, cap, Qt::BevelJoin);
}

// The element's corner positions in corner order; false when the rectangle is not found.
bool layout_corners(const FloorModel2D& model, int element, LayoutQuad& q, std::vector<int>* vertices = nullptr)
{
    std::vector<int> corners;
    if (!model.element_rectangle(element, corners))
        return false;
    // q[i] is the position of vertices[i], which lets callers ask for the areas at a corner by its
    // place in the outline. On failure both outputs are left untouched.
    for (std::size_t i = 0; i < 4; ++i) {
        const auto [x, y] = model.vertex_position(corners[i]);
        q[i] = Vec2d(x, y);
    }
    if (vertices)
        *vertices = corners;
    return true;
}

LayoutQuad layout_quad_of(const Polygon2D& polygon)
{
    // Reads four points without a check, so the caller has to make sure that the outline has that
    // many.
    LayoutQuad q;
    for (std::size_t i = 0; i < 4; ++i)
        q[i] = layout_point(polygon.points[i]);
    return q;
}

}  // namespace

bool cast_ray_to_walls(const std::vector<Polygon2D>& walls, const Vec2d& origin, const Vec2d& direction, Vec2d& hit,
                       Vec2d& edgeDirection)
{
    const Vec2d& n = direction;
    // hit and edgeDirection are written when a wall is found and not otherwise; on false they must
    // not be read.
    double best = std::numeric_limits<double>::infinity();
    bool found = false;
    for (const Polygon2D& wall : walls) {
        const std::size_t count = wall.points.size();
        for (std::size_t k = 0; k < count; ++k) {
            const Vec2d p = layout_point(wall.points[k]);
            // The modulo closes the ring. For a ray going up, (0, 1), an edge running right, (1,
            // 0), gives 1 in the test below and is skipped, while one running left gives -1 and
            // counts. The winding of the wall polygons therefore matters.
            const Vec2d h = layout_point(wall.points[(k + 1) % count]) - p;
            // Walls seen from behind are skipped.
            if (h[0] * n[1] - h[1] * n[0] > 0.0)
                continue;
            // Zero for an edge parallel to the ray, which has no single crossing point.
            const double det = layout_cross(n, h);
            if (det == 0.0)
                continue;
            // Solves origin + t * n = p + u * h. From the origin along (0, 1) to the edge from (1,
            // 0.3) to (-1, 0.3), det is 2, t is 0.3 and u is 0.5: the ray meets the middle of the
            // edge at height 0.3.
            const double t = layout_cross(p - origin, h) / det;
            const double u = layout_cross(p - origin, n) / det;
            // Both ends are included so that a ray through a corner shared by two edges is not
            // lost.
            if (u < 0.0 || u > 1.0)
                continue;
            const Vec2d point = origin + t * n;
            const double distance = (point - origin) | n;
            // Walls behind the origin or within 1 cm of it are ignored, so a ray that starts on a
            // wall outline goes on to the next one. The distance is in metres because n is a unit
            // vector.
            if (distance > 0.01 && distance < best) {
                best = distance;
                hit = point;
                edgeDirection = plan_unit(h);
                found = true;
            }
        }
    }
    return found;
}

void fit_opening_to_wall(const std::vector<Polygon2D>& walls, const Vec2d& a, const Vec2d& b, Vec2d& aOut,
                         Vec2d& bOut, double defaultDepth)
{
    // The search goes to the left of the way from a to b, so the caller's corner order decides
    // which side is fitted.
    const Vec2d d = plan_unit(b - a);
    const Vec2d n(-d[1], d[0]);
    // Fallback depth, kept when no ray hits or the chosen wall runs along the rays. a and b are
    // still read after this, so the outputs must be different objects.
    aOut = a + defaultDepth * n;
    bOut = b + defaultDepth * n;

    std::vector<std::pair<Vec2d, Vec2d>> hits;
    for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        Vec2d point, direction;
        if (cast_ray_to_walls(walls, a * (1.0 - t) + b * t, n, point, direction))
            hits.emplace_back(point, direction);
    }
    if (hits.empty())
        return;
    // Picks the wall line that agrees best with the other hits, so that one ray slipping past a
    // corner does not set the depth. With four hits on a wall at 0.3 m and one on a parallel wall
    // at 0.8 m, a hit on the first has the sum 0.5 and the stray one 4 * 0.5 = 2, so 0.3 m wins. A
    // single hit has the sum 0 and is taken.
    std::size_t chosen = 0;
    double smallest = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < hits.size(); ++k) {
        double sum = 0.0;
        for (std::size_t other = 0; other < hits.size(); ++other)
            if (other != k)
                sum += layout_line_distance(hits[other].first, hits[k].first, hits[k].second);
        if (sum < smallest) {
            smallest = sum;
            chosen = k;
        }
    }
    const Vec2d& q = hits[chosen].first;
    const Vec2d& h = hits[chosen].second;
    // Same value as the divisor in meet below; near zero the meeting point would be far away, so
    // the fallback stays.
    const double det = h[1] * n[0] - h[0] * n[1];
    if (std::abs(det) < 1e-6)
        return;
    // The point of the line through c along n that lies on the wall line through q along h.
    const auto meet = [&](const Vec2d& c) { return c + (layout_cross(q - c, h) / layout_cross(n, h)) * n; };
    // The two corners are placed separately, so the far side follows a slanted wall instead of
    // staying parallel to a-b.
    bOut = meet(b);
    aOut = meet(a);
}

void FloorPlan::get_wall_pathes(std::vector<Polygon2D>& uncutWalls, std::vector<Polygon2D>& cutWalls) const
{
    // Emptied before the model is checked, so without a model both results are empty rather than
    // stale.
    uncutWalls.clear();
    cutWalls.clear();
    if (!m_floorModel)
        return;
    StopWatch timer;
    const FloorModel2D& model = *m_floorModel;
    AreaPolygonUnion areaUnion;
    std::vector<Polygon2D> polygons;
    for (std::size_t i = 0; i < model.m_architecturalInfos.size(); ++i) {
        const int areaId = model.m_architecturalInfos[i].area_id();
        if (areaId == -1)
            continue;
        // The offset for the outer side depends on the kind of area: full wall for rooms, outline
        // width for balconies, and 0 for other kinds or for an area id without properties.
        double offset = 0.0;
        if (areaId >= 0 && std::size_t(areaId) < model.m_areaProperties.size() && model.m_areaProperties[std::size_t(areaId)]) {
            const int type = model.m_areaProperties[std::size_t(areaId)]->type();
            offset = type == FloorAreaProperties::Room      ? m_planSettings.outer_wall()
                     : type == FloorAreaProperties::Balcony ? m_planSettings.balcony_outline()
                                                            : 0.0;
        }
        LOG_VERBOSE(1, "Adding area: {}", i);
        if (model.area_polygons(int(i), polygons))
            add_area_polygons(areaUnion, polygons, offset, m_planSettings.inner_wall());
    }
    // Computed before any opening is clipped: get_element_polygon needs the unbroken walls to find
    // how deep an opening reaches. Had the cuts come first, its rays could pass through holes made
    // by other openings.
    compute_area_polygons(areaUnion, uncutWalls);
    Polygon2D outline(true);
    for (std::size_t j = 0; j < model.m_architecturalInfos.size(); ++j) {
        // Elements in other layers, such as roof windows and stair steps, are drawn over the plan
        // and leave the walls whole.
        if (model.m_architecturalInfos[j].layer_id() != 0)
            continue;
        // The 3 cm extension carries the cut past both wall faces so that rounding leaves no thin
        // strip of wall across the opening.
        if (get_element_polygon(uncutWalls, int(j), outline, 0.03))
            add_clip_polygon(areaUnion, outline);
    }
    // The same union evaluated again, now with the clip polygons, gives the walls with gaps.
    compute_area_polygons(areaUnion, cutWalls);
    LOG_VERBOSE(1, "get_wall_pathes after: {}", timer.elapsedMs());
}

bool FloorPlan::get_element_polygon(const std::vector<Polygon2D>& uncutWalls, int element, Polygon2D& out,
                                    double extension) const
{
    // Cleared in every case, so a reused outline cannot keep the previous element's corners.
    out.clear();
    if (!m_floorModel || element < 0 || std::size_t(element) >= m_floorModel->m_architecturalInfos.size())
        return false;
    const FloorModel2D& model = *m_floorModel;
    const ArchitecturalElementProperties& info = model.m_architecturalInfos[std::size_t(element)];
    const int type = info.m_elementType;
    if (type != 1 && type != 2 && type != 3)
        return false;
    LayoutQuad p;
    std::vector<int> corners;
    const bool found = layout_corners(model, element, p, &corners);
    const auto put_quad = [&out](const LayoutQuad& q) {
        for (const Vec2d& v : q)
            out.add_point(layout_float(v));
    };
    // Stairs report success even with an empty outline, so a caller that needs a quadrilateral has
    // to check the size as well as the return value.
    if (type == 3) {
        // Stairs: the corners as they are; no corners leave the outline empty.
        if (found)
            put_quad(p);
        return true;
    }
    if (!found)
        return false;
    // A window in layer 1 lies in a roof, with no wall to be fitted to or extended through.
    if (type == 1 && info.layer_id() == 1) {
        put_quad(p);
        return true;
    }
    std::set<int> areas;
    // An opening that touches a single area has a room on one side alone, so its depth in the
    // model says nothing about the outer wall; the corners of one side are then recomputed from
    // the wall polygons, with the outer wall thickness as fallback.
    model.incident_areas(corners, areas);
    const double depth = m_planSettings.outer_wall();
    const double b = extension;
    if (type == 1) {
        // For a window corners 3 and 2 are replaced, for a door below corners 1 and 0. The
        // argument order makes the left-hand search of fit_opening_to_wall point from the kept
        // side to the replaced one.
        if (areas.size() == 1)
            fit_opening_to_wall(uncutWalls, p[0], p[1], p[3], p[2], depth);
        // The extension acts through the depth of the wall and leaves the width alone: a
        // rectangular opening 0.30 m deep becomes 0.36 m deep with an extension of 0.03. With 0
        // the corners stay in place.
        const Vec2d u = b * plan_unit(p[3] - p[0]);
        const Vec2d v = b * plan_unit(p[2] - p[1]);
        put_quad({p[0] - v, p[1] - u, p[2] + u, p[3] + v});
        return true;
    }
    if (areas.size() == 1)
        fit_opening_to_wall(uncutWalls, p[2], p[3], p[1], p[0], depth);
    // Same growth as for windows, with directions taken from the 3-2 side towards the 0-1 side.
    const Vec2d u = b * plan_unit(p[0] - p[3]);
    const Vec2d v = b * plan_unit(p[1] - p[2]);
    put_quad({p[0] + u, p[1] + v, p[2] - u, p[3] - v});
    return true;
}

void FloorPlan::add_door_swing(const Vec2d& hinge, const Vec2d& leafEnd, QPainterPath& path, bool reverse,
                               double openingAngle) const
{
    double a = reverse ? -openingAngle : openingAngle;
    const double radians = a * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    const Vec2d d = leafEnd - hinge;
    // Turns the closed leaf clockwise in plan coordinates for a positive angle: a leaf along (1,
    // 0) opened by 90 degrees points along (0, -1). reverse changes the sign and with it the side
    // it opens to.
    const Vec2d open = hinge + Vec2d(d[0] * c + d[1] * s, -d[0] * s + d[1] * c);
    const QPointF H = m_sceneToSvg.to_svg(layout_float(hinge));
    const QPointF E = m_sceneToSvg.to_svg(layout_float(leafEnd));
    const QPointF O = m_sceneToSvg.to_svg(layout_float(open));
    const double r = std::hypot(E.x() - H.x(), E.y() - H.y());
    // The arc's start is measured in the scene rather than the plan, since the map may scale and
    // mirror. phi is the angle of the open leaf in 0 to 360, counted in the direction of the
    // scene's downward y axis.
    const float vx = float(O.x() - H.x()), vy = float(O.y() - H.y());
    const float length = std::sqrt(vx * vx + vy * vy);
    float phi = 0.0f;
    if (length >= 1e-12f) {
        // Rounding can push the quotient just beyond 1, where acos would give NaN; acos covers 0
        // to 180 degrees, and the sign of vy selects the other half.
        phi = std::acos(std::clamp(vx / length, -1.0f, 1.0f)) * 180.0f / float(M_PI);
        if (vy < 0.0f)
            phi = 360.0f - phi;
    }
    path.moveTo(H);
    // arcTo first joins the hinge to the arc's start, which draws the open leaf, then sweeps by a
    // back to the closed position. Qt counts arc angles counterclockwise, hence -phi. The sweep
    // meets the closed leaf as long as the map mirrors y: for a leaf along (1, 0) opened by 90
    // degrees it starts at -90 and ends at 0.
    path.arcTo(QRectF(H.x() - r, H.y() - r, 2 * r, 2 * r), -phi, a);
}

void FloorPlan::draw_layout()
{
    if (!m_floorModel)
        return;
    StopWatch timer;
    // Items are added from the bottom up: area fills, walls, element symbols, then stair arrows.
    // Changing this order would let fills hide walls or symbols.
    m_layoutItems.remove_from_scene();
    const FloorModel2D& model = *m_floorModel;
    const SceneToSvgTransform& T = m_sceneToSvg;
    const auto width = [&T](double w) { return T.svg_length(float(w)); };
    const QColor grey("#545759");
    const QPen windowPen = layout_pen(Qt::black, width(0.01));
    const QPen doorPen = layout_pen(Qt::black, width(0.02));
    const QPen roofWindowPen = layout_pen(Qt::black, width(0.02));
    const QPen thinGreyPen = layout_pen(grey, width(0.01));
    const QPen leafPen = layout_pen(grey, width(0.04));
    const QPen thickGreyPen = layout_pen(grey, width(0.07));
    const QPen barPen = layout_pen(grey, width(0.08));
    const QBrush white(Qt::white), black(Qt::black), arrowBrush(QColor("#CB8B4B"));

    std::vector<Polygon2D> uncutWalls, cutWalls;
    // Both sets are needed: the uncut walls to fit the openings' outlines, the cut ones for the
    // black wall fill.
    get_wall_pathes(uncutWalls, cutWalls);

    const auto map = [&T](const Vec2d& p) { return T.to_svg(layout_float(p)); };
    const auto add_path = [this](const QPainterPath& path, const QPen& pen, const QBrush& brush) {
        auto* item = new QGraphicsPathItem(path);
        item->setPen(pen);
        item->setBrush(brush);
        m_layoutItems.add_shape_item(item);
    };
    // Starting with moveTo keeps the strokes separate, so many lines can share one path and thus
    // one graphics item.
    const auto add_line = [&](QPainterPath& path, const Vec2d& a, const Vec2d& b) {
        path.moveTo(map(a));
        path.lineTo(map(b));
    };
    const auto closed_quad = [&](const LayoutQuad& q) {
        QPainterPath path;
        path.moveTo(map(q[0]));
        for (std::size_t i = 1; i < 4; ++i)
            path.lineTo(map(q[i]));
        path.closeSubpath();
        return path;
    };

    // The doors' fill halves are the same for every area: computed once per drawing.
    struct DoorHalves {
        // Each half is handed to the area on its side, so the floor colours of two rooms meet
        // inside the doorway.
        Polygon2D near{true};  // the half on the Q3-Q2 side
        Polygon2D far{true};   // the half on the Q0-Q1 side
        std::set<int> areas3, areas0;
    };
    std::vector<DoorHalves> doors;
    for (std::size_t k = 0; k < model.m_architecturalInfos.size(); ++k) {
        if (model.m_architecturalInfos[k].m_elementType != 2)
            continue;
        LayoutQuad corners;
        std::vector<int> vertices;
        if (!layout_corners(model, int(k), corners, &vertices))
            continue;
        Polygon2D outline(true);
        // The 5 cm extension makes the halves reach into the rooms, so they overlap the area
        // outlines and the union joins them instead of merely touching. Doors without a usable
        // outline are left out.
        if (!get_element_polygon(uncutWalls, int(k), outline, 0.05) || outline.size() != 4)
            continue;
        const LayoutQuad Q = layout_quad_of(outline);
        DoorHalves door;
        // Corners 3 and 0 lie on opposite sides of the door, so their incident areas tell which
        // area each half belongs to. These are the model's vertices, not the fitted outline.
        model.incident_areas(vertices[3], door.areas3);
        model.incident_areas(vertices[0], door.areas0);
        const Vec2d m03 = 0.5 * (Q[0] + Q[3]), m12 = 0.5 * (Q[1] + Q[2]);
        for (const Vec2d& v : {m03, m12, Q[2], Q[3]})
            door.near.add_point(layout_float(v));
        LayoutQuad far{m12, m03, Q[0], Q[1]};
        // Between two areas the far half reaches 60% instead of 50% of the depth, so the two fills
        // overlap and no gap shows between them. With an outline 0.4 m deep, the near half covers
        // 0.2 m and the far half 0.24 m, which overlap by 0.04 m.
        if (door.areas3.size() == 1 && door.areas0.size() == 1) {
            far[0] = 0.4 * Q[1] + 0.6 * Q[2];
            far[1] = 0.4 * Q[0] + 0.6 * Q[3];
        }
        for (const Vec2d& v : far)
            door.far.add_point(layout_float(v));
        doors.push_back(std::move(door));
    }

    // Area fills.
    std::vector<Polygon2D> polygons;
    for (std::size_t j = 0; j < model.m_architecturalInfos.size(); ++j) {
        const int a = model.m_architecturalInfos[j].area_id();
        if (a == -1)
            continue;
        LOG_VERBOSE(1, "Adding area: {}", j);
        if (!model.area_polygons(int(j), polygons) || polygons.empty())
            continue;
        // The area's first polygon is the one that is enlarged by the door halves and filled.
        Polygon2D& outer = polygons.front();
        for (const DoorHalves& door : doors) {
            // A half is added only if its corner touches exactly one area; with several areas at
            // the corner its owner would be ambiguous.
            if (door.areas3.size() == 1 && *door.areas3.begin() == a)
                unite_polygons(outer, door.near, outer);
            else if (door.areas0.size() == 1 && *door.areas0.begin() == a)
                unite_polygons(outer, door.far, outer);
        }
        // White is used for an area id that has no properties.
        std::string color = "#FFFFFF";
        if (a >= 0 && std::size_t(a) < model.m_areaProperties.size() && model.m_areaProperties[std::size_t(a)])
            color = model.m_areaProperties[std::size_t(a)]->ground_color();
        QPolygonF mapped;
        T.to_svg_polygon(outer, mapped);
        auto* fill = new QGraphicsPolygonItem(mapped);
        fill->setPen(Qt::NoPen);
        fill->setBrush(QBrush(QColor(QString::fromStdString(color))));
        m_layoutItems.add_shape_item(fill);
    }

    // Walls: every cut wall polygon a closed subpath; the even-odd fill keeps rings open.
    {
        QPainterPath walls;
        walls.setFillRule(Qt::OddEvenFill);
        for (const Polygon2D& wall : cutWalls) {
            if (wall.empty())
                continue;
            walls.moveTo(T.to_svg(wall.points.front()));
            for (std::size_t i = 1; i < wall.points.size(); ++i)
                walls.lineTo(T.to_svg(wall.points[i]));
            walls.closeSubpath();
        }
        add_path(walls, Qt::NoPen, black);
    }

    // Elements.
    struct LayoutArrow {
        Vec2d centre, direction;
    };
    // Collected now and drawn after the loop, because the white step quadrilaterals added later
    // would otherwise cover an arrow.
    std::vector<LayoutArrow> arrows;
    Polygon2D outline(true);
    for (std::size_t index = 0; index < model.m_architecturalInfos.size(); ++index) {
        const ArchitecturalElementProperties& info = model.m_architecturalInfos[index];
        const int type = info.m_elementType;
        if (type != 1 && type != 2 && type != 3)
            continue;
        // Without extension, so the symbols end flush with the wall faces. The size test also
        // drops stairs whose outline came back empty.
        if (!get_element_polygon(uncutWalls, int(index), outline, 0.0) || outline.size() != 4)
            continue;
        const LayoutQuad Q = layout_quad_of(outline);
        if (type == 2) {
            const int f = info.attached_flags();
            const int kind = info.sub_type();
            if (kind == 0) {
                QPainterPath path;
                // The two jamb lines through the wall; the swings are added to the same path and
                // share its pen.
                add_line(path, Q[1], Q[2]);
                add_line(path, Q[0], Q[3]);
                const double angle = info.door_opening_angle();
                for (const DoorSwingSymbol& swing : door_swing_symbols(Q, f, info.element_direction() == 7))
                    add_door_swing(swing.hinge, swing.end, path, swing.flip, angle);
                add_path(path, doorPen, Qt::NoBrush);
            } else if (kind == 3 || kind == 4) {
                const std::vector<DoorLeafSpan> spans = door_leaf_spans(f);
                // Neither leaf bit is set, so there is nothing to draw for this door.
                if (spans.empty())
                    continue;
                QPainterPath leaves, bars;
                for (const DoorLeafSpan& leaf : spans) {
                    if (kind == 3) {
                        // The leaf line runs at mid-depth, from the Q[1]-Q[2] jamb at 0 to the
                        // other jamb at 1.
                        const Vec2d c0 = 0.5 * (Q[1] + Q[2]), c1 = 0.5 * (Q[0] + Q[3]);
                        const auto P = [&](double t) { return c0 * (1.0 - t) + c1 * t; };
                        Vec2d S = P(leaf.t0), F = P(leaf.t1);
                        if (leaf.mirrored)
                            std::swap(S, F);
                        // A stroke covers 60% of its leaf's span, starting at the jamb. For a door
                        // 2 m wide with both leaves, the strokes run from 0 to 0.6 m and from 2.0
                        // to 1.4 m, leaving the middle open.
                        add_line(leaves, S, S + 0.6 * (F - S));
                    } else {
                        const FoldingLeafMarks m = folding_leaf_marks(Q, leaf);
                        // The first stroke goes 20 cm past the centre, the second stops there; the
                        // bar joins the two across the 7 cm between them and sticks out by 2 cm.
                        add_line(leaves, m.K0 + 0.2 * m.r4, m.K1);
                        add_line(leaves, m.K2, m.K3);
                        add_line(bars, m.K0, m.K3 + 0.02 * m.r3);
                    }
                }
                add_path(leaves, leafPen, Qt::NoBrush);
                if (kind == 4)
                    add_path(bars, thickGreyPen, Qt::NoBrush);
            } else if (kind == 5) {
                // E3 and E2 lie 20 cm outside the Q[3]-Q[2] side, so the thin side lines stick out
                // of the wall there. The lines are set 4 cm in from the jambs.
                const Vec2d E3 = Q[3] - 0.2 * plan_unit(Q[0] - Q[3]);
                const Vec2d E2 = Q[2] - 0.2 * plan_unit(Q[1] - Q[2]);
                const Vec2d v = plan_unit(E3 - E2), u = plan_unit(Q[0] - Q[1]);
                const Vec2d M = 0.5 * (Q[0] + Q[1]);
                QPainterPath thin, thick, bar;
                add_line(thin, E3 - 0.04 * v, Q[0] - 0.04 * u);
                add_line(thin, E2 + 0.04 * v, Q[1] + 0.04 * u);
                // Moved inwards by 3.5 cm, half the 7 cm pen, so that the outer edge of the stroke
                // lies on the Q[0]-Q[1] side. The bar, 30 cm long, is centred on that side itself.
                add_line(thick, Q[0] - 0.04 * u - 0.035 * plan_unit(Q[0] - Q[3]),
                         Q[1] + 0.04 * u - 0.035 * plan_unit(Q[1] - Q[2]));
                add_line(bar, M + 0.15 * u, M - 0.15 * u);
                add_path(thin, thinGreyPen, Qt::NoBrush);
                add_path(thick, thickGreyPen, Qt::NoBrush);
                add_path(bar, barPen, Qt::NoBrush);
            }
        } else if (type == 1) {
            if (info.layer_id() == 1) {
                QPainterPath path = closed_quad(Q);
                Polygon2D inner(true);
                // The negative distance shrinks the outline to the inner frame. A window too small
                // for it leaves no inner polygon and is drawn as the outer quadrilateral alone.
                if (offset_polygon(outline, inner, -m_planSettings.roof_window()) && !inner.empty()) {
                    path.moveTo(T.to_svg(inner.points.front()));
                    for (std::size_t i = 1; i < inner.points.size(); ++i)
                        path.lineTo(T.to_svg(inner.points[i]));
                    path.closeSubpath();
                }
                add_path(path, roofWindowPen, Qt::NoBrush);
            } else {
                // Positions of the four long lines through the wall depth: the faces and the pane
                // between them. For a wall 0.4 m deep they lie at 0, 0.15, 0.25 and 0.4 m.
                const double fractions[4] = {0.0, 0.375, 0.625, 1.0};
                const Vec2d s03 = 0.005 * plan_unit(Q[3] - Q[0]), s12 = 0.005 * plan_unit(Q[2] - Q[1]);
                std::array<std::pair<Vec2d, Vec2d>, 4> frame;
                for (std::size_t k = 0; k < 4; ++k)
                    frame[k] = {Q[0] + fractions[k] * (Q[3] - Q[0]), Q[1] + fractions[k] * (Q[2] - Q[1])};
                // The lines at the faces move inwards by 5 mm, half the 1 cm pen, so their strokes
                // do not stick out of the wall.
                frame[0].first += s03;
                frame[0].second += s12;
                frame[3].first -= s03;
                frame[3].second -= s12;
                // The point on frame line k at fraction s of the width, from the Q[0]-Q[3] side at
                // 0 to the Q[1]-Q[2] side at 1.
                const auto at = [&](std::size_t k, double s) {
                    return frame[k].first + s * (frame[k].second - frame[k].first);
                };
                QPainterPath path;
                for (const auto& [a, b] : frame)
                    add_line(path, a, b);
                const int n = info.subelement_count();
                const double inset = m_planSettings.window_inset();
                const Vec2d dir1 = plan_unit(frame[1].second - frame[1].first);
                const Vec2d dir2 = plan_unit(frame[2].second - frame[2].first);
                // A panel gets two short strokes between the pane lines, set in from its ends, and
                // neighbouring panels are divided by a line through the full depth. For a width of
                // 2 m, two panels and an inset of 0.02 m, the strokes lie at 0.02, 0.98, 1.02 and
                // 1.98 m and the divider at 1 m. With a count of 0 just the four long lines
                // remain.
                for (int j = 0; j < n; ++j) {
                    for (const auto& [s, sign] : {std::pair<double, double>{double(j) / n, 1.0},
                                                  std::pair<double, double>{double(j + 1) / n, -1.0}})
                        add_line(path, at(1, s) + sign * inset * dir1, at(2, s) + sign * inset * dir2);
                    if (j >= 1)
                        add_line(path, at(0, double(j) / n), at(3, double(j) / n));
                }
                add_path(path, windowPen, Qt::NoBrush);
            }
        } else {
            add_path(closed_quad(Q), doorPen, white);
            // Steps of a piece are numbered from 0, so testing for 0 gives one arrow per piece. It
            // starts at the centre of that step and points from its 0-1 edge to its 2-3 edge.
            if (info.sub_id() == 0)
                arrows.push_back({0.25 * (Q[0] + Q[1] + Q[2] + Q[3]), plan_unit(0.5 * (Q[2] + Q[3]) - 0.5 * (Q[0] + Q[1]))});
        }
    }

    // Walking-direction arrows of stairs.
    static const double kArrowOutline[7][2] = {{-0.7, 0}, {-0.7, 1.4}, {-1.5, 1.26}, {0, 4}, {1.5, 1.26}, {0.7, 1.4}, {0.7, 0}};
    for (const LayoutArrow& arrow : arrows) {
        // The outline points along +y, so the angle is taken from that axis, and acos alone cannot
        // tell left from right. For direction (1, 0) it gives 90, made -90 here, which turns the
        // tip from (0, 0.3) to (0.3, 0).
        double angle = std::acos(std::clamp(arrow.direction[1], -1.0, 1.0)) * 180.0 / M_PI;
        if (arrow.direction[0] > 0.0)
            angle = -angle;
        const double r = angle * M_PI / 180.0, c = std::cos(r), s = std::sin(r);
        QPainterPath path;
        for (std::size_t i = 0; i < 7; ++i) {
            // The factor scales the outline to metres: its tip at 4 lies 4 * 0.075 = 0.3 m from
            // the centre of the step.
            const double x = kArrowOutline[i][0] * 0.075, y = kArrowOutline[i][1] * 0.075;
            const QPointF p = map(arrow.centre + Vec2d(x * c - y * s, x * s + y * c));
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        path.closeSubpath();
        add_path(path, doorPen, arrowBrush);
    }
    LOG_DEBUG_STREAM("Layout computed after " << (long long)(timer.elapsedMs()) << " ms" << std::endl);
}

void FloorPlan::draw_rectification_layout()
{
    if (!m_floorModel)
        return;
    StopWatch timer;
    m_layoutItems.remove_from_scene();
    const FloorModel2D& model = *m_floorModel;
    const SceneToSvgTransform& T = m_sceneToSvg;
    const QPen pen = layout_pen(Qt::white, T.svg_length(0.01f), Qt::SquareCap);
    const double dot = T.svg_length(0.06f);

    Vec3d min, max;
    bounds(min, max, true);
    // The view is 1.75 times the plan's extent around its centre, so a plan 10 m wide gets a 17.5
    // m scene with 3.75 m free on either side.
    const Vec3d centre = 0.5 * (min + max), extent = 1.75 * (max - min);
    const QPointF c = T.to_svg(Vec2f(float(centre[0]), float(centre[1])));
    const auto [ex, ey] = T.to_svg_vector(Vec2f(float(extent[0]), float(extent[1])));
    // Mapping a vector can turn a component negative, while a scene rectangle needs positive
    // sizes, hence the absolute values.
    m_scene.setSceneRect(c.x() - std::abs(ex) / 2, c.y() - std::abs(ey) / 2, std::abs(ex), std::abs(ey));

    const auto add_dot = [&](const QPointF& p) {
        auto* item = new QGraphicsEllipseItem(p.x() - dot / 2, p.y() - dot / 2, dot, dot);
        item->setPen(Qt::NoPen);
        item->setBrush(QBrush(Qt::white));
        m_layoutItems.add_shape_item(item);
    };
    const auto add_path = [&](const QPainterPath& path) {
        auto* item = new QGraphicsPathItem(path);
        item->setPen(pen);
        item->setBrush(Qt::NoBrush);
        m_layoutItems.add_shape_item(item);
    };

    std::vector<Polygon2D> polygons;
    for (std::size_t i = 0; i < model.m_architecturalInfos.size(); ++i) {
        if (model.m_architecturalInfos[i].area_id() == -1)
            continue;
        LOG_VERBOSE(1, "Adding area: {}", i);
        if (!model.area_polygons(int(i), polygons))
            continue;
        // Unlike draw_layout, which fills the first polygon, this outlines all polygons of an area
        // and marks their points as dots.
        for (const Polygon2D& polygon : polygons) {
            QPolygonF mapped;
            T.to_svg_polygon(polygon, mapped);
            auto* item = new QGraphicsPolygonItem(mapped);
            item->setPen(pen);
            item->setBrush(Qt::NoBrush);
            m_layoutItems.add_shape_item(item);
            for (const QPointF& p : mapped)
                add_dot(p);
        }
    }

    for (std::size_t index = 0; index < model.m_architecturalInfos.size(); ++index) {
        const ArchitecturalElementProperties& info = model.m_architecturalInfos[index];
        const int type = info.m_elementType;
        if (type != 1 && type != 2 && type != 3)
            continue;
        LayoutQuad q;
        std::vector<int> vertices;
        // The model's own corners are used without get_element_polygon: this drawing has no wall
        // thickness, so there is nothing to fit an opening to.
        if (!layout_corners(model, int(index), q, &vertices))
            continue;
        QPointF P[4];
        for (std::size_t i = 0; i < 4; ++i)
            P[i] = T.to_svg(layout_float(q[i]));
        QPainterPath path;
        // Stair steps and roof windows stand free of the area outlines, so they need a closed
        // outline and dots of their own.
        if (type == 3 || (type == 1 && info.layer_id() == 1)) {
            path.moveTo(P[0]);
            for (std::size_t i = 1; i < 4; ++i)
                path.lineTo(P[i]);
            path.closeSubpath();
            add_path(path);
            for (const QPointF& p : P)
                add_dot(p);
            continue;
        }
        std::set<int> areas;
        model.incident_areas(vertices, areas);
        // An opening that touches one area lacks a second outline to close it, so it gets a
        // closing line and two dots below. The pair of corners is the one that get_element_polygon
        // would replace: 0 and 1 for a door, 2 and 3 for a window.
        const bool oneSided = areas.size() == 1;
        path.moveTo(P[0]);
        path.lineTo(P[3]);
        path.moveTo(P[1]);
        path.lineTo(P[2]);
        if (oneSided) {
            // The room side of the opening: corners 0-1 of a door, 2-3 of a window.
            const std::size_t a = type == 2 ? 0 : 2, b = type == 2 ? 1 : 3;
            path.moveTo(P[a]);
            path.lineTo(P[b]);
        }
        add_path(path);
        if (oneSided) {
            add_dot(type == 2 ? P[0] : P[2]);
            add_dot(type == 2 ? P[1] : P[3]);
        }
    }
    LOG_DEBUG_STREAM("Layout computed after " << (long long)(timer.elapsedMs()) << " ms" << std::endl);
}

}  // namespace Xol
