#pragma once
// Scan lists and statistics records for the registration statistics panel: a project whose
// scan i is named by the caller and stands at (10 i, 1, 2), and short builders of records.

#include "Geometry/Matrix4x4.h"
#include "ScanProject/ScanManager.h"
#include "ScanProject/ScanProjectData.h"
#include "ScanProjectWidgets/RegistrationStatisticsWidget.h"

#include <memory>
#include <string>
#include <vector>

namespace Xol {

// The pose of scan i: a translation to (10 i, 1, 2).
inline Vec3d registrationPanelOrigin(int i)
{
    return Vec3d(10.0 * i, 1.0, 2.0);
}

inline std::unique_ptr<ScanPtrVec> registrationPanelScans(const std::vector<std::string>& names)
{
    auto project = std::make_shared<ScanProjectData>();
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto pos = std::make_shared<ScanProjectData::ScanPos>();
        pos->header.set_string("name", names[i]);
        pos->header.set_matrix4d("sop", Matrix4x4::translation(registrationPanelOrigin(int(i))));
        project->scanPositions.push_back(pos);
    }
    auto scans = std::make_unique<ScanPtrVec>();
    scans->set_project(project, nullptr);
    return scans;
}

inline std::unique_ptr<RegistrationScanStatistics> registrationPanelRecord(std::uint64_t scan, double average,
                                                                           double deviation, double maximum,
                                                                           std::uint64_t overlap, std::uint64_t points)
{
    auto r = std::make_unique<RegistrationScanStatistics>();
    r->scan = scan;
    r->average_error = average;
    r->standard_deviation = deviation;
    r->maximum_error = maximum;
    r->overlap_points = overlap;
    r->points = points;
    return r;
}

inline RegistrationPairStatistics registrationPanelPair(double average, double deviation, double maximum,
                                                        std::uint64_t overlap)
{
    RegistrationPairStatistics p;
    p.average_error = average;
    p.standard_deviation = deviation;
    p.maximum_error = maximum;
    p.overlap_points = overlap;
    return p;
}

}  // namespace Xol
