#pragma once
// The tool that places doors and windows into walls. It owns one element (a door in mode 0, a
// window in mode 1) and feeds it the mouse: while walls are still missing, hovering finds the
// wall surface under the cursor and a press adds it to the element; once the element has all
// its walls, hovering selects a face of the box and moving with the button held drags it.
// Return or the accept button hand the element to the main window (signalAcceptElement),
// which integrates it into the walls and resets the tool.
//
// The HUD shows the elements configuration panel (its tab chooses the mode, its settings go
// to the element), the reset button and, once the element is complete, the accept button;
// the element writes its hints into the status bar. GUI thread only.

#include "Interaction/ModelingElementBase.h"
#include "Interaction/RegionPicker.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Xol {

class ReferenceFrame;
class SurfaceElementMap;
class SurfaceElementPicking;
class ToolPanel;
struct OverlayBuild;
struct PickerRenderObjects;

class ModelingElementsPicker : public RegionPicker
{
    Q_OBJECT
public:
    // The HUD panel the tool shows (ToolPanel::addPanel).
    static constexpr const char* kConfigPanel = "elements_config_widget";

    // Makes the element of a mode (0 door, 1 window) over the cloud, its region graph and the
    // project's reference frame; null for a mode without an element.
    using ElementFactory = std::function<std::shared_ptr<ModelingElementBase>(int mode, PointData* data,
                                                                              RegionGraphView* graph,
                                                                              const ReferenceFrame* frame)>;
    // The program's elements: a door with two walls, a window.
    static ElementFactory defaultElementFactory();

    // Every pointer is optional and not owned: surfacePicking picks the walls, elements are
    // the project's surfaces (their enabled and pick flags are switched), data/graph/
    // regionPicking the cloud whose regions the element's faces are dragged to, frameSource
    // gives the up axis, hud the HUD and status bar. An empty factory takes the default one.
    ModelingElementsPicker(const ViewState* view, SurfaceElementPicking* surfacePicking, SurfaceElementMap* elements,
                           PointData* data, const RegionGraphView* graph, ObjectPrimitiveColorPicking* regionPicking,
                           const ReferenceFrame* frameSource, ToolPanel* hud, ElementFactory factory = {});
    // Shows and puts every surface element back into the pick buffer.
    ~ModelingElementsPicker() override;

    void reset() override;
    void mouseMove(float x, float y) override;
    // Adds the wall under the cursor while walls are missing; with a complete element it only
    // starts the drag that the following moves perform.
    void mousePress() override;
    void mouseRelease() override;
    void modifiersChanged() override {}
    // Return (not the keypad's Enter) with a complete element accepts it.
    bool keyPress(int key) override;
    bool consumesKey(int key) const override;

    // 0 door, 1 window: resets, replaces the element by a new one of that kind (another mode
    // keeps the element) and applies the panel's settings to it.
    void setElementMode(int mode);
    // Panel visible, reset hidden, accept visible exactly when the element is complete, the
    // element's hints.
    void updateHud();

    const std::shared_ptr<ModelingElementBase>& element() const { return m_element; }
    int elementMode() const { return m_elementMode; }
    int hoveredSurfaceId() const { return m_hoveredSurfaceId; }
    bool dragging() const { return m_dragging; }
    const SurfaceElementMap* surfaceElements() const { return mp_surfaceElements; }
    const RegionGraphView* regionGraph() const { return mp_regionGraph; }
    // The cursor state as the element takes it.
    ElementPick elementPick() const;

signals:
    void signalSelectionChanged();
    void signalAcceptElement();

public slots:
    // A construction plane offered by the main window only ends the current hover.
    void slotSetConstructionConstraintCandidate(const Xol::Vec3d& position, const Xol::Vec3d& normal);
    void slotAddConstructionConstraint(const Xol::Vec3d& position, const Xol::Vec3d& normal);
    void slotReset();
    // The cursor left the viewer or passed over the HUD: nothing is hovered.
    void slotInvalidateMousePosition();
    void slotAccept();
    // The panel's settings go to the element; a change that needs it rebuilds the element.
    void slotElementConfigChanged();

private slots:
    void slotTabChanged(int index);

private:
    // applyConfig from the panel; a change of the wall count rebuilds the element with the
    // walls chosen so far (as many as it now takes).
    void applyPanelConfig();
    // Every surface element shown and in the pick buffer, nothing hovered.
    void releaseSurfaces();
    // The chosen walls hidden and out of the pick buffer (every surface hidden once the
    // element has all its walls), so that the cloud behind them can be picked.
    void hideChosenWalls();

    SurfaceElementPicking* mp_surfacePicking = nullptr;
    SurfaceElementMap* mp_surfaceElements = nullptr;
    PointData* mp_elementData = nullptr;
    const ReferenceFrame* mp_frameSource = nullptr;
    ElementFactory m_factory;
    int m_elementMode = 0;
    std::shared_ptr<ModelingElementBase> m_element;
    int m_hoveredSurfaceId = -1;
    bool m_dragging = false;
    ToolPanel* mp_hud = nullptr;
    QObject* mp_configPanel = nullptr;
};

// The overlay: the wall under the cursor while walls are chosen; once the element is complete
// the candidate planes with the chosen walls, the plan symbols, the region outlines with
// arrows on the faces not yet placed, ticks at the planar regions the sides are attached to,
// the active region (and with Control a shading square in its plane); the mouse marker or
// cursor sphere.
void buildToolOverlay(OverlayBuild& build, const ModelingElementsPicker& tool);
// The colour of the tick at planar region `regionIndex`: a hue hashed from the index (full
// saturation, half lightness), alpha 0.7.
Vec4f elementRegionTickColor(std::int64_t regionIndex);
void createPickerRenderObjects(PickerRenderObjects& record, const ModelingElementsPicker& tool);

}  // namespace Xol
