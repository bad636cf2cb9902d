/*
 * Minimises a sum of squared residuals by damped Gauss-Newton steps, with the damping mu following
 * how well the last step went. lm_opt_gain takes J and f from the derived problem's callbacks,
 * forms A = J^T J and g = J^T f, has solve_linear_system solve (A + mu I) h = -g, and keeps the
 * step if the energy falls enough. Failure travels as NaN: a failed factorisation makes the gain
 * test false, which raises mu and tries again from the same point.
 */
#include "FloorPlans/NonLinearLeastSquares.h"

#include "Data/CallStatistics.h"
#include "Utils/LogStream.h"

#include <Eigen/Cholesky>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Xol {

namespace {

// The largest absolute entry; 0 for an empty vector, NaN when an entry is NaN (so that a
// gradient that is not a number never passes the tolerance test).
double lm_max_abs(const Eigen::VectorXd& v) {
    // Eigen's maxCoeff needs at least one entry, so the empty vector is answered first.
    return v.size() == 0 ? 0.0 : v.cwiseAbs().maxCoeff<Eigen::PropagateNaN>();
}

}  // namespace

template <class SparseMatrixT>
void NonLinearLeastSquaresT<SparseMatrixT>::solve_linear_system(const DenseMatrix& A, Vector& h, const Vector& b) {
    if (sparse_factorisation) {
        // With reference and epsilon both zero, exact zeros are dropped and tiny entries stay, so
        // the sparse matrix equals A.
        const Eigen::SparseMatrix<double> sparse = A.sparseView(0.0, 0.0);
        Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt(sparse);
        // LDL^T can also succeed on an indefinite matrix. The pivots in D are therefore tested
        // too, so that this branch refuses the matrices that the dense Cholesky below refuses.
        if (ldlt.info() != Eigen::Success || (ldlt.vectorD().array() <= 0.0).any()) {
            h.setConstant(b.size(), std::numeric_limits<double>::quiet_NaN());
            return;
        }
        h = ldlt.solve(b);
        return;
    }
    Eigen::LLT<Eigen::MatrixXd> llt(A);
    if (llt.info() != Eigen::Success) {
        h.setConstant(b.size(), std::numeric_limits<double>::quiet_NaN());
        return;
    }
    h = llt.solve(b);
}

template <class SparseMatrixT>
void NonLinearLeastSquaresT<SparseMatrixT>::record_history(const Statistics& statistics) {
    // The record is added before trimming, so the newest one survives. A history_length of 2 keeps
    // 3 records; zero or a negative length keeps 1.
    history.push_back(statistics);
    const std::size_t keep = static_cast<std::size_t>(std::max(history_length, 0)) + 1;
    while (history.size() > keep) history.pop_front();
}

