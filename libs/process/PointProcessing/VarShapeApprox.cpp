#include "PointProcessing/VarShapeApprox.h"

#include "PointCloud/PointData.h"
#include "PointProcessing/VSARegionGraph.h"
#include "SurfaceReconstruction/VSASplatDataInterface.h"

#include <cmath>
#include <limits>

namespace Xol {

namespace {

constexpr double kSphereBinStep = 0.03490658503988659;  // 2 degrees

bool usable_normal(const Vec3d& n)
{
    const double len2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    return std::isfinite(len2) && len2 > 0.0;
}

}  // namespace

template <class Data, class Graph>
VarShapeApproxT<Data, Graph>::VarShapeApproxT(Data* data, Graph* graph, const Parameters* parameters,
                                              int distanceMeasure, ProgressBase* progress, bool verbose)
    : data(data), graph(graph), parameters(parameters), progress(progress), verbose(verbose),
      m_distanceMeasure(distanceMeasure)
{
    m_sphereBins.init(kSphereBinStep, false);
    if (data) {
        data->request_labels();
        data->request_status_bits();
    }
}

template <class Data, class Graph>
VarShapeApproxT<Data, Graph>::~VarShapeApproxT()
{
    if (data) {
        data->release_queue_property();
        data->release_distance_property();
    }
}

template <class Data, class Graph>
double VarShapeApproxT<Data, Graph>::error(const VSASplatRegion& region, std::uint64_t h, DistType measure) const
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    if (!usable_normal(region.normal)) return nan;
    if (measure == Parameters::L2) return region.distance_error(h);
    if (!region.cloud || !region.cloud->normals()) return nan;
    const auto& normals = *region.cloud->normals();
    if (h >= normals.size()) return nan;
    const auto& m = normals[h];
    if (!usable_normal(Vec3d(m[0], m[1], m[2]))) return nan;
    return region.normal_error(h, parameters && parameters->vsa_assume_unoriented_normals);
}

template <class Data, class Graph>
bool VarShapeApproxT<Data, Graph>::is_within_tolerance(double error, DistType measure, const Parameters& parameters)
{
    if (measure == Parameters::L2) return error <= parameters.vsa_max_plane_error;
    return error <= 1.0 - parameters.vsa_max_normal_error_cos;
}

template <class Data, class Graph>
void VarShapeApproxT<Data, Graph>::add_weights(const VSASplatRegion& region, DistType measure,
                                               const std::vector<std::uint64_t>& points, double& outliers,
                                               double& total) const
{
    for (const std::uint64_t h : points) {
        const double e = error(region, h, measure);
        total += 1.0 + e;
        if (!is_within_tolerance(e, measure, *parameters)) outliers += 1.0 + e;
    }
}

template <class Data, class Graph>
double VarShapeApproxT<Data, Graph>::outlier_portion(const VSASplatRegion& region, DistType measure) const
{
    double outliers = 0.0;
    double total = 0.0;
    add_weights(region, measure, region.points, outliers, total);
    return outliers / total;
}

template <class Data, class Graph>
double VarShapeApproxT<Data, Graph>::outlier_portion(const VSASplatRegion& region, DistType measure,
                                                     const std::vector<std::vector<std::uint64_t>>& lists) const
{
    double outliers = 0.0;
    double total = 0.0;
    for (const auto& list : lists) add_weights(region, measure, list, outliers, total);
    return outliers / total;
}

template class VarShapeApproxT<VSASplatDataInterface, VSARegionGraph>;

}  // namespace Xol
