/*
 * Enforces a process-wide memory budget and hands out the large blocks counted against it. An
 * allocation first passes through BlockBytes and take_block_bytes, which count it or throw, and
 * only then asks the system for memory; a successful one calls keep(), and the matching release
 * gives the bytes back. Memory outside the blocks is seen through the growth of the resident size,
 * which memory_budget_exceeded polls for callers between allocations. The state is global and
 * shared by all threads: atomics for the counters and flags, a mutex for the message.
 */
#include "PoissonKit/HugePages.h"

#include "PoissonKit/Messages.h"
#include "PoissonKit/PoissonError.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Xol::prkit {

namespace {

std::atomic<std::uint64_t> g_blockBudget{0};
// Counted even while no budget is set, so later releases subtract what was really added.
std::atomic<std::uint64_t> g_heldBlockBytes{0};
std::atomic<bool> g_budgetReported{false};
// The resident bytes when the budget was set: the growth from there counts against it.
std::atomic<std::uint64_t> g_residentBase{0};
// The budget was found exceeded between blocks; the message of that finding.
std::atomic<bool> g_budgetExceeded{false};
std::mutex g_exceededMutex;
// Read and written under g_exceededMutex.
std::string g_exceededMessage;
std::atomic<std::int64_t> g_lastResidentCheck{0};  // steady clock, ns

constexpr std::uint64_t kMegabyte = std::uint64_t(1) << 20;

// The bytes the process holds in memory now (0 where the system does not tell).
std::uint64_t resident_bytes() noexcept
{
#ifdef __linux__
    // statm: size resident shared ..., in pages.
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128];
    // One byte stays free for the terminator that sscanf needs.
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    text[n] = 0;
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(text, "%llu %llu", &size, &resident) != 2)
        return 0;
    // With 4096-byte pages, 25600 resident pages give 100 MB.
    return std::uint64_t(resident) * std::uint64_t(::sysconf(_SC_PAGESIZE));
#else
    return 0;
#endif
}

// The growth of the resident bytes since the budget was set.
std::uint64_t resident_growth() noexcept
{
    const std::uint64_t now = resident_bytes(), base = g_residentBase.load(std::memory_order_relaxed);
    // The subtraction is unsigned: a process that shrank below its base would otherwise wrap to a
    // huge growth.
    return now > base ? now - base : 0;
}

void report_budget_once(const std::string& message)
{
    // exchange lets one thread through per budget. Refused blocks and memory_budget_exceeded share
    // this flag, so whichever comes first makes the only report.
    if (!g_budgetReported.exchange(true))
        Messages::report(report_text(true, "Libs/PoissonKit/HugePages", __LINE__, "SetPeakMemoryMB", message));
}

// Counts `bytes` more in the kit's blocks. A block that would take the run past the budget is
// refused and not counted: what the run already holds is the larger of the kit's blocks and
// the process's growth since the budget was set (the heap, and the blocks' pages touched so
// far); the first refusal under a budget is reported, every one throws PoissonMemoryLimit.
void take_block_bytes(std::uint64_t bytes)
{
    // Adding before checking makes simultaneous requests see each other's bytes, so two of them
    // cannot both claim the same remaining block room.
    const std::uint64_t held = g_heldBlockBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    const std::uint64_t budget = g_blockBudget.load(std::memory_order_relaxed);
    if (budget == 0)
        return;
    // The larger, not the sum, because touched block pages appear in both figures. With a budget
    // of 100 MB, 40 MB held and 55 MB of growth, a 50 MB request is refused: 55 + 50 is 105.
    const std::uint64_t inUse = std::max(held - bytes, resident_growth());
    if (inUse + bytes <= budget)
        return;
    g_heldBlockBytes.fetch_sub(bytes, std::memory_order_relaxed);
    // The request is rounded up to whole megabytes, so a 4096-byte one reads as 1 MB rather than
    // 0.
    const std::string message =
        join_pieces("Memory limit of ", budget / kMegabyte, " MB exceeded: ", inUse / kMegabyte, " MB in use, ",
                    (bytes + kMegabyte - 1) / kMegabyte, " MB more asked for");
    report_budget_once(message);
    throw PoissonMemoryLimit(message);
}

