// End to end: a project with a cloud, a box-shaped surface model, scene points and one
// measurement of each kind opens in the real main window; the modelled data is drawn, its
// labels appear on hover and the pick buffer tells the cloud and the surfaces apart.
#include <OpenMesh/Core/IO/MeshIO.hh>

#include "MainWindowHarness.h"
#include "TestProject.h"
#include "Widgets/tests/ViewerImageChecks.h"

#include "CloudObject/DrawableSplatData.h"
#include "Data/Measurements.h"
#include "Data/MeshObjects.h"
#include "Data/MeasurementsObject.h"
#include "Data/RenderObjectFactory.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElementObject.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/SceneObserver.h"
#include "Interaction/SurfaceElementPicking.h"
#include "RenderObjects/ModelRenderObjects.h"
#include "Utils/ColorPalette.h"
#include "Widgets/AppRenderObjects.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/QIdControls.h"
#include "Widgets/QGLViewerWidget.h"
#include "main/Startup.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#ifndef XOL_TEST_OUTPUT_DIR
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;
using namespace Xol::Testing;

namespace {

class NoSet : public RenderObjectBase
{
public:
    explicit NoSet(DrawableData* e) : RenderObjectBase(e) {}
    bool uploadGL(const VariantEntryMap*) override { return true; }
};

// Elements built before the window exists get sets that draw nothing; the window's load
// builds the real ones.
class NoSets
{
public:
    NoSets()
    {
        auto& table = RenderObjectFactoryTable::instance();
        for (int e = 0; e < RenderObjectFactoryTable::kEntryCount; ++e) m_saved.push_back(table.get(e));
        for (int e : {ScenePointEntry, ScenePointMapEntry, SurfaceBoundaryEntry, SurfaceElementEntry, MeasurementEntry,
                      MeshEntry})
            table.set(e, [](void* item) -> std::shared_ptr<RenderObjectBase> {
                return std::make_shared<NoSet>(static_cast<DrawableData*>(item));
            });
    }
    ~NoSets()
    {
        auto& table = RenderObjectFactoryTable::instance();
        for (int e = 0; e < RenderObjectFactoryTable::kEntryCount; ++e) table.set(e, m_saved[std::size_t(e)]);
    }

private:
    std::vector<RenderObjectFactoryTable::Factory> m_saved;
};

ConstraintVertex cv(const Vec3d& p)
{
    return ConstraintVertex(p);
}

// The six faces of the box c +- h, each counter-clockwise seen from outside.
void add_box(SurfaceElementObject& model, const Vec3d& c, const Vec3d& h)
{
    auto corner = [&](int i) {
        return c + Vec3d(i & 1 ? h[0] : -h[0], i & 2 ? h[1] : -h[1], i & 4 ? h[2] : -h[2]);
    };
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        std::shared_ptr<SurfaceElement> e;
        model.elements.create_element(e);
        ASSERT_TRUE(merge_boundaries(*e, {cv(corner(f[0])), cv(corner(f[1])), cv(corner(f[2])), cv(corner(f[3]))},
                                     nullptr, nullptr));
    }
}

// The box c +- h as twelve outward-facing triangles.
void add_box_mesh(TriMeshf& mesh, const Vec3d& c, const Vec3d& h)
{
    std::vector<TriMeshf::VertexHandle> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(mesh.add_vertex(TriMeshf::Point(float(c[0] + (i & 1 ? h[0] : -h[0])),
                                                    float(c[1] + (i & 2 ? h[1] : -h[1])),
                                                    float(c[2] + (i & 4 ? h[2] : -h[2])))));
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        mesh.add_face(v[f[0]], v[f[1]], v[f[2]]);
        mesh.add_face(v[f[0]], v[f[2]], v[f[3]]);
    }
}

// Samples every 4th pixel of `area` (the whole image when empty) and counts those whose
// summed channel difference between the two frames exceeds `threshold`; `total` gets the
// number of samples.
int differing_samples(const QImage& a, const QImage& b, int threshold, QRect area = QRect(), int* total = nullptr)
{
    if (area.isNull()) area = a.rect();
    int n = 0, samples = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            ++samples;
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > threshold)
                ++n;
        }
    if (total) *total = samples;
    return n;
}

