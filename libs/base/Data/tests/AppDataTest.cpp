/*
 * Exercises the life of a project: creating, saving, loading and clearing it, with damaged, older
 * and partly unreadable files among the inputs. The fixture gives each test its own temporary
 * folder and a scripted prompt that answers questions without a user. Tests fill a project with
 * entries of a test kind, whose payload goes to a side file in the data folder, then compare the
 * written JSON or a second project loaded from it. Failures are provoked through control() or the
 * file system, and the tests then check that neither the old file nor pending changes are lost.
 */
#include "Data/AppData.h"
#include "Data/DataUiScripted.h"
#include "Data/ParameterBase.h"
#include "DataObjectTestSupport.h"
#include "File/JsonFile.h"
#include "DataTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <unistd.h>

using namespace Xol;
using namespace appdata_test;
using DataTest::parse_object;

namespace {

// Missing parent folders are created first, so a test can place files in a data folder that does
// not exist yet. A failed ASSERT in here ends this helper only; the calling test runs on with its
// failure recorded.
void write_text(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A file that is missing or cannot be opened gives an empty array, the same as an empty file, so
// callers that care about existence check it separately.
QByteArray read_text(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Ties one JSON key to an int owned by the test, which has to stay alive as long as the parameter
// is used. The int is read when a project is saved and overwritten when the settings are loaded;
// the settings and INI variants do nothing.
class IntParameter : public ParameterBase
{
public:
    IntParameter(const QString& key, const QString& group, int* value) : ParameterBase(key, group), m_value(value) {}
    // An absent key or a value that is not an integer sets the int to 0 rather than leaving it as
    // it was.
    void fromJson(const QJsonObject& group) override { *m_value = group.value(m_key).toInt(0); }
    void fromSettings(QSettings&) override {}
    void fromIniFile(const INIFile&) override {}
    void toJson(QJsonObject& group) const override { group.insert(m_key, *m_value); }
    void toSettings(QSettings&) const override {}
    void toIniFile(INIFile&) const override {}

private:
    int* m_value;
};

// GoogleTest builds a new fixture for each test, so the folder, the prompt and its recorded
// questions start fresh every time.
class AppDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The replaced prompt is remembered and put back in TearDown; otherwise later tests would
        // still get this fixture's scripted answers.
        previous_prompt = set_user_prompt(prompt);
    }
    void TearDown() override { set_user_prompt(previous_prompt); }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Creates an entry of the given type, hands it to the collection and returns it as the test
    // kind. The collection owns it, so the pointer is good only while the entry stays in the
    // project. The payload is set after adding.
    TestEntry* add(AppData& data, int type, const QString& payload = QString())
    {
        // GoogleTest permits one stdout capture at a time. The capture is closed right after the
        // call, and these helpers must not be used while a test holds one open itself.
        testing::internal::CaptureStdout();
        DataObject* entry = data.data_objects.add(data.data_objects.createObject(type));
        testing::internal::GetCapturedStdout();
        as_test(entry)->payload = payload;
        return as_test(entry);
    }
    // Mutes stdout but leaves stderr alone, so a test can hold its own stderr capture round the
    // call, as the damaged-file test does.
    bool load(AppData& data, const QString& file)
    {
        testing::internal::CaptureStdout();
        const bool ok = data.loadProject(file);
        testing::internal::GetCapturedStdout();
        return ok;
    }
    // Captures stderr as well and passes the text on to log_messages, so a caller must not have a
    // stderr capture open.
    bool save(AppData& data)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool ok = data.saveProject();
        testing::internal::GetCapturedStdout();
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        return ok;
    }
    // A project file written by hand (entries of the test kind need their side files).
    QString write_project(const char* name, const QByteArray& json)
    {
        const QString file = path(name);
        write_text(file, json);
        return file;
    }

    TestKinds kinds;
    QTemporaryDir dir;
    // Held as the concrete type so that tests can set the answers and look at the questions asked.
    std::shared_ptr<ScriptedUserPrompt> prompt = std::make_shared<ScriptedUserPrompt>();
    std::shared_ptr<UserPrompt> previous_prompt;
};

}  // namespace

// The data folder is the full file name plus ".data", unless a folder named without the last
// suffix already exists, in which case that one is used.
TEST_F(AppDataTest, DataFolderRule)
{
    EXPECT_EQ(AppData::project_data_directory(""), "");
    EXPECT_EQ(AppData::project_data_directory(path("site.tmf")), path("site.tmf.data"));
    ASSERT_TRUE(QDir().mkpath(path("old.data")));
    EXPECT_EQ(AppData::project_data_directory(path("old.tmf")), path("old.data"));
    EXPECT_EQ(AppData::project_data_directory(path("a.b.tmf")), path("a.b.tmf.data"));
    ASSERT_TRUE(QDir().mkpath(path("a.b.data")));
    // Only the last suffix is dropped: a.b.tmf looks for a.b.data, not a.data.
    EXPECT_EQ(AppData::project_data_directory(path("a.b.tmf")), path("a.b.data"));

    AppData data;
    EXPECT_EQ(data.dataDirectory(), "");
    EXPECT_EQ(data.projectDirectory(), "");
}

