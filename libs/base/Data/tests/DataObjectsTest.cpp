/*
 * Exercises the DataObjects collection through TestEntry, from creation and activation to loading,
 * storing, copying and deleting. Every test starts with an empty collection on its own temporary
 * directory, while the creator registry and control() are shared by the whole process and are set
 * up afresh by the TestKinds member. A test provokes a failure by putting a hash id in one of the
 * control() sets, or by JSON that lacks or adds keys, and must do so before it loads or stores.
 * Kinds read during loading also need their "<hash>.test" file beforehand. Results are checked on
 * the collection, on captured standard output and on lines held by a LogCapture, which sees only
 * what is logged while it is alive.
 */
#include "Data/DataObjects.h"
#include "Image/ProgressBase.h"
#include "Data/DataUiScripted.h"
#include "DataObjectTestSupport.h"
#include "DataTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <set>

using namespace Xol;
using namespace appdata_test;
using DataTest::parse_object;

namespace {

// Tells whether an id has the form of a generated one: nine characters, each a letter A to Z in
// either case or a digit. "SURFACE01" passes; "../outside" already fails on its length of ten.
bool is_hash_id(const QString& id)
{
    if (id.size() != 9)
        return false;
    for (QChar c : id)
        if (!(c.isDigit() || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

class DataObjectsTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works on a directory that
    // could not be made.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        objects.setBaseDirectory(dir.path());
    }
    // Creates an entry and hands it to the collection, which then owns it; the returned pointer is
    // only borrowed and ends with deleteObject or a failed load. An empty hash asks for a
    // generated id. Adding may activate the entry and print a line, so standard output is captured
    // to keep the test log quiet.
    TestEntry* add(int type, const QString& hash = QString())
    {
        testing::internal::CaptureStdout();
        DataObject* entry = objects.add(objects.createObject(type, hash));
        testing::internal::GetCapturedStdout();
        return as_test(entry);
    }
    // Loads from JSON text and keeps what was printed in stdout_text, replacing the text of the
    // previous call. GoogleTest allows one standard output capture at a time, so neither this nor
    // add() may be called while a test holds its own.
    bool load(const char* json)
    {
        testing::internal::CaptureStdout();
        const bool ok = objects.loadDataObjects(parse_object(json));
        stdout_text = testing::internal::GetCapturedStdout();
        return ok;
    }

    // Declared first on purpose: members are destroyed in reverse order, so the creators stay
    // registered until the collection and its entries are gone, and the directory outlives the
    // collection too.
    TestKinds kinds;
    QTemporaryDir dir;
    DataObjects objects;
    std::string stdout_text;
};

}  // namespace

TEST_F(DataObjectsTest, CreateObjectUsesTheRegistry)
{
    // TestKinds registers the codes 1 to 10, so 0 and 11 are the nearest codes without a creator.
    EXPECT_EQ(objects.createObject(0), nullptr);
    EXPECT_EQ(objects.createObject(11), nullptr);
    // Registering null removes a creator. The registry is static, but the change does not leak
    // into other tests, because the next fixture registers all ten codes again.
    DataObjects::register_creator(4, nullptr);
    EXPECT_FALSE(DataObjects::has_creator(4));
    EXPECT_EQ(objects.createObject(4), nullptr);

    std::set<QString> ids;
    for (int i = 0; i < 50; ++i)
    {
        auto entry = objects.createObject(2);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->type(), 2);
        EXPECT_TRUE(is_hash_id(entry->hash_id())) << entry->hash_id().toStdString();
        ids.insert(entry->hash_id());
        // Each entry is added before the next is created, so every new id is drawn with the
        // earlier ones already taken. A repeat would make the set smaller than 50.
        objects.add(std::move(entry));
    }
    EXPECT_EQ(ids.size(), 50u);

