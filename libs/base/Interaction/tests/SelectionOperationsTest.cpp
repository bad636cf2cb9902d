// Inside tests of the seven selection kinds, their combination rule and their JSON objects.

#include "Interaction/SelectionBase.h"
#include "Interaction/SplatDataSelection.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace Xol {
namespace {

// Wraps one point for a selection's inside test. The wrapper takes addresses, so the point and the
// origin have to live until the call returns, which holds for temporaries written in the call.
// Without further arguments the point is unlabelled (-1) and has no scanner origin.
bool inside_at(const SelectionBase& op, const Vec3f& p, int label = -1, const Vec3f* origin = nullptr)
{
    SelectionDataInterfaceSimple point(&p, label, origin);
    return op.isInside(point);
}

Polygon2D make_polygon(std::initializer_list<Vec2f> points)
{
    Polygon2D polygon;
    for (const Vec2f& p : points)
        polygon.add_point(p);
    return polygon;
}

// Keeps the corners in the given order, which matters for the occlusion tests, where the winding
// decides which way the polygon faces.
Polygon3D make_polygon3(std::initializer_list<Vec3f> points)
{
    Polygon3D polygon;
    for (const Vec3f& p : points)
        polygon.add_point(p);
    return polygon;
}

// With this projection the coordinates of a point are its device coordinates, and w is 1.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct InsideCase
{
    // Printed when the case fails, since all cases share one line of code.
    const char* what;
    Vec3f point;
    bool inside;
};

void expect_cases(const SelectionBase& op, std::initializer_list<InsideCase> cases)
{
    for (const InsideCase& c : cases)
        EXPECT_EQ(inside_at(op, c.point), c.inside) << c.what;
}

// --- inside tests ----------------------------------------------------------------------------

TEST(SelectionInside, SphereIncludesItsSurface)
{
    const SphereSelection sphere(Vec3f(1, 2, 3), 2.0f, true, SelectionBase::Union);
    // The surface points lie exactly 2 from the centre, and small whole numbers keep that distance
    // exact in float, so they test the inclusive comparison and not rounding.
    expect_cases(sphere, {{"centre", Vec3f(1, 2, 3), true},
                          {"on the surface", Vec3f(3, 2, 3), true},
                          {"on the surface below", Vec3f(1, 2, 1), true},
                          {"just outside", Vec3f(3.001f, 2, 3), false}});
}

TEST(SelectionInside, ClipPlaneIncludesThePlaneOnTheNormalSide)
{
    // The normal is given with length 2 and has to come out with length 1.
    const ClipPlaneSelection plane(Vec3f(0, 0, 1), Vec3f(0, 0, 2), true, SelectionBase::Union);
    EXPECT_FLOAT_EQ(plane.normal()[2], 1.0f);
    // The first point is far from the plane's base point but at signed distance 0, which counts as
    // inside.
    expect_cases(plane, {{"on the plane", Vec3f(7, -3, 1), true},
                         {"normal side", Vec3f(0, 0, 5), true},
                         {"just behind", Vec3f(0, 0, 0.999f), false}});
}

// With a zero normal the signed distance of any point is 0, and the inclusive comparison would
// accept them all, so this input needs a rule of its own. The same holds for the extrusion, whose
// zero first axis leaves it without a normal. The origin lies within the polygon, so only that
// rule can refuse it there.
TEST(SelectionInside, ZeroNormalOrAxisContainsNoPoint)
{
    const ClipPlaneSelection plane(Vec3f(0, 0, 0), Vec3f(0, 0, 0), true, SelectionBase::Union);
    const ExtrudedPolygonSelection extruded(Vec3f(0, 0, 0), Vec3f(0, 0, 0), Vec3f(0, 1, 0),
                                            make_polygon({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}), 10.0f, true,
                                            SelectionBase::Union);
    for (const Vec3f& p : {Vec3f(0, 0, 0), Vec3f(1, 1, 1), Vec3f(-1, -1, -1)}) {
        EXPECT_FALSE(inside_at(plane, p));
        EXPECT_FALSE(inside_at(extruded, p));
    }
}

TEST(SelectionInside, ExtrudedPolygonIncludesBothCaps)
{
    const Polygon2D square = make_polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The axes have lengths 2 and 3 on purpose. They must be scaled to unit length, otherwise the
    // point (0.5, 0.5) would map to (1, 1.5) and fall outside the unit square.
    const ExtrudedPolygonSelection box(Vec3f(0, 0, 0), Vec3f(2, 0, 0), Vec3f(0, 3, 0), square, 2.0f, true,
                                       SelectionBase::Union);
    EXPECT_FLOAT_EQ(box.normal()[2], 1.0f);
    expect_cases(box, {{"height 0", Vec3f(0.5f, 0.5f, 0), true},
                       {"height offset", Vec3f(0.5f, 0.5f, 2), true},
                       {"above", Vec3f(0.5f, 0.5f, 2.001f), false},
                       {"below", Vec3f(0.5f, 0.5f, -0.001f), false},
                       {"beside the polygon", Vec3f(1.5f, 0.5f, 1), false}});

    // A negative offset leaves no height that is at least 0 and at most -1, so the body is empty;
    // it is not extruded to the other side.
    const ExtrudedPolygonSelection negative(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), square, -1.0f, true,
                                            SelectionBase::Union);
    expect_cases(negative, {{"height 0", Vec3f(0.5f, 0.5f, 0), false}, {"below", Vec3f(0.5f, 0.5f, -0.5f), false}});
}

