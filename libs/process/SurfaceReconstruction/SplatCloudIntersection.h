#pragma once
// Cuts a slab out of a point cloud (the region between two planes parallel to a base plane)
// and turns it into input for 2-D sketches: a clipped cloud for the ortho-photo renderer, a
// weighted 2-D projection written into a Sketch2D, and the ortho-photo tiles the slab covers.
// It works on an in-memory cloud or on an out-of-core store, of which only the cells whose
// test cube meets the slab are loaded.
//
// The slab is the set of points p with minimum offset <= (p - base) . normal <= maximum
// offset (both bounds inclusive); normal = u x v / |u x v|. Offsets given along a reference
// direction that points against the normal change sign, so they describe the same region.
//
// Messages: the projection logs through the levelled logger (info and warning lines); the
// clipping steps print their statistics on standard output. Every operation refuses a slab
// whose record was never set successfully (error line, result false).
//
// Threads: an object is used by one thread (the job's). clip_cloud_from_ooc_data decodes the
// cells in parallel; loading goes through the store's cache one cell at a time. project_points
// spreads a large cloud over threads of its own; progress is reported from the calling thread.

#include "PointCloud/PointDataOOC.h"
#include "Utils/VectorTypes.h"

#include <QMetaType>

#include <cstdint>
#include <functional>
#include <vector>

namespace Xol {

class OrthoTileStore;
class PointData;
class ProgressBase;
class Sketch2D;

class SplatCloudIntersection
{
public:
    // A slab, copied by value (also through queued signals).
    struct Intersection
    {
        Vec3d base{0.0, 0.0, 0.0};  // a point of the base plane
        Vec3d u{1.0, 0.0, 0.0};     // in-plane axes, not necessarily of unit length
        Vec3d v{0.0, 1.0, 0.0};
        double lower_offset = 0.0;  // the bounds along the normal after the sign rule
        double upper_offset = 0.0;
        Vec3d normal{0.0, 0.0, 1.0};  // u x v, normalised
        double min_offset = 0.0;
        double max_offset = 0.0;
        // Where the sketch plane lies: 0 base plane, 1 lower bound, 2 middle, 3 upper bound.
        std::int32_t sketch_position = 0;

        // Stores the slab. Refused with an error line, the record unchanged, when a value is
        // not finite, u or v is shorter than 1e-8, u and v are parallel (|u x v| below 1e-5
        // times |u| |v|) or the two offsets are equal (a slab without thickness).
        bool set(const Vec3d& base, const Vec3d& u, const Vec3d& v, const Vec3d& reference, double lower,
                 double upper, int sketch_position);
        // The record describes a slab: finite unit normal and positive thickness.
        bool is_valid() const;
        double thickness() const { return max_offset - min_offset; }
    };

    // The extra channel the out-of-core clipping collects.
    enum ColorMode : std::int32_t { ColorNone = 0, ColorRGB8 = 1, ColorIntensities8 = 2 };

    // The cleanup test of a cloud: true when the point (position, label or -1) counts as
    // deleted and must not be taken. An empty function takes every point.
    using CleanupTest = std::function<bool(const Vec3f& position, int label)>;

    // Copies the record; the progress sink is borrowed and may be null.
    SplatCloudIntersection(const Intersection& intersection, ProgressBase* progress);

    const Intersection& intersection() const { return m_intersection; }

    // The slab test in double precision, both bounds inclusive.
    bool is_inside(const Vec3d& p) const
    {
        const double d = (p - m_intersection.base) | m_intersection.normal;
        return m_intersection.min_offset <= d && d <= m_intersection.max_offset;
    }

    // out := a copy of source without the points outside the slab or selected by the cleanup
    // test (offered with their "Labels" value, -1 without that property).
    bool clip_cloud_from_splat_data(const PointData& source, PointData& out, const CleanupTest& cleanup = {});
    // out := the slab's points of the store's cells (positions, normals and the channel of the
    // colour mode), cells appended in the order select_ooc_cells lists them. Cleanup
    // candidates are offered with label -1. A cell the store cannot load adds nothing.
    bool clip_cloud_from_ooc_data(PointDataOOC& store, PointData& out, int color_mode,
                                  const CleanupTest& cleanup = {});
    // The store cells whose test cube (half-edge = voxel size around the cell centre) has an
    // edge meeting the slab, in the store's table order.
    void select_ooc_cells(const PointDataOOC& store, std::vector<const PointDataOOC::Cell*>& cells) const;
    // Empties the store, sets its tile size (margin 0) and inserts a tile for every point's
    // plane position. False, store untouched, for a tile size that is not positive and finite.
    bool collect_tiles(const PointData& cloud, OrthoTileStore& store, double tile_size) const;
    // Places the sketch frame by the sketch position (logged) and empties its point lists.
    void init_sketch2d(Sketch2D& sketch) const;
    // One projected point per occupied cell of the plane grid: the position of the point
    // nearest to the cell centre (lowest index on ties) and the sum of the points' weights
    // 1 - |n . N| per unit of slab thickness, the cells in the order of their first points
    // in the cloud. Needs "Points" and "Normals". False after a
    // warning when no point was projected (the sketch frame is set, its lists are empty).
    bool project_points(const PointData& cloud, double cell_size, Sketch2D& sketch);
    // Clips a copy of the cloud (the caller's cloud is not changed) and projects it.
    bool remove_points_outside(const PointData& cloud, double cell_size, Sketch2D& sketch,
                               const CleanupTest& cleanup = {});
    // Clips the store (no colour channel) into a temporary cloud and projects it.
    bool project_points_ooc(PointDataOOC& store, double cell_size, Sketch2D& sketch, const CleanupTest& cleanup = {});

private:
    bool check_slab(const char* operation) const;

    Intersection m_intersection;
    ProgressBase* m_progress = nullptr;
};

}  // namespace Xol

Q_DECLARE_METATYPE(Xol::SplatCloudIntersection::Intersection)
