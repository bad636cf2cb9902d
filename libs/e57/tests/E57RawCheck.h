/*
 * Turns a file into plain data in steps that build on each other. readRaw loads the whole file,
 * strips the page checksums and joins the payloads into one logical array, on which all later
 * offsets work. readSection takes that result and a physical offset, walks the packets and joins
 * the pieces of each bytestream; unpackStream then turns one stream into integers. xmlAttribute
 * picks single values out of the XML text, such as the offset that readSection needs. Failures are
 * reported through the error strings of the results, so a caller should look at these before using
 * the data.
 */
#pragma once
// Test-only, independent decoding of an E57 file straight from its bytes: the pages and their
// CRC-32C (computed bit by bit here, not with the library's tables or instructions), the
// header, the XML text, and the data packets of a compressed-vector section. Written so that
// files made by the library's writer are not judged only by the library's own reader.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace e57test {

// Works on the reflected form of the polynomial, so bits leave at the low end. With n = 0 the loop
// is skipped and the result is ~0xFFFFFFFF = 0.
inline uint32_t crc32cBitwise(const uint8_t* p, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
    }
    return ~c;
}

// Several checks write to the same error string, so after more than one failure it holds the last
// one found; badPages keeps its count regardless.
struct RawE57
{
    std::string error;          // empty when every check passed
    uint64_t fileSize = 0;
    uint64_t pages = 0;
    uint64_t badPages = 0;
    uint32_t major = 0, minor = 0;
    uint64_t physicalLength = 0, xmlOffset = 0, xmlLength = 0, pageSize = 0;
    std::vector<uint8_t> logical;  // payload bytes of all pages
    std::string xml;

    // Each full page before the offset contributes 1020 bytes instead of 1024. Physical 2096 is
    // page 2, byte 48, and becomes 2 * 1020 + 48 = 2088. The result is meaningful only if the
    // offset does not point into the last four bytes of a page.
    static uint64_t toLogical(uint64_t physical) { return physical / 1024 * 1020 + physical % 1024; }

    // Reads little-endian by starting at the highest byte and shifting it up. The caller must make
    // sure that at + 7 lies inside logical.
    uint64_t u64(uint64_t at) const
    {
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | logical[at + i];
        return v;
    }
    uint16_t u16(uint64_t at) const { return uint16_t(logical[at] | (logical[at + 1] << 8)); }
};

inline RawE57 readRaw(const std::string& path)
{
    RawE57 r;
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    r.fileSize = bytes.size();
    // A file that cannot be opened yields no bytes and ends here as well.
    if (bytes.empty() || bytes.size() % 1024) {
        r.error = "size is not a whole number of pages";
        return r;
    }
    r.pages = bytes.size() / 1024;
    for (uint64_t p = 0; p < r.pages; ++p) {
        const uint8_t* page = bytes.data() + p * 1024;
        // The checksum is stored most significant byte first, the opposite of the header fields.
        const uint32_t stored = (uint32_t(page[1020]) << 24) | (uint32_t(page[1021]) << 16) |
                                (uint32_t(page[1022]) << 8) | uint32_t(page[1023]);
        // A damaged page is counted but its payload is still appended, since leaving it out would
        // shift every logical offset after it.
        if (stored != crc32cBitwise(page, 1020)) ++r.badPages;
        r.logical.insert(r.logical.end(), page, page + 1020);
    }
    if (r.badPages) r.error = "pages with a bad checksum";
    if (std::memcmp(r.logical.data(), "ASTM-E57", 8) != 0) r.error = "bad signature";
    std::memcpy(&r.major, r.logical.data() + 8, 4);
    std::memcpy(&r.minor, r.logical.data() + 12, 4);
    r.physicalLength = r.u64(16);
    r.xmlOffset = r.u64(24);
    r.xmlLength = r.u64(32);
    r.pageSize = r.u64(40);
    if (r.physicalLength != r.fileSize) r.error = "header length differs from the file size";
    if (r.pageSize != 1024) r.error = "page size is not 1024";
    if (r.xmlOffset % 1024 >= 1020) r.error = "XML offset points into a checksum";
    const uint64_t xmlStart = RawE57::toLogical(r.xmlOffset);
    // This must come before the assignment below, which copies xmlLength bytes without a check of
    // its own.
    if (xmlStart + r.xmlLength > r.logical.size()) {
        r.error = "XML section reaches past the end";
        return r;
    }
    r.xml.assign(reinterpret_cast<const char*>(r.logical.data() + xmlStart), r.xmlLength);
    return r;
}

// The bytestreams of one compressed-vector section, each joined over all data packets.
struct RawSection
{
    std::string error;
    uint64_t sectionLength = 0;
    uint64_t dataPackets = 0;
    uint64_t largestPacket = 0;
    std::vector<std::vector<uint8_t>> streams;
};

