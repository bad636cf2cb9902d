#pragma once
// The two textured-mesh jobs (Worker::computeColoredMesh, Worker::computeColorCodedErrorMesh):
// the modelled surface elements become a textured mesh whose texel size is chosen so that the
// textures of all elements fit a fixed atlas budget.

namespace Xol {

// Area factor of the coloured mesh and of the colour-coded error mesh.
inline constexpr double kColoredMeshAreaFactor = 1.6;
inline constexpr double kErrorMeshAreaFactor = 1.25;
// The smallest texel edge in metres.
inline constexpr double kMinTexelSize = 0.004;

// The texel edge in metres for surfaces of total area `area` (square metres): six atlas
// layers of atlasWidth x atlasWidth texels cover factor x area, never below kMinTexelSize:
// max(sqrt(area * factor / (6 * atlasWidth^2)), 0.004).
double texturedMeshTexelSize(double area, double factor, int atlasWidth);

}  // namespace Xol
