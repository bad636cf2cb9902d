// Floor-plan exports read back by real readers: DXF audited by ezdxf, the CSV area report by a
// small RFC 4180 reader under a C and a German locale, the workbook by openpyxl, the SVG by
// QSvgRenderer and the XML project by QXmlStreamReader against a golden file.

#include "FloorPlanDrawingFixture.h"
#include "FloorPlanTestSupport.h"
#include "Data/DataObject.h"
#include "FloorPlans/FloorPlanExport.h"
#include "Geometry/Polygon2D.h"
#include "Utils/UnitConverter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <map>

namespace Xol {
namespace {

// One DXF group, which is a code line followed by a value line. The code gives the value its
// meaning: 0 starts a record, 2 is a name, 8 a layer, 6 a line type, 62 a colour, 10 and 20 are x
// and y, and 40 is a text height.
struct ExportTestGroup {
    int code;
    QString value;
};

// Reads the whole file and pairs its lines into groups. A file that can't be opened gives an empty
// list, so the counts and positions checked by the caller fail instead of this helper.
std::vector<ExportTestGroup> export_test_dxf_groups(const QString& path)
{
    QFile file(path);
    std::vector<ExportTestGroup> groups;
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    // Splitting at CR LF makes the line ending part of the check: a file with bare LF stays one
    // piece and yields no groups at all.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    // Stops when no value line is left. "0", "SECTION", "2", "ENTITIES", each ended by CR LF,
    // split into five pieces with the last one empty; i takes 0 and 2, and at 4 the test 5 < 5
    // ends the loop.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        groups.push_back({lines[i].trimmed().toInt(), lines[i + 1]});
    return groups;
}

// Entity counts and the layers in the order they first receive an entity.
struct ExportTestEntities {
    // Keyed by the entity's type name. A kind that doesn't occur has no entry, so a reader must
    // use count() before at() or expect an exception.
    std::map<QString, int> counts;
    QStringList layers;
};

// Walks the groups once with a flag: everything before the ENTITIES name is passed over, and the
// first ENDSEC after it ends the walk, so records in the header, tables or blocks don't count.
ExportTestEntities export_test_entities(const std::vector<ExportTestGroup>& groups)
{
    ExportTestEntities out;
    bool inEntities = false;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const ExportTestGroup& g = groups[i];
        if (g.code == 2 && g.value == QLatin1String("ENTITIES"))
            inEntities = true;
        if (!inEntities)
            continue;
        if (g.code == 0 && g.value == QLatin1String("ENDSEC"))
            break;
        // A POLYLINE is followed by its VERTEX records and a SEQEND. Leaving these out makes one
        // polyline count as one entity, whatever its number of points.
        if (g.code == 0 && g.value != QLatin1String("VERTEX") && g.value != QLatin1String("SEQEND"))
            ++out.counts[g.value];
        // The layer groups of vertices are looked at too, since this test doesn't depend on the
        // record's kind. Appending only new names keeps the order of first use, which the tests
        // compare.
        if (g.code == 8 && !out.layers.contains(g.value))
            out.layers << g.value;
    }
    return out;
}

// The TABLES section as written: the LAYER records (name -> colour, line type) and the names
// of the LTYPE records.
struct ExportTestTables {
    // Layer name to its colour and line type. A name that is declared twice keeps the later
    // record.
    std::map<QString, std::pair<int, QString>> layers;
    QStringList line_types;
};

// Works like the walk over the entities, but within the TABLES section, and collects each record's
// groups up to the next record.
ExportTestTables export_test_tables(const std::vector<ExportTestGroup>& groups)
{
    ExportTestTables out;
    bool inTables = false;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const ExportTestGroup& g = groups[i];
        if (g.code == 2 && g.value == QLatin1String("TABLES"))
            inTables = true;
        if (!inTables)
            continue;
        if (g.code == 0 && g.value == QLatin1String("ENDSEC"))
            break;
        // Only a record start counts. The table that holds the layers carries the same word LAYER
        // as its name, but under code 2, so it isn't taken for a layer.
        if (g.code != 0 || (g.value != QLatin1String("LAYER") && g.value != QLatin1String("LTYPE")))
            continue;
        QString name, type;
        int colour = 0;
        // Reads ahead to the next code 0, where the following record begins. The outer loop then
        // passes over the same groups again and skips them, because their code isn't 0.
        for (std::size_t j = i + 1; j < groups.size() && groups[j].code != 0; ++j) {
            if (groups[j].code == 2)
                name = groups[j].value;
            if (groups[j].code == 62)
                colour = groups[j].value.trimmed().toInt();
            if (groups[j].code == 6)
                type = groups[j].value;
        }
        if (g.value == QLatin1String("LAYER"))
            out.layers[name] = {colour, type};
        else
            out.line_types << name;
    }
    return out;
}

// Every layer that receives an entity is declared, with a colour and a declared line type.
void export_test_expect_declared(const std::vector<ExportTestGroup>& groups, const QStringList& used)
{
    // The assertions in this helper end only the helper, not the test that calls it; the test is
    // marked as failed but runs on.
    const ExportTestTables tables = export_test_tables(groups);
    ASSERT_FALSE(used.isEmpty());
    // Layer "0" has to be declared even when no entity lies on it.
    EXPECT_TRUE(tables.layers.count(QStringLiteral("0")));
    for (const QString& layer : used) {
        SCOPED_TRACE(layer.toStdString());
        ASSERT_TRUE(tables.layers.count(layer)) << "not in the LAYER table";
        const auto& [colour, type] = tables.layers.at(layer);
        // The range of DXF colour indices for a visible layer. A record without a colour group
        // keeps the 0 from the reader and fails here, and so does a negative colour, which in DXF
        // means the layer is switched off.
        EXPECT_GE(colour, 1);
        EXPECT_LE(colour, 255);
        EXPECT_TRUE(tables.line_types.contains(type)) << type.toStdString();
    }
}

// The numeric groups (code -> value) of every entity of one kind.
std::vector<std::map<int, double>> export_test_entity_numbers(const std::vector<ExportTestGroup>& groups,
                                                              const QString& kind)
{
    // Searches the whole file and not just the ENTITIES section. Within one entity a code that
    // repeats keeps its last value, and a value that isn't a number is stored as 0.
    std::vector<std::map<int, double>> out;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].code != 0 || groups[i].value != kind)
            continue;
        // The reference stays valid while it is filled, because the vector grows again only for
        // the next entity.
        std::map<int, double>& numbers = out.emplace_back();
        for (std::size_t j = i + 1; j < groups.size() && groups[j].code != 0; ++j)
            numbers[groups[j].code] = groups[j].value.toDouble();
    }
    return out;
}

