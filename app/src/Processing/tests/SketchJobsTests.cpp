/*
 * Runs the worker's sketch jobs on small synthetic clouds and checks what they leave behind:
 * projected points, traced polylines and contour points of floor-plan sections. A test puts an
 * active cloud into the project, starts a job through run() or ContourJobRun, and compares the
 * recorded signal order, result code and errors before it looks at the output. The two sketch jobs
 * leave their output in a new entry at the end of the project's data objects, where lastSketch()
 * finds it; the contour job writes into the plan it is given. The contour computation is also
 * called directly, without a worker, to try a flipped section plane and to compare it with a
 * reference computed room by room.
 */
#include "Data/Sketch2D.h"
#include "FloorPlans/FloorModel2DBuilder.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/tests/FloorPlanTestSupport.h"
#include "Interaction/SelectionBase.h"
#include "Interaction/SelectionOps.h"
#include "Processing/SketchJobs.h"
#include "Processing/tests/ProcessingJobsFixture.h"
#include "Utils/tests/LogLines.h"
#include "Sketch/Sketch2DObject.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace Xol {
namespace {

// A horizontal slab around height z, thickness 2 h, sketch plane at the base.
SplatCloudIntersection::Intersection sketchJobSlab(double z, double h = 0.05)
{
    SplatCloudIntersection::Intersection slab;
    // The two bounds are offsets from the origin along the normal, so z = 1 with h = 0.05 covers
    // heights 0.95 to 1.05. EXPECT is used because the ASSERT macros need a function that returns
    // void.
    EXPECT_TRUE(slab.set(Vec3d(0, 0, z), Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1), -h, h, 0));
    return slab;
}

// Fixture for jobs that work on the project's active cloud. Clouds and sketches stay in the
// project from one block of a test to the next, so a block that needs a fresh project calls
// restart() first.
class SketchJobsTest : public Testing::JobProjectTest
{
protected:
    void SetUp() override
    {
        // Floor plans hold a graphics scene: a widget application when this process has no
        // application yet.
        widgets = floor_plan_test_app();
        // The base set-up comes after the choice of application: a Qt process holds one
        // application object at a time, so the first one created decides whether graphics scenes
        // can be used.
        JobProjectTest::SetUp();
    }
    Testing::JobRun run(std::function<void(Worker&)> call, ProgressBase* progress = nullptr)
    {
        // Lives until the JobRun in the return statement has been built, so the output is silenced
        // for the whole construction.
        Testing::QuietStdout quiet;
        return Testing::JobRun(std::move(call), progress, nullptr, 60000);
    }
    // A floor of points every 2 cm over 0..2 x 0..2 at z = 1 (normals along x) and a second
    // floor at z = 3.
    CloudObject* addFloors()
    {
        // 101 points with a step of 0.02 span 100 x 0.02 = 2 m. With cells of 0.1 m several points
        // share a cell, which is what lets the tests count cells instead of points.
        return Testing::addActiveCloud([](PointData& points) {
            Testing::fillGridPoints(points, Vec3d(0, 0, 1), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 101, 101, 0.02,
                                    Vec3f(1, 0, 0));
            Testing::fillGridPoints(points, Vec3d(0, 0, 3), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 101, 101, 0.02,
                                    Vec3f(1, 0, 0));
        });
    }
    // Looks at the last data object alone. The result is null when the project is empty or when
    // that object is something else, such as the cloud a test has just added, so a null also tells
    // that no sketch was appended after it.
    Sketch2DObject* lastSketch() const
    {
        const DataObjects& objects = AppData::instance().data_objects;
        return objects.size() ? dynamic_cast<Sketch2DObject*>(objects.at(objects.size() - 1)) : nullptr;
    }

    // Set in SetUp. Tests check it before they create a FloorPlan.
    bool widgets = false;
};

TEST_F(SketchJobsTest, ProjectedPointsFillANewSketchOnePerCell)
{
    addFloors();
    // Created before the job starts, so that the lines the job logs are caught.
    LogLines info(0);
    const auto r = run([](Worker& w) { w.computePointProjections(sketchJobSlab(1.0), 0.1); });
    ASSERT_TRUE(r.threadGone);
    EXPECT_EQ(r.order, (std::vector<std::string>{"result", "finished"}));
    // The sketch jobs report code 7, the floor-plan contour job reports 8.
    EXPECT_EQ(r.results, (std::vector<int>{7}));
    EXPECT_TRUE(info.has("Computing sketch: projected points"));
    Sketch2DObject* object = lastSketch();
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->sketch(), nullptr);
    const Sketch2D& sketch = *object->sketch();
    // Cells of 0.1 m centred on the multiples of 0.1 over 0..2: 21 x 21, the floor at z = 3
    // left out.
    EXPECT_EQ(sketch.density_points.size(), 21u * 21u);
    // The limits leave 0.1 mm for float rounding at the rim of the floor, 0 and 2 m.
    for (const Vec3f& p : sketch.density_points) {
        EXPECT_GE(p[0], -1e-4f);
        EXPECT_LE(p[0], 2.0001f);
        EXPECT_GT(p[2], 0.0f);
    }
    EXPECT_TRUE(object->modified);
}

