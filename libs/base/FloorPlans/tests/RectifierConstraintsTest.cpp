/*
 * Checks the constraint kinds of the floor plan rectifier: residuals, derivatives, identity,
 * vertex states and JSON form. A constraint names vertices by index into a flat coordinate array;
 * evaluate() works on such an array, and value(), derivative() and jacobian_entry() then report
 * for those positions, so evaluate() has to come first and again after a parameter changes.
 * Identity means kind plus vertex order, without weight or parameters, and replacing constraints
 * in a list builds on it. The JSON cases therefore compare parameters separately, by writing the
 * reread constraint once more.
 */
#include "FloorPlans/RectifierConstraints.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Xol;
using Rect = FloorPlanRectifier;

namespace {

// Five vertices in general position (x at 2v, y at 2v + 1).
std::vector<double> constraint_test_positions() {
    // No two vertices coincide, so every edge used has a length and the normalised directions can
    // be differentiated.
    return {0.1, 0.2, 2.3, 0.4, 1.7, 2.9, -0.6, 1.3, 3.1, -1.2};
}

// Pairs a label for failure messages with a factory, so that the table can mix constraint classes
// behind their common base.
struct ConstraintDerivativeCase {
    const char* name;
    std::function<std::shared_ptr<Rect::ConstraintBase>()> make;
};

}  // namespace

// Every kind's derivatives against central differences of its own residuals, including a
// constraint that names one vertex twice (the two local entries land in one column).
TEST(RectifierConstraints, DerivativesMatchCentralDifferences) {
    const std::vector<ConstraintDerivativeCase> cases = {
        {"positional", [] { return std::make_shared<Rect::PositionalConstraint>(1.5, 0.3, -0.7, 2); }},
        {"coincident", [] { return std::make_shared<Rect::CoincidentConstraint>(2.0, 1, 3); }},
        {"direction", [] { return std::make_shared<Rect::DirectionConstraint>(3.0, 1.0, 2.0, 0, 2); }},
        {"parallel", [] { return std::make_shared<Rect::ParallelConstraint>(1.2, 0, 1, 3, 4); }},
        {"orthogonal", [] { return std::make_shared<Rect::OrthogonalConstraint>(0.7, 0, 1, 2, 3); }},
        {"orthogonal shared corner", [] { return std::make_shared<Rect::OrthogonalConstraint>(2.5, 1, 0, 1, 2); }},
        {"line offset", [] { return std::make_shared<Rect::LineOffsetConstraint>(4.0, 0.25, 2, 0, 1); }},
        {"length", [] { return std::make_shared<Rect::LengthConstraint>(0.9, 4.0, 3, 4); }},
        {"barycentric", [] { return std::make_shared<Rect::BarycentricConstraint>(1.1, 0.2, 0.3, 0.5, 4, 0, 1, 2); }},
        {"parallel repeated", [] { return std::make_shared<Rect::ParallelConstraint>(1.0, 0, 1, 1, 2); }},
    };
    const std::vector<double> base = constraint_test_positions();
    // The truncation error of a central difference is of order h squared, about 1e-12, and
    // rounding adds roughly 1e-10. Both stay well below the tolerance of 1e-6.
    const double h = 1e-6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto constraint = c.make();
        constraint->evaluate(base);
        const int m = constraint->num_functions();
        // Summed analytic entries per (row, column), as the solver's assembly adds them.
        std::map<std::pair<int, int>, double> analytic;
        for (int i = 0; i < m; ++i)
            for (int k = 0; k < constraint->num_variables(); ++k) {
                // The first row of 10 is arbitrary. It shows that the constraint shifts its local
                // rows by the offset it is given.
                const auto t = constraint->jacobian_entry(10, i, k);
                EXPECT_EQ(t.row(), 10 + i);
                analytic[{t.row() - 10, t.col()}] += t.value();
            }
        // Runs over all ten coordinates, including those of vertices the constraint does not name,
        // where both derivatives must be zero.
        for (int column = 0; column < static_cast<int>(base.size()); ++column) {
            std::vector<double> plus = base, minus = base;
            plus[column] += h;
            minus[column] -= h;
            // A clone is moved to the shifted positions, so the original stays evaluated at the
            // base.
            auto probe = constraint->clone();
            probe->evaluate(plus);
            // Copied out because the next evaluate() overwrites the values in the probe.
            std::vector<double> fp(m);
            for (int i = 0; i < m; ++i) fp[i] = probe->value(i);
            probe->evaluate(minus);
            for (int i = 0; i < m; ++i) {
                const double numeric = (fp[i] - probe->value(i)) / (2 * h);
                const auto it = analytic.find({i, column});
                // A missing entry counts as 0, so an entry the constraint forgets to report fails
                // against the numeric slope.
                const double exact = it == analytic.end() ? 0.0 : it->second;
                EXPECT_NEAR(exact, numeric, 1e-6 * (1.0 + std::abs(numeric))) << "row " << i << " column " << column;
            }
        }
    }
}