    // An explicit id is used as given; the later entry wins in the index.
    TestEntry* first = add(9, "SAMEHASH1");
    TestEntry* second = add(9, "SAMEHASH1");
    EXPECT_NE(first, second);
    EXPECT_EQ(objects.find("SAMEHASH1"), second);
    // With the 50 surfaces above, the two entries sit at 50 and 51; the index must give 51, the
    // later one.
    EXPECT_EQ(objects.indexOf("SAMEHASH1"), objects.size() - 1);
}

// Of the types added here, 2, 5 and 9 become active on being added, and type 1 does not. With two
// surfaces the later one takes over.
TEST_F(DataObjectsTest, AddActivatesSurfacesScenePointsAndMeasurementsOnly)
{
    TestEntry* cloud = add(1);
    TestEntry* s1 = add(2);
    TestEntry* s2 = add(2);
    TestEntry* points = add(5);
    TestEntry* m = add(9);
    EXPECT_EQ(objects.active_cloud, nullptr);
    EXPECT_EQ(objects.activeHashId(1), "");
    EXPECT_EQ(objects.active_surfaces, s2);
    EXPECT_EQ(objects.active_scene_points, points);
    EXPECT_EQ(objects.active_measurements, m);
    // Type 0 counts entries of all types, here 5, so the valid positions are 0 to 4 and both
    // neighbours of that range give null.
    EXPECT_EQ(objects.count(0), 5);
    EXPECT_EQ(objects.count(2), 2);
    EXPECT_EQ(objects.count(4), 0);
    EXPECT_EQ(objects.at(0), cloud);
    EXPECT_EQ(objects.at(5), nullptr);
    EXPECT_EQ(objects.at(-1), nullptr);
    EXPECT_EQ(objects.last(), m);
    (void)s1;
}

