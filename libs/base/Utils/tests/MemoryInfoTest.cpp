/*
 * Checks the printed memory report and the figures for this process against relations that hold on
 * any machine, since absolute values differ from one to the next.
 */
#include "Utils/MemoryInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Xol;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(MemoryInfo, ReportHasFourAlignedLines)
{
    const std::uint64_t total = total_ram_mb();
    const std::uint64_t available = free_ram_mb();
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);

    CaptureStdout();
    log_memory_usage("");
    const std::string empty_title = GetCapturedStdout();
    // rfind with position 0 tests for a prefix. An empty title is replaced by "Memory Usage".
    EXPECT_EQ(empty_title.rfind("Memory Usage\n\tTotal  Ram (MB): ", 0), 0u) << empty_title;
    EXPECT_NE(empty_title.find("\n\tFree   Ram (MB): "), std::string::npos);
    EXPECT_NE(empty_title.find("\n\tBuffer Ram (MB): 0\n"), std::string::npos);

    CaptureStdout();
    log_memory_usage("After import");
    const std::string titled = GetCapturedStdout();
    EXPECT_EQ(titled.rfind("After import\n", 0), 0u);
    EXPECT_EQ(std::count(titled.begin(), titled.end(), '\n'), 4);
}

TEST(MemoryInfo, ProcessWorkingSetAndPeakFollowTouchedMemory)
{
    const std::uint64_t before = process_working_set_bytes();
    EXPECT_GT(before, 0u);
    constexpr std::size_t kBytes = std::size_t(64) << 20;
    // Filling with 1 writes to every page; memory merely reserved would not count towards the
    // working set.
    std::vector<char> block(kBytes, 1);  // touched pages are resident
    const std::uint64_t during = process_working_set_bytes();
    // Allows 8 MiB of slack, as other pages of the process may leave memory meanwhile: growth of
    // at least 56 of the 64 MiB is enough.
    EXPECT_GE(during + (std::uint64_t(8) << 20), before + kBytes);
    EXPECT_GE(process_peak_working_set_bytes(), during);
    EXPECT_EQ(block[kBytes / 2], 1);
}
