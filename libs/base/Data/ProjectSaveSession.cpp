#include "Data/ProjectSaveSession.h"

#include "File/FileTools.h"
#include "File/JsonFile.h"
#include "Utils/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include <unistd.h>

namespace Xol {

namespace {

thread_local ProjectSaveSession* t_session = nullptr;

constexpr int kEntryVersions = 50;

bool rename_over(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool plain_file_name(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// ".staged-" followed by a save id (json_save_stamp) and the suffix dot, or the "_" of the
// temporary file that a JSON writer puts beside its staged file.
const QRegularExpression& staged_pattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\.staged-(\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{3}-[0-9A-Za-z]{4})[._]"));
    return pattern;
}

// The folder of a staged file group (write_entry_files); gone when its save ends.
const QRegularExpression& staged_group_pattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A\\.staging-(\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{3}-[0-9A-Za-z]{4})-\\d+\\z"));
    return pattern;
}

// Removes from the data folder the staged files (and file groups) that `keep` does not claim;
// `keep` gets the file name and its save id.
void remove_staged_files(const QString& folder, const std::function<bool(const QString&, const QString&)>& keep)
{
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QRegularExpressionMatch file = staged_pattern().match(name);
        const QRegularExpressionMatch group = staged_group_pattern().match(name);
        const QString path = folder + QLatin1Char('/') + name;
        const QFileInfo info(path);
        if (file.hasMatch() && !keep(name, file.captured(1)) && (info.isFile() || info.isSymLink())) {
            if (QFile::remove(path))
                LOG_INFO("Removed the staged file of an unfinished save: {}", name.toStdString());
            else
                LOG_WARNING("Could not remove the staged file of an unfinished save: {}", name.toStdString());
        } else if (group.hasMatch() && !keep(name, group.captured(1)) && info.isDir() && !info.isSymLink()) {
            if (QDir(path).removeRecursively())
                LOG_INFO("Removed the staged files of an unfinished save: {}", name.toStdString());
            else
                LOG_WARNING("Could not remove the staged files of an unfinished save: {}", name.toStdString());
        }
    }
}

}  // namespace

ProjectSaveSession::ProjectSaveSession(const QString& data_folder)
    : m_folder(QDir(data_folder).absolutePath()), m_id(json_save_stamp())
{
    if (t_session)
        LOG_ERROR("A project save started inside another one");
    else
        t_session = this;
}

ProjectSaveSession::~ProjectSaveSession()
{
    if (!m_committed)
        discard();
    if (t_session == this)
        t_session = nullptr;
}

ProjectSaveSession* ProjectSaveSession::current()
{
    return t_session;
}

QString ProjectSaveSession::staged_name(const QString& file_name, const QString& save_id)
{
    const int dot = file_name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? file_name.left(dot) : file_name;
    const QString suffix = dot > 0 ? file_name.mid(dot) : QString();
    return stem + QLatin1String(".staged-") + save_id + suffix;
}

QString ProjectSaveSession::stage(const QString& target, bool keep_versions)
{
    const QFileInfo info(target);
    if (m_committed || info.absolutePath() != m_folder || !plain_file_name(info.fileName()))
        return QString();
    unstage(target);
    const QString staged = m_folder + QLatin1Char('/') + staged_name(info.fileName(), m_id);
    m_files.push_back(Staged{info.absoluteFilePath(), staged, keep_versions});
    return staged;
}

void ProjectSaveSession::unstage(const QString& target)
{
    const QString absolute = QFileInfo(target).absoluteFilePath();
    for (auto it = m_files.begin(); it != m_files.end(); ++it) {
        if (it->target != absolute)
            continue;
        if (path_exists(it->staged))
            QFile::remove(it->staged);
        m_files.erase(it);
        return;
    }
}

bool ProjectSaveSession::carry_over(const QJsonObject& previous)
{
    const QString id = previous.value(QLatin1String("Id")).toString();
    if (m_committed || id.isEmpty() || id == m_id)
        return true;
    for (const QJsonValue& value : previous.value(QLatin1String("Files")).toArray()) {
        const QString name = value.toString();
        if (!plain_file_name(name))
            continue;
        const QString from = m_folder + QLatin1Char('/') + staged_name(name, id);
        const QFileInfo info(from);
        if (!info.isFile() || info.isSymLink())
            continue;
        const QString target = m_folder + QLatin1Char('/') + name;
        if (std::any_of(m_files.begin(), m_files.end(), [&](const Staged& file) { return file.target == target; }))
            continue;
        const QString to = m_folder + QLatin1Char('/') + staged_name(name, m_id);
        const bool linked = ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        if (!linked && !QFile::copy(from, to)) {
            if (path_exists(to))
                QFile::remove(to);
            LOG_ERROR("Could not take over the staged file of an earlier save: {}", from.toStdString());
            return false;
        }
        LOG_WARNING("The staged file of an earlier save is still to be put in place: {}", target.toStdString());
        m_files.push_back(Staged{target, to, false});
    }
    return true;
}

