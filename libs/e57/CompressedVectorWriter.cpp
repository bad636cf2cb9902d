// Writing the records of a compressed vector: every prototype field becomes one bytestream
// (Integer and ScaledInteger values bit-packed as value - minimum in the fewest bits that hold
// the field's range, Floats as 4 or 8 little-endian bytes); the streams are cut into data
// packets of at most 64 KiB that each carry about the same records of every stream.
//
// Section layout: a 32-byte header (id 1, sectionLogicalLength, dataPhysicalOffset,
// indexPhysicalOffset = 0: no index packets), then the data packets. The header is written
// for real when the writer closes.

#include "e57/BitUnpack.h"
#include "e57/E57Internal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace e57 {
namespace {

constexpr size_t kChunk = 1024;  // values converted per inner step

template <typename T>
void loadIntegers(const char* base, size_t stride, size_t first, size_t n, int64_t* out)
{
    const char* p = base + first * stride;
    for (size_t i = 0; i < n; ++i, p += stride) {
        T t;
        std::memcpy(&t, p, sizeof(T));
        out[i] = static_cast<int64_t>(t);
    }
}

template <typename T>
void loadReals(const char* base, size_t stride, size_t first, size_t n, double* out)
{
    const char* p = base + first * stride;
    for (size_t i = 0; i < n; ++i, p += stride) {
        T t;
        std::memcpy(&t, p, sizeof(T));
        out[i] = static_cast<double>(t);
    }
}

// Element i..i+n of a buffer as int64 (integer buffers) ...
void fetchIntegers(const SourceDestBufferImpl& b, size_t first, size_t n, int64_t* out)
{
    withIntegerType(b.rep, [&](auto t) { loadIntegers<decltype(t)>(b.base, b.stride, first, n, out); });
}

// ... or as doubles (any buffer).
void fetchReals(const SourceDestBufferImpl& b, size_t first, size_t n, double* out)
{
    withValueType(b.rep, [&](auto t) { loadReals<decltype(t)>(b.base, b.stride, first, n, out); });
}

struct OutStream
{
    const NodeImpl* leaf = nullptr;
    std::string path;
    std::shared_ptr<SourceDestBufferImpl> buf;
    bool isFloat = false;
    bool single = false;
    bool scaled = false;     // ScaledInteger written from scaled values
    bool fromReals = false;  // integer field fed from a floating (or scaled) source
    unsigned width = 0;      // bits per value

    std::vector<uint8_t> bytes;  // whole bytes waiting for the next packet
    size_t size = 0;
    unsigned __int128 acc = 0;   // bits not yet in `bytes`, least significant first
    unsigned accBits = 0;

    uint8_t* reserve(size_t extra)
    {
        if (bytes.size() < size + extra) bytes.resize(std::max(size + extra, bytes.size() * 2));
        return bytes.data() + size;
    }

    // Moves the whole bytes of the bit accumulator out; with `all`, also a last partial byte
    // (padded with zero bits).
    void drainBits(bool all)
    {
        uint8_t* p = reserve(16);
        while (accBits >= 8 || (all && accBits > 0)) {
            *p++ = static_cast<uint8_t>(acc);
            acc >>= 8;
            accBits = accBits >= 8 ? accBits - 8 : 0;
        }
        size = static_cast<size_t>(p - bytes.data());
    }

    void pack(const uint64_t* u, size_t n)
    {
        if (width == 0 || n == 0) return;
        uint8_t* p = reserve(n * ((width + 7) / 8) + 16);
        if (width % 8 == 0 && accBits == 0) {
            const size_t w = width / 8;
            for (size_t i = 0; i < n; ++i, p += w) std::memcpy(p, &u[i], w);
        } else {
            unsigned __int128 a = acc;
            unsigned bits = accBits;
            for (size_t i = 0; i < n; ++i) {
                a |= static_cast<unsigned __int128>(u[i]) << bits;
                bits += width;
                if (bits >= 64) {
                    const uint64_t lo = static_cast<uint64_t>(a);
                    std::memcpy(p, &lo, 8);
                    p += 8;
                    a >>= 64;
                    bits -= 64;
                }
            }
            acc = a;
            accBits = bits;
        }
        size = static_cast<size_t>(p - bytes.data());
    }
};

}  // namespace

