// Readers of the two older binary point files (never written any more):
//
// SplatData file (".bin"): u32 file type (1..4), u32 point count P, then
//   types 1, 2: points (Vec3f), normals (Vec3f), radii (float), colours (0xRRGGBB in u32),
//               optionally indices (int) and clip lines (Vec3f); type 1 raw arrays, type 2
//               one Snappy block each;
//   types 3, 4: u32 property count, per property u32 name length, name, u32 type code and the
//               array (type 3 one Snappy block, type 4 Snappy chunks).
//   Side files: "<base>.capOrigins" (trajectory) and "<base>.spt" (space partition).
//
// Range-data file (".rbin" without the block-table magic): u32 file type (0, 1), u32 header
// length, JSON header of the cloud properties, u32 point count, u32 property count, then the
// properties as in SplatData types 3 (file type 0) and 4 (file type 1).

#include "PointCloud/IO/PointDataIO.h"

#include "File/ByteArray.h"
#include "PointCloud/IO/PointFileStreams.h"
#include "PointCloud/IO/PropertyTypeDispatch.h"
#include "PointCloud/IO/SpacePartitionIO.h"
#include "PointCloud/IO/StreamLimits.h"
#include "PointCloud/PointData.h"
#include "PointCloud/SpacePartition.h"
#include "PointCloud/StreamIO.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>

