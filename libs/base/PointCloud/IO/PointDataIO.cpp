/*
 * Saves a point cloud as one stream that begins with a table of blocks, and loads it again.
 * Offsets count from the first byte of that table, so the data may start anywhere in a stream.
 * Saving fixes the table's entries, writes the table to hold the place, writes the blocks, which
 * fill in their entries through set_extent, and then writes the table again over the first copy.
 * Loading looks blocks up by key: metadata, property table, points, then the optional capture
 * origins and kd-tree. The property table must come before the points, which are read with it.
 */
#include "PointCloud/IO/PointDataIO.h"

#include "File/BufferedStreamBuffer.h"
#include "File/ByteArray.h"
#include "File/FileTools.h"
#include "File/VectorStreamBuffer.h"
#include "PointCloud/IO/PointFileStreams.h"
#include "PointCloud/IO/PropertyTypeMap.h"
#include "PointCloud/IO/SpacePartitionIO.h"
#include "PointCloud/IO/StreamLimits.h"
#include "PointCloud/PointData.h"
#include "PointCloud/SpacePartition.h"
#include "PointCloud/SplatDataKDTree.h"
#include "PointCloud/StreamIO.h"
#include "Utils/LogStream.h"

#include <QByteArray>
#include <QCborMap>
#include <QCborValue>
#include <QJsonObject>
#include <QJsonValue>

#include <zstd.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <new>

// Nothing here swaps bytes, so a big-endian build is stopped instead of producing files with
// another byte order.
static_assert(std::endian::native == std::endian::little, "the point file is little-endian");

