// The cleanup tool on the real viewer: a lasso over the left half of the view highlights
// exactly the points seen there, and deleting them leaves background where they were while the
// right half stays as it was. The frames are saved under the build tree's test-output folder.
#include "CloudObject/AppDataCleanupInterface.h"
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Interaction/Cleanup.h"
#include "Interaction/CleanupDataInterface.h"
#include "Interaction/SplatDataSelection.h"
#include "Interaction/testing/SyntheticScene.h"
#include "Interaction/testing/ToolDriver.h"
#include "ViewerTestScene.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Two tests drive the cleanup tool, one through drawn frames and one through files and status bits
// alone. The first hands the tool a small adapter over the single cloud on screen. Simulated
// clicks set status bits on the points, the adapter uploads them, and frames taken before, after
// selecting and after deleting are compared at pixels where source points project. The second uses
// the project's own cloud interface with no view, and reads the result from the same status bits
// and from each cloud's list of operations. Both tests rely on bit 1 for deleted and bit 4 for
// selected.
class CleanupView : public ViewerSuite
{
};

// The one cloud of the viewer as the cleanup tool sees it; a change uploads its status bits.
class CleanupViewData : public CleanupDataInterface
{
public:
    // The data and widget pointers are borrowed, so both must outlive this object. The one entry
    // made in the body matches size(), which reports a single cloud.
    CleanupViewData(DrawableSplatData* data, QGLViewerWidget* widget)
        : mp_data(data), mp_widget(widget), m_selection(std::make_shared<SplatDataSelection>(&data->points))
    {
        resize_current_ops(1);
    }
    size_t size() const override { return 1; }
    bool is_selectable(size_t) const override { return true; }
    bool is_replayable(size_t) const override { return true; }
    PointData* point_data(size_t) override { return &mp_data->points; }
    bool update(size_t) override
    {
        // The upload needs the widget's OpenGL context, and the tool calls this from input
        // handling, outside any paint, where that context may not be current.
        mp_widget->makeCurrent();
        return mp_data->render_object()->updateGL();
    }
    VSARegionGraph* region_graph(size_t) override { return nullptr; }
    const Matrix4x4& transform(size_t) const override { return m_identity; }
    // This is the cloud's own list, not a copy, so a delete made through the tool shows up in
    // data->cleanups, where the test counts it.
    SelectionOpsList& selection_ops(size_t) override { return mp_data->cleanups; }
    std::shared_ptr<SplatDataSelection> selection_data(size_t) override { return m_selection; }
    void reset() override {}
    bool steps_from_json(const QString&) override { return false; }
    bool steps_to_json(const QString&, bool) override { return false; }

private:
    DrawableSplatData* mp_data;
    QGLViewerWidget* mp_widget;
    std::shared_ptr<SplatDataSelection> m_selection;
    // A member because transform() returns a reference, which a local matrix could not back.
    Matrix4x4 m_identity;
};

// Sum of the red, green and blue differences, from 0 to 765, with alpha ignored. For example (10,
// 20, 30) against (12, 17, 30) gives 2 + 3 + 0 = 5, which the limit of 6 used below still accepts
// as the same colour.
int cleanup_view_difference(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

}  // namespace

