// The idle selection tool with the real viewer under Xvfb: two floor elements seen from
// above, one selected by a click and the other hovered. Along the selected element's outline
// the lines turn red, along the hovered one they stay bright and never red, as the boundary
// render sets colour them. The frame is saved under test-output.
#include "Data/AppData.h"
#include "Data/DataObject.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementObject.h"
#include "Interaction/ObjectSelection.h"
#include "Interaction/SurfaceElementPicking.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/PlanePickingObject.h"
#include "ViewerTestScene.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Adds nothing to ViewerSuite; its name gives the test below a suite of its own.
class ObjectSelectionView : public ViewerSuite
{
};

// Red and bright pixels within three pixels of the projected outline of a square.
struct ObjSelViewBand
{
    // A pixel counts as red or bright but never as both, because red needs green below 90 and
    // bright needs it above 200. total counts the band's pixels that lie inside the image.
    int red = 0, bright = 0, total = 0;
};

// Projects two opposite corners and takes the upright rectangle between them as the outline. That
// holds for a square on z = 0 seen straight from above with its sides along the image edges; a
// turned camera would need all four corners.
ObjSelViewBand objsel_view_band(const QImage& image, const ViewState& vs, double x0, double x1, double y0, double y1)
{
    ObjSelViewBand band;
    // Maps -1..1 to pixels, with y flipped because image rows run downwards. In a 320 x 240 image,
    // (0, 0) lands on (160, 120) and (-1, 1) on (0, 0).
    const auto at = [&](double x, double y) {
        const Vec3f ndc = vs.m_viewProjection.transform_point(Vec3f(float(x), float(y), 0.0f));
        return QPoint(int(std::lround((ndc[0] + 1.0f) * 0.5f * float(image.width()))),
                      int(std::lround((1.0f - ndc[1]) * 0.5f * float(image.height()))));
    };
    const QPoint a = at(x0, y0), b = at(x1, y1);
    const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
    const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
    for (int y = top - 3; y <= bottom + 3; ++y)
        for (int x = left - 3; x <= right + 3; ++x) {
            // The band may reach past the frame, where QImage::pixel has no valid result.
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
            // With left = 100, x = 103 is still in the band, while x = 104 is out unless another
            // side is near. The slack takes up line width and rounding.
            const bool nearEdge = std::abs(x - left) <= 3 || std::abs(x - right) <= 3 || std::abs(y - top) <= 3 ||
                                  std::abs(y - bottom) <= 3;
            if (!nearEdge) continue;
            const QRgb c = image.pixel(x, y);
            ++band.total;
            if (qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90) ++band.red;
            if (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200) ++band.bright;
        }
    return band;
}

}  // namespace

TEST_F(ObjectSelectionView, HoveredAndSelectedOutlinesAreDrawnAsTheirSetsColourThem)
{
    constexpr int kW = 320, kH = 240;
    ViewerScene scene(kW, kH);
    AppData& project = AppData::instance();
    project.clear();
    AppData::register_kinds();
    // The viewer must draw the objects this test adds to the shared instance, so its pointer is
    // redirected here and set back at the end.
    scene.objects.mp_appData = &project;
    ASSERT_TRUE(scene.show());
    scene.widget->makeCurrent();
    auto* surfaces = static_cast<SurfaceElementObject*>(
        project.data_objects.add(project.data_objects.createObject(SurfaceElementObjectType)));
    // update_triangulation comes after set_vertices because it works from the boundary. The
    // corners run counter-clockwise seen from above.
    const auto square = [&](double x0, double x1) {
        std::shared_ptr<SurfaceElement> e;
        const int32_t id = surfaces->elements.create_element(e);
        e->boundaries.resize(1);
        e->boundaries[0].set_vertices({ConstraintVertex(Vec3d(x0, 0, 0)), ConstraintVertex(Vec3d(x1, 0, 0)),
                                       ConstraintVertex(Vec3d(x1, 1, 0)), ConstraintVertex(Vec3d(x0, 1, 0))});
        e->update_triangulation();
        return id;
    };
    // The free half unit between the squares keeps red lines of one out of the band of the other.
    const int32_t hovered = square(0.0, 1.0), selected = square(1.5, 2.5);
    scene.objects.set_show_active_object(2, true);
    // x = 1.25 is the middle of the range 0 to 2.5 that both squares span.
    scene.lookAt(Vec3d(1.25, 0.5, 4.0), Vec3d(1.25, 0.5, 0.0));
    // The view state is copied after a frame with the new camera. The tool and the pixel bands
    // both use this copy, so the camera must not move from here on.
    scene.grab();
    const ViewState vs = scene.observer->m_viewState;

    // The tool's picking: the whole view shows the element under the id, on the floor plane.
    SurfaceBoundaryTree tree;
    tree.build_edge_kd_tree(&surfaces->elements.elements());
    SurfaceElementPicking surfacePicking;
    surfacePicking.set_boundary_tree(&tree);
    surfacePicking.resize(kW, kH);
    InteractionTest::PickImageFixture painted(kW, kH), scenePicking(kW, kH);
    // clear drops the plane of the previous call. The painted id and the id given to add_object
    // must agree, since the id in the image leads to the plane that is hit.
    const auto show = [&](int32_t id) {
        surfacePicking.clear();
        painted.paint(0, 0, kW, kH, id, 0);
        surfacePicking.add_object(std::make_shared<InteractionTest::PlanePickingObject>(Vec3f(0, 0, 0), Vec3f(0, 0, 1)),
                                  id);
        surfacePicking.object_id_image() = painted.picking().object_id_image();
        surfacePicking.primitive_id_image() = painted.picking().primitive_id_image();
    };
    {
        // The tool is gone when the frame is drawn, so the colours must come from the states kept
        // in the boundaries.
        ObjectSelection tool(&vs, &scenePicking.picking(), &surfacePicking);
        show(selected);
        const Vec2f b = painted.seen_at(vs, Vec3f(2.0f, 0.5f, 0.0f));
        tool.mouseMove(b[0], b[1]);
        tool.mousePress();
        tool.mouseRelease();
        show(hovered);
        const Vec2f a = painted.seen_at(vs, Vec3f(0.5f, 0.5f, 0.0f));
        tool.mouseMove(a[0], a[1]);
        // All four edges must have changed state. Checked before drawing, this tells a picking
        // failure from a drawing failure.
        ASSERT_EQ(surfaces->elements.get_element(selected)->boundaries[0].edge_state_count(2), 4u);
        ASSERT_EQ(surfaces->elements.get_element(hovered)->boundaries[0].edge_state_count(1), 4u);
    }
    scene.observer->invalidatePose();
    const QImage frame = scene.grab();
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(frame.save(QString(XOL_TEST_OUTPUT_DIR) + "/object_selection_hover_select.png"));

    const ObjSelViewBand sel = objsel_view_band(frame, vs, 1.5, 2.5, 0.0, 1.0);
    const ObjSelViewBand hov = objsel_view_band(frame, vs, 0.0, 1.0, 0.0, 1.0);
    EXPECT_GT(sel.red, 20) << "the selected outline is red";
    EXPECT_EQ(hov.red, 0) << "the hovered outline is not red";
    EXPECT_GT(hov.bright, 20) << "the hovered outline is bright";

    scene.widget->makeCurrent();
    project.clear();
    scene.objects.mp_appData = &scene.project;
}
