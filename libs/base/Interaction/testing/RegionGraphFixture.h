#pragma once
// A region graph for tool tests: regions given by plane point and normal, with the point
// lists that the helpers below fill while they append labelled points to a cloud.

#include "Interaction/RegionGraphView.h"
#include "PointCloud/PointData.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <vector>

namespace Xol::InteractionTest {

class SyntheticScene;

class RegionGraphFixture : public RegionGraphView
{
public:
    // Appends a region; returns its label.
    int add_region(const Vec3d& point, const Vec3d& normal);

    std::uint64_t node_count() const override { return planePoints.size(); }
    Vec3d plane_point(std::uint64_t label) const override { return planePoints[label]; }
    Vec3d plane_normal(std::uint64_t label) const override { return planeNormals[label]; }
    const std::vector<std::uint64_t>& points(std::uint64_t label) const override { return members[label]; }

    std::vector<Vec3d> planePoints, planeNormals;
    std::vector<std::vector<std::uint64_t>> members;
};

// Appends `count` points labelled `label` around `centre`, on a grid of 1 mm steps (ten per
// row, ten rows per layer), with the given normal; a label that names a region of `graph`
// also lists the points there. The cloud gets "Points", "Normals" and "Labels" when missing.
void add_labelled_cluster(PointData& cloud, RegionGraphFixture* graph, int label, const Vec3f& centre,
                          const Vec3f& normal, int count);

// The three regions of the synthetic room corner (floor, wall x = 0, wall y = 0) with their
// points.
void add_room_corner_regions(const SyntheticScene& scene, RegionGraphFixture& graph);

}  // namespace Xol::InteractionTest