inline RawSection readSection(const RawE57& f, uint64_t fileOffset)
{
    RawSection s;
    const uint64_t start = RawE57::toLogical(fileOffset);
    // The section header takes 32 bytes, and its first byte must be 1.
    if (start + 32 > f.logical.size() || f.logical[start] != 1) {
        s.error = "no compressed-vector section header";
        return s;
    }
    // The length includes the header and is counted in logical bytes, so it is added to start
    // without conversion.
    s.sectionLength = f.u64(start + 8);
    const uint64_t end = start + s.sectionLength;
    if (end > f.logical.size()) {
        s.error = "section reaches past the end";
        return s;
    }
    // The data offset in the header is physical, unlike the length. Zero means there is no data,
    // and the loop is then skipped.
    uint64_t at = f.u64(start + 16) ? RawE57::toLogical(f.u64(start + 16)) : end;
    // 32 bytes is the header alone, so no packet is looked for, whatever the data offset says.
    if (s.sectionLength == 32) at = end;
    while (at < end) {
        const uint8_t type = f.logical[at];
        // The field stores the length minus one, so 16 bits can describe up to 65536 bytes. As a
        // valid length is a multiple of 4 and at least 1, each pass moves on by 4 bytes or more
        // and the loop ends.
        const uint64_t length = uint64_t(f.u16(at + 2)) + 1;
        if (length % 4 != 0 || at + length > end) {
            s.error = "packet length " + std::to_string(length) + " is not valid";
            return s;
        }
        s.largestPacket = std::max(s.largestPacket, length);
        if (type == 1) {
            ++s.dataPackets;
            const uint16_t count = f.u16(at + 4);
            if (count == 0) {
                s.error = "data packet without bytestreams";
                return s;
            }
            // The first data packet fixes the number of streams, and later ones have to match it.
            // Stream i can therefore be joined by its position alone.
            if (s.streams.empty()) s.streams.resize(count);
            if (s.streams.size() != count) {
                s.error = "bytestream count changes between packets";
                return s;
            }
            // A 6-byte packet header and one 2-byte length per stream come before the payload.
            // With two streams it starts at byte 10.
            uint64_t pos = at + 6 + 2 * uint64_t(count);
            for (uint16_t i = 0; i < count; ++i) {
                const uint16_t len = f.u16(at + 6 + 2 * i);
                // Only an overrun is an error; the lengths may add up to less, because packets are
                // padded to a multiple of 4.
                if (pos + len > at + length) {
                    s.error = "bytestreams overrun their packet";
                    return s;
                }
                s.streams[i].insert(s.streams[i].end(), f.logical.begin() + long(pos), f.logical.begin() + long(pos + len));
                pos += len;
            }
        } else if (type != 0 && type != 2) {
            // Types 0 and 2 are stepped over without being decoded, but they still count towards
            // largestPacket.
            s.error = "unknown packet type";
            return s;
        }
        at += length;
    }
    return s;
}

// Unsigned values of `width` bits, least significant bit first.
inline std::vector<uint64_t> unpackStream(const std::vector<uint8_t>& bytes, unsigned width, size_t count)
{
    std::vector<uint64_t> out;
    uint64_t bit = 0;
    for (size_t i = 0; i < count; ++i) {
        uint64_t v = 0;
        for (unsigned k = 0; k < width; ++k, ++bit) {
            // When the bytes run out, the unfinished value is dropped and fewer than count values
            // come back. One byte at width 3 gives two values, as the third would need bit 8.
            // Width 0 never gets here and yields count zeros.
            if (bit / 8 >= bytes.size()) return out;
            if ((bytes[bit / 8] >> (bit % 8)) & 1u) v |= uint64_t(1) << k;
        }
        out.push_back(v);
    }
    return out;
}

// The value of the XML attribute `name` of the first element `tag` (opening "<tag ").
inline std::string xmlAttribute(const std::string& xml, const std::string& tag, const std::string& name, size_t from = 0)
{
    // The space after the tag keeps longer names with the same beginning from matching.
    const size_t t = xml.find("<" + tag + " ", from);
    if (t == std::string::npos) return {};
    const size_t close = xml.find('>', t);
    const size_t a = xml.find(" " + name + "=\"", t);
    // A match behind the closing bracket belongs to a later element. The empty result for a
    // missing attribute looks the same as that for an attribute with an empty value.
    if (a == std::string::npos || a > close) return {};
    // Skips the leading space, the name, the equals sign and the opening quote, which makes
    // name.size() + 3 characters.
    const size_t b = a + name.size() + 3;
    return xml.substr(b, xml.find('"', b) - b);
}

}  // namespace e57test