TEST_F(SketchJobsTest, PointsTheFirstCloudsCleanupRemovesAreNotProjected)
{
    CloudObject* cloud = addFloors();
    PointData& points = cloud->splat_data()->points;
    points.request_labels();
    // Splits both floors at x = 1: points beyond it get label 4, the one the cleanup below
    // selects, and the rest get 2. A point exactly at 1 stays.
    for (size_t i = 0; i < points.size(); ++i) (*points.labels())[i] = (*points.points())[i][0] > 1.0f ? 4 : 2;
    SelectionOps ops;
    ops.operations.push_back(std::make_shared<LabelSelection>(4, true, SelectionBase::Union));
    ops.timestamp = 1;
    ops.normalize();
    // The cleanup is only recorded here; the points themselves stay in the cloud. It is the job
    // that has to leave them out when it reads the cloud.
    cloud->splat_data()->cleanups.append(ops);
    const auto r = run([](Worker& w) { w.computePointProjections(sketchJobSlab(1.0), 0.1); });
    ASSERT_EQ(r.results, (std::vector<int>{7}));
    const Sketch2D& sketch = *lastSketch()->sketch();
    // Cells centred on 0, 0.1 ... 1.0 make 11 columns. The last one reaches from 0.95 to 1.05 and
    // still holds the points at 0.96 to 1.0; the next starts at 1.05, where the points have been
    // removed.
    EXPECT_EQ(sketch.density_points.size(), 11u * 21u);
    for (const Vec3f& p : sketch.density_points) EXPECT_LE(p[0], 1.0001f);
}

// Failures of the projection job name the sketch entry it made; nothing is made without a
// cloud; an exception ends the job with a sketch error.
TEST_F(SketchJobsTest, ProjectionFailures)
{
    {
        SCOPED_TRACE("empty slab");
        addFloors();
        // The slab covers 9.95 to 10.05 m, far above the floors at 1 and 3 m.
        const auto r = run([](Worker& w) { w.computePointProjections(sketchJobSlab(10.0), 0.1); });
        ASSERT_TRUE(r.threadGone);
        EXPECT_EQ(r.order, (std::vector<std::string>{"error", "finished"}));
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].type, 5);
        EXPECT_EQ(r.errors[0].message, QStringLiteral("No points have been projected"));
        ASSERT_NE(lastSketch(), nullptr);
        // The sketch entry exists although nothing was projected, and the error carries its id, so
        // the receiver can tell which entry failed.
        EXPECT_EQ(r.errors[0].objectId, lastSketch()->hash_id());
    }
    {
        SCOPED_TRACE("no active cloud");
        restart();
        // Taken after the restart and before the job, so that the comparison below shows an entry
        // added or lost by the job itself.
        const auto before = Testing::projectEntryIds();
        const auto r = run([](Worker& w) { w.computePointProjections(sketchJobSlab(1.0), 0.1); });
        ASSERT_TRUE(r.threadGone);
        EXPECT_EQ(r.order, (std::vector<std::string>{"finished"}));
        EXPECT_EQ(Testing::projectEntryIds(), before);
    }
    {
        SCOPED_TRACE("exception");
        restart();
        addFloors();
        // The name given to the recording progress makes the job fail in the step of that name.
        // Cloud and slab are those of the successful test, so the error comes from the progress
        // and not from the data.
        Testing::JobRecordingProgress progress("Project Points");
        const auto r = run([](Worker& w) { w.computePointProjections(sketchJobSlab(1.0), 0.1); }, &progress);
        ASSERT_TRUE(r.threadGone);
        EXPECT_EQ(r.order, (std::vector<std::string>{"error", "finished"}));
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].type, 5);
        EXPECT_EQ(r.errors[0].message, QStringLiteral("The application does not have enough memory available"));
        ASSERT_NE(lastSketch(), nullptr);
        EXPECT_EQ(r.errors[0].objectId, lastSketch()->hash_id());
    }
}

