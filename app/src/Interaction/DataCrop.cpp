/*
 * Turns mouse positions into corners on the plane at the cloud's lowest height and crops a copy of
 * the cloud to the prism above them. A move computes the cursor, a press consumes it as a new
 * corner or closes the outline, and closing filters the copy and passes it to the sink. The source
 * cloud is read but not changed; resetting or removing a corner copies it again. The panel's
 * buttons lead to the same steps through the slots, and button visibility is refreshed as the
 * corner count changes.
 */
#include "Interaction/DataCrop.h"

#include "Geometry/Polygon2D.h"
#include "Interaction/SelectionBase.h"
#include "Interaction/SplatDataSelection.h"
#include "Interaction/ToolPanel.h"
#include "Interaction/ViewStateProjection.h"

#include <cmath>
#include <vector>

namespace Xol {

namespace {

// These names are the keys under which the constructor adds the buttons and updateHud later shows
// or hides them, so both must use the same ones.
constexpr const char* kCropButtonReset = "button_reset";
constexpr const char* kCropButtonAccept = "button_accept";
constexpr const char* kCropButtonRemoveLast = "button_remove_last_vertex";
constexpr const char* kCropButtonEndPolygon = "button_end_polygon";
// Views closer to parallel to the drawing plane give no cursor.
constexpr float kCropParallelLimit = 0.0001f;

}  // namespace

CropPreviewSink::~CropPreviewSink() = default;

DataCrop::DataCrop(const ViewState* viewState, PointData* cloud, std::shared_ptr<CropPreviewSink> preview,
                   ToolPanel* hud)
    : InteractionBase(viewState), mp_pointData(cloud), m_previewSink(std::move(preview)), mp_hud(hud)
{
    if (mp_hud) {
        mp_hud->resetHud();
        mp_hud->addButton(kCropButtonReset, this, [this]() { slotReset(); });
        mp_hud->addButton(kCropButtonAccept, this, [this]() { slotCropAccept(); });
        mp_hud->addButton(kCropButtonRemoveLast, this, [this]() { slotRemoveLastVertex(); });
        mp_hud->addButton(kCropButtonEndPolygon, this, [this]() { slotEndPolygon(); });
    }
    Vec3d lo, hi;
    // Without a cloud or a bounding box both heights stay 0, so the drawing plane is z = 0 and the
    // prism has no height.
    if (mp_pointData && mp_pointData->compute_bbox(lo, hi)) {
        m_zMin = float(lo[2]);
        m_zMax = float(hi[2]);
    }
    if (mp_hud) {
        mp_hud->showHud();
        mp_hud->removeHints();
    }
    reset();
    // The whole cloud is the first preview.
    updatePreview();
}

DataCrop::~DataCrop() = default;

void DataCrop::reset()
{
    // Read before the flag is cleared: an upload is needed here only if the sink was last given a
    // cropped cloud.
    const bool wasCropped = m_cropped;
    m_cursorValid = false;
    m_cropped = false;
    if (mp_pointData) m_preview = *mp_pointData;
    m_polygon.clear();
    emit signalChanged();
    if (wasCropped) updatePreview();
    updateHud();
}

void DataCrop::mouseMove(float x, float y)
{
    m_cursorValid = false;
    Vec3f origin, direction;
    if (!mp_viewState || !screen_ray(*mp_viewState, x, y, origin, direction)) return;
    const Vec3f normal(0.0f, 0.0f, 1.0f);
    const float d = direction | normal;
    if (std::fabs(d) <= kCropParallelLimit) return;
    // Solves origin z + t * direction z = m_zMin for t. With origin z = 10, direction z = -0.5 and
    // m_zMin = 2, t = (2 - 10) / -0.5 = 16. The parallel test above keeps the divisor away from
    // zero.
    const float t = ((Vec3f(0.0f, 0.0f, m_zMin) - origin) | normal) / d;
    m_cursor = origin + t * direction;
    m_cursorValid = true;
}

void DataCrop::mousePress()
{
    // Tested first, so a closing press adds no vertex close to the first one.
    if (isNearFirstVertex()) {
        closePolygon();
    } else if (m_cursorValid) {
        m_polygon.add_point(m_cursor);
        // The cursor is used up, so a second press without a move between adds no duplicate
        // vertex.
        m_cursorValid = false;
        emit signalChanged();
    }
    updateHud();
}

bool DataCrop::keyPress(int key)
{
    return consumesKey(key);
}

bool DataCrop::consumesKey(int key) const
{
    return key == Qt::Key_Delete || key == Qt::Key_I;
}

std::shared_ptr<SelectionBase> DataCrop::getCropSelection() const
{
    if (m_polygon.size() < 3) return nullptr;
    Polygon2D outline;
    // The plane's axes are x and y with the origin at x = y = 0, so a vertex's x and y serve
    // directly as outline coordinates.
    for (const Vec3f& p : m_polygon.points) outline.add_point(Vec2f(p[0], p[1]));
    return std::make_shared<ExtrudedPolygonSelection>(Vec3f(0.0f, 0.0f, m_zMin), Vec3f(1.0f, 0.0f, 0.0f),
                                                      Vec3f(0.0f, 1.0f, 0.0f), outline, m_zMax - m_zMin, false,
                                                      SelectionBase::Union);
}

bool DataCrop::isNearFirstVertex() const
{
    return m_cursorValid && m_polygon.size() > 2 && (m_cursor - m_polygon.points.front()).norm() < kCloseDistance;
}

bool DataCrop::isCounterClockwise() const
{
    const std::vector<Vec3f>& p = m_polygon.points;
    const size_t n = p.size();
    if (n < 3) return false;
    // The vertex with the smallest x, ties broken by the smallest y, lies on the convex hull, so
    // the turn there gives the orientation even for a concave outline. For (0,0), (1,0), (0,1) it
    // is the first vertex and the cross product is 1 * 1 - 0 * 0 = 1, counter-clockwise. A product
    // of 0 yields false.
    size_t a = 0;
    for (size_t i = 1; i < n; ++i)
        if (p[i][0] < p[a][0] || (p[i][0] == p[a][0] && p[i][1] < p[a][1])) a = i;
    const Vec3f& va = p[a];
    const Vec3f& vn = p[(a + 1) % n];
    const Vec3f& vp = p[(a + n - 1) % n];
    return (vn[0] - va[0]) * (vp[1] - va[1]) - (vn[1] - va[1]) * (vp[0] - va[0]) > 0.0f;
}

// The index is not checked and must be below the vertex count; a value of top other than 1 gives
// the bottom corner.
Vec3f DataCrop::vertex(int i, int top) const
{
    Vec3f v = m_polygon.points[size_t(i)];
    if (top == 1) v[2] = m_zMax;
    return v;
}

void DataCrop::slotEndPolygon()
{
    if (m_polygon.size() > 2) closePolygon();
    updateHud();
}

void DataCrop::slotRemoveLastVertex()
{
    if (m_polygon.empty()) return;
    const bool wasCropped = m_cropped;
    m_polygon.points.pop_back();
    // The vertex was taken directly from the point list, so the bounding box has to be recomputed
    // here.
    m_polygon.update_bbox();
    m_cropped = false;
    updateHud();
    if (mp_pointData) m_preview = *mp_pointData;
    if (wasCropped) updatePreview();
    emit signalChanged();
}

void DataCrop::slotCropAccept()
{
    emit signalCropAccept();
}

void DataCrop::slotReset()
{
    reset();
}

void DataCrop::closePolygon()
{
    m_cropped = true;
    const std::shared_ptr<SelectionBase> selection = getCropSelection();
    // Starts again from the whole cloud, so closing a second time does not crop an already reduced
    // copy.
    if (mp_pointData) m_preview = *mp_pointData;
    if (selection) {
        // The crop marks the points outside the prism; the preview keeps the others.
        SplatDataSelection crop(&m_preview);
        crop.clear_selection();
        crop.apply_selection(*selection);
        std::vector<unsigned char> inside;
        crop.get_unselected_mask(inside);
        m_preview.keep_points(inside);
    }
    updatePreview();
    emit signalChanged();
}

void DataCrop::updatePreview()
{
    if (m_previewSink) m_previewSink->uploadPreview(m_preview);
    emit signalCropChanged();
}

void DataCrop::updateHud()
{
    if (!mp_hud) return;
    const size_t n = m_polygon.size();
    mp_hud->setButtonVisible(kCropButtonEndPolygon, n > 2);
    mp_hud->setButtonVisible(kCropButtonRemoveLast, n >= 1);
    mp_hud->setButtonVisible(kCropButtonReset, n >= 1);
    mp_hud->setButtonVisible(kCropButtonAccept, true);
    mp_hud->removeHints();
    ToolPanel::Hint hint;
    hint.text = tr("Add points of polygon to outline the region of interest");
    mp_hud->addHint(hint);
}

}  // namespace Xol