QJsonObject ProjectSaveSession::record() const
{
    QJsonArray files;
    for (const Staged& file : m_files)
        files.append(QFileInfo(file.target).fileName());
    QJsonObject record;
    record.insert(QLatin1String("Id"), m_id);
    record.insert(QLatin1String("Files"), files);
    return record;
}

bool ProjectSaveSession::commit()
{
    m_committed = true;
    bool all = true;
    for (const Staged& file : m_files) {
        // A version that cannot be kept costs the version only: the save itself stands.
        if (file.keep_versions && !keep_json_version(file.target, m_folder + QLatin1String("/Versioning"), kEntryVersions))
            LOG_WARNING("No older version kept of: {}", file.target.toStdString());
        if (!rename_over(file.staged, file.target)) {
            LOG_ERROR("Could not rename {} to {}; the next load of the project does it", file.staged.toStdString(),
                      file.target.toStdString());
            all = false;
        }
    }
    // Staged files (and file groups) of saves that failed or were cut short before their
    // project file; this save's own stay (a rename that failed is finished by the next load).
    remove_staged_files(m_folder, [this](const QString&, const QString& id) { return id == m_id; });
    return all;
}

void ProjectSaveSession::discard()
{
    for (const Staged& file : m_files)
        if (path_exists(file.staged))
            QFile::remove(file.staged);
    m_files.clear();
}

void ProjectSaveSession::remove_unfinished_saves(const QJsonObject& root, const QString& data_folder)
{
    // The recorded files that are still staged (their renames failed at the load) hold the
    // data the project file names: they stay.
    const QJsonObject record = root.value(QLatin1String(kRecordKey)).toObject();
    const QString id = record.value(QLatin1String("Id")).toString();
    QSet<QString> needed;
    for (const QJsonValue& value : record.value(QLatin1String("Files")).toArray())
        if (plain_file_name(value.toString()))
            needed.insert(staged_name(value.toString(), id));
    remove_staged_files(QDir(data_folder).absolutePath(),
                        [&needed](const QString& name, const QString&) { return needed.contains(name); });
}

void ProjectSaveSession::finish_recorded_save(const QJsonObject& root, const QString& data_folder)
{
    const QJsonObject record = root.value(QLatin1String(kRecordKey)).toObject();
    const QString id = record.value(QLatin1String("Id")).toString();
    if (!staged_pattern().match(QLatin1String(".staged-") + id + QLatin1Char('.')).hasMatch())
        return;
    for (const QJsonValue& value : record.value(QLatin1String("Files")).toArray()) {
        const QString name = value.toString();
        if (!plain_file_name(name))
            continue;
        const QString staged = data_folder + QLatin1Char('/') + staged_name(name, id);
        if (!path_exists(staged))
            continue;
        const QString target = data_folder + QLatin1Char('/') + name;
        if (rename_over(staged, target))
            LOG_WARNING("Finished the cut-short save of: {}", target.toStdString());
        else
            LOG_ERROR("Could not finish the cut-short save of: {}", target.toStdString());
    }
}

bool write_entry_file(const QString& target, const std::function<bool(const QString& path)>& write,
                      bool keep_versions)
{
    ProjectSaveSession* session = ProjectSaveSession::current();
    // An entry file that is a link out of its folder is never written through (nor kept as a
    // version): the entry's file replaces the link itself, and the file it leads to stays as
    // it is. A staged file's rename at commit replaces it; a file written in place goes first.
    const QFileInfo info(target);
    const bool link_out = info.isSymLink() && !path_inside(target, info.absolutePath());
    if (link_out)
    {
        LOG_WARNING("Replacing the link that leads out of the data folder: {}", target.toStdString());
        keep_versions = false;
    }
    const QString staged = session ? session->stage(target, keep_versions) : QString();
    if (staged.isEmpty())
    {
        if (link_out && !QFile::remove(target))
        {
            LOG_ERROR("Could not remove the link that leads out of the data folder: {}", target.toStdString());
            return false;
        }
        return write(target);
    }
    const bool written = write(staged);
    if (written && path_exists(staged))
        return true;
    // A writer that reports success without a file would let the project file name data that
    // is not there: the save fails instead.
    if (written)
        LOG_ERROR("No file was written for: {}", target.toStdString());
    session->unstage(target);
    return false;
}

bool write_entry_files(const QString& data_folder, const std::function<bool(const QString& folder)>& write)
{
    ProjectSaveSession* session = ProjectSaveSession::current();
    if (!session)
        return write(data_folder);
    static std::atomic<unsigned> groups{0};
    const QString group = data_folder + QLatin1String("/.staging-") + session->save_id() + QLatin1Char('-') +
                          QString::number(groups.fetch_add(1));
    if (!QDir().mkpath(group))
        return false;
    bool ok = write(group);
    std::vector<QString> staged;
    const QStringList names = QDir(group).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!ok)
            break;
        const QString target = data_folder + QLatin1Char('/') + name;
        const QString to = session->stage(target, false);
        ok = !to.isEmpty() && rename_over(group + QLatin1Char('/') + name, to);
        staged.push_back(target);
    }
    if (!ok)
        for (const QString& target : staged)
            session->unstage(target);
    QDir(group).removeRecursively();
    return ok;
}

}  // namespace Xol
