/*
 * Exercises a Levenberg-Marquardt solver through a small adapter whose residuals and Jacobian come
 * from lambdas. The loop pulls both from the adapter, updates x in place and leaves its outcome in
 * the return value, last_run and the text on stdout, and the cases check these against each other.
 * Call counters in the adapter show how often each callback ran, which tells an early stop from a
 * full iteration. The linear solve is also called directly, with dense and with sparse
 * factorisation, since both must give the same step and the same NaN signal on failure.
 */
#include "FloorPlans/NonLinearLeastSquares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Xol;

namespace {

// A problem given by two callbacks over a fixed number of variables.
class LmTestProblem : public NonLinearLeastSquaresT<SparseRowMatrixd>
{
public:
    using ResidualFn = std::function<Eigen::VectorXd(const Eigen::VectorXd&)>;
    using JacobianFn = std::function<Eigen::MatrixXd(const Eigen::VectorXd&)>;

    LmTestProblem(int n, ResidualFn r, JacobianFn j) : m_n(n), m_r(std::move(r)), m_j(std::move(j)) {}

    void jacobian(const Vector& x, Matrix& J) override {
        ++jacobian_calls;
        // Reference and epsilon of 0 drop exact zeros and nothing else, so tiny entries survive
        // and an infinite entry still reaches the solver.
        J = m_j(x).sparseView(0.0, 0.0);
    }
    void residuals(const Vector& x, Vector& f) override {
        ++residual_calls;
        f = m_r(x);
        // The flag goes straight into the run's statistics from inside the callback, which is how
        // a problem reports trouble, as the callback itself returns nothing.
        if (flag_issue) last_run.numerical_issue = 1;
    }
    int num_variables() const override { return m_n; }

    int jacobian_calls = 0;
    int residual_calls = 0;
    bool flag_issue = false;

private:
    int m_n;
    ResidualFn m_r;
    JacobianFn m_j;
};

// f = M x - b with a well-conditioned M (3 residuals, 2 variables).
LmTestProblem lm_linear_problem() {
    // The right-hand side is M times (1, 2): 2+2 = 4, 0+6 = 6, 1+2 = 3. The residuals can
    // therefore reach zero, although there are more equations than unknowns.
    Eigen::MatrixXd M(3, 2);
    M << 2, 1, 0, 3, 1, 1;
    Eigen::VectorXd b(3);
    b << 4, 6, 3;  // exact solution (1, 2)
    // The explicit return type evaluates the product inside the lambda. A deduced type would hand
    // out a lazy Eigen expression that refers to its operands.
    return LmTestProblem(2, [M, b](const Eigen::VectorXd& x) -> Eigen::VectorXd { return M * x - b; },
                         [M](const Eigen::VectorXd&) { return M; });
}

// Records the damping after every iteration.
class LmLambdaRecorder : public NonLinearLeastSquaresT<SparseRowMatrixd>::Extension
{
public:
    // Holds a reference, so the vector has to outlive every run that uses this recorder.
    explicit LmLambdaRecorder(std::vector<double>& lambdas) : m_lambdas(lambdas) {}
    void iteration_done(const NonLinearLeastSquaresT<SparseRowMatrixd>::Statistics& s) override {
        m_lambdas.push_back(s.lambda);
    }

private:
    std::vector<double>& m_lambdas;
};

}  // namespace

