#include "PoissonKit/IsoSurfaceExtractor.h"

#include "PoissonKit/BSplineData.h"
#include "PoissonKit/FEMEvaluator.h"
#include "PoissonKit/HugePages.h"
#include "PoissonKit/MultigridFinalizer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

namespace Xol::prkit {

namespace {

constexpr const char* kIsoSurfaceExtractorModule = "Libs/PoissonKit/IsoSurfaceExtractor";

// Vertex keys: the integer coordinates of a tree vertex at the deepest leaf depth M (0 to 2^M),
// 20 bits each. Edge keys: the key of the lower end shifted by 2, or'ed with the edge's axis.
constexpr int kCoordBits = 20;
constexpr std::uint64_t kCoordMask = (std::uint64_t(1) << kCoordBits) - 1;

using Coords = std::array<std::uint32_t, 3>;

inline std::uint64_t vertex_key(const Coords& c)
{
    return std::uint64_t(c[0]) | (std::uint64_t(c[1]) << kCoordBits) | (std::uint64_t(c[2]) << (2 * kCoordBits));
}
inline Coords key_coords(std::uint64_t key)
{
    return {std::uint32_t(key & kCoordMask), std::uint32_t((key >> kCoordBits) & kCoordMask),
            std::uint32_t((key >> (2 * kCoordBits)) & kCoordMask)};
}
inline std::uint64_t edge_key(std::uint64_t lowVertexKey, int axis) { return (lowVertexKey << 2) | std::uint64_t(axis); }

inline std::uint64_t mix_bits(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// A fixed array of plain values in a block of its own, so that freeing it gives the memory back
// to the system at once (the heap keeps what the pool threads free in their arenas). Its fill is
// spread over the pool's threads (a large table's first touch of its memory included).
template <class T>
class Slots
{
public:
    Slots() = default;
    ~Slots() { release(); }
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;

    void assign(std::size_t count, T value)
    {
        release();
        m_bytes = std::max<std::size_t>(1, count) * sizeof(T);
        m_data = static_cast<T*>(allocate_huge_block(m_bytes));
        m_size = count;
        constexpr std::size_t kBlock = std::size_t(1) << 14;
        T* data = m_data;
        ThreadPool::Parallel_for(0, (count + kBlock - 1) / kBlock, [data, count, value](unsigned, std::size_t b) {
            std::fill(data + b * kBlock, data + std::min(count, (b + 1) * kBlock), value);
        }, ThreadPool::Schedule::Dynamic, 1);
    }
    void release() noexcept
    {
        release_huge_block(m_data, m_bytes);
        m_data = nullptr;
        m_size = 0;
        m_bytes = 0;
    }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    void swap(Slots& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_bytes, other.m_bytes);
    }

private:
    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_bytes = 0;
};

inline std::size_t hash_home(std::uint64_t key, std::size_t capacity)
{
    // Any size: the home slot comes from the hash by a multiply, not a mask.
    return std::size_t((static_cast<unsigned __int128>(mix_bits(key)) * capacity) >> 64);
}
inline std::size_t next_slot(std::size_t slot, std::size_t capacity) { return slot + 1 == capacity ? 0 : slot + 1; }

// Open addressing from 64-bit keys to dense ids (insertion order), filled on one thread; look-ups
// are safe from many once the inserts are done.
class KeyTable
{
public:
    void reserve(std::size_t expected)
    {
        const std::size_t capacity = std::max<std::size_t>(64, 2 * expected + 16);
        m_keys.assign(capacity, 0);
        m_ids.assign(capacity, kNone);
        m_capacity = capacity;
        m_size = 0;
    }
    std::uint32_t insert(std::uint64_t key, bool& inserted)
    {
        if (2 * (m_size + 1) > m_capacity)
            grow();
        std::size_t slot = hash_home(key, m_capacity);
        const std::uint64_t stored = key + 1;
        while (m_keys[slot] != 0)
        {
            if (m_keys[slot] == stored)
            {
                inserted = false;
                return m_ids[slot];
            }
            slot = next_slot(slot, m_capacity);
        }
        if (m_size >= std::size_t(kNone))
            PRKIT_ERROR(kIsoSurfaceExtractorModule, "KeyTable", "Too many vertices: ", m_size);
        m_keys[slot] = stored;
        m_ids[slot] = std::uint32_t(m_size++);
        inserted = true;
        return m_ids[slot];
    }
    std::uint32_t find(std::uint64_t key) const
    {
        std::size_t slot = hash_home(key, m_capacity);
        const std::uint64_t stored = key + 1;
        while (m_keys[slot] != 0)
        {
            if (m_keys[slot] == stored)
                return m_ids[slot];
            slot = next_slot(slot, m_capacity);
        }
        return kNone;
    }

private:
    void grow()
    {
        Slots<std::uint64_t> keys;
        keys.assign(m_capacity ? 2 * m_capacity : 64, 0);
        Slots<std::uint32_t> ids;
        ids.assign(keys.size(), kNone);
        const std::size_t capacity = keys.size();
        for (std::size_t i = 0; i < m_capacity; ++i)
        {
            if (m_keys[i] == 0)
                continue;
            std::size_t slot = hash_home(m_keys[i] - 1, capacity);
            while (keys[slot] != 0)
                slot = next_slot(slot, capacity);
            keys[slot] = m_keys[i];
            ids[slot] = m_ids[i];
        }
        m_keys.swap(keys);
        m_ids.swap(ids);
        m_capacity = capacity;
    }

    Slots<std::uint64_t> m_keys;  // key + 1, 0 for an empty slot
    Slots<std::uint32_t> m_ids;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
};

// The tree vertices, filled by many threads at once: every vertex keeps the smallest rank any
// inserting leaf offers (whatever the order of the threads), and its slot is its id. A vertex is
// stored by a compact key (its coordinates in base 2^M + 1); key and rank share one 64-bit word
// when both fit, and sit in two arrays otherwise. Look-ups are safe from many threads once the
// inserts are done.
class CornerTable
{
public:
    static constexpr std::size_t kNoSlot = ~std::size_t(0);

    // An empty table of `capacity` slots for keys below 2^keyBits and ranks from 1 to below
    // 2^rankBits.
    void reserve(std::size_t capacity, int keyBits, int rankBits)
    {
        m_packed = keyBits + rankBits <= 64;
        m_folded = false;
        m_keyBias = 0;
        m_rankBits = m_packed ? rankBits : 0;
        m_rankMask = m_packed ? (std::uint64_t(1) << rankBits) - 1 : 0;
        m_capacity = capacity;
        m_words.assign(capacity, 0);
        if (m_packed)
            m_ranks.release();
        else
            m_ranks.assign(capacity, ~std::uint64_t(0));
    }
    void release() noexcept
    {
        m_words.release();
        m_ranks.release();
        m_capacity = 0;
    }
    std::size_t capacity() const { return m_capacity; }

