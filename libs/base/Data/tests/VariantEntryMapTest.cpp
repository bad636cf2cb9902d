#include "Geometry/VariantEntryMap.h"

#include "Geometry/Matrix4x4.h"
#include "DataTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace Xol;
using DataTest::parse_object;

namespace {

QJsonObject entry(const char* type, const QJsonValue& value)
{
    QJsonObject object;
    object.insert("type", type);
    object.insert("value", value);
    return object;
}

// A matrix with distinct values, built from its rows.
Matrix4x4 numbered_matrix()
{
    std::array<double, 16> columns{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            columns[4 * c + r] = 10.0 * r + c + 0.5;
    return Matrix4x4(columns);
}

}  // namespace

TEST(VariantEntryMap, TypedReadsNeverConvertBetweenKinds)
{
    VariantEntryMap map;
    map.set_int("n", 7);
    map.set_double("d", 2.5);
    map.set_string("s", "text");

    int64_t i = -1;
    double d = -1.0;
    std::string s = "untouched";
    EXPECT_FALSE(map.get_double("n", d));
    EXPECT_EQ(d, -1.0);
    EXPECT_FALSE(map.get_int("d", i));
    EXPECT_FALSE(map.get_int("s", i));
    EXPECT_FALSE(map.get_string("n", s));
    EXPECT_FALSE(map.get_int("missing", i));
    EXPECT_EQ(i, -1);
    EXPECT_EQ(s, "untouched");

    EXPECT_TRUE(map.get_int("n", i));
    EXPECT_EQ(i, 7);

    // A write of another kind replaces the value under the key.
    map.set_double("n", 3.25);
    EXPECT_FALSE(map.get_int("n", i));
    ASSERT_TRUE(map.get_double("n", d));
    EXPECT_EQ(d, 3.25);
}

TEST(VariantEntryMap, ContainsRemoveClearAndCopy)
{
    VariantEntryMap map;
    map.set_int("numRows", 4);
    map.set_string("deviceScanId", "abc");
    EXPECT_TRUE(map.contains("numRows"));
    EXPECT_FALSE(map.contains("numColumns"));

    VariantEntryMap copy;
    copy.set_int("other", 1);
    copy = map;
    map.remove("numRows");
    map.remove("numRows");  // absent: nothing happens
    EXPECT_FALSE(map.contains("numRows"));

    int64_t rows = 0;
    EXPECT_TRUE(copy.get_int("numRows", rows));
    EXPECT_EQ(rows, 4);
    EXPECT_FALSE(copy.contains("other"));

    map.clear();
    EXPECT_FALSE(map.contains("deviceScanId"));
    EXPECT_TRUE(copy.contains("deviceScanId"));
}

TEST(VariantEntryMap, SetNameStoresOrRemoves)
{
    VariantEntryMap map;
    map.set_name("Kitchen");
    std::string name;
    ASSERT_TRUE(map.get_string("name", name));
    EXPECT_EQ(name, "Kitchen");
    map.set_name("");
    EXPECT_FALSE(map.contains("name"));
}

TEST(VariantEntryMap, MatrixIsStoredRowByRow)
{
    VariantEntryMap map;
    const Matrix4x4 m = numbered_matrix();
    map.set_matrix4d("pose", m);

    std::array<double, 16> stored{};
    ASSERT_TRUE(map.get_fixed_array("pose", stored.data(), 16));
    EXPECT_EQ(stored[0], 0.5);   // row 0, column 0
    EXPECT_EQ(stored[1], 1.5);   // row 0, column 1
    EXPECT_EQ(stored[4], 10.5);  // row 1, column 0
    EXPECT_EQ(stored[15], 33.5);

    Matrix4x4 back(std::array<double, 16>{});
    ASSERT_TRUE(map.get_matrix4d("pose", back));
    EXPECT_EQ(back, m);
}

TEST(VariantEntryMap, FixedLengthReadsRequireTheExactCount)
{
    const std::vector<double> values(17, 1.0);
    for (std::size_t n : {15u, 17u}) {
        VariantEntryMap map;
        map.set_double_vector("m", values.data(), n);
        Matrix4x4 m = numbered_matrix();
        EXPECT_FALSE(map.get_matrix4d("m", m)) << n;
        EXPECT_EQ(m, numbered_matrix());
    }

    VariantEntryMap map;
    const double v[3] = {1.0, 2.0, 3.0};
    map.set_double_vector("normal", v, 3);
    double out[3] = {0, 0, 0};
    double out4[4] = {0, 0, 0, 0};
    EXPECT_FALSE(map.get_fixed_array("normal", out4, 4));
    EXPECT_FALSE(map.get_fixed_array("missing", out, 3));
    ASSERT_TRUE(map.get_fixed_array("normal", out, 3));
    EXPECT_EQ(out[2], 3.0);

    map.set_int("i", 3);
    EXPECT_FALSE(map.get_fixed_array("i", out, 1));
}

TEST(VariantEntryMap, JsonFormOfEveryKind)
{
    VariantEntryMap map;
    map.set_int("a_int", -12);
    map.set_double("b_double", 0.25);
    map.set_string("c_string", "Grüße");
    map.set_string_vector("d_strings", {"x", "y"});
    const double v[2] = {1.5, -2.0};
    map.set_double_vector("e_doubles", v, 2);

    QJsonObject object;
    object.insert("kept", 1);
    ASSERT_TRUE(map.to_json(object));
    EXPECT_EQ(object.value("kept").toInt(), 1);

    EXPECT_EQ(object.value("a_int").toObject(), entry("int", "-12"));
    EXPECT_EQ(object.value("b_double").toObject(), entry("double", 0.25));
    EXPECT_EQ(object.value("c_string").toObject(), entry("string", QString::fromUtf8("Grüße")));
    EXPECT_EQ(object.value("d_strings").toObject(), entry("stringvec", QJsonArray{"x", "y"}));
    EXPECT_EQ(object.value("e_doubles").toObject(), entry("doublevec", QJsonArray{1.5, -2.0}));

    object.remove("kept");
    VariantEntryMap back;
    ASSERT_TRUE(back.from_json(object));
    QJsonObject again;
    ASSERT_TRUE(back.to_json(again));
    EXPECT_EQ(again, object);

    std::string s;
    ASSERT_TRUE(back.get_string("c_string", s));
    EXPECT_EQ(s, "Grüße");
}

TEST(VariantEntryMap, IntegersTravelAsTextAndKeepAll64Bits)
{
    const int64_t big = (int64_t(1) << 53) + 1;
    VariantEntryMap map;
    map.set_int("big", big);
    map.set_int("min", INT64_MIN);
    QJsonObject object;
    ASSERT_TRUE(map.to_json(object));
    EXPECT_EQ(object.value("big").toObject().value("value").toString(), "9007199254740993");

    // Through the text form of a document as well.
    const QByteArray text = QJsonDocument(object).toJson();
    VariantEntryMap back;
    ASSERT_TRUE(back.from_json(QJsonDocument::fromJson(text).object()));
    int64_t value = 0;
    ASSERT_TRUE(back.get_int("big", value));
    EXPECT_EQ(value, big);
    ASSERT_TRUE(back.get_int("min", value));
    EXPECT_EQ(value, INT64_MIN);
}

TEST(VariantEntryMap, IntReadingRule)
{
    struct Case {
        const char* value_json;
        int64_t expected;
        const char* printed;  // line on standard output, "" for none
    };
    const Case cases[] = {
        {"\"42\"", 42, ""},
        {"\"  -7\"", -7, ""},
        {"\"+5\"", 5, ""},
        {"\"3000000000\"", 3000000000LL, ""},
        {"3000000000", 0, ""},   // number beyond 32 bits
        {"-2147483648", INT32_MIN, ""},
        {"17", 17, ""},
        {"2.5", 0, ""},          // not a whole number
        {"\"12abc\"", 0, "Not fully processed input: 12abc\n"},
        {"\"abc\"", 0, "invalid_argument: invalid stoll argument input: abc\n"},
        {"\"99999999999999999999\"", 0,
         "exception: stoll argument out of range input: 99999999999999999999\n"},
        {"true", 0, ""},
        {"null", 0, ""},
    };
    for (const Case& c : cases) {
        const std::string json = std::string("{\"k\":{\"type\":\"int\",\"value\":") + c.value_json + "}}";
        VariantEntryMap map;
        testing::internal::CaptureStdout();
        const bool ok = map.from_json(parse_object(json.c_str()));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ok) << json;
        int64_t value = -99;
        EXPECT_TRUE(map.get_int("k", value)) << json;
        EXPECT_EQ(value, c.expected) << json;
        EXPECT_EQ(printed, c.printed) << json;
    }
}