// Creating a project sets its paths and makes the folders, parents included; the project file
// itself first appears with a save.
TEST_F(AppDataTest, CreateProjectMakesFoldersButNoFile)
{
    AppData data;
    const QString file = path("new/sub/site.tmf");
    ASSERT_TRUE(data.createProject(file));
    EXPECT_EQ(data.projectFile(), file);
    EXPECT_EQ(data.projectDirectory(), path("new/sub"));
    EXPECT_TRUE(QFileInfo(path("new/sub/site.tmf.data")).isDir());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(data.data_objects.baseDirectory(), path("new/sub/site.tmf.data"));
    EXPECT_EQ(data.cleanups.folder(), path("new/sub/site.tmf.data"));
    // A new project starts with three constructions, which is why other tests expect one more than
    // they added on top of three.
    EXPECT_EQ(data.constructions.size(), 3);

    // A file in the way of the folder.
    write_text(path("blocker"), "x");
    // A plain file stands where a parent folder is needed. The failure must also drop the path of
    // the project created above, or a later save would go to the wrong place.
    EXPECT_FALSE(data.createProject(path("blocker/site.tmf")));
    EXPECT_TRUE(data.projectFile().isEmpty());
}

// Without a project file there is no folder to write to, so the save has to fail and leave no
// trace in the temporary folder, side files included.
TEST_F(AppDataTest, SaveRefusedWithoutProjectFile)
{
    AppData data;
    add(data, 4, "sketch");
    EXPECT_FALSE(save(data));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// Fills a project with each sort of content, saves it and compares a second project loaded from
// the file. The first one stays open until its closing is tested, because that is when the
// panorama switches are written.
TEST_F(AppDataTest, ProjectRoundTrip)
{
    AppData data;
    int snapshot_number = 17;
    // The parameter holds the address of snapshot_number, so the save below takes the value 17
    // from the variable.
    data.gui_parameters.push_back(std::make_shared<IntParameter>("number", "General", &snapshot_number));
    const QString file = path("site.tmf");
    ASSERT_TRUE(data.createProject(file));

    TestEntry* cloud = add(data, 1, "points");
    cloud->name = "Scan 1";
    TestEntry* s1 = add(data, 2, "walls");
    TestEntry* s2 = add(data, 2, "roof");
    s2->tag = "upper";
    TestEntry* sketch = add(data, 4, "lines");
    TestEntry* scratch = add(data, 9, "not saved");
    // A non-persistent entry is left out of the saved list and gets no side file, yet its id is
    // still stored as the active one of type 9.
    scratch->persistent = false;
    testing::internal::CaptureStdout();
    // The first of the two type 2 entries is made active, so the reopened project must follow the
    // stored id and cannot pass by picking the last entry.
    data.data_objects.setActiveDataObject(2, s1->hash_id(), false);
    testing::internal::GetCapturedStdout();

    auto clip = std::make_shared<ClipPlanesAsset>();
    clip->name = "Cut";
    clip->add_plane(Plane(Vec3d(0, 0, 2), Vec3d(0, 0, 1)));
    data.clip_planes.add(clip);
    data.clip_planes.set_active(0);
    auto cleanup = std::make_shared<AppDataCleanupAsset>();
    cleanup->name = "Remove noise";
    cleanup->touch();
    data.cleanups.add(cleanup);
    auto plane = std::make_shared<ConstructionPlane>();
    plane->origin = Vec3d(1, 1, 1);
    data.constructions.add(plane);
    auto view = std::make_shared<SceneViewAsset>();
    view->name = "Front";
    view->setExtrinsics(Vec3d(1, 2, 3), Vec3d(0, 0, 0), Vec3d(1, 0, 0));
    data.scene_views.add(view);
    data.reference_frame.set_from_axes(Vec3d(5, 6, 7), Vec3d(0, 1, 0), Vec3d(-1, 0, 0), Vec3d(0, 0, 1));
    data.reference_frame.set_scene_translation(Vec3d(1000, 2000, 3000));
    write_text(data.dataDirectory() + "/Panoramas/a.pano", "a");
    write_text(data.dataDirectory() + "/Panoramas/b.pano", "b");
    data.panorama_folders.emplace_back("Panoramas");
    testing::internal::CaptureStdout();
    data.panorama_folders.back().scan(data.dataDirectory());
    testing::internal::GetCapturedStdout();
    // Set after the scan, which is what fills the image list. The change lives in memory until the
    // project is closed.
    data.panorama_folders.back().images[1].use_for_texturing = true;

    ASSERT_TRUE(save(data));
    EXPECT_FALSE(cloud->modified);
    EXPECT_EQ(read_text(cloud->side_file(data.dataDirectory())), "points");
    EXPECT_FALSE(QFile::exists(scratch->side_file(data.dataDirectory())));

    // The file itself: JSON text with the members of a project.
    const QJsonObject root = QJsonDocument::fromJson(read_text(file)).object();
    for (const char* key : {"Version", "AppVersion", "GUISettings", "CleanupFiles", "DataObjects", "ActiveDataObjects",
                            "CoordinateSystem", "ClipplanesAssets", "PanoramaFolders", "ConstructionAssets",
                            "SceneViews"})
        EXPECT_TRUE(root.contains(key)) << key;
    // The format number of the file is separate from the application version checked next.
    EXPECT_EQ(root["Version"].toInt(), 1);
    EXPECT_EQ(root["AppVersion"].toString(), "Tessarel##4.2.0");
    EXPECT_EQ(root["GUISettings"].toObject(), parse_object(R"({"General":{"number":17}})"));
    // Five entries were added; the non-persistent one is missing.
    EXPECT_EQ(root["DataObjects"].toArray().size(), 4);
    // The timestamp is written as a JSON string, so it is compared as text.
    EXPECT_EQ(root["DataObjects"].toArray()[0].toObject()["timestamp"].toString(),
              QString::number(cloud->timestamp));

    // Open it in another project object.
    AppData back;
    int loaded_number = 0;
    // A second variable starting at 0, so the 17 expected further down can only have come from the
    // file. loadProject alone does not fill it; loadGuiSettings does.
    back.gui_parameters.push_back(std::make_shared<IntParameter>("number", "General", &loaded_number));
    ASSERT_TRUE(load(back, file));
    // Loading leaves one state in the undo list, the project as it was opened.
    EXPECT_EQ(back.undo_list.size(), 1u);
    ASSERT_EQ(back.data_objects.size(), 4);
    for (int i = 0; i < 4; ++i)
    {
        // Indices can be compared directly because loading keeps the order of the file, and the
        // skipped entry was the last one added.
        const auto* a = as_test(data.data_objects.at(i));
        const auto* b = as_test(back.data_objects.at(i));
        EXPECT_EQ(b->hash_id(), a->hash_id());
        EXPECT_EQ(b->type(), a->type());
        EXPECT_EQ(b->name, a->name);
        EXPECT_EQ(b->tag, a->tag);
        EXPECT_EQ(b->timestamp, a->timestamp);
        EXPECT_TRUE(b->persistent);
    }
    // Clouds and the kinds that are not loaded on demand have their data.
    EXPECT_EQ(as_test(back.data_objects.find(cloud->hash_id()))->payload, "points");
    EXPECT_EQ(as_test(back.data_objects.find(s2->hash_id()))->payload, "roof");
    EXPECT_EQ(as_test(back.data_objects.find(sketch->hash_id()))->payload, "");
    EXPECT_EQ(back.data_objects.active_cloud, back.data_objects.find(cloud->hash_id()));
    EXPECT_EQ(back.data_objects.active_surfaces, back.data_objects.find(s1->hash_id()));
    EXPECT_EQ(back.data_objects.activeHashId(9), scratch->hash_id());  // still named, no entry
    EXPECT_EQ(back.data_objects.active_measurements, nullptr);

    EXPECT_EQ(back.reference_frame.transform(), data.reference_frame.transform());
    EXPECT_EQ(back.reference_frame.scene_translation(), Vec3d(1000, 2000, 3000));
    ASSERT_EQ(back.clip_planes.size(), 1);
    EXPECT_EQ(back.clip_planes.active_hash(), clip->hash_id);
    EXPECT_EQ(back.clip_planes.at(0)->name, "Cut");
    // The stored plane passes through z = 2 with normal +z, so a point at z = 3 lies on the
    // clipped side. This shows that the active set still works, not just that it was read.
    EXPECT_TRUE(back.clip_planes.clips_point(Vec3f(0, 0, 3)));
    ASSERT_EQ(back.cleanups.size(), 1);
    EXPECT_EQ(back.cleanups.at(0)->hash_id, cleanup->hash_id);
    EXPECT_EQ(back.cleanups.at(0)->timestamp, cleanup->timestamp);
    ASSERT_EQ(back.constructions.size(), 4);
    // Indices 0 to 2 hold the constructions a project starts with; the added plane follows them.
    EXPECT_EQ(dynamic_cast<ConstructionPlane&>(*back.constructions.at(3)).origin, Vec3d(1, 1, 1));
    ASSERT_EQ(back.scene_views.size(), 1);
    EXPECT_EQ(back.scene_views.at(0)->name, "Front");
    ASSERT_EQ(back.panorama_folders.size(), 1u);
    ASSERT_EQ(back.panorama_folders[0].images.size(), 2u);
    EXPECT_FALSE(back.panorama_folders[0].images[1].use_for_texturing);  // not yet written: the first
                                                                          // project is still open

    ASSERT_TRUE(back.loadGuiSettings());
    EXPECT_EQ(loaded_number, 17);

    // Closing the first project writes the panorama switches; reopening shows them.
    testing::internal::CaptureStdout();
    data.clear();
    testing::internal::GetCapturedStdout();
    AppData third;
    ASSERT_TRUE(load(third, file));
    ASSERT_EQ(third.panorama_folders.size(), 1u);
    EXPECT_TRUE(third.panorama_folders[0].images[1].use_for_texturing);

    // Saving the loaded project again writes the same entries and no data files.
    control().writes = 0;
    ASSERT_TRUE(save(back));
    // Loading leaves the entries unmodified, so their side files are not written again; only the
    // project file is.
    EXPECT_EQ(control().writes, 0);
    const QJsonObject again = QJsonDocument::fromJson(read_text(file)).object();
    EXPECT_EQ(again["DataObjects"], root["DataObjects"]);
    EXPECT_EQ(again["ClipplanesAssets"], root["ClipplanesAssets"]);
    EXPECT_EQ(again["SceneViews"], root["SceneViews"]);
    EXPECT_EQ(again["CoordinateSystem"], root["CoordinateSystem"]);
}

// A save moves the previous project file into the Versioning folder, which is cut back to 50
// files.
TEST_F(AppDataTest, EverySaveKeepsAVersionUpToFifty)
{
    AppData data;
    ASSERT_TRUE(data.createProject(path("v.tmf")));
    add(data, 4, "s");
    const QString versions = data.dataDirectory() + "/Versioning";
    ASSERT_TRUE(save(data));
    // The first save finds no earlier file to move aside, so the folder is still empty. After that
    // each save adds one: three after pass 3, and 53 after the last pass if none were dropped.
    EXPECT_EQ(QDir(versions).entryList(QDir::Files).size(), 0);
    for (int i = 1; i <= 53; ++i)
    {
        // A new name per pass tells the files apart: the project file must end with "53", so the
        // newest content is in place and not among the versions.
        data.data_objects.at(0)->name = QString::number(i);
        ASSERT_TRUE(save(data));
        if (i == 3)
            EXPECT_EQ(QDir(versions).entryList(QDir::Files).size(), 3);
    }
    EXPECT_EQ(QDir(versions).entryList(QDir::Files).size(), 50);
    const QJsonObject root = QJsonDocument::fromJson(read_text(path("v.tmf"))).object();
    EXPECT_EQ(root["DataObjects"].toArray()[0].toObject()["name"].toString(), "53");
}

// A file that cannot be read as a project must leave an empty but usable project, with the file
// itself untouched.
TEST_F(AppDataTest, DamagedProjectFilesLeaveAnEmptyProject)
{
    struct Case { const char* name; QByteArray content; const char* log; };
    // Most rows fail before any entry is looked at: broken or empty text, an object without
    // DataObjects, an array at the top level. In corrupt.tmf the JSON is fine, but the second
    // entry has no HashId, which gives a different message.
    const Case cases[] = {
        {"text.tmf", "this is not JSON {", "Unable to read the entries"},
        {"empty.tmf", "", "Unable to read the entries"},
        {"cut.tmf", R"({"AppVersion":"Tessarel##4.2.0","DataObjects":[{"HashId":"SKETCH001","Ty)",
         "Unable to read the entries"},
        {"nodata.tmf", R"({"AppVersion":"Tessarel##4.2.0"})", "Unable to read the entries"},
        {"corrupt.tmf", R"({"DataObjects":[{"HashId":"SKETCH001","Type":4},{"Type":4}]})", "Corrupt entry"},
        {"array.tmf", "[1,2,3]", "Unable to read the entries"},
    };
    for (const Case& c : cases)
    {
        AppData data;
        // Another project with one entry is open beforehand, so the checks below show that a
        // failed load clears it instead of falling back to it.
        ASSERT_TRUE(data.createProject(path("open.tmf")));
        add(data, 4, "open");
        const QString file = write_project(c.name, c.content);
        LogCapture log;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(load(data, file)) << c.name;
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(log.contains(c.log)) << c.name;
        EXPECT_TRUE(data.projectFile().isEmpty()) << c.name;
        EXPECT_EQ(data.data_objects.size(), 0) << c.name;
        // The starting constructions are there again after the failure.
        EXPECT_EQ(data.constructions.size(), 3) << c.name;
        EXPECT_EQ(read_text(file), c.content) << c.name;  // nothing written over it
        // The project stays usable.
        ASSERT_TRUE(data.createProject(path("next.tmf")));
        // Saving the next project shows that no state of the failed load blocks later work.
        add(data, 4, "next");
        EXPECT_TRUE(save(data));
    }

    AppData data;
    LogCapture log;
    testing::internal::CaptureStderr();
    // A path without a file is reported as a parse error and also leaves no project path behind.
    EXPECT_FALSE(load(data, path("missing.tmf")));
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(log.contains("Parse error: " + path("missing.tmf").toStdString()));
    EXPECT_TRUE(data.projectFile().isEmpty());
}

// Entries that cannot be loaded are kept as raw JSON and written back unchanged at their old
// positions, so opening and saving does not drop them.
TEST_F(AppDataTest, UnreadableEntriesSurviveLoadAndSave)
{
    const QString file = write_project("keep.tmf", R"({"AppVersion":"Tessarel##4.2.0","DataObjects":[
        {"HashId":"SKETCH001","Type":4,"name":"first"},
        {"HashId":"FUTURE001","Type":42,"Payload":{"a":[1,2]}},
        {"HashId":"MEASURE01","Type":9},
        {"HashId":"SKETCH002","Type":4}]})");
    // MEASURE01 has no side file, so its load_data fails.
    AppData data;
    LogCapture log;
    ASSERT_TRUE(load(data, file));
    EXPECT_TRUE(log.contains("Unable to load required data: FUTURE001 (type=42)"));
    EXPECT_TRUE(log.contains("Unable to load required data: MEASURE01 (type=9)"));
    // Only the two sketches become entries; FUTURE001 and MEASURE01 are held in the list of unread
    // ones.
    EXPECT_EQ(data.data_objects.size(), 2);
    ASSERT_TRUE(save(data));
    const QJsonArray elements = QJsonDocument::fromJson(read_text(file)).object()["DataObjects"].toArray();
    // Two loaded plus two unread entries. Indices 1 and 2 are checked because the unread ones
    // stood between the sketches.
    ASSERT_EQ(elements.size(), 4);
    EXPECT_EQ(elements[1].toObject(), parse_object(R"({"HashId":"FUTURE001","Type":42,"Payload":{"a":[1,2]}})"));
    EXPECT_EQ(elements[2].toObject(), parse_object(R"({"HashId":"MEASURE01","Type":9})"));
    // What the user is told they are: the entry's name or kind, with its id.
    ASSERT_EQ(data.data_objects.unreadEntries().size(), 2u);
    EXPECT_TRUE(data.data_objects.unreadEntries()[0].label.endsWith("(FUTURE001)"));
    // MEASURE01 has no name, so the label falls back to its kind; the id must appear once and not
    // twice.
    EXPECT_EQ(data.data_objects.unreadEntries()[1].label.count("(MEASURE01)"), 1);

    // Once its file is back, the entry loads again.
    write_text(data.dataDirectory() + "/MEASURE01.test", "m");
    AppData again;
    ASSERT_TRUE(load(again, file));
    EXPECT_EQ(again.data_objects.size(), 3);
    EXPECT_EQ(again.data_objects.active_measurements, again.data_objects.find("MEASURE01"));
}

