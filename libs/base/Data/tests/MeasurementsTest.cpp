/*
 * Exercises the four kinds of measurement and the map that owns them by id, from creation and JSON
 * conversion through bounding boxes, cloning and flags to saving and loading files. Tests build
 * measurements either through a map, which picks the id, or directly with a given id when no map
 * is needed. Every test runs on a fixture that holds recording factories and a temporary
 * directory, and recording() gives access to the upload and update counts of a measurement. The
 * file tests work from both sides: they save a map and unpack the raw JSON, and they write
 * hand-made JSON and load it into a map.
 */
#include "Data/Measurements.h"
#include "File/CodedJson.h"
#include "File/JsonFile.h"
#include "RenderRecording.h"
#include "DataTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace Xol;
using namespace render_test;
using DataTest::parse_object;

namespace {

// The id an empty map hands out first. Expected ids are written as offsets from it, so kFirst + 2
// is the third id of a fresh map.
constexpr int kFirst = 0x30000;

QJsonArray vec(double x, double y, double z)
{
    return QJsonArray{x, y, z};
}

// GoogleTest constructs a new fixture for each test, so neither files nor recorded counts carry
// over from one test to the next.
class MeasurementsTest : public ::testing::Test
{
protected:
    // As a member it exists before the test body creates a measurement and outlives the locals of
    // that body.
    RecordingFactories factories;
    // Deleted together with its contents when the fixture is destroyed.
    QTemporaryDir dir;

