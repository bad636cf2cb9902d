/*
 * Pins down the stored form of coded JSON: an object becomes CBOR, is compressed with Snappy,
 * scrambled by XOR with a repeating key and kept as base64 text under "Data" in a container
 * object. The tests go from the scrambling alone to the exact stored text, the round trip, the
 * failures and scrambled text files. Expected text comes partly from repeating the steps here and
 * partly from fixed literals.
 */
#include "File/CodedJson.h"

#include "FileTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QCborValue>
#include <QJsonArray>
#include <QTemporaryDir>

#include <snappy.h>

using namespace Xol;
using namespace Xol::FileTest;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

QJsonObject payload()
{
    return QJsonObject{{"Points", QJsonArray{1.5, -2.0, 3.25}}, {"Name", QStringLiteral("Messpunkt ä")},
                       {"Id", "a7Qz9XkLm"}};
}

// Repeats the last two steps of encode_json, so that tests can also wrap bytes which are no valid
// payload. The scrambling works in place, hence the copy.
std::string coded(const QByteArray& raw)
{
    QByteArray bytes = raw;
    xor_scramble(bytes.data(), std::size_t(bytes.size()), k_scramble_step);
    return bytes.toBase64().toStdString();
}

}  // namespace

TEST(CodedJson, ScramblingIsItsOwnInverse)
{
    const ScrambleTable& table = scramble_table();
    EXPECT_EQ(&table, &scramble_table());
    // 100 strings of 100 bytes give the 10,000 key bytes after which the key repeats.
    EXPECT_EQ(table.count, 100u);
    EXPECT_EQ(table.first_length, 100u);
    for (const auto& s : table.strings)
        EXPECT_EQ(s.size(), 100u);

    // A single byte, just under one table string, one whole key, and 25,001 bytes, which run
    // through the key twice and stop inside the third pass.
    for (std::size_t n : {std::size_t(1), std::size_t(99), std::size_t(10000), std::size_t(25001)})
    {
        std::string data(n, '\0');
        for (std::size_t i = 0; i < n; ++i)
            data[i] = char(i * 31);
        std::string copy = data;
        xor_scramble(copy.data(), n, k_scramble_step);
        EXPECT_NE(copy, data);
        xor_scramble(copy.data(), n, k_scramble_step);
        EXPECT_EQ(copy, data);
    }
    char untouched = 'q';
    xor_scramble(&untouched, 0, k_scramble_step);
    EXPECT_EQ(untouched, 'q');

    // The key repeats every 10,000 bytes: byte i and byte i + 10,000 are scrambled alike.
    std::string zeros(20000, '\0');
    // Zero xor key is the key, so from here on zeros holds the key itself, twice.
    xor_scramble(zeros.data(), zeros.size(), k_scramble_step);
    EXPECT_EQ(zeros.substr(0, 10000), zeros.substr(10000));
    // The key is assembled from the table strings at running sums of the step.
    EXPECT_EQ(zeros.substr(0, 100), table.strings[0]);
    EXPECT_EQ(zeros.substr(100, 100), table.strings[k_scramble_step % 100]);
}

TEST(CodedJson, StoredFormIsFixed)
{
    // Files written by earlier builds must stay readable: the scramble key may never change.
    QByteArray probe(16, '\0');
    xor_scramble(probe.data(), std::size_t(probe.size()), k_scramble_step);
    EXPECT_EQ(probe.toHex().toStdString(), "5b56731879679e192d03c59fe22e72dc");

    const QByteArray cbor = QCborValue::fromJsonValue(payload()).toCbor();
    std::string snappy_block;
    snappy::Compress(cbor.constData(), std::size_t(cbor.size()), &snappy_block);
    QJsonObject container{{"Type", "Scene points"}};
    encode_json(payload(), container);
    EXPECT_EQ(container.value("Data").toString().toStdString(), coded(QByteArray::fromStdString(snappy_block)));
    EXPECT_EQ(container.value("Type").toString(), "Scene points");

    // {"a":1}: CBOR a1 61 61 01, Snappy 04 0c a1 61 61 01, scrambled, base64.
    QJsonObject small;
    encode_json(QJsonObject{{"a", 1}}, small);
    // The key bytes checked above turn 04 0c a1 61 61 01 into 5f 5a d2 79 18 66: 04 xor 5b is 5f,
    // 0c xor 56 is 5a, and so on.
    EXPECT_EQ(small.value("Data").toString().toStdString(), "X1rSeRhm");
}

TEST(CodedJson, RoundTripKeepsTheContainer)
{
    QJsonObject container{{"Version", 2}, {"Data", "old"}};
    encode_json(payload(), container);
    EXPECT_EQ(container.value("Version").toInt(), 2);
    QJsonObject decoded;
    EXPECT_TRUE(decode_json(container, decoded));
    EXPECT_EQ(decoded, payload());

    QJsonObject empty_container;
    encode_json(QJsonObject(), empty_container);
    // decoded still holds the payload from before, so an empty result shows that decoding replaces
    // the object.
    EXPECT_TRUE(decode_json(empty_container, decoded));
    EXPECT_TRUE(decoded.isEmpty());
}

TEST(CodedJson, BadPayloadsFailWithTheirMessage)
{
    // A valid Snappy block around bytes that are not CBOR: 0xff is the break code and cannot start
    // a value, so only the step after decompression fails.
    const QByteArray not_cbor = QByteArray::fromStdString([] {
        std::string out;
        const std::string junk = "\xff\xff\xff";
        snappy::Compress(junk.data(), junk.size(), &out);
        return out;
    }());
    struct Case { const char* name; QJsonObject container; std::string message; };
    // In "huge header" the length bytes ff ff ff ff 0f claim 4,294,967,295 bytes; the explicit
    // size 6 keeps the trailing zero byte. In "not snappy" the header claims 5 bytes, but x (0x78)
    // then opens a literal of 31 bytes with only 8 left.
    const Case cases[] = {
        {"no data", QJsonObject{{"Other", 1}}, "decode_json failed: no data\n"},
        {"empty", QJsonObject{{"Data", ""}}, "decode_json: uncompress failed (1)\n"},
        {"huge header", QJsonObject{{"Data", QString::fromStdString(coded(QByteArray("\xff\xff\xff\xff\x0f\x00", 6)))}},
         "decode_json: uncompress failed (2)\n"},
        {"not snappy", QJsonObject{{"Data", QString::fromStdString(coded("\x05xyzxyzxyz"))}},
         "decode_json: uncompress failed (2)\n"},
        {"not cbor", QJsonObject{{"Data", QString::fromStdString(coded(not_cbor))}}, "decode_json failed: "},
    };
    for (const auto& c : cases)
    {
        QJsonObject decoded;
        CaptureStderr();
        EXPECT_FALSE(decode_json(c.container, decoded)) << c.name;
        const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        // Compares the start only, because the CBOR case leaves the rest of its message open.
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << c.name << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name;
    }
}

TEST(CodedJson, ScrambledTextFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shader.txt");
    QByteArray text = "first line\r\nsecond ä\n\nlast without end";
    xor_scramble(text.data(), std::size_t(text.size()), k_scramble_step);
    write_all(path, text);
    std::vector<std::string> lines{"stale"};
    ASSERT_TRUE(read_scrambled_lines(path, lines));
    // The carriage return is dropped here, while read_lines keeps it; an empty line stays, and so
    // does a last line without a line end.
    EXPECT_EQ(lines, (std::vector<std::string>{"first line", "second ä", "", "last without end"}));
    EXPECT_FALSE(read_scrambled_lines(dir.filePath("missing.txt"), lines));
}
