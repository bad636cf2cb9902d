// The tools' synthetic room corner through the viewer's own pick pass: at cursor positions on
// each wall and the floor the decoded point belongs to the right plane and the picked 3-D
// point lies on it. The primitive-id image is saved under the build tree's test-output folder.
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/testing/SyntheticScene.h"
#include "Utils/ColorConversion.h"
#include "ViewerTestScene.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;
using namespace Xol::Testing;

namespace {

class ToolPickPass : public ViewerSuite
{
};

// Primitive ids as labels of their points: floor red, wall x green, wall y blue, none black.
QImage labelImage(const ObjectPrimitiveColorPicking& picking, const PointData& cloud)
{
    const int w = int(picking.width()), h = int(picking.height());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    auto& ids = const_cast<ObjectPrimitiveColorPicking&>(picking).primitive_id_image();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t o = 4 * (std::size_t(x) + std::size_t(w) * std::size_t(h - 1 - y));
            const int id = pick_color_to_id(ids[o], ids[o + 1], ids[o + 2], ids[o + 3]);
            if (id < 0 || std::size_t(id) >= cloud.size()) continue;
            const int label = (*cloud.labels())[std::size_t(id)];
            image.setPixel(x, y, label == 0 ? qRgb(220, 40, 40) : label == 1 ? qRgb(40, 200, 40) : qRgb(40, 40, 230));
        }
    return image;
}

}  // namespace

TEST_F(ToolPickPass, SyntheticSceneThroughTheViewersPickPass)
{
    const Xol::InteractionTest::SyntheticScene synthetic;
    ViewerScene scene(320, 240);
    const PointData& source = synthetic.cloud();
    DrawableSplatData* data = scene.addCloudCopy(source, true);
    ASSERT_NE(data, nullptr);

    ASSERT_TRUE(scene.showCloud(*data, synthetic.eye(), synthetic.target()));
    scene.grab();
    ::testing::internal::CaptureStdout();
    scene.viewer->slotUpdatePickBuffer();
    ::testing::internal::GetCapturedStdout();

    ObjectPrimitiveColorPicking& picking = *scene.pickers[0];
    const ViewState& vs = scene.observer->m_viewState;
    const PointData& points = data->points;
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(labelImage(picking, points).save(QString(XOL_TEST_OUTPUT_DIR) + "/tool_pick_room_corner.png"));

    // Five cursor positions: the middle of each plane and two near the corner's edges.
    struct Probe
    {
        int label;
        Vec3f target;
    };
    const Probe probes[] = {{0, Vec3f(0.5f, 0.5f, 0.0f)},
                            {1, Vec3f(0.0f, 0.5f, 0.5f)},
                            {2, Vec3f(0.5f, 0.0f, 0.5f)},
                            {0, Vec3f(0.8f, 0.15f, 0.0f)},
                            {1, Vec3f(0.0f, 0.8f, 0.2f)}};
    for (const Probe& probe : probes) {
        const Vec3f ndc = vs.m_viewProjection.transform_point(probe.target);
        const float x = (ndc[0] + 1.0f) * 0.5f, y = (1.0f - ndc[1]) * 0.5f;
        picking.pick(x, y);
        ASSERT_GE(picking.primitive_id(), 0) << probe.target;
        ASSERT_LT(std::size_t(picking.primitive_id()), points.size());
        EXPECT_EQ((*points.labels())[std::size_t(picking.primitive_id())], probe.label) << probe.target;
        Vec3f hit;
        ASSERT_TRUE(picking.get_picked_point(x, y, &vs, hit)) << probe.target;
        EXPECT_NEAR(synthetic.distance(probe.label, hit), 0.0f, 1e-3f) << probe.target;
        EXPECT_LT((hit - probe.target).norm(), 1e-3f) << probe.target;
    }
}
