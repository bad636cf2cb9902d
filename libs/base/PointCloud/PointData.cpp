/*
 * Stores a point cloud as a set of parallel per-point arrays and keeps their lengths, their order
 * and the structures derived from them consistent. The base kernel changes all arrays together,
 * and PointData adds cached pointers to the standard arrays, a trajectory of capture poses, a
 * kd-tree, a space partition and neighbour lists. Adding, removing, renaming or replacing an array
 * has to be followed by a refresh of the cached handles, because the accessors read those and not
 * the property store. Changing the number or order of points makes the derived structures stale,
 * so such methods either free them or clear their valid flags. Optional arrays are created on
 * request with a fill value, and readers choose between alternative encodings of the same
 * quantity.
 */
#include "PointCloud/PointData.h"

#include "File/VectorStreamBuffer.h"
#include "PointCloud/SpacePartition.h"
#include "PointCloud/SpacePartitioner.h"
#include "PointCloud/SplatDataKDTree.h"
#include "PointCloud/PointFilterMask.h"
#include "Utils/ColorHDR.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <stdexcept>

namespace Xol {

// ===========================================================================================
// PointBaseKernel
// ===========================================================================================

PointBaseKernel::PointBaseKernel()
{
    // While the base constructor runs, this call reaches the empty base version even for a
    // PointData, which is why PointData's constructor sets up its own handles.
    update_property_handles();
}

PointBaseKernel::~PointBaseKernel()
{
    PointBaseKernel::clear();
}

void PointBaseKernel::clear()
{
    m_properties.clear();
    m_num_points = 0;
    update_property_handles();
}

// A nonzero mask entry keeps its point. The result is the number of points removed, so 0 means
// that nothing changed, whether the mask had the wrong size or kept everything.
size_t PointBaseKernel::keep_points(const std::vector<unsigned char>& mask)
{
    if (mask.size() != m_num_points)
        return 0;
    return compact(mask);
}

// The sense is the reverse of keep_points: a point that the mask reports as set is dropped. The
// mask is turned into a keep array so that both paths share compact.
size_t PointBaseKernel::remove_filtered(const PointFilterMask& mask)
{
    if (mask.size() != m_num_points)
        return 0;
    std::vector<unsigned char> keep(m_num_points);
    for (size_t i = 0; i < m_num_points; ++i)
        keep[i] = mask.test(i, 0xFFFF) ? 0 : 1;
    return compact(keep);
}

void PointBaseKernel::resize(size_t n)
{
    m_properties.resize(n);
    m_num_points = n;
}

size_t PointBaseKernel::reserve(size_t n)
{
    return m_properties.reserve(n);
}

size_t PointBaseKernel::shrink_to_fit()
{
    m_properties.shrink_to_fit();
    return m_properties.entries.size();
}

void PointBaseKernel::swap_points(size_t i, size_t j)
{
    m_properties.swap_points(i, j);
}

// A longer order is accepted, a shorter one is refused before any array is touched, so the arrays
// cannot end up in different orders.
void PointBaseKernel::reorder(const std::vector<size_t>& order, bool scatter)
{
    if (order.size() < m_num_points) {
        LOG_ERROR("reorder: the order holds {} entries for {} points; nothing changed", order.size(), m_num_points);
        return;
    }
    m_properties.reorder(order, scatter);
}

void PointBaseKernel::update_property_handles() {}

// The handles are looked up again after the arrays are copied, because cached pointers must lead
// to this object's arrays and not to the ones just replaced.
PointBaseKernel& PointBaseKernel::operator=(const PointBaseKernel& other)
{
    if (this == &other)
        return *this;
    m_num_points = other.m_num_points;
    m_properties = other.m_properties;
    update_property_handles();
    return *this;
}

// Copies the half-open range [first, last) over existing points; the cloud never grows here. With
// 10 points and dest 8, a range of 2 fits and a range of 3 is refused.
void PointBaseKernel::copy_points(size_t dest, const PointBaseKernel& other, size_t first, size_t last)
{
    // Written so that no sum can wrap around for huge indices.
    if (first > last || last > other.m_num_points || dest > m_num_points || last - first > m_num_points - dest) {
        LOG_ERROR("copy_points: points [{}, {}) of {} do not fit at {} into {} points; nothing copied", first, last,
                  other.m_num_points, dest, m_num_points);
        return;
    }
    m_properties.copy_range(first, last, other.m_properties, dest);
}

// For the largest possible index, index + 1 wraps to 0, and the range check then rejects the call
// because first exceeds last.
void PointBaseKernel::copy_points(size_t dest, const PointBaseKernel& other, size_t index)
{
    copy_points(dest, other, index, index + 1);
}

// Requires one keep entry per point, which callers must ensure since the size is not checked here.
// Each array is squeezed on its own with the same mask, so entry i of every array still describes
// the same point. For keep = {1, 0, 1} two points stay and the result is 1.
size_t PointBaseKernel::compact(const std::vector<unsigned char>& keep)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_num_points; ++i)
        kept += keep[i] ? 1 : 0;
    // Returning before the resize lets callers read 0 as "unchanged" and keep their acceleration
    // structures.
    if (kept == m_num_points)
        return 0;
    const std::int64_t num_entries = static_cast<std::int64_t>(m_properties.entries.size());
    // A team pays off for large clouds only: the arrays of a smaller one are compacted on the
    // calling thread, which may be one of several working side by side.
    const bool team = m_num_points >= (size_t(1) << 21) && num_entries > 1;
