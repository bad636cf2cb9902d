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
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Xol {
namespace {

using Testing::FixturePosition;
using Testing::ImportPanoramaProject;
using Testing::kFlatSideColours;
using Testing::PanoramaRoom;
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

// The whole-image check: a position's resampled sides against a slow reference of our own,
// computed pixel by pixel from the scene itself. The reference casts each side pixel's ray
// into the room for its surface point, then for every image: whether the point projects
// inside the image (outside its border of 3 pixels), whether the image's own ray to the
// point meets nothing nearer, and the image's weight (the product of the distances to the
// border over the blend margin of 100 pixels, each at most 1, at least 1e-4 in all). A pixel
// without surface is empty; a surface no image sees is to be inpainted; every other pixel
// has the weighted mean of the images' colours there.
struct WholeImageReference
{
    enum State : std::uint8_t { Empty, Inpainted, Covered };
    std::vector<State> state;
    std::vector<Vec3f> color;
};

// The six images as the resampling reads them: 8-bit files taken for linear colours.
std::vector<ColorImage> referenceImages(const ImportPanoramaProject& project, const FixturePosition& position)
{
    std::vector<ColorImage> images;
    for (int side = 0; side < 6; ++side) {
        ColorImage image(8, 0);
        const QString file = project.dataFolder + "/Images/0_Layers/" + QString::fromStdString(position.folder()) +
                             "/img_" + PanoramaImage::side_name(side) + ".png";
        EXPECT_TRUE(image.load(file)) << file.toStdString();
        if (image.color_space() == 0)
            image.set_color_space(1);
        images.push_back(std::move(image));
    }
    return images;
}

WholeImageReference referenceSide(const ImportPanoramaProject& project, const std::vector<ColorImage>& images,
                                  const PanoramaImage& layout, int side)
{
    const int n = layout.tile_image_size();
    PinholeIntrinsics k;
    PinholePose e;
    layout.side_camera(side, k, e, 1.0, 1000.0);
    // Camera axes as rows of e; the side's centre is the scan origin.
    const Vec3d ax(e[0], e[1], e[2]), ay(e[4], e[5], e[6]), az(e[8], e[9], e[10]);
    const Vec3d origin = -(ax * e[3] + ay * e[7] + az * e[11]);
    const double w = project.imageSize, h = project.height(), f = project.focalLength();
    const double cx = 0.5 * (w - 1.0), cy = 0.5 * (h - 1.0);
    WholeImageReference out;
    out.state.assign(std::size_t(n) * std::size_t(n), WholeImageReference::Empty);
    out.color.assign(out.state.size(), Vec3f(0.0f, 0.0f, 0.0f));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const Vec3d ray = (ax * ((x - k[2]) / k[0]) + ay * ((y - k[5]) / k[4]) + az).normalized();
            double distance = 0.0;
            Vec3f surface;
            if (!project.room.firstHit(origin, ray, distance, surface))
                continue;
            const Vec3d point = origin + distance * ray;
            Vec3d sum(0.0, 0.0, 0.0);
            double weights = 0.0;
            for (int s = 0; s < 6; ++s) {
                const Matrix4x4 m = ImportPanoramaProject::imageMounting(s, project.imageCentres[std::size_t(s)]);
                const Vec3d c = m.transform_point(point);
                if (!(c[2] > 1e-9))
                    continue;
                // Texture coordinates of the point in the image, and how far inside it lies.
                const double u = (f * c[0] / c[2] + cx + 0.5) / w, v = (f * c[1] / c[2] + cy + 0.5) / h;
                const double bx = 3.0 / w, by = 3.0 / h;
                const double insideX = std::min(u - bx, 1.0 - bx - u), insideY = std::min(v - by, 1.0 - by - v);
                if (!(insideX > 0.0 && insideY > 0.0))
                    continue;
                const Vec3d centre = project.imageCentres[std::size_t(s)];
                const double toPoint = (point - centre).norm();
                double seen = 0.0;
                Vec3f unused;
                if (project.room.firstHit(centre, (point - centre) / toPoint, seen, unused) &&
                    seen < toPoint - 1e-3 * (1.0 + toPoint))
                    continue;   // something nearer hides the point from the image
                const double weight = std::max(std::clamp(insideX / (100.0 / w), 0.0, 1.0) *
                                                   std::clamp(insideY / (100.0 / h), 0.0, 1.0),
                                               1e-4);
                // Bilinear between the pixel centres, as a texture sample.
                const Vec3f colour = images[std::size_t(s)].interpolate(u * w - 0.5, v * h - 0.5);
                sum += weight * Vec3d(colour[0], colour[1], colour[2]);
                weights += weight;
            }
            const std::size_t i = std::size_t(y) * std::size_t(n) + std::size_t(x);
            if (weights > 0.0) {
                out.state[i] = WholeImageReference::Covered;
                out.color[i] = Vec3f(float(sum[0] / weights), float(sum[1] / weights), float(sum[2] / weights));
            } else {
                out.state[i] = WholeImageReference::Inpainted;
            }
        }
    return out;
}

struct WholeImageScene
{
    std::string name;
    int imageWidth = 0;
    int imageHeight = 0;
    int tile = 0;
    PanoramaRoom room;
    std::array<Vec3d, 6> imageCentres = ImportPanoramaProject::atScanOrigin();
    bool sceneImages = false;
    // Most pixels of a side that may differ from the reference: where the scan's discs and the
    // room's planes disagree about an occluding edge by a pixel or two.
    double mismatchFraction = 0.0;
};

std::vector<WholeImageScene> wholeImageScenes()
{
    std::vector<WholeImageScene> scenes;
    // The flat images of the import fixture, 4:3 at the scan origin: the top and bottom bands
    // of the four upright sides come from the up and down images alone, which reach them with
    // their weakest weights, and the ceiling and floor there are grazing surfaces. The discs
    // are tens of pixels wide on sides of this size.
    WholeImageScene flat;
    flat.name = "flat_bands";
    flat.imageWidth = 2000;
    flat.imageHeight = 1500;
    flat.tile = 1024;
    flat.mismatchFraction = 0.001;
    scenes.push_back(flat);
    // A long low room seen by images from beside the scanner, with a pillar and a low box as
    // occluders: the images see past their edges what the scanner does not, and the floor and
    // ceiling run out to grazing angles.
    WholeImageScene room;
    room.name = "room_occluders";
    room.imageWidth = 800;
    room.imageHeight = 600;
    room.tile = 192;
    room.room.lo = Vec3d(-5.0, -2.0, -1.2);
    room.room.hi = Vec3d(3.0, 2.5, 1.0);
    room.room.boxes = {{Vec3d(1.0, 0.6, -1.2), Vec3d(1.4, 1.0, 1.0), Vec3f(0.2f, 0.7f, 0.9f)},
                       {Vec3d(-2.2, -1.0, -1.2), Vec3d(-1.6, -0.4, -0.5), Vec3f(0.9f, 0.5f, 0.2f)}};
    room.imageCentres = {Vec3d(0.15, 0.1, 0.05), Vec3d(-0.15, 0.1, 0.0), Vec3d(0.1, 0.2, -0.05),
                         Vec3d(0.0, -0.2, 0.05), Vec3d(-0.1, 0.0, 0.15),  Vec3d(0.1, -0.1, -0.15)};
    room.sceneImages = true;
    room.mismatchFraction = 0.02;
    scenes.push_back(room);
    return scenes;
}

// Saves the resampled side, the reference and the mismatches (white) as PNG files.
void saveWholeImageSides(const QString& folder, int side, const ColorImage& colour, const WholeImageReference& ref,
                         const std::vector<std::uint8_t>& mismatch)
{
    QDir().mkpath(folder);
    const int n = colour.width();
    QImage resampled(n, n, QImage::Format_RGB888), reference(n, n, QImage::Format_RGB888),
        wrong(n, n, QImage::Format_Grayscale8);
    auto toColor = [](const Vec3f& c) {
        return QColor::fromRgbF(std::clamp(c[0], 0.0f, 1.0f), std::clamp(c[1], 0.0f, 1.0f), std::clamp(c[2], 0.0f, 1.0f));
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(n) + std::size_t(x);
            // Pixels to inpaint are green in the reference.
            reference.setPixelColor(
                x, y, toColor(ref.state[i] == WholeImageReference::Inpainted ? Vec3f(0.0f, 1.0f, 0.0f) : ref.color[i]));
            resampled.setPixelColor(x, y, toColor(colour.color_at(x, y)));
            wrong.setPixelColor(x, y, mismatch[i] ? QColor(Qt::white) : QColor(Qt::black));
        }
    const QString base = folder + "/side" + QString::number(side);
    resampled.save(base + "_resampled.png");
    reference.save(base + "_reference.png");
    wrong.save(base + "_mismatch.png");
}

class ImportPanoramaWholeImage : public ImportPanoramaRendererGL
{
};

TEST_F(ImportPanoramaWholeImage, EveryPixelOfEverySideMatchesASlowReference)
{
    Testing::ensureGuiApplication();
    for (const WholeImageScene& scene : wholeImageScenes()) {
        SCOPED_TRACE(scene.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ImportPanoramaProject project;
        project.imageSize = scene.imageWidth;
        project.imageHeight = scene.imageHeight;
        project.room = scene.room;
        project.imageCentres = scene.imageCentres;
        project.sceneImages = scene.sceneImages;
        FixturePosition position{"Pos0", "Aa11Bb22"};
        position.withImages = true;
        ASSERT_TRUE(project.write(dir.filePath("reg"), {position}));
        std::shared_ptr<PanoramaImage> image;
        {
            QuietStdout quiet;
            ASSERT_TRUE(Testing::startFixturePositionImport(project.trfFile, dir.filePath("site.tmf")));
            Testing::CurrentThreadPanoramaRenderer own(scene.tile);
            ImportPanoramaRenderer& renderer = *own.renderer;
            renderer.slotProcess(0);
            ASSERT_TRUE(renderer.success());
            image = renderer.image();
            renderer.finish();
        }
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->tiles.size(), 6u);
        const int n = image->tile_image_size();
        ASSERT_EQ(n, scene.tile);
        const std::vector<ColorImage> images = referenceImages(project, position);
        const QString out = QStringLiteral(XOL_TEST_OUTPUT_DIR) + "/import_panorama_whole/" +
                            QString::fromStdString(scene.name);
        for (int side = 0; side < 6; ++side) {
            SCOPED_TRACE("side " + std::to_string(side));
            const PanoramaImage::Tile& tile = *image->tiles[std::size_t(side)];
            ASSERT_TRUE(tile.color && tile.mask);
            const ColorImage& colour = *tile.color;
            ASSERT_EQ(colour.width(), n);
            ASSERT_EQ(colour.height(), n);
            const WholeImageReference ref = referenceSide(project, images, *image, side);
            std::vector<std::uint8_t> mismatch(ref.state.size(), 0);
            int wrongState = 0, wrongColour = 0;
            // Pixels by their state in the reference and in the resampled side.
            int confusion[3][3] = {};
            float worst = 0.0f;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const std::size_t i = std::size_t(y) * std::size_t(n) + std::size_t(x);
                    const std::uint8_t bits = tile.mask->cells()[i];
                    const WholeImageReference::State got = (bits & 128u) ? WholeImageReference::Inpainted
                                                            : (bits & 32u) ? WholeImageReference::Empty
                                                                           : WholeImageReference::Covered;
                    ++confusion[int(ref.state[i])][int(got)];
                    if (got != ref.state[i]) {
                        mismatch[i] = 1;
                        ++wrongState;
                        continue;
                    }
                    if (got != WholeImageReference::Covered)
                        continue;
                    const Vec3f c = colour.color_at(x, y);
                    float difference = 0.0f;
                    for (int k = 0; k < 3; ++k)
                        difference = std::max(difference, std::abs(c[k] - ref.color[i][k]));
                    worst = std::max(worst, difference);
                    // Two levels of the 8-bit images.
                    if (difference > 2.0f / 255.0f) {
                        mismatch[i] = 1;
                        ++wrongColour;
                    }
                }
            const int limit = int(scene.mismatchFraction * n * n);
            EXPECT_LE(wrongState + wrongColour, limit)
                << confusion[WholeImageReference::Covered][WholeImageReference::Inpainted]
                << " pixels seen by an image left to inpaint, "
                << confusion[WholeImageReference::Inpainted][WholeImageReference::Covered]
                << " seen by none coloured, " << wrongState << " of another state in all, " << wrongColour
                << " of another colour (worst " << worst * 255.0f << " levels); pictures in " << out.toStdString();
            if (wrongState + wrongColour > limit)
                saveWholeImageSides(out, side, colour, ref, mismatch);
        }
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