namespace Xol::PointDataIO {
namespace {

using PointFileStreams::Clock;
using StreamIO::get;
using StreamIO::put;
using PointFileStreams::seconds_since;

// The size test comes first because text.size() - suffix.size() would wrap for a shorter text and
// compare would throw. The comparison is case-sensitive.
bool ends_with(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// --- blocks -------------------------------------------------------------------------------

// Reads a block's bytes. The block has to lie inside the input (`available` bytes from the
// base; negative when unknown) before anything is allocated for it; one that does not is a
// short read.
bool read_raw_block(std::istream& in, std::istream::pos_type base, std::int64_t available,
                    const BlockTable::BlockBase& block, ByteVector& bytes)
{
    // Written with a subtraction because offset + size could wrap around. With 100 bytes
    // available, a block of 40 bytes may start at 60 at the latest; offset 70 is refused because
    // 70 > 100 - 40.
    if (available >= 0 &&
        (block.size > std::uint64_t(available) || block.offset > std::uint64_t(available) - block.size))
    {
        LOG_WARNING("read_byte_array(): bad stream");
        return false;
    }
    // An earlier read may have left failbit set, and seekg does nothing on a failed stream.
    in.clear();
    in.seekg(base + std::streamoff(block.offset));
    bytes.resize(block.size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(block.size));
    // A read that hits the end sets eofbit and failbit but not badbit, so the byte count is what
    // reveals a short block.
    if (in.bad() || std::uint64_t(in.gcount()) != block.size)
    {
        LOG_WARNING("read_byte_array(): bad stream");
        return false;
    }
    return true;
}

// One zstd frame with its decompressed size in the header. A size the frame cannot hold,
// or a frame that decodes to another size, is refused.
bool decompress_frame(const ByteVector& frame, ByteVector& out)
{
    // The two error results are very large unsigned values, so they are sorted out before the
    // number is used as a size.
    const unsigned long long size = ZSTD_getFrameContentSize(frame.data(), frame.size());
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN)
        return false;
    // Checked before the resize, so that a small frame claiming a huge size costs no memory.
    // Dividing the claimed size, rather than multiplying the frame size, cannot overflow.
    if (size / StreamLimits::kZstdMaxRatio > frame.size())
    {
        LOG_ERROR("read_byte_array(): zstd frame of {} bytes cannot hold {} bytes", frame.size(), size);
        return false;
    }
    out.resize(size);
    return zstd_decompress_exact(frame.data(), frame.size(), out.data(), size);
}

bool compress_frame(const ByteVector& source, ByteVector& frame)
{
    // ZSTD_compressBound is the worst case for this input, so the compression cannot run out of
    // room. The buffer is cut to the real length afterwards, because its size is what gets written
    // as the block size.
    frame.resize(ZSTD_compressBound(source.size()));
    const std::size_t result = ZSTD_compress(frame.data(), frame.size(), source.data(), source.size(), 1);
    if (ZSTD_isError(result))
        return false;
    frame.resize(result);
    return true;
}

// The block size in the table is that of the compressed frame; the decompressed size comes from
// the frame itself. `out` is touched only once the whole frame has been read.
bool read_zstd_block(std::istream& in, std::istream::pos_type base, std::int64_t available,
                     const BlockTable::BlockBase& block, ByteVector& out)
{
    ByteVector frame;
    return read_raw_block(in, base, available, block, frame) && decompress_frame(frame, out);
}

// A CBOR map block as a JSON object; false when the bytes are no CBOR map.
bool read_cbor_block(std::istream& in, std::istream::pos_type base, std::int64_t available,
                     const BlockTable::BlockBase& block, QJsonObject& object)
{
    ByteVector bytes;
    if (!read_raw_block(in, base, available, block, bytes))
        return false;
    QCborParserError error;
    // fromRawData does not copy, so `bytes` has to stay alive and unchanged while the value is
    // parsed. The object is assigned only after both checks, so a failed read leaves the caller's
    // object as it was.
    const QCborValue value = QCborValue::fromCbor(
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), &error);
    if (error.error != QCborError::NoError || !value.isMap())
        return false;
    object = value.toMap().toJsonObject();
    return true;
}

// Writes bytes raw and records them as the block of the key.
bool write_block(std::ostream& out, std::ostream::pos_type base, BlockTable& table, const BlockTable::BlockBase& key,
                 const void* data, std::uint64_t size)
{
    // tellp gives -1 on a failed stream, which would otherwise turn into a nonsense offset.
    // set_extent also refuses a key that the table does not hold exactly once, so a block without
    // its entry is never written.
    const std::ostream::pos_type position = out.tellp();
    if (position == std::ostream::pos_type(-1) ||
        !table.set_extent(key, std::uint64_t(position - base), size))
        return false;
    // An empty block still gets its offset and a size of 0 in the table; there are just no bytes
    // to write.
    if (size == 0)
        return out.good();
    // Raw coding keeps the stored length equal to `size`, which has already been recorded in the
    // table.
    return write_byte_array(out, data, size, ByteArrayRaw) == size && out.good();
}

bool write_cbor_block(std::ostream& out, std::ostream::pos_type base, BlockTable& table,
                      const BlockTable::BlockBase& key, const QJsonObject& object)
{
    const QByteArray cbor = QCborValue::fromJsonValue(QJsonValue(object)).toCbor();
    return write_block(out, base, table, key, cbor.constData(), std::uint64_t(cbor.size()));
}

bool write_zstd_block(std::ostream& out, std::ostream::pos_type base, BlockTable& table,
                      const BlockTable::BlockBase& key, const ByteVector& bytes)
{
    ByteVector frame;
    if (!compress_frame(bytes, frame))
        return false;
    return write_block(out, base, table, key, frame.data(), frame.size()) && !out.bad() && !out.fail();
}

// Writes one point-range block and records where it lies as the block of the key.
bool write_range_block(const PointData& cloud, const PropertyTypeMap& properties, std::ostream& out,
                       std::ostream::pos_type base, BlockTable& table, const BlockTable::BlockBase& key,
                       std::uint64_t first, std::uint64_t end, ByteArrayCodec& codec)
{
    // The encoded length is not known beforehand, so it is measured as the distance between the
    // stream positions before and after the write. The recorded size therefore includes the
    // range's own first and end numbers, as read_range_block expects.
    const std::ostream::pos_type position = out.tellp();
    if (!save_point_data_in_range(cloud, properties, out, first, end, codec))
        return false;
    const std::ostream::pos_type stop = out.tellp();
    return position != std::ostream::pos_type(-1) && stop != std::ostream::pos_type(-1) &&
           table.set_extent(key, std::uint64_t(position - base), std::uint64_t(stop - position));
}

// Reads one point-range block, which must start with [first, end) when `expected` is given,
// and must take exactly the block's size.
bool read_range_block(PointData& cloud, const PropertyTypeMap& table, std::istream& in,
                      std::istream::pos_type base, std::int64_t available, const BlockTable::BlockBase& block,
                      const SpacePartition::Range* expected, ByteArrayCodec& codec)
{
    if (available >= 0 &&
        (block.size > std::uint64_t(available) || block.offset > std::uint64_t(available) - block.size))
    {
        LOG_WARNING("Block of type {} (offset {}, size {}) lies outside the file",
                    block.type, block.offset, block.size);
        return false;
    }
    // Blocks in writer order follow each other: no seek (which would drop the read buffer).
    const std::istream::pos_type start = base + std::streamoff(block.offset);
    // tellg gives -1 while failbit is set, so the state is cleared before the positions are
    // compared.
    in.clear();
    if (in.tellg() != start)
        in.seekg(start);
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    if (!get(in, first) || !get(in, end))
        return false;
    // The partition and the block both state the range. A mismatch would put points into another
    // range's place, so it ends the load.
    if (expected && (first != expected->first || end != expected->last))
        return false;
    // The 16 bytes are the two 64-bit numbers just read. The test must stand before the
    // subtraction, since a size of 15 minus 16 would wrap to a huge unsigned value. A block of 116
    // bytes leaves 100 for the point data.
    if (block.size < 16 ||
        !load_point_data_in_range(cloud, table, in, codec, first, end, std::int64_t(block.size - 16), available))
        return false;
    // Ending anywhere but at the block's last byte means that the data and the property table do
    // not agree, even if every single read succeeded.
    const std::istream::pos_type stop = in.tellg();
    return stop != std::istream::pos_type(-1) && std::uint64_t(stop - start) == block.size;
}

// `kdtree_bytes` is the compressed block size, and the shift drops the fraction: 3,500,000 bytes
// print as 3 MB, and less than 1,048,576 bytes as 0 MB.
void print_summary(const PointData& cloud, std::uint64_t kdtree_bytes, bool kdtree, Clock::time_point start)
{
    if (!cloud.has_only_identity_pose())
        LOG_DEBUG_STREAM("    Capture origins: " << cloud.trajectory().size() << std::endl);
    if (const SpacePartition* partition = cloud.space_partition())
        LOG_DEBUG_STREAM("    Space partition: " << partition->num_cells() << " cells" << std::endl);
    if (kdtree)
        LOG_DEBUG_STREAM("    Kd-tree        : " << (kdtree_bytes >> 20) << " MB" << std::endl);
    LOG_DEBUG_STREAM("    Time           : " << seconds_since(start) << "s" << std::endl);
}

}  // namespace

