#pragma once
// How the entries write their files so that a project save is whole or changes nothing.
//
// Outside a project save an entry file is written in place (its writer replaces the file
// atomically). While a ProjectSaveSession is alive on the thread (AppData::saveProject holds
// one), every entry file of the data folder is written under a staged name beside its target,
// "<complete base name>.staged-<save id>.<suffix>". The project file, written after all of
// them, records the save id and the staged targets under "StagedSave"; only then are the
// staged files renamed over their targets. A save that fails before the project file is in
// place removes its staged files, so the project on disk stays as it was. A save cut short
// after the project file was switched leaves staged files that the project file names: the
// next load finishes their renames (finish_recorded_save). What a save cut short before its
// project file leaves goes at the next load (remove_unfinished_saves) or save (commit).
//
// Threads: a session belongs to the thread that made it; entry files written on other
// threads meanwhile are written in place.

#include <QJsonObject>
#include <QString>

#include <functional>
#include <vector>

namespace Xol {

class ProjectSaveSession
{
public:
    // The key of the record in the project file's root.
    static constexpr const char* kRecordKey = "StagedSave";

    // The session of this thread until it goes; sessions do not nest.
    explicit ProjectSaveSession(const QString& data_folder);
    // Removes the staged files that were not committed.
    ~ProjectSaveSession();
    ProjectSaveSession(const ProjectSaveSession&) = delete;
    ProjectSaveSession& operator=(const ProjectSaveSession&) = delete;

    // The session of the calling thread; null outside a project save.
    static ProjectSaveSession* current();

    // The staged path for `target` (a file directly in the data folder), which is then
    // renamed at commit; `keep_versions`: the replaced file is kept in "Versioning" (50
    // versions) first, as the entry's own writer does outside a session. Empty for a target
    // outside the data folder, which is then written in place.
    QString stage(const QString& target, bool keep_versions);
    // Forgets a stage whose write failed (and removes what it may have left).
    void unstage(const QString& target);
    bool empty() const { return m_files.empty(); }

    const QString& save_id() const { return m_id; }
    // Takes over the staged files that the project file on disk still needs: those that
    // `previous` (its record) names, whose renames have not been done (they failed, at that
    // save or at a load) and whose targets this session does not write again. Each is linked
    // (or copied) under this session's staged name, so that the project file of this save
    // records it in turn; the old names go with the other leftovers at commit. False, with the
    // reason in the log, when one cannot be taken over (the save cannot go on without it).
    bool carry_over(const QJsonObject& previous);
    // {"Id": save id, "Files": [target file names]}: what the project file records.
    QJsonObject record() const;
    // Renames every staged file over its target and removes staged files that earlier,
    // failed saves left in the data folder. False when a rename failed: that staged file
    // stays, and the load of the project file that records it finishes the rename.
    bool commit();
    // Removes every staged file (the project file was not written).
    void discard();

    // The staged name of a target file name for a save id.
    static QString staged_name(const QString& file_name, const QString& save_id);
    // Finishes a save that the project file `root` records and whose staged files are still
    // in the data folder (renamed over their targets, a line in the log for each); names that
    // are not plain file names are ignored.
    static void finish_recorded_save(const QJsonObject& root, const QString& data_folder);
    // Removes what saves cut short left in the data folder (staged files, their temporary
    // files and file groups), each with a line in the log, except the staged files that the
    // project file `root` records (after finish_recorded_save: those whose rename failed).
    static void remove_unfinished_saves(const QJsonObject& root, const QString& data_folder);

private:
    struct Staged
    {
        QString target;
        QString staged;
        bool keep_versions = false;
    };

    QString m_folder;
    QString m_id;
    std::vector<Staged> m_files;
    bool m_committed = false;
};

// Writes one entry file through `write`, which writes the path it is given whole (or
// returns false and leaves no file there): the target itself outside a project save, its
// staged name inside one. `keep_versions` as for ProjectSaveSession::stage. A target that is
// a link out of its folder is never written through: the entry's file replaces the link.
bool write_entry_file(const QString& target, const std::function<bool(const QString& path)>& write,
                      bool keep_versions = false);

// Writes a group of entry files whose names the writer chooses (numbered layer files)
// through `write`, which writes them into the folder it is given: the data folder itself
// outside a project save; inside one a fresh folder in it, whose files are then staged under
// their names (the folder is removed). False when `write` fails or a file cannot be staged;
// nothing of the group is then left behind in a project save.
bool write_entry_files(const QString& data_folder, const std::function<bool(const QString& folder)>& write);

}  // namespace Xol
