#pragma once
// The project entry "Floorplan" (FloorPlanObjectType): one floor plan, loaded from its plan file when
// first needed and written back while modified.
//
// File in the project's data folder: "<hash id>.json", the floor-plan file (Snappy-compressed
// CBOR despite the suffix).
//
// A plan whose file could not be read is never written back over that file; the entry keeps
// the (empty) plan it tried to read into until a new plan is started with reset_floor_plan.
//
// Threads: the GUI thread only.

#include "Data/FileEntry.h"

#include <memory>

namespace Xol {

class FloorPlan;

class FloorPlanObject : public DataObject
{
public:
    explicit FloorPlanObject(const QString& hash_id);
    ~FloorPlanObject() override;

    // The base keys; the plan waits for its first use. Clears modified; always true.
    bool from_json(const QJsonObject& entry, const QString& base_directory) override;
    // Reads the entry's own plan file; clears modified on success.
    bool load_data() override;
    // Reads "<directory>/<hash id>.json" into this entry's plan (created empty and marked
    // modified when there is none); prints "Loaded floor plan: <path>" on success.
    bool load_data_from_other_existing(const QString& base_directory, const QString& other_hash_id) override;
    // The plan stays in memory.
    void unload_data() override {}
    // Base keys; while modified, the plan file ("Saved floor plan: <path>"). False, still
    // modified, when the plan cannot be written (a plan without floor model included).
    bool to_json(QJsonObject& entry, const QString& base_directory) override;
    // Removes the plan file; true whether or not that succeeded.
    bool delete_data(const QString& base_directory) override;
    // svg, dxf, xlsx and csv (fml too by its suffix), see FloorPlanExport.h; an export fails
    // without a plan.
    FileTypeFilterList get_file_formats() const override;
    void show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent, const QString& directory,
                            bool offer_user_coordinates) override;
    bool export_to_file(const ExportTransform& options) override;
    // "Floorplan", or "Floorplan - <name>".
    QString type_name() const override;

    // The plan, loaded on first use; null when that load fails (later calls return the plan
    // the failed load left, without reading again).
    FloorPlan* get_floor_plan();
    // The plan as it stands (never loads).
    FloorPlan* floor_plan() const { return m_plan.get(); }
    // Replaces the plan by a new empty one (the old one goes after the new one is in place),
    // marks the entry modified and returns the new plan.
    FloorPlan* reset_floor_plan();

    QString plan_file(const QString& directory) const;
    static void register_kind();

private:
    LazyPayload<FloorPlan> m_plan;
};

}  // namespace Xol
