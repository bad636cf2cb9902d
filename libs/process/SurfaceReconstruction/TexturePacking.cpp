/*
 * Packs pixel sets into square layers without overlap, using a greedy first-fit search.
 * pack_texture_layers walks the patches by falling area, turns each into a PatchShape of
 * horizontal runs and asks PackingGrid::place for an offset; what does not fit is carried over to
 * the next layer. The grid holds one FreeSpanList per row, and place tests a shape against those
 * lists before it occupies anything. The search relies on each row list being sorted by falling
 * length, so a row must be sorted again after it changes.
 */
#include "SurfaceReconstruction/TexturePacking.h"

#include "Image/ProgressBase.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <string>

namespace Xol {

TextureLayerPtr make_texture_layer(int width, int height)
{
    auto layer = std::make_shared<TextureLayer>();
    layer->width = width;
    layer->height = height;
    return layer;
}

std::vector<size_t> texture_pack_order(const std::vector<double>& areas)
{
    std::vector<std::pair<double, size_t>> list;
    list.reserve(areas.size());
    for (size_t i = 0; i < areas.size(); ++i)
        list.emplace_back(areas[i], i);
    // Sorting (area, index) pairs and reading them backwards makes the order independent of the
    // sort's handling of ties: areas 4, 9, 4 give the order 1, 2, 0.
    std::sort(list.begin(), list.end());
    std::vector<size_t> order;
    order.reserve(list.size());
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        order.push_back(it->second);
    return order;
}

// ---------------------------------------------------------------------------------------------

PatchShape::PatchShape(const std::vector<Vec2i>& pixels)
{
    // An empty set keeps the zero bounds and has no rows, so runs() must not be called on it.
    if (pixels.empty())
        return;
    min_x_ = min_y_ = std::numeric_limits<int>::max();
    int max_x = std::numeric_limits<int>::min(), max_y = std::numeric_limits<int>::min();
    for (const Vec2i& p : pixels) {
        min_x_ = std::min(min_x_, p[0]);
        min_y_ = std::min(min_y_, p[1]);
        max_x = std::max(max_x, p[0]);
        max_y = std::max(max_y, p[1]);
    }
    // The ends are exclusive: columns 3 to 7 give end_x 8 and width 5.
    end_x_ = max_x + 1;
    end_y_ = max_y + 1;
    const size_t w = size_t(width()), h = size_t(height());
    // A bitmap of the bounding box puts the pixels in row order whatever order they came in, and
    // repeated pixels count once.
    std::vector<unsigned char> bits(w * h, 0);
    for (const Vec2i& p : pixels)
        bits[size_t(p[1] - min_y_) * w + size_t(p[0] - min_x_)] = 1;

    row_runs_.resize(h);
    std::vector<std::pair<int, int>> counts; // (pixel count, row)
    counts.reserve(h);
    for (size_t r = 0; r < h; ++r) {
        const unsigned char* line = bits.data() + r * w;
        const int y = min_y_ + int(r);
        int count = 0;
        size_t c = 0;
        while (c < w) {
            if (!line[c]) {
                ++c;
                continue;
            }
            const size_t begin = c;
            while (c < w && line[c])
                ++c;
            // Runs are stored in the patch's own coordinates, not relative to the box. Pixels 3, 4
            // and 7 of row 5 give the runs (3, 5, 2) and (7, 5, 1) and a count of 3.
            const PixelRun run{min_x_ + int(begin), y, int(c - begin)};
            row_runs_[r].push_back(run);
            count += run.w;
            // The strict comparison keeps the first of several equally wide runs.
            if (run.w > widest_.w)
                widest_ = run;
        }
        counts.emplace_back(count, y);
    }
    // Fuller rows are the likelier ones to collide, so testing them first lets place reject an
    // offset early.
    std::sort(counts.begin(), counts.end());
    row_order_.reserve(counts.size());
    for (auto it = counts.rbegin(); it != counts.rend(); ++it)
        row_order_.push_back(it->second);
}

// ---------------------------------------------------------------------------------------------

int FreeSpanList::new_node(Span s, int next)
{
    // Reuses a slot released by occupy before growing the array. Nodes are named by index, so
    // growth does not disturb links or index_, but it does invalidate references into nodes_.
    // Linking the new node into the list is left to the caller.
    if (!free_nodes_.empty()) {
        const int n = free_nodes_.back();
        free_nodes_.pop_back();
        nodes_[size_t(n)] = {s, next};
        return n;
    }
    nodes_.push_back({s, next});
    return int(nodes_.size() - 1);
}

void FreeSpanList::reset(int length)
{
    nodes_.clear();
    free_nodes_.clear();
    head_ = -1;
    count_ = 0;
    free_ = 0;
    // A length of zero or less leaves a row with no positions and no spans.
    index_.assign(size_t(std::max(length, 0)), -1);
    if (length <= 0)
        return;
    head_ = new_node({0, length}, -1);
    count_ = 1;
    free_ = length;
    std::fill(index_.begin(), index_.end(), head_);
}

std::vector<FreeSpanList::Span> FreeSpanList::spans() const
{
    std::vector<Span> out;
    for (int n = head_; n >= 0; n = nodes_[size_t(n)].next)
        out.push_back(nodes_[size_t(n)].span);
    return out;
}

void FreeSpanList::occupy(int start, int length)
{
    if (length <= 0 || start < 0 || start >= int(index_.size()) || index_[size_t(start)] < 0)
        throw std::invalid_argument("occupy: start " + std::to_string(start) + " is not free");
    // index_ leads from a position straight to its span, with no walk along the list.
    const int node = index_[size_t(start)];
    Span& s = nodes_[size_t(node)].span;
    // Copies of the old bounds, since s is modified below while they are still needed.
    const int f0 = s.start, fl = s.length;
    if (start + length > f0 + fl)
        throw std::invalid_argument("occupy: interval " + std::to_string(start) + "+" + std::to_string(length) +
                                    " leaves its free span");

    for (int p = start; p < start + length; ++p)
        index_[size_t(p)] = -1;
    free_ -= length;

    if (start + length == f0 + fl && length == fl) {
        // The whole span: unlink it.
        if (head_ == node) {
            head_ = nodes_[size_t(node)].next;
        } else {
            // The list is singly linked, so the predecessor has to be searched for from the head.
            int prev = head_;
            while (nodes_[size_t(prev)].next != node)
                prev = nodes_[size_t(prev)].next;
            nodes_[size_t(prev)].next = nodes_[size_t(node)].next;
        }
        free_nodes_.push_back(node);
        --count_;
    } else if (start + length == f0 + fl) {
        // Taking the tail or the front of a span only shrinks it; the remaining positions already
        // point to this node.
        s.length = fl - length;
    } else if (start == f0) {
        s.start = f0 + length;
        s.length = fl - length;
    } else {
        // Taking the middle leaves two spans: occupying 10 + 20 in 0 + 100 keeps 0 + 10 in this
        // node and makes a new node 30 + 70. The length is written before new_node runs, because
        // that call may move nodes_ and leave s dangling.
        s.length = start - f0;
        const int after = new_node({start + length, f0 + fl - start - length}, nodes_[size_t(node)].next);
        nodes_[size_t(node)].next = after;
        ++count_;
        // The positions behind the gap still name the old node and must be pointed to the new one.
        for (int p = start + length; p < f0 + fl; ++p)
            index_[size_t(p)] = after;
    }
}

void FreeSpanList::sort_by_length()
{
    if (count_ < 2)
        return;
    std::vector<int> order;
    order.reserve(count_);
    for (int n = head_; n >= 0; n = nodes_[size_t(n)].next)
        order.push_back(n);
    // Relinks the nodes without moving them, so the entries of index_ stay valid.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return nodes_[size_t(a)].span.length > nodes_[size_t(b)].span.length;
    });
    head_ = order.front();
    for (size_t i = 0; i + 1 < order.size(); ++i)
        nodes_[size_t(order[i])].next = order[i + 1];
    nodes_[size_t(order.back())].next = -1;
}

