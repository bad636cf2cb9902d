/*
 * Checks how a polygon corner with constraint planes is written to and read from JSON, and how its
 * "ln" direction is chosen among the lines where pairs of those planes meet. Entry i of
 * constraint_points and entry i of constraint_normals together describe plane i. The direction
 * lives in the properties under "ln", so it travels with them through JSON, and a failed update
 * shows up as a missing key.
 */
#include "Data/ConstraintVertex.h"
#include "DataTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <cmath>

using namespace Xol;
using DataTest::parse_object;

namespace {

// A corner where the floor (z = 0) meets the walls x = 0 and y = 0, in that plane order.
ConstraintVertex floor_corner()
{
    ConstraintVertex v(Vec3d(0.0, 0.0, 0.0));
    v.constraint_points = {Vec3d(0, 0, 0), Vec3d(0, 0, 0), Vec3d(0, 0, 0)};
    // Pairs of these planes meet along the coordinate axes, so the one non-zero component of a
    // result tells which pair was chosen.
    v.constraint_normals = {Vec3d(0, 0, 1), Vec3d(1, 0, 0), Vec3d(0, 1, 0)};
    return v;
}

Vec3d ln_of(const ConstraintVertex& v)
{
    double ln[3] = {0, 0, 0};
    // A missing direction is reported here and the zero vector is returned, which no valid
    // direction equals.
    EXPECT_TRUE(v.get_ln(ln));
    return Vec3d(ln[0], ln[1], ln[2]);
}

}  // namespace

TEST(ConstraintVertex, WritesStoredFormAndReadsItBack)
{
    // The last coordinate needs double precision: as a float, the 0.125 next to 1e10 would be
    // lost.
    ConstraintVertex v(Vec3d(1.25, -2.5, 1e10 + 0.125));
    v.constraint_points = {Vec3d(1, 2, 3), Vec3d(4, 5, 6)};
    v.constraint_normals = {Vec3d(0, 0, 1), Vec3d(0, 1, 0)};
    // Given in descending order on purpose, since the stored array is expected in ascending order.
    v.label_hashes = {"zzzzzzzzz", "AAAAAAAAA"};
    v.properties.set_int("Custom", 7);
    v.set_ln(Vec3d(0, 0, 1));

    QJsonObject json;
    // to_json adds its keys to the object it is given, so keys already there have to survive.
    json.insert("other", 3);
    EXPECT_TRUE(v.to_json(json));
    EXPECT_EQ(json.value("other").toInt(), 3);
    EXPECT_EQ(json.value("v").toInt(), 1);
    EXPECT_EQ(json.value("p").toArray(), (QJsonArray{1.25, -2.5, 1e10 + 0.125}));
    // A constraint is stored as one row of six numbers, the point first and then the normal.
    EXPECT_EQ(json.value("constraints").toArray(),
              (QJsonArray{QJsonArray{1, 2, 3, 0, 0, 1}, QJsonArray{4, 5, 6, 0, 1, 0}}));
    const QJsonObject props = json.value("properties").toObject();
    EXPECT_EQ(props.value("LabelHashes").toObject().value("value").toArray(),
              (QJsonArray{"AAAAAAAAA", "zzzzzzzzz"}));
    EXPECT_EQ(props.value("Custom").toObject().value("type").toString(), "int");
    // The vertex itself does not gain the stored label entry.
    EXPECT_FALSE(v.properties.contains("LabelHashes"));

    testing::internal::CaptureStdout();
    ConstraintVertex r;
    ASSERT_TRUE(r.from_json(json));
    const std::string out = testing::internal::GetCapturedStdout();
    // Reading reports the labels on stdout, one line per label in stored order.
    EXPECT_EQ(out, "Insert tag: AAAAAAAAA\nInsert tag: zzzzzzzzz\n");
    EXPECT_EQ(r.position, v.position);
    EXPECT_EQ(r.constraint_points, v.constraint_points);
    EXPECT_EQ(r.constraint_normals, v.constraint_normals);
    EXPECT_EQ(r.label_hashes, v.label_hashes);
    // The label entry stays in the properties after reading.
    EXPECT_TRUE(r.properties.contains("LabelHashes"));
    int64_t custom = 0;
    EXPECT_TRUE(r.properties.get_int("Custom", custom));
    EXPECT_EQ(custom, 7);
    EXPECT_EQ(ln_of(r), Vec3d(0, 0, 1));
}

