/*
 * Checks the maps that hold small project assets under nine-character ids, and the kinds of asset
 * built on them: clip planes, construction planes, scene views and cleanups. The shared behaviour
 * comes first, tested through a map of plain assets; the later tests cover what each kind adds.
 * Assets enter through add or from_json, and the tests then compare size, order, ids, the active
 * asset and the JSON written back. Expected messages are captured from stderr around the call that
 * prints them. The user prompt is global, so the cleanup test puts the earlier one back.
 */
#include "Data/CleanupAssets.h"
#include "Data/ClipPlanesAsset.h"
#include "Data/ConstructionAssets.h"
#include "Data/DataUiScripted.h"
#include "Data/SceneViewAsset.h"
#include "Geometry/GLCamera.h"
#include "DataTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <set>

using namespace Xol;
using DataTest::parse_object;

namespace {

// The plainest kind: assets with only the base members.
class PlainAssetMap : public HashedMiniAssetMap
{
public:
    // "/plain" is the folder that remove_files receives later, as no test calls set_folder on this
    // map.
    PlainAssetMap() : HashedMiniAssetMap(true, "/plain") {}
    // The JSON object can be ignored here, because the members are read into the new asset after
    // it has been created.
    HashedMiniAssetPtr create_asset(const QJsonObject&) override { return std::make_shared<HashedMiniAsset>(); }
};

// Records the folder of each remove_files call in place of deleting anything, so a test can count
// the calls.
struct FileAsset : HashedMiniAsset
{
    void remove_files(const QString& folder) override { removed_in.push_back(folder); }
    std::vector<QString> removed_in;
};

}  // namespace

TEST(HashedMiniAssetMapTest, FreshIdsAreUniqueAndNineCharactersKeptAsGiven)
{
    PlainAssetMap map;
    std::set<QString> ids;
    for (int i = 0; i < 3; ++i)
    {
        auto asset = std::make_shared<HashedMiniAsset>();
        // add returns the index the asset was placed at, here 0, 1 and 2.
        EXPECT_EQ(map.add(asset), i);
        EXPECT_EQ(asset->hash_id.size(), 9);
        // isLetterOrNumber also accepts letters outside ASCII, hence the second condition. Ids
        // become part of file names.
        for (QChar c : asset->hash_id)
            EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128);
        ids.insert(asset->hash_id);
    }
    EXPECT_EQ(ids.size(), 3u);

    // Two assets with the same id are both kept, which makes 3 + 2 = 5. The two lookups then
    // differ: find returns the one added last, index_of the position of the first. Code that mixes
    // them must not assume that they mean the same asset.
    auto first = std::make_shared<HashedMiniAsset>("DUPLICATE");
    auto second = std::make_shared<HashedMiniAsset>("DUPLICATE");
    map.add(first);
    map.add(second);
    EXPECT_EQ(map.size(), 5);
    EXPECT_EQ(map.find("DUPLICATE"), second);
    EXPECT_EQ(map.index_of("DUPLICATE"), 3);

    // An id of the wrong length is replaced when the asset is added, so the caller has to read
    // hash_id again afterwards.
    auto shortid = std::make_shared<HashedMiniAsset>("abc");
    map.add(shortid);
    EXPECT_EQ(shortid->hash_id.size(), 9);
}

