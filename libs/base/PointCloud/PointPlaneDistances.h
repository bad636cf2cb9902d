#pragma once
// Projection of the cloud points that belong to a plane onto that plane: points whose normal
// faces the plane's normal within an angle and whose signed distance lies within a band, each
// with its 2-D position in the plane frame, its signed distance and its index in the cloud;
// then radius searches among the 2-D positions.
//
// Calling order: compute, optionally select_inside_polygon, build_kd_tree (after the last
// change of the points), then any number of radius_search calls.

#include "PointCloud/PointData.h"

#include <nanoflann.hpp>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Xol {

class PlaneFrame;
class Polygon2D;

class PointPlaneDistances
{
public:
    // Read access of the kd-tree to the "Positions" array.
    struct NanoPoint2DCloud
    {
        const std::vector<Vec2f>* positions = nullptr;

        size_t kdtree_get_point_count() const { return positions ? positions->size() : 0; }
        float kdtree_get_pt(size_t idx, size_t dim) const { return (*positions)[idx][dim]; }
        template <class BBox>
        bool kdtree_get_bbox(BBox&) const
        {
            return false;
        }
    };
    using Metric = nanoflann::L2_Simple_Adaptor<float, NanoPoint2DCloud, float, size_t>;
    using Tree = nanoflann::KDTreeSingleIndexAdaptor<Metric, NanoPoint2DCloud, 2, size_t>;

    // The frame is not owned and must outlive the object.
    explicit PointPlaneDistances(const PlaneFrame* frame);
    // Not copied: the kd-tree reads this object's positions in place, so a copy would search
    // the original's (possibly freed) arrays.
    PointPlaneDistances(const PointPlaneDistances&) = delete;
    PointPlaneDistances& operator=(const PointPlaneDistances&) = delete;

    // Replaces the projected points by the cloud points (not deleted) with
    // (signed ? f : |f|) >= cos(angle), f = normal . plane normal, and dmin <= height <= dmax.
    // A cloud without "Points" or "Normals" projects no point.
    void compute(const PointData& cloud, double min_distance, double max_distance, double angle_degrees,
                 bool signed_angle);
    // Keeps the projected points whose position the polygon (plane coordinates) contains.
    void select_inside_polygon(const Polygon2D& polygon);
    // (Re)builds the 2-D kd-tree over the positions (leaf size 10); results come unsorted.
    void build_kd_tree();
    // Cloud indices of the projected points closer than radius to the position; false (ids
    // empty) when none is found or, with "No kd-tree requested" in the log, before
    // build_kd_tree.
    bool radius_search(const Vec2f& position, float radius, std::vector<std::uint64_t>& ids);
    // The cloud indices of all projected points.
    void ids(std::vector<std::uint64_t>& out) const;

    size_t size() const { return m_points.size(); }
    const std::vector<Vec2f>& positions() const;
    const std::vector<float>& distances() const;

private:
    void drop_kd_tree();
    template <typename T>
    std::vector<T>& array(int index);
    template <typename T>
    const std::vector<T>& array(int index) const;

    const PlaneFrame* m_frame = nullptr;
    int m_positions_index = -1;
    int m_distances_index = -1;
    int m_ids_index = -1;
    PointBaseKernel m_points;
    std::shared_ptr<NanoPoint2DCloud> m_adaptor;
    std::shared_ptr<Tree> m_tree;
    float m_eps = 0.0f;
    bool m_sorted = true;
    std::vector<std::pair<size_t, float>> m_results;
};

}  // namespace Xol
