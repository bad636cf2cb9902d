#include "File/JsonFile.h"

#include "File/CodedJson.h"
#include "File/FileTools.h"
#include "Utils/LogStream.h"
#include "Utils/StringTools.h"

#include <QCborMap>
#include <QCborValue>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>

namespace Xol {
namespace {

std::string utf8_path(const QString& text)
{
    return text.toStdString();
}

bool fsync_fd(int fd)
{
    return fd < 0 || ::fsync(fd) == 0;
}

// Makes a finished rename durable: the folder's entry list goes to the disk as well.
void sync_folder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// Atomic replace: the target is either the old or the new file, never missing.
bool replace_file(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Keeps `existing` under the name `version` without ever removing `existing`: a hard link
// where the file system allows it, a copy otherwise.
bool keep_version(const QString& existing, const QString& version)
{
    if (::link(QFile::encodeName(existing).constData(), QFile::encodeName(version).constData()) == 0)
        return true;
    return QFile::copy(existing, version);
}

// Whether two paths name one folder, also when one of them reaches it through a symbolic
// link or another spelling.
bool same_folder(const QString& a, const QString& b)
{
    if (QDir::cleanPath(a) == QDir::cleanPath(b))
        return true;
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Whether the versions folder stays inside the folder that holds it. One that a symbolic link
// takes elsewhere (a "Versioning" link to a folder of the user's) is not used: keeping and
// pruning versions there would write into that folder and remove its files.
bool versions_folder_confined(const QString& versions)
{
    if (path_inside(versions, QFileInfo(versions).absolutePath()))
        return true;
    LOG_WARNING("The versions folder leads out of its folder, no older version is kept there: {}",
                utf8_path(versions));
    return false;
}

bool remove_path(const QString& path)
{
    QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return remove_directory(path);
    return QFile::remove(path);
}

bool encode(const QJsonObject& root, int json_option, QByteArray& bytes)
{
    switch (json_option)
    {
        case JsonText:
            bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
            return true;
        case JsonBinary:
            bytes = QCborValue::fromJsonValue(root).toCbor();
            return true;
        case JsonCompressedBinary:
            bytes = compress_json(root);
            return true;
        default:
            return false;
    }
}

QJsonObject cbor_to_object(const QByteArray& bytes, bool& parse_ok)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(bytes, &error);
    parse_ok = error.error == QCborError::NoError;
    return value.toMap().toJsonObject();
}

}  // namespace

QString json_save_stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss-zzz")) + u'-' +
           QString::fromStdString(random_string(4));
}

bool is_json_version_name(const QString& file_name, const QString& base, const QString& suffix)
{
    const QRegularExpression pattern(
        QStringLiteral("\\A") + QRegularExpression::escape(base) +
        QStringLiteral("_\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{3}-[0-9A-Za-z]{4}\\.") +
        QRegularExpression::escape(suffix) + QStringLiteral("\\z"));
    return pattern.match(file_name).hasMatch();
}

QStringList remove_unfinished_json_saves(const QString& path)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    QStringList removed;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries)
    {
        if (!is_json_version_name(entry.fileName(), target.completeBaseName(), target.suffix()))
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
        {
            LOG_INFO("Removed the temporary file of an unfinished save: {}", utf8_path(entry.absoluteFilePath()));
            removed.append(entry.absoluteFilePath());
        }
        else
        {
            LOG_WARNING("Could not remove the temporary file of an unfinished save: {}",
                        utf8_path(entry.absoluteFilePath()));
        }
    }
    return removed;
}