TEST(HashedMiniAssetMapTest, IdsWithFolderSeparatorsAreReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("data/Cleanups")));
    // Cleanup files lie in "data/Cleanups". Seen from there, "../../x/y" plus ".3dedit" is exactly
    // this file, so it would vanish if such an id were used as given.
    QFile victim(dir.filePath("x/y.3dedit"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("x")));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.close();

    AppDataCleanupAssetMap map;
    map.set_folder(dir.filePath("data"));
    // "../../x/y" and its backslash form are nine characters long, so a check of the length alone
    // would let them through. In the raw string, each doubled backslash is one backslash of the
    // JSON value.
    ASSERT_TRUE(map.from_json(parse_object(R"({"Data":[{"HashId":"../../x/y"},{"HashId":"..\\..\\x\\y"},
                                                {"HashId":"CLEANUP01"},{"HashId":"..x y*?:."}],"Active":"../../x/y"})")));
    // Elements with an unusable id stay in the list; it is the id that is replaced.
    ASSERT_EQ(map.size(), 4);
    // Nine characters without a separator, but not an id the program writes.
    EXPECT_NE(map.at(3)->hash_id, "..x y*?:.");
    EXPECT_EQ(map.at(3)->hash_id.size(), 9);
    EXPECT_NE(map.at(0)->hash_id, "../../x/y");
    EXPECT_EQ(map.at(0)->hash_id.size(), 9);
    EXPECT_FALSE(map.at(0)->hash_id.contains('/'));
    EXPECT_FALSE(map.at(1)->hash_id.contains('\\'));
    EXPECT_EQ(map.at(2)->hash_id, "CLEANUP01");
    // "Active" still names the old id. No asset has it any more, so none becomes active.
    EXPECT_EQ(map.active(), nullptr);
    // The list closes up after a removal, so index 0 twice removes the first two assets, the ones
    // that came with separators in their ids.
    map.remove(0);
    map.remove(0);
    EXPECT_TRUE(QFile::exists(dir.filePath("x/y.3dedit")));
}

TEST(HashedMiniAssetMapTest, ActivationFollowsInsertAndRemove)
{
    PlainAssetMap map;
    std::vector<HashedMiniAssetPtr> assets;
    // Sized in advance, because the assets keep pointers to these rows and a growing vector would
    // move them.
    std::vector<ScriptedDataTreeRow> rows(3);
    for (int i = 0; i < 3; ++i)
    {
        assets.push_back(std::make_shared<HashedMiniAsset>());
        assets.back()->tree_item = &rows[i];
        map.add(assets.back());
    }
    // Activation also sets the check marks of the rows that the assets point to.
    map.set_active(1);
    EXPECT_EQ(map.active(), assets[1]);
    EXPECT_FALSE(rows[0].is_checked());
    EXPECT_TRUE(rows[1].is_checked());

    // Inserting at the front keeps the same asset active at its new index.
    auto front = std::make_shared<HashedMiniAsset>();
    // This asset is given no row, so inserting and removing have to work without one.
    EXPECT_EQ(map.add(front, 0), 0);
    EXPECT_EQ(map.active_index(), 2);
    EXPECT_EQ(map.active(), assets[1]);

    // Removing another asset corrects the index; removing the active one leaves none.
    map.remove(0);
    EXPECT_EQ(map.active_index(), 1);
    EXPECT_EQ(map.active(), assets[1]);
    // Removing the active asset does not pass the activation on to a neighbour: the index becomes
    // -1 and the active id an empty string.
    map.remove_hash(assets[1]->hash_id);
    EXPECT_EQ(map.active(), nullptr);
    EXPECT_EQ(map.active_hash(), "");
    EXPECT_EQ(map.size(), 2);
    map.remove(5);  // outside: nothing
    EXPECT_EQ(map.size(), 2);

    map.set_active_hash("NOSUCHONE");
    EXPECT_EQ(map.active_index(), -1);
    EXPECT_EQ(map.active_hash(), "");
    // An index outside the list is accepted and means that nothing is active, so the rows of the
    // two remaining assets stay unchecked.
    map.set_active(7);
    EXPECT_FALSE(rows[0].is_checked());
    EXPECT_FALSE(rows[2].is_checked());
}

TEST(HashedMiniAssetMapTest, RemoveCallsRemoveFilesWithTheFolder)
{
    PlainAssetMap map;
    auto asset = std::make_shared<FileAsset>();
    map.add(asset);
    // The asset itself is told to remove its files, exactly once and with the folder of the map.
    map.remove_hash(asset->hash_id);
    ASSERT_EQ(asset->removed_in.size(), 1u);
    EXPECT_EQ(asset->removed_in[0], "/plain");
}

