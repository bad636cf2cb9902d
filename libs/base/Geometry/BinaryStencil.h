#pragma once
// A width x height grid of bytes, each byte holding eight independent flag bits (valid,
// masked, barrier and similar roles, chosen by the mask's user). Cells are stored row by row:
// cell (x, y) is at x + y * width.
//
// ".mask" file (little-endian):
//   offset 0   i32  version, always 1
//   offset 4   i32  width
//   offset 8   i32  height
//   offset 12  u64  compressed length L, then L bytes: the width * height cells as one
//                   Snappy block (byte-array block mode 1)

#include <cstddef>
#include <cstdint>
#include <vector>

class QImage;
class QString;

namespace Xol {

class BinaryStencil
{
public:
    BinaryStencil(std::int32_t width = 0, std::int32_t height = 0);

    // Stores the size and resizes the cell list to width * height bytes: existing bytes keep
    // their list positions (no re-layout), new bytes are 0, spare capacity is released.
    // A negative size or one of 2^31 cells or more counts as 0 x 0.
    void resize(std::int32_t width, std::int32_t height);

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }

    // True when (x, y) lies in the grid and its cell has any of the bits.
    bool test(std::int32_t x, std::int32_t y, unsigned int bits) const
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return false;
        return (m_cells[static_cast<size_t>(x) + static_cast<size_t>(y) * m_width] & bits & 0xFFu) != 0;
    }
    // Coordinates are clamped into the grid; set ORs the bits in, otherwise they are cleared.
    // Does nothing on an empty grid.
    void set_bits(std::int32_t x, std::int32_t y, bool set, unsigned int bits);
    void set_bits_all(bool set, unsigned int bits);

    // A width x height RGB32 image: white where test(x, y, bits) == value, else opaque black.
    void to_image(QImage& image, unsigned int bits, bool value) const;

    // Writes the ".mask" file; false when the file cannot be opened or written.
    bool save(const QString& path) const;
    // Reads a ".mask" file; false for another version, a bad size, a short or damaged file.
    bool load(const QString& path);

    const std::vector<std::uint8_t>& cells() const { return m_cells; }
    std::vector<std::uint8_t>& cells() { return m_cells; }

    bool operator==(const BinaryStencil& other) const
    {
        return m_width == other.m_width && m_height == other.m_height && m_cells == other.m_cells;
    }

private:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::vector<std::uint8_t> m_cells;
};

}  // namespace Xol
