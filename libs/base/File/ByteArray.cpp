#include "File/ByteArray.h"

#include "Utils/LittleEndian.h"
#include "Utils/Logger.h"

#include <snappy-sinksource.h>
#include <snappy.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <istream>
#include <ostream>
#include <string_view>

namespace Xol {
namespace {

bool known_compressed_mode(int mode)
{
    return mode == ByteArraySnappy || mode == ByteArrayZstd;
}

// The largest compressed size a block of `len` raw bytes can have in the given mode.
std::uint64_t compress_bound(std::uint64_t len, int mode)
{
    if (mode == ByteArraySnappy)
        return snappy::MaxCompressedLength(len);
    return ZSTD_compressBound(len);
}

bool stream_failed(const std::ostream& out)
{
    return out.bad();
}

// Snappy blocks pass through the scratch buffer in pieces of this size: large arrays are
// never held twice, and the piece stays in the cache between the stream and the codec.
constexpr std::size_t kSnappyPiece = std::size_t(1) << 20;

// The next `size` bytes of a stream, handed to Snappy one piece at a time.
class SnappyStreamSource : public snappy::Source
{
public:
    SnappyStreamSource(std::istream& in, std::uint64_t size, ScratchBuffer& buffer)
        : in_(in), left_(size), buffer_(buffer)
    {
        buffer_.resize(std::min<std::uint64_t>(size, kSnappyPiece));
    }

    std::size_t Available() const override { return std::size_t(left_) + (end_ - at_); }
    const char* Peek(std::size_t* len) override
    {
        if (at_ == end_ && left_ > 0)
            fill();
        *len = end_ - at_;
        return reinterpret_cast<const char*>(buffer_.data()) + at_;
    }
    void Skip(std::size_t n) override { at_ += std::min(n, end_ - at_); }

    // A read came back short: the stream ends inside the block.
    bool failed() const { return failed_; }

private:
    void fill()
    {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(left_, buffer_.size()));
        in_.read(reinterpret_cast<char*>(buffer_.data()), static_cast<std::streamsize>(want));
        const std::size_t got = in_.bad() ? 0 : std::size_t(std::max<std::streamsize>(in_.gcount(), 0));
        at_ = 0;
        end_ = got;
        left_ -= got;
        if (got != want)
        {
            failed_ = true;
            left_ = 0;
        }
    }

    std::istream& in_;
    std::uint64_t left_;
    ScratchBuffer& buffer_;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    bool failed_ = false;
};

// Collects Snappy's output in the scratch buffer and writes it to the stream a piece at a time.
class SnappyStreamSink : public snappy::Sink
{
public:
    SnappyStreamSink(std::ostream& out, ScratchBuffer& buffer) : out_(out), buffer_(buffer)
    {
        // Room for a full piece and the largest output of one Snappy fragment.
        buffer_.resize(kSnappyPiece + snappy::MaxCompressedLength(1 << 16));
    }

    void Append(const char* bytes, std::size_t n) override
    {
        if (bytes == data() + used_)
        {
            used_ += n;   // written in place through GetAppendBuffer
        }
        else if (n > buffer_.size() - used_)
        {
            flush();
            out_.write(bytes, static_cast<std::streamsize>(n));
        }
        else
        {
            std::memcpy(data() + used_, bytes, n);
            used_ += n;
        }
        if (used_ >= kSnappyPiece)
            flush();
    }
    char* GetAppendBuffer(std::size_t length, char* scratch) override
    {
        if (length > buffer_.size() - used_)
            flush();
        return length <= buffer_.size() - used_ ? data() + used_ : scratch;
    }
    void flush()
    {
        if (used_ > 0)
            out_.write(data(), static_cast<std::streamsize>(used_));
        used_ = 0;
    }

private:
    char* data() { return reinterpret_cast<char*>(buffer_.data()); }

