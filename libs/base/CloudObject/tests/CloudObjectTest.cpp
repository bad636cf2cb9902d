/*
 * Tests a cloud entry from its data in memory through its side files and back, and then as part of
 * a whole project. The usual path is to make an entry, fill a grid cloud, attach a graph with one
 * region per row, save with to_json, and load a second entry with the same hash from the same
 * folder. Loading drops points without a region, builds the space partition and fills the colour
 * table, so the tests compare counts, labels and boxes instead of point order. Log lines and
 * captured console output show which stage ran or failed.
 */
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"

#include "Data/AppData.h"
#include "Data/DataObjects.h"
#include "Data/DataUiScripted.h"
#include "Interaction/SelectionOps.h"
#include "Interaction/SplatDataSelection.h"
#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/IO/GeomFile.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/IO/ReCap/ReCapFakeSdk.h"
#include "PointCloud/VSARegionGraph.h"
#include "Utils/Logger.h"
#include "Utils/StopWatch.h"
#include "Utils/tests/SmallDisk.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <map>
#include <random>
#include <set>
#include <mutex>

using namespace Xol;

namespace {

// Collects the log lines of one level while alive.
class LogCapture
{
public:
    // Registers a callback that holds this object's address, so the object must stay where it is
    // until the destructor removes the callback. A message is kept when its level equals the given
    // one exactly; the tests use -2 for error lines and 0 for information.
    explicit LogCapture(int level)
    {
        m_id = Logging::add_callback(
            [this, level](const Logging::Message& m) {
                if (m.level != level) return;
                // Guards the list against messages logged from several threads at once; has()
                // takes the same lock, which is why the mutex is mutable.
                std::lock_guard<std::mutex> lock(m_mutex);
                lines.push_back(m.text);
            },
            9);
    }
    ~LogCapture() { Logging::remove_callback(m_id); }
    bool has(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    mutable std::mutex m_mutex;
    int m_id = -1;
};

// A small cloud on a grid with one labelled region per row.
void fill_grid(PointData& cloud, int nx, int ny)
{
    // Point (x, y) gets index y * nx + x, the numbering row_graph relies on: with nx = 4, the
    // point at x = 3, y = 2 is number 11. The function may be called again on the same cloud to
    // change its size, which the snapshot and disk tests do.
    cloud.resize(size_t(nx) * ny);
    cloud.request_points();
    cloud.request_normals();
    auto& p = *cloud.points();
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) p[size_t(y) * nx + x] = Vec3f(0.1f * x, 0.1f * y, 0.0f);
}

// Makes region y from the points of row y, for a grid filled with the same nx and ny. With
// skipLastPoint the last point, nx * ny - 1, is in no region and so counts as unlabelled.
std::unique_ptr<VSARegionGraph> row_graph(int nx, int ny, bool skipLastPoint)
{
    auto g = std::make_unique<VSARegionGraph>();
    for (int y = 0; y < ny; ++y) {
        auto r = std::make_shared<VSASplatRegion>();
        r->normal = Vec3d(0, 0, 1);
        for (int x = 0; x < nx; ++x)
            if (!(skipLastPoint && y == ny - 1 && x == nx - 1)) r->points.push_back(std::uint64_t(y) * nx + x);
        g->add_node(r);
        // An edge names its regions by index, so it is added once both exist. The rows form a
        // chain: ny regions and ny - 1 edges.
        if (y > 0) g->add_edge(VSASplatEdge(y - 1, y, 3));
    }
    return g;
}

class CloudObjectTest : public testing::Test
{
protected:
    // Runs once before the first test of the suite, so projects can create and load cloud entries
    // by their kind.
    static void SetUpTestSuite() { CloudObject::register_kind(); }

    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Two entries made with the same hash share their side file names in the temporary folder.
    // That is how a second entry finds what the first one saved.
    std::unique_ptr<CloudObject> make_entry(const QString& hash = QStringLiteral("CLOUD0001"))
    {
        auto entry = std::make_unique<CloudObject>(hash);
        entry->base_directory = dir.path();
        entry->sampling_size = 0.05;
        return entry;
    }
    // Loads with the console output swallowed. Only one capture of standard output can be open at
    // a time in gtest, so this must not be called between CaptureStdout and GetCapturedStdout; the
    // same holds for quiet_save.
    bool quiet_load(CloudObject& entry)
    {
        testing::internal::CaptureStdout();
        const bool ok = entry.load_data();
        testing::internal::GetCapturedStdout();
        return ok;
    }
    bool quiet_save(CloudObject& entry, QJsonObject& json)
    {
        testing::internal::CaptureStdout();
        const bool ok = entry.to_json(json, dir.path());
        testing::internal::GetCapturedStdout();
        return ok;
    }

