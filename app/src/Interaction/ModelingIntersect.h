#pragma once
// The tool that cuts one surface element out of another. The first click chooses the primary
// surface; every further click on another surface without holes emits the pair, and the main
// window turns the second surface's outline into a hole of the primary and removes it. Only
// outer boundaries can be chosen, so a hole under the cursor offers nothing. The primary stays
// chosen after each emit; the receiving slot resets the tool once it changed the surfaces.

#include "Interaction/InteractionBase.h"
#include "Interaction/ToolRecords.h"

namespace Xol {

struct PickerRenderObjects;
class SurfaceElementMap;
class SurfaceElementPicking;
class ToolPanel;
struct OverlayBuild;

class ModelingIntersect : public InteractionBase
{
    Q_OBJECT
public:
    using SurfaceBoundary = ToolRecords::SurfaceBoundary;

    // Every pointer is optional and not owned; elementPicking picks the surface elements
    // (with their boundary tree), elements are the project's surfaces.
    explicit ModelingIntersect(const ViewState* view = nullptr, SurfaceElementPicking* elementPicking = nullptr,
                               SurfaceElementMap* elements = nullptr, ToolPanel* panel = nullptr);

    // Nothing chosen or offered; every element is pickable again.
    void reset() override;
    // Offers the outer boundary under the cursor when a click may choose it.
    void mouseMove(float x, float y) override;
    // Chooses the primary, or emits the primary with the offered surface.
    void mousePress() override;
    void updateHelpText();

    const SurfaceBoundary& primary() const { return m_primary; }
    const SurfaceBoundary& candidate() const { return m_candidate; }
    const Vec3f& pickedPoint() const { return m_pickedPoint; }
    bool pickedValid() const { return m_pickedValid; }
    const SurfaceElementMap* surfaceElements() const { return mp_surfaceElements; }

signals:
    void signalIntersectSurfaces(const Xol::ToolRecords::SurfaceBoundary& primary,
                                 const Xol::ToolRecords::SurfaceBoundary& hole);
    // The pick buffer must be redrawn (the elements' pickability changed).
    void signalSelectionChanged();

public slots:
    void slotInvalidateMousePosition();
    void slotReset();

private:
    SurfaceElementPicking* mp_elementPicking = nullptr;
    Vec3f m_pickedPoint{0.0f, 0.0f, 0.0f};
    bool m_pickedValid = false;
    SurfaceElementMap* mp_surfaceElements = nullptr;
    SurfaceBoundary m_primary;
    SurfaceBoundary m_candidate;
    ToolPanel* mp_hud = nullptr;
};

// The overlay: the primary's and then the candidate's boundary, each as markers (size 20) and
// segments (size 8) in palette entry 9; no cursor sphere. A boundary that is no longer in the
// project is skipped.
void buildToolOverlay(OverlayBuild& build, const ModelingIntersect& tool);
void createPickerRenderObjects(PickerRenderObjects& record, const ModelingIntersect& tool);

}  // namespace Xol
