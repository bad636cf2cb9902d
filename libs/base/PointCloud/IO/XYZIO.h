#pragma once
// Text point files. XYZReader reads a headerless file of one point per line; save_ascii
// writes the text point form (".pts"): the point count, then "x y z intensity [r g b]".
//
// Reading: every line is split at white space (commas separate fields too, so comma-separated
// text files read the same). A line gives a point when its first three fields are numbers;
// the fields that follow are taken as "r g b" (6 fields) or, for lines of 7 or more fields,
// as "intensity r g b" (the layout save_ascii writes). Other lines (a count line, a text
// header, an empty line) give no point; the points keep their order.
//
// Progress and errors are plain lines in the log; success is the
// boolean result.

#include <string>

namespace Xol {

class Matrix4x4;
class PointData;
class ProgressBase;

class XYZReader
{
public:
    // Reads the file into the cloud (cleared first): "Points" and "RGB8". `progress` may be
    // null. A file that cannot be opened leaves the cloud unchanged.
    static bool read(const char* path, PointData* cloud, ProgressBase* progress);

private:
    // read without the guard against running out of memory.
    static bool read_data(const char* path, PointData* cloud, ProgressBase* progress);
};

namespace PointDataIO {

// Writes the cloud as a text point file; with a transform the coordinates are mapped by it
// (as an affine map) first.
bool save_ascii(const PointData& cloud, const char* path, const Matrix4x4* transform);

}  // namespace PointDataIO

}  // namespace Xol
