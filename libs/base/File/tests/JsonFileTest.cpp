/*
 * Checks how JSON documents are saved, loaded and versioned, with each test working on real files
 * in a temporary folder. A save writes a temporary file and renames it over the target, and with a
 * versions folder given it also keeps the displaced document there and prunes old ones to a limit.
 * The tests therefore compare whole folder listings as well as contents, so a leftover or wrongly
 * removed file is noticed. Documents from sample() differ by their argument, which tells which
 * save is on disk. Messages are captured around the calls, since their exact text is part of what
 * is checked.
 */
#include "File/JsonFile.h"

#include "FileTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QCborValue>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <snappy.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Xol;
using namespace Xol::FileTest;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// Mixes a fraction, non-ASCII text, a boolean, a null and nested containers, so a stored form that
// loses any of these fails the comparison. The length of List is n, which makes sample(1) and
// sample(2) unequal; sample(0) has an empty list.
QJsonObject sample(int n = 1)
{
    QJsonObject inner{{"x", 1.25}, {"name", QStringLiteral("Grundriss ä €")}, {"ok", true}};
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"id", i}, {"value", i * 0.5}, {"label", QStringLiteral("wall %1").arg(i)}});
    return QJsonObject{{"Version", 3}, {"Inner", inner}, {"List", list}, {"Empty", QJsonValue::Null}};
}

QStringList files_in(const QString& folder)
{
    // Folders and hidden entries are listed too, so a stray temporary file cannot go unnoticed.
    // Sorting by name lets the tests compare with literal lists and take the last version as the
    // newest.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Anchored at both ends so that longer names do not match. Group 1 is the time alone, without the
// four characters after it, so that it can be parsed back into a date.
const QRegularExpression k_version_name(
    QStringLiteral("\\Aplan_(\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{3})-[0-9A-Za-z]{4}\\.json\\z"));

// A version name of the document "plan.json" with a given number as its time.
QString version_name(int i)
{
    // One second per step makes name order equal age order: 0 gives
    // plan_2020-01-01-00-00-00-000-abCD.json and 1 the same with 01 as its seconds. All of them
    // are older than a version made while the test runs.
    const QDateTime t = QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(i);
    return "plan_" + t.toString("yyyy-MM-dd-hh-mm-ss-zzz") + "-abCD.json";
}

class JsonFileTest : public TempFolderTest {};

}  // namespace

TEST_F(JsonFileTest, EachFormIsStoredExactlyAndReadBack)
{
    const QJsonObject root = sample(5);
    const QByteArray cbor = QCborValue::fromJsonValue(root).toCbor();
    std::string snappy_block;
    // The compressed form is a plain Snappy block of the same CBOR bytes that option 1 stores, so
    // the expected files are built here without the code under test.
    snappy::Compress(cbor.constData(), std::size_t(cbor.size()), &snappy_block);
    struct Case { int option; QByteArray bytes; const char* message; };
    const Case cases[] = {
        {0, QJsonDocument(root).toJson(QJsonDocument::Indented), "loadJsonRoot: plain json: "},
        {1, cbor, "loadJsonRoot: binary: "},
        {2, QByteArray::fromStdString(snappy_block), "loadJsonRoot: compressed binary: "},
    };
    for (const auto& c : cases)
    {
        const QString file = path(QStringLiteral("doc%1.json").arg(c.option));
        ASSERT_TRUE(saveJsonRoot(file, root, c.option));
        EXPECT_EQ(read_all(file), c.bytes) << c.option;
        EXPECT_EQ(files_in(dir_.path()).filter(QStringLiteral("doc%1").arg(c.option)).size(), 1)
            << "no temporary file is left behind";

        // The stale key shows that loading replaces the object instead of merging into it. The
        // option is not passed to the load: the form has to be recognised from the content, as the
        // names all end in .json.
        QJsonObject loaded{{"stale", 1}};
        CaptureStdout();
        ASSERT_TRUE(loadJsonRoot(file, loaded, true));
        EXPECT_EQ(GetCapturedStdout(), c.message + file.toStdString() + "\n");
        EXPECT_EQ(loaded, root) << c.option;

        CaptureStdout();   // not verbose: silent
        ASSERT_TRUE(loadJsonRoot(file, loaded, false));
        EXPECT_EQ(GetCapturedStdout(), "");
    }
}

