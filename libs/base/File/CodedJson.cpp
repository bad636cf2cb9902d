#include "File/CodedJson.h"

#include "Utils/Logger.h"

#include <QByteArray>
#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QTextStream>

#include <snappy.h>

#include <iostream>

namespace Xol {
namespace {

constexpr std::size_t k_table_count = 100;
constexpr std::size_t k_string_length = 100;

// A fixed, fully specified generator (SplitMix64) so that the table is the same on every
// build and every compiler: stored files depend on it.
std::uint64_t split_mix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

ScrambleTable build_table()
{
    ScrambleTable table;
    std::uint64_t state = 0x54657373617265ull;
    table.strings.reserve(k_table_count);
    for (std::size_t i = 0; i < k_table_count; ++i)
    {
        std::string text(k_string_length, '\0');
        for (auto& c : text)
            c = static_cast<char>(split_mix(state) & 0xFF);
        table.strings.push_back(std::move(text));
    }
    table.count = table.strings.size();
    table.first_length = table.strings.front().size();
    return table;
}

std::string build_key(std::uint64_t step)
{
    const ScrambleTable& table = scramble_table();
    std::string key;
    key.reserve(table.count * table.first_length);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < table.count; ++i)
    {
        key += table.strings[sum % table.count];
        sum += step;
    }
    return key;
}

}  // namespace

const ScrambleTable& scramble_table()
{
    static const ScrambleTable table = build_table();
    return table;
}

void xor_scramble(void* buffer, std::size_t length, std::uint64_t step)
{
    if (length == 0)
        return;
    const std::string key = build_key(step);
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] ^= static_cast<unsigned char>(key[i % key.size()]);
}

QByteArray compress_json(const QJsonObject& object)
{
    const QByteArray cbor = QCborValue::fromJsonValue(object).toCbor();
    QByteArray packed(static_cast<qsizetype>(snappy::MaxCompressedLength(std::size_t(cbor.size()))), '\0');
    std::size_t size = 0;
    snappy::RawCompress(cbor.constData(), std::size_t(cbor.size()), packed.data(), &size);
    packed.resize(static_cast<qsizetype>(size));
    return packed;
}

bool uncompress_snappy(const QByteArray& block, QByteArray& bytes)
{
    std::size_t length = 0;
    if (!snappy::GetUncompressedLength(block.constData(), std::size_t(block.size()), &length) ||
        !snappy::IsValidCompressedBuffer(block.constData(), std::size_t(block.size())))
        return false;
    bytes = QByteArray(static_cast<qsizetype>(length), '\0');
    return snappy::RawUncompress(block.constData(), std::size_t(block.size()), bytes.data());
}

void encode_json(const QJsonObject& payload, QJsonObject& container)
{
    QByteArray packed = compress_json(payload);
    xor_scramble(packed.data(), std::size_t(packed.size()), k_scramble_step);
    container.insert(QStringLiteral("Data"), QString::fromLatin1(packed.toBase64()));
}

bool decode_json(const QJsonObject& container, QJsonObject& payload)
{
    if (!container.contains(QStringLiteral("Data")))
    {
        LOG_ERROR("decode_json failed: no data");
        return false;
    }
    QByteArray packed = QByteArray::fromBase64(container.value(QStringLiteral("Data")).toString().toUtf8());
    xor_scramble(packed.data(), std::size_t(packed.size()), k_scramble_step);
    std::size_t length = 0;
    if (!snappy::GetUncompressedLength(packed.constData(), std::size_t(packed.size()), &length))
    {
        LOG_ERROR("decode_json: uncompress failed (1)");
        return false;
    }
    QByteArray cbor;
    if (!uncompress_snappy(packed, cbor))
    {
        LOG_ERROR("decode_json: uncompress failed (2)");
        return false;
    }
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(cbor, &error);
    payload = value.toMap().toJsonObject();
    if (error.error != QCborError::NoError)
    {
        LOG_ERROR("decode_json failed: {}", error.errorString().toStdString());
        return false;
    }
    return true;
}

bool read_scrambled_lines(const QString& path, std::vector<std::string>& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    xor_scramble(bytes.data(), std::size_t(bytes.size()), k_scramble_step);
    lines.clear();
    QTextStream stream(&bytes, QIODevice::ReadOnly);
    while (!stream.atEnd())
        lines.push_back(stream.readLine().toStdString());
    return true;
}

}  // namespace Xol
