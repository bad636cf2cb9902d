/*
 * Holds one project entry's sketch in m_sketch and fills it from disk on demand. Reading the entry
 * takes in the base keys only; the first get_sketch call goes through load_data, which hands the
 * file path and the read_sketch callback to the holder. Saving passes the same path back through
 * to_json. Changes made here set modified, while functions that test m_sketch directly work with
 * whatever is already in memory and never trigger a load.
 */
#include "Sketch/Sketch2DObject.h"

#include "Data/DataObjects.h"
#include "Data/DataUi.h"
#include "Data/EntryHelpers.h"
#include "Data/Sketch2D.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cmath>
#include <iostream>

namespace Xol {

namespace {

// Reader callback for both load and read of m_sketch. The path is logged only after a successful
// load; a failure is just reported back to the holder.
bool read_sketch(Sketch2D& sketch, const QString& path)
{
    if (!sketch.load(path))
        return false;
    LOG_DEBUG_STREAM("Loaded: " << path.toStdString() << std::endl);
    return true;
}

}  // namespace

Sketch2DObject::Sketch2DObject(const QString& hash_id)
    : DataObject(hash_id, Sketch2DObjectType, true, true, true, true)
{
}

Sketch2DObject::~Sketch2DObject() = default;

QString Sketch2DObject::sketch_file(const QString& directory) const
{
    return entry_json_file(*this, directory);
}

bool Sketch2DObject::from_json(const QJsonObject& entry, const QString& base_directory_)
{
    DataObject::from_json(entry, base_directory_);
    // Cleared after the base call, so the entry starts out unmodified whatever that call did to
    // the flag.
    modified = false;
    return true;
}

bool Sketch2DObject::load_data()
{
    return m_sketch.load(*this, sketch_file(base_directory), read_sketch);
}

bool Sketch2DObject::load_data_from_other_existing(const QString& directory, const QString& other_hash_id)
{
    // The path is put together by hand because sketch_file takes its name from this entry, not
    // from other_hash_id.
    return m_sketch.read(*this, directory + QLatin1Char('/') + other_hash_id + QStringLiteral(".json"), read_sketch);
}

bool Sketch2DObject::to_json(QJsonObject& entry, const QString& directory)
{
    DataObject::to_json(entry, directory);
    return m_sketch.save(*this, sketch_file(directory));
}

bool Sketch2DObject::delete_data(const QString& directory)
{
    const QString base = directory + QLatin1Char('/') + hash_id();
    if (m_sketch)
        m_sketch->ortho_tiles.remove_tile_files(base);
    // Tile pictures of a sketch that was never loaded are found by their names.
    const QDir folder(directory);
    // Hash id "abc" matches names such as "abc_opt_0_3.png". This also runs after a loaded sketch
    // has removed its own tiles, and so catches leftovers. entryList returns bare names, hence
    // filePath.
    for (const QString& file :
         folder.entryList({hash_id() + QStringLiteral("_opt_*_*.png")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(file));
    remove_entry_file(sketch_file(directory));
    return true;
}

Sketch2D* Sketch2DObject::get_sketch()
{
    // Tested first, so a file that failed to read is not tried again on each call.
    if (m_sketch.read_failed())
        return nullptr;
    if (m_sketch.get())
        return m_sketch.get();
    return load_data() ? m_sketch.get() : nullptr;
}

Sketch2D* Sketch2DObject::create_sketch()
{
    return m_sketch.reset(*this);
}

double Sketch2DObject::density_threshold_from_slider_position(int position)
{
    // Position 0 gives 0 and position 20 gives e - 1, about 1.718, so steps get coarser towards
    // high thresholds.
    return std::exp(position / 20.0) - 1.0;
}

int Sketch2DObject::slider_position_from_density_threshold(double threshold)
{
    // Inverse of the function above: 1.718 gives 20.5, cut to 20. Without the 0.5, a threshold
    // rounded slightly down in float would land on 19. The threshold must be greater than -1 for
    // the logarithm.
    return static_cast<int>(20.0 * std::log(1.0 + threshold) + 0.5);
}

void Sketch2DObject::set_density_threshold_from_slider(int position)
{
    if (!m_sketch)
        return;
    m_sketch->density_threshold = static_cast<float>(density_threshold_from_slider_position(position));
    // Must follow the assignment, so that the refresh sees the new threshold.
    m_sketch->update_render_object();
    modified = true;
}

int Sketch2DObject::density_slider_value() const
{
    if (!m_sketch)
        return 0;
    return slider_position_from_density_threshold(m_sketch->density_threshold);
}

FileTypeFilterList Sketch2DObject::get_file_formats() const
{
    // Listing the formats may load the sketch, which get_sketch cannot do on a const object.
    auto* self = const_cast<Sketch2DObject*>(this);
    FileTypeFilterList list;
    const auto add = [&list](const char* description, const char* suffix, std::int64_t id) {
        FileTypeFilter f;
        f.description = QCoreApplication::translate("FileFormat", description);
        f.suffixes = QStringList{QLatin1String(suffix)};
        f.id = id;
        list.push_back(f);
    };
    const Sketch2D* loaded = self->get_sketch();
    if (loaded && loaded->ortho_tiles.tile_dimension() != 0)
        add(QT_TRANSLATE_NOOP("FileFormat", "Orthophoto as Drawing Interchange File"), "dxf", kOrthoPhotoDxfId);
    add(QT_TRANSLATE_NOOP("FileFormat", "Geometry as Drawing Interchange File"), "dxf", kGeometryDxfId);
    if (m_sketch && (!m_sketch->points.empty() || !m_sketch->density_points.empty())) {
        // Id 0 is enough here, since export_mode looks at the id only for "dxf".
        add(QT_TRANSLATE_NOOP("FileFormat", "ASCII Point Data"), "xyz", 0);
        add(QT_TRANSLATE_NOOP("FileFormat", "E57 File"), "e57", 0);
    }
    return list;
}

void Sketch2DObject::show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent,
                                        const QString& directory, bool offer_user_coordinates)
{
    // Comes first because it may load the sketch, which the m_sketch test for the crosses option
    // below relies on.
    const FileTypeFilterList formats = get_file_formats();
    dialog = make_export_dialog(parent, QCoreApplication::translate("Export", "Export Sketch"), directory, formats,
                                name);
    if (!dialog)
        return;
    dialog->set_embed_sketch_visible(true);
    dialog->set_millimeter_visible(false);
    dialog->set_watertight_visible(false);
    if (offer_user_coordinates)
        dialog->set_user_coordinates_visible(true);
    if (m_sketch && (!m_sketch->points.empty() || !m_sketch->density_points.empty()))
        dialog->set_points_as_crosses_visible(true);
}

QString Sketch2DObject::type_name() const
{
    if (!name.isEmpty())
        return name;
    return QCoreApplication::translate("DataObject", "Sketch");
}

void Sketch2DObject::register_kind()
{
    DataObjects::register_creator(Sketch2DObjectType, [](const QString& hash_id) -> std::unique_ptr<DataObject> {
        return std::make_unique<Sketch2DObject>(hash_id);
    });
}

}  // namespace Xol
