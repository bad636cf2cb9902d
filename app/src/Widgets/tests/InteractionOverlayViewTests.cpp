// The interaction tools' overlays in the real viewer, one scripted state per tool seen from
// above: a 90 degree measurement with its spokes, arcs and labels, a complete construction
// plane whose shaded square darkens the view, a reference frame with its blue z and white x
// arrows, a closed crop polygon and a cleanup lasso. Each frame is checked at known pixels
// (line colours, non-background pixels where a label stands, never single glyph pixels) and
// saved under the build tree's test-output folder.
#include "Interaction/Cleanup.h"
#include "Interaction/CleanupDataInterface.h"
#include "Interaction/ConstructionPlanePicker.h"
#include "Interaction/DataCrop.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/MeasurementRuler.h"
#include "Interaction/PickerRenderObjects.h"
#include "Interaction/RefCoordSystemPicker.h"
#include "Interaction/SelectionOps.h"
#include "OpenGL/TextRenderObject.h"
#include "ViewerImageChecks.h"
#include "ViewerTestScene.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace Xol;
using namespace Xol::Testing;

namespace {

class InteractionOverlayView : public ViewerSuite
{
};

QColor interaction_view_palette(int entry)
{
    const Vec3f c = rgb8_to_float(ColorPalette::instance().m_fixedColors[std::size_t(entry)]);
    return QColor(int(c[0] * 255.0f + 0.5f), int(c[1] * 255.0f + 0.5f), int(c[2] * 255.0f + 0.5f));
}

int interaction_view_difference(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Some pixel within 3 pixels of p near the colour.
bool interaction_view_near(const QImage& image, const QPoint& p, const QColor& c, int tolerance)
{
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const QPoint q(p.x() + dx, p.y() + dy);
            if (image.rect().contains(q) && interaction_view_difference(image.pixelColor(q), c) <= tolerance)
                return true;
        }
    return false;
}

// Pixels within `half` of p that are not the background.
int interaction_view_covered(const QImage& image, const QPoint& p, int half, const QColor& background)
{
    int n = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            const QPoint q(p.x() + dx, p.y() + dy);
            if (image.rect().contains(q) && !isBackground(image.pixelColor(q), background)) ++n;
        }
    return n;
}

// One viewer seen from 6 above the origin, with the tool as the current tool.
struct InteractionViewFrame
{
    ViewerScene scene{320, 240};
    QImage image;

    bool start()
    {
        if (!scene.show()) return false;
        scene.lookAt(Vec3d(0, 0, 6), Vec3d(0, 0, 0));
        scene.grab();
        return true;
    }
    const ViewState& view() const { return scene.observer->m_viewState; }
    void draw(InteractionBase& tool, const char* name)
    {
        scene.tool = &tool;
        scene.viewer->slotUpdatePickerRenderObjects();
        scene.observer->invalidatePose();
        image = scene.grab();
        QDir().mkpath(XOL_TEST_OUTPUT_DIR);
        EXPECT_TRUE(image.save(QString(XOL_TEST_OUTPUT_DIR) + "/" + name + ".png"));
    }
    QPoint at(const Vec3f& p) const
    {
        const Vec3f ndc = view().m_viewProjection.transform_point(p);
        return QPoint(int((ndc[0] + 1.0f) * 0.5f * float(image.width())),
                      int((1.0f - ndc[1]) * 0.5f * float(image.height())));
    }
    Vec2f fraction(const Vec3f& p) const
    {
        const Vec3f ndc = view().m_viewProjection.transform_point(p);
        return Vec2f((ndc[0] + 1.0f) * 0.5f, (1.0f - ndc[1]) * 0.5f);
    }
    ~InteractionViewFrame() { scene.tool = nullptr; }
};

class InteractionViewRuler : public MeasurementsRuler
{
public:
    using MeasurementsRuler::MeasurementsRuler;
    void setPicks(std::vector<Pick> picks) { m_picks = std::move(picks); }
};

