#include "PointCloud/IO/ASCIILines.h"

#include "PointCloud/PointProperty.h"
#include "Utils/LogStream.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>

#include <unistd.h>

namespace Xol::AsciiLines {

namespace {

// Byte classes for splitting: white space, comma, and bytes outside ASCII.
constexpr unsigned char kSpace = 1;
constexpr unsigned char kComma = 2;
constexpr unsigned char kHigh = 4;

struct ByteClasses
{
    unsigned char of[256] = {};
    constexpr ByteClasses()
    {
        for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) of[c] = kSpace;
        of[static_cast<unsigned char>(',')] = kComma;
        for (int c = 0x80; c < 256; ++c) of[c] = kHigh;
    }
};
constexpr ByteClasses kClasses;

// Splits [b, e) at the separators; false (fields unusable) when a byte is not ASCII.
bool split_ascii(const char* b, const char* e, bool comma, Fields& out)
{
    const unsigned char separator = comma ? (kSpace | kComma) : kSpace;
    unsigned char seen = 0;
    out.count = 0;
    const char* p = b;
    while (p < e) {
        // Runs of separators separate once: an empty field between two commas is no field.
        while (p < e && (kClasses.of[static_cast<unsigned char>(*p)] & separator)) ++p;
        if (p >= e) break;
        const char* s = p;
        for (; p < e; ++p) {
            const unsigned char c = kClasses.of[static_cast<unsigned char>(*p)];
            if (c & separator) break;
            seen |= c;
        }
        if (out.count < Fields::kMaxFields) out.field[out.count] = std::string_view(s, static_cast<size_t>(p - s));
        ++out.count;
    }
    return !(seen & kHigh);
}

}  // namespace

bool read_all(QFile& file, TextBuffer& bytes)
{
    bytes.clear();
    std::uint64_t used = 0;
    const qint64 size = file.size();
    const int fd = file.handle();
    if (size > 0 && !file.isSequential() && fd >= 0) {
        // A regular file: one buffer of exactly its size, its pieces read by all threads at
        // once (the copy out of the page cache and the first touch of the pages are most of
        // the cost).
        TextBuffer().swap(bytes);
        bytes.reserve(static_cast<size_t>(size));
        detail::advise_huge_pages(bytes.data(), static_cast<size_t>(size));
        bytes.resize(static_cast<size_t>(size));
        constexpr std::uint64_t kPiece = 32u << 20;
        const std::uint64_t total = static_cast<std::uint64_t>(size);
        const std::uint64_t pieces = (total + kPiece - 1) / kPiece;
        // Bytes read per piece; -1 for a read error.
        std::vector<std::int64_t> got(pieces, 0);
        const auto count = static_cast<std::int64_t>(pieces);
#pragma omp parallel for schedule(dynamic, 1)
        for (std::int64_t k = 0; k < count; ++k) {
            const std::uint64_t first = static_cast<std::uint64_t>(k) * kPiece;
            const std::uint64_t want = std::min(kPiece, total - first);
            std::uint64_t done = 0;
            while (done < want) {
                const ssize_t r = ::pread(fd, bytes.data() + first + done, static_cast<size_t>(want - done),
                                          static_cast<off_t>(first + done));
                if (r < 0 && errno == EINTR) continue;
                if (r < 0) {
                    done = ~std::uint64_t(0);
                    break;
                }
                if (r == 0) break;  // the file ends early
                done += static_cast<std::uint64_t>(r);
            }
            got[static_cast<size_t>(k)] = done == ~std::uint64_t(0) ? -1 : static_cast<std::int64_t>(done);
        }
        bool shorter = false;
        for (std::uint64_t k = 0; k < pieces && !shorter; ++k) {
            if (got[k] < 0) {
                bytes.clear();
                return false;
            }
            used += static_cast<std::uint64_t>(got[k]);
            // A file that shrank meanwhile: what was there up to the first short piece.
            shorter = static_cast<std::uint64_t>(got[k]) < std::min(kPiece, total - k * kPiece);
        }
        if (shorter) {
            bytes.resize(used);
            return true;
        }
        // A file that grew meanwhile: the rest is read below.
        char probe = 0;
        if (!file.seek(static_cast<qint64>(used))) {
            bytes.clear();
            return false;
        }
        const qint64 more = file.read(&probe, 1);
        if (more < 0) {
            bytes.clear();
            return false;
        }
        if (more == 0) return true;
        bytes.push_back(probe);
        ++used;
    }
    for (;;) {
        // Grow by the expected remainder (a regular file tells its size), at most one chunk.
        std::uint64_t want = kReadChunk;
        if (size > 0 && static_cast<std::uint64_t>(size) > used)
            want = std::min<std::uint64_t>(kReadChunk, static_cast<std::uint64_t>(size) - used + 1);
        else if (size >= 0)
            want = std::min<std::uint64_t>(kReadChunk, 1 << 16);
        bytes.resize(used + want);
        const qint64 got = file.read(bytes.data() + used, static_cast<qint64>(want));
        if (got < 0) {
            bytes.clear();
            return false;
        }
        used += static_cast<std::uint64_t>(got);
        if (got == 0) break;
    }
    bytes.resize(used);
    return true;
}

