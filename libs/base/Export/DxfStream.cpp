/*
 * Turns DXF group codes and values into text lines and sends them to a file through a buffer that
 * changes each line feed to CR LF. The group overloads format their value first and then share one
 * string version, which writes into the stream. The buffer is emptied when it fills, on a flush
 * and at close, either straight to the temporary file or, in hold mode, into memory until close. A
 * failed write is remembered until the next open and decides whether the temporary file may
 * replace the target.
 */
#include "Export/DxfStream.h"

#include "File/FileTools.h"

#include <QFile>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <locale>
#include <stdexcept>

namespace Xol {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}

DxfStreamBuf::DxfStreamBuf() : buffer_(kBufferSize) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    // Text made only of line feeds doubles in size, so a full buffer of 65536 bytes still
    // translates without a reallocation.
    translated_.reserve(2 * kBufferSize);
}

DxfStreamBuf::~DxfStreamBuf() { close(); }

// With no file open, close() leaves hold_ alone, so hold mode can be chosen before open; closing
// an open file switches it off again.
bool DxfStreamBuf::open(const QString& path) {
    close();
    ok_ = true;
    held_.clear();
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    // The text goes into a file beside the target, which replaces it only when complete.
    replacing_ = std::make_unique<ReplacingFile>(QFile::encodeName(path).toStdString());
    file_ = std::fopen(replacing_->temporary().c_str(), "wb");
    if (!file_) {
        replacing_->finish(false);
        replacing_.reset();
    }
    return file_ != nullptr;
}

bool DxfStreamBuf::flush_buffer() {
    const char* p = pbase();
    const char* end = pptr();
    if (p == end) return true;
    translated_.clear();
    // "a\nb" becomes "a\r\nb". A CR LF passed in would come out as CR CR LF, so callers write a
    // plain "\n".
    while (p < end) {
        const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* stop = nl ? static_cast<const char*>(nl) : end;
        translated_.append(p, stop);
        if (nl) {
            translated_.append("\r\n", 2);
            p = stop + 1;
        } else {
            p = end;
        }
    }
    // The put area is emptied before the write is tried, so text that fails to reach the file is
    // not sent again; ok_ keeps the failure.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (!file_) return true;  // no file: the text leaves no trace
    if (hold_) {
        held_ += translated_;
        return true;
    }
    if (std::fwrite(translated_.data(), 1, translated_.size(), file_) != translated_.size()) {
        replacing_->note_error(errno);
        ok_ = false;
    }
    return ok_;
}

DxfStreamBuf::int_type DxfStreamBuf::overflow(int_type ch) {
    if (!flush_buffer()) return traits_type::eof();
    // The flush has just emptied the buffer, so the character that did not fit has room now. An
    // eof argument asks for the flush alone.
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int DxfStreamBuf::sync() {
    if (!flush_buffer()) return -1;
    if (file_ && !hold_ && std::fflush(file_) != 0) {
        replacing_->note_error(errno);
        ok_ = false;
    }
    return ok_ ? 0 : -1;
}

// The text already contains CR LF, so a caller that searches or patches it through this reference
// has to match "\r\n".
std::string& DxfStreamBuf::held() {
    flush_buffer();
    return held_;
}

bool DxfStreamBuf::close() {
    if (!file_) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return ok_;
    }
    // In hold mode this flush moves the last buffered text into held_, so it must come before
    // held_ is written.
    flush_buffer();
    if (hold_ && !held_.empty() && std::fwrite(held_.data(), 1, held_.size(), file_) != held_.size()) {
        replacing_->note_error(errno);
        ok_ = false;
    }
    held_.clear();
    held_.shrink_to_fit();
    hold_ = false;
    // fclose may still write bytes the C library has buffered, so its result counts too and has to
    // be known before finish() is told whether to replace the target.
    if (std::fclose(file_) != 0) {
        replacing_->note_error(errno);
        ok_ = false;
    }
    file_ = nullptr;
    ok_ = replacing_->finish(ok_);
    replacing_.reset();
    return ok_;
}

