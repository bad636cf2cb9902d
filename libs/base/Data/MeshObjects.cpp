#include "Data/MeshObjects.h"

#include "Data/DataObjects.h"
#include "Data/DataUi.h"
#include "Data/DxfPolylines.h"
#include "Data/EntryHelpers.h"
#include "Data/ProjectSaveSession.h"
#include "Data/MeshFileWrite.h"
#include "Data/PlanarRegionMesh.h"
#include "Data/RenderObjectFactory.h"
#include "Export/DxfWriter.h"
#include "Geometry/Matrix4x4.h"
#include "Geometry/OmBodyCheck.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <iostream>
#include <limits>
#include <mutex>
#include <sstream>

namespace Xol {

namespace {

std::mutex g_exporter_mutex;
std::shared_ptr<TexturedMeshExporter> g_exporter;

std::shared_ptr<ExportDialog> mesh_export_dialog(QWidget* parent, const QString& directory,
                                                 const FileTypeFilterList& formats, const QString& name,
                                                 bool offer_user_coordinates)
{
    auto dialog =
        make_export_dialog(parent, QCoreApplication::translate("Export", "Export Mesh"), directory, formats, name);
    if (dialog && offer_user_coordinates)
        dialog->set_user_coordinates_visible(true);
    return dialog;
}

template <class Mesh>
void grow_mesh_box(const Mesh& mesh, Vec3d& lo, Vec3d& hi)
{
    for (const auto vh : mesh.vertices()) {
        const auto& p = mesh.point(vh);
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], double(p[k]));
            hi[k] = std::max(hi[k], double(p[k]));
        }
    }
}

// After a successful export: the file is remembered and an unnamed entry takes its name.
void note_export(DataObject& entry, const QString& file_name)
{
    entry.exported_to = file_name;
    entry.modified = true;
    if (entry.name.isEmpty())
        entry.name = entry.exported_base_name();
}

}  // namespace

void set_textured_mesh_exporter(std::shared_ptr<TexturedMeshExporter> exporter)
{
    std::lock_guard<std::mutex> lock(g_exporter_mutex);
    g_exporter = std::move(exporter);
}

static std::shared_ptr<TexturedMeshExporter> textured_mesh_exporter()
{
    std::lock_guard<std::mutex> lock(g_exporter_mutex);
    return g_exporter;
}

MeshDrawable::MeshDrawable()
{
    create_render_object(MeshEntry, true);
}
MeshDrawable::~MeshDrawable() = default;

TexturedMeshDrawable::TexturedMeshDrawable()
{
    create_render_object(TexturedMeshEntry, true);
}
TexturedMeshDrawable::~TexturedMeshDrawable() = default;

QString layer_mesh_file(const QString& folder, const QString& base, int index)
{
    return numbered_file_name(folder, base, index);
}

QString layer_image_file(const QString& folder, const QString& base, int index)
{
    return folder + QLatin1Char('/') + numbered_name(base, index) + QStringLiteral(".jpg");
}

bool write_mesh_layers(const std::vector<TexturedMeshLayer>& layers, const QString& folder, const QString& base)
{
    return export_textured_meshes(layers, folder, base, TexturedMeshExportOptions{0, true, true});
}

bool read_mesh_layers(std::vector<TexturedMeshLayer>& layers, const QString& folder, const QString& base)
{
    layers.clear();
    if (!QFileInfo::exists(layer_mesh_file(folder, base, 0)))
        return true;
    return load_textured_meshes(layers, folder, base);
}

// --- MeshObject -------------------------------------------------------------------------

MeshObject::MeshObject(const QString& hash_id) : DataObject(hash_id, MeshObjectType, true, true, true, false) {}
MeshObject::~MeshObject() = default;

QString MeshObject::mesh_file(const QString& directory) const
{
    return directory + QLatin1Char('/') + hash_id() + QStringLiteral(".om");
}

bool MeshObject::from_json(const QJsonObject& entry, const QString& base_directory_)
{
    DataObject::from_json(entry, base_directory_);
    modified = false;
    return true;
}

