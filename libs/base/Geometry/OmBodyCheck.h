#pragma once
// Checks an OpenMesh OM stream (a whole triangle-mesh body) before the mesh library's binary
// reader builds a mesh from it: that reader trusts the counts and indices it reads.

#include <string>

namespace OpenMesh { class BaseKernel; }

namespace Xol {

// True when the body is an OM stream whose counts, chunk sizes, indices and connectivity the
// reader can follow, and whose custom properties that the mesh also has (same name) take
// exactly the bytes that mesh's properties expect. Otherwise false, with why saying what is
// wrong.
// swapped: the body's numbers are in the other byte order than the machine's (what the mesh
// library's reader is told with its Swap option).
bool check_om_body(const std::string& body, const OpenMesh::BaseKernel& mesh, std::string& why, bool swapped = false);

// Reads the OM file at path whole into body and checks it for mesh as above (in the machine's
// byte order, as the mesh library reads files). False with why when the file cannot be read
// or is damaged; the mesh is then read from body through an input string stream.
bool read_checked_om_file(const std::string& path, const OpenMesh::BaseKernel& mesh, std::string& body,
                          std::string& why);

}  // namespace Xol