// The (10, 20) pairs of every entity of one kind.
std::vector<Vec2d> export_test_positions(const std::vector<ExportTestGroup>& groups, const QString& kind)
{
    std::vector<Vec2d> out;
    // Bound as non-const because operator[] may insert: an entity without group 10 or 20 gets 0
    // for that coordinate.
    for (std::map<int, double>& numbers : export_test_entity_numbers(groups, kind))
        out.emplace_back(numbers[10], numbers[20]);
    return out;
}

// Runs the ezdxf audit; empty when it passed, "skip" without ezdxf, else its output.
// With `declaredLayers` every entity's layer must be in the file's LAYER table.
QString export_test_audit(const QString& path, const std::map<QString, int>& counts, bool declaredLayers = false)
{
    QStringList arguments{QStringLiteral(XOL_DXF_AUDIT_SCRIPT), path};
    // Each expected count becomes an argument such as LINE=14. Kinds expected to be absent are
    // passed as well, for example POINT=0.
    for (const auto& [kind, count] : counts)
        arguments << kind + QLatin1Char('=') + QString::number(count);
    if (declaredLayers)
        arguments << QStringLiteral("layers=declared");
    QProcess process;
    process.start(QStringLiteral(XOL_PYTHON), arguments);
    process.waitForFinished(60000);
    const QString output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    if (process.exitCode() == 2)
        return QStringLiteral("skip");
    // The exit code is added to the output so that a script that fails without printing still
    // returns a non-empty text; an empty one would read as a pass.
    return process.exitCode() == 0 ? QString() : output + QStringLiteral(" (exit ") + QString::number(process.exitCode()) + ")";
}

// Clears the flags numbered 0 to 9, so that a test starts with none of them set and turns on just
// the ones it checks. A flag added beyond 9 would need a higher bound here.
void export_test_flags_off(FloorPlan& plan)
{
    for (int i = 0; i < 10; ++i)
        plan.m_planSettings.set_flag(FloorPlanSettings::Flag(i), false);
}

// Everything but the file name keeps its default. The tests rely on this for exports without a
// scene translation and in the unit that is set.
ExportTransform export_test_options(const QString& path)
{
    ExportTransform options;
    options.file_name = path;
    return options;
}

// GoogleTest builds a new fixture for each test, so each has a temporary folder of its own,
// removed afterwards. File names may therefore repeat between tests, and a file found there was
// written by the test itself.
class FloorPlanExportTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies can take the
    // application and the folder as given.
    void SetUp() override
    {
        ASSERT_TRUE(floor_plan_test_app());
        ASSERT_TRUE(m_dir.isValid());
    }
    // Only joins the names; nothing is created. A path through a folder that doesn't exist can be
    // built this way as well.
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

TEST_F(FloorPlanExportTest, OffersFourFormatsAndChoosesTheWriterBySuffix)
{
    const FileTypeFilterList formats = floor_plan_file_formats();
    // Has to be fatal, since the loop below indexes four entries. The list doesn't contain "fml",
    // although the writer accepts that suffix further down.
    ASSERT_EQ(formats.size(), 4u);
    const char* suffixes[] = {"svg", "dxf", "xlsx", "csv"};
    const char* descriptions[] = {"Scalable Vector Graphics", "Drawing Interchange File", "Excel File",
                                  "Comma-separated values"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(formats[i].suffixes, QStringList{QString::fromLatin1(suffixes[i])});
        EXPECT_EQ(formats[i].description, QString::fromLatin1(descriptions[i]));
        EXPECT_EQ(formats[i].id, 0);
    }

    FloorPlan plan;
    plan.m_floorModel = floor_drawing_two_rooms();
    export_test_flags_off(plan);
    // Suffixes compare without case; an unknown one writes nothing and fails.
    for (const char* name : {"a.DXF", "b.Csv", "c.XLSX", "d.fml", "e.SVG"}) {
        const QString file = path(name);
        EXPECT_TRUE(floor_plan_test_quietly([&] { return export_floor_plan(plan, export_test_options(file)); })) << name;
        EXPECT_TRUE(QFile::exists(file)) << name;
    }
    // An unknown suffix, no suffix at all, and a known one that isn't last: in "h.dxf.bak" only
    // "bak" decides.
    for (const char* name : {"f.txt", "g", "h.dxf.bak"}) {
        const QString file = path(name);
        EXPECT_FALSE(floor_plan_test_quietly([&] { return export_floor_plan(plan, export_test_options(file)); })) << name;
        EXPECT_FALSE(QFile::exists(file)) << name;
    }
}

TEST_F(FloorPlanExportTest, NoModelOrUnwritablePathFailsForEveryFormat)
{
    // Left without a floor model, while the second plan has one. So the first loop fails for lack
    // of a model and the second one for its path alone.
    FloorPlan empty;
    FloorPlan plan;
    plan.m_floorModel = floor_drawing_two_rooms();
    // SVG isn't in this list; it takes part only in the loop on the path below.
    for (const char* suffix : {"dxf", "csv", "xlsx", "fml"}) {
        const QString file = path("plan.") + QLatin1String(suffix);
        EXPECT_FALSE(floor_plan_test_quietly([&] { return export_floor_plan(empty, export_test_options(file)); })) << suffix;
        EXPECT_FALSE(QFile::exists(file)) << suffix;
    }
    for (const char* suffix : {"dxf", "csv", "xlsx", "fml", "svg"}) {
        // Neither folder exists in the temporary directory, and the export is expected to report
        // failure rather than create them.
        const QString file = path("missing/folder/plan.") + QLatin1String(suffix);
        EXPECT_FALSE(floor_plan_test_quietly([&] { return export_floor_plan(plan, export_test_options(file)); })) << suffix;
    }
}

TEST_F(FloorPlanExportTest, FoldsUmlautsAndSharpS)
{
    // A capital umlaut becomes a capital and a small letter, so "Äpfel" gives "Aepfel" and not
    // "AEpfel"; the sharp s becomes "ss", and the other letters stay as they are.
    EXPECT_EQ(floor_plan_fold_umlauts(QString::fromUtf8("T\u00fcren \u00c4pfel \u00d6l \u00dcbel Gr\u00f6\u00dfe \u00e4")),
              QStringLiteral("Tueren Aepfel Oel Uebel Groesse ae"));
}

