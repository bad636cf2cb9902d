#include "Processing/SketchJobs.h"

#include "CloudObject/AppDataCleanupInterface.h"
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/Sketch2D.h"
#include "FloorPlans/AreaSection.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "Geometry/Plane.h"
#include "Geometry/Polygon2D.h"
#include "Image/ProgressBase.h"
#include "Interaction/CleanupPointTest.h"
#include "PointCloud/GridFilter.h"
#include "PointCloud/PointData.h"
#include "Processing/JobBoundary.h"
#include "Processing/ScanImport.h"
#include "Processing/Worker.h"
#include "Sketch/Sketch2DObject.h"
#include "SurfaceReconstruction/FootprintTracer.h"
#include "Utils/Logger.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <exception>
#include <functional>
#include <limits>
#include <stdexcept>

namespace Xol {

struct FirstCloudCleanup::Clouds
{
    explicit Clouds(const AppData& project) : interface(project) {}
    AppDataCleanupInterface interface;
};

FirstCloudCleanup::FirstCloudCleanup() : m_clouds(std::make_unique<Clouds>(AppData::instance()))
{
    AppDataCleanupInterface& clouds = m_clouds->interface;
    if (clouds.size() > 0 && !clouds.selection_ops(0).lists.empty())
        m_test = cleanup_point_test(clouds.selection_ops(0));
}

FirstCloudCleanup::~FirstCloudCleanup() = default;

namespace {

// Grid-filter cell of the polyline job in units of the sampling size, and the tracer's
// optimisation iterations and pruned branch length.
constexpr double kPolylineThinningFactor = 0.25;
constexpr int kPolylineIterations = 100;
constexpr int kPolylinePrunePasses = 6;

// What the projection and polyline jobs work on once their opening is done.
struct SketchJobInput
{
    CloudObject& cloud;
    SplatCloudIntersection& intersection;
    const SplatCloudIntersection::CleanupTest& cleanup;
    Sketch2D& sketch;
    const QString& objectId;
};

// Ends a sketch job that was asked to stop (its entry goes with its error); false when it goes on.
bool stoppedSketchJob(Worker& worker, const QString& objectId)
{
    if (!worker.stopRequested()) return false;
    worker.finishCancelled(5, objectId);
    return true;
}

// The job the projection and polyline jobs share: the log line and the progress reset; only
// finished() without an active cloud; otherwise a new sketch entry in the project (its id
// named by every error from then on), the slab engine, the first cloud's cleanup and the
// entry's new sketch handed to the body. An exception ends the job with error 5.
void runSketchJob(Worker& worker, const char* logLine, const SplatCloudIntersection::Intersection& slab,
                  const std::function<void(SketchJobInput&)>& body)
{
    QString objectId;
    runJobWithObject(worker, 5, objectId, [&] {
        ProgressBase* progress = worker.progress();
        LOG_INFO("{}", logLine);
        clearJobProgress(progress);
        AppData& project = AppData::instance();
        CloudObject* cloud = activeProjectCloud(project);
        if (!cloud) {
            emit worker.finished();
            return;
        }
        Sketch2DObject* sketchObject = addJobEntry<Sketch2DObject>(Sketch2DObjectType, objectId);
        SplatCloudIntersection intersection(slab, progress);
        FirstCloudCleanup cleanup;
        SketchJobInput input{*cloud, intersection, cleanup.test(), *sketchObject->create_sketch(), objectId};
        if (stoppedSketchJob(worker, objectId)) return;
        body(input);
    });
}

// The largest signed distance of p to the polygons (positive inside); -infinity without any.
double contourSignedDistance(const std::vector<Polygon2D>& polygons, const Vec2f& p)
{
    double best = -std::numeric_limits<double>::infinity();
    for (const Polygon2D& polygon : polygons) best = std::max(best, polygon.signed_distance(p));
    return best;
}

// The room's section outlines in the section plane's coordinates: one closed polygon per
// boundary loop of the section's area mesh, taken from its projected mesh.
void contourRoomPolygons(const AreaSection& section, std::vector<Polygon2D>& polygons)
{
    std::vector<std::vector<int>> loops;
    std::vector<std::vector<std::shared_ptr<SectionBoundaryInfo>>> infos;
    section.boundary_loops(loops, infos);
    const RectifyableMesh& projected = section.projectedMesh;
    polygons.clear();
    for (const auto& loop : loops) {
        Polygon2D polygon(true);
        for (int v : loop) {
            if (v < 0 || size_t(v) >= projected.n_vertices()) continue;
            const auto& q = projected.point(OpenMesh::VertexHandle(v));
            polygon.add_point(Vec2f(float(q[0]), float(q[1])));
        }
        polygons.push_back(std::move(polygon));
    }
}

// The slab within 1 cm of a room's section plane.
SplatCloudIntersection::Intersection contourRoomSlab(const AreaSection& section)
{
    const PlaneFrame& plane = section.sectionPlane;
    SplatCloudIntersection::Intersection slab;
    slab.set(plane.origin(), plane.x_axis(), plane.y_axis(), plane.normal(), -kContourSlabHalfThickness,
             kContourSlabHalfThickness, 0);
    return slab;
}

// One slab that holds every given slab, widened by a micrometre against rounding, when they
// all share their normal (the sections of a plan are parallel); false otherwise.
bool contourUnionSlab(const std::vector<SplatCloudIntersection::Intersection>& slabs,
                      SplatCloudIntersection::Intersection& out)
{
    const SplatCloudIntersection::Intersection* first = nullptr;
    double lo = 0.0, hi = 0.0;
    for (const auto& slab : slabs) {
        if (!slab.is_valid()) continue;
        if (!first) {
            first = &slab;
            lo = slab.min_offset;
            hi = slab.max_offset;
            continue;
        }
        if ((slab.normal - first->normal).norm() > 1e-12) return false;
        const double shift = (slab.base - first->base) | first->normal;
        lo = std::min(lo, slab.min_offset + shift);
        hi = std::max(hi, slab.max_offset + shift);
    }
    return first && out.set(first->base, first->u, first->v, first->normal, lo - 1e-6, hi + 1e-6, 0);
}

// The kept points of one room's section s, appended to kept: the projection of the room's
// slab of the store, or of the points in memory when there is no store.
void contourRoomSection(const SplatCloudIntersection::Intersection& slab, const std::vector<Polygon2D>& polygons,
                        int s, PointDataOOC* store, const PointData* points,
                        const SplatCloudIntersection::CleanupTest& cleanup, double samplingSize,
                        std::vector<Vec2f>& kept)
{
    SplatCloudIntersection cut(slab, nullptr);
    Sketch2D sketch;
    bool projected = false;
    if (store)
        projected = cut.project_points_ooc(*store, samplingSize, sketch, cleanup);
    else if (points)
        projected = cut.remove_points_outside(*points, samplingSize, sketch, cleanup);
    if (!projected) {
        LOG_WARNING("No projecting points for section {}", s);
        return;
    }
    for (const Vec3f& p : sketch.density_points) {
        const Vec2f q(p[0], p[1]);
        if (contourSignedDistance(polygons, q) > kContourOutsideMargin) kept.push_back(q);
    }
}

// The positions and normals of the points inside the slab that the cleanup test keeps, in
// their order (the projection reads nothing else).
void contourClipInMemory(const SplatCloudIntersection& cut, const PointData& points,
                         const SplatCloudIntersection::CleanupTest& cleanup, PointData& out)
{
    out.request_points();
    out.request_normals();
    const std::vector<Vec3f>* positions = points.points();
    const std::vector<Vec3f>* normals = points.normals();
    const std::vector<int>* labels = points.labels();
    if (!positions || !normals) return;
    std::vector<Vec3f> keptPositions, keptNormals;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3f& p = (*positions)[i];
        if (!cut.is_inside(Vec3d(p))) continue;
        if (cleanup && cleanup(p, labels && i < labels->size() ? (*labels)[i] : -1)) continue;
        keptPositions.push_back(p);
        keptNormals.push_back((*normals)[i]);
    }
    out.resize(keptPositions.size());
    *out.points() = std::move(keptPositions);
    *out.normals() = std::move(keptNormals);
}

// The clipped points near a room: those whose plane coordinates lie within 10 cm and two
// cells of the box of the room's outlines. A cell of the projection with a point outside that
// window has all its points farther than 10 cm from the outlines, so its representative would
// be dropped anyway; the cells that can be kept keep all their points.
void contourRoomWindow(const std::vector<Polygon2D>& polygons, const PlaneFrame& plane, double samplingSize,
                       const PointData& clipped, PointData& out)
{
    Vec2d lo(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
    Vec2d hi = -lo;
    for (const Polygon2D& polygon : polygons)
        for (const Vec2f& q : polygon.points)
            for (int a = 0; a < 2; ++a) {
                lo[a] = std::min(lo[a], double(q[a]));
                hi[a] = std::max(hi[a], double(q[a]));
            }
    const double margin = -kContourOutsideMargin + 2.0 * samplingSize;
    const Vec3d u = plane.x_axis().normalized();
    const Vec3d v = plane.y_axis().normalized();
    std::vector<Vec3f> positions, normals;
    for (size_t i = 0; i < clipped.size(); ++i) {
        const Vec3d d = Vec3d((*clipped.points())[i]) - plane.origin();
        const double x = d | u, y = d | v;
        if (x < lo[0] - margin || x > hi[0] + margin || y < lo[1] - margin || y > hi[1] + margin) continue;
        positions.push_back((*clipped.points())[i]);
        normals.push_back((*clipped.normals())[i]);
    }
    out.request_points();
    out.request_normals();
    out.resize(positions.size());
    *out.points() = std::move(positions);
    *out.normals() = std::move(normals);
}

// Section s of every room. When the rooms' slabs are parallel the cloud is clipped once to a
// slab holding all of them and each room projects the part of that clip near its outlines:
// the same kept points as projecting the whole cloud per room, without reading it once per
// room.
void contourSection(const std::vector<std::shared_ptr<FloorModel2D::AreaProperties>>& areas, int s,
                    PointDataOOC* store, const PointData* points, const SplatCloudIntersection::CleanupTest& cleanup,
                    double samplingSize, ProgressBase* progress, std::vector<Vec2f>& out)
{
    std::vector<const AreaSection*> sections(areas.size(), nullptr);
    std::vector<SplatCloudIntersection::Intersection> slabs(areas.size());
    bool anyRoom = false;
    for (size_t i = 0; i < areas.size(); ++i) {
        const auto* room = dynamic_cast<const FloorModel2D::RoomProperties*>(areas[i].get());
        if (!room) continue;
        anyRoom = true;
        if (size_t(s) >= room->m_sections.size()) continue;
        sections[i] = &room->m_sections[size_t(s)];
        slabs[i] = contourRoomSlab(*sections[i]);
    }
    PointData clipped;
    SplatCloudIntersection::Intersection all;
    const bool shared = anyRoom && contourUnionSlab(slabs, all);
    if (shared) {
        SplatCloudIntersection cut(all, nullptr);
        if (store)
            cut.clip_cloud_from_ooc_data(*store, clipped, SplatCloudIntersection::ColorNone, cleanup);
        else if (points)
            contourClipInMemory(cut, *points, cleanup, clipped);
    }

    std::vector<std::vector<Vec2f>> kept(areas.size());
    std::vector<Polygon2D> polygons;
    for (size_t i = 0; i < areas.size(); ++i) {
        if (!dynamic_cast<const FloorModel2D::RoomProperties*>(areas[i].get())) continue;
        if (sections[i]) {
            contourRoomPolygons(*sections[i], polygons);
            if (shared) {
                PointData near;
                contourRoomWindow(polygons, sections[i]->sectionPlane, samplingSize, clipped, near);
                contourRoomSection(slabs[i], polygons, s, nullptr, &near, {}, samplingSize, kept[i]);
            }
            else
                contourRoomSection(slabs[i], polygons, s, store, points, cleanup, samplingSize, kept[i]);
        } else {
            LOG_WARNING("No projecting points for section {}", s);
        }
        if (progress) {
#pragma omp critical(xol_contour_progress)
            progress->advance(1);
        }
    }
    out.clear();
    for (const auto& list : kept) out.insert(out.end(), list.begin(), list.end());
}

}  // namespace

int floorPlanRoomCount(const FloorPlan& plan)
{
    if (!plan.m_floorModel) return 0;
    int rooms = 0;
    for (const auto& area : plan.m_floorModel->m_areaProperties)
        if (dynamic_cast<const FloorModel2D::RoomProperties*>(area.get())) ++rooms;
    return rooms;
}

void computeFloorPlanContours(const FloorPlan& plan, CloudObject& cloud,
                              const SplatCloudIntersection::CleanupTest& cleanup, double samplingSize,
                              ProgressBase* progress, FloorPlanContourLists& contours)
{
    static const std::vector<std::shared_ptr<FloorModel2D::AreaProperties>> noAreas;
    const auto& areas = plan.m_floorModel ? plan.m_floorModel->m_areaProperties : noAreas;
    // The cloud's points are resolved here, on the calling thread (loading is not shared).
    PointDataOOC* store = cloud.ooc_store();
    const PointData* points = nullptr;
    if (!store)
        if (DrawableSplatData* splat = cloud.get_splat_data()) points = &splat->points;

    std::exception_ptr failure;
#pragma omp parallel for schedule(dynamic, 1)
    for (int s = 0; s < 3; ++s) {
        try {
            contourSection(areas, s, store, points, cleanup, samplingSize, progress, contours[size_t(s)]);
        } catch (...) {
#pragma omp critical(xol_contour_failure)
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void Worker::computePointProjections(SplatCloudIntersection::Intersection _intersect_parameter,
                                     double _point_project_sampling_size)
{
    runSketchJob(*this, "Computing sketch: projected points", _intersect_parameter, [&](SketchJobInput& in) {
        bool projected = false;
        if (PointDataOOC* store = in.cloud.ooc_store())
            projected = in.intersection.project_points_ooc(*store, _point_project_sampling_size, in.sketch, in.cleanup);
        else if (DrawableSplatData* splat = in.cloud.get_splat_data())
            projected = in.intersection.remove_points_outside(splat->points, _point_project_sampling_size, in.sketch,
                                                              in.cleanup);
        if (stoppedSketchJob(*this, in.objectId)) return;
        if (projected)
            finishWithResult(7);
        else
            finishWithError(5, tr("No points have been projected"), in.objectId);
    });
}

void Worker::computePointProjectionsConvertPolylines(SplatCloudIntersection::Intersection _intersect_parameter,
                                                     double _point_project_sampling_size)
{
    runSketchJob(*this, "Computing sketch: projected lines", _intersect_parameter, [&](SketchJobInput& in) {
        Sketch2D& sketch = in.sketch;
        in.intersection.init_sketch2d(sketch);
        PlaneFrame frame;
        sketch.plane_frame(frame);

        PointData points;
        if (PointDataOOC* store = in.cloud.ooc_store())
            in.intersection.clip_cloud_from_ooc_data(*store, points, SplatCloudIntersection::ColorNone, in.cleanup);
        else if (DrawableSplatData* splat = in.cloud.get_splat_data())
            in.intersection.clip_cloud_from_splat_data(splat->points, points, in.cleanup);
        if (points.size() == 0) {
            finishWithError(5, tr("No points to trace polylines"), in.objectId);
            return;
        }
        if (stoppedSketchJob(*this, in.objectId)) return;
        GridFilter(points, mp_progress, false, true)
            .apply(kPolylineThinningFactor * _point_project_sampling_size, GridFilter::MinDistanceToCenter);

        FootprintTracer::Parameters parameters;
        parameters.pixel_size = _point_project_sampling_size;
        parameters.iterations = kPolylineIterations;
        FootprintTracer tracer(points, parameters, frame, mp_progress);
        std::vector<FootprintTracer::Polyline> polylines;
        {
            FootprintRaster raster;
            tracer.trace(raster, polylines, kPolylinePrunePasses);
        }
        // Traced lines are open: they go to the sketch's polylines.
        sketch.polylines.assign(polylines.size(), Polygon2D(false));
        std::vector<Vec3f> world;
        for (size_t j = 0; j < polylines.size(); ++j) {
            tracer.to_world(polylines[j], world);
            Polygon2D& line = sketch.polylines[j];
            line.points.reserve(world.size());
            for (const Vec3f& p : world) {
                const Vec2d q = frame.to_local(Vec3d(p));
                line.add_point(Vec2f(float(q[0]), float(q[1])));
            }
        }
        if (stoppedSketchJob(*this, in.objectId)) return;
        if (!sketch.polylines.empty())
            finishWithResult(7);
        else
            finishWithError(5, tr("No polylines have been computed"), in.objectId);
    });
}

namespace {

// Replaces the plan's contour points by the lists, on the thread that owns the plan (the
// application object's): queued there when called from another thread, so that it runs
// before anything the job sends there afterwards.
void handOverFloorPlanContours(FloorPlan* plan, std::shared_ptr<FloorPlanContourLists> contours)
{
    auto apply = [plan, contours] {
        for (int s = 0; s < 3; ++s) plan->set_contour_points(s, std::move((*contours)[size_t(s)]));
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        apply();
    else
        QMetaObject::invokeMethod(app, apply, Qt::QueuedConnection);
}

}  // namespace

void Worker::computePointProjectionsFloorPlan(FloorPlan* _floor_plan, double _point_project_sampling_size)
{
    LOG_INFO("Computing sketch: floorplan");
    // Without a plan there is nothing to count or to fill.
    if (!_floor_plan) {
        emit finished();
        return;
    }
    runGuarded(5, [&] {
        const int n = 3 * floorPlanRoomCount(*_floor_plan);
        if (mp_progress) {
            mp_progress->set_caption("", false);
            mp_progress->start(std::uint64_t(n), 1,
                               QCoreApplication::translate("Progress", "Compute Contour Lines").toStdString());
        }
        CloudObject* cloud = activeProjectCloud(AppData::instance());
        if (!cloud) {
            emit finished();
            return;
        }
        FirstCloudCleanup cleanup;
        auto contours = std::make_shared<FloorPlanContourLists>();
        computeFloorPlanContours(*_floor_plan, *cloud, cleanup.test(), _point_project_sampling_size, mp_progress,
                                 *contours);
        handOverFloorPlanContours(_floor_plan, std::move(contours));
        finishWithResult(8);
    });
}

}  // namespace Xol
