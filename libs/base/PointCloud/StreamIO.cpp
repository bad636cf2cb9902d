#include "PointCloud/StreamIO.h"

namespace Xol::StreamIO {
namespace {

// The read position and the end offset of the stream, the position kept; false when the
// stream cannot tell.
bool position_and_end(std::istream& in, std::int64_t& position, std::int64_t& end)
{
    if (!in.good())
        return false;
    const std::istream::pos_type here = in.tellg();
    if (here == std::istream::pos_type(-1))
        return false;
    in.seekg(0, std::ios::end);
    const std::istream::pos_type last = in.tellg();
    in.seekg(here);
    if (last == std::istream::pos_type(-1) || !in.good())
    {
        in.clear();
        in.seekg(here);
        return false;
    }
    position = std::int64_t(here);
    end = std::int64_t(last);
    return true;
}

}  // namespace

std::int64_t remaining(std::istream& in)
{
    std::int64_t position = 0, end = 0;
    if (!position_and_end(in, position, end))
        return -1;
    const std::int64_t left = end - position;
    return left < 0 ? 0 : left;
}

std::int64_t total_size(std::istream& in)
{
    std::int64_t position = 0, end = 0;
    if (!position_and_end(in, position, end))
        return -1;
    return end;
}

}  // namespace Xol::StreamIO
