#pragma once
// Writes a mesh with the mesh library's writer (format from the file's suffix) into a file
// beside the target, then renames it into place: a failed write leaves an existing file as
// it was, and a writer that reports success without producing the file is a failure.

#include "Geometry/MeshTypes.h"

#include <QString>

namespace Xol {

// `options`: the mesh library's write options (OpenMesh::IO::Options flags), default none.
bool write_mesh_file(const TriMeshd& mesh, const QString& path, int precision = 6, unsigned options = 0);
bool write_mesh_file(const TriMeshf& mesh, const QString& path, int precision = 6, unsigned options = 0);

}  // namespace Xol