// Two walls meeting at the origin (x = 0 for 0 <= y <= 3, y = 0 for 0 <= x <= 4), cut by a
// horizontal slab: the traced lines run along the walls.
TEST_F(SketchJobsTest, TracedPolylinesFollowTheWallsAsOpenLines)
{
    // Both walls have five rows at heights 0.96 to 1.00, inside the slab of 0.95 to 1.05. Their
    // normals are horizontal, across the wall.
    Testing::addActiveCloud([](PointData& points) {
        Testing::fillGridPoints(points, Vec3d(0, 0, 0.96), Vec3d(0, 1, 0), Vec3d(0, 0, 1), 301, 5, 0.01,
                                Vec3f(1, 0, 0));
        Testing::fillGridPoints(points, Vec3d(0, 0, 0.96), Vec3d(1, 0, 0), Vec3d(0, 0, 1), 401, 5, 0.01,
                                Vec3f(0, 1, 0));
    });
    LogLines info(0);
    const auto r = run([](Worker& w) { w.computePointProjectionsConvertPolylines(sketchJobSlab(1.0), 0.05); });
    ASSERT_TRUE(r.threadGone);
    EXPECT_EQ(r.order, (std::vector<std::string>{"result", "finished"}));
    EXPECT_EQ(r.results, (std::vector<int>{7}));
    EXPECT_TRUE(info.has("Computing sketch: projected lines"));
    const Sketch2D& sketch = *lastSketch()->sketch();
    ASSERT_FALSE(sketch.polylines.empty());
    EXPECT_TRUE(sketch.polygons.empty());
    double length = 0.0;
    for (const Polygon2D& line : sketch.polylines) {
        // The walls form an L, not a ring, so a closed line would add a stretch where there is no
        // wall.
        EXPECT_FALSE(line.closed);
        for (size_t k = 0; k < line.points.size(); ++k) {
            const Vec2f& p = line.points[k];
            // The smaller coordinate is the distance to the nearer wall line: (0.03, 2) lies 0.03
            // from the wall x = 0. The tolerance of 0.08 is a little more than one cell and a half
            // of 0.05.
            EXPECT_LT(std::min(std::abs(p[0]), std::abs(p[1])), 0.08f) << p[0] << " " << p[1];
            EXPECT_GE(p[0], line.bb_min[0]);
            EXPECT_LE(p[0], line.bb_max[0]);
            // The first point has no predecessor; without the test, k - 1 would wrap around for k
            // = 0.
            if (k) length += (p - line.points[k - 1]).norm();
        }
    }
    // Most of the 7 m of wall is traced.
    EXPECT_GT(length, 5.0);
}

TEST_F(SketchJobsTest, PolylineFailures)
{
    {
        SCOPED_TRACE("empty slab");
        addFloors();
        const auto r = run([](Worker& w) { w.computePointProjectionsConvertPolylines(sketchJobSlab(10.0), 0.05); });
        ASSERT_TRUE(r.threadGone);
        EXPECT_EQ(r.order, (std::vector<std::string>{"error", "finished"}));
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].type, 5);
        EXPECT_EQ(r.errors[0].message, QStringLiteral("No points to trace polylines"));
        EXPECT_EQ(r.errors[0].objectId, lastSketch()->hash_id());
    }
    {
        SCOPED_TRACE("one point traces nothing");
        restart();
        // A grid of 1 x 1 is a single point inside the slab. It gets past the check for an empty
        // slab, but no line can be drawn through it, which leads to the second message.
        Testing::addActiveCloud([](PointData& points) {
            Testing::fillGridPoints(points, Vec3d(1, 1, 1), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 1, 1, 0.01,
                                    Vec3f(1, 0, 0));
        });
        const auto r = run([](Worker& w) { w.computePointProjectionsConvertPolylines(sketchJobSlab(1.0), 0.05); });
        ASSERT_TRUE(r.threadGone);
        EXPECT_EQ(r.order, (std::vector<std::string>{"error", "finished"}));
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].type, 5);
        EXPECT_EQ(r.errors[0].message, QStringLiteral("No polylines have been computed"));
        EXPECT_EQ(r.errors[0].objectId, lastSketch()->hash_id());
    }
    {
        SCOPED_TRACE("no active cloud");
        restart();
        const auto r = run([](Worker& w) { w.computePointProjectionsConvertPolylines(sketchJobSlab(1.0), 0.05); });
        ASSERT_TRUE(r.threadGone);
        EXPECT_EQ(r.order, (std::vector<std::string>{"finished"}));
        EXPECT_TRUE(Testing::projectEntryIds().size() <= 1u);
        // The job ends before it makes a sketch when there is no cloud to project.
        EXPECT_EQ(lastSketch(), nullptr);
    }
}

