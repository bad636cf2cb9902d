/*
 * Keeps a model's surface elements as a project entry and turns them into snapshots, merged copies
 * and exported files. An export looks at the file suffix and goes to the DXF drawing, to an
 * exporter installed at run time, or to the general mesh writer; once the map counts a selected
 * boundary, the output is limited to what is selected. Undo and copying between entries both pass
 * through DataSnapshot, whose elements are copied on the way in and again on the way out, so that
 * an entry and its snapshot do not share elements. The installed exporter is the state shared by
 * all entries and is reached under a mutex.
 */
#include "Data/SurfaceElementObject.h"

#include "Data/AppData.h"
#include "Data/DataObjects.h"
#include "Data/DataUi.h"
#include "Data/EntryHelpers.h"
#include "Data/MeshFileWrite.h"
#include "Data/DxfPolylines.h"
#include "Data/SurfaceElement.h"
#include "Data/UserLabelObject.h"
#include "Export/DxfWriter.h"
#include "File/FileTools.h"
#include "Geometry/WatertightConvert.h"
#include "Utils/Logger.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iostream>
#include <mutex>
#include <string>

namespace Xol {

namespace {

std::mutex g_surface_exporter_mutex;
// Null until an exporter is installed, and again after a null one is set; read and written only
// under the mutex above.
std::shared_ptr<SurfaceGeometryExporter> g_surface_exporter;

bool boundary_selected(const SurfaceBoundary& b)
{
    // An empty boundary counts as not selected, although 0 == 0 would hold without the first test.
    return !b.vertices.empty() && b.vertex_state_count(2) == b.vertices.size();
}

bool primary_selected(const SurfaceElement& e)
{
    // The first boundary alone decides, so selecting just a hole does not select the element.
    return !e.boundaries.empty() && boundary_selected(e.boundaries.front());
}

void transform_points(TriMeshd& mesh, const Matrix4x4& m)
{
    for (const auto vh : mesh.vertices()) {
        const TriMeshd::Point& p = mesh.point(vh);
        const Vec3d q = m.transform_point(Vec3d(p[0], p[1], p[2]));
        mesh.set_point(vh, TriMeshd::Point(q[0], q[1], q[2]));
    }
    // Normals are recomputed from the moved points instead of being multiplied by the matrix,
    // whose scale and translation would spoil them.
    if (mesh.has_face_normals() && mesh.has_vertex_normals())
        mesh.update_normals();
}

// "L_" / "M_" + the model's name (or "0") without labels, else one layer per label.
std::vector<QString> layer_names(const char* prefix, const QString& name, const std::vector<std::string>& labels)
{
    std::vector<QString> out;
    const QString p = QLatin1String(prefix);
    if (labels.empty()) {
        out.push_back(p + (name.isEmpty() ? QStringLiteral("0") : name));
        return out;
    }
    for (const std::string& text : labels) {
        const QString label = QString::fromStdString(text);
        // With prefix "L_", name "House" and labels "Roof" and "Wall" this gives "L_House_Roof"
        // and "L_House_Wall"; without a name, "L_Roof" and "L_Wall".
        out.push_back(name.isEmpty() ? p + label : p + name + QLatin1Char('_') + label);
    }
    return out;
}

// QT_TRANSLATE_NOOP only marks the format names for translation and leaves the literals as they
// are. The suffixes "dxf" and "wps" have to match the ones tested in export_to_file.
const EntryFileKind kSurfaceElementFile{SurfaceElementObjectType, ".json", true, true,
                                        {{QT_TRANSLATE_NOOP("FileFormat", "Alias / Wavefront"), "obj"},
                                         {QT_TRANSLATE_NOOP("FileFormat", "Object File Format"), "off"},
                                         {QT_TRANSLATE_NOOP("FileFormat", "Polygon File Format"), "ply"},
                                         {QT_TRANSLATE_NOOP("FileFormat", "Stereolithography File"), "stl"},
                                         {QT_TRANSLATE_NOOP("FileFormat", "Drawing Interchange File"), "dxf"},
                                         {QT_TRANSLATE_NOOP("FileFormat", "WUFI Plus - Geometric Data File"), "wps"}}};

const UserLabelMap* active_labels()
{
    // The cast gives null both when no labels are active and when the active entry is of another
    // type. The returned pointer leads into the live entry and must not outlast it.
    if (const auto* entry = dynamic_cast<const UserLabelObject*>(AppData::instance().data_objects.active_user_labels))
        return &entry->labels;
    return nullptr;
}

}  // namespace

void set_surface_geometry_exporter(std::shared_ptr<SurfaceGeometryExporter> exporter)
{
    std::lock_guard<std::mutex> lock(g_surface_exporter_mutex);
    g_surface_exporter = std::move(exporter);
}

std::shared_ptr<SurfaceGeometryExporter> surface_geometry_exporter()
{
    std::lock_guard<std::mutex> lock(g_surface_exporter_mutex);
    // The caller gets its own reference, so an exporter that is replaced during a write stays
    // alive until that write ends.
    return g_surface_exporter;
}

void build_surface_elements_mesh(const SurfaceElementMap& elements, bool selected_only, TriMeshd& out)
{
    out.clear();
    for (const auto& [id, element] : elements) {
        (void)id;
        if (selected_only && !primary_selected(*element))
            continue;
        const TriMeshd& m = element->mesh;
        // handles[i] is the copy of source vertex i. This relies on vertices() running through the
        // indices upwards from 0 without gaps.
        std::vector<TriMeshd::VertexHandle> handles;
        handles.reserve(m.n_vertices());
        for (const auto vh : m.vertices())
            handles.push_back(out.add_vertex(m.point(vh)));
        for (const auto fh : m.faces()) {
            std::vector<TriMeshd::VertexHandle> face;
            for (const auto vh : m.fv_range(fh))
                face.push_back(handles[static_cast<size_t>(vh.idx())]);
            out.add_face(face);
        }
    }
}

SurfaceElementObject::SurfaceElementObject(const QString& hash_id) : FileEntry(hash_id, kSurfaceElementFile) {}

SurfaceElementObject::~SurfaceElementObject() = default;

void SurfaceElementObject::show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent,
                                              const QString& directory, bool offer_user_coordinates)
{
    dialog = make_export_dialog(parent, QCoreApplication::translate("Export", "Export Surface Model"), directory,
                                get_file_formats(), name);
    if (!dialog)
        return;
    dialog->set_watertight_visible(true);
    if (offer_user_coordinates)
        dialog->set_user_coordinates_visible(true);
}

