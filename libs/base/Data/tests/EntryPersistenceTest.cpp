// One save policy for every entry kind with a payload file (surface models, scene points,
// measurements, user labels, the trajectory): what is written reads back; a write that fails
// (a full disk) keeps the old file and the entry's changes for the next save; and a project
// save that fails anywhere leaves every file of the project as it was.
#include "Data/AppData.h"
#include "Data/MeasurementsObject.h"
#include "Data/MeshObjects.h"
#include "Data/PlanarRegionMesh.h"
#include "Data/ProjectSaveSession.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementObject.h"
#include "Data/TrajectoryObject.h"
#include "Data/UserLabelObject.h"
#include "DataObjectTestSupport.h"
#include "DataTestSupport.h"
#include "File/JsonFile.h"
#include "RenderRecording.h"
#include "Utils/tests/SmallDisk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Xol;
using Xol::DataTest::quiet;
using Xol::Testing::SmallDisk;

namespace {

// The renames of this process, counted once a kill is armed: the process kills itself just
// before the rename with that number. Every moment between two renames of a save (a file
// put in place) is a moment at which a real process may die.
std::atomic<int> g_kill_at_rename{0};
std::atomic<int> g_renames{0};

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept
{
    if (g_kill_at_rename.load() > 0 && ++g_renames == g_kill_at_rename.load())
        ::raise(SIGKILL);
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

struct KindCase
{
    const char* name;
    int type;
    const char* suffix;
    // Gives the entry n elements in place of its own (more elements: a larger file).
    std::function<void(DataObject&, int n)> fill;
    std::function<int(DataObject&)> count;
};

std::shared_ptr<SurfaceElement> square_element(int id, double x)
{
    auto element = std::make_shared<SurfaceElement>(id);
    element->boundaries.emplace_back(std::vector<ConstraintVertex>{
        ConstraintVertex(Vec3d(x, 0, 0)), ConstraintVertex(Vec3d(x + 1, 0, 0)), ConstraintVertex(Vec3d(x + 1, 1, 0)),
        ConstraintVertex(Vec3d(x, 1, 0))});
    element->triangulate();
    return element;
}

const std::vector<KindCase>& kinds()
{
    static const std::vector<KindCase> table = {
        {"surface model", SurfaceElementObjectType, ".json",
         [](DataObject& e, int n) {
             auto& elements = static_cast<SurfaceElementObject&>(e).elements;
             elements.clear();
             for (int i = 0; i < n; ++i) elements.insert_element(square_element(elements.next_free_id(), 2.0 * i));
         },
         [](DataObject& e) { return int(static_cast<const SurfaceElementObject&>(e).elements.size()); }},
        {"scene points", ScenePointObjectType, ".json",
         [](DataObject& e, int n) {
             auto& points = static_cast<ScenePointObject&>(e).points;
             points.clear();
             for (int i = 0; i < n; ++i) {
                 const int id = points.next_free_id();
                 auto point = std::make_shared<ScenePoint>(id);
                 point->vertex.position = Vec3d(i, 0.5 * i, 1.0);
                 points.insert_or_assign(id, point);
             }
         },
         [](DataObject& e) { return int(static_cast<const ScenePointObject&>(e).points.size()); }},
        {"measurements", MeasurementsObjectType, ".json",
         [](DataObject& e, int n) {
             auto& measurements = static_cast<MeasurementsObject&>(e).measurements;
             measurements.clear();
             for (int i = 0; i < n; ++i) {
                 std::shared_ptr<MeasurementPointPoint> m;
                 measurements.create_point_point(m);
                 m->point_2 = Vec3d(i, 1, 2);
             }
         },
         [](DataObject& e) { return int(static_cast<const MeasurementsObject&>(e).measurements.size()); }},
        {"user labels", UserLabelObjectType, ".json",
         [](DataObject& e, int n) {
             auto& labels = static_cast<UserLabelObject&>(e).labels;
             labels.clear();
             for (int i = 0; i < n; ++i) {
                 auto label = std::make_shared<UserLabel>();
                 label->set_label("Label " + std::to_string(i));
                 labels.insert("h" + std::to_string(i), label);
             }
         },
         [](DataObject& e) { return int(static_cast<const UserLabelObject&>(e).labels.size()); }},
        {"trajectory", TrajectoryObjectType, ".traj",
         [](DataObject& e, int n) {
             Trajectory& trajectory = static_cast<TrajectoryObject&>(e).trajectory;
             trajectory = Trajectory();
             for (int i = 0; i < n; ++i) {
                 Pose pose;
                 pose.position = Vec3d(i, 2 * i, 3);
                 pose.timestamp = 0.1 * i;
                 trajectory.add_pose(pose);
             }
         },
         [](DataObject& e) { return int(static_cast<const TrajectoryObject&>(e).trajectory.size()); }},
    };
    return table;
}

// The names of the files that differ between two listings of the disk (empty: none).
std::string changed_files(const std::map<QString, QByteArray>& a, const std::map<QString, QByteArray>& b)
{
    std::string out;
    for (const auto& [path, bytes] : a)
        if (!b.count(path) || b.at(path) != bytes) out += " " + QFileInfo(path).fileName().toStdString();
    for (const auto& [path, bytes] : b)
        if (!a.count(path)) out += " +" + QFileInfo(path).fileName().toStdString();
    return out;
}

// The kinds whose data is not one payload file: a mesh (its ".om"), a textured mesh (numbered
// layer meshes and pictures, its region mesh). Read on demand.
const std::vector<KindCase>& project_kinds()
{
    static std::vector<KindCase> table = [] {
        std::vector<KindCase> all = kinds();
        all.push_back({"mesh", MeshObjectType, ".om",
                       [](DataObject& e, int n) {
                           TriMeshf& mesh = static_cast<MeshObject&>(e).create_mesh_drawable()->mesh;
                           for (int i = 0; i < n; ++i) {
                               const auto a = mesh.add_vertex(TriMeshf::Point(float(i), 0, 0));
                               const auto b = mesh.add_vertex(TriMeshf::Point(float(i) + 1, 0, 0));
                               const auto c = mesh.add_vertex(TriMeshf::Point(float(i), 1, 0));
                               mesh.add_face(a, b, c);
                           }
                       },
                       [](DataObject& e) {
                           MeshDrawable* d = quiet([&] { return static_cast<MeshObject&>(e).get_drawable(); });
                           return d ? int(d->mesh.n_faces()) : -1;
                       }});
        all.push_back({"textured mesh", TexturedMeshObjectType, ".om",
                       [](DataObject& e, int n) {
                           TexturedMeshDrawable* d = static_cast<TexturedMeshObject&>(e).create_textured_mesh_drawable();
                           for (int i = 0; i < n; ++i) {
                               TexturedMeshLayer layer;
                               layer.mesh.request_vertex_texcoords2D();
                               const auto a = layer.mesh.add_vertex(TriMeshd::Point(i, 0, 0));
                               const auto b = layer.mesh.add_vertex(TriMeshd::Point(i + 1, 0, 0));
                               const auto c = layer.mesh.add_vertex(TriMeshd::Point(i, 1, 0));
                               layer.mesh.add_face(a, b, c);
                               layer.texture = QImage(4, 4, QImage::Format_RGB32);
                               layer.texture.fill(Qt::blue);
                               d->layers.push_back(layer);
                           }
                           d->region_mesh = std::make_unique<PlanarRegionMesh>();
                       },
                       [](DataObject& e) {
                           TexturedMeshDrawable* d =
                               quiet([&] { return static_cast<TexturedMeshObject&>(e).get_drawable(); });
                           return d ? int(d->layers.size()) : -1;
                       }});
        return all;
    }();
    return table;
}

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The entry of a kind read back from its JSON element and its file.
std::unique_ptr<DataObject> read_back(const DataObjects& objects, const KindCase& c, const QString& hash,
                                      const QJsonObject& json, const QString& folder)
{
    std::unique_ptr<DataObject> back = objects.createObject(c.type, hash);
    if (!back) return nullptr;
    back->base_directory = folder;
    if (!back->from_json(json, folder) || !quiet([&] { return back->load_data(); })) return nullptr;
    return back;
}

class EntryPersistence : public testing::Test
{
protected:
    void SetUp() override { AppData::register_kinds(); }
    void TearDown() override
    {
        for (int type : {2, 3, 5, 6, 7, 9, 10}) DataObjects::register_creator(type, nullptr);
    }
    render_test::RecordingFactories factories;
};

}  // namespace

TEST_F(EntryPersistence, EveryKindRoundTripsAndAFailedWriteKeepsTheOldFileAndTheChanges)
{
    SmallDisk disk(16u << 20);
    if (!disk.mounted()) GTEST_SKIP() << "no permission to mount a small file system";
    DataObjects objects;
    for (const KindCase& c : kinds()) {
        SCOPED_TRACE(c.name);
        const QString folder = disk.path() + "/" + QString::number(c.type);
        ASSERT_TRUE(QDir().mkpath(folder));
        std::unique_ptr<DataObject> entry = objects.createObject(c.type, "ENTRY0001");
        ASSERT_NE(entry, nullptr);
        c.fill(*entry, 3);
        entry->modified = true;
        QJsonObject json;
        ASSERT_TRUE(quiet([&] { return entry->to_json(json, folder); }));
        EXPECT_FALSE(entry->modified);
        const QString file = folder + "/ENTRY0001" + c.suffix;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()})
            << "the file and nothing beside it";

