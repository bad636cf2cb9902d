/*
 * Computes the vertices, colours and labels of modelled elements and turns them into GPU objects.
 * Geometry comes from free functions working on plain vectors; the sets' uploadGL methods create
 * objects from it, and updateGL methods adapt colours and labels to the selection, highlight and
 * hover state. A surface element's set also fills the sets of its boundaries, so a boundary has
 * nothing to recolour until its element has been uploaded. Edge order links the parts: line
 * vertices, line colours and edge labels of a boundary all follow the index of the edge's first
 * vertex.
 */
#include "RenderObjects/ModelRenderObjects.h"

#include "Data/Measurements.h"
#include "Data/MeshObjects.h"
#include "Data/RenderObjectFactory.h"
#include "Data/ScenePoint.h"
#include "Data/SurfaceElement.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/TextRenderObject.h"
#include "OpenGL/MeshRenderObject.h"
#include "Utils/ColorPalette.h"
#include "Utils/UnitConverter.h"
#include "Utils/LogStream.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>

namespace Xol {

namespace {

constexpr double kPi = 3.141592653589793;

Vec3f to_f(const Vec3d& v)
{
    return Vec3f(float(v[0]), float(v[1]), float(v[2]));
}

Vec4f times(const Vec4f& a, const Vec4f& b)
{
    return Vec4f(a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3]);
}

const Vec4f kWhite(1.0f, 1.0f, 1.0f, 1.0f);
// In boundaryColors this and kSelected are factors on the model colour, not colours by themselves:
// a channel of 0.5 becomes 5 when highlighted, while selection turns a grey of 0.5 into 5, 0.05,
// 0.05.
const Vec4f kHighlight(10.0f, 10.0f, 10.0f, 1.0f);
const Vec4f kSelected(10.0f, 0.1f, 0.1f, 1.0f);
const Vec4f kRed(1.0f, 0.0f, 0.0f, 1.0f);

std::string format_length(double metres)
{
    return UnitConverter::instance()->format_length(metres, 3);
}

void make_current()
{
    GLContextMap::instance().makeCurrent();
}

void add_segment(std::vector<RenderVertex>& lines, const Vec3d& a, const Vec3d& b, float size, const Vec4f& c)
{
    lines.emplace_back(to_f(a), c, size);
    lines.emplace_back(to_f(b), c, size);
}

}  // namespace

void registerModelRenderObjectFactories()
{
    RenderObjectFactoryTable& table = RenderObjectFactoryTable::instance();
    table.set_drawable<ScenePoint, ScenePointROS>(ScenePointEntry);
    table.set_drawable<SurfaceBoundary, SurfaceBoundaryROS>(SurfaceBoundaryEntry);
    table.set_drawable<SurfaceElement, SurfaceElementROS>(SurfaceElementEntry);
    table.set_drawable<MeasurementBase, MeasurementROS>(MeasurementEntry);
    table.set_drawable<MeshDrawable, MeshROS>(MeshEntry);
    table.set_drawable<TexturedMeshDrawable, TexturedMeshROS>(TexturedMeshEntry);
}

Vec4f modelColor(float alpha)
{
    const Vec3uc& c = ColorPalette::instance().m_fixedColors[8];
    return Vec4f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, alpha);
}

// Rodrigues' rotation formula, with % as cross and | as dot product. The axis must have unit
// length, or the result is scaled as well. For example, (1, 0, 0) about (0, 0, 1) by 90 degrees
// gives (0, 1, 0).
Vec3d rotateAbout(const Vec3d& v, const Vec3d& axis, double degrees)
{
    const double a = degrees * kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    return v * c + (axis % v) * s + axis * ((axis | v) * (1.0 - c));
}

void addArcLines(std::vector<RenderVertex>& lines, const Vec3d& centre, const Vec3d& start, const Vec3d& axis,
                 double sweepDegrees, double stepDegrees, float size, const Vec4f& color)
{
    // A step of zero or less would keep the loop below from ending. The negated comparison also
    // turns away NaN.
    if (!(stepDegrees > 0.0))
        return;
    // A sweep of 20 with step 8 gives the segments 0 to 8, 8 to 16 and 16 to 20. A negative sweep
    // adds nothing.
    for (double a = 0.0; a <= sweepDegrees; a += stepDegrees) {
        const double next = std::min(a + stepDegrees, sweepDegrees);
        add_segment(lines, centre + rotateAbout(start, axis, a), centre + rotateAbout(start, axis, next), size, color);
    }
}

