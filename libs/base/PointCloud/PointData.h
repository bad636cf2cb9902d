#pragma once
// A point cloud in memory: a point count and named per-point arrays (with 26 standard
// properties addressed by name), per-cloud properties, the trajectory of capture poses and
// optional acceleration structures (kd-tree, neighbour lists, space partition).
//
// PointBaseKernel holds the count and the arrays and defines the editing operations that keep
// every array aligned with the points; PointData maintains its cached handles, the defaults of
// new elements and the acceleration structures on top of them.

#include "Geometry/VariantEntryMap.h"
#include "File/ByteArray.h"
#include "PointCloud/PointProperty.h"
#include "Geometry/Trajectory.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Xol {

class ColorGrading;
class PointFilterMask;
class SpacePartition;
struct SpacePartitionParams;
struct SplatDataAdaptor;
template <class Adaptor>
class SplatDataKDTreeT;
using SplatDataKDTree = SplatDataKDTreeT<SplatDataAdaptor>;

// Bits of "StatusBits".
enum PointStatusBits : unsigned char {
    PointStatusDeleted = 1,
    PointStatusSelected = 4,
    PointStatusNormalCell = 32,
    PointStatusRegionTaken = 128,
};

// Bits of "FilterBits".
enum PointFilterBits : unsigned char {
    PointFilterInvalid = 1,
    PointFilterMasked = 64,
};

class PointBaseKernel
{
public:
    PointBaseKernel();
    virtual ~PointBaseKernel();

    // Empties every array (arrays and slots stay), count 0.
    virtual void clear();
    // Keeps the points whose mask byte is non-zero, in their order. The mask must hold one
    // byte per point, else nothing happens. Returns the number removed.
    virtual size_t keep_points(const std::vector<unsigned char>& mask);
    // Removes the points whose flag word is non-zero. The mask must match the count.
    virtual size_t remove_filtered(const PointFilterMask& mask);
    virtual void resize(size_t n);
    virtual size_t reserve(size_t n);
    virtual size_t shrink_to_fit();
    virtual void swap_points(size_t i, size_t j);
    // Gather (scatter false): new point i is old point order[i]; scatter: old point i moves
    // to order[i]. `order` must be a permutation of [0, count).
    virtual void reorder(const std::vector<size_t>& order, bool scatter);
    virtual void update_property_handles();

    // Count and a deep copy of the arrays in the same slots.
    PointBaseKernel& operator=(const PointBaseKernel& other);

    // Copies points [first, last) of `other` to this cloud from `dest` on, array by array
    // paired by name. This cloud must already hold dest + (last - first) points.
    void copy_points(size_t dest, const PointBaseKernel& other, size_t first, size_t last);
    void copy_points(size_t dest, const PointBaseKernel& other, size_t index);

    std::uint64_t size() const { return m_num_points; }
    bool empty() const { return m_num_points == 0; }
    PointPropContainter& properties() { return m_properties; }
    const PointPropContainter& properties() const { return m_properties; }

protected:
    // Compacts every array to the points whose keep byte is non-zero (relative order kept),
    // then resizes (virtually) to their number. Returns the number removed.
    size_t compact(const std::vector<unsigned char>& keep);

    std::uint64_t m_num_points = 0;
    PointPropContainter m_properties;
};

