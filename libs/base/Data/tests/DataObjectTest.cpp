/*
 * Checks the base behaviour of stored data entries, such as type flags, JSON keys, the tree row
 * and the export dialog, and also the export matrix and the file type filters. Calls written as
 * entry.DataObject::name run the base version directly, whatever the test entry overrides. Rows
 * and dialogs are scripted objects whose fields show what they were given. The display unit and
 * the dialog factory are shared by the whole process, so the tests that change them reset them
 * before they end.
 */
#include "Data/DataObject.h"
#include "Data/DataUiScripted.h"
#include "Data/FileTypeFilter.h"
#include "DataObjectTestSupport.h"
#include "Utils/UnitConverter.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace Xol;
using namespace appdata_test;

namespace {

QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

}  // namespace

TEST(DataObjectTypeTable, TenKindsWithTheirFlags)
{
    // on_demand and no_confirm vary by kind, while persistent and modified hold for all ten. Types
    // 6 and 7 share one label, so a label does not identify a type.
    struct Row { int type; bool on_demand; bool no_confirm; const char* label; };
    const Row rows[] = {{1, true, false, "Point Cloud"},     {2, false, false, "Surface Model"},
                        {3, true, false, "Colored Mesh"},    {4, true, true, "Sketch"},
                        {5, false, false, "Point Model"},    {6, false, true, "Generated Data"},
                        {7, false, true, "Generated Data"},  {8, true, true, "Floorplan"},
                        {9, false, false, "Measurements"},   {10, true, false, "Mesh"}};
    for (const Row& row : rows)
    {
        const DataObjectTypeInfo* info = data_object_type_info(row.type);
        ASSERT_NE(info, nullptr) << row.type;
        EXPECT_TRUE(info->persistent);
        EXPECT_TRUE(info->modified);
        EXPECT_EQ(info->on_demand, row.on_demand) << row.type;
        EXPECT_EQ(info->delete_without_confirmation, row.no_confirm) << row.type;
        EXPECT_EQ(data_object_type_label(row.type), QString(row.label));
    }
    // Numbers outside 1 to 10 give null, so callers have to check the result before using it.
    EXPECT_EQ(data_object_type_info(0), nullptr);
    EXPECT_EQ(data_object_type_info(11), nullptr);
    EXPECT_EQ(data_object_type_info(42), nullptr);
}

TEST(DataObjectBase, NewEntryHasTimestampFlagsAndEmptyBox)
{
    // Reading the clock before and after construction brackets the timestamp without assuming how
    // long construction takes.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    TestEntry entry("ABCDEFGHI", Sketch2DObjectType);
    EXPECT_GE(entry.timestamp, before);
    EXPECT_LE(entry.timestamp, QDateTime::currentMSecsSinceEpoch());
    EXPECT_TRUE(entry.modified);
    EXPECT_TRUE(entry.on_demand);
    EXPECT_TRUE(entry.delete_without_confirmation);
    Vec3d lo, hi;
    entry.get_bounding_box(lo, hi);
    for (int i = 0; i < 3; ++i)
    {
        // The box starts inverted, with the largest float as its minimum and the negative of it as
        // its maximum. The first point merged in by min and max then replaces both.
        EXPECT_EQ(lo[i], 3.4028234663852886e38);
        EXPECT_EQ(hi[i], -3.4028234663852886e38);
    }
}

TEST(DataObjectBase, TimestampReading)
{
    struct Case { const char* json; bool ok; std::int64_t timestamp; };
    // A missing key is valid and gives -1, while a key that cannot be read in full gives false.
    // The value is still overwritten on failure: "12x" leaves 12, and a JSON number or an empty
    // string leaves 0.
    const Case cases[] = {
        {"{}", true, -1},
        {R"({"timestamp":"1650000000123"})", true, 1650000000123},
        {R"({"timestamp":"-5"})", true, -5},
        {R"({"timestamp":"12x"})", false, 12},
        {R"({"timestamp":1650000000123})", false, 0},  // a number is not the stored form
        {R"({"timestamp":""})", false, 0},
    };
    for (const Case& c : cases)
    {
        TestEntry entry("ABCDEFGHI", 2);
        EXPECT_EQ(entry.DataObject::from_json(parse(c.json), "/base"), c.ok) << c.json;
        EXPECT_EQ(entry.timestamp, c.timestamp) << c.json;
        // The base directory is taken over even when the timestamp is refused.
        EXPECT_EQ(entry.base_directory, "/base");
    }
}

