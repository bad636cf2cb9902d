/*
 * Gives the State singleton a host to drive and lets tests watch what it does. Widgets and actions
 * carry object names, through which the tests find them with action(), button() and menu(). State
 * hands its current tool to storeCurrentTool(), and the camera controller sees the same pointer
 * through its address. The counting slots and host calls do no project work but raise a named
 * counter. After construction the window must be passed to State::setHost(), and its destructor
 * detaches it again before deleting the tool and the hints.
 */
#pragma once
// A stand-in main window for the tool state's tests: a QMainWindow carrying the named actions,
// menus and checkable tool buttons, a real HUD with its status bar and tool panel, a data tree
// with its categories, a camera, the pickers, the viewer's render objects, a counting viewer
// and counting result slots. It implements StateHost; the project is AppData::instance().

#include "Control/State.h"
#include "Control/StateHost.h"
#include "Interaction/CameraController.h"
#include "Interaction/InteractionBase.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/SceneObserver.h"
#include "Interaction/SurfaceElementPicking.h"
#include "Interaction/ToolRecords.h"
#include "Utils/VectorTypes.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/AppRenderObjects.h"
#include "Widgets/HudToolPanel.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QIdControls.h"
#include "Widgets/StatusBar.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Xol {

// The viewer's slots that tools' signals reach, counted.
class StateTestViewer : public QObject
{
    Q_OBJECT
public:
    // A missing key starts at zero when it is first used through the index operator, so neither
    // the slots nor a test reading an untouched counter needs to prepare it.
    std::map<std::string, int> calls;

public slots:
    void slotUpdatePickerRenderObjects() { ++calls["overlay"]; }
    void slotRedrawAll() { ++calls["redraw"]; }
    void slotUpdatePickBuffer() { ++calls["pick"]; }
};

