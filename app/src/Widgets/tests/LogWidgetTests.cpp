// The log page: the session selector, the running session's records (coloured, escaped,
// followed from any thread without rebuilding the page for every record), an earlier
// session's file, the placement over its parent, and the log archive read back with libzip.
#include "Widgets/LogWidget.h"
#include "Widgets/Log.h"
#include "Utils/tests/TestApp.h"
#include "Widgets/tests/TestOutputDir.h"

#include "Utils/Logger.h"
#include "Utils/tests/LogLines.h"

#include <zip.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <map>
#include <thread>

using namespace Xol;

namespace {

// ASSERT_TRUE returns from the function it stands in, so this helper has to return void. A failure
// ends only the helper: the test that called it goes on, with the failure recorded.
void writeLogFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A log folder with `earlier` runs of January 2026 (day 1, 2, ...) and this run's file.
struct LogFolderFixture
{
    // Members are built in the order they are declared, so the application exists before `parent`;
    // Qt does not allow a QWidget without a QApplication.
    QApplication* app = Xol::Testing::widget_app();
    QTemporaryDir dir;
    QWidget parent;
    // Owned here although it is also a child of `parent`. Being declared last, it is destroyed
    // first and takes itself off the parent's child list, so the parent does not delete it a
    // second time.
    std::unique_ptr<LogWidget> page;

    // Writes the earlier files and then points the log singleton at the same folder, so a fixture
    // made with 3 has three dated files plus the running session's own.
    explicit LogFolderFixture(int earlier)
    {
        // Two-digit days keep the names in date order when sorted as text: 09 comes before 10.
        // Each file has an arguments line without a level, then one INFO, one WARN and one ERR
        // line; the last contains markup to show whether it gets escaped.
        for (int day = 1; day <= earlier; ++day)
            writeLogFile(dir.filePath(QString::asprintf("2026-01-%02d_10-00-00_Tessarel.log", day)),
                         QString::asprintf("arguments: day %d\n"
                                           "2026-01-%02d 10:00:00.000 (0.001s) [main] a.cpp:1 INFO| started\n"
                                           "2026-01-%02d 10:00:01.000 (1.001s) [main] a.cpp:2 WARN| low memory\n"
                                           "2026-01-%02d 10:00:02.000 (2.001s) [main] a.cpp:3  ERR| <b>failed</b>\n",
                                           day, day, day, day)
                             .toUtf8());
        EXPECT_TRUE(Log::instance().set_log_file(dir.path(), "Tessarel"));
        parent.resize(800, 600);
    }

    // A separate step from the constructor, so that a test can put more files in the folder before
    // the page is created. The fixture keeps ownership; the reference is valid until the fixture
    // ends or make() is called again.
    LogWidget& make()
    {
        page = std::make_unique<LogWidget>(&parent);
        page->init(true, true);
        return *page;
    }

    // Returns the unpacked contents by full entry name, such as
    // "Log/2026-01-02_10-00-00_Tessarel.log", and checks on the way that each entry is deflated.
    std::map<std::string, QByteArray> readArchive(const QString& path)
    {
        std::map<std::string, QByteArray> entries;
        int error = 0;
        zip_t* zip = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error);
        EXPECT_TRUE(zip) << "libzip error " << error;
        // An archive that does not open gives the same empty map as one without entries. The
        // expectation above tells the two apart by failing the test.
        if (!zip) return entries;
        for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
            zip_stat_t st;
            zip_stat_index(zip, zip_uint64_t(i), 0, &st);
            EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
            // The buffer has the uncompressed size, so one zip_fread() call has to deliver the
            // entire entry; its return value is compared with that size.
            QByteArray data(qsizetype(st.size), '\0');
            zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
            EXPECT_EQ(zip_fread(file, data.data(), st.size), zip_int64_t(st.size));
            zip_fclose(file);
            entries[st.name] = data;
        }
        zip_close(zip);
        return entries;
    }
};

// The reference text for both the page and the archive: every record in list order through the
// same format(true), one per line.
QString runningRecordsText()
{
    QString text;
    for (const LogRecord& r : Log::instance().records()) text += QString::fromStdString(r.format(true)) + "\n";
    return text;
}

}  // namespace

