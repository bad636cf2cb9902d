#pragma once
// The crop tool that restricts the processing of a new project to a region of interest: the
// user clicks the corners of a polygon on the horizontal plane at the bottom of the cloud;
// the closed polygon defines a vertical prism from the cloud's lowest to its highest point.
// A preview copy of the cloud, reduced to the points inside the prism, goes to the viewer
// through a preview sink. Accept announces signalCropAccept; the main window then takes
// getCropSelection as the crop of the processing stage.

#include "Geometry/Polygon3D.h"
#include "Interaction/InteractionBase.h"
#include "PointCloud/PointData.h"
#include "Utils/VectorTypes.h"

#include <memory>

namespace Xol {

class SelectionBase;
class ToolPanel;

// Where the crop preview is shown: the viewer uploads the points into its preview splats.
class CropPreviewSink
{
public:
    virtual ~CropPreviewSink();
    // The points may be reordered by the upload.
    virtual void uploadPreview(PointData& points) = 0;
};

class DataCrop : public InteractionBase
{
    Q_OBJECT
public:
    // Distance to the first vertex within which a press closes the polygon.
    static constexpr float kCloseDistance = 0.3f;

    // The cloud is not owned and must outlive the tool; the sink and the panel may be null.
    DataCrop(const ViewState* viewState, PointData* cloud, std::shared_ptr<CropPreviewSink> preview,
             ToolPanel* hud);
    ~DataCrop() override;

    void reset() override;
    void mouseMove(float x, float y) override;
    void mousePress() override;
    // Delete and I count as handled; no other key.
    bool keyPress(int key) override;
    bool consumesKey(int key) const override;

    // Empty with fewer than 3 vertices; else an extruded polygon over the vertices' (x, y),
    // from z min up by the cloud's height, "inside" false, union: applied to a cleared cloud
    // it selects the points outside the prism.
    std::shared_ptr<SelectionBase> getCropSelection() const;
    bool isNearFirstVertex() const;
    // Orientation in the x-y plane; false with fewer than 3 vertices.
    bool isCounterClockwise() const;
    // Vertex i; top = 1 gives the prism's top corner above it.
    Vec3f vertex(int i, int top) const;

    const Polygon3D& polygon() const { return m_polygon; }
    bool cropped() const { return m_cropped; }
    bool cursorValid() const { return m_cursorValid; }
    const Vec3f& cursor() const { return m_cursor; }
    float zMin() const { return m_zMin; }
    float zMax() const { return m_zMax; }
    const PointData& preview() const { return m_preview; }

signals:
    void signalCropChanged();
    void signalCropAccept();

private slots:
    void slotEndPolygon();
    void slotRemoveLastVertex();
    void slotCropAccept();
    void slotReset();

private:
    void closePolygon();
    void updatePreview();
    void updateHud();

    PointData* mp_pointData = nullptr;
    PointData m_preview;
    std::shared_ptr<CropPreviewSink> m_previewSink;
    ToolPanel* mp_hud = nullptr;
    float m_zMin = 0.0f;
    float m_zMax = 0.0f;
    bool m_cropped = false;
    Polygon3D m_polygon;
    bool m_cursorValid = false;
    Vec3f m_cursor{0.0f, 0.0f, 0.0f};
};

}  // namespace Xol
