#include "Data/SurfaceElement.h"

namespace Xol {

void SurfaceBoundary::set_vertices(const std::vector<AttributedPoint>& v) {
    if (&v != &vertices) vertices = v;
    m_vertexState.assign(vertices.size(), 0);
    recount();
}

void SurfaceBoundary::set_vertex_flag(size_t index, uint8_t bits, bool on) {
    if (index >= m_vertexState.size()) return;
    const uint8_t before = m_vertexState[index];
    m_vertexState[index] = on ? static_cast<uint8_t>(before | bits) : static_cast<uint8_t>(before & ~bits);
    if (m_vertexState[index] != before) recount();
}

bool SurfaceBoundary::has_state_bits(size_t index, uint8_t bits) const {
    return index < m_vertexState.size() && (m_vertexState[index] & bits) != 0;
}

uint64_t SurfaceBoundary::vertex_value(int index) const {
    if (index < 0 || index > 2) return 0;
    return m_vertexStateCounts[static_cast<size_t>(index)];
}

void SurfaceBoundary::recount() {
    m_vertexStateCounts = {0, 0, 0};
    for (const uint8_t b : m_vertexState) {
        m_vertexStateCounts[1] += b & 1u;
        m_vertexStateCounts[2] += (b >> 1) & 1u;
    }
}

}  // namespace Xol
