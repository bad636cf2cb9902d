#include "Processing/SharedCellSamples.h"

#include "PointCloud/PointData.h"
#include "SurfaceReconstruction/GridNormals.h"

#include <algorithm>
#include <cmath>

namespace Xol {

struct SharedCellSamples::Block
{
    explicit Block(const PointData& all) : samples(all) {}
    PointData samples;
    std::vector<std::uint32_t> rows;
};

void SharedCellSamples::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    m_blocks.clear();
    m_claims.clear();
    m_abandoned = false;
}

void SharedCellSamples::abandon()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_abandoned = true;
    }
    m_published.notify_all();
}

namespace {
// A point's cell key rounds in single precision, so a point may lie a rounding step outside
// its cell's box: the box is widened by a tolerance far above that step.
constexpr double kTolerance = 1e-5;
}  // namespace

bool SharedCellSamples::crosses(const Vec3i& cell, float s, const Vec3f& low, const Vec3f& high)
{
    bool inside = true;
    for (int a = 0; a < 3; ++a) {
        const double centre = double(cell[a]) * double(s);
        const double lo = centre - 0.5 * double(s), hi = centre + 0.5 * double(s);
        if (hi < double(low[a]) - kTolerance || lo > double(high[a]) + kTolerance)
            return false;
        if (lo <= double(low[a]) + kTolerance || hi >= double(high[a]) - kTolerance)
            inside = false;
    }
    return !inside;
}

SharedCellSamples::Plan SharedCellSamples::plan(const GridNormals& normals, const Vec3f& low, const Vec3f& high)
{
    Plan plan;
    plan.cellSize = normals.cell_size();
    plan.low = low;
    plan.high = high;
    // A key a whole cell inside the range where its box keeps off the widened faces.
    if (const double size = double(plan.cellSize); std::isfinite(size) && size > 0.0)
        for (int a = 0; a < 3; ++a) {
            plan.safeLower[a] = clamped_key_bound(std::ceil((double(low[a]) + kTolerance) / size + 0.5) + 1.0);
            plan.safeUpper[a] = clamped_key_bound(std::floor((double(high[a]) - kTolerance) / size - 0.5) - 1.0);
        }
    std::vector<Vec3i> crossing;
    // The cells well inside the box, most of them, cross no border: their keys tell.
    for (const auto& entry : normals.cells())
        if (!key_within(entry.first, plan.safeLower, plan.safeUpper) && crosses(entry.first, plan.cellSize, low, high))
            crossing.push_back(entry.first);
    // Sorted under the lock; the plan's own sets are filled after it, each sized once.
    std::vector<Vec3i> claimed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_claims.reserve(m_claims.size() + crossing.size());
        // The samples left here are many and their table far larger than the caches: the
        // slots of a few keys ahead are fetched while one is looked up.
        constexpr size_t kAhead = 8;
        for (size_t k = 0; k < std::min(kAhead, crossing.size()); ++k)
            m_entries.prefetch(crossing[k]);
        for (size_t k = 0; k < crossing.size(); ++k) {
            if (k + kAhead < crossing.size())
                m_entries.prefetch(crossing[k + kAhead]);
            const Vec3i& key = crossing[k];
            if (m_entries.contains(key))
                plan.taken.push_back(key);
            else if (m_claims.contains(key))
                plan.pending.push_back(key);
            else {
                m_claims.emplace(key, 1);
                claimed.push_back(key);
            }
        }
    }
    plan.estimated.reserve(claimed.size());
    for (const Vec3i& key : claimed)
        plan.estimated.emplace(key, 1);
    plan.elsewhere.reserve(plan.taken.size() + plan.pending.size());
    for (const std::vector<Vec3i>* keys : {&plan.taken, &plan.pending})
        for (const Vec3i& key : *keys)
            plan.elsewhere.emplace(key, 1);
    return plan;
}