bool loadJsonRoot(const QString& path, QJsonObject& root, bool verbose)
{
    root = QJsonObject();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        LOG_WARNING("Couldn't open json file: {}", utf8_path(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    // Compressed binary.
    QByteArray buffer;
    if (uncompress_snappy(bytes, buffer))
    {
        bool ok = false;
        root = cbor_to_object(buffer, ok);
        if (ok && !root.isEmpty())
        {
            if (verbose)
                LOG_DEBUG_STREAM("loadJsonRoot: compressed binary: " << utf8_path(path) << std::endl);
            return true;
        }
    }

    bool ok = false;
    root = cbor_to_object(bytes, ok);
    if (ok && !root.isEmpty())
    {
        if (verbose)
            LOG_DEBUG_STREAM("loadJsonRoot: binary: " << utf8_path(path) << std::endl);
        return true;
    }

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    root = document.object();
    if (error.error == QJsonParseError::NoError && !root.isEmpty())
    {
        if (verbose)
            LOG_DEBUG_STREAM("loadJsonRoot: plain json: " << utf8_path(path) << std::endl);
        return true;
    }
    LOG_WARNING_STREAM("loadJsonRoot: warning: empty root: " << utf8_path(path) << std::endl);
    return true;
}

bool keep_json_version(const QString& path, const QString& version_folder, int max_versions)
{
    const QFileInfo target(path);
    const QString base = target.completeBaseName();
    const QString suffix = target.suffix();
    const QString versions = QDir(version_folder).absolutePath();
    if (same_folder(versions, target.absolutePath()))
    {
        LOG_WARNING("saveJsonRoot: versions folder is the folder of: {}", utf8_path(path));
        return false;
    }
    if (!versions_folder_confined(versions))
        return false;
    if (!QFileInfo::exists(versions) && !create_directory_path(versions))
    {
        LOG_ERROR("Could not create directory: {}", utf8_path(versions));
        return false;
    }
    if (path_exists(path))
    {
        const QString version = versions + u'/' + base + u'_' + json_save_stamp() + u'.' + suffix;
        const bool cleared =
            !QFileInfo(version).exists() && !QFileInfo(version).isSymLink() ? true : remove_path(version);
        if (!cleared || !keep_version(path, version))
        {
            LOG_ERROR("Could not move file to: {}", utf8_path(version));
            return false;
        }
    }
    // Pruning counts and removes only versions of this document: other documents whose
    // names merely begin with the same text are left alone.
    QStringList names;
    const QStringList candidates = QDir(versions).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : candidates)
        if (is_json_version_name(name, base, suffix))
            names.append(name);
    std::sort(names.begin(), names.end());
    if (max_versions >= 0 && names.size() > max_versions)
    {
        const qsizetype excess = names.size() - max_versions;
        int removed = 0;
        for (qsizetype i = 0; i < excess; ++i)
        {
            const QString entry = versions + u'/' + names[i];
            if (QFile::remove(entry))
                ++removed;
            else
                LOG_WARNING_STREAM("WARNING: version not removed: " << utf8_path(entry) << std::endl);
        }
        if (removed > 0)
            LOG_DEBUG_STREAM("Removed " << removed << " previous versions of:  " << utf8_path(path) << std::endl);
    }
    return true;
}

bool saveJsonRoot(const QString& path, const QJsonObject& root, int json_option,
                  const QString& version_folder, int max_versions)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    const QString base = target.completeBaseName();
    const QString suffix = target.suffix();
    const QString stamp = json_save_stamp();
    const QString temporary = folder + u'/' + base + u'_' + stamp + u'.' + suffix;
    bool keep_versions = !version_folder.isEmpty();
    const QString versions = keep_versions ? QDir(version_folder).absolutePath() : QString();

    // Temporary files and versions share one name pattern: pruning versions in the file's
    // own folder could remove the temporary file of this very save.
    if (keep_versions && same_folder(versions, folder))
    {
        LOG_WARNING("saveJsonRoot: versions folder is the folder of: {}", utf8_path(path));
        return false;
    }
    // A versions folder that leads elsewhere costs the version only: the document is saved.
    if (keep_versions && !versions_folder_confined(versions))
        keep_versions = false;

    QByteArray bytes;
    if (!encode(root, json_option, bytes))
    {
        LOG_WARNING("Unknown json_option: {}", json_option);
        return false;
    }

    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    {
        LOG_ERROR("Couldn't save json file: {}", utf8_path(path));
        return false;
    }
    const qint64 written = file.write(bytes);
    const bool flushed = file.flush() && fsync_fd(file.handle());
    file.close();
    if (written != bytes.size() || written <= 0 || !flushed || file.error() != QFileDevice::NoError)
    {
        LOG_ERROR("Couldn't save json file: {}", utf8_path(path));
        QFile::remove(temporary);   // a partial document is of no use to anyone
        return false;
    }

    if (keep_versions && !keep_json_version(path, versions, max_versions))
    {
        QFile::remove(temporary);
        return false;
    }

    if (!replace_file(temporary, path))
    {
        // The new document stays in the temporary file; the old one is still at path.
        LOG_ERROR("Unable to rename temporary file to: {}", utf8_path(path));
        return false;
    }
    sync_folder(folder);
    return true;
}

}  // namespace Xol
