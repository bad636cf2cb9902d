/*
 * Checks, creates, resolves, copies and removes paths, and reads and writes small text and binary
 * files. Replacing writes go to a temporary name beside the target and a rename puts them in
 * place, through ReplacingFile or QSaveFile. Failures noted by these writers pass through
 * record_write_failure, which turns the system's error number into a sentence and keeps it per
 * thread until it is cleared, as the next such write does. Later calls may overwrite errno, so it
 * is picked up before any cleanup. Readers compare the counts in a file with its size before they
 * allocate.
 */
#include "File/FileTools.h"

#include "Utils/CheckedSize.h"
#include "Utils/LogStream.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <QCoreApplication>
#include <QSaveFile>
#include <QStorageInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Xol {
namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

}  // namespace

bool path_exists(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo::exists(path);
}

bool create_directory(const QString& path)
{
    QDir dir(path);
    if (dir.exists())
        return true;
    const QString absolute = dir.absolutePath();
    if (QDir().mkdir(absolute))
        return true;
    LOG_DEBUG_STREAM("Unable to create directory: " << utf8(absolute) << std::endl);
    return false;
}

bool create_directory_path(const QString& path)
{
    QDir dir(path);
    if (dir.exists())
        return true;
    const QString absolute = dir.absolutePath();
    if (QDir().mkpath(absolute))
        return true;
    LOG_DEBUG_STREAM("Unable to create directory path: " << utf8(absolute) << std::endl);
    return false;
}

bool create_path(const QString& file_path)
{
    const QString folder = QFileInfo(file_path).absolutePath();
    if (create_directory_path(folder))
        return true;
    LOG_ERROR("Unable to create path: {}", utf8(folder));
    return false;
}

QString resolved_path(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // Walks up from the full path until realpath succeeds, gathering the parts that do not exist
    // in `rest`. With "/data" a link to "/mnt/d" and nothing below it, "/data/new/x.txt" is cut to
    // "/data/new" and then "/data", `rest` grows to "new/x.txt", and the result is
    // "/mnt/d/new/x.txt".
    QString head = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    QString rest;
    for (;;)
    {
        const QByteArray name = QFile::encodeName(head);
        if (char* real = ::realpath(name.constData(), nullptr))
        {
            QString resolved = QFile::decodeName(real);
            std::free(real);
            if (!rest.isEmpty())
                resolved += QLatin1Char('/') + rest;
            // Links are followed first and ".." in the missing part is folded after that; folding
            // earlier would give a wrong folder when a ".." comes after a link.
            return QDir::cleanPath(resolved);
        }
        // Something is there that does not resolve: a link to nowhere, a loop, a file in the
        // way of a folder, a folder that may not be searched.
        struct stat st {};
        if (::lstat(name.constData(), &st) == 0)
            return QString();
        const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return QString();
        const QString last = head.mid(slash + 1);
        if (!last.isEmpty())
            rest = rest.isEmpty() ? last : last + QLatin1Char('/') + rest;
        head = slash == 0 ? QStringLiteral("/") : head.left(slash);
    }
}

bool path_inside(const QString& path, const QString& folder)
{
    const QString real = resolved_path(path);
    const QString root = resolved_path(folder);
    if (real.isEmpty() || root.isEmpty())
        return false;
    // The root folder is handled here because the prefix built below would be "//", which no
    // resolved path starts with. The added slash keeps "/data/ab" from counting as inside
    // "/data/a".
    if (real == root || root == QLatin1String("/"))
        return true;
    return real.startsWith(root + QLatin1Char('/'));
}

bool remove_file(const QString& path)
{
    return QFile::remove(path);
}

bool remove_directory(const QString& path)
{
    QFileInfo info(path);
    // exists() follows links and is false for one that points nowhere, so isSymLink() is asked as
    // well; otherwise such a link would be reported as removed and stay.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isSymLink())
        return QFile::remove(path);   // the link itself, never what it points to
    QDir dir(path);
    // Hidden and System entries must be listed too, dangling links among them, since rmdir at the
    // end fails on a folder that still holds anything.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::DirsFirst);
    for (const QFileInfo& entry : entries)
    {
        bool ok = false;
        // isDir() is also true for a link to a folder; recursing into it would empty the folder it
        // points to.
        if (entry.isDir() && !entry.isSymLink())
            ok = remove_directory(entry.absoluteFilePath());
        else
            ok = remove_file(entry.absoluteFilePath());
        if (!ok)
            return false;
    }
    return QDir().rmdir(dir.absolutePath());
}

