#include "PointCloud/SplatDataKDTree.h"
#include "PointCloud/NanoCloudPartial.h"

#include "PointCloud/StreamIO.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <iostream>
#include <istream>
#include <limits>
#include <memory>
#include <ostream>
#include <streambuf>
#include <utility>
#include <vector>

#include <omp.h>

namespace Xol {

static_assert(std::endian::native == std::endian::little, "the kd-tree byte form is written in host order");
static_assert(sizeof(size_t) == 8, "the kd-tree byte form stores 64-bit indices");

namespace {

constexpr size_t kNodeBytes = 32;
// Deeper trees are refused on reading: searches recurse once per level.
constexpr size_t kMaxTreeDepth = 1024;

using StreamIO::get;
using StreamIO::put;

// Read-only stream buffer over a byte range.
class ByteSpanBuffer : public std::streambuf
{
public:
    ByteSpanBuffer(const char* data, size_t size)
    {
        char* p = const_cast<char*>(data);
        setg(p, p, p + size);
    }
};

using Match = std::pair<size_t, float>;

// The order of std::sort over the matches (the comparison nanoflann sorts by).
struct Closer
{
    bool operator()(const Match& a, const Match& b) const { return a.second < b.second; }
};

// Up to this many matches they are placed by rank, beyond it through distance buckets.
constexpr size_t kRankedMatches = 160;

// Places each match at its rank, the number of matches closer than it, counted four at a
// time without branches. False (nothing placed) when two matches share a rank: equal
// distances.
bool place_by_rank(const std::vector<Match>& matches, std::vector<Match>& ordered)
{
    typedef float Lanes __attribute__((vector_size(16)));
    typedef std::int32_t Counts __attribute__((vector_size(16)));
    thread_local std::vector<Lanes> distances;
    thread_local std::vector<unsigned char> placed;
    const size_t n = matches.size();
    const size_t blocks = (n + 3) / 4;
    distances.resize(blocks);
    float* flat = reinterpret_cast<float*>(distances.data());
    for (size_t i = 0; i < n; ++i)
        flat[i] = matches[i].second;
    // Padding is never closer than a match.
    for (size_t i = n; i < 4 * blocks; ++i)
        flat[i] = std::numeric_limits<float>::infinity();
    placed.assign(n, 0);
    ordered.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const float d = matches[i].second;
        const Lanes here = {d, d, d, d};
        Counts closer_count = {0, 0, 0, 0};
        for (size_t b = 0; b < blocks; ++b)
            closer_count += distances[b] < here;  // -1 per closer match
        const size_t rank = size_t(-(closer_count[0] + closer_count[1] + closer_count[2] + closer_count[3]));
        if (placed[rank])
            return false;
        placed[rank] = 1;
        ordered[rank] = matches[i];
    }
    return true;
}

// A counting pass into twice as many distance buckets as matches (the squared distances of
// points on a surface spread evenly over [0, r^2)) and an insertion pass that has little left
// to move. False when two distances are equal or crowd into few buckets.
bool place_by_buckets(const std::vector<Match>& matches, float squared_radius, std::vector<Match>& ordered)
{
    thread_local std::vector<std::uint32_t> starts;
    thread_local std::vector<std::uint32_t> keys;
    const size_t n = matches.size();
    const size_t buckets = 2 * n;
    const float scale = float(buckets) / squared_radius;
    if (n > (size_t(1) << 22) || !std::isfinite(scale) || !(scale > 0.0f))
        return false;
    starts.assign(buckets + 1, 0);
    keys.resize(n);
    const float last_bucket = float(buckets - 1);
    for (size_t i = 0; i < n; ++i) {
        const float b = matches[i].second * scale;
        const std::uint32_t key = b < last_bucket ? std::uint32_t(b) : std::uint32_t(buckets - 1);
        keys[i] = key;
        ++starts[key + 1];
    }
    for (size_t b = 1; b <= buckets; ++b)
        starts[b] += starts[b - 1];
    ordered.resize(n);
    for (size_t i = 0; i < n; ++i)
        ordered[starts[keys[i]]++] = matches[i];
    size_t moves = 0;
    const size_t budget = 4 * n;
    for (size_t i = 1; i < n; ++i) {
        const Match m = ordered[i];
        size_t j = i;
        for (; j > 0 && m.second < ordered[j - 1].second; --j)
            ordered[j] = ordered[j - 1];
        ordered[j] = m;
        moves += i - j;
        // Equal distances end up side by side, so every tie shows here once both are placed.
        if ((j > 0 && ordered[j - 1].second == m.second) || moves > budget)
            return false;
    }
    return true;
}

// std::sort over 8-byte keys, a match's distance bits above its position, compared on the
// distance bits only: squared distances are non-negative, so their bits compare as they do,
// std::sort makes the same comparisons and moves as over the matches themselves and leaves the
// same order (equal distances included), moving half the bytes.
void sort_by_distance_bits(std::vector<Match>& matches, std::vector<Match>& ordered)
{
    const size_t n = matches.size();
    if (n >= (size_t(1) << 32)) {
        std::sort(matches.begin(), matches.end(), Closer());
        return;
    }
    thread_local std::vector<std::uint64_t> keys;
    keys.resize(n);
    for (size_t i = 0; i < n; ++i)
        keys[i] = (std::uint64_t(std::bit_cast<std::uint32_t>(matches[i].second)) << 32) | std::uint64_t(i);
    std::sort(keys.begin(), keys.end(), [](std::uint64_t a, std::uint64_t b) { return (a >> 32) < (b >> 32); });
    ordered.resize(n);
    for (size_t k = 0; k < n; ++k)
        ordered[k] = matches[size_t(std::uint32_t(keys[k]))];
    matches.swap(ordered);
}

// Orders the matches of a radius search by ascending distance exactly as std::sort puts them.
// Where all distances differ there is only one such order, found by rank or by buckets
// without std::sort's comparisons; equal distances (which std::sort leaves in an order of its
// own) go to std::sort.
void order_by_distance(std::vector<Match>& matches, float squared_radius)
{
    thread_local std::vector<Match> ordered;
    const size_t n = matches.size();
    // Up to 16 matches std::sort is an insertion sort already.
    const bool placed = n > 16 && (n <= kRankedMatches ? place_by_rank(matches, ordered)
                                                      : place_by_buckets(matches, squared_radius, ordered));
    if (placed)
        matches.swap(ordered);
    else if (n <= 16)
        std::sort(matches.begin(), matches.end(), Closer());
    else
        sort_by_distance_bits(matches, ordered);
}

// Below this many points the tree is built on the calling thread.
constexpr size_t kParallelBuildPoints = size_t(1) << 16;
// Ranges smaller than this are not split further before the subtrees are built side by side.
constexpr size_t kSplitAheadPoints = size_t(1) << 13;

// A point of a slice being split: its coordinates and its index.
struct Record
{
    float p[3];
    size_t index;
};

// nanoflann's divideTree, middleSplit_, computeMinMax and planeSplit over records: the same
// comparisons on the same values and the same swaps, so the same nodes (allocated from the
// index's pool in the same order) and the same index order.
template <class Index>
struct RecordTreeBuild
{
    using Node = typename Index::Node;
    using Offset = typename Index::Offset;
    using BoundingBox = typename Index::BoundingBox;
    using DistanceType = typename Index::DistanceType;
    using ElementType = typename Index::ElementType;

