#pragma once
// A sample stream that applies a functor to every sample it reads from another stream, and the
// bounding-box pass over a stream.
//
// TransformedInputDataStream holds the functor and the underlying stream by reference; both
// must outlive it. read() reads one sample from the underlying stream and then applies the
// functor to it; restart() restarts the underlying stream, so two transformed streams over one
// stream share its position.

#include "PoissonKit/InputDataStream.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/VertexTypes.h"

#include <cmath>
#include <cstdint>
#include <limits>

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
// number of samples that widened the box. The run's cancel token is checked every 65,536 samples.
template <class Sample, class Real>
std::uint64_t bounding_box(InputDataStream<Sample>& stream, Point<Real, 3>& min, Point<Real, 3>& max)
{
    for (unsigned d = 0; d < 3; ++d)
    {
        min[d] = std::numeric_limits<Real>::infinity();
        max[d] = -std::numeric_limits<Real>::infinity();
    }
    std::uint64_t count = 0;
    Sample sample{};
    std::uint64_t read = 0;
    while (stream.read(sample))
    {
        if (++read % (1 << 16) == 0)
            RunControl::throw_if_cancelled();
        const auto& p = sample.template get<0>();
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            continue;
        for (unsigned d = 0; d < 3; ++d)
        {
            if (p[d] < min[d])
                min[d] = p[d];
            if (p[d] > max[d])
                max[d] = p[d];
        }
        ++count;
    }
    stream.restart();
    return count;
}

}  // namespace Xol::prkit