int light_grey_pixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Label text: light grey (the cloud is orange, the lines blue).
            if (c.red() > 150 && std::abs(c.red() - c.green()) < 25 && std::abs(c.green() - c.blue()) < 25) ++n;
        }
    return n;
}

QString modelProject(const QTemporaryDir& dir)
{
    const QString path = dir.path() + "/models.tmf";
    QString error;
    ::testing::internal::CaptureStdout();
    const bool made = makeTestProject(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57", path, &error);
    ::testing::internal::GetCapturedStdout();
    if (!made) {
        ADD_FAILURE() << error.toStdString();
        return QString();
    }
    NoSets sets;
    AppData project;
    ::testing::internal::CaptureStdout();
    const bool loaded = project.loadProject(path);
    ::testing::internal::GetCapturedStdout();
    if (!loaded) {
        ADD_FAILURE() << "cannot reopen the test project";
        return QString();
    }
    auto* cloud = static_cast<CloudObject*>(project.data_objects.active_cloud);
    Vec3d lo, hi;
    cloud->splat_data()->points.compute_bbox(lo, hi);
    const Vec3d c = 0.5 * (lo + hi);
    const Vec3d extent = hi - lo;
    const double s = 0.2 * std::min({extent[0], extent[1], extent[2]});

    auto* model = static_cast<SurfaceElementObject*>(
        project.data_objects.add(project.data_objects.createObject(SurfaceElementObjectType, "SURFACE01")));
    model->name = "Box";
    add_box(*model, c, Vec3d(s, s, s));
    auto* points = static_cast<ScenePointObject*>(
        project.data_objects.add(project.data_objects.createObject(ScenePointObjectType, "POINTS001")));
    for (int i = 0; i < 3; ++i) {
        ScenePointPtr p;
        points->points.create_point(p);
        p->vertex.position = c + Vec3d(1.5 * s, (i - 1) * s, s);
    }
    auto* measures = static_cast<MeasurementsObject*>(
        project.data_objects.add(project.data_objects.createObject(MeasurementsObjectType, "MEASURE01")));
    std::shared_ptr<MeasurementPointPoint> pp;
    measures->measurements.create_point_point(pp);
    pp->point_1 = c + Vec3d(-s, -s, 1.2 * s);
    pp->point_2 = c + Vec3d(s, -s, 1.2 * s);
    std::shared_ptr<MeasurementPointPlane> pl;
    measures->measurements.create_point_plane(pl);
    pl->plane = Plane(c + Vec3d(0, 0, s), Vec3d(0, 0, 1));
    pl->point = c + Vec3d(0.5 * s, 0.5 * s, 2 * s);
    std::shared_ptr<MeasurementPointLine> li;
    measures->measurements.create_point_line(li);
    li->line_origin = c + Vec3d(-s, s, s);
    li->line_direction = Vec3d(1, 0, 0);
    li->point = c + Vec3d(0, 2 * s, s);
    std::shared_ptr<MeasurementAngle> an;
    measures->measurements.create_angle(an);
    an->vertex = c + Vec3d(-s, -s, s);
    an->point_1 = c + Vec3d(s, -s, s);
    an->point_2 = c + Vec3d(-s, s, s);
    // A generated mesh around the box, not shown until its row's toggle is checked.
    auto* mesh = static_cast<MeshObject*>(
        project.data_objects.add(project.data_objects.createObject(MeshObjectType, "MESH00001")));
    mesh->name = "Hull";
    add_box_mesh(mesh->create_mesh_drawable()->mesh, c, Vec3d(1.5 * s, 1.5 * s, 1.5 * s));
    mesh->reset_bounding_box();
    mesh->modified = true;
    // A scanned room fragment (127k faces) fitted into the same box.
    auto* fragment = static_cast<MeshObject*>(
        project.data_objects.add(project.data_objects.createObject(MeshObjectType, "MESH00002")));
    fragment->name = "Fragment";
    TriMeshf& scanned = fragment->create_mesh_drawable()->mesh;
    if (!OpenMesh::IO::read_mesh(scanned, XOL_TESTDATA_DIR "/ply/o3d_frag_115.ply")) {
        ADD_FAILURE() << "cannot read o3d_frag_115.ply";
        return QString();
    }
    TriMeshf::Point low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
    for (auto v : scanned.vertices()) {
        low.minimize(scanned.point(v));
        high.maximize(scanned.point(v));
    }
    const float scale = float(3.0 * s) / (high - low).max();
    const TriMeshf::Point middle = 0.5f * (low + high);
    // The fragment is stored y-up; the project is z-up.
    for (auto v : scanned.vertices()) {
        const TriMeshf::Point q = (scanned.point(v) - middle) * scale;
        scanned.set_point(v, TriMeshf::Point(q[0], -q[2], q[1]) + TriMeshf::Point(float(c[0]), float(c[1]), float(c[2])));
    }
    fragment->reset_bounding_box();
    fragment->modified = true;
    ::testing::internal::CaptureStdout();
    const bool saved = project.saveProject();
    ::testing::internal::GetCapturedStdout();
    if (!saved) {
        ADD_FAILURE() << "cannot save the test project";
        return QString();
    }
    return path;
}

// The model project opened in the real main window with its cloud loaded (null on failure).
std::unique_ptr<MainWindowRun> openModelProject(const QTemporaryDir& dir, const QSize& size)
{
    ensureMainApp();
    Xol::registerObjectKinds();
    const QString project = modelProject(dir);
    if (project.isEmpty()) return nullptr;
    auto run = std::make_unique<MainWindowRun>(project, size);
    if (!run->show() || !run->waitForCloud()) {
        ADD_FAILURE() << "the model project did not open";
        return nullptr;
    }
    hideReferenceFrame(*run->window);
    return run;
}

}  // namespace