    // Inserts the key unless it is there and keeps the smaller rank in its slot. True for the
    // thread that inserted the key; `full` is set when no free slot is found.
    bool insert_min(std::uint64_t key, std::uint64_t rank, bool& full)
    {
        std::size_t slot = hash_home(key, m_capacity);
        if (m_packed)
        {
            const std::uint64_t word = (key << m_rankBits) | rank;  // never 0: ranks start at 1
            for (std::size_t probes = 0; probes < m_capacity; ++probes)
            {
                std::atomic_ref<std::uint64_t> cell(m_words[slot]);
                std::uint64_t current = cell.load(std::memory_order_relaxed);
                if (current == 0 && cell.compare_exchange_strong(current, word, std::memory_order_relaxed))
                    return true;
                if ((current >> m_rankBits) == key)
                {
                    while ((current & m_rankMask) > rank &&
                           !cell.compare_exchange_weak(current, word, std::memory_order_relaxed))
                    {
                    }
                    return false;
                }
                slot = next_slot(slot, m_capacity);
            }
        }
        else
        {
            const std::uint64_t stored = key + 1;
            for (std::size_t probes = 0; probes < m_capacity; ++probes)
            {
                std::atomic_ref<std::uint64_t> cell(m_words[slot]);
                std::uint64_t current = cell.load(std::memory_order_relaxed);
                const bool inserted =
                    current == 0 && cell.compare_exchange_strong(current, stored, std::memory_order_relaxed);
                if (inserted || current == stored)
                {
                    std::atomic_ref<std::uint64_t> held(m_ranks[slot]);
                    std::uint64_t seen = held.load(std::memory_order_relaxed);
                    while (rank < seen && !held.compare_exchange_weak(seen, rank, std::memory_order_relaxed))
                    {
                    }
                    return inserted;
                }
                slot = next_slot(slot, m_capacity);
            }
        }
        full = true;
        return false;
    }
    // Starts loading the slot where a look-up of `key` begins.
    void prefetch(std::uint64_t key) const
    {
        const std::size_t slot = hash_home(key, m_capacity);
        __builtin_prefetch(m_words.data() + slot);
        if (!m_packed)
            __builtin_prefetch(m_ranks.data() + slot);
    }
    std::size_t find(std::uint64_t key) const
    {
        std::size_t slot = hash_home(key, m_capacity);
        if (m_packed)
        {
            const std::uint64_t stored = key + m_keyBias;
            for (;; slot = next_slot(slot, m_capacity))
            {
                const std::uint64_t word = m_words[slot];
                if (word == 0)
                    return kNoSlot;
                if ((word >> m_rankBits) == stored)
                    return slot;
            }
        }
        const std::uint64_t stored = key + 1;
        for (;; slot = next_slot(slot, m_capacity))
        {
            const std::uint64_t word = m_words[slot];
            if (word == 0)
                return kNoSlot;
            if (word == stored)
                return slot;
        }
    }
    std::uint64_t key_at(std::size_t slot) const
    {
        return m_packed ? (m_words[slot] >> m_rankBits) - m_keyBias : m_words[slot] - 1;
    }
    // Until fold_values().
    std::uint64_t rank_at(std::size_t slot) const { return m_packed ? m_words[slot] & m_rankMask : m_ranks[slot]; }

    // Replaces the ranks by the vertices' values where key + 1 and a float fit in one word (the
    // value array can go then); false otherwise.
    bool fold_values(const Slots<float>& values, int keyBits)
    {
        if (!m_packed || keyBits + 32 > 64)
            return false;
        const int rankBits = m_rankBits;
        std::uint64_t* words = m_words.data();
        const float* held = values.data();
        constexpr std::size_t kBlock = std::size_t(1) << 16;
        const std::size_t capacity = m_capacity;
        ThreadPool::Parallel_for(0, (capacity + kBlock - 1) / kBlock, [&](unsigned, std::size_t b) {
            for (std::size_t slot = b * kBlock; slot < std::min(capacity, (b + 1) * kBlock); ++slot)
                if (words[slot] != 0)
                    words[slot] = (((words[slot] >> rankBits) + 1) << 32) | std::bit_cast<std::uint32_t>(held[slot]);
        }, ThreadPool::Schedule::Static, 1);
        m_rankBits = 32;
        m_rankMask = 0xffffffffu;
        m_keyBias = 1;
        m_folded = true;
        return true;
    }
    bool folded() const { return m_folded; }
    float folded_value(std::size_t slot) const { return std::bit_cast<float>(std::uint32_t(m_words[slot])); }

private:
    bool m_packed = true;
    bool m_folded = false;
    std::uint64_t m_keyBias = 0;  // 1 once the values are folded in (a word is never 0)
    int m_rankBits = 0;
    std::uint64_t m_rankMask = 0;
    std::size_t m_capacity = 0;
    // Packed: key << rankBits | rank, or (key + 1) << 32 | the value's bits once folded;
    // otherwise key + 1. 0: an empty slot.
    Slots<std::uint64_t> m_words;
    Slots<std::uint64_t> m_ranks;  // unless packed
};

// The roots in [0, 1] of the cubic a t^3 + b t^2 + c t + d that f(0) = d and f(1) bracket; their
// mean, or -1 when none is found.
double mean_cubic_root(double a, double b, double c, double d)
{
    const auto f = [&](double t) { return ((a * t + b) * t + c) * t + d; };
    // Split [0, 1] at the critical points, then bisect every piece with a sign change.
    double cuts[4] = {0.0, 0.0, 0.0, 1.0};
    int cutCount = 1;
    const double qa = 3.0 * a, qb = 2.0 * b, qc = c;
    double critical[2];
    int criticalCount = 0;
    if (std::fabs(qa) > 1e-12 * (std::fabs(qb) + std::fabs(qc)))
    {
        const double disc = qb * qb - 4.0 * qa * qc;
        if (disc > 0.0)
        {
            const double s = std::sqrt(disc);
            critical[criticalCount++] = (-qb - s) / (2.0 * qa);
            critical[criticalCount++] = (-qb + s) / (2.0 * qa);
        }
    }
    else if (qb != 0.0)
        critical[criticalCount++] = -qc / qb;
    std::sort(critical, critical + criticalCount);
    for (int i = 0; i < criticalCount; ++i)
        if (critical[i] > 0.0 && critical[i] < 1.0)
            cuts[cutCount++] = critical[i];
    cuts[cutCount++] = 1.0;

    double sum = 0.0;
    int count = 0;
    for (int i = 0; i + 1 < cutCount; ++i)
    {
        double lo = cuts[i], hi = cuts[i + 1];
        double flo = f(lo), fhi = f(hi);
        if (flo == 0.0)
        {
            sum += lo;
            ++count;
            continue;
        }
        if (i + 2 == cutCount && fhi == 0.0)
        {
            sum += hi;
            ++count;
            continue;
        }
        if ((flo < 0.0) == (fhi < 0.0))
            continue;
        for (int it = 0; it < 60 && hi - lo > 1e-12; ++it)
        {
            const double mid = 0.5 * (lo + hi);
            const double fm = f(mid);
            if ((fm < 0.0) == (flo < 0.0))
            {
                lo = mid;
                flo = fm;
            }
            else
                hi = mid;
        }
        sum += 0.5 * (lo + hi);
        ++count;
    }
    return count ? sum / count : -1.0;
}

}  // namespace

std::string IsoStatistics::toString() const
{
    return format_text("Corners / Vertices / Edges / Surface / Set Table / Copy Finer: %.1f / %.1f / %.1f / %.1f / %.1f / "
                       "%.1f (s)",
                       cornersSeconds, verticesSeconds, edgesSeconds, surfaceSeconds, setTableSeconds, copyFinerSeconds);
}

struct IsoSurfaceCore::Impl
{
    const FEMTree& tree;
    const DenseNodeData<float>& solution;
    int signature;
    float iso;

