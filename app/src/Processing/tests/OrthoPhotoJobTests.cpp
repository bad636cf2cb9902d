// The ortho-photo job with the real renderer on a job thread's offscreen context (llvmpipe
// under Xvfb), tiles of 64 pixels of 1 cm: a single point lights its own pixel neighbourhood
// only, in sketch planes of two orientations; the tile grid, names and files; grey values from
// intensities; the cleanup's points and empty slabs; the jobs that end without drawing. The
// tile pictures are kept under test-output/ortho_photo/.
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/Sketch2D.h"
#include "Image/OrthoTileStore.h"
#include "Interaction/SelectionBase.h"
#include "Interaction/SelectionOps.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointDataOOC.h"
#include "Processing/OrthoPhotoJob.h"
#include "Processing/OrthoPhotoRenderer.h"
#include "Processing/Worker.h"
#include "Processing/tests/ImportTestSupport.h"
#include "Processing/tests/ProcessingJobsFixture.h"
#include "Processing/tests/WorkerJobRun.h"
#include "Image/ColorGrading.h"
#include "Sketch/Sketch2DObject.h"
#include "Utils/ColorConversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Xol {
namespace {

constexpr int kOrthoDim = 64;
constexpr double kOrthoPixel = 0.01;
constexpr double kOrthoTile = kOrthoDim * kOrthoPixel;  // 0.64 m

struct OrthoPoint
{
    Vec3f position;
    Vec3uc color{255, 255, 255};
    int intensity = -1;  // -1: the cloud has no intensities
    int label = -1;
};

// The displayed value of an 8-bit colour channel after the splats' 8-bit linearisation and
// the final pass's display gamma (1 / 2.2).
int orthoDisplayed(int channel)
{
    const double linear = double(gammaTable[std::size_t(channel)]) / 255.0;
    return int(std::lround(255.0 * std::pow(linear, 1.0 / 2.2)));
}

bool orthoNear(QRgb pixel, const Vec3i& rgb, int tolerance)
{
    return std::abs(qRed(pixel) - rgb[0]) <= tolerance && std::abs(qGreen(pixel) - rgb[1]) <= tolerance &&
           std::abs(qBlue(pixel) - rgb[2]) <= tolerance && qAlpha(pixel) == 255;
}

Vec3i orthoDisplayed(const Vec3uc& c) { return Vec3i(orthoDisplayed(c[0]), orthoDisplayed(c[1]), orthoDisplayed(c[2])); }

// The image pixel (column, row) whose centre is nearest to plane position (x, y) in tile
// (i, j): columns grow with x, rows grow downwards (against y).
std::pair<int, int> orthoPixelOf(double x, double y, int i, int j)
{
    const double left = i * kOrthoTile - kOrthoTile / 2;
    const double top = j * kOrthoTile + kOrthoTile / 2;
    return {int(std::floor((x - left) / kOrthoPixel)), int(std::floor((top - y) / kOrthoPixel))};
}

struct OrthoRun
{
    std::vector<std::string> order;
    std::vector<int> results;
    std::vector<WorkerError> errors;
    bool threadGone = false;
    QString sketchId;  // the new sketch entry; empty when none was made
};

class OrthoPhotoJobTest : public Testing::GLTest
{
protected:
    void SetUp() override
    {
        Testing::GLTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Testing::startImportProject(dir.filePath("site.tmf")));
        Sketch2DObject::register_kind();
    }
    void TearDown() override
    {
        Testing::dropImportProject();
        Testing::GLTest::TearDown();
    }

    // The active cloud, in memory, with colours, and intensities / labels when any point has one.
    CloudObject& addCloud(const std::vector<OrthoPoint>& list)
    {
        return *Testing::addActiveCloud([&list](PointData& points) {
            points.request_points();
            points.request_colors();
            const bool intensities =
                std::any_of(list.begin(), list.end(), [](const OrthoPoint& p) { return p.intensity >= 0; });
            const bool labels =
                std::any_of(list.begin(), list.end(), [](const OrthoPoint& p) { return p.label >= 0; });
            if (intensities)
                points.add_intensities8();
            if (labels)
                points.request_labels();
            points.resize(list.size());
            for (std::size_t k = 0; k < list.size(); ++k) {
                (*points.points())[k] = list[k].position;
                (*points.rgb8())[k] = list[k].color;
                if (intensities)
                    (*points.intensities8())[k] = static_cast<unsigned char>(std::max(list[k].intensity, 0));
                if (labels)
                    (*points.labels())[k] = list[k].label;
            }
        });
    }