// 90 is printed as "90.00" and shortened to "90", 12.5 becomes "12.5". Zeros are removed only
// after a point has been found; under a locale with a decimal comma the text keeps both decimals.
std::string angleText(double degrees)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", degrees);
    std::string text(buffer);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    // The two bytes are the degree sign in UTF-8, the encoding that QString::fromStdString expects
    // in write_label.
    return text + " \xC2\xB0";
}

// Results are appended and nothing is cleared, so the caller passes empty lists if it wants this
// measurement alone. Each branch needs both the matching class and the matching type value; if
// they disagree, nothing is added.
void measurementGeometry(const MeasurementBase& m, std::vector<RenderVertex>& lines,
                         std::vector<RenderVertex>& markers, std::vector<MeasurementLabel>& labels)
{
    const Vec4f c = modelColor(1.0f);
    auto marker = [&](const Vec3d& p) { markers.emplace_back(to_f(p), c, 12.0f); };
    auto line = [&](const Vec3d& a, const Vec3d& b) { add_segment(lines, a, b, 4.0f, c); };
    auto label = [&](const Vec3d& a, const Vec3d& b, float offset, std::string text) {
        labels.push_back(MeasurementLabel{to_f(a), to_f(b), offset, std::move(text)});
    };

    if (const auto* pp = dynamic_cast<const MeasurementPointPoint*>(&m); pp && m.type == MeasurementTypePointPoint) {
        line(pp->point_1, pp->point_2);
        marker(pp->point_1);
        marker(pp->point_2);
        label(pp->point_1, pp->point_2, 1.5f, format_length((pp->point_2 - pp->point_1).norm()));
    } else if (const auto* pl = dynamic_cast<const MeasurementPointPlane*>(&m);
               pl && m.type == MeasurementTypePointPlane) {
        const Vec3d& n = pl->plane.normal();
        // The signed distance along the normal, which must have unit length for the foot to lie on
        // the plane. With the plane z = 0 and the point (1, 2, 3), d is 3 and the foot is (1, 2,
        // 0).
        const double d = (pl->point - pl->plane.point()) | n;
        const Vec3d foot = pl->point - d * n;
        line(pl->point, foot);
        marker(pl->point);
        marker(foot);
        label(pl->point, foot, 1.5f, format_length((pl->point - foot).norm()));
    } else if (const auto* li = dynamic_cast<const MeasurementPointLine*>(&m);
               li && m.type == MeasurementTypePointLine) {
        const Vec3d& D = li->line_direction;
        // Dividing by the squared length makes the foot independent of how long the direction is:
        // origin 0, direction (2, 0, 0) and point (3, 4, 0) give the factor 6 / 4 = 1.5 and the
        // foot (3, 0, 0).
        const double len = D.norm();
        // A direction too short to define a line: the foot is the line's origin.
        const Vec3d foot =
            len < 1e-8 ? li->line_origin : li->line_origin + (((li->point - li->line_origin) | D) / (len * len)) * D;
        const double delta = (li->point - foot).norm();
        line(li->point, foot);
        // Draws a piece of the measured line centred on the foot. For a unit direction it is half
        // as long as the distance: a distance of 4 shows a piece of length 2.
        line(foot - (delta / 4.0) * D, foot + (delta / 4.0) * D);
        marker(foot);
        marker(li->point);
        label(li->point, foot, 1.5f, format_length(delta));
    } else if (const auto* an = dynamic_cast<const MeasurementAngle*>(&m); an && m.type == MeasurementTypeAngle) {
        const Vec3d& A = an->vertex;
        const Vec3d& B = an->point_1;
        const Vec3d& C = an->point_2;
        line(A, B);
        line(A, C);
        // Chooses the second angle. With completion it is the rest of the full circle; otherwise
        // the second leg is extended backwards through the vertex and the supplement is shown.
        // Legs 60 degrees apart give 300 or 120.
        const bool completion = an->angle_completion == 1;
        if (!completion)
            line(A, A - (C - A));
        marker(A);
        const Vec3d u = B - A;
        const double L = u.norm();
        const double lc = (C - A).norm();
        // The legs and the vertex marker added above stay in the lists; the return only leaves out
        // what needs a direction.
        if (L <= 0.0 || lc <= 0.0)
            return;  // a leg of zero length: no arcs and no angle labels
        const Vec3d d1 = u / L;
        const Vec3d d2 = (C - A) / lc;
        // The cross product of the two unit legs has the sine of their angle as its length, so it
        // vanishes for legs that point the same or opposite ways.
        Vec3d n = d1 % d2;
        const double nl = n.norm();
        if (!(nl > 1e-12))
            return;  // parallel legs: no rotation axis, no arcs and no angle labels
        n /= nl;
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
        // give NaN; the clamp prevents that.
        const double theta = std::acos(std::clamp(d1 | d2, -1.0, 1.0)) * 180.0 / kPi;
        const double second = completion ? 360.0 - theta : std::acos(std::clamp(d1 | -d2, -1.0, 1.0)) * 180.0 / kPi;
        // Both arcs start on the first leg and use its length as radius. Turning about n leads to
        // the second leg; turning about -n leads the other way round, to the extension of the
        // second leg or, with completion, to the second leg itself.
        auto arc = [&](const Vec3d& axis, double sweep) {
            addArcLines(lines, A, L * d1, axis, sweep, 8.0, 4.0f, c);
            const Vec3d b = rotateAbout(d1, axis, sweep / 2.0);
            // The label lies on the arc's bisector, from 0.05 to 1 unit away from the vertex,
            // whatever the length of the legs.
            label(A + 0.05 * b, A + b, 0.0f, angleText(sweep));
        };
        arc(n, theta);
        arc(-n, second);
    }
}