// The two keys differ when there is nothing to store: "constraints" is left out, while
// "properties" is written as an empty object.
TEST(ConstraintVertex, PlainVertexHasNoConstraintsKeyAndEmptyProperties)
{
    ConstraintVertex v(Vec3d(1, 2, 3));
    QJsonObject json;
    v.to_json(json);
    EXPECT_FALSE(json.contains("constraints"));
    ASSERT_TRUE(json.contains("properties"));
    EXPECT_TRUE(json.value("properties").toObject().isEmpty());

    // The target starts with three planes and a label, so the empty results prove that from_json
    // replaces old content and does not merge into it.
    ConstraintVertex r = floor_corner();
    r.label_hashes = {"abc"};
    ASSERT_TRUE(r.from_json(json));
    EXPECT_TRUE(r.constraint_points.empty());
    EXPECT_TRUE(r.constraint_normals.empty());
    EXPECT_TRUE(r.label_hashes.empty());
}

// A vertex that was read from JSON keeps "LabelHashes" among its properties. When its labels are
// cleared later, label_hashes decides: the leftover entry must not be written, or the old labels
// would come back on the next read.
TEST(ConstraintVertex, ClearedLabelsDropStaleLabelEntry)
{
    ConstraintVertex v;
    v.properties.set_string_vector("LabelHashes", {"old000000"});
    QJsonObject json;
    v.to_json(json);
    EXPECT_FALSE(json.value("properties").toObject().contains("LabelHashes"));
}

TEST(ConstraintVertex, LegacyPositionWinsOverPAndIsRoundedToFloat)
{
    const QJsonObject json = parse_object(R"({"p":[9,9,9],"x":0.1,"y":0.2,"z":1e-3})");
    ConstraintVertex v;
    ASSERT_TRUE(v.from_json(json));
    // 0.1 becomes about 0.1000000015 when it passes through float, so the expected values take the
    // same route. The 9s under "p" must not show up.
    EXPECT_EQ(v.position, Vec3d(double(0.1f), double(0.2f), double(1e-3f)));
    EXPECT_NE(v.position[0], 0.1);
}

TEST(ConstraintVertex, ObjectsWithoutPositionAreRejectedAndVertexKept)
{
    // The texts lack z, lack everything, or carry constraints alone. The last one shows that the
    // position is settled before anything is changed: its single row would otherwise have replaced
    // the three planes.
    for (const char* text : {R"({"x":1,"y":2})", R"({})", R"({"constraints":[[1,2,3,4,5,6]]})"}) {
        ConstraintVertex v = floor_corner();
        v.position = Vec3d(5, 6, 7);
        v.label_hashes = {"keep00000"};
        v.properties.set_int("k", 1);
        EXPECT_FALSE(v.from_json(parse_object(text))) << text;
        EXPECT_EQ(v.position, Vec3d(5, 6, 7));
        EXPECT_EQ(v.constraint_points.size(), 3u);
        EXPECT_EQ(v.label_hashes.size(), 1u);
        EXPECT_TRUE(v.properties.contains("k"));
    }
}

TEST(ConstraintVertex, MissingAndNonNumericValuesReadAsZero)
{
    ConstraintVertex v;
    // "a" and the absent third coordinate both read as 0. The row [1,2] gives the point (1, 2, 0)
    // and a zero normal, and true counts as non-numeric, so it reads as 0 and not 1.
    ASSERT_TRUE(v.from_json(parse_object(R"({"p":[1,"a"],"constraints":[[1,2],[true,1,1,1,1,1,1]]})")));
    EXPECT_EQ(v.position, Vec3d(1, 0, 0));
    ASSERT_EQ(v.constraint_points.size(), 2u);
    EXPECT_EQ(v.constraint_points[0], Vec3d(1, 2, 0));
    EXPECT_EQ(v.constraint_normals[0], Vec3d(0, 0, 0));
    EXPECT_EQ(v.constraint_points[1], Vec3d(0, 1, 1));
}

