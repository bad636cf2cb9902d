// The report pages (area report, floor-plan report) and the label editor on a small project.
#include "Widgets/ReportWidgets.h"
#include "Widgets/UserLabelEditWidget.h"
#include "Widgets/WidgetDialogs.h"
#include "Utils/tests/TestApp.h"
#include "Widgets/tests/TestOutputDir.h"

#include "Data/AppData.h"
#include "Data/DataObjects.h"
#include "Data/DataUiScripted.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementObject.h"
#include "Data/UserLabelObject.h"

#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Xol;

namespace {

// One call of the scripted message box. The field order matters, because the fixture fills it by
// position.
struct ReportPagesMessage
{
    QString title, text, informative;
};

// A project with labels Wall, Floor, Kitchen, Bath and four surfaces; the dialogs scripted.
class ReportPagesTest : public testing::Test
{
protected:
    // Runs once before the tests of this fixture. The object kinds are registered here, ahead of
    // the `createObject` calls in `SetUp`.
    static void SetUpTestSuite()
    {
        Xol::Testing::widget_app();
        AppData::register_kinds();
    }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        AppData& project = AppData::instance();
        // The project is a single instance shared by all tests, so whatever an earlier one left is
        // cleared first.
        project.clear();
        ASSERT_TRUE(project.createProject(dir.filePath("report.tmf")));
        DataObjects& objects = project.data_objects;
        auto labels_entry = objects.createObject(UserLabelObjectType);
        // The id is read before the entry is moved into the project; after the move `labels_entry`
        // must not be used.
        const QString labels_id = labels_entry->hash_id();
        // The project owns the object from here on. `labels` is a borrowed pointer that ends with
        // the next `clear()`, and the cast fits because the entry was created with this type.
        labels = static_cast<UserLabelObject*>(objects.add(std::move(labels_entry)));
        objects.setActiveDataObject(UserLabelObjectType, labels_id, false);
        // The hashes sort differently from the texts: Wall has the lowest hash but comes last by
        // text. That lets the tests tell the two orders apart.
        for (const auto& [hash, text] : std::vector<std::pair<std::string, std::string>>{
                 {"h1wall000", "Wall"}, {"h2floor00", "Floor"}, {"h3kitchen", "Kitchen"}, {"h4bath000", "Bath"}}) {
            auto label = std::make_shared<UserLabel>();
            label->set_label(text);
            labels->labels.insert(hash, label);
        }
        auto surfaces_entry = objects.createObject(SurfaceElementObjectType);
        const QString surfaces_id = surfaces_entry->hash_id();
        surfaces = static_cast<SurfaceElementObject*>(objects.add(std::move(surfaces_entry)));
        objects.setActiveDataObject(SurfaceElementObjectType, surfaces_id, false);
        // These areas are the source of the expected numbers: Wall 10 + 2.5 = 12.5, Floor 5.25,
        // Kitchen 10 + 5.25 = 15.25 and Bath 2.5.
        add(10.0, {"h1wall000", "h3kitchen"});
        add(2.5, {"h1wall000", "h4bath000"});
        add(5.25, {"h2floor00", "h3kitchen"});

        messages.clear();
        // Replaces the modal box, which would block the test, by a record. The lambda captures
        // this fixture, so each `SetUp` installs a new one.
        WidgetDialogs::setMessageBox([this](QWidget*, const QString& title, const QString& text,
                                            const QString& informative) {
            messages.push_back({title, text, informative});
        });
        // Stands in for choosing a file: the dialog returns `next_file`, and an empty string acts
        // as a cancelled dialog.
        WidgetDialogs::setFileDialog([this](QWidget*, const QString&, const QString&, const QString&, bool) {
            return next_file;
        });
        area.resize(1280, 800);
        toolbox.setParent(&area);
        toolbox.resize(1280, 50);
    }
    // Ends the objects behind `labels` and `surfaces`, so neither may be used after this.
    void TearDown() override { AppData::instance().clear(); }