        std::unique_ptr<DataObject> back = read_back(objects, c, "ENTRY0001", json, folder);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(c.count(*back), 3);
        EXPECT_FALSE(back->modified);

        // A full disk: the write fails, the old file stays, the changes wait for the next save.
        const QByteArray old = file_bytes(file);
        c.fill(*entry, 5000);
        entry->modified = true;
        const std::map<QString, QByteArray> before = disk.files();
        disk.fill(0);
        EXPECT_FALSE(quiet([&] { return entry->to_json(json, folder); }));
        disk.empty();
        EXPECT_TRUE(entry->modified);
        EXPECT_TRUE(file_bytes(file) == old);
        EXPECT_EQ(changed_files(before, disk.files()), "") << "nothing written or left beside the file";

        // With room again the next save writes the changes.
        ASSERT_TRUE(quiet([&] { return entry->to_json(json, folder); }));
        EXPECT_FALSE(entry->modified);
        back = read_back(objects, c, "ENTRY0001", json, folder);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(c.count(*back), 5000);
    }
}

// A project with an entry of every kind of this library, one of them changed before each save onto a disk with
// less and less room: each save is whole (the project opens with the change), or fails and
// leaves every file of the project as the save before left it.
TEST_F(EntryPersistence, AProjectSaveIsWholeOrLeavesTheProjectAsItWas)
{
    SmallDisk disk(2u << 20);
    if (!disk.mounted()) GTEST_SKIP() << "no permission to mount a small file system";
    AppData project;
    const QString file = disk.path() + "/site.tmf";
    ASSERT_TRUE(project.createProject(file));
    std::map<int, DataObject*> entries;
    for (const KindCase& c : project_kinds()) {
        DataObject* entry = project.data_objects.add(project.data_objects.createObject(c.type));
        c.fill(*entry, 3);
        entry->modified = true;
        entries[c.type] = entry;
    }
    ASSERT_TRUE(quiet([&] { return project.saveProject(); }));
    std::map<QString, QByteArray> before = disk.files();

    int failed = 0, succeeded = 0, n = 3;
    for (const std::uint64_t leave : {std::uint64_t(0), std::uint64_t(4096), std::uint64_t(8192),
                                      std::uint64_t(16384), std::uint64_t(65536), std::uint64_t(1) << 20}) {
        for (const KindCase& c : project_kinds()) {
            SCOPED_TRACE(testing::Message() << c.name << ", leave " << leave);
            DataObject* entry = entries[c.type];
            c.fill(*entry, ++n);
            entry->modified = true;
            disk.fill(leave);
            const bool saved = quiet([&] { return project.saveProject(); });
            disk.empty();
            const std::map<QString, QByteArray> after = disk.files();
            if (!saved) {
                ++failed;
                EXPECT_EQ(changed_files(before, after), "") << "a failed save changed, removed or left files";
                EXPECT_TRUE(entry->modified);
                continue;
            }
            ++succeeded;
            for (const auto& [path, bytes] : after) EXPECT_FALSE(path.contains(".staged-")) << path.toStdString();
            AppData back;
            ASSERT_TRUE(quiet([&] { return back.loadProject(file); }));
            EXPECT_TRUE(back.data_objects.unreadEntries().empty());
            DataObject* read = back.data_objects.find(entry->hash_id());
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(c.count(*read), n);
            before = after;
        }
    }
    EXPECT_GT(failed, 0) << "the disk never filled";
    EXPECT_GT(succeeded, 0);
}