    Index& index;
    Record* r;
    Offset leaf;

    void min_max(Offset ind, Offset count, int element, ElementType& min_elem, ElementType& max_elem) const
    {
        min_elem = r[ind].p[element];
        max_elem = min_elem;
        for (Offset i = 1; i < count; ++i) {
            const ElementType val = r[ind + i].p[element];
            if (val < min_elem) min_elem = val;
            if (val > max_elem) max_elem = val;
        }
    }

    void plane_split(Offset ind, Offset count, int cutfeat, DistanceType cutval, Offset& lim1, Offset& lim2) const
    {
        // Two passes: values below the cut to the front, then values at the cut after them.
        // `front` and `back` are spelled out apart (not one as the other's negation) so that a
        // NaN coordinate stops both scans, as in nanoflann's own split.
        auto pass = [&](Offset left, auto front, auto back) {
            Offset right = count - 1;
            for (;;) {
                while (left <= right && front(r[ind + left].p[cutfeat]))
                    ++left;
                while (right && left <= right && back(r[ind + right].p[cutfeat]))
                    --right;
                if (left > right || !right)
                    break;
                std::swap(r[ind + left], r[ind + right]);
                ++left;
                --right;
            }
            return left;
        };
        lim1 = pass(0, [cutval](ElementType v) { return v < cutval; }, [cutval](ElementType v) { return v >= cutval; });
        lim2 = pass(lim1, [cutval](ElementType v) { return v <= cutval; }, [cutval](ElementType v) { return v > cutval; });
    }