    std::ostream& out_;
    ScratchBuffer& buffer_;
    std::size_t used_ = 0;
};

// Writes a Snappy block straight to a seekable stream: the size prefix is kept free and
// filled in once the block is out. The bytes are those of one RawCompress call. Returns C,
// or 0 (with nothing reported) when the stream cannot go back to the prefix.
std::uint64_t write_snappy_streamed(std::ostream& out, const char* source, std::uint64_t len,
                                    ScratchBuffer& scratch)
{
    const std::ostream::pos_type prefix = out.tellp();
    if (prefix == std::ostream::pos_type(-1))
        return 0;
    char size_bytes[8] = {};
    out.write(size_bytes, 8);
    snappy::ByteArraySource reader(source, std::size_t(len));
    SnappyStreamSink writer(out, scratch);
    const std::uint64_t compressed = snappy::Compress(&reader, &writer);
    writer.flush();
    const std::ostream::pos_type end = out.tellp();
    if (stream_failed(out) || end == std::ostream::pos_type(-1))
        return 0;
    store_le<std::uint64_t>(size_bytes, compressed);
    out.seekp(prefix);
    out.write(size_bytes, 8);
    out.seekp(end);
    if (stream_failed(out) || out.fail())
        return 0;
    return compressed;
}

// Compresses `len` bytes into scratch (8 bytes for the size, then the block) and writes the
// prefixed block. Returns C, or 0 with a message on failure.
std::uint64_t write_block(std::ostream& out, const char* source, std::uint64_t len, int mode,
                          ScratchBuffer& scratch)
{
    std::uint64_t compressed = 0;
    // Snappy goes straight to a seekable stream; other streams get the block whole.
    if (mode == ByteArraySnappy && len > kSnappyPiece && out.good() && out.tellp() != std::ostream::pos_type(-1))
    {
        compressed = write_snappy_streamed(out, source, len, scratch);
        if (compressed == 0)
            LOG_WARNING("write_byte_array(): bad stream");
        return compressed;
    }
    scratch.resize(8 + compress_bound(len, mode));
    char* const buffer = reinterpret_cast<char*>(scratch.data());
    if (mode == ByteArraySnappy)
    {
        std::size_t size = 0;
        snappy::RawCompress(source, len, buffer + 8, &size);
        compressed = size;
    }
    else
    {
        const std::size_t result = ZSTD_compress(buffer + 8, scratch.size() - 8, source, len, 1);
        if (ZSTD_isError(result))
        {
            LOG_ERROR("write_byte_array(): zstd error: {}", ZSTD_getErrorName(result));
            return 0;
        }
        compressed = result;
    }
    store_le<std::uint64_t>(buffer, compressed);
    out.write(buffer, static_cast<std::streamsize>(8 + compressed));
    if (stream_failed(out))
    {
        LOG_WARNING("write_byte_array(): bad stream");
        return 0;
    }
    return compressed;
}

// Reads the size prefix of one block. A size larger than `expected` raw bytes can ever
// compress to is refused before anything is allocated.
bool read_prefix(std::istream& in, std::uint64_t expected, int mode, std::uint64_t& compressed)
{
    char prefix[8];
    in.read(prefix, 8);
    if (in.bad() || in.gcount() != 8)
        return false;
    compressed = load_le<std::uint64_t>(prefix);
    if (compressed > compress_bound(expected, mode))
    {
        LOG_WARNING("read_byte_array(): bad stream");
        return false;
    }
    return true;
}

void report_snappy_failure(std::uint64_t compressed, std::uint64_t expected, bool chunked)
{
    if (chunked)
        LOG_ERROR("read_byte_array(): data uncompress failed. Compressed size = {} -> {}", compressed, expected);
    else
        LOG_ERROR("read_byte_array(): data uncompress failed");
}

// Reads one prefixed block and decodes it into exactly `expected` bytes. A Snappy block is
// decoded as it streams in, piece by piece through scratch; a zstd frame is read whole into
// scratch first. `chunked` selects the message of the chunked reader for a failed Snappy
// block.
bool read_block(std::istream& in, char* destination, std::uint64_t expected, int mode, ScratchBuffer& scratch,
                bool chunked)
{
    std::uint64_t compressed = 0;
    if (!read_prefix(in, expected, mode, compressed))
        return false;
    if (mode == ByteArraySnappy)
    {
        SnappyStreamSource source(in, compressed, scratch);
        std::size_t head_size = 0;
        const char* head = source.Peek(&head_size);
        std::size_t stated = 0;
        // The stated length is checked first: Snappy writes as many bytes as the block states.
        const bool ok = !source.failed() && snappy::GetUncompressedLength(head, head_size, &stated) &&
                        stated == expected && snappy::RawUncompress(&source, destination);
        if (source.failed())
            LOG_WARNING("read_byte_array(): bad stream");
        else if (!ok)
            report_snappy_failure(compressed, expected, chunked);
        return ok;
    }
    scratch.resize(compressed);
    in.read(reinterpret_cast<char*>(scratch.data()), static_cast<std::streamsize>(compressed));
    if (in.bad() || std::uint64_t(in.gcount()) != compressed)
    {
        LOG_WARNING("read_byte_array(): bad stream");
        return false;
    }
    return zstd_decompress_exact(scratch.data(), scratch.size(), destination, expected);
}

bool read_raw(std::istream& in, void* destination, std::uint64_t len)
{
    in.read(static_cast<char*>(destination), static_cast<std::streamsize>(len));
    // A short read (end of file) counts as failure as well: the destination is incomplete.
    if (in.bad() || std::uint64_t(in.gcount()) != len)
    {
        LOG_WARNING("read_byte_array(): bad stream");
        return false;
    }
    return true;
}

std::uint64_t write_raw(std::ostream& out, const void* source, std::uint64_t len)
{
    out.write(static_cast<const char*>(source), static_cast<std::streamsize>(len));
    if (stream_failed(out))
    {
        LOG_WARNING("write_byte_array(): bad stream");
        return 0;
    }
    return len;
}

}  // namespace

