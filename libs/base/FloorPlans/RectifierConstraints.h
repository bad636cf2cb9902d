#pragma once
// The rectification constraints: small vector-valued residual functions of the 2-D positions
// of one to four vertices, zero when the geometric wish holds, times the weight. Each keeps the
// residuals and their exact first derivatives of its last evaluation in fixed-size storage.
//
// Local variables: the constraint's vertices in order, two per vertex (x, then y). The JSON
// record holds "Type" (kind code), "Weight", the vertex keys ("Vh", or "Vh0".."Vh3") and the
// kind's parameters.

#include "FloorPlans/Rectifier.h"

#include <QJsonObject>
#include <QString>

#include <array>
#include <span>

namespace Xol {

class FloorPlanRectifier::ConstraintBase
{
public:
    enum Kind {
        Positional = 0,
        Coincident = 1,
        Direction = 2,
        Parallel = 3,
        Orthogonal = 4,
        LineOffset = 5,
        Length = 6,
        Barycentric = 7,
    };

    ConstraintBase(int kind, double weight) : weight(weight), kind(kind) {}
    virtual ~ConstraintBase() = default;

    virtual int num_variables() const = 0;
    virtual int num_functions() const = 0;
    // positions: x and y of vertex v at 2v and 2v + 1. Keeps residuals and derivatives.
    virtual void evaluate(const std::vector<double>& positions) = 0;
    virtual double value(int i) const = 0;
    // (row_offset + i, column of the vertex coordinate of local variable k among all vertices,
    // derivative of residual i by local variable k).
    virtual Eigen::Triplet<double> jacobian_entry(int64_t row_offset, int i, int k) const = 0;
    // Reads "Weight" here, the kind's keys in the subclasses; false when a key is missing.
    virtual bool from_json(const QJsonObject& object);
    virtual void to_json(QJsonObject& object) const;
    // Same kind and the same vertex indices in the same order.
    virtual bool equals(const ConstraintBase& other) const;
    virtual std::shared_ptr<ConstraintBase> clone() const = 0;
    // all: every vertex's state shares a bit with mask; otherwise at least one does.
    virtual bool has_vertex_state(const std::vector<uint8_t>& states, uint8_t mask, bool all) const;
    virtual std::span<const int> vertex_indices() const = 0;

    // A constraint of the kind with the reader's defaults; null for a code outside 0..7.
    static std::shared_ptr<ConstraintBase> create(int kind);
    // One record: null with the reason in why (when given) for a missing "Type", a code outside
    // 0..7 or a missing key.
    static std::shared_ptr<ConstraintBase> read(const QJsonObject& object, QString* why = nullptr);
    // Adds constraint to list the way a plan does: every equal entry is replaced by it; it is
    // appended only when none was equal.
    static void add_replacing_equal(ConstraintList& list, const std::shared_ptr<ConstraintBase>& constraint);

    double weight = 0.0;
    int kind = 0;
};

// Fixed-size storage of a kind with NVertices vertices and NFunctions residuals.
template <int NVertices, int NFunctions>
class FloorPlanRectifier::ConstraintT : public FloorPlanRectifier::ConstraintBase
{
public:
    static constexpr int kVariables = 2 * NVertices;
    static constexpr int kFunctions = NFunctions;

    ConstraintT(int kind, double weight, const std::array<int, NVertices>& vertices)
        : ConstraintBase(kind, weight), vh(vertices) {}

    int num_variables() const override { return kVariables; }
    int num_functions() const override { return kFunctions; }
    double value(int i) const override { return m_values[i]; }
    Eigen::Triplet<double> jacobian_entry(int64_t row_offset, int i, int k) const override {
        return Eigen::Triplet<double>(static_cast<int>(row_offset + i), 2 * vh[k / 2] + (k % 2),
                                      m_derivatives[i * kVariables + k]);
    }
    std::span<const int> vertex_indices() const override { return {vh.data(), vh.size()}; }
    bool from_json(const QJsonObject& object) override;
    void to_json(QJsonObject& object) const override;

    // Derivative of residual i by local variable k of the last evaluation.
    double derivative(int i, int k) const { return m_derivatives[i * kVariables + k]; }

