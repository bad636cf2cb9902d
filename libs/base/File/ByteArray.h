#pragma once
// Byte-array blocks of the binary side files. A block holds `len` raw bytes in one of three
// modes; neither the mode nor `len` is stored, the caller keeps both:
//   0  the raw bytes, no prefix
//   1  u64 compressed size C (little-endian), then one Snappy raw block of C bytes
//   2  u64 compressed size C (little-endian), then one zstd frame (level 1) of C bytes
// The chunked form cuts the raw bytes into chunks of `ByteArrayCodec::default_chunk_size`
// (the last one shorter, at least one chunk) and stores each as a block of its own. For
// arrays up to one chunk the two forms are byte for byte the same.
//
// A destination buffer always holds exactly `len` bytes and is never written past; a
// compressed size read from a file is checked against the largest size `len` can compress
// to before anything is allocated.
//
// Snappy blocks larger than 1 MiB pass through memory in pieces of 1 MiB: a reader decodes
// them while they stream in, a writer to a seekable stream writes them as they are
// compressed and fills in the size prefix afterwards (the bytes are the same either way).

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace Xol {

using ByteVector = std::vector<std::uint8_t>;

enum ByteArrayMode : int { ByteArrayRaw = 0, ByteArraySnappy = 1, ByteArrayZstd = 2 };

// A byte that a vector leaves as allocated when it grows: for buffers that are always
// written before they are read (a vector<char> would zero them first).
struct ScratchByte
{
    ScratchByte() {}
    char value;
};
static_assert(sizeof(ScratchByte) == 1);
using ScratchBuffer = std::vector<ScratchByte>;

// Writes and reads the chunked form; keeps one scratch buffer for all chunks of its calls.
// The chunk size can be made smaller (tests), but files always use the default.
class ByteArrayCodec
{
public:
    static constexpr std::uint64_t default_chunk_size = 0xF8000000ull;   // 4 GiB - 128 MiB

    explicit ByteArrayCodec(std::uint64_t chunk_size = default_chunk_size);

    std::uint64_t chunk_size() const { return chunk_size_; }
    // Number of chunks for `len` raw bytes: ceil(len / chunk size), at least 1.
    std::uint64_t chunk_count(std::uint64_t len) const;

    // Returns the sum of the compressed chunk sizes (`len` in mode 0), 0 on failure.
    std::uint64_t write_byte_array(std::ostream& out, const void* source, std::uint64_t len,
                                   int mode = ByteArraySnappy);
    // True when the destination holds the `len` raw bytes.
    bool read_byte_array(std::istream& in, void* destination, std::uint64_t len,
                         int mode = ByteArraySnappy);

private:
    std::uint64_t chunk_size_;
    ScratchBuffer scratch_;
};

// One block. Returns the bytes written after the prefix (`len` in mode 0, C otherwise), 0 on
// failure. Snappy stores lengths in 32 bits, so a mode-1 array larger than one chunk is
// written in the chunked form.
std::uint64_t write_byte_array(std::ostream& out, const void* source, std::uint64_t len, int mode);
// One block; true when the destination holds the `len` raw bytes. A mode-1 array larger than
// one chunk is read in the chunked form (the form the writer gives it).
bool read_byte_array(std::istream& in, void* destination, std::uint64_t len, int mode);
// Looks at the next Snappy block (mode 1) of a seekable stream without moving its read
// position: true when its compressed size fits the bytes left in the stream, its stated raw
// length is exactly `len`, and that many raw bytes can come out of that many compressed
// bytes. Lets a reader refuse a damaged or hostile block before it allocates `len` bytes.
bool snappy_block_fits(std::istream& in, std::uint64_t len);
// The chunked form (older point files).
bool read_byte_array_chunked(std::istream& in, void* destination, std::uint64_t len, int mode,
                             std::uint64_t chunk_size = ByteArrayCodec::default_chunk_size);
// Decodes one zstd frame into exactly `expected` bytes at `destination` (not touched when
// `expected` is 0). False, with "read_byte_array(): zstd error: <reason>" or
// "read_byte_array(): size mismatch" in the log, when the frame is damaged or holds
// another number of bytes.
bool zstd_decompress_exact(const void* frame, std::size_t frame_size, void* destination,
                           std::uint64_t expected);

// Appends n bytes to the vector.
void append_bytes(ByteVector& vector, const void* source, std::size_t n);
// Copies n bytes from position and advances it; false when they are not all there.
bool read_bytes(const ByteVector& vector, std::uint64_t& position, void* destination, std::size_t n);
// The whole file (UTF-8 path); false only when it cannot be opened or read (a folder).
bool read_file_bytes(const std::string& path, ByteVector& vector);
// The read position and the end offset of the stream, the position kept; false when the
// stream cannot tell (not seekable, or already failed).
bool stream_extent(std::istream& in, std::int64_t& position, std::int64_t& end);
// Bytes between the read position and the end of the stream; -1 when the stream cannot
// tell. The read position is kept.
std::int64_t stream_remaining(std::istream& in);
// Whether the next read would hit the end of the stream; the position is kept.
bool stream_at_end(std::istream& in);
// False when the stream is bad, failed or at its end; otherwise !stream_at_end.
bool stream_has_data(std::istream& in);

}  // namespace Xol
