#pragma once
// The object-selection tool's watertight model: the project's surface elements glued into
// one triangle mesh, with the element, boundary and vertex of every halfedge (halfedge
// property "HPropObjectBoundaryVertexIds"), a kd-tree from a 3-D point to its face and the
// visit stamps of the semantic flood fill.

#include "Geometry/MeshTypes.h"
#include "Geometry/TriangleKDTree.h"
#include "Interaction/ObjectSelection.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace Xol {

// Marks of the faces visited by the current flood. Starting a flood costs one counter step;
// the stamps are cleared only when the counter would run out.
struct FaceVisitStamps
{
    static constexpr uint64_t kLastCounter = std::numeric_limits<uint64_t>::max() - 1;

    std::vector<uint64_t> stamps;
    uint64_t counter = 0;

    explicit FaceVisitStamps(size_t faces = 0) : stamps(faces, 1) {}

    void newGeneration()
    {
        if (counter == kLastCounter) {
            std::fill(stamps.begin(), stamps.end(), 0);
            counter = 0;
        } else {
            ++counter;
        }
    }
    bool visited(size_t face) const { return stamps[face] == counter + 1; }
    void mark(size_t face)
    {
        if (stamps[face] <= counter) stamps[face] = counter + 1;
    }
};

class ObjectSelection::WTMesh : public TriMeshd
{
public:
    // Depth of the face kd-tree.
    static constexpr int kTreeDepth = 11;

    std::unique_ptr<FaceVisitStamps> visits;
    OpenMesh::HPropHandleT<Vec3i> boundaryIds;  // invalid until found
    std::unique_ptr<TriangleKDTreeT<TriMeshd>> kdTree;

    // Per face the first int of its halfedge's property, read once when the mesh is complete.
    std::vector<int32_t> faceElements;

    // The element a face comes from (-1 none).
    int32_t faceElement(FaceHandle f) const
    {
        if (!f.is_valid() || size_t(f.idx()) >= faceElements.size()) return -1;
        return faceElements[size_t(f.idx())];
    }
};

}  // namespace Xol
