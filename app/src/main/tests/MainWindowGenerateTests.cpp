// The job panels in the real main window and the jobs they start: Generate > Surface Mesh with
// its target edge from the cloud's sampling size and a real surface mesh job whose entry joins
// the tree; the height-field slot (selection, name dialog, job inputs, the three modes) and the
// height-field result in surface and volume mode, with null meshes, faces that cannot be added
// and a count mismatch; the panels' wiring and screenshots.
#include "MainWindowHarness.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Control/State.h"
#include "Data/MeshObjects.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElementObject.h"
#include "Processing/Worker.h"
#include "QtWidgets/LengthSpinBox.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/QIdControls.h"

#include "ui_OverlayHeightField.h"
#include "ui_OverlayMeshGeneration.h"
#include "Utils/tests/LogLines.h"
#include "main/Startup.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

#ifndef XOL_TEST_OUTPUT_DIR
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Answers the window's name dialog with a fixed text (or cancels) and counts the questions.
struct GenerateNameAnswer
{
    int asked = 0;
    QString title, label, proposed;
    explicit GenerateNameAnswer(const QString& answer, bool accept = true)
    {
        MainWindow::setTextInputDialogHook(
            [this, answer, accept](QWidget*, const QString& t, const QString& l, const QString& p, QString& text) {
                ++asked;
                title = t, label = l, proposed = p;
                text = answer;
                return accept;
            });
    }
    ~GenerateNameAnswer()
    {
        MainWindow::setTextInputDialogHook(nullptr);
        MainWindow::setHeightFieldJobHook(nullptr);
    }
};

// The real window, shown, with the data kinds registered and (when a file is given) a new
// project of that file.
struct GenerateWindow
{
    explicit GenerateWindow(const QString& projectFile = QString(), QSize size = QSize(1280, 800)) : run(QString(), size)
    {
        Xol::registerObjectKinds();
        shown = run.show();
        if (!projectFile.isEmpty()) created = AppData::instance().createProject(projectFile);
    }
    MainWindowRun run;
    MainWindow& window = *run.window;
    bool shown = false;
    bool created = false;
};

// A project file with a cloud of n points on the unit sphere with outward normals as its active
// cloud, of the given sampling size.
CloudObject* generateSphereCloud(const QString& projectFile, std::size_t n, double samplingSize)
{
    AppData& project = AppData::instance();
    if (!project.createProject(projectFile)) return nullptr;
    std::unique_ptr<DataObject> created = project.data_objects.createObject(1);
    auto* cloud = dynamic_cast<CloudObject*>(created.get());
    if (!cloud) return nullptr;
    cloud->sampling_size = samplingSize;
    const QString hash = cloud->hash_id();
    project.data_objects.add(std::move(created));
    project.data_objects.setActiveDataObject(1, hash, false);
    PointData& points = cloud->create_splat_data()->points;
    points.request_points();
    points.request_normals();
    points.resize(n);
    const double golden = M_PI * (3.0 - std::sqrt(5.0));
    for (std::size_t i = 0; i < n; ++i) {
        const double z = 1.0 - 2.0 * (double(i) + 0.5) / double(n);
        const double r = std::sqrt(1.0 - z * z);
        const Vec3f d(float(r * std::cos(golden * double(i))), float(r * std::sin(golden * double(i))), float(z));
        (*points.points())[i] = d;
        (*points.normals())[i] = d;
    }
    return cloud;
}