TEST_F(JsonFileTest, DamagedOrEmptyFilesGiveAnEmptyObjectWithAWarning)
{
    const QByteArray compressed = [] {
        const QByteArray cbor = QCborValue::fromJsonValue(sample(50)).toCbor();
        std::string out;
        snappy::Compress(cbor.constData(), std::size_t(cbor.size()), &out);
        return QByteArray::fromStdString(out);
    }();
    const QByteArray text = QJsonDocument(sample(3)).toJson();
    struct Case { const char* name; QByteArray bytes; };
    // For every one of these the load returns true with an empty object and a warning, even for
    // "{}", which is valid. A false result is left for a file that cannot be opened. Byte strings
    // containing a zero are given with their length, as they would otherwise end there.
    const Case cases[] = {
        {"empty object", "{}"},
        {"empty file", ""},
        {"array root", "[1, 2, 3]"},
        {"truncated text", text.left(text.size() / 2)},
        {"truncated compressed", compressed.left(compressed.size() / 2)},
        {"garbage", QByteArray("\x9f\x01\xff\x00\x13garbage", 12)},
        // A Snappy header that promises 4 GiB: refused before anything is allocated.
        {"huge snappy header", QByteArray("\xff\xff\xff\xff\x0f\x00\x01\x02", 8)},
    };
    for (const auto& c : cases)
    {
        const QString file = path("damaged.json");
        write_all(file, c.bytes);
        QJsonObject root{{"stale", 1}};
        CaptureStdout();
        EXPECT_TRUE(loadJsonRoot(file, root, false)) << c.name;
        EXPECT_EQ(GetCapturedStdout(), "loadJsonRoot: warning: empty root: " + file.toStdString() + "\n") << c.name;
        EXPECT_TRUE(root.isEmpty()) << c.name;
    }
}

TEST_F(JsonFileTest, MissingFileFails)
{
    QJsonObject root{{"stale", 1}};
    CaptureStderr();
    EXPECT_FALSE(loadJsonRoot(path("missing.json"), root, true));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Couldn't open json file: " + path("missing.json").toStdString() + "\n");
    // The object is emptied on failure as well, so old content cannot be mistaken for the file's.
    EXPECT_TRUE(root.isEmpty());
}

TEST_F(JsonFileTest, FailedSavesKeepTheTarget)
{
    const QString file = path("plan.json");
    ASSERT_TRUE(saveJsonRoot(file, sample(1)));
    const QByteArray before = read_all(file);

    CaptureStderr();
    // Options run from 0 to 2. An unknown one is refused before the target is touched.
    EXPECT_FALSE(saveJsonRoot(file, sample(2), 3));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Unknown json_option: 3\n");
    EXPECT_EQ(read_all(file), before);

    // Versions folder that cannot be created (a file is in the way).
    write_all(path("blocker"), "x");
    CaptureStderr();
    // "blocker" is a regular file, so no folder can be made beneath it. The save gives up rather
    // than replace the document without keeping the version asked for.
    EXPECT_FALSE(saveJsonRoot(file, sample(2), 0, path("blocker/Versioning"), 50));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Could not create directory: " + path("blocker/Versioning").toStdString() + "\n");
    EXPECT_EQ(read_all(file), before);

    // The versions folder must not be the file's own folder.
    CaptureStderr();
    EXPECT_FALSE(saveJsonRoot(file, sample(2), 0, dir_.path(), 0));
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");
    EXPECT_EQ(read_all(file), before);

    // Nor the file's own folder under another name: a symbolic link to it, or a spelling
    // with "." and "..". A save through such a folder would keep the old document.
    ASSERT_EQ(symlink(dir_.path().toUtf8().constData(), path("alias").toUtf8().constData()), 0);
    for (const QString& same : {path("alias"), path("sub/../."), dir_.path() + "/"})
    {
        // "sub/../." only resolves while sub exists, so it is created for each round and removed
        // again. That, and removing the link afterwards, keeps the folder listing checked further
        // down exact.
        ASSERT_TRUE(QDir().mkpath(path("sub")));
        CaptureStderr();
        EXPECT_FALSE(saveJsonRoot(file, sample(2), 0, same, 50)) << same.toStdString();
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "saveJsonRoot: versions folder is the folder of: " + file.toStdString() + "\n");
        EXPECT_EQ(read_all(file), before);
        ASSERT_TRUE(QDir(path("sub")).removeRecursively());
    }
    ASSERT_TRUE(QFile::remove(path("alias")));

    // A temporary file that cannot be created.
    CaptureStderr();
    EXPECT_FALSE(saveJsonRoot(path("no/such/folder/plan.json"), sample(2)));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Couldn't save json file: " + path("no/such/folder/plan.json").toStdString() + "\n");

    // None of the failures so far left a temporary file. This has to be checked before the next
    // case, which does leave one.
    EXPECT_EQ(files_in(dir_.path()), (QStringList{"blocker", "plan.json"}));

    // A target that cannot be replaced: the new document stays in the temporary file.
    ASSERT_TRUE(QDir(dir_.path()).mkpath("folder.json/inside"));
    CaptureStderr();
    // The target is a folder with something in it, which a rename cannot replace.
    EXPECT_FALSE(saveJsonRoot(path("folder.json"), sample(2)));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Unable to rename temporary file to: " + path("folder.json").toStdString() + "\n");
    EXPECT_TRUE(QDir(path("folder.json/inside")).exists());
}

