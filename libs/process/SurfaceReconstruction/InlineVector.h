#pragma once
// A vector that keeps its first N elements in the object itself and only moves them to the
// heap when more are added: for the many small lists of one or two entries that would
// otherwise each cost an allocation and a free. The subset of std::vector that its users
// need: clear, push_back, emplace_back, reserve, size, empty, operator[], begin/end (plain
// pointers), back, data. Elements may be move-only; the vector is copyable when they are.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Xol {

template <class T, std::uint32_t N>
class InlineVector
{
    static_assert(N > 0, "InlineVector keeps at least one element inline");

public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;

    InlineVector() noexcept {}
    ~InlineVector() { release(); }

    InlineVector(const InlineVector& other)
        requires std::is_copy_constructible_v<T>
    {
        reserve(other.size());
        for (const T& v : other)
            emplace_back(v);
    }
    InlineVector& operator=(const InlineVector& other)
        requires std::is_copy_constructible_v<T>
    {
        if (this != &other) {
            clear();
            reserve(other.size());
            for (const T& v : other)
                emplace_back(v);
        }
        return *this;
    }
    InlineVector(InlineVector&& other) noexcept { take(std::move(other)); }
    InlineVector& operator=(InlineVector&& other) noexcept
    {
        if (this != &other) {
            release();
            take(std::move(other));
        }
        return *this;
    }

    size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    size_t capacity() const noexcept { return m_capacity; }

    T* data() noexcept { return on_heap() ? m_store.heap : inline_data(); }
    const T* data() const noexcept { return on_heap() ? m_store.heap : inline_data(); }
    T* begin() noexcept { return data(); }
    T* end() noexcept { return data() + m_size; }
    const T* begin() const noexcept { return data(); }
    const T* end() const noexcept { return data() + m_size; }
    T& operator[](size_t i) noexcept { return data()[i]; }
    const T& operator[](size_t i) const noexcept { return data()[i]; }
    T& back() noexcept { return data()[m_size - 1]; }
    const T& back() const noexcept { return data()[m_size - 1]; }

    void clear() noexcept
    {
        std::destroy_n(data(), m_size);
        m_size = 0;
    }

    void reserve(size_t wanted)
    {
        if (wanted > m_capacity)
            grow_to(wanted);
    }

    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        if (m_size == m_capacity) {
            // The new element may refer to an old one: built before the old ones move.
            T made(std::forward<Args>(args)...);
            grow_to(std::max<size_t>(size_t(m_capacity) * 2, size_t(m_size) + 1));
            T* slot = std::construct_at(data() + m_size, std::move(made));
            ++m_size;
            return *slot;
        }
        T* slot = std::construct_at(data() + m_size, std::forward<Args>(args)...);
        ++m_size;
        return *slot;
    }

private:
    bool on_heap() const noexcept { return m_capacity > N; }
    T* inline_data() noexcept { return std::launder(reinterpret_cast<T*>(m_store.local)); }
    const T* inline_data() const noexcept { return std::launder(reinterpret_cast<const T*>(m_store.local)); }

    void grow_to(size_t wanted)
    {
        T* fresh = static_cast<T*>(::operator new(wanted * sizeof(T), std::align_val_t(alignof(T))));
        T* old = data();
        std::uninitialized_move_n(old, m_size, fresh);
        std::destroy_n(old, m_size);
        if (on_heap())
            ::operator delete(old, std::align_val_t(alignof(T)));
        m_store.heap = fresh;
        m_capacity = static_cast<std::uint32_t>(wanted);
    }

    void release() noexcept
    {
        clear();
        if (on_heap())
            ::operator delete(m_store.heap, std::align_val_t(alignof(T)));
        m_capacity = N;
    }

    // From a vector whose own storage is then empty (this one holds nothing).
    void take(InlineVector&& other) noexcept
    {
        if (other.on_heap()) {
            m_store.heap = other.m_store.heap;
            m_capacity = other.m_capacity;
            m_size = other.m_size;
        } else {
            std::uninitialized_move_n(other.inline_data(), other.m_size, inline_data());
            std::destroy_n(other.inline_data(), other.m_size);
            m_capacity = N;
            m_size = other.m_size;
        }
        other.m_size = 0;
        other.m_capacity = N;
    }

    union Store
    {
        Store() noexcept {}
        ~Store() {}
        alignas(T) unsigned char local[N * sizeof(T)];
        T* heap;
    } m_store;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = N;
};

}  // namespace Xol
