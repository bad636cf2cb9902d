/*
 * Computes, draws, snaps and serializes dimension lines, converts contour points to and from a
 * base64 block, and handles the editor's hovering and picking. Measurements keep mesh indices
 * rather than coordinates, so compute_geometry derives their positions from the current floor
 * model whenever they are drawn or snapped. Drawn positions come from the displayed mesh points,
 * while the labelled length comes from the unrectified ones. Pickers move a hovered candidate into
 * the picks on commit, and draw then rebuilds their graphics from the picks and candidates. Plan
 * coordinates pass through the plan's SceneToSvgTransform before they reach a graphics item.
 */
#include "FloorPlans/FloorPlanItems.h"

#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/MeshStreamText.h"
#include "Utils/ColorPalette.h"
#include "Utils/LogStream.h"
#include "Utils/UnitConverter.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QJsonObject>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

namespace Xol {

namespace {

// Shortest usable length in plan metres. Directions are divided by lengths tested against it, so
// shorter input is refused instead of giving huge or undefined unit vectors.
constexpr double kItemsDegenerate = 1e-4;

Vec2f items_plan_point(const Vec3d& p)
{
    return Vec2f(float(p[0]), float(p[1]));
}

QPen items_pen(const QColor& color, double width, Qt::PenStyle style)
{
    return QPen(QBrush(color), width, style, Qt::SquareCap, Qt::BevelJoin);
}

QColor items_fixed_color(std::size_t index)
{
    const Vec3uc c = ColorPalette::instance().m_fixedColors[index];
    return QColor(c[0], c[1], c[2]);
}

// The unit direction from a to b and its left normal; false when either is shorter than 1e-4.
bool items_direction_and_normal(const Vec3d& a, const Vec3d& b, FloorPlan::MeasurementGeometry& g)
{
    // For a = (0, 0) and b = (2, 0) the direction is (1, 0, 0) and the normal (0, 1, 0), to the
    // left of the way from a to b. On false, g may already hold a new direction, so callers must
    // drop it.
    g.direction = b - a;
    double length = g.direction.norm();
    if (length < kItemsDegenerate)
        return false;
    g.direction /= length;
    g.normal = Vec3d(-g.direction[1], g.direction[0], 0.0);
    // The normal uses x and y alone, so it would vanish for a direction along z; for points in the
    // plan plane its length is already 1.
    length = g.normal.norm();
    if (length < kItemsDegenerate)
        return false;
    g.normal /= length;
    return true;
}

Vec3d items_unrectified(const RectifyableMesh& mesh, OpenMesh::VertexHandle vh)
{
    // A mesh without the unrectified property has had no separate position stored, so its
    // displayed point serves as both.
    const auto h = mesh.unrectified_handle();
    return h.is_valid() ? mesh.property(h, vh) : mesh.point(vh);
}

bool items_vertex_fits(const TriMeshd& mesh, int v)
{
    // The sign is tested before the cast, since -1 as a std::size_t would be a huge index.
    return v >= 0 && std::size_t(v) < mesh.n_vertices();
}

bool items_read_index_pair(const QJsonObject& object, const char* first, const char* second, int& a, int& b)
{
    if (!object.contains(QLatin1String(first)) || !object.contains(QLatin1String(second)))
        return false;
    // Written after both keys are known to exist, so a missing key leaves a and b as they were.
    a = object.value(QLatin1String(first)).toInt(0);
    b = object.value(QLatin1String(second)).toInt(0);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Measurements

bool FloorPlan::MeasurementBase::from_json(const QJsonObject& object)
{
    if (!object.contains(QLatin1String("Offset")))
        return false;
    m_offset = object.value(QLatin1String("Offset")).toDouble(0.0);
    return true;
}

void FloorPlan::MeasurementBase::to_json(QJsonObject& object) const
{
    // from_json does not read "Type" back: the kind is fixed by the constructor, so whoever loads
    // a record must look at "Type" first and create the matching class.
    object.insert(QLatin1String("Offset"), m_offset);
    object.insert(QLatin1String("Type"), m_type);
}

bool FloorPlan::PointPointMeasurement::from_json(const QJsonObject& object)
{
    // The base runs first; without "Offset" the index keys are not looked at.
    return MeasurementBase::from_json(object) && items_read_index_pair(object, "Vh0", "Vh1", m_vh0, m_vh1);
}

void FloorPlan::PointPointMeasurement::to_json(QJsonObject& object) const
{
    MeasurementBase::to_json(object);
    object.insert(QLatin1String("Vh0"), m_vh0);
    object.insert(QLatin1String("Vh1"), m_vh1);
}

bool FloorPlan::PointPointMeasurement::indices_fit(const FloorModel2D& model) const
{
    return items_vertex_fits(model.mesh(), m_vh0) && items_vertex_fits(model.mesh(), m_vh1);
}

bool FloorPlan::PointPointMeasurement::compute_geometry(const FloorModel2D& model, MeasurementGeometry& g) const
{
    const RectifyableMesh& mesh = model.mesh();
    if (!indices_fit(model))
        return false;
    const OpenMesh::VertexHandle v0(m_vh0), v1(m_vh1);
    g.start = mesh.point(v0);
    g.end = mesh.point(v1);
    // The normal depends on the order of the vertices: with the same positive offset, swapping
    // m_vh0 and m_vh1 puts the dimension line on the other side.
    if (!items_direction_and_normal(g.start, g.end, g))
        return false;
    g.offsetStart = g.start + m_offset * g.normal;
    g.offsetEnd = g.end + m_offset * g.normal;
    // The label shows this distance, so moving displayed points during rectification does not
    // change it. Vertices that coincide unrectified make the measurement degenerate even when they
    // are drawn apart.
    g.length = (items_unrectified(mesh, v0) - items_unrectified(mesh, v1)).norm();
    return g.length >= kItemsDegenerate;
}

bool FloorPlan::PointLineMeasurement::from_json(const QJsonObject& object)
{
    return MeasurementBase::from_json(object) && items_read_index_pair(object, "Vh0", "He", m_vh0, m_he);
}

void FloorPlan::PointLineMeasurement::to_json(QJsonObject& object) const
{
    MeasurementBase::to_json(object);
    object.insert(QLatin1String("Vh0"), m_vh0);
    object.insert(QLatin1String("He"), m_he);
}

bool FloorPlan::PointLineMeasurement::indices_fit(const FloorModel2D& model) const
{
    return items_vertex_fits(model.mesh(), m_vh0) && m_he >= 0 && std::size_t(m_he) < model.mesh().n_halfedges();
}

bool FloorPlan::PointLineMeasurement::compute_geometry(const FloorModel2D& model, MeasurementGeometry& g) const
{
    const RectifyableMesh& mesh = model.mesh();
    if (!indices_fit(model))
        return false;
    const OpenMesh::VertexHandle va(m_vh0);
    const OpenMesh::HalfedgeHandle he(m_he);
    const OpenMesh::VertexHandle vd = mesh.from_vertex_handle(he), vb = mesh.to_vertex_handle(he);
    const Vec3d a = mesh.point(va), d = mesh.point(vd), b = mesh.point(vb);
    Vec3d line = b - d;
    const double lineLength = line.norm();
    if (lineLength < kItemsDegenerate)
        return false;
    line /= lineLength;
    // t is the distance along the line from d to the foot of the perpendicular from a, and may lie
    // outside the segment. With d = (0, 0), b = (4, 0) and a = (6, 3), t is 6 and the foot is (6,
    // 0).
    const double t = OpenMesh::dot(a - d, line);
    const Vec3d foot = d + t * line;
    // Fails for a point on the line itself, where the perpendicular has no direction.
    if (!items_direction_and_normal(a, foot, g))
        return false;
    g.start = a;
    g.offsetStart = a + m_offset * g.normal;
    // The dimension line ends opposite the unclamped foot and so stays perpendicular to the
    // measured line. In the example the normal is (1, 0), and offset 1 gives a dimension line from
    // (7, 3) to (7, 0).
    g.offsetEnd = foot + m_offset * g.normal;
    // The clamped point keeps the witness line attached to the real edge: t = 6 on a 4 m edge ends
    // at (4, 0), not at the foot (6, 0).
    g.end = d + std::clamp(t, 0.0, lineLength) * line;
    // Distance of the unrectified point from the unrectified line.
    const Vec3d ua = items_unrectified(mesh, va), ud = items_unrectified(mesh, vd), ub = items_unrectified(mesh, vb);
    Vec3d uline = ub - ud;
    const double ulength = uline.norm();
    if (ulength < kItemsDegenerate)
        return false;
    uline /= ulength;
    const Vec3d rel = ua - ud;
    // Subtracting the part of rel along the line leaves the perpendicular part, whose length is
    // the distance to the infinite line.
    g.length = (rel - OpenMesh::dot(rel, uline) * uline).norm();
    return g.length >= kItemsDegenerate;
}

void FloorPlan::update_measurement_item(MeasurementBase& measurement)
{
    // Old items go before anything can fail, so a measurement whose vertices have vanished or
    // become degenerate disappears instead of keeping a stale line.
    measurement.remove_from_scene();
    if (!m_floorModel)
        return;
    const SceneToSvgTransform& T = m_sceneToSvg;
    QFont font;
    // Rounded to whole pixels and held at 1 or more, because QFont takes no pixel size of zero or
    // less.
    font.setPixelSize(std::max(1, int(T.svg_length(float(m_planSettings.measurement_label_size())) + 0.5f)));
    const QPen penA = items_pen(Qt::gray, T.svg_length(0.02f), Qt::SolidLine);
    const QPen penB = items_pen(Qt::gray, T.svg_length(0.02f), Qt::DashLine);
    const QPen penC = items_pen(Qt::white, T.svg_length(0.01f), Qt::SolidLine);

    MeasurementGeometry g;
    if (!measurement.compute_geometry(*m_floorModel, g))
        return;
    // Half the length of an end tick: Q lies 5 cm before the dimension line along the normal and S
    // 5 cm behind it, which makes each tick 10 cm long.
    const Vec3d t = 0.05 * g.normal;
    const QPointF P0 = T.to_svg(items_plan_point(g.start)), P1 = T.to_svg(items_plan_point(g.end));
    const QPointF Q0 = T.to_svg(items_plan_point(g.offsetStart - t)), Q1 = T.to_svg(items_plan_point(g.offsetEnd - t));
    const QPointF R0 = T.to_svg(items_plan_point(g.offsetStart)), R1 = T.to_svg(items_plan_point(g.offsetEnd));
    const QPointF S0 = T.to_svg(items_plan_point(g.offsetStart + t)), S1 = T.to_svg(items_plan_point(g.offsetEnd + t));
    const auto line = [&](const QPointF& a, const QPointF& b, const QPen& pen) {
        auto* item = new QGraphicsLineItem(QLineF(a, b));
        item->setPen(pen);
        measurement.add_line_item(item);
    };
    line(P0, Q0, penB);
    line(P1, Q1, penB);
    line(Q0, S0, penA);
    line(Q1, S1, penA);
    line(R0, R1, penA);

    auto* text = new QGraphicsTextItem(QString::fromStdString(UnitConverter::instance()->format_length(g.length, 2)));
    text->setFont(font);
    text->setDefaultTextColor(Qt::black);

    // Flipping v to x >= 0 limits the angle to the right half plane, so the label does not turn
    // upside down when the measurement's ends are swapped.
    QPointF v = R0 - R1;
    if (v.x() < 0)
        v = -v;
    double angle = 0.0;
    if (std::hypot(v.x(), v.y()) >= 1e-12) {
        angle = std::atan2(v.y(), v.x()) * 180.0 / M_PI;
        if (angle < 0.0)
            angle += 360.0;
    }
    // Steep labels are turned to read from bottom to top. A vertical line gives 90, which becomes
    // 270, or -90, which became 270 above, so both directions agree; 65 degrees is left as it is.
    if (std::abs(angle - 90.0) < 25.0)
        angle += 180.0;
    const QRectF box = text->boundingRect();
    const QPointF mid = 0.5 * (R0 + R1);
    // QTransform applies the last call first: the text box is centred on the origin, then rotated,
    // then moved to the middle of the dimension line.
    QTransform transform;
    transform.translate(mid.x(), mid.y());
    transform.rotate(angle);
    transform.translate(-0.5 * box.width(), -0.5 * box.height());
    text->setTransform(transform);

    // The white box interrupts the dimension line behind the digits and is the part that can be
    // selected. It is added ahead of the text so as not to cover it.
    auto* rect = new QGraphicsRectItem(box);
    rect->setPen(penC);
    rect->setBrush(QBrush(Qt::white));
    rect->setTransform(transform);
    rect->setFlag(QGraphicsItem::ItemIsSelectable, true);
    // The pointer is stored as a MeasurementBase*, the very type measurement_of_item casts back
    // to; storing a derived pointer would break that pairing. It does not own the measurement, so
    // the item must not outlive it.
    rect->setData(kMeasurementItemDataKey, QVariant::fromValue(static_cast<void*>(&measurement)));
    measurement.add_shape_item(rect);
    measurement.add_text_item(text);
}

bool FloorPlan::snap_measurement_offset(const MeasurementBase& measurement, const QPointF& scenePoint,
                                        double& offset) const
{
    if (!m_floorModel)
        return false;
    MeasurementGeometry g;
    if (!measurement.compute_geometry(*m_floorModel, g))
        return false;
    const Vec2f p = m_sceneToSvg.to_scene(scenePoint);
    const Vec3d point(p[0], p[1], 0.0);
    // Signed distance of the cursor from the start along the normal. The start and normal do not
    // depend on the current offset, so dragging does not feed back into itself.
    const double a = OpenMesh::dot(point - g.start, g.normal);
    const double s = m_planSettings.measurement_standard_offset();
    // Rounds to the nearest multiple of the standard step, but at least one step, so the line
    // never lands on the measured points. With a step of 0.5, a = -1.3 gives n = 3 and offset
    // -1.5, while a = 0.1 gives 0.5. The step must be positive.
    int n = int(std::abs(a) / s + 0.5);
    if (n < 2)
        n = 1;
    offset = (a < 0.0 ? -1.0 : 1.0) * s * n;
    return true;
}

FloorPlan::MeasurementBase* FloorPlan::measurement_of_item(const QGraphicsItem* item)
{
    if (!item)
        return nullptr;
    // An item without this data holds an empty QVariant, which converts to a null pointer, so
    // other scene items give null here.
    return static_cast<MeasurementBase*>(item->data(kMeasurementItemDataKey).value<void*>());
}

// ---------------------------------------------------------------------------------------
// Contour point sets

bool FloorPlan::ContourPoints::from_json(const QJsonObject& object)
{
    // Cleared before any check: a missing "PointData" is a valid empty set, and a failed load
    // leaves no points behind.
    m_points.clear();
    if (!object.contains(QLatin1String("PointData")))
        return true;
    const QJsonValue text = object.value(QLatin1String("PointData"));
    std::string block;
    if (!text.isString() || !mesh_base64_decode(text.toString(), block))
        return false;
    // The block is an 8-byte little-endian count followed by two 4-byte floats per point, so two
    // points take 8 + 16 = 24 bytes. Bytes beyond the counted points are ignored.
    const std::size_t size = block.size();
    if (size < 8)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
    std::uint64_t count = 0;
    for (int i = 7; i >= 0; --i)
        count = (count << 8) | bytes[i];
    // Checked against the bytes before anything is allocated (no overflow of count * 8).
    if (count > (size - 8) / 8)
        return false;
    std::vector<Vec2f> points(static_cast<std::size_t>(count));
    static_assert(sizeof(Vec2f) == 8, "two packed floats");
    // The host's order matches the block, so the floats can be copied whole; the test for zero
    // avoids passing an empty vector's possibly null pointer to memcpy.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        if (count)
            std::memcpy(points.data(), bytes + 8, std::size_t(count) * 8);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            for (int k = 0; k < 2; ++k) {
                // On a big-endian host each float is put together from its lowest byte up; memcpy
                // then moves the bits without reading an integer as a float.
                std::uint32_t word = 0;
                for (int b = 3; b >= 0; --b)
                    word = (word << 8) | bytes[8 + i * 8 + std::size_t(k) * 4 + std::size_t(b)];
                std::memcpy(&points[i][k], &word, 4);
            }
    }
    m_points.swap(points);
    return true;
}

void FloorPlan::ContourPoints::to_json(QJsonObject& object) const
{
    const std::size_t count = m_points.size();
    // Must stay the mirror image of from_json. An empty set still writes the 8 count bytes, so it
    // reads back as an empty set.
    std::string block(8 + count * 8, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(block.data());
    std::uint64_t n = count;
    for (int i = 0; i < 8; ++i, n >>= 8)
        bytes[i] = static_cast<unsigned char>(n & 0xff);
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        if (count)
            std::memcpy(bytes + 8, m_points.data(), count * 8);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            for (int k = 0; k < 2; ++k) {
                std::uint32_t word = 0;
                std::memcpy(&word, &m_points[i][k], 4);
                for (int b = 0; b < 4; ++b, word >>= 8)
                    bytes[8 + i * 8 + std::size_t(k) * 4 + std::size_t(b)] = static_cast<unsigned char>(word & 0xff);
            }
    }
    object.insert(QLatin1String("Version"), 1);
    object.insert(QLatin1String("PointData"), mesh_base64_encode(block));
}

// ---------------------------------------------------------------------------------------
// Pickers

bool FloorPlan::PickItems::vertex_point(int vertex, Vec2f& point) const
{
    if (!mp_mesh || vertex < 0 || std::size_t(vertex) >= mp_mesh->n_vertices())
        return false;
    point = items_plan_point(mp_mesh->point(OpenMesh::VertexHandle(vertex)));
    return true;
}

bool FloorPlan::PickItems::edge_points(int edge, Vec2f& a, Vec2f& b) const
{
    if (!mp_mesh || edge < 0 || std::size_t(edge) >= mp_mesh->n_edges())
        return false;
    const OpenMesh::HalfedgeHandle hh = mp_mesh->halfedge_handle(OpenMesh::EdgeHandle(edge), 0);
    return vertex_point(mp_mesh->from_vertex_handle(hh).idx(), a) && vertex_point(mp_mesh->to_vertex_handle(hh).idx(), b);
}

namespace {

void items_toggle_pick(std::vector<int>& picks, int candidate, std::int64_t limit)
{
    // A candidate of -1 means nothing is hovered and leaves the picks alone.
    if (candidate < 0)
        return;
    // Removal is tried before the limit, so a full list can still be reduced. With limit 2 and
    // picks {4, 7}, candidate 7 leaves {4}, while candidate 9 changes nothing and does not push
    // out an older pick.
    const auto it = std::find(picks.begin(), picks.end(), candidate);
    if (it != picks.end())
        picks.erase(it);
    else if (limit == -1 || std::int64_t(picks.size()) < limit)
        picks.push_back(candidate);
}

}  // namespace

void FloorPlan::PickItems::commitCandiates()
{
    items_toggle_pick(m_vertices, m_candidateVertex, m_maxVertices);
    items_toggle_pick(m_edges, m_candidateEdge, m_maxEdges);
    LOG_DEBUG_STREAM("commitCandiates: vhs: " << m_vertices.size() << " ehs: " << m_edges.size() << std::endl);
    // Without this reset, a second commit with no new hover in between would toggle the same
    // element back off.
    m_candidateVertex = -1;
    m_candidateEdge = -1;
}

void FloorPlan::RectifyPickItems::commitCandiates()
{
    // The candidate point is consumed like the hovered elements, whereas the pick point stays
    // valid until it is replaced or cleared elsewhere.
    PickItems::commitCandiates();
    if (m_candidatePointValid) {
        m_pickPoint = m_candidatePoint;
        m_pickPointValid = true;
        m_candidatePointValid = false;
        LOG_DEBUG_STREAM("PickPoint valid" << std::endl);
    }
}

namespace {

struct ItemsPickPens {
    QPen hoveredPen, pickedPen;
    QBrush hoveredBrush, pickedBrush;
    double diameter = 0.0;
};

ItemsPickPens items_pick_pens(const FloorPlan& plan, double pointSize, double lineWidth)
{
    ItemsPickPens p;
    // Both draw methods get their style here, so hovered and picked elements look the same
    // whichever picker draws them.
    const QColor hovered = items_fixed_color(8), picked = items_fixed_color(9);
    const double width = plan.m_sceneToSvg.svg_length(float(lineWidth));
    p.hoveredPen = items_pen(hovered, width, Qt::SolidLine);
    p.pickedPen = items_pen(picked, width, Qt::SolidLine);
    p.hoveredBrush = QBrush(hovered);
    p.pickedBrush = QBrush(picked);
    p.diameter = plan.m_sceneToSvg.svg_length(float(pointSize));
    return p;
}

QGraphicsItem* items_line(const FloorPlan& plan, const Vec2f& a, const Vec2f& b, const QPen& pen)
{
    auto* item = new QGraphicsLineItem(QLineF(plan.m_sceneToSvg.to_svg(a), plan.m_sceneToSvg.to_svg(b)));
    item->setPen(pen);
    return item;
}

QGraphicsItem* items_dot(const FloorPlan& plan, const Vec2f& centre, double diameter, const QPen& pen,
                         const QBrush& brush)
{
    const QPointF c = plan.m_sceneToSvg.to_svg(centre);
    auto* item = new QGraphicsEllipseItem(c.x() - 0.5 * diameter, c.y() - 0.5 * diameter, diameter, diameter);
    item->setPen(pen);
    item->setBrush(brush);
    return item;
}

}  // namespace

void FloorPlan::PickItems::draw(FloorPlan& plan, double pointSize, double lineWidth)
{
    // The list is rebuilt from scratch on each call, so an override has to add its groups after
    // calling this one.
    m_drawnItems.clear();
    const ItemsPickPens p = items_pick_pens(plan, pointSize, lineWidth);
    // The returned raw pointer stays valid while the vector grows, because the group itself is
    // held by a shared_ptr.
    const auto group = [&]() {
        m_drawnItems.push_back(std::make_shared<FloorPlanGraphicsScene::TrackedGraphicsItems>(&plan.m_scene));
        return m_drawnItems.back().get();
    };
    Vec2f a, b;
    if (m_showSelection) {
        // Points are looked up before a group is made, so an index outside the mesh leaves no
        // empty group. Edges come before vertices to let the dots lie over the line ends.
        for (int e : m_edges)
            if (edge_points(e, a, b))
                group()->add_line_item(items_line(plan, a, b, p.pickedPen));
        for (int v : m_vertices)
            if (vertex_point(v, a))
                group()->add_shape_item(items_dot(plan, a, p.diameter, p.pickedPen, p.pickedBrush));
    }
    if (m_showCandidates) {
        // No test for -1 is needed: edge_points and vertex_point refuse negative indices.
        if (edge_points(m_candidateEdge, a, b))
            group()->add_line_item(items_line(plan, a, b, p.hoveredPen));
        if (vertex_point(m_candidateVertex, a))
            group()->add_shape_item(items_dot(plan, a, p.diameter, p.hoveredPen, p.hoveredBrush));
    }
}

void FloorPlan::RectifyPickItems::draw(FloorPlan& plan, double pointSize, double lineWidth)
{
    // Has to run first because it clears m_drawnItems; a group added earlier would be dropped.
    PickItems::draw(plan, pointSize, lineWidth);
    if (!m_showCandidates || !m_candidatePointValid)
        return;
    const ItemsPickPens p = items_pick_pens(plan, pointSize, lineWidth);
    auto group = std::make_shared<FloorPlanGraphicsScene::TrackedGraphicsItems>(&plan.m_scene);
    group->add_shape_item(items_dot(plan, m_candidatePoint, p.diameter, p.hoveredPen, p.hoveredBrush));
    Vec2f a;
    for (int v : m_vertices)
        if (vertex_point(v, a))
            group->add_line_item(items_line(plan, a, m_candidatePoint, p.pickedPen));
    m_drawnItems.push_back(std::move(group));
}

}  // namespace Xol
