/*
 * Keeps the points of one cubic cell as short integer codes relative to an origin and extent, in
 * up to six optional parallel arrays, and converts them to and from raw bytes and full PointData
 * clouds. Adding or removing an array has to be followed by update_property_handles, since the
 * cached handles and array pointers steer the code that handles the compact arrays. Cropping and
 * subsampling work by building a keep mask that keep_points then packs in place. Positions mean
 * something only together with the current origin and extent, so code that changes the box must
 * code them anew. Large cells take table-driven paths that replace per-point decoding by one
 * lookup per axis.
 */
#include "PointCloud/GridFilter.h"
#include "PointCloud/NearestPointGrid.h"
#include "Utils/InfSparseGrid.h"
#include "PointCloud/NormalCompression.h"
#include "PointCloud/PointDataOOC.h"
#include "PointCloud/SplatDataKDTree.h"
#include "PointCloud/StreamIO.h"
#include "File/ByteArray.h"
#include "Utils/Logger.h"
#include "Utils/ThreadParts.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif
#include <istream>
#include <limits>
#include <memory>
#include <ostream>
#include <type_traits>
#include <typeinfo>

namespace Xol {

namespace {

// Indexed by slot, in the order of the mask bits and of kBytes. update_property_handles finds an
// array by this name, so a renamed entry no longer matches properties stored under the old name.
const char* const kNames[CompactPointData::NumSlots] = {"Points",       "Normals",      "Colors",
                                                      "Intensities",  "CloudIndices", "PoseIndices"};
// Bytes one point takes in each slot's array; a point with all six arrays takes 6 + 2 + 3 + 1 + 2
// + 4 = 18. These numbers size the buffers for reading, so they must equal the element sizes that
// append_array and read_array copy.
const std::uint64_t kBytes[CompactPointData::NumSlots] = {6, 2, 3, 1, 2, 4};

// Whether the stream may still hold `bytes` (true when it cannot tell).
bool stream_holds(std::istream& in, std::uint64_t bytes)
{
    // A negative result stands for an unknown length; a short stream then shows up in the read
    // itself.
    const std::int64_t left = StreamIO::remaining(in);
    return left < 0 || bytes <= static_cast<std::uint64_t>(left);
}

// A missing or empty array adds no bytes and leaves no marker, so the reader must already know
// which arrays are present.
template <typename T>
void append_array(ByteVector& bytes, const std::vector<T>* v)
{
    if (v && !v->empty())
        append_bytes(bytes, v->data(), v->size() * sizeof(T));
}

// Copies n elements into v starting at index first. The array must already hold first + n
// elements, because nothing here grows it. An absent array takes no bytes and counts as success,
// which mirrors append_array.
template <typename T>
bool read_array(const ByteVector& bytes, std::uint64_t& pos, std::vector<T>* v, size_t first, size_t n)
{
    if (!v)
        return true;
    if (n == 0)
        return true;
    return read_bytes(bytes, pos, v->data() + first, n * sizeof(T));
}

// PointData has no cloud-index request of its own yet: add "CloudIndices" filled with "none".
void request_cloud_indices(PointData& cloud)
{
    // An existing array is left as it is, so real indices are not overwritten with "none".
    if (cloud.cloud_indices())
        return;
    int h = -1;
    cloud.add_property<unsigned short>(h, "CloudIndices");
    std::fill(cloud.property<unsigned short>(h).begin(), cloud.property<unsigned short>(h).end(),
              static_cast<unsigned short>(0xFFFF));
}

}  // namespace

// Padding in one of these types would make sizeof(T) differ from kBytes: the stream layout would
// change and the totals computed from bytes_per_point would no longer match the bytes copied.
static_assert(sizeof(Vec3us) == 6 && sizeof(OpenMesh::Vec2uc) == 2 && sizeof(Vec3uc) == 3,
              "compact arrays are written as raw bytes");

// Sums kBytes over the set bits: mask 5 (bits 0 and 2, positions and colors) gives 6 + 3 = 9. Bits
// from NumSlots upwards are ignored.
std::uint64_t PointDataOOC::bytes_per_point(int mask)
{
    std::uint64_t b = 0;
    for (int s = 0; s < CompactPointData::NumSlots; ++s)
        if (mask & (1 << s))
            b += kBytes[s];
    return b;
}

// The handles must be -1 before add_requested_properties runs, because it reads them to tell which
// arrays exist already.
CompactPointData::CompactPointData(const Vec3f& origin_, float extent_, int mask) : origin(origin_), extent(extent_)
{
    std::fill(std::begin(m_handles), std::end(m_handles), -1);
    std::fill(std::begin(m_data), std::end(m_data), nullptr);
    add_requested_properties(mask);
}

CompactPointData::~CompactPointData() = default;

// A slot out of range yields an empty string, not null, so the result can be used as text without
// a check.
const char* CompactPointData::property_name(int slot)
{
    return slot >= 0 && slot < NumSlots ? kNames[slot] : "";
}

// The counterpart of add_requested_properties: a cell constructed with this mask gets the same set
// of compact arrays, which is how append_cells sets up its sub-cells.
int CompactPointData::property_mask() const
{
    int mask = 0;
    for (int s = 0; s < NumSlots; ++s)
        if (m_handles[s] >= 0)
            mask |= 1 << s;
    return mask;
}

// The array starts at the current point count so that it stays parallel to the others. Callers
// first check that the slot is free: the lookup stops at the first match, so a second property of
// the same name and type would stay unnoticed.
template <typename T>
void CompactPointData::add_compact_property(int slot, const T& fill)
{
    auto* p = new PointPropertyT<T>(kNames[slot]);
    p->data.assign(m_num_points, fill);
    m_properties.add(p);
    update_property_handles();
}

// The handles are looked up again at once, since m_data still holds the address of the removed
// property's array.
void CompactPointData::remove_slot(int slot)
{
    const int h = m_handles[slot];
    if (h < 0)
        return;
    m_properties.remove(h);
    update_property_handles();
}

// Makes the set of compact arrays equal to the mask, which means it also removes: mask 5 on a cell
// with positions and normals adds colors and drops the normals with their data.
void CompactPointData::add_requested_properties(int mask)
{
    for (int s = 0; s < NumSlots; ++s) {
        const bool want = (mask & (1 << s)) != 0;
        const bool have = m_handles[s] >= 0;
        if (want && !have) {
            switch (s) {
            case SlotPoints: add_compact_property(s, Vec3us(0, 0, 0)); break;
            case SlotNormals: add_compact_property(s, Vec2uc(0, 0)); break;
            case SlotColors: add_compact_property(s, Vec3uc(255, 255, 255)); break;
            case SlotIntensities: add_compact_property(s, static_cast<unsigned char>(255)); break;
            // Points that exist when the array is added get index 0 here, and likewise for pose
            // indices below; points added later by resize or append_default_point get the all-ones
            // value instead.
            case SlotCloudIndices: add_compact_property(s, static_cast<unsigned short>(0)); break;
            case SlotPoseIndices: add_compact_property(s, 0u); break;
            }
        } else if (!want && have) {
            remove_slot(s);
        }
    }
}

// The base kernel resizes the properties, then the new tail of four arrays gets its defaults:
// white, full intensity and all-ones indices. The old count has to be read first, as it marks
// where that tail begins. Shrinking returns early because there is no tail to fill.
void CompactPointData::resize(size_t n)
{
    const size_t old = m_num_points;
    PointBaseKernel::resize(n);
    if (n <= old)
        return;
    if (auto* v = colors())
        std::fill(v->begin() + old, v->end(), Vec3uc(255, 255, 255));
    if (auto* v = intensities())
        std::fill(v->begin() + old, v->end(), static_cast<unsigned char>(255));
    if (auto* v = cloud_indices())
        std::fill(v->begin() + old, v->end(), static_cast<unsigned short>(0xFFFF));
    if (auto* v = pose_indices())
        std::fill(v->begin() + old, v->end(), 0xFFFFFFFFu);
}

// Grows without setting defaults, so the caller must write every new element of every array before
// it is read. A count that does not grow goes through the normal resize.
void CompactPointData::resize_for_overwrite(size_t n)
{
    if (n <= m_num_points) {
        resize(n);
        return;
    }
    // Entries can be null, as the lookup below also allows for, hence the test.
    for (PointPropertyBase* p : m_properties.entries)
        if (p)
            p->resize_for_overwrite(n);
    // The base resize is bypassed on this path, so the count has to be set by hand.
    m_num_points = n;
}

// Rebuilds the handles, the array pointers and m_only_compact from the property list. Call it
// after each change to that list; a changed point count alone does not require it.
void CompactPointData::update_property_handles()
{
    auto look_up = [this](int slot, const std::type_info& type) {
        m_handles[slot] = -1;
        m_data[slot] = nullptr;
        const auto& entries = m_properties.entries;
        for (size_t i = 0; i < entries.size(); ++i) {
            PointPropertyBase* p = entries[i];
            // Name and exact type must both match. A property with the right name but another
            // element type counts as absent, and this is what makes the static_casts in data_of
            // valid.
            if (p && p->name() == kNames[slot] && typeid(*p) == type) {
                m_handles[slot] = static_cast<int>(i);
                return;
            }
        }
    };
    look_up(SlotPoints, typeid(PointPropertyT<Vec3us>));
    look_up(SlotNormals, typeid(PointPropertyT<Vec2uc>));
    look_up(SlotColors, typeid(PointPropertyT<Vec3uc>));
    look_up(SlotIntensities, typeid(PointPropertyT<unsigned char>));
    look_up(SlotCloudIndices, typeid(PointPropertyT<unsigned short>));
    look_up(SlotPoseIndices, typeid(PointPropertyT<unsigned int>));
    // Yields the address of the vector object, not of its elements, so the pointer stays good when
    // the array reallocates and goes stale only with the property itself.
    auto data_of = [this](int slot) -> void* {
        const int h = m_handles[slot];
        if (h < 0)
            return nullptr;
        PointPropertyBase* p = m_properties.entries[h];
        switch (slot) {
        case SlotPoints: return &static_cast<PointPropertyT<Vec3us>*>(p)->data;
        case SlotNormals: return &static_cast<PointPropertyT<Vec2uc>*>(p)->data;
        case SlotColors: return &static_cast<PointPropertyT<Vec3uc>*>(p)->data;
        case SlotIntensities: return &static_cast<PointPropertyT<unsigned char>*>(p)->data;
        case SlotCloudIndices: return &static_cast<PointPropertyT<unsigned short>*>(p)->data;
        case SlotPoseIndices: return &static_cast<PointPropertyT<unsigned int>*>(p)->data;
        }
        return nullptr;
    };
    int present = 0;
    for (int s = 0; s < NumSlots; ++s) {
        m_data[s] = data_of(s);
        present += m_data[s] ? 1 : 0;
    }
    // Compares the occupied entries with the compact arrays found. With three compact arrays and
    // one further property, 4 differs from 3 and m_only_compact is false; append_default_point and
    // keep_points then leave the work to the general code, so the further property stays parallel.
    int occupied = 0;
    for (const PointPropertyBase* p : m_properties.entries)
        occupied += p ? 1 : 0;
    m_only_compact = occupied == present;
}

// Adds one point with the same defaults as resize and returns its index. With compact arrays alone
// it pushes to each one directly; otherwise resize is used, which reaches the other properties
// too.
size_t CompactPointData::append_default_point()
{
    const size_t e = static_cast<size_t>(m_num_points);
    if (!m_only_compact) {
        resize(e + 1);
        return e;
    }
    // Code (0, 0, 0) puts the new point in the corner of the box until set_point is called.
    if (auto* v = points())
        v->emplace_back(0, 0, 0);
    if (auto* v = normals())
        v->emplace_back(0, 0);
    if (auto* v = colors())
        v->emplace_back(255, 255, 255);
    if (auto* v = intensities())
        v->push_back(255);
    if (auto* v = cloud_indices())
        v->push_back(0xFFFF);
    if (auto* v = pose_indices())
        v->push_back(0xFFFFFFFFu);
    // The pushes above do not touch the count. It must go up by exactly one to match the arrays.
    m_num_points = e + 1;
    return e;
}

void CompactPointData::set_point(size_t i, const Vec3f& p)
{
    // A cell without positions keeps none (its points all stand at the code (0, 0, 0)).
    if (!points())
        return;
    // The index is not checked. The code is relative to the origin and extent at this moment, so
    // changing either later moves the point unless it is coded anew.
    Vec3us& q = (*points())[i];
    for (int a = 0; a < 3; ++a)
        q[a] = encode_coordinate(p[a], origin[a], extent);
}

// Without positions every point is reported at the origin, the same place that decode_points and
// fill_point_data use.
Vec3f CompactPointData::point(size_t i) const
{
    if (!points())
        return origin;
    return decode_point((*points())[i], origin, extent);
}

// Requires the normals array: unlike set_point, this has no test for a missing one. The same holds
// for normal below.
void CompactPointData::set_normal(size_t i, const Vec3f& n)
{
    compress_normal_to_bytes(n, (*normals())[i].data());
}

Vec3f CompactPointData::normal(size_t i) const
{
    const Vec2uc& c = (*normals())[i];
    return decompress_normal_from_bytes(c[0], c[1]);
}

// Writes whole arrays one after another, in slot order, as a single raw block. Neither the point
// count nor the mask is stored, so both must reach the reader by another way. An empty block
// writes nothing at all, matching the readers, which return before reading when the total is 0.
bool CompactPointData::write_arrays(std::ostream& out) const
{
    ByteVector bytes;
    bytes.reserve(static_cast<size_t>(m_num_points * bytes_per_point()));
    append_array(bytes, points());
    append_array(bytes, normals());
    append_array(bytes, colors());
    append_array(bytes, intensities());
    append_array(bytes, cloud_indices());
    append_array(bytes, pose_indices());
    if (bytes.empty())
        return true;
    return write_byte_array(out, bytes.data(), bytes.size(), ByteArrayRaw) == bytes.size();
}

// Splits the block in the order in which write_arrays joined it. For two points with positions and
// colors, bytes 0 to 11 are positions and 12 to 17 colors. The && chain runs left to right over
// the shared pos, so reordering its terms changes the format. The arrays must already hold first +
// n elements.
bool CompactPointData::copy_in(const ByteVector& bytes, size_t first, size_t n)
{
    std::uint64_t pos = 0;
    return read_array(bytes, pos, points(), first, n) && read_array(bytes, pos, normals(), first, n) &&
           read_array(bytes, pos, colors(), first, n) && read_array(bytes, pos, intensities(), first, n) &&
           read_array(bytes, pos, cloud_indices(), first, n) && read_array(bytes, pos, pose_indices(), first, n);
}

bool CompactPointData::append_arrays(std::istream& in, std::uint64_t n)
{
    const std::uint64_t b = bytes_per_point();
    // Dividing the limit by b tests for overflow before n * b is computed; the test for 0 keeps
    // the division defined when the cell has no arrays.
    if (b != 0 && n > std::numeric_limits<std::uint64_t>::max() / b)
        return false;
    const std::uint64_t total = n * b;
    // Never size the cell from a count the stream cannot back.
    if (!stream_holds(in, total) || n > std::numeric_limits<size_t>::max() - m_num_points)
        return false;
    // The old count is where the new points start, so it has to be taken before the resize.
    const size_t first = static_cast<size_t>(m_num_points);
    // Growth comes before the read: when the read then fails, the result is false but the cell
    // already has the additional points.
    resize(first + static_cast<size_t>(n));
    if (total == 0)
        return true;
    ByteVector bytes(static_cast<size_t>(total));
    if (!read_byte_array(in, bytes.data(), total, ByteArrayRaw))
        return false;
    return copy_in(bytes, first, static_cast<size_t>(n));
}

// Replaces the contents where append_arrays extends them: the cell is resized to n and filled from
// index 0. With n = 0 it ends up empty and nothing is read. A count that overflows or exceeds what
// the stream holds is refused before the cell is changed.
bool CompactPointData::read_arrays(std::istream& in, std::uint64_t n)
{
    const std::uint64_t b = bytes_per_point();
    if (b != 0 && n > std::numeric_limits<std::uint64_t>::max() / b)
        return false;
    const std::uint64_t total = n * b;
    if (!stream_holds(in, total))
        return false;
    resize(static_cast<size_t>(n));
    if (total == 0)
        return true;
    ByteVector bytes(static_cast<size_t>(total));
    if (!read_byte_array(in, bytes.data(), total, ByteArrayRaw))
        return false;
    return copy_in(bytes, 0, static_cast<size_t>(n));
}

// Discards what out held and gives it a counterpart for each array present here, sized to n but
// largely unfilled. fill_point_data must follow to write the values.
void CompactPointData::prepare_point_data(PointData& out, size_t n) const
{
    out.clear();
    out.remove_all_properties();
    out.request_points();
    if (normals())
        out.request_normals();
    if (colors())
        out.request_colors();
    if (intensities())
        out.add_intensities8();
    if (cloud_indices())
        request_cloud_indices(out);
    if (pose_indices())
        out.ensure_pose_indices();
    // fill_point_data writes every element of the positions (decoded, or the origin without
    // codes) and of the arrays it reads from this cell: those are not filled with defaults first.
    std::vector<int> written{out.points_handle()};
    // Listing a handle is a promise that fill_point_data writes the whole array. An array listed
    // but not filled would expose unspecified values, so the two functions must be changed
    // together.
    auto take = [&written](const void* from, int handle) {
        if (from && handle >= 0)
            written.push_back(handle);
    };
    take(normals(), out.normals_handle());
    take(colors(), out.rgb8_handle());
    take(intensities(), out.intensities8_handle());
    take(cloud_indices(), out.cloud_indices_handle());
    take(pose_indices(), out.pose_indices_handle());
    out.resize_for_overwrite_slots(n, written);
}

void CompactPointData::decode_points(std::vector<Vec3f>& out) const
{
    const size_t n = static_cast<size_t>(m_num_points);
    out.resize(n);
    if (const std::vector<Vec3us>* codes = points()) {
        const Vec3us* q = codes->data();
        // Local copies cannot alias the floats written to out, so the loop need not reload the
        // origin and extent for each point.
        const Vec3f o = origin;
        const float e = extent;
        for (size_t i = 0; i < n; ++i)
            out[i] = decode_point(q[i], o, e);
    } else {
        std::fill(out.begin(), out.end(), origin);
    }
}

// Output point k is taken from cell point row(k), for k below m. Each row must be below the point
// count, as it is not checked. Positions and normals are decoded to floats, the other arrays
// copied as they are.
template <class Row>
void CompactPointData::fill_point_data(PointData& out, size_t m, Row row) const
{
    prepare_point_data(out, m);
    std::vector<Vec3f>& p = *out.points();
    if (const std::vector<Vec3us>* codes = points()) {
        // point(i), decoded in place.
        const Vec3us* q = codes->data();
        const Vec3f o = origin;
        const float e = extent;
        for (size_t k = 0; k < m; ++k)
            p[k] = decode_point(q[row(k)], o, e);
    } else {
        std::fill(p.begin(), p.end(), origin);
    }
    if (normals()) {
        std::vector<Vec3f>& v = *out.normals();
        for (size_t k = 0; k < m; ++k)
            v[k] = normal(row(k));
    }
    // Copies when both sides have the array, so a missing one is skipped without special cases at
    // the calls.
    auto gather = [&row, m](const auto* from, auto* to) {
        if (!from || !to)
            return;
        for (size_t k = 0; k < m; ++k)
            (*to)[k] = (*from)[row(k)];
    };
    gather(colors(), out.rgb8());
    gather(intensities(), out.intensities8());
    gather(cloud_indices(), out.cloud_indices());
    gather(pose_indices(), out.pose_indices());
}

// Exports the points whose keep byte is nonzero, in their old order. A mask shorter than the cell
// drops the points past its end, and surplus bytes are ignored: keep {1, 0, 1} on five points
// gives rows 0 and 2.
void CompactPointData::to_point_data(PointData& out, const std::vector<unsigned char>& keep) const
{
    const size_t n = std::min(static_cast<size_t>(m_num_points), keep.size());
    std::vector<size_t> rows;
    rows.reserve(n);
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            rows.push_back(i);
    fill_point_data(out, rows.size(), [&rows](size_t k) { return rows[k]; });
}

void CompactPointData::to_point_data(PointData& out) const
{
    fill_point_data(out, static_cast<size_t>(m_num_points), [](size_t k) { return k; });
}

// Gives each point the normal of its nearest source point. The grid notes a source index per
// point, the source normals in use are coded once, the codes are copied, and the undecided points
// are then settled by a kd-tree. A point for which nothing is found keeps its old normal and a
// squared distance of -1.
void CompactPointData::set_normals(const PointData& source, std::vector<float>* nearest_squared)
{
    // Done before the checks on the source, so the caller gets an array of the right size even
    // when the function gives up early.
    if (nearest_squared)
        nearest_squared->assign(static_cast<size_t>(m_num_points), -1.0f);
    if (!normals())
        add_compact_property(SlotNormals, Vec2uc(0, 0));
    const std::vector<Vec3f>* source_points = source.points();
    const std::vector<Vec3f>* source_normals = source.normals();
    if (!source_points || source_points->empty() || !source_normals || source_normals->empty()) {
        LOG_ERROR("set_normals: the source cloud needs points and normals");
        return;
    }
    const size_t n = static_cast<size_t>(m_num_points);
    // The grid decides almost every point; the few with two (nearly) equally near source
    // points take the kd-tree's choice, the source's own or one built as PointData builds it.
    const NearestPointGrid grid(*source_points);
    // The searches of a large cell on several threads; each point's source point is noted
    // first, then the normals are coded and copied.
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    constexpr size_t kPointsPerThread = 65536;
    const size_t threads = thread_parts_for(n, kPointsPerThread);
    std::vector<std::uint32_t> nearest_of(n, kNone);
    const size_t sources = source_normals->size();
    // A source with fewer normals than points can yield an index without a normal; it is dropped
    // here and the point stays at kNone. The write goes to element i alone, so calls for different
    // points do not collide.
    auto found = [&nearest_of, sources](size_t i, size_t k) {
        if (k < sources)
            nearest_of[i] = static_cast<std::uint32_t>(k);
    };
    std::vector<size_t> undecided;
    const std::vector<Vec3us>* codes = points();
    if (codes) {
        double first[3], step[3];
        // The cell coordinate on axis a becomes first[a] + step[a] * code, which lets block_of
        // find a point's block without decoding its position.
        grid.code_to_cells(origin, extent, first, step);
        const Vec3us* q = codes->data();
        auto block_of = [&](size_t i, const NearestPointGrid& g) {
            const double t[3] = {first[0] + step[0] * q[i][0], first[1] + step[1] * q[i][1], first[2] + step[2] * q[i][2]};
            return g.block_at_cells(t);
        };
        // point(i), decoded in place.
        const Vec3f o = origin;
        const float e = extent;
        auto position = [q, o, e](size_t i) { return decode_point(q[i], o, e); };
        grid.nearest_all(n, block_of, position, found, undecided, threads);
    } else {
        auto block_of = [&](size_t i, const NearestPointGrid& g) { return g.block_at(point(i)); };
        auto position = [&](size_t i) { return point(i); };
        grid.nearest_all(n, block_of, position, found, undecided, threads);
    }
    // Many points share their nearest source point: each source normal that is taken is coded
    // once.
    std::vector<unsigned char> taken(sources, 0);
    // Marks the source normals in use. When a million points share ten thousand source points, ten
    // thousand normals are compressed instead of a million.
    for (const std::uint32_t k : nearest_of)
        if (k != kNone)
            taken[k] = 1;
    // Entries that are not taken are left uncoded; they are not read, because the copy below uses
    // just the indices marked in taken.
    std::vector<Vec2uc> coded(sources);
    Vec2uc* target = normals()->data();
    // point(i), decoded in place.
    const Vec3us* own_codes = points() ? points()->data() : nullptr;
    const Vec3f own_origin = origin;
    const float own_extent = extent;
    auto own_point = [own_codes, own_origin, own_extent](size_t i) {
        return own_codes ? decode_point(own_codes[i], own_origin, own_extent) : own_origin;
    };
    // This pass must be complete before the next one starts, since that one reads coded. Here the
    // ranges divide the source points, there the points of the cell.
    run_thread_ranges(threads, sources, [&](size_t, size_t from, size_t to) {
        for (size_t k = from; k < to; ++k)
            if (taken[k])
                compress_normal_to_bytes((*source_normals)[k], coded[k].data());
    });
    run_thread_ranges(threads, n, [&](size_t, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const std::uint32_t k = nearest_of[i];
            if (k == kNone)
                continue;
            target[i] = coded[k];
            // Measured from the decoded position, so the rounding of the codes is part of the
            // distance.
            if (nearest_squared)
                (*nearest_squared)[i] = ((*source_points)[k] - own_point(i)).sqrnorm();
        }
    });
    if (undecided.empty())
        return;
    // Restores point order whatever order the threads reported the points in.
    std::sort(undecided.begin(), undecided.end());
    // A built tree of the source is borrowed. Otherwise own holds a new one, which has to outlive
    // the search loop because tree merely points to it.
    const SplatDataKDTree* tree = source.kdtree();
    std::unique_ptr<SplatDataKDTree> own;
    if (!tree || !tree->is_built()) {
        own = std::make_unique<SplatDataKDTree>(SplatDataAdaptor{source_points, source_normals});
        // When the build fails, the points decided by the grid already have their normals; just
        // the undecided ones stay as they were.
        if (!own->build(false, 10)) {
            LOG_ERROR("Failed to build kd-tree. number of points: {}", source_points->size());
            return;
        }
        tree = own.get();
    }
    for (const size_t i : undecided) {
        const Vec3f p = point(i);
        size_t nearest = 0;
        float d2 = 0.0f;
        if (tree->knn_search(p.data(), 1, &nearest, &d2) == 1 && nearest < source_normals->size()) {
            set_normal(i, (*source_normals)[nearest]);
            if (nearest_squared)
                (*nearest_squared)[i] = d2;
        }
    }
}