bool copy_file(const QString& source, const QString& target, bool replace, bool verbose)
{
    if (!path_exists(source))
    {
        if (verbose)
            LOG_WARNING("No such file: {}", utf8(source));
        return false;
    }
    if (verbose)
        LOG_DEBUG_STREAM("copy: " << utf8(source) << " to " << utf8(target) << std::endl);
    // QFile::copy never overwrites, so an existing target has to go first. Without `replace` an
    // existing target makes the copy fail and stays as it is.
    if (replace && path_exists(target) && !QFile::remove(target))
    {
        if (verbose)
            LOG_ERROR("Could not delete existing file: {}permissions: {}",
                      utf8(target), static_cast<int>(QFile::permissions(target)));
        return false;
    }
    const bool copied = QFile::copy(source, target);
    // The copy takes over the permissions of its source; a read-only source would otherwise give a
    // copy that its owner cannot write to.
    if (copied)
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    if (verbose)
        LOG_DEBUG_STREAM((copied ? "copied: " : "failed copy: ") << utf8(source) << " to "
                  << utf8(target) << std::endl);
    return copied;
}

bool read_lines(const QString& path, std::vector<std::string>& lines)
{
    std::ifstream in(QFile::encodeName(path).toStdString());
    if (!in.is_open())
        return false;
    // Cleared after the open, so a file that cannot be opened leaves the caller's lines alone,
    // while a later read error leaves those read so far.
    lines.clear();
    while (!in.eof())
    {
        std::string line;
        std::getline(in, line, '\n');
        // A read error never reaches the end of the file (a folder opens as a stream on
        // some systems, and every read from it fails): stop instead of adding lines forever.
        if (in.bad() || (in.fail() && !in.eof()))
            return false;
        lines.push_back(std::move(line));
    }
    return true;
}

bool read_int_array(const QString& path, std::vector<std::int32_t>& values, std::int32_t& count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    QDataStream in(&file);
    std::int32_t n = 0;
    in >> n;
    // The count comes from the file: check it against the bytes that follow before sizing.
    const qint64 available = file.size() - 4;
    // A count of 3 needs 12 bytes after the 4 of the count itself; more bytes are accepted and
    // ignored. The product is taken in 64 bits because a large count times 4 does not fit in 32.
    if (in.status() != QDataStream::Ok || n < 0 || qint64(n) * 4 > available)
        return false;
    count = n;
    values.resize(static_cast<std::size_t>(n));
    const qint64 bytes = qint64(n) * 4;
    if (bytes > 0 && file.read(reinterpret_cast<char*>(values.data()), bytes) != bytes)
        return false;
    return true;
}

std::string temporary_path(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
}

QStringList remove_abandoned_temporary_files(const QString& folder)
{
    // Must match the names made by temporary_path. The limit of nine digits keeps the process id
    // within a 32-bit pid_t.
    static const QRegularExpression pattern(QStringLiteral("\\A.+\\.tmp(\\d{1,9})_\\d+\\z"));
    QStringList removed;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries)
    {
        const QRegularExpressionMatch match = pattern.match(entry.fileName());
        if (!match.hasMatch() || entry.isSymLink() || !entry.isFile())
            continue;
        // Signal 0 delivers nothing and just tests whether the process exists. ESRCH is the one
        // answer that means it is gone; EPERM, for instance, comes from a live process of another
        // user. An id of 0 must not reach kill, where it stands for the caller's own process
        // group.
        const long pid = match.captured(1).toLong();
        // A writer of a process that runs (this one among them) may be at work.
        if (pid <= 0 || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        const QString path = entry.absoluteFilePath();
        if (QFile::remove(path))
        {
            LOG_INFO("Removed the temporary file of a write cut short: {}", path.toStdString());
            removed.append(path);
        }
        else
        {
            LOG_WARNING("Could not remove the temporary file of a write cut short: {}", path.toStdString());
        }
    }
    return removed;
}

namespace {

thread_local QString t_last_write_failure;

void record_write_failure(const std::string& path, int error)
{
    const QString file = QFile::decodeName(QByteArray::fromStdString(path));
    t_last_write_failure = write_failure_reason(file, error);
    // Into the run's log; the writer's caller tells the user (its own line on standard error).
    LOG_VERBOSE(1, "Could not write {}: {}", path, t_last_write_failure.toStdString());
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& target) : m_target(target), m_temporary(temporary_path(target))
{
    t_last_write_failure.clear();
}

ReplacingFile::~ReplacingFile()
{
    // Covers an early return or an exception before finish(): the target was not touched yet, and
    // the partial file goes.
    if (!m_finished)
        std::remove(m_temporary.c_str());
}

void ReplacingFile::note_error(int error)
{
    // Later errors are often consequences of the first, so they do not replace it; 0 means none
    // noted yet.
    if (m_error == 0)
        m_error = error;
}

bool ReplacingFile::finish(bool complete)
{
    if (m_finished)
        return m_ok;
    m_finished = true;
    // Has no effect when the writer already noted an error; otherwise errno is read before
    // std::remove can change it.
    if (!complete)
        note_error(errno);
    if (complete && std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        note_error(errno);
        complete = false;
    }
    if (!complete) {
        std::remove(m_temporary.c_str());
        record_write_failure(m_target, m_error);
    }
    m_ok = complete;
    return complete;
}

bool disk_nearly_full(const QString& folder)
{
    constexpr qint64 kFullBelow = qint64(64) << 20;
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.bytesAvailable() < kFullBelow;
}

QString write_failure_reason(const QString& path, int error)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QStorageInfo storage(folder);
    // The order decides when several reasons fit: a read-only volume with no room left is reported
    // as read-only. The free space test also finds a full disk when `error` is 0 because the
    // failing writer gave no number.
    if (error == EROFS || (storage.isValid() && storage.isReadOnly()))
        return QCoreApplication::translate("FileTools", "the folder is read-only");
    if (error == ENOSPC || error == EDQUOT || disk_nearly_full(folder))
        return QCoreApplication::translate("FileTools", "the disk is full");
    if (error == EACCES || error == EPERM)
        return QCoreApplication::translate("FileTools", "the folder may not be written");
    if (error != 0)
        return QString::fromLocal8Bit(std::strerror(error));
    return QCoreApplication::translate("FileTools", "the file could not be written");
}