TEST(HashedMiniAssetMapTest, JsonFormAndSkippedElements)
{
    PlainAssetMap map;
    QJsonObject empty;
    // An empty map still writes all three members, with an empty string for no active asset.
    ASSERT_TRUE(map.to_json(empty));
    EXPECT_EQ(empty, parse_object(R"({"Data":[],"Active":"","Version":1})"));

    // Of the four elements two survive. One has no id; the other has a timestamp that is not a
    // whole number, "12x", which drops the element and not just the value. A timestamp that is
    // absent altogether is fine and reads as -1.
    ASSERT_TRUE(map.from_json(parse_object(R"({"Data":[
        {"HashId":"ASSET0001","Name":"one","Tag":"t","Timestamp":"123"},
        {"Name":"no id"},
        {"HashId":"ASSET0003","Timestamp":"12x"},
        {"HashId":"ASSET0004"}],
        "Active":"ASSET0004"})")));
    ASSERT_EQ(map.size(), 2);
    EXPECT_EQ(map.at(0)->name, "one");
    EXPECT_EQ(map.at(0)->tag, "t");
    EXPECT_EQ(map.at(0)->timestamp, 123);
    EXPECT_EQ(map.at(1)->timestamp, -1);
    // The active asset is looked up by id, so skipped elements do not matter: "ASSET0004" was
    // fourth in the file and is now at index 1.
    EXPECT_EQ(map.active(), map.at(1));

    QJsonObject out;
    map.to_json(out);
    // Members with no value are left out when writing, so the second asset comes back as its id
    // alone.
    EXPECT_EQ(out, parse_object(R"({"Data":[{"HashId":"ASSET0001","Name":"one","Tag":"t","Timestamp":"123"},
                                     {"HashId":"ASSET0004"}],"Active":"ASSET0004","Version":1})"));

    // Without "Data" the read fails, and the earlier content is gone too: the map is empty
    // afterwards, not unchanged.
    EXPECT_FALSE(map.from_json(parse_object(R"({"Active":"ASSET0001"})")));
    EXPECT_EQ(map.size(), 0);
    ASSERT_TRUE(map.from_json(parse_object(R"({"Data":[{"HashId":"ASSET0001"}],"Active":"MISSING01"})")));
    EXPECT_EQ(map.active(), nullptr);
}

TEST(HashedMiniAssetMapTest, NotDeletableByDefaultPrints)
{
    struct Undeletable : PlainAssetMap
    {
        // With the flag off, the base is_deletable refuses and prints its message.
        Undeletable() { m_deletable = false; }
    } map;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(map.is_deletable(nullptr));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Object not deletable. Overload this function\n");
}

TEST(ClipPlaneListTest, JsonRoundTripAndLimits)
{
    ClipPlaneList list;
    // An equation [a, b, c, d] stands for ax + by + cz + d = 0, so [0, 0, 1, -2] is the plane z =
    // 2. The second has a normal of length 2 and is scaled to [0, 1, 0, 0], which is also what
    // gets written back.
    ASSERT_TRUE(list.from_json(parse_object(R"({"Planes":[{"Equation":[0,0,1,-2]},{"Equation":[0,2,0,0]}],"Enabled":1})")));
    ASSERT_EQ(list.planes().size(), 2u);
    EXPECT_TRUE(list.enabled());
    EXPECT_NEAR(list.planes()[0].point()[2], 2.0, 1e-12);  // z = 2
    EXPECT_NEAR(list.planes()[1].normal()[1], 1.0, 1e-12);  // normalised
    // A point is clipped when it lies on the positive side of at least one plane. For (0, 0, 3)
    // the first plane gives 3 - 2 = 1, and that suffices although the second gives 0.
    EXPECT_TRUE(list.clips_point(Vec3f(0, 0, 3)));
    EXPECT_FALSE(list.clips_point(Vec3f(0, -1, 2)));  // on the plane z = 2: kept

    QJsonObject out;
    list.to_json(out);
    EXPECT_EQ(out, parse_object(R"({"Planes":[{"Equation":[0,0,1,-2]},{"Equation":[0,1,0,0]}],"Enabled":1})"));

    // Refused as a whole without "Enabled"; a boolean "Enabled" reads as off.
    EXPECT_FALSE(list.from_json(parse_object(R"({"Planes":[]})")));
    // The missing "Enabled" is noticed before the list is touched, so both old planes are still
    // there.
    EXPECT_EQ(list.planes().size(), 2u);
    ASSERT_TRUE(list.from_json(parse_object(R"({"Planes":[],"Enabled":true})")));
    EXPECT_FALSE(list.enabled());
    EXPECT_FALSE(list.clips_point(Vec3f(1, 1, 1)));
    // An element without an equation also fails the read, but here the planes before it have
    // already been taken over. A false result therefore does not promise an unchanged list.
    EXPECT_FALSE(list.from_json(parse_object(R"({"Planes":[{"Equation":[1,0,0,0]},{}],"Enabled":0})")));
    EXPECT_EQ(list.planes().size(), 1u);

    // One more than the list can hold. The ninth plane is dropped with a message while the read as
    // a whole still succeeds.
    QJsonArray nine;
    for (int i = 0; i < 9; ++i)
        nine.append(QJsonObject{{"Equation", QJsonArray{1, 0, 0, -i}}});
    testing::internal::CaptureStderr();
    ASSERT_TRUE(list.from_json(QJsonObject{{"Planes", nine}, {"Enabled", 1}}));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Error adding clipplane. Maximum number exceeded\n");
    EXPECT_EQ(list.planes().size(), 8u);
}