    // Writes a "Measurements" file with the given elements.
    QString write_file(const QJsonArray& elements)
    {
        // The elements end up two levels deep: encode_json packs the object with the
        // "Measurements" key into data, and data then sits under "Data" beside "Version".
        // SaveAndLoadRenumbers unpacks a saved file along the same path.
        QJsonObject data;
        encode_json(QJsonObject{{"Measurements", elements}}, data);
        const QString path = dir.filePath("m.json");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // compile in a function that returns a QString.
        EXPECT_TRUE(saveJsonRoot(path, QJsonObject{{"Version", 1}, {"Data", data}}, JsonCompressedBinary));
        return path;
    }
};

// Keeps the iteration order of the map, so comparing the result with a literal list checks the
// order of the ids as well as their values.
std::vector<int> keys_of(const MeasurementMap& map)
{
    std::vector<int> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

}  // namespace

TEST_F(MeasurementsTest, ConstructionDefaults)
{
    MeasurementMap map;
    std::shared_ptr<MeasurementAngle> angle;
    std::shared_ptr<MeasurementPointPlane> plane;
    std::shared_ptr<MeasurementPointLine> line;
    std::shared_ptr<MeasurementPointPoint> pp;
    // A create call fills the pointer passed to it and returns the new id. The four kinds draw
    // from one sequence of ids, so the numbers run on from kFirst to kFirst + 3 whatever the kind.
    EXPECT_EQ(map.create_angle(angle), kFirst);
    EXPECT_EQ(map.create_point_plane(plane), kFirst + 1);
    EXPECT_EQ(map.create_point_line(line), kFirst + 2);
    EXPECT_EQ(map.create_point_point(pp), kFirst + 3);
    EXPECT_EQ(angle->type, 0);
    EXPECT_EQ(plane->type, 1);
    EXPECT_EQ(line->type, 2);
    EXPECT_EQ(pp->type, 3);
    EXPECT_EQ(angle->angle_completion, 1);
    EXPECT_EQ(plane->plane.normal(), Vec3d(0, 0, 1));
    EXPECT_EQ(plane->plane.point(), Vec3d(0, 0, 0));
    // The id stored in a measurement must equal its key in the map. Creating one uploads nothing
    // yet, hence the count of 0.
    for (const auto& entry : map)
    {
        const MeasurementBase& m = *entry.second;
        EXPECT_EQ(m.id, entry.first);
        EXPECT_TRUE(m.is_enabled());
        EXPECT_FALSE(m.is_highlighted() || m.is_selected() || m.is_unpickable());
        // Fatal on null, since the next line dereferences the pointer.
        ASSERT_NE(recording(m), nullptr);
        EXPECT_EQ(recording(m)->uploads, 0);
    }
    EXPECT_EQ(map.get_measurement(kFirst + 2), line);
    // Looking up an id that is not in the map gives null.
    EXPECT_EQ(map.get_measurement(kFirst + 9), nullptr);
}

TEST_F(MeasurementsTest, NextFreeIdReusesGaps)
{
    MeasurementMap map;
    EXPECT_EQ(map.next_free_id(), kFirst);
    std::shared_ptr<MeasurementPointPoint> m;
    for (int i = 0; i < 3; ++i)
        map.create_point_point(m);
    // Ids kFirst to kFirst + 2 are taken, and this opens a hole in the middle. The lowest free id
    // is then kFirst + 1 and not kFirst + 3; only when the hole is filled does the next id move
    // past the end.
    map.erase(kFirst + 1);
    EXPECT_EQ(map.next_free_id(), kFirst + 1);
    EXPECT_EQ(map.create_point_point(m), kFirst + 1);
    EXPECT_EQ(map.next_free_id(), kFirst + 3);
}

TEST_F(MeasurementsTest, JsonFormOfEachKind)
{
    MeasurementMap map;
    std::shared_ptr<MeasurementAngle> angle;
    map.create_angle(angle);
    angle->vertex = Vec3d(1, 2, 3);
    angle->point_1 = Vec3d(4, 5, 6);
    angle->point_2 = Vec3d(7, 8, 9);
    angle->angle_completion = 0;
    std::shared_ptr<MeasurementPointPlane> plane;
    map.create_point_plane(plane);
    // The normal has length 3 on purpose: the JSON below must show [0,1,0], because the plane
    // stores a unit normal. The line direction (2,0,0) further down is written unscaled.
    plane->plane.set(Vec3d(0, 0, 2), Vec3d(0, 3, 0));
    plane->point = Vec3d(1, 1, 1);
    std::shared_ptr<MeasurementPointLine> line;
    map.create_point_line(line);
    line->point = Vec3d(0, 5, 0);
    line->line_origin = Vec3d(1, 0, 0);
    line->line_direction = Vec3d(2, 0, 0);
    std::shared_ptr<MeasurementPointPoint> pp;
    map.create_point_point(pp);
    pp->point_2 = Vec3d(1, 0, 0);

    // Indexed by position while walking the map, so the entries must stay in the order of creation
    // above, which is also the order of the Type values 0 to 3.
    const char* expected[] = {
        R"({"Type":0,"properties":{},"PointData":[{"position":[1,2,3]},{"position":[4,5,6]},{"position":[7,8,9]}],"AngleCompletion":0})",
        R"({"Type":1,"properties":{},"PlaneData":{"origin":[0,0,2],"normal":[0,1,0]},"PointData":{"position":[1,1,1]}})",
        R"({"Type":2,"properties":{},"LineData":{"origin":[1,0,0],"direction":[2,0,0]},"PointData":{"position":[0,5,0]}})",
        R"({"Type":3,"properties":{},"PointData":[{"position":[0,0,0]},{"position":[1,0,0]}]})",
    };
    int i = 0;
    for (const auto& entry : map)
    {
        QJsonObject json;
        entry.second->to_json(json);
        // QJsonObject compares by content, so the order of keys in the literals does not matter.
        // The serialised text is only printed on a mismatch.
        EXPECT_EQ(json, parse_object(expected[i])) << QJsonDocument(json).toJson().toStdString();
        ++i;
    }

    // And read back into fresh objects of each kind.
    MeasurementAngle a2(0);
    ASSERT_TRUE(a2.from_json(parse_object(expected[0])));
    EXPECT_EQ(a2.vertex, Vec3d(1, 2, 3));
    EXPECT_EQ(a2.point_2, Vec3d(7, 8, 9));
    EXPECT_EQ(a2.angle_completion, 0);
    MeasurementPointPlane p2(0);
    // Uses its own JSON with a normal of length 4, to show that reading normalises too.
    ASSERT_TRUE(p2.from_json(parse_object(R"({"Type":1,"PlaneData":{"origin":[0,0,2],"normal":[0,0,-4]},"PointData":{"position":[1,1,1]}})")));
    EXPECT_EQ(p2.plane.normal(), Vec3d(0, 0, -1));  // normalised, offset recomputed
    // The fourth coefficient is minus the dot product of unit normal and origin: -((0,0,-1) ·
    // (0,0,2)) = 2.
    EXPECT_DOUBLE_EQ(p2.plane.equation()[3], 2.0);
    EXPECT_EQ(p2.point, Vec3d(1, 1, 1));
    MeasurementPointLine l2(0);
    ASSERT_TRUE(l2.from_json(parse_object(expected[2])));
    EXPECT_EQ(l2.line_direction, Vec3d(2, 0, 0));  // kept as given
}

TEST_F(MeasurementsTest, LabelHashesLiveInProperties)
{
    MeasurementPointPoint m(kFirst);
    m.properties.set_string("note", "n");
    // Given out of order; the JSON must list them sorted.
    m.label_hashes = {"bbb", "aaa"};
    QJsonObject json;
    m.to_json(json);
    EXPECT_EQ(json.value("properties").toObject(),
              parse_object(R"({"note":{"type":"string","value":"n"},"LabelHashes":{"type":"stringvec","value":["aaa","bbb"]}})"));
    EXPECT_FALSE(m.properties.contains("LabelHashes"));  // the measurement itself is unchanged

    MeasurementPointPoint read(kFirst);
    // Reading prints a line for each label, so stdout is captured both to check that text and to
    // keep it out of the test output.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(read.from_json(json));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Insert tag: aaa\nInsert tag: bbb\n");
    EXPECT_EQ(read.label_hashes, (LabelHashSet{"aaa", "bbb"}));
    EXPECT_TRUE(read.properties.contains("LabelHashes"));  // stays in the property map

    // With all labels removed the stale entry read from the file is not written.
    read.label_hashes.clear();
    QJsonObject again;
    read.to_json(again);
    // The "LabelHashes" property is still in the map of read at this point. Writing has to leave
    // it out when label_hashes is empty, or removed labels would come back on the next load.
    EXPECT_EQ(again.value("properties").toObject(), parse_object(R"({"note":{"type":"string","value":"n"}})"));
}

TEST_F(MeasurementsTest, ReadingFailuresKeepWhatWasRead)
{
    // type picks the create function in the loop below and matches the "Type" inside json.
    struct Case
    {
        const char* name;
        int type;
        const char* json;
    };
    // Entries 2, 3 and 6 are used again by index after the loop, so inserting or reordering cases
    // changes what those later checks read.
    const Case cases[] = {
        {"angle with two points", 0,
         R"({"Type":0,"AngleCompletion":0,"PointData":[{"position":[1,1,1]},{"position":[2,2,2]}]})"},
        {"angle without completion", 0, R"({"Type":0,"PointData":[{"position":[1,1,1]},{"position":[2,2,2]},{"position":[3,3,3]}]})"},
        {"angle with a bad third point", 0,
         R"({"Type":0,"AngleCompletion":0,"PointData":[{"position":[1,1,1]},{"position":[2,2,2]},{"position":[3,3]}]})"},
        {"point-line with array PointData", 2,
         R"({"Type":2,"LineData":{"origin":[1,1,1],"direction":[0,0,1]},"PointData":[{"position":[5,5,5]}]})"},
        {"point-line without direction", 2,
         R"({"Type":2,"LineData":{"origin":[1,1,1]},"PointData":{"position":[5,5,5]}})"},
        {"point-plane without normal", 1, R"({"Type":1,"PlaneData":{"origin":[1,1,1]},"PointData":{"position":[5,5,5]}})"},
        {"point-plane without PointData", 1, R"({"Type":1,"PlaneData":{"origin":[1,1,1],"normal":[0,1,0]}})"},
        {"point-point with three points", 3,
         R"({"Type":3,"PointData":[{"position":[1,1,1]},{"position":[2,2,2]},{"position":[3,3,3]}]})"},
        {"point-point with object PointData", 3, R"({"Type":3,"PointData":{"position":[1,1,1]}})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MeasurementMap map;
        std::shared_ptr<MeasurementAngle> a;
        std::shared_ptr<MeasurementPointPlane> p;
        std::shared_ptr<MeasurementPointLine> l;
        std::shared_ptr<MeasurementPointPoint> pp;
        // Each create function wants a pointer to its own kind; the base pointer lets a single
        // from_json check serve all of them.
        MeasurementPtr m;
        switch (c.type)
        {
        case 0: map.create_angle(a); m = a; break;
        case 1: map.create_point_plane(p); m = p; break;
        case 2: map.create_point_line(l); m = l; break;
        default: map.create_point_point(pp); m = pp; break;
        }
        EXPECT_FALSE(m->from_json(parse_object(c.json)));
    }

    // Members read before the failing value keep their new values.
    MeasurementAngle angle(kFirst);
    // A value that is neither the default 1 nor the 0 in the JSON, so the 0 below can only come
    // from the file. It shows that the completion and the first two points are stored before the
    // short third point makes the read fail.
    angle.angle_completion = 5;
    EXPECT_FALSE(angle.from_json(parse_object(cases[2].json)));
    EXPECT_EQ(angle.angle_completion, 0);
    EXPECT_EQ(angle.vertex, Vec3d(1, 1, 1));
    EXPECT_EQ(angle.point_1, Vec3d(2, 2, 2));
    EXPECT_EQ(angle.point_2, Vec3d(0, 0, 0));

    MeasurementPointLine line(kFirst);
    // "LineData" is valid here and "PointData" has the wrong form, so the origin and direction are
    // already stored when the read fails.
    EXPECT_FALSE(line.from_json(parse_object(cases[3].json)));
    EXPECT_EQ(line.line_origin, Vec3d(1, 1, 1));
    EXPECT_EQ(line.line_direction, Vec3d(0, 0, 1));

    // A missing required key changes nothing of the kind's members.
    MeasurementPointPlane plane(kFirst);
    plane.point = Vec3d(9, 9, 9);
    // This JSON has a valid plane with normal (0,1,0) but no "PointData". The normal stays
    // (0,0,1), so the presence of both keys is checked before either is applied.
    EXPECT_FALSE(plane.from_json(parse_object(cases[6].json)));
    EXPECT_EQ(plane.plane.normal(), Vec3d(0, 0, 1));
    EXPECT_EQ(plane.point, Vec3d(9, 9, 9));

    // Non-numbers inside a vector read as 0; a non-integer completion as 0.
    MeasurementAngle lenient(kFirst);
    // The vector still has three elements, which is what counts: ["a",1,null] reads as (0,1,0),
    // whereas the two-element [3,3] above is a failure.
    ASSERT_TRUE(lenient.from_json(parse_object(
        R"({"Type":0,"AngleCompletion":1.5,"PointData":[{"position":["a",1,null]},{"position":[2,2,2]},{"position":[3,3,3]}]})")));
    EXPECT_EQ(lenient.vertex, Vec3d(0, 1, 0));
    EXPECT_EQ(lenient.angle_completion, 0);
}

TEST_F(MeasurementsTest, BoundingBoxes)
{
    MeasurementAngle angle(kFirst);
    angle.vertex = Vec3d(0, 0, 0);
    angle.point_1 = Vec3d(3, -1, 2);
    angle.point_2 = Vec3d(-2, 4, 1);
    Vec3d min, max;
    // Minimum and maximum are taken per axis over all three points: x covers 0, 3, -2, y covers 0,
    // -1, 4 and z covers 0, 2, 1. No single point is a corner of the result.
    angle.compute_bounding_box(min, max);
    EXPECT_EQ(min, Vec3d(-2, -1, 0));
    EXPECT_EQ(max, Vec3d(3, 4, 2));

    MeasurementPointPlane plane(kFirst);
    plane.plane.set(Vec3d(100, 100, 1), Vec3d(0, 0, 1));  // the origin takes no part
    plane.point = Vec3d(2, 3, 5);
    // The box spans the point and its projection onto the plane z = 1, which takes (2,3,5) to
    // (2,3,1). min and max still hold the angle's box, so the call must overwrite them and not
    // extend them.
    plane.compute_bounding_box(min, max);
    EXPECT_EQ(min, Vec3d(2, 3, 1));
    EXPECT_EQ(max, Vec3d(2, 3, 5));

    MeasurementPointLine line(kFirst);
    line.line_origin = Vec3d(-50, 0, 0);
    line.line_direction = Vec3d(10, 0, 0);
    line.point = Vec3d(4, 2, 0);
    // The foot of the perpendicular must allow for a direction that is not a unit vector: (54 *
    // 10) / 100 = 5.4 steps of length 10 from x = -50 gives x = 4. The line origin itself stays
    // outside the box.
    line.compute_bounding_box(min, max);
    EXPECT_EQ(min, Vec3d(4, 0, 0));
    EXPECT_EQ(max, Vec3d(4, 2, 0));
    line.point = Vec3d(7, 0, 0);  // on the line: a single point
    line.compute_bounding_box(min, max);
    EXPECT_EQ(min, max);
    line.line_direction = Vec3d(0, 0, 0);  // no direction: the foot is the origin
    line.compute_bounding_box(min, max);
    EXPECT_EQ(min, Vec3d(-50, 0, 0));
    EXPECT_EQ(max, Vec3d(7, 0, 0));

    MeasurementPointPoint pp(kFirst);
    pp.point_1 = Vec3d(1, 5, -1);
    pp.point_2 = Vec3d(-1, 2, 3);
    // Each corner mixes both points: the minimum takes x from point_2, y from point_2 and z from
    // point_1.
    pp.compute_bounding_box(min, max);
    EXPECT_EQ(min, Vec3d(-1, 2, -1));
    EXPECT_EQ(max, Vec3d(1, 5, 3));
}

TEST_F(MeasurementsTest, CloneCopiesDataButNotFlags)
{
    MeasurementAngle angle(kFirst + 1);
    angle.vertex = Vec3d(1, 2, 3);
    angle.point_1 = Vec3d(4, 5, 6);
    angle.point_2 = Vec3d(7, 8, 9);
    angle.angle_completion = 0;
    angle.label_hashes = {"L1"};
    angle.properties.set_int("k", 3);
    // All four flags are moved off their defaults, so a clone that copied any of them would be
    // noticed below.
    angle.set_selected(true);
    angle.set_highlighted(true);
    angle.enabled = false;
    angle.unpickable = true;

    // An id of -1 keeps the id of the source; the next line passes a real id, which replaces it.
    const MeasurementPtr same = angle.clone(-1);
    const MeasurementPtr other = angle.clone(kFirst + 2);
    EXPECT_EQ(same->id, kFirst + 1);
    EXPECT_EQ(other->id, kFirst + 2);
    for (const MeasurementPtr& c : {same, other})
    {
        // The clone arrives as a base pointer; the cast proves that the concrete kind was
        // preserved.
        auto* a = dynamic_cast<MeasurementAngle*>(c.get());
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->type, 0);
        EXPECT_EQ(a->vertex, Vec3d(1, 2, 3));
        EXPECT_EQ(a->point_2, Vec3d(7, 8, 9));
        EXPECT_EQ(a->angle_completion, 0);
        EXPECT_EQ(a->label_hashes, angle.label_hashes);
        EXPECT_TRUE(a->properties.contains("k"));
        EXPECT_FALSE(a->selected || a->highlighted || a->unpickable);
        EXPECT_TRUE(a->enabled);
        // A clone that shared its recorded render objects with the source would have its uploads
        // and updates mixed with those of the source.
        EXPECT_NE(recording(*a), recording(angle));  // its own set
    }

    MeasurementPointPlane plane(kFirst);
    plane.plane.set(Vec3d(1, 1, 1), Vec3d(1, 0, 0));
    plane.point = Vec3d(5, 0, 0);
    const MeasurementPtr planeClone = plane.clone(-1);  // held while it is looked at
    auto* pc = dynamic_cast<MeasurementPointPlane*>(planeClone.get());
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->plane.point(), Vec3d(1, 1, 1));
    EXPECT_EQ(pc->plane.normal(), Vec3d(1, 0, 0));
    EXPECT_EQ(pc->point, Vec3d(5, 0, 0));