class CompressedVectorWriterImpl
{
public:
    CompressedVectorWriterImpl(const std::shared_ptr<NodeImpl>& cv, std::vector<SourceDestBuffer>& sbufs);
    ~CompressedVectorWriterImpl();
    void write(size_t n);
    void close();
    bool isOpen() const { return m_open; }

private:
    void encode(OutStream& s, size_t first, size_t n);
    void encodeIntegers(OutStream& s, size_t first, size_t n);
    void emitPacket(bool last);
    void finishSection(uint64_t records);
    void fail() noexcept;

    std::shared_ptr<NodeImpl> m_cv;
    std::shared_ptr<ImageFileImpl> m_file;
    std::vector<OutStream> m_streams;
    size_t m_capacity = 0;
    size_t m_recordsPerPacket = 0;
    size_t m_pending = 0;        // records encoded since the last packet
    uint64_t m_records = 0;
    uint64_t m_sectionStart = 0; // logical
    uint64_t m_firstPacket = 0;  // logical
    bool m_open = false;
    std::vector<uint8_t> m_packet;
    std::vector<int64_t> m_ints;
    std::vector<double> m_reals;
    std::vector<uint64_t> m_raw;
};

CompressedVectorWriterImpl::CompressedVectorWriterImpl(const std::shared_ptr<NodeImpl>& cv,
                                                       std::vector<SourceDestBuffer>& sbufs)
    : m_cv(cv), m_file(cv->openFile())
{
    if (!m_file->writable) E57_THROW(ErrorFileReadOnly, "element " + cv->pathName());
    if (cv->writerCreated) E57_THROW(ErrorSetTwice, "element " + cv->pathName() + " was written already");
    if (m_file->openWriters > 0)
        E57_THROW(ErrorTooManyWriters, "element " + cv->pathName() + " another compressed vector is being written");
    if (sbufs.empty()) E57_THROW(ErrorBadAPIArgument, "element " + cv->pathName() + " no buffers given");

    const auto leaves = prototypeLeaves(*cv->prototype);
    if (leaves.empty() || leaves.size() > 0xFFFF)
        E57_THROW(ErrorBadPrototype, "element " + cv->pathName() + " has " + std::to_string(leaves.size()) + " fields");

    m_capacity = sbufs.front().capacity();
    std::vector<std::shared_ptr<SourceDestBufferImpl>> byLeaf(leaves.size());
    for (const SourceDestBuffer& d : sbufs) {
        const auto& b = d.impl();
        std::string want;
        const size_t idx = bufferField(*cv->prototype, leaves, *b, m_file, m_capacity, want);
        if (idx == leaves.size())
            E57_THROW(ErrorPathUndefined, "the prototype of " + cv->pathName() + " has no field " + b->pathName);
        if (byLeaf[idx]) E57_THROW(ErrorBufferDuplicatePathName, "two buffers for field " + want);
        byLeaf[idx] = b;
    }

    uint64_t bitsPerRecord = 0;
    for (size_t i = 0; i < leaves.size(); ++i) {
        if (!byLeaf[i])
            E57_THROW(ErrorNoBufferForElement, "no buffer for field " + leaves[i].first + " of " + cv->pathName());
        OutStream s;
        s.leaf = leaves[i].second;
        s.path = leaves[i].first;
        s.buf = byLeaf[i];
        const bool intBuf = isIntegral(s.buf->rep);
        switch (s.leaf->kind) {
        case TypeFloat:
            s.isFloat = true;
            s.single = s.leaf->precision == PrecisionSingle;
            s.width = s.single ? 32 : 64;
            if (intBuf && !s.buf->doConversion)
                E57_THROW(ErrorConversionRequired, "field " + s.path + " is a floating field written from an integer buffer");
            break;
        case TypeInteger:
        case TypeScaledInteger:
            s.width = bitWidthForRange(s.leaf->intMinimum, s.leaf->intMaximum);
            s.scaled = s.leaf->kind == TypeScaledInteger && s.buf->doScaling;
            s.fromReals = s.scaled || !intBuf;
            if (!intBuf && !s.scaled && !s.buf->doConversion)
                E57_THROW(ErrorConversionRequired, "field " + s.path + " is an integer field written from a floating buffer");
            break;
        default:
            E57_THROW(ErrorBadPrototype, "field " + s.path + " of " + cv->pathName() + " cannot be written");
        }
        bitsPerRecord += s.width;
        m_streams.push_back(std::move(s));
    }

    // Records per packet: besides its share of the records, each stream may carry the bits
    // left over from the previous packet and a last partial byte (together less than two
    // bytes), and the packet is padded to a multiple of 4 bytes.
    const uint64_t header = 6 + 2 * uint64_t(m_streams.size());
    const uint64_t room = kMaxPacketLength - header - 2 * m_streams.size() - 3;
    // Records of no bits (every field a constant) leave no data behind their record count,
    // and a reader cannot tell such a count from a damaged one.
    if (bitsPerRecord == 0)
        E57_THROW(ErrorBadPrototype, "the records of " + cv->pathName() + " take no bits: every field is a constant");
    if (bitsPerRecord > room * 8)
        E57_THROW(ErrorBadPrototype, "the records of " + cv->pathName() + " do not fit a data packet");
    m_recordsPerPacket = static_cast<size_t>(room * 8 / bitsPerRecord);

    PagedWriter& out = m_file->pagedOut();
    out.align(4);
    m_sectionStart = out.logicalLength();
    out.appendZeros(kCVSectionHeaderSize);
    m_firstPacket = out.logicalLength();
    m_packet.resize(kMaxPacketLength);
    m_ints.resize(kChunk);
    m_reals.resize(kChunk);
    m_raw.resize(kChunk);
    cv->writerCreated = true;
    ++m_file->openWriters;
    m_open = true;
}

