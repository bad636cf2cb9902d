/*
 * Tests SurfaceElementMap as a container, as a source of one combined mesh and as a file format,
 * and then the JSON form of the architectural record stored with each element. Container tests
 * build elements with add, change state on single boundaries or through the map, and compare
 * queries or recorded update counts. File tests write either through save or as hand-built JSON
 * roots, and load them into a map that already holds an element, to show that loading replaces the
 * content. Ids are not kept in files: a loaded map is numbered afresh from 0x10000.
 */
#include "Data/PlanarRegionMesh.h"
#include "Data/SurfaceElementMap.h"
#include "File/CodedJson.h"
#include "File/JsonFile.h"
#include "SurfaceElementTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Xol;
using namespace surface_test;

namespace {

// Creates an element in the map and merges the polygons in order, outer boundary first and holes
// after it. A failed merge is recorded but the element is still returned.
std::shared_ptr<SurfaceElement> add(SurfaceElementMap& map, const std::vector<std::vector<ConstraintVertex>>& polygons)
{
    std::shared_ptr<SurfaceElement> e;
    map.create_element(e);
    for (const auto& p : polygons)
        EXPECT_TRUE(merge_boundaries(*e, p, nullptr, nullptr));
    return e;
}

// Returns the ids in the map's iteration order, so comparing with a sorted list checks the order
// as well as the content.
std::vector<int32_t> element_ids(const SurfaceElementMap& map)
{
    std::vector<int32_t> out;
    for (const auto& [id, e] : map)
        out.push_back(id);
    return out;
}

}  // namespace

// Follows the id allocation through gaps: the lowest unused id is handed out, so ids of removed
// elements come back.
TEST(SurfaceElementMap, IdsAreTheLowestFreeFrom0x10000)
{
    SurfaceElementMap map;
    EXPECT_EQ(map.next_free_id(), 0x10000);
    std::shared_ptr<SurfaceElement> e;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(map.create_element(e), 0x10000 + i);
    // create_element rebinds e on each call, so it now holds the last of the four.
    EXPECT_EQ(e->id, 0x10003);
    EXPECT_EQ(map.get_element(0x10003), e);
    EXPECT_TRUE(e->boundaries.empty());

    map.remove_element(0x10002);
    map.remove_element(0x12345);  // unknown: nothing
    EXPECT_EQ(map.next_free_id(), 0x10002);  // 0x10000, 0x10001, 0x10003 present
    map.remove_element(0x10000);
    EXPECT_EQ(map.next_free_id(), 0x10000);
    // Fills both gaps in ascending order, then skips 0x10003, which was never removed, and
    // continues at 0x10004.
    EXPECT_EQ(map.create_element(e), 0x10000);
    EXPECT_EQ(map.create_element(e), 0x10002);
    EXPECT_EQ(map.create_element(e), 0x10004);
    EXPECT_EQ(map.get_element(0x20000), nullptr);

    // Elements inserted under their own id fill the range too.
    EXPECT_TRUE(map.insert_element(std::make_shared<SurfaceElement>(0x10005)));
    EXPECT_EQ(map.next_free_id(), 0x10006);
    // Refused in turn: an id already present, an id below the range and a null pointer. The id
    // list below shows that none of them changed the map.
    EXPECT_FALSE(map.insert_element(std::make_shared<SurfaceElement>(0x10005)));
    EXPECT_FALSE(map.insert_element(std::make_shared<SurfaceElement>(0x0FFFF)));
    EXPECT_FALSE(map.insert_element(nullptr));
    EXPECT_EQ(element_ids(map), (std::vector<int32_t>{0x10000, 0x10001, 0x10002, 0x10003, 0x10004, 0x10005}));

    map.clear();
    EXPECT_EQ(map.next_free_id(), 0x10000);
}

