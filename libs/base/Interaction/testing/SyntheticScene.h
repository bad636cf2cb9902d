#pragma once
// A small known scene for tool tests: the corner of a room made of three orthogonal planes of
// 20 x 20 points each at 0.05 spacing, the floor z = 0 (label 0, normal +z), the wall x = 0
// (label 1, normal +x) and the wall y = 0 (label 2, normal +y), with "Labels", "Normals" and
// "PoseIndices" into a one-pose trajectory, and a camera view of the corner.

#include "OpenGL/ViewState.h"
#include "PointCloud/PointData.h"
#include "Utils/VectorTypes.h"

#include <array>
#include <memory>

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

    SyntheticScene();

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

private:
    std::shared_ptr<PointData> m_cloud;
    std::array<SyntheticPlane, 3> m_planes;
};

}  // namespace Xol::InteractionTest