TEST(NonLinearLeastSquares, LinearProblemAcceptsEveryStepAndThirdsTheDamping) {
    auto problem = lm_linear_problem();
    std::vector<double> lambdas;
    problem.extension = std::make_unique<LmLambdaRecorder>(lambdas);
    problem.history_length = 2;
    Eigen::VectorXd x = Eigen::VectorXd::Zero(2);
    testing::internal::CaptureStdout();
    // Arguments after x: 50 is the iteration limit and 1e-17 the bound for the right-hand side, as
    // the messages checked further down show.
    ASSERT_TRUE(problem.lm_opt_gain(x, 50, 1e-17, 1e-15, 0.001));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NEAR(x[0], 1.0, 1e-9);
    EXPECT_NEAR(x[1], 2.0, 1e-9);
    EXPECT_NE(out.find("\n**** LM Starting lm_opt_gain.\n\t\tEnergy: "), std::string::npos);
    EXPECT_NE(out.find("\t\tError   : OK\n"), std::string::npos);
    EXPECT_NE(out.find("Compute jacobians"), std::string::npos);
    // Gain ratio 2 on a linear problem: the damping shrinks to a third per accepted step.
    ASSERT_GE(lambdas.size(), 2u);
    // Comparing a ratio keeps the check independent of the initial damping. The ASSERT above
    // guards the two index accesses.
    EXPECT_NEAR(lambdas[1] / lambdas[0], 1.0 / 3.0, 1e-12);
    // One Jacobian is computed at the start and one after each accepted step, so the counts differ
    // by one.
    EXPECT_EQ(problem.last_run.accepted_steps, problem.jacobian_calls - 1);
    // The history may hold one entry more than history_length: 3 for a length of 2.
    EXPECT_LE(problem.history.size(), 3u);
    EXPECT_LT(problem.last_run.energy, 1e-20);
}

// From (-1.2, 1) the residuals start at (10 * (1 - 1.44), 2.2) = (-4.4, 2.2) and both vanish at
// (1, 1). The Jacobian depends on x, so unlike in the linear case one evaluation cannot serve the
// whole run.
TEST(NonLinearLeastSquares, NonLinearProblemConverges) {
    // Rosenbrock as residuals (10 (y - x^2), 1 - x).
    LmTestProblem problem(
        2,
        [](const Eigen::VectorXd& x) -> Eigen::VectorXd {
            return Eigen::Vector2d(10 * (x[1] - x[0] * x[0]), 1 - x[0]);
        },
        [](const Eigen::VectorXd& x) -> Eigen::MatrixXd {
            Eigen::Matrix2d J;
            J << -20 * x[0], 10, -1, 0;
            return J;
        });
    problem.verbose = false;
    Eigen::VectorXd x(2);
    x << -1.2, 1.0;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(problem.lm_opt_gain(x, 200, 1e-17, 1e-15, 0.001));
    // With verbose off a successful run prints nothing at all.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NEAR(x[0], 1.0, 1e-8);
    EXPECT_NEAR(x[1], 1.0, 1e-8);
}

TEST(NonLinearLeastSquares, StopsBeforeStartingAndLimits) {
    {
        auto problem = lm_linear_problem();
        Eigen::VectorXd x(2);
        x << 1, 2;  // residuals 0
        testing::internal::CaptureStdout();
        EXPECT_TRUE(problem.lm_opt_gain(x, 10, 1e-17, 1e-15, 0.001));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("\n**** LM converged before starting. Small rhs: 0 <= 1e-17\n"), std::string::npos);
        EXPECT_NE(out.find("\t\tIterations: 0 / 10\n"), std::string::npos);
        // The starting residuals decide the stop, so there is one evaluation and no trial step.
        EXPECT_EQ(problem.residual_calls, 1);
    }
    {
        auto problem = lm_linear_problem();
        Eigen::VectorXd x = Eigen::VectorXd::Zero(2);
        testing::internal::CaptureStdout();
        // At x = 0 the right-hand side has entries of size 11 and 25 (M^T b), so the small-rhs
        // exit cannot apply. The limit of 0 ends the run, which still returns true and leaves x
        // alone.
        EXPECT_TRUE(problem.lm_opt_gain(x, 0, 1e-17, 1e-15, 0.001));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("\t\tIterations: 0 / 0\n"), std::string::npos);
        EXPECT_EQ(x, Eigen::VectorXd::Zero(2));
    }
    {
        // A zero Jacobian: g = 0 stops at once although the damping is 0.
        LmTestProblem problem(
            2, [](const Eigen::VectorXd&) -> Eigen::VectorXd { return Eigen::Vector3d(1, 2, 3); },
            [](const Eigen::VectorXd&) -> Eigen::MatrixXd { return Eigen::MatrixXd::Zero(3, 2); });
        problem.verbose = false;
        Eigen::VectorXd x = Eigen::Vector2d(5, 6);
        // The residuals (1, 2, 3) stay large, yet J^T f is zero. Success means that no descent
        // direction is left, not that the error is small.
        EXPECT_TRUE(problem.lm_opt_gain(x, 10, 1e-17, 1e-15, 0.001));
        EXPECT_EQ(x, Eigen::Vector2d(5, 6));
    }
}