TEST(ClipPlanesAssetMapTest, OnlyTheActiveSetIsEnabled)
{
    ClipPlanesAssetMap map;
    EXPECT_FALSE(map.clips_point(Vec3f(0, 0, 0)));
    auto a = std::make_shared<ClipPlanesAsset>();
    auto b = std::make_shared<ClipPlanesAsset>();
    EXPECT_TRUE(a->enabled());
    // Both planes pass through the origin. Set a clips points with x > 0 and set b points with y >
    // 0, so each point tested below shows which set is in force.
    a->add_plane(Plane(Vec3d(0, 0, 0), Vec3d(1, 0, 0)));
    b->add_plane(Plane(Vec3d(0, 0, 0), Vec3d(0, 1, 0)));
    map.add(a);
    map.add(b);
    // Each set starts out enabled. Choosing an active one switches it on and the others off.
    map.set_active(1);
    EXPECT_FALSE(a->enabled());
    EXPECT_TRUE(b->enabled());
    EXPECT_TRUE(map.clips_point(Vec3f(0, 1, 0)));
    EXPECT_FALSE(map.clips_point(Vec3f(1, 0, 0)));
    // With no active set, every set is off and the map clips nothing.
    map.set_active(-1);
    EXPECT_FALSE(b->enabled());
    EXPECT_FALSE(map.clips_point(Vec3f(0, 1, 0)));

    // Round trip: without "Active" the flags stay as read; with it they settle.
    map.set_active(0);
    QJsonObject json;
    map.to_json(json);
    ClipPlanesAssetMap back;
    ASSERT_TRUE(back.from_json(json));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back.active_hash(), a->hash_id);
    // A cast to a reference throws if the map created another type, so a wrong type fails the test
    // at once.
    EXPECT_TRUE(dynamic_cast<ClipPlanesAsset&>(*back.at(0)).enabled());
    EXPECT_FALSE(dynamic_cast<ClipPlanesAsset&>(*back.at(1)).enabled());
    EXPECT_TRUE(back.clips_point(Vec3f(1, 0, 0)));

    // A set without its plane members is skipped.
    ASSERT_TRUE(back.from_json(parse_object(R"({"Data":[{"HashId":"CLIPSET01","Planes":[]},
                                                 {"HashId":"CLIPSET02","Planes":[],"Enabled":0}]})")));
    // Reading into a filled map replaces its content: the two earlier sets are gone. The set
    // without "Enabled" is dropped without failing the whole read.
    EXPECT_EQ(back.size(), 1);
    EXPECT_EQ(back.at(0)->hash_id, "CLIPSET02");
}

