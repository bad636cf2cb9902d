#pragma once
// XYZWriter: a plain text file of points, one point per line: x, y and z in fixed notation
// with 12 decimals, separated by one blank, each line ended by a line feed.

#include <QString>

#include <cstdio>

namespace Xol {

class XYZWriter
{
public:
    XYZWriter() = default;
    ~XYZWriter();
    XYZWriter(const XYZWriter&) = delete;
    XYZWriter& operator=(const XYZWriter&) = delete;

    // Creates or truncates the file; false when it cannot be opened.
    bool open(const QString& path);
    // One line; ignored while no file is open.
    void write_point(double x, double y, double z);
    // Closes the file; false when no file was open or a write failed.
    bool close();

private:
    std::FILE* m_file = nullptr;
    bool m_failed = false;
};

}  // namespace Xol