// QMainWindow must stay the first base, since moc expects the QObject base there. Ownership is
// mixed: most widgets belong to their Qt parent, the panel and the render objects to unique
// pointers, and the tool and the hints are deleted by hand in the destructor.
class StateTestWindow : public QMainWindow, public StateHost
{
    Q_OBJECT
public:
    StateTestWindow()
    {
        auto* central = new QWidget(this);
        setCentralWidget(central);
        auto* layout = new QVBoxLayout(central);
        viewerWidgetPtr = new QWidget(central);
        viewerWidgetPtr->setMinimumSize(400, 300);
        viewerWidgetPtr->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(viewerWidgetPtr);
        tree = new AppDataTree(central);
        layout->addWidget(tree);
        // The names matter to the tests: the enabling table compares each category's text with
        // "Meshes" and "Sketches", which are expected to stay disabled even with a cloud.
        for (const char* name : {"Constructions", "Views", "Clipping", "Cleanups", "Surface Models", "Points",
                                 "Measurements", "Meshes", "Sketches"}) {
            const int index = tree->add_category(QString::fromLatin1(name));
            AppDataTreeCategoryItem* category = tree->category(index);
            // The button is kept in the category itself because the enabling test reads it from
            // there for every category, with no check for null.
            category->mp_add_button = category->add_button(0, false, ":IconAddCategory", QString());
        }
        auto* bar = new QStatusBar(this);
        setStatusBar(bar);
        hints = new StatusBar(bar);
        // The HUD takes the hints and the viewer widget, and the tool panel takes the HUD, so
        // these must be created in this order.
        hudWidget = new HudWidget(hints, viewerWidgetPtr);
        panel = std::make_unique<HudToolPanel>(hudWidget);

        QMenu* file = menuBar()->addMenu("File");
        QMenu* exportMenu = file->addMenu("Export");
        exportMenu->setObjectName("mp_menuFileExport");
        addAction(exportMenu, "mp_actionFileSaveAreaReport");
        addAction(exportMenu, "mp_actionFileSavePointCloud");
        addAction(exportMenu, "mp_actionFileSaveFloorPlanReport");
        QMenu* edit = menuBar()->addMenu("Edit");
        edit->setObjectName("mp_menuEdit");
        addAction(edit, "mp_actionEditCoordinateSystem");
        addAction(edit, "mp_actionEditAddConstructionPlane");
        edit->addSeparator();
        // The undo action sits one menu deeper than its neighbours, yet the enabling table expects
        // it to follow the cloud like the coordinate system action beside it.
        QMenu* sub = edit->addMenu("Sub");
        addAction(sub, "mp_actionEditUndoModelling");
        addAction(edit, "mp_actionEditSettings");
        QMenu* view = menuBar()->addMenu("View");
        view->setObjectName("mp_menuView");
        QMenu* generate = menuBar()->addMenu("Generate");
        generate->setObjectName("mp_menuGenerate");
        addAction(generate, "mp_actionGenerateFloorplan");
        addAction(generate, "mp_actionGenerateSurfaceMesh");
        addAction(generate, "mp_actionGenerateColoredSurfaces");
        for (const char* name :
             {"mp_b_surface_add", "mp_b_point_add", "mp_b_move_vertex", "mp_b_edge_split", "mp_b_extrude_perpendicular",
              "mp_b_modeling_elements", "mp_b_intersect_surface", "mp_b_compute_sketch_from_selected_faces",
              "mp_b_compute_sketch_from_mesh", "mp_b_compute_sketch_from_pointcloud", "mp_b_measurements",
              "mp_b_color_code_error"}) {
            auto* b = new QPushButton(QString::fromLatin1(name), central);
            b->setObjectName(name);
            // Only checkable buttons emit toggled(bool), the signal the tests count for tool
            // buttons. The comparison goes through std::string because two char pointers would be
            // compared by address.
            b->setCheckable(std::string(name) != "mp_b_color_code_error");
            layout->addWidget(b);
        }

        observer = std::make_shared<SceneObserver>();
        pickers[0] = std::make_shared<ObjectPrimitiveColorPicking>();
        // Slot 1 must hold a SurfaceElementPicking: surfacePicking() downcasts this entry with
        // static_cast, which checks nothing at run time.
        pickers[1] = std::make_shared<SurfaceElementPicking>();
        pickers[2] = std::make_shared<ObjectPrimitiveColorPicking>();
        // The controller gets the address of the tool pointer, not its present null value, so it
        // can see each tool that is stored later.
        camera = new CameraController(observer, pickers, &tool, this);
        objects = std::make_unique<AppRenderObjects>();
        resize(800, 700);
    }
    ~StateTestWindow() override
    {
        // Detaching comes first, so State lets go of this host while the tool, the hints and the
        // widgets are still alive.
        State::instance().detachHost(this);
        delete tool;
        // The camera controller still holds the address of this pointer, so it must read null and
        // not a deleted tool during the rest of the teardown.
        tool = nullptr;
        // Its timed hints must not outlive the window's status bar.
        delete hints;
        hints = nullptr;
    }

    QObject* hostObject() override { return this; }
    QObject* viewerObject() override { return &viewer; }
    QWidget* viewerWidget() override { return viewerWidgetPtr; }
    InteractionBase* currentTool() const override { return tool; }
    // Only the pointer is overwritten. The previous tool is not deleted here, so whoever replaces
    // a tool has to dispose of it; the window deletes just the one stored last.
    void storeCurrentTool(InteractionBase* t) override { tool = t; }
    HudWidget* hud() override { return hudWidget; }
    StatusBar* statusBar() override { return hints; }
    ToolPanel* toolPanel() override { return panel.get(); }
    CameraController* cameraController() override { return camera; }
    ObjectPrimitiveColorPicking* colorPicking() override { return pickers[0].get(); }
    SurfaceElementPicking* surfacePicking() override { return static_cast<SurfaceElementPicking*>(pickers[1].get()); }
    AppRenderObjects* renderObjects() override { return objects.get(); }
    AppDataTree* dataTree() override { return tree; }
    void updateSnapVertices() override { ++calls["snap"]; }
    void viewChanged(bool) override { ++calls["viewChanged"]; }
    void setSplatHighlightStatus(int status) override { highlightStatus = status; }
    void setShowCoordinateSystem(bool show) override { showCoordinateSystem = show; }
    void setSketchViewMode() override { ++calls["sketchView"]; }

