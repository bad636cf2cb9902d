#pragma once
// Small helpers shared by the data tests.

#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Xol::DataTest {

// The object written as JSON text in `json`; a parse error fails the calling test.
inline QJsonObject parse_object(const char* json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return doc.object();
}

// Runs `f` with standard output and error captured and dropped; returns what `f` returns.
template <class F>
auto quiet(F f)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto r = f();
    testing::internal::GetCapturedStdout();
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    return r;
}

}  // namespace Xol::DataTest