// A save cut short after its project file was in place, before its staged files were renamed:
// the next load finishes the renames, so the entries read what the project file was saved with.
TEST_F(EntryPersistence, ALoadFinishesTheRenamesOfASaveCutShort)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("site.tmf");
    AppData project;
    ASSERT_TRUE(project.createProject(file));
    const KindCase& c = kinds().front();
    DataObject* entry = project.data_objects.add(project.data_objects.createObject(c.type, "SURFACE01"));
    c.fill(*entry, 2);
    ASSERT_TRUE(quiet([&] { return project.saveProject(); }));

    // What the cut save left: its staged file and the project file that records it.
    const QString folder = project.dataDirectory();
    const QString id = json_save_stamp();
    c.fill(*entry, 7);
    ASSERT_TRUE(quiet([&] {
        return static_cast<SurfaceElementObject*>(entry)->elements.save(
            folder + "/" + ProjectSaveSession::staged_name("SURFACE01.json", id));
    }));
    QJsonObject root;
    ASSERT_TRUE(loadJsonRoot(file, root));
    root.insert(ProjectSaveSession::kRecordKey,
                QJsonObject{{"Id", id}, {"Files", QJsonArray{"SURFACE01.json", "../outside.json", "MISSING01.json"}}});
    ASSERT_TRUE(saveJsonRoot(file, root));

    AppData back;
    ASSERT_TRUE(quiet([&] { return back.loadProject(file); }));
    DataObject* read = back.data_objects.find("SURFACE01");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(c.count(*read), 7);
    EXPECT_FALSE(QFileInfo::exists(folder + "/" + ProjectSaveSession::staged_name("SURFACE01.json", id)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("outside.json")));

    // What saves that failed before their project file left goes with the next save.
    const QString other = json_save_stamp();
    QFile leftover(folder + "/" + ProjectSaveSession::staged_name("SURFACE01.json", other));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    ASSERT_TRUE(QDir().mkpath(folder + "/.staging-" + other + "-3"));
    read->modified = true;
    ASSERT_TRUE(quiet([&] { return back.saveProject(); }));
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.contains(".staged-") || name.startsWith(".staging-")) << name.toStdString();
    EXPECT_EQ(c.count(*read), 7);
}

