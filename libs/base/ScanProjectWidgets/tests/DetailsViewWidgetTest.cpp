// The details page on the registration-project fixture: scan info from the real cloud,
// navigation and back, categories sorted by priority with their swatches, in-place edits and
// renames checked on disk, context menus per view, deletions through a scripted prompt and
// attachments opened through recording URL handlers.

#include "Data/DataUi.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/PointData.h"
#include "QtWidgets/ScanExplorerTreeWidget.h"
#include "Utils/tests/TestApp.h"
#include "ScanProject/GeoTag.h"
#include "ScanProject/ScanManager.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "Utils/tests/LogLines.h"
#include "ScanProject/tests/RegistrationProjectFixture.h"
#include "ScanProjectWidgets/DetailsViewWidget.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Xol;

namespace {

// Drives the details page on a project written to a temporary folder and checks what the page
// shows against what lands on disk. The fixture writes and loads the project, adds two group geo
// tags, connects project, tree, scan list and view, and installs a scripted prompt so that no
// question waits for a user. The tests then call show methods and slots or change table items, and
// read the geo tag file again to see the stored result. Opened URLs go to a recorder object, and
// the former prompt is put back at the end.
class DetailsScriptedPrompt : public UserPrompt
{
public:
    // Returns at once with the answer set beforehand and keeps the question for later checks. The
    // answer starts as no, so a test has to agree explicitly before a deletion goes through.
    bool ask_yes_no(const YesNoQuestion& question) override
    {
        questions.push_back(question);
        return answer;
    }
    std::vector<YesNoQuestion> questions;
    bool answer = false;
};

// Records what the desktop would have opened.
class DetailsUrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this method by name through the meta-object system, so it must stay a
    // slot that takes a QUrl. The moc include at the end of the file belongs to it.
    void open(const QUrl& url) { urls.push_back(url); }
};

// A null menu gives an empty list just like a menu without entries. A test that has to tell the
// two apart must look at the pointer itself.
std::vector<std::string> details_menu_texts(const QMenu* menu)
{
    std::vector<std::string> texts;
    if (menu)
        for (QAction* action : menu->actions())
            texts.push_back(action->text().toStdString());
    return texts;
}

using DetailsPairs = std::vector<std::pair<int, int>>;

// The result is in viewport coordinates, because visualItemRect works in them. The cell must hold
// an item, which is not so for a category without a value or a colour.
QPoint cell_center(QTableWidget* t, int row, int column)
{
    return t->visualItemRect(t->item(row, column)).center();
}

class DetailsViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because Qt allows no widget before the application object exists.
        ASSERT_NE(Xol::Testing::widget_app(), nullptr);
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(fixture_.write(dir_.path()));
        project_ = std::make_shared<ScanProjectData>();
        ASSERT_TRUE(project_->load_project(fixture_.projectJson.toStdString()));
        // Two more group geo tags of the kitchen, one of them a gap point cloud, and one of the
        // top-level group; each with its file on disk.
        add_group_tag("Fridge", {"Floor 1", "Kitchen"}, "6f1c2e4a-0000-4000-8000-00000000000a", GeoTag::PICTURE);
        add_group_tag("Gap", {"Floor 1", "Kitchen"}, "6f1c2e4a-0000-4000-8000-00000000000b", GeoTag::GAP_POINT_CLOUD);
        tree_ = std::make_unique<ScanExplorerTreeWidget>();
        scans_ = std::make_unique<ScanPtrVec>();
        scans_->set_project(project_, tree_.get());
        view_ = std::make_unique<DetailsViewWidget>();
        view_->setScanPtrVec(scans_.get());
        view_->resize(400, 600);
        // The page is really shown, so that a later check that it has hidden itself is not true
        // from the start.
        view_->show();
        prompt_ = std::make_shared<DetailsScriptedPrompt>();
        // The prompt lives outside the fixture, so the former one is kept and TearDown puts it
        // back. Otherwise later tests would get this test's answers.
        previous_prompt_ = set_user_prompt(prompt_);
    }
    void TearDown() override
    {
        set_user_prompt(previous_prompt_);
        // Taken down against the order of construction: the view points to the scan list, and the
        // scan list was given the tree.
        view_.reset();
        scans_.reset();
        tree_.reset();
    }

    void add_group_tag(const std::string& name, const std::vector<std::string>& hierarchy, const std::string& uuid,
                       int attachment_type)
    {
        auto group = std::make_shared<ScanProjectData::GroupGeoTag>();
        // Group and geo tag carry the same uuid, and the metadata file below is looked up by it.
        group->header.set_string("uuid", uuid);
        group->header.set_string_vector("groupHierarchy", hierarchy);
        group->geoTag = std::make_shared<GeoTag>();
        group->geoTag->header.set_string("uuid", uuid);
        group->geoTag->header.set_name(name);
        auto a = std::make_shared<GeoTag::Attachment>();
        a->header.set_int("type", attachment_type);
        a->header.set_string("Uri", name + ".bin");
        group->geoTag->attachments.push_back(a);
        project_->groupGeoTags.push_back(group);
        // Index -1 together with true addresses a group geo tag, which belongs to no scan
        // position. The position tag is addressed with its index 0 and false instead.
        const std::string file = ScanProjectAccessor::geo_tag_file(project_, uuid, -1, true,
                                                                   ScanProjectFolder::GeoTagsMetadata);
        ASSERT_TRUE(group->geoTag->save(file));
        // Attachments of group geo tags lie directly in the input folder, those of a position in a
        // subfolder named after it.
        const QString input = fixture_.dataFolder + "/GeoTags/Input/";
        QDir().mkpath(input);
        // One byte is enough, since the tests only ask whether the file exists, for example after
        // a deletion.
        QFile f(input + QString::fromStdString(name) + ".bin");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    // The position tag as its file on disk holds it now.
    GeoTag position_tag_on_disk() const
    {
        // Starts from an empty tag on each call, so the checks see what was written and not what
        // the project holds in memory.
        GeoTag tag;
        const std::string file = ScanProjectAccessor::geo_tag_file(project_, RegistrationProjectFixture::kPositionTagUuid,
                                                                   0, false, ScanProjectFolder::GeoTagsMetadata);
        // A non-fatal check, because the fatal ASSERT forms return without a value and do not
        // compile in a function that returns a tag.
        EXPECT_TRUE(tag.load(file, project_->geoTagCategories));
        return tag;
    }

    QString input_folder() const { return fixture_.dataFolder + "/GeoTags/Input/" + RegistrationProjectFixture::kPos1; }

    QTableWidget* list() const { return view_->table(DetailsViewWidget::kMainList); }

    void load_cloud(int id, const std::string& scanner)
    {
        auto cloud = std::make_shared<PointData>();
        // The points come from the fixture's real file, while the properties below are overwritten
        // so that the expected label text is known in advance.
        ASSERT_TRUE(PointDataIO::load_point_data(
            *cloud, (fixture_.dataFolder + "/PointClouds/Input/" + RegistrationProjectFixture::kPos1 + "/scan0.rbin").toStdString()));
        cloud->cloud_properties().set_string("scanner", scanner);
        cloud->cloud_properties().set_string("provider", "Acme Survey");
        // Set to the loaded size, so the "Points" line can be worked out from the cloud whichever
        // of the two numbers the page reads.
        cloud->cloud_properties().set_int("numPointsOriginalCloud", static_cast<int64_t>(cloud->size()));
        // The fraction is deliberate: the label is expected to show 12.4 as "12 s".
        cloud->cloud_properties().set_double("timeTrajectoryDuration", 12.4);
        SplatCloudLoaderResult result;
        result.scanId = id;
        result.cloud = cloud;
        result.radius = 1.0;
        // Hands the cloud over as a loader result, so the scan becomes loaded without a background
        // job. The id must belong to a scan of the list.
        scans_->scan_by_id(id)->take_loader_result(result);
    }

    // Declared first and therefore destroyed last: the temporary folder is removed only after the
    // project and the widgets that work on its files are gone.
    QTemporaryDir dir_;
    RegistrationProjectFixture fixture_;
    std::shared_ptr<ScanProjectData> project_;
    std::unique_ptr<ScanExplorerTreeWidget> tree_;
    std::unique_ptr<ScanPtrVec> scans_;
    std::unique_ptr<DetailsViewWidget> view_;
    std::shared_ptr<DetailsScriptedPrompt> prompt_;
    std::shared_ptr<UserPrompt> previous_prompt_;
};

TEST_F(DetailsViewTest, ScanViewShowsTheRealCloudsScannerLinesInTheStoredLanguagesLocale)
{
    // German groups digits with a dot, 12345 becoming "12.345", so the label reveals whether the
    // stored language or some other locale was used.
    QSettings().setValue("Language/Code", "de");
    struct Case
    {
        std::string scanner;
        QString shown;
    };
    // Only the exact text "KyxTG2" is shortened to "KyxT". Another case or a longer name is shown
    // unchanged, so the page must not compare by prefix or ignore case.
    for (const Case& c : {Case{"KyxTG2", "KyxT"}, Case{"kyxtg2", "kyxtg2"}, Case{"KyxTG2 Pro", "KyxTG2 Pro"}}) {
        load_cloud(0, c.scanner);
        Scan* scan = scans_->scan_by_id(0);
        scan->m_shown = true;
        scan->m_creationTime = 1700000000;
        view_->showScanDetails(0);
        const qlonglong n = static_cast<qlonglong>(scan->cloud()->cloud->size());
        // Below 1,000 points there would be no separator, and the check of the locale would prove
        // nothing.
        ASSERT_GT(n, 1000);
        // The expected time is formatted in local time as well, so the result does not depend on
        // the machine's time zone.
        const QString expected = "Created: " + QDateTime::fromSecsSinceEpoch(1700000000).toString("yyyy-MM-dd hh:mm:ss") +
                                 "\nScanner: " + c.shown + "\nby: Acme Survey\nPoints: " + QLocale("de").toString(n) +
                                 "\nScan Duration: 12 s";
        EXPECT_EQ(view_->infoLabel()->text(), expected);
        EXPECT_TRUE(view_->infoLabel()->isEnabled());
        EXPECT_EQ(view_->mode(), DetailsViewWidget::ScanView);
        EXPECT_EQ(view_->listLabel()->text(), "Geo Tags");
        EXPECT_TRUE(list()->isEnabled());
        ASSERT_EQ(list()->rowCount(), 1);
        EXPECT_EQ(list()->item(0, 1)->text(), "Door");
        EXPECT_EQ(list()->item(0, 0)->data(Qt::UserRole).toInt(), 0);
        EXPECT_TRUE(view_->backButton()->text().startsWith(" "));
    }
    // Settings outlast the test, so a language left behind would change the number format in later
    // tests.
    QSettings().remove("Language/Code");

    // Hidden, and without creation time: the hint, a disabled label and the preview list.
    Scan* scan = scans_->scan_by_id(0);
    scan->m_shown = false;
    scan->m_creationTime = 0;
    view_->showScanDetails(0);
    // The cloud of the last case is still loaded, hence "Pro". With a creation time of 0 the
    // "Created" text drops out and the label begins with the line break.
    EXPECT_TRUE(view_->infoLabel()->text().startsWith("\nScanner: KyxTG2 Pro"));
    EXPECT_TRUE(view_->infoLabel()->text().endsWith("\n\n - select \"Show\" for more information - "));
    EXPECT_FALSE(view_->infoLabel()->isEnabled());
    EXPECT_EQ(view_->listLabel()->text(), "Geo Tags Preview");
    EXPECT_FALSE(view_->listLabel()->isEnabled());
    EXPECT_FALSE(list()->isEnabled());

    // Without a cloud only the hint; a scan id outside the list leaves the page reset.
    scan->unload();
    // Marked as shown again, so it is the missing cloud alone that leads to the hint.
    scan->m_shown = true;
    view_->showScanDetails(0);
    EXPECT_EQ(view_->infoLabel()->text(), "\n\n - select \"Show\" for more information - ");
    view_->showScanDetails(7);
    EXPECT_EQ(view_->mode(), DetailsViewWidget::NothingShown);
    EXPECT_TRUE(view_->backButton()->text().isEmpty());
}