    Slots<const FEMTreeNode*> leaves;
    Slots<std::uint8_t> active;  // per leaf: its boundary may cross the surface
    // After the roots: the active leaves only, and their indices among all leaves.
    Slots<const FEMTreeNode*> loopLeaves;
    Slots<std::uint32_t> loopIndex;
    int maxDepth = 0;
    std::uint64_t radix = 2;  // 2^maxDepth + 1: the values of a vertex coordinate
    int leafBits = 1;         // the low bits of a rank: the leaf index

    // The tree vertices; a vertex's value sits at its slot.
    CornerTable corners;
    Slots<float> values;
    std::size_t cornerCount = 0;

    KeyTable rootTable;
    Slots<IsoRoot> roots;

    Impl(const FEMTree& t, const DenseNodeData<float>& s, int sig, float isoValue)
        : tree(t), solution(s), signature(sig), iso(isoValue)
    {
    }

    bool inside(float v) const { return v > iso; }

    std::uint64_t compact_key(const Coords& c) const { return c[0] + radix * (c[1] + radix * std::uint64_t(c[2])); }
    Coords compact_coords(std::uint64_t key) const
    {
        return {std::uint32_t(key % radix), std::uint32_t(key / radix % radix), std::uint32_t(key / radix / radix)};
    }
    // The order in which leaves own the vertices they share: the finest first, then the lowest
    // leaf index.
    std::uint64_t rank_of(std::size_t l) const
    {
        return (std::uint64_t(maxDepth + 1 - tree.depth(*leaves[l])) << leafBits) | std::uint64_t(l);
    }

    // Scale (cells of the deepest depth per cell) and lower corner of a leaf.
    void leaf_box(std::size_t l, std::uint32_t& size, Coords& low) const { node_box(*leaves[l], size, low); }
    // The same for leaf l of `count`, after asking for the table slots of the corners of the leaf
    // `ahead` places on, so that they are in the cache when its turn comes.
    void leaf_box_prefetching(std::size_t l, std::size_t ahead, std::size_t count, std::uint32_t& size,
                              Coords& low) const
    {
        if (l + ahead < count)
        {
            leaf_box(l + ahead, size, low);
            for (int c = 0; c < 8; ++c)
                corners.prefetch(compact_key(corner_of(low, size, c)));
        }
        leaf_box(l, size, low);
    }
    void node_box(const FEMTreeNode& node, std::uint32_t& size, Coords& low) const
    {
        int depth = 0;
        int offset[3];
        tree.depth_and_offset(node, depth, offset);
        size = std::uint32_t(1) << (maxDepth - depth);
        for (int k = 0; k < 3; ++k)
            low[std::size_t(k)] = std::uint32_t(offset[k]) * size;
    }
    static Coords corner_of(const Coords& low, std::uint32_t size, int c)
    {
        return {low[0] + ((c & 1) ? size : 0), low[1] + ((c & 2) ? size : 0), low[2] + ((c & 4) ? size : 0)};
    }

    std::size_t corner_slot(const Coords& c) const
    {
        const std::size_t slot = corners.find(compact_key(c));
        if (slot == CornerTable::kNoSlot)
            PRKIT_ERROR(kIsoSurfaceExtractorModule, "Extract", "Couldn't find vertex in edge map");
        return slot;
    }
    float value_at(std::size_t slot) const { return corners.folded() ? corners.folded_value(slot) : values[slot]; }
    float value_of(std::uint64_t key) const { return value_at(corner_slot(key_coords(key))); }
    // The values into the table's words where they fit there; the owners are gone then.
    void fold_values()
    {
        if (corners.fold_values(values, int(std::bit_width(radix * radix * radix))))
            values.release();
    }
    bool is_vertex(const Coords& c) const { return corners.find(compact_key(c)) != CornerTable::kNoSlot; }

    // The vertices of the boundary edge from a to b (b excluded), split where finer cells split it.
    void append_edge(const Coords& a, const Coords& b, std::uint32_t size, LeafLoops& loops) const
    {
        if (size >= 2)
        {
            Coords mid;
            for (std::size_t k = 0; k < 3; ++k)
                mid[k] = (a[k] + b[k]) / 2;
            if (is_vertex(mid))
            {
                append_edge(a, mid, size / 2, loops);
                append_edge(mid, b, size / 2, loops);
                return;
            }
        }
        const std::uint64_t key = vertex_key(a);
        loops.boundary.emplace_back(key, value_of(key));
    }