TEST(NonLinearLeastSquares, UnusedVariableStaysAndFailuresAreReported) {
    {
        // Variable 1 enters no residual: a zero row and column in J^T J.
        LmTestProblem problem(
            2, [](const Eigen::VectorXd& x) -> Eigen::VectorXd { return Eigen::VectorXd::Constant(1, x[0] - 3); },
            [](const Eigen::VectorXd&) -> Eigen::MatrixXd { return Eigen::RowVector2d(1, 0); });
        problem.verbose = false;
        Eigen::VectorXd x = Eigen::Vector2d(0, 7);
        // J^T J is diag(1, 0), singular without damping. The damping makes the second pivot
        // positive, and its right-hand side is 0, so that step component is exactly 0 and x[1] can
        // be compared without a tolerance.
        EXPECT_TRUE(problem.lm_opt_gain(x, 50, 1e-17, 1e-15, 0.001));
        EXPECT_NEAR(x[0], 3, 1e-9);
        EXPECT_EQ(x[1], 7);
    }
    {
        const double inf = std::numeric_limits<double>::infinity();
        LmTestProblem problem(
            1, [](const Eigen::VectorXd&) -> Eigen::VectorXd { return Eigen::VectorXd::Constant(1, 1.0); },
            [inf](const Eigen::VectorXd&) -> Eigen::MatrixXd { return Eigen::MatrixXd::Constant(1, 1, inf); });
        problem.verbose = false;
        Eigen::VectorXd x = Eigen::VectorXd::Constant(1, 4.0);
        testing::internal::CaptureStdout();
        // The infinite entry makes J^T J infinite, and the damping with it. The message appears
        // even with verbose off, and x keeps its starting value.
        EXPECT_FALSE(problem.lm_opt_gain(x, 10, 1e-17, 1e-15, 0.001));
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "\n**** LM failed. lambda is nan or inf: inf A.diagonal().maxCoeff(): inf\n");
        EXPECT_EQ(x[0], 4.0);
    }
    {
        auto problem = lm_linear_problem();
        // Set before the run, so the very first residual evaluation raises the issue and x must
        // come back untouched.
        problem.flag_issue = true;
        Eigen::VectorXd x = Eigen::VectorXd::Zero(2);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(problem.lm_opt_gain(x, 5, 1e-17, 1e-15, 0.001));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("\t\tError   : Numerical Issue setted in Jacobian or Function\n"), std::string::npos);
        EXPECT_NE(out.find("\n**** LM failed. Flag 'numerical issue' setted in function or jacobian function.\n"),
                  std::string::npos);
        EXPECT_EQ(x, Eigen::VectorXd::Zero(2));
    }
    {
        // Residuals not finite at the start: no step is accepted, x stays.
        LmTestProblem problem(
            1,
            [](const Eigen::VectorXd&) -> Eigen::VectorXd {
                return Eigen::VectorXd::Constant(1, std::numeric_limits<double>::quiet_NaN());
            },
            [](const Eigen::VectorXd&) -> Eigen::MatrixXd { return Eigen::MatrixXd::Constant(1, 1, 1.0); });
        problem.verbose = false;
        Eigen::VectorXd x = Eigen::VectorXd::Constant(1, 2.0);
        // Returns true although nothing was achieved: rejected steps are not a failure. A caller
        // who needs progress has to look at accepted_steps.
        EXPECT_TRUE(problem.lm_opt_gain(x, 8, 1e-17, 1e-15, 0.001));
        EXPECT_EQ(x[0], 2.0);
        EXPECT_EQ(problem.last_run.accepted_steps, 0);
    }
}

