#include "PoissonKit/FEMSolver.h"

#include "PoissonKit/CompressedSparse.h"
#include "PoissonKit/CrossDepthIntegrals.h"
#include "PoissonKit/FEMStencils.h"
#include "PoissonKit/HugePages.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/MultigridFinalizer.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/Timing.h"

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCore>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <queue>
#include <stdexcept>
#include <thread>


namespace Xol::prkit {

namespace {

constexpr const char* kFEMSolverModule = "Libs/PoissonKit/FEMSolver";

using RowMatrix = Eigen::SparseMatrix<double, Eigen::RowMajor>;
using ColMatrix = Eigen::SparseMatrix<double>;

// The allocator of the solve's large arrays: on Linux, blocks from 4 MiB up are mapped on their
// own and offered transparent huge pages, since first touching fresh memory one 4 KiB page at a
// time costs seconds per gigabyte; smaller blocks come from operator new.
template <class T>
struct LargeArrayAllocator
{
    using value_type = T;
    LargeArrayAllocator() = default;
    template <class U>
    LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept
    {
    }
    static constexpr std::size_t kMapped = std::size_t(4) << 20;

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kMapped)
            return static_cast<T*>(allocate_huge_block(bytes));
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kMapped)
            release_huge_block(p, bytes);
        else
            ::operator delete(p);
    }
    // Elements made without a value are left as they come (a resize does not write them).
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const LargeArrayAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using LargeArray = std::vector<T, LargeArrayAllocator<T>>;
using NodeList = LargeArray<const FEMTreeNode*>;

bool has_function(const FEMTree& tree, const BSplineBasis& basis, const FEMTreeNode& node)
{
    if (is_ghost(node) || tree.depth(node) < 0)
        return false;
    int d, o[3];
    tree.depth_and_offset(node, d, o);
    return basis.valid(d, o[0]) && basis.valid(d, o[1]) && basis.valid(d, o[2]);
}

struct Context
{
    // The unknowns are listed, and numbered within their depth, for the depths up to rowsUpTo.
    Context(const FEMTree& t, int signature, const SystemOperator& o, const PointInterpolationInfo* i,
            int rowsUpTo = std::numeric_limits<int>::max())
        : tree(t), basis(BSplineBasis::get(signature)), op(o), info(i), integrals(signature, signature),
          radius(basis.degree()), width(2 * radius + 1), slot_count(width * width * width),
          centre(radius + width * radius + width * width * radius), slotOf(std::size_t(t.node_count()), -1)
    {
        // Depth by depth: the children of one depth's nodes, in order, are the next depth's
        // nodes in depth-first order. A depth is kept as the first node of each block of eight
        // siblings (the root alone for a depth of one node).
        NodeList level{&tree.root()};
        std::size_t count = 1;
        const auto children_of = [](const NodeList& firsts, std::size_t n) {
            NodeList next;
            for (std::size_t k = 0; k < n; ++k)
            {
                const FEMTreeNode* parent = firsts[k >> 3] + (k & 7);
                if (parent->children)
                    next.push_back(parent->children);
            }
            return next;
        };
        while (count > 0 && tree.depth(*level.front()) < 0)
        {
            level = children_of(level, count);
            count = level.size() * 8;
        }
        while (count > 0)
        {
            LargeArray<std::uint8_t> flags(count);
            ThreadPool::Parallel_for(0, count, [&](unsigned, std::size_t k) {
                const FEMTreeNode* n = level[k >> 3] + (k & 7);
                slotOf[std::size_t(n->nodeIndex)] = std::int32_t(k);
                flags[k] = has_function(tree, basis, *n);
            });
            if (int(blocks.size()) <= rowsUpTo)
            {
                NodeList rows;
                LargeArray<std::int32_t> rowOf(count, -1);
                for (std::size_t k = 0; k < count; ++k)
                    if (flags[k])
                    {
                        rowOf[k] = std::int32_t(rows.size());
                        rows.push_back(level[k >> 3] + (k & 7));
                    }
                byDepth.push_back(std::move(rows));
                rowOfSlot.push_back(std::move(rowOf));
            }
            NodeList next = children_of(level, count);
            isRow.push_back(std::move(flags));
            slotCounts.push_back(count);
            blocks.push_back(std::move(level));
            level = std::move(next);
            count = level.size() * 8;
        }
    }

    // The node of slot s of a depth.
    const FEMTreeNode* node(int depth, std::size_t s) const { return blocks[std::size_t(depth)][s >> 3] + (s & 7); }
    // The number of slots of a depth.
    std::size_t slots(int depth) const { return slotCounts[std::size_t(depth)]; }

    const NodeList& nodes(int depth) const
    {
        static const NodeList none;
        return depth >= 0 && std::size_t(depth) < byDepth.size() ? byDepth[std::size_t(depth)] : none;
    }
    // The node's row in its depth (depths up to rowsUpTo), -1 for none.
    std::int32_t row(const FEMTreeNode& n) const
    {
        const std::int32_t s = slotOf[std::size_t(n.nodeIndex)];
        const int d = tree.depth(n);
        return s >= 0 && std::size_t(d) < rowOfSlot.size() ? rowOfSlot[std::size_t(d)][std::size_t(s)] : -1;
    }
    // Free the node index -> slot table, or the row flags of the depths from `depth` on: row()
    // and has_row() are not to be called afterwards (for nodes of those depths).
    void release_slot_index() { LargeArray<std::int32_t>().swap(slotOf); }
    void release_row_flags(int depth)
    {
        for (std::size_t d = std::size_t(std::max(depth, 0)); d < isRow.size(); ++d)
            LargeArray<std::uint8_t>().swap(isRow[d]);
    }
    // The deepest depth at which some node has a function (-1 for none).
    int deepest_row_depth() const
    {
        for (std::size_t d = isRow.size(); d-- > 0;)
            if (std::find(isRow[d].begin(), isRow[d].end(), std::uint8_t(1)) != isRow[d].end())
                return int(d);
        return -1;
    }
    // Whether the node has a function (any depth).
    bool has_row(const FEMTreeNode& n) const
    {
        const std::int32_t s = slotOf[std::size_t(n.nodeIndex)];
        return s >= 0 && isRow[std::size_t(tree.depth(n))][std::size_t(s)];
    }

    double entry(const FEMTreeNode& a, const FEMTreeNode& b) const
    {
        int da, db, oa[3], ob[3];
        tree.depth_and_offset(a, da, oa);
        tree.depth_and_offset(b, db, ob);
        double mass, stiffness;
        integrals.mass_and_stiffness(da, oa, db, ob, mass, stiffness);
        return op.mass * mass + op.stiffness * stiffness;
    }

    // The 1-D integrals between the function of `node` and the functions of depth `depth`
    // at offsets centre[axis] - radius + k, k < 2 radius + 1: t[(axis * width + k) * 4 + kind].
    void axis_integrals(const FEMTreeNode& node, int depth, const int centre[3], int radius, double* t) const
    {
        int dn, on[3];
        tree.depth_and_offset(node, dn, on);
        const int width = 2 * radius + 1;
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < width; ++k)
                integrals.get(dn, on[axis], depth, centre[axis] - radius + k, t + (axis * width + k) * 4);
    }
    // The entry for the stencil slot (kx, ky, kz) of axis_integrals' table.
    double entry(const double* t, int width, int kx, int ky, int kz) const
    {
        const double* x = t + kx * 4;
        const double* y = t + (width + ky) * 4;
        const double* z = t + (2 * width + kz) * 4;
        const double mass = x[0] * y[0] * z[0];
        const double stiffness = x[3] * y[0] * z[0] + x[0] * y[3] * z[0] + x[0] * y[0] * z[3];
        return op.mass * mass + op.stiffness * stiffness;
    }

    const FEMTree& tree;
    const BSplineBasis& basis;
    SystemOperator op;
    const PointInterpolationInfo* info;
    CrossDepthIntegrals integrals;
    int radius, width, slot_count, centre;
    std::vector<NodeList> byDepth;                   // the unknowns of each depth up to rowsUpTo
    std::vector<LargeArray<std::int32_t>> rowOfSlot;  // slot -> row in its depth, -1 for none
    std::vector<LargeArray<std::uint8_t>> isRow;      // per depth and slot: the node has a function
    // Every node of each depth (ghosts and nodes without a function too) in depth-first order:
    // the children of one node are consecutive, so slot s of a depth above 0 is child s % 8 of
    // the parent of block s / 8. Per depth the first node of every block, and the slot count.
    std::vector<NodeList> blocks;
    std::vector<std::size_t> slotCounts;
    LargeArray<std::int32_t> slotOf;  // node index -> slot in its depth, -1 above depth 0
};

// The system of one depth: a fixed stencil of slot_count per row (same_depth_neighbors order).
struct Level
{
    int depth = 0;
    std::size_t rows = 0;
    std::vector<std::int32_t> cols;  // rows * slot_count, -1 for none
    std::vector<double> vals;
    std::vector<double> b, x;
    std::vector<std::vector<std::int32_t>> colours;
    // The level's functions at every interpolation point: rows and values.
    std::vector<std::size_t> pointStart;
    std::vector<std::pair<std::int32_t, double>> pointRows;
};

