#pragma once
// A progress sink for tests that records every run it is started with.

#include "Image/ProgressBase.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace Xol::ProcessingTest {

class RecordingProgress : public ProgressBase
{
public:
    bool start(std::uint64_t total, std::uint64_t step, const std::string& caption) override
    {
        runs.push_back({total, step, caption});
        reached.push_back(current());
        return ProgressBase::start(total, step, caption);
    }
    // (total, step, caption) of every start, in order.
    std::vector<std::tuple<std::uint64_t, std::uint64_t, std::string>> runs;
    // The value the run before each start had come to.
    std::vector<std::uint64_t> reached;
};

}  // namespace Xol::ProcessingTest