// Removes the points whose mask byte is 0, keeps the order of the rest and returns how many went.
// A mask of the wrong length changes nothing and returns 0, the same result as a mask that keeps
// every point.
size_t CompactPointData::keep_points(const std::vector<unsigned char>& mask)
{
    const size_t n = static_cast<size_t>(m_num_points);
    if (mask.size() != n)
        return 0;
    // The direct packing needs a cell without further properties and arrays of exactly n elements;
    // otherwise the base kernel does the work.
    bool whole = m_only_compact;
    auto sized = [n](const auto* v) { return !v || v->size() == n; };
    whole = whole && sized(points()) && sized(normals()) && sized(colors()) && sized(intensities()) &&
            sized(cloud_indices()) && sized(pose_indices());
    if (!whole)
        return PointBaseKernel::keep_points(mask);
    size_t kept = 0;
    for (const unsigned char b : mask)
        kept += b ? 1 : 0;
    if (kept == n)
        return 0;
    // The compact arrays are packed in one pass, without a branch on the mask.
    Vec3us* p = points() ? points()->data() : nullptr;
    Vec2uc* nr = normals() ? normals()->data() : nullptr;
    Vec3uc* co = colors() ? colors()->data() : nullptr;
    unsigned char* in = intensities() ? intensities()->data() : nullptr;
    unsigned short* ci = cloud_indices() ? cloud_indices()->data() : nullptr;
    unsigned int* pi = pose_indices() ? pose_indices()->data() : nullptr;
    // Each element is copied to w, but w advances past kept ones alone, so the next copy
    // overwrites a dropped one. With mask {1, 0, 1}, w goes 0, 1, 1, 2 and element 2 lands in
    // place 1. As w never passes r, no unread element is lost.
    size_t w = 0;
    for (size_t r = 0; r < n; ++r) {
        if (p)
            p[w] = p[r];
        if (nr)
            nr[w] = nr[r];
        if (co)
            co[w] = co[r];
        if (in)
            in[w] = in[r];
        if (ci)
            ci[w] = ci[r];
        if (pi)
            pi[w] = pi[r];
        w += mask[r] ? 1 : 0;
    }
    resize(kept);
    return n - kept;
}

