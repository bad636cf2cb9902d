#pragma once
// Test support for the cleanup tool: a data interface over two small clouds (the second one
// placed by a rotation and a translation, so that frame mistakes show), a view of both from
// above with a pick image that gives 3-D points on their floor, and recording HUD call-backs.

#include "Geometry/ViewState.h"
#include "Interaction/Cleanup.h"
#include "Interaction/CleanupDataInterface.h"
#include "Interaction/SplatCloudPickingObject.h"
#include "Interaction/SplatDataSelection.h"
#include "Interaction/ToolServices.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/ToolDriver.h"
#include "Interaction/testing/ToolFakes.h"
#include "PointCloud/PointData.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace Xol::CleanupTest {

// Points of one cloud: a side x side grid on z = 0 at the spacing, normals +z, label 0 for
// x < 0.5 and 1 beyond, one capture pose.
inline std::shared_ptr<PointData> make_grid_cloud(int side = 21, float spacing = 0.05f, bool normalsUp = true)
{
    auto cloud = std::make_shared<PointData>();
    cloud->request_points();
    cloud->request_normals();
    cloud->request_labels();
    cloud->resize(static_cast<size_t>(side * side));
    auto& points = *cloud->points();
    auto& normals = *cloud->normals();
    auto& labels = *cloud->labels();
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const size_t k = static_cast<size_t>(j * side + i);
            points[k] = Vec3f(float(i) * spacing, float(j) * spacing, 0.0f);
            normals[k] = Vec3f(0.0f, 0.0f, normalsUp ? 1.0f : -1.0f);
            labels[k] = points[k][0] < 0.5f - 1e-4f ? 0 : 1;
        }
    cloud->request_status_bits();
    return cloud;
}

// The cloud-to-world transform of the second cloud: (x, y, z) -> (2.5 - y, x, z).
inline Matrix4x4 second_cloud_transform()
{
    Matrix4x4 t = Matrix4x4::translation(Vec3d(2.5, 0.0, 0.0));
    t.rotate(90.0, Vec3d(0.0, 0.0, 1.0));
    return t;
}

class TestCleanupData : public CleanupDataInterface
{
public:
    explicit TestCleanupData(size_t count = 2)
    {
        for (size_t i = 0; i < count; ++i) {
            clouds.push_back(make_grid_cloud());
            transforms.push_back(i == 1 ? second_cloud_transform() : Matrix4x4());
        }
        sync();
    }
    // After changing `clouds`: selection states, steps and flags for every cloud.
    void sync()
    {
        const size_t n = clouds.size();
        transforms.resize(n);
        steps.resize(n);
        selections.clear();
        for (auto& cloud : clouds)
            selections.push_back(std::make_shared<SplatDataSelection>(cloud.get()));
        enabledFlags.assign(n, true);
        updates.assign(n, 0);
        resize_current_ops(n);
    }

    size_t size() const override { return clouds.size(); }
    bool is_selectable(size_t i) const override { return enabledFlags[i]; }
    bool is_replayable(size_t) const override { return true; }
    PointData* point_data(size_t i) override { return clouds[i].get(); }
    bool update(size_t i) override
    {
        ++updates[i];
        return true;
    }
    VSARegionGraph* region_graph(size_t) override { return nullptr; }
    const Matrix4x4& transform(size_t i) const override { return transforms[i]; }
    SelectionOpsList& selection_ops(size_t i) override { return steps[i]; }
    std::shared_ptr<SplatDataSelection> selection_data(size_t i) override { return selections[i]; }
    void reset() override
    {
        for (auto& s : steps)
            s.reset();
    }
    bool steps_from_json(const QString&) override { return false; }
    // Keeps a copy of every cloud's steps instead of writing; the modified flags are cleared
    // only when the "write" succeeds.
    bool steps_to_json(const QString& path, bool) override
    {
        savedPaths.push_back(path);
        if (failSave)
            return false;
        saved = steps;
        for (auto& s : steps)
            s.modified = false;
        return true;
    }

    // Points of cloud i with the bits set.
    size_t count(size_t i, unsigned char bits) const
    {
        size_t n = 0;
        for (unsigned char b : *clouds[i]->status_bits())
            n += (b & bits) == bits ? 1 : 0;
        return n;
    }
    bool has(size_t i, size_t point, unsigned char bits) const
    {
        return ((*clouds[i]->status_bits())[point] & bits) == bits;
    }
    // World position of point k of cloud i.
    Vec3f world(size_t i, size_t k) const
    {
        const Vec3f p = (*clouds[i]->points())[k];
        const Vec3d w = transforms[i].transform_point(Vec3d(p[0], p[1], p[2]));
        return Vec3f(float(w[0]), float(w[1]), float(w[2]));
    }

