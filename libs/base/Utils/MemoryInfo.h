#pragma once
// The machine's physical memory, in MB (bytes shifted right by 20).

#include <cstdint>
#include <string>

namespace Xol {

std::uint64_t total_ram_mb();
// Memory available to new work (free plus reclaimable caches).
std::uint64_t free_ram_mb();
// Four lines in the log: the title ("Memory Usage" when empty), total, free, buffer.
void log_memory_usage(const std::string& title);

// This process's working set (resident set, VmRSS) and its peak (VmHWM) from /proc/self/status,
// in bytes; 0 when the figure cannot be read.
std::uint64_t process_working_set_bytes();
std::uint64_t process_peak_working_set_bytes();

}  // namespace Xol
