#include "PoissonKit/IsoSurfaceExtractor.h"

#include "PoissonKit/FEMEvaluator.h"
#include "PoissonKit/MultigridFinalizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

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

// A fixed array of slots whose fill is spread over the pool's threads (a large table's first
// touch of its memory included).
template <class T>
class Slots
{
public:
    void assign(std::size_t count, T value)
    {
        m_data.reset();
        m_size = 0;
        m_data.reset(new T[count]);
        m_size = count;
        constexpr std::size_t kBlock = std::size_t(1) << 16;
        T* data = m_data.get();
        ThreadPool::Parallel_for(0, (count + kBlock - 1) / kBlock, [data, count, value](unsigned, std::size_t b) {
            std::fill(data + b * kBlock, data + std::min(count, (b + 1) * kBlock), value);
        }, ThreadPool::Schedule::Static, 1);
    }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data.get(); }
    const T* data() const { return m_data.get(); }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    void swap(Slots& other)
    {
        m_data.swap(other.m_data);
        std::swap(m_size, other.m_size);
    }

private:
    std::unique_ptr<T[]> m_data;
    std::size_t m_size = 0;
};

// Open addressing from 64-bit keys to dense ids (insertion order). Inserts run on one thread;
// look-ups are safe from many once the inserts are done.
class KeyTable
{
public:
    void reserve(std::size_t expected)
    {
        // Any size: the home slot comes from the hash by a multiply, not a mask.
        const std::size_t capacity = std::max<std::size_t>(64, 2 * expected + 16);
        m_keys.assign(capacity, 0);
        m_ids.assign(capacity, kNone);
        m_capacity = capacity;
        m_size = 0;
    }
    std::size_t size() const { return m_size; }

