#pragma once
// Named per-point arrays of a point cloud: the type-erased base, the typed array and the
// owning container whose fan-out operations keep every array of a cloud aligned.

#include "Utils/VectorTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <algorithm>
#include <vector>

namespace Xol {

// Element types of the point file's property table ("STDPropType"), codes 0..27.
template <typename T>
struct PointPropertyTypeCode
{
    static constexpr int value = -1;  // no code
};

#define XOL_POINT_PROPERTY_CODE(TYPE, CODE)        \
    template <>                                    \
    struct PointPropertyTypeCode<TYPE>             \
    {                                              \
        static constexpr int value = CODE;         \
    };

XOL_POINT_PROPERTY_CODE(float, 0)
XOL_POINT_PROPERTY_CODE(Vec2f, 1)
XOL_POINT_PROPERTY_CODE(Vec3f, 2)
XOL_POINT_PROPERTY_CODE(double, 3)
XOL_POINT_PROPERTY_CODE(Vec2d, 4)
XOL_POINT_PROPERTY_CODE(Vec3d, 5)
XOL_POINT_PROPERTY_CODE(int, 6)
XOL_POINT_PROPERTY_CODE(Vec2i, 7)
XOL_POINT_PROPERTY_CODE(Vec3i, 8)
XOL_POINT_PROPERTY_CODE(short, 9)
XOL_POINT_PROPERTY_CODE(OpenMesh::Vec2s, 10)
XOL_POINT_PROPERTY_CODE(OpenMesh::Vec3s, 11)
XOL_POINT_PROPERTY_CODE(signed char, 12)
XOL_POINT_PROPERTY_CODE(OpenMesh::Vec2c, 13)
XOL_POINT_PROPERTY_CODE(OpenMesh::Vec3c, 14)
XOL_POINT_PROPERTY_CODE(unsigned int, 15)
XOL_POINT_PROPERTY_CODE(OpenMesh::Vec2ui, 16)
XOL_POINT_PROPERTY_CODE(OpenMesh::Vec3ui, 17)
XOL_POINT_PROPERTY_CODE(unsigned short, 18)
XOL_POINT_PROPERTY_CODE(OpenMesh::Vec2us, 19)
XOL_POINT_PROPERTY_CODE(Vec3us, 20)
XOL_POINT_PROPERTY_CODE(unsigned char, 21)
XOL_POINT_PROPERTY_CODE(OpenMesh::Vec2uc, 22)
XOL_POINT_PROPERTY_CODE(Vec3uc, 23)
XOL_POINT_PROPERTY_CODE(std::vector<int>, 24)
XOL_POINT_PROPERTY_CODE(std::vector<Vec2f>, 25)
XOL_POINT_PROPERTY_CODE(std::vector<Vec3f>, 26)
XOL_POINT_PROPERTY_CODE(std::int64_t, 27)

#undef XOL_POINT_PROPERTY_CODE

namespace detail {

template <typename T>
struct IsOpenMeshVector : std::false_type
{
};
template <typename S, int N>
struct IsOpenMeshVector<OpenMesh::VectorT<S, N>> : std::true_type
{
};

// The zero of an element type. The mesh library's vectors leave their components
// uninitialised when default-constructed, so they are built from a scalar 0.
template <typename T>
T zero_value()
{
    if constexpr (IsOpenMeshVector<T>::value)
        return T(typename T::value_type(0));
    else
        return T{};
}

// Writes "Unknown type: <name>" to the log.
void report_unknown_type(const char* type_name);

// Asks the kernel to back the untouched memory [begin, begin + bytes) with huge pages, so that
// filling a large array takes one page fault per 2 MiB instead of one per 4 KiB. Small ranges
// and systems without the advice are left alone.
void advise_huge_pages(void* begin, size_t bytes);

}  // namespace detail

class PointPropertyBase
{
public:
    explicit PointPropertyBase(std::string name) : m_name(std::move(name)) {}
    virtual ~PointPropertyBase() = default;

    // New elements are zero; shrinking releases the memory beyond n.
    virtual void resize(size_t n) = 0;
    // Like resize, for a caller that writes every new element itself: new elements of vector
    // types are left as allocated (scalars still come zeroed), nothing is filled twice.
    virtual void resize_for_overwrite(size_t n) = 0;
    virtual void reserve(size_t n) = 0;
    virtual void shrink_to_fit() = 0;
    virtual PointPropertyBase* clone() const = 0;        // owned by the caller
    virtual PointPropertyBase* clone_empty() const = 0;  // owned by the caller
    // Empties the data and releases its memory.
    virtual void clear() = 0;
    // Capacity (not size) times the element size.
    virtual size_t size_in_bytes() const = 0;
    virtual void swap(size_t i, size_t j) = 0;
    // Copies source[first, last) over this array starting at dest. The source must be of the
    // same element type (otherwise nothing is copied) and this array must be large enough.
    virtual void copy_range(size_t first, size_t last, const PointPropertyBase* source, size_t dest) = 0;
    // Gather (scatter false): new[i] = old[order[i]]; scatter: new[order[i]] = old[i].
    virtual void reorder(const std::vector<size_t>& order, bool scatter) = 0;
    // Moves the elements whose keep byte is non-zero to the front, in their order, by swaps
    // (the size stays; the caller resizes). `keep` holds one byte per element.
    virtual void keep_elements(const std::vector<unsigned char>& keep) = 0;
    // The element type's code of the point file; false (and a line in the log) for
    // an element type without a code.
    virtual bool type_code(int& code) const = 0;

