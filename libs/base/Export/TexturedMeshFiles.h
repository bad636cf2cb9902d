#pragma once
// Files of textured meshes: a list of triangle meshes, each with per-vertex texture
// coordinates ("v:texcoords2D") and one texture image.
//
// Two layouts:
//   native (format 0): "<prefix>NNNN.om" (binary OM with texture coordinates) and
//     "<prefix>NNNN.jpg" per mesh, NNNN = "%04d" of the mesh index;
//   OBJ (format 1): "<prefix>.obj", one MTL file and one PNG texture per mesh. The OBJ file
//     keeps the raw base name; the MTL file, the materials and the textures use the
//     sanitised base (blanks become "_", then everything outside [a-zA-Z0-9_-] is removed;
//     empty gives "default_material").
// Everything runs synchronously on the calling thread.

#include "Geometry/MeshTypes.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace Xol {

class Matrix4x4;

// One mesh of a textured mesh and the texture its texture coordinates address.
struct TexturedMesh
{
    TriMeshd mesh;
    QImage texture;
};

struct TexturedMeshExportOptions
{
    int32_t format = 0;  // 0 native (OM + JPEG), 1 OBJ (OBJ + MTL + PNG); other values write nothing
    bool write_geometry = true;
    bool write_textures = true;
};

// Writes the list in the chosen layout. True on success and for an unknown format. The native
// layout writes each file beside its target and renames it into place, so a failed write
// leaves an existing file as it was; files of meshes before a failure stay.
bool export_textured_meshes(const std::vector<TexturedMesh>& list, const QString& folder, const QString& prefix,
                            const TexturedMeshExportOptions& options);

// Appends the meshes of the native layout, n = 0, 1, ... until mesh file n (n > 0) is
// missing. False when a present mesh file or its texture cannot be read (the meshes read
// before stay in the list); a missing first mesh file is a failed read.
bool load_textured_meshes(std::vector<TexturedMesh>& list, const QString& folder, const QString& prefix);

// Writes the OBJ file (folder of objPath + complete base name + ".obj") and its MTL file and
// returns in texturePaths the absolute path under which mesh i's texture must be saved. The
// images are not saved. An unopenable file: "Could not open file: PATH" in the log,
// false.
bool write_obj_with_mtl(const std::vector<const TexturedMesh*>& meshes, const QString& objPath,
                        QStringList& texturePaths, const QString& extension);

// The texture paths write_obj_with_mtl would return, without writing anything (the list is
// cleared first). Uses the same sanitised base, so the names match what the MTL file names.
void texture_file_name(const std::vector<const TexturedMesh*>& meshes, const QString& objPath,
                       QStringList& texturePaths, const QString& extension);

// The material base of an OBJ base name: blanks to "_", [^a-zA-Z0-9_-] removed, empty ->
// "default_material".
QString sanitized_material_base(const QString& completeBaseName);

// folder + "/" + prefix + "%04d" of n + ".om".
QString numbered_file_name(const QString& folder, const QString& prefix, int n);
// prefix + "%04d" of n.
QString numbered_name(const QString& prefix, int n);

// Moves every vertex by the first three rows of the matrix (the fourth row is ignored,
// nothing is divided), then recomputes the normals the meshes carry.
void transform_textured_meshes(std::vector<TexturedMesh>& list, const Matrix4x4& matrix);

}  // namespace Xol