// Replaces the contents of both lists, which lets SurfaceElementROS::uploadGL reuse them for each
// boundary. Edge k joins vertex k to the next one and the last edge closes the polygon: 4 vertices
// give 4 markers and 8 line vertices. An empty boundary leaves both lists empty.
void boundaryGeometry(const SurfaceBoundary& b, std::vector<RenderVertex>& markers, std::vector<RenderVertex>& lines)
{
    const Vec4f c = modelColor(0.8f);
    const size_t n = b.vertices.size();
    markers.clear();
    lines.clear();
    for (size_t k = 0; k < n; ++k)
        markers.emplace_back(to_f(b.vertices[k].position), c, 12.0f);
    for (size_t k = 0; k < n; ++k)
        add_segment(lines, b.vertices[k].position, b.vertices[(k + 1) % n].position, 8.0f, c);
}

// Sizes and order match boundaryGeometry: the colours of edge 3 are entries 6 and 7. Bit 1
// highlights and bit 2 selects; selection is tested last so that it overwrites a highlight.
void boundaryColors(const SurfaceBoundary& b, std::vector<Vec4f>& lineColors, std::vector<Vec4f>& markerColors)
{
    const Vec4f c = modelColor(0.8f);
    const size_t n = b.vertices.size();
    lineColors.assign(2 * n, c);
    markerColors.assign(n, c);
    for (size_t j = 0; j < n; ++j) {
        if (b.has_edge_state_bits(j, 1))
            lineColors[2 * j] = lineColors[2 * j + 1] = times(c, kHighlight);
        if (b.has_edge_state_bits(j, 2))
            lineColors[2 * j] = lineColors[2 * j + 1] = times(c, kSelected);
        if (b.has_state_bits(j, 1))
            markerColors[j] = times(c, kHighlight);
        if (b.has_state_bits(j, 2))
            markerColors[j] = times(c, kSelected);
    }
}

