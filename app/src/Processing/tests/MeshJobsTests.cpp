/*
 * Tests how surface elements become textured meshes: first the texel size formula and the joining
 * of element meshes on their own, then the two Worker jobs run on a thread. The fixture puts a
 * coloured point grid and a square element into a project, runs a job and looks at the recorded
 * signals, the log and the newest project entry. Both jobs share the result code 6 and the texel
 * rule, but the error mesh measures against the points in memory while the coloured mesh takes its
 * colours from the saved cloud file. Inputs must therefore be in the project, and for the coloured
 * mesh on disk, before the run starts.
 */
#include "Data/MeshObjects.h"
#include "Data/SurfaceElementMeshes.h"
#include "Geometry/TriangleMeshHelpers.h"
#include "PointCloud/IO/PointDataIO.h"
#include "Processing/MeshJobs.h"
#include "Processing/tests/ProcessingJobsFixture.h"
#include "Utils/tests/LogLines.h"
#include "SurfaceReconstruction/ColorCoderHeatmap.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

namespace Xol {
namespace {

// The expected values follow max(0.004, sqrt(f * area / (6 W^2))). For 10000 m^2 and f = 1.6 that
// is sqrt(16000 / 100663296), about 0.0126 m.
TEST(TexturedMeshTexelSize, FollowsTheAreaBudgetAboveTheFourMillimetreFloor)
{
    struct Case
    {
        double area;
        double factor;
        double expected;
    };
    // The floor takes over below 6 W^2 0.004^2 / f: 1006.63 m^2 (coloured) and 1288.49 m^2
    // (error mesh) for W = 4096.
    const double coloredLimit = 6.0 * 4096.0 * 4096.0 * 0.004 * 0.004 / 1.6;
    const double errorLimit = 6.0 * 4096.0 * 4096.0 * 0.004 * 0.004 / 1.25;
    // Areas of 1006 and 1288 m^2 lie just under their limits and still give the floor. One percent
    // above a limit the size grows by sqrt(1.01), so the two branches meet without a jump.
    const Case cases[] = {
        {0.0, kColoredMeshAreaFactor, 0.004},
        {0.0, kErrorMeshAreaFactor, 0.004},
        {10000.0, kColoredMeshAreaFactor, 0.012607367663435601},
        {10000.0, kErrorMeshAreaFactor, 0.011143443959659141},
        {1006.0, kColoredMeshAreaFactor, 0.004},
        {1288.0, kErrorMeshAreaFactor, 0.004},
        {coloredLimit * 1.01, kColoredMeshAreaFactor, 0.004 * std::sqrt(1.01)},
        {errorLimit * 1.01, kErrorMeshAreaFactor, 0.004 * std::sqrt(1.01)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(texturedMeshTexelSize(c.area, c.factor, 4096), c.expected, 1e-15)
            << c.area << " m^2, factor " << c.factor;
    // The limits above repeat the two factors as literals; these lines pin them to the rounded
    // areas quoted in the comment.
    EXPECT_NEAR(coloredLimit, 1006.632960, 1e-6);
    EXPECT_NEAR(errorLimit, 1288.490189, 1e-6);
}

// The joined element meshes measure the surface: every element with filter 0, only the fully
// selected ones otherwise.
TEST(MergeSurfaceElementMeshes, JoinsEveryElementOrOnlyTheSelectedOnes)
{
    // The squares have sides of 1 m and 2 m, hence the joined area 1 + 4 = 5 m^2. Comparing face
    // counts as well shows that no face is dropped or doubled.
    SurfaceElementMap map;
    Testing::addSquareElement(map, 0.0, 0.0, 1.0);
    Testing::addSquareElement(map, 3.0, 0.0, 2.0, 1.0);
    TriMeshd all;
    merge_surface_element_meshes(map, all, 0);
    EXPECT_NEAR(mesh_surface_area(all), 5.0, 1e-9);
    size_t faces = 0;
    for (const auto& [id, element] : map) faces += element->mesh.n_faces();
    EXPECT_EQ(all.n_faces(), faces);
    TriMeshd selected;
    // Nothing in the map has been selected, so a non-zero filter leaves the joined mesh empty.
    merge_surface_element_meshes(map, selected, 1);
    EXPECT_EQ(selected.n_faces(), 0u);
}

// One 1 m^2 element over a grid of points 1 cm above it (normals +z, colour (30, 160, 90)).
class MeshJobsTest : public Testing::JobProjectTest
{
protected:
    void SetUp() override
    {
        JobProjectTest::SetUp();
        TexturedMeshObject::register_kind();
    }

    // 71 points at 0.02 m steps run from -0.2 to 1.2 m along x and y. The grid thus overhangs the
    // element by 0.2 m on each side, and texels at its border have points above them too.
    CloudObject* addCloud()
    {
        return Testing::addActiveCloud([](PointData& points) {
            Testing::fillGridPoints(points, Vec3d(-0.2, -0.2, 0.01), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 71, 71, 0.02,
                                    Vec3f(0, 0, 1));
            // The colours must be requested before rgb8() is dereferenced.
            points.request_colors();
            for (auto& c : *points.rgb8()) c = Vec3uc(30, 160, 90);
        });
    }
    void addElement()
    {
        SurfaceElementObject* surfaces = Testing::addActiveSurfaces();
        Testing::addSquareElement(surfaces->elements, 0.0, 0.0, 1.0);
    }
    // The cloud's full point file where the coloured-mesh job reads it.
    void saveBin(CloudObject* cloud)
    {
        const QString path = AppData::instance().dataDirectory() + "/" + cloud->bin_file_name();
        // A failed ASSERT leaves only this helper, which must return void for the macro to
        // compile; the calling test carries on with the failure recorded.
        ASSERT_TRUE(PointDataIO::save_point_data(cloud->splat_data()->points, path.toStdString()));
    }
    Testing::JobRun run(std::function<void(Worker&)> call, ProgressBase* progress = nullptr)
    {
        // Locals are destroyed after the return value is built, so standard output stays silenced
        // until the JobRun is complete.
        Testing::QuietStdout quiet;
        return Testing::JobRun(std::move(call), progress, nullptr, 60000);
    }
    TexturedMeshObject* lastTexturedMesh() const
    {
        const DataObjects& objects = AppData::instance().data_objects;
        // Relies on a job appending its entry at the end of the list. Gives null when the list is
        // empty or its last entry is of another kind.
        return objects.size() ? dynamic_cast<TexturedMeshObject*>(objects.at(objects.size() - 1)) : nullptr;
    }
    // Matches exactly, alpha included: qRgb() sets alpha to 255, so transparent texels are not
    // counted, not even for black.
    static size_t countPixels(const TexturedMeshDrawable& drawable, QRgb colour)
    {
        size_t n = 0;
        for (const TexturedMeshLayer& layer : drawable.layers)
            for (int y = 0; y < layer.texture.height(); ++y)
                for (int x = 0; x < layer.texture.width(); ++x)
                    if (layer.texture.pixel(x, y) == colour) ++n;
        return n;
    }

};

TEST_F(MeshJobsTest, ErrorMeshIsADistanceMeshColouredByTheOffsetFromTheInMemoryPoints)
{
    addCloud();
    addElement();
    Testing::JobRecordingProgress progress;
    // The log capture has to exist before the run, or the job's lines would be missed.
    LogLines info(0);
    const auto r = run([](Worker& w) { w.computeColorCodedErrorMesh(0.05); }, &progress);
    ASSERT_TRUE(r.threadGone);
    EXPECT_EQ(r.order, (std::vector<std::string>{"result", "finished"}));
    EXPECT_EQ(r.results, (std::vector<int>{6}));
    EXPECT_TRUE(info.has("Computing color coded error mesh"));
    // For 1 m^2 the area formula gives only about 0.0001 m, so the 4 mm floor applies.
    EXPECT_TRUE(info.has("Color code error using texel size 0.004"));

    TexturedMeshObject* mesh = lastTexturedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->render_as, 0);
    EXPECT_EQ(mesh->type_name(), QStringLiteral("Distance Mesh"));
    EXPECT_TRUE(mesh->modified);
    ASSERT_NE(mesh->drawable(), nullptr);
    ASSERT_EQ(mesh->drawable()->layers.size(), 1u);
    EXPECT_EQ(mesh->drawable()->layers[0].texture.width(), 4096);
    // The element's 250 x 250 texels show the colour of +1 cm on the -5 cm .. +5 cm scale.
    ColorCoderHeatmap heat("Jet", -0.05f, 0.05f);
    // The job's argument 0.05 sets both ends of the scale, so +0.01 m sits at (0.01 + 0.05) / 0.1
    // = 0.6 of it.
    const Vec3uc jet = heat.color_rgb8(0.01f);
    // 240 x 240 of the 250 x 250 texels leaves room for deviating texels along the border.
    EXPECT_GT(countPixels(*mesh->drawable(), qRgb(jet[0], jet[1], jet[2])), 240u * 240u);
    // The texel sampling needed the kd-tree of the cloud in memory.
    EXPECT_TRUE(activeProjectCloud(AppData::instance())->splat_data()->points.has_kdtree());
    ASSERT_FALSE(progress.starts.empty());
    EXPECT_EQ(std::get<1>(progress.starts.back()), "Computing Mesh to Cloud Distances");
}

TEST_F(MeshJobsTest, ColouredMeshReadsTheCloudFileAndTakesItsColours)
{
    CloudObject* cloud = addCloud();
    // Saved before the colours are blackened below; the other way round the file would hold black
    // as well.
    saveBin(cloud);
    // The in-memory points lose their colours: the colours must come from the file.
    for (auto& c : *cloud->splat_data()->points.rgb8()) c = Vec3uc(0, 0, 0);
    addElement();
    LogLines info(0);
    const auto r = run([](Worker& w) { w.computeColoredMesh(); });
    ASSERT_TRUE(r.threadGone);
    EXPECT_EQ(r.order, (std::vector<std::string>{"result", "finished"}));
    EXPECT_EQ(r.results, (std::vector<int>{6}));
    EXPECT_TRUE(info.has("Computing colored mesh"));
    EXPECT_TRUE(info.has("Compute colored mesh with texel size 0.004"));
    TexturedMeshObject* mesh = lastTexturedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->render_as, 1);
    EXPECT_EQ(mesh->type_name(), QStringLiteral("Colored Mesh"));
    ASSERT_NE(mesh->drawable(), nullptr);
    EXPECT_GT(countPixels(*mesh->drawable(), qRgb(30, 160, 90)), 240u * 240u);
    // A single opaque black texel would mean that a colour came from the points in memory.
    EXPECT_EQ(countPixels(*mesh->drawable(), qRgb(0, 0, 0)), 0u);
}

// Early ends: only finished(), no entry added. The error mesh never reads the cloud file.
TEST_F(MeshJobsTest, MissingInputsEndWithFinishedOnlyAndAddNothing)
{
    struct Case
    {
        const char* name;
        bool cloud;
        bool elements;
        bool bin;
        bool colored;
        // Whether a new entry is expected; the other flags choose the inputs to set up.
        bool created;
    };
    const Case cases[] = {
        {"no cloud, coloured", false, true, false, true, false},
        {"no cloud, error mesh", false, true, false, false, false},
        {"no elements, coloured", true, false, true, true, false},
        {"no elements, error mesh", true, false, false, false, false},
        {"no cloud file, coloured", true, true, false, true, false},
        {"no cloud file, error mesh", true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.cloud) {
            CloudObject* cloud = addCloud();
            if (c.bin) saveBin(cloud);
        }
        if (c.elements) addElement();
        // Taken after the inputs are added, so a difference can only come from the job.
        const std::vector<QString> before = Testing::projectEntryIds();
        LogLines errors(-2);
        const auto r = c.colored ? run([](Worker& w) { w.computeColoredMesh(); })
                                 : run([](Worker& w) { w.computeColorCodedErrorMesh(0.05); });
        ASSERT_TRUE(r.threadGone);
        if (c.created) {
            EXPECT_EQ(r.results, (std::vector<int>{6}));
            EXPECT_EQ(Testing::projectEntryIds().size(), before.size() + 1);
        } else {
            EXPECT_EQ(r.order, (std::vector<std::string>{"finished"}));
            EXPECT_EQ(Testing::projectEntryIds(), before);
        }
        // True for one row only, the coloured mesh with cloud and elements but no saved file.
        if (c.cloud && c.elements && !c.bin && c.colored)
            EXPECT_TRUE(errors.has("could not open file: ")) << "the path is logged";
    }
}

// An exception inside the texturing ends the job with error 4 naming the new entry.
TEST_F(MeshJobsTest, ExceptionEndsTheJobWithAMeshErrorNamingTheNewEntry)
{
    addCloud();
    addElement();
    // This is the title the error mesh test finds in progress.starts; passed to the constructor,
    // it picks the step at which the job is made to fail.
    Testing::JobRecordingProgress progress("Computing Mesh to Cloud Distances");
    const auto r = run([](Worker& w) { w.computeColorCodedErrorMesh(0.05); }, &progress);
    ASSERT_TRUE(r.threadGone);
    // The error takes the place of the result, and finished still comes last.
    EXPECT_EQ(r.order, (std::vector<std::string>{"error", "finished"}));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].type, 4);
    EXPECT_EQ(r.errors[0].message, QStringLiteral("The application does not have enough memory available"));
    // The entry joins the project before the texturing and stays there after the failure, so its
    // id can be compared with the one in the error.
    ASSERT_NE(lastTexturedMesh(), nullptr);
    EXPECT_EQ(r.errors[0].objectId, lastTexturedMesh()->hash_id());
}

}  // namespace
}  // namespace Xol
