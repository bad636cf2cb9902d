// Reading the records of a compressed vector: its binary section is a sequence of packets;
// data packets carry one chunk of every field's bytestream, index and empty packets are
// skipped. Each requested field's bytestream is decoded (bit-packed integers or IEEE floats)
// and converted straight into the caller's buffer.

#include "e57/BitUnpack.h"
#include "e57/E57Internal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace e57 {

// ---- SourceDestBuffer --------------------------------------------------------------------

namespace {
// Common body of the constructors below: it checks the arguments and then records them. The memory
// at base is not copied, so the caller has to keep it alive for as long as records are read into
// it.
std::shared_ptr<SourceDestBufferImpl> makeBuffer(const ImageFile& imf, const std::string& pathName, void* base,
                                                 MemoryRepresentation rep, size_t elementSize, size_t capacity,
                                                 bool doConversion, bool doScaling, size_t stride)
{
    if (!imf.isOpen()) E57_THROW(ErrorImageFileNotOpen, "fileName=" + imf.fileName());
    // An empty buffer (capacity 0, e.g. the data of an empty vector) is allowed; reads
    // through it deliver nothing.
    if (!base && capacity > 0) E57_THROW(ErrorBadBuffer, "pathName=" + pathName + " base is null");
    // Elements may lie further apart than their size, as inside an array of structs, but never
    // closer, since neighbours would then overwrite each other: a double needs a stride of at
    // least 8.
    if (stride < elementSize)
        E57_THROW(ErrorBadBuffer, "pathName=" + pathName + " stride=" + std::to_string(stride) + " is smaller than an element");
    auto b = std::make_shared<SourceDestBufferImpl>();
    b->file = imf.impl();
    b->pathName = pathName;
    b->rep = rep;
    b->base = static_cast<char*>(base);
    b->capacity = capacity;
    b->doConversion = doConversion;
    b->doScaling = doScaling;
    b->stride = stride;
    return b;
}
}  // namespace

// Each expansion defines one constructor and takes both the element size and the representation
// tag from the same line, so the two cannot disagree for a given pointer type.
#define XOL_E57_SDB_CTOR(T, REP)                                                                                       \
    SourceDestBuffer::SourceDestBuffer(const ImageFile& imf, const std::string& pathName, T* base, size_t capacity,  \
                                       bool doConversion, bool doScaling, size_t stride)                             \
        : m_impl(makeBuffer(imf, pathName, base, REP, sizeof(T), capacity, doConversion, doScaling, stride))         \
    {                                                                                                                 \
    }
XOL_E57_SDB_CTOR(int8_t, Int8)
XOL_E57_SDB_CTOR(uint8_t, UInt8)
XOL_E57_SDB_CTOR(int16_t, Int16)
XOL_E57_SDB_CTOR(uint16_t, UInt16)
XOL_E57_SDB_CTOR(int32_t, Int32)
XOL_E57_SDB_CTOR(uint32_t, UInt32)
XOL_E57_SDB_CTOR(int64_t, Int64)
XOL_E57_SDB_CTOR(float, Real32)
XOL_E57_SDB_CTOR(double, Real64)
#undef XOL_E57_SDB_CTOR

std::string SourceDestBuffer::pathName() const { return m_impl->pathName; }
MemoryRepresentation SourceDestBuffer::memoryRepresentation() const { return m_impl->rep; }
size_t SourceDestBuffer::capacity() const { return m_impl->capacity; }
bool SourceDestBuffer::doConversion() const { return m_impl->doConversion; }
bool SourceDestBuffer::doScaling() const { return m_impl->doScaling; }
size_t SourceDestBuffer::stride() const { return m_impl->stride; }

// ---- the reader --------------------------------------------------------------------------