// Versions are compared part by part as numbers against the application's 4.2.0. A newer file
// needs the user's consent, while a string that does not have the expected shape is refused
// without a question.
TEST_F(AppDataTest, VersionCheck)
{
    // The answers are fed to the prompt, asked is the number of questions expected, and a null log
    // means that the message is not checked.
    struct Case { const char* version; std::deque<bool> answers; bool ok; std::size_t asked; const char* log; };
    // 4.10.0 counts as newer because 10 > 2, although it sorts before 4.2.0 as text; 3.99.99 is
    // older since the first part decides. 5.x.0 has three parts and still leads to the question,
    // whereas 4.2 has two and is rejected. An empty version passes.
    const Case cases[] = {
        {"", {}, true, 0, nullptr},
        {"Tessarel##4.2.0", {}, true, 0, nullptr},
        {"Tessarel#beta#4.1.9", {}, true, 0, nullptr},
        {"Tessarel##3.99.99", {}, true, 0, nullptr},
        {"Tessarel##4.10.0", {true}, true, 1, "Project version Tessarel##4.10.0 is newer than application version "
                                              "Tessarel##4.2.0"},
        {"Tessarel##4.2.1", {false}, false, 1, "is newer"},
        {"Tessarel##5.x.0", {false}, false, 1, "is newer"},
        {"Tessarel##4.2", {}, false, 0, "Unable to parse version strings: Tessarel##4.2.0 and Tessarel##4.2"},
        {"Tessarel#4.2.0", {}, false, 0, "Unable to parse version strings"},
        {"4.2.0", {}, false, 0, "Unable to parse version strings"},
    };
    for (const Case& c : cases)
    {
        AppData data;
        // All rows share the fixture's prompt, so answers and recorded questions are reset for
        // each; otherwise the counts would add up.
        prompt->answers = c.answers;
        prompt->asked.clear();
        LogCapture log;
        EXPECT_EQ(data.checkProjectVersion(c.version), c.ok) << c.version;
        EXPECT_EQ(prompt->asked.size(), c.asked) << c.version;
        if (c.log)
            EXPECT_TRUE(log.contains(c.log)) << c.version;
        if (c.asked)
        {
            EXPECT_EQ(prompt->asked[0].title, "Potentially incompatible application version");
            EXPECT_EQ(prompt->asked[0].text,
                      "The project file was created with a newer version of the application. Opening and saving the "
                      "project may lead to data loss.\n\nContinue anyways?");
            EXPECT_TRUE(prompt->asked[0].warning);
            // The preselected answer is no, so confirming without reading does not open the newer
            // file.
            EXPECT_FALSE(prompt->asked[0].default_yes);
        }
    }

    // A refused version loads nothing; an unparsable one is not asked about.
    prompt->answers = {false};
    // From here the count runs across two loads: the newer file raises it to 1, and the file
    // without a version must leave it there.
    prompt->asked.clear();
    const QString newer = write_project("newer.tmf", R"({"AppVersion":"Tessarel##9.0.0","DataObjects":[]})");
    AppData data;
    EXPECT_FALSE(load(data, newer));
    EXPECT_EQ(prompt->asked.size(), 1u);
    EXPECT_TRUE(data.projectFile().isEmpty());
    const QString missing = write_project("noversion.tmf", R"({"DataObjects":[]})");
    EXPECT_TRUE(load(data, missing));
    EXPECT_EQ(prompt->asked.size(), 1u);
}

// Covers older names and layouts of project members: they are still read, but saving writes the
// current form.
TEST_F(AppDataTest, OlderProjectMembers)
{
    // Several members compete on purpose. ReferenceCoordinateSystem differs from CoordinateSystem,
    // and the top-level SceneTranslation differs from the one nested in the frame, so the checks
    // show which one wins.
    const QString file = write_project("old.tmf", R"({
        "DataObjects":[],
        "CleanupFiles":{"InfoFiles":[
            {"hashId":"CLEANUP01","userTag":"says \"hashId\": inside","timestamp":"1234","Tag":"t"},
            {"hashId":"CLEANUP02","userTag":"second","timestamp":"5"}],
          "ActiveFile":"CLEANUP02"},
        "ReferenceCoordinateSystem":{"origin":[1,2,3],"xaxis":[0,1,0],"yaxis":[-1,0,0],"zaxis":[0,0,1],
                                     "SceneTranslation":[7,7,7]},
        "CoordinateSystem":{"origin":[9,9,9],"xaxis":[1,0,0],"yaxis":[0,1,0],"zaxis":[0,0,1]},
        "SceneTranslation":{"x":10,"z":30},
        "Constructions":[{"Type":1,"HashId":"PLANE0001","origin":[0,0,4],"normal":[0,0,1]}]})");
    AppData data;
    ASSERT_TRUE(load(data, file));
    ASSERT_EQ(data.cleanups.size(), 2);
    EXPECT_EQ(data.cleanups.at(0)->hash_id, "CLEANUP01");
    // userTag becomes the name. The text contains "hashId": itself, so renaming old keys by
    // replacing text in the whole file would damage it.
    EXPECT_EQ(data.cleanups.at(0)->name, "says \"hashId\": inside");  // values are not rewritten
    EXPECT_EQ(data.cleanups.at(0)->tag, "t");
    // The older form stores the number as a string, "1234".
    EXPECT_EQ(data.cleanups.at(0)->timestamp, 1234);
    EXPECT_EQ(data.cleanups.active_hash(), "CLEANUP02");
    // The older frame member wins; the other one would give (9, 9, 9).
    EXPECT_EQ(data.reference_frame.origin(), Vec3d(1, 2, 3));
    EXPECT_EQ(data.reference_frame.axis(0), Vec3d(0, 1, 0));
    // The top-level translation overrides the nested (7, 7, 7), and its missing y reads as 0.
    EXPECT_EQ(data.reference_frame.scene_translation(), Vec3d(10, 0, 30));
    ASSERT_EQ(data.constructions.size(), 4);
    EXPECT_EQ(data.constructions.at(3)->hash_id, "PLANE0001");

    // Saving writes the current forms only.
    ASSERT_TRUE(save(data));
    const QJsonObject root = QJsonDocument::fromJson(read_text(file)).object();
    EXPECT_FALSE(root.contains("ReferenceCoordinateSystem"));
    EXPECT_FALSE(root.contains("SceneTranslation"));
    // The project has no panorama folders, and the member is then left out instead of being
    // written as an empty list.
    EXPECT_FALSE(root.contains("PanoramaFolders"));
    EXPECT_EQ(root["CleanupFiles"].toObject()["Version"].toInt(), 1);
    EXPECT_EQ(root["CleanupFiles"].toObject()["Active"].toString(), "CLEANUP02");
    EXPECT_EQ(root["CoordinateSystem"].toObject()["SceneTranslation"].toArray(), (QJsonArray{10, 0, 30}));

    // A frame that cannot be read keeps the translation of the older member.
    const QString bad = write_project("badframe.tmf", R"({"DataObjects":[],
        "ReferenceCoordinateSystem":{"origin":[1,2,3]},"SceneTranslation":{"x":1,"y":2,"z":3}})");
    ASSERT_TRUE(load(data, bad));
    // The frame has an origin but no axes and is rejected as a whole: the origin (1, 2, 3) is not
    // applied on its own.
    EXPECT_FALSE(data.reference_frame.is_transformed());
    EXPECT_EQ(data.reference_frame.scene_translation(), Vec3d(1, 2, 3));
}

