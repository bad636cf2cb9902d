/*
 * Checks the block format byte for byte against blocks built directly with Snappy and zstd, then
 * reads the blocks back. A compressed block is a little-endian 64-bit size followed by that many
 * bytes; a raw block has no prefix. The chunked form is a row of such blocks. Damaged input must
 * give false together with an exact log message, which is why the tests capture stderr around the
 * failing call. The last tests cover the in-memory stream buffer that can carry these blocks.
 */
#include "File/ByteArray.h"
#include "File/VectorStreamBuffer.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <snappy.h>
#include <zstd.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

using namespace Xol;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// The pattern repeats every 21 bytes: 7 random ones, then 14 letters from 'a' to 'e'. The same
// length and seed give the same bytes, so expected blocks can be computed separately from the
// tested call.
std::string make_data(std::size_t n, unsigned seed = 7)
{
    // Compressible but not trivial: runs of random bytes.
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i / 7) % 3 == 0 ? rng() & 0xFF : 'a' + (i % 5));
    return s;
}

// Reads the size prefix with the lowest byte first, whatever the byte order of the machine. The
// cast to unsigned char matters: a negative char would otherwise set all the higher bits. The
// caller must make sure that 8 bytes follow at.
std::uint64_t u64_at(const std::string& s, std::size_t at)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= std::uint64_t(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

// The inverse of u64_at: 100 becomes the byte 100 followed by seven zero bytes.
std::string u64_bytes(std::uint64_t v)
{
    std::string s(8, '\0');
    for (int i = 0; i < 8; ++i)
        s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

std::string zstd_frame(const std::string& raw)
{
    std::string out(ZSTD_compressBound(raw.size()), '\0');
    // The string starts at the largest size zstd may need and is cut to the size actually
    // produced. Level 1 is part of the expected form, since another level can give different
    // bytes.
    out.resize(ZSTD_compress(out.data(), out.size(), raw.data(), raw.size(), 1));
    return out;
}

std::string snappy_block(const std::string& raw)
{
    std::string out;
    snappy::Compress(raw.data(), raw.size(), &out);
    return out;
}

}  // namespace

TEST(ByteArray, BlocksHaveTheirStoredForm)
{
    // The sizes cover an empty block, a single byte, a small block and one larger than the 64 KiB
    // fragments that Snappy compresses separately.
    for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(1000), std::size_t(300000)})
    {
        const std::string raw = make_data(n);
        {
            std::ostringstream out;
            EXPECT_EQ(write_byte_array(out, raw.data(), n, 0), n);
            EXPECT_EQ(out.str(), raw);   // no prefix
        }
        {
            std::ostringstream out;
            const std::uint64_t c = write_byte_array(out, raw.data(), n, 1);
            const std::string block = out.str();
            // The returned count leaves out the 8-byte prefix.
            ASSERT_EQ(block.size(), 8 + c);
            EXPECT_EQ(u64_at(block, 0), c);
            EXPECT_EQ(block.substr(8), snappy_block(raw)) << n;
        }
        {
            std::ostringstream out;
            const std::uint64_t c = write_byte_array(out, raw.data(), n, 2);
            const std::string block = out.str();
            ASSERT_EQ(block.size(), 8 + c);
            EXPECT_EQ(u64_at(block, 0), c);
            EXPECT_EQ(block.substr(8), zstd_frame(raw)) << n;   // level 1
        }
        for (int mode : {0, 1, 2})
        {
            std::stringstream stream;
            // A return of 0 normally means failure. Only an empty raw block may give it on
            // success, because even empty input takes some bytes once compressed.
            ASSERT_TRUE(write_byte_array(stream, raw.data(), n, mode) > 0 || (n == 0 && mode == 0));
            // The filler differs from the data, so a reader that reports success without storing
            // anything is noticed.
            std::string back(n, 'Z');
            EXPECT_TRUE(read_byte_array(stream, back.data(), n, mode)) << mode << " " << n;
            EXPECT_EQ(back, raw);
            // The reader must consume the block exactly, or a block stored after it would be read
            // from the wrong place.
            EXPECT_TRUE(stream_at_end(stream));
        }
    }
}

