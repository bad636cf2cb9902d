#pragma once
// The kit's small vector types: Point<Real, Dim>, the empty part EmptyVectorType<Real> and
// VectorTypeUnion<Real, Parts...>, a vertex or sample made of parts (positions, normals,
// density values, colours). Every type is a vector space over Real: +, -, scalar * and / act
// part by part, which the weighted sums of samples rely on. A default-constructed value is
// all zero.

#include <cstddef>
#include <tuple>
#include <utility>

namespace Xol::prkit {

template <class Real, unsigned Dim>
struct Point
{
    Real coords[Dim] = {};

    Real& operator[](unsigned i) { return coords[i]; }
    const Real& operator[](unsigned i) const { return coords[i]; }

    Point& operator+=(const Point& p)
    {
        for (unsigned d = 0; d < Dim; ++d)
            coords[d] += p.coords[d];
        return *this;
    }
    Point& operator-=(const Point& p)
    {
        for (unsigned d = 0; d < Dim; ++d)
            coords[d] -= p.coords[d];
        return *this;
    }
    Point& operator*=(Real s)
    {
        for (unsigned d = 0; d < Dim; ++d)
            coords[d] *= s;
        return *this;
    }
    Point& operator/=(Real s)
    {
        for (unsigned d = 0; d < Dim; ++d)
            coords[d] /= s;
        return *this;
    }
    friend Point operator+(Point a, const Point& b) { return a += b; }
    friend Point operator-(Point a, const Point& b) { return a -= b; }
    friend Point operator*(Point a, Real s) { return a *= s; }
    friend Point operator*(Real s, Point a) { return a *= s; }
    friend Point operator/(Point a, Real s) { return a /= s; }
    friend Point operator-(Point a) { return a *= Real(-1); }
    friend bool operator==(const Point& a, const Point& b)
    {
        for (unsigned d = 0; d < Dim; ++d)
            if (!(a.coords[d] == b.coords[d]))
                return false;
        return true;
    }

    static Real dot(const Point& a, const Point& b)
    {
        Real sum = 0;
        for (unsigned d = 0; d < Dim; ++d)
            sum += a.coords[d] * b.coords[d];
        return sum;
    }
    Real square_norm() const { return dot(*this, *this); }
};

template <class Real>
struct EmptyVectorType
{
    EmptyVectorType& operator+=(const EmptyVectorType&) { return *this; }
    EmptyVectorType& operator-=(const EmptyVectorType&) { return *this; }
    EmptyVectorType& operator*=(Real) { return *this; }
    EmptyVectorType& operator/=(Real) { return *this; }
    friend EmptyVectorType operator+(EmptyVectorType a, const EmptyVectorType&) { return a; }
    friend EmptyVectorType operator-(EmptyVectorType a, const EmptyVectorType&) { return a; }
    friend EmptyVectorType operator*(EmptyVectorType a, Real) { return a; }
    friend EmptyVectorType operator*(Real, EmptyVectorType a) { return a; }
    friend EmptyVectorType operator/(EmptyVectorType a, Real) { return a; }
    friend EmptyVectorType operator-(EmptyVectorType a) { return a; }
    friend bool operator==(const EmptyVectorType&, const EmptyVectorType&) { return true; }
};

template <class Real, class... Parts>
struct VectorTypeUnion
{
    static constexpr std::size_t part_count = sizeof...(Parts);
    std::tuple<Parts...> parts{};

    template <std::size_t I>
    auto& get() { return std::get<I>(parts); }
    template <std::size_t I>
    const auto& get() const { return std::get<I>(parts); }

    VectorTypeUnion& operator+=(const VectorTypeUnion& v)
    {
        each(v, [](auto& a, const auto& b) { a += b; });
        return *this;
    }
    VectorTypeUnion& operator-=(const VectorTypeUnion& v)
    {
        each(v, [](auto& a, const auto& b) { a -= b; });
        return *this;
    }
    VectorTypeUnion& operator*=(Real s)
    {
        std::apply([s](auto&... p) { ((p *= s), ...); }, parts);
        return *this;
    }
    VectorTypeUnion& operator/=(Real s)
    {
        std::apply([s](auto&... p) { ((p /= s), ...); }, parts);
        return *this;
    }
    friend VectorTypeUnion operator+(VectorTypeUnion a, const VectorTypeUnion& b) { return a += b; }
    friend VectorTypeUnion operator-(VectorTypeUnion a, const VectorTypeUnion& b) { return a -= b; }
    friend VectorTypeUnion operator*(VectorTypeUnion a, Real s) { return a *= s; }
    friend VectorTypeUnion operator*(Real s, VectorTypeUnion a) { return a *= s; }
    friend VectorTypeUnion operator/(VectorTypeUnion a, Real s) { return a /= s; }
    friend bool operator==(const VectorTypeUnion& a, const VectorTypeUnion& b) { return a.parts == b.parts; }

private:
    template <class F>
    void each(const VectorTypeUnion& v, F f)
    {
        each_impl(v, f, std::index_sequence_for<Parts...>{});
    }
    template <class F, std::size_t... I>
    void each_impl(const VectorTypeUnion& v, F f, std::index_sequence<I...>)
    {
        (f(std::get<I>(parts), std::get<I>(v.parts)), ...);
    }
};

}  // namespace Xol::prkit
