/*
 * Checks the message output, the stage timing line and the run state, all of which live behind
 * static functions and so outlast a single test. Because of that, each test that installs a sink,
 * a memory reader or a progress callback takes it out again before the locals behind it go away.
 * Output is compared as captured text, by prefix or tail where a source line number or a measured
 * value would vary. Progress and cancellation are driven by direct calls, with no reconstruction
 * running.
 */
#include "PoissonKit/Messages.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/Timing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Xol;
using namespace Xol::prkit;

namespace {

// Captures both sinks for one test.
struct Capture
{
    std::string out;
    std::string err;
    // Both lambdas hold this object's address, so it has to stay where it was built until the
    // destructor takes the sinks out.
    Capture()
    {
        Messages::set_output_sink([this](std::string_view t) { out.append(t); });
        Messages::set_report_sink([this](std::string_view t) { err.append(t); });
    }
    // Detaches the sinks before the two strings die and turns echo off, so that a test that
    // switched it on does not change the next one.
    ~Capture()
    {
        Messages::set_output_sink(nullptr);
        Messages::set_report_sink(nullptr);
        Messages::set_echo(false);
    }
};

// The readers are plain functions that can capture nothing, so the test feeds them through these
// globals. The values are bytes: 512 << 20 is reported as 512 MB.
std::uint64_t g_workingSet = 0;
std::uint64_t g_peak = 0;
std::uint64_t working_set() { return g_workingSet; }
std::uint64_t peak() { return g_peak; }

}  // namespace

TEST(Messages, ReportsHaveThreeIndentedLinesAndErrorsThrow)
{
    Capture capture;
    PRKIT_WARN("Libs/PRLib/PRInterface", "PoissonRecon::run", "Solution depth cannot exceed system depth: ", 9, " <= ", 8);
    const std::string warning = capture.err;
    // The first line holds the source line of the macro call, so the exact comparison starts at
    // the first line break.
    EXPECT_EQ(warning.substr(warning.find('\n')),
              "\n          PoissonRecon::run\n"
              "          Solution depth cannot exceed system depth: 9 <= 8\n");
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(warning.rfind("[WARNING] Libs/PRLib/PRInterface (Line ", 0), 0u) << warning;

    capture.err.clear();
    try
    {
        PRKIT_ERROR("Libs/PRLib/PRInterface", "Execute", "Not a valid boundary type: ", 0);
        FAIL() << "no throw";
    }
    catch (const PoissonError& e)
    {
        // The exception carries the bare message; the module, line and function go to the report
        // sink.
        EXPECT_STREQ(e.what(), "Not a valid boundary type: 0");
    }
    // The continuation lines are indented by the width of the tag and its space: 8 for "[ERROR] ",
    // 10 for "[WARNING] " above.
    EXPECT_EQ(report_text(true, "Mod", 12, "Execute", "Not a valid boundary type: 0"),
              "[ERROR] Mod (Line 12)\n        Execute\n        Not a valid boundary type: 0\n");
    EXPECT_EQ(capture.err.rfind("[ERROR] Libs/PRLib/PRInterface (Line ", 0), 0u);
    EXPECT_EQ(capture.out, "");
}

TEST(Messages, EchoSwitchGatesProgressLinesOnly)
{
    Capture capture;
    Messages::set_echo(false);
    Messages::write("Running with %d threads\n", 4);
    Messages::write_always("Peak Memory (MB): %d\n", 12);
    Messages::set_echo(true);
    Messages::write("Input Points / Samples: %llu / %llu\n", 1000ull, 1ull);
    EXPECT_EQ(capture.out, "Peak Memory (MB): 12\nInput Points / Samples: 1000 / 1\n");
    // Texts longer than any fixed buffer come out whole.
    const std::string longText(5000, 'x');
    capture.out.clear();
    Messages::write("\t--%s %s\n", "tempDir", longText.c_str());
    EXPECT_EQ(capture.out, "\t--tempDir " + longText + "\n");
}