// --- BlockTable ----------------------------------------------------------------------------

BlockTable::Key BlockTable::key_of(const BlockBase& entry)
{
    // Only point cells are told apart by their indices; other types share the indices 0, 0, so a
    // second block of such a type counts as a duplicate. The cast relies on an entry of type
    // SPCellPoints really being a BlockSPCellPoints.
    if (entry.type == SPCellPoints)
    {
        const auto& cell = static_cast<const BlockSPCellPoints&>(entry);
        return Key(entry.type, cell.cell_index, cell.range_index);
    }
    return Key(entry.type, 0, 0);
}

// Both containers are emptied together because the index points at objects owned by `entries`.
void BlockTable::clear()
{
    entries.clear();
    m_index.clear();
}

// The index keeps the latest entry of a key and how often the key was added. Its raw pointers stay
// valid while the vector grows, since only the unique_ptrs move. A null entry gets no key but
// still takes a slot, so the number of entries stays that of the file.
void BlockTable::add(std::unique_ptr<BlockBase> entry)
{
    if (entry)
    {
        auto& slot = m_index[key_of(*entry)];
        slot.first = entry.get();
        ++slot.second;
    }
    entries.push_back(std::move(entry));
}

// A key that was added twice is treated like one that is missing, because nothing tells which of
// the two blocks is meant. The returned entry belongs to the table and lives until the next
// clear() or read().
BlockTable::BlockBase* BlockTable::find(const BlockBase& key) const
{
    const auto it = m_index.find(key_of(key));
    if (it == m_index.end() || it->second.second != 1)
        return nullptr;
    return it->second.first;
}

// Changes the entry in memory only; the stream gets the new numbers when the table is written
// again.
bool BlockTable::set_extent(const BlockBase& key, std::uint64_t offset, std::uint64_t size)
{
    BlockBase* entry = find(key);
    if (!entry)
        return false;
    entry->offset = offset;
    entry->size = size;
    return true;
}

