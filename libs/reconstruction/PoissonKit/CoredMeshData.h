#pragma once
// The mesh an extraction produces: vertices and polygons, held in memory or in temporary files.
//
// Vertices are either in core (CoredMeshData::in_core_points, filled by the extraction before
// its parallel work) or out of core (added during the extraction, numbered from 0 in the order
// in which they were added). A polygon is a list of (index, in-core flag) pairs: an in-core entry
// names a position in in_core_points, an out-of-core entry an out-of-core vertex number.
//
// Threads: add_polygon(thread, ...) keeps one polygon stream per pool thread and may be called
// concurrently with distinct thread indices below the thread count given at construction;
// add_out_of_core_point is safe from any thread (one lock). Reading back (reset_iterator,
// next_out_of_core_point, next_polygon) happens on one thread after the parallel work: first all
// out-of-core vertices, then the polygons, thread stream 0 first.
//
// CoredVectorMeshData keeps everything in memory, the polygon streams in blocks of their own
// (HugePages.h) with one word per entry: the index and the in-core flag in its top bit, so an
// index must be below half the range of that word (32 bits for signed indices of up to 32 bits,
// 64 otherwise). CoredFileMeshData writes the out-of-core
// vertices to one temporary file and the polygons to one temporary file per thread, created with
// mkstemp (mode 0600, unpredictable names: <prefix>_points_XXXXXX and
// <prefix>_polygons_t<thread>_XXXXXX) and buffered with 1 MiB each. The files are removed when the
// mesh data is destroyed, also when its construction fails half-way; a file that cannot be
// created or written is an error ("Failed to open file: " + path, "Failed to write file: " + path)
// reported and thrown as Xol::PoissonError.

#include "PoissonKit/HugePages.h"
#include "PoissonKit/Messages.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Xol::prkit {

template <class Index>
struct CoredVertexIndex
{
    Index idx = 0;
    bool inCore = false;
    friend bool operator==(const CoredVertexIndex& a, const CoredVertexIndex& b)
    {
        return a.idx == b.idx && a.inCore == b.inCore;
    }
};

template <class Vertex, class Index = std::uint32_t>
class CoredMeshData
{
public:
    using VertexType = Vertex;
    using IndexType = Index;
    using Polygon = std::vector<CoredVertexIndex<Index>>;

    virtual ~CoredMeshData() = default;

    std::vector<Vertex> in_core_points;

    // Adds an out-of-core vertex and returns its number.
    virtual Index add_out_of_core_point(const Vertex& v) = 0;
    virtual void add_polygon(unsigned thread, const Polygon& polygon) = 0;

    virtual std::uint64_t out_of_core_point_count() const = 0;
    virtual std::uint64_t polygon_count() const = 0;

    virtual void reset_iterator() = 0;
    virtual bool next_out_of_core_point(Vertex& v) = 0;
    virtual bool next_polygon(Polygon& polygon) = 0;

protected:
    static constexpr const char* kModule = "Libs/PoissonKit/CoredMeshData";

    // The number the next out-of-core vertex gets; refuses counts the index type cannot hold.
    static Index next_number(std::uint64_t count)
    {
        if (count > std::uint64_t(std::numeric_limits<Index>::max()))
            PRKIT_ERROR(kModule, "add_out_of_core_point", "Out-of-core vertex count exceeds the index type: ", count);
        return Index(count);
    }
    static void check_thread(unsigned thread, std::size_t threads)
    {
        if (thread >= threads)
            PRKIT_ERROR(kModule, "add_polygon", "Thread index out of range: ", thread, " >= ", threads);
    }
};

