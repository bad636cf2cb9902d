#pragma once
// An ordered map from element id to element that hands out the lowest id at or above its
// first id that no element has. The maps of scene points (from 0x20000) and measurements
// (from 0x30000) are built on it, so that the viewer's pick buffer can tell the kinds apart.
//
// The lowest free id is found from a remembered position below which every id is taken:
// inserting never moves it back, erasing an id below it moves it back to that id. Filling a
// map of N elements one create after the other therefore costs N log N, not N^2. All key
// changes go through the operations below so that the position stays right.

#include <map>
#include <utility>

namespace Xol {

template <class Value>
class LowestFreeIdMap
{
public:
    using Map = std::map<int, Value>;
    using key_type = typename Map::key_type;
    using mapped_type = typename Map::mapped_type;
    using value_type = typename Map::value_type;
    using size_type = typename Map::size_type;
    using iterator = typename Map::iterator;
    using const_iterator = typename Map::const_iterator;
    using reverse_iterator = typename Map::reverse_iterator;
    using const_reverse_iterator = typename Map::const_reverse_iterator;

    explicit LowestFreeIdMap(int first_id) : m_first_id(first_id), m_all_taken_below(first_id) {}

    int first_id() const { return m_first_id; }

    // The lowest id at or above first_id() that is not a key.
    int next_free_id() const
    {
        int id = m_all_taken_below;
        for (auto it = m_map.lower_bound(id); it != m_map.end() && it->first == id; ++it)
            ++id;
        m_all_taken_below = id;
        return id;
    }

    // Reading.
    iterator begin() { return m_map.begin(); }
    iterator end() { return m_map.end(); }
    const_iterator begin() const { return m_map.begin(); }
    const_iterator end() const { return m_map.end(); }
    const_iterator cbegin() const { return m_map.cbegin(); }
    const_iterator cend() const { return m_map.cend(); }
    reverse_iterator rbegin() { return m_map.rbegin(); }
    reverse_iterator rend() { return m_map.rend(); }
    const_reverse_iterator rbegin() const { return m_map.rbegin(); }
    const_reverse_iterator rend() const { return m_map.rend(); }
    iterator find(int id) { return m_map.find(id); }
    const_iterator find(int id) const { return m_map.find(id); }
    iterator lower_bound(int id) { return m_map.lower_bound(id); }
    const_iterator lower_bound(int id) const { return m_map.lower_bound(id); }
    iterator upper_bound(int id) { return m_map.upper_bound(id); }
    const_iterator upper_bound(int id) const { return m_map.upper_bound(id); }
    size_type count(int id) const { return m_map.count(id); }
    bool contains(int id) const { return m_map.count(id) != 0; }
    size_type size() const { return m_map.size(); }
    bool empty() const { return m_map.empty(); }
    Value& at(int id) { return m_map.at(id); }
    const Value& at(int id) const { return m_map.at(id); }
    // The whole map, read only.
    const Map& map() const { return m_map; }

    // Changing the keys.
    Value& operator[](int id) { return m_map[id]; }
    std::pair<iterator, bool> insert_or_assign(int id, Value value)
    {
        return m_map.insert_or_assign(id, std::move(value));
    }
    size_type erase(int id)
    {
        const size_type n = m_map.erase(id);
        if (n != 0)
            forget(id);
        return n;
    }
    iterator erase(const_iterator it)
    {
        const int id = it->first;
        iterator next = m_map.erase(it);
        forget(id);
        return next;
    }
    iterator erase(iterator it) { return erase(const_iterator(it)); }
    void clear()
    {
        m_map.clear();
        m_all_taken_below = m_first_id;
    }

private:
    void forget(int id)
    {
        if (id >= m_first_id && id < m_all_taken_below)
            m_all_taken_below = id;
    }

    Map m_map;
    int m_first_id;
    // Every id in [m_first_id, m_all_taken_below) is a key.
    mutable int m_all_taken_below;
};

}  // namespace Xol
