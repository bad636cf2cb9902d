#pragma once
// How well the scans of a project are registered to each other, as the registration
// statistics panel shows it: per scan its errors towards all overlapping scans together, the
// same per overlapping scan, and the largest single errors with their positions. Lengths in
// metres, positions in project coordinates. Plain records; whoever computes them fills them.

#include <cstdint>
#include <map>
#include <vector>

namespace Xol {

// The errors of one scan towards one other scan it overlaps.
struct RegistrationPairStatistics
{
    double average_error = 0.0;
    double standard_deviation = 0.0;
    double maximum_error = 0.0;
    std::uint64_t overlap_points = 0;  // points of the scan that overlap the other scan
};

// One large error the user can step through.
struct RegistrationLargeError
{
    std::uint64_t tag = 0;  // owner's data, not read by the panel
    double error = 0.0;
    float position[3] = {0.0f, 0.0f, 0.0f};
};

struct RegistrationScanStatistics
{
    // Keyed by the other scan's index; one entry per overlapping scan.
    std::map<int, RegistrationPairStatistics> pairs;
    std::vector<RegistrationLargeError> large_errors;
    int cursor = 0;  // index of the current large error
    std::uint64_t scan = 0;  // the scan's index in the scan list
    double average_error = 0.0;
    double standard_deviation = 0.0;
    double maximum_error = 0.0;
    std::uint64_t overlap_points = 0;  // points of the scan that overlap other scans
    std::uint64_t points = 0;          // points of the scan
};

}  // namespace Xol
