// The import page: the drop area (drag enter, drop and leave with URL lists), the hover-aware
// controls, the page's form and row rules, the options read back, and the adaptation of the
// options to the first input file (text files, E57 files with and without normals,
// registration projects with current and older cleanup layouts and existing point clouds).
#include "Widgets/ImportWidget.h"
#include "Widgets/Log.h"
#include "Widgets/QIdControls.h"
#include "WidgetTestApp.h"

#include "CloudObject/CloudObject.h"
#include "PointCloud/IO/ReCap/ReCapFakeSdk.h"
#include "PointCloud/IO/ReCap/ReCapScan.h"
#include "Data/DataObjects.h"
#include "RenderObjects/RenderObjectCollections.h"
#include "ScanProject/tests/RegistrationProjectFixture.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

using namespace Xol;

namespace {

// QStringLiteral needs a string literal, so XOL_TESTDATA_DIR has to be supplied as a quoted path
// when this file is built.
const QString kImportTestData = QStringLiteral(XOL_TESTDATA_DIR);

// Creates the parent folders, empties or creates the file, and returns its absolute path, which
// the tests then compare with the paths the area reports. The default content is a single byte, so
// such a file exists under the right name but holds no scan data; tests that need real content
// pass it in or use the test data folder.
QString importTouch(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return QFileInfo(path).absoluteFilePath();
}

// The page's settings and clock: a private settings store and UTC.
void importTestEnvironment()
{
    // Goes first because Qt widgets need a living application object before the first one is
    // constructed; each test here calls this function before it creates a widget.
    ensureWidgetApp();
    Log::instance();  // the sink keeps the log lines from here on
    // Sends QStandardPaths to its test locations for the rest of the process, so settings written
    // by the page do not mix with the user's own.
    QStandardPaths::setTestModeEnabled(true);
    qputenv("TZ", "UTC");
    // qputenv only changes the environment; tzset makes the C library read TZ again. The cleanup
    // labels contain clock times, so without a fixed zone the expected "22:13:20" would depend on
    // the machine.
    tzset();
}

// What one drag enter left behind, copied right after the event was handled, so a later event on
// the same area does not change a result already taken.
struct ImportDragResult
{
    // Whether the area accepted the drag itself. This says nothing about the files: a drag of
    // unusable files is accepted too, with an empty pending list.
    bool accepted = false;
    QString text;
    // The files that were found usable at the enter, in the order they were dragged; they are not
    // yet part of the area's list.
    QStringList pending;
};

// Builds the event by hand and delivers it with sendEvent, which returns after the area has
// handled it, so the state can be read at once with no event loop or real mouse. The event keeps
// just the pointer to the data, which the caller owns and must keep alive during the call.
ImportDragResult importDragEnter(ImportWidgetInputFiles& area, QMimeData& data)
{
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Clears the accept flag before delivery, so a true result can only come from the handling of
    // the event and not from its initial state.
    event.ignore();
    QCoreApplication::sendEvent(&area, &event);
    return ImportDragResult{event.isAccepted(), area.text(), area.pendingFilenames()};
}

// Delivers a drop and tells whether it was accepted. Each drop in these tests follows an
// importDragEnter with the same data, as in a real drag; keep that order, because the enter is
// what fills the pending list the drop is measured against.
bool importDrop(ImportWidgetInputFiles& area, QMimeData& data)
{
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    event.ignore();
    QCoreApplication::sendEvent(&area, &event);
    return event.isAccepted();
}

// A leave event carries neither files nor a position, and there is nothing to return: its effect
// is read from the area's text afterwards.
void importDragLeave(ImportWidgetInputFiles& area)
{
    QDragLeaveEvent event;
    QCoreApplication::sendEvent(&area, &event);
}

// fromLocalFile gives file URLs, the form in which a desktop hands over dropped files, and the
// order of the paths is kept. A remote address has to be built with QUrl directly, as the drag
// enter test does.
QList<QUrl> importUrls(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    return urls;
}

// Collects the texts of all items, so that one comparison covers their number, order and spelling
// together.
QStringList importComboTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
}

// The last log record whose message starts with the text; empty when none.
std::string importLastLog(const char* start)
{
    // Works on its own vector, so lines logged meanwhile cannot disturb the search. It runs from
    // the newest record backwards, which makes the latest of several equal beginnings win. rfind
    // with position 0 can match at the first character only, so it is a plain "starts with" test.
    const std::vector<LogRecord> records = Log::instance().records();
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (it->message.rfind(start, 0) == 0) return it->message;
    // An empty string cannot match the non-empty prefix that callers compare with, so a log line
    // that was never written shows up as a failed expectation.
    return {};
}

// The page on a 1280 x 800 host.
struct ImportPageHost
{
    // The host is handed to the page as its parent and, by Qt's ownership rule, deletes it; the
    // page pointer must therefore not be deleted here and ends with the host.
    QWidget host;
    ImportWidget* page = nullptr;
    ImportPageHost()
    {
        // The size is set before the page exists. Later expectations build on it: the shown page
        // measures 1280 x 800, and the info panel's rectangle is calculated from these two
        // numbers.
        host.resize(1280, 800);
        page = new ImportWidget(&host);
    }
    // The const covers the form's pointers, not the widgets behind them, so tests can still set
    // values through the returned reference.
    const ImportWidgetForm& ui() const { return page->form(); }
};

}  // namespace

// --- drop area ---------------------------------------------------------------------------

TEST(ImportDropArea, DragEnterTakesExistingFilesWithExactSuffixes)
{
    // The order of work here is files first, then a table of drags, all sent to a single area;
    // since that area is reused, each case also shows that an enter replaces the pending list of
    // the one before.
    importTestEnvironment();
    QTemporaryDir dir;
    const QString a = importTouch(dir.path() + "/a.e57");
    const QString txt = importTouch(dir.path() + "/b.txt");
    const QString ptxUpper = importTouch(dir.path() + "/B.PTX");
    // Suffixes are matched by exact spelling against the listed forms. "ptx" and "PTX" are both
    // listed, "Ptx" is neither, and for registration projects just the lower-case "trf" exists, so
    // "project.TRF" is refused as well.
    const QString ptxMixed = importTouch(dir.path() + "/b.Ptx");
    const QString trfUpper = importTouch(dir.path() + "/project.TRF");
    const QString trf = importTouch(dir.path() + "/project.trf");
    const QString rcs = importTouch(dir.path() + "/scans.rcs");
    // A directory whose name ends like a scan file: it exists and has a good suffix, so it is
    // refused for not being a file.
    QDir().mkpath(dir.path() + "/scans.e57");
    const QString folder = dir.path() + "/scans.e57";
    // This path is never created; its suffix is fine, which leaves existence as the one thing that
    // can rule it out.
    const QString missing = dir.path() + "/missing.e57";

    // The files of one drag, and the part of them expected in the pending list, in the same order.
    struct Case
    {
        QStringList files;
        QStringList taken;
    };
    const Case cases[] = {
        {{a, txt}, {a}},
        {{ptxUpper}, {ptxUpper}},
        {{ptxMixed}, {}},
        {{trfUpper}, {}},
        {{trf, rcs, a}, {trf, a}},  // no ReCap backend in this build
        {{folder}, {}},
        {{missing}, {}},
        {{txt, folder, missing, ptxMixed}, {}},
    };
    ImportWidgetInputFiles area;
    EXPECT_TRUE(area.acceptDrops());
    EXPECT_EQ(area.text(), "Drop files here");
    for (const Case& c : cases) {
        QMimeData data;
        data.setUrls(importUrls(c.files));
        const ImportDragResult r = importDragEnter(area, data);
        // Every drag in the table carries URLs and is accepted, even when no file can be used;
        // that is what lets the area answer with "Invalid files" while the mouse is over it.
        EXPECT_TRUE(r.accepted) << c.files.join(' ').toStdString();
        EXPECT_EQ(r.pending, c.taken) << c.files.join(' ').toStdString();
        // The number shown counts the files that would be taken, not those dragged: for the
        // project, ReCap scan and E57 file together it reads "Drop 2 file(s)".
        const QString expected = c.taken.isEmpty()
                                     ? QString("Invalid files")
                                     : QString("<span style=\"font-size:16pt;\">Drop %1 file(s)</span>").arg(c.taken.size());
        EXPECT_EQ(r.text, expected);
    }

    // A remote URL is skipped; text without URLs is not accepted.
    QMimeData remote;
    // The address ends in a suffix the area takes, so a check of the name alone would let it
    // through.
    remote.setUrls({QUrl("http://example.org/a.e57")});
    EXPECT_TRUE(importDragEnter(area, remote).pending.isEmpty());
    QMimeData text;
    text.setText(a);
    // The text is the path of an existing E57 file, yet it arrives as plain text and not as a URL,
    // so the area refuses the drag and shows its resting text in place of the last "Invalid
    // files".
    const ImportDragResult plain = importDragEnter(area, text);
    EXPECT_FALSE(plain.accepted);
    EXPECT_EQ(plain.text, "Drop files here");
    // None of the enters above was followed by a drop, so the list itself must still be empty.
    EXPECT_TRUE(area.filenames().isEmpty());
}