// --- floor-plan contour points ------------------------------------------------------------

// A plan with rooms 0..4 x 0..3 and 5..8 x 0..3 and a balcony 0..4 x -2..0 (sections of the
// rooms at 1.0, 2.0, 2.2 and 1.5 m).
std::shared_ptr<FloorModel2D> contourJobModel(bool rooms)
{
    // The order of the calls matters: the tests take the first room as area 0 and the second as
    // area 1, and expect contour points in that order.
    FloorModel2DBuilder builder;
    if (rooms) {
        builder.add_room(0, 0, 4, 3);
        builder.add_room(5, 0, 8, 3);
    }
    builder.add_balcony(0, -2, 4, 0);
    return builder.build();
}

// Single points (normal along x) at the given positions.
void contourJobPoints(PointData& points, const std::vector<Vec3f>& positions)
{
    // Replaces what the cloud held: it is resized to the number of positions and filled from index
    // 0, so a second call does not append.
    points.request_points();
    points.request_normals();
    points.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        (*points.points())[i] = positions[i];
        (*points.normals())[i] = Vec3f(1, 0, 0);
    }
}

// Drops order and duplicates, so callers check the number of points separately where it matters.
// The coordinates are compared exactly, which suits points that sit alone in their cell.
std::set<std::pair<float, float>> contourJobSet(const std::vector<Vec2f>& points)
{
    std::set<std::pair<float, float>> s;
    for (const Vec2f& p : points) s.insert({p[0], p[1]});
    return s;
}

// Runs the contour job; `atResult` holds the plan's contour counts when result(8) arrived.
struct ContourJobRun
{
    std::vector<std::string> order;
    std::vector<int> results;
    std::vector<WorkerError> errors;
    // A count no test produces, so that a result which did not arrive cannot be mistaken for an
    // empty contour.
    std::array<size_t, 3> atResult{9999, 9999, 9999};
    bool threadGone = false;

    ContourJobRun(FloorPlan* plan, double sampling, ProgressBase* progress = nullptr)
    {
        Testing::QuietStdout quiet;
        Testing::ensureCoreApp();
        WorkerJob job = bindWorkerJob(progress, [plan, sampling](Worker& w) {
            w.computePointProjectionsFloorPlan(plan, sampling);
        });
        // Turns null when the thread object is deleted, which is how the wait below sees that the
        // job has cleaned up after itself.
        QPointer<QThread> thread = job.thread;
        // Belongs to the calling thread, so signals emitted in the job's thread are queued and the
        // lambdas run here, during the wait, without a lock on the vectors. Its destruction at the
        // end of the constructor also cuts the connections that capture `this`.
        QObject receiver;
        QObject::connect(job.worker, &Worker::finished, &receiver, [this] { order.push_back("finished"); });
        QObject::connect(job.worker, &Worker::result, &receiver, [this, plan](int code) {
            order.push_back("result");
            results.push_back(code);
            // Reads the plan at the moment of the signal, to show that the lists were handed over
            // before it and not after. This needs a plan that is not null; with a null plan the
            // job is expected to finish without a result.
            for (int s = 0; s < 3; ++s) atResult[size_t(s)] = plan->m_contourPoints[size_t(s)].m_points.size();
        });
        QObject::connect(job.worker, &Worker::error, &receiver, [this](WorkerError e) {
            order.push_back("error");
            errors.push_back(e);
        });
        // Started after the connections are made, so that not even a job that ends at once can
        // lose a signal.
        job.thread->start();
        // Processes events while it waits, which the queued signals need in order to arrive. After
        // 60 s it gives up and threadGone stays false.
        threadGone = QTest::qWaitFor([&] { return thread.isNull(); }, 60000);
        // Whatever the job handed over is applied by now.
        QCoreApplication::processEvents();
    }
};

