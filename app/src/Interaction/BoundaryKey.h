#pragma once
// The 64-bit key by which the extrude tool, its overlay and the main window name one boundary
// of one surface element: the element id in the low 32 bits, the boundary index in the high
// 32 bits, all bits set (-1) for none.

#include "Interaction/ToolRecords.h"

#include <cstdint>

namespace Xol {

constexpr std::int64_t kNoBoundaryKey = -1;

// The key of a boundary; a negative id or index (nothing chosen) gives kNoBoundaryKey.
constexpr std::int64_t boundary_key(std::int32_t elementId, std::int32_t boundaryIndex)
{
    if (elementId < 0 || boundaryIndex < 0) return kNoBoundaryKey;
    return std::int64_t((std::uint64_t(std::uint32_t(boundaryIndex)) << 32) | std::uint64_t(std::uint32_t(elementId)));
}

constexpr std::int64_t boundary_key(const ToolRecords::SurfaceBoundary& b)
{
    return boundary_key(b.surfaceId, b.boundaryIndex);
}

// The boundary of a key; kNoBoundaryKey and any key with a negative half give (-1, -1).
constexpr ToolRecords::SurfaceBoundary boundary_from_key(std::int64_t key)
{
    const std::uint64_t bits = std::uint64_t(key);
    const auto element = std::int32_t(std::uint32_t(bits & 0xffffffffu));
    const auto boundary = std::int32_t(std::uint32_t(bits >> 32));
    if (element < 0 || boundary < 0) return ToolRecords::SurfaceBoundary{};
    return ToolRecords::SurfaceBoundary{element, boundary};
}

}  // namespace Xol
