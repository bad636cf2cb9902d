#pragma once
// The element view the variational shape approximation is written against: iterators over
// all elements and over an element's neighbours, per-element region labels, the two values
// the region growing keeps while an element waits in its queue, a per-element "taken" flag,
// and each element's position and normal.

#include "Utils/VectorTypes.h"

#include <cstdint>
#include <memory>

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
};

}  // namespace Xol
