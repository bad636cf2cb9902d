/*
 * Draws a 2D sketch in its 3D plane. sketchGeometry first turns the sketch into plain lists of
 * world-space vertices, labels, planes and tile matrices without using OpenGL, and uploadGL then
 * hands these lists to the render objects and loads the tile textures. Tile matrices and textures
 * are paired by position alone, so both steps must walk the same unchanged tile store. updateGL
 * passes on just the density threshold; other changes to the sketch need a new upload.
 */
#include "RenderObjects/SketchRenderObjects.h"

#include "Data/RenderObjectFactory.h"
#include "Data/ScenePoint.h"
#include "Data/Sketch2D.h"
#include "Geometry/MeshTypes.h"
#include "Geometry/Plane.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/GLTexture.h"
#include "OpenGL/TextRenderObject.h"
#include "OpenGL/MeshRenderObject.h"
#include "Utils/ColorPalette.h"
#include "Utils/Logger.h"
#include "Utils/UnitConverter.h"
#include "Utils/Units.h"
#include "Utils/LogStream.h"

#include <QColor>
#include <QOpenGLFunctions_4_3_Core>

#include <cmath>
#include <iostream>

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
// Fallback definitions for GL headers that lack these extension enums; the values are the ones
// registered for the extensions.
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_COMPRESSED_SRGB_S3TC_DXT1_EXT
#define GL_COMPRESSED_SRGB_S3TC_DXT1_EXT 0x8C4C
#endif
#ifndef GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT
#define GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT 0x8C4D
#endif

namespace Xol {

namespace {

Vec4f sketchPaletteColor(int index, float alpha)
{
    const Vec3uc& c = ColorPalette::instance().m_fixedColors[std::size_t(index)];
    return Vec4f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, alpha);
}

Vec3f sketchToF(const Vec3d& v) { return Vec3f(float(v[0]), float(v[1]), float(v[2])); }

// Line lists are read as vertex pairs, so both ends are appended together to keep the count even.
void sketchSegment(std::vector<RenderVertex>& lines, const Vec3f& a, const Vec3f& b, float size, const Vec4f& c)
{
    lines.emplace_back(a, c, size);
    lines.emplace_back(b, c, size);
}

// Heights and areas use this fixed unit, while edge lengths follow the unit passed to
// sketchGeometry. The static object lives until the program ends, so the returned reference stays
// valid.
const Units::UnitBase& sketchMetreUnit()
{
    static const Units::UnitMeter unit;
    return unit;
}

}  // namespace

void registerSketchRenderObjectFactory()
{
    RenderObjectFactoryTable::instance().set_drawable<Sketch2D, Sketch2DROS>(Sketch2DEntry);
}

// Widens the range by 2 on both sides and snaps it outwards to the grid. For lo = 0.5, hi = 7.3,
// step 1 and 5 subdivisions, min is -2 and max is 10; the inner lines are -1 to 9, and 0 and 5 are
// marked. The step is a divisor and must be greater than 0.
SketchRuler sketchRuler(double lo, double hi, double step, int subdivisions)
{
    SketchRuler ruler;
    const float s = float(step);
    ruler.min = std::floor((float(lo) - 2.0f) / s) * s;
    ruler.max = std::ceil((float(hi) + 2.0f) / s) * s;
    const float size = ruler.max - ruler.min;
    const int n = int((size + 0.5f) / s);
    // The marks are whole grid indices counted from the plane's origin, not from the frame's
    // corner, so labels keep their numbers when the frame grows. To get a coordinate, multiply by
    // the step.
    const int first = int(std::round(ruler.min / s));
    for (int j = 1; j < n; ++j) {
        const int idx = first + j;
        // The first test guards the modulo against a zero divisor. Negative multiples match too,
        // as -5 % 5 is 0.
        if (subdivisions > 0 && idx % subdivisions == 0)
            ruler.marked.push_back(idx);
    }
    return ruler;
}