    // Runs the job on a job thread with a real renderer on that thread's offscreen context
    // (or without a renderer).
    OrthoRun run(const SplatCloudIntersection::Intersection& slab, SplatCloudIntersection::ColorMode mode,
                 bool withRenderer = true)
    {
        AppData& project = AppData::instance();
        const int before = project.data_objects.size();
        QOffscreenSurface surface;
        surface.setFormat(QSurfaceFormat::defaultFormat());
        surface.create();
        auto* thread = new QThread();
        OrthoPhotoRenderer* renderer = nullptr;
        if (withRenderer) {
            auto context = std::make_shared<OffscreenContext>(&surface, thread);
            renderer = new OrthoPhotoRenderer(context);
        }
        OrthoRun r;
        {
            Testing::QuietStdout quiet;
            Testing::JobRun job(
                [slab, mode](Worker& w) { w.computeOrthoPhoto(slab, mode, kOrthoPixel, kOrthoDim); }, nullptr,
                renderer, 60000, thread);
            r.order = job.order;
            r.results = job.results;
            r.errors = job.errors;
            r.threadGone = job.threadGone;
        }
        if (project.data_objects.size() > before)
            r.sketchId = project.data_objects.last()->hash_id();
        return r;
    }

    Sketch2D* sketchOf(const OrthoRun& r)
    {
        auto* entry = dynamic_cast<Sketch2DObject*>(AppData::instance().data_objects.find(r.sketchId));
        return entry ? entry->sketch() : nullptr;
    }

    // The saved picture of a tile, copied under test-output/ortho_photo/<name>_<i>_<j>.png.
    QImage tilePicture(const OrthoRun& r, int i, int j, const QString& name)
    {
        const QString file =
            AppData::instance().dataDirectory() + "/" + r.sketchId + OrthoTileStore::tile_filename(Vec2i(i, j)) + ".png";
        QImage image(file);
        const QString out = QStringLiteral(XOL_TEST_OUTPUT_DIR) + "/ortho_photo";
        QDir().mkpath(out);
        if (!image.isNull())
            image.save(out + "/" + name + QString("_%1_%2.png").arg(i).arg(j));
        return image.convertToFormat(QImage::Format_ARGB32);
    }

    // Tile picture files of the sketch in the data folder.
    std::set<QString> tileFiles(const OrthoRun& r)
    {
        std::set<QString> names;
        for (const QString& f : QDir(AppData::instance().dataDirectory()).entryList({r.sketchId + "_opt_*"}, QDir::Files))
            names.insert(f.mid(r.sketchId.size()));
        return names;
    }

    QTemporaryDir dir;
};

SplatCloudIntersection::Intersection orthoSlab(const Vec3d& base, const Vec3d& u, const Vec3d& v, double lower,
                                               double upper, int position = 0)
{
    SplatCloudIntersection::Intersection slab;
    EXPECT_TRUE(slab.set(base, u, v, u % v, lower, upper, position));
    return slab;
}

bool orthoSkipWithoutGui()
{
    return !qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

// Lit (non-transparent) pixels of a picture.
std::vector<std::pair<int, int>> orthoLitPixels(const QImage& image)
{
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                lit.emplace_back(x, y);
    return lit;
}

}  // namespace

