/*
 * Checks the area report, the floor plan report and their csv and xlsx output against small models
 * whose sums can be worked out by hand. Xlsx files are checked by unzipping what was written:
 * reports_zip_entry() fetches an XML part and reports_sheet() turns the sheet into a map of cells.
 * Code that prints its export path runs between CaptureStdout() and GetCapturedStdout(). Tests
 * that depend on the decimal point set the default locale through ReportsLocale, which puts C back
 * at the end.
 */
#include "Reports/AreaReport.h"
#include "Reports/FloorPlanReport.h"
#include "Reports/ReportFiles.h"
#include "Reports/XlsxWorkbook.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Data/UserLabels.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zip.h>

#include <map>

using namespace Xol;

namespace {

// One cell of a written sheet: its text or number, its formula and whether it has a style.
struct ReportsCell
{
    QString value;
    QString formula;
    bool styled = false;
};

// Gives the unpacked bytes of one archive entry, or an empty array when the archive does not open
// or has no such entry. The XML readers then find no cells and the expectations on them fail.
QByteArray reports_zip_entry(const QString& path, const char* name)
{
    int error = 0;
    zip_t* zip = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray data;
    zip_stat_t st;
    if (zip_stat(zip, name, 0, &st) == 0) {
        // The buffer takes the unpacked size from the entry's directory data, so one read fetches
        // everything.
        data.resize(qsizetype(st.size));
        zip_file_t* file = zip_fopen(zip, name, 0);
        zip_fread(file, data.data(), st.size);
        zip_fclose(file);
    }
    zip_close(zip);
    return data;
}

// The cells of "Sheet1" by reference ("B2"), shared strings resolved.
std::map<QString, ReportsCell> reports_sheet(const QString& path)
{
    // Read first, because a text cell holds only an index into this table. The position in the
    // list is that index, which holds for plain strings with one "t" element each.
    QStringList strings;
    QXmlStreamReader shared(reports_zip_entry(path, "xl/sharedStrings.xml"));
    while (!shared.atEnd())
        if (shared.readNext() == QXmlStreamReader::StartElement && shared.name() == QLatin1String("t"))
            strings << shared.readElementText();

    const QByteArray workbook = reports_zip_entry(path, "xl/workbook.xml");
    EXPECT_TRUE(workbook.contains("name=\"Sheet1\""));
    std::map<QString, ReportsCell> cells;
    QXmlStreamReader xml(reports_zip_entry(path, "xl/worksheets/sheet1.xml"));
    // Kept across passes: "v" and "f" are children of "c" and arrive as later start elements, so
    // they need the reference and type of the cell last opened.
    QString ref, type;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("c")) {
            ref = xml.attributes().value("r").toString();
            type = xml.attributes().value("t").toString();
            // Indexing creates the entry, so a cell is in the map exactly when the sheet has a "c"
            // element for it. Tests that use count() for an absent cell must do so before reading
            // it with [], which would add it.
            cells[ref].styled = xml.attributes().hasAttribute("s");
        } else if (xml.name() == QLatin1String("v")) {
            const QString v = xml.readElementText();
            // Type "s" marks a shared string index; a bad index gives an empty text here. Numbers
            // stay as the text in the file, so 10.0 is compared as "10".
            cells[ref].value = type == QLatin1String("s") ? strings.value(v.toInt()) : v;
        } else if (xml.name() == QLatin1String("f")) {
            cells[ref].formula = xml.readElementText();
        }
    }
    return cells;
}

