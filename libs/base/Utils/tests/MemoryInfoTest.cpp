#include "Utils/MemoryInfo.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    EXPECT_EQ(empty_title.rfind("Memory Usage\n\tTotal  Ram (MB): ", 0), 0u) << empty_title;
    EXPECT_NE(empty_title.find("\n\tFree   Ram (MB): "), std::string::npos);
    EXPECT_NE(empty_title.find("\n\tBuffer Ram (MB): 0\n"), std::string::npos);

    CaptureStdout();
    log_memory_usage("After import");
    const std::string titled = GetCapturedStdout();
    EXPECT_EQ(titled.rfind("After import\n", 0), 0u);
    EXPECT_EQ(std::count(titled.begin(), titled.end(), '\n'), 4);
}
