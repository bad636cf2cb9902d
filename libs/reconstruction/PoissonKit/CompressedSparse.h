#pragma once
// Compressed sparse matrices made on the kit's thread pool that are, entry for entry (values,
// index order, stored zeros), the matrices Eigen 3.4 makes serially from the same input:
//  - CompressedBuilder: a matrix vector by vector (a row of a row-major matrix, a column of a
//    column-major one) from each vector's entries in any order, as setFromTriplets makes it from
//    triplets with no (row, column) pair twice (a pair given twice is a fault: std::logic_error);
//  - transposed_storage: the same matrix in the other storage order, as Eigen's conversion;
//  - conservative_product: lhs * mid * rhs as Eigen's conservative sparse products sum it. In
//    one product, entry (i, j) is the sum of lhs(i, k) * rhs(k, j) over the k stored in both, in
//    increasing k, the first product assigned and the later ones added; the result keeps every
//    entry some pair reaches, zero or not (`dropZeros` leaves the exact zeros of the final
//    result out, as prune(0.0) does). Every order Eigen evaluates a product in adds the pairs of
//    one entry in increasing k, so the result does not depend on the operands' storage orders.
// Every vector of a result is made by one thread from the input alone, so the result does not
// depend on the number of threads. The matrices taken must be compressed.

#include <Eigen/SparseCore>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Xol::prkit {

using SparseRowMatrix = Eigen::SparseMatrix<double, Eigen::RowMajor>;
using SparseColMatrix = Eigen::SparseMatrix<double>;

// The compressed arrays of a matrix read vector by vector: `outer` vectors over `inner` indices.
struct CompressedView
{
    std::size_t outer = 0;
    std::size_t inner = 0;
    const int* starts = nullptr;   // outer + 1 offsets
    const int* indices = nullptr;  // inner index of every entry
    const double* values = nullptr;
};

// The rows of a row-major matrix, the columns of a column-major one. Throws std::logic_error for
// a matrix that is not compressed.
CompressedView compressed_view(const SparseRowMatrix& m);
CompressedView compressed_view(const SparseColMatrix& m);

// Collects the vectors of a matrix made in parallel: add() is called once per outer vector, from
// any thread; store() then writes the matrix. Every vector has its room set aside beforehand (a
// vector with more entries than its room is a fault), so the threads allocate nothing.
class CompressedBuilder
{
public:
    using Entry = std::pair<int, double>;  // inner index, value

    // Room for `maxPerVector` entries in each of `outer` vectors.
    CompressedBuilder(std::size_t outer, std::size_t maxPerVector);
    // Vector o's room from roomStarts[o] to roomStarts[o + 1] (outer + 1 offsets).
    explicit CompressedBuilder(std::vector<std::size_t> roomStarts);

    // Vector `outer`'s entries, in any order: sorted by inner index here (`entries` is reordered).
    void add(std::size_t outer, std::vector<Entry>& entries);

    // The matrix rows x cols of the vectors added (rows for a row-major matrix, columns otherwise).
    void store(SparseRowMatrix& m, std::size_t rows, std::size_t cols) const;
    void store(SparseColMatrix& m, std::size_t rows, std::size_t cols) const;

private:
    template <class Matrix>
    void store_into(Matrix& m, std::size_t rows, std::size_t cols) const;
    std::pair<int*, double*> room(std::size_t outer, std::size_t count);

    std::vector<std::size_t> m_roomStart;
    std::vector<int> m_count;
    // The rooms (left unwritten until the vectors come).
    std::unique_ptr<int[]> m_indices;
    std::unique_ptr<double[]> m_values;
};

SparseColMatrix transposed_storage(const SparseRowMatrix& m);
SparseRowMatrix transposed_storage(const SparseColMatrix& m);

// (lhs * mid) * rhs from the rows of all three (compressed_view of a row-major matrix, or of a
// column-major one for its transpose): the result's rows. The rows of lhs * mid are summed as
// Eigen sums that product into a temporary, then each is multiplied by rhs in increasing column.
SparseRowMatrix conservative_product(const CompressedView& lhsRows, const CompressedView& midRows,
                                     const CompressedView& rhsRows, bool dropZeros);

}  // namespace Xol::prkit
