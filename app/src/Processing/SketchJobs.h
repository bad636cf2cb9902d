#pragma once
// The point-projection sketch jobs (Worker::computePointProjections,
// Worker::computePointProjectionsConvertPolylines) and the floor-plan contour job
// (Worker::computePointProjectionsFloorPlan), with the contour computation on its own for
// callers that hold a plan and a cloud.

#include "SurfaceReconstruction/SplatCloudIntersection.h"
#include "Utils/VectorTypes.h"

#include <array>
#include <memory>
#include <vector>

namespace Xol {

class CloudObject;
class FloorPlan;
class ProgressBase;

// The contour points of the three sections of a floor plan, in each section's plane
// coordinates.
using FloorPlanContourLists = std::array<std::vector<Vec2f>, 3>;

// Half thickness in metres of the slab around a room's section plane.
inline constexpr double kContourSlabHalfThickness = 0.01;
// A projected point is kept while its signed distance to the room outline is above this
// (metres; negative outside the outline).
inline constexpr double kContourOutsideMargin = -0.1;

// The areas of the plan's floor model that are rooms (0 without a model).
int floorPlanRoomCount(const FloorPlan& plan);

// For every section s = 0, 1, 2 (one thread per section, at most three at once): the points of
// the cloud within 1 cm of each room's section-s plane, projected with the sampling size, that
// lie inside the room's section outline or less than 10 cm outside it, room after room in
// area order. The cloud's out-of-core store is read when it has one, else its points in memory
// (loaded here when needed). Points the cleanup test selects are left out. A section of a room
// without projected points logs "No projecting points for section <s>" and adds nothing. The
// progress (may be null) advances once per room and section. Reads the plan without changing
// it.
void computeFloorPlanContours(const FloorPlan& plan, CloudObject& cloud,
                              const SplatCloudIntersection::CleanupTest& cleanup, double samplingSize,
                              ProgressBase* progress, FloorPlanContourLists& contours);

// The cleanup test of the project's first cloud (empty when it has no cleanup steps). The
// interface it borrows the steps from stays alive with this object, which must not move.
class FirstCloudCleanup
{
public:
    FirstCloudCleanup();
    ~FirstCloudCleanup();
    FirstCloudCleanup(const FirstCloudCleanup&) = delete;
    FirstCloudCleanup& operator=(const FirstCloudCleanup&) = delete;

    const SplatCloudIntersection::CleanupTest& test() const { return m_test; }

private:
    struct Clouds;
    std::unique_ptr<Clouds> m_clouds;
    SplatCloudIntersection::CleanupTest m_test;
};

}  // namespace Xol
