#pragma once
// A small file system of its own for tests of what the program does when the disk fills: a
// tmpfs of a given size mounted on a fresh folder, which can be filled up to a given number
// of free bytes and emptied again. Mounting needs the right to mount (root in a container
// that allows it); where it is refused, mounted() is false and the test skips. The file
// system is unmounted and its folder removed when the object goes.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Xol::Testing {

class SmallDisk
{
public:
    explicit SmallDisk(std::uint64_t bytes)
    {
        std::string folder = QDir::tempPath().toStdString() + "/xol-small-disk-XXXXXX";
        if (!::mkdtemp(folder.data())) return;
        m_folder = QString::fromStdString(folder);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted) ::umount2(m_folder.toLocal8Bit().constData(), MNT_DETACH);
        if (!m_folder.isEmpty()) QDir(m_folder).removeRecursively();
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const QString& path() const { return m_folder; }

    std::uint64_t available() const
    {
        struct statvfs s {};
        if (::statvfs(m_folder.toLocal8Bit().constData(), &s) != 0) return 0;
        return std::uint64_t(s.f_bavail) * s.f_frsize;
    }

    // Takes the free room down to about `leave` bytes (whole pages) with a filler file.
    void fill(std::uint64_t leave)
    {
        QFile filler(m_folder + "/.filler");
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        const QByteArray page(4096, '\0');
        while (available() > leave + page.size()) {
            if (filler.write(page) != page.size() || !filler.flush()) break;
        }
    }
    // Takes every byte of room: the filler grows until a write fails.
    void fill_up()
    {
        fill(0);
        QFile filler(m_folder + "/.filler");
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        const QByteArray page(4096, '\0');
        while (available() > 0 && filler.write(page) == page.size() && filler.flush()) {}
    }
    // Gives the filler's room back.
    void empty() { QFile::remove(m_folder + "/.filler"); }
    // Mounts the file system again read-only, or writable again.
    bool set_read_only(bool read_only)
    {
        const unsigned long flags = MS_REMOUNT | (read_only ? MS_RDONLY : 0);
        return m_mounted && ::mount("tmpfs", m_folder.toLocal8Bit().constData(), "tmpfs", flags, nullptr) == 0;
    }

    // Every file on the disk with its bytes, the filler and kept versions ("Versioning"
    // folders) left out: what a failed save must leave as it was.
    std::map<QString, QByteArray> files() const
    {
        std::map<QString, QByteArray> files;
        QDirIterator it(m_folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith("/.filler") || path.contains("/Versioning/")) continue;
            QFile f(path);
            files[path] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        }
        return files;
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

}  // namespace Xol::Testing