TEST(DataObjectBase, BaseKeysWrittenOnlyWhenSet)
{
    TestEntry entry("ABCDEFGHI", 2);
    // A fixed value replaces the construction time, so the whole object can be compared.
    entry.timestamp = 1650000000123;
    QJsonObject json;
    ASSERT_TRUE(entry.DataObject::to_json(json, "/b"));
    EXPECT_EQ(json, parse(R"({"timestamp":"1650000000123"})"));

    // -1 stands for no timestamp and is not written. Reading an object without the key gives -1
    // again, so the state survives a round trip.
    entry.timestamp = -1;
    json = {};
    entry.DataObject::to_json(json, "/b");
    EXPECT_TRUE(json.isEmpty());

    entry.name = "North wall";
    entry.tag = "t1";
    entry.timestamp = 7;
    json = {};
    entry.DataObject::to_json(json, "/b");
    EXPECT_EQ(json, parse(R"({"name":"North wall","tag":"t1","timestamp":"7"})"));

    TestEntry back("ABCDEFGHI", 2);
    EXPECT_TRUE(back.DataObject::from_json(json, "/b"));
    EXPECT_EQ(back.name, "North wall");
    EXPECT_EQ(back.tag, "t1");
    EXPECT_EQ(back.timestamp, 7);
}

TEST(DataObjectBase, StaleExportPathIsDroppedAndMarksModified)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("wall.dxf");
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file stays empty, because its existence is what counts.
    f.close();

    TestEntry entry("ABCDEFGHI", 2);
    // A new entry starts out modified, so the flag is cleared first; otherwise the checks below
    // could not tell who set it.
    entry.modified = false;
    QJsonObject json{{"exported_to", existing}};
    entry.DataObject::from_json(json, dir.path());
    EXPECT_EQ(entry.exported_to, existing);
    EXPECT_FALSE(entry.modified);
    EXPECT_EQ(entry.exported_base_name(), "wall");

    // The same entry is read again with a path that does not exist. The path is dropped and the
    // entry marked as modified, because its state no longer matches the JSON it came from.
    json["exported_to"] = dir.filePath("gone.dxf");
    entry.DataObject::from_json(json, dir.path());
    EXPECT_TRUE(entry.exported_to.isEmpty());
    EXPECT_TRUE(entry.modified);
    EXPECT_TRUE(entry.exported_base_name().isEmpty());
    QJsonObject out;
    entry.DataObject::to_json(out, dir.path());
    EXPECT_FALSE(out.contains("exported_to"));
}

TEST(DataObjectBase, BaseTypeNameIgnoresTheName)
{
    struct Plain : TestEntry
    {
        using TestEntry::TestEntry;
        // Leads back to the base version, which returns the label of the type even when a name is
        // set. TestEntry itself prefers the name, as the second half shows.
        QString type_name() const override { return DataObject::type_name(); }
    } plain("ABCDEFGHI", 6);
    plain.name = "mine";
    EXPECT_EQ(plain.type_name(), "Generated Data");

    TestEntry kind("ABCDEFGHJ", 9);
    EXPECT_EQ(kind.type_name(), "Measurements");
    kind.name = "mine";
    EXPECT_EQ(kind.type_name(), "mine");
}

TEST(DataObjectBase, DuplicationFromFilesIsRefusedByTheBase)
{
    TestEntry entry("ABCDEFGHI", 4);
    testing::internal::CaptureStderr();
    // The base logs the refusal and returns false, so a type that supports duplication has to
    // override this method.
    EXPECT_FALSE(entry.DataObject::load_data_from_other_existing("/b", "OTHERHASH"));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
              "load_data_from_other_existing is not provided by the derived class\n");
}

