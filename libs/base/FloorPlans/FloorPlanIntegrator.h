#pragma once
// The context of one floor-plan generation run: the full 3-D model the plan is generated from
// and the new 2-D floor model it fills. Built on the stack by the caller after both models
// exist; both outlive it.

namespace Xol {

class FloorModel2D;
class FloorModel3D;

class FloorPlanIntegrator
{
public:
    FloorPlanIntegrator(FloorModel3D* full, FloorModel2D* plan) : m_full(full), m_plan(plan) {}

    FloorModel3D* full_model() const { return m_full; }
    FloorModel2D* floor_model() const { return m_plan; }

private:
    FloorModel3D* m_full = nullptr;  // not owned
    FloorModel2D* m_plan = nullptr;  // not owned
};

}  // namespace Xol
