#pragma once
// The dense surface job (Worker::computePoissonMesh) and its mesh routines: the screened
// Poisson reconstruction of the active cloud becomes a float triangle mesh in a new mesh
// object, then long triangles and small pieces are dropped, tiny edges collapsed, the mesh
// smoothed, remeshed uniformly and cleaned of regions far from the cloud. Every threshold
// follows from the target edge length L.

#include "Geometry/MeshTypes.h"

#include <functional>
#include <vector>

namespace Xol {

// Appends one list of face indices per edge-connected component of the faces, each in
// breadth-first visiting order from its lowest face; components in the order of their
// lowest face.
void face_connected_components(const TriMeshf& mesh, std::vector<std::vector<int>>& components);

// Collapses the edges shorter than `length` (strictly), in passes over the edges existing at
// the start of each pass (at most 100), keeping a boundary end when exactly one end is on the
// boundary; locked edges are left. The surviving vertex keeps its position. Ends with the
// mesh library's garbage collection.
void collapse_epsilon_edges(TriMeshf& mesh, float length);

// The reconstruction the job runs; by default PoissonRecon::run. Tests install a scripted one
// that fills the reconstruction's output record; an empty function restores the default.
using PoissonReconRunner = std::function<bool()>;
void setPoissonReconRunner(PoissonReconRunner runner);

}  // namespace Xol