// A boundary is selected only if each of its vertices carries bit 2, whereas the vertex count
// takes single vertices too.
TEST(SurfaceElementMap, SelectionQueries)
{
    SurfaceElementMap map;
    auto a = add(map, {rect(0, 0, 10, 10), rect(2, 2, 3, 3)});
    auto b = add(map, {rect(20, 0, 30, 10)});
    auto c = add(map, {rect(40, 0, 50, 10), rect(42, 2, 43, 3)});

    // Starts with a leftover entry to show that the query clears its output even if nothing is
    // selected.
    std::vector<SurfaceElementSelection> selection = {{1, {true}}};
    map.selected_elements(selection);
    EXPECT_TRUE(selection.empty());
    EXPECT_EQ(map.count_selected_boundaries(), 0u);

    // a: hole wholly selected; b: only part of its boundary; c: everything.
    a->boundaries[1].set_all_state_bit2(true);
    b->boundaries[0].set_vertex_flag(0, 2, true);
    c->set_all_state_bit2(true);
    map.selected_elements(selection);
    // b is missing: one marked vertex out of four doesn't select its boundary, and an element
    // without a selected boundary gets no entry.
    ASSERT_EQ(selection.size(), 2u);
    EXPECT_EQ(selection[0].id, a->id);
    EXPECT_EQ(selection[0].boundaries, (std::vector<bool>{false, true}));
    EXPECT_EQ(selection[1].id, c->id);
    EXPECT_EQ(selection[1].boundaries, (std::vector<bool>{true, true}));
    // The hole of a and both boundaries of c.
    EXPECT_EQ(map.count_selected_boundaries(), 3u);
    // Four from the hole of a, the single vertex of b, and two times four from c.
    EXPECT_EQ(map.count_selected_vertices(), 4u + 1u + 8u);

    // A boundary without vertices counts as selected.
    b->boundaries.emplace_back();
    EXPECT_EQ(map.count_selected_boundaries(), 4u);
}

// Counts the updates received by each boundary and element, so that a bulk call which changes
// nothing for a boundary must leave its counter alone.
TEST(SurfaceElementMap, BulkStateOperationsNotifyOnlyChanges)
{
    // Declared before the map and the elements, so it is destroyed after them.
    SurfaceRecordingFactories factories;
    SurfaceElementMap map;
    auto a = add(map, {rect(0, 0, 10, 10), rect(2, 2, 3, 3)});
    auto b = add(map, {rect(20, 0, 30, 10)});
    a->boundaries[1].set_all_state_bit2(true);
    // Current counters in the order a's outer boundary, a's hole, b's boundary.
    auto updates = [&] {
        return std::vector<int>{SurfaceRecordingFactories::of(a->boundaries[0]).updates,
                                SurfaceRecordingFactories::of(a->boundaries[1]).updates,
                                SurfaceRecordingFactories::of(b->boundaries[0]).updates};
    };
    EXPECT_EQ(updates(), (std::vector<int>{0, 1, 0}));
    // Only the hole had bit 2 set, so only its counter moves, from 1 to 2.
    map.set_all_state_bit2(false);
    EXPECT_EQ(updates(), (std::vector<int>{0, 2, 0}));
    // Bit 1 was clear on all three boundaries, so each counter goes up by one.
    map.set_all_state_bit1(true);
    EXPECT_EQ(updates(), (std::vector<int>{1, 3, 1}));
    EXPECT_EQ(a->boundaries[0].vertex_state_count(1), 4u);

    // Hover: the element set is refreshed when one of its boundaries changed.
    map.set_all_hovered(false);
    // Elements have a counter of their own: it is still 0 although the boundaries of a have been
    // updated several times.
    EXPECT_EQ(SurfaceRecordingFactories::of(*a).updates, 0);
    // Sets b's only boundary beforehand, so the bulk call finds nothing to change in b and its
    // element counter stays 0. Both boundaries of a change, but a is refreshed just once.
    b->boundaries[0].set_hovered(true);
    map.set_all_hovered(true);
    EXPECT_EQ(SurfaceRecordingFactories::of(*a).updates, 1);
    EXPECT_EQ(SurfaceRecordingFactories::of(*b).updates, 0);
    EXPECT_TRUE(a->boundaries[1].is_hovered());

    map.set_all_enabled(false);
    map.set_all_unpickable(true);
    EXPECT_FALSE(a->is_enabled());
    EXPECT_TRUE(b->is_unpickable());
}