    std::array<int, NVertices> vh;

protected:
    std::array<double, NFunctions> m_values{};
    std::array<double, NFunctions * 2 * NVertices> m_derivatives{};
};

class FloorPlanRectifier::PositionalConstraint : public FloorPlanRectifier::ConstraintT<1, 2>
{
public:
    PositionalConstraint(double weight = 0.0, double posx = 0.0, double posy = 0.0, int vh0 = -1)
        : ConstraintT(Positional, weight, {vh0}), posx(posx), posy(posy) {}
    void evaluate(const std::vector<double>& positions) override;
    bool from_json(const QJsonObject& object) override;
    void to_json(QJsonObject& object) const override;
    std::shared_ptr<ConstraintBase> clone() const override { return std::make_shared<PositionalConstraint>(*this); }
    double posx, posy;
};

class FloorPlanRectifier::CoincidentConstraint : public FloorPlanRectifier::ConstraintT<2, 2>
{
public:
    CoincidentConstraint(double weight = 0.0, int vh0 = -1, int vh1 = -1)
        : ConstraintT(Coincident, weight, {vh0, vh1}) {}
    void evaluate(const std::vector<double>& positions) override;
    std::shared_ptr<ConstraintBase> clone() const override { return std::make_shared<CoincidentConstraint>(*this); }
};

class FloorPlanRectifier::DirectionConstraint : public FloorPlanRectifier::ConstraintT<2, 2>
{
public:
    // Stores the unit vector of the given direction.
    DirectionConstraint(double weight = 0.0, double dx = 1.0, double dy = 0.0, int vh0 = -1, int vh1 = -1);
    void evaluate(const std::vector<double>& positions) override;
    bool from_json(const QJsonObject& object) override;
    void to_json(QJsonObject& object) const override;
    std::shared_ptr<ConstraintBase> clone() const override { return std::make_shared<DirectionConstraint>(*this); }
    double dirx, diry;
};

class FloorPlanRectifier::ParallelConstraint : public FloorPlanRectifier::ConstraintT<4, 2>
{
public:
    ParallelConstraint(double weight = 0.0, int vh0 = -1, int vh1 = -1, int vh2 = -1, int vh3 = -1)
        : ConstraintT(Parallel, weight, {vh0, vh1, vh2, vh3}) {}
    void evaluate(const std::vector<double>& positions) override;
    std::shared_ptr<ConstraintBase> clone() const override { return std::make_shared<ParallelConstraint>(*this); }
};

class FloorPlanRectifier::OrthogonalConstraint : public FloorPlanRectifier::ConstraintT<4, 1>
{
public:
    OrthogonalConstraint(double weight = 0.0, int vh0 = -1, int vh1 = -1, int vh2 = -1, int vh3 = -1)
        : ConstraintT(Orthogonal, weight, {vh0, vh1, vh2, vh3}) {}
    void evaluate(const std::vector<double>& positions) override;
    std::shared_ptr<ConstraintBase> clone() const override { return std::make_shared<OrthogonalConstraint>(*this); }
};

class FloorPlanRectifier::LineOffsetConstraint : public FloorPlanRectifier::ConstraintT<3, 1>
{
public:
    LineOffsetConstraint(double weight = 0.0, double offset = 0.0, int vh0 = -1, int vh1 = -1, int vh2 = -1)
        : ConstraintT(LineOffset, weight, {vh0, vh1, vh2}), offset(offset) {}
    void evaluate(const std::vector<double>& positions) override;
    bool from_json(const QJsonObject& object) override;
    void to_json(QJsonObject& object) const override;
    std::shared_ptr<ConstraintBase> clone() const override { return std::make_shared<LineOffsetConstraint>(*this); }
    double offset;
};

class FloorPlanRectifier::LengthConstraint : public FloorPlanRectifier::ConstraintT<2, 1>
{
public:
    LengthConstraint(double weight = 0.0, double lengthSqr = 1.0, int vh0 = -1, int vh1 = -1)
        : ConstraintT(Length, weight, {vh0, vh1}), length_sqr(lengthSqr) {}
    void evaluate(const std::vector<double>& positions) override;
    bool from_json(const QJsonObject& object) override;
    void to_json(QJsonObject& object) const override;
    std::shared_ptr<ConstraintBase> clone() const override { return std::make_shared<LengthConstraint>(*this); }
    double length_sqr;
};

class FloorPlanRectifier::BarycentricConstraint : public FloorPlanRectifier::ConstraintT<4, 2>
{
public:
    BarycentricConstraint(double weight = 0.0, double alpha = 1.0, double beta = 0.0, double gamma = 0.0,
                          int vh0 = -1, int vh1 = -1, int vh2 = -1, int vh3 = -1)
        : ConstraintT(Barycentric, weight, {vh0, vh1, vh2, vh3}), alpha(alpha), beta(beta), gamma(gamma) {}
    void evaluate(const std::vector<double>& positions) override;
    bool from_json(const QJsonObject& object) override;
    void to_json(QJsonObject& object) const override;
    std::shared_ptr<ConstraintBase> clone() const override { return std::make_shared<BarycentricConstraint>(*this); }
    double alpha, beta, gamma;
};

extern template class FloorPlanRectifier::ConstraintT<1, 2>;
extern template class FloorPlanRectifier::ConstraintT<2, 2>;
extern template class FloorPlanRectifier::ConstraintT<2, 1>;
extern template class FloorPlanRectifier::ConstraintT<3, 1>;
extern template class FloorPlanRectifier::ConstraintT<4, 2>;
extern template class FloorPlanRectifier::ConstraintT<4, 1>;

}  // namespace Xol
