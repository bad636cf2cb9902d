#pragma once
// The coded JSON payload and the scrambler behind it. Scrambling is a repeating-key XOR with
// a key assembled from a built-in table of strings: it keeps files from being read as plain
// text, it is obfuscation and no protection of secrets.
//
// Coded payload: the "Data" string member of a container object holds, innermost first, the
// payload as a CBOR map, Snappy-compressed as one raw block, scrambled with the fixed step,
// in base64 (standard alphabet, padded).

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Xol {

struct ScrambleTable
{
    std::vector<std::string> strings;   // 100 strings of 100 bytes
    std::size_t count = 0;
    std::size_t first_length = 0;
};

// The step every user of the scrambler passes (coded payload, sketch files, text files).
inline constexpr std::uint64_t k_scramble_step = 37;

// The process-wide table, built on first use.
const ScrambleTable& scramble_table();

// Scrambles or unscrambles the buffer in place (the operation is its own inverse).
void xor_scramble(void* buffer, std::size_t length, std::uint64_t step);

// The object as a CBOR map in one Snappy raw block: the coded payload before scrambling, and
// the compressed binary form of JSON document files.
QByteArray compress_json(const QJsonObject& object);
// The bytes of one Snappy raw block. False when the block is damaged: the length it states
// is only believed once the whole block has been checked, so a damaged header cannot make
// us allocate a huge buffer.
bool uncompress_snappy(const QByteArray& block, QByteArray& bytes);

// Sets container["Data"] to the coded payload; other members stay.
void encode_json(const QJsonObject& payload, QJsonObject& container);
// True when container["Data"] was decoded into payload.
bool decode_json(const QJsonObject& container, QJsonObject& payload);

// The lines of a scrambled text file (without line ends); false only when it cannot be opened.
bool read_scrambled_lines(const QString& path, std::vector<std::string>& lines);

}  // namespace Xol
