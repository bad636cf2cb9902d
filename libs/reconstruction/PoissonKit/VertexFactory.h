#pragma once
// Vertex factories: the layout of the kit's samples and vertices.
//
// A factory makes the default value of its type (all zero) and converts between a value and
// its binary buffer, the parts' Real components in order. The reconstruction relies on these
// layouts:
//   input sample, plain:   position (bytes 0-11), normal (12-23)          24 bytes
//   input sample, colour:  position, normal, colour red/green/blue (24-35) 36 bytes
//   output vertices:       position, [normal], [density value], [colour]
// A colour is three floats on the scale 0 to 255 inside the kit. Every factory also carries the
// component type its values take in files (TypeOnDisk): 4 (float) for positions, normals and
// values, 1 (unsigned byte) for the colour factory of the colour pipeline. The type on disk does
// not change the buffer, which always holds Real values.
//
// transform(v, t) maps a value by a VertexTransform: positions by the whole matrix, normals by
// the inverse transpose of its linear part (not renormalised); values, colours and empty parts
// are left as they are.

#include "PoissonKit/VertexTypes.h"
#include "PoissonKit/XForm.h"

#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Xol::prkit::VertexFactory {

enum class TypeOnDisk : int
{
    Char = 0,
    UChar = 1,
    Int = 2,
    UInt = 3,
    Float = 4,
    Double = 5,
};

// A part made of Dim Real components (positions, normals, colours).
template <class Real, unsigned Dim>
class PointPartFactory
{
public:
    using VertexType = Point<Real, Dim>;
    explicit PointPartFactory(TypeOnDisk typeOnDisk) : m_typeOnDisk(typeOnDisk) {}

    VertexType operator()() const { return VertexType(); }
    static constexpr std::size_t buffer_size() { return sizeof(Real) * Dim; }
    static void to_buffer(const VertexType& v, char* buffer) { std::memcpy(buffer, v.coords, buffer_size()); }
    static void from_buffer(const char* buffer, VertexType& v) { std::memcpy(v.coords, buffer, buffer_size()); }
    TypeOnDisk type_on_disk() const { return m_typeOnDisk; }

private:
    TypeOnDisk m_typeOnDisk;
};

template <class Real, unsigned Dim>
class PositionFactory : public PointPartFactory<Real, Dim>
{
public:
    explicit PositionFactory(TypeOnDisk typeOnDisk = TypeOnDisk::Float) : PointPartFactory<Real, Dim>(typeOnDisk) {}
    static void transform(Point<Real, Dim>& p, const VertexTransform<Real>& t)
        requires(Dim == 3)
    {
        p = t.position(p);
    }
};

template <class Real, unsigned Dim>
class NormalFactory : public PointPartFactory<Real, Dim>
{
public:
    explicit NormalFactory(TypeOnDisk typeOnDisk = TypeOnDisk::Float) : PointPartFactory<Real, Dim>(typeOnDisk) {}
    static void transform(Point<Real, Dim>& n, const VertexTransform<Real>& t)
        requires(Dim == 3)
    {
        n = t.normal(n);
    }
};

template <class Real>
class RGBColorFactory : public PointPartFactory<Real, 3>
{
public:
    explicit RGBColorFactory(TypeOnDisk typeOnDisk = TypeOnDisk::UChar) : PointPartFactory<Real, 3>(typeOnDisk) {}
    static void transform(Point<Real, 3>&, const VertexTransform<Real>&) {}
};

// One Real value (the density value of output vertices).
template <class Real>
class ValueFactory
{
public:
    using VertexType = Real;
    explicit ValueFactory(TypeOnDisk typeOnDisk = TypeOnDisk::Float) : m_typeOnDisk(typeOnDisk) {}

