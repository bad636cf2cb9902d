#pragma once
// Helpers shared by the file tests: a fixture with its own temporary folder, whole files
// written and read in one call, and JSON objects parsed from text.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

namespace Xol::FileTest {

// Replaces the file's content with `bytes` (a failed open fails the test).
inline void write_all(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The whole file; empty when it cannot be opened.
inline QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The object written as JSON text in `json`; a parse error fails the calling test.
inline QJsonObject parse_object(const char* json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return doc.object();
}

// A fresh temporary folder for each test, removed with everything in it afterwards.
class TempFolderTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

}  // namespace Xol::FileTest