    // The iso-edges of the face with lower corner `base`, normal `axis` and `side` of the leaf.
    void face_segments(const Coords& base, std::uint32_t size, int axis, int side, LeafLoops& loops) const
    {
        const std::size_t u = std::size_t((axis + 1) % 3), v = std::size_t((axis + 2) % 3);
        if (size >= 2)
        {
            Coords centre = base;
            centre[u] += size / 2;
            centre[v] += size / 2;
            if (is_vertex(centre))
            {
                // Shared with finer cells: the iso-edges of the quarters.
                for (int q = 0; q < 4; ++q)
                {
                    Coords quarter = base;
                    quarter[u] += (q & 1) ? size / 2 : 0;
                    quarter[v] += (q & 2) ? size / 2 : 0;
                    face_segments(quarter, size / 2, axis, side, loops);
                }
                return;
            }
        }
        Coords c[4] = {base, base, base, base};
        c[1][u] += size;
        c[2][u] += size;
        c[2][v] += size;
        c[3][v] += size;
        // Counter-clockwise about the leaf's outward normal.
        const int order[2][4] = {{0, 3, 2, 1}, {0, 1, 2, 3}};
        loops.boundary.clear();
        for (int k = 0; k < 4; ++k)
            append_edge(c[order[side][k]], c[order[side][(k + 1) % 4]], size, loops);

        const auto& boundary = loops.boundary;
        const std::size_t n = boundary.size();
        // Crossings in walk order: edge key, entering (outside -> inside).
        std::uint64_t crossingKeys[64];
        bool entering[64];
        std::vector<std::uint64_t> moreKeys;
        std::vector<char> moreEntering;
        std::size_t m = 0;
        const bool small = n <= 64;
        for (std::size_t i = 0; i < n; ++i)
        {
            const auto& p = boundary[i];
            const auto& q = boundary[(i + 1) % n];
            const bool inP = inside(p.second), inQ = inside(q.second);
            if (inP == inQ)
                continue;
            const std::uint64_t key = edge_key(std::min(p.first, q.first), IsoEdgeAxisBetween(p.first, q.first));
            if (small)
            {
                crossingKeys[m] = key;
                entering[m] = inQ;
            }
            else
            {
                moreKeys.push_back(key);
                moreEntering.push_back(inQ);
            }
            ++m;
        }
        if (m == 0)
            return;
        const std::uint64_t* keys = small ? crossingKeys : moreKeys.data();
        const auto isEntering = [&](std::size_t i) { return small ? entering[i] : moreEntering[i] != 0; };
        if (m % 2)
            PRKIT_ERROR(kIsoSurfaceExtractorModule, "Extract", "Failed to close loop [", m, " crossings on a face]");

        bool cutOutside = false;
        if (m > 2)
        {
            const float mean = (value_of(vertex_key(c[0])) + value_of(vertex_key(c[1])) + value_of(vertex_key(c[2])) +
                                value_of(vertex_key(c[3]))) /
                               4.f;
            cutOutside = inside(mean);
        }
        for (std::size_t i = 0; i < m; ++i)
        {
            const std::size_t next = (i + 1) % m;
            if (!cutOutside && isEntering(i))
                loops.segments.push_back({keys[i], keys[next]});
            else if (cutOutside && !isEntering(i))
                loops.segments.push_back({keys[next], keys[i]});
        }
    }
};

IsoSurfaceCore::IsoSurfaceCore(const FEMTree& tree, const DenseNodeData<float>& solution, int signature, float isoValue)
    : mp_impl(std::make_unique<Impl>(tree, solution, signature, isoValue))
{
}

IsoSurfaceCore::~IsoSurfaceCore() = default;

std::span<const IsoRoot> IsoSurfaceCore::roots() const { return {mp_impl->roots.data(), mp_impl->roots.size()}; }
std::size_t IsoSurfaceCore::loop_leaf_count() const { return mp_impl->loopLeaves.size(); }
void IsoSurfaceCore::release_roots()
{
    mp_impl->roots.release();
}
std::size_t IsoSurfaceCore::corner_count() const { return mp_impl->cornerCount; }

void IsoSurfaceCore::set_corners(IsoStatistics& stats)
{
    Impl& d = *mp_impl;
    double start = wall_time();
    d.leaves.release();
    d.maxDepth = 0;
    {
        // The leaves in depth-first order: the top levels on this thread, the subtrees below them
        // on the pool, counted first, then each written to its place in the list.
        constexpr int kTopLevels = 3;
        const auto is_leaf = [](const FEMTreeNode& n) { return !n.children || is_ghost(n.children[0]); };
        const int top = d.tree.depth(d.tree.spaceRoot()) + kTopLevels;
        std::vector<const FEMTreeNode*> pieces;
        std::vector<const FEMTreeNode*> stack{&d.tree.spaceRoot()};
        while (!stack.empty())
        {
            const FEMTreeNode* n = stack.back();
            stack.pop_back();
            if (is_leaf(*n) || d.tree.depth(*n) >= top)
            {
                pieces.push_back(n);
                continue;
            }
            for (int c = 7; c >= 0; --c)
                stack.push_back(n->children + c);
        }
        const auto for_each_leaf = [&](std::size_t i, auto&& visit) {
            std::vector<const FEMTreeNode*> below{pieces[i]};
            while (!below.empty())
            {
                const FEMTreeNode* n = below.back();
                below.pop_back();
                if (is_leaf(*n))
                {
                    visit(n);
                    continue;
                }
                for (int c = 7; c >= 0; --c)
                    below.push_back(n->children + c);
            }
        };
        std::vector<std::size_t> first(pieces.size() + 1, 0);
        std::vector<int> depths(pieces.size(), 0);
        ThreadPool::Parallel_for(0, pieces.size(), [&](unsigned, std::size_t i) {
            std::size_t count = 0;
            int deepest = 0;
            for_each_leaf(i, [&](const FEMTreeNode* n) {
                ++count;
                deepest = std::max(deepest, d.tree.depth(*n));
            });
            first[i + 1] = count;
            depths[i] = deepest;
        }, ThreadPool::Schedule::Dynamic, 1);
        for (std::size_t i = 0; i < pieces.size(); ++i)
        {
            first[i + 1] += first[i];
            d.maxDepth = std::max(d.maxDepth, depths[i]);
        }
        d.leaves.assign(first.back(), nullptr);
        ThreadPool::Parallel_for(0, pieces.size(), [&](unsigned, std::size_t i) {
            std::size_t at = first[i];
            for_each_leaf(i, [&](const FEMTreeNode* n) { d.leaves[at++] = n; });
        }, ThreadPool::Schedule::Dynamic, 1);
    }
    if (d.maxDepth > kMaxDepth)
        PRKIT_ERROR(kIsoSurfaceExtractorModule, "Extract", "Tree too deep for the extraction: ", d.maxDepth, " > ", kMaxDepth);
    const std::size_t leafCount = d.leaves.size();
    if (std::uint64_t(leafCount) >= (std::uint64_t(1) << 31))
        PRKIT_ERROR(kIsoSurfaceExtractorModule, "Extract", "Too many vertices: ", leafCount, " leaves");
    d.radix = (std::uint64_t(1) << d.maxDepth) + 1;
    d.leafBits = std::max(1, int(std::bit_width(std::uint64_t(leafCount))));
    const int keyBits = int(std::bit_width(d.radix * d.radix * d.radix - 1));
    const int rankBits = int(std::bit_width(std::uint64_t(d.maxDepth + 1))) + d.leafBits;

    // The table on the pool's threads: every leaf offers its rank for its eight corners and the
    // smallest stays, so the owner of a corner is the finest leaf that has it (the lowest leaf
    // index among equals), whatever the order of the threads. Two slots per leaf leave room for
    // 1.5 corners per leaf below three quarters full (an adaptive tree has about 1.2); a table
    // that would pass three quarters full is built again twice as large.
    const unsigned threads = std::max(1u, ThreadPool::num_threads());
    constexpr std::size_t kAhead = 2;
    std::size_t capacity = std::max<std::size_t>(64, 2 * leafCount + 16);
    std::size_t total = 0;
    for (;;)
    {
        d.corners.reserve(capacity, keyBits, rankBits);
        // Per thread, each on a cache line of its own (every insertion writes it).
        struct alignas(64) Inserted
        {
            std::size_t count = 0;
            bool full = false;
        };
        std::vector<Inserted> inserted(threads);
        ThreadPool::Parallel_for(0, leafCount, [&](unsigned t, std::size_t l) {
            std::uint32_t size;
            Coords low;
            d.leaf_box_prefetching(l, kAhead, leafCount, size, low);
            const std::uint64_t rank = d.rank_of(l);
            bool isFull = false;
            for (int c = 0; c < 8; ++c)
                if (d.corners.insert_min(d.compact_key(Impl::corner_of(low, size, c)), rank, isFull))
                    ++inserted[t].count;
            if (isFull)
                inserted[t].full = true;
        });
        total = 0;
        bool overflow = false;
        for (unsigned t = 0; t < threads; ++t)
        {
            total += inserted[t].count;
            overflow = overflow || inserted[t].full;
        }
        if (!overflow && 4 * total <= 3 * capacity)
            break;
        capacity *= 2;
    }
    if (std::uint64_t(capacity) >= (std::uint64_t(1) << 32))
        PRKIT_ERROR(kIsoSurfaceExtractorModule, "Extract", "Too many vertices: ", total);
    d.cornerCount = total;
    stats.setTableSeconds += wall_time() - start;

    start = wall_time();
    d.values.assign(capacity, 0.f);
    MultiThreadedEvaluator evaluator(d.tree, d.solution, d.signature, threads);
    const double scale = std::ldexp(1.0, -d.maxDepth);
    // Each corner by its owner, with the owner as the evaluator's hint, so the value takes in
    // every depth around the corner; the owners go in leaf order, so neighbouring corners come
    // one after the other and the evaluator reuses its walk down the tree. Gradients are needed
    // only at the ends of the crossing edges: the roots take them there, in the same order.
    ThreadPool::Parallel_for(0, leafCount, [&](unsigned t, std::size_t l) {
        std::uint32_t size;
        Coords low;
        d.leaf_box_prefetching(l, kAhead, leafCount, size, low);
        const std::uint64_t rank = d.rank_of(l);
        for (int c = 0; c < 8; ++c)
        {
            const Coords k = Impl::corner_of(low, size, c);
            const std::size_t slot = d.corner_slot(k);
            if (d.corners.rank_at(slot) != rank)
                continue;
            const Point<float, 3> p{{float(k[0] * scale), float(k[1] * scale), float(k[2] * scale)}};
            d.values[slot] = float(evaluator.value(p, t, d.leaves[l]));
        }
    });
    // The values into the table's words where they fit: the ranks are not read after this.
    d.fold_values();
    stats.cornersSeconds += wall_time() - start;
}

void IsoSurfaceCore::set_roots(bool nonLinearFit, bool gradients, IsoStatistics& stats)
{
    Impl& d = *mp_impl;
    // A crossing edge met in a leaf: its key and the leaf, in three 32-bit words.
    struct Candidate
    {
        std::uint32_t keyLow, keyHigh, leaf;
        static Candidate of(std::uint64_t key, std::size_t leaf)
        {
            return {std::uint32_t(key), std::uint32_t(key >> 32), std::uint32_t(leaf)};
        }
        std::uint64_t key() const { return (std::uint64_t(keyHigh) << 32) | keyLow; }
        bool operator<(const Candidate& o) const
        {
            const std::uint64_t a = key(), b = o.key();
            return a != b ? a < b : leaf < o.leaf;
        }
    };
    double start = wall_time();
    const unsigned threads = std::max(1u, ThreadPool::num_threads());
    const std::size_t leafCount = d.leaves.size();
    // Per thread, each list on a cache line of its own (every push writes its size).
    struct alignas(64) CandidateList : MappedVector<Candidate>
    {
    };
    std::unique_ptr<CandidateList[]> found(new CandidateList[threads]);
    // Neighbouring leaves share their edges: each thread skips an edge it has just listed from a
    // leaf no later than the current one (a small cache of recent edges), so its list holds few
    // repeats; the merge below drops the rest.
    constexpr std::size_t kRecent = 4096;
    struct Recent
    {
        std::uint64_t key;
        std::uint32_t leaf;
    };
    std::vector<Recent> recent(std::size_t(threads) * kRecent, Recent{~std::uint64_t(0), 0});
    d.active.assign(leafCount, 0);
    constexpr std::size_t kAhead = 2;
    ThreadPool::Parallel_for(0, leafCount, [&](unsigned t, std::size_t l) {
        std::uint32_t size;
        Coords low;
        d.leaf_box_prefetching(l, kAhead, leafCount, size, low);
        // The eight corners once: corner c at low + size * (c & 1, c >> 1 & 1, c >> 2).
        bool in[8];
        bool anyInside = false, anyOutside = false;
        for (int c = 0; c < 8; ++c)
        {
            in[c] = d.inside(d.value_at(d.corner_slot(Impl::corner_of(low, size, c))));
            (in[c] ? anyInside : anyOutside) = true;
        }
        bool split = false;
        for (int axis = 0; axis < 3; ++axis)
            for (int e = 0; e < 4; ++e)
            {
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                const int cp = (((e & 1) ? 1 : 0) << u) | (((e & 2) ? 1 : 0) << v);
                const int cq = cp | (1 << axis);
                Coords p = low;
                p[std::size_t(u)] += (e & 1) ? size : 0;
                p[std::size_t(v)] += (e & 2) ? size : 0;
                if (size >= 2)
                {
                    Coords mid = p;
                    mid[std::size_t(axis)] += size / 2;
                    if (d.is_vertex(mid))
                    {
                        split = true;
                        continue;
                    }
                }
                if (in[cp] != in[cq])
                {
                    const std::uint64_t key = edge_key(vertex_key(p), axis);
                    Recent& seen = recent[std::size_t(t) * kRecent + (mix_bits(key) & (kRecent - 1))];
                    if (seen.key == key && seen.leaf <= l)
                        continue;
                    seen = Recent{key, std::uint32_t(l)};
                    found[t].push_back(Candidate::of(key, l));
                }
            }
        d.active[l] = (split || (anyInside && anyOutside)) ? 1 : 0;
    });
    stats.edgesSeconds += wall_time() - start;

    start = wall_time();
    // Each thread's edges sorted and without repeats on the pool (neighbouring leaves, which
    // share edges, mostly go to one thread), then merged in key order: an edge keeps the
    // candidate of its lowest leaf. The lists shrink before the merge, so the merged list and
    // the thread lists do not each hold every repeat at once.
    const auto sameKey = [](const Candidate& a, const Candidate& b) { return a.key() == b.key(); };
    ThreadPool::Parallel_for(0, threads, [&](unsigned, std::size_t f) {
        MappedVector<Candidate>& list = found[f];
        std::sort(list.begin(), list.end());
        list.resize(std::size_t(std::unique(list.begin(), list.end(), sameKey) - list.begin()));
        list.shrink_to_fit();
    }, ThreadPool::Schedule::Dynamic, 1);
    // The edges in key order: keys, and the leaf of each. The lists are merged twice: first to
    // count the edges, then to write them.
    const auto merge = [&](auto&& visit) {
        std::vector<std::size_t> heads(threads, 0);
        std::uint64_t last = 0;
        bool any = false;
        for (;;)
        {
            std::size_t best = threads;
            for (std::size_t f = 0; f < threads; ++f)
                if (heads[f] < found[f].size() && (best == threads || found[f][heads[f]] < found[best][heads[best]]))
                    best = f;
            if (best == threads)
                break;
            const Candidate& c = found[best][heads[best]++];
            if (!any || last != c.key())
                visit(c);
            last = c.key();
            any = true;
        }
    };
    std::size_t count = 0;
    merge([&](const Candidate&) { ++count; });
    Slots<std::uint64_t> edgeKeys;
    edgeKeys.assign(count, 0);
    Slots<const FEMTreeNode*> edgeNodes;
    edgeNodes.assign(count, nullptr);
    {
        std::size_t i = 0;
        merge([&](const Candidate& c) {
            edgeKeys[i] = c.key();
            edgeNodes[i++] = d.leaves[c.leaf];
        });
    }
    found.reset();
    stats.copyFinerSeconds += wall_time() - start;

    start = wall_time();
    // The loops need the active leaves only.
    std::size_t activeCount = 0;
    for (std::size_t l = 0; l < leafCount; ++l)
        activeCount += d.active[l];
    d.loopLeaves.assign(activeCount, nullptr);
    d.loopIndex.assign(activeCount, 0);
    for (std::size_t l = 0, i = 0; l < leafCount; ++l)
        if (d.active[l])
        {
            d.loopLeaves[i] = d.leaves[l];
            d.loopIndex[i++] = std::uint32_t(l);
        }
    d.active.release();

    // The edge's length is the size of the leaf its candidate came from.
    const auto edge_of = [&](std::size_t i, std::uint32_t& size, std::size_t& lowSlot, std::size_t& highSlot) {
        const std::uint64_t key = edgeKeys[i];
        int depth = 0;
        int offset[3];
        d.tree.depth_and_offset(*edgeNodes[i], depth, offset);
        size = std::uint32_t(1) << (d.maxDepth - depth);
        const Coords low = key_coords(key >> 2);
        Coords high = low;
        high[std::size_t(IsoEdgeAxis(key))] += size;
        lowSlot = d.corner_slot(low);
        highSlot = d.corner_slot(high);
    };
    std::vector<std::uint64_t> bad(threads, 0);
    const double scale = std::ldexp(1.0, -d.maxDepth);
    const bool withGradients = nonLinearFit || gradients;
    // No function is finer than the finest leaves, so along an edge of one a degree-1 function is
    // linear and the fit is the line through the two values: with degree 1 only the longer edges
    // fit their ends' derivatives, and without gradients to output only their ends are evaluated.
    // Higher degrees are curved along every edge (a quadratic along a finest leaf's, which the
    // cubic holds exactly): every edge fits its ends.
    const bool curvedOnFinest = signature_degree(d.signature) > 1;
    const auto fits_ends = [&](std::uint32_t size) { return nonLinearFit && (size > 1 || curvedOnFinest); };
    const auto needs_ends = [&](std::uint32_t size) { return gradients || fits_ends(size); };
    // The gradients at the ends of the crossing edges, each corner once, in the order of their
    // owners (so the evaluator reuses its walk). An end is its owner's leaf index and its slot in
    // one word; the ends are sorted, and every edge notes where its two ends are. A corner is a
    // knot of the degree-1 functions, whose derivative jumps there: an edge's cubic takes at each
    // end the derivative from inside the edge (for a function linear along the edge the cubic is
    // that line, and the root exact). With the derivative of one fixed side at every corner the
    // surface of a plane between two corners sits a fifteenth of a cell off it, always on the
    // same side; with the mean of both sides the roots lean towards the edges' midpoints.
    Slots<std::uint32_t> edgeEnds;  // per edge: its low and high end
    // Per end: the gradient of the cells below it, then of those above it.
    Slots<std::array<Point<float, 3>, 2>> endGradients;
    if (withGradients)
    {
        // The ends marked in one bit per slot, then listed with their owners.
        const std::size_t capacity = d.corners.capacity();
        Slots<std::uint64_t> marks;
        marks.assign((capacity + 63) / 64, 0);
        ThreadPool::Parallel_for(0, count, [&](unsigned, std::size_t i) {
            std::uint32_t size;
            std::size_t lowSlot, highSlot;
            edge_of(i, size, lowSlot, highSlot);
            if (!needs_ends(size))
                return;
            for (const std::size_t slot : {lowSlot, highSlot})
                std::atomic_ref<std::uint64_t>(marks[slot / 64])
                    .fetch_or(std::uint64_t(1) << (slot % 64), std::memory_order_relaxed);
        });
        // An end's number in slot order: the marks before its word, then those before it there.
        Slots<std::uint32_t> before;
        before.assign(marks.size() + 1, 0);
        for (std::size_t w = 0; w < marks.size(); ++w)
            before[w + 1] = before[w] + std::uint32_t(std::popcount(marks[w]));
        const std::size_t endCount = before[marks.size()];
        const auto end_number = [&](std::size_t slot) {
            const std::uint64_t below = marks[slot / 64] & ((std::uint64_t(1) << (slot % 64)) - 1);
            return std::size_t(before[slot / 64]) + std::size_t(std::popcount(below));
        };
        const auto is_end = [&](std::size_t slot) { return (marks[slot / 64] >> (slot % 64)) & 1; };
        // The owner of every end: the smallest rank of the leaves that have it, as the table held
        // before the values took the ranks' place.
        Slots<std::uint64_t> endRanks;
        endRanks.assign(endCount, ~std::uint64_t(0));
        ThreadPool::Parallel_for(0, leafCount, [&](unsigned, std::size_t l) {
            std::uint32_t size;
            Coords low;
            d.leaf_box_prefetching(l, kAhead, leafCount, size, low);
            const std::uint64_t rank = d.rank_of(l);
            for (int c = 0; c < 8; ++c)
            {
                const std::size_t slot = d.corner_slot(Impl::corner_of(low, size, c));
                if (!is_end(slot))
                    continue;
                std::atomic_ref<std::uint64_t> held(endRanks[end_number(slot)]);
                std::uint64_t seen = held.load(std::memory_order_relaxed);
                while (rank < seen && !held.compare_exchange_weak(seen, rank, std::memory_order_relaxed))
                {
                }
            }
        });
        const std::uint64_t leafMask = (std::uint64_t(1) << d.leafBits) - 1;
        Slots<std::uint64_t> ends;  // owner << 32 | slot
        ends.assign(endCount, 0);
        for (std::size_t w = 0, e = 0; w < marks.size(); ++w)
            for (std::uint64_t bits = marks[w]; bits; bits &= bits - 1, ++e)
                ends[e] = ((endRanks[e] & leafMask) << 32) | (w * 64 + std::size_t(std::countr_zero(bits)));
        endRanks.release();
        std::sort(ends.data(), ends.data() + endCount);
        Slots<std::uint32_t> position;  // per end number: its place in the owners' order
        position.assign(endCount, 0);
        for (std::size_t i = 0; i < endCount; ++i)
            position[end_number(std::size_t(ends[i] & 0xffffffffu))] = std::uint32_t(i);
        d.leaves.release();
        edgeEnds.assign(2 * count, 0);
        ThreadPool::Parallel_for(0, count, [&](unsigned, std::size_t i) {
            std::uint32_t size;
            std::size_t lowSlot, highSlot;
            edge_of(i, size, lowSlot, highSlot);
            if (!needs_ends(size))
                return;
            edgeEnds[2 * i] = position[end_number(lowSlot)];
            edgeEnds[2 * i + 1] = position[end_number(highSlot)];
        });
        position.release();
        marks.release();
        before.release();
        endGradients.assign(endCount, std::array<Point<float, 3>, 2>{});
        if (endCount > 0)
        {
            MultiThreadedEvaluator evaluator(d.tree, d.solution, d.signature, threads);
            ThreadPool::Parallel_for(0, endCount, [&](unsigned t, std::size_t i) {
                const std::size_t slot = std::size_t(ends[i] & 0xffffffffu);
                const Coords k = d.compact_coords(d.corners.key_at(slot));
                const Point<float, 3> p{{float(k[0] * scale), float(k[1] * scale), float(k[2] * scale)}};
                double below[3], above[3];
                evaluator.value_and_side_gradients(p, t, below, above);
                endGradients[i][0] = Point<float, 3>{{float(below[0]), float(below[1]), float(below[2])}};
                endGradients[i][1] = Point<float, 3>{{float(above[0]), float(above[1]), float(above[2])}};
            });
        }
    }
    else
        d.leaves.release();
    d.roots.assign(count, IsoRoot{});
    ThreadPool::Parallel_for(0, count, [&](unsigned t, std::size_t i) {
        const std::uint64_t key = edgeKeys[i];
        const int axis = IsoEdgeAxis(key);
        std::uint32_t size;
        std::size_t lowSlot, highSlot;
        edge_of(i, size, lowSlot, highSlot);
        const double v0 = double(d.value_at(lowSlot)) - double(d.iso);
        const double v1 = double(d.value_at(highSlot)) - double(d.iso);
        const double h = double(size) * scale;
        // The derivatives along the edge in its parameter, from inside it: above its low end,
        // below its high end (the line's on a degree-1 edge of a finest leaf).
        double m0 = v1 - v0, m1 = v1 - v0;
        if (fits_ends(size))
        {
            m0 = double(endGradients[edgeEnds[2 * i]][1][unsigned(axis)]) * h;
            m1 = double(endGradients[edgeEnds[2 * i + 1]][0][unsigned(axis)]) * h;
        }
        bool clamped = false;
        const double s = IsoRootParameter(v0, v1, m0, m1, nonLinearFit, clamped);
        if (clamped)
            ++bad[t];
        const Coords low = key_coords(key >> 2);
        IsoRoot& r = d.roots[i];
        r.key = key;
        r.node = edgeNodes[i];
        for (int k = 0; k < 3; ++k)
            r.position[unsigned(k)] = float(double(low[std::size_t(k)]) * scale + (k == axis ? s * h : 0.0));
        if (gradients)
        {
            // The mean of both sides at each end.
            const auto& e0 = endGradients[edgeEnds[2 * i]];
            const auto& e1 = endGradients[edgeEnds[2 * i + 1]];
            for (unsigned k = 0; k < 3; ++k)
                r.gradient[k] = float(0.5 * ((1.0 - s) * (double(e0[0][k]) + double(e0[1][k])) +
                                             s * (double(e1[0][k]) + double(e1[1][k]))));
        }
    });
    for (std::uint64_t b : bad)
        stats.badRoots += b;
    stats.verticesSeconds += wall_time() - start;

    // The edges' numbers by key, once the lists that built the roots are gone.
    edgeKeys.release();
    edgeNodes.release();
    edgeEnds.release();
    endGradients.release();
    start = wall_time();
    d.rootTable.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const IsoRoot& r = d.roots[i];
        bool inserted = false;
        d.rootTable.insert(r.key, inserted);
    }
    stats.copyFinerSeconds += wall_time() - start;
}

