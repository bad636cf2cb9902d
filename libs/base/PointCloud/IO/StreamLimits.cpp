#include "PointCloud/IO/StreamLimits.h"

namespace Xol::StreamLimits {

bool snappy_fits(std::uint64_t raw_bytes, std::int64_t stored_bytes, std::uint64_t arrays)
{
    if (stored_bytes < 0)
        return true;
    std::uint64_t limit = 0;
    if (!multiply(std::uint64_t(stored_bytes), kSnappyMaxRatio, limit))
        return true;
    std::uint64_t slack = 0;
    if (!multiply(arrays == 0 ? 1 : arrays, kSlack, slack))
        return true;
    return raw_bytes <= limit + slack;
}

}  // namespace Xol::StreamLimits