TEST_F(DetailsViewTest, NavigationOpensGeoTagsAndBackSelectsTheRowItCameFrom)
{
    view_->showGroupDetails({});
    EXPECT_EQ(view_->backButton()->text(), " Scene");
    EXPECT_EQ(view_->mode(), DetailsViewWidget::GroupView);
    // An empty hierarchy stands for the whole scene, which has no geo tags of its own here.
    // isVisibleTo asks about the list's own state, whether or not the window is on screen.
    EXPECT_FALSE(list()->isVisibleTo(view_.get()));

    view_->showGroupDetails({"Floor 1", "Kitchen"});
    EXPECT_EQ(view_->backButton()->text(), " Kitchen");
    EXPECT_EQ(view_->listLabel()->text(), "Group Geo Tags");
    // The fixture's own tag comes first, then "Fridge" and "Gap" in the order SetUp added them,
    // which makes "Fridge" row 1.
    ASSERT_EQ(list()->rowCount(), 3);
    EXPECT_EQ(list()->item(1, 1)->text(), "Fridge");
    // A click on the name column opens nothing; one on the icon column opens the geo tag.
    view_->slotTableItemClicked(0, list()->item(1, 1));
    EXPECT_EQ(view_->mode(), DetailsViewWidget::GroupView);
    view_->slotTableItemClicked(0, list()->item(1, 0));
    EXPECT_EQ(view_->mode(), DetailsViewWidget::GeoTagView);
    EXPECT_TRUE(view_->isGroupGeoTag());
    EXPECT_EQ(view_->geoTagId(), 1);
    EXPECT_EQ(view_->backButton()->text(), " Fridge");
    EXPECT_EQ(view_->groupHierarchy(), (std::vector<std::string>{"Floor 1", "Kitchen"}));
    // A refresh has to rebuild the page for the same geo tag and not fall back to the group's
    // list.
    view_->refreshView();
    EXPECT_EQ(view_->geoTagId(), 1);

    view_->slotBackButtonClicked();
    EXPECT_EQ(view_->mode(), DetailsViewWidget::GroupView);
    // Both cells are checked because the whole row must be selected, and row 0 is checked to rule
    // out a default selection of the first row.
    EXPECT_TRUE(list()->item(1, 0)->isSelected());
    EXPECT_TRUE(list()->item(1, 1)->isSelected());
    EXPECT_FALSE(list()->item(0, 1)->isSelected());

    // From the scan list by double click on the name; back to the scan, back again closes.
    view_->showScanDetails(0);
    // A double click opens from the name column too, where the single click above did nothing.
    view_->slotTableItemDoubleClicked(0, list()->item(0, 1));
    EXPECT_EQ(view_->mode(), DetailsViewWidget::GeoTagView);
    EXPECT_FALSE(view_->isGroupGeoTag());
    EXPECT_TRUE(view_->geoTagContainer()->isVisibleTo(view_.get()));
    view_->slotBackButtonClicked();
    EXPECT_EQ(view_->mode(), DetailsViewWidget::ScanView);
    EXPECT_TRUE(list()->item(0, 1)->isSelected());
    // The scan view has nothing to go back to, so a second step back resets the mode and hides the
    // page.
    view_->slotBackButtonClicked();
    EXPECT_EQ(view_->mode(), DetailsViewWidget::NothingShown);
    EXPECT_FALSE(view_->isVisible());

    // The title is elided in the middle to the width of the content area minus 120.
    view_->show();
    // The name is far too wide for the page. Its distinct ending proves that the middle was cut:
    // cutting at the right would lose "END".
    const std::string long_name(300, 'x');
    project_->scanPositions[0]->geoTags[0]->header.set_name(long_name + "END");
    view_->showGeoTagDetails(0, 0, false, {});
    const QString title = view_->backButton()->text();
    EXPECT_TRUE(title.contains(QChar(0x2026)));
    EXPECT_TRUE(title.endsWith("END"));
    // mid(1) leaves out the leading blank, which is put before the title and does not count
    // towards its permitted width.
    EXPECT_LE(QFontMetrics(view_->backButton()->font()).horizontalAdvance(title.mid(1)),
              view_->contentArea()->width() - 120);
}