TEST(ByteArray, LargeSnappyBlocksStreamInPieces)
{
    // Several of the pieces a large block passes through, with a short last one.
    const std::string raw = make_data((std::size_t(3) << 20) + 12345);
    const std::string expected = u64_bytes(snappy_block(raw).size()) + snappy_block(raw);
    // Guards the test itself: if the data compressed to less than one piece, the checks below
    // would pass without reaching the code for later pieces.
    ASSERT_GT(expected.size(), (std::size_t(1) << 20) + 10000);   // more than one piece

    // A seekable stream gets the block piece by piece and its size afterwards; the bytes are
    // those of one block compressed whole, and whatever came before the block stays.
    std::stringstream seekable;
    // With four bytes in front, a writer that returned to the start of the stream instead of the
    // start of the block to fill in the size would overwrite them.
    seekable << "head";
    EXPECT_EQ(write_byte_array(seekable, raw.data(), raw.size(), 1), expected.size() - 8);
    EXPECT_EQ(seekable.str(), "head" + expected);
    ByteVector vector;
    {
        VectorStreamBuffer buffer(vector);
        std::ostream out(&buffer);
        // The default chunk size is far above this length, so the codec stores a single chunk,
        // identical to the single-block form.
        ByteArrayCodec codec;
        EXPECT_EQ(codec.write_byte_array(out, raw.data(), raw.size()), expected.size() - 8);
    }
    EXPECT_EQ(std::string(vector.begin(), vector.end()), expected);

    // Read back through the same pieces, by the single-block and the chunked reader.
    for (bool chunked : {false, true})
    {
        std::istringstream in(expected + "tail");
        std::string back(raw.size(), '\0');
        ByteArrayCodec codec;
        EXPECT_TRUE(chunked ? codec.read_byte_array(in, back.data(), raw.size())
                            : read_byte_array(in, back.data(), raw.size(), 1));
        // Compared inside EXPECT_TRUE so that a failure does not print two strings of 3 MB.
        EXPECT_TRUE(back == raw) << chunked;
        std::string tail(4, '\0');
        in.read(tail.data(), 4);
        EXPECT_EQ(tail, "tail") << chunked;   // the stream stops right after the block
    }

    // A stream that ends in a later piece, and a block damaged there.
    struct Case { const char* name; std::string stream; std::string message; };
    // Only 64 bytes near the end change. The size prefix stays right, so the stream can be read in
    // full and the error has to come from decompression.
    std::string damaged = expected;
    for (std::size_t i = 0; i < 64; ++i)
        damaged[expected.size() - 5000 + i] = '\xff';
    const Case cases[] = {
        {"ends in a later piece", expected.substr(0, expected.size() - 1000), "read_byte_array(): bad stream\n"},
        {"damaged in a later piece", damaged, "read_byte_array(): data uncompress failed\n"},
    };
    for (const auto& c : cases)
    {
        std::istringstream in(c.stream);
        std::string back(raw.size(), '\0');
        CaptureStderr();
        EXPECT_FALSE(read_byte_array(in, back.data(), raw.size(), 1)) << c.name;
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), c.message) << c.name;
    }
}

TEST(ByteArray, EmptyCompressedBlocks)
{
    for (int mode : {1, 2})
    {
        std::stringstream stream;
        const std::uint64_t c = write_byte_array(stream, "", 0, mode);
        // An empty Snappy or zstd block still has content of its own, such as the stored length of
        // zero.
        EXPECT_EQ(c, mode == 1 ? snappy_block("").size() : zstd_frame("").size());
        EXPECT_GT(c, 0u);
        // Gives the reader a valid address although no byte is to be stored there.
        char nothing = 0;
        EXPECT_TRUE(read_byte_array(stream, &nothing, 0, mode));
    }
}

