#include "PointCloud/IO/ASCIILines.h"

#include "PointCloud/PointProperty.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iostream>

namespace Xol::AsciiLines {

namespace {

inline bool is_ascii_space(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void split_ascii(const char* b, const char* e, bool comma, Fields& out)
{
    out.count = 0;
    const char* p = b;
    while (p < e) {
        // Runs of separators separate once: an empty field between two commas is no field.
        while (p < e && (is_ascii_space(static_cast<unsigned char>(*p)) || (comma && *p == ','))) ++p;
        if (p >= e) break;
        const char* s = p;
        while (p < e && !is_ascii_space(static_cast<unsigned char>(*p)) && !(comma && *p == ',')) ++p;
        if (out.count < Fields::kMaxFields) out.field[out.count] = std::string_view(s, static_cast<size_t>(p - s));
        ++out.count;
    }
}

}  // namespace

bool read_all(QFile& file, std::vector<char>& bytes)
{
    bytes.clear();
    std::uint64_t used = 0;
    const qint64 size = file.size();
    if (size > 0 && !file.isSequential()) {
        // A regular file: one buffer of exactly its size, read in chunks.
        std::vector<char>().swap(bytes);
        bytes.reserve(static_cast<size_t>(size));
        detail::advise_huge_pages(bytes.data(), static_cast<size_t>(size));
        bytes.resize(static_cast<size_t>(size));
        while (used < static_cast<std::uint64_t>(size)) {
            const std::uint64_t want = std::min<std::uint64_t>(kReadChunk, static_cast<std::uint64_t>(size) - used);
            const qint64 got = file.read(bytes.data() + used, static_cast<qint64>(want));
            if (got < 0) {
                bytes.clear();
                return false;
            }
            if (got == 0) break;  // shorter than it said: what was there
            used += static_cast<std::uint64_t>(got);
        }
        if (used < static_cast<std::uint64_t>(size)) {
            bytes.resize(used);
            return true;
        }
        // A file that grew meanwhile: the rest is read below.
        char probe = 0;
        const qint64 got = file.read(&probe, 1);
        if (got < 0) {
            bytes.clear();
            return false;
        }
        if (got == 0) return true;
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

bool read_file(const char* path, const char* reader, std::vector<char>& bytes)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::cout << "Could not open file: " << path << std::endl;
        return false;
    }
    if (!read_all(file, bytes)) {
        std::cerr << reader << ": error reading file: " << path << std::endl;
        return false;
    }
    return true;
}

void index_lines(const std::vector<char>& bytes, std::uint64_t from, std::vector<std::uint64_t>& starts)
{
    starts.clear();
    const char* data = bytes.data();
    const std::uint64_t n = bytes.size();
    if (from >= n) return;  // no lines
    // The data is cut into pieces that are counted, then filled, in parallel: the line feeds
    // of piece k take the entries after those of the pieces before it.
    constexpr std::uint64_t kPiece = 8u << 20;
    const std::uint64_t pieces = (n - from + kPiece - 1) / kPiece;
    std::vector<std::uint64_t> feeds(pieces + 1, 0);
    auto for_each_feed = [&](std::uint64_t piece, auto&& take) {
        const char* p = data + from + piece * kPiece;
        const char* end = data + std::min(n, from + (piece + 1) * kPiece);
        while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))))) {
            take(static_cast<std::uint64_t>(p - data) + 1);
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
    const std::uint64_t lines = feeds[pieces];
    const bool tail = bytes.back() != '\n';
    // Exactly the room needed; every entry is written below.
    starts.resize(lines + (tail ? 1 : 0) + 1);
    starts[0] = from;
    std::uint64_t* out = starts.data() + 1;
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int64_t k = 0; k < count; ++k) {
        std::uint64_t* o = out + feeds[static_cast<size_t>(k)];
        for_each_feed(static_cast<std::uint64_t>(k), [&o](std::uint64_t at) { *o++ = at; });
    }
    // A final line without a line feed ends at the end of the data (+1 for the missing feed).
    if (tail) starts.back() = n + 1;
    if (starts.size() == 1) starts.clear();
}

void split(std::string_view line, bool comma_separates, Fields& out)
{
    bool ascii = true;
    for (unsigned char c : line)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        split_ascii(line.data(), line.data() + line.size(), comma_separates, out);
        return;
    }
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

}  // namespace

bool to_double(std::string_view f, double& value)
{
    value = 0.0;
    const char* b = nullptr;
    const char* e = nullptr;
    if (!number_span(f, b, e)) return false;
    double v = 0.0;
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
