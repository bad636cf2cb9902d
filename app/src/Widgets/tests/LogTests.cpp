// The log sink: preamble parsing, records from the logger on any thread, the run's log file,
// the list of earlier runs and the HTML of records and file lines.
#include "Widgets/Log.h"
#include "Utils/tests/TestApp.h"

#include "Utils/Logger.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace Xol;

// A refused preamble has to leave the record as it was: the refused rows expect four empty fields
// as well as a false result.
TEST(LogPreamble, ParseTable)
{
    struct Case
    {
        const char* preamble;
        bool stored;
        const char* date;
        const char* time;
        const char* uptime;
        const char* thread;
    };
    // The rows fix the rules of the split. Date and time come from the text ahead of the round
    // bracket, uptime from inside it, thread from the square brackets. In the second row the comma
    // in " 1,5 s" becomes a point and the trailing s goes, giving "1.5", while runs of spaces in
    // the thread name shrink to one. In the third row the leading space makes an empty first part,
    // so 06:31 stays the time and does not slide into the date. A missing bracket of either kind
    // refuses the whole preamble.
    const Case cases[] = {
        {"2026-12-17 06:31:28.123 (   1.250s) [main thread     ]        Main.cpp:12    INFO| ", true, "2026-12-17",
         "06:31:28.123", "1.250", "main thread"},
        {"2026-12-17 06:31:28.123 ( 1,5 s) [  import   worker ] x.cpp:1 WARN| ", true, "2026-12-17", "06:31:28.123",
         "1.5", "import worker"},
        {" 06:31 (0s) [t] ", true, "", "06:31", "0", "t"},  // empty parts are kept
        {"2026-12-17 06:31:28.123 [main] x.cpp:1 INFO| ", false, "", "", "", ""},
        {"2026-12-17 06:31:28.123 (1s) main] x.cpp:1 INFO| ", false, "", "", "", ""},
        {"2026-12-17(1s)[main]", false, "", "", "", ""},  // a single word
        {"", false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        // A new record for each row, so fields filled by an accepted row cannot show up in a
        // refused one.
        LogRecord record;
        EXPECT_EQ(parse_log_preamble(c.preamble, record), c.stored) << c.preamble;
        EXPECT_EQ(record.date, c.date) << c.preamble;
        EXPECT_EQ(record.time, c.time) << c.preamble;
        EXPECT_EQ(record.uptime, c.uptime) << c.preamble;
        EXPECT_EQ(record.thread, c.thread) << c.preamble;
    }
}

TEST(LogRecordFormat, CompactAndFull)
{
    LogRecord r;
    r.verbosity = -1;
    r.date = "2026-12-17";
    r.time = "06:31:28.123";
    r.preamble = "P| ";
    r.indentation = "  ";
    r.prefix = "check: ";
    r.message = "careful";
    // The compact form is built from date, time, level name and message, and drops preamble,
    // indentation and prefix. The full form joins those three and the message as stored, so "P| ",
    // two spaces, "check: " and "careful" give three spaces after the bar.
    EXPECT_EQ(r.format(true), "2026-12-17 06:31:28.123 WARN| careful");
    EXPECT_EQ(r.format(false), "P|   check: careful");
    // Everything from -3 down shares one name, and levels above 0 have an empty one.
    const std::pair<int, const char*> names[] = {{-5, "FATL"}, {-3, "FATL"}, {-2, "ERR"}, {-1, "WARN"},
                                                 {0, "INFO"},  {1, ""},      {9, ""}};
    for (const auto& [level, name] : names) EXPECT_EQ(log_level_name(level), name) << level;
}

TEST(LogSink, StoresMessagesOfEveryThreadUpToInfo)
{
    Xol::Testing::widget_app();
    Log& log = Log::instance();
    QSignalSpy spy(&log, &Log::signalLogChanged);
    // The sink is one shared instance that may already hold records from other tests, so the
    // checks below count from this size.
    const size_t before = log.records().size();

    // The thread is joined before the main thread logs, which fixes the order of the records:
    // warning, error, info.
    std::thread([] {
        Logging::set_thread_name("log worker");
        LOG_WARNING("careful <b>{}</b>", 42);
        LOG_VERBOSE(1, "too verbose for the sink");
        LOG_ERROR("broken");
    }).join();
    Logging::set_thread_name("main thread");
    LOG_INFO("on the main thread");

    const std::vector<LogRecord> records = log.records();
    // Four messages were logged, but the one at verbosity 1 is above info and is neither stored
    // nor signalled.
    ASSERT_EQ(records.size(), before + 3);
    EXPECT_EQ(spy.count(), 3);
    const LogRecord& warning = records[before];
    EXPECT_EQ(warning.verbosity, -1);
    EXPECT_EQ(warning.message, "careful <b>42</b>");
    EXPECT_EQ(warning.thread, "log worker");
    EXPECT_EQ(warning.file, "LogTests.cpp");
    EXPECT_GT(warning.line, 0u);
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d$").match(QString::fromStdString(warning.date)).hasMatch());
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")
                    .match(QString::fromStdString(warning.time))
                    .hasMatch());
    bool ok = false;
    QString::fromStdString(warning.uptime).toDouble(&ok);
    EXPECT_TRUE(ok) << warning.uptime;
    EXPECT_EQ(records[before + 1].verbosity, -2);
    EXPECT_EQ(records[before + 2].thread, "main thread");
    // Date and time differ on each run, so only the last 24 characters are compared, which is the
    // length of the expected text.
    EXPECT_EQ(records[before + 2].format(true).substr(records[before + 2].format(true).size() - 24),
              "INFO| on the main thread");
}