    // Number of elements (not part of the slot table; convenient for checks).
    virtual size_t size() const = 0;

    const std::string& name() const { return m_name; }
    void set_name(const std::string& name) { m_name = name; }

protected:
    std::string m_name;
};

template <typename T>
class PointPropertyT : public PointPropertyBase
{
public:
    using value_type = T;

    explicit PointPropertyT(std::string name = {}) : PointPropertyBase(std::move(name)) {}
    ~PointPropertyT() override { clear(); }

    void resize(size_t n) override
    {
        const size_t old = data.size();
        data.resize(n, detail::zero_value<T>());
        if (n < old)
            data.shrink_to_fit();
    }
    void resize_for_overwrite(size_t n) override
    {
        if (n <= data.size()) {
            resize(n);
            return;
        }
        if (n > data.capacity()) {
            std::vector<T> grown;
            grown.reserve(n);
            detail::advise_huge_pages(grown.data(), n * sizeof(T));
            grown.insert(grown.end(), data.begin(), data.end());
            data.swap(grown);
        }
        // The mesh library's vectors have an empty default constructor: value-initialising
        // them writes nothing, so the pages stay untouched until the caller fills them.
        data.resize(n);
    }
    void reserve(size_t n) override { data.reserve(n); }
    void shrink_to_fit() override { data.shrink_to_fit(); }
    PointPropertyBase* clone() const override
    {
        auto* p = new PointPropertyT<T>(m_name);
        p->data = data;
        return p;
    }
    PointPropertyBase* clone_empty() const override { return new PointPropertyT<T>(m_name); }
    void clear() override { std::vector<T>().swap(data); }
    size_t size_in_bytes() const override { return data.capacity() * sizeof(T); }
    void swap(size_t i, size_t j) override { std::swap(data[i], data[j]); }
    void copy_range(size_t first, size_t last, const PointPropertyBase* source, size_t dest) override
    {
        // A same-named array of another element type is skipped: nothing is read or written.
        auto* src = dynamic_cast<const PointPropertyT<T>*>(source);
        if (!src || last <= first)
            return;
        std::copy(src->data.begin() + first, src->data.begin() + last, data.begin() + dest);
    }
    void reorder(const std::vector<size_t>& order, bool scatter) override;
    void keep_elements(const std::vector<unsigned char>& keep) override
    {
        size_t w = 0;
        const size_t n = data.size() < keep.size() ? data.size() : keep.size();
        if constexpr (std::is_trivially_copyable_v<T>) {
            // Every element is written to the next free place, which then moves on only when it
            // is kept: no branch on the mask. What lies past the kept ones is left over.
            T* d = data.data();
            const unsigned char* k = keep.data();
            for (size_t r = 0; r < n; ++r) {
                d[w] = d[r];
                w += k[r] != 0 ? 1 : 0;
            }
        } else {
            for (size_t r = 0; r < n; ++r) {
                if (!keep[r])
                    continue;
                if (r != w)
                    std::swap(data[w], data[r]);
                ++w;
            }
        }
    }
    bool type_code(int& code) const override
    {
        if constexpr (PointPropertyTypeCode<T>::value >= 0) {
            code = PointPropertyTypeCode<T>::value;
            return true;
        } else {
            detail::report_unknown_type(typeid(T).name());
            return false;
        }
    }
    size_t size() const override { return data.size(); }

    std::vector<T> data;
};

template <typename T>
void PointPropertyT<T>::reorder(const std::vector<size_t>& order, bool scatter)
{
    const size_t n = data.size();
    if (n < 2)
        return;
    const std::vector<T> copy(data);
    const std::int64_t sn = static_cast<std::int64_t>(n);
    if (scatter) {
#pragma omp parallel for schedule(static)
        for (std::int64_t i = 0; i < sn; ++i) {
            const size_t o = order[i];
            if (o != static_cast<size_t>(i))
                data[o] = copy[i];
        }
    } else {
#pragma omp parallel for schedule(static)
        for (std::int64_t i = 0; i < sn; ++i) {
            const size_t o = order[i];
            if (o != static_cast<size_t>(i))
                data[i] = copy[o];
        }
    }
}

// The owning list of a cloud's arrays. A slot may be null (a removed property); a property
// keeps its slot for as long as it exists, so slot indices serve as handles.
class PointPropContainter
{
public:
    PointPropContainter() = default;
    PointPropContainter(const PointPropContainter& other) { *this = other; }
    PointPropContainter& operator=(const PointPropContainter& other);
    virtual ~PointPropContainter();

    // The same properties by slot, name and element type, without data.
    void assign_layout(const PointPropContainter& other);

    void clear();
    void resize(size_t n);
    size_t reserve(size_t n);
    // resize_for_overwrite of every property.
    void resize_for_overwrite(size_t n);
    void shrink_to_fit();
    void swap_points(size_t i, size_t j);
    void reorder(const std::vector<size_t>& order, bool scatter);
    // For every own property, the first same-named property of the source is copied from.
    void copy_range(size_t first, size_t last, const PointPropContainter& source, size_t dest);
    PointPropertyBase* find(const std::string& name) const;
    // Takes ownership of the property and puts it into the first free slot, or a new one at
    // the end; returns the slot.
    int add(PointPropertyBase* property);
    // Deletes the property in the slot (which becomes free); nothing for a slot out of range.
    void remove(int slot);
    void remove_all();

    std::vector<PointPropertyBase*> entries;
};

}  // namespace Xol
