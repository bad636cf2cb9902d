#pragma once
// The element view the variational shape approximation is written against: iterators over
// all elements and over an element's neighbours, per-element region labels, the two values
// the region growing keeps while an element waits in its queue, a per-element "taken" flag,
// and each element's position and normal.

#include "Utils/VectorTypes.h"
#include "Utils/LogStream.h"

#include <cstdint>
#include <deque>
#include <iostream>
#include <memory>
#include <vector>

namespace Xol {

template <class Handle>
class VSAItemBaseIterT
{
public:
    virtual ~VSAItemBaseIterT() = default;
    virtual void reset() = 0;
    virtual bool valid() const = 0;
    virtual void next() = 0;
    virtual Handle current() const = 0;
};

template <class Handle>
class VSABaseDataT
{
public:
    using Iter = VSAItemBaseIterT<Handle>;
    using IterSlot = std::unique_ptr<Iter>;

    virtual ~VSABaseDataT() = default;

    virtual std::uint64_t n_points() const = 0;
    // Fill an empty slot with an iterator (and point it at the elements); the caller resets it.
    virtual void point_iter(IterSlot& slot) const = 0;
    virtual void neighbor_iter(Handle h, IterSlot& slot) const = 0;

    virtual void request_labels() = 0;
    virtual void release_labels() = 0;
    virtual int label(Handle h) const = 0;
    virtual void set_label(Handle h, int label) = 0;

    virtual void request_queue_property() = 0;
    virtual void release_queue_property() = 0;
    virtual void* region_ptr(Handle h) const = 0;
    virtual void set_region_ptr(Handle h, void* ptr) = 0;

    virtual void request_distance_property() = 0;
    virtual void release_distance_property() = 0;
    virtual float distance(Handle h) const = 0;
    virtual void set_distance(Handle h, float d) = 0;

    virtual void request_status_bits() = 0;
    virtual void clear_flags() = 0;
    virtual bool is_available(Handle h) const = 0;
    virtual void set_available(Handle h, bool available) = 0;

    virtual Vec3d normal(Handle h) const = 0;
    virtual Vec3d position(Handle h) const = 0;

    // Splits the listed elements into groups joined through neighbour lists, walking only
    // available listed elements, breadth first from each not yet visited one in list order.
    // Groups with more than `min_size` elements go to `components` (elements in the order
    // they were reached); the elements of smaller groups are made unavailable.
    void connected_components(const std::vector<Handle>& points,
                              std::vector<std::shared_ptr<std::vector<Handle>>>& components,
                              std::uint64_t min_size, bool verbose);
};

template <class Handle>
void VSABaseDataT<Handle>::connected_components(const std::vector<Handle>& points,
                                                std::vector<std::shared_ptr<std::vector<Handle>>>& components,
                                                std::uint64_t min_size, bool verbose)
{
    components.clear();
    const std::uint64_t total = n_points();
    const std::uint64_t listed = points.size();
    // Position of each element in the list, `total` for elements not listed.
    std::vector<std::uint64_t> position(total, total);
    for (std::uint64_t i = 0; i < listed; ++i)
        if (std::uint64_t(points[i]) < total) position[std::uint64_t(points[i])] = i;
    std::vector<std::uint8_t> visited(listed, 0);
    std::deque<std::uint64_t> queue;
    IterSlot neighbours;
    for (std::uint64_t s = 0; s < listed; ++s) {
        if (visited[s] || std::uint64_t(points[s]) >= total || !is_available(points[s])) continue;
        auto component = std::make_shared<std::vector<Handle>>();
        queue.assign(1, s);
        while (!queue.empty()) {
            const std::uint64_t q = queue.front();
            queue.pop_front();
            const Handle h = points[q];
            if (visited[q] || !is_available(h)) continue;
            component->push_back(h);
            visited[q] = 1;
            neighbours.reset();
            neighbor_iter(h, neighbours);
            for (neighbours->reset(); neighbours->valid(); neighbours->next()) {
                const std::uint64_t n = std::uint64_t(neighbours->current());
                if (n >= total) continue;
                const std::uint64_t pos = position[n];
                if (pos < listed && !visited[pos] && is_available(points[pos])) queue.push_back(pos);
            }
        }
        if (component->size() > min_size)
            components.push_back(std::move(component));
        else
            for (const Handle h : *component) set_available(h, false);
    }
    if (verbose)
        LOG_DEBUG_STREAM("Finding connected components... done: " << components.size() << " components." << std::endl);
}

}  // namespace Xol