TEST_F(FloorPlanExportTest, DxfWithAllFlagsOffHoldsWallsAndElementsOnTheirLayers)
{
    FloorPlan plan;
    FloorDrawingSketch sketch = floor_drawing_two_rooms_sketch();
    plan.m_floorModel = sketch.build();
    // Gives the window three panes instead of one. With the 4 frame lines this makes 4 + 3 * 2 + 2
    // = 12 LINE entities, against 4 + 2 = 6 for the single pane in the test on translation and
    // flags.
    plan.m_floorModel->m_architecturalInfos[2].set_subelement_count(3);
    export_test_flags_off(plan);
    // A point that is present while its flag is off. The expected POINT count of 0 shows that the
    // flag decides, not the lack of data.
    plan.m_contourPoints[0].m_points = {Vec2f(1, 1)};
    const QString file = path("plan.dxf");
    ::testing::internal::CaptureStdout();
    // Called directly between the two capture calls, because here the text printed by the export
    // is itself checked.
    const bool ok = export_floor_plan(plan, export_test_options(file));
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok);
    EXPECT_NE(out.find("Transformation: no scene_translation"), std::string::npos);
    EXPECT_NE(out.find("Left-Front"), std::string::npos);
    EXPECT_NE(out.find("Right-Front"), std::string::npos);

    std::vector<Polygon2D> uncut, cut;
    // The number of wall outlines is taken from the plan, not written down here. Each outline in
    // the second list is one POLYLINE, and the stairs add one more.
    plan.get_wall_pathes(uncut, cut);
    const ExportTestEntities entities = export_test_entities(export_test_dxf_groups(file));
    // A wall window of three panes: 4 frame lines, 6 pane lines, 2 mullions; each door one
    // swing (arc and leaf line); the stairs an outline.
    const std::map<QString, int> expected{{"LINE", 12 + 2}, {"ARC", 2}, {"POLYLINE", int(cut.size()) + 1},
                                          {"POINT", 0}, {"TEXT", 0}};
    // Kinds with an expected 0 have no entry in the counts, which is why the lookup asks count()
    // first.
    for (const auto& [kind, count] : expected)
        EXPECT_EQ(entities.counts.count(kind) ? entities.counts.at(kind) : 0, count) << kind.toStdString();
    // The list is in order of first use, so this also fixes the sequence in which the writer puts
    // out the groups of entities.
    EXPECT_EQ(entities.layers, (QStringList{"Walls", "Windows", "Doors", "Stairs"}));
    export_test_expect_declared(export_test_dxf_groups(file), entities.layers);
    const QString audit = export_test_audit(file, expected, true);
    // The skip comes after the checks made with this file's own reader, so these still run and can
    // fail on a machine without ezdxf.
    if (audit == QLatin1String("skip"))
        GTEST_SKIP() << "ezdxf is not installed";
    EXPECT_TRUE(audit.isEmpty()) << audit.toStdString();
}

TEST_F(FloorPlanExportTest, DxfPlacesPointsMeasurementsAndStampsByTranslationAndFlags)
{
    FloorPlan plan;
    plan.m_floorModel = floor_drawing_two_rooms();
    export_test_flags_off(plan);
    const TriMeshd& mesh = plan.m_floorModel->mesh();
    auto pp = std::make_shared<FloorPlan::PointPointMeasurement>(&plan.m_scene, floor_plan_test_vertex(mesh, 0, 0),
                                                                 floor_plan_test_vertex(mesh, 4, 0));
    pp->m_offset = -0.6;
    // The plan gets exactly this one measurement. It accounts for the single text beyond the stamp
    // lines in the TEXT count below.
    plan.m_measurements = {pp};
    plan.m_planSettings.set_flag(FloorPlanSettings::Show2mContourPoints, true);
    plan.m_planSettings.set_flag(FloorPlanSettings::ShowMeasurements, true);
    plan.m_planSettings.set_flag(FloorPlanSettings::ShowAreaLabels, true);
    plan.m_planSettings.set_flag(FloorPlanSettings::Show1mArea, true);
    floor_plan_test_quietly([&] { plan.updateMeasurementItems(nullptr, true); return true; });
    // Index 1 holds the 2 m points and index 0 the 1 m points. They are set after the update and
    // directly before the export, so the file should hold just these three.
    plan.m_contourPoints[1].m_points = {Vec2f(1, 1), Vec2f(2, 0.5), Vec2f(3, 2)};
    plan.m_contourPoints[0].m_points = {Vec2f(1, 1)};  // flag off: not written

    ExportTransform options = export_test_options(path("moved.dxf"));
    options.use_scene_translation = true;
    // Three different numbers, so that mixed-up axes show. The z part of 5 appears in the printed
    // line but in none of the checked 2-D positions.
    options.scene_translation = Vec3d(10, 20, 5);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(export_floor_plan(plan, options));
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Transformation: has scene_translation 10 20 5"), std::string::npos) << out;
    EXPECT_NE(out.find("New bounding box: "), std::string::npos);

    const auto groups = export_test_dxf_groups(options.file_name);
    const ExportTestEntities entities = export_test_entities(groups);
    const std::vector<Vec2d> points = export_test_positions(groups, QStringLiteral("POINT"));
    ASSERT_EQ(points.size(), 3u);
    // The points are the plan's own plus the translation, in the same order: (1, 1) becomes (11,
    // 21), and the x of the third, (3, 2), becomes 13.
    EXPECT_NEAR(points[0][0], 11.0, 1e-6);
    EXPECT_NEAR(points[0][1], 21.0, 1e-6);
    EXPECT_NEAR(points[2][0], 13.0, 1e-6);

    // Stamp lines: every label line of both rooms; one measurement label.
    int stampLines = 0;
    for (int a = 0; a < 2; ++a) {
        QString title;
        QStringList lines;
        // The label's text depends on the plan, so its lines are counted through the same method
        // and not assumed. Each area gives one title plus its value lines.
        ASSERT_TRUE(plan.area_label(a, title, lines, false));
        stampLines += 1 + int(lines.size());
    }
    EXPECT_EQ(entities.counts.at("TEXT"), stampLines + 1);
    // 6 lines for the window with one pane, 2 for the door leaves, and 3 that come with the items
    // turned on in this test.
    EXPECT_EQ(entities.counts.at("LINE"), 6 + 2 + 3);
    // Only a lower bound, because the contour areas add a number of outlines that this test
    // doesn't work out.
    EXPECT_GT(entities.counts.at("POLYLINE"), 2);
    // The first four layers are those of walls, windows, doors and stairs, as with all flags off.
    // The optional ones follow, each at its first entity.
    EXPECT_EQ(entities.layers.mid(4), (QStringList{"2m points", "1m contour", "Measurements", "Area stamps"}));
    export_test_expect_declared(groups, entities.layers);
    const QString audit = export_test_audit(options.file_name, {{"POINT", 3}, {"TEXT", stampLines + 1}, {"ARC", 2}}, true);
    if (audit == QLatin1String("skip"))
        GTEST_SKIP() << "ezdxf is not installed";
    EXPECT_TRUE(audit.isEmpty()) << audit.toStdString();
}

