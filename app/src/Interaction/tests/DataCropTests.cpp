// The crop tool over a small cloud seen from above: closing by the first vertex (0.2 versus
// 0.35 away, not with two vertices), End polygon, removal reopening, the preview holding
// exactly the points inside the prism, the crop selection, orientation, a flat cloud, a view
// along the drawing plane, keys and the HUD.
#include "Interaction/DataCrop.h"

#include "DataCropScene.h"
#include "Geometry/Polygon2D.h"
#include "Interaction/SelectionBase.h"
#include "Interaction/SplatDataSelection.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/ToolDriver.h"
#include "ToolPanelRecorder.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QSignalSpy>

#include <algorithm>
#include <memory>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

using DataCropTest = DataCropScene;

}  // namespace

TEST_F(DataCropTest, StartsWithTheWholeCloudAndItsHeight)
{
    make();
    EXPECT_FLOAT_EQ(tool->zMin(), -0.5f);
    EXPECT_FLOAT_EQ(tool->zMax(), 1.5f);
    EXPECT_FALSE(tool->cropped());
    EXPECT_EQ(tool->preview().size(), cloud.size());
    // Stops the test here when nothing was uploaded, since back() on an empty vector is undefined.
    ASSERT_FALSE(sink->sizes.empty());
    EXPECT_EQ(sink->sizes.back(), cloud.size());
    EXPECT_EQ(panel.hud.order(), (std::vector<std::string>{"button_reset", "button_accept", "button_remove_last_vertex",
                                                           "button_end_polygon"}));
    EXPECT_TRUE(panel.visible("button_accept"));
    EXPECT_FALSE(panel.visible("button_end_polygon"));
    EXPECT_FALSE(panel.visible("button_reset"));
    EXPECT_EQ(panel.hintTexts(), std::vector<QString>{"Add points of polygon to outline the region of interest"});
    EXPECT_TRUE(panel.hudShown);
    // Without a closed polygon the crop selection is null, so callers have to test the pointer
    // before they use it.
    EXPECT_EQ(tool->getCropSelection(), nullptr);
}

TEST_F(DataCropTest, AFourthPressNearTheFirstVertexCloses)
{
    struct Row
    {
        const char* name;
        // Distance in y from the first vertex, in cloud units: 0.2 puts the fourth press at (0.5,
        // 0.7), 0.35 puts it at (0.5, 0.85).
        float offset;
        bool closes;
    };
    for (const Row& row : {Row{"0.2 away", 0.2f, true}, Row{"0.35 away", 0.35f, false}}) {
        SCOPED_TRACE(row.name);
        make();
        pressAt(0.5f, 0.5f);
        pressAt(2.5f, 0.5f);
        pressAt(2.5f, 2.5f);
        EXPECT_TRUE(panel.visible("button_end_polygon"));
        // Created after the first three presses, so the count covers the fourth press alone.
        QSignalSpy cropChanged(tool.get(), &DataCrop::signalCropChanged);
        pressAt(0.5f, 0.5f + row.offset);
        EXPECT_EQ(tool->cropped(), row.closes);
        // The closing press adds no vertex of its own, so the polygon stays at three; the press
        // that misses is stored as a fourth.
        EXPECT_EQ(tool->polygon().size(), row.closes ? 3u : 4u);
        EXPECT_EQ(cropChanged.count(), row.closes ? 1 : 0);
    }
}

TEST_F(DataCropTest, WithTwoVerticesTheFirstVertexIsNoTarget)
{
    make();
    pressAt(0.5f, 0.5f);
    pressAt(2.5f, 0.5f);
    // End polygon is not offered; called anyway it only refreshes the HUD.
    EXPECT_FALSE(panel.visible("button_end_polygon"));
    // Invoked by name through the meta-object. Tool and test share a thread, so the slot has
    // finished before the next line runs.
    QMetaObject::invokeMethod(tool.get(), "slotEndPolygon");
    EXPECT_FALSE(tool->cropped());
    EXPECT_EQ(tool->polygon().size(), 2u);
    // Exactly on the first vertex, yet stored as a third one: closing needs three vertices before
    // the press.
    pressAt(0.5f, 0.5f);
    EXPECT_EQ(tool->polygon().size(), 3u);
    EXPECT_FALSE(tool->cropped());
}

