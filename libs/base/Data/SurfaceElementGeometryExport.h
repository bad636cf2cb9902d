#pragma once
// Building-physics geometry of a surface model ("WUFI Plus - Geometric Data File", "wps").
// The elements are joined into one watertight mesh and every mesh vertex is moved onto the
// plane of the one, two or three elements it belongs to (onto the plane, the line where two
// planes meet, or the common point of three), so neighbouring surfaces share their corners
// exactly. Each element then leaves the mesh as its boundary loops: the outer loop an opaque
// surface, every hole a transparent surface that refers to it.
//
// File layout (lines):
//   "WUFIplus geometric data exported from SketchUp", "1", S (number of surfaces), then per
//   surface: "<Opaque|Transparent>;Zone 1;Outer air;<P>;<nx>;<ny>;<nz>", "1", V, and V lines
//   "X;Y;Z". P is the number (from 1) of the element's opaque surface. Real numbers: fixed
//   notation with 14 decimals, trailing zeros and a trailing point removed.

#include "Geometry/MeshTypes.h"
#include "Geometry/Plane.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QString;

namespace Xol {

class Matrix4x4;
class SurfaceElement;

class SurfaceElementGeometryExport
{
public:
    using ElementMap = std::map<int32_t, std::shared_ptr<SurfaceElement>>;
    // Loops of one element: vertex indices of `mesh()`, the outer loop first.
    using LoopList = std::vector<std::vector<int32_t>>;

    // Fits one plane per element in ascending id order; an element whose plane cannot be
    // fitted prints "Could not estimate plane" in the log and gets none. The map must
    // outlive the object.
    explicit SurfaceElementGeometryExport(const ElementMap& elements);

    // Builds the watertight mesh of all elements and flattens it. False when the mesh lacks
    // the halfedge element ids or a vertex could not be placed (isolated vertex, failed
    // intersection); the vertices handled before keep their new positions.
    bool export_surface_elements_geometry();

    // The boundary loops of one element's faces: each loop runs along the boundary of the
    // element's patch (against its faces' orientation); a loop next to the element's primary
    // boundary goes first, the others follow in traced order. True when a loop was found.
    bool collect_boundary_vertices(LoopList& loops, int32_t elementId) const;

    // Writes the file. Exported: elements with a boundary and a plane, and with onlySelected
    // only those whose primary boundary is fully selected. Each element's loops are computed
    // once. Surface normals are the negated plane normals mapped by the inverse transpose of
    // the matrix's upper-left 3 x 3 part; positions by the whole matrix, divided by W when W
    // is not 0. Per loop one line of vertex distances from the loop's plane goes to standard
    // output. False only when the file cannot be opened (silently).
    bool write_wufi_geometry(const Matrix4x4& matrix, const QString& path, bool onlySelected) const;

    const TriMeshd& mesh() const { return m_mesh; }
    const std::vector<Plane>& planes() const { return m_planes; }
    const std::map<int32_t, size_t>& plane_index() const { return m_planeIndex; }

    // Fixed notation with 14 decimals, trailing zeros and a trailing point removed ("-0"
    // stays).
    static std::string format_number(double value);

private:
    bool flatten_vertex(OpenMesh::VertexHandle v, const OpenMesh::HPropHandleT<Vec3i>& ids);

    const ElementMap* m_elements = nullptr;
    TriMeshd m_mesh;
    std::vector<Plane> m_planes;
    std::map<int32_t, size_t> m_planeIndex;
};

}  // namespace Xol