// One point of the slab (and one beside it, outside) in a floor plane and in a wall plane: a
// single tile, whose picture shows the point's colour on the pixels within the splat's 2-pixel
// radius of its position and is transparent black everywhere else.
TEST_F(OrthoPhotoJobTest, OnePointLightsItsOwnPixelNeighbourhoodOnly)
{
    if (orthoSkipWithoutGui())
        GTEST_SKIP() << "needs a GUI application of its own";
    struct Case
    {
        const char* name;
        Vec3d base, u, v;
    };
    const Case cases[] = {
        {"floor", Vec3d(1.0, 2.0, 0.5), Vec3d(1, 0, 0), Vec3d(0, 1, 0)},
        {"wall", Vec3d(3.0, -1.0, 0.0), Vec3d(0, 1, 0), Vec3d(0, 0, 1)},
    };
    const double x = 0.105, y = 0.205;  // plane position: tile (0, 0), pixel centre (42.5, 11.5)
    const Vec3uc colour(200, 40, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3d n = (c.u % c.v).normalized();
        const Vec3d p = c.base + x * c.u + y * c.v + 0.1 * n;
        const Vec3d outside = c.base + x * c.u + y * c.v + 2.0 * n;  // beyond the slab
        Testing::dropImportProject();
        ASSERT_TRUE(Testing::startImportProject(dir.filePath(QString("%1.tmf").arg(c.name))));
        addCloud({{Vec3f(p), colour}, {Vec3f(outside), Vec3uc(0, 255, 0)}});
        const OrthoRun r = run(orthoSlab(c.base, c.u, c.v, -0.5, 0.5), SplatCloudIntersection::ColorRGB8);
        ASSERT_TRUE(r.threadGone);
        EXPECT_EQ(r.order, (std::vector<std::string>{"result", "finished"}));
        EXPECT_EQ(r.results, std::vector<int>{7});
        Sketch2D* sketch = sketchOf(r);
        ASSERT_NE(sketch, nullptr);
        const OrthoTileStore& store = sketch->ortho_tiles;
        EXPECT_EQ(store.tile_dimension(), kOrthoDim);
        EXPECT_FLOAT_EQ(store.tile_size(), float(kOrthoTile));
        ASSERT_EQ(store.tiles().size(), 1u);
        const OrthoTile* tile = store.tile(Vec2i(0, 0));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->levels.size(), 5u);  // 64, 32, 16, 8, 4
        EXPECT_EQ(tileFiles(r), (std::set<QString>{"_opt_0_0.png"}));

        const QImage image = tilePicture(r, 0, 0, c.name);
        ASSERT_EQ(image.size(), QSize(kOrthoDim, kOrthoDim));
        const auto [cx, cy] = orthoPixelOf(x, y, 0, 0);
        ASSERT_EQ(cx, 42);
        ASSERT_EQ(cy, 11);
        const auto lit = orthoLitPixels(image);
        EXPECT_GE(lit.size(), 9u);
        for (const auto& [px, py] : lit) {
            // Pixel centres within the disc of radius 2 pixels around the point.
            const double d = std::hypot(px + 0.5 - 42.5, py + 0.5 - 11.5);
            EXPECT_LE(d, 2.0 + 1e-6) << px << ", " << py;
            EXPECT_TRUE(orthoNear(image.pixel(px, py), orthoDisplayed(colour), 3))
                << px << ", " << py << ": " << std::hex << image.pixel(px, py);
        }
        for (const auto& [px, py] : {std::pair{42, 11}, {41, 11}, {43, 11}, {42, 10}, {42, 12}, {41, 10}, {43, 12}})
            EXPECT_EQ(qAlpha(image.pixel(px, py)), 255) << px << ", " << py;
        EXPECT_EQ(image.pixel(0, 0), qRgba(0, 0, 0, 0));
    }
}