// Assets that cannot be read cost a warning and come up empty, but do not stop the project from
// loading.
TEST_F(AppDataTest, UnreadableAssetsAreEmptiedWithWarnings)
{
    // The first two asset members lack their Data list. The single view has empty Intrinsic,
    // Extrinsic and Meta objects and still counts as a view.
    const QString file = write_project("assets.tmf", R"({"DataObjects":[],
        "ClipplanesAssets":{"Active":""},
        "CleanupFiles":{"Version":1,"Active":""},
        "ConstructionAssets":{"Active":""},
        "SceneViews":{"Data":[{"HashId":"VIEW00001","Intrinsic":{},"Extrinsic":{},"Meta":{}}]}})");
    AppData data;
    LogCapture log;
    ASSERT_TRUE(load(data, file));
    EXPECT_TRUE(log.contains("Could not load clipplane assets"));
    EXPECT_TRUE(log.contains("Could not load cleanups"));
    EXPECT_FALSE(log.contains("Could not load construction assets"));  // the older form reads
    EXPECT_EQ(data.constructions.size(), 3);
    EXPECT_EQ(data.scene_views.size(), 1);
}

// A save that fails part-way must leave the project file byte for byte as it was and keep every
// pending change marked for the next attempt.
TEST_F(AppDataTest, FailedSaveKeepsTheOldFileAndTheModifiedFlags)
{
    AppData data;
    const QString file = path("fail.tmf");
    ASSERT_TRUE(data.createProject(file));
    TestEntry* a = add(data, 4, "a1");
    TestEntry* b = add(data, 4, "b1");
    ASSERT_TRUE(save(data));
    // The reference text for both failed saves and, at the end, for the successful one that has to
    // differ.
    const QByteArray saved = read_text(file);

    // An entry that cannot write its files: the project file stays, both entries keep their
    // changes for the next save, also the one whose files were already written.
    a->payload = "a2";
    a->modified = true;
    b->payload = "b2";
    b->modified = true;
    a->name = "renamed";
    // Entry b comes second, so the files of a are already written when the failure occurs.
    control().fail_write.insert(b->hash_id());
    LogCapture log;
    EXPECT_FALSE(save(data));
    EXPECT_EQ(read_text(file), saved);
    EXPECT_TRUE(a->modified);
    EXPECT_TRUE(b->modified);
    // The count is 1 because only a had been written and needs its flag set again; b never lost
    // its own.
    EXPECT_TRUE(log.contains("the changes of 1 entries are written again at the next save"));

    // The active cleanup cannot be stored.
    control().fail_write.clear();
    // The second failure comes from the hook that stores the active cleanup; a false result has to
    // stop the save just as a failed entry does.
    data.hooks.store_active_cleanup = [](AppData&) { return false; };
    EXPECT_FALSE(save(data));
    EXPECT_EQ(read_text(file), saved);
    EXPECT_TRUE(a->modified);
    EXPECT_TRUE(b->modified);

    // Both fixed: the next save writes everything.
    data.hooks.store_active_cleanup = [](AppData&) { return true; };
    control().writes = 0;
    ASSERT_TRUE(save(data));
    // Both entries are written, which shows that the two failures left neither of them marked as
    // done.
    EXPECT_EQ(control().writes, 2);
    EXPECT_FALSE(a->modified);
    EXPECT_EQ(read_text(b->side_file(data.dataDirectory())), "b2");
    EXPECT_NE(read_text(file), saved);
}

