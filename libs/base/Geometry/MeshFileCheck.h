#pragma once
// Checks a mesh file from outside the program (OBJ with its material files, OFF, PLY, STL)
// before the mesh library's readers see it: they trust the counts in a header (and allocate
// from them), and some header damage makes them crash or loop for ever.

#include <string>

namespace Xol {

// True when the file's header is one the mesh library's reader for its kind (by the file's
// extension, any case) can follow and every count in it fits the file's size: those of the
// header and those in the body that the library sizes something from (an OFF face's corner
// count, a PLY list's length), and the body holds every element the header announces; an
// OBJ's material files (its "mtllib" lines) and a text STL file are checked as text.
// Otherwise false, with why saying what is wrong. Reads the file once (a binary STL file:
// only its header).
bool check_mesh_file(const std::string& path, std::string& why);

}  // namespace Xol
