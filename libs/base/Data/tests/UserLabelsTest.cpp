#include "Data/UserLabels.h"
#include "File/JsonFile.h"
#include "RenderRecording.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace Xol;
using render_test::ErrorLog;

namespace {

std::shared_ptr<UserLabel> label(const std::string& text)
{
    auto l = std::make_shared<UserLabel>();
    l->set_label(text);
    return l;
}

// h1 "Wall", h2 "Door", h3 "Door" with h1 < h2 < h3.
UserLabelMap three_labels()
{
    UserLabelMap map;
    map.insert("h1", label("Wall"));
    map.insert("h2", label("Door"));
    map.insert("h3", label("Door"));
    return map;
}

QJsonObject label_element(const char* hash, const char* text)
{
    return QJsonObject{{"hash", hash},
                       {"data", QJsonObject{{"label", QJsonObject{{"type", "string"}, {"value", text}}}}}};
}

}  // namespace

TEST(UserLabels, LabelText)
{
    UserLabel l;
    EXPECT_EQ(l.get_label(), "");
    l.set_int("label", 4);  // not a string: no text
    EXPECT_EQ(l.get_label(), "");
    l.set_label("Window");
    EXPECT_EQ(l.get_label(), "Window");
}

TEST(UserLabels, OrderedHashesByTextThenHash)
{
    const UserLabelMap map = three_labels();
    std::vector<std::string> out{"stale"};
    map.ordered_hashes(out, true);
    EXPECT_EQ(out, (std::vector<std::string>{"h2", "h3", "h1"}));
    map.ordered_hashes(out, false);
    EXPECT_EQ(out, (std::vector<std::string>{"h1", "h2", "h3"}));
}

TEST(UserLabels, TextsOfHashes)
{
    const UserLabelMap map = three_labels();
    EXPECT_EQ(map.labels_text({"h1", "unknown", "h2"}), "[Wall] [Door]");
    EXPECT_EQ(map.labels_text({"unknown"}), "");
    EXPECT_EQ(map.labels_text({}), "");
    std::vector<std::string> texts{"stale"};
    map.label_texts(LabelHashSet{"h3", "nope", "h1"}, texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"Wall", "Door"}));  // ascending hash order
    EXPECT_EQ(map.find("h1")->get_label(), "Wall");
    EXPECT_EQ(map.find("nope"), nullptr);

    testing::internal::CaptureStdout();
    print_label_texts(LabelHashSet{"h2", "h1"}, map);
    print_label_texts(LabelHashSet{"nope"}, map);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Wall] [Door]\n");
}

TEST(UserLabels, CreateHashIdIsNewAndWellFormed)
{
    UserLabelMap map = three_labels();
    for (int i = 0; i < 50; ++i)
    {
        const std::string hash = map.create_hash_id();
        ASSERT_EQ(hash.size(), 9u);
        for (char c : hash)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << hash;
        EXPECT_FALSE(map.contains(hash));
        map.insert(hash, label("x"));
    }
    EXPECT_EQ(map.size(), 53u);
    EXPECT_FALSE(map.insert("null", nullptr));
}

