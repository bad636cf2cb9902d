#pragma once
// The process-wide tool state: it decides which tool is the main window's current tool. It
// keeps the idle state (the object selection with the idle HUD), creates the tools behind the
// tool buttons and actions, flies the camera back to the orbit view before a tool starts,
// shows data objects from the data tree and enables the window's actions as the project
// allows. The window reaches it as State::instance() after wiring itself in with setHost.
// GUI thread only.

#include "Control/StateHost.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QAction;
class QMenu;

namespace Xol {

class AppData;
class CameraModifierBase;
class PointData;
class ReferenceFrame;
class RegionGraphView;
struct SelectionOps;
class SurfaceElementMap;
struct ViewState;

class State : public QObject
{
    Q_OBJECT
public:
    // What a tool made by an injected factory is built from (each may be null).
    struct ToolContext
    {
        const ViewState* view = nullptr;
        PointData* points = nullptr;
        const RegionGraphView* graph = nullptr;
        ObjectPrimitiveColorPicking* picking = nullptr;
        SurfaceElementPicking* surfacePicking = nullptr;
        SurfaceElementMap* elements = nullptr;
        const ReferenceFrame* frame = nullptr;
        ToolPanel* panel = nullptr;
        HudWidget* hud = nullptr;
        AppData* project = nullptr;
    };
    using ToolFactory = std::function<InteractionBase*(const ToolContext&)>;
    // The tools that other parts of the program provide: until a factory is installed, their
    // creators go idle and log that the tool is not available.
    enum InjectedTool : int {
        ToolExtrude = 0,
        ToolModelingElements,
        ToolStairs,
        ToolFloorPlanSelection,
        ToolMeshIntersection,
        ToolPointProjection,
        ToolPolygonProjection,
        InjectedToolCount
    };
    // Whether the selected surface element fits the stair model (the new stairs tool, the
    // active elements); decides whether the stairs tool stays.
    using StairExtraction = std::function<bool(InteractionBase*, SurfaceElementMap&)>;

    static State& instance();

    // The main window wires itself in (and calls setIdle(false) and slotUpdateButtonEnable()
    // afterwards); detachHost forgets it again when that window goes. No operation runs
    // without a host.
    void setHost(StateHost* host);
    void detachHost(StateHost* host);
    StateHost* host() const { return mp_mainWindow; }
    bool isIdle() const { return m_idle; }

    void setToolFactory(InjectedTool tool, ToolFactory factory);
    void setStairExtraction(StairExtraction extraction) { m_stairExtraction = std::move(extraction); }

    // Waits for a running flight, then idle: with animate after a flight back to the orbit view.
    void setIdle(bool animate);
    // Flies from the current camera modifier to target (800 ms through the external modifier)
    // and emits signalCameraSwitchComplete once target is attached; at once when target is
    // already attached.
    void switchCamera(std::shared_ptr<CameraModifierBase> target);

    // The creators: each goes idle first (the stairs creator does not), checks its
    // precondition, installs its tool and wires it.
    void enableAddClipplanes();
    void enableBoundaryExtrusion(bool on);
    void enableCleanup();
    void enableConstructionPlanePicker();
    void enableDataCrop(bool on);
    void enableEdgeSplit(bool on);
    void enableFloorplanGeneratorBasePlane();
    void enableFloorplanGeneratorMeshIntersection(bool on);
    void enableFloorplanGeneratorPointProjection(bool on);
    void enableFloorplanGeneratorPolygonProjection(bool on);
    void enableMeasurements(bool on);
    void enableModelingElements(bool on);
    void enableModelingStairs();
    void enableNodeCorrect(bool on);
    void enableRefCoordSystemPicker();
    void enableScenePointDefine(bool on);
    void enableSurfaceAdding(bool on);
    void enableSurfaceIntersection(bool on);

