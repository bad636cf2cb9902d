// Sketch2DObject::export_to_file: the sketch as a geometry drawing, as ortho-photo drawings
// (four files: release 13 and 14, with relative and absolute image references, plus a PNG
// copy per tile), as text points or as E57 points.

#include "Sketch/Sketch2DObject.h"

#include "Data/DxfPolylines.h"
#include "Data/ScenePoint.h"
#include "Data/Sketch2D.h"
#include "Export/DxfTemplateWriter.h"
#include "Export/DxfWriter.h"
#include "Export/XYZWriter.h"
#include "File/FileTools.h"
#include "Geometry/Plane.h"
#include "PointCloud/IO/E57Writer.h"
#include "PointCloud/PointData.h"
#include "Utils/LogStream.h"
#include "Utils/UnitConverter.h"
#include "Utils/Units.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace Xol {

namespace {

// Sketch coordinates to output coordinates, in 3-D space or in the plane.
class SketchExportMapping
{
public:
    // Picks the mapping once, so that the calls below only apply it. The box serves just the log
    // output.
    SketchExportMapping(const Sketch2D& sketch, const ExportTransform& options, double scale, const double box[4])
        : m_scale(scale), m_in_3d(options.export_sketch_3D)
    {
        m_origin = Vec3d(sketch.origin[0], sketch.origin[1], sketch.origin[2]);
        m_x = Vec3d(sketch.x_axis[0], sketch.x_axis[1], sketch.x_axis[2]);
        m_y = Vec3d(sketch.y_axis[0], sketch.y_axis[1], sketch.y_axis[2]);
        if (m_in_3d) {
            LOG_DEBUG_STREAM("Exporting sketch in 3D" << std::endl);
            // User coordinates win over the scene translation; with neither, m_matrix stays the
            // identity.
            if (options.export_to_user_coordinates) {
                LOG_DEBUG_STREAM("Transformation: user" << std::endl);
                m_matrix = options.user_matrix;
            } else if (options.use_scene_translation) {
                LOG_DEBUG_STREAM("Transformation: scene translation" << std::endl);
                m_matrix = Matrix4x4::translation(options.scene_translation);
            }
            // The 3-D case ends here and leaves m_offset at zero, as the translation is already in
            // the matrix.
            return;
        }
        LOG_DEBUG_STREAM("Exporting sketch in 2D" << std::endl);
        if (options.use_scene_translation) {
            const Vec3d& t = options.scene_translation;
            LOG_DEBUG_STREAM("Transformation: has scene_translation " << t[0] << " " << t[1] << " " << t[2] << std::endl);
            // The translation is projected onto the sketch axes by dot products. With t = (10, 5,
            // 2), x axis (1, 0, 0) and y axis (0, 0, 1) the offset is (10, 2). The sketch origin
            // is not added, so 2-D output stays relative to it.
            m_offset = Vec2d(t | m_x, t | m_y);
            LOG_DEBUG_STREAM("New bounding box: " << box[0] + m_offset[0] << " " << box[1] + m_offset[1] << " - "
                      << box[2] + m_offset[0] << " " << box[3] + m_offset[1] << std::endl);
        } else {
            LOG_DEBUG_STREAM("Transformation: no scene_translation" << std::endl);
        }
    }

