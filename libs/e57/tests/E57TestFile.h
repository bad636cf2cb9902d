#pragma once
// Test-only assembly of small E57 files byte by byte: the tests describe the XML section and
// the binary sections themselves, so the reader is checked against the byte layout and not
// only against files of its own making.

#include "e57/Crc32c.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace e57test {

using Bytes = std::vector<uint8_t>;

inline void putU16(Bytes& b, uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
inline void putU64(Bytes& b, uint64_t v)
{
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void setU64(Bytes& b, size_t at, uint64_t v)
{
    for (int i = 0; i < 8; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Packs unsigned values of `width` bits, least significant bit first.
inline Bytes packBits(const std::vector<uint64_t>& values, unsigned width)
{
    Bytes out;
    uint64_t bit = 0;
    for (uint64_t v : values) {
        for (unsigned k = 0; k < width; ++k, ++bit) {
            if (out.size() <= bit / 8) out.push_back(0);
            if ((v >> k) & 1u) out[bit / 8] |= uint8_t(1u << (bit % 8));
        }
    }
    return out;
}

inline Bytes floatBytes(const std::vector<double>& values, bool single)
{
    Bytes out;
    for (double d : values) {
        if (single) {
            const float f = static_cast<float>(d);
            const auto* p = reinterpret_cast<const uint8_t*>(&f);
            out.insert(out.end(), p, p + 4);
        } else {
            const auto* p = reinterpret_cast<const uint8_t*>(&d);
            out.insert(out.end(), p, p + 8);
        }
    }
    return out;
}

// One data packet holding the given chunk of every bytestream.
inline Bytes dataPacket(const std::vector<Bytes>& streams)
{
    Bytes p{1, 0, 0, 0};
    putU16(p, uint16_t(streams.size()));
    for (const Bytes& s : streams) putU16(p, uint16_t(s.size()));
    for (const Bytes& s : streams) p.insert(p.end(), s.begin(), s.end());
    while (p.size() % 4) p.push_back(0);
    const uint16_t lm1 = uint16_t(p.size() - 1);
    p[2] = uint8_t(lm1);
    p[3] = uint8_t(lm1 >> 8);
    return p;
}

inline Bytes emptyPacket(size_t length = 16)
{
    Bytes p(length, 0);
    p[0] = 2;
    p[2] = uint8_t(length - 1);
    p[3] = uint8_t((length - 1) >> 8);
    return p;
}

inline Bytes indexPacket()
{
    // One entry: record 0 lives in the first data packet (the offset is not used by readers).
    Bytes p{0, 0, 0, 0};
    putU16(p, 1);
    p.push_back(0);                      // index level
    for (int i = 0; i < 9; ++i) p.push_back(0);
    putU64(p, 0);
    putU64(p, 48);
    const uint16_t lm1 = uint16_t(p.size() - 1);
    p[2] = uint8_t(lm1);
    p[3] = uint8_t(lm1 >> 8);
    return p;
}

inline uint64_t physicalOf(uint64_t logical) { return logical / 1020 * 1024 + logical % 1020; }

class FileBuilder
{
public:
    FileBuilder() : m_logical(48, 0) {}

    // Appends a compressed-vector section; returns its physical offset for "fileOffset".
    uint64_t addCompressedVector(const std::vector<Bytes>& packets)
    {
        align();
        const uint64_t start = m_logical.size();
        Bytes h{1, 0, 0, 0, 0, 0, 0, 0};
        putU64(h, 0);
        putU64(h, 0);
        putU64(h, 0);
        m_logical.insert(m_logical.end(), h.begin(), h.end());
        const uint64_t data = m_logical.size();
        for (const Bytes& p : packets) m_logical.insert(m_logical.end(), p.begin(), p.end());
        setU64(m_logical, start + 8, m_logical.size() - start);
        setU64(m_logical, start + 16, physicalOf(data));
        return physicalOf(start);
    }

    uint64_t addBlob(const Bytes& content)
    {
        align();
        const uint64_t start = m_logical.size();
        Bytes h{0, 0, 0, 0, 0, 0, 0, 0};
        putU64(h, 16 + content.size());
        m_logical.insert(m_logical.end(), h.begin(), h.end());
        m_logical.insert(m_logical.end(), content.begin(), content.end());
        return physicalOf(start);
    }

    // Lays out the XML and the header, then pages with their checksums.
    Bytes finish(const std::string& xml)
    {
        align();
        const uint64_t xmlStart = m_logical.size();
        m_logical.insert(m_logical.end(), xml.begin(), xml.end());
        const uint64_t pages = (m_logical.size() + 1019) / 1020;
        Bytes header;
        const char sig[] = "ASTM-E57";
        header.insert(header.end(), sig, sig + 8);
        for (uint32_t v : {1u, 0u})
            for (int i = 0; i < 4; ++i) header.push_back(uint8_t(v >> (8 * i)));
        putU64(header, pages * 1024);
        putU64(header, physicalOf(xmlStart));
        putU64(header, xml.size());
        putU64(header, 1024);
        std::memcpy(m_logical.data(), header.data(), 48);
        Bytes out(pages * 1024, 0);
        for (uint64_t p = 0; p < pages; ++p) {
            const size_t n = std::min<size_t>(1020, m_logical.size() - p * 1020);
            std::memcpy(out.data() + p * 1024, m_logical.data() + p * 1020, n);
            const uint32_t crc = e57::crc32c(out.data() + p * 1024, 1020);
            out[p * 1024 + 1020] = uint8_t(crc >> 24);
            out[p * 1024 + 1021] = uint8_t(crc >> 16);
            out[p * 1024 + 1022] = uint8_t(crc >> 8);
            out[p * 1024 + 1023] = uint8_t(crc);
        }
        return out;
    }

private:
    void align()
    {
        while (m_logical.size() % 4) m_logical.push_back(0);
    }
    Bytes m_logical;
};

// Recomputes the checksum of one page (after a test altered its payload on purpose).
inline void resealPage(Bytes& file, size_t page)
{
    const uint32_t crc = e57::crc32c(file.data() + page * 1024, 1020);
    file[page * 1024 + 1020] = uint8_t(crc >> 24);
    file[page * 1024 + 1021] = uint8_t(crc >> 16);
    file[page * 1024 + 1022] = uint8_t(crc >> 8);
    file[page * 1024 + 1023] = uint8_t(crc);
}

inline void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The XML of a file with one scan whose points have the given prototype fields (XML text of
// the fields) and record count, stored at `fileOffset`. `scanExtra` goes into the scan.
inline std::string scanXml(const std::string& prototypeFields, uint64_t recordCount, uint64_t fileOffset,
                           const std::string& scanExtra = std::string(), const std::string& rootExtra = std::string())
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<e57Root type=\"Structure\" xmlns=\"http://www.astm.org/COMMIT/E57/2010-e57-v1.0\"") +
           " xmlns:nor=\"http://www.libe57.org/E57_NOR_surface_normals.txt\">\n"
           "<formatName type=\"String\"><![CDATA[ASTM E57 3D Imaging Data File]]></formatName>\n"
           "<guid type=\"String\"><![CDATA[test-file]]></guid>\n"
           "<versionMajor type=\"Integer\">1</versionMajor><versionMinor type=\"Integer\"/>\n" +
           rootExtra +
           "<data3D type=\"Vector\" allowHeterogeneousChildren=\"1\">\n"
           "<vectorChild type=\"Structure\">\n<guid type=\"String\"><![CDATA[scan-0]]></guid>\n" +
           scanExtra + "<points type=\"CompressedVector\" fileOffset=\"" + std::to_string(fileOffset) +
           "\" recordCount=\"" + std::to_string(recordCount) + "\">\n<prototype type=\"Structure\">\n" +
           prototypeFields +
           "</prototype>\n<codecs type=\"Vector\" allowHeterogeneousChildren=\"1\"></codecs>\n</points>\n"
           "</vectorChild>\n</data3D>\n<images2D type=\"Vector\" allowHeterogeneousChildren=\"1\"></images2D>\n"
           "</e57Root>\n";
}

}  // namespace e57test
