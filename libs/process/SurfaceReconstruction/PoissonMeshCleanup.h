#pragma once
// Removes the triangles of a reconstructed mesh that lie far from the cloud it was made from.
// The steps run in this order and keep their state in the faces' TAGGED status flag:
// tag_far_triangles, erode_tags, dilate_tags, tag_small_connected_components,
// delete_tagged_triangles. Every step reports through lines on standard output.

#include "Geometry/MeshTypes.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Xol {

class PointData;

class PoissonMeshCleanup
{
public:
    struct Parameters
    {
        double base_length = 0.0;      // sampling spacing on each triangle
        double far_distance = 0.0;     // far: no sample within this distance of a usable point
        double min_region_area = 0.0;  // far regions below this area stay
        bool preserve_small_regions = false;       // only reported
        bool consider_normal_orientation = false;  // points facing away from a face do not count
    };

    // Clears TAGGED on every face.
    PoissonMeshCleanup(const PointData* cloud, TriMeshf* mesh, const Parameters& parameters);

    // TAGGED exactly on the faces none of whose samples lies within far_distance of a usable
    // point (a point whose "StatusBits" bit 0 is clear). Then the mesh normals are updated.
    void tag_far_triangles();
    // One pass each; both read the tags as they were before the pass.
    void erode_tags();
    void dilate_tags();
    // Untags the connected tagged regions that are small by area (and face count).
    void tag_small_connected_components();
    // Deletes the tagged faces with the vertices they leave isolated and compacts the mesh.
    void delete_tagged_triangles();

    void clear_tags();
    // The faces sharing a vertex with `face`, `face` excluded.
    void vertex_adjacent_faces(int face, std::set<int>& faces) const;

private:
    // Every face whose tag differs from `value` and that has a vertex neighbour tagged `value`
    // adds its whole vertex neighbourhood to a set; then every face of the set gets `value`.
    void grow_tags(bool value);

    const PointData* cloud = nullptr;
    TriMeshf* mesh = nullptr;
    Parameters parameters;
};

// The connected components of the tagged faces (neighbours across edges), breadth first in
// face order: components by smallest face index, faces in the order of the flood.
void mesh_connected_components(const TriMeshf& mesh, std::vector<std::vector<int>>& components);

}  // namespace Xol