// Each element becomes one region, numbered by its position in the map, and region_id maps a face
// back to it.
TEST(SurfaceElementMap, PlanarRegionMeshOfAllElements)
{
    SurfaceElementMap map;
    auto a = add(map, {rect(0, 0, 4, 4), rect(1, 1, 2, 2)});
    std::shared_ptr<SurfaceElement> empty;
    // An element without boundaries, placed between two good ones. It has no plane, which is
    // logged, yet it still takes region 1, so the numbers of later elements don't shift.
    map.create_element(empty);
    auto c = add(map, {{vtx(0, 0, 0), vtx(0, 2, 0), vtx(0, 2, 3), vtx(0, 0, 3)}});

    PlanarRegionMesh out;
    ErrorLogCapture log;
    map.to_planar_region_mesh(out);
    EXPECT_TRUE(log.has("Could not get primary plane"));
    ASSERT_EQ(out.regions.size(), 3u);
    // The totals are plain sums: vertices of different elements are not merged.
    EXPECT_EQ(out.n_vertices(), a->mesh.n_vertices() + c->mesh.n_vertices());
    EXPECT_EQ(out.n_faces(), a->mesh.n_faces() + c->mesh.n_faces());
    EXPECT_EQ(out.regions[0].plane.normal(), Vec3d(0, 0, 1));
    EXPECT_EQ(out.regions[1].plane.normal(), Vec3d(0, 0, 1));  // default plane kept
    EXPECT_EQ(out.regions[1].plane.point(), Vec3d(0, 0, 0));
    // The polygon lies in the plane x = 0. The absolute value accepts either direction of the
    // normal.
    EXPECT_NEAR(std::abs(out.regions[2].plane.normal()[0]), 1.0, 1e-12);
    // The two counts add up to the face total checked above, so no face is left for the empty
    // region 1.
    size_t region0 = 0, region2 = 0;
    for (const auto fh : out.faces()) {
        const int32_t r = out.region_id(fh);
        region0 += r == 0 ? 1 : 0;
        region2 += r == 2 ? 1 : 0;
    }
    EXPECT_EQ(region0, a->mesh.n_faces());
    EXPECT_EQ(region2, c->mesh.n_faces());
}

// Gives each test its own temporary directory and helpers that build JSON roots by hand, so that
// malformed files can be produced which save would not write.
class SurfaceElementFile : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    static bool write_root(const QString& file, const QJsonObject& root)
    {
        // Written as readable text, whereas save produces a compressed binary form; load has to
        // accept both.
        return saveJsonRoot(file, root, JsonText);
    }

    // A version-2 root around the given element objects.
    static QJsonObject v2(const QJsonArray& elements)
    {
        // Version 2 doesn't keep the elements at the root: the payload object is encoded first and
        // stored under "Data".
        QJsonObject payload{{"SurfaceElements", elements}};
        QJsonObject data;
        encode_json(payload, data);
        return QJsonObject{{"Version", 2}, {"Data", data}};
    }

    // Serialises a temporary element. Boundaries are appended directly, without merge_boundaries,
    // since only their JSON is needed, and the id 0 is of no consequence because load assigns its
    // own.
    static QJsonObject element(const std::vector<std::vector<ConstraintVertex>>& polygons)
    {
        SurfaceElement e(0);
        for (const auto& p : polygons)
            e.boundaries.emplace_back(p);
        QJsonObject json;
        e.to_json(json);
        return json;
    }

    QTemporaryDir m_dir;
};