#pragma omp parallel for schedule(dynamic, 1) if (team)
    for (std::int64_t s = 0; s < num_entries; ++s)
        if (PointPropertyBase* p = m_properties.entries[s])
            p->keep_elements(keep);
    // Taken before resize, which overwrites m_num_points with the kept count.
    const size_t removed = m_num_points - kept;
    resize(kept);
    return removed;
}

// ===========================================================================================
// PointData
// ===========================================================================================

namespace {

#define XOL_SP_NAME(id, name, type, def, acc) name,
// The names are in the order of the property list, and the Std ids index this table directly, so
// both must follow that same order.
const char* const kStandardNames[] = {XOL_STANDARD_POINT_PROPERTIES(XOL_SP_NAME)};
#undef XOL_SP_NAME

// Sets or clears `bits` of entry i of a per-point bit array; nothing without the array or
// for an index past its end.
template <typename BitArray>
void set_bits_at(BitArray* array, size_t i, unsigned char bits, bool on)
{
    if (!array || i >= array->size())
        return;
    // Only the given bits change: clearing 0x04 in an entry of 0x05 leaves 0x01.
    if (on)
        (*array)[i] |= bits;
    else
        (*array)[i] &= static_cast<unsigned char>(~bits);
}

}  // namespace

const char* PointData::standard_property_name(int which)
{
    if (which < 0 || which >= NumStandardProperties)
        return "";
    return kStandardNames[which];
}

PointData::PointData()
{
    // The handles need defined values before clear, which reaches delete_pose_indices and would
    // otherwise act on an indeterminate handle.
    std::fill(std::begin(m_handles), std::end(m_handles), -1);
    std::fill(std::begin(m_data), std::end(m_data), nullptr);
    clear();
}

// Delegating to the default constructor gives the assignment an initialised object, since it
// begins by clearing the target.
PointData::PointData(const PointData& other) : PointData()
{
    *this = other;
}

// Makes a deep copy of arrays, trajectory, partition and kd-tree. Cached neighbour lists are not
// carried over; they have to be computed again on the copy.
PointData& PointData::operator=(const PointData& other)
{
    if (this == &other)
        return *this;
    clear();
    m_cloud_properties = other.m_cloud_properties;
    PointBaseKernel::operator=(other);
    m_trajectory = other.m_trajectory;
    if (other.has_space_partition()) {
        m_space_partition = std::make_unique<SpacePartition>(*other.m_space_partition);
        m_flags |= SpacePartitionValid;
    }
    // The tree reads its points in place, so a copy has to be bound to this cloud's arrays.
    // Writing it to bytes and restoring it does that without a rebuild, and it must come after the
    // arrays are assigned. If either step fails, the copy simply has no tree.
    if (other.has_kdtree()) {
        ByteVector bytes;
        if (other.serialize_kdtree(bytes))
            restore_kdtree(bytes);
    }
    LOG_DEBUG_STREAM("Copy operator called on point data" << std::endl);
    return *this;
}

PointData::~PointData()
{
    clear();
}

// An empty cloud still has one default pose, so the trajectory is not empty after a clear. The
// pose indices go as well, because they would refer to poses that no longer exist.
void PointData::clear()
{
    m_cloud_properties.clear();
    PointBaseKernel::clear();
    invalidate_acceleration();
    m_trajectory.clear();
    m_trajectory.add_pose(Pose());
    delete_pose_indices();
}

