// The desktop program's entry: prepares the process (locale, presence marker, crash reports)
// and runs the main body under the crash handler. The main body brings up Qt, the logger and
// the run's log file, the settings scope, language, unit, OpenGL defaults and theme, then
// shows the main window and runs the event loop.
#include "CloudObject/CaptureOriginHook.h"
#include "Data/AppData.h"
#include "OpenGL/GL.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/GLSLProgram.h"
#include "QtWidgets/ApplicationStyle.h"
#include "Utils/AppLanguage.h"
#include "Utils/CrashReport.h"
#include "Utils/Logger.h"
#include "Utils/QtMessageLog.h"
#include "Utils/UnitConverter.h"
#include "Widgets/Log.h"
#include "Widgets/QGLViewerWidget.h"
#include "main/MainWindow.h"
#include "main/Startup.h"
#include "Utils/LogStream.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QStandardPaths>
#include <QSurfaceFormat>
#include <QThread>

#include <clocale>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#ifndef XOL_BUILD_REVISION
#define XOL_BUILD_REVISION "000000000"
#endif

namespace {

int g_argc = 0;
char** g_argv = nullptr;

int applicationMain()
{
    using namespace Xol;
    // 1, 2: the argument list and its UTF-8 vector (valid while the application lives).
    QStringList arguments;
    std::vector<std::string> utf8;
    for (int i = 0; i < g_argc; ++i) {
        const QString argument = QString::fromLocal8Bit(g_argv[i]);
        arguments.append(argument);
        LOG_DEBUG_STREAM(i << ": " << argument.toStdString() << std::endl);
        utf8.push_back(argument.toStdString());
    }
    std::vector<char*> argv;
    for (auto& text : utf8) argv.push_back(text.data());
    argv.push_back(nullptr);
    int argc = int(utf8.size());

    // 3. Qt's own messages go through the logger (installed first thing in main(), before the
    // first question to Qt), also those the application object gives.
    QApplication app(argc, argv.data());
    // 4. The logger takes its own flags out of the vector.
    Logging::init(argc, argv.data(), "-v");
    Logging::set_thread_name("main thread");
    // The log sink keeps every message from here on for the log page.
    Log::instance();
    // 5.
    const QString startFile = argc > 1 ? arguments.value(1) : QString();
    // 6.
    Log::instance().set_log_file(default_log_folder(QStringLiteral("Tessarel")), QStringLiteral("Tessarel"));
    // 7.
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnu"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessarel"));
    // 8.
    auto language = std::make_unique<AppLanguage>();
    language->load_translation();
    // 9.
    UnitConverter::load_from_settings(UnitConverter::instance());
    // 10.
    QSurfaceFormat format;
    setupDefaultSurfaceFormat(format);
    QSurfaceFormat::setDefaultFormat(format);
    // The 3-D viewer draws with OpenGL in a widget that the platform composes into the window.
    // Without an OpenGL context (a platform such as "offscreen" without a display), or on Qt's
    // offscreen platform, which cannot compose such a widget even where it makes a context, the
    // program ends here instead of failing in its first window.
    const std::string platform = QGuiApplication::platformName().toStdString();
    if (!warmUpOffscreenContext()) {
        LOG_ERROR("No OpenGL context can be created on the platform \"{}\": Tessarel needs OpenGL 3.3 or newer. "
                  "Start it on a desktop with OpenGL.",
                  platform);
        return 1;
    }
    if (platform == "offscreen") {
        LOG_ERROR("The platform \"offscreen\" cannot show OpenGL widgets: Tessarel's 3-D viewer needs a desktop. "
                  "Start it on a desktop with OpenGL.");
        return 1;
    }
    // 11.
    QThread::currentThread()->setPriority(QThread::HighPriority);
    // 12, 13.
    setApplicationStyle();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":IconAppTessarel")));
    setShaderDirectory(QCoreApplication::applicationDirPath() + "/Shader/");
    registerObjectKinds();
    installCaptureOriginHook(AppData::instance());

    // 14-16.
    auto window = std::make_unique<MainWindow>(startFile);
    window->show();
    const bool maximized = window->isMaximized();
    LOG_INFO("Start application maximized: {}", maximized ? 1 : 0);
    LOG_INFO("Maximal filename length: {}", 260);
    if (!maximized) {
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        const QSize size = startWindowSize(screen);
        if (size == QSize(1920, 1080) && !(3 * screen.width() < 7680 || 3 * screen.height() < 4320))
            LOG_DEBUG_STREAM("Resize Window to FullHD." << std::endl);
        else
            LOG_DEBUG_STREAM("Resize Window to: " << size.width() << " x " << size.height() << std::endl);
        window->resize(size);
    }
    // 17.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // 18. The viewer's context is current after its initialisation.
    window->glWidget()->makeCurrent();
    if (QOpenGLContext* context = QOpenGLContext::currentContext()) {
        GLint major = 0, minor = 0;
        context->functions()->glGetIntegerv(GL_MAJOR_VERSION, &major);
        context->functions()->glGetIntegerv(GL_MINOR_VERSION, &minor);
        if (openGLVersionTooLow(major, minor))
            QMessageBox::warning(nullptr,
                                 QCoreApplication::translate("QMessageBox", "System does not meet recommended requirements."),
                                 openGLVersionWarningText(major, minor), QMessageBox::Ok);
    }
    // 19.
    const int code = QApplication::exec();
    // 20.
    window.reset();
    language.reset();
    return code;
}

}  // namespace

int main(int argc, char* argv[])
{
    using namespace Xol;
    if (!std::setlocale(LC_CTYPE, "en_US.utf8")) std::setlocale(LC_CTYPE, "C.UTF-8");
    g_argc = argc;
    g_argv = argv;
    // Qt's own messages go through the logger from the first call into Qt on: the runtime
    // folder below already warns when XDG_RUNTIME_DIR is not set.
    Logging::install_qt_message_handler();

    // The presence marker: a lock file in the runtime folder, held while the process lives.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) runtime = QDir::tempPath();
    QLockFile presence(runtime + "/Tessarel-" XOL_BUILD_REVISION "_0.lock");
    presence.setStaleLockTime(0);
    presence.tryLock(0);

    CrashReportConfig config;
    const QJsonObject info{{"product", "Tessarel"}, {"app", "Tessarel"}, {"revision", XOL_BUILD_REVISION},
                           {"version", "4.2.0"}};
    config.application_name = L"Tessarel";
    config.application_version = L"4.2.0";
    config.build_information = QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact)).toStdWString();
    config.log_folder = default_log_folder(QStringLiteral("Tessarel")).toStdWString();
    config.log_basename = L"Tessarel";
    // No report service is configured in this build: only the local signal handlers.
    install_crash_signal_handlers(config);
    set_stack_trace_sink([](const std::string& line) { LOG_INFO("{}", line); });
    // The event loop's exit code is the process's.
    return run_with_crash_handler(config, applicationMain);
}