// The label list exists twice, as label_hashes on the element and as a "LabelHashes" property in
// the file. Writing derives the property from label_hashes and works on a copy of the properties.
TEST_F(SurfaceElementFile, ElementObjectKeys)
{
    SurfaceElement e(0x10000);
    e.boundaries.emplace_back(rect(0, 0, 4, 4));
    e.boundaries.emplace_back(rect(1, 1, 2, 2));
    // label_hashes is empty at this point, so this entry contradicts it and must not reach the
    // file.
    e.properties.set_string_vector("LabelHashes", {"stale0000"});
    e.properties.set_int("k", 3);
    QJsonObject json;
    e.to_json(json);
    EXPECT_EQ(json.value("NumBoundaries").toInt(), 2);
    EXPECT_EQ(json.value("Boundary000000").toArray().size(), 4);
    EXPECT_EQ(json.value("Boundary000001").toArray().size(), 4);
    const QJsonObject props = json.value("properties").toObject();
    EXPECT_FALSE(props.contains("LabelHashes"));  // no labels: the stale entry goes
    EXPECT_TRUE(props.contains("k"));
    const QJsonObject info = json.value("ArchitecturalInfo").toObject();
    EXPECT_EQ(info.value("Version").toInt(), 2);
    EXPECT_EQ(info.value("Type").toInt(), 0);
    EXPECT_TRUE(e.properties.contains("LabelHashes"));  // the element is not changed

    e.label_hashes = {"bbbbbbbbb", "AAAAAAAAA"};
    QJsonObject labelled;
    e.to_json(labelled);
    const QJsonObject hashes = labelled.value("properties").toObject().value("LabelHashes").toObject();
    // Written in ascending order, not in the order given above; uppercase letters sort before
    // lowercase ones.
    EXPECT_EQ(hashes.value("value").toArray(), (QJsonArray{"AAAAAAAAA", "bbbbbbbbb"}));
}

