#include "Interaction/ModelingTools.h"

namespace Xol {

void CornerPickingTool::setSnappingPoints(std::shared_ptr<const SnappingPointList> points)
{
    m_snappingPoints = std::move(points);
    reset();
}

bool ModelingExtrude::getExtrusionResult(std::vector<ConstraintPolygon>& polygons, int& element_id,
                                         int& boundary_index) const
{
    polygons = m_result.polygons;
    element_id = m_result.element_id;
    boundary_index = m_result.boundary_index;
    return m_result.success;
}

void ModelingExtrude::reset()
{
    m_result = ExtrusionResult{};
    CornerPickingTool::reset();
}

void ModelingStairs::reset()
{
    horizontal.clear();
    vertical.clear();
    InteractionBase::reset();
}

}  // namespace Xol