TEST(UserLabels, UpdateTagsPrintsAsItChanges)
{
    LabelHashSet set{"a"};
    testing::internal::CaptureStdout();
    update_tags(set, "b", false);  // absent: nothing
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(set, (LabelHashSet{"a"}));

    testing::internal::CaptureStdout();
    update_tags(set, "a", true);  // present: printed, unchanged
    update_tags(set, "b", true);
    update_tags(set, "a", false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Insert tag: a\nInsert tag: b\nRemove tag: a\n");
    EXPECT_EQ(set, (LabelHashSet{"b"}));
}

TEST(UserLabels, HashVectors)
{
    LabelHashSet set{"old"};
    testing::internal::CaptureStdout();
    label_hashes_from_vector(set, {"z", "a", "z"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Insert tag: z\nInsert tag: a\nInsert tag: z\n");
    EXPECT_EQ(set, (LabelHashSet{"a", "z"}));
    std::vector<std::string> out{"x"};
    label_hashes_to_vector(set, out);
    EXPECT_EQ(out, (std::vector<std::string>{"a", "z"}));
}

TEST(UserLabels, SetsIntersect)
{
    struct Case
    {
        LabelHashSet a, b;
        bool expected;
    };
    const Case cases[] = {
        {{}, {}, true},
        {{}, {"a"}, false},
        {{"a"}, {}, false},
        {{"a", "c"}, {"b", "d"}, false},
        {{"a", "c", "e"}, {"b", "e"}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(label_sets_intersect(c.a, c.b), c.expected);
}

TEST(UserLabels, RemoveUnknownHashes)
{
    const UserLabelMap map = three_labels();
    LabelHashSet set{"h1", "gone", "h3", "also gone"};
    remove_unknown_label_hashes(set, map);
    EXPECT_EQ(set, (LabelHashSet{"h1", "h3"}));
}

TEST(UserLabels, FileRoundTripKeepsOtherKeys)
{
    QTemporaryDir dir;
    UserLabelMap map = three_labels();
    map.find("h2")->set_int("colour", 7);
    const QString path = dir.filePath("labels.json");
    ASSERT_TRUE(map.save(path));

    // JSON text, ascending hashes, no "Version".
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_FALSE(root.contains("Version"));
    const QJsonArray elements = root.value("UserLabels").toArray();
    ASSERT_EQ(elements.size(), 3);
    EXPECT_EQ(elements.at(0).toObject().value("hash").toString(), "h1");
    EXPECT_EQ(elements.at(0).toObject().value("data").toObject().value("label").toObject().value("value").toString(),
              "Wall");

    UserLabelMap loaded;
    loaded.insert("zzz", label("stale"));
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.size(), 3u);
    EXPECT_FALSE(loaded.contains("zzz"));
    int64_t colour = 0;
    EXPECT_TRUE(loaded.find("h2")->get_int("colour", colour));
    EXPECT_EQ(colour, 7);

    ASSERT_TRUE(map.save(path));  // the second save keeps the first one in "Versioning"
    EXPECT_EQ(QDir(dir.filePath("Versioning")).entryList(QDir::Files).size(), 1);
}

TEST(UserLabels, BadFiles)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* name;
        QJsonObject root;
        bool result;
        std::size_t labels;
        const char* error;
    };
    const Case cases[] = {
        {"empty list", QJsonObject{{"UserLabels", QJsonArray{}}}, true, 0, nullptr},
        {"no list", QJsonObject{{"Labels", QJsonArray{}}}, false, 0, "UserLabelMap: contains(\"UserLabels\") failded"},
        {"second without data",
         QJsonObject{{"UserLabels", QJsonArray{label_element("a", "A"), QJsonObject{{"hash", "b"}}}}}, false, 1,
         "UserLabelMap: contains(\"hash|data\") failded"},
        {"second with bad data",
         QJsonObject{{"UserLabels", QJsonArray{label_element("a", "A"),
                                               QJsonObject{{"hash", "b"}, {"data", QJsonObject{{"label", 3}}}}}}},
         false, 1, "UserLabelMap: UserLabel::from_json failded"},
        {"duplicate hash, later wins",
         QJsonObject{{"UserLabels", QJsonArray{label_element("a", "A"), label_element("a", "B")}}}, true, 1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("bad.json");
        ASSERT_TRUE(saveJsonRoot(path, c.root, JsonBinary));  // the CBOR form is read as well
        UserLabelMap map;
        ErrorLog log;
        EXPECT_EQ(map.load(path), c.result);
        EXPECT_EQ(map.size(), c.labels);
        if (c.error)
        {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0], c.error);
        }
        else
        {
            EXPECT_TRUE(log.lines().empty());
        }
    }
    UserLabelMap map;
    ASSERT_TRUE(map.load(dir.filePath("bad.json")));
    EXPECT_EQ(map.find("a")->get_label(), "B");

    ErrorLog log;
    EXPECT_FALSE(map.load(dir.filePath("missing.json")));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Could not load project: " + dir.filePath("missing.json").toStdString());
}

TEST(UserLabels, FailedSaveLogsThePath)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath("blocker/labels.json");
    ErrorLog log;
    EXPECT_FALSE(three_labels().save(path));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back(), "Couldn't save file: " + path.toStdString());
}
