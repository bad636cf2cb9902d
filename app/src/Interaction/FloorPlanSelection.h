#pragma once
// The tool that starts a new floor plan: in three modes the user picks the horizontal floor
// elements of the rooms, those of balconies and terraces, and the stair elements; may give a
// room element user labels and an area weight; and defines the plan's projection plane by a
// construction plane. Every selection click builds the full 3-D floor model of the choice; when
// that fails the holes of the model are shown and the error is reported. With a plane and
// rooms chosen the model is built once more and signalAcceptProjection is emitted; the
// receiver takes the model (floorModel) and the guideline set (currentGuidelineConfig).

#include "Data/FloorPlanComputeGuidelines.h"
#include "Geometry/Polygon3D.h"
#include "Interaction/PolygonProject.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Xol {

class FloorModel3D;

// The HUD widgets the tool drives besides its buttons: the user-label check list, the
// floor-plan base configuration (area weight) and the guideline set chooser. The application
// implements it over its HUD; a null callback disconnects the change notification.
class FloorPlanSelectionWidgets
{
public:
    virtual ~FloorPlanSelectionWidgets() = default;
    // Shows the label list expanded, or hides it.
    virtual void setLabelsVisible(bool visible) = 0;
    // Checks exactly the labels with these keys (no notification).
    virtual void setCheckedLabels(const std::set<std::string>& keys) = 0;
    virtual std::vector<std::string> checkedLabels() const = 0;
    virtual void setBaseConfigVisible(bool visible) = 0;
    // The area-weight spin box (setting it does not notify).
    virtual void setAreaWeight(int weight) = 0;
    virtual int areaWeight() const = 0;
    virtual void setGuidelinesVisible(bool visible) = 0;
    virtual FloorPlanComputeGuideline currentGuideline() const = 0;
    virtual void setOnLabelsChanged(std::function<void()> callback) = 0;
    virtual void setOnAreaWeightChanged(std::function<void()> callback) = 0;
};

class FloorPlanSelection : public PolygonProject
{
    Q_OBJECT
public:
    enum SelectionMode : int { Rooms = 0, Balcony = 1, Stairs = 2 };

    // A hole of the last failed model check: its closed outline and the outline's length.
    struct HoleLoop : public Polygon3D
    {
        double perimeter = 0.0;
    };

    // The plane is defined by construction planes only; defining it accepts at once.
    FloorPlanSelection(const ViewState* viewState, SurfaceElementPicking* surfacePicker,
                       ObjectPrimitiveColorPicking* scenePicker, SurfaceElementMap* elements,
                       const ReferenceFrame* frame, ToolPanel* hud, FloorPlanSelectionWidgets* widgets = nullptr);
    // Every element enabled and pickable again, hover marks cleared (selection marks stay).
    ~FloorPlanSelection() override;

    void reset() override;
    void mouseMove(float x, float y) override;
    void mousePress() override;
    // Control pressed over a floor makes it the floor to label, as a move with Control does.
    void modifiersChanged() override;
    void updateHelpText() override;

    void setSelectionMode(SelectionMode mode);
    SelectionMode selectionMode() const { return m_mode; }
    // The set of the current mode (the rooms set for an unknown mode).
    std::set<int>& selected_surfaces_current_mode();
    const std::set<int>& rooms() const { return m_rooms; }
    const std::set<int>& balcony() const { return m_balcony; }
    const std::set<int>& stairs() const { return m_stairs; }
    const std::set<int>& selectable() const { return m_selectable; }
    // 50 for a balcony element, otherwise 100.
    int defaultAreaWeight(int id) const;
    // Adds to ids every stair element connected to one of them through the watertight mesh
    // of all stair elements (ids unchanged when the mesh carries no element records).
    void expandStairGroups(std::set<int>& ids) const;
    // One polygon per boundary of the label element (none without one).
    void getLabelElementPolygons(std::vector<std::shared_ptr<Polygon3D>>& out) const;
    std::shared_ptr<FloorModel3D> floorModel() const { return m_floorModel; }
    FloorPlanComputeGuideline currentGuidelineConfig() const;
    const std::vector<HoleLoop>& holeLoops() const { return m_holeLoops; }
    int labelHover() const { return m_labelHover; }
    int labelElement() const { return m_labelElement; }
    // The selected room and balcony floors that do not carry exactly one room label.
    std::vector<int> unnamedFloors() const;
    // Why the last Accept did nothing (empty after a successful one or a change of the
    // selection or the plane).
    const QString& acceptRefusal() const { return m_acceptRefusal; }

signals:
    void signalSurfaceElementsEdited();
    void signalSelectableChanged();

public slots:
    void slotAccept() override;

private slots:
    void slotUpdateLabelSelection();
    void slotUpdateFloorPlanBaseConfig();

private:
    // Builds the full model from the three sets; on failure fills the hole loops (when asked)
    // and reports the error, except floors still to be named: the user is not done yet and
    // the hints say what is next. Returns the model on success.
    std::shared_ptr<FloorModel3D> buildModel(bool withHoles);
    void hideLabelWidgets();
    void showError(int code);

    FloorPlanSelectionWidgets* mp_widgets = nullptr;
    std::vector<HoleLoop> m_holeLoops;
    int m_labelHover = -1;
    int m_labelElement = -1;
    std::shared_ptr<FloorModel3D> m_floorModel;
    std::set<int> m_rooms, m_balcony, m_stairs;
    SelectionMode m_mode = Rooms;
    std::set<int> m_selectable;
    QString m_acceptRefusal;
};

}  // namespace Xol