// The standard properties: identifier, name, element type, value of new elements, accessor.
#define XOL_STANDARD_POINT_PROPERTIES(X)                                                             \
    X(Points, "Points", Vec3f, Vec3f(0.0f, 0.0f, 0.0f), points)                                     \
    X(Pointsd, "Pointsd", Vec3d, Vec3d(0.0, 0.0, 0.0), points_d)                                    \
    X(Sphericals, "Sphericals", Vec3f, Vec3f(0.0f, 0.0f, 0.0f), sphericals)                         \
    X(SphericalCompressedAngles, "SphericalCompressedAngles", unsigned int, 0u,                     \
      spherical_compressed_angles)                                                                  \
    X(SphericalDistances, "SphericalDistances", float, 0.0f, spherical_distances)                   \
    X(Normals, "Normals", Vec3f, Vec3f(0.0f, 0.0f, -1.0f), normals)                                 \
    X(Indices32, "Indices32", int, -1, indices32)                                                   \
    X(Indices64, "Indices64", std::int64_t, std::int64_t(-1), indices64)                            \
    X(UIndices32, "UIndices32", unsigned int, 0xFFFFFFFFu, uindices32)                              \
    X(UIndices64, "UIndices64", std::uint64_t, ~std::uint64_t(0), uindices64)                       \
    X(ColorTableIndices, "ColorTableIndices", unsigned char, static_cast<unsigned char>(255),       \
      color_table_indices)                                                                          \
    X(RGB8, "RGB8", Vec3uc, Vec3uc(255, 255, 255), rgb8)                                            \
    X(RGB16, "RGB16", Vec3us, Vec3us(255, 255, 255), rgb16)                                         \
    X(RGB32, "RGB32", Vec3f, Vec3f(1.0f, 1.0f, 1.0f), rgb32)                                        \
    X(Y16UV8, "Y16UV8", unsigned int, 0u, y16uv8)                                                   \
    X(Intensities8, "Intensities8", unsigned char, static_cast<unsigned char>(255), intensities8)  \
    X(Intensities32, "Intensities32", float, 0.0f, intensities32)                                   \
    X(Cliplines, "Cliplines", Vec3f, Vec3f(1.0f, 0.0f, -3.4028235e38f), cliplines)                  \
    X(StatusBits, "StatusBits", unsigned char, static_cast<unsigned char>(0), status_bits)         \
    X(FilterBits, "FilterBits", unsigned char, static_cast<unsigned char>(0), filter_bits)         \
    X(Labels, "Labels", int, -1, labels)                                                            \
    X(PoseIndices, "PoseIndices", unsigned int, 0xFFFFFFFFu, pose_indices)                          \
    X(CloudIndices, "CloudIndices", unsigned short, static_cast<unsigned short>(0xFFFF),            \
      cloud_indices)                                                                                \
    X(TimeStamps, "TimeStamps", double, 0.0, time_stamps)                                           \
    X(RowColIndex, "RowColIndex", OpenMesh::Vec2ui, OpenMesh::Vec2ui(0u, 0u), row_col_index)        \
    X(MixedPixelProbabilityBits, "MixedPixelProbabilityBits", unsigned char,                        \
      static_cast<unsigned char>(0), mixed_pixel_probability_bits)

class PointData : public PointBaseKernel
{
public:
#define XOL_SP_ENUM(id, name, type, def, acc) Std##id,
    enum StandardProperty : int { XOL_STANDARD_POINT_PROPERTIES(XOL_SP_ENUM) NumStandardProperties };
#undef XOL_SP_ENUM

    // Flags of the acceleration structures.
    enum AccelerationFlags : int { KDTreeValid = 1, SpacePartitionValid = 2, NeighborsValid = 4 };

    PointData();
    PointData(const PointData& other);
    PointData& operator=(const PointData& other);
    ~PointData() override;

    // The name of a standard property.
    static const char* standard_property_name(int which);

    // --- editing (kernel overrides) -------------------------------------------------------
    // Also empties the cloud properties, drops the acceleration structures, resets the
    // trajectory to one identity pose and deletes "PoseIndices".
    void clear() override;
    size_t keep_points(const std::vector<unsigned char>& mask) override;
    size_t remove_filtered(const PointFilterMask& mask) override;
    // Nothing when n equals the count; otherwise new elements get the standard defaults and
    // the acceleration structures are dropped.
    void resize(size_t n) override;
    // Resizes to n points for a reader that writes every new element of the standard
    // properties listed in `overwritten` (added when missing): those are allocated without
    // being filled; every other array gets its defaults as with resize.
    void resize_for_overwrite(size_t n, const std::vector<int>& overwritten);
    // The same for arrays given by their handles (slots), which must exist.
    void resize_for_overwrite_slots(size_t n, const std::vector<int>& handles);
    void swap_points(size_t i, size_t j) override;
    void reorder(const std::vector<size_t>& order, bool scatter) override;
    void update_property_handles() override;

    // --- properties --------------------------------------------------------------------
    // Adds an empty array into the first free slot (or a new one), sizes it to the count
    // (zero-filled) and refreshes the handles. Does not look for an existing one.
    template <typename T>
    void add_property(int& handle, const std::string& name);
    // The first array with that name and exactly that element type.
    template <typename T>
    bool find_property(int& handle, const std::string& name) const;
    // The data of the array in slot `handle` (which must hold a PointPropertyT<T>).
    template <typename T>
    std::vector<T>& property(int handle);
    template <typename T>
    const std::vector<T>& property(int handle) const;
    // Deletes the array in slot `handle` (the slot becomes null) and refreshes the handles.
    void remove_property(int handle);
    void rename_property(const std::string& old_name, const std::string& new_name);
    void remove_all_properties();
    // Empty arrays of the other cloud's layout, sized to this cloud's count.
    void copy_property_layout(const PointData& other);

