// Packing of texture patches into square atlas layers: the layer record, the run description of
// a patch's pixel set, the free intervals of one layer row and the first-fit placement grid.
#pragma once

#include "Utils/VectorTypes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Xol {

class ProgressBase;

// One square layer of a texture atlas and the patches placed on it, in placement order.
struct TextureLayer
{
    int width = 0;
    int height = 0;
    std::vector<size_t> patches;
};

using TextureLayerPtr = std::shared_ptr<TextureLayer>;

// A new layer of the given size with no patches (layer and reference count in one allocation).
TextureLayerPtr make_texture_layer(int width, int height);

// The order in which patches are packed: largest area first, equal areas by decreasing index.
std::vector<size_t> texture_pack_order(const std::vector<double>& areas);

// A horizontal run of pixels: starts at (x, y), w pixels wide.
struct PixelRun
{
    int x = 0;
    int y = 0;
    int w = 0;

    bool operator==(const PixelRun&) const = default;
};

// The pixel set of a patch as maximal horizontal runs per row.
class PatchShape
{
public:
    explicit PatchShape(const std::vector<Vec2i>& pixels);

    int min_x() const { return min_x_; }
    int min_y() const { return min_y_; }
    int end_x() const { return end_x_; }
    int end_y() const { return end_y_; }
    int width() const { return end_x_ - min_x_; }
    int height() const { return end_y_ - min_y_; }
    bool empty() const { return row_runs_.empty(); }

    // The first run, in row-major order, of the largest width.
    const PixelRun& widest_run() const { return widest_; }
    // Rows (absolute row numbers) by decreasing pixel count; equal counts: larger row first.
    const std::vector<int>& row_order() const { return row_order_; }
    // The runs of an absolute row number, left to right.
    const std::vector<PixelRun>& runs(int row) const { return row_runs_[size_t(row - min_y_)]; }

private:
    int min_x_ = 0, min_y_ = 0, end_x_ = 0, end_y_ = 0;
    PixelRun widest_;
    std::vector<int> row_order_;
    std::vector<std::vector<PixelRun>> row_runs_;
};

// The free intervals of one row: a linked list of (start, length) spans and, per position, the
// span containing it or the occupied marker.
class FreeSpanList
{
public:
    struct Span
    {
        int start = 0;
        int length = 0;
    };

    FreeSpanList() = default;
    explicit FreeSpanList(int length) { reset(length); }

    // One free span (0, length).
    void reset(int length);
    // Marks start .. start + length - 1 occupied. The interval must lie inside one free span;
    // otherwise std::invalid_argument is thrown and nothing changes.
    void occupy(int start, int length);

    int length() const { return int(index_.size()); }
    bool occupied(int pos) const { return index_[size_t(pos)] < 0; }
    // The free span containing a free position.
    Span span_at(int pos) const
    {
        const int n = index_[size_t(pos)];
        return n < 0 ? Span{} : nodes_[size_t(n)].span;
    }
    // The spans in list order.
    std::vector<Span> spans() const;
    size_t span_count() const { return count_; }
    long long free_total() const { return free_; }
    // Re-orders the list by decreasing length, keeping the order of equal lengths.
    void sort_by_length();

    // Iteration over the list without copying: first node, next node, -1 at the end.
    int first() const { return head_; }
    int next(int node) const { return nodes_[size_t(node)].next; }
    const Span& span(int node) const { return nodes_[size_t(node)].span; }

private:
    struct Node
    {
        Span span;
        int next = -1;
    };
    std::vector<Node> nodes_;
    std::vector<int> free_nodes_;
    std::vector<int> index_;
    int head_ = -1;
    size_t count_ = 0;
    long long free_ = 0;

    int new_node(Span s, int next);
};

// First-fit placement of patch shapes into square layers of S x S pixels, opened on demand.
class PackingGrid
{
public:
    PackingGrid(int width, int height) : width_(width), height_(height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    size_t layer_count() const { return layers_.size(); }

    // Places the shape in layer k (k == layer_count() opens a new layer). On success the
    // shape's pixels translated by the returned offsets are occupied.
    bool place(const PatchShape& shape, size_t k, int& dx, int& dy);
    // Opens a new layer whose rows are entirely free.
    void add_layer();
    // Occupied share of all layers in percent (0 without layers).
    double coverage() const;
    // The largest number of free spans in one row of layer k.
    size_t max_fragmentation(size_t k) const;

    const FreeSpanList& row(size_t k, int y) const { return layers_[k][size_t(y)]; }

private:
    int width_;
    int height_;
    std::vector<std::vector<FreeSpanList>> layers_;
};

// The packing loop of a texture atlas, apart from its patch class: patches (areas[i], pixels(i))
// go largest first into S x S layers, each layer filled first-fit before the next is opened.
// placed(i, k, dx, dy) is called for every placement; `layers` is replaced by the layers made,
// each with its patches in placement order. Progress lines go to standard output. Returns false
// when a pass places nothing (the layers made so far stay).
bool pack_texture_layers(int S, const std::vector<double>& areas,
                         const std::function<std::vector<Vec2i>(size_t)>& pixels,
                         const std::function<void(size_t, size_t, int, int)>& placed,
                         std::vector<TextureLayerPtr>& layers, ProgressBase* progress = nullptr);

} // namespace Xol
