#include "Utils/MemoryInfo.h"
#include "Utils/LogStream.h"

#include <sys/mman.h>
#include <sys/sysinfo.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace Xol {
namespace {

// A "Name:   123 kB" line of a /proc status file in bytes; false when the name is absent.
bool proc_kb_field_bytes(const char* file, const char* name, std::uint64_t& bytes)
{
    std::ifstream in(file);
    // A failure inside the stream (std::bad_alloc above all) goes on to the caller instead of
    // ending the read quietly.
    in.exceptions(std::ios::badbit);
    std::string line;
    const std::string wanted = std::string(name) + ":";
    while (std::getline(in, line))
    {
        if (line.compare(0, wanted.size(), wanted) != 0)
            continue;
        std::istringstream fields(line.substr(wanted.size()));
        fields.exceptions(std::ios::badbit);
        std::uint64_t kb = 0;
        if (!(fields >> kb))
            return false;
        bytes = kb * 1024;
        return true;
    }
    return false;
}

bool meminfo_bytes(const char* name, std::uint64_t& bytes)
{
    return proc_kb_field_bytes("/proc/meminfo", name, bytes);
}

}  // namespace

std::uint64_t total_ram_mb()
{
    std::uint64_t bytes = 0;
    if (!meminfo_bytes("MemTotal", bytes))
    {
        struct sysinfo info {};
        if (sysinfo(&info) == 0)
            bytes = std::uint64_t(info.totalram) * info.mem_unit;
    }
    return bytes >> 20;
}

std::uint64_t free_ram_mb()
{
    std::uint64_t bytes = 0;
    if (!meminfo_bytes("MemAvailable", bytes))
    {
        struct sysinfo info {};
        if (sysinfo(&info) == 0)
            bytes = (std::uint64_t(info.freeram) + info.bufferram) * info.mem_unit;
    }
    return bytes >> 20;
}

void log_memory_usage(const std::string& title)
{
    LOG_DEBUG_STREAM((title.empty() ? std::string("Memory Usage") : title) << "\n"
              << "\tTotal  Ram (MB): " << total_ram_mb() << "\n"
              << "\tFree   Ram (MB): " << free_ram_mb() << "\n"
              << "\tBuffer Ram (MB): " << 0 << std::endl);
}

std::uint64_t process_working_set_bytes()
{
    std::uint64_t bytes = 0;
    return proc_kb_field_bytes("/proc/self/status", "VmRSS", bytes) ? bytes : 0;
}

std::uint64_t process_peak_working_set_bytes()
{
    std::uint64_t bytes = 0;
    return proc_kb_field_bytes("/proc/self/status", "VmHWM", bytes) ? bytes : 0;
}

void advise_huge_pages(void* data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    if (!data || bytes < 2 * kHugePage)
        return;
    // Only whole huge pages inside the buffer can be backed by one.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace Xol
