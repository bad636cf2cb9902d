// Two loaded scans drawn through their render sets: each shows in the display colour the scan
// manager gave it.

#include "Data/RenderObjectFactory.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/SplatRenderObject.h"
#include "OpenGL/SplatRenderer.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "OpenGL/tests/PolygonTestScene.h"
#include "PointCloud/PointData.h"
#include "PointCloud/tests/ToolsTestSupport.h"
#include "RenderObjects/RenderObjectCollections.h"
#include "ScanProject/ScanManager.h"
#include "Utils/ColorConversion.h"
#include "Utils/tests/StreamCapture.h"

#include <QColor>
#include <QDir>

#include <gtest/gtest.h>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// The factories are registered once for the suite and cleared after its last test, while the
// shader directory is switched and restored around single tests. The base SetUp runs first and the
// base TearDown last.
class ScanView : public GLTest
{
protected:
    static void SetUpTestSuite() { registerRenderObjectFactories(); }
    static void TearDownTestSuite() { RenderObjectFactoryTable::instance().clear(); }
    void SetUp() override
    {
        GLTest::SetUp();
        m_previousShaders = shaderDirectory();
        // The macro has to expand to a string literal, because the slash is joined to it at
        // compile time.
        setShaderDirectory(QStringLiteral(XOL_SHADER_DIR "/"));
    }
    void TearDown() override
    {
        setShaderDirectory(m_previousShaders);
        GLTest::TearDown();
    }
    QString m_previousShaders;
};

// A flat 2 x 2 m patch of points facing +z, partitioned, without point colours.
SplatCloudLoaderResult patch(int id)
{
    SplatCloudLoaderResult r;
    r.scanId = id;
    r.radius = 1.5;
    r.cloud = std::make_shared<PointData>();
    // 41 points at 0.05 spacing span 40 * 0.05 = 2 m along a side.
    ToolsTest::make_partitioned_grid_cloud(*r.cloud, 41, 0.05f, true);
    // Without this property the cloud has no colours of its own that could stand in for the
    // display colour under test.
    r.cloud->remove_property(r.cloud->rgb8_handle());
    return r;
}

}  // namespace

TEST_F(ScanView, TwoLoadedScansShowInTheirDisplayColours)
{
    auto project = std::make_shared<ScanProjectData>();
    for (int i = 0; i < 2; ++i) {
        auto pos = std::make_shared<ScanProjectData::ScanPos>();
        pos->header.set_string("name", "S" + std::to_string(i));
        project->scanPositions.push_back(pos);
    }
    ScanPtrVec manager;  // no tree: a GL test process runs no widget application
    testing::internal::CaptureStdout();
    manager.set_project(project, nullptr);
    // The poses are 2.4 apart and a patch is 2 wide, so a gap of 0.4 keeps one scan from covering
    // the other.
    const double x[2] = {-1.2, 1.2};
    for (int id = 0; id < 2; ++id) {
        Matrix4x4 pose;
        pose(0, 3) = x[id];
        manager.scan_by_id(id)->set_pose(pose);
        // The slot is looked up by name at run time, so renaming it still compiles and shows up in
        // the holds_cloud assertion below. The manager lives in this thread, which makes the call
        // direct: the slot has finished when invokeMethod returns. The result's scanId ties the
        // patch to its scan.
        QMetaObject::invokeMethod(&manager, "slotScanLoaderFinished", Q_ARG(QVariant, QVariant::fromValue(patch(id))));
    }
    testing::internal::GetCapturedStdout();
    std::vector<SplatRenderObject*> splats;
    for (int id = 0; id < 2; ++id) {
        Scan* scan = manager.scan_by_id(id);
        ASSERT_TRUE(scan->holds_cloud()) << id;
        auto* set = dynamic_cast<ScanDataROS*>(scan->drawable().render_object());
        ASSERT_NE(set, nullptr);
        ASSERT_NE(set->mp_splats, nullptr);
        // A borrowed pointer: the set keeps the splats, so the manager and its scans must outlive
        // the drawing below.
        splats.push_back(set->mp_splats.get());
    }

    const int W = 480, H = 240;
    const ViewState vs = perspectiveCamera(W, H, Vec3d(0.0, 0.0, 5.0), 45.0, 0.5, 50.0);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    SplatRenderer renderer;
    renderer.Initialize();
    renderer.Resize(W, H);
    testing::internal::GetCapturedStdout();
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    GLTestTarget target(W, H);
    target.clear(QColor(0, 0, 0, 255));
    // The one-colour billboards draw every scan in its cloud colour, the display colour.
    renderer.DrawSplats("Billboards One Color", splats, target.fbo(), vs);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
    const QImage image = target.readColor();
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(image.save(QString(XOL_TEST_OUTPUT_DIR) + "/scan-view.png"));

    // Maps a world point to its pixel: clip range -1 to 1 becomes 0 to W and 0 to H, and y is
    // flipped because image rows count from the top. The centre (0, 0) gives x = 240 and y = 240 -
    // 1 - 120 = 119.
    auto pixelOf = [&](const Vec3f& p) {
        const Vec3f ndc = vs.m_viewProjection.transform_point(p);
        return QPoint(int((ndc[0] * 0.5f + 0.5f) * W), H - 1 - int((ndc[1] * 0.5f + 0.5f) * H));
    };
    float hues[2];
    for (int id = 0; id < 2; ++id) {
        const Scan* scan = manager.scan_by_id(id);
        const QColor c = image.pixelColor(pixelOf(Vec3f(float(x[id]), 0.0f, 0.0f)));
        // The background is black and sums to 0, so a sum above 60 means that a splat covers this
        // pixel.
        ASSERT_GT(c.red() + c.green() + c.blue(), 60) << "scan " << id << " not drawn";
        // The comparison uses hue, which stays the same when shading scales the three linear
        // channels alike. The conversion to linear comes first because it bends the channels
        // separately and so can shift the hue.
        const Vec3f expected = srgb_to_linear(hsl_to_rgb(scan->m_color));
        const float expectedHue = rgb_to_hsl(expected)[0];
        hues[id] = rgb_to_hsl(Vec3f(c.redF(), c.greenF(), c.blueF()))[0];
        float d = std::abs(hues[id] - expectedHue);
        // Hue is a circle of length 1: 0.99 and 0.01 differ by 0.98 directly but by 0.02 the short
        // way round.
        d = std::min(d, 1.0f - d);
        EXPECT_LT(d, 0.03f) << "scan " << id;
    }
    float apart = std::abs(hues[0] - hues[1]);
    // The two scans must also differ from each other; otherwise one shared colour could satisfy
    // both checks above.
    EXPECT_GT(std::min(apart, 1.0f - apart), 0.02f);
}