TEST_F(DetailsViewTest, GeoTagViewSortsCategoriesAndFieldsStablyByPriorityWithSwatches)
{
    auto& cats = project_->geoTagCategories;
    // Without the flag the "priority" entry is left out altogether, which is not the same as a
    // priority of 0.
    const auto category = [&](const std::string& name, int64_t priority, bool with_priority) {
        auto c = std::make_shared<GeoTagCategoryManager::Category>();
        c->header.set_name(name);
        if (with_priority)
            c->header.set_int("priority", priority);
        cats.categories.push_back(c);
        return c;
    };
    // Unlike the categories, these labels are not added to the project's list; the geo tag's own
    // map is enough for them to be shown.
    const auto field = [&](const std::string& name, int64_t priority, bool with_priority) {
        auto f = std::make_shared<GeoTagCategoryManager::FieldLabel>();
        f->header.set_name(name);
        if (with_priority)
            f->header.set_int("priority", priority);
        return f;
    };
    GeoTag& tag = *project_->scanPositions[0]->geoTags[0];
    tag.categories.clear();
    tag.fields.clear();
    auto red = std::make_shared<GeoTagCategoryManager::CategoryValue>();
    red->header.set_string("value", "Severe");
    red->header.set_string("color", "0xff0000");
    auto blank = std::make_shared<GeoTagCategoryManager::CategoryValue>();
    blank->header.set_string("value", "Minor");
    tag.categories[category("Zeta", 1, true)] = red;
    // A null value is a category with nothing chosen. The page must still list it, but without a
    // value cell.
    tag.categories[category("Negative", -5, true)] = nullptr;
    tag.categories[category("Blank", 3, true)] = blank;
    tag.fields[field("Alpha", 0, true)] = "first";
    tag.fields[field("Later", 0, false)] = "last";
    // The markup must come back literally, which shows that the editor takes the description as
    // plain text.
    tag.header.set_string("description", "<b>not bold</b>");

    view_->showGeoTagDetails(0, 0, false, {});
    EXPECT_EQ(view_->descriptionEditor()->toPlainText(), "<b>not bold</b>");
    EXPECT_FALSE(view_->descriptionEditor()->isReadOnly());
    EXPECT_EQ(view_->categoriesLabel()->text(), "Categories");
    QTableWidget* t = view_->table(DetailsViewWidget::kCategoriesTable);
    ASSERT_EQ(t->rowCount(), 5);
    // Priorities 0, 1 and 3 come first. The -5 counts as no priority, so "Negative" ties with
    // "Later" at the end and the category stays ahead of the field. The colon appears only behind
    // categories that have a value.
    const std::vector<QString> names{"Alpha", "Zeta:", "Blank:", "Negative", "Later"};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(t->item(row, 1)->text(), names[row]) << row;
    EXPECT_EQ(t->item(0, 1)->font().weight(), QFont::Bold);
    EXPECT_EQ(t->item(0, 2)->text(), "first");
    EXPECT_EQ(t->item(1, 2)->text(), "Severe");
    EXPECT_EQ(t->item(2, 2)->text(), "Minor");
    EXPECT_EQ(t->item(3, 2), nullptr);  // no value: no value cell
    EXPECT_EQ(t->item(3, 1)->data(Qt::UserRole).toInt(), DetailsViewWidget::kNoPriority);
    // The swatch only where a colour is set.
    ASSERT_NE(t->item(1, 0), nullptr);
    EXPECT_FALSE(t->item(1, 0)->icon().isNull());
    EXPECT_EQ(t->item(2, 0), nullptr);

    // The prefix "0x", the prefix "#" and no prefix at all must give the same red.
    for (const QString& text : {QString("0xff0000"), QString("#ff0000"), QString("ff0000")}) {
        const QImage swatch = DetailsViewWidget::colorSwatch(text);
        ASSERT_EQ(swatch.size(), QSize(32, 32));
        const QColor centre = swatch.pixelColor(16, 16);
        // The swatch is slightly translucent, so on screen it mixes with the colour of the cell
        // behind it.
        EXPECT_EQ(centre.alpha(), 200) << text.toStdString();
        EXPECT_EQ(centre.red(), 255);
        EXPECT_EQ(centre.green(), 0);
        EXPECT_EQ(swatch.pixelColor(0, 0).alpha(), 0);  // outside the rounded corner
    }

    // Attachments: a picture by its file name, a URL as stored.
    ASSERT_EQ(list()->rowCount(), 2);
    EXPECT_EQ(list()->item(0, 1)->text(), "door.jpg");
    EXPECT_EQ(list()->item(1, 1)->text(), "https://example.com/manual");
}