// Here the side files are written without trouble and the last step, putting the project file in
// place, fails. The flags have to come back in that case too.
TEST_F(AppDataTest, ProjectFileThatCannotBeReplacedKeepsTheFlags)
{
    AppData data;
    const QString file = path("blocked.tmf");
    ASSERT_TRUE(data.createProject(file));
    TestEntry* a = add(data, 4, "a");
    ASSERT_TRUE(QDir().mkpath(file));  // a folder where the project file should go
    LogCapture log;
    EXPECT_FALSE(save(data));
    EXPECT_TRUE(log.contains("Could not save file: " + file.toStdString()));
    EXPECT_TRUE(log.contains("the changes of 1 entries are written again at the next save"));
    EXPECT_TRUE(a->modified);
    // The folder in the way must still be there: a save may not remove it to make room.
    EXPECT_TRUE(QFileInfo(file).isDir());
}

// A project folder without write permission is noticed before the entries are written, so no side
// file can run ahead of the project file.
TEST_F(AppDataTest, UnwritableProjectFolderFailsBeforeAnyFileIsWritten)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    AppData data;
    ASSERT_TRUE(QDir().mkpath(path("locked")));
    const QString file = path("locked/p.tmf");
    // Has to run before the permissions change, because it creates the data folder. That folder
    // stays writable, so the zero writes below come from an early check and not from a failed side
    // file.
    ASSERT_TRUE(data.createProject(file));
    TestEntry* a = add(data, 4, "a");
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    LogCapture log;
    const bool ok = save(data);
    // Given back before the checks, so that the temporary folder can be removed whatever their
    // outcome.
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(a->modified);
    EXPECT_EQ(control().writes, 0);
    EXPECT_TRUE(log.contains("Could not save file: " + file.toStdString()));
}

