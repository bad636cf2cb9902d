/*
 * Checks how a PanoramaLocationList settles the ids of its locations, reads and writes them as
 * JSON, finds the nearest one past clip planes, and maps one to a panorama file on disk. The tests
 * build locations with at() and JSON arrays with numbers(), pass them through add() or
 * from_json(), and then inspect the public locations. An id settled on entry later becomes part of
 * a file name, so the id tests and the path tests guard the same rule from two ends. The path
 * tests work on real files in a temporary folder, because the result depends on what exists there
 * and where symbolic links lead.
 */
#include "CloudObject/PanoramaLocationList.h"

#include "Geometry/ClipPlaneList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <unistd.h>

using namespace Xol;

namespace {

// The position goes into the fourth column of the pose, where position() and closest_location()
// are expected to find it. Without an id the string is null, which add() has to replace like any
// other id of the wrong length.
PanoramaLocation at(double x, double y, double z, const QString& id = QString())
{
    PanoramaLocation location;
    location.hash_id = id;
    location.pose(0, 3) = x;
    location.pose(1, 3) = y;
    location.pose(2, 3) = z;
    return location;
}

// Poses are given row by row, so element k belongs to row k / 4 and column k % 4: element 1 is
// pose(0, 1) and element 11 is pose(2, 3).
QJsonArray numbers(std::initializer_list<double> values)
{
    QJsonArray array;
    for (double v : values)
        array.append(v);
    return array;
}

}  // namespace

// An id of three characters is replaced, while one of nine letters and digits is kept, even when
// the list already holds it: duplicates are neither renamed nor dropped.
TEST(PanoramaLocationList, AddKeepsNineCharacterIdsOnly)
{
    PanoramaLocationList list;
    list.add(at(0, 0, 0, "abc"));
    list.add(at(0, 0, 0, "k3Fq8Zt1a"));
    list.add(at(0, 0, 0, "k3Fq8Zt1a"));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.locations[0].hash_id.size(), 9);
    EXPECT_NE(list.locations[0].hash_id, "abc");
    for (QChar c : list.locations[0].hash_id)
        EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128);
    EXPECT_EQ(list.locations[1].hash_id, "k3Fq8Zt1a");
    EXPECT_EQ(list.locations[2].hash_id, "k3Fq8Zt1a");
    // Drawn ids are compared with those in the list but not with each other, since
    // unique_hash_id() is called here without adding its result.
    for (int i = 0; i < 50; ++i) {
        const QString id = list.unique_hash_id();
        EXPECT_NE(id, "k3Fq8Zt1a");
        EXPECT_NE(id, list.locations[0].hash_id);
    }
}