TEST(VariantEntryMap, LenientReadingOfOtherKinds)
{
    const QJsonObject object = parse_object(R"({
        "d1": {"type": "double", "value": "1.5"},
        "d2": {"type": "double", "value": 2},
        "s1": {"type": "string", "value": 5},
        "v1": {"type": "doublevec", "value": 3},
        "v2": {"type": "doublevec", "value": [1, "x", 2.5]},
        "iv": {"type": "intvec", "value": ["1", 2, "9007199254740993", "x1"]},
        "sv": {"type": "stringvec", "value": ["a", 1]}
    })");
    VariantEntryMap map;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(map.from_json(object));
    testing::internal::GetCapturedStdout();

    double d = -1;
    ASSERT_TRUE(map.get_double("d1", d));
    EXPECT_EQ(d, 0.0);
    ASSERT_TRUE(map.get_double("d2", d));
    EXPECT_EQ(d, 2.0);
    std::string s = "x";
    ASSERT_TRUE(map.get_string("s1", s));
    EXPECT_EQ(s, "");
    double none[1];
    EXPECT_FALSE(map.get_fixed_array("v1", none, 1));
    EXPECT_TRUE(map.get_fixed_array("v1", none, 0));
    double three[3];
    ASSERT_TRUE(map.get_fixed_array("v2", three, 3));
    EXPECT_EQ(three[1], 0.0);
    EXPECT_EQ(three[2], 2.5);
    std::vector<std::string> sv;
    ASSERT_TRUE(map.get_string_vector("sv", sv));
    EXPECT_EQ(sv, (std::vector<std::string>{"a", ""}));

    // intvec has no typed accessor: it is written back as it was read (each element by the
    // int rule, as decimal text).
    QJsonObject out;
    ASSERT_TRUE(map.to_json(out));
    EXPECT_EQ(out.value("iv").toObject(), entry("intvec", QJsonArray{"1", "2", "9007199254740993", "0"}));
}