namespace {

// Also the length of the scratch arrays m_raw, m_ints and m_reals, so no step may hand on more
// values than this.
constexpr size_t kDecodeChunk = 1024;  // values decoded per inner step
// unpackBits loads 8 bytes from the byte where a value starts and may look at a ninth. For a value
// in the last data byte that reaches 8 bytes past the end, which this padding covers.
constexpr size_t kPad = 16;      // zero bytes kept after the stream data (64-bit loads)

void integralLimits(MemoryRepresentation r, int64_t& lo, int64_t& hi)
{
    // The lambda's argument serves only to carry a type; its value is not used. For Int8 the
    // limits become -128 and 127.
    withIntegerType(r, [&](auto t) {
        lo = std::numeric_limits<decltype(t)>::min();
        hi = std::numeric_limits<decltype(t)>::max();
    });
}

// Narrows without a check, so callers must have range-checked the values first. Copying with
// memcpy allows any alignment of base and stride, and the bytes between elements stay untouched:
// with stride 24, element 2 starts at byte 48.
template <typename T>
void storeIntegers(char* base, size_t stride, size_t index, const int64_t* v, size_t n)
{
    char* p = base + index * stride;
    for (size_t i = 0; i < n; ++i, p += stride) {
        const T t = static_cast<T>(v[i]);
        std::memcpy(p, &t, sizeof(T));
    }
}

// n values into an integer buffer of any width from element destIndex on (already checked
// to fit).
void storeIntegerBuffer(const SourceDestBufferImpl& b, size_t destIndex, const int64_t* v, size_t n)
{
    withIntegerType(b.rep, [&](auto t) { storeIntegers<decltype(t)>(b.base, b.stride, destIndex, v, n); });
}

// The cast to float needs a value within float range, which deliverReals establishes beforehand;
// infinities and NaN pass through.
template <typename T>
void storeReals(char* base, size_t stride, size_t index, const double* v, size_t n)
{
    char* p = base + index * stride;
    for (size_t i = 0; i < n; ++i, p += stride) {
        const T t = static_cast<T>(v[i]);
        std::memcpy(p, &t, sizeof(T));
    }
}

// How one field's values travel from the bytestream into its buffer.
enum class Path
{
    IntToInt,     // Integer (or unscaled ScaledInteger) into an integer buffer
    IntToReal,    // Integer (or unscaled ScaledInteger) into a floating buffer, converted
    ScaledToReal, // ScaledInteger, scaled, into a floating buffer
    ScaledToInt,  // ScaledInteger, scaled, rounded into an integer buffer
    RealToReal,   // Float into a floating buffer
    RealToInt,    // Float rounded into an integer buffer
};

// Decoding state of one requested field, kept between packets and between read() calls. append()
// adds bytes at the end, decode() advances bitPos from the front, and compact() drops what was
// used. bitPos never passes size * 8, because decode() is asked for no more than available()
// values.
struct Stream
{
    // Not owned: it points into the prototype of the vector that the reader holds in m_cv.
    const NodeImpl* leaf = nullptr;
    std::string path;
    size_t bytestream = 0;  // index of the field's bytestream in a data packet
    std::shared_ptr<SourceDestBufferImpl> buf;
    // Examined by deliverIntegers only; deliverReals goes by the buffer's representation instead.
    Path path_ = Path::IntToInt;
    bool isFloat = false;
    // Follows from the field, not from the buffer. 0 marks a field whose minimum equals its
    // maximum, which takes no bits in the file.
    unsigned width = 0;   // bits per value (bit-packed) or bytes*8 (floats)
    // Consulted for IntToInt only. Values rounded from doubles are compared with lo and hi in any
    // case.
    bool checkRange = false;
    int64_t lo = 0, hi = 0;  // integer buffer limits

    std::vector<uint8_t> data;  // pending bytestream bytes plus kPad zero bytes
    size_t size = 0;            // pending bytes
    uint64_t bitPos = 0;        // next value's bit within data

    // Growth at least doubles the storage, so many small packets do not cause a reallocation each.
    // The padding is cleared every time because the reused storage may still hold old bytes there.
    void append(const uint8_t* p, size_t n)
    {
        if (data.size() < size + n + kPad) data.resize(std::max(size + n + kPad, data.size() * 2));
        std::memcpy(data.data() + size, p, n);
        size += n;
        std::memset(data.data() + size, 0, kPad);
    }