TEST_F(SketchJobsTest, FloorPlanContoursKeepPointsInsideOrCloseToEachRoomPerSection)
{
    if (!widgets) GTEST_SKIP() << "needs a widget application of its own";
    Testing::addActiveCloud([](PointData& points) {
        contourJobPoints(points, {
                                     {2.0f, 1.5f, 1.0f},     // room A, section 0
                                     {-0.05f, 1.5f, 1.0f},   // 5 cm outside A: kept
                                     {-0.15f, 1.5f, 1.0f},   // 15 cm outside A: dropped
                                     {2.0f, 1.5f, 1.03f},    // outside the 1 cm slab
                                     {6.5f, 1.5f, 1.0f},     // room B, section 0
                                     {1.0f, 1.0f, 2.0f},     // room A, section 1
                                     {3.0f, 2.0f, 2.2f},     // room A, section 2
                                     {7.0f, 2.5f, 2.2f},     // room B, section 2
                                     {1.0f, 1.0f, 1.5f},     // section 3 is never used
                                     {2.0f, -1.0f, 1.0f},    // over the balcony: no room
                                 });
    });
    FloorPlan plan;
    plan.m_floorModel = contourJobModel(true);
    // A leftover contour in section 1. The job has to replace it: afterwards the section holds the
    // one point (1, 1) and not (9, 9).
    plan.set_contour_points(1, {Vec2f(9, 9)});
    Testing::JobRecordingProgress progress;
    LogLines info(0);
    const ContourJobRun r(&plan, 0.005, &progress);
    ASSERT_TRUE(r.threadGone);
    EXPECT_EQ(r.order, (std::vector<std::string>{"result", "finished"}));
    EXPECT_EQ(r.results, (std::vector<int>{8}));
    EXPECT_TRUE(info.has("Computing sketch: floorplan"));
    // The lists were in the plan when result(8) arrived.
    EXPECT_EQ(r.atResult, (std::array<size_t, 3>{3, 1, 2}));

    const auto& c0 = plan.m_contourPoints[0].m_points;
    ASSERT_EQ(c0.size(), 3u);
    EXPECT_EQ(contourJobSet(c0), (std::set<std::pair<float, float>>{{2.0f, 1.5f}, {-0.05f, 1.5f}, {6.5f, 1.5f}}));
    // Room A contributes the first two entries, so index 2 is the point of room B.
    EXPECT_FLOAT_EQ(c0[2][0], 6.5f) << "rooms in area order";
    EXPECT_EQ(contourJobSet(plan.m_contourPoints[1].m_points), (std::set<std::pair<float, float>>{{1.0f, 1.0f}}));
    const auto& c2 = plan.m_contourPoints[2].m_points;
    ASSERT_EQ(c2.size(), 2u);
    EXPECT_EQ(c2[0], Vec2f(3.0f, 2.0f));
    EXPECT_EQ(c2[1], Vec2f(7.0f, 2.5f));
    // Two rooms, three sections each; the balcony does not count.
    ASSERT_FALSE(progress.starts.empty());
    EXPECT_EQ(progress.starts[0], std::make_tuple(std::uint64_t(6), std::string("Compute Contour Lines")));
    EXPECT_EQ(progress.current(), 6u);
}

// Rooms whose section planes are not parallel are projected one by one: room B's section 0
// faces down here, so its point has the coordinates of that frame.
TEST_F(SketchJobsTest, ContoursOfSectionsThatAreNotParallel)
{
    if (!widgets) GTEST_SKIP() << "needs a widget application of its own";
    CloudObject cloud(QStringLiteral("contours"));
    contourJobPoints(cloud.create_splat_data()->points,
                     {{2.0f, 1.5f, 1.0f}, {-0.05f, 1.5f, 1.0f}, {-0.15f, 1.5f, 1.0f}, {6.5f, 1.5f, 1.0f}});
    FloorPlan plan;
    plan.m_floorModel = contourJobModel(true);
    // The second room added. The balcony comes after it and would fail the cast.
    auto* roomB = dynamic_cast<FloorRoomProperties*>(plan.m_floorModel->m_areaProperties[1].get());
    ASSERT_NE(roomB, nullptr);
    AreaSection& flipped = roomB->m_sections[0];
    // With x = (1, 0, 0) and y = (0, -1, 0) the normal x × y is (0, 0, -1). The point (6.5, 1.5,
    // 1) therefore gets the plane coordinates (6.5, -1.5), the value expected below.
    ASSERT_TRUE(flipped.sectionPlane.set_frame(Vec3d(0, 0, 1), Vec3d(1, 0, 0), Vec3d(0, -1, 0), 100, 100, false));
    // The outline is held in plane coordinates and has to follow the new frame. Otherwise it would
    // stay at y = 0..3 while the points arrive at -1.5, and room B would lose its point.
    flipped.update_projected_mesh();
    FloorPlanContourLists contours;
    {
        Testing::QuietStdout quiet;
        computeFloorPlanContours(plan, cloud, {}, 0.005, nullptr, contours);
    }
    const auto c0 = contourJobSet(contours[0]);
    EXPECT_EQ(c0, (std::set<std::pair<float, float>>{{2.0f, 1.5f}, {-0.05f, 1.5f}, {6.5f, -1.5f}}));
    EXPECT_TRUE(contours[1].empty());

    // The cleanup test holds on both ways: room by room and through the shared clip.
    const SplatCloudIntersection::CleanupTest dropEast = [](const Vec3f& p, int) { return p[0] > 6.0f; };
    const SplatCloudIntersection::CleanupTest dropWest = [](const Vec3f& p, int) { return p[0] < 0.0f; };
    // The same rooms with their planes left as built, so that the contours go through the clip
    // shared by parallel sections.
    FloorPlan parallel;
    parallel.m_floorModel = contourJobModel(true);
    {
        Testing::QuietStdout quiet;
        // The lists still hold the previous result. The exact comparison after each call shows
        // that they are replaced and not added to.
        computeFloorPlanContours(plan, cloud, dropEast, 0.005, nullptr, contours);
        EXPECT_EQ(contourJobSet(contours[0]), (std::set<std::pair<float, float>>{{2.0f, 1.5f}, {-0.05f, 1.5f}}));
        computeFloorPlanContours(parallel, cloud, dropWest, 0.005, nullptr, contours);
        EXPECT_EQ(contourJobSet(contours[0]), (std::set<std::pair<float, float>>{{2.0f, 1.5f}, {6.5f, 1.5f}}));
    }
}