    QTemporaryDir dir;
};

}  // namespace

TEST(StopWatchFormat, HoursMinutesSecondsMilliseconds)
{
    // 65123 ms is 60000 + 5000 + 123, so one minute, five seconds and 123 ms.
    EXPECT_EQ(StopWatch::format(65123, "X"), "000h : 01m : 05s 123: X");
    EXPECT_EQ(StopWatch::format(3600 * 1000 * 2 + 7, "Y"), "002h : 00m : 00s 007: Y");
}

TEST(SplatData, NewObjectHasClearStatusBitsAndNoSet)
{
    DrawableSplatData data;
    // The status bits exist even with no points, so code that marks points needs no null check on
    // a new object; the graph and render object start out null.
    ASSERT_NE(data.points.status_bits(), nullptr);
    EXPECT_EQ(data.points.size(), 0u);
    EXPECT_EQ(data.region_graph(), nullptr);
    EXPECT_EQ(data.render_object(), nullptr);
    EXPECT_TRUE(data.color_table.empty());
    ASSERT_NE(data.selection, nullptr);
}

TEST(SplatData, ColourClassesShareThePastelEntries)
{
    // Every class owns entries c, c + k, ...; the random pick stays inside them.
    struct Case
    {
        // The table has eight entries. With three classes, class 0 owns 0, 3 and 6, while class 2
        // owns just 2 and 5 because 8 is past the end. With more classes than entries they wrap
        // around: class 8 of 10 gets 8 - 8 = 0.
        int classes;
        std::map<int, std::set<int>> allowed;
    };
    const std::vector<Case> cases = {
        {3, {{0, {0, 3, 6}}, {1, {1, 4, 7}}, {2, {2, 5}}}},
        {1, {{0, {0, 1, 2, 3, 4, 5, 6, 7}}}},
        {8, {{0, {0}}, {7, {7}}}},
        {10, {{8, {0}}, {9, {1}}, {2, {2}}}},
    };
    // The fixed seed makes the picks repeat from run to run.
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        for (const auto& [cls, entries] : c.allowed) {
            std::set<int> seen;
            for (int i = 0; i < 200; ++i)
                seen.insert(color_table_entry(cls, c.classes, 8, [&](int f) {
                    // The callback receives a count f and returns a pick from 0 to f - 1, hence
                    // the upper bound f - 1, which this distribution includes.
                    return std::uniform_int_distribution<int>(0, f - 1)(rng);
                }));
            // Equality fails on a stray entry and on a missing one. With 200 picks over at most
            // eight entries, an entry left out by chance is practically impossible.
            EXPECT_EQ(seen, entries) << "classes " << c.classes << " class " << cls;
        }
    }
}

TEST(SplatData, UpdateColorTableColoursRegionsAndKeepsOthersAt255)
{
    DrawableSplatData data;
    fill_grid(data.points, 4, 3);
    // The last point, number 11, is left out of the regions on purpose, to see what colour index
    // it gets.
    data.set_region_graph(row_graph(4, 3, true));
    testing::internal::CaptureStdout();
    data.update_color_table();
    const std::string out = testing::internal::GetCapturedStdout();
    // Neighbouring rows need different colours and the three rows form a chain, so two colours are
    // enough.
    EXPECT_NE(out.find("used colors              : 2"), std::string::npos) << out;
    ASSERT_EQ(data.color_table.size(), 8u);
    EXPECT_EQ(data.color_table[0], Vec3uc(0xE0, 0xFE, 0xFE));
    EXPECT_EQ(data.color_table[7], Vec3uc(0xE2, 0xF0, 0xCB));
    const auto& idx = *data.points.color_table_indices();
    for (int y = 0; y < 3; ++y) {
        const int cls = y % 2;  // chain of rows: classes 0, 1, 0
        for (int x = 0; x < 4; ++x) {
            if (y == 2 && x == 3) {
                EXPECT_EQ(idx[11], 255);
                continue;
            }
            const int v = idx[size_t(y) * 4 + x];
            // With two classes, class 0 owns the even entries and class 1 the odd ones, so the
            // parity gives the class whichever entry the random pick chose.
            EXPECT_EQ(v % 2, cls);
            EXPECT_EQ(v, idx[size_t(y) * 4]) << "one entry per region";
        }
    }
    // Without a graph only the table is set.
    DrawableSplatData plain;
    plain.update_color_table();
    EXPECT_EQ(plain.color_table.size(), 8u);
    EXPECT_EQ(plain.points.color_table_indices(), nullptr);
}