void build_level(const Context& c, int depth, Level& level)
{
    const NodeList& nodes = c.nodes(depth);
    level.depth = depth;
    level.rows = nodes.size();
    level.cols.assign(level.rows * std::size_t(c.slot_count), -1);
    level.vals.assign(level.rows * std::size_t(c.slot_count), 0.0);
    std::vector<NeighborKey> keys(ThreadPool::num_threads());
    ThreadPool::Parallel_for(0, level.rows, [&](unsigned thread, std::size_t r) {
        const FEMTreeNode* around[125];
        same_depth_neighbors(*nodes[r], c.radius, keys[thread], around);
        int d, o[3];
        c.tree.depth_and_offset(*nodes[r], d, o);
        double t[3 * 5 * 4];
        c.axis_integrals(*nodes[r], d, o, c.radius, t);
        for (int s = 0; s < c.slot_count; ++s)
            if (around[s] && c.row(*around[s]) >= 0)
            {
                level.cols[r * std::size_t(c.slot_count) + std::size_t(s)] = c.row(*around[s]);
                level.vals[r * std::size_t(c.slot_count) + std::size_t(s)] =
                    c.entry(t, c.width, s % c.width, (s / c.width) % c.width, s / (c.width * c.width));
            }
    });

    level.pointStart.clear();
    level.pointRows.clear();
    if (c.info)
    {
        // The level's functions at every point, in point order (serial: cheap per point).
        NeighborKey key;
        const FEMTreeNode* fn[27];
        double fv[27];
        const auto& points = c.info->points();
        level.pointStart.reserve(points.size() + 1);
        std::vector<std::uint32_t> cellColour(points.size(), 0);
        std::vector<node_index_type> cellIndex(points.size(), -1);
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            level.pointStart.push_back(level.pointRows.size());
            const PointInterpolationInfo::Entry& pt = points[i];
            const FEMTreeNode* cell = nullptr;
            if (!point_functions(c.tree, c.basis, *pt.node, pt.position, depth, key, fn, fv, &cell))
                continue;
            for (int k = 0; k < 27; ++k)
                if (fn[k] && c.row(*fn[k]) >= 0)
                    level.pointRows.emplace_back(c.row(*fn[k]), fv[k]);
            // The functions of a point sit on the 3 x 3 x 3 nodes around its cell: cells of one
            // colour (offsets modulo 3) touch disjoint rows.
            cellColour[i] = (cell->offset[0] % 3u) + 3u * (cell->offset[1] % 3u) + 9u * (cell->offset[2] % 3u);
            cellIndex[i] = cell->nodeIndex;
        }
        level.pointStart.push_back(level.pointRows.size());

        // The screening products of every pair of a point's functions, colour by colour: the
        // cells of one colour go to the pool, the points of one cell to one thread in increasing
        // order, so every row adds its terms in the same order whatever the threads.
        std::vector<std::vector<std::uint32_t>> byColour(27);
        for (std::size_t i = 0; i < points.size(); ++i)
            if (level.pointStart[i + 1] > level.pointStart[i])
                byColour[cellColour[i]].push_back(std::uint32_t(i));
        std::vector<std::uint32_t>().swap(cellColour);
        const NodeList& rowNodes = c.nodes(depth);
        for (std::vector<std::uint32_t>& list : byColour)
        {
            std::stable_sort(list.begin(), list.end(), [&](std::uint32_t a, std::uint32_t b) {
                return cellIndex[a] < cellIndex[b];
            });
            std::vector<std::size_t> groups;
            for (std::size_t k = 0; k < list.size(); ++k)
                if (k == 0 || cellIndex[list[k]] != cellIndex[list[k - 1]])
                    groups.push_back(k);
            groups.push_back(list.size());
            ThreadPool::Parallel_for(0, groups.size() - 1, [&](unsigned, std::size_t g) {
                for (std::size_t k = groups[g]; k < groups[g + 1]; ++k)
                {
                    const std::size_t i = list[k];
                    const PointInterpolationInfo::Entry& pt = points[i];
                    const std::size_t first = level.pointStart[i];
                    const int count = int(level.pointStart[i + 1] - first);
                    for (int a = 0; a < count; ++a)
                    {
                        const auto& ra = level.pointRows[first + std::size_t(a)];
                        const FEMTreeNode& na = *rowNodes[std::size_t(ra.first)];
                        for (int b = 0; b < count; ++b)
                        {
                            const auto& rb = level.pointRows[first + std::size_t(b)];
                            const FEMTreeNode& nb = *rowNodes[std::size_t(rb.first)];
                            int slot = 0, scale = 1;
                            bool inside = true;
                            for (int d = 0; d < 3; ++d)
                            {
                                const int diff = int(nb.offset[d]) - int(na.offset[d]);
                                inside = inside && std::abs(diff) <= c.radius;
                                slot += (diff + c.radius) * scale;
                                scale *= c.width;
                            }
                            if (!inside)
                                continue;
                            level.vals[std::size_t(ra.first) * std::size_t(c.slot_count) + std::size_t(slot)] +=
                                c.info->system(pt, rb.second, depth) * ra.second;
                        }
                    }
                }
            });
        }
    }

    const int m = c.radius + 1;
    level.colours.assign(std::size_t(m * m * m), {});
    for (std::size_t r = 0; r < level.rows; ++r)
    {
        const FEMTreeNode& n = *nodes[r];
        const int colour = int(n.offset[0] % unsigned(m)) + m * int(n.offset[1] % unsigned(m)) +
                           m * m * int(n.offset[2] % unsigned(m));
        level.colours[std::size_t(colour)].push_back(std::int32_t(r));
    }
    level.b.assign(level.rows, 0.0);
    level.x.assign(level.rows, 0.0);
}

// Rows up to this count are handled on the calling thread: a sweep over them takes less than
// starting a pool loop costs on a busy machine.
constexpr std::size_t kSerialRows = std::size_t(1) << 17;
// Blocks from which the degree-1 sweeps run on the pool by runs of blocks.
constexpr std::size_t kRunBlocks = 512;

// f(i) for i in [0, count): on the pool, or on the calling thread for small counts. The result
// is the same either way (every i writes its own entries).
template <class F>
void for_rows(std::size_t count, F&& f)
{
    if (count < kSerialRows)
        for (std::size_t i = 0; i < count; ++i)
            f(i);
    else
        ThreadPool::Parallel_for(0, count, [&f](unsigned, std::size_t i) { f(i); });
}

double row_residual(const Context& c, const Level& level, std::size_t r)
{
    double sum = level.b[r];
    const std::size_t base = r * std::size_t(c.slot_count);
    for (int s = 0; s < c.slot_count; ++s)
        if (level.cols[base + std::size_t(s)] >= 0)
            sum -= level.vals[base + std::size_t(s)] * level.x[std::size_t(level.cols[base + std::size_t(s)])];
    return sum;
}

double residual_norm(const Context& c, const Level& level)
{
    std::vector<double> r(level.rows);
    for_rows(level.rows, [&](std::size_t i) { r[i] = row_residual(c, level, i); });
    double sum = 0.0;
    for (double v : r)
        sum += v * v;
    return std::sqrt(sum);
}

template <class Vector>
double norm(const Vector& v)
{
    double sum = 0.0;
    for (double e : v)
        sum += e * e;
    return std::sqrt(sum);
}

// Gauss–Seidel sweeps colour by colour; rows of one colour are independent.
void relax(const Context& c, Level& level, int sweeps)
{
    for (int s = 0; s < sweeps; ++s)
    {
        RunControl::throw_if_cancelled();
        for (const std::vector<std::int32_t>& rows : level.colours)
            for_rows(rows.size(), [&](std::size_t i) {
                const std::size_t r = std::size_t(rows[i]);
                const double diagonal = level.vals[r * std::size_t(c.slot_count) + std::size_t(c.centre)];
                if (!(diagonal > 0.0))
                    return;
                level.x[r] += row_residual(c, level, r) / diagonal;
            });
    }
}

// Per thread, room for the entries of one vector of a matrix in the making (allocated here rather
// than by the pool's threads, whose heaps keep what they free).
std::vector<std::vector<CompressedBuilder::Entry>> entry_scratch(std::size_t perVector)
{
    std::vector<std::vector<CompressedBuilder::Entry>> entries(ThreadPool::num_threads());
    for (auto& e : entries)
        e.reserve(perVector);
    return entries;
}

RowMatrix to_matrix(const Context& c, const Level& level)
{
    std::vector<std::vector<CompressedBuilder::Entry>> entries = entry_scratch(std::size_t(c.slot_count));
    CompressedBuilder builder(level.rows, std::size_t(c.slot_count));
    ThreadPool::Parallel_for(0, level.rows, [&](unsigned thread, std::size_t r) {
        std::vector<CompressedBuilder::Entry>& row = entries[thread];
        row.clear();
        for (int s = 0; s < c.slot_count; ++s)
        {
            const std::size_t k = r * std::size_t(c.slot_count) + std::size_t(s);
            if (level.cols[k] >= 0 && level.vals[k] != 0.0)
                row.emplace_back(level.cols[k], level.vals[k]);
        }
        builder.add(r, row);
    });
    RowMatrix m;
    builder.store(m, level.rows, level.rows);
    return m;
}

// Prolongation from the complete grid of depth - 1 to that of depth (rows: depth).
ColMatrix prolongation(const Context& c, int depth)
{
    const NodeList& fine = c.nodes(depth);
    const NodeList& coarse = c.nodes(depth - 1);
    // Offsets 0 to 2^depth: the functions on the upper faces live one cell beyond the cube.
    const std::int64_t res = (std::int64_t(1) << depth) + 1;
    const auto key = [res](std::int64_t x, std::int64_t y, std::int64_t z) { return std::uint64_t(x + res * (y + res * z)); };
    const auto key_of = [&](std::size_t r) { return key(fine[r]->offset[0], fine[r]->offset[1], fine[r]->offset[2]); };
    // The fine row at an offset: the rows sorted by offset (the first row of an offset).
    std::vector<std::pair<std::uint64_t, std::int32_t>> sortedRows(fine.size());
    ThreadPool::Parallel_for(0, fine.size(), [&](unsigned, std::size_t r) { sortedRows[r] = {key_of(r), std::int32_t(r)}; });
    std::sort(sortedRows.begin(), sortedRows.end());
    const auto row_at = [&](std::uint64_t k) -> std::int32_t {
        const auto it = std::lower_bound(sortedRows.begin(), sortedRows.end(), std::pair<std::uint64_t, std::int32_t>(k, -1));
        return it != sortedRows.end() && it->first == k ? it->second : -1;
    };
    // The 1-D weights of every coarse offset, worked out once.
    const int firstIndex = c.basis.begin(depth - 1), endIndex = c.basis.end(depth - 1);
    std::vector<BSplineBasis::Prolongation> axis;
    for (int i = firstIndex; i < endIndex; ++i)
        axis.push_back(c.basis.prolongation(depth - 1, i));
    const auto weights_of = [&](std::size_t j, const BSplineBasis::Prolongation* p[3]) {
        for (int d = 0; d < 3; ++d)
        {
            const int i = int(coarse[j]->offset[d]);
            if (i < firstIndex || i >= endIndex)
                throw std::logic_error("prolongation: a coarse node without a function");
            p[d] = &axis[std::size_t(i - firstIndex)];
        }
    };
    std::vector<std::size_t> rooms(coarse.size() + 1, 0);
    ThreadPool::Parallel_for(0, coarse.size(), [&](unsigned, std::size_t j) {
        const BSplineBasis::Prolongation* p[3];
        weights_of(j, p);
        rooms[j + 1] = p[0]->weights.size() * p[1]->weights.size() * p[2]->weights.size();
    });
    for (std::size_t j = 0; j < coarse.size(); ++j)
        rooms[j + 1] += rooms[j];
    std::vector<std::vector<CompressedBuilder::Entry>> entries = entry_scratch(64);  // up to 4 x 4 x 4 for degree 2
    CompressedBuilder builder(std::move(rooms));
    ThreadPool::Parallel_for(0, coarse.size(), [&](unsigned thread, std::size_t j) {
        std::vector<CompressedBuilder::Entry>& column = entries[thread];
        column.clear();
        const BSplineBasis::Prolongation* p[3];
        weights_of(j, p);
        for (std::size_t z = 0; z < p[2]->weights.size(); ++z)
            for (std::size_t y = 0; y < p[1]->weights.size(); ++y)
                for (std::size_t x = 0; x < p[0]->weights.size(); ++x)
                {
                    const double w = p[0]->weights[x] * p[1]->weights[y] * p[2]->weights[z];
                    const std::int64_t o[3] = {p[0]->first + std::int64_t(x), p[1]->first + std::int64_t(y),
                                               p[2]->first + std::int64_t(z)};
                    if (w == 0.0 || o[0] < 0 || o[1] < 0 || o[2] < 0 || o[0] >= res || o[1] >= res || o[2] >= res)
                        continue;
                    const std::int32_t r = row_at(key(o[0], o[1], o[2]));
                    if (r >= 0)
                        column.emplace_back(r, w);
                }
        builder.add(j, column);
    });
    ColMatrix m;
    builder.store(m, fine.size(), coarse.size());
    return m;
}