    // The search is recursive and needs both name and type to match. A wrong name or another kind
    // of object gives null, which lets the tests try action, button and menu in turn.
    QAction* action(const char* name) const { return findChild<QAction*>(name); }
    QAbstractButton* button(const char* name) const { return findChild<QAbstractButton*>(name); }
    QMenu* menu(const char* name) const { return findChild<QMenu*>(name); }

    InteractionBase* tool = nullptr;
    StateTestViewer viewer;
    std::map<std::string, int> calls;
    // Starts at a value that is neither the 0 expected after going idle nor the 4 expected under
    // the construction plane picker, so a test can tell that State has set it.
    int highlightStatus = -1;
    bool showCoordinateSystem = true;
    QWidget* viewerWidgetPtr = nullptr;
    AppDataTree* tree = nullptr;
    StatusBar* hints = nullptr;
    HudWidget* hudWidget = nullptr;
    std::unique_ptr<HudToolPanel> panel;
    std::shared_ptr<SceneObserver> observer;
    std::array<std::shared_ptr<ObjectPrimitiveColorPicking>, 3> pickers;
    CameraController* camera = nullptr;
    std::unique_ptr<AppRenderObjects> objects;

signals:
    // Connections made by name compare the signature as text, and Qt does not resolve namespaces
    // there. The Xol:: prefix in these signals and slots must therefore match the spelling on the
    // other side of the connection.
    void signalConstructionPlaneCandidateSelected(Xol::Vec3d position, Xol::Vec3d normal);
    void signalConstructionPlaneSelected(Xol::Vec3d position, Xol::Vec3d normal);

public slots:
    void slotClipplanesChanged() { ++calls["clipplanes"]; }
    void slotAddPolygonExtruded() { ++calls["extruded"]; }
    void slotCleanupSeparate() { ++calls["separate"]; }
    // The only counting slot with a result. It reports success each time, so a caller that looks
    // at the result carries on as after a completed save.
    bool slotSaveProject()
    {
        ++calls["save"];
        return true;
    }
    void slotAddConstructionPlane(Xol::Vec3d, Xol::Vec3d) { ++calls["constructionPlane"]; }
    void slotStartProcessProject() { ++calls["process"]; }
    void slotSplitEdge(std::vector<Xol::ToolRecords::InsertionEdge>, Xol::ConstraintVertex) { ++calls["split"]; }
    void slotAddNewMeasurement() { ++calls["measurement"]; }
    void slotTransformToStairs(int) { ++calls["stairs"]; }
    void slotNodeCorrect(std::vector<Xol::ToolRecords::SurfacePoint>, Xol::ConstraintVertex) { ++calls["nodeCorrect"]; }
    void slotNodeDelete(std::vector<Xol::ToolRecords::SurfacePoint>) { ++calls["nodeDelete"]; }
    void slotDefineCoordinateSystem(Xol::Vec3d, Xol::Vec3d, Xol::Vec3d, Xol::Vec3d) { ++calls["frame"]; }
    void slotAddNewScenePoints(std::vector<Xol::ConstraintVertex>) { ++calls["points"]; }
    void slotAddNewSurface(Xol::ConstraintVertexVec) { ++calls["surface"]; }
    void slotIntersectSurfaces(Xol::ToolRecords::SurfaceBoundary, Xol::ToolRecords::SurfaceBoundary)
    {
        ++calls["intersect"];
    }
    void slotConfigureHeightField() { ++calls["heightField"]; }
    void slotFlipOrientationSelectedSurfaceElement() { ++calls["flip"]; }
    void slotDeleteSelectedElements() { ++calls["delete"]; }
    void slotSelectionChanged() { ++calls["selection"]; }
    void slotAddUserLabel(QString) { ++calls["label"]; }
    void slotAddElement() { ++calls["element"]; }

private:
    // Hides QWidget::addAction inside this class. Calls made on a QMenu are not affected.
    void addAction(QMenu* menu, const char* name)
    {
        QAction* a = menu->addAction(QString::fromLatin1(name));
        a->setObjectName(name);
        // The menu still lists the action, but the window becomes its parent and owner. It thus
        // stays a direct child of the window, however deep its menu is.
        a->setParent(this);
    }
};

}  // namespace Xol