TEST(MainWindowModels, SurfacesPointsAndMeasurementsAreDrawnLabelledAndPickable)
{
    QTemporaryDir dir;
    const std::unique_ptr<MainWindowRun> opened = openModelProject(dir, QSize(1280, 800));
    ASSERT_NE(opened, nullptr);
    MainWindowRun& run = *opened;
    AppData& data = AppData::instance();
    auto* model = dynamic_cast<SurfaceElementObject*>(data.data_objects.active_surfaces);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->elements.size(), 6u);
    ASSERT_NE(data.data_objects.active_scene_points, nullptr);
    ASSERT_NE(data.data_objects.active_measurements, nullptr);
    EXPECT_EQ(data.undo_list.size(), 1u) << "the loaded state is the first undo step";
    for (const auto& [id, e] : model->elements) {
        auto* set = dynamic_cast<SurfaceElementROS*>(e->render_object());
        ASSERT_NE(set, nullptr);
        EXPECT_NE(set->mp_surface, nullptr) << id;
    }

    AppViewerWidget* viewer = run.window->appViewer();
    QGLViewerWidget* widget = run.window->glWidget();
    // A full redraw with the loaded cloud and models, then the pick images of that frame.
    viewer->slotRedrawAll();
    widget->update();
    QTest::qWait(300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->pickBufferUpdateCount() > 0; }, 5000));
    viewer->slotUpdatePickBuffer();
    ColorPickerSet* pickers = viewer->pickers();
    ASSERT_NE(pickers, nullptr);
    // Picker 1 holds the cloud's splats (ids below the element ranges), the scene points
    // (0x20000...) and the measurements (0x30000...); picker 2 only surface elements.
    int cloud = 0, points = 0, measurements = 0, surfaces = 0, others = 0;
    std::vector<QPointF> onSurfaces;
    for (int j = 1; j < 60; ++j)
        for (int i = 1; i < 60; ++i) {
            (*pickers)[0]->pick(i / 60.0f, j / 60.0f);
            const int id = (*pickers)[0]->object_id();
            if (id >= 0 && id < 0x10000) ++cloud;
            else if (id >= 0x20000 && id < 0x30000) ++points;
            else if (id >= 0x30000) ++measurements;
            else if (id >= 0x10000) ++others;
            (*pickers)[1]->pick(i / 60.0f, j / 60.0f);
            const int sid = (*pickers)[1]->object_id();
            if (sid >= 0x10000 && sid < 0x10006) {
                ++surfaces;
                onSurfaces.emplace_back(i / 60.0, j / 60.0);
            }
            else if (sid >= 0) ++others;
        }
    EXPECT_GT(cloud, 50);
    EXPECT_GT(points + measurements, 0);
    EXPECT_GT(surfaces, 20);
    EXPECT_EQ(others, 0);
    (*pickers)[1]->pick(0.5f, 0.5f);
    EXPECT_GE((*pickers)[1]->object_id(), 0x10000) << "the box covers the centre";
    std::shared_ptr<PickingObjectBase> picked;
    EXPECT_TRUE((*pickers)[1]->get_picked_object(picked));
    // The surface picker knows the window's boundary-edge index: the element under the
    // centre names one of its boundaries for the tools.
    auto* surfacePicking = dynamic_cast<SurfaceElementPicking*>((*pickers)[1].get());
    ASSERT_NE(surfacePicking, nullptr);
    EXPECT_EQ(surfacePicking->boundary_tree(), &run.window->surfaceBoundaryTree());
    const PickedBoundary boundary =
        surfacePicking->get_picked_boundary(0.5f, 0.5f, &run.window->sceneObserver()->m_viewState, false);
    EXPECT_TRUE(boundary.found());
    EXPECT_EQ(boundary.element_id, (*pickers)[1]->object_id());

    const QImage shown = widget->grabFramebuffer();
    expectSceneScreenshot(shown, XOL_TEST_OUTPUT_DIR, "mainwindow_models.png", 0.25);

    // Surface colour: where picker 2 sees a surface, the flat surfaces darken the frame.
    viewer->m_surfaceDisplay = DisplayMode(0, 2);
    viewer->slotRedrawAll();
    QTest::qWait(200);
    const QImage hidden = widget->grabFramebuffer();
    viewer->m_surfaceDisplay = DisplayMode(3, 2);
    viewer->slotRedrawAll();
    QTest::qWait(200);
    const QImage again = widget->grabFramebuffer();
    int darker = 0;
    for (const QPointF& f : onSurfaces) {
        const QPoint p(int(f.x() * (again.width() - 1)), int(f.y() * (again.height() - 1)));
        const QColor a = again.pixelColor(p), b = hidden.pixelColor(p);
        if (a.red() + a.green() + a.blue() + 6 < b.red() + b.green() + b.blue()) ++darker;
    }
    EXPECT_GT(darker, int(onSurfaces.size() / 5)) << darker << " of " << onSurfaces.size();

    // Labels: hovering the faces' boundaries adds edge-length and area labels in white.
    for (const auto& [id, e] : model->elements) {
        (void)id;
        e->boundaries[0].set_hovered(true);
        e->update_render_object();
    }
    viewer->slotRedrawAll();
    QTest::qWait(200);
    const QImage labelled = widget->grabFramebuffer();
    labelled.save(QString(XOL_TEST_OUTPUT_DIR) + "/mainwindow_models_labels.png");
    EXPECT_GT(light_grey_pixels(labelled), light_grey_pixels(shown) + 200);
}

