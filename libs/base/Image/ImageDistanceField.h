#pragma once
// For every pixel of a mask, the nearest source pixel by path length through the pixel grid
// (8-neighbourhood, diagonal steps sqrt(2)), optionally around walls.

#include <cstdint>
#include <utility>
#include <vector>

namespace Xol {

class BinaryStencil;

class ImageDistanceField
{
public:
    // Sources are the pixels with bit 1 set (the mask is borrowed).
    explicit ImageDistanceField(const BinaryStencil& sources);

    // Walls are the pixels with bit 1 set; a mask of another size is refused ("Could not set
    // barrier pixels. dimension mismatch." in the log).
    bool set_barrier(const BinaryStencil* barrier);
    // Dijkstra from the border pixels of the source regions over an ordered queue with one
    // entry per pixel (distance, then x, then y); paths of max_distance or more are dropped.
    void compute(double max_distance);
    // (x, y) of each pixel's nearest source in pixel order, (-1, -1) where none was reached;
    // the output is left unchanged (with a message) before compute.
    void closest_pixels(std::vector<std::pair<std::int32_t, std::int32_t>>& out) const;
    // The nearest source's pixel index at (x, y), -1 where none (or outside).
    std::int32_t closest_index(std::int32_t x, std::int32_t y) const;

    const std::vector<std::int32_t>& nearest() const { return m_nearest; }
    const std::vector<float>& distances() const { return m_distance; }

private:
    const BinaryStencil* m_sources;
    const BinaryStencil* m_barrier = nullptr;
    std::vector<std::int32_t> m_nearest;
    std::vector<float> m_distance;
};

}  // namespace Xol
