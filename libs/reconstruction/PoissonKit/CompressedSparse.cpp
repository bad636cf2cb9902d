/*
 * Builds and converts compressed sparse matrices in parallel, and multiplies three of them
 * together. The routines share one scheme: the entries of each vector are counted, a serial
 * running sum turns the counts into start positions, and threads then write to separate ranges
 * without locks. Inputs are read through views that point into the matrix arrays, so a matrix must
 * stay alive and unchanged while its view is in use. Size mismatches, uncompressed matrices and
 * overfull vectors raise std::logic_error.
 */
#include "PoissonKit/CompressedSparse.h"

#include "PoissonKit/ThreadPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Xol::prkit {

namespace {

template <class Matrix>
CompressedView view_of(const Matrix& m)
{
    // An uncompressed matrix may have gaps between its vectors, so starts[o + 1] would not mark
    // the end of vector o.
    if (!m.isCompressed())
        throw std::logic_error("CompressedSparse: the matrix is not compressed");
    CompressedView v;
    v.outer = std::size_t(m.outerSize());
    v.inner = std::size_t(m.innerSize());
    v.starts = m.outerIndexPtr();
    v.indices = m.innerIndexPtr();
    v.values = m.valuePtr();
    return v;
}

// A vector's indices once sorted: an index given twice is a fault.
void check_distinct(const int* sorted, std::size_t count)
{
    // Sorting puts equal indices side by side, so comparing neighbours is enough; vectors of
    // length 0 or 1 pass.
    for (std::size_t k = 1; k < count; ++k)
        if (sorted[k] == sorted[k - 1])
            throw std::logic_error("CompressedSparse: index " + std::to_string(sorted[k]) + " given twice in one vector");
}

// The other storage order of `a`: output vector i holds the entries of a's inner index i in
// increasing outer index. The outer vectors are cut into one block per thread; each block
// counts and then places its own entries.
void transpose_into(const CompressedView& a, int* starts, int* indices, double* values)
{
    // Uses a further thread for each full 256 vectors, with at least one block. With 1000 vectors
    // and 8 threads there are 3 blocks, starting at 0, 333 and 666.
    const std::size_t blocks = std::max<std::size_t>(1, std::min<std::size_t>(ThreadPool::num_threads(), a.outer / 256));
    const auto block_begin = [&](std::size_t b) { return a.outer * b / blocks; };
    std::vector<std::vector<int>> place(blocks, std::vector<int>(a.inner, 0));
    ThreadPool::Parallel_for(0, blocks, [&](unsigned, std::size_t b) {
        std::vector<int>& counts = place[b];
        for (std::size_t e = std::size_t(a.starts[block_begin(b)]); e < std::size_t(a.starts[block_begin(b + 1)]); ++e)
            ++counts[std::size_t(a.indices[e])];
    }, ThreadPool::Schedule::Static, 1);
    // Turns the counts into first write positions, going through the blocks in order within each
    // output vector. If blocks 0 and 1 hold 2 and 3 entries of a vector starting at 10, they write
    // to 10-11 and 12-14, and the next vector starts at 15. This order also keeps the outer
    // indices increasing.
    int position = 0;
    for (std::size_t i = 0; i < a.inner; ++i)
    {
        starts[i] = position;
        for (std::size_t b = 0; b < blocks; ++b)
        {
            const int count = place[b][i];
            place[b][i] = position;
            position += count;
        }
    }
    starts[a.inner] = position;
    // Must cut the blocks exactly as the counting pass did, since the positions in place[b] belong
    // to those entries.
    ThreadPool::Parallel_for(0, blocks, [&](unsigned, std::size_t b) {
        std::vector<int>& next = place[b];
        for (std::size_t o = block_begin(b); o < block_begin(b + 1); ++o)
            for (int e = a.starts[o]; e < a.starts[o + 1]; ++e)
            {
                const int p = next[std::size_t(a.indices[e])]++;
                indices[p] = int(o);
                values[p] = a.values[e];
            }
    }, ThreadPool::Schedule::Static, 1);
}

template <class Out, class In>
Out transposed(const In& m)
{
    const CompressedView a = view_of(m);
    // Rows and columns stay as they are: the result is the same matrix in the other storage order,
    // not its mathematical transpose.
    Out t(m.rows(), m.cols());
    // The entry arrays are sized before their pointers are taken, as resizing may move them.
    t.resizeNonZeros(m.nonZeros());
    transpose_into(a, t.outerIndexPtr(), t.innerIndexPtr(), t.valuePtr());
    return t;
}

}  // namespace

CompressedView compressed_view(const SparseRowMatrix& m) { return view_of(m); }
CompressedView compressed_view(const SparseColMatrix& m) { return view_of(m); }

