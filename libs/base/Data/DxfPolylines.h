#pragma once
// POLYLINE entities of DXF drawings, written into the open ENTITIES section of a release-12
// DxfWriter (version 0): 2-D and 3-D polylines from coordinate lists, and polyface meshes
// (a POLYLINE with vertex and face records) from triangle meshes.
//
// Both refuse a writer of another version ("Unsupported version for this entity" on the
// error stream) and empty input; a refusal writes nothing.

#include "Geometry/MeshTypes.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Xol {

class DxfWriter;
class Matrix4x4;

// One polyline with x.size() vertices: 3-D when z has as many values, else 2-D (z ignored).
// False when the writer is not version 0, x is empty or y has another length.
bool write_dxf_polyline(DxfWriter& writer, const std::vector<double>& x, const std::vector<double>& y,
                        const std::vector<double>& z, uint8_t flags, double thickness, const QString& layer);

// A polyface mesh of the triangles; vertices are transformed by the matrix when one is given.
// False when the writer is not version 0 or the mesh has no vertex or no face.
bool write_dxf_polyface_mesh(DxfWriter& writer, const TriMeshf& mesh, const QString& layer,
                             const Matrix4x4* matrix = nullptr);
bool write_dxf_polyface_mesh(DxfWriter& writer, const TriMeshd& mesh, const QString& layer,
                             const Matrix4x4* matrix = nullptr);

}  // namespace Xol
