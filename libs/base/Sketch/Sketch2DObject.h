#pragma once
// The project entry "Sketch" (Sketch2DObjectType): one 2-D sketch, loaded from its sketch file only
// when first needed, written back while modified, exported as DXF drawings (the geometry, or
// the ortho-photo tiles as raster images), as text points or as E57 points.
//
// Files in the project's data folder, named by the hash id:
//   <hash id>.json                the sketch file (binary despite the suffix)
//   <hash id>_opt_<i>_<j>.png     the ortho-photo tile pictures of the photo job
//
// A sketch whose file could not be read is never written back over that file: the entry
// reports no sketch until a producer makes a new one with create_sketch.
//
// Threads: no lock. Sketch jobs create the entry and call create_sketch on their worker
// thread; everything else runs on the GUI thread.

#include "Data/FileEntry.h"

#include <memory>

namespace Xol {

class Sketch2D;

// How an export is written, chosen from the target's suffix and the file type's id.
enum class SketchExportMode : int { OrthoPhotoDxf = 0, GeometryDxf = 1, AsciiPoints = 2, E57 = 3 };

class Sketch2DObject : public DataObject
{
public:
    // File type ids of the two DXF exports.
    static constexpr std::int64_t kOrthoPhotoDxfId = 1;
    static constexpr std::int64_t kGeometryDxfId = 2;

    explicit Sketch2DObject(const QString& hash_id);
    ~Sketch2DObject() override;

    // The base keys; the sketch waits for its first use. Clears modified; always true.
    bool from_json(const QJsonObject& entry, const QString& base_directory) override;
    bool load_data() override;
    // Reads <directory>/<hash id>.json into this entry's sketch (created empty and marked
    // modified when there is none); prints "Loaded: <path>" on success.
    bool load_data_from_other_existing(const QString& base_directory, const QString& other_hash_id) override;
    // Base keys; while modified the sketch file (false and still modified when it cannot be
    // written).
    bool to_json(QJsonObject& entry, const QString& base_directory) override;
    // Removes the tile pictures (by name pattern, loaded or not) and the sketch file. True.
    bool delete_data(const QString& base_directory) override;
    FileTypeFilterList get_file_formats() const override;
    void show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent, const QString& directory,
                            bool offer_user_coordinates) override;
    bool export_to_file(const ExportTransform& options) override;
    QString type_name() const override;

    // The sketch, loaded on first use; null when it cannot be loaded.
    Sketch2D* get_sketch();
    // The sketch as it stands (never loads).
    Sketch2D* sketch() const { return m_sketch.get(); }
    // Replaces the sketch by a new empty one and marks the entry modified.
    Sketch2D* create_sketch();

    // Threshold e^(s/20) - 1 from a slider position; refreshes the set; marks modified.
    void set_density_threshold_from_slider(int position);
    // round(20 ln(1 + t)) of the current threshold; 0 without a sketch (never loads).
    int density_slider_value() const;
    static double density_threshold_from_slider_position(int position);
    static int slider_position_from_density_threshold(double threshold);

    static SketchExportMode export_mode(const ExportTransform& options, bool& known);

    QString sketch_file(const QString& directory) const;
    static void register_kind();

private:
    LazyPayload<Sketch2D> m_sketch;
};

}  // namespace Xol
