#pragma once
// What the tool state needs of the main window: its form's actions, menus and buttons (found
// by object name), its signals and result slots (connected by name), the current-tool slot, the
// HUD and status bar, the viewer's hooks and render objects, the camera, the pickers and a few
// of the window's own steps. The main window implements it; tests implement it on a plain
// QMainWindow that carries the named actions and buttons.

#include <QString>

#include <memory>

class QObject;
class QWidget;

namespace Xol {

class AppDataTree;
class CameraController;
class DataObject;
class HudWidget;
class InteractionBase;
class ObjectPrimitiveColorPicking;
class SplatRenderObject;
class StatusBar;
class SurfaceElementPicking;
class ToolPanel;
struct AppRenderObjects;

class StateHost
{
public:
    virtual ~StateHost();

    // The window: its signals signalConstructionPlaneSelected / ...CandidateSelected and its
    // result slots are connected by name; its form's objects are found by object name.
    virtual QObject* hostObject() = 0;
    // The viewer as the tools' signals see it: slotUpdatePickerRenderObjects(),
    // slotRedrawAll() and slotUpdatePickBuffer() are connected by name. May be null.
    virtual QObject* viewerObject() = 0;
    // The widget that is repainted and takes the keyboard focus. May be null.
    virtual QWidget* viewerWidget() = 0;

    // The current-tool slot: read it, and store a pointer without deleting anything.
    virtual InteractionBase* currentTool() const = 0;
    virtual void storeCurrentTool(InteractionBase* tool) = 0;

    virtual HudWidget* hud() = 0;
    virtual StatusBar* statusBar() = 0;
    // The HUD and status bar as the tools drive them (may be null).
    virtual ToolPanel* toolPanel() = 0;
    virtual CameraController* cameraController() = 0;
    virtual ObjectPrimitiveColorPicking* colorPicking() = 0;
    virtual SurfaceElementPicking* surfacePicking() = 0;
    // The viewer's own render objects (shown meshes and sketch, crop preview, overlay). May
    // be null.
    virtual AppRenderObjects* renderObjects() = 0;
    virtual AppDataTree* dataTree() { return nullptr; }
    // The data tree's index of a category by its untranslated name; -1 when there is none.
    virtual int categoryIndex(const QString& name) const;

    // Window steps the state calls; the defaults do nothing.
    // Makes the GUI thread's GL context current.
    virtual void makeContextCurrent() {}
    // Points the surface-edge index at the active surface elements (rebuilt only when it
    // indexes another element set; emptied without).
    virtual void updateSurfaceEdgeIndex() {}
    virtual void updateSnapVertices() {}
    virtual void viewChanged(bool /*animate*/) {}
    virtual void setSplatHighlightStatus(int /*status*/) {}
    virtual void setViewCubeEnabled(bool /*enabled*/) {}
    // 0 the 3-D viewer, 1 the floor-plan editor.
    virtual void raiseViewerWidget(int /*which*/) {}
    virtual void hideProgressOverlay() {}
    virtual void setShowCoordinateSystem(bool /*show*/) {}
    // The viewer's presentations: default view mode, the sketch view, a view-mode code.
    virtual void setDefaultViewMode() {}
    virtual void setSketchViewMode() {}
    virtual void setViewModeCode(int /*code*/) {}
    // Clears the viewer's tool overlay objects.
    virtual void clearToolOverlay() {}
    // Shows a floor-plan entry in the floor-plan editor; false when the window has none.
    virtual bool showFloorPlanEditor(DataObject* /*plan*/) { return false; }
};

}  // namespace Xol