TEST(SelectionInside, LabelMatchesExactly)
{
    const LabelSelection three(3, true, SelectionBase::Union);
    // The value -1 is compared like any other label, so unlabelled points can be selected on
    // purpose.
    const LabelSelection none(-1, true, SelectionBase::Union);
    const Vec3f p(0, 0, 0);
    EXPECT_TRUE(inside_at(three, p, 3));
    EXPECT_FALSE(inside_at(three, p, 4));
    EXPECT_FALSE(inside_at(three, p, -1));
    EXPECT_TRUE(inside_at(none, p, -1));
    EXPECT_FALSE(inside_at(none, p, 0));
}

TEST(SelectionInside, EmptyNeverContains)
{
    // Only the inside flag is given; the operator is union, which the JSON test below confirms.
    const EmptySelection empty(false);
    EXPECT_FALSE(inside_at(empty, Vec3f(0, 0, 0)));
    SelectionDataInterfaceSimple point;
    const Vec3f p(1, 2, 3);
    point.position = &p;
    // Inside false with union: selects every point whatever came before.
    EXPECT_TRUE(empty.apply(point, false));
    // The point is not inside and the flag asks for points that are not, so it matches, and the
    // union yields true for either previous state.
    EXPECT_TRUE(empty.apply(point, true));
}

TEST(SelectionInside, LassoTestsTheDeviceCubeInclusively)
{
    // Pixels of a 100 x 100 window: the whole device square.
    const ScreenLassoSelection lasso(make_polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), kIdentity, 100, 100,
                                     true, SelectionBase::Union);
    // Pixels map to the device range by 2 * pixel / size - 1, so 100 of 100 gives 1 and 0 gives
    // -1. The y axis is not flipped for pixel polygons.
    EXPECT_FLOAT_EQ(lasso.device_polygon().points[2][0], 1.0f);
    EXPECT_FLOAT_EQ(lasso.device_polygon().points[0][1], -1.0f);
    // The depth limits -1 and 1 and the polygon's border all count as inside.
    expect_cases(lasso, {{"centre", Vec3f(0, 0, 0), true},
                         {"near plane", Vec3f(0, 0, -1), true},
                         {"far plane", Vec3f(0, 0, 1), true},
                         {"left border", Vec3f(-1, 0, 0), true},
                         {"beyond far", Vec3f(0, 0, 1.001f), false},
                         {"beyond left", Vec3f(-1.001f, 0, 0), false}});
}