namespace {

// The names in the data folder and beside the project file that a save leaves only when it is
// cut short: staged files (with the temporary files of their writers), staged file groups,
// temporary files of the project file.
QStringList unfinished_save_files(const QString& project_file)
{
    static const QRegularExpression stamped("_\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{3}-[0-9A-Za-z]{4}\\.");
    QStringList out;
    const QString data = AppData::project_data_directory(project_file);
    for (const QString& name : QDir(data).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name.contains(".staged-") || name.startsWith(".staging-") || name.contains(".tmp") ||
            stamped.match(name).hasMatch())
            out << name;
    const QFileInfo file(project_file);
    for (const QString& name : QDir(file.absolutePath()).entryList(QDir::Files | QDir::Hidden))
        if (name != file.fileName())
            out << name;
    return out;
}

// The count of every entry of the table in a project read back, in table order (-1: missing).
std::vector<int> entry_counts(const AppData& project, const std::map<int, QString>& ids)
{
    std::vector<int> counts;
    for (const KindCase& c : project_kinds()) {
        DataObject* read = project.data_objects.find(ids.at(c.type));
        counts.push_back(read ? c.count(*read) : -1);
    }
    return counts;
}

}  // namespace

// A save killed just before any of its renames (each file it puts in place, the project file
// among them): the project opens with one whole state, the one before the save or the saved
// one, and nothing that the cut save wrote is left behind once it is open, whichever the moment.
TEST_F(EntryPersistence, ASaveKilledAtAnyMomentOpensWholeWithNothingLeftBehind)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("site.tmf");
    AppData project;
    ASSERT_TRUE(project.createProject(file));
    std::map<int, QString> ids;
    for (const KindCase& c : project_kinds()) {
        DataObject* entry = project.data_objects.add(project.data_objects.createObject(c.type));
        c.fill(*entry, 3);
        entry->modified = true;
        ids[c.type] = entry->hash_id();
    }
    ASSERT_TRUE(quiet([&] { return project.saveProject(); }));
    const std::vector<int> before(project_kinds().size(), 3), after(project_kinds().size(), 5);
    for (const KindCase& c : project_kinds()) {
        DataObject* entry = project.data_objects.find(ids[c.type]);
        c.fill(*entry, 5);
        entry->modified = true;
    }

    int moments = 0, saved = 0;
    for (int k = 1; k < 200; ++k) {
        SCOPED_TRACE(testing::Message() << "killed before rename " << k);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            g_renames = 0;
            g_kill_at_rename = k;
            _exit(project.saveProject() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;

        AppData back;
        ASSERT_TRUE(quiet([&] { return back.loadProject(file); }));
        EXPECT_TRUE(back.data_objects.unreadEntries().empty());
        const std::vector<int> counts = entry_counts(back, ids);
        EXPECT_TRUE(counts == before || counts == after) << testing::PrintToString(counts);
        saved += counts == after;
        EXPECT_EQ(unfinished_save_files(file), QStringList()) << "left behind after the open";
        if (!killed)
            break;
        ++moments;
    }
    EXPECT_GE(moments, 15) << "a save of these entries renames more files";
    EXPECT_GT(saved, 1);
    EXPECT_LT(saved, moments);
}

