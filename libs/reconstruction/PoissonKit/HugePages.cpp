#include "PoissonKit/HugePages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Xol::prkit {

#ifdef __linux__

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
}

std::size_t huge_block_size(std::size_t bytes)
{
    if (bytes > std::size_t(-1) - kHugePage)
        throw std::bad_alloc();
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

void* allocate_huge_block(std::size_t bytes)
{
    const std::size_t size = huge_block_size(bytes);
    // Map a huge page more than needed and keep the aligned part.
    void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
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
    if (block)
        munmap(block, (bytes + kHugePage - 1) / kHugePage * kHugePage);
}

namespace {
std::size_t page_rounded(std::size_t bytes)
{
    constexpr std::size_t kPage = 4096;
    if (bytes > std::size_t(-1) - kPage)
        throw std::bad_alloc();
    return (std::max<std::size_t>(bytes, 1) + kPage - 1) / kPage * kPage;
}
}  // namespace

void* map_pages(std::size_t bytes)
{
    void* block = mmap(nullptr, page_rounded(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return block;
}

void* remap_pages(void* block, std::size_t oldBytes, std::size_t newBytes)
{
    const std::size_t oldSize = page_rounded(oldBytes), newSize = page_rounded(newBytes);
    if (oldSize == newSize)
        return block;
    void* moved = mremap(block, oldSize, newSize, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED)
        throw std::bad_alloc();
    return moved;
}

void unmap_pages(void* block, std::size_t bytes) noexcept
{
    if (block)
        munmap(block, page_rounded(bytes));
}

#else

std::size_t huge_block_size(std::size_t bytes)
{
    return bytes;
}

void* allocate_huge_block(std::size_t bytes)
{
    return ::operator new(bytes);
}

void release_huge_block(void* block, std::size_t) noexcept
{
    ::operator delete(block);
}

void* map_pages(std::size_t bytes)
{
    void* block = std::calloc(std::max<std::size_t>(bytes, 1), 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void* remap_pages(void* block, std::size_t oldBytes, std::size_t newBytes)
{
    void* moved = std::realloc(block, std::max<std::size_t>(newBytes, 1));
    if (!moved)
        throw std::bad_alloc();
    if (newBytes > oldBytes)
        std::memset(static_cast<char*>(moved) + oldBytes, 0, newBytes - oldBytes);
    return moved;
}

void unmap_pages(void* block, std::size_t) noexcept
{
    std::free(block);
}

#endif

void release_freed_heap() noexcept
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace Xol::prkit