TEST(SelectionInside, LassoDividesByWUnlessItIsZero)
{
    // The right half of the device square.
    const Polygon2D right = make_polygon({{50, 0}, {100, 0}, {100, 100}, {50, 100}});
    // The matrix is stored by columns, so element 11 adds z to w and the 0 in element 15 removes
    // the constant part.
    float wFromZ[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};  // w = z
    const ScreenLassoSelection byZ(right, wFromZ, 100, 100, true, SelectionBase::Union);
    EXPECT_TRUE(inside_at(byZ, Vec3f(0.5f, 0.5f, 0)));  // w = 0: undivided
    EXPECT_TRUE(inside_at(byZ, Vec3f(0.5f, 0.5f, 1)));  // w = 1
    // Dividing (0.5, 0.5, -1) by -1 gives (-0.5, -0.5, 1), which is in the left half and so
    // outside the lasso.
    EXPECT_FALSE(inside_at(byZ, Vec3f(0.5f, 0.5f, -1)));  // w = -1: x turns negative

    // A negative w divides like any other value. The point (0.5, 0.5, 0) moves to x = -0.5 and
    // drops out, while (-0.5, 0.5, 0) moves to x = 0.5 and comes in.
    float negative[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1};  // w = -1
    const ScreenLassoSelection behind(right, negative, 100, 100, true, SelectionBase::Union);
    EXPECT_FALSE(inside_at(behind, Vec3f(0.5f, 0.5f, 0)));
    EXPECT_TRUE(inside_at(behind, Vec3f(-0.5f, 0.5f, 0)));
}

TEST(SelectionInside, ZeroSizeLassoContainsNoPoint)
{
    const Polygon2D polygon = make_polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // Either size alone being 0 would mean a division by zero in the pixel mapping, so each is
    // tried by itself and then both together.
    for (auto [w, h] : {std::pair{0, 100}, std::pair{100, 0}, std::pair{0, 0}}) {
        const ScreenLassoSelection lasso(polygon, kIdentity, w, h, true, SelectionBase::Union);
        EXPECT_FALSE(inside_at(lasso, Vec3f(0, 0, 0))) << w << " x " << h;
        // The device polygon is left empty instead of being filled with infinite or undefined
        // coordinates.
        EXPECT_TRUE(lasso.device_polygon().empty());
    }
}

TEST(SelectionInside, ViewportLassoFlipsY)
{
    ScreenLassoSelection lasso;
    // Relies on a default-constructed matrix being the identity, so points are given in device
    // coordinates again.
    GLMatrix4f identity;
    // Left half of the viewport, y downwards.
    lasso.set_lasso(make_polygon({{0, 0}, {0.5f, 0}, {0.5f, 0.25f}, {0, 0.25f}}), identity);
    // The viewport polygon is kept as pixels of a 1 x 1 window, so the usual pixel mapping can be
    // used on it.
    EXPECT_EQ(lasso.width(), 1);
    EXPECT_EQ(lasso.height(), 1);
    // The corner at y = 0.25 from the top becomes 1 - 0.25 = 0.75 from the bottom, and then 2 *
    // 0.75 - 1 = 0.5 in device coordinates.
    EXPECT_FLOAT_EQ(lasso.screen_polygon().points[2][1], 0.75f);
    EXPECT_FLOAT_EQ(lasso.device_polygon().points[2][1], 0.5f);
    // The top quarter of the viewport is device y in [0.5, 1].
    EXPECT_TRUE(inside_at(lasso, Vec3f(-0.5f, 0.75f, 0)));
    EXPECT_FALSE(inside_at(lasso, Vec3f(-0.5f, -0.75f, 0)));
    // The height fits, but the lasso covers only device x from -1 to 0.
    EXPECT_FALSE(inside_at(lasso, Vec3f(0.5f, 0.75f, 0)));
}

// --- occlusion -------------------------------------------------------------------------------

// A square in the plane z = 1 seen from a scanner above it. `facing_up` orders the corners
// counter-clockwise from above (normal +z, towards the scanner).
Polygon3D square_at_z1(bool facing_up)
{
    if (facing_up)
        return make_polygon3({{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}});
    // The same corners the other way round, so the normal is -z and points away from the scanner.
    return make_polygon3({{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}});
}

struct OcclusionCase
{
    const char* what;
    bool facing_up;
    // When set, polygons facing the scanner hide points as well.
    bool two_sided;
    // Subtracted from the distance between scanner and point; a hit has to come before what is
    // left.
    double offset;
    Vec3f point;
    Vec3f scanner;
    bool inside;
};