    // Adds a surface straight to the data. An open page is not told and shows it when something
    // else triggers a rebuild.
    void add(double value, std::set<std::string> hashes)
    {
        // `create_element` takes the pointer by reference and fills it, so area and labels are set
        // on the element after creation.
        std::shared_ptr<SurfaceElement> element;
        surfaces->elements.create_element(element);
        element->area = value;
        element->label_hashes = std::move(hashes);
    }
    // Ticks an item as a user would. The change signal reaches the page directly, so its table is
    // up to date on return. A text that is not in the list changes nothing and reports nothing.
    static void check(QListWidget* list, const QString& text, bool on)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text)
                list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // A missing item reads as an empty string, so a test that must tell the two apart asks the
    // table for the item itself.
    static QString cell(QTableWidget* table, int row, int column)
    {
        QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QString();
    }
    // A file that cannot be opened reads as empty, so a missing export shows up as a failed
    // content comparison.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QWidget area;
    // Declared after `area` on purpose: members are destroyed in reverse, so the toolbox goes
    // first and leaves its parent. The other way round, `area` would try to delete a member.
    QWidget toolbox;
    UserLabelObject* labels = nullptr;
    SurfaceElementObject* surfaces = nullptr;
    std::vector<ReportPagesMessage> messages;
    QString next_file;
};

}  // namespace

TEST_F(ReportPagesTest, AreaReportTableCellByCell)
{
    // The page is a local child of `area`, so it is destroyed at the end of the test, before the
    // fixture's widgets.
    AreaReportWidget page(&area, &toolbox);
    EXPECT_TRUE(page.isHidden());
    EXPECT_EQ(page.findChild<QWidget*>("AreaReportWidgetUI")->styleSheet(),
              "QWidget#AreaReportWidgetUI {background-color: rgba(45,45,45,255)}");
    // A child counts as visible when its parents are shown too, so `area` has to be shown before
    // `isVisible()` can hold.
    area.show();
    page.showReport();
    ASSERT_TRUE(page.isVisible());
    EXPECT_EQ(page.size(), area.size());
    // Labels sorted by text, all unchecked; no columns yet.
    ASSERT_EQ(page.typesList()->count(), 4);
    EXPECT_EQ(page.typesList()->item(0)->text(), "Bath");
    EXPECT_EQ(page.typesList()->item(0)->data(Qt::UserRole).toString(), "h4bath000");
    EXPECT_EQ(page.table()->columnCount(), 0);

    check(page.typesList(), "Wall", true);
    check(page.typesList(), "Floor", true);
    QTableWidget* table = page.table();
    // One name column plus one for each checked type. Wall was checked first, yet Floor comes
    // first because the columns are sorted by text.
    ASSERT_EQ(table->columnCount(), 3);
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "  Floor  ");
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), "  Wall  ");
    // While the areas group is off, the surfaces are not split by area and one Total row holds the
    // sums.
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cell(table, 0, 0), "  Total  ");
    EXPECT_EQ(cell(table, 0, 1), QString("5.25 m\u00B2"));
    EXPECT_EQ(cell(table, 0, 2), QString("12.5 m\u00B2"));
    // A checked type hides itself in the area list.
    for (int i = 0; i < page.areasList()->count(); ++i)
        EXPECT_EQ(page.areasList()->item(i)->isHidden(),
                  page.areasList()->item(i)->text() == "Wall" || page.areasList()->item(i)->text() == "Floor");

    page.areasGroup()->setChecked(true);
    EXPECT_EQ(table->rowCount(), 0);  // headers only without checked areas
    check(page.areasList(), "Kitchen", true);
    check(page.areasList(), "Bath", true);
    // Two areas, an empty separator row and the Sum row make four.
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(cell(table, 0, 0), "  Bath  ");
    // No surface carries both Bath and Floor, and such a pair gives an empty cell and not a zero.
    EXPECT_EQ(cell(table, 0, 1), "");
    EXPECT_EQ(cell(table, 0, 2), QString("2.5 m\u00B2"));
    EXPECT_EQ(cell(table, 1, 0), "  Kitchen  ");
    EXPECT_EQ(cell(table, 1, 1), QString("5.25 m\u00B2"));
    EXPECT_EQ(cell(table, 1, 2), QString("10 m\u00B2"));
    EXPECT_EQ(cell(table, 2, 0), "");
    EXPECT_EQ(cell(table, 3, 0), "  Sum  ");
    EXPECT_EQ(cell(table, 3, 2), QString("12.5 m\u00B2"));
    QTest::qWait(50);
    page.grab().save(widgetTestOutputDir() + "/area_report_page.png");

    // Exports through the page's Export button.
    next_file = dir.filePath("areas.csv");
    // The export may print to standard output; capturing keeps that out of the test log. Each
    // capture must be ended before the next begins.
    testing::internal::CaptureStdout();
    QTest::mouseClick(page.exportButton(), Qt::LeftButton);
    next_file = dir.filePath("areas");  // no suffix: the first type (xlsx) is added
    QTest::mouseClick(page.exportButton(), Qt::LeftButton);
    testing::internal::GetCapturedStdout();
    // The CSV holds plain numbers without the unit, the padding of the table texts or the Sum row.
    // The pair without a surface becomes an empty field between two semicolons.
    EXPECT_EQ(read(dir.filePath("areas.csv")), QByteArray("\"\";\"Floor\";\"Wall\"\n\"Bath\";;2.5\n\"Kitchen\";5.25;10\n"));
    EXPECT_TRUE(QFile::exists(dir.filePath("areas.xlsx")));
    EXPECT_TRUE(messages.empty());

    // An unwritable target shows the failure box; an unknown suffix writes nothing.
    next_file = dir.path() + "/missing/areas.csv";
    testing::internal::CaptureStdout();
    QTest::mouseClick(page.exportButton(), Qt::LeftButton);
    testing::internal::GetCapturedStdout();
    // The earlier exports left the list empty, so the one message must come from the folder that
    // does not exist.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Saving file failed");
    EXPECT_EQ(messages[0].text, "The file cannot be saved. It may be used by another program.");
    // Another suffix gets the first type's suffix added.
    next_file = dir.filePath("areas.txt");
    testing::internal::CaptureStdout();
    QTest::mouseClick(page.exportButton(), Qt::LeftButton);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(QFile::exists(dir.filePath("areas.txt")));
    // The suffix is appended and not exchanged, so `areas.txt` becomes `areas.txt.xlsx`.
    EXPECT_TRUE(QFile::exists(dir.filePath("areas.txt.xlsx")));

    // Two checked types on one element: the box, an empty report, Export does nothing.
    add(1.0, {"h1wall000", "h2floor00"});
    // The failure message from above is removed, so the count below covers just this step.
    messages.clear();
    check(page.typesList(), "Bath", true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Areas are not disjoint");
    EXPECT_EQ(messages[0].text, "The report cannot be created. Detected surface with multiple selected labels.");
    // The first element in id order that carries two of them.
    EXPECT_EQ(messages[0].informative, "Multiple type labels: Wall | Bath\n");
    EXPECT_EQ(table->rowCount(), 0);
    next_file = dir.filePath("blocked.csv");
    // The conflict also blocks the export, although a file name is ready.
    QTest::mouseClick(page.exportButton(), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(dir.filePath("blocked.csv")));

    QTest::mouseClick(page.closeButton(), Qt::LeftButton);
    EXPECT_TRUE(page.isHidden());
}

