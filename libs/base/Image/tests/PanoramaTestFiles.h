#pragma once
// Whole-file reads and writes for the panorama file tests.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace Xol::PanoramaTest {

// The file's bytes; empty when it cannot be read.
inline QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file by the bytes; false when it cannot be written.
inline bool write_all(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace Xol::PanoramaTest
