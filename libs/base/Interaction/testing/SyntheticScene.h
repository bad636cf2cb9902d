#pragma once
// A small known scene for tool tests: the corner of a room made of three orthogonal planes of
// 20 x 20 points each at 0.05 spacing, the floor z = 0 (label 0, normal +z), the wall x = 0
// (label 1, normal +x) and the wall y = 0 (label 2, normal +y), with "Labels", "Normals" and
// "PoseIndices" into a one-pose trajectory, and a camera view of the corner. Beside the cloud:
// the region graph of the three planes, one surface element on each plane, three scene points
// and one measurement of each kind (with render-object sets that draw nothing).

#include "Geometry/ViewState.h"
#include "Interaction/testing/RegionGraphFixture.h"
#include "PointCloud/PointData.h"
#include "Utils/VectorTypes.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Xol {
class MeasurementMap;
class ScenePointPtrMap;
class SurfaceElementMap;
}  // namespace Xol

namespace Xol::InteractionTest {

struct SyntheticPlane
{
    int label;
    Vec3f normal;  // unit, pointing into the room
    float offset;  // normal . p + offset = 0 on the plane
};

class SyntheticScene
{
public:
    static constexpr int kSide = 20;
    static constexpr float kSpacing = 0.05f;

    // Surface elements: on plane `label` the square 0.1 .. 0.6 of its two in-plane axes,
    // wound counter-clockwise seen from the room (element id kFirstElementId + label).
    static constexpr std::int32_t kFirstElementId = 0x10000;
    static constexpr float kElementLow = 0.1f, kElementHigh = 0.6f;
    // Scene points in id order: the corner, the middle of the floor square and the middle of
    // the wall x = 0 square.
    static constexpr int kScenePointCount = 3;

    SyntheticScene();
    ~SyntheticScene();
    SyntheticScene(const SyntheticScene&) = delete;
    SyntheticScene& operator=(const SyntheticScene&) = delete;

    const PointData& cloud() const { return *m_cloud; }
    PointData& cloud() { return *m_cloud; }
    std::shared_ptr<PointData> cloudPointer() const { return m_cloud; }
    const std::array<SyntheticPlane, 3>& planes() const { return m_planes; }
    const SyntheticPlane& plane(int label) const { return m_planes[std::size_t(label)]; }
    // Signed distance of p from the labelled plane.
    float distance(int label, const Vec3f& p) const;

    // Looking at the corner's middle from the room's diagonal.
    ViewState view(int width, int height) const;
    Vec3d eye() const { return Vec3d(2.2, 2.0, 1.6); }
    Vec3d target() const { return Vec3d(0.3, 0.3, 0.3); }

    // One region per plane, label = region, each listing its plane's points.
    const RegionGraphFixture& regionGraph() const { return m_graph; }
    RegionGraphFixture& regionGraph() { return m_graph; }
    const SurfaceElementMap& elements() const { return *m_elements; }
    SurfaceElementMap& elements() { return *m_elements; }
    const ScenePointPtrMap& scenePoints() const { return *m_scenePoints; }
    ScenePointPtrMap& scenePoints() { return *m_scenePoints; }
    // In id order: the angle at the corner between the x and y axes (90 degrees), the point
    // (0.5, 0.5, 0.5) against the floor (0.5), the floor point (0.5, 0.5, 0) against the
    // corner edge (distance sqrt(0.5)) and the wall points (0.5, 0, 0.5) and (0, 0.5, 0.5)
    // (distance sqrt(0.5)).
    const MeasurementMap& measurements() const { return *m_measurements; }
    MeasurementMap& measurements() { return *m_measurements; }

private:
    void addAnnotations();

    std::shared_ptr<PointData> m_cloud;
    std::array<SyntheticPlane, 3> m_planes;
    RegionGraphFixture m_graph;
    std::unique_ptr<SurfaceElementMap> m_elements;
    std::unique_ptr<ScenePointPtrMap> m_scenePoints;
    std::unique_ptr<MeasurementMap> m_measurements;
};

}  // namespace Xol::InteractionTest