    // Removes the fully consumed bytes and keeps a partly used one, whose remaining bits belong to
    // the next value. With bitPos 29, three bytes go and bitPos becomes 5. The ranges can overlap,
    // hence memmove.
    void compact()
    {
        const size_t consumed = static_cast<size_t>(bitPos >> 3);
        if (consumed == 0) return;
        std::memmove(data.data(), data.data() + consumed, size - consumed);
        size -= consumed;
        bitPos &= 7;
        std::memset(data.data() + size, 0, kPad);
    }

    // Counts complete values only. With 4 bytes pending, bitPos 5 and width 10, 27 bits remain:
    // two values, while the last 7 bits wait for the next packet.
    uint64_t available() const
    {
        // A constant field never waits for data. The caller limits this count to the records it
        // wants, and returning here also avoids a division by zero.
        if (width == 0) return UINT64_MAX;
        return (uint64_t(size) * 8 - bitPos) / width;
    }
};

}  // namespace

// The constructor matches buffers to fields and chooses a conversion path for each, so that
// mismatches show up before any record is read. read() then alternates between decoding pending
// bytes and fetching a packet until every buffer holds the same number of records.
class CompressedVectorReaderImpl
{
public:
    CompressedVectorReaderImpl(const std::shared_ptr<NodeImpl>& cv, const std::vector<SourceDestBuffer>& dbufs);
    unsigned read();
    // Releases the pending bytes and the references to the buffers; a later read() throws
    // ErrorReaderNotOpen.
    void close() { m_open = false; m_streams.clear(); }
    bool isOpen() const { return m_open; }

private:
    void readPacket();
    void decode(Stream& s, size_t destIndex, size_t n);
    void deliverIntegers(Stream& s, size_t destIndex, const uint64_t* raw, size_t n);
    void deliverReals(Stream& s, size_t destIndex, const double* v, size_t n);

    std::shared_ptr<NodeImpl> m_cv;
    std::shared_ptr<ImageFileImpl> m_file;
    std::vector<Stream> m_streams;
    // Counts all fields of the prototype, including those without a buffer, since a data packet
    // holds a bytestream for each.
    size_t m_bytestreamCount = 0;
    size_t m_capacity = 0;
    uint64_t m_recordCount = 0;
    // Total over all read() calls, raised only after every stream has supplied its share.
    uint64_t m_delivered = 0;
    uint64_t m_sectionEnd = 0;   // logical
    uint64_t m_nextPacket = 0;   // logical
    std::vector<uint8_t> m_packet;
    bool m_open = true;

    // scratch
    std::vector<uint64_t> m_raw;
    // Used twice for a scaled value going into an integer buffer: first for the unscaled integers,
    // then for the rounded results. That works because deliverIntegers has moved everything into
    // m_reals before deliverReals overwrites this array.
    std::vector<int64_t> m_ints;
    std::vector<double> m_reals;
};