// A growing array of plain values in blocks of its own (HugePages.h): the polygon streams fill on
// the pool's threads, whose heap arenas would keep the memory after it is freed.
template <class T>
class BlockVector
{
public:
    BlockVector() = default;
    ~BlockVector() { release_huge_block(m_data, m_capacity * sizeof(T)); }
    BlockVector(const BlockVector&) = delete;
    BlockVector& operator=(const BlockVector&) = delete;
    BlockVector(BlockVector&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    BlockVector& operator=(BlockVector&&) = delete;

    void push_back(const T& value)
    {
        if (m_size == m_capacity)
            grow();
        m_data[m_size++] = value;
    }
    std::size_t size() const { return m_size; }
    const T& operator[](std::size_t i) const { return m_data[i]; }

private:
    void grow()
    {
        const std::size_t bytes = huge_block_size(std::max<std::size_t>(2 * m_capacity, 1) * sizeof(T));
        T* data = static_cast<T*>(allocate_huge_block(bytes));
        if (m_size)
            std::memcpy(static_cast<void*>(data), m_data, m_size * sizeof(T));
        release_huge_block(m_data, m_capacity * sizeof(T));
        m_data = data;
        m_capacity = bytes / sizeof(T);
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

template <class Vertex, class Index = std::uint32_t>
class CoredVectorMeshData : public CoredMeshData<Vertex, Index>
{
    using Base = CoredMeshData<Vertex, Index>;

public:
    using Polygon = typename Base::Polygon;

    explicit CoredVectorMeshData(unsigned threads = 1) : m_streams(threads < 1 ? 1 : threads) {}

    Index add_out_of_core_point(const Vertex& v) override
    {
        std::lock_guard lock(m_pointMutex);
        const Index number = Base::next_number(m_points.size());
        m_points.push_back(v);
        return number;
    }
    void add_polygon(unsigned thread, const Polygon& polygon) override
    {
        Base::check_thread(thread, m_streams.size());
        Stream& stream = m_streams[thread];
        stream.sizes.push_back(std::uint32_t(polygon.size()));
        for (const CoredVertexIndex<Index>& entry : polygon)
            stream.entries.push_back(pack(entry));
    }
    std::uint64_t out_of_core_point_count() const override { return m_points.size(); }
    std::uint64_t polygon_count() const override
    {
        std::uint64_t count = 0;
        for (const Stream& stream : m_streams)
            count += stream.sizes.size();
        return count;
    }
    void reset_iterator() override
    {
        m_pointCursor = 0;
        m_stream = 0;
        m_polygonCursor = 0;
        m_entryCursor = 0;
    }
    bool next_out_of_core_point(Vertex& v) override
    {
        if (m_pointCursor >= m_points.size())
            return false;
        v = m_points[m_pointCursor++];
        return true;
    }
    bool next_polygon(Polygon& polygon) override
    {
        while (m_stream < m_streams.size() && m_polygonCursor >= m_streams[m_stream].sizes.size())
        {
            ++m_stream;
            m_polygonCursor = 0;
            m_entryCursor = 0;
        }
        if (m_stream >= m_streams.size())
            return false;
        const Stream& stream = m_streams[m_stream];
        const std::size_t size = stream.sizes[m_polygonCursor++];
        polygon.resize(size);
        for (std::size_t i = 0; i < size; ++i)
            polygon[i] = unpack(stream.entries[m_entryCursor + i]);
        m_entryCursor += size;
        return true;
    }

private:
    // An entry in one word: the index, and the in-core flag in the top bit (indices of a signed
    // type of 32 bits or fewer fit in 32 bits that way, others in 64).
    using Packed = std::conditional_t<(sizeof(Index) <= 4 && std::is_signed_v<Index>), std::uint32_t, std::uint64_t>;
    static constexpr Packed kInCoreBit = Packed(1) << (8 * sizeof(Packed) - 1);
    static Packed pack(const CoredVertexIndex<Index>& entry)
    {
        return (Packed(std::make_unsigned_t<Index>(entry.idx)) & ~kInCoreBit) | (entry.inCore ? kInCoreBit : Packed(0));
    }
    static CoredVertexIndex<Index> unpack(Packed packed)
    {
        return {Index(packed & ~kInCoreBit), (packed & kInCoreBit) != 0};
    }

    struct Stream
    {
        BlockVector<std::uint32_t> sizes;
        BlockVector<Packed> entries;
    };
    std::mutex m_pointMutex;
    std::vector<Vertex> m_points;
    std::vector<Stream> m_streams;
    std::size_t m_pointCursor = 0;
    std::size_t m_stream = 0;
    std::size_t m_polygonCursor = 0;
    std::size_t m_entryCursor = 0;
};

// A temporary binary file opened for update, written at its end and read from a cursor of its
// own; removed on destruction.
class BufferedReadWriteFile
{
public:
    static constexpr std::size_t kBufferSize = std::size_t(1) << 20;

    // Creates the file from `pattern`, whose last six characters are "XXXXXX".
    explicit BufferedReadWriteFile(const std::string& pattern);
    ~BufferedReadWriteFile();
    BufferedReadWriteFile(const BufferedReadWriteFile&) = delete;
    BufferedReadWriteFile& operator=(const BufferedReadWriteFile&) = delete;

    void write(const void* data, std::size_t size);
    // False when fewer than `size` bytes remain.
    bool read(void* data, std::size_t size);
    void rewind();
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::unique_ptr<char[]> m_buffer;
    std::FILE* m_file = nullptr;
    bool m_writing = true;
    long long m_readPosition = 0;
};

template <class Factory, class Index = std::uint32_t>
class CoredFileMeshData : public CoredMeshData<typename Factory::VertexType, Index>
{
    using Base = CoredMeshData<typename Factory::VertexType, Index>;

public:
    using Vertex = typename Factory::VertexType;
    using Polygon = typename Base::Polygon;

    CoredFileMeshData(const Factory& factory, const std::string& prefix, unsigned threads = 1)
        : m_factory(factory), m_buffer(factory.buffer_size() ? factory.buffer_size() : 1),
          m_readBuffer(m_buffer.size())
    {
        m_pointFile = std::make_unique<BufferedReadWriteFile>(prefix + "_points_XXXXXX");
        const unsigned count = threads < 1 ? 1 : threads;
        m_polygonFiles.reserve(count);
        m_polygonCounts.assign(count, 0);
        m_scratchBuffers.resize(count);
        for (unsigned t = 0; t < count; ++t)
            m_polygonFiles.push_back(std::make_unique<BufferedReadWriteFile>(
                prefix + "_polygons_t" + std::to_string(t) + "_XXXXXX"));
    }

    Index add_out_of_core_point(const Vertex& v) override
    {
        std::lock_guard lock(m_pointMutex);
        const Index number = Base::next_number(m_pointCount);
        m_factory.to_buffer(v, m_buffer.data());
        m_pointFile->write(m_buffer.data(), m_factory.buffer_size());
        ++m_pointCount;
        return number;
    }
    void add_polygon(unsigned thread, const Polygon& polygon) override
    {
        Base::check_thread(thread, m_polygonFiles.size());
        // Per polygon: its size, the indices, then one flag byte per entry.
        std::vector<char>& bytes = m_scratchBuffers[thread];
        const std::uint32_t size = std::uint32_t(polygon.size());
        bytes.resize(sizeof(size) + polygon.size() * (sizeof(Index) + 1));
        char* out = bytes.data();
        std::memcpy(out, &size, sizeof(size));
        out += sizeof(size);
        for (const auto& entry : polygon)
        {
            std::memcpy(out, &entry.idx, sizeof(Index));
            out += sizeof(Index);
        }
        for (const auto& entry : polygon)
            *out++ = entry.inCore ? 1 : 0;
        m_polygonFiles[thread]->write(bytes.data(), bytes.size());
        ++m_polygonCounts[thread];
    }
    std::uint64_t out_of_core_point_count() const override { return m_pointCount; }
    std::uint64_t polygon_count() const override
    {
        std::uint64_t count = 0;
        for (std::uint64_t c : m_polygonCounts)
            count += c;
        return count;
    }
    void reset_iterator() override
    {
        m_pointFile->rewind();
        for (auto& file : m_polygonFiles)
            file->rewind();
        m_stream = 0;
        m_polygonCursor = 0;
    }
    bool next_out_of_core_point(Vertex& v) override
    {
        if (!m_pointFile->read(m_readBuffer.data(), m_factory.buffer_size()))
            return false;
        m_factory.from_buffer(m_readBuffer.data(), v);
        return true;
    }
    bool next_polygon(Polygon& polygon) override
    {
        while (m_stream < m_polygonFiles.size() && m_polygonCursor >= m_polygonCounts[m_stream])
        {
            ++m_stream;
            m_polygonCursor = 0;
        }
        if (m_stream >= m_polygonFiles.size())
            return false;
        BufferedReadWriteFile& file = *m_polygonFiles[m_stream];
        std::uint32_t size = 0;
        if (!file.read(&size, sizeof(size)))
            return false;
        m_indices.resize(size);
        m_flags.resize(size);
        if (size && (!file.read(m_indices.data(), size * sizeof(Index)) || !file.read(m_flags.data(), size)))
            return false;
        polygon.resize(size);
        for (std::uint32_t i = 0; i < size; ++i)
            polygon[i] = CoredVertexIndex<Index>{m_indices[i], m_flags[i] != 0};
        ++m_polygonCursor;
        return true;
    }

private:
    Factory m_factory;
    std::vector<char> m_buffer;
    std::vector<char> m_readBuffer;
    std::mutex m_pointMutex;
    std::unique_ptr<BufferedReadWriteFile> m_pointFile;
    std::vector<std::unique_ptr<BufferedReadWriteFile>> m_polygonFiles;
    std::vector<std::uint64_t> m_polygonCounts;
    std::vector<std::vector<char>> m_scratchBuffers;
    std::uint64_t m_pointCount = 0;
    std::size_t m_stream = 0;
    std::uint64_t m_polygonCursor = 0;
    std::vector<Index> m_indices;
    std::vector<char> m_flags;
};

}  // namespace Xol::prkit