// Labels Wall, Floor (types), Kitchen, Bath (areas); four elements.
class AreaReportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The hashes sort differently from the texts: "h1wall000" comes before "h2floor00", but
        // Floor before Wall. This lets the tests tell the two orders apart.
        for (const auto& [hash, text] : std::vector<std::pair<std::string, std::string>>{
                 {"h1wall000", "Wall"}, {"h2floor00", "Floor"}, {"h3kitchen", "Kitchen"}, {"h4bath000", "Bath"}}) {
            auto label = std::make_shared<UserLabel>();
            label->set_label(text);
            labels.insert(hash, label);
        }
        // Wall sums to 10 + 2.5 = 12.5 and Floor to 5.25. The last element has an area label but
        // no type, so its 1.0 shows up in no sum.
        add(10.0, {"h1wall000", "h3kitchen"});
        add(2.5, {"h1wall000", "h4bath000"});
        add(5.25, {"h2floor00", "h3kitchen"});
        add(1.0, {"h3kitchen"});
    }
    // The map creates the element and hands it back through the pointer; area and labels are
    // filled in afterwards on that shared object.
    void add(double area, std::set<std::string> hashes)
    {
        std::shared_ptr<SurfaceElement> element;
        elements.create_element(element);
        element->area = area;
        element->label_hashes = std::move(hashes);
    }
    // Builds from the fixture's model and checks the result against expect_ok, printing the
    // conflict text on a mismatch. It uses EXPECT, so the test goes on and still gets a report.
    AreaReport build(std::set<QString> types, std::set<QString> areas, bool differentiate, bool expect_ok = true)
    {
        AreaReport report;
        QString conflict;
        EXPECT_EQ(build_area_report(elements, labels, types, areas, differentiate, report, &conflict), expect_ok)
            << conflict.toStdString();
        return report;
    }

    // A new fixture is made for each test, so elements and labels added by one test do not reach
    // another, and the folder goes away with it.
    QTemporaryDir dir;
    UserLabelMap labels;
    SurfaceElementMap elements;
};

// Locale for one test; restores C afterwards.
struct ReportsLocale
{
    explicit ReportsLocale(QLocale::Language language, QLocale::Country country)
    {
        QLocale::setDefault(QLocale(language, country));
    }
    // Also runs when a failed ASSERT leaves the test early, so a decimal comma does not leak into
    // later tests.
    ~ReportsLocale() { QLocale::setDefault(QLocale::c()); }
};

}  // namespace

TEST_F(AreaReportTest, TotalRowAndDifferentiatedRows)
{
    // Types ordered by text: Floor before Wall.
    const AreaReport total = build({"h1wall000", "h2floor00"}, {}, false);
    // The first header is empty because it stands above the row names; type_columns has no such
    // entry, so its index is one less than the header's.
    EXPECT_EQ(total.headers, (QStringList{"", "Floor", "Wall"}));
    EXPECT_EQ(total.type_columns, (std::vector<QString>{"h2floor00", "h1wall000"}));
    ASSERT_EQ(total.rows.size(), 1u);
    EXPECT_EQ(total.rows[0].name, "Total");
    EXPECT_DOUBLE_EQ(total.rows[0].values.at("h1wall000"), 12.5);
    EXPECT_DOUBLE_EQ(total.rows[0].values.at("h2floor00"), 5.25);
    // The single row already is the total, so no grand totals are kept.
    EXPECT_TRUE(total.totals.empty());

    // Differentiated: rows sorted by name, a row for an area no element carries, grand totals.
    auto unused = std::make_shared<UserLabel>();
    unused->set_label("Attic");
    labels.insert("h5attic00", unused);
    const AreaReport split = build({"h1wall000", "h2floor00"}, {"h3kitchen", "h4bath000", "h5attic00"}, true);
    ASSERT_EQ(split.rows.size(), 3u);
    EXPECT_EQ(split.rows[0].name, "Attic");
    EXPECT_TRUE(split.rows[0].values.empty());
    EXPECT_EQ(split.rows[1].name, "Bath");
    EXPECT_DOUBLE_EQ(split.rows[1].values.at("h1wall000"), 2.5);
    // A pair without elements is missing from the map instead of being 0; the csv shows it as an
    // empty field.
    EXPECT_EQ(split.rows[1].values.count("h2floor00"), 0u);
    EXPECT_EQ(split.rows[2].name, "Kitchen");
    EXPECT_DOUBLE_EQ(split.rows[2].values.at("h1wall000"), 10.0);
    EXPECT_DOUBLE_EQ(split.rows[2].values.at("h2floor00"), 5.25);
    // Bath 2.5 plus Kitchen 10.
    EXPECT_DOUBLE_EQ(split.totals.at("h1wall000"), 12.5);

    // No type: nothing at all.
    const AreaReport none = build({}, {"h3kitchen"}, true);
    EXPECT_TRUE(none.headers.isEmpty());
    EXPECT_TRUE(none.rows.empty());
}

