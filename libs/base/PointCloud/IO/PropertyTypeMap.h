#pragma once
// The property table of the point file and its point-range blocks.
//
// The table names every property of a cloud and its element type code ("STDPropType") once
// per file; its stored form is the CBOR encoding of {"PropertyTable": [entry, ...]}, each
// entry in the JSON form of VariantEntryMap with the keys "name" and "STDPropType".
//
// A point-range block holds u64 first point, u64 end point (exclusive), then per table entry
// one byte array (ByteArrayCodec, Snappy chunks) of the elements first .. end - 1. Thirteen
// element types can be stored: codes 0, 2, 3, 5, 6, 12, 15, 16, 18, 20, 21, 23 and 27.

#include "Geometry/VariantEntryMap.h"
#include "File/ByteArray.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

class QJsonObject;

namespace Xol {

class PointData;

class PropertyTypeMap
{
public:
    // One entry per property of the cloud, in slot order; false (with a message on standard
    // error) when a property's element type has no code. The entries made so far stay.
    bool fromCloud(const PointData& cloud);
    // Reads the entries of the object's "PropertyTable" array; false when the member is
    // missing or an entry cannot be read. A member that is not an array gives no entries.
    bool fromTable(const QJsonObject& object);
    // {"PropertyTable": [entry, ...]} in table order.
    QJsonObject toTable() const;
    void clear() { m_entries.clear(); }

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const VariantEntryMap& operator[](std::size_t i) const { return m_entries[i]; }
    const std::vector<VariantEntryMap>& entries() const { return m_entries; }
    void append(const VariantEntryMap& entry) { m_entries.push_back(entry); }

    // Name ("" when absent) and code (-1 when absent) of an entry.
    static std::string entry_name(const VariantEntryMap& entry);
    static int entry_code(const VariantEntryMap& entry);
    // Bytes per point of a storable code, 0 for any other code.
    static std::uint64_t stored_element_size(int code);
    // Sum of the bytes per point over the entries whose code can be stored.
    std::uint64_t bytes_per_point() const;

private:
    std::vector<VariantEntryMap> m_entries;
};

// Writes one point-range block over points [first, end). False for an entry whose code
// cannot be stored, a range outside the cloud, an entry whose property the cloud lacks, or a
// failed array write.
bool save_point_data_in_range(const PointData& cloud, const PropertyTypeMap& table, std::ostream& out,
                              std::uint64_t first, std::uint64_t end, ByteArrayCodec& codec);
// Adds the table's missing properties and grows the cloud to `end` points when it is
// smaller. With `covered` (the blocks about to be read write every point from the cloud's
// present end up to `end`) the table's arrays are allocated without being filled first; every
// other array gets its defaults. False for an entry whose code cannot be stored.
bool prepare_point_arrays(PointData& cloud, const PropertyTypeMap& table, std::uint64_t end, bool covered);
// Reads one point-range block into the cloud, growing it to the block's end point when it is
// smaller and adding missing properties. False for an entry whose code cannot be stored, a
// range whose end lies before its first point or whose data cannot be in the rest of the
// stream, and an array that cannot be read.
bool load_point_data_in_range(PointData& cloud, const PropertyTypeMap& table, std::istream& in,
                              ByteArrayCodec& codec);
// The same after the block's first and end point have been read by the caller, who also
// knows the bytes left in the block (`block_bytes`) and in the whole input (`input_bytes`);
// a negative size is asked of the stream.
bool load_point_data_in_range(PointData& cloud, const PropertyTypeMap& table, std::istream& in,
                              ByteArrayCodec& codec, std::uint64_t first, std::uint64_t end,
                              std::int64_t block_bytes, std::int64_t input_bytes);

}  // namespace Xol
