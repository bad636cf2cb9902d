#include "Interaction/testing/SyntheticScene.h"

#include "Interaction/testing/PickImageFixture.h"

namespace Xol::InteractionTest {

SyntheticScene::SyntheticScene() : m_cloud(std::make_shared<PointData>())
{
    m_planes = {SyntheticPlane{0, Vec3f(0, 0, 1), 0.0f}, SyntheticPlane{1, Vec3f(1, 0, 0), 0.0f},
                SyntheticPlane{2, Vec3f(0, 1, 0), 0.0f}};
    PointData& c = *m_cloud;
    c.request_points();
    c.request_normals();
    c.request_labels();
    c.resize(std::size_t(3 * kSide * kSide));
    c.ensure_pose_indices();
    std::size_t n = 0;
    for (int label = 0; label < 3; ++label)
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j, ++n) {
                // In-plane coordinates at the cell centres, so that no two planes share a point.
                const float u = (float(i) + 0.5f) * kSpacing, v = (float(j) + 0.5f) * kSpacing;
                Vec3f p = label == 0 ? Vec3f(u, v, 0.0f) : label == 1 ? Vec3f(0.0f, u, v) : Vec3f(u, 0.0f, v);
                (*c.points())[n] = p;
                (*c.normals())[n] = m_planes[std::size_t(label)].normal;
                (*c.labels())[n] = label;
                (*c.pose_indices())[n] = 0u;
            }
}

float SyntheticScene::distance(int label, const Vec3f& p) const
{
    const SyntheticPlane& plane = m_planes[std::size_t(label)];
    return (plane.normal | p) + plane.offset;
}

ViewState SyntheticScene::view(int width, int height) const
{
    return camera_view_state(eye(), target(), Vec3d(0, 0, 1), 50.0, width, height, 0.05, 20.0);
}

}  // namespace Xol::InteractionTest