TEST(VariantEntryMap, UnknownTypeStopsReadingAndKeepsEarlierEntries)
{
    const QJsonObject object = parse_object(R"({
        "a": {"type": "int", "value": "1"},
        "b": {"type": "Int", "value": "2"},
        "c": {"type": "int", "value": "3"}
    })");
    VariantEntryMap map;
    map.set_int("old", 5);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(map.from_json(object));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "VariantEntryMap: unknown type for key: b\n");
    EXPECT_TRUE(map.contains("a"));
    EXPECT_FALSE(map.contains("b"));
    EXPECT_FALSE(map.contains("c"));
    EXPECT_FALSE(map.contains("old"));
}

TEST(VariantEntryMap, MalformedMembersFailWithoutMessage)
{
    const char* documents[] = {
        R"({"a": {"type": "int", "value": "1"}, "k": 5})",
        R"({"a": {"type": "int", "value": "1"}, "k": {"type": "int"}})",
        R"({"a": {"type": "int", "value": "1"}, "k": {"value": "1"}})",
    };
    for (const char* json : documents) {
        VariantEntryMap map;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(map.from_json(parse_object(json))) << json;
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "") << json;
        EXPECT_TRUE(map.contains("a")) << json;
    }
}

TEST(VariantEntryMap, EmptyMapWritesNothing)
{
    VariantEntryMap map;
    QJsonObject object;
    EXPECT_TRUE(map.to_json(object));
    EXPECT_TRUE(object.isEmpty());
    EXPECT_TRUE(map.from_json(object));
}

TEST(VariantEntryMap, TextIsWrittenUpToItsFirstZeroByte)
{
    VariantEntryMap map;
    map.set_string(std::string("key\0tail", 8), std::string("val\0ue", 6));
    QJsonObject object;
    ASSERT_TRUE(map.to_json(object));
    ASSERT_EQ(object.size(), 1);
    EXPECT_EQ(object.value("key").toObject(), entry("string", "val"));
}
