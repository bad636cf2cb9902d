#pragma once
// Result records of the modelling tools. The tools hand them to the main window through
// signals, by const reference, on the GUI thread. Besides ConstraintVertex (the point record,
// owned by the data layer) they are small index records naming places in the existing
// surface elements:
//   - InsertionEdge (ModelingSplitEdge::InsertionEdge): one boundary edge, the edge record of
//     the boundary edge tree;
//   - SurfacePoint (ModelingNodeCorrect::SurfacePoint): one boundary vertex;
//   - SurfaceBoundary (ModelingIntersect::SurfaceBoundary): one boundary of one element,
//     (-1, -1) when nothing is chosen.
// The records live in namespace Xol::ToolRecords so that SurfaceBoundary does not collide
// with the data layer's boundary class; the tool classes take them in with using-declarations.

#include "Data/ConstraintVertex.h"
#include "Data/SurfaceElement.h"

#include <QMetaType>

#include <cstdint>
#include <vector>

namespace Xol::ToolRecords {

// elementIndex: position of the element in the edge tree's element list; surfaceId: the
// element's id (from 0x10000); boundaryIndex: 0 the outer polygon, higher the holes;
// edgeIndex: the edge's first vertex (the edge runs to the next vertex, cyclically).
using InsertionEdge = SurfaceBoundaryTree::EdgeDescription;
using InsertionEdgeVec = std::vector<InsertionEdge>;

struct SurfacePoint {
    int32_t surfaceId = -1;
    int32_t boundaryIndex = -1;
    int32_t vertexIndex = -1;

    bool operator==(const SurfacePoint&) const = default;
};
using SurfacePointVec = std::vector<SurfacePoint>;

struct SurfaceBoundary {
    int32_t surfaceId = -1;
    int32_t boundaryIndex = -1;

    bool is_none() const { return surfaceId == -1 && boundaryIndex == -1; }
    bool operator==(const SurfaceBoundary&) const = default;
};

// Registers every payload of the tools' result signals with Qt's meta-type system, under the
// records' own names and under the names the tool classes give them ("ConstraintVertex",
// "ConstraintVertexVec", "ModelingSplitEdge::InsertionEdge", "ModelingNodeCorrect::SurfacePoint",
// "ModelingIntersect::SurfaceBoundary" and the vectors). Safe to call more than once.
void register_tool_record_metatypes();

}  // namespace Xol::ToolRecords

Q_DECLARE_METATYPE(Xol::ToolRecords::InsertionEdge)
Q_DECLARE_METATYPE(Xol::ToolRecords::InsertionEdgeVec)
Q_DECLARE_METATYPE(Xol::ToolRecords::SurfacePoint)
Q_DECLARE_METATYPE(Xol::ToolRecords::SurfacePointVec)
Q_DECLARE_METATYPE(Xol::ToolRecords::SurfaceBoundary)