std::uint64_t BlockTable::stored_bytes() const
{
    // 24 bytes cover the magic, the version and the entry count. An empty slot counts 20, the size
    // of the type 0 entry that write() makes of it, so a table with one empty slot takes 44 bytes.
    std::uint64_t bytes = 24;
    for (const auto& entry : entries)
        bytes += entry ? entry_bytes(entry->type) : 20;
    return bytes;
}

// Decides once which blocks the file will have. write_block_table later asks the table, not the
// cloud, about the capture origins and the kd-tree, and must write a block for each entry made
// here. A cloud has either a space partition with one block per cell range, or a single Points
// block. Offsets and sizes are filled in later.
void BlockTable::add_metadata(const PointData& cloud, unsigned options)
{
    clear();
    add(std::make_unique<BlockMetadata>());
    add(std::make_unique<BlockPropertyTable>());
    if (const ::Xol::SpacePartition* partition = cloud.space_partition())
    {
        add(std::make_unique<BlockSpacePartition>());
        for (std::size_t i = 0; i < partition->cells.size(); ++i)
            for (std::size_t j = 0; j < partition->cells[i]->ranges.size(); ++j)
                add(std::make_unique<BlockSPCellPoints>(i, static_cast<std::uint32_t>(j)));
    }
    else
    {
        add(std::make_unique<BlockPoints>());
    }
    if (!cloud.has_only_identity_pose())
        add(std::make_unique<BlockCaptureOrigins>());
    if ((options & PointFileOptions::store_kdtree) && cloud.has_kdtree())
        add(std::make_unique<BlockKDTree>());
}

// The length depends only on the number and types of the entries, not on their offsets and sizes.
// That is why a second write at the same place covers the first one exactly; adding or removing
// entries in between would shift the table over the first block. The field order must match
// read().
bool BlockTable::write(std::ostream& out) const
{
    put(out, magic);
    put(out, version);
    put(out, std::uint64_t(entries.size()));
    for (const auto& entry : entries)
    {
        // Empty slots only come from reading; they are written as entries of type 0.
        const BlockBase empty;
        // Both choices are lvalues, so `e` refers to the entry itself. A copy as BlockBase would
        // cut off the cell and range index that the cast below reads.
        const BlockBase& e = entry ? *entry : empty;
        put(out, e.type);
        put(out, e.offset);
        put(out, e.size);
        if (e.type == SPCellPoints)
        {
            const auto& cell = static_cast<const BlockSPCellPoints&>(e);
            put(out, cell.cell_index);
            put(out, cell.range_index);
        }
    }
    return !out.bad() && !out.fail();
}

bool BlockTable::read(std::istream& in, std::int64_t available)
{
    clear();
    std::uint64_t count = 0;
    if (!get(in, magic) || magic != kMagic)
        return false;
    if (!get(in, version) || !get(in, count))
        return false;
    // The smallest entry takes 20 bytes after the 24 of the header, so a file of 1024 bytes can
    // hold at most (1024 - 24) / 20 = 50 entries. The min keeps a file shorter than the header
    // from wrapping the subtraction; it then allows 0 entries.
    if (available >= 0 && count > (std::uint64_t(available) - std::min<std::uint64_t>(available, 24)) / 20)
    {
        LOG_ERROR("Block table: {} entries cannot fit the file", count);
        return false;
    }
    for (std::uint64_t i = 0; i < count; ++i)
    {
        std::uint32_t type = 0;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        if (!get(in, type) || !get(in, offset) || !get(in, size))
            return false;
        std::unique_ptr<BlockBase> entry;
        switch (type)
        {
        case Metadata: entry = std::make_unique<BlockMetadata>(); break;
        case PropertyTable: entry = std::make_unique<BlockPropertyTable>(); break;
        case SpacePartition: entry = std::make_unique<BlockSpacePartition>(); break;
        case SPCellPoints: {
            std::uint64_t cell = 0;
            std::uint32_t range = 0;
            // These two numbers exist only in entries of this type. Leaving them unread would make
            // the next entry start in the wrong place.
            if (!get(in, cell) || !get(in, range))
                return false;
            entry = std::make_unique<BlockSPCellPoints>(cell, range);
            break;
        }
        case Points: entry = std::make_unique<BlockPoints>(); break;
        case CaptureOrigins: entry = std::make_unique<BlockCaptureOrigins>(); break;
        case KDTree: entry = std::make_unique<BlockKDTree>(); break;
        case 0: LOG_DEBUG_STREAM("Unhandled case" << std::endl); break;
        // An unknown type is taken to have just the three common fields. It becomes an empty slot,
        // and reading goes on with the next entry.
        default: break;
        }
        if (entry)
        {
            entry->offset = offset;
            entry->size = size;
        }
        add(std::move(entry));
    }
    return !in.bad() && !in.fail();
}

