#pragma once
// The id-colour picking of the surface elements, which also tells which boundary of which
// element (and which edge of it) the cursor designates. Elements lie side by side and share
// edges: near a shared edge the boundary on whose inner side the cursor lies wins; inside an
// element far from every edge its nearest boundary wins.

#include "Data/SurfaceElement.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"

#include <cstdint>

namespace Xol {

struct ViewState;

// Result of get_picked_boundary: the same layout as the boundary tree's edge records. All
// -1 when nothing was found; slot and edge -1 when a whole boundary is named.
struct PickedBoundary {
    int32_t slot = -1;            // position of the element in the boundary tree's element list
    int32_t element_id = -1;
    int32_t boundary_index = -1;
    int32_t edge = -1;            // first vertex of the edge within the boundary

    bool operator==(const PickedBoundary& o) const {
        return slot == o.slot && element_id == o.element_id && boundary_index == o.boundary_index && edge == o.edge;
    }
    bool found() const { return element_id != -1; }
};

class SurfaceElementPicking : public ObjectPrimitiveColorPicking
{
public:
    SurfaceElementPicking() = default;
    ~SurfaceElementPicking() override;

    // The boundary-edge index of the project's elements (borrowed; its owner rebuilds it
    // when the elements change). Null: nothing is ever picked as a boundary.
    void set_boundary_tree(const SurfaceBoundaryTree* tree) { m_boundaryTree = tree; }
    const SurfaceBoundaryTree* boundary_tree() const { return m_boundaryTree; }

    // World distance within which boundary edges count as near the cursor.
    double proximity_distance() const { return m_proximity; }
    void set_proximity_distance(double d) { m_proximity = d; }

    // The boundary (edge) under the cursor (viewport fractions). pick(x, y) must have been
    // called for the same position. Verbose messages go to the log.
    PickedBoundary get_picked_boundary(float x, float y, const ViewState* view, bool verbose) const;

private:
    const SurfaceBoundaryTree* m_boundaryTree = nullptr;
    double m_proximity = 0.15;
};

}  // namespace Xol