TEST(RectifierConstraints, ResidualsOfTheKinds) {
    // A weight other than 1 reveals a residual or derivative that leaves it out.
    const double w = 2.0;
    // Vertices: 0 (0,0), 1 (1,0), 2 (-1,0), 3 (0,1), 4 (0,0), 5 (3,0), 6 (0.5, 1), 7 (0.5, -1)
    const std::vector<double> p = {0, 0, 1, 0, -1, 0, 0, 1, 0, 0, 3, 0, 0.5, 1, 0.5, -1};

    Rect::CoincidentConstraint same(w, 0, 4);
    same.evaluate(p);
    EXPECT_EQ(same.value(0), 0.0);
    EXPECT_EQ(same.value(1), 0.0);
    // The residual is w * (second - first), and the local variables run x0, y0, x1, y1. Index 0
    // therefore gives -w, index 2 gives +w, and the y of the first vertex does not enter row 0.
    EXPECT_EQ(same.derivative(0, 0), -w);
    EXPECT_EQ(same.derivative(0, 2), w);
    EXPECT_EQ(same.derivative(0, 1), 0.0);
    EXPECT_EQ(same.derivative(1, 3), w);
    Rect::CoincidentConstraint apart(w, 0, 1);
    apart.evaluate(p);
    EXPECT_EQ(apart.value(0), w);

    Rect::DirectionConstraint along(w, 1, 0, 0, 1), against(w, 1, 0, 0, 2);
    along.evaluate(p);
    against.evaluate(p);
    EXPECT_EQ(along.value(0), 0.0);
    EXPECT_EQ(along.value(1), 0.0);
    // The unit edge (-1, 0) minus the direction (1, 0) is -2 in x. An edge pointing the wrong way
    // is thus penalised, not accepted as lying on the same line.
    EXPECT_EQ(against.value(0), -2 * w);
    EXPECT_EQ(against.value(1), 0.0);

    Rect::OrthogonalConstraint right(w, 0, 1, 0, 3);
    right.evaluate(p);
    EXPECT_EQ(right.value(0), 0.0);
    // At an exact right angle the derivatives vanish together with the residual, so this row adds
    // nothing to J^T J there.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(right.derivative(0, k), 0.0) << k;

    Rect::ParallelConstraint opposite(w, 0, 1, 0, 2);  // u1 = +x, u2 = -x
    opposite.evaluate(p);
    // u1 - u2 = 1 - (-1) = 2, times w. Parallel here means the same sense, so the vertex order of
    // each edge matters.
    EXPECT_EQ(opposite.value(0), 2 * w);
    EXPECT_EQ(opposite.value(1), 0.0);

    // Line from 0 towards 5 (+x): vertex 6 one unit to the left, 7 to the right, 1 on the line.
    Rect::LineOffsetConstraint left(w, 0, 6, 0, 5), rightOf(w, 0, 7, 0, 5), onLine(w, 0, 2, 0, 5);
    left.evaluate(p);
    rightOf.evaluate(p);
    onLine.evaluate(p);
    // The sign follows the cross product of the unit direction and the offset: (1, 0) x (0.5, 1) =
    // 1 for vertex 6, and -1 for vertex 7.
    EXPECT_DOUBLE_EQ(left.value(0), w);
    EXPECT_DOUBLE_EQ(rightOf.value(0), -w);
    EXPECT_DOUBLE_EQ(onLine.value(0), 0.0);  // outside the segment, on the line

    Rect::LengthConstraint length(w, 4.0, 0, 5);
    length.evaluate(p);
    // Works on squared lengths: 3 * 3 - 4 = 5. The second argument is the square of the wanted
    // length.
    EXPECT_DOUBLE_EQ(length.value(0), 5 * w);

    // Vertices 0, 1 and 2 lie on one line. The residual is still exactly 0, so a flat triangle
    // does not disturb the evaluation.
    Rect::BarycentricConstraint onFirst(w, 1, 0, 0, 4, 0, 1, 2);
    onFirst.evaluate(p);
    EXPECT_EQ(onFirst.value(0), 0.0);
    EXPECT_EQ(onFirst.value(1), 0.0);

    Rect::PositionalConstraint at(w, 0.5, 1.0, 6);
    at.evaluate(p);
    EXPECT_EQ(at.value(0), 0.0);
    // The target may be changed in place, but value() follows only after another evaluate(): w *
    // (0.5 - 0) = 1.
    at.posx = 0.0;
    at.evaluate(p);
    EXPECT_EQ(at.value(0), w * 0.5);
}