TEST_F(DataCropTest, ThePreviewHoldsExactlyThePointsInsideThePrism)
{
    make();
    pressAt(0.5f, 0.5f);
    pressAt(2.0f, 0.5f);
    pressAt(2.0f, 1.5f);
    pressAt(0.5f, 1.5f);
    ASSERT_TRUE(panel.click("button_end_polygon"));
    ASSERT_TRUE(tool->cropped());

    // The same test by hand: the outline in x-y, both heights inside.
    std::vector<Vec2f> outline;
    // Taken from the tool's own vertices, not from the coordinates asked for, because a press goes
    // through the screen and lands only close to its target.
    for (const Vec3f& v : tool->polygon().points) outline.emplace_back(v[0], v[1]);
    Polygon2D p2;
    for (const Vec2f& v : outline) p2.add_point(v);
    // Expected value: columns 0.55 to 1.95 (15), rows 0.55 to 1.45 (10) and two heights give 300
    // points. The outline runs midway between grid lines, so small picking errors do not change
    // the count.
    size_t expected = 0;
    for (size_t k = 0; k < cloud.size(); ++k) {
        const Vec3f& q = (*cloud.points())[k];
        if (p2.contains_point(Vec2f(q[0], q[1]))) ++expected;
    }
    // These two bounds keep the comparison meaningful: an outline holding no point or every point
    // would let a broken filter pass.
    ASSERT_GT(expected, 0u);
    ASSERT_LT(expected, cloud.size());
    EXPECT_EQ(tool->preview().size(), expected);
    EXPECT_EQ(sink->sizes.back(), expected);
    // Equal counts could still hide wrong points, so each point kept is tested against the outline
    // as well.
    for (size_t k = 0; k < tool->preview().size(); ++k) {
        const Vec3f& q = (*tool->preview().points())[k];
        EXPECT_TRUE(p2.contains_point(Vec2f(q[0], q[1])));
    }
    EXPECT_EQ(cloud.size(), 1800u) << "the cloud itself is not touched";

    // The crop selection marks the others: applied to a cleared copy it selects the outside.
    const auto selection = std::dynamic_pointer_cast<ExtrudedPolygonSelection>(tool->getCropSelection());
    ASSERT_NE(selection, nullptr);
    // Not inside, joined by Union: the selection adds the points outside the prism to whatever is
    // selected already. That is why the copy is cleared before it is applied, and why the
    // unselected points are the ones the crop keeps.
    EXPECT_FALSE(selection->inside());
    EXPECT_EQ(selection->selection_operator(), int(SelectionBase::Union));
    // The prism's height, 1.5 - (-0.5) = 2, measured from the origin at zMin.
    EXPECT_FLOAT_EQ(selection->offset(), 2.0f);
    EXPECT_EQ(selection->origin(), Vec3f(0, 0, -0.5f));
    PointData copy = cloud;
    SplatDataSelection crop(&copy);
    crop.clear_selection();
    crop.apply_selection(*selection);
    std::vector<unsigned char> mask;
    crop.get_unselected_mask(mask);
    EXPECT_EQ(size_t(std::count(mask.begin(), mask.end(), 1)), expected);

    // Removing a vertex reopens the polygon and shows the whole cloud again.
    ASSERT_TRUE(panel.click("button_remove_last_vertex"));
    EXPECT_FALSE(tool->cropped());
    // One click does both: it reopens the polygon and drops the last of its four vertices.
    EXPECT_EQ(tool->polygon().size(), 3u);
    EXPECT_EQ(sink->sizes.back(), cloud.size());
    EXPECT_EQ(tool->preview().size(), cloud.size());

    // Reset clears the polygon; Accept is announced.
    QSignalSpy accepted(tool.get(), &DataCrop::signalCropAccept);
    // Accept is emitted here although the polygon is open again; a receiver cannot take the signal
    // as proof of a crop.
    ASSERT_TRUE(panel.click("button_accept"));
    EXPECT_EQ(accepted.count(), 1);
    ASSERT_TRUE(panel.click("button_reset"));
    EXPECT_TRUE(tool->polygon().empty());
    EXPECT_FALSE(panel.visible("button_reset"));
}