TEST(LogSink, LogFileOfTheRun)
{
    Xol::Testing::widget_app();
    Log& log = Log::instance();
    QTemporaryDir dir;
    // An ordinary file used as a parent folder makes creating the folder fail without relying on
    // access rights.
    QFile blocker(dir.path() + "/plain-file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // A folder that cannot be created changes nothing.
    const QString before = log.current_log_file();
    EXPECT_FALSE(log.set_log_file(dir.path() + "/plain-file/Logs", "Tessarel"));
    EXPECT_EQ(log.current_log_file(), before);

    // Several levels of this path do not exist yet and one has a space in its name; set_log_file
    // has to create them all.
    const QString folder = dir.path() + "/Dorva Geosystems/Tessarel/Logs";
    ASSERT_TRUE(log.set_log_file(folder, "Tessarel"));
    EXPECT_EQ(log.log_folder(), folder);
    EXPECT_EQ(log.base_name(), "Tessarel");
    const QString file = log.current_log_file();
    EXPECT_TRUE(file.startsWith(folder + "/"));
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d_Tessarel\\.log$")
                    .match(QFileInfo(file).fileName())
                    .hasMatch())
        << file.toStdString();

    LOG_INFO("written to the run's file");
    // The file is read through a second handle, so buffered lines must be written out first.
    Logging::flush();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    EXPECT_TRUE(content.contains("INFO| written to the run's file"));
    // The logger outlives this test, while dir deletes its folder at the end of the scope.
    Logging::remove_file(file.toStdString());

    // The run's own file is not an earlier session.
    EXPECT_TRUE(earlier_log_sessions(folder, "Tessarel", file).empty());
}

