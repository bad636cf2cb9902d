#pragma once
// PLY point files. save_ply writes binary little-endian PLY with one element "vertex":
// "x", "y", "z" (float, or double when the coordinates need it), then "nx", "ny", "nz"
// (float) when the cloud has normals, then "red", "green", "blue" (uchar) when it has
// colours. PLYReader reads the vertices of ASCII and binary (little- and big-endian) PLY
// files.
//
// Errors are plain lines in the log; success is the boolean result.

#include <string>

namespace Xol {

class Matrix4x4;
class PointData;

namespace PointDataIO {

// Writes the cloud; with a transform, coordinates are mapped by it as an affine map and
// normals rotated by its upper-left 3 x 3 block. Double coordinates are written when the
// cloud has "Pointsd", or when the transform moves the centre of the cloud's bounding box
// farther than 1000 from the origin.
bool save_ply(const PointData& cloud, const std::string& path, const Matrix4x4* transform);

}  // namespace PointDataIO

class PLYReader
{
public:
    // Reads the "vertex" element into the cloud (cleared first): "Points" (and "Pointsd"
    // when the coordinates are stored as double), "Normals" when nx, ny and nz exist, "RGB8"
    // when red, green and blue exist. Other properties and elements are skipped. A file that
    // cannot be read leaves the cloud unchanged.
    static bool read(const char* path, PointData* cloud);
};

}  // namespace Xol