void PointData::delete_pose_indices()
{
    if (pose_indices_handle() >= 0)
        remove_property(pose_indices_handle());
}

size_t PointData::keep_points(const std::vector<unsigned char>& mask)
{
    const size_t removed = PointBaseKernel::keep_points(mask);
    if (removed > 0)
        invalidate_acceleration();
    return removed;
}

size_t PointData::remove_filtered(const PointFilterMask& mask)
{
    const size_t removed = PointBaseKernel::remove_filtered(mask);
    if (removed > 0)
        invalidate_acceleration();
    return removed;
}

// New elements of standard arrays get their listed default; with 3 points grown to 5, elements 3
// and 4 are filled. An unchanged size returns early and keeps the acceleration structures. The
// cached pointers stay good because they address the vector objects, not their elements.
void PointData::resize(size_t n)
{
    if (n == m_num_points)
        return;
    const size_t old = m_num_points;
    PointBaseKernel::resize(n);
    if (n > old) {
#define XOL_SP_FILL(id, name, type, def, acc)                      \
    if (std::vector<type>* v = acc())                              \
        std::fill(v->begin() + old, v->end(), static_cast<type>(def));
        XOL_STANDARD_POINT_PROPERTIES(XOL_SP_FILL)
#undef XOL_SP_FILL
    }
    invalidate_acceleration();
}

// For callers that are about to write whole arrays: the listed standard properties are created if
// missing and are left out of the default fill. Ids out of range are ignored, and a repeated id
// does no harm because the skip list is only searched.
void PointData::resize_for_overwrite(size_t n, const std::vector<int>& overwritten)
{
    std::vector<PointPropertyBase*> skip;
    for (int which : overwritten) {
        if (which < 0 || which >= NumStandardProperties)
            continue;
        if (m_handles[which] < 0) {
            switch (which) {
#define XOL_SP_ADD(id, name, type, def, acc)                               \
    case Std##id:                                                          \
        m_properties.add(new PointPropertyT<type>(kStandardNames[which]));      \
        break;
                XOL_STANDARD_POINT_PROPERTIES(XOL_SP_ADD)
#undef XOL_SP_ADD
            }
            // A new array starts empty: every element up to n is the caller's to write.
            update_property_handles();
        }
        // Array objects are remembered by pointer, not by handle, so later additions in this loop
        // cannot make the list refer to another property.
        skip.push_back(m_properties.entries[m_handles[which]]);
    }
    resize_skipping_fill(n, skip);
}

// Same contract for properties named by slot, which also covers non-standard ones. Slots that are
// negative, past the end or empty are ignored, and nothing is created.
void PointData::resize_for_overwrite_slots(size_t n, const std::vector<int>& handles)
{
    std::vector<PointPropertyBase*> skip;
    for (int slot : handles)
        if (slot >= 0 && size_t(slot) < m_properties.entries.size() && m_properties.entries[size_t(slot)])
            skip.push_back(m_properties.entries[size_t(slot)]);
    resize_skipping_fill(n, skip);
}