// A flat square element of side s at height z around (cx, cy) in the active surface model,
// selected when asked; the new element.
std::shared_ptr<SurfaceElement> generateSquare(MainWindow& window, double cx, double cy, double z, double s,
                                               bool selected)
{
    ConstraintVertexVec square;
    for (const auto& d : {Vec3d(-s, -s, 0), Vec3d(s, -s, 0), Vec3d(s, s, 0), Vec3d(-s, s, 0)})
        square.emplace_back(Vec3d(cx, cy, z) + 0.5 * d);
    auto* surfaces = dynamic_cast<SurfaceElementObject*>(AppData::instance().data_objects.active_surfaces);
    const size_t before = surfaces ? surfaces->elements.size() : 0;
    window.slotAddNewSurface(square);
    surfaces = dynamic_cast<SurfaceElementObject*>(AppData::instance().data_objects.active_surfaces);
    if (!surfaces || surfaces->elements.size() != before + 1) return nullptr;
    std::shared_ptr<SurfaceElement> element = std::prev(surfaces->elements.end())->second;
    if (selected) element->set_all_state_bit2(true);
    return element;
}

// A grid mesh of 2 x cells x cells triangles over [x0, x0 + 1] x [0, 1] at height z.
std::shared_ptr<TriMeshd> generateGridMesh(int cells, double x0, double z)
{
    auto mesh = std::make_shared<TriMeshd>();
    std::vector<TriMeshd::VertexHandle> v;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
            v.push_back(mesh->add_vertex(TriMeshd::Point(x0 + double(i) / cells, double(j) / cells, z)));
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const int a = j * (cells + 1) + i;
            mesh->add_face(v[a], v[a + 1], v[a + cells + 2]);
            mesh->add_face(v[a], v[a + cells + 2], v[a + cells + 1]);
        }
    return mesh;
}

SurfaceElementObject* generateObjectNamed(const QString& name)
{
    DataObjects& objects = AppData::instance().data_objects;
    for (int i = 0; i < objects.size(); ++i)
        if (objects.at(i)->name == name) return dynamic_cast<SurfaceElementObject*>(objects.at(i));
    return nullptr;
}

// A new empty surface model (added, active) as a height-field target.
SurfaceElementObject* generateTarget(const QString& name)
{
    DataObjects& objects = AppData::instance().data_objects;
    std::unique_ptr<DataObject> created = objects.createObject(2);
    created->name = name;
    return dynamic_cast<SurfaceElementObject*>(objects.add(std::move(created)));
}

std::string generateProperty(const SurfaceElement& element)
{
    std::string value;
    element.properties.get_string("Material", value);
    return value;
}

}  // namespace

// Generate > Surface Mesh proposes 1.5 x the cloud's sampling size; Ok runs the surface mesh job
// on the cloud, whose mesh joins the tree with its row checked and is drawn over the scene.
TEST(MainWindowGenerate, SurfaceMeshFromTheMenuRunsTheMeshJobIntoTheTree)
{
    QTemporaryDir dir;
    WindowBoxHooks boxes{QString()};
    GenerateWindow w(QString(), QSize(1024, 700));
    ASSERT_TRUE(w.shown);
    MainWindow& window = w.window;
    CloudObject* cloud = generateSphereCloud(dir.filePath("sphere.tmf"), 12000, 0.05);
    ASSERT_NE(cloud, nullptr);
    window.slotUpdateSceneWidget();
    State::instance().slotUpdateButtonEnable();
    window.frameScene(Vec3f(-1, -1, -1), Vec3f(1, 1, 1), 40.0);
    QTest::qWait(600);
    const QImage before = window.glWidget()->grabFramebuffer();

    DialogMeshGeneration* panel = window.meshGenerationPanel();
    ASSERT_NE(panel, nullptr);
    panel->setTargetEdgeLength(0.5);
    window.mp_actionGenerateSurfaceMesh->trigger();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), window.rect()) << "the panel covers the window";
    EXPECT_NEAR(panel->form().mp_sb_target_edge_length->value(), 0.075, 1e-9);
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    window.grab().save(QString(XOL_TEST_OUTPUT_DIR) + "/mainwindow_panel_mesh_generation.png");

    const int objectsBefore = AppData::instance().data_objects.size();
    panel->form().mp_b_ok->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(window.isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0 && !window.isBusy(); }, 120000));
    QTest::qWait(300);
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("; ").toStdString();
    ASSERT_EQ(AppData::instance().data_objects.size(), objectsBefore + 1);
    auto* mesh = dynamic_cast<MeshObject*>(AppData::instance().data_objects.last());
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->drawable(), nullptr);
    EXPECT_GT(mesh->drawable()->mesh.n_faces(), 500u);
    double worst = 0.0;
    for (auto v : mesh->drawable()->mesh.vertices())
        worst = std::max(worst, std::fabs(double(mesh->drawable()->mesh.point(v).norm()) - 1.0));
    EXPECT_LT(worst, 0.05) << "the mesh lies on the sampled sphere";
    auto* row = dynamic_cast<AppDataTreeIdItem*>(mesh->tree_item);
    ASSERT_NE(row, nullptr) << "the new mesh has its row in the tree";
    ASSERT_NE(row->button(1), nullptr);
    EXPECT_TRUE(row->button(1)->isChecked());
    EXPECT_EQ(window.renderObjects().mp_shownMesh, mesh->drawable());

    QTest::qWait(300);
    const QImage after = window.glWidget()->grabFramebuffer();
    after.save(QString(XOL_TEST_OUTPUT_DIR) + "/mainwindow_generated_surface_mesh.png");
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    const QPoint c(after.width() / 2, after.height() / 2);
    for (int y = c.y() - 40; y <= c.y() + 40; y += 4)
        for (int x = c.x() - 40; x <= c.x() + 40; x += 4)
            if (after.pixel(x, y) != before.pixel(x, y)) ++changed;
    EXPECT_GT(changed, 300) << "the mesh is drawn in the middle of the view";
}

