#include "File/BufferedStreamBuffer.h"

#include <gtest/gtest.h>

#include <istream>
#include <ostream>
#include <sstream>
#include <string>

using namespace Xol;

namespace {

std::string buffered_stream_text(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
    return s;
}

// A stream buffer that takes at most `limit` bytes, like a full disk.
class BufferedStreamLimitedBuffer : public std::stringbuf
{
public:
    explicit BufferedStreamLimitedBuffer(std::size_t limit) : m_limit(limit) {}

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        const std::streamsize room = std::streamsize(m_limit) - std::streamsize(str().size());
        return std::stringbuf::xsputn(s, std::max<std::streamsize>(0, std::min(n, room)));
    }

private:
    std::size_t m_limit;
};

}  // namespace

TEST(BufferedStreamBuffer, WritesLikeTheStreamBelow)
{
    // Small writes, writes larger than the buffer, going back to fill in a field and on again;
    // positions are those of the stream below.
    const std::string text = buffered_stream_text(5000);
    std::stringstream below;
    below << "lead";
    {
        BufferedStreamBuffer buffer(below.rdbuf(), std::ios_base::out, 64);
        ASSERT_TRUE(buffer.valid());
        std::ostream out(&buffer);
        EXPECT_EQ(out.tellp(), 4);
        out.write("????", 4);
        for (std::size_t at = 0; at < 300; at += 30)
            out.write(text.data() + at, 30);
        out.write(text.data() + 300, 4700);   // larger than the buffer
        out.put('!');
        EXPECT_EQ(out.tellp(), 4 + 4 + 5000 + 1);
        out.seekp(4);
        out.write("SIZE", 4);
        out.seekp(0, std::ios_base::end);
        out << "end";
        EXPECT_TRUE(out.good());
    }   // the rest goes out here
    EXPECT_EQ(below.str(), "leadSIZE" + text + "!end");
}

TEST(BufferedStreamBuffer, ReadsLikeTheStreamBelow)
{
    const std::string text = buffered_stream_text(5000);
    std::istringstream below(text);
    below.seekg(10);
    {
        BufferedStreamBuffer buffer(below.rdbuf(), std::ios_base::in, 64);
        std::istream in(&buffer);
        std::string part(20, '\0');
        in.read(part.data(), 20);
        EXPECT_EQ(part, text.substr(10, 20));
        EXPECT_EQ(in.tellg(), 30);
        in.seekg(12);   // inside the bytes held
        EXPECT_EQ(in.get(), text[12]);
        in.seekg(4000);   // outside them
        EXPECT_EQ(in.get(), text[4000]);
        std::string large(900, '\0');   // larger than the buffer
        in.read(large.data(), 900);
        EXPECT_EQ(large, text.substr(4001, 900));
        EXPECT_EQ(in.tellg(), 4901);
        in.seekg(-10, std::ios_base::end);
        EXPECT_EQ(in.tellg(), 4990);
        in.seekg(100);
        in.read(part.data(), 20);
        EXPECT_EQ(part, text.substr(100, 20));
        std::string rest(10000, '\0');   // past the end: a short read
        in.read(rest.data(), 10000);
        EXPECT_EQ(in.gcount(), 5000 - 120);
        EXPECT_TRUE(in.eof());
        in.clear();
        in.seekg(50);
    }
    // The stream below carries on where the reader stopped.
    EXPECT_EQ(below.tellg(), 50);
    EXPECT_EQ(below.get(), text[50]);
}

TEST(BufferedStreamBuffer, FailuresReachTheStream)
{
    // A short write below fails the write that reaches it and every later one.
    BufferedStreamLimitedBuffer full(100);
    {
        BufferedStreamBuffer buffer(&full, std::ios_base::out, 64);
        std::ostream out(&buffer);
        const std::string text = buffered_stream_text(300);
        out.write(text.data(), 50);
        EXPECT_TRUE(out.good());
        out.write(text.data(), 200);
        EXPECT_TRUE(out.bad());
        out.clear();
        out.write(text.data(), 10);
        out.flush();
        EXPECT_TRUE(out.bad());
    }
    EXPECT_LE(full.str().size(), 100u);

    // A stream below that cannot tell its position is refused.
    struct Unseekable : std::streambuf {} unseekable;
    BufferedStreamBuffer buffer(&unseekable, std::ios_base::in);
    EXPECT_FALSE(buffer.valid());
    std::istream in(&buffer);
    EXPECT_EQ(in.get(), std::istream::traits_type::eof());
}