TEST(SelectionInside, OcclusionPolygonTable)
{
    // The ray starts at the scanner, and a point counts as inside, that is hidden, when 0 <= t <
    // distance - offset. From z = 5 the plane z = 1 is hit at t = 4 and the origin is 5 away. An
    // offset of 1 leaves 4, which is not greater than t, so the point is visible; an offset of 0.5
    // leaves 4.5 and hides it. The slanted ray crosses the plane three quarters of the way along,
    // at x = 0.375, inside the square.
    const OcclusionCase cases[] = {
        {"hidden", false, false, 0.0, {0, 0, 0}, {0, 0, 5}, true},
        {"front face is skipped", true, false, 0.0, {0, 0, 0}, {0, 0, 5}, false},
        {"front face with two sides", true, true, 0.0, {0, 0, 0}, {0, 0, 5}, true},
        {"point in front of the polygon", false, false, 0.0, {0, 0, 2}, {0, 0, 5}, false},
        {"ray misses", false, false, 0.0, {3, 0, 0}, {3, 0, 5}, false},
        {"hit exactly at dist - offset", false, false, 1.0, {0, 0, 0}, {0, 0, 5}, false},
        {"hit before dist - offset", false, false, 0.5, {0, 0, 0}, {0, 0, 5}, true},
        {"polygon behind the scanner (t < 0)", false, true, 0.0, {0, 0, 0}, {0, 0, 0.5f}, false},
        {"face just in front of the point", false, false, 0.0, {0, 0, 0.999f}, {0, 0, 5}, true},
        {"slanted ray", false, false, 0.0, {0.5f, 0, 0}, {0, 0, 4}, true},
    };
    for (const OcclusionCase& c : cases) {
        const OcclusionPolygonSelection op(square_at_z1(c.facing_up), c.two_sided, true, SelectionBase::Union,
                                           c.offset);
        // Stops the test if the square was not split into two triangles, since the inside results
        // would mean little then.
        ASSERT_EQ(op.triangles().size(), 2u) << c.what;
        EXPECT_EQ(inside_at(op, c.point, -1, &c.scanner), c.inside) << c.what;
    }
}

TEST(SelectionInside, OcclusionNearTheScannerUsesTheUnnormalisedVector)
{
    // Scanner 5e-5 above the point, polygon half-way: with a unit direction t would be 2.5e-5
    // (hidden); with the vector itself t is 0.5, beyond the distance.
    const Polygon3D polygon =
        make_polygon3({{-1, -1, 2.5e-5f}, {-1, 1, 2.5e-5f}, {1, 1, 2.5e-5f}, {1, -1, 2.5e-5f}});
    // Two-sided, so the winding cannot be the reason for a miss.
    const OcclusionPolygonSelection op(polygon, true, true, SelectionBase::Union, 0.0);
    const Vec3f scanner(0, 0, 5e-5f);
    EXPECT_FALSE(inside_at(op, Vec3f(0, 0, 0), -1, &scanner));
    const Vec3f far(0, 0, 5);
    // From 5 away the direction is normalised, so t is 4.999975, just short of the distance, and
    // the same polygon hides the point.
    EXPECT_TRUE(inside_at(op, Vec3f(0, 0, 0), -1, &far));
}

