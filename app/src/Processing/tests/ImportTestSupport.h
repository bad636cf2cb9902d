// Test support of the import tests and benchmarks: the shared test files, their recorded
// facts, a guard that silences standard output (parameter records, timing lines) and a fresh
// project to import into.
#pragma once

#include "CloudObject/CloudObject.h"
#include "Data/AppData.h"
#include "Processing/PointCloudImport.h"
#include "Processing/tests/WorkerJobRun.h"
#include "Utils/Logger.h"
#include "Utils/tests/StreamCapture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <iostream>
#include <sstream>
#include <string>

namespace Xol::Testing {

// Silences std::cout while alive; text() holds what was printed.
using QuietStdout = StreamCapture;

// For benchmarks: standard output goes nowhere and the log keeps only errors while alive.
struct QuietImportBench
{
    std::ostringstream sink;
    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    int verbosity = Logging::verbosity();
    QuietImportBench() { Logging::set_verbosity(-3); }
    ~QuietImportBench()
    {
        std::cout.rdbuf(old);
        Logging::set_verbosity(verbosity);
    }
};

// A core application with the point-cloud entries registered (once per process).
inline void prepareImportRun()
{
    ensureCoreApp();
    static const bool registered = [] {
        CloudObject::register_kind();
        return true;
    }();
    (void)registered;
}

// Drops the open project and its import record.
inline void dropImportProject()
{
    AppData::instance().clear();
    AppData::instance().working_cloud.reset();
}

// prepareImportRun, then a new empty project at `projectFile` with the import's page choices
// and task list reset. False when the project cannot be created.
inline bool startImportProject(const QString& projectFile)
{
    prepareImportRun();
    dropImportProject();
    if (!AppData::instance().createProject(projectFile)) return false;
    importParameters().resetPageChoices();
    importTasks() = ImportTaskList();
    return true;
}

#ifdef XOL_TESTDATA_DIR
inline const QString kData = QStringLiteral(XOL_TESTDATA_DIR);

// The facts of the shared test files ("expected.json"); empty when unreadable.
inline QJsonObject expectedFacts()
{
    QFile file(kData + "/expected.json");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

#endif

}  // namespace Xol::Testing
