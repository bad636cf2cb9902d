// The import's panorama renderer: the real renderer on a job thread's offscreen context
// develops a registration project's flat-colour images into a cube map (pictures under
// test-output/import_panorama/), a renderer without context answers at once, and a slow
// recording renderer shows that the readers' requests never overlap.
#include "CloudObject/CloudObject.h"
#include "CloudObject/PanoramaLocationList.h"
#include "Data/AppData.h"
#include "Image/PanoramaImage.h"
#include "Image/ProgressBase.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "Processing/ImportPanoramaRenderer.h"
#include "Processing/PointCloudImport.h"
#include "Processing/ScanImport.h"
#include "Processing/Worker.h"
#include "Processing/WorkerJob.h"
#include "Processing/tests/ImportPanoramaFixture.h"
#include "Processing/tests/ImportTestSupport.h"
#include "Processing/tests/WorkerJobRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Xol {
namespace {

using Testing::FixturePosition;
using Testing::ImportPanoramaProject;
using Testing::kFlatSideColours;
using Testing::QuietStdout;

// The index of the fixture colour nearest to `c` (8-bit channels).
int nearestFlatColour(const Vec3f& c)
{
    int best = -1;
    double bestDistance = 1e30;
    for (int k = 0; k < 6; ++k) {
        const QColor& q = kFlatSideColours[size_t(k)];
        const double d = std::pow(c[0] - q.red(), 2) + std::pow(c[1] - q.green(), 2) + std::pow(c[2] - q.blue(), 2);
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

void rendererTearDown()
{
    Testing::dropImportProject();
    importTasks() = ImportTaskList();
    importParameters().resetPageChoices();
}

class ImportPanoramaRendererGL : public Testing::GLTest
{
protected:
    void TearDown() override
    {
        rendererTearDown();
        Testing::GLTest::TearDown();
    }
};

TEST_F(ImportPanoramaRendererGL, DevelopsTheImagesOfARegistrationPositionOnTheJobThreadsContext)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        GTEST_SKIP() << "needs a GUI application of its own";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ImportPanoramaProject project;
    FixturePosition withImages{"Pos0", "Aa11Bb22"};
    withImages.withImages = true;
    const FixturePosition withoutImages{"Pos1", "Ee55Ff66", Vec3d(3.0, 0.0, 0.0)};
    ASSERT_TRUE(project.write(dir.filePath("reg"), {withImages, withoutImages}));
    Testing::prepareImportRun();
    ASSERT_TRUE(Testing::startImportProject(dir.filePath("site.tmf")));
    importParameters().inputFiles = {project.trfFile};
    {
        QuietStdout quiet;
        createImportTasks(importTasks());
    }
    ASSERT_EQ(importTasks().tasks.size(), 2u);

    QOffscreenSurface surface;
    surface.setFormat(QSurfaceFormat::defaultFormat());
    surface.create();
    auto* thread = new QThread();
    auto context = std::make_shared<OffscreenContext>(&surface, thread);
    auto* renderer = new ImportPanoramaRenderer(context);
    context.reset();
    renderer->setTileSize(32);
    LogLines info(0);
    ProgressBase progress;
    std::vector<int> results;
    {
        QuietStdout quiet;
        Testing::JobRun job([](Worker& w) { w.readPointClouds(); }, &progress, renderer, 300000, thread);
        results = job.results;
        EXPECT_TRUE(job.workerGone);
    }
    ASSERT_EQ(results, std::vector<int>{0});
    EXPECT_TRUE(info.has("Panorama image rendered for: Pos0"));
    EXPECT_TRUE(info.has("Skip panorama rendering. No input images for: Pos1"));

    // Pos0's developed panorama and Pos1's converted one, in task order.
    CloudObject* cloud = activeProjectCloud(AppData::instance());
    ASSERT_NE(cloud, nullptr);
    ASSERT_EQ(cloud->locations.size(), 2);
    const PanoramaLocation* developed = nullptr;
    for (const PanoramaLocation& location : cloud->locations.locations)
        if (location.position().norm() < 1e-6) developed = &location;
    ASSERT_NE(developed, nullptr);
    PanoramaImage image;
    const QString file = PanoramaLocationList::panorama_filename(*developed, AppData::instance().dataDirectory());
    ASSERT_TRUE(image.load(file));
    EXPECT_TRUE(image.load_compressed_dxt1(file));
    EXPECT_EQ(image.tile_size, 32);

    const QString out = QStringLiteral(XOL_TEST_OUTPUT_DIR) + "/import_panorama";
    QDir().mkpath(out);
    for (int side = 0; side < 6; ++side) {
        SCOPED_TRACE(PanoramaImage::side_name(side).toStdString());
        const ColorImage& colour = *image.tiles[size_t(side)]->color;
        EXPECT_TRUE(colour.save(out + "/side_" + PanoramaImage::side_name(side) + ".png"));
        // The middle of every side shows the image that looks the same way.
        std::map<int, int> votes;
        for (int y = 12; y <= 20; y += 4)
            for (int x = 12; x <= 20; x += 4) ++votes[nearestFlatColour(colour.color_at(x, y) * 255.0f)];
        EXPECT_EQ(votes[side], 9) << "colour at centre " << colour.color_at(16, 16);
    }
}

TEST(ImportPanoramaRenderer, WithoutARegistrationProjectOrContextEveryRequestEndsAtOnce)
{
    Testing::prepareImportRun();
    ImportPanoramaRenderer renderer(nullptr);
    int answers = 0;
    QObject::connect(&renderer, &ImportPanoramaRenderer::finishedPanorama, [&answers] { ++answers; });
    {
        QuietStdout quiet;
        // finish() before any request has nothing to release.
        renderer.finish();
        for (const int task : {0, 3, -1}) {
            renderer.setSuccess(true);
            renderer.slotProcess(task);
            EXPECT_FALSE(renderer.success());
        }
    }
    EXPECT_EQ(answers, 3);
    EXPECT_FALSE(renderer.hasStitcher());
    ASSERT_NE(renderer.image(), nullptr);
    EXPECT_EQ(renderer.tileSize(), 2048);
}

// What the recording renderer saw; written on the job thread only, read after the job ended.
struct RendererRecords
{
    int depth = 0;
    int maxDepth = 0;
    std::vector<int> tasks;
};

// Stays in slotProcess for 50 ms with its own event loop running: a second request sent
// meanwhile would be handled inside it.
class SlowRecordingRenderer : public ImportPanoramaRenderer
{
public:
    explicit SlowRecordingRenderer(std::shared_ptr<RendererRecords> records)
        : ImportPanoramaRenderer(nullptr), m_records(std::move(records))
    {
    }
    void slotProcess(int _taskId) override
    {
        RendererRecords& r = *m_records;
        ++r.depth;
        r.maxDepth = std::max(r.maxDepth, r.depth);
        r.tasks.push_back(_taskId);
        QEventLoop wait;
        QTimer::singleShot(50, &wait, &QEventLoop::quit);
        wait.exec();
        --r.depth;
        ImportPanoramaRenderer::slotProcess(_taskId);
    }

private:
    std::shared_ptr<RendererRecords> m_records;
};

// Six small text scans (points on a sphere of radius 3 around each scanner) as the task list
// of a fresh project.
void rendererSixScanTasks(const QTemporaryDir& dir)
{
    ASSERT_TRUE(Testing::startImportProject(dir.filePath("site.tmf")));
    QStringList files;
    for (int k = 0; k < 6; ++k) {
        const QString path = dir.filePath(QString("scan%1.xyz").arg(k));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream text(&file);
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 20; ++j) {
                const double a = 2.0 * M_PI * i / 20.0, e = M_PI * (j + 0.5) / 20.0 - M_PI / 2.0;
                text << 3.0 * std::cos(e) * std::cos(a) + k << " " << 3.0 * std::cos(e) * std::sin(a) << " "
                     << 3.0 * std::sin(e) << "\n";
            }
        files << path;
    }
    importParameters().inputFiles = files;
    QuietStdout quiet;
    createImportTasks(importTasks());
}

TEST(ImportPanoramaRenderer, TwoReadersNeverRequestAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    rendererSixScanTasks(dir);
    ASSERT_EQ(importTasks().tasks.size(), 6u);
    auto records = std::make_shared<RendererRecords>();
    auto* renderer = new SlowRecordingRenderer(records);
    renderer->setTileSize(8);
    std::vector<int> results;
    {
        QuietStdout quiet;
        Testing::JobRun job([](Worker& w) { w.readPointClouds(); }, nullptr, renderer, 120000);
        results = job.results;
    }
    ASSERT_EQ(results, std::vector<int>{0});
    EXPECT_EQ(records->maxDepth, 1);
    std::vector<int> tasks = records->tasks;
    std::sort(tasks.begin(), tasks.end());
    EXPECT_EQ(tasks, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // No rendered image: each scan's grid was converted instead.
    CloudObject* cloud = activeProjectCloud(AppData::instance());
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->locations.size(), 6);
    rendererTearDown();
}

// The job thread ends while readers wait for their panoramas: the requests are never
// answered, and the Worker's end still stops and joins every reader.
TEST(ImportPanoramaRenderer, AJobEndingWhileReadersWaitForPanoramasJoinsThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    rendererSixScanTasks(dir);
    ASSERT_EQ(importTasks().tasks.size(), 6u);
    auto* renderer = new ImportPanoramaRenderer(nullptr);
    renderer->setTileSize(8);
    QuietStdout quiet;
    WorkerJob job = bindWorkerJob(nullptr, [](Worker& w) { w.readPointClouds(); }, renderer);
    QPointer<QThread> thread = job.thread;
    QPointer<Worker> worker = job.worker;
    std::vector<int> results;
    QObject receiver;
    QObject::connect(job.worker, &Worker::result, &receiver, [&results](int code) { results.push_back(code); });
    job.thread->start(QThread::InheritPriority);
    // The job slot runs first; the thread's event loop, which would answer, ends at once.
    thread->quit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 60000));
    EXPECT_TRUE(worker.isNull());
    EXPECT_TRUE(results.empty());
    rendererTearDown();
}

}  // namespace
}  // namespace Xol