TEST(ByteArray, DamagedBlocksAreRefusedWithTheirMessage)
{
    const std::string raw = make_data(5000);
    // These blocks are intact but hold 4000 or 10000 bytes where the reader is asked for 5000. The
    // length check is thus tested apart from real damage.
    const std::string shorter = raw.substr(0, 4000);
    const std::string longer = raw + raw;
    const std::string z = zstd_frame(shorter);
    const std::string s = snappy_block(shorter);
    struct Case { const char* name; int mode; std::string stream; std::string message; };
    // Modes fail differently: zstd output that is too short is a size mismatch, while output that
    // is too long does not fit the destination. A stream ending inside the prefix fails without a
    // message, one ending inside the block with "bad stream". The stored size of 2^60 must lead to
    // a false return, not an exception.
    const Case cases[] = {
        {"zstd too short", 2, u64_bytes(z.size()) + z, "read_byte_array(): size mismatch\n"},
        {"zstd too long", 2, u64_bytes(zstd_frame(longer).size()) + zstd_frame(longer),
         "read_byte_array(): zstd error: Destination buffer is too small\n"},
        {"zstd garbage", 2, u64_bytes(10) + std::string(10, 'x'), "read_byte_array(): zstd error: Unknown frame descriptor\n"},
        {"snappy other length", 1, u64_bytes(s.size()) + s, "read_byte_array(): data uncompress failed\n"},
        {"snappy longer", 1, u64_bytes(snappy_block(longer).size()) + snappy_block(longer),
         "read_byte_array(): data uncompress failed\n"},
        {"snappy garbage", 1, u64_bytes(20) + std::string(20, '\xff'), "read_byte_array(): data uncompress failed\n"},
        {"truncated block", 1, u64_bytes(100) + std::string(10, 'x'), "read_byte_array(): bad stream\n"},
        {"size beyond any compression", 2, u64_bytes(std::uint64_t(1) << 60) + "abc", "read_byte_array(): bad stream\n"},
        {"truncated prefix", 1, std::string(5, '\0'), ""},
        {"empty stream", 2, "", ""},
        {"short raw", 0, raw.substr(0, 100), "read_byte_array(): bad stream\n"},
        {"unknown mode", 3, u64_bytes(1) + "x", "read_byte_array(): unknown compression format\n"},
    };
    for (const auto& c : cases)
    {
        std::istringstream in(c.stream);
        std::string back(raw.size(), '\0');
        CaptureStderr();
        EXPECT_FALSE(read_byte_array(in, back.data(), raw.size(), c.mode)) << c.name;
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), c.message) << c.name;
    }
}

TEST(ByteArray, WriteFailures)
{
    const std::string raw = make_data(100);
    {
        std::ostringstream out;
        CaptureStderr();
        // The mode must be rejected before anything is written, so not even a size prefix may
        // reach the stream.
        EXPECT_EQ(write_byte_array(out, raw.data(), raw.size(), 5), 0u);
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "write_byte_array(): unknown compression format\n");
        EXPECT_TRUE(out.str().empty());
    }
    for (int mode : {0, 1, 2})
    {
        std::ofstream closed;   // never opened: every write fails
        closed.setstate(std::ios::badbit);
        CaptureStderr();
        EXPECT_EQ(write_byte_array(closed, raw.data(), raw.size(), mode), 0u) << mode;
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "write_byte_array(): bad stream\n") << mode;
    }
}

// Each chunk is compressed by itself behind its own size prefix. Chunk size 1000 is small enough
// to check the cuts on both sides of the limit.
TEST(ByteArray, ChunkedFormCutsAtTheChunkSize)
{
    const std::uint64_t chunk = 1000;
    for (int mode : {1, 2})
    {
        struct Case { std::size_t len; std::size_t chunks; };
        // Lengths are rounded up to whole chunks, so 1000 bytes need one and 1001 need two. Empty
        // input still takes one chunk, which keeps it equal to an empty single block.
        for (const Case c : {Case{0, 1}, Case{999, 1}, Case{1000, 1}, Case{1001, 2}, Case{2500, 3}})
        {
            const std::string raw = make_data(c.len, unsigned(c.len));
            ByteArrayCodec codec(chunk);
            EXPECT_EQ(codec.chunk_count(c.len), c.chunks);
            std::stringstream stream;
            const std::uint64_t total = codec.write_byte_array(stream, raw.data(), c.len, mode);
            const std::string bytes = stream.str();

            // Walk the stored chunks: u64 size, then that many bytes, each a block of its own.
            std::size_t at = 0, found = 0;
            std::uint64_t sum = 0;
            while (at < bytes.size())
            {
                const std::uint64_t size = u64_at(bytes, at);
                // substr shortens the last piece by itself: for 2500 bytes the third piece starts
                // at 2000 and has 500 bytes.
                const std::string piece = raw.substr(found * chunk, chunk);
                EXPECT_EQ(bytes.substr(at + 8, size), mode == 1 ? snappy_block(piece) : zstd_frame(piece));
                at += 8 + size;
                sum += size;
                ++found;
            }
            EXPECT_EQ(found, c.chunks) << c.len;
            // The returned total adds up the compressed sizes without the 8-byte prefixes.
            EXPECT_EQ(sum, total);

            std::string back(c.len, '\0');
            // The chunk size is not stored in the stream, so the reader must be given the one used
            // for writing.
            EXPECT_TRUE(read_byte_array_chunked(stream, back.data(), c.len, mode, chunk)) << c.len;
            EXPECT_EQ(back, raw);

            // Up to one chunk the chunked form is the single-block form.
            if (c.chunks == 1)
            {
                std::ostringstream single;
                write_byte_array(single, raw.data(), c.len, mode);
                EXPECT_EQ(single.str(), bytes);
            }
        }
    }
}