// The five panels are children of the window, shown by their menu action or button, covering
// the window also after it was resized, and Cancel takes the window back to idle.
TEST(MainWindowGenerate, PanelsAreShownByTheirActionsAndFollowTheWindow)
{
    WindowBoxHooks boxes{QString()};
    GenerateWindow w(QString(), QSize(1000, 700));
    ASSERT_TRUE(w.shown);
    MainWindow& window = w.window;
    const std::pair<AppDialogBase*, const char*> panels[] = {
        {window.errorMeshPanel(), "mainwindow_panel_error_mesh.png"},
        {window.orthoPhotoPanel(), "mainwindow_panel_ortho_photo.png"},
        {window.modelIntersectionPanel(), "mainwindow_panel_model_intersection.png"},
        {window.heightFieldPanel(), "mainwindow_panel_height_field.png"},
        {window.meshGenerationPanel(), "mainwindow_panel_mesh_generation_idle.png"}};
    for (const auto& [panel, file] : panels) {
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->parentWidget(), &window);
        EXPECT_TRUE(panel->isHidden());
    }
    // Without a cloud the mesh panel keeps its last value.
    window.meshGenerationPanel()->setTargetEdgeLength(0.02);
    window.slotConfigureDenseReconstruction();
    EXPECT_NEAR(window.meshGenerationPanel()->form().mp_sb_target_edge_length->value(), 0.02, 1e-9);
    window.meshGenerationPanel()->slotHide();
    // Nor does a cloud whose sampling size is unknown.
    QTemporaryDir dir;
    ASSERT_NE(generateSphereCloud(dir.filePath("unknown.tmf"), 10, -1.0), nullptr);
    window.slotConfigureDenseReconstruction();
    EXPECT_NEAR(window.meshGenerationPanel()->form().mp_sb_target_edge_length->value(), 0.02, 1e-9);
    window.meshGenerationPanel()->slotHide();

    window.mp_b_color_code_error->setEnabled(true);  // enabled with a surface model
    window.mp_b_color_code_error->click();
    EXPECT_TRUE(window.errorMeshPanel()->isVisible());
    window.errorMeshPanel()->cancelButton()->click();
    EXPECT_TRUE(window.errorMeshPanel()->isHidden());

    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    for (const auto& [panel, file] : panels) {
        SCOPED_TRACE(file);
        panel->slotShow();
        QTest::qWait(50);
        EXPECT_EQ(panel->geometry(), window.rect());
        EXPECT_TRUE(window.grab().save(QString(XOL_TEST_OUTPUT_DIR) + "/" + file));
        panel->slotHide();
    }

    // A resize of the viewer brings the shown panel to the window's new size.
    window.slotConfigureHeightField();
    ASSERT_TRUE(window.heightFieldPanel()->isVisible());
    window.resize(1200, 820);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.heightFieldPanel()->size() == window.size(); }, 3000));
    // Cancel hides the panel and goes idle.
    window.heightFieldPanel()->form().mp_b_cancel->click();
    EXPECT_TRUE(window.heightFieldPanel()->isHidden());
    EXPECT_EQ(window.runningJobs(), 0);
}

