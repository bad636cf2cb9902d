#pragma once
// Data attached to the nodes of an FEMTree by node index.
//
// DenseNodeData holds one value for every node index (coefficients, constraints); it is resized
// to the tree's node count after the indices are set. SparseNodeData holds values for some nodes
// only: a table from node index to entry (-1 for none) and the entries in insertion order, so
// loops over the entries need no tree walk. Neither keeps any per-node heap object; large tables
// are pages of their own (NodeVector), given back to the system as soon as they are freed.
//
// write() stores the data as a 64-bit count followed by the raw values, and reports a stream
// that fails (PoissonError).

#include "PoissonKit/FEMTree.h"
#include "PoissonKit/HugePages.h"
#include "PoissonKit/Messages.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <type_traits>
#include <utility>
#include <vector>

namespace Xol::prkit {

namespace detail {

inline void write_bytes(std::ostream& out, const void* data, std::size_t bytes, const char* function)
{
    out.write(static_cast<const char*>(data), std::streamsize(bytes));
    if (!out)
        Error("NodeData", __LINE__, function, "Failed to write node data");
}

}  // namespace detail

template <class T>
using NodeVector = std::vector<T, MappedAllocator<T>>;

template <class T>
class DenseNodeData
{
public:
    DenseNodeData() = default;
    explicit DenseNodeData(std::size_t size) : m_values(size) {}

    std::size_t size() const { return m_values.size(); }
    bool empty() const { return m_values.empty(); }
    // New entries are value-initialised (zero for numbers).
    void resize(std::size_t size) { m_values.resize(size); }
    void zero() { std::fill(m_values.begin(), m_values.end(), T{}); }
    // Frees the storage.
    void clear() { NodeVector<T>().swap(m_values); }

    T& operator[](std::size_t i) { return m_values[i]; }
    const T& operator[](std::size_t i) const { return m_values[i]; }
    // The value of a node; null for a node whose index is outside the data.
    T* operator()(const FEMTreeNode& node)
    {
        return node.nodeIndex >= 0 && std::size_t(node.nodeIndex) < m_values.size() ? &m_values[std::size_t(node.nodeIndex)]
                                                                                  : nullptr;
    }
    const T* operator()(const FEMTreeNode& node) const { return const_cast<DenseNodeData*>(this)->operator()(node); }

    T* data() { return m_values.data(); }
    const T* data() const { return m_values.data(); }

    // After the tree's nodes were renumbered: value of old index i moves to newIndex[i] (-1 drops
    // it); the data then has newCount entries, zero where no old value arrives.
    void remap(const std::vector<node_index_type>& newIndex, std::size_t newCount)
    {
        NodeVector<T> values(newCount);
        for (std::size_t i = 0; i < m_values.size() && i < newIndex.size(); ++i)
            if (newIndex[i] >= 0)
                values[std::size_t(newIndex[i])] = m_values[i];
        m_values.swap(values);
    }

    void write(std::ostream& out) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const std::uint64_t count = m_values.size();
        detail::write_bytes(out, &count, sizeof(count), "DenseNodeData::write");
        detail::write_bytes(out, m_values.data(), sizeof(T) * m_values.size(), "DenseNodeData::write");
    }

private:
    NodeVector<T> m_values;
};

template <class T>
class SparseNodeData
{
public:
    // Entries.
    std::size_t size() const { return m_data.size(); }
    T& operator[](std::size_t entry) { return m_data[entry]; }
    const T& operator[](std::size_t entry) const { return m_data[entry]; }

    // The entry of a node; null without one.
    T* operator()(const FEMTreeNode& node)
    {
        const node_index_type e = index(node);
        return e < 0 ? nullptr : &m_data[std::size_t(e)];
    }
    const T* operator()(const FEMTreeNode& node) const { return const_cast<SparseNodeData*>(this)->operator()(node); }

