#include "Data/PolygonObject.h"
#include "DataTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <ctime>

using namespace Xol;
using DataTest::parse_object;

namespace {

Polygon3D unit_square()
{
    Polygon3D p;
    for (const Vec3f& q : {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(1, 1, 0), Vec3f(0, 1, 0)})
        p.add_point(q);
    return p;
}

}  // namespace

TEST(PolygonObject, SetTriangulatesAndStampsTime)
{
    PolygonObject object;
    EXPECT_EQ(object.timestamp, -1);
    EXPECT_EQ(object.mesh, nullptr);
    const int64_t before = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(object.set(unit_square(), true, 0.5));
    EXPECT_GE(object.timestamp, before);
    ASSERT_NE(object.mesh, nullptr);
    EXPECT_EQ(object.mesh->n_faces(), 2u);
    EXPECT_TRUE(object.two_sided);
    EXPECT_EQ(object.depth_offset, 0.5);

    // A set timestamp is kept; copies share the mesh.
    PolygonObject stamped(1234);
    ASSERT_TRUE(stamped.set(unit_square(), false, 0.0));
    EXPECT_EQ(stamped.timestamp, 1234);
    PolygonObject copy = stamped;
    EXPECT_EQ(copy.mesh, stamped.mesh);
}

TEST(PolygonObject, RoundTrip)
{
    PolygonObject object(1620123072345);
    Polygon3D p = unit_square();
    p.points[2] = Vec3f(1.1f, 1.3f, 0.0f);
    p.update_bbox();
    ASSERT_TRUE(object.set(p, true, -0.25));

    QJsonObject json;
    object.to_json(json);
    EXPECT_EQ(json.value("timestamp").toString(), "1620123072345");
    EXPECT_TRUE(json.value("two-sided").toBool());
    EXPECT_EQ(json.value("depthoffset").toDouble(), -0.25);
    EXPECT_FALSE(json.contains("blocking"));
    const QJsonArray points = json.value("polygon").toArray();
    ASSERT_EQ(points.size(), 4);
    EXPECT_EQ(points.at(2).toObject().value("x").toDouble(), double(1.1f));

    PolygonObject back;
    ASSERT_TRUE(back.from_json(json));
    EXPECT_EQ(back.timestamp, 1620123072345);
    EXPECT_EQ(back.polygon.points, p.points);
    EXPECT_EQ(back.polygon.bb_min, Vec3f(0, 0, 0));
    EXPECT_EQ(back.polygon.bb_max, Vec3f(1.1f, 1.3f, 0));
    EXPECT_TRUE(back.two_sided);
    EXPECT_EQ(back.depth_offset, -0.25);
    ASSERT_NE(back.mesh, nullptr);
    EXPECT_EQ(back.mesh->n_faces(), 2u);
}

TEST(PolygonObject, LegacyBlockingAndDefaults)
{
    struct Case {
        const char* json;
        bool two_sided;
    };
    const Case cases[] = {
        {R"({"blocking":1})", true},
        {R"({"blocking":2})", false},
        {R"({"blocking":0,"two-sided":true})", true},
        {R"({"two-sided":false})", false},
        {R"({})", false},
    };
    for (const Case& c : cases) {
        QJsonObject json = parse_object(c.json);
        json.insert("timestamp", "5");
        json.insert("polygon", QJsonArray{QJsonObject{{"x", 0}}, QJsonObject{{"x", 1}}, QJsonObject{{"x", 1}, {"y", 1}}});
        PolygonObject object;
        object.depth_offset = 3.0;
        EXPECT_TRUE(object.from_json(json)) << c.json;
        EXPECT_EQ(object.two_sided, c.two_sided) << c.json;
        EXPECT_EQ(object.depth_offset, 0.0);
        EXPECT_EQ(object.polygon.points[2], Vec3f(1, 1, 0));

        QJsonObject out;
        object.to_json(out);
        EXPECT_FALSE(out.contains("blocking"));
        EXPECT_EQ(out.value("two-sided").toBool(), c.two_sided);
    }
}

TEST(PolygonObject, TimestampForms)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    struct Case {
        QJsonValue stamp;
        int64_t expected;  // -1: the current time
    };
    const Case cases[] = {
        {QJsonValue("2021-05-04 10:11:12.345"), 1620123072345},
        {QJsonValue("77"), 77},
        {QJsonValue(77), -1},
        {QJsonValue("soon"), -1},
        {QJsonValue(QJsonValue::Undefined), -1},
    };
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        QJsonObject json;
        if (!c.stamp.isUndefined())
            json.insert("timestamp", c.stamp);
        json.insert("polygon", QJsonArray{});
        PolygonObject object;
        const int64_t before = QDateTime::currentMSecsSinceEpoch();
        // An empty polygon does not triangulate, yet the timestamp is set.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(object.from_json(json));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Failed to triangulate polygon\n");
        if (c.expected == -1)
            EXPECT_GE(object.timestamp, before);
        else
            EXPECT_EQ(object.timestamp, c.expected);
        ASSERT_NE(object.mesh, nullptr);
        EXPECT_EQ(object.mesh->n_faces(), 0u);
    }
    testing::internal::GetCapturedStdout();
}
