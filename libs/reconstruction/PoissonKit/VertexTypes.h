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
    using real_type = Real;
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
    using real_type = Real;
    EmptyVectorType& operator+=(const EmptyVectorType&) { return *this; }
    EmptyVectorType& operator-=(const EmptyVectorType&) { return *this; }
    EmptyVectorType& operator*=(Real) { return *this; }
    EmptyVectorType& operator/=(Real) { return *this; }
    friend bool operator==(const EmptyVectorType&, const EmptyVectorType&) { return true; }
};

template <class Real, class... Parts>
struct VectorTypeUnion
{
    using real_type = Real;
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

// A weighted sum of data: data holds the weight-scaled sum, weight the sum of the weights;
// value() is their quotient, the weighted mean.
template <class Data, class Real>
struct ProjectiveData
{
    using real_type = Real;
    Data data{};
    Real weight = Real(0);

    Data value() const { return data / weight; }
    ProjectiveData& operator+=(const ProjectiveData& p)
    {
        data += p.data;
        weight += p.weight;
        return *this;
    }
    ProjectiveData& operator-=(const ProjectiveData& p)
    {
        data -= p.data;
        weight -= p.weight;
        return *this;
    }
    ProjectiveData& operator*=(Real s)
    {
        data *= s;
        weight *= s;
        return *this;
    }
    ProjectiveData& operator/=(Real s)
    {
        data /= s;
        weight /= s;
        return *this;
    }
    friend bool operator==(const ProjectiveData& a, const ProjectiveData& b)
    {
        return a.data == b.data && a.weight == b.weight;
    }
};

// The binary operators of the types above, from their compound operators.
template <class V>
concept VectorSpaceType = requires { typename V::real_type; };

template <VectorSpaceType V>
V operator+(V a, const V& b) { return a += b; }
template <VectorSpaceType V>
V operator-(V a, const V& b) { return a -= b; }
template <VectorSpaceType V>
V operator*(V a, typename V::real_type s) { return a *= s; }
template <VectorSpaceType V>
V operator*(typename V::real_type s, V a) { return a *= s; }
template <VectorSpaceType V>
V operator/(V a, typename V::real_type s) { return a /= s; }
template <VectorSpaceType V>
V operator-(V a) { return a *= typename V::real_type(-1); }

}  // namespace Xol::prkit