TEST_F(DataObjectsTest, SetActiveChecksRowsPrintsAndUnloads)
{
    TestEntry* a = add(10);
    TestEntry* b = add(10);
    TestEntry* other = add(3);
    ScriptedDataTreeRow row_a, row_b, row_other;
    // The rows have to be attached before the activation, since the call shows its result by
    // checking and unchecking them.
    a->tree_item = &row_a;
    b->tree_item = &row_b;
    other->tree_item = &row_other;

    testing::internal::CaptureStdout();
    // The last argument asks for the other entries of the same type to be unloaded: a gets one
    // unload, while the newly active b and the entry of type 3 get none.
    objects.setActiveDataObject(10, b->hash_id(), true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "setActiveDataObject: 10, " + b->hash_id().toStdString() + "\n");
    EXPECT_EQ(objects.active_mesh, b);
    EXPECT_FALSE(row_a.is_checked());
    EXPECT_TRUE(row_b.is_checked());
    // A row of another type must not be touched at all, which a plain look at its checked state
    // would not show.
    EXPECT_EQ(row_other.check_changes, 0);
    EXPECT_EQ(a->unloads, 1);
    EXPECT_EQ(b->unloads, 0);
    EXPECT_EQ(other->unloads, 0);

    testing::internal::CaptureStdout();
    // An empty id means that no entry of the type is active. Without the unload flag the count of
    // a stays at 1.
    objects.setActiveDataObject(10, "", false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(objects.active_mesh, nullptr);
    // The type leaves the map altogether rather than staying with an empty id.
    EXPECT_FALSE(objects.activeHashIds().count(10));
    EXPECT_FALSE(row_b.is_checked());
    EXPECT_EQ(a->unloads, 1);
}

TEST_F(DataObjectsTest, LoadKeepsFileOrderAndActivation)
{
    // Empty files are enough: TestEntry::load_data fails only if the file cannot be opened, and a
    // surface that fails to load would not be among the entries.
    for (const char* hash : {"SURFACE01", "SURFACE02"})
    {
        QFile f(dir.filePath(QString(hash) + ".test"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(load(R"({"DataObjects":[
        {"HashId":"SURFACE01","Type":2,"name":"first"},
        {"HashId":"SURFACE02","Type":2},
        {"HashId":"CLOUD0001","Type":1},
        {"HashId":"SKETCH001","Type":4}]})"));
    ASSERT_EQ(objects.size(), 4);
    EXPECT_EQ(objects.at(0)->name, "first");
    EXPECT_TRUE(objects.at(0)->persistent);
    // Both surfaces are activated in file order, so the second remains active, just as with add().
    EXPECT_EQ(objects.active_surfaces, objects.find("SURFACE02"));
    EXPECT_EQ(objects.active_cloud, nullptr);
    // Entries that load on demand (the cloud, the sketch) are not read here.
    EXPECT_EQ(control().loads, 2);
    EXPECT_NE(stdout_text.find("setActiveDataObject: 2, SURFACE02"), std::string::npos);
}

TEST_F(DataObjectsTest, ActiveDataObjectsOverridesAndBadElementsWarn)
{
    // Surface entries load their side files, so write them first.
    for (const char* hash : {"SURFACE01", "SURFACE02"})
    {
        QFile f(dir.filePath(QString(hash) + ".test"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("payload");
    }
    LogCapture log;
    // The first active element replaces SURFACE02, which file order had made active. The second
    // has no id and only causes a warning. The third names no loaded entry, yet its id is kept for
    // type 8, so activeHashId can return an id that find() does not know.
    ASSERT_TRUE(load(R"({"DataObjects":[{"HashId":"SURFACE01","Type":2},{"HashId":"SURFACE02","Type":2}],
        "ActiveDataObjects":[{"type":2,"HashId":"SURFACE01"},{"type":4},{"type":8,"HashId":"FLOORPLAN"}]})"));
    EXPECT_EQ(objects.active_surfaces, objects.find("SURFACE01"));
    EXPECT_EQ(objects.activeHashId(8), "FLOORPLAN");
    EXPECT_EQ(as_test(objects.find("SURFACE01"))->payload, "payload");
    EXPECT_TRUE(log.contains("Unable to set active data object."));
    EXPECT_TRUE(log.contains("Data loaded: SURFACE01 (type=2 on_demand=0)"));
}

// One element without an id or a type fails the whole load. The collection ends up empty, losing
// both the entry that was there before and the good element read ahead of the bad one.
TEST_F(DataObjectsTest, CorruptEntryClearsEverything)
{
    add(4);
    LogCapture log;
    EXPECT_FALSE(load(R"({"DataObjects":[{"HashId":"SKETCH001","Type":4},{"Type":4}]})"));
    EXPECT_EQ(objects.size(), 0);
    EXPECT_TRUE(objects.baseDirectory().isEmpty());
    EXPECT_TRUE(log.contains("Corrupt entry"));

    // The failed load has also cleared the base directory, so it must be set again before the next
    // attempt.
    objects.setBaseDirectory(dir.path());
    EXPECT_FALSE(load(R"({"Nothing":[]})"));
    EXPECT_FALSE(load(R"({"DataObjects":[{"HashId":"SKETCH001"}]})"));
}

TEST_F(DataObjectsTest, UnreadableEntriesAreKeptAndWrittenBackInPlace)
{
    // The three unread entries fail at different stages: UNKNOWN01 has a type without a creator,
    // MEASURE01 fails in load_data through this set, and SKETCH002 fails in from_json because of
    // its "unreadable" key.
    control().fail_load.insert("MEASURE01");
    LogCapture log;
    ASSERT_TRUE(load(R"({"DataObjects":[
        {"HashId":"UNKNOWN01","Type":42,"Anything":{"kept":[1,2,3]}},
        {"HashId":"SKETCH001","Type":4},
        {"HashId":"MEASURE01","Type":9,"name":"m"},
        {"HashId":"SKETCH002","Type":4,"unreadable":true},
        {"HashId":"SKETCH003","Type":4}]})"));
    EXPECT_TRUE(log.contains("Unable to load required data: UNKNOWN01 (type=42)"));
    EXPECT_TRUE(log.contains("Unable to load required data: MEASURE01 (type=9)"));
    EXPECT_TRUE(log.contains("Unable to load required data: SKETCH002 (type=4)"));
    ASSERT_EQ(objects.size(), 2);
    // Unread entries are held apart from the collection, so size() and positions cover just the
    // two good ones, and 2 + 3 gives the five elements written back.
    EXPECT_EQ(objects.unreadEntries().size(), 3u);
    // Type 9 normally becomes active when added, but not when its data could not be read.
    EXPECT_EQ(objects.active_measurements, nullptr);

    // A new entry never takes the id of an unread one.
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(objects.createObject(9)->hash_id(), "MEASURE01");

    QJsonObject root;
    ASSERT_TRUE(objects.storeDataObjects(root));
    const QJsonArray elements = root["DataObjects"].toArray();
    ASSERT_EQ(elements.size(), 5);
    const char* order[] = {"UNKNOWN01", "SKETCH001", "MEASURE01", "SKETCH002", "SKETCH003"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(elements[i].toObject()["HashId"].toString(), order[i]);
    // Whole objects are compared, because keys that no kind understands must survive a load and
    // store unchanged, nested values included.
    EXPECT_EQ(elements[0].toObject(), parse_object(R"({"HashId":"UNKNOWN01","Type":42,"Anything":{"kept":[1,2,3]}})"));
    EXPECT_EQ(elements[2].toObject(), parse_object(R"({"HashId":"MEASURE01","Type":9,"name":"m"})"));

    // When the entry unread ones followed is gone, they move to the end in their order.
    objects.at(0)->persistent = false;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(objects.deleteObject(0));
    testing::internal::GetCapturedStdout();
    // Starting from an empty object makes sure the elements seen next come from the second store.
    root = {};
    ASSERT_TRUE(objects.storeDataObjects(root));
    const QJsonArray after = root["DataObjects"].toArray();
    ASSERT_EQ(after.size(), 4);
    // UNKNOWN01 came before any good entry and so stays first. MEASURE01 and SKETCH002 followed
    // SKETCH001, which is now deleted, so they go behind SKETCH003.
    EXPECT_EQ(after[0].toObject()["HashId"].toString(), "UNKNOWN01");
    EXPECT_EQ(after[1].toObject()["HashId"].toString(), "SKETCH003");
    EXPECT_EQ(after[2].toObject()["HashId"].toString(), "MEASURE01");
    EXPECT_EQ(after[3].toObject()["HashId"].toString(), "SKETCH002");
}

TEST_F(DataObjectsTest, StoreSkipsNonPersistentAndNeedsABaseDirectory)
{
    // Type 4 is not activated by adding and type 9 is, which is why the active list below holds a
    // single element.
    TestEntry* kept = add(4);
    kept->payload = "sketch";
    TestEntry* scratch = add(9);
    scratch->persistent = false;
    LogCapture log;
    QJsonObject root;
    ASSERT_TRUE(objects.storeDataObjects(root));
    const QJsonArray elements = root["DataObjects"].toArray();
    ASSERT_EQ(elements.size(), 1);
    EXPECT_EQ(elements[0].toObject()["HashId"].toString(), kept->hash_id());
    EXPECT_EQ(elements[0].toObject()["Type"].toInt(), 4);
    EXPECT_TRUE(log.contains("Skipping non persistent object: " + scratch->hash_id().toStdString()));
    // The active entry is listed even though it is not stored.
    const QJsonArray active = root["ActiveDataObjects"].toArray();
    ASSERT_EQ(active.size(), 1);
    EXPECT_EQ(active[0].toObject(), (QJsonObject{{"type", 9}, {"HashId", scratch->hash_id()}}));
    EXPECT_TRUE(QFile::exists(kept->side_file(dir.path())));
    // Writing the side file clears the flag, and a later store would then skip the file.
    EXPECT_FALSE(kept->modified);

    // A failing entry stops the store and leaves the root without "DataObjects".
    kept->modified = true;
    // The modified flag set above matters here: TestEntry::to_json returns true for an unmodified
    // entry before it looks at fail_write, so the store would succeed.
    control().fail_write.insert(kept->hash_id());
    QJsonObject failed;
    EXPECT_FALSE(objects.storeDataObjects(failed));
    EXPECT_FALSE(failed.contains("DataObjects"));

    DataObjects empty;
    EXPECT_FALSE(empty.storeDataObjects(failed));
    EXPECT_TRUE(log.contains("Unable to store data objects. No base directory given"));
    // A store refused for lack of a directory leaves no keys in the root, not even the active
    // list.
    EXPECT_TRUE(failed.isEmpty());
}

TEST_F(DataObjectsTest, DeleteRefusesPersistentAndDropsActiveType)
{
    TestEntry* m = add(9);
    add(2);
    testing::internal::CaptureStdout();
    // Entries are persistent unless told otherwise, so the first attempt is refused with a printed
    // reason. Position 7 is refused because only two entries exist.
    EXPECT_FALSE(objects.deleteObject(0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "deleteObject failed: persistent\n");
    EXPECT_FALSE(objects.deleteObject(7));
    m->persistent = false;
    ASSERT_TRUE(objects.deleteObject(0));
    EXPECT_EQ(objects.size(), 1);
    EXPECT_EQ(objects.active_measurements, nullptr);
    EXPECT_FALSE(objects.activeHashIds().count(9));
    // The surface moves from position 1 to 0, and the lookup by id has to follow the shift.
    EXPECT_EQ(objects.indexOf(objects.at(0)->hash_id()), 0);
}

TEST_F(DataObjectsTest, DuplicateByKind)
{
    TestEntry* surfaces = add(2);
    surfaces->payload = "elements";
    surfaces->name = "Walls";
    surfaces->labels = {"LABEL0001"};
    add(1);
    add(4);

    // The copy belongs to the caller and is not added to the collection, which keeps its three
    // entries; that is why position 3 is out of range at the end.
    auto copy = objects.duplicateObject(0);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->hash_id(), surfaces->hash_id());
    EXPECT_EQ(as_test(copy.get())->payload, "elements");
    EXPECT_TRUE(copy->name.isEmpty());
    // The copy must count as modified, or storing it would write no side file under its new id.
    EXPECT_TRUE(copy->modified);

    testing::internal::CaptureStderr();
    EXPECT_EQ(objects.duplicateObject(1), nullptr);  // clouds cannot be copied
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Create object copy not implemented for this type\n");

    LogCapture log;
    testing::internal::CaptureStderr();
    objects.at(2)->name = "Plan";
    EXPECT_EQ(objects.duplicateObject(2), nullptr);  // the test kind cannot copy files
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(log.contains("Failed to create duplicate of sketch Plan"));
    EXPECT_EQ(objects.duplicateObject(3), nullptr);
}

TEST_F(DataObjectsTest, LabelSetsAndDump)
{
    TestEntry* a = add(1);
    add(1);
    add(1);
    TestEntry* b = add(4);
    a->labels = {"A"};
    b->labels = {"B", "C"};
    // The null put in beforehand shows that the list is replaced, not extended: two sets come
    // back, not three. The unlabelled clouds contribute nothing.
    std::vector<LabelHashSet*> sets{nullptr};
    objects.collectLabelHashSets(sets);
    ASSERT_EQ(sets.size(), 2u);
    // The list points at the entries' own sets, so changes made through it reach the entries, and
    // the pointers are good only while those live.
    EXPECT_EQ(sets[0], &a->labels);
    EXPECT_EQ(sets[1], &b->labels);

    testing::internal::CaptureStdout();
    objects.dump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "AppData data objects:\n\t1: 3\n\t4: 1\n");
}

// Older surface details come in a separate block and are matched to loaded entries by id. The
// timestamp is text there and becomes the number 1000, the detail for NOTLOADED is ignored, and
// ActiveFile overrides SURFACE02, which file order would leave active.
TEST_F(DataObjectsTest, LegacySurfaceElementDataGivesNamesAndActiveModel)
{
    for (const char* hash : {"SURFACE01", "SURFACE02"})
    {
        QFile f(dir.filePath(QString(hash) + ".test"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(load(R"({"DataObjects":[{"HashId":"SURFACE01","Type":2},{"HashId":"SURFACE02","Type":2}],
        "SurfaceElementData":{"InfoFiles":[
            {"hashId":"SURFACE01","userTag":"Ground floor","Tag":"gf","timestamp":"1000"},
            {"hashId":"NOTLOADED","userTag":"x","timestamp":"5"}],
          "ActiveFile":"SURFACE01"}})"));
    const DataObject* s1 = objects.find("SURFACE01");
    EXPECT_EQ(s1->name, "Ground floor");
    EXPECT_EQ(s1->tag, "gf");
    EXPECT_EQ(s1->timestamp, 1000);
    EXPECT_EQ(objects.active_surfaces, s1);
}

TEST_F(DataObjectsTest, ProgressCountsElements)
{
    struct Recorder : ProgressBase
    {
        bool start(std::uint64_t total, std::uint64_t, const std::string& caption) override
        {
            totals.push_back(total);
            this->caption = caption;
            return true;
        }
        bool set_value(std::uint64_t v) override { values.push_back(v); return true; }
        std::vector<std::uint64_t> totals, values;
        std::string caption;
    } progress;
    testing::internal::CaptureStdout();
    // Called directly because the load() helper passes no progress object.
    ASSERT_TRUE(objects.loadDataObjects(
        parse_object(R"({"DataObjects":[{"HashId":"SKETCH001","Type":4},{"HashId":"SKETCH002","Type":4}]})"), &progress));
    testing::internal::GetCapturedStdout();
    // The total is the last element's position, not the count: two elements give a total of 1 and
    // the values 0 and 1, so the final value equals the total.
    EXPECT_EQ(progress.totals, (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(progress.values, (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(progress.caption, "Loading project");
}

TEST_F(DataObjectsTest, HashIdsWithFolderSeparatorsNameNoFiles)
{
    // A side file beside the data folder that a crafted id would reach.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("data")));
    QFile outside(dir.filePath("outside.test"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("not ours");
    outside.close();
    // With the base set to "data", the id "../outside" would lead to "data/../outside.test", which
    // is the file just written.
    objects.setBaseDirectory(dir.filePath("data"));

    LogCapture log;
    // The odd ids have type 2, whose data is read during loading, so following one of them would
    // raise the load counter checked below. In this raw string the doubled backslash is a JSON
    // escape and yields an id with one backslash.
    ASSERT_TRUE(load(R"({"DataObjects":[
        {"HashId":"../outside","Type":2},
        {"HashId":"..\\outside","Type":2},
        {"HashId":"SKETCH001","Type":4},
        {"HashId":"..","Type":2},
        {"HashId":"","Type":2}]})"));
    EXPECT_TRUE(log.contains("Unable to load required data: ../outside (type=2)"));
    // Ids without a separator that the program never writes are refused as well.
    EXPECT_TRUE(log.contains("Entry with an unusable id ..: not an id the program writes"));
    EXPECT_TRUE(log.contains("Entry with an unusable id : not an id the program writes"));
    EXPECT_TRUE(log.contains("Unable to load required data: ..\\outside (type=2)"));
    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(objects.at(0)->hash_id(), "SKETCH001");
    EXPECT_EQ(control().loads, 0);

    // Kept as read, so saving neither loses nor follows them.
    QJsonObject root;
    ASSERT_TRUE(objects.storeDataObjects(root));
    const QJsonArray elements = root["DataObjects"].toArray();
    // The one good entry and the four refused ones are all written back.
    ASSERT_EQ(elements.size(), 5);
    EXPECT_EQ(elements[0].toObject(), parse_object(R"({"HashId":"../outside","Type":2})"));
    EXPECT_EQ(elements[1].toObject(), parse_object(R"({"HashId":"..\\outside","Type":2})"));
}
