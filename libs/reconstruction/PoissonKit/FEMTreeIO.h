#pragma once
// Writers of the tree file: parameters, signatures, the transform, the tree's nodes, and the
// extrapolated sample-data field and the density estimator that may follow the solution.
//
// Everything is written in the machine's byte order. A stream that fails is reported
// ("Failed to write tree file", PoissonError); the caller removes what it wrote.
//
// Node records: depth first from the root, one byte per node: bit 0 set when eight children
// follow (their records come next, children 0 to 7), bits 1 to 7 the node's flags (ghost,
// Dirichlet). Offsets and depths follow from the order.
//
// SetExtrapolatedDataField: the degree-0 field of the sample data. Every sample adds its
// (weight-scaled) data and weight to the node of its depth whose cell holds its position and to
// every ancestor of that node, so a coarse node holds the sum over its cell. A sample outside
// the unit cube is skipped with the warning "Point is out of bounds".

#include "PoissonKit/DensityEstimator.h"
#include "PoissonKit/FEMTree.h"
#include "PoissonKit/FEMTreeInitializer.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/NodeData.h"
#include "PoissonKit/VertexTypes.h"
#include "PoissonKit/XForm.h"

#include <cstdint>
#include <ostream>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Xol::prkit {

namespace detail {
void write_tree_bytes(std::ostream& out, const void* data, std::size_t bytes);

template <class Real>
void write_part(std::ostream&, const EmptyVectorType<Real>&)
{
}
template <class T>
void write_part(std::ostream& out, const T& part)
{
    static_assert(std::is_trivially_copyable_v<T>);
    write_tree_bytes(out, &part, sizeof(T));
}
template <class Real, class... Parts>
void write_part(std::ostream& out, const VectorTypeUnion<Real, Parts...>& v)
{
    std::apply([&out](const auto&... parts) { (write_part(out, parts), ...); }, v.parts);
}
}  // namespace detail

// int32 real type (0: 32-bit float) and int32 dimension 3.
void WriteParameter(std::ostream& out);
// int32 count, then the int32 signatures.
void WriteSignatures(std::ostream& out, const std::vector<int>& signatures);
// The 16 elements in stored (column-major) order as 32-bit floats.
void WriteXForm(std::ostream& out, const XForm4f& xForm);
// int32 depth offset, then the node records.
void WriteTreeNodes(std::ostream& out, const FEMTree& tree);
// int32 kernel depth, float samples per node, then the values (SparseNodeData::write).
void WriteDensityEstimator(std::ostream& out, const DensityEstimator& density);

template <class Data>
using ExtrapolatedDataField = SparseNodeData<ProjectiveData<Data, float>>;

template <class Data>
ExtrapolatedDataField<Data> SetExtrapolatedDataField(const FEMTree& tree,
                                                     const std::vector<NodeAndPointSample<float>>& samples,
                                                     const std::vector<Data>& attributes)
{
    ExtrapolatedDataField<Data> field;
    for (std::size_t i = 0; i < samples.size() && i < attributes.size(); ++i)
    {
        const NodeAndPointSample<float>& s = samples[i];
        const float w = s.sample.weight;
        if (!(w > 0.f))
            continue;
        const Point<float, 3> p = s.sample.data / w;
        const bool inside = p[0] >= 0.f && p[0] <= 1.f && p[1] >= 0.f && p[1] <= 1.f && p[2] >= 0.f && p[2] <= 1.f;
        const FEMTreeNode* node = inside ? (s.node ? s.node : tree.leaf(p)) : nullptr;
        if (!node)
        {
            PRKIT_WARN("Libs/PoissonKit/FEMTreeIO", "SetExtrapolatedDataField", "Point is out of bounds");
            continue;
        }
        ProjectiveData<Data, float> value;
        value.data = attributes[i];
        value.weight = w;
        // SparseNodeData::at needs a mutable node only for its index.
        for (const FEMTreeNode* n = node; n && tree.depth(*n) >= 0; n = n->parent)
            field.at(*n) += value;
    }
    return field;
}

// The count, then per entry the data's parts and the weight as raw floats, then the node index
// table (count and values).
template <class Data>
void WriteExtrapolatedDataField(std::ostream& out, const ExtrapolatedDataField<Data>& field)
{
    const std::uint64_t count = field.size();
    detail::write_tree_bytes(out, &count, sizeof(count));
    for (std::size_t e = 0; e < field.size(); ++e)
    {
        detail::write_part(out, field[e].data);
        detail::write_tree_bytes(out, &field[e].weight, sizeof(float));
    }
    const std::uint64_t indexCount = field.indices().size();
    detail::write_tree_bytes(out, &indexCount, sizeof(indexCount));
    detail::write_tree_bytes(out, field.indices().data(), sizeof(node_index_type) * field.indices().size());
}

}  // namespace Xol::prkit