void IsoSurfaceCore::leaf_loops(std::size_t i, LeafLoops& loops, bool flip) const
{
    const Impl& d = *mp_impl;
    loops.vertices.clear();
    loops.faceMasks.clear();
    loops.starts.assign(1, 0);
    loops.segments.clear();
    const std::size_t l = d.loopIndex[i];
    std::uint32_t size;
    Coords low;
    d.node_box(*d.loopLeaves[i], size, low);
    for (int f = 0; f < 6; ++f)
    {
        const int axis = f >> 1, side = f & 1;
        Coords base = low;
        base[std::size_t(axis)] += side ? size : 0;
        d.face_segments(base, size, axis, side, loops);
    }
    auto& segments = loops.segments;
    const std::size_t n = segments.size();
    if (n == 0)
        return;
    std::sort(segments.begin(), segments.end());
    for (std::size_t i = 1; i < n; ++i)
        if (segments[i][0] == segments[i - 1][0])
            PRKIT_ERROR(kIsoSurfaceExtractorModule, "Extract", "Failed to close loop [", l, "]: two iso-edges leave vertex ", segments[i][0]);
    loops.used.assign(n, 0);
    const auto next_of = [&](std::uint64_t key) -> std::size_t {
        const auto it = std::lower_bound(segments.begin(), segments.end(), std::array<std::uint64_t, 2>{key, 0});
        return it != segments.end() && (*it)[0] == key ? std::size_t(it - segments.begin()) : n;
    };
    for (std::size_t first = 0; first < n; ++first)
    {
        if (loops.used[first])
            continue;
        const std::size_t loopStart = loops.vertices.size();
        std::size_t cur = first;
        do
        {
            loops.used[cur] = 1;
            const std::uint64_t key = segments[cur][0];
            const std::uint32_t root = d.rootTable.find(key);
            if (root == kNone)
                PRKIT_ERROR(kIsoSurfaceExtractorModule, "Extract", "Edge not set: ", key >> 2, "/", key & 3);
            loops.vertices.push_back(root);
            loops.faceMasks.push_back(IsoVertexFaces(key, vertex_key(low), size));
            const std::size_t next = next_of(segments[cur][1]);
            if (next == n || (loops.used[next] && next != first))
                PRKIT_ERROR(kIsoSurfaceExtractorModule, "Extract", "Failed to close loop [", l, "]: no iso-edge leaves vertex ",
                            segments[cur][1]);
            cur = next;
        } while (cur != first);
        if (loops.vertices.size() - loopStart < 3)
        {
            loops.vertices.resize(loopStart);
            loops.faceMasks.resize(loopStart);
            continue;
        }
        if (flip)
        {
            std::reverse(loops.vertices.begin() + std::ptrdiff_t(loopStart), loops.vertices.end());
            std::reverse(loops.faceMasks.begin() + std::ptrdiff_t(loopStart), loops.faceMasks.end());
        }
        loops.starts.push_back(loops.vertices.size());
    }
}