TEST_F(CloudObjectTest, JsonProperties)
{
    auto entry = make_entry();
    {
        LogCapture errors(-2);
        // sampling_size is the required property: without it the read fails with an error line,
        // while the second read passes with no point_cloud_type.
        EXPECT_FALSE(entry->from_json(QJsonObject{{"name", "a"}}, dir.path()));
        EXPECT_TRUE(errors.has("Expected 'sampling_size'"));
    }
    ASSERT_TRUE(entry->from_json(QJsonObject{{"sampling_size", 0.02}, {"timestamp", "x"}}, dir.path()));
    EXPECT_DOUBLE_EQ(entry->sampling_size, 0.02);
    // A missing type reads as 2, and the save below leaves that default out of the JSON; the value
    // 5 further down is written.
    EXPECT_EQ(entry->point_cloud_type, 2);
    EXPECT_FALSE(entry->modified);
    QJsonObject out;
    ASSERT_TRUE(quiet_save(*entry, out));
    EXPECT_FALSE(out.contains("point_cloud_type"));
    EXPECT_DOUBLE_EQ(out.value("sampling_size").toDouble(), 0.02);

    // Three rows of four numbers, with the translation (5, 6, 7) in the last column.
    const QJsonArray pose{1.0, 0.0, 0.0, 5.0, 0.0, 1.0, 0.0, 6.0, 0.0, 0.0, 1.0, 7.0};
    QJsonArray locations{pose, pose};
    ASSERT_TRUE(entry->from_json(QJsonObject{{"sampling_size", 1}, {"point_cloud_type", 5}, {"ScanPoses", locations}},
                                 dir.path()));
    EXPECT_EQ(entry->point_cloud_type, 5);
    EXPECT_EQ(entry->locations.size(), 2);
    QJsonObject again;
    ASSERT_TRUE(quiet_save(*entry, again));
    EXPECT_EQ(again.value("point_cloud_type").toInt(), 5);
    // Poses read as bare arrays under "ScanPoses" are written under "Locations" as objects, each
    // with its pose and a hash id of nine characters.
    const QJsonArray written = again.value("Locations").toArray();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[1].toObject().value("Pose").toArray(), pose);
    EXPECT_EQ(written[1].toObject().value("HashId").toString().size(), 9);
    EXPECT_EQ(entry->type_name(), QStringLiteral("Point Cloud"));
    entry->name = "Hall";
    EXPECT_EQ(entry->type_name(), QStringLiteral("Point Cloud - Hall"));
    EXPECT_EQ(entry->bin_file_name(), QStringLiteral("CLOUD0001.bin"));
    EXPECT_EQ(entry->oocbin_file_name(), QStringLiteral("CLOUD0001.oocbin"));
}

TEST_F(CloudObjectTest, SideFilesRoundTripAndUnlabelledPointsGo)
{
    auto entry = make_entry();
    DrawableSplatData* data = entry->create_splat_data();
    fill_grid(data->points, 5, 4);
    // Point 19 gets no region here, so that the load has one point to remove.
    data->set_region_graph(row_graph(5, 4, true));
    auto geometry = std::make_unique<GeomFile>();
    geometry->items1.push_back({});
    entry->set_geometry(std::move(geometry));
    QJsonObject json;
    ASSERT_TRUE(quiet_save(*entry, json));
    EXPECT_FALSE(entry->modified);
    for (const char* ext : {".bin", ".graph", ".geom"})
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("CLOUD0001") + ext))) << ext;

    // A separate entry with the same hash: what it holds after the load must come from the JSON
    // and the side files, not from memory.
    auto back = make_entry();
    ASSERT_TRUE(back->from_json(json, dir.path()));
    LogCapture info(0);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(back->load_data());
    const std::string out = testing::internal::GetCapturedStdout();
    // The stages are checked for presence, not for their order.
    for (const char* stage : {"CloudObject::load_data()", ": CloudObject: loaded cloud", ": CloudObject: loaded graph",
                              ": CloudObject: loaded remaining", ": CloudObject: computing space partiton",
                              ": CloudObject: space partition computed", ": CloudObject: color table updated"})
        EXPECT_NE(out.find(stage), std::string::npos) << stage;
    EXPECT_TRUE(info.has("Region graph with: 4 nodes, 3 edges"));
    EXPECT_TRUE(info.has("Geometry file loaded: "));
    // The load removes a point, reorders the rest and fills the colour table, yet that must not
    // count as a change by the user, or opening a project would leave it modified.
    EXPECT_FALSE(back->modified);
    DrawableSplatData* loaded = back->splat_data();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->points.size(), 19u) << "the unlabelled point is removed";
    ASSERT_NE(loaded->region_graph(), nullptr);
    EXPECT_TRUE(loaded->points.has_space_partition());
    ASSERT_NE(back->geometry(), nullptr);
    EXPECT_EQ(back->geometry()->items1.size(), 1u);
    EXPECT_EQ(back->ooc_store(), nullptr);
    // The regions' point lists follow the points (labels and lists agree after the reorder).
    const auto& labels = *loaded->points.labels();
    // Counts the listed points, so that empty region lists cannot pass the loop below unseen. The
    // total of 19 also shows that the removed point is in no list.
    std::uint64_t listed = 0;
    for (size_t r = 0; r < loaded->region_graph()->nodes.size(); ++r)
        for (std::uint64_t p : loaded->region_graph()->nodes[r]->points) {
            EXPECT_EQ(labels[p], int(r));
            ++listed;
        }
    EXPECT_EQ(listed, 19u);
    EXPECT_EQ(loaded->color_table.size(), 8u);
    // The box is that of the points, with its margin.
    EXPECT_LT(back->bbox_min[0], 0.0);
    EXPECT_GT(back->bbox_max[0], 0.4);

    // Unloading frees the data; delete_data removes every side file.
    testing::internal::CaptureStdout();
    back->unload_data();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("CloudObject::unload_data()"), std::string::npos);
    EXPECT_EQ(back->splat_data(), nullptr);
    // Runs after the unload, so the removal depends on the file names alone and not on loaded
    // data.
    EXPECT_TRUE(back->delete_data(dir.path()));
    for (const char* ext : {".bin", ".graph", ".geom"})
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("CLOUD0001") + ext))) << ext;
}