// Resets the output first, so a reused SketchGeometry carries nothing over. Positions are in world
// space, and the sketch itself is not changed.
void sketchGeometry(const Sketch2D& sketch, const Units::UnitBase& unit, SketchGeometry& out)
{
    out = SketchGeometry();
    PlaneFrame frame;
    sketch.plane_frame(frame);
    // Lifts plane coordinates to world space at height 0, so whatever goes through here lies
    // exactly in the sketch plane.
    const auto at = [&frame](double u, double v) { return sketchToF(frame.to_world(Vec2d(u, v), 0.0)); };
    const Vec4f white = sketchPaletteColor(0, 1.0f);
    const Vec3f axes[2] = {sketch.x_axis, sketch.y_axis};
    const Vec3f normal = sketch.x_axis % sketch.y_axis;

    // Frame snapped to the grid, ticks and ruler labels on every subdivision-th line.
    const Units::GridScale grid = unit.grid_scale();
    // The order is u minimum, v minimum, u maximum, v maximum, which is why the rulers take
    // entries 0 and 2, then 1 and 3.
    double box[4];
    sketch.compute_bounding_box(box[0], box[1], box[2], box[3]);
    const SketchRuler rulers[2] = {sketchRuler(box[0], box[2], grid.step, grid.subdivisions),
                                   sketchRuler(box[1], box[3], grid.step, grid.subdivisions)};
    const float size[2] = {rulers[0].max - rulers[0].min, rulers[1].max - rulers[1].min};
    const Vec3f corner = at(rulers[0].min, rulers[1].min);
    const Vec3f c1 = at(rulers[0].max, rulers[1].min), c2 = at(rulers[0].max, rulers[1].max),
                c3 = at(rulers[0].min, rulers[1].max);
    sketchSegment(out.lines, corner, c1, 3.0f, white);
    sketchSegment(out.lines, c1, c2, 3.0f, white);
    sketchSegment(out.lines, c2, c3, 3.0f, white);
    sketchSegment(out.lines, c3, corner, 3.0f, white);
    // Pass 0 places marks along the x axis and pass 1 along the y axis; a is the axis being
    // measured and b the one across the frame.
    for (int k = 0; k < 2; ++k) {
        const Vec3f& a = axes[k];
        const Vec3f& b = axes[1 - k];
        const float s = k == 0 ? 1.0f : -1.0f;
        for (int idx : rulers[k].marked) {
            // Distance of the mark from the frame's corner: index 5 with step 1 and a minimum of
            // -2 lies 7 along the axis.
            const float t = float(idx) * float(grid.step) - rulers[k].min;
            const Vec3f A = corner + t * a;
            // A lies on the frame side through the corner and B straight across on the opposite
            // side. Both ticks point inwards, hence the opposite signs of 0.2.
            const Vec3f B = A + size[1 - k] * b;
            sketchSegment(out.lines, A, A + 0.2f * b, 3.0f, white);
            sketchSegment(out.lines, B, B - 0.2f * b, 3.0f, white);
            const std::string text = std::to_string(idx) + " " + grid.symbol;
            // The baseline is 5 units long and centred on the mark. The label at B runs the other
            // way from the one at A, and s reverses both for the second axis.
            out.labels.push_back({A + 2.5f * s * a, A - 2.5f * s * a, false, 1.5f, k == 0, text, false});
            out.labels.push_back({B - 2.5f * s * a, B + 2.5f * s * a, false, 1.5f, k == 0, text, false});
        }
    }

    // The dark background under the frame.
    PlaneQuad background;
    background.frame.set_frame(Vec3d(corner[0], corner[1], corner[2]),
                               Vec3d(sketch.x_axis[0], sketch.x_axis[1], sketch.x_axis[2]),
                               Vec3d(sketch.y_axis[0], sketch.y_axis[1], sketch.y_axis[2]), size[0], size[1], false);
    background.color = sketchPaletteColor(1, 0.6f);
    out.planes.push_back(background);

    // Outlines with their edge lengths, read along the outline's direction.
    for (const Polygon2D& polygon : sketch.polygons) {
        const std::size_t n = polygon.size();
        // A value of -1 swaps the ends of the label baselines below; the outline segments
        // themselves are drawn from P to Q either way.
        const int orientation = polygon.orientation();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2f& p = polygon.points[i];
            // The modulo joins the last point back to the first, so a triangle gets the edges 0-1,
            // 1-2 and 2-0.
            const Vec2f& q = polygon.points[(i + 1) % n];
            const Vec3f P = at(p[0], p[1]), Q = at(q[0], q[1]);
            out.markers.emplace_back(P, white, 4.0f);
            sketchSegment(out.lines, P, Q, 2.0f, white);
            const std::string text = unit.format_length(double((Q - P).norm()), 3);
            if (orientation == -1)
                out.labels.push_back({Q, P, false, 1.25f, true, text, false});
            else
                out.labels.push_back({P, Q, false, 1.25f, true, text, false});
        }
    }
    for (const Polygon2D& polyline : sketch.polylines) {
        const std::size_t n = polyline.size();
        for (std::size_t i = 0; i < n; ++i) {
            // An open polyline has no closing edge: 4 points give 3 segments, while a closed one
            // gives 4.
            if (!polyline.closed && i + 1 == n)
                break;
            const Vec2f& p = polyline.points[i];
            const Vec2f& q = polyline.points[(i + 1) % n];
            const Vec3f P = at(p[0], p[1]);
            out.markers.emplace_back(P, white, 4.0f);
            sketchSegment(out.lines, P, at(q[0], q[1]), 2.0f, white);
        }
    }
    // Segments are stored as consecutive point pairs. The bound i + 1 skips an unpaired last
    // point, so 5 points give 2 segments.
    for (std::size_t i = 0; i + 1 < sketch.segments.size(); i += 2) {
        const Vec3f P = at(sketch.segments[i][0], sketch.segments[i][1]);
        const Vec3f Q = at(sketch.segments[i + 1][0], sketch.segments[i + 1][1]);
        out.markers.emplace_back(P, white, 4.0f);
        out.markers.emplace_back(Q, white, 4.0f);
        sketchSegment(out.lines, P, Q, 2.0f, white);
    }
    for (const Vec2f& p : sketch.points)
        out.points.emplace_back(at(p[0], p[1]), white, 2.0f);
    // The third component is a value and not a height. It travels in the first colour channel of
    // the vertex, and updateGL sets the threshold on the same render object.
    for (const Vec3f& p : sketch.density_points)
        out.valuePoints.emplace_back(at(p[0], p[1]), Vec4f(p[2], 1.0f, 1.0f, 1.0f), 2.0f);

    // Area labels, always in square metres.
    for (const VariantEntryMap& label : sketch.labels) {
        std::int64_t type = 0;
        // Labels of another type, or with no type entry, are passed over.
        if (!label.get_int("type", type) || type != 1)
            continue;
        double position[2] = {0.0, 0.0}, radius = 0.0, value = 0.0;
        label.get_fixed_array("position", position, 2);
        label.get_double("radius", radius);
        label.get_double("numeric_value", value);
        const Vec3f p = at(position[0], position[1]);
        const float r = float(radius);
        // The baseline is centred on the position and spans twice the radius, so a radius of 3
        // gives 6 units along the x axis.
        out.labels.push_back({p - r * sketch.x_axis, p + r * sketch.x_axis, false, 1.5f, false,
                              sketchMetreUnit().format_area(value, 4, true), false});
    }

    // Scene points with their height above the plane and their tags.
    const Vec4f sceneColor = sketchPaletteColor(9, 0.8f);
    for (const AssociatedScenePoint& record : sketch.associated_scene_points) {
        // An associated record may have no point behind it, and it is then left out.
        if (!record.point)
            continue;
        double h = 0.0;
        // Splits the point into its plane coordinates and its signed height h. The marker goes to
        // the foot on the plane, and the height shows up as text.
        const Vec2d uv = frame.to_local(record.point->vertex.position, &h);
        const Vec3f P = at(uv[0], uv[1]);
        out.markers.emplace_back(P, sceneColor, 6.0f);
        // Negative heights bring their own minus sign, so just zero and positive ones need a plus.
        const std::string height = (h >= 0.0 ? "+" : "") + sketchMetreUnit().format_length(h, 3);
        out.labels.push_back({P - sketch.x_axis, P + sketch.x_axis, true, -1.25f, false, height, true});
        if (!record.label_names.empty()) {
            std::string tags;
            for (const std::string& tag : record.label_names)
                tags += "[" + tag + "] ";
            // Drops the blank after the last tag, turning two tags a and b into "[a] [b]". The
            // list is not empty here, so there is a character to remove.
            tags.pop_back();
            out.labels.push_back({P - sketch.x_axis, P + sketch.x_axis, true, 1.25f, false, tags, true});
        }
    }

    // Tile squares: the unit square scaled to half the tile size about the tile's centre.
    const double w = sketch.ortho_tiles.tile_size();
    for (const auto& entry : sketch.ortho_tiles.tiles()) {
        const Vec2i& key = entry.second.index;
        const Vec3f centre = at(key[0] * w, key[1] * w);
        // The columns are the two plane axes, the normal and the tile's centre. Half the tile size
        // is the right scale because the shared square runs from -1 to 1: with size 10 and index
        // (2, -1) the centre is (20, -10) and the tile reaches 5 to either side. The loops fill
        // the upper three rows; the bottom row stays as constructed.
        Matrix4x4 m;
        const Vec3f columns[4] = {sketch.x_axis, sketch.y_axis, normal, centre};
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r)
                m(r, c) = double(columns[c][r]) * (c < 3 ? w / 2.0 : 1.0);
        out.tileMatrices.push_back(m);
    }
}