double IsoRootParameter(double v0, double v1, double m0, double m1, bool nonLinearFit, bool& clamped)
{
    if ((v0 > 0.0) == (v1 > 0.0))
        PRKIT_ERROR(kIsoSurfaceExtractorModule, "Extract", "Not a zero-crossing root: ", v0, " ", v1);
    double s = v0 / (v0 - v1);
    if (nonLinearFit)
    {
        // Hermite cubic in the edge parameter: values and derivatives at both ends.
        const double a = 2.0 * v0 + m0 - 2.0 * v1 + m1;
        const double b = -3.0 * v0 - 2.0 * m0 + 3.0 * v1 - m1;
        const double root = mean_cubic_root(a, b, m0, v0);
        if (root >= 0.0)
            s = root;
    }
    clamped = !(s > 0.0 && s < 1.0);
    if (clamped)
    {
        constexpr double kInset = 1e-3;
        s = std::isnan(s) ? 0.5 : std::clamp(s, kInset, 1.0 - kInset);
    }
    return s;
}

int IsoEdgeAxis(std::uint64_t edgeKey)
{
    const int axis = int(edgeKey & 3);
    if (axis == 3)
        PRKIT_ERROR(kIsoSurfaceExtractorModule, "Extract", "Bad direction: ", axis);
    return axis;
}