// A staged file that cannot be renamed over its target once the project file is in place (a
// folder stands where the file goes): the save fails and the entry keeps its changes; the
// staged file, which the project file now names, stays while that project file needs it (an
// open meanwhile keeps it) and its rename is finished by a later open; the next save of the
// session writes the changes again.
TEST_F(EntryPersistence, AStagedFileThatCannotBeRenamedFailsTheSaveAndIsKeptWhileNeeded)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("site.tmf");
    AppData project;
    ASSERT_TRUE(project.createProject(file));
    const KindCase& surfaces = kinds()[0];
    const KindCase& points = kinds()[1];
    DataObject* entry = project.data_objects.add(project.data_objects.createObject(surfaces.type, "SURFACE01"));
    DataObject* other = project.data_objects.add(project.data_objects.createObject(points.type, "POINTS001"));
    surfaces.fill(*entry, 2);
    points.fill(*other, 2);
    ASSERT_TRUE(quiet([&] { return project.saveProject(); }));

    const QString folder = project.dataDirectory();
    const QString target = folder + "/SURFACE01.json";
    surfaces.fill(*entry, 7);
    points.fill(*other, 4);
    entry->modified = other->modified = true;
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(QDir().mkpath(target + "/in-the-way"));
    EXPECT_FALSE(quiet([&] { return project.saveProject(); }));
    EXPECT_TRUE(entry->modified);
    const QStringList staged = QDir(folder).entryList({"SURFACE01.staged-*.json"}, QDir::Files);
    ASSERT_EQ(staged.size(), 1);
    QJsonObject root;
    ASSERT_TRUE(loadJsonRoot(file, root));
    EXPECT_TRUE(root.value(ProjectSaveSession::kRecordKey).toObject().value("Files").toArray().contains("SURFACE01.json"));

    // An open while the folder is still in the way cannot finish the rename: the staged file stays.
    {
        AppData meanwhile;
        quiet([&] { return meanwhile.loadProject(file); });
        EXPECT_TRUE(QFileInfo::exists(folder + "/" + staged[0]));
    }
    ASSERT_TRUE(QDir(target).removeRecursively());
    {
        AppData later;
        ASSERT_TRUE(quiet([&] { return later.loadProject(file); }));
        DataObject* read = later.data_objects.find("SURFACE01");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(surfaces.count(*read), 7);
    }

    // The next save of the session writes the changes again, whole.
    surfaces.fill(*entry, 9);
    ASSERT_TRUE(quiet([&] { return project.saveProject(); }));
    EXPECT_FALSE(entry->modified);
    EXPECT_EQ(unfinished_save_files(file), QStringList());
    AppData back;
    ASSERT_TRUE(quiet([&] { return back.loadProject(file); }));
    ASSERT_NE(back.data_objects.find("SURFACE01"), nullptr);
    EXPECT_EQ(surfaces.count(*back.data_objects.find("SURFACE01")), 9);
    EXPECT_EQ(points.count(*back.data_objects.find("POINTS001")), 4);

    // Failed again, and saved again at once once the folder is gone: the newer changes win over
    // the staged file of the failed save.
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(QDir().mkpath(target + "/in-the-way"));
    surfaces.fill(*entry, 10);
    entry->modified = true;
    EXPECT_FALSE(quiet([&] { return project.saveProject(); }));
    ASSERT_TRUE(QDir(target).removeRecursively());
    surfaces.fill(*entry, 11);
    EXPECT_TRUE(quiet([&] { return project.saveProject(); }));
    EXPECT_EQ(unfinished_save_files(file), QStringList());
    AppData last;
    ASSERT_TRUE(quiet([&] { return last.loadProject(file); }));
    ASSERT_NE(last.data_objects.find("SURFACE01"), nullptr);
    EXPECT_EQ(surfaces.count(*last.data_objects.find("SURFACE01")), 11);
}