// Per row of a compressed matrix, the position of its diagonal entry among the stored ones (-1
// for none).
std::vector<int> diagonal_positions(const RowMatrix& a)
{
    if (!a.isCompressed())
        throw std::logic_error("diagonal_positions: the matrix is not compressed");
    std::vector<int> at(std::size_t(a.outerSize()), -1);
    const int* starts = a.outerIndexPtr();
    const int* columns = a.innerIndexPtr();
    for_rows(at.size(), [&](std::size_t r) {
        const int* e = std::lower_bound(columns + starts[r], columns + starts[r + 1], int(r));
        if (e != columns + starts[r + 1] && *e == int(r))
            at[r] = int(e - columns);
    });
    return at;
}

// Gauss–Seidel sweeps in row order; every row subtracts its off-diagonal terms in column order.
void gauss_seidel(const RowMatrix& a, const std::vector<int>& diagonalAt, const Eigen::VectorXd& b, Eigen::VectorXd& x,
                  int sweeps)
{
    const int* starts = a.outerIndexPtr();
    const int* columns = a.innerIndexPtr();
    const double* values = a.valuePtr();
    double* v = x.data();
    for (int s = 0; s < sweeps; ++s)
    {
        RunControl::throw_if_cancelled();
        for (Eigen::Index r = 0; r < a.outerSize(); ++r)
        {
            const int d = diagonalAt[std::size_t(r)];
            const int end = starts[r + 1];
            if (d < 0)
                continue;
            double sum = b[r];
            for (int e = starts[r]; e < d; ++e)
                sum -= values[e] * v[columns[e]];
            for (int e = d + 1; e < end; ++e)
                sum -= values[e] * v[columns[e]];
            if (values[d] > 0.0)
                v[r] = sum / values[d];
        }
    }
}

void conjugate_gradients(const RowMatrix& a, const Eigen::VectorXd& b, Eigen::VectorXd& x, double accuracy)
{
    if (a.rows() == 0 || b.norm() == 0.0)
        return;
    const ColMatrix m = a;
    Eigen::ConjugateGradient<ColMatrix, Eigen::Lower | Eigen::Upper> cg;
    cg.setTolerance(accuracy);
    cg.setMaxIterations(std::max<Eigen::Index>(100, 4 * a.rows()));
    cg.compute(m);
    x = cg.solveWithGuess(b, x);
}

// Regular multigrid over the complete grids [coarsest, top]: matrices[l] and the
// prolongations into l from l - 1.
struct RegularHierarchy
{
    int coarsest = 0;
    std::vector<RowMatrix> matrices;
    std::vector<std::vector<int>> diagonals;  // diagonal_positions of every matrix
    std::vector<ColMatrix> prolongations;
};

void v_cycle(const RegularHierarchy& h, int l, const Eigen::VectorXd& b, Eigen::VectorXd& x, int sweeps, double accuracy)
{
    const RowMatrix& a = h.matrices[std::size_t(l)];
    if (l == h.coarsest)
    {
        conjugate_gradients(a, b, x, accuracy);
        return;
    }
    gauss_seidel(a, h.diagonals[std::size_t(l)], b, x, sweeps);
    const ColMatrix& p = h.prolongations[std::size_t(l)];
    const Eigen::VectorXd r = b - a * x;
    const Eigen::VectorXd rc = p.transpose() * r;
    Eigen::VectorXd ec = Eigen::VectorXd::Zero(p.cols());
    v_cycle(h, l - 1, rc, ec, sweeps, accuracy);
    x += p * ec;
    gauss_seidel(a, h.diagonals[std::size_t(l)], b, x, sweeps);
}

// The base depth by regular multigrid: `a` is its system (rows in the order of c.nodes(top)),
// taken over. (Eigen's sparse matrices copy on assignment, even from a temporary: the matrices
// are swapped into place.)
std::vector<double> solve_base(const Context& c, int top, RowMatrix&& a, const std::vector<double>& rhs,
                               const SolverSettings& settings, int cycle)
{
    RegularHierarchy h;
    h.matrices.resize(std::size_t(top + 1));
    h.prolongations.resize(std::size_t(top + 1));
    h.matrices[std::size_t(top)].swap(a);
    h.coarsest = top;
    for (int l = top; l > 0 && !c.nodes(l - 1).empty(); --l)
    {
        ColMatrix p = prolongation(c, l);
        // The Galerkin operator P^T A P, summed as (P^T A) P, without its exact zeros.
        const RowMatrix pRows = transposed_storage(p);
        RowMatrix coarse = conservative_product(compressed_view(p), compressed_view(h.matrices[std::size_t(l)]),
                                                compressed_view(pRows), true);
        h.matrices[std::size_t(l - 1)].swap(coarse);
        h.prolongations[std::size_t(l)].swap(p);
        h.coarsest = l - 1;
    }
    h.diagonals.resize(h.matrices.size());
    for (int l = top; l > h.coarsest; --l)
        h.diagonals[std::size_t(l)] = diagonal_positions(h.matrices[std::size_t(l)]);
    const Eigen::VectorXd b = Eigen::Map<const Eigen::VectorXd>(rhs.data(), Eigen::Index(rhs.size()));
    Eigen::VectorXd x = Eigen::VectorXd::Zero(Eigen::Index(rhs.size()));
    const int sweeps = settings.iterations(cycle, true, top);
    for (int v = 0; v < std::max(settings.baseVCycles, 1); ++v)
    {
        RunControl::throw_if_cancelled();
        v_cycle(h, top, b, x, sweeps, settings.cgAccuracy);
    }
    return std::vector<double>(x.data(), x.data() + x.size());
}

// Conjugate gradients on one depth's system from zero.
std::vector<double> solve_cg(const RowMatrix& a, const std::vector<double>& rhs, double accuracy)
{
    Eigen::VectorXd x = Eigen::VectorXd::Zero(Eigen::Index(rhs.size()));
    conjugate_gradients(a, Eigen::Map<const Eigen::VectorXd>(rhs.data(), Eigen::Index(rhs.size())), x, accuracy);
    return std::vector<double>(x.data(), x.data() + x.size());
}

// ---------------------------------------------------------------------------------------------
// Matrix-free depths. A depth keeps per slot its right-hand side and solution (a row's diagonal
// is worked out with its residual), and per block of eight slots the blocks of the parent's 3 x 3 x 3 neighbours: a same-depth
// neighbour of a slot is found by arithmetic, and the entries come from the depth's 1-D
// integral tables (one precomputed stencil for every node whose three 1-D rows equal the
// centre's). The screening terms are applied through the level's solution at the points,
// kept up to date by every Gauss–Seidel step.

constexpr std::uint8_t kSlotRow = 1;             // the slot's node has a function
constexpr std::uint8_t kSlotSameInterior = 2;    // its same-depth rows are the centre's
constexpr std::uint8_t kSlotCoarseInterior = 4;  // its rows against the parent depth are the centre's

// The 1-D integral tables of one depth.
struct DepthTables
{
    int depth = 0;
    int radius = 0, width = 0, count = 0;
    int end = 0;  // tables for offsets [0, end)
    // Same depth: [o][k] value·value and derivative·derivative with function o - radius + k.
    std::vector<double> same;
    std::vector<std::uint8_t> sameInterior;
    std::vector<double> sameStencil;  // width^3 entries of the centre row
    // Against the parent depth: [o][k] with function (o >> 1) - 2 + k of depth - 1, k < 5.
    std::vector<double> coarse;
    std::vector<std::uint8_t> coarseInterior;
    std::vector<double> coarseStencil;  // 8 x 125: per child position (offset parities)
    std::vector<std::uint8_t> coarseNonzero[8];  // the slots where coarseStencil is not 0, in order
    std::vector<std::uint8_t> coarseUsed;        // the slots where some child position's is not 0
    // Prolongation into this depth: [o][j] the weight of function (o >> 1) - 1 + j of depth - 1;
    // prolongationComplete[o] is 0 when some coarser function reaches o from outside that window.
    std::vector<double> prolongationWeights;
    std::vector<std::uint8_t> prolongationComplete;

    const double* same_row(int o) const { return &same[std::size_t(o) * std::size_t(width) * 2]; }
    const double* coarse_row(int o) const { return &coarse[std::size_t(o) * 10]; }
};

// The entries of a tensor-product stencil from three 1-D rows of (value·value, derivative·derivative)
// pairs, n per axis: out[x + n y + n^2 z].
void tensor_entries(const SystemOperator& op, const double* X, const double* Y, const double* Z, int n, double* out)
{
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                const double* a = X + 2 * x;
                const double* b = Y + 2 * y;
                const double* c = Z + 2 * z;
                const double mass = a[0] * b[0] * c[0];
                const double stiffness = a[1] * b[0] * c[0] + a[0] * b[1] * c[0] + a[0] * b[0] * c[1];
                out[x + n * (y + n * z)] = op.mass * mass + op.stiffness * stiffness;
            }
}

DepthTables make_tables(const Context& c, int depth)
{
    DepthTables t;
    t.depth = depth;
    t.radius = c.radius;
    t.width = c.width;
    t.count = c.slot_count;
    t.end = std::max(c.basis.end(depth), 0);
    const std::size_t n = std::size_t(t.end);
    const int w = t.width;
    double v[4];
    t.same.assign(n * std::size_t(w) * 2, 0.0);
    t.coarse.assign(n * 10, 0.0);
    for (int o = 0; o < t.end; ++o)
    {
        for (int k = 0; k < w; ++k)
        {
            c.integrals.get(depth, o, depth, o - t.radius + k, v);
            t.same[(std::size_t(o) * std::size_t(w) + std::size_t(k)) * 2] = v[0];
            t.same[(std::size_t(o) * std::size_t(w) + std::size_t(k)) * 2 + 1] = v[3];
        }
        for (int k = 0; k < 5 && depth > 0; ++k)
        {
            c.integrals.get(depth, o, depth - 1, (o >> 1) - 2 + k, v);
            t.coarse[(std::size_t(o) * 5 + std::size_t(k)) * 2] = v[0];
            t.coarse[(std::size_t(o) * 5 + std::size_t(k)) * 2 + 1] = v[3];
        }
    }
    // A row equal to the centre's (up to the quadrature's rounding) takes the centre's stencil.
    const auto same_rows = [](const double* a, const double* b, int n) {
        double scale = 0.0;
        for (int i = 0; i < n; ++i)
            scale = std::max(scale, std::fabs(a[i]));
        for (int i = 0; i < n; ++i)
            if (!(std::fabs(a[i] - b[i]) <= 1e-12 * scale))
                return false;
        return true;
    };
    const int centre = depth > 0 ? std::min(1 << (depth - 1), std::max(t.end - 2, 0)) & ~1 : 0;
    t.sameInterior.assign(n, 0);
    t.coarseInterior.assign(n, 0);
    t.sameStencil.assign(std::size_t(t.count), 0.0);
    t.coarseStencil.assign(8 * 125, 0.0);
    if (t.end >= 2)
    {
        const double* sc = t.same_row(centre);
        for (int o = 0; o < t.end; ++o)
        {
            t.sameInterior[std::size_t(o)] = same_rows(sc, t.same_row(o), 2 * w);
            const double* cc = t.coarse_row(centre + (o & 1));
            t.coarseInterior[std::size_t(o)] = depth > 0 && same_rows(cc, t.coarse_row(o), 10);
        }
        tensor_entries(c.op, sc, sc, sc, w, t.sameStencil.data());
        for (int p = 0; p < 8 && depth > 0; ++p)
            tensor_entries(c.op, t.coarse_row(centre + (p & 1)), t.coarse_row(centre + ((p >> 1) & 1)),
                           t.coarse_row(centre + ((p >> 2) & 1)), 5, &t.coarseStencil[std::size_t(p) * 125]);
        for (int k = 0; k < 125; ++k)
        {
            bool used = false;
            for (int p = 0; p < 8; ++p)
                if (t.coarseStencil[std::size_t(p) * 125 + std::size_t(k)] != 0.0)
                {
                    t.coarseNonzero[p].push_back(std::uint8_t(k));
                    used = true;
                }
            if (used)
                t.coarseUsed.push_back(std::uint8_t(k));
        }
    }
    t.prolongationWeights.assign(n * 3, 0.0);
    t.prolongationComplete.assign(n, 1);
    if (depth > 0)
        for (int j = c.basis.begin(depth - 1); j < c.basis.end(depth - 1); ++j)
        {
            const BSplineBasis::Prolongation p = c.basis.prolongation(depth - 1, j);
            for (std::size_t k = 0; k < p.weights.size(); ++k)
            {
                const int o = p.first + int(k);
                if (p.weights[k] == 0.0 || o < 0 || o >= t.end)
                    continue;
                const int slot = j - ((o >> 1) - 1);
                if (slot < 0 || slot > 2)
                    t.prolongationComplete[std::size_t(o)] = 0;
                else
                    t.prolongationWeights[std::size_t(o) * 3 + std::size_t(slot)] = p.weights[k];
            }
        }
    return t;
}