    std::uint32_t insert(std::uint64_t key, bool& inserted)
    {
        if (2 * (m_size + 1) > m_keys.size())
            grow();
        std::size_t slot = home(key, m_capacity);
        const std::uint64_t stored = key + 1;
        while (m_keys[slot] != 0)
        {
            if (m_keys[slot] == stored)
            {
                inserted = false;
                return m_ids[slot];
            }
            slot = next(slot, m_capacity);
        }
        if (m_size >= std::size_t(kNone))
            PRKIT_ERROR(kIsoSurfaceExtractorModule, "KeyTable", "Too many vertices: ", m_size);
        m_keys[slot] = stored;
        m_ids[slot] = std::uint32_t(m_size++);
        inserted = true;
        return m_ids[slot];
    }
    // Many threads at once, into a table whose reserve() leaves room: inserts the key unless it is
    // there; the thread that inserts it records `owner` in its slot and gets true. Returns false
    // with `full` set when no free slot is found.
    bool insert_concurrent(std::uint64_t key, std::uint32_t owner, bool& full)
    {
        std::size_t slot = home(key, m_capacity);
        const std::uint64_t stored = key + 1;
        for (std::size_t probes = 0; probes < m_capacity; ++probes)
        {
            std::atomic_ref<std::uint64_t> cell(m_keys[slot]);
            std::uint64_t current = cell.load(std::memory_order_relaxed);
            if (current == 0 && cell.compare_exchange_strong(current, stored, std::memory_order_relaxed))
            {
                m_ids[slot] = owner;
                return true;
            }
            if (current == stored)
                return false;
            slot = next(slot, m_capacity);
        }
        full = true;
        return false;
    }
    // Many threads at once, like insert_concurrent, but every thread that meets the key keeps
    // the smallest `rank` in its slot (whatever the order of the threads). Returns true for the
    // thread that inserted the key.
    bool insert_concurrent_min(std::uint64_t key, std::uint32_t rank, bool& full)
    {
        std::size_t slot = home(key, m_capacity);
        const std::uint64_t stored = key + 1;
        for (std::size_t probes = 0; probes < m_capacity; ++probes)
        {
            std::atomic_ref<std::uint64_t> cell(m_keys[slot]);
            std::uint64_t current = cell.load(std::memory_order_relaxed);
            const bool inserted =
                current == 0 && cell.compare_exchange_strong(current, stored, std::memory_order_relaxed);
            if (inserted || current == stored)
            {
                std::atomic_ref<std::uint32_t> id(m_ids[slot]);
                std::uint32_t seen = id.load(std::memory_order_relaxed);
                while (rank < seen && !id.compare_exchange_weak(seen, rank, std::memory_order_relaxed))
                {
                }
                return inserted;
            }
            slot = next(slot, m_capacity);
        }
        full = true;
        return false;
    }
    // Starts loading the slot where a look-up of `key` begins.
    void prefetch(std::uint64_t key) const
    {
        if (m_keys.empty())
            return;
        const std::size_t slot = home(key, m_capacity);
        __builtin_prefetch(m_keys.data() + slot);
        __builtin_prefetch(m_ids.data() + slot);
    }
    // After insert_concurrent_min with ranks whose low `ownerBits` bits name one of `owners`
    // owners: dense ids in the order of the owners (keys of one owner in slot order); the owner
    // and the key of every id go to the two lists.
    void finish_concurrent_by_owner(int ownerBits, std::size_t ownerCount, std::vector<std::uint32_t>& owners,
                                    std::vector<std::uint64_t>& keys)
    {
        const std::uint32_t ownerMask = (std::uint32_t(1) << ownerBits) - 1;
        std::vector<std::uint32_t> first(ownerCount + 1, 0);
        m_size = 0;
        for (std::size_t slot = 0; slot < m_keys.size(); ++slot)
            if (m_keys[slot] != 0)
            {
                ++first[(m_ids[slot] & ownerMask) + 1];
                ++m_size;
            }
        for (std::size_t o = 0; o < ownerCount; ++o)
            first[o + 1] += first[o];
        owners.assign(m_size, 0);
        keys.assign(m_size, 0);
        for (std::size_t slot = 0; slot < m_keys.size(); ++slot)
            if (m_keys[slot] != 0)
            {
                const std::uint32_t owner = m_ids[slot] & ownerMask;
                const std::uint32_t id = first[owner]++;
                owners[id] = owner;
                keys[id] = m_keys[slot] - 1;
                m_ids[slot] = id;
            }
    }
    // After concurrent inserts of `count` keys: dense ids in slot order; the owners and keys in
    // id order go to the two lists.
    void finish_concurrent(std::vector<std::uint32_t>& owners, std::vector<std::uint64_t>& keys)
    {
        owners.clear();
        keys.clear();
        m_size = 0;
        for (std::size_t slot = 0; slot < m_keys.size(); ++slot)
            if (m_keys[slot] != 0)
            {
                owners.push_back(m_ids[slot]);
                keys.push_back(m_keys[slot] - 1);
                m_ids[slot] = std::uint32_t(m_size++);
            }
    }
    std::size_t capacity() const { return m_keys.size(); }

    std::uint32_t find(std::uint64_t key) const
    {
        std::size_t slot = home(key, m_capacity);
        const std::uint64_t stored = key + 1;
        while (m_keys[slot] != 0)
        {
            if (m_keys[slot] == stored)
                return m_ids[slot];
            slot = next(slot, m_capacity);
        }
        return kNone;
    }

private:
    void grow()
    {
        Slots<std::uint64_t> keys;
        keys.assign(m_keys.empty() ? 64 : 2 * m_keys.size(), 0);
        Slots<std::uint32_t> ids;
        ids.assign(keys.size(), kNone);
        const std::size_t capacity = keys.size();
        for (std::size_t i = 0; i < m_keys.size(); ++i)
        {
            if (m_keys[i] == 0)
                continue;
            std::size_t slot = home(m_keys[i] - 1, capacity);
            while (keys[slot] != 0)
                slot = next(slot, capacity);
            keys[slot] = m_keys[i];
            ids[slot] = m_ids[i];
        }
        m_keys.swap(keys);
        m_ids.swap(ids);
        m_capacity = capacity;
    }

    static std::size_t home(std::uint64_t key, std::size_t capacity)
    {
        return std::size_t((static_cast<unsigned __int128>(mix_bits(key)) * capacity) >> 64);
    }
    static std::size_t next(std::size_t slot, std::size_t capacity) { return slot + 1 == capacity ? 0 : slot + 1; }