TEST(LogPage, LayoutAndEarlierSessions)
{
    // There are more runs than the selector lists. Its 15 entries are the running session and the
    // 14 newest files, so days 20 down to 7 appear and days 1 to 6 do not.
    LogFolderFixture f(20);
    writeLogFile(f.dir.filePath("0000_Tessarel.log"), "not a run\n");
    LogWidget& page = f.make();
    EXPECT_TRUE(page.isHidden());
    EXPECT_EQ(page.objectName(), "LogWidget");
    EXPECT_TRUE(page.testAttribute(Qt::WA_NoSystemBackground));
    ASSERT_EQ(page.sessionSelector()->count(), 15);
    EXPECT_EQ(page.sessionSelector()->itemText(0), "Current Session");
    // The running session carries no item data, while an earlier session carries the full path of
    // its file. An invalid value thus marks the entry that has no file to open.
    EXPECT_FALSE(page.sessionSelector()->itemData(0).isValid());
    EXPECT_EQ(page.sessionSelector()->itemText(1), "2026-01-20_10-00-00");
    EXPECT_EQ(page.sessionSelector()->itemData(1).toString(), f.dir.filePath("2026-01-20_10-00-00_Tessarel.log"));
    EXPECT_EQ(page.sessionSelector()->itemText(14), "2026-01-07_10-00-00");
    EXPECT_EQ(page.sessionSelector()->currentIndex(), 0);
    EXPECT_EQ(page.downloadButton()->text(), "Download Logs");

    // Hidden, it does no work.
    page.slotParentResized();
    page.slotUpdateLog();
    EXPECT_EQ(page.rebuildCount(), 0);
    EXPECT_NE(page.size(), f.parent.size());
}

TEST(LogPage, RunningSessionColouredAndEscaped)
{
    LogFolderFixture f(0);
    LogWidget& page = f.make();
    // Logged before the page is shown, so these lines can reach the view only through the stored
    // records.
    LOG_INFO("page info line");
    LOG_WARNING("page warning <b>not bold</b>");
    LOG_ERROR("page error line");
    f.parent.show();
    page.slotShow();
    page.slotParentResized();
    // Plain text gives back what a reader sees, so the tags must appear literally here; the HTML
    // below must hold them as entities.
    const QString text = page.textView()->toPlainText();
    EXPECT_TRUE(text.startsWith("Current session"));
    EXPECT_TRUE(text.contains("INFO| page info line"));
    EXPECT_TRUE(text.contains("WARN| page warning <b>not bold</b>"));
    const QString html = page.textView()->toHtml();
    // The quote and bracket after the colour close the opening tag, so the match ends where the
    // coloured text begins. Warnings use #ffeb3b and errors #f44336.
    EXPECT_TRUE(html.contains("color:#ffeb3b;\">") && html.contains("page warning &lt;b&gt;")) << html.toStdString();
    EXPECT_TRUE(html.contains("color:#f44336;\">"));
    // The newest line is in view.
    EXPECT_EQ(page.textView()->textCursor().position(), page.textView()->document()->characterCount() - 1);

    // With the 800 by 600 parent, the page covers the area from (0,0) to the full size, and the
    // panel takes 300 of the 600 in height.
    EXPECT_EQ(page.geometry(), QRect(QPoint(0, 0), f.parent.size()));
    EXPECT_EQ(page.panel()->height(), 300);
    // Runs the event loop for a moment so that pending layout and paint events are handled before
    // the picture is taken.
    QTest::qWait(50);
    EXPECT_TRUE(f.parent.grab().save(widgetTestOutputDir() + "/log_page.png"));
}