TEST(ConstructionAssetMapTest, CoordinatePlanesAlwaysComeFirst)
{
    ConstructionAssetMap map;
    ASSERT_EQ(map.size(), 3);
    const char* names[] = {"yz-Plane | Axis = x", "zx-Plane | Axis = y", "xy-Plane | Axis = z"};
    std::set<QString> ids;
    for (int i = 0; i < 3; ++i)
    {
        // The position in the map is also the axis: the plane at index 0 has its normal along x, 1
        // along y and 2 along z.
        auto* plane = dynamic_cast<ConstructionDefaultPlane*>(map.at(i).get());
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->name, names[i]);
        EXPECT_EQ(plane->normal()[i], 1.0);
        ids.insert(plane->hash_id);
    }
    EXPECT_EQ(ids.size(), 3u);

    auto p1 = std::make_shared<ConstructionPlane>();
    p1->origin = Vec3d(1, 2, 3);
    p1->normal = Vec3d(0, 0, 2);  // not normalised
    map.add(p1);
    map.add(std::make_shared<ConstructionPlane>("Second"));
    // Makes a coordinate plane active, so that the saved "Active" names an id that does not return
    // on loading.
    map.set_active(0);
    QJsonObject json;
    map.to_json(json);
    // Of the five planes the two added ones are written. The coordinate planes are made anew by
    // each map.
    EXPECT_EQ(json["Data"].toArray().size(), 2);
    const QJsonObject first = json["Data"].toArray()[0].toObject();
    EXPECT_EQ(first["Type"].toInt(), 1);
    EXPECT_EQ(first["Name"].toString(), "Plane");
    // The normal is stored as given, with its length of 2, unlike the planes of a clip set.
    EXPECT_EQ(first["normal"].toArray(), (QJsonArray{0, 0, 2}));

    ConstructionAssetMap back;
    ASSERT_TRUE(back.from_json(json));
    ASSERT_EQ(back.size(), 5);
    EXPECT_NE(back.at(0)->hash_id, map.at(0)->hash_id);  // coordinate planes get new ids
    EXPECT_EQ(back.active(), nullptr);                    // so the saved active plane names none
    // Loaded planes follow the three coordinate planes, so the first saved one is found at index
    // 3.
    auto* loaded = dynamic_cast<ConstructionPlane*>(back.at(3).get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->hash_id, p1->hash_id);
    EXPECT_EQ(loaded->origin, Vec3d(1, 2, 3));
    EXPECT_EQ(loaded->normal, Vec3d(0, 0, 2));
    EXPECT_EQ(back.at(4)->name, "Second");

    // Clearing brings the map back to its three coordinate planes, not to zero.
    back.clear();
    EXPECT_EQ(back.size(), 3);
}

TEST(ConstructionAssetMapTest, BadElementsAreSkippedWithTheirMessages)
{
    // One bad element and the message it should cause. An empty text means that the element is
    // skipped silently, as for type 0 and for no type at all.
    struct Case { const char* element; const char* stderr_text; };
    const Case cases[] = {
        {R"({"HashId":"PLANE0001","Type":1,"origin":[1,2],"normal":[0,0,1]})", "Missing origin or normal\n"},
        {R"({"HashId":"PLANE0001","Type":1,"origin":[1,2,3]})", "Missing origin or normal\n"},
        {R"({"HashId":"PLANE0001","Type":2,"origin":[1,2,3],"normal":[0,0,1]})", "Unknown construction type\n"},
        {R"({"HashId":"PLANE0001","Type":0})", ""},
        {R"({"HashId":"PLANE0001"})", ""},
    };
    for (const Case& c : cases)
    {
        ConstructionAssetMap map;
        QJsonObject json{{"Data", QJsonArray{parse_object(c.element)}}};
        testing::internal::CaptureStderr();
        // A bad element does not fail the read; the map just stays at its three coordinate planes.
        EXPECT_TRUE(map.from_json(json));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), c.stderr_text) << c.element;
        EXPECT_EQ(map.size(), 3) << c.element;
    }
}

