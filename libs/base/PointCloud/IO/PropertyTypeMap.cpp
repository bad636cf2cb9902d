/*
 * Translates between a cloud's typed property arrays and a table of names and type codes, and
 * moves the points of one range between those arrays and a stream. For saving, the table is built
 * from the cloud, and each block then holds its arrays in table order. For loading, the table is
 * read from JSON first, because the arrays in a block carry neither name nor type and can only be
 * told apart by their position. A runtime code becomes a C++ element type through
 * with_stored_type, whose callback does not run for a code that cannot be stored.
 */
#include "PointCloud/IO/PropertyTypeMap.h"

#include "PointCloud/IO/PropertyTypeDispatch.h"
#include "PointCloud/IO/StreamLimits.h"
#include "PointCloud/PointData.h"
#include "PointCloud/StreamIO.h"
#include "Utils/Logger.h"

#include <QJsonArray>
#include <QJsonObject>

#include <iostream>

namespace Xol {
namespace {

// Both keys are part of the stored format. With other spellings, entries of existing files would
// yield an empty name and code -1.
const char* const kName = "name";
const char* const kCode = "STDPropType";

using StreamIO::get;
using StreamIO::put;

}  // namespace

std::string PropertyTypeMap::entry_name(const VariantEntryMap& entry)
{
    std::string name;
    entry.get_string(kName, name);
    return name;
}

int PropertyTypeMap::entry_code(const VariantEntryMap& entry)
{
    // The range is checked before narrowing, since 4294967302 cut to 32 bits would become 6 and
    // pass as the code of int. The -1 returned instead is no storable code, so the readers and
    // writers of ranges refuse such an entry.
    std::int64_t code = -1;
    if (!entry.get_int(kCode, code) || code < std::numeric_limits<int>::min() || code > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(code);
}

std::uint64_t PropertyTypeMap::stored_element_size(int code)
{
    // Stays 0 when the dispatch does not know the code, because the lambda is then not called.
    // Code 3 (double) gives 8.
    std::uint64_t size = 0;
    detail::with_stored_type(code, [&](auto tag) { size = sizeof(typename decltype(tag)::type); });
    return size;
}

std::uint64_t PropertyTypeMap::bytes_per_point() const
{
    // Entries with a code that cannot be stored add 0, so codes 3, 6 and -1 together give 8 + 4 +
    // 0 = 12.
    std::uint64_t sum = 0;
    for (const auto& entry : m_entries)
        sum += stored_element_size(entry_code(entry));
    return sum;
}

bool PropertyTypeMap::fromCloud(const PointData& cloud)
{
    clear();
    for (const PointPropertyBase* property : cloud.properties().entries)
    {
        // Empty slots are left out, so a position in the table need not equal the slot number in
        // the cloud. The range functions therefore look properties up by name.
        if (!property)
            continue;
        int code = -1;
        if (!property->type_code(code))
        {
            LOG_ERROR("PropertyTypeMap::fromCloud() could not determine property type: {}", property->name());
            return false;
        }
        VariantEntryMap entry;
        entry.set_name(property->name());
        // Whether the code can be stored is not checked here. save_point_data_in_range refuses
        // such an entry when it reaches it.
        entry.set_int(kCode, code);
        m_entries.push_back(std::move(entry));
    }
    return true;
}

bool PropertyTypeMap::fromTable(const QJsonObject& object)
{
    // Cleared before the member is looked up, so a failed read does not keep old entries. It can
    // leave the entries read before the failing one.
    clear();
    const auto member = object.constFind(QStringLiteral("PropertyTable"));
    if (member == object.constEnd())
        return false;
    const QJsonArray array = member->toArray();
    for (const QJsonValue& element : array)
    {
        VariantEntryMap entry;
        if (!entry.from_json(element.toObject()))
            return false;
        m_entries.push_back(std::move(entry));
    }
    return true;
}

QJsonObject PropertyTypeMap::toTable() const
{
    QJsonArray array;
    for (const auto& entry : m_entries)
    {
        QJsonObject object;
        entry.to_json(object);
        array.append(object);
    }
    QJsonObject table;
    table.insert(QStringLiteral("PropertyTable"), array);
    return table;
}

bool save_point_data_in_range(const PointData& cloud, const PropertyTypeMap& table, std::ostream& out,
                              std::uint64_t first, std::uint64_t end, ByteArrayCodec& codec)
{
    // Checked before the first byte goes out. Failures further down leave a partial block in the
    // stream, which the caller has to discard.
    if (first > end || end > cloud.size())
    {
        LOG_WARNING("save_point_data_in_range() range {} .. {} outside the cloud of {} points",
                    first, end, cloud.size());
        return false;
    }
    put(out, first);
    put(out, end);
    for (const auto& entry : table.entries())
    {
        const std::string name = PropertyTypeMap::entry_name(entry);
        // Two results are kept apart: stored is false for an unknown code, ok is false when the
        // property is missing or its array could not be written.
        bool ok = true;
        const bool stored = detail::with_stored_type(PropertyTypeMap::entry_code(entry), [&](auto tag) {
            using T = typename decltype(tag)::type;
            int handle = -1;
            if (!cloud.find_property<T>(handle, name))
            {
                LOG_WARNING("save_point_data_in_range() no property to write: {}", name);
                ok = false;
                return;
            }
            const std::vector<T>& data = cloud.property<T>(handle);
            ok = codec.write_byte_array(out, data.data() + first, (end - first) * sizeof(T)) != 0;
        });
        if (!stored)
        {
            LOG_WARNING("save_point_data_in_range() unknown property type when writing array: {}", name);
            return false;
        }
        if (!ok)
            return false;
    }
    return true;
}

bool prepare_point_arrays(PointData& cloud, const PropertyTypeMap& table, std::uint64_t end, bool covered)
{
    std::vector<int> handles;
    for (const auto& entry : table.entries())
    {
        const std::string name = PropertyTypeMap::entry_name(entry);
        const bool stored = detail::with_stored_type(PropertyTypeMap::entry_code(entry), [&](auto tag) {
            using T = typename decltype(tag)::type;
            // The lookup takes both name and element type, so the handle fits arrays of T.
            int handle = -1;
            if (!cloud.find_property<T>(handle, name))
                cloud.add_property<T>(handle, name);
            // Handles of found and of added properties are both collected, as the blocks will
            // overwrite either kind.
            handles.push_back(handle);
        });
        if (!stored)
            return false;
    }
    // The cloud only grows here. A range that lies inside it leaves its size and its other points
    // alone.
    if (cloud.size() < end)
    {
        // With 100 points present, a block 100 .. 250 writes every new point, so filling them
        // first would be wasted work. A block 150 .. 250 would leave points 100 to 149 unwritten,
        // so they need the defaults from resize.
        if (covered)
            cloud.resize_for_overwrite_slots(end, handles);
        else
            cloud.resize(end);
    }
    return true;
}

bool load_point_data_in_range(PointData& cloud, const PropertyTypeMap& table, std::istream& in,
                              ByteArrayCodec& codec)
{
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    if (!get(in, first) || !get(in, end))
        return false;
    // The two -1 values make the overload ask the stream for its sizes.
    return load_point_data_in_range(cloud, table, in, codec, first, end, -1, -1);
}

bool load_point_data_in_range(PointData& cloud, const PropertyTypeMap& table, std::istream& in,
                              ByteArrayCodec& codec, std::uint64_t first, std::uint64_t end,
                              std::int64_t block_bytes, std::int64_t input_bytes)
{
    if (end < first)
    {
        LOG_WARNING("load_point_data_in_range() end point {} before first point {}", end, first);
        return false;
    }
    // The range's arrays must be able to come from what the stream still holds, and a cloud
    // grows only to a size the whole stream can hold data for.
    const std::uint64_t per_point = std::max<std::uint64_t>(1, table.bytes_per_point());
    std::uint64_t range_bytes = 0;
    std::uint64_t cloud_bytes = 0;
    // The order matters: both products must be computed before the later conditions use them. For
    // points 900 .. 1000 at 12 bytes each, the block is tested with 1200 bytes and the whole input
    // with 12000. The second test applies only when the cloud would grow, and all of it runs
    // before any array is allocated.
    if (!StreamLimits::multiply(end - first, per_point, range_bytes) ||
        !StreamLimits::multiply(end, per_point, cloud_bytes) ||
        (!table.empty() &&
         !StreamLimits::snappy_fits(range_bytes, block_bytes >= 0 ? block_bytes : StreamLimits::remaining(in),
                                    table.size())) ||
        (end > cloud.size() &&
         !StreamLimits::snappy_fits(cloud_bytes, input_bytes >= 0 ? input_bytes : StreamLimits::total_size(in),
                                    table.size())))
    {
        LOG_WARNING("load_point_data_in_range() range {} .. {} is larger than the data that can follow", first, end);
        return false;
    }
    // This block writes every array of the table over [first, end).
    if (!prepare_point_arrays(cloud, table, end, first <= cloud.size()))
    {
        LOG_WARNING("load_point_data_in_range() unknown Property type");
        return false;
    }
    for (const auto& entry : table.entries())
    {
        const std::string name = PropertyTypeMap::entry_name(entry);
        const int code = PropertyTypeMap::entry_code(entry);
        bool ok = true;
        const bool stored = detail::with_stored_type(code, [&](auto tag) {
            using T = typename decltype(tag)::type;
            int handle = -1;
            if (!cloud.find_property<T>(handle, name))
            {
                ok = false;
                return;
            }
            std::vector<T>& data = cloud.property<T>(handle);
            // The size test comes first because it keeps the write through data() + first inside
            // the array.
            ok = data.size() >= end && codec.read_byte_array(in, data.data() + first, (end - first) * sizeof(T));
        });
        // prepare_point_arrays has already refused such codes, so this branch only matters if the
        // two loops stop agreeing.
        if (!stored)
        {
            LOG_WARNING("load_point_data_in_range() unknown Property type");
            return false;
        }
        if (!ok)
        {
            // The rest of the block cannot be found once one array is off, so the range fails.
            LOG_ERROR("This should not happen. Property: {}", code);
            return false;
        }
    }
    return true;
}

}  // namespace Xol