TEST(ConstraintVertex, RejectedPropertiesDoNotFailTheVertex)
{
    testing::internal::CaptureStderr();
    ConstraintVertex v;
    // Entry "b" has an unknown type and is logged and skipped. Entry "a" holds its int as a string
    // and is accepted. The return value reports on the vertex, not on its properties.
    EXPECT_TRUE(v.from_json(parse_object(R"({"p":[1,2,3],"properties":{"a":{"type":"int","value":"4"},
                                               "b":{"type":"bogus","value":1}}})")));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "VariantEntryMap: unknown type for key: b\n");
    EXPECT_TRUE(v.properties.contains("a"));
}

// get_ln succeeds when "ln" is a vector of three doubles. A missing key, an int and a vector of
// two are refused in turn.
TEST(ConstraintVertex, LnAccessors)
{
    ConstraintVertex v;
    double ln[3];
    EXPECT_FALSE(v.get_ln(ln));
    v.properties.set_int("ln", 3);
    EXPECT_FALSE(v.get_ln(ln));
    const double two[2] = {1, 2};
    v.properties.set_double_vector("ln", two, 2);
    EXPECT_FALSE(v.get_ln(ln));
    v.set_ln(Vec3d(0, 1, 0));
    EXPECT_EQ(ln_of(v), Vec3d(0, 1, 0));
    v.remove_ln();
    EXPECT_FALSE(v.properties.contains("ln"));
}

TEST(ConstraintVertex, FloorCornerChoosesVerticalWallLine)
{
    // Horizontal polygon: the previous and next corners lie on the floor.
    ConstraintVertex v = floor_corner();
    // The edges from the origin to (1, 0, 0) and (0, 1, 0) span the floor, so the corner normal is
    // vertical and plays the part that the explicit z direction has below.
    ASSERT_TRUE(v.update_ln_from_neighbours(ConstraintVertex(Vec3d(1, 0, 0)), ConstraintVertex(Vec3d(0, 1, 0))));
    const Vec3d byNeighbours = ln_of(v);
    EXPECT_NEAR(std::abs(byNeighbours[2]), 1.0, 1e-12);

    ConstraintVertex w = floor_corner();
    ASSERT_TRUE(w.update_ln_from_direction(Vec3d(0, 0, 1)));
    // Exact equality holds because the reference picks a line but does not supply its numbers.
    EXPECT_EQ(ln_of(w), byNeighbours);
    // Planes 1 (x = 0) and 2 (y = 0) meet along the direction the intersection gives: +z.
    EXPECT_EQ(ln_of(w), Vec3d(0, 0, 1));
}

TEST(ConstraintVertex, ChosenLineFollowsReferenceDirection)
{
    struct Case {
        Vec3d reference;
        Vec3d expected;
    };
    // Lines: planes 0,1 meet along y, planes 1,2 along z, planes 2,0 along x (signs as the
    // intersection produces them).
    const Case cases[] = {
        {Vec3d(0, 0, 1), Vec3d(0, 0, 1)},
        {Vec3d(0.1, 0.9, 0.1), Vec3d(0, 1, 0)},
        {Vec3d(-0.9, 0.1, 0.1), Vec3d(-1, 0, 0)},
    };
    // The line best aligned with the reference is chosen. For (-0.9, 0.1, 0.1) the x line scores
    // 0.9 in size against 0.1 for the other two. Signs are left out of the comparison.
    for (const Case& c : cases) {
        ConstraintVertex v = floor_corner();
        ASSERT_TRUE(v.update_ln_from_direction(c.reference));
        const Vec3d ln = ln_of(v);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(std::abs(ln[k]), std::abs(c.expected[k]), 1e-12);
    }
}

TEST(ConstraintVertex, EqualScoresPickTheHigherCandidate)
{
    // A reference equally inclined to all three lines: candidate 2 (planes 0 and 1) wins.
    ConstraintVertex v = floor_corner();
    ASSERT_TRUE(v.update_ln_from_direction(Vec3d(1, 1, 1)));
    const Vec3d ln = ln_of(v);
    // A y component of 1 identifies planes 0 and 1. On a tie the later candidate has to replace
    // the earlier one, and changing that comparison would change the stored direction.
    EXPECT_NEAR(std::abs(ln[1]), 1.0, 1e-12);
}