TEST(LogPage, FollowsRecordsFromWorkerThreadsWithoutRebuilding)
{
    LogFolderFixture f(0);
    LogWidget& page = f.make();
    f.parent.show();
    page.slotShow();
    // Taken after slotShow(), because showing the page may itself rebuild it; only rebuilds caused
    // by the records below should count.
    const int rebuilds = page.rebuildCount();
    std::vector<std::thread> threads;
    // Four threads write 250 lines each, 1000 records in all. The thread number is captured by
    // value, since `t` changes while the threads are already running.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            Logging::set_thread_name("page worker " + std::to_string(t));
            for (int i = 0; i < 250; ++i) LOG_INFO("worker {} line {}", t, i);
        });
    // The GUI thread blocks here and handles no events, so anything queued for the page has to
    // wait for the event loop that qWaitFor() runs.
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QString text = page.textView()->toPlainText();
            return text.contains("worker 0 line 249") && text.contains("worker 1 line 249") &&
                   text.contains("worker 2 line 249") && text.contains("worker 3 line 249");
        },
        5000));
    // The same count as before the threads started: the 1000 records were added to the existing
    // text.
    EXPECT_EQ(page.rebuildCount(), rebuilds);
    // The view holds exactly the records, in order, once each.
    EXPECT_EQ(page.textView()->toPlainText().count("worker 2 line 17\n"), 1);
    // The heading is taken off first, so that the remaining lines can be compared one to one with
    // the record list, including the order in which the threads interleaved.
    QStringList shown = page.textView()->toPlainText().split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(shown.takeFirst(), "Current session");
    EXPECT_EQ(shown, runningRecordsText().split('\n', Qt::SkipEmptyParts));
    // Warnings arriving later are yellow as well.
    LOG_WARNING("late warning");
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.textView()->toPlainText().contains("late warning"); }, 2000));
    // The complete formatted line follows the opening tag directly, so its prefix is coloured as
    // well as the message.
    EXPECT_TRUE(page.textView()->toHtml().contains("color:#ffeb3b;\">" + QString::fromStdString(
                                                       Log::instance().records().back().format(true))));

    // Closed, new records are not followed; the next show rebuilds.
    QTest::mouseClick(page.findChildren<QPushButton*>().last(), Qt::LeftButton);
    // The last push button found under the page is the one that closes it.
    EXPECT_TRUE(page.isHidden());
    LOG_INFO("while hidden");
    // Leaves time for a queued update to arrive. Without the wait, the missing text could just
    // mean that the event loop had not run yet.
    QTest::qWait(100);
    EXPECT_FALSE(page.textView()->toPlainText().contains("while hidden"));
    page.slotShow();
    EXPECT_TRUE(page.textView()->toPlainText().contains("while hidden"));
}

TEST(LogPage, EarlierSessionShowsItsFile)
{
    LogFolderFixture f(3);
    LogWidget& page = f.make();
    f.parent.show();
    page.slotShow();
    // Index 0 is the running session and earlier ones follow newest first, so 1 is day 3 and 2 is
    // day 2.
    page.sessionSelector()->setCurrentIndex(1);
    const QString text = page.textView()->toPlainText();
    EXPECT_TRUE(text.startsWith("Session 2026-01-03_10-00-00")) << text.toStdString();
    EXPECT_TRUE(text.contains("arguments: day 3"));
    EXPECT_TRUE(text.contains("ERR| <b>failed</b>"));
    const QString html = page.textView()->toHtml();
    // A file offers nothing but text, so these colours have to come from the WARN and ERR marks in
    // its lines.
    EXPECT_TRUE(html.contains("color:#ffeb3b;\">2026-01-03 10:00:01.000"));
    EXPECT_TRUE(html.contains("color:#f44336;\">2026-01-03 10:00:02.000"));

    // A listed file that is gone gives an empty page.
    ASSERT_TRUE(QFile::remove(f.dir.filePath("2026-01-02_10-00-00_Tessarel.log")));
    // The entry was listed while its file still existed, so selecting it now exercises the failing
    // open.
    page.sessionSelector()->setCurrentIndex(2);
    EXPECT_TRUE(page.textView()->toPlainText().trimmed().isEmpty());
}

