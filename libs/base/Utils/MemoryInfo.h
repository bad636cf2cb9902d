#pragma once
// The machine's physical memory, in MB (bytes shifted right by 20).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// Asks the system to back a large, not yet touched buffer with huge pages where it can
// (Linux transparent huge pages in "madvise" mode): a first touch of a picture-sized buffer
// then takes one fault per 2 MB instead of one per 4 kB. Buffers below 4 MB, and systems
// without the advice, are left as they are; the contents never change.
void advise_huge_pages(void* data, std::size_t bytes);

// std::vector::resize whose new storage, when it needs any, is advised for huge pages
// before anything touches it (read-back and scratch buffers of picture size).
template <typename T>
void resize_with_huge_pages(std::vector<T>& values, std::size_t n)
{
    if (n > values.capacity()) {
        std::vector<T> fresh;
        fresh.reserve(n);
        advise_huge_pages(fresh.data(), n * sizeof(T));
        fresh.assign(values.begin(), values.end());
        values.swap(fresh);
    }
    values.resize(n);
}

}  // namespace Xol