TEST_F(DetailsViewTest, EditsAreWrittenToTheGeoTagFileAtOnce)
{
    view_->showGeoTagDetails(0, 0, false, {});
    // Setting the text raises the same change signal as typing does, so the file must be up to
    // date on the next line without any call to save.
    view_->descriptionEditor()->setPlainText("Hinge loose");
    EXPECT_EQ(ScanProjectData::header_name(position_tag_on_disk().header), "Door");
    std::string description;
    EXPECT_TRUE(position_tag_on_disk().header.get_string("description", description));
    EXPECT_EQ(description, "Hinge loose");
    // An empty description removes the entry instead of storing an empty text.
    view_->descriptionEditor()->setPlainText("");
    EXPECT_FALSE(position_tag_on_disk().header.contains("description"));

    // URL: a valid text is stored as typed, an invalid one is refused and put back.
    {
        LogLines warnings(-1);
        // The bracket of the IPv6 host is never closed, which makes the URL invalid. Changing the
        // item's text stands in for an edit typed into the cell.
        list()->item(1, 1)->setText("http://[::1");
        EXPECT_EQ(list()->item(1, 1)->text(), "https://example.com/manual");
        EXPECT_NE(std::find(warnings.lines.begin(), warnings.lines.end(), "Invalid URL entered. Reverting to old value."),
                  warnings.lines.end());
    }
    // Stored without adding a scheme; that is left to the moment of opening, as the test of opened
    // attachments shows.
    list()->item(1, 1)->setText("example.org/docs");
    EXPECT_EQ(ScanProjectData::header_uri(position_tag_on_disk().attachments[1]->header), "example.org/docs");

    // Renaming from the geo tag's name list of the scan view: clearing removes "name".
    view_->showScanDetails(0);
    list()->item(0, 1)->setText("Back door");
    EXPECT_EQ(ScanProjectData::header_name(position_tag_on_disk().header), "Back door");
    // An empty name is accepted here and removes the entry, whereas an attachment's file name may
    // not be empty.
    list()->item(0, 1)->setText("");
    EXPECT_FALSE(position_tag_on_disk().header.contains("name"));
}

TEST_F(DetailsViewTest, RenamedAttachmentFilesKeepTheirSuffixAndGetNumbered)
{
    // The temporary QFile creates an empty file and closes it at the end of the statement, so both
    // names are taken before the renaming starts.
    QFile(input_folder() + "/scan (3).jpg").open(QIODevice::WriteOnly);
    QFile(input_folder() + "/a.b.jpg").open(QIODevice::WriteOnly);
    struct Case
    {
        QString typed;
        QString file;  // expected file name afterwards
    };
    // Each step renames the picture attachment from its current name; typing "photo.png" a
    // second time targets the attachment's own file, which exists.
    const std::vector<Case> cases{
        {"beach", "beach.jpg"},          {"photo.png", "photo.png.jpg"}, {"photo.png", "photo (1).jpg"},
        {"scan (3).jpg", "scan (4).jpg"}, {"a.b.jpg", "a (1).jpg"},
    };
    view_->showGeoTagDetails(0, 0, false, {});
    // The stored suffix is appended unless it was typed: "beach" becomes "beach.jpg". If the
    // target exists, the name is cut at its first dot and numbered: "photo.png.jpg" becomes "photo
    // (1).jpg" and "a.b.jpg" becomes "a (1).jpg". A number already there is raised, so "scan (3)"
    // becomes "scan (4)".
    for (const Case& c : cases) {
        list()->item(0, 1)->setText(c.typed);
        EXPECT_EQ(list()->item(0, 1)->text(), c.file) << c.typed.toStdString();
        // The header holds the path relative to the attachment folder with a leading "./", while
        // the cell shows the bare file name.
        EXPECT_EQ(ScanProjectData::header_uri(position_tag_on_disk().attachments[0]->header), "./" + c.file.toStdString());
        EXPECT_TRUE(QFile::exists(input_folder() + "/" + c.file)) << c.file.toStdString();
    }
    // The old name must be gone: the file is moved and not copied.
    EXPECT_FALSE(QFile::exists(input_folder() + "/door.jpg"));

    // Names that leave the attachment folder are refused; the old name stays.
    for (const QString& bad : {QString("../escape"), QString("sub/x"), QString("..\\x"), QString("")}) {
        LogLines errors(-2);
        list()->item(0, 1)->setText(bad);
        EXPECT_EQ(list()->item(0, 1)->text(), "a (1).jpg");
        EXPECT_EQ(ScanProjectData::header_uri(position_tag_on_disk().attachments[0]->header), "./a (1).jpg");
        // Comparing the whole list also proves that each refused name is reported just once,
        // although putting the old text back changes the item again.
        EXPECT_EQ(errors.lines, std::vector<std::string>{"Failed to rename file. Reverting to old value."});
    }
    EXPECT_TRUE(QFile::exists(input_folder() + "/a (1).jpg"));
}

