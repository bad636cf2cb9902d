#pragma once
// Uniform remeshing of a triangle mesh of the mesh library: edges are split, collapsed and
// flipped until their lengths lie in a band [minimum, maximum] and the vertex valences come
// close to 6 (4 on the boundary), vertices are relaxed tangentially (and optionally balanced
// by area), and every moved vertex is pulled back onto a frozen copy of the input (the
// reference: every face with at least one unlocked corner) through a nearest-triangle BSP
// tree.
//
// Use: construct on a mesh, set the band (set_edge_lengths, or remesh(L, ...) which takes
// 0.7 L and 1.4 L), call remesh once, delete. The region to remesh is the vertex selection
// (mode 0) or the face selection (mode 1); an empty selection means the whole mesh.
// Everything outside the region is locked and stays bit-identical. Feature edges and
// vertices (status flag FEATURE) survive as feature lines and corners.
//
// Status flags used on the mesh: LOCKED (set up by the run, cleared at its end), SELECTED,
// FEATURE, TAGGED and TAGGED2 (scratch marks; they stay on the vertices after the run).
// Temporary vertex properties: "Valences" (int), "Update" (point of the mesh scalar) and
// "Area" (mesh scalar). The optional face property "Nastran PIDs" (NastranPid) is carried
// over to the triangles that splits and cap flips create or reshape.
//
// One template with instances for the float and the double triangle mesh. The class also
// answers to the second set of names that other parts of the system use for the same steps
// (delete_reference, is_too_long, smooth, balance_area, flip_cap_edges, ...).
//
// Progress and statistics go to the log; pass-limit and failure messages to the mesh
// library's log and error streams. The topological steps run on the calling thread; the
// per-vertex steps run as OpenMP loops.

#include "Geometry/MeshTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace Xol {

template <class Mesh>
class TriangleBSPTreeT;

namespace Remeshing {

// The face property carrying a property id per face through the remesher.
inline constexpr const char* kNastranPidsProperty = "Nastran PIDs";
using NastranPid = unsigned int;

// Advances the caller's progress display by n steps (one per remeshing iteration).
using ProgressStep = std::function<void(std::uint64_t)>;

// A progress step from any sink with advance(n) (ProgressBase): instantiated by the caller,
// so this library needs no progress library. Null gives an empty step.
template <class Progress>
ProgressStep progress_step(Progress* progress) {
    if (!progress) return {};
    return [progress](std::uint64_t n) { progress->advance(n); };
}

template <class Mesh>
class BaseRemesherT {
public:
    using Scalar = typename Mesh::Scalar;
    using Point = typename Mesh::Point;
    using VertexHandle = OpenMesh::VertexHandle;
    using EdgeHandle = OpenMesh::EdgeHandle;
    using HalfedgeHandle = OpenMesh::HalfedgeHandle;
    using FaceHandle = OpenMesh::FaceHandle;
    using Tree = TriangleBSPTreeT<Mesh>;

    BaseRemesherT(Mesh& mesh, ProgressStep progress);
    virtual ~BaseRemesherT();
    BaseRemesherT(const BaseRemesherT&) = delete;
    BaseRemesherT& operator=(const BaseRemesherT&) = delete;

    // One run: selection step (mode 0 vertex selection, 1 face selection), `iterations`
    // rounds of split, collapse, flip and tangential smoothing, area balancing when
    // `area_iterations` > 0, cap flips, clean-up. Running out of memory empties the mesh;
    // another exception is reported and leaves the mesh as far as it got. Any other mode is
    // refused with a message on the error stream before anything changes: false then.
    bool remesh(unsigned iterations, unsigned area_iterations, bool use_projection = true, int selection_mode = 0);

    virtual void build_reference();
    virtual void release_reference();
    // Moves the vertex onto the nearest reference triangle and sets its normal from the
    // triangle's vertex normals. Safe to call for different vertices at once. Throws
    // std::runtime_error when the reference tree has not been built.
    virtual void project_to_reference(VertexHandle v);
    virtual bool too_long(VertexHandle a, VertexHandle b) const = 0;
    virtual bool too_short(VertexHandle a, VertexHandle b) const = 0;

    // --- the steps of a run (public so that they can be driven one by one) ---------------
    void lock_from_vertex_selection();
    void lock_from_face_selection();
    void run_iterations(unsigned iterations, unsigned area_iterations, bool use_projection);
    void split_long_edges();
    void collapse_short_edges();
    // True when collapsing h is refused by the mesh library or would turn a remaining face
    // around the vanishing vertex over (dot product of old and new normal <= 0).
    bool collapse_flips_normals(HalfedgeHandle h);
    void flip_edges();
    // True for a boundary edge, or when flipping would fold the two triangles.
    bool flip_folds_triangles(EdgeHandle e) const;
    void smooth_tangential(bool use_projection);
    void balance_areas(unsigned iterations, bool use_projection);
    void flip_caps();
    void finish_run();