    MeasurementPointLine line(kFirst);
    line.line_direction = Vec3d(0, 3, 0);
    line.point = Vec3d(1, 0, 0);
    // The pointer cast shares ownership, so the clone outlives the temporary returned by clone().
    auto lc = std::dynamic_pointer_cast<MeasurementPointLine>(line.clone(-1));
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(lc->line_direction, Vec3d(0, 3, 0));
    EXPECT_EQ(lc->point, Vec3d(1, 0, 0));

    // copy_base_to itself only changes the id.
    angle.copy_base_to(angle, kFirst + 7);
    EXPECT_EQ(angle.id, kFirst + 7);
    EXPECT_EQ(angle.label_hashes, (LabelHashSet{"L1"}));
}

TEST_F(MeasurementsTest, MapFlagsAndSelection)
{
    MeasurementMap map;
    std::shared_ptr<MeasurementPointPoint> a, b, c;
    map.create_point_point(a);
    map.create_point_point(b);
    map.create_point_point(c);
    // Starts with a leftover entry to show that selected_ids replaces the content of the vector
    // and does not append to it.
    std::vector<int> ids{1};
    map.selected_ids(ids);
    EXPECT_TRUE(ids.empty());

    // Selected in reverse order, yet the ids come back in map order.
    c->set_selected(true);
    a->set_selected(true);
    map.selected_ids(ids);
    EXPECT_EQ(ids, (std::vector<int>{kFirst, kFirst + 2}));

    // The map-wide setters notify every measurement, changed or not.
    const int before = recording(*b)->updates;
    map.set_all_selected(false);
    map.set_all_highlighted(false);
    EXPECT_EQ(recording(*b)->updates, before + 2);
    a->set_highlighted(false);  // the single setter notifies as well
    // One update from set_selected(true), two from the map-wide setters and one from the line
    // above make four, so creation adds none.
    EXPECT_EQ(recording(*a)->updates, 1 + 2 + 1);

    map.set_all_enabled(false);
    map.set_all_unpickable(true);
    // Unlike selection and highlighting, enabling and pickability change without an update, so the
    // count stays where it was.
    EXPECT_EQ(recording(*b)->updates, before + 2);
    for (const auto& entry : map)
    {
        EXPECT_FALSE(entry.second->is_enabled());
        EXPECT_TRUE(entry.second->is_unpickable());
    }
}