TEST_F(AreaReportTest, LabelsThatAreNotDisjointBlockTheReport)
{
    // One element with two selected types and two selected areas, so both kinds of conflict arise
    // at once.
    add(3.0, {"h1wall000", "h2floor00", "h3kitchen", "h4bath000"});
    AreaReport report;
    QString conflict;
    EXPECT_FALSE(build_area_report(elements, labels, {"h1wall000", "h2floor00"}, {"h3kitchen", "h4bath000"}, true,
                                   report, &conflict));
    // One line per kind. The labels come here in the order of their hashes, Wall before Floor,
    // unlike the columns, which are sorted by text.
    EXPECT_EQ(conflict, "Multiple type labels: Wall | Floor\nMultiple area labels: Kitchen | Bath");
    // A blocked build leaves no half-filled report behind.
    EXPECT_TRUE(report.rows.empty());
    EXPECT_TRUE(report.headers.isEmpty());

    // Only area labels overlap: blocked when differentiating, not otherwise.
    EXPECT_FALSE(build_area_report(elements, labels, {"h1wall000"}, {"h3kitchen", "h4bath000"}, true, report,
                                   &conflict));
    // The element still carries Floor too, but only Wall was selected as a type, so there is no
    // type conflict: labels outside the selection do not count.
    EXPECT_EQ(conflict, "Multiple area labels: Kitchen | Bath");
    // build() itself expects success here.
    build({"h1wall000"}, {"h3kitchen", "h4bath000"}, false);
}

TEST_F(AreaReportTest, CsvIsByteExactInTheCAndGermanLocales)
{
    const AreaReport report = build({"h1wall000", "h2floor00"}, {"h3kitchen", "h4bath000"}, true);
    {
        ReportsLocale c(QLocale::C, QLocale::AnyCountry);
        // Bath has no Floor area, hence the two semicolons in a row. The grand totals are not part
        // of the csv.
        EXPECT_EQ(area_report_csv(report), "\"\";\"Floor\";\"Wall\"\n"
                                           "\"Bath\";;2.5\n"
                                           "\"Kitchen\";5.25;10\n");
    }
    {
        ReportsLocale german(QLocale::German, QLocale::Germany);
        // Only the decimal sign changes; as the separator stays ";", the comma in 2,5 cannot be
        // taken for one.
        EXPECT_EQ(area_report_csv(report), "\"\";\"Floor\";\"Wall\"\n"
                                           "\"Bath\";;2,5\n"
                                           "\"Kitchen\";5,25;10\n");
        const QString path = dir.filePath("report.csv");
        testing::internal::CaptureStdout();
        ASSERT_TRUE(write_report_csv(path, area_report_csv(report)));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Export csv: " + path.toStdString() + "\n");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared as raw bytes, so a byte-order mark or changed line ends would fail the test.
        EXPECT_EQ(file.readAll(), QByteArray("\"\";\"Floor\";\"Wall\"\n\"Bath\";;2,5\n\"Kitchen\";5,25;10\n"));
    }
    // A folder as target: false, nothing written.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(write_report_csv(dir.path(), "x"));
    // Ends the capture; googletest allows only one at a time, so leaving it open would abort the
    // next CaptureStdout().
    testing::internal::GetCapturedStdout();
}