namespace Xol {
namespace {

using PointFileStreams::Clock;
using StreamIO::get;
using PointFileStreams::seconds_since;

// A property moving to a new name first takes this name, which no stored property uses:
// "TMPPROPERTYNAME" and the SHA-1 digest of the empty text.
const char* const kTemporaryName = "TMPPROPERTYNAMEda39a3ee5e6b4b0d3255bfef95601890afd80709";

// Type codes the older files may hold.
bool splat_data_code(int code)
{
    switch (code)
    {
    case 0: case 2: case 3: case 6: case 12: case 15: case 18: case 21: case 27: return true;
    default: return false;
    }
}

bool range_data_code(int code)
{
    switch (code)
    {
    case 0: case 2: case 3: case 6: case 15: case 16: case 18: case 20: case 21: case 23: return true;
    default: return false;
    }
}

// Reads one named property of P points (name length, name, code, array) into the property of
// that name and element type, added when missing. `accepted` filters the codes; `mode`
// chooses one Snappy block (false) or Snappy chunks (true).
enum class PropertyResult { Ok, UnknownType, BadArray, BadHeader };

PropertyResult read_named_property(PointData& cloud, std::istream& in, std::uint64_t points, bool chunked,
                                   bool (*accepted)(int), ByteArrayCodec& codec, int& code_out)
{
    std::uint32_t length = 0;
    if (!get(in, length))
        return PropertyResult::BadHeader;
    const std::int64_t left = StreamLimits::remaining(in);
    if (left >= 0 && length > std::uint64_t(left))
        return PropertyResult::BadHeader;
    std::string name(length, '\0');
    in.read(name.data(), length);
    std::uint32_t code = 0;
    if (std::uint64_t(in.gcount()) != length || !get(in, code))
        return PropertyResult::BadHeader;
    code_out = static_cast<int>(code);
    if (!accepted(code_out))
        return PropertyResult::UnknownType;
    bool ok = false;
    detail::with_stored_type(code_out, [&](auto tag) {
        using T = typename decltype(tag)::type;
        // The array must be able to come from the rest of the file before it is sized.
        std::uint64_t bytes = 0;
        if (!StreamLimits::multiply(points, sizeof(T), bytes) ||
            !StreamLimits::snappy_fits(bytes, StreamLimits::remaining(in)))
            return;
        int handle = -1;
        if (!cloud.find_property<T>(handle, name))
            cloud.add_property<T>(handle, name);
        std::vector<T>& data = cloud.property<T>(handle);
        if (data.size() < points)
            return;
        ok = chunked ? codec.read_byte_array(in, data.data(), bytes, ByteArraySnappy)
                     : read_byte_array(in, data.data(), bytes, ByteArraySnappy);
    });
    return ok ? PropertyResult::Ok : PropertyResult::BadArray;
}

// Gives the property in `slot` the new name by way of the temporary name.
void move_to_name(PointData& cloud, int slot, const std::string& name)
{
    PointPropertyBase* property = cloud.properties().entries[slot];
    property->set_name(kTemporaryName);
    property->set_name(name);
    cloud.update_property_handles();
}

// "Indices" (int) into "Indices32", 0xRRGGBB "Colors" into "RGB8".
void convert_splat_properties(PointData& cloud)
{
    int indices = -1;
    if (cloud.find_property<int>(indices, "Indices"))
    {
        int target = -1;
        if (!cloud.find_property<int>(target, "Indices32"))
        {
            move_to_name(cloud, indices, "Indices32");
        }
        else
        {
            std::vector<int>& to = cloud.property<int>(target);
            const std::vector<int>& from = cloud.property<int>(indices);
            std::copy(from.begin(), from.begin() + std::min(from.size(), to.size()), to.begin());
            cloud.remove_property(indices);
        }
    }
    int colors = -1;
    if (cloud.find_property<unsigned int>(colors, "Colors"))
    {
        cloud.request_colors();
        std::vector<Vec3uc>& rgb = *cloud.rgb8();
        const std::vector<unsigned int>& packed = cloud.property<unsigned int>(colors);
        const std::size_t n = std::min(rgb.size(), packed.size());
        for (std::size_t i = 0; i < n; ++i)
        {
            const unsigned int v = packed[i];
            rgb[i] = Vec3uc(static_cast<unsigned char>((v >> 16) & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF),
                            static_cast<unsigned char>(v & 0xFF));
        }
        cloud.remove_property(colors);
    }
    cloud.update_property_handles();
}

// A partition is installed only when it describes exactly the file's points.
bool partition_matches(const SpacePartition& partition, std::uint64_t points)
{
    if (partition.level_point_count(0) != points)
        return false;
    for (const auto& cell : partition.cells)
        for (const auto& range : cell->ranges)
            if (range.first > range.last || range.last > points)
                return false;
    return true;
}

}  // namespace

// --- SplatData ----------------------------------------------------------------------------

bool open_binary_file(PointData& cloud, const std::string& path, unsigned options)
{
    cloud.clear();
    const Clock::time_point start = Clock::now();
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
    {
        LOG_ERROR("open_binary_file() unable to open: {}", path);
        return false;
    }
    std::uint32_t type = 0;
    std::uint32_t points = 0;
    if (!get(in, type) || !get(in, points))
    {
        in.close();
        LOG_WARNING("open_binary_file() ifs is bad after reading header");
        return false;
    }

    std::uint64_t property_count = 0;
    if (type == 1 || type == 2)
    {
        const int mode = type == 1 ? ByteArrayRaw : ByteArraySnappy;
        // Points, normals, radii and colours: 32 bytes per point.
        const std::int64_t left = StreamLimits::remaining(in);
        const std::uint64_t body = std::uint64_t(points) * 32;
        const bool fits = left < 0 || (type == 1 ? body <= std::uint64_t(left) : StreamLimits::snappy_fits(body, left, 4));
        if (!fits)
        {
            in.close();
            LOG_ERROR("open_binary_file() error reading binary file");
            return false;
        }
        cloud.remove_all_properties();
        int h_points = -1, h_normals = -1, h_radii = -1, h_colors = -1;
        cloud.add_property<Vec3f>(h_points, "Points");
        cloud.add_property<Vec3f>(h_normals, "Normals");
        cloud.add_property<float>(h_radii, "Radii");
        cloud.add_property<unsigned int>(h_colors, "Colors");
        cloud.resize(points);
        bool ok = read_byte_array(in, cloud.property<Vec3f>(h_points).data(), 12ull * points, mode) &&
                  read_byte_array(in, cloud.property<Vec3f>(h_normals).data(), 12ull * points, mode) &&
                  read_byte_array(in, cloud.property<float>(h_radii).data(), 4ull * points, mode) &&
                  read_byte_array(in, cloud.property<unsigned int>(h_colors).data(), 4ull * points, mode);
        property_count = 4;
        if (ok && stream_has_data(in))
        {
            int h = -1;
            cloud.add_property<int>(h, "Indices32");
            ok = read_byte_array(in, cloud.property<int>(h).data(), 4ull * points, mode);
            ++property_count;
        }
        if (ok && stream_has_data(in))
        {
            int h = -1;
            cloud.add_property<Vec3f>(h, "Cliplines");
            ok = read_byte_array(in, cloud.property<Vec3f>(h).data(), 12ull * points, mode);
            ++property_count;
        }
        // A body that ends early is an error (the arrays would be incomplete).
        if (!ok || in.bad())
        {
            in.close();
            LOG_ERROR("open_binary_file() error reading binary file");
            return false;
        }
    }
    else if (type == 3 || type == 4)
    {
        cloud.remove_all_properties();
        cloud.resize(points);
        std::uint32_t count = 0;
        if (!get(in, count))
        {
            in.close();
            LOG_WARNING("open_binary_file() ifs is bad after reading header");
            return false;
        }
        ByteArrayCodec codec;
        for (std::uint32_t p = 0; p < count; ++p)
        {
            int code = -1;
            const PropertyResult result = read_named_property(cloud, in, points, type == 4, splat_data_code, codec, code);
            if (result == PropertyResult::UnknownType)
            {
                in.close();
                LOG_WARNING("open_binary_file() unknown Property type");
                return false;
            }
            if (result != PropertyResult::Ok)
            {
                in.close();
                if (result == PropertyResult::BadArray)
                    LOG_ERROR("This should not happen. Property: {}", code);
                LOG_ERROR("open_binary_file() error reading binary file");
                return false;
            }
        }
        property_count = count;
    }
    else
    {
        in.close();
        LOG_WARNING("open_binary_file() unknown file type: {}", type);
        return false;
    }
    in.close();
    convert_splat_properties(cloud);

    const std::string origins_path = PointDataIO::side_file_path(path, ".capOrigins");
    if (options & PointFileOptions::verbose)
        LOG_DEBUG_STREAM("\tcapture origins: " << origins_path << " ... ");
    Trajectory trajectory;
    if (trajectory.load(QString::fromStdString(origins_path)) && trajectory.size() >= 1)
    {
        if (trajectory.size() == 1)
            if (const int handle = cloud.pose_indices_handle(); handle >= 0)
                cloud.remove_property(handle);
        cloud.trajectory() = trajectory;
    }

    SpacePartition partition;
    const bool partition_ok = SpacePartitionIO::read_file(partition, PointDataIO::side_file_path(path, ".spt")) &&
                              partition_matches(partition, points);
    if (partition_ok)
        cloud.set_space_partition(partition);

    if (options & PointFileOptions::verbose)
    {
        // Follows the capture-origins line on the same line.
        LOG_DEBUG_STREAM("Loaded SplatData" << std::endl);
        LOG_DEBUG_STREAM("\tFile           : " << path << std::endl);
        LOG_DEBUG_STREAM("\tFile type      : " << type << std::endl);
        LOG_DEBUG_STREAM("\tProperties     : " << property_count << std::endl);
        LOG_DEBUG_STREAM("\tPoints         : " << points << std::endl);
        LOG_DEBUG_STREAM("\tSpace partition: " << (partition_ok ? " OK " : " NA ") << std::endl);
        LOG_DEBUG_STREAM("\tCaptureOrigins : " << cloud.trajectory().size() << std::endl);
        LOG_DEBUG_STREAM("\tTime           : " << seconds_since(start) << "s" << std::endl);
    }
    return true;
}

namespace PointDataIO {

std::string side_file_path(const std::string& path, const std::string& extension)
{
    // Only a dot inside the file name starts its extension; a dot in a folder name does not.
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has_extension ? path.substr(0, dot) : path) + extension;
}

// --- range data -------------------------------------------------------------------------------

void set_grouped_by(VariantEntryMap& properties, std::int64_t value)
{
    if (value == 0)
        properties.remove("groupedBy");
    else
        properties.set_int("groupedBy", value);
}

void set_device_scan_id(VariantEntryMap& properties, std::int64_t value)
{
    if (value == -1)
        properties.remove("deviceScanId");
    else
        properties.set_int("deviceScanId", value);
}

bool convert_legacy_cloud_properties(PointData& cloud, std::istream& in)
{
    std::uint32_t length = 0;
    bool ok = get(in, length);
    const std::int64_t left = ok ? StreamLimits::remaining(in) : -1;
    ok = ok && (left < 0 || length <= std::uint64_t(left));
    QByteArray text;
    if (ok)
    {
        text.resize(qsizetype(length));
        in.read(text.data(), length);
        ok = std::uint64_t(in.gcount()) == length && !in.bad();
    }
    VariantEntryMap header;
    if (ok)
        ok = header.from_json(QJsonDocument::fromJson(text).object());
    if (!ok)
    {
        LOG_ERROR("could not open header");
        return false;
    }
    VariantEntryMap& properties = cloud.cloud_properties();
    properties = header;
    std::int64_t value = 0;
    if (properties.get_int("GroupedBy", value))
    {
        set_grouped_by(properties, value);
        properties.remove("GroupedBy");
    }
    if (properties.get_int("KyxT_ScanId", value))
    {
        set_device_scan_id(properties, value);
        properties.remove("KyxT_ScanId");
    }
    return true;
}

bool load_range_data_file(PointData& cloud, const std::string& path, unsigned options)
{
    return PointFileStreams::read_file(path, options & PointFileOptions::verbose, "RangeData",
                                       [&](std::istream& in) { return read_range_data(cloud, in, options); });
}

namespace {

template <typename T>
void rename_typed(PointData& cloud, const char* old_name, const char* new_name)
{
    int handle = -1;
    if (cloud.find_property<T>(handle, old_name))
        move_to_name(cloud, handle, new_name);
}

}  // namespace

bool read_range_data(PointData& cloud, std::istream& in, unsigned options)
{
    cloud.clear();
    const Clock::time_point start = Clock::now();
    std::uint32_t type = 0;
    if (!get(in, type))
        return false;
    if (!convert_legacy_cloud_properties(cloud, in))
        return false;
    std::uint32_t points = 0;
    if (!get(in, points))
        return false;
    if (type >= 2)
    {
        LOG_ERROR("Newer file type detected in (type = {})", type);
        return false;
    }
    // Properties the cloud kept from before are resized as well: the count has to be one the
    // rest of the file can hold data for.
    if (!StreamLimits::snappy_fits(points, StreamLimits::remaining(in)))
    {
        LOG_ERROR("Range data: {} points cannot fit the file", points);
        return false;
    }
    cloud.resize(points);
    std::uint32_t count = 0;
    if (!get(in, count))
        return false;
    ByteArrayCodec codec;
    for (std::uint32_t p = 0; p < count; ++p)
    {
        int code = -1;
        const PropertyResult result = read_named_property(cloud, in, points, type == 1, range_data_code, codec, code);
        if (result == PropertyResult::UnknownType)
        {
            LOG_WARNING("Unknown Property type.");
            return false;
        }
        if (result == PropertyResult::BadArray)
        {
            LOG_ERROR("This should not happen. Property: {}", code);
            return false;
        }
        if (result == PropertyResult::BadHeader)
            return false;
    }
    if (options & PointFileOptions::verbose)
    {
        LOG_DEBUG_STREAM("\tFile type      : " << type << std::endl);
        LOG_DEBUG_STREAM("\tProperties     : " << count << std::endl);
        LOG_DEBUG_STREAM("\tPoints         : " << points << std::endl);
        LOG_DEBUG_STREAM("\tTime           : " << seconds_since(start) << "s" << std::endl);
        cloud.print_property_stats("");
    }
    rename_typed<unsigned char>(cloud, "StatusBits", "FilterBits");
    rename_typed<Vec3f>(cloud, "CartesianCoords", "Points");
    rename_typed<Vec3d>(cloud, "CartesiandCoords", "Pointsd");
    rename_typed<Vec3f>(cloud, "SphericalCoords", "Sphericals");
    rename_typed<float>(cloud, "Intensities", "Intensities32");
    cloud.update_property_handles();
    return true;
}

}  // namespace PointDataIO
}  // namespace Xol
