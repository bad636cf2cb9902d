/*
 * Checks how a floor plan is written to and read from its document, from the whole file down to
 * the bytes of one contour record. A filled plan is saved, loaded into a second plan and compared
 * with the first. The other cases take the plan's JSON root in memory, remove or spoil parts of
 * it, write it with saveJsonRoot and load that file. A failed load is judged by its reason text
 * and by the target plan's JSON, which has to be the same before and after.
 */
#include "FloorPlanTestSupport.h"

#include "File/JsonFile.h"
#include "FloorPlans/RectifierConstraints.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

namespace Xol {
namespace {

using FileTestRectifier = FloorPlanRectifier;

// A plan with a model, a non-default scale and setting, two measurements, two constraints and
// contour points in sections 0 and 2 (section 1 empty).
void file_test_plan(FloorPlan& plan)
{
    floor_plan_test_fill(plan);
    plan.m_sceneToSvg.set_scale(75);
    plan.m_planSettings.m_values.set_double("GridSize", 0.125);
    plan.m_planSettings.set_flag(FloorPlanSettings::ShowCeilingPoints, true);
    plan.m_planSettings.set_contour_color(0, QColor("#123456"));
    plan.add_user_constraint(std::make_shared<FileTestRectifier::CoincidentConstraint>(1.5, 0, 1));
    plan.add_user_constraint(std::make_shared<FileTestRectifier::PositionalConstraint>(2.5, 0.25, -3.5, 2));
    // The values are picked to expose rounding: -0.1f has no exact binary form, and 1e-7f and 1e6f
    // lie far apart in magnitude. The round trip below compares them bit by bit.
    plan.set_contour_points(0, {Vec2f(1, 2), Vec2f(-0.1f, 1e-7f), Vec2f(3.25f, 1e6f)});
    plan.set_contour_points(2, {Vec2f(0.5f, 0.75f)});
}

// Runs a to_json writer on an empty object and returns the result, so that two objects can be
// compared in one expression through what they write. A member that to_json leaves out is
// therefore not compared.
QJsonObject file_test_json(const std::function<void(QJsonObject&)>& write)
{
    QJsonObject o;
    write(o);
    return o;
}

TEST(FloorPlanFile, PlanSurvivesSaveAndLoadFieldByField)
{
    ASSERT_TRUE(floor_plan_test_app());
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.json");
    FloorPlan plan;
    file_test_plan(plan);
    ASSERT_TRUE(plan.save(path));

    FloorPlan loaded;
    QString why;
    ASSERT_TRUE(loaded.load(path, &why)) << why.toStdString();
    ASSERT_TRUE(loaded.m_floorModel);
    EXPECT_EQ(file_test_json([&](QJsonObject& o) { loaded.m_floorModel->to_json(o); }),
              file_test_json([&](QJsonObject& o) { plan.m_floorModel->to_json(o); }));
    EXPECT_EQ(loaded.m_sceneToSvg, plan.m_sceneToSvg);
    EXPECT_EQ(file_test_json([&](QJsonObject& o) { loaded.m_planSettings.m_values.to_json(o); }),
              file_test_json([&](QJsonObject& o) { plan.m_planSettings.m_values.to_json(o); }));
    EXPECT_TRUE(loaded.m_planSettings.flag(FloorPlanSettings::ShowCeilingPoints));
    ASSERT_EQ(loaded.m_measurements.size(), 2u);
    // The dynamic casts verify that the loader rebuilt the right kind of measurement in the saved
    // order. The source plan's entries are cast statically further down, which relies on the fill
    // function adding the point-to-point one first and the point-to-line one second.
    const auto* pp = dynamic_cast<FloorPlan::PointPointMeasurement*>(loaded.m_measurements[0].get());
    const auto* pl = dynamic_cast<FloorPlan::PointLineMeasurement*>(loaded.m_measurements[1].get());
    ASSERT_TRUE(pp && pl);
    const auto* ppIn = static_cast<FloorPlan::PointPointMeasurement*>(plan.m_measurements[0].get());
    const auto* plIn = static_cast<FloorPlan::PointLineMeasurement*>(plan.m_measurements[1].get());
    EXPECT_EQ(pp->m_offset, ppIn->m_offset);
    EXPECT_EQ(pp->m_vh0, ppIn->m_vh0);
    EXPECT_EQ(pp->m_vh1, ppIn->m_vh1);
    EXPECT_EQ(pl->m_offset, plIn->m_offset);
    EXPECT_EQ(pl->m_vh0, plIn->m_vh0);
    EXPECT_EQ(pl->m_he, plIn->m_he);
    // Compares addresses: a loaded measurement must belong to the scene of the plan that loaded
    // it, not to the one it was saved from.
    EXPECT_EQ(pp->scene(), &loaded.m_scene);
    ASSERT_EQ(loaded.m_userConstraints.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(file_test_json([&](QJsonObject& o) { loaded.m_userConstraints[i]->to_json(o); }),
                  file_test_json([&](QJsonObject& o) { plan.m_userConstraints[i]->to_json(o); }));
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& a = loaded.m_contourPoints[i].m_points;
        const auto& b = plan.m_contourPoints[i].m_points;
        ASSERT_EQ(a.size(), b.size());
        // memcmp compares the floats' bits, so even a change in the last digit fails. The empty
        // check keeps a possibly null data() pointer of section 1 out of memcmp, where null is not
        // allowed even for zero bytes.
        EXPECT_EQ(0, a.empty() ? 0 : std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec2f)));
    }
    EXPECT_TRUE(loaded.m_scene.items().isEmpty()) << "loading draws nothing";