TEST_F(MeasurementsTest, CloneAllAndAssignClones)
{
    MeasurementMap map;
    std::shared_ptr<MeasurementPointPoint> a;
    std::shared_ptr<MeasurementAngle> b;
    map.create_point_point(a);
    map.create_angle(b);
    // Removes only the map's reference; the local pointer a keeps the measurement alive to be
    // edited and cloned below.
    map.erase(kFirst);
    a->point_1 = Vec3d(1, 1, 1);
    // The same id goes to the clone and to the key, since the map does not choose the id on this
    // route.
    map.insert_or_assign(kFirst + 5, a->clone(kFirst + 5));

    std::vector<MeasurementPtr> snapshot;
    map.clone_all(snapshot);
    ASSERT_EQ(snapshot.size(), 2u);
    EXPECT_EQ(snapshot[0]->id, kFirst + 1);
    EXPECT_EQ(snapshot[1]->id, kFirst + 5);

    MeasurementMap restored;
    std::shared_ptr<MeasurementPointPoint> stale;
    // Takes the id kFirst, which the snapshot does not contain, so it must be gone after the
    // restore.
    restored.create_point_point(stale);
    restored.assign_clones(snapshot);
    restored.assign_clones(snapshot);  // the snapshot can be restored again
    EXPECT_EQ(keys_of(restored), (std::vector<int>{kFirst + 1, kFirst + 5}));
    EXPECT_NE(restored.get_measurement(kFirst + 5), snapshot[1]);  // cloned, not shared
    // One upload even after two restores: the second one put new clones in place, and each clone
    // is uploaded once as it enters the map.
    EXPECT_EQ(recording(*restored.get_measurement(kFirst + 5))->uploads, 1);
    EXPECT_EQ(restored.next_free_id(), kFirst);
}