// The contour points equal those of projecting the whole cloud once per room and section
// (cells of several points, points on both sides of every outline and slab boundary).
TEST_F(SketchJobsTest, ContoursEqualAProjectionOfTheWholeCloudPerRoom)
{
    if (!widgets) GTEST_SKIP() << "needs a widget application of its own";
    CloudObject cloud(QStringLiteral("contours"));
    PointData& points = cloud.create_splat_data()->points;
    std::vector<Vec3f> positions;
    // A fixed seed gives the same sequence of numbers in each run, so a failure can be repeated.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 give a value from 0 up to, but not including, 1. The
        // multiplication above wraps modulo 2^32, which is well defined for unsigned numbers.
        return double(state >> 8) / double(1u << 24);
    };
    for (int i = 0; i < 30000; ++i) {
        const double heights[] = {1.0, 2.0, 2.2};
        // Spreads the points by up to 2 cm around the section height, twice the half thickness of
        // the slab, so about half of them fall outside. In plan they reach half a metre beyond the
        // rooms.
        const double z = heights[i % 3] + (next() - 0.5) * 0.04;
        positions.emplace_back(float(-0.5 + 9.0 * next()), float(-0.5 + 4.0 * next()), float(z));
    }
    contourJobPoints(points, positions);
    FloorPlan plan;
    plan.m_floorModel = contourJobModel(true);
    const double sampling = 0.05;
    FloorPlanContourLists contours;
    FloorPlanContourLists reference;
    {
        Testing::QuietStdout quiet;
        computeFloorPlanContours(plan, cloud, {}, sampling, nullptr, contours);
        for (int s = 0; s < 3; ++s)
            for (const auto& area : plan.m_floorModel->m_areaProperties) {
                const auto* room = dynamic_cast<const FloorRoomProperties*>(area.get());
                // The balcony is an area without sections to project; the cast sorts it out.
                if (!room) continue;
                const AreaSection& section = room->m_sections[size_t(s)];
                std::vector<std::vector<int>> loops;
                std::vector<std::vector<std::shared_ptr<SectionBoundaryInfo>>> infos;
                section.boundary_loops(loops, infos);
                std::vector<Polygon2D> outlines;
                for (const auto& loop : loops) {
                    outlines.emplace_back(true);
                    for (int v : loop) {
                        // Loops hold vertex indices. The projected mesh gives their positions in
                        // plane coordinates, the same frame as the density points they are
                        // compared with.
                        const auto& q = section.projectedMesh.point(OpenMesh::VertexHandle(v));
                        outlines.back().add_point(Vec2f(float(q[0]), float(q[1])));
                    }
                }
                const PlaneFrame& plane = section.sectionPlane;
                SplatCloudIntersection::Intersection slab;
                // The same 1 cm to either side of the section plane as in the contour computation;
                // another thickness would select other points and the lists would differ.
                ASSERT_TRUE(slab.set(plane.origin(), plane.x_axis(), plane.y_axis(), plane.normal(), -0.01, 0.01, 0));
                SplatCloudIntersection cut(slab, nullptr);
                Sketch2D sketch;
                // Gets the whole cloud for each room and section, so the reference relies on the
                // points being unchanged after the call.
                cut.remove_points_outside(points, sampling, sketch);
                for (const Vec3f& p : sketch.density_points) {
                    // Starts at minus infinity so that a section without outlines keeps nothing.
                    double d = -std::numeric_limits<double>::infinity();
                    for (const Polygon2D& outline : outlines) d = std::max(d, outline.signed_distance(Vec2f(p[0], p[1])));
                    // The distance is positive inside an outline and negative outside, and the
                    // largest one counts. A point 5 cm outside has -0.05 and is kept, one 15 cm
                    // outside has -0.15 and is dropped.
                    if (d > -0.1) reference[size_t(s)].emplace_back(p[0], p[1]);
                }
            }
    }
    // The projection's cell order carries no meaning: the lists are compared sorted.
    auto sorted = [](std::vector<Vec2f> list) {
        // Orders by x and then by y. Unlike a set, the sorted list keeps duplicates, so the
        // comparison covers the number of points as well.
        std::sort(list.begin(), list.end(), [](const Vec2f& a, const Vec2f& b) {
            return a[0] < b[0] || (a[0] == b[0] && a[1] < b[1]);
        });
        return list;
    };
    for (int s = 0; s < 3; ++s) {
        // Two empty lists would also be equal; this makes sure that there is something to compare.
        EXPECT_GT(reference[size_t(s)].size(), 100u) << s;
        EXPECT_EQ(sorted(contours[size_t(s)]), sorted(reference[size_t(s)])) << s;
    }
}

