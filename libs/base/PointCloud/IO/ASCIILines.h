#pragma once
// Shared pieces of the text point readers (PTX, XYZ): the whole file read into memory in
// bounded reads, the index of its lines, and the splitting of one line into number fields.
//
// A line is split as Qt's simplified() and split(' ') would split it: runs of white space
// separate fields, leading and trailing white space is dropped. Pure ASCII lines take a fast
// path; lines with other bytes go through QString so that Unicode white space counts too.
// Numbers follow QString::toDouble / toInt (base 10) in the C locale.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class QFile;

namespace Xol::AsciiLines {

// Largest single read of the whole-file read.
constexpr std::uint64_t kReadChunk = 1073741824ull;

// An allocator whose value-initialisation of a char leaves it as allocated: a text buffer
// is read into before it is used, so growing it writes nothing.
template <typename T>
struct UnfilledAllocator : std::allocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = UnfilledAllocator<U>;
    };
    UnfilledAllocator() = default;
    template <typename U>
    UnfilledAllocator(const UnfilledAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// The bytes of a whole file.
using TextBuffer = std::vector<char, UnfilledAllocator<char>>;

// Reads the whole open file into `bytes` (replaced), at most kReadChunk bytes per read, until
// the end of the file. A regular file goes into one buffer of exactly its size, its pieces
// read by all threads at once. False on a read error.
bool read_all(QFile& file, TextBuffer& bytes);

// Opens the file and reads it whole into `bytes`. False when it cannot be opened ("Could not
// open file: <path>" in the log) or read ("<reader>: error reading file: <path>" in
// the log).
bool read_file(const char* path, const char* reader, TextBuffer& bytes);

// The lines of bytes[from, end): every line-feed-terminated line counts, and a final line
// without a line feed when it is not empty. The index is sparse: it keeps the start of every
// kStride-th line only (8 bytes per kStride lines) and finds the lines between by walking
// from there. It refers to the bytes, which must stay unchanged while it is used.
class LineIndex
{
public:
    static constexpr std::uint64_t kStride = 64;

    // Finds the lines in parallel pieces of the data.
    void build(const TextBuffer& bytes, std::uint64_t from);

    std::uint64_t count() const { return m_count; }
    // Bytes the index itself holds.
    std::uint64_t memory_bytes() const { return m_marks.capacity() * sizeof(std::uint64_t); }
    // The bytes of line i < count() (without its line feed).
    std::string_view line(std::uint64_t i) const;

    // Reads lines in order, each found from the end of the one before.
    class Cursor
    {
    public:
        // Positioned at line `first` (at most count()).
        Cursor(const LineIndex& index, std::uint64_t first);
        // The next line; only as many calls as there are lines left.
        std::string_view next();

    private:
        const char* m_at = nullptr;
        const char* m_end = nullptr;
    };

private:
    const char* m_base = nullptr;
    const char* m_end = nullptr;
    std::uint64_t m_count = 0;
    // m_marks[k]: offset of line k * kStride.
    std::vector<std::uint64_t> m_marks;
};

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

// Calls body(i, line, fields) for every line i in [first, last) of the index, the lines
// shared among the threads in runs of LineIndex::kStride lines, each run read in order.
// `fields` is scratch for splitting the line, one per thread.
template <typename Body>
void for_each_line(const LineIndex& index, std::uint64_t first, std::uint64_t last, Body&& body)
{
    if (last <= first)
        return;
    constexpr std::uint64_t stride = LineIndex::kStride;
    const auto runs = static_cast<std::int64_t>((last - 1) / stride - first / stride + 1);
    const std::uint64_t first_run = first / stride;
#pragma omp parallel
    {
        Fields fields;
#pragma omp for schedule(dynamic, 4)
        for (std::int64_t r = 0; r < runs; ++r) {
            const std::uint64_t run = first_run + static_cast<std::uint64_t>(r);
            const std::uint64_t b = std::max(first, run * stride);
            const std::uint64_t e = std::min(last, (run + 1) * stride);
            LineIndex::Cursor cursor(index, b);
            for (std::uint64_t i = b; i < e; ++i)
                body(i, cursor.next(), fields);
        }
    }
}

}  // namespace Xol::AsciiLines
