#include "File/FileTools.h"

#include "Utils/LogStream.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QSaveFile>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iostream>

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

bool remove_file(const QString& path)
{
    return QFile::remove(path);
}

bool remove_directory(const QString& path)
{
    QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isSymLink())
        return QFile::remove(path);   // the link itself, never what it points to
    QDir dir(path);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::DirsFirst);
    for (const QFileInfo& entry : entries)
    {
        bool ok = false;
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
    if (replace && path_exists(target) && !QFile::remove(target))
    {
        if (verbose)
            LOG_ERROR("Could not delete existing file: {}permissions: {}",
                      utf8(target), static_cast<int>(QFile::permissions(target)));
        return false;
    }
    const bool copied = QFile::copy(source, target);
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

bool write_file_replacing(const std::string& path, const std::function<bool(std::ostream&)>& write)
{
    const std::string temporary = temporary_path(path);
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        return false;
    bool ok = write(out);
    out.close();
    ok = ok && !out.fail();
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}

bool commit_save_file(QSaveFile& file, bool complete)
{
    if (!complete || !file.flush() || file.error() != QFileDevice::NoError)
    {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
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
    const qint64 bytes = qint64(r) * c * qint64(sizeof(float));
    if (bytes != file.size() - 8)
        return false;
    buffer.resize(static_cast<std::size_t>(qint64(r) * c));
    if (bytes > 0 && file.read(reinterpret_cast<char*>(buffer.data()), bytes) != bytes)
        return false;
    rows = r;
    columns = c;
    return true;
}

}  // namespace Xol
