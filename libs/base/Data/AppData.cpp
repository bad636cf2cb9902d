/*
 * Holds the state of one open project and moves it between memory, the JSON project file and the
 * data folder beside it. Loading clears everything, reads the entries first and then the reference
 * frame and assets, and ends with a first undo snapshot. Saving lets the entries write staged
 * files, writes the JSON that names them, and only then renames them into place, so the project
 * file is the point where a save takes effect. The record of staged files is kept between saves,
 * because a rename that failed has to be carried into the next project file. Undo and redo work on
 * snapshots of the active entries only.
 */
#include "Data/AppData.h"

#include "Data/DataUi.h"
#include "Data/MeasurementsObject.h"
#include "Data/MeshObjects.h"
#include "Data/ModelFileExporters.h"
#include "Data/ParameterBase.h"
#include "Data/ProjectSaveSession.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElementObject.h"
#include "Data/UserLabelObject.h"
#include "Data/TrajectoryObject.h"
#include "File/FileTools.h"
#include "File/JsonFile.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <array>
#include <iostream>

namespace Xol {

namespace {

// Renames the keys of the older cleanup list on the parsed object, at every depth; values
// are never touched.
QJsonValue rename_legacy_cleanup_keys(const QJsonValue& value)
{
    // No new name equals an old name further down, so a key is renamed at most once per pass. For
    // example {"InfoFiles": [{"hashId": "a"}]} becomes {"Data": [{"HashId": "a"}]}.
    static const std::array<std::pair<const char*, const char*>, 5> renames = {{{"ActiveFile", "Active"},
                                                                                 {"InfoFiles", "Data"},
                                                                                 {"hashId", "HashId"},
                                                                                 {"timestamp", "Timestamp"},
                                                                                 {"userTag", "Name"}}};
    if (value.isArray())
    {
        QJsonArray out;
        for (const QJsonValue& item : value.toArray())
            out.append(rename_legacy_cleanup_keys(item));
        return out;
    }
    // Strings, numbers, booleans and null end the recursion unchanged, even a string that reads
    // like one of the old keys.
    if (!value.isObject())
        return value;
    const QJsonObject in = value.toObject();
    QJsonObject out;
    for (auto it = in.begin(); it != in.end(); ++it)
    {
        QString key = it.key();
        for (const auto& [from, to] : renames)
            if (key == QLatin1String(from))
                key = QLatin1String(to);
        out.insert(key, rename_legacy_cleanup_keys(it.value()));
    }
    return out;
}

// Parses "name#tag#major.minor.patch" into its three numbers; false when the text has fewer
// than three "#" fields or the third has not exactly three parts.
bool parse_version(const QString& text, std::array<int, 3>& parts)
{
    // Empty fields must be kept: "Tessarel##4.2.0" splits into "Tessarel", "" and "4.2.0", and the
    // numbers are found at index 2 only because the empty tag counts.
    const QStringList fields = text.split(QLatin1Char('#'), Qt::KeepEmptyParts);
    if (fields.size() < 3)
        return false;
    // "4.2" has two parts and is refused, while "4..0" has three and reads as 4, 0, 0.
    const QStringList numbers = fields.at(2).split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (numbers.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        parts[std::size_t(i)] = numbers.at(i).toInt();  // not a number: 0
    return true;
}

}  // namespace

// Created at the first call and destroyed at program exit. Other AppData objects may exist beside
// it, as the tests make their own.
AppData& AppData::instance()
{
    static AppData data;
    return data;
}

QString AppData::default_app_version()
{
    // Has to keep the form parse_version accepts, otherwise checkProjectVersion turns away every
    // project that carries a version.
    return QStringLiteral("Tessarel##4.2.0");
}

AppData::AppData() : app_version(default_app_version())
{
    // Evaluated at each call, so the collections follow project_file when it changes. It holds
    // this, so the object must stay at its address as long as the collections use it.
    auto folder = [this] { return dataDirectory(); };
    clip_planes.set_default_folder_provider(folder);
    cleanups.set_default_folder_provider(folder);
    constructions.set_default_folder_provider(folder);
    scene_views.set_default_folder_provider(folder);
    clear();
}

AppData::~AppData()
{
    // Destroying a PanoramaFolder is not relied on to write its info, so the folders are saved
    // explicitly here.
    discard_panorama_folders();
}

// With "/p/site.tmf" the result is "/p/site.data" if that folder exists and "/p/site.tmf.data"
// otherwise. The answer depends on the disk at the moment of the call, so creating or removing the
// older folder changes it for the same project.
QString AppData::project_data_directory(const QString& project_file)
{
    if (project_file.isEmpty())
        return QString();
    const QFileInfo info(project_file);
    const QString folder = info.absolutePath();
    const QString older = folder + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".data");
    if (QFileInfo(older).isDir())
        return older;
    return folder + QLatin1Char('/') + info.fileName() + QStringLiteral(".data");
}

QString AppData::projectDirectory() const
{
    if (project_file.isEmpty())
        return QString();
    return QFileInfo(project_file).absolutePath();
}

QString AppData::dataDirectory() const
{
    // Computed anew each time and empty while no project is open.
    return project_data_directory(project_file);
}

void AppData::discard_panorama_folders()
{
    // Each folder writes its info before the list is dropped; clear, read_assets and the
    // destructor all come through here.
    for (const PanoramaFolder& folder : panorama_folders)
        folder.save_info();
    panorama_folders.clear();
}

// Returns to the state without a project, from which createProject and loadProject both start. The
// application version, the GUI parameters and the hooks are not touched.
void AppData::clear()
{
    LOG_INFO("Clearing data: {}", project_file.toStdString());
    project_file.clear();
    // A record left from the previous project would make the next save carry over files that
    // belong to another data folder.
    m_saved_record = QJsonObject();
    unloaded_clouds = 0;
    load_notices.clear();
    reference_frame.set_scene_translation(Vec3d(0.0, 0.0, 0.0));
    data_objects.clear();
    undo_list.clear();
    clip_planes.clear();
    cleanups.clear();
    discard_panorama_folders();
    constructions.clear();
    scene_views.clear();
}

// The old project is let go first, so a failure leaves no project open rather than the previous
// one. The project's JSON content is written later, by saveProject.
bool AppData::createProject(const QString& path)
{
    clear();
    if (!create_path(path))
        return false;
    // Set before dataDirectory is asked, since the folder is derived from it.
    project_file = path;
    const QString folder = dataDirectory();
    if (create_directory_path(folder))
    {
        data_objects.setBaseDirectory(folder);
        return true;
    }
    // Without a data folder the path is withdrawn, and saveProject then refuses to run.
    project_file.clear();
    return false;
}

// Decides whether loadProject may go on. Equal and older versions pass silently, a newer one is
// put to the user, and text that cannot be parsed stops the load.
bool AppData::checkProjectVersion(const QString& version)
{
    // A file without a version is accepted without a question.
    if (version.isEmpty())
        return true;
    std::array<int, 3> app{}, project{};
    if (!parse_version(app_version, app) || !parse_version(version, project))
    {
        LOG_ERROR("Unable to parse version strings: {} and {}", app_version.toStdString(), version.toStdString());
        return false;
    }
    bool newer = false;
    for (std::size_t i = 0; i < 3; ++i)
    {
        // The first differing part decides and the rest must not be looked at. With the
        // application at 4.2.0, project 4.10.0 is newer because 10 > 2, while 3.9.9 is older
        // because 3 < 4 despite its larger later parts.
        if (project[i] != app[i])
        {
            newer = project[i] > app[i];
            break;
        }
    }
    if (!newer)
        return true;
    LOG_WARNING("Project version {} is newer than application version {}", version.toStdString(),
                app_version.toStdString());
    YesNoQuestion question;
    question.title = QCoreApplication::translate("AppData", "Potentially incompatible application version");
    question.text = QCoreApplication::translate("AppData",
                                                "The project file was created with a newer version of the "
                                                "application. Opening and saving the project may lead to data loss.") +
                    QStringLiteral("\n\n") + QCoreApplication::translate("AppData", "Continue anyways?");
    question.warning = true;
    // The cautious answer is preselected, since going on may lose data.
    question.default_yes = false;
    return user_prompt().ask_yes_no(question);
}

// Accepts two forms. The one with a separate "SceneTranslation" wins when both are there; the
// single "CoordinateSystem" object is what saveProject writes.
void AppData::read_reference_frame(const QJsonObject& root)
{
    if (root.contains(QLatin1String("ReferenceCoordinateSystem")))
    {
        // Only the axes are reset on failure, because the translation is read from its own key
        // just below.
        if (!reference_frame.from_json(root.value(QLatin1String("ReferenceCoordinateSystem")).toObject()))
            reference_frame.reset_axes();
        // A missing key yields an empty object, whose coordinates all fall back to 0.
        const QJsonObject t = root.value(QLatin1String("SceneTranslation")).toObject();
        reference_frame.set_scene_translation(Vec3d(t.value(QLatin1String("x")).toDouble(0.0),
                                                    t.value(QLatin1String("y")).toDouble(0.0),
                                                    t.value(QLatin1String("z")).toDouble(0.0)));
    }
    else if (root.contains(QLatin1String("CoordinateSystem")))
    {
        if (!reference_frame.from_json(root.value(QLatin1String("CoordinateSystem")).toObject()))
            reference_frame.reset();
    }
}

// Assets are optional to a load: one that cannot be read is emptied and logged, and the others are
// still read.
void AppData::read_assets(const QJsonObject& root)
{
    clip_planes.clear();
    if (root.contains(QLatin1String("ClipplanesAssets")) &&
        !clip_planes.from_json(root.value(QLatin1String("ClipplanesAssets")).toObject()))
    {
        // A failed read may have filled part of the collection, so it is emptied rather than kept
        // half read.
        clip_planes.clear();
        LOG_WARNING("Could not load clipplane assets");
    }

    discard_panorama_folders();
    // A missing key gives an empty array, so a project without panorama folders passes straight
    // through.
    for (const QJsonValue& value : root.value(QLatin1String("PanoramaFolders")).toArray())
    {
        if (!value.isString())
            continue;
        panorama_folders.emplace_back(value.toString());
        panorama_folders.back().scan(dataDirectory());
    }

    cleanups.clear();
    if (root.contains(QLatin1String("CleanupFiles")))
    {
        QJsonObject list = root.value(QLatin1String("CleanupFiles")).toObject();
        // The absence of "Version" marks the older list. A list that has it is passed on
        // untouched, so its keys are never renamed.
        if (!list.contains(QLatin1String("Version")))
            list = rename_legacy_cleanup_keys(list).toObject();
        if (!cleanups.from_json(list))
        {
            cleanups.clear();
            LOG_WARNING("Could not load cleanups");
        }
    }

    // Projects without the collection form may carry the older list form.
    if (!root.contains(QLatin1String("ConstructionAssets")) ||
        !constructions.from_json(root.value(QLatin1String("ConstructionAssets")).toObject()))
    {
        // Drops what a failed collection read may have left, before the older form is looked for
        // in the root object itself.
        constructions.clear();
        if (!constructions.load_constructions(root))
        {
            constructions.clear();
            LOG_WARNING("Could not load construction assets");
        }
    }

    if (root.contains(QLatin1String("SceneViews")) &&
        !scene_views.from_json(root.value(QLatin1String("SceneViews")).toObject()))
    {
        scene_views.clear();
        LOG_WARNING("Could not load scene view assets");
    }
}

namespace {

// The element of the project file's "DataObjects" with the hash id.
QJsonObject entry_element(const QJsonObject& root, const QString& hash_id)
{
    // The first match wins, and an id that is not found gives an empty object.
    for (const QJsonValue& value : root.value(QLatin1String("DataObjects")).toArray())
    {
        const QJsonObject element = value.toObject();
        if (element.value(QLatin1String("HashId")).toString() == hash_id)
            return element;
    }
    return QJsonObject();
}

}  // namespace

// Reads a project in place of the current one. A file that cannot be parsed, a refused version or
// unreadable entries leave no project open. A cloud without its point data does not fail the load
// but is set aside and counted in unloaded_clouds.
bool AppData::loadProject(const QString& path, ProgressBase* progress)
{
    clear();
    // Needed this early because the data folder, and with it the entries' base directory, is
    // derived from it.
    project_file = path;
    data_objects.setBaseDirectory(dataDirectory());

    QJsonObject root;
    if (!loadJsonRoot(path, root))
    {
        clear();
        LOG_ERROR("Parse error: {}", path.toStdString());
        return false;
    }
    if (!checkProjectVersion(root.value(QLatin1String("AppVersion")).toString()))
    {
        clear();
        return false;
    }
    // Runs before the entries are read: a save may have written the project file without finishing
    // its renames, and the entries look for their files under the final names.
    ProjectSaveSession::finish_recorded_save(root, dataDirectory());
    // Kept for saveProject, which hands it to carry_over so that files still under staged names
    // stay named.
    m_saved_record = root.value(QLatin1String(ProjectSaveSession::kRecordKey)).toObject();
    if (!data_objects.loadDataObjects(root, progress))
    {
        clear();
        LOG_ERROR("Unable to read the entries of the project file: {}", path.toStdString());
        return false;
    }

    unloaded_clouds = 0;
    load_notices.clear();
    for (int i = 0; i < data_objects.size(); ++i)
    {
        DataObject* entry = data_objects.at(i);
        if (entry->type() == CloudObjectType)
        {
            data_objects.setActiveDataObject(CloudObjectType, entry->hash_id(), false);
            if (!entry->load_data())
            {
                // Missing after an import that did not finish, or damaged: the project opens
                // without the cloud, whose entry and files stay as they are for a later try.
                LOG_ERROR("Unable to load point data: {}", entry->hash_id().toStdString());
                LOG_WARNING("Keeping the entry {} unchanged in the project file", entry->hash_id().toStdString());
                // The raw JSON element is kept, so that the entry can be written back as it was
                // read. The entry leaves the list here, so its pointer is not used afterwards.
                data_objects.keepUnread(i, entry_element(root, entry->hash_id()));
                ++unloaded_clouds;
                // The next entry has moved into this index. If index 1 of three fails, the former
                // index 2 is now 1, and stepping back before the loop's increment visits it.
                --i;
                continue;
            }
            if (!entry->finish_project_load())
            {
                LOG_ERROR("Unable to load regions: {}", entry->hash_id().toStdString());
                // The entries stay for the report, but the reference frame and assets were
                // not read yet: the project file is let go, so no save can overwrite it with
                // a partly loaded project.
                project_file.clear();
                return false;
            }
        }
        else if (entry->type() == TrajectoryObjectType || entry->type() == UserLabelObjectType)
        {
            data_objects.setActiveDataObject(entry->type(), entry->hash_id(), false);
        }
    }
    // A cloud is made active before its data is read, so one that was then set aside may have been
    // the active one. The pointers are settled before anything below uses them.
    data_objects.updateActivePointers();
    // A pass of its own after the loop, so only entries that stayed in the list contribute a
    // notice.
    for (int i = 0; i < data_objects.size(); ++i)
        if (!data_objects.at(i)->load_notice.isEmpty())
            load_notices.append(data_objects.at(i)->load_notice);

    read_reference_frame(root);
    read_assets(root);

    // The hook is optional and works on both a trajectory and a cloud, so it is skipped when
    // either is missing.
    if (hooks.compute_capture_origins && data_objects.active_trajectory && data_objects.active_cloud)
        hooks.compute_capture_origins(*this);
    // The list is emptied and the loaded state pushed as its first snapshot, which is the state
    // that undo can go back to.
    undo_list.clear();
    pushState();

    // What saves cut short left: staged files of saves whose project file was never written,
    // and the temporary file of the project file itself.
    ProjectSaveSession::remove_unfinished_saves(root, dataDirectory());
    // The early returns above do not get this far, so a load that failed leaves these temporary
    // files where they are.
    remove_unfinished_json_saves(project_file);
    // And the temporary files of writes that a process killed part-way left: entry files
    // written in place (an import's), panorama files.
    for (const QString& folder : {dataDirectory(), dataDirectory() + QStringLiteral("/Panorama")})
        if (QFileInfo(folder).isDir() && path_inside(folder, dataDirectory()))
            remove_abandoned_temporary_files(folder);

    LOG_INFO("Project loaded: {}", path.toStdString());
    data_objects.dump();
    return true;
}

QJsonObject AppData::gui_settings_json() const
{
    QJsonObject settings;
    parameters_to_json(gui_parameters, settings, false);
    return settings;
}

// Saves in a fixed order: the entries write staged files, the project file naming them is written,
// then the files are renamed. A failure before the project file is in place goes through fail,
// which undoes the staging; a failure after it must not.
bool AppData::saveProject()
{
    if (project_file.isEmpty())
    {
        LOG_WARNING("No project file: the project is not saved");
        return false;
    }
    const QString folder = dataDirectory();
    if (!create_directory_path(folder))
    {
        LOG_ERROR("Unable to create path: {}", folder.toStdString());
        return false;
    }
    // Checked before any entry writes its files, so this failure leaves everything as it was.
    if (!QFileInfo(projectDirectory()).isWritable())
    {
        LOG_ERROR("Could not save file: {}", project_file.toStdString());
        return false;
    }
    // Filled in only when unset, so entries that already have a base directory go on writing
    // there.
    if (data_objects.baseDirectory().isEmpty())
        data_objects.setBaseDirectory(folder);

    // The entries write their files under staged names, renamed into place only after the
    // project file: a save that fails on the way leaves the project on disk as it was.
    ProjectSaveSession session(data_objects.baseDirectory());
    // Entries clear their modified flag when they wrote their files; when the project file
    // is not written after all, the flags come back so the next save writes them again.
    std::vector<DataObject*> had_changes;
    // Collected before storeDataObjects, which clears the flags. No entry is added or removed
    // during the save, so the pointers stay valid.
    for (int i = 0; i < data_objects.size(); ++i)
        if (data_objects.at(i)->modified)
            had_changes.push_back(data_objects.at(i));
    // Common exit for failures before the project file is in place. It returns false so that
    // callers can return its result directly.
    auto fail = [&](const char* what) {
        int written = 0;
        for (DataObject* entry : had_changes)
        {
            // A cleared flag means that the entry had already written its files. If two of three
            // changed entries got that far, the message names 2, and all three are marked as
            // changed again.
            if (!entry->modified)
                ++written;
            entry->modified = true;
        }
        // The staged files are dropped; the project file on disk does not name them yet.
        session.discard();
        if (written > 0)
            LOG_ERROR("{}: {} is not replaced; the changes of {} entries are written again at the next save", what,
                      project_file.toStdString(), written);
        return false;
    };

    QJsonObject root;
    root.insert(QLatin1String("Version"), 1);
    root.insert(QLatin1String("AppVersion"), app_version);
    root.insert(QLatin1String("GUISettings"), gui_settings_json());
    QJsonObject cleanup_list;
    cleanups.to_json(cleanup_list);
    root.insert(QLatin1String("CleanupFiles"), cleanup_list);
    // Comes after the session is set up, since the entries write under its staged names.
    if (!data_objects.storeDataObjects(root))
        return fail("Unable to store the project's entries");
    QJsonObject frame;
    reference_frame.to_json(frame);
    root.insert(QLatin1String("CoordinateSystem"), frame);
    QJsonObject clips;
    clip_planes.to_json(clips);
    root.insert(QLatin1String("ClipplanesAssets"), clips);
    // The key is left out when there are no folders, which read_assets takes as an empty list.
    if (!panorama_folders.empty())
    {
        QJsonArray names;
        for (const PanoramaFolder& f : panorama_folders)
            names.append(f.name);
        root.insert(QLatin1String("PanoramaFolders"), names);
    }
    QJsonObject constructions_json;
    constructions.to_json(constructions_json);
    root.insert(QLatin1String("ConstructionAssets"), constructions_json);
    QJsonObject views;
    scene_views.to_json(views);
    root.insert(QLatin1String("SceneViews"), views);

    // Runs before the project file is written, so a failure here can still be undone as a whole.
    if (hooks.store_active_cleanup && !hooks.store_active_cleanup(*this))
        return fail("Unable to store the active cleanup");

    // Staged files of an earlier save whose renames failed hold data that the project file on
    // disk names and that this save does not write again: the new project file names them too.
    if (!session.carry_over(m_saved_record))
        return fail("Unable to keep the files of an earlier save");
    // Added last, when both the entries' staged files and those carried over are in the session; a
    // record taken earlier would miss some of them.
    if (!session.empty())
        root.insert(QLatin1String(ProjectSaveSession::kRecordKey), session.record());
    // The turning point of the save. Once this succeeds, fail may no longer be used, because
    // discarding the session would delete files that the project file on disk now names.
    if (!saveJsonRoot(project_file, root, JsonText, folder + QStringLiteral("/Versioning"), 50))
    {
        LOG_ERROR("Could not save file: {}", project_file.toStdString());
        return fail("Project file not written");
    }
    // Stored before the renames are tried: if some fail, the next save still knows which staged
    // files it has to carry over.
    m_saved_record = session.empty() ? QJsonObject() : session.record();
    // The project file is in place. A staged file that cannot be renamed stays (the project
    // file names it, and the next load finishes its rename); the save fails, and the entries
    // keep their changes so that the next save writes them again.
    if (!session.commit())
    {
        for (DataObject* entry : had_changes)
            entry->modified = true;
        LOG_ERROR("Not every file of the project could be put in place: {}", project_file.toStdString());
        return false;
    }
    LOG_INFO("Project saved: {}", project_file.toStdString());
    return true;
}

// Registers the entry kinds and model exporters of this library. The cloud kind is not among them,
// so code that loads clouds registers it separately, as the tests do with
// CloudObject::register_kind.
void AppData::register_kinds()
{
    SurfaceElementObject::register_kind();
    ScenePointObject::register_kind();
    UserLabelObject::register_kind();
    MeasurementsObject::register_kind();
    MeshObject::register_kind();
    TexturedMeshObject::register_kind();
    TrajectoryObject::register_kind();
    install_model_file_exporters();
}

// Records the active surfaces, scene points, cloud and measurements as one undo step. A part with
// no active entry stays null and is skipped on restore; trajectories and user labels are not
// recorded.
void AppData::pushState()
{
    auto snapshot = std::make_shared<DataSnapshot>();
    LOG_DEBUG_STREAM("Push State: ");
    if (DataObject* entry = data_objects.active_surfaces)
    {
        snapshot->surfaces = entry->take_state_snapshot();
        LOG_DEBUG_STREAM("Surfaces ");
    }
    if (DataObject* entry = data_objects.active_scene_points)
    {
        snapshot->scene_points = entry->take_state_snapshot();
        LOG_DEBUG_STREAM("ScenePoints ");
    }
    if (DataObject* entry = data_objects.active_cloud)
    {
        snapshot->point_data = entry->take_state_snapshot();
        LOG_DEBUG_STREAM("PointData ");
    }
    if (DataObject* entry = data_objects.active_measurements)
    {
        snapshot->measurements = entry->take_state_snapshot();
        LOG_DEBUG_STREAM("Measurements ");
    }
    LOG_DEBUG_STREAM(std::endl);
    undo_list.push(snapshot);
}

bool AppData::undo()
{
    // A null snapshot, meaning there is no step to go to, makes restoreState return false.
    return restoreState(undo_list.undo());
}

bool AppData::redo()
{
    return restoreState(undo_list.redo());
}

// Puts back each recorded part on its own and returns true when at least one was restored, so a
// step can succeed although one of its entries is gone.
bool AppData::restoreState(const std::shared_ptr<DataSnapshot>& snapshot)
{
    if (!snapshot)
        return false;
    LOG_DEBUG_STREAM("Restore State: ");
    bool restored = false;
    // Activates the record's entry when another (or none) is active; a record whose entry is
    // gone activates nothing and is skipped.
    auto restore_activated = [&](const std::shared_ptr<const DataObjectSnapshot>& record, int type,
                                 DataObject* DataObjects::*active, const char* word) {
        if (!record)
            return;
        DataObject* current = data_objects.*active;
        // The lookup comes first so that an id no longer in the list leaves the current activation
        // alone.
        if ((!current || current->hash_id() != record->hash_id) && data_objects.find(record->hash_id))
            data_objects.setActiveDataObject(type, record->hash_id, false);
        // Read again through the member pointer, because the activation above may have changed it.
        // The id is then compared once more, so a record is not applied to another entry.
        current = data_objects.*active;
        if (!current || current->hash_id() != record->hash_id)
            return;
        if (current->restore_state_snapshot(*record))
        {
            LOG_DEBUG_STREAM(word);
            restored = true;
        }
    };
    restore_activated(snapshot->surfaces, SurfaceElementObjectType, &DataObjects::active_surfaces, "Surfaces ");
    restore_activated(snapshot->scene_points, ScenePointObjectType, &DataObjects::active_scene_points,
                      "ScenePoints ");
    // Unlike the other parts, the cloud is not switched: the record goes to the cloud that is
    // active now, and only its return value tells whether it was restored.
    if (snapshot->point_data && data_objects.active_cloud &&
        data_objects.active_cloud->restore_state_snapshot(*snapshot->point_data))
    {
        LOG_DEBUG_STREAM("PointData ");
        restored = true;
    }
    restore_activated(snapshot->measurements, MeasurementsObjectType, &DataObjects::active_measurements,
                      "Measurements ");
    LOG_DEBUG_STREAM(std::endl);
    return restored;
}

// Reads the project file again just for the GUI parameters, which loadProject does not apply.
// Without a project file on disk, or with one that cannot be parsed, it returns false.
bool AppData::loadGuiSettings()
{
    if (project_file.isEmpty() || !QFileInfo(project_file).isFile())
        return false;
    QJsonObject root;
    if (!loadJsonRoot(project_file, root))
        return false;
    // A project without the settings counts as success, and the parameters keep their present
    // values.
    if (!root.contains(QLatin1String("GUISettings")))
        return true;
    return parameters_from_json(gui_parameters, root.value(QLatin1String("GUISettings")).toObject(), false);
}

}  // namespace Xol
