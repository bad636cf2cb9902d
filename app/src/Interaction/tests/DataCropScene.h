#pragma once
// The crop tool over a small cloud seen from above: points on a 0.1 grid over [0, 3) x [0, 3)
// at the heights given, a preview sink that records the uploaded sizes, the tool driven
// through the real input routing with a recorded HUD.
#include "Interaction/DataCrop.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/ToolDriver.h"
#include "ToolPanelRecorder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace Xol::InteractionTest {

inline constexpr int kCropW = 400, kCropH = 400;

class DataCropRecordingSink : public CropPreviewSink
{
public:
    void uploadPreview(PointData& points) override { sizes.push_back(points.size()); }
    std::vector<size_t> sizes;
};

// Points on a 0.1 grid over [0, 3) x [0, 3) at the heights given.
inline PointData crop_grid(std::initializer_list<float> heights)
{
    PointData cloud;
    cloud.request_points();
    std::vector<Vec3f> p;
    for (float z : heights)
        for (int i = 0; i < 30; ++i)
            for (int j = 0; j < 30; ++j) p.emplace_back(0.05f + 0.1f * float(i), 0.05f + 0.1f * float(j), z);
    cloud.resize(p.size());
    for (size_t k = 0; k < p.size(); ++k) (*cloud.points())[k] = p[k];
    return cloud;
}

class DataCropScene : public ::testing::Test
{
protected:
    void make(std::initializer_list<float> heights = {-0.5f, 1.5f})
    {
        cloud = crop_grid(heights);
        sink = std::make_shared<DataCropRecordingSink>();
        tool = std::make_unique<DataCrop>(&view, &cloud, sink, &panel);
        driver.setTool(tool.get());
    }
    // The cursor over the point (x, y) of the drawing plane.
    void moveTo(float x, float y)
    {
        const Vec2f f = pix.seen_at(view, Vec3f(x, y, tool->zMin()));
        driver.move(f[0], f[1]);
    }
    // A press with the cursor over the point (x, y) of the drawing plane.
    void pressAt(float x, float y)
    {
        moveTo(x, y);
        driver.press();
        driver.release();
    }

    ViewState view = camera_view_state(Vec3d(1.5, 1.5, 8), Vec3d(1.5, 1.5, 0), Vec3d(0, 1, 0), 40.0, kCropW, kCropH);
    PickImageFixture pix{kCropW, kCropH};
    PointData cloud;
    std::shared_ptr<DataCropRecordingSink> sink;
    ToolPanelRecorder panel;
    ToolDriver driver{nullptr, kCropW, kCropH};
    std::unique_ptr<DataCrop> tool;
};

}  // namespace Xol::InteractionTest
