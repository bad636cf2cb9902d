/*
 * Holds the table of entry kinds, the unit and matrix rules of an export, and the behaviour the
 * kinds inherit from their common base. The type code selects a table row, which supplies the
 * flags for the short constructor and the label for the data tree. from_json and to_json mirror
 * each other on the base keys, with -1 standing for an unknown time, and derived kinds add their
 * own keys around them. The row in the data tree is refreshed from the same state through
 * type_name, which kinds override.
 */
#include "Data/DataObject.h"

#include "Data/DataUi.h"
#include "File/FileTools.h"
#include "Utils/Logger.h"
#include "Utils/StringTools.h"
#include "Utils/UnitConverter.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <array>
#include <iostream>

namespace Xol {

namespace {

// code, class, persistent, modified, on_demand, delete_without_confirmation, label
const std::array<DataObjectTypeInfo, 10> kTypeTable = {{
    {1, "CloudObject", true, true, true, false, QT_TRANSLATE_NOOP("DataObject", "Point Cloud")},
    {2, "SurfaceElementObject", true, true, false, false, QT_TRANSLATE_NOOP("DataObject", "Surface Model")},
    {3, "TexturedMeshObject", true, true, true, false, QT_TRANSLATE_NOOP("DataObject", "Colored Mesh")},
    {4, "Sketch2DObject", true, true, true, true, QT_TRANSLATE_NOOP("DataObject", "Sketch")},
    {5, "ScenePointObject", true, true, false, false, QT_TRANSLATE_NOOP("DataObject", "Point Model")},
    {6, "UserLabelObject", true, true, false, true, QT_TRANSLATE_NOOP("DataObject", "Generated Data")},
    {7, "TrajectoryObject", true, true, false, true, QT_TRANSLATE_NOOP("DataObject", "Generated Data")},
    {8, "FloorPlanObject", true, true, true, true, QT_TRANSLATE_NOOP("DataObject", "Floorplan")},
    {9, "MeasurementsObject", true, true, false, false, QT_TRANSLATE_NOOP("DataObject", "Measurements")},
    {10, "MeshObject", true, true, true, false, QT_TRANSLATE_NOOP("DataObject", "Mesh")},
}};

// Labels listed for the translation tools.
[[maybe_unused]] const char* const kLabels[] = {
    QT_TRANSLATE_NOOP("DataObject", "Point Cloud"),  QT_TRANSLATE_NOOP("DataObject", "Surface Model"),
    QT_TRANSLATE_NOOP("DataObject", "Colored Mesh"), QT_TRANSLATE_NOOP("DataObject", "Distance Mesh"),
    QT_TRANSLATE_NOOP("DataObject", "Sketch"),       QT_TRANSLATE_NOOP("DataObject", "Point Model"),
    QT_TRANSLATE_NOOP("DataObject", "Generated Data"), QT_TRANSLATE_NOOP("DataObject", "Floorplan"),
    QT_TRANSLATE_NOOP("DataObject", "Measurements"), QT_TRANSLATE_NOOP("DataObject", "Mesh"),
};

std::int64_t current_timestamp()
{
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    if (now == 0)
        LOG_ERROR("DataObject: unable to get timestamp");
    return now;
}

}  // namespace

const DataObjectTypeInfo* data_object_type_info(int type)
{
    // The code doubles as the index: row i holds code i + 1, so type 4 reads row 3, the sketch.
    // New rows must keep the codes gapless and in order.
    if (type < 1 || type > int(kTypeTable.size()))
        return nullptr;
    return &kTypeTable[std::size_t(type - 1)];
}

QString data_object_type_label(int type)
{
    const DataObjectTypeInfo* info = data_object_type_info(type);
    return QCoreApplication::translate("DataObject", info ? info->label : QT_TRANSLATE_NOOP("DataObject", "Generated Data"));
}

// ---------------------------------------------------------------------------------------
// ExportTransform

void ExportTransform::unit_scale(double& scale, std::string& unit) const
{
    scale = 1.0;
    unit = "m";
    // Millimetres win over the display unit, which is not looked at when this flag is set.
    if (export_in_mm)
    {
        scale = 1000.0;
        unit = "mm";
        return;
    }
    const UnitConverter::UnitPtr& current = UnitConverter::instance();
    if (!current)
        return;
    const int type = current->m_unitType;
    if (type == Units::FOOT || type == Units::INCH || type == Units::FOOT_AND_INCH)
    {
        // Turns metres per unit into units per metre: a unit of 0.3048 m gives a scale of about
        // 3.2808. A result of zero or less would make the division meaningless, so the scale then
        // stays 1.
        const double metres = current->to_meter(1.0);
        if (metres > 0.0)
            scale = 1.0 / metres;
        unit = type == Units::INCH ? "in" : "ft";
    }
}

Matrix4x4 ExportTransform::compute_matrix(double scale) const
{
    const Matrix4x4 s = Matrix4x4::scaling(Vec3d(scale, scale, scale));
    Matrix4x4 m;
    // User coordinates take precedence: with both flags set, the scene translation is ignored.
    // With neither, m stays as constructed.
    if (export_to_user_coordinates)
    {
        m = user_matrix;
        LOG_DEBUG_STREAM("Transformation: user" << std::endl);
    }
    else if (use_scene_translation)
    {
        m = Matrix4x4::translation(scene_translation);
        LOG_DEBUG_STREAM("Transformation: scene translation" << std::endl);
    }
    // The scale stands on the left, so for column vectors M acts first and its translation is
    // scaled too: a shift of (1, 0, 0) with scale 1000 moves the origin to (1000, 0, 0).
    Matrix4x4 result = s;
    result.multiply_right(m);
    return result;
}

// ---------------------------------------------------------------------------------------
// DataObject

DataObject::DataObject(const QString& hash_id, int type, bool persistent_, bool modified_, bool on_demand_,
                       bool delete_without_confirmation_)
    : timestamp(current_timestamp()),
      persistent(persistent_),
      modified(modified_),
      on_demand(on_demand_),
      delete_without_confirmation(delete_without_confirmation_),
      m_hash_id(hash_id),
      m_type(type)
{
    // Virtual calls do not reach a derived class during construction; the qualified name shows
    // that the base version runs here. A kind with more to reset must do so in its own
    // constructor.
    DataObject::reset_bounding_box();
}

namespace {
const DataObjectTypeInfo& info_or_default(int type)
{
    // Static, because a reference to it is returned and must outlive the call.
    static const DataObjectTypeInfo fallback{};
    const DataObjectTypeInfo* info = data_object_type_info(type);
    return info ? *info : fallback;
}
}  // namespace

DataObject::DataObject(const QString& hash_id, int type)
    : DataObject(hash_id, type, info_or_default(type).persistent, info_or_default(type).modified,
                 info_or_default(type).on_demand, info_or_default(type).delete_without_confirmation)
{
}

DataObject::~DataObject() = default;

bool DataObject::from_json(const QJsonObject& entry, const QString& base_directory_)
{
    base_directory = base_directory_;
    if (entry.contains(QLatin1String("exported_to")))
    {
        exported_to = entry.value(QLatin1String("exported_to")).toString();
        if (!path_exists(exported_to))
        {
            exported_to.clear();
            modified = true;
        }
    }
    name = entry.value(QLatin1String("name")).toString();
    tag = entry.value(QLatin1String("tag")).toString();
    // -1 marks the time as unknown and replaces the construction time. An entry without the key
    // still loads, and to_json leaves the key out again, so saving does not invent a time.
    timestamp = -1;
    if (!entry.contains(QLatin1String("timestamp")))
        return true;
    // A JSON number reads as an empty string, which does not parse.
    const std::string text = entry.value(QLatin1String("timestamp")).toString().toStdString();
    bool whole = false;
    timestamp = to_int64(text, &whole);
    // On false, the name, tag and export path have already been taken over, so the entry is only
    // partly read; loadDataObjects discards it in that case.
    return whole;
}

bool DataObject::load_data_from_other_existing(const QString&, const QString&)
{
    LOG_WARNING("load_data_from_other_existing is not provided by the derived class");
    return false;
}

bool DataObject::to_json(QJsonObject& entry, const QString& base_directory_)
{
    base_directory = base_directory_;
    if (!exported_to.isEmpty())
        entry.insert(QLatin1String("exported_to"), exported_to);
    if (!name.isEmpty())
        entry.insert(QLatin1String("name"), name);
    if (!tag.isEmpty())
        entry.insert(QLatin1String("tag"), tag);
    // The digits are written as a string because from_json rejects a JSON number.
    if (timestamp != -1)
        entry.insert(QLatin1String("timestamp"), QString::number(timestamp));
    return true;
}

void DataObject::reset_bounding_box()
{
    // The corners start out inverted, min above max, which marks the box as empty. The first point
    // merged in by minimum and maximum then sets both: after (2, 3, 4) each corner is (2, 3, 4).
    bbox_min = Vec3d(kEmptyBoxValue, kEmptyBoxValue, kEmptyBoxValue);
    bbox_max = Vec3d(-kEmptyBoxValue, -kEmptyBoxValue, -kEmptyBoxValue);
}

QString DataObject::type_name() const
{
    return QCoreApplication::translate("DataObject", "Generated Data");
}

void DataObject::update_tree_item()
{
    // The row pointer is null while the data tree shows no row for this entry.
    if (!tree_item)
        return;
    if (tree_item->has_exported_button())
    {
        if (!exported_to.isEmpty())
        {
            tree_item->set_exported_icon(QStringLiteral(":IconCheck"));
            tree_item->set_exported_tool_tip(QCoreApplication::translate("DataObject", "Exported to") +
                                             QStringLiteral(": \"") + exported_to + QLatin1Char('"'));
        }
        else
        {
            tree_item->set_exported_tool_tip(QString());
        }
    }
    tree_item->set_text(type_name());
}

QString DataObject::label_with_name(const char* label) const
{
    const QString text = QCoreApplication::translate("DataObject", label);
    // The name is compared with the translated and the untranslated label, so a name equal to the
    // English label is not repeated beside its translation. For the label "Mesh" in English,
    // "MESH" gives "Mesh" and "Roof" gives "Mesh - Roof".
    if (name.isEmpty() || name.compare(text, Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String(label), Qt::CaseInsensitive) == 0)
        return text;
    return text + QStringLiteral(" - ") + name;
}

QString DataObject::exported_base_name() const
{
    if (exported_to.isEmpty())
        return QString();
    // Just the last suffix is cut: "scan.v2.obj" gives "scan.v2".
    return QFileInfo(exported_to).completeBaseName();
}

}  // namespace Xol
