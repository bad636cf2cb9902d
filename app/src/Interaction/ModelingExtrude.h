#pragma once
// The extrude tool. The user picks one boundary of a surface element, then one or more planes:
// the first bounds the extrusion, every further one cuts the solid convexly. A plane comes
// from a planar region of the cloud under the cursor, from a construction plane chosen in the
// main window, from an offset of the polygon's own plane dragged with Ctrl, or from a height
// typed on the keyboard. Accepting hands the solid's polygons to the main window
// (signalExtrusionAccept, then getExtrusionResult).
//
// The solid is built by ExtrusionMesh and kept for the last two sets of planes (the accepted
// ones, read by the status display and the accept; the accepted ones with the candidate, read
// by the overlay), so an unchanged input is never built twice.

#include "Data/ConstraintVertex.h"
#include "Interaction/ExtrusionMesh.h"
#include "Interaction/LengthInput.h"
#include "Interaction/RegionPicker.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Xol {

class SurfaceElementMap;
class SurfaceElementPicking;
class ToolPanel;
struct OverlayBuild;
struct PickerRenderObjects;

// The solid built from one set of planes, with what its readers derive from it on first use.
struct ExtrusionSolid
{
    bool built = false;
    TriMeshd mesh;
    int polygonCount = 0;
    int basePolygon = -1;

    // Corner vertices (indices into the mesh) per polygon; cornersFound[p] is false where the
    // polygon could not be extracted.
    bool cornersDone = false;
    std::vector<std::vector<int>> corners;
    std::vector<char> cornersFound;

    // The polygons as vertex records, each checked to form a surface element.
    bool collectDone = false;
    bool collected = false;
    std::vector<std::vector<ConstraintVertex>> polygons;
};

class ModelingExtrude : public RegionPicker
{
    Q_OBJECT
public:
    using Polygon = std::vector<ConstraintVertex>;

    // A result handed in from outside: while set, getExtrusionResult returns it instead of
    // building (for receivers driven without a picked polygon); reset clears it.
    struct ExtrusionResult
    {
        bool success = false;
        std::vector<Polygon> polygons;
        int element_id = -1;
        int boundary_index = -1;
    };

    // Every pointer is optional and not owned: surfacePicking picks the surface elements (with
    // their boundary tree), elements are the project's surfaces, data/graph/cloudPicking the
    // cloud whose regions give planes, panel the HUD and status bar.
    explicit ModelingExtrude(const ViewState* view = nullptr, SurfaceElementPicking* surfacePicking = nullptr,
                             SurfaceElementMap* elements = nullptr, const PointData* data = nullptr,
                             const RegionGraphView* graph = nullptr, ObjectPrimitiveColorPicking* cloudPicking = nullptr,
                             ToolPanel* panel = nullptr);
    // Shows the elements again when a polygon was still selected.
    ~ModelingExtrude() override;

    void reset() override;
    void mouseMove(float x, float y) override;
    void mousePress() override;
    void modifiersChanged() override;
    bool keyPress(int key) override;
    bool consumesKey(int key) const override;
    void updateHelpText();
    // Selects a boundary as a click on it does while it is hovered: its plane, the first
    // candidate 0.2 along the normal, every element disabled. False (nothing changes) for a
    // key that names no boundary or a boundary without a plane, and while one is selected.
    bool selectBoundary(std::int64_t key);

    // The solid's polygons, polygon 0 first, from the accepted planes; key is the selected
    // boundary, or -1 when no part of the base is left. False when the solid cannot be built
    // or one of its polygons cannot form a surface element.
    bool getExtrusionResult(std::vector<Polygon>& polygons, std::int64_t& key) const;
    // The same with the key split into element id and boundary index (-1, -1 for none).
    bool getExtrusionResult(std::vector<Polygon>& polygons, int& elementId, int& boundaryIndex) const;
    void setExtrusionResult(ExtrusionResult result) { m_result = std::move(result); }

    // The preview: the solid of the accepted planes and the candidates with its corner lists;
    // while those planes give no solid, the last one that did for the selected polygon. Null
    // without a plane or before the first solid.
    const ExtrusionSolid* preview() const;
    // Solids built so far (cache misses).
    int solidBuilds() const { return m_solidBuilds; }