    void middle_split(Offset ind, Offset count, Offset& idx, int& cutfeat, DistanceType& cutval,
                      const BoundingBox& bbox) const
    {
        const auto EPS = static_cast<DistanceType>(0.00001);
        ElementType max_span = bbox[0].high - bbox[0].low;
        for (int i = 1; i < 3; ++i) {
            const ElementType span = bbox[i].high - bbox[i].low;
            if (span > max_span) max_span = span;
        }
        ElementType max_spread = -1;
        cutfeat = 0;
        for (int i = 0; i < 3; ++i) {
            const ElementType span = bbox[i].high - bbox[i].low;
            if (span > (1 - EPS) * max_span) {
                ElementType min_elem, max_elem;
                min_max(ind, count, i, min_elem, max_elem);
                const ElementType spread = max_elem - min_elem;
                if (spread > max_spread) {
                    cutfeat = i;
                    max_spread = spread;
                }
            }
        }
        const DistanceType split_val = (bbox[cutfeat].low + bbox[cutfeat].high) / 2;
        ElementType min_elem, max_elem;
        min_max(ind, count, cutfeat, min_elem, max_elem);
        if (split_val < min_elem)
            cutval = min_elem;
        else if (split_val > max_elem)
            cutval = max_elem;
        else
            cutval = split_val;
        Offset lim1, lim2;
        plane_split(ind, count, cutfeat, cutval, lim1, lim2);
        if (lim1 > count / 2)
            idx = lim1;
        else if (lim2 < count / 2)
            idx = lim2;
        else
            idx = count / 2;
    }

    Node* divide(Offset left, Offset right, BoundingBox& bbox)
    {
        Node* node = index.pool.template allocate<Node>();
        if ((right - left) <= leaf) {
            node->child1 = node->child2 = nullptr;
            node->node_type.lr.left = left;
            node->node_type.lr.right = right;
            for (int i = 0; i < 3; ++i) {
                bbox[i].low = r[left].p[i];
                bbox[i].high = r[left].p[i];
            }
            for (Offset k = left + 1; k < right; ++k)
                for (int i = 0; i < 3; ++i) {
                    if (bbox[i].low > r[k].p[i]) bbox[i].low = r[k].p[i];
                    if (bbox[i].high < r[k].p[i]) bbox[i].high = r[k].p[i];
                }
            return node;
        }
        Offset idx;
        int cutfeat;
        DistanceType cutval;
        middle_split(left, right - left, idx, cutfeat, cutval, bbox);
        node->node_type.sub.divfeat = cutfeat;
        BoundingBox left_bbox(bbox);
        left_bbox[cutfeat].high = cutval;
        node->child1 = divide(left, left + idx, left_bbox);
        BoundingBox right_bbox(bbox);
        right_bbox[cutfeat].low = cutval;
        node->child2 = divide(left + idx, right, right_bbox);
        node->node_type.sub.divlow = left_bbox[cutfeat].high;
        node->node_type.sub.divhigh = right_bbox[cutfeat].low;
        for (int i = 0; i < 3; ++i) {
            bbox[i].low = std::min(left_bbox[i].low, right_bbox[i].low);
            bbox[i].high = std::max(left_bbox[i].high, right_bbox[i].high);
        }
        return node;
    }
};

// Builds the same tree as nanoflann's divideTree (the same splits, leaves and index order)
// with the subtrees below the top levels built side by side. The top levels are split here
// on the calling thread with nanoflann's own middleSplit_. Each subtree is then built by
// nanoflann's divideTree in a scratch index over a copy of its slice of the index list: its
// splits depend only on positions relative to the slice, so it makes the same choices as
// within the whole list. The slices are disjoint; after the join the slices are copied back,
// the subtrees' nodes are copied into the index's pool with their leaf ranges moved to the
// slice, and the top nodes are finished as divideTree finishes them.
template <class Index>
class ParallelTreeBuild
{
public:
    using Node = typename Index::Node;
    using Offset = typename Index::Offset;
    using BoundingBox = typename Index::BoundingBox;
    using DistanceType = typename Index::DistanceType;