    Vec3d operator()(double u, double v) const
    {
        // Scaling comes last, so origin, matrix and offset all work in unscaled sketch units. In
        // 2-D, u = 2 with offset 10 and scale 1000 gives 12000.
        if (m_in_3d)
            return m_matrix.transform_point(m_origin + u * m_x + v * m_y) * m_scale;
        return Vec3d(m_scale * (u + m_offset[0]), m_scale * (v + m_offset[1]), 0.0);
    }
    // The output vector of a sketch direction (no translation).
    Vec3d direction(double du, double dv) const
    {
        // transform_vector leaves out the matrix's translation, and the origin is not added
        // either, so lengths and directions do not depend on where the sketch lies.
        if (m_in_3d)
            return m_matrix.transform_vector(du * m_x + dv * m_y) * m_scale;
        return Vec3d(m_scale * du, m_scale * dv, 0.0);
    }
    bool in_3d() const { return m_in_3d; }

private:
    double m_scale = 1.0;
    bool m_in_3d = false;
    Matrix4x4 m_matrix = Matrix4x4::identity();
    Vec2d m_offset{0.0, 0.0};
    Vec3d m_origin, m_x, m_y;
};

// The height text of a scene point z metres above the sketch plane.
std::string sketch_height_text(double z, const ExportTransform& options, double scale)
{
    // Zero and positive heights get a plus sign; negative ones bring their own minus from the
    // formatting.
    std::string text = z >= 0.0 ? "+" : "";
    if (options.export_in_mm) {
        char buffer[64];
        // Whole millimetres: with scale 1000, z = 1.234 gives "+1234" and z = -0.5 gives "-500".
        std::snprintf(buffer, sizeof buffer, "%.0f", z * scale);
        return text + buffer;
    }
    // Here z is passed unscaled, so a DXF unit picked in the options does not change the height
    // text.
    return text + UnitConverter::instance()->format_length(z, 3);
}

}  // namespace

// The suffix decides, and the file type id only separates the two DXF kinds: a "dxf" target with
// an id other than kOrthoPhotoDxfId becomes a geometry drawing. The comparison is case-sensitive.
// When known comes back false, the returned mode has no meaning.
SketchExportMode Sketch2DObject::export_mode(const ExportTransform& options, bool& known)
{
    const QString suffix = QFileInfo(options.file_name).suffix();
    known = true;
    if (suffix == QLatin1String("dxf"))
        return options.file_type.id == kOrthoPhotoDxfId ? SketchExportMode::OrthoPhotoDxf
                                                         : SketchExportMode::GeometryDxf;
    if (suffix == QLatin1String("xyz"))
        return SketchExportMode::AsciiPoints;
    if (suffix == QLatin1String("e57"))
        return SketchExportMode::E57;
    known = false;
    return SketchExportMode::GeometryDxf;
}