void SharedCellSamples::publish(const PointData& samples, const Plan& plan)
{
    if (plan.estimated.empty())
        return;
    const std::vector<Vec3f>* points = samples.points();
    const size_t n = points ? std::min(points->size(), samples.size()) : 0;
    std::vector<unsigned char> mask(samples.size(), 0);
    // The estimated cells numbered, so that one look-up tells whether a sample is kept and where
    // its row goes.
    CellMap3<std::uint32_t> numbers;
    numbers.reserve(plan.estimated.size());
    for (const auto& entry : plan.estimated)
        numbers.emplace(entry.first, std::uint32_t(numbers.size()));
    std::vector<std::uint32_t> cellOfRow;
    // A sample lies in its cell's box (up to rounding), and a crossing cell's box overlaps the
    // border: a sample farther than a cell size from every face, inside or outside the box, is
    // in no crossing cell and needs no look-up.
    const float reach = 2.0f * plan.cellSize;
    auto nearBorder = [&plan, reach](const Vec3f& p) {
        bool inside = true;
        for (int a = 0; a < 3; ++a) {
            if (!(p[a] >= plan.low[a] - reach && p[a] <= plan.high[a] + reach))
                return std::isnan(p[a]);  // far outside; a NaN is looked up as before
            if (p[a] <= plan.low[a] + reach || p[a] >= plan.high[a] - reach)
                inside = false;
        }
        return !inside;
    };
    for (size_t i = 0; i < n; ++i) {
        Vec3i key;
        // Every estimated cell crosses the border: the box test spares most look-ups.
        if (!nearBorder((*points)[i]) || !cell_key((*points)[i], plan.cellSize, key) ||
            !crosses(key, plan.cellSize, plan.low, plan.high))
            continue;
        const auto at = numbers.find(key);
        if (at == numbers.end())
            continue;
        mask[i] = 1;
        cellOfRow.push_back(at->second);
    }
    // The rows of every cell side by side, each cell's ascending (as the block keeps them).
    std::vector<std::uint32_t> starts(numbers.size() + 1, 0);
    for (const std::uint32_t c : cellOfRow)
        ++starts[c + 1];
    for (size_t c = 0; c < numbers.size(); ++c)
        starts[c + 1] += starts[c];
    auto block = std::make_shared<Block>(samples);
    block->samples.keep_points(mask);
    block->rows.resize(cellOfRow.size());
    {
        std::vector<std::uint32_t> fill(starts.begin(), starts.end() - 1);
        for (size_t row = 0; row < cellOfRow.size(); ++row)
            block->rows[fill[cellOfRow[row]]++] = std::uint32_t(row);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto index = std::uint32_t(m_blocks.size());
        m_blocks.push_back(std::move(block));
        for (const auto& [key, number] : numbers) {
            m_claims.erase(key);
            const auto [at, fresh] = m_entries.try_emplace(key);
            if (!fresh)
                continue;  // left here before (a plan made without claiming it)
            Entry& e = at->second;
            e.block = index;
            e.first = starts[number];
            e.count = starts[number + 1] - starts[number];
        }
    }
    m_published.notify_all();
}

bool SharedCellSamples::wait_for_pending(const Plan& plan) const
{
    if (plan.pending.empty())
        return true;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_published.wait(lock, [&] {
        return m_abandoned || std::all_of(plan.pending.begin(), plan.pending.end(),
                                          [this](const Vec3i& key) { return m_entries.contains(key); });
    });
    return !m_abandoned;
}

void SharedCellSamples::append_taken(const Plan& plan, PointData& samples) const
{
    if (plan.elsewhere.empty())
        return;
    // The rows wanted from each publisher's block, the blocks in the order the planned cells
    // first name them (so one processor appends in the same order on every run).
    std::vector<std::pair<std::shared_ptr<const Block>, std::vector<unsigned char>>> wanted;
    constexpr size_t kNoSlot = ~size_t(0);
    std::vector<size_t> slotOfBlock;  // per block its place in `wanted`
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The table is far larger than the caches (see plan): the slots of a few keys ahead are
        // fetched while one is looked up.
        constexpr size_t kAhead = 8;
        for (const std::vector<Vec3i>* keys : {&plan.taken, &plan.pending})
            for (size_t k = 0; k < std::min(kAhead, keys->size()); ++k)
                m_entries.prefetch((*keys)[k]);
        for (const std::vector<Vec3i>* keys : {&plan.taken, &plan.pending})
            for (size_t k = 0; k < keys->size(); ++k) {
                if (k + kAhead < keys->size())
                    m_entries.prefetch((*keys)[k + kAhead]);
                const Vec3i& key = (*keys)[k];
                const auto it = m_entries.find(key);
                if (it == m_entries.end() || it->second.count == 0)
                    continue;
                const Entry& e = it->second;
                if (slotOfBlock.size() <= e.block)
                    slotOfBlock.resize(m_blocks.size(), kNoSlot);
                if (slotOfBlock[e.block] == kNoSlot) {
                    const std::shared_ptr<const Block>& block = m_blocks[e.block];
                    slotOfBlock[e.block] = wanted.size();
                    wanted.emplace_back(block, std::vector<unsigned char>(block->samples.size(), 0));
                }
                const Block& block = *m_blocks[e.block];
                std::vector<unsigned char>& mask = wanted[slotOfBlock[e.block]].second;
                const std::uint32_t* rows = block.rows.data() + e.first;
                for (std::uint32_t r = 0; r < e.count; ++r)
                    if (rows[r] < mask.size())
                        mask[rows[r]] = 1;
            }
    }
    for (const auto& [block, mask] : wanted) {
        PointData part(block->samples);
        part.keep_points(mask);
        samples.append(part, false);
    }
}

}  // namespace Xol
