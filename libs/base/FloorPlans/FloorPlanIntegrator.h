#pragma once
// The context of one floor-plan generation run: the full 3-D model the plan is generated from
// and the new 2-D floor model it fills. Built on the stack by the caller after both models
// exist; both outlive it.
//
// Stage two of the generation, in this order once init_full_model has built the full model:
// init_floor_model (the areas with their values; stop when it returns false), integrate_doors,
// integrate_windows, integrate_stairs and init_point_positions. Each step appends to what the
// earlier ones built; diagnostics go to the log as plain lines.

#include "FloorPlans/FPAreas.h"

#include <vector>

namespace Xol {

class FloorModel2D;
class FloorModel3D;

class FloorPlanIntegrator
{
public:
    FloorPlanIntegrator(FloorModel3D* full, FloorModel2D* plan) : m_full(full), m_plan(plan) {}

    FloorModel3D* full_model() const { return m_full; }
    FloorModel2D* floor_model() const { return m_plan; }

    // Replaces the plan's mesh by the faces of the full model's areas flattened into the base
    // plane (z = 0), with one element record (type 0, "AreaId" u) and one area record per area
    // u: floor height, base area and mesh, label anchor and name for rooms and balconies; for
    // rooms also the sections at 1.0, 2.0, 2.2 and 1.5 m above the floor, the reduced base area,
    // the volume, the attic flag or ceiling height, the window area and the warnings flag
    // (too little area at 2.2 m or a ceiling below the plan's "MinRoomHeight", 2.2 m when
    // absent). True once it has run; false only without both models.
    bool init_floor_model();

    // Cuts each door (bottom elements in ascending id order) into the plan between the floor
    // boundaries of the areas it joins: an element record of type 2 with the door's
    // "AttachedFlags", "ElementDirection", "SubType", "SubElements" and "DoorOpeningAngle", its
    // faces and corner marks. A door whose corners or footprint cannot be found adds nothing.
    void integrate_doors();
    // Cuts each wall window into the plan like a door (type 1, "SubType" and "SubElements");
    // a window in a roof sloped more than 7 degrees (unless its "SubType" is 1) becomes a
    // quadrilateral of its own in layer 1.
    void integrate_windows();
    // Adds each stairs piece as a row of step quadrilaterals in layer 1, one element record
    // (type 3, "SubId" k, "LayerId" 1) per step. A piece without a bottom edge (a halfedge of
    // its outline between two riser vertices that touch no tread) is skipped.
    void integrate_stairs();
    // Stores every plan vertex's point as both its unrectified and its rectified position.
    void init_point_positions();

    // The four corners of a door's or window's bottom element, in the order of its first
    // boundary: the boundary vertices on the bottom side and on the left or right side. False
    // when the boundary cannot be traced or there are not exactly four.
    bool corner_points(int elementId, std::vector<CornerPoint>& corners) const;
    // The footprint of an opening between corners a, a + 1 (back) and a + 2, a + 3 (front):
    // corner vertices taken from the plan, traced down to a room's floor boundary or added;
    // the plan's boundary paths joining them; the polygon filled with new faces (in `faces`)
    // and the four corner vertices in `vertices`. On failure every vertex added for it is
    // removed again (a vertex that split a boundary edge by collapsing the split, so that the
    // faces around it stay) and false is returned.
    bool integrate_opening(const std::vector<CornerPoint>& corners, std::vector<int>& vertices, std::vector<int>& faces,
                           int a, int type);

private:
    // Element record `type` with the given properties; its index.
    int append_element(int type);
    // Gives the faces the element (and layer, when not 0) and marks the corners.
    void label_faces(int element, const std::vector<int>& faces, int layer, const std::vector<int>& corners);

    FloorModel3D* m_full = nullptr;  // not owned
    FloorModel2D* m_plan = nullptr;  // not owned
};

}  // namespace Xol