bool MeshObject::load_data()
{
    LOG_DEBUG_STREAM("MeshObject::load_data()" << std::endl);
    const bool was_modified = modified;
    auto drawable = std::make_unique<MeshDrawable>();
    OpenMesh::IO::Options options;
    const QString file = mesh_file(base_directory);
    // The file is checked whole before the mesh library builds anything from it.
    std::string body, why;
    const bool checked = QFileInfo::exists(file) && read_checked_om_file(QFile::encodeName(file).toStdString(),
                                                                         drawable->mesh, body, why);
    if (QFileInfo::exists(file) && !checked)
        LOG_ERROR("Damaged mesh file: {}: {}", why, file.toStdString());
    std::istringstream stream(std::move(body), std::ios::binary);
    if (!checked || !OpenMesh::IO::read_mesh(drawable->mesh, stream, ".om", options, true)) {
        // The unread file stays as it is: the entry is not marked modified by the failure.
        modified = was_modified;
        return false;
    }
    drawable->mesh.update_normals();
    m_drawable = std::move(drawable);
    reset_bounding_box();
    modified = false;
    return true;
}

void MeshObject::unload_data()
{
    LOG_DEBUG_STREAM("MeshObject::unload_data()" << std::endl);
    m_drawable.reset();
}

bool MeshObject::to_json(QJsonObject& entry, const QString& base_directory_)
{
    DataObject::to_json(entry, base_directory_);
    if (modified && m_drawable &&
        !write_entry_file(mesh_file(base_directory_),
                          [&](const QString& target) { return write_mesh_file(m_drawable->mesh, target, 6); }))
        return false;
    modified = false;
    return true;
}

bool MeshObject::delete_data(const QString& base_directory_)
{
    QFile::remove(mesh_file(base_directory_));
    return true;
}

FileTypeFilterList MeshObject::get_file_formats() const
{
    return single_suffix_formats({{QT_TRANSLATE_NOOP("FileFormat", "Alias / Wavefront"), "obj"},
                                  {QT_TRANSLATE_NOOP("FileFormat", "Object File Format"), "off"},
                                  {QT_TRANSLATE_NOOP("FileFormat", "Polygon File Format"), "ply"},
                                  {QT_TRANSLATE_NOOP("FileFormat", "Stereolithography File"), "stl"}});
}

void MeshObject::show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent, const QString& directory,
                                    bool offer_user_coordinates)
{
    dialog = mesh_export_dialog(parent, directory, get_file_formats(), name, offer_user_coordinates);
}

MeshDrawable* MeshObject::create_mesh_drawable()
{
    m_drawable = std::make_unique<MeshDrawable>();
    modified = true;
    return m_drawable.get();
}

MeshDrawable* MeshObject::get_drawable()
{
    if (!m_drawable && !load_data())
        return nullptr;
    return m_drawable.get();
}

