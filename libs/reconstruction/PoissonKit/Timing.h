#pragma once
// Clocks and memory figures of the reconstruction kit.
//
// Memory figures are read through two readers, the process's current working set and its
// peak working set in bytes. The kit has no platform code of its own: the wrapper installs the
// foundation's readers (Utils/MemoryInfo) and tests install their own; without readers both
// figures are 0.
//
// MemoryStats keeps two running maxima of the sampled working set in MB (bytes times 2^-20):
// the stage peak, reset at every stage start, and the process peak, never reset. Sampling and
// the timing line run on the thread that runs the reconstruction.

#include <cstdint>
#include <string>

namespace Xol::prkit {

// Wall-clock seconds of a steady clock (sub-millisecond resolution); only differences count.
double wall_time();
// Processor seconds of the whole process (all threads), from std::clock().
double cpu_time();

class MemoryStats
{
public:
    using Reader = std::uint64_t (*)();
    static void set_readers(Reader workingSetBytes, Reader peakWorkingSetBytes);

    // Reads the current working set in MB and raises both peaks to it; returns it.
    static double sample();
    static void reset_stage_peak();
    static double stage_peak_mb();
    static double process_peak_mb();
    // The operating system's peak working set in bytes.
    static std::uint64_t peak_working_set_bytes();
    static double working_set_mb();
};

// A memory limit of `megabytes` MB (of 2^20 bytes) on what a run allocates: the growth of the
// process's resident memory from this call (the heap included), or the kit's own blocks (the
// octree, the node data, the solver's matrices and the extractor's tables, HugePages.h) where
// they hold more. A limit on the whole desktop process (an address-space limit) would also fail
// the window's and the other threads' allocations, so the limit is the kit's own accounting: a
// block that would take the run past it, or a growth past it found between the loops' chunks,
// stops the run with Xol::PoissonMemoryLimit, a std::bad_alloc, after the error report
// "Memory limit of <n> MB exceeded: ..." (function "SetPeakMemoryMB"). 0 or less: no limit.
// The limit stays until it is set again. Returns true.
bool SetPeakMemoryMB(std::int64_t megabytes);

// The clock and memory peak of one stage: reset() at the stage start, line() at its end.
class StageTimer
{
public:
    StageTimer() { reset(); }
    void reset();
    double seconds() const;
    // "%s %9.1f (s), %9.1f (MB) / %9.1f (MB) / %d (MB)\n": label, seconds since reset(), stage
    // peak, process peak and the peak working set in whole MB, after sampling the memory.
    std::string line(const char* label) const;
    // The same line through the message writer (printed only while the echo is on).
    void write(const char* label) const;

private:
    double m_start = 0.0;
};

}  // namespace Xol::prkit
