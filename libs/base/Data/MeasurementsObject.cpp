#include "Data/MeasurementsObject.h"

#include "Data/DataObjects.h"
#include "Data/DataUi.h"
#include "Data/EntryHelpers.h"
#include "File/FileTools.h"
#include "Utils/Logger.h"

#include <QCoreApplication>
#include <QFile>

#include <iostream>

namespace Xol {

namespace {

const EntryFileKind kMeasurementsFile{MeasurementsObjectType, ".json", true, true,
                                      {{QT_TRANSLATE_NOOP("FileFormat", "Drawing Interchange File"), "dxf"}}};

}  // namespace

MeasurementsObject::MeasurementsObject(const QString& hash_id) : FileEntry(hash_id, kMeasurementsFile) {}

MeasurementsObject::~MeasurementsObject() = default;

void MeasurementsObject::show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent,
                                            const QString& directory, bool offer_user_coordinates)
{
    dialog = make_export_dialog(parent, QCoreApplication::translate("Export", "Export Measurements"), directory,
                                get_file_formats(), name);
    if (dialog)
        dialog->set_user_coordinates_visible(offer_user_coordinates);
}

QString MeasurementsObject::type_name() const
{
    return name_or_label();
}

void MeasurementsObject::collect_label_hash_sets(std::vector<LabelHashSet*>& sets)
{
    for (auto& entry : measurements)
        if (!entry.second->label_hashes.empty())
            sets.push_back(&entry.second->label_hashes);
}

bool MeasurementsObject::copy_elements_from(const DataObject& source)
{
    const auto* other = dynamic_cast<const MeasurementsObject*>(&source);
    if (!other)
        return false;
    DataSnapshot snapshot;
    other->take_snapshot(snapshot);
    measurements.assign_clones(snapshot.measurements);
    modified = true;
    return true;
}

void MeasurementsObject::merge(const MeasurementsObject& other)
{
    // The sources are listed first: merging an entry into itself copies what it held before
    // the merge.
    std::vector<MeasurementPtr> sources;
    sources.reserve(other.measurements.size());
    for (const auto& entry : other.measurements)
        sources.push_back(entry.second);
    for (const MeasurementPtr& m : sources)
    {
        const int id = measurements.next_free_id();
        MeasurementPtr copy = m->clone(id);
        measurements.insert_or_assign(id, copy);
        copy->upload_render_object();
    }
    modified = true;
}

void MeasurementsObject::take_snapshot(DataSnapshot& snapshot) const
{
    snapshot.hash_id = hash_id();
    measurements.clone_all(snapshot.measurements);
}

void MeasurementsObject::restore_snapshot(const DataSnapshot& snapshot)
{
    if (snapshot.hash_id != hash_id())
    {
        LOG_ERROR("Try to restore snapshot of another data object. This should not happen");
        return;
    }
    measurements.assign_clones(snapshot.measurements);
    modified = true;
}

std::shared_ptr<DataObjectSnapshot> MeasurementsObject::take_state_snapshot() const
{
    return take_entry_snapshot(*this);
}

bool MeasurementsObject::restore_state_snapshot(const DataObjectSnapshot& snapshot)
{
    return restore_entry_snapshot(*this, snapshot);
}

void MeasurementsObject::register_kind()
{
    DataObjects::register_creator(MeasurementsObjectType, [](const QString& hash_id) -> std::unique_ptr<DataObject> {
        return std::make_unique<MeasurementsObject>(hash_id);
    });
}

}  // namespace Xol
