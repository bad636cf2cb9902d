// The memory limit of a reconstruction: what the run allocates counts against it (the kit's
// blocks and the process's growth, its heap included), a run that would pass it ends like one
// that runs out of memory (a std::bad_alloc, the output empty, no temporary
// file, the pool's workers joined, every block given back) with one error report that names the
// limit, and the next run is undisturbed.
#include "PRLib/PRInterface.h"
#include "PRLib/tests/PRTestParameters.h"
#include "PRLib/tests/PRTestRun.h"
#include "PoissonKit/HugePages.h"
#include "PoissonKit/PoissonError.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/Timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace Xol;
namespace fs = std::filesystem;

namespace {

class PoissonMemoryLimitTest : public prtest::RunFixture
{
public:
    void SetUp() override
    {
        prtest::RunFixture::SetUp();
        folder = fs::temp_directory_path() / ("prlimit_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        prtest::random_unit_sphere(10000, 11, positions, normals);
    }
    void TearDown() override
    {
        prkit::SetPeakMemoryMB(0);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        prtest::RunFixture::TearDown();
    }
    void prepare(int threads) { prtest::prepare_array_run(6, threads, folder.string(), positions, normals); }

    fs::path folder;
    std::vector<float> positions, normals;
};

}  // namespace

TEST_F(PoissonMemoryLimitTest, RunOverTheLimitEndsCleanlyWithTheMessage)
{
    prepare(1);
    ASSERT_TRUE(PoissonRecon::run());
    const std::vector<float> reference = PoissonOutput::instance().vertices;
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(prkit::held_block_bytes(), 0u);

    // Limits doubling from one below the first block until the run fits, on one and on three
    // threads in turn: each run short of it fails cleanly, the last one gives the reference mesh,
    // and the tighter limits stop the run in earlier stages than the looser ones.
    int failed = 0, latestStage = -1;
    bool fitted = false;
    for (int megabytes = 1; megabytes <= 4096 && !fitted; megabytes *= 2)
    {
        const int threads = failed % 2 ? 3 : 1;
        SCOPED_TRACE(std::to_string(megabytes) + " MB, " + std::to_string(threads) + " threads");
        prepare(threads);
        err.clear();
        ASSERT_TRUE(prkit::SetPeakMemoryMB(megabytes));
        int stage = -1;
        PoissonRecon::set_progress_callback([&](PoissonStage s, double) { stage = int(s); });
        std::string message;
        bool limitHit = false;
        try
        {
            PoissonRecon::run();
        }
        catch (const PoissonMemoryLimit& e)
        {
            limitHit = true;
            message = e.what();
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << "run() threw " << e.what();
        }
        PoissonRecon::set_progress_callback(nullptr);
        EXPECT_EQ(prkit::block_budget(), std::uint64_t(megabytes) << 20) << "a limit set outside a run stays";
        EXPECT_EQ(prkit::held_block_bytes(), 0u);
        EXPECT_TRUE(fs::is_empty(folder));
        EXPECT_EQ(prkit::ThreadPool::worker_count(), 0u);
        if (limitHit)
        {
            ++failed;
            EXPECT_GE(stage, latestStage);
            latestStage = stage;
            const std::string start = "Memory limit of " + std::to_string(megabytes) + " MB exceeded: ";
            EXPECT_EQ(message.rfind(start, 0), 0u) << message;
            EXPECT_NE(message.find(" MB in use"), std::string::npos) << message;
            // One report, however many threads were refused.
            const std::size_t report = err.find("[ERROR] Libs/PoissonKit/HugePages (Line ");
            ASSERT_NE(report, std::string::npos) << err;
            EXPECT_NE(err.find("\n        SetPeakMemoryMB\n        " + message + "\n"), std::string::npos) << err;
            EXPECT_EQ(err.find("[ERROR]", report + 1), std::string::npos) << err;
            EXPECT_TRUE(PoissonOutput::instance().vertices.empty());
            EXPECT_TRUE(PoissonOutput::instance().polygons.empty());
        }
        else
        {
            fitted = true;
            EXPECT_EQ(PoissonOutput::instance().vertices, reference);
            EXPECT_EQ(err.find("[ERROR]"), std::string::npos) << err;
        }
    }
    EXPECT_TRUE(fitted);
    EXPECT_GE(failed, 2);
    EXPECT_GE(latestStage, int(PoissonStage::System)) << "a limit reached inside the run, not at its start";

    // No limit: the next run is undisturbed.
    prkit::SetPeakMemoryMB(0);
    prepare(3);
    ASSERT_TRUE(PoissonRecon::run());
    EXPECT_EQ(PoissonOutput::instance().vertices, reference);
}

TEST_F(PoissonMemoryLimitTest, MaxMemoryLimitsOnlyItsOwnRun)
{
    prkit::SetPeakMemoryMB(5);
    prepare(1);
    prtest::set_param(prtest::params().maxMemory, 2);  // 2 GB: room enough
    std::uint64_t during = 0;
    PoissonRecon::set_progress_callback([&](PoissonStage, double) { during = prkit::block_budget(); });
    ASSERT_TRUE(PoissonRecon::run());
    EXPECT_EQ(during, std::uint64_t(2048) << 20);
    EXPECT_EQ(prkit::block_budget(), std::uint64_t(5) << 20);
    EXPECT_FALSE(PoissonOutput::instance().vertices.empty());
    EXPECT_EQ(err.find("[ERROR]"), std::string::npos) << err;

    // Without maxMemory the limit in place holds: 5 MB stops this run.
    prepare(1);
    EXPECT_THROW(PoissonRecon::run(), std::bad_alloc);
    EXPECT_NE(err.find("Memory limit of 5 MB exceeded: "), std::string::npos) << err;
    EXPECT_EQ(prkit::held_block_bytes(), 0u);
}

namespace {

// A figure of /proc/self/status in bytes ("VmRSS", "VmHWM"), 0 where there is none.
std::uint64_t status_bytes(const std::string& field)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    std::uint64_t kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field.c_str(), field.size()) == 0 && line[field.size()] == ':')
            kb = std::strtoull(line + field.size() + 1, nullptr, 10);
    std::fclose(f);
    return kb << 10;
}

}  // namespace

