#pragma once
// The program's own point file: one PointData with its properties, cloud properties,
// capture poses, space partition and kd-tree. Scans are stored as ".rbin", cloud objects as
// "<hash id>.bin".
//
// Layout (little-endian, no alignment or padding):
//   u64 magic 0x932D3AC8B79414D4, u64 version (1), u64 entry count N, N block entries:
//     u32 type, u64 offset (from the magic), u64 size; type 4 adds u64 cell index and
//     u32 range index (32 bytes instead of 20).
//   Blocks: 1 metadata (CBOR of {"Version": 1, "CloudProperties": {...}}), 2 property table
//   (CBOR), 3 space partition (one zstd frame), 4 points of one range of one partition cell,
//   5 points of the whole cloud, 6 capture poses (one zstd frame), 7 kd-tree (one zstd frame).
//   Every zstd frame is a single level-1 frame that records its decompressed size.
//
// Files without the magic are read as the older ".bin" (SplatData) and ".rbin" (range data)
// forms; those are never written.
//
// Progress and errors are plain lines in the log; success is the
// boolean result.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Xol {

class PointData;
class VariantEntryMap;

// Option bits of loading and saving.
namespace PointFileOptions {
constexpr unsigned none = 0;
// Progress lines and statistics in the log.
constexpr unsigned verbose = 1;
// The writer stores the kd-tree (when the cloud has one). Loading looks at `verbose` only.
constexpr unsigned store_kdtree = 2;
}  // namespace PointFileOptions

namespace PointDataIO {

constexpr std::uint64_t kMagic = 0x932D3AC8B79414D4ull;
constexpr std::uint64_t kVersion = 1;

class BlockTable
{
public:
    enum Type : std::uint32_t {
        Metadata = 1,
        PropertyTable = 2,
        SpacePartition = 3,
        SPCellPoints = 4,
        Points = 5,
        CaptureOrigins = 6,
        KDTree = 7,
    };

    struct BlockBase
    {
        BlockBase() = default;
        BlockBase(std::uint32_t t, std::uint64_t o = 0, std::uint64_t s = 0) : type(t), offset(o), size(s) {}
        virtual ~BlockBase() = default;
        std::uint32_t type = 0;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
    };
    struct BlockMetadata : BlockBase { BlockMetadata() : BlockBase(Metadata) {} };
    struct BlockPropertyTable : BlockBase { BlockPropertyTable() : BlockBase(PropertyTable) {} };
    struct BlockSpacePartition : BlockBase { BlockSpacePartition() : BlockBase(SpacePartition) {} };
    struct BlockPoints : BlockBase { BlockPoints() : BlockBase(Points) {} };
    struct BlockCaptureOrigins : BlockBase { BlockCaptureOrigins() : BlockBase(CaptureOrigins) {} };
    struct BlockKDTree : BlockBase { BlockKDTree() : BlockBase(KDTree) {} };
    struct BlockSPCellPoints : BlockBase
    {
        BlockSPCellPoints(std::uint64_t cell = 0, std::uint32_t range = 0)
            : BlockBase(SPCellPoints), cell_index(cell), range_index(range)
        {
        }
        std::uint64_t cell_index = 0;
        std::uint32_t range_index = 0;
    };

    // Bytes of one stored entry of a type.
    static std::uint64_t entry_bytes(std::uint32_t type) { return type == SPCellPoints ? 32 : 20; }

    BlockTable() = default;
    BlockTable(const BlockTable&) = delete;
    BlockTable& operator=(const BlockTable&) = delete;

    // Clears the table and adds the entries of the file to be written for the cloud, in file
    // order, all with offset and size 0.
    void add_metadata(const PointData& cloud, unsigned options);
    // Appends an entry (owned); null stands for an entry of unknown type.
    void add(std::unique_ptr<BlockBase> entry);
    // Magic, version, count and entries; true when the stream is neither bad nor failed.
    bool write(std::ostream& out) const;
    // Reads magic, version, count and entries at the stream's position. `available` is the
    // number of bytes from the magic to the end of the input (negative when unknown); an
    // entry count that cannot fit it is refused before anything is allocated.
    bool read(std::istream& in, std::int64_t available);
    // The one entry that matches the key's type (and for type 4 its cell and range index);
    // null when none or more than one matches.
    BlockBase* find(const BlockBase& key) const;
    // Stores offset and size in the entry found by find(); false when there is none.
    bool set_extent(const BlockBase& key, std::uint64_t offset, std::uint64_t size);
    void clear();

    // Bytes the table takes in the file.
    std::uint64_t stored_bytes() const;

    std::uint64_t magic = kMagic;
    std::uint64_t version = kVersion;
    std::vector<std::unique_ptr<BlockBase>> entries;

private:
    using Key = std::tuple<std::uint32_t, std::uint64_t, std::uint32_t>;
    static Key key_of(const BlockBase& entry);
    // Per key: the matching entry and how many entries share the key.
    std::map<Key, std::pair<BlockBase*, std::size_t>> m_index;
};

// Reads the file in whichever of the three forms it has: the block-table form when it starts
// with the magic (whatever its extension), else by its extension (exact case): ".bin" as an
// older SplatData file, ".rbin" as an older range-data file; any other file gives false.
bool load_point_data(PointData& cloud, const std::string& path, unsigned options = PointFileOptions::none);
// True when the file opens and its first 8 bytes are the magic.
bool is_block_table_file(const std::string& path);
bool load_block_table_file(PointData& cloud, const std::string& path, unsigned options = PointFileOptions::none);
// Reads a whole point file from the stream, positioned at the magic. A failed load leaves the
// cloud cleared and partly filled.
bool read_block_table(PointData& cloud, std::istream& in, unsigned options = PointFileOptions::none);

// Writes the file beside its destination and puts it in place only when complete, so that a
// failed save leaves an existing file as it was.
bool save_point_data(const PointData& cloud, const std::string& path, unsigned options = PointFileOptions::none);
// Writes the whole point file at the stream's position (which needs to allow seeking back).
bool write_block_table(const PointData& cloud, std::ostream& out, unsigned options = PointFileOptions::none);

// --- older files, read only -------------------------------------------------------------

bool load_range_data_file(PointData& cloud, const std::string& path, unsigned options = PointFileOptions::none);
bool read_range_data(PointData& cloud, std::istream& in, unsigned options = PointFileOptions::none);
// Reads the cloud-property header (u32 length, JSON text), makes it the cloud's property map
// and converts the legacy keys "GroupedBy" and "KyxT_ScanId".
bool convert_legacy_cloud_properties(PointData& cloud, std::istream& in);
// Stores "groupedBy", or removes it for 0.
void set_grouped_by(VariantEntryMap& properties, std::int64_t value);
// Stores "deviceScanId", or removes it for -1.
void set_device_scan_id(VariantEntryMap& properties, std::int64_t value);

// Path of a side file of an older SplatData file: the path up to the dot of the file name's
// last extension (the whole path when the file name has none) followed by `extension`.
std::string side_file_path(const std::string& path, const std::string& extension);

}  // namespace PointDataIO

// Reads an older SplatData file (".bin") and its side files ".capOrigins" and ".spt".
bool open_binary_file(PointData& cloud, const std::string& path, unsigned options = PointFileOptions::none);

}  // namespace Xol