// An update needs exactly three planes, with no two of them parallel, and a usable reference. When
// one of these is missing, the old "ln" is removed, so a direction from an earlier shape cannot
// linger.
TEST(ConstraintVertex, FailedUpdatesLeaveNoLn)
{
    ConstraintVertex two = floor_corner();
    two.constraint_points.pop_back();
    two.constraint_normals.pop_back();

    ConstraintVertex four = floor_corner();
    four.constraint_points.push_back(Vec3d(0, 0, 0));
    four.constraint_normals.push_back(Vec3d(1, 1, 0).normalized());

    ConstraintVertex parallel = floor_corner();
    // This plane is now parallel to the floor. The other two pairs still meet in lines, yet the
    // whole update fails.
    parallel.constraint_normals[2] = Vec3d(0, 0, -1);

    for (ConstraintVertex* v : {&two, &four, &parallel}) {
        v->set_ln(Vec3d(1, 0, 0));
        EXPECT_FALSE(v->update_ln_from_direction(Vec3d(0, 0, 1)));
        EXPECT_FALSE(v->properties.contains("ln"));
        // Set again because the first failed update has just removed it; without this the second
        // check would prove nothing.
        v->set_ln(Vec3d(1, 0, 0));
        EXPECT_FALSE(v->update_ln_from_neighbours(ConstraintVertex(Vec3d(1, 0, 0)), ConstraintVertex(Vec3d(0, 1, 0))));
        EXPECT_FALSE(v->properties.contains("ln"));
    }

    // Previous, this and next on one line: no corner normal.
    ConstraintVertex straight = floor_corner();
    straight.set_ln(Vec3d(1, 0, 0));
    // The three planes are fine here. The edges towards (-1, 0, 0) and (2, 0, 0) are parallel, so
    // their cross product is zero and there is no reference to compare with.
    EXPECT_FALSE(straight.update_ln_from_neighbours(ConstraintVertex(Vec3d(-1, 0, 0)), ConstraintVertex(Vec3d(2, 0, 0))));
    EXPECT_FALSE(straight.properties.contains("ln"));
}

TEST(ConstraintVertex, TiltedPlanesGiveLineOnBothPlanes)
{
    ConstraintVertex v(Vec3d(0, 0, 0));
    v.constraint_points = {Vec3d(0, 0, 1), Vec3d(2, 0, 0), Vec3d(0, 3, 0)};
    v.constraint_normals = {Vec3d(0.2, 0.1, 1).normalized(), Vec3d(1, 0.3, 0).normalized(),
                            Vec3d(0.1, 1, 0.2).normalized()};
    ASSERT_TRUE(v.update_ln_from_direction(Vec3d(0, 0, 1)));
    const Vec3d ln = ln_of(v);
    // The normals are not perpendicular to one another, so their cross product is shorter than 1
    // and must be normalised.
    EXPECT_NEAR(ln.norm(), 1.0, 1e-12);
    // The winner runs in planes 1 and 2 (the near-vertical wall-wall line).
    EXPECT_NEAR(OpenMesh::dot(ln, v.constraint_normals[1]), 0.0, 1e-12);
    // A direction lies in a plane when its dot product with the normal is zero.
    EXPECT_NEAR(OpenMesh::dot(ln, v.constraint_normals[2]), 0.0, 1e-12);
}

TEST(ConstraintVertex, CopiesAreDeepAndTravelThroughQVariant)
{
    // Lookup by name finds registered types, so the registration has to come before the fromName
    // calls.
    register_constraint_vertex_metatypes();
    EXPECT_TRUE(QMetaType::fromName("ConstraintVertex").isValid());
    EXPECT_TRUE(QMetaType::fromName("ConstraintVertexVec").isValid());

    ConstraintVertex a = floor_corner();
    a.label_hashes = {"x"};
    ConstraintVertex b = a;
    b.constraint_points[0] = Vec3d(9, 9, 9);
    b.label_hashes.insert("y");
    b.properties.set_int("n", 1);
    EXPECT_EQ(a.constraint_points[0], Vec3d(0, 0, 0));
    EXPECT_EQ(a.label_hashes.size(), 1u);
    EXPECT_FALSE(a.properties.contains("n"));

    const QVariant var = QVariant::fromValue(ConstraintVertexVec{a, b});
    const ConstraintVertexVec back = var.value<ConstraintVertexVec>();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].constraint_points[0], Vec3d(9, 9, 9));
}