TEST_F(CloudObjectTest, EmptyCloudAndEmptyGraphWriteNothingOfTheirOwn)
{
    auto entry = make_entry();
    // Puts a graph file in place first, because its untouched content is what shows that an empty
    // graph is not written over it.
    QFile old(path("CLOUD0001.graph"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older graph");
    old.close();
    DrawableSplatData* data = entry->create_splat_data();
    data->set_region_graph(std::make_unique<VSARegionGraph>());
    entry->set_geometry(std::make_unique<GeomFile>());
    QJsonObject json;
    ASSERT_TRUE(quiet_save(*entry, json));
    EXPECT_FALSE(QFileInfo::exists(path("CLOUD0001.bin")));
    // The geometry differs from the points and the graph: an empty one still gets its file.
    EXPECT_TRUE(QFileInfo::exists(path("CLOUD0001.geom")));
    QFile kept(path("CLOUD0001.graph"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("older graph"));
}

TEST_F(CloudObjectTest, FailedSaveStopsTheChainAndStaysModified)
{
    auto entry = make_entry();
    DrawableSplatData* data = entry->create_splat_data();
    fill_grid(data->points, 3, 3);
    data->set_region_graph(row_graph(3, 3, false));
    entry->set_geometry(std::make_unique<GeomFile>());
    QJsonObject json;
    LogCapture errors(-2);
    testing::internal::CaptureStderr();
    // The folder does not exist, so the first side file cannot be written and the save ends there.
    EXPECT_FALSE(entry->to_json(json, dir.filePath("missing/folder")));
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(errors.has("Could not save: "));
    // The flag stays set so that a later save still knows there is something to write.
    EXPECT_TRUE(entry->modified);
}

// While an import is still making a cloud, its entry has no folder yet; a draw that asks for its
// points then gets none, and the entry still saves the points it is given afterwards.
TEST_F(CloudObjectTest, CloudNotWrittenYetIsNoFailedLoad)
{
    auto entry = std::make_unique<CloudObject>(QStringLiteral("CLOUD0001"));
    entry->sampling_size = 0.05;
    LogCapture errors(-2);
    // With no folder set there is no file to read, so this yields null without an error line and
    // without load_failed. The difference matters: an entry whose load failed refuses to write its
    // .bin file, and the points given below would be lost.
    EXPECT_EQ(entry->get_splat_data(), nullptr);
    EXPECT_FALSE(entry->load_failed());
    EXPECT_FALSE(errors.has("Could not open: "));

    DrawableSplatData* data = entry->create_splat_data();
    fill_grid(data->points, 3, 2);
    // The folder is set after the points, in the order an import does it.
    entry->base_directory = dir.path();
    QJsonObject json;
    ASSERT_TRUE(quiet_save(*entry, json));
    auto back = make_entry();
    ASSERT_TRUE(back->from_json(json, dir.path()));
    ASSERT_TRUE(quiet_load(*back));
    EXPECT_EQ(back->get_splat_data()->points.size(), 6u);
}

TEST_F(CloudObjectTest, FailedLoadKeepsTheUnreadFileAndIsNotModified)
{
    QFile foreign(path("CLOUD0001.bin"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("not a point file at all");
    foreign.close();
    auto entry = make_entry();
    // Cleared first, so that a failed load which set the flag would be noticed.
    entry->modified = false;
    LogCapture errors(-2);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The first request tries the load and returns null; later requests return the empty data it
    // installed, without another try.
    EXPECT_EQ(entry->get_splat_data(), nullptr);
    testing::internal::GetCapturedStdout();
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(errors.has("Could not open: "));
    DrawableSplatData* data = entry->get_splat_data();
    ASSERT_NE(data, nullptr) << "the empty stand-in the failed load installed";
    EXPECT_EQ(data->points.size(), 0u);
    EXPECT_EQ(entry->get_splat_data(), data) << "no second attempt";
    EXPECT_TRUE(entry->load_failed());
    EXPECT_FALSE(entry->modified);
    entry->modified = true;  // even a modified entry never writes over the unread file
    // Gives the data some points, because a cloud without points writes no .bin file anyway and
    // the check below would prove nothing.
    data->points.resize(3);
    QJsonObject json;
    // Skipping the unread file is not an error: the save as a whole still succeeds.
    ASSERT_TRUE(quiet_save(*entry, json));
    QFile again(path("CLOUD0001.bin"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("not a point file at all"));
    ExportTransform options;
    options.file_name = path("out.ply");
    // Exporting is refused too, as the data in memory is not what the file holds.
    EXPECT_FALSE(entry->export_to_file(options));

    // A missing file fails the same way.
    auto missing = make_entry(QStringLiteral("NOFILE001"));
    // This entry does have a folder, so a missing file is a failed load, unlike the entry without
    // a folder in the test before.
    EXPECT_FALSE(quiet_load(*missing));
}

TEST_F(CloudObjectTest, SnapshotsRestoreFromBitsOrFromCleanups)
{
    auto entry = make_entry();
    DrawableSplatData* data = entry->create_splat_data();
    fill_grid(data->points, 10, 7);  // 70 points: three words
    // Chosen at the word borders: 31 is the top bit of word 0, 32 the lowest bit of word 1, and 69
    // = 2 * 32 + 5 is bit 5 of word 2, or 0x20.
    for (size_t i : {0u, 31u, 32u, 69u}) data->points.set_status(i, 1, true);
    CloudObject::DataSnapshot snap;
    entry->take_snapshot(snap);
    EXPECT_EQ(snap.hash_id, entry->hash_id());
    EXPECT_EQ(snap.bit_count, 70u);
    ASSERT_EQ(snap.deletion_bits.size(), 3u);
    EXPECT_EQ(snap.deletion_bits[0], 0x80000001u);
    EXPECT_EQ(snap.deletion_bits[1], 0x00000001u);
    EXPECT_EQ(snap.deletion_bits[2], 0x00000020u);

    // Clears the saved deletions and marks point 5, which the snapshot does not have. Restoring
    // must bring the four back and undelete point 5, so it replaces the deletion bit instead of
    // adding to it; the bit 4 set along with it is left alone.
    data->points.set_status_all(1, false);
    data->points.set_status(5, 1 | 4, true);
    testing::internal::CaptureStdout();
    entry->restore_snapshot(snap);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Restoring 0 cleanup steps"), std::string::npos);
    EXPECT_NE(out.find("Resotring deletion from bits"), std::string::npos);
    for (size_t i = 0; i < 70; ++i)
        EXPECT_EQ(data->points.test_status(i, 1), i == 0 || i == 31 || i == 32 || i == 69) << i;
    EXPECT_TRUE(data->points.test_status(5, 4)) << "other bits stay";

    // Another entry's snapshot changes nothing.
    CloudObject::DataSnapshot foreign = snap;
    foreign.hash_id = "OTHER0001";
    // Serves as a tell-tale: a restore would clear this mark, since point 3 is not in the
    // snapshot.
    data->points.set_status(3, 1, true);
    testing::internal::CaptureStderr();
    entry->restore_snapshot(foreign);
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find(
                  "Try to restore snapshot of another data object. This should not happen"),
              std::string::npos);
    EXPECT_TRUE(data->points.test_status(3, 1));

    // After the point count changed the steps are replayed instead: a step that selects
    // everything deletes every point.
    SelectionOps all;
    all.operations.front()->set_inside(false);  // starts from all points
    all.normalize();
    all.timestamp = 1;
    snap.cleanups.reset();
    snap.cleanups.append(all);
    // The cloud now has 80 points while the snapshot counted 70, so its bits no longer match
    // points by index and the steps have to be replayed.
    fill_grid(data->points, 10, 8);
    testing::internal::CaptureStdout();
    entry->restore_snapshot(snap);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Restoring 1 cleanup steps"), std::string::npos);
    EXPECT_NE(out.find("Resotring deletion from cleanups"), std::string::npos);
    EXPECT_EQ(data->cleanups.lists.size(), 1u);
    for (size_t i = 0; i < 80; ++i) {
        EXPECT_TRUE(data->points.test_status(i, 1)) << i;
        // The replay turns the selection into deletions and leaves no point selected.
        EXPECT_FALSE(data->points.test_status(i, 4)) << i;
    }
}

TEST_F(CloudObjectTest, ExportsFormatsAndSuffixes)
{
    auto entry = make_entry();
    DrawableSplatData* data = entry->create_splat_data();
    fill_grid(data->points, 4, 4);
    data->points.cloud_properties().set_name("original");
    // Without a ReCap backend (this build) the ReCap project is not offered; with one it comes last.
    const FileTypeFilterList formats = entry->get_file_formats();
    ASSERT_EQ(formats.size(), 3u);
    EXPECT_EQ(formats[0].description, QStringLiteral("E57 File"));
    EXPECT_EQ(formats[1].suffixes, QStringList{"pts"});
    EXPECT_EQ(formats[2].description, QStringLiteral("Polygon File Format"));
    // The backend is shared by the whole process, so it is set back to null right after the query;
    // otherwise the .rcp cases below and other tests would see it.
    ReCapSdk::set_backend(std::make_shared<ReCapSdk::FakeBackend>());
    const FileTypeFilterList with_backend = entry->get_file_formats();
    ReCapSdk::set_backend(nullptr);
    ASSERT_EQ(with_backend.size(), 4u);
    EXPECT_EQ(with_backend[3].description, QStringLiteral("Autodesk ReCap Project"));
    EXPECT_EQ(with_backend[3].suffixes, QStringList{"rcp"});

    struct Case
    {
        const char* file;
        bool user;
        bool mm;
        bool ok;
    };
    // The suffix must match in lower case, so "E57" and "PLY" fail like the unknown "xyz". The
    // .rcp cases fail because no backend is set at this point.
    const std::vector<Case> cases = {
        {"a.e57", false, false, true}, {"b.E57", false, false, false}, {"c.ply", false, true, true},
        {"d.pts", true, false, true},  {"e.PLY", false, false, false}, {"f.xyz", false, false, false},
        {"g.rcp", true, false, false}, {"h.rcp", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ExportTransform options;
        options.file_name = path(c.file);
        options.export_to_user_coordinates = c.user;
        options.export_in_mm = c.mm;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(entry->export_to_file(options), c.ok);
        testing::internal::GetCapturedStdout();
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        // The file exists exactly when the export reported success, so a refused export leaves no
        // file behind.
        EXPECT_EQ(QFileInfo::exists(path(c.file)), c.ok);
    }
    // The loaded cloud is not changed by an export.
    std::string name;
    // The properties an export writes to its file must not end up in the loaded cloud, so the name
    // is as before and "sop" is absent.
    EXPECT_TRUE(data->points.cloud_properties().get_string("name", name));
    EXPECT_EQ(name, "original");
    EXPECT_FALSE(data->points.cloud_properties().contains("sop"));

    // The export dialog hides the millimetre option.
    std::shared_ptr<ScriptedExportDialog> made;
    // The factory stores the dialog in a local variable captured by reference, so it has to be
    // removed before the test ends.
    set_export_dialog_factory([&](const ExportDialogRequest& r) {
        made = std::make_shared<ScriptedExportDialog>(r);
        return made;
    });
    std::shared_ptr<ExportDialog> dialog;
    entry->name = "Scan";
    entry->show_export_dialog(dialog, nullptr, dir.path(), true);
    set_export_dialog_factory(nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->request.caption, QStringLiteral("Export Mesh"));
    EXPECT_EQ(made->request.default_file_name, QStringLiteral("Scan"));
    // The filter lists the three formats in the order of get_file_formats, joined with ";;" as Qt
    // file dialogs expect.
    EXPECT_EQ(made->request.name_filter,
              QStringLiteral("E57 File (*.e57);;Text file (*.pts);;Polygon File Format (*.ply)"));
}

TEST_F(CloudObjectTest, RealScanThroughTheProjectFile)
{
    PointData scan;
    {
        E57Reader reader;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(reader.open(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57"));
        ASSERT_TRUE(reader.get_range_data(0, &scan));
        testing::internal::GetCapturedStdout();
    }
    ASSERT_EQ(scan.size(), 155201u);
    scan.request_normals();  // the import gives every cloud normals; the partition needs them
    Vec3d lo, hi;
    ASSERT_TRUE(scan.compute_bbox(lo, hi));

    const QString file = path("pump/site.tmf");
    // Lives outside the block below, because the first project is destroyed before the cloud is
    // looked up by its hash in the second one.
    QString hash;
    {
        AppData data;
        ASSERT_TRUE(data.createProject(file));
        DataObject* added = data.data_objects.add(data.data_objects.createObject(CloudObjectType));
        auto* cloud = dynamic_cast<CloudObject*>(added);
        ASSERT_NE(cloud, nullptr);
        hash = cloud->hash_id();
        cloud->sampling_size = 0.01;
        DrawableSplatData* splats = cloud->create_splat_data();
        // A copy, so that the scan itself stays as read and can serve as the reference after the
        // reload.
        splats->points = scan;
        // A project's cloud always comes with its region graph: one region of every point.
        auto region = std::make_shared<VSASplatRegion>();
        region->normal = Vec3d(0, 0, 1);
        // Points outside the regions are removed at load, so the region has to list every point
        // for the count to stay at 155201.
        for (std::uint64_t i = 0; i < scan.size(); ++i) region->points.push_back(i);
        auto graph = std::make_unique<VSARegionGraph>();
        graph->add_node(region);
        splats->set_region_graph(std::move(graph));
        testing::internal::CaptureStdout();
        const bool saved = data.saveProject();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(saved);
        EXPECT_TRUE(QFileInfo::exists(data.data_objects.baseDirectory() + "/" + hash + ".bin"));
    }
    AppData back;
    testing::internal::CaptureStdout();
    const bool loaded = back.loadProject(file);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    auto* cloud = dynamic_cast<CloudObject*>(back.data_objects.find(hash));
    ASSERT_NE(cloud, nullptr);
    ASSERT_NE(cloud->splat_data(), nullptr);
    const PointData& points = cloud->splat_data()->points;
    ASSERT_EQ(points.size(), 155201u);
    EXPECT_TRUE(points.has_space_partition());
    Vec3d lo2, hi2;
    ASSERT_TRUE(points.compute_bbox(lo2, hi2));
    // The points' own box must come back unchanged, while the box kept by the entry has a margin
    // and must be strictly larger on every side.
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(lo2[a], lo[a], 1e-6);
        EXPECT_NEAR(hi2[a], hi[a], 1e-6);
        EXPECT_LT(cloud->bbox_min[a], lo[a]);
        EXPECT_GT(cloud->bbox_max[a], hi[a]);
    }
    // The same points (the partition may reorder them): compare sums.
    Vec3d sumA(0, 0, 0), sumB(0, 0, 0);
    // A sum does not depend on the order apart from rounding, and adding in double keeps that
    // small. The tolerance is relative, with a fixed 1e-3 added for sums close to zero.
    for (const Vec3f& p : *scan.points()) sumA += Vec3d(p[0], p[1], p[2]);
    for (const Vec3f& p : *points.points()) sumB += Vec3d(p[0], p[1], p[2]);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(sumA[a], sumB[a], 1e-3 * std::abs(sumA[a]) + 1e-3);
    // The test made no call to activate the cloud, yet it is the active one after the load.
    EXPECT_EQ(back.data_objects.active_cloud, cloud);
}

TEST_F(CloudObjectTest, ProjectWithCloudAndSurfaceModelReloadsWithOneUndoStep)
{
    // The suite registers just the cloud kind; this project also holds a surface model, whose kind
    // is needed to create and reload it.
    AppData::register_kinds();
    const QString file = path("project.tmf");
    QString cloud_hash;
    {
        AppData data;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(data.createProject(file));
        auto cloud = std::make_unique<CloudObject>("CLOUD0001");
        cloud->sampling_size = 0.05;
        DrawableSplatData* splats = cloud->create_splat_data();
        fill_grid(splats->points, 5, 4);
        splats->set_region_graph(row_graph(5, 4, false));
        data.data_objects.add(std::move(cloud));
        data.data_objects.setActiveDataObject(CloudObjectType, "CLOUD0001", false);
        data.data_objects.add(data.data_objects.createObject(SurfaceElementObjectType, "SURFACE01"));
        const bool saved = data.saveProject();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(saved);
    }
    AppData back;
    testing::internal::CaptureStdout();
    const bool loaded = back.loadProject(file);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    ASSERT_NE(back.data_objects.active_cloud, nullptr);
    ASSERT_NE(back.data_objects.active_surfaces, nullptr);
    // Two objects were loaded, but they share a single undo step, whose text names both.
    EXPECT_EQ(back.undo_list.size(), 1u);
    EXPECT_NE(out.find("Push State: Surfaces PointData \n"), std::string::npos) << out;
    auto* cloud = static_cast<CloudObject*>(back.data_objects.active_cloud);
    EXPECT_TRUE(cloud->splat_data()->points.has_kdtree()) << "a missing kd-tree is built at project load";

    // Without its region graph the cloud stops the load.
    ASSERT_TRUE(QFile::remove(path("project.tmf.data/CLOUD0001.graph")));
    AppData again;
    // The capture is set up before the load, as the reason for the refusal is to be found in the
    // error lines.
    LogCapture errors(-2);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(again.loadProject(file));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(errors.has("Unable to load regions: CLOUD0001"));
    // The creators are kept for the whole process, so those of these types are taken out again at
    // the end.
    for (int type : {2, 3, 5, 6, 9, 10}) DataObjects::register_creator(type, nullptr);
}

// A project whose cloud (points, regions) is saved onto a disk that fills part-way: each save
// is whole, or fails and leaves the files of the save before as they were.
TEST_F(CloudObjectTest, SavesOntoAFillingDiskAreWholeOrLeaveTheFilesBefore)
{
    Xol::Testing::SmallDisk disk(8u << 20);
    // Mounting needs rights that a test run may lack, and then the test is skipped instead of
    // failing.
    if (!disk.mounted()) GTEST_SKIP() << "no permission to mount a small file system";
    AppData data;
    const QString file = disk.path() + "/cloud.tmf";
    testing::internal::CaptureStdout();
    ASSERT_TRUE(data.createProject(file));
    auto* cloud = static_cast<CloudObject*>(data.data_objects.add(make_entry()));
    data.data_objects.setActiveDataObject(CloudObjectType, cloud->hash_id(), false);
    DrawableSplatData* splats = cloud->create_splat_data();
    fill_grid(splats->points, 20, 20);
    splats->set_region_graph(row_graph(20, 20, false));
    cloud->modified = true;
    const bool first = data.saveProject();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(first);
    // The names and contents after the first good save are the state a failed save has to leave
    // untouched.
    std::map<QString, QByteArray> before = disk.files();

    int failed = 0, n = 20;
    int succeeded = 0;
    // The free space goes from nothing to 7 MiB, so the disk runs out at different stages of a
    // save, and the last rounds leave room for a full one.
    for (const std::uint64_t leave : {0u, 4096u, 16384u, 65536u, 262144u, 7u << 20}) {
        SCOPED_TRACE(testing::Message() << "leave " << leave);
        // The grid grows each round, from 60 by 60 up to 260 by 260 points, so every save has new
        // content and a reload can tell by its size which save it reads.
        n += 40;
        fill_grid(splats->points, n, n);
        splats->set_region_graph(row_graph(n, n, false));
        // Replacing the points directly is followed by setting the flag by hand, so that the save
        // treats the cloud as changed.
        cloud->modified = true;
        disk.fill(leave);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool saved = data.saveProject();
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        testing::internal::GetCapturedStdout();
        // Takes the filler away before the files are listed, so that the comparison sees the
        // project's files and the reload has free space again.
        disk.empty();
        const std::map<QString, QByteArray> after = disk.files();
        if (!saved) {
            ++failed;
            // Comparing the whole map catches changed contents, removed files and leftover partial
            // files at once.
            EXPECT_EQ(after, before) << "a failed save changed, removed or left files";
            EXPECT_TRUE(cloud->modified);
            continue;
        }
        // A save that reports success is checked by reading it back: n * n points and n regions
        // show that the points and the graph are from the same save.
        AppData back;
        testing::internal::CaptureStdout();
        const bool loaded = back.loadProject(file);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded);
        auto* read = dynamic_cast<CloudObject*>(back.data_objects.active_cloud);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->splat_data()->points.size(), size_t(n) * n);
        EXPECT_EQ(read->splat_data()->region_graph()->nodes.size(), size_t(n));
        ++succeeded;
        // The newest good save becomes the state that the next failure has to preserve.
        before = after;
    }
    // Both outcomes must occur, or the loop would have tested just one side of the promise.
    EXPECT_GT(failed, 0) << "the disk never filled";
    EXPECT_GT(succeeded, 0);
}
