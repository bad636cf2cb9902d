#pragma once
// Base of a sparse non-linear least-squares problem minimised by Levenberg-Marquardt with the
// gain-ratio update of the damping. A derived problem supplies the residual vector, its sparse
// Jacobian and the number of variables; the base runs the loop (lm_opt_gain) and offers a dense
// Cholesky solve of the damped normal equations that a problem may replace.
//
// The loop's body lives in NonLinearLeastSquares.cpp, instantiated for the row-major sparse
// matrix of doubles; other matrix types need their own instantiation there.

#include <Eigen/Core>
#include <Eigen/SparseCore>

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>

namespace Xol {

template <class SparseMatrixT>
class NonLinearLeastSquaresT
{
public:
    using Matrix = SparseMatrixT;
    using Vector = Eigen::VectorXd;
    using DenseMatrix = Eigen::MatrixXd;

    // Figures of one run of the loop (or of one accepted step in the history).
    struct Statistics
    {
        double energy = std::numeric_limits<double>::max();  // f^T f
        double rhs = std::numeric_limits<double>::max();     // |J^T f|
        double lambda = 1.0;                                 // damping
        int32_t iterations = 0;
        int32_t accepted_steps = 0;
        int32_t numerical_issue = 0;
    };

    // Optional observer of a run, owned by the problem: told the statistics after every
    // iteration of the loop.
    class Extension
    {
    public:
        virtual ~Extension() = default;
        virtual void iteration_done(const Statistics& statistics) = 0;
    };

    NonLinearLeastSquaresT() = default;
    virtual ~NonLinearLeastSquaresT() = default;
    NonLinearLeastSquaresT(const NonLinearLeastSquaresT&) = delete;
    NonLinearLeastSquaresT& operator=(const NonLinearLeastSquaresT&) = delete;

    // Fills the sparse m x n Jacobian at x.
    virtual void jacobian(const Vector& x, Matrix& J) = 0;
    // Fills (and sizes) the residual vector f at x.
    virtual void residuals(const Vector& x, Vector& f) = 0;
    // n.
    virtual int num_variables() const = 0;
    // Solves the symmetric system A h = b (h takes the length of b) by a dense Cholesky
    // decomposition, or with sparse_factorisation by a sparse LDL^T one of A's non-zeros (the
    // same solution; far faster for the sparse normal matrices of mesh problems). When A is not
    // positive definite h is filled with NaN, so that the loop rejects the step.
    virtual void solve_linear_system(const DenseMatrix& A, Vector& h, const Vector& b);

    // Levenberg-Marquardt from x; x receives the result. True when the loop ran (stopped by a
    // tolerance or the iteration limit), false when the damping is not finite at the start or
    // the problem set statistics().numerical_issue during the run; x is then unchanged.
    bool lm_opt_gain(Vector& x, int max_iterations, double gradient_tolerance, double step_tolerance,
                     double tau);

    bool verbose = true;
    bool sparse_factorisation = false;
    std::unique_ptr<Extension> extension;
    // Figures of the last run; a problem flags a numerical issue here from its callbacks.
    Statistics last_run;
    // The loop keeps at most history_length + 1 records (one per accepted step and the start),
    // oldest dropped first.
    int history_length = 0;
    std::deque<Statistics> history;

private:
    void record_history(const Statistics& statistics);
};

using SparseRowMatrixd = Eigen::SparseMatrix<double, Eigen::RowMajor>;
extern template class NonLinearLeastSquaresT<SparseRowMatrixd>;

}  // namespace Xol