namespace {

// From this many points on, the steps that depend on a coordinate's code alone tabulate all
// 65536 codes of an axis instead of decoding every point.
constexpr size_t kTabulateFrom = 16384;

// The crop of one axis as tables over all 65536 codes: the codes kept are lo .. hi (bounds
// included; none when lo > hi) and code[c] is the code that the position of c gets in the
// smaller box. False when the kept codes do not form one run (a degenerate box).
bool tabulate_crop_axis(float o, float e, float m, float new_o, float new_e, unsigned short* code, int& lo, int& hi)
{
    // These start values leave lo > hi when no code is kept, which the caller takes as an empty
    // axis.
    lo = 65536;
    hi = -1;
    int kept = 0;
    for (int c = 0; c < 65536; ++c) {
        const float p = CompactPointData::decode_coordinate(static_cast<unsigned short>(c), o, e);
        const float d = p - o;
        // The same float comparison as in the per-point loop of crop_margin, so both paths keep
        // the same points. With e = 9 and m = 1, offsets from 1 to 8 stay, bounds included.
        const bool in = !(m > d || d > e - m);
        code[c] = CompactPointData::encode_coordinate(p, new_o, new_e);
        if (in) {
            lo = std::min(lo, c);
            hi = c;
            ++kept;
        }
    }
    // Compares the number kept with the length of the range: codes 5, 6, 7 give 3 and 3, whereas 5
    // and 7 give 2 and 3, which a lo .. hi test could not express.
    return kept == 0 || kept == hi - lo + 1;
}

}  // namespace

