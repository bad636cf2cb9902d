#pragma once
// Benchmark-only generator of a large structured scan in E57 form: a grid of rows x columns
// points with ScaledInteger coordinates (0.1 mm), Integer intensity 0..2047, 8-bit colours
// and row/column indices, bit-packed in data packets of one grid column (`rows` points) each.
// The file is streamed page by page, so generating it needs little memory.

#include "e57/Crc32c.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace e57bench {

class PageStream
{
public:
    explicit PageStream(std::FILE* f) : m_f(f) {}
    void write(const uint8_t* p, size_t n)
    {
        while (n) {
            const size_t take = std::min(n, size_t(1020) - m_fill);
            std::memcpy(m_page + m_fill, p, take);
            m_fill += take;
            p += take;
            n -= take;
            if (m_fill == 1020) flush();
        }
    }
    void finish()
    {
        if (m_fill) {
            std::memset(m_page + m_fill, 0, 1020 - m_fill);
            m_fill = 1020;
            flush();
        }
    }

private:
    void flush()
    {
        const uint32_t crc = e57::crc32c(m_page, 1020);
        m_page[1020] = uint8_t(crc >> 24);
        m_page[1021] = uint8_t(crc >> 16);
        m_page[1022] = uint8_t(crc >> 8);
        m_page[1023] = uint8_t(crc);
        std::fwrite(m_page, 1, 1024, m_f);
        m_fill = 0;
    }
    std::FILE* m_f;
    uint8_t m_page[1024];
    size_t m_fill = 0;
};

class BitSink
{
public:
    explicit BitSink(std::vector<uint8_t>& out) : m_out(out) {}
    void put(uint64_t v, unsigned width)
    {
        m_acc |= v << m_bits;  // width <= 32 here
        m_bits += width;
        while (m_bits >= 8) {
            m_out.push_back(uint8_t(m_acc));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    void flush()
    {
        if (m_bits) m_out.push_back(uint8_t(m_acc));
        m_acc = 0;
        m_bits = 0;
    }

private:
    std::vector<uint8_t>& m_out;
    uint64_t m_acc = 0;
    unsigned m_bits = 0;
};

inline uint64_t physicalOf(uint64_t logical) { return logical / 1020 * 1024 + logical % 1020; }

// The grid's fields in prototype order: cartesianX/Y/Z (ScaledInteger, 0.1 mm over +-100 m),
// intensity, colorRed/Green/Blue, rowIndex, columnIndex.
constexpr int kGridFields = 9;
constexpr int64_t kGridCoordMin = -1000000, kGridCoordMax = 1000000;  // +-100 m at 0.1 mm
constexpr double kGridCoordScale = 0.0001;

// Bits per value of every field of a rows x columns grid.
inline void gridFieldWidths(uint32_t rows, uint32_t columns, unsigned (&widths)[kGridFields])
{
    constexpr unsigned kCoordBits = 21, kIntensityBits = 11, kColourBits = 8;
    const unsigned rowBits = rows > 1 ? 64 - __builtin_clzll(rows - 1) : 0;
    const unsigned colBits = columns > 1 ? 64 - __builtin_clzll(columns - 1) : 0;
    const unsigned w[kGridFields] = {kCoordBits, kCoordBits, kCoordBits, kIntensityBits, kColourBits,
                                     kColourBits, kColourBits, rowBits, colBits};
    for (int s = 0; s < kGridFields; ++s) widths[s] = w[s];
}

// The value of field `field` at grid row r, column c (coordinates in units of 0.1 mm; every
// other field as stored).
inline int64_t gridFieldValue(int field, uint32_t r, uint32_t c, uint32_t rows, uint32_t columns)
{
    const double az = 2.0 * M_PI * c / columns;
    const double el = M_PI * (double(r) / rows - 0.5) * 0.9;
    const double range = 5.0 + 3.0 * std::sin(0.01 * r + 0.003 * c);
    switch (field) {
    case 0: return std::llround(range * std::cos(el) * std::cos(az) * 1e4);
    case 1: return std::llround(range * std::cos(el) * std::sin(az) * 1e4);
    case 2: return std::llround(range * std::sin(el) * 1e4);
    case 3: return (r * 7 + c * 3) % 2048;
    case 4: return (r + c) & 0xFF;
    case 5: return (r * 3) & 0xFF;
    case 6: return (c * 5) & 0xFF;
    case 7: return r;
    default: return c;
    }
}

// Writes the grid scan unless a file of that name and size exists already. Returns false on
// failure.
// Each field's values form one bitstream over the whole vector; a data packet carries the
// next whole bytes of every stream, so a value may begin in one packet and end in the next,
// and only the last packet's final byte is padded.
inline bool makeGridScan(const std::string& path, uint32_t rows, uint32_t columns)
{
    if (rows == 0 || columns == 0) return false;
    unsigned widths[kGridFields];
    gridFieldWidths(rows, columns, widths);

    // One packet per grid column (`rows` records): stream s ends packet c at bit
    // (c + 1) * rows * width, of which the whole bytes go into that packet.
    auto streamBytes = [&](uint32_t c, int s) -> size_t {
        const uint64_t bitsPerColumn = uint64_t(rows) * widths[s];
        const uint64_t begin = uint64_t(c) * bitsPerColumn / 8;
        const uint64_t endBits = uint64_t(c + 1) * bitsPerColumn;
        const uint64_t end = c + 1 == columns ? (endBits + 7) / 8 : endBits / 8;
        return size_t(end - begin);
    };
    auto packetLength = [&](uint32_t c) -> size_t {
        size_t length = 6 + 2 * kGridFields;
        for (int s = 0; s < kGridFields; ++s) length += streamBytes(c, s);
        return (length + 3) / 4 * 4;
    };
    uint64_t sectionLength = 32;
    for (uint32_t c = 0; c < columns; ++c) {
        const size_t length = packetLength(c);
        if (length > 65536) return false;
        sectionLength += length;
    }
    const uint64_t sectionStart = 48;
    const uint64_t xmlStart = (sectionStart + sectionLength + 3) / 4 * 4;

    char proto[2048];
    std::snprintf(proto, sizeof proto,
                  "<cartesianX type=\"ScaledInteger\" minimum=\"%lld\" maximum=\"%lld\" scale=\"0.0001\"/>"
                  "<cartesianY type=\"ScaledInteger\" minimum=\"%lld\" maximum=\"%lld\" scale=\"0.0001\"/>"
                  "<cartesianZ type=\"ScaledInteger\" minimum=\"%lld\" maximum=\"%lld\" scale=\"0.0001\"/>"
                  "<intensity type=\"Integer\" minimum=\"0\" maximum=\"2047\"/>"
                  "<colorRed type=\"Integer\" minimum=\"0\" maximum=\"255\"/>"
                  "<colorGreen type=\"Integer\" minimum=\"0\" maximum=\"255\"/>"
                  "<colorBlue type=\"Integer\" minimum=\"0\" maximum=\"255\"/>"
                  "<rowIndex type=\"Integer\" minimum=\"0\" maximum=\"%u\"/>"
                  "<columnIndex type=\"Integer\" minimum=\"0\" maximum=\"%u\"/>",
                  (long long)kGridCoordMin, (long long)kGridCoordMax, (long long)kGridCoordMin,
                  (long long)kGridCoordMax, (long long)kGridCoordMin, (long long)kGridCoordMax, rows - 1, columns - 1);
    const std::string xml =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<e57Root type=\"Structure\" xmlns=\"http://www.astm.org/COMMIT/E57/2010-e57-v1.0\">"
                    "<formatName type=\"String\"><![CDATA[ASTM E57 3D Imaging Data File]]></formatName>"
                    "<guid type=\"String\"><![CDATA[bench]]></guid>"
                    "<versionMajor type=\"Integer\">1</versionMajor><versionMinor type=\"Integer\"/>"
                    "<data3D type=\"Vector\" allowHeterogeneousChildren=\"1\"><vectorChild type=\"Structure\">"
                    "<guid type=\"String\"><![CDATA[bench-scan]]></guid><name type=\"String\"><![CDATA[grid]]></name>"
                    "<points type=\"CompressedVector\" fileOffset=\"") +
        std::to_string(physicalOf(sectionStart)) + "\" recordCount=\"" +
        std::to_string(uint64_t(rows) * columns) + "\"><prototype type=\"Structure\">" + proto +
        "</prototype><codecs type=\"Vector\" allowHeterogeneousChildren=\"1\"/></points></vectorChild></data3D>"
        "<images2D type=\"Vector\" allowHeterogeneousChildren=\"1\"/></e57Root>\n";
    const uint64_t logicalEnd = xmlStart + xml.size();
    const uint64_t pages = (logicalEnd + 1019) / 1020;

    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && uint64_t(st.st_size) == pages * 1024) return true;
    const std::string tmp = path + ".part";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;