TEST(ConstructionAssetMapTest, OlderListForm)
{
    ConstructionAssetMap map;
    testing::internal::CaptureStderr();
    // Of the five elements the two complete planes are loaded, giving 3 + 2 = 5. Type 5 prints the
    // message, while type 0 and the missing type are passed over without one.
    ASSERT_TRUE(map.load_constructions(parse_object(R"({"Constructions":[
        {"Type":1,"HashId":"PLANE0001","origin":[0,0,1],"normal":[0,0,1]},
        {"Type":0,"HashId":"DEFAULT01"},
        {"Type":5},
        {"HashId":"NOTYPE001"},
        {"Type":1,"HashId":"PLANE0002","origin":[0,0,2],"normal":[0,0,1]}],"Active":"PLANE0001"})")));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Unknown construction type\n");
    EXPECT_EQ(map.size(), 5);
    // "Active" is not applied in this form, although it names a plane that was loaded.
    EXPECT_EQ(map.active(), nullptr);
    // An object without the list is accepted and takes the map back to the coordinate planes.
    EXPECT_TRUE(map.load_constructions(QJsonObject()));
    EXPECT_EQ(map.size(), 3);
    testing::internal::CaptureStderr();
    // In this form an incomplete plane ends the read with false, whereas from_json skips it and
    // returns true. The plane before it stays, so the size is 3 + 1 = 4.
    EXPECT_FALSE(map.load_constructions(parse_object(R"({"Constructions":[
        {"Type":1,"HashId":"PLANE0001","origin":[0,0,1],"normal":[0,0,1]},
        {"Type":1,"HashId":"PLANE0002","origin":[0,0]}]})")));
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_EQ(map.size(), 4);
}

TEST(SceneViewAssetTest, OrthographicViewRestoresOrthographic)
{
    GLCamera camera;
    // Each setting gets a value of its own, so that two mixed-up members would show after the
    // round trip.
    camera.set_viewport(800, 600);
    camera.set_near(0.5f);
    camera.set_far(250.0f);
    camera.set_fov(60.0f);
    camera.set_ortho_size(Vec2d(12.0, 9.0));
    camera.set_projection_mode(GLCamera::Orthographic);

    SceneViewAsset view;
    view.name = "Top";
    view.setIntrinsics(camera);
    view.setExtrinsics(Vec3d(1, 2, 3), Vec3d(4, 5, 6), Vec3d(1, 0, 0));

    SceneViewAssetMap map;
    auto shared = std::make_shared<SceneViewAsset>(view);
    map.add(shared);
    QJsonObject json;
    map.to_json(json);
    SceneViewAssetMap back;
    ASSERT_TRUE(back.from_json(json));
    ASSERT_EQ(back.size(), 1);
    auto* loaded = dynamic_cast<SceneViewAsset*>(back.at(0).get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name, "Top");

    GLCamera restored;
    // Moves the camera away from the origin, so that the reset made by getIntrinsics can be seen
    // in the position.
    restored.set_position(Vec3d(9, 9, 9));
    ASSERT_TRUE(loaded->getIntrinsics(restored));
    EXPECT_EQ(restored.projection_mode(), GLCamera::Orthographic);
    EXPECT_FLOAT_EQ(restored.near_plane(), 0.5f);
    EXPECT_FLOAT_EQ(restored.far_plane(), 250.0f);
    EXPECT_FLOAT_EQ(restored.fov(), 60.0f);
    EXPECT_EQ(restored.viewport_size(), Vec2i(800, 600));
    // The aspect ratio was not set by the test; it follows from the restored viewport, 800 / 600.
    EXPECT_FLOAT_EQ(restored.aspect(), 800.0f / 600.0f);
    EXPECT_EQ(restored.ortho_size(), Vec2d(12.0, 9.0));
    EXPECT_EQ(restored.position(), Vec3d(0, 0, 0));  // reset to a new camera first

    Vec3d p, t, r;
    // The extrinsics are read separately from the intrinsics and come back in the order in which
    // they were given.
    ASSERT_TRUE(loaded->getExtrinsics(p, t, r));
    EXPECT_EQ(p, Vec3d(1, 2, 3));
    EXPECT_EQ(t, Vec3d(4, 5, 6));
    EXPECT_EQ(r, Vec3d(1, 0, 0));
}

TEST(SceneViewAssetTest, IncompleteIntrinsicsLeaveTheCameraAlone)
{
    GLCamera source;
    SceneViewAsset view;
    view.setIntrinsics(source);
    const double three[3] = {1, 2, 3};
    // The size needs two numbers. With three the entry is there but has the wrong length, and it
    // is refused just like the missing entry further down.
    view.intrinsic.set_double_vector("OrthoFrustumSize", three, 3);
    GLCamera camera;
    camera.set_near(7.0f);
    EXPECT_FALSE(view.getIntrinsics(camera));
    // The near plane keeps its 7, so nothing is reset or assigned until all the values have been
    // found usable.
    EXPECT_FLOAT_EQ(camera.near_plane(), 7.0f);
    view.intrinsic.remove("OrthoFrustumSize");
    EXPECT_FALSE(view.getIntrinsics(camera));
    Vec3d p, t, r;
    // setExtrinsics was not called on this view, so there is nothing to read.
    EXPECT_FALSE(view.getExtrinsics(p, t, r));
}

