/*
 * Checks crash reporting from log names and redirects through to the report a dying process leaves
 * behind. Redirects are resolved against a small server inside the test process. Installing the
 * handlers prepares the log folder, and setting a stack trace sink replays reports of earlier
 * crashes once. Real crashes happen in a child process, whose report the parent then reads from
 * disk. Signal handlers, the proxy and the sink apply to the whole process, so tests that share it
 * must mind what they leave set.
 */
#include "Utils/CrashReport.h"

#include "Utils/tests/TestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <signal.h>

#include <csignal>
#include <vector>

using namespace Xol;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

using Testing::core_app;

// A complete configuration with the given log folder. The .invalid domain is reserved and never
// resolves, so no report can reach a real host. The resolved address differs from the report
// address so that a test can tell which one was written.
CrashReportConfig config_for(const QString& folder)
{
    CrashReportConfig config;
    config.application_name = L"Tessarel";
    config.application_version = L"1.2.3";
    config.build_information = LR"({"product":"Tessarel","app":"Tessarel","revision":"abc123","version":"1.2.3"})";
    config.report_address = L"https://reports.invalid/submit";
    config.log_folder = folder.toStdWString();
    config.log_basename = L"Tessarel";
    config.resolved_address = L"https://reports.invalid/final";
    return config;
}

// Handlers stay installed for the whole process. Without this, a later crash in another test would
// go through the crash reporter with this test's folder.
void restore_default_handlers()
{
    for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        std::signal(s, SIG_DFL);
}

// A failed ASSERT only leaves this function, and the calling test goes on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("log\n");
}

// A tiny HTTP server on the loopback interface: "/start" redirects to "/final", which
// answers 200; "/missing" answers 404; "/silent" never answers.
class LoopbackServer : public QObject
{
public:
    LoopbackServer()
    {
        // Port 0 lets the system choose a free port, so parallel runs don't collide; url() asks
        // the server which one it got. Accepting and answering happen in the event loop of this
        // same thread, so the code under test must keep that loop running while it waits.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
            {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                // Each socket deletes itself once the client has gone.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(path));
    }

private:
    void answer(QTcpSocket* socket)
    {
        const QByteArray request = socket->readAll();
        QByteArray reply;
        // The space after the path makes the comparison cover the whole path and not just its
        // beginning.
        if (request.startsWith("GET /start "))
            reply = "HTTP/1.1 302 Found\r\nLocation: " + url("/final").toUtf8() +
                    "\r\nContent-Length: 0\r\n\r\n";
        else if (request.startsWith("GET /final "))
            reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
        else if (request.startsWith("GET /silent "))
            return;
        else
            reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        socket->write(reply);
    }

    QTcpServer server_;
};

}  // namespace

TEST(CrashReport, LogNamesSortByStartTime)
{
    const QDateTime start(QDate(2024, 3, 5), QTime(14, 7, 9));
    // Fields run from year to second and are padded with zeros, so sorting the names as text sorts
    // them by time.
    EXPECT_EQ(log_file_path("/logs", "Tessarel", start), "/logs/2024-03-05_14-07-09_Tessarel.log");
    const QString folder = default_log_folder("Tessarel");
    EXPECT_TRUE(folder.endsWith("/Dorva Geosystems/Tessarel/Logs")) << folder.toStdString();
    // The per-user data folder, never a system folder.
    const QString data_home = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (!data_home.isEmpty())
        EXPECT_TRUE(folder.startsWith(data_home)) << folder.toStdString();
}

TEST(CrashReport, ResolvesARedirectOnLoopback)
{
    core_app();
    // A proxy set for the machine could otherwise take the requests meant for the loopback server.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    LoopbackServer server;
    const CrashReportConfig config = config_for("/unused");
    std::wstring resolved;
    CaptureStdout();
    ASSERT_TRUE(resolve_redirect_url(config, server.url("/start").toStdWString(), resolved));
    EXPECT_EQ(GetCapturedStdout(), "Redirecting: " + server.url("/start").toStdString() + " -> " +
                                       server.url("/final").toStdString() + "\n");
    EXPECT_EQ(QString::fromStdWString(resolved), server.url("/final"));

    // Emptied first, so the checks below show that a failed call leaves the result alone.
    resolved.clear();
    EXPECT_FALSE(resolve_redirect_url(config, server.url("/missing").toStdWString(), resolved));
    EXPECT_FALSE(resolve_redirect_url(config, L"", resolved));
    EXPECT_TRUE(resolved.empty());

    QElapsedTimer timer;
    timer.start();
    // The last argument limits the wait. The elapsed time is checked against a much larger bound,
    // so a slow machine doesn't fail the test.
    EXPECT_FALSE(resolve_redirect_url(config, server.url("/silent").toStdWString(), resolved, 300));
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(resolved.empty());
}