TEST_F(JsonFileTest, KilledSaveNeverLeavesATruncatedTarget)
{
    const QString file = path("big.json");
    const QJsonObject a = sample(20000);
    // One list entry more than a, so the two whole documents can be told apart. Their size makes a
    // save long enough for a kill to land in the middle of it.
    QJsonObject b = sample(20001);
    ASSERT_TRUE(saveJsonRoot(file, a));
    for (int round = 0; round < 6; ++round)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // The child saves in turn until it is killed. It must never leave this loop, or it
            // would go on to run the remaining tests as a second process.
            for (;;)
            {
                saveJsonRoot(file, b);
                saveJsonRoot(file, a);
            }
        }
        // The delay grows from 20 ms to 95 ms over the six rounds, so the kills fall at different
        // points of a save.
        usleep(20000 + 15000 * round);
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone; otherwise it could still replace the file during
        // the load below.
        waitpid(child, &status, 0);
        QJsonObject loaded;
        CaptureStdout();
        ASSERT_TRUE(loadJsonRoot(file, loaded));
        // Silence matters here: a truncated file would load as an empty object and print the
        // warning about an empty root.
        EXPECT_EQ(GetCapturedStdout(), "");
        // Either document is right, depending on whether the kill came before or after a rename.
        // What must not appear is anything in between.
        EXPECT_TRUE(loaded == a || loaded == b) << "round " << round;
    }
}

TEST_F(JsonFileTest, VersionsAreKeptAndPrunedToTheLimit)
{
    const QString file = path("plan.json");
    const QString versions = path("data/Versioning");
    ASSERT_TRUE(QDir().mkpath(versions));
    for (int i = 0; i < 50; ++i)
        write_all(versions + "/" + version_name(i), QByteArray::number(i));
    // Look-alikes of other documents and foreign files are never counted nor removed.
    const QStringList foreign = {"plan_b_2019-01-01-00-00-00-000-abCD.json", "planning.json",
                                 "plan_2019-01-01-00-00-00-000-abCD.txt", "plan.json", "notes.txt"};
    // The .txt name is dated 2019 and sorts before every version made above, so pruning that
    // ignored the extension would remove it first.
    for (const QString& name : foreign)
        write_all(versions + "/" + name, "foreign");

    // plan.json does not exist yet, so nothing is displaced and the folder stays at exactly 50
    // versions.
    ASSERT_TRUE(saveJsonRoot(file, sample(1), 0, versions, 50));
    const QByteArray first = read_all(file);

    CaptureStdout();
    const QDateTime before = QDateTime::currentDateTime();
    // Displaces sample(1), which makes 51 versions, one over the limit, so one has to go.
    ASSERT_TRUE(saveJsonRoot(file, sample(2), 0, versions, 50));
    EXPECT_EQ(GetCapturedStdout(), "Removed 1 previous versions of:  " + file.toStdString() + "\n");

    const QStringList all = files_in(versions);
    QStringList mine;
    for (const QString& name : all)
        if (k_version_name.match(name).hasMatch())
            mine.append(name);
    ASSERT_EQ(mine.size(), 50);
    EXPECT_FALSE(all.contains(version_name(0)));   // the smallest name went
    EXPECT_TRUE(all.contains(version_name(1)));
    for (const QString& name : foreign)
        EXPECT_TRUE(all.contains(name)) << name.toStdString();
    // The newest version holds the displaced document and is named after this save's time.
    const QString newest = mine.last();
    EXPECT_EQ(read_all(versions + "/" + newest), first);
    const QDateTime stamp =
        QDateTime::fromString(k_version_name.match(newest).captured(1), "yyyy-MM-dd-hh-mm-ss-zzz");
    // The stamp may lie up to five seconds either side of the time taken just before the save,
    // which leaves room for a slow machine.
    EXPECT_LE(std::llabs(stamp.msecsTo(before)), 5000) << newest.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(read_all(file)).object(), sample(2));
    EXPECT_EQ(files_in(dir_.path()), (QStringList{"data", "plan.json"}));
}

