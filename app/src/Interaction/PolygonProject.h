#pragma once
// The tool that projects modelled surface elements onto a plane: the user clicks elements to
// select or unselect them, then defines the projection plane by a construction plane (which
// the main window forwards) or by the average plane of the selection. The result leaves as
// signalAcceptProjection(position, normal); the receiver reads the selection back.
//
// Selection and hover marks live in the elements: state bit 2 of the boundaries marks a
// selected element, state bit 1 the hovered one. The floor-plan selection tool derives from
// this one.

#include "Interaction/InteractionBase.h"
#include "Utils/VectorTypes.h"

#include <memory>
#include <set>
#include <vector>

namespace Xol {

class ObjectPrimitiveColorPicking;
class Polygon3D;
class ReferenceFrame;
class SurfaceElementMap;
class SurfaceElementPicking;
class ToolPanel;

class PolygonProject : public InteractionBase
{
    Q_OBJECT
public:
    enum PlaneState : int { NoPlane = 0, Candidate = 1, Defined = 2 };

    // Every pointer may be null (the steps that need it are skipped); none is owned. With
    // waitForAccept the plane normal follows the viewer's side of the plane and a click
    // accepts; without it defining the plane accepts at once.
    PolygonProject(const ViewState* viewState, SurfaceElementPicking* surfacePicker,
                   ObjectPrimitiveColorPicking* scenePicker, SurfaceElementMap* elements, const ReferenceFrame* frame,
                   ToolPanel* hud, bool waitForAccept = true);
    ~PolygonProject() override;

    void reset() override;
    void mouseMove(float x, float y) override;
    void mousePress() override;
    void mouseRelease() override {}
    void modifiersChanged() override {}
    virtual void updateHelpText();

    // The selected ids in ascending order (replaces the vector's contents).
    void getSelection(std::vector<int>& out) const;
    // One polygon per boundary of every selected element, in id and boundary order.
    void getBoundaryPolygons(std::vector<std::shared_ptr<Polygon3D>>& out) const;
    // The centroid of all boundary vertices of the selection and the sum of the fitted
    // normals taken on one side, normalised. False ("Could not get plane" / "Invalid normal"
    // on standard output) when a fit fails, the sum is shorter than 0.001 or there are no
    // vertices.
    bool averagePlane(Vec3d& position, Vec3d& normal) const;
    // With waitForAccept and a plane: turns the normal towards the viewer.
    void orientNormal();
    // State bit 2 on every boundary of each selected element, cleared everywhere else.
    void applySelectionHighlight();

    PlaneState planeState() const { return m_planeState; }
    const Vec3d& planePosition() const { return m_planePosition; }
    const Vec3d& planeNormal() const { return m_planeNormal; }
    const Vec3f& rayOrigin() const { return m_rayOrigin; }
    const Vec3f& rayDirection() const { return m_rayDirection; }
    bool rayValid() const { return m_rayValid; }
    int hoveredElement() const { return m_hoveredElement; }
    const std::set<int>& selection() const { return m_selection; }
    bool waitForAccept() const { return m_waitForAccept; }
    SurfaceElementMap* elementMap() const { return mp_elements; }

signals:
    void signalAcceptProjection(Xol::Vec3d position, Xol::Vec3d normal);

public slots:
    void slotReset();
    void slotSetProjectionPlaneCandidate(Xol::Vec3d position, Xol::Vec3d normal);
    void slotSetProjectionPlane(Xol::Vec3d position, Xol::Vec3d normal);
    void slotSetAveragePlaneAsCandidate();
    void slotInvalidateMousePosition();
    // Emits signalAcceptProjection when the selection is not empty and the plane is defined.
    virtual void slotAccept();

protected slots:
    void slotAveragePlanePressed();

protected:
    // Appends one polygon per boundary of the element (nothing when it is absent).
    void appendElementPolygons(int id, std::vector<std::shared_ptr<Polygon3D>>& out) const;
    // Both pickers to nothing picked, no hover marks, no hovered element, no ray.
    void clearHover();
    // Reset and average-plane buttons by the selection and plane state.
    void updateButtons();

    PlaneState m_planeState = NoPlane;
    Vec3d m_planePosition{0.0, 0.0, 0.0};
    Vec3d m_planeNormal{0.0, 0.0, 1.0};
    int m_hoveredElement = -1;
    SurfaceElementPicking* mp_surfacePicker = nullptr;
    ObjectPrimitiveColorPicking* mp_scenePicker = nullptr;
    std::set<int> m_selection;
    SurfaceElementMap* mp_elements = nullptr;
    ToolPanel* mp_hud = nullptr;
    const ReferenceFrame* mp_frame = nullptr;
    Vec3f m_rayOrigin{0.0f, 0.0f, 0.0f};
    Vec3f m_rayDirection{0.0f, 0.0f, 0.0f};
    bool m_rayValid = false;
    bool m_waitForAccept = true;
};

}  // namespace Xol
