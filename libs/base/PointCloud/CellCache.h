#pragma once
// A fixed-capacity key-to-value cache with a lock of its own and an exchangeable eviction
// policy; the one policy provided evicts the least frequently used key.
//
// LFU order: the frequency list is sorted by ascending use count. A new key enters at the
// very front (count 1, in front of older count-1 keys); a used key moves behind every key
// that already has its new count. The front key is evicted first, so among keys used once
// the newest goes first, among keys of equal higher count the one that reached it first.

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace Xol::caches {

// 64-bit FNV-1a over the key's bytes (the characters of a string key).
template <typename Key>
struct FnvHash
{
    static std::uint64_t bytes(const void* data, size_t n)
    {
        std::uint64_t h = 0xcbf29ce484222325ull;
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 0x100000001b3ull;
        }
        return h;
    }
    size_t operator()(const Key& key) const
    {
        if constexpr (std::is_same_v<Key, std::string>) {
            return static_cast<size_t>(bytes(key.data(), key.size()));
        } else {
            static_assert(std::has_unique_object_representations_v<Key> || std::is_pointer_v<Key>,
                          "keys are hashed by their bytes");
            return static_cast<size_t>(bytes(&key, sizeof(Key)));
        }
    }
};

template <typename Key>
class ICachePolicy
{
public:
    virtual ~ICachePolicy() = default;
    virtual void insert(const Key& key) = 0;
    virtual void touch(const Key& key) = 0;
    virtual void erase(const Key& key) = 0;
    virtual const Key& replacement_candidate() const = 0;
};

template <typename Key, typename Hash = FnvHash<Key>>
class LFUCachePolicy : public ICachePolicy<Key>
{
public:
    using Entry = std::pair<std::uint64_t, Key>;  // use count, key
    using List = std::list<Entry>;

    LFUCachePolicy() = default;
    LFUCachePolicy(const LFUCachePolicy& other) { *this = other; }
    LFUCachePolicy& operator=(const LFUCachePolicy& other)
    {
        if (this == &other)
            return *this;
        m_list = other.m_list;
        rebuild_positions();
        return *this;
    }

    void insert(const Key& key) override
    {
        m_list.emplace_front(1, key);
        auto it = m_list.begin();
        m_position[key] = it;
        if (m_last_of_count.find(1) == m_last_of_count.end())
            m_last_of_count[1] = it;
    }

    void touch(const Key& key) override
    {
        auto found = m_position.find(key);
        if (found == m_position.end())
            return;
        auto it = found->second;
        const std::uint64_t count = it->first;
        const std::uint64_t next_count = count + 1;
        // Where the entry goes: behind every entry of the new count; when there is none,
        // behind the remaining entries of the old count, which is where this entry stood
        // or further back.
        typename List::iterator where;
        auto last_next = m_last_of_count.find(next_count);
        if (last_next != m_last_of_count.end()) {
            where = std::next(last_next->second);
        } else {
            auto last_same = m_last_of_count.find(count);
            where = (last_same->second == it) ? std::next(it) : std::next(last_same->second);
        }
        unlink(it);
        auto placed = m_list.emplace(where, next_count, key);
        found->second = placed;
        m_last_of_count[next_count] = placed;
    }

    void erase(const Key& key) override
    {
        auto found = m_position.find(key);
        if (found == m_position.end())
            return;
        unlink(found->second);
        m_position.erase(found);
    }

    const Key& replacement_candidate() const override
    {
        if (m_list.empty())
            throw std::range_error("The cache policy holds no key");
        return m_list.front().second;
    }

    // The frequency list, front first (tests and diagnostics).
    const List& frequency_list() const { return m_list; }
    size_t size() const { return m_list.size(); }

private:
    // Removes the entry from the list, keeping the record of each count's last entry.
    void unlink(typename List::iterator it)
    {
        const std::uint64_t count = it->first;
        auto last = m_last_of_count.find(count);
        if (last != m_last_of_count.end() && last->second == it) {
            if (it != m_list.begin() && std::prev(it)->first == count)
                last->second = std::prev(it);
            else
                m_last_of_count.erase(last);
        }
        m_list.erase(it);
    }

    void rebuild_positions()
    {
        m_position.clear();
        m_last_of_count.clear();
        for (auto it = m_list.begin(); it != m_list.end(); ++it) {
            m_position[it->second] = it;
            m_last_of_count[it->first] = it;
        }
    }

    List m_list;
    std::unordered_map<Key, typename List::iterator, Hash> m_position;
    std::unordered_map<std::uint64_t, typename List::iterator> m_last_of_count;
};

template <typename Key, typename Value, typename Policy = LFUCachePolicy<Key>, typename Hash = FnvHash<Key>>
class Cache
{
public:
    using EraseCallback = std::function<void(const Key&, const Value&)>;

    // Capacity 0 means unlimited.
    explicit Cache(std::uint64_t capacity, const Policy& policy = Policy(), EraseCallback on_erase = {})
        : m_capacity(capacity == 0 ? std::numeric_limits<std::uint64_t>::max() : capacity),
          m_policy(policy),
          m_on_erase(std::move(on_erase))
    {
    }
    // Every entry leaves as by clear().
    ~Cache() { clear(); }
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    void put(const Key& key, const Value& value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_entries.find(key);
        if (found == m_entries.end()) {
            if (m_entries.size() + 1 > m_capacity && !m_entries.empty()) {
                const Key victim = m_policy.replacement_candidate();
                remove_locked(victim);
            }
            m_policy.insert(key);
            m_entries.emplace(key, value);
        } else {
            m_policy.touch(key);
            found->second = value;
        }
    }

    // Counts as a use. Throws std::range_error for a key that is not cached.
    Value get(const Key& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_entries.find(key);
        if (found == m_entries.end())
            throw std::range_error("No such element in the cache");
        m_policy.touch(key);
        return found->second;
    }

    // One locked find-and-touch: the value with one more use, or nothing for a key that is
    // not cached (no use is counted then).
    std::optional<Value> find(const Key& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_entries.find(key);
        if (found == m_entries.end())
            return std::nullopt;
        m_policy.touch(key);
        return found->second;
    }

    // No use is counted.
    bool cached(const Key& key) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.find(key) != m_entries.end();
    }

    void remove(const Key& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        remove_locked(key);
    }

    // Every entry leaves as by remove (policy erase, erase callback).
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& [key, value] : m_entries) {
            m_policy.erase(key);
            if (m_on_erase)
                m_on_erase(key, value);
        }
        m_entries.clear();
    }

    size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.size();
    }
    std::uint64_t capacity() const { return m_capacity; }

private:
    void remove_locked(const Key& key)
    {
        auto found = m_entries.find(key);
        if (found == m_entries.end())
            return;
        m_policy.erase(key);
        if (m_on_erase)
            m_on_erase(found->first, found->second);
        m_entries.erase(found);
    }

    std::uint64_t m_capacity;
    Policy m_policy;
    EraseCallback m_on_erase;
    std::unordered_map<Key, Value, Hash> m_entries;
    mutable std::mutex m_mutex;
};

}  // namespace Xol::caches