    // The entry index of a node; -1 without one.
    node_index_type index(const FEMTreeNode& node) const
    {
        return node.nodeIndex >= 0 && std::size_t(node.nodeIndex) < m_indices.size() ? m_indices[std::size_t(node.nodeIndex)]
                                                                                   : -1;
    }

    // The entry of a node, appended (value-initialised) when it has none. Not for concurrent use.
    T& at(const FEMTreeNode& node)
    {
        if (node.nodeIndex < 0)
            Error("NodeData", __LINE__, "SparseNodeData::at", "Node without an index");
        const std::size_t n = std::size_t(node.nodeIndex);
        if (n >= m_indices.size())
            m_indices.resize(n + 1, -1);
        if (m_indices[n] < 0)
        {
            m_indices[n] = node_index_type(m_data.size());
            m_data.emplace_back();
        }
        return m_data[std::size_t(m_indices[n])];
    }

    // Replaces the data: node index -> entry index (-1 for none) and the entries.
    void assign(NodeVector<node_index_type> indices, NodeVector<T> data)
    {
        m_indices = std::move(indices);
        m_data = std::move(data);
    }

    // Node index -> entry index for every node index below the table's size (-1 for none).
    const NodeVector<node_index_type>& indices() const { return m_indices; }

    // After the tree's nodes were renumbered (newIndex gives distinct new indices): the entry of
    // old index i belongs to newIndex[i] (-1 drops the link; the entry stays in the list).
    // Entries keep their order. The new table is built from each entry's new node index, after
    // the old table is freed, so the two tables are not held at once.
    void remap(const std::vector<node_index_type>& newIndex, std::size_t newCount)
    {
        NodeVector<node_index_type> nodeOf(m_data.size(), -1);
        bool oneNodePerEntry = true;
        for (std::size_t i = 0; i < m_indices.size() && i < newIndex.size() && oneNodePerEntry; ++i)
            if (newIndex[i] >= 0 && m_indices[i] >= 0)
            {
                oneNodePerEntry = std::size_t(m_indices[i]) < nodeOf.size() && nodeOf[std::size_t(m_indices[i])] < 0;
                if (oneNodePerEntry)
                    nodeOf[std::size_t(m_indices[i])] = newIndex[i];
            }
        if (!oneNodePerEntry)
        {
            // A table that links an entry to several nodes: old index by old index.
            NodeVector<node_index_type>().swap(nodeOf);
            NodeVector<node_index_type> indices(newCount, -1);
            for (std::size_t i = 0; i < m_indices.size() && i < newIndex.size(); ++i)
                if (newIndex[i] >= 0 && m_indices[i] >= 0)
                    indices[std::size_t(newIndex[i])] = m_indices[i];
            m_indices.swap(indices);
            return;
        }
        NodeVector<node_index_type>().swap(m_indices);
        m_indices.assign(newCount, -1);
        for (std::size_t e = 0; e < nodeOf.size(); ++e)
            if (nodeOf[e] >= 0)
                m_indices[std::size_t(nodeOf[e])] = node_index_type(e);
    }

    void clear()
    {
        NodeVector<node_index_type>().swap(m_indices);
        NodeVector<T>().swap(m_data);
    }

    // The entries' node indices are not stored: the count and the entries, then the node index
    // table (count and values).
    void write(std::ostream& out) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const std::uint64_t count = m_data.size();
        detail::write_bytes(out, &count, sizeof(count), "SparseNodeData::write");
        detail::write_bytes(out, m_data.data(), sizeof(T) * m_data.size(), "SparseNodeData::write");
        const std::uint64_t indexCount = m_indices.size();
        detail::write_bytes(out, &indexCount, sizeof(indexCount), "SparseNodeData::write");
        detail::write_bytes(out, m_indices.data(), sizeof(node_index_type) * m_indices.size(),
                            "SparseNodeData::write");
    }

private:
    NodeVector<node_index_type> m_indices;
    NodeVector<T> m_data;
};

}  // namespace Xol::prkit