    // Handle (slot, -1 when absent) of a standard property.
    int standard_handle(int which) const { return m_handles[which]; }

#define XOL_SP_ACCESSOR(id, name, type, def, acc)                                               \
    int acc##_handle() const { return m_handles[Std##id]; }                                     \
    std::vector<type>* acc() { return static_cast<std::vector<type>*>(m_data[Std##id]); }             \
    const std::vector<type>* acc() const { return static_cast<const std::vector<type>*>(m_data[Std##id]); }
    XOL_STANDARD_POINT_PROPERTIES(XOL_SP_ACCESSOR)
#undef XOL_SP_ACCESSOR

    void request_points();
    void request_normals();
    void request_colors();
    void request_status_bits();
    void request_cliplines();
    // Region labels: "Labels" (int, -1 for no region) added and set to -1 when missing.
    void request_labels();
    // "Indices32" (int, -1 for no index) added when missing; otherwise nothing happens.
    void request_indices32();
    // Converts the older "RegionLabels" (when present) into "Labels" and removes it.
    void request_region_labels();
    // Needs "Labels": removes the points labelled -1; returns the number removed.
    size_t valid_point_mask();
    void add_intensities8();
    void ensure_points_double();
    void ensure_pose_indices();
    void ensure_filter_bits();
    void ensure_row_col_index();
    void ensure_timestamps();

    bool has_colors() const;
    bool has_hdr_colors() const;
    bool has_intensities() const;
    bool has_sphericals() const;

    // --- per-point access (std::out_of_range for an index beyond the array read or a missing
    // array) ---------------------------------------------------------------------------------
    Vec3d position(size_t i) const;
    float intensity(size_t i) const;
    Vec3f hdr_color(size_t i) const;
    void set_hdr_color(size_t i, const Vec3f& color);
    // The colour as 8-bit RGB: "RGB8", else "RGB16" scaled down, else the HDR colour.
    Vec3uc rgb8_color(size_t i) const;
    // (distance, azimuth, elevation from +z), degrees.
    Vec3f spherical(size_t i) const;
    Vec3d vector_to_capture_origin(size_t i) const;
    bool test_filter(size_t i, unsigned char bits) const;
    // Unchecked in the original sense, but an index beyond "StatusBits"/"FilterBits" or a
    // missing array reads as false and writes nothing.
    bool test_status(size_t i, unsigned char bits) const;
    void set_status(size_t i, unsigned char bits, bool on);
    void set_status_all(unsigned char bits, bool on);
    void set_filter(size_t i, unsigned char bits, bool on);

    // Decodes a packed angle word: (azimuth, elevation from +z) in degrees.
    static void decode_spherical_angles(unsigned int packed, float& azimuth, float& elevation);

    // --- removal, append, copy -----------------------------------------------------------
    size_t remove_deleted_points();
    size_t remove_filtered_points(unsigned char bits);
    // Appends the other cloud's points; arrays are paired by name (own arrays the other lacks
    // keep their defaults, the other's extra arrays are not added). With `merge_poses` the
    // other's poses are appended and every point gets "PoseIndices" into the joined trajectory.
    void append(const PointData& other, bool merge_poses);
    void copy_points(size_t dest, const PointData& other, size_t first, size_t last);
    void copy_points(size_t dest, const PointData& other, size_t index);

    // --- trajectory, cloud properties, statistics ----------------------------------------
    bool has_only_identity_pose() const;
    void reset_trajectory();
    Trajectory& trajectory() { return m_trajectory; }
    const Trajectory& trajectory() const { return m_trajectory; }
    VariantEntryMap& cloud_properties() { return m_cloud_properties; }
    const VariantEntryMap& cloud_properties() const { return m_cloud_properties; }
    size_t memory_bytes() const;
    void print_property_stats(const std::string& title) const;

    // --- acceleration structures ---------------------------------------------------------
    void invalidate_acceleration();
    bool has_kdtree() const;
    SplatDataKDTree* kdtree() const;
    void build_kdtree(size_t max_leaf_size = 10, bool verbose = false);
    // Drops the kd-tree alone; the space partition and the cached neighbours stay.
    void release_kdtree();
    // Writes the kd-tree's byte form; true with an empty vector when there is no kd-tree.
    bool serialize_kdtree(ByteVector& bytes) const;
    // Replaces the kd-tree by one read from its byte form (which must belong to exactly these
    // points in this order).
    bool restore_kdtree(const ByteVector& bytes);
    // For every point its k nearest points (itself included) within `radius`, nearest first.
    void compute_cached_neighbors(size_t k, double radius, bool verbose = false);
    const std::vector<unsigned int>* cached_neighbors(size_t i) const;
    void clear_cached_neighbors();
    bool has_cached_neighbors() const { return (m_flags & NeighborsValid) != 0; }
    bool has_space_partition() const;
    SpacePartition* space_partition() const;
    // Computes a space partition and reorders the points by it. False (cloud unchanged) when
    // the partition cannot be computed for this cloud or these parameters.
    bool build_space_partition(const SpacePartitionParams& params, bool verbose = false);
    // Stores a copy of the partition; the points are not reordered.
    void set_space_partition(const SpacePartition& partition);

    // --- tools on the whole cloud (PointDataTools.cpp) ----------------------------------
    // A point is skipped when the cloud has "StatusBits", the mask is not 0 and its status
    // byte has any of the mask's bits. False (outputs zero) when no point is taken. A margin
    // grows the box along its own diagonal.
    bool compute_bbox(Vec3d& min, Vec3d& max, double margin = 0.0, unsigned char skip_mask = 0) const;
    bool compute_bbox_in_frame(const Matrix4x4& frame, Vec3d& min, Vec3d& max, double margin = 0.0,
                               unsigned char skip_mask = 0) const;
    // Ritter's approximate bounding sphere.
    bool compute_bounding_sphere(Vec3d& centre, double& radius, unsigned char skip_mask = 0) const;
    // Mean of "Points"; (0, 0, 0) for an empty cloud.
    Vec3d center_of_mass() const;

    // "RGB8" grey values from the intensities (graded when a grading is given).
    bool color_code_intensities(const ColorGrading* grading);
    // "RGB8" from the graded HDR colours; with write_back the graded colours replace them.
    bool colors_from_hdr(const ColorGrading& grading, bool write_back);
    // Automatic white balance and exposure of the HDR colours into `grading`.
    bool white_balance(ColorGrading& grading, double cell_size);
    static void white_balance_default(ColorGrading& grading);

    // "Points" from the spherical coordinates.
    bool compute_cartesian_from_sphericals();
    bool ensure_intensities8();
    // Filter bit 64 from a filter mask of this cloud's point count.
    bool set_filter_from_mask(const PointFilterMask& mask);

    // Positions, normals, clip lines and capture poses; drops the acceleration structures.
    void transform(const Matrix4x4& m);
    void scale(double s);
    // Negates every normal that faces away from its point's capture origin.
    void orient_normals_towards_scanner();

    // Scan-grid keys of the cloud properties ("numColumns", "numRows"); -1 when absent.
    static std::int64_t num_columns(const VariantEntryMap& map);
    static std::int64_t num_rows(const VariantEntryMap& map);
    // n = -1 removes the key.
    static void set_num_columns(VariantEntryMap& map, std::int64_t n);
    static void set_num_rows(VariantEntryMap& map, std::int64_t n);
    // Angular step of the scan grid in radians (estimated from the point count without a
    // complete grid description). Always true.
    bool panorama_grid_parameters(double& dAngle) const;

private:
    template <typename T>
    bool require_property(int which, const T& fill);
    void resize_skipping_fill(size_t n, const std::vector<PointPropertyBase*>& skip);
    size_t remove_where(const std::vector<unsigned char>& keep);
    void delete_pose_indices();

    int m_handles[NumStandardProperties];
    void* m_data[NumStandardProperties];
    VariantEntryMap m_cloud_properties;
    Trajectory m_trajectory;
    std::unique_ptr<SpacePartition> m_space_partition;
    std::unique_ptr<SplatDataKDTree> m_kdtree;
    std::vector<std::shared_ptr<std::vector<unsigned int>>> m_neighbors;
    int m_flags = 0;
};

using PointDataPtr = std::shared_ptr<PointData>;

// --- template members --------------------------------------------------------------------

template <typename T>
void PointData::add_property(int& handle, const std::string& name)
{
    auto* p = new PointPropertyT<T>(name);
    handle = m_properties.add(p);
    p->resize(m_num_points);
    update_property_handles();
}

template <typename T>
bool PointData::find_property(int& handle, const std::string& name) const
{
    for (size_t i = 0; i < m_properties.entries.size(); ++i) {
        const PointPropertyBase* p = m_properties.entries[i];
        if (p && p->name() == name && typeid(*p) == typeid(PointPropertyT<T>)) {
            handle = static_cast<int>(i);
            return true;
        }
    }
    handle = -1;
    return false;
}

template <typename T>
std::vector<T>& PointData::property(int handle)
{
    return static_cast<PointPropertyT<T>*>(m_properties.entries[handle])->data;
}

template <typename T>
const std::vector<T>& PointData::property(int handle) const
{
    return static_cast<const PointPropertyT<T>*>(m_properties.entries[handle])->data;
}

}  // namespace Xol