// Unlike resize, this has no shortcut for an unchanged size: the caller will overwrite contents,
// so the acceleration structures must go even when n stays the same.
void PointData::resize_skipping_fill(size_t n, const std::vector<PointPropertyBase*>& skip)
{
    const size_t old = m_num_points;
    for (PointPropertyBase* p : m_properties.entries) {
        if (!p)
            continue;
        if (std::find(skip.begin(), skip.end(), p) != skip.end())
            p->resize_for_overwrite(n);
        else
            p->resize(n);
    }
    m_num_points = n;
    if (n > old) {
// A non-null accessor implies a valid handle, so indexing the entries with it is sound once the
// first condition has passed.
#define XOL_SP_FILL(id, name, type, def, acc)                                                    \
    if (std::vector<type>* v = acc();                                                            \
        v && std::find(skip.begin(), skip.end(), m_properties.entries[m_handles[Std##id]]) == skip.end()) \
        std::fill(v->begin() + old, v->end(), static_cast<type>(def));
        XOL_STANDARD_POINT_PROPERTIES(XOL_SP_FILL)
#undef XOL_SP_FILL
    }
    update_property_handles();
    invalidate_acceleration();
}

void PointData::swap_points(size_t i, size_t j)
{
    PointBaseKernel::swap_points(i, j);
    // Clearing the flags is enough to hide the tree, partition and neighbour lists, since their
    // accessors test the flags first. The memory is held until they are rebuilt or invalidated.
    m_flags = 0;
}

void PointData::reorder(const std::vector<size_t>& order, bool scatter)
{
    PointBaseKernel::reorder(order, scatter);
    invalidate_acceleration();
}

void PointData::update_property_handles()
{
// A property counts as standard only if both its name and its element type match. Otherwise the
// handle becomes -1 and the accessor yields null.
#define XOL_SP_HANDLE(id, name, type, def, acc)                                              \
    {                                                                                       \
        int h = -1;                                                                         \
        find_property<type>(h, name);                                                       \
        m_handles[Std##id] = h;                                                             \
        m_data[Std##id] = h >= 0 ? static_cast<void*>(&property<type>(h)) : nullptr;       \
    }
    XOL_STANDARD_POINT_PROPERTIES(XOL_SP_HANDLE)
#undef XOL_SP_HANDLE
    // The kd-tree reads "Points" and "Normals" in place: once either array is removed or
    // replaced, the tree would read freed memory, so it goes.
    if (m_kdtree && (m_kdtree->adaptor().points != points() ||
                     (m_kdtree->adaptor().normals && m_kdtree->adaptor().normals != normals()))) {
        m_kdtree.reset();
        m_flags &= ~KDTreeValid;
    }
}

void PointData::remove_property(int handle)
{
    m_properties.remove(handle);
    update_property_handles();
}

// A rename can turn an array into a standard one or stop it being one, so the lookup has to run
// again.
void PointData::rename_property(const std::string& old_name, const std::string& new_name)
{
    if (PointPropertyBase* p = m_properties.find(old_name)) {
        p->set_name(new_name);
        update_property_handles();
    }
}

void PointData::remove_all_properties()
{
    m_properties.remove_all();
    update_property_handles();
}

// The layout comes from the other cloud but the length from this one, hence the resize before the
// handles are refreshed.
void PointData::copy_property_layout(const PointData& other)
{
    m_properties.assign_layout(other.m_properties);
    m_properties.resize(m_num_points);
    update_property_handles();
}

// Creates the array only if it is missing and reports whether it did. An existing array keeps its
// contents, so requesting a property twice never resets data. T must be the element type listed
// for that property, or the refresh would not recognise the new array.
template <typename T>
bool PointData::require_property(int which, const T& fill)
{
    if (m_handles[which] >= 0)
        return false;
    int h = -1;
    add_property<T>(h, kStandardNames[which]);
    std::vector<T>& v = property<T>(h);
    std::fill(v.begin(), v.end(), fill);
    return true;
}

void PointData::request_points()
{
    require_property(StdPoints, Vec3f(0.0f, 0.0f, 0.0f));
}

void PointData::request_normals()
{
    require_property(StdNormals, Vec3f(0.0f, 0.0f, -1.0f));
}

void PointData::request_colors()
{
    require_property(StdRGB8, Vec3uc(255, 255, 255));
}

void PointData::request_status_bits()
{
    require_property(StdStatusBits, static_cast<unsigned char>(0));
}

void PointData::request_cliplines()
{
    require_property(StdCliplines, Vec3f(1.0f, 0.0f, -3.4028235e38f));
}

// The fill value -1 is what valid_point_mask treats as unlabelled.
void PointData::request_labels()
{
    require_property(StdLabels, -1);
}

void PointData::request_indices32()
{
    require_property(StdIndices32, -1);
}

// Moves an int array named "RegionLabels" into the standard labels and deletes it. Labels already
// present are overwritten for the copied length; without the old array nothing happens.
void PointData::request_region_labels()
{
    int old = -1;
    if (!find_property<int>(old, "RegionLabels"))
        return;
    request_labels();
    find_property<int>(old, "RegionLabels");  // the handles may have moved
    std::vector<int>& labels_out = *labels();
    const std::vector<int>& in = property<int>(old);
    std::copy(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(std::min(in.size(), labels_out.size())),
              labels_out.begin());
    remove_property(old);
}

// Removes the points whose label is -1 and returns how many went. If labels were just requested
// and never assigned, that is the whole cloud. Without a label array nothing is removed.
size_t PointData::valid_point_mask()
{
    const std::vector<int>* l = labels();
    if (!l)
        return 0;
    std::vector<unsigned char> mask(l->size());
    bool unlabelled = false;
    for (size_t i = 0; i < l->size(); ++i) {
        mask[i] = (*l)[i] != -1 ? 1 : 0;
        unlabelled = unlabelled || mask[i] == 0;
    }
    return unlabelled ? keep_points(mask) : 0;
}

void PointData::add_intensities8()
{
    require_property(StdIntensities8, static_cast<unsigned char>(255));
}

void PointData::ensure_points_double()
{
    require_property(StdPointsd, Vec3d(0.0, 0.0, 0.0));
}

// The fill value names no pose: vector_to_capture_origin falls back to the first pose for it, and
// append passes it on unshifted.
void PointData::ensure_pose_indices()
{
    require_property(StdPoseIndices, 0xFFFFFFFFu);
}

void PointData::ensure_filter_bits()
{
    require_property(StdFilterBits, static_cast<unsigned char>(0));
}

void PointData::ensure_row_col_index()
{
    require_property(StdRowColIndex, OpenMesh::Vec2ui(0u, 0u));
}

void PointData::ensure_timestamps()
{
    require_property(StdTimeStamps, 0.0);
}

bool PointData::has_colors() const
{
    return rgb8() || rgb16() || rgb32() || y16uv8();
}

bool PointData::has_hdr_colors() const
{
    return rgb32() || y16uv8();
}

bool PointData::has_intensities() const
{
    return intensities8() || intensities32();
}

bool PointData::has_sphericals() const
{
    return sphericals() || (spherical_compressed_angles() && spherical_distances());
}

// Single precision positions win over double ones when both exist. An index past the end throws,
// as does a cloud with neither array.
Vec3d PointData::position(size_t i) const
{
    if (const auto* p = points()) {
        const Vec3f& v = p->at(i);
        return Vec3d(v[0], v[1], v[2]);
    }
    if (const auto* p = points_d())
        return p->at(i);
    throw std::out_of_range("PointData::position: the cloud has no positions");
}

float PointData::intensity(size_t i) const
{
    if (const auto* p = intensities32())
        return p->at(i);
    // Bytes are scaled to 0..1, so 51 gives 0.2, while float intensities are returned unscaled.
    if (const auto* p = intensities8())
        return static_cast<float>(p->at(i)) / 255.0f;
    throw std::out_of_range("PointData::intensity: the cloud has no intensities");
}

Vec3f PointData::hdr_color(size_t i) const
{
    if (const auto* p = rgb32())
        return p->at(i);
    if (const auto* p = y16uv8())
        return unpack_log_luminance_color(p->at(i));
    throw std::out_of_range("PointData::hdr_color: the cloud has no HDR colours");
}

// Picks the array in the same order as hdr_color, so a value written here is the one read back,
// apart from what the packed form loses.
void PointData::set_hdr_color(size_t i, const Vec3f& color)
{
    if (auto* p = rgb32()) {
        p->at(i) = color;
        return;
    }
    if (auto* p = y16uv8()) {
        p->at(i) = pack_log_luminance_color(color);
        return;
    }
    throw std::out_of_range("PointData::set_hdr_color: the cloud has no HDR colours");
}

// The upper 17 bits hold the azimuth in steps of 360/131072 degrees, the lower 15 bits the
// elevation in steps of 180/32768. An azimuth code of 65536 gives 180 degrees and an elevation
// code of 16384 gives 90. Neither angle can reach its upper bound of 360 or 180.
void PointData::decode_spherical_angles(unsigned int v, float& azimuth, float& elevation)
{
    azimuth = static_cast<float>(static_cast<double>(v >> 15) * 360.0 / 131072.0);
    elevation = static_cast<float>(static_cast<double>(v & 0x7FFFu) * 180.0 / 32768.0);
}

// The components are distance, azimuth and elevation, in that order, when built from the
// compressed arrays. The full array takes precedence and is returned as stored.
Vec3f PointData::spherical(size_t i) const
{
    if (const auto* p = sphericals())
        return p->at(i);
    const auto* angles = spherical_compressed_angles();
    const auto* distances = spherical_distances();
    if (!angles || !distances)
        throw std::out_of_range("PointData::spherical: the cloud has no spherical coordinates");
    float azimuth = 0, elevation = 0;
    decode_spherical_angles(angles->at(i), azimuth, elevation);
    return Vec3f(distances->at(i), azimuth, elevation);
}

// The result points from the point to the pose position and is not normalised: point (1, 2, 3)
// with a pose at (0, 0, 5) gives (-1, -2, 2). An empty trajectory counts as a pose at the origin.
Vec3d PointData::vector_to_capture_origin(size_t i) const
{
    const auto* p = points();
    if (!p)
        throw std::out_of_range("PointData::vector_to_capture_origin: the cloud has no \"Points\"");
    const Vec3f& v = p->at(i);
    // A pose index that names no pose (such as the fill value) falls back to the first pose.
    size_t pose = 0;
    if (const auto* pi = pose_indices(); pi && i < pi->size() && (*pi)[i] < m_trajectory.size())
        pose = (*pi)[i];
    const Vec3d origin = m_trajectory.empty() ? Vec3d(0.0, 0.0, 0.0) : m_trajectory[pose].position;
    return Vec3d(origin[0] - v[0], origin[1] - v[1], origin[2] - v[2]);
}

// Throws without the filter array, whereas test_status answers false for a missing array or an
// index past the end.
bool PointData::test_filter(size_t i, unsigned char bits) const
{
    const auto* f = filter_bits();
    if (!f)
        throw std::out_of_range("PointData::test_filter: the cloud has no \"FilterBits\"");
    return (f->at(i) & bits) != 0;
}

bool PointData::test_status(size_t i, unsigned char bits) const
{
    const auto* s = status_bits();
    return s && i < s->size() && ((*s)[i] & bits) != 0;
}

void PointData::set_status(size_t i, unsigned char bits, bool on)
{
    set_bits_at(status_bits(), i, bits, on);
}

void PointData::set_status_all(unsigned char bits, bool on)
{
    auto* s = status_bits();
    if (!s)
        return;
    const unsigned char clear_mask = static_cast<unsigned char>(~bits);
    for (unsigned char& v : *s)
        v = on ? static_cast<unsigned char>(v | bits) : static_cast<unsigned char>(v & clear_mask);
}

void PointData::set_filter(size_t i, unsigned char bits, bool on)
{
    set_bits_at(filter_bits(), i, bits, on);
}

// The keep array must hold one entry per point. Structures are dropped only if points really went.
size_t PointData::remove_where(const std::vector<unsigned char>& keep)
{
    const size_t removed = compact(keep);
    if (removed > 0)
        invalidate_acceleration();
    return removed;
}

size_t PointData::remove_deleted_points()
{
    const auto* s = status_bits();
    if (!s)
        return 0;
    std::vector<unsigned char> keep(m_num_points);
    for (size_t i = 0; i < m_num_points; ++i)
        keep[i] = ((*s)[i] & PointStatusDeleted) ? 0 : 1;
    return remove_where(keep);
}

size_t PointData::remove_filtered_points(unsigned char bits)
{
    const auto* f = filter_bits();
    if (!f)
        return 0;
    std::vector<unsigned char> keep(m_num_points);
    for (size_t i = 0; i < m_num_points; ++i)
        keep[i] = ((*f)[i] & bits) ? 0 : 1;
    return remove_where(keep);
}

// Appends the other cloud's points after the n existing ones. With merge_poses its poses are
// appended too and its pose indices shifted by the old pose count: with 2 own poses, index 1
// becomes 3. When both clouds have only the identity pose, no merge is needed and no index array
// is created.
void PointData::append(const PointData& other, bool merge_poses)
{
    const size_t n = m_num_points;
    const size_t m = other.m_num_points;
    // Read everything of the other cloud that this cloud's changes could alter (appending a
    // cloud to itself).
    const bool both_identity = has_only_identity_pose() && other.has_only_identity_pose();
    const bool other_has_pose_indices = other.pose_indices() != nullptr;
    const Trajectory other_trajectory = other.m_trajectory;

    resize(n + m);
    m_properties.copy_range(0, m, other.m_properties, n);

    if (!merge_poses || both_identity)
        return;

    // The shift has to be read before the loop adds poses.
    const size_t p = m_trajectory.size();
    for (size_t k = 0; k < other_trajectory.size(); ++k)
        m_trajectory.add_pose(other_trajectory[k]);

    if (!pose_indices()) {
        ensure_pose_indices();
        // Points that had no index belonged to the first pose implicitly, so they get 0. The
        // appended ones are set in the loop below.
        std::fill(pose_indices()->begin(), pose_indices()->begin() + n, 0u);
    }
    std::vector<unsigned int>& own = *pose_indices();
    for (size_t j = 0; j < m; ++j) {
        const unsigned int src = other_has_pose_indices ? (*other.pose_indices())[j] : 0u;
        // A point without a pose keeps the fill value instead of wrapping into a real pose.
        own[n + j] = src == 0xFFFFFFFFu ? src : static_cast<unsigned int>(src + p);
    }
    invalidate_acceleration();
}

// The flags are cleared even if the range was refused, so a rejected copy also hides the
// acceleration structures.
void PointData::copy_points(size_t dest, const PointData& other, size_t first, size_t last)
{
    PointBaseKernel::copy_points(dest, other, first, last);
    m_flags = 0;
}

void PointData::copy_points(size_t dest, const PointData& other, size_t index)
{
    copy_points(dest, other, index, index + 1);
}

bool PointData::has_only_identity_pose() const
{
    return m_trajectory.size() == 1 && m_trajectory[0].is_identity();
}

// Poses and indices are reset together, since old indices would refer to poses that are gone.
void PointData::reset_trajectory()
{
    m_trajectory.clear();
    m_trajectory.add_pose(Pose());
    delete_pose_indices();
}

size_t PointData::memory_bytes() const
{
    size_t bytes = 0;
    for (const auto* p : m_properties.entries)
        if (p)
            bytes += p->size_in_bytes();
    return bytes;
}

void PointData::print_property_stats(const std::string& title) const
{
    LOG_DEBUG_STREAM((title.empty() ? std::string("Property stats") : title) << "\n");
    LOG_DEBUG_STREAM("    Points    : " << m_num_points << "\n");
    LOG_DEBUG_STREAM("    Properties: " << m_properties.entries.size() << "\n");
    for (size_t i = 0; i < m_properties.entries.size(); ++i)
        if (const auto* p = m_properties.entries[i])
            LOG_DEBUG_STREAM("        Property " << i << ": " << p->name() << " (" << p->size_in_bytes() << " bytes)\n");
    LOG_DEBUG_STREAM("        Memory    : " << memory_bytes() / 1048576 << " MB" << std::endl);
}

// --- acceleration structures ---------------------------------------------------------------

void PointData::invalidate_acceleration()
{
    // Frees all three structures, where swap_points and copy_points only mark them stale.
    m_kdtree.reset();
    m_space_partition.reset();
    clear_cached_neighbors();
    m_flags = 0;
}

void PointData::release_kdtree()
{
    m_kdtree.reset();
    m_flags &= ~KDTreeValid;
}

bool PointData::has_kdtree() const
{
    return (m_flags & KDTreeValid) && m_kdtree;
}

SplatDataKDTree* PointData::kdtree() const
{
    return (m_flags & KDTreeValid) ? m_kdtree.get() : nullptr;
}

// The old tree goes first, so a failed build leaves the cloud without one. The new tree refers to
// this cloud's arrays instead of owning the points, which ties it to their current contents and
// order.
void PointData::build_kdtree(size_t max_leaf_size, bool verbose)
{
    m_flags &= ~KDTreeValid;
    m_kdtree.reset();
    auto tree = std::make_unique<SplatDataKDTree>(SplatDataAdaptor{points(), normals()});
    if (!tree->build(verbose, max_leaf_size)) {
        LOG_ERROR("Failed to build kd-tree. number of points: {}", m_num_points);
        return;
    }
    m_kdtree = std::move(tree);
    m_flags |= KDTreeValid;
}

// A cloud without a tree succeeds with empty bytes; false means that writing failed. Exceptions
// from the stream or the tree are turned into that result.
bool PointData::serialize_kdtree(ByteVector& bytes) const
{
    bytes.clear();
    if (!has_kdtree())
        return true;
    bool ok = false;
    try {
        VectorStreamBuffer buffer(bytes);
        std::ostream out(&buffer);
        ok = m_kdtree->write(out);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok)
        LOG_ERROR("Failed to store KDTree");
    return ok;
}

// The bytes must come from a tree over the same points in the same order, as the tree is bound to
// the current arrays. On failure the previous tree is gone too.
bool PointData::restore_kdtree(const ByteVector& bytes)
{
    m_flags &= ~KDTreeValid;
    m_kdtree.reset();
    auto tree = std::make_unique<SplatDataKDTree>(SplatDataAdaptor{points(), normals()});
    if (tree->size() == 0 || !tree->restore(bytes.data(), bytes.size())) {
        LOG_ERROR("Failed to restore KDTree");
        return false;
    }
    m_kdtree = std::move(tree);
    m_flags |= KDTreeValid;
    return true;
}

// Each list holds at most k neighbours: the k nearest are searched first and those beyond the
// radius dropped, so a dense region may have more points in range than are listed. The old lists
// are gone even if no tree can be built.
void PointData::compute_cached_neighbors(size_t k, double radius, bool verbose)
{
    clear_cached_neighbors();
    bool temporary = false;
    if (!has_kdtree()) {
        build_kdtree(10, false);
        temporary = true;
    }
    if (!has_kdtree())
        return;
    const SplatDataKDTree& tree = *m_kdtree;
    const std::vector<Vec3f>& pts = *points();
    const size_t n = m_num_points;
    const size_t kk = std::min(k, n);
    // The search returns squared distances, so the limit is squared as well: a radius of 0.5
    // compares against 0.25.
    const double r2 = radius * radius;
    // Sized before the parallel loop so that each iteration writes only its own slot and no lock
    // is needed.
    m_neighbors.assign(n, nullptr);
    const std::int64_t sn = static_cast<std::int64_t>(n);
#pragma omp parallel
    {
        std::vector<size_t> idx(kk);
        std::vector<float> d2(kk);
#pragma omp for schedule(static)
        for (std::int64_t i = 0; i < sn; ++i) {
            const size_t found = tree.knn_search(pts[i].data(), kk, idx.data(), d2.data());
            auto list = std::make_shared<std::vector<unsigned int>>();
            list->reserve(found);
            for (size_t j = 0; j < found; ++j)
                if (d2[j] <= r2)
                    list->push_back(static_cast<unsigned int>(idx[j]));
            list->shrink_to_fit();
            m_neighbors[i] = std::move(list);
        }
    }
    // A tree built just for this call is dropped again; one that existed before stays.
    if (temporary) {
        m_kdtree.reset();
        m_flags &= ~KDTreeValid;
    }
    if (verbose)
        LOG_DEBUG_STREAM(std::endl);
    m_flags |= NeighborsValid;
}

// Null means that no lists are valid or the index is out of range, while an empty list means no
// neighbour lay within the radius. The cloud keeps ownership, so the pointer must not outlive the
// next clear or recomputation.
const std::vector<unsigned int>* PointData::cached_neighbors(size_t i) const
{
    if (!(m_flags & NeighborsValid) || i >= m_neighbors.size())
        return nullptr;
    return m_neighbors[i].get();
}

void PointData::clear_cached_neighbors()
{
    // Swapping with an empty vector releases the capacity too, which clear would keep.
    std::vector<std::shared_ptr<std::vector<unsigned int>>>().swap(m_neighbors);
    m_flags &= ~NeighborsValid;
}

bool PointData::has_space_partition() const
{
    return (m_flags & SpacePartitionValid) && m_space_partition;
}

SpacePartition* PointData::space_partition() const
{
    return (m_flags & SpacePartitionValid) ? m_space_partition.get() : nullptr;
}

// Works on local results first, so if the computation fails, the points are not reordered and the
// old partition is not replaced.
bool PointData::build_space_partition(const SpacePartitionParams& params, bool verbose)
{
    auto partition = std::make_unique<SpacePartition>();
    std::vector<size_t> order;
    if (!compute_space_partition(params, *this, *partition, order, verbose))
        return false;
    reorder(order, false);  // drops the kd-tree, the neighbour lists and the old partition
    // Must follow reorder, which would reset a partition stored earlier.
    m_space_partition = std::move(partition);
    m_flags |= SpacePartitionValid;
    return true;
}

// Takes a copy and, unlike build_space_partition, does not reorder, so the points must already be
// in the order the partition describes.
void PointData::set_space_partition(const SpacePartition& partition)
{
    m_flags &= ~SpacePartitionValid;
    m_space_partition = std::make_unique<SpacePartition>(partition);
    m_flags |= SpacePartitionValid;
}

}  // namespace Xol
