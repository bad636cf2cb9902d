#pragma once
// The 2-D editor of a floor plan, shown in place of the 3-D viewer: the plan's graphics scene
// in a GraphicsViewerWidget, driven by the main window's HUD in three interaction modes.
//
//   Visualization (0): the check list chooses the plan's display layers; area labels are
//     dragged, area stamps and the legend are edited by double-click or the "Configure" menu.
//   Measurement (1): distance measurements are picked on the layout, dragged and deleted.
//   Rectification (2): vertices, lines and grid points of the merged floor model are picked,
//     turned into rectification constraints and solved; every run can be undone and redone.
//
// The editor keeps the merged model of the plan's floor model (rebuilt on every mode change),
// the pickable items of the selectable layers, and an unbounded undo list of rectification
// states. It never owns the HUD, the data object or the user labels. GUI thread only; the
// rectifier and the dialogs run synchronously inside the handlers.

#include "Data/UndoList.h"
#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/Rectifier.h"
#include "Utils/VectorTypes.h"
#include "Widgets/GraphicsViewerWidget.h"

#include <QMetaObject>

#include <cstdint>
#include <memory>
#include <vector>

class QGraphicsItem;

namespace Xol {

class DataObject;
class FloorAreaProperties;
class FloorModel2DSelection;
class HudPushButton;
class HudWidget;
class UserLabelMap;
class UserLabelObject;

class FloorPlanEditor : public GraphicsViewerWidget
{
    Q_OBJECT
public:
    enum InteractionMode { Visualization = 0, Measurement = 1, Rectification = 2 };
    enum RectifyMode { None = 0, PointPosition = 1, Axes = 2, CoincidentLines = 3, Orthogonal = 4, Offset = 5 };

    // An area-label drag: the press point and the area's label anchor at the press (plan
    // coordinates), and the area being dragged.
    struct TransformState
    {
        double startX = 0.0;
        double startY = 0.0;
        double startAnchor[2] = {0.0, 0.0};
        bool active = false;
        int area = -1;
    };

    // One rectification state: clones of the plan's user constraints and the rectified
    // position of every merged-model vertex, in vertex order.
    struct DataSnapshot
    {
        FloorPlanRectifier::ConstraintList constraints;
        std::vector<Vec3d> rectifiedPositions;
    };

    explicit FloorPlanEditor(QWidget* parent = nullptr);
    ~FloorPlanEditor() override;

    // Shows the plan of a floor-plan entry in Visualization mode with an empty undo list and
    // the editor's HUD elements. Nothing for a null entry, an entry without a plan or a plan
    // without its floor model.
    void setDataObject(HudWidget* hud, UserLabelObject* userLabels, DataObject* floorPlanObject);
    // Clears the plan's items and stops showing it (the undo list stays until the next plan).
    void clearDataObject();

    // The two mode switches (nothing without a HUD); every entry drops the picks.
    void setInteractionMode(int mode);
    void setRectifyMode(int mode);
    // The pickable items of the checked model layers (Rectification mode).
    void updateSelectableModels();
    // Rebuilds the plan's items for the mode (storing the check list's display flags in
    // Visualization mode), fits the view when asked and marks the entry modified.
    void updateScene(bool fit);
    // The status-bar hint of the current mode.
    void showModeHint();

    // The undo list of rectification states.
    void push_state();
    bool restoreState(const std::shared_ptr<DataSnapshot>& snapshot);
    bool undo();
    bool redo();

    // Stores the state before the run, rectifies with the plan's user constraints and redraws.
    void rectify(int maxIterations);
    // Drops the user constraints and brings back the measured positions.
    void resetRectification();
    // Turns the picks of the Axes, CoincidentLines and Offset modes into constraints and
    // rectifies; false when nothing was added.
    bool acceptSelection();
    // Derives constraints from the model alone and rectifies.
    void autoRectify();
    // Opens the area-stamp dialog for the areas and applies it on OK.
    void configureAreas(const std::vector<FloorAreaProperties*>& areas);