QString SurfaceElementObject::type_name() const
{
    return name_or_label();
}

void SurfaceElementObject::collect_label_hash_sets(std::vector<LabelHashSet*>& sets)
{
    for (const auto& [id, element] : elements) {
        (void)id;
        // The pointers lead into the elements themselves, so they must not be used after a restore
        // has replaced the elements.
        if (!element->label_hashes.empty())
            sets.push_back(&element->label_hashes);
    }
}

bool SurfaceElementObject::copy_elements_from(const DataObject& source)
{
    const auto* other = dynamic_cast<const SurfaceElementObject*>(&source);
    if (!other)
        return false;
    // The detour over a snapshot copies the source before the own map is cleared, so copying an
    // entry from itself keeps its elements. The static restore is called directly because
    // restore_snapshot would refuse the other entry's hash id.
    DataSnapshot snapshot;
    other->take_snapshot(snapshot);
    restore_elements_from_snapshot(snapshot, elements);
    modified = true;
    return true;
}

std::shared_ptr<DataObjectSnapshot> SurfaceElementObject::take_state_snapshot() const
{
    return take_entry_snapshot(*this);
}

bool SurfaceElementObject::restore_state_snapshot(const DataObjectSnapshot& snapshot)
{
    return restore_entry_snapshot(*this, snapshot);
}

void SurfaceElementObject::take_snapshot(DataSnapshot& out) const
{
    // Records the owner, which restore_snapshot compares before it touches the map.
    out.hash_id = hash_id();
    copy_elements_to_snapshot(elements, out);
}

void SurfaceElementObject::restore_snapshot(const DataSnapshot& snapshot)
{
    if (snapshot.hash_id != hash_id()) {
        LOG_ERROR("Try to restore snapshot of another data object. This should not happen");
        return;
    }
    restore_elements_from_snapshot(snapshot, elements);
    modified = true;
}

void SurfaceElementObject::merge(const SurfaceElementObject& other)
{
    // The sources are listed first, so a model merged into itself copies what it held.
    std::vector<std::shared_ptr<SurfaceElement>> sources;
    sources.reserve(other.elements.size());
    for (const auto& [id, element] : other.elements) {
        (void)id;
        sources.push_back(element);
    }
    for (const auto& element : sources) {
        // The free id is asked for anew in every pass, since the previous insertion has just used
        // one up. The copy shares nothing with the merge loop's list but its source.
        auto copy = std::make_shared<SurfaceElement>(elements.next_free_id(), *element);
        elements.insert_element(copy);
    }
    modified = true;
}

void SurfaceElementObject::copy_elements_to_snapshot(const SurfaceElementMap& elements, DataSnapshot& out)
{
    out.elements.clear();
    out.elements.reserve(elements.size());
    for (const auto& [id, element] : elements) {
        (void)id;
        out.elements.push_back(element->record_copy());
    }
}

void SurfaceElementObject::restore_elements_from_snapshot(const DataSnapshot& snapshot, SurfaceElementMap& elements)
{
    elements.clear();
    for (const auto& record : snapshot.elements) {
        if (!record)
            continue;
        // The map was emptied above, so this matters only when two records carry the same id; the
        // later one then replaces the earlier.
        elements.remove_element(record->id);
        elements.insert_element(SurfaceElement::from_record_copy(*record));
    }
}

