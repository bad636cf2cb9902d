#include "PointCloud/IO/StreamLimits.h"

namespace Xol::StreamLimits {

std::int64_t remaining(std::istream& in)
{
    if (!in.good())
        return -1;
    const std::istream::pos_type position = in.tellg();
    if (position == std::istream::pos_type(-1))
        return -1;
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    in.seekg(position);
    if (end == std::istream::pos_type(-1) || !in.good())
    {
        in.clear();
        in.seekg(position);
        return -1;
    }
    const std::int64_t left = std::int64_t(end) - std::int64_t(position);
    return left < 0 ? 0 : left;
}

std::int64_t total_size(std::istream& in)
{
    if (!in.good())
        return -1;
    const std::istream::pos_type position = in.tellg();
    if (position == std::istream::pos_type(-1))
        return -1;
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    in.seekg(position);
    if (end == std::istream::pos_type(-1) || !in.good())
    {
        in.clear();
        in.seekg(position);
        return -1;
    }
    return std::int64_t(end);
}

bool multiply(std::uint64_t count, std::uint64_t per_item, std::uint64_t& product)
{
    return !__builtin_mul_overflow(count, per_item, &product);
}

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