// Without selected elements the height-field slot only hides its panel; a cancelled or empty
// name drops the new surface model without asking a job to run.
TEST(MainWindowGenerate, HeightFieldNeedsASelectionAndAName)
{
    QTemporaryDir dir;
    WindowBoxHooks boxes{QString()};
    GenerateWindow w(dir.filePath("hf.tmf"));
    ASSERT_TRUE(w.shown && w.created);
    MainWindow& window = w.window;
    std::shared_ptr<SurfaceElement> element = generateSquare(window, 0, 0, 0, 1.0, false);
    ASSERT_NE(element, nullptr);
    int jobs = 0;
    MainWindow::setHeightFieldJobHook([&jobs](Worker& w, const HeightFieldConfig&, const HeightFieldSurfaceList&,
                                              const std::shared_ptr<HeightFieldMeshList>&) {
        ++jobs;
        w.finishWithResult(9);
    });
    DialogHeightField::HeightFieldConfig config;
    config.m_mode = 1;

    const int objectsBefore = AppData::instance().data_objects.size();
    {
        GenerateNameAnswer answer("Terrain");
        window.slotConfigureHeightField();
        window.slotComputeHeightField(config);
        EXPECT_TRUE(window.heightFieldPanel()->isHidden());
        EXPECT_EQ(answer.asked, 0) << "nothing selected: no name asked";
    }
    for (const auto& [text, accept] : {std::pair<QString, bool>{"Terrain", false}, {"", true}}) {
        SCOPED_TRACE(text.toStdString());
        GenerateNameAnswer answer(text, accept);
        MainWindow::setHeightFieldJobHook([&jobs](Worker& w, const HeightFieldConfig&, const HeightFieldSurfaceList&,
                                                  const std::shared_ptr<HeightFieldMeshList>&) {
            ++jobs;
            w.finishWithResult(9);
        });
        element->set_all_state_bit2(true);
        window.slotComputeHeightField(config);
        EXPECT_EQ(answer.asked, 1);
        EXPECT_EQ(answer.title, "Store surface model");
        EXPECT_EQ(answer.label, "Name:");
        EXPECT_EQ(answer.proposed, "HeightField");
        EXPECT_EQ(AppData::instance().data_objects.size(), objectsBefore);
        EXPECT_FALSE(window.isBusy());
        EXPECT_EQ(window.runningJobs(), 0);
        EXPECT_EQ(element->boundaries[0].vertex_state_count(2), 0u) << "the selection is cleared";
    }
    EXPECT_EQ(jobs, 0);
}