// Drops the points closer than m to a face of the box and shrinks the box by m on each side:
// origin 0 and extent 9 with m = 1 become 1 and 7. The old box is saved first, because the
// existing codes can be decoded with it alone.
void CompactPointData::crop_margin(float m)
{
    const size_t n = static_cast<size_t>(m_num_points);
    std::vector<unsigned char> keep(n, 1);
    const Vec3f old_origin = origin;
    const float old_extent = extent;
    origin += Vec3f(m, m, m);
    extent = static_cast<float>(static_cast<double>(extent) - 2.0 * static_cast<double>(m));
    std::vector<Vec3us>* q = points();
    // Whether a coordinate is kept and its new code depend on its code alone: in a large
    // cell each of the 65536 codes of an axis is decoded once, into tables.
    if (q && n >= kTabulateFrom) {
        // Three tables in one vector, the one for axis a starting at 65536 * a.
        std::vector<unsigned short> codes(3 * 65536);
        int lo[3], hi[3];
        bool runs = true;
        for (int a = 0; a < 3 && runs; ++a)
            runs = tabulate_crop_axis(old_origin[a], old_extent, m, origin[a], extent, codes.data() + 65536 * a, lo[a],
                                      hi[a]);
        if (runs && (lo[0] > hi[0] || lo[1] > hi[1] || lo[2] > hi[2])) {
            // An axis keeps no code: no point stays.
            std::fill(keep.begin(), keep.end(), 0);
        } else if (runs) {
            const unsigned short* cx = codes.data();
            const unsigned short* cy = cx + 65536;
            const unsigned short* cz = cy + 65536;
            // Unsigned differences: a code below lo wraps to a large value.
            const unsigned span[3] = {static_cast<unsigned>(hi[0] - lo[0]), static_cast<unsigned>(hi[1] - lo[1]),
                                      static_cast<unsigned>(hi[2] - lo[2])};
            Vec3us* v = q->data();
            for (size_t i = 0; i < n; ++i) {
                // Taken by value, as v[i] is overwritten below while c is still needed for the
                // lookups.
                const Vec3us c = v[i];
                // One comparison per axis covers both bounds. With lo = 10 and hi = 20 the span is
                // 10: code 15 gives 5 and stays, code 9 gives 4294967295 and goes. The single &
                // evaluates all three without a branch.
                const bool in = (static_cast<unsigned>(c[0] - lo[0]) <= span[0]) &
                                (static_cast<unsigned>(c[1] - lo[1]) <= span[1]) &
                                (static_cast<unsigned>(c[2] - lo[2]) <= span[2]);
                keep[i] = in ? 1 : 0;
                // Dropped points are coded anew too: they go with the mask.
                v[i] = Vec3us(cx[c[0]], cy[c[1]], cz[c[2]]);
            }
        }
        // When an axis has no single run, no code has been changed yet, so the loop below can
        // still decode them with the old box.
        if (runs) {
            keep_points(keep);
            return;
        }
    }
    // Handles small cells, boxes the tables cannot express and cells without positions. In the
    // last case each point stands at the old origin with offset 0, so a positive margin drops them
    // all.
    for (size_t i = 0; i < n; ++i) {
        Vec3f p = old_origin;
        if (q)
            for (int a = 0; a < 3; ++a)
                p[a] = decode_coordinate((*q)[i][a], old_origin[a], old_extent);
        const Vec3f d = p - old_origin;
        for (int a = 0; a < 3; ++a)
            if (m > d[a] || d[a] > old_extent - m) {
                keep[i] = 0;
                break;
            }
        // Kept points are coded anew in the smaller box.
        if (keep[i] && q)
            for (int a = 0; a < 3; ++a)
                (*q)[i][a] = encode_coordinate(p[a], origin[a], extent);
    }
    keep_points(keep);
}

