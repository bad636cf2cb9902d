/*
 * Checks how a list of compute guidelines is written to text and read back, and what remains when
 * the text is damaged or incomplete. The text is base64 around CBOR, and the helpers convert JSON
 * to and from it, so a test can hand the decoder documents that encode() would not write. Decoding
 * goes through decode_quiet(), which can also return the line printed on standard output. Failed
 * and empty reads are expected to end in the same one-entry default list, stated once in
 * expect_default().
 */
#include "Data/FloorPlanComputeGuidelines.h"
#include "DataTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCborMap>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Xol;

namespace {

std::string encode_document(const char* json)
{
    return QCborValue::fromJsonValue(DataTest::parse_object(json)).toCbor().toBase64().toStdString();
}

// Text that holds no CBOR map gives an empty object, so a bad document shows up as failed value
// checks in the test and not as a crash.
QJsonObject decode_document(const std::string& text)
{
    return QCborValue::fromCbor(QByteArray::fromBase64(QByteArray::fromStdString(text))).toMap().toJsonObject();
}

// The fatal check on the count guards at(0). It leaves only this helper; the calling test goes on.
void expect_default(const FloorPlanComputeGuidelines& list)
{
    ASSERT_EQ(list.count(), 1u);
    EXPECT_EQ(list.at(0).name, "Default");
    EXPECT_FALSE(list.at(0).properties.contains("MinRoomHeight"));
    EXPECT_EQ(list.current, 0);
}

// Decodes with the progress line on standard output captured.
bool decode_quiet(FloorPlanComputeGuidelines& list, const std::string& text, std::string* out = nullptr)
{
    // GoogleTest allows one capture per stream at a time, so both must be ended before returning,
    // or the next call would abort.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok = list.decode(text);
    const std::string printed = testing::internal::GetCapturedStdout();
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    if (out)
        *out = printed;
    return ok;
}

}  // namespace

TEST(FloorPlanComputeGuidelines, NewListEncodesDefaultDocument)
{
    FloorPlanComputeGuidelines list;
    expect_default(list);
    const QJsonObject doc = decode_document(list.encode());
    EXPECT_EQ(doc.value("version").toInt(), 1);
    // The fallback of -1 matters: toInt() alone gives 0 for a missing member, which would pass as
    // the expected value.
    EXPECT_EQ(doc.value("current").toInt(-1), 0);
    const QJsonArray entries = doc.value("guidelines").toArray();
    ASSERT_EQ(entries.size(), 1);
    const QJsonObject entry = entries.at(0).toObject();
    EXPECT_EQ(entry.value("Version").toInt(), 1);
    EXPECT_EQ(entry.value("Name").toString(), "Default");
    EXPECT_TRUE(entry.value("Properties").isObject());
    EXPECT_TRUE(entry.value("Properties").toObject().isEmpty());

    FloorPlanComputeGuidelines other;
    // Starts without entries, so the entry checked below must have been put there by decode().
    other.guidelines.clear();
    EXPECT_TRUE(decode_quiet(other, list.encode()));
    expect_default(other);
}

TEST(FloorPlanComputeGuidelines, RoundTripKeepsEntriesAndCurrent)
{
    FloorPlanComputeGuidelines list;
    list.guidelines.resize(3);
    list.at(0).name = "Wohnräume";
    list.at(0).properties.set_double("MinRoomHeight", 2.4);
    list.at(1).name = "Office";
    list.at(1).properties.set_double("MinWindowFloorRatio", 0.125);
    // 2^60 + 3 has no exact double; neighbouring doubles are 256 apart there, so it would come
    // back as 2^60. The exact comparison below shows that integers keep all their digits.
    list.at(1).properties.set_int("Big", (int64_t(1) << 60) + 3);
    // An empty name has to survive as it is, without a substitute name.
    list.at(2).name = "";
    list.current = 2;

    FloorPlanComputeGuidelines back;
    std::string out;
    ASSERT_TRUE(decode_quiet(back, list.encode(), &out));
    EXPECT_EQ(out, "FloorPlanComputeGuidelines::decoded 3 guidelines\n");
    ASSERT_EQ(back.count(), 3u);
    EXPECT_EQ(back.current, 2);
    EXPECT_EQ(back.at(0).name, "Wohnräume");
    double d = 0;
    EXPECT_TRUE(back.at(0).properties.get_double("MinRoomHeight", d));
    EXPECT_EQ(d, 2.4);
    int64_t big = 0;
    EXPECT_TRUE(back.at(1).properties.get_int("Big", big));
    EXPECT_EQ(big, (int64_t(1) << 60) + 3);
    EXPECT_EQ(back.at(2).name, "");
}