// Saves three elements with gaps in their ids and with all display state switched on. Geometry,
// labels and properties have to survive loading; ids and display state must not.
TEST_F(SurfaceElementFile, RoundTripRenumbersAndResetsDisplayState)
{
    SurfaceElementMap map;
    // Creates 0x10000 to 0x10007, of which five are removed again, leaving gaps before and between
    // the survivors.
    for (int i = 0; i < 8; ++i) {
        std::shared_ptr<SurfaceElement> e;
        map.create_element(e);
    }
    for (const int32_t gone : {0x10001, 0x10002, 0x10003, 0x10004, 0x10006})
        map.remove_element(gone);
    ASSERT_EQ(element_ids(map), (std::vector<int32_t>{0x10000, 0x10005, 0x10007}));
    auto a = map.get_element(0x10000);
    auto b = map.get_element(0x10005);
    auto c = map.get_element(0x10007);
    ASSERT_TRUE(merge_boundaries(*a, rect(0, 0, 4, 4), nullptr, nullptr));
    ASSERT_TRUE(merge_boundaries(*a, rect(1, 1, 2, 2), nullptr, nullptr));
    // Carries a label and a constraint point with its normal, to check that data attached to a
    // single vertex is stored as well.
    ConstraintVertex labelled(Vec3d(10, 0, 0));
    labelled.label_hashes.insert("VVVVVVVVV");
    labelled.constraint_points.push_back(Vec3d(10, 0, 0));
    labelled.constraint_normals.push_back(Vec3d(1, 0, 0));
    ASSERT_TRUE(merge_boundaries(*b, {labelled, vtx(12, 0), vtx(12, 0, 2), vtx(10, 0, 2)}, nullptr, nullptr));
    b->label_hashes = {"LLLLLLLLL"};
    b->properties.set_double("height", 2.5);
    b->architectural_info.m_elementType = 2;
    b->architectural_info.m_properties.set_int("SubType", 1);
    ASSERT_TRUE(merge_boundaries(*c, rect(0, 0, 1, 1, 5), nullptr, nullptr));
    // Each of these states differs from what a loaded element should have, so the checks at the
    // end can't pass by accident.
    map.set_all_state_bit2(true);
    map.set_all_hovered(true);
    map.set_all_enabled(false);
    map.set_all_unpickable(true);

    const QString file = path("surfaces.json");
    ASSERT_TRUE(map.save(file));
    // Saved as Snappy-compressed CBOR, not as text.
    {
        // The raw bytes must fail to parse as JSON text, which shows that the file was not written
        // in text form.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QJsonParseError error;
        QJsonDocument::fromJson(f.readAll(), &error);
        EXPECT_NE(error.error, QJsonParseError::NoError);
    }
    QJsonObject root;
    ASSERT_TRUE(loadJsonRoot(file, root));
    EXPECT_EQ(root.value("Version").toInt(), 2);
    QJsonObject payload;
    ASSERT_TRUE(decode_json(root.value("Data").toObject(), payload));
    EXPECT_EQ(payload.value("SurfaceElements").toArray().size(), 3);

    // A second save keeps the first file in "Versioning".
    ASSERT_TRUE(map.save(file));
    EXPECT_EQ(QDir(path("Versioning")).entryList(QDir::Files).size(), 1);

    SurfaceElementMap loaded;
    std::shared_ptr<SurfaceElement> stale;
    // Takes 0x10000 before loading. If load kept it, the loaded ids would run up to 0x10003.
    loaded.create_element(stale);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loaded.load(file));
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(out.rfind("Loading 3 surfaces...\n", 0), 0u) << out;
    EXPECT_NE(out.find("Insert tag: LLLLLLLLL\n"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 5), "done\n");

    // 0x10000, 0x10005 and 0x10007 become consecutive, in the same order.
    ASSERT_EQ(element_ids(loaded), (std::vector<int32_t>{0x10000, 0x10001, 0x10002}));
    const auto la = loaded.get_element(0x10000);
    const auto lb = loaded.get_element(0x10001);
    const auto lc = loaded.get_element(0x10002);
    EXPECT_EQ(la->boundaries.size(), 2u);
    // The area is computed on loading: the 4 x 4 outline minus the 1 x 1 hole, 16 - 1 = 15.
    EXPECT_DOUBLE_EQ(la->area, 15.0);
    EXPECT_EQ(positions(la->boundaries[1]), positions(a->boundaries[1]));
    EXPECT_EQ(lb->label_hashes, b->label_hashes);
    double height = 0.0;
    EXPECT_TRUE(lb->properties.get_double("height", height));
    EXPECT_EQ(height, 2.5);
    // b never had this property itself; it was added to the file from label_hashes and stays among
    // the loaded properties.
    EXPECT_TRUE(lb->properties.contains("LabelHashes"));
    EXPECT_EQ(lb->architectural_info.m_elementType, 2);
    EXPECT_TRUE(lb->architectural_info.m_properties.contains("SubType"));
    EXPECT_EQ(lb->boundaries[0].vertices[0].label_hashes, labelled.label_hashes);
    EXPECT_EQ(lb->boundaries[0].vertices[0].constraint_normals.size(), 1u);
    EXPECT_DOUBLE_EQ(lb->area, 4.0);
    EXPECT_DOUBLE_EQ(lc->boundaries[0].vertices[2].position[2], 5.0);
    for (const auto& [id, e] : loaded) {
        EXPECT_TRUE(e->is_enabled());
        EXPECT_FALSE(e->is_unpickable());
        for (const auto& boundary : e->boundaries) {
            EXPECT_EQ(boundary.vertex_state_count(2), 0u);
            EXPECT_FALSE(boundary.is_hovered());
        }
    }
}