Sketch2DROS::Sketch2DROS(Sketch2D* sketch)
    : RenderObjectBase(sketch),
      mp_markers(std::make_shared<VertexRenderObject>()),
      mp_lines(std::make_shared<LineRenderObject>()),
      mp_planes(std::make_shared<PlaneRenderObject>()),
      mp_points(std::make_shared<VertexRenderObject>()),
      mp_valuePoints(std::make_shared<VertexRenderObject>()),
      mp_tileMesh(std::make_shared<MeshRenderObject>())
{
}

Sketch2DROS::~Sketch2DROS()
{
    m_tiles.clear();
    mp_tileMesh.reset();
    m_labels.clear();
    mp_valuePoints.reset();
    mp_points.reset();
    mp_planes.reset();
    mp_lines.reset();
    mp_markers.reset();
}

// Can be called again at any time: the lists and labels are cleared first and rebuilt from the
// sketch. A null element returns false before anything is cleared.
bool Sketch2DROS::uploadGL(const VariantEntryMap*)
{
    checkThread();
    auto* sketch = static_cast<Sketch2D*>(m_element);
    if (!sketch)
        return false;
    GLContextMap::instance().makeCurrent();
    mp_markers->clear();
    mp_lines->clear();
    mp_points->clear();
    mp_valuePoints->clear();
    mp_planes->clear();
    m_labels.clear();

    SketchGeometry geometry;
    // Label texts are formatted here with the unit set at this moment, so a change of unit shows
    // after the next upload.
    sketchGeometry(*sketch, *UnitConverter::instance(), geometry);

    const Vec3f origin = sketch->origin;
    const Vec3f normal = sketch->x_axis % sketch->y_axis;
    const QColor white(255, 255, 255);
    const Vec3uc& c9 = ColorPalette::instance().m_fixedColors[9];
    const QColor sceneText(c9[0], c9[1], c9[2]);
    for (const SketchLabel& l : geometry.labels) {
        auto label = std::make_shared<LinePlaneAlignedTextRenderObject>(origin, normal, l.start, l.end, l.fixedSide,
                                                                         l.offset, l.flipToRead);
        label->createTexture();
        label->setText(QString::fromStdString(l.text), l.scenePoint ? sceneText : white, QStringLiteral("Sans"), 1024,
                       24, 500);
        m_labels.push_back(label);
    }

    // The unit square shared by all tiles.
    TriMeshd square;
    // The texture coordinate property must be requested before set_texcoord2D writes to it.
    square.request_vertex_texcoords2D();
    const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    TriMeshd::VertexHandle vh[4];
    for (int k = 0; k < 4; ++k) {
        vh[k] = square.add_vertex(TriMeshd::Point(corners[k][0], corners[k][1], 0.0));
        // Maps the corner signs to texture coordinates: -1 becomes 0 and 1 becomes 1, so corner
        // (1, -1) gets (1, 0).
        square.set_texcoord2D(vh[k], TriMeshd::TexCoord2D(float(corners[k][0] > 0), float(corners[k][1] > 0)));
    }
    // Both triangles run counter-clockwise seen from +z, so the computed normals point along +z,
    // which the tile matrix turns into the sketch normal.
    square.add_face(vh[0], vh[1], vh[2]);
    square.add_face(vh[0], vh[2], vh[3]);
    square.update_normals();
    mp_tileMesh->uploadMesh(square, 1, 0x16);

    // Tile textures: the stored DXT1 levels as they are.
    m_tiles.clear();
    auto* f = glFunctions("Sketch2DROS");
    const OrthoTileStore& store = sketch->ortho_tiles;
    std::size_t t = 0;
    for (const auto& entry : store.tiles()) {
        const OrthoTile& tile = entry.second;
        Tile record;
        // t advances once per tile, whatever happens to the texture below, so each matrix stays
        // with the tile it was computed for.
        record.matrix = geometry.tileMatrices[t++];
        record.texture = std::make_shared<Texture2D>(GL_TEXTURE0);
        Texture2D& texture = *record.texture;
        if (f && texture.name() == 0)
            f->glGenTextures(1, &texture.name());
        texture.bind();
        texture.setParameter(GL_TEXTURE_MAX_ANISOTROPY_EXT, 8);
        texture.setParameter(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        texture.setParameter(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const int levels = int(tile.levels.size());
        // With 4 stored levels the highest is 3. GL's default limit is far higher, and a chain
        // that stops before 1x1 would then count as incomplete under a mipmap filter.
        texture.setParameter(GL_TEXTURE_MAX_LEVEL, levels < 2 ? 1 : levels - 1);
        texture.setParameter(GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // With fewer than two levels the filter must not read mipmaps, since there is no chain to
        // sample.
        texture.setParameter(GL_TEXTURE_MIN_FILTER, levels < 2 ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
        if (tile.compression == 1) {
            for (int l = 0; l < levels; ++l) {
                GLenum format = 0;
                if (tile.channels == 3)
                    format = GL_COMPRESSED_SRGB_S3TC_DXT1_EXT;
                else if (tile.channels == 4)
                    format = GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT;
                else {
                    LOG_ERROR_STREAM("Unsupported channel dimension" << std::endl);
                    continue;
                }
                // Each level halves the side: a dimension of 1024 gives 256 at level 2. GL checks
                // the byte count against the format, and DXT1 takes 8 bytes per 4x4 block, so that
                // level needs 32768 bytes.
                const GLsizei side = GLsizei(store.tile_dimension() >> l);
                const auto& bytes = tile.levels[std::size_t(l)];
                if (f)
                    f->glCompressedTexImage2D(GL_TEXTURE_2D, l, format, side, side, 0, GLsizei(bytes.size()),
                                              bytes.data());
            }
        } else {
            LOG_ERROR("Unable to upload tile textures. unsupported format");
        }
        texture.release();
        m_tiles.push_back(std::move(record));
    }
    LOG_DEBUG_STREAM(m_tiles.size() << " tiles uploaded" << std::endl);

    if (!geometry.markers.empty()) {
        // Markers, lines and background share one plane, so they get different depth offsets,
        // 0.075, 0.07 and 0.05, to keep them apart in the depth test.
        mp_markers->m_depthOffset = 0.075f;
        mp_markers->addVertices(geometry.markers);
    }
    if (!geometry.lines.empty()) {
        mp_lines->m_depthOffset = 0.07f;
        mp_lines->addLines(geometry.lines);
    }
    if (!geometry.planes.empty()) {
        mp_planes->m_depthOffset = 0.05f;
        mp_planes->addPolygons(geometry.planes);
    }
    if (!geometry.points.empty())
        mp_points->addVertices(geometry.points);
    if (!geometry.valuePoints.empty())
        mp_valuePoints->addVertices(geometry.valuePoints);
    // Applies the current density threshold, so the value points are right from the first frame
    // after an upload.
    updateGL();
    return true;
}

// Cheap enough to call whenever the threshold moves: it sets one member and touches neither the
// geometry nor OpenGL.
bool Sketch2DROS::updateGL()
{
    checkThread();
    auto* sketch = static_cast<Sketch2D*>(m_element);
    if (!sketch)
        return false;
    mp_valuePoints->m_thresholds = Vec4f(sketch->density_threshold, 0.0f, 0.0f, 0.0f);
    return true;
}

}  // namespace Xol