bool read_file(const char* path, const char* reader, TextBuffer& bytes)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_DEBUG_STREAM("Could not open file: " << path << std::endl);
        return false;
    }
    if (!read_all(file, bytes)) {
        LOG_ERROR("{}: error reading file: {}", reader, path);
        return false;
    }
    return true;
}

void LineIndex::build(const TextBuffer& bytes, std::uint64_t from)
{
    m_base = bytes.data();
    m_end = bytes.data() + bytes.size();
    m_count = 0;
    std::vector<std::uint64_t>().swap(m_marks);
    const char* data = bytes.data();
    const std::uint64_t n = bytes.size();
    if (from >= n) return;  // no lines
    // The data is cut into pieces whose line feeds are counted, then walked again in parallel:
    // the line feeds of piece k follow those of the pieces before it.
    constexpr std::uint64_t kPiece = 8u << 20;
    const std::uint64_t pieces = (n - from + kPiece - 1) / kPiece;
    std::vector<std::uint64_t> feeds(pieces + 1, 0);
    auto for_each_feed = [&](std::uint64_t piece, auto&& take) {
        const char* p = data + from + piece * kPiece;
        const char* end = data + std::min(n, from + (piece + 1) * kPiece);
        while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))))) {
            take(static_cast<std::uint64_t>(p - data));
            ++p;
        }
    };
    const auto count = static_cast<std::int64_t>(pieces);
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int64_t k = 0; k < count; ++k) {
        std::uint64_t c = 0;
        for_each_feed(static_cast<std::uint64_t>(k), [&c](std::uint64_t) { ++c; });
        feeds[static_cast<size_t>(k) + 1] = c;
    }
    for (std::uint64_t k = 0; k < pieces; ++k) feeds[k + 1] += feeds[k];
    m_count = feeds[pieces] + (bytes.back() != '\n' ? 1 : 0);
    // Exactly the room needed: line 0 and every kStride-th line after it.
    m_marks.resize((m_count + kStride - 1) / kStride);
    m_marks[0] = from;
    std::uint64_t* marks = m_marks.data();
    const std::uint64_t lines = m_count;
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int64_t k = 0; k < count; ++k) {
        // Line feed j ends line j; line j + 1 starts after it.
        std::uint64_t next_line = feeds[static_cast<size_t>(k)] + 1;
        for_each_feed(static_cast<std::uint64_t>(k), [&](std::uint64_t at) {
            if (next_line % kStride == 0 && next_line < lines) marks[next_line / kStride] = at + 1;
            ++next_line;
        });
    }
}

std::string_view LineIndex::line(std::uint64_t i) const
{
    Cursor cursor(*this, i);
    return cursor.next();
}

LineIndex::Cursor::Cursor(const LineIndex& index, std::uint64_t first)
    : m_end(index.m_end)
{
    if (first >= index.m_count) {
        m_at = m_end;
        return;
    }
    m_at = index.m_base + index.m_marks[first / kStride];
    for (std::uint64_t skip = first % kStride; skip > 0; --skip)
        m_at = static_cast<const char*>(std::memchr(m_at, '\n', static_cast<size_t>(m_end - m_at))) + 1;
}