TEST(LogArchive, EntriesReadBackAndRunningSessionFromRecords)
{
    LogFolderFixture f(3);
    // Neither this file nor the next belongs to a Tessarel run, so both must stay out of the
    // archive. The expected 4 entries are three earlier sessions and the running one.
    writeLogFile(f.dir.filePath("notes.txt"), "x");
    writeLogFile(f.dir.filePath("2026-01-09_10-00-00_Other.log"), "x");
    LogWidget& page = f.make();
    LOG_INFO("archived line");
    const QString archive = f.dir.filePath("out/LogArchive.zip");
    QDir().mkpath(f.dir.filePath("out"));
    ASSERT_TRUE(page.write_log_archive(archive));
    const auto entries = f.readArchive(archive);
    ASSERT_EQ(entries.size(), 4u);
    const QString running = "Log/" + QFileInfo(Log::instance().current_log_file()).fileName();
    ASSERT_TRUE(entries.count(running.toStdString()));
    // The running session's entry is compared with the records in memory, not with its file on
    // disk.
    EXPECT_EQ(QString::fromUtf8(entries.at(running.toStdString())), runningRecordsText());
    EXPECT_TRUE(entries.at(running.toStdString()).contains("archived line"));
    QFile day2(f.dir.filePath("2026-01-02_10-00-00_Tessarel.log"));
    ASSERT_TRUE(day2.open(QIODevice::ReadOnly));
    // Earlier sessions are copied byte for byte, without any reformatting.
    EXPECT_EQ(entries.at("Log/2026-01-02_10-00-00_Tessarel.log"), day2.readAll());

    // Written again over an existing archive: replaced whole.
    ASSERT_TRUE(page.write_log_archive(archive));
    EXPECT_EQ(f.readArchive(archive).size(), 4u);
}

TEST(LogArchive, UnreadableFileEmptyFolderAndBadTarget)
{
    LogFolderFixture f(2);
    // A folder under a log file's name cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(f.dir.filePath("2026-01-05_10-00-00_Tessarel.log")));
    LogWidget& page = f.make();
    const QString archive = f.dir.filePath("a.zip");
    {
        LogLines errors(-2);
        // One unreadable log does not fail the archive: the call still returns true and the
        // problem is reported as an error line.
        EXPECT_TRUE(page.write_log_archive(archive));
        EXPECT_TRUE(errors.has("Could not open file: " +
                               f.dir.filePath("2026-01-05_10-00-00_Tessarel.log").toStdString()));
    }
    // Two earlier files and the running session; the folder posing as a log gets no entry.
    EXPECT_EQ(f.readArchive(archive).size(), 3u);

    // Through the button: a folder as destination is an error, logged as a warning; a
    // cancelled prompt does nothing.
    static QString target;
    // Replaces the prompt with a fixed answer so that no dialog opens. `target` is static, so the
    // lambda reads it without a capture and later assignments change the answer.
    LogWidget::setSavePathPrompt([](QWidget*) { return target; });
    target = f.dir.path();
    QTest::mouseClick(page.downloadButton(), Qt::LeftButton);
    auto records = Log::instance().records();
    EXPECT_EQ(records.back().verbosity, -1);
    EXPECT_EQ(records.back().message, "Error writing Log Archive: " + f.dir.path().toStdString());
    target = f.dir.filePath("b.zip");
    QTest::mouseClick(page.downloadButton(), Qt::LeftButton);
    EXPECT_EQ(Log::instance().records().back().message, "Log Archive written: " + target.toStdString());
    // An empty path stands for a cancelled prompt. The unchanged record count shows that neither
    // the success line nor the warning was logged.
    const size_t count = Log::instance().record_count();
    target.clear();
    QTest::mouseClick(page.downloadButton(), Qt::LeftButton);
    EXPECT_EQ(Log::instance().record_count(), count);
    // The prompt is set on the class rather than on this page, so it would otherwise stay in place
    // after the test.
    LogWidget::setSavePathPrompt(nullptr);

    // No log file at all: a valid archive without entries.
    QTemporaryDir empty;
    // Moves the log to a folder of its own, then deletes the file just started there. With that
    // file gone, the archive gets no entry for the running session either, although records exist.
    ASSERT_TRUE(Log::instance().set_log_file(empty.path(), "Tessarel"));
    QFile::remove(Log::instance().current_log_file());
    const QString none = f.dir.filePath("none.zip");
    EXPECT_TRUE(page.write_log_archive(none));
    EXPECT_TRUE(f.readArchive(none).empty());
}