TEST_F(ReportPagesTest, AreaReportNeedsLabelsAndSurfaces)
{
    // One missing part is enough: the labels are still active here, but without active surfaces
    // the page does not open.
    AppData::instance().data_objects.active_surfaces = nullptr;
    AreaReportWidget page(&area, &toolbox);
    page.showReport();
    // `isHidden()` looks at the widget's own state, so the check means something even though
    // `area` is not shown in this test.
    EXPECT_TRUE(page.isHidden());
}

TEST_F(ReportPagesTest, FloorPlanReportColumnsAndOrder)
{
    // Two floor plans through a scripted source: index -> report.
    FloorPlanReportWidget::setCollector([](int index, FloorReport& report) {
        report = FloorReport();
        report.name = index == 0 ? "Ground" : "Attic";
        RoomReportRow room;
        room.name = index == 0 ? "Kitchen" : "Store";
        // The first argument is the column: 1 is the living area, 2 the usable area and 7 the
        // volume. Column 3, the total, is not set here and is expected as the sum of the first
        // two.
        room.set_if_above_threshold(1, index == 0 ? 12.5 : 3.0);
        room.set_if_above_threshold(2, 2.0);
        room.set_if_above_threshold(7, 30.0);
        report.rooms = {room};
        return true;
    });
    // The collector is set through a static function before the page exists, so it belongs to the
    // class and not to one page.
    FloorPlanReportWidget page(&area, &toolbox);
    // The list shows floor-plan entries only; fill it by hand with two of them.
    area.show();
    page.showReport();
    ASSERT_TRUE(page.isVisible());
    QListWidget* list = page.floorPlanList();
    EXPECT_EQ(list->dragDropMode(), QAbstractItemView::InternalMove);
    for (unsigned i = 0; i < 2; ++i) {
        auto* item = new QListWidgetItem(i == 0 ? "Floor Plan 0" : "Floor Plan 1", list);
        // The number stored here is the index handed to the collector, so the first entry yields
        // Ground and the second Attic.
        item->setData(Qt::UserRole, i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    QTableWidget* table = page.table();
    EXPECT_EQ(table->columnCount(), 8);
    EXPECT_EQ(table->rowCount(), 0);
    list->item(0)->setCheckState(Qt::Checked);
    list->item(1)->setCheckState(Qt::Checked);
    // Each plan takes a name row, one room row and an empty row, so two plans give six, and the
    // Total row makes seven.
    ASSERT_EQ(table->rowCount(), 7);
    EXPECT_EQ(cell(table, 0, 0), "  Ground  ");
    EXPECT_TRUE(table->item(0, 0)->font().bold());
    // 12.5 living area plus 2 usable area.
    EXPECT_EQ(cell(table, 0, 3), QString("14.5 m\u00B2"));
    EXPECT_EQ(cell(table, 1, 0), "  Kitchen  ");
    EXPECT_FALSE(table->item(1, 0)->font().bold());
    EXPECT_EQ(cell(table, 2, 0), "");
    EXPECT_EQ(cell(table, 3, 0), "  Attic  ");
    EXPECT_EQ(cell(table, 6, 0), "  Total  ");
    // 12.5 from Ground plus 3 from Attic.
    EXPECT_EQ(cell(table, 6, 1), QString("15.5 m\u00B2"));
    // A hidden column gets no items at all. The item is asked for directly, because `cell` would
    // return an empty string either way.
    EXPECT_EQ(table->item(1, 7), nullptr);  // Volume hidden at start

    // Header clicks toggle columns 1..7; the name column stays.
    QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(table->horizontalHeader()->sectionViewportPosition(7) + 5, 5));
    EXPECT_TRUE(page.columns()[7].visible);
    EXPECT_EQ(cell(table, 1, 7), QString("30 m\u00B3"));
    // The slot is called by name through Qt's meta-object system. The page lives on this thread,
    // so the call has finished when the next line runs.
    QMetaObject::invokeMethod(&page, "slotToggledColumn", Q_ARG(int, 0));
    EXPECT_TRUE(page.columns()[0].visible);
    QMetaObject::invokeMethod(&page, "slotToggledColumn", Q_ARG(int, 7));
    EXPECT_FALSE(page.columns()[7].visible);
    EXPECT_EQ(table->item(1, 7), nullptr);

    // Moving the attic up moves its block up.
    list->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0);
    // The report follows the order of the list, and a move rebuilds the table at once, without
    // another tick.
    EXPECT_EQ(cell(table, 0, 0), "  Attic  ");
    QTest::qWait(50);
    page.grab().save(widgetTestOutputDir() + "/floorplan_report_page.png");

    next_file = dir.filePath("floors.csv");
    testing::internal::CaptureStdout();
    QTest::mouseClick(page.exportButton(), Qt::LeftButton);
    testing::internal::GetCapturedStdout();
    // The export takes the rows in their new order and leaves out the volume, which is hidden
    // again. The totals are 3 + 12.5 = 15.5, 2 + 2 = 4 and 5 + 14.5 = 19.5, and here the empty
    // rows between the plans are kept.
    EXPECT_EQ(read(dir.filePath("floors.csv")), QByteArray(";\"Living Area\";\"Usable Area\";\"Total Area\"\n"
                                                           "\"Attic\";3;2;5\n\"Store\";3;2;5\n\n"
                                                           "\"Ground\";12.5;2;14.5\n\"Kitchen\";12.5;2;14.5\n\n"
                                                           "\"Total\";15.5;4;19.5\n"));
    // Takes the scripted source out again, since it would otherwise stay set for pages created
    // later.
    FloorPlanReportWidget::setCollector({});
}