QString last_write_failure() { return t_last_write_failure; }

void clear_last_write_failure() { t_last_write_failure.clear(); }

void note_write_failure(const std::string& path, int error) { record_write_failure(path, error); }

bool write_file_replacing(const std::string& path, const std::function<bool(std::ostream&)>& write)
{
    ReplacingFile file(path);
    std::ofstream out(file.temporary(), std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        return file.finish(false);
    bool ok = write(out);
    if (!ok || out.fail())
        file.note_error(errno);
    out.close();
    // close() flushes what the stream still buffers, so fail() has to be asked again after it; the
    // stream is closed before the rename.
    return file.finish(ok && !out.fail());
}

bool open_save_file(QSaveFile& file, QIODevice::OpenMode mode)
{
    t_last_write_failure.clear();
    if (file.open(mode | QIODevice::WriteOnly))
        return true;
    record_write_failure(QFile::encodeName(file.fileName()).toStdString(), errno);
    return false;
}

bool commit_save_file(QSaveFile& file, bool complete)
{
    t_last_write_failure.clear();
    if (!complete || !file.flush() || file.error() != QFileDevice::NoError)
    {
        // Saved first, because cancelling may change errno. commit() after cancelWriting()
        // discards the temporary file and leaves the target alone.
        const int error = errno;
        file.cancelWriting();
        file.commit();
        record_write_failure(QFile::encodeName(file.fileName()).toStdString(), error);
        return false;
    }
    if (!file.commit())
    {
        record_write_failure(QFile::encodeName(file.fileName()).toStdString(), errno);
        return false;
    }
    return true;
}

bool write_bytes_replacing(const QString& path, const std::string& bytes)
{
    return write_file_replacing(QFile::encodeName(path).toStdString(), [&](std::ostream& out) {
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return bool(out);
    });
}

bool write_buffer(const std::vector<float>& buffer, std::int32_t rows, std::int32_t columns,
                  const QString& path)
{
    // Widened before multiplying: 70000 x 70000 is 4,900,000,000, beyond 32 bits.
    const std::int64_t product = std::int64_t(rows) * columns;
    if (rows < 0 || columns < 0 || product != std::int64_t(buffer.size()))
    {
        LOG_DEBUG_STREAM("write_buffer: size mismatch: " << rows << " x " << columns << " = "
                  << product << " vs " << buffer.size() << std::endl);
        return false;
    }
    // Written beside the old file, which it replaces only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
    {
        LOG_WARNING_STREAM("error opening file: " << utf8(path) << std::endl);
        return false;
    }
    QDataStream out(&file);
    out << rows << columns;
    const qint64 bytes = product * qint64(sizeof(float));
    if (out.status() != QDataStream::Ok)
        return false;  // the temporary file goes with `file`
    if (bytes != 0 && file.write(reinterpret_cast<const char*>(buffer.data()), bytes) != bytes)
        return false;
    return commit_save_file(file);
}

bool read_buffer(const QString& path, std::vector<float>& buffer, std::int32_t& rows,
                 std::int32_t& columns)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    std::int32_t r = 0, c = 0;
    in >> r >> c;
    if (in.status() != QDataStream::Ok || r < 0 || c < 0)
        return false;
    // The counts come from the file: their product is checked against the bytes that follow,
    // without overflowing, before anything is sized from it.
    std::uint64_t product = 0;
    // A 2 x 3 grid must be exactly 32 bytes long: 8 for the counts and 24 for the floats. Unlike
    // in read_int_array, extra bytes are refused.
    if (!checked_product({std::uint64_t(r), std::uint64_t(c), sizeof(float)}, product) ||
        file.size() < 8 || product != std::uint64_t(file.size() - 8))
        return false;
    const qint64 bytes = qint64(product);
    buffer.resize(static_cast<std::size_t>(product / sizeof(float)));
    if (bytes > 0 && file.read(reinterpret_cast<char*>(buffer.data()), bytes) != bytes)
        return false;
    // Set last, so a failed call leaves the caller's counts alone, though `buffer` may already
    // have its new size.
    rows = r;
    columns = c;
    return true;
}

}  // namespace Xol
