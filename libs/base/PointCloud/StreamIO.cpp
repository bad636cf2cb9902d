/*
 * Answers size questions about a stream through two lower-level helpers, turning a failed extent
 * query into -1.
 */
#include "PointCloud/StreamIO.h"

#include "File/ByteArray.h"

namespace Xol::StreamIO {

std::int64_t remaining(std::istream& in) { return stream_remaining(in); }

std::int64_t total_size(std::istream& in)
{
    std::int64_t position = 0, end = 0;
    if (!stream_extent(in, position, end))
        return -1;
    return end;
}

}  // namespace Xol::StreamIO