CompressedVectorWriterImpl::~CompressedVectorWriterImpl()
{
    if (!m_open) return;
    try {
        close();
    } catch (...) {
        fail();
    }
}

void CompressedVectorWriterImpl::encodeIntegers(OutStream& s, size_t first, size_t n)
{
    const SourceDestBufferImpl& b = *s.buf;
    const int64_t minimum = s.leaf->intMinimum, maximum = s.leaf->intMaximum;
    int64_t* v = m_ints.data();
    if (s.fromReals) {
        double* d = m_reals.data();
        fetchReals(b, first, n, d);
        const double scale = s.leaf->scale, offset = s.leaf->offset;
        for (size_t i = 0; i < n; ++i) {
            const double r = std::nearbyint(s.scaled ? (d[i] - offset) / scale : d[i]);
            // Doubles of at least 2^63 do not fit int64; they are outside every bound.
            if (!fitsInt64(r))
                E57_THROW(ErrorValueOutOfBounds, "field " + s.path + " value=" + std::to_string(d[i]) +
                                                     " cannot be stored as an integer");
            v[i] = static_cast<int64_t>(r);
        }
    } else {
        fetchIntegers(b, first, n, v);
    }
    uint64_t* u = m_raw.data();
    for (size_t i = 0; i < n; ++i) {
        if (v[i] < minimum || v[i] > maximum)
            E57_THROW(ErrorValueOutOfBounds, "field " + s.path + " value=" + std::to_string(v[i]) + " record=" +
                                                 std::to_string(m_records + first + i) + " lies outside [" +
                                                 std::to_string(minimum) + ", " + std::to_string(maximum) + "]");
        u[i] = static_cast<uint64_t>(v[i]) - static_cast<uint64_t>(minimum);
    }
    s.pack(u, n);
}

void CompressedVectorWriterImpl::encode(OutStream& s, size_t first, size_t n)
{
    const SourceDestBufferImpl& b = *s.buf;
    if (!s.isFloat) {
        for (size_t done = 0; done < n;) {
            const size_t k = std::min(kChunk, n - done);
            encodeIntegers(s, first + done, k);
            done += k;
        }
        return;
    }
    // Floats: whole bytes, so the stream never holds partial bits.
    const size_t w = s.single ? 4 : 8;
    uint8_t* p = s.reserve(n * w);
    const char* src = b.base + first * b.stride;
    if (s.single && b.rep == Real32) {
        for (size_t i = 0; i < n; ++i, src += b.stride, p += 4) std::memcpy(p, src, 4);
    } else if (!s.single && b.rep == Real64) {
        for (size_t i = 0; i < n; ++i, src += b.stride, p += 8) std::memcpy(p, src, 8);
    } else {
        for (size_t done = 0; done < n;) {
            const size_t k = std::min(kChunk, n - done);
            double* d = m_reals.data();
            fetchReals(b, first + done, k, d);
            for (size_t i = 0; i < k; ++i, p += w) {
                if (s.single) {
                    if (std::isfinite(d[i]) && std::fabs(d[i]) > double(FLT_MAX))
                        E57_THROW(ErrorReal64TooLarge, "field " + s.path + " value=" + std::to_string(d[i]) +
                                                           " does not fit single precision");
                    const float f = static_cast<float>(d[i]);
                    std::memcpy(p, &f, 4);
                } else {
                    std::memcpy(p, &d[i], 8);
                }
            }
            done += k;
        }
    }
    s.size += n * w;
}

