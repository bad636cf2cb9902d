#pragma once
// The cleanup tool: the user removes unwanted points from the clouds of the open project.
//
// Every selection gesture (screen lasso, sphere brush, plane, extruded polygon, occlusion
// polygon, flat region, and selections read from a mesh file) becomes one selection operation
// per enabled cloud, appended to that cloud's current selection and applied to its selected
// bits at once. Deleting turns the current selection into a committed cleanup step with a time
// stamp; in the step-removal mode the user points at wrongly removed points to drop the steps
// that removed them. The tool touches the clouds only through a CleanupDataInterface.
//
// Modes: 0 screen lasso, 1 sphere brush, 2 plane, 3 extruded polygon, 4 occlusion polygon,
// 5 step removal, 6 flat region. Every gesture adds points (union) unless Shift is held, which
// removes them (intersection with the outside).
//
// Clicks are timed on the tools' monotonic clock (tool_clock); step time stamps are wall-clock
// milliseconds since the epoch and strictly increase. GUI thread only.

#include "Geometry/Polygon2D.h"
#include "Geometry/Polygon3D.h"
#include "Interaction/CleanupPlanes.h"
#include "Interaction/InteractionBase.h"
#include "Interaction/SelectionOps.h"
#include "Interaction/CleanupHudTool.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace Xol {

class CleanupDataInterface;
class ClipPlaneList;
class HudWidget;
class ObjectPrimitiveColorPicking;

class Cleanup : public InteractionBase, public CleanupHudTool
{
    Q_OBJECT
public:
    enum SelectionMode : int {
        ScreenLassoMode = 0,
        SphereMode = 1,
        PlaneMode = 2,
        ExtrudedPolygonMode = 3,
        OcclusionPolygonMode = 4,
        RemoveStepsMode = 5,
        FlatRegionMode = 6,
    };
    using Clipboard = std::vector<SelectionOps>;

    // The view state, picking, HUD and dialog parent are not owned. The clipboard (one entry
    // per cloud, owned by the project) and the project's active clip planes are shared so that
    // they outlive a removed asset; both may be null. The scene translation of the project's
    // reference frame is copied. Calls the HUD set-up call-back, applies mode 0 and reads the
    // radius from "Cleanup.radius" (0.5 when missing).
    Cleanup(const ViewState* viewState, Callback hudSetup, Callback hudUpdate, ObjectPrimitiveColorPicking* picking,
            std::shared_ptr<CleanupDataInterface> data, std::shared_ptr<Clipboard> clipboard, HudWidget* hud,
            std::shared_ptr<ClipPlaneList> clipPlanes, const Vec3d& sceneTranslation);
    // In mode 5 re-applies the committed steps first; clears the current selection of every
    // enabled cloud and stores the radius under "Cleanup.radius".
    ~Cleanup() override;

    void reset() override;
    void mouseMove(float x, float y) override;
    void mousePress() override;
    void mouseRelease() override;
    bool keyPress(int key) override;
    bool consumesKey(int key) const override;

    // The last and the current click are less than 500 ms apart (release of the current minus
    // press of the last) and at most 10 pixels apart. Logs the verdict.
    bool isDoubleClick();

    // One operation per enabled cloud, appended and applied; each emits signalChanged and
    // signalStatusChanged.
    void selectByScreenLasso();
    void selectBySphere();
    void selectByLabel();
    void selectBehindPlane();
    void selectByExtrudedPolygon();
    void selectByOcclusionPolygon();
    // Appends a clip-plane operation (world point and normal, brought into the cloud frame) to
    // cloud i's current selection and applies it; false for a disabled cloud or no change.
    bool addClipPlaneSelection(size_t i, const Vec3d& point, const Vec3d& normal, bool inside, bool intersection);

