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

void check_increasing(const int* indices, std::size_t count)
{
    for (std::size_t k = 1; k < count; ++k)
        if (indices[k] <= indices[k - 1])
            throw std::logic_error("CompressedSparse: index " + std::to_string(indices[k]) +
                                   (indices[k] == indices[k - 1] ? " given twice in one vector" : " out of order"));
}

// The other storage order of `a`: output vector i holds the entries of a's inner index i in
// increasing outer index. The outer vectors are cut into one block per thread; each block
// counts and then places its own entries.
void transpose_into(const CompressedView& a, int* starts, int* indices, double* values)
{
    const std::size_t blocks = std::max<std::size_t>(1, std::min<std::size_t>(ThreadPool::num_threads(), a.outer / 256));
    const auto block_begin = [&](std::size_t b) { return a.outer * b / blocks; };
    std::vector<std::vector<int>> place(blocks, std::vector<int>(a.inner, 0));
    ThreadPool::Parallel_for(0, blocks, [&](unsigned, std::size_t b) {
        std::vector<int>& counts = place[b];
        for (std::size_t e = std::size_t(a.starts[block_begin(b)]); e < std::size_t(a.starts[block_begin(b + 1)]); ++e)
            ++counts[std::size_t(a.indices[e])];
    }, ThreadPool::Schedule::Static, 1);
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
    Out t(m.rows(), m.cols());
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
    m_count[outer] = int(count);
    return {m_indices.get() + m_roomStart[outer], m_values.get() + m_roomStart[outer]};
}

void CompressedBuilder::add(std::size_t outer, std::vector<Entry>& entries)
{
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    const auto [indices, values] = room(outer, entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k)
    {
        indices[k] = entries[k].first;
        values[k] = entries[k].second;
    }
    check_increasing(indices, entries.size());
}

void CompressedBuilder::add_sorted(std::size_t outer, const int* indices, std::size_t count, const double* values)
{
    check_increasing(indices, count);
    const auto [to, toValues] = room(outer, count);
    for (std::size_t k = 0; k < count; ++k)
    {
        to[k] = indices[k];
        toValues[k] = values[indices[k]];
    }
}

template <class Matrix>
void CompressedBuilder::store_into(Matrix& m, std::size_t rows, std::size_t cols) const
{
    const std::size_t outer = Matrix::IsRowMajor ? rows : cols;
    if (outer != m_count.size())
        throw std::logic_error("CompressedBuilder: the matrix's vectors are not the vectors added");
    m = Matrix(Eigen::Index(rows), Eigen::Index(cols));
    int* starts = m.outerIndexPtr();
    for (std::size_t o = 0; o < outer; ++o)
        starts[o + 1] = starts[o] + m_count[o];
    m.resizeNonZeros(starts[outer]);
    int* indices = m.innerIndexPtr();
    double* values = m.valuePtr();
    ThreadPool::Parallel_for(0, outer, [&](unsigned, std::size_t o) {
        const std::size_t n = std::size_t(m_count[o]);
        std::memcpy(indices + starts[o], m_indices.get() + m_roomStart[o], n * sizeof(int));
        std::memcpy(values + starts[o], m_values.get() + m_roomStart[o], n * sizeof(double));
    });
}

void CompressedBuilder::store(SparseRowMatrix& m, std::size_t rows, std::size_t cols) const { store_into(m, rows, cols); }
void CompressedBuilder::store(SparseColMatrix& m, std::size_t rows, std::size_t cols) const { store_into(m, rows, cols); }

SparseColMatrix transposed_storage(const SparseRowMatrix& m) { return transposed<SparseColMatrix>(m); }
SparseRowMatrix transposed_storage(const SparseColMatrix& m) { return transposed<SparseRowMatrix>(m); }

SparseRowMatrix conservative_product(const CompressedView& lhs, const CompressedView& rhs, bool dropZeros)
{
    if (lhs.inner != rhs.outer)
        throw std::logic_error("CompressedSparse: the product's sizes do not match");
    // Per thread: the row's sums by column, which columns it has reached, and their list.
    struct Scratch
    {
        std::vector<double> values;
        std::vector<std::uint8_t> seen;
        std::vector<int> indices;
    };
    std::vector<Scratch> scratch(ThreadPool::num_threads());
    for (Scratch& s : scratch)
    {
        s.values.resize(rhs.inner);
        s.seen.assign(rhs.inner, 0);
        s.indices.resize(rhs.inner);
    }
    // The columns every row reaches, listed into the thread's scratch: their count.
    const auto reach = [&](Scratch& s, std::size_t i, bool sums) {
        std::size_t count = 0;
        for (int e = lhs.starts[i]; e < lhs.starts[i + 1]; ++e)
        {
            const double x = lhs.values[e];
            const std::size_t k = std::size_t(lhs.indices[e]);
            for (int f = rhs.starts[k]; f < rhs.starts[k + 1]; ++f)
            {
                const std::size_t j = std::size_t(rhs.indices[f]);
                if (!s.seen[j])
                {
                    s.seen[j] = 1;
                    if (sums)
                        s.values[j] = x * rhs.values[f];
                    s.indices[count++] = int(j);
                }
                else if (sums)
                    s.values[j] += x * rhs.values[f];
            }
        }
        for (std::size_t k = 0; k < count; ++k)
            s.seen[std::size_t(s.indices[k])] = 0;
        return count;
    };
    std::vector<std::size_t> rooms(lhs.outer + 1, 0);
    ThreadPool::Parallel_for(0, lhs.outer, [&](unsigned thread, std::size_t i) { rooms[i + 1] = reach(scratch[thread], i, false); });
    for (std::size_t i = 0; i < lhs.outer; ++i)
        rooms[i + 1] += rooms[i];
    CompressedBuilder builder(std::move(rooms));
    ThreadPool::Parallel_for(0, lhs.outer, [&](unsigned thread, std::size_t i) {
        Scratch& s = scratch[thread];
        const std::size_t count = reach(s, i, true);
        std::sort(s.indices.begin(), s.indices.begin() + std::ptrdiff_t(count));
        std::size_t kept = count;
        if (dropZeros)
        {
            // prune(0.0) keeps a value unless |value| <= 0 (so NaN stays).
            kept = 0;
            for (std::size_t k = 0; k < count; ++k)
                if (!(std::abs(s.values[std::size_t(s.indices[k])]) <= 0.0))
                    s.indices[kept++] = s.indices[k];
        }
        builder.add_sorted(i, s.indices.data(), kept, s.values.data());
    });
    SparseRowMatrix result;
    builder.store(result, lhs.outer, rhs.inner);
    return result;
}

}  // namespace Xol::prkit