TEST_F(DetailsViewTest, ContextMenusOfferTheEntriesOfEachView)
{
    // A localized position tag with a single gap point cloud attachment.
    auto gap = std::make_shared<GeoTag>();
    gap->header.set_name("Gap cloud");
    gap->header.set_string("uuid", "6f1c2e4a-0000-4000-8000-0000000000cc");
    const double pose[3] = {1.0, 2.0, 3.0};
    // The pose makes the tag a localized one, which adds "Navigate to location" to its menu; the
    // gap point cloud below adds "Import Detail Scan".
    gap->header.set_double_vector("pose", pose, 3);
    auto a = std::make_shared<GeoTag::Attachment>();
    a->header.set_int("type", GeoTag::GAP_POINT_CLOUD);
    a->header.set_string("Uri", "gap.rbin");
    gap->attachments.push_back(a);
    project_->scanPositions[0]->geoTags.push_back(gap);

    using Texts = std::vector<std::string>;
    view_->showScanDetails(0);
    // The menu lives only until the end of this statement, so its texts are copied out within it.
    // Where entries are triggered later, the menu is kept in a variable.
    EXPECT_EQ(details_menu_texts(view_->createContextMenu(0, cell_center(list(), 0, 1)).get()),
              (Texts{"Open", "Rename", "Delete", "Delete All"}));
    const auto scan_menu = view_->createContextMenu(0, cell_center(list(), 1, 1));
    EXPECT_EQ(details_menu_texts(scan_menu.get()),
              (Texts{"Open", "Rename", "Delete", "Delete All", "Import Detail Scan", "Navigate to location"}));
    QSignalSpy fly(view_.get(), &DetailsViewWidget::signalFlyToGeoTagLocation);
    QSignalSpy import(view_.get(), &DetailsViewWidget::signalImportDetailScan);
    // Entries are picked by position, 5 being the navigation and 4 the import, so a change in the
    // order of the menu breaks these lines as well as the text lists.
    scan_menu->actions()[5]->trigger();
    ASSERT_EQ(fly.count(), 1);
    EXPECT_EQ(fly[0][0].toInt(), 0);
    EXPECT_EQ(fly[0][1].toInt(), 1);
    scan_menu->actions()[4]->trigger();
    ASSERT_EQ(import.count(), 1);
    // Each pair names the scan position and the geo tag within it, here position 0 and tag 1.
    EXPECT_EQ((import[0][0].value<DetailsPairs>()), (DetailsPairs{{0, 1}}));
    // Empty space of the list and the categories table: no entries.
    EXPECT_TRUE(view_->createContextMenu(0, QPoint(5, list()->viewport()->height() - 2))->actions().isEmpty());
    EXPECT_TRUE(view_->createContextMenu(1, QPoint(5, 5))->actions().isEmpty());

    view_->showGroupDetails({"Floor 1", "Kitchen"});
    EXPECT_EQ(details_menu_texts(view_->createContextMenu(0, cell_center(list(), 0, 1)).get()),
              (Texts{"Open", "Rename", "Delete", "Delete All", "Detach into New Group"}));
    const auto group_menu = view_->createContextMenu(0, cell_center(list(), 2, 0));
    EXPECT_EQ(details_menu_texts(group_menu.get()),
              (Texts{"Open", "Rename", "Delete", "Delete All", "Detach into New Group", "Import Detail Scan"}));
    group_menu->actions()[5]->trigger();
    ASSERT_EQ(import.count(), 2);
    // A group geo tag has no scan position, so the first number is -1 and the second is its row in
    // the group, 2 for "Gap".
    EXPECT_EQ((import[1][0].value<DetailsPairs>()), (DetailsPairs{{-1, 2}}));

    view_->showGeoTagDetails(0, 0, false, {});
    EXPECT_EQ(details_menu_texts(view_->createContextMenu(0, cell_center(list(), 0, 1)).get()),
              (Texts{"Open", "Open Folder", "Rename", "Delete", "Delete All"}));
    // Mode 0: no menu at all.
    view_->resetView();
    EXPECT_EQ(view_->createContextMenu(0, QPoint(5, 5)), nullptr);
}

TEST_F(DetailsViewTest, DeletionsAskWithNoAsDefaultAndWorkFromTheLastRow)
{
    QSignalSpy changed(view_.get(), &DetailsViewWidget::signalItemsChanged);
    view_->showGroupDetails({"Floor 1", "Kitchen"});
    ASSERT_EQ(list()->rowCount(), 3);
    prompt_->answer = false;
    // Declining must leave everything as it was: three tags in the project and no change signal.
    view_->slotDeleteAllItems(0);
    ASSERT_EQ(prompt_->questions.size(), 1u);
    EXPECT_EQ(prompt_->questions[0].title, "Confirm Deletion");
    EXPECT_EQ(prompt_->questions[0].text,
              "Are you sure you want to delete 3 geo tag(s) and their attachments?\n\nThis operation cannot be undone.");
    EXPECT_FALSE(prompt_->questions[0].default_yes);
    EXPECT_EQ(project_->groupGeoTags.size(), 3u);
    EXPECT_EQ(changed.count(), 0);

    // One deletion: the row's group geo tag with its files; refreshed before the signal.
    prompt_->answer = true;
    int rows_at_signal = -1;
    // Records how many rows the list has while the signal is being sent. A 2 means that the page
    // was refreshed before its listeners heard of the deletion.
    QObject::connect(view_.get(), &DetailsViewWidget::signalItemsChanged, [&] { rows_at_signal = list()->rowCount(); });
    const QString fridge = fixture_.dataFolder + "/GeoTags/Input/Fridge.bin";
    ASSERT_TRUE(QFile::exists(fridge));
    view_->slotDeleteItem(0, 1);
    EXPECT_EQ(prompt_->questions.back().text,
              "Are you sure you want to delete the geo tag and all its attachments?\n\nThis operation cannot be undone.");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(rows_at_signal, 2);
    EXPECT_FALSE(QFile::exists(fridge));
    ASSERT_EQ(list()->rowCount(), 2);
    // "Gap" has moved up from row 2 to row 1, so row numbers taken before a deletion are no longer
    // valid.
    EXPECT_EQ(list()->item(1, 1)->text(), "Gap");

    view_->slotDeleteAllItems(0);
    EXPECT_TRUE(project_->groupGeoTags.empty());
    // The two remaining tags went in one step with a single signal, which brings the count from 1
    // to 2.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(list()->isVisibleTo(view_.get()));

    // Attachments of a geo tag, all of them from the last row.
    view_->showGeoTagDetails(0, 0, false, {});
    view_->slotDeleteAllItems(0);
    EXPECT_EQ(prompt_->questions.back().text,
              "Are you sure you want to delete 2 attachment(s)?\n\nThis operation cannot be undone.");
    EXPECT_TRUE(project_->scanPositions[0]->geoTags[0]->attachments.empty());
    // The file is read again because the attachments must vanish from the stored geo tag and not
    // only from memory.
    EXPECT_TRUE(position_tag_on_disk().attachments.empty());
    EXPECT_FALSE(QFile::exists(input_folder() + "/door.jpg"));
    // Losing its last attachment does not close the geo tag; the page stays on it.
    EXPECT_EQ(view_->mode(), DetailsViewWidget::GeoTagView);
}