CompressedVectorReaderImpl::CompressedVectorReaderImpl(const std::shared_ptr<NodeImpl>& cv,
                                                       const std::vector<SourceDestBuffer>& dbufs)
    : m_cv(cv), m_file(cv->openFile())
{
    // Must come before dbufs.front() below, which needs at least one buffer.
    if (dbufs.empty()) E57_THROW(ErrorBadAPIArgument, "element " + cv->pathName() + " no buffers given");
    m_recordCount = static_cast<uint64_t>(CompressedVectorNode(Node(cv)).childCount());

    if (cv->codecs && !cv->codecs->children.empty())
        E57_THROW(ErrorBadCodecs, "element " + cv->pathName() + " uses codecs other than bit-packing");

    // A field's position in this list is also the number of its bytestream in each data packet, so
    // the order must not be changed.
    const auto leaves = prototypeLeaves(*cv->prototype);
    m_bytestreamCount = leaves.size();

    // The first buffer's capacity is the most records one read() delivers; it is passed along for
    // the matching of every buffer.
    m_capacity = dbufs.front().capacity();
    for (const SourceDestBuffer& d : dbufs) {
        const auto& b = d.impl();
        std::string want;
        const size_t idx = bufferField(*cv->prototype, leaves, *b, m_file, m_capacity, want);
        if (idx == leaves.size()) {
            // A path that exists but names an inner node gets a different error from one that does
            // not exist at all.
            if (cv->prototype->lookup(want))
                E57_THROW(ErrorBadPrototype, "field " + want + " of " + cv->pathName() + " is not a terminal field");
            E57_THROW(ErrorPathUndefined, "the prototype of " + cv->pathName() + " has no field " + b->pathName);
        }
        // Compares the resolved field rather than the text of the path.
        for (const Stream& s : m_streams)
            if (s.bytestream == idx) E57_THROW(ErrorBufferDuplicatePathName, "two buffers for field " + want);

        Stream s;
        s.leaf = leaves[idx].second;
        s.path = want;
        s.bytestream = idx;
        s.buf = b;
        const bool intBuf = isIntegral(b->rep);
        integralLimits(b->rep, s.lo, s.hi);
        switch (s.leaf->kind) {
        case TypeInteger:
        case TypeScaledInteger: {
            // A range of 0..1000 gives 10 bits, since 1000 lies between 512 and 1023.
            s.width = bitWidthForRange(s.leaf->intMinimum, s.leaf->intMaximum);
            // Without doScaling a ScaledInteger is handled like a plain Integer, and its scale and
            // offset are not applied.
            const bool scaled = s.leaf->kind == TypeScaledInteger && b->doScaling;
            if (scaled) {
                s.path_ = intBuf ? Path::ScaledToInt : Path::ScaledToReal;
                // Rounding to an integer loses the fraction, so it has to be allowed by
                // doConversion. Scaling into a floating buffer needs no such permission.
                if (intBuf && !b->doConversion)
                    E57_THROW(ErrorConversionRequired, "field " + want + " is scaled into an integer buffer");
                s.checkRange = true;
            } else if (intBuf) {
                s.path_ = Path::IntToInt;
                // Decoded values lie in [minimum, minimum + 2^width - 1]; check each value only
                // when that span does not fit the buffer's type.
                const int64_t top = s.width >= 63 ? kInt64Max
                                                  : static_cast<int64_t>(std::min<uint64_t>(
                                                        uint64_t(s.leaf->intMinimum) + ((uint64_t(1) << s.width) - 1),
                                                        uint64_t(kInt64Max)));
                // A field 0..200 has width 8 and top 255: UInt8 needs no check, Int8 does. If
                // minimum and top are both negative, the unsigned comparison turns top into
                // kInt64Max, which can only add checks, never drop a needed one.
                s.checkRange = s.leaf->intMinimum < s.lo || top > s.hi || s.width >= 63;
            } else {
                if (!b->doConversion)
                    E57_THROW(ErrorConversionRequired, "field " + want + " is an integer field read into a floating buffer");
                s.path_ = Path::IntToReal;
            }
            break;
        }
        case TypeFloat:
            s.isFloat = true;
            // The bytes in the file depend on the field's precision alone; a single-precision
            // field may still fill a Real64 buffer, or the reverse.
            s.width = s.leaf->precision == PrecisionSingle ? 32 : 64;
            if (intBuf) {
                if (!b->doConversion)
                    E57_THROW(ErrorConversionRequired, "field " + want + " is a floating field read into an integer buffer");
                s.path_ = Path::RealToInt;
            } else {
                s.path_ = Path::RealToReal;
            }
            break;
        default:
            E57_THROW(ErrorBadPrototype, "field " + want + " of " + cv->pathName() + " is of a kind that cannot be read");
        }
        m_streams.push_back(std::move(s));
    }

    PagedFile& pf = m_file->paged();
    const CVSection section = readCVSection(*cv, pf);
    m_sectionEnd = section.start + section.length;
    // The data offset of a vector without records is not examined; read() returns 0 before it
    // would look for a packet.
    if (m_recordCount > 0) {
        m_nextPacket = pf.physicalToLogical(section.dataPhysicalOffset, "dataPhysicalOffset");
        // The first packet has to lie behind the section header and before the end of the section.
        if (m_nextPacket < section.start + kCVSectionHeaderSize || m_nextPacket >= m_sectionEnd)
            E57_THROW(ErrorBadCVHeader, "element " + cv->pathName() + " data offset lies outside its section");
    } else {
        m_nextPacket = m_sectionEnd;
    }
    // The packet length is a 16-bit field plus one, so at most 65536 bytes are ever loaded into
    // this buffer.
    m_packet.resize(kMaxPacketLength);
    m_raw.resize(kDecodeChunk);
    m_ints.resize(kDecodeChunk);
    m_reals.resize(kDecodeChunk);
}