namespace {

std::vector<std::size_t> even_rooms(std::size_t outer, std::size_t maxPerVector)
{
    // Equal rooms as start positions with a closing end: 3 vectors of at most 4 entries give 0, 4,
    // 8, 12.
    std::vector<std::size_t> starts(outer + 1);
    for (std::size_t o = 0; o <= outer; ++o)
        starts[o] = o * maxPerVector;
    return starts;
}

}  // namespace

CompressedBuilder::CompressedBuilder(std::size_t outer, std::size_t maxPerVector)
    : CompressedBuilder(even_rooms(outer, maxPerVector))
{
}

// The starts hold one element more than there are vectors, and the last is the total capacity; an
// empty list means no vectors. The later initialisers read m_roomStart because the parameter has
// been moved from. The entry arrays start uninitialised, so store_into() copies no more than the
// recorded counts.
CompressedBuilder::CompressedBuilder(std::vector<std::size_t> roomStarts)
    : m_roomStart(std::move(roomStarts)), m_count(m_roomStart.empty() ? 0 : m_roomStart.size() - 1, 0),
      m_indices(new int[m_roomStart.empty() ? 0 : m_roomStart.back()]),
      m_values(new double[m_roomStart.empty() ? 0 : m_roomStart.back()])
{
}

std::pair<int*, double*> CompressedBuilder::room(std::size_t outer, std::size_t count)
{
    if (count > m_roomStart[outer + 1] - m_roomStart[outer])
        throw std::logic_error("CompressedBuilder: more entries than the room set aside for one vector");
    // Recording the count commits the caller to filling that many entries. Order and distinctness
    // are also left to the caller here, while add() takes care of both. Different vectors touch
    // different slots, so they can be filled from different threads.
    m_count[outer] = int(count);
    return {m_indices.get() + m_roomStart[outer], m_values.get() + m_roomStart[outer]};
}

void CompressedBuilder::add(std::size_t outer, std::vector<Entry>& entries)
{
    // Sorts the caller's vector in place.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    const auto [indices, values] = room(outer, entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k)
    {
        indices[k] = entries[k].first;
        values[k] = entries[k].second;
    }
    check_distinct(indices, entries.size());
}

template <class Matrix>
void CompressedBuilder::store_into(Matrix& m, std::size_t rows, std::size_t cols) const
{
    const std::size_t outer = Matrix::IsRowMajor ? rows : cols;
    if (outer != m_count.size())
        throw std::logic_error("CompressedBuilder: the matrix's vectors are not the vectors added");
    m.resize(Eigen::Index(rows), Eigen::Index(cols));  // no entries
    // After the resize the starts are zero, so the sum begins at 0: counts 2, 0, 3 give starts 0,
    // 2, 2, 5.
    int* starts = m.outerIndexPtr();
    for (std::size_t o = 0; o < outer; ++o)
        starts[o + 1] = starts[o] + m_count[o];
    m.resizeNonZeros(starts[outer]);
    int* indices = m.innerIndexPtr();
    double* values = m.valuePtr();
    ThreadPool::Parallel_for(0, outer, [&](unsigned, std::size_t o) {
        const std::size_t n = std::size_t(m_count[o]);
        // Closes the gaps that partly filled rooms leave between vectors.
        std::memcpy(indices + starts[o], m_indices.get() + m_roomStart[o], n * sizeof(int));
        std::memcpy(values + starts[o], m_values.get() + m_roomStart[o], n * sizeof(double));
    });
}

void CompressedBuilder::store(SparseRowMatrix& m, std::size_t rows, std::size_t cols) const { store_into(m, rows, cols); }
void CompressedBuilder::store(SparseColMatrix& m, std::size_t rows, std::size_t cols) const { store_into(m, rows, cols); }

SparseColMatrix transposed_storage(const SparseRowMatrix& m) { return transposed<SparseColMatrix>(m); }
SparseRowMatrix transposed_storage(const SparseColMatrix& m) { return transposed<SparseRowMatrix>(m); }

namespace {

// One row of a product being summed: the sums by column, which columns it has reached, and their
// list (in the order reached until sorted).
struct RowSums
{
    explicit RowSums(std::size_t columns) : values(columns), seen(columns, 0), indices(columns) {}

    // Adds x times row k of `rhs`, entry by entry: a column's first product is assigned, the
    // later ones added.
    void add(double x, const CompressedView& rhs, std::size_t k)
    {
        for (int f = rhs.starts[k]; f < rhs.starts[k + 1]; ++f)
        {
            const std::size_t j = std::size_t(rhs.indices[f]);
            // The values of earlier rows are still in place, so a column's first product has to
            // overwrite them. Assigning also preserves a negative zero, which adding to 0.0 would
            // lose.
            if (!seen[j])
            {
                seen[j] = 1;
                values[j] = x * rhs.values[f];
                indices[count++] = int(j);
            }
            else
                values[j] += x * rhs.values[f];
        }
    }
    void sort() { std::sort(indices.begin(), indices.begin() + std::ptrdiff_t(count)); }
    void clear()
    {
        // Resets just the columns that were reached, so the cost follows the row's entries and not
        // the matrix width.
        for (std::size_t k = 0; k < count; ++k)
            seen[std::size_t(indices[k])] = 0;
        count = 0;
    }