TEST_F(MeasurementsTest, SaveAndLoadRenumbers)
{
    MeasurementMap map;
    std::shared_ptr<MeasurementPointPoint> a;
    std::shared_ptr<MeasurementPointLine> b;
    std::shared_ptr<MeasurementPointPlane> c;
    map.create_point_point(a);
    map.create_point_line(b);
    map.create_point_plane(c);
    // Leaves ids kFirst and kFirst + 2. Loading does not bring the hole back but numbers the
    // measurements afresh, as kFirst and kFirst + 1.
    map.erase(kFirst + 1);
    a->point_2 = Vec3d(3, 0, 0);
    a->label_hashes = {"abc"};
    // Selection is not part of the file, so the loaded copy must come back unselected.
    a->set_selected(true);
    c->point = Vec3d(0, 0, 4);
    const QString path = dir.filePath("m.json");
    ASSERT_TRUE(map.save(path));

    QJsonObject root;
    ASSERT_TRUE(loadJsonRoot(path, root));
    EXPECT_EQ(root.value("Version").toInt(), 1);
    QJsonObject payload;
    ASSERT_TRUE(decode_json(root.value("Data").toObject(), payload));
    EXPECT_EQ(payload.value("Measurements").toArray().size(), 2);

    MeasurementMap loaded;
    // Loading a labelled measurement prints its labels; the text is dropped here because
    // LabelHashesLiveInProperties checks it.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loaded.load(path));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(keys_of(loaded), (std::vector<int>{kFirst, kFirst + 1}));
    auto pp = std::dynamic_pointer_cast<MeasurementPointPoint>(loaded.get_measurement(kFirst));
    auto pl = std::dynamic_pointer_cast<MeasurementPointPlane>(loaded.get_measurement(kFirst + 1));
    ASSERT_TRUE(pp && pl);
    EXPECT_EQ(pp->point_2, Vec3d(3, 0, 0));
    EXPECT_EQ(pp->label_hashes, (LabelHashSet{"abc"}));
    EXPECT_FALSE(pp->selected);
    EXPECT_EQ(pl->point, Vec3d(0, 0, 4));
    EXPECT_EQ(recording(*pp)->uploads, 1);

    // An empty map gives "Measurements": [] and loads back empty.
    ASSERT_TRUE(MeasurementMap().save(path));
    // loaded still holds two measurements from before, so the empty result shows that loading
    // replaces the content.
    EXPECT_TRUE(loaded.load(path));
    EXPECT_TRUE(loaded.empty());
    // By now the same path has been saved twice.
    EXPECT_EQ(QDir(dir.filePath("Versioning")).entryList(QDir::Files).size(), 1);
}

