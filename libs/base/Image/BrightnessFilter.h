#pragma once
// Sorting luminance values into brightness classes on a logarithmic scale and selecting the
// classes between two cumulative fractions. The colour grading of scan projects uses it to
// adapt the exposure to a scan's brightness distribution.

#include <cstdint>
#include <vector>

namespace Xol {

struct BrightnessBin
{
    std::vector<uint64_t> indices;  // members, indices into the input, ascending
    float luminance = 0.f;          // the class's representative luminance
};

// Classes luminances (>= 0) into `bins` (at least 5) logarithmic classes after narrowing the
// scale so that bright outliers do not waste the classes, then returns in `out` the classes
// from the first whose cumulative fraction reaches `low` to the last whose cumulative
// fraction stays within `high`, in ascending brightness. Returns false and leaves `out` as it
// was for an empty list, fewer than 5 classes or an empty selection (with a line on standard
// error).
bool filter_brightness_values(const std::vector<float>& values, int bins, float low, float high,
                              std::vector<BrightnessBin>& out, bool verbose = false);

}  // namespace Xol