    ParallelTreeBuild(Index& index, int threads) : m_index(index)
    {
        int levels = 1;
        while ((1 << levels) < 2 * threads && levels < 8)
            ++levels;
        m_levels = levels;
    }

    void run()
    {
        Index& index = m_index;
        const Offset n = index.m_size;
        index.vAcc.resize(n);
        for (Offset i = 0; i < n; ++i)
            index.vAcc[i] = i;
        index.freeIndex(index);
        index.m_size_at_index_build = n;
        if (n == 0)
            return;
        index.computeBoundingBox(index.root_bbox);

        m_top.clear();
        m_parts.clear();
        split(0, n, index.root_bbox, 0);

        const std::int64_t parts = static_cast<std::int64_t>(m_parts.size());
#pragma omp parallel for schedule(dynamic, 1)
        for (std::int64_t p = 0; p < parts; ++p)
            build_part(m_parts[size_t(p)]);

        index.root_node = finish(0, index.root_bbox);
    }

private:
    struct Part
    {
        Offset left = 0, right = 0;
        BoundingBox bbox;  // on entry the range's box, afterwards the points' box
        std::unique_ptr<Index> scratch;
    };
    struct Top
    {
        int cutfeat = 0;
        DistanceType cutval = 0;
        // Children: a top node (>= 0) or a part (-1 - part).
        std::int64_t child1 = 0, child2 = 0;
    };

    // Splits [left, right) as divideTree does; returns the child reference.
    std::int64_t split(Offset left, Offset right, const BoundingBox& bbox, int level)
    {
        const Offset count = right - left;
        if (level >= m_levels || count < kSplitAheadPoints || count <= Offset(m_index.m_leaf_max_size)) {
            Part part;
            part.left = left;
            part.right = right;
            part.bbox = bbox;
            m_parts.push_back(std::move(part));
            return -1 - std::int64_t(m_parts.size() - 1);
        }
        Offset idx = 0;
        typename Index::Dimension cutfeat = 0;
        DistanceType cutval = 0;
        m_index.middleSplit_(m_index, left, count, idx, cutfeat, cutval, bbox);
        const std::int64_t self = std::int64_t(m_top.size());
        m_top.push_back(Top{cutfeat, cutval, 0, 0});
        BoundingBox left_bbox(bbox);
        left_bbox[cutfeat].high = cutval;
        const std::int64_t c1 = split(left, left + idx, left_bbox, level + 1);
        BoundingBox right_bbox(bbox);
        right_bbox[cutfeat].low = cutval;
        const std::int64_t c2 = split(left + idx, right, right_bbox, level + 1);
        m_top[size_t(self)].child1 = c1;
        m_top[size_t(self)].child2 = c2;
        return self;
    }

    void build_part(Part& part)
    {
        Index& index = m_index;
        auto scratch = std::make_unique<Index>(
            3, index.dataset,
            nanoflann::KDTreeSingleIndexAdaptorParams(index.m_leaf_max_size,
                                                      nanoflann::KDTreeSingleIndexAdaptorFlags::SkipInitialBuildIndex));
        // The slice's points with their coordinates beside them: the splits read and swap them
        // in place instead of looking every coordinate up through the index list.
        std::vector<Record> records(part.right - part.left);
        for (size_t i = 0; i < records.size(); ++i) {
            const size_t p = index.vAcc[part.left + i];
            records[i] = Record{{index.dataset.kdtree_get_pt(p, 0), index.dataset.kdtree_get_pt(p, 1),
                                 index.dataset.kdtree_get_pt(p, 2)},
                                p};
        }
        RecordTreeBuild<Index> build{*scratch, records.data(), Offset(index.m_leaf_max_size)};
        scratch->root_node = build.divide(0, Offset(records.size()), part.bbox);
        for (size_t i = 0; i < records.size(); ++i)
            index.vAcc[part.left + i] = records[i].index;
        part.scratch = std::move(scratch);
    }