bool Sketch2DObject::export_to_file(const ExportTransform& options)
{
    // May load the sketch from disk. A missing sketch or an unknown suffix ends the export before
    // an output file is opened.
    Sketch2D* sketch = get_sketch();
    if (!sketch)
        return false;
    PlaneFrame frame;
    sketch->plane_frame(frame);
    bool known = false;
    const SketchExportMode mode = export_mode(options, known);
    if (!known)
        return false;

    double scale = 1.0;
    std::string unit = "m";
    // Millimetres take precedence over the unit in the options. Point exports without that flag
    // stay at scale 1, in metres.
    if (options.export_in_mm) {
        scale = 1000.0;
        unit = "mm";
    } else if (mode == SketchExportMode::GeometryDxf || mode == SketchExportMode::OrthoPhotoDxf) {
        options.unit_scale(scale, unit);
    }
    const QString unit_text = QString::fromStdString(unit);

    double box[4];
    sketch->compute_bounding_box(box[0], box[1], box[2], box[3]);
    // Widens the box by one percent about its centre, so that the outermost geometry does not lie
    // on the edge of the extents. Entries k and k + 2 are the minimum and maximum of one axis: 0
    // to 10 has c = 5 and h = 5 and becomes -0.05 to 10.05.
    for (int k = 0; k < 2; ++k) {
        const double c = (box[k] + box[k + 2]) / 2.0, h = (box[k + 2] - box[k]) / 2.0;
        box[k] = c - 1.01 * h;
        box[k + 2] = c + 1.01 * h;
    }

    struct HeightMark
    {
        double u, v;
        std::string text;
        // Points into the sketch's own record, so associated_scene_points must stay unchanged
        // until the marks are written in step 7.
        const std::vector<std::string>* names;
    };
    std::vector<HeightMark> marks;
    for (const AssociatedScenePoint& record : sketch->associated_scene_points) {
        if (!record.point)
            continue;
        double z = 0.0;
        // Gives the point's position in the sketch plane and, through z, its height above that
        // plane, which becomes the mark's text.
        const Vec2d uv = frame.to_local(record.point->vertex.position, &z);
        marks.push_back({uv[0], uv[1], sketch_height_text(z, options, scale), &record.label_names});
    }

    const SketchExportMapping P(*sketch, options, scale, box);
    const Vec3d extent_min = P(box[0], box[1]);
    const Vec3d extent_max = P(box[2], box[3]);

    const QFileInfo info(options.file_name);
    // Only the writers of the chosen mode are created. The later steps use a non-null geometry as
    // their test for the geometry drawing.
    std::unique_ptr<DxfWriter> geometry;
    std::unique_ptr<DxfWriter> r13[2];
    std::unique_ptr<DxfTemplateWriter> r14[2];
    XYZWriter xyz;
    PointData cloud;
    std::vector<Vec3d> cloud_points;

    switch (mode) {
    case SketchExportMode::GeometryDxf:
        geometry = std::make_unique<DxfWriter>(0);
        geometry->begin(options.file_name, extent_min[0], extent_min[1], extent_min[2], extent_max[0], extent_max[1],
                        extent_max[2], unit_text);
        break;
    case SketchExportMode::AsciiPoints:
        if (!xyz.open(options.file_name)) {
            LOG_ERROR("Could not save file: {}", options.file_name.toStdString());
            return false;
        }
        break;
    case SketchExportMode::OrthoPhotoDxf: {
        // For /out/plan.dxf the four drawings are plan_R13.dxf, plan_R13_absolute.dxf,
        // plan_R14.dxf and plan_R14_absolute.dxf, placed in /out.
        const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
        const QString suffix = QLatin1Char('.') + info.suffix();
        DxfExtents extents;
        extents.min = extent_min;
        extents.max = extent_max;
        extents.unit = unit_text;
        // Index 0 is the drawing with relative image references and index 1 the one with absolute
        // references, in both arrays. The tile loop in step 6 depends on this order.
        for (int k = 0; k < 2; ++k) {
            const QString kind = k == 0 ? QString() : QStringLiteral("_absolute");
            r13[k] = std::make_unique<DxfWriter>(1);
            r13[k]->begin(stem + QStringLiteral("_R13") + kind + suffix, extent_min[0], extent_min[1], extent_min[2],
                          extent_max[0], extent_max[1], extent_max[2], unit_text);
            r14[k] = std::make_unique<DxfTemplateWriter>();
            r14[k]->open(stem + QStringLiteral("_R14") + kind + suffix, extents);
        }
        break;
    }
    // Nothing to open yet: the points are gathered in cloud_points and the file is written at the
    // end.
    case SketchExportMode::E57:
        break;
    }

    const QString layer0 = QStringLiteral("0");
    // Steps 1 and 2: outlines and polylines.
    if (geometry) {
        std::vector<double> xs, ys, zs;
        // Maps an outline and writes it as one polyline; empty outlines are skipped. The
        // coordinate vectors are shared between calls to reuse their memory, so they must be
        // cleared each time.
        const auto write_polygon = [&](const Polygon2D& polygon, std::uint8_t flags) {
            if (polygon.empty())
                return;
            xs.clear();
            ys.clear();
            zs.clear();
            for (const Vec2f& p : polygon.points) {
                const Vec3d q = P(p[0], p[1]);
                xs.push_back(q[0]);
                ys.push_back(q[1]);
                // In 2-D zs stays empty, so the polyline is handed over without heights.
                if (P.in_3d())
                    zs.push_back(q[2]);
            }
            write_dxf_polyline(*geometry, xs, ys, zs, flags, 0.0, layer0);
        };
        // Polygons are written with flag 1, which closes them; polylines follow their own closed
        // member.
        for (const Polygon2D& polygon : sketch->polygons)
            write_polygon(polygon, 1);
        for (const Polygon2D& polyline : sketch->polylines)
            write_polygon(polyline, polyline.closed ? 1 : 0);
        // Step 3: segments; an unpaired last point is left out.
        for (std::size_t k = 0; k + 1 < sketch->segments.size(); k += 2) {
            const Vec3d a = P(sketch->segments[k][0], sketch->segments[k][1]);
            const Vec3d b = P(sketch->segments[k + 1][0], sketch->segments[k + 1][1]);
            geometry->write_line(a[0], a[1], a[2], b[0], b[1], b[2], 0.0, layer0);
        }
    }

    // Steps 4 and 5: points, then the density points at or above the threshold.
    const double cross = 0.001 * scale;
    // Sends one sketch point to the output of the current mode, after the same mapping for all of
    // them.
    const auto write_point = [&](double u, double v) {
        const Vec3d q = P(u, v);
        if (geometry) {
            // The arms run along the output x and y axes, which match the sketch axes only in 2-D;
            // a 3-D export therefore writes a plain point. The arm length is scaled like q: 0.001
            // at scale 1 and 1 at scale 1000.
            if (!P.in_3d() && options.export_points_as_cross) {
                geometry->write_line(q[0] - cross, q[1], q[2], q[0] + cross, q[1], q[2], 0.0, layer0);
                geometry->write_line(q[0], q[1] - cross, q[2], q[0], q[1] + cross, q[2], 0.0, layer0);
            } else {
                geometry->write_point(q[0], q[1], q[2], layer0);
            }
        } else if (mode == SketchExportMode::AsciiPoints) {
            xyz.write_point(q[0], q[1], q[2]);
        } else if (mode == SketchExportMode::E57) {
            cloud_points.push_back(q);
        }
    };
    if (mode != SketchExportMode::OrthoPhotoDxf) {
        for (const Vec2f& p : sketch->points)
            write_point(p[0], p[1]);
        // The third component is the density compared with the threshold; it is not a height and
        // is not exported.
        for (const Vec3f& p : sketch->density_points)
            if (p[2] >= sketch->density_threshold)
                write_point(p[0], p[1]);
    }

    // Step 6: the tiles as images with a PNG copy each.
    if (mode == SketchExportMode::OrthoPhotoDxf) {
        const OrthoTileStore& store = sketch->ortho_tiles;
        const double pixel = store.pixel_size();
        // One pixel step along each sketch axis in output units: a pixel size of 0.01 at scale
        // 1000 gives (10, 0, 0) and (0, 10, 0) in 2-D. Using direction keeps the translation out
        // of these steps; only the insertion point carries it.
        const Vec3d u_vector = P.direction(pixel, 0.0);
        const Vec3d v_vector = P.direction(0.0, pixel);
        const int dimension = store.tile_dimension();
        const QString folder = info.absolutePath();
        for (const auto& entry : store.tiles()) {
            const Vec2i& key = entry.second.index;
            const Vec2d corner = store.tile_origin(key);
            const Vec3d insertion = P(corner[0], corner[1]);
            // Swaps the hash id for the export's base name: tile "_opt_0_3" of plan.dxf becomes
            // plan_opt_0_3.
            const QString tile_name = info.completeBaseName() + OrthoTileStore::tile_filename(key);
            const QString source =
                base_directory + QLatin1Char('/') + hash_id() + OrthoTileStore::tile_filename(key) + QStringLiteral(".png");
            const QString target = folder + QLatin1Char('/') + tile_name + QStringLiteral(".png");
            // A tile that cannot be copied ends the export at once, before finish is called on the
            // drawings. PNG copies made up to then stay in the folder.
            if (!copy_file(source, target, true, false)) {
                LOG_ERROR("Could not save file: {}", target.toStdString());
                return false;
            }
            const QString relative = tile_name + QStringLiteral(".png");
            // The bare file name is enough for the relative drawings because the PNG copies go
            // into the same folder as the drawings; the other pair gets the full target path.
            r13[0]->write_image(relative, tile_name, insertion, u_vector, v_vector, dimension, dimension, false, layer0);
            r13[1]->write_image(target, tile_name, insertion, u_vector, v_vector, dimension, dimension, false, layer0);
            r14[0]->add_image(DxfImage(relative, tile_name, insertion, u_vector, v_vector, dimension, dimension));
            r14[1]->add_image(DxfImage(target, tile_name, insertion, u_vector, v_vector, dimension, dimension));
        }
    }

    // Step 7: height marks, one per label name (layer "1" for a point without names).
    if (geometry) {
        const std::vector<std::string> unnamed = {"1"};
        for (const HeightMark& mark : marks) {
            const QString text = QString::fromStdString(mark.text);
            // A mark with two label names is drawn twice, once on each layer, so that switching
            // off one layer still leaves the other copy visible.
            for (const std::string& name_text : mark.names->empty() ? unnamed : *mark.names) {
                const QString layer = QString::fromStdString(name_text);
                if (P.in_3d()) {
                    // Here the offsets are in sketch units and go through P, so the cross lies in
                    // the sketch plane however it is tilted, and P does the scaling. Only the text
                    // height is scaled by hand, as it is a plain length.
                    const double d = 0.05;
                    const Vec3d a = P(mark.u - d, mark.v), b = P(mark.u + d, mark.v);
                    const Vec3d c = P(mark.u, mark.v - d), e = P(mark.u, mark.v + d);
                    const Vec3d t = P(mark.u + 1.0 / 30.0, mark.v + 0.025);
                    geometry->write_line(a[0], a[1], a[2], b[0], b[1], b[2], 0.0, layer);
                    geometry->write_line(c[0], c[1], c[2], e[0], e[1], e[2], 0.0, layer);
                    geometry->write_text(t[0], t[1], t[2], text, 0.05 * scale, 0.0, layer, 0.0, 0, 0);
                } else {
                    // In 2-D the offsets are added after the mapping and must be scaled already.
                    // At scale 1000 the arm is 50 and the text starts at (33.3, 25) from the
                    // centre, the same proportions as 1/30 and 0.025 in the 3-D branch.
                    const double a = 0.05 * scale;
                    const Vec3d q = P(mark.u, mark.v);
                    geometry->write_line(q[0] - a, q[1], q[2], q[0] + a, q[1], q[2], 0.0, layer);
                    geometry->write_line(q[0], q[1] - a, q[2], q[0], q[1] + a, q[2], 0.0, layer);
                    geometry->write_text(q[0] + a / 1.5, q[1] + a / 2.0, q[2], text, a, 0.0, layer, 0.0, 0, 0);
                }
            }
        }
    }

    bool ok = true;
    switch (mode) {
    case SketchExportMode::GeometryDxf:
        ok = geometry->finish();
        break;
    case SketchExportMode::OrthoPhotoDxf:
        ok = r13[0]->finish();
        // finish stands on the left so that the second drawing is completed even when the first
        // one failed.
        ok = r13[1]->finish() && ok;
        // Here ok stands on the left instead: after a failure the remaining release 14 drawings
        // are not written. write has to succeed before finish is called.
        for (auto& writer : r14)
            ok = ok && writer->write() && writer->finish();
        break;
    case SketchExportMode::AsciiPoints:
        ok = xyz.close();
        break;
    case SketchExportMode::E57: {
        int handle = -1;
        // The property must exist before points_d is used, and the cloud must have its full size
        // before the copy, because std::copy writes into existing elements and does not add any.
        cloud.add_property<Vec3d>(handle, "Pointsd");
        cloud.resize(cloud_points.size());
        std::copy(cloud_points.begin(), cloud_points.end(), cloud.points_d()->begin());
        E57Writer writer;
        if (writer.open(QFile::encodeName(options.file_name).toStdString(), false)) {
            // The points are already in output coordinates, so the cloud carries an identity
            // matrix and no further transform.
            cloud.cloud_properties().set_matrix4d("sop", Matrix4x4::identity());
            cloud.cloud_properties().set_name(info.completeBaseName().toStdString());
            ok = writer.add_cloud(cloud);
            // close runs even when adding the cloud failed, and either failure makes the export
            // fail.
            ok = writer.close() && ok;
        } else {
            ok = false;
        }
        break;
    }
    }
    if (!ok) {
        LOG_ERROR("Could not save file: {}", options.file_name.toStdString());
        return false;
    }
    LOG_INFO_STREAM("Saved file: " << options.file_name.toStdString() << std::endl);
    // Reached only when the writers reported success; after a failure exported_to and name keep
    // their former values.
    exported_to = options.file_name;
    modified = true;
    // A name that is already set is kept. An unnamed entry takes the exported base name, which
    // type_name then shows in place of the general "Sketch".
    if (name.isEmpty())
        name = exported_base_name();
    return true;
}

}  // namespace Xol