TEST_F(DetailsViewTest, DetachMovesAGroupGeoTagIntoAGroupOfItsOwnAndSignalsFirst)
{
    view_->showGroupDetails({"Floor 1", "Kitchen"});
    int rows_at_signal = -1;
    QObject::connect(view_.get(), &DetailsViewWidget::signalItemsChanged, [&] { rows_at_signal = list()->rowCount(); });
    const auto menu = view_->createContextMenu(0, cell_center(list(), 1, 1));
    // Entry 4 of a group's menu is "Detach into New Group".
    menu->actions()[4]->trigger();
    EXPECT_EQ(rows_at_signal, 3);  // the signal precedes the refresh
    ASSERT_EQ(list()->rowCount(), 2);
    // The tag keeps its place in the project's list and only its hierarchy changes. The new group
    // lies beside the old one and joins both names, "Kitchen" and "Fridge".
    EXPECT_EQ(ScanProjectData::group_hierarchy(project_->groupGeoTags[1]->header),
              (std::vector<std::string>{"Floor 1", "Kitchen: Fridge"}));
}

TEST_F(DetailsViewTest, AttachmentsOpenThroughTheDesktopOnlyWhereSafe)
{
    DetailsUrlRecorder recorder;
    // Handlers are registered for the whole process. They cover each scheme used below, so that
    // nothing reaches the real desktop, and are removed again at the end.
    for (const char* scheme : {"https", "http", "file", "ftp"})
        QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    GeoTag& tag = *project_->scanPositions[0]->geoTags[0];
    // Appends behind the fixture's two attachments, so the new ones get the indices 2, 3 and 4.
    const auto add = [&](int type, const std::string& uri) {
        auto a = std::make_shared<GeoTag::Attachment>();
        a->header.set_int("type", type);
        a->header.set_string("Uri", uri);
        tag.attachments.push_back(a);
    };
    add(GeoTag::URL, "example.com/manual");  // 2
    add(GeoTag::URL, "ftp://files.example.com/a");  // 3
    add(GeoTag::PICTURE, "../../../../secret.jpg");  // 4
    view_->showGeoTagDetails(0, 0, false, {});

    view_->openAttachment(0);
    view_->openAttachment(1);
    view_->openAttachment(2);
    prompt_->answer = false;
    view_->openAttachment(3);
    // Only the ftp address led to a question. The web addresses and the local picture were opened
    // without one.
    EXPECT_EQ(prompt_->questions.size(), 1u);
    view_->openAttachment(4);
    view_->openAttachmentFolder(0);
    // Three openings and the folder. Attachment 3 was declined, and attachment 4, whose path
    // climbs out of its folder, was not opened.
    ASSERT_EQ(recorder.urls.size(), 4);
    EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(input_folder() + "/door.jpg"));
    EXPECT_EQ(recorder.urls[1], QUrl("https://example.com/manual"));
    // The stored text has no scheme, so https is put in front of it when it is opened.
    EXPECT_EQ(recorder.urls[2], QUrl("https://example.com/manual"));
    EXPECT_EQ(recorder.urls[3], QUrl::fromLocalFile(input_folder()));
    prompt_->answer = true;
    // The same attachment as before, now with a yes, which shows that the answer alone decides.
    view_->openAttachment(3);
    ASSERT_EQ(recorder.urls.size(), 5);
    EXPECT_EQ(recorder.urls[4], QUrl("ftp://files.example.com/a"));

    // A position without a folder name: no attachment folder.
    project_->scanPositions[0]->header.remove("name");
    LogLines errors(-2);
    view_->openAttachmentFolder(0);
    EXPECT_EQ(errors.lines, std::vector<std::string>{"No attachment folder found for this geo tag."});
    EXPECT_EQ(recorder.urls.size(), 5);
    for (const char* scheme : {"https", "http", "file", "ftp"})
        QDesktopServices::unsetUrlHandler(scheme);
}