    // The file is Snappy-compressed CBOR holding exactly the plan's keys.
    QJsonObject root;
    ASSERT_TRUE(loadJsonRoot(path, root));
    QStringList keys = root.keys();
    // Sorted because the expected list is in alphabetical order. Comparing whole lists catches an
    // extra key as well as a missing one.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"ContourPoints1m", "ContourPoints2m", "ContourPoints3m", "FloorModel", "Measurements",
                                 "SceneToSvgTransform", "Settings", "UserRectificationConstraints", "Version"}));
    EXPECT_EQ(root.value("Version").toInt(), 1);
    const QJsonObject record = root.value("Measurements").toArray().at(0).toObject();
    // The four keys are Type, Offset, Vh0 and Vh1; the failure table below shows that a
    // point-to-point record is refused without them.
    EXPECT_EQ(record.keys().size(), 4);
    EXPECT_EQ(record.value("Type").toInt(), 0);
    EXPECT_EQ(root.value("SceneToSvgTransform").toArray().size(), 9);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(file.peek(1).at(0), '{') << "not JSON text";
}

TEST(FloorPlanFile, ContourRecordsAreExact)
{
    FloorPlan::ContourPoints set(nullptr);
    QJsonObject empty;
    set.to_json(empty);
    EXPECT_EQ(empty.value("Version").toInt(), 1);
    // An empty set still writes its count, eight zero bytes, rather than an empty string.
    EXPECT_EQ(empty.value("PointData").toString(), QByteArray(8, '\0').toBase64());
    set.m_points = {Vec2f(1.0f, 2.0f)};
    QJsonObject one;
    set.to_json(one);
    // The record is an eight-byte count, lowest byte first, followed by two four-byte floats per
    // point. For the single point (1, 2) that is the count 1, then 1.0f and 2.0f, 16 bytes in all.
    const QByteArray expected = QByteArray::fromHex("0100000000000000" "0000803f" "00000040");
    EXPECT_EQ(one.value("PointData").toString(), QString::fromLatin1(expected.toBase64()));

    struct Case {
        const char* name;
        QJsonObject record;
        bool ok;
        std::size_t points;
    };
    // Builds a record without a Version key. The row with trailing bytes uses it and is expected
    // to load, so from_json does not insist on a Version here.
    const auto data = [](const QByteArray& bytes) { return QJsonObject{{"PointData", QString::fromLatin1(bytes.toBase64())}}; };
    // A count of 2 needs 8 + 2 * 8 = 24 bytes, but its row has only 16. With all count bits set,
    // the 64-bit sum 8 + count * 8 wraps round to 0, so a reader that simply compares this sum
    // with the data size would accept it.
    const Case cases[] = {
        {"no PointData", QJsonObject{{"Version", 1}}, true, 0},
        {"one point", one, true, 1},
        {"bytes behind the points", data(expected + "xyz"), true, 1},
        {"count beyond the bytes", data(QByteArray::fromHex("0200000000000000" "0000803f" "00000040")), false, 0},
        {"count that overflows", data(QByteArray::fromHex("ffffffffffffffff" "0000803f" "00000040")), false, 0},
        {"no count", data(QByteArray::fromHex("010000")), false, 0},
        {"not base64", QJsonObject{{"PointData", "#### ####"}}, false, 0},
    };
    for (const Case& c : cases) {
        FloorPlan::ContourPoints read(nullptr);
        // Start with two old points so that leftovers show up. The table expects them gone after a
        // failed read too, and after a record without PointData, which counts as a valid empty
        // set.
        read.m_points = {Vec2f(9, 9), Vec2f(8, 8)};
        EXPECT_EQ(read.from_json(c.record), c.ok) << c.name;
        EXPECT_EQ(read.m_points.size(), c.points) << c.name;
    }
}

