#pragma once
// One 16-bit flag word per point of a scan's cloud, read from the ".pcfm" file that a scan
// project keeps beside the scan's points. A point counts as filtered when any bit of its word
// is set (test it with 0xFFFF); no bit has a meaning of its own here.
//
// ".pcfm" layout (little-endian, packed):
//   offset 0   4 bytes    header word (not interpreted)
//   offset 4   8 bytes    N, the number of flag words
//   offset 12  2N bytes   flag word i of point i
// Bytes after the last word are ignored.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Xol {

class PointFilterMask
{
public:
    PointFilterMask() = default;

    // Reads a ".pcfm" file. The previous content is dropped first, so a failed load leaves
    // the mask empty. Failures print one line in the log and return false. With
    // `verbose` the word count and the number of points per bit go to the log.
    bool load(const std::string& path, bool verbose = false);

    // True when flag word i has any of the bits of `mask`. i must be below size().
    bool test(uint64_t i, uint16_t mask) const { return (flags_[i] & mask) != 0; }

    uint64_t size() const { return flags_.size(); }

    // Removes every word and releases their storage.
    void clear();

private:
    std::vector<uint16_t> flags_;
};

}  // namespace Xol