bool MeshObject::export_to_file(const ExportTransform& options)
{
    MeshDrawable* d = get_drawable();
    if (!d)
        return false;
    Matrix4x4 m = options.compute_matrix(options.export_in_mm ? 1000.0 : 1.0);
    const TriMeshf& mesh = d->mesh;
    if (QFileInfo(options.file_name).suffix() != QLatin1String("dxf")) {
        TriMeshd copy;
        std::vector<TriMeshd::VertexHandle> handles;
        handles.reserve(mesh.n_vertices());
        const double* a = m.data();
        for (const auto vh : mesh.vertices()) {
            const auto& p = mesh.point(vh);
            const double x = p[0], y = p[1], z = p[2];
            handles.push_back(copy.add_vertex(TriMeshd::Point(a[0] * x + a[4] * y + a[8] * z + a[12],
                                                              a[1] * x + a[5] * y + a[9] * z + a[13],
                                                              a[2] * x + a[6] * y + a[10] * z + a[14])));
        }
        for (const auto fh : mesh.faces()) {
            std::vector<TriMeshd::VertexHandle> face;
            for (const auto vh : mesh.fv_range(fh))
                face.push_back(handles[size_t(vh.idx())]);
            copy.add_face(face);
        }
        copy.update_normals();
        if (!write_mesh_file(copy, options.file_name, 6))
            return false;
    } else {
        double scale = 1.0;
        std::string unit = "m";
        options.unit_scale(scale, unit);
        if (unit != "m")
            m = options.compute_matrix(scale);
        constexpr double kMax = std::numeric_limits<double>::max();
        Vec3d lo(kMax, kMax, kMax), hi(-kMax, -kMax, -kMax);
        for (const auto vh : mesh.vertices()) {
            const auto& p = mesh.point(vh);
            const Vec3d q = m.transform_point(Vec3d(p[0], p[1], p[2]));
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], q[k]);
                hi[k] = std::max(hi[k], q[k]);
            }
        }
        DxfWriter writer(0);
        writer.begin(options.file_name, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2], QString::fromStdString(unit));
        const bool written = write_dxf_polyface_mesh(writer, mesh, QStringLiteral("0"), &m);
        // An unwritable file or a refused entity is a failed export.
        if (!writer.finish() || !written)
            return false;
    }
    note_export(*this, options.file_name);
    return true;
}

void MeshObject::reset_bounding_box()
{
    DataObject::reset_bounding_box();
    if (m_drawable && m_drawable->mesh.n_vertices() > 0) {
        constexpr double kMax = std::numeric_limits<double>::max();
        bbox_min = Vec3d(kMax, kMax, kMax);
        bbox_max = Vec3d(-kMax, -kMax, -kMax);
        grow_mesh_box(m_drawable->mesh, bbox_min, bbox_max);
    }
}

QString MeshObject::type_name() const
{
    return label_with_name(QT_TRANSLATE_NOOP("DataObject", "Mesh"));
}

void MeshObject::register_kind()
{
    DataObjects::register_creator(MeshObjectType, [](const QString& hash_id) -> std::unique_ptr<DataObject> {
        return std::make_unique<MeshObject>(hash_id);
    });
}

// --- TexturedMeshObject -----------------------------------------------------------------

TexturedMeshObject::TexturedMeshObject(const QString& hash_id)
    : DataObject(hash_id, TexturedMeshObjectType, true, true, true, false)
{
}
TexturedMeshObject::~TexturedMeshObject() = default;

QString TexturedMeshObject::region_mesh_file(const QString& directory) const
{
    return directory + QLatin1Char('/') + hash_id() + QStringLiteral(".prmesh");
}

bool TexturedMeshObject::from_json(const QJsonObject& entry, const QString& base_directory_)
{
    DataObject::from_json(entry, base_directory_);
    if (!entry.contains(QLatin1String("render_as")))
        return false;
    render_as = entry.value(QLatin1String("render_as")).toInt();
    modified = false;
    return true;
}

bool TexturedMeshObject::load_data()
{
    LOG_DEBUG_STREAM("TexturedMeshObject::load_data()" << std::endl);
    const bool was_modified = modified;
    auto drawable = std::make_unique<TexturedMeshDrawable>();
    if (!read_mesh_layers(drawable->layers, base_directory, hash_id())) {
        modified = was_modified;
        return false;
    }
    drawable->region_mesh = std::make_unique<PlanarRegionMesh>();
    const QString regions = region_mesh_file(base_directory);
    if (!QFileInfo::exists(regions) || !drawable->region_mesh->read(regions))
        drawable->region_mesh.reset();
    m_drawable = std::move(drawable);
    reset_bounding_box();
    modified = false;
    return true;
}

void TexturedMeshObject::unload_data()
{
    LOG_DEBUG_STREAM("TexturedMeshObject::unload_data()" << std::endl);
    m_drawable.reset();
}

