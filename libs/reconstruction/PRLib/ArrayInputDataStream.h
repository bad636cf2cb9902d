#pragma once
// The sample stream over the caller's arrays (PoissonInput): one sample per point that the use
// mask admits, in increasing point index, with position, normal and, in the colour instance,
// the colour bytes as floats 0 to 255 (no scaling). Nothing is transformed, normalised or copied:
// each read converts one point through a conversion buffer allocated once per stream (a read of
// many samples converts them on the thread pool, each through a buffer of its own).
// The plain instance (24-byte factory) never reads the colour array, and masked points are never
// read at all. The stream is read by one thread at a time.

#include "PoissonKit/InputDataStream.h"
#include "PoissonKit/HugePages.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/ThreadPool.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Xol {

template <class Factory>
class ArrayInputDataStream : public prkit::InputDataStream<typename Factory::VertexType>
{
    using Base = prkit::InputDataStream<typename Factory::VertexType>;

public:
    using Sample = typename Factory::VertexType;
    using Base::read;

    // The factory is held by reference and must outlive the stream; the arrays are the caller's.
    ArrayInputDataStream(const Factory& factory, const float* positions, const float* normals,
                         const std::uint8_t* colors, const std::uint8_t* useMask, std::uint64_t count)
        : m_factory(factory), mp_positions(positions), mp_normals(normals), mp_colors(colors), mp_useMask(useMask),
          m_bufferSize(factory.buffer_size()), m_count(count)
    {
        if (m_bufferSize != 0 && m_bufferSize != 24 && m_bufferSize != 36)
            PRKIT_ERROR("Libs/PRLib/ArrayInputDataStream", "ArrayInputDataStream", "Unexpected sample buffer size: ",
                        m_bufferSize);
        if (m_bufferSize)
            m_buffer.reset(new char[m_bufferSize]);
        skip_masked();
    }

    void restart() override
    {
        m_cursor = 0;
        skip_masked();
    }

    bool read(Sample& sample) override
    {
        if (!m_buffer || m_cursor >= m_count)
            return false;
        convert(m_cursor, m_buffer.get(), sample);
        ++m_cursor;
        skip_masked();
        return true;
    }

    // The next admitted points, converted on the thread pool (each through a buffer of its own).
    std::size_t read(Sample* samples, std::size_t n) override
    {
        if (!m_buffer)
            return 0;
        m_points.clear();
        while (m_points.size() < n && m_cursor < m_count)
        {
            m_points.push_back(m_cursor++);
            skip_masked();
        }
        prkit::ThreadPool::Parallel_for(0, m_points.size(), [&](unsigned, std::size_t k) {
            char buffer[36];
            convert(m_points[k], buffer, samples[k]);
        }, prkit::ThreadPool::Schedule::Static, 4096);
        return m_points.size();
    }

private:
    void convert(std::uint64_t point, char* buffer, Sample& sample) const
    {
        sample = m_factory();
        std::memcpy(buffer, mp_positions + 3 * point, 12);
        std::memcpy(buffer + 12, mp_normals + 3 * point, 12);
        if (m_bufferSize > 24)
        {
            for (int c = 0; c < 3; ++c)
            {
                const float color = float(mp_colors[3 * point + c]);
                std::memcpy(buffer + 24 + 4 * c, &color, 4);
            }
        }
        m_factory.from_buffer(buffer, sample);
    }

    void skip_masked()
    {
        if (mp_useMask)
            while (m_cursor < m_count && mp_useMask[m_cursor] == 0)
                ++m_cursor;
    }

    const Factory& m_factory;
    const float* mp_positions;
    const float* mp_normals;
    const std::uint8_t* mp_colors;
    const std::uint8_t* mp_useMask;
    std::size_t m_bufferSize;
    std::unique_ptr<char[]> m_buffer;
    std::vector<std::uint64_t, prkit::MappedAllocator<std::uint64_t>> m_points;  // of a read of many samples
    std::uint64_t m_count;
    std::uint64_t m_cursor = 0;
};

}  // namespace Xol