TEST(LogSessions, NewestFifteenWithoutOwnFile)
{
    QTemporaryDir dir;
    // A failing ASSERT leaves only the lambda: the test is marked as failed but runs on.
    auto touch = [&](const QString& name) {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    // 20 earlier runs on consecutive days, then the running one.
    for (int day = 1; day <= 20; ++day) touch(QString("2026-11-%1_08-00-00_Tessarel.log").arg(day, 2, 10, QChar('0')));
    touch("2026-12-17_06-31-28_Tessarel.log");
    touch("notes.txt");
    // Spelled the way the list spells its own paths, absolute folder plus name, so that the
    // running session can be recognised and left out.
    const QString own = QDir(dir.path()).absolutePath() + "/2026-12-17_06-31-28_Tessarel.log";

    auto sessions = earlier_log_sessions(dir.path(), "Tessarel", own);
    // The limit of 15 is applied before the own file is taken out: the running session and 14
    // earlier ones, from day 20 back to day 7. The text file takes no place.
    ASSERT_EQ(sessions.size(), 14u);
    EXPECT_EQ(sessions.front().first, "2026-11-20_08-00-00");
    EXPECT_EQ(sessions.front().second, QDir(dir.path()).absolutePath() + "/2026-11-20_08-00-00_Tessarel.log");
    EXPECT_EQ(sessions.back().first, "2026-11-07_08-00-00");

    // Names of more or fewer than three parts are not listed (they still count among the 15).
    touch("Tessarel.log");
    touch("copy_of_2026-11-21_Tessarel.log");
    sessions = earlier_log_sessions(dir.path(), "Tessarel", own);
    // The two new names and the own file use up three of the 15 places, which leaves 12 sessions.
    ASSERT_EQ(sessions.size(), 12u);
    EXPECT_EQ(sessions.front().first, "2026-11-20_08-00-00");
    for (const auto& s : sessions) EXPECT_EQ(s.first.count('_'), 1) << s.first.toStdString();
}

TEST(LogHtml, RecordsAndFileLinesByLevel)
{
    LogRecord r;
    r.date = "d";
    r.time = "t";
    r.message = "a <b>bold</b> & more";
    // The message must arrive with its markup escaped; %1 takes the level name that the compact
    // format puts before the bar.
    const QString escaped = "d t %1| a &lt;b&gt;bold&lt;/b&gt; &amp; more";
    struct Case
    {
        int verbosity;
        QString html;
        bool unhandled;
    };
    // Only warnings and errors get a coloured span. A fatal record still yields its plain line,
    // but also prints a notice on standard output, which the loop captures.
    const Case cases[] = {
        {-1, "<span class=\"yellow\">" + escaped.arg("WARN") + "<br></span>", false},
        {-2, "<span class=\"red\">" + escaped.arg("ERR") + "<br></span>", false},
        {0, escaped.arg("INFO") + "<br>", false},
        {-3, escaped.arg("FATL") + "<br>", true},
    };
    for (const Case& c : cases) {
        r.verbosity = c.verbosity;
        testing::internal::CaptureStdout();
        EXPECT_EQ(log_record_html(r, true), c.html);
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("Unhandled error case!") != std::string::npos,
                  c.unhandled);
    }

    // A line from a file has no verbosity, so its level is read from the text before the first
    // bar. Padding before ERR does not matter, and a second bar in the message changes nothing. A
    // line without a bar passes silently as plain text, whereas the column header has a bar but no
    // known level and is reported.
    const struct
    {
        QString line, html;
        bool unhandled;
    } lines[] = {
        {"arguments: tessarel", "arguments: tessarel<br>", false},
        {"x.cpp:1 WARN| <i>w</i>", "<span class=\"yellow\">x.cpp:1 WARN| &lt;i&gt;w&lt;/i&gt;<br></span>", false},
        {"x.cpp:1  ERR| e", "<span class=\"red\">x.cpp:1  ERR| e<br></span>", false},
        {"x.cpp:1 INFO| i | j", "x.cpp:1 INFO| i | j<br>", false},
        {"date time file:line   v| ", "date time file:line   v| <br>", true},
    };
    for (const auto& l : lines) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(log_file_line_html(l.line), l.html);
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("Unhandled error case!") != std::string::npos,
                  l.unhandled);
    }
    EXPECT_TRUE(log_html_head().startsWith("<html>\n<head>\n<style>\n"));
    // The head ends inside an open paragraph, so the converted lines can be appended directly.
    EXPECT_TRUE(log_html_head().endsWith("<body>\n<p> "));
    EXPECT_TRUE(log_html_head().contains(".red { color: #F44336; }"));
}