// No clouds: the cleanup tool draws its lasso without anything to select.
class InteractionViewNoClouds : public CleanupDataInterface
{
public:
    size_t size() const override { return 0; }
    bool is_selectable(size_t) const override { return false; }
    bool is_replayable(size_t) const override { return false; }
    PointData* point_data(size_t) override { return nullptr; }
    bool update(size_t) override { return false; }
    VSARegionGraph* region_graph(size_t) override { return nullptr; }
    const Matrix4x4& transform(size_t) const override { return m_identity; }
    SelectionOpsList& selection_ops(size_t) override { return m_ops; }
    std::shared_ptr<SplatDataSelection> selection_data(size_t) override { return nullptr; }
    void reset() override {}
    bool steps_from_json(const QString&) override { return false; }
    bool steps_to_json(const QString&, bool) override { return false; }

private:
    Matrix4x4 m_identity;
    SelectionOpsList m_ops;
};

class InteractionViewCropSink : public CropPreviewSink
{
public:
    void uploadPreview(PointData&) override {}
};

}  // namespace

TEST_F(InteractionOverlayView, MeasurementOfNinetyDegreesWithArcsAndLabels)
{
    InteractionViewFrame f;
    ASSERT_TRUE(f.start());
    InteractionViewRuler tool(&f.view());
    // Two walls meeting along the z axis, the first picked at (0, 1, 0): spokes along +y, +x
    // and -x, arcs of radius 1 over the upper half, labels on the 45 and 135 degree bisectors.
    MeasurementsRuler::PlanePick first, second;
    first.normal = Vec3d(1, 0, 0);
    first.pickPoint = Vec3d(0, 1, 0);
    second.normal = Vec3d(0, 1, 0);
    tool.setPicks({first, second});
    f.draw(tool, "measurement_overlay_90");
    PickerRenderObjects& record = *f.scene.objects.mp_pickerObjects;
    ASSERT_EQ(record.texts.size(), 2u);
    EXPECT_EQ(record.texts[0]->m_text, QString::fromUtf8("90 \xC2\xB0"));
    EXPECT_EQ(record.texts[1]->m_text, QString::fromUtf8("90 \xC2\xB0"));

    const QColor background = viewerBackground(), white = interaction_view_palette(0);
    for (const Vec3f& p : {Vec3f(0, 0.5f, 0), Vec3f(0.5f, 0, 0), Vec3f(-0.5f, 0, 0), Vec3f(0, 1, 0)})
        EXPECT_TRUE(interaction_view_near(f.image, f.at(p), white, 60))
            << "spoke or arc at " << p << " shows " << f.image.pixelColor(f.at(p)).name().toStdString();
    // The labels stand about the middle of their bisector segments.
    for (const float side : {1.0f, -1.0f}) {
        const QPoint label = f.at(Vec3f(side * 0.37f, 0.37f, 0));
        EXPECT_GT(interaction_view_covered(f.image, label, 12, background), 20) << "label at side " << side;
    }
    // Nothing below the line of the spokes, nothing in the corners.
    EXPECT_TRUE(isBackground(f.image.pixelColor(f.at(Vec3f(0, -0.8f, 0))), background));
    for (const QPoint& corner : cornerPoints(f.image)) EXPECT_TRUE(isBackground(f.image.pixelColor(corner), background));

    // Going idle clears the overlay: the spoke is gone.
    f.scene.viewer->slotClearToolOverlay();
    EXPECT_TRUE(record.texts.empty());
    f.scene.observer->invalidatePose();
    const QImage cleared = f.scene.grab();
    EXPECT_TRUE(isBackground(cleared.pixelColor(f.at(Vec3f(0, 0.5f, 0))), background));
}

