#pragma once
// The geometry record of a cloud object, stored beside its points as "<hash id>.geom": two
// ordered arrays of fixed-size items (12 bytes for primitive kind 1, 24 bytes for kind 2)
// that are only read, stored and freed here.
//
// File (little-endian, no padding): u32 file version 1, u32 primitive count (written: 2),
// then per primitive u32 kind (1 or 2), u32 primitive version 1, u32 item count n and the
// n items as they lie in memory. A written file holds kind 1 first, then kind 2.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Xol {

class GeomFile
{
public:
    using Item1 = std::array<std::uint8_t, 12>;
    using Item2 = std::array<std::uint8_t, 24>;

    // Writes the file beside its destination and puts it in place when complete; false when
    // it cannot be created or written (an existing file then stays as it was).
    bool write(const std::string& path) const;
    // Reads the primitives present in the file into their arrays (an array the file lacks is
    // kept). False for a missing file, another file version, a primitive version other than
    // 1, an unknown primitive kind, or a file that ends early; the arrays then hold what was
    // read so far.
    bool read(const std::string& path);

    std::vector<Item1> items1;
    std::vector<Item2> items2;
};

}  // namespace Xol