ByteArrayCodec::ByteArrayCodec(std::uint64_t chunk_size)
    : chunk_size_(std::clamp<std::uint64_t>(chunk_size, 1, default_chunk_size))
{
}

std::uint64_t ByteArrayCodec::chunk_count(std::uint64_t len) const
{
    return std::max<std::uint64_t>(1, (len + chunk_size_ - 1) / chunk_size_);
}

std::uint64_t ByteArrayCodec::write_byte_array(std::ostream& out, const void* source, std::uint64_t len, int mode)
{
    if (mode == ByteArrayRaw)
        return write_raw(out, source, len);
    if (!known_compressed_mode(mode))
    {
        LOG_WARNING("write_byte_array(): unknown compression format");
        return 0;
    }
    const char* bytes = static_cast<const char*>(source);
    std::uint64_t total = 0;
    const std::uint64_t chunks = chunk_count(len);
    for (std::uint64_t k = 0; k < chunks; ++k)
    {
        const std::uint64_t offset = k * chunk_size_;
        const std::uint64_t size = std::min(chunk_size_, len - offset);
        const std::uint64_t compressed = write_block(out, bytes + offset, size, mode, scratch_);
        if (compressed == 0)
            return 0;
        total += compressed;
    }
    return total;
}

bool ByteArrayCodec::read_byte_array(std::istream& in, void* destination, std::uint64_t len, int mode)
{
    if (mode == ByteArrayRaw)
        return read_raw(in, destination, len);
    if (!known_compressed_mode(mode))
    {
        LOG_WARNING("read_byte_array(): unknown compression format");
        return false;
    }
    char* bytes = static_cast<char*>(destination);
    const std::uint64_t chunks = chunk_count(len);
    for (std::uint64_t k = 0; k < chunks; ++k)
    {
        const std::uint64_t offset = k * chunk_size_;
        const std::uint64_t expected = std::min(chunk_size_, len - offset);
        if (!read_block(in, bytes + offset, expected, mode, scratch_, true))
            return false;
    }
    return true;
}

std::uint64_t write_byte_array(std::ostream& out, const void* source, std::uint64_t len, int mode)
{
    if (mode == ByteArrayRaw)
        return write_raw(out, source, len);
    if (!known_compressed_mode(mode))
    {
        LOG_WARNING("write_byte_array(): unknown compression format");
        return 0;
    }
    if (mode == ByteArraySnappy && len > ByteArrayCodec::default_chunk_size)
        return ByteArrayCodec().write_byte_array(out, source, len, mode);
    ScratchBuffer scratch;
    return write_block(out, static_cast<const char*>(source), len, mode, scratch);
}

bool zstd_decompress_exact(const void* frame, std::size_t frame_size, void* destination,
                           std::uint64_t expected)
{
    std::uint8_t dummy = 0;
    const std::size_t result =
        ZSTD_decompress(expected ? destination : &dummy, expected, frame, frame_size);
    if (ZSTD_isError(result))
    {
        LOG_ERROR("read_byte_array(): zstd error: {}", ZSTD_getErrorName(result));
        return false;
    }
    if (result != expected)
    {
        LOG_WARNING("read_byte_array(): size mismatch");
        return false;
    }
    return true;
}