// Each call either appends one data packet to the streams or throws. Since m_nextPacket moves
// forward on every pass, a section that runs out of data ends in an error and not in an endless
// loop.
void CompressedVectorReaderImpl::readPacket()
{
    PagedFile& pf = m_file->paged();
    for (;;) {
        // Four bytes are enough to learn a packet's type and length. The check also ensures that
        // the subtraction from m_sectionEnd below cannot wrap.
        if (m_nextPacket + 4 > m_sectionEnd)
            E57_THROW(ErrorBadCVPacket, "element " + m_cv->pathName() + " section ends before all " +
                                            std::to_string(m_recordCount) + " records were read");
        uint8_t head[4];
        pf.readLogical(m_nextPacket, head, 4);
        // Stored little-endian as length minus one: bytes 1F 00 mean 32, and FF FF means 65536.
        const size_t length = size_t(head[2] | (head[3] << 8)) + 1;
        if (length > m_sectionEnd - m_nextPacket || length < 4)
            E57_THROW(ErrorBadCVPacket, "element " + m_cv->pathName() + " packet of " + std::to_string(length) +
                                            " bytes at logical offset " + std::to_string(m_nextPacket) + " overruns its section");
        const uint64_t at = m_nextPacket;
        // Advanced before the type is examined, so that skipped packets are passed over too.
        m_nextPacket += length;
        if (head[0] == kIndexPacket || head[0] == kEmptyPacket) continue;
        if (head[0] != kDataPacket)
            E57_THROW(ErrorBadCVPacket, "element " + m_cv->pathName() + " unknown packet type " + std::to_string(head[0]));
        // Loaded again from its first byte, so that the indexes below are offsets within the
        // packet.
        pf.readLogical(at, m_packet.data(), length);
        // The stream count occupies bytes 4 and 5; in a shorter packet they would be left over
        // from an earlier one.
        if (length < 6) E57_THROW(ErrorBadCVPacket, "data packet too short");
        const size_t count = size_t(m_packet[4] | (m_packet[5] << 8));
        if (count != m_bytestreamCount)
            E57_THROW(ErrorBadCVPacket, "element " + m_cv->pathName() + " data packet has " + std::to_string(count) +
                                            " bytestreams, the prototype " + std::to_string(m_bytestreamCount));
        // The bytestreams begin after the table of 2-byte lengths: with three streams, at byte 12.
        size_t pos = 6 + 2 * count;
        if (pos > length) E57_THROW(ErrorBadCVPacket, "data packet header overruns the packet");
        std::vector<std::pair<size_t, size_t>> spans(count);  // offset, length
        for (size_t i = 0; i < count; ++i) {
            const size_t len = size_t(m_packet[6 + 2 * i] | (m_packet[7 + 2 * i] << 8));
            // pos never exceeds length here, so the subtraction cannot wrap. Bytes after the last
            // stream are ignored, which allows for padding.
            if (len > length - pos) E57_THROW(ErrorBadCVPacket, "bytestream buffers overrun the data packet");
            spans[i] = {pos, len};
            pos += len;
        }
        // Only requested fields take their bytes; the spans of the others are dropped.
        for (Stream& s : m_streams) {
            const auto [off, len] = spans[s.bytestream];
            if (len) s.append(m_packet.data() + off, len);
        }
        return;
    }
}