// Surface mode through the slot: the job gets copies of the selected elements in id order and
// the sampling size; its meshes become triangle elements of the new, active surface model named
// as entered, which is saved with them.
TEST(MainWindowGenerate, HeightFieldSurfacesJoinTheNamedModel)
{
    QTemporaryDir dir;
    WindowBoxHooks boxes{QString()};
    const QString projectFile = dir.filePath("hf.tmf");
    GenerateWindow w(projectFile);
    ASSERT_TRUE(w.shown && w.created);
    MainWindow& window = w.window;
    std::shared_ptr<SurfaceElement> second = generateSquare(window, 3, 0, 0, 1.0, true);
    std::shared_ptr<SurfaceElement> unselected = generateSquare(window, 6, 0, 0, 1.0, false);
    std::shared_ptr<SurfaceElement> first = generateSquare(window, 0, 0, 0, 1.0, true);
    ASSERT_TRUE(first && second && unselected);
    first->properties.set_string("Material", "stone");
    second->properties.set_string("Material", "grass");
    SurfaceElementObject* source = dynamic_cast<SurfaceElementObject*>(AppData::instance().data_objects.active_surfaces);

    GenerateNameAnswer answer("Terrain");
    HeightFieldSurfaceList seen;
    HeightFieldConfig seenConfig;
    MainWindow::setHeightFieldJobHook([&](Worker& w, const HeightFieldConfig& config,
                                          const HeightFieldSurfaceList& surfaces,
                                          const std::shared_ptr<HeightFieldMeshList>& meshes) {
        seen = surfaces;
        seenConfig = config;
        meshes->push_back(generateGridMesh(2, 0.0, 0.2));  // 8 faces for the first
        meshes->push_back(nullptr);                        // none for the second
        w.finishWithResult(9);
    });
    DialogHeightField::HeightFieldConfig config;
    config.m_mode = 1;
    config.m_tracing_direction = 2;
    config.m_sampling_size = 0.25;
    ::testing::internal::CaptureStdout();
    window.slotComputeHeightField(config);
    SurfaceElementObject* target = generateObjectNamed("Terrain");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(AppData::instance().data_objects.active_surfaces, target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0 && !window.isBusy(); }, 10000));
    QTest::qWait(50);
    const std::string out = ::testing::internal::GetCapturedStdout();

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0], first) << "the job works on copies";
    EXPECT_EQ(seen[0]->id, std::min(first->id, second->id));
    EXPECT_EQ(generateProperty(*seen[0]), first->id < second->id ? "stone" : "grass");
    EXPECT_GT(seen[0]->mesh.n_faces(), 0u) << "the copies carry their triangulation";
    EXPECT_EQ(seenConfig.mode, 1);
    EXPECT_EQ(seenConfig.tracing_direction, 2);
    EXPECT_DOUBLE_EQ(seenConfig.sampling_size, 0.25);

    ASSERT_EQ(target->elements.size(), 8u);
    const std::string firstMaterial = generateProperty(*seen[0]);
    for (const auto& [id, element] : target->elements) {
        EXPECT_EQ(element->boundaries.size(), 1u);
        EXPECT_EQ(element->boundaries[0].vertices.size(), 3u);
        EXPECT_EQ(generateProperty(*element), firstMaterial);
    }
    EXPECT_NE(out.find("Skipped: 0 / 8 elements"), std::string::npos) << out;
    EXPECT_EQ(source->elements.size(), 3u) << "the source model keeps its elements";
    EXPECT_EQ(first->boundaries[0].vertex_state_count(2), 0u);
    // The save wrote the new elements (the object is no longer modified and has its file).
    EXPECT_FALSE(target->modified);
    QFile saved(projectFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains(target->hash_id().toUtf8()));
    SurfaceElementMap reread;
    ASSERT_TRUE(reread.load(target->file_path(AppData::instance().data_objects.baseDirectory())));
    EXPECT_EQ(reread.size(), 8u);
}