// A versions folder that a symbolic link takes out of the folder holding it ("Versioning" a
// link to a folder of the user's) is not used: the document is saved without a version, and
// nothing there is written or removed, not even files named like the document's versions.
TEST_F(JsonFileTest, AVersionsFolderThatLinksOutIsNeitherWrittenNorPruned)
{
    const QString file = path("data/plan.json");
    const QString versions = path("data/Versioning");
    ASSERT_TRUE(QDir().mkpath(path("data")));
    ASSERT_TRUE(QDir().mkpath(path("user")));
    // Sixty matching names are more than the limit of 50, so pruning through the link would
    // certainly remove some of them.
    for (int i = 0; i < 60; ++i)
        write_all(path("user/") + version_name(i), QByteArray::number(i));
    const QStringList user = files_in(path("user"));
    ASSERT_EQ(symlink(path("user").toUtf8().constData(), versions.toUtf8().constData()), 0);

    for (int round = 1; round <= 3; ++round)
    {
        CaptureStderr();
        CaptureStdout();
        // The save itself still succeeds and only the version is given up. From the second round
        // on there is an older document that would otherwise have been kept.
        EXPECT_TRUE(saveJsonRoot(file, sample(round), 0, versions, 50)) << round;
        GetCapturedStdout();
        EXPECT_EQ(::Xol::Testing::log_messages(GetCapturedStderr()),
                  "The versions folder leads out of its folder, no older version is kept there: " +
                      versions.toStdString() + "\n");
        EXPECT_EQ(QJsonDocument::fromJson(read_all(file)).object(), sample(round));
    }
    // Keeping a version on its own (as a project save does for its entries' files) is refused.
    CaptureStderr();
    // Here keeping the version is the whole task, so the same situation is a failure instead of a
    // warning beside a successful save.
    EXPECT_FALSE(keep_json_version(file, versions, 50));
    GetCapturedStderr();
    EXPECT_EQ(files_in(path("user")), user);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(read_all(path("user/") + version_name(i)), QByteArray::number(i));
    EXPECT_EQ(files_in(path("data")), (QStringList{"Versioning", "plan.json"}));

    // A link that stays inside the folder is a versions folder like any other.
    ASSERT_TRUE(QFile::remove(versions));
    ASSERT_TRUE(QDir().mkpath(path("data/kept")));
    // The relative target is resolved from the folder holding the link, so this leads to
    // data/kept. The save then displaces sample(3), which gives the one version expected there.
    ASSERT_EQ(symlink("kept", versions.toUtf8().constData()), 0);
    ASSERT_TRUE(saveJsonRoot(file, sample(4), 0, versions, 50));
    EXPECT_EQ(files_in(path("data/kept")).size(), 1);
}

