#pragma once
// The project entry that holds a set of measurements (MeasurementsObjectType). Its data file
// is "<data folder>/<hash id>.json", a "Measurements" file (Snappy-compressed CBOR in spite of
// the suffix), saved and loaded by the FileEntry policy. The only export is the DXF drawing (MeasurementsDxf.cpp): every measurement
// as LINE entities on layers named after the entry and the measurement's user labels.

#include "Data/FileEntry.h"
#include "Data/Measurements.h"

#include <vector>

namespace Xol {

class UserLabelMap;

class MeasurementsObject : public FileEntry
{
public:
    // The undo record of one entry: its hash id and deep copies of its measurements.
    struct DataSnapshot : DataObjectSnapshot
    {
        std::vector<MeasurementPtr> measurements;  // ascending id order
    };

    explicit MeasurementsObject(const QString& hash_id);
    ~MeasurementsObject() override;

    void show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent, const QString& directory,
                            bool offer_user_coordinates) override;
    // The DXF drawing. A file name whose suffix is not exactly "dxf" writes nothing and
    // gives true. Without selected measurements all are drawn, else only the selected ones;
    // the header extents cover all of them. Units follow the export options and the display
    // unit. Labels come from the project's active user-label entry.
    bool export_to_file(const ExportTransform& options) override;
    // The name, or "Measurements" when the entry has none.
    QString type_name() const override;
    void collect_label_hash_sets(std::vector<LabelHashSet*>& sets) override;
    // Copies the measurements of another measurements entry with their ids.
    bool copy_elements_from(const DataObject& source) override;
    std::shared_ptr<DataObjectSnapshot> take_state_snapshot() const override;
    bool restore_state_snapshot(const DataObjectSnapshot& snapshot) override;

    // Copies every measurement of other under new ids (lowest free first); marks modified.
    void merge(const MeasurementsObject& other);
    void take_snapshot(DataSnapshot& snapshot) const;
    // Refuses a snapshot of another entry ("Try to restore snapshot of another data
    // object. This should not happen" in the log); otherwise restores clones of its
    // measurements and marks the entry modified.
    void restore_snapshot(const DataSnapshot& snapshot);

    // The DXF drawing with the labels given explicitly (null: no labels).
    bool export_dxf(const ExportTransform& options, const UserLabelMap* labels) const;

    // Registers the kind with the entry collection.
    static void register_kind();

    MeasurementMap measurements;

protected:
    bool read_payload(const QString& path) override { return measurements.load(path); }
    bool write_payload(const QString& path) const override { return measurements.save(path); }
};

}  // namespace Xol