    // Copies a part's subtree into the index's pool in divideTree's allocation order.
    Node* copy(const Node* from, Offset shift)
    {
        Node* node = m_index.pool.template allocate<Node>();
        *node = *from;
        if (!from->child1 && !from->child2) {
            node->node_type.lr.left += shift;
            node->node_type.lr.right += shift;
            return node;
        }
        node->child1 = copy(from->child1, shift);
        node->child2 = copy(from->child2, shift);
        return node;
    }

    // The node of a child reference; bbox becomes the box of its points.
    Node* finish(std::int64_t ref, BoundingBox& bbox)
    {
        if (ref < 0) {
            Part& part = m_parts[size_t(-1 - ref)];
            Node* node = copy(part.scratch->root_node, part.left);
            part.scratch.reset();
            bbox = part.bbox;
            return node;
        }
        const Top top = m_top[size_t(ref)];
        Node* node = m_index.pool.template allocate<Node>();
        node->node_type.sub.divfeat = top.cutfeat;
        BoundingBox left_bbox(bbox);
        left_bbox[top.cutfeat].high = top.cutval;
        node->child1 = finish(top.child1, left_bbox);
        BoundingBox right_bbox(bbox);
        right_bbox[top.cutfeat].low = top.cutval;
        node->child2 = finish(top.child2, right_bbox);
        node->node_type.sub.divlow = left_bbox[top.cutfeat].high;
        node->node_type.sub.divhigh = right_bbox[top.cutfeat].low;
        for (int i = 0; i < 3; ++i) {
            bbox[i].low = std::min(left_bbox[i].low, right_bbox[i].low);
            bbox[i].high = std::max(left_bbox[i].high, right_bbox[i].high);
        }
        return node;
    }

    Index& m_index;
    int m_levels = 1;
    std::vector<Top> m_top;
    std::vector<Part> m_parts;
};

}  // namespace

template <class Adaptor>
bool SplatDataKDTreeT<Adaptor>::build(bool verbose, size_t max_leaf_size)
{
    m_index.reset();
    const size_t n = m_adaptor.kdtree_get_point_count();
    if (n == 0)
        return false;
    if (verbose)
        LOG_DEBUG_STREAM("\tSplatDataKDTreeT: building kd-tree with " << n << " points... " << std::flush);
    // A leaf must hold at least one point, otherwise splitting never ends.
    const size_t leaf = max_leaf_size < 1 ? 1 : max_leaf_size;
    const int threads = omp_in_parallel() ? 1 : omp_get_max_threads();
    if (n < kParallelBuildPoints || threads < 2) {
        m_index = std::make_unique<Index>(3, m_adaptor, nanoflann::KDTreeSingleIndexAdaptorParams(leaf));
    } else {
        m_index = std::make_unique<Index>(
            3, m_adaptor,
            nanoflann::KDTreeSingleIndexAdaptorParams(leaf, nanoflann::KDTreeSingleIndexAdaptorFlags::SkipInitialBuildIndex));
        ParallelTreeBuild<Index>(*m_index, threads).run();
    }
    if (verbose)
        LOG_DEBUG_STREAM("done" << std::endl);
    return true;
}