TEST_F(MeasurementsTest, BadFiles)
{
    const QJsonObject good = parse_object(R"({"Type":3,"PointData":[{"position":[0,0,0]},{"position":[1,0,0]}]})");
    // kept is the number of measurements left in the map after the failed load, and stderr_text is
    // the exact log text expected.
    struct Case
    {
        const char* name;
        QJsonArray elements;
        std::size_t kept;
        const char* stderr_text;
    };
    // An element with an unknown or missing type, or one that is no object, ends the load without
    // being added: good, bad, good keeps 1. An element of a known type whose data fails is kept
    // half-read, and the load ends after it: good, failing angle, good keeps 2, and a failing
    // element alone keeps 1.
    const Case cases[] = {
        {"unknown type", QJsonArray{good, parse_object(R"({"Type":7})"), good}, 1, "Unknown measurement type\n"},
        {"no type", QJsonArray{good, parse_object(R"({"PointData":[]})")}, 1, ""},
        {"not an object", QJsonArray{good, 5}, 1, ""},
        {"failing angle", QJsonArray{good, parse_object(R"({"Type":0,"AngleCompletion":1,"PointData":[{"position":[1,1,1]},{"position":[2,2,2]}]})"), good},
         2, "Failed: Angle\n"},
        {"failing point-plane", QJsonArray{parse_object(R"({"Type":1,"PointData":{"position":[1,1,1]}})")}, 1, "Failed: PointPlane\n"},
        {"failing point-line", QJsonArray{parse_object(R"({"Type":2,"LineData":{"origin":[0,0,0],"direction":[1,0,0]},"PointData":[]})")}, 1,
         "Failed: PointLine\n"},
        {"failing point-point", QJsonArray{parse_object(R"({"Type":3,"PointData":[]})")}, 1, "Failed: PointPoint\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QString path = write_file(c.elements);
        MeasurementMap map;
        testing::internal::CaptureStderr();
        // A false result does not mean an empty map; what was loaded before the failure stays in
        // it.
        EXPECT_FALSE(map.load(path));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), c.stderr_text);
        EXPECT_EQ(map.size(), c.kept);
    }

    // Broken containers: false and an empty map.
    MeasurementMap map;
    std::shared_ptr<MeasurementPointPoint> old;
    // Gives the map some content, so that the first broken file has something to clear.
    map.create_point_point(old);
    QJsonObject data;
    encode_json(QJsonObject{{"Other", QJsonArray{}}}, data);
    // In order: no "Version", no "Data", a "Data" object that holds nothing but "####", and a
    // well-formed payload without the "Measurements" key.
    const QJsonObject roots[] = {
        QJsonObject{{"Data", data}},
        QJsonObject{{"Version", 1}},
        QJsonObject{{"Version", 1}, {"Data", QJsonObject{{"Data", "####"}}}},
        QJsonObject{{"Version", 1}, {"Data", data}},
    };
    for (const QJsonObject& root : roots)
    {
        ASSERT_TRUE(saveJsonRoot(dir.filePath("broken.json"), root, JsonText));
        // GoogleTest allows one active capture per stream, so both must be collected again before
        // the next pass of the loop. The text itself is not checked.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(map.load(dir.filePath("broken.json")));
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(map.empty());
    }
    EXPECT_FALSE(map.load(dir.filePath("missing.json")));
}

TEST_F(MeasurementsTest, FailedSaveLogs)
{
    // A plain file stands where the save path needs a directory, so "blocker/m.json" cannot be
    // created. This does not depend on file permissions, which a privileged user could bypass.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MeasurementMap map;
    // Has to exist before the save, so that it is there when the message is logged.
    ErrorLog log;
    EXPECT_FALSE(map.save(dir.filePath("blocker/m.json")));
    // Fatal when nothing was logged, because back() on an empty list is undefined.
    ASSERT_FALSE(log.lines().empty());
    // Only the last line is compared, which leaves room for other messages before it.
    EXPECT_EQ(log.lines().back(), "Couldn't open save file.");
}