TEST(SelectionInside, OcclusionWithoutOriginOrTriangulationContainsNothing)
{
    // This polygon hides the tested point from a scanner at z = 5, as the table shows, so the
    // false below comes from the missing origin.
    const OcclusionPolygonSelection op(square_at_z1(false), true, true, SelectionBase::Union, 0.0);
    EXPECT_FALSE(inside_at(op, Vec3f(0, 0, 0), -1, nullptr));

    // Captured from before the two polygons are built, so that any messages about their failed
    // triangulation stay out of the plain test output.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // Three corners on one line enclose no area, so there is nothing a ray could hit.
    const OcclusionPolygonSelection line(make_polygon3({{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}), true, true,
                                         SelectionBase::Union, 0.0);
    const OcclusionPolygonSelection two(make_polygon3({{0, 0, 1}, {1, 0, 1}}), true, true, SelectionBase::Union,
                                        0.0);
    testing::internal::GetCapturedStdout();
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    // Placed so that its ray to the tested point passes through both lines at (0.5, 0, 1).
    const Vec3f scanner(0.5f, 0, 5);
    EXPECT_FALSE(inside_at(line, Vec3f(0.5f, 0, 0), -1, &scanner));
    EXPECT_TRUE(two.triangles().empty());
    EXPECT_FALSE(inside_at(two, Vec3f(0.5f, 0, 0), -1, &scanner));
}

// Checks the bare intersection, which knows neither the facing rule nor the distance limit. Those
// belong to the selection, so hits from either side and behind the origin are reported here with
// their t.
TEST(SelectionInside, MollerTrumboreHitsBothFacesAndRejectsParallelRays)
{
    const Vec3d a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    double t = 0.0;
    // An assertion, because t is meaningful only after a hit.
    ASSERT_TRUE(intersect_ray_triangle(Vec3d(0.25, 0.25, 2), Vec3d(0, 0, -1), a, b, c, t));
    EXPECT_DOUBLE_EQ(t, 2.0);
    ASSERT_TRUE(intersect_ray_triangle(Vec3d(0.25, 0.25, -2), Vec3d(0, 0, 1), a, b, c, t));
    EXPECT_DOUBLE_EQ(t, 2.0);
    // Behind the origin: a hit with negative t (the caller rejects it).
    ASSERT_TRUE(intersect_ray_triangle(Vec3d(0.25, 0.25, 2), Vec3d(0, 0, 1), a, b, c, t));
    EXPECT_DOUBLE_EQ(t, -2.0);
    // The direction lies in a plane parallel to the triangle, so the determinant is 0 and there is
    // no t to compute.
    EXPECT_FALSE(intersect_ray_triangle(Vec3d(0.25, 0.25, 2), Vec3d(1, 0, 0), a, b, c, t));
    // |det| below 1e-6.
    EXPECT_FALSE(intersect_ray_triangle(Vec3d(0.25, 0.25, 2), Vec3d(1, 0, -1e-7), a, b, c, t));
    // The ray reaches the triangle's plane at (0.75, 0.75), where the coordinates add up to 1.5;
    // inside the triangle their sum is at most 1.
    EXPECT_FALSE(intersect_ray_triangle(Vec3d(0.75, 0.75, 2), Vec3d(0, 0, -1), a, b, c, t));
}

// --- combination rule ------------------------------------------------------------------------

TEST(SelectionApply, UnionAndIntersectionForInsideAndOutside)
{
    const Vec3f in(0, 0, 0), out(5, 0, 0);
    struct Case
    {
        bool inside;
        int op;
        // Result of the selections applied before this one.
        bool current;
        // Points to one of the two vectors above; its x value also tells them apart in the failure
        // message.
        const Vec3f* p;
        bool expected;
    };
    // A point matches when its inside result equals the flag. Union gives current or match,
    // intersection gives current and match. With the flag false and union, the point in the sphere
    // does not match and stays false, while the one outside matches and becomes true. Under
    // intersection a match cannot bring back a point that was already dropped.
    const Case cases[] = {
        {true, SelectionBase::Union, false, &in, true},         {true, SelectionBase::Union, false, &out, false},
        {true, SelectionBase::Union, true, &out, true},         {false, SelectionBase::Union, false, &out, true},
        {false, SelectionBase::Union, false, &in, false},       {true, SelectionBase::Intersection, true, &in, true},
        {true, SelectionBase::Intersection, true, &out, false}, {true, SelectionBase::Intersection, false, &in, false},
        {false, SelectionBase::Intersection, true, &out, true}, {false, SelectionBase::Intersection, true, &in, false},
    };
    for (const Case& c : cases) {
        const SphereSelection sphere(Vec3f(0, 0, 0), 1.0f, c.inside, c.op);
        SelectionDataInterfaceSimple point(c.p);
        EXPECT_EQ(sphere.apply(point, c.current), c.expected)
            << c.inside << " " << c.op << " " << c.current << " " << (*c.p)[0];
    }
}

// --- JSON ------------------------------------------------------------------------------------

std::shared_ptr<SelectionBase> sample_of_kind(int type)
{
    // Unsymmetric on purpose, so that swapping rows and columns on writing or reading would change
    // the stored values.
    const float projection[16] = {0.5f, 0, 0, 0.25f, 0, 1.5f, 0, 0, 0.125f, 0, -1, -1, 3, 4, -2, 1};
    switch (type) {
    case 1:
        return std::make_shared<ScreenLassoSelection>(make_polygon({{10, 20}, {300, 25}, {150, 400}}), projection,
                                                      640, 480, false, SelectionBase::Intersection);
    case 2: return std::make_shared<SphereSelection>(Vec3f(1.5f, -2.25f, 3.1f), 0.7f, false, SelectionBase::Union);
    case 3:
        return std::make_shared<ClipPlaneSelection>(Vec3f(1, 2, 3), Vec3f(0.3f, -0.4f, 0.5f), true,
                                                    SelectionBase::Intersection);
    case 4:
        return std::make_shared<ExtrudedPolygonSelection>(Vec3f(1, 2, 3), Vec3f(1, 1, 0), Vec3f(-1, 1, 0.2f),
                                                          make_polygon({{0, 0}, {2, 0.5f}, {1, 3}}), 2.5f, true,
                                                          SelectionBase::Union);
    // The probes of the round-trip test carry the same label, 42, so this selection really matches
    // them.
    case 5: return std::make_shared<LabelSelection>(42, false, SelectionBase::Intersection);
    case 6:
        return std::make_shared<OcclusionPolygonSelection>(square_at_z1(false), true, false,
                                                           SelectionBase::Intersection, 0.3);
    case 7: return std::make_shared<EmptySelection>(false);
    // Types outside 1 to 7 have no sample.
    default: return nullptr;
    }
}

// Equal objects, numbers within a relative 1e-6 (unit vectors are normalised again when they
// are read, which may change their last bit).
void expect_json_near(const QJsonValue& a, const QJsonValue& b, const std::string& where)
{
    if (a.isDouble() && b.isDouble()) {
        // The added 1 makes the tolerance absolute near zero: a stored 0 allows 1e-6, a stored 300
        // about 3e-4.
        EXPECT_NEAR(a.toDouble(), b.toDouble(), 1e-6 * (1.0 + std::abs(b.toDouble()))) << where;
    } else if (a.isObject() && b.isObject()) {
        // Qt returns the keys sorted, so this compares the sets of keys and the order of insertion
        // plays no part.
        EXPECT_EQ(a.toObject().keys(), b.toObject().keys()) << where;
        for (const QString& key : b.toObject().keys())
            expect_json_near(a.toObject().value(key), b.toObject().value(key), where + "." + key.toStdString());
    } else if (a.isArray() && b.isArray()) {
        // An assertion, so that arrays of different length are not walked past the end of the
        // shorter one.
        ASSERT_EQ(a.toArray().size(), b.toArray().size()) << where;
        for (int i = 0; i < b.toArray().size(); ++i)
            expect_json_near(a.toArray().at(i), b.toArray().at(i), where + "[" + std::to_string(i) + "]");
    } else {
        // Texts, flags and values of different kinds must be equal exactly.
        EXPECT_EQ(a, b) << where;
    }
}

// Writes each kind, reads it back from text into a fresh object and compares the two by their
// JSON, their flags and their results on a few points. The last two matter because data derived
// while reading does not show in the JSON.
TEST(SelectionJson, RoundTripPerKind)
{
    const Vec3f probes[] = {{0, 0, 0}, {1.5f, -2, 3}, {2, 2, 4}, {0.2f, 0.3f, 0.1f}, {0.6f, 0.4f, -5}};
    // Passed for all kinds, although only the occlusion polygon needs an origin.
    const Vec3f scanner(0.1f, 0.1f, 6);
    for (int type = 1; type <= 7; ++type) {
        const auto original = sample_of_kind(type);
        QJsonObject written;
        original->write(written);
        EXPECT_EQ(written.value("type").toInt(), type);

        // Through the text form, as files store it.
        const QJsonObject parsed = QJsonDocument::fromJson(QJsonDocument(written).toJson()).object();
        // Makes a default object of the right class from the stored number; read() then fills it.
        const auto copy = create_selection(type);
        ASSERT_TRUE(copy);
        copy->read(parsed);
        QJsonObject rewritten;
        copy->write(rewritten);
        // Compared with a tolerance, because reading normalises unit vectors again.
        expect_json_near(rewritten, written, "type " + std::to_string(type));
        EXPECT_EQ(copy->inside(), original->inside());
        EXPECT_EQ(copy->selection_operator(), original->selection_operator());
        for (const Vec3f& p : probes)
            EXPECT_EQ(inside_at(*copy, p, 42, &scanner), inside_at(*original, p, 42, &scanner)) << "type " << type;

        const auto cloned = original->clone();
        QJsonObject clonedJson;
        cloned->write(clonedJson);
        // Cloning does not go through the text form, so the objects must agree exactly here.
        EXPECT_EQ(clonedJson, written);
    }
}

TEST(SelectionJson, KeysAsStored)
{
    QJsonObject lasso;
    sample_of_kind(1)->write(lasso);
    // The matrix is an object with 16 named elements, not an array, so both the names and their
    // row and column order are part of the format.
    const QJsonObject m = lasso.value("projection").toObject();
    EXPECT_EQ(m.size(), 16);
    // "_" row column: element (0, 3) is the x translation, (3, 0) the first w coefficient.
    EXPECT_DOUBLE_EQ(m.value("_03").toDouble(), 3.0);
    // This is element 3 of the array in sample_of_kind(), the last one of the first column; the
    // 3.0 above is element 12, the first of the fourth column.
    EXPECT_DOUBLE_EQ(m.value("_30").toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(m.value("_22").toDouble(), -1.0);
    EXPECT_EQ(lasso.value("operator").toString(), "intersection");
    EXPECT_EQ(lasso.value("polygon").toArray().at(1).toObject().value("x").toDouble(), 300.0);

    QJsonObject empty;
    sample_of_kind(7)->write(empty);
    // The list is complete and sorted, so an additional key would fail the test as well.
    EXPECT_EQ(empty.keys(), (QStringList{"inside", "operator", "type"}));
    EXPECT_EQ(empty.value("operator").toString(), "union");

    QJsonObject occlusion;
    sample_of_kind(6)->write(occlusion);
    for (const char* key : {"polygon", "two-sided", "offset"})
        EXPECT_TRUE(occlusion.contains(key)) << key;
    // Corners in space need a z value, unlike the points of the lasso polygon.
    EXPECT_EQ(occlusion.value("polygon").toArray().at(0).toObject().keys(), (QStringList{"x", "y", "z"}));
}

struct MissingKeyCase
{
    int type;
    // Looks at the fields of one kind after reading; the flag, the operator and the type are
    // checked in the loop for all kinds.
    std::function<void(const SelectionBase&)> check;
};

TEST(SelectionJson, MissingAndMistypedKeysGiveDefaults)
{
    const MissingKeyCase cases[] = {
        {1,
         [](const SelectionBase& op) {
             // The cast holds because the type number beside this function is the one passed to
             // create_selection().
             const auto& l = static_cast<const ScreenLassoSelection&>(op);
             EXPECT_EQ(l.width(), 0);
             EXPECT_EQ(l.height(), 0);
             EXPECT_TRUE(l.screen_polygon().empty());
             for (int i = 0; i < 16; ++i)
                 EXPECT_EQ(l.projection()[i], 0.0f);
         }},
        {2,
         [](const SelectionBase& op) {
             const auto& s = static_cast<const SphereSelection&>(op);
             EXPECT_EQ(s.centre(), Vec3f(0, 0, 0));
             EXPECT_EQ(s.radius(), 0.0f);
         }},
        {3, [](const SelectionBase& op) { EXPECT_EQ(static_cast<const ClipPlaneSelection&>(op).point(), Vec3f(0, 0, 0)); }},
        {4,
         [](const SelectionBase& op) {
             const auto& e = static_cast<const ExtrudedPolygonSelection&>(op);
             EXPECT_EQ(e.offset(), 0.0f);
             EXPECT_TRUE(e.polygon().empty());
         }},
        {5, [](const SelectionBase& op) { EXPECT_EQ(static_cast<const LabelSelection&>(op).label(), 0); }},
        {6,
         [](const SelectionBase& op) {
             const auto& o = static_cast<const OcclusionPolygonSelection&>(op);
             EXPECT_FALSE(o.two_sided());
             EXPECT_EQ(o.offset(), 0.0);
             EXPECT_TRUE(o.triangles().empty());
         }},
        {7, [](const SelectionBase&) {}},
    };
    // Wrong value types everywhere: strings for numbers and flags, a number for the operator.
    QJsonObject mistyped{{"inside", "yes"}, {"operator", 0},     {"width", "640"}, {"r", "big"},
                         {"label", true},   {"two-sided", 1},    {"offset", "2"},  {"polygon", "none"},
                         {"projection", 3}, {"cx", QJsonArray{}}};
    for (const MissingKeyCase& c : cases) {
        // An empty object covers missing keys and the second one covers wrong types; both must
        // lead to the same defaults.
        for (const QJsonObject& object : {QJsonObject(), mistyped}) {
            // A fresh object for each reading, so no value from the previous one can remain.
            const auto op = create_selection(c.type);
            op->read(object);
            EXPECT_FALSE(op->inside()) << c.type;
            // A missing operator reads as intersection, even for the empty selection, which starts
            // out with union when it is constructed directly.
            EXPECT_EQ(op->selection_operator(), SelectionBase::Intersection) << c.type;
            // Neither object has a type key, so the number comes from the class itself.
            EXPECT_EQ(op->type(), c.type);
            c.check(*op);
        }
    }
}

TEST(SelectionJson, OnlyExactUnionReadsAsUnion)
{
    // The comparison respects case, and any text other than "union", the empty one included, falls
    // back to intersection.
    for (const auto& [text, expected] : {std::pair{"union", SelectionBase::Union},
                                         std::pair{"Union", SelectionBase::Intersection},
                                         std::pair{"UNION", SelectionBase::Intersection},
                                         std::pair{"intersection", SelectionBase::Intersection},
                                         std::pair{"", SelectionBase::Intersection}}) {
        SphereSelection sphere;
        sphere.read(QJsonObject{{"operator", text}, {"inside", true}});
        EXPECT_EQ(sphere.selection_operator(), expected) << text;
        EXPECT_TRUE(sphere.inside());
    }
}

TEST(SelectionJson, ReadRebuildsDerivedData)
{
    ClipPlaneSelection plane;
    // The vector (0, 3, 4) has length 5, so it must come out as (0, 0.6, 0.8); keeping the raw
    // numbers would scale the signed distances.
    plane.read(QJsonObject{{"nx", 0.0}, {"ny", 3.0}, {"nz", 4.0}, {"inside", true}});
    EXPECT_FLOAT_EQ(plane.normal()[1], 0.6f);
    EXPECT_FLOAT_EQ(plane.normal()[2], 0.8f);

    SphereSelection sphere;
    // The centre is not given and reads as the origin, so the point tested next lies exactly on
    // the surface.
    sphere.read(QJsonObject{{"r", 2.0}, {"inside", true}});
    EXPECT_TRUE(inside_at(sphere, Vec3f(0, 2, 0)));

    ScreenLassoSelection lasso;
    // Holds only the four diagonal elements "_00" to "_33"; the other twelve are missing and read
    // as 0, which makes the identity.
    QJsonObject identity;
    for (int i = 0; i < 4; ++i)
        identity.insert(QStringLiteral("_%1%1").arg(i), 1.0);
    QJsonArray polygon;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{10, 0}, std::pair{10, 10}, std::pair{0, 10}})
        polygon.append(QJsonObject{{"x", x}, {"y", y}});
    // The device polygon is not stored. It needs the size as well as the pixels, so it has to be
    // computed once all of them are read: 2 * 10 / 10 - 1 = 1 for the third corner.
    lasso.read(QJsonObject{{"width", 10}, {"height", 10}, {"polygon", polygon}, {"projection", identity}});
    EXPECT_FLOAT_EQ(lasso.device_polygon().points[2][0], 1.0f);
    EXPECT_TRUE(inside_at(lasso, Vec3f(0.5f, 0.5f, 0)));

    // Only the corners are stored, so reading has to triangulate them again. Without that step the
    // object would look complete but hide no point.
    OcclusionPolygonSelection occlusion;
    QJsonArray corners;
    for (const Vec3f& p : square_at_z1(false).points)
        corners.append(QJsonObject{{"x", p[0]}, {"y", p[1]}, {"z", p[2]}});
    occlusion.read(QJsonObject{{"polygon", corners}});
    EXPECT_EQ(occlusion.triangles().size(), 2u);
}

}  // namespace
}  // namespace Xol
