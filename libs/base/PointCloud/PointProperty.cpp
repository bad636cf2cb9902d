/*
 * Manages the property arrays of a point set through their common base class and passes each
 * operation on points to all of them, so that the values of one point stay together. The container
 * owns the arrays and deletes them. Callers may hold slot numbers, so removal leaves a null slot
 * instead of closing the gap; the loops skip such slots and add refills the first one.
 */
#include "PointCloud/PointProperty.h"

#include "Utils/Logger.h"

#include <iostream>

#include <sys/mman.h>

namespace Xol {

namespace detail {

void report_unknown_type(const char* type_name)
{
    LOG_WARNING("Unknown type: {}", type_name);
}

// Only whole 2 MiB pages inside the buffer can be advised, so its start is rounded up and its end
// down. A 5 MiB buffer starting 1 MiB past a page boundary covers 1 to 6 MiB, of which 2 to 6 are
// advised. Buffers below 4 MiB are left alone.
void advise_huge_pages(void* begin, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    if (!begin || bytes < 2 * kHuge)
        return;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(kHuge - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // advice only
#else
    (void)begin;
    (void)bytes;
#endif
}

}  // namespace detail

PointPropContainter& PointPropContainter::operator=(const PointPropContainter& other)
{
    // Without this test a self-assignment would delete the arrays it is about to clone.
    if (this == &other)
        return *this;
    remove_all();
    // Null slots of the source stay null here, so slot numbers mean the same in both containers.
    entries.assign(other.entries.size(), nullptr);
    for (size_t i = 0; i < other.entries.size(); ++i)
        if (other.entries[i])
            entries[i] = other.entries[i]->clone();
    return *this;
}

PointPropContainter::~PointPropContainter()
{
    remove_all();
    entries.clear();
}

void PointPropContainter::assign_layout(const PointPropContainter& other)
{
    if (this == &other)
        return;
    remove_all();
    entries.assign(other.entries.size(), nullptr);
    for (size_t i = 0; i < other.entries.size(); ++i)
        if (other.entries[i])
            entries[i] = other.entries[i]->clone_empty();
}

void PointPropContainter::clear()
{
    for (auto* p : entries)
        if (p)
            p->clear();
}

void PointPropContainter::resize(size_t n)
{
    for (auto* p : entries)
        if (p)
            p->resize(n);
}

void PointPropContainter::resize_for_overwrite(size_t n)
{
    for (auto* p : entries)
        if (p)
            p->resize_for_overwrite(n);
}

// Returns the number of slots, null ones included, not a capacity.
size_t PointPropContainter::reserve(size_t n)
{
    for (auto* p : entries)
        if (p)
            p->reserve(n);
    return entries.size();
}

void PointPropContainter::shrink_to_fit()
{
    for (auto* p : entries)
        if (p)
            p->shrink_to_fit();
}

void PointPropContainter::swap_points(size_t i, size_t j)
{
    for (auto* p : entries)
        if (p)
            p->swap(i, j);
}

void PointPropContainter::reorder(const std::vector<size_t>& order, bool scatter)
{
    for (auto* p : entries)
        if (p)
            p->reorder(order, scatter);
}

// Arrays are paired by name, not by slot, so the two layouts may differ; a property the source
// lacks is left unchanged.
void PointPropContainter::copy_range(size_t first, size_t last, const PointPropContainter& source, size_t dest)
{
    for (auto* p : entries) {
        if (!p)
            continue;
        if (const PointPropertyBase* src = source.find(p->name()))
            p->copy_range(first, last, src, dest);
    }
}

PointPropertyBase* PointPropContainter::find(const std::string& name) const
{
    for (auto* p : entries)
        if (p && p->name() == name)
            return p;
    return nullptr;
}

// Takes ownership of the property and returns its slot: {A, null, B} gives 1, {A, B} gives 2. The
// iterator is taken anew from insert, which may move the storage.
int PointPropContainter::add(PointPropertyBase* property)
{
    auto free_slot = std::find(entries.begin(), entries.end(), nullptr);
    if (free_slot == entries.end())
        free_slot = entries.insert(entries.end(), nullptr);
    *free_slot = property;
    return static_cast<int>(free_slot - entries.begin());
}

void PointPropContainter::remove(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(entries.size()))
        return;
    delete entries[slot];
    entries[slot] = nullptr;
}

// Keeps the number of slots; callers that want none left clear or reassign the entries themselves.
void PointPropContainter::remove_all()
{
    for (auto*& p : entries) {
        delete p;
        p = nullptr;
    }
}

}  // namespace Xol