bool TexturedMeshObject::to_json(QJsonObject& entry, const QString& base_directory_)
{
    DataObject::to_json(entry, base_directory_);
    entry.insert(QLatin1String("render_as"), render_as);
    if (modified && m_drawable) {
        if (!m_drawable->layers.empty() && !write_entry_files(base_directory_, [&](const QString& folder) {
                return write_mesh_layers(m_drawable->layers, folder, hash_id());
            })) {
            LOG_ERROR("Could not save layer mesh: {}", hash_id().toStdString());
            return false;
        }
        const QString path = region_mesh_file(base_directory_);
        if (m_drawable->region_mesh &&
            !write_entry_file(path, [&](const QString& target) { return m_drawable->region_mesh->write(target); })) {
            LOG_ERROR("Could not save region mesh: {}", path.toStdString());
            return false;
        }
    }
    modified = false;
    return true;
}

bool TexturedMeshObject::delete_data(const QString& base_directory_)
{
    for (int i = 0;; ++i) {
        const QString mesh_path = layer_mesh_file(base_directory_, hash_id(), i);
        if (!QFileInfo::exists(mesh_path))
            break;
        QFile::remove(mesh_path);
        QFile::remove(layer_image_file(base_directory_, hash_id(), i));
    }
    const QString regions = region_mesh_file(base_directory_);
    if (QFileInfo::exists(regions))
        QFile::remove(regions);
    return true;
}

FileTypeFilterList TexturedMeshObject::get_file_formats() const
{
    return single_suffix_formats({{QT_TRANSLATE_NOOP("FileFormat", "Alias / Wavefront"), "obj"}});
}

void TexturedMeshObject::show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent,
                                            const QString& directory, bool offer_user_coordinates)
{
    dialog = mesh_export_dialog(parent, directory, get_file_formats(), name, offer_user_coordinates);
}

TexturedMeshDrawable* TexturedMeshObject::create_textured_mesh_drawable()
{
    m_drawable = std::make_unique<TexturedMeshDrawable>();
    modified = true;
    return m_drawable.get();
}

TexturedMeshDrawable* TexturedMeshObject::get_drawable()
{
    if (!m_drawable && !load_data())
        return nullptr;
    return m_drawable.get();
}

bool TexturedMeshObject::export_to_file(const ExportTransform& options)
{
    TexturedMeshDrawable* d = get_drawable();
    if (!d)
        return false;
    const std::shared_ptr<TexturedMeshExporter> exporter = textured_mesh_exporter();
    if (!exporter) {
        LOG_ERROR("No textured mesh writer is available: {}", options.file_name.toStdString());
        return false;
    }
    const Matrix4x4 m = options.compute_matrix(options.export_in_mm ? 1000.0 : 1.0);
    std::vector<TexturedMeshLayer> copies = d->layers;
    transform_textured_meshes(copies, m);
    const QFileInfo target(options.file_name);
    if (!exporter->write_obj(copies, target.absolutePath(), target.completeBaseName()))
        return false;
    note_export(*this, options.file_name);
    return true;
}

void TexturedMeshObject::reset_bounding_box()
{
    if (!m_drawable)
        return;
    DataObject::reset_bounding_box();
    if (m_drawable->layers.empty())
        return;
    constexpr double kMax = std::numeric_limits<double>::max();
    bbox_min = Vec3d(kMax, kMax, kMax);
    bbox_max = Vec3d(-kMax, -kMax, -kMax);
    for (const TexturedMeshLayer& layer : m_drawable->layers)
        grow_mesh_box(layer.mesh, bbox_min, bbox_max);
}

QString TexturedMeshObject::type_name() const
{
    return label_with_name(render_as == 1 ? QT_TRANSLATE_NOOP("DataObject", "Colored Mesh") : QT_TRANSLATE_NOOP("DataObject", "Distance Mesh"));
}

void TexturedMeshObject::register_kind()
{
    DataObjects::register_creator(TexturedMeshObjectType, [](const QString& hash_id) -> std::unique_ptr<DataObject> {
        return std::make_unique<TexturedMeshObject>(hash_id);
    });
}

}  // namespace Xol