// One area goes through four drags and a clear, and each step starts from the state the last one
// left. The signal count follows the list: 1 after the first drop, 2 after the second, still 2
// after the refused one and 3 after the clear.
TEST(ImportDropArea, DropReplacesTheListAndLeaveRestoresTheText)
{
    importTestEnvironment();
    QTemporaryDir dir;
    const QString a = importTouch(dir.path() + "/a.e57");
    const QString txt = importTouch(dir.path() + "/b.txt");
    const QString ptx = importTouch(dir.path() + "/sub/B.PTX");
    const QString xyz = importTouch(dir.path() + "/sub/c.xyz");
    ImportWidgetInputFiles area;
    // The spy counts from here to the end of the test, so the expected numbers below are running
    // totals, not counts per step.
    QSignalSpy changed(&area, &ImportWidgetInputFiles::signalFilenamesChanged);

    QMimeData first;
    first.setUrls(importUrls({a, txt}));
    importDragEnter(area, first);
    EXPECT_TRUE(importDrop(area, first));
    EXPECT_EQ(area.filenames(), QStringList{a});
    EXPECT_TRUE(area.pendingFilenames().isEmpty());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toStringList(), QStringList{a});
    // A single file is shown by its name without the suffix, "a" for a.e57, with the folder on its
    // own line; the text is HTML, hence the tags.
    const QString oneFile = "<span style=\"font-size:16pt;\">1 file(s): a</span><br><br>" + QFileInfo(a).absolutePath();
    EXPECT_EQ(area.text(), oneFile);

    // A drag that leaves restores the list's text; the pending list stays.
    QMimeData second;
    second.setUrls(importUrls({ptx, xyz}));
    EXPECT_EQ(importDragEnter(area, second).text, "<span style=\"font-size:16pt;\">Drop 2 file(s)</span>");
    importDragLeave(area);
    EXPECT_EQ(area.text(), oneFile);
    EXPECT_EQ(area.pendingFilenames(), (QStringList{ptx, xyz}));

    // A new drop replaces the list; several files show the count and the first file's folder.
    importDragEnter(area, second);
    EXPECT_TRUE(importDrop(area, second));
    EXPECT_EQ(area.filenames(), (QStringList{ptx, xyz}));
    EXPECT_EQ(area.text(), "<span style=\"font-size:16pt;\">2 file(s)</span><br><br>" + QFileInfo(ptx).absolutePath());
    EXPECT_EQ(changed.count(), 2);

    // Dropping nothing usable is ignored and restores the text.
    QMimeData invalid;
    invalid.setUrls(importUrls({txt}));
    importDragEnter(area, invalid);
    EXPECT_EQ(area.text(), "Invalid files");
    // The drop is refused and the former two files stay, so a mistaken drag does not cost the user
    // a list already chosen. No signal goes out either, which keeps listeners from adapting their
    // options again.
    EXPECT_FALSE(importDrop(area, invalid));
    EXPECT_EQ(area.filenames(), (QStringList{ptx, xyz}));
    EXPECT_EQ(area.text(), "<span style=\"font-size:16pt;\">2 file(s)</span><br><br>" + QFileInfo(ptx).absolutePath());
    EXPECT_EQ(changed.count(), 2);

    area.clearFilenames();
    EXPECT_EQ(area.text(), "Drop files here");
    EXPECT_EQ(changed.count(), 3);
}

// The file types of an area are settled when it is constructed. The second area is built while a
// backend is set, and it still lists the ReCap types after the backend has been taken away.
TEST(ImportDropArea, DialogFilterListsTheTypesInOrderAndReCapOnlyWithItsBackend)
{
    importTestEnvironment();
    {
        // The build's own state: no ReCap backend, no ReCap types.
        ImportWidgetInputFiles area;
        // The first entry joins the patterns of all the entries after it, in their order, so a
        // type that is added or moved changes this string in two places.
        EXPECT_EQ(area.fileTypes().filter_string(true),
                  "All types (*.trf *.e57 *.E57 *.ptx *.PTX *.xyz *.XYZ);;"
                  "Tarnu Registration (*.trf);;E57 file (*.e57 *.E57);;Text files (*.ptx *.PTX *.xyz *.XYZ)");
    }
    ReCapSdk::set_backend(std::make_shared<ReCapSdk::FakeBackend>());
    ImportWidgetInputFiles area;
    // The backend is shared by the whole process. It is removed as soon as the area exists, since
    // the other tests in this file expect to start without one.
    ReCapSdk::set_backend(nullptr);
    EXPECT_EQ(area.fileTypes().filter_string(true),
              "All types (*.trf *.e57 *.E57 *.ptx *.PTX *.xyz *.XYZ *.rcp *.RCP *.rcs *.RCS);;"
              "Tarnu Registration (*.trf);;E57 file (*.e57 *.E57);;Text files (*.ptx *.PTX *.xyz *.XYZ);;"
              "Autodesk ReCap project (*.rcp *.RCP);;Autodesk ReCap scans (*.rcs *.RCS)");
    for (const FileTypeFilter& type : area.fileTypes()) EXPECT_EQ(type.id, 0);
}