template <class Adaptor>
bool SplatDataKDTreeT<Adaptor>::write(std::ostream& out) const
{
    if (!is_built())
        return false;
    const Index& idx = *m_index;
    put<std::uint64_t>(out, idx.m_size);
    put<std::int32_t>(out, 3);
    for (int d = 0; d < 3; ++d) {
        put<float>(out, idx.root_bbox[d].low);
        put<float>(out, idx.root_bbox[d].high);
    }
    put<std::uint64_t>(out, idx.m_leaf_max_size);
    put<std::uint64_t>(out, idx.vAcc.size());
    out.write(reinterpret_cast<const char*>(idx.vAcc.data()),
              static_cast<std::streamsize>(idx.vAcc.size() * sizeof(size_t)));

    // Nodes in pre-order, written in batches.
    std::vector<char> batch;
    batch.reserve(kNodeBytes * 4096);
    std::vector<const Node*> stack{idx.root_node};
    while (!stack.empty() && out) {
        const Node* node = stack.back();
        stack.pop_back();
        char rec[kNodeBytes] = {};
        const bool leaf = !node->child1 && !node->child2;
        if (leaf) {
            const std::uint64_t left = node->node_type.lr.left, right = node->node_type.lr.right;
            std::memcpy(rec, &left, 8);
            std::memcpy(rec + 8, &right, 8);
        } else {
            const std::int32_t axis = node->node_type.sub.divfeat;
            const float low = node->node_type.sub.divlow, high = node->node_type.sub.divhigh;
            std::memcpy(rec, &axis, 4);
            std::memcpy(rec + 4, &low, 4);
            std::memcpy(rec + 8, &high, 4);
        }
        const std::uint64_t c1 = node->child1 ? 1 : 0, c2 = node->child2 ? 1 : 0;
        std::memcpy(rec + 16, &c1, 8);
        std::memcpy(rec + 24, &c2, 8);
        batch.insert(batch.end(), rec, rec + kNodeBytes);
        if (batch.size() >= kNodeBytes * 4096) {
            out.write(batch.data(), static_cast<std::streamsize>(batch.size()));
            batch.clear();
        }
        if (node->child2)
            stack.push_back(node->child2);
        if (node->child1)
            stack.push_back(node->child1);
    }
    if (!batch.empty())
        out.write(batch.data(), static_cast<std::streamsize>(batch.size()));
    return static_cast<bool>(out);
}

template <class Adaptor>
bool SplatDataKDTreeT<Adaptor>::read_form(std::istream& in)
{
    const size_t points = m_adaptor.kdtree_get_point_count();
    std::uint64_t count = 0, leaf_size = 0, n = 0;
    std::int32_t dim = 0;
    float bbox[6];
    if (!get(in, count) || count != points || !get(in, dim) || dim != 3)
        return false;
    for (float& b : bbox)
        if (!get(in, b))
            return false;
    if (!get(in, leaf_size) || !get(in, n) || n != points)
        return false;

    // The index list: a permutation of the points.
    std::vector<size_t> order(n);
    in.read(reinterpret_cast<char*>(order.data()), static_cast<std::streamsize>(n * sizeof(size_t)));
    if (static_cast<std::uint64_t>(in.gcount()) != n * sizeof(size_t))
        return false;
    {
        std::vector<bool> seen(n, false);
        for (size_t v : order) {
            if (v >= n || seen[v])
                return false;
            seen[v] = true;
        }
    }

    auto index = std::make_unique<Index>(
        3, m_adaptor,
        nanoflann::KDTreeSingleIndexAdaptorParams(10, nanoflann::KDTreeSingleIndexAdaptorFlags::SkipInitialBuildIndex));

    // Nodes in pre-order. Leaves must cover the index list from left to right without gaps;
    // every node has both children or none; the node count and depth are bounded.
    struct Pending
    {
        Node** slot;
        size_t depth;
    };
    std::vector<Pending> stack{{&index->root_node, 1}};
    const std::uint64_t max_nodes = 2 * n + 1;
    std::uint64_t nodes = 0, covered = 0;
    char rec[kNodeBytes];
    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        if (++nodes > max_nodes || p.depth > kMaxTreeDepth)
            return false;
        in.read(rec, kNodeBytes);
        if (static_cast<size_t>(in.gcount()) != kNodeBytes)
            return false;
        std::uint64_t c1 = 0, c2 = 0;
        std::memcpy(&c1, rec + 16, 8);
        std::memcpy(&c2, rec + 24, 8);
        if ((c1 != 0) != (c2 != 0))
            return false;
        Node* node = index->pool.template allocate<Node>();
        node->child1 = node->child2 = nullptr;
        *p.slot = node;
        if (c1 == 0) {
            std::uint64_t left = 0, right = 0;
            std::memcpy(&left, rec, 8);
            std::memcpy(&right, rec + 8, 8);
            if (left != covered || right < left || right > n)
                return false;
            covered = right;
            node->node_type.lr.left = left;
            node->node_type.lr.right = right;
        } else {
            std::int32_t axis = 0;
            float low = 0, high = 0;
            std::memcpy(&axis, rec, 4);
            std::memcpy(&low, rec + 4, 4);
            std::memcpy(&high, rec + 8, 4);
            if (axis < 0 || axis >= 3)
                return false;
            node->node_type.sub.divfeat = axis;
            node->node_type.sub.divlow = low;
            node->node_type.sub.divhigh = high;
            stack.push_back({&node->child2, p.depth + 1});
            stack.push_back({&node->child1, p.depth + 1});
        }
    }
    if (covered != n)
        return false;

    index->m_size = n;
    index->m_size_at_index_build = n;
    index->dim = 3;
    for (int d = 0; d < 3; ++d) {
        index->root_bbox[d].low = bbox[2 * d];
        index->root_bbox[d].high = bbox[2 * d + 1];
    }
    index->m_leaf_max_size = leaf_size;
    index->vAcc.swap(order);
    m_index = std::move(index);
    return true;
}

