/*
 * Each writer sends raw fixed-width fields through write_tree_bytes, which reports a failed
 * stream, so the sections carry no tags and a reader depends on the order of the calls.
 */
#include "PoissonKit/FEMTreeIO.h"

namespace Xol::prkit {

namespace detail {

void write_tree_bytes(std::ostream& out, const void* data, std::size_t bytes)
{
    // An empty buffer may have a null pointer, so nothing is written, but the stream's state is
    // still checked below.
    if (bytes)
        out.write(static_cast<const char*>(data), std::streamsize(bytes));
    if (!out)
        Error("Libs/PoissonKit/FEMTreeIO", __LINE__, "write", "Failed to write tree file");
}

}  // namespace detail

void WriteParameter(std::ostream& out)
{
    const std::int32_t values[2] = {0, 3};
    detail::write_tree_bytes(out, values, sizeof(values));
}

void WriteSignatures(std::ostream& out, const std::vector<int>& signatures)
{
    // The count is written even for an empty list, as four zero bytes.
    const std::int32_t count = std::int32_t(signatures.size());
    detail::write_tree_bytes(out, &count, sizeof(count));
    for (int s : signatures)
    {
        const std::int32_t v = s;
        detail::write_tree_bytes(out, &v, sizeof(v));
    }
}

void WriteXForm(std::ostream& out, const XForm4f& xForm)
{
    static_assert(sizeof(xForm.m) == 16 * sizeof(float));
    detail::write_tree_bytes(out, xForm.m, sizeof(xForm.m));
}

void WriteTreeNodes(std::ostream& out, const FEMTree& tree)
{
    const std::int32_t offset = tree.depth_offset();
    detail::write_tree_bytes(out, &offset, sizeof(offset));
    std::vector<std::uint8_t> records;
    records.reserve(1 << 16);
    tree.for_each_node([&](const FEMTreeNode& n) {
        // An inner node with flags 2 gives 1 | 4 = 5; the cast keeps only the low seven flag bits.
        records.push_back(std::uint8_t((n.children ? 1 : 0) | (n.flags << 1)));
        // Flushing at capacity means the vector never reallocates, however large the tree.
        if (records.size() == records.capacity())
        {
            detail::write_tree_bytes(out, records.data(), records.size());
            records.clear();
        }
    });
    // Writes the remaining partial batch, which is empty when the last node filled the buffer.
    detail::write_tree_bytes(out, records.data(), records.size());
}

void WriteDensityEstimator(std::ostream& out, const DensityEstimator& density)
{
    const std::int32_t depth = density.kernel_depth();
    const float samplesPerNode = density.samples_per_node();
    detail::write_tree_bytes(out, &depth, sizeof(depth));
    detail::write_tree_bytes(out, &samplesPerNode, sizeof(samplesPerNode));
    density.values().write(out);
}

}  // namespace Xol::prkit