    // --- steps and clipboard ----------------------------------------------------------------
    // Turns the current selection of every enabled cloud into a committed step (all with one
    // time stamp; active clip planes join the step). True when some cloud got a step.
    bool deleteSelection(bool updateDisplay, bool markDeleted);
    void invertSelection(bool updateDisplay);
    bool pasteSelection(const Clipboard* clipboard, bool updateDisplay);
    // Writes a new cleanup file at path that keeps only the current selection, then deletes the
    // selection from the current cleanup. When the file cannot be written nothing changes and
    // the result is false.
    bool separateSelection(const QString& path);
    void reapplySelections();
    void removeStepsUnderCursor();

    // --- HUD interface -------------------------------------------------------------------------
    QObject* hud_receiver() override { return this; }
    HudWidget* hud() const override { return mp_hud; }
    int selection_mode() const override { return m_mode; }
    std::map<int, HudPushButton*>& mode_buttons() override { return m_modeButtons; }
    bool plane_fitted() const override { return m_cuttingPlane.valid; }
    bool plane_moved() const override { return m_cuttingPlane.moved; }
    bool polygon_closed() const override { return m_polygonClosed; }
    bool first_offset_accepted() const override { return m_extruding; }
    // Some cloud's current selection holds an operation besides its leading empty one.
    bool has_selection() const override;
    bool clipboard_has_content() const override;
    void emitCleanupSeparate() override { emit signalCleanupSeparate(); }

    // --- state read by the overlay and the tests ----------------------------------------------
    const CleanupClick& lastClick() const { return m_lastClick; }
    const CleanupClick& currentClick() const { return m_currentClick; }
    const Polygon2D& lasso() const { return m_lasso; }
    const std::vector<Vec3f>& strokeCentres() const { return m_strokeCentres; }
    const SpherePlane& cuttingPlane() const { return m_cuttingPlane; }
    const SpherePlane& occlusionPlane() const { return m_occlusionPlane; }
    const Polygon3D& extrusionPolygon() const { return m_extrusionPolygon; }
    const Vec3d& basePoint() const { return m_basePoint; }
    const Vec3d& baseNormal() const { return m_baseNormal; }
    double firstOffset() const { return m_firstOffset; }
    double extrusionDepth() const { return m_extrusionDepth; }
    bool firstOffsetSet() const { return m_firstOffsetSet; }
    bool depthSet() const { return m_depthSet; }
    bool extruding() const { return m_extruding; }
    const Polygon3D& occlusionPolygon() const { return m_occlusionPolygon; }
    bool occlusionPlaneAccepted() const { return m_occlusionPlaneAccepted; }
    bool twoSided() const { return m_twoSided; }
    int hoveredLabel() const { return m_hoveredLabel; }
    const Vec3d& hoveredRegionPoint() const { return m_hoveredRegionPoint; }
    const Vec3d& hoveredRegionNormal() const { return m_hoveredRegionNormal; }
    bool lineOfSightPreview() const { return m_lineOfSightPreview; }
    const Vec3f& previewPoint() const { return m_previewPoint; }
    const Vec3f& previewTip() const { return m_previewTip; }
    const std::vector<std::shared_ptr<SelectionOpsList>>& stepEditLists() const { return m_stepEdit; }
    const Vec3d& sceneTranslation() const { return m_sceneTranslation; }
    CleanupDataInterface* data() const { return m_data.get(); }
    // Parent of the tool's dialogs: the HUD's parent widget, set by the tool's creator.
    QWidget* dialogParent() const { return mp_dialogParent; }
    void setDialogParent(QWidget* parent) { mp_dialogParent = parent; }

signals:
    void signalStatusChanged();
    void signalCleanupPerformed();
    void signalCleanupSeparate();

public slots:
    void slotInvalidateMousePosition();
    void slotResetForNewCameraPose();
    void slotSelectionClear() override;
    void slotSelectionInvert() override;
    void slotSelectionDelete() override;
    void slotSelectionCopySelection() override;
    void slotSelectionPasteSelection() override;
    void slotSetSelectionMode(int mode) override;
    void slotAcceptCleanupDeletion() override;
    void slotOcclusionTwoSidedToggled(bool twoSided);
    // Selections from a triangle mesh file (points hidden by its faces, points near its
    // faces); each asks for the file and its offsets through cleanup_dialogs().
    void slotOcclusionFromMesh();
    void slotExtrudedPolygonsFromMesh();

private:
    void hudUpdate();
    void finishClick();
    void emitSelectionSignals();
    bool shiftHeld() const { return (m_modifiers & ModShift) != 0; }
    bool controlHeld() const { return (m_modifiers & ModControl) != 0; }
    bool enabled(size_t i) const;
    // Union, or intersection while Shift is held (the operator of every gesture).
    int gestureOperator() const;
    // Appends the operation to cloud i's current selection and applies it; true on a change.
    bool appendSelection(size_t i, const std::shared_ptr<SelectionBase>& op);
    // The frame of every cloud, in cloud order.
    std::vector<CleanupCloudFrame> cloudFrames() const;
    // The cloud index of a picked cloud, -1 when the pick is no cloud of the data.
    int pickedCloud() const;
    // Click-polygon bookkeeping after a release; true on a double click.
    bool releaseIntoPolygon(Polygon2D* lasso, Polygon3D* polygon);
    void addSphereToPlane(SpherePlane& plane);
    void moveLineOfSightPreview(int cloud, int point);
    bool acceptCuttingPlane();
    bool acceptExtrusionStep();
    void closeExtrusionPolygon();
    void setOffsetFromRay(float x, float y, const Vec3d& base, double& value, bool& flag);
    void enterStepRemoval();
    void applyMeshOperations(std::vector<SelectionOps>& collected, bool occlusion);
    std::int64_t nextStepTimestamp();