void CompressedVectorWriterImpl::emitPacket(bool last)
{
    size_t total = 6 + 2 * m_streams.size();
    bool any = false;
    for (OutStream& s : m_streams) {
        s.drainBits(last);
        total += s.size;
        any = any || s.size > 0;
    }
    // A vector without records still gets one (empty) data packet where its header points,
    // as readers may look at the first packet before they know that nothing is to be read.
    if (!any && !(last && m_records == 0 && m_file->pagedOut().logicalLength() == m_firstPacket)) return;
    const size_t padded = (total + 3) & ~size_t(3);
    if (padded > kMaxPacketLength) E57_THROW(ErrorInternal, "data packet of " + std::to_string(padded) + " bytes");
    uint8_t* p = m_packet.data();
    p[0] = kDataPacket;
    p[1] = 0;
    const uint16_t lengthMinus1 = static_cast<uint16_t>(padded - 1);
    const uint16_t count = static_cast<uint16_t>(m_streams.size());
    std::memcpy(p + 2, &lengthMinus1, 2);
    std::memcpy(p + 4, &count, 2);
    size_t pos = 6;
    for (const OutStream& s : m_streams) {
        const uint16_t len = static_cast<uint16_t>(s.size);
        std::memcpy(p + pos, &len, 2);
        pos += 2;
    }
    for (OutStream& s : m_streams) {
        if (s.size) std::memcpy(p + pos, s.bytes.data(), s.size);
        pos += s.size;
        s.size = 0;
    }
    std::memset(p + pos, 0, padded - pos);
    m_file->pagedOut().append(p, padded);
}

void CompressedVectorWriterImpl::write(size_t n)
{
    if (!m_open) E57_THROW(ErrorWriterNotOpen, "element " + m_cv->pathName());
    if (n > m_capacity)
        E57_THROW(ErrorBadAPIArgument, "element " + m_cv->pathName() + " recordCount=" + std::to_string(n) +
                                           " exceeds the buffer capacity " + std::to_string(m_capacity));
    try {
        size_t done = 0;
        while (done < n) {
            const size_t k = std::min(n - done, m_recordsPerPacket - m_pending);
            for (OutStream& s : m_streams) encode(s, done, k);
            m_pending += k;
            done += k;
            if (m_pending == m_recordsPerPacket) {
                emitPacket(false);
                m_pending = 0;
            }
        }
        m_records += n;
    } catch (...) {
        fail();
        throw;
    }
}

void CompressedVectorWriterImpl::finishSection(uint64_t records)
{
    PagedWriter& out = m_file->pagedOut();
    uint8_t h[kCVSectionHeaderSize] = {kCompressedVectorSectionId};
    const uint64_t length = out.logicalLength() - m_sectionStart;
    const uint64_t data = PagedWriter::logicalToPhysical(m_firstPacket);
    std::memcpy(h + 8, &length, 8);
    std::memcpy(h + 16, &data, 8);
    out.writeAt(m_sectionStart, h, sizeof h);
    m_cv->sectionPhysicalOffset = PagedWriter::logicalToPhysical(m_sectionStart);
    m_cv->recordCount = records;
    m_cv->sectionWritten = true;
}

void CompressedVectorWriterImpl::close()
{
    if (!m_open) return;
    try {
        emitPacket(true);
        finishSection(m_records);
    } catch (...) {
        fail();
        throw;
    }
    m_open = false;
    --m_file->openWriters;
}

// After an error the vector is closed as an empty one, so that the file stays consistent.
void CompressedVectorWriterImpl::fail() noexcept
{
    if (!m_open) return;
    m_open = false;
    --m_file->openWriters;
    m_cv->recordCount = 0;
    try {
        finishSection(0);
    } catch (...) {
        m_cv->sectionWritten = false;  // an empty section is written when the file closes
    }
}

CompressedVectorWriter::CompressedVectorWriter(std::shared_ptr<CompressedVectorWriterImpl> impl) : m_impl(std::move(impl)) {}
void CompressedVectorWriter::write(size_t recordCount) { m_impl->write(recordCount); }
void CompressedVectorWriter::close() { m_impl->close(); }
bool CompressedVectorWriter::isOpen() const { return m_impl->isOpen(); }

CompressedVectorWriter CompressedVectorNode::writer(std::vector<SourceDestBuffer>& sbufs)
{
    return CompressedVectorWriter(std::make_shared<CompressedVectorWriterImpl>(m_impl, sbufs));
}

}  // namespace e57