TEST_F(DetailsViewTest, SelectedRowsHighlightTheirGeoTagMarkers)
{
    // Two more tags make three rows, so that one row between two selected ones can stay
    // unselected.
    project_->scanPositions[0]->geoTags.push_back(std::make_shared<GeoTag>());
    project_->scanPositions[0]->geoTags.push_back(std::make_shared<GeoTag>());
    auto& markers = scans_->scan_by_id(0)->drawable().markers;
    // One marker for each of the three geo tags and one for the scanner. A marker finds its row
    // through geoTagIndex and not through its place in the vector.
    markers.resize(4);
    for (int k = 0; k < 3; ++k) {
        markers[k].kind = ScanData::PositionMarker::GeoTag;
        markers[k].geoTagIndex = k;
    }
    markers[3].kind = 0;  // the scanner
    QSignalSpy selection(view_.get(), &DetailsViewWidget::signalGeoTagSelectionChanged);
    view_->showScanDetails(0);
    ASSERT_EQ(list()->rowCount(), 3);
    // Both rows stay selected, so selecting a row adds to the selection and does not replace it.
    view_->selectRow(0, 0, true);
    view_->selectRow(0, 2, true);
    view_->selectRow(0, 9, true);  // outside: nothing
    view_->slotSelectionChangedInTable(0);
    // Bound as a reference, because the checks after the second show call read the changed flags
    // through it.
    const auto& shown = scans_->scan_by_id(0)->render_record().markers;
    EXPECT_TRUE(shown[0].highlighted);
    EXPECT_FALSE(shown[1].highlighted);
    EXPECT_TRUE(shown[2].highlighted);
    // The scanner's marker stays highlighted while tags are selected in the scan view, and loses
    // this only when a single geo tag is opened.
    EXPECT_TRUE(shown[3].highlighted);
    // A lower bound only, since each selection step may send a signal of its own.
    EXPECT_GE(selection.count(), 1);

    // Opening a geo tag highlights its marker alone.
    view_->showGeoTagDetails(0, 1, false, {});
    EXPECT_FALSE(shown[0].highlighted);
    EXPECT_TRUE(shown[1].highlighted);
    EXPECT_FALSE(shown[2].highlighted);
    EXPECT_FALSE(shown[3].highlighted);
}

// The darkest pixel of an image, as lightness 0..255.
int details_darkest(const QImage& image)
{
    // Starts at the lightest value, so an image without pixels gives 255.
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, image.pixelColor(x, y).lightness());
    return darkest;
}

TEST_F(DetailsViewTest, ScreenshotsOfTheThreeViewsShowSwatchAndGreyedText)
{
    const QString out = QStringLiteral(XOL_TEST_OUTPUT_DIR);
    QDir().mkpath(out);

    // Scan view of a hidden scan: the info label is disabled and drawn greyed.
    load_cloud(0, "KyxTG2");
    scans_->scan_by_id(0)->m_shown = false;
    view_->showScanDetails(0);
    // Lets pending layout and paint events run, so that the picture shows the finished page.
    QApplication::processEvents();
    const QImage scan_shot = view_->grab().toImage();
    EXPECT_TRUE(scan_shot.save(out + "/details-scan.png"));
    QLabel* info = view_->infoLabel();
    ASSERT_FALSE(info->isEnabled());
    const int greyed = details_darkest(info->grab().toImage());
    // The same label is drawn twice with only its enabled state changed, so the comparison holds
    // for whatever colours the style uses.
    info->setEnabled(true);
    const int normal = details_darkest(info->grab().toImage());
    // A margin of 30 keeps small differences in text smoothing from passing as grey: with normal
    // text at 0, the greyed text must be at least 31.
    EXPECT_GT(greyed, normal + 30) << greyed << " vs " << normal;

    view_->showGroupDetails({"Floor 1", "Kitchen"});
    QApplication::processEvents();
    EXPECT_TRUE(view_->grab().toImage().save(out + "/details-group.png"));

    // Geo-tag view with a red category value: its swatch is drawn inside the cell, its
    // rounded corner leaves the cell's own background.
    auto value = std::make_shared<GeoTagCategoryManager::CategoryValue>();
    value->header.set_string("value", "Severe");
    value->header.set_string("color", "0xff0000");
    GeoTag& tag = *project_->scanPositions[0]->geoTags[0];
    // Replaces the value of the tag's first category, so the fixture's tag must have at least one.
    tag.categories.begin()->second = value;
    view_->showGeoTagDetails(0, 0, false, {});
    QApplication::processEvents();
    const QImage tag_shot = view_->grab().toImage();
    EXPECT_TRUE(tag_shot.save(out + "/details-geotag.png"));
    QTableWidget* t = view_->table(DetailsViewWidget::kCategoriesTable);
    ASSERT_NE(t->item(0, 0), nullptr);
    const QRect cell = t->visualItemRect(t->item(0, 0));
    // The cell's rectangle is in viewport coordinates but the picture covers the whole view, so
    // the corner has to be translated first.
    const QPoint origin = t->viewport()->mapTo(view_.get(), cell.topLeft());
    const QRect in_shot(origin, cell.size());
    int red = 0;
    for (int y = in_shot.top(); y <= in_shot.bottom(); ++y)
        for (int x = in_shot.left(); x <= in_shot.right(); ++x) {
            const QColor c = tag_shot.pixelColor(x, y);
            // The limits allow for the translucent swatch: at alpha 200 over white, pure red keeps
            // red at 255 while green and blue rise to about 55.
            if (c.red() > 200 && c.green() < 100 && c.blue() < 100)
                ++red;
        }
    EXPECT_GT(red, 20);
    // The swatch is transparent outside its rounded corner, so the cell's first pixel must show
    // the background and not red.
    const QColor corner = tag_shot.pixelColor(in_shot.topLeft());
    EXPECT_FALSE(corner.red() > 200 && corner.green() < 100);
}

}  // namespace

#include "DetailsViewWidgetTest.moc"