TEST(CrashReport, InstallAnnouncesTheLogFolderAndReplaysEarlierCrashes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("Logs");
    CaptureStdout();
    install_crash_signal_handlers(config_for(folder));
    const std::string out = GetCapturedStdout();
    // Done before the first check, so that a failure further down can't leave the handlers
    // installed.
    restore_default_handlers();
    EXPECT_EQ(out, "g_logDirectory: " + folder.toStdString() + "\ng_logBasename: Tessarel\n");
    EXPECT_TRUE(QDir(folder).exists());

    {
        // The enclosing block closes the file, which puts its text on disk before the sink is set
        // and the folder is searched.
        QFile earlier(folder + "/2024-01-01_10-00-00_Tessarel.crash");
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("Crash report\nCall stack:\nframe one\n");
    }
    std::vector<std::string> lines;
    set_stack_trace_sink([&](const std::string& line) { lines.push_back(line); });
    // One line naming the file and then the three lines of the report, which makes "frame one" the
    // last, at index 3.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("2024-01-01_10-00-00_Tessarel.crash"), std::string::npos);
    EXPECT_EQ(lines[3], "frame one");
    // The new ending marks the report as handled, which is why setting a sink again below yields
    // nothing.
    EXPECT_TRUE(QFile::exists(folder + "/2024-01-01_10-00-00_Tessarel.crash.logged"));

    // Reported once only.
    lines.clear();
    set_stack_trace_sink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(lines.empty());

    StackWalkerToConsole walker;
    // The live call stack goes to the same sink as the replayed reports, so lines receives it.
    walker.show_callstack();
    EXPECT_GE(lines.size(), 2u);
    // The sink refers to the local vector, so it must be removed before the test ends.
    set_stack_trace_sink(nullptr);
}

TEST(CrashReport, RunWithCrashHandlerRestoresTheSignalStack)
{
    stack_t before {};
    // With a null first argument sigaltstack only reads the current setting and changes nothing.
    ASSERT_EQ(sigaltstack(nullptr, &before), 0);
    bool inside_has_stack = false;
    const int result = run_with_crash_handler(config_for("/unused"), [&] {
        stack_t now {};
        sigaltstack(nullptr, &now);
        // A handler for a stack overflow can't run on the stack that is full. Inside the call an
        // alternate one must therefore be enabled, with at least 64 KiB.
        inside_has_stack = !(now.ss_flags & SS_DISABLE) && now.ss_size >= 64 * 1024;
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(inside_has_stack);
    stack_t after {};
    ASSERT_EQ(sigaltstack(nullptr, &after), 0);
    EXPECT_EQ(after.ss_flags, before.ss_flags);
    // The old stack must be back in place: the one used inside is only needed during the call.
    EXPECT_EQ(after.ss_sp, before.ss_sp);
}

namespace {

// Meant for the child process of a death test. Handlers are installed there, so the parent keeps
// its own, and the return in the lambda is only there to give it a result type.
void crash_now(const QString& folder, int how)
{
    CrashReportConfig config = config_for(folder);
    install_crash_signal_handlers(config);
    run_with_crash_handler(config, [how] {
        if (how == 0)
            std::raise(SIGSEGV);
        else
            std::abort();
        return 0;
    });
}

}  // namespace

TEST(CrashReportDeathTest, CrashWritesAReportWithTheNewestLogAndTheStack)
{
    // The fast style forks at the EXPECT_EXIT, so the child has the same temporary folder. The
    // threadsafe style would run the test again from the start, with another folder, and the
    // parent would find no report.
    GTEST_FLAG_SET(death_test_style, "fast");   // the child must see this test's folders
    struct Case { int how; int signal; };
    for (const Case c : {Case{0, SIGSEGV}, Case{1, SIGABRT}})
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath("Logs");
        ASSERT_TRUE(QDir().mkpath(folder));
        // The newest Tessarel log by name is neither the first nor the last written, so choosing
        // by writing order would give the wrong one. The log with the latest date has another base
        // name and must be passed over.
        touch(folder + "/2024-03-05_14-07-09_Tessarel.log");
        touch(folder + "/2024-03-06_08-00-00_Tessarel.log");
        touch(folder + "/2024-03-04_23-59-59_Tessarel.log");
        touch(folder + "/2025-01-01_00-00-00_Other.log");

        // The child has to die of the original signal, so the handler must not end it with a
        // normal exit. The text is matched against the child's standard error.
        EXPECT_EXIT(crash_now(folder, c.how), testing::KilledBySignal(c.signal), "Crash report written to: ");

        const QStringList reports = QDir(folder).entryList({"*.crash"}, QDir::Files);
        // One crash leaves one report, also for abort.
        ASSERT_EQ(reports.size(), 1);
        QFile report(folder + "/" + reports.front());
        ASSERT_TRUE(report.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(report.readAll());
        EXPECT_TRUE(text.startsWith("Crash report\nApplication: Tessarel\nVersion: 1.2.3\nBuild: "
                                    "{\"product\":\"Tessarel\",\"app\":\"Tessarel\",\"revision\":\"abc123\","
                                    "\"version\":\"1.2.3\"}\nReport address: https://reports.invalid/final\n"))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Signal: %1\n").arg(c.signal))) << text.toStdString();
        EXPECT_TRUE(text.contains("Log File: " + folder + "/2024-03-06_08-00-00_Tessarel.log\n")) << text.toStdString();
        const qsizetype stack = text.indexOf("Call stack:\n");
        ASSERT_GE(stack, 0);
        // The title line and at least two frames, each ended by a line break, make three.
        EXPECT_GE(text.mid(stack).count(u'\n'), 3) << text.toStdString();
    }
}