TEST(NonLinearLeastSquares, DenseSolve) {
    auto problem = lm_linear_problem();
    // Starts with the wrong size on purpose: the solve must resize its output to the system, here
    // 4 h = 8, so h = 2.
    Eigen::VectorXd h = Eigen::VectorXd::Zero(5);
    problem.solve_linear_system(Eigen::MatrixXd::Constant(1, 1, 4.0), h, Eigen::VectorXd::Constant(1, 8.0));
    ASSERT_EQ(h.size(), 1);
    EXPECT_DOUBLE_EQ(h[0], 2.0);
    // Not positive definite: a NaN step, which the loop rejects.
    Eigen::Matrix2d indefinite;
    indefinite << 1, 0, 0, -1;
    problem.solve_linear_system(indefinite, h, Eigen::Vector2d(1, 1));
    ASSERT_EQ(h.size(), 2);
    // Failure is signalled through the values of h, as the call has no status to return.
    EXPECT_TRUE(std::isnan(h[0]));
}

TEST(NonLinearLeastSquares, SparseFactorisationMatchesTheDenseSolve) {
    // A damped normal matrix of a chain of differences: sparse, symmetric positive definite.
    const int n = 40;
    // Each of the first n - 1 rows links two neighbours, so J^T J is tridiagonal. The last row
    // touches column 0 alone and raises the first diagonal entry to 1 + 4 + 0.001 = 5.001.
    Eigen::MatrixXd J = Eigen::MatrixXd::Zero(n, n);
    for (int i = 0; i + 1 < n; ++i) {
        J(i, i) = -1.0 - 0.01 * i;
        J(i, i + 1) = 1.0;
    }
    J(n - 1, 0) = 2.0;
    Eigen::MatrixXd A = J.transpose() * J;
    A.diagonal().array() += 1e-3;
    Eigen::VectorXd b(n);
    for (int i = 0; i < n; ++i) b[i] = std::sin(0.3 * i);

    auto problem = lm_linear_problem();
    Eigen::VectorXd dense, sparse;
    problem.solve_linear_system(A, dense, b);
    problem.sparse_factorisation = true;
    problem.solve_linear_system(A, sparse, b);
    ASSERT_EQ(sparse.size(), n);
    // Relative to the size of the solution, whereas the next check puts the result back into the
    // system and so does not rely on the dense solve.
    EXPECT_LT((sparse - dense).norm(), 1e-9 * dense.norm());
    EXPECT_LT((A * sparse - b).norm(), 1e-9);

    Eigen::Matrix2d indefinite;
    indefinite << 1, 0, 0, -1;
    problem.solve_linear_system(indefinite, sparse, Eigen::Vector2d(1, 1));
    // The sparse path must keep the same NaN convention, or the loop could take a failed
    // factorisation for a valid step.
    EXPECT_TRUE(std::isnan(sparse[0]));

    // The loop reaches the same result either way.
    Eigen::VectorXd x = Eigen::VectorXd::Zero(2);
    // sparse_factorisation is still on here, so this run takes the sparse path. It also follows
    // solves of size 40 and of a failed 2 x 2 system, whose leftovers must not matter.
    problem.verbose = false;
    ASSERT_TRUE(problem.lm_opt_gain(x, 50, 1e-17, 1e-15, 0.001));
    EXPECT_NEAR(x[0], 1.0, 1e-9);
    EXPECT_NEAR(x[1], 2.0, 1e-9);
}