// A cloud with an out-of-core store is read from the store (its points in memory are empty
// here); the contour sections read it from several threads at once.
TEST_F(SketchJobsTest, OutOfCoreStoreIsReadWhenTheCloudHasOne)
{
    auto storeCloud = [](const std::vector<Vec3f>& positions) {
        // The cloud in memory gets its columns but no points, so whatever a job finds must have
        // been read from the store.
        CloudObject* cloud = Testing::addActiveCloud([](PointData& points) {
            points.request_points();
            points.request_normals();
        });
        EXPECT_TRUE(Testing::fillOocStore(cloud, positions, Vec3f(1, 0, 0)));
        return cloud;
    };
    {
        SCOPED_TRACE("projected points");
        // The lower floor of addFloors() point for point, which is why the same 21 x 21 cells are
        // expected.
        std::vector<Vec3f> floor;
        for (int j = 0; j <= 100; ++j)
            for (int i = 0; i <= 100; ++i) floor.emplace_back(0.02f * float(i), 0.02f * float(j), 1.0f);
        storeCloud(floor);
        const auto r = run([](Worker& w) { w.computePointProjections(sketchJobSlab(1.0), 0.1); });
        ASSERT_EQ(r.results, (std::vector<int>{7}));
        EXPECT_EQ(lastSketch()->sketch()->density_points.size(), 21u * 21u);
    }
    {
        SCOPED_TRACE("traced polylines");
        restart();
        // Two walls meeting in a T at (0.5, 0.5): one along x from 0 to 3 at y = 0.5, one along y
        // from 0.5 to 2.5 at x = 0.5. Five rows from 0.96 to 1.04 stay within the slab.
        std::vector<Vec3f> wall;
        for (int k = 0; k < 5; ++k)
            for (int i = 0; i <= 300; ++i) {
                wall.emplace_back(0.01f * float(i), 0.5f, 0.96f + 0.02f * float(k));
                if (i <= 200) wall.emplace_back(0.5f, 0.5f + 0.01f * float(i), 0.96f + 0.02f * float(k));
            }
        storeCloud(wall);
        const auto r = run([](Worker& w) { w.computePointProjectionsConvertPolylines(sketchJobSlab(1.0), 0.05); });
        ASSERT_EQ(r.results, (std::vector<int>{7}));
        const Sketch2D& sketch = *lastSketch()->sketch();
        ASSERT_FALSE(sketch.polylines.empty());
        for (const Polygon2D& line : sketch.polylines)
            for (const Vec2f& p : line.points)
                EXPECT_LT(std::min(std::abs(p[0] - 0.5f), std::abs(p[1] - 0.5f)), 0.08f) << p[0] << " " << p[1];
    }
    // A condition instead of GTEST_SKIP, since the blocks above need no widgets and should count
    // as run.
    if (widgets) {
        SCOPED_TRACE("floor-plan contours");
        restart();
        storeCloud({{2.0f, 1.5f, 1.0f}, {-0.05f, 1.5f, 1.0f}, {-0.15f, 1.5f, 1.0f}, {6.5f, 1.5f, 1.0f},
                    {1.0f, 1.0f, 2.0f}, {3.0f, 2.0f, 2.2f}, {7.0f, 2.5f, 2.2f}});
        FloorPlan plan;
        plan.m_floorModel = contourJobModel(true);
        const ContourJobRun r(&plan, 0.005);
        ASSERT_EQ(r.results, (std::vector<int>{8}));
        // The store keeps positions to about 0.1 mm.
        const auto c0 = contourJobSet(plan.m_contourPoints[0].m_points);
        // Has to stop the test on failure: the loop below indexes `expected` with a counter that
        // follows the size of the set.
        ASSERT_EQ(c0.size(), 3u);
        // Listed by rising x, the order in which the set is walked.
        const std::pair<float, float> expected[] = {{-0.05f, 1.5f}, {2.0f, 1.5f}, {6.5f, 1.5f}};
        size_t k = 0;
        for (const auto& [x, y] : c0) {
            EXPECT_NEAR(x, expected[k].first, 1e-3f);
            EXPECT_NEAR(y, expected[k].second, 1e-3f);
            ++k;
        }
        EXPECT_EQ(plan.m_contourPoints[1].m_points.size(), 1u);
        EXPECT_EQ(plan.m_contourPoints[2].m_points.size(), 2u);
    }
}