// n zeros, filled on the pool: the first touch of fresh pages is the cost here.
LargeArray<double> zeros(std::size_t n)
{
    LargeArray<double> v;
    v.resize(n);
    ThreadPool::Parallel_for(0, n, [&](unsigned, std::size_t i) { v[i] = 0.0; });
    return v;
}

// Where the same-depth neighbours of a slot are: for child position p and stencil slot k, the
// parent's neighbour (0 to 26) times 8 plus the neighbour's child position.
struct NeighborShape
{
    explicit NeighborShape(int radius)
    {
        const int w = 2 * radius + 1;
        count = w * w * w;
        code.resize(std::size_t(8 * count));
        for (int p = 0; p < 8; ++p)
            for (int k = 0; k < count; ++k)
            {
                const int delta[3] = {k % w - radius, (k / w) % w - radius, k / (w * w) - radius};
                int j = 0, bits = 0, scale = 1;
                for (int a = 0; a < 3; ++a)
                {
                    const int t = ((p >> a) & 1) + delta[a];
                    j += ((t >> 1) + 1) * scale;
                    bits |= (t & 1) << a;
                    scale *= 3;
                }
                code[std::size_t(p * count + k)] = std::int16_t(j * 8 + bits);
            }
        for (int p = 0; p < 8; ++p)
        {
            bool used[27] = {};
            for (int k = 0; k < count; ++k)
                used[code[std::size_t(p * count + k)] >> 3] = true;
            for (int j = 0; j < 27; ++j)
                if (used[j])
                    reach[p].push_back(std::uint8_t(j));
        }
        // The cells where a function is not zero: offsets support_start .. + degree.
        const int lo = -((radius + 1) / 2);
        for (int z = lo; z <= lo + radius; ++z)
            for (int y = lo; y <= lo + radius; ++y)
                for (int x = lo; x <= lo + radius; ++x)
                    cells.push_back({(x + radius) + w * ((y + radius) + w * (z + radius)), 1 - x, 1 - y, 1 - z});
    }
    int count = 0;
    std::vector<std::int16_t> code;
    std::vector<std::uint8_t> reach[8];  // per child position, the parent's neighbours some slot reaches
    struct Cell
    {
        int slot, ix, iy, iz;  // stencil slot and the function's index among cell - 1 .. cell + 1
    };
    std::vector<Cell> cells;
};

// The neighbour blocks (0 to 26 around the parent) of one slot's block that its stencil reaches.
struct RowBlocks
{
    std::int32_t block[27];
};

const NeighborShape& adjacent_shape()
{
    static const NeighborShape shape(1);
    return shape;
}

struct FreeLevel
{
    int depth = 0;
    std::size_t slots = 0, rows = 0;
    // Per block the blocks of the parent's 3 x 3 x 3 neighbours' children, -1 for none: kept as
    // blocks x 27, or (parentNeighbors set) worked out from the depth above's table, the parent's
    // slot and the block of every parent slot's children.
    LargeArray<std::int32_t> blockNeighbors;
    const std::int32_t* parentNeighbors = nullptr;
    LargeArray<std::int32_t> childBlock;      // per slot of the depth above, -1 for a leaf
    LargeArray<std::int32_t> parentSlot;      // per block its parent's slot in the depth above, when known
    LargeArray<std::uint8_t> flags;
    LargeArray<double> b, x;
    std::vector<std::vector<std::int32_t>> colours;
    // The interpolation points by the cell (slot) that holds them at this depth.
    // The entries of cell cs are [cellStart[cs], cellStart[cs + 1]); or, where every block holds at
    // most 255 points, cellStart is per block (blocks + 1) and cellCount per slot (see cell_range()).
    LargeArray<std::uint32_t> cellStart;
    LargeArray<std::uint8_t> cellCount;
    LargeArray<std::uint32_t> points;     // point numbers
    LargeArray<double> values;            // 9 per entry: functions cell - 1 .. cell + 1 along x, y, z
    LargeArray<double> scale;             // the point's system term per unit value
    LargeArray<double> u;                 // this depth's solution at the point

    // The point entries [begin, end) of cell (slot) cs.
    void cell_range(std::size_t cs, std::uint32_t& begin, std::uint32_t& end) const
    {
        if (cellCount.empty())
        {
            begin = cellStart.empty() ? 0 : cellStart[cs];
            end = cellStart.empty() ? 0 : cellStart[cs + 1];
            return;
        }
        const std::size_t first = cs & ~std::size_t(7);
        std::uint32_t before = 0;
        if constexpr (std::endian::native == std::endian::little)
        {
            // The counts of the slots before cs in its block, summed as bytes (no sum exceeds 255).
            std::uint64_t word;
            std::memcpy(&word, &cellCount[first], 8);
            const unsigned shift = unsigned(cs & 7) * 8;
            const std::uint64_t below = shift ? word & ((std::uint64_t(1) << shift) - 1) : 0;
            before = std::uint32_t((below * 0x0101010101010101ull) >> 56);
        }
        else
            for (std::size_t k = first; k < cs; ++k)
                before += cellCount[k];
        begin = cellStart[cs >> 3] + before;
        end = begin + cellCount[cs];
    }
    std::int32_t block_neighbor(std::size_t block, std::size_t j) const
    {
        if (!parentNeighbors)
            return blockNeighbors[block * 27 + j];
        const std::size_t parent = std::size_t(parentSlot[block]);
        const int code = adjacent_shape().code[(parent & 7) * 27 + j];
        const std::int32_t b = parentNeighbors[(parent >> 3) * 27 + std::size_t(code >> 3)];
        return b < 0 ? -1 : childBlock[std::size_t(b) * 8 + std::size_t(code & 7)];
    }
    // The neighbour blocks slot s reaches, for neighbor(shape, around, s, k).
    void gather(const NeighborShape& shape, std::size_t s, RowBlocks& around) const
    {
        const std::size_t block = s >> 3;
        const std::vector<std::uint8_t>& reach = shape.reach[s & 7];
        if (!parentNeighbors)
        {
            for (std::uint8_t j : reach)
                around.block[j] = blockNeighbors[block * 27 + j];
            return;
        }
        const std::size_t parent = std::size_t(parentSlot[block]);
        const std::int16_t* code = &adjacent_shape().code[(parent & 7) * 27];
        const std::int32_t* up = parentNeighbors + (parent >> 3) * 27;
        for (std::uint8_t j : reach)
        {
            const std::int32_t b = up[code[j] >> 3];
            around.block[j] = b < 0 ? -1 : childBlock[std::size_t(b) * 8 + std::size_t(code[j] & 7)];
        }
    }
    static std::int32_t neighbor(const NeighborShape& shape, const RowBlocks& around, std::size_t s, int k)
    {
        const int code = shape.code[(s & 7) * std::size_t(shape.count) + std::size_t(k)];
        const std::int32_t block = around.block[code >> 3];
        return block < 0 ? -1 : block * 8 + (code & 7);
    }
    std::int32_t neighbor(const NeighborShape& shape, std::size_t s, int k) const
    {
        const int code = shape.code[(s & 7) * std::size_t(shape.count) + std::size_t(k)];
        const std::int32_t block = block_neighbor(s >> 3, std::size_t(code >> 3));
        return block < 0 ? -1 : block * 8 + (code & 7);
    }
};

// The entries of slot s's row: the centre's stencil or its own from the tables.
const double* row_entries(const Context& c, const DepthTables& t, const FreeLevel& level, std::size_t s, double* scratch)
{
    if (level.flags[s] & kSlotSameInterior)
        return t.sameStencil.data();
    const auto* o = c.node(level.depth, s)->offset;
    tensor_entries(c.op, t.same_row(int(o[0])), t.same_row(int(o[1])), t.same_row(int(o[2])), t.width, scratch);
    return scratch;
}

// f(entry, value) for every point in the support of slot s's function.
template <class F>
void for_each_support_point(const NeighborShape& shape, const FreeLevel& level, const RowBlocks& around, std::size_t s,
                            F&& f)
{
    for (const NeighborShape::Cell& cell : shape.cells)
    {
        const std::int32_t cs = FreeLevel::neighbor(shape, around, s, cell.slot);
        if (cs < 0)
            continue;
        std::uint32_t begin, end;
        level.cell_range(std::size_t(cs), begin, end);
        for (std::uint32_t e = begin; e < end; ++e)
        {
            const double* v = &level.values[std::size_t(e) * 9];
            f(e, double(v[cell.ix]) * double(v[3 + cell.iy]) * double(v[6 + cell.iz]));
        }
    }
}

struct NoPointSeen
{
    void operator()(std::uint32_t, double) const {}
};

// The residual of slot s's row; with `diagonal`, also the row's diagonal entry (its stencil's
// centre plus the screening terms of the points in its support), and seen(entry, value) for
// each of those points.
template <class Seen = NoPointSeen>
double free_residual(const Context& c, const DepthTables& t, const NeighborShape& shape, const FreeLevel& level,
                     const RowBlocks& around, std::size_t s, double* diagonal = nullptr, Seen&& seen = {})
{
    double scratch[125];
    const double* entries = row_entries(c, t, level, s, scratch);
    double sum = level.b[s];
    for (int k = 0; k < shape.count; ++k)
    {
        const std::int32_t m = FreeLevel::neighbor(shape, around, s, k);
        if (m >= 0)
            sum -= entries[k] * level.x[std::size_t(m)];
    }
    if (diagonal)
    {
        double d = entries[c.centre];
        for_each_support_point(shape, level, around, s, [&](std::uint32_t e, double value) {
            sum -= level.scale[e] * value * level.u[e];
            d += level.scale[e] * value * value;
            seen(e, value);
        });
        *diagonal = d;
    }
    else
        for_each_support_point(shape, level, around, s,
                               [&](std::uint32_t e, double value) { sum -= level.scale[e] * value * level.u[e]; });
    return sum;
}