void give_block_bytes(std::uint64_t bytes) noexcept { g_heldBlockBytes.fetch_sub(bytes, std::memory_order_relaxed); }

// Counts the block's bytes while it is made; gives them back when making it fails.
class BlockBytes
{
public:
    // If this throws, the destructor does not run; take_block_bytes has already taken the bytes
    // off again.
    explicit BlockBytes(std::uint64_t bytes) : m_bytes(bytes) { take_block_bytes(bytes); }
    ~BlockBytes()
    {
        if (m_bytes)
            give_block_bytes(m_bytes);
    }
    BlockBytes(const BlockBytes&) = delete;
    BlockBytes& operator=(const BlockBytes&) = delete;
    // Hands the count over to the finished block, whose release function must then give it back.
    void keep() { m_bytes = 0; }

private:
    std::uint64_t m_bytes;
};

}  // namespace

void set_block_budget(std::uint64_t bytes) noexcept
{
    // Only the resident baseline restarts here. Bytes in blocks made earlier stay in
    // g_heldBlockBytes and count in full against the new budget.
    g_residentBase.store(bytes ? resident_bytes() : 0);
    g_budgetExceeded.store(false);
    g_budgetReported.store(false);
    g_blockBudget.store(bytes);
}

bool memory_budget_exceeded() noexcept
{
    const std::uint64_t budget = g_blockBudget.load(std::memory_order_relaxed);
    if (budget == 0)
        return false;
    if (g_budgetExceeded.load(std::memory_order_relaxed))
        return true;
    // At most every 2 ms: reading the resident size is a system call.
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::int64_t last = g_lastResidentCheck.load(std::memory_order_relaxed);
    // Of several threads arriving together, the one that swaps in its time does the reading. False
    // can therefore also mean that no reading was made in this call.
    if (now - last < 2000000 || !g_lastResidentCheck.compare_exchange_strong(last, now, std::memory_order_relaxed))
        return false;
    const std::uint64_t growth = resident_growth();
    if (growth <= budget)
        return false;
    try
    {
        const std::string message =
            join_pieces("Memory limit of ", budget / kMegabyte, " MB exceeded: ", growth / kMegabyte, " MB in use");
        std::lock_guard lock(g_exceededMutex);
        // Another thread may have stored its finding while this one waited for the lock; the first
        // message is kept.
        if (!g_budgetExceeded.load())
        {
            g_exceededMessage = message;
            g_budgetExceeded.store(true);
            report_budget_once(message);
        }
    }
    catch (...)
    {
        // Building or reporting the message can itself run out of memory. The finding still
        // stands, and throw_memory_limit has a general text for when no message was stored.
        g_budgetExceeded.store(true);
    }
    return true;
}

void throw_memory_limit()
{
    std::string message;
    {
        std::lock_guard lock(g_exceededMutex);
        message = g_exceededMessage;
    }
    throw PoissonMemoryLimit(message.empty() ? std::string("Memory limit exceeded") : message);
}

std::uint64_t block_budget() noexcept { return g_blockBudget.load(); }

std::uint64_t held_block_bytes() noexcept { return g_heldBlockBytes.load(); }

#ifdef __linux__

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
}

std::size_t huge_block_size(std::size_t bytes)
{
    if (bytes > std::size_t(-1) - kHugePage)
        throw std::bad_alloc();
    // 3 MiB becomes 4 MiB, and 4 MiB stays as it is. Since rounding twice changes nothing, a
    // release may pass either size.
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

void* allocate_huge_block(std::size_t bytes)
{
    const std::size_t size = huge_block_size(bytes);
    BlockBytes counted(size);
    // Map a huge page more than needed and keep the aligned part.
    void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    counted.keep();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
    // For a mapping that starts at 5 MiB, the block starts at 6 MiB: 1 MiB is cut off in front and
    // the other 1 MiB behind the block. An already aligned start leaves the whole extra huge page
    // at the end.
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start)
        munmap(raw, aligned - start);
    if (start + kHugePage > aligned)
        munmap(reinterpret_cast<void*>(aligned + size), start + kHugePage - aligned);
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);  // advice only
    return reinterpret_cast<void*>(aligned);
}

