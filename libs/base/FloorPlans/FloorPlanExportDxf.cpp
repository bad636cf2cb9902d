// The floor plan as a release-12 DXF drawing. The elements are those of the plan layout, drawn
// as plain lines: no jamb lines, no walking-direction arrows, no fills, and the window frame
// lines on the element's outline itself.

#include "FloorPlans/FloorPlanExport.h"
#include "Utils/LogStream.h"

#include "Data/ArchitecturalElementProperties.h"
#include "Data/DataObject.h"
#include "Data/DxfPolylines.h"
#include "Export/DxfWriter.h"
#include "FloorPlans/FloorAreaProperties.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanItems.h"
#include "FloorPlans/FloorPlanLayout.h"
#include "Geometry/Polygon2D.h"
#include "Utils/UnitConverter.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace Xol {
namespace {

using DxfQuad = std::array<Vec2d, 4>;

// Point at fraction f of the way from a to b; 0 gives a and 1 gives b. Values outside that range
// extrapolate.
Vec2d dxf_lerp(const Vec2d& a, const Vec2d& b, double f)
{
    return (1.0 - f) * a + f * b;
}

// Polar angle in degrees in [0, 360); 0 for a vector shorter than 1e-12.
double dxf_polar_angle(const Vec2d& v)
{
    const double r = v.norm();
    if (r < 1e-12)
        return 0.0;
    // Rounding can push the quotient slightly past 1, where acos would return NaN; the clamp
    // prevents that.
    double a = std::acos(std::clamp(v[0] / r, -1.0, 1.0)) * 180.0 / M_PI;
    // acos covers only the upper half plane, so vectors pointing down are mirrored: (0, -1) first
    // gives 90 and then 270.
    if (v[1] < 0.0)
        a = 360.0 - a;
    return a;
}

// Text as a DXF string: umlauts folded, no line breaks. The writer puts it into the drawing's
// code page (escaping what the code page cannot hold), so every other character reads back.
QString dxf_text(const QString& text)
{
    QString out = floor_plan_fold_umlauts(text);
    // A line break becomes a space here, so text meant to span several lines has to be split by
    // the caller beforehand.
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

// Layer names are translated and folded here both when declared and when used. Bypassing this
// function on one side would put entities on a layer that was never declared.
QString dxf_layer(const char* name)
{
    return dxf_text(QCoreApplication::translate("FloorPlan", name));
}

// Writes plan geometry placed at (p + T) * S.
class FloorPlanDxfDrawing
{
public:
    // The writer is held by reference and must outlive this object. The translation is in plan
    // metres, before scaling.
    FloorPlanDxfDrawing(DxfWriter& writer, const Vec2d& translation, double scale)
        : m_writer(writer), m_translation(translation), m_scale(scale)
    {
    }

    // The shift comes before the scale: (2, 3) with T (10, 0) and S 1000 lands at (12000, 3000).
    // The drawing methods call this themselves, so they take unplaced plan coordinates.
    Vec2d place(const Vec2d& p) const { return (p + m_translation) * m_scale; }

    void polyline(const std::vector<Vec2d>& points, bool closed, const QString& layer)
    {
        if (points.empty())
            return;
        std::vector<double> x, y;
        x.reserve(points.size());
        y.reserve(points.size());
        for (const Vec2d& p : points) {
            const Vec2d q = place(p);
            x.push_back(q[0]);
            y.push_back(q[1]);
        }
        write_dxf_polyline(m_writer, x, y, {}, closed ? 1 : 0, 0.0, layer);
    }
    void line(const Vec2d& a, const Vec2d& b, const QString& layer)
    {
        const Vec2d p = place(a), q = place(b);
        m_writer.write_line(p[0], p[1], 0.0, q[0], q[1], 0.0, 0.0, layer);
    }
    void point(const Vec2d& a, const QString& layer)
    {
        const Vec2d p = place(a);
        m_writer.write_point(p[0], p[1], 0.0, layer);
    }
    // The height is given in plan metres and scaled like the coordinates; the rotation is in
    // degrees and is passed on unchanged.
    void text(const Vec2d& a, const QString& text, double height, double rotation, int alignment, const QString& layer)
    {
        const Vec2d p = place(a);
        m_writer.write_text(p[0], p[1], 0.0, dxf_text(text), height * m_scale, 0.0, layer, rotation, alignment, 0);
    }
    // An arc around the hinge through the opening angle and the open leaf as a line.
    void door_swing(const Vec2d& hinge, const Vec2d& leafEnd, double angle, bool side, const QString& layer)
    {
        // leafEnd is the tip of the closed leaf. Its direction u is one end of the arc, and the
        // opening angle leads from there to the open leaf.
        const Vec2d d = leafEnd - hinge;
        const double r = d.norm();
        const double u = dxf_polar_angle(d);
        const Vec2d c = place(hinge);
        // DXF arcs run counter-clockwise from the start to the end angle, so a leaf that opens
        // clockwise must have its open position as the start.
        if (side)
            m_writer.write_arc(c[0], c[1], 0.0, r * m_scale, u - angle, u, 0.0, layer);
        else
            m_writer.write_arc(c[0], c[1], 0.0, r * m_scale, u, u + angle, 0.0, layer);
        // Turns the closed leaf by the signed angle to get the open one. With the hinge at the
        // origin, leafEnd (1, 0), 90 degrees and side set, the arc spans -90 to 0 and the leaf
        // ends at (0, -1). The result stays in plan coordinates because line() places it.
        const double b = (side ? -angle : angle) * M_PI / 180.0;
        const Vec2d rotated(std::cos(b) * d[0] - std::sin(b) * d[1], std::sin(b) * d[0] + std::cos(b) * d[1]);
        line(hinge, hinge + rotated, layer);
    }

private:
    DxfWriter& m_writer;
    Vec2d m_translation;
    double m_scale;
};

// Q[0] to Q[1] and Q[3] to Q[2] are the two long sides, so fractions between them measure depth
// through the wall. In a wall 0.4 m thick the four long lines lie at 0, 0.15, 0.25 and 0.4 m. A
// pane count of zero leaves just these lines.
void dxf_write_wall_window(FloorPlanDxfDrawing& out, const DxfQuad& Q, int panes, double inset, const QString& layer)
{
    for (const double f : {0.0, 0.375, 0.625, 1.0})
        out.line(dxf_lerp(Q[0], Q[3], f), dxf_lerp(Q[1], Q[2], f), layer);
    const Vec2d A = dxf_lerp(Q[0], Q[3], 0.375), B = dxf_lerp(Q[1], Q[2], 0.375);
    const Vec2d C = dxf_lerp(Q[0], Q[3], 0.625), D = dxf_lerp(Q[1], Q[2], 0.625);
    // The inset is a distance in metres along each inner line, not a share of the pane, so the
    // frame keeps its width whatever the size of the window.
    const Vec2d ab = inset * plan_unit(B - A), cd = inset * plan_unit(D - C);
    // Each pane gets a cross line near both of its ends, and neighbouring panes are parted by a
    // line through the full depth. Two panes over 2 m with an inset of 0.05 give cross lines at
    // 0.05, 0.95, 1.05 and 1.95 m and the divider at 1 m.
    for (int k = 0; k < panes; ++k) {
        const double s0 = double(k) / panes, s1 = double(k + 1) / panes;
        out.line(dxf_lerp(A, B, s0) + ab, dxf_lerp(C, D, s0) + cd, layer);
        out.line(dxf_lerp(A, B, s1) - ab, dxf_lerp(C, D, s1) - cd, layer);
        if (k >= 1)
            out.line(dxf_lerp(Q[0], Q[1], s0), dxf_lerp(Q[3], Q[2], s0), layer);
    }
}

// Draws only the symbol of the door, never its outline. A sub-type without a branch here adds no
// entity.
void dxf_write_door(FloorPlanDxfDrawing& out, const DxfQuad& Q, const ArchitecturalElementProperties& info,
                    const QString& layer)
{
    const int f = info.attached_flags();
    const int kind = info.sub_type();
    if (kind == 0) {
        const double angle = info.door_opening_angle();
        // The DXF arcs turn the other way round than the plan drawing's paths.
        for (const DoorSwingSymbol& swing : door_swing_symbols(Q, f, info.element_direction() == 7))
            out.door_swing(swing.hinge, swing.end, angle, !swing.flip, layer);
    } else if (kind == 3 || kind == 4) {
        for (const DoorLeafSpan& leaf : door_leaf_spans(f)) {
            if (kind == 3) {
                // The leaf fractions run along the centre line of the opening, starting at the
                // Q[1]/Q[2] end. Swapping S and F makes a mirrored leaf start from its other end.
                const Vec2d c0 = 0.5 * (Q[1] + Q[2]), c1 = 0.5 * (Q[0] + Q[3]);
                Vec2d S = dxf_lerp(c0, c1, leaf.t0), F = dxf_lerp(c0, c1, leaf.t1);
                if (leaf.mirrored)
                    std::swap(S, F);
                // Only the first 60 percent of the leaf is drawn: over a 1 m span from 0 to 0.6 m,
                // or from 1 down to 0.4 m when mirrored.
                out.line(S, S + 0.6 * (F - S), layer);
            } else {
                const FoldingLeafMarks m = folding_leaf_marks(Q, leaf);
                out.line(m.K0 + 0.2 * m.r4, m.K1, layer);
                out.line(m.K2, m.K3, layer);
                out.line(m.K0, m.K3, layer);
            }
        }
    } else if (kind == 5) {
        // E3 and E2 lie 0.2 m beyond the Q[3]/Q[2] side, measured away from the other side. The
        // three lines form a U that is open at that far end and keeps 4 cm inside the jambs.
        const Vec2d E3 = Q[3] - 0.2 * plan_unit(Q[0] - Q[3]);
        const Vec2d E2 = Q[2] - 0.2 * plan_unit(Q[1] - Q[2]);
        const Vec2d v = plan_unit(E3 - E2), u = plan_unit(Q[0] - Q[1]);
        out.line(E3 - 0.04 * v, Q[0] - 0.04 * u, layer);
        out.line(E2 + 0.04 * v, Q[1] + 0.04 * u, layer);
        out.line(Q[0] - 0.04 * u, Q[1] + 0.04 * u, layer);
    }
}

}  // namespace

bool export_floor_plan_dxf(const FloorPlan& plan, const ExportTransform& options)
{
    if (!plan.m_floorModel)
        return false;
    const FloorModel2D& model = *plan.m_floorModel;
    const FloorPlanSettings& settings = plan.m_planSettings;

    double scale = 1.0;
    std::string unit;
    options.unit_scale(scale, unit);
    Vec2d translation(0.0, 0.0);
    // The scene translation is a 3-D vector, while the drawing is flat: projecting it on the two
    // plane axes drops the part perpendicular to the base plane.
    if (options.use_scene_translation) {
        const PlaneFrame& frame = model.base_plane();
        translation = Vec2d(options.scene_translation.dot(frame.x_axis()), options.scene_translation.dot(frame.y_axis()));
    }

    // Both lists are needed: the cut walls are drawn and give the extents, while the uncut ones
    // are what openings are fitted to further down.
    std::vector<Polygon2D> uncutWalls, cutWalls;
    plan.get_wall_pathes(uncutWalls, cutWalls);

    // Extents: the cut walls' box grown by 1 % about its centre, placed like the entities.
    Vec2d lo(0.0, 0.0), hi(0.0, 0.0);
    bool any = false;
    for (const Polygon2D& wall : cutWalls)
        for (const Vec2f& p : wall.points) {
            const Vec2d q(p[0], p[1]);
            // The box starts at the first wall point, not at the origin, which would otherwise be
            // included in the extents of a plan lying far away from it. Without wall points the
            // box stays at zero.
            if (!any) {
                lo = hi = q;
                any = true;
            }
            lo.minimize(q);
            hi.maximize(q);
        }
    // Walls from 0 to 10 have centre 5 and half size 5.05, so the extents become -0.05 to 10.05.
    const Vec2d centre = 0.5 * (lo + hi), half = 0.5 * 1.01 * (hi - lo);
    lo = centre - half;
    hi = centre + half;
    if (options.use_scene_translation) {
        lo += translation;
        hi += translation;
        const Vec3d& t = options.scene_translation;
        LOG_DEBUG_STREAM("Transformation: has scene_translation " << t[0] << " " << t[1] << " " << t[2] << std::endl);
        LOG_DEBUG_STREAM("New bounding box: " << lo[0] << " " << lo[1] << " - " << hi[0] << " " << hi[1] << std::endl);
    } else {
        LOG_DEBUG_STREAM("Transformation: no scene_translation" << std::endl);
    }
    // Scaled after the translation was added, in the same order as place(); the other way round
    // the extents would miss the drawing.
    lo *= scale;
    hi *= scale;

    DxfWriter writer(0);
    // Every layer the drawing can use, declared with its colour (ACI numbers).
    static const std::pair<const char*, int> kLayers[] = {
        {QT_TRANSLATE_NOOP("FloorPlan", "Walls"), 7},        {QT_TRANSLATE_NOOP("FloorPlan", "Stairs"), 4},
        {QT_TRANSLATE_NOOP("FloorPlan", "Windows"), 5},      {QT_TRANSLATE_NOOP("FloorPlan", "Doors"), 1},
        {"1m points", 30},                                   {"2m points", 40},
        {"Ceiling points", 6},                               {"1m contour", 30},
        {"2m contour", 40},                                  {"Ceiling contour", 6},
        {QT_TRANSLATE_NOOP("FloorPlan", "Measurements"), 2}, {QT_TRANSLATE_NOOP("FloorPlan", "Area stamps"), 3}};
    std::vector<DxfLayer> layers;
    // The names in this table must stay the same strings as those passed to dxf_layer below,
    // including the point and contour names kept in their own arrays.
    for (const auto& [name, colour] : kLayers)
        layers.push_back(DxfLayer{dxf_layer(name), colour, QStringLiteral("CONTINUOUS")});
    writer.set_layers(std::move(layers));
    writer.begin(options.file_name, lo[0], lo[1], 0.0, hi[0], hi[1], 0.0, QString::fromStdString(unit));
    FloorPlanDxfDrawing out(writer, translation, scale);

    const QString wallsLayer = dxf_layer(QT_TRANSLATE_NOOP("FloorPlan", "Walls"));
    for (const Polygon2D& wall : cutWalls) {
        std::vector<Vec2d> points;
        for (const Vec2f& p : wall.points)
            points.emplace_back(p[0], p[1]);
        out.polyline(points, true, wallsLayer);
    }

    const QString stairsLayer = dxf_layer(QT_TRANSLATE_NOOP("FloorPlan", "Stairs")), windowsLayer = dxf_layer(QT_TRANSLATE_NOOP("FloorPlan", "Windows")), doorsLayer = dxf_layer(QT_TRANSLATE_NOOP("FloorPlan", "Doors"));
    Polygon2D outline(true);
    for (std::size_t index = 0; index < model.m_architecturalInfos.size(); ++index) {
        const ArchitecturalElementProperties& info = model.m_architecturalInfos[index];
        const int type = info.m_elementType;
        // By the branches below, 1 is a window, 2 a door and 3 a stairs element; other element
        // kinds have no symbol in the drawing.
        if (type != 1 && type != 2 && type != 3)
            continue;
        // Zero extension keeps the outline at the wall faces. The symbols address the corners Q[0]
        // to Q[3] by index, so an outline with another number of points is skipped.
        if (!plan.get_element_polygon(uncutWalls, int(index), outline, 0.0) || outline.size() != 4)
            continue;
        DxfQuad Q;
        for (std::size_t i = 0; i < 4; ++i)
            Q[i] = Vec2d(outline.points[i][0], outline.points[i][1]);
        const std::vector<Vec2d> closed(Q.begin(), Q.end());
        // Stairs and the windows of layer 1 are drawn as a bare closed outline; the other windows
        // get the wall symbol with frame and panes.
        if (type == 3)
            out.polyline(closed, true, stairsLayer);
        else if (type == 1 && info.layer_id() == 1)
            out.polyline(closed, true, windowsLayer);
        else if (type == 1)
            dxf_write_wall_window(out, Q, info.subelement_count(), settings.window_inset(), windowsLayer);
        else
            dxf_write_door(out, Q, info, doorsLayer);
    }

    static const char* const kPointLayers[3] = {"1m points", "2m points", "Ceiling points"};
    static const FloorPlanSettings::Flag kPointFlags[3] = {FloorPlanSettings::Show1mContourPoints,
                                                           FloorPlanSettings::Show2mContourPoints,
                                                           FloorPlanSettings::ShowCeilingPoints};
    // The index s selects the layer name, the display flag and the contour set together, so the
    // three must keep the same order: 1 m, 2 m, ceiling. What is hidden in the plan is not
    // exported.
    for (std::size_t s = 0; s < 3; ++s) {
        if (!settings.flag(kPointFlags[s]))
            continue;
        const QString layer = dxf_layer(kPointLayers[s]);
        // Every stored point becomes an entity of its own; the tile limit of the on-screen raster
        // does not apply here.
        for (const Vec2f& p : plan.m_contourPoints[s].m_points)
            out.point(Vec2d(p[0], p[1]), layer);
    }

    static const char* const kContourLayers[3] = {"1m contour", "2m contour", "Ceiling contour"};
    static const FloorPlanSettings::Flag kContourFlags[3] = {FloorPlanSettings::Show1mArea, FloorPlanSettings::Show2mArea,
                                                             FloorPlanSettings::ShowCeilingArea};
    const bool slopedOnly = settings.flag(FloorPlanSettings::ShowSlopingRoofLines);
    std::vector<std::vector<int>> runs;
    for (int s = 0; s < 3; ++s) {
        if (!settings.flag(kContourFlags[s]))
            continue;
        const QString layer = dxf_layer(kContourLayers[s]);
        for (const auto& area : model.m_areaProperties) {
            // Sections exist on rooms only, so the cast leaves out balconies and null entries, and
            // rooms with fewer sections are passed over.
            const auto* room = dynamic_cast<const FloorRoomProperties*>(area.get());
            if (!room || std::size_t(s) >= room->m_sections.size())
                continue;
            room->section_contours(slopedOnly, s, runs, 0.1);
            // The runs hold vertex indices into this section's projected mesh, so the mesh and the
            // runs must come from the same section.
            const RectifyableMesh& projected = room->m_sections[std::size_t(s)].projectedMesh;
            for (const std::vector<int>& run : runs) {
                // Indices outside the mesh are dropped and their neighbours joined: the run 3, 99,
                // 5 on a mesh of 50 vertices becomes a line from 3 to 5. A run left with fewer
                // than two points is not drawn.
                std::vector<Vec2d> points;
                for (const int v : run)
                    if (v >= 0 && std::size_t(v) < projected.n_vertices()) {
                        const Vec3d& p = projected.point(OpenMesh::VertexHandle(v));
                        points.emplace_back(p[0], p[1]);
                    }
                // Written open, so a run shows as a closed loop only if it repeats its first
                // vertex at the end.
                if (points.size() >= 2)
                    out.polyline(points, false, layer);
            }
        }
    }

    if (settings.flag(FloorPlanSettings::ShowMeasurements)) {
        const QString layer = dxf_layer(QT_TRANSLATE_NOOP("FloorPlan", "Measurements"));
        const double h = settings.measurement_label_size();
        const Units::UnitBase& units = *UnitConverter::instance();
        for (const auto& measurement : plan.m_measurements) {
            FloorPlan::MeasurementGeometry g;
            if (!measurement || !measurement->compute_geometry(model, g))
                continue;
            const Vec2d P1(g.offsetStart[0], g.offsetStart[1]), P2(g.offsetEnd[0], g.offsetEnd[1]);
            const Vec2d n(g.normal[0], g.normal[1]);
            // The end ticks reach 0.05 times the normal to either side of the dimension line;
            // their size does not follow the label size.
            out.line(P1 - 0.05 * n, P1 + 0.05 * n, layer);
            out.line(P2 - 0.05 * n, P2 + 0.05 * n, layer);
            out.line(P1, P2, layer);
            // Direction of the text. It is flipped to point right, so that the label is not upside
            // down when the measurement was taken from right to left.
            Vec2d d = P2 - P1;
            if (d[0] < 0.0)
                d = -d;
            double a = dxf_polar_angle(d);
            // Steep rising lines are turned round so that all nearly vertical labels read the same
            // way: 80 becomes 260, and a line measured upwards (90) gets 270, just like one
            // measured downwards.
            if (std::abs(a - 90.0) < 25.0)
                a += 180.0;
            // A quarter turn ahead of the reading direction is the upper side of the text, so the
            // label sits 0.2 text heights off the middle of the line. It moves up for an angle of
            // 0 and to the right for 270.
            const double m = (a + 90.0) * M_PI / 180.0;
            const Vec2d at = 0.5 * (P1 + P2) + 0.2 * h * Vec2d(std::cos(m), std::sin(m));
            // The number is formatted in the application's display unit, which is chosen
            // independently of the drawing unit that scales the coordinates.
            out.text(at, QString::fromStdString(units.format_length(g.length, 2)), h, a, 1, layer);
        }
    }

    if (settings.flag(FloorPlanSettings::ShowAreaLabels)) {
        const QString layer = dxf_layer(QT_TRANSLATE_NOOP("FloorPlan", "Area stamps"));
        for (std::size_t j = 0; j < model.m_areaProperties.size(); ++j) {
            // The label is requested without superscripts, so areas and volumes read "sqm" and
            // "cqm". A successful call also proves that the area entry is not null, which the
            // dereference below relies on.
            QString title;
            QStringList values;
            if (!plan.area_label(int(j), title, values, false))
                continue;
            const FloorAreaProperties& area = *model.m_areaProperties[j];
            double h = settings.room_label_size();
            if (area.m_stamp.contains("CustomFontSizeInMM")) {
                double custom = 0.0;
                h = area.m_stamp.get_double("CustomFontSizeInMM", custom) ? custom : -1.0;
            }
            double anchor[2] = {0.0, 0.0};
            // Both coordinates are set again after a failed read, so the label goes to the plan
            // origin whatever the call may have written.
            if (!area.m_properties.get_fixed_array("LabelAnchor", anchor, 2))
                anchor[0] = anchor[1] = 0.0;
            // Every text line its own TEXT entity: a line break cannot stand in a DXF text.
            QStringList lines = title.split(QLatin1Char('\n'));
            for (const QString& value : values)
                lines += value.split(QLatin1Char('\n'));
            qsizetype longest = 0;
            for (const QString& text : lines)
                longest = std::max(longest, text.size());
            // The text width is estimated at 0.44 of the height per character, and the block is
            // moved left by half of the longest line. Ten characters at height 0.2 move it by 0.44
            // m; all lines share this left edge.
            const double x = anchor[0] - 0.44 * double(longest) * h / 2.0;
            // Baselines start 2.25 heights above the anchor and step down by 1.5, which centres a
            // block of four lines: at height 0.2 they lie at 0.45, 0.15, -0.15 and -0.45 m. Longer
            // labels grow downwards.
            double y = anchor[1] + 2.25 * h;
            for (const QString& text : lines) {
                out.text(Vec2d(x, y), text, h, 0.0, 0, layer);
                y -= 1.5 * h;
            }
        }
    }

    return writer.finish();
}

}  // namespace Xol