TEST(FloorPlanComputeGuidelines, UnreadableTextsLeaveDefaults)
{
    // In order: no text, characters outside base64, a readable document without "guidelines", and
    // valid base64 that holds no guideline document.
    for (const std::string text : {std::string(), std::string("not base64 !!"), encode_document(R"({"current":1})"),
                                   std::string("AAAA")}) {
        FloorPlanComputeGuidelines list;
        // Four entries and current 3 differ from the default, so a decode() that failed without
        // resetting the list would be noticed.
        list.guidelines.resize(4);
        list.current = 3;
        EXPECT_FALSE(decode_quiet(list, text)) << text;
        expect_default(list);
    }
}

TEST(FloorPlanComputeGuidelines, EmptyGuidelineListFallsBackToDefault)
{
    // An empty array and a value that is no array are treated alike. Both count as success, unlike
    // a document where the member is missing.
    for (const char* doc : {R"({"guidelines":[],"current":0})", R"({"guidelines":5})"}) {
        FloorPlanComputeGuidelines list;
        std::string out;
        EXPECT_TRUE(decode_quiet(list, encode_document(doc), &out)) << doc;
        EXPECT_EQ(out, "FloorPlanComputeGuidelines::decode: empty guideline list\n");
        expect_default(list);
    }
}

TEST(FloorPlanComputeGuidelines, EntryReadingRules)
{
    FloorPlanComputeGuidelines list;
    ASSERT_TRUE(decode_quiet(list, encode_document(R"({"guidelines":[
        7,
        {"Name":"bad","Properties":{"x":{"type":"nope","value":1}}},
        {"Name":42,"Properties":{"MinRoomHeight":{"type":"double","value":2.5}}}
      ],"current":1})")));
    // Three entries go in and two are kept: the middle one is dropped for its unknown property
    // type. Index 1 therefore means the entry that stood third.
    ASSERT_EQ(list.count(), 2u);
    // A number instead of an object reads as an entry without members.
    EXPECT_EQ(list.at(0).name, "Guideline");
    // A name that is no string gives an empty name.
    EXPECT_EQ(list.at(1).name, "");
    double h = 0;
    EXPECT_TRUE(list.at(1).properties.get_double("MinRoomHeight", h));
    EXPECT_EQ(h, 2.5);
    // "current" is checked against the entries that were kept.
    EXPECT_EQ(list.current, 1);
}

TEST(FloorPlanComputeGuidelines, CurrentOutOfRangeSelectsFirst)
{
    struct Case {
        const char* current;
        int64_t expected;
    };
    // For three entries 2 is the last valid index. Too large, negative, fractional, quoted and
    // absent values all select 0. The texts are pasted in as raw JSON, and nullptr leaves the
    // member out.
    const Case cases[] = {{"2", 2}, {"5", 0}, {"-1", 0}, {"1.5", 0}, {"\"1\"", 0}, {nullptr, 0}};
    for (const Case& c : cases) {
        std::string doc = R"({"guidelines":[{"Name":"a"},{"Name":"b"},{"Name":"c"}])";
        if (c.current)
            doc += std::string(",\"current\":") + c.current;
        doc += "}";
        FloorPlanComputeGuidelines list;
        ASSERT_TRUE(decode_quiet(list, encode_document(doc.c_str()))) << doc;
        EXPECT_EQ(list.current, c.expected) << doc;
    }
}

TEST(FloorPlanComputeGuidelines, EntryToJsonKeepsOtherMembers)
{
    FloorPlanComputeGuideline entry;
    entry.name = "Settings";
    entry.properties.set_double("MinWindowFloorRatio", 0.2);
    QJsonObject json;
    json.insert("Extra", true);
    entry.to_json(json);
    EXPECT_TRUE(json.value("Extra").toBool());
    EXPECT_EQ(json.value("Version").toInt(), 1);

    FloorPlanComputeGuideline back;
    back.name = "kept";
    // Reading replaces the properties and does not merge them, so this key must be gone
    // afterwards.
    back.properties.set_int("stale", 1);
    ASSERT_TRUE(back.from_json(json));
    EXPECT_EQ(back.name, "Settings");
    EXPECT_FALSE(back.properties.contains("stale"));

    // Rejected properties: false, name unchanged.
    QJsonObject bad;
    // The name is readable by itself, but an entry is taken whole or not at all: the unknown type
    // below must also keep "new" from being stored.
    bad.insert("Name", "new");
    bad.insert("Properties", QJsonObject{{"k", QJsonObject{{"type", "zzz"}, {"value", 1}}}});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(back.from_json(bad));
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_EQ(back.name, "Settings");
}