TEST(SceneViewAssetTest, MetaNameAndRequiredMembers)
{
    SceneViewAsset view;
    // "Meta" is required too, even when it would be empty.
    EXPECT_FALSE(view.from_json(parse_object(R"({"HashId":"VIEW00001","Intrinsic":{},"Extrinsic":{}})")));
    ASSERT_TRUE(view.from_json(parse_object(R"({"HashId":"VIEW00001","Name":"own","Intrinsic":{},"Extrinsic":{},
        "Meta":{"Name":{"type":"string","value":"From meta"},"Other":{"type":"double","value":1.5}}})")));
    // A string called "Name" in the meta data takes precedence over the asset's own name. It is
    // then taken out of the meta data, so the name is held in one place.
    EXPECT_EQ(view.name, "From meta");
    EXPECT_FALSE(view.meta.contains("Name"));
    EXPECT_TRUE(view.meta.contains("Other"));
    // The same view is read a second time. A "Name" of another type does not replace the asset's
    // name but is still taken out, and "Other" from the first read is gone, as the empty "Meta"
    // below shows.
    ASSERT_TRUE(view.from_json(parse_object(R"({"HashId":"VIEW00001","Name":"own","Intrinsic":{},"Extrinsic":{},
        "Meta":{"Name":{"type":"int","value":"3"}}})")));
    EXPECT_EQ(view.name, "own");
    EXPECT_FALSE(view.meta.contains("Name"));
    QJsonObject out;
    view.to_json(out);
    EXPECT_EQ(out, parse_object(R"({"HashId":"VIEW00001","Name":"own","Intrinsic":{},"Extrinsic":{},"Meta":{}})"));
}

TEST(CleanupAssetsTest, DeletionAsksAndRemovesTheFile)
{
    QTemporaryDir dir;
    AppDataCleanupAssetMap map;
    map.set_folder(dir.path());
    auto cleanup = std::make_shared<AppDataCleanupAsset>();
    cleanup->touch();
    EXPECT_GT(cleanup->timestamp, 0);
    map.add(cleanup);
    // The path contains the id, and add may replace an id, so it is worked out after the asset has
    // been added.
    const QString file = cleanup_file_path(*cleanup, dir.path());
    EXPECT_EQ(file, dir.path() + "/Cleanups/" + cleanup->hash_id + ".3dedit");
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/Cleanups"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    auto prompt = std::make_shared<ScriptedUserPrompt>();
    // Answers are used up in order: first No, then Yes. The third question finds none left.
    prompt->answers = {false, true};
    auto previous = set_user_prompt(prompt);
    EXPECT_FALSE(map.is_deletable(nullptr));
    EXPECT_TRUE(map.is_deletable(nullptr));
    EXPECT_FALSE(map.is_deletable(nullptr));  // no answer left: closing the box counts as No
    // Put back before the next ASSERT, which could end the test early and leave the scripted
    // prompt in place for other tests.
    set_user_prompt(previous);
    ASSERT_EQ(prompt->asked.size(), 3u);
    EXPECT_EQ(prompt->asked[0].title, "Delete Cleanup");
    EXPECT_EQ(prompt->asked[0].text, "Do you really want to delete?");
    // No is the default answer, so confirming the box without a choice deletes nothing.
    EXPECT_FALSE(prompt->asked[0].default_yes);

    // is_deletable just asks the question. The file is deleted here, by remove, so callers have to
    // ask first.
    map.remove(0);
    EXPECT_FALSE(QFile::exists(file));
    map.add(std::make_shared<AppDataCleanupAsset>());
    map.remove(0);  // a missing file is no error
    EXPECT_EQ(map.size(), 0);
}
