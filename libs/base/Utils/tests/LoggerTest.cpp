/*
 * Checks the logger from its inputs (command line, log macros, Qt's messages) to its outputs
 * (callbacks, files, standard error). Verbosity, callbacks, files and the Qt handler are state of
 * the whole process, so the tests undo what they register. Levels fall with severity: 0 is info,
 * -1 a warning, -2 an error, and higher numbers are more verbose.
 */
#include "Utils/Logger.h"
#include "Utils/QtMessageLog.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QFile>
#include <QLoggingCategory>

#include <sstream>
#include <thread>
#include <vector>

using namespace Xol;

TEST(Logger, VerbosityFlagIsParsedAndRemoved)
{
    // `remaining` counts the program name too: "prog -v 3 file.tmf" has 4 arguments, the flag and
    // its value go, and 2 remain.
    struct Case { std::vector<std::string> args; int verbosity; int remaining; };
    const Case cases[] = {
        {{"prog", "-v", "3", "file.tmf"}, 3, 2},
        {{"prog", "-v2"}, 2, 1},
        {{"prog", "-v", "WARNING"}, -1, 1},
        {{"prog", "-vOFF", "x"}, -9, 2},
        {{"prog", "file.tmf"}, 0, 2},
        {{"prog", "-v", "nonsense"}, 0, 3},  // not a verbosity: left for the caller
    };
    for (const auto& c : cases)
    {
        // The verbosity outlives a case, so without this reset the cases that expect 0 would see
        // the value of the one before.
        Logging::set_verbosity(0);
        std::vector<std::string> store = c.args;
        // The pointers lead into the strings of `store`, which must therefore stay unchanged until
        // init has run.
        std::vector<char*> argv;
        for (auto& s : store)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(store.size());
        Logging::init(argc, argv.data());
        EXPECT_EQ(Logging::verbosity(), c.verbosity) << c.args[1];
        EXPECT_EQ(argc, c.remaining) << c.args[1];
        // The closing null has to move down with the arguments that remain.
        EXPECT_EQ(argv[argc], nullptr);
    }
    Logging::set_verbosity(0);
    EXPECT_EQ(Logging::thread_name(), "main thread");
}

TEST(Logger, CallbackAndFileReceiveLevelFileLineAndThread)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/run.log").toStdString();
    ASSERT_TRUE(Logging::add_file(path));
    std::vector<Logging::Message> seen;
    // A limit of 1 lets the warning (-1) and the error (-2) through and holds back the line at 5,
    // which the file still receives.
    const int id = Logging::add_callback([&](const Logging::Message& m) { seen.push_back(m); }, 1);

    // Joined at once, so the worker's line is sure to come before the main thread's and the order
    // in `seen` is fixed.
    std::thread([] {
        Logging::set_thread_name("worker");
        LOG_WARNING("careful {}", 42);
    }).join();
    LOG_VERBOSE(5, "too verbose for the callback");
    LOG_ERROR("broken");

    // Removed before the first ASSERT behind it: a failing one returns from the test, and the
    // callback would keep a reference to the dead `seen`.
    Logging::remove_callback(id);
    Logging::flush();
    Logging::remove_file(path);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].level, -1);
    EXPECT_EQ(seen[0].text, "careful 42");
    EXPECT_EQ(seen[0].thread, "worker");
    EXPECT_STREQ(seen[0].file, "LoggerTest.cpp");
    EXPECT_GT(seen[0].line, 0);
    EXPECT_EQ(seen[1].level, -2);

    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    EXPECT_TRUE(content.contains("careful 42"));
    EXPECT_TRUE(content.contains("WARN"));
    EXPECT_TRUE(content.contains("too verbose"));
    EXPECT_TRUE(content.contains("LoggerTest.cpp"));
}

TEST(Logger, UnopenableFileIsRefused)
{
    // A folder that cannot exist: its parent is a plain file.
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/plain-file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(Logging::add_file((dir.path() + "/plain-file/run.log").toStdString()));
}

TEST(Logger, CallbackMayLogWithoutDeadlockOrRecursion)
{
    int calls = 0;
    const int id = Logging::add_callback([&](const Logging::Message&) {
        ++calls;
        LOG_INFO("logged from inside a callback");
    });
    LOG_INFO("outer line");
    Logging::remove_callback(id);
    // One call for two lines: the line logged inside the callback is not handed back to it.
    EXPECT_EQ(calls, 1);
}

TEST(Logger, InfoLinesAreOnDiskImmediately)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/run.log").toStdString();
    ASSERT_TRUE(Logging::add_file(path));
    LOG_INFO("written before any flush");
    // Read while the log file is still registered and without a flush(), so a line held back in a
    // buffer would be missing here.
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("written before any flush"));
    Logging::remove_file(path);
}

// Qt's own warnings reach standard error only as the logger's lines, with level, thread and
// time; the callbacks (the log page, the run's log file) see them too.
TEST(Logger, QtMessagesGoThroughTheLogger)
{
    std::vector<Logging::Message> seen;
    const int id = Logging::add_callback([&](const Logging::Message& m) { seen.push_back(m); }, 1);
    Logging::install_qt_message_handler();
    testing::internal::CaptureStderr();
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-x'");
    // A named category appears as a prefix of the text ("qt.qpa.xcb: "), while messages of the
    // default category come without one.
    const QLoggingCategory xcb("qt.qpa.xcb");
    qCCritical(xcb, "could not connect to display :99");
    qInfo("an information");
    const std::string err = testing::internal::GetCapturedStderr();
    // A null handler puts Qt's default one back, so later tests are not affected.
    qInstallMessageHandler(nullptr);
    Logging::remove_callback(id);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].level, -1);
    EXPECT_EQ(seen[0].text, "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-x'");
    EXPECT_EQ(seen[1].level, -2);
    EXPECT_EQ(seen[1].text, "qt.qpa.xcb: could not connect to display :99");
    EXPECT_EQ(seen[2].level, 0);
    EXPECT_EQ(seen[2].text, "an information");
    // Every line on standard error is one of the logger's, never Qt's raw text.
    std::istringstream lines(err);
    int count = 0;
    // "s) [" is where the uptime meets the thread name in the logger's preamble, so a raw Qt line
    // would lack it. The count rises once per line read.
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_NE(line.find("s) ["), std::string::npos) << line;
    EXPECT_EQ(count, 3) << err;
    EXPECT_NE(err.find("WARN| QStandardPaths: XDG_RUNTIME_DIR not set"), std::string::npos) << err;
}
