#pragma once
// Cleanup selections from a triangle mesh file: the dialogs that ask for the file and the
// offsets, the mesh reader, the widened face polygon of the extruded prisms, and a search tree
// over the occluding triangles that decides for many points at once which of them a mesh hides
// from their scanners.

#include "Data/FileTypeFilter.h"
#include "Geometry/KDTree.h"
#include "Geometry/MeshTypes.h"
#include "Geometry/TriangleKDTree.h"
#include "Interaction/SelectionBase.h"

#include <QString>

#include <memory>
#include <vector>

class QWidget;

namespace Xol {

// The modal questions of the mesh-file selections. The default shows Qt's dialogs; tests
// install scripted answers.
class CleanupDialogs
{
public:
    virtual ~CleanupDialogs();
    // Empty when cancelled.
    virtual QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                    const QString& filter);
    // "Extrude Triangles": lower and upper offset in metres (3 decimals, -999 .. 999, step
    // 0.05, starting at the given values). False when cancelled (values untouched).
    virtual bool getExtrusionOffsets(QWidget* parent, double& lower, double& upper);
    // "Polygon offset": 0 .. 1, 2 decimals, step 0.05. False when cancelled.
    virtual bool getOcclusionOffset(QWidget* parent, double& offset);
    // Progress of a long selection in percent; `done` ends it.
    virtual void progress(QWidget* parent, const QString& text, int percent, bool done);
};
CleanupDialogs& cleanup_dialogs();
// Installs dialogs (null puts back Qt's) and returns the previous ones.
std::shared_ptr<CleanupDialogs> set_cleanup_dialogs(std::shared_ptr<CleanupDialogs> dialogs);

// obj, off, ply and stl, in this order.
FileTypeFilterList cleanup_mesh_file_types();

// Clears the mesh and reads the file with the mesh library's readers (default options).
bool read_cleanup_mesh(const QString& path, TriMeshd& mesh);

// The face point (start of the face's first halfedge) and unit normal ((B - A) x (C - A));
// false when the cross product is shorter than 1e-6.
bool cleanup_face_plane(const TriMeshd& mesh, OpenMesh::FaceHandle face, Vec3d& point, Vec3d& normal);

// The face widened into its neighbours: walking its halfedges P -> Q from the first one, an
// inner edge adds 0.2 P + 0.8 R and 0.2 Q + 0.8 R (R the far corner of the neighbour), then Q.
// 3 points for an isolated triangle, 9 for one with three neighbours.
std::vector<Vec3d> widened_face_polygon(const TriMeshd& mesh, OpenMesh::FaceHandle face);

// The reversed triangle of a face (end vertices of its first, second and third halfedge, in
// reverse order), as the occlusion selections take it.
std::vector<Vec3d> reversed_face_triangle(const TriMeshd& mesh, OpenMesh::FaceHandle face);

// Many occlusion polygons tested at once: a point is hidden when any triangle of any of the
// polygons hides it, exactly as each OcclusionPolygonSelection decides on its own, but the
// triangles are searched through a kd-tree instead of one by one. Thread-safe once built.
class OcclusionTriangleSearch
{
public:
    explicit OcclusionTriangleSearch(const std::vector<std::shared_ptr<OcclusionPolygonSelection>>& polygons);
    OcclusionTriangleSearch(const OcclusionTriangleSearch&) = delete;
    OcclusionTriangleSearch& operator=(const OcclusionTriangleSearch&) = delete;

    size_t triangle_count() const { return m_triangles.size(); }
    // The search tree's nodes (0 without a tree).
    int tree_node_count() const { return m_tree ? m_tree->node_count() : 0; }
    // Whether the point (with the vector to its scanner) is hidden.
    bool hides(const Vec3f& position, const Vec3f& toOrigin) const;

private:
    struct Entry
    {
        OcclusionPolygonSelection::Triangle triangle;
        bool twoSided;
        double offset;
    };
    using Tree = KDTreeT<KDMeshTriangleT<TriMeshd>>;

    std::vector<Entry> m_triangles;
    double m_extraReach = 0.0;  // the largest negative offset, negated
    TriMeshd m_mesh;  // one face per entry, in entry order
    std::unique_ptr<Tree> m_tree;
};

}  // namespace Xol