    // Connections made by name that failed since the last host was set (each is logged).
    int failedConnections() const { return m_failedConnections; }
    // Whether a camera switch is waiting for its flight.
    bool switchPending() const { return bool(m_pendingSwitch); }
    // The 14 tool widgets that State listens to, in their table order.
    static const std::array<const char*, 14>& toolWidgetNames();

signals:
    void signalCameraSwitchComplete();

public slots:
    void slotEnableDataCrop(bool);
    void slotEnableSurfaceAdding(bool);
    void slotEnableScenePointDefine(bool);
    void slotEnableNodeCorrect(bool);
    void slotEnableEdgeSplit(bool);
    void slotEnableBoundaryExtrusion(bool);
    void slotEnableSurfaceIntersection(bool);
    void slotEnableModelingElements(bool);
    void slotModelingStairs();
    void slotEnableRefCoordSystemPicker();
    void slotEnableConstructionPlanePicker();
    void slotEnableAddClipplanes();
    void slotEnableCleanup();
    void slotEnableFloorplanGeneratorPolygonProjection(bool _val);
    void slotEnableFloorplanGeneratorMeshIntersection(bool);
    void slotEnableFloorplanGeneratorPointProjection(bool _val);
    void slotEnableFloorplanGeneratorBasePlane();
    void slotEnableMeasurements(bool _val);
    void slotShowDataObject(bool _val, int _id);
    void slotUpdateButtonEnable();
    // After a tool's result changed the project: the enable rules again, with the current
    // tool's own (checked) button left usable so the tool can still be left.
    void slotRefreshToolButtons();

private slots:
    void setIdleInternal();
    // The active surface elements were edited by the current tool.
    void markSurfacesModified();

private:
    State();
    ~State() override;

    // Form objects of the host by object name (cached per host).
    QAction* action(const char* name);
    QAbstractButton* button(const char* name);
    QMenu* menu(const char* name);
    QObject* formObject(const char* name);

    // Enabling slots: dropped during a flight; otherwise the creator runs once the camera is
    // back in the orbit view (the latest request only).
    void requestTool(std::function<void()> creator);
    // Waits (user input held back) for a running flight, at most timeoutMs.
    void waitForFlight(int timeoutMs);
    // Makes tool the current tool and deletes the previous one (its pointer cleared first).
    void installTool(InteractionBase* tool);
    // Checks a tool button without re-entering its State slot.
    void checkToolButton(const char* name);
    void connectToolWidgets(bool connect);
    // Connects by name, logging and counting a failure.
    bool link(QObject* sender, const char* signal, QObject* receiver, const char* method,
              Qt::ConnectionType type = Qt::AutoConnection);
    // The pair: the window's construction-plane signals to the tool's constraint slots.
    void linkConstructionPair(InteractionBase* tool);
    void linkOverlay(InteractionBase* tool);
    void linkHover(InteractionBase* tool);
    void linkUserLabels(bool withNewItemBar);
    // Active objects' flags.
    void clearSelectionHighlights();
    void setModelPickable(bool surfaces, bool points, bool measurements, bool pickable);
    void showActiveModel(bool show);
    // Viewer refreshes.
    void updateOverlay();
    void updatePickBuffer();
    void repaint();
    ToolContext toolContext();
    // Builds the context for a tool over the active cloud: false without splat data.
    bool activeCloudContext(ToolContext& context);
    // Creates an injected tool; null (logged) when no factory is installed.
    InteractionBase* createInjected(InjectedTool tool, const ToolContext& context, const char* name);
    void addIdleButtons();
    // Every creator is one entry for startTool: what its tool needs, how it is built and wired
    // and what the window refreshes afterwards (defined with the creators).
    struct ToolStart;
    void startTool(const ToolStart& start);
    // The tool's signal to a slot of the viewer, when there is one.
    void linkViewer(InteractionBase* tool, const char* signal, const char* slot);
    // The window's construction-plane signals to the tool's projection-plane slots, and the
    // tool's accepted projection to the window's acceptSlot.
    void linkProjectionPlanes(InteractionBase* tool, const char* acceptSlot);
    // The completions of slotShowDataObject.
    void completeShowMesh(int id, bool textured);
    void completeShowSketch(int id);

    StateHost* mp_mainWindow = nullptr;
    QObject* mp_viewer = nullptr;
    bool m_idle = false;
    // Guards the switch against being re-entered from the event loops it runs.
    bool m_inWait = false;
    int m_switchDepth = 0;
    QMetaObject::Connection m_pendingSwitch;
    std::shared_ptr<CameraModifierBase> m_latestTarget;
    int m_failedConnections = 0;
    std::array<ToolFactory, InjectedToolCount> m_factories;
    StairExtraction m_stairExtraction;
    // The cleanup tool's clipboard, kept from one cleanup tool to the next.
    std::shared_ptr<std::vector<SelectionOps>> m_cleanupClipboard;
    // The region graph the current tool reads, wrapped for the pickers.
    std::unique_ptr<RegionGraphView> m_graphView;
    std::vector<std::pair<QString, QPointer<QObject>>> m_formCache;
};

}  // namespace Xol