TEST(FloorPlanFile, MinimalDocumentLoadsWithEmptyLists)
{
    ASSERT_TRUE(floor_plan_test_app());
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.json");
    FloorPlan plan;
    file_test_plan(plan);
    QJsonObject root;
    ASSERT_TRUE(plan.to_json(root));
    // These five keys are optional. The remaining four, Version, FloorModel, SceneToSvgTransform
    // and Settings, are required, as the failure table shows by removing them one at a time.
    for (const char* key : {"Measurements", "UserRectificationConstraints", "ContourPoints1m", "ContourPoints2m",
                            "ContourPoints3m"})
        root.remove(key);
    // Written as JSON text, unlike the compressed binary form that save() produces, so this also
    // shows that load() reads both.
    ASSERT_TRUE(saveJsonRoot(path, root, JsonText));
    FloorPlan loaded;
    ASSERT_TRUE(loaded.load(path));
    EXPECT_TRUE(loaded.m_measurements.empty());
    EXPECT_TRUE(loaded.m_userConstraints.empty());
    for (const auto& set : loaded.m_contourPoints)
        EXPECT_TRUE(set.m_points.empty());
}

// Each bad document fails the load and leaves the plan as it was.
TEST(FloorPlanFile, LoadFailureTable)
{
    ASSERT_TRUE(floor_plan_test_app());
    QTemporaryDir dir;
    FloorPlan source;
    file_test_plan(source);
    QJsonObject good;
    ASSERT_TRUE(source.to_json(good));

    // Appends the bad record behind the valid ones, so the loader meets it only after good entries
    // have been read; a loader that filled the plan as it went would leave traces. The list name
    // is captured as a pointer, which is fine for string literals because they live as long as the
    // program.
    const auto with_record = [](const char* list, const QJsonObject& record) {
        return [list, record](QJsonObject& root) {
            QJsonArray a = root.value(list).toArray();
            a.append(record);
            root.insert(list, a);
        };
    };
    // Replaces the whole record and gives it a Version of 1, so that only the bytes can be the
    // cause of the failure.
    const auto contour = [](const QByteArray& bytes) {
        return [bytes](QJsonObject& root) {
            root.insert("ContourPoints2m", QJsonObject{{"Version", 1}, {"PointData", QString::fromLatin1(bytes.toBase64())}});
        };
    };
    struct Case {
        const char* name;
        std::function<void(QJsonObject&)> edit;
    };
    // Each row spoils one thing in an otherwise loadable document. In the last row the count is
    // 2^61 - 1; times 8 bytes per point plus the 8 count bytes it wraps to 0 in 64 bits. The
    // out-of-range handles rely on the test model having far fewer than 99999 vertices.
    const Case cases[] = {
        {"Version 2", [](QJsonObject& r) { r.insert("Version", 2); }},
        {"no Version", [](QJsonObject& r) { r.remove("Version"); }},
        {"no FloorModel", [](QJsonObject& r) { r.remove("FloorModel"); }},
        {"model without BasePlane",
         [](QJsonObject& r) {
             // value() returns a copy, so the shortened model has to be inserted again for the
             // edit to reach the root.
             QJsonObject m = r.value("FloorModel").toObject();
             m.remove("BasePlane");
             r.insert("FloorModel", m);
         }},
        {"8-entry transform", [](QJsonObject& r) { r.insert("SceneToSvgTransform", QJsonArray{1, 0, 0, 0, 1, 0, 0, 0}); }},
        {"10-entry transform",
         [](QJsonObject& r) { r.insert("SceneToSvgTransform", QJsonArray{1, 0, 0, 0, 1, 0, 0, 0, 1, 0}); }},
        {"no transform", [](QJsonObject& r) { r.remove("SceneToSvgTransform"); }},
        {"no Settings", [](QJsonObject& r) { r.remove("Settings"); }},
        {"Settings entry without type", [](QJsonObject& r) { r.insert("Settings", QJsonObject{{"GridSize", 0.1}}); }},
        {"measurement without Type", with_record("Measurements", {{"Offset", 0.1}, {"Vh0", 0}, {"Vh1", 1}})},
        {"point-to-point without Vh1", with_record("Measurements", {{"Type", 0}, {"Offset", 0.1}, {"Vh0", 0}})},
        {"point-to-line without He", with_record("Measurements", {{"Type", 1}, {"Offset", 0.1}, {"Vh0", 0}})},
        {"measurement without Offset", with_record("Measurements", {{"Type", 0}, {"Vh0", 0}, {"Vh1", 1}})},
        {"measurement Type 2", with_record("Measurements", {{"Type", 2}, {"Offset", 0.1}, {"Vh0", 0}, {"Vh1", 1}})},
        {"measurement vertex outside the model",
         with_record("Measurements", {{"Type", 0}, {"Offset", 0.1}, {"Vh0", 0}, {"Vh1", 100000}})},
        {"measurement halfedge outside the model",
         with_record("Measurements", {{"Type", 1}, {"Offset", 0.1}, {"Vh0", 0}, {"He", -2}})},
        {"constraint Type 9", with_record("UserRectificationConstraints", {{"Type", 9}, {"Weight", 1}, {"Vh0", 0}})},
        {"constraint without Type", with_record("UserRectificationConstraints", {{"Weight", 1}, {"Vh0", 0}, {"Vh1", 1}})},
        {"constraint without its keys", with_record("UserRectificationConstraints", {{"Type", 1}, {"Weight", 1}, {"Vh0", 0}})},
        {"constraint vertex outside the model",
         with_record("UserRectificationConstraints", {{"Type", 1}, {"Weight", 1}, {"Vh0", 0}, {"Vh1", 99999}})},
        {"contour count beyond its bytes", contour(QByteArray::fromHex("0300000000000000" "0000803f" "00000040"))},
        {"contour count overflowing", contour(QByteArray::fromHex("ffffffffffffff1f"))},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A copy per row; the edit must not carry over into the next one.
        QJsonObject root = good;
        c.edit(root);
        const QString path = dir.filePath(QStringLiteral("bad-%1.json").arg(n++));
        ASSERT_TRUE(saveJsonRoot(path, root, JsonText)) << c.name;
        FloorPlan plan;
        // The target is filled beforehand, because a load that cleared or half replaced an empty
        // plan could go unnoticed.
        file_test_plan(plan);
        QJsonObject before;
        ASSERT_TRUE(plan.to_json(before));
        QString why;
        EXPECT_FALSE(plan.load(path, &why)) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;
        QJsonObject after;
        ASSERT_TRUE(plan.to_json(after)) << c.name;
        EXPECT_EQ(after, before) << c.name << ": the plan must stay as it was";
    }
    FloorPlan plan;
    // The reason pointer is left out here, which load() has to accept on its failure path too.
    EXPECT_FALSE(plan.load(dir.filePath("missing.json")));
    EXPECT_FALSE(plan.m_floorModel);
}

TEST(FloorPlanFile, SaveWithoutModelOrWritableFolderFails)
{
    ASSERT_TRUE(floor_plan_test_app());
    QTemporaryDir dir;
    FloorPlan empty;
    const QString path = dir.filePath("none.json");
    EXPECT_FALSE(empty.save(path));
    // A refused save must not even leave an empty file behind.
    EXPECT_FALSE(QFile::exists(path));

    FloorPlan plan;
    file_test_plan(plan);
    // The parent folders do not exist, and save() is expected to fail rather than create them.
    const QString unwritable = dir.filePath("no/such/folder/plan.json");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(plan.save(unwritable));
    // Fetching the captured text also ends the capture. The message must name the full path, so
    // that a user can tell which file was not written.
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("Could not save: " + unwritable.toStdString()),
              std::string::npos);
}

}  // namespace
}  // namespace Xol