TEST(DataObjectBase, TreeRowShowsExportAndName)
{
    TestEntry entry("ABCDEFGHI", 2);
    ScriptedDataTreeRow row;
    entry.update_tree_item();  // no row: nothing happens
    // The entry holds a plain pointer to a local row, so the row must live as long as the entry
    // uses it.
    entry.tree_item = &row;
    entry.update_tree_item();
    EXPECT_EQ(row.text(), "Surface Model");
    EXPECT_TRUE(row.exported_tool_tip.isEmpty());
    EXPECT_TRUE(row.exported_icon.isEmpty());

    entry.exported_to = "/x/model.obj";
    entry.name = "Model";
    entry.update_tree_item();
    EXPECT_EQ(row.text(), "Model");
    EXPECT_EQ(row.exported_icon, ":IconCheck");
    EXPECT_EQ(row.exported_tool_tip, "Exported to: \"/x/model.obj\"");

    ScriptedDataTreeRow bare(false, false);
    entry.tree_item = &bare;
    // exported_to is still set from above, yet this row ends up without an icon, and its text is
    // updated all the same.
    entry.update_tree_item();
    EXPECT_EQ(bare.text(), "Model");
    EXPECT_TRUE(bare.exported_icon.isEmpty());
}

TEST(DataObjectBase, ExportDialogComesFromTheInstalledFactory)
{
    std::shared_ptr<ScriptedExportDialog> made;
    // The lambda captures made by reference, so the factory must not stay installed after this
    // test returns.
    set_export_dialog_factory([&](const ExportDialogRequest& request) {
        made = std::make_shared<ScriptedExportDialog>(request);
        return made;
    });
    TestEntry entry("ABCDEFGHI", 2);
    entry.name = "Walls";
    std::shared_ptr<ExportDialog> dialog;
    entry.show_export_dialog(dialog, nullptr, "/projects", true);
    // Removed before the first ASSERT, so that an early return cannot leave a factory behind that
    // refers to a dead local.
    set_export_dialog_factory(nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(dialog.get(), made.get());
    EXPECT_EQ(made->request.directory, "/projects");
    EXPECT_EQ(made->request.default_file_name, "Walls");
    EXPECT_TRUE(made->user_coordinates_visible);
    made->user_coordinates = true;
    // The last argument of show_export_dialog made the user coordinates option visible. The
    // watertight option was not shown, so setting its state has no effect on what the dialog
    // reports.
    made->watertight = true;  // never shown: reads as false
    EXPECT_TRUE(dialog->user_coordinates_checked());
    EXPECT_FALSE(dialog->watertight_checked());
}

TEST(ExportTransformTest, UnitScale)
{
    UnitConverter::UnitPtr& unit = UnitConverter::instance();
    // The type and the feet standard are noted as plain numbers, because the loop goes on to
    // change the unit they are read from.
    const int saved_type = unit->m_unitType;
    const int saved_standard = unit->m_feetStandard;

    struct Case { int display_unit; bool mm; double scale; const char* unit; };
    // The scale turns metres into the unit of the exported file: one metre is 1 / 0.3048, about
    // 3.2808 ft. Centimetre and millimetre displays still export in metres, and feet with inches
    // export in feet. The mm flag overrides the display unit and gives 1000.
    const Case cases[] = {
        {Units::METER, false, 1.0, "m"},
        {Units::CENTIMETER, false, 1.0, "m"},
        {Units::MILLIMETER, false, 1.0, "m"},
        {Units::FOOT, false, 1.0 / 0.3048, "ft"},
        {Units::INCH, false, 1.0 / 0.0254, "in"},
        {Units::FOOT_AND_INCH, false, 1.0 / 0.3048, "ft"},
        {Units::FOOT, true, 1000.0, "mm"},
        {Units::METER, true, 1000.0, "mm"},
    };
    for (const Case& c : cases)
    {
        UnitConverter::create_unit(unit, c.display_unit, Units::INTERNATIONAL);
        ExportTransform t;
        t.export_in_mm = c.mm;
        double scale = 0.0;
        std::string name;
        t.unit_scale(scale, name);
        EXPECT_NEAR(scale, c.scale, 1e-9) << c.display_unit;
        EXPECT_EQ(name, c.unit) << c.display_unit;
    }
    UnitConverter::create_unit(unit, saved_type, saved_standard);
}

TEST(ExportTransformTest, ComputeMatrixChoosesOneTransformAndScalesAfterIt)
{
    ExportTransform t;
    t.scene_translation = Vec3d(10.0, 20.0, 30.0);
    t.user_matrix = Matrix4x4::translation(Vec3d(1.0, 2.0, 3.0));

    testing::internal::CaptureStdout();
    // Both transforms are filled in but neither is switched on, so the result is the pure scale
    // and nothing is printed.
    Matrix4x4 m = t.compute_matrix(2.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(m, Matrix4x4::scaling(Vec3d(2.0, 2.0, 2.0)));

    t.use_scene_translation = true;
    testing::internal::CaptureStdout();
    m = t.compute_matrix(1000.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Transformation: scene translation\n");
    // The translation comes first: (1 + 10) * 1000 = 11000 and (1 + 30) * 1000 = 31000. Scaling
    // first would give 1010 for x.
    const Vec3d p = m.transform_point(Vec3d(1.0, 1.0, 1.0));
    EXPECT_DOUBLE_EQ(p[0], 11000.0);
    EXPECT_DOUBLE_EQ(p[2], 31000.0);

    t.export_to_user_coordinates = true;  // wins over the scene translation
    testing::internal::CaptureStdout();
    // With both switches on, the user matrix replaces the scene translation and is not combined
    // with it. A scale of 1 leaves it unchanged, so it can be compared directly.
    m = t.compute_matrix(1.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Transformation: user\n");
    EXPECT_EQ(m, t.user_matrix);
}

TEST(FileTypeFilterListTest, FilterStringIndexAndSuffix)
{
    FileTypeFilterList list{{{"ply"}, "Polygon File Format", 0}, {{"rcp"}, "Autodesk ReCap Project", 0}};
    EXPECT_EQ(list.filter_string(true),
              "All types (*.ply *.rcp);;Polygon File Format (*.ply);;Autodesk ReCap Project (*.rcp)");
    EXPECT_EQ(list.filter_string(false), "Polygon File Format (*.ply);;Autodesk ReCap Project (*.rcp)");
    EXPECT_EQ(FileTypeFilterList().filter_string(false), "");
    // The combined entry is written even for an empty list, with nothing between the parentheses.
    EXPECT_EQ(FileTypeFilterList().filter_string(true), "All types ()");
    // The lookup compares the complete filter text, pattern included, in the form filter_string
    // produces.
    EXPECT_EQ(list.index_of_filter("Autodesk ReCap Project (*.rcp)"), 1);
    EXPECT_EQ(list.index_of_filter("nothing"), -1);
    EXPECT_TRUE(list.has_suffix("a.ply"));
    // Suffixes are compared with their case. That is why fix_suffix below turns cloud.PLY into
    // cloud.PLY.ply.
    EXPECT_FALSE(list.has_suffix("a.PLY"));

    struct Case { const char* name; const char* filter; bool ok; const char* result; };
    const Case cases[] = {
        {"/x/cloud", "Polygon File Format (*.ply)", true, "/x/cloud.ply"},
        {"/x/cloud.ply", "Polygon File Format (*.ply)", true, "/x/cloud.ply"},
        {"/x/cloud.PLY", "Polygon File Format (*.ply)", true, "/x/cloud.PLY.ply"},
        {"/x/cloud", "Unknown (*.xyz)", false, "/x/cloud"},
    };
    for (const Case& c : cases)
    {
        QString name = c.name;
        testing::internal::CaptureStdout();
        // fix_suffix edits the name in place. It returns true when the filter is known, even if
        // the suffix was already there, and with an unknown filter it returns false and leaves the
        // name as it was.
        EXPECT_EQ(list.fix_suffix(name, c.filter), c.ok) << c.name;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(name, c.result);
    }
    QString name = "x";
    EXPECT_FALSE(FileTypeFilterList().fix_suffix(name, "Polygon File Format (*.ply)"));
}
