#pragma once
// A bounded list of undo snapshots: push appends after the current entry (dropping the redo
// branch) and moves to it; undo and redo move the current entry one step and hand back the
// snapshot to restore. The project keeps one for its entries (limit 75); the floor-plan
// editor keeps its own.

#include "Utils/LogStream.h"

#include <cstdint>
#include <iostream>
#include <iterator>
#include <list>
#include <memory>

namespace Xol {

template <class T>
class UndoList
{
public:
    using Ptr = std::shared_ptr<T>;

    // limit: the largest number of entries, -1 = no limit.
    explicit UndoList(int32_t limit = -1) : current(entries.end()), limit(limit) {}
    UndoList(const UndoList&) = delete;
    UndoList& operator=(const UndoList&) = delete;

    void push(const Ptr& snapshot)
    {
        if (current != entries.end())
        {
            auto after = std::next(current);
            count -= static_cast<uint64_t>(std::distance(after, entries.end()));
            entries.erase(after, entries.end());
        }
        entries.push_back(snapshot);
        ++count;
        if (limit != -1 && count > static_cast<uint64_t>(limit))
        {
            const uint64_t excess = count - static_cast<uint64_t>(limit);
            LOG_DEBUG_STREAM("Removing first " << excess << " elements of undo list" << std::endl);
            for (uint64_t i = 0; i < excess; ++i)
                entries.pop_front();
            count -= excess;
        }
        current = std::prev(entries.end());
    }

    void clear()
    {
        entries.clear();
        count = 0;
        current = entries.end();
    }

    // The snapshot one step back, or the first one again at the start of the list (with its
    // line); null for an empty list.
    Ptr undo()
    {
        if (entries.empty())
        {
            LOG_DEBUG_STREAM("UndoList: beginning of list reached" << std::endl);
            return nullptr;
        }
        if (current == entries.begin())
            LOG_DEBUG_STREAM("UndoList: beginning of list reached" << std::endl);
        else
            --current;
        return *current;
    }

    // The snapshot one step forward; null (with its line) at the end of the list.
    Ptr redo()
    {
        if (entries.empty() || std::next(current) == entries.end())
        {
            LOG_DEBUG_STREAM("UndoList: end of list reached" << std::endl);
            return nullptr;
        }
        ++current;
        return *current;
    }

    uint64_t size() const { return count; }
    bool empty() const { return count == 0; }
    int32_t max_entries() const { return limit; }
    // 0-based position of the current entry; -1 for an empty list.
    int64_t current_index() const
    {
        return ConstIt(current) == entries.cend() ? -1 : static_cast<int64_t>(std::distance(entries.cbegin(), ConstIt(current)));
    }
    Ptr current_snapshot() const { return ConstIt(current) == entries.cend() ? nullptr : *current; }
    bool can_undo() const { return ConstIt(current) != entries.cend() && ConstIt(current) != entries.cbegin(); }
    bool can_redo() const { return ConstIt(current) != entries.cend() && std::next(ConstIt(current)) != entries.cend(); }
    const std::list<Ptr>& snapshots() const { return entries; }

private:
    using ConstIt = typename std::list<Ptr>::const_iterator;
    std::list<Ptr> entries;  // oldest first
    uint64_t count = 0;
    typename std::list<Ptr>::iterator current;
    int32_t limit = -1;
};

}  // namespace Xol