// The inscribed circle measures how much room a triangle offers a label, so a long sliver loses
// against a compact triangle of the same area.
bool areaLabelPlacement(const TriMeshd& mesh, Vec3d& centre, Vec3d& halfEdge)
{
    double best = -1.0;
    bool found = false;
    for (const auto fh : mesh.faces()) {
        Vec3d p[3];
        int i = 0;
        for (const auto vh : mesh.fv_range(fh)) {
            if (i < 3)
                p[i] = Vec3d(mesh.point(vh)[0], mesh.point(vh)[1], mesh.point(vh)[2]);
            ++i;
        }
        if (i != 3)
            continue;
        const Vec3d e[3] = {p[1] - p[0], p[2] - p[1], p[0] - p[2]};
        const double a = e[0].norm(), b = e[1].norm(), c = e[2].norm();
        // Half the perimeter, used by Heron's formula for the area; area divided by s is the
        // inscribed radius. Sides 3, 4 and 5 give s = 6, area 6 and radius 1. The limit at zero
        // below keeps rounding on very thin triangles from reaching the square root as a negative
        // number.
        const double s = 0.5 * (a + b + c);
        double r = std::abs(s) < std::numeric_limits<double>::min()
                       ? std::numeric_limits<double>::max()
                       : std::sqrt(std::max(0.0, s * (s - a) * (s - b) * (s - c))) / s;
        if (!found || r > best) {
            best = r;
            found = true;
            centre = (p[0] + p[1] + p[2]) / 3.0;
            // The first of equally long edges gives the direction.
            int longest = 0;
            if (b > a)
                longest = 1;
            if (c > std::max(a, b))
                longest = 2;
            // Half the edge vector, so that a label from centre - halfEdge to centre + halfEdge is
            // as long as the longest edge.
            halfEdge = 0.5 * e[longest];
        }
    }
    return found;
}

Vec4f scenePointBaseColor(const ScenePoint& p)
{
    if (p.selected)
        return kSelected;
    if (p.highlighted)
        return kHighlight;
    return kWhite;
}

// --- the sets ---------------------------------------------------------------------------

template <class Element>
Element* ModelElementROS<Element>::currentGLElement() const
{
    // This template's body is in the source file, so it is instantiated for the sets implemented
    // here; a set implemented elsewhere would not find it.
    Element* element = glElement();
    if (element)
        make_current();
    return element;
}

namespace {

// A label's texture with white text in Sans (24 pt, weight 500) of the given width.
template <class Label>
void write_label(Label& label, const std::string& text, int width)
{
    // Both callers have gone through currentGLElement, so the context is current when the texture
    // is created.
    label.createTexture();
    label.setText(QString::fromStdString(text), QColor(255, 255, 255), QStringLiteral("Sans"), width, 24, 500);
}

// A surface element's primary plane; false without element or plane.
bool primary_plane(const SurfaceElement* element, PlaneFrame& frame)
{
    return element && element->get_primary_plane(frame);
}

}  // namespace

// Success here does not mean that there is something to draw: updateGL returns false until
// SurfaceElementROS::uploadGL has filled the markers and lines.
bool SurfaceBoundaryROS::uploadGL(const VariantEntryMap*)
{
    checkThread();
    LOG_DEBUG_STREAM("SurfaceBoundaryROS::uploadGL empty" << std::endl);
    return true;
}

bool SurfaceBoundaryROS::updateGL()
{
    auto* boundary = glElement();
    if (!boundary || !mp_lines || !mp_markers)
        return false;
    make_current();
    // The base colours stay white because highlight and selection are carried by the per-vertex
    // colours below.
    mp_lines->m_baseColor = kWhite;
    mp_markers->m_baseColor = kWhite;
    for (auto& label : m_labels)
        label->m_properties.m_baseColor = kWhite;
    std::vector<Vec4f> lineColors, markerColors;
    boundaryColors(*boundary, lineColors, markerColors);
    // Labels are made one per edge in edge order, so j addresses both. The second bound matters
    // because the label list is empty while the boundary is not hovered.
    for (size_t j = 0; j < boundary->vertices.size() && j < m_labels.size(); ++j)
        if (boundary->has_edge_state_bits(j, 2))
            m_labels[j]->m_properties.m_baseColor = kRed;
    // The colour lists are sized from the current vertices, so a boundary whose vertex count has
    // changed needs its element's uploadGL before this call.
    mp_lines->updateColors(lineColors);
    mp_markers->updateColors(markerColors);
    return true;
}

