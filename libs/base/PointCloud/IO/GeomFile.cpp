/*
 * Stores and loads two arrays of fixed-size items as tagged blocks behind a small header. Writing
 * hands a callback to write_file_replacing(), which supplies the stream. Reading walks the blocks
 * in file order and lets the kind of each one choose the member array to fill. No total length is
 * stored, so reading stops at the first field it cannot interpret.
 */
#include "PointCloud/IO/GeomFile.h"

#include "File/FileTools.h"
#include "PointCloud/IO/PointFileStreams.h"
#include "PointCloud/IO/StreamLimits.h"
#include "PointCloud/StreamIO.h"
#include "Utils/LogStream.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace Xol {
namespace {

using StreamIO::get;
using StreamIO::put;

template <typename Item>
void write_primitive(std::ostream& out, std::uint32_t kind, const std::vector<Item>& items)
{
    put(out, kind);
    put(out, std::uint32_t(1));
    put(out, std::uint32_t(items.size()));
    out.write(reinterpret_cast<const char*>(items.data()), static_cast<std::streamsize>(items.size() * sizeof(Item)));
}

// Reads n items after checking that the file still holds them.
template <typename Item>
bool read_items(std::istream& in, std::uint32_t n, std::vector<Item>& items)
{
    // A negative result means the remaining length is unknown; the size test is then skipped and
    // only the read itself can fail. The product is formed in 64 bits: the largest count,
    // 4294967295 items of 24 bytes, gives about 103 GB without wrapping, so a corrupt count is
    // refused before resize() allocates.
    const std::int64_t left = StreamLimits::remaining(in);
    const std::uint64_t bytes = std::uint64_t(n) * sizeof(Item);
    if (left >= 0 && bytes > std::uint64_t(left))
        return false;
    items.resize(n);
    in.read(reinterpret_cast<char*>(items.data()), static_cast<std::streamsize>(bytes));
    // A count of 0 succeeds with an empty array, because zero bytes are wanted and zero arrive.
    return std::uint64_t(in.gcount()) == bytes && !in.fail();
}

void report_bad_stream()
{
    LOG_WARNING("open_binary_file() ifs is bad after reading header");
}

}  // namespace

bool GeomFile::write(const std::string& path) const
{
    // Set only once the callback runs, which tells a destination that could not be opened from a
    // write that failed later.
    bool opened = false;
    const bool ok = write_file_replacing(path, [&](std::ostream& out) {
        opened = true;
        put(out, std::uint32_t(1));
        put(out, std::uint32_t(2));
        write_primitive(out, 1, items1);
        write_primitive(out, 2, items2);
        return true;
    });
    if (!opened)
    {
        LOG_ERROR("Cannot open file");
        return false;
    }
    if (!ok)
    {
        LOG_ERROR("Error writing file: {}", path);
        return false;
    }
    return true;
}

bool GeomFile::read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
    {
        LOG_ERROR("open_binary_file() unable to open: {}", path);
        return false;
    }
    std::uint32_t version = 0;
    if (!get(in, version))
    {
        report_bad_stream();
        return false;
    }
    if (version != 1)
    {
        LOG_DEBUG_STREAM(version << std::endl);
        return false;
    }
    std::uint32_t count = 0;
    if (!get(in, count))
    {
        report_bad_stream();
        return false;
    }
    for (std::uint32_t p = 0; p < count; ++p)
    {
        std::uint32_t kind = 0;
        std::uint32_t primitive_version = 0;
        if (!get(in, kind) || !get(in, primitive_version))
        {
            report_bad_stream();
            return false;
        }
        if (primitive_version != 1)
        {
            LOG_WARNING("Unhandled primitive version");
            return false;
        }
        std::uint32_t n = 0;
        if (!get(in, n))
        {
            report_bad_stream();
            return false;
        }
        bool ok = false;
        // Blocks may come in either order; a kind that occurs twice keeps the later block, since
        // read_items() resizes and overwrites the array.
        if (kind == 1)
            ok = read_items(in, n, items1);
        else if (kind == 2)
            ok = read_items(in, n, items2);
        else
        {
            // The item size of an unknown kind is unknown: the rest of the file cannot be read.
            LOG_WARNING("Unhandled primitive kind: {}", kind);
            return false;
        }
        if (!ok)
        {
            report_bad_stream();
            return false;
        }
    }
    return true;
}

}  // namespace Xol