TEST(ByteArray, ChunkedReaderFailures)
{
    const std::uint64_t chunk = 1000;
    const std::string raw = make_data(1001);
    // One raw byte in the second chunk, stored with a wrong length.
    const std::string first = snappy_block(raw.substr(0, 1000));
    // This block unpacks to two bytes where the second chunk has room for one. The expected
    // message ends in that raw length, 1.
    const std::string wrong = snappy_block("xy");
    std::istringstream in(u64_bytes(first.size()) + first + u64_bytes(wrong.size()) + wrong);
    std::string back(raw.size(), '\0');
    CaptureStderr();
    EXPECT_FALSE(read_byte_array_chunked(in, back.data(), raw.size(), 1, chunk));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "read_byte_array(): data uncompress failed. Compressed size = " +
                                       std::to_string(wrong.size()) + " -> 1\n");
    // The first chunk was already unpacked into the destination and stays there, so a false return
    // does not mean an untouched buffer.
    EXPECT_EQ(back.substr(0, 1000), raw.substr(0, 1000));

    // The stream ends exactly between two chunks, where the next size is due.
    std::istringstream truncated(u64_bytes(first.size()) + first);
    CaptureStderr();
    EXPECT_FALSE(read_byte_array_chunked(truncated, back.data(), raw.size(), 1, chunk));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");   // the missing second size: no message

    // Mode 0 has no prefixes, so the chunk size leaves no trace in the stored bytes and the plain
    // data reads back.
    std::istringstream raw_in(raw);
    EXPECT_TRUE(read_byte_array_chunked(raw_in, back.data(), raw.size(), 0, chunk));
    EXPECT_EQ(back, raw);

    // The default is 4160749568 bytes, or 3.875 GiB, just below the 32-bit limit. One byte more
    // needs a second chunk; chunk_count works on the length alone, so no such block is allocated.
    EXPECT_EQ(ByteArrayCodec().chunk_size(), 0xF8000000ull);
    EXPECT_EQ(ByteArrayCodec().chunk_count(0xF8000000ull + 1), 2u);
}

TEST(ByteArray, ByteHelpers)
{
    ByteVector v;
    append_bytes(v, "abc", 3);
    append_bytes(v, "de", 2);
    EXPECT_EQ(std::string(v.begin(), v.end()), "abcde");

    // Reading 3 bytes from position 1 of 5 gives "bcd" and moves to 4. Two more would need 6
    // bytes, so the call fails and leaves the position alone.
    std::uint64_t pos = 1;
    char out[4] = {};
    EXPECT_TRUE(read_bytes(v, pos, out, 3));
    EXPECT_EQ(std::string(out, 3), "bcd");
    EXPECT_EQ(pos, 4u);
    EXPECT_FALSE(read_bytes(v, pos, out, 2));
    EXPECT_EQ(pos, 4u);
    EXPECT_TRUE(read_bytes(v, pos, out, 1));
    // The position is now 5, equal to the size, where an empty read still succeeds. Beyond the
    // size even an empty read is refused.
    EXPECT_TRUE(read_bytes(v, pos, out, 0));
    std::uint64_t beyond = 99;
    EXPECT_FALSE(read_bytes(v, beyond, out, 0));

    QTemporaryDir dir;
    const std::string path = dir.filePath("bytes.bin").toStdString();
    const std::string data = make_data(4097);
    // The temporary stream is destroyed at the end of this statement, so the file is complete
    // before it is read.
    std::ofstream(path, std::ios::binary) << data;
    ByteVector file;
    ASSERT_TRUE(read_file_bytes(path, file));
    EXPECT_EQ(std::string(file.begin(), file.end()), data);
    EXPECT_FALSE(read_file_bytes(path + ".missing", file));

    std::istringstream in("ab");
    EXPECT_FALSE(stream_at_end(in));
    EXPECT_TRUE(stream_has_data(in));
    // The two reads take the last bytes without touching the end, so it is the check that first
    // meets it.
    in.get();
    in.get();
    EXPECT_TRUE(stream_at_end(in));
    EXPECT_FALSE(stream_has_data(in));
    EXPECT_FALSE(in.fail());   // peeking leaves the stream usable
    // Reading past the end sets failbit, and the check must still answer false in that state.
    in.get();
    EXPECT_FALSE(stream_has_data(in));
}

