#pragma once
// The tool that inserts a new vertex into boundary edges of existing surface elements. While
// choosing, the edges within the selection radius of the surface point under the cursor are
// hovered, at most one per element (so an edge shared by adjacent surfaces is split in all of
// them), with Shift only those of the surface under the cursor. A click freezes the choice;
// then Return or Enter inserts at the mean of the closest points on the edges computed before
// the click, or the new vertex is picked like any corner (snapping never offers the vertices
// of the surfaces being split). The tool emits the chosen edges with the new vertex.

#include "Data/SurfaceElement.h"
#include "Interaction/ModelingTools.h"
#include "Interaction/ToolRecords.h"

#include <cstddef>
#include <vector>

namespace Xol {

class ToolPanel;

class ModelingSplitEdge : public CornerPickingTool
{
    Q_OBJECT
public:
    using InsertionEdge = ToolRecords::InsertionEdge;

    // Every pointer is optional and not owned; elementPicking picks the surface elements.
    explicit ModelingSplitEdge(const ViewState* view = nullptr, const PointData* data = nullptr,
                               const RegionGraphView* graph = nullptr, ObjectPrimitiveColorPicking* cloudPicking = nullptr,
                               ObjectPrimitiveColorPicking* elementPicking = nullptr, ToolPanel* panel = nullptr);
    ~ModelingSplitEdge() override;

    // Rebuilds the edge tree from the elements (none: an empty tree), then reset.
    void updateSurfaceBoundaryTree(const SurfaceElementMap* elements);
    const SurfaceElementMap* surfaceElements() const { return mp_elements; }

    // Back to choosing: nothing hovered or chosen, no snapping.
    void reset() override;
    // Choosing: the hover query; placing: the corner picking.
    void mouseMove(float x, float y) override;
    // Choosing: the hovered edges become chosen; placing: the corner picking.
    void mousePress() override;
    void modifiersChanged() override;
    // Return or Enter with chosen edges inserts at the frozen point (true).
    bool keyPress(int key) override;
    bool consumesKey(int key) const override;
    void updateHelpText() override;

    const SurfaceBoundaryTree& boundaryTree() const { return m_boundaryTree; }
    const std::vector<std::size_t>& hoverEdges() const { return m_hoverEdges; }
    const std::vector<std::size_t>& selectedEdges() const { return m_selectedEdges; }
    const Vec3f& insertPoint() const { return m_insertPoint; }
    const Vec3f& hoverPoint() const { return m_hoverPoint; }
    bool hoverPointValid() const { return m_hoverPointValid; }
    bool multiSurface() const { return m_multiSurface; }

signals:
    void signalPointInserted(const std::vector<Xol::ToolRecords::InsertionEdge>& edges,
                             const Xol::ConstraintVertex& vertex);

public slots:
    void slotCornerPicked(const Xol::ConstraintVertex& vertex);
    void slotReset();
    void slotInvalidateMousePosition() override;
    // Drops the last accepted constraint when there is one.
    void slotRemoveLastConstraint();

protected:
    // Emits the chosen edges with the vertex and starts over.
    void emitInsertion(const ConstraintVertex& vertex);

    ObjectPrimitiveColorPicking* mp_elementPicking = nullptr;
    Vec3f m_hoverPoint{0.0f, 0.0f, 0.0f};
    bool m_hoverPointValid = false;
    std::vector<std::size_t> m_hoverEdges;
    Vec3f m_insertPoint{0.0f, 0.0f, 0.0f};
    std::vector<std::size_t> m_selectedEdges;
    bool m_multiSurface = true;
    ToolPanel* mp_hud = nullptr;
    SurfaceBoundaryTree m_boundaryTree;
    const SurfaceElementMap* mp_elements = nullptr;
};

}  // namespace Xol