// ---------------------------------------------------------------------------------------------

void PackingGrid::add_layer()
{
    layers_.emplace_back(size_t(std::max(height_, 0)));
    for (FreeSpanList& row : layers_.back())
        row.reset(width_);
}

bool PackingGrid::place(const PatchShape& shape, size_t k, int& dx, int& dy)
{
    const int W = width_, H = height_;
    // Comes before a layer is opened, so an oversized shape leaves the grid unchanged.
    if (shape.width() >= W || shape.height() >= H) {
        LOG_WARNING_STREAM("Oversized patch: " << shape.width() << " x " << shape.height() << " vs " << W << " x " << H
                  << std::endl);
        return false;
    }
    if (k > layers_.size())
        return false;
    if (k == layers_.size())
        add_layer();
    std::vector<FreeSpanList>& rows = layers_[k];
    // The widest run is the hardest to fit, so its row serves as anchor: candidate offsets come
    // from the free spans of that row alone.
    const PixelRun& L = shape.widest_run();

    // Whether the shape fits at (ox, oy); otherwise b is the skip to the next candidate column.
    auto fits = [&](int ox, int oy, int& b) {
        b = 1;
        for (int r : shape.row_order()) {
            const FreeSpanList& row = rows[size_t(r + oy)];
            bool conflict = false;
            for (const PixelRun& run : shape.runs(r)) {
                const int ax = run.x + ox;
                if (row.occupied(ax)) {
                    b = std::max(b, run.w - 1);
                    conflict = true;
                } else {
                    const FreeSpanList::Span f = row.span_at(ax);
                    if (ax + run.w > f.start + f.length) {
                        // The run starts in a free span but sticks out of its end, and any smaller
                        // shift would still cross that end. A span ending at 15 and a run of 6
                        // starting at 12 give a skip of 3.
                        b = std::max(b, f.start + f.length - ax);
                        conflict = true;
                    }
                }
            }
            if (conflict)
                return false;
        }
        return true;
    };

    // Starting at -min_y puts the shape's top row on layer row 0, so r + oy is never negative.
    for (int oy = -shape.min_y(); oy < H - shape.end_y(); ++oy) {
        const FreeSpanList& anchor = rows[size_t(L.y + oy)];
        for (int n = anchor.first(); n >= 0; n = anchor.next(n)) {
            const FreeSpanList::Span s = anchor.span(n);
            // Every row list is kept sorted by decreasing length, so no later span is long
            // enough either.
            if (s.length < L.w)
                break;
            // One limit holds the whole shape inside the right edge, the other holds the widest
            // run inside this span.
            const int hi = std::min(W - shape.end_x(), s.start + s.length - L.w - L.x);
            // Starts with the widest run at the span's start unless that would push the shape past
            // the left edge. With L.x = 5, min_x = 2 and a span from 0, the start is -2 rather
            // than -5, which puts the run at column 3.
            for (int ox = std::max(s.start - L.x, -shape.min_x()); ox < hi;) {
                int b = 1;
                if (fits(ox, oy, b)) {
                    // No occupy call can throw here: fits has found every run inside a free span,
                    // and the runs of one row are disjoint.
                    for (int r : shape.row_order()) {
                        FreeSpanList& row = rows[size_t(r + oy)];
                        for (const PixelRun& run : shape.runs(r))
                            row.occupy(run.x + ox, run.w);
                        // Must follow each change of a row, because the early break over the
                        // anchor spans trusts the order.
                        row.sort_by_length();
                    }
                    dx = ox;
                    dy = oy;
                    return true;
                }
                ox += b;
            }
        }
    }
    return false;
}