TEST_F(SketchJobsTest, FloorPlanWithoutRoomsNullPlanAndNoCloud)
{
    if (!widgets) GTEST_SKIP() << "needs a widget application of its own";
    {
        SCOPED_TRACE("no rooms: every section cleared");
        Testing::addActiveCloud([](PointData& points) { contourJobPoints(points, {{2.0f, 1.5f, 1.0f}}); });
        FloorPlan plan;
        plan.m_floorModel = contourJobModel(false);
        // Filled beforehand, so that the empty lists below are the work of the job and not the
        // initial state.
        for (int s = 0; s < 3; ++s) plan.set_contour_points(s, {Vec2f(1, 1), Vec2f(2, 2)});
        Testing::JobRecordingProgress progress;
        const ContourJobRun r(&plan, 0.005, &progress);
        ASSERT_TRUE(r.threadGone);
        EXPECT_EQ(r.results, (std::vector<int>{8}));
        for (int s = 0; s < 3; ++s) EXPECT_TRUE(plan.m_contourPoints[size_t(s)].m_points.empty()) << s;
        // No rooms means 0 x 3 steps. The job still starts its progress and reports a result
        // instead of stopping early.
        EXPECT_EQ(progress.starts[0], std::make_tuple(std::uint64_t(0), std::string("Compute Contour Lines")));
    }
    {
        SCOPED_TRACE("null plan");
        const ContourJobRun r(nullptr, 0.005);
        ASSERT_TRUE(r.threadGone);
        // Neither a result nor an error: a missing plan ends the job quietly, as a missing cloud
        // does.
        EXPECT_EQ(r.order, (std::vector<std::string>{"finished"}));
    }
    {
        SCOPED_TRACE("no active cloud: the plan keeps its points");
        restart();
        FloorPlan plan;
        plan.m_floorModel = contourJobModel(true);
        plan.set_contour_points(0, {Vec2f(1, 1)});
        const ContourJobRun r(&plan, 0.005);
        ASSERT_TRUE(r.threadGone);
        EXPECT_EQ(r.order, (std::vector<std::string>{"finished"}));
        // Without a cloud the lists are left alone, unlike in a plan without rooms, where they are
        // cleared.
        EXPECT_EQ(plan.m_contourPoints[0].m_points.size(), 1u);
    }
    {
        SCOPED_TRACE("exception");
        restart();
        Testing::addActiveCloud([](PointData& points) { contourJobPoints(points, {{2.0f, 1.5f, 1.0f}}); });
        FloorPlan plan;
        plan.m_floorModel = contourJobModel(true);
        // The name is that of the step the contour job starts, so the failure occurs inside the
        // job and must come out as an error followed by finished.
        Testing::JobRecordingProgress progress("Compute Contour Lines");
        const ContourJobRun r(&plan, 0.005, &progress);
        ASSERT_TRUE(r.threadGone);
        EXPECT_EQ(r.order, (std::vector<std::string>{"error", "finished"}));
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].type, 5);
    }
}

}  // namespace
}  // namespace Xol
