#pragma once
// XYZWriter: a plain text file of points, one point per line: x, y and z in fixed notation
// with 12 decimals, separated by one blank, each line ended by a line feed.

#include <QString>

#include <cstdio>
#include <memory>

namespace Xol {

class ReplacingFile;

class XYZWriter
{
public:
    XYZWriter();
    ~XYZWriter();
    XYZWriter(const XYZWriter&) = delete;
    XYZWriter& operator=(const XYZWriter&) = delete;

    // Starts the file: the points are written beside it and replace it at close. False when
    // that file cannot be created.
    bool open(const QString& path);
    // One line; ignored while no file is open.
    void write_point(double x, double y, double z);
    // Closes the file and puts it in place; false when no file was open or a write failed (an
    // existing file then stays as it was).
    bool close();

private:
    std::FILE* m_file = nullptr;
    std::unique_ptr<ReplacingFile> m_replacing;
    bool m_failed = false;
};

}  // namespace Xol