// The base class is constructed before buf_, so it starts without a buffer. rdbuf() then attaches
// buf_ and clears the error state that the null buffer caused. The classic locale keeps operator<<
// from writing decimal commas or digit grouping.
DxfStream::DxfStream() : std::ostream(nullptr) {
    rdbuf(&buf_);
    imbue(std::locale::classic());
}

DxfStream::~DxfStream() { buf_.close(); }

bool DxfStream::open(const QString& path) {
    clear();
    if (!buf_.open(path)) {
        setstate(std::ios::failbit);
        return false;
    }
    return true;
}

bool DxfStream::close() {
    if (!buf_.is_open()) {
        // A stream that never got its file (creation failed) reports the failure once.
        const bool ok = !fail();
        clear();
        return ok;
    }
    const bool streamOk = !fail();
    const bool fileOk = buf_.close();
    clear();
    return streamOk && fileOk;
}

std::string& DxfStream::held() { return buf_.held(); }

void DxfStream::line(std::string_view text) {
    put(text);
    put("\n");
}

void DxfStream::group(int code, std::string_view value) {
    // A blank, at most 11 characters of an int and the line feed fit in 16 bytes; to_chars is
    // given one byte less to leave room for the line feed. Code 5 gives " 5\n".
    char head[16];
    head[0] = ' ';
    auto r = std::to_chars(head + 1, head + sizeof(head) - 1, code);
    *r.ptr++ = '\n';
    put(std::string_view(head, static_cast<std::size_t>(r.ptr - head)));
    put(value);
    put("\n");
}

void DxfStream::group(int code, const QString& value) { group(code, std::string_view(dxf_text_bytes(value))); }

namespace {

// The characters of the code page's bytes 0x80 to 0x9F (0 where the byte is unassigned).
constexpr char16_t kDxfCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::string dxf_text_bytes(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' || c == u'\n') {
            // A line break would end the value line.
            out += ' ';
            continue;
        }
        // These characters have the same number in the code page as in Unicode. U+0080 to U+009F
        // do not, and end up as escapes such as \U+0081.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(static_cast<unsigned char>(c));
            continue;
        }
        int byte = -1;
        // The index gives the byte: U+2019 stands at k = 18, so it becomes 0x80 + 18 = 0x92.
        for (int k = 0; k < 32; ++k)
            if (kDxfCp1252High[k] != 0 && kDxfCp1252High[k] == c) byte = 0x80 + k;
        if (byte >= 0) {
            out += static_cast<char>(static_cast<unsigned char>(byte));
        } else if (QChar::isSurrogate(c)) {
            // Beyond the escapes' four digits: one '?' for the pair.
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
            out += '?';
        } else {
            // Exactly seven characters and the terminating null; a 16-bit unit never needs more
            // than four digits.
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\U+%04X", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out;
}

// The number is formatted before anything is written, so an exception leaves no half-written
// group.
void DxfStream::group(int code, double value) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof(text), value, std::chars_format::general,
                           static_cast<int>(precision()));
    if (r.ec != std::errc()) throw std::runtime_error("Error during formatting.");
    group(code, std::string_view(text, static_cast<std::size_t>(r.ptr - text)));
}

// Writes all digits, whereas the double overload would round a large integer to the stream's
// precision.
void DxfStream::group_int(int code, long long value) {
    char text[24];
    auto r = std::to_chars(text, text + sizeof(text), value);
    group(code, std::string_view(text, static_cast<std::size_t>(r.ptr - text)));
}

std::string dxf_real(double value, int precision) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, precision);
    if (r.ec != std::errc()) throw std::runtime_error("Error during formatting.");
    return std::string(text, r.ptr);
}

std::string dxf_handle(std::uint64_t value) {
    char text[24];
    auto r = std::to_chars(text, text + sizeof(text), value, 16);
    if (r.ec != std::errc()) throw std::runtime_error("Error during formatting.");
    // to_chars writes hexadecimal letters in lower case: 122 arrives as "7a" and leaves as "7A".
    for (char* c = text; c != r.ptr; ++c) {
        if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
    }
    return std::string(text, r.ptr);
}

}  // namespace Xol
