// Test support of the import tests and benchmarks: the shared test files, their recorded
// facts, a guard that silences standard output (parameter records, timing lines) and a fresh
// project to import into.
#pragma once

#include "CloudObject/CloudObject.h"
#include "Data/AppData.h"
#include "Processing/PointCloudImport.h"
#include "Processing/tests/WorkerJobRun.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <iostream>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>

namespace Xol::Testing {

// The text written to std::cout while QuietStdout holds it. A job's reader and processor
// threads print at the same time as its Worker thread, and a plain string buffer written from
// two threads corrupts the heap; so this buffer keeps no put area (every character and block
// reaches overflow / xsputn) and appends under a lock.
class LockedTextSink : public std::streambuf
{
public:
    std::string str() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text.push_back(traits_type::to_char_type(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text.append(s, size_t(n));
        return n;
    }

private:
    mutable std::mutex m_mutex;
    std::string m_text;
};

struct QuietStdout
{
    LockedTextSink sink;
    std::streambuf* old;
    QuietStdout() : old(std::cout.rdbuf(&sink)) {}
    ~QuietStdout() { std::cout.rdbuf(old); }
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