// Points in three tiles, one of them on the border x / s = 0.5 between tiles 0 and 1: one
// record and one file per occupied tile, named by the indices; every tile shows what lies in
// its square (the border point in both neighbours), and nothing of the others.
TEST_F(OrthoPhotoJobTest, TileGridNamesAndFilesFollowThePoints)
{
    if (orthoSkipWithoutGui())
        GTEST_SKIP() << "needs a GUI application of its own";
    const Vec3uc red(255, 0, 0), blue(0, 0, 255), white(255, 255, 255);
    const double border = 0.5 * kOrthoTile;  // 0.32: tile 1 by the rounding rule
    addCloud({
        {Vec3f(0.0f, 0.0f, 0.0f), white},                                        // tile (0, 0), centre
        {Vec3f(float(border), 0.155f, 0.0f), red},                              // tile (1, 0), on its left edge
        {Vec3f(float(-kOrthoTile + 0.105), float(2 * kOrthoTile - 0.105), 0.0f), blue},  // tile (-1, 2)
    });
    const OrthoRun r = run(orthoSlab(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), -0.2, 0.2),
                           SplatCloudIntersection::ColorRGB8);
    ASSERT_EQ(r.results, std::vector<int>{7});
    Sketch2D* sketch = sketchOf(r);
    ASSERT_NE(sketch, nullptr);
    std::set<std::pair<int, int>> indices;
    for (const auto& [key, tile] : sketch->ortho_tiles.tiles())
        indices.insert({key[0], key[1]});
    EXPECT_EQ(indices, (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {-1, 2}}));
    EXPECT_EQ(tileFiles(r), (std::set<QString>{"_opt_0_0.png", "_opt_1_0.png", "_opt_-1_2.png"}));

    const QImage centre = tilePicture(r, 0, 0, "grid");
    const QImage right = tilePicture(r, 1, 0, "grid");
    const QImage far = tilePicture(r, -1, 2, "grid");
    ASSERT_FALSE(centre.isNull());
    ASSERT_FALSE(right.isNull());
    ASSERT_FALSE(far.isNull());
    // The tile centre (0, 0) lies on the corner of pixels 31 and 32.
    for (const auto& [px, py] : {std::pair{31, 31}, {32, 32}, {31, 32}, {32, 31}})
        EXPECT_TRUE(orthoNear(centre.pixel(px, py), orthoDisplayed(white), 3)) << px << ", " << py;
    // The border point: the right edge of tile 0 and the left edge of tile 1, row 16.
    EXPECT_TRUE(orthoNear(centre.pixel(63, 16), orthoDisplayed(red), 3));
    EXPECT_TRUE(orthoNear(right.pixel(0, 16), orthoDisplayed(red), 3));
    EXPECT_EQ(qAlpha(right.pixel(3, 16)), 0);
    const auto [bx, by] = orthoPixelOf(-kOrthoTile + 0.105, 2 * kOrthoTile - 0.105, -1, 2);
    EXPECT_EQ(std::pair(bx, by), std::pair(42, 42));
    EXPECT_TRUE(orthoNear(far.pixel(bx, by), orthoDisplayed(blue), 3));
    // A disc of 2 pixels around a pixel centre covers at most 13 pixel centres.
    EXPECT_GE(orthoLitPixels(far).size(), 9u);
    EXPECT_LE(orthoLitPixels(far).size(), 13u);
}