// A project's "HashId" names a file (data folder/Panorama/<id>.pano): nine characters that
// climb out of the data folder, or any the program does not write, give the location a fresh id.
TEST(PanoramaLocationList, IdsNamingFilesOutsideTheDataFolderAreReplaced)
{
    const QJsonArray pose = numbers({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
    QJsonArray entries;
    // All four ids have nine characters, so a test of length alone would let them pass; the first
    // three can only be told apart from the last by their characters.
    for (const char* id : {"../../a/b", "..\\..\\a\\b", "a b*?:.x.", "k3Fq8Zt1a"})
        entries.append(QJsonObject{{"HashId", id}, {"Pose", pose}});
    PanoramaLocationList list;
    ASSERT_TRUE(list.from_json(QJsonObject{{"Locations", entries}}));
    ASSERT_EQ(list.size(), 4);
    // This folder need not exist: without a file link the name is put together from the folder and
    // the id.
    const QString data = QStringLiteral("/p/x.data");
    for (int i = 0; i < 3; ++i) {
        const QString id = list.locations[size_t(i)].hash_id;
        EXPECT_EQ(id.size(), 9);
        for (QChar c : id)
            EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128) << id.toStdString();
        EXPECT_EQ(PanoramaLocationList::panorama_filename(list.locations[size_t(i)], data),
                  data + "/Panorama/" + id + ".pano");
    }
    EXPECT_EQ(list.locations[3].hash_id, "k3Fq8Zt1a");
}

TEST(PanoramaLocationList, JsonTable)
{
    const QJsonArray scan_pose = numbers({1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7});
    const QJsonObject located{{"HashId", "k3Fq8Zt1a"}, {"Pose", numbers({1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3})}};
    // Scan poses take precedence: the second case holds two locations as well, yet yields one
    // entry at (5, 6, 7). A scan pose of four numbers fills just the first row, giving (5, 0, 0).
    // Of the three malformed-case entries, the first lacks a pose and the second an id, so the
    // third alone remains.
    struct Case
    {
        const char* name;
        QJsonObject object;
        bool ok;
        int count;
        Vec3d first_position;
    } cases[] = {
        {"scan poses", {{"ScanPoses", QJsonArray{scan_pose}}}, true, 1, Vec3d(5, 6, 7)},
        {"scan poses win", {{"ScanPoses", QJsonArray{scan_pose}}, {"Locations", QJsonArray{located, located}}}, true, 1,
         Vec3d(5, 6, 7)},
        {"short scan pose", {{"ScanPoses", QJsonArray{numbers({1, 0, 0, 5})}}}, true, 1, Vec3d(5, 0, 0)},
        {"locations", {{"Locations", QJsonArray{located}}}, true, 1, Vec3d(1, 2, 3)},
        {"malformed skipped",
         {{"Locations", QJsonArray{QJsonObject{{"HashId", "x"}}, QJsonObject{{"Pose", scan_pose}}, located}}}, true, 1,
         Vec3d(1, 2, 3)},
        {"neither", {{"Other", 1}}, false, 0, Vec3d(0, 0, 0)},
    };
    for (const Case& c : cases) {
        PanoramaLocationList list;
        // This entry must be gone afterwards, which shows that from_json() replaces the content
        // instead of appending to it, even when it returns false.
        list.add(at(9, 9, 9));
        EXPECT_EQ(list.from_json(c.object), c.ok) << c.name;
        ASSERT_EQ(list.size(), c.count) << c.name;
        if (c.count == 0)
            continue;
        const PanoramaLocation& first = list.locations[0];
        EXPECT_EQ(first.position(), c.first_position) << c.name;
        EXPECT_EQ(first.hash_id.size(), 9) << c.name;
        EXPECT_FALSE(first.has_floor_position) << c.name;
        EXPECT_FALSE(first.has_file_link) << c.name;
        // The twelve numbers cover three rows; the bottom row has to stay 0, 0, 0, 1 for the pose
        // to remain a valid transform.
        EXPECT_EQ(first.pose(3, 3), 1.0) << c.name;
        EXPECT_EQ(first.pose(3, 0), 0.0) << c.name;
    }
}

TEST(PanoramaLocationList, FloorPositionOnlyForThreeNumbersAndRoundTrip)
{
    QJsonObject two = QJsonObject{{"HashId", "aaaaaaaaa"}, {"Pose", numbers({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0})}};
    QJsonObject three = two;
    // The copy in three was taken before this insert, and QJsonObject has value semantics, so the
    // short floor position does not reach it. Two numbers leave the flag unset but do not make the
    // entry invalid.
    two.insert("FloorPosition", numbers({1, 2}));
    three.insert("HashId", "bbbbbbbbb");
    three.insert("FloorPosition", numbers({1, 2, -0.5}));
    three.insert("FileLink", "Panorama/bbbbbbbbb.pano");
    PanoramaLocationList list;
    ASSERT_TRUE(list.from_json(QJsonObject{{"Locations", QJsonArray{two, three}}}));
    ASSERT_EQ(list.size(), 2);
    EXPECT_FALSE(list.locations[0].has_floor_position);
    EXPECT_TRUE(list.locations[1].has_floor_position);
    EXPECT_EQ(list.locations[1].floor_position, Vec3d(1, 2, -0.5));
    EXPECT_TRUE(list.locations[1].has_file_link);

    // Both values are exact in binary, so they can be compared with EXPECT_EQ after the trip
    // through JSON.
    list.locations[0].pose(0, 1) = 0.125;
    list.locations[0].pose(2, 3) = -7.25;
    QJsonObject out;
    ASSERT_TRUE(list.to_json(out));
    EXPECT_FALSE(out.contains("ScanPoses"));
    const QJsonObject first = out.value("Locations").toArray().at(0).toObject();
    // QJsonObject returns its keys sorted. The floor position of two numbers was not taken over,
    // so it is not written back either.
    EXPECT_EQ(first.keys(), (QStringList{"HashId", "Pose"}));
    EXPECT_EQ(first.value("Pose").toArray().size(), 12);
    EXPECT_EQ(first.value("Pose").toArray().at(1).toDouble(), 0.125);
    EXPECT_EQ(first.value("Pose").toArray().at(11).toDouble(), -7.25);

    PanoramaLocationList again;
    ASSERT_TRUE(again.from_json(out));
    ASSERT_EQ(again.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const PanoramaLocation& a = list.locations[i];
        const PanoramaLocation& b = again.locations[i];
        EXPECT_EQ(a.hash_id, b.hash_id);
        // All sixteen elements are compared, including the bottom row, which is not in the file
        // and has to be restored on reading.
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(a.pose.data()[k], b.pose.data()[k]);
        EXPECT_EQ(a.has_floor_position, b.has_floor_position);
        EXPECT_EQ(a.floor_position, b.floor_position);
        EXPECT_EQ(a.has_file_link, b.has_file_link);
        EXPECT_EQ(a.file_link, b.file_link);
    }
}

TEST(PanoramaLocationList, ClosestLocationWithClipPlanesAndTies)
{
    PanoramaLocationList list;
    EXPECT_EQ(list.closest_location(Vec3d(0, 0, 0), nullptr), -1);
    list.add(at(2, 0, 0));
    list.add(at(-2, 0, 0));
    list.add(at(0, 5, 0));
    // Locations 0 and 1 are both at distance 2; the lower index wins a tie.
    EXPECT_EQ(list.closest_location(Vec3d(0, 0, 0), nullptr), 0);
    EXPECT_EQ(list.closest_location(Vec3d(-1, 0, 0), nullptr), 1);

    ClipPlaneList planes;
    // The first argument is a point on the plane and the second its normal; the side the normal
    // points to is removed.
    planes.add_plane(Plane(Vec3d(1, 0, 0), Vec3d(1, 0, 0)));  // removes x > 1
    // Location 0 is nearest at distance 1, but its x of 2 is cut away. Location 1 at distance 5
    // then beats location 2 at about 5.83.
    EXPECT_EQ(list.closest_location(Vec3d(3, 0, 0), &planes), 1);
    planes.add_plane(Plane(Vec3d(0, 1, 0), Vec3d(-1, 0, 0)));  // removes x < 0
    // Planes add up, so location 1 is now gone as well. Location 2 has x = 0, lies on the new
    // plane and still counts.
    EXPECT_EQ(list.closest_location(Vec3d(3, 0, 0), &planes), 2);
    planes.add_plane(Plane(Vec3d(0, 1, 0), Vec3d(0, 1, 0)));  // removes y > 1
    EXPECT_EQ(list.closest_location(Vec3d(3, 0, 0), &planes), -1);
}

TEST(PanoramaLocationList, PanoramaFilenameFallsBackToTheId)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("x.data");
    ASSERT_TRUE(QDir().mkpath(data + "/Panorama"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at once.
    // Existence is what matters here, not content.
    QFile(data + "/Panorama/linked.pano").open(QIODevice::WriteOnly);
    QFile(dir.filePath("outside.pano")).open(QIODevice::WriteOnly);

    PanoramaLocation location = at(0, 0, 0, "k3Fq8Zt1a");
    EXPECT_EQ(PanoramaLocationList::panorama_filename(location, "/p/x.data"), QString("/p/x.data/Panorama/k3Fq8Zt1a.pano"));
    location.has_file_link = true;
    location.file_link = "Panorama/linked.pano";
    EXPECT_EQ(PanoramaLocationList::panorama_filename(location, data), data + "/Panorama/linked.pano");
    // Missing links and links that leave the data folder fall back to the id.
    for (const QString& link : {QString("Panorama/missing.pano"), QString("../outside.pano"), dir.filePath("outside.pano")}) {
        location.file_link = link;
        EXPECT_EQ(PanoramaLocationList::panorama_filename(location, data), data + "/Panorama/k3Fq8Zt1a.pano")
            << link.toStdString();
    }
    // With neither a usable link nor an id there is nothing to build a name from, and the result
    // is empty.
    location.hash_id.clear();
    EXPECT_EQ(PanoramaLocationList::panorama_filename(location, data), QString());
}

// The same where a folder on the way is a symbolic link: a link through a folder that leads out
// of the data folder is not followed, and where the panorama folder itself leads out there is
// no panorama file at all (nothing is read from, written to or removed from that folder).
TEST(PanoramaLocationList, PanoramaFilenameFollowsNoSymbolicLinkOutOfTheDataFolder)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("x.data");
    ASSERT_TRUE(QDir().mkpath(data + "/Panorama"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("elsewhere")));
    // Both the linked name and the id's name exist in the outside folder, so the refusals below
    // cannot be put down to a missing file.
    QFile(dir.filePath("elsewhere/linked.pano")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("elsewhere/k3Fq8Zt1a.pano")).open(QIODevice::WriteOnly);
    QFile(data + "/Panorama/inside.pano").open(QIODevice::WriteOnly);
    ASSERT_EQ(symlink(dir.filePath("elsewhere").toUtf8().constData(), (data + "/away").toUtf8().constData()), 0);
    // A relative target is resolved from the folder that holds the link, so near leads to the
    // Panorama folder beside it and stays inside.
    ASSERT_EQ(symlink("Panorama", (data + "/near").toUtf8().constData()), 0);

    PanoramaLocation location = at(0, 0, 0, "k3Fq8Zt1a");
    location.has_file_link = true;
    location.file_link = "away/linked.pano";
    EXPECT_EQ(PanoramaLocationList::panorama_filename(location, data), data + "/Panorama/k3Fq8Zt1a.pano");
    location.file_link = "near/inside.pano";
    // The path comes back as the link spells it, through near, and not resolved to
    // Panorama/inside.pano.
    EXPECT_EQ(PanoramaLocationList::panorama_filename(location, data), data + "/near/inside.pano");

    // The real folder has to go first, because symlink() fails when its path already exists.
    ASSERT_TRUE(QDir(data + "/Panorama").removeRecursively());
    ASSERT_EQ(symlink(dir.filePath("elsewhere").toUtf8().constData(), (data + "/Panorama").toUtf8().constData()), 0);
    location.file_link = "Panorama/linked.pano";
    // The link now leads outside, and so does the fallback by id, which leaves no name to return.
    EXPECT_EQ(PanoramaLocationList::panorama_filename(location, data), QString());
    location.has_file_link = false;
    EXPECT_EQ(PanoramaLocationList::panorama_filename(location, data), QString());
}
