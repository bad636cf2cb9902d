#pragma once
// Shared pieces of the text point readers (PTX, XYZ): the whole file read into memory in
// bounded reads, the index of its lines, and the splitting of one line into number fields.
//
// A line is split as Qt's simplified() and split(' ') would split it: runs of white space
// separate fields, leading and trailing white space is dropped. Pure ASCII lines take a fast
// path; lines with other bytes go through QString so that Unicode white space counts too.
// Numbers follow QString::toDouble / toInt (base 10) in the C locale.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QFile;

namespace Xol::AsciiLines {

// Largest single read of the whole-file read.
constexpr std::uint64_t kReadChunk = 1073741824ull;

// Reads the whole open file into `bytes` (replaced), at most kReadChunk bytes per read, until
// the end of the file. False on a read error.
bool read_all(QFile& file, std::vector<char>& bytes);

// Opens the file and reads it whole into `bytes`. False when it cannot be opened ("Could not
// open file: <path>" on standard output) or read ("<reader>: error reading file: <path>" on
// standard error).
bool read_file(const char* path, const char* reader, std::vector<char>& bytes);

// The lines of bytes[from, end): `starts` receives the offset of every line and, as its last
// entry, the end offset of the last line plus one. Every line-feed-terminated line counts; a
// final line without a line feed counts too when it is not empty. Line i spans
// [starts[i], starts[i + 1] - 1), its line feed excluded. Room is reserved for exactly the
// lines found, never more.
void index_lines(const std::vector<char>& bytes, std::uint64_t from, std::vector<std::uint64_t>& starts);

inline std::uint64_t line_count(const std::vector<std::uint64_t>& starts)
{
    return starts.empty() ? 0 : starts.size() - 1;
}

// The bytes of line i (without its line feed).
inline std::string_view line_at(const std::vector<char>& bytes, const std::vector<std::uint64_t>& starts, std::uint64_t i)
{
    const std::uint64_t b = starts[i];
    const std::uint64_t e = starts[i + 1] - 1;
    return std::string_view(bytes.data() + b, e - b);
}

// The fields of one line. `count` is the number of fields of the line; the first kMaxFields
// are kept.
struct Fields
{
    static constexpr int kMaxFields = 8;
    int count = 0;
    std::string_view field[kMaxFields];
    // Holds the converted line when it was not pure ASCII.
    std::string scratch;
};

// Splits a line at white space (and, with `comma_separates`, at commas too).
void split(std::string_view line, bool comma_separates, Fields& out);

// QString::toDouble of the whole field; false (value 0) when it is not a number.
bool to_double(std::string_view field, double& value);
// QString::toInt of the whole field, base 10; false (value 0) when it is not an int.
bool to_int(std::string_view field, int& value);

// A colour channel from an integer field: out-of-range values are clamped to 0..255, a field
// that is not an integer gives 0.
unsigned char to_channel(std::string_view field);

}  // namespace Xol::AsciiLines