// Turns offsets from the field minimum back into values and passes them on along the path chosen
// in the constructor. n is at most kDecodeChunk.
void CompressedVectorReaderImpl::deliverIntegers(Stream& s, size_t destIndex, const uint64_t* raw, size_t n)
{
    const int64_t minimum = s.leaf->intMinimum;
    int64_t* v = m_ints.data();
    // Added as unsigned, because a signed sum could overflow for wide ranges. With minimum -100, a
    // raw value of 250 becomes 150.
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<int64_t>(uint64_t(minimum) + raw[i]);
    SourceDestBufferImpl& b = *s.buf;
    switch (s.path_) {
    case Path::IntToInt:
        // The whole chunk is checked before it is stored, so a chunk with an unsuitable value
        // leaves its part of the buffer unwritten.
        if (s.checkRange)
            for (size_t i = 0; i < n; ++i)
                if (v[i] < s.lo || v[i] > s.hi)
                    E57_THROW(ErrorValueNotRepresentable, "field " + s.path + " value=" + std::to_string(v[i]) +
                                                              " does not fit its buffer");
        storeIntegerBuffer(b, destIndex, v, n);
        return;
    case Path::IntToReal: {
        double* d = m_reals.data();
        // A double holds every integer only up to 2^53; beyond that the value is rounded, so 2^53
        // + 1 arrives as 2^53.
        for (size_t i = 0; i < n; ++i) d[i] = static_cast<double>(v[i]);
        deliverReals(s, destIndex, d, n);
        return;
    }
    // Reached by ScaledToReal and ScaledToInt; Float fields go from decode() straight to
    // deliverReals. With scale 0.001 and offset 10, the stored integer 2500 yields 12.5.
    default: {  // scaled
        double* d = m_reals.data();
        const double scale = s.leaf->scale, offset = s.leaf->offset;
        for (size_t i = 0; i < n; ++i) d[i] = static_cast<double>(v[i]) * scale + offset;
        deliverReals(s, destIndex, d, n);
        return;
    }
    }
}

// Last step for everything that exists as doubles: Float fields, scaled values and integers bound
// for floating buffers.
void CompressedVectorReaderImpl::deliverReals(Stream& s, size_t destIndex, const double* v, size_t n)
{
    SourceDestBufferImpl& b = *s.buf;
    if (b.rep == Real64) {
        storeReals<double>(b.base, b.stride, destIndex, v, n);
        return;
    }
    if (b.rep == Real32) {
        // Only finite values can be too large, such as 1e39; infinities and NaN have a float form
        // and are let through.
        for (size_t i = 0; i < n; ++i)
            if (std::isfinite(v[i]) && std::fabs(v[i]) > double(FLT_MAX))
                E57_THROW(ErrorValueNotRepresentable, "field " + s.path + " value=" + std::to_string(v[i]) +
                                                          " does not fit a single-precision buffer");
        storeReals<float>(b.base, b.stride, destIndex, v, n);
        return;
    }
    // Rounded into an integer buffer (conversion was allowed when the reader was made).
    int64_t* iv = m_ints.data();
    for (size_t i = 0; i < n; ++i) {
        // Rounds in the current floating-point mode, by default to the nearest integer with ties
        // to even: 2.5 gives 2 and 3.5 gives 4.
        const double r = std::nearbyint(v[i]);
        // fitsInt64 has to come first, since casting a double outside the int64 range is undefined
        // behaviour.
        if (!fitsInt64(r) || static_cast<int64_t>(r) < s.lo || static_cast<int64_t>(r) > s.hi)
            E57_THROW(ErrorValueNotRepresentable, "field " + s.path + " value=" + std::to_string(v[i]) +
                                                      " does not fit its buffer");
        iv[i] = static_cast<int64_t>(r);
    }
    storeIntegerBuffer(b, destIndex, iv, n);
}