// The same staged file, its rename failing again at an open: the entry stays unread there, and
// the saves of that session (of its other entries) keep the staged file, the only copy of the
// entry's data, under the names their project files record, failing while the rename cannot be
// done; once the folder is out of the way a save puts it in place. Another open in between keeps it.
TEST_F(EntryPersistence, AStagedFileWhoseRenameFailsAgainAtAnOpenOutlivesTheLaterSaves)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("site.tmf");
    const KindCase& surfaces = kinds()[0];
    const KindCase& points = kinds()[1];
    QString folder;
    {
        AppData project;
        ASSERT_TRUE(project.createProject(file));
        DataObject* entry = project.data_objects.add(project.data_objects.createObject(surfaces.type, "SURFACE01"));
        DataObject* other = project.data_objects.add(project.data_objects.createObject(points.type, "POINTS001"));
        surfaces.fill(*entry, 2);
        points.fill(*other, 2);
        ASSERT_TRUE(quiet([&] { return project.saveProject(); }));
        folder = project.dataDirectory();
        surfaces.fill(*entry, 7);
        entry->modified = true;
        ASSERT_TRUE(QFile::remove(folder + "/SURFACE01.json"));
        ASSERT_TRUE(QDir().mkpath(folder + "/SURFACE01.json/in-the-way"));
        ASSERT_FALSE(quiet([&] { return project.saveProject(); }));
    }
    const QString target = folder + "/SURFACE01.json";
    auto staged = [&] { return QDir(folder).entryList({"SURFACE01.staged-*.json"}, QDir::Files); };
    ASSERT_EQ(staged().size(), 1);

    AppData later;
    ASSERT_TRUE(quiet([&] { return later.loadProject(file); }));
    ASSERT_EQ(later.data_objects.find("SURFACE01"), nullptr);
    DataObject* other = later.data_objects.find("POINTS001");
    ASSERT_NE(other, nullptr);
    for (int n = 3; n <= 4; ++n) {
        points.fill(*other, n);
        other->modified = true;
        EXPECT_FALSE(quiet([&] { return later.saveProject(); })) << n;
        EXPECT_TRUE(other->modified) << n;
        EXPECT_EQ(staged().size(), 1u) << n;
    }
    {
        AppData meanwhile;
        quiet([&] { return meanwhile.loadProject(file); });
        EXPECT_EQ(staged().size(), 1u);
    }
    ASSERT_TRUE(QDir(target).removeRecursively());
    points.fill(*other, 5);
    EXPECT_TRUE(quiet([&] { return later.saveProject(); }));
    EXPECT_EQ(unfinished_save_files(file), QStringList());

    AppData back;
    ASSERT_TRUE(quiet([&] { return back.loadProject(file); }));
    ASSERT_NE(back.data_objects.find("SURFACE01"), nullptr);
    EXPECT_EQ(surfaces.count(*back.data_objects.find("SURFACE01")), 7);
    ASSERT_NE(back.data_objects.find("POINTS001"), nullptr);
    EXPECT_EQ(points.count(*back.data_objects.find("POINTS001")), 5);
    EXPECT_TRUE(back.data_objects.unreadEntries().empty());
}

namespace {

// An entry whose writer reports success but writes no file.
class NoFileEntry : public appdata_test::TestEntry
{
public:
    using TestEntry::TestEntry;
    bool to_json(QJsonObject& entry, const QString& base) override
    {
        DataObject::to_json(entry, base);
        if (!modified)
            return true;
        if (!write_entry_file(side_file(base), [](const QString&) { return true; }))
            return false;
        modified = false;
        return true;
    }
};

}  // namespace