// Three patches of known intensities become three grey levels (those of the grading the
// exposure search finds), each drawn as that grey; the same cloud without intensities is white.
TEST_F(OrthoPhotoJobTest, KnownIntensitiesGiveTheirGreyLevels)
{
    if (orthoSkipWithoutGui())
        GTEST_SKIP() << "needs a GUI application of its own";
    const int levels[3] = {40, 128, 230};
    const double patchX[3] = {-0.2, 0.0, 0.2};
    std::vector<OrthoPoint> list;
    std::vector<float> samples;
    for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 7; ++a)
            for (int b = 0; b < 7; ++b) {
                const float px = float(patchX[k] + (a - 3) * 0.005);
                const float py = float((b - 3) * 0.005);
                list.push_back({Vec3f(px, py, 0.0f), Vec3uc(1, 2, 3), levels[k]});
                samples.push_back(float(levels[k]) / 255.0f);
            }
    ColorGrading grading;
    grading.active_operator_index = grading.operator_index("ReinhardJodie");
    ASSERT_TRUE(adapt_exposure_bias_histogram_based(samples, 65536, 0.01f, 0.95f, 0.47f, grading, false, 0.0, 10.0,
                                                    0.2));
    int grey[3];
    for (int k = 0; k < 3; ++k) {
        const float v = float(levels[k]) / 255.0f;
        const float L = std::clamp(luminance(grading.apply(Vec3f(v, v, v))), 0.0f, 1.0f);
        grey[k] = int(L * 255.0f + 0.5f);
    }
    EXPECT_LT(grey[0], grey[1]);
    EXPECT_LT(grey[1], grey[2]);

    for (const bool withIntensities : {true, false}) {
        SCOPED_TRACE(withIntensities ? "intensities" : "none");
        Testing::dropImportProject();
        ASSERT_TRUE(Testing::startImportProject(dir.filePath(withIntensities ? "grey.tmf" : "white.tmf")));
        std::vector<OrthoPoint> cloud = list;
        if (!withIntensities)
            for (OrthoPoint& p : cloud)
                p.intensity = -1;
        addCloud(cloud);
        const OrthoRun r = run(orthoSlab(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), -0.1, 0.1),
                               SplatCloudIntersection::ColorIntensities8);
        ASSERT_EQ(r.results, std::vector<int>{7});
        const QImage image = tilePicture(r, 0, 0, withIntensities ? "grey" : "white");
        ASSERT_FALSE(image.isNull());
        for (int k = 0; k < 3; ++k) {
            const auto [px, py] = orthoPixelOf(patchX[k], 0.0, 0, 0);
            const int g = withIntensities ? grey[k] : 255;
            EXPECT_TRUE(orthoNear(image.pixel(px, py), orthoDisplayed(Vec3uc(g, g, g)), 3))
                << k << ": " << std::hex << image.pixel(px, py);
        }
    }
    // The colouring on its own: the same grey values in "RGB8", white without intensities.
    PointData points;
    points.request_points();
    points.add_intensities8();
    points.resize(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        (*points.intensities8())[i] = static_cast<unsigned char>(std::lround(samples[i] * 255.0f));
    {
        Testing::QuietStdout quiet;
        EXPECT_TRUE(ortho_photo_grey_from_intensities(points));
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ((*points.rgb8())[std::size_t(k) * 49], Vec3uc(grey[k], grey[k], grey[k]));
    PointData plain;
    plain.request_points();
    plain.resize(3);
    EXPECT_FALSE(ortho_photo_grey_from_intensities(plain));
    EXPECT_EQ((*plain.rgb8())[2], Vec3uc(255, 255, 255));
}

// More than a million intensities: the exposure search sees a random million of them.
TEST(OrthoPhotoGrey, MoreThanAMillionSamplesAreRestricted)
{
    PointData points;
    points.request_points();
    points.add_intensities8();
    points.resize(kOrthoPhotoExposureSamples + 1);
    for (std::size_t i = 0; i < points.size(); ++i)
        (*points.intensities8())[i] = static_cast<unsigned char>(i % 256);
    Testing::QuietStdout quiet;
    EXPECT_TRUE(ortho_photo_grey_from_intensities(points));
    EXPECT_NE(quiet.text().find("Restrict samples: 1000000\n"), std::string::npos);
    EXPECT_LT((*points.rgb8())[10][0], (*points.rgb8())[200][0]);
}

// Points removed by the first cloud's cleanup and an empty slab: the cleaned point is not
// drawn; a slab without points gives a sketch without tiles or files, and result 7.
TEST_F(OrthoPhotoJobTest, CleanedPointsAndEmptySlabsDrawNothing)
{
    if (orthoSkipWithoutGui())
        GTEST_SKIP() << "needs a GUI application of its own";
    CloudObject& cloud = addCloud({{Vec3f(0.105f, 0.205f, 0.0f), Vec3uc(255, 0, 0), -1, 1},
                                   {Vec3f(-0.105f, -0.205f, 0.0f), Vec3uc(0, 255, 0), -1, 2}});
    SelectionOps ops;
    ops.operations.push_back(std::make_shared<LabelSelection>(2, true, SelectionBase::Union));
    ops.timestamp = 1;
    ops.normalize();
    cloud.splat_data()->cleanups.append(ops);
    const OrthoRun r = run(orthoSlab(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), -0.1, 0.1),
                           SplatCloudIntersection::ColorRGB8);
    ASSERT_EQ(r.results, std::vector<int>{7});
    const QImage image = tilePicture(r, 0, 0, "cleanup");
    ASSERT_FALSE(image.isNull());
    const auto [kx, ky] = orthoPixelOf(0.105, 0.205, 0, 0);
    const auto [dx, dy] = orthoPixelOf(-0.105, -0.205, 0, 0);
    EXPECT_TRUE(orthoNear(image.pixel(kx, ky), orthoDisplayed(Vec3uc(255, 0, 0)), 3));
    EXPECT_EQ(image.pixel(dx, dy), qRgba(0, 0, 0, 0));

    const OrthoRun empty = run(orthoSlab(Vec3d(0, 0, 5), Vec3d(1, 0, 0), Vec3d(0, 1, 0), -0.1, 0.1),
                               SplatCloudIntersection::ColorRGB8);
    ASSERT_TRUE(empty.threadGone);
    EXPECT_EQ(empty.order, (std::vector<std::string>{"result", "finished"}));
    EXPECT_EQ(empty.results, std::vector<int>{7});
    Sketch2D* sketch = sketchOf(empty);
    ASSERT_NE(sketch, nullptr);
    EXPECT_TRUE(sketch->ortho_tiles.tiles().empty());
    EXPECT_EQ(sketch->ortho_tiles.tile_dimension(), kOrthoDim);
    EXPECT_TRUE(tileFiles(empty).empty());
}