// Builds the element's surface and also the markers and lines of its boundaries. Without a primary
// plane it returns before anything is dropped, so earlier objects remain.
bool SurfaceElementROS::uploadGL(const VariantEntryMap*)
{
    auto* element = currentGLElement();
    PlaneFrame frame;
    if (!primary_plane(element, frame))
        return false;
    // The area label is dropped together with the surface, because updateGL keeps an existing one
    // and would go on showing the old area and position.
    mp_surface.reset();
    mp_areaLabel.reset();
    std::vector<RenderVertex> markers, lines;
    for (SurfaceBoundary& boundary : element->boundaries) {
        // A boundary that has no set of the expected type is skipped, and the remaining ones are
        // still built.
        auto* set = dynamic_cast<SurfaceBoundaryROS*>(boundary.render_object());
        if (!set)
            continue;
        // Edge labels must go too: updateGL leaves a non-empty list alone, so old lengths would
        // survive the new geometry.
        set->m_labels.clear();
        boundaryGeometry(boundary, markers, lines);
        set->mp_markers = std::make_shared<VertexRenderObject>();
        set->mp_markers->m_depthOffset = 0.075f;
        set->mp_markers->addVertices(markers);
        // Boundary markers and lines carry the element's id, so picking them leads to the surface
        // element and not to the boundary.
        set->mp_markers->m_pickId = element->id;
        set->mp_lines = std::make_shared<LineRenderObject>();
        set->mp_lines->m_depthOffset = 0.07f;
        set->mp_lines->addLines(lines);
        set->mp_lines->m_pickId = element->id;
    }
    mp_surface = std::make_shared<MeshRenderObject>();
    mp_surface->uploadMesh(element->mesh, AttribInterpolation::Flat, MeshAttrib::Vertex | MeshAttrib::Normal);
    mp_surface->uploadPickIds(element->mesh);
    // Surface, lines and markers lie in the same place and get the different depth offsets 0.05,
    // 0.07 and 0.075.
    mp_surface->m_depthOffset = 0.05f;
    mp_surface->m_pickId = element->id;
    return true;
}

bool SurfaceElementROS::updateGL()
{
    auto* element = currentGLElement();
    PlaneFrame frame;
    if (!primary_plane(element, frame))
        return false;
    const Vec3f Q = to_f(frame.origin());
    const Vec3f N = to_f(frame.normal());
    for (SurfaceBoundary& boundary : element->boundaries) {
        auto* set = dynamic_cast<SurfaceBoundaryROS*>(boundary.render_object());
        if (!set)
            continue;
        // Edge labels exist only while the boundary is hovered and its texts are visible;
        // otherwise they are released at once.
        if (!boundary.is_hovered() || !boundary.texts_visible()) {
            set->m_labels.clear();
            continue;
        }
        // Existing labels are kept, so repeated updates during one hover do not render the texts
        // again.
        if (!set->m_labels.empty())
            continue;
        const size_t n = boundary.vertices.size();
        // One label per edge, including the closing edge from the last vertex to the first.
        // SurfaceBoundaryROS::updateGL relies on this order when it colours labels by edge index.
        for (size_t k = 0; k < n; ++k) {
            const Vec3d& a = boundary.vertices[k].position;
            const Vec3d& b = boundary.vertices[(k + 1) % n].position;
            auto label = std::make_shared<LinePlaneAlignedTextRenderObject>(Q, N, to_f(a), to_f(b), false, 1.5f, true);
            write_label(*label, format_length((b - a).norm()), 1024);
            set->m_labels.push_back(label);
        }
    }
    // The area label follows the first boundary alone. It is created once when hovering starts and
    // dropped when it ends; if the mesh offers no triangle, there is none.
    if (!element->boundaries.empty()) {
        const SurfaceBoundary& first = element->boundaries.front();
        if (first.is_hovered() && !mp_areaLabel) {
            Vec3d centre, half;
            if (areaLabelPlacement(element->mesh, centre, half)) {
                mp_areaLabel = std::make_shared<LinePlaneAlignedTextRenderObject>(Q, N, to_f(centre - half),
                                                                                  to_f(centre + half), false, 1.5f, true);
                write_label(*mp_areaLabel, UnitConverter::instance()->format_area(element->area, 4, true), 512);
            }
        } else if (!first.is_hovered()) {
            mp_areaLabel.reset();
        }
        if (mp_areaLabel) {
            mp_areaLabel->m_properties.m_baseColor = kWhite;
            // The area turns red only when every edge is selected: a boundary with 4 vertices
            // needs 4 edges with bit 2, as it has as many edges as vertices.
            if (first.edge_state_count(2) == first.vertices.size())
                mp_areaLabel->m_properties.m_baseColor = kRed;
        }
    }
    return true;
}

