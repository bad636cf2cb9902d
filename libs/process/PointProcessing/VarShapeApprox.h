#pragma once
// One level of the variational shape approximation of a cloud: planar regions (nodes of a
// region graph) grow from seed points, are refitted and merged. The cloud is reached through
// its element data interface; labels and the taken flags live on the cloud and outlast this
// object, the two temporary queue properties do not.
//
// Errors of a point against a region: L2 is the distance to the region's plane, L21 the
// normal deviation 1 - m . n (1 - |m . n| for unoriented normals). A region or point whose
// normal is zero or not finite has a NaN error, which no tolerance test accepts.

#include "Geometry/SphereBins.h"
#include "SurfaceReconstruction/ProcessingParameters.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Xol {

class ProgressBase;
class VSARegionGraph;
class VSASplatDataInterface;
class VSASplatRegion;

template <class Data, class Graph>
class VarShapeApproxT
{
public:
    using Parameters = SurfaceReconstructionParameters;
    using DistType = SurfaceReconstructionParameters::DistType;

    // Requests labels and status bits on the data; `parameters` must outlive the object.
    VarShapeApproxT(Data* data, Graph* graph, const Parameters* parameters, int distanceMeasure,
                    ProgressBase* progress, bool verbose);
    // Releases the queue and distance properties; labels and status bits stay.
    virtual ~VarShapeApproxT();
    VarShapeApproxT(const VarShapeApproxT&) = delete;
    VarShapeApproxT& operator=(const VarShapeApproxT&) = delete;

    // Error of point h against the region under the given measure (L2 or L21).
    double error(const VSASplatRegion& region, std::uint64_t h, DistType measure) const;
    // Under the object's own measure.
    double error(const VSASplatRegion& region, std::uint64_t h) const { return error(region, h, measure()); }

    // L2: error <= vsa_max_plane_error; L21: error <= 1 - cos(vsa_max_normal_error). NaN never.
    static bool is_within_tolerance(double error, DistType measure, const Parameters& parameters);

    // Sum of 1 + e over the points outside tolerance divided by the sum over all points, with
    // e the point's error against `region`; the region's own points or the given lists. NaN
    // without points, so an empty region never has too many outliers.
    double outlier_portion(const VSASplatRegion& region, DistType measure) const;
    double outlier_portion(const VSASplatRegion& region, DistType measure,
                           const std::vector<std::vector<std::uint64_t>>& lists) const;

    DistType measure() const { return m_distanceMeasure == 0 ? Parameters::L2 : Parameters::L21; }
    const SphereBins& sphere_bins() const { return m_sphereBins; }

    Data* data = nullptr;            // not owned
    Graph* graph = nullptr;          // not owned
    const Parameters* parameters = nullptr;
    ProgressBase* progress = nullptr;
    bool verbose = false;
    // Region of each node index, refilled by every labelling pass.
    std::vector<VSASplatRegion*> regions;

private:
    // Adds 1 + e of every point to `total`, and to `outliers` when outside tolerance.
    void add_weights(const VSASplatRegion& region, DistType measure, const std::vector<std::uint64_t>& points,
                     double& outliers, double& total) const;

    int m_distanceMeasure = 0;
    SphereBins m_sphereBins;
};

using VarShapeApprox = VarShapeApproxT<VSASplatDataInterface, VSARegionGraph>;

extern template class VarShapeApproxT<VSASplatDataInterface, VSARegionGraph>;

}  // namespace Xol