std::string_view LineIndex::Cursor::next()
{
    const char* feed = static_cast<const char*>(std::memchr(m_at, '\n', static_cast<size_t>(m_end - m_at)));
    const char* end = feed ? feed : m_end;
    const std::string_view line(m_at, static_cast<size_t>(end - m_at));
    m_at = feed ? feed + 1 : m_end;
    return line;
}

void split(std::string_view line, bool comma_separates, Fields& out)
{
    if (split_ascii(line.data(), line.data() + line.size(), comma_separates, out)) return;
    QString s = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).simplified();
    if (comma_separates) s.replace(QLatin1Char(','), QLatin1Char(' '));
    out.scratch = s.toUtf8().toStdString();
    // The simplified text has single blanks only; non-ASCII characters stay inside fields.
    split_ascii(out.scratch.data(), out.scratch.data() + out.scratch.size(), comma_separates, out);
}

namespace {

// The characters of a number field for from_chars, which takes no leading '+': [b, e) with
// one leading '+' skipped. False for an empty field and for "+" followed by another sign.
bool number_span(std::string_view f, const char*& b, const char*& e)
{
    b = f.data();
    e = b + f.size();
    if (b < e && *b == '+') {
        ++b;
        if (b < e && (*b == '-' || *b == '+')) return false;
    }
    return b != e;
}

// Powers of ten that a double holds exactly.
constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common spelling "[-]digits[.digits]" with at most 15 digits: the digits as an integer
// and the power of ten are both exact doubles, so one division gives the correctly rounded
// value, the same as from_chars. False for every other spelling.
inline bool plain_decimal(const char* b, const char* e, double& value)
{
    const bool negative = b < e && *b == '-';
    if (negative) ++b;
    std::uint64_t digits = 0;
    int count = 0;
    const char* p = b;
    for (; p < e && static_cast<unsigned>(*p - '0') < 10u; ++p, ++count) digits = digits * 10 + static_cast<unsigned>(*p - '0');
    if (p == b) return false;
    int decimals = 0;
    if (p < e && *p == '.') {
        const char* f = ++p;
        for (; p < e && static_cast<unsigned>(*p - '0') < 10u; ++p, ++count) digits = digits * 10 + static_cast<unsigned>(*p - '0');
        decimals = static_cast<int>(p - f);
        if (decimals == 0) return false;
    }
    if (p != e || count > 15) return false;
    const double v = static_cast<double>(digits) / kExactTens[decimals];
    value = negative ? -v : v;
    return true;
}

}  // namespace

bool to_double(std::string_view f, double& value)
{
    value = 0.0;
    const char* b = nullptr;
    const char* e = nullptr;
    if (!number_span(f, b, e)) return false;
    double v = 0.0;
    if (plain_decimal(b, e, v)) {
        value = v;
        return true;
    }
    const auto r = std::from_chars(b, e, v, std::chars_format::general);
    // from_chars also takes "-nan", "infinity", "nan(...)" and the like, which Qt refuses:
    // every value that is not finite goes by Qt's verdict too.
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) {
        // Out-of-range values and the spellings that from_chars does not take: ask Qt.
        bool ok = false;
        const double q = QString::fromUtf8(f.data(), static_cast<qsizetype>(f.size())).toDouble(&ok);
        if (!ok) return false;
        v = q;
    }
    value = v;
    return true;
}

bool to_int(std::string_view f, int& value)
{
    value = 0;
    const char* b = nullptr;
    const char* e = nullptr;
    if (!number_span(f, b, e)) return false;
    // Up to nine plain digits cannot overflow.
    if (e - b <= 9) {
        int v = 0;
        const char* p = b;
        for (; p < e && static_cast<unsigned>(*p - '0') < 10u; ++p) v = v * 10 + (*p - '0');
        if (p == e) {
            value = v;
            return true;
        }
    }
    int v = 0;
    const auto r = std::from_chars(b, e, v, 10);
    if (r.ec != std::errc() || r.ptr != e) return false;
    value = v;
    return true;
}

unsigned char to_channel(std::string_view field)
{
    int v = 0;
    to_int(field, v);
    return static_cast<unsigned char>(std::clamp(v, 0, 255));
}

}  // namespace Xol::AsciiLines
