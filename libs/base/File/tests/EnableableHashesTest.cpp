/*
 * Checks a list of hash entries, loaded from JSON or filled by addEntry, of which one can be
 * active. Loading reads the entries, leaves them sorted by timestamp and sets the active one; a
 * bad entry makes it fail but keeps those read before it. Some tests also compare what is printed,
 * so stdout is captured around those calls.
 */
#include "File/EnableableHashes.h"
#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace Xol;
using FileTest::parse_object;

TEST(EnableableHashesTest, EntriesSortedByTimestampWithActiveEntry)
{
    EnableableHashes list("/data", "json");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(list.load(parse_object(R"({"InfoFiles":[
        {"hashId":"HASH00030","userTag":"c","timestamp":"30"},
        {"hashId":"HASH00010","userTag":"a","timestamp":"10","Tag":"first"},
        {"hashId":"HASH00020","userTag":"b","timestamp":"20"},
        {"hashId":"HASH00021","userTag":"b2","timestamp":"20"}],
        "ActiveFile":"HASH00020"})")));
    // The entries are printed in the order of the JSON, 30 first, and the active one is set after
    // them; the sorted order shows only in entries().
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "30 - 30\n10 - 10\n20 - 20\n20 - 20\nsetActiveEntry: HASH00020\n");
    ASSERT_EQ(list.entries().size(), 4u);
    const char* order[] = {"HASH00010", "HASH00020", "HASH00021", "HASH00030"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.entries()[std::size_t(i)].hash_id, order[i]);
    EXPECT_EQ(list.entries()[0].tag, "first");
    EXPECT_EQ(list.entries()[0].user_tag, "a");
    EXPECT_EQ(list.activeHash(), "HASH00020");
    EXPECT_EQ(list.filePath("HASH00010"), "/data/HASH00010.json");
    EXPECT_EQ(list.filePath("NOTLISTED"), "");
}

TEST(EnableableHashesTest, LoadFailures)
{
    struct Case { const char* json; bool ok; std::size_t entries; };
    // The seed entry tells the outcomes apart. Without InfoFiles it stays, and 99 marks that case;
    // otherwise it is dropped and the count is that of the entries read before the bad one. A
    // timestamp must be a string that is a number as a whole: 1 and "1x" are both refused. An
    // unknown ActiveFile does not fail the load.
    const Case cases[] = {
        {R"({"Other":1})", false, 99},  // changes nothing
        {R"({"InfoFiles":[{"hashId":"HASH00001","userTag":"a","timestamp":"1"},{"hashId":"HASH00002","userTag":"b"}]})",
         false, 1},
        {R"({"InfoFiles":[{"hashId":"HASH00001","userTag":"a","timestamp":1}]})", false, 0},
        {R"({"InfoFiles":[{"hashId":"HASH00001","userTag":"a","timestamp":"1x"}]})", false, 0},
        {R"({"InfoFiles":[{"hashId":"HASH00001","userTag":"a","timestamp":"1"}],"ActiveFile":"NOSUCHONE"})", true, 1},
    };
    for (const Case& c : cases)
    {
        EnableableHashes list("/d", "3dedit");
        EnableableHashes::Entry seed;
        seed.hash_id = "SEEDENTRY";
        list.addEntry(seed);
        testing::internal::CaptureStdout();
        EXPECT_EQ(list.load(parse_object(c.json)), c.ok) << c.json;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(list.entries().size(), c.entries == 99 ? 1u : c.entries) << c.json;
        EXPECT_EQ(list.activeHash(), "") << c.json;
    }
}

TEST(EnableableHashesTest, AddAndActivate)
{
    EnableableHashes list("/d", "json");
    EnableableHashes::Entry e;
    e.timestamp = 5;
    list.addEntry(e);
    // The same entry goes in twice with no hash_id set here, and each copy gets its own
    // nine-character id.
    list.addEntry(e);
    ASSERT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(list.entries()[0].hash_id.size(), 9);
    EXPECT_NE(list.entries()[0].hash_id, list.entries()[1].hash_id);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(list.setActiveEntry(list.entries()[1].hash_id));
    // An unknown id prints nothing and leaves the active entry as it was; the empty id below
    // succeeds and clears it.
    EXPECT_FALSE(list.setActiveEntry("NOSUCHONE"));
    EXPECT_EQ(list.activeHash(), list.entries()[1].hash_id);
    EXPECT_TRUE(list.setActiveEntry(""));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "setActiveEntry: " + list.entries()[1].hash_id.toStdString() + "\nsetActiveEntry: empty\n");
    EXPECT_EQ(list.activeHash(), "");
}