// A cloud with an out-of-core store is clipped from the store (its colours), not from the
// points in memory.
TEST_F(OrthoPhotoJobTest, CloudWithAStoreIsClippedFromTheStore)
{
    if (orthoSkipWithoutGui())
        GTEST_SKIP() << "needs a GUI application of its own";
    CloudObject& cloud = addCloud({{Vec3f(0.5f, 0.5f, 0.5f), Vec3uc(0, 255, 0)}});
    cloud.create_ooc_store();
    PointDataOOC& store = *cloud.ooc_store();
    const int mask = PointDataOOC::CompactPoints | PointDataOOC::CompactNormals | PointDataOOC::CompactColors;
    Vec3f point;
    {
        Testing::QuietStdout quiet;
        ASSERT_TRUE(store.clear_storage(1.0, 0.0, mask));
        ASSERT_TRUE(store.serialize_begin());
        {
            std::ofstream file(store.path(), std::ios::binary | std::ios::app);
            const Vec3f origin = store.grid.cell_origin(Vec3i(0, 0, 0), 0);
            point = origin + Vec3f(0.5f, 0.5f, 0.5f);
            CompactPointData cell(origin, 1.0f, mask);
            cell.resize(1);
            cell.set_point(0, point);
            cell.set_normal(0, Vec3f(0, 0, 1));
            (*cell.colors())[0] = Vec3uc(0, 0, 255);
            ASSERT_TRUE(store.write_chunk(cell, file));
        }
        ASSERT_TRUE(store.serialize_end());
        ASSERT_TRUE(store.load_index());
    }
    // The stored point at plane position (0.105, 0.205), in the middle of a 2 cm slab.
    const Vec3d base = Vec3d(point) - Vec3d(0.105, 0.205, 0.0);
    const OrthoRun r = run(orthoSlab(base, Vec3d(1, 0, 0), Vec3d(0, 1, 0), -0.01, 0.01),
                           SplatCloudIntersection::ColorRGB8);
    ASSERT_EQ(r.results, std::vector<int>{7});
    const QImage image = tilePicture(r, 0, 0, "store");
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(orthoNear(image.pixel(42, 11), orthoDisplayed(Vec3uc(0, 0, 255)), 3)) << std::hex << image.pixel(42, 11);
    EXPECT_LE(orthoLitPixels(image).size(), 13u);
}

// Without an active cloud, or without a renderer to draw with, the job only finishes and adds
// nothing to the project.
TEST_F(OrthoPhotoJobTest, WithoutCloudOrRendererOnlyFinishes)
{
    if (orthoSkipWithoutGui())
        GTEST_SKIP() << "needs a GUI application of its own";
    const auto slab = orthoSlab(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), -0.1, 0.1);
    const int before = AppData::instance().data_objects.size();
    OrthoRun r = run(slab, SplatCloudIntersection::ColorRGB8);
    ASSERT_TRUE(r.threadGone);
    EXPECT_EQ(r.order, std::vector<std::string>{"finished"});
    EXPECT_EQ(AppData::instance().data_objects.size(), before);

    addCloud({{Vec3f(0.0f, 0.0f, 0.0f)}});
    const int withCloud = AppData::instance().data_objects.size();
    r = run(slab, SplatCloudIntersection::ColorRGB8, false);
    ASSERT_TRUE(r.threadGone);
    EXPECT_EQ(r.order, std::vector<std::string>{"finished"});
    EXPECT_EQ(AppData::instance().data_objects.size(), withCloud);
}

}  // namespace Xol
