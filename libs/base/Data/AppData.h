#pragma once
// The open project: the ".tmf" project file (JSON text) and its data folder, the entries
// (DataObjects), the reference frame, the mini-asset collections, the panorama folders and
// the persisted window parameters.
//
// Data folder: beside the project file, named by the file's complete base name + ".data"
// when such a folder exists (older projects: site.tmf -> site.data), else by the whole file
// name + ".data" (site.tmf -> site.tmf.data). It holds "Versioning" (the 50 newest older
// versions of the project file), "Cleanups", the panorama folders and the entries' files.
//
// One AppData serves the whole program (instance(), created on first use from any thread);
// more objects can be constructed, which tests do to start from a clean project. It has no
// lock: the GUI thread creates, loads, saves and clears the project.

#include "Data/CleanupAssets.h"
#include "Data/ClipPlanesAsset.h"
#include "Data/ConstructionAssets.h"
#include "Data/DataObjects.h"
#include "Data/PanoramaFolder.h"
#include "Data/SceneViewAsset.h"
#include "Data/UndoList.h"
#include "PointCloud/ReferenceFrame.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace Xol {

class ParameterBase;
class ProgressBase;
class ScanImportData;

class AppData
{
public:
    // The work that the trajectory entries and the cleanup files add to loading and saving
    // a project; their subsystems install them. Unset: a project without trajectory entries
    // has no capture origins to compute, and without cleanup files there is no active
    // cleanup to store.
    struct Hooks
    {
        // With an active trajectory and an active cloud whose pose is the identity.
        std::function<void(AppData&)> compute_capture_origins;
        // Stores the active cleanup's steps; false stops the save before the project file.
        std::function<bool(AppData&)> store_active_cleanup;
    };

    // One undo step: the records of the active surface model, scene points, cloud and
    // measurements at push time (null for a kind without an active entry).
    struct DataSnapshot
    {
        std::shared_ptr<const DataObjectSnapshot> surfaces;
        std::shared_ptr<const DataObjectSnapshot> scene_points;
        std::shared_ptr<const DataObjectSnapshot> point_data;
        std::shared_ptr<const DataObjectSnapshot> measurements;
    };
    static constexpr int32_t kUndoLimit = 75;

    static AppData& instance();

    AppData();
    ~AppData();
    AppData(const AppData&) = delete;
    AppData& operator=(const AppData&) = delete;

    // "Tessarel" "#" build tag "#" major.minor.patch; only the part after the second "#"
    // is compared.
    static QString default_app_version();
    // The data folder of a project file by the rule above; empty for an empty path.
    static QString project_data_directory(const QString& project_file);

    // Opens a new project at path: creates the folder of the file and the data folder. No
    // file is written; the first saveProject creates the project file.
    bool createProject(const QString& path);
    // Opens a project file (finishing first the renames of a save that was cut short after
    // its project file was written). Entries whose data cannot be loaded (a point cloud whose files
    // are missing after an import that did not finish, or a damaged side file) are kept
    // unchanged in the project file and listed in data_objects.unreadEntries(); the rest of
    // the project opens. Once open, what saves cut short left goes (staged files the project
    // file does not name, the project file's own temporary file), and so do the temporary
    // files of writes that a process killed part-way left in the data folder and its panorama
    // folder. False when the project file itself cannot be used.
    bool loadProject(const QString& path, ProgressBase* progress = nullptr);
    // Writes the entries' changed files and the project file (JSON text, atomically, 50 older
    // versions kept), the entries' files under staged names that replace the old ones only
    // once the project file is in place (see ProjectSaveSession). Refused without a project
    // file. A failure leaves the project on disk as it was and every entry that had unsaved
    // changes marked modified; so does a staged file that cannot be renamed once the project
    // file is in place, except that the project file stays and names it (the next load
    // finishes the rename).
    bool saveProject();
    // Closes the project (the working state, window parameters and version text stay).
    void clear();
    // Reads the window parameters of the project file's "GUISettings".
    bool loadGuiSettings();
    // True for an empty text or a version not newer than app_version; asks the user (through
    // the installed prompt) for a newer one; false for texts that cannot be parsed.
    bool checkProjectVersion(const QString& version);

    // Records the active entries' state as the newest undo step (the redo branch goes).
    void pushState();
    // One step back (at the first step that step again) / forward; true when at least one
    // kind was restored.
    bool undo();
    bool redo();
    // Puts the recorded kinds back, activating each record's entry by its hash id first; a
    // record whose entry no longer exists is skipped. False for null or nothing restored.
    bool restoreState(const std::shared_ptr<DataSnapshot>& snapshot);

    // Registers the entry kinds of this library (surface models, scene points, user labels,
    // measurements, meshes and textured meshes) with the entry collection and installs the
    // textured-mesh and "wps" writers; the program calls it once at start, beside
    // the point-cloud kind's registration.
    static void register_kinds();

    const QString& projectFile() const { return project_file; }
    QString projectDirectory() const;
    QString dataDirectory() const;

    ReferenceFrame reference_frame;
    ClipPlanesAssetMap clip_planes;
    AppDataCleanupAssetMap cleanups;
    std::list<std::shared_ptr<ParameterBase>> gui_parameters;
    ConstructionAssetMap constructions;
    SceneViewAssetMap scene_views;
    std::vector<PanoramaFolder> panorama_folders;
    DataObjects data_objects;
    QString project_file;
    QString app_version;
    UndoList<DataSnapshot> undo_list{kUndoLimit};
    Hooks hooks;
    // Point clouds of the last loadProject whose points could not be loaded.
    int unloaded_clouds = 0;
    // The load notices of the entries of the last loadProject, for the window.
    QStringList load_notices;
    // The working cloud record of the import and processing jobs; an import replaces it.
    std::shared_ptr<ScanImportData> working_cloud;

private:
    // The save record of the project file on disk (as loaded, or as the last save wrote it):
    // the next save takes over its staged files whose renames are still to be done.
    QJsonObject m_saved_record;

    void discard_panorama_folders();
    void read_reference_frame(const QJsonObject& root);
    void read_assets(const QJsonObject& root);
    QJsonObject gui_settings_json() const;
};

}  // namespace Xol
