#pragma once
// Leica PTX scans: a text file of one or more scans, each a 10-line header (columns, rows,
// scanner position, scanner x, y and z axes, a 4 x 4 matrix) followed by columns x rows
// point lines "x y z intensity [red green blue]" in scanner coordinates.
//
// The reader returns one cloud. Its scan pose ("sop") is the first scan's pose (columns: the
// three axes and the position); the points of every further scan are brought into that
// frame, so all points keep their world position. A frame given with left-handed axes is
// turned right-handed by negating the z axis and every point's z.
//
// Progress and errors are plain lines in the log; success is
// the boolean result. A failed read leaves the cloud unchanged.

#include "Geometry/Matrix4x4.h"

#include <QStringList>

#include <cstdint>
#include <string>

namespace Xol {

class PointData;
class ProgressBase;

class PTXReader
{
public:
    // Parses a header from its first 10 lines (each simplified). Lines 1 and 2 give the
    // columns and rows, lines 3 to 6 the pose; lines 7 to 10 must exist but are not read.
    static bool read_header(const QStringList& lines, std::uint64_t& columns, std::uint64_t& rows, Matrix4x4& pose);
    // The pose of the file's first scan (the import's scan pose).
    static bool read_headers(const char* path, Matrix4x4& pose);
    // Reads every scan of the file into the cloud (cleared first). `progress` may be null.
    static bool read_scan(const char* path, PointData* cloud, ProgressBase* progress);

    // Why the calling thread's last read_headers or read_scan failed ("" when it did not), and
    // what its last successful read_scan found amiss without failing: a file that ends before
    // its header's columns x rows point lines (the lines present are read).
    static const std::string& last_error();
    static const std::string& last_warning();

    // (x axis x y axis) . z axis of a pose's first three columns.
    static double handedness(const Matrix4x4& pose);

private:
    // read_scan without the guard against running out of memory.
    static bool read_scan_data(const char* path, PointData* cloud, ProgressBase* progress);
    static bool parse_header(const QStringList& lines, std::uint64_t& columns, std::uint64_t& rows, Matrix4x4& pose,
                             bool quiet);
};

}  // namespace Xol