// The neighbour blocks of the depth above, which give a depth's own without the tree.
struct ParentBlocks
{
    int depth = -1;
    LargeArray<std::int32_t> blockNeighbors;
};

// The depth's slots, neighbour blocks, colours and points. With `deriveBlocks` (and the depth
// above's blocks at hand, which then must outlive the level) the neighbour blocks are not kept
// but worked out from those of the depth above when read.
void build_free_level(const Context& c, const DepthTables& t, const NeighborShape& shape, int depth,
                      const ParentBlocks& parentBlocks, bool deriveBlocks, FreeLevel& level)
{
    const auto nodes = [&](std::size_t s) { return c.node(depth, s); };
    level.depth = depth;
    level.slots = c.slots(depth);
    const std::size_t blocks = level.slots / 8;
    const bool fromParent = parentBlocks.depth == depth - 1 && depth > 0;
    deriveBlocks = deriveBlocks && fromParent;
    level.parentNeighbors = nullptr;
    level.blockNeighbors.assign(deriveBlocks ? 0 : blocks * 27, -1);
    level.flags.assign(level.slots, 0);
    const auto set_flags = [&](std::size_t block) {
        for (std::size_t s = block * 8; s < block * 8 + 8; ++s)
        {
            if (!has_function(c.tree, c.basis, *nodes(s)))
                continue;
            const auto* o = nodes(s)->offset;
            std::uint8_t f = kSlotRow;
            if (t.sameInterior[o[0]] && t.sameInterior[o[1]] && t.sameInterior[o[2]])
                f |= kSlotSameInterior;
            if (t.coarseInterior[o[0]] && t.coarseInterior[o[1]] && t.coarseInterior[o[2]])
                f |= kSlotCoarseInterior;
            level.flags[s] = f;
        }
    };
    if (fromParent)
    {
        // The parent's neighbours from the depth above's blocks, and the block of their children.
        const std::size_t parents = c.slots(depth - 1);
        LargeArray<std::int32_t>& childBlock = level.childBlock;
        childBlock.assign(parents, -1);
        LargeArray<std::int32_t>& parentSlot = level.parentSlot;
        parentSlot.clear();
        parentSlot.reserve(blocks);
        for (std::size_t k = 0; k < parents; ++k)
            if (c.node(depth - 1, k)->children)
            {
                childBlock[k] = std::int32_t(parentSlot.size());
                parentSlot.push_back(std::int32_t(k));
            }
        if (deriveBlocks)
        {
            level.parentNeighbors = parentBlocks.blockNeighbors.data();
            ThreadPool::Parallel_for(0, blocks, [&](unsigned, std::size_t block) { set_flags(block); });
        }
        else
        {
            const NeighborShape& adjacent = adjacent_shape();
            ThreadPool::Parallel_for(0, blocks, [&](unsigned, std::size_t block) {
                const std::size_t parent = std::size_t(parentSlot[block]);
                for (int j = 0; j < 27; ++j)
                {
                    const int code = adjacent.code[(parent & 7) * 27 + std::size_t(j)];
                    const std::int32_t b = parentBlocks.blockNeighbors[(parent >> 3) * 27 + std::size_t(code >> 3)];
                    level.blockNeighbors[block * 27 + std::size_t(j)] =
                        b >= 0 ? childBlock[std::size_t(b * 8 + (code & 7))] : -1;
                }
                set_flags(block);
            });
            LargeArray<std::int32_t>().swap(childBlock);
        }
    }
    else
    {
        std::vector<NeighborKey> keys(ThreadPool::num_threads());
        ThreadPool::Parallel_for(0, blocks, [&](unsigned thread, std::size_t block) {
            const Neighbors& around = keys[thread].get_neighbors(*nodes(block * 8)->parent);
            for (int j = 0; j < 27; ++j)
            {
                const FEMTreeNode* p = around.n[j % 3][(j / 3) % 3][j / 9];
                if (p && p->children)
                    level.blockNeighbors[block * 27 + std::size_t(j)] = c.slotOf[std::size_t(p->children[0].nodeIndex)] / 8;
            }
            set_flags(block);
        });
    }

    // Colours by offsets modulo radius + 1; modulo 2 the colour is the child position, and the
    // slots of a colour are every eighth one, so no list is kept.
    const int m = c.radius + 1;
    level.colours.assign(m == 2 ? 0 : std::size_t(m * m * m), {});
    level.rows = 0;
    for (std::size_t s = 0; s < level.slots; ++s)
        if (level.flags[s] & kSlotRow)
        {
            ++level.rows;
            if (m == 2)
                continue;
            const auto* o = nodes(s)->offset;
            const int colour = int(o[0] % unsigned(m)) + m * int(o[1] % unsigned(m)) + m * m * int(o[2] % unsigned(m));
            level.colours[std::size_t(colour)].push_back(std::int32_t(s));
        }

    // The points by cell: the cell of this depth that holds each point, then a counting sort.
    level.cellStart.clear();
    level.cellCount.clear();
    level.points.clear();
    if (c.info)
    {
        const auto& points = c.info->points();
        LargeArray<std::int32_t> cellOf(points.size(), -1);
        ThreadPool::Parallel_for(0, points.size(), [&](unsigned, std::size_t i) {
            const Point<float, 3>& p = points[i].position;
            const FEMTreeNode* cell = points[i].node;
            while (cell->parent && c.tree.depth(*cell) > depth)
                cell = cell->parent;
            while (c.tree.depth(*cell) < depth)
            {
                if (!cell->children)
                    return;
                double centre[3], width;
                c.tree.centre_and_width(*cell, centre, width);
                cell = cell->children + child_index_of(p, centre);
            }
            if (c.tree.depth(*cell) == depth)
                cellOf[i] = c.slotOf[std::size_t(cell->nodeIndex)];
        });
        // Per block and slot where every block holds at most 255 points, per slot otherwise.
        bool compact = level.slots % 8 == 0;
        if (compact)
        {
            level.cellStart.assign(blocks + 1, 0);
            level.cellCount.assign(level.slots, 0);
            for (std::int32_t s : cellOf)
                if (s >= 0)
                {
                    if (++level.cellStart[std::size_t(s) / 8 + 1] > 255)
                    {
                        compact = false;
                        break;
                    }
                    ++level.cellCount[std::size_t(s)];
                }
            if (compact)
                for (std::size_t b = 0; b < blocks; ++b)
                    level.cellStart[b + 1] += level.cellStart[b];
            else
                LargeArray<std::uint8_t>().swap(level.cellCount);
        }
        if (!compact)
        {
            level.cellStart.assign(level.slots + 1, 0);
            for (std::int32_t s : cellOf)
                if (s >= 0)
                    ++level.cellStart[std::size_t(s) + 1];
            for (std::size_t s = 0; s < level.slots; ++s)
                level.cellStart[s + 1] += level.cellStart[s];
        }
        level.points.resize(level.cellStart.back());
        {
            // A cell's points in point order.
            LargeArray<std::uint32_t> placed(compact ? 0 : level.slots, 0);
            LargeArray<std::uint8_t> placedInBlock(compact ? level.slots : 0, 0);
            for (std::size_t i = 0; i < points.size(); ++i)
            {
                if (cellOf[i] < 0)
                    continue;
                const std::size_t s = std::size_t(cellOf[i]);
                std::uint32_t begin, end;
                level.cell_range(s, begin, end);
                level.points[begin + (compact ? placedInBlock[s]++ : placed[s]++)] = std::uint32_t(i);
            }
        }
        LargeArray<std::int32_t>().swap(cellOf);
        level.values.resize(level.points.size() * 9);
        level.scale.resize(level.points.size());
        level.u.assign(level.points.size(), 0.0);
        ThreadPool::Parallel_for(0, level.slots, [&](unsigned, std::size_t s) {
            const auto* o = nodes(s)->offset;
            std::uint32_t begin, end;
            level.cell_range(s, begin, end);
            for (std::uint32_t e = begin; e < end; ++e)
            {
                const PointInterpolationInfo::Entry& pt = points[level.points[e]];
                double v[3], g[3];
                for (int a = 0; a < 3; ++a)
                {
                    c.basis.evaluate_around(depth, int(o[a]), double(pt.position[a]), v, g);
                    for (int k = 0; k < 3; ++k)
                        level.values[std::size_t(e) * 9 + std::size_t(3 * a + k)] = v[k];
                }
                level.scale[e] = c.info->system(pt, 1.0, depth);
            }
        });
    }

    // The solution comes once the constraints are updated (see zeros()).
    level.b = zeros(level.slots);
}

// Gauss–Seidel sweeps colour by colour; the rows of one colour share no neighbour and no point.
// The sweeps of a depth whose colours are the child positions (slot s has colour s % 8), on the
// pool without a wait for every thread between colours: the blocks are cut into runs of
// consecutive blocks (neighbours in space, as the slots are in depth-first order), and colour k
// of a sweep runs on a run once the previous colour is done on that run and on every run holding
// a neighbour block of it. A row then reads exactly what it reads in a colour-by-colour sweep,
// and no row changes a value before every row of the previous colour that reads it has run, so
// the result is the same whatever the threads and the order they take the runs in.
template <class Step>
void relax_by_runs(const FreeLevel& level, int sweeps, const Step& step)
{
    const std::size_t blocks = level.slots / 8;
    const unsigned threads = ThreadPool::num_threads();
    const std::size_t length = std::clamp<std::size_t>(blocks / (std::size_t(threads) * 16), 16, 4096);
    const std::size_t runs = (blocks + length - 1) / length;
    // The runs next to each run (itself included) and how many runs each one waits for.
    std::vector<std::vector<std::uint32_t>> next(runs);
    ThreadPool::Parallel_for(0, runs, [&](unsigned, std::size_t r) {
        std::vector<std::uint32_t>& list = next[r];
        list.push_back(std::uint32_t(r));
        for (std::size_t b = r * length; b < std::min(blocks, (r + 1) * length); ++b)
            for (int j = 0; j < 27; ++j)
            {
                const std::int32_t n = level.block_neighbor(b, std::size_t(j));
                if (n >= 0 && std::size_t(n) / length != list.back())
                    list.push_back(std::uint32_t(std::size_t(n) / length));
            }
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    });
    std::vector<std::uint32_t> inputs(runs, 0);
    for (const std::vector<std::uint32_t>& list : next)
        for (std::uint32_t q : list)
            ++inputs[q];

    const std::size_t phases = std::size_t(sweeps) * 8;
    std::unique_ptr<std::atomic<std::uint32_t>[]> waiting(new std::atomic<std::uint32_t>[phases * runs]);
    for (std::size_t k = 0; k < phases; ++k)
        for (std::size_t r = 0; r < runs; ++r)
            waiting[k * runs + r].store(k == 0 ? 0u : inputs[r], std::memory_order_relaxed);
    // Ready steps, lowest phase first: phase << 32 | run.
    std::mutex mutex;
    std::priority_queue<std::uint64_t, std::vector<std::uint64_t>, std::greater<>> ready;
    for (std::size_t r = 0; r < runs; ++r)
        ready.push(std::uint64_t(r));
    std::atomic<std::size_t> remaining{phases * runs};
    std::atomic<bool> stop{false};
    ThreadPool::Parallel_for(
        0, threads,
        [&](unsigned, std::size_t) {
            while (!stop.load(std::memory_order_relaxed) && remaining.load(std::memory_order_acquire) > 0)
            {
                std::uint64_t task = 0;
                bool have = false;
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    if (!ready.empty())
                    {
                        task = ready.top();
                        ready.pop();
                        have = true;
                    }
                }
                if (!have)
                {
                    std::this_thread::yield();
                    continue;
                }
                const std::size_t phase = std::size_t(task >> 32), r = std::size_t(task & 0xffffffffu);
                try
                {
                    RunControl::throw_if_cancelled();
                    const std::size_t colour = phase % 8;
                    for (std::size_t b = r * length; b < std::min(blocks, (r + 1) * length); ++b)
                        step(b * 8 + colour);
                }
                catch (...)
                {
                    stop.store(true);
                    throw;
                }
                if (phase + 1 < phases)
                    for (std::uint32_t q : next[r])
                        if (waiting[(phase + 1) * runs + q].fetch_sub(1, std::memory_order_acq_rel) == 1)
                        {
                            const std::lock_guard<std::mutex> lock(mutex);
                            ready.push(std::uint64_t(phase + 1) << 32 | q);
                        }
                remaining.fetch_sub(1, std::memory_order_acq_rel);
            }
        },
        ThreadPool::Schedule::Static, 1);
}