    VertexType operator()() const { return Real(0); }
    static constexpr std::size_t buffer_size() { return sizeof(Real); }
    static void to_buffer(const VertexType& v, char* buffer) { std::memcpy(buffer, &v, sizeof(Real)); }
    static void from_buffer(const char* buffer, VertexType& v) { std::memcpy(&v, buffer, sizeof(Real)); }
    static void transform(VertexType&, const VertexTransform<Real>&) {}
    TypeOnDisk type_on_disk() const { return m_typeOnDisk; }

private:
    TypeOnDisk m_typeOnDisk;
};

// The part that carries nothing: no buffer bytes.
template <class Real>
class EmptyFactory
{
public:
    using VertexType = EmptyVectorType<Real>;

    VertexType operator()() const { return VertexType(); }
    static constexpr std::size_t buffer_size() { return 0; }
    static void to_buffer(const VertexType&, char*) {}
    static void from_buffer(const char*, VertexType&) {}
    static void transform(VertexType&, const VertexTransform<Real>&) {}
    TypeOnDisk type_on_disk() const { return TypeOnDisk::Float; }
};

// The union of parts: the buffer holds the parts' buffers one after the other.
template <class Real, class... Factories>
class Factory
{
public:
    using VertexType = VectorTypeUnion<Real, typename Factories::VertexType...>;
    static constexpr std::size_t part_count = sizeof...(Factories);

    Factory() = default;
    explicit Factory(Factories... factories) : m_factories(std::move(factories)...) {}

    template <std::size_t I>
    const auto& get() const { return std::get<I>(m_factories); }
    template <std::size_t I>
    auto& get() { return std::get<I>(m_factories); }

    VertexType operator()() const
    {
        VertexType v;
        fill_default(v, std::index_sequence_for<Factories...>{});
        return v;
    }
    std::size_t buffer_size() const
    {
        return std::apply([](const auto&... f) { return (std::size_t(0) + ... + f.buffer_size()); }, m_factories);
    }
    void to_buffer(const VertexType& v, char* buffer) const
    {
        to_buffer_parts(v, buffer, std::index_sequence_for<Factories...>{});
    }
    void from_buffer(const char* buffer, VertexType& v) const
    {
        from_buffer_parts(buffer, v, std::index_sequence_for<Factories...>{});
    }
    void transform(VertexType& v, const VertexTransform<Real>& t) const
    {
        transform_parts(v, t, std::index_sequence_for<Factories...>{});
    }

private:
    template <std::size_t... I>
    void fill_default(VertexType& v, std::index_sequence<I...>) const
    {
        ((v.template get<I>() = std::get<I>(m_factories)()), ...);
    }
    template <std::size_t... I>
    void to_buffer_parts(const VertexType& v, char* buffer, std::index_sequence<I...>) const
    {
        std::size_t offset = 0;
        ((std::get<I>(m_factories).to_buffer(v.template get<I>(), buffer + offset),
          offset += std::get<I>(m_factories).buffer_size()),
         ...);
    }
    template <std::size_t... I>
    void from_buffer_parts(const char* buffer, VertexType& v, std::index_sequence<I...>) const
    {
        std::size_t offset = 0;
        ((std::get<I>(m_factories).from_buffer(buffer + offset, v.template get<I>()),
          offset += std::get<I>(m_factories).buffer_size()),
         ...);
    }

    template <std::size_t... I>
    void transform_parts(VertexType& v, const VertexTransform<Real>& t, std::index_sequence<I...>) const
    {
        (std::get<I>(m_factories).transform(v.template get<I>(), t), ...);
    }

    std::tuple<Factories...> m_factories;
};

// Whether a factory's last part is the colour: output vertices carry their colour last.
template <class F>
struct HasColor : std::false_type
{
};
template <class Real>
struct HasColor<RGBColorFactory<Real>> : std::true_type
{
};
template <class Real, class... Factories>
struct HasColor<Factory<Real, Factories...>>
    : HasColor<std::tuple_element_t<sizeof...(Factories) - 1, std::tuple<Factories...>>>
{
};
template <class F>
inline constexpr bool has_color_v = HasColor<F>::value;

}  // namespace Xol::prkit::VertexFactory