    std::vector<double> values;
    std::vector<std::uint8_t> seen;
    std::vector<int> indices;
    std::size_t count = 0;
};

}  // namespace

SparseRowMatrix conservative_product(const CompressedView& lhs, const CompressedView& mid, const CompressedView& rhs,
                                     bool dropZeros)
{
    if (lhs.inner != mid.outer || mid.inner != rhs.outer)
        throw std::logic_error("CompressedSparse: the product's sizes do not match");
    const unsigned threads = ThreadPool::num_threads();
    std::vector<RowSums> left, right;
    // Two sets of sums per thread, reused for row after row and therefore cleared after each.
    for (unsigned t = 0; t < threads; ++t)
    {
        left.emplace_back(mid.inner);
        right.emplace_back(rhs.inner);
    }
    // Per thread, the rows it made one after the other (room for its share, with some to spare,
    // set aside here); per row its thread, start and count.
    struct Part
    {
        std::vector<int> indices;
        std::vector<double> values;
    };
    std::vector<Part> parts(threads);
    const auto average = [](const CompressedView& m) { return m.outer ? std::size_t(m.starts[m.outer]) / m.outer + 1 : 1; };
    // Reserves one and a half times an even share of the rows plus 64, times the larger average
    // row length. For 1000 rows, 4 threads and an average of 7 this is 314 * 7 * 3 / 2 = 3297
    // entries; a part that needs more grows.
    const std::size_t share = (lhs.outer / threads + 64) * std::max(average(mid), average(rhs)) * 3 / 2;
    for (Part& part : parts)
    {
        part.indices.reserve(share);
        part.values.reserve(share);
    }
    std::vector<std::uint32_t> rowThread(lhs.outer);
    std::vector<std::size_t> rowStart(lhs.outer);
    std::vector<int> rowCount(lhs.outer);
    ThreadPool::Parallel_for(0, lhs.outer, [&](unsigned thread, std::size_t i) {
        // Row i of lhs * mid, then that row (in increasing column) times rhs.
        RowSums& a = left[thread];
        for (int e = lhs.starts[i]; e < lhs.starts[i + 1]; ++e)
            a.add(lhs.values[e], mid, std::size_t(lhs.indices[e]));
        // Fixes the order in which the second product is summed. As one thread makes a whole row,
        // the rounding of its values does not depend on how rows are spread over threads.
        a.sort();
        RowSums& c = right[thread];
        for (std::size_t t = 0; t < a.count; ++t)
        {
            const std::size_t k = std::size_t(a.indices[t]);
            c.add(a.values[k], rhs, k);
        }
        a.clear();
        c.sort();
        Part& part = parts[thread];
        rowThread[i] = thread;
        // Kept as an offset and not as a pointer, because the part's arrays may move when they
        // grow.
        rowStart[i] = part.indices.size();
        for (std::size_t t = 0; t < c.count; ++t)
        {
            const double v = c.values[std::size_t(c.indices[t])];
            // prune(0.0) keeps a value unless |value| <= 0 (so NaN stays).
            if (dropZeros && std::abs(v) <= 0.0)
                continue;
            part.indices.push_back(c.indices[t]);
            part.values.push_back(v);
        }
        // Taken after the zeros were skipped, so dropped entries leave no trace in the structure.
        rowCount[i] = int(part.indices.size() - rowStart[i]);
        c.clear();
    });
    SparseRowMatrix result(Eigen::Index(lhs.outer), Eigen::Index(rhs.inner));
    int* starts = result.outerIndexPtr();
    for (std::size_t i = 0; i < lhs.outer; ++i)
        starts[i + 1] = starts[i] + rowCount[i];
    result.resizeNonZeros(starts[lhs.outer]);
    int* indices = result.innerIndexPtr();
    double* values = result.valuePtr();
    // Gathers the rows in their final order from whichever thread's part holds them.
    ThreadPool::Parallel_for(0, lhs.outer, [&](unsigned, std::size_t i) {
        const Part& part = parts[rowThread[i]];
        std::memcpy(indices + starts[i], part.indices.data() + rowStart[i], std::size_t(rowCount[i]) * sizeof(int));
        std::memcpy(values + starts[i], part.values.data() + rowStart[i], std::size_t(rowCount[i]) * sizeof(double));
    });
    return result;
}

}  // namespace Xol::prkit