TEST_F(FloorPlanExportTest, DxfInFeetScalesEntitiesAndExtentsAlike)
{
    FloorPlan plan;
    plan.m_floorModel = floor_drawing_two_rooms();
    export_test_flags_off(plan);
    plan.m_planSettings.set_flag(FloorPlanSettings::Show1mContourPoints, true);
    // Chosen to give round numbers in feet: 3.048 / 0.3048 = 10 and 1.524 / 0.3048 = 5. The points
    // are stored as float, hence the tolerance of 1e-4 below.
    plan.m_contourPoints[0].m_points = {Vec2f(3.048f, 1.524f)};
    // The unit is state shared by the whole program. Type and standard are saved as plain numbers,
    // from which the unit is built again after the exports.
    UnitConverter::UnitPtr& unit = UnitConverter::instance();
    const int savedType = unit->m_unitType;
    const int savedStandard = unit->m_feetStandard;
    UnitConverter::create_unit(unit, Units::FOOT, Units::INTERNATIONAL);
    const QString metres = path("metres.dxf"), feet = path("feet.dxf");
    UnitConverter::create_unit(unit, Units::METER, Units::INTERNATIONAL);
    const bool okMetres = floor_plan_test_quietly([&] { return export_floor_plan(plan, export_test_options(metres)); });
    UnitConverter::create_unit(unit, Units::FOOT, Units::INTERNATIONAL);
    const bool okFeet = floor_plan_test_quietly([&] { return export_floor_plan(plan, export_test_options(feet)); });
    // Restored before the first assertion. A failing assertion leaves the test at once, and the
    // tests after it would then run in feet.
    UnitConverter::create_unit(unit, savedType, savedStandard);
    ASSERT_TRUE(okMetres && okFeet);

    const auto feetGroups = export_test_dxf_groups(feet);
    const std::vector<Vec2d> points = export_test_positions(feetGroups, QStringLiteral("POINT"));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0][0], 10.0, 1e-4);
    EXPECT_NEAR(points[0][1], 5.0, 1e-4);
    // The header's extents are in the drawing's unit too.
    const auto extent = [](const std::vector<ExportTestGroup>& groups) {
        // In a DXF header the variable's name is one group and its x coordinate the next, so the
        // value after "$EXTMAX" is the largest x. Without the variable the result is 0.
        for (std::size_t i = 0; i + 1 < groups.size(); ++i)
            if (groups[i].value == QLatin1String("$EXTMAX"))
                return groups[i + 1].value.toDouble();
        return 0.0;
    };
    const double metresMax = extent(export_test_dxf_groups(metres));
    // Guards the comparison below: if both files lacked the extents, both values would be 0 and
    // would agree.
    ASSERT_GT(metresMax, 7.0);
    EXPECT_NEAR(extent(feetGroups), metresMax / 0.3048, 1e-6);
    const QString audit = export_test_audit(feet, {{"POINT", 1}});
    if (audit == QLatin1String("skip"))
        GTEST_SKIP() << "ezdxf is not installed";
    EXPECT_TRUE(audit.isEmpty()) << audit.toStdString();
}

// Labels scale with the geometry: with measurements and area stamps on, the export in feet
// and in millimetres holds the same texts as in metres, each of the metres height times the
// unit's factor. In millimetres the texts read the same, so their positions scale too; in feet
// the stamps' own texts (areas in square feet) are laid out anew.
TEST_F(FloorPlanExportTest, DxfTextsScaleLikeTheGeometryInEveryUnit)
{
    FloorPlan plan;
    plan.m_floorModel = floor_drawing_two_rooms();
    export_test_flags_off(plan);
    const TriMeshd& mesh = plan.m_floorModel->mesh();
    auto pp = std::make_shared<FloorPlan::PointPointMeasurement>(&plan.m_scene, floor_plan_test_vertex(mesh, 0, 0),
                                                                 floor_plan_test_vertex(mesh, 4, 0));
    pp->m_offset = -0.6;
    plan.m_measurements = {pp};
    plan.m_planSettings.set_flag(FloorPlanSettings::ShowMeasurements, true);
    plan.m_planSettings.set_flag(FloorPlanSettings::ShowAreaLabels, true);
    floor_plan_test_quietly([&] { plan.updateMeasurementItems(nullptr, true); return true; });

    struct Text {
        Vec2d position;
        double height = 0.0;
    };
    // Collects position and height (group 40) of the texts in file order. The comparison below
    // pairs texts by index and so relies on every export writing them in the same order.
    const auto texts = [](const QString& file) {
        std::vector<Text> out;
        for (std::map<int, double>& numbers : export_test_entity_numbers(export_test_dxf_groups(file), "TEXT"))
            out.push_back({Vec2d(numbers[10], numbers[20]), numbers[40]});
        return out;
    };
    UnitConverter::UnitPtr& unit = UnitConverter::instance();
    const int savedType = unit->m_unitType;
    const int savedStandard = unit->m_feetStandard;
    // Exports the same plan in the given unit and returns its texts. The shared unit is put back
    // before the result is checked, so each call starts from the saved one. The check is an EXPECT
    // because a fatal assertion can't be used in a function that returns a value.
    const auto export_in = [&](int type, bool millimetres, const char* name) {
        UnitConverter::create_unit(unit, type, Units::INTERNATIONAL);
        ExportTransform options = export_test_options(path(name));
        // Millimetres are an option of the export and not a unit of the program: the unit stays
        // metre, and the file is scaled by 1000.
        options.export_in_mm = millimetres;
        const bool ok = floor_plan_test_quietly([&] { return export_floor_plan(plan, options); });
        UnitConverter::create_unit(unit, savedType, savedStandard);
        EXPECT_TRUE(ok) << name;
        return texts(options.file_name);
    };
    const std::vector<Text> metres = export_in(Units::METER, false, "m.dxf");
    // More than two texts are needed to show that both kinds of label were written; with an empty
    // list the comparison loop would check nothing.
    ASSERT_GT(metres.size(), 2u) << "the stamps and the measurement label are written";
    // The factor turns a length in metres into the file's unit. A text 0.1 high in metres has to
    // be about 0.328 high in feet and 100 in millimetres.
    const struct
    {
        const char* name;
        int type;
        bool millimetres;
        double factor;
    } units[] = {{"ft.dxf", Units::FOOT, false, 1.0 / 0.3048}, {"mm.dxf", Units::METER, true, 1000.0}};
    for (const auto& u : units) {
        SCOPED_TRACE(u.name);
        const std::vector<Text> scaled = export_in(u.type, u.millimetres, u.name);
        ASSERT_EQ(scaled.size(), metres.size());
        for (std::size_t i = 0; i < metres.size(); ++i) {
            // A missing height is read as 0, and 0 times any factor equals 0, so the next check
            // would pass without this one.
            ASSERT_GT(metres[i].height, 0.0);
            // The tolerance is scaled by the same factor, which makes it 1e-6 metres in each unit.
            EXPECT_NEAR(scaled[i].height, metres[i].height * u.factor, 1e-6 * u.factor) << "text " << i;
            if (!u.millimetres)
                continue;
            EXPECT_NEAR(scaled[i].position[0], metres[i].position[0] * u.factor, 1e-5 * u.factor) << "text " << i;
            EXPECT_NEAR(scaled[i].position[1], metres[i].position[1] * u.factor, 1e-5 * u.factor) << "text " << i;
        }
    }
}