TEST_F(InteractionOverlayView, ConstructionPlaneShadesTheViewAndReferenceFrameShowsItsAxes)
{
    InteractionViewFrame f;
    ASSERT_TRUE(f.start());
    const QColor background = viewerBackground();
    {
        ConstructionPlanePicker tool(&f.view());
        tool.slotSetMode(ConstructionPlanePicker::REGIONS_AND_BASE);
        emit tool.signalCornerSet(ConstraintVertex(Vec3d(0.5, 0.5, 0)));
        ASSERT_TRUE(tool.basePointSet());
        tool.slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
        ASSERT_TRUE(tool.planeValid());
        f.draw(tool, "construction_plane_overlay");
        // The shaded square covers the view: the background darkened to about 80 %, the white
        // origin marker at the base point.
        const QColor shaded = f.image.pixelColor(f.at(Vec3f(-1.5f, -1.0f, 0)));
        EXPECT_NEAR(shaded.red(), background.red() * 0.8, 8) << shaded.name().toStdString();
        EXPECT_NEAR(shaded.green(), background.green() * 0.8, 8);
        EXPECT_LT(shaded.blue(), background.blue());
        EXPECT_TRUE(interaction_view_near(f.image, f.at(Vec3f(0.5f, 0.5f, 0)), interaction_view_palette(0), 90));
        f.scene.tool = nullptr;
    }
    {
        RefCoordSystemPicker tool(&f.view());
        tool.slotOriginSet(ConstraintVertex(Vec3d(0, 0, 0)));
        tool.slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(1, 0, 0));
        tool.slotSetAsZAxis();
        ASSERT_TRUE(tool.zDefined());
        // z along x (seen from above); the floor as the second plane gives the white arrow
        // across it, along y.
        tool.slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
        f.draw(tool, "reference_frame_overlay");
        const Vec3f z(float(tool.zAxis()[0]), 0.0f, 0.0f);
        EXPECT_TRUE(interaction_view_near(f.image, f.at(z * 0.35f), interaction_view_palette(8), 60))
            << f.image.pixelColor(f.at(z * 0.35f)).name().toStdString();
        bool whiteAlongY = false;
        for (const float s : {0.35f, -0.35f})
            whiteAlongY = whiteAlongY || interaction_view_near(f.image, f.at(Vec3f(0, s, 0)), interaction_view_palette(0), 60);
        EXPECT_TRUE(whiteAlongY);
        f.scene.tool = nullptr;
    }
}

TEST_F(InteractionOverlayView, CropPrismAndCleanupLasso)
{
    InteractionViewFrame f;
    ASSERT_TRUE(f.start());
    const QColor background = viewerBackground();
    {
        PointData cloud;
        cloud.request_points();
        cloud.resize(2);
        (*cloud.points())[0] = Vec3f(-1, -1, -0.5f);
        (*cloud.points())[1] = Vec3f(1, 1, 0.5f);
        DataCrop tool(&f.view(), &cloud, std::make_shared<InteractionViewCropSink>(), nullptr);
        for (const Vec3f& p : {Vec3f(-1, -1, 0), Vec3f(1, -1, 0), Vec3f(1, 1, 0), Vec3f(-1, 1, 0), Vec3f(-0.9f, -1, 0)}) {
            const Vec2f at = f.fraction(Vec3f(p[0], p[1], -0.5f));
            tool.mouseMove(at[0], at[1]);
            tool.mousePress();
            tool.mouseRelease();
        }
        ASSERT_TRUE(tool.cropped());
        const Vec2f away = f.fraction(Vec3f(2.0f, 0.0f, -0.5f));
        tool.mouseMove(away[0], away[1]);
        f.draw(tool, "crop_overlay_closed");
        const QColor green = interaction_view_palette(9);
        for (const Vec3f& mid : {Vec3f(0, -1, -0.5f), Vec3f(1, 0, -0.5f), Vec3f(0, 1, -0.5f), Vec3f(-1, 0, -0.5f)})
            EXPECT_TRUE(interaction_view_near(f.image, f.at(mid), green, 60))
                << "edge at " << mid << " shows " << f.image.pixelColor(f.at(mid)).name().toStdString();
        f.scene.tool = nullptr;
    }
    {
        Cleanup tool(&f.view(), nullptr, nullptr, nullptr, std::make_shared<InteractionViewNoClouds>(), nullptr,
                     nullptr, nullptr, Vec3d(0, 0, 0));
        const Vec2f a = f.fraction(Vec3f(-1, -1, 0)), b = f.fraction(Vec3f(1, -1, 0)), c = f.fraction(Vec3f(0, 1, 0));
        for (const Vec2f& p : {a, b}) {
            tool.mouseMove(p[0], p[1]);
            tool.mousePress();
            tool.mouseRelease();
        }
        tool.mouseMove(c[0], c[1]);
        f.draw(tool, "cleanup_overlay_lasso");
        const QColor red = interaction_view_palette(5);
        for (const Vec3f& mid : {Vec3f(0, -1, 0), Vec3f(0.5f, 0, 0), Vec3f(-0.5f, 0, 0)})
            EXPECT_TRUE(interaction_view_near(f.image, f.at(mid), red, 60))
                << "lasso at " << mid << " shows " << f.image.pixelColor(f.at(mid)).name().toStdString();
        EXPECT_TRUE(isBackground(f.image.pixelColor(f.at(Vec3f(0, -0.2f, 0))), background)) << "inside the lasso";
        f.scene.tool = nullptr;
    }
    interactionSettings().remove("Cleanup.radius");
}