    Slots<std::uint64_t> m_keys;  // key + 1, 0 for an empty slot
    Slots<std::uint32_t> m_ids;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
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

    std::vector<const FEMTreeNode*> leaves;
    std::vector<std::uint8_t> active;  // per leaf: its boundary may cross the surface
    int maxDepth = 0;

    KeyTable corners;
    std::size_t cornerCount = 0;
    std::vector<std::uint64_t> cornerKeys;  // until the values are set
    std::vector<std::uint32_t> cornerLeaf;  // the leaf that evaluates the corner, until the roots are set
    std::vector<float> values;

    KeyTable rootTable;

    Impl(const FEMTree& t, const DenseNodeData<float>& s, int sig, float isoValue)
        : tree(t), solution(s), signature(sig), iso(isoValue)
    {
    }

    bool inside(float v) const { return v > iso; }

    // Depth, scale (cells of the deepest depth per cell) and lower corner of a leaf.
    void leaf_box(std::size_t l, std::uint32_t& size, Coords& low) const
    {
        int depth = 0;
        int offset[3];
        tree.depth_and_offset(*leaves[l], depth, offset);
        size = std::uint32_t(1) << (maxDepth - depth);
        for (int k = 0; k < 3; ++k)
            low[std::size_t(k)] = std::uint32_t(offset[k]) * size;
    }