// --- Area report -----------------------------------------------------------------------

// A room with its sections, a balcony, and a room whose sections are not filled yet.
std::shared_ptr<FloorModel2D> export_test_report_model()
{
    // The areas come out in the order they are sketched: index 0 is the 4 by 3 room, 1 the
    // balcony, 2 the 3 by 2 room. In the reports they are the rows 2 to 4 below the header.
    FloorDrawingSketch sketch;
    sketch.room(0, 0, 4, 3);
    sketch.balcony(4.2, 0, 6.2, 1.5);
    sketch.room(0, 3.2, 3, 5.2);
    auto model = sketch.build();
    // The umlauts test the encoding, and the quotation marks test that the CSV writer doubles them
    // inside a quoted field.
    model->m_areaProperties[0]->m_name = "K\u00fcche \"S\u00fcd\"";
    // Four decimals that a double holds exactly. The CSV test can thus look for the literal digits
    // with either decimal point, and the workbook test can compare within 1e-9.
    model->m_areaProperties[0]->m_properties.set_double("Volume", 30.4375);
    model->m_areaProperties[1]->m_name = "Balkon";
    model->m_areaProperties[2]->m_name = "Flur";
    // With a single section the second and third contour columns have no value, which has to be
    // told apart from an area of 0. The cast relies on index 2 being a room.
    static_cast<FloorRoomProperties&>(*model->m_areaProperties[2]).m_sections.resize(1);
    // Weight 0 takes the whole living area away from this room, so its row also covers a living
    // area of 0.
    model->m_areaProperties[2]->set_custom_area_weight(0);
    return model;
}

// Fields of a ";"-separated line in RFC 4180 quoting.
QStringList export_test_csv_fields(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // Inside quotes a doubled quotation mark stands for one mark, and both characters are
            // consumed. This has to be tested before the closing mark, or the field would end at
            // the first of the two.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no separator after it and is added here. A line that ends in ";"
    // therefore gives one more, empty field: "a""b";1; reads as a"b, 1 and an empty one.
    fields << field;
    return fields;
}

TEST_F(FloorPlanExportTest, CsvReportReadsBackAsTheModelsValuesUnderCAndGermanLocales)
{
    FloorPlan plan;
    plan.m_floorModel = export_test_report_model();
    const FloorModel2D& model = *plan.m_floorModel;
    // A default-constructed QLocale is a copy of the current default, so this keeps the locale to
    // go back to.
    const QLocale saved;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        const QString file = path("report.csv");
        const bool ok = floor_plan_test_quietly([&] { return export_floor_plan(plan, export_test_options(file)); });
        // Put back before the assertions, so that a failure doesn't leave the German locale set
        // for the tests after this one.
        QLocale::setDefault(saved);
        ASSERT_TRUE(ok);
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(in.readAll());
        EXPECT_FALSE(text.contains(QLatin1Char('\r')));
        ASSERT_TRUE(text.endsWith(QLatin1String(";\n")));
        EXPECT_TRUE(text.startsWith(QStringLiteral("\"Name\";\"Living Area\";\"Usable Area\";\"Total Area\";"
                                                   "\"Area 1m Contour\";\"Area 2m Contour\";\"Ceiling Contour\";\"Volume\"\n")));
        // The final line feed is cut off first, otherwise the split would end in an empty sixth
        // piece. The five lines are the header, three areas and the totals.
        const QStringList lines = text.chopped(1).split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 5);
        // The balcony has only a name and three areas. Columns 4 to 7 are empty, and with the
        // separator that closes each line this leaves five semicolons in a row.
        EXPECT_TRUE(lines[2].endsWith(QLatin1String(";;;;;"))) << lines[2].toStdString();

        const QChar point = locale.decimalPoint().front();
        const auto number = [&](const QString& f) {
            QString g = f;
            g.replace(point, QLatin1Char('.'));
            bool isNumber = false;
            const double v = g.toDouble(&isNumber);
            EXPECT_TRUE(isNumber) << f.toStdString();
            return v;
        };
        std::array<double, 8> sums{};
        for (int a = 0; a < 3; ++a) {
            const QStringList fields = export_test_csv_fields(lines[a + 1]);
            // Eight columns plus the empty field after the closing separator.
            ASSERT_EQ(fields.size(), 9) << lines[a + 1].toStdString();
            const FloorAreaProperties& area = *model.m_areaProperties[std::size_t(a)];
            EXPECT_EQ(fields[0], QString::fromStdString(area.m_name));
            const double living = area.living_area(), usable = FloorAreaProperties::usable_area(area);
            // An entry without a value means that the field must be empty, which differs from a 0
            // that must be written. Index 0 is the name and stays unused.
            std::array<std::optional<double>, 8> expected{};
            expected[1] = living;
            expected[2] = usable;
            expected[3] = living + usable;
            // The balcony isn't a FloorRoomProperties, so the cast gives null and its contour and
            // volume columns are expected to be empty.
            if (const auto* room = dynamic_cast<const FloorRoomProperties*>(&area)) {
                // Bounded by the sections that exist: the last room has one, so only column 4 gets
                // a value and columns 5 and 6 stay empty.
                for (std::size_t s = 0; s < 3 && s < room->m_sections.size(); ++s)
                    expected[4 + s] = room->m_sections[s].area;
                expected[7] = FloorAreaProperties::volume(area);
            }
            for (std::size_t c = 1; c < 8; ++c) {
                if (!expected[c]) {
                    EXPECT_TRUE(fields[qsizetype(c)].isEmpty()) << a << " " << c;
                    continue;
                }
                // Half a unit of the fourth decimal, which leaves room for values rounded to four
                // places.
                EXPECT_NEAR(number(fields[qsizetype(c)]), *expected[c], 5e-5) << a << " " << c;
                sums[c] += *expected[c];
            }
            EXPECT_TRUE(fields[8].isEmpty());
        }
        const QStringList totals = export_test_csv_fields(lines[4]);
        ASSERT_EQ(totals.size(), 9);
        EXPECT_EQ(totals[0], QStringLiteral("Total"));
        // Compared with the sums of the unrounded areas, with ten times the tolerance of a single
        // value. Empty fields added nothing to these sums.
        for (std::size_t c = 1; c < 8; ++c)
            EXPECT_NEAR(number(totals[qsizetype(c)]), sums[c], 5e-4) << c;
        // A usable area of 0 is written "0"; the volume shows the locale's decimal point.
        EXPECT_EQ(export_test_csv_fields(lines[1])[2], QStringLiteral("0"));
        EXPECT_TRUE(lines[1].contains(locale == QLocale::c() ? QStringLiteral("30.4375") : QStringLiteral("30,4375")))
            << lines[1].toStdString();
    }
}