// The child of the next test, in a process of its own (its peak is its own): a run that needs
// several times the limit, then the process's peak growth over its resident memory before the run.
TEST(PoissonMemoryLimitChild, PeakGrowthOfOneLimitedRun)
{
    const char* limit = std::getenv("PRLIB_LIMIT_CHILD_MB");
    if (!limit)
        GTEST_SKIP() << "run by PoissonMemoryLimitTest.ProcessPeakGrowthStaysWithinTheLimit";
    std::vector<float> positions, normals;
    prtest::random_unit_sphere(300000, 5, positions, normals);
    prtest::prepare_array_run(9, 4, fs::temp_directory_path().string(), positions, normals);
    prtest::params().inCore.set = true;
    prtest::set_param(prtest::params().maxMemory, 0);
    prkit::release_freed_heap();
    const std::uint64_t before = status_bytes("VmRSS");
    ASSERT_TRUE(prkit::SetPeakMemoryMB(std::atoll(limit)));
    bool limited = false;
    try
    {
        PoissonRecon::run();
    }
    catch (const PoissonMemoryLimit&)
    {
        limited = true;
    }
    const std::uint64_t peak = status_bytes("VmHWM");
    std::printf("limit %s MB: %s, peak growth %.1f MB\n", limit, limited ? "stopped" : "finished",
                double(peak - std::min(peak, before)) / 1048576.0);
    EXPECT_TRUE(limited);
    EXPECT_LE(peak - std::min(peak, before), std::uint64_t(1.05 * double(std::atoll(limit) << 20)));
    EXPECT_TRUE(PoissonOutput::instance().vertices.empty());
}

// The process's peak (VmHWM) grows by at most the limit and 5 %: the heap counts, not only the
// kit's blocks (a 60 MB limit let a run peak at twice that). Each limit in a fresh process.
TEST(PoissonMemoryLimitProcess, ProcessPeakGrowthStaysWithinTheLimit)
{
    for (const char* megabytes : {"40", "90"})
    {
        SCOPED_TRACE(std::string(megabytes) + " MB");
        const std::string env = std::string("PRLIB_LIMIT_CHILD_MB=") + megabytes;
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e)
            envText.emplace_back(*e);
        envText.push_back(env);
        std::vector<char*> envp;
        for (std::string& e : envText)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=PoissonMemoryLimitChild.PeakGrowthOfOneLimitedRun";
        std::string self = "/proc/self/exe";
        char* argv[] = {self.data(), filter.data(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's run passed the limit (its output above)";
    }
}
