#pragma once
// The tool that moves or deletes boundary vertices of existing surface elements. While
// nothing is selected every boundary vertex is a snapping target (up to 1,000 candidates); a
// click selects, per element, the first candidate near the cursor, on every element nearby or
// with Shift only on the one under the cursor, so a corner shared by several surfaces moves
// as one. The new position is then picked like any corner; the tool emits the selected
// vertices with the new vertex record, or from the delete button the vertices alone.

#include "Interaction/ModelingTools.h"
#include "Interaction/ToolRecords.h"

#include <map>
#include <memory>
#include <vector>

namespace Xol {

class SurfaceElement;
class ToolPanel;

class ModelingNodeCorrect : public CornerPickingTool
{
    Q_OBJECT
public:
    using SurfacePoint = ToolRecords::SurfacePoint;

    // Every pointer is optional and not owned; elementPicking picks the surface elements.
    explicit ModelingNodeCorrect(const ViewState* view = nullptr, const PointData* data = nullptr,
                                 const RegionGraphView* graph = nullptr,
                                 ObjectPrimitiveColorPicking* cloudPicking = nullptr,
                                 ObjectPrimitiveColorPicking* elementPicking = nullptr, ToolPanel* panel = nullptr);
    ~ModelingNodeCorrect() override;

    // Takes the project's elements (shared, not copied), then reset.
    void setSurfaceElements(const SurfaceElementMap* elements);
    const SurfaceElementMap* surfaceElements() const { return mp_elements; }

    // Nothing selected; every element vertex a snapping target.
    void reset() override;
    void mouseMove(float x, float y) override;
    // Selecting, or with a selection the corner picking.
    void mousePress() override;
    void modifiersChanged() override;
    // Backspace drops the selection, else the last constraint (true).
    bool keyPress(int key) override;
    bool consumesKey(int key) const override;
    void updateHelpText() override;

    // The vertices a click would select now.
    std::vector<SurfaceElementSnappingPoint> collectSelectedVertices() const;

    const std::map<int, std::shared_ptr<SurfaceElement>>& elements() const { return m_surfaceElements; }
    const std::vector<SurfaceElementSnappingPoint>& selectedVertices() const { return m_selectedVertices; }
    bool multiSurface() const { return m_multiSurface; }

signals:
    void signalPointCorrected(const std::vector<Xol::ToolRecords::SurfacePoint>& points,
                              const Xol::ConstraintVertex& vertex);
    void signalPointsDeleted(const std::vector<Xol::ToolRecords::SurfacePoint>& points);

public slots:
    void slotCornerPicked(const Xol::ConstraintVertex& vertex);
    // Drops the last accepted constraint when there is one.
    void slotRemoveLastConstraint();
    void slotUnselectMoveVertex();
    void slotInvalidateMousePosition() override;
    void slotDeleteSelectedVertices();

protected:
    std::vector<SurfacePoint> selectedPoints() const;

    ObjectPrimitiveColorPicking* mp_elementPicking = nullptr;
    std::map<int, std::shared_ptr<SurfaceElement>> m_surfaceElements;
    std::vector<SurfaceElementSnappingPoint> m_selectedVertices;
    bool m_multiSurface = true;
    ToolPanel* mp_hud = nullptr;
    const SurfaceElementMap* mp_elements = nullptr;
};

}  // namespace Xol