// One cell as the dump script prints it. The value is text, and for a formula it is the formula
// itself; the bottom border is a style name such as "thin" or "none".
struct ExportTestCell {
    QString value;
    bool bold = false;
    QString format;
    QString bottom;
};

// The workbook's cells as openpyxl reads them; empty when openpyxl is missing (skipped).
bool export_test_read_xlsx(const QString& file, std::map<QString, ExportTestCell>& cells, QString& sheet, bool& skipped)
{
    QProcess process;
    process.start(QStringLiteral(XOL_PYTHON),
                  {QStringLiteral(XOL_FLOORPLAN_TEST_DIR "/floor_plan_xlsx_dump.py"), file});
    process.waitForFinished(60000);
    // Exit code 2 stands for the missing library. The function returns false then as well, so a
    // caller has to look at skipped before it treats false as an error.
    skipped = process.exitCode() == 2;
    if (process.exitCode() != 0)
        return false;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // Empty parts are kept here, unlike in the split into lines, so a cell without a value
        // still has its five fields. Two fields starting with "sheet" give the sheet's name; lines
        // of any other shape are ignored.
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() == 2 && f[0] == QLatin1String("sheet"))
            sheet = f[1];
        else if (f.size() == 5)
            cells[f[0]] = {f[1], f[2] == QLatin1String("1"), f[3], f[4]};
    }
    return true;
}

TEST_F(FloorPlanExportTest, WorkbookHoldsValuesFormulasFormatsBoldAndBorder)
{
    FloorPlan plan;
    plan.m_floorModel = export_test_report_model();
    const FloorModel2D& model = *plan.m_floorModel;
    const QString file = path("report.xlsx");
    ASSERT_TRUE(floor_plan_test_quietly([&] { return export_floor_plan(plan, export_test_options(file)); }));
    std::map<QString, ExportTestCell> cells;
    QString sheet;
    bool skipped = false;
    const bool read = export_test_read_xlsx(file, cells, sheet, skipped);
    // Comes before the check of the result, because a missing library also makes the reading
    // return false.
    if (skipped)
        GTEST_SKIP() << "openpyxl is not installed";
    ASSERT_TRUE(read);
    EXPECT_EQ(sheet, QStringLiteral("Sheet1"));
    for (const char* c : {"A1", "B1", "H1"})
        EXPECT_TRUE(cells[c].bold) << c;
    EXPECT_EQ(cells["A1"].value, QStringLiteral("Name"));
    EXPECT_EQ(cells["H1"].value, QStringLiteral("Volume"));

    const FloorAreaProperties& room = *model.m_areaProperties[0];
    EXPECT_EQ(cells["A2"].value, QString::fromStdString(room.m_name));
    // The workbook keeps the number in full and leaves the rounding to the cell's format, so the
    // tolerance is far tighter than for the CSV.
    EXPECT_NEAR(cells["B2"].value.toDouble(), room.living_area(), 1e-9);
    EXPECT_EQ(cells["B2"].format, QStringLiteral("0.0000"));
    EXPECT_EQ(cells["D2"].value, QStringLiteral("=B2+C2"));
    EXPECT_EQ(cells["D2"].format, QStringLiteral("0.0000"));
    EXPECT_NEAR(cells["H2"].value.toDouble(), 30.4375, 1e-9);
    // A usable area of 0 gets no cell (the room's living area is its whole base area).
    EXPECT_EQ(FloorAreaProperties::usable_area(room), 0.0);
    // The two reports differ here: the CSV writes "0" for the same area. A cell missing from the
    // dump reads as empty, because operator[] inserts an empty one.
    EXPECT_TRUE(cells["C2"].value.isEmpty());
    // The balcony fills A to D only.
    EXPECT_EQ(cells["A3"].value, QStringLiteral("Balkon"));
    EXPECT_NEAR(cells["C3"].value.toDouble(), FloorAreaProperties::usable_area(*model.m_areaProperties[1]), 1e-9);
    EXPECT_EQ(cells["D3"].value, QStringLiteral("=B3+C3"));
    for (const char* c : {"E3", "F3", "G3", "H3"})
        EXPECT_TRUE(cells[c].value.isEmpty()) << c;
    // Weight 0: no living-area cell, the formula stays; sections 2 and 3 missing: no cells.
    EXPECT_TRUE(cells["B4"].value.isEmpty());
    // The formula is written even though B4 has no cell; a spreadsheet counts an empty cell as 0
    // in the sum.
    EXPECT_EQ(cells["D4"].value, QStringLiteral("=B4+C4"));
    EXPECT_FALSE(cells["E4"].value.isEmpty());
    EXPECT_TRUE(cells["F4"].value.isEmpty());
    EXPECT_TRUE(cells["G4"].value.isEmpty());
    // Row 4 is the last area, and the line under it sets off the totals. It runs through cells
    // without a value too, such as B4 and F4.
    for (const char* c : {"A4", "B4", "C4", "D4", "E4", "F4", "G4", "H4"})
        EXPECT_EQ(cells[c].bottom, QStringLiteral("thin")) << c;
    EXPECT_EQ(cells["A3"].bottom, QStringLiteral("none"));
    EXPECT_EQ(cells["A5"].value, QStringLiteral("Total"));
    EXPECT_TRUE(cells["A5"].bold);
    const char* columns = "BCDEFGH";
    for (int i = 0; i < 7; ++i) {
        const QString c = QString(QLatin1Char(columns[i])) + QStringLiteral("5");
        // For column B this is "=SUM(B2:B4)", the three area rows without the header.
        EXPECT_EQ(cells[c].value, QStringLiteral("=SUM(%1:%2)").arg(QString(QLatin1Char(columns[i])) + "2",
                                                                     QString(QLatin1Char(columns[i])) + "4"));
        EXPECT_TRUE(cells[c].bold) << c.toStdString();
        EXPECT_EQ(cells[c].format, QStringLiteral("0.0000")) << c.toStdString();
    }
}

