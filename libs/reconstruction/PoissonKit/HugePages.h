#pragma once
// Large blocks of memory of their own. On Linux a block is mapped, aligned to 2 MiB and offered
// transparent huge pages, since first touching fresh memory one 4 KiB page at a time costs
// seconds per gigabyte; elsewhere it comes from operator new.
//
// MappedVector is a growing array of plain values in pages of its own (a private mapping on
// Linux, the C heap elsewhere). Growing it copies no value (the system moves the pages), the
// capacity it has not written costs no memory, and releasing it gives its pages back to the
// system at once. Lists that the pool's threads build go there: the heap would keep their
// memory in those threads' arenas after they are freed.
//
// The kit's memory budget (set_block_budget) counts what a run allocates, its heap included: the
// growth of the process's resident memory since the budget was set, or the bytes held in the
// kit's blocks where they are more (blocks count in full before their pages are touched). A
// block of these allocators that would take that beyond the budget is refused with
// Xol::PoissonMemoryLimit, a std::bad_alloc, before any memory is mapped; between blocks the
// run's loops find a growth beyond the budget through RunControl::cancelled() (at most every
// 2 ms) and stop with the same exception.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace Xol::prkit {

// The budget in bytes; 0 sets none. Process-wide, for all threads; the growth counts from the
// resident memory at this call.
void set_block_budget(std::uint64_t bytes) noexcept;
// Whether the growth since the budget was set has passed it (checked at most every 2 ms; once
// found, true until the budget is set again). The first finding is reported.
bool memory_budget_exceeded() noexcept;
// Throws the Xol::PoissonMemoryLimit of that finding.
[[noreturn]] void throw_memory_limit();
std::uint64_t block_budget() noexcept;
// The bytes held in the kit's blocks now (mapped pages and huge blocks, rounded as mapped).
std::uint64_t held_block_bytes() noexcept;

// The bytes a block asked for with `bytes` holds (whole huge pages on Linux).
std::size_t huge_block_size(std::size_t bytes);
// A block of huge_block_size(bytes) bytes; throws std::bad_alloc when none can be had.
void* allocate_huge_block(std::size_t bytes);
// Gives back a block of allocate_huge_block(bytes); `bytes` may also be its huge_block_size.
void release_huge_block(void* block, std::size_t bytes) noexcept;

// Pages of their own for `bytes` bytes (at least one byte), zero-filled; throws std::bad_alloc.
void* map_pages(std::size_t bytes);
// The pages of `block` (of map_pages(oldBytes) or an earlier remap) resized to newBytes, possibly
// moved, the first min(oldBytes, newBytes) bytes kept. Throws std::bad_alloc and leaves the block
// as it was when the pages cannot be had.
void* remap_pages(void* block, std::size_t oldBytes, std::size_t newBytes);
// Gives back the pages of a block of `bytes` bytes (null: nothing).
void unmap_pages(void* block, std::size_t bytes) noexcept;

// Gives the heap memory a step freed back to the system: free memory left in the allocator's
// arenas (the pool threads' arenas included) would otherwise stay in the process's working set
// while the next step maps its arrays afresh.
void release_freed_heap() noexcept;

// An allocator for std::vector: blocks of kMappedBytes or more are pages of their own
// (map_pages), so freeing them gives the memory back at once, whichever thread made them;
// smaller ones come from operator new.
template <class T>
struct MappedAllocator
{
    using value_type = T;
    static constexpr std::size_t kMappedBytes = std::size_t(1) << 20;

    MappedAllocator() = default;
    template <class U>
    MappedAllocator(const MappedAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        return static_cast<T*>(bytes >= kMappedBytes ? map_pages(bytes) : ::operator new(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) >= kMappedBytes)
            unmap_pages(p, n * sizeof(T));
        else
            ::operator delete(p);
    }
    template <class U>
    bool operator==(const MappedAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const MappedAllocator<U>&) const noexcept
    {
        return false;
    }
};

template <class T>
class MappedVector
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "MappedVector holds plain values");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    MappedVector() = default;
    explicit MappedVector(std::size_t count, const T& value = T{}) { resize(count, value); }
    MappedVector(const MappedVector&) = delete;
    MappedVector& operator=(const MappedVector&) = delete;
    MappedVector(MappedVector&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    MappedVector& operator=(MappedVector&& other) noexcept
    {
        if (this != &other)
        {
            release();
            m_data = std::exchange(other.m_data, nullptr);
            m_size = std::exchange(other.m_size, 0);
            m_capacity = std::exchange(other.m_capacity, 0);
        }
        return *this;
    }
    ~MappedVector() { release(); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::size_t capacity() const { return m_capacity; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    T& back() { return m_data[m_size - 1]; }
    const T& back() const { return m_data[m_size - 1]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

    void push_back(const T& value)
    {
        if (m_size == m_capacity)
        {
            const T copy = value;  // `value` may lie in the pages that move
            grow_to(m_size + 1);
            m_data[m_size++] = copy;
            return;
        }
        m_data[m_size++] = value;
    }
    // At least `count` values without moving again.
    void reserve(std::size_t count)
    {
        if (count > m_capacity)
            set_capacity(count);
    }
    // New values are `value`.
    void resize(std::size_t count, const T& value = T{})
    {
        if (count > m_capacity)
            set_capacity(count);
        for (std::size_t i = m_size; i < count; ++i)
            m_data[i] = value;
        m_size = count;
    }
    // Gives back the room beyond the values held (none is copied).
    void shrink_to_fit()
    {
        if (m_data && m_size < m_capacity)
            set_capacity(std::max<std::size_t>(m_size, 1));
    }
    // Empty, the pages kept.
    void clear() { m_size = 0; }
    // Empty, the pages given back.
    void release() noexcept
    {
        unmap_pages(m_data, m_capacity * sizeof(T));
        m_data = nullptr;
        m_size = m_capacity = 0;
    }

private:
    void grow_to(std::size_t count)
    {
        // Doubling from one page: the pages beyond the values are not touched.
        std::size_t capacity = m_capacity ? m_capacity : std::max<std::size_t>(1, 4096 / sizeof(T));
        while (capacity < count)
        {
            if (capacity > std::size_t(-1) / (2 * sizeof(T)))
                throw std::bad_alloc();
            capacity *= 2;
        }
        set_capacity(capacity);
    }
    void set_capacity(std::size_t capacity)
    {
        if (capacity > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        m_data = static_cast<T*>(m_data ? remap_pages(m_data, m_capacity * sizeof(T), capacity * sizeof(T))
                                        : map_pages(capacity * sizeof(T)));
        m_capacity = capacity;
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

}  // namespace Xol::prkit
