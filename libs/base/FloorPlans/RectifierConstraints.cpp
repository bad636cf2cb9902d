/*
 * Defines the residuals of the rectification constraints and their JSON form. A kind states its
 * residual formula once, as a generic lambda; constraint_ad_evaluate runs it on
 * automatic-differentiation numbers and stores values and derivatives together, for the rectifier
 * to read afterwards. When reading, the Type key picks the class and its from_json then takes
 * weight, vertices and parameters in turn, stopping at the first part that lacks a key. Formulas
 * number their local variables by vertex: x[0], x[1] are x and y of the first vertex, x[2], x[3]
 * those of the second.
 */
#include "FloorPlans/RectifierConstraints.h"

#include <unsupported/Eigen/AutoDiff>

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace Xol {

namespace {

// Forward-mode evaluation: every local variable enters with a unit derivative in its own slot;
// residuals(x, r) fills the residuals from the local variables.
template <int NVertices, int NFunctions, class Residuals>
void constraint_ad_evaluate(const std::array<int, NVertices>& vh, const std::vector<double>& positions,
                            std::array<double, NFunctions>& values,
                            std::array<double, NFunctions * 2 * NVertices>& derivatives, Residuals&& residuals) {
    constexpr int kVariables = 2 * NVertices;
    using Scalar = Eigen::AutoDiffScalar<Eigen::Matrix<double, kVariables, 1>>;
    std::array<Scalar, kVariables> x;
    // k / 2 picks the vertex and k % 2 the coordinate: k = 5 reads y of vh[2]. The indices are not
    // checked here, so positions must cover them.
    for (int k = 0; k < kVariables; ++k)
        x[k] = Scalar(positions[2 * static_cast<std::size_t>(vh[k / 2]) + (k % 2)], kVariables, k);
    std::array<Scalar, NFunctions> r;
    // The lambda has to assign every entry of r, as the loop below reads them all.
    residuals(x, r);
    for (int i = 0; i < NFunctions; ++i) {
        values[i] = r[i].value();
        // Derivatives lie function after function: with two vertices, function 1 and variable 2
        // land at 1 * 4 + 2 = 6.
        for (int k = 0; k < kVariables; ++k) derivatives[i * kVariables + k] = r[i].derivatives()[k];
    }
}

// A single vertex is stored under "Vh", several under "Vh0", "Vh1" and so on. Reading and writing
// both come here, so the keys agree.
QString constraint_vertex_key(int count, int i) {
    return count == 1 ? QStringLiteral("Vh") : QStringLiteral("Vh%1").arg(i);
}

// Reads the parameters after the vertex part: false when a key is missing; a value that is not
// a number reads 0.
bool constraint_read_parameters(const QJsonObject& object,
                                std::initializer_list<std::pair<const char*, double*>> parameters) {
    // All keys are looked up before the first value is stored, so a missing one leaves the
    // parameters as they were; weight and vertices have been set by then.
    for (const auto& [key, value] : parameters)
        if (!object.contains(QLatin1String(key))) return false;
    for (const auto& [key, value] : parameters) *value = object.value(QLatin1String(key)).toDouble(0.0);
    return true;
}

void constraint_write_parameters(QJsonObject& object,
                                 std::initializer_list<std::pair<const char*, double>> parameters) {
    for (const auto& [key, value] : parameters) object.insert(QLatin1String(key), value);
}

}  // namespace

// ---- base ----

bool FloorPlanRectifier::ConstraintBase::from_json(const QJsonObject& object) {
    // Type is not read here, because read has already used it to create the object.
    if (!object.contains(QLatin1String("Weight"))) return false;
    weight = object.value(QLatin1String("Weight")).toDouble(0.0);
    return true;
}

void FloorPlanRectifier::ConstraintBase::to_json(QJsonObject& object) const {
    object.insert(QStringLiteral("Weight"), weight);
    object.insert(QStringLiteral("Type"), kind);
}

// Same kind and same vertices in the same order; weight and parameters are ignored. A length
// constraint on vertices 3, 5 therefore differs from one on 5, 3. The comparison runs over the
// length of a, so equal kinds must have equal vertex counts.
bool FloorPlanRectifier::ConstraintBase::equals(const ConstraintBase& other) const {
    if (kind != other.kind) return false;
    const std::span<const int> a = vertex_indices();
    const std::span<const int> b = other.vertex_indices();
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Tells whether any vertex, or with all set every vertex, has a bit of mask. For two vertices with
// states 2 and 0 and mask 2, any is true and all is false. The states must cover the constraint's
// vertices.
bool FloorPlanRectifier::ConstraintBase::has_vertex_state(const std::vector<uint8_t>& states, uint8_t mask,
                                                          bool all) const {
    const std::span<const int> vertices = vertex_indices();
    if (vertices.size() == 1) all = false;
    for (const int v : vertices) {
        const bool hit = (states[static_cast<std::size_t>(v)] & mask) != 0;
        if (all && !hit) return false;
        if (!all && hit) return true;
    }
    // Reached when no vertex decided the answer: none missed the mask (true) or none hit it
    // (false).
    return all;
}

// The new object has default values and must be filled by from_json or the caller. A new kind
// needs a case here, or read reports it as unknown.
std::shared_ptr<FloorPlanRectifier::ConstraintBase> FloorPlanRectifier::ConstraintBase::create(int kind) {
    switch (kind) {
    case Positional: return std::make_shared<PositionalConstraint>();
    case Coincident: return std::make_shared<CoincidentConstraint>();
    case Direction: return std::make_shared<DirectionConstraint>();
    case Parallel: return std::make_shared<ParallelConstraint>();
    case Orthogonal: return std::make_shared<OrthogonalConstraint>();
    case LineOffset: return std::make_shared<LineOffsetConstraint>();
    case Length: return std::make_shared<LengthConstraint>();
    case Barycentric: return std::make_shared<BarycentricConstraint>();
    default: return nullptr;
    }
}

// Returns null on failure, with the reason in why if given; on success why is not touched. Vertex
// indices are not compared with a mesh, which add_constraints of the rectifier does.
std::shared_ptr<FloorPlanRectifier::ConstraintBase> FloorPlanRectifier::ConstraintBase::read(const QJsonObject& object,
                                                                                             QString* why) {
    if (!object.contains(QLatin1String("Type"))) {
        if (why) *why = QStringLiteral("Rectification constraint without \"Type\"");
        return nullptr;
    }
    const int kind = object.value(QLatin1String("Type")).toInt(0);
    std::shared_ptr<ConstraintBase> constraint = create(kind);
    if (!constraint) {
        if (why) *why = QStringLiteral("Unknown rectification constraint type %1").arg(kind);
        return nullptr;
    }
    // A constraint that failed halfway is dropped here, so callers never see a partly filled one.
    if (!constraint->from_json(object)) {
        if (why) *why = QStringLiteral("Rectification constraint of type %1 lacks a key").arg(kind);
        return nullptr;
    }
    return constraint;
}

// Since equality ignores weight and parameters, this updates an existing constraint with new
// figures and keeps its place in the list. Empty entries are passed over, but constraint itself
// must not be null.
void FloorPlanRectifier::ConstraintBase::add_replacing_equal(ConstraintList& list,
                                                             const std::shared_ptr<ConstraintBase>& constraint) {
    bool replaced = false;
    for (auto& entry : list) {
        if (entry && entry->equals(*constraint)) {
            // The search goes on after a match, so further equal entries are replaced as well and
            // none keeps old figures.
            entry = constraint;
            replaced = true;
        }
    }
    if (!replaced) list.push_back(constraint);
}

// ---- fixed-size storage ----

template <int NVertices, int NFunctions>
bool FloorPlanRectifier::ConstraintT<NVertices, NFunctions>::from_json(const QJsonObject& object) {
    if (!ConstraintBase::from_json(object)) return false;
    // Keys are checked before any index is stored; a value that is not an integer then reads as
    // vertex 0.
    for (int i = 0; i < NVertices; ++i)
        if (!object.contains(constraint_vertex_key(NVertices, i))) return false;
    for (int i = 0; i < NVertices; ++i) vh[i] = object.value(constraint_vertex_key(NVertices, i)).toInt(0);
    return true;
}

template <int NVertices, int NFunctions>
void FloorPlanRectifier::ConstraintT<NVertices, NFunctions>::to_json(QJsonObject& object) const {
    ConstraintBase::to_json(object);
    for (int i = 0; i < NVertices; ++i) object.insert(constraint_vertex_key(NVertices, i), vh[i]);
}

// The member bodies above live in this file, so each size used by a kind is instantiated here; a
// kind with a new size needs its own line.
template class FloorPlanRectifier::ConstraintT<1, 2>;
template class FloorPlanRectifier::ConstraintT<2, 2>;
template class FloorPlanRectifier::ConstraintT<2, 1>;
template class FloorPlanRectifier::ConstraintT<3, 1>;
template class FloorPlanRectifier::ConstraintT<4, 2>;
template class FloorPlanRectifier::ConstraintT<4, 1>;

// ---- the kinds ----

void FloorPlanRectifier::PositionalConstraint::evaluate(const std::vector<double>& positions) {
    // Weighted distance to the target per axis: weight 2, x 3.5 and posx 3 give 1, which adds 1 to
    // the energy.
    constraint_ad_evaluate<1, 2>(vh, positions, m_values, m_derivatives, [&](const auto& x, auto& r) {
        r[0] = weight * (x[0] - posx);
        r[1] = weight * (x[1] - posy);
    });
}

bool FloorPlanRectifier::PositionalConstraint::from_json(const QJsonObject& object) {
    return ConstraintT::from_json(object) &&
           constraint_read_parameters(object, {{"Posx", &posx}, {"Posy", &posy}});
}

void FloorPlanRectifier::PositionalConstraint::to_json(QJsonObject& object) const {
    ConstraintT::to_json(object);
    constraint_write_parameters(object, {{"Posx", posx}, {"Posy", posy}});
}

void FloorPlanRectifier::CoincidentConstraint::evaluate(const std::vector<double>& positions) {
    // Both residuals are zero when the two vertices share a position; neither is preferred, so
    // both move if both are free.
    constraint_ad_evaluate<2, 2>(vh, positions, m_values, m_derivatives, [&](const auto& x, auto& r) {
        r[0] = weight * (x[2] - x[0]);
        r[1] = weight * (x[3] - x[1]);
    });
}

FloorPlanRectifier::DirectionConstraint::DirectionConstraint(double weight, double dx, double dy, int vh0, int vh1)
    : ConstraintT(Direction, weight, {vh0, vh1}) {
    // Stored as a unit vector, (3, 4) becoming (0.6, 0.8), because evaluate compares it with a
    // unit edge. The given direction must not have zero length.
    const double length = std::sqrt(dx * dx + dy * dy);
    dirx = dx / length;
    diry = dy / length;
}

void FloorPlanRectifier::DirectionConstraint::evaluate(const std::vector<double>& positions) {
    constraint_ad_evaluate<2, 2>(vh, positions, m_values, m_derivatives, [&](const auto& x, auto& r) {
        using std::sqrt;
        using S = std::decay_t<decltype(x[0])>;
        // The edge runs from the first vertex to the second, and its sign counts: an edge pointing
        // the opposite way is the worst case, not a solution. An edge of zero length gives NaN,
        // and a trial step leading there is rejected.
        const S ex = x[2] - x[0];
        const S ey = x[3] - x[1];
        const S length = sqrt(ex * ex + ey * ey);
        r[0] = weight * (ex / length - dirx);
        r[1] = weight * (ey / length - diry);
    });
}

bool FloorPlanRectifier::DirectionConstraint::from_json(const QJsonObject& object) {
    // The direction is taken as stored, without normalising, so the JSON has to hold a unit
    // vector.
    return ConstraintT::from_json(object) &&
           constraint_read_parameters(object, {{"Dirx", &dirx}, {"Diry", &diry}});
}

void FloorPlanRectifier::DirectionConstraint::to_json(QJsonObject& object) const {
    ConstraintT::to_json(object);
    constraint_write_parameters(object, {{"Dirx", dirx}, {"Diry", diry}});
}

void FloorPlanRectifier::ParallelConstraint::evaluate(const std::vector<double>& positions) {
    constraint_ad_evaluate<4, 2>(vh, positions, m_values, m_derivatives, [&](const auto& x, auto& r) {
        using std::sqrt;
        using S = std::decay_t<decltype(x[0])>;
        const S ax = x[2] - x[0];
        const S ay = x[3] - x[1];
        const S bx = x[6] - x[4];
        const S by = x[7] - x[5];
        const S la = sqrt(ax * ax + ay * ay);
        const S lb = sqrt(bx * bx + by * by);
        // Compares unit vectors, so the lengths of the edges do not matter but their sense does:
        // (1, 0) against (-1, 0) gives 2 * weight. The vertex order must make both edges point the
        // same way.
        r[0] = weight * (ax / la - bx / lb);
        r[1] = weight * (ay / la - by / lb);
    });
}

void FloorPlanRectifier::OrthogonalConstraint::evaluate(const std::vector<double>& positions) {
    constraint_ad_evaluate<4, 1>(vh, positions, m_values, m_derivatives, [&](const auto& x, auto& r) {
        using std::sqrt;
        using S = std::decay_t<decltype(x[0])>;
        const S ax = x[2] - x[0];
        const S ay = x[3] - x[1];
        const S bx = x[6] - x[4];
        const S by = x[7] - x[5];
        // The dot product over both lengths is the cosine of the angle, whatever the size of the
        // edges.
        const S cosine = (ax * bx + ay * by) / (sqrt(ax * ax + ay * ay) * sqrt(bx * bx + by * by));
        // Squaring makes the sense of the edges irrelevant: 60 and 120 degrees both give 0.25 *
        // weight, and 90 degrees gives 0.
        r[0] = weight * (cosine * cosine);
    });
}

void FloorPlanRectifier::LineOffsetConstraint::evaluate(const std::vector<double>& positions) {
    constraint_ad_evaluate<3, 1>(vh, positions, m_values, m_derivatives, [&](const auto& x, auto& r) {
        using std::sqrt;
        using S = std::decay_t<decltype(x[0])>;
        const S dx = x[4] - x[2];
        const S dy = x[5] - x[3];
        const S length = sqrt(dx * dx + dy * dy);
        // Signed distance of the first vertex from the line through the other two, positive on the
        // left of its direction. For the line (0, 0) to (4, 0) and the point (1, 3) it is 12 / 4 =
        // 3, so offset 3 gives zero. Swapping the line's vertices flips the sign.
        r[0] = weight * (((x[0] - x[2]) * (-dy) + (x[1] - x[3]) * dx) / length - offset);
    });
}

bool FloorPlanRectifier::LineOffsetConstraint::from_json(const QJsonObject& object) {
    return ConstraintT::from_json(object) &&
           constraint_read_parameters(object, {{"Offset", &offset}});
}

void FloorPlanRectifier::LineOffsetConstraint::to_json(QJsonObject& object) const {
    ConstraintT::to_json(object);
    constraint_write_parameters(object, {{"Offset", offset}});
}

void FloorPlanRectifier::LengthConstraint::evaluate(const std::vector<double>& positions) {
    constraint_ad_evaluate<2, 1>(vh, positions, m_values, m_derivatives, [&](const auto& x, auto& r) {
        using S = std::decay_t<decltype(x[0])>;
        const S ex = x[0] - x[2];
        const S ey = x[1] - x[3];
        // Compares squared lengths, which avoids the root and its undefined derivative at length
        // zero. An edge of length 3 with length_sqr 4 gives 5 * weight, not 1 * weight.
        r[0] = weight * (ex * ex + ey * ey - length_sqr);
    });
}

bool FloorPlanRectifier::LengthConstraint::from_json(const QJsonObject& object) {
    // The value is the square of the wanted length: 4 for an edge of length 2.
    return ConstraintT::from_json(object) &&
           constraint_read_parameters(object, {{"LengthSqr", &length_sqr}});
}

void FloorPlanRectifier::LengthConstraint::to_json(QJsonObject& object) const {
    ConstraintT::to_json(object);
    constraint_write_parameters(object, {{"LengthSqr", length_sqr}});
}

void FloorPlanRectifier::BarycentricConstraint::evaluate(const std::vector<double>& positions) {
    constraint_ad_evaluate<4, 2>(vh, positions, m_values, m_derivatives, [&](const auto& x, auto& r) {
        // Holds the first vertex at the weighted sum of the other three: 0.5, 0.25, 0.25 with x at
        // 0, 4, 8 ask for x = 3. The coefficients are used as given, so they have to add up to 1
        // if moving all four vertices together is to leave the residual unchanged.
        r[0] = weight * (alpha * x[2] + beta * x[4] + gamma * x[6] - x[0]);
        r[1] = weight * (alpha * x[3] + beta * x[5] + gamma * x[7] - x[1]);
    });
}

bool FloorPlanRectifier::BarycentricConstraint::from_json(const QJsonObject& object) {
    return ConstraintT::from_json(object) &&
           constraint_read_parameters(object, {{"Alpha", &alpha}, {"Beta", &beta}, {"Gamma", &gamma}});
}

void FloorPlanRectifier::BarycentricConstraint::to_json(QJsonObject& object) const {
    ConstraintT::to_json(object);
    // These are the keys from_json requires, so a name changed in one place must be changed in the
    // other.
    constraint_write_parameters(object, {{"Alpha", alpha}, {"Beta", beta}, {"Gamma", gamma}});
}

}  // namespace Xol