// Every formula of the workbook is stored with its value, so that a reader that does not
// calculate (a script, a preview) reads the areas and not 0: "Total Area" = living + usable
// area per row, each total the sum of its column.
TEST_F(FloorPlanExportTest, WorkbookFormulasCarryTheirValues)
{
    FloorPlan plan;
    plan.m_floorModel = export_test_report_model();
    const FloorModel2D& model = *plan.m_floorModel;
    const QString file = path("report.xlsx");
    ASSERT_TRUE(floor_plan_test_quietly([&] { return export_floor_plan(plan, export_test_options(file)); }));
    QProcess process;
    process.start(QStringLiteral(XOL_PYTHON),
                  {QStringLiteral(XOL_FLOORPLAN_TEST_DIR "/floor_plan_xlsx_dump.py"), QStringLiteral("--stored"), file});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    ASSERT_EQ(process.exitCode(), 0) << out.toStdString();
    std::map<QString, std::pair<QString, double>> cells;  // name -> (formula, stored value)
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // With "--stored" the script prints three fields per cell: name, formula and stored value.
        // The formula comes without its equals sign in this mode, as the comparison with "B2+C2"
        // below shows.
        ASSERT_EQ(f.size(), 3) << line.toStdString();
        cells[f[0]] = {f[1], f[2].toDouble()};
    }
    std::array<double, 8> sums{};  // B..H
    for (int r = 2; r <= 4; ++r) {
        const QString row = QString::number(r);
        ASSERT_EQ(cells["D" + row].first, "B" + row + "+C" + row);
        EXPECT_NEAR(cells["D" + row].second, cells["B" + row].second + cells["C" + row].second, 1e-9) << r;
        // Adds up the stored values of each column, D included. Cells that weren't written, such
        // as C2 or B4, are inserted by operator[] with the value 0 and leave the sum unchanged.
        for (int c = 0; c < 7; ++c) sums[size_t(c)] += cells[QString(QLatin1Char("BCDEFGH"[c])) + row].second;
    }
    const FloorAreaProperties& room = *model.m_areaProperties[0];
    EXPECT_NEAR(cells["D2"].second, room.living_area() + FloorAreaProperties::usable_area(room), 1e-9);
    // Without this a workbook that stores 0 for each cell would still satisfy the comparisons
    // between its own cells.
    EXPECT_GT(cells["D2"].second, 1.0);
    for (int c = 0; c < 7; ++c) {
        const QString cell = QString(QLatin1Char("BCDEFGH"[c])) + "5";
        // Makes sure the total is still a formula; a plain number with the right value would pass
        // the next check alone.
        EXPECT_FALSE(cells[cell].first.isEmpty()) << cell.toStdString();
        EXPECT_NEAR(cells[cell].second, sums[size_t(c)], 1e-9) << cell.toStdString();
    }
    // The other two areas are larger than 0, so the column's total has to exceed its first row.
    EXPECT_GT(cells["D5"].second, cells["D2"].second);
}

TEST_F(FloorPlanExportTest, WorkbookOfAPlanWithoutAreasTotalsZero)
{
    FloorPlan plan;
    // An empty sketch gives a model without areas, so the totals come right below the header, in
    // row 2.
    plan.m_floorModel = FloorDrawingSketch().build();
    const QString file = path("empty.xlsx");
    ASSERT_TRUE(floor_plan_test_quietly([&] { return export_floor_plan(plan, export_test_options(file)); }));
    std::map<QString, ExportTestCell> cells;
    QString sheet;
    bool skipped = false;
    const bool read = export_test_read_xlsx(file, cells, sheet, skipped);
    if (skipped)
        GTEST_SKIP() << "openpyxl is not installed";
    ASSERT_TRUE(read);
    EXPECT_EQ(cells["A2"].value, QStringLiteral("Total"));
    // There are no rows to sum, and the cell holds a plain 0 instead of a formula.
    EXPECT_EQ(cells["B2"].value, QStringLiteral("0"));
    // The line above the totals lies under the last row before them, which is the header here and
    // row 4 in the workbook with three areas.
    EXPECT_EQ(cells["H1"].bottom, QStringLiteral("thin"));
}

// --- SVG and XML project ---------------------------------------------------------------