// Thins the cell to representatives, one per occupied grid cell of side s, chosen by the distance
// to the cell centre. The table path and the fallback both produce a mask for keep_points.
void CompactPointData::grid_subsample(float s)
{
    // The negated comparison also rejects NaN, for which s <= 0 would be false.
    if (!(s > 0.0f) || !std::isfinite(s)) {
        LOG_ERROR("grid_subsample: invalid cell size {}", s);
        return;
    }
    const size_t n = static_cast<size_t>(m_num_points);
    std::vector<unsigned char> keep;
    const std::vector<Vec3us>* q = points();
    // A point's cell key and its distance to the cell centre are those of its decoded position:
    // per axis they depend on the code alone and are tabulated over the codes present, each
    // decoded once. The distance is summed over the axes as Vec3f::sqrnorm sums it.
    bool done = false;
    if (q && n >= kTabulateFrom && n < (size_t(1) << 23)) {
        // Starting from reversed bounds is fine because this branch has at least kTabulateFrom
        // points, so each axis gets a real range.
        int low[3] = {65535, 65535, 65535}, high[3] = {0, 0, 0};
        for (const Vec3us& c : *q)
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], static_cast<int>(c[a]));
                high[a] = std::max(high[a], static_cast<int>(c[a]));
            }
        std::vector<int> key[3];
        std::vector<float> square[3];
        std::vector<unsigned char> valid[3];
        int key_lo[3], key_hi[3];
        bool packable = true;
        for (int a = 0; a < 3 && packable; ++a) {
            // The tables cover the codes in use, not all 65536: low 100 and high 299 need 200
            // entries. Index c stands for code low + c.
            const size_t codes = static_cast<size_t>(high[a] - low[a] + 1);
            key[a].resize(codes);
            square[a].resize(codes);
            valid[a].resize(codes);
            key_lo[a] = std::numeric_limits<int>::max();
            key_hi[a] = std::numeric_limits<int>::min();
            for (size_t c = 0; c < codes; ++c) {
                const float p = decode_coordinate(static_cast<unsigned short>(low[a] + static_cast<int>(c)), origin[a], extent);
                bool ok = true;
                // The cell centre lies at k * s. With s = 0.5 and p = 1.2, p / s is 2.4, k is 2,
                // the centre is 1.0 and d about 0.2. When ok comes back false, the code is marked
                // invalid and does not widen the key range.
                const int k = grid_detail::round_to_cell(p / s, &ok);
                const float d = p - static_cast<float>(k) * s;
                key[a][c] = k;
                square[a][c] = d * d;
                valid[a][c] = ok ? 1 : 0;
                if (ok) {
                    key_lo[a] = std::min(key_lo[a], k);
                    key_hi[a] = std::max(key_hi[a], k);
                }
            }
            // At most 2^21 keys per axis keep the product of the three spans within 2^63, so a
            // cell's code fits 64 bits. The difference is taken in 64 bits because two int keys
            // can lie further apart than an int holds. An axis without a valid key passes and gets
            // span 1.
            packable = key_lo[a] > key_hi[a] ||
                       static_cast<std::int64_t>(key_hi[a]) - key_lo[a] + 1 <= (std::int64_t(1) << 21);
        }
        if (packable) {
            std::uint64_t span[3];
            for (int a = 0; a < 3; ++a)
                span[a] = key_lo[a] > key_hi[a] ? 1 : static_cast<std::uint64_t>(static_cast<std::int64_t>(key_hi[a]) - key_lo[a]) + 1;
            const std::uint64_t cells = span[0] * span[1] * span[2];
            int bits = 0;
            // Finds the smallest bit count that can hold the codes 0 .. cells - 1: 60 cells need 6
            // bits, a single cell 0.
            while (bits < 64 && (std::uint64_t(1) << bits) < cells)
                ++bits;
            std::vector<CellCodedPoint> entries;
            entries.reserve(n);
            for (size_t i = 0; i < n; ++i) {
                const Vec3us& c = (*q)[i];
                const size_t x = static_cast<size_t>(c[0] - low[0]), y = static_cast<size_t>(c[1] - low[1]),
                             z = static_cast<size_t>(c[2] - low[2]);
                // A point with an invalid key on one axis takes no part in the selection.
                if (!(valid[0][x] & valid[1][y] & valid[2][z]))
                    continue;
                float d2 = square[0][x];
                d2 += square[1][y];
                d2 += square[2][z];
                // Numbers the cells with x running fastest. Spans 4, 5, 3 and key offsets 1, 2, 1
                // give 1 + 4 * (2 + 5 * 1) = 29. Distinct cells get distinct codes because each
                // offset is below its span.
                const std::uint64_t code = static_cast<std::uint64_t>(key[0][x] - key_lo[0]) +
                                           span[0] * (static_cast<std::uint64_t>(key[1][y] - key_lo[1]) +
                                                      span[1] * static_cast<std::uint64_t>(key[2][z] - key_lo[2]));
                entries.push_back({code, static_cast<std::uint32_t>(i), d2});
            }
            markNearestPerCode(entries, bits, n, keep);
            done = true;
        }
    }
    // Reached by cells that are too small or too large for the tables, have no positions, or
    // spread over too many keys on an axis.
    if (!done) {
        std::vector<Vec3f> decoded;
        decode_points(decoded);
        selectRepresentativesPerCell(decoded.data(), n, static_cast<double>(s), keep);
    }
    keep_points(keep);
}