// Decodes the next n values of one stream into the elements from destIndex on. n must not exceed
// s.available(). The work is split to suit the scratch arrays: 2500 values go as 1024, 1024 and
// 452.
void CompressedVectorReaderImpl::decode(Stream& s, size_t destIndex, size_t n)
{
    while (n > 0) {
        const size_t k = std::min(n, kDecodeChunk);
        if (s.isFloat) {
            double* d = m_reals.data();
            // Exact for floats: bitPos starts at 0 and moves by 32 or 64 bits, so it is a multiple
            // of 8.
            const uint8_t* p = s.data.data() + (s.bitPos >> 3);
            if (s.width == 32) {
                for (size_t i = 0; i < k; ++i) {
                    float f;
                    // The position in the stream need not be aligned for a float, so the bytes are
                    // copied.
                    std::memcpy(&f, p + 4 * i, 4);
                    d[i] = f;
                }
            } else {
                std::memcpy(d, p, 8 * k);
            }
            deliverReals(s, destIndex, d, k);
        } else if (s.width == 0) {
            // All offsets are zero, so each value becomes the field minimum without touching the
            // bytestream.
            std::fill_n(m_raw.data(), k, uint64_t(0));
            deliverIntegers(s, destIndex, m_raw.data(), k);
        } else {
            unpackBits(s.data.data(), s.bitPos, s.width, k, m_raw.data());
            deliverIntegers(s, destIndex, m_raw.data(), k);
        }
        s.bitPos += uint64_t(k) * s.width;
        destIndex += k;
        n -= k;
    }
    // Done once after all chunks, so the remaining bytes are moved at most once per call.
    if (s.width) s.compact();
}

// Fills the buffers from element 0 and returns the number of records. With 2500 records and
// capacity 1000, successive calls return 1000, 1000, 500 and then 0.
unsigned CompressedVectorReaderImpl::read()
{
    if (!m_open) E57_THROW(ErrorReaderNotOpen, "element " + m_cv->pathName());
    if (!m_file->open) E57_THROW(ErrorImageFileNotOpen, "fileName=" + m_file->fileName);
    const uint64_t want64 = std::min<uint64_t>(m_capacity, m_recordCount - m_delivered);
    // Limited so that the count fits the unsigned return value.
    const size_t want = static_cast<size_t>(std::min<uint64_t>(want64, UINT32_MAX));
    if (want == 0) return 0;
    // Kept per stream, because a packet need not hold the same number of records for every field.
    std::vector<size_t> done(m_streams.size(), 0);
    for (;;) {
        bool all = true;
        for (size_t i = 0; i < m_streams.size(); ++i) {
            Stream& s = m_streams[i];
            // Takes what is pending, up to the goal. If 1000 are wanted and one stream has 600
            // values and another 1100, the first waits for the next packet and the second keeps
            // 100 for the next call.
            const size_t k = static_cast<size_t>(std::min<uint64_t>(want - done[i], s.available()));
            if (k) decode(s, done[i], k);
            done[i] += k;
            if (done[i] < want) all = false;
        }
        // Tested before a packet is fetched, so bytes left from earlier calls are used up first
        // and nothing is read past the last record needed.
        if (all) break;
        readPacket();
    }
    m_delivered += want;
    return static_cast<unsigned>(want);
}

CompressedVectorReader::CompressedVectorReader(std::shared_ptr<CompressedVectorReaderImpl> impl)
    : m_impl(std::move(impl))
{
}
unsigned CompressedVectorReader::read() { return m_impl->read(); }
void CompressedVectorReader::close() { m_impl->close(); }
bool CompressedVectorReader::isOpen() const { return m_impl->isOpen(); }

// Every call creates a separate reader with its own position, starting at the first record.
CompressedVectorReader CompressedVectorNode::reader(const std::vector<SourceDestBuffer>& dbufs) const
{
    return CompressedVectorReader(std::make_shared<CompressedVectorReaderImpl>(m_impl, dbufs));
}

}  // namespace e57
