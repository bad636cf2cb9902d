#pragma once
// A stream of input samples, read in passes: read() until it reports the end, then restart().

#include <cstddef>

namespace Xol::prkit {

template <class Sample>
class InputDataStream
{
public:
    virtual ~InputDataStream() = default;
    // Back to the first sample.
    virtual void restart() = 0;
    // Reads up to n samples into `samples`; returns how many were read.
    virtual std::size_t read(Sample* samples, std::size_t n)
    {
        std::size_t count = 0;
        while (count < n && read(samples[count]))
            ++count;
        return count;
    }
    // Reads the next sample; false at the end of the data, leaving `sample` untouched.
    virtual bool read(Sample& sample) = 0;
};

}  // namespace Xol::prkit
