/*
 * Lets Qt find the tool records by the type names spelled in signal signatures, which queued
 * connections rely on to copy arguments.
 */
#include "Interaction/ToolRecords.h"

namespace Xol::ToolRecords {

void register_tool_record_metatypes() {
    register_constraint_vertex_metatypes();
    qRegisterMetaType<InsertionEdge>("InsertionEdge");
    // Adds an alias for the same meta-type id; Qt matches names as text, so an alias in C++ is not
    // enough.
    qRegisterMetaType<InsertionEdge>("ModelingSplitEdge::InsertionEdge");
    qRegisterMetaType<InsertionEdgeVec>("InsertionEdgeVec");
    qRegisterMetaType<InsertionEdgeVec>("std::vector<ModelingSplitEdge::InsertionEdge>");
    qRegisterMetaType<SurfacePoint>("SurfacePoint");
    qRegisterMetaType<SurfacePoint>("ModelingNodeCorrect::SurfacePoint");
    qRegisterMetaType<SurfacePointVec>("SurfacePointVec");
    qRegisterMetaType<SurfacePointVec>("std::vector<ModelingNodeCorrect::SurfacePoint>");
    // Only the qualified name is registered here, so a lookup of plain "SurfaceBoundary" does not
    // reach this record through this call.
    qRegisterMetaType<SurfaceBoundary>("ModelingIntersect::SurfaceBoundary");
    qRegisterMetaType<ConstraintVertexVec>("std::vector<ConstraintVertex>");
}

}  // namespace Xol::ToolRecords