// Vertices 0 and 1 coincide at (1, 1), so the edge has no direction to normalise. The kinds that
// need one report this through a non-finite residual, which callers have to expect.
TEST(RectifierConstraints, ZeroLengthEdgeGivesNonFiniteResiduals) {
    const std::vector<double> p = {1, 1, 1, 1, 2, 2};
    Rect::DirectionConstraint direction(1, 1, 0, 0, 1);
    direction.evaluate(p);
    EXPECT_FALSE(std::isfinite(direction.value(0)));
    Rect::LineOffsetConstraint offset(1, 0, 2, 0, 1);
    offset.evaluate(p);
    EXPECT_FALSE(std::isfinite(offset.value(0)));
}

TEST(RectifierConstraints, EqualsCloneAndVertexStates) {
    // a and b differ in weight and direction but count as equal; swapping the two vertices makes a
    // different constraint.
    Rect::DirectionConstraint a(1, 1, 0, 3, 4), b(7, 0, 1, 3, 4), swapped(1, 1, 0, 4, 3);
    EXPECT_TRUE(a.equals(b));
    EXPECT_FALSE(a.equals(swapped));
    EXPECT_FALSE(a.equals(Rect::CoincidentConstraint(1, 3, 4)));
    EXPECT_DOUBLE_EQ(std::hypot(b.dirx - 0, b.diry - 1), 0.0);

    auto copy = std::static_pointer_cast<Rect::DirectionConstraint>(a.clone());
    // The array has to reach the highest index used: vertices 3 and 4 need ten numbers, the first
    // six being filler.
    a.evaluate({0, 0, 0, 0, 0, 0, 1, 0, 2, 0});
    copy->weight = 5;
    // The clone owns its weight, so changing the copy leaves the source at 1.
    EXPECT_EQ(a.weight, 1);
    EXPECT_TRUE(copy->equals(a));

    // Vertex 0 free, 1 deactivated, 2 locked, 3 locked and deactivated.
    const std::vector<uint8_t> states = {0, 1, 2, 3};
    Rect::ParallelConstraint mixed(1, 0, 1, 2, 0);
    // The last argument chooses between any vertex (false) and all vertices (true). Vertex 1 is
    // enough for the first check, while the free vertex 0 spoils the second.
    EXPECT_TRUE(mixed.has_vertex_state(states, 1, false));
    EXPECT_FALSE(mixed.has_vertex_state(states, 2, true));
    Rect::CoincidentConstraint lockedPair(1, 2, 3);
    // Vertex 3 has state 3 and still counts as locked, so the bit is tested rather than the whole
    // value.
    EXPECT_TRUE(lockedPair.has_vertex_state(states, 2, true));
    EXPECT_FALSE(Rect::CoincidentConstraint(1, 0, 2).has_vertex_state(states, 2, true));
    EXPECT_TRUE(Rect::PositionalConstraint(1, 0, 0, 2).has_vertex_state(states, 2, true));
    EXPECT_FALSE(Rect::PositionalConstraint(1, 0, 0, 0).has_vertex_state(states, 1, true));
}