// A writer that reports success without leaving its file fails the project save: the project
// on disk stays as it was and the entries keep their changes.
TEST_F(EntryPersistence, AWriterThatLeavesNoFileFailsTheSave)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("site.tmf");
    AppData project;
    ASSERT_TRUE(project.createProject(file));
    const KindCase& surfaces = kinds()[0];
    DataObject* entry = project.data_objects.add(project.data_objects.createObject(surfaces.type, "SURFACE01"));
    surfaces.fill(*entry, 2);
    ASSERT_TRUE(quiet([&] { return project.saveProject(); }));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    saved.close();

    DataObject* silent = project.data_objects.add(std::make_unique<NoFileEntry>("NOFILE001", 4));
    silent->modified = true;
    surfaces.fill(*entry, 3);
    entry->modified = true;
    appdata_test::LogCapture log;
    EXPECT_FALSE(quiet([&] { return project.saveProject(); }));
    EXPECT_TRUE(log.contains("No file was written for: " + (project.dataDirectory() + "/NOFILE001.test").toStdString()));
    EXPECT_TRUE(silent->modified);
    EXPECT_TRUE(entry->modified);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);
    EXPECT_EQ(unfinished_save_files(file), QStringList());
}

// A "Versioning" folder that is a symbolic link out of the data folder (to a folder of the
// user's): the saves go on without older versions, and nothing there is written or removed,
// not even files named like the versions of the project file or of an entry's file.
TEST_F(EntryPersistence, AVersioningLinkOutOfTheDataFolderIsNeitherWrittenNorPruned)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("project/site.tmf");
    const QString user = dir.filePath("user");
    ASSERT_TRUE(QDir().mkpath(user));
    QStringList names;
    for (int i = 0; i < 55; ++i) {
        const QString stamp = QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(i).toString("yyyy-MM-dd-hh-mm-ss-zzz");
        names << "site_" + stamp + "-abCD.tmf" << "SURFACE01_" + stamp + "-abCD.json";
    }
    for (const QString& name : names) {
        QFile f(user + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name.toUtf8());
    }
    names.sort();

    AppData project;
    ASSERT_TRUE(project.createProject(file));
    ASSERT_EQ(symlink(user.toUtf8().constData(), (project.dataDirectory() + "/Versioning").toUtf8().constData()), 0);
    const KindCase& surfaces = kinds()[0];
    DataObject* entry = project.data_objects.add(project.data_objects.createObject(surfaces.type, "SURFACE01"));
    for (int n = 2; n <= 5; ++n) {
        surfaces.fill(*entry, n);
        entry->modified = true;
        EXPECT_TRUE(quiet([&] { return project.saveProject(); })) << n;
    }
    EXPECT_EQ(QDir(user).entryList(QDir::Files, QDir::Name), names);
    for (const QString& name : names) {
        QFile f(user + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), name.toUtf8());
    }
    AppData back;
    ASSERT_TRUE(quiet([&] { return back.loadProject(file); }));
    ASSERT_NE(back.data_objects.find("SURFACE01"), nullptr);
    EXPECT_EQ(surfaces.count(*back.data_objects.find("SURFACE01")), 5);
}

// A data folder that is itself a symbolic link (kept on another disk, say) is the project's own
// place, not a way out of it: the saves keep their older versions in its Versioning folder.
TEST_F(EntryPersistence, ADataFolderThatIsALinkKeepsItsVersions)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("project/site.tmf");
    const QString disk = dir.filePath("disk/site");
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("project")));
    ASSERT_EQ(symlink(disk.toUtf8().constData(), AppData::project_data_directory(file).toUtf8().constData()), 0);

    AppData project;
    ASSERT_TRUE(project.createProject(file));
    const KindCase& surfaces = kinds()[0];
    DataObject* entry = project.data_objects.add(project.data_objects.createObject(surfaces.type, "SURFACE01"));
    for (int n = 2; n <= 4; ++n) {
        surfaces.fill(*entry, n);
        entry->modified = true;
        ASSERT_TRUE(quiet([&] { return project.saveProject(); })) << n;
    }
    const QStringList versions = QDir(disk + "/Versioning").entryList(QDir::Files);
    EXPECT_EQ(versions.filter(QRegularExpression("^site_.*\\.tmf$")).size(), 2) << versions.join(' ').toStdString();
    EXPECT_EQ(versions.filter(QRegularExpression("^SURFACE01_.*\\.json$")).size(), 2) << versions.join(' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(disk + "/SURFACE01.json"));
    AppData back;
    ASSERT_TRUE(quiet([&] { return back.loadProject(file); }));
    ASSERT_NE(back.data_objects.find("SURFACE01"), nullptr);
    EXPECT_EQ(surfaces.count(*back.data_objects.find("SURFACE01")), 4);
}