// One Gauss–Seidel step on row s: the residual and diagonal as free_residual() gives them, then
// the row's value and the solution at the points of its support moved by residual / diagonal.
// The support's entries and values are kept from the residual for the update (up to a buffer's
// worth; a larger support works them out again), so each point's value is computed once.
void relax_row(const Context& c, const DepthTables& t, const NeighborShape& shape, FreeLevel& level, std::size_t s)
{
    RowBlocks around;
    level.gather(shape, s, around);
    constexpr std::size_t kKept = 512;
    std::uint32_t keptEntry[kKept];
    double keptValue[kKept];
    std::size_t supported = 0;
    double d = 0.0;
    const double sum = free_residual(c, t, shape, level, around, s, &d, [&](std::uint32_t e, double value) {
        if (supported < kKept)
        {
            keptEntry[supported] = e;
            keptValue[supported] = value;
        }
        ++supported;
    });
    if (!(d > 0.0))
        return;
    const double delta = sum / d;
    level.x[s] += delta;
    if (supported <= kKept)
        for (std::size_t i = 0; i < supported; ++i)
            level.u[keptEntry[i]] += delta * keptValue[i];
    else
        for_each_support_point(shape, level, around, s, [&](std::uint32_t e, double value) { level.u[e] += delta * value; });
}

void relax_free(const Context& c, const DepthTables& t, const NeighborShape& shape, FreeLevel& level, int sweeps)
{
    const auto step = [&](std::size_t s) {
        if (level.flags[s] & kSlotRow)
            relax_row(c, t, shape, level, s);
    };
    if (level.colours.empty() && ThreadPool::num_threads() > 1 && level.slots / 8 >= kRunBlocks && sweeps > 0)
    {
        relax_by_runs(level, sweeps, step);
        return;
    }
    for (int sweep = 0; sweep < sweeps; ++sweep)
    {
        RunControl::throw_if_cancelled();
        if (level.colours.empty())
            for (std::size_t colour = 0; colour < 8; ++colour)
                for_rows(level.slots / 8, [&](std::size_t block) { step(block * 8 + colour); });
        else
            for (const std::vector<std::int32_t>& rows : level.colours)
                for_rows(rows.size(), [&](std::size_t i) { step(std::size_t(rows[i])); });
    }
}

// The norm of the depth's residual, which replaces its right-hand side (a row's residual reads
// the right-hand side of that row alone).
double free_residual_norm(const Context& c, const DepthTables& t, const NeighborShape& shape, FreeLevel& level)
{
    for_rows(level.slots, [&](std::size_t s) {
        if (!(level.flags[s] & kSlotRow))
        {
            level.b[s] = 0.0;
            return;
        }
        RowBlocks around;
        level.gather(shape, s, around);
        level.b[s] = free_residual(c, t, shape, level, around, s);
    });
    return norm(level.b);
}

// The coefficients of one pass: per depth, by slot (empty for the depths it has not solved).
using PassCoefficients = std::vector<LargeArray<double>>;

// What the coarser depths of the pass meet of node n's constraint: the sum over the nodes around
// every ancestor.
double ancestor_update(const Context& c, const FEMTreeNode& n, const PassCoefficients& solution, int baseDepth,
                       NeighborKey& key)
{
    double sum = 0.0;
    const FEMTreeNode* around[125];
    for (const FEMTreeNode* a = n.parent; a && c.tree.depth(*a) >= baseDepth; a = a->parent)
    {
        same_depth_neighbors(*a, 2, key, around);
        int da, oa[3];
        c.tree.depth_and_offset(*a, da, oa);
        double t[3 * 5 * 4];
        bool tableMade = false;
        for (int s = 0; s < 125; ++s)
        {
            const FEMTreeNode* m = around[s];
            if (!m || !c.has_row(*m))
                continue;
            const double x = solution[std::size_t(da)][std::size_t(c.slotOf[std::size_t(m->nodeIndex)])];
            if (x == 0.0)
                continue;
            if (!tableMade)
            {
                c.axis_integrals(n, da, oa, 2, t);
                tableMade = true;
            }
            sum += c.entry(t, 5, s % 5, (s / 5) % 5, s / 25) * x;
        }
    }
    return sum;
}

// The coarser depths' solution of the pass as coefficients of depth - 1 (its cumulative form):
// cumulative[slot] and whether it is complete there (every coarser function reaching the slot
// has a node there, so the slot's value is the exact coefficient).
struct Cumulative
{
    int depth = -1;
    LargeArray<double> value;
    LargeArray<std::uint8_t> complete;
};

// The cumulative form at `depth` from that of depth - 1 and the depth's own coefficients x (slot indexed).
void prolong_cumulative(const Context& c, const DepthTables& t, int depth, const LargeArray<double>& x,
                        Cumulative& cumulative)
{
    const auto nodes = [&](std::size_t s) { return c.node(depth, s); };
    Cumulative next;
    next.depth = depth;
    next.value.assign(c.slots(depth), 0.0);
    next.complete.assign(c.slots(depth), 1);
    if (cumulative.depth != depth - 1)
    {
        // The pass's first depth: its coefficients are the whole solution so far.
        next.value = x;
        cumulative = std::move(next);
        return;
    }
    std::vector<NeighborKey> keys(ThreadPool::num_threads());
    ThreadPool::Parallel_for(0, c.slots(depth) / 8, [&](unsigned thread, std::size_t block) {
        const Neighbors& around = keys[thread].get_neighbors(*nodes(block * 8)->parent);
        for (std::size_t s = block * 8; s < block * 8 + 8; ++s)
        {
            const auto* o = nodes(s)->offset;
            if (!c.basis.valid(depth, int(o[0])) || !c.basis.valid(depth, int(o[1])) || !c.basis.valid(depth, int(o[2])) ||
                int(o[0]) >= t.end || int(o[1]) >= t.end || int(o[2]) >= t.end)
                continue;  // no function: nothing is ever read here
            double v = x[s];
            bool complete = t.prolongationComplete[o[0]] && t.prolongationComplete[o[1]] && t.prolongationComplete[o[2]];
            const double* w[3] = {&t.prolongationWeights[std::size_t(o[0]) * 3], &t.prolongationWeights[std::size_t(o[1]) * 3],
                                  &t.prolongationWeights[std::size_t(o[2]) * 3]};
            // Function (o >> 1) - 1 + j of the parent depth is the parent's neighbour j.
            for (int jz = 0; jz < 3; ++jz)
                for (int jy = 0; jy < 3; ++jy)
                    for (int jx = 0; jx < 3; ++jx)
                    {
                        const double weight = w[0][jx] * w[1][jy] * w[2][jz];
                        if (weight == 0.0)
                            continue;
                        const FEMTreeNode* p = around.n[jx][jy][jz];
                        const std::int32_t ps = p ? c.slotOf[std::size_t(p->nodeIndex)] : -1;
                        if (ps < 0 || !cumulative.complete[std::size_t(ps)])
                        {
                            complete = false;
                            continue;
                        }
                        v += weight * cumulative.value[std::size_t(ps)];
                    }
            next.value[s] = v;
            next.complete[s] = complete;
        }
    });
    cumulative = std::move(next);
}