TEST(RectifierConstraints, AddingReplacesEqualConstraints) {
    Rect::ConstraintList list;
    auto first = std::make_shared<Rect::OrthogonalConstraint>(1, 0, 1, 0, 2);
    // The same two edges in the other order: the vertex lists differ, so this one is kept beside
    // the first.
    auto other = std::make_shared<Rect::OrthogonalConstraint>(1, 0, 2, 0, 1);
    auto replacement = std::make_shared<Rect::OrthogonalConstraint>(9, 0, 1, 0, 2);
    Rect::ConstraintBase::add_replacing_equal(list, first);
    Rect::ConstraintBase::add_replacing_equal(list, other);
    Rect::ConstraintBase::add_replacing_equal(list, replacement);
    ASSERT_EQ(list.size(), 2u);
    // The replacement takes over the slot of the constraint it displaces, so the order of the list
    // is kept. Comparing pointers proves that the new object itself is stored.
    EXPECT_EQ(list[0], replacement);
    EXPECT_EQ(list[1], other);
}

TEST(RectifierConstraints, JsonRoundTripOfEveryKind) {
    const Rect::ConstraintList all = {
        std::make_shared<Rect::PositionalConstraint>(1.5, 0.3, -0.7, 2),
        std::make_shared<Rect::CoincidentConstraint>(2.0, 1, 3),
        std::make_shared<Rect::DirectionConstraint>(3.0, 3.0, 4.0, 0, 2),
        std::make_shared<Rect::ParallelConstraint>(1.2, 0, 1, 3, 4),
        std::make_shared<Rect::OrthogonalConstraint>(0.7, 0, 1, 2, 3),
        std::make_shared<Rect::LineOffsetConstraint>(500, 0.25, 12, 3, 4),
        std::make_shared<Rect::LengthConstraint>(0.9, 4.0, 3, 4),
        std::make_shared<Rect::BarycentricConstraint>(1.1, 0.2, 0.3, 0.5, 4, 0, 1, 2),
    };
    for (const auto& c : all) {
        SCOPED_TRACE(c->kind);
        QJsonObject object;
        c->to_json(object);
        EXPECT_TRUE(object.value("Type").isDouble());
        // Through text, as the plan file stores it.
        const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(object).toJson()).object();
        EXPECT_EQ(reread, object);
        auto back = Rect::ConstraintBase::read(reread);
        ASSERT_TRUE(back);
        // Equality ignores weight and parameters, which is why the weight check and the second
        // to_json() follow.
        EXPECT_TRUE(back->equals(*c));
        EXPECT_EQ(back->weight, c->weight);
        QJsonObject again;
        back->to_json(again);
        EXPECT_EQ(again, object);  // parameters equal too
    }
    QJsonObject lineOffset;
    // The list is ordered by type code, so index 5 is the line offset and index 2 below the
    // direction.
    all[5]->to_json(lineOffset);
    EXPECT_EQ(QJsonDocument(lineOffset).toJson(QJsonDocument::Compact),
              QByteArray(R"({"Offset":0.25,"Type":5,"Vh0":12,"Vh1":3,"Vh2":4,"Weight":500})"));
    QJsonObject direction;
    all[2]->to_json(direction);
    // The constructor normalises: (3, 4) has length 5 and is written as (0.6, 0.8).
    EXPECT_DOUBLE_EQ(direction.value("Dirx").toDouble(), 0.6);
    EXPECT_DOUBLE_EQ(direction.value("Diry").toDouble(), 0.8);
}

