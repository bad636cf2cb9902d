#pragma once
// The clip-plane state shared by all renderers of a viewer: up to eight planes (a, b, c, d) in
// world coordinates, a point lying on the removed side when a x + b y + c z + d > 0, and the
// flag that switches clipping on.

#include <array>
#include <cstdint>
#include <vector>

namespace Xol {

class ClipPlanes {
public:
    static constexpr std::size_t kMaxPlanes = 8;

    // Appends a plane; a ninth is refused with "Error adding clipplane. Maximum number
    // exceeded" on standard error.
    bool add_plane(const std::array<double, 4>& plane);
    void clear() { m_planes.clear(); }

    const std::vector<std::array<double, 4>>& planes() const { return m_planes; }
    bool enabled() const { return m_enabled != 0; }
    void set_enabled(bool on) { m_enabled = on ? 1 : 0; }

private:
    std::vector<std::array<double, 4>> m_planes;
    std::uint8_t m_enabled = 0;
};

}  // namespace Xol