    float value_of(std::uint64_t key) const
    {
        const std::uint32_t id = corners.find(key);
        if (id == kNone)
            PRKIT_ERROR(kIsoSurfaceExtractorModule, "Extract", "Couldn't find vertex in edge map");
        return values[id];
    }
    bool is_vertex(const Coords& c) const { return corners.find(vertex_key(c)) != kNone; }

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
            const std::uint64_t diff = p.first ^ q.first;
            const int edgeAxis = (diff & kCoordMask) ? 0 : (diff & (kCoordMask << kCoordBits)) ? 1 : 2;
            const std::uint64_t key = edge_key(std::min(p.first, q.first), edgeAxis);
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

std::size_t IsoSurfaceCore::leaf_count() const { return mp_impl->leaves.size(); }
const FEMTreeNode& IsoSurfaceCore::leaf(std::size_t i) const { return *mp_impl->leaves[i]; }
std::size_t IsoSurfaceCore::corner_count() const { return mp_impl->cornerCount; }

void IsoSurfaceCore::set_corners(bool withGradients, IsoStatistics& stats)
{
    Impl& d = *mp_impl;
    double start = wall_time();
    d.leaves.clear();
    d.maxDepth = 0;
    {
        // The leaves in depth-first order: the top levels on this thread, the subtrees below them
        // on the pool, each into its own list, the lists joined in order.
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
        std::vector<std::vector<const FEMTreeNode*>> lists(pieces.size());
        std::vector<int> depths(pieces.size(), 0);
        ThreadPool::Parallel_for(0, pieces.size(), [&](unsigned, std::size_t i) {
            std::vector<const FEMTreeNode*>& list = lists[i];
            std::vector<const FEMTreeNode*> below{pieces[i]};
            int deepest = 0;
            while (!below.empty())
            {
                const FEMTreeNode* n = below.back();
                below.pop_back();
                if (is_leaf(*n))
                {
                    list.push_back(n);
                    deepest = std::max(deepest, d.tree.depth(*n));
                    continue;
                }
                for (int c = 7; c >= 0; --c)
                    below.push_back(n->children + c);
            }
            depths[i] = deepest;
        }, ThreadPool::Schedule::Dynamic, 1);
        std::size_t count = 0;
        for (std::size_t i = 0; i < lists.size(); ++i)
        {
            count += lists[i].size();
            d.maxDepth = std::max(d.maxDepth, depths[i]);
        }
        d.leaves.reserve(count);
        for (std::vector<const FEMTreeNode*>& list : lists)
        {
            d.leaves.insert(d.leaves.end(), list.begin(), list.end());
            std::vector<const FEMTreeNode*>().swap(list);
        }
    }
    if (d.maxDepth > kMaxDepth)
        PRKIT_ERROR(kIsoSurfaceExtractorModule, "Extract", "Tree too deep for the extraction: ", d.maxDepth, " > ", kMaxDepth);

    const auto corner_key = [&d](std::size_t l, int c) {
        std::uint32_t size;
        Coords low;
        d.leaf_box(l, size, low);
        return vertex_key({low[0] + ((c & 1) ? size : 0), low[1] + ((c & 2) ? size : 0), low[2] + ((c & 4) ? size : 0)});
    };
    // The table on the pool's threads; the leaf that inserts a corner owns it. It has two slots
    // per leaf, room for 1.5 corners per leaf below three quarters full (an adaptive tree has
    // about 1.2); a table that would pass three quarters full is built again on one thread,
    // growing as it goes.
    d.corners.reserve(d.leaves.size());
    const unsigned threads = std::max(1u, ThreadPool::num_threads());
    std::vector<std::size_t> inserted(threads, 0);
    std::vector<char> full(threads, 0);
    // With few enough leaves the owner is settled during the inserts: every leaf offers the rank
    // (depth, leaf index) packed into the 32-bit slot id and the smallest stays.
    constexpr int kRankLeafBits = 27;
    const bool rankInTable = d.leaves.size() < (std::size_t(1) << kRankLeafBits);
    constexpr std::size_t kAhead = 2;
    ThreadPool::Parallel_for(0, d.leaves.size(), [&](unsigned t, std::size_t l) {
        if (l + kAhead < d.leaves.size())
            for (int c = 0; c < 8; ++c)
                d.corners.prefetch(corner_key(l + kAhead, c));
        bool isFull = false;
        if (rankInTable)
        {
            const std::uint32_t rank =
                (std::uint32_t(kMaxDepth + 1 - d.tree.depth(*d.leaves[l])) << kRankLeafBits) | std::uint32_t(l);
            for (int c = 0; c < 8; ++c)
                if (d.corners.insert_concurrent_min(corner_key(l, c), rank, isFull))
                    ++inserted[t];
        }
        else
            for (int c = 0; c < 8; ++c)
                if (d.corners.insert_concurrent(corner_key(l, c), std::uint32_t(l), isFull))
                    ++inserted[t];
        if (isFull)
            full[t] = 1;
    });
    std::size_t total = 0;
    bool overflow = false;
    for (unsigned t = 0; t < threads; ++t)
    {
        total += inserted[t];
        overflow = overflow || full[t];
    }
    bool ownersKnown = false;
    if (!overflow && 4 * total <= 3 * d.corners.capacity() && rankInTable)
    {
        d.corners.finish_concurrent_by_owner(kRankLeafBits, d.leaves.size(), d.cornerLeaf, d.cornerKeys);
        ownersKnown = true;
    }
    else if (!overflow && 4 * total <= 3 * d.corners.capacity())
        d.corners.finish_concurrent(d.cornerLeaf, d.cornerKeys);
    else
    {
        d.corners.reserve(std::max(total, d.leaves.size()) * 2);
        d.cornerKeys.clear();
        d.cornerLeaf.clear();
        for (std::size_t l = 0; l < d.leaves.size(); ++l)
            for (int c = 0; c < 8; ++c)
            {
                const std::uint64_t key = corner_key(l, c);
                bool isNew = false;
                d.corners.insert(key, isNew);
                if (isNew)
                {
                    d.cornerKeys.push_back(key);
                    d.cornerLeaf.push_back(std::uint32_t(l));
                }
            }
    }
    // The owner of a corner evaluates it: the finest leaf that has the corner (the lowest leaf
    // index among equals), so the value takes in every depth around the corner and does not
    // depend on which thread inserted it first.
    if (!ownersKnown)
    {
        std::vector<std::uint64_t> best(d.cornerKeys.size(), ~std::uint64_t(0));
        ThreadPool::Parallel_for(0, d.leaves.size(), [&](unsigned, std::size_t l) {
            const std::uint64_t rank =
                (std::uint64_t(kMaxDepth + 1 - d.tree.depth(*d.leaves[l])) << 32) | std::uint64_t(l);
            for (int c = 0; c < 8; ++c)
            {
                const std::uint32_t i = d.corners.find(corner_key(l, c));
                if (i == kNone)
                    continue;
                std::atomic_ref<std::uint64_t> cell(best[i]);
                std::uint64_t current = cell.load(std::memory_order_relaxed);
                while (rank < current && !cell.compare_exchange_weak(current, rank, std::memory_order_relaxed))
                {
                }
            }
        });
        for (std::size_t i = 0; i < best.size(); ++i)
            d.cornerLeaf[i] = std::uint32_t(best[i] & 0xffffffffu);
    }
    stats.setTableSeconds += wall_time() - start;

    start = wall_time();
    const std::size_t count = d.cornerKeys.size();
    d.cornerCount = count;
    d.values.assign(count, 0.f);
    MultiThreadedEvaluator evaluator(d.tree, d.solution, d.signature, std::max(1u, ThreadPool::num_threads()));
    const double scale = std::ldexp(1.0, -d.maxDepth);
    // Each corner by its owner, with the owner as the evaluator's hint. The ids follow the owners
    // in leaf order, so neighbouring corners come one after the other and the evaluator reuses
    // its walk down the tree. Gradients are needed only at the ends of the crossing edges: the
    // roots take them there, from the same owners.
    ThreadPool::Parallel_for(0, count, [&](unsigned t, std::size_t i) {
        const Coords k = key_coords(d.cornerKeys[i]);
        const Point<float, 3> p{{float(k[0] * scale), float(k[1] * scale), float(k[2] * scale)}};
        d.values[i] = float(evaluator.value(p, t, d.leaves[d.cornerLeaf[i]]));
    });
    std::vector<std::uint64_t>().swap(d.cornerKeys);
    if (!withGradients)
        std::vector<std::uint32_t>().swap(d.cornerLeaf);
    stats.cornersSeconds += wall_time() - start;
}

void IsoSurfaceCore::set_roots(bool nonLinearFit, bool gradients, IsoStatistics& stats)
{
    Impl& d = *mp_impl;
    struct Candidate
    {
        std::uint64_t key;
        std::uint32_t leaf;
        std::uint32_t low, high;  // corner ids of the ends
        std::uint32_t size;
        bool operator<(const Candidate& o) const { return key != o.key ? key < o.key : leaf < o.leaf; }
    };
    double start = wall_time();
    const unsigned threads = std::max(1u, ThreadPool::num_threads());
    std::vector<std::vector<Candidate>> found(threads);
    d.active.assign(d.leaves.size(), 0);
    constexpr std::size_t kAhead = 2;
    ThreadPool::Parallel_for(0, d.leaves.size(), [&](unsigned t, std::size_t l) {
        std::uint32_t size;
        Coords low;
        if (l + kAhead < d.leaves.size())
        {
            d.leaf_box(l + kAhead, size, low);
            for (int c = 0; c < 8; ++c)
                d.corners.prefetch(vertex_key(
                    {low[0] + ((c & 1) ? size : 0), low[1] + ((c & 2) ? size : 0), low[2] + ((c & 4) ? size : 0)}));
        }
        d.leaf_box(l, size, low);
        // The eight corners once: corner c at low + size * (c & 1, c >> 1 & 1, c >> 2).
        std::uint32_t ids[8];
        bool in[8];
        bool anyInside = false, anyOutside = false;
        for (int c = 0; c < 8; ++c)
        {
            const Coords p = {low[0] + ((c & 1) ? size : 0), low[1] + ((c & 2) ? size : 0), low[2] + ((c & 4) ? size : 0)};
            ids[c] = d.corners.find(vertex_key(p));
            if (ids[c] == kNone)
                PRKIT_ERROR(kIsoSurfaceExtractorModule, "Extract", "Couldn't find vertex in edge map");
            in[c] = d.inside(d.values[ids[c]]);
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
                    found[t].push_back(
                        Candidate{edge_key(vertex_key(p), axis), std::uint32_t(l), ids[cp], ids[cq], size});
            }
        d.active[l] = (split || (anyInside && anyOutside)) ? 1 : 0;
    });
    stats.edgesSeconds += wall_time() - start;

    start = wall_time();
    // Each thread's edges sorted and without repeats on the pool (neighbouring leaves, which
    // share edges, mostly go to one thread), then merged in key order: an edge keeps the
    // candidate of its lowest leaf. The lists shrink before the merge, so the merged list and
    // the thread lists do not each hold every repeat at once.
    const auto sameKey = [](const Candidate& a, const Candidate& b) { return a.key == b.key; };
    ThreadPool::Parallel_for(0, found.size(), [&](unsigned, std::size_t f) {
        std::vector<Candidate>& list = found[f];
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end(), sameKey), list.end());
        list.shrink_to_fit();
    }, ThreadPool::Schedule::Dynamic, 1);
    std::size_t total = 0;
    for (const std::vector<Candidate>& list : found)
        total += list.size();
    std::vector<Candidate> candidates;
    candidates.reserve(total);
    {
        std::vector<std::size_t> heads(found.size(), 0);
        for (;;)
        {
            std::size_t best = found.size();
            for (std::size_t f = 0; f < found.size(); ++f)
                if (heads[f] < found[f].size() &&
                    (best == found.size() || found[f][heads[f]] < found[best][heads[best]]))
                    best = f;
            if (best == found.size())
                break;
            const Candidate& c = found[best][heads[best]++];
            if (candidates.empty() || candidates.back().key != c.key)
                candidates.push_back(c);
        }
    }
    std::vector<std::vector<Candidate>>().swap(found);
    d.rootTable.reserve(candidates.size());
    for (const Candidate& c : candidates)
    {
        bool inserted = false;
        d.rootTable.insert(c.key, inserted);
    }
    stats.copyFinerSeconds += wall_time() - start;

    start = wall_time();
    m_roots.assign(candidates.size(), IsoRoot{});
    std::vector<std::uint64_t> bad(threads, 0);
    const double scale = std::ldexp(1.0, -d.maxDepth);
    const bool withGradients = nonLinearFit || gradients;
    if (withGradients && d.cornerLeaf.size() != d.values.size())
        PRKIT_ERROR(kIsoSurfaceExtractorModule, "Extract", "Corner owners missing for the gradients");
    // The gradients at the ends of the crossing edges, each corner once, by its owner, in the
    // order of the corner ids (the owners' leaf order, so the evaluator reuses its walk).
    // endIndex: per corner, 1 + its entry in the end lists, 0 for a corner that is no end.
    std::vector<std::uint32_t> endIndex;
    std::vector<std::uint32_t> endIds;
    std::vector<std::uint64_t> endKeys;
    std::vector<Point<float, 3>> endGradients;
    if (withGradients)
    {
        endIndex.assign(d.values.size(), 0);
        ThreadPool::Parallel_for(0, candidates.size(), [&](unsigned, std::size_t i) {
            std::atomic_ref<std::uint32_t>(endIndex[candidates[i].low]).store(1, std::memory_order_relaxed);
            std::atomic_ref<std::uint32_t>(endIndex[candidates[i].high]).store(1, std::memory_order_relaxed);
        });
        std::uint32_t count = 0;
        for (std::uint32_t& e : endIndex)
            if (e)
                e = ++count;
        endIds.resize(count);
        endKeys.resize(count);
        ThreadPool::Parallel_for(0, candidates.size(), [&](unsigned, std::size_t i) {
            // Every edge with this end writes the same id and key.
            const Candidate& c = candidates[i];
            const std::uint64_t lowKey = c.key >> 2;
            Coords highEnd = key_coords(lowKey);
            highEnd[std::size_t(c.key & 3)] += c.size;
            const std::uint32_t lowEntry = endIndex[c.low] - 1, highEntry = endIndex[c.high] - 1;
            std::atomic_ref<std::uint32_t>(endIds[lowEntry]).store(c.low, std::memory_order_relaxed);
            std::atomic_ref<std::uint64_t>(endKeys[lowEntry]).store(lowKey, std::memory_order_relaxed);
            std::atomic_ref<std::uint32_t>(endIds[highEntry]).store(c.high, std::memory_order_relaxed);
            std::atomic_ref<std::uint64_t>(endKeys[highEntry]).store(vertex_key(highEnd), std::memory_order_relaxed);
        });
        endGradients.resize(count);
        MultiThreadedEvaluator evaluator(d.tree, d.solution, d.signature, threads);
        ThreadPool::Parallel_for(0, count, [&](unsigned t, std::size_t i) {
            const Coords k = key_coords(endKeys[i]);
            const Point<float, 3> p{{float(k[0] * scale), float(k[1] * scale), float(k[2] * scale)}};
            double g[3];
            evaluator.value_and_gradient(p, t, g, d.leaves[d.cornerLeaf[endIds[i]]]);
            endGradients[i] = Point<float, 3>{{float(g[0]), float(g[1]), float(g[2])}};
        });
        std::vector<std::uint32_t>().swap(endIds);
        std::vector<std::uint64_t>().swap(endKeys);
    }
    std::vector<std::uint32_t>().swap(d.cornerLeaf);
    const auto end_gradient = [&](std::uint32_t id) -> const Point<float, 3>& {
        return endGradients[endIndex[id] - 1];
    };
    ThreadPool::Parallel_for(0, candidates.size(), [&](unsigned t, std::size_t i) {
        const Candidate& c = candidates[i];
        const int axis = int(c.key & 3);
        Point<float, 3> g0{}, g1{};
        if (withGradients)
        {
            g0 = end_gradient(c.low);
            g1 = end_gradient(c.high);
        }
        const double v0 = double(d.values[c.low]) - double(d.iso);
        const double v1 = double(d.values[c.high]) - double(d.iso);
        const double h = double(c.size) * scale;
        double s = v0 / (v0 - v1);
        if (nonLinearFit)
        {
            // Hermite cubic in the edge parameter: values and derivatives at both ends.
            const double m0 = double(g0[unsigned(axis)]) * h;
            const double m1 = double(g1[unsigned(axis)]) * h;
            const double a = 2.0 * v0 + m0 - 2.0 * v1 + m1;
            const double b = -3.0 * v0 - 2.0 * m0 + 3.0 * v1 - m1;
            const double root = mean_cubic_root(a, b, m0, v0);
            if (root >= 0.0)
                s = root;
        }
        if (!(s > 0.0 && s < 1.0))
        {
            ++bad[t];
            constexpr double kInset = 1e-3;
            s = std::isnan(s) ? 0.5 : std::clamp(s, kInset, 1.0 - kInset);
        }
        const Coords low = key_coords(c.key >> 2);
        IsoRoot& r = m_roots[i];
        r.key = c.key;
        r.node = d.leaves[c.leaf];
        for (int k = 0; k < 3; ++k)
            r.position[unsigned(k)] = float(double(low[std::size_t(k)]) * scale + (k == axis ? s * h : 0.0));
        if (gradients)
            for (unsigned k = 0; k < 3; ++k)
                r.gradient[k] = float((1.0 - s) * double(g0[k]) + s * double(g1[k]));
    });
    for (std::uint64_t b : bad)
        stats.badRoots += b;
    stats.verticesSeconds += wall_time() - start;
}

void IsoSurfaceCore::leaf_loops(std::size_t l, LeafLoops& loops, bool flip) const
{
    const Impl& d = *mp_impl;
    loops.vertices.clear();
    loops.faceMasks.clear();
    loops.starts.assign(1, 0);
    loops.segments.clear();
    if (!d.active[l])
        return;
    std::uint32_t size;
    Coords low;
    d.leaf_box(l, size, low);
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
            const int axis = int(key & 3);
            const Coords c = key_coords(key >> 2);
            std::uint8_t mask = 0;
            for (int b = 0; b < 3; ++b)
                if (b != axis)
                {
                    if (c[std::size_t(b)] == low[std::size_t(b)])
                        mask |= std::uint8_t(1u << (2 * b));
                    if (c[std::size_t(b)] == low[std::size_t(b)] + size)
                        mask |= std::uint8_t(1u << (2 * b + 1));
                }
            loops.faceMasks.push_back(mask);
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