    std::vector<std::shared_ptr<PointData>> clouds;
    std::vector<Matrix4x4> transforms;
    std::vector<SelectionOpsList> steps;
    std::vector<std::shared_ptr<SplatDataSelection>> selections;
    std::vector<bool> enabledFlags;
    std::vector<int> updates;
    bool failSave = false;
    std::vector<QString> savedPaths;
    std::vector<SelectionOpsList> saved;
};

// What the HUD call-backs saw, in order ("setup", "update <mode>").
inline std::vector<std::string>& hud_calls()
{
    static std::vector<std::string> calls;
    return calls;
}
inline void record_hud_setup(InteractionBase*) { hud_calls().push_back("setup"); }
inline void record_hud_update(InteractionBase* tool)
{
    auto* cleanup = dynamic_cast<Cleanup*>(tool);
    hud_calls().push_back("update " + std::to_string(cleanup ? cleanup->selection_mode() : -1));
}

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Both clouds seen from above (or from the side with oblique), a pick image that names cloud 0
// on the left half and cloud 1 on the right half, a manual clock and recorded lines.
struct Rig
{
    explicit Rig(bool oblique = false, size_t clouds = 2)
        : data(std::make_shared<TestCleanupData>(clouds)), fixture(kWidth, kHeight)
    {
        const Vec3d target(1.25, 0.5, 0.0);
        const Vec3d eye = oblique ? Vec3d(1.25, -2.5, 3.0) : Vec3d(1.25, 0.5, 4.0);
        view = InteractionTest::camera_view_state(eye, target, Vec3d(0.0, 1.0, 0.0), 60.0, kWidth, kHeight);
        if (clouds > 0) {
            fixture.picking().add_object(std::make_shared<SplatCloudPickingObject>(data->clouds[0].get(), data->transforms[0]), 1);
            fixture.paint(0, 0, kWidth / 2, kHeight, 1, 0);  // point 0: label 0
        }
        if (clouds > 1) {
            fixture.picking().add_object(std::make_shared<SplatCloudPickingObject>(data->clouds[1].get(), data->transforms[1]), 2);
            fixture.paint(kWidth / 2, 0, kWidth, kHeight, 2, 20);  // point 20: label 1
        }
        previousClock = set_tool_clock(clock);
        previousDiag = set_diag(lines);
        clock->time = 100000;
        hud_calls().clear();
        clipboard = std::make_shared<Cleanup::Clipboard>();
    }
    ~Rig()
    {
        tool.reset();
        set_tool_clock(previousClock);
        set_diag(previousDiag);
    }
    Cleanup& make(std::shared_ptr<ClipPlaneList> clipPlanes = nullptr, const Vec3d& sceneTranslation = Vec3d(0.0, 0.0, 0.0))
    {
        tool = std::make_unique<Cleanup>(&view, &record_hud_setup, &record_hud_update, &fixture.picking(), data,
                                         clipboard, nullptr, std::move(clipPlanes), sceneTranslation);
        driver.setTool(tool.get());
        return *tool;
    }
    // The viewport fraction where a world point is seen.
    Vec2f at(const Vec3f& p) const { return fixture.seen_at(view, p); }
    // Click with the clock moved on by `ms` before the press (well apart from the last click).
    void click(const Vec2f& p, Qt::KeyboardModifiers mods = Qt::NoModifier, int ms = 1000)
    {
        clock->advance(ms);
        driver.click(p[0], p[1], mods);
    }
    void doubleClick(const Vec2f& p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        clock->advance(1000);
        driver.doubleClick(p[0], p[1], mods);
    }
    bool logged(const std::string& line) const
    {
        for (const auto& l : lines->outLines)
            if (l == line)
                return true;
        return false;
    }

    std::shared_ptr<TestCleanupData> data;
    ViewState view;
    InteractionTest::PickImageFixture fixture;
    std::shared_ptr<InteractionTest::ManualClock> clock = std::make_shared<InteractionTest::ManualClock>();
    std::shared_ptr<InteractionTest::RecordingDiag> lines = std::make_shared<InteractionTest::RecordingDiag>();
    std::shared_ptr<Clock> previousClock;
    std::shared_ptr<Diag> previousDiag;
    std::shared_ptr<Cleanup::Clipboard> clipboard;
    InteractionTest::ToolDriver driver{nullptr, kWidth, kHeight};
    std::unique_ptr<Cleanup> tool;
};

}  // namespace Xol::CleanupTest