bool ScenePointROS::uploadGL(const VariantEntryMap*)
{
    auto* point = currentGLElement();
    if (!point)
        return false;
    // A new marker starts with a white base colour whatever the point's state; updateGL has to
    // follow to show selection or highlight.
    mp_marker = std::make_shared<VertexRenderObject>();
    mp_marker->m_depthOffset = 0.075f;
    mp_marker->addVertices({RenderVertex(to_f(point->vertex.position), modelColor(0.8f), 12.0f)});
    mp_marker->m_pickId = point->id;
    mp_marker->m_baseColor = kWhite;
    return true;
}

bool ScenePointROS::updateGL()
{
    auto* point = glElement();
    if (!point || !mp_marker)
        return false;
    mp_marker->m_baseColor = scenePointBaseColor(*point);
    return true;
}

bool MeasurementROS::uploadGL(const VariantEntryMap*)
{
    auto* m = currentGLElement();
    if (!m)
        return false;
    mp_markers = std::make_shared<VertexRenderObject>();
    mp_lines = std::make_shared<LineRenderObject>();
    // The casts give both pointers the common base type that the braced list needs, so markers and
    // lines receive the same settings.
    for (PrimitiveRenderObject* o : {static_cast<PrimitiveRenderObject*>(mp_markers.get()),
                                     static_cast<PrimitiveRenderObject*>(mp_lines.get())}) {
        o->m_depthOffset = 0.05f;
        o->m_pickId = m->id;
        o->m_baseColor = kWhite;
    }
    m_labels.clear();
    // Fresh lists are needed because measurementGeometry appends. Labels already present were
    // cleared above, so a repeated upload does not double them.
    std::vector<RenderVertex> lines, markers;
    std::vector<MeasurementLabel> labels;
    measurementGeometry(*m, lines, markers, labels);
    for (const MeasurementLabel& l : labels) {
        auto label = std::make_shared<LineAlignedTextRenderObject>(l.start, l.end, true, l.offset);
        write_label(*label, l.text, 512);
        m_labels.push_back(label);
    }
    mp_markers->addVertices(markers);
    mp_lines->addLines(lines);
    return true;
}

// Changes only properties of existing objects, so the element is fetched without making the
// context current.
bool MeasurementROS::updateGL()
{
    auto* m = glElement();
    if (!m || !mp_markers || !mp_lines)
        return false;
    Vec4f base = kWhite, label = kWhite;
    // Selection is tested after highlight and replaces it. A highlight brightens only markers and
    // lines, while selection also turns the labels red.
    if (m->highlighted)
        base = kHighlight;
    if (m->selected) {
        base = kSelected;
        label = kRed;
    }
    mp_markers->m_baseColor = base;
    mp_lines->m_baseColor = base;
    for (auto& l : m_labels)
        l->m_properties.m_baseColor = label;
    return true;
}

bool MeshROS::uploadGL(const VariantEntryMap*)
{
    auto* drawable = currentGLElement();
    if (!drawable)
        return false;
    // Letting go of the old mesh first means that, if nobody else holds it, it is freed before the
    // new one is created.
    mp_mesh.reset();
    mp_mesh = std::make_shared<MeshRenderObject>();
    // The result of uploadMesh is passed on, so a failed upload is reported although mp_mesh is
    // already set.
    return mp_mesh->uploadMesh(drawable->mesh, AttribInterpolation::Smooth, MeshAttrib::Vertex | MeshAttrib::Normal);
}

bool TexturedMeshROS::uploadGL(const VariantEntryMap*)
{
    auto* drawable = currentGLElement();
    if (!drawable)
        return false;
    m_parts.clear();
    for (TexturedMeshLayer& layer : drawable->layers) {
        auto part = std::make_shared<MeshRenderObject>();
        if (!layer.mesh.has_face_normals() || !layer.mesh.has_vertex_normals())
            layer.mesh.request_face_normals();
        // Recomputes the normals from the current vertex positions before the flat-shaded upload.
        // The layer is taken by reference, so this changes the element's own mesh.
        layer.mesh.update_face_normals();
        part->uploadMesh(layer.mesh, AttribInterpolation::Flat, MeshAttrib::Vertex | MeshAttrib::Normal | MeshAttrib::TexCoord);
        part->uploadPickIds(layer.mesh);
        part->setTextureImage(layer.texture);
        // Parts are added in layer order, so the index of a part is the index of its layer.
        m_parts.push_back(part);
    }
    return true;
}

}  // namespace Xol