double PackingGrid::coverage() const
{
    if (layers_.empty() || width_ <= 0 || height_ <= 0)
        return 0.0;
    long long free = 0;
    for (const auto& layer : layers_)
        for (const FreeSpanList& row : layer)
            free += row.free_total();
    const double total = double(layers_.size()) * double(height_) * double(width_);
    // A layer of 100 x 100 with 2500 free positions gives (1 - 0.25) * 100 = 75.
    return (1.0 - double(free) / total) * 100.0;
}

size_t PackingGrid::max_fragmentation(size_t k) const
{
    // A layer number out of range gives 0.
    size_t most = 0;
    if (k < layers_.size())
        for (const FreeSpanList& row : layers_[k])
            most = std::max(most, row.span_count());
    return most;
}

// ---------------------------------------------------------------------------------------------

bool pack_texture_layers(int S, const std::vector<double>& areas,
                         const std::function<std::vector<Vec2i>(size_t)>& pixels,
                         const std::function<void(size_t, size_t, int, int)>& placed,
                         std::vector<TextureLayerPtr>& layers, ProgressBase* progress)
{
    std::vector<size_t> todo = texture_pack_order(areas);
    const size_t count = todo.size();
    layers.clear();
    PackingGrid grid(S, S);
    const auto t0 = std::chrono::steady_clock::now();
    if (progress)
        progress->start(count, 1, "Packing Texture");

    // Each pass fills one new layer, and layers[k] belongs to layer k of the grid. The loop ends
    // because a pass either places at least one patch or returns false; with no patches it does
    // not run, and the result is true with no layers.
    for (size_t k = 0; !todo.empty(); ++k) {
        if (progress)
            progress->set_value(count - todo.size());
        layers.resize(k + 1);
        layers[k] = make_texture_layer(S, S);
        std::vector<size_t> left;
        left.reserve(todo.size());
        size_t remaining = todo.size();
        for (size_t i : todo) {
            int dx = 0, dy = 0;
            // The pixels are requested again at each attempt, so a patch carried over several
            // layers is converted once per layer.
            if (!grid.place(PatchShape(pixels(i)), k, dx, dy)) {
                left.push_back(i);
                continue;
            }
            placed(i, k, dx, dy);
            layers[k]->patches.push_back(i);
            --remaining;
            // Counts patches not yet placed in any layer: starting from 250, lines appear at 200,
            // 100 and 0.
            if (remaining % 100 == 0) {
                const double minutes =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 60.0;
                LOG_DEBUG_STREAM("packing " << remaining << " remaining. Time: " << minutes
                          << "min. layer: " << layers.size() << ". Max fragmentation: " << grid.max_fragmentation(k) << std::endl);
            }
        }
        // Nothing was placed, so this layer is still entirely free and another pass would meet the
        // same situation; stopping here prevents an endless loop.
        if (left.size() == todo.size()) {
            LOG_ERROR_STREAM("n_ramaining != sorted_patches.size()" << std::endl);
            return false;
        }
        todo.swap(left);
    }
    if (progress)
        progress->set_value(count);
    LOG_DEBUG_STREAM("Packing done. Coverage: " << grid.coverage() << "%. #textures: " << layers.size() << std::endl);
    return true;
}

} // namespace Xol
