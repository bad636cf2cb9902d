/*
 * Checks the mapping between scene coordinates in metres and drawing units, in both directions,
 * along with its scale setter and its JSON form. With a plain scale, one metre becomes 10000 /
 * denominator units and y changes sign. Both set_scale and read_json report rejected input by
 * returning false, and the transform must then equal its earlier state.
 */
#include "FloorPlans/SceneToSvgTransform.h"

#include "Geometry/Polygon2D.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QPolygonF>

#include <limits>

using namespace Xol;

namespace {

QJsonObject with_numbers(const QJsonArray& numbers)
{
    QJsonObject o;
    o.insert("SceneToSvgTransform", numbers);
    return o;
}

}  // namespace

TEST(SceneToSvgTransform, ScaleMapsMetresToTenthsOfMillimetresWithFlippedY)
{
    SceneToSvgTransform t;
    // At 1:50 a metre is drawn 20 mm long, which is 200 tenths of a millimetre, so (1, 2) maps to
    // (200, -400).
    ASSERT_TRUE(t.set_scale(50));
    const QPointF p = t.to_svg(Vec2f(1.0f, 2.0f));
    EXPECT_DOUBLE_EQ(p.x(), 200.0);
    EXPECT_DOUBLE_EQ(p.y(), -400.0);
    EXPECT_DOUBLE_EQ(t.scale_denominator(), 50.0);
    // A plain scale has no translation, so the vector gives the same numbers as the point.
    const auto [vx, vy] = t.to_svg_vector(Vec2f(1.0f, 2.0f));
    EXPECT_DOUBLE_EQ(vx, 200.0);
    EXPECT_DOUBLE_EQ(vy, -400.0);

    ASSERT_TRUE(t.set_scale(100));
    // At 1:100 a metre is 100 units, so 0.02 m becomes 2.
    EXPECT_FLOAT_EQ(t.svg_length(0.02f), 2.0f);
    EXPECT_FLOAT_EQ(t.scene_length(2.0f), 0.02f);

    const Vec2f q(3.25f, -7.5f);
    const Vec2f back = t.to_scene(t.to_svg(q));
    EXPECT_NEAR(back[0], q[0], 1e-5);
    EXPECT_NEAR(back[1], q[1], 1e-5);
}

TEST(SceneToSvgTransform, PolygonReplacesContentsInOrder)
{
    SceneToSvgTransform t;
    t.set_scale(100);
    Polygon2D poly;
    poly.add_point(Vec2f(0, 0));
    poly.add_point(Vec2f(1, 0));
    poly.add_point(Vec2f(1, 1));
    // The point already in the list must disappear; if it stayed, the size would be 4.
    QPolygonF out{QPointF(9, 9)};
    t.to_svg_polygon(poly, out);
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[1], QPointF(100, 0));
    EXPECT_EQ(out[2], QPointF(100, -100));
}

TEST(SceneToSvgTransform, JsonIsRowMajorAndRoundTrips)
{
    // A translated, sheared mapping shows the row-major order and the use of two rows.
    const QJsonArray numbers{2.0, 1.0, 10.0, 0.0, -3.0, 20.0, 0.0, 0.0, 1.0};
    SceneToSvgTransform t;
    ASSERT_TRUE(t.read_json(with_numbers(numbers)));
    EXPECT_DOUBLE_EQ(t.to_svg_entry(0, 2), 10.0);
    EXPECT_DOUBLE_EQ(t.to_svg_entry(1, 1), -3.0);
    // x = 2 * 1 + 1 * 1 + 10 = 13 and y = 0 * 1 - 3 * 1 + 20 = 17. Reading the numbers by columns
    // would give x = 2.
    const QPointF p = t.to_svg(Vec2f(1.0f, 1.0f));
    EXPECT_DOUBLE_EQ(p.x(), 13.0);
    EXPECT_DOUBLE_EQ(p.y(), 17.0);
    const Vec2f back = t.to_scene(p);
    EXPECT_NEAR(back[0], 1.0, 1e-6);
    EXPECT_NEAR(back[1], 1.0, 1e-6);

    QJsonObject written;
    t.write_json(written);
    EXPECT_EQ(written.value("SceneToSvgTransform").toArray(), numbers);
    SceneToSvgTransform again;
    ASSERT_TRUE(again.read_json(written));
    EXPECT_EQ(again, t);
}

TEST(SceneToSvgTransform, BadInputLeavesTransformUnchanged)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Each case breaks one rule. The singular one has the rows (1, 2) and (2, 4) with determinant
    // 1 * 4 - 2 * 2 = 0, so it could not be inverted for the way back to the scene.
    const struct {
        const char* what;
        QJsonObject object;
    } cases[] = {
        {"missing key", QJsonObject{}},
        {"not an array", QJsonObject{{"SceneToSvgTransform", 5}}},
        {"8 numbers", with_numbers({1, 0, 0, 0, 1, 0, 0, 0})},
        {"10 numbers", with_numbers({1, 0, 0, 0, 1, 0, 0, 0, 1, 0})},
        {"singular", with_numbers({1, 2, 0, 2, 4, 0, 0, 0, 1})},
        {"all zero (non-numbers read as 0)", with_numbers({"a", "b", "c", "d", "e", "f", "g", "h", "i"})},
        {"non-finite", with_numbers({inf, 0, 0, 0, 1, 0, 0, 0, 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneToSvgTransform t;
        t.set_scale(100);
        // Starting from a scale of 1:100 rather than the default makes a partial overwrite or a
        // reset visible.
        const SceneToSvgTransform before = t;
        EXPECT_FALSE(t.read_json(c.object));
        EXPECT_EQ(t, before);
    }

    SceneToSvgTransform t;
    t.set_scale(100);
    const SceneToSvgTransform before = t;
    EXPECT_FALSE(t.set_scale(0));
    // NaN compares false with every number, so a plain test for zero or less would let it through.
    EXPECT_FALSE(t.set_scale(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(t, before);
}
