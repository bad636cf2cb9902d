#include "Interaction/testing/RegionGraphFixture.h"

#include "Interaction/testing/SyntheticScene.h"

namespace Xol::InteractionTest {

int RegionGraphFixture::add_region(const Vec3d& point, const Vec3d& normal)
{
    planePoints.push_back(point);
    planeNormals.push_back(normal);
    members.emplace_back();
    return int(planePoints.size()) - 1;
}

void add_labelled_cluster(PointData& cloud, RegionGraphFixture* graph, int label, const Vec3f& centre,
                          const Vec3f& normal, int count)
{
    if (!cloud.points()) cloud.request_points();
    if (!cloud.normals()) cloud.request_normals();
    if (!cloud.labels()) cloud.request_labels();
    const std::size_t first = cloud.size();
    cloud.resize(first + std::size_t(count));
    for (int k = 0; k < count; ++k) {
        const std::size_t i = first + std::size_t(k);
        (*cloud.points())[i] = centre + 0.001f * Vec3f(float(k % 10), float((k / 10) % 10), float(k / 100));
        (*cloud.normals())[i] = normal;
        (*cloud.labels())[i] = label;
        if (graph && label >= 0 && std::uint64_t(label) < graph->node_count())
            graph->members[std::size_t(label)].push_back(i);
    }
}

void add_room_corner_regions(const SyntheticScene& scene, RegionGraphFixture& graph)
{
    for (const SyntheticPlane& plane : scene.planes()) {
        const Vec3d n(plane.normal[0], plane.normal[1], plane.normal[2]);
        graph.add_region(-double(plane.offset) * n, n);
    }
    const PointData& cloud = scene.cloud();
    for (std::size_t i = 0; i < cloud.size(); ++i) graph.members[std::size_t((*cloud.labels())[i])].push_back(i);
}

}  // namespace Xol::InteractionTest
