#pragma once
// A sample stream that applies a functor to every sample it reads from another stream, and the
// bounding-box pass over a stream.
//
// TransformedInputDataStream holds the functor and the underlying stream by reference; both
// must outlive it. read() reads one sample from the underlying stream and then applies the
// functor to it; a read of many samples applies it on the thread pool, so the functor must be
// safe to call for different samples at once. restart() restarts the underlying stream, so two
// transformed streams over one stream share its position.

#include "PoissonKit/HugePages.h"
#include "PoissonKit/InputDataStream.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/VertexTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Xol::prkit {

template <class Sample, class Functor>
class TransformedInputDataStream : public InputDataStream<Sample>
{
public:
    using InputDataStream<Sample>::read;

    TransformedInputDataStream(Functor& functor, InputDataStream<Sample>& stream)
        : m_functor(functor), m_stream(stream)
    {
    }

    void restart() override { m_stream.restart(); }
    bool read(Sample& sample) override
    {
        if (!m_stream.read(sample))
            return false;
        m_functor(sample);
        return true;
    }
    std::size_t read(Sample* samples, std::size_t n) override
    {
        const std::size_t count = m_stream.read(samples, n);
        ThreadPool::Parallel_for(0, count, [&](unsigned, std::size_t i) { m_functor(samples[i]); },
                                 ThreadPool::Schedule::Static, 4096);
        return count;
    }

private:
    Functor& m_functor;
    InputDataStream<Sample>& m_stream;
};

template <class Sample, class Functor>
TransformedInputDataStream(Functor&, InputDataStream<Sample>&) -> TransformedInputDataStream<Sample, Functor>;

// The box of the positions (part 0 of every sample) of one pass over the stream; the stream is
// restarted at the end. The corners start at +inf (minimum) and -inf (maximum), so a stream
// without samples leaves min > max. A position with a coordinate that is not finite widens
// nothing: such samples are refused as bad data when they are read into a tree. Returns the
// number of samples that widened the box. The run's cancel token is checked after every block.
template <class Sample, class Real>
std::uint64_t bounding_box(InputDataStream<Sample>& stream, Point<Real, 3>& min, Point<Real, 3>& max)
{
    // Read in blocks (of 64 K samples, growing to 256 K); each part of a block finds its own box
    // and the parts' boxes are taken in order, so every corner keeps the first of equal values
    // (0 before -0) as one pass would.
    constexpr std::size_t kFirstBlock = 1 << 16, kBlock = 1 << 18, kPart = 4096;
    constexpr Real kInf = std::numeric_limits<Real>::infinity();
    struct Box  // empty: min at +inf, max at -inf
    {
        Point<Real, 3> min{{kInf, kInf, kInf}}, max{{-kInf, -kInf, -kInf}};
        std::uint64_t count = 0;
    };
    const auto widen = [](Box& box, const Point<Real, 3>& lo, const Point<Real, 3>& hi) {
        for (unsigned d = 0; d < 3; ++d)
        {
            if (lo[d] < box.min[d])
                box.min[d] = lo[d];
            if (hi[d] > box.max[d])
                box.max[d] = hi[d];
        }
    };
    Box total;
    std::vector<Sample, MappedAllocator<Sample>> samples;
    std::vector<Box> parts;
    for (std::size_t size = kFirstBlock;; size = std::min(2 * size, kBlock))
    {
        samples.resize(size);
        parts.resize(size / kPart);
        const std::size_t count = stream.read(samples.data(), size);
        RunControl::throw_if_cancelled();
        const std::size_t partCount = (count + kPart - 1) / kPart;
        ThreadPool::Parallel_for(0, partCount, [&](unsigned, std::size_t k) {
            Box box;
            for (std::size_t i = k * kPart; i < std::min(count, (k + 1) * kPart); ++i)
            {
                const auto& p = samples[i].template get<0>();
                if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                    continue;
                widen(box, p, p);
                ++box.count;
            }
            parts[k] = box;
        }, ThreadPool::Schedule::Static, 1);
        for (std::size_t k = 0; k < partCount; ++k)
            if (parts[k].count)
            {
                widen(total, parts[k].min, parts[k].max);
                total.count += parts[k].count;
            }
        if (count < size)
            break;
    }
    stream.restart();
    min = total.min;
    max = total.max;
    return total.count;
}

}  // namespace Xol::prkit