TEST_F(DataCropTest, OrientationTable)
{
    struct Row
    {
        const char* name;
        std::vector<Vec2f> corners;
        bool ccw;
    };
    const Row rows[] = {
        {"square clockwise", {{0.5f, 0.5f}, {0.5f, 2.5f}, {2.5f, 2.5f}, {2.5f, 0.5f}}, false},
        {"square counter-clockwise", {{0.5f, 0.5f}, {2.5f, 0.5f}, {2.5f, 2.5f}, {0.5f, 2.5f}}, true},
        // The lower of two vertices at the smallest x decides.
        {"two at the smallest x", {{0.5f, 2.5f}, {0.5f, 0.5f}, {2.5f, 1.5f}}, true},
        {"two at the smallest x, reversed", {{0.5f, 0.5f}, {0.5f, 2.5f}, {2.5f, 1.5f}}, false},
        {"two vertices", {{0.5f, 0.5f}, {2.5f, 0.5f}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        make();
        for (const Vec2f& c : row.corners) pressAt(c[0], c[1]);
        // The outline is still open in each row, so orientation does not depend on closing. For
        // the corners (0.5, 2.5), (0.5, 0.5), (2.5, 1.5) the deciding vertex is (0.5, 0.5): the
        // edge in is (0, -2), the edge out (2, 1), their cross product 0*1 - (-2)*2 = 4, positive
        // and so counter-clockwise. Two vertices have no turn and give false.
        EXPECT_EQ(tool->isCounterClockwise(), row.ccw);
    }
}

TEST_F(DataCropTest, AFlatCloudGivesAPrismOfHeightZero)
{
    make({0.25f});
    EXPECT_FLOAT_EQ(tool->zMin(), tool->zMax());
    pressAt(0.5f, 0.5f);
    pressAt(2.5f, 0.5f);
    pressAt(2.5f, 2.5f);
    // About 0.11 from the first vertex, so this press closes the triangle.
    pressAt(0.55f, 0.6f);
    ASSERT_TRUE(tool->cropped());
    const auto selection = std::dynamic_pointer_cast<ExtrudedPolygonSelection>(tool->getCropSelection());
    ASSERT_NE(selection, nullptr);
    EXPECT_FLOAT_EQ(selection->offset(), 0.0f);
    // The points lie in the base and top planes at once, so the height test has to include its
    // bounds or the preview would be empty.
    EXPECT_GT(tool->preview().size(), 0u);
    EXPECT_EQ(tool->vertex(1, 1)[2], 0.25f);
}

TEST_F(DataCropTest, AViewAlongTheDrawingPlaneAddsNoVertex)
{
    // The eye sits at z = -0.5, the height of the drawing plane, and looks along it. A view ray
    // then gives no usable point on the plane. The view is replaced before the tool is made.
    view = camera_view_state(Vec3d(1.5, -5, -0.5), Vec3d(1.5, 0, -0.5), Vec3d(0, 0, 1), 40.0, kCropW, kCropH);
    make();
    driver.move(0.5f, 0.5f);
    EXPECT_FALSE(tool->cursorValid());
    driver.press();
    driver.release();
    EXPECT_TRUE(tool->polygon().empty());
}

TEST_F(DataCropTest, DeleteAndIAreHandled)
{
    make();
    // Delete counts as handled even with no vertex to remove, and leaves the polygon empty.
    EXPECT_TRUE(driver.key(Qt::Key_Delete));
    EXPECT_TRUE(driver.key(Qt::Key_I));
    EXPECT_FALSE(driver.key(Qt::Key_C));
    EXPECT_FALSE(driver.key(Qt::Key_Escape));
    EXPECT_TRUE(tool->polygon().empty());
}

TEST_F(DataCropTest, PrismCornersAndTheFirstVertexTarget)
{
    make();
    pressAt(0.5f, 0.5f);
    pressAt(2.5f, 0.5f);
    pressAt(2.5f, 2.5f);
    const Vec2f f = pix.seen_at(view, Vec3f(0.6f, 0.55f, tool->zMin()));
    driver.move(f[0], f[1]);
    // Hovering is enough for the target to show: (0.6, 0.55) is about 0.11 from the first vertex
    // and nothing has been pressed.
    EXPECT_TRUE(tool->isNearFirstVertex());
    // The second argument chooses the end of the prism: 0 is the base at zMin, 1 the top at zMax.
    EXPECT_FLOAT_EQ(tool->vertex(0, 1)[2], 1.5f);
    EXPECT_NEAR(tool->vertex(0, 0)[2], -0.5f, 1e-5f);
    // The looser tolerance allows for picking, where one pixel covers roughly 0.015 units at this
    // distance.
    EXPECT_NEAR(tool->vertex(1, 0)[0], 2.5f, 0.02f);
}