// Runs load on one file per row. Trouble at the root leaves an empty map. Trouble in an element
// ends the loading there: the elements before it and the faulty one itself stay in the map, while
// later ones are not read.
TEST_F(SurfaceElementFile, LoadResults)
{
    const QJsonObject good = element({rect(0, 0, 1, 1)});
    QJsonObject noCount = good;
    noCount.remove("NumBoundaries");
    QJsonObject badInfo = element({rect(0, 0, 1, 1)});
    badInfo.insert("ArchitecturalInfo",
                   QJsonObject{{"Type", 1}, {"Properties", QJsonObject{{"x", QJsonObject{{"type", "bogus"}, {"value", 1}}}}}});
    // Announces one boundary but has no "Boundary000000" key. The result is a boundary without
    // vertices, which can't be triangulated.
    const QJsonObject emptyPrimary{{"NumBoundaries", 1}};
    // The count must be rejected before it is used for allocating or looping; the element then
    // ends up without boundaries.
    const QJsonObject hugeCount{{"NumBoundaries", 1000000000}};

    struct Row {
        const char* name;
        std::function<void(const QString&)> write;  // writes the file (nothing: missing)
        bool result;
        size_t elements;
        // Checks on the last element, when there is one.
        std::function<void(const SurfaceElement&)> last;
    };
    // The returned lambda keeps its own copy of the root, since the argument is a temporary that
    // is gone when the row runs. A failed ASSERT in it leaves only the lambda, not the test.
    auto root = [](const QJsonObject& r) { return [r](const QString& name) { ASSERT_TRUE(write_root(name, r)); }; };
    auto none = [](const SurfaceElement&) {};
    const std::vector<Row> rows = {
        {"missing file", [](const QString&) {}, false, 0, none},
        {"no version", root(QJsonObject{{"SurfaceElements", QJsonArray{good}}}), false, 0, none},
        {"version 1 without elements", root(QJsonObject{{"Version", 1}}), false, 0, none},
        {"version 2 without data", root(QJsonObject{{"Version", 2}, {"SurfaceElements", QJsonArray{good}}}), false, 0, none},
        {"data not decodable", root(QJsonObject{{"Version", 2}, {"Data", QJsonObject{{"Data", "###"}}}}), false, 0, none},
        {"data without elements",
         [&](const QString& name) {
             // Decodes properly but has no "SurfaceElements" key, unlike the row above, where
             // decoding itself fails.
             QJsonObject data;
             encode_json(QJsonObject{{"Other", 1}}, data);
             ASSERT_TRUE(write_root(name, QJsonObject{{"Version", 2}, {"Data", data}}));
         },
         false, 0, none},
        {"unknown version", root(QJsonObject{{"Version", 3}, {"SurfaceElements", QJsonArray{good}}}), true, 0, none},
        {"version 1, empty", root(QJsonObject{{"Version", 1}, {"SurfaceElements", QJsonArray{}}}), true, 0, none},
        {"version 1", root(QJsonObject{{"Version", 1}, {"SurfaceElements", QJsonArray{good, good}}}), true, 2,
         [](const SurfaceElement& e) { EXPECT_DOUBLE_EQ(e.area, 1.0); }},
        {"element without NumBoundaries", root(v2(QJsonArray{good, noCount, good})), false, 2,
         [](const SurfaceElement& e) { EXPECT_TRUE(e.boundaries.empty()); }},
        {"element with a boundary count beyond its keys", root(v2(QJsonArray{good, hugeCount})), false, 2,
         [](const SurfaceElement& e) { EXPECT_TRUE(e.boundaries.empty()); }},
        {"architectural record unreadable", root(v2(QJsonArray{good, badInfo, good})), false, 2,
         [](const SurfaceElement& e) {
             // The boundary was read before the record failed, but the mesh was not built:
             // triangulation comes last.
             EXPECT_EQ(e.boundaries.size(), 1u);
             EXPECT_EQ(e.mesh.n_faces(), 0u);
         }},
        {"element that cannot be triangulated", root(v2(QJsonArray{good, emptyPrimary, good})), false, 2,
         [](const SurfaceElement& e) {
             ASSERT_EQ(e.boundaries.size(), 1u);
             EXPECT_TRUE(e.boundaries[0].vertices.empty());
             EXPECT_EQ(e.mesh.n_faces(), 0u);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The row's index, from pointer arithmetic on the vector's storage, gives each case a file
        // of its own.
        const QString name = path(QString("case_%1.json").arg(&row - rows.data()));
        row.write(name);
        SurfaceElementMap map;
        std::shared_ptr<SurfaceElement> old;
        // An element from before the load. Rows that expect 0 elements show that it is dropped
        // even if load fails.
        map.create_element(old);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(map.load(name), row.result);
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(map.size(), row.elements);
        if (row.elements > 0) {
            // Numbering starts at 0x10000 again, so with two elements the last id is 0x10001.
            EXPECT_EQ(element_ids(map).back(), 0x10000 + static_cast<int32_t>(row.elements) - 1);
            // In each row that leaves elements, the first is the intact unit square, so a later
            // failure doesn't damage it.
            EXPECT_DOUBLE_EQ(map.begin()->second->area, 1.0);
            row.last(*std::prev(map.end())->second);
        }
    }
}

TEST_F(SurfaceElementFile, SaveFailureKeepsTheMap)
{
    SurfaceElementMap map;
    add(map, {rect(0, 0, 1, 1)});
    // A plain file where save needs a directory: nothing can be created beneath it, so opening the
    // target fails.
    QFile blocker(path("plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ErrorLogCapture log;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(map.save(path("plain-file/surfaces.json")));
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(log.has("Couldn't open save file."));
    // The failure is reported through the return value and the log, and the element is still
    // there.
    EXPECT_EQ(map.size(), 1u);
}

// Checks writing, reading back at version 2, the conversion of "AttachedFlags" at version 1, and
// the state after a failed read.
TEST(ArchitecturalElementProperties, JsonFormAndVersion1Migration)
{
    ArchitecturalElementProperties p;
    p.m_elementType = 2;
    p.m_properties.set_int("AttachedFlags", 5);
    // Starts with an unrelated key to show that to_json replaces the object instead of adding to
    // it.
    QJsonObject out{{"stale", 1}};
    ASSERT_TRUE(p.to_json(out));
    EXPECT_FALSE(out.contains("stale"));
    EXPECT_EQ(out.value("Version").toInt(), 2);
    EXPECT_EQ(out.value("Type").toInt(), 2);

    ArchitecturalElementProperties q;
    ASSERT_TRUE(q.from_json(out));
    int64_t flags = 0;
    EXPECT_TRUE(q.m_properties.get_int("AttachedFlags", flags));
    EXPECT_EQ(flags, 5);  // version 2: no migration

    struct Case {
        const char* name;
        QJsonObject properties;
        int64_t flags;
    };
    // Integers are stored as decimal strings next to a type name, so a bare JSON number would not
    // be the same form.
    auto flagEntry = [](int64_t v) { return QJsonObject{{"type", "int"}, {"value", QString::number(v)}}; };
    // Migration adds high bits that depend on the low ones: 0x5 gains 0x40 and becomes 0x45, while
    // 0xF gains all four and becomes 0xCCF. With "SubType" 2 the value stays 5, and a record
    // without the entry gets one holding 0.
    const std::vector<Case> cases = {
        {"front and left", QJsonObject{{"AttachedFlags", flagEntry(5)}}, 0x45},
        {"all sides", QJsonObject{{"AttachedFlags", flagEntry(0xF)}}, 0xF | 0x40 | 0x80 | 0x400 | 0x800},
        {"sub type 2", QJsonObject{{"AttachedFlags", flagEntry(5)}, {"SubType", flagEntry(2)}}, 5},
        {"no flags", QJsonObject{}, 0},
    };
    for (const auto& c : cases) {
        ArchitecturalElementProperties r;
        ASSERT_TRUE(r.from_json(QJsonObject{{"Type", 2}, {"Version", 1}, {"Properties", c.properties}})) << c.name;
        // Starts at -1 so that the 0 expected in the last case must really have been read.
        int64_t f = -1;
        EXPECT_TRUE(r.m_properties.get_int("AttachedFlags", f)) << c.name;
        EXPECT_EQ(f, c.flags) << c.name;
    }

    ArchitecturalElementProperties bad;
    // Set beforehand so that the reset shows: the property below is a bare number instead of a
    // type and value object, and the failed read leaves the type at 0 rather than 3.
    bad.m_elementType = 3;
    EXPECT_FALSE(bad.from_json(QJsonObject{{"Properties", QJsonObject{{"x", 1}}}}));
    EXPECT_EQ(bad.m_elementType, 0);
}
