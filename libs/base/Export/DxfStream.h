#pragma once
// The output stream of every DXF file the program writes.
//
// DXF files are text with CR LF line ends on every platform. DxfStream is an ordinary
// std::ostream, so code that writes its own records (polylines, polyface meshes) uses the
// usual operators and "\n"; the stream buffer turns each line feed into CR LF on its way to
// the file. Reals inserted with operator<< follow the stream's precision in general
// notation, exactly like the group helpers below.

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace Xol {

class ReplacingFile;

// Buffers written text, translates '\n' into "\r\n" and writes it to a file. In "hold"
// mode the translated text is kept in memory instead, so that values known only at the end
// (the handle seed of a drawing) can be patched in before the file is written.
class DxfStreamBuf : public std::streambuf {
public:
    DxfStreamBuf();
    ~DxfStreamBuf() override;
    DxfStreamBuf(const DxfStreamBuf&) = delete;
    DxfStreamBuf& operator=(const DxfStreamBuf&) = delete;

    // Starts the file: the text is written beside it and replaces it at close. False when
    // that file cannot be created.
    bool open(const QString& path);
    bool is_open() const { return file_ != nullptr; }
    // Flushes everything (held text included), closes the file and puts it in place. False
    // when any write since open failed or the file could not be closed or put in place; an
    // existing file is then left as it was.
    bool close();

    void set_hold(bool hold) { hold_ = hold; }
    // The translated text held so far (hold mode); flushes the put area first.
    std::string& held();

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    bool flush_buffer();

    std::FILE* file_ = nullptr;
    std::unique_ptr<ReplacingFile> replacing_;
    bool hold_ = false;
    bool ok_ = true;
    std::vector<char> buffer_;
    std::string translated_;
    std::string held_;
};

class DxfStream : public std::ostream {
public:
    DxfStream();
    ~DxfStream() override;

    // Opens the file; on failure the stream is left in its failed state, so that every
    // later write is dropped.
    bool open(const QString& path);
    bool is_open() const { return buf_.is_open(); }
    // Closes the file; false when the stream failed at any point.
    bool close();

    void set_hold(bool hold) { buf_.set_hold(hold); }
    std::string& held();

    // One group: the code line (a blank and the code) and the value line.
    void group(int code, std::string_view value);
    void group(int code, const char* value) { group(code, std::string_view(value)); }
    void group(int code, const std::string& value) { group(code, std::string_view(value)); }
    void group(int code, const QString& value);
    void group(int code, double value);
    void group_int(int code, long long value);
    // A single line (no group code).
    void line(std::string_view text);

private:
    void put(std::string_view text) { write(text.data(), static_cast<std::streamsize>(text.size())); }

    DxfStreamBuf buf_;
};

// A real in general notation with the given significant digits, as printf's "%.*g" writes
// it: 0.1, 2, 1e+20, 1e-07.
std::string dxf_real(double value, int precision);
// A text value as the drawing's code page ANSI_1252 holds it (the $DWGCODEPAGE of every
// drawing the program writes): characters of the code page as its bytes, any other character
// of the basic plane as the escape \U+XXXX (four upper-case hexadecimal digits) that CAD
// programs read back, characters beyond it as '?', line breaks as blanks.
std::string dxf_text_bytes(const QString& text);
// Upper-case hexadecimal digits without leading zeros.
std::string dxf_handle(std::uint64_t value);

}  // namespace Xol