void release_huge_block(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    // Must match the rounding in huge_block_size, or the count and the mapping would drift apart.
    const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    munmap(block, size);
    give_block_bytes(size);
}

namespace {
std::size_t page_rounded(std::size_t bytes)
{
    constexpr std::size_t kPage = 4096;
    if (bytes > std::size_t(-1) - kPage)
        throw std::bad_alloc();
    // Zero bytes still take one page, and 4097 bytes take two.
    return (std::max<std::size_t>(bytes, 1) + kPage - 1) / kPage * kPage;
}
}  // namespace

void* map_pages(std::size_t bytes)
{
    const std::size_t size = page_rounded(bytes);
    BlockBytes counted(size);
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    counted.keep();
    return block;
}

void* remap_pages(void* block, std::size_t oldBytes, std::size_t newBytes)
{
    const std::size_t oldSize = page_rounded(oldBytes), newSize = page_rounded(newBytes);
    // Growing from 5000 to 8000 bytes stays within two pages, so neither the mapping nor the count
    // changes.
    if (oldSize == newSize)
        return block;
    BlockBytes counted(newSize > oldSize ? newSize - oldSize : 0);
    // The kernel may move the pages to another address, after which the old pointer is invalid. On
    // failure the old mapping remains, and `counted` returns the growth.
    void* moved = mremap(block, oldSize, newSize, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED)
        throw std::bad_alloc();
    counted.keep();
    // Subtracted only after the shrink has succeeded, so a failure leaves the count matching the
    // block.
    if (newSize < oldSize)
        give_block_bytes(oldSize - newSize);
    return moved;
}

void unmap_pages(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    // `bytes` must round to the same pages as the block's latest map or remap.
    const std::size_t size = page_rounded(bytes);
    munmap(block, size);
    give_block_bytes(size);
}

#else

std::size_t huge_block_size(std::size_t bytes)
{
    return bytes;
}

void* allocate_huge_block(std::size_t bytes)
{
    BlockBytes counted(bytes);
    void* block = ::operator new(bytes);
    counted.keep();
    return block;
}

void release_huge_block(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    ::operator delete(block);
    give_block_bytes(bytes);
}

void* map_pages(std::size_t bytes)
{
    const std::size_t size = std::max<std::size_t>(bytes, 1);
    BlockBytes counted(size);
    // calloc supplies the zero fill that an anonymous mapping has on Linux.
    void* block = std::calloc(size, 1);
    if (!block)
        throw std::bad_alloc();
    counted.keep();
    return block;
}

void* remap_pages(void* block, std::size_t oldBytes, std::size_t newBytes)
{
    const std::size_t oldSize = std::max<std::size_t>(oldBytes, 1), newSize = std::max<std::size_t>(newBytes, 1);
    BlockBytes counted(newSize > oldSize ? newSize - oldSize : 0);
    // A failed realloc leaves the old block valid, so the caller still owns it.
    void* moved = std::realloc(block, newSize);
    if (!moved)
        throw std::bad_alloc();
    counted.keep();
    if (newSize < oldSize)
        give_block_bytes(oldSize - newSize);
    // realloc does not clear the added part: going from 100 to 300 bytes, bytes 100 to 299 are
    // zeroed here.
    if (newBytes > oldBytes)
        std::memset(static_cast<char*>(moved) + oldBytes, 0, newBytes - oldBytes);
    return moved;
}

void unmap_pages(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    std::free(block);
    // The same minimum of one byte as in map_pages, so an empty block's count returns to zero.
    give_block_bytes(std::max<std::size_t>(bytes, 1));
}

#endif

void release_freed_heap() noexcept
{
#ifdef __GLIBC__
    // The 0 keeps no spare room at the top of the heap. Pages returned here also lower the
    // resident growth that the budget measures.
    malloc_trim(0);
#endif
}

}  // namespace Xol::prkit