    // The offset along the plane normal of the polygon's plane at the view ray (Ctrl drag);
    // false without a valid ray.
    bool offsetFromViewRay(double& h) const;
    void setOffsetDrag(bool on);

    std::int64_t selectedBoundary() const { return m_selectedBoundary; }
    std::int64_t hoveredBoundary() const { return m_hoveredBoundary; }
    const std::vector<ConstraintVertex>& polygon() const { return m_extrusion.m_polygon; }
    const Vec3d& planePoint() const { return m_extrusion.m_planePoint; }
    const Vec3d& planeNormal() const { return m_extrusion.m_planeNormal; }
    const Vec3d& handle() const { return m_handle; }
    bool offsetTyped() const { return m_offsetTyped; }
    bool offsetDrag() const { return m_offsetDrag; }
    bool flipAllowed() const { return m_flipAllowed; }
    bool flipOrientation() const { return m_extrusion.m_flipOrientation; }
    bool perpendicular() const { return m_extrusion.m_perpendicular; }
    const LengthInput& lengthInput() const { return m_lengthInput; }
    const ExtrusionMesh& extrusion() const { return m_extrusion; }
    const SurfaceElementMap* surfaceElements() const { return mp_surfaceElements; }

signals:
    void signalExtrusionAccept();

public slots:
    void slotSetConstructionConstraintCandidate(const Xol::Vec3d& position, const Xol::Vec3d& normal);
    void slotAddConstructionConstraint(const Xol::Vec3d& position, const Xol::Vec3d& normal);
    void slotInvalidateMousePosition();
    void slotReset();
    void slotAccept();

private slots:
    void slotFlip(bool value);
    void slotOffsetValueChanged(double value);
    void slotOffsetValueAccepted(double value);
    void slotEnableExtrudePerpendicular(bool value);

private:
    struct SolidKey
    {
        std::vector<double> planes;  // position and normal of each plane, in order
        bool perpendicular = false;
        bool flip = false;
        std::uint64_t polygonGeneration = 0;
        bool operator==(const SolidKey& o) const = default;
    };
    struct SolidSlot
    {
        std::optional<SolidKey> key;
        std::shared_ptr<ExtrusionSolid> solid;
    };

    std::shared_ptr<ExtrusionSolid> cachedSolid(bool withCandidates) const;
    void fillCorners(ExtrusionSolid& solid) const;
    void clearPicks();
    // The construction plane at the polygon's plane point moved along its normal.
    ConstraintPtr offsetPlane(double offset) const;
    void setPerpendicularChecked(bool checked);
    void setFlipChecked(bool checked);

    SurfaceElementPicking* mp_surfacePicking = nullptr;
    SurfaceElementMap* mp_surfaceElements = nullptr;
    std::int64_t m_selectedBoundary = -1;
    std::int64_t m_hoveredBoundary = -1;
    // Polygon, plane, perpendicular button and flip: the build's inputs.
    ExtrusionMesh m_extrusion;
    Vec3d m_handle{0.0, 0.0, 0.0};
    bool m_offsetTyped = false;
    bool m_offsetDrag = false;
    LengthInput m_lengthInput{3};
    ToolPanel* mp_hud = nullptr;
    bool m_flipAllowed = false;
    // The checked state of the flip-orientation button (the HUD panel keeps none).
    bool m_flipChecked = false;

    std::uint64_t m_polygonGeneration = 0;
    // [0]: the accepted planes' solid, [1]: the solid with the candidates.
    mutable std::array<SolidSlot, 2> m_solids;
    mutable int m_solidBuilds = 0;
    mutable std::shared_ptr<ExtrusionSolid> m_lastPreview;
    std::optional<ExtrusionResult> m_result;
};

// The overlay: the hovered boundary before one is chosen; then the constraint planes, the
// preview solid (a darkening mesh and its polygons' outlines, edges extruded along the plane
// normal in palette entry 11) with an arrow on the last polygon; the mouse marker or sphere.
void buildToolOverlay(OverlayBuild& build, const ModelingExtrude& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const ModelingExtrude& tool);

}  // namespace Xol
