#include "Data/ScenePointObject.h"

#include "Data/AppData.h"
#include "Data/DataObjects.h"
#include "Data/DataUi.h"
#include "Data/EntryHelpers.h"
#include "Data/MeshFileWrite.h"
#include "Data/UserLabelObject.h"
#include "Export/DxfWriter.h"
#include "File/FileTools.h"
#include "Geometry/MeshTypes.h"
#include "Utils/Logger.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iostream>
#include <string>

namespace Xol {

namespace {

// The exported ids in ascending order: the selected points, or all when none is selected.
std::vector<int> exported_ids(const ScenePointPtrMap& points)
{
    std::vector<int> ids;
    points.selected_ids(ids);
    if (!ids.empty())
        return ids;
    for (const auto& [id, point] : points) {
        (void)point;
        ids.push_back(id);
    }
    return ids;
}

const EntryFileKind kScenePointFile{ScenePointObjectType, ".json", true, true,
                                    {{QT_TRANSLATE_NOOP("FileFormat", "Drawing Interchange File"), "dxf"},
                                     {QT_TRANSLATE_NOOP("FileFormat", "Alias / Wavefront"), "obj"},
                                     {QT_TRANSLATE_NOOP("FileFormat", "Object File Format"), "off"},
                                     {QT_TRANSLATE_NOOP("FileFormat", "Polygon File Format"), "ply"}}};

}  // namespace

ScenePointObject::ScenePointObject(const QString& hash_id) : FileEntry(hash_id, kScenePointFile) {}

ScenePointObject::~ScenePointObject() = default;

void ScenePointObject::show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent,
                                          const QString& directory, bool offer_user_coordinates)
{
    dialog = make_export_dialog(parent, QCoreApplication::translate("Export", "Export Points"), directory,
                                get_file_formats(), name);
    if (dialog && offer_user_coordinates)
        dialog->set_user_coordinates_visible(true);
}

QString ScenePointObject::type_name() const
{
    return name_or_label();
}

void ScenePointObject::collect_label_hash_sets(std::vector<LabelHashSet*>& sets)
{
    for (auto& [id, point] : points) {
        (void)id;
        if (!point->vertex.label_hashes.empty())
            sets.push_back(&point->vertex.label_hashes);
    }
}

bool ScenePointObject::copy_elements_from(const DataObject& source)
{
    const auto* other = dynamic_cast<const ScenePointObject*>(&source);
    if (!other)
        return false;
    DataSnapshot snapshot;
    other->take_snapshot(snapshot);
    restore_points_from_snapshot(snapshot, points);
    modified = true;
    return true;
}

std::shared_ptr<DataObjectSnapshot> ScenePointObject::take_state_snapshot() const
{
    return take_entry_snapshot(*this);
}

bool ScenePointObject::restore_state_snapshot(const DataObjectSnapshot& snapshot)
{
    return restore_entry_snapshot(*this, snapshot);
}

void ScenePointObject::take_snapshot(DataSnapshot& out) const
{
    out.hash_id = hash_id();
    copy_points_to_snapshot(out);
}

void ScenePointObject::copy_points_to_snapshot(DataSnapshot& out) const
{
    out.points.clear();
    out.points.reserve(points.size());
    for (const auto& [id, point] : points)
        out.points.push_back(std::make_shared<ScenePoint>(id, *point));
}

void ScenePointObject::restore_snapshot(const DataSnapshot& snapshot)
{
    if (snapshot.hash_id != hash_id()) {
        LOG_ERROR("Try to restore snapshot of another data object. This should not happen");
        return;
    }
    restore_points_from_snapshot(snapshot, points);
    modified = true;
}

void ScenePointObject::restore_points_from_snapshot(const DataSnapshot& snapshot, ScenePointPtrMap& points)
{
    points.clear();
    for (const ScenePointPtr& record : snapshot.points) {
        if (!record)
            continue;
        auto copy = std::make_shared<ScenePoint>(record->id, *record);
        points.insert_or_assign(record->id, copy);
        copy->update();
    }
}

void ScenePointObject::merge(const ScenePointObject& other)
{
    std::vector<ScenePointPtr> sources;
    sources.reserve(other.points.size());
    for (const auto& [id, point] : other.points) {
        (void)id;
        sources.push_back(point);
    }
    for (const ScenePointPtr& point : sources) {
        const int id = points.next_free_id();
        auto copy = std::make_shared<ScenePoint>(id, *point);
        points.insert_or_assign(id, copy);
        copy->update();
    }
    modified = true;
}

bool ScenePointObject::export_to_file(const ExportTransform& options)
{
    if (QFileInfo(options.file_name).suffix() == QLatin1String("dxf")) {
        const UserLabelMap* labels = nullptr;
        if (const auto* entry =
                dynamic_cast<const UserLabelObject*>(AppData::instance().data_objects.active_user_labels))
            labels = &entry->labels;
        return export_dxf(options, labels);
    }
    return export_mesh(options);
}

bool ScenePointObject::export_mesh(const ExportTransform& options) const
{
    const Matrix4x4 matrix = options.compute_matrix(options.export_in_mm ? 1000.0 : 1.0);
    TriMeshd mesh;
    for (const int id : exported_ids(points)) {
        const Vec3d q = matrix.transform_point(points.at(id)->vertex.position);
        mesh.add_vertex(TriMeshd::Point(q[0], q[1], q[2]));
    }
    return write_mesh_file(mesh, options.file_name, 6);
}

bool ScenePointObject::export_dxf(const ExportTransform& options, const UserLabelMap* labels) const
{
    double scale = 1.0;
    std::string unit = "m";
    options.unit_scale(scale, unit);
    Matrix4x4 matrix = options.compute_matrix(options.export_in_mm ? 1000.0 : 1.0);
    if (unit != "m")
        matrix = options.compute_matrix(scale);

    constexpr double kMax = DataObject::kEmptyBoxValue;
    Vec3d min(kMax, kMax, kMax), max(-kMax, -kMax, -kMax);
    for (const auto& [id, point] : points) {
        (void)id;
        const Vec3d q = matrix.transform_point(point->vertex.position);
        for (int k = 0; k < 3; ++k) {
            min[k] = std::min(min[k], q[k]);
            max[k] = std::max(max[k], q[k]);
        }
    }

    DxfWriter writer(0);
    writer.begin(options.file_name, min[0], min[1], min[2], max[0], max[1], max[2], QString::fromStdString(unit));
    std::vector<std::string> texts;
    for (const int id : exported_ids(points)) {
        const ScenePoint& point = *points.at(id);
        texts.clear();
        if (labels)
            labels->label_texts(point.vertex.label_hashes, texts);
        const Vec3d q = matrix.transform_point(point.vertex.position);
        if (texts.empty())
            writer.write_point(q[0], q[1], q[2], name.isEmpty() ? QStringLiteral("0") : name);
        for (const std::string& text : texts) {
            const QString label = QString::fromStdString(text);
            writer.write_point(q[0], q[1], q[2], name.isEmpty() ? label : name + QLatin1Char('_') + label);
        }
    }
    return writer.finish();
}

void ScenePointObject::register_kind()
{
    DataObjects::register_creator(ScenePointObjectType, [](const QString& hash_id) -> std::unique_ptr<DataObject> {
        return std::make_unique<ScenePointObject>(hash_id);
    });
}

}  // namespace Xol
