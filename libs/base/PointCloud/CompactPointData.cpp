#include "PointCloud/NormalCompression.h"
#include "PointCloud/PointDataOOC.h"
#include "PointCloud/SplatDataKDTree.h"
#include "PointCloud/StreamIO.h"
#include "File/ByteArray.h"
#include "Utils/Logger.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>
#include <typeinfo>

namespace Xol {

namespace {

const char* const kNames[CompactPointData::NumSlots] = {"Points",       "Normals",      "Colors",
                                                      "Intensities",  "CloudIndices", "PoseIndices"};
const std::uint64_t kBytes[CompactPointData::NumSlots] = {6, 2, 3, 1, 2, 4};

// Whether the stream may still hold `bytes` (true when it cannot tell).
bool stream_holds(std::istream& in, std::uint64_t bytes)
{
    const std::int64_t left = StreamIO::remaining(in);
    return left < 0 || bytes <= static_cast<std::uint64_t>(left);
}

template <typename T>
void append_array(ByteVector& bytes, const std::vector<T>* v)
{
    if (v && !v->empty())
        append_bytes(bytes, v->data(), v->size() * sizeof(T));
}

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
    if (cloud.cloud_indices())
        return;
    int h = -1;
    cloud.add_property<unsigned short>(h, "CloudIndices");
    std::fill(cloud.property<unsigned short>(h).begin(), cloud.property<unsigned short>(h).end(),
              static_cast<unsigned short>(0xFFFF));
}

}  // namespace

static_assert(sizeof(Vec3us) == 6 && sizeof(OpenMesh::Vec2uc) == 2 && sizeof(Vec3uc) == 3,
              "compact arrays are written as raw bytes");

std::uint64_t PointDataOOC::bytes_per_point(int mask)
{
    std::uint64_t b = 0;
    for (int s = 0; s < CompactPointData::NumSlots; ++s)
        if (mask & (1 << s))
            b += kBytes[s];
    return b;
}

CompactPointData::CompactPointData(const Vec3f& origin_, float extent_, int mask) : origin(origin_), extent(extent_)
{
    std::fill(std::begin(m_handles), std::end(m_handles), -1);
    std::fill(std::begin(m_data), std::end(m_data), nullptr);
    add_requested_properties(mask);
}

CompactPointData::~CompactPointData() = default;

const char* CompactPointData::property_name(int slot)
{
    return slot >= 0 && slot < NumSlots ? kNames[slot] : "";
}

int CompactPointData::property_mask() const
{
    int mask = 0;
    for (int s = 0; s < NumSlots; ++s)
        if (m_handles[s] >= 0)
            mask |= 1 << s;
    return mask;
}

template <typename T>
void CompactPointData::add_compact_property(int slot, const T& fill)
{
    auto* p = new PointPropertyT<T>(kNames[slot]);
    p->data.assign(m_num_points, fill);
    m_properties.add(p);
    update_property_handles();
}

void CompactPointData::remove_slot(int slot)
{
    const int h = m_handles[slot];
    if (h < 0)
        return;
    m_properties.remove(h);
    update_property_handles();
}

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
            case SlotCloudIndices: add_compact_property(s, static_cast<unsigned short>(0)); break;
            case SlotPoseIndices: add_compact_property(s, 0u); break;
            }
        } else if (!want && have) {
            remove_slot(s);
        }
    }
}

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

void CompactPointData::update_property_handles()
{
    auto look_up = [this](int slot, const std::type_info& type) {
        m_handles[slot] = -1;
        m_data[slot] = nullptr;
        const auto& entries = m_properties.entries;
        for (size_t i = 0; i < entries.size(); ++i) {
            PointPropertyBase* p = entries[i];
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
    int occupied = 0;
    for (const PointPropertyBase* p : m_properties.entries)
        occupied += p ? 1 : 0;
    m_only_compact = occupied == present;
}

size_t CompactPointData::append_default_point()
{
    const size_t e = static_cast<size_t>(m_num_points);
    if (!m_only_compact) {
        resize(e + 1);
        return e;
    }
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
    m_num_points = e + 1;
    return e;
}

unsigned short CompactPointData::encode_coordinate(float p, float o, float e)
{
    const float f = ((p - o) / e) * 65535.0f + 0.5f;
    // Truncation toward zero, clamped to the code range; NaN gives 0.
    if (!(f >= 1.0f))
        return 0;
    if (f >= 65535.0f)
        return 65535;
    return static_cast<unsigned short>(static_cast<int>(f));
}

float CompactPointData::decode_coordinate(unsigned short q, float o, float e)
{
    return o + e * (static_cast<float>(q) / 65535.0f);
}

void CompactPointData::set_point(size_t i, const Vec3f& p)
{
    // A cell without positions keeps none (its points all stand at the code (0, 0, 0)).
    if (!points())
        return;
    Vec3us& q = (*points())[i];
    for (int a = 0; a < 3; ++a)
        q[a] = encode_coordinate(p[a], origin[a], extent);
}

Vec3f CompactPointData::point(size_t i) const
{
    if (!points())
        return origin;
    const Vec3us& q = (*points())[i];
    return Vec3f(decode_coordinate(q[0], origin[0], extent), decode_coordinate(q[1], origin[1], extent),
                 decode_coordinate(q[2], origin[2], extent));
}

void CompactPointData::set_normal(size_t i, const Vec3f& n)
{
    compress_normal_to_bytes(n, (*normals())[i].data());
}

Vec3f CompactPointData::normal(size_t i) const
{
    const Vec2uc& c = (*normals())[i];
    return decompress_normal_from_bytes(c[0], c[1]);
}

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
    if (b != 0 && n > std::numeric_limits<std::uint64_t>::max() / b)
        return false;
    const std::uint64_t total = n * b;
    // Never size the cell from a count the stream cannot back.
    if (!stream_holds(in, total) || n > std::numeric_limits<size_t>::max() - m_num_points)
        return false;
    const size_t first = static_cast<size_t>(m_num_points);
    resize(first + static_cast<size_t>(n));
    if (total == 0)
        return true;
    ByteVector bytes(static_cast<size_t>(total));
    if (!read_byte_array(in, bytes.data(), total, ByteArrayRaw))
        return false;
    return copy_in(bytes, first, static_cast<size_t>(n));
}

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

void CompactPointData::to_point_data(PointData& out) const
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
    const size_t n = static_cast<size_t>(m_num_points);
    out.resize(n);
    std::vector<Vec3f>& p = *out.points();
    for (size_t i = 0; i < n; ++i)
        p[i] = point(i);
    if (normals()) {
        std::vector<Vec3f>& v = *out.normals();
        for (size_t i = 0; i < n; ++i)
            v[i] = normal(i);
    }
    if (colors())
        std::copy(colors()->begin(), colors()->end(), out.rgb8()->begin());
    if (intensities())
        std::copy(intensities()->begin(), intensities()->end(), out.intensities8()->begin());
    if (cloud_indices())
        std::copy(cloud_indices()->begin(), cloud_indices()->end(), out.cloud_indices()->begin());
    if (pose_indices())
        std::copy(pose_indices()->begin(), pose_indices()->end(), out.pose_indices()->begin());
}