    // --- the second set of names for the same operations --------------------------------
    void delete_reference() { release_reference(); }
    bool is_too_long(VertexHandle a, VertexHandle b) const { return too_long(a, b); }
    bool is_too_short(VertexHandle a, VertexHandle b) const { return too_short(a, b); }
    void smooth(bool use_projection) { smooth_tangential(use_projection); }
    void balance_area(unsigned iterations, bool use_projection) { balance_areas(iterations, use_projection); }
    void flip_cap_edges() { flip_caps(); }
    bool collapse_flips_normal(HalfedgeHandle h) { return collapse_flips_normals(h); }
    bool flip_folds(EdgeHandle e) const { return flip_folds_triangles(e); }
    bool selection_was_empty() const { return m_nothingSelected; }

    Mesh& mesh() { return m_mesh; }
    const Mesh* reference_mesh() const { return m_refMesh.get(); }
    const Tree* reference_tree() const { return m_refTree.get(); }
    bool nothing_selected() const { return m_nothingSelected; }

protected:
    // The shared start and end of both selection steps: status requested; feature corners
    // (feature vertices without exactly two feature edges) locked, reference built,
    // properties added.
    void begin_selection_step();
    void finish_selection_step();
    // Throws the "not built" error when the tree has no root (checked before parallel loops,
    // so that nothing throws inside them).
    void require_reference_tree() const;
    // project_to_reference for every vertex that is neither locked nor (with skipFeatures)
    // a feature vertex, nor excluded by `skip` (may be null), in parallel.
    void project_vertices(bool skipFeatures, const std::vector<std::uint8_t>* skip);
    void advance_progress(std::uint64_t n) {
        if (m_progress) m_progress(n);
    }

    Mesh& m_mesh;
    std::unique_ptr<Mesh> m_refMesh;
    std::unique_ptr<Tree> m_refTree;
    bool m_nothingSelected = true;
    OpenMesh::VPropHandleT<int> m_valences;
    OpenMesh::VPropHandleT<Point> m_update;
    OpenMesh::VPropHandleT<Scalar> m_area;
    ProgressStep m_progress;
    // Whether the selection step ran (so that finish_run releases what it requested).
    bool m_prepared = false;
};

template <class Mesh>
class UniformRemesherT : public BaseRemesherT<Mesh> {
public:
    using Base = BaseRemesherT<Mesh>;
    using Scalar = typename Base::Scalar;
    using VertexHandle = typename Base::VertexHandle;

    explicit UniformRemesherT(Mesh& mesh) : Base(mesh, ProgressStep()) {}
    UniformRemesherT(Mesh& mesh, std::nullptr_t) : Base(mesh, ProgressStep()) {}
    UniformRemesherT(Mesh& mesh, ProgressStep progress) : Base(mesh, std::move(progress)) {}
    // Any progress sink with advance(n), typically ProgressBase*; may be null.
    template <class Progress>
    UniformRemesherT(Mesh& mesh, Progress* progress) : Base(mesh, progress_step(progress)) {}

    // Stores the band and its squares (in the mesh scalar).
    void set_edge_lengths(Scalar minimum, Scalar maximum);
    // A run with the band 0.7 L to 1.4 L.
    bool remesh(double target_length, unsigned iterations, unsigned area_iterations, bool use_projection,
                int selection_mode);
    using Base::remesh;

    // Squared distance greater than the squared maximum / smaller than the squared minimum.
    bool too_long(VertexHandle a, VertexHandle b) const override;
    bool too_short(VertexHandle a, VertexHandle b) const override;

    Scalar max_edge_length() const { return m_max; }
    Scalar min_edge_length() const { return m_min; }
    Scalar max_edge_length2() const { return m_max2; }
    Scalar min_edge_length2() const { return m_min2; }

private:
    Scalar m_max = 0;
    Scalar m_max2 = 0;
    Scalar m_min = 0;
    Scalar m_min2 = 0;
};

// Mixed Voronoi area of a vertex (the obtuse-triangle rules of the area balancing).
template <class Mesh>
typename Mesh::Scalar vertex_voronoi_area(const Mesh& mesh, OpenMesh::VertexHandle v);
template <class Mesh>
typename Mesh::Scalar mixed_area(const Mesh& mesh, OpenMesh::VertexHandle v) {
    return vertex_voronoi_area(mesh, v);
}

// Axis-aligned box of all vertices (deleted ones included); both corners start at the first
// vertex, a zero box for an empty mesh.
template <class Mesh>
void mesh_bounding_box(const Mesh& mesh, typename Mesh::Point& minimum, typename Mesh::Point& maximum);

// The statistics block of a mesh: counts, NaN/infinite/zero vertex and face normals, box,
// squared edge lengths and face areas, all elements counted (deleted ones included). An
// empty title prints "Mesh".
template <class Mesh>
void print_mesh_statistics(const Mesh& mesh, const std::string& title, std::ostream& out);
template <class Mesh>
void print_mesh_report(const Mesh& mesh, const std::string& title, std::ostream& out) {
    print_mesh_statistics(mesh, title, out);
}

extern template class BaseRemesherT<TriMeshf>;
extern template class BaseRemesherT<TriMeshd>;
extern template class UniformRemesherT<TriMeshf>;
extern template class UniformRemesherT<TriMeshd>;

using UniformRemesherf = UniformRemesherT<TriMeshf>;
using UniformRemesherd = UniformRemesherT<TriMeshd>;

}  // namespace Remeshing
}  // namespace Xol
