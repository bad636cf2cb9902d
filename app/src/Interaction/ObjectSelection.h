#pragma once
// The idle tool: shows what lies under the cursor and selects the modelled objects of the
// open project (surface elements whole or by boundary down to single boundary vertices,
// scene points, measurements) by hover, click, rectangle and, with Alt, by flooding the
// project's watertight model from the element under the cursor.
//
// The selection is not kept here: it lives in the data elements (state bits 1 highlighted /
// 2 selected on boundary vertices and edges, the hovered mark of a boundary, the flags of
// scene points and measurements), which the main window reads. The active surface-element
// map, scene-point collection and measurement collection of the project are looked up at
// every event; any of them may be absent.

#include "Interaction/InteractionBase.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Xol {

class ObjectPrimitiveColorPicking;
class Polygon2D;
class SurfaceElement;
class SurfaceElementPicking;
class ToolPanel;

class ObjectSelection : public InteractionBase
{
    Q_OBJECT
public:
    // The cursor as the tool last saw it.
    struct MouseState
    {
        std::optional<Vec2f> screenPosition;  // viewport fractions, x right, y down
        std::optional<Vec3f> scenePosition;   // 3-D point under the cursor (scene picking)
        int64_t pressTime = -1;               // milliseconds of the tool clock, -1 unset
        int64_t releaseTime = -1;

        void clear() { *this = MouseState(); }
    };

    // The surface elements as one connected triangle mesh (defined in ObjectSelectionMesh.h).
    class WTMesh;

    // (element id, ascending boundary indices) of the elements with at least one boundary in
    // a rectangle, with the scene points and measurements in it.
    struct RectangleContents
    {
        std::vector<std::pair<int32_t, std::vector<int>>> elements;
        std::vector<int> scenePoints;
        std::vector<int> measurements;
    };

    // Every argument may be null (then the steps that need it are skipped). The watertight
    // mesh is built here from the element map the surface picking's boundary index reads.
    explicit ObjectSelection(const ViewState* viewState = nullptr, ObjectPrimitiveColorPicking* scenePicking = nullptr,
                             SurfaceElementPicking* surfacePicking = nullptr, ToolPanel* hud = nullptr);
    // Stores the radius under "ObjectSelection.radius".
    ~ObjectSelection() override;

    void reset() override;
    void mouseMove(float x, float y) override;
    void mousePress() override;
    void mouseRelease() override;

    // The rectangle between the press and the current cursor, corners in the order (current),
    // (press x, current y), (press), (current x, press y); false unless both positions exist.
    bool getScreenPolygon(Polygon2D& polygon) const;
    // Whether the surface under (x, y) lies more than 0.2 farther from the camera than the
    // scene hit there. Without a refined surface position the surface counts as not hidden.
    bool isOccluded(float x, float y) const;
    // What the rectangle of getScreenPolygon holds; false without a rectangle.
    bool collectRectangle(RectangleContents& out) const;

    bool pressed() const { return m_pressed; }
    const MouseState& pressState() const { return m_pressState; }
    const MouseState& currentState() const { return m_currentState; }
    // Null when the project had no surface elements or the conversion gave no usable mesh.
    const WTMesh* watertightMesh() const { return m_wtMesh.get(); }
    // The steps after the conversion: the halfedge property (else "Could not get halfedge
    // map" on standard error and null), the face kd-tree and fresh visit stamps.
    static std::unique_ptr<WTMesh> completeWatertightMesh(std::unique_ptr<WTMesh> mesh);

signals:
    void signalSelectionChanged();
    void signalStatusChanged();

public slots:
    void slotInvalidateMousePosition();
    void slotResetForNewCameraPose();

private:
    void buildWatertightMesh(const std::map<int32_t, std::shared_ptr<SurfaceElement>>& elements);
    // Hover steps of mouseMove; each returns the hovered (element id, boundary index).
    std::pair<int32_t, int32_t> hoverRectangle();
    std::pair<int32_t, int32_t> hoverSemantic(float x, float y);
    std::pair<int32_t, int32_t> hoverPlain(float x, float y);
    bool releaseRectangle();
    bool releaseClick();

    ObjectPrimitiveColorPicking* mp_scenePicking = nullptr;
    SurfaceElementPicking* mp_surfacePicking = nullptr;
    ToolPanel* mp_hud = nullptr;
    bool m_pressed = false;
    MouseState m_pressState;
    MouseState m_currentState;
    std::unique_ptr<WTMesh> m_wtMesh;
};

}  // namespace Xol