// Clouds are finished during the project load, one after the other in file order, and the capture
// origins are computed once for the whole project.
TEST_F(AppDataTest, CloudLoadingAtProjectLoad)
{
    AppData data;
    const QString file = path("clouds.tmf");
    ASSERT_TRUE(data.createProject(file));
    TestEntry* c1 = add(data, 1, "c1");
    TestEntry* c2 = add(data, 1, "c2");
    TestEntry* trajectory = add(data, 7, "t");
    TestEntry* labels = add(data, 6, "l");
    ASSERT_TRUE(save(data));

    AppData back;
    int origins = 0;
    // The hook looks at the active trajectory, so the load must have set it before calling; the
    // counter below rules out one call per cloud.
    back.hooks.compute_capture_origins = [&](AppData& d) {
        ++origins;
        EXPECT_EQ(d.data_objects.active_trajectory->hash_id(), trajectory->hash_id());
    };
    ASSERT_TRUE(load(back, file));
    EXPECT_EQ(control().finished, (std::vector<QString>{c1->hash_id(), c2->hash_id()}));
    // Of the two clouds, the one added last is the active one after loading.
    EXPECT_EQ(back.data_objects.active_cloud->hash_id(), c2->hash_id());
    EXPECT_EQ(back.data_objects.active_user_labels->hash_id(), labels->hash_id());
    EXPECT_EQ(origins, 1);

    // A cloud without regions stops the load; the entries stay for the report.
    control().no_regions.insert(c1->hash_id());
    LogCapture log;
    EXPECT_FALSE(load(back, file));
    EXPECT_TRUE(log.contains("Unable to load regions: " + c1->hash_id().toStdString()));
    // Unlike a damaged file, this failure does not empty the collection, so the size is checked to
    // be above zero.
    EXPECT_GT(back.data_objects.size(), 0);
    // ...but the partly loaded project can no longer be saved over its file.
    EXPECT_TRUE(back.projectFile().isEmpty());
    EXPECT_FALSE(save(back));

}

