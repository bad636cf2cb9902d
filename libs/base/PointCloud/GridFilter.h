#pragma once
// Thins a point cloud on a grid of cubic cells: every occupied cell keeps one representative
// (two in the modes that recognise two planes meeting in the cell) and the other points are
// dropped. Cell keys are floor(p / s + 0.5) per axis in single precision, so cells are
// centred on the integer multiples of the cell size s. Points that cannot be binned (not a
// number, or a key beyond the int range) belong to no cell and are never kept.
//
// selectRepresentativesPerCell and selectRepresentativeIndicesPerCell use the same cells but
// always keep the point nearest to the cell centre (lowest index on ties), on one thread.

#include "Utils/VectorTypes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Xol {

class PointData;
class ProgressBase;

class GridFilter
{
public:
    enum Mode : int {
        MinPlaneDistance = 0,
        MinDistanceToCenter = 1,
        Random = 2,
        MinDistanceToCenterTwoPlanes = 3,
        MinDistanceToPlaneTwoPlanes = 4,
        IntensityMedian = 5,
        IntensityMedianTwoPlanes = 6,
    };

    // The cloud and the progress sink (may be null) are borrowed. With prefer_indexed the
    // distance-based choices prefer points whose "Indices32" value is not -1; verbose turns on
    // the log lines on standard output and all progress reporting.
    GridFilter(PointData& cloud, ProgressBase* progress, bool prefer_indexed, bool verbose);

    // compute, then keeps the chosen points in the cloud. False (cloud untouched) for a cell
    // size that is not a positive finite number or a cloud without "Points".
    bool apply(double cell_size, int mode);
    // Fills the keep mask (one byte per point, 1 keeps) and leaves the cloud unchanged. An
    // unknown mode counts as MinDistanceToCenter, and so do the plane modes without "Normals"
    // and the intensity modes without "RGB8" (with a message). On failure (see apply) the
    // mask keeps every point and the result is false.
    bool compute(double cell_size, int mode, std::vector<std::uint8_t>& mask);

    // The log text of a mode (0 to 6).
    static const char* mode_text(int mode);

private:
    struct Plane
    {
        Vec3f centroid;
        Vec3f normal;
    };
    // The point indices of one cell, ascending (32 bits: the filter takes fewer than 2^32 points).
    using IndexList = std::span<const std::uint32_t>;
    // The occupied cells in the order of their first point: each cell's key and its points,
    // stored cell after cell in one array (start of cell c at starts[c], one past its end at
    // starts[c + 1]).
    struct CellTable
    {
        std::vector<Vec3i> keys;
        std::vector<std::uint64_t> starts;
        std::vector<std::uint32_t> indices;

        size_t size() const { return keys.size(); }
        IndexList points(size_t c) const { return IndexList(indices.data() + starts[c], starts[c + 1] - starts[c]); }
        void clear();
    };

    void build_cells(double cell_size, ProgressBase* progress);
    // The representatives of a cell with two or more points (-1 for a slot nobody qualified for).
    int representatives(const IndexList& cell, const Vec3i& key, int mode, std::int64_t out[2]) const;

    bool fit_cell_plane(const IndexList& cell, Plane& plane) const;
    bool split_two_planes(const IndexList& cell, Plane planes[2]) const;
    std::int64_t closest_to_plane(const IndexList& cell, const Plane& plane, bool facing) const;
    std::int64_t closest_to_center(const IndexList& cell, const Vec3i& key, const Vec3f* facing) const;
    std::int64_t closest_to_mean_luminance(const IndexList& cell, const Vec3f* facing) const;
    std::int64_t random_point(const IndexList& cell) const;

    PointData& m_cloud;
    float m_cell_size = 0.0f;
    CellTable m_cells;
    ProgressBase* m_progress = nullptr;
    bool m_prefer_indexed = false;
    bool m_verbose = false;
};

// The point nearest to each occupied cell's centre: fills the mask (cleared, one byte per
// point) and returns the number of representatives. An invalid cell size or a cloud without
// "Points" gives a message, a mask that keeps every point and 0.
size_t selectRepresentativesPerCell(PointData& cloud, double cell_size, std::vector<std::uint8_t>& mask,
                                    bool verbose);
// The same mask for the n positions at `points` (a cloud's "Points" or a part of them). The
// cells are grouped by sorting their keys, without a hash table.
size_t selectRepresentativesPerCell(const Vec3f* points, size_t n, double cell_size, std::vector<std::uint8_t>& mask);
// One point of the sorting selection: its cell as a packed code, its index and its squared
// distance to the cell centre.
struct CellCodedPoint
{
    std::uint64_t code;
    std::uint32_t index;
    float d2;
};
// The selection's last steps for entries in ascending index order with codes below 2^bits:
// marks in the mask (cleared, n bytes) the entry of every code nearest to its centre (the
// lowest index on ties; none farther than the largest float) and returns their number. The
// entries end sorted by code.
size_t markNearestPerCode(std::vector<CellCodedPoint>& entries, int bits, size_t n, std::vector<std::uint8_t>& mask);
// The same representatives as a list of point indices, one per cell in the cell table's
// order (not sorted); returns the list's length.
size_t selectRepresentativeIndicesPerCell(PointData& cloud, double cell_size, std::vector<std::int32_t>& indices,
                                          bool verbose);

}  // namespace Xol
