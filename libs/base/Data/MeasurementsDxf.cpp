// The DXF drawing of a measurements entry: every measurement as a few LINE entities.
//   angle        the two legs
//   point-plane  the perpendicular to the plane and a square at its foot, in the plane
//   point-line   the perpendicular to the line and a mark along the line at its foot
//   point-point  the connecting line
// The marks are a tenth of the distance in size. Each measurement is drawn once per layer:
// one layer per user label ("<entry name>_<label>" or the label alone), or the entry's name
// ("0" without one) when it has no label.

#include "Data/AppData.h"
#include "Data/MeasurementGeometry.h"
#include "Data/MeasurementsObject.h"
#include "Data/UserLabelObject.h"
#include "Export/DxfWriter.h"
#include "Geometry/NormalGeometry.h"
#include "Utils/Logger.h"

#include <QFileInfo>

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace Xol {

namespace {

using Segment = std::pair<Vec3d, Vec3d>;

// v / |v|; the zero vector stays zero (a plane without usable normal draws a point).
Vec3d safe_normalised(const Vec3d& v)
{
    const double length = v.norm();
    return length > 0.0 ? v / length : Vec3d(0.0, 0.0, 0.0);
}

// The perpendicular and the square of side 2h around the foot, in the plane.
void point_plane_segments(const MeasurementPointPlane& m, std::vector<Segment>& out)
{
    const Vec3d& n = m.plane.normal();
    const Vec3d foot = plane_foot(m.point, m.plane);
    const double h = 0.1 * (m.point - foot).norm();
    const Vec3d u = any_orthogonal(n);
    const Vec3d w = safe_normalised(n % u);
    const Vec3d a = foot - h * u - h * w;
    const Vec3d b = foot + h * u - h * w;
    const Vec3d c = foot + h * u + h * w;
    const Vec3d d = foot - h * u + h * w;
    out.emplace_back(m.point, foot);
    out.emplace_back(a, b);
    out.emplace_back(b, c);
    out.emplace_back(c, d);
    out.emplace_back(d, a);
}

// The perpendicular and a mark along the line whose half length is h times the stored
// (not normalised) direction.
void point_line_segments(const MeasurementPointLine& m, std::vector<Segment>& out)
{
    const Vec3d foot = line_foot(m.point, m.line_origin, m.line_direction);
    const double h = 0.1 * (m.point - foot).norm();
    out.emplace_back(m.point, foot);
    out.emplace_back(foot - h * m.line_direction, foot + h * m.line_direction);
}

// False for a measurement whose type is none of the four kinds.
bool segments_of(const MeasurementBase& m, std::vector<Segment>& out)
{
    out.clear();
    switch (m.type)
    {
    case MeasurementTypeAngle:
        if (const auto* a = dynamic_cast<const MeasurementAngle*>(&m))
        {
            out.emplace_back(a->vertex, a->point_1);
            out.emplace_back(a->vertex, a->point_2);
            return true;
        }
        break;
    case MeasurementTypePointPlane:
        if (const auto* p = dynamic_cast<const MeasurementPointPlane*>(&m))
        {
            point_plane_segments(*p, out);
            return true;
        }
        break;
    case MeasurementTypePointLine:
        if (const auto* l = dynamic_cast<const MeasurementPointLine*>(&m))
        {
            point_line_segments(*l, out);
            return true;
        }
        break;
    case MeasurementTypePointPoint:
        if (const auto* pp = dynamic_cast<const MeasurementPointPoint*>(&m))
        {
            out.emplace_back(pp->point_1, pp->point_2);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

}  // namespace

bool MeasurementsObject::export_to_file(const ExportTransform& options)
{
    const UserLabelMap* labels = nullptr;
    if (const auto* entry = dynamic_cast<const UserLabelObject*>(AppData::instance().data_objects.active_user_labels))
        labels = &entry->labels;
    return export_dxf(options, labels);
}

bool MeasurementsObject::export_dxf(const ExportTransform& options, const UserLabelMap* labels) const
{
    std::vector<int> selected;
    measurements.selected_ids(selected);
    if (QFileInfo(options.file_name).suffix() != QLatin1String("dxf"))
        return true;

    // Millimetres, feet or inches scale the drawing; metres keep the scale 1.
    double scale = 1.0;
    std::string unit;
    options.unit_scale(scale, unit);
    const Matrix4x4 matrix = options.compute_matrix(scale);

    // Extents over every measurement, selected or not; only the box corners are mapped.
    constexpr double kMax = 3.4028234663852886e38;
    Vec3d min(kMax, kMax, kMax), max(-kMax, -kMax, -kMax);
    for (const auto& entry : measurements)
    {
        Vec3d a, b;
        entry.second->compute_bounding_box(a, b);
        const Vec3d ta = matrix.transform_point(a);
        const Vec3d tb = matrix.transform_point(b);
        for (int k = 0; k < 3; ++k)
        {
            min[k] = std::min(min[k], ta[k]);
            max[k] = std::max(max[k], tb[k]);
        }
    }

    DxfWriter writer(0);
    writer.begin(options.file_name, min[0], min[1], min[2], max[0], max[1], max[2], QString::fromStdString(unit));

    std::vector<std::string> texts;
    std::vector<QString> layers;
    std::vector<Segment> segments;
    for (const auto& entry : measurements)
    {
        const MeasurementBase& m = *entry.second;
        if (!selected.empty() && !m.selected)
            continue;

        texts.clear();
        if (labels)
            labels->label_texts(m.label_hashes, texts);
        layers.clear();
        if (texts.empty())
            layers.push_back(name.isEmpty() ? QStringLiteral("0") : name);
        for (const std::string& text : texts)
        {
            const QString label = QString::fromStdString(text);
            layers.push_back(name.isEmpty() ? label : name + QLatin1Char('_') + label);
        }

        if (!segments_of(m, segments))
        {
            LOG_WARNING("Unknown measurement type");
            return false;  // the writer's destructor completes the file
        }
        for (const QString& layer : layers)
            for (const Segment& s : segments)
            {
                const Vec3d p = matrix.transform_point(s.first);
                const Vec3d q = matrix.transform_point(s.second);
                writer.write_line(p[0], p[1], p[2], q[0], q[1], q[2], 0.0, layer);
            }
    }
    // A drawing that could not be created or written is a failed export, not a success.
    return writer.finish();
}

}  // namespace Xol