// A cloud whose points cannot be read (never written by an import that did not finish, or
// damaged): the rest of the project opens, the cloud's entry is kept where it was and its
// files are neither rewritten nor removed by the next saves.
TEST_F(AppDataTest, CloudWhosePointsCannotBeLoadedIsKeptAndTheRestOpens)
{
    AppData data;
    const QString file = path("half.tmf");
    ASSERT_TRUE(data.createProject(file));
    // The cloud is added between a sketch and the labels, so its place in the saved list can be
    // checked and an entry after it must still load.
    TestEntry* sketch = add(data, 4, "s");
    sketch->name = "Ground floor";
    TestEntry* cloud = add(data, 1, "points");
    TestEntry* labels = add(data, 6, "l");
    ASSERT_TRUE(save(data));
    const QString cloudFile = cloud->side_file(data.dataDirectory());
    // The entry list as first written; after each partial load and save it has to come out
    // identical.
    const QJsonArray saved = QJsonDocument::fromJson(read_text(file)).object()["DataObjects"].toArray();

    // The first pass moves the side file away, the second moves it back and makes loading fail
    // instead. The order matters, since the second pass undoes the rename of the first and leaves
    // the file in place for the final load.
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "unreadable");
        if (missing) {
            ASSERT_TRUE(QFile::rename(cloudFile, cloudFile + ".away"));
        } else {
            ASSERT_TRUE(QFile::rename(cloudFile + ".away", cloudFile));
            control().fail_load.insert(cloud->hash_id());
        }
        AppData back;
        LogCapture log;
        ASSERT_TRUE(load(back, file));
        EXPECT_TRUE(log.contains("Unable to load point data: " + cloud->hash_id().toStdString()));
        EXPECT_EQ(back.unloaded_clouds, 1);
        EXPECT_EQ(back.data_objects.active_cloud, nullptr);
        // Sketch and labels; the cloud is counted among the unread entries instead.
        EXPECT_EQ(back.data_objects.size(), 2);
        EXPECT_NE(back.data_objects.find(sketch->hash_id()), nullptr);
        EXPECT_EQ(back.data_objects.active_user_labels, back.data_objects.find(labels->hash_id()));
        ASSERT_EQ(back.data_objects.unreadEntries().size(), 1u);
        EXPECT_TRUE(back.data_objects.unreadEntries()[0].label.contains(cloud->hash_id()));
        EXPECT_FALSE(back.projectFile().isEmpty());

        // Saving keeps the entry at its place and leaves its file alone.
        control().writes = 0;
        // One changed entry makes the expected count exactly 1, so a write for the cloud would
        // show up.
        back.data_objects.find(sketch->hash_id())->modified = true;
        ASSERT_TRUE(save(back));
        EXPECT_EQ(control().writes, 1);
        EXPECT_EQ(QJsonDocument::fromJson(read_text(file)).object()["DataObjects"].toArray(), saved);
        // In the first pass the missing file must not be created anew, in the second the existing
        // one must not be removed.
        EXPECT_EQ(QFileInfo::exists(cloudFile), !missing);
    }
    control().fail_load.clear();
    // With the failure lifted the same file loads completely, so the two saves in between lost
    // nothing of the cloud.
    AppData whole;
    ASSERT_TRUE(load(whole, file));
    EXPECT_EQ(whole.unloaded_clouds, 0);
    EXPECT_NE(whole.data_objects.active_cloud, nullptr);
    EXPECT_TRUE(whole.data_objects.unreadEntries().empty());
}