TEST_F(CleanupView, LassoOverTheLeftHalfHighlightsThosePointsAndDeleteRemovesThem)
{
    constexpr int width = 320, height = 240;
    InteractionTest::SyntheticScene room;
    ViewerScene scene(width, height);
    const PointData& source = room.cloud();
    DrawableSplatData* data = scene.addCloudCopy(source);
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(scene.showCloud(*data, room.eye(), room.target()));
    const QImage before = scene.grab();
    // Sampled near the bottom left corner, at row 237 of 240, which the room must leave uncovered:
    // the checks after the delete compare against this colour.
    const QRgb background = before.pixel(2, before.height() - 3);
    const ViewState& vs = scene.observer->m_viewState;

    auto data_interface = std::make_shared<CleanupViewData>(data, scene.widget);
    ::testing::internal::CaptureStdout();
    auto tool = std::make_unique<Cleanup>(&vs, nullptr, nullptr, nullptr, data_interface, nullptr, nullptr, nullptr,
                                          Vec3d(0.0, 0.0, 0.0));
    // The driver takes positions as fractions of the view, so x = 0.5 is pixel 160, the right edge
    // of the lasso.
    InteractionTest::ToolDriver driver(tool.get(), width, height);
    // Corners far apart: single clicks, however fast.
    driver.click(0.01f, 0.01f);
    driver.click(0.5f, 0.01f);
    driver.click(0.5f, 0.99f);
    driver.doubleClick(0.01f, 0.99f);
    ::testing::internal::GetCapturedStdout();
    // An empty lasso shows that the double click closed the outline and the tool used it up;
    // without that there is no selection to check.
    ASSERT_TRUE(tool->lasso().empty());

    // Exactly the points seen left of the middle are selected.
    const std::vector<unsigned char>& bits = *data->points.status_bits();
    size_t wrong = 0, selected = 0;
    std::vector<Vec2f> leftPixels, rightPixels;
    for (std::size_t i = 0; i < source.size(); ++i) {
        // Normalised coordinates run from -1 to 1 with y upwards, pixels from the top down. So x =
        // 0 becomes 160, and y = 1 becomes row 0.
        const Vec3f ndc = vs.m_viewProjection.transform_point((*source.points())[i]);
        const float px = (ndc[0] + 1.0f) * 0.5f * width;
        const float py = (1.0f - ndc[1]) * 0.5f * height;
        const bool left = px < 0.5f * width;
        const bool isSelected = (bits[i] & 4) != 0;
        selected += isSelected ? 1 : 0;
        // Points within 2 pixels of the lasso's edge may fall on either side through rounding and
        // are not judged. The outline starts at 0.01 * 320 = 3.2 pixels, so a point further left
        // would count as wrong; the room has to stay inside that margin.
        if (std::abs(px - 0.5f * width) > 2.0f && isSelected != left)
            ++wrong;
        // The 3 pixel border keeps the later pixel reads inside the image, and the 8 pixel gap
        // keeps splats that reach across the middle out of both samples. A point at x = 150 goes
        // left, 170 goes right, 155 to neither.
        if (px > 3 && px < width - 3 && py > 3 && py < height - 3 && std::abs(px - 0.5f * width) > 8.0f)
            (left ? leftPixels : rightPixels).push_back(Vec2f(px, py));
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(selected, 100u);
    ASSERT_GT(leftPixels.size(), 20u);
    ASSERT_GT(rightPixels.size(), 20u);

    // Only status bits changed, not the camera, so the pose is invalidated to have the next grab
    // draw the cloud anew.
    scene.observer->invalidatePose();
    const QImage highlighted = scene.grab();
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(highlighted.save(QString(XOL_TEST_OUTPUT_DIR) + "/cleanup_lasso_left_half.png"));
    size_t redder = 0;
    for (const Vec2f& p : leftPixels) {
        const QRgb a = before.pixel(int(p[0]), int(p[1])), b = highlighted.pixel(int(p[0]), int(p[1]));
        // Highlighted means green drops while red does not: (100, 100, 100) turning into (180, 60,
        // 60) counts, plain darkening does not.
        redder += (qRed(b) >= qRed(a) && qGreen(b) < qGreen(a)) ? 1 : 0;
    }
    EXPECT_GT(redder, leftPixels.size() * 9 / 10) << "the left half is highlighted";
    size_t unchanged = 0;
    for (const Vec2f& p : rightPixels)
        unchanged += cleanup_view_difference(before.pixel(int(p[0]), int(p[1])),
                                             highlighted.pixel(int(p[0]), int(p[1]))) <= 6
                         ? 1
                         : 0;
    EXPECT_GT(unchanged, rightPixels.size() * 9 / 10) << "the right half keeps its colours";

    ::testing::internal::CaptureStdout();
    tool->slotSelectionDelete();
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(data->cleanups.lists.size(), 1u);
    scene.observer->invalidatePose();
    const QImage deleted = scene.grab();
    EXPECT_TRUE(deleted.save(QString(XOL_TEST_OUTPUT_DIR) + "/cleanup_lasso_left_half_deleted.png"));
    size_t gone = 0;
    for (const Vec2f& p : leftPixels)
        gone += cleanup_view_difference(deleted.pixel(int(p[0]), int(p[1])), background) <= 6 ? 1 : 0;
    EXPECT_GT(gone, leftPixels.size() * 9 / 10) << "the deleted points are gone";
    // The right half is still drawn (its shading may change where the removed points shaded it).
    size_t kept = 0;
    for (const Vec2f& p : rightPixels)
        kept += cleanup_view_difference(deleted.pixel(int(p[0]), int(p[1])), background) > 6 ? 1 : 0;
    EXPECT_GT(kept, rightPixels.size() * 9 / 10) << "the points right of the middle stay";

    ::testing::internal::CaptureStdout();
    // Destroyed here so that its output is captured too, while the view state it points to still
    // exists.
    tool.reset();
    ::testing::internal::GetCapturedStdout();
}

// The tool over the project's own cloud interface: separating writes a cleanup file that, read
// back, keeps only the separated points, while the current cleanup deletes them.
TEST(CleanupAppData, SeparateThroughTheProjectsCloudsWritesALoadableFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Owns the clouds; the interface gets only raw pointers, so this is declared before the
    // project and the tool and is destroyed after them.
    std::vector<std::unique_ptr<CloudObject>> clouds;
    std::vector<CloudObject*> pointers;
    for (int c = 0; c < 2; ++c) {
        clouds.push_back(std::make_unique<CloudObject>(QString("CLEANUP%1").arg(c)));
        DrawableSplatData* splat = clouds.back()->create_splat_data();
        splat->points.request_points();
        splat->points.request_normals();
        splat->points.resize(10);
        // x equals the index, so a plane at x = 4.5 splits each cloud into points 0 to 4 and 5 to
        // 9 with none on the plane.
        for (int i = 0; i < 10; ++i)
            (*splat->points.points())[size_t(i)] = Vec3f(float(i), float(c), 0.0f);
        splat->points.request_status_bits();
        pointers.push_back(clouds.back().get());
    }
    auto project = std::make_shared<AppDataCleanupInterface>(pointers);
    ::testing::internal::CaptureStdout();
    auto tool = std::make_unique<Cleanup>(nullptr, nullptr, nullptr, nullptr, project, nullptr, nullptr, nullptr,
                                          Vec3d(0.0, 0.0, 0.0));
    // Points 5 to 9 of both clouds (x >= 4.5).
    for (size_t c = 0; c < 2; ++c)
        ASSERT_TRUE(tool->addClipPlaneSelection(c, Vec3d(4.5, 0.0, 0.0), Vec3d(1.0, 0.0, 0.0), true, false));
    const QString path = dir.filePath("separated.3dedit");
    const bool saved = tool->separateSelection(path);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(saved);
    for (CloudObject* cloud : pointers) {
        EXPECT_EQ(cloud->get_splat_data()->cleanups.lists.size(), 1u);
        const std::vector<unsigned char>& bits = *cloud->get_splat_data()->points.status_bits();
        // The mask 5 reads the deleted and selected bits together. Point 7 must give 1, deleted
        // and no longer selected; point 2 must give 0, neither.
        for (size_t i = 0; i < bits.size(); ++i)
            EXPECT_EQ(bits[i] & 5, i >= 5 ? 1 : 0) << i;
    }
    ::testing::internal::CaptureStdout();
    const bool loaded = project->steps_from_json(path);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    for (CloudObject* cloud : pointers) {
        // Still one list: loading replaces the current cleanup. Were it added instead, points 5 to
        // 9 would stay deleted along with 0 to 4.
        ASSERT_EQ(cloud->get_splat_data()->cleanups.lists.size(), 1u);
        const std::vector<unsigned char>& bits = *cloud->get_splat_data()->points.status_bits();
        for (size_t i = 0; i < bits.size(); ++i)
            EXPECT_EQ(bits[i] & 1, i < 5 ? 1 : 0) << i;
    }
    ::testing::internal::CaptureStdout();
    tool.reset();
    ::testing::internal::GetCapturedStdout();
}