// The result handler: surface mode adds one triangle per face with the source's properties;
// volume mode first adds the source's polygon turned over; null meshes add nothing; a face that
// cannot be added is skipped and counted; a count mismatch or another result adds nothing.
TEST(MainWindowGenerate, HeightFieldResultInSurfaceAndVolumeMode)
{
    QTemporaryDir dir;
    WindowBoxHooks boxes{QString()};
    GenerateWindow w(dir.filePath("hf.tmf"));
    ASSERT_TRUE(w.shown && w.created);
    MainWindow& window = w.window;
    std::shared_ptr<SurfaceElement> a = generateSquare(window, 0.5, 0.5, 0, 1.0, false);
    std::shared_ptr<SurfaceElement> b = generateSquare(window, 2.5, 0.5, 0, 1.0, false);
    ASSERT_TRUE(a && b);
    a->properties.set_string("Material", "stone");
    b->properties.set_string("Material", "grass");

    // A mesh of 10 faces and one face whose corners lie on a line.
    auto withDegenerate = [](double x0) {
        std::shared_ptr<TriMeshd> mesh = generateGridMesh(2, x0, 0.3);  // 8 faces
        auto p = mesh->add_vertex(TriMeshd::Point(x0, 2.0, 0.3));
        auto q = mesh->add_vertex(TriMeshd::Point(x0 + 0.5, 2.5, 0.3));
        auto r = mesh->add_vertex(TriMeshd::Point(x0 + 1.0, 3.0, 0.3));
        mesh->add_face(p, q, r);
        return mesh;
    };

    struct Case
    {
        const char* name;
        int mode;
        int result;
        int meshes;  // 2 both, 1 only the first (a mismatch), 3 first and a null
        size_t elements;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {"surface", 1, 9, 2, 16, "Skipped: 1 / 9 elements", ""},
        {"volume", 2, 9, 2, 18, "Skipped: 1 / 9 elements", ""},
        {"null mesh", 2, 9, 3, 9, "Skipped: 1 / 9 elements", ""},
        {"mismatch", 1, 9, 1, 0, "", "surface / mesh size mismatch: 2 vs 1"},
        {"other result", 1, 5, 2, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceElementObject* target = generateTarget(QString("HF ") + c.name);
        ASSERT_NE(target, nullptr);
        target->modified = false;
        HeightFieldJobContext context;
        context.surfaces = {a->record_copy(), b->record_copy()};
        context.meshes = std::make_shared<HeightFieldMeshList>();
        context.meshes->push_back(withDegenerate(0.0));
        if (c.meshes == 2) context.meshes->push_back(withDegenerate(2.0));
        if (c.meshes == 3) context.meshes->push_back(nullptr);
        context.mode = c.mode;
        context.target = target->hash_id();
        const auto undoBefore = AppData::instance().undo_list.current_snapshot();
        LogLines errors(-2);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        window.applyHeightFieldResult(context, c.result);
        const std::string out = ::testing::internal::GetCapturedStdout();
        ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(window.isBusy());
        EXPECT_EQ(target->elements.size(), c.elements);
        if (*c.out) EXPECT_NE(out.find(c.out), std::string::npos) << out;
        if (*c.out) EXPECT_NE(out.find("Skip adding: "), std::string::npos) << out;
        if (*c.err) EXPECT_TRUE(errors.has(c.err));
        const bool applied = c.result == 9 && c.meshes != 1;
        EXPECT_EQ(AppData::instance().undo_list.current_snapshot() != undoBefore, applied);
        if (!applied) continue;

        EXPECT_FALSE(target->modified) << "saved with its elements";
        int bases = 0;
        for (const auto& [id, element] : target->elements) {
            const std::string m = generateProperty(*element);
            EXPECT_TRUE(m == "stone" || m == "grass");
            if (element->boundaries[0].vertices.size() == 3) continue;
            ++bases;
            // The base is the source's square turned over: its normal points down.
            Vec3d normal(0, 0, 0);
            element->fit_plane(nullptr, &normal);
            EXPECT_LT(normal[2], -0.99);
            EXPECT_EQ(element->boundaries[0].vertices.size(), 4u);
        }
        EXPECT_EQ(bases, c.mode == 2 ? (c.meshes == 2 ? 2 : 1) : 0);
    }
    Vec3d up(0, 0, 0);
    a->fit_plane(nullptr, &up);
    EXPECT_GT(up[2], 0.99) << "the source element is untouched";
}

// Points mode samples over the selected element from the active cloud on the window's thread and
// adds the samples as scene points; without a cloud it adds nothing and still goes idle.
TEST(MainWindowGenerate, HeightFieldPointsAreSampledOnTheWindowThread)
{
    for (const bool withCloud : {true, false}) {
        SCOPED_TRACE(withCloud);
        QTemporaryDir dir;
        WindowBoxHooks boxes{QString()};
        GenerateWindow w;
        ASSERT_TRUE(w.shown);
        MainWindow& window = w.window;
        const QString projectFile = dir.filePath("points.tmf");
        if (withCloud) {
            // A plane of points 5 cm apart at z = 0.3 with upward normals, sampling size 0.05.
            CloudObject* cloud = generateSphereCloud(projectFile, 1, 0.05);
            ASSERT_NE(cloud, nullptr);
            PointData& points = cloud->get_splat_data()->points;
            points.resize(41 * 41);
            for (int j = 0, k = 0; j <= 40; ++j)
                for (int i = 0; i <= 40; ++i, ++k) {
                    (*points.points())[k] = Vec3f(0.05f * i - 1.0f, 0.05f * j - 1.0f, 0.3f);
                    (*points.normals())[k] = Vec3f(0, 0, 1);
                }
            cloud->point_cloud_type = 0;
        } else {
            ASSERT_TRUE(AppData::instance().createProject(projectFile));
        }
        std::shared_ptr<SurfaceElement> element = generateSquare(window, 0, 0, 0, 1.0, true);
        ASSERT_NE(element, nullptr);
        GenerateNameAnswer answer("unused");
        DialogHeightField::HeightFieldConfig config;
        config.m_mode = 0;
        config.m_sampling_size = 0.25;
        const int objectsBefore = AppData::instance().data_objects.size();
        window.slotComputeHeightField(config);
        EXPECT_EQ(answer.asked, 0);
        EXPECT_EQ(window.runningJobs(), 0);
        EXPECT_FALSE(window.isBusy());
        auto* scene = dynamic_cast<ScenePointObject*>(AppData::instance().data_objects.active_scene_points);
        if (!withCloud) {
            EXPECT_TRUE(scene == nullptr || scene->points.size() == 0);
            EXPECT_EQ(AppData::instance().data_objects.size(), objectsBefore);
            continue;
        }
        ASSERT_NE(scene, nullptr);
        // A 1 m square sampled every 0.25 m: about 16 samples, all on the cloud's plane.
        EXPECT_GE(scene->points.size(), 9u);
        EXPECT_LE(scene->points.size(), 25u);
        for (const auto& [id, point] : scene->points)
            EXPECT_NEAR(point->vertex.position[2], 0.3, 1e-4);
    }
}

// Compute on the error-mesh panel hides it and starts the error-mesh job, Generate > Colored
// Surfaces the coloured-mesh job; without a cloud both jobs end at once with nothing added and
// no error.
TEST(MainWindowGenerate, ErrorMeshAndColouredMeshJobsStartFromThePanelAndTheMenu)
{
    QTemporaryDir dir;
    WindowBoxHooks boxes{QString()};
    GenerateWindow w(dir.filePath("errors.tmf"));
    ASSERT_TRUE(w.shown && w.created);
    MainWindow& window = w.window;
    const int objectsBefore = AppData::instance().data_objects.size();

    DialogErrorMeshComputation* panel = window.errorMeshPanel();
    panel->slotShow();
    panel->maximumBox()->setValue(0.3);
    panel->computeButton()->click();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(window.isBusy()) << "the job's overlay is up";
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0 && !window.isBusy(); }, 10000));

    window.mp_actionGenerateColoredSurfaces->setEnabled(true);  // enabled with a surface model
    window.mp_actionGenerateColoredSurfaces->trigger();
    EXPECT_TRUE(window.isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0 && !window.isBusy(); }, 10000));
    QTest::qWait(20);
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("; ").toStdString();
    EXPECT_EQ(AppData::instance().data_objects.size(), objectsBefore);
}
