#pragma once
// The stairs tool: turns the selected stair surface (an inclined outline spanning a flight of
// stairs) into treads and risers. While it is active the user picks horizontal planes in the
// cloud or, with Ctrl, places a horizontal plane at the picked point; after each click the
// number of steps is chosen again from the rise and the picked heights and the model is shown.
// Accept (button or Return) emits the stair surface's id; the main window then reads the
// tread and riser polygons and replaces the surface by them.
//
// Heights are measured along the z axis of the project's reference frame.

#include "Data/ConstraintVertex.h"
#include "Geometry/StairModel.h"
#include "Interaction/RegionPicker.h"

#include <array>
#include <memory>
#include <vector>

namespace Xol {

class ReferenceFrame;
class SurfaceElement;
class SurfaceElementMap;
class ToolPanel;
struct OverlayBuild;
struct PickerRenderObjects;

class ModelingStairs : public RegionPicker
{
    Q_OBJECT
public:
    using Polygon = std::vector<ConstraintVertex>;

    // Every pointer is optional and not owned: data/graph/cloudPicking the cloud whose regions
    // give planes, frame the project's reference frame (none: the world axes), panel the HUD
    // and status bar.
    explicit ModelingStairs(const ViewState* view = nullptr, const PointData* data = nullptr,
                            const RegionGraphView* graph = nullptr, ObjectPrimitiveColorPicking* cloudPicking = nullptr,
                            const ReferenceFrame* frame = nullptr, ToolPanel* panel = nullptr);

    // Takes the stair surface from the elements' selection and finds its bottom edge, top edge
    // and sides; false (with the model's message) when the selection or the outline does not
    // fit a stair model, and the tool must not be used.
    bool extractStairPolygon(const SurfaceElementMap& elements);

    // Planes and model gone, the constraint limit back to 1; the stair surface stays.
    void reset() override;
    void mouseMove(float x, float y) override;
    void mousePress() override;
    void modifiersChanged() override;
    // Return emits signalAccept; no key is ever consumed.
    bool keyPress(int key) override;
    void updateHelpText();

    // Within 7 degrees of the reference frame's up axis (either direction).
    bool isHorizontalConstraint(const Vec3d& normal) const;

    const std::shared_ptr<SurfaceElement>& surface() const { return m_surface; }
    const StairModel& model() const { return m_model; }
    // The step corners along side 0 and side 1 of the last model found (bottom to top).
    const std::array<std::vector<Vec3d>, 2>& sidePoints() const { return m_sidePoints; }
    const std::vector<Polygon>& horizontalPolygons() const { return horizontal; }
    const std::vector<Polygon>& verticalPolygons() const { return vertical; }
    bool directPicking() const { return m_directPicking; }

    // Treads and risers of the current model (four corners each), read by the main window.
    std::vector<Polygon> horizontal;
    std::vector<Polygon> vertical;

signals:
    void signalAccept(int id);

public slots:
    void slotInvalidateMousePosition();
    void slotSetConstructionConstraintCandidate(const Xol::Vec3d& position, const Xol::Vec3d& normal);
    void slotAddConstructionConstraint(const Xol::Vec3d& position, const Xol::Vec3d& normal);
    void slotReset();
    void slotAccept();

private:
    // The reference frame's origin and unit up axis into the model.
    void updateFrame();
    Vec3d upAxis() const;
    // Chooses the steps for the accepted planes; a failure leaves no polygons.
    void rebuildModel();

    const ReferenceFrame* mp_referenceFrame = nullptr;
    std::shared_ptr<SurfaceElement> m_surface;
    StairModel m_model;
    std::array<std::vector<Vec3d>, 2> m_sidePoints;
    ToolPanel* mp_hud = nullptr;
    bool m_directPicking = false;
};

// The overlay: constraint planes, the cursor sphere (not with Ctrl), the step corners of both
// sides and the outlines of the treads and risers.
void buildToolOverlay(OverlayBuild& build, const ModelingStairs& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const ModelingStairs& tool);

}  // namespace Xol