TEST(ReportFiles, CsvFieldsAreQuotedSafely)
{
    struct Case
    {
        QString text;
        QString field;
    };
    // The apostrophe goes inside the quotes, and only the first character decides: "=SUM(A1)" gets
    // one, "a=b" does not.
    const std::vector<Case> cases{
        {"Room", "\"Room\""},
        {"", "\"\""},
        {"12\" pipe", "\"12\"\" pipe\""},
        {"=SUM(A1)", "\"'=SUM(A1)\""},
        {"+1", "\"'+1\""},
        {"-1 cellar", "\"'-1 cellar\""},
        {"\u2212" "2", "\"'\u2212" "2\""},
        {"@home", "\"'@home\""},
        {"a=b", "\"a=b\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report_csv_text(c.text), c.field) << c.text.toStdString();
    EXPECT_EQ(report_csv_number(3.0), "3");
    // Rounds to 0.0000 at four decimals, which then loses its zeros and point.
    EXPECT_EQ(report_csv_number(0.00004), "0");
    EXPECT_EQ(report_csv_number(1234.56789), "1234.5679");

    const FileTypeFilterList types = report_file_types();
    // The order matters to the dialog: the xlsx type is offered first.
    EXPECT_EQ(types.filter_string(false), "Excel File (*.xlsx);;Comma-separated values (*.csv)");
    EXPECT_EQ(XlsxWorkbook::column_name(1), "A");
    // 26 is the last column with one letter, the place where an error of one in the conversion
    // would show.
    EXPECT_EQ(XlsxWorkbook::column_name(26), "Z");
    EXPECT_EQ(XlsxWorkbook::column_name(28), "AB");
    EXPECT_EQ(XlsxWorkbook::cell_name(2, 6), "B6");
}

TEST_F(AreaReportTest, XlsxHoldsValuesFormulasAndTheNumberFormat)
{
    // A tiny value stays out of the file.
    add(0.00005, {"h2floor00", "h4bath000"});
    const AreaReport report = build({"h1wall000", "h2floor00"}, {"h3kitchen", "h4bath000"}, true);
    const QString path = dir.filePath("report.xlsx");
    testing::internal::CaptureStdout();
    QString error;
    ASSERT_TRUE(write_area_report_xlsx(report, path, &error)) << error.toStdString();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Export xlsx: " + path.toStdString() + "\n");
    auto cells = reports_sheet(path);
    EXPECT_EQ(cells["B1"].value, "Floor");
    EXPECT_EQ(cells["C1"].value, "Wall");
    EXPECT_TRUE(cells["A1"].styled);
    EXPECT_TRUE(cells["C1"].styled);
    EXPECT_EQ(cells["A2"].value, "Bath");
    // Bath's only Floor area is the 0.00005 added above, and no cell is made for it. The total
    // below is 5.25 and not 5.25005, so it is left out there as well.
    EXPECT_EQ(cells.count("B2"), 0u);
    EXPECT_EQ(cells["C2"].value, "2.5");
    EXPECT_TRUE(cells["C2"].styled);
    EXPECT_EQ(cells["A3"].value, "Kitchen");
    EXPECT_EQ(cells["B3"].value, "5.25");
    EXPECT_EQ(cells["C3"].value, "10");
    // Row 4 stays empty between the last area and the total, which is why the total stands in row
    // 5.
    EXPECT_EQ(cells.count("A4"), 0u);
    EXPECT_EQ(cells["A5"].value, "Total");
    // The range covers the area rows only, 2 to 3, and not the empty row.
    EXPECT_EQ(cells["B5"].formula, "SUM(B2:B3)");
    EXPECT_EQ(cells["C5"].formula, "SUM(C2:C3)");
    // Each formula carries its value, for readers that do not calculate.
    EXPECT_EQ(cells["B5"].value, "5.25");
    EXPECT_EQ(cells["C5"].value, "12.5");
    // A cell only holds a number pointing into the style table, so the formats are looked up as
    // text in that table.
    const QByteArray styles = reports_zip_entry(path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("formatCode=\"0.0000\""));
    EXPECT_TRUE(styles.contains("<b/>"));
    EXPECT_TRUE(styles.contains("<top style=\"thin\">"));
    EXPECT_TRUE(styles.contains("<bottom style=\"thin\">"));
    EXPECT_TRUE(styles.contains("horizontal=\"right\""));

    // Not differentiated: no total row.
    const AreaReport total = build({"h1wall000"}, {}, false);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(write_area_report_xlsx(total, path, &error));
    testing::internal::GetCapturedStdout();
    cells = reports_sheet(path);
    EXPECT_EQ(cells["A2"].value, "Total");
    EXPECT_EQ(cells["B2"].value, "12.5");
    // With one row of values in row 2, a separate total would stand in row 4 after the empty row.
    EXPECT_EQ(cells.count("A4"), 0u);

    // A folder as target fails with the library's text.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(write_area_report_xlsx(total, dir.path(), &error));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(error.isEmpty());
}

namespace {

// Two floors: the ground floor with a room (all values) and a balcony, the attic with one room.
std::vector<FloorReport> reports_floors()
{
    FloorReport ground;
    ground.name = "Ground";
    RoomReportRow kitchen;
    kitchen.name = "Kitchen";
    // Index 3, the total area, is not set because it is derived from 1 and 2: 12.5 + 2 = 14.5 for
    // the kitchen.
    for (const auto& [c, v] : std::vector<std::pair<int, double>>{{1, 12.5}, {2, 2.0}, {4, 11.0}, {5, 10.0}, {6, 9.0}, {7, 30.0}})
        kitchen.set_if_above_threshold(c, v);
    RoomReportRow balcony;
    balcony.name = "Balcony";
    // A 0 is not above the threshold, so the balcony has no living area at all, not one of 0.
    balcony.set_if_above_threshold(1, 0.0);
    balcony.set_if_above_threshold(2, 4.0);
    ground.rooms = {kitchen, balcony};
    FloorReport attic;
    attic.name = "Attic";
    RoomReportRow store;
    store.name = "Store";
    store.set_if_above_threshold(1, 3.0);
    attic.rooms = {store};
    return {ground, attic};
}

}  // namespace

TEST(FloorPlanReport, RowsColumnsAndCsv)
{
    std::vector<ReportColumn> columns = floor_report_columns();
    // The position in this list is the same number that rooms use for their values, so 7 is the
    // volume in both.
    ASSERT_EQ(columns.size(), 8u);
    EXPECT_EQ(columns[7].name, "Volume");
    EXPECT_TRUE(columns[3].visible);
    EXPECT_FALSE(columns[4].visible);

    std::vector<FloorReport> floors = reports_floors();
    EXPECT_EQ(floors[0].rooms[1].value(1), std::nullopt);
    // The missing living area counts as 0 in the total: 0 + 4.
    EXPECT_DOUBLE_EQ(*floors[0].rooms[1].value(3), 4.0);
    // Kitchen 14.5 plus balcony 4.
    EXPECT_DOUBLE_EQ(floors[0].columnSum(3), 18.5);
    RoomReportRow empty;
    empty.set_if_above_threshold(1, 1e-6);
    FloorReport only_empty;
    only_empty.rooms = {empty};
    // False means that no room is left: the only one had a value too small to be kept.
    EXPECT_FALSE(only_empty.drop_empty_rooms());
    EXPECT_EQ(floor_report_value_text(1, 12.5), QString("12.5 m\u00B2"));
    EXPECT_EQ(floor_report_value_text(7, 30.0), QString("30 m\u00B3"));

    ReportsLocale c(QLocale::C, QLocale::AnyCountry);
    // Each floor's sums stand above its rooms, and an empty line follows the floor. Sums are
    // written even when 0 (Attic, usable area), while a room's missing value stays an empty field.
    // The last line adds the floors: 12.5 + 3 = 15.5 and 18.5 + 3 = 21.5.
    EXPECT_EQ(floor_report_csv(floors, columns),
              ";\"Living Area\";\"Usable Area\";\"Total Area\"\n"
              "\"Ground\";12.5;6;18.5\n"
              "\"Kitchen\";12.5;2;14.5\n"
              "\"Balcony\";;4;4\n"
              "\n"
              "\"Attic\";3;0;3\n"
              "\"Store\";3;;3\n"
              "\n"
              "\"Total\";15.5;6;21.5\n");
    // Without floors: the header and a total of 0; hidden columns left out.
    columns[2].visible = false;
    columns[7].visible = true;
    EXPECT_EQ(floor_report_csv({}, columns), ";\"Living Area\";\"Total Area\";\"Volume\"\n\"Total\";0;0;0\n");
}

TEST(FloorPlanReport, XlsxFormulas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("floors.xlsx");
    std::vector<ReportColumn> columns = floor_report_columns();
    QString error;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(write_floor_report_xlsx(reports_floors(), columns, path, &error)) << error.toStdString();
    testing::internal::GetCapturedStdout();
    auto cells = reports_sheet(path);
    EXPECT_EQ(cells["B1"].value, "Living Area");
    EXPECT_EQ(cells["D1"].value, "Total Area");
    EXPECT_EQ(cells["A2"].value, "Ground");
    // Rows are: Ground 2, its rooms 3 and 4, empty 5, Attic 6, Store 7, empty 8, Total 9.
    EXPECT_EQ(cells["B2"].formula, "SUM(B3:B4)");
    EXPECT_EQ(cells["A3"].value, "Kitchen");
    EXPECT_EQ(cells["B3"].value, "12.5");
    EXPECT_EQ(cells["D3"].formula, "SUM(B3+C3)");
    EXPECT_EQ(cells.count("B4"), 0u);
    EXPECT_EQ(cells["A6"].value, "Attic");
    // A floor with one room still gets a range, here over a cell that was never written, so its
    // stored value is 0.
    EXPECT_EQ(cells["C6"].formula, "SUM(C7:C7)");
    EXPECT_EQ(cells["A9"].value, "Total");
    // Adds the floor rows only; a range from 2 to 8 would count the rooms a second time.
    EXPECT_EQ(cells["B9"].formula, "SUM(B2+B6)");
    // Every formula is stored with its value (the csv's numbers), for readers that do not
    // calculate; a sum of nothing is 0.
    const std::vector<std::pair<const char*, const char*>> values = {
        {"B2", "12.5"}, {"C2", "6"}, {"D2", "18.5"}, {"D3", "14.5"}, {"D4", "4"}, {"B6", "3"},
        {"C6", "0"},    {"D6", "3"}, {"D7", "3"},    {"B9", "15.5"}, {"C9", "6"}, {"D9", "21.5"}};
    for (const auto& [cell, value] : values) {
        EXPECT_FALSE(cells[cell].formula.isEmpty()) << cell;
        EXPECT_EQ(cells[cell].value, value) << cell;
    }

    // Living area hidden: a room's total is a plain number; no floors: totals are 0.
    columns[1].visible = false;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(write_floor_report_xlsx(reports_floors(), columns, path, &error));
    testing::internal::GetCapturedStdout();
    cells = reports_sheet(path);
    EXPECT_EQ(cells["B1"].value, "Usable Area");
    // The total moved to column C, and a formula could not refer to the hidden living area. The
    // plain number still includes it: 12.5 + 2.
    EXPECT_EQ(cells["C3"].formula, "");
    EXPECT_EQ(cells["C3"].value, "14.5");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(write_floor_report_xlsx({}, columns, path, &error));
    testing::internal::GetCapturedStdout();
    cells = reports_sheet(path);
    EXPECT_EQ(cells["A2"].value, "Total");
    // Without floor rows there is nothing to refer to, so a plain 0 is written.
    EXPECT_EQ(cells["B2"].formula, "");
    EXPECT_EQ(cells["B2"].value, "0");
}