bool SurfaceElementObject::export_to_file(const ExportTransform& options)
{
    Matrix4x4 matrix = options.compute_matrix(options.export_in_mm ? 1000.0 : 1.0);
    // No selection means the whole model is exported, not an empty file.
    const bool selected_only = elements.count_selected_boundaries() > 0;
    const QString suffix = QFileInfo(options.file_name).suffix();
    // The matrix is not handed on, because export_dxf derives its own from the drawing unit.
    if (suffix == QLatin1String("dxf"))
        return export_dxf(options, active_labels());
    if (suffix == QLatin1String("wps")) {
        const std::shared_ptr<SurfaceGeometryExporter> exporter = surface_geometry_exporter();
        if (!exporter) {
            LOG_ERROR("No building-physics geometry writer is available: {}", options.file_name.toStdString());
            return false;
        }
        return exporter->write_geometry(elements, matrix, options.file_name, selected_only);
    }
    return export_mesh(options, matrix, selected_only);
}

bool SurfaceElementObject::export_mesh(const ExportTransform& options, const Matrix4x4& matrix,
                                       bool selected_only) const
{
    TriMeshd mesh;
    if (options.export_watertight) {
        // The converter receives the mesh by reference and fills it during watertight_convert.
        WatertightConvert convert(elements, mesh, false);
        convert.watertight_convert(selected_only, 0.005);
        LOG_INFO("Saving watertight mesh");
    } else {
        build_surface_elements_mesh(elements, selected_only, mesh);
        LOG_INFO("Saving triangulated polygons");
    }
    // Transforming comes last, so the meshes are built in the elements' own coordinates whatever
    // unit is exported.
    transform_points(mesh, matrix);
    return write_mesh_file(mesh, options.file_name, 6);
}

bool SurfaceElementObject::export_dxf(const ExportTransform& options, const UserLabelMap* labels) const
{
    double scale = 1.0;
    std::string unit = "m";
    // The metre defaults stand unless unit_scale overwrites them.
    options.unit_scale(scale, unit);
    Matrix4x4 matrix = options.compute_matrix(options.export_in_mm ? 1000.0 : 1.0);
    // A drawing unit other than 1.0 replaces the millimetre factor and is not multiplied with it:
    // with export_in_mm set and a scale of 100, the matrix is computed for 100, not 100000.
    if (scale != 1.0)
        matrix = options.compute_matrix(scale);
    const bool selected_only = elements.count_selected_boundaries() > 0;

    // Extents over every element, selected or not.
    TriMeshd all;
    build_surface_elements_mesh(elements, false, all);
    constexpr double kMax = DataObject::kEmptyBoxValue;
    // The inverted start values let the first point set both corners. Without mesh vertices they
    // reach the writer unchanged.
    Vec3d min(kMax, kMax, kMax), max(-kMax, -kMax, -kMax);
    for (const auto vh : all.vertices()) {
        const auto& p = all.point(vh);
        // Each point is transformed before it is compared, because a rotated model has other
        // extents than its unrotated box.
        const Vec3d q = matrix.transform_point(Vec3d(p[0], p[1], p[2]));
        for (int k = 0; k < 3; ++k) {
            min[k] = std::min(min[k], q[k]);
            max[k] = std::max(max[k], q[k]);
        }
    }

    DxfWriter writer(0);
    writer.begin(options.file_name, min[0], min[1], min[2], max[0], max[1], max[2], QString::fromStdString(unit));
    std::vector<std::string> texts;
    std::vector<double> x, y, z;
    for (const auto& [id, element] : elements) {
        (void)id;
        // Without a label map the list stays empty, and layer_names then returns the single layer
        // named after the model.
        texts.clear();
        if (labels)
            labels->label_texts(element->label_hashes, texts);
        const std::vector<QString> line_layers = layer_names("L_", name, texts);
        for (const SurfaceBoundary& b : element->boundaries) {
            if (selected_only && !boundary_selected(b))
                continue;
            x.clear();
            y.clear();
            z.clear();
            for (const ConstraintVertex& v : b.vertices) {
                const Vec3d q = matrix.transform_point(v.position);
                x.push_back(q[0]);
                y.push_back(q[1]);
                z.push_back(q[2]);
            }
            // An element with two labels is drawn twice, once on each label's layer.
            for (const QString& layer : line_layers)
                write_dxf_polyline(writer, x, y, z, 1, 0.0, layer);
        }
        // Outlines are chosen boundary by boundary, triangles by the first boundary. With only a
        // hole selected, the hole's polyline is drawn and the element's faces are left out.
        if (selected_only && !primary_selected(*element))
            continue;
        // A copy, because transform_points moves vertices in place and the element has to keep its
        // model coordinates.
        TriMeshd mesh = element->mesh;
        transform_points(mesh, matrix);
        for (const QString& layer : layer_names("M_", name, texts))
            write_dxf_polyface_mesh(writer, mesh, layer);
    }
    // A drawing that could not be created or written is a failed export.
    return writer.finish();
}

void SurfaceElementObject::register_kind()
{
    DataObjects::register_creator(SurfaceElementObjectType, [](const QString& hash_id) -> std::unique_ptr<DataObject> {
        return std::make_unique<SurfaceElementObject>(hash_id);
    });
}

}  // namespace Xol