TEST_F(ReportPagesTest, LabelEditorAddRenameDeleteImportExport)
{
    // The scripted prompt answers from a list and records each question in `asked`. The former
    // prompt is kept so that the last line of the test can put it back.
    auto prompt = std::make_shared<ScriptedUserPrompt>();
    const auto previous = set_user_prompt(prompt);
    // Two scene points... the surfaces carry the labels: Wall twice, Kitchen twice, Bath, Floor.
    UserLabelEditWidget editor(&area, &toolbox);
    editor.edit_labels(nullptr);
    EXPECT_TRUE(editor.isHidden());
    area.show();
    editor.edit_labels(labels);
    ASSERT_TRUE(editor.isVisible());
    QTableWidget* table = editor.table();
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(cell(table, 0, 0), "Bath");
    EXPECT_EQ(cell(table, 3, 0), "Wall");
    // Usage counts the surfaces that carry the label: Wall is on those of 10 and 2.5.
    EXPECT_EQ(cell(table, 3, 1), "2");
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Useage");

    // Add: "New Label" with usage 0.
    QTest::mouseClick(editor.addButton(), Qt::LeftButton);
    ASSERT_EQ(table->rowCount(), 5);
    // The new label is sorted in by text and not appended, so it lands in row 3 between Kitchen
    // and Wall.
    EXPECT_EQ(cell(table, 3, 0), "New Label");
    EXPECT_EQ(cell(table, 3, 1), "0");
    EXPECT_TRUE(labels->modified);

    // Rename re-sorts; trimmed; empty and duplicate texts are refused.
    testing::internal::CaptureStdout();
    // Setting the text acts like an edit by the user, and the editor handles it before the call
    // returns. Re-sorting moves the row, so the item is fetched from the table anew each time.
    table->item(3, 0)->setText("  Attic ");
    // The line appears once, so the editor's own rewriting of the table is not taken for a further
    // edit.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Item changed\n");
    EXPECT_EQ(cell(table, 0, 0), "Attic");
    // Three spaces are empty once trimmed, and Wall belongs to another label. In both cases the
    // old text comes back.
    for (const QString& refused : {QString("   "), QString("Wall")}) {
        testing::internal::CaptureStdout();
        table->item(0, 0)->setText(refused);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(cell(table, 0, 0), "Attic") << refused.toStdString();
    }

    // Deleting the used "Wall": No keeps it, Yes removes it from the label sets.
    const auto wall_row = [&] {
        // The row is searched each time, because renaming, adding and deleting shift the sorted
        // rows.
        for (int r = 0; r < table->rowCount(); ++r)
            if (cell(table, r, 0) == "Wall")
                return r;
        return -1;
    };
    const auto delete_button = [&](int row) {
        // Column 2 holds a container widget with the button inside, so the button is looked up as
        // its child.
        return table->cellWidget(row, 2)->findChild<QPushButton*>();
    };
    // One answer for one question: false stands for No.
    prompt->answers = {false};
    QTest::mouseClick(delete_button(wall_row()), Qt::LeftButton);
    ASSERT_EQ(prompt->asked.size(), 1u);
    EXPECT_EQ(prompt->asked[0].title, "Delete used label");
    EXPECT_EQ(prompt->asked[0].text, "Do you really want to delete a used label?");
    EXPECT_NE(wall_row(), -1);
    prompt->answers = {true};
    QTest::mouseClick(delete_button(wall_row()), Qt::LeftButton);
    EXPECT_EQ(wall_row(), -1);
    EXPECT_FALSE(labels->labels.contains("h1wall000"));
    // Deleting a label must also take its hash out of the surfaces, or they would refer to a label
    // that no longer exists.
    for (const auto& [id, element] : surfaces->elements)
        EXPECT_EQ(element->label_hashes.count("h1wall000"), 0u);
    EXPECT_EQ(editor.usage().count("h1wall000"), 0u);
    // An unused label goes without a question.
    const size_t asked = prompt->asked.size();
    // Attic is the renamed new label and sorts first; its usage is 0, so the number of questions
    // stays the same.
    QTest::mouseClick(delete_button(0), Qt::LeftButton);  // Attic
    EXPECT_EQ(prompt->asked.size(), asked);
    // Five labels less Wall and Attic leave Bath, Floor and Kitchen.
    EXPECT_EQ(table->rowCount(), 3);
    QTest::qWait(50);
    editor.grab().save(widgetTestOutputDir() + "/label_editor.png");

    // Export, then import a file with " Wall ", an empty line and "Wall": two labels "Wall".
    next_file = dir.filePath("labels.txt");
    QTest::mouseClick(editor.exportButton(), Qt::LeftButton);
    // The export writes one line for each label, three here.
    EXPECT_EQ(read(next_file).count('\n'), 3);
    next_file = dir.filePath("import.txt");
    {
        // The inner block closes the file before the import reads it, so the written bytes are on
        // disk by then.
        QFile file(next_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(" Wall \r\n\nWall\n");
    }
    QTest::mouseClick(editor.importButton(), Qt::LeftButton);
    // Three labels plus two. Spaces and the carriage return are trimmed and the empty line is
    // skipped, but the import accepts equal texts, which a rename refuses.
    EXPECT_EQ(table->rowCount(), 5);
    int walls = 0;
    for (int r = 0; r < table->rowCount(); ++r)
        walls += cell(table, r, 0) == "Wall" ? 1 : 0;
    EXPECT_EQ(walls, 2);
    // A cancelled dialog changes nothing.
    next_file.clear();
    QTest::mouseClick(editor.importButton(), Qt::LeftButton);
    EXPECT_EQ(table->rowCount(), 5);
    set_user_prompt(previous);
}