template <class SparseMatrixT>
bool NonLinearLeastSquaresT<SparseMatrixT>::lm_opt_gain(Vector& x, int max_iterations, double gradient_tolerance,
                                                      double step_tolerance, double tau) {
    CallStatistics timers;
    const std::size_t tJacobians = timers.add("Compute jacobians");
    const std::size_t tFunctions = timers.add("Compute functions");
    const std::size_t tSolve = timers.add("Solve");
    const std::size_t tOptimize = timers.add("Optimize");
    timers.start(tOptimize);

    // Reset before the first callback, so that a numerical issue flagged there is still set when
    // it is tested at the end.
    last_run = Statistics{};
    history.clear();

    // The run works on this copy; x is written once, on success.
    Vector xc = x;
    Matrix J;
    Vector f;
    timers.start(tJacobians);
    jacobian(xc, J);
    timers.stop(tJacobians);
    timers.start(tFunctions);
    residuals(xc, f);
    timers.stop(tFunctions);

    double E = f.squaredNorm();
    if (verbose) {
        LOG_DEBUG_STREAM("\n**** LM Starting lm_opt_gain.\n");
        LOG_DEBUG_STREAM("\t\tEnergy: " << E << std::endl);
    }

    const Eigen::SparseMatrix<double> JtJ = Eigen::SparseMatrix<double>(J.transpose()) * J;
    DenseMatrix A = DenseMatrix(JtJ);
    Vector g = J.transpose() * f;

    // With no variables g is empty and its maximum is 0, so a tolerance of zero or more ends the
    // run before any solve.
    bool stop = lm_max_abs(g) <= gradient_tolerance;
    if (stop && verbose)
        LOG_DEBUG_STREAM("\n**** LM converged before starting. Small rhs: " << lm_max_abs(g) << " <= "
                  << gradient_tolerance << std::endl);

    // The largest diagonal entry that is a number: a NaN column (a constraint evaluated on an
    // edge of zero length) leaves the damping finite, and the loop then rejects every step.
    const double maxDiagonal = A.size() == 0 ? 0.0 : A.diagonal().maxCoeff<Eigen::PropagateNumbers>();
    // Scaled to the problem: tau 0.001 and a largest diagonal entry of 400 start mu at 0.4. Later
    // changes only multiply mu or cap it.
    double mu = tau * maxDiagonal;
    if (!std::isfinite(mu)) {
        LOG_WARNING_STREAM("\n**** LM failed. lambda is nan or inf: " << mu
                  << " A.diagonal().maxCoeff(): " << maxDiagonal << std::endl);
        timers.stop(tOptimize);
        return false;
    }

    double nu = 2.0;
    int k = 0;
    last_run.energy = E;
    last_run.rhs = g.norm();
    last_run.lambda = mu;
    record_history(last_run);

    Vector h, xNew, fNew;
    while (!stop && k < max_iterations) {
        ++k;
        // Damping goes onto a fresh copy, since A is reused after a rejected step and must not
        // collect the mu of earlier tries.
        DenseMatrix damped = A;
        damped.diagonal().array() += mu;
        timers.start(tSolve);
        solve_linear_system(damped, h, -g);
        timers.stop(tSolve);

        const double hNorm = h.norm();
        // The bound is relative to the size of xc; the added step_tolerance keeps it above zero
        // when xc is zero. A NaN step fails the comparison and goes on to the gain test.
        const double bound = step_tolerance * (xc.norm() + step_tolerance);
        if (hNorm <= bound) {
            stop = true;
            if (verbose)
                LOG_DEBUG_STREAM("\n**** LM converged. Small update: " << hNorm << " <= " << bound
                          << " (lambda: " << mu << ") ****" << std::endl);
        } else {
            xNew = xc + h;
            timers.start(tFunctions);
            residuals(xNew, fNew);
            timers.stop(tFunctions);
            const double ENew = fNew.squaredNorm();
            // As h solves the damped system, this is positive for a non-zero h, so the sign of rho
            // tells whether the energy fell.
            const double predicted = 0.5 * h.dot(mu * h - g);
            const double rho = (E - ENew) / predicted;
            // A NaN rho compares false and so counts as a rejection.
            if (rho > 0.001) {
                xc = xNew;
                timers.start(tJacobians);
                jacobian(xc, J);
                timers.stop(tJacobians);
                f = fNew;
                A = DenseMatrix(Eigen::SparseMatrix<double>(Eigen::SparseMatrix<double>(J.transpose()) * J));
                g = J.transpose() * f;
                E = ENew;
                stop = lm_max_abs(g) <= gradient_tolerance;
                if (stop && verbose)
                    LOG_DEBUG_STREAM("\n**** LM converged. Small rhs: " << lm_max_abs(g) << " <= "
                              << gradient_tolerance << std::endl);
                const double t = 2.0 * rho - 1.0;
                // A better gain lowers mu further: rho 0.5 leaves it unchanged, rho 1 gives the
                // smallest factor, 1/3, and rho near 0 almost doubles it.
                mu *= std::max(1.0 / 3.0, 1.0 - t * t * t);
                mu = std::min(mu, 1e30);
                nu = 2.0;
                ++last_run.accepted_steps;
                last_run.energy = E;
                last_run.rhs = g.norm();
                last_run.lambda = mu;
                last_run.iterations = k;
                record_history(last_run);
            } else {
                // Rejections in a row multiply mu by 2, 4, 8, so three of them make it 64 times
                // larger. An accepted step resets nu.
                mu *= nu;
                nu *= 2.0;
            }
        }
        last_run.iterations = k;
        last_run.lambda = mu;
        // Called after rejected and stopping iterations too; the energy reported is that of the
        // last accepted point.
        if (extension) extension->iteration_done(last_run);
    }
    timers.stop(tOptimize);
    last_run.iterations = k;
    last_run.energy = E;
    last_run.rhs = g.norm();
    last_run.lambda = mu;

    if (verbose) {
        LOG_DEBUG_STREAM("\t\tIterations: " << k << " / " << max_iterations << "\n");
        LOG_DEBUG_STREAM("\t\tError   : "
                         << (last_run.numerical_issue ? "Numerical Issue setted in Jacobian or Function" : "OK") << "\n");
        LOG_DEBUG_STREAM("\t\tEnergy  : " << E << "\n");
        LOG_DEBUG_STREAM("\t\trhs     : " << g.norm() << "\n");
        LOG_DEBUG_STREAM("\t\tlambda  : " << mu << std::endl);
        timers.print_all();
    }
    if (last_run.numerical_issue) {
        LOG_WARNING_STREAM("\n**** LM failed. Flag 'numerical issue' setted in function or jacobian function." << std::endl);
        return false;
    }
    x = xc;
    return true;
}

// Matches the extern template in the header; without it, users of this matrix type would not link.
template class NonLinearLeastSquaresT<SparseRowMatrixd>;

}  // namespace Xol