// Clearing drops the content of the project but keeps what belongs to the running application:
// parameters, version and the axes of the reference frame.
TEST_F(AppDataTest, ClearKeepsAxesParametersAndVersion)
{
    AppData data;
    int value = 3;
    data.gui_parameters.push_back(std::make_shared<IntParameter>("v", "General", &value));
    data.app_version = "Tessarel#x#4.3.0";
    ASSERT_TRUE(data.createProject(path("c.tmf")));
    data.reference_frame.set_from_axes(Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(-1, 0, 0), Vec3d(0, 0, 1));
    data.reference_frame.set_scene_translation(Vec3d(5, 5, 5));
    data.scene_views.add(std::make_shared<SceneViewAsset>());
    data.constructions.add(std::make_shared<ConstructionPlane>());
    testing::internal::CaptureStdout();
    data.clear();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(data.projectFile().isEmpty());
    EXPECT_TRUE(data.reference_frame.is_transformed());
    // The translation is reset although the axes set with it stay.
    EXPECT_EQ(data.reference_frame.scene_translation(), Vec3d(0, 0, 0));
    EXPECT_EQ(data.scene_views.size(), 0);
    // The added plane is gone and the three starting constructions remain.
    EXPECT_EQ(data.constructions.size(), 3);
    EXPECT_EQ(data.gui_parameters.size(), 1u);
    EXPECT_EQ(data.app_version, "Tessarel#x#4.3.0");
    // There is no project file left to read settings from, so the call reports failure.
    EXPECT_FALSE(data.loadGuiSettings());
}

// Repeated calls give the same object, and collections made on their own take their folder from
// it.
TEST_F(AppDataTest, ProcessWideInstance)
{
    AppData& a = AppData::instance();
    EXPECT_EQ(&a, &AppData::instance());
    // Collections built outside a project object use the process-wide project's folder.
    ClipPlanesAssetMap standalone;
    EXPECT_EQ(standalone.folder(), a.dataDirectory());
}

// Elements of PanoramaFolders that are not strings are skipped without failing the load.
TEST_F(AppDataTest, PanoramaFoldersAreReadFromStringsOnly)
{
    const QString file = write_project("panos.tmf", R"({"DataObjects":[],
        "PanoramaFolders":["Panos", 5, null, {"name":"Panos"}, ["Panos"]]})");
    // Written before the load, because the folder is scanned while the project opens and the image
    // would otherwise not be found.
    write_text(AppData::project_data_directory(file) + "/Panos/a.pano", "a");
    AppData data;
    ASSERT_TRUE(load(data, file));
    // One folder from five elements: the number, the null, the object and the nested array do not
    // count, even where they contain the name.
    ASSERT_EQ(data.panorama_folders.size(), 1u);
    EXPECT_EQ(data.panorama_folders[0].name, "Panos");
    EXPECT_EQ(data.panorama_folders[0].images.size(), 1u);
    testing::internal::CaptureStdout();
    // Panorama data is written when a project closes, so the check for a stray file only means
    // something after this call.
    data.clear();
    testing::internal::GetCapturedStdout();
    // Nothing was written for the other elements (they would name the data folder itself).
    EXPECT_FALSE(QFile::exists(AppData::project_data_directory(file) + "/Info.db"));
}
