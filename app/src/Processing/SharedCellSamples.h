#pragma once
// Normal cells on the border between two cells of the import store. A normal cell that
// crosses the border of a store cell has all its points in the chunks of both store cells
// (the store's margin is far wider than half a normal cell), so both would estimate it and
// each would keep the samples on its own side. The first processor to estimate such a
// normal cell leaves all its samples here; a processor that comes to it later takes them
// instead of estimating the cell again, and keeps those inside its own store cell as before.
// Each sample then has one position, which only one store cell's core contains. A cell is
// claimed when a processor plans it, so a processor that meets a cell another is estimating
// at that moment waits for its samples (after leaving its own, so no two wait for each other).

#include "Utils/InfSparseGrid.h"
#include "Utils/VectorTypes.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Xol {

class GridNormals;
class PointData;

class SharedCellSamples
{
public:
    // The normal cells of one store cell that cross its border.
    struct Plan
    {
        std::vector<Vec3i> taken;     // estimated elsewhere: their samples are here
        std::vector<Vec3i> pending;   // being estimated by another processor
        CellMap3<char> elsewhere;     // the taken and the pending ones
        CellMap3<char> estimated;     // claimed: to be estimated by this processor and left here
        float cellSize = 0.0f;
        Vec3f low{0.0f, 0.0f, 0.0f}, high{0.0f, 0.0f, 0.0f};  // the store cell box

        // Keys whose cells lie well inside the box on every axis (a cell size away from the
        // faces, far beyond rounding): they cross no border. Empty when lower > upper.
        Vec3i safeLower{1, 1, 1}, safeUpper{0, 0, 0};

        // elsewhere.contains(cell), cheaper for the many cells that do not cross the border.
        bool fromElsewhere(const Vec3i& cell) const
        {
            if (elsewhere.empty())
                return false;
            return !key_within(cell, safeLower, safeUpper) && crosses(cell, cellSize, low, high) &&
                   elsewhere.contains(cell);
        }
    };

    void clear();

    // Sorts the crossing normal cells of `normals` (after build_cells) against the store cell
    // box [low, high]: those already here are taken, those another processor claimed are
    // pending, the others are claimed for this one.
    Plan plan(const GridNormals& normals, const Vec3f& low, const Vec3f& high);

    // Leaves the samples of the plan's estimated cells (`samples` holds only samples, after
    // write_normals_and_cliplines) unless another processor was first; a cell without
    // samples is recorded as done all the same.
    void publish(const PointData& samples, const Plan& plan);

    // Waits until the plan's pending cells are here; false when the stage was abandoned.
    bool wait_for_pending(const Plan& plan) const;

    // Appends the samples of the plan's taken and pending cells to `samples`.
    void append_taken(const Plan& plan, PointData& samples) const;

    // A processor failed: nobody waits for its claims any more.
    void abandon();

    // Whether the normal cell box [c s - s/2, c s + s/2] crosses the border of [low, high]:
    // it overlaps the box without lying well inside it.
    static bool crosses(const Vec3i& cell, float s, const Vec3f& low, const Vec3f& high);

private:
    // What one publisher leaves: its samples of all its cells, and the rows of each cell in
    // it, cell after cell.
    struct Block;
    // A cell's samples: rows [first, first + count) of block's row list. Plain numbers, so
    // the table of the many cells needs no allocation per cell and frees nothing per cell.
    struct Entry
    {
        std::uint32_t block = 0;  // in m_blocks
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_published;
    std::vector<std::shared_ptr<const Block>> m_blocks;
    CellMap3<Entry> m_entries;
    CellMap3<char> m_claims;  // planned, not yet published
    bool m_abandoned = false;
};

}  // namespace Xol