template <class Adaptor>
bool SplatDataKDTreeT<Adaptor>::restore(std::istream& in)
{
    m_index.reset();
    bool ok = false;
    if (m_adaptor.kdtree_get_point_count() > 0) {
        try {
            ok = read_form(in);
        } catch (const std::exception&) {
            ok = false;
        }
        // The caller reports the failure; here it is only a trace.
        if (!ok)
            LOG_DEBUG_STREAM("Failed to restore KDTree" << std::endl);
    }
    if (!ok)
        m_index.reset();
    return ok;
}

template <class Adaptor>
bool SplatDataKDTreeT<Adaptor>::restore(const void* data, size_t size)
{
    ByteSpanBuffer buffer(static_cast<const char*>(data), size);
    std::istream in(&buffer);
    return restore(in);
}

template <class Adaptor>
size_t SplatDataKDTreeT<Adaptor>::radius_search(const float* query, float squared_radius,
                                                std::vector<Match>& result) const
{
    result.clear();
    if (!is_built())
        return 0;
    const size_t found = m_index->radiusSearch(query, squared_radius, result,
                                               nanoflann::SearchParams(32, search_epsilon, false));
    if (sorted_results)
        order_by_distance(result, squared_radius);
    return found;
}

template <class Adaptor>
size_t SplatDataKDTreeT<Adaptor>::knn_search(const float* query, size_t k, size_t* indices,
                                             float* squared_distances) const
{
    if (!is_built() || k == 0)
        return 0;
    nanoflann::KNNResultSet<float, size_t, size_t> result(k);
    result.init(indices, squared_distances);
    m_index->findNeighbors(result, query, nanoflann::SearchParams(32, search_epsilon));
    return result.size();
}

template <class Adaptor>
size_t SplatDataKDTreeT<Adaptor>::knn_search(const Vec3f& query, size_t k, std::vector<size_t>& indices,
                                             std::vector<float>& squared_distances) const
{
    indices.resize(k);
    squared_distances.resize(k);
    const size_t found = knn_search(query.data(), k, indices.data(), squared_distances.data());
    indices.resize(found);
    squared_distances.resize(found);
    return found;
}

template <class Adaptor>
size_t SplatDataKDTreeT<Adaptor>::knn_distances(const Vec3f& query, std::vector<size_t>& indices,
                                                std::vector<float>& distances, size_t k) const
{
    indices.clear();
    distances.clear();
    if (k == 0)
        return 0;
    const size_t found = knn_search(query, k, indices, distances);
    for (float& d : distances)
        d = std::sqrt(d);
    return found;
}

template class SplatDataKDTreeT<SplatDataAdaptor>;
template class SplatDataKDTreeT<NanoCloudPartialT<Vec3f>>;

}  // namespace Xol