bool read_byte_array(std::istream& in, void* destination, std::uint64_t len, int mode)
{
    if (mode == ByteArrayRaw)
        return read_raw(in, destination, len);
    if (!known_compressed_mode(mode))
    {
        LOG_WARNING("read_byte_array(): unknown compression format");
        return false;
    }
    if (mode == ByteArraySnappy && len > ByteArrayCodec::default_chunk_size)
        return ByteArrayCodec().read_byte_array(in, destination, len, mode);
    ScratchBuffer scratch;
    return read_block(in, static_cast<char*>(destination), len, mode, scratch, false);
}

bool snappy_block_fits(std::istream& in, std::uint64_t len)
{
    const std::int64_t left = stream_remaining(in);
    if (left < 0)
        return false;
    const std::istream::pos_type start = in.tellg();
    const std::uint64_t remaining = static_cast<std::uint64_t>(left);
    // The prefix and the length varint at the start of the block (at most 5 bytes).
    char head[8 + 5];
    const std::uint64_t head_size = std::min<std::uint64_t>(remaining, sizeof head);
    in.read(head, static_cast<std::streamsize>(head_size));
    in.clear();
    in.seekg(start);
    if (head_size < 9)
        return false;
    const std::uint64_t compressed = load_le<std::uint64_t>(head);
    if (compressed == 0 || compressed > remaining - 8 || compressed > compress_bound(len, ByteArraySnappy))
        return false;
    std::size_t stated = 0;
    const std::size_t varint_bytes = static_cast<std::size_t>(std::min<std::uint64_t>(compressed, head_size - 8));
    if (!snappy::GetUncompressedLength(head + 8, varint_bytes, &stated) || stated != len)
        return false;
    // Snappy's densest element is a 3-byte copy of 64 bytes.
    return len / 22 <= compressed;
}

bool read_byte_array_chunked(std::istream& in, void* destination, std::uint64_t len, int mode,
                             std::uint64_t chunk_size)
{
    return ByteArrayCodec(chunk_size).read_byte_array(in, destination, len, mode);
}

void append_bytes(ByteVector& vector, const void* source, std::size_t n)
{
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    vector.insert(vector.end(), bytes, bytes + n);
}

bool read_bytes(const ByteVector& vector, std::uint64_t& position, void* destination, std::size_t n)
{
    if (position > vector.size() || n > vector.size() - position)
        return false;
    if (n > 0)
        std::memcpy(destination, vector.data() + position, n);
    position += n;
    return true;
}

bool read_file_bytes(const std::string& path, ByteVector& vector)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // The size is only believed once a byte can be read: a folder opens as a stream on some
    // systems and reports a size of 2^63 - 1 bytes, but every read from it fails.
    if (size > 0 && in.peek() == std::ifstream::traits_type::eof() && in.bad())
        return false;
    vector.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (!vector.empty())
    {
        in.read(reinterpret_cast<char*>(vector.data()), static_cast<std::streamsize>(vector.size()));
        vector.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
    return true;
}

bool stream_extent(std::istream& in, std::int64_t& position, std::int64_t& end)
{
    if (!in.good())
        return false;
    const std::istream::pos_type here = in.tellg();
    if (here == std::istream::pos_type(-1))
        return false;
    in.seekg(0, std::ios::end);
    const std::istream::pos_type last = in.tellg();
    in.seekg(here);
    if (last == std::istream::pos_type(-1) || !in.good())
    {
        in.clear();
        in.seekg(here);
        return false;
    }
    position = std::int64_t(here);
    end = std::int64_t(last);
    return true;
}

std::int64_t stream_remaining(std::istream& in)
{
    std::int64_t position = 0, end = 0;
    if (!stream_extent(in, position, end))
        return -1;
    return end > position ? end - position : 0;
}

bool stream_at_end(std::istream& in)
{
    const std::istream::pos_type position = in.tellg();
    in.get();
    const bool at_end = in.eof();
    in.clear();
    in.seekg(position);
    return at_end;
}

bool stream_has_data(std::istream& in)
{
    if (in.bad() || in.fail() || in.eof())
        return false;
    return !stream_at_end(in);
}

}  // namespace Xol