// The README's first paragraph names every suffix the import page takes in this build, and
// no scan format it does not take.
TEST(ImportDropArea, TheReadmeNamesTheFileTypesThePageTakes)
{
    importTestEnvironment();
    // The test binary lives in the build folder inside the source tree.
    QDir dir(QCoreApplication::applicationDirPath());
    // Climbs from the binary's folder until a directory holds both README.md and app, so a folder
    // with just one of them is passed over. At the root cdUp returns false and the assertion ends
    // the test instead of looping forever.
    while (!QFileInfo::exists(dir.filePath("README.md")) || !QFileInfo::exists(dir.filePath("app")))
        ASSERT_TRUE(dir.cdUp()) << "README.md not found above " << QCoreApplication::applicationDirPath().toStdString();
    QFile readme(dir.filePath("README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    // Paragraph 0 is whatever stands before the first blank line, so paragraph 1 is the
    // introduction. simplified() turns line breaks into single spaces; without it a phrase wrapped
    // over two lines would not be found below.
    const QString intro = QString::fromUtf8(readme.readAll()).section("\n\n", 1, 1).simplified();
    ASSERT_TRUE(intro.startsWith("Tessarel is a desktop program")) << intro.toStdString();
    // Cuts out the text between " it imports " and ", shows". From "it imports A (.e57), shows B"
    // it leaves "A (.e57)". If the first phrase is reworded the result is empty and the suffix
    // checks fail.
    const QString imports = intro.section(" it imports ", 1).section(", shows", 0, 0);
    ImportWidgetInputFiles area;
    QStringList suffixes;
    for (const FileTypeFilter& type : area.fileTypes())
        for (const QString& suffix : type.suffixes)
            if (suffix == suffix.toLower()) suffixes << suffix;
    // Pins the list itself, so a new file type stops the test here until both this line and the
    // README have been brought up to date. The upper-case twins were filtered out above.
    ASSERT_EQ(suffixes, (QStringList{"trf", "e57", "ptx", "xyz"}));
    for (const QString& suffix : suffixes)
        EXPECT_TRUE(imports.contains("(." + suffix + ")")) << suffix.toStdString() << " in: " << imports.toStdString();
    // contains() is case sensitive, which is why the PLY format is looked for in two spellings.
    for (const char* other : {"PLY", ".ply", ".pts", ".las"})
        EXPECT_FALSE(imports.contains(other)) << other << " in: " << imports.toStdString();
}

// Three drops on one area show how the reason and the list share its text: the reason alone, the
// list followed by the reason, then the list alone again.
TEST(ImportDropArea, DroppedReCapFilesWithoutBackendShowTheReason)
{
    importTestEnvironment();
    QTemporaryDir dir;
    const QString rcp = importTouch(dir.path() + "/site.rcp");
    const QString rcs = importTouch(dir.path() + "/scan.RCS");
    const QString e57 = importTouch(dir.path() + "/a.e57");
    const QString txt = importTouch(dir.path() + "/b.txt");
    const QString reason = recap_unavailable_text();
    EXPECT_EQ(reason.toStdString(), "Autodesk ReCap files (.rcp, .rcs) cannot be used: this installation has no "
                                    "Autodesk ReCap support.");
    ImportWidgetInputFiles area;
    QSignalSpy changed(&area, &ImportWidgetInputFiles::signalFilenamesChanged);

    // Only ReCap files (with an unreadable one beside): the reason while dragging and after the
    // drop, and the list stays as it was.
    QMimeData recapOnly;
    // The text file has an unknown suffix, but the ReCap files beside it decide the message: the
    // reason is shown and not "Invalid files".
    recapOnly.setUrls(importUrls({rcp, rcs, txt}));
    EXPECT_EQ(importDragEnter(area, recapOnly).text, reason);
    EXPECT_FALSE(importDrop(area, recapOnly));
    EXPECT_EQ(area.text(), reason);
    EXPECT_TRUE(area.filenames().isEmpty());
    EXPECT_EQ(changed.count(), 0);

    // ReCap files beside readable ones: those are taken, and the reason follows the list.
    QMimeData mixed;
    mixed.setUrls(importUrls({rcp, e57}));
    importDragEnter(area, mixed);
    EXPECT_TRUE(importDrop(area, mixed));
    EXPECT_EQ(area.filenames(), QStringList{e57});
    // After the list, which is HTML, the reason has to be escaped to be shown literally; standing
    // alone above it is compared unescaped.
    EXPECT_EQ(area.text(), ImportWidgetInputFiles::listText({e57}) + "<br><br>" + reason.toHtmlEscaped());
    EXPECT_EQ(changed.count(), 1);

    // A drop of files it does not know at all still says "Invalid files" and keeps the list.
    QMimeData unknown;
    unknown.setUrls(importUrls({txt}));
    EXPECT_EQ(importDragEnter(area, unknown).text, "Invalid files");
    EXPECT_FALSE(importDrop(area, unknown));
    // The reason belonged to the previous drop. After this one it is gone and the text is built
    // from the unchanged list alone.
    EXPECT_EQ(area.text(), ImportWidgetInputFiles::listText({e57}));

    // With a backend the same files are taken as they are.
    ReCapSdk::set_backend(std::make_shared<ReCapSdk::FakeBackend>());
    ImportWidgetInputFiles withBackend;
    ReCapSdk::set_backend(nullptr);
    // The data from the first drop is used again, so the backend present at construction is the
    // one difference: both ReCap files are now taken and the text file is still left out.
    importDragEnter(withBackend, recapOnly);
    EXPECT_TRUE(importDrop(withBackend, recapOnly));
    EXPECT_EQ(withBackend.filenames(), (QStringList{rcp, rcs}));
}

TEST(ImportDropArea, HoverControlsReportEnterThenLeave)
{
    importTestEnvironment();
    ImportDialogLabel label;
    ImportDialogComboBox box;
    ImportDialogDoubleSpinBox spin;
    // Takes any widget together with a bool signal of its class and sends it an enter and a leave.
    // The events are made by hand, so neither a visible window nor a mouse is needed.
    auto check = [](auto* w, auto signal) {
        QSignalSpy spy(w, signal);
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(w, &enter);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
        // Guards the two reads below, which need two recorded signals. Inside a lambda a failed
        // ASSERT leaves just the lambda, so the remaining controls are still checked.
        ASSERT_EQ(spy.count(), 2) << w->metaObject()->className();
        EXPECT_TRUE(spy.at(0).at(0).toBool());
        EXPECT_FALSE(spy.at(1).at(0).toBool());
    };
    check(&label, &ImportDialogLabel::hovered);
    check(&box, &ImportDialogComboBox::hovered);
    check(&spin, &ImportDialogDoubleSpinBox::hovered);
}

// --- page --------------------------------------------------------------------------------

TEST(ImportPage, FormNamesTextsRangesAndDefaultsInLayoutOrder)
{
    importTestEnvironment();
    ImportPageHost h;
    const ImportWidget& page = *h.page;
    // isHidden() asks for the widget's own state. isVisible() would be false for all of the page
    // here, because the host window is not shown; the page tests use isHidden() throughout for
    // that reason.
    EXPECT_TRUE(page.isHidden());
    EXPECT_TRUE(page.testAttribute(Qt::WA_MouseTracking));
    EXPECT_TRUE(page.testAttribute(Qt::WA_NoSystemBackground));
    EXPECT_TRUE(page.styleSheet().startsWith("QWidget#mp_background_widget{ background-color: rgba("));
    EXPECT_NE(page.findChild<QWidget*>("mp_background_widget"), nullptr);

    // The column's items from top to bottom.
    const ImportWidgetForm& ui = h.ui();
    QVBoxLayout* column = ui.verticalLayout;
    // The positions are part of the contract: a new item in the column shifts the indexes below.
    // Positions 1, 3 and 7 are covered by the count alone.
    ASSERT_EQ(column->count(), 10);
    EXPECT_EQ(column->itemAt(0)->widget(), ui.mp_label_headline);
    EXPECT_EQ(column->itemAt(2)->layout()->objectName(), "horizontalLayout");
    EXPECT_EQ(column->itemAt(4)->widget(), ui.mp_advanced_options);
    EXPECT_EQ(column->itemAt(5)->spacerItem(), ui.advancedOptionsSpacer);
    EXPECT_EQ(column->itemAt(6)->layout()->objectName(), "gridLayout");
    EXPECT_EQ(column->itemAt(8)->layout()->objectName(), "horizontalLayout_3");
    EXPECT_EQ(column->itemAt(9)->spacerItem()->sizeHint(), QSize(20, 120));
    EXPECT_EQ(ui.mp_label_headline->text(), "Create Project");
    EXPECT_EQ(ui.mp_label_headline->font().pointSize(), 24);
    EXPECT_EQ(ui.mp_widget->minimumWidth(), 450);
    EXPECT_EQ(ui.mp_widget->maximumWidth(), 450);

    EXPECT_EQ(ui.mp_l_set_input->frameShape(), QFrame::Box);
    EXPECT_EQ(ui.mp_l_set_input->alignment(), Qt::AlignCenter);
    EXPECT_EQ(ui.mp_b_set_input->size(), QSize(100, 100));
    EXPECT_EQ(ui.mp_b_set_input->pixmap().width(), 100);
    EXPECT_TRUE(ui.mp_advanced_options->isCheckable());
    EXPECT_EQ(ui.mp_advanced_options->text(), "Show more options");
    EXPECT_EQ(ui.mp_b_cancel->text(), "Cancel");
    EXPECT_EQ(ui.mp_b_ok->text(), "Ok");
    EXPECT_EQ(ui.mp_b_ok->minimumWidth(), 100);

    // One grid row: the label in column 0 and the control in column 1. A null control means that
    // the cell holds something other than a single widget.
    struct Row
    {
        const char* label;
        const char* labelClass;
        QString text;
        const char* control;
        const char* controlClass;
    };
    const Row rows[] = {
        {"mp_label_point_cloud", "QLabel", "Point Cloud: ", "mp_cb_point_cloud", "QComboBox"},
        {"mp_label_data_cleanup", "Xol::ImportDialogLabel", "Cleanup: ", "mp_cb_cleanup", "Xol::ImportDialogComboBox"},
        {"mp_label_density", "Xol::ImportDialogLabel", "Point density: ", "mp_density", "Xol::ImportDialogDoubleSpinBox"},
        {"mp_label_data_accuracy", "Xol::ImportDialogLabel", "Data accuracy: ", nullptr, nullptr},
        {"mp_label_data_type", "Xol::ImportDialogLabel", "Scanner locations: ", "mp_data_type", "Xol::ImportDialogComboBox"},
        {"mp_label_normals", "QLabel", "Normals: ", "mp_normals", "Xol::ImportDialogComboBox"},
        {"mp_l_target_unit", "QLabel", "Unit in data", "mp_cb_target_unit", "QComboBox"},
        {"mp_l_standard", "QLabel", "Foot Standard in data", "mp_cb_standard", "QComboBox"},
    };
    for (int r = 0; r < 8; ++r) {
        QWidget* label = ui.gridLayout->itemAtPosition(r, 0)->widget();
        EXPECT_EQ(label->objectName(), rows[r].label);
        // className() returns the nearest class that has its own meta-object, so this tells the
        // hover-aware controls from the plain Qt ones and depends on their classes carrying
        // Q_OBJECT.
        EXPECT_STREQ(label->metaObject()->className(), rows[r].labelClass);
        EXPECT_EQ(static_cast<QLabel*>(label)->text(), rows[r].text);
        if (!rows[r].control) continue;
        QWidget* control = ui.gridLayout->itemAtPosition(r, 1)->widget();
        EXPECT_EQ(control->objectName(), rows[r].control);
        EXPECT_STREQ(control->metaObject()->className(), rows[r].controlClass);
    }
    // The accuracy cell holds a nested layout with the level box and the custom value side by
    // side; its widget() is null, which is why the table skips it.
    QLayout* accuracy = ui.gridLayout->itemAtPosition(3, 1)->layout();
    EXPECT_EQ(accuracy->objectName(), "horizontalLayout_4");
    EXPECT_EQ(accuracy->spacing(), 6);
    EXPECT_EQ(accuracy->itemAt(0)->widget(), ui.mp_data_accuracy);
    EXPECT_EQ(accuracy->itemAt(1)->widget(), ui.mp_data_accuracy_custom_value);
    EXPECT_EQ(ui.mp_label_data_cleanup->maximumWidth(), 200);
    // The casts give the list one element type, since these labels belong to two different
    // classes.
    for (QLabel* l : {static_cast<QLabel*>(ui.mp_label_data_accuracy), static_cast<QLabel*>(ui.mp_label_data_type),
                      ui.mp_label_normals})
        EXPECT_EQ(l->styleSheet(), "QToolTip{text-align:center;} ");
    EXPECT_EQ(ui.mp_cb_point_cloud->toolTip(), "Create a new fused point cloud or select an existing point cloud.");
    EXPECT_EQ(ui.mp_cb_cleanup->toolTip(), "Before mergin point-clouds are cleaned according to these settings.");

    EXPECT_EQ(importComboTexts(ui.mp_data_accuracy), (QStringList{"High", "Medium", "Low", "Custom"}));
    EXPECT_EQ(importComboTexts(ui.mp_data_type), (QStringList{"Known", "Unknown"}));
    EXPECT_EQ(importComboTexts(ui.mp_normals), (QStringList{"Re-Use from input", "Compute"}));
    EXPECT_EQ(importComboTexts(ui.mp_cb_target_unit),
              (QStringList{"Meter", "Centimeter", "Millimeter", "Foot", "Inch", "Foot and Inch"}));
    EXPECT_EQ(importComboTexts(ui.mp_cb_standard), (QStringList{"International", "US Survey"}));
    EXPECT_EQ(ui.mp_data_accuracy->currentIndex(), 0);
    EXPECT_EQ(ui.mp_data_type->currentIndex(), 0);

    EXPECT_DOUBLE_EQ(ui.mp_density->value(), 0.015);
    EXPECT_DOUBLE_EQ(ui.mp_density->minimum(), 0.001);
    EXPECT_DOUBLE_EQ(ui.mp_density->maximum(), 10.0);
    EXPECT_DOUBLE_EQ(ui.mp_density->singleStep(), 0.001);
    // The control wraps an inner spin box; the prefix is read from that inner box, while value and
    // range go through the wrapper.
    EXPECT_EQ(ui.mp_density->mp_doubleBox->prefix(), "1 point per ");
    EXPECT_DOUBLE_EQ(ui.mp_data_accuracy_custom_value->value(), 0.008);
    EXPECT_DOUBLE_EQ(ui.mp_data_accuracy_custom_value->minimum(), 0.002);
    EXPECT_DOUBLE_EQ(ui.mp_data_accuracy_custom_value->maximum(), 0.5);

    // Only the first three rows' controls and every option row start hidden until shown.
    for (QWidget* w : {static_cast<QWidget*>(ui.mp_label_point_cloud), static_cast<QWidget*>(ui.mp_cb_point_cloud),
                       static_cast<QWidget*>(ui.mp_label_data_cleanup), static_cast<QWidget*>(ui.mp_cb_cleanup)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();

    // The four explanations: dark frames, hidden, transparent for the mouse; three with icons.
    const auto& panels = page.infoPanels();
    for (int i = 0; i < 4; ++i) {
        const HoverInfoPanel& p = panels[i];
        EXPECT_TRUE(p.frame->isHidden());
        EXPECT_EQ(p.frame->lineWidth(), 3);
        EXPECT_EQ(p.frame->frameShape(), QFrame::Panel);
        EXPECT_EQ(p.frame->frameShadow(), QFrame::Sunken);
        EXPECT_EQ(p.frame->styleSheet(), "background-color: rgba(45,45,45,255)");
        EXPECT_TRUE(p.frame->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The normals panel is the one made of text alone, so code that walks the panels must
        // expect a null icon there.
        EXPECT_EQ(p.icon != nullptr, i != ImportWidget::PanelNormals);
        if (p.icon) EXPECT_FALSE(p.icon->pixmap().isNull()) << "icon resource missing, panel " << i;
        EXPECT_TRUE(p.text->wordWrap());
    }
    EXPECT_TRUE(panels[ImportWidget::PanelDensity].text->text().startsWith("After merging, redundant points"));
    EXPECT_TRUE(panels[ImportWidget::PanelDataAccuracy].text->text().startsWith(
        "<em>High</em>: deviation up to several millimeters (laser-scanning).<br><br><em>Medium</em>: "));
    EXPECT_EQ(panels[ImportWidget::PanelNormals].text->text(),
              "<em>Re-Use from input</em>: load existing normals from input file.<br><br><em>Compute</em>: "
              "re-compute normals.");
}

// The page is shown three times: with a refused default, with an accepted one and with none. Each
// show rebuilds the list and the options button from its arguments, so nothing of the previous
// visit may shine through.
TEST(ImportPage, ShowTakesOnlyAnExistingLowerCaseTrfAsDefault)
{
    importTestEnvironment();
    QTemporaryDir dir;
    const QString upper = importTouch(dir.path() + "/x.TRF", "{}");
    const QString lower = importTouch(dir.path() + "/x.trf", "{}");
    ImportPageHost h;
    const ImportWidgetForm& ui = h.ui();

    h.page->show(dir.path(), upper);
    EXPECT_FALSE(h.page->isHidden());
    EXPECT_EQ(h.page->size(), QSize(1280, 800));
    EXPECT_FALSE(ui.mp_advanced_options->isChecked());
    EXPECT_TRUE(h.page->getInputFilenames().isEmpty());
    EXPECT_FALSE(ui.mp_b_ok->isEnabled());
    EXPECT_EQ(h.page->importDirectory(), dir.path());
    EXPECT_TRUE(ui.mp_density->isHidden());
    // The spacer above the options grid collapses with it: height 0 while the options are closed
    // and 20 while they are open, so closed options leave no gap.
    EXPECT_EQ(ui.advancedOptionsSpacer->sizeHint().height(), 0);

    h.page->show(dir.path() + "/missing", lower);
    EXPECT_TRUE(ui.mp_advanced_options->isChecked());
    EXPECT_EQ(h.page->getInputFilenames(), QStringList{lower});
    EXPECT_TRUE(ui.mp_b_ok->isEnabled());
    // The directory handed to show does not exist and is dropped, leaving an empty import
    // directory, while the project file given in the same call is still taken.
    EXPECT_TRUE(h.page->importDirectory().isEmpty());
    EXPECT_FALSE(ui.mp_density->isHidden());
    EXPECT_EQ(ui.advancedOptionsSpacer->sizeHint().height(), 20);
    EXPECT_EQ(ui.mp_l_set_input->text(),
              "<span style=\"font-size:16pt;\">1 file(s): x</span><br><br>" + QFileInfo(lower).absolutePath());

    // The button toggles the options once reconnected; Cancel keeps the list until the next show.
    QTest::mouseClick(ui.mp_advanced_options, Qt::LeftButton);
    EXPECT_TRUE(ui.mp_density->isHidden());
    h.page->slotCancelClicked();
    EXPECT_TRUE(h.page->isHidden());
    EXPECT_EQ(h.page->getInputFilenames(), QStringList{lower});
    h.page->show(QString(), QString());
    EXPECT_TRUE(h.page->getInputFilenames().isEmpty());

    // Ok only signals.
    QSignalSpy ok(h.page, &ImportWidget::signalOkClicked);
    QTest::mouseClick(ui.mp_b_ok, Qt::LeftButton);  // disabled: no files
    EXPECT_EQ(ok.count(), 0);
    // Calling the slot directly bypasses the disabled button, so the signal goes out even with an
    // empty list, and the page stays open afterwards.
    h.page->slotOkClicked();
    EXPECT_EQ(ok.count(), 1);
    EXPECT_FALSE(h.page->isHidden());
}

// The custom value depends on two conditions, open options and the choice "Custom". Index 3 is
// "Custom" in the order High, Medium, Low, Custom; the steps below switch each condition on and
// off while the other one holds.
TEST(ImportPage, CustomAccuracyRowOnlyForCustomWhileOptionsOpen)
{
    importTestEnvironment();
    ImportPageHost h;
    const ImportWidgetForm& ui = h.ui();
    h.page->show(QString(), QString());
    EXPECT_TRUE(ui.mp_data_accuracy_custom_value->isHidden());
    h.page->slotShowAdvancedOptions(true);
    EXPECT_FALSE(ui.mp_data_accuracy->isHidden());
    EXPECT_TRUE(ui.mp_data_accuracy_custom_value->isHidden());
    EXPECT_TRUE(ui.mp_normals->isHidden());  // no single-scan E57 with normals
    ui.mp_data_accuracy->setCurrentIndex(3);
    EXPECT_FALSE(ui.mp_data_accuracy_custom_value->isHidden());
    ui.mp_data_accuracy->setCurrentIndex(1);
    EXPECT_TRUE(ui.mp_data_accuracy_custom_value->isHidden());
    ui.mp_data_accuracy->setCurrentIndex(3);
    h.page->slotShowAdvancedOptions(false);
    // "Custom" is still selected at this point, so it is the closing of the options that hides the
    // value.
    EXPECT_TRUE(ui.mp_data_accuracy_custom_value->isHidden());
    EXPECT_TRUE(ui.mp_data_accuracy->isHidden());
    // The accuracy choice survives the next show.
    h.page->show(QString(), QString());
    EXPECT_EQ(ui.mp_data_accuracy->currentIndex(), 3);
}

TEST(ImportPage, InfoPanelCoversTheRightEdgeWhileHovered)
{
    importTestEnvironment();
    ImportPageHost h;
    h.page->show(QString(), QString());
    const ImportWidgetForm& ui = h.ui();
    struct Hover
    {
        QWidget* control;
        int panel;
    };
    // Pairs each control with the panel it opens. The normals box is itself hidden here, as no
    // file is loaded, but an event sent to it directly still reaches it.
    const Hover hovers[] = {{ui.mp_density, ImportWidget::PanelDensity},
                            {ui.mp_data_accuracy, ImportWidget::PanelDataAccuracy},
                            {ui.mp_data_type, ImportWidget::PanelDataType},
                            {ui.mp_normals, ImportWidget::PanelNormals}};
    for (const Hover& hv : hovers) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(hv.control, &enter);
        const QFrame* frame = h.page->infoPanels()[hv.panel].frame;
        EXPECT_FALSE(frame->isHidden());
        // With the 1280 x 800 page this is x 1015, y 9, width 256 and height 782: a margin of 9
        // pixels at the top, right and bottom.
        EXPECT_EQ(frame->geometry(), QRect(1280 - 256 - 9, 9, 256, 800 - 18));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(hv.control, &leave);
        EXPECT_TRUE(frame->isHidden());
    }
    // The labels' and the cleanup box's hover signals show nothing.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(ui.mp_label_density, &enter);
    QCoreApplication::sendEvent(ui.mp_cb_cleanup, &enter);
    for (const HoverInfoPanel& p : h.page->infoPanels()) EXPECT_TRUE(p.frame->isHidden());
}

// Reads the options twice into the same object, first for an E57 file with the options closed and
// then for an XYZ file, where the unit rows appear by themselves.
TEST(ImportPage, OptionsAreReadFromEveryControlAndTheUnitOnlyWhileShown)
{
    importTestEnvironment();
    QTemporaryDir dir;
    const QString xyz = importTouch(dir.path() + "/scan.XYZ");
    const QString e57 = importTouch(dir.path() + "/a.e57");
    ImportPageHost h;
    const ImportWidgetForm& ui = h.ui();
    h.page->show(QString(), QString());

    // Options closed: hidden controls are read as they stand; the unit boxes are hidden.
    ui.mp_l_set_input->setFilenames({e57});
    ui.mp_density->setValue(0.05);
    ui.mp_data_accuracy->setCurrentIndex(2);
    ui.mp_data_accuracy_custom_value->setValue(0.1);
    ui.mp_data_type->setCurrentIndex(1);
    ui.mp_cb_target_unit->setCurrentIndex(3);
    ImportOptions options;
    // Filled in beforehand, so the null found afterwards shows that getImportOptions clears a unit
    // left from an earlier call while the unit box is hidden.
    options.inputUnit = std::make_unique<Units::UnitMeter>();
    h.page->getImportOptions(options);
    EXPECT_DOUBLE_EQ(options.pointSpacing, 0.05);
    EXPECT_EQ(options.accuracyLevel, 2);
    EXPECT_DOUBLE_EQ(options.customDeviation, 0.1);
    EXPECT_EQ(options.scannerLocations, 1);
    EXPECT_EQ(options.normalsIndex, 1);
    EXPECT_EQ(options.cleanupFile, "");
    EXPECT_EQ(options.pointCloudHash, "");
    EXPECT_EQ(options.inputUnit, nullptr);
    EXPECT_EQ(options.existingObjects, nullptr);

    // An XYZ file shows the unit rows even with the options closed; the unit is read then.
    ui.mp_l_set_input->setFilenames({xyz});
    EXPECT_FALSE(ui.mp_advanced_options->isChecked());
    EXPECT_FALSE(ui.mp_cb_target_unit->isHidden());
    EXPECT_FALSE(ui.mp_l_standard->isHidden());
    EXPECT_EQ(ui.mp_data_type->currentIndex(), 1);
    EXPECT_EQ(ui.mp_data_type->currentText(), "Unknown");
    // The 0.05 entered above is gone: for an XYZ file the density becomes 0.02, not the general
    // default of 0.015.
    EXPECT_DOUBLE_EQ(ui.mp_density->value(), 0.02);
    ui.mp_cb_target_unit->setCurrentIndex(2);
    h.page->getImportOptions(options);
    ASSERT_NE(options.inputUnit, nullptr);
    // Index 2 is "Millimeter", so 1000 units make one meter. The foot standard means nothing for
    // that unit and is disabled; it becomes available at index 3, "Foot".
    EXPECT_DOUBLE_EQ(options.inputUnit->to_meter(1000.0), 1.0);
    EXPECT_FALSE(ui.mp_cb_standard->isEnabled());
    ui.mp_cb_target_unit->setCurrentIndex(3);
    EXPECT_TRUE(ui.mp_cb_standard->isEnabled());
}

TEST(ImportPage, EveryListChangeResetsTheAdaptedOptions)
{
    importTestEnvironment();
    QTemporaryDir dir;
    const QString ptx = importTouch(dir.path() + "/scan.ptx");
    const QString ptxUpper = importTouch(dir.path() + "/scan.PTX");
    const QString mixed = importTouch(dir.path() + "/scan.Xyz");
    const QString missing = dir.path() + "/gone.xyz";
    ImportPageHost h;
    const ImportWidgetForm& ui = h.ui();
    h.page->show(QString(), QString());

    struct Case
    {
        QString file;
        bool unitRows;
        int dataType;
        double density;
        const char* logSuffix;
    };
    // Just the exact spellings "ptx" and "PTX" differ in more than the log: the lower-case file
    // brings the unit rows, the upper-case one does not. The missing XYZ file gets the plain
    // defaults, without the "Unknown" and 0.02 that an existing one receives, yet a line is still
    // logged for it.
    const Case cases[] = {
        {ptx, true, 0, 0.015, "ptx"},       {ptxUpper, false, 0, 0.015, "PTX"}, {mixed, false, 0, 0.015, "Xyz"},
        {missing, false, 0, 0.015, "xyz"},
    };
    for (const Case& c : cases) {
        // The three controls are first moved away from their defaults; otherwise the expected 0,
        // "Compute" and 0.015 could simply be what was there before.
        ui.mp_data_type->setCurrentIndex(1);
        ui.mp_normals->setCurrentIndex(0);
        ui.mp_density->setValue(0.3);
        ui.mp_l_set_input->setFilenames({c.file});
        EXPECT_EQ(!ui.mp_cb_target_unit->isHidden(), c.unitRows) << c.file.toStdString();
        EXPECT_EQ(!ui.mp_l_target_unit->isHidden(), c.unitRows);
        EXPECT_EQ(ui.mp_data_type->currentIndex(), c.dataType);
        EXPECT_EQ(ui.mp_normals->currentIndex(), 1);
        EXPECT_DOUBLE_EQ(ui.mp_density->value(), c.density);
        // Ok depends on the list having an entry and not on the file being there, so it is enabled
        // for the missing file too.
        EXPECT_TRUE(ui.mp_b_ok->isEnabled());
        const std::string line = importLastLog("Adapted settings for ");
        // The suffix is logged as it is written in the file name, followed by the elapsed time in
        // parentheses. The time varies, so just the beginning and the closing "ms)" are compared.
        EXPECT_EQ(line.rfind(std::string("Adapted settings for ") + c.logSuffix + " (", 0), 0u) << line;
        EXPECT_EQ(line.substr(line.size() - 3), "ms)");
    }

    // An empty list: Ok disabled, every row reset, no log line.
    const size_t before = Log::instance().records().size();
    ui.mp_l_set_input->clearFilenames();
    EXPECT_FALSE(ui.mp_b_ok->isEnabled());
    EXPECT_TRUE(ui.mp_cb_target_unit->isHidden());
    const std::vector<LogRecord> after = Log::instance().records();
    for (size_t i = before; i < after.size(); ++i)
        EXPECT_EQ(after[i].message.find("Adapted settings"), std::string::npos);
}

// Re-use of normals is proposed for one file with one scan that has normals. Both counterexamples
// are tried: a file without them, and the good file given twice.
TEST(ImportPage, SingleScanE57WithNormalsProposesReuse)
{
    importTestEnvironment();
    const QString withNormals = kImportTestData + "/e57/testWithNormals.e57";
    const QString without = kImportTestData + "/e57/pdal_A_B.e57";
    ImportPageHost h;
    const ImportWidgetForm& ui = h.ui();
    h.page->show(QString(), QString());

    ui.mp_l_set_input->setFilenames({withNormals});
    EXPECT_EQ(ui.mp_normals->currentText(), "Re-Use from input");
    EXPECT_EQ(ui.mp_data_type->currentText(), "Unknown");
    EXPECT_TRUE(ui.mp_normals->isHidden());  // options closed
    EXPECT_TRUE(ui.mp_cb_target_unit->isHidden());
    ImportOptions options;
    h.page->getImportOptions(options);
    // The normals box is hidden at this moment, yet its proposed choice is read all the same, so
    // the proposal takes effect without the user opening the options.
    EXPECT_EQ(options.normalsIndex, 0);

    ui.mp_advanced_options->setChecked(true);
    EXPECT_FALSE(ui.mp_normals->isHidden());
    EXPECT_FALSE(ui.mp_label_normals->isHidden());
    EXPECT_EQ(ui.mp_normals->currentIndex(), 0);

    for (const QStringList& files : {QStringList{without}, QStringList{withNormals, withNormals}}) {
        ui.mp_l_set_input->setFilenames(files);
        EXPECT_EQ(ui.mp_normals->currentText(), "Compute") << files.join(' ').toStdString();
        EXPECT_EQ(ui.mp_data_type->currentText(), "Known");
        // The options were opened above and remain so; the row is hidden because there are no
        // normals to choose.
        EXPECT_TRUE(ui.mp_normals->isHidden());
    }
}

TEST(ImportPage, FileDialogSelectionReplacesTheList)
{
    importTestEnvironment();
    QTemporaryDir dir;
    ImportPageHost h;
    const ImportWidgetForm& ui = h.ui();
    QString seenFilter, seenDir;
    QStringList answer;
    // Stands in for the file dialog, which would otherwise block the test. The lambda refers to
    // local variables of this test, so the hook has to be removed before they go out of scope.
    ImportWidget::setFileDialogHook([&](const QString& filter, const QString& directory) {
        seenFilter = filter;
        seenDir = directory;
        return answer;
    });
    h.page->show(dir.path(), QString());
    answer = {dir.path() + "/notes.txt"};  // the dialog's files are not checked
    QTest::mouseClick(ui.mp_b_set_input, Qt::LeftButton);
    EXPECT_EQ(seenDir, dir.path());
    EXPECT_TRUE(seenFilter.startsWith("All types (*.trf *.e57"));
    EXPECT_EQ(h.page->getInputFilenames(), answer);
    // An empty answer stands for a cancelled dialog: the former selection is kept and not replaced
    // by nothing.
    answer.clear();  // cancelled
    h.page->slotGetInputFilenames();
    EXPECT_EQ(h.page->getInputFilenames(), QStringList{dir.path() + "/notes.txt"});
    ImportWidget::setFileDialogHook(nullptr);
}

// --- registration projects -------------------------------------------------------------

namespace {

// The value is in milliseconds, so an entry stamped 1000 later appears one second later, as
// 22:13:21.
constexpr std::int64_t kImportStamp = 1700000000000;  // 2023-11-14 22:13:20 UTC

// A registration project with cleanups in the current or older layout and three data
// objects, two of them point clouds.
struct ImportTrfProject
{
    // Owns the project on disk, which is deleted together with this object; keep it alive as long
    // as the page may read from the project.
    QTemporaryDir dir;
    RegistrationProjectFixture fixture;
    // The folder that holds the project's data after write(), whether it kept the fixture's name
    // or was renamed; expected paths have to be built from this one.
    QString dataFolder;

    // Lets the fixture lay out the folders, then writes cleanup files and the project's JSON over
    // it. olderLayout chooses how the cleanups are described, and trfData moves the data folder to
    // the project file's name plus ".data". False means that the fixture, the renaming or the
    // final write failed.
    bool write(bool olderLayout, bool trfData = false)
    {
        if (!fixture.write(dir.path(), false)) return false;
        dataFolder = fixture.dataFolder;
        if (trfData) {
            dataFolder = fixture.trfFile + ".data";
            // The renaming comes before the cleanup files are written, since those go into
            // dataFolder and must land in the folder under its final name.
            if (!QDir().rename(fixture.dataFolder, dataFolder)) return false;
        }
        QJsonObject cleanups;
        if (olderLayout) {
            auto entry = [](const char* hash, const char* tag, std::int64_t t) {
                return QJsonObject{{"hashId", hash}, {"userTag", tag}, {"timestamp", QString::number(t)}, {"Tag", ""}};
            };
            // The entries are deliberately out of time order, with offsets of 1000, 2000 and 0
            // milliseconds, so that sorting is visible in the box. "OldMiss01" is listed but gets
            // no file.
            cleanups = QJsonObject{{"InfoFiles", QJsonArray{entry("OldOne001", "first", kImportStamp + 1000),
                                                             entry("OldMiss01", "gone", kImportStamp + 2000),
                                                             entry("OldTwo002", "second", kImportStamp)}},
                                   {"ActiveFile", "OldOne001"}};
            importTouch(dataFolder + "/Cleanups/OldOne001.3dedit", "{}");
            importTouch(dataFolder + "/Cleanups/OldTwo002.3dedit", "{}");
        } else {
            auto asset = [](const char* hash, const char* name, std::int64_t t) {
                QJsonObject o{{"HashId", hash}, {"Name", name}};
                // A time of -1 leaves the key out altogether, which gives entries that have no
                // timestamp rather than an odd one.
                if (t != -1) o.insert("Timestamp", QString::number(t));
                return o;
            };
            // The four entries cover a stamp with a name, a file that is absent, the active one
            // without a stamp, and one with neither name nor stamp.
            cleanups = QJsonObject{{"Version", 1},
                                   {"Data", QJsonArray{asset("CleanA001", "Walls", kImportStamp),
                                                       asset("CleanB002", "Lost", kImportStamp),
                                                       asset("CleanC003", "Roof", -1),
                                                       asset("CleanD004", "", -1)}},
                                   {"Active", "CleanC003"}};
            // "CleanB002" is left out, so the project refers to a cleanup that does not exist on
            // disk.
            for (const char* hash : {"CleanA001", "CleanC003", "CleanD004"})
                importTouch(dataFolder + "/Cleanups/" + hash + ".3dedit", "{}");
        }
        QJsonArray objects;
        objects.append(QJsonObject{{"HashId", "Cloud0001"}, {"Type", 1}, {"sampling_size", 0.01}, {"name", "Hall"}});
        // An object of another type between the two clouds: it must not appear in the point cloud
        // box, whose items are counted below.
        objects.append(QJsonObject{{"HashId", "Points001"}, {"Type", 5}});
        objects.append(QJsonObject{{"HashId", "Cloud0002"}, {"Type", 1}, {"sampling_size", 0.02}});
        const QJsonObject root{{"CleanupFiles", cleanups}, {"DataObjects", objects}};
        return RegistrationProjectFixture::write_text(fixture.trfFile, QJsonDocument(root).toJson());
    }
};

// The project's entries are read as the program reads them: whatever kinds earlier tests of
// this process registered get their render objects, as the main window's set-up provides.
void registerImportCloudKind()
{
    CloudObject::register_kind();
    registerRenderObjectFactories();
}

}  // namespace

// Follows a project from loading to the options read back: the boxes are filled from its JSON, a
// chosen cloud disables the cleanup choice, and a cleared list takes everything back.
TEST(ImportPage, RegistrationProjectOffersCleanupsAndExistingClouds)
{
    importTestEnvironment();
    registerImportCloudKind();
    ImportTrfProject project;
    ASSERT_TRUE(project.write(false));
    ImportPageHost h;
    const ImportWidgetForm& ui = h.ui();
    ::testing::internal::CaptureStdout();
    // The project is analysed inside show, so the output capture has to surround this call to
    // catch the message about the absent cleanup file.
    h.page->show(QString(), project.fixture.trfFile);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("File not found: " + (project.dataFolder + "/Cleanups/CleanB002.3dedit").toStdString()),
              std::string::npos);
    EXPECT_TRUE(ui.mp_advanced_options->isChecked());

    EXPECT_EQ(importComboTexts(ui.mp_cb_cleanup),
              (QStringList{"No Cleanup", "[2023-11-14 22:13:20] Walls", "Roof (active)", "Cleanup-03"}));
    // The active cleanup is preselected. It is the third entry in the project but sits at index 2,
    // because "No Cleanup" takes index 0 and the entry without a file is skipped.
    EXPECT_EQ(ui.mp_cb_cleanup->currentIndex(), 2);
    EXPECT_EQ(ui.mp_cb_cleanup->itemData(0).toString(), "");
    // Each cleanup item carries the full path of its file as data, and "No Cleanup" an empty
    // string; the cloud items carry the object's hash. The options are filled from this data, not
    // from the visible text.
    EXPECT_EQ(ui.mp_cb_cleanup->itemData(2).toString(), project.dataFolder + "/Cleanups/CleanC003.3dedit");
    EXPECT_EQ(importComboTexts(ui.mp_cb_point_cloud), (QStringList{"Use scans", "Point Cloud - Hall", "Point Cloud"}));
    EXPECT_EQ(ui.mp_cb_point_cloud->itemData(1).toString(), "Cloud0001");
    EXPECT_EQ(ui.mp_cb_point_cloud->itemData(2).toString(), "Cloud0002");
    ASSERT_NE(h.page->existingObjects(), nullptr);
    EXPECT_EQ(h.page->existingObjects()->baseDirectory(), project.dataFolder + "/Generated");
    EXPECT_EQ(h.page->existingObjects()->count(1), 2);

    for (QWidget* w : {static_cast<QWidget*>(ui.mp_cb_cleanup), static_cast<QWidget*>(ui.mp_label_data_cleanup),
                       static_cast<QWidget*>(ui.mp_cb_point_cloud), static_cast<QWidget*>(ui.mp_label_point_cloud)})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();

    // A chosen cloud disables the cleanup row; "Use scans" enables it again.
    ui.mp_cb_point_cloud->setCurrentIndex(2);
    EXPECT_FALSE(ui.mp_cb_cleanup->isEnabled());
    EXPECT_FALSE(ui.mp_label_data_cleanup->isEnabled());
    ImportOptions options;
    h.page->getImportOptions(options);
    EXPECT_EQ(options.pointCloudHash, "Cloud0002");
    // A disabled cleanup box is still read, so the options name a cloud and a cleanup file at
    // once; whoever uses them has to expect both.
    EXPECT_EQ(options.cleanupFile, project.dataFolder + "/Cleanups/CleanC003.3dedit");
    EXPECT_EQ(options.existingObjects, h.page->existingObjects());
    ui.mp_cb_point_cloud->setCurrentIndex(0);
    EXPECT_TRUE(ui.mp_cb_cleanup->isEnabled());

    // Closing the options hides both rows; a new list resets both boxes.
    QTest::mouseClick(ui.mp_advanced_options, Qt::LeftButton);
    EXPECT_TRUE(ui.mp_cb_cleanup->isHidden());
    EXPECT_TRUE(ui.mp_cb_point_cloud->isHidden());
    ui.mp_l_set_input->clearFilenames();
    EXPECT_EQ(importComboTexts(ui.mp_cb_cleanup), QStringList{"No Cleanup"});
    EXPECT_EQ(importComboTexts(ui.mp_cb_point_cloud), QStringList{"Use scans"});
}

TEST(ImportPage, RegistrationProjectWithOlderCleanupsInTheTrfDataFolder)
{
    importTestEnvironment();
    registerImportCloudKind();
    ImportTrfProject project;
    ASSERT_TRUE(project.write(true, true));
    ImportPageHost h;
    const ImportWidgetForm& ui = h.ui();
    ::testing::internal::CaptureStdout();
    h.page->show(QString(), project.fixture.trfFile);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("File not found: " + (project.dataFolder + "/Cleanups/OldMiss01.3dedit").toStdString()),
              std::string::npos);
    // Older entries in timestamp order; the missing one skipped.
    EXPECT_EQ(importComboTexts(ui.mp_cb_cleanup),
              (QStringList{"No Cleanup", "[2023-11-14 22:13:20] second", "[2023-11-14 22:13:21] first"}));
    // Sorting puts "second" (offset 0) before "first" (offset 1000), so the active "OldOne001"
    // ends at index 2 although it is first in the project. The selection alone shows that it is
    // active; its text has no mark.
    EXPECT_EQ(ui.mp_cb_cleanup->currentIndex(), 2);
    EXPECT_EQ(ui.mp_cb_cleanup->itemData(2).toString(), project.dataFolder + "/Cleanups/OldOne001.3dedit");
    EXPECT_EQ(ui.mp_cb_point_cloud->count(), 3);
    // The generated objects are looked up below the renamed folder, so the ".data" folder serves
    // for more than the cleanups.
    EXPECT_EQ(h.page->existingObjects()->baseDirectory(), project.dataFolder + "/Generated");
}

// Feeds one page with a good project, a file that is not JSON, a path that does not exist and a
// project with odd cleanups. A file that can be opened yields a new collection, while the missing
// path leaves the old one in place.
TEST(ImportPage, UnreadableProjectOrCleanupsLeaveTheFirstItems)
{
    importTestEnvironment();
    registerImportCloudKind();
    ImportTrfProject project;
    ASSERT_TRUE(project.write(false));
    ImportPageHost h;
    const ImportWidgetForm& ui = h.ui();
    h.page->show(QString(), project.fixture.trfFile);
    // Kept for comparison, so the later checks can tell a newly made, empty collection from the
    // one that was already there.
    const auto analysed = h.page->existingObjects();

    // Not JSON at all: read as an empty project, so both boxes keep their first item and the
    // page holds an empty collection.
    QTemporaryDir dir;
    const QString broken = importTouch(dir.path() + "/broken.trf", "not json");
    ui.mp_l_set_input->setFilenames({broken});
    EXPECT_EQ(importComboTexts(ui.mp_cb_cleanup), QStringList{"No Cleanup"});
    EXPECT_EQ(importComboTexts(ui.mp_cb_point_cloud), QStringList{"Use scans"});
    ASSERT_NE(h.page->existingObjects(), nullptr);
    EXPECT_NE(h.page->existingObjects(), analysed);
    EXPECT_EQ(h.page->existingObjects()->size(), 0);
    EXPECT_EQ(importLastLog("Adapted settings for ").rfind("Adapted settings for trf (", 0), 0u);

    // A project file that has gone: only the resets; the last analysis stays referenced.
    const auto previous = h.page->existingObjects();
    ui.mp_l_set_input->setFilenames({dir.path() + "/gone.trf"});
    EXPECT_EQ(h.page->existingObjects(), previous);
    EXPECT_EQ(importComboTexts(ui.mp_cb_cleanup), QStringList{"No Cleanup"});

    // Cleanups that cannot be read, without data objects: both boxes keep their first item.
    const QString odd = importTouch(dir.path() + "/odd.trf", R"({"CleanupFiles": {"InfoFiles": [{"hashId": 3}]}})");
    ui.mp_l_set_input->setFilenames({odd});
    EXPECT_EQ(importComboTexts(ui.mp_cb_cleanup), QStringList{"No Cleanup"});
    EXPECT_EQ(importComboTexts(ui.mp_cb_point_cloud), QStringList{"Use scans"});
    EXPECT_NE(h.page->existingObjects(), analysed);
    EXPECT_EQ(h.page->existingObjects()->size(), 0);
    // With nothing but "No Cleanup" there is no choice to offer, so the row is hidden.
    EXPECT_TRUE(ui.mp_cb_cleanup->isHidden());
}

// --- screenshot ----------------------------------------------------------------------------

TEST(ImportPageScreenshot, ColumnPanelAndHiddenRowsInPixels)
{
    importTestEnvironment();
    registerImportCloudKind();
    ImportTrfProject project;
    ASSERT_TRUE(project.write(false));
    ImportPageHost h;
    // The host becomes a real window here, unlike in the other page tests, so that layouts are
    // applied and there are real pixels to look at.
    h.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.host));
    h.page->show(QString(), project.fixture.trfFile);
    const ImportWidgetForm& ui = h.ui();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    // No leave event follows, so the density panel is still open when the picture is taken.
    QCoreApplication::sendEvent(ui.mp_density, &enter);
    QTest::qWait(20);
    // RGB32 has no varying alpha, so two pixels of the same colour compare equal as plain numbers.
    const QImage image = h.page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(1280, 800) * h.page->devicePixelRatio());
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(image.save(XOL_TEST_OUTPUT_DIR "/import-page.png"));
    // Below, widget coordinates are used directly as pixel positions, which holds only when one
    // logical pixel is one image pixel. The picture has been saved before this point either way.
    if (h.page->devicePixelRatio() != 1.0) GTEST_SKIP() << "pixel checks assume device pixel ratio 1";

    // The column: one width of 450 pixels, centred.
    const QRect column(ui.mp_widget->mapTo(h.page, QPoint(0, 0)), ui.mp_widget->size());
    EXPECT_EQ(column.width(), 450);
    // The column starts at (1280 - 450) / 2 = 415 and its last pixel is 864. QRect's integer
    // centre is then 639, which the tolerance of 1 allows for.
    EXPECT_NEAR(column.center().x(), 640, 1);

    // Everything drawn left of the panel lies inside the column.
    const QRgb background = image.pixel(3, 3);
    const QRect panel(1280 - 256 - 9, 9, 256, 800 - 18);
    // The limits start outside the picture on the opposite sides, so the first drawn pixel
    // replaces them. The scan stops at the panel's left edge, which keeps the open panel out of
    // the measurement.
    int left = image.width(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < panel.left(); ++x)
            if (image.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    EXPECT_GE(left, column.left());
    EXPECT_LE(right, column.right());
    // Also catches an empty page: with nothing drawn, left stays 1280 and right -1, which would
    // satisfy both limits above but gives a negative width here.
    EXPECT_GT(right - left, 400);

    // The panel's rectangle while the density box is hovered: dark inside, background around.
    EXPECT_EQ(QColor(image.pixel(panel.left() + 10, panel.bottom() - 10)), QColor(45, 45, 45));
    // The sample lies 10 pixels inside the corner, clear of the 3 pixel frame line; the points
    // after it lie just outside each of the four edges.
    EXPECT_EQ(QColor(image.pixel(panel.right() - 10, panel.bottom() - 10)), QColor(45, 45, 45));
    EXPECT_EQ(image.pixel(panel.left() - 2, 400), background);
    EXPECT_EQ(image.pixel(panel.right() + 3, 400), background);
    EXPECT_EQ(image.pixel(panel.left() + 100, panel.top() - 3), background);
    EXPECT_EQ(image.pixel(panel.left() + 100, panel.bottom() + 3), background);

    // The rows not shown (normals, units) leave no pixels: nothing below the Ok button.
    EXPECT_TRUE(ui.mp_normals->isHidden());
    EXPECT_TRUE(ui.mp_cb_target_unit->isHidden());
    // Maps the point just under the button into the page's coordinates; the lowest drawn pixel may
    // exceed it by at most 2 pixels.
    const int okBottom = ui.mp_b_ok->mapTo(h.page, QPoint(0, ui.mp_b_ok->height())).y();
    EXPECT_LE(bottom, okBottom + 2);
    EXPECT_FALSE(ui.mp_cb_cleanup->isHidden());
    EXPECT_FALSE(ui.mp_cb_point_cloud->isHidden());
}