TEST(RectifierConstraints, JsonReadRules) {
    struct Case {
        const char* json;
        bool valid;
    };
    // A missing key rejects the object, while a key holding the wrong type reads as 0. The last
    // two rows therefore become type 0, positional, and are valid because they carry the keys of
    // that kind. The barycentric row fails for lack of its third coefficient.
    const std::vector<Case> cases = {
        {R"({"Weight":1,"Vh0":0,"Vh1":1})", false},                           // no Type
        {R"({"Type":9,"Weight":1,"Vh0":0,"Vh1":1})", false},                  // code out of range
        {R"({"Type":-1,"Weight":1,"Vh":0,"Posx":0,"Posy":0})", false},
        {R"({"Type":2,"Weight":1,"Vh0":0,"Vh1":1,"Dirx":1})", false},         // no Diry
        {R"({"Type":1,"Vh0":0,"Vh1":1})", false},                             // no Weight
        {R"({"Type":3,"Weight":1,"Vh0":0,"Vh1":1,"Vh2":2})", false},          // no Vh3
        {R"({"Type":0,"Weight":1,"Vh0":0,"Posx":0,"Posy":0})", false},        // "Vh" for positional
        {R"({"Type":7,"Weight":1,"Vh0":0,"Vh1":1,"Vh2":2,"Vh3":3,"Alpha":1,"Beta":0})", false},
        {R"({"Type":6,"Weight":1,"Vh0":0,"Vh1":1,"LengthSqr":2})", true},
        {R"({"Type":"x","Weight":1,"Vh":0,"Posx":0,"Posy":0})", true},        // non-number type reads 0
        {R"({"Type":1.5,"Weight":1,"Vh":0,"Posx":0,"Posy":0})", true},        // non-integral type reads 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        QString why;
        auto constraint = Rect::ConstraintBase::read(QJsonDocument::fromJson(c.json).object(), &why);
        EXPECT_EQ(bool(constraint), c.valid);
        // The reason is filled in exactly when reading fails.
        EXPECT_EQ(why.isEmpty(), c.valid);
    }

    // The reason pointer may be left out. Neither "heavy" nor "3" is converted: a string gives 0
    // even when it spells a number.
    auto stringWeight = Rect::ConstraintBase::read(
        QJsonDocument::fromJson(R"({"Type":1,"Weight":"heavy","Vh0":2.5,"Vh1":"3"})").object());
    ASSERT_TRUE(stringWeight);
    EXPECT_EQ(stringWeight->weight, 0.0);
    EXPECT_EQ(stringWeight->vertex_indices()[0], 0);  // non-integral index reads 0
    EXPECT_EQ(stringWeight->vertex_indices()[1], 0);

    auto direction = std::dynamic_pointer_cast<Rect::DirectionConstraint>(Rect::ConstraintBase::read(
        QJsonDocument::fromJson(R"({"Type":2,"Weight":1,"Vh0":0,"Vh1":1,"Dirx":3,"Diry":4})").object()));
    ASSERT_TRUE(direction);
    // Unlike the constructor, read() does not normalise, so a direction from a file may have any
    // length, here 5.
    EXPECT_EQ(direction->dirx, 3.0);  // stored as read
    EXPECT_EQ(direction->diry, 4.0);

    auto fresh = std::dynamic_pointer_cast<Rect::BarycentricConstraint>(Rect::ConstraintBase::create(7));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->weight, 0.0);
    EXPECT_EQ(fresh->alpha, 1.0);
    // The index -1 names no vertex, so a constraint from create() needs its indices set before it
    // is evaluated.
    EXPECT_EQ(fresh->vertex_indices()[3], -1);
    EXPECT_EQ(std::dynamic_pointer_cast<Rect::LengthConstraint>(Rect::ConstraintBase::create(6))->length_sqr, 1.0);
}