int IsoEdgeAxisBetween(std::uint64_t vertexKeyA, std::uint64_t vertexKeyB)
{
    const std::uint64_t diff = vertexKeyA ^ vertexKeyB;
    int axis = -1, axes = 0;
    for (int k = 0; k < 3; ++k)
        if ((diff >> (k * kCoordBits)) & kCoordMask)
        {
            axis = k;
            ++axes;
        }
    if (axes != 1 || (diff >> (3 * kCoordBits)) != 0)
        PRKIT_ERROR(kIsoSurfaceExtractorModule, "Extract", "Bad direction: ", vertexKeyA, " -> ", vertexKeyB);
    return axis;
}

std::uint8_t IsoVertexFaces(std::uint64_t edgeKey, std::uint64_t leafLowKey, std::uint32_t size)
{
    const int axis = IsoEdgeAxis(edgeKey);
    const Coords c = key_coords(edgeKey >> 2), low = key_coords(leafLowKey);
    std::uint8_t mask = 0;
    for (int b = 0; b < 3; ++b)
        if (b != axis)
        {
            if (c[std::size_t(b)] == low[std::size_t(b)])
                mask |= std::uint8_t(1u << (2 * b));
            if (c[std::size_t(b)] == low[std::size_t(b)] + size)
                mask |= std::uint8_t(1u << (2 * b + 1));
        }
    // On no face, or on both faces across one axis (a leaf without extent).
    if (mask == 0 || (mask & (mask >> 1) & 0x15))
        PRKIT_ERROR(kIsoSurfaceExtractorModule, "Extract", "Invalid faces: ", int(mask), " (edge ", edgeKey >> 2, "/",
                    axis, ")");
    return mask;
}