// --- loading ---------------------------------------------------------------------------------

bool is_block_table_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
    {
        LOG_ERROR("Could not open file: {}", path);
        return false;
    }
    std::uint64_t magic = 0;
    // A file shorter than the 8 bytes of the magic is simply not a block table file.
    return get(in, magic) && magic == kMagic;
}

bool load_point_data(PointData& cloud, const std::string& path, unsigned options)
{
    // The content goes before the name: a block table file called scan.bin is still read as one.
    // The order of the two name tests does not matter, as "scan.rbin" ends with "rbin" and not
    // with ".bin".
    if (is_block_table_file(path))
        return load_block_table_file(cloud, path, options);
    if (ends_with(path, ".bin"))
        return open_binary_file(cloud, path, options);
    if (ends_with(path, ".rbin"))
        return load_range_data_file(cloud, path, options);
    return false;
}

bool load_block_table_file(PointData& cloud, const std::string& path, unsigned options)
{
    return PointFileStreams::read_file(path, options & PointFileOptions::verbose, "PointData", [&](std::istream& in) {
        // Only running out of memory is turned into a failed load here; other exceptions pass
        // through.
        try {
            return read_block_table(cloud, in, options);
        } catch (const std::bad_alloc&) {
            // No half-read cloud is left to be taken for the file.
            cloud.clear();
            LOG_ERROR("Not enough memory to read file: {}", path);
            return false;
        }
    });
}