TEST_F(FloorPlanExportTest, SvgLoadsAndShowsTheWallsAsDarkPixels)
{
    FloorPlan plan;
    plan.m_floorModel = floor_drawing_two_rooms();
    // Done before the rectangle is read, since the expected size of the drawing is taken from the
    // scene.
    floor_plan_test_quietly([&] { plan.updateMeasurementItems(nullptr, true); return true; });
    const QRectF rect = plan.m_scene.sceneRect();
    ASSERT_GT(rect.width(), 10.0);
    // Two dots in the name show that the title drops only the last suffix and keeps "plan.tar".
    const QString file = path("plan.tar.svg");
    ASSERT_TRUE(export_floor_plan(plan, export_test_options(file)));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(in.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<title>Floorplan - plan.tar</title>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<desc>Floorplan create by Tessarel</desc>")));
    QSvgRenderer renderer(file);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_NEAR(renderer.viewBoxF().width(), rect.width(), 1e-3);
    EXPECT_NEAR(renderer.viewBoxF().height(), rect.height(), 1e-3);
    QImage image(int(rect.width() / 4), int(rect.height() / 4), QImage::Format_ARGB32);
    // A new QImage has undefined pixels. Without the white ground the count of dark ones would
    // mean nothing.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    // Ends the painting before the pixels are read below.
    painter.end();
    // Dark pixels where the walls of the two rooms are.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 60 ? 1 : 0;
    // A loose bound that tells drawn walls from an empty sheet; it doesn't check their place or
    // thickness.
    EXPECT_GT(dark, 100);
}

// The drawing's size is the scene rectangle's, each side truncated, at 10 units per millimetre;
// the view box is the rectangle itself. Sheets of both orientations, so a swapped side shows.
TEST_F(FloorPlanExportTest, SvgSizeAndViewBoxFollowTheSceneRectangle)
{
    struct Case {
        QRectF rect;
        const char* width;
        const char* height;
        const char* viewBox;
    };
    // The third case has a corner that isn't the origin, and its view box still starts at 0 0. Its
    // width of 1234.9 is cut to 1234 units and written as 123.4mm, while the view box keeps
    // 1234.9.
    const Case cases[] = {
        {QRectF(0, 0, 2100.7, 2970.2), "210mm", "297mm", "0 0 2100.7 2970.2"},
        {QRectF(0, 0, 2970.2, 2100.7), "297mm", "210mm", "0 0 2970.2 2100.7"},
        {QRectF(-50, 30, 1234.9, 800), "123.4mm", "80mm", "0 0 1234.9 800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewBox);
        FloorPlan plan;
        plan.m_floorModel = floor_drawing_two_rooms();
        floor_plan_test_quietly([&] { plan.updateMeasurementItems(nullptr, true); return true; });
        // Replaces the rectangle after the scene is filled. Once set explicitly, a QGraphicsScene
        // no longer derives it from its items, so the export sees exactly this one.
        plan.m_scene.setSceneRect(c.rect);
        const QString file = path("sheet.svg");
        ASSERT_TRUE(export_floor_plan(plan, export_test_options(file)));
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&in);
        // Moves to the root element, whose attributes are compared as text. The number format is
        // therefore checked as well: "80mm" and not "80.0mm".
        ASSERT_TRUE(xml.readNextStartElement());
        ASSERT_EQ(xml.name(), QStringLiteral("svg"));
        EXPECT_EQ(xml.attributes().value("width"), QLatin1String(c.width));
        EXPECT_EQ(xml.attributes().value("height"), QLatin1String(c.height));
        EXPECT_EQ(xml.attributes().value("viewBox"), QLatin1String(c.viewBox));
    }
}

// A room name of several scripts is one <text> of the drawing, whole, so that every renderer
// sets it with its own spacing; lines of one label stay apart.
TEST_F(FloorPlanExportTest, SvgWritesEachRoomNameAsOneText)
{
    // Three names mix Latin letters with Greek ones or with the numero sign, at the end, at the
    // start and in the middle. The last is plain Latin, for comparison.
    const std::vector<std::string> names = {"Salle \u00e0 manger \u0394", "\u0394 Flur", "K\u00fcche \u0394\u03b1 \u2116 7",
                                            "Kitchen"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        FloorPlan plan;
        plan.m_floorModel = floor_drawing_two_rooms();
        floor_plan_test_quietly([&] { plan.updateMeasurementItems(nullptr, true); return true; });
        plan.m_floorModel->m_areaProperties[0]->m_name = name;
        plan.m_floorModel->m_areaProperties[1]->m_name = "Bad";
        // The names were changed after the scene was filled, so the stamps have to be refreshed or
        // the drawing would still show the former ones.
        plan.update_text_stamps();
        const QString file = path("names.svg");
        ASSERT_TRUE(export_floor_plan(plan, export_test_options(file)));
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&in);
        QStringList texts;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
                texts << xml.readElementText();
        // Also covers a name split inside its element: readElementText raises an error when it
        // meets a child element.
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        // The whole name must match exactly once. A name written in pieces would give several
        // shorter texts and a count of 0.
        EXPECT_EQ(texts.count(QString::fromStdString(name)), 1) << texts.join(" | ").toStdString();
        EXPECT_EQ(texts.count(QStringLiteral("Bad")), 1);
        // The value lines under the name are texts of their own.
        EXPECT_GE(std::count_if(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith("LA: "); }), 2);
    }
}

// One room with a wall window, a door and a roof window (not written).
std::shared_ptr<FloorModel2D> export_test_fml_model()
{
    FloorDrawingSketch sketch;
    sketch.room(0, 0, 4, 3);
    // Lies in the strip from y = -0.1 to 0, just outside the room's lower edge. Its corners at x =
    // 1 and 2.5 fall on that edge and divide it.
    sketch.opening(1, {Vec2d(2.5, 0), Vec2d(1, 0), Vec2d(1, -0.1), Vec2d(2.5, -0.1)});
    sketch.opening(2, {Vec2d(3, 3.1), Vec2d(2, 3.1), Vec2d(2, 3), Vec2d(3, 3)})
        .set_attached_flags(ArchitecturalElementProperties::kOpensRightFront);
    // Of the same kind as the first opening, but inside the room and with the extra argument 1,
    // which makes it the roof window. Its corners touch no wall, so it doesn't divide the outline.
    sketch.opening(1, {Vec2d(0.5, 0.5), Vec2d(1.5, 0.5), Vec2d(1.5, 1.5), Vec2d(0.5, 1.5)}, 1);
    return sketch.build();
}

TEST_F(FloorPlanExportTest, XmlProjectMatchesTheGoldenFile)
{
    FloorPlan plan;
    plan.m_floorModel = export_test_fml_model();
    const QString file = path("plan.fml");
    ASSERT_TRUE(floor_plan_test_quietly([&] { return export_floor_plan(plan, export_test_options(file)); }));
    QFile in(file), golden(QStringLiteral(XOL_FLOORPLAN_TEST_DIR "/golden/floor_plan_project.fml"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // Compared byte for byte, so a change of indentation, attribute order or number format fails
    // as well. The golden file belongs to the model above, and the two have to be changed
    // together.
    EXPECT_EQ(bytes, golden.readAll());

    QXmlStreamReader xml(bytes);
    int lines = 0, objects = 0;
    QStringList types;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("line"))
            ++lines;
        if (xml.name() == QLatin1String("object"))
            ++objects;
        // readElementText moves on to the element's end tag, so the type is collected last, after
        // the other two checks on the same element's name.
        if (xml.name() == QLatin1String("type"))
            types << xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The room outline runs through the window's and the door's corners: 8 edges.
    EXPECT_EQ(lines, 8);
    // Window and door only; a third object would mean that the roof window was written too.
    EXPECT_EQ(objects, 2);
    EXPECT_EQ(types.count(QStringLiteral("window")), 1);
    EXPECT_EQ(types.count(QStringLiteral("door")), 1);
}

}  // namespace
}  // namespace Xol
