#pragma once
// The project's clouds as the cleanup tool and the cleanup files see them, and the saving
// and activation of the project's cleanups.
//
// AppDataCleanupInterface takes the point-cloud entries of a project in project order when it
// is built and answers every per-cloud query from the cloud's splat data (points, selection
// state, committed cleanup steps, region graph). The cloud list is fixed: build a new
// interface when clouds are added or removed. It holds no lock; use it on the thread that owns
// the clouds.
//
// Cleanup file (one per saved cleanup, see cleanup_file_path): a JSON document stored as
// compressed binary JSON without kept versions:
//   {"Version": 1, "selections": [{"scanposName": <hash id>, "scanposHash": <hash id>,
//                                  "selection_ops_list": [...]}, ...]}
// with one element per cloud in project order.

#include "Interaction/CleanupDataInterface.h"
#include "Geometry/Matrix4x4.h"

#include <QString>

#include <vector>

namespace Xol {

class AppData;
class AppDataCleanupAssetMap;
class CloudObject;
class DataObjects;

class AppDataCleanupInterface : public CleanupDataInterface
{
public:
    // The point-cloud entries of the collection in its order.
    explicit AppDataCleanupInterface(const DataObjects& objects);
    explicit AppDataCleanupInterface(const AppData& project);
    // Exactly these clouds (non-owning; null entries are not allowed).
    explicit AppDataCleanupInterface(std::vector<CloudObject*> clouds);
    ~AppDataCleanupInterface() override;

    size_t size() const override;
    // Every cloud takes selections and has its steps replayed.
    bool is_selectable(size_t i) const override;
    bool is_replayable(size_t i) const override;
    // The cloud's points; null when its data cannot be loaded or i is out of range.
    PointData* point_data(size_t i) override;
    // Uploads the cloud's render data again; true for a cloud without a render-object set.
    bool update(size_t i) override;
    VSARegionGraph* region_graph(size_t i) override;
    // The identity for every cloud.
    const Matrix4x4& transform(size_t i) const override;
    // The cloud's committed steps (an empty stand-in for a cloud without data).
    SelectionOpsList& selection_ops(size_t i) override;
    std::shared_ptr<SplatDataSelection> selection_data(size_t i) override;

    // Every cloud: no steps (marked modified), deleted and selected bits cleared, bounding
    // box recomputed, render data uploaded.
    void reset() override;
    // Reads a cleanup file and applies it: every cloud's deleted and selected bits are cleared,
    // its element (matched by its hash id) read into its steps and applied with the deleted
    // bit; a cloud without an element ends without steps. "Cleanup with <n> steps loaded".
    // False (nothing changed) for an empty path, an unreadable file or a file without
    // "selections".
    bool steps_from_json(const QString& path) override;
    // Writes the cleanup file. With only_if_modified, true without writing when there is no
    // cloud or no cloud's steps are modified. The modified flags are cleared only when the file
    // was written, so a failed save is retried by the next one. "Cleanup with <n> steps saved"
    // or "Could not save: <path>" in the log.
    bool steps_to_json(const QString& path, bool only_if_modified) override;

    const std::vector<CloudObject*>& clouds() const { return m_clouds; }

private:
    std::vector<CloudObject*> m_clouds;
    Matrix4x4 m_transform;
    SelectionOpsList m_no_steps;  // handed out for clouds without data
};

// Writes the active cleanup's file ("<data folder>/Cleanups/<hash id>.3dedit") through the
// interface, only when some cloud's steps changed. True with no active cleanup or when
// nothing needed writing; false (with "Unable to store cleanup file: <path>" at error level)
// when the folder cannot be made or the file cannot be written.
bool storeActiveCleanup(AppDataCleanupAssetMap& cleanups, CleanupDataInterface& clouds);

// Makes the cleanup at index active (-1: none) and loads its steps into the clouds:
//  - none active: the clouds are reset;
//  - the same cleanup as before while the clouds hold steps: "Current cleanup == active. not
//    loading. " in the log, nothing else;
//  - otherwise its file is read ("Loaded cleanup file: <path>"); a file that cannot be read
//    logs "Unable to open cleanup file: <path>" and resets the clouds.
void loadActiveCleanup(AppDataCleanupAssetMap& cleanups, int index, CleanupDataInterface& clouds);

// Installs storeActiveCleanup over the project's clouds of the moment as the project's
// save hook.
void installCleanupSaveHook(AppData& project);

}  // namespace Xol