void CompactPointData::set_normals(const PointData& source)
{
    if (!normals())
        add_compact_property(SlotNormals, Vec2uc(0, 0));
    const SplatDataKDTree* tree = source.kdtree();
    const std::vector<Vec3f>* source_normals = source.normals();
    if (!tree || !tree->is_built() || !source_normals || source_normals->empty()) {
        LOG_ERROR("set_normals: the source cloud needs normals and a kd-tree");
        return;
    }
    const std::int64_t n = static_cast<std::int64_t>(m_num_points);
#pragma omp parallel for schedule(dynamic, 256)
    for (std::int64_t i = 0; i < n; ++i) {
        const Vec3f p = point(static_cast<size_t>(i));
        size_t nearest = 0;
        float d2 = 0.0f;
        if (tree->knn_search(p.data(), 1, &nearest, &d2) == 1 && nearest < source_normals->size())
            set_normal(static_cast<size_t>(i), (*source_normals)[nearest]);
    }
}

void CompactPointData::crop_margin(float m)
{
    const size_t n = static_cast<size_t>(m_num_points);
    std::vector<unsigned char> keep(n, 1);
    std::vector<Vec3f> decoded(n);
    for (size_t i = 0; i < n; ++i) {
        decoded[i] = point(i);
        const Vec3f d = decoded[i] - origin;
        for (int a = 0; a < 3; ++a)
            if (m > d[a] || d[a] > extent - m) {
                keep[i] = 0;
                break;
            }
    }
    origin += Vec3f(m, m, m);
    extent = static_cast<float>(static_cast<double>(extent) - 2.0 * static_cast<double>(m));
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            set_point(i, decoded[i]);
    keep_points(keep);
}

void CompactPointData::grid_subsample(float s)
{
    if (!(s > 0.0f) || !std::isfinite(s)) {
        LOG_ERROR("grid_subsample: invalid cell size {}", s);
        return;
    }
    const size_t n = static_cast<size_t>(m_num_points);
    const auto best = nearest_to_cell_centres(n, s, [this](size_t i) { return point(i); });
    std::vector<unsigned char> keep;
    mark_cell_representatives(best, n, keep);
    keep_points(keep);
}

void CompactPointData::append_cells(std::vector<std::shared_ptr<CompactPointData>>& out) const
{
    out.resize(27);
    const float u = static_cast<float>(static_cast<double>(extent) / 3.0);
    const int mask = property_mask();
    const size_t n = static_cast<size_t>(m_num_points);
    for (int iz = 0; iz < 3; ++iz)
        for (int iy = 0; iy < 3; ++iy)
            for (int ix = 0; ix < 3; ++ix) {
                const Vec3f o = origin + Vec3f(static_cast<float>(ix) * u, static_cast<float>(iy) * u,
                                               static_cast<float>(iz) * u);
                auto cell = std::make_shared<CompactPointData>(o, u, mask);
                cell->reserve(n / 27);
                out[static_cast<size_t>(ix + 3 * iy + 9 * iz)] = std::move(cell);
            }
    const std::vector<Vec3us>* q = points();
    for (size_t i = 0; i < n; ++i) {
        int sub[3] = {0, 0, 0};
        for (int a = 0; q && a < 3; ++a)
            sub[a] = std::min(static_cast<int>((*q)[i][a]) / 21845, 2);
        CompactPointData& target = *out[static_cast<size_t>(sub[0] + 3 * sub[1] + 9 * sub[2])];
        const size_t e = static_cast<size_t>(target.size());
        target.resize(e + 1);
        target.copy_points(e, *this, i);
        target.set_point(e, point(i));
    }
    for (auto& cell : out)
        cell->shrink_to_fit();
}

}  // namespace Xol