bool read_block_table(PointData& cloud, std::istream& stream, unsigned options)
{
    // Many small blocks: read through a buffer that knows its position without asking the file.
    BufferedStreamBuffer buffer(stream.rdbuf(), std::ios_base::in);
    std::istream buffered(&buffer);
    // Everything below uses `in` alone. Mixing in `stream` would read from a position that the
    // buffer has already moved past.
    std::istream& in = buffer.valid() ? buffered : stream;
    // Drops the old content first, so it cannot mix with the new. After a false return the cloud
    // may hold part of the file.
    cloud.clear();
    const Clock::time_point start = Clock::now();
    const std::istream::pos_type base = in.tellg();
    // Measured before the table is read, so that it counts from `base` just as the block offsets
    // do. A later call would give too small a limit.
    const std::int64_t available = StreamLimits::remaining(in);

    BlockTable table;
    if (!table.read(in, available))
        return false;

    // Metadata: the cloud properties.
    const BlockTable::BlockBase* metadata = table.find(BlockTable::BlockMetadata());
    QJsonObject object;
    if (!metadata || !read_cbor_block(in, base, available, *metadata, object))
        return false;
    // Both keys have to be present, but the value of Version is not looked at.
    if (!object.contains(QStringLiteral("CloudProperties")) || !object.contains(QStringLiteral("Version")))
        return false;
    cloud.cloud_properties().from_json(object.value(QStringLiteral("CloudProperties")).toObject());

    // The property table.
    const BlockTable::BlockBase* property_block = table.find(BlockTable::BlockPropertyTable());
    PropertyTypeMap properties;
    if (!property_block || !read_cbor_block(in, base, available, *property_block, object) ||
        !properties.fromTable(object))
        return false;

    ByteArrayCodec codec;
    if (const BlockTable::BlockBase* partition_block = table.find(BlockTable::BlockSpacePartition()))
    {
        ByteVector bytes;
        if (!read_zstd_block(in, base, available, *partition_block, bytes))
            return false;
        SpacePartition partition;
        {
            VectorStreamBuffer buffer(bytes);
            std::istream stream(&buffer);
            if (!SpacePartitionIO::read(partition, stream))
                return false;
        }
        // The number of points is the largest range end; a partition without ranges gives 0.
        std::uint64_t end = 0;
        for (const auto& cell : partition.cells)
            for (const auto& range : cell->ranges)
                end = std::max(end, range.last);
        // The cloud is sized from the ranges: it must be a size the file can hold data for.
        std::uint64_t cloud_bytes = 0;
        // At least one byte per point is counted, because with 0 the product would be 0 and any
        // number of points would pass.
        if (!StreamLimits::multiply(end, std::max<std::uint64_t>(1, properties.bytes_per_point()), cloud_bytes) ||
            !StreamLimits::snappy_fits(cloud_bytes, available, properties.size()))
        {
            LOG_ERROR("Space partition: {} points cannot fit the file", end);
            return false;
        }
        // When the ranges cover every point exactly once, the blocks write every element of
        // the table's arrays: those are not filled first.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
        for (const auto& cell : partition.cells)
            for (const auto& range : cell->ranges)
                spans.emplace_back(range.first, range.last);
        // Sorting lets one pass find gaps and overlaps, whatever the order of the cells. [0, 100)
        // and [100, 250) cover 250 points; a second range starting at 120 leaves a gap and one
        // starting at 90 overlaps, and both differ from covered_to = 100.
        std::sort(spans.begin(), spans.end());
        std::uint64_t covered_to = 0;
        bool covered = cloud.size() == 0;
        for (const auto& [first, last] : spans)
        {
            if (first != covered_to || last < first)
            {
                covered = false;
                break;
            }
            covered_to = last;
        }
        covered = covered && covered_to == end;
        // The arrays need their full size before the first block, since the blocks fill separate
        // ranges of them.
        if (!prepare_point_arrays(cloud, properties, end, covered))
            return false;
        cloud.set_space_partition(partition);
        for (std::size_t i = 0; i < partition.cells.size(); ++i)
        {
            const auto& ranges = partition.cells[i]->ranges;
            for (std::size_t j = 0; j < ranges.size(); ++j)
            {
                // Blocks are found by cell and range index, so their order in the table does not
                // matter. Each range of the partition needs its block, or the load fails.
                const BlockTable::BlockBase* block =
                    table.find(BlockTable::BlockSPCellPoints(i, static_cast<std::uint32_t>(j)));
                if (!block || !read_range_block(cloud, properties, in, base, available, *block, &ranges[j], codec))
                    return false;
            }
        }
    }
    else
    {
        // Without a partition there is no range to compare with, so the block's own first and end
        // are taken.
        const BlockTable::BlockBase* block = table.find(BlockTable::BlockPoints());
        if (!block || !read_range_block(cloud, properties, in, base, available, *block, nullptr, codec))
            return false;
    }

    if (const BlockTable::BlockBase* block = table.find(BlockTable::BlockCaptureOrigins()))
    {
        ByteVector bytes;
        if (!read_zstd_block(in, base, available, *block, bytes))
            return false;
        if (!cloud.trajectory().parse(bytes))
        {
            // A trajectory that parsed only partly is not left in the cloud.
            cloud.reset_trajectory();
            return false;
        }
    }

    std::uint64_t kdtree_bytes = 0;
    if (const BlockTable::BlockBase* block = table.find(BlockTable::BlockKDTree()))
    {
        // A file without this block loads normally, but a block that is there and cannot be
        // restored fails the whole load.
        ByteVector bytes;
        if (!read_zstd_block(in, base, available, *block, bytes) || !cloud.restore_kdtree(bytes))
            return false;
        kdtree_bytes = block->size;
    }

    if (options & PointFileOptions::verbose)
    {
        cloud.print_property_stats("Load PointData");
        print_summary(cloud, kdtree_bytes, cloud.has_kdtree(), start);
    }
    return true;
}

// --- saving ----------------------------------------------------------------------------------

bool save_point_data(const PointData& cloud, const std::string& path, unsigned options)
{
    // The new file is written beside the old one and takes its name only when complete.
    bool opened = false;
    // The callback runs only when there is a stream to write to, so `opened` tells a file that
    // could not be opened from one that failed while being written.
    const bool ok = write_file_replacing(path, [&](std::ostream& out) {
        opened = true;
        if (options & PointFileOptions::verbose)
            LOG_DEBUG_STREAM("Writing PointData" << std::endl << "\tFile           : " << path << std::endl);
        return write_block_table(cloud, out, options);
    });
    if (!opened)
    {
        LOG_ERROR("Cannot open file: {}", path);
        return false;
    }
    if (!ok)
    {
        LOG_ERROR("Error writing file: {}", path);
        return false;
    }
    return true;
}