    // --- State, as tests and the main window read it --------------------------------------
    int interactionMode() const { return m_interactionMode; }
    int rectifyMode() const { return m_rectifyMode; }
    DataObject* dataObject() const { return mp_dataObject; }
    HudWidget* hud() const { return mp_hud; }
    // The plan of the shown entry (null while none is shown).
    FloorPlan* floorPlan() const;
    FPMergedModel& mergedModel() { return m_mergedModel; }
    const std::shared_ptr<FloorModel2DSelection>& selection() const { return m_selection; }
    const UndoList<DataSnapshot>& undoList() const { return m_undoList; }
    // How often the scene was rebuilt (updateScene) since construction.
    std::uint64_t sceneUpdates() const { return m_sceneUpdates; }
    // The plan point (metres) under a widget position of the view.
    Vec2d planPoint(const QPointF& viewPosition) const;
    // The widget position of the view that shows a plan point.
    QPoint viewPoint(const Vec2d& planPoint) const;

    // Pick limits and hint of a rectify mode (-1: no limit).
    static void rectifyPickLimits(int mode, int& maxVertices, int& maxEdges);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The HUD button of a rectify mode (1..5), null for others.
    HudPushButton* constraintButton(int mode) const;
    void connectModeButtons();
    void disconnectModeButtons();
    // Reset while the plan has user constraints; auto-rectification always.
    void updateRectifyButtons();
    void markModified();
    const UserLabelMap* userLabelMap() const;
    // The area whose properties an item's payload names, checked against the plan's areas;
    // null for other items. index receives the area's index.
    FloorAreaProperties* areaOfItem(const QGraphicsItem* item, int* index = nullptr) const;
    // The plan's measurement an item's payload names; null for other items.
    FloorPlan::MeasurementBase* measurementOfItem(const QGraphicsItem* item) const;
    // The selected items whose payload is an area, in selection order.
    std::vector<FloorAreaProperties*> selectedAreas() const;
    // The click constraints of PointPosition and Orthogonal after a committed pick.
    void addClickConstraints();
    // rectify without storing the state first.
    void runRectification(int maxIterations);
    // Stores the state, adds the constraints, rectifies with maxIterations and re-enters the rectify mode;
    // false (nothing run) for an empty list.
    bool applyConstraints(const FloorPlanRectifier::ConstraintList& constraints, int maxIterations);
    void pressVisualization(QMouseEvent* event, const Vec2d& plan);
    void pressMeasurement(QMouseEvent* event);
    void pressRectification(QMouseEvent* event);
    void moveMeasurement(const QPointF& scene, const Vec2d& plan);
    void moveRectification(const Vec2d& plan);
    // The legend dialog for the plan; applied on OK.
    void configureLegend();

    HudWidget* mp_hud = nullptr;
    DataObject* mp_dataObject = nullptr;
    FPMergedModel m_mergedModel;
    UserLabelObject* mp_userLabels = nullptr;
    int m_interactionMode = Visualization;
    // The mode the Rectify button returns to when it is unchecked.
    int m_modeBeforeRectification = Visualization;
    int m_rectifyMode = None;
    QGraphicsItem* mp_grabbedItem = nullptr;
    std::shared_ptr<TransformState> m_transformState;
    std::shared_ptr<FloorModel2DSelection> m_selection;
    UndoList<DataSnapshot> m_undoList{-1};

    // The measurement a press grabbed (its items are rebuilt while it is dragged, so the grabbed
    // item itself is not used after the press).
    FloorPlan::MeasurementBase* mp_grabbedMeasurement = nullptr;
    // False after a rectification run until its result is stored: an undo from the newest
    // state stores it first, so a redo can come back to it.
    bool m_newestStored = true;
    std::uint64_t m_sceneUpdates = 0;
    std::vector<QMetaObject::Connection> m_modeConnections;
    std::vector<QMetaObject::Connection> m_rectifyConnections;
    std::vector<QMetaObject::Connection> m_constraintConnections;
};

}  // namespace Xol