TEST(Timing, TimingLineUsesSampledPeaksAndInjectedReaders)
{
    Capture capture;
    MemoryStats::set_readers(&working_set, &peak);
    g_peak = (std::uint64_t(700) << 20) + 12345;
    StageTimer timer;
    g_workingSet = std::uint64_t(512) << 20;
    EXPECT_DOUBLE_EQ(MemoryStats::sample(), 512.0);
    // The working set falls after the 512 MB sample, so a line that printed the current value
    // instead of the stage's highest would show 256.
    g_workingSet = std::uint64_t(256) << 20;
    const std::string line = timer.line("# Read input into tree:");
    // "%s %9.1f (s), %9.1f (MB) / %9.1f (MB) / %d (MB)\n"
    EXPECT_EQ(line.rfind("# Read input into tree:       0.0 (s),     512.0 (MB) / ", 0), 0u) << line;
    // These last 12 characters are the peak reader's value in whole megabytes; the extra 12345
    // bytes do not show. The process peak before them is bounded only from below, since earlier
    // samples in the same process may have been higher.
    EXPECT_EQ(line.substr(line.size() - 12), " / 700 (MB)\n");
    EXPECT_GE(MemoryStats::process_peak_mb(), 512.0);

    timer.reset();  // the stage peak starts again, the process peak stays
    EXPECT_DOUBLE_EQ(MemoryStats::stage_peak_mb(), 0.0);
    EXPECT_GE(MemoryStats::process_peak_mb(), 512.0);
    Messages::set_echo(false);
    // Nothing is printed with echo off, yet the stage peak goes from 0 to 256: writing a line
    // takes a memory sample of its own.
    timer.write("#  Set FEM constraints:");
    EXPECT_EQ(capture.out, "");
    EXPECT_DOUBLE_EQ(MemoryStats::stage_peak_mb(), 256.0);
    Messages::set_echo(true);
    timer.write("#  Set FEM constraints:");
    EXPECT_EQ(capture.out.rfind("#  Set FEM constraints: ", 0), 0u);
    MemoryStats::set_readers(nullptr, nullptr);
    EXPECT_EQ(MemoryStats::peak_working_set_bytes(), 0u);

    const double wall = wall_time();
    const double cpu = cpu_time();
    // volatile keeps the compiler from removing the loop, so both clocks have real work to pass
    // over.
    volatile double sink = 0;
    for (int i = 0; i < 2'000'000; ++i)
        sink = sink + i * 0.5;
    EXPECT_GE(wall_time(), wall);
    EXPECT_GE(cpu_time(), cpu);
}

TEST(RunControl, ProgressIsMonotoneAndCancelIsClearedAtRunStart)
{
    std::vector<std::pair<Stage, double>> seen;
    RunControl::set_progress_callback([&](Stage s, double f) { seen.emplace_back(s, f); });
    RunControl::begin_run();
    RunControl::progress(Stage::Intake, 0.0);
    RunControl::progress(Stage::Intake, 0.5);
    RunControl::progress(Stage::Intake, 0.25);  // dropped: goes back
    RunControl::progress(Stage::Intake, 2.0);   // clamped to 1
    // Accepted although 0.1 is below the last fraction: the stage is compared first, and fractions
    // only count within one stage.
    RunControl::progress(Stage::Solve, 0.1);
    RunControl::progress(Stage::System, 0.9);   // dropped: earlier stage
    const std::vector<std::pair<Stage, double>> expected = {
        {Stage::Intake, 0.0}, {Stage::Intake, 0.5}, {Stage::Intake, 1.0}, {Stage::Solve, 0.1}};
    EXPECT_EQ(seen, expected);
    RunControl::set_progress_callback(nullptr);
    RunControl::progress(Stage::Extraction, 1.0);
    EXPECT_EQ(seen.size(), expected.size());

    // Asking twice is the same as asking once: the single begin_run below clears it.
    RunControl::request_cancel();
    RunControl::request_cancel();
    EXPECT_TRUE(RunControl::cancelled());
    EXPECT_THROW(RunControl::throw_if_cancelled(), PoissonCancelled);
    RunControl::begin_run();
    EXPECT_FALSE(RunControl::cancelled());
    EXPECT_NO_THROW(RunControl::throw_if_cancelled());
}