    auto u64 = [](std::vector<uint8_t>& b, uint64_t v) {
        for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    std::vector<uint8_t> head;
    const char sig[] = "ASTM-E57";
    head.insert(head.end(), sig, sig + 8);
    head.insert(head.end(), {1, 0, 0, 0, 0, 0, 0, 0});
    u64(head, pages * 1024);
    u64(head, physicalOf(xmlStart));
    u64(head, xml.size());
    u64(head, 1024);
    head.insert(head.end(), {1, 0, 0, 0, 0, 0, 0, 0});
    u64(head, sectionLength);
    u64(head, physicalOf(sectionStart + 32));
    u64(head, 0);

    PageStream out(f);
    out.write(head.data(), head.size());
    std::vector<uint8_t> packet;
    std::vector<std::vector<uint8_t>> streams(kGridFields);
    std::vector<BitSink> sinks;
    for (int s = 0; s < kGridFields; ++s) sinks.emplace_back(streams[s]);
    for (uint32_t c = 0; c < columns; ++c) {
        const size_t length = packetLength(c);
        packet.assign({1, 0, uint8_t((length - 1) & 0xFF), uint8_t((length - 1) >> 8), kGridFields, 0});
        for (int s = 0; s < kGridFields; ++s) {
            streams[s].clear();
            for (uint32_t r = 0; r < rows; ++r) {
                const int64_t v = gridFieldValue(s, r, c, rows, columns);
                sinks[s].put(uint64_t(s < 3 ? v - kGridCoordMin : v), widths[s]);
            }
            if (c + 1 == columns) sinks[s].flush();
            if (streams[s].size() != streamBytes(c, s)) {
                std::fclose(f);
                std::remove(tmp.c_str());
                return false;
            }
            packet.push_back(uint8_t(streams[s].size()));
            packet.push_back(uint8_t(streams[s].size() >> 8));
        }
        for (int s = 0; s < kGridFields; ++s) packet.insert(packet.end(), streams[s].begin(), streams[s].end());
        packet.resize(length, 0);
        out.write(packet.data(), packet.size());
    }
    std::vector<uint8_t> gap(xmlStart - (sectionStart + sectionLength), 0);
    out.write(gap.data(), gap.size());
    out.write(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    out.finish();
    const bool ok = std::fflush(f) == 0;
    std::fclose(f);
    return ok && std::rename(tmp.c_str(), path.c_str()) == 0;
}

// Where the benchmarks keep the generated file (kept between runs).
inline std::string benchFilePath(const char* name)
{
    const char* dir = std::getenv("XOL_BENCH_DIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

}  // namespace e57bench
