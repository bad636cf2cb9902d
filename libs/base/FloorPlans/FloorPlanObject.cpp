#include "FloorPlans/FloorPlanObject.h"

#include "Data/DataObjects.h"
#include "Data/DataUi.h"
#include "Data/EntryHelpers.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanExport.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>

#include <iostream>

namespace Xol {

namespace {

bool read_plan(FloorPlan& plan, const QString& path)
{
    QString why;
    if (!plan.load(path, &why)) {
        LOG_WARNING("Floor plan {} not loaded: {}", path.toStdString(), why.toStdString());
        return false;
    }
    LOG_DEBUG_STREAM("Loaded floor plan: " << path.toStdString() << std::endl);
    return true;
}

}  // namespace

FloorPlanObject::FloorPlanObject(const QString& hash_id)
    : DataObject(hash_id, FloorPlanObjectType, true, true, true, true)
{
}

FloorPlanObject::~FloorPlanObject() = default;

QString FloorPlanObject::plan_file(const QString& directory) const
{
    return entry_json_file(*this, directory);
}

bool FloorPlanObject::from_json(const QJsonObject& entry, const QString& directory)
{
    DataObject::from_json(entry, directory);
    modified = false;
    return true;
}

bool FloorPlanObject::load_data()
{
    return m_plan.load(*this, plan_file(base_directory), read_plan);
}

bool FloorPlanObject::load_data_from_other_existing(const QString& directory, const QString& other_hash_id)
{
    return m_plan.read(*this, directory + QLatin1Char('/') + other_hash_id + QStringLiteral(".json"), read_plan);
}

bool FloorPlanObject::to_json(QJsonObject& entry, const QString& directory)
{
    DataObject::to_json(entry, directory);
    // A plan that failed to load is not the file's content: it is never written over the file.
    const bool write = modified && m_plan && !m_plan.read_failed();
    if (!m_plan.save(*this, plan_file(directory)))
        return false;
    if (write)
        LOG_INFO_STREAM("Saved floor plan: " << plan_file(directory).toStdString() << std::endl);
    return true;
}

bool FloorPlanObject::delete_data(const QString& directory)
{
    remove_entry_file(plan_file(directory));
    return true;
}

FileTypeFilterList FloorPlanObject::get_file_formats() const
{
    return floor_plan_file_formats();
}

void FloorPlanObject::show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent,
                                         const QString& directory, bool offer_user_coordinates)
{
    (void)offer_user_coordinates;
    dialog = make_export_dialog(parent, QCoreApplication::translate("Export", "Export Floorplan"), directory,
                                get_file_formats(), name);
    if (!dialog)
        return;
    dialog->set_embed_sketch_visible(false);
    dialog->set_user_coordinates_visible(false);
    dialog->set_millimeter_visible(false);
}

bool FloorPlanObject::export_to_file(const ExportTransform& options)
{
    FloorPlan* plan = get_floor_plan();
    return plan && export_floor_plan(*plan, options);
}

QString FloorPlanObject::type_name() const
{
    return label_with_name(QT_TRANSLATE_NOOP("DataObject", "Floorplan"));
}

FloorPlan* FloorPlanObject::get_floor_plan()
{
    if (m_plan)
        return m_plan.get();
    return load_data() ? m_plan.get() : nullptr;
}

FloorPlan* FloorPlanObject::reset_floor_plan()
{
    return m_plan.reset(*this);
}

void FloorPlanObject::register_kind()
{
    DataObjects::register_creator(FloorPlanObjectType, [](const QString& hash_id) -> std::unique_ptr<DataObject> {
        return std::make_unique<FloorPlanObject>(hash_id);
    });
}

}  // namespace Xol