TEST(VectorStreamBuffer, WritesGrowTheVectorAtTheSharedPosition)
{
    ByteVector v;
    VectorStreamBuffer buffer(v, 0);
    std::ostream out(&buffer);
    out.write("ab", 2);
    out.put('c');
    EXPECT_EQ(std::string(v.begin(), v.end()), "abc");
    EXPECT_EQ(buffer.position(), 3u);

    // Overwrite in the middle, then past the end.
    out.seekp(1);
    // Four bytes from position 1 replace "bc" and add two more, so the vector grows from 3 to 5.
    out.write("XYZW", 4);
    EXPECT_EQ(std::string(v.begin(), v.end()), "aXYZW");

    // Reading shares the position.
    std::istream in(&buffer);
    in.seekg(0);
    char two[2];
    in.read(two, 2);
    EXPECT_EQ(std::string(two, 2), "aX");
    EXPECT_EQ(buffer.position(), 2u);
    // peek goes through underflow, which must not move the position.
    EXPECT_EQ(in.peek(), 'Y');
    EXPECT_EQ(buffer.position(), 2u);
}

TEST(VectorStreamBuffer, SeeksClampToTheEnd)
{
    ByteVector v = {1, 2, 3, 4};
    VectorStreamBuffer buffer(v);
    std::istream in(&buffer);
    struct Case { std::streamoff offset; std::ios_base::seekdir dir; std::uint64_t expected; };
    // The order matters, because a step from the current position starts where the previous case
    // ended. The step of 1 goes from 2 to 3; the step of -3 starts at 2, wraps below zero and is
    // clamped to 4.
    const Case cases[] = {
        {10, std::ios_base::end, 4}, {-1, std::ios_base::beg, 4}, {2, std::ios_base::beg, 2},
        {1, std::ios_base::cur, 3},  {-2, std::ios_base::end, 2}, {-3, std::ios_base::cur, 4},
        {14, std::ios_base::beg, 4},
    };
    for (const auto& c : cases)
    {
        in.clear();
        // Called on the buffer itself, so the returned position can be compared as well as the
        // stored one.
        const auto result = in.rdbuf()->pubseekoff(c.offset, c.dir, std::ios_base::in);
        EXPECT_EQ(std::uint64_t(std::streamoff(result)), c.expected) << c.offset;
        EXPECT_EQ(buffer.position(), c.expected);
    }
    CaptureStderr();
    // 7 is none of the three directions. The call must return -1 and leave the position at 4,
    // where the last case put it.
    const auto invalid = buffer.pubseekoff(0, static_cast<std::ios_base::seekdir>(7), std::ios_base::in);
    EXPECT_EQ(std::streamoff(invalid), -1);
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Unknown way: 7\n");
    EXPECT_EQ(buffer.position(), 4u);
}

TEST(VectorStreamBuffer, ReadingAtTheEnd)
{
    ByteVector v = {'x'};
    VectorStreamBuffer buffer(v);
    std::istream in(&buffer);
    EXPECT_EQ(in.get(), 'x');
    EXPECT_EQ(buffer.position(), 1u);
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(buffer.position(), 1u);
    char c[3];
    // Without clearing the state, read would stop at the stream's own check and not reach xsgetn.
    in.clear();
    in.read(c, 3);
    EXPECT_EQ(in.gcount(), 0);
    EXPECT_EQ(buffer.position(), 1u);
}

TEST(VectorStreamBuffer, BlocksRoundTripThroughMemory)
{
    const std::string raw = make_data(20000);
    ByteVector memory;
    {
        VectorStreamBuffer buffer(memory);
        std::ostream out(&buffer);
        const std::uint64_t c1 = write_byte_array(out, raw.data(), raw.size(), 1);
        const std::uint64_t c2 = write_byte_array(out, raw.data(), raw.size(), 2);
        // 16 is the two 8-byte prefixes, which the returned counts leave out.
        EXPECT_EQ(memory.size(), 16 + c1 + c2);
    }
    // A new buffer is needed to start at position 0. The blocks carry no mode, so they must be
    // read in the order and with the modes they were written.
    VectorStreamBuffer buffer(memory);
    std::istream in(&buffer);
    std::string a(raw.size(), '\0'), b(raw.size(), '\0');
    EXPECT_TRUE(read_byte_array(in, a.data(), raw.size(), 1));
    EXPECT_TRUE(read_byte_array(in, b.data(), raw.size(), 2));
    EXPECT_EQ(a, raw);
    EXPECT_EQ(b, raw);
    EXPECT_TRUE(stream_at_end(in));
}