    ObjectPrimitiveColorPicking* mp_picking = nullptr;
    std::shared_ptr<CleanupDataInterface> m_data;
    std::shared_ptr<Clipboard> m_clipboard;
    HudWidget* mp_hud = nullptr;
    QWidget* mp_dialogParent = nullptr;
    std::shared_ptr<ClipPlaneList> m_clipPlanes;
    std::map<int, HudPushButton*> m_modeButtons;

    bool m_buttonDown = false;
    int m_mode = ScreenLassoMode;
    CleanupClick m_lastClick;
    CleanupClick m_currentClick;
    Polygon2D m_lasso;

    double m_firstOffset = 0.0;
    double m_extrusionDepth = 0.0;
    bool m_polygonClosed = false;
    bool m_firstOffsetSet = false;
    bool m_depthSet = false;
    bool m_extruding = false;
    Polygon3D m_extrusionPolygon;
    Vec3d m_basePoint{0.0, 0.0, 0.0};
    Vec3d m_baseNormal{0.0, 0.0, 1.0};

    SpherePlane m_occlusionPlane;
    bool m_occlusionPlaneAccepted = false;
    bool m_occlusionBusy = false;
    bool m_twoSided = true;
    Polygon3D m_occlusionPolygon;

    std::vector<Vec3f> m_strokeCentres;
    SpherePlane m_cuttingPlane;
    Vec3d m_hoveredRegionPoint{0.0, 0.0, 0.0};
    Vec3d m_hoveredRegionNormal{0.0, 0.0, 0.0};
    int m_hoveredLabel = -1;
    std::vector<std::shared_ptr<SelectionOpsList>> m_stepEdit;
    Vec3d m_sceneTranslation{0.0, 0.0, 0.0};
    bool m_lineOfSightPreview = false;
    Vec3f m_previewPoint{0.0f, 0.0f, 0.0f};
    Vec3f m_previewTip{0.0f, 0.0f, 0.0f};
    float m_lastX = 0.0f;
    float m_lastY = 0.0f;
};

}  // namespace Xol