bool TriangulateLoop(const Point<float, 3>* positions, const std::uint8_t* faceMasks, std::size_t n, bool addBarycenter,
                     std::vector<std::array<std::uint32_t, 3>>& triangles)
{
    triangles.clear();
    if (n < 3)
        PRKIT_ERROR(kIsoSurfaceExtractorModule, "TriangulateLoop", "Minimal area triangulation failed: ", n, " vertices");
    if (n == 3)
    {
        triangles.push_back({0, 1, 2});
        return true;
    }
    if (addBarycenter)
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 2; j < n; ++j)
                if (!(i == 0 && j == n - 1) && (faceMasks[i] & faceMasks[j]))
                    return false;

    const auto area = [&](std::size_t i, std::size_t j, std::size_t k) {
        double e1[3], e2[3];
        for (unsigned c = 0; c < 3; ++c)
        {
            e1[c] = double(positions[j][c]) - double(positions[i][c]);
            e2[c] = double(positions[k][c]) - double(positions[i][c]);
        }
        const double x = e1[1] * e2[2] - e1[2] * e2[1];
        const double y = e1[2] * e2[0] - e1[0] * e2[2];
        const double z = e1[0] * e2[1] - e1[1] * e2[0];
        return 0.5 * std::sqrt(x * x + y * y + z * z);
    };
    // cost[i * n + j]: the smallest area of the polygon i, i + 1, ..., j.
    std::vector<double> cost(n * n, 0.0);
    std::vector<std::uint32_t> split(n * n, 0);
    for (std::size_t len = 2; len < n; ++len)
        for (std::size_t i = 0; i + len < n; ++i)
        {
            const std::size_t j = i + len;
            double best = std::numeric_limits<double>::infinity();
            std::uint32_t bestK = 0;
            for (std::size_t k = i + 1; k < j; ++k)
            {
                const double c = cost[i * n + k] + cost[k * n + j] + area(i, k, j);
                if (c < best)
                {
                    best = c;
                    bestK = std::uint32_t(k);
                }
            }
            if (!std::isfinite(best))
                PRKIT_ERROR(kIsoSurfaceExtractorModule, "TriangulateLoop", "Minimal area triangulation failed: ", n, " vertices");
            cost[i * n + j] = best;
            split[i * n + j] = bestK;
        }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pending{{0u, std::uint32_t(n - 1)}};
    while (!pending.empty())
    {
        const auto [i, j] = pending.back();
        pending.pop_back();
        if (j - i < 2)
            continue;
        const std::uint32_t k = split[std::size_t(i) * n + j];
        triangles.push_back({i, k, j});
        pending.emplace_back(i, k);
        pending.emplace_back(k, j);
    }
    return true;
}

}  // namespace Xol::prkit