// Splits the cell into 3 x 3 x 3 sub-cells with the same arrays, sub-cell (ix, iy, iz) at index ix
// + 3 * iy + 9 * iz. Earlier contents of out are replaced, and sub-cells without points are
// created too. This cell stays unchanged.
void CompactPointData::append_cells(std::vector<std::shared_ptr<CompactPointData>>& out) const
{
    out.resize(27);
    const float u = static_cast<float>(static_cast<double>(extent) / 3.0);
    const int mask = property_mask();
    const size_t n = static_cast<size_t>(m_num_points);
    const std::vector<Vec3us>* q = points();
    std::vector<unsigned char> sub_of(n, 0);
    size_t counts[27] = {};
    for (size_t i = 0; i < n; ++i) {
        int sub[3] = {0, 0, 0};
        for (int a = 0; q && a < 3; ++a)
            sub[a] = std::min(static_cast<int>((*q)[i][a]) / 21845, 2);
        sub_of[i] = static_cast<unsigned char>(sub[0] + 3 * sub[1] + 9 * sub[2]);
        ++counts[sub_of[i]];
    }
    for (int iz = 0; iz < 3; ++iz)
        for (int iy = 0; iy < 3; ++iy)
            for (int ix = 0; ix < 3; ++ix) {
                const Vec3f o = origin + Vec3f(static_cast<float>(ix) * u, static_cast<float>(iy) * u,
                                               static_cast<float>(iz) * u);
                const size_t k = static_cast<size_t>(ix + 3 * iy + 9 * iz);
                auto cell = std::make_shared<CompactPointData>(o, u, mask);
                // The counts are exact, so the passes below write every element. An array added to
                // the mask but not spread below would keep unspecified values.
                cell->resize_for_overwrite(counts[k]);
                out[k] = std::move(cell);
            }
    // Every array is spread over the sub-cells in point order; positions are coded anew in
    // their sub-cell's box.
    auto spread = [&](auto member) {
        if (!(this->*member)())
            return;
        const auto& from = *(this->*member)();
        using Value = typename std::decay_t<decltype(from)>::value_type;
        // One write cursor per sub-cell, advanced with each element. Walking the points in order
        // keeps their order within a sub-cell and hence the arrays parallel to one another.
        Value* to[27];
        for (size_t k = 0; k < 27; ++k)
            to[k] = (out[k].get()->*member)()->data();
        for (size_t i = 0; i < n; ++i)
            *to[sub_of[i]]++ = from[i];
    };
    if (q && n >= kTabulateFrom) {
        // A coordinate's code in its sub-cell depends on its code alone: in a large cell each
        // of the 65536 codes of an axis is decoded and coded anew once, into a table.
        std::vector<unsigned short> table(3 * 65536);
        for (int a = 0; a < 3; ++a)
            for (int c = 0; c < 65536; ++c) {
                // Must be the same split as the one that filled sub_of; otherwise a position would
                // be coded for a box other than the one it is stored in.
                const int sub = std::min(c / 21845, 2);
                const float o = origin[a] + static_cast<float>(sub) * u;
                const float p = decode_coordinate(static_cast<unsigned short>(c), origin[a], extent);
                table[static_cast<size_t>(65536 * a + c)] = encode_coordinate(p, o, u);
            }
        Vec3us* to[27];
        for (size_t k = 0; k < 27; ++k)
            to[k] = out[k]->points()->data();
        for (size_t i = 0; i < n; ++i) {
            const Vec3us& c = (*q)[i];
            *to[sub_of[i]]++ = Vec3us(table[c[0]], table[65536 + c[1]], table[2 * 65536 + c[2]]);
        }
    } else if (q) {
        // The next free index in each sub-cell, needed because the points arrive interleaved.
        size_t at[27] = {};
        for (size_t i = 0; i < n; ++i) {
            const unsigned char k = sub_of[i];
            CompactPointData& target = *out[k];
            const Vec3f p = point(i);
            Vec3us& code = (*target.points())[at[k]++];
            for (int a = 0; a < 3; ++a)
                code[a] = encode_coordinate(p[a], target.origin[a], target.extent);
        }
    }
    // These values do not depend on the box and are copied unchanged; positions were handled above
    // because they had to be coded anew.
    spread(&CompactPointData::normals);
    spread(&CompactPointData::colors);
    spread(&CompactPointData::intensities);
    spread(&CompactPointData::cloud_indices);
    spread(&CompactPointData::pose_indices);
}

}  // namespace Xol