// An entry file that is a link to a file outside the data folder (one of the user's) is not
// the project's: the open leaves the entry unread, with the reason in the log, and no save
// writes the file it leads to, whatever kind the entry is.
TEST_F(EntryPersistence, AnEntryFileThatLinksOutOfTheDataFolderIsNeitherReadNorWritten)
{
    for (const KindCase& c : project_kinds()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath("project/site.tmf");
        const QString user = dir.filePath("user");
        ASSERT_TRUE(QDir().mkpath(user));
        AppData project;
        ASSERT_TRUE(project.createProject(file));
        DataObject* entry = project.data_objects.add(project.data_objects.createObject(c.type));
        c.fill(*entry, 3);
        entry->modified = true;
        DataObject* other = project.data_objects.add(project.data_objects.createObject(kinds()[0].type));
        kinds()[0].fill(*other, 2);
        other->modified = true;
        ASSERT_TRUE(quiet([&] { return project.saveProject(); }));
        const QString id = entry->hash_id(), other_id = other->hash_id();

        // The user's file takes the place of the entry's first file, as a link.
        const QString folder = project.dataDirectory();
        const QStringList own = QDir(folder).entryList({id + "*"}, QDir::Files, QDir::Name);
        ASSERT_FALSE(own.isEmpty());
        const QString linked = folder + "/" + own.first();
        const QString outside = user + "/" + own.first();
        ASSERT_TRUE(QFile::rename(linked, outside));
        ASSERT_EQ(symlink(outside.toUtf8().constData(), linked.toUtf8().constData()), 0);
        const QByteArray users = file_bytes(outside);

        AppData back;
        appdata_test::LogCapture log;
        ASSERT_TRUE(quiet([&] { return back.loadProject(file); }));
        EXPECT_EQ(back.data_objects.find(id), nullptr);
        ASSERT_EQ(back.data_objects.unreadEntries().size(), 1u);
        EXPECT_EQ(back.data_objects.unreadEntries()[0].element.value("HashId").toString(), id);
        EXPECT_TRUE(log.contains("its file " + own.first().toStdString() + " is a link that leads out of the data folder"));
        ASSERT_NE(back.data_objects.find(other_id), nullptr);

        kinds()[0].fill(*back.data_objects.find(other_id), 4);
        back.data_objects.find(other_id)->modified = true;
        ASSERT_TRUE(quiet([&] { return back.saveProject(); }));
        EXPECT_EQ(file_bytes(outside), users);
        EXPECT_TRUE(QFileInfo(linked).isSymLink());
        AppData again;
        ASSERT_TRUE(quiet([&] { return again.loadProject(file); }));
        EXPECT_EQ(again.data_objects.unreadEntries().size(), 1u);
        EXPECT_EQ(kinds()[0].count(*again.data_objects.find(other_id)), 4);
    }
}

// A link out of the data folder that takes an entry file's place while the project is open is
// replaced by the entry's file at the next write, in a project save and outside one (a writer
// that writes its path in place), and no version of the user's file is kept.
TEST_F(EntryPersistence, AWriteReplacesALinkOutOfTheDataFolderAndLeavesItsFileAlone)
{
    for (const bool in_save : {false, true}) {
        SCOPED_TRACE(in_save ? "project save" : "in place");
        QTemporaryDir dir;
        const QString folder = dir.filePath("data"), user = dir.filePath("user.json");
        ASSERT_TRUE(QDir().mkpath(folder));
        {
            QFile f(user);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the user's own");
        }
        const QString target = folder + "/ENTRY01.json";
        ASSERT_EQ(symlink(user.toUtf8().constData(), target.toUtf8().constData()), 0);
        const auto in_place = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write("entry data") == 10;
        };
        bool written = false;
        if (in_save) {
            ProjectSaveSession session(folder);
            written = quiet([&] { return write_entry_file(target, in_place, true); });
            EXPECT_TRUE(session.commit());
        } else {
            written = quiet([&] { return write_entry_file(target, in_place, true); });
        }
        EXPECT_TRUE(written);
        EXPECT_EQ(file_bytes(user), QByteArray("the user's own"));
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        EXPECT_EQ(file_bytes(target), QByteArray("entry data"));
        EXPECT_TRUE(QDir(folder + "/Versioning").entryList(QDir::Files | QDir::System | QDir::Hidden).isEmpty());
    }
}