bool write_block_table(const PointData& cloud, std::ostream& stream, unsigned options)
{
    // Many small blocks: written through a buffer that knows its position without asking the file.
    BufferedStreamBuffer buffer(stream.rdbuf(), std::ios_base::out);
    std::ostream buffered(&buffer);
    std::ostream& out = buffer.valid() && stream.good() ? buffered : stream;
    const Clock::time_point start = Clock::now();
    const std::ostream::pos_type base = out.tellp();
    if (base == std::ostream::pos_type(-1))
        return false;

    BlockTable table;
    table.magic = kMagic;
    table.version = kVersion;
    // All entries must exist before the first write, because that write reserves the space for the
    // table.
    table.add_metadata(cloud, options);
    if (!table.write(out))
        return false;

    QJsonObject cloud_properties;
    cloud.cloud_properties().to_json(cloud_properties);
    QJsonObject metadata;
    metadata.insert(QStringLiteral("Version"), 1);
    metadata.insert(QStringLiteral("CloudProperties"), cloud_properties);
    if (!write_cbor_block(out, base, table, BlockTable::BlockMetadata(), metadata))
        return false;

    PropertyTypeMap properties;
    // The same property map is stored and then used to write the points, so the file describes
    // exactly what the point blocks contain.
    if (!properties.fromCloud(cloud) ||
        !write_cbor_block(out, base, table, BlockTable::BlockPropertyTable(), properties.toTable()))
        return false;

    ByteArrayCodec codec;
    if (const SpacePartition* partition = cloud.space_partition())
    {
        ByteVector bytes;
        {
            VectorStreamBuffer buffer(bytes);
            std::ostream stream(&buffer);
            if (!SpacePartitionIO::write(*partition, stream))
                return false;
        }
        if (!write_zstd_block(out, base, table, BlockTable::BlockSpacePartition(), bytes))
            return false;
        // Visits the same cells and ranges as add_metadata, so each key has its entry. Writing
        // them in this order also lets the reader, which loops the same way, go on from block to
        // block without seeking.
        for (std::size_t i = 0; i < partition->cells.size(); ++i)
        {
            const auto& ranges = partition->cells[i]->ranges;
            for (std::size_t j = 0; j < ranges.size(); ++j)
                if (!write_range_block(cloud, properties, out, base, table,
                                       BlockTable::BlockSPCellPoints(i, static_cast<std::uint32_t>(j)),
                                       ranges[j].first, ranges[j].last, codec))
                    return false;
        }
    }
    else if (!write_range_block(cloud, properties, out, base, table, BlockTable::BlockPoints(), 0, cloud.size(),
                                codec))
    {
        return false;
    }

    // The entry exists only if add_metadata found more than the identity pose.
    if (table.find(BlockTable::BlockCaptureOrigins()))
    {
        ByteVector bytes;
        cloud.trajectory().serialize(bytes);
        if (!write_zstd_block(out, base, table, BlockTable::BlockCaptureOrigins(), bytes))
            return false;
    }

    std::uint64_t kdtree_bytes = 0;
    const bool with_kdtree = table.find(BlockTable::BlockKDTree()) != nullptr;
    if (with_kdtree)
    {
        ByteVector bytes;
        if (!cloud.serialize_kdtree(bytes) || !write_zstd_block(out, base, table, BlockTable::BlockKDTree(), bytes))
            return false;
        kdtree_bytes = table.find(BlockTable::BlockKDTree())->size;
    }

    // The table written first kept the place; now it gets every offset and size.
    const std::ostream::pos_type end = out.tellp();
    if (end == std::ostream::pos_type(-1))
        return false;
    // Overwrites the reserved table in place, then returns to the end, so the stream is left
    // behind the last block and not behind the table.
    out.seekp(base);
    const bool table_ok = table.write(out);
    out.seekp(end);
    // Bytes may still wait in the buffer, and an error in writing them shows only after the flush,
    // so the state is tested afterwards.
    out.flush();
    const bool ok = table_ok && !out.bad() && !out.fail();
    // An error of the buffered stream does not reach the caller's stream by itself; the bad bit
    // passes it on.
    if (!ok)
        stream.setstate(std::ios_base::badbit);

    if (ok && (options & PointFileOptions::verbose))
    {
        cloud.print_property_stats("Save PointData");
        print_summary(cloud, kdtree_bytes, with_kdtree, start);
    }
    return ok;
}

}  // namespace Xol::PointDataIO