// A mesh entry's toggle draws the mesh over the scene in the palette's mesh colour while the
// surface model, scene points and measurements step aside; unchecking it brings the earlier
// frame back and unloads the mesh.
TEST(MainWindowModels, MeshRowShowsTheMeshOverTheSceneAndHidesItAgain)
{
    QTemporaryDir dir;
    const std::unique_ptr<MainWindowRun> opened = openModelProject(dir, QSize(1700, 700));
    ASSERT_NE(opened, nullptr);
    MainWindowRun& run = *opened;
    AppData& data = AppData::instance();
    const int index = data.data_objects.indexOf("MESH00001");
    ASSERT_GE(index, 0);
    auto* mesh = dynamic_cast<MeshObject*>(data.data_objects.at(index));
    ASSERT_NE(mesh, nullptr);
    auto* row = dynamic_cast<AppDataTreeIdItem*>(mesh->tree_item);
    ASSERT_NE(row, nullptr);
    QIdPushButton* toggle = row->button(1);
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isChecked());

    AppViewerWidget* viewer = run.window->appViewer();
    QGLViewerWidget* widget = run.window->glWidget();
    viewer->slotRedrawAll();
    QTest::qWait(300);
    const QImage before = widget->grabFramebuffer();
    const AppRenderObjects& objects = run.window->renderObjects();

    toggle->setChecked(true);
    QTest::qWait(300);
    ASSERT_NE(mesh->drawable(), nullptr) << "showing loads the mesh";
    EXPECT_EQ(objects.mp_shownMesh, mesh->drawable());
    EXPECT_EQ(data.data_objects.activeHashId(MeshObjectType), QString("MESH00001"));
    EXPECT_FALSE(objects.m_showSurfaceElements);
    EXPECT_FALSE(objects.m_showScenePoints);
    EXPECT_FALSE(objects.m_showMeasurements);
    const QImage shown = widget->grabFramebuffer();
    shown.save(QString(XOL_TEST_OUTPUT_DIR) + "/mainwindow_mesh_shown.png");
    // The box around the scene's centre covers the middle of the view in the mesh colour,
    // which is bluish where the scene was the orange cloud.
    const Vec3uc meshColor = ColorPalette::instance().m_fixedColors[8];
    int total = 0;
    const QRect middle(shown.width() * 2 / 5, shown.height() * 2 / 5, shown.width() / 5, shown.height() / 5);
    const int changed = differing_samples(shown, before, 30, middle, &total);
    EXPECT_GT(changed, total * 3 / 4) << changed << " of " << total;
    const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    const int dominant = meshColor[2] >= meshColor[0] ? centre.blue() - centre.red() : centre.red() - centre.blue();
    EXPECT_GT(dominant, 0) << centre.name().toStdString();

    toggle->setChecked(false);
    QTest::qWait(300);
    EXPECT_EQ(objects.mp_shownMesh, nullptr);
    EXPECT_EQ(mesh->drawable(), nullptr) << "hiding unloads the mesh";
    EXPECT_TRUE(data.data_objects.activeHashId(MeshObjectType).isEmpty());
    EXPECT_TRUE(objects.m_showSurfaceElements);
    const QImage after = widget->grabFramebuffer();
    const int differing = differing_samples(after, before, 12);
    EXPECT_LT(differing, after.width() * after.height() / 16 / 100) << "the earlier frame is back";

    // The scanned fragment shows the same way, also where the view meets its back side.
    const int fragmentIndex = data.data_objects.indexOf("MESH00002");
    auto* fragment = dynamic_cast<MeshObject*>(data.data_objects.at(fragmentIndex));
    ASSERT_NE(fragment, nullptr);
    run.window->slotShowMesh(true, fragmentIndex);
    QTest::qWait(300);
    ASSERT_NE(fragment->drawable(), nullptr);
    EXPECT_EQ(objects.mp_shownMesh, fragment->drawable());
    EXPECT_EQ(fragment->drawable()->mesh.n_faces(), 127229u);
    const QImage scanned = widget->grabFramebuffer();
    scanned.save(QString(XOL_TEST_OUTPUT_DIR) + "/mainwindow_mesh_fragment.png");
    const int covered = differing_samples(scanned, before, 30);
    EXPECT_GT(covered, scanned.width() * scanned.height() / 16 / 20) << "the fragment covers part of the view";
    run.window->slotShowMesh(false, fragmentIndex);
    EXPECT_EQ(objects.mp_shownMesh, nullptr);
}
