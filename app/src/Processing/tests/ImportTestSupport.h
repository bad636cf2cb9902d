// Test support of the import tests: the shared test files, their recorded facts and a guard
// that silences standard output (parameter records, timing lines).
#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <iostream>
#include <sstream>

namespace Xol::Testing {

inline const QString kData = QStringLiteral(XOL_TESTDATA_DIR);

struct QuietStdout
{
    std::ostringstream sink;
    std::streambuf* old;
    QuietStdout() : old(std::cout.rdbuf(sink.rdbuf())) {}
    ~QuietStdout() { std::cout.rdbuf(old); }
};

// The facts of the shared test files ("expected.json"); empty when unreadable.
inline QJsonObject expectedFacts()
{
    QFile file(kData + "/expected.json");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace Xol::Testing