// Constraints less what the coarser depths already meet, through the cumulative form of depth - 1
// where it is complete around the node and through the ancestors' neighbours elsewhere.
// pointTerms (null for none) is, per point entry of the level, the screening term of the coarser
// depths' solution there: the row then also gives up its share of it.
void update_free_constraints(const Context& c, const DepthTables& t, const NeighborShape& shape, FreeLevel& level,
                             const Cumulative& cumulative, const ParentBlocks& parentBlocks,
                             const DenseNodeData<float>& constraints, const LargeArray<double>* applied,
                             const PassCoefficients& solution, int baseDepth, const double* pointTerms)
{
    const auto nodes = [&](std::size_t s) { return c.node(level.depth, s); };
    const bool useCumulative = cumulative.depth == level.depth - 1;
    // The parent's 5 x 5 x 5 neighbours from the depth above's blocks where they are known.
    const bool byBlocks = parentBlocks.depth == level.depth - 1 && level.parentSlot.size() == level.slots / 8;
    const NeighborShape wide(2);
    std::vector<NeighborKey> keys(ThreadPool::num_threads());
    ThreadPool::Parallel_for(0, level.slots / 8, [&](unsigned thread, std::size_t block) {
        bool any = false;
        for (std::size_t s = block * 8; s < block * 8 + 8; ++s)
            any = any || (level.flags[s] & kSlotRow);
        if (!any)
            return;
        double coarse[125];
        bool have[125];
        // Rows with the centre's stencil read only the slots some child position uses.
        bool interior = true;
        for (std::size_t s = block * 8; s < block * 8 + 8; ++s)
            interior = interior && (!(level.flags[s] & kSlotRow) || (level.flags[s] & kSlotCoarseInterior));
        if (useCumulative && byBlocks)
        {
            const std::size_t parent = std::size_t(level.parentSlot[block]);
            const auto gather = [&](int k) {
                const int code = wide.code[(parent & 7) * 125 + std::size_t(k)];
                const std::int32_t b = parentBlocks.blockNeighbors[(parent >> 3) * 27 + std::size_t(code >> 3)];
                const std::int32_t ps = b < 0 ? -1 : b * 8 + (code & 7);
                have[k] = ps >= 0 && cumulative.complete[std::size_t(ps)];
                coarse[k] = have[k] ? cumulative.value[std::size_t(ps)] : 0.0;
            };
            if (interior)
                for (std::uint8_t k : t.coarseUsed)
                    gather(k);
            else
                for (int k = 0; k < 125; ++k)
                    gather(k);
        }
        else if (useCumulative)
        {
            const FEMTreeNode* around[125];
            same_depth_neighbors(*nodes(block * 8)->parent, 2, keys[thread], around);
            for (int k = 0; k < 125; ++k)
            {
                const std::int32_t ps = around[k] ? c.slotOf[std::size_t(around[k]->nodeIndex)] : -1;
                have[k] = ps >= 0 && cumulative.complete[std::size_t(ps)];
                coarse[k] = have[k] ? cumulative.value[std::size_t(ps)] : 0.0;
            }
        }
        for (std::size_t s = block * 8; s < block * 8 + 8; ++s)
        {
            if (!(level.flags[s] & kSlotRow))
                continue;
            const FEMTreeNode& n = *nodes(s);
            const std::size_t index = std::size_t(n.nodeIndex);
            double b = double(constraints[index]) - (applied ? (*applied)[index] : 0.0);
            bool done = false;
            if (useCumulative)
            {
                double sum = 0.0;
                done = true;
                if (level.flags[s] & kSlotCoarseInterior)
                {
                    const double* entries = &t.coarseStencil[(s & 7) * 125];
                    for (std::uint8_t k : t.coarseNonzero[s & 7])
                    {
                        if (!have[k])
                        {
                            done = false;
                            break;
                        }
                        sum += entries[k] * coarse[k];
                    }
                }
                else
                {
                    double entries[125];
                    tensor_entries(c.op, t.coarse_row(int(n.offset[0])), t.coarse_row(int(n.offset[1])),
                                   t.coarse_row(int(n.offset[2])), 5, entries);
                    for (int k = 0; k < 125 && done; ++k)
                        if (entries[k] != 0.0)
                        {
                            done = have[k];
                            sum += entries[k] * coarse[k];
                        }
                }
                if (done)
                    b -= sum;
            }
            if (!done)
                b -= ancestor_update(c, n, solution, baseDepth, keys[thread]);
            level.b[s] = b;
            if (pointTerms)
            {
                double sum = 0.0;
                RowBlocks around;
                level.gather(shape, s, around);
                for_each_support_point(shape, level, around, s, [&](std::uint32_t e, double value) { sum += pointTerms[e] * value; });
                level.b[s] -= sum;
            }
        }
    });
}

// The system of a matrix-free depth assembled, screening included, for the direct solvers:
// rows are the depth's functions in slot order (the order of c.nodes(depth)); rowSlots[i] is
// row i's slot.
RowMatrix assemble_free_level(const Context& c, const DepthTables& t, const NeighborShape& shape,
                              const FreeLevel& level, std::vector<std::int32_t>& rowSlots)
{
    std::vector<std::int32_t> rowOf(level.slots, -1);
    rowSlots.clear();
    for (std::size_t s = 0; s < level.slots; ++s)
        if (level.flags[s] & kSlotRow)
        {
            rowOf[s] = std::int32_t(rowSlots.size());
            rowSlots.push_back(std::int32_t(s));
        }
    const int r = t.radius, w = t.width, count = t.count;
    std::vector<std::vector<CompressedBuilder::Entry>> entries = entry_scratch(std::size_t(count));
    CompressedBuilder builder(rowSlots.size(), std::size_t(count));
    ThreadPool::Parallel_for(0, rowSlots.size(), [&](unsigned thread, std::size_t i) {
        const std::size_t s = std::size_t(rowSlots[i]);
        double scratch[125], v[125];
        const double* stencil = row_entries(c, t, level, s, scratch);
        std::copy(stencil, stencil + count, v);
        for (const NeighborShape::Cell& cell : shape.cells)
        {
            const std::int32_t cs = level.neighbor(shape, s, cell.slot);
            if (cs < 0)
                continue;
            const int cd[3] = {cell.slot % w - r, (cell.slot / w) % w - r, cell.slot / (w * w) - r};
            // The cell's functions k (cell - 1 + k) that lie in the row's window, per axis:
            // offsets cd - 1 + k within [-r, r].
            int lo[3], hi[3];
            for (int a = 0; a < 3; ++a)
            {
                lo[a] = std::max(0, 1 - r - cd[a]);
                hi[a] = std::min(3, r + 2 - cd[a]);
            }
            if (lo[0] >= hi[0] || lo[1] >= hi[1] || lo[2] >= hi[2])
                continue;
            // The slot of the cell's function (0, 0, 0) relative to the row (outside the window
            // when lo > 0).
            const int corner = (cd[0] - 1 + r) + w * ((cd[1] - 1 + r) + w * (cd[2] - 1 + r));
            std::uint32_t begin, end;
            level.cell_range(std::size_t(cs), begin, end);
            for (std::uint32_t e = begin; e < end; ++e)
            {
                const double* pv = &level.values[std::size_t(e) * 9];
                const double own = level.scale[e] * pv[cell.ix] * pv[3 + cell.iy] * pv[6 + cell.iz];
                // own * pv[x] * pv[3 + y] * pv[6 + z], multiplied left to right, its partial
                // products shared.
                double ownXY[3][3];
                for (int y = lo[1]; y < hi[1]; ++y)
                    for (int x = lo[0]; x < hi[0]; ++x)
                        ownXY[y][x] = own * pv[x] * pv[3 + y];
                for (int z = lo[2]; z < hi[2]; ++z)
                    for (int y = lo[1]; y < hi[1]; ++y)
                        for (int x = lo[0]; x < hi[0]; ++x)
                            v[corner + x + w * (y + w * z)] += ownXY[y][x] * pv[6 + z];
            }
        }
        std::vector<CompressedBuilder::Entry>& row = entries[thread];
        row.clear();
        for (int k = 0; k < count; ++k)
        {
            const std::int32_t m = level.neighbor(shape, s, k);
            if (m >= 0 && rowOf[std::size_t(m)] >= 0 && v[k] != 0.0)
                row.emplace_back(rowOf[std::size_t(m)], v[k]);
        }
        builder.add(i, row);
    });
    RowMatrix a;
    builder.store(a, rowSlots.size(), rowSlots.size());
    return a;
}

// The depth's solution at its points from its coefficients (after a direct solve).
void free_point_values(const NeighborShape& shape, int radius, FreeLevel& level)
{
    const int w = 2 * radius + 1;
    ThreadPool::Parallel_for(0, level.slots, [&](unsigned, std::size_t cs) {
        std::uint32_t begin, end;
        level.cell_range(cs, begin, end);
        for (std::uint32_t e = begin; e < end; ++e)
        {
            const double* pv = &level.values[std::size_t(e) * 9];
            double sum = 0.0;
            for (int z = 0; z < 3; ++z)
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 3; ++x)
                    {
                        const double value = pv[x] * pv[3 + y] * pv[6 + z];
                        if (value == 0.0 || std::abs(x - 1) > radius || std::abs(y - 1) > radius || std::abs(z - 1) > radius)
                            continue;
                        const std::int32_t m =
                            level.neighbor(shape, cs, (x - 1 + radius) + w * ((y - 1 + radius) + w * (z - 1 + radius)));
                        if (m >= 0 && (level.flags[std::size_t(m)] & kSlotRow))
                            sum += value * level.x[std::size_t(m)];
                    }
            level.u[e] = sum;
        }
    });
}