// The temporary files that saves cut short leave beside a document (the process ended between
// writing one and renaming it over the document) are removed; look-alikes of other documents stay.
TEST_F(JsonFileTest, TheTemporaryFilesOfSavesCutShortAreRemoved)
{
    const QString file = path("site.tmf");
    ASSERT_TRUE(saveJsonRoot(file, sample(1)));
    const QStringList left = {"site_2024-03-05-14-07-09-123-a7Qz.tmf", "site_2024-03-05-14-07-09-124-B8rZ.tmf"};
    // Both are removed whatever they contain, even this one, which would load as a complete
    // document: only the name decides.
    write_all(path(left[0]), QJsonDocument(sample(2)).toJson());  // whole, not renamed yet
    write_all(path(left[1]), "{\"Vers");                            // cut while written
    // Each look-alike misses the pattern in one respect: an extra part in the base name, another
    // extension, another base name or an incomplete stamp. The last entry is the document itself,
    // already saved above.
    const QStringList others = {"site_b_2024-03-05-14-07-09-123-a7Qz.tmf", "site_2024-03-05-14-07-09-123-a7Qz.json",
                                "other_2024-03-05-14-07-09-123-a7Qz.tmf", "site_2024-03-05.tmf", "site.tmf"};
    for (const QString& name : others)
        if (name != "site.tmf")
            write_all(path(name), "keep");
    ASSERT_TRUE(QDir().mkpath(path("site_2024-03-05-14-07-09-125-cD9x.tmf")));   // a folder: not a file of ours

    CaptureStderr();
    QStringList removed = remove_unfinished_json_saves(file);
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("Removed the temporary file of an unfinished save: " + path(left[1]).toStdString()),
              std::string::npos) << log;
    // Sorted first because the order of the returned paths is not part of what is checked.
    removed.sort();
    EXPECT_EQ(removed, (QStringList{path(left[0]), path(left[1])}));
    for (const QString& name : left)
        EXPECT_FALSE(QFileInfo::exists(path(name))) << name.toStdString();
    for (const QString& name : others)
        EXPECT_TRUE(QFileInfo::exists(path(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(path("site_2024-03-05-14-07-09-125-cD9x.tmf")).isDir());
    EXPECT_EQ(QJsonDocument::fromJson(read_all(file)).object(), sample(1));
    // A second call finds nothing more, so repeating the cleanup does no harm.
    EXPECT_TRUE(remove_unfinished_json_saves(file).isEmpty());
}

TEST_F(JsonFileTest, VersionLimitsMinusOneAndZero)
{
    const QString file = path("plan.json");
    const QString versions = path("deep/nested/Versioning");   // created with its parents
    for (int i = 0; i < 3; ++i)
    {
        CaptureStdout();
        // With -1 nothing is pruned and nothing is printed, however many versions gather.
        ASSERT_TRUE(saveJsonRoot(file, sample(i), 1, versions, -1));
        EXPECT_EQ(GetCapturedStdout(), "");
    }
    EXPECT_EQ(files_in(versions).size(), 2);   // the first save displaced nothing

    CaptureStdout();
    // The document displaced by this save joins the two already there before pruning, so a limit
    // of 0 reports three removals and not two.
    ASSERT_TRUE(saveJsonRoot(file, sample(7), 1, versions, 0));
    EXPECT_EQ(GetCapturedStdout(), "Removed 3 previous versions of:  " + file.toStdString() + "\n");
    EXPECT_TRUE(files_in(versions).isEmpty());
    QJsonObject loaded;
    ASSERT_TRUE(loadJsonRoot(file, loaded));
    EXPECT_EQ(loaded, sample(7));
}

TEST_F(JsonFileTest, SavingANewFileStillPrunes)
{
    const QString versions = path("Versioning");
    ASSERT_TRUE(QDir().mkpath(versions));
    for (int i = 0; i < 3; ++i)
        write_all(versions + "/" + version_name(i), "old");
    CaptureStdout();
    // Nothing is displaced, yet the limit is applied: of three old versions the one with the
    // smallest name goes and two remain.
    ASSERT_TRUE(saveJsonRoot(path("plan.json"), sample(1), 2, versions, 2));
    EXPECT_EQ(GetCapturedStdout(), "Removed 1 previous versions of:  " + path("plan.json").toStdString() + "\n");
    EXPECT_EQ(files_in(versions), (QStringList{version_name(1), version_name(2)}));
}

TEST(JsonFile, StampAndVersionNames)
{
    const QString stamp = json_save_stamp();
    EXPECT_TRUE(QRegularExpression("\\A\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{3}-[0-9A-Za-z]{4}\\z")
                    .match(stamp).hasMatch()) << stamp.toStdString();
    // Two stamps may fall in the same millisecond, and then only the four characters at the end
    // keep them apart.
    EXPECT_NE(json_save_stamp(), json_save_stamp());
    EXPECT_TRUE(is_json_version_name("a.b_2024-03-05-14-07-09-123-a7Qz.json", "a.b", "json"));
    // The extra "_b" makes this a version of a document named a_b, not of a. Without this
    // distinction, pruning one document would remove versions of the other.
    EXPECT_FALSE(is_json_version_name("a_b_2024-03-05-14-07-09-123-a7Qz.json", "a", "json"));
    EXPECT_FALSE(is_json_version_name("a_2024-03-05-14-07-09-123-a7Q.json", "a", "json"));
    EXPECT_FALSE(is_json_version_name("a_2024-03-05-14-07-09-123-a7Qz.json.bak", "a", "json"));
    // The dot in the base name has to match literally; taken as a pattern, "a.b" would also accept
    // "axb".
    EXPECT_FALSE(is_json_version_name("axb_2024-03-05-14-07-09-123-a7Qz.json", "a.b", "json"));
}