// One coarse-to-fine pass for the constraints less `applied` (node indexed; null for none): the
// pass's coefficients of the depths [baseDepth, maxDepth] go to `solution` (maxDepth + 1 depths).
void cascadic_pass(Context& c, const DenseNodeData<float>& constraints, const LargeArray<double>* applied,
                   PassCoefficients& solution, int baseDepth, int maxDepth, const SolverSettings& settings, int cycle,
                   std::vector<SolverLevelReport>* reports)
{
    // The coarser depths' part of the solution at every interpolation point.
    LargeArray<double> pointValues(c.info ? c.info->points().size() : 0, 0.0);
    std::vector<NeighborKey> keys(ThreadPool::num_threads());
    const NeighborShape shape(c.radius);
    Cumulative cumulative;
    ParentBlocks parentBlocks;
    // The residual after solving is only reported: a sweep's worth of work per depth otherwise.
    const bool wantResidual = reports || (settings.verbose && settings.showResidual);
    for (int depth = baseDepth; depth <= maxDepth; ++depth)
    {
        RunControl::throw_if_cancelled();
        // The depth's share of the solve stage (the first pass's; later ones report nothing new).
        RunControl::span(Stage::Solve, 0.05 + 0.7 * double(depth - baseDepth) / double(maxDepth - baseDepth + 1),
                         0.05 + 0.7 * double(depth - baseDepth + 1) / double(maxDepth - baseDepth + 1));
        const double start = wall_time();
        const bool direct = depth == baseDepth || depth <= settings.cgDepth;
        // The nodes of the last depth are never looked up by node (the coarser depths' are) nor
        // their row flags read (the level has its own) in the last pass.
        const bool assembled = settings.assembledLevels || (direct && depth < 1);
        if (depth == maxDepth && !assembled && cycle + 1 >= settings.cycles)
            c.release_row_flags(depth);
        // Depth 0 of a plain tree (the root alone) has no sibling blocks.
        std::size_t rows = 0;
        double constraintNorm = 0.0, residualNorm = 0.0, built = start, updated = start;
        // The depth's coefficients by slot.
        LargeArray<double>& slotX = solution[std::size_t(depth)];
        const DepthTables tables = settings.assembledLevels ? DepthTables() : make_tables(c, depth);
        if (assembled)
        {
            Level level;
            build_level(c, depth, level);
            built = wall_time();
            const NodeList& nodes = c.nodes(depth);

            // Constraints less what the coarser depths of this pass already meet.
            ThreadPool::Parallel_for(0, level.rows, [&](unsigned thread, std::size_t r) {
                const std::size_t index = std::size_t(nodes[r]->nodeIndex);
                level.b[r] = double(constraints[index]) - (applied ? (*applied)[index] : 0.0) -
                             ancestor_update(c, *nodes[r], solution, baseDepth, keys[thread]);
            });
            if (c.info)
            {
                const auto& points = c.info->points();
                for (std::size_t i = 0; i < points.size(); ++i)
                {
                    const double u = c.info->system(points[i], pointValues[i], depth);
                    if (u != 0.0)
                        for (std::size_t k = level.pointStart[i]; k < level.pointStart[i + 1]; ++k)
                            level.b[std::size_t(level.pointRows[k].first)] -= u * level.pointRows[k].second;
                }
            }
            updated = wall_time();

            constraintNorm = norm(level.b);
            if (depth == baseDepth)
                level.x = solve_base(c, depth, to_matrix(c, level), level.b, settings, cycle);
            else if (depth <= settings.cgDepth)
                level.x = solve_cg(to_matrix(c, level), level.b, settings.cgAccuracy);
            else
                relax(c, level, settings.iterations(cycle, true, depth));
            if (wantResidual)
                residualNorm = residual_norm(c, level);

            if (c.info)
                for_rows(pointValues.size(), [&](std::size_t i) {
                    double v = 0.0;
                    for (std::size_t k = level.pointStart[i]; k < level.pointStart[i + 1]; ++k)
                        v += level.x[std::size_t(level.pointRows[k].first)] * level.pointRows[k].second;
                    pointValues[i] += v;
                });
            rows = level.rows;
            slotX.assign(c.slots(depth), 0.0);
            for (std::size_t r = 0; r < level.rows; ++r)
                slotX[std::size_t(c.slotOf[std::size_t(nodes[r]->nodeIndex)])] = level.x[r];
        }
        else
        {
            FreeLevel level;
            // The last depth, the largest, reads its neighbour blocks through the depth above's.
            build_free_level(c, tables, shape, depth, parentBlocks, depth == maxDepth, level);
            built = wall_time();

            // The screening term of the coarser depths' solution at every point entry.
            LargeArray<double> pointTerms;
            if (c.info)
            {
                const auto& points = c.info->points();
                pointTerms.resize(level.points.size());
                ThreadPool::Parallel_for(0, level.points.size(), [&](unsigned, std::size_t e) {
                    pointTerms[e] = c.info->system(points[level.points[e]], pointValues[level.points[e]], depth);
                });
            }
            update_free_constraints(c, tables, shape, level, cumulative, parentBlocks, constraints, applied, solution,
                                    baseDepth, c.info ? pointTerms.data() : nullptr);
            LargeArray<double>().swap(pointTerms);
            // The depth above's blocks are done with unless they give this depth's; so is its
            // cumulative form at the last depth.
            if (!level.parentNeighbors)
            {
                parentBlocks = ParentBlocks();
                LargeArray<std::int32_t>().swap(level.parentSlot);
            }
            if (depth == maxDepth)
            {
                cumulative = Cumulative();
                // Nothing after the last depth's update looks a node's slot or row flag up.
                if (cycle + 1 >= settings.cycles)
                {
                    c.release_slot_index();
                    c.release_row_flags(0);
                }
                // No finer depth reads the solution at the points.
                LargeArray<double>().swap(pointValues);
                LargeArray<std::uint32_t>().swap(level.points);
            }
            level.x = zeros(level.slots);
            updated = wall_time();

            constraintNorm = norm(level.b);
            if (direct)
            {
                std::vector<std::int32_t> rowSlots;
                RowMatrix a = assemble_free_level(c, tables, shape, level, rowSlots);
                std::vector<double> rhs(rowSlots.size());
                for (std::size_t i = 0; i < rowSlots.size(); ++i)
                    rhs[i] = level.b[std::size_t(rowSlots[i])];
                const std::vector<double> x = depth == baseDepth ? solve_base(c, depth, std::move(a), rhs, settings, cycle)
                                                                 : solve_cg(a, rhs, settings.cgAccuracy);
                for (std::size_t i = 0; i < rowSlots.size(); ++i)
                    level.x[std::size_t(rowSlots[i])] = x[i];
                free_point_values(shape, c.radius, level);
            }
            else
                relax_free(c, tables, shape, level, settings.iterations(cycle, true, depth));
            if (direct)
                release_freed_heap();
            if (wantResidual)
                residualNorm = free_residual_norm(c, tables, shape, level);

            // Every point entry has its own point.
            if (depth < maxDepth)
                ThreadPool::Parallel_for(0, level.points.size(), [&](unsigned, std::size_t e) {
                    pointValues[level.points[e]] += level.u[e];
                });
            rows = level.rows;
            slotX = std::move(level.x);
            if (depth < maxDepth)
            {
                parentBlocks.depth = depth;
                parentBlocks.blockNeighbors = std::move(level.blockNeighbors);
            }
        }
        if (!settings.assembledLevels && depth < maxDepth)
            prolong_cumulative(c, tables, depth, slotX, cumulative);
        const double end = wall_time();

        MemoryStats::sample();
        if (settings.verbose)
        {
            Messages::write("Cycle[%d] Depth[%2d/%d]:\tUpdated constraints / Got system / Solved in: %6.3f / %6.3f / %6.3f\t(%.3f MB)\tNodes: %llu\n",
                            cycle, depth, maxDepth, updated - built, built - start, end - updated,
                            MemoryStats::stage_peak_mb(), static_cast<unsigned long long>(rows));
            if (settings.showResidual)
                Messages::write("\t\tResidual: %g -> %g\n", constraintNorm, residualNorm);
        }
        if (reports)
            reports->push_back({cycle, depth, rows, constraintNorm, residualNorm, end - start});
        // The solve's share of its stage: the depths of the first pass (later cycles report nothing
        // new, as the fraction never goes back).
        RunControl::progress(Stage::Solve, 0.05 + 0.7 * double(depth - baseDepth + 1) / double(maxDepth - baseDepth + 1));
    }
}

// f(node index, coefficient) for every slot of the pass, depth by depth; each depth's
// coefficients are freed once given.
template <class F>
void scatter_pass(const Context& c, PassCoefficients& pass, F&& f)
{
    for (std::size_t d = 0; d < pass.size(); ++d)
    {
        if (!pass[d].empty())
            ThreadPool::Parallel_for(0, pass[d].size(), [&](unsigned, std::size_t s) {
                // A slot without a function has coefficient +0, as has its node in the result.
                f(std::size_t(c.node(int(d), s)->nodeIndex), pass[d][s]);
            });
        LargeArray<double>().swap(pass[d]);
    }
}

}  // namespace

std::vector<double> ApplySystem(const FEMTree& tree, int signature, const SystemOperator& op,
                                const PointInterpolationInfo* interpolation, const std::vector<double>& x,
                                int minDepth, int maxDepth)
{
    const Context c(tree, signature, op, interpolation);
    std::vector<double> y(std::size_t(tree.node_count()), 0.0);
    std::vector<const FEMTreeNode*> nodes;
    for (int d = std::max(minDepth, 0); d <= maxDepth; ++d)
        nodes.insert(nodes.end(), c.nodes(d).begin(), c.nodes(d).end());
    std::vector<NeighborKey> keys(ThreadPool::num_threads());
    ThreadPool::Parallel_for(0, nodes.size(), [&](unsigned thread, std::size_t i) {
        const FEMTreeNode& n = *nodes[i];
        double sum = 0.0;
        for_each_overlapping_node(tree, n, std::max(minDepth, 0), maxDepth, keys[thread], [&](const FEMTreeNode& m) {
            if (c.has_row(m) && tree.depth(m) >= minDepth && x[std::size_t(m.nodeIndex)] != 0.0)
                sum += c.entry(n, m) * x[std::size_t(m.nodeIndex)];
        });
        y[std::size_t(n.nodeIndex)] = sum;
    });
    if (interpolation)
    {
        NeighborKey key;
        const FEMTreeNode* fn[27];
        double fv[27];
        for (const PointInterpolationInfo::Entry& pt : interpolation->points())
        {
            double u = 0.0;
            for (int d = std::max(minDepth, 0); d <= maxDepth; ++d)
                if (point_functions(tree, c.basis, *pt.node, pt.position, d, key, fn, fv))
                    for (int k = 0; k < 27; ++k)
                        if (fn[k] && c.has_row(*fn[k]))
                            u += fv[k] * x[std::size_t(fn[k]->nodeIndex)];
            for (int d = std::max(minDepth, 0); d <= maxDepth; ++d)
                if (point_functions(tree, c.basis, *pt.node, pt.position, d, key, fn, fv))
                {
                    const double s = interpolation->system(pt, u, d);
                    for (int k = 0; k < 27; ++k)
                        if (fn[k] && c.has_row(*fn[k]))
                            y[std::size_t(fn[k]->nodeIndex)] += s * fv[k];
                }
        }
    }
    return y;
}

DenseNodeData<float> SolveSystem(const FEMTree& tree, int signature, const SystemOperator& op,
                                 const DenseNodeData<float>& constraints, int maxSolveDepth,
                                 const SolverSettings& settings, const PointInterpolationInfo* interpolation,
                                 std::vector<SolverLevelReport>* reports)
{
    const int treeDepth = tree.max_depth();
    if (maxSolveDepth > treeDepth)
        PRKIT_ERROR(kFEMSolverModule, "SolveSystem", "Solver depth cannot exceed maximum depth: ", maxSolveDepth, " <= ",
                    treeDepth);
    if (constraints.size() != std::size_t(tree.node_count()))
        PRKIT_ERROR(kFEMSolverModule, "SolveSystem", "Constraints are the wrong size: ", constraints.size(),
                    " != ", tree.node_count());
    const int baseDepth = std::clamp(settings.baseDepth, 0, std::max(maxSolveDepth, 0));
    // Row lists for the depths that are assembled.
    Context c(tree, signature, op, interpolation,
                    settings.assembledLevels ? maxSolveDepth : std::max(baseDepth, settings.cgDepth));

    const std::size_t nodeCount = std::size_t(tree.node_count());
    PassCoefficients pass(std::size_t(std::max(maxSolveDepth, 0) + 1));
    // Depths finer than the deepest function (the finest samples' nodes where the normal field stops
    // coarser, all ghosts) have nothing to solve: the last depth solved is the deepest with a
    // function, which then releases what no finer depth reads.
    maxSolveDepth = std::min(maxSolveDepth, std::max(baseDepth, c.deepest_row_depth()));
    cascadic_pass(c, constraints, nullptr, pass, baseDepth, maxSolveDepth, settings, 0, reports);
    RunControl::span(Stage::Solve, 0.75, 0.8);
    DenseNodeData<float> result(nodeCount);
    if (settings.cycles <= 1)
    {
        // The pass's coefficients are the solution (one depth per node: 0 + x, so a zero is +0).
        scatter_pass(c, pass, [&](std::size_t index, double x) { result[index] = float(0.0 + x); });
        return result;
    }
    LargeArray<double> solution(nodeCount, 0.0);
    scatter_pass(c, pass, [&](std::size_t index, double x) { solution[index] += x; });
    for (int cycle = 1; cycle < settings.cycles; ++cycle)
    {
        // A later pass solves for the correction of the whole residual.
        const std::vector<double> ax = ApplySystem(tree, signature, op, interpolation,
                                                   std::vector<double>(solution.begin(), solution.end()), baseDepth,
                                                   maxSolveDepth);
        const LargeArray<double> applied(ax.begin(), ax.end());
        pass.assign(pass.size(), LargeArray<double>());
        cascadic_pass(c, constraints, &applied, pass, baseDepth, maxSolveDepth, settings, cycle, reports);
        LargeArray<double> correction(nodeCount, 0.0);
        scatter_pass(c, pass, [&](std::size_t index, double x) { correction[index] += x; });
        for (std::size_t i = 0; i < solution.size(); ++i)
            solution[i] += correction[i];
    }
    ThreadPool::Parallel_for(0, solution.size(), [&](unsigned, std::size_t i) { result[i] = float(solution[i]); },
                             ThreadPool::Schedule::Static, 4096);
    return result;
}

}  // namespace Xol::prkit
